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
set(FERROWIND_QEMU_NAME qemu-arm)

# Stated rather than inherited, so that a differently configured compiler cannot
# silently produce a soft-float or NEON build. These match Debian's defaults.
set(CMAKE_C_FLAGS_INIT "-march=armv7-a+fp -mfpu=vfpv3-d16 -mfloat-abi=hard -mthumb")
set(CMAKE_CXX_FLAGS_INIT "-march=armv7-a+fp -mfpu=vfpv3-d16 -mfloat-abi=hard -mthumb")

include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
