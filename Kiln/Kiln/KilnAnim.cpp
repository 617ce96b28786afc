/*
 * Finds the keyframes around a time, blends their values and plays the result on a target. An
 * update advances the instance's clock through delay and passes, then asks its animation for the
 * value at that time; the animation picks the segment, eases the progress and writes into the
 * instance's own keyframe, and the target is then called with the instance. That keyframe must be
 * of the animation's value type, since the blending casts without a check. The factories at the
 * end build lists of two or three keyframes and wrap them in instances and timelines.
 */
#include "Kiln/KilnAnim.h"

#include "Kiln/KilnAnimTimeline.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace Kiln {

namespace {

float lerp(float a, float b, float u)
{
    // Progress is not clamped, so an easing that leaves 0..1 carries the value beyond a or b.
    return a + (b - a) * u;
}

// The curve passes through p1 at u = 0 and p2 at u = 1; p0 and p3 only bend it. For 0, 0, 10, 10
// it gives 5 at u = 0.5, but about 2.03 at 0.25, where a straight line gives 2.5.
float catmullRom(float p0, float p1, float p2, float p3, float u)
{
    const float u2 = u * u;
    const float u3 = u2 * u;
    return 0.5f * (2.0f * p1 + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * u3);
}

// Linear colours stay whole: truncated toward zero, within a signed 16-bit range.
float wholeChannel(float v)
{
    // The negated test also catches NaN, which becomes 0. Both limits are checked before the cast
    // because converting a float outside the 16-bit range is undefined; 127.9 becomes 127 and -3.7
    // becomes -3.
    if (!(v > -32768.0f))
        return v != v ? 0.0f : -32768.0f;
    if (v > 32767.0f)
        return 32767.0f;
    return (float)(int16_t)v;
}

CIwFVec2 lerp(const CIwFVec2& a, const CIwFVec2& b, float u)
{
    return CIwFVec2(lerp(a.x, b.x, u), lerp(a.y, b.y, u));
}
CIwFVec3 lerp(const CIwFVec3& a, const CIwFVec3& b, float u)
{
    return CIwFVec3(lerp(a.x, b.x, u), lerp(a.y, b.y, u), lerp(a.z, b.z, u));
}
CIwFVec4 lerp(const CIwFVec4& a, const CIwFVec4& b, float u)
{
    return CIwFVec4(wholeChannel(lerp(a.x, b.x, u)), wholeChannel(lerp(a.y, b.y, u)), wholeChannel(lerp(a.z, b.z, u)),
                    wholeChannel(lerp(a.w, b.w, u)));
}

CIwFVec2 catmullRom(const CIwFVec2& p0, const CIwFVec2& p1, const CIwFVec2& p2, const CIwFVec2& p3, float u)
{
    return CIwFVec2(catmullRom(p0.x, p1.x, p2.x, p3.x, u), catmullRom(p0.y, p1.y, p2.y, p3.y, u));
}
CIwFVec3 catmullRom(const CIwFVec3& p0, const CIwFVec3& p1, const CIwFVec3& p2, const CIwFVec3& p3, float u)
{
    return CIwFVec3(catmullRom(p0.x, p1.x, p2.x, p3.x, u), catmullRom(p0.y, p1.y, p2.y, p3.y, u),
                    catmullRom(p0.z, p1.z, p2.z, p3.z, u));
}
CIwFVec4 catmullRom(const CIwFVec4& p0, const CIwFVec4& p1, const CIwFVec4& p2, const CIwFVec4& p3, float u)
{
    // Unlike the linear blend, this one keeps fractions.
    return CIwFVec4(catmullRom(p0.x, p1.x, p2.x, p3.x, u), catmullRom(p0.y, p1.y, p2.y, p3.y, u),
                    catmullRom(p0.z, p1.z, p2.z, p3.z, u), catmullRom(p0.w, p1.w, p2.w, p3.w, u));
}

// The value of a numeric keyframe type at progress u between the control keyframes.
template <class Frame>
void interpolate(AnimFrame* out, AnimFrame* p0, AnimFrame* a, AnimFrame* b, AnimFrame* p3, float u,
                 Anim::eAnimInterpolation mode)
{
    auto& result = static_cast<Frame*>(out)->data;
    const auto& va = static_cast<Frame*>(a)->data;
    // Without interpolation the value stays at a until b's time is reached. The early return also
    // keeps p0 and p3 from being read when a time lies outside the list.
    if (mode == Anim::ANIM_INTERPOLATION_NONE || a == b) {
        result = va;
        return;
    }
    const auto& vb = static_cast<Frame*>(b)->data;
    if (mode == Anim::ANIM_INTERPOLATION_CATMULLROM)
        result = catmullRom(static_cast<Frame*>(p0)->data, va, vb, static_cast<Frame*>(p3)->data, u);
    else
        result = lerp(va, vb, u);
}

}  // namespace

// --- AnimFrame ---------------------------------------------------------------------------

void AnimFrame::setEasing(AnimEaseType type)
{
    easing1 = easing2 = GetAnimEaseTypeFunction(type);
}

void AnimFrame::setEasing(AnimEaseType first, AnimEaseType second)
{
    easing1 = GetAnimEaseTypeFunction(first);
    easing2 = GetAnimEaseTypeFunction(second);
}

void AnimFrame::setEasing(AnimEaseFunction function)
{
    // A null function is allowed and leaves the progress linear.
    easing1 = easing2 = function;
}

void AnimFrame::setEasing(AnimEaseFunction first, AnimEaseFunction second)
{
    easing1 = first;
    easing2 = second;
}

// The class made here must match the cast calculateCurrentData does for the same type.
// AnimInstance keeps a null result as "no value" and then neither computes nor updates its target.
AnimFrame* CreateAnimFrame(int type)
{
    switch (type) {
    case AnimFrame::ANIM_TYPE_BOOL:
        return new AnimFrameBool;
    case AnimFrame::ANIM_TYPE_FLOAT:
        return new AnimFrameFloat;
    case AnimFrame::ANIM_TYPE_VEC2:
        return new AnimFrameVec2;
    case AnimFrame::ANIM_TYPE_VEC3:
        return new AnimFrameVec3;
    case AnimFrame::ANIM_TYPE_VEC4:
        return new AnimFrameVec4;
    case AnimFrame::ANIM_TYPE_STRING:
        return new AnimFrameString;
    default:
        return nullptr;
    }
}

// --- Anim --------------------------------------------------------------------------------

Anim::~Anim() = default;

void Anim::addFrame(AnimFrame* frame)
{
    if (!frame)
        return;
    // Written as a negation so that a NaN time also marks the list unordered; equal times are
    // allowed. The remembered segment needs no clearing: a keyframe added in order cannot fall
    // inside it, and one out of order switches its use off for good.
    if (!frames.empty() && !(frame->time >= frames.back()->time))
        ordered = false;
    frames.emplace_back(frame);
}

// A search writes the remembered segment although the method is const, so calls on one animation
// from several threads need a lock outside.
bool Anim::findSegment(float seconds, AnimFrame*& before, AnimFrame*& a, AnimFrame*& b) const
{
    // In a list in time order, the inner segment that holds the time is the one the search
    // below finds; a time outside it (or NaN) fails the test and is searched for.
    if (lastB && ordered && lastA->time <= seconds && seconds < lastB->time) {
        before = lastBefore;
        a = lastA;
        b = lastB;
        return true;
    }
    if (frames.empty())
        return false;
    // Outside the list the nearest end keyframe is held, and the equal pointers tell the caller
    // that there is nothing to blend.
    if (frames.size() == 1 || seconds < frames.front()->time) {
        before = a = b = frames.front().get();
        return true;
    }
    if (seconds >= frames.back()->time) {
        before = a = b = frames.back().get();
        return true;
    }
    // The strict comparison makes a keyframe's exact time the start of its segment: with keyframes
    // at 0, 1 and 2, time 1 gives a = 1 and b = 2. Of several keyframes sharing a time, the last
    // becomes a, so such a pair makes a sudden jump.
    const auto next = std::find_if(frames.begin() + 1, frames.end(),
                                   [seconds](const std::unique_ptr<AnimFrame>& f) { return f->time > seconds; });
    // Unordered keyframes are the builder's fault; hold the last one rather than read past.
    if (next == frames.end()) {
        before = a = b = frames.back().get();
        return true;
    }
    b = next->get();
    a = (next - 1)->get();
    // The first keyframe stands in for the one before it.
    before = next - 1 == frames.begin() ? a : (next - 2)->get();
    lastBefore = before;
    lastA = a;
    lastB = b;
    return true;
}

bool Anim::getCurrentFrame(float seconds, AnimFrame*& a, AnimFrame*& b) const
{
    AnimFrame* before = nullptr;
    return findSegment(seconds, before, a, b);
}

bool Anim::getCurrentFrame4(float seconds, AnimFrame*& p0, AnimFrame*& p1, AnimFrame*& p2, AnimFrame*& p3) const
{
    if (!findSegment(seconds, p0, p1, p2))
        return false;
    // The segment's end also serves as the last control, so the curve does not look past it.
    p3 = p2;
    return true;
}

void Anim::calculateCurrentData(float seconds, AnimFrame* out, eAnimInterpolation mode) const
{
    if (!out)
        return;
    AnimFrame* p0 = nullptr;
    AnimFrame* a = nullptr;
    AnimFrame* b = nullptr;
    AnimFrame* p3 = nullptr;
    // Only Catmull-Rom mode fills p0 and p3; in the other modes they stay null and must not be
    // read.
    const bool found = mode == ANIM_INTERPOLATION_CATMULLROM ? getCurrentFrame4(seconds, p0, a, b, p3)
                                                             : getCurrentFrame(seconds, a, b);
    if (!found)
        return;

    float u = 0.0f;
    if (a != b) {
        const float span = b->time - a->time;
        // A keyframe time of NaN makes the test false and the progress 0.
        u = span > 0.0f ? (seconds - a->time) / span : 0.0f;
        // The chosen easing takes the whole progress, so two different halves meet at 0.5
        // without being joined.
        const AnimEaseFunction easing = u < 0.5f ? a->easing1 : a->easing2;
        if (easing)
            u = easing(u);
    }

    // The casts rely on type alone, so it must not be changed once an instance has made its
    // keyframe for it. Bools and strings cannot be blended and hold a's value until b's time.
    switch (type) {
    case AnimFrame::ANIM_TYPE_BOOL:
        static_cast<AnimFrameBool*>(out)->data = static_cast<AnimFrameBool*>(a)->data;
        break;
    case AnimFrame::ANIM_TYPE_STRING:
        static_cast<AnimFrameString*>(out)->data = static_cast<AnimFrameString*>(a)->data;
        break;
    case AnimFrame::ANIM_TYPE_FLOAT:
        interpolate<AnimFrameFloat>(out, p0, a, b, p3, u, mode);
        break;
    case AnimFrame::ANIM_TYPE_VEC2:
        interpolate<AnimFrameVec2>(out, p0, a, b, p3, u, mode);
        break;
    case AnimFrame::ANIM_TYPE_VEC3:
        interpolate<AnimFrameVec3>(out, p0, a, b, p3, u, mode);
        break;
    case AnimFrame::ANIM_TYPE_VEC4:
        interpolate<AnimFrameVec4>(out, p0, a, b, p3, u, mode);
        break;
    default:
        break;
    }
}

// --- AnimInstance ------------------------------------------------------------------------

AnimInstance::~AnimInstance() = default;

void AnimInstance::setAnimation(Anim* animation)
{
    // Resetting the pointer to the animation it already owns would delete that animation and leave
    // it dangling.
    if (animation != anim.get())
        anim.reset(animation);
    // A keyframe of the old type must never receive the new animation's values.
    currentData.reset(anim ? CreateAnimFrame(anim->getType()) : nullptr);
    // Only the value is marked stale; clock, state and pass count carry on as they were.
    currentDataValid = false;
}

// Clearing started makes a later play wait for the delay again. The last computed value stays, and
// the end callback is not run.
void AnimInstance::stop()
{
    state = STATE_STOPPED;
    currentTime = 0.0f;
    started = false;
    passesDone = 0;
}

void AnimInstance::restart()
{
    // The start callback and action run again only if they were set anew, since their first run
    // cleared them.
    stop();
    state = STATE_PLAYING;
}

void AnimInstance::onStart()
{
    if (startCallback) {
        // Copied and cleared before the call, so a handler can set a new callback for the next
        // start without it being wiped on return.
        const Callback cb = startCallback;
        startCallback.clear();
        cb();
    }
    if (startAction) {
        // The local copy keeps the action alive while it runs, even if it replaces startAction. A
        // moved-from function has no guaranteed state, hence the explicit null.
        const Action action = std::move(startAction);
        startAction = nullptr;
        action();
    }
}

void AnimInstance::onEnd()
{
    // Same order as in onStart: clear first, then call, so a handler may set the next end
    // callback.
    if (endCallback) {
        const Callback cb = endCallback;
        endCallback.clear();
        cb();
    }
    if (endAction) {
        const Action action = std::move(endAction);
        endAction = nullptr;
        action();
    }
}

void AnimInstance::onRepeat()
{
    if (repeatCallback)
        repeatCallback();
}

void AnimInstance::computeCurrentData()
{
    if (!anim || !currentData)
        return;
    anim->calculateCurrentData(currentTime, currentData.get(), interpolation);
    currentDataValid = true;
}

void AnimInstance::update(float ms, IAnimTarget* target)
{
    if (state != STATE_PLAYING)
        return;
    // The end is noticed one update after the last pass was counted, so the target has received
    // the final value before onEnd runs. The state changes first, which lets a handler restart the
    // instance and have it keep playing.
    if (repeatCount != 0 && passesDone >= repeatCount) {
        state = STATE_STOPPED;
        onEnd();
        return;
    }
    const float dt = ms / 1000.0f;
    if (!started) {
        // The same clock first measures the delay. With a delay of 0.05 s and updates of 20 ms,
        // the third update starts the animation, which then stands at 0.02 s, not 0.06.
        currentTime += dt;
        if (currentTime < delay)
            return;
        // The frame that ends the delay counts whole; the part spent waiting is dropped.
        started = true;
        currentTime = 0.0f;
        onStart();
    }
    currentTime += dt;
    if (!anim || !currentData)
        return;
    const float duration = anim->getDuration();
    // At most one pass is counted per update. Subtracting the duration keeps the excess, so 1.02 s
    // in a 1 s animation goes on at 0.02. After the last pass the clock is not wound back, so the
    // value stays at the end.
    if (currentTime >= duration) {
        if (repeatCount != 0)
            ++passesDone;
        if (repeatCount == 0 || passesDone < repeatCount) {
            onRepeat();
            currentTime -= duration;
        }
    }
    // The value must be ready before the target is called, as the target gets only the instance. A
    // target passed in takes precedence over the stored one.
    computeCurrentData();
    if (IAnimTarget* t = resolveTarget(target))
        t->UpdateFromAnimation(this);
}

void AnimInstance::updateTargetOnly(IAnimTarget* target)
{
    if (state == STATE_PLAYING)
        forceUpdateTargetOnly(target);
}

void AnimInstance::forceUpdateTargetOnly(IAnimTarget* target)
{
    IAnimTarget* t = resolveTarget(target);
    if (!t)
        return;
    // A value already computed is handed over as it is; one is computed here only if none has been
    // since the animation was set. Without an animation nothing is sent.
    if (!currentDataValid)
        computeCurrentData();
    if (currentDataValid)
        t->UpdateFromAnimation(this);
}

// --- AnimUtil ----------------------------------------------------------------------------

namespace {

// The duration is also the last keyframe's time, so a pass ends exactly on the target value. Only
// the first keyframe is eased, because no segment starts at the last.
template <class Frame, class Value>
Anim* createTwoFrameAnim(AnimFrame::eAnimType type, const Value& from, const Value& to, float duration,
                         AnimEaseType ease, int category)
{
    Anim* anim = new Anim;
    anim->setType(type);
    anim->setDuration(duration);
    anim->setCategory(category);
    Frame* first = new Frame;
    first->time = 0.0f;
    first->data = from;
    first->setEasing(ease);
    anim->addFrame(first);
    Frame* last = new Frame;
    last->time = duration;
    last->data = to;
    anim->addFrame(last);
    return anim;
}

}  // namespace

Anim* AnimUtil::createFloatAnim(float from, float to, float duration, AnimEaseType ease, int category)
{
    return createTwoFrameAnim<AnimFrameFloat>(AnimFrame::ANIM_TYPE_FLOAT, from, to, duration, ease, category);
}

Anim* AnimUtil::createVec2Anim(const CIwFVec2& from, const CIwFVec2& to, float duration, AnimEaseType ease,
                               int category)
{
    return createTwoFrameAnim<AnimFrameVec2>(AnimFrame::ANIM_TYPE_VEC2, from, to, duration, ease, category);
}

Anim* AnimUtil::createVec3Anim(const CIwFVec3& from, const CIwFVec3& to, float duration, AnimEaseType ease,
                               int category)
{
    return createTwoFrameAnim<AnimFrameVec3>(AnimFrame::ANIM_TYPE_VEC3, from, to, duration, ease, category);
}

Anim* AnimUtil::createVec4Anim(const CIwFVec4& from, const CIwFVec4& to, float duration, AnimEaseType ease,
                               int category)
{
    // Played with linear interpolation, the channels are whole between the keyframes: a run from 0
    // to 1 would show 0 until its end, so wide ranges such as 0 to 255 suit it.
    return createTwoFrameAnim<AnimFrameVec4>(AnimFrame::ANIM_TYPE_VEC4, from, to, duration, ease, category);
}

// Needs 0 <= t1 <= t2, since the keyframes are added in this order and not sorted. The easing is
// applied to each segment separately: with t1 = 0.2 and t2 = 0.5, time 0.35 is halfway from b to
// c.
Anim* AnimUtil::createVec2Anim(const CIwFVec2& a, const CIwFVec2& b, const CIwFVec2& c, float t1, float t2,
                               AnimEaseType ease, int category)
{
    Anim* anim = new Anim;
    anim->setType(AnimFrame::ANIM_TYPE_VEC2);
    anim->setDuration(t2);
    anim->setCategory(category);
    // The table refers to the arguments without copying them; each value is copied into its
    // keyframe below.
    const struct {
        const CIwFVec2& value;
        float time;
        bool eased;
    } keys[] = {{a, 0.0f, true}, {b, t1, true}, {c, t2, false}};
    for (const auto& key : keys) {
        AnimFrameVec2* frame = new AnimFrameVec2;
        frame->time = key.time;
        frame->data = key.value;
        if (key.eased)
            frame->setEasing(ease);
        anim->addFrame(frame);
    }
    return anim;
}

// The instance stores the propertyHash pointer itself, so the text must outlive it. Nothing is
// started here: the instance stays stopped until played.
AnimInstance* AnimUtil::createAnimInstance(Anim* animation, IAnimTarget* target, const char* propertyHash,
                                           int repeatCount, bool delta, float delay, bool interpolate)
{
    AnimInstance* instance = new AnimInstance;
    instance->setAnimation(animation);
    instance->setDelay(delay);
    instance->setDelta(delta);
    if (interpolate)
        instance->setLinearInterpolation();
    else
        instance->setNoInterpolation();
    instance->setTarget(target, propertyHash);
    instance->setRepeatCount(repeatCount);
    instance->setManaged(true);
    return instance;
}

AnimTimeline* AnimUtil::createTimeline(Anim* animation, IAnimTarget* target, const char* propertyHash, int repeatCount,
                                       bool delta, float delay, bool interpolate)
{
    AnimTimeline* timeline = new AnimTimeline;
    // The arguments, and the ownership of the animation, go straight on to createAnimInstance.
    timeline->addAnimation(createAnimInstance(animation, target, propertyHash, repeatCount, delta, delay, interpolate));
    return timeline;
}

}  // namespace Kiln
