#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "MachineFixture.h"

TEST(TapeMachineDesign, ModelIndexIsClamped)
{
    struct Case {
        int index;
        int selected;
    };
    auto machine = preparedMachine(2);
    for (const Case& c : {Case{-3, 0}, Case{-1, 0}, Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 2}, Case{7, 2}}) {
        machine->setModel(c.index);
        EXPECT_EQ(machine->modelIndex, c.selected) << c.index;
        EXPECT_EQ(machine->model, &kTapeModels[c.selected]) << c.index;
    }
}

TEST(TapeMachineDesign, TrebleGainAfterResetIsTheLowLevelGain)
{
    const float deck = static_cast<float>(std::pow(10.0, (-1.0 / (std::exp(-155.0 / 5.0) + 1.0)) / 20.0));
    const float reel = static_cast<float>(std::pow(10.0, (-1.195 / (std::exp(-180.0 / 6.9194) + 1.0)) / 20.0));
    const float expected[kTapeModelCount] = {1.0f, deck, reel};
    for (int m = 0; m < kTapeModelCount; ++m) {
        auto machine = preparedMachine(m);
        for (int c = 0; c < 2; ++c) {
            EXPECT_EQ(machine->hfGainPrev[c], expected[m]) << m;
            EXPECT_EQ(machine->hfGain[c], expected[m]) << m;
        }
    }
    EXPECT_NEAR(20.0 * std::log10(deck), -1.0, 1e-6);
}

TEST(TapeMachineDesign, DropoutChancePerTick)
{
    EXPECT_NEAR(preparedMachine(0)->dropoutChance, 0.0016413, 1e-7);
    EXPECT_EQ(preparedMachine(2)->dropoutChance, 0.0);
}

TEST(TapeMachineDesign, DeEmphasisUndoesEmphasis)
{
    for (int m = 0; m < kTapeModelCount; ++m) {
        auto machine = preparedMachine(m);
        BiquadState forward, backward;
        double worst = 0.0;
        for (float x : noise(20000, 1.0f)) {
            const double y = backward.step(machine->deEmphasis, forward.step(machine->emphasis, x));
            worst = std::max(worst, std::fabs(y - x));
        }
        EXPECT_LT(worst, 1e-12) << kTapeModels[m].name;
    }
}

// Each equaliser section of each model is designed from the fields it is meant
// to use: peaks reach their gain at their centre, high shelves theirs at
// Nyquist and low shelves theirs at DC (each half of it at its corner), the
// high-passes block DC and pass Nyquist.
TEST(TapeMachineDesign, SectionsReachTheirModelGains)
{
    const double rate = 96000.0;  // every corner lies below 0.49 * fs
    const double nyquist = rate / 2.0;
    auto gain = [](double db) { return std::pow(10.0, db / 20.0); };
    for (int m = 0; m < kTapeModelCount; ++m) {
        const TapeModel& model = kTapeModels[m];
        auto machine = preparedMachine(m, rate);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(machine->lowPeak[i].magnitudeAt(model.lowPeaks[i].freq, rate), gain(model.lowPeaks[i].gainDb), 1e-9)
                << model.name << " peak " << i;
        EXPECT_NEAR(machine->highPeak.magnitudeAt(model.highPeakFreq, rate), gain(model.highPeakGainDb), 1e-9) << model.name;
        EXPECT_NEAR(machine->highShelf.magnitudeAt(nyquist, rate), gain(model.highShelfGainDb), 1e-9) << model.name;
        EXPECT_NEAR(machine->highShelf.magnitudeAt(model.highShelfFreq, rate), gain(model.highShelfGainDb / 2.0), 1e-9);
        EXPECT_NEAR(machine->emphasis.magnitudeAt(nyquist, rate), gain(model.emphasisGainDb), 1e-9) << model.name;
        EXPECT_NEAR(machine->lowCut.magnitudeAt(model.lowCutFreq, rate), model.lowCutQ, 1e-9) << model.name;
        EXPECT_NEAR(machine->dcBlock.magnitudeAt(5.0, rate), 0.70710678, 1e-8) << model.name;
        for (const BiquadCoeffs* highpass : {&machine->lowCut, &machine->dcBlock}) {
            EXPECT_NEAR(highpass->magnitudeAt(0.0, rate), 0.0, 1e-12);
            EXPECT_NEAR(highpass->magnitudeAt(nyquist, rate), 1.0, 1e-12);
        }
        EXPECT_DOUBLE_EQ(machine->outputGain, gain(model.outputGainDb + model.outputTrimDb));
        EXPECT_DOUBLE_EQ(machine->inputGain, gain(model.inputGainDb));
    }
}

TEST(TapeMachineDesign, SecondOrderCornersAreLimitedOnePolesAreNot)
{
    auto machine = preparedMachine(2, 22050.0);
    const BiquadCoeffs limited = designHighShelf(0.49 * 22050.0, 0.96623, 2.5, 22050.0);
    EXPECT_EQ(std::memcmp(&machine->emphasis, &limited, sizeof limited), 0);
    OnePoleHighpass unlimited;
    unlimited.setCorner(1000.0, 22050.0);
    EXPECT_EQ(machine->treble[0].g, unlimited.g);
    EXPECT_EQ(machine->treble[0].k, unlimited.k);
}

TEST(TapeMachineDesign, ResetKeepsCoefficientsAndClearsState)
{
    auto machine = preparedMachine(1);
    const std::vector<float> in = noise(500, 0.5f);
    std::vector<float> gains(in.size(), 1.0f), first(in.size()), firstR(in.size()), second(in.size()), secondR(in.size());
    machine->process(in.data(), in.data(), first.data(), firstR.data(), 500, gains.data(), true);
    const BiquadCoeffs emphasis = machine->emphasis;
    machine->reset();
    EXPECT_EQ(std::memcmp(&machine->emphasis, &emphasis, sizeof emphasis), 0);
    machine->process(in.data(), in.data(), second.data(), secondR.data(), 500, gains.data(), true);
    EXPECT_EQ(first, second);
    EXPECT_EQ(firstR, secondR);
}
