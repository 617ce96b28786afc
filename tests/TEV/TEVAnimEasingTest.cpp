// Keyframe tracks (their timing through directions, repeat counts and speeds) and the easing
// curves at their ends and middles.
#include "TEV/TEVAnim.h"
#include "TEV/TEVEasing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

using TEV::IAnimValue;

// A track whose keyframes sit at the given times.
Ptr<IAnimValue> Track(std::initializer_list<float> times, IAnimValue::Tran tran = IAnimValue::TRAN_FORWARD,
                      unsigned repeat = 1)
{
    Ptr<IAnimValue> v(new IAnimValue);
    // Frames are added in the order given, not sorted, which the case with keys 0, 3, 1 depends
    // on.
    for (float t : times) {
        // The raw frame is handed over to the track and is not freed here.
        auto* f = new TEV::IAnimFrame;
        f->time = t;
        v->AddKeyFrame(f);
    }
    v->SetTransition(tran);
    v->SetRepeatCount(repeat);
    return v;
}

TEST(AnimTrackTest, NormalisedTimesThroughEachDirection)
{
    const struct {
        const char* what;
        // The lists are built in place, so their arrays live as long as the table. Copying a case
        // into a container that outlives it would leave this member dangling.
        std::initializer_list<float> keys;
        IAnimValue::Tran tran;
        // 0 repeats without end. For the ping-pong directions one repeat is the way out and back:
        // keys 0 to 1 with repeat 2 run until time 4, and at 2.5 the track is 0.5 into its second
        // way out.
        unsigned repeat;
        // Multiplies the time before anything else: at speed 2, time 1.25 counts as 2.5, which is
        // past a duration of 2.
        float speed;
        float t;
        float expected;
        // A track is finished only past its end, not on it: with duration 2, time 2 is still
        // running and 2.5 is done. A duration of 0 is the exception and is finished at time 0
        // unless it repeats for ever.
        bool finished;
    } cases[] = {
        {"forward, inside", {0, 2}, IAnimValue::TRAN_FORWARD, 1, 1, 1, 1, false},
        {"forward, on the cycle end", {0, 2}, IAnimValue::TRAN_FORWARD, 1, 1, 2, 2, false},
        {"forward, past the end", {0, 2}, IAnimValue::TRAN_FORWARD, 1, 1, 2.5f, 2, true},
        {"backward, inside", {0, 2}, IAnimValue::TRAN_BACKWARD, 1, 1, 0.5f, 1.5f, false},
        {"backward, past the end", {0, 2}, IAnimValue::TRAN_BACKWARD, 1, 1, 3, 0, true},
        {"ping-pong, on the way back", {0, 1}, IAnimValue::TRAN_PINGPONG, 2, 1, 1.5f, 0.5f, false},
        {"ping-pong, second cycle", {0, 1}, IAnimValue::TRAN_PINGPONG, 2, 1, 2.5f, 0.5f, false},
        {"ping-pong, last cycle end", {0, 1}, IAnimValue::TRAN_PINGPONG, 2, 1, 4, 0, false},
        {"ping-pong, played out", {0, 1}, IAnimValue::TRAN_PINGPONG, 2, 1, 4.5f, 0, true},
        {"backward ping-pong, out", {0, 1}, IAnimValue::TRAN_BACKWARD_PINGPONG, 1, 1, 0.25f, 0.75f, false},
        {"backward ping-pong, back", {0, 1}, IAnimValue::TRAN_BACKWARD_PINGPONG, 1, 1, 1.25f, 0.25f, false},
        {"backward ping-pong, played out", {0, 1}, IAnimValue::TRAN_BACKWARD_PINGPONG, 1, 1, 3, 1, true},
        {"for ever", {0, 1}, IAnimValue::TRAN_FORWARD, 0, 1, 1000.25f, 0.25f, false},
        {"speed 2", {0, 2}, IAnimValue::TRAN_FORWARD, 1, 2, 0.5f, 1, false},
        {"speed 2, done in half the time", {0, 2}, IAnimValue::TRAN_FORWARD, 1, 2, 1.25f, 2, true},
        // The last keyframe in the list sets the duration, not the largest time.
        {"duration of the last key", {0, 3, 1}, IAnimValue::TRAN_FORWARD, 1, 1, 2, 1, true},
        {"no keyframes", {}, IAnimValue::TRAN_FORWARD, 1, 1, 5, 0, true},
        {"no keyframes, for ever", {}, IAnimValue::TRAN_FORWARD, 0, 1, 5, 0, false},
        {"duration 0 jumps to its end", {0}, IAnimValue::TRAN_PINGPONG, 3, 1, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto v = Track(c.keys, c.tran, c.repeat);
        v->SetSpeed(c.speed);
        float n = -1;
        // Both outputs start from wrong values, -1 and the opposite of the expected flag, so a
        // call that leaves one of them untouched fails.
        bool finished = !c.finished;
        v->GetNormalizedTime(c.t, &n, &finished);
        EXPECT_NEAR(n, c.expected, 1e-5f);
        EXPECT_EQ(finished, c.finished);
        // IsFinished must give the same answer as the flag from GetNormalizedTime.
        EXPECT_EQ(v->IsFinished(c.t), c.finished);
    }
}

TEST(AnimTrackTest, AHugeTimeOrANegativeOneStaysWellDefined)
{
    auto v = Track({0, 1}, IAnimValue::TRAN_FORWARD, 0);
    float n = -1;
    bool finished = true;
    // About 1e12 cycles do not fit a 32-bit counter, and floats of that size lie 65536 apart, so
    // the place within the cycle carries no meaning. Only the range from 0 to 1 is checked.
    v->GetNormalizedTime(1e12f, &n, &finished);
    EXPECT_FALSE(finished);
    EXPECT_GE(n, 0.0f);
    EXPECT_LE(n, 1.0f);
    v->GetNormalizedTime(-3, &n, &finished);
    EXPECT_EQ(n, 0.0f);
    EXPECT_FALSE(finished);
}

TEST(AnimTrackTest, AddingAKeyframeRecomputesTheDuration)
{
    auto v = Track({0, 1});
    EXPECT_EQ(v->GetDuration(), 1.0f);
    EXPECT_FALSE(v->IsDirty());
    auto* f = new TEV::IAnimFrame;
    f->time = 4;
    v->AddKeyFrame(f);
    // Adding a frame only marks the track; the next GetDuration works out the new value. This
    // check must therefore come before that call.
    EXPECT_TRUE(v->IsDirty());
    EXPECT_EQ(v->GetDuration(), 4.0f);
}

TEST(AnimSetTest, TracksByIndexAndId)
{
    Ptr<TEV::Anim> anim(new TEV::Anim);
    // A set without tracks has nothing to play, so it counts as finished at once.
    EXPECT_TRUE(anim->IsFinished());
    EXPECT_EQ(anim->GetDuration(), 0.0f);
    // The Ptr from Track is a temporary that lets go at the end of the statement, so the set must
    // hold its own reference. The result is the new track's index.
    EXPECT_EQ(anim->AddAnimValue(Track({0, 2}).Get(), "x"), 0);
    EXPECT_EQ(anim->AddAnimValue(Track({0, 3}).Get(), "y"), 1);
    EXPECT_EQ(anim->AddAnimValue(Track({0, 1}).Get(), nullptr), 2);
    // The set lasts as long as its longest track, 3, wherever that stands in the list; a single
    // track takes its duration from its last keyframe instead.
    EXPECT_EQ(anim->GetDuration(), 3.0f);
    EXPECT_EQ(anim->GetIndexById("y"), 1);
    EXPECT_EQ(anim->GetIndexById("z"), -1);
    EXPECT_TRUE(anim->HasAnimValue("x"));
    EXPECT_EQ(std::string(anim->GetAnimValue("y")->GetId()), "y");
    EXPECT_EQ(anim->GetAnimValue("z"), nullptr);
    // The u suffix selects the lookup by index; a bare 0 could also be read as a null id.
    EXPECT_EQ(std::string(anim->GetAnimValue(0u)->GetId()), "x");
    // Past the end: an error line and null, not a throw.
    EXPECT_EQ(anim->GetAnimValue(3u), nullptr);
    // A null track is refused with -1 and takes no index, so the count below is still 3.
    EXPECT_EQ(anim->AddAnimValue(nullptr, "n"), -1);

    // Removing an unknown id changes nothing.
    anim->RemoveAnimValue("z");
    EXPECT_EQ(anim->GetAnimValueCount(), 3u);
    anim->RemoveAnimValue("x");
    EXPECT_EQ(anim->GetAnimValueCount(), 2u);
    // The tracks behind a removed one move down, y from 1 to 0, so an index must not be kept
    // across a removal.
    EXPECT_EQ(anim->GetIndexById("y"), 0);

    // The set's clock runs at its speed.
    anim->SetSpeed(2);
    // Both calls scale by the speed: setting 1 gives 2, and adding 1 gives 2 + 2 = 4. The longest
    // track left is 3, so the set is running at 2 and finished at 4.
    anim->SetTime(1);
    EXPECT_EQ(anim->GetTime(), 2.0f);
    EXPECT_FALSE(anim->IsFinished());
    anim->AddTime(1);
    EXPECT_EQ(anim->GetTime(), 4.0f);
    EXPECT_TRUE(anim->IsFinished());
    anim->ClearAnimValues();
    EXPECT_EQ(anim->GetAnimValueCount(), 0u);
}

// ---- Easing ----

struct Curve {
    const char* name;
    // A factory instead of an instance, so the static table owns no curves and each use gets a
    // fresh one.
    std::function<Ptr<TEV::IEasing>()> make;
    float quarter;
    float half;
    float threeQuarters;
};

// Serves the curves that need no constructor arguments; the bezier row passes its control points
// through a lambda.
template <class T>
Ptr<TEV::IEasing> Make()
{
    return Ptr<TEV::IEasing>(new T);
}

// An out curve mirrors its in curve: quad out at 0.25 is 1 - 0.5625 = 0.4375. A two-sided curve
// runs the in curve at half size first: quad at 0.25 is 0.25 / 2 = 0.125. "back" does not follow
// that halving, with -0.0997 against half of -0.0877. The back and elastic rows leave the range 0
// to 1 on purpose.
const Curve kCurves[] = {
    {"linear", Make<TEV::EasingLinear>, 0.25f, 0.5f, 0.75f},
    {"quad in", Make<TEV::EasingQuadIn>, 0.0625f, 0.25f, 0.5625f},
    {"quad out", Make<TEV::EasingQuadOut>, 0.4375f, 0.75f, 0.9375f},
    {"quad", Make<TEV::EasingQuad>, 0.125f, 0.5f, 0.875f},
    {"cubic in", Make<TEV::EasingCubicIn>, 0.015625f, 0.125f, 0.421875f},
    {"cubic out", Make<TEV::EasingCubicOut>, 0.578125f, 0.875f, 0.984375f},
    {"cubic", Make<TEV::EasingCubic>, 0.0625f, 0.5f, 0.9375f},
    {"quart in", Make<TEV::EasingQuartIn>, 0.00390625f, 0.0625f, 0.31640625f},
    {"quart out", Make<TEV::EasingQuartOut>, 0.68359375f, 0.9375f, 0.99609375f},
    {"quart", Make<TEV::EasingQuart>, 0.03125f, 0.5f, 0.96875f},
    {"quint in", Make<TEV::EasingQuintIn>, 0.0009765625f, 0.03125f, 0.2373046875f},
    {"quint out", Make<TEV::EasingQuintOut>, 0.7626953125f, 0.96875f, 0.9990234375f},
    {"quint", Make<TEV::EasingQuint>, 0.015625f, 0.5f, 0.984375f},
    {"sin in", Make<TEV::EasingSinIn>, 0.0761205f, 0.2928932f, 0.6173166f},
    {"sin out", Make<TEV::EasingSinOut>, 0.3826834f, 0.7071068f, 0.9238795f},
    {"sin", Make<TEV::EasingSin>, 0.1464466f, 0.5f, 0.8535534f},
    {"expo in", Make<TEV::EasingExpoIn>, 0.0055243f, 0.03125f, 0.1767767f},
    {"expo out", Make<TEV::EasingExpoOut>, 0.8232233f, 0.96875f, 0.9944757f},
    {"expo", Make<TEV::EasingExpo>, 0.015625f, 0.5f, 0.984375f},
    {"circ in", Make<TEV::EasingCircIn>, 0.0317542f, 0.1339746f, 0.3385622f},
    {"circ out", Make<TEV::EasingCircOut>, 0.6614378f, 0.8660254f, 0.9682458f},
    {"circ", Make<TEV::EasingCirc>, 0.0669873f, 0.5f, 0.9330127f},
    {"back in", Make<TEV::EasingBackIn>, -0.0641366f, -0.0876975f, 0.1825903f},
    {"back out", Make<TEV::EasingBackOut>, 0.8174097f, 1.0876975f, 1.0641366f},
    {"back", Make<TEV::EasingBack>, -0.0996818f, 0.5f, 1.0996818f},
    {"elastic in", Make<TEV::EasingElasticIn>, -0.0055243f, -0.015625f, 0.0883883f},
    {"elastic out", Make<TEV::EasingElasticOut>, 0.9116117f, 1.015625f, 1.0055243f},
    {"elastic", Make<TEV::EasingElastic>, -0.0078125f, 0.5f, 1.0078125f},
    {"bounce out", Make<TEV::EasingBounceOut>, 0.4726563f, 0.765625f, 0.9726563f},
    {"bounce in", Make<TEV::EasingBounceIn>, 0.0273438f, 0.234375f, 0.5273438f},
    {"bounce", Make<TEV::EasingBounce>, 0.1171875f, 0.5f, 0.8828125f},
    {"bezier", [] { return Ptr<TEV::IEasing>(new TEV::EasingBezier(0.42f, 0.0f, 0.58f, 1.0f)); }, 0.1291f, 0.5f,
     0.8709f},
};

TEST(EasingTest, EveryCurveAtItsEndsAndMiddles)
{
    for (const auto& c : kCurves) {
        SCOPED_TRACE(c.name);
        auto e = c.make();
        EXPECT_NEAR(e->Get(0), 0.0f, 1e-5f);
        EXPECT_NEAR(e->Get(1), 1.0f, 1e-5f);
        // The tolerance is wider than at the ends because some table values are rounded, the
        // bezier ones to four digits.
        EXPECT_NEAR(e->Get(0.25f), c.quarter, 2e-4f);
        EXPECT_NEAR(e->Get(0.5f), c.half, 2e-4f);
        EXPECT_NEAR(e->Get(0.75f), c.threeQuarters, 2e-4f);
        // Values between two ends, by progress, by duration and by a time window.
        EXPECT_NEAR(e->GetValue(0.5f, 10, 30), 10 + 20 * c.half, 5e-3f);
        // Elapsed 1 of 2 here and time 3 in the window 2 to 4 below are both progress 0.5. The
        // span of 20 magnifies the table's tolerance of 2e-4 to 4e-3, hence 5e-3.
        EXPECT_NEAR(e->GetValue(1.0f, 2.0f, 10, 30), 10 + 20 * c.half, 5e-3f);
        EXPECT_NEAR(e->GetValue(3.0f, 2.0f, 4.0f, 10, 30), 10 + 20 * c.half, 5e-3f);
        // No time to run: straight to the end, not a division by zero.
        EXPECT_NEAR(e->GetValue(0.0f, 0.0f, 10, 30), 30.0f, 1e-4f);
        EXPECT_NEAR(e->GetValue(2.0f, 2.0f, 2.0f, 10, 30), 30.0f, 1e-4f);
    }
}

TEST(EasingTest, GuardsAndBounds)
{
    // The plain power would give 2 to the -10, about 0.001, at 0, so the ends have to be exact
    // special cases; hence the equality without tolerance.
    EXPECT_EQ(TEV::EasingExpoIn().Get(0), 0.0f);
    EXPECT_EQ(TEV::EasingExpoOut().Get(1), 1.0f);
    TEV::EasingBounceOut bounce;
    // The first arc reaches 1 at about 0.364, where the next one takes over. The sweep below
    // checks that no arc goes beyond the range.
    EXPECT_NEAR(bounce.Get(1.0f / 2.75f), 1.0f, 1e-5f);
    for (int i = 0; i <= 100; ++i) {
        const float y = bounce.Get(float(i) / 100.0f);
        EXPECT_GE(y, 0.0f);
        EXPECT_LE(y, 1.0f + 1e-6f);
    }
    // The overshoot of the back curves is a parameter.
    TEV::EasingBackIn back;
    // Without overshoot the curve is a plain cube: 0.5 gives 0.125.
    back.SetBack(0);
    EXPECT_NEAR(back.Get(0.5f), 0.125f, 1e-6f);
}

TEST(EasingTest, BezierChainsAndComposites)
{
    for (float x : {0.1f, 0.3f, 0.9f}) {
        // Control points on the diagonal make a straight line, and the result must equal x
        // exactly, with no rounding from solving the curve. The default curve behaves the same.
        EXPECT_EQ(TEV::EasingBezier(0.25f, 0.25f, 0.75f, 0.75f).Get(x), x);
        EXPECT_EQ(TEV::EasingBezier().Get(x), x);
    }
    TEV::EasingBezier curve;
    curve.SetControlPoints(0.42f, 0.0f, 0.58f, 1.0f);
    EXPECT_NEAR(curve.Get(0.25f), TEV::EasingBezier::Get(0.25f, 0.42f, 0.0f, 0.58f, 1.0f), 1e-7f);

    TEV::EasingMultiBezier chain;
    // With no points added the chain returns its input.
    EXPECT_EQ(chain.Get(0.3f), 0.3f);
    // The end point comes first, then the two control points. Those lie on the line from 0,0 to
    // 0.5,0.8, so the segment is straight and 0.25 gives 0.4. After the last point the chain runs
    // on to 1,1, so 0.75 gives 0.8 + 0.1 = 0.9.
    chain.AddPoint(0.5f, 0.8f, 0.25f, 0.4f, 0.375f, 0.6f);
    EXPECT_NEAR(chain.Get(0.25f), 0.4f, 1e-5f);
    EXPECT_NEAR(chain.Get(0.5f), 0.8f, 1e-5f);
    EXPECT_NEAR(chain.Get(0.75f), 0.9f, 1e-5f);

    Ptr<TEV::EasingComposite> composite(new TEV::EasingComposite);
    EXPECT_EQ(composite->Get(0.3f), 0.3f);
    // Each curve is stretched over its own segment. At 0.25 the first is half done, and quad in
    // gives 0.25 of the height 0.25, so 0.0625. At 0.75 the second is halfway from 0.25 to 1, so
    // 0.625.
    composite->AddPoint(0.5f, 0.25f, new TEV::EasingQuadIn);
    composite->AddPoint(1.0f, 1.0f, new TEV::EasingLinear);
    EXPECT_NEAR(composite->Get(0.25f), 0.0625f, 1e-6f);
    EXPECT_NEAR(composite->Get(0.75f), 0.625f, 1e-6f);
    // Past the last point the value stays at that point's.
    EXPECT_EQ(composite->Get(1.5f), 1.0f);
    // A segment of no width ends at its point instead of dividing by zero.
    TEV::EasingComposite flat;
    // The curve may be null. From this point the rest runs straight to 1,1, so 0.5 gives 0.75.
    flat.AddPoint(0.0f, 0.5f, nullptr);
    EXPECT_EQ(flat.Get(0.0f), 0.5f);
    EXPECT_NEAR(flat.Get(0.5f), 0.75f, 1e-6f);
}

}  // namespace
