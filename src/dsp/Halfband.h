#pragma once

#include "dsp/BlockHistory.h"
#include "dsp/lanes/Float4.h"

// Half-band filters for oversampling around the saturator: Kaiser-windowed,
// kTaps side taps (a multiple of 8) at the odd offsets, the centre tap 0.5
// applied separately. Both directions use the symmetric form: kTaps / 2
// multiplies per output. The standard 2x pair has 32 side taps (beta 8); the
// cascade of the high quality path uses shorter ones (HighOversampler.h).
//
// Both filters run a block of up to kBlock samples at a time, four
// neighbouring outputs side by side in the lanes of a Float4: each lane reads
// its taps forwards from a BlockHistory and does exactly the operations of a
// single output, so the block length never changes a result.
//
// The products p[k] of a symmetric sum are added as a tree: acc[j] gathers
// p[j], p[j+4], ... for j = 0..3, pairwise ((p[j] + p[j+4]) + (p[j+8] + p[j+12]))
// for 16 products, then (acc0 + acc1) + (acc2 + acc3). With 16 products this
// is the tree that every filter of the tape path uses for its 16-term sums.

// Interpolator and decimator of the standard pair together delay the signal by
// this many samples at the base rate.
inline constexpr int kOversamplerLatency = 31;

inline constexpr int kHalfbandTaps = 32;
inline constexpr int kHalfbandHalf = kHalfbandTaps / 2;
inline constexpr int kHalfbandBlock = 16;  // the most samples of one run

template <int kTaps>
struct HalfbandDesign {
    static_assert(kTaps % 8 == 0 && kTaps >= 8 && kTaps <= 32, "the sum tree takes 2, 3 or 4 products a lane");
    float c[kTaps];  // symmetric, c[i] == c[kTaps - 1 - i]; filters use c[0 .. kTaps/2 - 1]
};
using HalfbandCoeffs = HalfbandDesign<kHalfbandTaps>;

// Writes the `taps` side taps of a Kaiser-windowed (beta) ideal half-band,
// normalised so that they sum to 0.5; the centre tap 0.5 makes the DC gain 1.
void designHalfbandTaps(int taps, double beta, float* c);

template <int kTaps>
HalfbandDesign<kTaps> designHalfbandOf(double beta)
{
    HalfbandDesign<kTaps> coeffs{};
    designHalfbandTaps(kTaps, beta, coeffs.c);
    return coeffs;
}

// The standard pair's taps: 32, beta 8.
inline HalfbandCoeffs designHalfband() { return designHalfbandOf<kHalfbandTaps>(8.0); }

// c[0 .. kTaps/2 - 1], each repeated across the four lanes.
template <int kTaps>
struct HalfbandLanesOf {
    static constexpr int kHalf = kTaps / 2;
    float c[kHalf][4];

    void set(const HalfbandDesign<kTaps>& coeffs)
    {
        for (int k = 0; k < kHalf; ++k)
            for (float& lane : c[k])
                lane = coeffs.c[k];
    }

    // Four neighbouring outputs of the symmetric sum over k = 0 .. kTaps/2 - 1
    // of c[k] * (x[n - k] + x[n - (kTaps - 1) + k]), where lane j has
    // x[n] = newest[j], each added in the tree order above. Lanes: Float4 or
    // another type with its interface.
    template <class Lanes = Float4>
    Lanes symmetricSums(const float* newest) const
    {
        const auto p = [this, newest](int k) {
            return Lanes::load(c[k]) * (Lanes::load(newest - k) + Lanes::load(newest - (kTaps - 1) + k));
        };
        const auto acc = [&p](int j) {
            if constexpr (kHalf == 16)
                return (p(j) + p(j + 4)) + (p(j + 8) + p(j + 12));
            else if constexpr (kHalf == 12)
                return (p(j) + p(j + 4)) + p(j + 8);
            else if constexpr (kHalf == 8)
                return p(j) + p(j + 4);
            else
                return p(j);
        };
        return (acc(0) + acc(1)) + (acc(2) + acc(3));
    }
};
using HalfbandLanes = HalfbandLanesOf<kHalfbandTaps>;

// Each run: write the block's inputs at input()[0 .. count-1], then call
// run(count, ...). Outputs go to arrays of kBlock floats; a run fills them up
// to the next multiple of four, and the values past `count` mean nothing.
template <int kTaps, int kBlock>
struct HalfbandInterpolatorOf {
    static constexpr int kHalf = kTaps / 2;

    void setCoeffs(const HalfbandDesign<kTaps>& coeffs) { taps.set(coeffs); }
    void clear() { history.clear(); }

    float* input() { return history.block(); }

    // For input x[n]: odd[i] lies half way between x[n - kHalf] and
    // x[n - kHalf + 1] (first in time) and is 2 * the symmetric sum; even[i]
    // is x[n - kHalf + 1].
    template <class Lanes = Float4>
    void run(int count, float* odd, float* even)
    {
        const float* x = history.block();
        for (int i = 0; i < count; i += 4) {
            (Lanes::both(2.0f) * taps.template symmetricSums<Lanes>(x + i)).store(odd + i);
            Lanes::load(x + i - (kHalf - 1)).store(even + i);
        }
        history.advance(count);
    }

private:
    HalfbandLanesOf<kTaps> taps{};
    BlockHistory<kTaps - 1, kBlock> history;
};

template <int kTaps, int kBlock>
struct HalfbandDecimatorOf {
    static constexpr int kHalf = kTaps / 2;

    void setCoeffs(const HalfbandDesign<kTaps>& coeffs) { taps.set(coeffs); }
    void clear()
    {
        oddHistory.clear();
        evenHistory.clear();
    }

    float* oddInput() { return oddHistory.block(); }
    float* evenInput() { return evenHistory.block(); }

    // y[n] = 0.5 * e[n - kHalf] + the symmetric sum over o[n] .. o[n - kTaps + 1].
    template <class Lanes = Float4>
    void run(int count, float* out)
    {
        const float* o = oddHistory.block();
        const float* e = evenHistory.block();
        for (int i = 0; i < count; i += 4)
            (Lanes::both(0.5f) * Lanes::load(e + i - kHalf) + taps.template symmetricSums<Lanes>(o + i))
                .store(out + i);
        oddHistory.advance(count);
        evenHistory.advance(count);
    }

private:
    HalfbandLanesOf<kTaps> taps{};
    BlockHistory<kTaps - 1, kBlock> oddHistory;
    BlockHistory<kHalf, kBlock> evenHistory;
};

using HalfbandInterpolator = HalfbandInterpolatorOf<kHalfbandTaps, kHalfbandBlock>;
using HalfbandDecimator = HalfbandDecimatorOf<kHalfbandTaps, kHalfbandBlock>;

// One audio channel's pair around the saturator.
struct Oversampler {
    HalfbandInterpolator interpolator;
    HalfbandDecimator decimator;
};
