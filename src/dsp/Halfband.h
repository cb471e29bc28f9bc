#pragma once

// 2x oversampling around the saturator with a 32-tap half-band filter (Kaiser
// window, beta 8). Both directions use the symmetric form: 16 multiplies per
// output, the centre tap 0.5 applied separately.
//
// Each 32-value history is stored twice in a 64-entry array (at p and p + 32),
// so that history + p is the newest-first run and history + p + 31 walked
// backwards is the oldest-first run, neither needing a wrap.
//
// The 16 products of a symmetric sum are accumulated in four partial sums
// acc[k % 4] in order of k, then combined as (acc0 + acc1) + (acc2 + acc3).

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

// sum over k = 0..15 of c[k] * (newest[k] + newest[31 - k]), in the fixed order above.
inline float symmetricSum(const float* c, const float* newest)
{
    float acc[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int k = 0; k < kHalfbandHalf; ++k)
        acc[k & 3] += c[k] * (newest[k] + newest[kHalfbandTaps - 1 - k]);
    return (acc[0] + acc[1]) + (acc[2] + acc[3]);
}

}  // namespace halfband

struct HalfbandInterpolator {
    float c[kHalfbandTaps] = {};
    float history[2 * kHalfbandTaps] = {};
    int position = 0;  // history[position] is the newest input

    void setCoeffs(const HalfbandCoeffs& coeffs);
    void clear();

    // One base-rate input s[n] gives the odd value (half way between s[n-16]
    // and s[n-15], first in time) and the even value s[n-15].
    void step(float s, float& odd, float& even)
    {
        position = (position - 1) & (kHalfbandTaps - 1);
        history[position] = s;
        history[position + kHalfbandTaps] = s;
        const float* newest = history + position;
        odd = 2.0f * halfband::symmetricSum(c, newest);
        even = newest[kHalfbandHalf - 1];
    }
};

struct HalfbandDecimator {
    float c[kHalfbandTaps] = {};
    float oddHistory[2 * kHalfbandTaps] = {};
    float evenHistory[2 * kHalfbandTaps] = {};
    int position = 0;  // oddHistory[position] is the newest odd value; both histories move together

    void setCoeffs(const HalfbandCoeffs& coeffs);
    void clear();

    // y = 0.5 * e[n-16] + symmetric sum over the odd values o[n] .. o[n-31].
    float step(float odd, float even)
    {
        const int previous = position;
        position = (position - 1) & (kHalfbandTaps - 1);
        oddHistory[position] = odd;
        oddHistory[position + kHalfbandTaps] = odd;
        // Before this step's push, evenHistory + previous holds e[n-1], e[n-2], ...
        const float evenDelayed = evenHistory[previous + kHalfbandHalf - 1];
        const float y = 0.5f * evenDelayed + halfband::symmetricSum(c, oddHistory + position);
        evenHistory[position] = even;
        evenHistory[position + kHalfbandTaps] = even;
        return y;
    }
};

// One audio channel's pair around the saturator.
struct Oversampler {
    HalfbandInterpolator interpolator;
    HalfbandDecimator decimator;
};
