// The block processor as a host hears it: model crossfade timing, gain
// smoothing, block-size invariance, in-place buffers, the models' colours, the
// latency and bad input samples.
#include <gtest/gtest.h>

#include <numeric>

#include "EngineHarness.h"

using namespace enginetest;

namespace {

Stereo runFresh(const Stereo& in, std::int32_t block, float tape, float volume = volumeValue(0.0f)) {
    HostedEngine host(512);
    host.effect.setParameter(2, tape);
    host.effect.setParameter(0, volume);
    host.start();
    return host.run(in, block);
}

double rmsDifference(const std::vector<float>& a, const std::vector<float>& b, std::size_t from) {
    double sum = 0.0;
    for (std::size_t i = from; i < a.size(); ++i) sum += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
    return std::sqrt(sum / static_cast<double>(a.size() - from));
}

}  // namespace

// After a tape change the new machine runs unheard for 191 samples, then fades
// in linearly over 1323 samples; the roles swap at the end of that sub-block.
TEST(ModelCrossfade, HoldRampAndSwap) {
    const std::size_t changeAt = 8192;
    const std::size_t length = 1323;
    const Stereo in = tones(changeAt + 8192, 0.5f);
    const Stereo cassette = runFresh(in, 512, kTapeCassette);
    const Stereo deckFromChange = runFresh(in.slice(changeAt, 8192), 512, kTapeDeck);

    HostedEngine host;
    host.effect.setParameter(2, kTapeCassette);
    host.start();
    Stereo out = host.run(in.slice(0, changeAt), 512);
    host.effect.setParameter(2, kTapeDeck);
    out.append(host.run(in.slice(changeAt, 8192), 512));

    for (std::size_t k = 0; k < 191; ++k)
        ASSERT_TRUE(sameBits(out.left[changeAt + k], cassette.left[changeAt + k])) << "held sample " << k;
    double largestGap = 0.0;
    for (std::size_t k = 191; k <= 191 + length; ++k) {
        const float t = static_cast<float>(k - 191) / static_cast<float>(length);
        const float a = cassette.left[changeAt + k];
        const float c = deckFromChange.left[k];
        ASSERT_NEAR(out.left[changeAt + k], a + t * (c - a), 2e-6f) << "ramp sample " << k;
        largestGap = std::max(largestGap, double(std::fabs(c - a)));
    }
    EXPECT_GT(largestGap, 0.01);  // the two models do sound different here
    // The ramp ends at 1514, in the sub-block [1472, 1536); from then on the new
    // machine alone is heard.
    for (std::size_t k = 1536; k < 8192; ++k)
        ASSERT_TRUE(sameBits(out.left[changeAt + k], deckFromChange.left[k])) << "after swap " << k;

    // A change back during the ramp waits for the fade to end, then crossfades again
    // from a freshly cleared machine.
    HostedEngine back;
    back.effect.setParameter(2, kTapeCassette);
    back.start();
    Stereo out2 = back.run(in.slice(0, changeAt), 512);
    back.effect.setParameter(2, kTapeDeck);
    out2.append(back.run(in.slice(changeAt, 1024), 512));
    back.effect.setParameter(2, kTapeCassette);
    out2.append(back.run(in.slice(changeAt + 1024, 7168), 512));
    for (std::size_t i = 0; i < changeAt + 1536; ++i) ASSERT_TRUE(sameBits(out2.left[i], out.left[i])) << i;
    for (std::size_t k = 1536; k < 1536 + 191; ++k)
        ASSERT_TRUE(sameBits(out2.left[changeAt + k], deckFromChange.left[k])) << "second hold " << k;
    EXPECT_GT(rmsDifference(out2.left, out.left, changeAt + 1536 + 191 + 600), 1e-3);
}

// A volume step glides along the 20 ms one-pole; the same value loaded by a
// chunk (a reset) applies at once.
TEST(GainSmoothing, VolumeStepGlidesButAChunkLoadJumps) {
    const std::size_t changeAt = 4096;
    const Stereo in = tones(changeAt + 8192, 0.5f);
    const Stereo steady = runFresh(in, 512, kTapeDeck);

    HostedEngine host;
    host.start();
    Stereo out = host.run(in.slice(0, changeAt), 512);
    host.effect.setParameter(0, volumeValue(-20.0f));
    out.append(host.run(in.slice(changeAt, 8192), 512));

    const double coefficient = 1.0 - std::exp(-1.0 / (kRate * 0.02));
    for (std::size_t k = 0; k < 8192; ++k) {
        const double a = steady.left[changeAt + k];
        if (std::fabs(a) < 0.05) continue;
        const double expected = 0.1 + 0.9 * std::pow(1.0 - coefficient, static_cast<double>(k + 1));
        ASSERT_NEAR(out.left[changeAt + k] / a, expected, 2e-4) << k;
    }

    HostedEngine quieter;
    quieter.effect.setParameter(0, volumeValue(-20.0f));
    const std::vector<std::uint8_t> chunk = quieter.effect.getChunk();
    const Stereo fresh = runFresh(in.slice(changeAt, 8192), 512, kTapeDeck, volumeValue(-20.0f));

    HostedEngine loaded;
    loaded.start();
    loaded.run(in.slice(0, changeAt), 512);
    ASSERT_TRUE(loaded.effect.setChunk(chunk));
    const Stereo after = loaded.run(in.slice(changeAt, 8192), 512);
    for (std::size_t k = 0; k < after.size(); ++k) ASSERT_TRUE(sameBits(after.left[k], fresh.left[k])) << k;
}

TEST(BlockProcessor, SameOutputWhateverTheHostBlocks) {
    const Stereo in = tones(44100, 0.7f, 17);
    auto render = [&](std::int32_t block, bool inPlace) {
        HostedEngine host(4096);
        host.effect.setParameter(1, 0.6f);  // +6 dB drive
        host.effect.setParameter(0, volumeValue(-3.0f));
        host.start();
        return inPlace ? host.runInPlace(in, block) : host.run(in, block);
    };
    const Stereo reference = render(4096, false);
    for (std::int32_t block : {1, 37, 64, 512}) {
        SCOPED_TRACE(block);
        const Stereo out = render(block, false);
        for (std::size_t i = 0; i < in.size(); ++i) {
            ASSERT_TRUE(sameBits(out.left[i], reference.left[i])) << i;
            ASSERT_TRUE(sameBits(out.right[i], reference.right[i])) << i;
        }
    }
    for (std::int32_t block : {37, 4096}) {
        SCOPED_TRACE(block);
        const Stereo out = render(block, true);
        for (std::size_t i = 0; i < in.size(); ++i) {
            ASSERT_TRUE(sameBits(out.left[i], reference.left[i])) << "in place " << i;
            ASSERT_TRUE(sameBits(out.right[i], reference.right[i])) << "in place " << i;
        }
    }
}

TEST(BlockProcessor, EachModelColoursTheSignalDifferently) {
    const Stereo in = tones(32768, 0.6f);
    std::vector<Stereo> outs;
    for (float tape : {kTapeCassette, kTapeDeck, kTapeReel}) outs.push_back(runFresh(in, 512, tape));
    std::vector<float> dry(in.size(), 0.0f);
    for (std::size_t i = kLatency; i < in.size(); ++i) dry[i] = in.left[i - kLatency];
    for (std::size_t m = 0; m < 3; ++m) {
        for (float x : outs[m].left) ASSERT_TRUE(std::isfinite(x));
        for (float x : outs[m].right) ASSERT_TRUE(std::isfinite(x));
        EXPECT_GT(rmsDifference(outs[m].left, dry, 4096), 0.01) << "model " << m << " against the dry signal";
        for (std::size_t n = m + 1; n < 3; ++n)
            EXPECT_GT(rmsDifference(outs[m].left, outs[n].left, 4096), 0.01) << "models " << m << " and " << n;
    }
}

// The reported latency is where an impulse comes out.
TEST(BlockProcessor, ImpulseLandsAtTheReportedLatency) {
    for (float tape : {kTapeCassette, kTapeDeck, kTapeReel}) {
        SCOPED_TRACE(tape);
        Stereo in(8192);
        in.left[2048] = in.right[2048] = 0.5f;
        const Stereo out = runFresh(in, 512, tape);
        std::size_t loudest = 0;
        for (std::size_t i = 0; i < out.size(); ++i)
            if (std::fabs(out.left[i]) > std::fabs(out.left[loudest])) loudest = i;
        EXPECT_NEAR(static_cast<double>(loudest), 2048.0 + kLatency, 3.0);
        double near = 0.0;
        double total = 0.0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double e = double(out.left[i]) * out.left[i];
            total += e;
            if (i + 16 >= 2048 + kLatency && i <= 2048 + kLatency + 16) near += e;
        }
        EXPECT_GT(near / total, 0.5);
    }
}

// NaN or infinity in the input reaches the machines as silence, so it cannot
// poison their filters: the output equals that of zeros in its place.
TEST(BlockProcessor, NonFiniteInputDoesNotPoisonTheMachines) {
    Stereo clean = tones(16384, 0.5f);
    for (std::size_t i = 6000; i < 6100; ++i) clean.left[i] = clean.right[i] = 0.0f;
    Stereo bad = clean;
    for (std::size_t i = 6000; i < 6100; ++i) {
        bad.left[i] = (i % 3 == 0) ? std::nanf("") : INFINITY;
        bad.right[i] = -INFINITY;
    }
    const Stereo expected = runFresh(clean, 512, kTapeDeck);
    const Stereo out = runFresh(bad, 512, kTapeDeck);
    for (std::size_t i = 0; i < out.size(); ++i) {
        ASSERT_TRUE(std::isfinite(out.left[i]) && std::isfinite(out.right[i])) << i;
        ASSERT_TRUE(sameBits(out.left[i], expected.left[i])) << i;
    }
}

// Too few channels: the block is left as the frame gave it and nothing moves.
TEST(BlockProcessor, FewerThanTwoChannelsLeaveEverythingUntouched) {
    DirectEngine engine;
    engine.start();
    engine.run(tones(1000, 0.5f), 500);
    Stereo in = tones(256, 0.5f);
    Stereo out(256);
    std::fill(out.left.begin(), out.left.end(), 0.25f);
    const float* inputs[2] = {in.left.data(), in.right.data()};
    float* outputs[2] = {out.left.data(), out.right.data()};
    for (std::int32_t channels : {0, 1}) {
        kesto::ProcessContext context;
        context.inputs = inputs;
        context.outputs = outputs;
        context.numInputs = channels == 0 ? 2 : 1;
        context.numOutputs = channels == 0 ? 1 : 2;
        context.numSamples = 256;
        const std::int32_t countdown = engine.plugin.meterCountdown;
        const float volume = engine.plugin.volumeGain;
        const std::int32_t writePosition = engine.plugin.bypass.writePosition;
        engine.plugin.process(context);
        EXPECT_EQ(engine.plugin.meterCountdown, countdown);
        EXPECT_EQ(engine.plugin.volumeGain, volume);
        EXPECT_EQ(engine.plugin.bypass.writePosition, writePosition);
        for (float x : out.left) ASSERT_EQ(x, 0.25f);
    }
}
