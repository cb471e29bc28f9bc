// Flush-to-zero for the span of one processing frame.
//
// Denormal numbers in recursive filters cost tens of cycles each on some cores;
// the frame sets the processor's flush-to-zero mode instead of adding noise or
// tests to the audio code. The guard saves the whole control register and puts
// it back on every way out of its scope, exceptions included, so the host's own
// floating-point mode is never changed behind its back.
//
//   aarch64  FPCR,  FZ bit 24
//   armhf    FPSCR, FZ bit 24
//   x86_64   MXCSR, FTZ bit 15 and DAZ bit 6 (the development build)
//
// Other targets keep their mode: the guard does nothing there.
#pragma once

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace kesto {

// Wide enough for every target's register (FPCR is 64 bits).
using FloatControlWord = std::uint64_t;

#if defined(__aarch64__)

constexpr FloatControlWord kFlushToZeroBits = FloatControlWord{1} << 24;
// FPCR holds only modes; the flags live in FPSR.
constexpr FloatControlWord kFloatStatusBits = 0;

inline FloatControlWord readFloatControl() {
    FloatControlWord word;
    asm volatile("mrs %0, fpcr" : "=r"(word));
    return word;
}

// The clobber keeps loads and stores from being moved across the mode change.
inline void writeFloatControl(FloatControlWord word) {
    asm volatile("msr fpcr, %0" : : "r"(word) : "memory");
}

#elif defined(__arm__) && defined(__ARM_FP)

constexpr FloatControlWord kFlushToZeroBits = FloatControlWord{1} << 24;
// Comparison flags (NZCV, QC) and the sticky exception flags share FPSCR with the modes.
constexpr FloatControlWord kFloatStatusBits = 0xF800009F;

inline FloatControlWord readFloatControl() {
    std::uint32_t word;
    asm volatile("vmrs %0, fpscr" : "=r"(word));
    return word;
}

inline void writeFloatControl(FloatControlWord word) {
    const auto fpscr = static_cast<std::uint32_t>(word);
    asm volatile("vmsr fpscr, %0" : : "r"(fpscr) : "memory");
}

#elif defined(__x86_64__) || defined(__i386__)

constexpr FloatControlWord kFlushToZeroBits = (FloatControlWord{1} << 15) | (FloatControlWord{1} << 6);
// The sticky exception flags.
constexpr FloatControlWord kFloatStatusBits = 0x3F;

inline FloatControlWord readFloatControl() { return _mm_getcsr(); }

inline void writeFloatControl(FloatControlWord word) {
    _mm_setcsr(static_cast<unsigned int>(word));
}

#else

constexpr FloatControlWord kFlushToZeroBits = 0;
constexpr FloatControlWord kFloatStatusBits = 0;

inline FloatControlWord readFloatControl() { return 0; }
inline void writeFloatControl(FloatControlWord) {}

#endif

// The modes of the register without the flags that arithmetic sets as it runs:
// what a host can rely on being the same after a frame as before it.
inline FloatControlWord readFloatMode() { return readFloatControl() & ~kFloatStatusBits; }

// Sets flush-to-zero for its lifetime and restores the saved register on exit.
class ScopedFlushToZero {
public:
    ScopedFlushToZero() : saved(readFloatControl()) {
        if ((saved & kFlushToZeroBits) != kFlushToZeroBits) writeFloatControl(saved | kFlushToZeroBits);
    }
    ~ScopedFlushToZero() { writeFloatControl(saved); }
    ScopedFlushToZero(const ScopedFlushToZero&) = delete;
    ScopedFlushToZero& operator=(const ScopedFlushToZero&) = delete;

private:
    FloatControlWord saved;
};

}  // namespace kesto
