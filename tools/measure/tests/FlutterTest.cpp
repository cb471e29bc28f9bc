#include <gtest/gtest.h>

#include <cmath>

#include "analysis/FlutterAnalysis.h"
#include "analysis/FlutterWeighting.h"
#include "analysis/FrequencyDemodulator.h"
#include "KnownDevices.h"

namespace measure {
namespace {

using testing::kRate;

TEST(FlutterWeighting, FollowsTheStandardCurveAndPeaksAtFourHertz) {
    const double rate = kRate / static_cast<double>(demodulatorDecimation(kRate));
    const SectionCascade weighting(flutterWeightingSections(rate));
    auto digitalDb = [&](double hz) { return 20.0 * std::log10(std::abs(weighting.response(hz, rate))); };
    for (const WeightingPoint& p : flutterWeightingTable()) {
        EXPECT_NEAR(flutterWeightingAnalogueDb(p.hz), p.db, 0.7) << p.hz << " Hz";
        // The bilinear transform at the meter's ~2 kHz rate keeps the analogue
        // curve; frequency warping shows only towards 200 Hz.
        EXPECT_NEAR(digitalDb(p.hz), flutterWeightingAnalogueDb(p.hz), p.hz <= 100.0 ? 0.1 : 0.4) << p.hz << " Hz";
    }
    EXPECT_NEAR(digitalDb(4.0), 0.0, 1e-9);
    EXPECT_LT(digitalDb(3.6), 0.0);
    EXPECT_LT(digitalDb(4.4), 0.0);
}

// Sinusoidal flutter of known depth and rate reads back as that depth scaled by
// the weighting at its rate; the peak of a sine is its two-sigma value to 0.3 %.
TEST(FlutterAnalysis, ReadsAKnownFrequencyModulationAtItsDepth) {
    const double rate = kRate / static_cast<double>(demodulatorDecimation(kRate));
    const SectionCascade weighting(flutterWeightingSections(rate));
    const struct { double modulationHz, depth; } cases[] = {
        {4.0, 0.001}, {10.0, 0.002}, {1.0, 0.0005}, {32.0, 0.003}, {4.0, 0.00019},
    };
    for (const auto& c : cases) {
        const auto tone = testing::frequencyModulatedTone(3150.0, c.depth, c.modulationHz, 8.0);
        const FlutterReading r = analyseFlutter(tone.data(), tone.size(), kRate, 3150.0, 3.0);
        const double weighted = c.depth * std::abs(weighting.response(c.modulationHz, rate));
        EXPECT_NEAR(r.weightedPeak / weighted, 1.0, 0.01) << c.modulationHz << " Hz";
        EXPECT_NEAR(r.weightedRms / (weighted / std::sqrt(2.0)), 1.0, 0.01) << c.modulationHz << " Hz";
        EXPECT_NEAR(r.speedError, 0.0, c.depth * 0.05);
        EXPECT_GE(r.analysedSeconds, 5.0);
    }
}

TEST(FlutterAnalysis, ReadsUnweightedFlutterAndSlowDriftSeparately) {
    const auto flutter = testing::frequencyModulatedTone(3150.0, 0.002, 10.0, 13.0);
    const FlutterReading fast = analyseFlutter(flutter.data(), flutter.size(), kRate, 3150.0, 3.0);
    EXPECT_NEAR(fast.unweightedPeak / 0.002, 1.0, 0.01);
    EXPECT_LT(fast.drift, 0.002 * 0.02);

    const auto drifting = testing::frequencyModulatedTone(3150.0, 0.002, 0.2, 13.0);
    const FlutterReading slow = analyseFlutter(drifting.data(), drifting.size(), kRate, 3150.0, 3.0);
    EXPECT_NEAR(slow.drift / 0.002, 1.0, 0.03);
    EXPECT_LT(slow.weightedPeak, 0.002 * std::pow(10.0, -25.0 / 20.0));  // the weighting is -31 dB at 0.2 Hz
}

}  // namespace
}  // namespace measure
