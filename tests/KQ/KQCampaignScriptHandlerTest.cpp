// The script handler: its gate (run flag, delay on the platform clock, a dialogue waiting
// for an answer), the texts a script shows, the end of a campaign mission and the node's
// entry script, the tutorial's start, the dialogue's start and end, the journal outside a
// mission, and the players and ship files a script names.
#include "KQCampaignScript.h"
#include "KQCampaignScriptHandler.h"
#include "KQCampaignStructure.h"
#include "KQDialog.h"
#include "KQFlightScene.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQScriptMissionDecisions.h"
#include "Kiln/KilnStringManager.h"
#include "KQShip.h"

#include "KQSessionFixture.h"

#include "../support/TraceCapture.h"

#include "TEV/TEVAnalytics.h"
#include "TEV/TEVEventSaver.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/KilnFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The fixture registers this sink by address in SetUp and takes it out again in TearDown. Tests
// read the two vectors afterwards, so they check the names and their order, not the moment an
// event was sent.
class RecordedAnalytics : public TEV::IAnalytics {
public:
    void StartSession(bool) override {}
    void EndSession(bool) override {}
    void TagEvent(const char* name, const Params& params) override
    {
        events.emplace_back(name);
        // The parameter is optional: an event without it adds a name but no time, so the two
        // vectors need not have the same length and cannot be paired by index.
        if (auto const found = params.find(Kiln::String("ReadingTime")); found != params.end())
            readingTimes.emplace_back(found->second.c_str());
    }
    void TagEvent(const char* name) override { events.emplace_back(name); }
    std::vector<std::string> events;
    std::vector<std::string> readingTimes;
};

class CampaignScriptHandlerTest : public GameSessionFixture<KQ::Game> {
public:
    // It is public because a test body is a class derived from this fixture and names the method
    // through the fixture; C++ refuses such a member pointer for a protected method.
    void hidden() { ++hides; }

protected:
    void SetUp() override
    {
        GameSessionFixture<KQ::Game>::SetUp();
        // Reading the clock must not move it, or the exact limits below (shut at 1499 ms, open at
        // 1500 ms) would depend on how often the code looks at the time.
        FakeClock::advancePerReadUs = 0;
        game->campaignScriptHandler = new KQ::CampaignScriptHandler;
        game->RemoveScripts();
        handler = game->campaignScriptHandler.Get();
        profiles = new TEV::Profiles;
        profile = new TEV::Profile(Kiln::String("Ann"));
        // This profile supplies the name that [NAME] turns into, so the expected texts say "Ann".
        profiles->AddProfile(profile.Get(), true);
        game->SetProfiles(profiles);
        game->GetAnalytics().SetSink(&analytics);
    }
    void TearDown() override
    {
        // The game holds the address of a fixture member, so the sink is taken out while both
        // still exist; events sent during the teardown are then not recorded.
        game->GetAnalytics().SetSink(nullptr);
        game->SetProfiles(nullptr);
        handler = nullptr;
        GameSessionFixture<KQ::Game>::TearDown();
    }
    // IDs start at 1 while the session's indices start at 0: addPlayers(2) makes IDs 1 and 2 at
    // indices 0 and 1. A failed ASSERT in here leaves this helper but not the test that called it.
    void addPlayers(int n)
    {
        for (int i = 0; i < n; ++i) {
            Ptr<KQ::Player> player = new KQ::Player;
            player->SetID(Kiln::PlayerID(i + 1));
            player->ship = new KQ::Ship;
            ASSERT_TRUE(session->AddPlayer(player.Get()));
        }
    }

    // Borrowed from game->campaignScriptHandler, which holds the reference; it is cleared before
    // the base fixture takes the game down.
    KQ::CampaignScriptHandler* handler = nullptr;
    Ptr<TEV::Profiles> profiles;
    Ptr<TEV::Profile> profile;
    RecordedAnalytics analytics;
    int hides = 0;
};

TEST_F(CampaignScriptHandlerTest, TheGateRunFlagDelayAndDialogue)
{
    EXPECT_TRUE(handler->IsScriptAbleToProcces()) << "running from the start";
    handler->SetScriptAbleToProcess(false);
    EXPECT_FALSE(handler->IsScriptAbleToProcces());
    handler->SetScriptAbleToProcess(true);

    // The delay runs on the platform clock: shut for its whole length, then open.
    struct Case {
        int delay;
        // Pairs of milliseconds since the Delay call and the expected state of the gate. They must
        // rise, because the gate ends the delay once it is found elapsed and an earlier time would
        // then read as open.
        std::vector<std::pair<uint64_t, bool>> after;
    };
    // Zero and negative delays leave the gate open at once. The last row is the smallest int,
    // written as a subtraction because its digits alone do not fit an int before the minus is
    // applied.
    const Case cases[] = {
        {1500, {{0, false}, {1499, false}, {1500, true}, {2000, true}}},
        {0, {{0, true}}},
        {-5, {{0, true}}},
        {-2147483647 - 1, {{0, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        uint64_t const start = FakeClock::nowUs;
        handler->Delay(c.delay);
        for (auto const& [ms, open] : c.after) {
            // The fake clock counts microseconds, the cases milliseconds. Setting it from the
            // start value keeps the steps from adding up: 1499 becomes start + 1499000.
            FakeClock::nowUs = start + ms * 1000;
            EXPECT_EQ(handler->IsScriptAbleToProcces(), open) << ms << " ms";
        }
        // Asking the gate has a side effect: the call that finds the delay elapsed also clears
        // delayActive. Without it a finished delay would still be marked as running.
        EXPECT_FALSE(handler->delayActive) << "the elapsed delay ended at the gate";
    }

    // A dialogue whose menu waits for the answer holds the script; its end lets it go.
    Ptr<KQ::Dialog> const dialog = handler->GetDialog();
    // GetDialog hands out a dialogue although ShowDialog was not called. It does not hold the
    // script until a menu is set on it.
    EXPECT_TRUE(handler->IsScriptAbleToProcces()) << "a dialogue without a menu";
    dialog->SetMenu();
    EXPECT_FALSE(handler->IsScriptAbleToProcces());
    handler->HideDialog(true);
    EXPECT_TRUE(handler->IsScriptAbleToProcces());
    // GetDialogIfAny is the right question here, since GetDialog would supply a dialogue and hide
    // the fact that the old one is gone.
    EXPECT_EQ(handler->GetDialogIfAny(), nullptr);
}

TEST_F(CampaignScriptHandlerTest, TheTextsAScriptShows)
{
    EXPECT_EQ(handler->GetDialogueText("Hello [NAME], [NAME]!"), "Hello Ann, Ann!");
    EXPECT_EQ(handler->GetDialogueText("You got [missionResult]."), "You got 0.") << "outside a flight";
    EXPECT_EQ(handler->GetDialogueText("plain words"), "plain words");
    // A key of the game's strings says its text, placeholders and all; a word that is no key
    // stays as written.
    Ptr<TEV::StringManager> const strings = new TEV::StringManager;
    strings->SetText("cmp_welcome", "Welcome home, [NAME].");
    game->SetStringManager("gameStrings", strings);
    // The key is looked up first and the placeholders are filled in the text found. In the other
    // order [NAME] would come out unreplaced.
    EXPECT_EQ(handler->GetDialogueText("cmp_welcome"), "Welcome home, Ann.");
    EXPECT_EQ(handler->GetDialogueText("cmp_no_such_line"), "cmp_no_such_line");

    // In a flight the first placeholder is the measured value; the second is none of the
    // handler's.
    game->campaignScript->specConditionValue = 7;
    game->SetMainScene(new KQ::FlightScene);
    Kiln::String const result = handler->GetDialogueText("[missionResult] of [missionResult]");
    // Outside a flight the same placeholder gave 0; with a flight scene it takes
    // specConditionValue, here 7.
    EXPECT_TRUE(result.StartsWith("7 of ", true)) << result.c_str();
    EXPECT_EQ(result.find("7", true), 0);
    // The search starts behind the first character, so a negative result means that the 7 stands
    // in the text just once and the second placeholder did not get the value.
    EXPECT_LT(Kiln::String(result.getSubString(1)).find("7", true), 0) << result.c_str();
    // The flight scene is taken away again so that the rest of the test runs outside a flight.
    game->SetMainScene(nullptr);

    // A name holding markup or tags is shown as typed: escaped for the markup, never read as
    // a tag.
    profile->name = "<b>Jo & [P0]</b>";
    // The name is escaped exactly once: its "&" becomes "&amp;", while the "&" of "&lt;" is not
    // escaped a second time. The brackets of [P0] stay as they are.
    EXPECT_EQ(handler->GetDialogueText("Hi [NAME]."), "Hi &lt;b&gt;Jo &amp; [P0]&lt;/b&gt;.");
}

TEST_F(CampaignScriptHandlerTest, AFinishedCampaignMissionMovesThePlayerOnlyWhenWonWithADestination)
{
    struct Case {
        const char* what;
        int mode;
        bool won;
        const char* destination;
        bool moves;
    };
    // The first row moves the player; each other row changes one condition of it, so a failure
    // points at the condition that was not checked.
    const Case cases[] = {
        {"won", 1, true, "Mine", true},
        {"lost", 1, false, "Mine", false},
        {"no destination", 1, true, "", false},
        {"no campaign mission", 0, true, "Mine", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // FinishMission leaves no current session, so the cases after the first need a new one;
        // the first uses the fixture's.
        if (!KQ::GetZUDezeSession()) {
            session = new KQ::GameSession;
            game->changeGameSession(session, true);
        }
        game->campaignStructure = new KQ::CampaignStructure;
        game->campaignStructure->AddNode("Harbour");
        game->campaignStructure->AddNode("Mine");
        game->campaignStructure->MovePlayerToNode("Harbour");
        // The handler is shared by the cases. Without this the "Mine_init" left pending by the won
        // case would still be pending in the lost one, which expects nothing.
        handler->ClearNodeScript();
        game->missionHandler = new KQ::MissionHandler;
        // The case that is no campaign mission still gets a destination, written straight into the
        // description. The player must stay there because of the mission's kind, not because the
        // destination is empty.
        if (c.mode == 1)
            game->missionHandler->SetCampaignMission("Harbour", c.destination, "firstRun");
        else
            game->missionHandler->description.campaignEndStation = c.destination;
        game->missionWon = c.won;
        // Holds its own reference, so the address compared after FinishMission still belongs to
        // the ended session.
        Ptr<KQ::GameSession> const ended = session;

        handler->FinishMission();
        ASSERT_NE(game->campaignStructure->currNode, nullptr);
        EXPECT_EQ(game->campaignStructure->currNode->name, c.moves ? "Mine" : "Harbour");
        EXPECT_EQ(handler->IsNodeScriptPending(), c.moves);
        // The entry script's name is the node's name with "_init" added: moving to "Mine" leaves
        // "Mine_init" pending, and without a move the name is empty.
        EXPECT_EQ(handler->GetNodeScript(), c.moves ? "Mine_init" : "");
        EXPECT_EQ(game->missionHandler, nullptr);
        EXPECT_EQ(KQ::GetZUDezeSession(), nullptr);
        EXPECT_EQ(handler->GetGameSession(), ended.Get()) << "the ended mission's session stays reachable";
    }
    // The next mission lets it go.
    handler->StartMission("Tutorial", "");
    EXPECT_EQ(handler->lastSession, nullptr);
}

TEST_F(CampaignScriptHandlerTest, TheNodesEntryScriptRunsOnceWhenTheScriptIsIdleAndAnUnknownOneIsDropped)
{
    // The entry script adds 1 to visits, so a second run would show as 2. The item "busy" has
    // three commands, enough to be still under way when the player moves.
    plant("campaign/campaignscriptsen/map.txt",
          "SCRIPTS SCRIPT Mine_init ADD visits 1 END_OF_SCRIPT SCRIPT busy SET x SET y SET z END_OF_SCRIPT "
          "END_OF_SCRIPTS");
    game->LoadScripts();
    ASSERT_TRUE(game->campaignScript->IsScriptNameValid("Mine_init"));
    game->campaignStructure = new KQ::CampaignStructure;
    game->campaignStructure->AddNode("Mine");

    // While another item runs, the entry script waits its turn.
    game->campaignScript->RunItem("busy");
    handler->MovePlayerToNode("Mine");
    EXPECT_EQ(game->campaignStructure->currNode->name, "Mine");
    handler->Delay(100);
    game->update(16.0f);
    EXPECT_TRUE(handler->IsNodeScriptPending()) << "the delay holds the script";
    // The 200 ms pass the delay of 100 ms. The frames given to update do not move this clock, so
    // the delay would otherwise never end.
    FakeClock::advanceMs(200);
    for (int frame = 0; frame < 4; ++frame)
        game->update(16.0f);
    EXPECT_FALSE(handler->IsNodeScriptPending());
    // x shows that the interrupted wait did not cost the busy item its run: it was carried out
    // before the entry script had its turn.
    EXPECT_EQ(game->campaignScript->GetVariable("x"), 1);
    EXPECT_EQ(game->campaignScript->GetVariable("visits"), 1) << "ran once";

    // No item is called "Nowhere_init". The next frame must drop the pending name instead of
    // keeping it and trying again in later frames.
    handler->MovePlayerToNode("Nowhere");
    game->update(16.0f);
    EXPECT_FALSE(handler->IsNodeScriptPending());
    EXPECT_TRUE(handler->GetNodeScript().isEmpty());
    EXPECT_FALSE(game->campaignScript->IsRunning());
}

TEST_F(CampaignScriptHandlerTest, TheTutorialStartsFromNowhereToNewbie)
{
    // Values left over from an earlier choice on the map. Starting the tutorial has to replace all
    // three, or it would count as a trip from Harbour to Mine.
    handler->missionSource = "Harbour";
    handler->missionName = "firstRun";
    handler->missionDestination = "Mine";
    game->lastUsedMode = KQ::Game::MODE_CAMPAIGN;
    handler->StartMission("Tutorial", "tut");
    EXPECT_EQ(handler->missionSource, "");
    EXPECT_EQ(handler->missionDestination, "newbie");
    EXPECT_EQ(handler->missionName, "Tutorial");
    ASSERT_NE(game->missionHandler, nullptr);
    EXPECT_EQ(game->missionHandler->description.campaignEndStation, "newbie");

    // Another mission keeps what the map chose.
    handler->missionSource = "Harbour";
    handler->StartMission("ms_firstRun", "map");
    EXPECT_EQ(handler->missionSource, "Harbour");
}

TEST_F(CampaignScriptHandlerTest, TheDialogueStartsFreshEndsOnceAndTheAnalyticsSkipAReplay)
{
    handler->dialogHiddenCallback = fastdelegate::MakeDelegate(this, &CampaignScriptHandlerTest::hidden);
    handler->ShowDialog();
    // The reference keeps the first dialogue alive. If it were freed, its replacement could get
    // the same address and the comparison below would fail by chance.
    Ptr<KQ::Dialog> const first = handler->GetDialogIfAny();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(handler->IsDialogShown());
    handler->ShowDialog();
    EXPECT_NE(handler->GetDialogIfAny(), first.Get()) << "a second one replaces the first";
    handler->GetDialogIfAny()->Say(Kiln::String("Hello there"));
    FakeClock::advanceMs(2500);
    handler->HideDialog(true);
    handler->HideDialog(true);
    // ShowDialog ran twice but the callback just once: replacing a dialogue does not count as
    // hiding it, and the second HideDialog finds nothing to hide.
    EXPECT_EQ(hides, 1) << "a second hide does nothing";
    EXPECT_EQ(analytics.events, (std::vector<std::string>{"TextRead"}));
    // The reading time is in whole seconds, cut down: 2500 ms gives "2".
    EXPECT_EQ(analytics.readingTimes, (std::vector<std::string>{"2"}));

    // A clock that went back reads as no time at all: the least reading time, not ages.
    handler->ShowDialog();
    handler->GetDialogIfAny()->Say(Kiln::String("Hi"));
    FakeClock::nowUs -= 5000 * 1000;
    handler->HideDialog(true);
    EXPECT_EQ(analytics.readingTimes, (std::vector<std::string>{"2", "1"}));

    // While a saved game replays the analytics hear nothing; the dialogue works the same.
    analytics.events.clear();
    session->SetIsLoading(true);
    handler->ShowDialog();
    handler->GetDialogIfAny()->Say(Kiln::String("Hello there"));
    handler->HideDialog(false);
    session->SetIsLoading(false);
    EXPECT_TRUE(analytics.events.empty());
    // One hide from each of the three parts: the callback also runs while a saved game replays and
    // with HideDialog(false).
    EXPECT_EQ(hides, 3);
}

TEST_F(CampaignScriptHandlerTest, TheJournalOnlyWhileAMissionIsStarted)
{
    handler->AddScriptDesicion(KQ::ScriptMissionDecision(KQ::ScriptMissionDecision::KIND_DIALOG_OPTION, 1));
    handler->AddIfProbDecision(true);
    EXPECT_EQ(handler->GetScriptDecisions(), nullptr) << "no mission: no journal";
    handler->SetMissionStarted(true);
    EXPECT_EQ(handler->GetScriptDecisions(), nullptr);
    handler->AddIfProbDecision(false);
    ASSERT_NE(handler->GetScriptDecisions(), nullptr);
    // The journal is made by the first decision taken inside a mission. A size of 1 also shows
    // that the two decisions made before it were dropped, not kept for later.
    EXPECT_EQ(handler->GetScriptDecisions()->journal.size(), 1u);
    handler->SetMissionStarted(false);
    EXPECT_EQ(handler->GetScriptDecisions(), nullptr);
    handler->SetMissionStarted(true);
    EXPECT_EQ(handler->GetScriptDecisions(), nullptr) << "leaving the mission dropped it";
}

TEST_F(CampaignScriptHandlerTest, PlayersByIndexAndShipFilesAsBareNamesInTheSaveFolder)
{
    addPlayers(2);
    handler->SetPlayerOrder(1, 3);
    EXPECT_EQ(session->GetKQPlayer(1)->orderToken, 3);
    TraceCapture trace;
    // With two players the valid indices are 0 and 1, so 2 is the first one past the end. All
    // three calls must do nothing for such an index.
    for (int index : {2, -1, 1000}) {
        handler->SetPlayerOrder(index, 9);
        handler->LoadShip(index, "mine.ship");
        handler->SaveShip(index, "mine.ship");
    }
    EXPECT_EQ(session->GetKQPlayer(0)->orderToken, -1);
    EXPECT_EQ(session->GetKQPlayer(1)->orderToken, 3);

    Kiln::String const folder = TEV::EventSaver::GetSaveFolderPath();
    // The folder has to exist before SaveShip writes into it further down.
    Kiln::Utils::CreateDirectories(folder.c_str());
    // Parent and sub folders, an absolute path, a drive letter, a backslash, the parent folder
    // itself and the empty name: all are refused on whatever platform the test runs, giving an
    // empty path.
    for (const char* refused :
         {"../mine.ship", "sub/mine.ship", "/tmp/mine.ship", "C:mine.ship", "a\\b.ship", "..", ""}) {
        SCOPED_TRACE(refused);
        EXPECT_TRUE(KQ::CampaignScriptHandler::GetShipFilePath(refused).isEmpty());
        Ptr<KQ::Ship> const before = session->GetKQPlayer(0)->ship;
        handler->LoadShip(0, refused);
        EXPECT_EQ(session->GetKQPlayer(0)->ship, before) << "nothing loaded";
    }
    EXPECT_TRUE(trace.contains("is not a bare file name; refused"));

    EXPECT_EQ(KQ::CampaignScriptHandler::GetShipFilePath("mine.ship"), folder + "mine.ship");
    handler->SaveShip(0, "mine.ship");
    EXPECT_TRUE(Kiln::File::fileExists((folder + "mine.ship").c_str()));
    // Kept alive so that the newly loaded ship cannot take over its address and pass for the old
    // one. Player 1 loads the file that player 0 saved.
    Ptr<KQ::Ship> const old = session->GetKQPlayer(1)->ship;
    handler->LoadShip(1, "mine.ship");
    Ptr<KQ::Ship> const loaded = session->GetKQPlayer(1)->ship;
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(loaded, old);
    EXPECT_EQ(loaded->fileToLoad, folder + "mine.ship");
    EXPECT_EQ(loaded->GetOwner(), session->GetKQPlayer(1).Get());
}

}  // namespace

namespace {

// A game whose phase scenes are only counted.
class PhaseGame : public KQ::Game {
public:
    // Neither override opens a scene, so nothing lets the script go on after a phase starts; the
    // test has to open the gate itself.
    void StartBuildPhase(KQ::MissionDescriptionTypes::GameType type) override { builds.push_back(type); }
    void StartFlightPhase() override { ++flights; }
    std::vector<KQ::MissionDescriptionTypes::GameType> builds;
    int flights = 0;
};

class CampaignScriptHandlerPhaseTest : public GameSessionFixture<PhaseGame> {
protected:
    void SetUp() override
    {
        GameSessionFixture<PhaseGame>::SetUp();
        game->campaignScriptHandler = new KQ::CampaignScriptHandler;
        handler = game->campaignScriptHandler.Get();
    }
    void TearDown() override
    {
        handler = nullptr;
        GameSessionFixture<PhaseGame>::TearDown();
    }
    KQ::CampaignScriptHandler* handler = nullptr;
};

TEST_F(CampaignScriptHandlerPhaseTest, PhaseStartsKeepTheirCommandAndHoldTheScriptAndTheRoundsAreTheScripts)
{
    TraceCapture trace;
    handler->StartBuildPhase(4);
    EXPECT_TRUE(game->builds.empty()) << "no mission, no phase";
    EXPECT_TRUE(trace.contains("a build phase with no mission"));
    EXPECT_TRUE(handler->IsScriptAbleToProcces());

    game->missionHandler = new KQ::MissionHandler(Kiln::String("m"), Kiln::String("x"));
    handler->SetTurnBased();
    handler->SetPlayersNum(3);
    // No round exists yet, so adding parts makes the first one and puts the file name in it.
    handler->AddShipParts("tiles/basic");
    handler->StartBuildPhase(4);
    ASSERT_EQ(game->builds.size(), 1u);
    EXPECT_EQ(game->builds[0], KQ::MissionDescriptionTypes::TurnBased);
    // The handler keeps the number it was given as the place where the script resumes, and sets
    // phase 0 for building; StartFlightPhase below does the same with 9 and phase 1.
    EXPECT_EQ(game->missionHandler->scriptResumePosition, 4);
    EXPECT_EQ(game->missionHandler->phase, 0);
    EXPECT_EQ(game->missionHandler->description.playersCount, 3);
    ASSERT_EQ(game->missionHandler->description.rounds.size(), 1u);
    ASSERT_EQ(game->missionHandler->description.rounds[0].partsInfos.size(), 1u);
    EXPECT_EQ(game->missionHandler->description.rounds[0].partsInfos[0].file, "tiles/basic");
    EXPECT_FALSE(handler->IsScriptAbleToProcces()) << "the phase's scene lets it go on";

    handler->SetScriptAbleToProcess(true);
    handler->StartFlightPhase(9);
    EXPECT_EQ(game->flights, 1);
    EXPECT_EQ(game->missionHandler->scriptResumePosition, 9);
    EXPECT_EQ(game->missionHandler->phase, 1);
    EXPECT_FALSE(handler->IsScriptAbleToProcces());

    // Building in a mission without rounds plays one default round.
    game->missionHandler->description.rounds.clear();
    handler->StartBuild();
    EXPECT_EQ(game->missionHandler->description.rounds.size(), 1u);
    EXPECT_EQ(game->missionHandler->phase, 0);
}

}  // namespace
