// Keyframe animation: segment lookup and interpolation per value type, instances with
// delays, repeats and callbacks driven frame by frame, and timelines that own them.
#include "Kiln/KilnAnim.h"
#include "Kiln/KilnAnimTimeline.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Kiln::Anim;
using Kiln::AnimFrame;
using Kiln::AnimFrameFloat;
using Kiln::AnimInstance;
using Kiln::AnimTimeline;
using Kiln::AnimUtil;

// Property names are told apart by address; kOtherPosition has the same text on purpose.
const char kPosition[] = "position";
const char kOtherPosition[] = "position";
const char kAlpha[] = "alpha";

// Records what each animation hands it.
class RecordingTarget : public Kiln::IAnimTarget {
public:
    struct Call {
        const char* hash;
        float value;
        float time;
    };
    bool UpdateFromAnimation(AnimInstance* instance) override
    {
        float value = 0.0f;
        if (instance->getAnimation()->getType() == AnimFrame::ANIM_TYPE_FLOAT)
            value = static_cast<AnimFrameFloat*>(instance->getCurrentData())->data;
        else if (instance->getAnimation()->getType() == AnimFrame::ANIM_TYPE_VEC2)
            last2 = static_cast<Kiln::AnimFrameVec2*>(instance->getCurrentData())->data;
        calls.push_back({instance->getTargetPropertyHash(), value, instance->getCurrentTime()});
        return true;
    }
    float lastValue() const { return calls.empty() ? -1.0f : calls.back().value; }

    std::vector<Call> calls;
    CIwFVec2 last2;
};

struct Counter {
    int starts = 0, ends = 0, repeats = 0;
    void start() { ++starts; }
    void end() { ++ends; }
    void repeat() { ++repeats; }

    void attach(AnimInstance* instance)
    {
        instance->setStartCallback(fastdelegate::MakeDelegate(this, &Counter::start));
        instance->setEndCallback(fastdelegate::MakeDelegate(this, &Counter::end));
        instance->setRepeatCallback(fastdelegate::MakeDelegate(this, &Counter::repeat));
    }
};

Anim* floatAnim(std::vector<std::pair<float, float>> keys, float duration)
{
    Anim* anim = new Anim;
    anim->setType(AnimFrame::ANIM_TYPE_FLOAT);
    anim->setDuration(duration);
    for (auto [time, value] : keys) {
        auto* f = new AnimFrameFloat;
        f->time = time;
        f->data = value;
        anim->addFrame(f);
    }
    return anim;
}

float valueAt(const Anim& anim, float t, Anim::eAnimInterpolation mode)
{
    AnimFrameFloat out;
    out.data = -999.0f;
    anim.calculateCurrentData(t, &out, mode);
    return out.data;
}

// A timeline playing one 0 -> 100 over 1 s float animation on the recording target.
class TimelineFixture : public ::testing::Test {
protected:
    void SetUp() override { timeline = new AnimTimeline; }
    void TearDown() override { delete timeline; }

    AnimInstance* addPlaying(int repeatCount, float delay = 0.0f)
    {
        AnimInstance* instance = AnimUtil::createAnimInstance(floatAnim({{0, 0}, {1, 100}}, 1.0f), &target, kPosition,
                                                              repeatCount, false, delay, true);
        counter.attach(instance);
        timeline->addAnimation(instance);
        instance->play();
        return instance;
    }
    // One game frame: the run count moves on, then the timeline advances.
    void frame(float ms = 16.0f)
    {
        AnimTimeline::updateRunCount();
        timeline->update(ms, nullptr);
    }

    AnimTimeline* timeline = nullptr;
    RecordingTarget target;
    Counter counter;
};

TEST(AnimTest, SegmentLookupAroundTheKeyframes)
{
    std::unique_ptr<Anim> anim(floatAnim({{0.5f, 1}, {1, 2}, {2, 3}}, 2.0f));
    struct {
        float t;
        int a, b;
    } cases[] = {
        {0.0f, 0, 0},                // before the first keyframe: held at it
        {0.5f, 0, 1},                // exactly on a keyframe: the segment it starts
        {1.2f, 1, 2}, {2.0f, 2, 2},  // at and after the last: held at it
        {9.0f, 2, 2},
    };
    for (const auto& c : cases) {
        AnimFrame* a = nullptr;
        AnimFrame* b = nullptr;
        ASSERT_TRUE(anim->getCurrentFrame(c.t, a, b));
        EXPECT_EQ(a, anim->getFrame(c.a)) << c.t;
        EXPECT_EQ(b, anim->getFrame(c.b)) << c.t;
    }
    EXPECT_EQ(anim->getLastFrame(), anim->getFrame(2));

    Anim empty;
    AnimFrame* a = nullptr;
    AnimFrame* b = nullptr;
    EXPECT_FALSE(empty.getCurrentFrame(0.0f, a, b));
    AnimFrameFloat untouched;
    untouched.data = 7.0f;
    empty.setType(AnimFrame::ANIM_TYPE_FLOAT);
    empty.calculateCurrentData(0.5f, &untouched, Anim::ANIM_INTERPOLATION_LINEAR);
    EXPECT_EQ(untouched.data, 7.0f);

    std::unique_ptr<Anim> single(floatAnim({{1, 42}}, 1.0f));
    EXPECT_EQ(valueAt(*single, 0.0f, Anim::ANIM_INTERPOLATION_LINEAR), 42.0f);
    EXPECT_EQ(valueAt(*single, 5.0f, Anim::ANIM_INTERPOLATION_CATMULLROM), 42.0f);
}

// A lookup remembers its segment: times that move on, go back, leave the keyframes and come
// back, or reach keyframes added since, each find what a search of the whole list finds.
TEST(AnimTest, SegmentLookupFollowsTheTimeAndTheKeyframesAdded)
{
    std::unique_ptr<Anim> anim(floatAnim({{0, 0}, {1, 10}, {2, 0}, {3, 10}}, 3.0f));
    struct {
        float t;
        int p0, a, b;
    } steps[] = {
        {0.5f, 0, 0, 1}, {0.7f, 0, 0, 1},  {1.5f, 0, 1, 2}, {0.2f, 0, 0, 1}, {2.5f, 1, 2, 3},   {3.0f, 3, 3, 3},
        {2.9f, 1, 2, 3}, {-1.0f, 0, 0, 0}, {1.0f, 0, 1, 2}, {2.0f, 1, 2, 3}, {1.999f, 0, 1, 2},
    };
    for (const auto& s : steps) {
        AnimFrame *p0, *p1, *p2, *p3;
        ASSERT_TRUE(anim->getCurrentFrame4(s.t, p0, p1, p2, p3));
        EXPECT_EQ(p0, anim->getFrame(s.p0)) << s.t;
        EXPECT_EQ(p1, anim->getFrame(s.a)) << s.t;
        EXPECT_EQ(p2, anim->getFrame(s.b)) << s.t;
        EXPECT_EQ(p3, p2) << s.t;
    }
    // Linear values along the same walk, the segment changing between the calls.
    EXPECT_FLOAT_EQ(valueAt(*anim, 0.25f, Anim::ANIM_INTERPOLATION_LINEAR), 2.5f);
    EXPECT_FLOAT_EQ(valueAt(*anim, 2.25f, Anim::ANIM_INTERPOLATION_LINEAR), 2.5f);
    EXPECT_FLOAT_EQ(valueAt(*anim, 0.75f, Anim::ANIM_INTERPOLATION_LINEAR), 7.5f);

    // A keyframe added while the time sits in the last segment: past the old end the new
    // segment is found, before it the old one still.
    std::unique_ptr<Anim> growing(floatAnim({{0, 0}, {1, 10}}, 1.0f));
    EXPECT_FLOAT_EQ(valueAt(*growing, 0.5f, Anim::ANIM_INTERPOLATION_LINEAR), 5.0f);
    auto* added = new AnimFrameFloat;
    added->time = 2.0f;
    added->data = 30.0f;
    growing->addFrame(added);
    EXPECT_FLOAT_EQ(valueAt(*growing, 1.5f, Anim::ANIM_INTERPOLATION_LINEAR), 20.0f);
    EXPECT_FLOAT_EQ(valueAt(*growing, 0.5f, Anim::ANIM_INTERPOLATION_LINEAR), 5.0f);

    // Out of order, a remembered segment that holds the time is not the one the search finds
    // (the first keyframe later than the time ends it): the search decides.
    std::unique_ptr<Anim> unordered(floatAnim({{0, 0}, {3, 30}, {1, 10}, {5, 50}}, 5.0f));
    AnimFrame *a, *b;
    ASSERT_TRUE(unordered->getCurrentFrame(4.0f, a, b));
    EXPECT_EQ(a, unordered->getFrame(2));
    EXPECT_EQ(b, unordered->getFrame(3));
    ASSERT_TRUE(unordered->getCurrentFrame(2.0f, a, b));
    EXPECT_EQ(a, unordered->getFrame(0));
    EXPECT_EQ(b, unordered->getFrame(1));
}

TEST(AnimTest, InterpolationModesForFloats)
{
    std::unique_ptr<Anim> anim(floatAnim({{0, 0}, {1, 10}, {2, 0}, {3, 10}}, 3.0f));
    EXPECT_EQ(valueAt(*anim, 1.5f, Anim::ANIM_INTERPOLATION_NONE), 10.0f);
    EXPECT_FLOAT_EQ(valueAt(*anim, 1.5f, Anim::ANIM_INTERPOLATION_LINEAR), 5.0f);
    // Control values 0, 10, 0, 0: the keyframe after the segment is not used.
    EXPECT_FLOAT_EQ(valueAt(*anim, 1.5f, Anim::ANIM_INTERPOLATION_CATMULLROM), 5.625f);

    AnimFrame *p0, *p1, *p2, *p3;
    ASSERT_TRUE(anim->getCurrentFrame4(1.5f, p0, p1, p2, p3));
    EXPECT_EQ(p0, anim->getFrame(0));
    EXPECT_EQ(p1, anim->getFrame(1));
    EXPECT_EQ(p2, anim->getFrame(2));
    EXPECT_EQ(p3, anim->getFrame(2));
    // In the first segment the first keyframe stands in for the one before it.
    ASSERT_TRUE(anim->getCurrentFrame4(0.5f, p0, p1, p2, p3));
    EXPECT_EQ(p0, anim->getFrame(0));
    EXPECT_EQ(p1, anim->getFrame(0));
}

TEST(AnimTest, EasingsSplitTheSegmentAtHalfway)
{
    std::unique_ptr<Anim> anim(floatAnim({{0, 0}, {1, 1}}, 1.0f));
    anim->getFrame(0)->setEasing(Kiln::ANIM_EASE_QUAD_IN, Kiln::ANIM_EASE_QUAD_OUT);
    // Each easing takes the whole progress, so the halves do not join.
    EXPECT_NEAR(valueAt(*anim, 0.4999f, Anim::ANIM_INTERPOLATION_LINEAR), 0.25f, 1e-3f);
    EXPECT_FLOAT_EQ(valueAt(*anim, 0.5f, Anim::ANIM_INTERPOLATION_LINEAR), 0.75f);
    // The easing belongs to the keyframe that starts the segment.
    anim->getFrame(0)->setEasing(static_cast<Kiln::AnimEaseFunction>(nullptr));
    anim->getFrame(1)->setEasing(Kiln::ANIM_EASE_QUAD_IN);
    EXPECT_FLOAT_EQ(valueAt(*anim, 0.3f, Anim::ANIM_INTERPOLATION_LINEAR), 0.3f);
    // An unknown ease type is the identity.
    anim->getFrame(0)->setEasing(static_cast<Kiln::AnimEaseType>(99));
    EXPECT_FLOAT_EQ(valueAt(*anim, 0.3f, Anim::ANIM_INTERPOLATION_LINEAR), 0.3f);
}

TEST(AnimTest, LinearColoursStayWholeOtherTypesHold)
{
    std::unique_ptr<Anim> colour(AnimUtil::createVec4Anim(CIwFVec4(0, 0, 0, 255), CIwFVec4(255, 0, 0, 255), 1.0f));
    Kiln::AnimFrameVec4 out;
    colour->calculateCurrentData(0.5f, &out, Anim::ANIM_INTERPOLATION_LINEAR);
    EXPECT_EQ(out.data.x, 127.0f);  // 127.5 truncated
    EXPECT_EQ(out.data.w, 255.0f);
    colour->calculateCurrentData(0.5f, &out, Anim::ANIM_INTERPOLATION_CATMULLROM);
    EXPECT_NE(out.data.x, (float)(int)out.data.x);  // only linear colours are truncated

    std::unique_ptr<Anim> vec3(AnimUtil::createVec3Anim(CIwFVec3(0, 0, 0), CIwFVec3(1, 2, 3), 2.0f));
    Kiln::AnimFrameVec3 out3;
    vec3->calculateCurrentData(0.5f, &out3, Anim::ANIM_INTERPOLATION_LINEAR);
    EXPECT_FLOAT_EQ(out3.data.x, 0.25f);
    EXPECT_FLOAT_EQ(out3.data.z, 0.75f);

    // Bools and strings take the segment's first value whatever the mode.
    Anim text;
    text.setType(AnimFrame::ANIM_TYPE_STRING);
    text.setDuration(1.0f);
    for (auto [time, s] : {std::pair{0.0f, "one"}, std::pair{1.0f, "two"}}) {
        auto* f = new Kiln::AnimFrameString;
        f->time = time;
        f->data = s;
        text.addFrame(f);
    }
    Kiln::AnimFrameString outText;
    text.calculateCurrentData(0.99f, &outText, Anim::ANIM_INTERPOLATION_CATMULLROM);
    EXPECT_TRUE(outText.data == "one");
    text.calculateCurrentData(1.0f, &outText, Anim::ANIM_INTERPOLATION_LINEAR);
    EXPECT_TRUE(outText.data == "two");
}

TEST(AnimTest, FactoriesBuildTheKeyframes)
{
    std::unique_ptr<Anim> f(AnimUtil::createFloatAnim(2, 4, 0.5f, Kiln::ANIM_EASE_CUB_OUT, 7));
    EXPECT_EQ(f->getType(), AnimFrame::ANIM_TYPE_FLOAT);
    EXPECT_EQ(f->getCategory(), 7);
    EXPECT_EQ(f->getDuration(), 0.5f);
    ASSERT_EQ(f->getFrameCount(), 2);
    EXPECT_EQ(f->getFrame(0)->easing1, Kiln::anim_CubEaseOut);
    EXPECT_EQ(f->getFrame(0)->easing2, Kiln::anim_CubEaseOut);
    EXPECT_EQ(f->getFrame(1)->easing1, nullptr);
    EXPECT_EQ(f->getFrame(1)->time, 0.5f);

    std::unique_ptr<Anim> path(AnimUtil::createVec2Anim(CIwFVec2(0, 0), CIwFVec2(10, 0), CIwFVec2(10, 10), 0.25f, 0.75f,
                                                        Kiln::ANIM_EASE_QUAD_IN, 1));
    ASSERT_EQ(path->getFrameCount(), 3);
    EXPECT_EQ(path->getDuration(), 0.75f);
    const float times[] = {0.0f, 0.25f, 0.75f};
    int i = 0;
    for (AnimFrame* frame : *path)
        EXPECT_EQ(frame->time, times[i++]);
    EXPECT_EQ(path->getFrame(1)->easing1, Kiln::anim_QuadEaseIn);
    EXPECT_EQ(path->getFrame(2)->easing1, nullptr);
    Kiln::AnimFrameVec2 out;
    path->calculateCurrentData(0.5f, &out, Anim::ANIM_INTERPOLATION_LINEAR);
    EXPECT_FLOAT_EQ(out.data.x, 10.0f);
    EXPECT_FLOAT_EQ(out.data.y, 2.5f);  // quadratic-in at half the second segment

    RecordingTarget target;
    std::unique_ptr<AnimInstance> inst(
        AnimUtil::createAnimInstance(AnimUtil::createFloatAnim(0, 1, 1), &target, kAlpha, 3, true, 0.2f, false));
    EXPECT_EQ(inst->getTargetElement(), &target);
    EXPECT_EQ(inst->getTargetPropertyHash(), kAlpha);
    EXPECT_EQ(inst->getRepeatCount(), 3);
    EXPECT_TRUE(inst->isDelta());
    EXPECT_EQ(inst->getDelay(), 0.2f);
    EXPECT_FALSE(inst->isInterpolated());
    EXPECT_TRUE(inst->isManaged());
    EXPECT_TRUE(inst->isFinished());
    ASSERT_NE(inst->getCurrentData(), nullptr);
    EXPECT_FALSE(inst->isCurrentDataValid());

    AnimTimeline* tl = AnimUtil::createTimeline(AnimUtil::createFloatAnim(0, 1, 1), &target, kAlpha, 1, false, 0, true);
    ASSERT_EQ(tl->getAnimationCount(), 1);
    EXPECT_EQ((*tl->begin())->getParent(), tl);
    EXPECT_EQ((*tl->begin())->getInterpolated(), Anim::ANIM_INTERPOLATION_LINEAR);
    delete tl;
}

TEST_F(TimelineFixture, OnePassRunsToTheEndThenIsDropped)
{
    addPlaying(1);
    frame();
    EXPECT_EQ(counter.starts, 1);
    EXPECT_NEAR(target.lastValue(), 1.6f, 1e-3f);
    frame();
    EXPECT_NEAR(target.lastValue(), 3.2f, 1e-3f);
    for (int i = 2; i < 62; ++i)
        frame();
    EXPECT_LT(target.lastValue(), 100.0f);
    frame();  // the clock reaches 1 s: the final value, but no end yet
    EXPECT_EQ(target.lastValue(), 100.0f);
    EXPECT_EQ(counter.ends, 0);
    EXPECT_EQ(counter.repeats, 0);
    EXPECT_EQ(timeline->getAnimationCount(), 1);
    const size_t calls = target.calls.size();
    frame();  // reports the end, applies nothing more
    EXPECT_EQ(counter.ends, 1);
    EXPECT_EQ(target.calls.size(), calls);
    EXPECT_EQ(timeline->getAnimationCount(), 0);
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_EQ(counter.starts, 1);
}

TEST_F(TimelineFixture, RepeatCountZeroLoopsForEver)
{
    addPlaying(0);
    for (int i = 0; i < 63; ++i)
        frame();
    // 1.008 s wraps to 0.008 s.
    EXPECT_NEAR(target.calls.back().time, 0.008f, 1e-4f);
    EXPECT_NEAR(target.lastValue(), 0.8f, 1e-2f);
    EXPECT_EQ(counter.repeats, 1);
    for (int i = 0; i < 63 * 4; ++i)
        frame();
    EXPECT_EQ(counter.repeats, 5);
    EXPECT_EQ(counter.ends, 0);
    EXPECT_EQ(counter.starts, 1);
    EXPECT_EQ(timeline->getAnimationCount(), 1);
}

TEST_F(TimelineFixture, RepeatCountGivesThatManyPasses)
{
    addPlaying(3);
    int updates = 0;
    while (timeline->getAnimationCount() == 1 && updates < 1000) {
        frame(125.0f);
        ++updates;
    }
    // Three passes of eight 125 ms frames, the last one held at the end, then the end.
    EXPECT_EQ(updates, 25);
    EXPECT_EQ(counter.repeats, 2);
    EXPECT_EQ(counter.ends, 1);
    EXPECT_EQ(target.lastValue(), 100.0f);
}

TEST_F(TimelineFixture, DelayHoldsTheFirstPass)
{
    AnimInstance* instance = addPlaying(1, 0.1f);
    for (int i = 0; i < 6; ++i)
        frame();
    EXPECT_TRUE(target.calls.empty());
    EXPECT_TRUE(instance->isDelayed());
    EXPECT_EQ(counter.starts, 0);
    frame();  // the delay ends; this frame already advances a whole frame time
    EXPECT_FALSE(instance->isDelayed());
    EXPECT_EQ(counter.starts, 1);
    ASSERT_EQ(target.calls.size(), 1u);
    EXPECT_NEAR(target.calls[0].time, 0.016f, 1e-6f);
}

TEST_F(TimelineFixture, SecondUpdateInAFrameOnlyReappliesValues)
{
    addPlaying(1);
    frame();
    const float value = target.lastValue();
    timeline->update(16.0f, nullptr);
    ASSERT_EQ(target.calls.size(), 2u);
    EXPECT_EQ(target.lastValue(), value);
    frame();
    EXPECT_NEAR(target.lastValue(), 3.2f, 1e-3f);
}

TEST_F(TimelineFixture, TimeScalePauseAndUnplayedInstances)
{
    AnimInstance* playing = addPlaying(1);
    timeline->setTimeScale(2.0f);
    frame();
    EXPECT_NEAR(target.lastValue(), 3.2f, 1e-3f);
    playing->pause();
    frame();
    EXPECT_EQ(timeline->getAnimationCount(), 1);  // paused instances stay
    EXPECT_NEAR(playing->getCurrentTime(), 0.032f, 1e-6f);
    timeline->play();
    frame();
    EXPECT_NEAR(target.lastValue(), 6.4f, 1e-3f);

    // An instance left stopped is dropped at the next update.
    timeline->addAnimation(
        AnimUtil::createAnimInstance(AnimUtil::createFloatAnim(0, 1, 1), &target, kAlpha, 1, false, 0, true));
    EXPECT_EQ(timeline->getAnimationCount(), 2);
    frame();
    EXPECT_EQ(timeline->getAnimationCount(), 1);
    EXPECT_EQ(timeline->GetAnimation(kAlpha), nullptr);
}

TEST_F(TimelineFixture, PropertiesAreFoundByAddress)
{
    AnimInstance* position = addPlaying(1);
    EXPECT_EQ(position->getParent(), timeline);
    EXPECT_TRUE(position->isManaged());
    EXPECT_EQ(timeline->GetAnimation(kPosition), position);
    EXPECT_EQ(timeline->GetAnimation(kOtherPosition), nullptr);
    timeline->removeAnimation(kOtherPosition);
    EXPECT_EQ(timeline->getAnimationCount(), 1);
    timeline->removeAnimation(kPosition);
    EXPECT_EQ(timeline->getAnimationCount(), 0);
}

TEST_F(TimelineFixture, ClearAnimationsAppliesFinalValuesWithoutEnding)
{
    RecordingTarget pathTarget;
    AnimInstance* move = AnimUtil::createAnimInstance(AnimUtil::createVec2Anim(CIwFVec2(0, 0), CIwFVec2(300, 40), 2.0f),
                                                      &pathTarget, kPosition, 1, false, 0, true);
    Counter moveCounter;
    moveCounter.attach(move);
    timeline->addAnimation(move);
    move->play();
    // A looping one that has already done passes must not report an end either.
    addPlaying(3);
    for (int i = 0; i < 80; ++i)
        frame();
    ASSERT_EQ(counter.repeats, 1);
    EXPECT_LT(pathTarget.last2.x, 300.0f);
    timeline->ClearAnimations(nullptr);
    EXPECT_EQ(pathTarget.last2.x, 300.0f);
    EXPECT_EQ(pathTarget.last2.y, 40.0f);
    EXPECT_EQ(target.lastValue(), 100.0f);
    EXPECT_EQ(counter.ends, 0);
    EXPECT_EQ(moveCounter.ends, 0);
    EXPECT_EQ(timeline->getAnimationCount(), 0);
}

TEST_F(TimelineFixture, EndActionsMayChangeTheTimelineTheyRunIn)
{
    auto make = [&](float seconds, int repeatCount) {
        AnimInstance* instance = AnimUtil::createAnimInstance(floatAnim({{0, 0}, {seconds, 1}}, seconds), &target,
                                                              kAlpha, repeatCount, false, 0, true);
        timeline->addAnimation(instance);
        instance->play();
        return instance;
    };
    AnimInstance* first = make(0.1f, 1);
    AnimInstance* looping = make(1.0f, 0);
    AnimInstance* later = nullptr;
    // Ending, the first drops the looping one behind it and starts another, which in turn
    // empties the whole timeline, itself included, when it ends.
    first->setEndAction([&] {
        timeline->removeAnimation(looping);
        later = make(0.1f, 1);
        later->setEndAction([&] { timeline->clear(); });
    });
    for (int i = 0; i < 20 && !later; ++i)
        frame();
    ASSERT_NE(later, nullptr);
    ASSERT_EQ(timeline->getAnimationCount(), 1);
    EXPECT_EQ(*timeline->begin(), later);
    for (int i = 0; i < 20 && timeline->getAnimationCount() > 0; ++i)
        frame();
    EXPECT_EQ(timeline->getAnimationCount(), 0);
}

TEST(AnimInstanceTest, CallbacksAndActionsRunOnce)
{
    RecordingTarget target;
    AnimInstance instance;
    instance.setAnimation(AnimUtil::createFloatAnim(0, 10, 0.1f));
    instance.setTarget(&target, kAlpha);
    instance.setRepeatCount(1);
    Counter counter;
    counter.attach(&instance);
    int startActions = 0, endActions = 0;
    instance.setStartAction([&] { ++startActions; });
    instance.setEndAction([&] { ++endActions; });
    for (int round = 0; round < 2; ++round) {
        instance.restart();
        for (int i = 0; i < 5; ++i)
            instance.update(50.0f);
        EXPECT_TRUE(instance.isFinished());
    }
    // Start and end callbacks and actions are cleared once called; the repeat one stays.
    EXPECT_EQ(counter.starts, 1);
    EXPECT_EQ(counter.ends, 1);
    EXPECT_EQ(startActions, 1);
    EXPECT_EQ(endActions, 1);
    EXPECT_EQ(target.lastValue(), 10.0f);

    // A given target takes the place of the target element.
    RecordingTarget other;
    instance.restart();
    instance.update(50.0f, &other);
    EXPECT_EQ(other.calls.size(), 1u);

    // Stopped instances apply nothing unless forced.
    instance.stop();
    const size_t before = other.calls.size();
    instance.updateTargetOnly(&other);
    EXPECT_EQ(other.calls.size(), before);
    instance.forceUpdateTargetOnly(&other);
    EXPECT_EQ(other.calls.size(), before + 1);
}

TEST(AnimInstanceTest, AnimationOfUnknownTypeAppliesNothing)
{
    RecordingTarget target;
    AnimInstance instance;
    Anim* odd = new Anim;
    odd->setDuration(1.0f);
    odd->setType(static_cast<AnimFrame::eAnimType>(9));
    instance.setAnimation(AnimUtil::createFloatAnim(0, 1, 1));
    ASSERT_NE(instance.getCurrentData(), nullptr);
    instance.setAnimation(odd);  // the float animation is deleted with its data
    EXPECT_EQ(instance.getCurrentData(), nullptr);
    instance.setTarget(&target, kAlpha);
    instance.play();
    instance.update(16.0f);
    instance.forceUpdateTargetOnly();
    EXPECT_TRUE(target.calls.empty());
}

struct CountedTimeline : AnimTimeline {
    explicit CountedTimeline(int* deaths) : deaths(deaths) {}
    ~CountedTimeline() override { ++*deaths; }
    int* deaths;
};

TEST(AnimTimelinesManagerTest, ReleasesItsTimelines)
{
    int deaths = 0;
    {
        Kiln::AnimTimelinesManager manager;
        manager.addTimeline(new CountedTimeline(&deaths));
        manager.addTimeline(new CountedTimeline(&deaths));
        EXPECT_EQ(std::distance(manager.begin(), manager.end()), 2);
        manager.clearTimelines();
        EXPECT_EQ(deaths, 2);
        EXPECT_EQ(manager.begin(), manager.end());
        manager.addTimeline(new CountedTimeline(&deaths));
    }
    EXPECT_EQ(deaths, 3);
}

}  // namespace
