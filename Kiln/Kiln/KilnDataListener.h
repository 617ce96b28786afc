// The receiving side of data providers. A listener owns one reference on every provider
// it is registered with, so a provider outlives its listeners; destroying a listener
// takes it out of every provider's list, safely even in the middle of a dispatch.
#ifndef KILN_DATA_LISTENER_H
#define KILN_DATA_LISTENER_H

#include "Kiln/KilnRefCount.h"

#include <vector>

namespace Kiln {

class DataEvent;
class DataProvider;

class DataListener {
public:
    DataListener();
    // A copy is a new listener: it is registered nowhere.
    DataListener(DataListener const&);
    DataListener& operator=(DataListener const&) { return *this; }
    virtual ~DataListener();

    // Receives an event and the provider that sent it; runs inside the provider's call.
    virtual void ProcessDataEvent(const Ptr<DataEvent>& event, DataProvider* provider) = 0;

    // Remembers a provider (once) and takes a reference on it.
    void RegisterProvider(DataProvider* provider);

    std::vector<Ptr<DataProvider>> const& GetProviders() const { return providers; }

private:
    std::vector<Ptr<DataProvider>> providers;
};

}  // namespace Kiln

#endif
