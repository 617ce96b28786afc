/*
 * Gives the adapters for absent stores their class names, instance pointers and static callbacks.
 * The callbacks receive the adapter as an untyped pointer and forward to its event.
 */
#include "TEV/TEVGameServiceStubs.h"

namespace TEV {

const char GooglePlayServices::CLASS_NAME[] = "GooglePlayServices";
const char GooglePlayServices2::CLASS_NAME[] = "GooglePlayServices2";
const char Steam::CLASS_NAME[] = "Steam";
const char Gog::CLASS_NAME[] = "Gog";
Steam* Steam::_instance = nullptr;
Gog* Gog::_instance = nullptr;

void UnavailableStoreService::ReportAchievements(const std::map<Kiln::String, Ptr<Achievement>>& all)
{
    for (const auto& entry : all)
        ReportAchievement(entry.second.Get(), 0);
}

Steam::Steam()
{
    // The first object made stays the instance; later ones leave it alone, and the destructor
    // clears the pointer only for the object it refers to.
    if (!_instance)
        _instance = this;
}

Steam::~Steam()
{
    if (_instance == this)
        _instance = nullptr;
}

void Steam::AuthTicketCallback(bool ok, char const* ticket, unsigned int, void* adapter)
{
    // The adapter pointer must really be a Steam object, since the cast cannot check it.
    if (ok && adapter)
        static_cast<Steam*>(adapter)->authTicketEvent(ticket);
}

Gog::Gog()
{
    if (!_instance)
        _instance = this;
}

Gog::~Gog()
{
    if (_instance == this)
        _instance = nullptr;
}

void Gog::OnSignedIn(void*, void* adapter)
{
    if (adapter)
        static_cast<Gog*>(adapter)->signedInEvent();
}

}  // namespace TEV

namespace Kiln::Utils {

Kiln::String getPackageName()
{
    return Kiln::String();
}

}  // namespace Kiln::Utils
