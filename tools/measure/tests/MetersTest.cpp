// The aliasing and noise meters read end to end through the bench, on devices
// whose aliases and noise are known in closed form.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/AWeighting.h"
#include "bench/Aliasing.h"
#include "bench/NoiseWithTone.h"
#include "KnownDevices.h"

namespace measure {
namespace {

using testing::kRate;

// The A-weighting of IEC 61672-1 written out again, so that a wrong curve in
// the meter cannot pass by agreeing with itself.
double aWeightingDb(double hz) {
    const double f2 = hz * hz;
    const double ra = 12194.0 * 12194.0 * f2 * f2 /
                      ((f2 + 20.6 * 20.6) * std::sqrt((f2 + 107.7 * 107.7) * (f2 + 737.9 * 737.9)) *
                       (f2 + 12194.0 * 12194.0));
    return 20.0 * std::log10(ra) + 2.0;
}

TEST(AWeighting, FollowsTheStandardsTable) {
    // The standard tabulates at the exact third-octave frequencies 1 kHz x 10^(n/10).
    const struct { int n; double db; } table[] = {
        {-20, -70.4}, {-15, -39.4}, {-10, -19.1}, {-6, -8.6}, {-3, -3.2}, {0, 0.0},
        {3, 1.2},     {6, 1.0},     {9, -1.1},    {11, -4.3}, {12, -6.6}, {13, -9.3},
    };
    for (const auto& row : table) {
        const double hz = 1000.0 * std::pow(10.0, row.n / 10.0);
        EXPECT_NEAR(20.0 * std::log10(aWeightingGain(hz)), row.db, 0.05) << hz;
        EXPECT_NEAR(20.0 * std::log10(aWeightingGain(hz)), aWeightingDb(hz), 0.01) << hz;
    }
}

// y = x - c x^3 makes only a third harmonic, c A^3 / 4 beside a fundamental of
// A - 3 c A^3 / 4. Below a third of the rate that harmonic is in place and
// nothing aliases; above, it folds to |3f - 44100 k| at the same level.
TEST(AliasingMeter, ReadsTheFoldedThirdHarmonicOfACubic) {
    const double c = 0.2;
    const double a = amplitudeOf(-6.0);
    const double expectedDb = dbfsOf(0.25 * c * a * a * a) - dbfsOf(a - 0.75 * c * a * a * a);
    const double toneGainDb = dbfsOf(a - 0.75 * c * a * a * a) - dbfsOf(a);
    testing::Cubic cubic(c);
    const std::vector<double> tones = aliasingTones(kRate);
    ASSERT_EQ(tones.size(), 14u);
    EXPECT_EQ(tones.back(), 20000.0);
    const std::vector<AliasReading> readings = measureAliasing(cubic, tones, -6.0, {});
    ASSERT_EQ(readings.size(), tones.size());
    for (const AliasReading& r : readings) {
        const double third = 3.0 * r.toneHz;
        if (third < kRate / 2.0) {
            EXPECT_FALSE(r.found) << r.toneHz << " Hz: the third harmonic is no alias, read " << r.aliasDb << " dB at "
                                  << r.aliasHz << " Hz";
            continue;
        }
        const double folded = std::fabs(third - kRate * std::round(third / kRate));
        ASSERT_TRUE(r.found) << r.toneHz;
        EXPECT_NEAR(r.aliasHz, folded, 2.0) << r.toneHz;
        EXPECT_NEAR(r.aliasDb, expectedDb, 0.5) << r.toneHz;
        // The fundamental the cubic takes away, which the alias is also given against.
        EXPECT_NEAR(r.toneGainDb, toneGainDb, 0.05) << r.toneHz;
        EXPECT_NEAR(r.aliasReInputDb(), r.aliasDb + toneGainDb, 0.05) << r.toneHz;
    }
}

TEST(AliasingMeter, AWireReadsNoAliasAndASweepItsWorst) {
    testing::PureDelay wire(31);
    SteppedToneTiming timing;
    timing.latencySamples = 31;
    AliasingSweep sweep{0.0, measureAliasing(wire, aliasingTones(kRate), -6.0, timing)};
    for (const AliasReading& r : sweep.tones) EXPECT_FALSE(r.found) << r.toneHz;
    EXPECT_EQ(sweep.worst(), nullptr);

    sweep.tones[3] = {2000.0, true, 1234.0, -80.0};
    sweep.tones[9] = {8000.0, true, 4321.0, -70.0};
    ASSERT_NE(sweep.worst(), nullptr);
    EXPECT_EQ(sweep.worst()->toneHz, 8000.0);
    EXPECT_EQ(sweep.worst(5000.0)->toneHz, 2000.0);
}

// White noise's power spreads evenly up to half the rate: 20 Hz - 20 kHz holds
// its share of the RMS, and the A-weighted level is that share weighted by the curve.
TEST(NoiseMeter, ReadsWhiteNoiseOfKnownRmsUnweightedAndAWeighted) {
    const double nyquist = kRate / 2.0;
    double weightedShare = 0.0;
    const double step = 1.0;
    for (double hz = 20.0 + step / 2.0; hz < 20000.0; hz += step)
        weightedShare += std::pow(10.0, aWeightingDb(hz) / 10.0) * step / nyquist;
    const double unweightedShare = (20000.0 - 20.0) / nyquist;

    for (double rmsDbfs : {-50.0, -90.0}) {
        const double rms = amplitudeOf(rmsDbfs) / std::sqrt(2.0);  // dBFS: relative to a full-scale sine
        testing::AddsWhiteNoise device(rms);
        const NoiseWithTone noise = measureNoiseWithTone(device, 0);
        ASSERT_TRUE(noise.added) << rmsDbfs;
        EXPECT_EQ(noise.toneHz, 1000.0);
        EXPECT_EQ(noise.toneDbfs, -20.0);
        EXPECT_NEAR(noise.noiseDbfs, rmsDbfs + 10.0 * std::log10(unweightedShare), 0.5) << rmsDbfs;
        EXPECT_NEAR(noise.aWeightedDbfs, rmsDbfs + 10.0 * std::log10(weightedShare), 0.5) << rmsDbfs;
    }
}

TEST(NoiseMeter, AWireAndACubicAddNoNoise) {
    testing::PureDelay wire(127);
    EXPECT_FALSE(measureNoiseWithTone(wire, 127).added);
    // Harmonics are distortion, not noise: the skirts take them out.
    testing::Cubic cubic(0.5);
    NoiseWithToneSettings loud;
    loud.levelDbfs = -3.0;
    EXPECT_FALSE(measureNoiseWithTone(cubic, 0, loud).added);
}

}  // namespace
}  // namespace measure
