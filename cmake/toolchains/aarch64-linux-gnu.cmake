# Cross build for 64-bit ARM Linux with Debian's cross toolchain
# (g++-aarch64-linux-gnu). Test programs run under qemu-user, so ctest runs the
# same suite here as on the development machine.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(FERROWIND_TRIPLET aarch64-linux-gnu)
set(FERROWIND_SYSROOT /usr/${FERROWIND_TRIPLET})

set(CMAKE_C_COMPILER ${FERROWIND_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${FERROWIND_TRIPLET}-g++)

# The multiarch cross packages install headers and libraries under /usr/<triplet>;
# look there for libraries and headers, and on the build machine for programs.
set(CMAKE_FIND_ROOT_PATH ${FERROWIND_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Libraries of the target from Debian's multiarch packages (libsndfile1-dev:<arch>)
# sit in /usr/lib/<triplet>; pkg-config must read their .pc files, never the build
# machine's. find_library does not look there (it is outside the root above), so
# such a library is linked by name, which the Debian cross linker resolves in
# /usr/lib/<triplet>.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${FERROWIND_TRIPLET}/pkgconfig:/usr/share/pkgconfig)

find_program(FERROWIND_QEMU qemu-aarch64 REQUIRED)
# -L points qemu's loader at the cross toolchain's C library. Once Debian's
# multiarch libraries of the target are installed too (for the packages), the
# loader would also find their C and C++ libraries, of another build than itself,
# through the build machine's library cache; mixed, they crash threaded programs.
# LD_LIBRARY_PATH, searched before that cache, keeps the toolchain's own libraries
# first. Every program of the target runs with these arguments.
set(FERROWIND_QEMU_ARGS -L ${FERROWIND_SYSROOT} -E LD_LIBRARY_PATH=${FERROWIND_SYSROOT}/lib)
set(CMAKE_CROSSCOMPILING_EMULATOR ${FERROWIND_QEMU} ${FERROWIND_QEMU_ARGS})
