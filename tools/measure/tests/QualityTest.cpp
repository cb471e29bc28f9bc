// The saturator's High quality on the bench: what it folds back at the top of
// the drive range, and that it leaves the machine's tone, distortion and
// wobble as Standard has them. The bounds are the figures docs/quality.md
// gives, with 1 dB for another build's rounding.
#include <gtest/gtest.h>

#include "machine/QualityComparison.h"

namespace {

struct AliasBounds {
    int model;
    double to10kHz;  // dB re the tone sent in, at a steady tape speed
    double to20kHz;
};

constexpr AliasBounds kHighBounds[] = {
    {0, -49.8, -49.8},
    {1, -56.7, -55.3},
    {2, -45.5, -37.9},
};

}  // namespace

TEST(Quality, HighFoldsBackLessAndKeepsTheMachine)
{
    for (const AliasBounds& bounds : kHighBounds) {
        const measure::QualityFigures f = measure::compareQualities(bounds.model, measure::QualityPlan{});
        for (const auto& [highest, bound] : {std::pair{10000.0, bounds.to10kHz}, std::pair{20000.0, bounds.to20kHz}}) {
            const std::optional<double> high = measure::worstAliasReInputDb(f.steadyHigh, highest);
            const std::optional<double> standard = measure::worstAliasReInputDb(f.steadyStandard, highest);
            ASSERT_TRUE(high && standard) << bounds.model;
            EXPECT_LE(*high, bound) << bounds.model << " to " << highest;
            EXPECT_LE(*high, *standard - 7.0) << bounds.model << " to " << highest;
        }
        EXPECT_LT(f.responseDb, 0.1) << bounds.model;
        EXPECT_LT(f.distortionDb, 0.1) << bounds.model;
        EXPECT_LT(f.wobbleDb, 0.1) << bounds.model;
    }
}
