// Animations on tracks: queueing, delays, looping, cross-fading mixes and notifications.
#include "spine/spine.h"

#include <algorithm>
#include <cmath>

namespace spine {

// If either name isn't found, or there is no skeleton data, nothing is stored and the pair keeps
// using the default mix.
void AnimationStateData::setMix(const String& fromName, const String& toName, float duration)
{
    Animation* from = data ? data->findAnimation(fromName) : nullptr;
    Animation* to = data ? data->findAnimation(toName) : nullptr;
    if (from && to)
        setMix(from, to, duration);
}

// The key is an ordered pair: a mix from walk to run says nothing about run to walk.
void AnimationStateData::setMix(Animation* from, Animation* to, float duration)
{
    if (from && to)
        mixes[std::make_pair(from, to)] = duration;
}

float AnimationStateData::getMix(Animation* from, Animation* to) const
{
    auto it = mixes.find(std::make_pair(from, to));
    return it == mixes.end() ? defaultMix : it->second;
}

// Maps track time into the animationStart to animationEnd window. With start 1, end 3 and track
// time 5, a loop gives fmod(5, 2) + 1 = 2, while a single play stops at 3.
float TrackEntry::getAnimationTime() const
{
    if (loop) {
        const float duration = animationEnd - animationStart;
        if (duration == 0)
            return animationStart;
        return std::fmod(trackTime, duration) + animationStart;
    }
    return std::min(trackTime + animationStart, animationEnd);
}

// The track time at which the current pass ends. For a loop of duration 2 at track time 5 that is
// 2 * (1 + 2) = 6. A single play gives its duration, or the track time itself once it is past
// that.
float TrackEntry::getTrackComplete() const
{
    const float duration = animationEnd - animationStart;
    if (duration != 0) {
        if (loop)
            return duration * (1 + (int)(trackTime / duration));
        if (trackTime < duration)
            return duration;
    }
    return trackTime;
}

AnimationState::AnimationState(AnimationStateData* stateData) : data(stateData) {}

AnimationState::~AnimationState()
{
    // Entries go without notifications: whoever listens may be going too.
    for (TrackEntry* track : tracks) {
        // The mixing chain hangs off the track's entry, so it has to be freed before that entry
        // is. Queued entries get a mixingFrom only on becoming current, so the second loop needs
        // to follow just `next`.
        for (TrackEntry* e = track ? track->mixingFrom : nullptr; e;) {
            TrackEntry* from = e->mixingFrom;
            delete e;
            e = from;
        }
        for (TrackEntry* e = track; e;) {
            TrackEntry* next = e->next;
            delete e;
            e = next;
        }
    }
    for (TrackEntry* e : disposed)
        delete e;
}

// Only records the note; drain() delivers it. A disposed entry stays allocated until then, so code
// that queues a Dispose may go on reading the entry.
void AnimationState::queue(EventType type, TrackEntry* entry, Event* event)
{
    notes.push_back({type, entry, event});
    if (type == EventType_Dispose)
        disposed.push_back(entry);
}

void AnimationState::drain()
{
    // A listener that changes tracks ends up here again. Its notes are already in the list, and
    // the outer loop delivers them after the current ones.
    if (draining)
        return;
    draining = true;
    // Listeners may queue more while this runs; entries are freed only once all is delivered.
    for (size_t i = 0; i < notes.size(); i++) {
        // Copied, since a listener may add notes and make the vector move its storage.
        const Note n = notes[i];
        if (n.entry->listener)
            n.entry->listener(this, n.type, n.entry, n.event);
        if (listener)
            listener(this, n.type, n.entry, n.event);
    }
    notes.clear();
    // Takes the list out before deleting, so `disposed` is empty again for the next round.
    // Listeners have seen the Dispose notes by this point and must not keep the pointers.
    std::vector<TrackEntry*> gone;
    gone.swap(disposed);
    draining = false;
    for (TrackEntry* e : gone)
        delete e;
}

TrackEntry* AnimationState::getCurrent(size_t trackIndex) const
{
    return trackIndex < tracks.size() ? tracks[trackIndex] : nullptr;
}

// Queued entries have not started, so they get a Dispose but no End. The link is cut at the end so
// that nothing reaches them through this entry.
void AnimationState::disposeNext(TrackEntry* entry)
{
    for (TrackEntry* next = entry->next; next;) {
        TrackEntry* after = next->next;
        queue(EventType_Dispose, next);
        next = after;
    }
    entry->next = nullptr;
}

// The mix duration depends on the pair of animations. Without a previous entry it is 0, so the new
// one plays at full weight at once.
TrackEntry* AnimationState::newEntry(size_t trackIndex, Animation* animation, bool loop, TrackEntry* last)
{
    auto* e = new TrackEntry;
    e->trackIndex = (int)trackIndex;
    e->animation = animation;
    e->loop = loop;
    e->animationEnd = animation->getDuration();
    e->mixDuration = last ? data->getMix(last->animation, animation) : 0;
    return e;
}

// The replaced entry isn't freed: it lives on as mixingFrom until updateMixingFrom or a clear ends
// it. Interrupt is queued before Start. Delivery is left to the caller, because update() calls
// this in the middle of its walk over the tracks.
void AnimationState::setCurrent(size_t index, TrackEntry* entry)
{
    if (index >= tracks.size())
        tracks.setSize(index + 1, nullptr);
    TrackEntry* from = tracks[index];
    tracks[index] = entry;
    if (from) {
        queue(EventType_Interrupt, from);
        entry->mixingFrom = from;
        from->mixingTo = entry;
        entry->mixTime = 0;
    }
    queue(EventType_Start, entry);
}

TrackEntry* AnimationState::setAnimation(size_t trackIndex, const String& animationName, bool loop)
{
    Animation* a = data && data->getSkeletonData() ? data->getSkeletonData()->findAnimation(animationName) : nullptr;
    return a ? setAnimation(trackIndex, a, loop) : nullptr;
}

// Replaces whatever plays on the track and drops its queue. The old entry keeps playing underneath
// while the new one fades in.
TrackEntry* AnimationState::setAnimation(size_t trackIndex, Animation* animation, bool loop)
{
    if (!animation)
        return nullptr;
    TrackEntry* current = getCurrent(trackIndex);
    if (current) {
        // apply() overwrites nextTrackLast, so -1 marks an entry that hasn't been posed yet.
        if (current->nextTrackLast == -1) {
            // Never applied: it goes without mixing, and the new one mixes from what it was
            // mixing from.
            tracks[trackIndex] = current->mixingFrom;
            queue(EventType_Interrupt, current);
            queue(EventType_End, current);
            disposeNext(current);
            queue(EventType_Dispose, current);
            // May be null. Otherwise the mix duration is looked up from the animation really on
            // show, not from the one that was skipped.
            current = current->mixingFrom;
        } else {
            disposeNext(current);
        }
    }
    TrackEntry* entry = newEntry(trackIndex, animation, loop, current);
    setCurrent(trackIndex, entry);
    drain();
    return entry;
}

TrackEntry* AnimationState::addAnimation(size_t trackIndex, const String& animationName, bool loop, float delay)
{
    Animation* a = data && data->getSkeletonData() ? data->getSkeletonData()->findAnimation(animationName) : nullptr;
    return a ? addAnimation(trackIndex, a, loop, delay) : nullptr;
}

// Appends to the end of the track's queue, or starts at once on an empty track.
TrackEntry* AnimationState::addAnimation(size_t trackIndex, Animation* animation, bool loop, float delay)
{
    if (!animation)
        return nullptr;
    TrackEntry* last = getCurrent(trackIndex);
    while (last && last->next)
        last = last->next;
    TrackEntry* entry = newEntry(trackIndex, animation, loop, last);
    if (!last) {
        setCurrent(trackIndex, entry);
        drain();
    } else {
        // A delay of 0 or less counts back from the end of the previous entry's pass, less the
        // mix. After a 2 second animation with a 0.5 second mix, a delay of 0 becomes 1.5, so the
        // fade finishes as the animation ends. The result is kept at 0 or more.
        last->next = entry;
        if (delay <= 0)
            delay = std::max(delay + last->getTrackComplete() - entry->mixDuration, 0.0f);
    }
    // Also set on an entry that became current above: a positive delay makes update() count down
    // and apply() skip it, although its Start has been queued.
    entry->delay = delay;
    return entry;
}

void AnimationState::clearTracks()
{
    for (size_t i = 0; i < tracks.size(); i++)
        clearTrack(i);
    tracks.clear();
    drain();
}

// Stops the track at once, without a mix. The skeleton isn't touched, so it keeps its last pose.
void AnimationState::clearTrack(size_t trackIndex)
{
    TrackEntry* current = getCurrent(trackIndex);
    if (!current)
        return;
    queue(EventType_End, current);
    disposeNext(current);
    TrackEntry* entry = current;
    // Unlinks the mixing chain one entry at a time; each entry in it gets End and Dispose, as does
    // the current one.
    while (TrackEntry* from = entry->mixingFrom) {
        queue(EventType_End, from);
        queue(EventType_Dispose, from);
        entry->mixingFrom = nullptr;
        from->mixingTo = nullptr;
        entry = from;
    }
    tracks[trackIndex] = nullptr;
    queue(EventType_Dispose, current);
    drain();
}

// Advances the chain below `to`, deepest entry first, and tells whether the mixes below are over.
// An entry is released only when nothing still fades beneath it.
bool AnimationState::updateMixingFrom(TrackEntry* to, float delta)
{
    TrackEntry* from = to->mixingFrom;
    if (!from)
        return true;
    const bool finished = updateMixingFrom(from, delta);
    // apply() leaves the new positions in the next fields; moving them over makes the next apply
    // start where the last one stopped.
    from->animationLast = from->nextAnimationLast;
    from->trackLast = from->nextTrackLast;
    // The mix ends once it has been applied at full weight.
    if (to->mixTime > 0 && to->mixTime >= to->mixDuration) {
        if (from->mixingFrom == nullptr || finished) {
            to->mixingFrom = from->mixingFrom;
            if (from->mixingFrom)
                from->mixingFrom->mixingTo = to;
            queue(EventType_End, from);
            queue(EventType_Dispose, from);
            from->mixingFrom = nullptr;
        }
        return finished;
    }
    // Playback of the outgoing entry follows its own time scale, but the fade runs on the state's
    // delta alone.
    from->trackTime += delta * from->timeScale;
    to->mixTime += delta;
    return false;
}

void AnimationState::update(float delta)
{
    delta *= timeScale;
    for (size_t i = 0; i < tracks.size(); i++) {
        TrackEntry* current = tracks[i];
        if (!current)
            continue;
        // Done here and not in apply(), so applying the state to several skeletons between two
        // updates covers the same time span for each.
        current->animationLast = current->nextAnimationLast;
        current->trackLast = current->nextTrackLast;
        float currentDelta = delta * current->timeScale;
        // The part of the step beyond the delay still counts: a delay of 0.1 and a step of 0.25
        // leave -0.15, so the entry moves on by 0.15.
        if (current->delay > 0) {
            current->delay -= currentDelta;
            if (current->delay > 0)
                continue;
            currentDelta = -current->delay;
            current->delay = 0;
        }
        if (TrackEntry* next = current->next) {
            // The queued entry starts once the track passes its delay.
            const float nextTime = current->trackLast - next->delay;
            // Measured by trackLast, the time last applied, so the current entry has been posed
            // past the switch point before it is replaced.
            if (nextTime >= 0) {
                next->delay = 0;
                // Carries the overshoot into the new entry. If the current one was applied up to
                // 1.3, the delay is 1.25 and delta is 0.1, then at time scales of 1 the new entry
                // starts at 0.05 + 0.1 = 0.15. A time scale of 0 would divide by zero, so it adds
                // nothing.
                next->trackTime +=
                    current->timeScale == 0 ? 0 : (nextTime / current->timeScale + delta) * next->timeScale;
                current->trackTime += currentDelta;
                current->next = nullptr;
                setCurrent(i, next);
                // This pass skips updateMixingFrom, so each fade in the chain is advanced here
                // instead.
                for (TrackEntry* e = next; e->mixingFrom; e = e->mixingFrom)
                    e->mixTime += delta;
                continue;
            }
        } else if (current->trackLast >= current->trackEnd && !current->mixingFrom) {
            // Reached only with nothing queued and no mix running, so trackEnd can't cut off a
            // fade.
            tracks[i] = nullptr;
            queue(EventType_End, current);
            queue(EventType_Dispose, current);
            continue;
        }
        if (current->mixingFrom)
            updateMixingFrom(current, delta);
        current->trackTime += currentDelta;
    }
    drain();
}

void AnimationState::applyMixingFrom(TrackEntry* to, Skeleton& skeleton, MixBlend blend)
{
    // Poses the entry `to` mixes from: its own base first, then the entry faded in over it.
    TrackEntry* from = to->mixingFrom;
    // The entry's own alpha, scaled below by how far it had faded in when it has an entry beneath
    // it. The weight of `to` isn't used here; it comes in when `to` is posed on top.
    float alpha = from->alpha;
    MixBlend fromBlend = blend;
    if (from->mixingFrom) {
        applyMixingFrom(from, skeleton, blend);
        alpha *= from->mixDuration > 0 ? std::min(1.0f, from->mixTime / from->mixDuration) : 1.0f;
        fromBlend = MixBlend_Replace;
    }
    // Passes no event list, so events of entries being mixed out don't fire.
    from->animation->apply(skeleton, from->animationLast, from->getAnimationTime(), from->loop, nullptr, alpha,
                           fromBlend, MixDirection_In);
    from->nextAnimationLast = from->getAnimationTime();
    from->nextTrackLast = from->trackTime;
}

// Poses the skeleton track by track from low to high, so higher tracks work on the result of lower
// ones. The returned flag tells whether an entry was applied.
bool AnimationState::apply(Skeleton& skeleton)
{
    bool applied = false;
    for (size_t i = 0; i < tracks.size(); i++) {
        TrackEntry* current = tracks[i];
        if (!current || current->delay > 0)
            continue;
        applied = true;
        // Track 0 poses from the setup pose; higher tracks lay over what is below.
        MixBlend blend = i == 0 ? MixBlend_First : MixBlend_Replace;
        float mix = current->alpha;
        if (current->mixingFrom) {
            // The outgoing entry is laid down first and the current one is then faded in over it:
            // 0.1 into a mix of 0.4 it gets a quarter of its alpha. A mix duration of 0 means full
            // weight and avoids the division.
            applyMixingFrom(current, skeleton, i == 0 ? MixBlend_Setup : blend);
            mix *= current->mixDuration > 0 ? std::min(1.0f, current->mixTime / current->mixDuration) : 1.0f;
            blend = MixBlend_Replace;
        }
        const float animationLast = current->animationLast, animationTime = current->getAnimationTime();
        // The list is shared by the tracks, so it is emptied for each one and turned into notes
        // before the next track fills it.
        events.clear();
        current->animation->apply(skeleton, animationLast, animationTime, current->loop, &events, mix, blend,
                                  MixDirection_In);
        queueEvents(current, animationTime);
        current->nextAnimationLast = animationTime;
        current->nextTrackLast = current->trackTime;
    }
    drain();
    return applied;
}

// Turns the events collected by the timelines into notes, with Complete placed where the loop
// wraps.
void AnimationState::queueEvents(TrackEntry* entry, float animationTime)
{
    const float start = entry->animationStart, end = entry->animationEnd, duration = end - start;
    const float trackLastWrapped = duration != 0 ? std::fmod(entry->trackLast, duration) : 0;
    // Events before the loop's end, then the completion, then events after it.
    size_t i = 0;
    // For a duration of 1 and a step from 0.9 to 1.1, the events arrive as, say, 0.95 then 0.05.
    // The first is queued here; the second lies before 0.9, so it ends this loop and follows after
    // Complete.
    for (; i < events.size(); i++) {
        if (events[i]->getTime() < trackLastWrapped)
            break;
        if (events[i]->getTime() > end)
            continue;
        queue(EventType_Event, entry, events[i]);
    }
    bool complete;
    // A loop completes when its wrapped position went backwards, as from 0.9 to 0.1. A single play
    // completes only on the step that reaches the end, since later steps already have
    // animationLast there.
    if (entry->loop)
        complete = duration == 0 || (entry->trackLast >= 0 && trackLastWrapped > std::fmod(entry->trackTime, duration));
    else
        complete = animationTime >= end && entry->animationLast < end;
    if (complete)
        queue(EventType_Complete, entry);
    for (; i < events.size(); i++)
        if (events[i]->getTime() >= start)
            queue(EventType_Event, entry, events[i]);
}

}  // namespace spine
