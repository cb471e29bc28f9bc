// The hiss generator: white noise of unit variance per channel, independent
// between the channels, coloured by two first-order shelves that reach their
// gains at the ends of the band and half their dB at their corners.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/HissGenerator.h"

namespace {

double db(double magnitude) { return 20.0 * std::log10(magnitude); }

}  // namespace

TEST(HissGenerator, FlatColourGivesWhiteUnitNoisePerChannel)
{
    const HissColour flat = designHissColour(200.0, 0.0, 5000.0, 0.0, 48000.0);
    HissNoise noise;
    constexpr int kFrames = 1 << 18;
    std::vector<float> out(2 * kFrames);
    const HissStretch unity[4] = {{{1.0f, 1.0f}, 16}, {{1.0f, 1.0f}, 16}, {{1.0f, 1.0f}, 16}, {{1.0f, 1.0f}, 16}};
    for (int done = 0; done < kFrames; done += 64)
        generateHiss(flat, noise, unity, 4, out.data() + 2 * done);

    double sum[2] = {}, square[2] = {}, lag[2] = {}, cross = 0.0;
    for (int i = 0; i < kFrames; ++i) {
        for (int c = 0; c < 2; ++c) {
            const double x = out[2 * i + c];
            sum[c] += x;
            square[c] += x * x;
            if (i > 0)
                lag[c] += x * out[2 * (i - 1) + c];
        }
        cross += static_cast<double>(out[2 * i]) * out[2 * i + 1];
    }
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        EXPECT_NEAR(square[c] / kFrames, 1.0, 0.01);
        EXPECT_NEAR(sum[c] / kFrames, 0.0, 0.01);
        EXPECT_NEAR(lag[c] / square[c], 0.0, 0.01) << "white: no correlation from one sample to the next";
    }
    EXPECT_NEAR(cross / kFrames, 0.0, 0.01) << "the channels are independent";
}

TEST(HissGenerator, ShelvesReachTheirGainsAndHalfAtTheirCorners)
{
    struct Case {
        double lowFreq, lowDb, highFreq, highDb, rate;
    };
    const Case cases[] = {{200.0, -6.0, 4000.0, 6.0, 44100.0},
                          {100.0, 4.0, 8000.0, -3.0, 48000.0},
                          {300.0, -10.0, 2000.0, 10.0, 96000.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lowDb);
        const HissColour colour = designHissColour(c.lowFreq, c.lowDb, c.highFreq, c.highDb, c.rate);
        EXPECT_NEAR(db(hissColourMagnitude(colour, 1.0, c.rate)), c.lowDb, 0.05);
        EXPECT_NEAR(db(hissColourMagnitude(colour, c.rate / 2.0, c.rate)), c.highDb, 0.05);
        // Each corner is far enough from the other shelf to read alone.
        EXPECT_NEAR(db(hissColourMagnitude(colour, c.lowFreq, c.rate)), c.lowDb / 2.0, 0.3);
        EXPECT_NEAR(db(hissColourMagnitude(colour, c.highFreq, c.rate)), c.highDb / 2.0, 0.3);
    }
}

// At any rate a host may run, even where a model's corners lie past Nyquist,
// the coloured noise stays finite and no louder than its loudest shelf allows.
TEST(HissGenerator, StaysBoundedWhereTheCornersPassNyquist)
{
    for (double rate : {1000.5, 8000.0, 22050.0, 44100.0, 192000.0}) {
        SCOPED_TRACE(rate);
        const HissColour colour = designHissColour(8000.0, -10.0, 18000.0, 6.0, rate);
        HissNoise noise;
        std::vector<float> out(2 * 64);
        const HissStretch unity[1] = {{{1.0f, 1.0f}, 64}};
        double power = 0.0;
        for (int run = 0; run < 2000; ++run) {
            generateHiss(colour, noise, unity, 1, out.data());
            for (float y : out) {
                ASSERT_TRUE(std::isfinite(y));
                power += static_cast<double>(y) * y;
            }
        }
        EXPECT_LT(power / (2000.0 * 128.0), 4.0) << "+6 dB at most, a power of 4";
    }
}
