#include "KQShipPartsBelt.h"

#include "KQBuildEvents.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQShipPart.h"

#include "Kiln/KilnPlayer.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(ShipPartsBelt, "ShipPartsBelt");

const char* const ShipPartsBelt::kOrdinal = "ordinal";
const char* const ShipPartsBelt::kNew = "new";
const char* const ShipPartsBelt::kPlayers = "players";

ShipPartsBelt::ShipPartsBelt(const Kiln::String& beltName) : TEV::Area(TEV::Area::BG_NONE)
{
    SetName(beltName);
}

ShipPartsBelt::~ShipPartsBelt() = default;

std::vector<Ptr<ShipPart>> ShipPartsBelt::GetParts() const
{
    std::vector<Ptr<ShipPart>> out;
    for (Ptr<TEV::Component> const& child : GetChildren())
        if (auto* part = dynamic_cast<ShipPart*>(child.Get()))
            out.emplace_back(part);
    return out;
}

void ShipPartsBelt::Clear()
{
    for (Ptr<ShipPart> const& part : GetParts())
        RemoveChild(Ptr<TEV::Component>(part.Get()));
}

void ShipPartsBelt::AddShipPart(ShipPart* part, float position, bool scrollToTile, bool atPickIndex, bool sendEvent)
{
    (void)position, (void)scrollToTile, (void)atPickIndex;
    if (!part || part->GetParent() == this)
        return;
    part->ChangeParent(Ptr<TEV::Component>(this), false);
    part->OnPartAdded(this);
    if (sendEvent && part->sendEvents)
        sendDropPartOnBelt(*part);
}

void ShipPartsBelt::sendDropPartOnBelt(ShipPart& part) const
{
    Game* game = GetZUDeze();
    GameSession* session = GetZUDezeSession();
    Ptr<Kiln::Player> local = session ? session->GetThisPlayer() : nullptr;
    if (!game || !local)
        return;
    Ptr<EventDropPartOnBelt> event = new EventDropPartOnBelt;
    event->SetComponentID(part.GetComponentID());
    event->beltName = GetName();
    event->playerId = Kiln::PlayerID(local->GetID().value);
    game->SendEvent(Ptr<Kiln::BaseEvent>(event.Get()), local->GetID());
}

void ShipPartsBelt::OnRemoveChild(Kiln::RefCountedPtr<TEV::Component> child)
{
    if (auto* part = dynamic_cast<ShipPart*>(child.Get()))
        part->OnPartRemoved(this);
}

}  // namespace KQ
