#include "KQOrdinalToken.h"

#include "KQBuildEvents.h"
#include "KQGame.h"
#include "KQPlayer.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(OrdinalToken, "OrdinalToken");

OrdinalToken::OrdinalToken() = default;

OrdinalToken::~OrdinalToken() = default;

Ptr<EventDropOrdinalTokenOnSlot> OrdinalToken::CreateDropOrdinalTokenOnSlotEvent(Ptr<Player> player)
{
    if (!player)
        return nullptr;
    Ptr<EventDropOrdinalTokenOnSlot> event = new EventDropOrdinalTokenOnSlot;
    event->SetComponentID(GetComponentID());
    event->playerId = Kiln::PlayerID(player->GetID().value);
    return event;
}

void OrdinalToken::SendDropOrdinalTokenOnSlotEvent(Ptr<Player> player)
{
    Ptr<EventDropOrdinalTokenOnSlot> event = CreateDropOrdinalTokenOnSlotEvent(player);
    if (Game* game = GetZUDeze(); game && event)
        game->SendEvent(Ptr<Kiln::BaseEvent>(event.Get()), player->GetID());
}

}  // namespace KQ
