#include "Kiln/KilnDataListener.h"

#include "Kiln/KilnDataProvider.h"

namespace Kiln {

DataListener::DataListener() = default;

DataListener::DataListener(DataListener const&) {}

DataListener::~DataListener()
{
    // Leave every list first: dropping a reference may destroy a provider, and with it
    // objects that would walk the lists.
    for (Ptr<DataProvider> const& provider : providers)
        if (provider)
            provider->RemoveListener(this);
    std::vector<Ptr<DataProvider>> dropped;
    dropped.swap(providers);
    dropped.clear();
}

void DataListener::RegisterProvider(DataProvider* provider)
{
    if (!provider)
        return;
    for (Ptr<DataProvider> const& held : providers)
        if (held.Get() == provider)
            return;
    providers.emplace_back(provider);
}

}  // namespace Kiln
