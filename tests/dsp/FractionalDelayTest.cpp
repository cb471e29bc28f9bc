#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

#include "dsp/FractionalDelay.h"

namespace {

struct TableFixture : ::testing::Test {
    static const InterpTable& interp()
    {
        static InterpTable table;
        static const bool built = (buildInterpTable(table), true);
        (void)built;
        return table;
    }
};

}  // namespace

TEST_F(TableFixture, ReferenceRows)
{
    const InterpTable& t = interp();
    EXPECT_NEAR(t[0][7], 0.97750348, 1e-7);
    EXPECT_NEAR(t[0][6], 0.01940346, 1e-7);
    EXPECT_NEAR(t[0][8], 0.01940346, 1e-7);
    EXPECT_EQ(t[0][15], 0.0f);
    EXPECT_NEAR(t[128][7], 0.63380247, 1e-7);
    EXPECT_NEAR(t[128][8], 0.63380247, 1e-7);
    EXPECT_NEAR(t[128][6], -0.19928995, 1e-7);
    EXPECT_NEAR(t[128][9], -0.19928995, 1e-7);
    for (int row = 0; row < kInterpPhases; ++row) {
        double sum = 0.0;
        for (int j = 0; j < kInterpTaps; ++j)
            sum += t[row][j];
        EXPECT_NEAR(sum, 1.0, 1e-6) << row;
    }
}

TEST(FractionalDelayLocate, PhaseRowsAndWrapping)
{
    struct Case {
        float position;
        int start;
        int row;
    };
    const Case cases[] = {
        {100.0f, 93, 0},
        {100.5f, 93, 128},
        {100.999f, 94, 0},  // the phase rounds to 256: row 0 one sample later
        {3.25f, (3 - 7) & kDelayLineMask, 64},
        {-96.0f, (-96 - 7) & kDelayLineMask, 0},
        {-95.75f, (-96 - 7) & kDelayLineMask, 64},  // floor of a negative position
    };
    for (const Case& c : cases) {
        const FractionalDelayTap tap = locateFractionalDelay(c.position);
        EXPECT_EQ(tap.start, c.start) << c.position;
        EXPECT_EQ(tap.row, c.row) << c.position;
    }

    // Four at once: the same taps in every lane.
    for (std::size_t first = 0; first + 4 <= std::size(cases); first += 2) {
        FractionalDelayTap taps[4];
        locateFractionalDelays(Float4(cases[first].position, cases[first + 1].position, cases[first + 2].position,
                                      cases[first + 3].position),
                               taps);
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(taps[k].start, cases[first + k].start) << cases[first + k].position;
            EXPECT_EQ(taps[k].row, cases[first + k].row) << cases[first + k].position;
        }
    }
}

// A sine well below the table's 0.98 * Nyquist cut comes back at the
// fractional position it was read from. The rows are not exact interpolators
// (row 0 has side taps), so the bound is loose, but a read one tap or one
// phase step off in either direction misses it by far.
TEST_F(TableFixture, ReadsASineAtFractionalPositions)
{
    DelayLine line;
    // 51 whole periods in the line, so the sine runs on across the wrap.
    const double w = 6.283185307179586 * 51.0 / kDelayLineLength;
    for (int n = 0; n < kDelayLineLength; ++n)
        line[n] = static_cast<float>(std::sin(w * n));
    double worst = 0.0;
    for (double p = -20.0; p < 1040.0; p += 0.37) {  // includes reads across the wrap
        const float got = readFractionalDelay(interp(), line, locateFractionalDelay(static_cast<float>(p)));
        const double row = std::floor(p) + std::round((p - std::floor(p)) * 256.0) / 256.0;
        worst = std::max(worst, std::fabs(got - std::sin(w * row)));
    }
    EXPECT_LT(worst, 1e-2);
}
