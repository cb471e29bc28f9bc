#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "dsp/Halfband.h"

namespace {

// Interpolator and decimator back to back, with nothing between them.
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
        float odd[kHalfbandBlock], even[kHalfbandBlock], y[kHalfbandBlock];
        interpolator.input()[0] = x;
        interpolator.run(1, odd, even);
        decimator.oddInput()[0] = odd[0];
        decimator.evenInput()[0] = even[0];
        decimator.run(1, y);
        return y[0];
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

// Both filters against a plain 32-tap convolution, run in blocks of every
// length from 1 to 16 over long enough a signal that the histories move back
// to their front many times.
TEST(Halfband, MatchesDirectConvolutionInBlocksOfAnyLength)
{
    const HalfbandCoeffs h = designHalfband();
    Pair pair;
    constexpr int kLength = 3000;
    std::vector<float> input(kLength), odd(kLength), even(kLength), y(kLength);
    unsigned seed = 7;
    for (float& x : input) {
        seed = seed * 1664525u + 1013904223u;
        x = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
    }
    for (int n = 0, block = 1; n < kLength; n += block, block = block % kHalfbandBlock + 1) {
        const int count = std::min(block, kLength - n);
        float blockOdd[kHalfbandBlock], blockEven[kHalfbandBlock], blockY[kHalfbandBlock];
        std::copy_n(&input[static_cast<size_t>(n)], count, pair.interpolator.input());
        pair.interpolator.run(count, blockOdd, blockEven);
        std::copy_n(blockOdd, count, pair.decimator.oddInput());
        std::copy_n(blockEven, count, pair.decimator.evenInput());
        pair.decimator.run(count, blockY);
        std::copy_n(blockOdd, count, &odd[static_cast<size_t>(n)]);
        std::copy_n(blockEven, count, &even[static_cast<size_t>(n)]);
        std::copy_n(blockY, count, &y[static_cast<size_t>(n)]);
    }

    auto at = [](const std::vector<float>& v, int n) { return n >= 0 ? static_cast<double>(v[static_cast<size_t>(n)]) : 0.0; };
    for (int n = 0; n < kLength; ++n) {
        double v = 0.0;
        for (int k = 0; k < kHalfbandTaps; ++k)
            v += h.c[k] * at(input, n - k);
        EXPECT_NEAR(odd[static_cast<size_t>(n)], 2.0 * v, 1e-6) << n;
        EXPECT_EQ(even[static_cast<size_t>(n)], static_cast<float>(at(input, n - 15))) << n;

        double expected = 0.5 * at(even, n - 16);
        for (int k = 0; k < kHalfbandTaps; ++k)
            expected += h.c[k] * at(odd, n - k);
        EXPECT_NEAR(y[static_cast<size_t>(n)], expected, 1e-6) << n;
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
