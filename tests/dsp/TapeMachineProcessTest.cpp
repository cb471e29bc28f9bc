#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "MachineFixture.h"
#include "dsp/ControlRandom.h"

namespace {

struct Stereo {
    std::vector<float> left, right;
    explicit Stereo(std::size_t n) : left(n), right(n) {}
    bool operator==(const Stereo& other) const { return left == other.left && right == other.right; }
};

// Runs `input` through a fresh machine in calls of the given sizes (cycled).
Stereo runInCalls(int model, const Stereo& input, const std::vector<float>& drive, const std::vector<int>& calls,
                  bool modulation = true, InstructionSet form = fastestInstructionSet())
{
    auto machine = preparedMachine(model);
    machine->instructions = form;
    Stereo out(input.left.size());
    const int total = static_cast<int>(input.left.size());
    std::size_t next = 0;
    for (int done = 0; done < total;) {
        const int n = std::min(calls[next++ % calls.size()], total - done);
        machine->process(input.left.data() + done, input.right.data() + done, out.left.data() + done,
                         out.right.data() + done, n, drive.data() + done, modulation);
        done += n;
    }
    return out;
}

Stereo programme(std::size_t n)
{
    Stereo s(n);
    s.left = noise(n, 0.8f, 1);
    s.right = noise(n, 0.3f, 2);
    for (std::size_t i = 0; i < n; ++i)  // a loud low tone on top, to drive the saturator
        s.left[i] += 0.7f * static_cast<float>(std::sin(0.01 * static_cast<double>(i)));
    return s;
}

std::vector<float> smoothDrive(std::size_t n)
{
    std::vector<float> d(n);
    for (std::size_t i = 0; i < n; ++i)
        d[i] = 1.5f + static_cast<float>(std::sin(0.001 * static_cast<double>(i)));
    return d;
}

}  // namespace

TEST(TapeMachineProcess, OutputDoesNotDependOnHowTheBlockIsSplit)
{
    const std::size_t n = 4000;  // long enough for CASSETTE to start dropouts
    const Stereo input = programme(n);
    const std::vector<float> drive = smoothDrive(n);
    for (int m = 0; m < kTapeModelCount; ++m) {
        const Stereo reference = runInCalls(m, input, drive, {64});
        EXPECT_TRUE(runInCalls(m, input, drive, {1}) == reference) << m;
        EXPECT_TRUE(runInCalls(m, input, drive, {7, 13, 1, 64, 3, 16, 29}) == reference) << m;
        EXPECT_TRUE(runInCalls(m, input, drive, {static_cast<int>(n)}) == reference) << m;
    }
}

// Input this quiet keeps subnormal floats in the oversampler and the curve,
// which a NEON lane flushes and VFP without flush-to-zero does not: called
// without that bit set, as here, every form must still give the baseline's
// bits.
TEST(TapeMachineProcess, EveryFormGivesTheBaselineBitsOnSubnormalInput)
{
    const std::size_t n = 2048;
    Stereo input(n);
    input.left = noise(n, 1e-39f, 3);
    input.right = noise(n, 3e-42f, 4);
    const std::vector<float> drive(n, 1.0f);
    for (int m = 0; m < kTapeModelCount; ++m) {
        const Stereo baseline = runInCalls(m, input, drive, {64}, true, InstructionSet::baseline);
        EXPECT_TRUE(runInCalls(m, input, drive, {64}, true, fastestInstructionSet()) == baseline) << m;
    }
}

TEST(TapeMachineProcess, InPlaceMatchesSeparateBuffers)
{
    const std::size_t n = 1000;
    const Stereo input = programme(n);
    const std::vector<float> drive = smoothDrive(n);
    for (int m = 0; m < kTapeModelCount; ++m) {
        const Stereo separate = runInCalls(m, input, drive, {64});
        auto machine = preparedMachine(m);
        Stereo buffer = input;
        for (std::size_t done = 0; done < n; done += 50)
            machine->process(buffer.left.data() + done, buffer.right.data() + done, buffer.left.data() + done,
                             buffer.right.data() + done, 50, drive.data() + done, true);
        EXPECT_TRUE(buffer == separate) << m;
    }
}

TEST(TapeMachineProcess, SilenceGivesExactSilence)
{
    const std::size_t n = 20000;
    const Stereo silence(n);
    const std::vector<float> drive = smoothDrive(n);
    for (int m = 0; m < kTapeModelCount; ++m) {
        const Stereo out = runInCalls(m, silence, drive, {64});
        EXPECT_TRUE(out == silence) << m;
    }
}

TEST(TapeMachineProcess, TrebleStageRunsOnlyWhenTheModelHasIt)
{
    const std::size_t n = 15;  // no tick after the first, so the energy is not consumed
    const Stereo input = programme(n);
    const std::vector<float> drive(n, 1.0f);
    for (int m = 0; m < kTapeModelCount; ++m) {
        auto machine = preparedMachine(m);
        Stereo out(n);
        machine->process(input.left.data(), input.right.data(), out.left.data(), out.right.data(), static_cast<int>(n),
                         drive.data(), true);
        if (kTapeModels[m].hfDynamicsEnabled)
            EXPECT_GT(machine->hfEnergy[0], 0.0) << m;
        else
            EXPECT_EQ(machine->hfEnergy[0], 0.0) << m;
    }
}

TEST(TapeMachineProcess, ControlTickRunsAtTheStartOfEachControlBlock)
{
    auto machine = preparedMachine(2);
    const Stereo input = programme(64);
    const std::vector<float> drive(64, 1.0f);
    Stereo out(64);
    machine->process(input.left.data(), input.right.data(), out.left.data(), out.right.data(), 10, drive.data(), true);
    ASSERT_EQ(machine->controlPhase, 10);

    // A 20-sample call from phase 10 ticks once, before its sample 6.
    const std::uint32_t before = machine->controlRng;
    machine->process(input.left.data(), input.right.data(), out.left.data(), out.right.data(), 6, drive.data(), true);
    EXPECT_EQ(machine->controlRng, before);
    machine->process(input.left.data(), input.right.data(), out.left.data(), out.right.data(), 1, drive.data(), true);
    EXPECT_EQ(machine->controlRng, xorshiftNext(xorshiftNext(xorshiftNext(xorshiftNext(
                                       xorshiftNext(xorshiftNext(xorshiftNext(xorshiftNext(before)))))))));
    const std::uint32_t after = machine->controlRng;
    machine->process(input.left.data(), input.right.data(), out.left.data(), out.right.data(), 13, drive.data(), true);
    EXPECT_EQ(machine->controlRng, after);
    EXPECT_EQ(machine->controlPhase, 14);
}

// With modulation held the tape delay stays at its nominal 96 samples, so an
// impulse comes out after the oversampler's 31 plus 96.
TEST(TapeMachineProcess, ImpulseArrivesAfterTheLatency)
{
    const std::size_t n = 400;
    Stereo impulse(n);
    impulse.left[0] = impulse.right[0] = 0.1f;
    const std::vector<float> drive(n, 1.0f);
    const Stereo out = runInCalls(2, impulse, drive, {64}, false);
    std::size_t peak = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (std::fabs(out.left[i]) > std::fabs(out.left[peak]))
            peak = i;
    EXPECT_EQ(peak, static_cast<std::size_t>(kTapeMachineLatency));
    // The oversampler's response starts at once; only the delay read's eight
    // taps ahead of its position can bring it out before the nominal delay.
    for (std::size_t i = 0; i < static_cast<std::size_t>(kTapeDelayNominal - 8); ++i)
        ASSERT_EQ(out.left[i], 0.0f) << i;
}

// At a low level the saturator is nearly linear and emphasis cancels with
// de-emphasis: the path's gain for a sine is the product of the designed
// equaliser responses and the output gain.
TEST(TapeMachineProcess, SmallSignalGainFollowsTheDesignedEqualiser)
{
    const double rate = 44100.0;
    const int n = 44100;
    for (int m = 0; m < kTapeModelCount; ++m) {
        for (double freq : {100.0, 1000.0, 4000.0}) {
            auto machine = preparedMachine(m, rate);
            Stereo in(static_cast<std::size_t>(n)), out(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i)
                in.left[static_cast<std::size_t>(i)] = in.right[static_cast<std::size_t>(i)] =
                    0.001f * static_cast<float>(std::sin(6.283185307179586 * freq * i / rate));
            const std::vector<float> drive(static_cast<std::size_t>(n), 1.0f);
            for (int done = 0; done < n; done += 64) {
                const int count = std::min(64, n - done);
                machine->process(in.left.data() + done, in.right.data() + done, out.left.data() + done,
                                 out.right.data() + done, count, drive.data() + done, false);
            }
            double inPower = 0.0, outPower = 0.0;
            for (int i = n / 2; i < n; ++i) {
                inPower += static_cast<double>(in.left[static_cast<std::size_t>(i)]) * in.left[static_cast<std::size_t>(i)];
                outPower += static_cast<double>(out.left[static_cast<std::size_t>(i)]) * out.left[static_cast<std::size_t>(i)];
            }
            double designed = machine->outputGain;
            for (const BiquadCoeffs* c : {&machine->dcBlock, &machine->lowCut, &machine->lowPeak[0], &machine->lowPeak[1],
                                          &machine->lowPeak[2], &machine->lowPeak[3], &machine->highShelf, &machine->highPeak})
                designed *= c->magnitudeAt(freq, rate);
            if (kTapeModels[m].hfDynamicsEnabled) {
                // The treble stage stays at its low-level gain on the high-passed part.
                const double w = 3.141592653589793 * freq / rate;
                const double t = std::tan(kTapeModels[m].hfDetectFreq * 3.141592653589793 / rate);
                const double highpassRe = std::tan(w) * std::tan(w) / (std::tan(w) * std::tan(w) + t * t);
                const double highpassIm = std::tan(w) * t / (std::tan(w) * std::tan(w) + t * t);
                const double g = machine->hfGain[0] - 1.0;
                designed *= std::hypot(1.0 + g * highpassRe, g * highpassIm);
            }
            EXPECT_NEAR(std::sqrt(outPower / inPower), designed, 0.01 * designed) << kTapeModels[m].name << " " << freq;
        }
    }
}
