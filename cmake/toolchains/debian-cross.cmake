# What every cross build with Debian's cross toolchains shares: the compilers
# <triplet>-gcc and -g++, the target's libraries from Debian multiarch, and
# qemu-user to run the target's programs. Included by the toolchain files, which
# set FERROWIND_TRIPLET and FERROWIND_QEMU_NAME first.

# The multiarch cross packages install headers and libraries under /usr/<triplet>;
# look there for libraries and headers, and on the build machine for programs.
set(FERROWIND_SYSROOT /usr/${FERROWIND_TRIPLET})
set(CMAKE_C_COMPILER ${FERROWIND_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${FERROWIND_TRIPLET}-g++)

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

find_program(FERROWIND_QEMU ${FERROWIND_QEMU_NAME} REQUIRED)
# -L points qemu's loader at the cross toolchain's C library. Once Debian's
# multiarch libraries of the target are installed too (for the packages), the
# loader would also find their C and C++ libraries, of another build than itself,
# through the build machine's library cache; mixed, they crash threaded programs.
# LD_LIBRARY_PATH, searched before that cache, keeps the toolchain's own libraries
# first. Every program of the target runs with these arguments.
set(FERROWIND_QEMU_ARGS -L ${FERROWIND_SYSROOT} -E LD_LIBRARY_PATH=${FERROWIND_SYSROOT}/lib)
set(CMAKE_CROSSCOMPILING_EMULATOR ${FERROWIND_QEMU} ${FERROWIND_QEMU_ARGS})
