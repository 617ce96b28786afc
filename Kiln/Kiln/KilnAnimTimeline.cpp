/*
 * Keeps a list of owned animation instances, passes playback commands on to them and advances them
 * by scaled frame time. A full step runs once per value of the global run count; a further update
 * in the same count goes through updateTargetOnly instead. Both paths use walkDropping, which
 * destroys finished instances and copes with callbacks that change the list. Entries leave the
 * list before their instance is destroyed, because destruction may reach back here. The manager at
 * the end holds counted references to timelines and gives them up together.
 */
#include "Kiln/KilnAnimTimeline.h"

#include "Kiln/KilnAnim.h"

#include <algorithm>

namespace Kiln {

namespace {

AnimTimeline::InstanceList::iterator findInstance(AnimTimeline::InstanceList& instances, const AnimInstance* instance)
{
    return std::find_if(instances.begin(), instances.end(),
                        [instance](const std::unique_ptr<AnimInstance>& held) { return held.get() == instance; });
}

// Takes the entry out before the instance goes, so its destruction never sees itself listed.
void dropAt(AnimTimeline::InstanceList& instances, AnimTimeline::InstanceList::iterator at)
{
    std::unique_ptr<AnimInstance> doomed = std::move(*at);
    instances.erase(at);
}

}  // namespace

AnimTimeline::~AnimTimeline()
{
    clear();
}

void AnimTimeline::addAnimation(AnimInstance* instance)
{
    if (!instance)
        return;
    // Ownership passes here, so the instance must not already be held by this or another owner; a
    // second entry would delete it twice. The hook runs last, when the instance is already listed
    // and has its parent.
    instances.emplace_back(instance);
    instance->setManaged(true);
    instance->setParent(this);
    if (instanceAdded)
        instanceAdded(instanceAddedOwner);
}

void AnimTimeline::removeAnimation(AnimInstance* instance)
{
    const auto it = findInstance(instances, instance);
    if (it != instances.end())
        dropAt(instances, it);
}

void AnimTimeline::removeAnimation(const char* propertyHash)
{
    // Removes the first match only; further instances for the same property stay listed.
    if (AnimInstance* instance = GetAnimation(propertyHash))
        removeAnimation(instance);
}

AnimInstance* AnimTimeline::GetAnimation(const char* propertyHash) const
{
    // Compares addresses, not text: an equal string stored elsewhere does not match. With
    // duplicates the earliest added wins.
    for (const std::unique_ptr<AnimInstance>& instance : instances)
        if (instance->getTargetPropertyHash() == propertyHash)
            return instance.get();
    return nullptr;
}

void AnimTimeline::play()
{
    for (const std::unique_ptr<AnimInstance>& instance : instances)
        instance->play();
}

void AnimTimeline::pause()
{
    for (const std::unique_ptr<AnimInstance>& instance : instances)
        instance->pause();
}

void AnimTimeline::stop()
{
    for (const std::unique_ptr<AnimInstance>& instance : instances)
        instance->stop();
}

void AnimTimeline::restart()
{
    for (const std::unique_ptr<AnimInstance>& instance : instances)
        instance->restart();
}

void AnimTimeline::clear()
{
    // Emptied first: an instance's destruction may reach back into this timeline.
    InstanceList doomed;
    doomed.swap(instances);
    for (std::unique_ptr<AnimInstance>& instance : doomed)
        instance.reset();
}

bool AnimTimeline::isPlaying() const
{
    // An empty timeline counts as not playing.
    return std::any_of(instances.begin(), instances.end(),
                       [](const std::unique_ptr<AnimInstance>& instance) { return instance->isPlaying(); });
}

void AnimTimeline::setCurrentTime(float seconds)
{
    for (const std::unique_ptr<AnimInstance>& instance : instances)
        instance->setCurrentTime(seconds);
}

void AnimTimeline::setTargetElement(IAnimTarget* target)
{
    for (const std::unique_ptr<AnimInstance>& instance : instances)
        instance->setTargetElement(target);
}

namespace {

// Steps through a list whose callbacks may add or remove entries: after each step the
// visited instance is found again (or known gone) before the walk goes on.
template <class Step>
void walkDropping(AnimTimeline::InstanceList& instances, Step step)
{
    size_t i = 0;
    while (i < instances.size()) {
        AnimInstance* instance = instances[i].get();
        step(instance);
        // The pointer may be dangling after the step, so it is only compared until it is found in
        // the list again. With A, B, C and i = 1, a callback that removes A leaves B at 0; i
        // becomes 0, then moves on to 1, which is C, so nothing is skipped.
        if (i >= instances.size() || instances[i].get() != instance) {
            const auto it = findInstance(instances, instance);
            if (it == instances.end())
                continue;  // removed by a callback; i now holds its successor
            i = (size_t)(it - instances.begin());
        }
        if (instance->isFinished()) {
            // The index stays put, since erasing slides the successor into this slot.
            dropAt(instances, instances.begin() + (std::ptrdiff_t)i);
        } else {
            ++i;
        }
    }
}

}  // namespace

void AnimTimeline::update(float ms, IAnimTarget* target)
{
    // lastRunCount starts at -1 while the global count starts at 0, so the first update takes the
    // full step. On a repeat call ms is ignored, which keeps time from advancing twice in one
    // frame.
    if (lastRunCount == globalTimelineRunCount) {
        updateTargetOnly(target);
        return;
    }
    const float scaled = timeScale * ms;
    walkDropping(instances, [&](AnimInstance* instance) { instance->update(scaled, target); });
    lastRunCount = globalTimelineRunCount;
}

void AnimTimeline::updateTargetOnly(IAnimTarget* target)
{
    walkDropping(instances, [&](AnimInstance* instance) { instance->updateTargetOnly(target); });
}

void AnimTimeline::forceUpdateTargetOnly(IAnimTarget* target)
{
    // Indexed and checked against the current size, because a callback that adds an instance can
    // reallocate the vector. Unlike updateTargetOnly, this drops nothing.
    for (size_t i = 0; i < instances.size(); ++i)
        instances[i]->forceUpdateTargetOnly(target);
}

void AnimTimeline::ClearAnimations(IAnimTarget* target)
{
    for (size_t i = 0; i < instances.size(); ++i) {
        AnimInstance* instance = instances[i].get();
        Anim* anim = instance->getAnimation();
        if (!anim)
            continue;
        // A single pass with none done yet: the jump overshoots the end, so the final
        // values are applied but the end is never reported and no end callback runs.
        instance->passesDone = 0;
        instance->setRepeatCount(1);
        // The duration is turned into milliseconds plus 10 of overshoot: 0.5 gives 510. The time
        // scale is not applied, so a slowed timeline still reaches its end.
        instance->update(anim->getDuration() * 1000.0f + 10.0f, target);
        instance->stop();
    }
    clear();
}

// --- AnimTimelinesManager ----------------------------------------------------------------

AnimTimelinesManager::~AnimTimelinesManager()
{
    clearTimelines();
}

void AnimTimelinesManager::addTimeline(AnimTimeline* timeline)
{
    if (!timeline)
        return;
    // A timeline added twice is referenced twice and released twice, so the counts stay balanced.
    timeline->IncRef();
    timelines.push_back(timeline);
}

void AnimTimelinesManager::clearTimelines()
{
    TimelineList doomed;
    // Emptied before the releases, so a timeline destroyed by its last DecRef finds no stale
    // pointers in this list.
    doomed.swap(timelines);
    for (AnimTimeline* timeline : doomed)
        timeline->DecRef();
}

}  // namespace Kiln
