// processReplacing allocates nothing on any path: awake, crossfading, fading
// the power, asleep, and waking.
#include <gtest/gtest.h>

#include "CountingAllocator.h"
#include "EngineHarness.h"

using namespace enginetest;

TEST(Allocation, ProcessReplacingNeverAllocates) {
    if (!allocationCountingAvailable()) GTEST_SKIP() << "AddressSanitizer owns malloc";
    vsthost::HostOptions options;
    options.recordCalls = false;  // the test host's own bookkeeping would allocate
    HostedEngine host(512, options);
    host.start();
    AEffect* effect = host.effect.raw();

    // The counter sees the plug-in's own allocations: building a chunk allocates.
    const std::int64_t beforeChunk = allocationCount();
    void* chunk = nullptr;
    effect->dispatcher(effect, effGetChunk, 0, 0, &chunk, 0.0f);
    ASSERT_GT(allocationCount(), beforeChunk) << "allocations in the plug-in are not counted";

    Stereo music = tones(512, 0.5f);
    Stereo zeros(512);
    Stereo out(512);
    auto block = [&](Stereo& in) {
        float* inputs[2] = {in.left.data(), in.right.data()};
        float* outputs[2] = {out.left.data(), out.right.data()};
        const std::int64_t before = allocationCount();
        effect->processReplacing(effect, inputs, outputs, 512);
        return allocationCount() - before;
    };
    auto blocks = [&](Stereo& in, int count) {
        std::int64_t total = 0;
        for (int b = 0; b < count; ++b) total += block(in);
        return total;
    };

    EXPECT_EQ(blocks(music, 20), 0) << "awake";
    effect->setParameter(effect, 2, kTapeReel);
    EXPECT_EQ(blocks(music, 8), 0) << "crossfade";
    effect->setParameter(effect, 3, 0.0f);
    EXPECT_EQ(blocks(music, 4), 0) << "power fade";
    effect->setParameter(effect, 3, 1.0f);
    EXPECT_EQ(blocks(zeros, 300), 0) << "falling asleep and asleep";
    EXPECT_EQ(block(music), 0) << "waking on signal";
    EXPECT_EQ(blocks(zeros, 300), 0);
    effect->setParameter(effect, 0, 0.2f);
    EXPECT_EQ(block(zeros), 0) << "waking on a control";
}
