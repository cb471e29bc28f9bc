#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "bench/Distortion.h"
#include "bench/Dropouts.h"
#include "bench/FrequencyResponse.h"
#include "bench/LatencyAndNoise.h"
#include "bench/LevelSwing.h"
#include "bench/MachineMeasurements.h"
#include "bench/WowAndFlutter.h"
#include "KnownDevices.h"

namespace measure {
namespace {

using testing::Cubic;
using testing::PureDelay;

// A pure delay measures as a wire: flat at every level, no distortion, no
// flutter, no dropouts, silence out, and its delay as the latency.
TEST(Bench, PureDelayMeasuresAsAWire) {
    const MachineMeasurements m = measureMachine("delay", [] { return std::make_unique<PureDelay>(127); });

    EXPECT_EQ(m.latency.peakSample, 127.0);
    EXPECT_EQ(m.latency.medianSample, 127.0);
    EXPECT_TRUE(m.noise.digitalSilence);

    for (const ResponseCurve* curve : {&m.responseLow, &m.responseHigh}) {
        EXPECT_NEAR(curve->gainAt1kDb, 0.0, 0.01);
        ASSERT_EQ(curve->hz.size(), 61u);
        EXPECT_NEAR(curve->hz.front(), 20.0, 1e-9);
        EXPECT_NEAR(curve->hz.back(), 20000.0, 1e-6);
        for (std::size_t i = 0; i < curve->hz.size(); ++i) EXPECT_NEAR(curve->db[i], 0.0, 0.01) << curve->hz[i];
    }
    const ResponseSummary summary = summariseResponse(m.responseLow);
    EXPECT_FALSE(summary.lowerReached);
    EXPECT_FALSE(summary.upperReached);

    for (const DistortionPoint& p : m.distortion) {
        EXPECT_NEAR(p.outputDbfs, p.inputDbfs, 0.01);
        EXPECT_LT(p.thd, 1e-4) << p.inputDbfs;  // the window's side lobes and float rounding
    }
    EXPECT_FALSE(m.maximumOutput.reached);
    EXPECT_TRUE(m.distortionAbove.empty()) << "a linear device needs no search above +6 dBFS";

    EXPECT_LT(m.flutter.weightedPeak, 1e-6);
    EXPECT_LT(m.flutter.weightedRms, 1e-6);
    EXPECT_LT(m.flutter.unweightedPeak, 1e-6);
    EXPECT_TRUE(m.dropouts.dropouts.empty());

    ASSERT_EQ(m.aliasing.size(), 1u) << "measured once, as it is";
    EXPECT_FALSE(m.aliasing[0].driveDb);
    EXPECT_EQ(m.aliasing[0].worst(), nullptr);
    EXPECT_FALSE(m.noiseWithTone.added);
    EXPECT_FALSE(signalToNoiseA(m));
}

TEST(Bench, CubicReadsItsThirdHarmonicAtEveryLevelAndItsMaximumOutputLevel) {
    const double c = 0.2;
    Cubic cubic(c);
    const std::vector<DistortionPoint> points = measureDistortion(cubic, levelSteps(-40.0, 6.0, 1.0), 1000.0, {});
    ASSERT_EQ(points.size(), 47u);
    for (const DistortionPoint& p : points) {
        const double a = amplitudeOf(p.inputDbfs);
        const double fundamental = a - 0.75 * c * a * a * a;
        EXPECT_NEAR(p.outputDbfs, dbfsOf(fundamental), 0.001) << p.inputDbfs;
        if (p.inputDbfs >= -30.0) {
            EXPECT_NEAR(p.third / (0.25 * c * a * a * a / fundamental), 1.0, 0.01) << p.inputDbfs;
        }
    }
    // k3 = (c A^2 / 4) / (1 - 3 c A^2 / 4) = 3 % at c A^2 = 0.12 / 1.09.
    const double a = std::sqrt(0.12 / 1.09 / c);
    const MaximumOutputLevel mol = findMaximumOutputLevel(points);
    ASSERT_TRUE(mol.reached);
    EXPECT_NEAR(mol.inputDbfs, dbfsOf(a), 0.02);
    EXPECT_NEAR(mol.outputDbfs, dbfsOf(a - 0.75 * c * a * a * a), 0.02);
}

TEST(Bench, OnePoleLowpassReadsItsCornerAsTheUpperEdge) {
    testing::OnePoleLowpass lowpass(5000.0);
    const ResponseCurve curve = measureResponse(lowpass, -20.0, responseFrequencies(), {});
    const ResponseSummary summary = summariseResponse(curve);
    ASSERT_TRUE(summary.upperReached);
    EXPECT_FALSE(summary.lowerReached);
    EXPECT_NEAR(summary.maxDbInBand, 0.0, 0.2);

    // Where the digital one-pole, relative to its gain at 1 kHz, is 3 dB down.
    const double pi = std::acos(-1.0);
    const double pole = std::exp(-2.0 * pi * 5000.0 / testing::kRate);
    auto gain = [&](double hz) {
        const double w = 2.0 * pi * hz / testing::kRate;
        return (1.0 - pole) / std::sqrt(1.0 - 2.0 * pole * std::cos(w) + pole * pole);
    };
    double below = 1000.0, above = 20000.0;
    for (int i = 0; i < 60; ++i) {
        const double middle = std::sqrt(below * above);
        (dbfsOf(gain(middle) / gain(1000.0)) > -3.0 ? below : above) = middle;
    }
    EXPECT_NEAR(summary.upperMinus3Hz / below, 1.0, 0.01);
}

// The level swing reads a known wobble of the gain at every tone, and a
// wire's steady tone as steady; the worst tone is the one that swings most.
TEST(Bench, LevelSwingReadsAKnownWobbleAndAWireAsSteady) {
    const double expected = 20.0 * std::log10(1.5 / 0.5);
    for (double hz : {100.0, 1000.0, 10000.0}) {
        testing::GainWobble wobble(0.5, 0.7);
        EXPECT_NEAR(measureLevelSwing(wobble, hz).swingDb(), expected, 0.01) << hz;
        PureDelay wire(127);
        const LevelSwing steady = measureLevelSwing(wire, hz);
        EXPECT_LT(steady.swingDb(), 0.01) << hz;
        EXPECT_NEAR(steady.highestDbfs, -20.0, 0.01) << hz;
    }
    const std::vector<MixSwing> swings = measureMixSwings(
        {{50.0, [] { return std::make_unique<testing::GainWobble>(0.2, 0.7); }}}, {-20.0, 0.1, 2.0, 0.01});
    ASSERT_EQ(swings.size(), 1u);
    EXPECT_EQ(swings[0].tones.size(), swingTones().size());
    EXPECT_NEAR(swings[0].worst().swingDb(), 20.0 * std::log10(1.2 / 0.8), 0.01);
}

}  // namespace
}  // namespace measure
