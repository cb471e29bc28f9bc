// The mix as a host hears it: the tape's share blended with the input delayed
// by the reported latency, before the volume. At 100 % the machine alone, at
// 0 % the dry input as the power switch passes it, in between the straight
// blend, and a change glides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "EngineHarness.h"

using namespace enginetest;

namespace {

constexpr std::int32_t kMix = ferrowind::kMix;

// The input delayed by the reported latency, zeros before it.
float delayed(const std::vector<float>& in, std::size_t i) { return i >= kLatency ? in[i - kLatency] : 0.0f; }

// A fresh instance with the mix (normalised) and the other controls set, fed `in`.
Stereo render(const Stereo& in, float mix, std::int32_t block, float drive = 0.4f, float tape = kTapeDeck,
              float volume = volumeValue(0.0f)) {
    HostedEngine host(512);
    host.effect.setParameter(kMix, mix);
    host.effect.setParameter(1, drive);
    host.effect.setParameter(2, tape);
    host.effect.setParameter(0, volume);
    host.start();
    return host.run(in, block);
}

void expectSameBits(const Stereo& a, const Stereo& b, std::size_t from) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = from; i < a.size(); ++i) {
        ASSERT_TRUE(sameBits(a.left[i], b.left[i])) << "left sample " << i;
        ASSERT_TRUE(sameBits(a.right[i], b.right[i])) << "right sample " << i;
    }
}

}  // namespace

// At 0 % the tape is out and the output is the power switch's dry path, bit
// for bit, -0.0 and all; Volume at 0 dB multiplies by exactly 1.
TEST(Mix, AtZeroIsPowerOffBitForBit) {
    Stereo in = tones(12000, 0.8f);
    for (std::size_t i = 3000; i < 3100; ++i) in.left[i] = -0.0f;
    for (std::int32_t block : {1, 37, 512}) {
        SCOPED_TRACE(block);
        HostedEngine off(512);
        off.effect.setParameter(3, 0.0f);
        off.start();
        expectSameBits(render(in, 0.0f, block, 1.0f, kTapeCassette), off.run(in, block), 0);
    }
}

// Volume scales the blend as a whole: at 0 % the dry input times the volume's
// gain; at 50 % the mean of the 100 % and 0 % outputs, within float rounding.
TEST(Mix, HalfIsTheMeanOfTapeAndDryAfterTheVolume) {
    const Stereo in = tones(20000, 0.5f);
    const float volume = volumeValue(-6.0f);
    const Stereo tape = render(in, 1.0f, 333, 0.6f, kTapeReel, volume);
    const Stereo dry = render(in, 0.0f, 333, 0.6f, kTapeReel, volume);
    const Stereo half = render(in, 0.5f, 333, 0.6f, kTapeReel, volume);
    const float gain = static_cast<float>(std::pow(10.0, -6.0 / 20.0));
    float apart = 0.0f;
    for (std::size_t i = 0; i < in.size(); ++i) {
        ASSERT_EQ(dry.left[i], delayed(in.left, i) * gain) << i;
        ASSERT_EQ(dry.right[i], delayed(in.right, i) * gain) << i;
        ASSERT_NEAR(half.left[i], 0.5f * (tape.left[i] + dry.left[i]), 1e-6f) << i;
        ASSERT_NEAR(half.right[i], 0.5f * (tape.right[i] + dry.right[i]), 1e-6f) << i;
        apart = std::max(apart, std::fabs(tape.left[i] - dry.left[i]));
    }
    EXPECT_GT(apart, 0.02f) << "the tape and the dry path should differ, or the mean shows nothing";
}

// A jump of the control from 100 % to 0 % and back: the tape's share glides
// at most the gains' smoothing step per sample, and once there the output is
// exactly what a steady setting gives, so 100 % again is today's machine.
TEST(Mix, AStepGlidesAndSettlesOnTheSteadyBits) {
    const Stereo in = tones(3 * 44100, 0.7f);
    const Stereo tape = render(in, 1.0f, 256);
    const Stereo dry = render(in, 0.0f, 256);

    HostedEngine host(512);
    host.effect.setParameter(1, 0.4f);
    host.effect.setParameter(2, kTapeDeck);
    host.start();
    const std::size_t down = 30000, up = 80000;
    Stereo out = host.run(in.slice(0, down), 256);
    host.effect.setParameter(kMix, 0.0f);
    out.append(host.run(in.slice(down, up - down), 256));
    host.effect.setParameter(kMix, 1.0f);
    out.append(host.run(in.slice(up, in.size() - up), 256));

    // The share the output shows, where tape and dry differ enough to read it.
    float lastShare = 1.0f;
    std::size_t lastAt = 0;
    float largestStep = 0.0f;
    for (std::size_t i = down - 1000; i < up + 20000; ++i) {
        const float apart = tape.left[i] - dry.left[i];
        if (std::fabs(apart) < 0.05f) continue;
        const float share = (out.left[i] - dry.left[i]) / apart;
        ASSERT_GE(share, -1e-3f) << i;
        ASSERT_LE(share, 1.0f + 1e-3f) << i;
        largestStep = std::max(largestStep, std::fabs(share - lastShare) / static_cast<float>(i - lastAt));
        lastShare = share;
        lastAt = i;
    }
    EXPECT_LT(largestStep, 0.002f) << "a 20 ms glide moves the share about 0.0011 a sample";
    EXPECT_GT(largestStep, 0.0005f) << "the share should move";

    expectSameBits(out.slice(down + 30000, 10000), dry.slice(down + 30000, 10000), 0);
    expectSameBits(out.slice(up + 30000, in.size() - up - 30000), tape.slice(up + 30000, in.size() - up - 30000), 0);
}

// The meters read the output after the mix: at 0 % the dry input's peak.
TEST(Mix, MetersReadTheOutputAfterTheMix) {
    const Stereo in = sine(20000, 0.1f);  // -20 dBFS, which the meters show as -5 dB
    const auto reading = [&](float mix) {
        HostedEngine host;
        host.effect.setParameter(kMix, mix);
        host.effect.setParameter(1, 1.0f);  // +18 dB of drive: the tape saturates and comes out quieter
        host.start();
        host.run(in, 512);
        return host.effect.getParameter(ferrowind::kLevelLeft) * 52.0f - 40.0f;
    };
    EXPECT_NEAR(reading(0.0f), -5.0f, 0.2f);
    EXPECT_LT(reading(1.0f), -7.0f) << "the driven tape alone";
}

// The dry share of an input near the largest float, lifted by the volume,
// leaves the float range: it is held at the largest float, never infinity,
// steady or gliding, and the meters read the top of their scale.
TEST(Mix, AnInputNearTheLargestFloatStaysFinite) {
    constexpr float kLargest = std::numeric_limits<float>::max();
    Stereo in = tones(6000, 1.0f);
    for (std::size_t i = 0; i < in.size(); ++i) {
        in.left[i] *= kLargest;
        in.right[i] = -in.left[i];
    }
    for (float mix : {0.0f, 0.3f}) {
        SCOPED_TRACE(mix);
        HostedEngine host;
        host.effect.setParameter(kMix, 1.0f);
        host.effect.setParameter(0, volumeValue(12.0f));
        host.start();
        host.effect.setParameter(kMix, mix);  // glides there, then stands
        const Stereo out = host.run(in, 512);
        bool held = false;
        for (std::size_t i = 0; i < out.size(); ++i) {
            ASSERT_TRUE(std::isfinite(out.left[i]) && std::isfinite(out.right[i])) << "sample " << i;
            held = held || std::fabs(out.left[i]) == kLargest;
        }
        EXPECT_TRUE(held) << "the blend should reach the largest float";
        EXPECT_EQ(host.effect.getParameter(ferrowind::kLevelLeft), 1.0f);
    }
}

// Sessions saved before the mix existed load at 100 %, whatever the mix was.
TEST(MixState, AChunkWithoutMixLoadsAtFull) {
    HostedEngine saved;
    saved.effect.setParameter(1, 0.8f);
    saved.effect.setParameter(kMix, 0.25f);
    const std::vector<std::uint8_t> old = withoutEntry(saved.effect.getChunk(), "mix");

    HostedEngine loaded;
    loaded.effect.setParameter(kMix, 0.3f);
    ASSERT_TRUE(loaded.effect.setChunk(old));
    EXPECT_EQ(loaded.effect.getParameter(kMix), 1.0f);
    EXPECT_EQ(loaded.effect.getParameter(1), 0.8f);

    // And it sounds as the machine alone at those settings.
    loaded.start();
    const Stereo in = tones(4000, 0.5f);
    expectSameBits(loaded.run(in, 512), render(in, 1.0f, 512, 0.8f), 0);
}

// Below 100 % the dry path's tail (the last 127 input samples) is heard after
// the input stops, then the engine falls asleep as usual; a mix change wakes it.
TEST(MixSleep, SleepsAndWakesWithTheMixBelowFull) {
    DirectEngine engine;
    engine.plugin.setParameterPlain(kMix, 30.0f);
    engine.start();
    const Stereo music = tones(22050, 0.5f);
    engine.run(music, 512);
    const Stereo zeros(512);
    const Stereo tail = engine.run(zeros, 512);
    EXPECT_GT(peak(tail.left, 0, kLatency), 0.01f) << "the dry input's last 127 samples";

    ASSERT_GT(blocksUntilAsleep(engine, 512, 400), 0);
    EXPECT_EQ(peak(engine.run(zeros, 512).left, 0, 512), 0.0f);

    engine.plugin.setParameterPlain(kMix, 60.0f);
    engine.run(zeros, 512);
    EXPECT_FALSE(engine.plugin.asleep) << "a changed mix is a changed control, and its glide keeps the engine awake";
    EXPECT_GT(blocksUntilAsleep(engine, 512, 400), 0) << "and it sleeps again once the glide is over";
}
