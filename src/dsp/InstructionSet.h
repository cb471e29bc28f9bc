#pragma once

// The compiled forms of the tape path's block loop. Every build has the
// baseline form. The x86_64 build also carries the loop compiled for AVX-512,
// whose 32 vector registers hold most of the equaliser's coefficients that the
// baseline's 16 must reload every sample. Both forms are the same C++: IEEE
// arithmetic gives the same result in either encoding and no multiply-add is
// contracted, so their output bits are the same (the reference renders run
// through each form the processor has).
//
// The 32-bit ARM build's baseline is VFP only, with every float stage scalar;
// it also carries a NEON form, with those stages four lanes at a time
// (NeonFloat4). NEON flushes subnormals, which VFP does too while the
// flush-to-zero bit is set, as in every processing frame: the NEON form runs
// only while that bit is set, when the two forms give the same bits.
enum class InstructionSet { baseline, avx512, neon };

// The fastest form this processor and operating system can run.
InstructionSet fastestInstructionSet();

#if defined(__x86_64__) && defined(__GNUC__)
#define FERROWIND_HAS_AVX512_FORM 1
// A function compiled for AVX-512, with every call it makes inlined so that
// the whole loop, not only its outer frame, uses the wider registers.
#define FERROWIND_AVX512_FORM __attribute__((target("avx2,avx512f,avx512vl,avx512dq,avx512bw"), flatten))
#else
#define FERROWIND_HAS_AVX512_FORM 0
#endif

#if defined(__arm__) && defined(__GNUC__) && !defined(__aarch64__)
#define FERROWIND_HAS_NEON_FORM 1
// A function allowed NEON, with every call it makes inlined: the lane types'
// NEON members can only be inlined into such a function, and nothing of the
// loop may be left behind as a separate function compiled for VFP alone.
#define FERROWIND_NEON_FORM __attribute__((target("fpu=neon"), flatten))

#include <cstdint>

// Whether FPSCR's flush-to-zero bit (24) is set.
inline bool flushingToZero()
{
    std::uint32_t fpscr;
    asm volatile("vmrs %0, fpscr" : "=r"(fpscr));
    return (fpscr & (std::uint32_t{1} << 24)) != 0;
}
#else
#define FERROWIND_HAS_NEON_FORM 0
#endif
