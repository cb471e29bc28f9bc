// An input anywhere in the float range, lifted by the volume and blended with
// the tape, then faded by the power switch off and on again: every sample the
// host gets back is finite. Where the blend or the fade round past the largest
// float, the sample is held there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "PluginUnderTest.h"

using namespace reliability;

namespace {

constexpr float kRate = 44100.0f;
constexpr std::int32_t kBlock = 512;

// Uniform in +-3e38 on each channel, independently.
Stereo uniformNearTheLimit(std::size_t n, std::uint32_t seed) {
    Stereo s(n);
    std::uint32_t state = seed;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(static_cast<std::int32_t>(state)) * (3e38f / 2147483648.0f);
    };
    for (std::size_t i = 0; i < n; ++i) {
        s.left[i] = next();
        s.right[i] = next();
    }
    return s;
}

}  // namespace

TEST(FloatLimit, ThePowerSwitchFadesAnInputNearTheLimitWithoutInfinity) {
    constexpr std::size_t kStretch = 8 * kBlock;  // 93 ms: the 10 ms fade and the glides settle within it
    for (float mixPercent : {0.0f, 20.0f, 40.0f, 100.0f}) {
        SCOPED_TRACE(testing::Message() << "mix " << mixPercent << " %");
        auto effect = startPlugin(kRate, kBlock);
        effect->setParameter(kVolume, 1.0f);  // +12 dB
        effect->setParameter(kMix, mixPercent / 100.0f);
        effect->setChunk(effect->getChunk());  // from the first sample, without glides
        Stereo out;
        std::uint32_t seed = 1;
        for (float power : {1.0f, 0.0f, 1.0f}) {
            effect->setParameter(kPower, power);
            out = out + run(*effect, uniformNearTheLimit(kStretch, seed++), {kBlock});
        }
        std::size_t notFinite = 0;
        for (std::size_t i = 0; i < out.size(); ++i)
            notFinite += !std::isfinite(out.left[i]) + !std::isfinite(out.right[i]);
        EXPECT_EQ(notFinite, 0u);
    }
}
