// The machine's character as a host sets it: Hiss adds the model's tape noise
// (none at 0 %, twice the amplitude at 200 %), Wow & Flutter scales how far
// the tape speed wanders. The hiss fades with the input as it always did, the
// engine still sleeps, moving either control never clicks, and sessions saved
// before the controls existed load at their defaults.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "EngineHarness.h"

using namespace enginetest;

namespace {

constexpr std::int32_t kHiss = ferrowind::kHiss;
constexpr std::int32_t kFlutter = ferrowind::kFlutter;

// Normalised values of the two 0..200 % controls.
constexpr float percent(float p) { return p / 200.0f; }

struct Settings {
    float tape = kTapeDeck;
    float hiss = 0.0f;        // %
    float flutter = 100.0f;   // %
};

Stereo render(const Stereo& in, const Settings& s, std::int32_t block = 512) {
    HostedEngine host;
    host.effect.setParameter(2, s.tape);
    host.effect.setParameter(kHiss, percent(s.hiss));
    host.effect.setParameter(kFlutter, percent(s.flutter));
    host.start();
    return host.run(in, block);
}

double rms(const std::vector<float>& x, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(x[i]) * x[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

std::vector<float> difference(const std::vector<float>& a, const std::vector<float>& b) {
    std::vector<float> d(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) d[i] = a[i] - b[i];
    return d;
}

// The largest step between neighbouring samples in [from, to).
float largestStep(const std::vector<float>& x, std::size_t from, std::size_t to) {
    float step = 0.0f;
    for (std::size_t i = from + 1; i < to; ++i) step = std::max(step, std::fabs(x[i] - x[i - 1]));
    return step;
}

}  // namespace

// The hiss rides on the signal and leaves everything else alone: with the same
// input the output at 100 % is the output at 0 % plus a noise at the model's
// level, on both channels and different on each; 200 % adds exactly twice that
// noise. A quiet input (-60 dBFS) keeps the hiss's rise with the signal out.
TEST(Character, HissIsTheModelsNoiseScaledByTheControl) {
    const Stereo in = sine(3 * 44100, 0.001f, 1000.0);
    for (float tape : {kTapeCassette, kTapeDeck, kTapeReel}) {
        SCOPED_TRACE(tape);
        const Stereo clean = render(in, {tape, 0.0f});
        const Stereo once = render(in, {tape, 100.0f});
        const Stereo twice = render(in, {tape, 200.0f});
        const std::vector<float> hissL = difference(once.left, clean.left);
        const std::vector<float> hissR = difference(once.right, clean.right);
        const std::size_t from = 44100, to = in.size();
        const double level = rms(hissL, from, to);
        EXPECT_GT(level, 1e-5) << "no hiss heard";
        EXPECT_LT(level, 1e-2) << "hiss far louder than any tape's";
        EXPECT_NEAR(rms(hissR, from, to) / level, 1.0, 0.05);
        double correlation = 0.0;
        for (std::size_t i = from; i < to; ++i) correlation += static_cast<double>(hissL[i]) * hissR[i];
        EXPECT_LT(std::fabs(correlation / static_cast<double>(to - from)) / (level * level), 0.05)
            << "the two channels' hiss should be independent";
        const std::vector<float> hissTwice = difference(twice.left, clean.left);
        for (std::size_t i = from; i < to; ++i) ASSERT_NEAR(hissTwice[i], 2.0f * hissL[i], 1e-7f) << i;
    }
}

// The hiss follows the input as the tape path always let it: in within 10 ms
// of a signal, out over 300 ms after a second of digital zero, then only the
// tape's own fading tail, sleep and exact silence; a signal wakes the engine
// and brings the hiss back.
TEST(Character, HissFadesWithTheInputAndTheEngineStillSleeps) {
    DirectEngine engine(512);
    engine.plugin.storeCell(kHiss, percent(100.0f));
    engine.start();

    const Stereo quiet = sine(22050, 0.001f, 1000.0);
    Stereo out = engine.run(quiet, 512);
    EXPECT_GT(rms(out.left, 11025, 22050), 0.0);

    // Digital zero: the hiss stays for a second, fades, and the engine sleeps.
    const Stereo zeros(3 * 44100);
    out = engine.run(zeros, 512);
    EXPECT_GT(rms(out.left, 22050, 40000), 1e-6) << "the hiss should last a second after the input stops";
    const std::size_t faded = static_cast<std::size_t>(44100 * 1.4);
    EXPECT_LT(peak(out.left, faded, out.size()), 1e-7f) << "the hiss should have faded";
    EXPECT_LT(peak(out.right, faded, out.size()), 1e-7f);
    EXPECT_TRUE(engine.plugin.asleep);
    out = engine.run(Stereo(4096), 512);
    EXPECT_EQ(peak(out.left, 0, out.size()), 0.0f);
    EXPECT_EQ(peak(out.right, 0, out.size()), 0.0f);

    // The signal returns: awake at once, the hiss back within a few milliseconds.
    out = engine.run(quiet, 512);
    EXPECT_FALSE(engine.plugin.asleep);
    EXPECT_GT(engine.plugin.machines[engine.plugin.activeMachine].hissFade, 0.99f);
}

// Moving either control while music plays never clicks: no step between
// neighbouring output samples around the move is larger than the largest the
// same music makes at either setting held still.
TEST(Character, MovingAControlNeverClicks) {
    struct Move {
        std::int32_t index;
        float from, to;  // %
        float tape;
    };
    const Move moves[] = {
        {kHiss, 0.0f, 200.0f, kTapeCassette},
        {kHiss, 200.0f, 0.0f, kTapeReel},
        {kFlutter, 0.0f, 200.0f, kTapeCassette},
        {kFlutter, 200.0f, 0.0f, kTapeDeck},
    };
    const Stereo in = sine(44100, 0.3f, 3000.0);
    const std::size_t at = 20000;
    for (const Move& move : moves) {
        SCOPED_TRACE(move.index == kHiss ? "hiss" : "flutter");
        SCOPED_TRACE(move.from);
        Settings steadyFrom{move.tape}, steadyTo{move.tape};
        (move.index == kHiss ? steadyFrom.hiss : steadyFrom.flutter) = move.from;
        (move.index == kHiss ? steadyTo.hiss : steadyTo.flutter) = move.to;
        const float allowed = std::max(largestStep(render(in, steadyFrom).left, 4000, in.size()),
                                       largestStep(render(in, steadyTo).left, 4000, in.size()));

        HostedEngine host;
        host.effect.setParameter(2, move.tape);
        host.effect.setParameter(move.index, percent(move.from));
        host.start();
        Stereo out = host.run(in.slice(0, at), 512);
        host.effect.setParameter(move.index, percent(move.to));
        out.append(host.run(in.slice(at, in.size() - at), 512));
        EXPECT_LE(largestStep(out.left, 4000, out.size()), allowed * 1.01f);
    }
}

// The hiss comes in gradually: its first 5 ms after the control jumps to
// 200 % carry a fraction of the level it settles at.
TEST(Character, HissGlidesInWhenTurnedUp) {
    const Stereo in = sine(44100, 0.001f, 1000.0);
    const std::size_t at = 11025;
    const Stereo clean = render(in, {kTapeReel, 0.0f});
    HostedEngine host;
    host.effect.setParameter(2, kTapeReel);
    host.start();
    Stereo out = host.run(in.slice(0, at), 512);
    host.effect.setParameter(kHiss, percent(200.0f));
    out.append(host.run(in.slice(at, in.size() - at), 512));
    const std::vector<float> hiss = difference(out.left, clean.left);
    const double settled = rms(hiss, at + 22050, in.size());
    // The move reaches the machine with the next block, at most 512 samples on.
    EXPECT_LT(rms(hiss, at, at + 512 + 220), 0.25 * settled);
    EXPECT_NEAR(rms(hiss, at + 13230, at + 22050) / settled, 1.0, 0.1) << "within 0.3 s it is there";
}

// Sessions saved before the character controls existed load with no hiss and
// the machine's own wow and flutter, whatever the instance had before.
TEST(CharacterState, AChunkWithoutTheControlsLoadsAtTheirDefaults) {
    HostedEngine saved;
    saved.effect.setParameter(1, 0.8f);
    saved.effect.setParameter(kHiss, percent(150.0f));
    saved.effect.setParameter(kFlutter, percent(30.0f));
    const std::vector<std::uint8_t> old = withoutEntry(withoutEntry(saved.effect.getChunk(), "hiss"), "flutter");

    HostedEngine loaded;
    loaded.effect.setParameter(kHiss, percent(120.0f));
    loaded.effect.setParameter(kFlutter, percent(10.0f));
    ASSERT_TRUE(loaded.effect.setChunk(old));
    EXPECT_EQ(loaded.effect.getParameter(kHiss), 0.0f);
    EXPECT_EQ(loaded.effect.getParameter(kFlutter), 0.5f);
    EXPECT_FLOAT_EQ(loaded.effect.getParameter(1), 0.8f);
}
