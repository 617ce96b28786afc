// The flight log as a story: the composite lines (a planet's goods, a junkyard row in
// pictures, loads as the card asked, sabotage before its parts), and a short computer
// flight from a fixed seed whose whole log is compared with the committed text.
#include "KQAdventureCard.h"
#include "KQAdventureCardsDeck.h"
#include "KQFlightScene.h"
#include "KQFlightSceneStates.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQTokens.h"

#include "KQComputerFlightFixture.h"

#include "TEV/TEVLog.h"
#include "TEV/TEVStringManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using KQ::FlightScene;
using KQ::TokenCargo;
using KQ::TokenType;

class FlightLogTest : public ComputerFlightFixture {
protected:
    // The scene comes back null when the current scene is not a flight scene, so each caller
    // asserts it before use. The check inside is an EXPECT because gtest's ASSERT macros return
    // without a value and cannot stand in a function that returns one.
    FlightScene* start()
    {
        EXPECT_TRUE(PrepareComputerFlight(*game, *session, 2));
        // The names are set before the flight starts, so that lines logged from the first frame on
        // already carry them.
        session->GetKQPlayer(0)->SetName(Kiln::String("Vega"));
        session->GetKQPlayer(1)->SetName(Kiln::String("Rigel"));
        game->StartFlightPhase();
        RunFlightFrame(*game);
        return dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
    }

    std::string last() const { return session->log->GetLastEntryText().c_str(); }

    // Every entry, one a line, indented two blanks a level.
    std::string wholeLog() const
    {
        std::string out;
        for (int i = 0; i < session->log->GetEntriesCount(); ++i) {
            Ptr<TEV::LogEntry> const entry = session->log->GetEntry(i);
            // The level becomes two blanks each, so an entry at level 2 starts with four. A change
            // of nesting alone therefore changes the text that the story test compares.
            out += std::string(size_t(2 * entry->level), ' ') + entry->text.c_str() + "\n";
        }
        return out;
    }
};

constexpr uint32_t kLogSeed = 8;
// The log writes a player's name inside a coloured div, so the expected lines need this whole
// piece and not the bare name.
const std::string kVega = "<div color='ffffff'>Vega</div>";

// Loading and sabotage lines depend on flags in the scene that a call uses up. The steps share one
// scene and one log, so their order matters, and `entries` is taken afresh where a later check
// counts from it.
TEST_F(FlightLogTest, CompositeLinesCountTheGoodsDrawThePicturesAndHonourTheCardsFlags)
{
    FlightScene* scene = start();
    ASSERT_NE(scene, nullptr);
    KQ::Player* vega = session->GetKQPlayer(0).Get();

    // Names other than the four colours are not counted.
    scene->LogPlanet(1, {Kiln::String("Red"), Kiln::String("Red"), Kiln::String("Blue"), Kiln::String("red")});
    // The planet index starts at 0 and the text counts from 1, so index 1 reads "Planet 2".
    // Matching is exact: the two "Red" count and the lower-case "red" does not.
    EXPECT_EQ(last(), "Planet 2 offers 2 red, 0 yellow, 0 green and 1 blue goods.");

    // A loading is logged only when a card asked, once, and only when something came aboard.
    int entries = session->log->GetEntriesCount();
    // The four numbers are red, yellow, green and blue. With no flag set the call writes nothing,
    // though goods were loaded.
    scene->LogLoadingCargo(vega, 1, 0, 0, 2);
    EXPECT_EQ(session->log->GetEntriesCount(), entries) << "no card asked";
    scene->logPlanetLoad = true;
    scene->LogLoadingCargo(vega, 1, 0, 0, 2);
    EXPECT_EQ(last(), kVega + " loads 1 red, 0 yellow, 0 green and 2 blue goods.");
    EXPECT_FALSE(scene->logPlanetLoad);
    scene->logLootStation = true;
    entries = session->log->GetEntriesCount();
    scene->LogLoadingCargo(vega, 0, 0, 0, 0);
    EXPECT_EQ(session->log->GetEntriesCount(), entries) << "nothing loaded";
    EXPECT_FALSE(scene->logLootStation) << "the flag is used up all the same";
    // The smugglers' goods go one level deeper, even when none were taken.
    scene->logSmugglersLoad = true;
    int const level = session->log->GetIndentLevel();
    scene->LogLoadingCargo(vega, 0, 0, 0, 0);
    EXPECT_EQ(session->log->GetEntriesCount(), entries);
    // No entry is written for the empty load, yet the indent has changed, so the entries logged
    // after it sit one level deeper.
    EXPECT_EQ(session->log->GetIndentLevel(), level + 1);

    // Yellow and green are left out on purpose of the check: colours missing from the map must
    // read as 0 in the line.
    std::map<int, int> const taken = {{TokenCargo::Red, 1}, {TokenCargo::Blue, 3}};
    scene->LogSmugglersLooting(vega, 2, taken);
    EXPECT_EQ(last(),
              "The smugglers take 1 red, 0 yellow, 0 green and 3 blue goods and 2 batteries from " + kVega + ".");

    // A break after sabotage: the hit, then the parts; any other break the parts alone.
    scene->logSabotageHit = true;
    entries = session->log->GetEntriesCount();
    // While the hit is pending, the loss of parts writes nothing. LogSabotageHit then writes its
    // line and ends the pending state, and the repeated call for the parts gets through.
    scene->LogPartsLost(vega, 3);
    EXPECT_EQ(session->log->GetEntriesCount(), entries) << "the hit is logged first";
    scene->LogSabotageHit(vega, 3);
    scene->LogPartsLost(vega, 3);
    // The count taken before the calls is also the index of the first entry added after it, so
    // this reads the hit and last() reads the parts.
    EXPECT_EQ(session->log->GetEntryText(entries).c_str(), "Saboteurs strike " + kVega + "'s ship.");
    EXPECT_EQ(last(), kVega + " loses 3 tile(s).");
    scene->LogSabotageHit(vega, 1);
    EXPECT_EQ(session->log->GetEntriesCount(), entries + 2) << "no hit pending";
}

// Every key the flight's log lines are written with, by the card states and by the scene,
// reads as a text of the flight strings.
TEST_F(FlightLogTest, EveryLogKeyIsInTheFlightStrings)
{
    FlightScene* scene = start();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->strings, nullptr);
    // The list is kept by hand, so a log line written with a new key is covered only once its key
    // is added here.
    const char* const keys[] = {"enter",
                                "flight_phase",
                                "preparing_flight",
                                "set_order",
                                "new_order",
                                "loose_order",
                                "reveal_card",
                                "move",
                                "not_move",
                                "stardust",
                                "planet",
                                "planet_load",
                                "loot_station",
                                "smugglers_load",
                                "smugglers_looting",
                                "junkyard",
                                "junkyard_load",
                                "do_not_want_junkyard",
                                "pirates_tie",
                                "slavers_tie",
                                "smugglers_tie",
                                "pirates_won",
                                "slavers_won",
                                "smugglers_won",
                                "pirates_loose",
                                "slavers_loose",
                                "smugglers_loose",
                                "gain_credit",
                                "shoot_meteor",
                                "shoot_meteor_catapult",
                                "reflect_by_shield",
                                "projectile_reflect_by_shield",
                                "sabotage_hit",
                                "parts_lost",
                                "epidemic_c",
                                "epidemic_p",
                                "epidemic_b",
                                "epidemic_cp",
                                "epidemic_cb",
                                "epidemic_pb",
                                "epidemic_cpb",
                                "alien_take_pb",
                                "alien_take_p",
                                "alien_take_b",
                                "alien_take_c",
                                "players_give_up_flight",
                                "no_crew_left",
                                "no_engines"};
    for (const char* key : keys) {
        std::string const text = scene->strings->GetText(Kiln::String(key)).c_str();
        // A missing key does not give an empty text but a message with these words, so the test
        // searches for the message.
        EXPECT_EQ(text.find("There is no string with key"), std::string::npos) << key;
    }
}

// The expected strings are compared byte for byte, so blanks count too: some tags end in " />" and
// others in "/>", and two blanks close each part of a row.
TEST_F(FlightLogTest, AJunkyardRowIsItsPriceAnArrowAndItsRewardInPictures)
{
    KQ::AdventureCardJunkyard::ExchangeValues price;
    // Each letter is one shot: a capital gives the large picture at height 80, a small letter the
    // small one at 60. The letter also picks the arrow, which is pulled back by half over its
    // shot.
    price.missiles = "Ld";
    price.credits = 3;
    std::string const shots =
        "<img src='advCards/icons/shot_large.png' valign='middle' height='80' />"
        "<img src='" +
        std::string(KQ::AdventureCardJunkyard::GetProjectileArrowImage('L').c_str()) +
        "' valign='middle' height='60' pl='-50%' />"
        "<img src='advCards/icons/shot_small.png' valign='middle' height='60' />"
        "<img src='" +
        std::string(KQ::AdventureCardJunkyard::GetProjectileArrowImage('d').c_str()) +
        "' valign='middle' height='60' pl='-50%' />";
    EXPECT_EQ(FlightScene::GetJunkyardValuesString(price).c_str(), shots + "  3$  ");

    KQ::AdventureCardJunkyard::ExchangeValues reward;
    reward.meteors = "U";
    // The number of days is written with its sign in front of the day picture, so a loss reads
    // "-1".
    reward.days = -1;
    reward.tokens = {TokenType::OfCargo(TokenCargo::Red), TokenType::OfCargo(TokenCargo::Blue)};
    std::string const red = TokenType::OfCargo(TokenCargo::Red).GetIconPath().c_str();
    std::string const blue = TokenType::OfCargo(TokenCargo::Blue).GetIconPath().c_str();
    std::string const rewardText =
        "<img src='advCards/icons/shot_large.png' valign='middle' height='80' />"
        "<img src='" +
        std::string(KQ::AdventureCardJunkyard::GetProjectileArrowImage('U').c_str()) +
        "' valign='middle' height='60' pl='-50%'/>  "
        "-1<img src='advCards/icons/flight_day.png' valign='middle' height='80' />  "
        "<img src='" +
        red + "' valign='middle' height='80' /><img src='" + blue + "' valign='middle' height='80' pl='-30%'/>  ";
    EXPECT_EQ(FlightScene::GetJunkyardValuesString(reward).c_str(), rewardText);
    // A side with nothing in it gives an empty string, without stray blanks.
    EXPECT_EQ(FlightScene::GetJunkyardValuesString({}).c_str(), std::string());

    // The scene is started only now, because the value strings above come from a static function
    // and need no flight.
    FlightScene* scene = start();
    ASSERT_NE(scene, nullptr);
    // Row numbers are shown from 1, so row 0 reads "Row 1". The line joins the two strings checked
    // above with the arrow picture between them.
    scene->LogJunkyardRow(0, price, reward);
    EXPECT_EQ(last(), "Row 1: " + shots +
                          "  3$  <img src='advCards/icons/arrow_junkyard.png' valign='middle' "
                          "height='128' />" +
                          rewardText);

    // Loaded tokens by type in ascending type order, each type's icons overlapping.
    std::map<TokenType, int> const counts = {{TokenType::OfCargo(TokenCargo::Blue), 1},
                                             {TokenType::OfCargo(TokenCargo::Red), 2}};
    // Two red tokens give two icons, the second pulled back by 30 percent. The blue icon after no
    // other of its type stands unshifted, and it comes first because the map sorts it below red.
    scene->LogLoadingTokens(session->GetKQPlayer(0).Get(), counts);
    EXPECT_EQ(last(), kVega + " takes from the junkyard: <img src='" + blue + "' valign='middle' height='80' />" +
                          "<img src='" + red + "' valign='middle' height='80' /><img src='" + red +
                          "' valign='middle' height='80' pl='-30%'/>");
}

// Two computer ships, the first with a cabin beside purple-alien support, fly the top three
// cards of a seeded deck. Should the flight's rules change what happens, the new log is
// left beside the build's test output to compare.
TEST_F(FlightLogTest, AShortSeededFlightTellsTheCommittedStory)
{
    // The seed goes in with the preparation, before anything of the flight is set up, since the
    // story can only repeat if the same cards come up.
    ASSERT_TRUE(PrepareComputerFlight(*game, *session, 2, kLogSeed));
    session->GetKQPlayer(0)->SetName(Kiln::String("Vega"));
    session->GetKQPlayer(1)->SetName(Kiln::String("Rigel"));
    // The extra tiles must be on the ship before the flight phase starts, so that the flight
    // begins with them.
    PutTilesInFreeCells(*session->GetKQPlayer(0)->ship, {"cabin", "alienGun"});
    game->StartFlightPhase();
    // The session stays paused from before the first frame until the deck is cut, so the flight
    // does not go on with the full deck meanwhile.
    session->SetPaused(true);
    RunFlightFrame(*game);
    auto* scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    // This seed's deck begins with an open space; three cards tell enough.
    KQ::AdventureCardsDeck& deck = *scene->flightDeck;
    ASSERT_GE(deck.GetDeckSize(), 3);
    auto const* top = dynamic_cast<KQ::AdventureCard*>(deck.GetTopCard().Get());
    // Checks the assumption about the seed by itself, so that a deck in another order fails here
    // and not as a long difference between two logs.
    ASSERT_TRUE(top && top->type == KQ::AdventureCard::OpenSpace);
    // Taking out the fourth card each time leaves the top three in their order: five cards need
    // two passes. The loop condition guarantees that a fourth card exists.
    while (deck.GetDeckSize() > 3)
        deck.RemoveCardFromDeck(deck.GetNthCardFromTop(4).Get(), false);
    // The scene keeps its own count of cards, which has to be brought in line with the shortened
    // deck by hand.
    scene->cardsLeft = deck.GetDeckSize();
    session->SetPaused(false);
    // The limit of 7200 frames keeps a flight that never ends from hanging the test; the check
    // after the loop tells that case from a finished flight.
    for (int i = 0; i < 60 * 120 && !dynamic_cast<FlightScene::EndFlightState*>(session->GetCurrentState()); ++i)
        RunFlightFrame(*game);
    ASSERT_NE(dynamic_cast<FlightScene::EndFlightState*>(session->GetCurrentState()), nullptr);

    std::string const got = wholeLog();
    std::ifstream in(SKELDON_KQ_TEST_DATA "/flight_log.txt");
    std::stringstream expected;
    // If the file cannot be read, the expected text stays empty, so any logged entry makes the
    // comparison fail.
    expected << in.rdbuf();
    if (got != expected.str()) {
        // The temporary stream is closed at the end of this statement, so the new log is complete
        // on disk before the comparison below reports the failure.
        std::ofstream(SKELDON_TEST_OUTPUT_DIR "/flight_log.txt") << got;
    }
    EXPECT_EQ(got, expected.str());
}

}  // namespace
