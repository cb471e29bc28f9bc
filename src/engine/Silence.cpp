// Three notions of silence, kept apart:
//   digital zero   every input sample of the block equals 0.0 (-0.0 too; NaN not);
//   below signal   the block's input peak is at most about -90 dBFS;
//   quiet output   the block's output peak (after the mix, before the power stage)
//                  is below 1e-7.
// Digital zero drives the hiss direction and the sleep; the signal threshold
// drives the turning reels; quiet output gates modulation and sleep.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/Ferrowind.h"

#if defined(__aarch64__)
#include <arm_neon.h>
#define FERROWIND_NEON_RUNS
#elif FERROWIND_HAS_NEON_FORM
#include <arm_neon.h>
#define FERROWIND_NEON_RUNS FERROWIND_NEON_LANES
#include "dsp/lanes/NeonFloat4.h"
#endif

using namespace ferrowind;

namespace {

constexpr float kSignalThreshold = 3.1623e-5f;  // about -90 dBFS
constexpr double kDetectorAtRest = 1e-14;

// Digital zero is what compares equal to 0.0 inside the processing frame, whose
// flush-to-zero mode reads denormals as zero: a sample whose exponent bits are
// all clear (either zero, or a denormal of either sign). A NaN or infinity has
// them all set. So a run of samples is zero when the exponent bits of their bit
// patterns ORed together are. A sleeping engine does little else per block than
// this scan, so it tests a run of frames at a time, in the widest words the
// processor has, and a block with signal stops at its first run.
constexpr std::uint64_t kExponentBits = 0x7f8000007f800000u;

// Sixteen frames in 64-bit words of two floats.
struct WordRuns {
    static constexpr std::int32_t kRun = 16;
    static bool zero(const float* left, const float* right) {
        std::uint64_t words[kRun];
        std::memcpy(words, left, sizeof words / 2);
        std::memcpy(words + kRun / 2, right, sizeof words / 2);
        std::uint64_t any = 0;
#pragma GCC unroll 16
        for (std::int32_t k = 0; k < kRun; ++k) any |= words[k];
        return (any & kExponentBits) == 0;
    }
};

#if defined(__aarch64__) || FERROWIND_HAS_NEON_FORM
// Thirty-two frames in 128-bit NEON words of four floats; on 32-bit ARM only
// inside a FERROWIND_NEON_FORM function.
struct NeonRuns {
    static constexpr std::int32_t kRun = 32;
    FERROWIND_NEON_RUNS static uint32x4_t bits(const float* p) { return vreinterpretq_u32_f32(vld1q_f32(p)); }
    // The OR of sixteen floats.
    FERROWIND_NEON_RUNS static uint32x4_t any16(const float* p) {
        return vorrq_u32(vorrq_u32(bits(p), bits(p + 4)), vorrq_u32(bits(p + 8), bits(p + 12)));
    }
    FERROWIND_NEON_RUNS static bool zero(const float* left, const float* right) {
        uint32x4_t any = vorrq_u32(vorrq_u32(any16(left), any16(left + 16)), vorrq_u32(any16(right), any16(right + 16)));
        any = vandq_u32(any, vdupq_n_u32(static_cast<std::uint32_t>(kExponentBits)));
        const uint32x2_t half = vorr_u32(vget_low_u32(any), vget_high_u32(any));
        return (vget_lane_u32(half, 0) | vget_lane_u32(half, 1)) == 0;
    }
};
#endif

template <class Runs>
bool allDigitalZeroIn(const float* left, const float* right, std::int32_t n) {
    std::int32_t i = 0;
    for (; i + Runs::kRun <= n; i += Runs::kRun)
        if (!Runs::zero(left + i, right + i)) return false;
    std::uint32_t any = 0;
    for (; i < n; ++i) {
        std::uint32_t bitsLeft, bitsRight;
        std::memcpy(&bitsLeft, left + i, sizeof bitsLeft);
        std::memcpy(&bitsRight, right + i, sizeof bitsRight);
        any |= bitsLeft | bitsRight;
    }
    return (any & static_cast<std::uint32_t>(kExponentBits)) == 0;
}

#if FERROWIND_HAS_NEON_FORM
FERROWIND_NEON_FORM bool allDigitalZeroNeon(const float* left, const float* right, std::int32_t n) {
    return allDigitalZeroIn<NeonRuns>(left, right, n);
}
#endif

// Zeros for a sleeping engine's outputs. glibc's 32-bit ARM memset stores
// eight bytes at a time; NEON stores sixteen.
#if FERROWIND_HAS_NEON_FORM
FERROWIND_NEON_FORM void zeroNeon(float* out, std::int32_t n) {
    const float32x4_t zero = vdupq_n_f32(0.0f);
    float* const end = out + n;
    for (std::int32_t runs = n / 16; runs > 0; --runs) {
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k) {
            vst1q_f32(out, zero);
            out += 4;
        }
    }
    std::fill(out, end, 0.0f);
}
#endif

void zero(float* out, std::int32_t n) {
#if FERROWIND_HAS_NEON_FORM
    if (fastestInstructionSet() == InstructionSet::neon) return zeroNeon(out, n);
#endif
    std::fill(out, out + n, 0.0f);
}

bool allDigitalZero(const float* left, const float* right, std::int32_t n) {
#if defined(__aarch64__)
    return allDigitalZeroIn<NeonRuns>(left, right, n);
#else
#if FERROWIND_HAS_NEON_FORM
    // Integer lanes: NEON gives the same answer whatever the floating-point mode.
    if (fastestInstructionSet() == InstructionSet::neon) return allDigitalZeroNeon(left, right, n);
#endif
    return allDigitalZeroIn<WordRuns>(left, right, n);
#endif
}

// Whether the block's peak exceeds the threshold; a NaN sample never counts.
bool anyAbove(const float* left, const float* right, std::int32_t n, float threshold) {
    for (std::int32_t i = 0; i < n; ++i) {
        if (std::fabs(left[i]) > threshold || std::fabs(right[i]) > threshold) return true;
    }
    return false;
}

}  // namespace

// Returns whether the block is digital zero; updates the signal hold.
bool Ferrowind::scanInput(const float* inL, const float* inR, std::int32_t n) {
    const bool blockIsZero = allDigitalZero(inL, inR, n);
    const bool aboveThreshold = !blockIsZero && anyAbove(inL, inR, n, kSignalThreshold);
    signalHold = aboveThreshold ? signalHoldLength : std::max(signalHold - n, 0);
    signalPresent = signalHold > 0;
    return blockIsZero;
}

// The sleep check: answers a digital-zero block with zeros while asleep and the
// controls stand where they were; wakes the engine for any other block.
bool Ferrowind::answerFromSleep(bool blockIsZero, float* outL, float* outR, std::int32_t n) {
    if (!asleep) {
        sleptSamples = 0;
        return false;
    }
    if (!blockIsZero || !controlsMatchSnapshot()) {
        wakeUp();
        return false;
    }
    sleptSamples += n;
    zero(outL, n);
    zero(outR, n);
    updateMeters(n);
    announceControls();
    return true;
}

bool Ferrowind::controlsMatchSnapshot() const {
    for (std::int32_t k = 0; k < kControlCount; ++k) {
        if (!(cell(kControls[k]) == controlSnapshot[k])) return false;  // a NaN control never matches
    }
    return true;
}

// The heard machine's clock moves on by the skipped samples, so its control ticks
// and delay positions continue as if it had run; its delay lines held silence.
void Ferrowind::wakeUp() {
    asleep = false;
    if (sleptSamples < 1) return;
    TapeMachine& machine = machines[activeMachine];
    machine.writeIndex = static_cast<std::int32_t>((machine.writeIndex + sleptSamples) & kDelayLineMask);
    machine.controlPhase = static_cast<std::int32_t>((machine.controlPhase + sleptSamples) % TapeMachine::kControlBlock);
    for (auto& line : machine.delayLine) std::fill(std::begin(line), std::end(line), 0.0f);
}

// The hiss fades in within 10 ms whenever the input is not digital zero and out
// over 300 ms once it has been for a full second.
void Ferrowind::updateHissDirection(bool blockIsZero, std::int32_t n) {
    zeroRun = blockIsZero ? static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{zeroRun} + n, zeroRunLimit)) : 0;
    setHissFade(zeroRun < zeroRunLimit ? +1 : -1);
}

void Ferrowind::setHissFade(std::int32_t direction) {
    for (TapeMachine& machine : machines) {
        machine.hissFadeStepUp = static_cast<float>(1.0 / (0.01 * engineSampleRate));
        machine.hissFadeStepDown = static_cast<float>(1.0 / (0.3 * engineSampleRate));
        machine.hissDirection = direction;
    }
}

// Wow, flutter, dropouts and wobble stand still over silence that has already
// produced silence, unless hiss is fading in or out.
bool Ferrowind::decideModulation(bool blockIsZero) const {
    if (!(blockIsZero && outputQuiet)) return true;
    const TapeMachine& machine = machines[activeMachine];
    return machine.hissOn() && machine.hissFade > 0.0f;
}

bool Ferrowind::activeMachineAtRest() const {
    const TapeMachine& machine = machines[activeMachine];
    for (std::int32_t c = 0; c < TapeMachine::kChannels; ++c) {
        if (!(machine.hfLevel[c] <= kDetectorAtRest)) return false;
        if (machine.hfGainPrev[c] != machine.hfGain[c]) return false;
        if (machine.hissGainPrev[c] != 1.0f || machine.hissGain[c] != 1.0f) return false;
    }
    return true;
}

void Ferrowind::accountIdle(bool blockIsZero, bool quiet, bool modulationActive, bool changing, std::int32_t n) {
    const std::int32_t remaining = powerFadeCountdown - n;
    powerFadeCountdown = std::max(remaining, 0);
    outputQuiet = quiet;

    const TapeMachine& machine = machines[activeMachine];
    const bool hissRunning = machine.hissFade != 0.0f && machine.hissOn();
    const bool idle = blockIsZero && quiet && !modulationActive && activeMachineAtRest() && !hissRunning &&
                      !changing && !crossfading && remaining < 1;
    quietRun = idle ? quietRun + n : 0;

    if (quietRun >= sleepThreshold && sleepAllowed) {
        asleep = true;
        for (std::int32_t k = 0; k < kControlCount; ++k) controlSnapshot[k] = cell(kControls[k]);
    }
}
