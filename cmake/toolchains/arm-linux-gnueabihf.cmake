# Cross build for 32-bit ARM Linux, hard-float, with Debian's cross toolchain
# (g++-arm-linux-gnueabihf). Test programs run under qemu-user, so ctest runs the
# same suite here as on the development machine.
#
# The code generation is Debian armhf's baseline, unchanged: ARMv7-A, Thumb-2,
# VFPv3-D16 and the hard-float procedure call standard (floats passed in VFP
# registers). No NEON: Debian armhf does not assume it, and NEON arithmetic always
# flushes denormals, which would make results depend on which unit the compiler picked.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(FERROWIND_TRIPLET arm-linux-gnueabihf)
set(FERROWIND_SYSROOT /usr/${FERROWIND_TRIPLET})

set(CMAKE_C_COMPILER ${FERROWIND_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${FERROWIND_TRIPLET}-g++)

# Stated rather than inherited, so that a differently configured compiler cannot
# silently produce a soft-float or NEON build. These match Debian's defaults.
set(CMAKE_C_FLAGS_INIT "-march=armv7-a+fp -mfpu=vfpv3-d16 -mfloat-abi=hard -mthumb")
set(CMAKE_CXX_FLAGS_INIT "-march=armv7-a+fp -mfpu=vfpv3-d16 -mfloat-abi=hard -mthumb")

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

find_program(FERROWIND_QEMU qemu-arm REQUIRED)
# -L points qemu's loader at the cross toolchain's C library. Once Debian's
# multiarch libraries of the target are installed too (for the packages), the
# loader would also find their C and C++ libraries, of another build than itself,
# through the build machine's library cache; mixed, they crash threaded programs.
# LD_LIBRARY_PATH, searched before that cache, keeps the toolchain's own libraries
# first. Every program of the target runs with these arguments.
set(FERROWIND_QEMU_ARGS -L ${FERROWIND_SYSROOT} -E LD_LIBRARY_PATH=${FERROWIND_SYSROOT}/lib)
set(CMAKE_CROSSCOMPILING_EMULATOR ${FERROWIND_QEMU} ${FERROWIND_QEMU_ARGS})
