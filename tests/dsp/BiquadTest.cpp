#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/Biquad.h"

namespace {

constexpr double kRate = 48000.0;

double dbToGain(double db) { return std::pow(10.0, db / 20.0); }

// Steady-state gain of a section for a sine, measured as the ratio of RMS
// values after the transient has died away.
double measuredGain(const BiquadCoeffs& c, double freq, double rate)
{
    BiquadState state;
    const int settle = static_cast<int>(rate);  // one second covers the slowest corners used here
    const int measure = static_cast<int>(rate);
    double inPower = 0.0, outPower = 0.0;
    for (int n = 0; n < settle + measure; ++n) {
        const double x = std::sin(6.283185307179586 * freq * n / rate);
        const double y = state.step(c, x);
        if (n >= settle) {
            inPower += x * x;
            outPower += y * y;
        }
    }
    return std::sqrt(outPower / inPower);
}

}  // namespace

// Properties that hold exactly for the cookbook designs: these catch a wrong
// sign or a swapped term in any of the four formulas.
TEST(BiquadDesign, CookbookSectionsHaveTheirDefiningGains)
{
    const double nyquist = kRate / 2.0;
    const BiquadCoeffs highpass = designHighpass(1000.0, 2.0, kRate);
    EXPECT_NEAR(highpass.magnitudeAt(0.0, kRate), 0.0, 1e-12);
    EXPECT_NEAR(highpass.magnitudeAt(nyquist, kRate), 1.0, 1e-12);
    EXPECT_NEAR(highpass.magnitudeAt(1000.0, kRate), 2.0, 1e-9);  // gain Q at the corner

    const BiquadCoeffs butterworth = designHighpass(1000.0, 0.70710678, kRate);
    EXPECT_NEAR(20.0 * std::log10(butterworth.magnitudeAt(1000.0, kRate)), -3.0103, 1e-3);

    const BiquadCoeffs peak = designPeaking(3000.0, -7.5, 1.3, kRate);
    EXPECT_NEAR(peak.magnitudeAt(3000.0, kRate), dbToGain(-7.5), 1e-12);
    EXPECT_NEAR(peak.magnitudeAt(0.0, kRate), 1.0, 1e-12);
    EXPECT_NEAR(peak.magnitudeAt(nyquist, kRate), 1.0, 1e-12);

    const BiquadCoeffs highShelf = designHighShelf(5000.0, 9.0, 0.8, kRate);
    EXPECT_NEAR(highShelf.magnitudeAt(0.0, kRate), 1.0, 1e-12);
    EXPECT_NEAR(highShelf.magnitudeAt(nyquist, kRate), dbToGain(9.0), 1e-9);
    EXPECT_NEAR(highShelf.magnitudeAt(5000.0, kRate), dbToGain(4.5), 1e-9);  // half the gain at the corner

    const BiquadCoeffs lowShelf = designLowShelf(200.0, -6.0, 0.70710678, kRate);
    EXPECT_NEAR(lowShelf.magnitudeAt(0.0, kRate), dbToGain(-6.0), 1e-9);
    EXPECT_NEAR(lowShelf.magnitudeAt(nyquist, kRate), 1.0, 1e-12);
    EXPECT_NEAR(lowShelf.magnitudeAt(200.0, kRate), dbToGain(-3.0), 1e-9);
}

TEST(BiquadDesign, MeasuredResponseFollowsDesignedResponse)
{
    const BiquadCoeffs sections[] = {
        designHighpass(80.0, 0.6, kRate),
        designPeaking(1000.0, 6.0, 2.0, kRate),
        designHighShelf(8000.0, -12.0, 0.9, kRate),
        designLowShelf(300.0, 4.0, 0.70710678, kRate),
    };
    for (const BiquadCoeffs& c : sections)
        for (double freq : {50.0, 300.0, 1000.0, 8000.0, 15000.0})
            EXPECT_NEAR(measuredGain(c, freq, kRate), c.magnitudeAt(freq, kRate), 1e-3 * c.magnitudeAt(freq, kRate))
                << "at " << freq << " Hz";
}

TEST(BiquadDesign, CornersAreLimitedBelowNyquist)
{
    const double rate = 22050.0;
    const BiquadCoeffs limited = designHighShelf(16000.0, 0.96623, 2.5, rate);
    const BiquadCoeffs atLimit = designHighShelf(0.49 * rate, 0.96623, 2.5, rate);
    EXPECT_EQ(limited.b0, atLimit.b0);
    EXPECT_EQ(limited.b1, atLimit.b1);
    EXPECT_EQ(limited.b2, atLimit.b2);
    EXPECT_EQ(limited.a1, atLimit.a1);
    EXPECT_EQ(limited.a2, atLimit.a2);
}

TEST(BiquadDesign, InverseUndoesTheSection)
{
    const BiquadCoeffs shelf = designHighShelf(7180.92131, 14.11002, 1.14883, 44100.0);
    const BiquadCoeffs inverse = designInverse(shelf);
    BiquadState forward, backward;
    double worst = 0.0;
    unsigned seed = 1;
    for (int n = 0; n < 20000; ++n) {
        seed = seed * 1664525u + 1013904223u;
        const double x = static_cast<double>(seed >> 8) / 16777216.0 - 0.5;
        worst = std::max(worst, std::fabs(backward.step(inverse, forward.step(shelf, x)) - x));
    }
    EXPECT_LT(worst, 1e-12);
}
