// The characters in flight: over a range of prices, the rich opponent lands wherever the basic
// one does and at prices the basic one passes, the angry one beats enemies that the basic one
// lets go, and the safe one counts every tile it may lose three times, beyond the insurance too.
#include "KQFlightAIFixture.h"

#include "KQAISettings.h"
#include "KQFlightEvents.h"
#include "KQShipPart.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using KQ::AdventureCard;
using KQ::FlightAI;

class FlightAICharacterTest : public FlightAITest {
protected:
    // Seat 0 plays with the tuning given (null: none, the credits alone decide) over the track
    // given front first, the card in play and nothing to come.
    Ptr<FlightAI> aiWith(Ptr<KQ::AISettings> tuning, std::vector<KQ::Player*> const& track, Ptr<AdventureCard> current)
    {
        seat(0)->aiSettings = tuning;
        return aiOn(track, current);
    }
    static Ptr<KQ::AISettings> tuning(float cargo, float lostTiles, float fightWon)
    {
        Ptr<KQ::AISettings> settings = new KQ::AISettings;
        settings->flightCargoImportance = cargo;
        settings->flightLostTilesImportance = lostTiles;
        settings->flightFightWonBonus = fightWon;
        return settings;
    }
    // A tuning with one flight behaviour switched on.
    static Ptr<KQ::AISettings> behaviour(float KQ::AISettings::*flag)
    {
        Ptr<KQ::AISettings> settings = new KQ::AISettings;
        (*settings).*flag = 1.0f;
        return settings;
    }
    // How many tiles the powering event sent powers.
    size_t poweredBy(Ptr<FlightAI> ai, std::function<void()> const& decide)
    {
        (void)ai;
        decide();
        Ptr<KQ::EventFlightTilesPowered> const event = sentOne<KQ::EventFlightTilesPowered>();
        return event ? event->poweredTiles.size() : 99u;
    }
    // Seat 0 with two forward double cannons and two batteries (4 at most) over the second row
    // given, seat 1 behind it; pirates that shoot nothing and pay the reward, with an open space
    // to come or nothing. The answer: how many tiles a tuning powers against a strength.
    std::function<size_t(Ptr<KQ::AISettings>, int)> cannonsAgainstPirates(const char* secondRow, int reward,
                                                                          bool openSpaceAhead)
    {
        Ptr<KQ::Ship> s = board(0, {"GGb", secondRow});
        s->GetTokenManager()->AddBatteries(at(*s, 2, 0), 2, KQ::TokenBattery::NormalBattery);
        board(1, {"CE."});
        auto pirates = card<KQ::AdventureCardPirates>(AdventureCard::Pirates, 1);
        pirates->rewardCredits = reward;
        pirates->days = 0;
        pirates->fire = Kiln::String();
        return [this, s, pirates, openSpaceAhead](Ptr<KQ::AISettings> settings, int strength) {
            pirates->condition = strength;
            Ptr<FlightAI> ai = aiWith(settings, {seat(0).Get(), seat(1).Get()}, pirates);
            if (openSpaceAhead) {
                ai->cardsLeft = 1;
                ai->knownCards = {card(AdventureCard::OpenSpace, 2)};
            }
            return poweredBy(ai, [&] { ai->ChargeParts({at(*s, 0, 0), at(*s, 1, 0)}); });
        };
    }
    // The one event the decision sent, of that kind, or null.
    template <class E>
    Ptr<E> sentOne()
    {
        std::vector<Ptr<Kiln::BaseEvent>> const sent = takeSent();
        EXPECT_EQ(sent.size(), 1u);
        return sent.size() == 1 ? Ptr<E>(dynamic_cast<E*>(sent.front().Get())) : nullptr;
    }
};

TEST_F(FlightAICharacterTest, TheRichOpponentLandsWhereverTheBasicOneDoesAndWhereItPasses)
{
    board(0, {"CEH"});
    board(1, {"CE."});
    board(2, {"CE."});
    auto planets = card<KQ::AdventureCardPlanets>(AdventureCard::Planets, 1);
    planets->planets = {Kiln::String("y1")};
    std::vector<KQ::Player*> const track = {seat(0).Get(), seat(1).Get(), seat(2).Get()};
    auto const lands = [&](Ptr<KQ::AISettings> settings, int days) {
        planets->days = days;
        Ptr<FlightAI> ai = aiWith(settings, track, planets);
        ai->PickPlanet({0}, {});
        return sentOne<KQ::EventFlightChoicePicked>() != nullptr;
    };
    int onlyRich = 0;
    for (int days = 0; days <= 6; ++days) {
        bool const basic = lands(nullptr, days);
        bool const rich = lands(tuning(2.0f, 1.0f, 0.0f), days);
        EXPECT_TRUE(rich || !basic) << days << " days: the basic opponent lands, the rich one passes";
        onlyRich += rich && !basic ? 1 : 0;
    }
    EXPECT_GT(onlyRich, 0) << "no price at which only the rich opponent lands";
}

TEST_F(FlightAICharacterTest, TheAngryOpponentPowersItsCannonToBeatAnEnemyWhoseRewardCostsItsPlace)
{
    // One plain cannon and a forward double one: powered, 3 beats strength 2. The reward
    // costs days that give the place away; losing costs nothing.
    Ptr<KQ::Ship> s = board(0, {"gGb", "CE."});
    s->GetTokenManager()->AddBatteries(at(*s, 2, 0), 1, KQ::TokenBattery::NormalBattery);
    board(1, {"CE."});
    board(2, {"CE."});
    auto pirates = card<KQ::AdventureCardPirates>(AdventureCard::Pirates, 1);
    pirates->condition = 2;
    pirates->rewardCredits = 1;
    pirates->days = 3;
    pirates->fire = Kiln::String();
    std::vector<KQ::Player*> const track = {seat(0).Get(), seat(1).Get(), seat(2).Get()};
    auto const powers = [&](Ptr<KQ::AISettings> settings) {
        Ptr<FlightAI> ai = aiWith(settings, track, pirates);
        ai->ChargeParts({at(*s, 1, 0)});
        Ptr<KQ::EventFlightTilesPowered> const event = sentOne<KQ::EventFlightTilesPowered>();
        return event && !event->poweredTiles.empty();
    };
    EXPECT_FALSE(powers(nullptr)) << "the fixture's reward must cost the basic opponent more than it brings";
    EXPECT_TRUE(powers(tuning(1.0f, 1.0f, 4.0f)));
}

TEST_F(FlightAICharacterTest, TheSafeOpponentCountsEveryTileItMayLoseThreeTimesEvenBeyondTheInsurance)
{
    Ptr<KQ::Ship> s = board(0, {"CEH", "gbg"});
    // Class II: lost tiles cost 3 each, at most the insurance of 8.
    s->plan->type = KQ::ShipPlan::TypeII;
    rules().lostPartPenalty = 3;
    // The cabin is never lost: the crew stays as it is.
    std::vector<Ptr<KQ::ShipPart>> const tiles = {at(*s, 0, 1), at(*s, 1, 1), at(*s, 2, 1), at(*s, 1, 0)};
    // What the rating falls by when one more tile may go, `gone` tiles gone already.
    auto const cost = [&](Ptr<KQ::AISettings> settings, size_t gone) {
        Ptr<FlightAI> ai = aiWith(settings, {seat(0).Get()}, nullptr);
        auto const rating = [&](size_t lost) {
            for (size_t k = 0; k < tiles.size(); ++k)
                tiles[k]->loosingProbability = k < lost ? 1.0f : 0.0f;
            return ai->RatePlayer(seat(0).Get(), FlightAI::ShipRating());
        };
        return rating(gone) - rating(gone + 1);
    };
    struct Case {
        Ptr<KQ::AISettings> settings;
        size_t gone;
        float cost;
    };
    for (Case const& c : {Case{nullptr, 0, 3.0f}, Case{tuning(1.0f, 3.0f, 0.0f), 0, 9.0f},
                          // Three tiles gone spent the insurance: the scoring charges no more.
                          Case{nullptr, 3, 0.0f}, Case{tuning(1.0f, 3.0f, 0.0f), 3, 6.0f},
                          // A tuning that would make a loss a gain weighs as the credits do.
                          Case{tuning(1.0f, -3.0f, 0.0f), 0, 3.0f}}) {
        SCOPED_TRACE(std::to_string(c.gone) + " gone, weight " +
                     std::to_string(c.settings ? c.settings->flightLostTilesImportance : 1.0f));
        EXPECT_FLOAT_EQ(cost(c.settings, c.gone), c.cost);
    }
}

TEST_F(FlightAICharacterTest, TheAngryOpponentFiresEveryCannonItCanPowerWhateverTheOdds)
{
    // The pirates shoot nothing and pay 3.
    auto const powered = cannonsAgainstPirates("CE.", 3, false);
    struct Case {
        int strength;
        size_t basic;
        size_t angry;
    };
    // One cannon beats strength 1; nothing beats 9: the basic opponent keeps its batteries.
    for (Case const c : {Case{1, 1, 2}, Case{9, 0, 2}}) {
        EXPECT_EQ(powered(nullptr, c.strength), c.basic) << "strength " << c.strength;
        EXPECT_EQ(powered(behaviour(&KQ::AISettings::flightFiresEveryCannon), c.strength), c.angry)
            << "strength " << c.strength;
    }
}

TEST_F(FlightAICharacterTest, TheSafeOpponentTakesEveryDefenceAgainstAHitThatCostsATile)
{
    // The one battery is the double engine's only power before an open space: the basic
    // opponent keeps it and lets the gun go; a lost tile costs nothing in this class.
    Ptr<KQ::Ship> s = board(0, {"gCs", "Db."});
    s->GetTokenManager()->AddBatteries(at(*s, 1, 1), 1, KQ::TokenBattery::NormalBattery);
    board(1, {"CE."});
    rules().lostPartPenalty = 0;
    std::vector<KQ::Player*> const track = {seat(1).Get(), seat(0).Get()};
    auto const shields = [&](Ptr<KQ::AISettings> settings, Ptr<KQ::ShipSlot> hit) {
        Ptr<FlightAI> ai = aiWith(settings, track, nullptr);
        ai->cardsLeft = 1;
        ai->knownCards = {card(AdventureCard::OpenSpace, 2)};
        return poweredBy(ai, [&] { ai->ChargePartsProjectileDefense({at(*s, 2, 0)}, hit, Kiln::String(), true); });
    };
    Ptr<KQ::AISettings> const safe = behaviour(&KQ::AISettings::flightDefendsEveryHit);
    EXPECT_EQ(shields(nullptr, s->GetSlot(0, 0)), 0u) << "the fixture's battery must be worth more than the gun";
    EXPECT_EQ(shields(safe, s->GetSlot(0, 0)), 1u);
    // A hit on an empty cell costs no tile: the safe opponent keeps its battery too.
    EXPECT_EQ(shields(safe, s->GetSlot(2, 1)), 0u);
}

TEST_F(FlightAICharacterTest, TheSafeOpponentHoldsPiratesToADrawWhenItsGunsCannotBeatThem)
{
    // Pirates that are not beaten shoot, so the safe opponent fires for a draw too, and keeps
    // its batteries only when its guns cannot even hold them. The batteries are the double
    // engine's power for the open space ahead: a draw that brings nothing is not worth them to
    // the basic opponent.
    auto const powered = cannonsAgainstPirates("CD.", 0, true);
    Ptr<KQ::AISettings> const safe = behaviour(&KQ::AISettings::flightDefendsEveryHit);
    EXPECT_EQ(powered(nullptr, 4), 0u) << "the fixture's draw must bring the basic opponent nothing";
    struct Case {
        const char* what;
        int strength;
        size_t safe;
    };
    for (Case const c : {Case{"beaten", 3, 2}, Case{"a draw", 4, 2}, Case{"out of reach", 5, 0}})
        EXPECT_EQ(powered(safe, c.strength), c.safe) << c.what << ", strength " << c.strength;
}

TEST_F(FlightAICharacterTest, TheRichOpponentTakesEveryCargoThatRaisesTheWorthOfItsHolds)
{
    // Blue cargo for six days: the basic opponent passes on the planet and the station.
    Ptr<KQ::Ship> s = board(0, {"GCH", "bE."});
    s->GetTokenManager()->AddBatteries(at(*s, 0, 1), 1, KQ::TokenBattery::NormalBattery);
    board(1, {"CE."});
    board(2, {"CE."});
    std::vector<KQ::Player*> const track = {seat(0).Get(), seat(1).Get(), seat(2).Get()};
    Ptr<KQ::AISettings> const rich = behaviour(&KQ::AISettings::flightTakesEveryCargo);
    auto planets = card<KQ::AdventureCardPlanets>(AdventureCard::Planets, 1);
    planets->planets = {Kiln::String("b1")};
    planets->days = 6;
    auto const lands = [&](Ptr<KQ::AISettings> settings) {
        Ptr<FlightAI> ai = aiWith(settings, track, planets);
        ai->PickPlanet({0}, {});
        return sentOne<KQ::EventFlightChoicePicked>() != nullptr;
    };
    EXPECT_FALSE(lands(nullptr)) << "the fixture's planet must cost the basic opponent more than it brings";
    EXPECT_TRUE(lands(rich));
    auto station = card<KQ::AdventureCardAbandonedStation>(AdventureCard::AbandonedStation, 2);
    station->cargo = "b1";
    station->days = 6;
    auto const accepts = [&](Ptr<KQ::AISettings> settings) {
        Ptr<FlightAI> ai = aiWith(settings, track, station);
        ai->AcceptOrReject();
        return sentOne<KQ::EventFlightAccept>() != nullptr;
    };
    EXPECT_FALSE(accepts(nullptr)) << "the fixture's station must cost the basic opponent more than it brings";
    EXPECT_TRUE(accepts(rich));
    // Smugglers with blue cargo for six days, no loss when they win: only the rich opponent
    // powers its cannon to beat them.
    auto smugglers = card<KQ::AdventureCardSmugglers>(AdventureCard::Smugglers, 3);
    smugglers->condition = 1;
    smugglers->payout = 0;
    smugglers->rewardCargo = "b1";
    smugglers->days = 6;
    auto const fights = [&](Ptr<KQ::AISettings> settings) {
        Ptr<FlightAI> ai = aiWith(settings, track, smugglers);
        return poweredBy(ai, [&] { ai->ChargeParts({at(*s, 0, 0)}); });
    };
    EXPECT_EQ(fights(nullptr), 0u) << "the fixture's smugglers must cost the basic opponent more than they bring";
    EXPECT_EQ(fights(rich), 1u);
}

}  // namespace
