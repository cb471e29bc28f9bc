#pragma once

#include "dsp/Halfband.h"

// How finely the saturator is sampled: Standard at twice the rate (the
// Oversampler pair), High at four times it (HighOversampler).
enum class TapeQuality { Standard, High };

// 4x oversampling around the saturator: a half-band pair between the base rate
// and 2x, and inside it a second pair between 2x and 4x. Harmonics up to twice
// the base rate are then represented rather than folded, and the ones that
// fold at 4x land where one of the two decimators removes them.
//
// The delay has to be the standard pair's kOversamplerLatency, so that a
// machine at either quality lines up with the dry path. The outer pair is
// shorter (24 taps: 23 samples), the inner one only has to pass the audio band
// under a wide transition (16 taps: 7.5 samples at 2x each way, 7.5 base
// samples in all), and one sample's delay at 2x (half a base sample) makes the
// sum whole: 23 + 7.5 + 0.5 = 31.
inline constexpr int kHighOuterTaps = 24;
inline constexpr int kHighInnerTaps = 16;
static_assert(kHighOuterTaps - 1 + kHighInnerTaps / 2 == kOversamplerLatency,
              "the high quality path must line up with the standard one");

struct HighOversamplerCoeffs {
    HalfbandDesign<kHighOuterTaps> outer;
    HalfbandDesign<kHighInnerTaps> inner;
};

HighOversamplerCoeffs designHighOversampler();

// One audio channel's cascade. Each run: write the block's inputs (at most
// kHalfbandBlock) at input()[0 .. count-1], then call run().
struct HighOversampler {
    void setCoeffs(const HighOversamplerCoeffs& coeffs)
    {
        outerUp.setCoeffs(coeffs.outer);
        innerUp.setCoeffs(coeffs.inner);
        innerDown.setCoeffs(coeffs.inner);
        outerDown.setCoeffs(coeffs.outer);
    }
    void clear()
    {
        outerUp.clear();
        innerUp.clear();
        innerDown.clear();
        outerDown.clear();
        heldEven = 0.0f;
    }

    float* input() { return outerUp.input(); }

    // Shapes the block at 4x through `curve` (anything with shape(Lanes)) and
    // writes `count` base-rate outputs to out (kHalfbandBlock floats; filled
    // up to the next multiple of four).
    template <class Lanes, class Curve>
    void run(int count, const Curve& curve, float* out);

private:
    static constexpr int kInnerBlock = 2 * kHalfbandBlock;

    HalfbandInterpolatorOf<kHighOuterTaps, kHalfbandBlock> outerUp;
    HalfbandInterpolatorOf<kHighInnerTaps, kInnerBlock> innerUp;
    HalfbandDecimatorOf<kHighInnerTaps, kInnerBlock> innerDown;
    HalfbandDecimatorOf<kHighOuterTaps, kHalfbandBlock> outerDown;
    float heldEven = 0.0f;  // the 2x stream's last sample, delayed into the next block
};

// Defined here so that each compiled form of the tape path's loop inlines it.
template <class Lanes, class Curve>
inline void HighOversampler::run(int count, const Curve& curve, float* out)
{
    float odd[kHalfbandBlock], even[kHalfbandBlock];
    outerUp.run<Lanes>(count, odd, even);

    // The 2x stream in time order (odd before even), one sample late.
    float* const doubled = innerUp.input();
    doubled[0] = heldEven;
    for (int i = 0; i < count; ++i) {
        doubled[2 * i + 1] = odd[i];
        if (i + 1 < count)
            doubled[2 * i + 2] = even[i];
    }
    heldEven = even[count - 1];

    const int doubledCount = 2 * count;
    float innerOdd[kInnerBlock], innerEven[kInnerBlock];
    innerUp.run<Lanes>(doubledCount, innerOdd, innerEven);
    float* const shapedOdd = innerDown.oddInput();
    float* const shapedEven = innerDown.evenInput();
    for (int i = 0; i < doubledCount; i += 4) {
        curve.shape(Lanes::load(innerOdd + i)).store(shapedOdd + i);
        curve.shape(Lanes::load(innerEven + i)).store(shapedEven + i);
    }
    float down[kInnerBlock];
    innerDown.run<Lanes>(doubledCount, down);

    float* const outerOdd = outerDown.oddInput();
    float* const outerEven = outerDown.evenInput();
    for (int i = 0; i < count; ++i) {
        outerOdd[i] = down[2 * i];
        outerEven[i] = down[2 * i + 1];
    }
    outerDown.run<Lanes>(count, out);
}
