// Keyframe animation: an animation (Anim) is a list of keyframes of one value type; an
// instance (AnimInstance) plays it on one property of a target with a delay, a repeat
// count and an interpolation mode. Times are seconds; update takes milliseconds.
#ifndef KILN_ANIM_H
#define KILN_ANIM_H

#include "IwGeomFVec2.h"
#include "IwGeomFVec3.h"
#include "IwGeomFVec4.h"
#include "Kiln/KilnAnimTarget.h"
#include "Kiln/KilnEasing.h"
#include "Kiln/KilnFastDelegate.h"
#include "Kiln/KilnOwnedPointerIterator.h"
#include "Kiln/KilnString.h"

#include <functional>
#include <memory>
#include <vector>

namespace Kiln {

class AnimTimeline;

// One keyframe; subclasses add the value.
class AnimFrame {
public:
    enum eAnimType : int {
        ANIM_TYPE_NONE = 0,
        ANIM_TYPE_BOOL = 1,
        ANIM_TYPE_FLOAT = 2,
        ANIM_TYPE_VEC2 = 3,
        ANIM_TYPE_VEC3 = 4,
        ANIM_TYPE_VEC4 = 5,
        ANIM_TYPE_STRING = 6,
    };

    AnimFrame() = default;
    AnimFrame(const AnimFrame&) = default;
    AnimFrame& operator=(const AnimFrame&) = default;
    virtual ~AnimFrame() = default;

    // The first easing shapes the progress of the segment starting here below 0.5, the
    // second from 0.5 on; an unknown ease type gives the identity.
    void setEasing(AnimEaseType type);
    void setEasing(AnimEaseType first, AnimEaseType second);
    void setEasing(AnimEaseFunction function);
    void setEasing(AnimEaseFunction first, AnimEaseFunction second);

    void setTime(float seconds) { time = seconds; }
    float getTime() const { return time; }

    float time = 0.0f;
    AnimEaseFunction easing1 = nullptr;
    AnimEaseFunction easing2 = nullptr;
};

class AnimFrameBool : public AnimFrame {
public:
    bool data = false;
};

class AnimFrameFloat : public AnimFrame {
public:
    float data = 0.0f;
};

class AnimFrameVec2 : public AnimFrame {
public:
    CIwFVec2 data;
};

class AnimFrameVec3 : public AnimFrame {
public:
    CIwFVec3 data;
};

class AnimFrameVec4 : public AnimFrame {
public:
    CIwFVec4 data;
};

class AnimFrameString : public AnimFrame {
public:
    String data;
};

// A new keyframe of a value type, null for a type outside 1..6.
AnimFrame* CreateAnimFrame(int type);

// The list and the last segment share one line.
class alignas(64) Anim {
public:
    enum eAnimInterpolation : int {
        ANIM_INTERPOLATION_NONE = 0,
        ANIM_INTERPOLATION_LINEAR = 1,
        ANIM_INTERPOLATION_CATMULLROM = 2,
    };
    using FrameList = std::vector<std::unique_ptr<AnimFrame>>;

    Anim() = default;
    Anim(const Anim&) = delete;
    Anim& operator=(const Anim&) = delete;
    ~Anim();

    void setType(AnimFrame::eAnimType t) { type = t; }
    AnimFrame::eAnimType getType() const { return type; }
    // Set by whoever builds the animation; not derived from the keyframes.
    void setDuration(float seconds) { duration = seconds; }
    float getDuration() const { return duration; }
    void setCategory(int c) { category = c; }
    int getCategory() const { return category; }

    // Takes ownership. Keyframes must come in the order of their times (and keep their times
    // once added); nothing sorts them.
    void addFrame(AnimFrame* frame);
    int getFrameCount() const { return (int)frames.size(); }
    AnimFrame* getFrame(int index) const { return frames[(size_t)index].get(); }
    AnimFrame* getLastFrame() const { return frames.back().get(); }
    OwnedPointerIterator<AnimFrame> begin() const { return OwnedPointerIterator<AnimFrame>(frames.begin()); }
    OwnedPointerIterator<AnimFrame> end() const { return OwnedPointerIterator<AnimFrame>(frames.end()); }

    // Writes the value at a time into a keyframe of this animation's type; does nothing
    // without keyframes.
    void calculateCurrentData(float seconds, AnimFrame* out, eAnimInterpolation mode) const;
    // The segment's keyframes around a time (both the same before the first or at and
    // after the last keyframe); false without keyframes.
    bool getCurrentFrame(float seconds, AnimFrame*& a, AnimFrame*& b) const;
    // The four Catmull-Rom control keyframes around a time; false without keyframes.
    bool getCurrentFrame4(float seconds, AnimFrame*& p0, AnimFrame*& p1, AnimFrame*& p2, AnimFrame*& p3) const;

private:
    // The segment's keyframes around a time, with the keyframe before the segment.
    bool findSegment(float seconds, AnimFrame*& before, AnimFrame*& a, AnimFrame*& b) const;

    AnimFrame::eAnimType type = AnimFrame::ANIM_TYPE_NONE;
    float duration = 0.0f;
    FrameList frames;
    int category = 0;
    // Whether every keyframe's time is at least its predecessor's; only then does a segment
    // that holds a time prove to be the one a search would find.
    bool ordered = true;
    // The inner segment found last (null until one is): an animation is mostly asked about
    // times that move on a little, within the same segment, and then neither the list nor
    // the other keyframes are read. Keyframes are never taken out, so the pointers stay good.
    mutable AnimFrame* lastBefore = nullptr;
    mutable AnimFrame* lastA = nullptr;
    mutable AnimFrame* lastB = nullptr;
};

// What an update reads lies on the first line, after the vtable; the callbacks last.
class alignas(64) AnimInstance {
public:
    using Callback = fastdelegate::FastDelegate0<>;
    using Action = std::function<void()>;

    enum eState { STATE_STOPPED = 0, STATE_PLAYING = 1, STATE_PAUSED = 2 };

    AnimInstance() = default;
    AnimInstance(const AnimInstance&) = delete;
    AnimInstance& operator=(const AnimInstance&) = delete;
    virtual ~AnimInstance();

    // Advances the clock by a frame time in milliseconds, computes the value and hands it
    // to the target (null: the target element).
    virtual void update(float ms, IAnimTarget* target = nullptr);
    // Re-applies the current value while playing, computing it first when needed.
    virtual void updateTargetOnly(IAnimTarget* target = nullptr);
    // The same whatever the state.
    virtual void forceUpdateTargetOnly(IAnimTarget* target = nullptr);
    virtual void onStart();
    virtual void onEnd();
    virtual void onRepeat();

    // The start and end callbacks run once and are then cleared; the repeat callback stays.
    void setStartCallback(Callback cb) { startCallback = cb; }
    void setEndCallback(Callback cb) { endCallback = cb; }
    void setRepeatCallback(Callback cb) { repeatCallback = cb; }
    // One-shot actions, run after the matching callback and then dropped.
    void setStartAction(Action action) { startAction = std::move(action); }
    void setEndAction(Action action) { endAction = std::move(action); }

    // Takes ownership (a previous animation is deleted) and makes the current-data
    // keyframe of its value type.
    void setAnimation(Anim* animation);
    Anim* getAnimation() const { return anim.get(); }

    void setTarget(IAnimTarget* target, const char* propertyHash)
    {
        targetElement = target;
        targetPropertyHash = propertyHash;
    }
    void setTargetElement(IAnimTarget* target) { targetElement = target; }
    IAnimTarget* getTargetElement() const { return targetElement; }
    // Names the animated property; compared by pointer, never by text.
    const char* getTargetPropertyHash() const { return targetPropertyHash; }

    void setDelay(float seconds) { delay = seconds; }
    float getDelay() const { return delay; }
    // Number of passes; 0 repeats for ever.
    void setRepeatCount(int count) { repeatCount = count; }
    int getRepeatCount() const { return repeatCount; }
    void setCurrentTime(float seconds) { currentTime = seconds; }
    float getCurrentTime() const { return currentTime; }
    void setDelta(bool d) { delta = d; }
    bool isDelta() const { return delta; }

    void setInterpolate(Anim::eAnimInterpolation mode) { interpolation = mode; }
    void setNoInterpolation() { interpolation = Anim::ANIM_INTERPOLATION_NONE; }
    void setLinearInterpolation() { interpolation = Anim::ANIM_INTERPOLATION_LINEAR; }
    void setCatmullRomInterpolation() { interpolation = Anim::ANIM_INTERPOLATION_CATMULLROM; }
    Anim::eAnimInterpolation getInterpolated() const { return interpolation; }
    bool isInterpolated() const { return interpolation != Anim::ANIM_INTERPOLATION_NONE; }

    void setManaged(bool m) { managed = m; }
    bool isManaged() const { return managed; }
    void setParent(AnimTimeline* timeline) { parent = timeline; }
    AnimTimeline* getParent() const { return parent; }

    AnimFrame* getCurrentData() const { return currentData.get(); }
    bool isCurrentDataValid() const { return currentDataValid; }

    void play() { state = STATE_PLAYING; }
    void pause() { state = STATE_PAUSED; }
    void stop();
    void restart();
    bool isPlaying() const { return state == STATE_PLAYING; }
    bool isPaused() const { return state == STATE_PAUSED; }
    bool isFinished() const { return state == STATE_STOPPED; }
    bool isDelayed() const { return !started; }
    int getState() const { return state; }
    int getPassesDone() const { return passesDone; }

private:
    friend class AnimTimeline;  // ClearAnimations restarts the pass count

    void computeCurrentData();
    IAnimTarget* resolveTarget(IAnimTarget* target) const { return target ? target : targetElement; }

    int state = STATE_STOPPED;
    int repeatCount = 0;
    int passesDone = 0;
    float currentTime = 0.0f;
    Anim::eAnimInterpolation interpolation = Anim::ANIM_INTERPOLATION_LINEAR;
    bool started = false;
    bool currentDataValid = false;
    bool delta = false;
    std::unique_ptr<Anim> anim;
    std::unique_ptr<AnimFrame> currentData;
    IAnimTarget* targetElement = nullptr;
    const char* targetPropertyHash = nullptr;

    // Read only while the start waits.
    float delay = 0.0f;
    AnimTimeline* parent = nullptr;
    bool managed = false;
    Callback startCallback;
    Callback endCallback;
    Callback repeatCallback;
    Action startAction;
    Action endAction;
};

// Factories; each result belongs to the caller.
class AnimUtil {
public:
    // Two keyframes: from at 0 (eased both halves by the ease type), to at the duration.
    static Anim* createFloatAnim(float from, float to, float duration, AnimEaseType ease = ANIM_EASE_NONE,
                                 int category = 0);
    static Anim* createVec2Anim(const CIwFVec2& from, const CIwFVec2& to, float duration,
                                AnimEaseType ease = ANIM_EASE_NONE, int category = 0);
    static Anim* createVec3Anim(const CIwFVec3& from, const CIwFVec3& to, float duration,
                                AnimEaseType ease = ANIM_EASE_NONE, int category = 0);
    static Anim* createVec4Anim(const CIwFVec4& from, const CIwFVec4& to, float duration,
                                AnimEaseType ease = ANIM_EASE_NONE, int category = 0);
    // Three keyframes: a at 0, b at t1 (both eased), c at t2, which is also the duration.
    static Anim* createVec2Anim(const CIwFVec2& a, const CIwFVec2& b, const CIwFVec2& c, float t1, float t2,
                                AnimEaseType ease = ANIM_EASE_NONE, int category = 0);

    // A managed, stopped instance of the animation (which it takes over).
    static AnimInstance* createAnimInstance(Anim* animation, IAnimTarget* target, const char* propertyHash,
                                            int repeatCount, bool delta, float delay, bool interpolate);
    // A timeline holding one such instance.
    static AnimTimeline* createTimeline(Anim* animation, IAnimTarget* target, const char* propertyHash, int repeatCount,
                                        bool delta, float delay, bool interpolate);
};

}  // namespace Kiln

#endif
