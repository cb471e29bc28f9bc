#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "MachineFixture.h"
#include "dsp/ControlRandom.h"

namespace {

// How many xorshift steps lead from `before` to `after` (at most `limit`).
int drawsBetween(std::uint32_t before, std::uint32_t after, int limit = 64)
{
    for (int n = 0; n <= limit; ++n) {
        if (before == after)
            return n;
        before = xorshiftNext(before);
    }
    return -1;
}

float dropoutLowGain(double envelopeDb, double share)
{
    return static_cast<float>(std::pow(10.0, -(envelopeDb * share) / 20.0));
}

}  // namespace

TEST(TapeMachineControl, RandomDrawsPerTick)
{
    // REEL never draws the dropout threshold: wobble and wow only.
    auto reel = preparedMachine(2);
    for (int tick = 0; tick < 2000; ++tick) {
        const std::uint32_t before = reel->controlRng;
        reel->updateControl(true);
        ASSERT_EQ(drawsBetween(before, reel->controlRng), 8) << tick;
    }

    // CASSETTE draws the threshold only while idle, and eight more when a
    // dropout starts.
    auto cassette = preparedMachine(0);
    int started = 0;
    for (int tick = 0; tick < 20000; ++tick) {
        const bool idle = cassette->dropoutTicks == 0;
        const std::uint32_t before = cassette->controlRng;
        cassette->updateControl(true);
        const bool startedHere = idle && cassette->dropoutTick == 1;
        started += startedHere;
        const int expected = !idle ? 8 : startedHere ? 17 : 9;
        ASSERT_EQ(drawsBetween(before, cassette->controlRng), expected) << tick;
    }
    EXPECT_GT(started, 5);

    // Without modulation nothing is drawn.
    for (int m = 0; m < kTapeModelCount; ++m) {
        auto machine = preparedMachine(m);
        const std::uint32_t before = machine->controlRng;
        for (int tick = 0; tick < 100; ++tick)
            machine->updateControl(false);
        EXPECT_EQ(machine->controlRng, before) << m;
    }
}

TEST(TapeMachineControl, DropoutFollowsItsEnvelopeAndEnds)
{
    auto machine = preparedMachine(0);
    machine->dropoutChance = 1.0;  // start one at every idle tick
    for (int dropout = 0; dropout < 20; ++dropout) {
        ASSERT_EQ(machine->dropoutTicks, 0);
        machine->updateControl(true);
        const int ticks = machine->dropoutTicks;
        const double depth = machine->dropoutDepth;
        ASSERT_GE(ticks, 8);  // at least 2 ms at 44100 Hz
        ASSERT_GE(depth, 1.0);
        EXPECT_EQ(machine->lowBandGain, 1.0f);  // 0 dB at its first tick
        for (int tick = 1; tick < ticks; ++tick) {
            ASSERT_EQ(machine->dropoutTicks, ticks) << "a dropout started while one was running";
            machine->updateControl(true);
            const double s = std::sin(3.141592653589793 * tick / ticks);
            EXPECT_EQ(machine->lowBandGain, dropoutLowGain(s * s * depth, 0.25));
            EXPECT_EQ(machine->dropoutDepth, depth);
        }
        EXPECT_EQ(machine->dropoutTicks, 0);  // the last tick returns to idle
    }
}

// Lengths below 2 ms count as 2 ms; below 3 ticks (only at low rates) as 2.
TEST(TapeMachineControl, ShortestDropout)
{
    struct Case {
        double rate;
        int shortest;
    };
    for (const Case& c : {Case{44100.0, 8}, Case{8000.0, 2}}) {
        auto machine = preparedMachine(0, c.rate);
        machine->dropoutChance = 1.0;
        int shortest = 1 << 30;
        for (int tick = 0; tick < 200000; ++tick) {
            const bool idle = machine->dropoutTicks == 0;
            machine->updateControl(true);
            if (idle)
                shortest = std::min(shortest, machine->dropoutTicks);
        }
        EXPECT_EQ(shortest, c.shortest) << c.rate;
    }
}

TEST(TapeMachineControl, ReelNeverStartsADropout)
{
    auto machine = preparedMachine(2);
    for (int tick = 0; tick < 200000; ++tick) {
        machine->updateControl(true);
        ASSERT_EQ(machine->dropoutTicks, 0);
        ASSERT_EQ(machine->lowBandGain, 1.0f);
    }
}

TEST(TapeMachineControl, DelayStaysInRangeAndFlutterStaysOnTheUnitCircle)
{
    for (int m = 0; m < kTapeModelCount; ++m) {
        auto machine = preparedMachine(m);
        float lowest = 1e9f, highest = -1e9f;
        for (int tick = 0; tick < 500000; ++tick) {
            machine->updateControl(true);
            lowest = std::min(lowest, machine->delay);
            highest = std::max(highest, machine->delay);
        }
        EXPECT_GE(lowest, 10.0f) << m;
        EXPECT_LE(highest, 182.0f) << m;
        EXPECT_LT(lowest, highest) << m;  // it does move
        for (int k = 0; k < machine->model->flutterCount; ++k)
            EXPECT_NEAR(std::hypot(machine->flutterRe[k], machine->flutterIm[k]), 1.0, 1e-12) << m;
    }
}

TEST(TapeMachineControl, WithoutModulationTargetsHoldAndDetectorsClear)
{
    auto machine = preparedMachine(0);
    for (int tick = 0; tick < 500; ++tick)
        machine->updateControl(true);
    machine->hfLevel[0] = machine->hfEnergy[1] = 0.5;
    machine->hissLevel[1] = 0.25f;
    const float delay = machine->delay, low = machine->lowBandGain, high = machine->highBandGain;
    for (int tick = 0; tick < 1000; ++tick) {
        machine->updateControl(false);
        ASSERT_EQ(machine->delay, delay);
        ASSERT_EQ(machine->delayPrev, delay);
        ASSERT_EQ(machine->lowBandGain, low);
        ASSERT_EQ(machine->highBandGainPrev, high);
    }
    EXPECT_EQ(machine->hfLevel[0], 0.0);
    EXPECT_EQ(machine->hfEnergy[1], 0.0);
    EXPECT_EQ(machine->hissLevel[1], 0.0f);
}

TEST(TapeMachineControl, TrebleGainFollowsTheLevel)
{
    auto machine = preparedMachine(1);
    const float lowLevelGain = machine->hfGain[0];
    machine->updateControl(true);  // silence keeps about -1 dB
    EXPECT_EQ(machine->hfGain[0], lowLevelGain);
    EXPECT_EQ(machine->hfGainPrev[0], lowLevelGain);

    // Loud treble on the left (mean square 0.5, far above -45 dB) opens it.
    for (int tick = 0; tick < 200; ++tick) {
        machine->hfEnergy[0] = 16 * 0.5;
        machine->updateControl(true);
    }
    const double openDb = -1.0 / (std::exp((0.0 - -45.0) / 5.0) + 1.0);  // level 10*log10(2 * 0.5) = 0 dB
    EXPECT_NEAR(machine->hfGain[0], std::pow(10.0, openDb / 20.0), 1e-7);
    EXPECT_EQ(machine->hfGain[1], lowLevelGain);
    EXPECT_EQ(machine->hfEnergy[0], 0.0);
}

// The wow and flutter control scales every movement of the tape: at 0 the
// read delay never leaves its nominal 96 samples and the band gains stay at
// exactly 1; at 2 the displacement is exactly twice that at 1 (the same draws
// and phasors, a doubled speed integrated by the same leak) and the treble's
// wobble and dropouts twice as deep in dB. The random draws are the same at
// every setting.
TEST(TapeMachineControl, FlutterScaleMultipliesEveryMovementOfTheTape)
{
    const auto db = [](float gain) { return 20.0 * std::log10(static_cast<double>(gain)); };
    for (int m = 0; m < kTapeModelCount; ++m) {
        SCOPED_TRACE(kTapeModels[m].name);
        auto steady = preparedMachine(m);
        auto normal = preparedMachine(m);
        auto doubled = preparedMachine(m);
        steady->setCharacter(0.0f, 0.0);
        doubled->setCharacter(0.0f, 2.0);
        steady->reset();
        doubled->reset();
        bool moved = false;
        for (int tick = 0; tick < 20000; ++tick) {
            steady->updateControl(true);
            normal->updateControl(true);
            doubled->updateControl(true);
            ASSERT_EQ(steady->delay, 96.0f) << tick;
            ASSERT_EQ(steady->highBandGain, 1.0f) << tick;
            ASSERT_EQ(steady->lowBandGain, 1.0f) << tick;
            ASSERT_EQ(doubled->wowOffset, 2.0 * normal->wowOffset) << tick;
            ASSERT_NEAR(db(doubled->highBandGain), 2.0 * db(normal->highBandGain), 1e-4) << tick;
            ASSERT_NEAR(db(doubled->lowBandGain), 2.0 * db(normal->lowBandGain), 1e-4) << tick;
            ASSERT_EQ(steady->controlRng, normal->controlRng) << tick;
            moved = moved || normal->wowOffset != 0.0;
        }
        EXPECT_TRUE(moved);
    }
}

// A change of the character glides over about 50 ms of control ticks and
// lands exactly on its target, so a setting held still is the setting itself.
TEST(TapeMachineControl, CharacterGlidesAndLandsOnTheTarget)
{
    auto machine = preparedMachine(1);
    machine->setCharacter(2.0f, 0.0);
    machine->updateControl(true);
    EXPECT_GT(machine->hissShare, 0.0f);
    EXPECT_LT(machine->hissShare, 0.2f) << "a jump, not a glide";
    EXPECT_LT(machine->flutterScale, 1.0);
    EXPECT_GT(machine->flutterScale, 0.9);
    for (int tick = 0; tick < 2756; ++tick)  // one second
        machine->updateControl(true);
    EXPECT_EQ(machine->hissShare, 2.0f);
    EXPECT_EQ(machine->flutterScale, 0.0);
    machine->setCharacter(-1.0f, 7.0);  // held to the range
    for (int tick = 0; tick < 2756; ++tick)
        machine->updateControl(true);
    EXPECT_EQ(machine->hissShare, 0.0f);
    EXPECT_EQ(machine->flutterScale, 2.0);
    EXPECT_FALSE(machine->hissOn());
}
