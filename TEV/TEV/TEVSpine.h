// The animated skeleton widget: one or more animation states of the runtime advance and pose
// the skeleton every frame; animations are played, queued, mixed and cleared by name on
// numbered tracks, and their start, end, completion and events reach single delegates,
// delegates that also get the widget, and lists of function objects.
#ifndef TEV_SPINE_H
#define TEV_SPINE_H

#include "TEV/TEVSpineSkeleton.h"

#include "Kiln/KilnFastDelegate.h"

#include <functional>
#include <vector>

namespace TEV {

class Spine : public SpineSkeleton {
public:
    using NameCallback = fastdelegate::FastDelegate1<const Kiln::String&>;
    using EventCallback = fastdelegate::FastDelegate2<const Kiln::String&, spine::Event*>;
    using NameWidgetCallback = fastdelegate::FastDelegate2<const Kiln::String&, Spine*>;
    using EventWidgetCallback = fastdelegate::FastDelegate3<const Kiln::String&, spine::Event*, Spine*>;
    using NameFunction = std::function<void(const Kiln::String&)>;
    using EventFunction = std::function<void(const Kiln::String&, spine::Event*)>;

    Spine();
    explicit Spine(spine::SkeletonData* data);
    Spine(const char* file, float scale);
    Spine(const char* file, spine::AttachmentLoader* loader, float scale);
    Spine(const char* file, spine::Atlas* atlas, float scale);
    Spine(const char* file, const char* atlasFile, float scale);
    ~Spine() override;
    KILN_CLASS_NAME(SpineSkeleton)

    static Ptr<Spine> CreateWithData(spine::SkeletonData* data);
    static Ptr<Spine> CreateWithFile(const char* file, float scale);
    static Ptr<Spine> CreateWithFile(const char* file, spine::AttachmentLoader* loader, float scale);
    static Ptr<Spine> CreateWithFile(const char* file, spine::Atlas* atlas, float scale);
    static Ptr<Spine> CreateWithFile(const char* file, const char* atlasFile, float scale);
    // Attachments from the images prefix + attachment path + ".png".
    static Ptr<Spine> CreateWithFileAndImages(const char* file, const char* imagePrefix, float scale);

    bool Update(float ms) override;
    virtual void OnAnimationStart(Kiln::String name);
    virtual void OnAnimationEnd(Kiln::String name);
    virtual void OnAnimationComplete(Kiln::String name);
    virtual void OnAnimationEvent(Kiln::String name, spine::Event* event);

    // Null data: a new one on the skeleton's data (nothing without a skeleton).
    void AddAnimationState(spine::AnimationStateData* data);
    size_t GetAnimationStateCount() const { return animationStates.size(); }
    // Null for an index outside the list.
    spine::AnimationState* GetAnimationState(size_t index) const;
    void SetAnimationStateData(spine::AnimationStateData* data, size_t index);
    void SetMix(const char* from, const char* to, float duration, size_t index = 0);
    // The track entry, or null for an unknown animation or state.
    spine::TrackEntry* SetAnimation(const char* name, bool loop, size_t index = 0, size_t track = 0);
    spine::TrackEntry* AddAnimation(const char* name, bool loop, float delay, size_t index = 0, size_t track = 0);
    void ClearAnimation(size_t index = 0);
    spine::Animation* GetAnimation(const char* name, size_t index = 0) const;
    // Seconds; 0 for an unknown animation.
    float GetDuration(const char* name, bool scaled) const;

    // A plain delegate does not replace one that also takes the widget.
    void SetSpineStartCallback(NameCallback callback);
    void SetSpineEndCallback(NameCallback callback);
    void SetSpineCompleteCallback(NameCallback callback);
    void SetSpineEventCallback(EventCallback callback);
    void SetSpineStartCallback(NameWidgetCallback callback) { startWithWidget = callback; }
    void SetSpineEndCallback(NameWidgetCallback callback) { endWithWidget = callback; }
    void SetSpineCompleteCallback(NameWidgetCallback callback) { completeWithWidget = callback; }
    void SetSpineEventCallback(EventWidgetCallback callback) { eventWithWidget = callback; }
    // Function objects join their list.
    void SetSpineStartCallback(NameFunction f) { AddSpineStartCallback(std::move(f)); }
    void SetSpineEndCallback(NameFunction f) { AddSpineEndCallback(std::move(f)); }
    void SetSpineCompleteCallback(NameFunction f) { AddSpineCompleteCallback(std::move(f)); }
    void SetSpineEventCallback(EventFunction f) { AddSpineEventCallback(std::move(f)); }
    void AddSpineStartCallback(NameFunction f) { startList.push_back(std::move(f)); }
    void AddSpineEndCallback(NameFunction f) { endList.push_back(std::move(f)); }
    void AddSpineCompleteCallback(NameFunction f) { completeList.push_back(std::move(f)); }
    void AddSpineEventCallback(EventFunction f) { eventList.push_back(std::move(f)); }

    // The runtime's listener of every entry this widget starts.
    static void AnimationCallbacks(spine::AnimationState* state, spine::EventType type, spine::TrackEntry* entry,
                                   spine::Event* event);

private:
    void listenTo(spine::TrackEntry* entry);
    void dispatch(const Kiln::String& name, const NameCallback& plain, const NameWidgetCallback& withWidget,
                  const std::vector<NameFunction>& list);

    std::vector<spine::AnimationState*> animationStates;
    std::vector<spine::AnimationStateData*> ownedStateData;
    NameCallback startCallback, endCallback, completeCallback;
    EventCallback eventCallback;
    NameWidgetCallback startWithWidget, endWithWidget, completeWithWidget;
    EventWidgetCallback eventWithWidget;
    std::vector<NameFunction> startList, endList, completeList;
    std::vector<EventFunction> eventList;
};

}  // namespace TEV

#endif
