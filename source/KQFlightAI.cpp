#include "KQFlightAI.h"

#include "KQAdventureCard.h"
#include "KQFlightEvents.h"
#include "KQFlightSceneCargoStates.h"
#include "KQFlightSceneOfferStates.h"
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

namespace {

// Losses: the cheapest crew (humans before aliens), the dearest cargo first.
int lossRank(Token const& token)
{
    if (auto const* crew = dynamic_cast<TokenCrew const*>(&token))
        return crew->crewType == TokenCrew::Human ? 0 : crew->crewType == TokenCrew::HumanVip ? 1 : 2;
    if (auto const* cargo = dynamic_cast<TokenCargo const*>(&token))
        return 4 - int(cargo->cargoType);
    return 0;
}

// Loading: crew and batteries first, then cargo from red down to blue.
int loadRank(TokenType const& type)
{
    return type.kind == Token::Cargo ? 10 - int(type.cargoType) : 0;
}

}  // namespace

void FlightAI::AcceptOrReject()
{
    SendEvent(new EventFlightAccept);
}

void FlightAI::AcceptOrRejectDiplomatLeaving()
{
    SendEvent(new EventFlightAccept);
}

void FlightAI::LoseTokens(int32_t kind, int32_t count, bool mandatory)
{
    if (!mandatory || !player || !player->ship) {
        SendEvent(new EventFlightReject);
        return;
    }
    Ship& ship = *player->ship;
    TokenType const wanted = FlightScene::LosingTokensState::DemandEntry(Token::TokenType(kind));
    std::vector<Ptr<Token>> candidates;
    for (Ptr<Token> const& token : ship.GetTokenManager()->GetTokens())
        if (token->GetParentPart() && !ship.IsTokenToRemove(token) && wanted.Compare(token.Get()))
            candidates.push_back(token);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](Ptr<Token> const& a, Ptr<Token> const& b) { return lossRank(*a) < lossRank(*b); });
    Ptr<EventFlightLostTokens> event = new EventFlightLostTokens;
    for (size_t i = 0; i < candidates.size() && int32_t(i) < std::abs(count); ++i)
        event->AddToken(candidates[i].Get());
    event->ConvertTokensIntoSlotList();
    SendEvent(Ptr<BaseFlightEvent>(event.Get()));
}

void FlightAI::LoseTokens(const std::vector<TokenType>& types)
{
    Ptr<EventFlightLostTokens> event = new EventFlightLostTokens;
    if (player && player->ship) {
        Ship& ship = *player->ship;
        std::vector<Token*> taken;
        for (TokenType const& type : types)
            for (Ptr<Token> const& token : ship.GetTokenManager()->GetTokens()) {
                if (!token->GetParentPart() || ship.IsTokenToRemove(token) || !type.Compare(token.Get()) ||
                    std::find(taken.begin(), taken.end(), token.Get()) != taken.end())
                    continue;
                taken.push_back(token.Get());
                event->AddToken(token.Get());
                break;
            }
    }
    event->ConvertTokensIntoSlotList();
    SendEvent(Ptr<BaseFlightEvent>(event.Get()));
}

void FlightAI::LoadCargo(const std::vector<TokenType>& offer)
{
    if (!player || !player->ship) {
        SendEvent(new EventFlightCargo);
        return;
    }
    Ship& ship = *player->ship;
    Ptr<ShipTokenManager> const tokens = ship.GetTokenManager();
    std::vector<TokenType> order = offer;
    std::stable_sort(order.begin(), order.end(),
                     [](TokenType const& a, TokenType const& b) { return loadRank(a) < loadRank(b); });
    tokens->Save();
    bool otherThanCargo = false;
    for (TokenType const& type : order) {
        Ptr<TokenSlot> slot = tokens->GetFirstEmptyBestFitSlot(type);
        if (!slot)
            slot = tokens->GetFirstEmptySlot(type);
        Ptr<Token> const token = slot ? type.CreateToken() : nullptr;
        if (!token)
            continue;
        slot->AddToken(token);
        otherThanCargo = otherThanCargo || type.kind != Token::Cargo;
    }
    Ptr<BaseFlightEvent> event;
    if (otherThanCargo) {
        Ptr<EventFlightLoadingTokens> loading = new EventFlightLoadingTokens;
        loading->tokens = FlightScene::LoadingCargoState::ShipLayout(ship);
        event = loading.Get();
    } else {
        Ptr<EventFlightCargo> cargo = new EventFlightCargo;
        for (Ptr<TokenSlot> const& slot : tokens->slots) {
            bool const hold =
                slot->slotType == ShipPartType::Slot::Cargo || slot->slotType == ShipPartType::Slot::CargoSpec;
            if (!hold || !slot->part)
                continue;
            Kiln::String& text = cargo->cargo[int32_t(slot->part->GetSlotIndex())];
            if (auto const* cube = dynamic_cast<TokenCargo const*>(slot->token.Get()))
                text.AppendFormat("%d", int(cube->cargoType));
        }
        event = cargo.Get();
    }
    tokens->Restore();
    SendEvent(event);
}

}  // namespace KQ
