// processReplacing allocates nothing, frees nothing and takes no lock on any
// path a host can lead it down. Counted on the processing thread only, inside
// processReplacing, with the plug-in loaded as a host loads it.
#include <pthread.h>

#include <gtest/gtest.h>

#include <string>

#include "PluginUnderTest.h"
#include "RealtimeGuard.h"

using namespace reliability;

namespace {

class RealtimeSafety : public ::testing::Test {
protected:
    void SetUp() override {
        if (!realtimeGuardAvailable()) GTEST_SKIP() << "the sanitizer owns malloc and the pthread functions";
        effect = startPlugin(48000.0f, 512);
    }

    // Runs `blocks` blocks of n samples of `in` and expects a clean audio thread.
    void expectClean(const Stereo& in, int blocks, std::int32_t n, const std::string& path) {
        Stereo input = in;
        Stereo out(in.size());
        for (int b = 0; b < blocks; ++b) {
            float* inputs[2] = {input.left.data(), input.right.data()};
            float* outputs[2] = {out.left.data(), out.right.data()};
            AEffect* record = effect->raw();
            watch();
            record->processReplacing(record, inputs, outputs, n);
            const RealtimeCounts seen = counts();
            ASSERT_EQ(seen.allocations, 0) << path << ", block " << b;
            ASSERT_EQ(seen.releases, 0) << path << ", block " << b;
            ASSERT_EQ(seen.locks, 0) << path << ", block " << b;
        }
        ASSERT_TRUE(allFinite(out)) << path;
    }

    std::unique_ptr<vsthost::Effect> effect;
};

}  // namespace

TEST_F(RealtimeSafety, GuardSeesThePluginAndTheLocks) {
    // A chunk request allocates inside the plug-in: the guard must see it.
    auto fresh = startPlugin(48000.0f, 512);
    AEffect* record = fresh->raw();
    void* chunk = nullptr;
    watch();
    record->dispatcher(record, effGetChunk, 0, 0, &chunk, 0.0f);
    EXPECT_GT(counts().allocations, 0) << "allocations inside the plug-in are not seen";

    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    watch();
    pthread_mutex_lock(&mutex);
    pthread_mutex_unlock(&mutex);
    EXPECT_EQ(counts().locks, 1);
}

TEST_F(RealtimeSafety, EveryProcessingPath) {
    const std::int32_t n = 512;
    const Stereo tones = music(n);
    const Stereo zeros(n);

    expectClean(tones, 20, n, "awake");
    effect->setParameter(kTape, kTapeReel);
    expectClean(tones, 8, n, "model crossfade");
    effect->setParameter(kPower, 0.0f);
    expectClean(tones, 4, n, "power fade out");
    effect->setParameter(kPower, 1.0f);
    expectClean(tones, 4, n, "power fade in");
    effect->setParameter(kVolume, 0.3f);
    expectClean(tones, 4, n, "volume glide");
    effect->setParameter(kMix, 0.4f);
    expectClean(tones, 4, n, "mix glide");
    expectClean(tones, 60, n, "mix steady below 100 %");
    effect->setParameter(kMix, 0.0f);
    expectClean(tones, 60, n, "mix at 0 %");
    effect->setParameter(kMix, 1.0f);
    expectClean(zeros, 150, n, "falling asleep");
    expectClean(zeros, 20, n, "asleep");
    expectClean(tones, 1, n, "waking on signal");
    expectClean(zeros, 150, n, "falling asleep again");
    effect->setParameter(kDrive, 0.8f);
    expectClean(zeros, 1, n, "waking on a control");

    // The first block after a chunk load runs the deferred reset.
    const std::vector<std::uint8_t> chunk = effect->getChunk();
    ASSERT_TRUE(effect->setChunk(chunk));
    expectClean(tones, 2, n, "first blocks after a chunk load");
    ASSERT_TRUE(effect->setChunk(chunk));
    expectClean(zeros, 2, n, "chunk load while silent");

    // Longer than announced: 512 were announced, the ring holds 8192.
    const Stereo longTones = music(20000);
    expectClean(longTones, 3, 20000, "blocks longer than announced");
    expectClean(music(1), 64, 1, "single samples");
}
