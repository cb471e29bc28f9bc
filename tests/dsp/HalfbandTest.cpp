#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/Halfband.h"

namespace {

struct Pair {
    HalfbandInterpolator interpolator;
    HalfbandDecimator decimator;

    Pair()
    {
        const HalfbandCoeffs coeffs = designHalfband();
        interpolator.setCoeffs(coeffs);
        decimator.setCoeffs(coeffs);
    }

    float step(float x)
    {
        float odd, even;
        interpolator.step(x, odd, even);
        return decimator.step(odd, even);
    }
};

}  // namespace

TEST(Halfband, CoefficientReferenceValues)
{
    const HalfbandCoeffs h = designHalfband();
    EXPECT_NEAR(h.c[15], 0.31707285, 1e-7);
    EXPECT_NEAR(h.c[14], -0.10244250, 1e-7);
    EXPECT_NEAR(h.c[13], 0.05772404, 1e-7);
    EXPECT_NEAR(h.c[0], -2.4015251e-05, 1e-11);
    double sum = 0.0;
    for (int i = 0; i < kHalfbandTaps; ++i) {
        EXPECT_EQ(h.c[i], h.c[kHalfbandTaps - 1 - i]);
        sum += h.c[i];
    }
    EXPECT_NEAR(sum, 0.5, 1e-6);
}

// The doubled-history filters against a plain 32-tap convolution over a
// history that wraps many times.
TEST(Halfband, MatchesDirectConvolution)
{
    const HalfbandCoeffs h = designHalfband();
    Pair pair;
    std::vector<float> input(300), odd(300), even(300);
    unsigned seed = 7;
    for (float& x : input) {
        seed = seed * 1664525u + 1013904223u;
        x = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
    }
    auto at = [](const std::vector<float>& v, int n) { return n >= 0 ? static_cast<double>(v[static_cast<size_t>(n)]) : 0.0; };
    for (int n = 0; n < 300; ++n) {
        pair.interpolator.step(input[static_cast<size_t>(n)], odd[static_cast<size_t>(n)], even[static_cast<size_t>(n)]);
        double v = 0.0;
        for (int k = 0; k < kHalfbandTaps; ++k)
            v += h.c[k] * at(input, n - k);
        EXPECT_NEAR(odd[static_cast<size_t>(n)], 2.0 * v, 1e-6) << n;
        EXPECT_EQ(even[static_cast<size_t>(n)], static_cast<float>(at(input, n - 15))) << n;

        const float y = pair.decimator.step(odd[static_cast<size_t>(n)], even[static_cast<size_t>(n)]);
        double expected = 0.5 * at(even, n - 16);
        for (int k = 0; k < kHalfbandTaps; ++k)
            expected += h.c[k] * at(odd, n - k);
        EXPECT_NEAR(y, expected, 1e-6) << n;
    }
}

TEST(Halfband, ImpulsePeaksAfterTheStatedLatency)
{
    Pair pair;
    int peakAt = -1;
    float peak = 0.0f;
    for (int n = 0; n < 80; ++n) {
        const float y = pair.step(n == 0 ? 1.0f : 0.0f);
        if (std::fabs(y) > peak) {
            peak = std::fabs(y);
            peakAt = n;
        }
    }
    EXPECT_EQ(peakAt, kOversamplerLatency);
}

TEST(Halfband, ConstantInputSettlesAtUnity)
{
    Pair pair;
    float y = 0.0f;
    for (int n = 0; n < 100; ++n)
        y = pair.step(1.0f);
    EXPECT_NEAR(y, 1.0f, 1e-6f);
}
