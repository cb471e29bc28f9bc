#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/DropoutDetector.h"
#include "analysis/FrequencyDemodulator.h"
#include "analysis/Harmonics.h"
#include "analysis/SecondOrderSection.h"
#include "analysis/Spectrum.h"
#include "KnownDevices.h"

namespace measure {
namespace {

using testing::kRate;
const double kPi = std::acos(-1.0);

std::vector<float> sine(double hz, double amplitude, std::size_t count) {
    std::vector<float> x(count);
    for (std::size_t n = 0; n < count; ++n)
        x[n] = static_cast<float>(amplitude * std::sin(2.0 * kPi * hz * static_cast<double>(n) / kRate + 0.3));
    return x;
}

TEST(Spectrum, ReadsTheAmplitudeOfASineOnOrOffABin) {
    const struct { double hz, amplitude; } cases[] = {
        {1000.0, 1.0}, {1001.3, 0.1}, {20.0, 0.5}, {19999.0, 0.01}, {3150.0, 1e-3},
    };
    for (const auto& c : cases) {
        const auto x = sine(c.hz, c.amplitude, 32768);
        const Spectrum spectrum(x.data(), x.size(), kRate);
        EXPECT_NEAR(20.0 * std::log10(spectrum.amplitude(c.hz, 10.0) / c.amplitude), 0.0, 0.01) << c.hz;
    }
}

TEST(Spectrum, ReadsAFlutteringToneWholeWithinItsBand) {
    // 0.3 % at 10 Hz spreads a 1 kHz tone over +-30 Hz of sidebands.
    const auto x = testing::frequencyModulatedTone(1000.0, 0.003, 10.0, 1.0, 0.5);
    const Spectrum spectrum(x.data(), 32768, kRate);
    EXPECT_NEAR(spectrum.amplitude(1000.0, harmonicBandHalfWidth(1, 1000.0)), 0.5, 0.5 * 0.002);
    EXPECT_LT(spectrum.amplitude(1000.0, 3.0), 0.5 * 0.99);  // one bin's worth misses the sidebands
}

TEST(Harmonics, ReadsTheThirdHarmonicOfACubic) {
    // y = x - c x^3 with x = A sin: third harmonic c A^3 / 4, fundamental A - 3 c A^3 / 4.
    const double c = 0.2;
    for (double a : {0.05, 0.3, 0.9}) {
        testing::Cubic cubic(c);
        const auto y = cubic.run(sine(1000.0, a, 32768));
        const HarmonicReading reading = measureHarmonics(y.data(), y.size(), kRate, 1000.0);
        const double fundamental = a - 0.75 * c * a * a * a;
        EXPECT_NEAR(reading.fundamental / fundamental, 1.0, 1e-4) << a;
        EXPECT_NEAR(reading.third() / (0.25 * c * a * a * a / fundamental), 1.0, 2e-3) << a;
        EXPECT_NEAR(reading.thd() / reading.third(), 1.0, 1e-3) << "a cubic makes no other harmonic";
        EXPECT_LT(reading.harmonics[2], 1e-6 * a);
    }
}

TEST(SecondOrderSection, ButterworthCascadeIsThreeDecibelsDownAtItsCorner) {
    for (int order : {2, 4, 8}) {
        const SectionCascade lowpass(butterworthLowpassCascade(order, 300.0, kRate));
        EXPECT_NEAR(20.0 * std::log10(std::abs(lowpass.response(300.0, kRate))), -3.0103, 1e-3) << order;
        EXPECT_NEAR(std::abs(lowpass.response(30.0, kRate)), 1.0, 1e-4) << order;
        // Maximally flat: |H|^2 = 1 / (1 + (f / fc)^(2 order)).
        EXPECT_NEAR(20.0 * std::log10(std::abs(lowpass.response(600.0, kRate))),
                    -10.0 * std::log10(1.0 + std::pow(2.0, 2.0 * order)), 0.05) << order;
    }
}

TEST(FrequencyDemodulator, ReadsASteadyToneAsNoDeviationAndItsAmplitude) {
    const auto x = sine(3150.0, 0.25, 44100);
    const DemodulatedTone tone = demodulateTone(x.data(), x.size(), kRate, 3150.0);
    EXPECT_NEAR(tone.rate, kRate / 22.0, 1e-9);
    for (std::size_t m = tone.deviation.size() / 2; m < tone.deviation.size(); ++m) {
        ASSERT_NEAR(tone.deviation[m], 0.0, 1e-9);
        ASSERT_NEAR(tone.amplitude[m], 0.25, 1e-5);
    }
}

TEST(FrequencyDemodulator, FollowsAnOffsetCarrier) {
    const auto x = sine(3150.0 * 1.001, 0.25, 44100);
    const DemodulatedTone tone = demodulateTone(x.data(), x.size(), kRate, 3150.0);
    EXPECT_NEAR(tone.deviation.back(), 0.001, 1e-8);
}

// A tone whose envelope wanders slowly by +-1 dB and dips, sin^2-shaped, at known
// times and depths, as tape dropouts do.
TEST(DropoutDetector, FindsEachDipAtItsDepthAndIgnoresSlowWander) {
    const double rate = 1000.0;
    const struct { double at, lengthSeconds, depthDb; } dips[] = {
        {2.0, 0.010, 2.0}, {4.0, 0.020, 3.0}, {6.0, 0.015, 4.5}, {8.0, 0.040, 8.0}, {8.3, 0.006, 12.0},
    };
    std::vector<double> envelope(static_cast<std::size_t>(10.0 * rate));
    for (std::size_t i = 0; i < envelope.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        double db = 1.0 * std::sin(2.0 * kPi * 0.7 * t);
        for (const auto& d : dips) {
            if (t >= d.at && t < d.at + d.lengthSeconds) {
                const double s = std::sin(kPi * (t - d.at) / d.lengthSeconds);
                db -= s * s * d.depthDb;
            }
        }
        envelope[i] = 0.1 * std::pow(10.0, db / 20.0);
    }
    const std::vector<Dropout> found = findDropouts(envelope, envelope, rate, {0.5, 0.2, 0.15});
    ASSERT_EQ(found.size(), std::size(dips));
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_NEAR(found[i].depthDb, dips[i].depthDb, 0.15) << i;
        EXPECT_NEAR(found[i].startSeconds, dips[i].at, dips[i].lengthSeconds / 2.0) << i;
    }
}

}  // namespace
}  // namespace measure
