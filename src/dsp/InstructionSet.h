#pragma once

// The compiled forms of the tape path's block loop. Every build has the
// baseline form. The x86_64 build also carries the loop compiled for AVX-512,
// whose 32 vector registers hold most of the equaliser's coefficients that the
// baseline's 16 must reload every sample. Both forms are the same C++: IEEE
// arithmetic gives the same result in either encoding and no multiply-add is
// contracted, so their output bits are the same (the reference renders run
// through each form the processor has).
enum class InstructionSet { baseline, avx512 };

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
