// Easing curves: every curve at its ends and midpoint, the lookup by number, the in-out
// joins, and the shapes the back and elastic curves are chosen for.
#include "Kiln/KilnEasing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Kiln::AnimEaseFunction;

struct Curve {
    int type;
    AnimEaseFunction f;
    const char* name;
    float at0, at05, at1;
};

// Ends and midpoints in lookup-table order. The exponential curves keep their 2^-10
// offsets at the ends; back and elastic curves are exact at the ends.
const Curve kCurves[] = {
    {1, Kiln::anim_QuadEaseInOut, "QuadEaseInOut", 0.0f, 0.5f, 1.0f},
    {2, Kiln::anim_CubEaseInOut, "CubEaseInOut", 0.0f, 0.5f, 1.0f},
    {3, Kiln::anim_QuartEaseInOut, "QuartEaseInOut", 0.0f, 0.5f, 1.0f},
    {4, Kiln::anim_QuintEaseInOut, "QuintEaseInOut", 0.0f, 0.5f, 1.0f},
    {5, Kiln::anim_SinEaseInOut, "SinEaseInOut", 0.0f, 0.5f, 1.0f},
    {6, Kiln::anim_ExpEaseInOut, "ExpEaseInOut", 0.00048828125f, 0.5f, 0.99951171875f},
    {7, Kiln::anim_CircEaseInOut, "CircEaseInOut", 0.0f, 0.5f, 1.0f},
    {8, Kiln::anim_BackInOut, "BackInOut", 0.0f, 0.5f, 1.0f},
    {9, Kiln::anim_QuadEaseIn, "QuadEaseIn", 0.0f, 0.25f, 1.0f},
    {10, Kiln::anim_CubEaseIn, "CubEaseIn", 0.0f, 0.125f, 1.0f},
    {11, Kiln::anim_QuartEaseIn, "QuartEaseIn", 0.0f, 0.0625f, 1.0f},
    {12, Kiln::anim_QuintEaseIn, "QuintEaseIn", 0.0f, 0.03125f, 1.0f},
    {13, Kiln::anim_SinEaseIn, "SinEaseIn", 0.0f, 0.29289322f, 1.0f},
    {14, Kiln::anim_ExpEaseIn, "ExpEaseIn", 0.0009765625f, 0.03125f, 1.0f},
    {15, Kiln::anim_CircEaseIn, "CircEaseIn", 0.0f, 0.13397460f, 1.0f},
    {16, Kiln::anim_BackIn, "BackIn", 0.0f, -0.0876975f, 1.0f},
    {17, Kiln::anim_QuadEaseOut, "QuadEaseOut", 0.0f, 0.75f, 1.0f},
    {18, Kiln::anim_CubEaseOut, "CubEaseOut", 0.0f, 0.875f, 1.0f},
    {19, Kiln::anim_QuartEaseOut, "QuartEaseOut", 0.0f, 0.9375f, 1.0f},
    {20, Kiln::anim_QuintEaseOut, "QuintEaseOut", 0.0f, 0.96875f, 1.0f},
    {21, Kiln::anim_SinEaseOut, "SinEaseOut", 0.0f, 0.70710678f, 1.0f},
    {22, Kiln::anim_ExpEaseOut, "ExpEaseOut", 0.0f, 0.96875f, 0.9990234375f},
    {23, Kiln::anim_CircEaseOut, "CircEaseOut", 0.0f, 0.86602540f, 1.0f},
    {24, Kiln::anim_BackOut, "BackOut", 0.0f, 1.0876975f, 1.0f},
    {25, Kiln::anim_ElasticIn, "ElasticIn", 0.0f, -0.015625f, 1.0f},
    {26, Kiln::anim_ElasticOut, "ElasticOut", 0.0f, 1.015625f, 1.0f},
    {27, Kiln::anim_Elastic, "Elastic", 0.0f, 0.5f, 1.0f},
};

TEST(EasingTest, EveryCurveAtItsEndsAndMidpointThroughTheLookup)
{
    for (const Curve& c : kCurves) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Kiln::GetAnimEaseTypeFunction(c.type), c.f);
        EXPECT_NEAR(c.f(0.0f), c.at0, 1e-6f);
        EXPECT_NEAR(c.f(0.5f), c.at05, 1e-5f);
        EXPECT_NEAR(c.f(1.0f), c.at1, 1e-6f);
    }
}

TEST(EasingTest, ElasticGuardsGiveExactEnds)
{
    for (AnimEaseFunction f : {Kiln::anim_ElasticIn, Kiln::anim_ElasticOut, Kiln::anim_Elastic}) {
        EXPECT_EQ(f(0.0f), 0.0f);
        EXPECT_EQ(f(1.0f), 1.0f);
        // Just outside the guard the formula runs again.
        EXPECT_NE(f(1e-3f), 0.0f);
    }
}

TEST(EasingTest, OutOfRangeTypesGiveTheIdentity)
{
    for (int type : {0, -1, 28, 1000})
        EXPECT_EQ(Kiln::GetAnimEaseTypeFunction(type), Kiln::anim_Identity) << type;
    EXPECT_FLOAT_EQ(Kiln::GetAnimEaseTypeFunction(9)(0.5f), 0.25f);
    EXPECT_FLOAT_EQ(Kiln::anim_Identity(0.37f), 0.37f);
}

TEST(EasingTest, InOutCurvesJoinAtTheMiddle)
{
    // Close to the join: the circular curve is steep there.
    for (int type = 1; type <= 8; ++type) {
        SCOPED_TRACE(kCurves[type - 1].name);
        const AnimEaseFunction f = Kiln::GetAnimEaseTypeFunction(type);
        EXPECT_NEAR(f(0.5f - 1e-6f), 0.5f, 2e-3f);
        EXPECT_NEAR(f(0.5f + 1e-6f), 0.5f, 2e-3f);
    }
}

TEST(EasingTest, CurvesAreNotClamped)
{
    // Values outside 0..1 extrapolate the formula.
    EXPECT_FLOAT_EQ(Kiln::anim_QuadEaseIn(2.0f), 4.0f);
    EXPECT_FLOAT_EQ(Kiln::anim_QuadEaseOut(-1.0f), -3.0f);
}

TEST(EasingTest, BackAndElasticShapes)
{
    // Back-in dips to about -0.1 near 0.42 before rising.
    float lowest = 1.0f;
    float lowestAt = 0.0f;
    for (int i = 0; i <= 1000; ++i) {
        const float t = (float)i / 1000.0f;
        const float v = Kiln::anim_BackIn(t);
        if (v < lowest) {
            lowest = v;
            lowestAt = t;
        }
    }
    EXPECT_NEAR(lowest, -0.1f, 1e-3f);
    EXPECT_NEAR(lowestAt, 0.42f, 0.01f);

    // Elastic-out overshoots first at 0.15 and settles towards 1.
    EXPECT_NEAR(Kiln::anim_ElasticOut(0.15f), 1.3535534f, 1e-5f);
    EXPECT_NEAR(Kiln::anim_ElasticOut(0.95f), 1.0f, 2e-3f);
    EXPECT_LT(Kiln::anim_BackOut(0.5f) - 1.0f, 0.1f);
    EXPECT_GT(Kiln::anim_BackOut(0.5f), 1.0f);
}

}  // namespace
