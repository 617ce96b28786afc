// Owner of some piece of state (sessions, chat, friends, the connection, ...) that
// announces every change to its registered listeners. Dispatch is synchronous and main
// thread only; handlers may register, remove or destroy listeners while it runs.
#ifndef KILN_DATA_PROVIDER_H
#define KILN_DATA_PROVIDER_H

#include "Kiln/KilnClassName.h"
#include "Kiln/KilnDataEvent.h"
#include "Kiln/KilnDataListener.h"
#include "Kiln/KilnRefCount.h"

#include <vector>

namespace Kiln {

class DataProvider : public RefCount {
public:
    // Whether the provider has work of its own in every frame (a retry or a countdown): the
    // game's frame update goes only to those that say so, most have none.
    enum class FrameUpdate : bool { No, Yes };

    explicit DataProvider(FrameUpdate frameUpdate = FrameUpdate::No);
    ~DataProvider() override;

    KILN_CLASS_NAME_ROOT()

    // Once per frame with the elapsed time, for a provider made with FrameUpdate::Yes.
    virtual void Update(float elapsed);
    // A new event describing the current state; the base has none.
    virtual Ptr<DataEvent> CreateEvent();
    // After a new listener was added, typically to send it the current state at once.
    virtual void OnListenerRegistered(WeakPtr<DataListener> listener) = 0;
    // The event a dispatch sends: the given one, else a fresh one from CreateEvent.
    virtual Ptr<DataEvent> ValidateEvent(DataEvent* event);

    // Appends the listener (ignored when already registered) and lets it record this
    // provider, then calls OnListenerRegistered.
    void RegisterListener(WeakPtr<DataListener> listener);
    // Takes the listener out of the list; during a dispatch its entry is only nulled.
    // The listener keeps its reference on this provider.
    void RemoveListener(WeakPtr<DataListener> listener);
    // Sends the event (or, for null, CreateEvent's) to every listener in registration
    // order; listeners added meanwhile are called in the same dispatch.
    void InvokeListeners(DataEvent* event);
    // Sends the event (or CreateEvent's) to one listener only.
    void InvokeListener(DataListener* listener, DataEvent* event);

    bool IsDispatching() const { return dispatchDepth > 0; }
    // Entries may be null while a dispatch runs, or behind one that has ended.
    std::vector<WeakPtr<DataListener>> const& GetListeners() const { return listeners; }

    const FrameUpdate frameUpdate;

private:
    // Nested dispatches on the same provider count here, so that the list keeps its
    // positions until the outermost walk ends.
    int dispatchDepth;
    std::vector<WeakPtr<DataListener>> listeners;
};

}  // namespace Kiln

#endif
