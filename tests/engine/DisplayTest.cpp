// The tape machine's face as the host receives it through audioMasterAutomate:
// meters, reel hubs, counter, and the controls announced after a reset.
#include <gtest/gtest.h>

#include "EngineHarness.h"

using namespace enginetest;

namespace {

// The published meter value of a block's output peak.
float meterValue(float peakValue) {
    float level = peakValue > 1e-9f ? std::fmaf(std::log10(peakValue), 20.0f, 15.0f) : -200.0f;
    level = std::min(std::max(level, -40.0f), 12.0f);
    return kesto::clampUnit((level + 40.0f) / 52.0f);
}

}  // namespace

TEST(Meters, ReadTheOutputPeakOffsetBy15dB) {
    struct Case {
        float amplitude;
        float volume;
        float expectedNear;  // rough value, guards the calibration
    };
    // A loud signal tops the scale (+12 dB and above: 1.0); an input at
    // -40 dBFS reads about -25 dB (15/52).
    for (const Case& c : {Case{0.9f, 1.0f, 1.0f}, Case{0.01f, volumeValue(0.0f), 15.0f / 52.0f}}) {
        SCOPED_TRACE(c.amplitude);
        HostedEngine host;
        host.effect.setParameter(2, kTapeReel);
        host.effect.setParameter(0, c.volume);
        host.start();
        const Stereo out = host.run(sine(4096, c.amplitude), 4096);  // one block, one meter update
        const std::vector<float> left = host.automated(4);
        const std::vector<float> right = host.automated(5);
        ASSERT_EQ(left.size(), 1u);
        ASSERT_EQ(right.size(), 1u);
        EXPECT_FLOAT_EQ(left[0], meterValue(peak(out.left, 0, 4096)));
        EXPECT_FLOAT_EQ(right[0], meterValue(peak(out.right, 0, 4096)));
        EXPECT_NEAR(left[0], c.expectedNear, 0.03f);
    }
}

TEST(Meters, FallTwentyDecibelsPerSecond) {
    HostedEngine host;
    host.effect.setParameter(0, 1.0f);  // +12 dB: the meter sits at the top
    host.start();
    host.run(tones(22050, 0.9f), 441);
    host.effect.clearCalls();
    host.run(Stereo(44100 * 3), 441);  // an update every 4 blocks of 441: 40 ms, 0.8 dB
    const std::vector<float> values = host.automated(4);
    ASSERT_GE(values.size(), 60u);
    std::size_t steps = 0;
    for (std::size_t j = 1; j < values.size(); ++j) {
        if (values[j - 1] == 1.0f && values[j] == 1.0f) continue;
        if (values[j - 1] == 1.0f) continue;  // the first step may start below the clamp
        EXPECT_NEAR(values[j - 1] - values[j], 0.8f / 52.0f, 1e-5f) << j;
        ++steps;
    }
    EXPECT_NEAR(values.back(), 0.0f, 1e-5f);  // the last step below 0.1 dB is not published
    EXPECT_NEAR(static_cast<double>(steps), 64.0, 1.0);  // +12 to -40 dB in 2.6 s
}

TEST(Meters, SteadyLevelIsNotRepublished) {
    HostedEngine host;
    host.effect.setParameter(2, kTapeReel);  // hardly any level wobble
    host.start();
    const Stereo signal = sine(44100 * 2, 0.3f);
    host.run(signal.slice(0, 44100), 512);
    host.effect.clearCalls();
    host.run(signal.slice(44100, 44100), 512);
    EXPECT_TRUE(host.automated(4).empty());
    EXPECT_TRUE(host.automated(5).empty());
}

TEST(Transport, HubsAndCounterRunOnlyWhileSignalIsPresent) {
    HostedEngine host;
    host.start();  // a cassette model: the counter advances every 1.9 s
    host.run(tones(44100 * 4, 0.3f), 512);
    const std::vector<float> counter = host.automated(8);
    ASSERT_EQ(counter.size(), 3u);
    EXPECT_EQ(counter[0], 0.0f);
    EXPECT_FLOAT_EQ(counter[1], 1.0f / 9.0f);
    EXPECT_FLOAT_EQ(counter[2], 2.0f / 9.0f);
    const std::vector<float> hub = host.automated(6);
    // About two frames per update, so every update publishes; blocks of 512 make
    // an update every 2048 samples.
    EXPECT_GE(hub.size(), 86u);
    for (float v : hub) EXPECT_LE(std::lround(v * 47.0f), 23);  // cassette frames

    // At -100 dBFS the engine stays awake but the reels stop 0.25 s after the
    // last sample above -90 dBFS; digital zero stops them too.
    host.run(tones(11025 + 2048, 1e-5f), 512);
    host.effect.clearCalls();
    host.run(tones(44100, 1e-5f), 512);
    host.run(Stereo(44100), 512);
    for (std::int32_t index = 6; index <= 10; ++index) EXPECT_TRUE(host.automated(index).empty()) << index;
    EXPECT_EQ(host.effect.getParameter(8), 2.0f / 9.0f);
}

TEST(Transport, ReelHubsUseTheirOwnFrames) {
    HostedEngine host;
    host.effect.setParameter(2, kTapeReel);
    host.start();
    host.run(tones(44100, 0.3f), 512);
    const std::vector<float> hub = host.automated(6);
    ASSERT_FALSE(hub.empty());
    for (float v : hub) {
        EXPECT_GE(std::lround(v * 47.0f), 24);
        EXPECT_LE(std::lround(v * 47.0f), 47);
    }
}

TEST(Announcements, ControlsOnceAfterEveryReset) {
    HostedEngine host;
    host.effect.setParameter(0, volumeValue(-6.0f));
    host.effect.setParameter(2, kTapeReel);
    host.start();
    const Stereo block = tones(512, 0.3f);
    auto automatedIndices = [&] {
        std::vector<std::int32_t> indices;
        for (const vsthost::HostCall& call : host.effect.calls())
            if (call.opcode == audioMasterAutomate) indices.push_back(call.index);
        return indices;
    };
    host.effect.clearCalls();
    host.run(block, 512);
    // The seven display values (first meter update after the reset), then the controls.
    const std::vector<std::int32_t> first{4, 5, 6, 7, 8, 9, 10, 0, 1, 2, 3, 11, 12, 13};
    EXPECT_EQ(automatedIndices(), first);
    EXPECT_EQ(host.automated(0), std::vector<float>{volumeValue(-6.0f)});
    EXPECT_EQ(host.automated(2), std::vector<float>{kTapeReel});

    host.effect.clearCalls();
    host.run(block, 512);
    for (std::int32_t index : {0, 1, 2, 3, 11}) EXPECT_TRUE(host.automated(index).empty());

    ASSERT_TRUE(host.effect.setChunk(host.effect.getChunk()));  // a reset before the next block
    host.effect.clearCalls();
    host.run(block, 512);
    EXPECT_EQ(automatedIndices(), first);
}
