/*
 * Passes local events to the current game's network client and queues only those handed to
 * ProcessEventFromNetwork.
 */
#include "Kiln/KilnMultiPlayerEventManager.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnLog.h"
#include "Kiln/Network/KilnNetClient.h"

namespace Kiln {

void MultiPlayerEventManager::ProcessEvent(BaseEvent* event)
{
    if (!event)
        return;
    BaseGame* game = GetGame();
    NetClient* client = game ? game->GetNetClient() : nullptr;
    // A missing game, a missing client and a refused send are logged alike, as each leaves the
    // event unsent.
    if (!client || !client->SendGameEventToServer(event, nullptr, true))
        LogError(String("MultiPlayerEventManager"),
                 String::Format("Event %d not sent: no session on the game server", int(event->GetEventType())));
}

void MultiPlayerEventManager::ProcessEventFromNetwork(BaseEvent* event)
{
    if (event)
        AddEvent(event);
}

}  // namespace Kiln
