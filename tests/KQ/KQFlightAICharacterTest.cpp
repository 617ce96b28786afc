// The characters in flight: over a range of prices, the rich opponent lands wherever the basic
// one does and at prices the basic one passes, the angry one beats enemies that the basic one
// lets go, and the safe one counts every tile it may lose three times, beyond the insurance too.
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

}  // namespace
