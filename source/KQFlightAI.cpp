/*
 * Makes a player's decisions during a flight: where aliens go, whether to reveal a card, whether
 * to take an offer. The larger decisions share one pattern: rate the ship as it is, stage the
 * alternative on the real ship, rate again, restore the ship's tokens or cargo and send the better
 * choice. SendEvent is the common way out, to the autopilot's state or to the game. The
 * constructor fills the lists of cards that may still come, and RevealCard thins them. ShipRating
 * accumulates threats and gains, and VirtualFlightLane is a private track on which moves can be
 * tried.
 */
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

#include "TEV/TEVRegistrationPause.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace KQ {

// Cards from a copied deck are different objects from the real ones, so an equal, non-negative
// component ID also counts as the same card. Cards with negative IDs match only by address, and
// two nulls are the same.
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
    // Cards of any other type are left out. The result holds bare pointers, valid only while the
    // deck keeps its cards.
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
    // Candidates are the deck's cards up to this round plus the whole flight deck; the cards this
    // player has seen then move to knownCards. With 20 fitting cards in the deck, 8 in the flight
    // deck and 3 of those seen, 25 stay possible, 3 are known and cardsLeft is 8.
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
    // The last card played is the one in play.
    if (!played.empty())
        currentCard = played.back();
}

FlightAI::~FlightAI() = default;

void FlightAI::SendEvent(Ptr<BaseFlightEvent> event)
{
    if (!event || !player)
        return;
    // Stamped before the paths part, so the event names its player on either route.
    event->actingPlayer.value = player->GetID().value;
    GameSession* session = GetZUDezeSession();
    // Under autopilot the event goes to the current visual state and not to the game; in any other
    // kind of state it is not delivered.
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
        // The card may stand in either list, depending on whether the player had seen it, so both
        // are searched; a miss changes nothing.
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
    // Index 0 is the front of the track and a null entry is an empty space. Both orders start out
    // equal.
    lane->order = track;
    lane->savedOrder = track;
}

bool FlightAI::MayDecide() const
{
    if (!player || !player->local)
        return false;
    // A replay applies the logged decisions; only the autopilot, whose decisions are not
    // logged, decides again while one runs.
    GameSession const* session = GetZUDezeSession();
    // While loading without autopilot the answer is false; while loading with it, or without a
    // session, it is true for a local player.
    return !(session && session->IsLoading() && !session->IsAutopilotEnabled());
}

Ship* FlightAI::ownShip() const
{
    return player ? player->ship.Get() : nullptr;
}

namespace {

// The alien kinds of the placement, in the order they are tried.
constexpr TokenCrew::CrewType kPlacedAliens[] = {TokenCrew::PurpleAlien, TokenCrew::BrownAlien, TokenCrew::CyanAlien};

// A cabin of the trial takes exactly one alien of the kind.
void putAlien(ShipTokenManager& tokens, Ptr<ShipPart> const& cabin, TokenCrew::CrewType kind,
              TokenCrew::BlueAlienType cyan)
{
    // The cabin is emptied first, so that crew already in it is not rated along with the alien.
    tokens.RemoveTokens(cabin, Token::AnyToken, -1, true);
    tokens.AddCrew(cabin, kind, cyan, 1);
}

}  // namespace

// Runs the whole placement in one call. A Step makes at most one rating, so a caller can also
// spread the work by calling Step itself until it returns true.
void FlightAI::PlaceAliens(const std::set<int32_t>& freeCyanKinds)
{
    AlienPlacement placing(*this, freeCyanKinds);
    while (!placing.Step()) {
    }
}

// nextKind at the end means no cyan trial is due; keepChosen moves it to the first kind. It points
// into this object's own set, so a copied object would hold an iterator into the other one's.
FlightAI::AlienPlacement::AlienPlacement(FlightAI& owner, std::set<int32_t> freeCyanKinds)
    : ai(owner), freeKinds(std::move(freeCyanKinds)), nextKind(freeKinds.end())
{
}

// Each trial puts the ship's tokens back exactly as they were, whatever the cabin held.
float FlightAI::AlienPlacement::rateWith(const Placement& placed, TokenCrew::BlueAlienType cyan, bool diplomat)
{
    // Needs a ship, which Step checks before any trial. Everything between Save and Restore is
    // temporary, so the rating has to be taken before Restore.
    Ptr<ShipTokenManager> const tokens = ai.ownShip()->GetTokenManager();
    tokens->Save();
    for (auto const& [cabin, kind] : placed)
        putAlien(*tokens, cabin, kind, kind == TokenCrew::CyanAlien ? cyan : TokenCrew::NoBlueAlien);
    float const rating = diplomat ? ai.GetBestDiplomatRating() : ai.RateMyself(ShipRating());
    tokens->Restore();
    return rating;
}

void FlightAI::AlienPlacement::begin()
{
    Ship& s = *ai.ownShip();
    // The most durable cabins first, then those that suit fewest kinds.
    std::vector<Ptr<ShipSlot>> cabins = s.GetDurabilityOrderedSlots(Token::Crew);
    std::reverse(cabins.begin(), cabins.end());
    std::vector<Ptr<ShipPart>>* lists[3] = {&purples, &browns, &cyans};
    std::vector<std::pair<ShipPart*, int>> suits;
    for (Ptr<ShipSlot> const& cell : cabins) {
        Ptr<ShipPart> const cabin = cell ? cell->GetPart() : nullptr;
        if (!cabin)
            continue;
        int count = 0;
        // The index k ties lists to kPlacedAliens: purple, brown, cyan. Both must keep the same
        // order.
        for (int k = 0; k < 3; ++k)
            if (s.CanHaveAlien(cabin.Get(), kPlacedAliens[k])) {
                lists[k]->push_back(cabin);
                ++count;
            }
        suits.emplace_back(cabin.Get(), count);
    }
    auto const kindsOf = [&suits](Ptr<ShipPart> const& cabin) {
        for (auto const& [part, count] : suits)
            if (part == cabin.Get())
                return count;
        return 0;
    };
    // The sort is stable, so cabins that suit equally many kinds stay ordered by durability. If A
    // is the most durable but suits three kinds, while B and then C suit one each, the list
    // becomes B, C, A. The front is the cabin the trials use.
    for (auto* list : lists)
        std::stable_sort(list->begin(), list->end(), [&kindsOf](Ptr<ShipPart> const& a, Ptr<ShipPart> const& b) {
            return kindsOf(a) < kindsOf(b);
        });
    // The ship without new aliens is the mark to reach.
    best = ai.RateMyself(ShipRating());
}

// The cyan alien is tried beside the aliens chosen, in a cabin of its own.
void FlightAI::AlienPlacement::keepChosen()
{
    Placement kept;
    if (purple)
        kept.emplace_back(purple, TokenCrew::PurpleAlien);
    if (brown)
        kept.emplace_back(brown, TokenCrew::BrownAlien);
    // A cabin holds one alien, so those already given away are no longer open to the cyan one.
    for (auto const& [cabin, kind] : kept)
        cyans.erase(std::remove(cyans.begin(), cyans.end(), cabin), cyans.end());
    // Returning here leaves nextKind at the end, and the Cyan stage goes straight to sending.
    if (cyans.empty() || freeKinds.empty())
        return;
    cyanTrial = kept;
    cyanTrial.emplace_back(cyans.front(), TokenCrew::CyanAlien);
    nextKind = freeKinds.begin();
}

void FlightAI::AlienPlacement::send()
{
    // The event goes out even when no alien was chosen.
    Ptr<EventFlightAliensPlaced> const event = new EventFlightAliensPlaced;
    if (brown)
        event->PlaceAlien(int32_t(brown->GetSlotIndex()), TokenCrew::BrownAlien, TokenCrew::NoBlueAlien);
    if (purple)
        event->PlaceAlien(int32_t(purple->GetSlotIndex()), TokenCrew::PurpleAlien, TokenCrew::NoBlueAlien);
    // A kind is set only by a successful cyan trial, which needs a cabin, so front() is valid
    // here.
    if (cyanKind != TokenCrew::NoBlueAlien)
        event->PlaceAlien(int32_t(cyans.front()->GetSlotIndex()), TokenCrew::CyanAlien, cyanKind);
    ai.SendEvent(Ptr<BaseFlightEvent>(event.Get()));
}

// Does one stage and returns true once the placement is finished; further calls then return true
// without sending again. Each stage sets its successor before its trial, so the next call carries
// on from there.
bool FlightAI::AlienPlacement::Step()
{
    enum { Begin, Purple, Brown, Pair, Cyan, Done };
    if (stage == Done)
        return true;
    // Permission is asked only at the start; a placement under way runs to its end.
    if (stage == Begin && !ai.MayDecide()) {
        stage = Done;
        return true;
    }
    TEV::RegistrationPause const noIds;
    // The trials stage aliens on this ship alone.
    RivalsStandStill const rivalsStill(ai);
    if (!ai.ownShip()) {
        stage = Done;
        // The ship can be gone between two steps. The choices are cleared so that send reports an
        // empty placement instead of cabins that went with it.
        purple = brown = nullptr;
        cyanKind = TokenCrew::NoBlueAlien;
        send();
        return true;
    }
    // A stage with nothing to try falls through to the next in the same step.
    switch (stage) {
    case Begin:
        begin();
        stage = Purple;
        return false;
    case Purple:
        stage = Brown;
        if (!purples.empty()) {
            if (float const rating =
                    rateWith({{purples.front(), TokenCrew::PurpleAlien}}, TokenCrew::NoBlueAlien, false);
                rating >= best) {
                best = rating;
                purple = purples.front();
            }
            return false;
        }
        [[fallthrough]];
    case Brown:
        stage = Pair;
        if (!browns.empty()) {
            if (float const rating = rateWith({{browns.front(), TokenCrew::BrownAlien}}, TokenCrew::NoBlueAlien, false);
                rating >= best) {
                best = rating;
                brown = browns.front();
                // This trial had brown alone on the ship, so the purple choice falls with it. With
                // ratings of 10 for none, 12 for purple, 13 for brown and 12.5 for the pair, brown
                // alone remains.
                purple = nullptr;
            }
            return false;
        }
        [[fallthrough]];
    case Pair: {
        stage = Cyan;
        // The pair needs two cabins. With purple's first cabin A and brown's list A, B, brown goes
        // to B; if brown has only A, there is no pair to try.
        auto const other =
            purples.empty() ? browns.end() : std::find_if(browns.begin(), browns.end(), [this](Ptr<ShipPart> const& c) {
                return c != purples.front();
            });
        if (other != browns.end()) {
            if (float const rating =
                    rateWith({{purples.front(), TokenCrew::PurpleAlien}, {*other, TokenCrew::BrownAlien}},
                             TokenCrew::NoBlueAlien, false);
                rating >= best) {
                best = rating;
                purple = purples.front();
                brown = *other;
            }
            // Purple and brown are final only after this trial, so the cyan trial is prepared here
            // and on the path without a pair.
            keepChosen();
            return false;
        }
        keepChosen();
        [[fallthrough]];
    }
    case Cyan:
        if (nextKind != freeKinds.end()) {
            // Moves on before rating, so each step tries one kind, in ascending order as the set
            // holds them. The step that tries the last kind also sends the result.
            int32_t const kind = *nextKind++;
            if (float const rating = rateWith(cyanTrial, TokenCrew::BlueAlienType(kind), kind == TokenCrew::Diplomat);
                rating >= best) {
                best = rating;
                cyanKind = kind;
            }
            if (nextKind != freeKinds.end())
                return false;
        }
        stage = Done;
        send();
        return true;
    default:
        return true;
    }
}

void FlightAI::AcceptOrReject()
{
    if (!MayDecide())
        return;
    TEV::RegistrationPause const noIds;
    float const now = RateMyself(ShipRating());
    // Stays at 1000 when the card is neither smugglers nor a station, which means accepting unless
    // the present rating is already that high.
    float offer = 1000.0f;
    AdventureCard* card = currentCard.Get();
    Kiln::String cargo;
    int32_t days = 0;
    if (auto const* smugglers = dynamic_cast<AdventureCardSmugglers const*>(card)) {
        cargo = smugglers->rewardCargo;
        days = smugglers->days;
    } else if (auto const* station = dynamic_cast<AdventureCardAbandonedStation const*>(card)) {
        cargo = station->cargo;
        days = station->days;
    }
    if (ownShip() && card &&
        (card->type == AdventureCard::Smugglers || card->type == AdventureCard::AbandonedStation)) {
        // Taken before the cargo is loaded, as the only record of what the holds contained.
        Ptr<EventFlightCargo> const snapshot = CreateCargoEvent(player.Get());
        bool const trader = characterWeights(player.Get()).takesEveryCargo;
        int32_t const carried = trader ? ScoreCurrentCargo(player.Get()) : 0;
        // A negative count moves the player back; the absolute value makes 2 and -2 on a card both
        // cost two spaces.
        lane->AdvancePlayer(player.Get(), -std::abs(days));
        LoadCargo(player.Get(), cargo);
        offer = RateMyself(ShipRating());
        // The trader takes whatever raises the worth of its holds, days or not.
        if (trader && ScoreCurrentCargo(player.Get()) > carried)
            offer = std::max(offer, now + 1.0f);
        RestoreCargoFromEvent(*snapshot);
    }
    // An offer that changes nothing is rejected.
    if (offer > now)
        SendEvent(new EventFlightAccept);
    else
        SendEvent(new EventFlightReject);
}

// Weighs letting the diplomat go against keeping him and taking the card's penalty. Accept is the
// answer for leaving, Reject for staying.
void FlightAI::AcceptOrRejectDiplomatLeaving()
{
    if (!MayDecide())
        return;
    TEV::RegistrationPause const noIds;
    Ship* ship = ownShip();
    // Rated before any penalty is staged, since the payments below change what is queued for
    // removal on the ship.
    float const escape = RateMyself(ShipRating());
    // The penalty taken, on the ship and in the rating; the queue is put back before sending.
    ShipRating penalty;
    if (ship)
        ship->SaveTokensToRemove();
    AdventureCard* card = currentCard.Get();
    // Pirates' shots enter only the rating, while slavers and smugglers are paid by queuing tokens
    // on the ship.
    if (auto const* pirates = dynamic_cast<AdventureCardPirates const*>(card))
        penalty.ParseProjectiles(pirates->fire, false, 1.0f);
    else if (auto const* slavers = dynamic_cast<AdventureCardSlavers const*>(card))
        PayForSlavers(std::abs(slavers->payout));
    else if (auto const* smugglers = dynamic_cast<AdventureCardSmugglers const*>(card))
        PayForSmugglers(std::abs(smugglers->payout));
    bool const keep = DiplomatKeptRatesAbove(penalty, escape);
    if (ship)
        ship->RestoreTokensToRemove();
    if (keep)
        SendEvent(new EventFlightReject);
    else
        SendEvent(new EventFlightAccept);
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
    // Combines chances as independent events, so the sum cannot pass 1 while both stay within
    // range: 0.5 joined by 0.4 at weight 0.5 gives 0.5 + 0.5 * 0.2 = 0.6.
    leaveChance += (1.0f - leaveChance) * weight * other.leaveChance;
    // Crew demands do not add up; the largest one counts. A demand of 4 joined by 6 at weight 0.5
    // stays 4.
    crewRequired = std::max(crewRequired, weight * other.crewRequired);
}

// Each letter is one projectile: the letter gives the side, upper case a big one, lower case a
// small one. "Uul" as shots with weight 1 adds 1 to bigShots[0], smallShots[0] and smallShots[3].
// Any other character ends the parsing, and what was counted before it stays.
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

// Reads pairs of a colour letter and one digit: "r2b1" at weight 0.5 adds 1 to red and 0.5 to
// blue. A pair without a digit or with an unknown letter adds nothing, and a single character left
// at the end is ignored.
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
    // The helper wants a writable first argument, so the comparison runs on a copy.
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

// Moves a player by count empty spaces, towards index 0 when positive. Occupied spaces are jumped
// without being counted: in A - B C, moving C by 1 gives A C B -. A count of 0 or a player not on
// the track changes nothing.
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
                // The track grows at the front when no empty space is left ahead. That shifts
                // every entry by one, so j must follow the player's old space, which is cleared
                // only at the end.
                order.insert(order.begin(), nullptr);
                ++j;
                free = 0;
            }
            k = free;
        } else {
            size_t free = size_t(k) + 1;
            while (free < order.size() && order[free])
                ++free;
            // Growing at the back shifts no index: in A B, moving A by -2 gives - B - A.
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
    // The space is emptied and not erased, so the distances between the others stay as they were.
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
    // Counts the players ahead and passes over gaps: in A - B the result for B is 1.
    return int32_t(std::count_if(order.begin(), order.begin() + at, [](Player* q) { return q != nullptr; }));
}

int32_t FlightAI::VirtualFlightLane::GetPositionAsNumber(Player* p) const
{
    int32_t const at = FindPlayer(p);
    // Counted from the back, so a higher number is further ahead: in A - B, A has 3 and B has 1.
    // Growth at the front leaves the others' numbers alone, but growth at the back raises them
    // all, so compare only numbers taken from the same state of the track.
    return at < 0 ? -1 : int32_t(order.size()) - at;
}

Kiln::String FlightAI::VirtualFlightLane::Trace() const
{
    Kiln::String picture;
    // Players with IDs 1 and 2 and a gap between them appear as "1-2", the front first.
    for (Player* p : order) {
        if (p)
            picture.AppendFormat("%d", int(p->GetID().value));
        else
            picture.AppendFormat("-");
    }
    return picture;
}

}  // namespace KQ
