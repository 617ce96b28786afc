#include "KQFlightAI.h"

#include "KQAdventureCard.h"
#include "KQFlightEvents.h"
#include "KQFlightSceneStates.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipPart.h"
#include "KQShipPartType.h"
#include "KQShipPlan.h"
#include "KQShipTokenManager.h"
#include "KQTokens.h"

#include <algorithm>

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

void FlightAI::PlaceAliens(const std::set<int32_t>& freeCyanKinds)
{
    Ptr<EventFlightAliensPlaced> event = new EventFlightAliensPlaced;
    Ship* ship = player ? player->ship.Get() : nullptr;
    if (ship && ship->plan) {
        // Each kind the ship can hold goes into the first cabin, in grid order, that takes it
        // and holds no other alien; the cyan alien takes the first free kind.
        std::set<int32_t> used;
        uint32_t const cells = ship->plan->width * ship->plan->height;
        for (TokenCrew::CrewType const kind : {TokenCrew::PurpleAlien, TokenCrew::BrownAlien, TokenCrew::CyanAlien}) {
            if (kind == TokenCrew::CyanAlien && freeCyanKinds.empty())
                continue;
            for (uint32_t i = 0; i < cells; ++i) {
                Ptr<ShipSlot> const cell = ship->GetSlot(int(i));
                Ptr<ShipPart> const part = cell ? cell->GetPart() : nullptr;
                if (!part || used.count(int32_t(i)) || !part->type || !part->type->IsCabinType() ||
                    !ship->CanHaveAlien(part.Get(), kind))
                    continue;
                int32_t const cyan = kind == TokenCrew::CyanAlien ? *freeCyanKinds.begin() : TokenCrew::NoBlueAlien;
                event->PlaceAlien(int32_t(i), kind, cyan);
                used.insert(int32_t(i));
                break;
            }
        }
    }
    SendEvent(Ptr<BaseFlightEvent>(event.Get()));
}

void FlightAI::ChargeParts(const std::vector<Ptr<ShipPart>>& validParts)
{
    chargeWithBatteries(validParts, validParts.size());
}

void FlightAI::ChargePartsProjectileDefense(const std::vector<Ptr<ShipPart>>& validParts, Ptr<ShipSlot>,
                                            const Kiln::String&, bool)
{
    chargeWithBatteries(validParts, 1);
}

void FlightAI::PickShipPiece(const Ship::ShipBreakingResults& results)
{
    Ptr<EventFlightLostParts> const choice = new EventFlightLostParts;
    choice->piece = results.keptPiece;
    SendEvent(choice.Get());
}

void FlightAI::chargeWithBatteries(const std::vector<Ptr<ShipPart>>& validParts, size_t limit)
{
    Ptr<EventFlightTilesPowered> event = new EventFlightTilesPowered;
    Ship* ship = player ? player->ship.Get() : nullptr;
    if (ship && ship->plan) {
        std::vector<Token*> spent;
        int const cells = int(ship->plan->width * ship->plan->height);
        for (Ptr<ShipPart> const& part : validParts) {
            if (spent.size() >= limit)
                break;
            if (!part || ship->IsPartPowered(part.Get()))
                continue;
            bool found = false;
            for (int index = 0; index < cells && !found; ++index) {
                Ptr<ShipPart> const holder = ship->GetPart(index);
                if (!holder)
                    continue;
                for (Ptr<Token> const& token : ship->GetTokenManager()->GetUnusedTokensByPart(holder, Token::Battery)) {
                    if (std::find(spent.begin(), spent.end(), token.Get()) != spent.end() ||
                        !token->IsPowerableByMe(ship, part.Get(), UseStateNormal))
                        continue;
                    spent.push_back(token.Get());
                    event->PowerPart(int32_t(part->GetSlotIndex()), token.Get());
                    found = true;
                    break;
                }
            }
        }
    }
    SendEvent(Ptr<BaseFlightEvent>(event.Get()));
}

}  // namespace KQ
