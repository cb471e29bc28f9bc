// prepare and reset: the lengths derived from the rate, the ring sizes, and the
// state a reset leaves behind.
#include <gtest/gtest.h>

#include "EngineHarness.h"

using namespace enginetest;

TEST(FerrowindPrepare, DerivedLengthsFollowTheRate) {
    struct Case {
        double rate;
        double engineRate;
        std::int32_t crossfade, meter, hold, powerFade, sleep, zeroRun;
        float mixStep;
    };
    const Case cases[] = {
        {44100.0, 44100.0, 1323, 1764, 11025, 442, 44227, 44100, 1.0f / 441.0f},
        {48000.0, 48000.0, 1440, 1920, 12000, 481, 48127, 48000, 1.0f / 480.0f},
        {500.0, 44100.0, 1323, 1764, 11025, 442, 44227, 44100, 1.0f / 441.0f},  // not believed
        {std::nan(""), 44100.0, 1323, 1764, 11025, 442, 44227, 44100, 1.0f / 441.0f},
        {8000.0, 8000.0, 240, 320, 2000, 81, 8192, 8000, 1.0f / 80.0f},
        {8066.0, 8066.0, 242, 323, 2017, 82, 8193, 8066, 1.0f / 80.66f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        Ferrowind plugin;
        plugin.prepare(512, c.rate);
        EXPECT_EQ(plugin.engineSampleRate, c.engineRate);
        EXPECT_EQ(plugin.crossfadeLength, c.crossfade);
        EXPECT_EQ(plugin.meterInterval, c.meter);
        EXPECT_EQ(plugin.signalHoldLength, c.hold);
        EXPECT_EQ(plugin.powerFadeLength, c.powerFade);
        EXPECT_EQ(plugin.sleepThreshold, c.sleep);
        EXPECT_EQ(plugin.zeroRunLimit, c.zeroRun);
        EXPECT_FLOAT_EQ(plugin.bypass.mixStep, c.mixStep);
        EXPECT_FLOAT_EQ(plugin.gainSmoothing, static_cast<float>(1.0 - std::exp(-1.0 / (c.engineRate * 0.02))));
        EXPECT_EQ(plugin.bypass.dryDelay, 127);
        EXPECT_EQ(plugin.machines[0].sampleRate, c.engineRate);
        EXPECT_EQ(plugin.machines[1].sampleRate, c.engineRate);
    }
}

TEST(FerrowindPrepare, RingsHoldTheLargestBlockAndTheDelay) {
    struct Case {
        std::int32_t maxBlock;
        std::int32_t ringSize;
    };
    const Case cases[] = {{0, 16384}, {-5, 16384}, {512, 16384}, {8192, 16384}, {8193, 16384},
                          {16256, 16384}, {16257, 32768}, {16384, 32768}, {INT32_MAX, 1 << 20}};
    for (const Case& c : cases) {
        Ferrowind plugin;
        plugin.prepare(c.maxBlock, 48000.0);
        EXPECT_EQ(plugin.bypass.ringSize, c.ringSize) << c.maxBlock;
        EXPECT_EQ(plugin.bypass.ringMask, c.ringSize - 1);
        ASSERT_EQ(plugin.bypass.ringLeft.size(), static_cast<std::size_t>(c.ringSize));
        ASSERT_EQ(plugin.bypass.ringRight.size(), static_cast<std::size_t>(c.ringSize));
    }
}

TEST(FerrowindPrepare, AbsurdRatesStayWithinThirtyTwoBits) {
    Ferrowind plugin;
    plugin.prepare(512, 1e30);
    EXPECT_LE(plugin.engineSampleRate, 1536000.0);
    EXPECT_GT(plugin.sleepThreshold, 0);
    EXPECT_GT(plugin.meterInterval, 0);
    plugin.prepare(512, INFINITY);
    EXPECT_LE(plugin.engineSampleRate, 1536000.0);
}

TEST(FerrowindReset, ReadsTheControlsAndInvalidatesTheDisplay) {
    Ferrowind plugin;
    plugin.storeCell(0, volumeValue(-20.0f));
    plugin.storeCell(1, 1.0f);   // +18 dB drive
    plugin.storeCell(2, kTapeReel);
    plugin.storeCell(3, 0.0f);   // power off
    plugin.prepare(512, kRate);
    EXPECT_EQ(plugin.activeMachine, 0);
    EXPECT_EQ(plugin.machines[0].modelIndex, 2);
    EXPECT_FALSE(plugin.crossfading);
    EXPECT_NEAR(plugin.volumeGain, 0.1f, 1e-6f);
    EXPECT_NEAR(plugin.driveGain, 7.943282f, 1e-5f);
    EXPECT_FALSE(plugin.powerOn);
    EXPECT_EQ(plugin.bypass.mix, 0.0f);
    EXPECT_EQ(plugin.zeroRun, plugin.zeroRunLimit);
    EXPECT_EQ(plugin.machines[0].hissDirection, -1);
    EXPECT_EQ(plugin.machines[1].hissDirection, -1);
    EXPECT_TRUE(plugin.announcePending);

    plugin.counterPosition = 123.4;
    plugin.hubFrame[0] = 5;
    plugin.counterDigit[1] = 2;
    plugin.meterPublished[1] = 3.0f;
    plugin.storeCell(3, 1.0f);
    plugin.reset();
    EXPECT_EQ(plugin.counterPosition, 123.4);  // the tape counter is not rewound
    EXPECT_EQ(plugin.hubFrame[0], -1);
    EXPECT_EQ(plugin.counterDigit[1], -1);
    EXPECT_EQ(plugin.meterPublished[1], -1000.0f);
    EXPECT_TRUE(plugin.powerOn);
    EXPECT_EQ(plugin.bypass.mix, 1.0f);
}
