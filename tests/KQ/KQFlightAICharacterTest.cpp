// The characters in flight: over a range of prices, the rich opponent lands wherever the basic
// one does and at prices the basic one passes, the angry one beats enemies that the basic one
// lets go, and the safe one counts every tile it may lose three times.
#include "KQFlightAIFixture.h"

#include "KQAISettings.h"
#include "KQFlightEvents.h"
#include "KQShipPart.h"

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
        Ptr<FlightAI> ai = new FlightAI(seat(0).Get());
        ai->cardsLeft = 0;
        ai->knownCards.clear();
        ai->possibleCards.clear();
        ai->currentCard = current;
        ai->UpdatePlayerPositions(track);
        takeSent();
        return ai;
    }
    static Ptr<KQ::AISettings> tuning(float cargo, float lostTiles, float fightWon)
    {
        Ptr<KQ::AISettings> settings = new KQ::AISettings;
        settings->flightCargoImportance = cargo;
        settings->flightLostTilesImportance = lostTiles;
        settings->flightFightWonBonus = fightWon;
        return settings;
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

TEST_F(FlightAICharacterTest, TheSafeOpponentCountsATileItMayLoseThreeTimes)
{
    Ptr<KQ::Ship> s = board(0, {"CEH", "gb."});
    // The class's insurance bounds what lost tiles cost.
    s->plan->type = KQ::ShipPlan::TypeII;
    std::vector<KQ::Player*> const track = {seat(0).Get()};
    auto const cost = [&](Ptr<KQ::AISettings> settings) {
        Ptr<FlightAI> ai = aiWith(settings, track, nullptr);
        float const whole = ai->RatePlayer(seat(0).Get(), FlightAI::ShipRating());
        at(*s, 0, 1)->loosingProbability = 1.0f;
        float const without = ai->RatePlayer(seat(0).Get(), FlightAI::ShipRating());
        return whole - without;
    };
    float const basic = cost(nullptr);
    ASSERT_GT(basic, 0.0f) << "the scoring must charge for a lost tile";
    EXPECT_FLOAT_EQ(cost(tuning(1.0f, 3.0f, 0.0f)), 3.0f * basic);
    // A tuning that would make a loss a gain weighs as the credits do.
    EXPECT_FLOAT_EQ(cost(tuning(1.0f, -3.0f, 0.0f)), basic);
}

}  // namespace
