// The flight computer player's decisions, each against a small ship, a card and a track: the
// one event it sends, and the ship, the track and the credits exactly as they were.
#include "KQFlightAIFixture.h"

#include "KQAdventureCardJunkyard.h"
#include "KQFlightEvents.h"
#include "KQShipPart.h"
#include "KQShipPartType.h"
#include "KQTokens.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using KQ::AdventureCard;
using KQ::FlightAI;
using KQ::Ship;
using KQ::Token;
using KQ::TokenCargo;
using KQ::TokenCrew;
using KQ::TokenType;

class FlightAIDecisionTest : public FlightAITest {
protected:
    // Runs the decision and answers its one event, with the ship and the track checked to be
    // as they were.
    template <class E>
    Ptr<E> decide(FlightAI& ai, std::function<void()> const& decision)
    {
        Ship& s = *seat(0)->ship;
        Snapshot const before = Snapshot::Of(s, *session, ai);
        decision();
        EXPECT_TRUE(Snapshot::Of(s, *session, ai) == before) << "the decision left a trace";
        std::vector<Ptr<Kiln::BaseEvent>> const sent = takeSent();
        EXPECT_EQ(sent.size(), 1u) << "exactly one event";
        if (sent.size() != 1)
            return nullptr;
        auto* event = dynamic_cast<E*>(sent.front().Get());
        EXPECT_NE(event, nullptr) << "an event of another kind";
        if (auto* flight = dynamic_cast<KQ::BaseFlightEvent*>(sent.front().Get())) {
            EXPECT_EQ(int32_t(flight->actingPlayer.value), int32_t(seat(0)->GetID().value));
        }
        return Ptr<E>(event);
    }

    static int32_t indexOf(Ship& s, int column, int row) { return int32_t(at(s, column, row)->GetSlotIndex()); }
    static void batteries(Ship& s, int column, int row, int count)
    {
        s.GetTokenManager()->AddBatteries(at(s, column, row), count, KQ::TokenBattery::NormalBattery);
    }
    // The cabin's crew replaced by the given number of one kind.
    static void crew(Ship& s, int column, int row, TokenCrew::CrewType kind, int count)
    {
        s.GetTokenManager()->RemoveTokens(at(s, column, row), Token::AnyToken, -1, true);
        s.GetTokenManager()->AddCrew(at(s, column, row), kind, TokenCrew::NoBlueAlien, count);
    }
};

// ---- Aliens --------------------------------------------------------------------------------

TEST_F(FlightAIDecisionTest, AlienPairGoesToTwoCabinsAndTheCyanAlienToAThirdOnTies)
{
    // Both cabins of the first row suit purple and brown; the cabin beside the cyan support
    // suits only the cyan alien; a plain cabin keeps humans aboard. With nothing to come
    // every option rates alike, and ties take the alien.
    Ptr<Ship> s = board(0, {"PCNCP", "..YC.", "...C."});
    Ptr<FlightAI> ai = aiOn({seat(0).Get()});
    auto const placed = decide<KQ::EventFlightAliensPlaced>(*ai, [&] {
        ai->PlaceAliens({TokenCrew::Techie, TokenCrew::Merchant});
    });
    ASSERT_NE(placed, nullptr);
    // The most durable first: with equal durability the later cabin of the grid is first.
    std::map<int32_t, KQ::AlienPlacement> const expected = {
        {indexOf(*s, 3, 0), {TokenCrew::PurpleAlien, TokenCrew::NoBlueAlien}},
        {indexOf(*s, 1, 0), {TokenCrew::BrownAlien, TokenCrew::NoBlueAlien}},
        {indexOf(*s, 3, 1), {TokenCrew::CyanAlien, TokenCrew::Merchant}},
    };
    EXPECT_EQ(placed->GetNewPlacements(), expected);

    // A single cabin suiting purple only: the alien is taken though it changes nothing, and
    // no cyan alien without a free kind.
    s = board(0, {"PC", ".C"});
    ai = aiOn({seat(0).Get()});
    auto const alone = decide<KQ::EventFlightAliensPlaced>(*ai, [&] { ai->PlaceAliens({}); });
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(
        alone->GetNewPlacements(),
        (std::map<int32_t, KQ::AlienPlacement>{{indexOf(*s, 1, 0), {TokenCrew::PurpleAlien, TokenCrew::NoBlueAlien}}}));
}

TEST_F(FlightAIDecisionTest, AlienPlacementStepByStepRatesOnePositionAStepAndSendsTheSameChoiceLast)
{
    // Served a frame at a time: the start's rating, purple, brown, the pair, then each free
    // cyan kind, and the event only after the last of them.
    Ptr<Ship> s = board(0, {"PCNCP", "..YC.", "...C."});
    Ptr<FlightAI> ai = aiOn({seat(0).Get()});
    auto const atOnce = decide<KQ::EventFlightAliensPlaced>(*ai, [&] {
        ai->PlaceAliens({TokenCrew::Techie, TokenCrew::Merchant});
    });
    ASSERT_NE(atOnce, nullptr);
    int steps = 0;
    auto const stepped = decide<KQ::EventFlightAliensPlaced>(*ai, [&] {
        FlightAI::AlienPlacement placing(*ai, {TokenCrew::Techie, TokenCrew::Merchant});
        for (steps = 1; !placing.Step() && steps < 100; ++steps)
            EXPECT_TRUE(takeSent().empty()) << "an event before the last trial, step " << steps;
        EXPECT_TRUE(placing.Step()) << "a finished placement stays finished";
    });
    ASSERT_NE(stepped, nullptr);
    EXPECT_EQ(steps, 6);
    EXPECT_EQ(stepped->GetNewPlacements(), atOnce->GetNewPlacements());

    // Nothing to try beyond the start: the choice goes out on the next step.
    s = board(0, {"CC"});
    ai = aiOn({seat(0).Get()});
    auto const none = decide<KQ::EventFlightAliensPlaced>(*ai, [&] {
        FlightAI::AlienPlacement placing(*ai, {TokenCrew::Lawyer});
        EXPECT_FALSE(placing.Step());
        EXPECT_TRUE(placing.Step());
    });
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->GetNewPlacements().empty());
}

TEST_F(FlightAIDecisionTest, AlienTrialsPutEveryCabinBackAsItWas)
{
    // Cabins that do not hold two humans: the trials must not fill them with new crew.
    struct Case {
        const char* name;
        TokenCrew::CrewType kind;
        int count;
    };
    Case const cases[] = {{"one human", TokenCrew::Human, 1}, {"empty", TokenCrew::Human, 0}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<Ship> s = board(0, {"PCN", "YC."});
        crew(*s, 1, 0, c.kind, c.count);
        Ptr<FlightAI> ai = aiOn({seat(0).Get()});
        decide<KQ::EventFlightAliensPlaced>(*ai, [&] { ai->PlaceAliens({TokenCrew::Lawyer}); });
    }
}

// ---- Batteries and powering ------------------------------------------------------------------

TEST_F(FlightAIDecisionTest, TheTechiesEnergyIsListedOnceAndFirst)
{
    Ptr<Ship> s = board(0, {"YCbC"});
    batteries(*s, 2, 0, 2);
    crew(*s, 1, 0, TokenCrew::CyanAlien, 0);
    s->GetTokenManager()->AddCrew(at(*s, 1, 0), TokenCrew::CyanAlien, TokenCrew::Techie, 1);
    s->ChargeTechie();
    Ptr<Token> const energy = s->GetTechieToken();
    ASSERT_NE(energy, nullptr);
    Ptr<FlightAI> ai = aiOn({seat(0).Get()});
    std::vector<Ptr<Token>> const list = ai->GetPriorityOrderedBatteryList(seat(0).Get());
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.front(), energy);
    EXPECT_EQ(std::count(list.begin(), list.end(), energy), 1);
}

TEST_F(FlightAIDecisionTest, ALossOfBatteriesGivesUpBatteriesAndNotTheTechiesEnergy)
{
    Ptr<Ship> s = board(0, {"YCbC"});
    batteries(*s, 2, 0, 1);
    crew(*s, 1, 0, TokenCrew::CyanAlien, 0);
    s->GetTokenManager()->AddCrew(at(*s, 1, 0), TokenCrew::CyanAlien, TokenCrew::Techie, 1);
    s->ChargeTechie();
    Ptr<Token> const energy = s->GetTechieToken();
    ASSERT_NE(energy, nullptr);
    Ptr<FlightAI> ai = aiOn({seat(0).Get()});
    TokenType const battery = TokenType::OfBattery(KQ::TokenBattery::NormalBattery);
    auto const paid = [&](std::function<void()> const& loss) {
        auto const event = decide<KQ::EventFlightLostTokens>(*ai, loss);
        std::vector<KQ::SlotTokenType> pairs;
        if (event)
            pairs = event->GetSlotTokensList();
        return pairs;
    };
    // An enemy's penalty of two: the one battery aboard, as much as the demand can take.
    std::vector<KQ::SlotTokenType> const penalty = paid([&] { ai->LoseTokens(Token::Battery, 2, true); });
    ASSERT_EQ(penalty.size(), 1u);
    EXPECT_EQ(penalty.front().slot, indexOf(*s, 2, 0));
    EXPECT_TRUE(battery.Compare(penalty.front().type));
    // A price that names plain batteries skips the energy as well.
    std::vector<KQ::SlotTokenType> const price = paid([&] { ai->LoseTokens({battery}); });
    ASSERT_EQ(price.size(), 1u);
    EXPECT_EQ(price.front().slot, indexOf(*s, 2, 0));
    EXPECT_FALSE(s->IsTokenToRemove(energy));
}

TEST_F(FlightAIDecisionTest, OpenSpaceTakesTheFewerBatteriesOnATie)
{
    // Alone on the track nothing is gained by flying further: one battery as good as two.
    Ptr<Ship> s = board(0, {"CDD", "bb."});
    batteries(*s, 0, 1, 1);
    batteries(*s, 1, 1, 1);
    Ptr<FlightAI> ai = aiOn({seat(0).Get()}, card(AdventureCard::OpenSpace, 1));
    std::vector<Ptr<KQ::ShipPart>> const parts = {at(*s, 1, 0), at(*s, 2, 0)};
    auto const powered = decide<KQ::EventFlightTilesPowered>(*ai, [&] { ai->ChargeParts(parts); });
    ASSERT_NE(powered, nullptr);
    ASSERT_EQ(powered->poweredTiles.size(), 1u);
    EXPECT_EQ(powered->poweredTiles.begin()->first, indexOf(*s, 1, 0));
    EXPECT_EQ(powered->poweredTiles.begin()->second.tokenKind, int32_t(Token::Battery));
}

TEST_F(FlightAIDecisionTest, CombatZoneLosesATieAgainstAPlayerBehind)
{
    using Zone = KQ::AdventureCardCombatZone;
    struct Case {
        const char* name;
        bool rivalAhead;
        size_t entries;
    };
    // Own firepower 1, 3 with the battery; the rival's plain cannons give 3.
    Case const cases[] = {{"rival behind: 3 is not enough (3.1)", false, 0}, {"rival ahead: 3 ties and wins", true, 1}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<Ship> s = board(0, {"CgGb", "CC.."});
        batteries(*s, 3, 0, 1);
        board(1, {"Cggg"});
        auto zone = card<Zone>(AdventureCard::CombatZone, 1);
        zone->competitions = {{Zone::LeastCannons, Zone::PenaltyCrew}};
        zone->highlightedCompetition = 0;
        zone->penaltyCrew = 2;
        std::vector<KQ::Player*> track = {seat(0).Get(), nullptr, seat(1).Get()};
        if (c.rivalAhead)
            std::reverse(track.begin(), track.end());
        Ptr<FlightAI> ai = aiOn(track, zone);
        auto const powered = decide<KQ::EventFlightTilesPowered>(*ai, [&] { ai->ChargeParts({at(*s, 2, 0)}); });
        ASSERT_NE(powered, nullptr);
        EXPECT_EQ(powered->poweredTiles.size(), c.entries);
    }
}

TEST_F(FlightAIDecisionTest, AnEnemyTieIsPoweredWhenItRatesNoWorseThanLosing)
{
    // Strength 5, three plain cannons and one forward double cannon: powered, exactly 5.
    Ptr<Ship> s = board(0, {"gggGb", "CC..."});
    batteries(*s, 4, 0, 2);
    auto pirates = card<KQ::AdventureCardPirates>(AdventureCard::Pirates, 1);
    pirates->condition = 5;
    pirates->rewardCredits = 4;
    pirates->fire = "LL";
    Ptr<FlightAI> ai = aiOn({seat(0).Get()}, pirates);
    auto const powered = decide<KQ::EventFlightTilesPowered>(*ai, [&] { ai->ChargeParts({at(*s, 3, 0)}); });
    ASSERT_NE(powered, nullptr);
    ASSERT_EQ(powered->poweredTiles.size(), 1u);
    EXPECT_EQ(powered->poweredTiles.begin()->first, indexOf(*s, 3, 0));
    EXPECT_EQ(powered->poweredTiles.begin()->second.sourceSlot, indexOf(*s, 4, 0));

    // Out of reach: nothing is powered.
    pirates->condition = 9;
    auto const none = decide<KQ::EventFlightTilesPowered>(*ai, [&] { ai->ChargeParts({at(*s, 3, 0)}); });
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->poweredTiles.empty());
}

TEST_F(FlightAIDecisionTest, ACardOfAnotherKindPowersNothing)
{
    Ptr<Ship> s = board(0, {"CDb"});
    batteries(*s, 2, 0, 2);
    Ptr<FlightAI> ai = aiOn({seat(0).Get()}, card(AdventureCard::Stardust, 1));
    auto const powered = decide<KQ::EventFlightTilesPowered>(*ai, [&] { ai->ChargeParts({at(*s, 1, 0)}); });
    ASSERT_NE(powered, nullptr);
    EXPECT_TRUE(powered->poweredTiles.empty());
}

// ---- Projectile defence -----------------------------------------------------------------------

TEST_F(FlightAIDecisionTest, DefenceSpendsTheBatteryOnTheLaterShieldAndNeverFiresCrew)
{
    Ptr<Ship> s = board(0, {"sCs", ".b."});
    batteries(*s, 1, 1, 1);
    Ptr<FlightAI> ai = aiOn({seat(0).Get()});
    ai->cardsLeft = 3;
    std::vector<Ptr<KQ::ShipPart>> const shields = {at(*s, 0, 0), at(*s, 2, 0)};
    auto const shielded = decide<KQ::EventFlightTilesPowered>(
        *ai, [&] { ai->ChargePartsProjectileDefense(shields, s->GetSlot(0, 0), Kiln::String(), true); });
    ASSERT_NE(shielded, nullptr);
    ASSERT_EQ(shielded->poweredTiles.size(), 1u);
    EXPECT_EQ(shielded->poweredTiles.begin()->first, indexOf(*s, 2, 0)) << "the later of two alike";

    // The catapult's only neighbour with tokens is the cabin: crew is no ammunition.
    Ptr<Ship> c = board(0, {"CK"});
    ai = aiOn({seat(0).Get()});
    auto const crewOnly = decide<KQ::EventFlightTilesPowered>(
        *ai, [&] { ai->ChargePartsProjectileDefense({at(*c, 1, 0)}, c->GetSlot(1, 0), Kiln::String(), true); });
    ASSERT_NE(crewOnly, nullptr);
    EXPECT_TRUE(crewOnly->poweredTiles.empty());

    // No candidate: the hit is taken.
    auto const none = decide<KQ::EventFlightTilesPowered>(
        *ai, [&] { ai->ChargePartsProjectileDefense({}, c->GetSlot(1, 0), Kiln::String(), true); });
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->poweredTiles.empty());
}

TEST_F(FlightAIDecisionTest, AHitThatSplitsTheShipIsWholeAgainAfterTheDecision)
{
    // A hit on the middle tile breaks the ship in two; the trial must put both back.
    Ptr<Ship> s = board(0, {"C+Cs", "b..."});
    batteries(*s, 0, 1, 1);
    Ptr<FlightAI> ai = aiOn({seat(0).Get()});
    auto const event = decide<KQ::EventFlightTilesPowered>(
        *ai, [&] { ai->ChargePartsProjectileDefense({at(*s, 3, 0)}, s->GetSlot(1, 0), Kiln::String("u"), true); });
    ASSERT_NE(event, nullptr);
}

// ---- Tokens ---------------------------------------------------------------------------------

TEST_F(FlightAIDecisionTest, LoadingKeepsTheDearestCargoAndSendsTheHoldAs31)
{
    Ptr<Ship> s = board(0, {"CH"});
    s->GetTokenManager()->AddCargo(at(*s, 1, 0), TokenCargo::Blue, 1);
    Ptr<FlightAI> ai = aiOn({seat(0).Get()});
    std::vector<TokenType> const offer = {TokenType::OfCargo(TokenCargo::Blue), TokenType::OfCargo(TokenCargo::Blue),
                                          TokenType::OfCargo(TokenCargo::Yellow)};
    auto const cargo = decide<KQ::EventFlightCargo>(*ai, [&] { ai->LoadCargo(offer); });
    ASSERT_NE(cargo, nullptr);
    EXPECT_EQ(cargo->cargo, (std::map<int32_t, Kiln::String>{{indexOf(*s, 1, 0), Kiln::String("31")}}));

    // Crew that finds room makes it the tokens event, with every token of the ship.
    std::vector<TokenType> const crewToo = {TokenType::OfCrew(TokenCrew::Human), TokenType::OfCargo(TokenCargo::Green)};
    crew(*s, 0, 0, TokenCrew::Human, 1);
    auto const tokens = decide<KQ::EventFlightLoadingTokens>(*ai, [&] { ai->LoadCargo(crewToo); });
    ASSERT_NE(tokens, nullptr);
    EXPECT_EQ(tokens->tokens.at(indexOf(*s, 0, 0)).size(), 2u);
}

TEST_F(FlightAIDecisionTest, ACargoSnapshotPutsTheVeryCubesBackInTheirPlaces)
{
    // A red cube in a mixed hold's red place, a yellow beside an empty place, and a battery
    // in a cargo and battery hold: the re-stowing trial moves them all.
    Ptr<Ship> s = board(0, {"CMJ"});
    Ptr<KQ::ShipTokenManager> const tokens = s->GetTokenManager();
    for (Ptr<KQ::TokenSlot> const& place : tokens->GetSlotsByPart(at(*s, 1, 0), KQ::ShipTokenManager::AnySlot))
        if (!place->token && place->slotType == KQ::ShipPartType::Slot::CargoSpec)
            place->AddToken(new TokenCargo(TokenCargo::Red));
    std::vector<Ptr<KQ::TokenSlot>> const ordinary =
        tokens->GetSlotsByPart(at(*s, 1, 0), KQ::ShipPartType::Slot::Cargo);
    ASSERT_FALSE(ordinary.empty());
    ordinary.back()->AddToken(new TokenCargo(TokenCargo::Yellow));
    batteries(*s, 2, 0, 1);
    Ptr<FlightAI> ai = aiOn({seat(0).Get()});
    Snapshot const before = Snapshot::Of(*s, *session, *ai);
    Ptr<KQ::EventFlightCargo> const snapshot = ai->CreateCargoEvent(seat(0).Get());
    ai->LoadCargo(seat(0).Get(), Kiln::String("g2"));
    ai->RestoreCargoFromEvent(*snapshot);
    EXPECT_TRUE(Snapshot::Of(*s, *session, *ai) == before);
}

TEST_F(FlightAIDecisionTest, CrewIsLostByExposureWhileAnEpidemicMayCome)
{
    // A and B joined, C alone and least durable, D alone with a purple alien.
    Ptr<Ship> ship = board(0, {"CC.C.CP"});
    float const durability[] = {2, 3, 0, 1, 0, 4};
    for (int column : {0, 1, 3, 5}) {
        at(*ship, column, 0)->durability = durability[column];
        crew(*ship, column, 0, TokenCrew::Human, 1);
    }
    crew(*ship, 5, 0, TokenCrew::PurpleAlien, 1);
    Ptr<FlightAI> ai = aiOn({seat(0).Get()});
    ai->cardsLeft = 1;
    ai->knownCards = {card(AdventureCard::Epidemic, 1)};
    std::vector<Ptr<Token>> const list = ai->GetPriorityOrderedCrewList(seat(0).Get());
    std::vector<int> columns;
    for (Ptr<Token> const& token : list)
        columns.push_back(int(token->GetParentPart()->GetSlotIndex()));
    // A's human, C's human, D's alien, then B's human, the last human, last of all.
    EXPECT_EQ(columns, (std::vector<int>{0, 3, 5, 1}));

    // Without an epidemic: least durable first, the alien last but for the last human.
    ai->knownCards.clear();
    columns.clear();
    for (Ptr<Token> const& token : ai->GetPriorityOrderedCrewList(seat(0).Get()))
        columns.push_back(int(token->GetParentPart()->GetSlotIndex()));
    EXPECT_EQ(columns, (std::vector<int>{3, 0, 5, 1}));
}

TEST_F(FlightAIDecisionTest, TokenLossesFollowThePriorityListsAndOptionalOnesAreWeighed)
{
    Ptr<Ship> s = board(0, {"CHbH"});
    batteries(*s, 2, 0, 2);
    s->GetTokenManager()->AddCargo(at(*s, 1, 0), TokenCargo::Green, 1);
    s->GetTokenManager()->AddCargo(at(*s, 3, 0), TokenCargo::Green, 1);
    at(*s, 1, 0)->durability = 5;
    at(*s, 3, 0)->durability = 1;
    Ptr<FlightAI> ai = aiOn({seat(0).Get()});
    // One green from the less durable hold; a colour not aboard takes nothing.
    auto const green = decide<KQ::EventFlightLostTokens>(*ai, [&] {
        ai->LoseTokens({TokenType::OfCargo(TokenCargo::Green), TokenType::OfCargo(TokenCargo::Red)});
    });
    ASSERT_NE(green, nullptr);
    ASSERT_EQ(green->GetSlotTokensList().size(), 1u);
    EXPECT_EQ(green->GetSlotTokensList().front().slot, indexOf(*s, 3, 0));

    // An optional loss of batteries is declined.
    decide<KQ::EventFlightReject>(*ai, [&] { ai->LoseTokens(Token::Battery, 1, false); });
    // The wreck's offer: taken when the loss plus its credits rates no worse.
    auto wreck = card<KQ::AdventureCardAbandonedShip>(AdventureCard::AbandonedShip, 1);
    wreck->crew = 1;
    wreck->credits = 3;
    wreck->days = 0;
    ai->currentCard = wreck;
    auto const taken = decide<KQ::EventFlightLostTokens>(*ai, [&] { ai->LoseTokens(Token::Crew, 1, false); });
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->GetSlotTokensList().size(), 1u);
}

// ---- Offers ---------------------------------------------------------------------------------

TEST_F(FlightAIDecisionTest, AnOfferThatRatesNoBetterIsRejectedAndCreditsAreTaken)
{
    // No hold: the smugglers' cargo changes nothing, so taking it rates as refusing.
    board(0, {"CE"});
    auto smugglers = card<KQ::AdventureCardSmugglers>(AdventureCard::Smugglers, 1);
    smugglers->rewardCargo = "y2";
    smugglers->days = 0;
    Ptr<FlightAI> ai = aiOn({seat(0).Get()}, smugglers);
    decide<KQ::EventFlightReject>(*ai, [&] { ai->AcceptOrReject(); });
    ai->currentCard = card<KQ::AdventureCardPirates>(AdventureCard::Pirates, 2);
    decide<KQ::EventFlightAccept>(*ai, [&] { ai->AcceptOrReject(); });

    // A station whose cargo goes aboard: the trial stows it and puts the holds back.
    Ptr<Ship> s = board(0, {"CMJ"});
    s->GetTokenManager()->AddCargo(at(*s, 1, 0), TokenCargo::Blue, 1);
    batteries(*s, 2, 0, 1);
    auto station = card<KQ::AdventureCardAbandonedStation>(AdventureCard::AbandonedStation, 3);
    station->cargo = "r1y1";
    station->days = 1;
    ai->currentCard = station;
    decide<KQ::BaseFlightEvent>(*ai, [&] { ai->AcceptOrReject(); });
}

TEST_F(FlightAIDecisionTest, TheDiplomatLeavesUnlessKeepingItRatesBetterAndItsTrialIsUndone)
{
    Ptr<Ship> s = board(0, {"CHb"});
    s->GetTokenManager()->AddCargo(at(*s, 1, 0), TokenCargo::Blue, 1);
    batteries(*s, 2, 0, 2);
    auto smugglers = card<KQ::AdventureCardSmugglers>(AdventureCard::Smugglers, 1);
    smugglers->payout = 3;
    Ptr<FlightAI> ai = aiOn({seat(0).Get()}, smugglers);
    // Without later cards the penalty can only rate worse: the diplomat goes.
    decide<KQ::EventFlightAccept>(*ai, [&] { ai->AcceptOrRejectDiplomatLeaving(); });
}

// ---- Choice cards ---------------------------------------------------------------------------

TEST_F(FlightAIDecisionTest, PlanetsThatRateAsPassingArePassed)
{
    board(0, {"CE"});
    board(1, {"CE"});
    auto planets = card<KQ::AdventureCardPlanets>(AdventureCard::Planets, 1);
    planets->planets = {Kiln::String("y2"), Kiln::String("g1")};
    planets->days = 0;
    Ptr<FlightAI> ai = aiOn({seat(0).Get(), seat(1).Get()}, planets);
    decide<KQ::EventFlightReject>(*ai, [&] { ai->PickPlanet({0, 1}, {}); });
    decide<KQ::EventFlightReject>(*ai, [&] { ai->PickPlanet({}, {}); });

    // A red place and a red planet for nothing: landing rates higher.
    Ptr<Ship> s = board(0, {"CR"});
    planets->planets = {Kiln::String("g1"), Kiln::String("r1")};
    auto const landed = decide<KQ::EventFlightChoicePicked>(*ai, [&] { ai->PickPlanet({0, 1}, {}); });
    ASSERT_NE(landed, nullptr);
    EXPECT_EQ(landed->choice, 1);
}

TEST_F(FlightAIDecisionTest, ABlackHoleIsEscapedByDoubleEnginesFirstThenByTheCheapestTiles)
{
    // Power 1 of 3 and no battery: four tiles thrown in, none of them the engine or the
    // cabin, none holding the ship together.
    Ptr<Ship> s = board(0, {"+C+++", ".E..."});
    Ptr<FlightAI> ai = aiOn({seat(0).Get()});
    auto const thrown = decide<KQ::EventBlackhole>(*ai, [&] { ai->Blackhole(3); });
    ASSERT_NE(thrown, nullptr);
    EXPECT_TRUE(thrown->enginePowering.poweredTiles.empty());
    EXPECT_EQ(thrown->partsToLose,
              (std::set<int32_t>{indexOf(*s, 0, 0), indexOf(*s, 2, 0), indexOf(*s, 3, 0), indexOf(*s, 4, 0)}));

    // One battery and a double engine of power 2: powered, and nothing thrown in.
    s = board(0, {"bC+", ".ED"});
    batteries(*s, 0, 0, 1);
    ai = aiOn({seat(0).Get()});
    auto const powered = decide<KQ::EventBlackhole>(*ai, [&] { ai->Blackhole(3); });
    ASSERT_NE(powered, nullptr);
    EXPECT_EQ(powered->enginePowering.poweredTiles.size(), 1u);
    EXPECT_TRUE(powered->partsToLose.empty());
}

TEST_F(FlightAIDecisionTest, AJunkyardRowIsTakenOnlyAbovePassingAndTheEarlierOnATie)
{
    using Junk = KQ::AdventureCardJunkyard::ExchangeValue;
    auto credits = [](int32_t value) {
        Junk item;
        item.type = Junk::Credits;
        item.value = value;
        return item;
    };
    Junk battery;
    battery.type = Junk::Batteries;
    battery.value = 1;
    Ptr<Ship> s = board(0, {"CbH"});
    batteries(*s, 1, 0, 2);
    seat(0)->flightCredits = 5;
    auto junkyard = card<KQ::AdventureCardJunkyard>(AdventureCard::Junkyard, 1);
    // Row 0 costs 3 credits for nothing; rows 1 and 2 give 2 credits for a battery.
    junkyard->rows = {{{credits(3)}, {}}, {{battery}, {credits(2)}}, {{battery}, {credits(2)}}};
    Ptr<FlightAI> ai = aiOn({seat(0).Get()}, junkyard);
    auto const row = decide<KQ::EventFlightChoicePicked>(*ai, [&] { ai->PickJunk({0, 1, 2}); });
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->choice, 1);
    EXPECT_FALSE(ai->skipComingCards);
    EXPECT_EQ(ai->savedCredits, 0);
    decide<KQ::EventFlightReject>(*ai, [&] { ai->PickJunk({0}); });
}

TEST_F(FlightAIDecisionTest, SpaceBilliardsAimsWhereARowHarmsAndFallsBackToTheFirst)
{
    // The leading rival lies off every line; the second one's cabin is on line 7, and
    // without it the rest of that ship cannot fly on.
    Ptr<Ship> s = board(0, {"C"});
    board(1, {"C"});
    board(2, {".......C", ".......+"});
    auto billiards = card<KQ::AdventureCardSpaceBilliard>(AdventureCard::SpaceBilliards, 1);
    billiards->meteorRows = {Kiln::String(), Kiln::String("uuuuuuuuuuuu")};
    Ptr<FlightAI> ai = aiOn({seat(1).Get(), seat(2).Get(), seat(0).Get()}, billiards);
    ai->cardsLeft = 3;
    auto const aimed = decide<KQ::EventFlightSpaceBilliardChoicePicked>(*ai, [&] {
        ai->PickSpaceBilliardRow({0, 1}, {seat(1).Get(), seat(2).Get()});
    });
    ASSERT_NE(aimed, nullptr);
    EXPECT_EQ(aimed->row, 1);
    EXPECT_EQ(aimed->target, 2);

    // No row harms anybody: the first free row at the first listed player.
    auto const fallBack = decide<KQ::EventFlightSpaceBilliardChoicePicked>(*ai, [&] {
        ai->PickSpaceBilliardRow({0}, {seat(2).Get(), seat(1).Get()});
    });
    ASSERT_NE(fallBack, nullptr);
    EXPECT_EQ(fallBack->row, 0);
    EXPECT_EQ(fallBack->target, 2);

    // Nothing to aim at: the pass the state reads as no choice.
    auto const pass =
        decide<KQ::EventFlightSpaceBilliardChoicePicked>(*ai, [&] { ai->PickSpaceBilliardRow({}, {seat(1).Get()}); });
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(pass->row, -1);
}

TEST_F(FlightAIDecisionTest, NoDecisionIsMadeWhileAReplayRunsOrForAPlayerOfAnotherDevice)
{
    board(0, {"CE"});
    Ptr<FlightAI> ai = aiOn({seat(0).Get()}, card(AdventureCard::Planets, 1));
    std::vector<std::function<void()>> const decisions = {
        [&] { ai->PlaceAliens({}); },     [&] { ai->ChargeParts({}); },
        [&] { ai->AcceptOrReject(); },    [&] { ai->LoseTokens(Token::Crew, 1, true); },
        [&] { ai->PickPlanet({0}, {}); }, [&] { ai->Blackhole(2); },
        [&] { ai->PickJunk({0}); },       [&] { ai->PickSpaceBilliardRow({0}, {}); },
    };
    seat(0)->local = false;
    for (auto const& decision : decisions)
        decision();
    EXPECT_TRUE(takeSent().empty()) << "another device's player";
    seat(0)->local = true;
    session->SetIsLoading(true);
    for (auto const& decision : decisions)
        decision();
    session->SetIsLoading(false);
    EXPECT_TRUE(takeSent().empty()) << "while replaying";
}

}  // namespace
