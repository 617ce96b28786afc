#include "KQFlightAI.h"

#include "KQAdventureCard.h"
#include "KQFlightEvents.h"
#include "KQFlightSceneStates.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQPlayer.h"

namespace KQ {

FlightAI::FlightAI(Player* owner) : player(owner) {}

FlightAI::~FlightAI() = default;

void FlightAI::SendEvent(Ptr<BaseFlightEvent> event)
{
    if (!event || !player)
        return;
    event->actingPlayer.value = player->GetID().value;
    GameSession* session = GetZUDezeSession();
    if (session && session->IsAutopilotEnabled()) {
        auto* state = dynamic_cast<FlightScene::VisualState*>(session->GetCurrentState());
        if (state)
            state->AddAutopilotEvent(Ptr<TEV::BaseGameEvent>(event.Get()));
        return;
    }
    if (Game* game = GetZUDeze())
        game->SendEvent(Kiln::RefCountedPtr<Kiln::BaseEvent>(event.Get()), player->GetID());
}

void FlightAI::RevealCard(Ptr<AdventureCard> card)
{
    if (card)
        revealedCards.push_back(card.Get());
}

void FlightAI::RevealCardOrQuit()
{
    Ptr<EventFlightRevealNextCard> event = new EventFlightRevealNextCard;
    event->giveUp = false;
    SendEvent(Ptr<BaseFlightEvent>(event.Get()));
}

void FlightAI::UpdatePlayerPositions(const std::vector<Player*>& lane)
{
    track = lane;
    savedTrack = lane;
}

void FlightAI::PlaceAliens(const std::set<int32_t>&)
{
    Ptr<EventFlightAliensPlaced> event = new EventFlightAliensPlaced;
    SendEvent(Ptr<BaseFlightEvent>(event.Get()));
}

}  // namespace KQ
