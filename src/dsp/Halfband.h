#pragma once

#include "dsp/BlockHistory.h"
#include "dsp/lanes/Float4.h"

// 2x oversampling around the saturator with a 32-tap half-band filter (Kaiser
// window, beta 8). Both directions use the symmetric form: 16 multiplies per
// output, the centre tap 0.5 applied separately.
//
// Both filters run a block of up to kHalfbandBlock samples at a time, four
// neighbouring outputs side by side in the lanes of a Float4: each lane reads
// its taps forwards from a BlockHistory and does exactly the operations of a
// single output, so the block length never changes a result.
//
// The 16 products p[k] of a symmetric sum are added as a tree:
// acc[j] = (p[j] + p[j+4]) + (p[j+8] + p[j+12]) for j = 0..3, then
// (acc0 + acc1) + (acc2 + acc3), the tree that every filter of the tape path
// uses for its 16-term sums.

// Interpolator and decimator together delay the signal by this many samples
// at the base rate.
inline constexpr int kOversamplerLatency = 31;

inline constexpr int kHalfbandTaps = 32;
inline constexpr int kHalfbandHalf = kHalfbandTaps / 2;
inline constexpr int kHalfbandBlock = 16;  // the most samples of one run

struct HalfbandCoeffs {
    float c[kHalfbandTaps];  // symmetric, c[i] == c[31 - i]; filters use c[0..15]
};

HalfbandCoeffs designHalfband();

// c[0..15], each repeated across the four lanes.
struct HalfbandLanes {
    float c[kHalfbandHalf][4];

    void set(const HalfbandCoeffs& coeffs);

    // Four neighbouring outputs of the symmetric sum over k = 0..15 of
    // c[k] * (x[n - k] + x[n - 31 + k]), where lane j has x[n] = newest[j],
    // each added in the tree order above. Lanes: Float4 or another type with
    // its interface.
    template <class Lanes = Float4>
    Lanes symmetricSums(const float* newest) const
    {
        const auto p = [this, newest](int k) {
            return Lanes::load(c[k]) * (Lanes::load(newest - k) + Lanes::load(newest - (kHalfbandTaps - 1) + k));
        };
        const auto acc = [&p](int j) { return (p(j) + p(j + 4)) + (p(j + 8) + p(j + 12)); };
        return (acc(0) + acc(1)) + (acc(2) + acc(3));
    }
};

// Each run: write the block's inputs at input()[0 .. count-1], then call
// run(count, ...). Outputs go to arrays of kHalfbandBlock floats; a run fills
// them up to the next multiple of four, and the values past `count` mean
// nothing.
struct HalfbandInterpolator {
    void setCoeffs(const HalfbandCoeffs& coeffs) { taps.set(coeffs); }
    void clear() { history.clear(); }

    float* input() { return history.block(); }

    // For input x[n]: odd[i] lies half way between x[n-16] and x[n-15] (first
    // in time) and is 2 * the symmetric sum; even[i] is x[n-15].
    template <class Lanes = Float4>
    void run(int count, float* odd, float* even);

private:
    HalfbandLanes taps{};
    BlockHistory<kHalfbandTaps - 1, kHalfbandBlock> history;
};

struct HalfbandDecimator {
    void setCoeffs(const HalfbandCoeffs& coeffs) { taps.set(coeffs); }
    void clear()
    {
        oddHistory.clear();
        evenHistory.clear();
    }

    float* oddInput() { return oddHistory.block(); }
    float* evenInput() { return evenHistory.block(); }

    // y[n] = 0.5 * e[n-16] + the symmetric sum over o[n] .. o[n-31].
    template <class Lanes = Float4>
    void run(int count, float* out);

private:
    HalfbandLanes taps{};
    BlockHistory<kHalfbandTaps - 1, kHalfbandBlock> oddHistory;
    BlockHistory<kHalfbandHalf, kHalfbandBlock> evenHistory;
};

// Defined here so that each compiled form of the tape path's loop inlines them.
// Lanes: Float4, or another type with its interface.
template <class Lanes>
inline void HalfbandInterpolator::run(int count, float* odd, float* even)
{
    const float* x = history.block();
    for (int i = 0; i < count; i += 4) {
        (Lanes::both(2.0f) * taps.symmetricSums<Lanes>(x + i)).store(odd + i);
        Lanes::load(x + i - (kHalfbandHalf - 1)).store(even + i);
    }
    history.advance(count);
}

template <class Lanes>
inline void HalfbandDecimator::run(int count, float* out)
{
    const float* o = oddHistory.block();
    const float* e = evenHistory.block();
    for (int i = 0; i < count; i += 4)
        (Lanes::both(0.5f) * Lanes::load(e + i - kHalfbandHalf) + taps.symmetricSums<Lanes>(o + i)).store(out + i);
    oddHistory.advance(count);
    evenHistory.advance(count);
}

// One audio channel's pair around the saturator.
struct Oversampler {
    HalfbandInterpolator interpolator;
    HalfbandDecimator decimator;
};
