// The campaign script's conditions and the commands that set a mission up and act on its
// players and ships: what each one reads or writes in the game, and what it refuses.
#include "KQAISettings.h"
#include "KQAchievements.h"
#include "KQCampaignFile.h"
#include "KQCampaignScript.h"
#include "KQCampaignScriptHandler.h"
#include "KQCampaignStructure.h"
#include "KQFlightScene.h"
#include "KQFlightSceneStates.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQInfoWindow.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQScriptMissionDecisions.h"
#include "KQShip.h"
#include "KQShipPart.h"
#include "KQShipPlan.h"

#include "KQSessionFixture.h"

#include "../support/TraceCapture.h"

#include "Kiln/KilnRandom.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Matches any part of a captured line, so the tests name only the fragment that matters. It sees
// only what TraceCapture holds, which is why each caller makes a TraceCapture before running the
// script it asks about.
bool traced(const std::string& text)
{
    for (const std::string& line : TraceCapture::lines())
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

// The handler is held both here and by the game, so what a command did can be read through either.
// The interpreter, however, belongs to the fixture alone, and runScript replaces it on each call.
class CampaignScriptCommandsTest : public GameSessionFixture<KQ::Game> {
protected:
    void SetUp() override
    {
        GameSessionFixture<KQ::Game>::SetUp();
        handler = new KQ::CampaignScriptHandler;
        game->campaignScriptHandler = handler;
        // Built last because it takes the handler. TearDown lets go in the reverse order.
        script = std::make_unique<KQ::CampaignScript>(handler.Get());
    }
    void TearDown() override
    {
        // The interpreter goes first, while the handler it was built on is still held here and by
        // the game. The base class takes the session down only once both pointers to the handler
        // are cleared.
        script = nullptr;
        game->campaignScriptHandler = nullptr;
        handler = nullptr;
        GameSessionFixture<KQ::Game>::TearDown();
    }
    // Loads the text as one SCRIPT s and runs it to its end.
    void runScript(const std::string& body)
    {
        // A new interpreter for each call, so no variable carries over: a `hit` set by one case
        // reads 0 in the next unless its own script sets it. What a script did to the game, the
        // session or the handler does stay for the following calls.
        script = std::make_unique<KQ::CampaignScript>(handler.Get());
        KQ::CampaignFile file;
        file.OpenForReadFromMemory("SCRIPTS SCRIPT s " + body + " END_OF_SCRIPT END_OF_SCRIPTS", "test.txt");
        // A fatal failure here returns from this helper only. The calling test goes on and its own
        // checks run against a script that was not loaded.
        ASSERT_TRUE(script->LoadFromFile(file)) << body;
        script->RunItem("s");
        // The empty body is intended, since ProcessScript does the work and returns false when
        // there is nothing more to do. The limit of 1000 steps keeps a script that never ends from
        // hanging the test; the checks then see whatever it had done so far.
        for (int steps = 0; steps < 1000 && script->ProcessScript(); ++steps) {
        }
    }
    // Reads the current interpreter, so the answer is about the latest runScript. The tests rely
    // on 0 for a variable that was not set.
    int var(const char* name) const { return script->GetVariable(name); }
    // A player of the session with a five by five ship, a computer one with AI settings.
    KQ::Player& addPlayer(bool computer)
    {
        Ptr<KQ::Player> player = new KQ::Player;
        // The ID is one more than the number of players already there, so the first gets ID 1.
        // Script commands count from 0 instead: the player with ID 1 is player 0 to them.
        player->SetID(Kiln::PlayerID(session->GetPlayersCount() + 1));
        Ptr<KQ::ShipPlan> plan = new KQ::ShipPlan;
        plan->width = 5;
        plan->height = 5;
        // Fills the whole plan, cells 0 to 24. The tile test depends on it: slots 13 and 14 exist,
        // slot 99 does not.
        for (uint32_t i = 0; i < 25; ++i)
            plan->indices.insert(i);
        player->ship = new KQ::Ship;
        player->ship->SetSize(1000, 1000);
        player->ship->SetPlan(plan);
        player->ship->SetOwner(player.Get());
        // The commands that tune opponents go by these settings: a player without them is refused
        // as no computer opponent.
        if (computer)
            player->aiSettings = new KQ::AISettings;
        // The local pointer ends with this method, so the reference returned below stays good only
        // through the session's hold on the player.
        EXPECT_TRUE(session->AddPlayer(player.Get()));
        return *player;
    }

    Ptr<KQ::CampaignScriptHandler> handler;
    std::unique_ptr<KQ::CampaignScript> script;
};

// Two passes over the same conditions: first on a bare game with no campaign, mission or players,
// where each must still give a definite answer, then with all of these in place.
TEST_F(CampaignScriptCommandsTest, ConditionsReadTheVariablesTheResultAndTheGame)
{
    // The condition is pasted into a script in front of a SET, so `holds` says whether the guarded
    // block must run. `what` only labels a failure.
    struct Case {
        const char* what;
        const char* condition;
        bool holds;
    };
    // Each condition runs in "SET_TO x 5 ADD x -7 <condition> SET hit END_OF_IF", so x is -2.
    const Case cases[] = {
        {"min of -2", "IF_MIN x -2", true},
        {"min above", "IF_MIN x -1", false},
        {"max below", "IF_MAX x -3", false},
        {"max of -2", "IF_MAX x -2", true},
        {"is -2", "IF_IS x -2", true},
        {"is of an unassigned variable", "IF_IS fresh 0", true},
        {"if of an unassigned variable", "IF fresh", false},
        {"ifnot of an unassigned variable", "IFNOT fresh", true},
        {"result min", "IfMissionResultMin 0", true},
        {"result is", "IfMissionResultIs 1", false},
        {"credits without a campaign", "IF_HAS_CREDITS 0", true},
        {"credits above nothing", "IF_HAS_CREDITS 1", false},
        {"not from the campaign", "IF_FROM_CAMPAIGN", false},
        {"order of a missing player", "IF_ORDER 3 0", false},
        {"position of a missing player", "IF_POSITION_ORDER 3 0", false},
        {"all resigned without players", "IF_ALL_RESIGNED", true},
        {"won", "IF_MISSION_WON", true},
        {"lost", "IF_MISSION_LOST", false},
        {"debug", "IF_DEBUG", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both bounds count as inside. With x at -2, IF_MIN x -2 holds and IF_MIN x -1 does not;
        // IF_MAX x -2 holds and IF_MAX x -3 does not. The negative values also show that a sign is
        // read correctly in a parameter.
        runScript(std::string("SET_TO x 5 ADD x -7 ") + c.condition + " SET hit END_OF_IF");
        EXPECT_EQ(var("x"), -2);
        EXPECT_EQ(var("hit"), c.holds ? 1 : 0);
    }
    // IF_IS made the variable it read: there, 0 and not set (so not saved).
    runScript("IF_IS fresh 0 SET hit END_OF_IF");
    ASSERT_TRUE(script->HasVariable("fresh"));
    EXPECT_FALSE(script->GetVariables().at("fresh").set);

    // The game's side: credits of the campaign, a campaign mission, the players and ships.
    game->campaignStructure = new KQ::CampaignStructure;
    // The amount itself is enough: with 12 credits a test for 12 holds and one for 13 fails.
    game->campaignStructure->credits = 12;
    game->missionHandler = new KQ::MissionHandler;
    game->missionHandler->missionMode = 1;
    KQ::Player& first = addPlayer(false);
    KQ::Player& second = addPlayer(true);
    // The order must match exactly: 2 holds for player 0 and 1 does not, so it is no "at least"
    // test.
    first.scoreOrder = 2;
    const Case played[] = {
        {"credits enough", "IF_HAS_CREDITS 12", true},
        {"credits short", "IF_HAS_CREDITS 13", false},
        {"a campaign mission", "IF_FROM_CAMPAIGN", true},
        {"order", "IF_ORDER 0 2", true},
        {"other order", "IF_ORDER 0 1", false},
        {"position of a player without scores", "IF_POSITION_ORDER 1 0", true},
        {"not all resigned", "IF_ALL_RESIGNED", false},
    };
    for (const Case& c : played) {
        SCOPED_TRACE(c.what);
        runScript(std::string(c.condition) + " SET hit END_OF_IF");
        EXPECT_EQ(var("hit"), c.holds ? 1 : 0);
    }
    // Every player has to have resigned, so both ships are marked here; with neither marked the
    // condition failed in the table above.
    first.ship->resigned = true;
    second.ship->resigned = true;
    runScript("IF_ALL_RESIGNED SET hit END_OF_IF");
    EXPECT_EQ(var("hit"), 1);
    // The first ship is still resigned, so the missing ship alone turns the answer to no. With no
    // players at all the answer was yes, as nobody was there to break the rule.
    second.ship = nullptr;
    runScript("IF_ALL_RESIGNED SET hit END_OF_IF");
    EXPECT_EQ(var("hit"), 0) << "a player without a ship";
    // The bare game counted as won in the first table, so the flag has to be cleared before the
    // lost branch can hold.
    game->missionWon = false;
    runScript("IF_MISSION_LOST SET hit END_OF_IF");
    EXPECT_EQ(var("hit"), 1);

    // IF_DEBUG follows the game's debug mode (the credits' hidden code), whatever the
    // developer console shows.
    game->debugMode = true;
    // The two flags are set opposite to each other in both runs, so a condition that read the
    // console's flag would give the wrong answer each time.
    game->debugConsoleVisible = false;
    runScript("IF_DEBUG SET hit END_OF_IF");
    EXPECT_EQ(var("hit"), 1);
    game->debugMode = false;
    game->debugConsoleVisible = true;
    runScript("IF_DEBUG SET hit END_OF_IF");
    EXPECT_EQ(var("hit"), 0);
    game->debugConsoleVisible = false;
}

TEST_F(CampaignScriptCommandsTest, AProbabilityTestDrawsEveryTimeJournalsLiveAndReplaysTheJournal)
{
    // A reference to the game's own generator, the one the condition draws from, so writing its
    // state below decides the next draw.
    Kiln::Random& random = game->GetRandom();
    struct Case {
        int chance;
        uint32_t state;
    };
    // Chance 0 fails for an r of 0 or more and chance 100 holds for an r up to 99. Chance 30 is
    // tried from two states, as its outcome depends on the draw.
    const Case cases[] = {{0, 1}, {30, 1}, {30, 77777}, {100, 1}, {100, 0xFFFFFFFFu}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chance);
        random.state = c.state;
        // The seed 0 does not matter, because the state is overwritten at once. From the same
        // state the copy foretells the draw without moving the game's generator.
        Kiln::Random copy(0);
        copy.state = c.state;
        // The cast cuts off the fraction and the comparison is strict. A draw of 0.295 gives r 29,
        // and 30 > 29 holds; a draw of 0.305 gives r 30, and 30 > 30 fails.
        int const r = int(copy.GetRand() * 100.0f);
        runScript("IF_PROB " + std::to_string(c.chance) + " SET hit END_OF_IF");
        EXPECT_EQ(var("hit"), c.chance > r ? 1 : 0) << "r " << r;
        // This also covers chances 0 and 100, whose outcome is known beforehand. Skipping their
        // draw would shift every random number the game takes afterwards.
        EXPECT_EQ(random.state, copy.state) << "one draw";
    }

    // Live in a started mission the outcome is journaled; while replaying the journal's
    // answer wins over the draw, which is still made.
    game->missionHandler = new KQ::MissionHandler;
    handler->SetMissionStarted(true);
    // Chances 0 and 100 fix the outcomes whatever is drawn, so the journal must read 0 and then 1,
    // in script order. A test that failed is recorded too, not only one that held.
    runScript("IF_PROB 0 SET a END_OF_IF IF_PROB 100 SET b END_OF_IF");
    Ptr<KQ::ScriptMissionDecisions> const journal = handler->GetScriptDecisions();
    ASSERT_NE(journal, nullptr);
    ASSERT_EQ(journal->journal.size(), 2u);
    EXPECT_EQ(journal->journal[0].value, 0);
    EXPECT_EQ(journal->journal[1].value, 1);
    Ptr<KQ::ScriptMissionDecisions> replay = new KQ::ScriptMissionDecisions;
    // The journal to replay holds a single answer of 1 and is loaded from its byte form. The
    // script below asks with chance 0, which no draw can make hold, so `a` can become 1 only
    // through the journal.
    std::string const bytes =
        KQ::ScriptMissionDecisions::Encode({KQ::ScriptMissionDecision(KQ::ScriptMissionDecision::KIND_IF_PROB, 1)});
    ASSERT_TRUE(replay->LoadFromBytes(bytes.data(), bytes.size(), "replay"));
    handler->AddScriptDesicions(replay.Get());
    uint32_t const before = random.state;
    runScript("IF_PROB 0 SET a END_OF_IF");
    EXPECT_EQ(var("a"), 1) << "the journal said it held";
    EXPECT_NE(random.state, before) << "the draw was made";
}

TEST_F(CampaignScriptCommandsTest, OpponentsAreTunedByTheFactorOfTheirPercent)
{
    struct Factor {
        int percent;
        float factor;
    };
    // The factor is 100 divided by the percent: 200 gives 0.5 and 25 gives 4. All four results are
    // exact in a float, so comparing them with == is sound.
    for (const Factor& f : {Factor{200, 0.5f}, Factor{100, 1.0f}, Factor{50, 2.0f}, Factor{25, 4.0f}})
        EXPECT_EQ(KQ::CampaignScriptHandler::OpponentFactor(f.percent), f.factor) << f.percent;

    KQ::Player& person = addPlayer(false);
    KQ::Player& first = addPlayer(true);
    KQ::Player& second = addPlayer(true);
    // The first command reaches every computer player, the second only the one named. Counting
    // from 0, player 2 is `second`, and its 50 percent becomes a factor of 2.
    runScript("ModifyOpponentsBuildSpeed 200 ModifyOpponentBuildQuality 2 50");
    EXPECT_EQ(person.aiSettings, nullptr);
    EXPECT_EQ(first.aiSettings->buildSpeedFactor, 0.5f);
    EXPECT_EQ(second.aiSettings->buildSpeedFactor, 0.5f);
    EXPECT_EQ(first.aiSettings->buildQualityFactor, 1.0f);
    EXPECT_EQ(second.aiSettings->buildQualityFactor, 2.0f);

    // Refused, with a line each: percent 0, a person, a player that is not there.
    TraceCapture trace;
    runScript("ModifyOpponentsBuildSpeed 0 ModifyOpponentBuildSpeed 0 50 ModifyOpponentBuildQuality 9 50");
    // A refused command leaves the earlier factor standing and does not put it back to 1.
    EXPECT_EQ(first.aiSettings->buildSpeedFactor, 0.5f);
    EXPECT_EQ(second.aiSettings->buildQualityFactor, 2.0f);
    EXPECT_TRUE(traced("0 percent refused"));
    EXPECT_TRUE(traced("player 0 is no computer opponent"));
    EXPECT_TRUE(traced("player 9 is no computer opponent"));
}

TEST_F(CampaignScriptCommandsTest, TheMissionBeingSetUpAndTheSessionsPilesTakeTheValuesInOrder)
{
    runScript(
        "MISSION ms_first SetPlayersNum 3 SetTurnBased SetTutorial SetSpecCondition FinalRace "
        "SetAdvPile 2 5 SetAdvPile 2 7 SetSecretAdvPile 1 4 END_OF_MISSION");
    // A MISSION item inside a SCRIPT runs as a block: its start made the game's mission.
    ASSERT_NE(game->missionHandler, nullptr);
    KQ::MissionDescription const& mission = game->missionHandler->description;
    EXPECT_EQ(mission.playersCount, 3);
    EXPECT_EQ(mission.gameType, KQ::MissionDescriptionTypes::TurnBased);
    EXPECT_TRUE(mission.isTutorial);
    // The condition's name is kept by the interpreter and the pile sizes by the session's card
    // manager, while the other settings go into the mission's description.
    EXPECT_EQ(script->specConditionName, "FinalRace");
    EXPECT_TRUE(handler->IsMissionStarted());
    EXPECT_EQ(session->adventureCardManager.pileCardCounts.at(2), 7) << "the second value stays";
    EXPECT_EQ(session->adventureCardManager.secretPileCardCounts.at(1), 4);

    // Deck and card files from a script stay inside the bundle.
    TraceCapture trace;
    // Three kinds of name are tried: one that climbs out of its folder, an absolute path and one
    // with a backslash.
    runScript("SetAdventureCardsConfigFile ../../etc/passwd TmpDeckLoad /abs/deck.yaml TmpDeckAdd a\\b.yaml");
    EXPECT_EQ(game->missionHandler->description.adventureCardsFile, mission.adventureCardsFile);
    EXPECT_TRUE(traced("\"../../etc/passwd\", which is no file of the bundle"));
    EXPECT_TRUE(traced("\"/abs/deck.yaml\", which is no file of the bundle"));
    EXPECT_TRUE(traced("which is no file of the bundle; refused"));
    // A relative path with a folder in it is accepted. It reaches the mission made by the first
    // run, because runScript replaces the interpreter but leaves game->missionHandler alone.
    runScript("SetAdventureCardsConfigFile advCards/basic_deck.yaml");
    EXPECT_EQ(game->missionHandler->description.adventureCardsFile, "advCards/basic_deck.yaml");
}

TEST_F(CampaignScriptCommandsTest, AMissionEnteredAgainKeepsItsNameAsItsOnlyParameter)
{
    // Loaded by hand instead of through runScript, which would start each round with a new
    // interpreter; here the same mission item has to be entered twice.
    KQ::CampaignFile file;
    file.OpenForReadFromMemory(
        "SCRIPTS SCRIPT map ACT_MISSION ms_a SET back END_OF_SCRIPT MISSION ms_a SET in END_OF_MISSION END_OF_SCRIPTS",
        "test.txt");
    ASSERT_TRUE(script->LoadFromFile(file));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        script->RunItem("map");
        for (int steps = 0; steps < 100 && script->ProcessScript(); ++steps) {
        }
        EXPECT_EQ(var("in"), 1);
        // `back` stands after ACT_MISSION in the map script, so it is set only if control returns
        // there when the mission's block ends.
        EXPECT_EQ(var("back"), 1);
        KQ::CampaignScriptCommand const& mission = *script->GetMissions().at("ms_a")->command;
        // The count must not grow with each entry: if the name were appended every time, the
        // second round would find 2 here.
        EXPECT_EQ(mission.paramCount, 1);
        EXPECT_EQ(mission.Text(0), "ms_a");
        ASSERT_NE(game->missionHandler, nullptr);
        EXPECT_TRUE(handler->IsMissionStarted());
    }
}

TEST_F(CampaignScriptCommandsTest, MissionsFlownInARowEachKeepTheirOwnConditionLandingRuleAndReaction)
{
    // The game's own interpreter, as the campaign runs it: one mission after another from the
    // map, with no save and load between them.
    game->lastUsedMode = KQ::Game::MODE_CAMPAIGN;
    // One interpreter, owned by the game, serves all the missions below, so whatever one mission
    // leaves in it is there when the next begins.
    game->campaignScript = std::make_unique<KQ::CampaignScript>(handler.Get());
    KQ::CampaignScript& campaign = *game->campaignScript;
    KQ::CampaignFile file;
    file.OpenForReadFromMemory(
        "SCRIPTS SCRIPT go_merchant ACT_MISSION ms_merchant END_OF_SCRIPT "
        "SCRIPT go_plain ACT_MISSION ms_plain END_OF_SCRIPT "
        "SCRIPT go_pirate ACT_MISSION ms_pirate END_OF_SCRIPT "
        "SCRIPT go_race ACT_MISSION ms_race END_OF_SCRIPT "
        "SCRIPT go_winner ACT_MISSION ms_winner END_OF_SCRIPT "
        "MISSION ms_merchant SetSpecCondition merchantProtect END_OF_MISSION "
        "MISSION ms_plain SET plainFlown END_OF_MISSION "
        "MISSION ms_pirate SetSpecCondition pirateEscort END_OF_MISSION "
        "MISSION ms_race SetSpecCondition FinalRace END_OF_MISSION "
        "MISSION ms_winner SetSpecCondition OnlyWinner END_OF_MISSION END_OF_SCRIPTS",
        "test.txt");
    ASSERT_TRUE(campaign.LoadFromFile(file));
    struct Case {
        const char* start;
        const char* condition;
    };
    // Each one's condition is what the flight reacts to and what decides who lands; the plain
    // mission between two others flies by none.
    const Case cases[] = {{"go_merchant", "merchantProtect"},
                          {"go_plain", ""},
                          {"go_pirate", "pirateEscort"},
                          {"go_winner", "OnlyWinner"},
                          {"go_plain", ""},
                          {"go_race", "FinalRace"},
                          {"go_plain", ""}};
    // The order of the cases matters. The plain mission follows three different conditions, which
    // shows that each is cleared, and go_winner follows go_pirate directly, which shows that one
    // condition replaces another.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        campaign.RunItem(c.start);
        for (int steps = 0; steps < 100 && campaign.ProcessScript(); ++steps) {
        }
        ASSERT_NE(game->missionHandler, nullptr);
        EXPECT_EQ(campaign.specConditionName, c.condition);
        // This gives the condition's name and not the mission item's: after go_merchant it is
        // merchantProtect, not ms_merchant.
        EXPECT_EQ(campaign.GetRunningMission(), c.condition);
        EXPECT_EQ(campaign.landingRule, c.condition);
    }
    // Variables outlive the missions that set them. The plain mission ran three times and the
    // value is still 1, since SET assigns and does not count.
    EXPECT_EQ(campaign.GetVariable("plainFlown"), 1);
}

TEST_F(CampaignScriptCommandsTest, ATileIsPlacedOnAShipSlotWithItsConnectorsAndRotation)
{
    addPlayer(false);
    KQ::Ship& ship = *static_cast<KQ::Player*>(session->GetPlayer(0).Get())->ship;
    // The parameters are the player, the slot, the kind of part, one digit for each of the four
    // connectors, and the rotation.
    runScript("AddPartToShip 0 14 engine 3301 2");
    Ptr<KQ::ShipSlot> const slot = ship.GetSlot(14);
    ASSERT_TRUE(slot);
    Ptr<KQ::ShipPart> const part = slot->GetPart();
    ASSERT_TRUE(part);
    // The digits are stored in the order written, 3, 3, 0, 1, and the rotation is kept beside
    // them. Turned by 2 they would read 0, 1, 3, 3, so code that needs the sides as they lie must
    // apply the rotation itself.
    EXPECT_EQ(part->connectors[0], 3);
    EXPECT_EQ(part->connectors[1], 3);
    EXPECT_EQ(part->connectors[2], 0);
    EXPECT_EQ(part->connectors[3], 1);
    EXPECT_EQ(part->rotation, 2);
    EXPECT_TRUE(part->faceUp);
    EXPECT_FALSE(part->revealedUnconfirmed);

    // Refused with a line each, nothing placed: short connectors, no player, no slot.
    TraceCapture trace;
    // Each command has one thing wrong: two digits instead of four, player 4 in a session of one,
    // slot 99 on a ship of 25. A refusal does not end the script, as the lines of the later
    // commands show.
    runScript("AddPartToShip 0 13 engine 12 0 AddPartToShip 4 13 engine 3301 0 AddPartToShip 0 99 engine 3301 0");
    EXPECT_FALSE(ship.GetSlot(13)->GetPart());
    EXPECT_TRUE(traced("four connector digits, not \"12\""));
    EXPECT_TRUE(traced("AddPartToShip for player 4"));
    EXPECT_TRUE(traced("names slot 99"));
}

TEST_F(CampaignScriptCommandsTest, SceneCommandsOutsideTheirSceneChangeNothing)
{
    TraceCapture trace;
    runScript(
        "AddPartToAsideSlot engine 1 2 3 4 BuildingHelpScript 100 help AlienHelpScript a FlightHelpScript f "
        "SetMissionAsFailed GiveUpFlight SetFlightStatusBar flight_phase");
    EXPECT_TRUE(traced("AddPartToAsideSlot outside a build scene"));
    EXPECT_TRUE(traced("BuildingHelpScript outside a build scene"));
    EXPECT_TRUE(traced("AlienHelpScript outside the flight scene"));
    EXPECT_TRUE(traced("FlightHelpScript outside the flight scene"));
    EXPECT_TRUE(traced("GiveUpFlight outside the flight scene"));
    EXPECT_TRUE(traced("SetFlightStatusBar outside the flight scene"));
    // In the flight GiveUpFlight pushes a state, so an empty session here shows that the refusal
    // came before the push.
    EXPECT_EQ(session->GetCurrentState(), nullptr) << "no give-up question was pushed";

    // In the flight the names are the scene's, and a failed mission makes players give up.
    KQ::Player& own = addPlayer(false);
    KQ::Player& other = addPlayer(true);
    // SetMissionAsFailed acts on this player alone, so `other` has not given up until
    // AllShipsGiveUp runs.
    session->SetThisPlayer(&own);
    Ptr<KQ::FlightScene> const flight = new KQ::FlightScene;
    game->SetMainScene(flight);
    runScript("AlienHelpScript a FlightHelpScript f SetMissionAsFailed");
    EXPECT_EQ(flight->alienHelpScript, "a");
    EXPECT_EQ(flight->flightHelpScript, "f");
    EXPECT_TRUE(own.scriptGaveUp);
    EXPECT_FALSE(other.scriptGaveUp);
    runScript("AllShipsGiveUp");
    EXPECT_TRUE(other.scriptGaveUp);

    // Giving up the flight outside its question pushes the question, which confirms at its
    // first update.
    runScript("GiveUpFlight");
    // Looked at before any game update, because the first one would act on the flag checked below.
    auto* asking = dynamic_cast<KQ::FlightScene::RevealCardOrGiveUpState*>(session->GetCurrentState());
    ASSERT_NE(asking, nullptr);
    EXPECT_TRUE(asking->confirmAtNextUpdate);

    // A rules page the script shows holds the script until the player closes it.
    handler->SetScriptAbleToProcess(true);
    runScript("ShowInfoWindow tutorial/infoFlight1.png");
    ASSERT_TRUE(flight->infoWindowScene);
    // The flag was set to true just before the script ran, so only ShowInfoWindow can have cleared
    // it.
    EXPECT_FALSE(handler->IsScriptAbleToProcces()) << "the script waits for the page";
    // Closing may take several frames, so the game is updated in steps of a sixtieth of a second
    // until the handler is released, for at most 120 steps or two seconds of game time.
    for (int i = 0; i < 120 && !handler->IsScriptAbleToProcces(); ++i) {
        flight->infoWindowScene->Hide();
        game->update(1000.0f / 60.0f);
    }
    EXPECT_TRUE(handler->IsScriptAbleToProcces()) << "closed, the script goes on";
    // The page and then the scene are taken away here, so neither is left in the game when the
    // fixture takes the session down.
    KQ::InfoWindow::Drop(flight->infoWindowScene);
    game->SetMainScene(nullptr);
}

TEST_F(CampaignScriptCommandsTest, TheShipClassDealsThePilesAndTurnsThemIntoTheFlightDeckOnlyInFlight)
{
    Ptr<KQ::MissionHandler> const mission = new KQ::MissionHandler(Kiln::String("ms_x"), Kiln::String());
    game->missionHandler = mission;
    // Game and session share one handler, so the phase set in the loop is the same for both.
    session->missionHandler = mission;
    for (int phase : {0, 1}) {
        SCOPED_TRACE(phase);
        // Emptied before each round, so the piles found in phase 0 were dealt by this very
        // command.
        session->adventureCardManager.piles.clear();
        mission->phase = phase;
        runScript("SetShipType STII");
        EXPECT_EQ(mission->GetCurrentShipType(), KQ::ShipPlan::TypeII);
        EXPECT_EQ(session->adventureCardManager.piles.empty(), phase == 1)
            << "the piles stay for building and become the deck in flight";
    }
}

TEST_F(CampaignScriptCommandsTest, TheAchievementCommandsActOnTheNamedAchievementAndSkipAnUnknownOne)
{
    Ptr<KQ::Achievements> achievements = new KQ::Achievements;
    // Registered with the game so that the script's commands can find the achievements, and taken
    // out again at the end of the test, before the local pointer goes.
    game->AddDataProvider(achievements.Get());
    struct Made {
        const char* key;
        int32_t objectives;
        int32_t progress;
    } const made[] = {{"u", 1, 0}, {"p", 10, 2}, {"t", 5, 0}, {"r", 10, 4}};
    for (const Made& m : made) {
        Ptr<TEV::Achievement> a = achievements->CreateAchievement(Kiln::String(m.key));
        a->objectivesCount = m.objectives;
        // Both counts start equal, so the checks below can tell which of them a command changed.
        a->progress = a->bestProgress = m.progress;
        achievements->AddLoadedAchievement(a);
    }
    // Traced: p goes from 2 to 6 and the later 1 is ignored; t tries 3 of 5, which raises only its
    // best; r drops from 4 to 0 and keeps its best of 4. The unknown name stands before the last
    // command, so the script has to get past it.
    runScript(
        "UnlockAchievement u SetAchievementProgress p 6 SetAchievementAttempt t 3 ResetAchievement r "
        "UnlockAchievement nobody SetAchievementProgress p 1");
    auto get = [&](const char* key) { return achievements->GetAchievement(Kiln::String(key)); };
    EXPECT_TRUE(get("u")->IsCompleted());
    EXPECT_EQ(get("p")->progress, 6) << "a lower count does not lower it";
    EXPECT_EQ(get("t")->progress, 0) << "a short attempt";
    EXPECT_EQ(get("t")->bestProgress, 3);
    EXPECT_EQ(get("r")->progress, 0);
    EXPECT_EQ(get("r")->bestProgress, 4);
    // Still the four made above: an unknown name does not create an achievement.
    EXPECT_EQ(achievements->GetCount(), 4u);
    game->EraseDataProvider(achievements.Get());
}

}  // namespace
