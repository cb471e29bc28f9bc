// The power switch as a host hears it: an exact 127-sample delay when off, a
// 10 ms linear fade between the processed and the delayed dry signal.
#include <gtest/gtest.h>

#include <algorithm>

#include "EngineHarness.h"
#include "engine/PowerBypass.h"

using namespace enginetest;

namespace {

// The input delayed by the reported latency, zeros before it.
float delayed(const std::vector<float>& in, std::size_t i) { return i >= kLatency ? in[i - kLatency] : 0.0f; }

void expectExactDelay(const Stereo& in, const Stereo& out, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
        ASSERT_TRUE(sameBits(out.left[i], delayed(in.left, i))) << "left sample " << i;
        ASSERT_TRUE(sameBits(out.right[i], delayed(in.right, i))) << "right sample " << i;
    }
}

}  // namespace

TEST(PowerSwitch, OffIsAnExactDelayWhateverTheControlsAndBlocks) {
    for (std::int32_t block : {1, 37, 512, 4096}) {
        SCOPED_TRACE(block);
        HostedEngine host(512);
        host.effect.setParameter(3, 0.0f);
        host.effect.setParameter(1, 1.0f);  // drive, volume and tape do not matter
        host.effect.setParameter(0, 0.1f);
        host.effect.setParameter(2, kTapeCassette);
        host.start();
        const Stereo in = tones(20000, 0.8f);
        expectExactDelay(in, host.run(in, block), 0, in.size());
    }
}

TEST(PowerSwitch, OffPassesNonFiniteInputAsItCame) {
    HostedEngine host;
    host.effect.setParameter(3, 0.0f);
    host.start();
    Stereo in = tones(4096, 0.5f);
    in.left[1000] = std::nanf("");
    in.right[1001] = INFINITY;
    in.left[1002] = -INFINITY;
    expectExactDelay(in, host.run(in, 256), 0, in.size());
}

// The host announced 512 but sends a block longer than the ring can delay at
// once (16384 - 127 samples): the delay stays exact across it.
TEST(PowerSwitch, BlockLongerThanTheRingStaysExact) {
    HostedEngine host(512);
    host.effect.setParameter(3, 0.0f);
    host.start();
    const Stereo in = tones(1024 + 40000 + 1024, 0.5f);
    Stereo out = host.run(in.slice(0, 1024), 512);
    out.append(host.run(in.slice(1024, 40000), 40000));
    out.append(host.run(in.slice(41024, 1024), 512));
    expectExactDelay(in, out, 0, in.size());
}

TEST(PowerSwitch, FadesOverTenMillisecondsAndReversesFromWhereItStood) {
    const std::size_t switchAt = 8192;  // a block boundary
    const Stereo in = tones(16384, 0.5f);
    HostedEngine reference;
    reference.start();
    const Stereo processed = reference.run(in, 512);

    HostedEngine host;
    host.start();
    Stereo out = host.run(in.slice(0, switchAt), 512);
    host.effect.setParameter(3, 0.0f);
    out.append(host.run(in.slice(switchAt, 8192), 512));
    for (std::size_t i = 0; i < switchAt; ++i) ASSERT_TRUE(sameBits(out.left[i], processed.left[i])) << i;

    // processed share m: 1 - (k + 1) / 441 for the k-th sample after the switch
    for (std::size_t k = 0; k < 441; k += 20) {
        const std::size_t i = switchAt + k;
        const float dry = delayed(in.left, i);
        const float m = 1.0f - static_cast<float>(k + 1) / 441.0f;
        EXPECT_NEAR(out.left[i], dry + (processed.left[i] - dry) * m, 2e-5f) << k;
    }
    expectExactDelay(in, out, switchAt + 441, out.size());

    // Back on 200 samples into a fade: the share rises again from 1 - 200/441.
    HostedEngine again;
    again.start();
    Stereo out2 = again.run(in.slice(0, switchAt), 512);
    again.effect.setParameter(3, 0.0f);
    out2.append(again.run(in.slice(switchAt, 200), 200));
    again.effect.setParameter(3, 1.0f);
    out2.append(again.run(in.slice(switchAt + 200, 7992), 512));
    for (std::size_t k = 200; k < 460; k += 13) {
        const std::size_t i = switchAt + k;
        const float dry = delayed(in.left, i);
        const float m = std::min(1.0f, 1.0f - 200.0f / 441.0f + static_cast<float>(k - 199) / 441.0f);
        EXPECT_NEAR(out2.left[i], dry + (processed.left[i] - dry) * m, 2e-5f) << k;
    }
    // Untouched again from the block after the one in which the fade ended (200 + 512).
    for (std::size_t i = switchAt + 712; i < out2.size(); ++i) ASSERT_TRUE(sameBits(out2.left[i], processed.left[i])) << i;
}

// Reset, and a prepare that keeps the rings' size, zero only what was written
// since the rings were last zeroed; after any amount written, wrapped or not,
// no earlier input may be left for the dry path to play back.
TEST(PowerSwitch, ResetAndPrepareSilenceTheRingsWhateverWasWritten) {
    const auto latency = static_cast<std::int32_t>(kLatency);
    const std::vector<float> ones(700, 1.0f);
    for (const bool byPrepare : {false, true}) {
        PowerBypass bypass;
        bypass.prepare(512, latency, 44100.0);
        const std::int32_t ring = bypass.ringSize;
        for (std::int32_t total : {0, 1, 699, ring - 1, ring, ring + 300, 3 * ring + 5}) {
            SCOPED_TRACE(testing::Message() << (byPrepare ? "prepare " : "reset ") << total);
            for (std::int32_t done = 0; done < total;) {
                const std::int32_t n = std::min(total - done, static_cast<std::int32_t>(ones.size()));
                bypass.write(ones.data(), ones.data(), n);
                done += n;
            }
            if (byPrepare)
                bypass.prepare(1024, latency, 48000.0);
            else
                bypass.reset(false);
            ASSERT_EQ(bypass.ringSize, ring);
            for (std::int32_t i = 0; i < ring; ++i) {
                ASSERT_EQ(bypass.ringLeft[static_cast<std::size_t>(i)], 0.0f) << "left " << i;
                ASSERT_EQ(bypass.ringRight[static_cast<std::size_t>(i)], 0.0f) << "right " << i;
            }
        }
    }
}
