#pragma once

#include "dsp/Halfband.h"

// How finely the saturator is sampled: Standard at twice the rate (the
// Oversampler pair), High at eight times it (HighOversampler).
enum class TapeQuality { Standard, High };

// One doubling of the rate around an inner process: a half-band interpolator,
// the inner process on the doubled stream (in time order), and a half-band
// decimator back. An inner stage first delays its input by kDelay samples of
// its input rate, which keeps the pairs of the stream around it in step and
// lets the cascade's delays add up to a whole number of base samples.
//
// The two directions may differ in taps and window (beta in tenths). Delay at
// this stage's input rate: kDelay + the two filters' (taps - 1) / 2 each +
// half the inner process's delay at twice the rate, which has to be even.
template <int kUpTaps, int kUpBetaTenths, int kDownTaps, int kDownBetaTenths, int kBlock, int kDelay, class Inner>
struct HalfbandStage {
    static constexpr int kInnerBlock = 2 * kBlock;
    static_assert(Inner::kLatency % 2 == 0, "the inner process must keep the doubled stream's pairs");
    static constexpr int kLatency = kDelay + (kUpTaps + kDownTaps) / 2 - 1 + Inner::kLatency / 2;

    void design()
    {
        up.setCoeffs(designHalfbandOf<kUpTaps>(kUpBetaTenths / 10.0));
        down.setCoeffs(designHalfbandOf<kDownTaps>(kDownBetaTenths / 10.0));
        inner.design();
    }
    void clear()
    {
        up.clear();
        down.clear();
        inner.clear();
        for (float& x : held)
            x = 0.0f;
    }

    // Runs `count` (at most kBlock) samples of `in` through the stage and the
    // inner process, writing `count` to out (kBlock floats; filled up to the
    // next multiple of four). `shape` is handed to the innermost process.
    template <class Lanes, class Curve>
    void run(const float* in, int count, const Curve& shape, float* out)
    {
        float* const x = up.input();
        if constexpr (kDelay == 0) {
            for (int i = 0; i < count; ++i)
                x[i] = in[i];
        } else {
            float line[kDelay + kBlock];
            for (int i = 0; i < kDelay; ++i)
                line[i] = held[i];
            for (int i = 0; i < count; ++i)
                line[kDelay + i] = in[i];
            for (int i = 0; i < count; ++i)
                x[i] = line[i];
            for (int i = 0; i < kDelay; ++i)
                held[i] = line[count + i];
        }
        float odd[kBlock], even[kBlock];
        up.template run<Lanes>(count, odd, even);

        // Lanes read up to the next multiple of four past the stream's end.
        float doubled[kInnerBlock] = {};
        for (int i = 0; i < count; ++i) {
            doubled[2 * i] = odd[i];
            doubled[2 * i + 1] = even[i];
        }
        float processed[kInnerBlock];
        inner.template run<Lanes>(doubled, 2 * count, shape, processed);

        float* const downOdd = down.oddInput();
        float* const downEven = down.evenInput();
        for (int i = 0; i < count; ++i) {
            downOdd[i] = processed[2 * i];
            downEven[i] = processed[2 * i + 1];
        }
        down.template run<Lanes>(count, out);
    }

private:
    HalfbandInterpolatorOf<kUpTaps, kBlock> up;
    HalfbandDecimatorOf<kDownTaps, kBlock> down;
    Inner inner;
    float held[kDelay > 0 ? kDelay : 1] = {};
};

// The innermost process: the curve on every sample, four at a time.
template <int kBlock>
struct ShapedStream {
    static constexpr int kLatency = 0;

    void design() {}
    void clear() {}

    template <class Lanes, class Curve>
    void run(const float* in, int count, const Curve& shape, float* out) const
    {
        for (int i = 0; i < count; i += 4)
            shape.shape(Lanes::load(in + i)).store(out + i);
    }
};

// The high quality path: 8x, three doublings. Harmonics up to four times the
// base rate are represented rather than folded, and most of those that fold
// at 8x land where one of the decimators removes them. Its delay is the
// standard pair's kOversamplerLatency, so that a machine at either quality
// lines up with the dry path. That budget sets the outer pair: 24 taps (23
// samples), with beta 5, whose narrower transition stops more of the
// harmonics just above half the base rate, at a shallower stop band (about
// -54 dB by Kaiser's rule). The inner pairs only have to pass the audio band
// under wide transitions, so 8 taps reach the depth. Their delays: 1 + 7
// samples at 4x in the innermost stage, which is 4 at 2x; with 5 + 7 at 2x,
// 16 samples at 2x, 8 at the base rate: 23 + 8 = 31.
using HighOversampler = HalfbandStage<24, 50, 24, 50, kHalfbandBlock, 0,
    HalfbandStage<8, 80, 8, 80, 2 * kHalfbandBlock, 5,
        HalfbandStage<8, 80, 8, 80, 4 * kHalfbandBlock, 1, ShapedStream<8 * kHalfbandBlock>>>>;
static_assert(HighOversampler::kLatency == kOversamplerLatency,
              "the high quality path must line up with the standard one");
