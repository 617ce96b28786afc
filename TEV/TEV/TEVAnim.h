// Named keyframe tracks and the timing rules that map an animation time to a position inside
// a track's keyframe range (direction, repeat count, speed). These are abstract bases: a
// concrete track type adds the values its keyframes carry and how a normalised time becomes
// a value. The components animate through the engine's keyframe animations instead.
#ifndef TEV_ANIM_H
#define TEV_ANIM_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include <cstdint>
#include <vector>

namespace TEV {

// One keyframe: its place on the track's time axis.
class IAnimFrame : public Kiln::RefCount {
public:
    ~IAnimFrame() override;

    float time = 0.0f;
    Ptr<Kiln::RefCount> first;
    Ptr<Kiln::RefCount> second;
};

// One track: keyframes in insertion order, played forward, backward or to and fro.
class IAnimValue : public Kiln::RefCount {
public:
    enum Tran : uint8_t {
        TRAN_FORWARD = 1,
        TRAN_BACKWARD = 2,
        TRAN_PINGPONG = 3,
        TRAN_BACKWARD_PINGPONG = 4,
    };
    enum Interpolation : uint8_t {
        INTERPOLATION_STEP = 0,
        INTERPOLATION_LINEAR = 1,
        INTERPOLATION_DEFAULT = 2,
    };

    ~IAnimValue() override;

    void SetId(const char* text) { id = text ? text : ""; }
    const char* GetId() const { return id.c_str(); }
    // Keyframes are not sorted: callers add them in time order.
    void AddKeyFrame(IAnimFrame* frame);
    size_t GetKeyFrameCount() const { return frames.size(); }
    IAnimFrame* GetKeyFrame(size_t i) const { return i < frames.size() ? frames[i].Get() : nullptr; }

    void SetDirty(bool on) { dirty = on; }
    bool IsDirty() const { return dirty; }
    void SetInterpolation(Interpolation mode) { interpolation = mode; }
    Interpolation GetInterpolation() const { return interpolation; }
    void SetTransition(Tran t) { transition = t; }
    Tran GetTransition() const { return transition; }
    // 0 repeats for ever.
    void SetRepeatCount(unsigned int count) { repeatCount = count; }
    unsigned int GetRepeatCount() const { return repeatCount; }
    void SetSpeed(float s) { speed = s; }
    float GetSpeed() const { return speed; }

    // The duration is the time of the last keyframe in the list, not the largest time.
    void UpdateDirty();
    float GetDuration();
    // The position inside the keyframe range at time t, and whether the track has played out.
    void GetNormalizedTime(float t, float* normalized, bool* finished);
    bool IsFinished(float t);

private:
    Kiln::String id;
    std::vector<Ptr<IAnimFrame>> frames;
    Tran transition = TRAN_FORWARD;
    uint32_t repeatCount = 1;
    float speed = 1.0f;
    Interpolation interpolation = INTERPOLATION_DEFAULT;
    Ptr<Kiln::RefCount> extra;
    bool dirty = true;
    float duration = 0.0f;
};

// A set of tracks sharing one clock.
class Anim : public Kiln::RefCount {
public:
    ~Anim() override;

    // Sets the track's id when one is given; the new track's index.
    int AddAnimValue(IAnimValue* value, const char* id);
    // Null, with an error line, for an index past the end.
    IAnimValue* GetAnimValue(unsigned int index) const;
    IAnimValue* GetAnimValue(const char* id) const;
    int GetIndexById(const char* id) const;
    bool HasAnimValue(const char* id) const { return GetIndexById(id) >= 0; }
    void RemoveAnimValue(const char* id);
    void ClearAnimValues();
    size_t GetAnimValueCount() const { return values.size(); }

    // The longest track's duration.
    float GetDuration() const;
    // Every track has played out at the set's time.
    bool IsFinished() const;
    void SetSpeed(float s) { speed = s; }
    float GetSpeed() const { return speed; }
    void SetTime(float t) { time = speed * t; }
    void AddTime(float dt) { time += dt * speed; }
    float GetTime() const { return time; }

private:
    std::vector<Ptr<IAnimValue>> values;
    float time = 0.0f;
    float speed = 1.0f;
};

// What a keyframe will be, before it is made.
class IAnimFrameTemplate : public Kiln::RefCount {
public:
    ~IAnimFrameTemplate() override;

    Kiln::String id;
    int32_t first = 0;
    int32_t second = 0;
    Ptr<Kiln::RefCount> extra;
};

// What a track will be, before it is made.
class AnimValueTemplate : public Kiln::RefCount {
public:
    ~AnimValueTemplate() override;

    void AddKeyFrame(IAnimFrameTemplate* frame);
    size_t GetKeyFrameCount() const { return frames.size(); }

    bool flag = false;

private:
    std::vector<Ptr<IAnimFrameTemplate>> frames;
};

}  // namespace TEV

#endif
