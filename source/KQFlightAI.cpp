#include "KQFlightAI.h"

#include "KQAdventureCard.h"
#include "KQAdventureCardJunkyard.h"
#include "KQAdventureCardKinds.h"
#include "KQAdventureCardManager.h"
#include "KQAdventureCardsDeck.h"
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
#include <cctype>
#include <cmath>

namespace KQ {

bool IsSameAdventureCard(const AdventureCard* a, const AdventureCard* b)
{
    if (a == b)
        return true;
    return a && b && a->GetComponentID() >= 0 && a->GetComponentID() == b->GetComponentID();
}

namespace {

// Takes the first card of the list that is the card; false when none is.
bool takeFirst(std::vector<Ptr<AdventureCard>>& cards, const AdventureCard* card)
{
    auto const it = std::find_if(cards.begin(), cards.end(),
                                 [card](Ptr<AdventureCard> const& c) { return IsSameAdventureCard(c.Get(), card); });
    if (it == cards.end())
        return false;
    cards.erase(it);
    return true;
}

std::vector<AdventureCard*> cardsOf(Ptr<AdventureCardsDeck> const& deck)
{
    std::vector<AdventureCard*> cards;
    if (!deck)
        return cards;
    for (Kiln::RefCountedPtr<TEV::Card> const& card : deck->GetCards())
        if (auto* adventure = dynamic_cast<AdventureCard*>(card.Get()))
            cards.push_back(adventure);
    return cards;
}

}  // namespace

FlightAI::FlightAI(Player* owner) : lane(new VirtualFlightLane), player(owner)
{
    GameSession* session = GetZUDezeSession();
    if (!session)
        return;
    // The AI reads its own copy, so that nothing it looks at can disturb the real decks; the
    // order of the flight deck it never reads.
    AdventureCardManager const cards(session->adventureCardManager);
    int32_t const round = session->GetRound();
    for (AdventureCard* card : cardsOf(cards.GetDeck()))
        if (card->round <= round)
            possibleCards.push_back(card);
    std::vector<AdventureCard*> const flightDeck = cardsOf(cards.GetFlightDeck());
    possibleCards.insert(possibleCards.end(), flightDeck.begin(), flightDeck.end());
    if (owner)
        for (Ptr<AdventureCard> const& seen : owner->GetCardsSeen())
            if (takeFirst(possibleCards, seen.Get()))
                knownCards.push_back(seen);
    cardsLeft = int32_t(flightDeck.size());
    std::vector<AdventureCard*> const played = cardsOf(cards.GetPlayedFlightDeck());
    if (!played.empty())
        currentCard = played.back();
}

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
    // The scene hands over the real card while the lists come from the AI's copy: a card
    // the AI did not expect still leaves one card fewer in the deck.
    currentCard = card;
    if (card) {
        takeFirst(knownCards, card.Get());
        takeFirst(possibleCards, card.Get());
    }
    --cardsLeft;
}

void FlightAI::RevealCardOrQuit()
{
    Ptr<EventFlightRevealNextCard> event = new EventFlightRevealNextCard;
    event->giveUp = false;
    SendEvent(Ptr<BaseFlightEvent>(event.Get()));
}

void FlightAI::UpdatePlayerPositions(const std::vector<Player*>& track)
{
    lane->order = track;
    lane->savedOrder = track;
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

// ---- ShipRating --------------------------------------------------------------------------------

namespace {

// Every summed field of the two vectors, in order.
template <class F>
void forEachSummed(FlightAI::ShipRating& a, const FlightAI::ShipRating& b, F f)
{
    f(a.credits, b.credits);
    f(a.batteriesNeeded, b.batteriesNeeded);
    f(a.batteryWorth, b.batteryWorth);
    f(a.openSpaces, b.openSpaces);
    f(a.epidemics, b.epidemics);
    for (int i = 0; i < FlightAI::ShipRating::kPlayers; ++i)
        f(a.daysByPlayer[i], b.daysByPlayer[i]);
    f(a.cargoRed, b.cargoRed);
    f(a.cargoYellow, b.cargoYellow);
    f(a.cargoGreen, b.cargoGreen);
    f(a.cargoBlue, b.cargoBlue);
    f(a.cargoDays, b.cargoDays);
    f(a.cargoGain, b.cargoGain);
    f(a.cargoLost, b.cargoLost);
    f(a.spareEnergy, b.spareEnergy);
    f(a.crewLost, b.crewLost);
    f(a.crewSpent, b.crewSpent);
    f(a.crewSpentCredits, b.crewSpentCredits);
    for (int i = 0; i < FlightAI::ShipRating::kSides; ++i) {
        f(a.bigMeteors[i], b.bigMeteors[i]);
        f(a.smallMeteors[i], b.smallMeteors[i]);
        f(a.bigShots[i], b.bigShots[i]);
        f(a.smallShots[i], b.smallShots[i]);
    }
}

}  // namespace

void FlightAI::ShipRating::Add(const ShipRating& other, float weight)
{
    forEachSummed(*this, other, [weight](float& mine, float theirs) { mine += weight * theirs; });
    leaveChance += (1.0f - leaveChance) * weight * other.leaveChance;
    crewRequired = std::max(crewRequired, weight * other.crewRequired);
}

void FlightAI::ShipRating::ParseProjectiles(const Kiln::String& text, bool meteors, float weight)
{
    for (int i = 0; i < text.length(); ++i) {
        char const c = text[i];
        int side = -1;
        switch (std::toupper(static_cast<unsigned char>(c))) {
        case 'U':
            side = 0;
            break;
        case 'R':
            side = 1;
            break;
        case 'D':
            side = 2;
            break;
        case 'L':
            side = 3;
            break;
        default:
            return;
        }
        bool const big = std::isupper(static_cast<unsigned char>(c)) != 0;
        float* const field = meteors ? (big ? bigMeteors : smallMeteors) : (big ? bigShots : smallShots);
        field[side] += weight;
    }
}

void FlightAI::ShipRating::ParseCargo(const Kiln::String& text, float weight)
{
    for (int i = 0; i + 1 < text.length(); i += 2) {
        char const digit = text[i + 1];
        if (digit < '0' || digit > '9')
            continue;
        float const amount = float(digit - '0') * weight;
        switch (text[i]) {
        case 'r':
            cargoRed += amount;
            break;
        case 'y':
            cargoYellow += amount;
            break;
        case 'g':
            cargoGreen += amount;
            break;
        case 'b':
            cargoBlue += amount;
            break;
        default:
            break;
        }
    }
}

bool FlightAI::ShipRating::operator==(const ShipRating& other) const
{
    bool same = leaveChance == other.leaveChance && crewRequired == other.crewRequired;
    ShipRating self = *this;
    forEachSummed(self, other, [&same](float& mine, float theirs) { same = same && mine == theirs; });
    return same;
}

// ---- VirtualFlightLane ----------------------------------------------------------------------

FlightAI::VirtualFlightLane::~VirtualFlightLane() = default;

std::vector<Player*> FlightAI::VirtualFlightLane::GetPlayersInOrder() const
{
    std::vector<Player*> players;
    for (Player* p : order)
        if (p)
            players.push_back(p);
    return players;
}

void FlightAI::VirtualFlightLane::AdvancePlayer(Player* p, int32_t count)
{
    int32_t j = count ? FindPlayer(p) : -1;
    if (j < 0)
        return;
    int32_t k = j;
    for (int32_t step = 0; step < std::abs(count); ++step) {
        if (count > 0) {
            int32_t free = k - 1;
            while (free >= 0 && order[size_t(free)])
                --free;
            if (free < 0) {
                order.insert(order.begin(), nullptr);
                ++j;
                free = 0;
            }
            k = free;
        } else {
            size_t free = size_t(k) + 1;
            while (free < order.size() && order[free])
                ++free;
            if (free == order.size())
                order.push_back(nullptr);
            k = int32_t(free);
        }
    }
    order[size_t(j)] = nullptr;
    order[size_t(k)] = p;
}

void FlightAI::VirtualFlightLane::RemovePlayer(Player* p)
{
    int32_t const at = FindPlayer(p);
    if (at >= 0)
        order[size_t(at)] = nullptr;
}

int32_t FlightAI::VirtualFlightLane::FindPlayer(Player* p) const
{
    if (!p)
        return -1;
    auto const it = std::find(order.begin(), order.end(), p);
    return it == order.end() ? -1 : int32_t(it - order.begin());
}

int32_t FlightAI::VirtualFlightLane::GetPlayerOrder(Player* p) const
{
    int32_t const at = FindPlayer(p);
    if (at < 0)
        return -1;
    return int32_t(std::count_if(order.begin(), order.begin() + at, [](Player* q) { return q != nullptr; }));
}

int32_t FlightAI::VirtualFlightLane::GetPositionAsNumber(Player* p) const
{
    int32_t const at = FindPlayer(p);
    return at < 0 ? -1 : int32_t(order.size()) - at;
}

Kiln::String FlightAI::VirtualFlightLane::Trace() const
{
    Kiln::String picture;
    for (Player* p : order) {
        if (p)
            picture.AppendFormat("%d", int(p->GetID().value));
        else
            picture.AppendFormat("-");
    }
    return picture;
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

void FlightAI::PickPlanet(const std::vector<int>& freePlanets, const std::vector<Player*>&)
{
    auto const* planets = dynamic_cast<AdventureCardPlanets const*>(currentCard.Get());
    int best = -1;
    int bestGain = 0;
    for (int index : freePlanets) {
        if (!planets || !player || !player->ship || index < 0 || index >= int(planets->planets.size()))
            continue;
        int const gain = player->ship->GetGainByLoadingCargo(planets->planets[size_t(index)].c_str());
        if (gain > bestGain) {
            best = index;
            bestGain = gain;
        }
    }
    if (best < 0) {
        SendEvent(new EventFlightReject);
        return;
    }
    Ptr<EventFlightChoicePicked> event = new EventFlightChoicePicked;
    event->choice = best;
    SendEvent(event.Get());
}

void FlightAI::PickSpaceBilliardRow(const std::vector<int>& freeRows, const std::vector<Player*>& receivers)
{
    Ptr<EventFlightSpaceBilliardChoicePicked> event = new EventFlightSpaceBilliardChoicePicked;
    event->row = freeRows.empty() ? -1 : freeRows.front();
    event->target = receivers.empty() || !receivers.front() ? -1 : int32_t(receivers.front()->GetID().value);
    SendEvent(event.Get());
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

void FlightAI::Blackhole(int32_t requiredPower)
{
    Ptr<EventBlackhole> event = new EventBlackhole;
    Ship* ship = player ? player->ship.Get() : nullptr;
    if (ship && ship->plan) {
        // Each engine is tried on the ship's own power count, then the ship is as it was.
        Ship::PoweredParts const saved = ship->poweredParts;
        std::vector<Token*> spent;
        int const cells = int(ship->plan->width * ship->plan->height);
        for (int index = 0; index < cells && ship->GetEnginesPower(false) < requiredPower; ++index) {
            Ptr<ShipPart> const engine = ship->GetPart(index);
            ShipPartType const* type = engine ? engine->getType(true) : nullptr;
            if (!type || !type->IsEngineType() || !type->IsEnergyPowered() || ship->IsPartPowered(engine.Get()))
                continue;
            bool found = false;
            for (int holder = 0; holder < cells && !found; ++holder) {
                Ptr<ShipPart> const tile = ship->GetPart(holder);
                if (!tile)
                    continue;
                for (Ptr<Token> const& token : ship->GetTokenManager()->GetUnusedTokensByPart(tile, Token::Battery)) {
                    if (std::find(spent.begin(), spent.end(), token.Get()) != spent.end() ||
                        !token->IsPowerableByMe(ship, engine.Get(), UseStateNormal))
                        continue;
                    spent.push_back(token.Get());
                    ship->poweredParts.emplace_back(engine, token);
                    event->enginePowering.PowerPart(int32_t(index), token.Get());
                    found = true;
                    break;
                }
            }
        }
        ship->poweredParts = saved;
    }
    SendEvent(Ptr<BaseFlightEvent>(event.Get()));
}

}  // namespace KQ

namespace KQ {

void FlightAI::PickJunk(const std::vector<int>& rows)
{
    int const row = PickJunk(player.Get(), rows, dynamic_cast<AdventureCardJunkyard*>(currentCard.Get()));
    if (row < 0) {
        SendEvent(new EventFlightReject);
        return;
    }
    Ptr<EventFlightChoicePicked> event = new EventFlightChoicePicked;
    event->choice = row;
    SendEvent(event.Get());
}

int FlightAI::PickJunk(Player*, const std::vector<int>& rows, AdventureCardJunkyard*)
{
    return rows.empty() ? -1 : rows.front();
}

}  // namespace KQ
