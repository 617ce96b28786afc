#include "Kiln/KilnDataProvider.h"

#include <algorithm>

namespace Kiln {

KILN_DEFINE_CLASS_NAME(DataProvider, "DataProvider");

DataProvider::DataProvider(FrameUpdate frameUpdate) : frameUpdate(frameUpdate), dispatchDepth(0) {}

DataProvider::~DataProvider() = default;

void DataProvider::Update(float) {}

Ptr<DataEvent> DataProvider::CreateEvent()
{
    return Ptr<DataEvent>();
}

Ptr<DataEvent> DataProvider::ValidateEvent(DataEvent* event)
{
    if (event)
        return Ptr<DataEvent>(event);
    return CreateEvent();
}

void DataProvider::RegisterListener(WeakPtr<DataListener> listener)
{
    if (!listener)
        return;
    if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
        return;
    listeners.push_back(listener);
    listener->RegisterProvider(this);
    OnListenerRegistered(listener);
}

void DataProvider::RemoveListener(WeakPtr<DataListener> listener)
{
    if (!listener)
        return;
    auto const found = std::find(listeners.begin(), listeners.end(), listener);
    if (found == listeners.end())
        return;
    if (IsDispatching())
        found->Free();
    else
        listeners.erase(found);
}

void DataProvider::InvokeListeners(DataEvent* given)
{
    Ptr<DataEvent> const event = ValidateEvent(given);
    if (!event)
        return;
    // A handler may drop the last reference on this provider (a listener that destroys
    // itself); keep it alive until the walk is over. A provider nobody owns yet is left
    // alone: a handle would delete it on release.
    Ptr<DataProvider> const keepAlive(GetRefCount() > 0 ? this : nullptr);
    ++dispatchDepth;
    size_t i = 0;
    while (i < listeners.size()) {
        DataListener* const listener = listeners[i].Get();
        if (!listener) {
            // Only the outermost walk compacts: an erasure under an outer walk would
            // shift its position and skip a listener.
            if (dispatchDepth == 1) {
                listeners.erase(listeners.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            ++i;
            continue;
        }
        listener->ProcessDataEvent(event, this);
        ++i;
    }
    --dispatchDepth;
}

void DataProvider::InvokeListener(DataListener* listener, DataEvent* given)
{
    Ptr<DataEvent> const event = ValidateEvent(given);
    if (!event || !listener)
        return;
    Ptr<DataProvider> const keepAlive(GetRefCount() > 0 ? this : nullptr);
    listener->ProcessDataEvent(event, this);
}

}  // namespace Kiln
