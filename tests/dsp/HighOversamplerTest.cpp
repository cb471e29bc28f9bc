#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "MachineFixture.h"
#include "dsp/HighOversampler.h"

namespace {

// The cascade with nothing between interpolation and decimation.
struct Straight {
    template <class Lanes>
    Lanes shape(Lanes x) const { return x; }
};

std::vector<float> throughCascade(const std::vector<float>& input, int block)
{
    HighOversampler cascade;
    cascade.design();
    cascade.clear();
    std::vector<float> out(input.size());
    for (std::size_t done = 0; done < input.size(); done += static_cast<std::size_t>(block)) {
        const int count = std::min(block, static_cast<int>(input.size() - done));
        float y[kHalfbandBlock];
        cascade.run<Float4>(input.data() + done, count, Straight{}, y);
        std::copy(y, y + count, out.begin() + static_cast<long>(done));
    }
    return out;
}

// Left output of a machine at `quality` fed `input` on both sides, modulation held.
std::vector<float> throughMachine(int model, TapeQuality quality, const std::vector<float>& input, int block)
{
    auto machine = preparedMachine(model);
    machine->setQuality(quality);
    machine->reset();
    const std::vector<float> drive(input.size(), 1.0f);
    std::vector<float> left(input.size()), right(input.size());
    for (std::size_t done = 0; done < input.size(); done += static_cast<std::size_t>(block)) {
        const int count = std::min(block, static_cast<int>(input.size() - done));
        machine->process(input.data() + done, input.data() + done, left.data() + done, right.data() + done, count,
                         drive.data() + done, false);
    }
    return left;
}

std::size_t peakOf(const std::vector<float>& x)
{
    std::size_t peak = 0;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (std::fabs(x[i]) > std::fabs(x[peak]))
            peak = i;
    return peak;
}

}  // namespace

// Linear phase about the standard pair's delay: the impulse response is
// symmetric about sample 31, so every frequency is delayed by exactly 31.
TEST(HighOversampler, ImpulseResponseIsSymmetricAboutTheStandardLatency)
{
    std::vector<float> impulse(128, 0.0f);
    impulse[0] = 1.0f;
    const std::vector<float> out = throughCascade(impulse, 16);
    ASSERT_EQ(peakOf(out), static_cast<std::size_t>(kOversamplerLatency));
    for (std::size_t k = 1; k <= static_cast<std::size_t>(kOversamplerLatency); ++k)
        EXPECT_NEAR(out[kOversamplerLatency - k], out[kOversamplerLatency + k], 1e-7f) << k;
    for (std::size_t i = 2 * kOversamplerLatency + 1; i < out.size(); ++i)
        EXPECT_EQ(out[i], 0.0f) << i;
    double sum = 0.0;
    for (float y : out)
        sum += y;
    EXPECT_NEAR(sum, 1.0, 1e-5);
}

// The 2x stream carries a sample from one block into the next; the block's
// length must not show in the output.
TEST(HighOversampler, BlockLengthsNeverChangeABit)
{
    const std::vector<float> input = noise(1000, 0.5f);
    const std::vector<float> whole = throughCascade(input, 16);
    for (int block : {1, 3, 5, 7, 13})
        EXPECT_EQ(throughCascade(input, block), whole) << block;
    for (int model = 0; model < kTapeModelCount; ++model) {
        const std::vector<float> loud = noise(1000, 0.9f, 7);
        EXPECT_EQ(throughMachine(model, TapeQuality::High, loud, 5), throughMachine(model, TapeQuality::High, loud, 64))
            << model;
    }
}

// Power off and the mix blend the machine with a dry path delayed by the
// machine's latency: at High an impulse must come out at the same sample as at
// Standard (the reference machine's at exactly the latency; the others'
// equalisers move their peaks alike at both).
TEST(HighOversampler, MachineAtHighPeaksWhereStandardDoes)
{
    std::vector<float> impulse(400, 0.0f);
    impulse[0] = 0.1f;
    for (int model = 0; model < kTapeModelCount; ++model)
        EXPECT_EQ(peakOf(throughMachine(model, TapeQuality::High, impulse, 64)),
                  peakOf(throughMachine(model, TapeQuality::Standard, impulse, 64)))
            << model;
    EXPECT_EQ(peakOf(throughMachine(2, TapeQuality::High, impulse, 64)), static_cast<std::size_t>(kTapeMachineLatency));
}

// reset() clears the cascade: a machine that played before starts again
// exactly as a fresh one.
TEST(HighOversampler, ResetClearsTheCascade)
{
    const std::vector<float> input = noise(600, 0.8f, 3);
    auto machine = preparedMachine(1);
    machine->setQuality(TapeQuality::High);
    machine->reset();
    const std::vector<float> drive(input.size(), 1.0f);
    std::vector<float> first(input.size()), second(input.size()), right(input.size());
    machine->process(input.data(), input.data(), first.data(), right.data(), 600, drive.data(), false);
    machine->reset();
    machine->process(input.data(), input.data(), second.data(), right.data(), 600, drive.data(), false);
    EXPECT_EQ(first, second);
}
