// The rating of a position over the cards still to come.
#include "KQFlightAI.h"

#include "KQAdventureCard.h"
#include "KQAdventureCardJunkyard.h"
#include "KQAdventureCardKinds.h"
#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQPlayerScore.h"
#include "KQShip.h"
#include "KQShipPart.h"
#include "KQShipPartType.h"
#include "KQTokens.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace KQ {

namespace {

// The player's entry of the days by player, or null for an id outside them.
float* daysOf(FlightAI::ShipRating& rating, Player const* p)
{
    int const id = p ? int(p->GetID().value) : -1;
    return id >= 0 && id < FlightAI::ShipRating::kPlayers ? &rating.daysByPlayer[id] : nullptr;
}

// A card's cost in days as a move: the decks store the days as positive numbers, as the card
// faces show them, and a card made in code may store them negative.
float lostDays(int32_t stored)
{
    return -float(std::abs(stored));
}

void addDays(FlightAI::ShipRating& rating, Player const* p, float days)
{
    // Players outside the array are passed over, so a null or unknown player changes nothing.
    if (float* field = daysOf(rating, p))
        *field += days;
}

int32_t roundNow()
{
    GameSession const* session = GetZUDezeSession();
    return session ? session->GetRound() : 0;
}

ShipPartType* named(ShipPartTypeManager::Named which)
{
    return ShipPartTypeManager::GetNamedIfAny(which);
}

}  // namespace

// What the coming cards read of the ships and the track, each read once, when first asked
// for: rating the cards changes neither, and a ship is asked the same for every card.
struct FlightAI::CardFigures {
    // An empty optional means not asked yet, so a figure that is really 0 is not worked out again.
    struct OfShip {
        Ship* ship = nullptr;
        std::optional<float> crew;
        std::optional<std::pair<float, float>> cannons;
        std::optional<std::pair<int32_t, int32_t>> engines;
        std::optional<int32_t> exposed;
        std::vector<std::pair<Kiln::String, int>> gains;
        // Engine ranges over a number of open spaces.
        std::vector<std::pair<float, std::pair<float, float>>> openSpaceEngines;
    };

    CardFigures(Player* who, VirtualFlightLane const& lane, RivalFigures* steady)
        : rated(who), players(lane.GetPlayersInOrder()), rivals(steady)
    {
        auto const at = std::find(players.begin(), players.end(), rated);
        // Off the track, every other player counts as behind.
        ahead.assign(players.begin(), at == players.end() ? players.begin() : at);
        // This list leaves out players without a ship, so its users may dereference the ship;
        // players keeps them.
        for (Player* p : players)
            if (p != rated && p->ship)
                others.push_back(p);
    }

    OfShip& of(Ship& ship);
    float crew(Player* p)
    {
        if (!p || !p->ship)
            return 0.0f;
        OfShip& f = of(*p->ship);
        if (!f.crew)
            f.crew = float(f.ship->GetCrewPower());
        return *f.crew;
    }
    std::pair<float, float> cannons(Ship& ship)
    {
        OfShip& f = of(ship);
        if (!f.cannons)
            f.cannons = ship.GetCannonsMinMax();
        return *f.cannons;
    }
    std::pair<int32_t, int32_t> engines(Ship& ship)
    {
        OfShip& f = of(ship);
        if (!f.engines)
            f.engines = ship.GetEnginesMinMax();
        return *f.engines;
    }
    int32_t exposed(Ship& ship)
    {
        OfShip& f = of(ship);
        if (!f.exposed)
            f.exposed = ship.GetAmountOfExposedConnectors();
        return *f.exposed;
    }
    int gain(Ship& ship, Kiln::String const& cargo)
    {
        OfShip& f = of(ship);
        for (auto const& [text, value] : f.gains)
            if (text == cargo)
                return value;
        int const value = ship.GetGainByLoadingCargo(cargo.c_str());
        f.gains.emplace_back(cargo, value);
        return value;
    }
    // The batteries a card's tie or win takes: one by one, strongest cannons first.
    int32_t batteriesToBeat(Ship& ship, float lo, float hi, float strength)
    {
        if (lo >= strength)
            return 0;
        Guns const& g = guns(ship);
        // A tie needs everything.
        if (hi == strength)
            return int32_t(g.count);
        float v = lo;
        if (lo > 0.0f && g.purple)
            v += g.manager ? 3.0f : 2.0f;
        // From 3 against a strength of 6 with raises 2, 2, 1 the walk goes 3, 5, 7 and stops after
        // 2 batteries: v has to exceed the strength.
        int32_t used = 0;
        // Past the cannons each step adds 1 for free, so the walk ends by the strength.
        while (v <= strength) {
            if (size_t(used) < g.raises.size())
                v += g.raises[size_t(used++)];
            else
                v += 1.0f;
        }
        return used;
    }
    bool isBehind(Player* p) const { return std::find(ahead.begin(), ahead.end(), p) == ahead.end(); }

    Player* rated;
    std::vector<Player*> players;
    std::vector<Player*> ahead;
    std::vector<Player*> others;
    // Growing a deque at its end leaves references to its entries valid, so what the lookup
    // returned survives the adding of further ships.
    std::deque<OfShip> ships;
    RivalFigures* rivals;

private:
    // The rated ship's switchable cannons: how many, and what powering each raises the
    // firepower by, in the order a tie or win powers them.
    struct Guns {
        // Equals the number of raises, as each cannon falls into exactly one of the four loops in
        // guns.
        size_t count = 0;
        std::vector<float> raises;
        bool purple = false;
        bool manager = false;
    };

    Guns const& guns(Ship& ship)
    {
        // Filled once and kept without a note of the ship, so only the rated ship may be passed
        // in.
        if (ratedGuns)
            return *ratedGuns;
        // Built from a value: inside its enclosing class, some compilers take a nested
        // struct with member initialisers for one that cannot be made without arguments.
        Guns& g = ratedGuns.emplace(Guns{});
        std::vector<Ptr<ShipPart>> const doubles = ship.GetParticularParts(named(ShipPartTypeManager::GunDouble));
        std::vector<Ptr<ShipPart>> const bidirects = ship.GetParticularParts(named(ShipPartTypeManager::GunBidirect));
        g.count = doubles.size() + bidirects.size();
        // A double cannon adds 2 with rotation 0 and 1 otherwise, a bidirect one 1.5 with rotation
        // 0 or 3 and 1 otherwise. batteriesToBeat spends the raises in the order these loops
        // append them.
        for (Ptr<ShipPart> const& part : doubles)
            if (part->rotation == 0)
                g.raises.push_back(2.0f);
        for (Ptr<ShipPart> const& part : doubles)
            if (part->rotation != 0)
                g.raises.push_back(1.0f);
        for (Ptr<ShipPart> const& part : bidirects)
            if (part->rotation == 0 || part->rotation == 3)
                g.raises.push_back(1.5f);
        for (Ptr<ShipPart> const& part : bidirects)
            if (part->rotation != 0 && part->rotation != 3)
                g.raises.push_back(1.0f);
        g.purple = ship.HasAlien(TokenCrew::PurpleAlien, TokenCrew::NoBlueAlien, true);
        g.manager = ship.HasAlien(TokenCrew::CyanAlien, TokenCrew::Manager, true);
        return g;
    }

    std::optional<Guns> ratedGuns;
};

// Figures of rival ships that outlast a single CardFigures, owned by the outermost
// RivalsStandStill. The AI's own ship is recognised by its address in own and kept out, so its
// figures are read anew for each CardFigures.
struct FlightAI::RivalFigures {
    // The ship's entry of the store, made when first asked for.
    static CardFigures::OfShip& of(std::deque<CardFigures::OfShip>& store, Ship& ship)
    {
        for (CardFigures::OfShip& known : store)
            if (known.ship == &ship)
                return known;
        store.emplace_back();
        store.back().ship = &ship;
        return store.back();
    }

    Ship* own = nullptr;
    std::deque<CardFigures::OfShip> ships;
};

// Without a RivalsStandStill in force everything goes into ships, which lives only as long as this
// CardFigures.
FlightAI::CardFigures::OfShip& FlightAI::CardFigures::of(Ship& ship)
{
    // A rival's ship, while it stands still, keeps its figures from rating to rating.
    return RivalFigures::of(rivals && &ship != rivals->own ? rivals->ships : ships, ship);
}

// Floats can be compared exactly here because they serve as a key: the same number finds its range
// again, and a near miss costs only another reading.
std::pair<float, float> FlightAI::enginesOver(Ship& ship, float openSpaces)
{
    if (!rivals || &ship == rivals->own)
        return ship.GetMultipleEnginesMinMax(openSpaces);
    auto& known = RivalFigures::of(rivals->ships, ship).openSpaceEngines;
    for (auto const& [count, range] : known)
        if (count == openSpaces)
            return range;
    known.emplace_back(openSpaces, ship.GetMultipleEnginesMinMax(openSpaces));
    return known.back().second;
}

// A guard inside another finds a store in place and uses it. While the outermost lives no rival
// ship may change, or ratings would go on with its old figures.
FlightAI::RivalsStandStill::RivalsStandStill(FlightAI& owner) : ai(owner), outer(owner.rivals)
{
    if (!outer) {
        figures = std::make_unique<RivalFigures>();
        figures->own = ai.ownShip();
        ai.rivals = figures.get();
    }
}

// Runs before the member that owns the store is destroyed, so the AI is not left pointing at it.
FlightAI::RivalsStandStill::~RivalsStandStill()
{
    if (!outer)
        ai.rivals = nullptr;
}

// Refreshed only outside a rating, so one rating sees the same rules from start to end. Without a
// session the last copy stays in use.
const SingleFlightEvaluationDescription& FlightAI::rules()
{
    if (ratingDepth == 0)
        if (GameSession const* session = GetZUDezeSession())
            ratingRules = session->GetCurrentFlightEvalDescription();
    return ratingRules;
}

float FlightAI::RateMyself(ShipRating rating)
{
    return RatePlayer(player.Get(), rating);
}

// Collects first and prices later: each coming card adds its expected effects to r, and
// finishRating turns the sums into credits. Track order and loss chances are put back at the end,
// so ratings can follow one another. Without a ship the credits come back as they are.
float FlightAI::RatePlayer(Player* rated, ShipRating r)
{
    Ship* const ship = rated ? rated->ship.Get() : nullptr;
    if (!ship)
        return r.credits;
    beginRating(*ship);
    addComingCards(rated, *ship, r, nullptr);
    return finishRating(rated, *ship, r);
}

void FlightAI::beginRating(Ship& ship)
{
    // Has to come before the depth is raised, since rules refreshes nothing inside a rating.
    // finishRating lowers the depth again; a caller that skips it must do so itself.
    rules();
    ++ratingDepth;
    hasTechie = ship.HasAlien(TokenCrew::CyanAlien, TokenCrew::Techie, true);
}

// Must follow the same conditions as addComingCards, which takes one prepared rating for each card
// counted here. With 2 known cards, 5 left and a pool of 10 this is 12; with 2 left it is 2.
size_t FlightAI::comingCardsRated(Ship& ship) const
{
    if (!ship.HasHumanCrew() || skipComingCards)
        return 0;
    size_t const known = knownCards.size();
    return cardsLeft > int32_t(known) && !possibleCards.empty() ? known + possibleCards.size() : known;
}

// Ratings, when given, hold the known cards first, then the possible ones, and are used up in that
// order; otherwise each card is rated here with figures shared between them.
void FlightAI::addComingCards(Player* rated, Ship& ship, ShipRating& r, const std::vector<ShipRating>* ratings)
{
    float const n = float(cardsLeft);
    // The known cards are certain to come; the rest are drawn from the pool.
    if (!ship.HasHumanCrew()) {
        // Without human crew the ship leaves for certain, at half a credit for each card to come.
        r.leaveChance = 1.0f;
        r.credits -= 0.5f * n;
        return;
    }
    if (skipComingCards)
        return;
    std::optional<CardFigures> read;
    if (!ratings)
        read.emplace(rated, *lane, rivals);
    // Saved and put back at the end, as read is gone once this returns and figures would point at
    // nothing.
    CardFigures* const before = figures;
    figures = read ? &*read : figures;
    float const w = comingCardWeight();
    size_t next = 0;
    auto const rating = [&](AdventureCard* card) {
        return ratings ? (*ratings)[next++] : RatePlayerOnCard(rated, card, w);
    };
    for (Ptr<AdventureCard> const& card : knownCards)
        r.Add(rating(card.Get()), 1.0f);
    size_t const known = knownCards.size();
    if (cardsLeft > int32_t(known) && !possibleCards.empty()) {
        // With 5 cards left, 2 known and 6 in the pool, each pool card counts 3 / 6 = 0.5.
        float const share = (n - float(known)) / float(possibleCards.size());
        for (Ptr<AdventureCard> const& card : possibleCards)
            r.Add(rating(card.Get()), share);
    }
    figures = before;
}

// Only the AI's own player, and only with settings, gets a character; anyone else is rated with
// the default weights.
FlightAI::CharacterWeights FlightAI::characterWeights(const Player* rated) const
{
    CharacterWeights weights;
    Player const* const own = player.Get();
    AISettings const* const tuning = own && rated == own ? own->aiSettings.Get() : nullptr;
    if (!tuning)
        return weights;
    // A weight below 0 or not finite would turn a loss into a gain.
    auto const usable = [](float value, float neutral) {
        return std::isfinite(value) && value >= 0.0f ? value : neutral;
    };
    // Neutral is 1 for factors and 0 for the bonus. The switches below need no such check, as a
    // comparison with not-a-number is false.
    weights.cargo = usable(tuning->flightCargoImportance, 1.0f);
    weights.lostTiles = usable(tuning->flightLostTilesImportance, 1.0f);
    weights.fightWon = usable(tuning->flightFightWonBonus, 0.0f);
    weights.defendsEveryHit = tuning->flightDefendsEveryHit > 0.5f;
    weights.firesEveryCannon = tuning->flightFiresEveryCannon > 0.5f;
    weights.takesEveryCargo = tuning->flightTakesEveryCargo > 0.5f;
    return weights;
}

float FlightAI::comingCardWeight() const
{
    // With 1 card left this is 1, with none 1.1; from 2 cards on the floor of 0.95 holds.
    return std::max((11.0f - float(cardsLeft)) / 10.0f, 0.95f);
}

// Turns the sums in r into one number. Order matters: hits first, for their battery demand and
// tile losses, then crew and cargo, then the moves on the real track, then what reads positions,
// and last the reset of track, loss chances and depth. It needs a beginRating before it and
// changes r.
float FlightAI::finishRating(Player* rated, Ship& ship, ShipRating& r)
{
    SingleFlightEvaluationDescription const& scoring = ratingRules;
    GameSession const* session = GetZUDezeSession();
    int32_t const round = roundNow();
    float const n = float(cardsLeft);
    ResolveProjectileHits(rated, r);

    if (r.epidemics > 0.0f) {
        r.crewLost += float(ship.EpidemicCarnage(true)) * std::min(r.epidemics, 1.0f);
        r.crewLost += ship.GetProbablyLostCrewMembers();
    }

    float const m = float(ship.GetCrewPower()) - r.crewLost;
    // Less than one expected crew member becomes a chance to leave: 0.4 left enters with 0.6, 0 or
    // less with 1.
    if (m < 1.0f) {
        ShipRating leave;
        leave.leaveChance = 1.0f;
        r.Add(leave, std::min(1.0f - m, 1.0f));
    }
    // Crew rewards beyond what the ship can spare are struck off at their average worth.
    float const spare = std::max(m - r.crewRequired * 0.5f, 0.0f);
    // With 5 crew and 4 required, 3 can be spared; if 4 are spent for 8 credits, the average is 2
    // and 2 credits go.
    if (r.crewSpent > spare) {
        float const average = r.crewSpentCredits / r.crewSpent;
        r.credits -= average * (r.crewSpent - spare);
        r.crewSpentCredits = average;
    }
    if (r.crewRequired > std::max(m, 1.0f))
        r.credits -= r.crewRequired - std::max(m, 1.0f);

    // Cargo: what fits of the expected cargo, less the expected losses, halved with the chance
    // of selling it after leaving the flight.
    int32_t const now = ScoreCurrentCargo(rated);
    // A result of any size other than four counts as no cargo at all.
    std::vector<float> const fitted = ship.TestLoadingCargo(r.cargoBlue, r.cargoGreen, r.cargoYellow, r.cargoRed);
    int32_t blue = fitted.size() == 4 ? int32_t(fitted[0]) : 0;
    int32_t green = fitted.size() == 4 ? int32_t(fitted[1]) : 0;
    int32_t yellow = fitted.size() == 4 ? int32_t(fitted[2]) : 0;
    int32_t red = fitted.size() == 4 ? int32_t(fitted[3]) : 0;
    int32_t const fittedValue = scoring.GetCargoValue(red, yellow, green, blue);
    // Days are paid only for the share of the gain that fits: 3 days for a gain of 6, of which 4
    // fit, make 2 days. This has to happen before the track is played out.
    if (fittedValue - now >= 1 && r.cargoGain > 0.0f)
        addDays(r, rated, r.cargoDays * float(fittedValue - now) / r.cargoGain);
    // Losses take red first, then yellow, green and blue. With 3 to lose and one red and one
    // yellow aboard, a green goes too; what finds no cargo stays in shortfall.
    int32_t shortfall = int32_t(std::lround(r.cargoLost));
    for (int32_t* colour : {&red, &yellow, &green, &blue}) {
        int32_t const taken = std::clamp(shortfall, 0, std::max(*colour, 0));
        *colour -= taken;
        shortfall -= taken;
    }
    shortfall = std::max(shortfall, 0);
    CharacterWeights const character = characterWeights(rated);
    r.credits += character.cargo * float(scoring.GetCargoValue(red, yellow, green, blue)) *
                 (0.5f + 0.5f * (1.0f - r.leaveChance));
    if (ship.HasAlien(TokenCrew::CyanAlien, TokenCrew::Merchant, true))
        r.credits += float(yellow + red + ScoreCurrentMerchantExtraCredits(rated));

    // Days, played out from the back of the track.
    std::vector<Player*> const players = lane->GetPlayersInOrder();
    // Moves players on the real track; savedOrder must hold the order from before the rating, as
    // that is what is put back at the end.
    for (auto it = players.rbegin(); it != players.rend(); ++it)
        if (float const* days = daysOf(r, *it))
            lane->AdvancePlayer(*it, int32_t(std::lround(*days)));

    // Comes after the moves, since it compares positions. Each overtaking is worth the number of
    // the round times the chance to stay.
    if (r.openSpaces > 0.0f)
        r.Add(ResolveOpenSpaces(rated, r.openSpaces, (1.0f - r.leaveChance) * float(round)), 1.0f);

    r.credits += float(ScoreLostTiles(rated));
    // A character that fears damage counts every tile it may lose, whole or in part and
    // beyond what the class's insurance bounds, at the penalty again.
    if (character.lostTiles != 1.0f && scoring.lostPartBonus == 0)
        r.credits -= (character.lostTiles - 1.0f) * float(scoring.lostPartPenalty) * ship.GetLostPartsCountAI();

    // A player off the track, or a player count without rewards, earns nothing here.
    int32_t const ahead = lane->GetPlayerOrder(rated);
    std::vector<int32_t> const& rewards = scoring.GetFinalPositionRewardValue(session ? session->GetPlayersCount() : 0);
    float const reward = ahead >= 0 && size_t(ahead) < rewards.size() ? float(rewards[size_t(ahead)]) : 0.0f;
    // The order was read after the moves, so the reward is that of the expected final place. A
    // reward of 8 with a leave chance of 0.25 and 4 cards left gives 10 * 0.75 - 0.5 = 7.
    r.credits += (reward > 0.0f ? reward * 1.25f : reward) * (1.0f - r.leaveChance) - 0.5f * n * r.leaveChance;

    // Missing batteries cost their average worth; lost cargo beyond what is aboard is paid
    // in batteries.
    if (r.batteriesNeeded != 0.0f)
        r.batteryWorth /= r.batteriesNeeded;
    // With 5 needed, 3 usable, 1 lost cargo unpaid and 1 spare energy, 5 - (3 - 1 + 1) = 2 are
    // lacking.
    float const lacking =
        std::max(r.batteriesNeeded - (ship.GetUsableBatteryCountAI() - float(shortfall) + r.spareEnergy), 0.0f);
    r.credits -= lacking * r.batteryWorth;

    r.credits += float(rated->flightCredits);
    PlayerScore manager;
    manager.SetManager(ship);
    r.credits += float(manager.GetManager(scoring));
    r.credits += float(GetMpmBonuses(rated)) * (1.0f - r.leaveChance);

    // Undoes what the rating changed: without this the next one would start from moved players and
    // raised loss chances.
    lane->order = lane->savedOrder;
    for (Ptr<ShipPart> const& part : PartsOf(ship))
        part->loosingProbability = 0.0f;
    --ratingDepth;
    return r.credits;
}

// The best rating over the coming cards with the diplomat kept for one of them, or -9999 when no
// card is to come.
float FlightAI::GetBestDiplomatRating()
{
    std::vector<Ptr<AdventureCard>> coming = knownCards;
    coming.insert(coming.end(), possibleCards.begin(), possibleCards.end());
    // Every rating here is of the same ship as it stands.
    ShipsStandStill const still(*this);
    // Sets the flag for each rating again, because a card that uses the diplomat clears it.
    auto const rateHandling = [this](AdventureCard* card) {
        diplomatInUse = true;
        diplomatCard = card;
        return RateMyself(ShipRating());
    };
    float best = -9999.0f;
    // A full rating opens the series, as rateKeepingDiplomat relies on the state one leaves
    // behind.
    if (!coming.empty())
        best = std::max(best, rateHandling(coming.front().Get()));
    if (!ownShip() || coming.size() < 2) {
        for (size_t k = 1; k < coming.size(); ++k)
            best = std::max(best, rateHandling(coming[k].Get()));
    } else {
        // Starts at 1 because the first card is already rated; returning false asks for all the
        // rest.
        rateKeepingDiplomat(ShipRating(), coming, 1, coming.size(), [&best](float rating) {
            best = std::max(best, rating);
            return false;
        });
    }
    diplomatInUse = false;
    diplomatCard = nullptr;
    return best;
}

// Rates the cards from index from up to but not including to, each with the diplomat kept for it,
// and stops once enough returns true. Needs the AI's own ship, and the known cards ahead of the
// possible ones in coming.
void FlightAI::rateKeepingDiplomat(const ShipRating& start, const std::vector<Ptr<AdventureCard>>& coming, size_t from,
                                   size_t to, const std::function<bool(float)>& enough)
{
    Player* const rated = player.Get();
    Ship* const ship = ownShip();
    // A full rating of the same position just before put the track and the loss chances back
    // as it ended, so every one here starts from the same position: each card is rated once as
    // it comes and once with the diplomat, and a sum the diplomat leaves as it was is finished
    // only once.
    beginRating(*ship);
    // May be smaller than coming; a card past it takes no part in the sums, so keeping the
    // diplomat for it leaves the plain ratings.
    size_t const count = comingCardsRated(*ship);
    std::vector<ShipRating> plain;
    std::vector<ShipRating> handled;
    std::vector<bool> spent;
    CardFigures read(rated, *lane, rivals);
    CardFigures* const before = figures;
    figures = &read;
    float const w = comingCardWeight();
    for (size_t i = 0; i < count; ++i) {
        AdventureCard* const card = coming[i].Get();
        diplomatInUse = false;
        plain.push_back(RatePlayerOnCard(rated, card, w));
        diplomatInUse = true;
        diplomatCard = card;
        handled.push_back(RatePlayerOnCard(rated, card, w));
        // Only a card the diplomat deals with spends it.
        spent.push_back(!diplomatInUse);
    }
    figures = before;
    // Ends the beginRating above by hand, since no finishRating follows it.
    --ratingDepth;
    std::vector<std::pair<ShipRating, float>> finished;
    for (size_t k = from; k < to; ++k) {
        // The diplomat goes to the first of the cards that is this one.
        std::vector<ShipRating> ratings = plain;
        for (size_t i = 0; i < count; ++i)
            if (coming[i].Get() == coming[k].Get()) {
                if (spent[i])
                    ratings[i] = handled[i];
                break;
            }
        ShipRating r = start;
        beginRating(*ship);
        addComingCards(rated, *ship, r, &ratings);
        // Compares bytes, so a match means equal sums; a mismatch costs at most one more
        // finishing.
        auto const same = std::find_if(finished.begin(), finished.end(),
                                       [&r](auto const& done) { return std::memcmp(&done.first, &r, sizeof r) == 0; });
        if (same != finished.end()) {
            // finishRating is skipped here, so the depth is lowered by hand.
            --ratingDepth;
            if (enough(same->second))
                return;
            continue;
        }
        // Copied first, because finishRating rewrites r while it works.
        ShipRating const summed = r;
        float const rating = finishRating(rated, *ship, r);
        finished.emplace_back(summed, rating);
        if (enough(rating))
            return;
    }
}

// Tells whether one of the ratings exceeds bar, and stops at the first that does. A rating equal
// to bar is not enough.
bool FlightAI::DiplomatKeptRatesAbove(const ShipRating& start, float bar)
{
    // The ship as it stands, then with the diplomat kept for each known card in turn: only the
    // first is a whole rating, the others share its cards' ratings. Every rating here is of the
    // same ship as it stands.
    ShipsStandStill const still(*this);
    bool above = RateMyself(start) > bar;
    Ship* const ship = ownShip();
    if (above || knownCards.empty()) {
        // Each way out clears the diplomat, so later ratings do not carry it along.
        diplomatInUse = false;
        diplomatCard = nullptr;
        return above;
    }
    if (!ship) {
        for (size_t i = 0; !above && i < knownCards.size(); ++i) {
            diplomatInUse = true;
            diplomatCard = knownCards[i].Get();
            above = RateMyself(start) > bar;
        }
    } else {
        // The known cards come first among the cards rated.
        std::vector<Ptr<AdventureCard>> coming = knownCards;
        coming.insert(coming.end(), possibleCards.begin(), possibleCards.end());
        rateKeepingDiplomat(start, coming, 0, knownCards.size(), [&above, bar](float rating) {
            // Overwritten by each rating, which keeps a success because true ends the walk.
            above = rating > bar;
            return above;
        });
    }
    diplomatInUse = false;
    diplomatCard = nullptr;
    return above;
}

// Expected effects of one card on the rated player, gathered in t and scaled by weight at the end;
// cases that return t directly skip the scaling. Hits and open spaces are only counted here and
// priced in finishRating. The call may clear diplomatInUse.
FlightAI::ShipRating FlightAI::RatePlayerOnCard(Player* rated, AdventureCard* card, float weight)
{
    ShipRating t;
    ShipRating result;
    Ship* const ship = rated ? rated->ship.Get() : nullptr;
    if (!card || !ship)
        return result;
    std::optional<CardFigures> own;
    // Shared figures are used only when they belong to the same player, since ahead, others and
    // the cannon raises depend on who is rated.
    if (!figures || figures->rated != rated)
        own.emplace(rated, *lane, rivals);
    CardFigures& f = own ? *own : *figures;
    std::vector<Player*> const& players = f.players;
    std::vector<Player*> const& ahead = f.ahead;
    std::vector<Player*> const& others = f.others;
    auto const isBehind = [&f](Player* p) { return f.isBehind(p); };
    auto const crewOf = [&f](Player* p) { return f.crew(p); };
    float const crew = crewOf(rated);

    switch (card->type) {
    case AdventureCard::OpenSpace:
        t.openSpaces = 1.0f;
        return t;
    case AdventureCard::Stardust:
        // Each exposed connector costs a day, for rivals as well, since the final order depends on
        // their moves too.
        for (Player* p : players)
            if (float* days = daysOf(t, p))
                *days = p->ship ? -float(f.exposed(*p->ship)) : 0.0f;
        return t;
    case AdventureCard::Epidemic:
        t.epidemics = 1.0f;
        return t;
    case AdventureCard::Sabotage: {
        if (players.size() < 2 || others.empty())
            break;
        // The 0.1 settles ties: with 4 crew each, a rival behind counts 4.1 and the rated player
        // is hit, while a rival ahead counts 4 and the rated player is spared.
        float least = 999.0f;
        for (Player* p : others)
            least = std::min(least, crewOf(p) + (isBehind(p) ? 0.1f : 0.0f));
        if (least > crew)
            t.credits -= 2.0f * float(roundNow());
        break;
    }
    case AdventureCard::AbandonedStation: {
        auto const* station = dynamic_cast<AdventureCardAbandonedStation const*>(card);
        if (!station)
            break;
        int const days = std::abs(station->days);
        // The first player from the front with enough crew and a gain of at least the days takes
        // the station. cargoGain and cargoDays let finishRating charge days only for cargo that
        // fits.
        Player* taker = nullptr;
        for (Player* p : players)
            if (p->ship && crewOf(p) >= float(station->condition) && f.gain(*p->ship, station->cargo) >= days) {
                taker = p;
                break;
            }
        int const gain = f.gain(*ship, station->cargo);
        if (taker == rated && gain >= 1) {
            t.ParseCargo(station->cargo, 1.0f);
            t.cargoGain = float(gain);
            t.cargoDays = lostDays(station->days);
            t.crewRequired = float(station->condition);
        }
        break;
    }
    case AdventureCard::AbandonedShip: {
        auto const* wreck = dynamic_cast<AdventureCardAbandonedShip const*>(card);
        float const handed = wreck ? float(std::abs(wreck->crew)) : 0.0f;
        // With no more crew than is handed over nobody would stay aboard, so the wreck is passed
        // by.
        if (!wreck || crew <= handed)
            break;
        float q = 1.0f;
        for (Player* p : ahead) {
            float const c = crewOf(p);
            if (c < handed)
                continue;
            // A player ahead is taken to want the wreck more, the more crew it can spare: with 3
            // handed over and 4 aboard, 1 - 0.25 * 2 = 0.5 remains. From 3 to spare on, nothing is
            // left for the rated player.
            q *= 1.0f - 0.25f * (c - handed + 1.0f);
            if (q <= 0.0f)
                break;
        }
        if (q >= 0.0f) {
            t.credits = q * float(wreck->credits);
            t.crewSpent = q * handed;
            t.crewSpentCredits = q * float(wreck->credits);
        }
        break;
    }
    case AdventureCard::Planets: {
        auto const* planets = dynamic_cast<AdventureCardPlanets const*>(card);
        if (!planets)
            break;
        // Every player ahead takes a planet first; a tie keeps the earlier planet.
        int best = 0;
        for (size_t i = ahead.size(); i < planets->planets.size(); ++i) {
            int const gain = f.gain(*ship, planets->planets[i]);
            if (gain > best) {
                // Started afresh, or the cargo of a poorer planet would stay in the sum.
                t = ShipRating();
                t.ParseCargo(planets->planets[i], 1.0f);
                t.cargoGain = float(gain);
                best = gain;
            }
        }
        if (best > 0)
            t.cargoDays = lostDays(planets->days);
        break;
    }
    case AdventureCard::Smugglers:
    case AdventureCard::Slavers:
    case AdventureCard::Pirates: {
        auto const* enemy = dynamic_cast<AdventureCardEnemies const*>(card);
        if (!enemy)
            break;
        float const strength = float(enemy->condition);
        // The chance that the players ahead leave the enemy to this one.
        float q = 1.0f;
        // With 5 cards left this is 0.2: a rival that wins without batteries leaves a chance of
        // 0.2, one that needs them 0.533. With 1 card left it is 0, and a rival ahead that wins
        // without batteries leaves nothing.
        float const late = float(cardsLeft - 1) * 0.05f;
        for (Player* p : ahead) {
            if (!p->ship)
                continue;
            auto const [lo, hi] = f.cannons(*p->ship);
            if (lo > strength) {
                q *= std::min(late, 0.25f);
                break;
            }
            if (hi > strength)
                q *= late < 0.25f ? late + 0.333f : 0.583f;
        }
        // A chance this small is dropped, gains and penalties alike.
        if (q <= 0.04f)
            break;
        auto const [lo, hi] = f.cannons(*ship);
        if (hi < strength) {
            // The ship loses even with all its batteries. Clearing the flag also tells
            // rateKeepingDiplomat that this card spent the diplomat.
            if (diplomatInUse && card == diplomatCard) {
                // The diplomat deals with it, once.
                diplomatInUse = false;
                break;
            }
            if (hasTechie)
                t.spareEnergy += 1.0f;
            if (auto const* smugglers = dynamic_cast<AdventureCardSmugglers const*>(card))
                t.cargoLost = q * float(std::abs(smugglers->payout));
            else if (auto const* slavers = dynamic_cast<AdventureCardSlavers const*>(card))
                t.crewLost = q * float(std::abs(slavers->payout));
            else if (auto const* pirates = dynamic_cast<AdventureCardPirates const*>(card))
                t.ParseProjectiles(pirates->fire, false, q);
            break;
        }
        int32_t used = f.batteriesToBeat(*ship, lo, hi, strength);
        if (hasTechie)
            used = std::max(used - 1, 0);
        // Each battery is worth the card's round, and the chance applies to both sums, so their
        // ratio stays the same.
        t.batteriesNeeded = q * float(used);
        t.batteryWorth = q * float(used) * float(card->round);
        // A tie costs its batteries and brings neither reward nor penalty.
        if (hi == strength)
            break;
        if (card->type == AdventureCard::Smugglers) {
            int const gain = f.gain(*ship, enemy->rewardCargo);
            if (gain >= 1) {
                t.ParseCargo(enemy->rewardCargo, q);
                t.cargoGain = q * float(gain);
                t.cargoDays = q * lostDays(enemy->days);
            }
        } else {
            t.credits = q * float(enemy->rewardCredits);
            addDays(t, rated, lostDays(enemy->days));
        }
        break;
    }
    case AdventureCard::Meteoric: {
        auto const* swarm = dynamic_cast<AdventureCardMeteoric const*>(card);
        if (hasTechie)
            t.spareEnergy = 1.0f;
        if (swarm)
            t.ParseProjectiles(swarm->meteors, true, 1.0f);
        return t;
    }
    case AdventureCard::CombatZone: {
        auto const* zone = dynamic_cast<AdventureCardCombatZone const*>(card);
        if (!zone || players.size() < 2)
            break;
        using Zone = AdventureCardCombatZone;
        for (Zone::Competition const& line : zone->competitions) {
            // Highest asks for the value with batteries, otherwise it is the one without. An
            // unknown criterion gives the rated player 999 against about 0 for the rivals, so the
            // line is skipped.
            auto const value = [&line, &f](Player* p, bool highest) -> float {
                Ship& s = *p->ship;
                switch (line.criterion) {
                case Zone::LeastCrew:
                    return f.crew(p);
                case Zone::LeastEngines: {
                    auto const [lo, hi] = f.engines(s);
                    return float(highest ? hi : lo);
                }
                case Zone::LeastCannons: {
                    auto const [lo, hi] = f.cannons(s);
                    return highest ? hi : lo;
                }
                default:
                    return highest ? 0.0f : 999.0f;
                }
            };
            // Rivals count at their best, the rated player first without batteries: reaching least
            // that way costs nothing, missing it even with batteries brings the penalty, and in
            // between batteries are spent.
            float least = 999.0f;
            for (Player* p : others)
                least = std::min(least, value(p, true) + (isBehind(p) ? 0.1f : 0.0f));
            float const lowest = value(rated, false);
            if (lowest >= least)
                continue;
            if (value(rated, true) < least) {
                switch (line.penalty) {
                case Zone::PenaltyCrew:
                    t.crewLost += float(std::abs(zone->penaltyCrew));
                    break;
                case Zone::PenaltyDays:
                    addDays(t, rated, lostDays(zone->penaltyDays));
                    break;
                case Zone::PenaltyFire:
                    t.ParseProjectiles(zone->penaltyFire, false, 1.0f);
                    break;
                case Zone::PenaltyCargo:
                    t.cargoLost += float(std::abs(zone->penaltyCargo));
                    break;
                default:
                    break;
                }
                continue;
            }
            // Each battery is counted as 2: from 4 to 7.1 takes 1.55, rounded up to 2.
            int32_t batteries = int32_t(std::ceil((least - lowest) * 0.5f));
            if (hasTechie)
                batteries = std::max(batteries - 1, 0);
            t.batteriesNeeded += float(batteries);
            t.batteryWorth += float(batteries) * float(card->round);
        }
        break;
    }
    case AdventureCard::Blackhole: {
        auto const* hole = dynamic_cast<AdventureCardBlackhole const*>(card);
        if (!hole || hole->conditions.empty())
            break;
        int32_t const needed = hole->conditions.front();
        auto const [lo, hi] = f.engines(*ship);
        if (needed <= lo)
            break;
        // With lo 2, hi 6 and 8 needed, 2 batteries are asked for and the 2 missing points cost 4
        // credits. With 5 needed, 3 points take 2 batteries, worth 6 together.
        if (needed > hi) {
            t.batteriesNeeded += float((hi - lo + 1) / 2);
            t.batteryWorth += 3.0f * float(hi - lo);
            t.credits -= 2.0f * float(needed - hi);
        } else {
            t.batteriesNeeded += float((needed - lo + 1) / 2);
            t.batteryWorth += 2.0f * float(needed - lo);
        }
        break;
    }
    case AdventureCard::Junkyard: {
        auto const* junkyard = dynamic_cast<AdventureCardJunkyard const*>(card);
        if (!junkyard)
            break;
        // Rows 0 to 3, as far as the card has them.
        std::vector<size_t> affordable;
        for (size_t row = 0; row < std::min<size_t>(4, junkyard->rows.size()); ++row)
            if (ship->IsAbleToPay(junkyard->GetPrice(row)))
                affordable.push_back(row);
        // Affordable rows count alike: with two of them, each enters at half. With none the loop
        // does not run, so nothing is divided by 0.
        for (size_t row : affordable) {
            ShipRating u;
            AdventureCardJunkyard::ExchangeValues const price = junkyard->GetPriceValues(row);
            addDays(u, rated, -float(std::abs(price.days)));
            u.credits -= float(std::abs(price.credits));
            u.ParseProjectiles(price.meteors, true, 1.0f);
            u.ParseProjectiles(price.missiles, false, 1.0f);
            // Of the price only crew and cargo tokens count, of the reward only cargo; other kinds
            // are passed over.
            for (TokenType const& token : price.tokens) {
                if (token.kind == Token::Crew)
                    u.crewLost += 1.0f;
                else if (token.kind == Token::Cargo)
                    u.cargoLost += 1.0f;
            }
            AdventureCardJunkyard::ExchangeValues const reward = junkyard->GetRewardValues(row);
            addDays(u, rated, float(std::abs(reward.days)));
            u.credits += float(std::abs(reward.credits));
            for (TokenType const& token : reward.tokens) {
                if (token.kind != Token::Cargo)
                    continue;
                switch (token.cargoType) {
                case TokenCargo::Blue:
                    u.cargoBlue += 1.0f;
                    break;
                case TokenCargo::Green:
                    u.cargoGreen += 1.0f;
                    break;
                case TokenCargo::Yellow:
                    u.cargoYellow += 1.0f;
                    break;
                case TokenCargo::Red:
                    u.cargoRed += 1.0f;
                    break;
                default:
                    break;
                }
            }
            t.Add(u, 1.0f / float(affordable.size()));
        }
        break;
    }
    default:
        break;
    }
    result.Add(t, weight);
    return result;
}

}  // namespace KQ
