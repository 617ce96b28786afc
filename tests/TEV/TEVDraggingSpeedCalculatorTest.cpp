// The two speed estimates behind flings: per frame (the mean of the last three per-frame
// velocities) and in real time (the movement of the last 100 ms from a ring of 16 samples).
#include "TEVFakeClock.h"

#include "TEV/TEVDraggingSpeedCalculator.h"
#include "TEV/TEVFingerSpeedCalculator.h"

#include <gtest/gtest.h>

namespace {

TEST(DraggingSpeedCalculatorTest, AveragesTheLastThreeFrames)
{
    TEV::DraggingSpeedCalculator calc(1.0f);
    calc.OnDragStart(0.0f, 0.0f);
    float x = 0.0f;
    for (float move : {1.0f, 2.0f, 3.0f, 4.0f}) {
        x += move;
        calc.OnDrag(x, 0.0f);
        calc.OnUpdate(0.1f);
    }
    ASSERT_EQ(calc.GetSamples().size(), 3u);
    EXPECT_FLOAT_EQ(calc.GetSamples()[0].x, 20.0f);
    EXPECT_FLOAT_EQ(calc.GetSamples()[2].x, 40.0f);
    EXPECT_FLOAT_EQ(calc.GetSpeed().x, 3.0f);
    EXPECT_FLOAT_EQ(calc.GetSpeed().y, 0.0f);

    // The factor scales the result; a zero frame time adds nothing.
    TEV::DraggingSpeedCalculator doubled(2.0f);
    doubled.OnDragStart(0.0f, 0.0f);
    doubled.OnDrag(0.0f, 5.0f);
    doubled.OnUpdate(0.0f);
    EXPECT_TRUE(doubled.GetSamples().empty());
    doubled.OnUpdate(0.5f);
    EXPECT_FLOAT_EQ(doubled.GetSpeed().y, 10.0f);
}

TEST(DraggingSpeedCalculatorTest, OnlyTheLastMoveBetweenUpdatesCounts)
{
    TEV::DraggingSpeedCalculator calc(1.0f);
    calc.OnDragStart(0.0f, 0.0f);
    calc.OnDrag(10.0f, 0.0f);
    calc.OnDrag(13.0f, 0.0f);
    calc.OnUpdate(1.0f);
    EXPECT_FLOAT_EQ(calc.GetSpeed().x, 3.0f);
}

TEST(DraggingSpeedCalculatorTest, NoSamplesGiveZeroNotADivisionByZero)
{
    TEV::DraggingSpeedCalculator calc(1.0f);
    EXPECT_EQ(calc.GetSpeed().x, 0.0f);
    EXPECT_EQ(calc.GetSpeed().y, 0.0f);
    calc.OnDragStart(4.0f, 4.0f);
    calc.OnDrag(8.0f, 8.0f);
    EXPECT_EQ(calc.GetSpeed().x, 0.0f);
}

class FingerSpeedCalculatorTest : public ::testing::Test {
protected:
    TEV::test::FakeClock clock;
    TEV::FingerSpeedCalculator calc;
};

TEST_F(FingerSpeedCalculatorTest, StartAndOneMoveGiveNoSpeed)
{
    calc.OnDragStart(CIwFVec2(0.0f, 0.0f));
    EXPECT_EQ(calc.GetSpeed().x, 0.0f);
    clock.Advance(10);
    calc.OnDrag(CIwFVec2(10.0f, 0.0f));
    EXPECT_EQ(calc.GetSpeed().x, 0.0f);
}

TEST_F(FingerSpeedCalculatorTest, MeasuresTheMovementOfTheLastHundredMilliseconds)
{
    calc.OnDragStart(CIwFVec2(0.0f, 0.0f));
    // 10 units each 10 ms, for 200 ms: only samples of the last 100 ms count.
    for (int i = 1; i <= 20; ++i) {
        clock.Advance(10);
        calc.OnDrag(CIwFVec2(10.0f * float(i), -5.0f * float(i)));
    }
    const CIwFVec2 speed = calc.GetSpeed();
    EXPECT_NEAR(speed.x, 1.0f, 1e-4f);
    EXPECT_NEAR(speed.y, -0.5f, 1e-4f);
    // Measured up to now: a pause after the last move lowers the speed...
    clock.Advance(50);
    EXPECT_LT(calc.GetSpeed().x, 1.0f);
    EXPECT_GT(calc.GetSpeed().x, 0.0f);
    // ...and a last move more than 100 ms old gives none.
    clock.Advance(60);
    EXPECT_EQ(calc.GetSpeed().x, 0.0f);
    EXPECT_EQ(calc.GetSpeed().y, 0.0f);
}

TEST_F(FingerSpeedCalculatorTest, TheRingKeepsTheLatestSixteenSamples)
{
    calc.OnDragStart(CIwFVec2(0.0f, 0.0f));
    for (int i = 1; i <= 15; ++i) {
        calc.OnDrag(CIwFVec2(float(i), 0.0f));
        EXPECT_EQ(calc.GetCount(), unsigned(i + 1));
    }
    for (int i = 16; i <= 40; ++i) {
        calc.OnDrag(CIwFVec2(float(i), 0.0f));
        EXPECT_EQ(calc.GetCount(), 16u) << i;
    }
    // All samples at one instant: no time passed, so no speed rather than an infinity.
    EXPECT_EQ(calc.GetSpeed().x, 0.0f);
    clock.Advance(20);
    // 14 moves of one unit are used (the tail only marks the start), over 20 ms.
    EXPECT_NEAR(calc.GetSpeed().x, 14.0f / 20.0f, 1e-5f);
}

}  // namespace
