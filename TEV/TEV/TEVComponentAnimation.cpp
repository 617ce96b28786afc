// Keyframe animation of a component: one track per animatable value on the component's
// timeline, built by committing a batch of changes or by chaining keyframe segments, and
// the per-frame reconciliation that lets values set directly jump onto the screen.
#include "TEV/TEVComponent.h"

#include "TEV/TEVEventSession.h"

#include "Kiln/KilnAnim.h"
#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnMathConstants.h"

#include <algorithm>
#include <cmath>

namespace TEV {

namespace {

constexpr float kTwoPi = 6.28318530717958648f;

// Holds the address of the name, not the name itself, so the pointer is read only on use and the
// table does not depend on the name constants being initialised before it.
struct ValueTrack {
    Component::Param param;
    const char* const* name;
};

// The float tracks in the order WarpAnimation reconciles them.
const ValueTrack kFloatTracks[] = {
    {Component::PARAM_WIDTH, &Component::ANIM_WIDTH_HASH},    {Component::PARAM_HEIGHT, &Component::ANIM_HEIGHT_HASH},
    {Component::PARAM_ANGLE, &Component::ANIM_ANGLE_HASH},    {Component::PARAM_ANGLE_X, &Component::ANIM_ANGLEX_HASH},
    {Component::PARAM_ANGLE_Y, &Component::ANIM_ANGLEY_HASH}, {Component::PARAM_SCALE_X, &Component::ANIM_SCALEX_HASH},
    {Component::PARAM_SCALE_Y, &Component::ANIM_SCALEY_HASH}, {Component::PARAM_SHEAR_X, &Component::ANIM_SHEARX_HASH},
    {Component::PARAM_SHEAR_Y, &Component::ANIM_SHEARY_HASH},
};

// A linear search that yields null for a parameter without a float track, such as PARAM_X and
// PARAM_Y, which share the position track. Callers here pass only parameters listed in the table.
const char* trackOf(Component::Param param)
{
    for (const ValueTrack& t : kFloatTracks)
        if (t.param == param)
            return *t.name;
    return nullptr;
}

bool sameColours(CIwColour a, CIwColour b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Channels keep their 0 to 255 range and map r, g, b, a to x, y, z, w. The code that turns a
// sampled vector back into a colour relies on the same order and scale.
CIwFVec4 colourAsVector(CIwColour c)
{
    return CIwFVec4(float(c.r), float(c.g), float(c.b), float(c.a));
}

bool silentLoading()
{
    EventSession* session = GetEventSession();
    return session && session->IsSilentLoading();
}

// Treats the point as a row vector: each matrix row is weighted by one coordinate, then the
// translation is added. With first row (0, 1, 0) and translation (5, 5, 0), the point (2, 0, 0)
// lands on (5, 7, 0).
CIwFVec3 mapPoint(const CIwFMat& m, const CIwFVec3& p)
{
    return CIwFVec3(p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.t.x,
                    p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.t.y,
                    p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.t.z);
}

// Compares exactly, without tolerance, and leaves z out because positions are animated in two
// dimensions only.
bool sameXY(const CIwFVec3& a, const CIwFVec3& b)
{
    return a.x == b.x && a.y == b.y;
}

// A two-keyframe animation whose first keyframe carries the easing pair.
Kiln::Anim* eased(Kiln::Anim* anim, Kiln::AnimEaseType easeIn, Kiln::AnimEaseType easeOut)
{
    // A keyframe's easing shapes the stretch that starts at it. The end keyframe gets its easing
    // only when extendAnim adds another segment behind it.
    anim->getFrame(0)->setEasing(easeIn, easeOut);
    return anim;
}

// The overloads differ only in value type, which lets the addSegment template pick the matching
// factory from the type of its end points.
Kiln::Anim* segmentAnim(float from, float to, float duration)
{
    return Kiln::AnimUtil::createFloatAnim(from, to, duration);
}

Kiln::Anim* segmentAnim(const CIwFVec2& from, const CIwFVec2& to, float duration)
{
    return Kiln::AnimUtil::createVec2Anim(from, to, duration);
}

Kiln::Anim* segmentAnim(const CIwFVec4& from, const CIwFVec4& to, float duration)
{
    return Kiln::AnimUtil::createVec4Anim(from, to, duration);
}

// Lengthens a running track by one segment ending at `to`.
template <class Frame, class Value>
void extendAnim(Kiln::Anim* anim, const Value& to, float duration, Kiln::AnimEaseType easeIn,
                Kiln::AnimEaseType easeOut)
{
    // The new segment is appended after the present end: a 0.5 second track extended by 0.25
    // becomes 0.75 long, with the new keyframe at 0.75.
    const float end = anim->getDuration() + duration;
    anim->setDuration(end);
    // Must run before the new keyframe is added. The keyframe that is last now becomes the start
    // of the new segment and so carries its easing; afterwards getLastFrame would return the end
    // of the segment instead.
    if (anim->getFrameCount() > 0)
        anim->getLastFrame()->setEasing(easeIn, easeOut);
    Frame* last = new Frame;
    last->time = end;
    last->data = to;
    anim->addFrame(last);
}

}  // namespace

Kiln::AnimTimeline* Component::GetOrCreateTimeline()
{
    // The timeline is made on first need, so a component that was never animated has none. That is
    // why the other methods test it for null before use.
    if (!timeline) {
        timeline = new Kiln::AnimTimeline;
        // The walk leaves out an empty timeline; an instance added by any path brings it back.
        timeline->setInstanceAddedHook([](void* owner) { static_cast<Component*>(owner)->noteWalkedChange(); }, this);
        noteWalkedChange();
    }
    return timeline.Get();
}

bool Component::IsTimelinePlaying() const
{
    return timeline && timeline->isPlaying();
}

// ---- Reconciliation ----

void Component::rememberAnimationParent()
{
    // Unchanged in nearly every frame of nearly every component: assigning the link again
    // would only move the tracker's count up and down, two atomic operations per component.
    if (animationParent.Get() != parent)
        animationParent.AssignPtr(parent);
}

// Three value sets work together: modelValues is what was set, keyframeBase is the value
// animations have accounted for, and animatedValues is what is shown. A model value that differs
// from its base was set outside any animation, so it is copied into both others and its track
// dropped. Committing x from 0 to 100 puts the base at 100, so the running track survives this
// check; setting x to 50 afterwards makes the shown value jump to 50 and ends the track.
void Component::WarpAnimation()
{
    // Nearly every component of a tree has nothing to bring in line in nearly every frame;
    // then the walk writes nothing into it either.
    if (warpWouldChangeNothing())
        return;
    // A new parent counts as a change even with equal numbers, because the position is relative to
    // the parent and the same x and y now mean another place.
    if (modelValues[PARAM_X] != keyframeBase[PARAM_X] || modelValues[PARAM_Y] != keyframeBase[PARAM_Y] ||
        animationParent.Get() != parent) {
        keyframeBase.SetPos(modelValues[PARAM_X], modelValues[PARAM_Y]);
        animatedValues.SetPos(modelValues[PARAM_X], modelValues[PARAM_Y]);
        rememberAnimationParent();
        if (timeline)
            timeline->removeAnimation(ANIM_POSITION_HASH);
    }
    for (const ValueTrack& track : kFloatTracks) {
        const float value = modelValues[track.param];
        if (value == keyframeBase[track.param])
            continue;
        keyframeBase.Set(track.param, value);
        animatedValues.Set(track.param, value);
        if (timeline)
            timeline->removeAnimation(*track.name);
    }
    if (!sameColours(keyframeBase.colour, modelValues.colour)) {
        keyframeBase.colour = modelValues.colour;
        animatedValues.colour = modelValues.colour;
        if (timeline)
            timeline->removeAnimation(ANIM_COLOR_HASH);
    }
    // Only the flag follows the model here; unlike the values above, a visibility track is not
    // removed.
    SetFlag(FLAG_ANIMATED_VISIBLE, IsVisible());
    rememberAnimationParent();
    commitDelay = 0.0f;
    // A stop callback still pending here was not taken over by any track, so it is called now. It
    // is copied and cleared first, so that a callback which registers a new one or comes back into
    // this method neither loses the new one nor runs twice.
    if (pendingStopped) {
        const Callback stopped = pendingStopped;
        pendingStopped.clear();
        stopped();
    }
}

// ---- Batches ----

void Component::BeginAnimation()
{
    if (silentLoading())
        return;
    // Values set before the batch are brought in line first, so they jump and do not become part
    // of the animation.
    WarpAnimation();
    rememberAnimationParent();
    // Makes the shown state the starting point. If x is on its way to 100 and shows 40, the base
    // becomes 40 and CommitAnimation then animates from 40 to 100. A WarpAnimation in between
    // would take that difference for a directly set value and jump to 100.
    keyframeBase = animatedValues;
    // What is shown may differ from the model: the sync looks again.
    noteWalkedChange();
}

// The base position belongs to the remembered parent, not the current one, so it is mapped through
// the remembered one. Without a remembered parent it already counts as a world position.
CIwFVec3 Component::baseWorldPosition()
{
    const CIwFVec3 base(keyframeBase[PARAM_X], keyframeBase[PARAM_Y], 0.0f);
    Component* remembered = animationParent.Get();
    return remembered ? mapPoint(remembered->GetModelTransformCenter(), base) : base;
}

// Carries the base position over to a new parent by way of world space, so that the component
// keeps its place. If the old parent only shifts by 100 and the new one by 30, a base x of 10
// becomes 110 in the world and 80 under the new parent. The shown position is set to the same
// point.
void Component::rebaseKeyframePosition()
{
    if (animationParent.Get() == parent)
        return;
    CIwFVec3 p = baseWorldPosition();
    if (parent)
        p = mapPoint(parent->GetModelTransformInverseCenter(), p);
    keyframeBase.SetPos(p.x, p.y);
    animatedValues.SetPos(p.x, p.y);
    // Has to come last: baseWorldPosition still needs the old parent to interpret the old
    // coordinates.
    rememberAnimationParent();
}

Kiln::AnimInstance* Component::startTrack(Kiln::Anim* anim, const char* track, float delay, bool withCallbacks)
{
    Kiln::AnimTimeline* tl = GetOrCreateTimeline();
    // Looked up before the new instance is added, since both carry the same track name and a later
    // lookup by name could not tell them apart. For the same reason the old one is removed by
    // pointer below.
    Kiln::AnimInstance* previous = tl->GetAnimation(track);
    Kiln::AnimInstance* instance = Kiln::AnimUtil::createAnimInstance(anim, this, track, 1, false, delay, true);
    // Callbacks are attached before play, so that a start callback is already in place when the
    // instance starts.
    if (withCallbacks)
        addCallbacksIntoAnimation(instance);
    instance->play();
    tl->addAnimation(instance);
    if (previous)
        tl->removeAnimation(previous);
    return instance;
}

void Component::CommitAnimation(float duration, Kiln::AnimEaseType ease)
{
    // Ensures a timeline even when no value turns out to have changed, because the loop at the end
    // dereferences it without a test.
    GetOrCreateTimeline();
    // While loading silently nothing is animated: shown values and base take the model's values at
    // once, and the commit delay is used up.
    if (silentLoading()) {
        animatedValues = modelValues;
        keyframeBase = modelValues;
        SetFlag(FLAG_ANIMATED_VISIBLE, IsVisible());
        rememberAnimationParent();
        commitDelay = 0.0f;
        return;
    }
    rebaseKeyframePosition();

    const auto tween = [&](Param param, bool turn) {
        const float target = modelValues[param];
        // A target equal to the base means nothing new was asked for, so a track already running
        // towards it is left alone.
        if (target == keyframeBase[param])
            return;
        // The base moves to the target as soon as the track is created, not when it finishes.
        // Otherwise the next WarpAnimation would see a difference and remove the track.
        keyframeBase.Set(param, target);
        float start = animatedValues[param];
        // Shifts the start by full turns, which looks the same on screen. From 6.0 to 0.5 the
        // start becomes about -0.28 and the turn is 0.78 forward; from 0.5 to 6.0 the gap of 5.5
        // exceeds half a turn, so the start becomes about 6.78 and the turn is 0.78 backward.
        if (turn) {
            // The shorter way round.
            while (start > target)
                start -= kTwoPi;
            if (target - start > Kiln::kPi)
                start += kTwoPi;
        }
        animatedValues.Set(param, start);
        startTrack(Kiln::AnimUtil::createFloatAnim(start, target, duration, ease), trackOf(param), commitDelay, true);
    };
    // The order of these calls matters for callbacks: the first track started takes the pending
    // callbacks and clears them. If angle and width both change, they hang on the angle track
    // alone.
    tween(PARAM_ANGLE, true);
    tween(PARAM_ANGLE_X, true);
    tween(PARAM_ANGLE_Y, true);
    tween(PARAM_SCALE_X, false);
    tween(PARAM_SCALE_Y, false);
    tween(PARAM_SHEAR_X, false);
    tween(PARAM_SHEAR_Y, false);

    const CIwFVec3 modelWorld = GetModelTransform().t;
    const CIwFVec3 baseWorld = baseWorldPosition();
    const bool moved = modelValues[PARAM_X] != keyframeBase[PARAM_X] || modelValues[PARAM_Y] != keyframeBase[PARAM_Y];
    // Local coordinates tell whether the position was set, world coordinates whether that is
    // visible as a move. If the numbers differ but the world point is the same, there is nothing
    // to show, so the position snaps and its track goes.
    if (moved || !sameXY(modelWorld, baseWorld)) {
        if (sameXY(modelWorld, baseWorld)) {
            animatedValues.SetPos(modelValues[PARAM_X], modelValues[PARAM_Y]);
            if (timeline)
                timeline->removeAnimation(ANIM_POSITION_HASH);
        } else {
            // The move starts from the base, whereas the float tracks start from the shown values.
            // Right after BeginAnimation the two are equal.
            const CIwFVec2 from(keyframeBase[PARAM_X], keyframeBase[PARAM_Y]);
            const CIwFVec2 to(modelValues[PARAM_X], modelValues[PARAM_Y]);
            startTrack(Kiln::AnimUtil::createVec2Anim(from, to, duration, ease), ANIM_POSITION_HASH, commitDelay, true);
        }
        keyframeBase.SetPos(modelValues[PARAM_X], modelValues[PARAM_Y]);
    }

    tween(PARAM_WIDTH, false);
    tween(PARAM_HEIGHT, false);

    // Visibility runs as a number between 0 and 1, and the flag switches to the target at once so
    // that the next commit does not start the same track again.
    if (IsVisible() != IsAnimatedVisible()) {
        const float from = IsAnimatedVisible() ? 1.0f : 0.0f;
        const float to = IsVisible() ? 1.0f : 0.0f;
        startTrack(Kiln::AnimUtil::createFloatAnim(from, to, duration, ease), ANIM_VISIBLE_HASH, commitDelay, true);
        SetFlag(FLAG_ANIMATED_VISIBLE, IsVisible());
    }

    if (!sameColours(keyframeBase.colour, modelValues.colour)) {
        startTrack(Kiln::AnimUtil::createVec4Anim(colourAsVector(animatedValues.colour),
                                                  colourAsVector(modelValues.colour), duration, ease),
                   ANIM_COLOR_HASH, commitDelay, true);
        keyframeBase.colour = modelValues.colour;
    }

    commitDelay = 0.0f;
    rememberAnimationParent();
    // Written as a negation so that NaN is caught along with zero and negative durations. Each
    // instance on the timeline, older ones included, is updated with a zero step now and does not
    // wait for the next frame.
    if (!(duration > 0.0f))
        for (Kiln::AnimInstance* instance : *timeline)
            instance->update(0.0f, this);
}

// ---- Keyframes ----

template <class Frame, class Value>
Kiln::AnimInstance* Component::addSegment(const char* track, const Value& from, const Value& to, float duration,
                                          Kiln::AnimEaseType easeIn, Kiln::AnimEaseType easeOut)
{
    // An existing track is lengthened and `from` is then ignored, since the segment continues from
    // the track's last keyframe. Two calls with 0.3 and 0.2 seconds give one instance 0.5 long. A
    // new track starts without the commit delay and does not take the pending callbacks.
    Kiln::AnimInstance* instance = GetOrCreateTimeline()->GetAnimation(track);
    if (instance && instance->getAnimation()) {
        extendAnim<Frame>(instance->getAnimation(), to, duration, easeIn, easeOut);
        return instance;
    }
    return startTrack(eased(segmentAnim(from, to, duration), easeIn, easeOut), track, 0.0f, false);
}

Kiln::AnimInstance* Component::floatSegment(Param param, float duration, Kiln::AnimEaseType easeIn,
                                            Kiln::AnimEaseType easeOut)
{
    Kiln::AnimInstance* instance = addSegment<Kiln::AnimFrameFloat>(trackOf(param), keyframeBase[param],
                                                                    modelValues[param], duration, easeIn, easeOut);
    // Done after the segment is built, because the old base is its starting value. Moving the base
    // lets the next keyframe compare against this one and keeps WarpAnimation from removing the
    // track.
    keyframeBase.Set(param, modelValues[param]);
    return instance;
}

// The caller supplies both ends, and keyframeBase is left as it is.
Kiln::AnimInstance* Component::AddFloatTrackSegment(const char* track, float from, float to, float duration,
                                                    Kiln::AnimEaseType easeIn, Kiln::AnimEaseType easeOut)
{
    return addSegment<Kiln::AnimFrameFloat>(track, from, to, duration, easeIn, easeOut);
}

Kiln::AnimInstance* Component::AddAnimPosKeyframe(float duration, Kiln::AnimEaseType easeIn, Kiln::AnimEaseType easeOut)
{
    // Needed before reading the base, so that both ends of the segment are in the current parent's
    // coordinates.
    rebaseKeyframePosition();
    const CIwFVec2 from(keyframeBase[PARAM_X], keyframeBase[PARAM_Y]);
    const CIwFVec2 to(modelValues[PARAM_X], modelValues[PARAM_Y]);
    Kiln::AnimInstance* instance =
        addSegment<Kiln::AnimFrameVec2>(ANIM_POSITION_HASH, from, to, duration, easeIn, easeOut);
    keyframeBase.SetPos(to.x, to.y);
    return instance;
}

Kiln::AnimInstance* Component::AddAnimWidthKeyframe(float duration, Kiln::AnimEaseType easeIn,
                                                    Kiln::AnimEaseType easeOut)
{
    return floatSegment(PARAM_WIDTH, duration, easeIn, easeOut);
}

Kiln::AnimInstance* Component::AddAnimHeightKeyframe(float duration, Kiln::AnimEaseType easeIn,
                                                     Kiln::AnimEaseType easeOut)
{
    return floatSegment(PARAM_HEIGHT, duration, easeIn, easeOut);
}

// Unlike CommitAnimation, the keyframe methods for angles do not look for the shorter way round:
// from 6.0 to 0.5 the value runs back through 5.5 radians. This holds for the X and Y angles too.
Kiln::AnimInstance* Component::AddAnimRotKeyframe(float duration, Kiln::AnimEaseType easeIn, Kiln::AnimEaseType easeOut)
{
    return floatSegment(PARAM_ANGLE, duration, easeIn, easeOut);
}

Kiln::AnimInstance* Component::AddAnimRotXKeyframe(float duration, Kiln::AnimEaseType easeIn,
                                                   Kiln::AnimEaseType easeOut)
{
    return floatSegment(PARAM_ANGLE_X, duration, easeIn, easeOut);
}

Kiln::AnimInstance* Component::AddAnimRotYKeyframe(float duration, Kiln::AnimEaseType easeIn,
                                                   Kiln::AnimEaseType easeOut)
{
    return floatSegment(PARAM_ANGLE_Y, duration, easeIn, easeOut);
}

Kiln::AnimInstance* Component::AddAnimScaleXKeyframe(float duration, Kiln::AnimEaseType easeIn,
                                                     Kiln::AnimEaseType easeOut)
{
    return floatSegment(PARAM_SCALE_X, duration, easeIn, easeOut);
}

Kiln::AnimInstance* Component::AddAnimScaleYKeyframe(float duration, Kiln::AnimEaseType easeIn,
                                                     Kiln::AnimEaseType easeOut)
{
    return floatSegment(PARAM_SCALE_Y, duration, easeIn, easeOut);
}

Kiln::AnimInstance* Component::AddAnimShearXKeyframe(float duration, Kiln::AnimEaseType easeIn,
                                                     Kiln::AnimEaseType easeOut)
{
    return floatSegment(PARAM_SHEAR_X, duration, easeIn, easeOut);
}

Kiln::AnimInstance* Component::AddAnimShearYKeyframe(float duration, Kiln::AnimEaseType easeIn,
                                                     Kiln::AnimEaseType easeOut)
{
    return floatSegment(PARAM_SHEAR_Y, duration, easeIn, easeOut);
}

Kiln::AnimInstance* Component::AddAnimVisibleKeyframe(float duration, Kiln::AnimEaseType easeIn,
                                                      Kiln::AnimEaseType easeOut)
{
    const float from = IsAnimatedVisible() ? 1.0f : 0.0f;
    const float to = IsVisible() ? 1.0f : 0.0f;
    Kiln::AnimInstance* instance =
        addSegment<Kiln::AnimFrameFloat>(ANIM_VISIBLE_HASH, from, to, duration, easeIn, easeOut);
    SetFlag(FLAG_ANIMATED_VISIBLE, IsVisible());
    return instance;
}

Kiln::AnimInstance* Component::AddAnimColorKeyframe(float duration, Kiln::AnimEaseType easeIn,
                                                    Kiln::AnimEaseType easeOut)
{
    Kiln::AnimInstance* instance =
        addSegment<Kiln::AnimFrameVec4>(ANIM_COLOR_HASH, colourAsVector(keyframeBase.colour),
                                        colourAsVector(modelValues.colour), duration, easeIn, easeOut);
    keyframeBase.colour = modelValues.colour;
    return instance;
}

// With no track named, the result is null even when segments were added.
Kiln::AnimInstance* Component::AddAnimationKeyframe(float duration, Kiln::AnimEaseType easeIn,
                                                    Kiln::AnimEaseType easeOut)
{
    return AddAnimationKeyframe(nullptr, duration, easeIn, easeOut, false);
}

// Adds a segment to one named track, or to the changed ones when the name is null. Names are
// compared by pointer, so the caller must pass the track constant itself; other text, even if
// equal, matches nothing and gives null.
Kiln::AnimInstance* Component::AddAnimationKeyframe(const char* name, float duration, Kiln::AnimEaseType easeIn,
                                                    Kiln::AnimEaseType easeOut, bool force)
{
    if (silentLoading())
        return nullptr;
    using Segment = Kiln::AnimInstance* (Component::*)(float, Kiln::AnimEaseType, Kiln::AnimEaseType);
    struct Track {
        const char* const* name;
        Segment segment;
        Param param;  // PARAM_COUNT: position, visibility and colour compare otherwise
    };
    static const Track tracks[] = {
        {&ANIM_COLOR_HASH, &Component::AddAnimColorKeyframe, PARAM_COUNT},
        {&ANIM_POSITION_HASH, &Component::AddAnimPosKeyframe, PARAM_COUNT},
        {&ANIM_ANGLE_HASH, &Component::AddAnimRotKeyframe, PARAM_ANGLE},
        {&ANIM_ANGLEX_HASH, &Component::AddAnimRotXKeyframe, PARAM_ANGLE_X},
        {&ANIM_ANGLEY_HASH, &Component::AddAnimRotYKeyframe, PARAM_ANGLE_Y},
        {&ANIM_WIDTH_HASH, &Component::AddAnimWidthKeyframe, PARAM_WIDTH},
        {&ANIM_HEIGHT_HASH, &Component::AddAnimHeightKeyframe, PARAM_HEIGHT},
        {&ANIM_VISIBLE_HASH, &Component::AddAnimVisibleKeyframe, PARAM_COUNT},
        {&ANIM_SCALEX_HASH, &Component::AddAnimScaleXKeyframe, PARAM_SCALE_X},
        {&ANIM_SCALEY_HASH, &Component::AddAnimScaleYKeyframe, PARAM_SCALE_Y},
        {&ANIM_SHEARX_HASH, &Component::AddAnimShearXKeyframe, PARAM_SHEAR_X},
        {&ANIM_SHEARY_HASH, &Component::AddAnimShearYKeyframe, PARAM_SHEAR_Y},
    };
    Kiln::AnimInstance* named = nullptr;
    for (const Track& track : tracks) {
        const char* trackName = *track.name;
        if (name && name != trackName)
            continue;
        bool changed = false;
        if (trackName == ANIM_COLOR_HASH)
            changed = !sameColours(modelValues.colour, keyframeBase.colour);
        else if (trackName == ANIM_VISIBLE_HASH)
            changed = IsVisible() != IsAnimatedVisible();
        else if (trackName == ANIM_POSITION_HASH)
            changed = !sameXY(GetModelTransform().t, baseWorldPosition());
        else
            changed = modelValues[track.param] != keyframeBase[track.param];
        // A named or forced track gets its segment even without a change, which then holds the
        // value still for the duration. Without force, an unchanged track is not lengthened, so
        // its next segment begins at its own earlier end, not at that of the longest track.
        if (name || force || changed) {
            Kiln::AnimInstance* instance = (this->*track.segment)(duration, easeIn, easeOut);
            if (name)
                named = instance;
        }
    }
    rememberAnimationParent();
    return named;
}

// Builds the pause from hold segments on all tracks in the table, creating those that do not exist
// yet. Values must not be changed beforehand without a keyframe, or they would animate during the
// pause.
void Component::AddAnimationDelay(float duration)
{
    AddAnimationKeyframe(nullptr, duration, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE, true);
}

Kiln::AnimInstance* Component::AddAnimationDelay(const char* name, float duration)
{
    return AddAnimationKeyframe(name, duration, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE, true);
}

// ---- Control ----

void Component::ApplyAnimationValues()
{
    // Writes the shown values back to the model, so that the component stays where the animation
    // has brought it. Tracks are not removed here.
    SetPosition(animatedValues[PARAM_X], animatedValues[PARAM_Y]);
    for (const ValueTrack& track : kFloatTracks)
        model.Set(track.param, animatedValues[track.param]);
    model.colour = animatedValues.colour;
    // With the base equal to what is shown, the next commit measures its changes from this state.
    keyframeBase = animatedValues;
    noteWalkedChange();
    SetFlag(FLAG_ANIMATED_VISIBLE, IsVisible());
}

void Component::clearAnimations()
{
    if (timeline)
        timeline->ClearAnimations(this);
}

void Component::RemoveAnimation(const char* name)
{
    if (!timeline)
        return;
    if (!name)
        timeline->clear();
    else
        timeline->removeAnimation(name);
}

Kiln::AnimInstance* Component::SetAnimInterpolation(int mode, const char* name)
{
    if (!timeline)
        return nullptr;
    const auto interpolation = Kiln::Anim::eAnimInterpolation(mode);
    // Null applies the mode to all current instances but still returns null, so that result does
    // not mean failure. Tracks added later are not affected.
    if (!name) {
        for (Kiln::AnimInstance* instance : *timeline)
            instance->setInterpolate(interpolation);
        return nullptr;
    }
    Kiln::AnimInstance* instance = timeline->GetAnimation(name);
    if (instance)
        instance->setInterpolate(interpolation);
    return instance;
}

// The name goes straight to the lookup; null does not select the longest track as it does for the
// callback setters.
void Component::SetAnimationRepeatCount(const char* name, int count)
{
    if (silentLoading() || !timeline)
        return;
    if (Kiln::AnimInstance* instance = timeline->GetAnimation(name))
        instance->setRepeatCount(count);
}

Kiln::AnimInstance* Component::GetLongestAnim() const
{
    if (!timeline)
        return nullptr;
    Kiln::AnimInstance* longest = nullptr;
    float best = 0.0f;
    for (Kiln::AnimInstance* instance : *timeline) {
        // Measures only the animation's own duration, not its delay or repeats. An instance
        // without an animation counts as 0 but can still be returned if nothing is longer, and on
        // a tie the first one stays.
        const float d = instance->getAnimation() ? instance->getAnimation()->getDuration() : 0.0f;
        if (!longest || d > best) {
            longest = instance;
            best = d;
        }
    }
    return longest;
}

namespace {

// Applies `set` to the named track's instance, or to the longest one for null.
template <class Set>
Kiln::AnimInstance* setOnTrack(const Component& c, const char* name, const Set& set)
{
    Kiln::AnimInstance* instance = nullptr;
    if (c.GetTimeline())
        instance = name ? c.GetTimeline()->GetAnimation(name) : c.GetLongestAnim();
    // Without a matching instance the callback is not kept for a later track; the null result is
    // the caller's only sign of that.
    if (instance)
        set(instance);
    return instance;
}

}  // namespace

Kiln::AnimInstance* Component::SetAnimationStartedCallback(Callback callback, const char* name)
{
    return setOnTrack(*this, name, [&](Kiln::AnimInstance* i) { i->setStartCallback(callback); });
}

Kiln::AnimInstance* Component::SetAnimationStartedCallback(Action action, const char* name)
{
    // Moving out of the captured action is sound because setOnTrack runs the lambda at most once,
    // before this method returns.
    return setOnTrack(*this, name, [&](Kiln::AnimInstance* i) { i->setStartAction(std::move(action)); });
}

Kiln::AnimInstance* Component::SetAnimationStoppedCallback(Callback callback, const char* name)
{
    return setOnTrack(*this, name, [&](Kiln::AnimInstance* i) { i->setEndCallback(callback); });
}

Kiln::AnimInstance* Component::SetAnimationStoppedCallback(Action action, const char* name)
{
    return setOnTrack(*this, name, [&](Kiln::AnimInstance* i) { i->setEndAction(std::move(action)); });
}

Kiln::AnimInstance* Component::SetAnimationLoopedCallback(Callback callback, const char* name)
{
    return setOnTrack(*this, name, [&](Kiln::AnimInstance* i) { i->setRepeatCallback(callback); });
}

// Hangs the removal on the longest track, so that shorter ones are not cut off. If there is no
// track to wait for, the component is removed at once.
void Component::SetAnimationAutoRemoveCallback()
{
    // The instance lives in this component's timeline, so it never outlives the component.
    if (!SetAnimationStoppedCallback(Action([this] { SafeRemoveFromParent(); }), nullptr))
        SafeRemoveFromParent();
}

void Component::addCallbacksIntoAnimation(Kiln::AnimInstance* instance)
{
    // Returns before the clearing below, so pending callbacks stay available for a later track.
    if (!instance)
        return;
    if (pendingStarted)
        instance->setStartCallback(pendingStarted);
    if (pendingStopped)
        instance->setEndCallback(pendingStopped);
    if (pendingLooped)
        instance->setRepeatCallback(pendingLooped);
    // Cleared after the first instance has taken them, so that one commit with several tracks does
    // not report its start or end several times.
    pendingStarted.clear();
    pendingStopped.clear();
    pendingLooped.clear();
}

// ---- Sampling ----

template <class Frame, class Value>
bool Component::sampleTrack(const char* track, float time, bool relative, Value& out) const
{
    Kiln::AnimInstance* instance = timeline ? timeline->GetAnimation(track) : nullptr;
    Kiln::Anim* anim = instance ? instance->getAnimation() : nullptr;
    if (!anim || anim->getFrameCount() == 0)
        return false;
    // A relative time counts from the instance's current time, an absolute one from the start of
    // the track. At 0.4 seconds, a time of 0.1 samples 0.5 when relative and 0.1 otherwise.
    Frame frame;
    anim->calculateCurrentData(relative ? instance->getCurrentTime() + time : time, &frame,
                               instance->getInterpolated());
    out = frame.data;
    return true;
}

float Component::sampleFloat(Param param, float time, bool relative) const
{
    // The model value is the default: sampleTrack leaves its output untouched when there is no
    // track or no keyframe, so its result need not be checked.
    float value = modelValues[param];
    sampleTrack<Kiln::AnimFrameFloat>(trackOf(param), time, relative, value);
    return value;
}

float Component::GetAnimatedRotInTime(float time, bool relative)
{
    return sampleFloat(PARAM_ANGLE, time, relative);
}

float Component::GetAnimatedRotXInTime(float time, bool relative)
{
    return sampleFloat(PARAM_ANGLE_X, time, relative);
}

float Component::GetAnimatedRotYInTime(float time, bool relative)
{
    return sampleFloat(PARAM_ANGLE_Y, time, relative);
}

float Component::GetAnimatedScaleXInTime(float time, bool relative)
{
    return sampleFloat(PARAM_SCALE_X, time, relative);
}

float Component::GetAnimatedScaleYInTime(float time, bool relative)
{
    return sampleFloat(PARAM_SCALE_Y, time, relative);
}

float Component::GetAnimatedShearXInTime(float time, bool relative)
{
    return sampleFloat(PARAM_SHEAR_X, time, relative);
}

float Component::GetAnimatedShearYInTime(float time, bool relative)
{
    return sampleFloat(PARAM_SHEAR_Y, time, relative);
}

float Component::GetAnimatedWidthInTime(float time, bool relative)
{
    return sampleFloat(PARAM_WIDTH, time, relative);
}

float Component::GetAnimatedHeightInTime(float time, bool relative)
{
    return sampleFloat(PARAM_HEIGHT, time, relative);
}

CIwFVec2 Component::GetAnimatedPosInTime(float time, bool relative)
{
    CIwFVec2 value;
    if (sampleTrack<Kiln::AnimFrameVec2>(ANIM_POSITION_HASH, time, relative, value))
        return value;
    const CIwFVec3 anchor = GetModelTransform().t;
    return CIwFVec2(anchor.x, anchor.y);
}

CIwColour Component::GetAnimatedColorInTime(float time, bool relative)
{
    CIwFVec4 value;
    if (!sampleTrack<Kiln::AnimFrameVec4>(ANIM_COLOR_HASH, time, relative, value))
        return modelValues.colour;
    // Clamping comes before the conversion because a float outside the range of uint8_t has no
    // defined result there. Fractions are cut off, so 127.9 becomes 127.
    const auto channel = [](float v) { return uint8_t(std::clamp(v, 0.0f, 255.0f)); };
    return CIwColour{channel(value.x), channel(value.y), channel(value.z), channel(value.w)};
}

bool Component::GetAnimatedVisibleInTime(float time, bool relative)
{
    float value = IsVisible() ? 1.0f : 0.0f;
    sampleTrack<Kiln::AnimFrameFloat>(ANIM_VISIBLE_HASH, time, relative, value);
    return value > 0.0f;
}

// Takes one instance's current keyframe data into the shown values. The track name alone decides
// which frame type the data is cast to, so a track must carry frames of its own type: two floats
// for position, four for colour, one for the others.
bool Component::UpdateFromAnimation(Kiln::AnimInstance* instance)
{
    if (!instance)
        return true;
    const char* track = instance->getTargetPropertyHash();
    Kiln::AnimFrame* data = instance->getCurrentData();
    if (!data)
        return true;
    if (track == ANIM_POSITION_HASH) {
        const CIwFVec2 p = static_cast<Kiln::AnimFrameVec2*>(data)->data;
        animatedValues.SetPos(p.x, p.y);
        return true;
    }
    for (const ValueTrack& t : kFloatTracks) {
        if (track == *t.name) {
            animatedValues.Set(t.param, static_cast<Kiln::AnimFrameFloat*>(data)->data);
            return true;
        }
    }
    if (track == ANIM_VISIBLE_HASH) {
        // Visibility goes to the component itself, not to animatedValues. Any value above 0 counts
        // as visible, so a run from 1 to 0 hides the component only when it reaches 0.
        SetVisible(static_cast<Kiln::AnimFrameFloat*>(data)->data > 0.0f);
    } else if (track == ANIM_COLOR_HASH) {
        const CIwFVec4 c = static_cast<Kiln::AnimFrameVec4*>(data)->data;
        const auto channel = [](float v) { return uint8_t(std::clamp(v, 0.0f, 255.0f)); };
        animatedValues.colour = CIwColour{channel(c.x), channel(c.y), channel(c.z), channel(c.w)};
    } else if (track == VISUAL_STATE_ANIM_PULSING_HASH) {
        const float m = static_cast<Kiln::AnimFrameFloat*>(data)->data;
        // The pulse multiplies a base scale. Without a scale track that base must be the model
        // value: the shown value already contains the last pulse, and a factor of 1.1 would grow
        // to 1.21 on the next update. With a scale track, the shown value is the one that track
        // supplies.
        const bool scaleXTrack = timeline && timeline->GetAnimation(ANIM_SCALEX_HASH);
        const bool scaleYTrack = timeline && timeline->GetAnimation(ANIM_SCALEY_HASH);
        const float bx = scaleXTrack ? animatedValues[PARAM_SCALE_X] : modelValues[PARAM_SCALE_X];
        const float by = scaleYTrack ? animatedValues[PARAM_SCALE_Y] : modelValues[PARAM_SCALE_Y];
        animatedValues.Set(PARAM_SCALE_X, m * bx, m * by);
    }
    return true;
}

}  // namespace TEV
