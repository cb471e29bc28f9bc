// Every sample rate a host may announce, and some no host should: the output
// stays finite and bounded, the latency stays 127 samples, and wow and flutter
// keep the tape delay's read position inside 10..182 samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "PluginUnderTest.h"
#include "engine/Ferrowind.h"

using namespace reliability;

namespace {

constexpr double kGoodRates[] = {8000, 11025, 22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000, 384000};
constexpr double kBadRates[] = {0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(), 1000.0};
// Accepted, though no host should announce them: the treble and band-split
// corners (up to 4 kHz) lie past Nyquist here.
constexpr double kOddRates[] = {1000.5, 1500.0, 4000.0, 6000.0, 7999.0};

#ifdef RELIABILITY_SHORT_SWEEPS
constexpr double kSecondsPerModel = 0.05;  // under qemu or a sanitizer
#else
constexpr double kSecondsPerModel = 0.3;
#endif

// Music at -10 dBFS through the default controls peaks near 0 dBFS; +12 dBFS
// would mean a stage gone wrong.
constexpr float kOutputBound = 4.0f;

// Runs music through each model at one announced rate, 16 samples at a time
// (one control tick), checking the read delay of the heard machine after each.
void checkRate(double announced) {
    SCOPED_TRACE(testing::Message() << "announced rate " << announced);
    Ferrowind plugin;
    plugin.setSampleRate(announced);
    plugin.setBlockSize(16);
    const double rate = plugin.sampleRate > 1000.0 ? plugin.sampleRate : 44100.0;
    // At least 16384 samples, so that an unstable design has time to show.
    const auto n = std::max<std::size_t>(static_cast<std::size_t>(rate * kSecondsPerModel), 16384);
    const Stereo in = music(n);
    Stereo out(16);
    float lowest = 1000.0f, highest = -1000.0f;
    float loudest = 0.0f;
    for (float tape : {0.0f, 0.5f, 1.0f}) {
        plugin.storeCell(kTape, tape);
        for (std::size_t offset = 0; offset + 16 <= n; offset += 16) {
            float* inputs[2] = {const_cast<float*>(in.left.data() + offset), const_cast<float*>(in.right.data() + offset)};
            float* outputs[2] = {out.left.data(), out.right.data()};
            plugin.processBlock(inputs, outputs, 16);
            const TapeMachine& heard = plugin.machines[plugin.activeMachine];
            lowest = std::min({lowest, heard.delay, heard.delayPrev});
            highest = std::max({highest, heard.delay, heard.delayPrev});
            ASSERT_TRUE(allFinite(out)) << "at sample " << offset;
            loudest = std::max(loudest, peak(out));
        }
    }
    EXPECT_GE(lowest, 10.0f);
    EXPECT_LE(highest, 182.0f);
    EXPECT_LE(loudest, kOutputBound);
    EXPECT_GT(loudest, 0.05f) << "the music did not come through";
    EXPECT_EQ(plugin.initialDelay, kLatency);
    if (!(announced > 1000.0)) {
        EXPECT_EQ(plugin.engineSampleRate, 44100.0);
    }
}

}  // namespace

TEST(SampleRates, EveryHostRateStaysFiniteBoundedAndInsideTheDelayClamp) {
    for (double rate : kGoodRates) checkRate(rate);
}

TEST(SampleRates, BadRatesFallBackTo44100) {
    for (double rate : kBadRates) checkRate(rate);
}

TEST(SampleRates, RatesBelow8000StayFinite) {
    for (double rate : kOddRates) checkRate(rate);
}

// Through the effect record: the reported latency never changes, and with the
// power off the input comes back exactly that much later, at every rate.
TEST(SampleRates, DryPathDelayEqualsReportedLatencyAtEveryRate) {
    std::vector<double> rates(std::begin(kGoodRates), std::end(kGoodRates));
    rates.insert(rates.end(), std::begin(kBadRates), std::end(kBadRates));
    for (double rate : rates) {
        SCOPED_TRACE(testing::Message() << "rate " << rate);
        auto effect = startPlugin(static_cast<float>(rate), 256);
        EXPECT_EQ(effect->record().initialDelay, kLatency);
        EXPECT_EQ(effect->dispatch(effGetTailSize), kLatency);
        effect->setParameter(kPower, 0.0f);
        // Let the 10 ms power fade finish (at most 441 samples at the fallback rate).
        run(*effect, Stereo(4096), {256});
        Stereo impulse(1024);
        impulse.left[100] = 0.5f;
        impulse.right[100] = -0.5f;
        const Stereo out = run(*effect, impulse, {256});
        for (std::size_t i = 0; i < out.size(); ++i) {
            const bool atEcho = i == 100 + kLatency;
            EXPECT_EQ(out.left[i], atEcho ? 0.5f : 0.0f) << "sample " << i;
            EXPECT_EQ(out.right[i], atEcho ? -0.5f : 0.0f) << "sample " << i;
        }
        EXPECT_EQ(effect->record().initialDelay, kLatency);
    }
}
