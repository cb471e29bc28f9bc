#pragma once

#include "dsp/lanes/Float4.h"

// 2x oversampling around the saturator with a 32-tap half-band filter (Kaiser
// window, beta 8). Both directions use the symmetric form: 16 multiplies per
// output, the centre tap 0.5 applied separately.
//
// Each 32-value history is stored twice in a 64-entry array (at p and p + 32),
// so that history + p is the newest-first run and history + p + 31 walked
// backwards is the oldest-first run, neither needing a wrap.
//
// The 16 products p[k] of a symmetric sum are added as a tree:
// acc[j] = (p[j] + p[j+4]) + (p[j+8] + p[j+12]) for j = 0..3, then
// (acc0 + acc1) + (acc2 + acc3). Four lanes of a vector hold acc0..acc3, and the
// tree is only four additions deep.

// Interpolator and decimator together delay the signal by this many samples
// at the base rate.
inline constexpr int kOversamplerLatency = 31;

inline constexpr int kHalfbandTaps = 32;
inline constexpr int kHalfbandHalf = kHalfbandTaps / 2;

struct HalfbandCoeffs {
    float c[kHalfbandTaps];  // symmetric, c[i] == c[31 - i]; filters use c[0..15]
};

HalfbandCoeffs designHalfband();

namespace halfband {

// The four partial sums acc0..acc3 of the symmetric sum over k = 0..15 of
// c[k] * (newest[k] + newest[31 - k]), in the fixed order above; sumTree of
// the result is the whole sum.
inline Float4 symmetricPartialSums(const float* c, const float* newest)
{
    // Lane j of product(m) is the term k = 4m + j.
    const auto product = [c, newest](int m) {
        const Float4 forwards = Float4::load(newest + 4 * m);
        const Float4 backwards = Float4::load(newest + kHalfbandTaps - 4 - 4 * m).reversed();
        return Float4::load(c + 4 * m) * (forwards + backwards);
    };
    return (product(0) + product(1)) + (product(2) + product(3));
}

}  // namespace halfband

// The steps are split so that a stereo caller can push both channels and then
// finish both sums together (sumTrees); step() is the whole of one sample.
struct HalfbandInterpolator {
    float c[kHalfbandTaps] = {};
    float history[2 * kHalfbandTaps] = {};
    int position = 0;  // history[position] is the newest input

    void setCoeffs(const HalfbandCoeffs& coeffs);
    void clear();

    void push(float s)
    {
        position = (position - 1) & (kHalfbandTaps - 1);
        history[position] = s;
        history[position + kHalfbandTaps] = s;
    }
    // After push(s[n]): the odd value (half way between s[n-16] and s[n-15],
    // first in time) is 2 * sumTree(oddPartialSums()); the even value is s[n-15].
    Float4 oddPartialSums() const { return halfband::symmetricPartialSums(c, history + position); }
    float even() const { return history[position + kHalfbandHalf - 1]; }

    void step(float s, float& odd, float& even)
    {
        push(s);
        odd = 2.0f * sumTree(oddPartialSums());
        even = this->even();
    }
};

struct HalfbandDecimator {
    float c[kHalfbandTaps] = {};
    float oddHistory[2 * kHalfbandTaps] = {};
    float evenHistory[2 * kHalfbandTaps] = {};
    int position = 0;  // oddHistory[position] is the newest odd value; both histories move together

    void setCoeffs(const HalfbandCoeffs& coeffs);
    void clear();

    void push(float odd, float even)
    {
        position = (position - 1) & (kHalfbandTaps - 1);
        oddHistory[position] = odd;
        oddHistory[position + kHalfbandTaps] = odd;
        evenHistory[position] = even;
        evenHistory[position + kHalfbandTaps] = even;
    }
    // After push(o[n], e[n]): y = centre() + sumTree(partialSums()), with the
    // centre tap 0.5 * e[n-16] and the symmetric sum over o[n] .. o[n-31].
    float centre() const { return 0.5f * evenHistory[position + kHalfbandHalf]; }
    Float4 partialSums() const { return halfband::symmetricPartialSums(c, oddHistory + position); }

    float step(float odd, float even)
    {
        push(odd, even);
        return centre() + sumTree(partialSums());
    }
};

// One audio channel's pair around the saturator.
struct Oversampler {
    HalfbandInterpolator interpolator;
    HalfbandDecimator decimator;
};
