// The combat zone card, played through the card loop by three computer players (the leader
// may be this device's person): who loses a line, ties against the player ahead, who is asked
// to power, the days, crew and cargo penalties with their log lines, the diplomat who settles a
// days line, the reset between lines by the saved mission's version, the achievement of a card
// lost line by line, a lone ship, and the replay of the card from its log.
#include "KQAdventureCardKinds.h"
#include "KQAdventureCardsDeck.h"
#include "KQFlashQueue.h"
#include "KQFlightLane.h"
#include "KQFlightScene.h"
#include "KQFlightSceneCardStates.h"
#include "KQFlightSceneCombatZoneState.h"
#include "KQFlightSceneMessageStates.h"
#include "KQFlightSceneOfferStates.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipPart.h"
#include "KQShipPlan.h"
#include "KQShipTokenManager.h"
#include "KQTokens.h"

#include "KQComputerFlight.h"
#include "KQComputerFlightFixture.h"
#include "KQFlightTestGame.h"

#include "TEV/TEVAchievements.h"
#include "TEV/TEVEventSaver.h"
#include "TEV/TEVLog.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using KQ::FlightScene;
using KQ::Token;
using KQ::TokenCrew;
using Zone = KQ::FlightScene::CombatZoneState;
using Card = KQ::AdventureCardCombatZone;

// Checks the static rule functions on plain numbers, without a session or a scene, so a failure
// here points at the rule itself and not at the flight around it.
TEST(FlightCombatZoneRuleTest, TheLowestLosesTiesGoAheadAndPoweringOnlyWhereItCanChangeTheLoser)
{
    // Whole tenths: a value and its track place never meet another score.
    EXPECT_EQ(Zone::Score(3.0f, 1), 31);
    // The value counts ten and the place is added: 2.5 at place 2 gives 25 + 2 = 27, and 3.0 at
    // place 1 gives 30 + 1 = 31. Half steps are 5 apart, so a place below 5 can't lift a score
    // past the next higher value.
    EXPECT_EQ(Zone::Score(2.5f, 2), 27);
    // 21 against 22: the smaller place makes the smaller score, and the lowest score loses.
    EXPECT_LT(Zone::Score(2.0f, 1), Zone::Score(2.0f, 2)) << "an equal value goes against the one ahead";

    // Values stand in track order and the loser is an index from 0. In 3, 2, 2 the two last are
    // equal, so index 1 loses as the one further ahead; with no values there is no loser and the
    // result is -1.
    struct Lowest {
        std::vector<float> values;
        int32_t loser;
    } const lowest[] = {
        {{3.0f, 2.0f, 2.0f}, 1}, {{2.5f, 2.5f}, 0}, {{1.0f, 0.5f, 0.0f}, 2}, {{0.0f, 0.0f, 0.0f}, 0}, {{}, -1},
    };
    for (Lowest const& l : lowest)
        EXPECT_EQ(Zone::LowestIndex(l.values), l.loser);

    // Each reach is the least and the greatest value a player can end with; equal ends mean that
    // nothing is left for him to choose. In the first row the second player loses with 2 and the
    // leader loses with 4, so the question matters. With 1 to 2 against a leader at 2, he loses at
    // 1 but a tie at 2 passes the loss to the leader.
    struct Ask {
        const char* what;
        std::vector<Zone::Reach> reaches;  // track order
        // Index into reaches of the player whose choice is examined, counted from 0 like the loser
        // above.
        size_t asked;
        bool asks;
    } const asks[] = {
        {"leader fixed at 3, the second 2 to 4: either can lose", {{3, 3}, {2, 4}}, 1, true},
        {"leader fixed at 1, the second 2 to 4: the leader loses anyway", {{1, 1}, {2, 4}}, 1, false},
        {"the second at most 2 under a leader at 3: he loses anyway", {{3, 3}, {0, 2}}, 1, false},
        {"equal to the leader at best: the tie goes to the leader", {{2, 2}, {1, 2}}, 1, true},
        {"a third still to power counts with his whole range", {{3, 3}, {2, 4}, {0, 5}}, 1, true},
        {"a half above the leader", {{3, 3}, {2.5f, 3.5f}}, 1, true},
        {"alone", {{0, 2}}, 0, false},
    };
    for (Ask const& a : asks)
        EXPECT_EQ(Zone::CanChangeLoser(a.reaches, a.asked), a.asks) << a.what;
}

namespace {

// Builds a card with the given competition lines. The penalty sizes belong to the card and not to
// a line, so two lines with the same kind of penalty cost the same; the defaults serve tests that
// don't look at the amount.
Ptr<Card> zoneCard(std::vector<Card::Competition> lines, int crew = 1, int days = 2, const char* fire = "l",
                   int cargo = 1)
{
    Ptr<Card> card = new Card;
    card->competitions = std::move(lines);
    card->penaltyCrew = crew;
    card->penaltyDays = days;
    card->penaltyFire = fire;
    card->penaltyCargo = cargo;
    card->round = 1;
    return card;
}

// The ship's last tile of the named type, in grid order; null without one.
Ptr<KQ::ShipPart> zoneTileOf(KQ::Ship& ship, const char* type)
{
    // Each match overwrites the one before, which is why the last tile in the grid wins. The name
    // must match in full, so asking for "engine" never returns an "engineDouble".
    Ptr<KQ::ShipPart> found;
    // Covers the whole width by height grid; cells without a tile give null and are passed over.
    for (int i = 0; i < int(ship.plan->width * ship.plan->height); ++i)
        if (Ptr<KQ::ShipPart> const part = ship.GetPart(i); part && part->getType(true)->name == type)
            found = part;
    return found;
}

}  // namespace

// Shared course of the tests: start brings a fresh flight to the moment the zone's state appears,
// the test then arranges crew and cargo, and finish plays the card out. Tests that loop over cases
// call EndComputerFlight before the next start.
class FlightCombatZoneTest : public ComputerFlightFixtureOf<FlightTestGame> {
protected:
    // Later than 153, the last version that keeps powered tiles lit between lines, so tests that
    // don't name a version get the newer reset.
    static constexpr int32_t kVersion = 300;

    // Extra tiles by track place (the leader first), then the card dealt before an open space;
    // the flight runs until the zone's state is current.
    Zone* start(Ptr<Card> card, const std::vector<std::vector<const char*>>& tiles, int32_t version = kVersion,
                int players = 3, const TEV::EventSaver::EventList* log = nullptr)
    {
        // A new session for each call, so a test can run several cases in turn without ships, log
        // or events of the previous case.
        Ptr<KQ::GameSession> fresh = new KQ::GameSession;
        game->changeGameSession(fresh, true);
        session = fresh;
        EXPECT_TRUE(PrepareComputerFlight(*game, *session, players));
        // Set before the flight phase starts, so the whole flight runs under this version.
        game->missionHandler->GetMissionDescription().version = version;
        // For a replay the recorded events go into the new session's saver and are loaded before
        // the flight begins, so the decisions are there when the card asks for them.
        if (log) {
            for (Ptr<Kiln::BaseEvent> const& event : *log)
                session->GetEventSaver().AddEvent(event.Get());
            session->GetEventSaver().LoadAllEvents();
        }
        // The last seat leads the track.
        for (size_t place = 0; place < tiles.size() && int(place) < players; ++place)
            PutTilesInFreeCells(*session->GetKQPlayer(players - 1 - int(place))->ship, tiles[place]);
        // The extra tiles are aboard by now. With three players, place 0 is seat 2, place 1 is
        // seat 1 and place 2 is seat 0.
        game->StartFlightPhase();
        // One frame runs paused to bring up the flight scene; the pause is lifted only after the
        // deck has been replaced, so the test's own cards are the ones the flight goes on with.
        session->SetPaused(true);
        RunFlightFrame(*game);
        scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
        EXPECT_NE(scene, nullptr);
        // A function that returns a value can't use ASSERT, so the failure is recorded above and
        // null is returned for the caller's own ASSERT to stop on.
        if (!scene)
            return nullptr;
        Ptr<KQ::AdventureCardsDeck> deck = session->adventureCardManager.GetFlightDeck();
        // The dealt deck is dropped and two cards take its place. The zone is added last and is
        // dealt first, the open space follows it.
        deck->ClearDeck();
        Ptr<KQ::AdventureCard> next = new KQ::AdventureCard;
        next->type = KQ::AdventureCard::OpenSpace;
        deck->AddCardToDeck(next.Get(), true);
        deck->AddCardToDeck(card.Get(), true);
        // The scene keeps its own count of cards, which has to agree with the new deck of two.
        scene->cardsLeft = deck->GetDeckSize();
        session->SetPaused(false);
        // A lone ship's zone hands over to the wait at once.
        auto const current = [this] {
            // The current state is tried first, then the previous one, so a zone that has already
            // handed over within the frame is still found.
            auto* found = dynamic_cast<Zone*>(session->GetCurrentState());
            return found ? found : dynamic_cast<Zone*>(session->GetPreviousState());
        };
        // Clears the zone of an earlier call; left in place, it would end the loop below before
        // the new flight has run a frame.
        zone = nullptr;
        // Gives up after 3600 frames or at the end of the flight; zone is then still null and the
        // caller's check fails instead of hanging.
        for (int i = 0; i < 60 * 60 && !zone && !dynamic_cast<FlightScene::EndFlightState*>(session->GetCurrentState());
             ++i) {
            RunFlightFrame(*game);
            zone = current();
        }
        // Taken once, as the zone appears. Later moves on the track don't change it, so order[0]
        // stays the player who led when the card began.
        order.clear();
        for (Ptr<KQ::Player> const& p : scene->lane->GetPlayersInOrder())
            order.push_back(p.Get());
        // Entries written before the card are left out of cardLog by starting here.
        logStart = session->log ? session->log->GetEntriesCount() : 0;
        return zone.Get();
    }

    // Until the card is resolved and waits for the next one (its clean-up too, unless a person
    // here has to reveal that card); this device's person taps every message and gives his
    // answer to every offer.
    void finish()
    {
        // An ASSERT leaves only this function; the calling test goes on to its own checks.
        ASSERT_NE(zone, nullptr);
        // With a person the wait for the next card would never end, as nobody here reveals it, so
        // NextCard is already the goal; with computer players alone the run goes on to Done.
        Zone::Step const last = person ? Zone::NextCard : Zone::Done;
        // Steps numbered above Done are part of the card as well, so a plain "below last" would
        // stop too early while the zone is in one of them.
        auto const running = [&] { return zone->GetStep() < last || zone->GetStep() > Zone::Done; };
        // At most 14400 frames, so a card that gets stuck fails the final check instead of
        // blocking the run.
        for (int i = 0; i < 60 * 240 && running(); ++i) {
            TEV::State* current = session->GetCurrentState();
            // A message is tapped only while it is in step 1; in other steps it is left to run on
            // by itself.
            if (auto* message = dynamic_cast<FlightScene::ConfirmMessageState*>(current);
                message && message->GetStep() == 1) {
                Kiln::TapGestureEvent tap;
                message->ProcessEvent(scene->GetRoot(), &tap);
            }
            // Offers to computer players are left alone, and an offer already answered is not
            // answered twice while its state is still current.
            if (auto* offer = dynamic_cast<FlightScene::AcceptState*>(current);
                offer && offer->GetPlayer() == person && !offer->IsAnswered())
                offer->Answer(answer);
            RunFlightFrame(*game);
        }
        ASSERT_FALSE(running()) << "the card hands over to the next one";
    }

    // Null for a line that has no loser recorded yet, so a comparison with a player fails cleanly
    // instead of reading past the list.
    KQ::Player* loserOf(size_t line) const
    {
        return line < zone->GetLosers().size() ? zone->GetLosers()[line].Get() : nullptr;
    }
    // Also empty for a line that was never reached, so an empty result says that nobody was asked
    // only together with proof that the line was played, such as its loser.
    std::vector<KQ::Player*> askedIn(size_t line) const
    {
        std::vector<KQ::Player*> out;
        if (line < zone->GetAsked().size())
            for (auto const& p : zone->GetAsked()[line])
                out.push_back(p.Get());
        return out;
    }
    // Index of the player's space on the lane, empty spaces included; a larger number is further
    // back. A player who isn't on the lane gets the lane's length, which also reads as further
    // back.
    int day(KQ::Player* p) const
    {
        std::vector<KQ::Player*> const lane = scene->GetLaneAsVector();
        return int(std::find(lane.begin(), lane.end(), p) - lane.begin());
    }
    std::vector<std::string> cardLog() const
    {
        std::vector<std::string> out;
        for (int i = logStart; session->log && i < session->log->GetEntriesCount(); ++i)
            out.push_back(session->log->GetEntryText(i).c_str());
        return out;
    }
    // Compares whole entries; a line with a variable tail needs a prefix search instead.
    bool logged(const std::string& line) const
    {
        std::vector<std::string> const log = cardLog();
        return std::find(log.begin(), log.end(), line) != log.end();
    }
    // Expected texts come from the same string table the scene uses, so the tests follow a change
    // of wording.
    std::string msg(const char* key, KQ::Player* p) const { return scene->strings->Msg(key, p).c_str(); }
    std::string msg(const char* key, KQ::Player* p, int n) const { return scene->strings->Msg(key, p, n).c_str(); }
    // Every cabin of every ship full of humans.
    void manCabins()
    {
        // Walks the players in order, so start has to come first. It has to run before the card is
        // played on, as crew lines measure what is aboard.
        for (KQ::Player* p : order)
            for (int i = 0; i < int(p->ship->plan->width * p->ship->plan->height); ++i)
                if (Ptr<KQ::ShipPart> const part = p->ship->GetPart(i); part && part->getType(true)->name == "cabin")
                    p->ship->GetTokenManager()->AddCrew(part, TokenCrew::Human, TokenCrew::NoBlueAlien, 2);
    }
    // Turns a computer player into this device's person: his AI goes, he is marked local and the
    // session is told who plays here. From then on finish answers for him and stops at NextCard.
    KQ::Player* makePersonHere(size_t place)
    {
        person = order[place];
        person->RemoveAI();
        person->local = true;
        session->SetThisPlayer(person);
        return person;
    }

    FlightScene* scene = nullptr;
    // Holds the zone beyond its time as current state, so losers and asked players can be read
    // after the card is over.
    Ptr<Zone> zone;
    std::vector<KQ::Player*> order;
    int logStart = 0;
    // Null means computer players only. start doesn't reset it, so tests that loop clear it before
    // the next case; otherwise it would point to a player of the previous session.
    KQ::Player* person = nullptr;
    // Given to every offer made to the person; set it before finish.
    bool answer = true;
};

TEST_F(FlightCombatZoneTest, TheLowestCrewLosesDaysAndATieGoesAgainstThePlayerAhead)
{
    // The loser is a place in the track order at the start of the card. One more cabin means two
    // more crew, enough to take a ship out of the tie.
    struct Case {
        const char* what;
        std::vector<std::vector<const char*>> tiles;
        size_t loser;
    } const cases[] = {
        {"equal crews: the leader", {}, 0},
        {"the leader has a cabin more: the second, ahead of the third", {{"cabin"}}, 1},
        {"the third alone has the least", {{"cabin"}, {"cabin"}}, 2},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(start(zoneCard({{Card::LeastCrew, Card::PenaltyDays}}, 1, 2), c.tiles), nullptr);
        manCabins();
        // Read before the card runs, only to show the three values if the wrong player loses.
        std::vector<uint32_t> crews;
        for (KQ::Player* p : order)
            crews.push_back(p->ship->GetCrewPower());
        KQ::Player* expected = order[c.loser];
        int const before = day(expected);
        finish();
        EXPECT_EQ(loserOf(0), expected) << "crews " << crews[0] << " " << crews[1] << " " << crews[2];
        EXPECT_TRUE(askedIn(0).empty()) << "a crew has one value: nobody powers";
        EXPECT_GT(day(expected), before) << "the loser moves back";
        EXPECT_TRUE(logged(msg("combatzone_crew", expected)));
        // This flag hides the fixture's order until the end of the pass, so the players have to be
        // used through expected from here on.
        bool order = false;
        // rfind from position 0 matches only at the start of an entry, which allows the new order
        // to follow the text with the 2 days.
        for (std::string const& line : cardLog())
            order = order || line.rfind(msg("loose_order", expected, 2), 0) == 0;
        EXPECT_TRUE(order) << "the days lost, as a magnitude, with the new order";
        EndComputerFlight(*game);
    }
}

TEST_F(FlightCombatZoneTest, APlayerIsAskedToPowerCannonsOnlyWhereHisChoiceCanChangeTheLoser)
{
    // The second flier's double cannon with a battery gives him 0 to 2; the others are fixed.
    std::vector<const char*> const ranged = {"gunDouble", "battery2"};
    // With a leader at 1, the second loses at 0 and the leader loses at 2, so he is asked, and he
    // powers. A leader at 0 can't be undercut and loses even a tie; against 3 and 3 the second's
    // best of 2 is still the lowest.
    struct Case {
        const char* what;
        std::vector<const char*> leader;
        std::vector<const char*> third;
        bool asked;
        size_t loser;
    } const cases[] = {
        {"the leader's 1 lies inside his range", {"gun"}, {"gun", "gun"}, true, 0},
        {"the leader's 0 is lower whatever he does", {}, {"gun", "gun"}, false, 0},
        {"he stays lowest whatever he does", {"gun", "gun", "gun"}, {"gun", "gun", "gun"}, false, 1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(start(zoneCard({{Card::LeastCannons, Card::PenaltyDays}}), {c.leader, ranged, c.third}), nullptr);
        // Checks the ground the cases stand on before the card runs: the ranged ship really spans
        // 0 to 2, and each single gun of the leader counts 1.
        auto const range = order[1]->ship->GetCannonsMinMax();
        ASSERT_EQ(range.first, 0.0f);
        ASSERT_EQ(range.second, 2.0f);
        ASSERT_EQ(order[0]->ship->GetCannonsMinMax().first, float(c.leader.size()));
        finish();
        // The whole list is compared, so a question to the leader or the third would fail too.
        EXPECT_EQ(askedIn(0), c.asked ? std::vector<KQ::Player*>{order[1]} : std::vector<KQ::Player*>{});
        EXPECT_EQ(loserOf(0), order[c.loser]);
        EndComputerFlight(*game);
    }
}

TEST_F(FlightCombatZoneTest, EnginesAreMeasuredWithoutLoggingMovesAndCrewAndCargoGoWithNeutralLogLines)
{
    // Every ship flies one engine; the leader's double engine and battery take him out of reach.
    Ptr<Card> card =
        zoneCard({{Card::LeastEngines, Card::PenaltyCrew}, {Card::LeastCrew, Card::PenaltyCargo}}, 1, 2, "l", 1);
    // Only the third gets a cabin, so the leader and the second start with equal crews; that
    // matters for the second line.
    ASSERT_NE(start(card, {{"engineDouble", "battery2"}, {"cargo3"}, {"cabin"}}), nullptr);
    manCabins();
    KQ::Ship& second = *order[1]->ship;
    Ptr<KQ::ShipPart> const hold = zoneTileOf(second, "cargo3");
    ASSERT_NE(hold, nullptr);
    // A single green piece, so the cargo penalty of 1 has exactly one thing to take and the log
    // line is known in advance.
    second.GetTokenManager()->AddCargo(hold, KQ::TokenCargo::Green, 1);
    // The engines lit for the engines line are dark again once the card is over (the next
    // card's open space lights them anew).
    for (int i = 0; i < 60 * 240 && zone->GetStep() < Zone::NextCard; ++i)
        RunFlightFrame(*game);
    for (KQ::Player* p : order) {
        Ptr<KQ::ShipPart> const engine = zoneTileOf(*p->ship, "engine");
        ASSERT_NE(engine, nullptr);
        EXPECT_FALSE(engine->IsActive());
    }
    // Carries on from NextCard through the clean-up, which the check of the mark at the end needs.
    finish();
    // Engines: 3 (the leader, asked), 1 and 1: the second loses, ahead of the third.
    EXPECT_EQ(askedIn(0), std::vector<KQ::Player*>{order[0]});
    EXPECT_EQ(loserOf(0), order[1]);
    // With equal crews the tie would go to the leader. The second loses here only because the
    // first line's crew penalty was taken before this line was measured.
    EXPECT_EQ(loserOf(1), order[1]) << "one crew fewer after the first line";
    EXPECT_TRUE(logged(msg("combatzone_engine", order[1])));
    EXPECT_TRUE(logged(msg("crew_lost_c", order[1], 1))) << "a neutral crew loss";
    EXPECT_TRUE(logged(scene->strings->Msg("cargo_lost", order[1], 0, 0, 1, 0, 0).c_str()));
    for (std::string const& line : cardLog()) {
        EXPECT_EQ(line.find("epidemic"), std::string::npos) << line;
        EXPECT_EQ(line.find("smugglers"), std::string::npos) << line;
        EXPECT_EQ(line.find(" flies "), std::string::npos) << "the engines only measure: " << line;
    }
    EXPECT_FALSE(scene->combatZoneMark) << "the mark goes with the card";
}

// The diplomat settles a days line by leaving: he alone goes, and the loser keeps his place;
// declined, the loser moves back.
TEST_F(FlightCombatZoneTest, TheDiplomatSettlesADaysLineAndHeAloneLeaves)
{
    // The same ship and card twice, with only the answer to the offer changed, so the differences
    // come from that answer.
    for (bool leaves : {true, false}) {
        SCOPED_TRACE(leaves ? "the diplomat leaves" : "the loser moves");
        // The leader loses the crew line: his diplomat beside cyan life support and a human
        // in the starting cabin against four crew on each other ship.
        ASSERT_NE(
            start(zoneCard({{Card::LeastCrew, Card::PenaltyDays}}), {{"cabin", "alienSpec"}, {"cabin"}, {"cabin"}}),
            nullptr);
        manCabins();
        // Has to come before finish, as only offers to this person get the answer chosen here.
        KQ::Player* me = makePersonHere(0);
        KQ::Ship& ship = *me->ship;
        KQ::ShipTokenManager& tokens = *ship.GetTokenManager();
        Ptr<KQ::ShipPart> const cabin = zoneTileOf(ship, "cabin");
        ASSERT_NE(cabin, nullptr);
        // The humans that manCabins put here make room, as the cabin is to hold the diplomat
        // alone.
        tokens.RemoveTokens(cabin, Token::Crew, -1, true);
        tokens.AddCrew(cabin, TokenCrew::CyanAlien, TokenCrew::Diplomat, 1);
        ASSERT_TRUE(ship.HasAlien(TokenCrew::CyanAlien, TokenCrew::Diplomat, true));
        // The tile at the plan's starting cell. The local name hides the fixture's start method
        // for the rest of the pass.
        Ptr<KQ::ShipPart> const start = ship.GetPart(int(ship.plan->basic));
        tokens.RemoveTokens(start, Token::Crew, 1, true);
        // Without this lead in crew on the other side the leader might not lose the line, and the
        // offer would not be put to him.
        ASSERT_LT(ship.GetCrewPower(), order[1]->ship->GetCrewPower());
        answer = leaves;
        // Counted after the crew has been rearranged, so that any difference later is the card's
        // doing.
        size_t const crewBefore = tokens.GetCrewList(nullptr, false).size();
        int const before = day(me);
        finish();
        EXPECT_EQ(loserOf(0), me);
        // The next line's start removed what the line queued.
        bool const diplomatAboard = ship.HasAlien(TokenCrew::CyanAlien, TokenCrew::Diplomat, false);
        if (leaves) {
            EXPECT_EQ(day(me), before) << "he keeps his place";
            EXPECT_FALSE(diplomatAboard);
            // The exact count shows that no other crew member went along with him.
            EXPECT_EQ(tokens.GetCrewList(nullptr, false).size(), crewBefore - 1) << "the diplomat alone leaves";
        } else {
            EXPECT_GT(day(me), before) << "he moves back";
            EXPECT_TRUE(diplomatAboard);
            EXPECT_EQ(tokens.GetCrewList(nullptr, false).size(), crewBefore);
        }
        person = nullptr;
        EndComputerFlight(*game);
    }
}

TEST_F(FlightCombatZoneTest, GamesUpToVersion153KeepADaysLinesPoweredTilesLitIntoTheNextLine)
{
    // The two versions on either side of the change: 153 still keeps the tiles lit, 154 is the
    // first that resets them.
    for (int32_t version : {153, 154}) {
        SCOPED_TRACE(version);
        // The second powers his double cannon in the first line, as six days are worth more than a
        // battery to him; the crew line asks nobody.
        Ptr<Card> card =
            zoneCard({{Card::LeastCannons, Card::PenaltyDays}, {Card::LeastCrew, Card::PenaltyDays}}, 1, 6);
        ASSERT_NE(start(card, {{"gun"}, {"gunDouble", "battery2"}, {"gun", "gun"}}, version), nullptr);
        KQ::Ship& second = *order[1]->ship;
        Ptr<KQ::ShipPart> const doubleGun = zoneTileOf(second, "gunDouble");
        ASSERT_NE(doubleGun, nullptr);
        // Counts battery tokens afresh at each call, so the same lambda serves before and after
        // the card.
        auto const batteries = [&] { return second.GetTokenManager()->GetBatteryList(nullptr, false).size(); };
        size_t const before = batteries();
        bool litInSecondLine = false;
        bool seenSecondLine = false;
        // Runs the frames itself instead of calling finish, because the tile has to be looked at
        // as soon as the second line begins.
        for (int i = 0; i < 60 * 240 && zone->GetStep() < Zone::Done; ++i) {
            RunFlightFrame(*game);
            // Only the first frame of the second line counts; later frames could show what that
            // line or the clean-up did.
            if (zone->GetLineIndex() == 1 && !seenSecondLine) {
                seenSecondLine = true;
                litInSecondLine = doubleGun->IsActive();
                // Checks the ship's record of powered parts; whether the tile itself is active is
                // kept in litInSecondLine and compared after the card.
                EXPECT_EQ(second.IsPartPowered(doubleGun.Get()), version <= 153) << "powered as it was played";
            }
        }
        ASSERT_EQ(zone->GetStep(), Zone::Done);
        ASSERT_TRUE(seenSecondLine);
        EXPECT_EQ(askedIn(0), std::vector<KQ::Player*>{order[1]});
        EXPECT_TRUE(askedIn(1).empty());
        EXPECT_EQ(litInSecondLine, version <= 153);
        // One battery for the one powering: a cannon still lit in the second line costs no second
        // battery, and the reset gives none back.
        EXPECT_EQ(batteries(), before - 1) << "the spent battery goes in both";
        EndComputerFlight(*game);
    }
}

TEST_F(FlightCombatZoneTest, ThisDevicesPlayerWhoLosesEveryLineEarnsTheAchievementUnlessAnotherLostOne)
{
    struct Case {
        const char* what;
        std::vector<Card::Competition> lines;
        bool earned;
    } const cases[] = {
        {"every line",
         {{Card::LeastCrew, Card::PenaltyDays},
          {Card::LeastCrew, Card::NoPenalty},
          {Card::LeastCrew, Card::PenaltyDays}},
         true},
        {"another lost the second line",
         {{Card::LeastCrew, Card::PenaltyDays},
          {Card::LeastEngines, Card::NoPenalty},
          {Card::LeastCrew, Card::PenaltyDays}},
         false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // New for each case, so an achievement earned in the first can't count in the second.
        Ptr<TEV::Achievements> achievements = new TEV::Achievements;
        game->AddDataProvider(achievements.Get());
        Ptr<TEV::Achievement> fail = new TEV::Achievement(achievements.Get(), "exp_battle_zone_fail", 1);
        achievements->AddLoadedAchievement(fail);
        // The leader has the smallest crew; the others more crew, the third the least engines.
        ASSERT_NE(start(zoneCard(c.lines), {{"engine", "engine"}, {"cabin", "engine"}, {"cabin"}}), nullptr);
        manCabins();
        makePersonHere(0);
        finish();
        // A line without a penalty still has a loser, so three lines give three entries.
        ASSERT_EQ(zone->GetLosers().size(), 3u);
        EXPECT_EQ(loserOf(0), order[0]);
        // In the second case the engines stand at 3, 2 and 1, so the third loses that line, and
        // one other loser is enough to withhold the achievement.
        EXPECT_EQ(zone->IsOtherLoserSeen(), !c.earned);
        EXPECT_EQ(fail->IsCompleted(), c.earned);
        person = nullptr;
        EndComputerFlight(*game);
    }
}

TEST_F(FlightCombatZoneTest, ALoneShipSkipsTheCard)
{
    // Sets up its own flight with one player instead of calling start, then puts the card and its
    // state in place by hand.
    ASSERT_TRUE(PrepareComputerFlight(*game, *session, 1));
    game->StartFlightPhase();
    RunFlightFrame(*game);
    scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    KQ::Player* alone = session->GetKQPlayer(0).Get();
    int const before = day(alone);
    scene->currentCard = zoneCard({{Card::LeastCrew, Card::PenaltyDays}}).Get();
    zone = new Zone(scene);
    // Entering the state is enough to skip the card: the step is checked right after, without a
    // frame in between.
    session->SetSubState(zone.Get(), true);
    EXPECT_EQ(zone->GetStep(), Zone::NextCard) << "straight to the wait for the next card";
    EXPECT_NE(dynamic_cast<FlightScene::WaitingForNextCardState*>(session->GetCurrentState()), nullptr);
    std::string const shown = scene->flashQueue->GetShownText().c_str();
    // Another message may still be on show, so a text waiting in the queue is accepted too.
    EXPECT_TRUE(shown == scene->flightString("combat_zone_skipped").c_str() ||
                scene->flashQueue->GetWaitingCount() > 0);
    finish();
    EXPECT_TRUE(zone->GetLosers().empty());
    // The index stays at -1 because no line was ever begun.
    EXPECT_EQ(zone->GetLineIndex(), -1);
    EXPECT_EQ(day(alone), before);
    EXPECT_FALSE(scene->combatZoneMark);
}

namespace {

// Each tile of each ship, with its tokens, in grid order; and the track.
std::vector<std::string> shipsAndTrack(KQ::GameSession& session, FlightScene& scene)
{
    // One text per ship in seat order, which doesn't depend on the track, plus one for the track;
    // as strings, a difference shows which tile or token is off.
    std::vector<std::string> out;
    for (int p = 0; p < session.GetPlayersCount(); ++p) {
        KQ::Ship& ship = *session.GetKQPlayer(p)->ship;
        std::string line = std::to_string(p) + ":";
        for (int i = 0; i < int(ship.plan->width * ship.plan->height); ++i)
            if (Ptr<KQ::ShipPart> const part = ship.GetPart(i)) {
                // Cell number, type name, then a slash and the kind of each token; two tokens of
                // kind 1 on a cabin in cell 12 read " 12cabin/1/1".
                line += " " + std::to_string(i) + std::string(part->getType(true)->name.c_str());
                for (Ptr<Token> const& token : ship.GetTokenManager()->GetTokensByPart(part, Token::AnyToken))
                    line += "/" + std::to_string(int(token->kind));
            }
        out.push_back(line);
    }
    // Player ids with a dot for each empty space, so gaps between ships are compared as well as
    // their order.
    std::string track = "track:";
    for (KQ::Player* p : scene.GetLaneAsVector())
        track += p ? std::to_string(p->GetID().value) : std::string(".");
    out.push_back(track);
    return out;
}

}  // namespace

TEST_F(FlightCombatZoneTest, TheReplayOfTheCardFromItsLogEndsWithTheSameShips)
{
    // One line for each way of measuring, each with a different penalty, so the replay has to
    // repeat powering, damage, a move back and a crew loss.
    std::vector<Card::Competition> const lines = {{Card::LeastEngines, Card::PenaltyDays},
                                                  {Card::LeastCannons, Card::PenaltyFire},
                                                  {Card::LeastCrew, Card::PenaltyCrew}};
    std::vector<std::vector<const char*>> const tiles = {
        {"gunDouble", "battery2", "engineDouble"}, {"gunDouble", "battery2", "cabin"}, {"gun", "battery3"}};
    // The zone, then an open space, to the end of the flight.
    auto fly = [&](const TEV::EventSaver::EventList* log, TEV::EventSaver::EventList& events) {
        start(zoneCard(lines, 1, 2, "lLr"), tiles, kVersion, 3, log);
        for (int i = 0; i < 60 * 240 && !dynamic_cast<FlightScene::EndFlightState*>(session->GetCurrentState()); ++i)
            RunFlightFrame(*game);
        EXPECT_NE(dynamic_cast<FlightScene::EndFlightState*>(session->GetCurrentState()), nullptr);
        // Copied out while the session still exists, as the next flight gets a new one.
        events = session->GetEventSaver().events;
        return shipsAndTrack(*session, *scene);
    };
    TEV::EventSaver::EventList live;
    std::vector<std::string> const first = fly(nullptr, live);
    ASSERT_NE(zone, nullptr);
    // If nobody had been asked to power, the two flights could agree without any recorded choice
    // being replayed.
    size_t asked = 0;
    for (auto const& line : zone->GetAsked())
        asked += line.size();
    EXPECT_GT(asked, 0u) << "somebody powered: the log holds decisions";
    EXPECT_EQ(zone->GetLosers().size(), 3u);
    EndComputerFlight(*game);

    // A list of its own, because the second flight reads the live one and the two sizes are
    // compared afterwards.
    TEV::EventSaver::EventList replayed;
    std::vector<std::string> const second = fly(&live, replayed);
    EXPECT_EQ(second, first);
    EXPECT_EQ(replayed.size(), live.size()) << "the replay decides nothing again";
}
