// Hostile input: NaN, infinities, denormal-range noise, full-scale squares, DC,
// +40 dBFS and values near the float limit, sent for 20 ms in the middle of
// music. The output stays finite throughout, and within a few milliseconds of
// the bad input ending it is what it would have been had the host sent
// silence instead (the values the machines cannot use reach them as 0).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "PluginUnderTest.h"

using namespace reliability;

namespace {

constexpr float kRate = 48000.0f;
constexpr std::size_t kBefore = 9600;  // 200 ms of music
constexpr std::size_t kBad = 960;      // 20 ms
constexpr std::size_t kAfter = 19200;  // 400 ms
constexpr std::size_t kBadEnd = kBefore + kBad;

struct BadCase {
    const char* name;
    std::function<float(std::size_t)> sample;
    // How long after the bad input ends the output must match the silent
    // reference, and how closely.
    std::size_t recovery;
    float tolerance;
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

Stereo withMiddle(const std::function<float(std::size_t)>& sample) {
    Stereo middle(kBad);
    for (std::size_t i = 0; i < kBad; ++i) {
        middle.left[i] = sample(i);
        middle.right[i] = sample(i + 7);
    }
    const Stereo tones = music(kBefore + kAfter, 3);
    Stereo in = tones;
    for (std::size_t i = 0; i < kBad; ++i) {
        in.left.insert(in.left.begin() + static_cast<std::ptrdiff_t>(kBefore + i), middle.left[i]);
        in.right.insert(in.right.begin() + static_cast<std::ptrdiff_t>(kBefore + i), middle.right[i]);
    }
    return in;
}

Stereo process(const Stereo& in, bool powerOn) {
    auto effect = startPlugin(kRate, 256);
    if (!powerOn) {
        effect->setParameter(kPower, 0.0f);
        // Load the settings so the switch is off from the first sample.
        effect->setChunk(effect->getChunk());
    }
    return run(*effect, in, {256});
}

// 5 ms: the tape path's 127 samples of latency plus a margin.
constexpr std::size_t kFewMs = 240;

const BadCase kCases[] = {
    {"NaN", [](std::size_t) { return kNaN; }, kFewMs, 0.0f},
    {"+inf", [](std::size_t) { return kInf; }, kFewMs, 0.0f},
    {"-inf", [](std::size_t) { return -kInf; }, kFewMs, 0.0f},
    {"NaN and inf mixed into music", [](std::size_t i) { return i % 3 == 0 ? kNaN : i % 3 == 1 ? -kInf : 0.0f; },
     kFewMs, 0.0f},
    {"denormal noise", [](std::size_t i) { return (i % 2 ? 1.0f : -1.0f) * 1e-39f * static_cast<float>(i % 13); },
     kFewMs, 1e-6f},
};

}  // namespace

TEST(BadSignals, UnusableValuesActLikeSilenceAndLeaveNoTrace) {
    const Stereo silentReference = process(withMiddle([](std::size_t) { return 0.0f; }), true);
    for (const BadCase& bad : kCases) {
        SCOPED_TRACE(bad.name);
        const Stereo out = process(withMiddle(bad.sample), true);
        ASSERT_TRUE(allFinite(out));
        float worst = 0.0f;
        for (std::size_t i = kBadEnd + bad.recovery; i < out.size(); ++i) {
            worst = std::max({worst, std::fabs(out.left[i] - silentReference.left[i]),
                              std::fabs(out.right[i] - silentReference.right[i])});
        }
        EXPECT_LE(worst, bad.tolerance);
    }
}

TEST(BadSignals, ExtremeLevelsStayFiniteBoundedAndRecover) {
    struct Loud {
        const char* name;
        std::function<float(std::size_t)> sample;
    };
    const Loud cases[] = {
        {"full-scale square", [](std::size_t i) { return (i / 24) % 2 ? 1.0f : -1.0f; }},
        {"DC", [](std::size_t) { return 1.0f; }},
        {"+40 dBFS sine", [](std::size_t i) { return 100.0f * std::sin(static_cast<float>(i) * 0.13f); }},
        {"near the float limit", [](std::size_t i) { return (i % 2 ? 3e38f : -3e38f); }},
    };
    const Stereo silentReference = process(withMiddle([](std::size_t) { return 0.0f; }), true);
    for (const Loud& loud : cases) {
        SCOPED_TRACE(loud.name);
        const Stereo out = process(withMiddle(loud.sample), true);
        ASSERT_TRUE(allFinite(out));
        // The saturating tape bounds even the loudest input.
        EXPECT_LE(peak(out), 8.0f);
        // What the loud input left in the filters and detectors dies away: a
        // DC step leaves the longest tail (the high-passes, about -23 dB per
        // 100 ms); 300 ms after the end it is below -60 dBFS.
        float worst = 0.0f;
        for (std::size_t i = kBadEnd + 14400; i < out.size(); ++i) {
            worst = std::max({worst, std::fabs(out.left[i] - silentReference.left[i]),
                              std::fabs(out.right[i] - silentReference.right[i])});
        }
        EXPECT_LE(worst, 1e-3f);
    }
}

// With the power off the plug-in passes its input through: a bad sample comes
// out once, exactly the latency later, and nothing of it remains after that.
TEST(BadSignals, DryPathPassesBadInputOnceAndRecovers) {
    const Stereo out = process(withMiddle([](std::size_t) { return kNaN; }), false);
    EXPECT_TRUE(allFinite(out, 0, kBefore + kLatency));
    EXPECT_TRUE(std::isnan(out.left[kBefore + kLatency]));
    EXPECT_TRUE(allFinite(out, kBadEnd + kLatency));
}
