#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "dsp/ShaperTable.h"
#include "dsp/TapeModel.h"

namespace {

ShaperTable built(int model)
{
    ShaperTable table;
    table.build(kTapeModels[model]);
    return table;
}

}  // namespace

TEST(ShaperTable, CurveReferencePoints)
{
    const double midpoints[kTapeModelCount] = {0.71672052, 0.71664572, 0.68369949};
    for (int m = 0; m < kTapeModelCount; ++m) {
        const ShaperTable table = built(m);
        EXPECT_EQ(table.curve[0], 1.0f);
        EXPECT_NEAR(table.curve[1024], midpoints[m], 1e-7) << kTapeModels[m].name;
        EXPECT_NEAR(table.curve[2048], 1e-9, 1e-10);
        EXPECT_EQ(table.curve[2049], table.curve[2048]);
    }
}

// The table lookup stands in for x * (1 + |drive x|^p)^(-1/p); its error
// against that formula stays small over the whole range.
TEST(ShaperTable, LookupFollowsTheCurveFormula)
{
    for (int m = 0; m < kTapeModelCount; ++m) {
        const TapeModel& model = kTapeModels[m];
        ShaperTable table = built(m);
        table.even = 0.0f;
        table.odd = 0.0f;
        double worst = 0.0;
        for (double x = -8.0; x <= 8.0; x += 0.001) {
            const double u = std::fabs(static_cast<float>(model.shaperDrive) * x);
            const double exact = x * std::pow(1.0 + std::pow(u, model.shaperExponent), -1.0 / model.shaperExponent);
            worst = std::max(worst, std::fabs(table.shape(static_cast<float>(x)) - exact));
        }
        EXPECT_LT(worst, 2e-5) << model.name;
    }
}

TEST(ShaperTable, ZeroAndSymmetry)
{
    for (int m = 0; m < kTapeModelCount; ++m) {
        ShaperTable table = built(m);
        EXPECT_EQ(table.shape(0.0f), 0.0f);
        table.even = 0.0f;  // the even term is the only asymmetric part
        for (float x : {1e-6f, 0.01f, 0.3f, 1.0f, 3.7f, 100.0f})
            EXPECT_EQ(table.shape(-x), -table.shape(x)) << x;
    }
}

TEST(ShaperTable, ExtremeInputsStayInsideTheTable)
{
    const ShaperTable table = built(0);  // no polynomial terms
    // r rounds to exactly 1.0 and reads the guard point.
    EXPECT_EQ(table.shape(1e30f), 1e30f * table.curve[2048]);
    EXPECT_EQ(table.shape(-1e30f), -1e30f * table.curve[2048]);
    // Infinity and NaN give r = NaN; the read must still stay in bounds.
    EXPECT_TRUE(std::isnan(table.shape(std::numeric_limits<float>::quiet_NaN())));
    (void)table.shape(std::numeric_limits<float>::infinity());
    (void)table.shape(-std::numeric_limits<float>::infinity());
}

TEST(ShaperTable, FourLanesGiveTheBitsOfTheScalarShape)
{
    // Ordinary values, the ends of the curve, and what the guard must survive.
    const float inputs[] = {0.0f, -0.0f, 0.3f, -0.7f, 1.0f, 2.5e-40f, -3.0f, 1e30f, -1e30f,
                            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    constexpr std::size_t kCount = sizeof inputs / sizeof inputs[0];
    for (int m = 0; m < kTapeModelCount; ++m) {
        const ShaperTable table = built(m);
        for (std::size_t k = 0; k < kCount; ++k) {
            // Each input in every lane position, next to different neighbours.
            const float x[4] = {inputs[k], inputs[(k + 5) % kCount], inputs[(k + 7) % kCount], inputs[(k + 11) % kCount]};
            float lanes[4];
            table.lookup().shape(Float4::load(x)).store(lanes);
            for (int j = 0; j < 4; ++j) {
                const float scalar = table.shape(x[j]);
                std::uint32_t a, b;
                std::memcpy(&a, &lanes[j], sizeof a);
                std::memcpy(&b, &scalar, sizeof b);
                EXPECT_EQ(a, b) << "model " << m << ", input " << x[j] << ", lane " << j;
            }
        }
    }
}
