/*
 * Maps elapsed time to a position on a key-framed track and groups such tracks into an animation.
 * A track's length is the time of its last key frame, cached until another is added; speed, repeat
 * count and direction then decide where the playback stands. The animation finds its tracks by
 * index or id and combines their lengths and finished states.
 */
#include "TEV/TEVAnim.h"

#include "IwDebug.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace TEV {

IAnimFrame::~IAnimFrame() = default;
IAnimValue::~IAnimValue() = default;
Anim::~Anim() = default;
IAnimFrameTemplate::~IAnimFrameTemplate() = default;
AnimValueTemplate::~AnimValueTemplate() = default;

void IAnimValue::AddKeyFrame(IAnimFrame* frame)
{
    frames.emplace_back(frame);
    dirty = true;
}

void IAnimValue::UpdateDirty()
{
    // Takes the last frame added, not the latest in time, so frames must be added in ascending
    // time.
    duration = frames.empty() || !frames.back() ? 0.0f : frames.back()->time;
    dirty = false;
}

float IAnimValue::GetDuration()
{
    if (dirty)
        UpdateDirty();
    return duration;
}

void IAnimValue::GetNormalizedTime(float t, float* normalized, bool* finished)
{
    // The result is a time from 0 to the duration, not a fraction. An unknown transition leaves
    // the caller's value as it was.
    float out = normalized ? *normalized : 0.0f;
    bool done = false;
    const float d = GetDuration();
    if (d == 0.0f) {
        // Nothing to play: the track sits at its end at once.
        out = 0.0f;
        done = repeatCount != 0;
    } else {
        const bool twoWay = transition == TRAN_PINGPONG || transition == TRAN_BACKWARD_PINGPONG;
        const float period = twoWay ? 2.0f * d : d;
        const float s = std::max(0.0f, speed * t);
        // Far beyond what a counter holds: treat as played out many times.
        const float cycles = s / period;
        const bool beyondCounter = cycles >= 4294967295.0f;
        uint32_t n = beyondCounter ? 4294967295u : uint32_t(cycles);
        float r = beyondCounter ? std::fmod(s, period) : s - float(n) * period;
        // A time exactly on a cycle end belongs to the cycle that ends there.
        if (r < 1.1920929e-7f && n >= 1) {
            r = period;
            --n;
        }
        // A repeat count of 0 wraps to 4294967295, which n cannot exceed, so the track runs
        // endlessly.
        done = uint32_t(repeatCount - 1u) < n;
        switch (transition) {
        case TRAN_FORWARD:
            out = done ? d : r;
            break;
        case TRAN_BACKWARD:
            out = done ? 0.0f : d - r;
            break;
        case TRAN_PINGPONG:
            // With length 2 the period is 4, so r = 3 is on the way back, at 1.
            out = done ? 0.0f : (r < d ? r : 2.0f * d - r);
            break;
        case TRAN_BACKWARD_PINGPONG:
            out = done ? d : (r < d ? d - r : r - d);
            break;
        default:
            break;
        }
    }
    if (normalized)
        *normalized = out;
    if (finished)
        *finished = done;
}

bool IAnimValue::IsFinished(float t)
{
    float normalized = 0.0f;
    bool finished = false;
    GetNormalizedTime(t, &normalized, &finished);
    return finished;
}

int Anim::AddAnimValue(IAnimValue* value, const char* id)
{
    if (!value) {
        S3E_TRACE("UI", "Anim: a null track is not added");
        return -1;
    }
    if (id)
        value->SetId(id);
    values.emplace_back(value);
    return int(values.size()) - 1;
}

IAnimValue* Anim::GetAnimValue(unsigned int index) const
{
    if (index >= values.size()) {
        S3E_TRACE("UI", "Anim: track %u asked of a set of %zu", index, values.size());
        return nullptr;
    }
    return values[index].Get();
}

int Anim::GetIndexById(const char* id) const
{
    if (!id)
        return -1;
    // With duplicate ids the first track wins.
    for (size_t i = 0; i < values.size(); ++i)
        if (std::strcmp(values[i]->GetId(), id) == 0)
            return int(i);
    return -1;
}

IAnimValue* Anim::GetAnimValue(const char* id) const
{
    const int i = GetIndexById(id);
    return i < 0 ? nullptr : values[size_t(i)].Get();
}

void Anim::RemoveAnimValue(const char* id)
{
    const int i = GetIndexById(id);
    if (i >= 0)
        values.erase(values.begin() + i);
}

void Anim::ClearAnimValues()
{
    while (!values.empty())
        values.pop_back();
}

float Anim::GetDuration() const
{
    // The longest single pass; speed and repeats are not counted.
    float longest = 0.0f;
    for (const auto& v : values)
        longest = std::max(longest, v->GetDuration());
    return longest;
}

bool Anim::IsFinished() const
{
    // One endless track keeps the whole set unfinished, while an empty set is finished at once.
    for (const auto& v : values)
        if (!v->IsFinished(time))
            return false;
    return true;
}

void AnimValueTemplate::AddKeyFrame(IAnimFrameTemplate* frame)
{
    frames.emplace_back(frame);
}

}  // namespace TEV
