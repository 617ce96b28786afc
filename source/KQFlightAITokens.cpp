// The flight computer player's tokens: stowing what it wins, choosing what it gives up,
// and the cargo snapshots its trials go back to.
#include "KQFlightAI.h"

#include "KQAdventureCard.h"
#include "KQAdventureCardKinds.h"
#include "KQFlightEvents.h"
#include "KQFlightSceneCargoStates.h"
#include "KQFlightSceneOfferStates.h"
#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipPart.h"
#include "KQShipPartKinds.h"
#include "KQShipPartType.h"
#include "KQShipTokenManager.h"
#include "KQTokenSlot.h"
#include "KQTokens.h"

#include "TEV/TEVRegistrationPause.h"

#include <algorithm>
#include <cstdlib>

namespace KQ {

namespace {

// A null token and a token that isn't a cube both give AnyCargo, so callers that index or compare
// by colour must check the Blue to Red range first.
TokenCargo::CargoType colourOf(Token const* token)
{
    auto const* cube = dynamic_cast<TokenCargo const*>(token);
    return cube ? cube->cargoType : TokenCargo::AnyCargo;
}

bool isHuman(Token const* token)
{
    auto const* crew = dynamic_cast<TokenCrew const*>(token);
    return crew && crew->crewType == TokenCrew::Human;
}

bool isCargoTile(ShipPart const* part)
{
    ShipPartType const* type = part ? part->type : nullptr;
    return type && type->IsCargoType();
}

// Known cards are a sure sign and are checked first. The possible cards count only while more
// cards are left than are known, because otherwise the known ones already account for the whole
// rest of the deck.
bool mayComeEpidemic(FlightAI const& ai)
{
    auto const isEpidemic = [](Ptr<AdventureCard> const& card) {
        return card && card->type == AdventureCard::Epidemic;
    };
    if (std::any_of(ai.knownCards.begin(), ai.knownCards.end(), isEpidemic))
        return true;
    return ai.cardsLeft > int32_t(ai.knownCards.size()) &&
           std::any_of(ai.possibleCards.begin(), ai.possibleCards.end(), isEpidemic);
}

}  // namespace

// ---- Loading -------------------------------------------------------------------------------------

void FlightAI::LoadTokens(Player* owner, const std::vector<TokenType>& types)
{
    // Cleared before the ship check, so that no earlier result survives an early return. It turns
    // true only when a crew or battery token is placed; cargo alone leaves it false, and LoadCargo
    // picks its event by that.
    loading = false;
    Ship* ship = owner ? owner->ship.Get() : nullptr;
    if (!ship)
        return;
    Ptr<ShipTokenManager> const tokens = ship->GetTokenManager();
    int counts[5] = {};
    for (TokenType const& type : types) {
        if (type.kind == Token::Cargo) {
            // The colour is used as an index into counts, so anything outside Blue to Red, a
            // wildcard included, is left out here.
            if (type.cargoType >= TokenCargo::Blue && type.cargoType <= TokenCargo::Red)
                ++counts[type.cargoType];
            continue;
        }
        // Crew and batteries go to the least durable tile with room.
        for (Ptr<ShipSlot> const& cell : ship->GetDurabilityOrderedSlots(type.kind)) {
            Ptr<TokenSlot> const place = tokens->GetFirstEmptySlotForPart(cell->GetPart(), type);
            Ptr<Token> const token = place ? type.CreateToken() : nullptr;
            // A tile that is full, or a type that makes no token, passes the search on to the next
            // tile.
            if (!token)
                continue;
            place->AddToken(token);
            loading = true;
            break;
        }
    }
    // The cubes aboard join the same tally as the offer. This has to come before the removal
    // below, or they would be lost.
    for (Ptr<Token> const& cube : tokens->GetCargoList(nullptr, true)) {
        TokenCargo::CargoType const colour = colourOf(cube.Get());
        if (colour >= TokenCargo::Blue && colour <= TokenCargo::Red)
            ++counts[colour];
    }
    tokens->RemoveTokens(nullptr, Token::Cargo, -1, true);
    // The most valuable cargo goes into the most durable holds; red only into red places.
    std::vector<Ptr<ShipSlot>> holds = ship->GetDurabilityOrderedSlots(Token::Cargo);
    std::reverse(holds.begin(), holds.end());
    for (Ptr<ShipSlot> const& cell : holds) {
        Ptr<ShipPart> const hold = cell->GetPart();
        auto const* cargo = dynamic_cast<ShipPartCargo const*>(hold.Get());
        // Red goes first, while the special places are still empty; the other colours may use
        // those places too and would block them. A tile that isn't a cargo part gets no pass at
        // all. Red cubes left over after this loop are not stowed anywhere.
        for (int32_t taken = 0; cargo && counts[TokenCargo::Red] > 0 && taken < cargo->GetMaxCargoSpec(); ++taken) {
            Ptr<TokenSlot> const place = tokens->GetFirstEmptySlotForPart(hold, ShipPartType::Slot::CargoSpec);
            if (!place)
                break;
            place->AddToken(new TokenCargo(TokenCargo::Red));
            --counts[TokenCargo::Red];
        }
    }
    // The last pending cube is the most valuable one left.
    std::vector<TokenCargo::CargoType> pending;
    for (TokenCargo::CargoType colour : {TokenCargo::Blue, TokenCargo::Green, TokenCargo::Yellow})
        pending.insert(pending.end(), size_t(counts[colour]), colour);
    for (Ptr<ShipSlot> const& cell : holds) {
        if (pending.empty())
            break;
        Ptr<ShipPart> const hold = cell->GetPart();
        int const room = tokens->GetEmptySlotCountByPart(hold, ShipPartType::Slot::Cargo) +
                         tokens->GetEmptySlotCountByPart(hold, ShipPartType::Slot::CargoSpec);
        for (int i = 0; i < room && !pending.empty(); ++i) {
            // Ordinary places are filled before special ones. Room counts both kinds, so a hold
            // takes no more cubes than it had free places when its turn came.
            Ptr<TokenSlot> place = tokens->GetFirstEmptySlotForPart(hold, ShipPartType::Slot::Cargo);
            if (!place)
                place = tokens->GetFirstEmptySlotForPart(hold, ShipPartType::Slot::CargoSpec);
            if (!place)
                break;
            place->AddToken(new TokenCargo(pending.back()));
            pending.pop_back();
        }
    }
}

void FlightAI::LoadCargo(Player* owner, const Kiln::String& cargo)
{
    LoadTokens(owner, TokenType::GetCargoTokenTypes(cargo));
}

// Tries the offer on the real ship, records the result as an event and puts the ship back before
// sending. The ship itself is therefore unchanged by the decision.
void FlightAI::LoadCargo(const std::vector<TokenType>& offer)
{
    if (!MayDecide())
        return;
    TEV::RegistrationPause const noIds;
    Ship* ship = ownShip();
    if (!ship) {
        // Without a ship an empty cargo event still goes out, so the offer does not stay
        // unanswered.
        SendEvent(new EventFlightCargo);
        return;
    }
    Ptr<ShipTokenManager> const tokens = ship->GetTokenManager();
    tokens->Save();
    LoadTokens(player.Get(), offer);
    // The event reads the ship as the trial left it, so it must be built before Restore. If crew
    // or batteries were placed, the whole layout is reported; otherwise the cargo holds are
    // enough.
    Ptr<BaseFlightEvent> event;
    if (loading)
        event = CreateTokensEvent(player.Get()).Get();
    else
        event = CreateCargoEvent(player.Get()).Get();
    tokens->Restore();
    SendEvent(event);
}

// Records the cargo twice: as text in the event, one digit per cube under the index of its cell,
// and as the actual cubes with their places in cargoSnapshotPlaces. The second record belongs to
// the latest event only, since each call overwrites it.
Ptr<EventFlightCargo> FlightAI::CreateCargoEvent(Player* owner)
{
    Ptr<EventFlightCargo> event = new EventFlightCargo;
    cargoSnapshot = event;
    cargoSnapshotPlaces.clear();
    Ship* ship = owner ? owner->ship.Get() : nullptr;
    if (!ship || !ship->plan)
        return event;
    event->actingPlayer.value = owner->GetID().value;
    Ptr<ShipTokenManager> const tokens = ship->GetTokenManager();
    uint32_t const cells = ship->plan->width * ship->plan->height;
    for (uint32_t i = 0; i < cells; ++i) {
        Ptr<ShipPart> const part = ship->GetPart(int(i));
        if (!isCargoTile(part.Get()))
            continue;
        Kiln::String& text = event->cargo[int32_t(i)];
        for (Ptr<TokenSlot> const& place : tokens->GetSlotsByPart(part, ShipTokenManager::AnySlot)) {
            // Every place of the hold is remembered, so that the cubes go back where they lay.
            if (place->token && place->token->kind != Token::Cargo)
                continue;
            cargoSnapshotPlaces.emplace_back(place, place->token);
            // The colour is written as a number and read back as a single character, so the colour
            // values must stay within 0 to 9.
            if (place->token)
                text.AppendFormat("%d", int(colourOf(place->token.Get())));
        }
    }
    return event;
}

// Takes all cargo off the ship of the snapshot's acting player and lays it out again as recorded.
// The computer's own player is tried first, then the seats of the session; if nobody matches, or
// the match has no ship, nothing changes.
void FlightAI::RestoreCargoFromEvent(const EventFlightCargo& snapshot)
{
    Player* owner = nullptr;
    if (player && int32_t(player->GetID().value) == int32_t(snapshot.actingPlayer.value))
        owner = player.Get();
    else if (GameSession* session = GetZUDezeSession())
        for (int i = 0; i < session->GetPlayersCount() && !owner; ++i)
            if (Ptr<Player> const seat = session->GetKQPlayer(i))
                if (int32_t(seat->GetID().value) == int32_t(snapshot.actingPlayer.value))
                    owner = seat.Get();
    Ship* ship = owner ? owner->ship.Get() : nullptr;
    if (!ship)
        return;
    Ptr<ShipTokenManager> const tokens = ship->GetTokenManager();
    tokens->RemoveTokens(nullptr, Token::Cargo, -1, true);
    // Compared by address, not by content: an equal copy of the event takes the lower path and
    // gets new cubes.
    if (cargoSnapshot.Get() == &snapshot) {
        // The very cubes, each in its own place.
        for (auto const& [place, cube] : cargoSnapshotPlaces) {
            if (!cube || place->token)
                continue;
            // The cube may have been moved to another place since the snapshot, so it leaves that
            // one before it is added here.
            if (cube->GetParent())
                cube->RemoveFromParent();
            place->AddToken(cube);
        }
        return;
    }
    // A snapshot from elsewhere: new cubes of its colours, each in a place that takes it.
    for (auto const& [index, text] : snapshot.cargo) {
        Ptr<ShipPart> const hold = ship->GetPart(int(index));
        if (!hold)
            continue;
        for (int i = 0; i < text.length(); ++i) {
            // Turns the digit back into a colour. Other characters are skipped, and a cube whose
            // hold has no fitting place left is not created.
            int const colour = text[i] - '0';
            if (colour < TokenCargo::Blue || colour > TokenCargo::Red)
                continue;
            TokenType const type = TokenType::OfCargo(TokenCargo::CargoType(colour));
            if (Ptr<TokenSlot> const place = tokens->GetFirstEmptySlotForPart(hold, type))
                place->AddToken(type.CreateToken());
        }
    }
}

Ptr<EventFlightLoadingTokens> FlightAI::CreateTokensEvent(Player* owner)
{
    Ptr<EventFlightLoadingTokens> event = new EventFlightLoadingTokens;
    if (owner) {
        event->actingPlayer.value = owner->GetID().value;
        if (owner->ship)
            event->tokens = FlightScene::LoadingCargoState::ShipLayout(*owner->ship);
    }
    return event;
}

// ---- Losses --------------------------------------------------------------------------------------

std::vector<Ptr<Token>> FlightAI::GetPriorityOrderedCrewList(Player* owner)
{
    std::vector<Ptr<Token>> list;
    Ship* ship = owner ? owner->ship.Get() : nullptr;
    if (!ship)
        return list;
    Ptr<ShipTokenManager> const tokens = ship->GetTokenManager();
    // One token stands for the whole tile: the first unused one decides whether the tile counts as
    // a human cabin. A tile with nothing unused gives null and is left out.
    auto const firstUnused = [&tokens](ShipPart* part) -> Ptr<Token> {
        ShipTokenManager::Tokens const unused = tokens->GetUnusedTokensByPart(Ptr<ShipPart>(part), Token::AnyToken);
        return unused.empty() ? nullptr : unused.front();
    };
    std::vector<Ptr<ShipSlot>> cabins;
    std::vector<Ptr<ShipSlot>> last;
    for (Ptr<ShipSlot> const& cell : ship->GetDurabilityOrderedSlots(Token::Crew)) {
        Ptr<Token> const first = firstUnused(cell->HeldPart());
        if (!first)
            continue;
        // Aliens and the VIP are lost last.
        (isHuman(first.Get()) ? cabins : last).push_back(cell);
    }
    if (mayComeEpidemic(*this)) {
        // The cabins an epidemic would strike hardest go first.
        std::vector<Ptr<ShipSlot>> picked;
        // Counts the occupied cabins joined to this one, a human neighbour as 1 and any other crew
        // as 2, so four sides give at most 8. Cabins already picked count as empty, so the sum can
        // only fall as picking goes on.
        auto const exposure = [&](Ptr<ShipSlot> const& cell) {
            int sum = 0;
            for (int side = 0; side < 4; ++side) {
                Ptr<ShipSlot> const next = ship->GetNeighbouringConnectedSlot(cell, side);
                if (!next || std::find(picked.begin(), picked.end(), next) != picked.end())
                    continue;
                Ptr<Token> const first = firstUnused(next->HeldPart());
                if (first && first->kind == Token::Crew)
                    sum += isHuman(first.Get()) ? 1 : 2;
            }
            return sum;
        };
        // As sums never rise, one pass for each threshold is enough. For three human cabins A, B,
        // C in a row, B has 2 and is picked first; A and C then drop to 0 and stay behind it in
        // durability order.
        for (int threshold = 8; threshold >= 1; --threshold)
            for (auto it = cabins.begin(); it != cabins.end();) {
                if (exposure(*it) == threshold) {
                    picked.push_back(*it);
                    it = cabins.erase(it);
                } else {
                    ++it;
                }
            }
        cabins.insert(cabins.begin(), picked.begin(), picked.end());
    }
    cabins.insert(cabins.end(), last.begin(), last.end());
    for (Ptr<ShipSlot> const& cell : cabins)
        for (Ptr<Token> const& crew : tokens->GetUnusedTokensByPart(cell->GetPart(), Token::Crew))
            list.push_back(crew);
    // The last human keeps the ship flying: it goes last of all.
    auto const lastHuman =
        std::find_if(list.rbegin(), list.rend(), [](Ptr<Token> const& token) { return isHuman(token.Get()); });
    if (lastHuman != list.rend()) {
        // Copied before the erase, which destroys the entry it points to.
        Ptr<Token> const keeper = *lastHuman;
        // A reverse iterator's base lies one element further on, so it is stepped once to reach
        // the human itself. Human, human, alien becomes human, alien, human.
        list.erase(std::next(lastHuman).base());
        list.push_back(keeper);
    }
    return list;
}

// Sorted by colour first, lowest value in front, then by the durability of the tile, so that among
// equal cubes the one on the weakest tile goes first. Remaining ties keep the order of the ship's
// list.
std::vector<Ptr<Token>> FlightAI::GetPriorityOrderedCargoList(Player* owner)
{
    std::vector<Ptr<Token>> list;
    Ship* ship = owner ? owner->ship.Get() : nullptr;
    if (!ship)
        return list;
    list = ship->GetTokenManager()->GetCargoList(nullptr, true);
    auto const durability = [](Ptr<Token> const& token) {
        Ptr<ShipPart> const part = token->GetParentPart();
        // A cube without a parent part is ranked with a durability of -1.
        return part ? part->durability : -1.0f;
    };
    std::stable_sort(list.begin(), list.end(), [&durability](Ptr<Token> const& a, Ptr<Token> const& b) {
        if (colourOf(a.Get()) != colourOf(b.Get()))
            return colourOf(a.Get()) < colourOf(b.Get());
        return durability(a) < durability(b);
    });
    return list;
}

// Gives the first count tokens of the kind's list, or fewer if the ship has fewer. Kinds other
// than battery and crew give an empty list.
std::vector<Ptr<Token>> FlightAI::GetPriorityOrderedTokensToLoose(Player* owner, int32_t kind, int32_t count)
{
    std::vector<Ptr<Token>> list;
    if (kind == Token::Battery)
        list = GetPriorityOrderedBatteryList(owner);
    else if (kind == Token::Crew)
        list = GetPriorityOrderedCrewList(owner);
    // A negative count is raised to 0 first; cast directly, it would become a huge size and cut
    // nothing.
    if (list.size() > size_t(std::max(count, 0)))
        list.resize(size_t(std::max(count, 0)));
    return list;
}

// Answers a demand for one kind of token. A mandatory loss is always paid and an optional one is
// weighed only for crew; any other optional demand is rejected.
void FlightAI::LoseTokens(int32_t kind, int32_t count, bool mandatory)
{
    if (!MayDecide())
        return;
    TEV::RegistrationPause const noIds;
    // The sign of the count is dropped, so a loss may be passed in as a negative number.
    int32_t const n = std::abs(count);
    Ship* ship = ownShip();
    bool give = mandatory;
    if (!mandatory && kind == Token::Crew && ship) {
        // Crew and days for the wreck's credits: taken when it rates no worse.
        auto const* wreck = dynamic_cast<AdventureCardAbandonedShip const*>(currentCard.Get());
        float const before = RateMyself(ShipRating());
        lane->savedOrder = lane->order;
        lane->AdvancePlayer(player.Get(), wreck ? -std::abs(wreck->days) : 0);
        std::vector<Ptr<Token>> const crew = GetPriorityOrderedTokensToLoose(player.Get(), Token::Crew, n);
        // The crew are only queued for removal while the rating is taken, and come off the queue
        // right after it. The real choice is made again below.
        for (Ptr<Token> const& token : crew)
            ship->AddTokenToRemove(token, false);
        float const after = RateMyself(ShipRating());
        for (Ptr<Token> const& token : crew)
            ship->ClearTokenToRemove(token, false);
        // Credits are added straight onto the rating, and a tie accepts: 50 before, 46 after and 4
        // credits give 50, so the crew go. With any other card the credits are 0, and the rating
        // alone must not fall.
        give = after + float(wreck ? wreck->credits : 0) >= before;
    }
    if (!give) {
        SendEvent(new EventFlightReject);
        return;
    }
    Ptr<EventFlightLostTokens> event = new EventFlightLostTokens;
    // Only what the demand takes: the techie's energy heads the battery list for spending,
    // yet no loss of batteries takes it, and an answer with it would be refused.
    TokenType const demand = FlightScene::LosingTokensState::DemandEntry(Token::TokenType(kind));
    // The full list is filtered before it is cut to length. For a demand of two, a list of techie
    // energy and two batteries gives both batteries; cutting first would have left only one.
    std::vector<Ptr<Token>> list;
    if (kind == Token::Battery)
        list = GetPriorityOrderedBatteryList(player.Get());
    else if (kind == Token::Crew)
        list = GetPriorityOrderedCrewList(player.Get());
    for (Ptr<Token> const& token : list) {
        if (int32_t(event->pending.size()) == n)
            break;
        if (demand.Compare(token.Get()))
            event->AddToken(token.Get());
    }
    event->ConvertTokensIntoSlotList();
    SendEvent(Ptr<BaseFlightEvent>(event.Get()));
}

// Picks one token for each entry in types. With send the queue is cleared again and the choice
// goes out as an event; without it the tokens stay queued on the ship, so the caller can judge the
// ship without them and must clear them itself.
void FlightAI::LoseTokens(Player* owner, const std::vector<TokenType>& types, bool send)
{
    Ptr<EventFlightLostTokens> event = new EventFlightLostTokens;
    Ship* ship = owner ? owner->ship.Get() : nullptr;
    std::vector<Ptr<Token>> chosen;
    for (TokenType const& type : types) {
        if (!ship)
            break;
        Ptr<Token> token;
        if (type.kind == Token::Cargo) {
            for (Ptr<Token> const& cube : GetPriorityOrderedCargoList(owner))
                if (type.Compare(cube.Get())) {
                    token = cube;
                    break;
                }
        } else if (type.kind == Token::Battery || type.kind == Token::Crew) {
            // The first of the kind's list that the type takes: with a wildcard the list's
            // first, and never a token the losing state would refuse.
            std::vector<Ptr<Token>> const list =
                type.kind == Token::Battery ? GetPriorityOrderedBatteryList(owner) : GetPriorityOrderedCrewList(owner);
            for (Ptr<Token> const& candidate : list)
                if (type.Compare(candidate.Get())) {
                    token = candidate;
                    break;
                }
        }
        // An entry the ship can't meet is passed over, so the answer may hold fewer tokens than
        // were asked for.
        if (!token)
            continue;
        // Queued, so that the next type's list leaves it out.
        ship->AddTokenToRemove(token, true);
        chosen.push_back(token);
        event->AddToken(token.Get());
    }
    if (!send)
        return;
    // The queue served only to keep one token from being chosen twice, so it is emptied before the
    // event is sent.
    for (Ptr<Token> const& token : chosen)
        ship->ClearTokenToRemove(token, false);
    event->ConvertTokensIntoSlotList();
    SendEvent(Ptr<BaseFlightEvent>(event.Get()));
}

void FlightAI::LoseTokens(const std::vector<TokenType>& types)
{
    if (!MayDecide())
        return;
    TEV::RegistrationPause const noIds;
    LoseTokens(player.Get(), types, true);
}

// Only queues the payment on the own ship; nothing is sent and nothing is cleared here.
void FlightAI::PayForSmugglers(int32_t count)
{
    Ship* ship = ownShip();
    if (!ship)
        return;
    std::vector<Ptr<Token>> const cargo = AdventureCardSmugglers::GetSmugglersCargoTokensList(player.Get(), count);
    for (Ptr<Token> const& cube : cargo)
        ship->AddTokenToRemove(cube, true);
    // Batteries make up what the cargo doesn't cover: a count of 3 with two cubes chosen queues
    // one battery. If those run out as well, the payment stays short.
    if (int32_t(cargo.size()) < count)
        for (Ptr<Token> const& battery :
             GetPriorityOrderedTokensToLoose(player.Get(), Token::Battery, count - int32_t(cargo.size())))
            ship->AddTokenToRemove(battery, true);
}

// Queues the crew in the same way, in the order of the crew list, so the last human is taken only
// when the count covers everybody on it.
void FlightAI::PayForSlavers(int32_t count)
{
    Ship* ship = ownShip();
    if (!ship)
        return;
    for (Ptr<Token> const& crew : GetPriorityOrderedTokensToLoose(player.Get(), Token::Crew, count))
        ship->AddTokenToRemove(crew, true);
}

// True when the gain from the cargo is at least the number of days it costs, so an even trade is
// accepted. The sign of days doesn't matter, and a player without a ship never loads.
bool FlightAI::WillPlayerLoad(Player* other, const Kiln::String& cargo, int32_t days) const
{
    return other && other->ship && other->ship->GetGainByLoadingCargo(cargo.c_str()) >= std::abs(days);
}

}  // namespace KQ
