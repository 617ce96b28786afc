// Animation timelines: a timeline owns the animation instances of one target, advances
// them with the frame time and drops those that have finished.
#ifndef KILN_ANIM_TIMELINE_H
#define KILN_ANIM_TIMELINE_H

#include "Kiln/KilnOwnedPointerIterator.h"
#include "Kiln/KilnRefCount.h"

#include <memory>
#include <vector>

namespace Kiln {

class AnimInstance;
class IAnimTarget;

class AnimTimeline : public RefCount {
public:
    using InstanceList = std::vector<std::unique_ptr<AnimInstance>>;

    AnimTimeline() = default;
    AnimTimeline(const AnimTimeline&) = delete;
    AnimTimeline& operator=(const AnimTimeline&) = delete;
    ~AnimTimeline() override;

    virtual void forceUpdateTargetOnly(IAnimTarget* target = nullptr);
    // Re-applies every instance's value; drops the instances that are stopped.
    virtual void updateTargetOnly(IAnimTarget* target = nullptr);
    // Advances every instance by the scaled frame time (milliseconds) and drops those
    // stopped afterwards; a second call in the same game update only re-applies values.
    virtual void update(float ms, IAnimTarget* target = nullptr);

    // The timeline owns the instance from then on.
    void addAnimation(AnimInstance* instance);
    // Called with the owner whenever an instance is added: an owner that leaves an empty
    // timeline out of its updates learns from it that there is work again. Null clears it.
    using InstanceAddedHook = void (*)(void* owner);
    void setInstanceAddedHook(InstanceAddedHook hook, void* owner)
    {
        instanceAdded = hook;
        instanceAddedOwner = owner;
    }
    void removeAnimation(AnimInstance* instance);
    void removeAnimation(const char* propertyHash);
    AnimInstance* GetAnimation(const char* propertyHash) const;

    void play();
    void pause();
    void stop();
    void restart();
    void clear();
    bool isPlaying() const;
    void setCurrentTime(float seconds);
    void setTargetElement(IAnimTarget* target);
    void setTimeScale(float scale) { timeScale = scale; }
    float getTimeScale() const { return timeScale; }
    int getAnimationCount() const { return (int)instances.size(); }
    OwnedPointerIterator<AnimInstance> begin() const { return OwnedPointerIterator<AnimInstance>(instances.begin()); }
    OwnedPointerIterator<AnimInstance> end() const { return OwnedPointerIterator<AnimInstance>(instances.end()); }

    // Jumps every playing instance to its end so the target gets the final values (no end
    // callbacks), then destroys every instance.
    void ClearAnimations(IAnimTarget* target = nullptr);

    // Counts the game's updates; the game object calls it once per frame.
    static void updateRunCount() { ++globalTimelineRunCount; }
    static int GetRunCount() { return globalTimelineRunCount; }

    static inline int globalTimelineRunCount = 0;

private:
    // Destroys the instances whose state is stopped, keeping the order of the others.
    void dropStopped();

    InstanceList instances;
    float timeScale = 1.0f;
    int lastRunCount = -1;
    InstanceAddedHook instanceAdded = nullptr;
    void* instanceAddedOwner = nullptr;
};

class AnimTimelinesManager {
public:
    using TimelineList = std::vector<AnimTimeline*>;

    AnimTimelinesManager() = default;
    AnimTimelinesManager(const AnimTimelinesManager&) = delete;
    AnimTimelinesManager& operator=(const AnimTimelinesManager&) = delete;
    ~AnimTimelinesManager();

    // Takes a reference to the timeline; it is released by clearTimelines or destruction.
    void addTimeline(AnimTimeline* timeline);
    void clearTimelines();
    TimelineList::const_iterator begin() const { return timelines.begin(); }
    TimelineList::const_iterator end() const { return timelines.end(); }

private:
    TimelineList timelines;
};

}  // namespace Kiln

#endif
