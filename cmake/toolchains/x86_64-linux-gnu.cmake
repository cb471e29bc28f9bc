# Cross build for x86_64 Linux from an ARM machine, with Debian's cross
# toolchain (g++-x86-64-linux-gnu). Test programs run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(FERROWIND_TRIPLET x86_64-linux-gnu)
set(FERROWIND_QEMU_NAME qemu-x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
