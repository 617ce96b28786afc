/*
 * Plays named animations on a skeleton and reports their progress to delegates and function
 * objects. The constructors give the widget a first animation state once the base class has a
 * skeleton, and Update then advances the states and poses the skeleton with them. Each track entry
 * started here carries the widget as its renderer object, so the static AnimationCallbacks can
 * find its way back to it and call the matching virtual handler, which passes the name on.
 * Callbacks run inside calls to the runtime, so those calls hold a reference to the widget until
 * they return.
 */
#include "TEV/TEVSpine.h"

#include <algorithm>

namespace TEV {

KILN_DEFINE_CLASS_NAME(Spine, "Spine");

namespace {

// One reference for the length of a call that may run callbacks, which may drop the last
// other one; a widget nobody owns yet is left alone (its creator owns it).
Ptr<Spine> keepSpineAlive(Spine* widget)
{
    return widget && widget->GetRefCount() > 0 ? Ptr<Spine>(widget) : Ptr<Spine>();
}

}  // namespace

Spine::Spine()
{
    AddAnimationState(nullptr);
}

Spine::Spine(spine::SkeletonData* data) : SpineSkeleton(data, false)
{
    AddAnimationState(nullptr);
}

Spine::Spine(const char* file, float scale) : SpineSkeleton(file, scale)
{
    AddAnimationState(nullptr);
}

Spine::Spine(const char* file, spine::AttachmentLoader* loader, float scale) : SpineSkeleton(file, loader, scale)
{
    AddAnimationState(nullptr);
}

Spine::Spine(const char* file, spine::Atlas* atlas, float scale) : SpineSkeleton(file, atlas, scale)
{
    AddAnimationState(nullptr);
}

Spine::Spine(const char* file, const char* atlasFile, float scale) : SpineSkeleton(file, atlasFile, scale)
{
    AddAnimationState(nullptr);
}

Spine::~Spine()
{
    // The states go first, as they still point at their state data. Both go before the base
    // destructor releases the skeleton and the data they were built on.
    for (spine::AnimationState* state : animationStates)
        delete state;
    animationStates.clear();
    for (spine::AnimationStateData* data : ownedStateData)
        delete data;
    ownedStateData.clear();
    startCallback.clear();
    endCallback.clear();
    completeCallback.clear();
    eventCallback.clear();
    startWithWidget.clear();
    endWithWidget.clear();
    completeWithWidget.clear();
    eventWithWidget.clear();
    startList.clear();
    endList.clear();
    completeList.clear();
    eventList.clear();
}

Ptr<Spine> Spine::CreateWithData(spine::SkeletonData* data)
{
    return new Spine(data);
}

Ptr<Spine> Spine::CreateWithFile(const char* file, float scale)
{
    return new Spine(file, scale);
}

Ptr<Spine> Spine::CreateWithFile(const char* file, spine::AttachmentLoader* loader, float scale)
{
    return new Spine(file, loader, scale);
}

Ptr<Spine> Spine::CreateWithFile(const char* file, spine::Atlas* atlas, float scale)
{
    return new Spine(file, atlas, scale);
}

Ptr<Spine> Spine::CreateWithFile(const char* file, const char* atlasFile, float scale)
{
    return new Spine(file, atlasFile, scale);
}

Ptr<Spine> Spine::CreateWithFileAndImages(const char* file, const char* imagePrefix, float scale)
{
    // The skeleton data resource keeps the loader it read with, so it is the shared one of
    // that prefix rather than one that lives only for this call.
    return new Spine(file, SpineAttachmentLoader::Shared(imagePrefix), scale);
}

// Only state data created here goes into ownedStateData; data passed in stays the caller's and
// must outlive the state. When the constructor found no skeleton nothing is added, so index 0 does
// not exist and the calls that take an index do nothing or return null.
void Spine::AddAnimationState(spine::AnimationStateData* data)
{
    if (!data) {
        if (!GetSkeleton())
            return;
        data = new spine::AnimationStateData(GetSkeleton()->getData());
        ownedStateData.push_back(data);
    }
    animationStates.push_back(new spine::AnimationState(data));
}

spine::AnimationState* Spine::GetAnimationState(size_t index) const
{
    return index < animationStates.size() ? animationStates[index] : nullptr;
}

// Builds a fresh state on the new data, so whatever the old state was playing or had queued is
// gone. The old data is fetched before its state is deleted, and it is freed only if this widget
// made it and it is not the data just passed in.
void Spine::SetAnimationStateData(spine::AnimationStateData* data, size_t index)
{
    if (!data || index >= animationStates.size())
        return;
    spine::AnimationState*& slot = animationStates[index];
    spine::AnimationStateData* old = slot->getData();
    delete slot;
    slot = new spine::AnimationState(data);
    const auto owned = std::find(ownedStateData.begin(), ownedStateData.end(), old);
    if (owned != ownedStateData.end() && old != data) {
        delete old;
        ownedStateData.erase(owned);
    }
}

void Spine::SetMix(const char* from, const char* to, float duration, size_t index)
{
    spine::AnimationState* state = GetAnimationState(index);
    if (state && from && to)
        state->getData()->setMix(from, to, duration);
}

// Makes an entry report to this widget. The null dispose function matters: the entry only borrows
// the widget and must not destroy it.
void Spine::listenTo(spine::TrackEntry* entry)
{
    if (!entry)
        return;
    entry->setListener(AnimationCallbacks);
    entry->setRendererObject(this, nullptr);
}

// Replacing what plays on the track can run callbacks of the previous entry, and those may start
// something else. The start is therefore reported only while the new entry is still the current
// one.
spine::TrackEntry* Spine::SetAnimation(const char* name, bool loop, size_t index, size_t track)
{
    spine::AnimationState* state = GetAnimationState(index);
    if (!state || !name)
        return nullptr;
    const Ptr<Spine> keep = keepSpineAlive(this);
    spine::TrackEntry* entry = state->setAnimation(track, name, loop);
    listenTo(entry);
    // The runtime reports the start of a new current entry before it returns it, so before
    // anyone could listen: the widget reports that start itself.
    if (entry && state->getCurrent(track) == entry)
        AnimationCallbacks(state, spine::EventType_Start, entry, nullptr);
    return entry;
}

spine::TrackEntry* Spine::AddAnimation(const char* name, bool loop, float delay, size_t index, size_t track)
{
    spine::AnimationState* state = GetAnimationState(index);
    if (!state || !name || !state->getData() || !state->getData()->getSkeletonData())
        return nullptr;
    // The name is looked up first, so an unknown one gives null without touching the queue.
    spine::Animation* animation = state->getData()->getSkeletonData()->findAnimation(name);
    if (!animation)
        return nullptr;
    const Ptr<Spine> keep = keepSpineAlive(this);
    spine::TrackEntry* entry = state->addAnimation(track, animation, loop, delay);
    listenTo(entry);
    return entry;
}

void Spine::ClearAnimation(size_t index)
{
    if (spine::AnimationState* state = GetAnimationState(index)) {
        // Clearing the tracks reports the end of what was playing, and a callback may drop the
        // widget.
        const Ptr<Spine> keep = keepSpineAlive(this);
        state->clearTracks();
    }
}

spine::Animation* Spine::GetAnimation(const char* name, size_t index) const
{
    spine::AnimationState* state = GetAnimationState(index);
    if (!state || !name || !state->getData()->getSkeletonData())
        return nullptr;
    return state->getData()->getSkeletonData()->findAnimation(name);
}

// Reads the skeleton's own data, so it needs no animation state. Scaled gives the playing time at
// the current speed: a 2 second animation at timeScale 2 takes 1 second.
float Spine::GetDuration(const char* name, bool scaled) const
{
    spine::Animation* animation = GetSkeleton() && name ? GetSkeleton()->getData()->findAnimation(name) : nullptr;
    if (!animation)
        return 0.0f;
    return scaled ? animation->getDuration() / timeScale : animation->getDuration();
}

// Replaces the base version rather than calling it, as the skeleton's time is advanced here too.
// With timeScale 2, 16 ms becomes 0.032 seconds. States are applied in list order, so a later one
// poses over an earlier one, and the world transform comes last because it is computed from the
// finished local pose.
bool Spine::Update(float ms)
{
    spine::Skeleton* skeleton = GetSkeleton();
    if (!skeleton)
        return true;
    const Ptr<Spine> keep = keepSpineAlive(this);
    const float seconds = timeScale * ms / 1000.0f;
    skeleton->update(seconds);
    // Counted by index because a callback may add a state and make the vector move its storage.
    for (size_t i = 0; i < animationStates.size(); ++i) {
        animationStates[i]->update(seconds);
        animationStates[i]->apply(*skeleton);
    }
    skeleton->updateWorldTransform();
    return true;
}

// Ignored once a delegate that takes the widget is set. In the other order both stay, and dispatch
// calls the plain one first.
void Spine::SetSpineStartCallback(NameCallback callback)
{
    if (startWithWidget.empty())
        startCallback = callback;
}

void Spine::SetSpineEndCallback(NameCallback callback)
{
    if (endWithWidget.empty())
        endCallback = callback;
}

void Spine::SetSpineCompleteCallback(NameCallback callback)
{
    if (completeWithWidget.empty())
        completeCallback = callback;
}

void Spine::SetSpineEventCallback(EventCallback callback)
{
    eventCallback = callback;
}

// Entries without an animation or a widget are ignored, and so are the interrupt and dispose
// reports. The name is copied before a handler runs, so it does not depend on the entry
// afterwards.
void Spine::AnimationCallbacks(spine::AnimationState*, spine::EventType type, spine::TrackEntry* entry,
                               spine::Event* event)
{
    if (!entry || !entry->getAnimation() || !entry->getRendererObject())
        return;
    Spine* widget = static_cast<Spine*>(entry->getRendererObject());
    const Ptr<Spine> keep = keepSpineAlive(widget);
    const Kiln::String name(entry->getAnimation()->getName().buffer());
    switch (type) {
    case spine::EventType_Start:
        widget->OnAnimationStart(name);
        break;
    case spine::EventType_End:
        widget->OnAnimationEnd(name);
        break;
    case spine::EventType_Complete:
        widget->OnAnimationComplete(name);
        break;
    case spine::EventType_Event:
        widget->OnAnimationEvent(name, event);
        break;
    default:
        break;
    }
}

// Calls the plain delegate, then the one with the widget, then the functions in the order they
// were added.
void Spine::dispatch(const Kiln::String& name, const NameCallback& plain, const NameWidgetCallback& withWidget,
                     const std::vector<NameFunction>& list)
{
    if (plain)
        plain(name);
    if (withWidget)
        withWidget(name, this);
    // A copy: a function may add more while the list runs.
    const std::vector<NameFunction> functions = list;
    for (const NameFunction& f : functions)
        if (f)
            f(name);
}

void Spine::OnAnimationStart(Kiln::String name)
{
    dispatch(name, startCallback, startWithWidget, startList);
}

void Spine::OnAnimationEnd(Kiln::String name)
{
    dispatch(name, endCallback, endWithWidget, endList);
}

void Spine::OnAnimationComplete(Kiln::String name)
{
    dispatch(name, completeCallback, completeWithWidget, completeList);
}

// Same order as dispatch, with the event passed along. A function added during the run is first
// called for the next event.
void Spine::OnAnimationEvent(Kiln::String name, spine::Event* event)
{
    if (eventCallback)
        eventCallback(name, event);
    if (eventWithWidget)
        eventWithWidget(name, event, this);
    const std::vector<EventFunction> functions = eventList;
    for (const EventFunction& f : functions)
        if (f)
            f(name, event);
}

}  // namespace TEV
