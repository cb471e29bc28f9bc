#include "dsp/InstructionSet.h"

#if FERROWIND_HAS_NEON_FORM
#include <sys/auxv.h>
#endif

InstructionSet fastestInstructionSet()
{
#if FERROWIND_HAS_AVX512_FORM
    // The checks include the operating system's support for the wider
    // registers' state, not only the processor's.
    static const InstructionSet fastest = [] {
        __builtin_cpu_init();
        const bool avx512 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") &&
                            __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq") &&
                            __builtin_cpu_supports("avx512bw");
        return avx512 ? InstructionSet::avx512 : InstructionSet::baseline;
    }();
    return fastest;
#elif FERROWIND_HAS_NEON_FORM
    // The kernel reports NEON only where it also saves the NEON registers.
    static const InstructionSet fastest =
        (getauxval(AT_HWCAP) & HWCAP_ARM_NEON) != 0 ? InstructionSet::neon : InstructionSet::baseline;
    return fastest;
#else
    return InstructionSet::baseline;
#endif
}
