#include <gtest/gtest.h>

#include <cmath>

#include "analysis/FlutterAnalysis.h"
#include "analysis/FlutterWeighting.h"
#include "analysis/FrequencyDemodulator.h"
#include "bench/WowAndFlutter.h"
#include "KnownDevices.h"

namespace measure {
namespace {

using testing::kRate;

// The weighting of AES6-2008 / IEC 60386 / DIN 45507 in dB relative to 4 Hz,
// as the standard tabulates it: the meter is held to these values, not to its
// own filter.
const struct TabulatedWeighting {
    double hz, db;
} kStandardWeighting[] = {
    {0.1, -48.0}, {0.2, -30.6}, {0.315, -19.7}, {0.4, -15.0}, {0.63, -8.4}, {0.8, -6.0},
    {1.0, -4.2},  {1.6, -1.8},  {2.0, -0.9},    {4.0, 0.0},   {6.3, -0.9},  {10.0, -2.1},
    {20.0, -5.9}, {40.0, -10.4}, {63.0, -14.2}, {100.0, -17.3}, {200.0, -23.0},
};

// The filter at the trace rates the meter runs at (from 44.1 kHz, 48 kHz,
// 11.025 kHz and 9.999 kHz input: 2004.5, 2000, 2205 and 2499.75 Hz) against
// the standard's table, and the flat top at 4 Hz.
TEST(FlutterWeighting, FollowsTheStandardTableAtEveryTraceRate) {
    for (const double inputRate : {44100.0, 48000.0, 11025.0, 9999.0}) {
        const double rate = inputRate / static_cast<double>(demodulatorDecimation(inputRate));
        const SectionCascade weighting(flutterWeightingSections(rate));
        auto filterDb = [&](double hz) { return 20.0 * std::log10(std::abs(weighting.response(hz, rate))); };
        for (const TabulatedWeighting& p : kStandardWeighting)
            EXPECT_NEAR(filterDb(p.hz), p.db, p.hz < 0.2 ? 0.35 : 0.3) << p.hz << " Hz at " << rate << " Hz";
        EXPECT_NEAR(filterDb(4.0), 0.0, 1e-9);
        for (const double hz : {3.0, 3.3, 3.6, 4.2}) EXPECT_NEAR(filterDb(hz), 0.0, 0.07) << hz << " Hz";
        EXPECT_LT(filterDb(2.4), filterDb(3.0));
        EXPECT_LT(filterDb(5.0), filterDb(4.2));
    }
}

// The meter end to end, with the bench's timing: a 3150 Hz tone frequency-
// modulated by 0.1 % at one rate reads, as its two-sigma peak, the depth times
// 0.9969 (the level a sine's magnitude exceeds 5 % of the time) times the
// tabulated weighting at that rate, and as RMS the depth over root 2 times the
// weighting. The readings are held to the table, not to the filter: within
// 0.5 dB from 0.4 to 100 Hz and 1 dB over the rest of 0.2 to 200 Hz.
TEST(FlutterAnalysis, ReadsFrequencyModulationAtTheTabulatedWeighting) {
    const FlutterSettings bench;
    const double seconds = bench.settleSeconds + bench.analyseSeconds;
    const double depth = 0.001;
    for (const TabulatedWeighting& p : kStandardWeighting) {
        if (p.hz < 0.2) continue;  // one 0.1 Hz period would fill the whole 10 s read
        const double hz = p.hz;
        const auto tone = testing::frequencyModulatedTone(bench.toneHz, depth, hz, seconds);
        const FlutterReading r = analyseFlutter(tone.data(), tone.size(), kRate, bench.toneHz, bench.settleSeconds);
        const double weighting = std::pow(10.0, p.db / 20.0);
        const double toleranceDb = hz >= 0.4 && hz <= 100.0 ? 0.5 : 1.0;
        EXPECT_NEAR(20.0 * std::log10(r.weightedPeak / (depth * 0.9969 * weighting)), 0.0, toleranceDb) << hz << " Hz";
        EXPECT_NEAR(20.0 * std::log10(r.weightedRms / (depth / std::sqrt(2.0) * weighting)), 0.0, toleranceDb)
            << hz << " Hz";
        EXPECT_NEAR(r.speedError, 0.0, depth * 0.05) << hz << " Hz";
    }
}

// The reading is linear in the depth: small and large flutter at 4 Hz.
TEST(FlutterAnalysis, ReadsTheDepthAtAnyLevel) {
    for (const double depth : {0.00019, 0.001, 0.02}) {
        const auto tone = testing::frequencyModulatedTone(3150.0, depth, 4.0, 8.0);
        const FlutterReading r = analyseFlutter(tone.data(), tone.size(), kRate, 3150.0, 3.0);
        EXPECT_NEAR(r.weightedPeak / (depth * 0.9969), 1.0, 0.01) << depth;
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
    EXPECT_LT(slow.weightedPeak, 0.002 * std::pow(10.0, -28.0 / 20.0));  // the weighting is -30.6 dB at 0.2 Hz
}

}  // namespace
}  // namespace measure
