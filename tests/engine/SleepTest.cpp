// Silence detection and sleep, watched from inside: the engine falls asleep
// after its threshold of idle samples, answers with exact zeros, and wakes on
// signal or a control change as if it had kept running.
#include <gtest/gtest.h>

#include <limits>

#include "EngineHarness.h"

using namespace enginetest;

TEST(Sleep, FallsAsleepAfterTheThresholdOfIdleSamples) {
    DirectEngine engine;
    engine.start();
    engine.run(tones(22050, 0.5f), 512);
    const Stereo zeros(512);
    int firstIdle = 0;
    for (int b = 1; b < 400 && firstIdle == 0; ++b) {
        engine.run(zeros, 512);
        if (engine.plugin.quietRun > 0) firstIdle = b;
    }
    ASSERT_GT(firstIdle, 0);
    EXPECT_LE(firstIdle * 512, 2 * 44100) << "the tails should ring out within two seconds";
    // 44227 idle samples: 87 blocks of 512, the first idle block included.
    EXPECT_EQ(blocksUntilAsleep(engine, 512, 200), 86);
    EXPECT_GE(engine.plugin.quietRun, engine.plugin.sleepThreshold);
}

TEST(Sleep, AsleepTheOutputIsExactZeros) {
    DirectEngine engine;
    engine.start();
    ASSERT_GT(blocksUntilAsleep(engine, 512, 200), 0);  // silence from the start
    // Outputs that are not the inputs, filled with garbage: the sleeping block
    // writes zeros itself (the frame would clear them, process must not rely on it).
    Stereo in(512);
    Stereo out(512);
    std::fill(out.left.begin(), out.left.end(), 0.25f);
    std::fill(out.right.begin(), out.right.end(), -0.25f);
    const float* inputs[2] = {in.left.data(), in.right.data()};
    float* outputs[2] = {out.left.data(), out.right.data()};
    kesto::ProcessContext context;
    context.inputs = inputs;
    context.outputs = outputs;
    context.numInputs = 2;
    context.numOutputs = 2;
    context.numSamples = 512;
    engine.plugin.process(context);
    EXPECT_TRUE(engine.plugin.asleep);
    for (std::size_t i = 0; i < 512; ++i) ASSERT_TRUE(sameBits(out.left[i], 0.0f) && sameBits(out.right[i], 0.0f)) << i;
    EXPECT_EQ(engine.plugin.sleptSamples, 512);
    // -0.0 is digital zero too.
    std::fill(in.left.begin(), in.left.end(), -0.0f);
    engine.plugin.process(context);
    EXPECT_TRUE(engine.plugin.asleep);
}

// Waking on signal moves the machine's clock on by the slept samples: what
// follows sounds like an engine that never slept.
TEST(Sleep, WakesOnSignalAsIfItHadKeptRunning) {
    DirectEngine sleeper;
    DirectEngine awake;
    awake.plugin.sleepAllowed = false;
    sleeper.start();
    awake.start();
    const Stereo music = tones(22050, 0.5f);
    const Stereo zeros(44100 * 3 + 333);
    sleeper.run(music, 512);
    awake.run(music, 512);
    sleeper.run(zeros, 512);
    awake.run(zeros, 512);
    ASSERT_TRUE(sleeper.plugin.asleep);
    ASSERT_FALSE(awake.plugin.asleep);
    ASSERT_GT(sleeper.plugin.sleptSamples, 0);

    const Stereo more = tones(8192, 0.5f, 999);
    const Stereo woken = sleeper.run(more, 512);
    const Stereo reference = awake.run(more, 512);
    EXPECT_FALSE(sleeper.plugin.asleep);
    EXPECT_EQ(sleeper.plugin.machines[0].controlPhase, awake.plugin.machines[0].controlPhase);
    EXPECT_EQ(sleeper.plugin.machines[0].writeIndex, awake.plugin.machines[0].writeIndex);
    for (std::size_t i = 0; i < more.size(); ++i) ASSERT_NEAR(woken.left[i], reference.left[i], 1e-5f) << i;
    EXPECT_GT(peak(woken.left, 0, woken.size()), 0.1f);
}

TEST(Sleep, WakesOnAControlChangeAndSleepsAgainOnceSettled) {
    DirectEngine engine;
    engine.start();
    ASSERT_GT(blocksUntilAsleep(engine, 512, 200), 0);
    engine.plugin.setNormalised(0, volumeValue(-10.0f));  // input stays digital zero
    engine.run(Stereo(512), 512);
    EXPECT_FALSE(engine.plugin.asleep);
    // The volume glides for a while (not idle), then the full threshold again.
    const int blocks = blocksUntilAsleep(engine, 512, 400);
    EXPECT_GT(blocks * 512, engine.plugin.sleepThreshold);
    EXPECT_LT(blocks * 512, engine.plugin.sleepThreshold + 44100);

    // A power value moved within the same side wakes the engine for one block
    // only; it falls asleep again at that block's end with a new snapshot.
    engine.plugin.setNormalised(3, 0.9f);
    engine.run(Stereo(512), 512);
    EXPECT_TRUE(engine.plugin.asleep);
    EXPECT_EQ(engine.plugin.controlSnapshot[3], 0.9f);
}

TEST(Silence, HissDirectionFollowsDigitalZero) {
    DirectEngine engine;
    engine.start();
    EXPECT_EQ(engine.plugin.machines[0].hissDirection, -1);  // after reset: silent for a second
    engine.run(tones(512, 1e-6f), 512);                        // far below -90 dBFS, yet not zero
    EXPECT_EQ(engine.plugin.machines[0].hissDirection, 1);
    EXPECT_EQ(engine.plugin.machines[1].hissDirection, 1);
    EXPECT_FALSE(engine.plugin.signalPresent);
    // After exactly one second of zeros, counted by whole blocks.
    engine.run(Stereo(44100 - 100), 44100 - 100);
    EXPECT_EQ(engine.plugin.machines[0].hissDirection, 1);
    engine.run(Stereo(100), 100);  // the block that completes the second turns it
    EXPECT_EQ(engine.plugin.machines[0].hissDirection, -1);
}

// Digital zero is judged on the bit patterns of whole runs of samples: a single
// sample anywhere in either channel, in a run or in the block's ragged tail,
// must wake the engine unless it compares equal to zero in the frame's
// flush-to-zero mode (a zero or a denormal of either sign). 500 frames: 31 runs
// of 16 and a tail of 4.
TEST(Sleep, ASingleNonZeroSampleAnywhereWakes) {
    struct Case {
        float value;
        bool right;
        std::size_t position;
        bool wakes;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float tiniest = std::numeric_limits<float>::denorm_min();
    const float largestDenormal = std::numeric_limits<float>::min() - tiniest;
    const float smallestNormal = std::numeric_limits<float>::min();
    const float infinity = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {-0.0f, false, 0, false},         {-0.0f, true, 499, false},         {tiniest, false, 0, false},
        {-tiniest, true, 255, false},     {largestDenormal, false, 497, false},
        {smallestNormal, false, 497, true}, {-smallestNormal, true, 40, true}, {nan, true, 499, true},
        {-nan, false, 17, true},          {infinity, false, 3, true},        {1.0f, true, 15, true},
    };
    for (const Case& c : cases) {
        DirectEngine engine;
        engine.start();
        ASSERT_GT(blocksUntilAsleep(engine, 512, 200), 0);
        Stereo block(500);
        (c.right ? block.right : block.left)[c.position] = c.value;
        engine.run(block, 500);
        EXPECT_EQ(engine.plugin.asleep, !c.wakes) << c.value << (c.right ? " right at " : " left at ") << c.position;
    }
}
