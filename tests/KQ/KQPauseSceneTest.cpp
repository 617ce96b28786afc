// The pause overlay of the game screens: which buttons its menu offers for each kind of game,
// the counter of online games on the player's turn, opening and closing with the back key
// (an online game goes on meanwhile), and the forfeits and cancels it confirms first.
#include "KQSessionFixture.h"

#include "KQCampaignScript.h"
#include "KQCampaignScriptHandler.h"
#include "KQGame.h"
#include "KQInfoWindow.h"
#include "KQMissionHandler.h"
#include "KQPauseScene.h"
#include "KQProfile.h"
#include "KQProfiles.h"
#include "KQRecordingAnalytics.h"
#include "KQRunningMission.h"
#include "KQSingleChallengeScene.h"
#include "KQSinglePlayerSession.h"
#include "KQRunningMultiplayerSession.h"
#include "KQSessionFlightsVisualInfoOld.h"
#include "KQCampaignScene.h"
#include "KQSoundOptionsScene.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVButton.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVLog.h"
#include "TEV/TEVLogArea.h"
#include "TEV/TEVScrollArea.h"
#include "TEV/TEVScene.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnImageLoader.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnOnlineAccount.h"
#include "s3eFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

using Pause = KQ::PauseScene;

// Keeps the buttons' order from top to bottom, so comparing the result checks order as well as
// content.
std::vector<int32_t> Ids(const Pause::Layout& layout)
{
    std::vector<int32_t> ids;
    for (const Pause::ButtonPlan& b : layout.buttons)
        ids.push_back(b.id);
    return ids;
}

std::vector<std::string> Captions(const Pause::Layout& layout)
{
    std::vector<std::string> captions;
    for (const Pause::ButtonPlan& b : layout.buttons)
        captions.push_back(b.caption);
    return captions;
}

// PlanButtons works from a Situation alone, so the whole table runs without a game, a session or a
// scene.
TEST(PauseSceneButtons, EachKindOfGameGetsItsButtonsCaptionsAndBlock)
{
    // Every flag not set here keeps its default, so each situation below differs from a plain one
    // only by what it names.
    auto situation = [](int32_t kind) {
        Pause::Situation s;
        s.kind = kind;
        return s;
    };
    // The flag tells a running mission from a screen without one, such as the campaign map.
    auto mission = [&](int32_t kind) {
        Pause::Situation s = situation(kind);
        s.mission = true;
        return s;
    };
    Pause::Situation tutorial = mission(Pause::KIND_REALTIME_BUILDING);
    tutorial.tutorial = true;
    Pause::Situation campaignBuild = mission(Pause::KIND_REALTIME_BUILDING);
    campaignBuild.campaignMission = true;
    Pause::Situation campaignFlight = mission(Pause::KIND_FLIGHT);
    campaignFlight.campaignMission = true;
    campaignFlight.flightPhase = true;
    Pause::Situation onlineHuman = mission(Pause::KIND_FLIGHT);
    onlineHuman.onlineGame = true;
    // Copied from the game with a human opponent, so the one changed flag alone must turn the
    // forfeit caption into the cancel caption. The online mission below is made the same way and
    // gains only its info button.
    Pause::Situation onlineAI = onlineHuman;
    onlineAI.opponentsAllAI = true;
    Pause::Situation onlineMission = onlineHuman;
    onlineMission.onlineMission = true;
    Pause::Situation challenge = mission(Pause::KIND_TURN_BASED_BUILDING);
    challenge.expansionChallenge = true;
    Pause::Situation custom = mission(Pause::KIND_REALTIME_BUILDING);
    Pause::Situation turnTutorial = mission(Pause::KIND_TURN_BASED_BUILDING);
    turnTutorial.turnTutorialPending = true;
    // The same pending tutorial as above in real-time building: the flag by itself must not add
    // the info button.
    Pause::Situation turnTutorialElsewhere = mission(Pause::KIND_REALTIME_BUILDING);
    turnTutorialElsewhere.turnTutorialPending = true;

    // The ids are plain numbers, so renumbering the constants shows up here. Going by the
    // captions, 1 resumes, 2 leaves, 7 resets the campaign, 8 and 10 end a campaign mission and an
    // online game, 11 shows information, 12 cancels and 13 gives up a flight. The row count is the
    // number of buttons except on the challenge map, which keeps three rows for two buttons.
    struct Case {
        const char* what;
        Pause::Situation situation;
        std::vector<int32_t> ids;
        std::vector<std::string> captions;
        int rows;
    } const cases[] = {
        {"campaign map",
         situation(Pause::KIND_CAMPAIGN_MAP),
         {1, 2, 7},
         {"resumeBtn", "leaveCampaignMapBtn", "resetCampaignBtn"},
         3},
        {"challenge map: two buttons in a block of three",
         situation(Pause::KIND_CHALLENGE_MAP),
         {1, 2},
         {"resumeBtn", "leaveGameBtn"},
         3},
        {"a flight without a mission",
         situation(Pause::KIND_FLIGHT),
         {1, 2, 12},
         {"resumeBtn", "leaveGameBtn", "cancelGameBtn"},
         3},
        {"tutorial: no leave button", tutorial, {1, 12}, {"resumeBtn", "cancelGameBtn"}, 2},
        {"campaign mission building", campaignBuild, {1, 2, 8}, {"resumeBtn", "leaveGameBtn", "forfeitMissionBtn"}, 3},
        {"campaign mission in flight", campaignFlight, {1, 2, 13}, {"resumeBtn", "leaveGameBtn", "giveUpBtn"}, 3},
        {"online game with a human opponent",
         onlineHuman,
         {1, 2, 10},
         {"resumeBtn", "leaveOnlineGameBtn", "forfeitOnlineBtn"},
         3},
        {"online game of computer opponents only",
         onlineAI,
         {1, 2, 10},
         {"resumeBtn", "leaveOnlineGameBtn", "cancelOnlineBtn"},
         3},
        {"online mission: its info first",
         onlineMission,
         {11, 1, 2, 10},
         {"Show Mission Info", "resumeBtn", "leaveOnlineGameBtn", "forfeitOnlineBtn"},
         4},
        {"expansion challenge", challenge, {1, 2, 12}, {"resumeBtn", "leaveGameBtn", "forfeitMissionBtn"}, 3},
        {"custom game", custom, {1, 2, 12}, {"resumeBtn", "leaveGameBtn", "cancelGameBtn"}, 3},
        {"turn-based tutorial not shown yet",
         turnTutorial,
         {11, 1, 2, 12},
         {"turnTutBtn", "resumeBtn", "leaveGameBtn", "cancelGameBtn"},
         4},
        {"the turn tutorial only in turn-based building",
         turnTutorialElsewhere,
         {1, 2, 12},
         {"resumeBtn", "leaveGameBtn", "cancelGameBtn"},
         3},
    };
    for (const Case& c : cases) {
        Pause::Layout const layout = Pause::PlanButtons(c.situation);
        EXPECT_EQ(Ids(layout), c.ids) << c.what;
        EXPECT_EQ(Captions(layout), c.captions) << c.what;
        EXPECT_EQ(layout.rows, c.rows) << c.what;
        // A row takes 150 and the block adds 50 once: two rows give 350, three give 500 and four
        // give 650.
        EXPECT_FLOAT_EQ(layout.blockHeight, float(c.rows) * 150.0f + 50.0f) << c.what;
        // A caption is normally a key to look up. The info button of an online mission carries
        // finished text instead, while the turn tutorial's button shares its id and still uses a
        // key.
        for (const Pause::ButtonPlan& b : layout.buttons)
            EXPECT_EQ(b.literal, b.id == Pause::ID_INFO && c.situation.onlineMission) << c.what;
    }
}

// A game whose pause menu texts can be missing.
class TextsGame : public KQ::Game {
public:
    // A null result stands for a table that could not be loaded. Tables not listed as missing come
    // from the real loader, so a test loses just the texts it names.
    Ptr<TEV::StringManager> TryToLoadStringsForStringManager(const Kiln::String& table) override
    {
        if (withoutPauseTexts && table == "pausemenuStrings")
            return nullptr;
        if (missingTables.count(table.c_str()))
            return nullptr;
        return KQ::Game::TryToLoadStringsForStringManager(table);
    }
    // Set this before the overlay is built; the test that uses it finds the overlay's texts absent
    // right after building.
    bool withoutPauseTexts = false;
    // Tables may already be loaded when this changes, so the string managers have to be cleared
    // for it to take effect.
    std::set<std::string> missingTables;
};

// Gives every test an English game with the profile Ann, whose online account has id 7, and a
// plain scene beneath the overlay. A test usually calls Mission, sets its flags, then calls Build
// and opens the menu. The order matters, because the buttons and the log panel are made from the
// mission that is there when the overlay is built.
class PauseSceneTest : public GameSessionFixture<TextsGame> {
protected:
    void SetUp() override
    {
        GameSessionFixture::SetUp();
        s3eFileReadConfig();
        game->LoadGameData();
        game->ChangeLanguage("EN");
        profiles = new KQ::Profiles;
        game->SetProfiles(Ptr<TEV::Profiles>(profiles.Get()));
        Ptr<KQ::Profile> ann = new KQ::Profile(Kiln::String("Ann"));
        // The user id has to be 7 because the online reports in these tests carry it; a report for
        // another user does not count.
        ann->onlineAccount = new Kiln::OnlineAccount(7);
        profiles->AddProfile(ann.Get(), true);
        game->campaignScriptHandler = new KQ::CampaignScriptHandler;
        below = new TEV::Scene;
        // This scene is both the main scene and the bottom of the stack, so the tests can read
        // from it whether the menu pauses the game below.
        game->SetMainScene(below.Get());
        game->AddScene(below.Get());
    }
    void TearDown() override
    {
        // The sinks are locals of the test bodies and are gone by now, so the pointer is dropped
        // before the clean-up below can raise an event.
        game->GetAnalytics().SetSink(nullptr);
        pause = nullptr;
        below = nullptr;
        game->CloseMessageWindow();
        // The overlay and the scene below were released above, so clearing the stack lets go of
        // the scenes before the profiles and the base fixture's game go.
        game->ClearScenes();
        game->SetProfiles(nullptr);
        game->campaignScriptHandler = nullptr;
        GameSessionFixture::TearDown();
    }
    // Each call puts a new handler in the game, so flags set through an earlier reference are lost
    // and that reference must no longer be used. Fetch it once, set everything, then build.
    KQ::MissionHandler& Mission()
    {
        game->missionHandler = ClassIIMission(1);
        return *game->missionHandler;
    }
    // The returned reference is good while pause holds the overlay. A second call replaces pause
    // but leaves the earlier overlay on the game's stack, so loops remove it themselves.
    Pause& Build(int32_t kind)
    {
        pause = new Pause(kind);
        game->AddScene(pause.Get());
        return *pause;
    }
    // Writes the game's stored report directly, without telling any overlay, so a test has to ask
    // for the counter's update itself.
    void OnlineGamesInfo(const std::string& yaml)
    {
        game->userOnlineGamesInfo = Kiln::Config::LoadFromYamlString(yaml.data(), int(yaml.size()));
    }

    Ptr<KQ::Profiles> profiles;
    Ptr<TEV::Scene> below;
    Ptr<Pause> pause;
};

TEST_F(PauseSceneTest, TheClosedOverlayShowsItsMenuButtonAndTheOpenMenuItsButtonsAtTheBottom)
{
    KQ::MissionHandler& mission = Mission();
    // Mode 1 makes this a campaign mission for the overlay even though the description's campaign
    // flag stays unset; it is what brings button 8 below.
    mission.missionMode = 1;
    Pause& p = Build(Pause::KIND_REALTIME_BUILDING);
    ASSERT_TRUE(p.menuButton && p.closeButton && p.overlayRoot && p.buttonBlock && p.soundButton);
    EXPECT_TRUE(p.menuButton->IsVisible());
    EXPECT_FALSE(p.closeButton->IsVisible());
    EXPECT_FALSE(p.overlayRoot->IsVisible());
    EXPECT_FALSE(p.IsMenuShown());

    std::vector<int> ids;
    std::vector<std::string> texts;
    // The cast passes over children of the block that are not buttons, so the positions below
    // count buttons only.
    for (const Ptr<TEV::Component>& child : p.buttonBlock->GetChildren())
        if (auto* button = dynamic_cast<TEV::Button*>(child.Get())) {
            ids.push_back(button->GetButtonId());
            texts.push_back(button->GetCaption() ? button->GetCaption()->GetText() : "");
            // The id has just been pushed, so size minus one is this button's index: the third
            // button is expected at 2 * 150 = 300.
            EXPECT_FLOAT_EQ(button->GetY(), float(ids.size() - 1) * 150.0f);
        }
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 8}));
    EXPECT_EQ(texts, (std::vector<std::string>{"Resume", "Save and leave", "Forfeit the mission"}));
    // Three rows: 3 * 150 + 50 = 500, as in the table of planned buttons.
    EXPECT_FLOAT_EQ(p.buttonBlockHeight, 500.0f);
    EXPECT_FLOAT_EQ(p.buttonBlock->GetY() + p.buttonBlockHeight, p.GetRoot()->GetHeight()) << "on the bottom edge";
    EXPECT_FALSE(p.sessionIdText) << "a local game shows no session id";

    p.OnButtonTapped(Pause::ID_MENU);
    EXPECT_TRUE(p.IsMenuShown());
    EXPECT_FALSE(p.menuButton->IsVisible());
    EXPECT_TRUE(p.closeButton->IsVisible());
    EXPECT_TRUE(p.overlayRoot->IsVisible());
    // The last scene of the stack is the topmost one, so opening the menu has to bring the overlay
    // to the end.
    EXPECT_EQ(game->GetScene(game->GetSceneCount() - 1), static_cast<Kiln::BaseScene*>(&p)) << "on top";
    p.OnButtonTapped(Pause::ID_RESUME);
    EXPECT_FALSE(p.IsMenuShown());
    EXPECT_TRUE(p.menuButton->IsVisible());
}

TEST_F(PauseSceneTest, TheBackKeyClosesAnOpenMenuAndOnlyALocalGameIsPausedMeanwhile)
{
    for (bool online : {false, true}) {
        SCOPED_TRACE(online ? "online" : "local");
        // Each pass needs its own mission, set online or local before the overlay is built.
        KQ::MissionHandler& mission = Mission();
        mission.description.isOnline = online;
        Pause& p = Build(Pause::KIND_FLIGHT);
        EXPECT_FALSE(p.OnBackButtonTapped()) << "a closed menu lets the scene below have the key";
        p.ShowPauseMenu();
        // A local game stands still behind its menu, but an online one has other players who do
        // not wait, so the scene below keeps running.
        EXPECT_EQ(below->paused, !online) << "an online game goes on";
        EXPECT_TRUE(p.OnBackButtonTapped()) << "taken";
        EXPECT_FALSE(p.IsMenuShown());
        EXPECT_FALSE(below->paused);
        EXPECT_FALSE(p.IsInputPaused());
        // Takes this pass's overlay off the stack, so the next one is not opened above a leftover.
        game->RemoveScene(pause.Get(), true);
    }
}

TEST_F(PauseSceneTest, TheCounterLeavesOutTheGameBeingPlayed)
{
    // The current game is subtracted only if the list is as long as the count and contains it.
    // With 3 on turn, ids 5, 6, 9 and session 9 the label is 3 - 1 = 2; with ids 5 and 9 only, the
    // lengths differ and it stays 3. At zero the counter is hidden, though its label still reads
    // "0".
    struct Case {
        const char* what;
        std::string info;
        int sessionId;
        bool shown;
        const char* label;
    } const cases[] = {
        {"three on turn, the current among them", "{userID: 7, on_turn_count: 3, sessionIDs: [5, 6, 9]}", 9, true, "2"},
        {"three on turn, the current not among them", "{userID: 7, on_turn_count: 3, sessionIDs: [5, 6, 9]}", 4, true,
         "3"},
        {"the list does not match the count", "{userID: 7, on_turn_count: 3, sessionIDs: [5, 9]}", 9, true, "3"},
        {"only the current game", "{userID: 7, on_turn_count: 1, sessionIDs: [9]}", 9, false, "0"},
        {"none", "{userID: 7, on_turn_count: 0}", 9, false, "0"},
        {"another user's report", "{userID: 8, on_turn_count: 3, sessionIDs: [5, 6, 9]}", 4, false, "0"},
    };
    // One overlay serves all cases, so each update must also undo what the previous case left,
    // including hiding a counter that was visible.
    Pause& p = Build(Pause::KIND_FLIGHT);
    ASSERT_TRUE(p.gamesCounter && p.gamesCounterLabel);
    for (const Case& c : cases) {
        OnlineGamesInfo(c.info);
        session->SetSessionId(c.sessionId);
        p.UpdateOnlineOnTurnCounter();
        EXPECT_EQ(p.gamesCounter->IsVisible(), c.shown) << c.what;
        EXPECT_STREQ(p.gamesCounterLabel->GetText(), c.label) << c.what;
    }
    // The server's report refreshes every overlay on the stack.
    session->SetSessionId(4);
    std::string const yaml = "{userID: 7, on_turn_count: 5, sessionIDs: [1, 2, 3, 5, 6]}";
    // Built as the message the server would send, so the next call goes through the game's own
    // handling of the report and not through the stored field.
    Ptr<Kiln::NetMessageConfig> report(
        new Kiln::NetMessageConfig("user_online_games_info", Kiln::NetMessage::NO_SESSION_ID, true));
    report->SetData(Kiln::Config::LoadFromYamlString(yaml.data(), int(yaml.size())).Get());
    // The test does not call the overlay's update this time. Session 4 is not among the five
    // listed, so nothing is subtracted and the label has to become 5.
    game->ProcessUserOnlineGamesInfo(report.Get());
    EXPECT_TRUE(p.gamesCounter->IsVisible());
    EXPECT_STREQ(p.gamesCounterLabel->GetText(), "5");
}

TEST_F(PauseSceneTest, ForfeitingACampaignMissionFailsItDropsItsAutosaveAndQuitsItsScriptBlock)
{
    RecordingAnalytics analytics;
    game->GetAnalytics().SetSink(&analytics);
    KQ::MissionHandler& mission = Mission();
    mission.missionMode = 1;
    mission.description.isCampaignMission = true;
    Kiln::String const autosave = game->GetCampaignAutosavePath();
    // An empty path would put the files below under a bare extension, and their removal would then
    // prove nothing.
    ASSERT_FALSE(autosave.isEmpty());
    // The path has no extension; an autosave is a pair of files, and the forfeit has to delete
    // both.
    for (const char* ext : {".events", ".info"})
        std::ofstream(home / (std::string(autosave.c_str()) + ext)) << "saved";
    Pause& p = Build(Pause::KIND_REALTIME_BUILDING);
    p.ShowPauseMenu();
    ASSERT_TRUE(p.forfeitMissionButton);
    EXPECT_TRUE(p.forfeitMissionButton->IsEnabled());

    p.OnButtonTapped(Pause::ID_FORFEIT_MISSION);
    EXPECT_FALSE(p.IsMenuShown()) << "the menu closes behind the question";
    // A copy, so the title, text and buttons can still be checked whatever happens to the game's
    // own window.
    KQ::Game::MessageWindow const question = game->GetMessageWindow();
    ASSERT_TRUE(question.shown);
    EXPECT_STREQ(question.title.c_str(), "Are you sure?");
    EXPECT_STREQ(question.text.c_str(), "The mission counts as failed and the campaign goes on without it.");
    ASSERT_EQ(question.buttons.size(), 2u);
    EXPECT_STREQ(question.buttons[0].label.c_str(), "Yes");
    EXPECT_STREQ(question.buttons[1].label.c_str(), "No");

    // "No" is tried first: the mission must survive it, and the forfeit has to be asked for again
    // before "Yes" can end it.
    ASSERT_TRUE(game->AnswerMessageWindow(1));
    EXPECT_TRUE(game->missionHandler) << "no keeps the mission";
    p.OnButtonTapped(Pause::ID_FORFEIT_MISSION);
    ASSERT_TRUE(game->AnswerMessageWindow(0));
    EXPECT_FALSE(game->missionHandler);
    EXPECT_FALSE(game->missionWon);
    for (const char* ext : {".events", ".info"})
        EXPECT_FALSE(std::filesystem::exists(home / (std::string(autosave.c_str()) + ext))) << ext;
    // Either outcome will do: no script at all, or one that no longer runs.
    EXPECT_FALSE(game->campaignScript && game->campaignScript->IsRunning());
    // Exactly one event, so neither the refused question nor a second path through the ending may
    // report the mission's end as well.
    EXPECT_EQ(analytics.named("CampMissionEnd").size(), 1u) << "the forfeit ends the mission";
}

TEST_F(PauseSceneTest, WithoutTheTextsTheForfeitsOnlyCloseTheMenuAndWhileLoadingTheyAreDisabled)
{
    Mission().missionMode = 1;
    game->withoutPauseTexts = true;
    Pause& p = Build(Pause::KIND_REALTIME_BUILDING);
    // The overlay is still built when its table cannot be loaded; it only holds no texts.
    ASSERT_FALSE(p.texts);
    p.ShowPauseMenu();
    // Without texts there is no question to put to the player, so the tap must not go on to the
    // forfeit: the menu closes and the mission stays.
    p.OnButtonTapped(Pause::ID_FORFEIT_MISSION);
    EXPECT_FALSE(p.IsMenuShown());
    EXPECT_FALSE(game->GetMessageWindow().shown);
    EXPECT_TRUE(game->missionHandler);

    session->SetIsLoading(true);
    // Whether the forfeit can be used is decided when the menu is shown, so the test shows it
    // again after each change of the loading state.
    p.ShowPauseMenu();
    ASSERT_TRUE(p.forfeitMissionButton);
    EXPECT_FALSE(p.forfeitMissionButton->IsEnabled()) << "not while a saved game replays";
    EXPECT_TRUE(p.forfeitMissionButton->HasVisualState(TEV::Component::VS_DIMMED));
    session->SetIsLoading(false);
    p.ShowPauseMenu();
    EXPECT_TRUE(p.forfeitMissionButton->IsEnabled());
    // Opening the menu again has to clear the dimmed look as well as enable the button, or it
    // would work while looking unavailable.
    EXPECT_FALSE(p.forfeitMissionButton->HasVisualState(TEV::Component::VS_DIMMED));
}

TEST_F(PauseSceneTest, GivingUpOutsideTheFlightsQuestionIsDisabledAndDoesNothing)
{
    KQ::MissionHandler& mission = Mission();
    mission.missionMode = 1;
    // Phase 1 makes the overlay offer the give-up button here; a campaign mission still being
    // built gets the forfeit button instead.
    mission.phase = 1;
    Pause& p = Build(Pause::KIND_FLIGHT);
    p.ShowPauseMenu();
    ASSERT_TRUE(p.giveUpButton);
    // The main scene is the fixture's plain one, so there is no flight to give up even though the
    // mission says it is in that phase.
    EXPECT_FALSE(p.IsAbleToGiveUpFlight()) << "the main scene is no flight";
    EXPECT_FALSE(p.giveUpButton->IsEnabled());
    // Calling the handler directly goes past the disabled button, so the handler itself must
    // refuse: no question appears and the menu stays open.
    p.OnButtonTapped(Pause::ID_GIVE_UP);
    EXPECT_TRUE(p.IsMenuShown());
    EXPECT_FALSE(game->GetMessageWindow().shown);
}

TEST_F(PauseSceneTest, ForfeitingAChallengeMissionReturnsToItsMapWithThatMissionsDetails)
{
    RecordingAnalytics analytics;
    game->GetAnalytics().SetSink(&analytics);
    KQ::MissionHandler& mission = Mission();
    mission.missionMode = 2;
    mission.description.isSingleplayerChallenge = true;
    // The number comes back at the end as the map's detailed mission, which shows that it is
    // carried over before the mission is dropped.
    mission.description.challengeMission.missionIndex = 6;
    Pause& p = Build(Pause::KIND_TURN_BASED_BUILDING);
    p.ShowPauseMenu();
    // A challenge uses the general cancel button and only changes its caption. The question that
    // follows is therefore the one about ending the game, not the campaign's.
    ASSERT_TRUE(p.cancelGameButton);
    EXPECT_STREQ(p.cancelGameButton->GetCaption()->GetText(), "Forfeit the mission");
    p.OnButtonTapped(Pause::ID_CANCEL_GAME);
    KQ::Game::MessageWindow const question = game->GetMessageWindow();
    ASSERT_TRUE(question.shown);
    EXPECT_STREQ(question.text.c_str(), "The game ends here and what was played is lost.");
    ASSERT_TRUE(game->AnswerMessageWindow(0));
    EXPECT_FALSE(game->missionHandler);
    // The change of scene takes effect with the next frame, so the current scene is looked at only
    // after an update.
    game->update(16.0f);
    auto* map = dynamic_cast<KQ::SingleChallengeScene*>(game->getCurrentScene().Get());
    ASSERT_TRUE(map) << "the challenge map";
    EXPECT_TRUE(map->detailedMission);
    EXPECT_EQ(map->detailedMissionIndex, 6u);
    EXPECT_EQ(analytics.named("VR_MissionEnd").size(), 1u) << "the cancel ends the mission";
}

TEST_F(PauseSceneTest, CancellingATutorialEndsItsAttemptAndLeavingAGameKeepsItsAutosave)
{
    RecordingAnalytics analytics;
    game->GetAnalytics().SetSink(&analytics);
    // The profile's folder has to exist under the test's home before the analytics are loaded from
    // it.
    std::filesystem::create_directories(home / "profiles" / "Ann");
    game->GetAnalytics().LoadSavedData(Kiln::String("profiles/Ann/"));
    Mission().description.isTutorial = true;
    // Reports a first step, so there is an attempt under way that the cancel can end.
    game->GetAnalytics().TutorialStep(Kiln::String("1Start"), 1);
    Pause& p = Build(Pause::KIND_REALTIME_BUILDING);
    p.ShowPauseMenu();
    EXPECT_FALSE(p.leaveButton) << "a tutorial is not left for later";
    p.OnButtonTapped(Pause::ID_CANCEL_GAME);
    ASSERT_TRUE(game->AnswerMessageWindow(0));
    EXPECT_FALSE(game->missionHandler);
    // One attempt must give one end, and its result tells a cancelled tutorial from one that was
    // finished.
    std::vector<RecordingAnalytics::Event> const ends = analytics.named("TutorialEnd");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].at("Result"), "ThrownOut");

    // A custom game left from the menu keeps its autosave for a later return.
    session = new KQ::GameSession;
    // The second half needs its own session and mission, and a newly built overlay, since the
    // first one was made for a tutorial and has no leave button.
    game->changeGameSession(session, true);
    Mission();
    Kiln::String const autosave = game->GetCustomAutosavePath();
    std::ofstream(home / (std::string(autosave.c_str()) + ".events")) << "saved";
    Pause& again = Build(Pause::KIND_REALTIME_BUILDING);
    again.ShowPauseMenu();
    // Leaving asks no question: the mission and the running session are gone as soon as the tap
    // returns.
    again.OnButtonTapped(Pause::ID_LEAVE);
    EXPECT_FALSE(game->missionHandler);
    EXPECT_FALSE(KQ::GetZUDezeSession()) << "the game stops";
    // This is what sets leaving apart from a forfeit, which deletes the autosave: the file has to
    // stay for the player to come back to.
    EXPECT_TRUE(std::filesystem::exists(home / (std::string(autosave.c_str()) + ".events")));
    game->update(16.0f);
    EXPECT_STREQ(game->getCurrentScene()->GetTEVClassName(), "MainMenuScene");
}

TEST_F(PauseSceneTest, TheSoundButtonOpensTheOptionsOverlayMadeOnceAndKeptAboveTheMenu)
{
    Pause& p = Build(Pause::KIND_FLIGHT);
    p.ShowPauseMenu();
    Kiln::TapGestureEvent tap;
    // The tap is sent as a gesture on the button itself, so the path from the button to its action
    // is covered too.
    EXPECT_TRUE(p.ProcessGesture(p.soundButton.Get(), &tap));
    ASSERT_TRUE(p.soundOverlay);
    EXPECT_TRUE(p.soundOverlay->IsActive());
    Ptr<KQ::SoundOptionsScene> const first = p.soundOverlay;
    // The options are switched off but not destroyed, so the second tap must find the same scene
    // and make it active again.
    first->SetSoundOptionsSceneActive(false);
    EXPECT_TRUE(p.ProcessGesture(p.soundButton.Get(), &tap));
    EXPECT_EQ(p.soundOverlay, first) << "made once, shown again";
    EXPECT_TRUE(first->IsActive());
    p.HidePauseMenu();
    p.ShowPauseMenu();
    // Showing the menu raises the overlay to the top of the stack, which would cover options that
    // are still active; they have to be raised after it.
    EXPECT_EQ(game->GetScene(game->GetSceneCount() - 1), static_cast<Kiln::BaseScene*>(first.Get()))
        << "the options stay above the menu";
}

// The overlay's components take no ids from the running game: a game replays with the same
// ids whether its menu was ever built or not.
TEST_F(PauseSceneTest, BuildingTheOverlayTakesNoComponentIdsFromTheGame)
{
    Mission();
    // A needed starting point: if the session gave out no ids at all, the comparisons below would
    // hold without proving anything.
    ASSERT_TRUE(session->IsRegisteringComponents());
    // Takes an id before the overlay is built, to have a number that the component made afterwards
    // can be compared with.
    Ptr<TEV::Component> first = new TEV::Component;
    TEV::ComponentID const before = session->GetComponentManager().GetLastId();
    Pause& p = Build(Pause::KIND_FLIGHT);
    p.ShowPauseMenu();
    p.HidePauseMenu();
    EXPECT_EQ(session->GetComponentManager().GetLastId(), before);
    // An id of -1 marks a component that was never registered with the session.
    EXPECT_EQ(p.menuButton->GetComponentID(), TEV::ComponentID(-1));
    EXPECT_TRUE(session->IsRegisteringComponents()) << "registration is on again";
    Ptr<TEV::Component> next = new TEV::Component;
    // The two components must have neighbouring ids: a single id taken by the overlay in between
    // would leave a gap and shift every later id in a replay.
    EXPECT_EQ(next->GetComponentID(), first->GetComponentID() + 1);
}

// ---- The games to switch to ----------------------------------------------------------------

class PauseSessionsTest : public PauseSceneTest {
protected:
    // The list fits its entries to its width, their heights with them.
    static float Fitted(float height) { return height * 1400.0f / 1520.0f; }
    // The autosaves, named as the game names them, under the test's home.
    static std::string Events(const Kiln::String& autosave) { return std::string(autosave.c_str()) + ".events"; }
    // The list only asks whether an autosave exists, so the content does not matter. Missing
    // folders are made first, because a stream does not create them and the file would silently
    // not appear.
    void Touch(const std::string& path)
    {
        std::filesystem::path const file = home / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << "saved";
    }
    // The campaign's map has a save of its own besides that of a mission. When only this one
    // exists, the list offers the map instead of a mission.
    std::string CampaignWorldFile()
    {
        return std::string(game->GetCampaignSaveFolder().c_str()) + "autosavecampaign.ccamp";
    }
    // With campaignMission false the campaign is left with its map save alone; the other kinds of
    // game get their files either way.
    void TouchAll(bool campaignMission)
    {
        Touch(Events(game->GetCustomAutosavePath()));
        Touch(CampaignWorldFile());
        if (campaignMission)
            Touch(Events(game->GetCampaignAutosavePath()));
        Touch(Events(game->GetVoidRelicsAutosavePath()));
        Touch(Events(game->GetPaPAutosavePath()));
    }
    // The list's entries, top to bottom: a local one by its kind, a running one by 100 + id.
    std::vector<int> Entries(const Pause& p)
    {
        std::vector<int> entries;
        // Entries of neither type are left out, so a result that is too short can also mean an
        // entry of an unexpected kind. A running game 12 appears as 112.
        for (int i = 0; i < p.sessionsList->GetScrollItemsCount(); ++i) {
            TEV::Component* entry = p.sessionsList->GetScrollItemContent(i);
            if (auto* local = dynamic_cast<KQ::SinglePlayerSession*>(entry))
                entries.push_back(local->kind);
            else if (auto* running = dynamic_cast<KQ::RunningMultiplayerSession*>(entry))
                entries.push_back(100 + running->sessionId);
        }
        return entries;
    }
    // Goes through the game's handling of a server message, so the overlay hears of it as a
    // listener, unlike a report written straight into the game's field.
    void Report(const std::string& yaml)
    {
        Ptr<Kiln::NetMessageConfig> report(
            new Kiln::NetMessageConfig("user_online_games_info", Kiln::NetMessage::NO_SESSION_ID, true));
        report->SetData(Kiln::Config::LoadFromYamlString(yaml.data(), int(yaml.size())).Get());
        game->ProcessUserOnlineGamesInfo(report.Get());
    }
    // A tap on the list's entry at the index; false when the list has none there.
    bool TapEntry(Pause& p, int index)
    {
        // The return value tells a tap that did nothing from a tap on a row that does not exist;
        // without it a missing entry would pass for an ignored one.
        TEV::ScrollItem* item = p.sessionsList->GetScrollItem(index);
        if (!item)
            return false;
        p.OnSessionEntryTapped(item->GetContent());
        return true;
    }
};

TEST_F(PauseSessionsTest, LocalGamesAreListedInTheirOrderWithoutTheOneBeingPlayed)
{
    using S = KQ::SinglePlayerSession;
    enum Running { NONE, CUSTOM, PASS_AND_PLAY, CHALLENGE, CAMPAIGN, ONLINE, STRANGE };
    // The order is fixed: custom game, campaign, challenges, pass-and-play, with the campaign
    // shown once, as its mission if there is one and otherwise as its map. The game being played
    // is left out. A challenge also leaves out the custom game, so two entries are missing there.
    struct Case {
        const char* what;
        Running running;
        bool onCampaignMap;
        bool files;
        bool campaignMission;
        std::vector<int> entries;
    } const cases[] = {
        {"no game: every autosave",
         NONE,
         false,
         true,
         true,
         {S::CUSTOM_GAME, S::CAMPAIGN_MISSION, S::CHALLENGES, S::PASS_AND_PLAY}},
        {"the campaign without a mission autosave",
         NONE,
         false,
         true,
         false,
         {S::CUSTOM_GAME, S::CAMPAIGN_MAP, S::CHALLENGES, S::PASS_AND_PLAY}},
        {"playing a custom game", CUSTOM, false, true, true, {S::CAMPAIGN_MISSION, S::CHALLENGES, S::PASS_AND_PLAY}},
        {"playing pass-and-play",
         PASS_AND_PLAY,
         false,
         true,
         true,
         {S::CUSTOM_GAME, S::CAMPAIGN_MISSION, S::CHALLENGES}},
        {"playing a challenge", CHALLENGE, false, true, true, {S::CAMPAIGN_MISSION, S::PASS_AND_PLAY}},
        {"playing a campaign mission", CAMPAIGN, false, true, true, {S::CUSTOM_GAME, S::CHALLENGES, S::PASS_AND_PLAY}},
        {"playing online",
         ONLINE,
         false,
         true,
         true,
         {S::CUSTOM_GAME, S::CAMPAIGN_MISSION, S::CHALLENGES, S::PASS_AND_PLAY}},
        {"on the campaign map", NONE, true, true, true, {S::CUSTOM_GAME, S::CHALLENGES, S::PASS_AND_PLAY}},
        {"no autosave", NONE, false, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the autosaves of the case before, so the files present are just those this case
        // asks for.
        std::filesystem::remove_all(home / "profiles");
        if (c.files)
            TouchAll(c.campaignMission);
        game->missionHandler = nullptr;
        if (c.running != NONE) {
            KQ::MissionDescription& d = Mission().description;
            d.isPassAndPlay = c.running == PASS_AND_PLAY;
            // A pass-and-play game also carries the online flag, so the overlay has to look at the
            // pass-and-play flag first or it would take this case for an online game and list all
            // four entries.
            d.isOnline = c.running == PASS_AND_PLAY || c.running == ONLINE;
            d.isSingleplayerChallenge = c.running == CHALLENGE;
            d.isCampaignMission = c.running == CAMPAIGN;
        }
        // On the campaign map no mission runs, so the main scene and the overlay's kind are what
        // tells the overlay to leave the campaign out.
        Ptr<Kiln::BaseScene> const main =
            c.onCampaignMap ? Ptr<Kiln::BaseScene>(new KQ::CampaignScene) : Ptr<Kiln::BaseScene>(below.Get());
        game->SetMainScene(main.Get());
        Pause& p = Build(c.onCampaignMap ? Pause::KIND_CAMPAIGN_MAP : Pause::KIND_REALTIME_BUILDING);
        p.ShowPauseMenu();
        EXPECT_EQ(Entries(p), c.entries);
        EXPECT_EQ(p.sessionsCaption->IsVisible(), !c.entries.empty());
        // Four entries of 110 make 440, which becomes about 405.3 once fitted from a width of 1520
        // to 1400; no entries make a list of height 0.
        EXPECT_FLOAT_EQ(p.sessionsList->GetHeight(), Fitted(110.0f * float(c.entries.size())));
        p.HidePauseMenu();
        // The plain scene is made the main one again before the overlay goes, so a campaign map
        // does not stay on as the main scene.
        game->SetMainScene(below.Get());
        game->RemoveScene(pause.Get(), true);
    }
}

TEST(PauseSessionEntries, EachKindHasItsNameAndIconAndOtherKindsNone)
{
    using S = KQ::SinglePlayerSession;
    struct Case {
        int32_t kind;
        const char* key;
        const char* icon;
    } const cases[] = {
        {S::CAMPAIGN_MAP, "campaign_map", "multiplayerMenu/icon_campaign.png"},
        {S::CAMPAIGN_MISSION, "campaign_mission", "multiplayerMenu/icon_campaign.png"},
        {S::PASS_AND_PLAY, "pass_and_play", "multiplayerMenu/icon_pass_and_play.png"},
        {S::CUSTOM_GAME, "custom_game", "multiplayerMenu/icon_custom_game.png"},
        {S::CHALLENGES, "challenges", "multiplayerMenu/icon_void_relics.png"},
        {5, "", "multiplayerMenu/"},
        {-1, "", "multiplayerMenu/"},
    };
    // The last two kinds lie outside the known ones: their caption key is empty and the picture's
    // path stops at the folder.
    for (const Case& c : cases) {
        EXPECT_STREQ(S::CaptionKey(c.kind), c.key) << c.kind;
        EXPECT_STREQ(S::IconPicture(c.kind).c_str(), c.icon) << c.kind;
    }
    // An entry of an unknown kind can still be made: its caption is empty and its size is the
    // usual 1520 by 110, the size the list then scales to its own width.
    Ptr<S> entry = new S(S::EType(7));
    EXPECT_STREQ(entry->caption->GetText(), "");
    EXPECT_FLOAT_EQ(entry->GetWidth(), 1520.0f);
    EXPECT_FLOAT_EQ(entry->GetHeight(), 110.0f);
    EXPECT_STREQ(entry->GetTEVClassName(), "SinglePlayerSession");
    EXPECT_TRUE(entry->Is(TEV::MultiArea::CLASS_NAME));
}

// Three running games: the one being played (9), one on a downloaded mission not on the
// device (12) and another (13, its name holding markup).
const char* const kThreeRunning =
    "{userID: 7, on_turn_count: 0, runningSessions: ["
    "{sessionID: 9, name: current, updated_at: 300},"
    "{sessionID: 12, name: faraway, updated_at: 100, settings: {multiplayermission: mission_not_here}},"
    "{sessionID: 13, name: '<b>Bold</b> & co', updated_at: 200}]}";

TEST_F(PauseSessionsTest, RunningGamesFollowTheLocalOnesOnceEachAndTheUnavailableOneIgnoresTaps)
{
    Touch(Events(game->GetCustomAutosavePath()));
    KQ::MissionDescription& d = Mission().description;
    d.isOnline = true;
    session->SetSessionId(9);
    Pause& p = Build(Pause::KIND_FLIGHT);
    // The overlay starts listening for reports when it is built, not when its menu is first
    // opened.
    EXPECT_EQ(game->GetRunningSessionsListenersCount(), 1u);
    p.ShowPauseMenu();
    // Without a connection the request is held back. The report that follows is handed in by the
    // test and is taken all the same.
    EXPECT_EQ(p.runningSessionsRequestState, Pause::REQUEST_WAITING_FOR_CONNECTION) << "no connection here";
    Report(kThreeRunning);
    // Descending in the lobby's order (the latest update first there): 12 (100), then 13 (200).
    EXPECT_EQ(Entries(p), (std::vector<int>{KQ::SinglePlayerSession::CUSTOM_GAME, 112, 113}));
    // Three rows give 330, fitted to about 303.9. Entries not brought to the same height would
    // break this sum.
    EXPECT_FLOAT_EQ(p.sessionsList->GetHeight(), Fitted(3.0f * 110.0f)) << "every row 110 high";
    auto* bold = dynamic_cast<KQ::RunningMultiplayerSession*>(p.sessionsList->GetScrollItemContent(2));
    ASSERT_TRUE(bold);
    // The label reads markup, so the characters of a player's text that would start it are
    // escaped. Each is escaped once; a second pass would turn "&lt;" into "&amp;lt;".
    EXPECT_STREQ(bold->nameLabel->GetText(), "&lt;b&gt;Bold&lt;/b&gt; &amp; co") << "shown as typed";

    Report(kThreeRunning);
    EXPECT_EQ(Entries(p), (std::vector<int>{KQ::SinglePlayerSession::CUSTOM_GAME, 112, 113})) << "not twice";
    // Here the running sessions are a single mapping where a sequence is expected. The list must
    // keep what it had, neither emptied nor given a game 14.
    Report("{userID: 7, runningSessions: {sessionID: 14}}");
    EXPECT_EQ(Entries(p), (std::vector<int>{KQ::SinglePlayerSession::CUSTOM_GAME, 112, 113}))
        << "a report of another shape changes nothing";

    // True only says that the row exists. That the tap had no effect shows in the window staying
    // closed.
    EXPECT_TRUE(TapEntry(p, 1));
    EXPECT_FALSE(game->GetMessageWindow().shown) << "a game on a mission not on the device";
    EXPECT_TRUE(TapEntry(p, 2));
    KQ::Game::MessageWindow const question = game->GetMessageWindow();
    ASSERT_TRUE(question.shown);
    EXPECT_STREQ(question.title.c_str(), "Switch games?");
    EXPECT_STREQ(question.text.c_str(), "Leave this game and open the online game? This game waits for you.");
    ASSERT_EQ(question.buttons.size(), 2u);
    EXPECT_STREQ(question.buttons[0].label.c_str(), "Stay");
    // Button 0 stays. The chosen entry has to be forgotten, so that it is not still selected when
    // the menu is used again.
    ASSERT_TRUE(game->AnswerMessageWindow(0));
    EXPECT_FALSE(p.selectedSession);
    EXPECT_TRUE(p.IsMenuShown());

    // Five running games: the list stops at 500 and scrolls.
    Report("{userID: 7, runningSessions: [{sessionID: 21}, {sessionID: 22}, {sessionID: 23}, {sessionID: 24}]}");
    // Four running games and the custom one make five rows; 12 and 13 are gone, as a new report
    // replaces the earlier running games. Five rows would need 550, about 506.6 once fitted, so
    // the limit of 500 applies.
    EXPECT_EQ(Entries(p).size(), 5u);
    EXPECT_FLOAT_EQ(p.sessionsList->GetHeight(), 500.0f);

    game->RemoveScene(pause.Get(), true);
    // The test still holds the overlay at this point, so it is the removal from the game that ends
    // the listening, not the overlay's destruction.
    EXPECT_EQ(game->GetRunningSessionsListenersCount(), 0u) << "released with the scene";
}

TEST_F(PauseSessionsTest, WithoutAnAccountNoRunningGameIsListed)
{
    // Taken away before the overlay is built. The report still names user 7, but there is no
    // account left for it to belong to.
    game->GetActiveProfile()->onlineAccount = nullptr;
    Pause& p = Build(Pause::KIND_FLIGHT);
    p.ShowPauseMenu();
    Report(kThreeRunning);
    EXPECT_TRUE(Entries(p).empty());
    EXPECT_FALSE(p.sessionsCaption->IsVisible());
}

TEST_F(PauseSessionsTest, ChoosingALocalGameLoadsItsAutosaveInItsMode)
{
    Touch(Events(game->GetPaPAutosavePath()));
    Mission();
    // Set to another mode first, so the change to pass-and-play below can only come from the
    // choice made in the list.
    game->lastUsedMode = KQ::Game::MODE_CUSTOM;
    Pause& p = Build(Pause::KIND_REALTIME_BUILDING);
    p.ShowPauseMenu();
    ASSERT_EQ(Entries(p), (std::vector<int>{KQ::SinglePlayerSession::PASS_AND_PLAY}));
    ASSERT_TRUE(TapEntry(p, 0));
    EXPECT_STREQ(game->GetMessageWindow().text.c_str(), "Leave this game and go on with the pass-and-play game?");
    // Button 1 leaves this game. The menu closes, the mode changes and the selection is cleared
    // before the answer returns.
    ASSERT_TRUE(game->AnswerMessageWindow(1));
    EXPECT_FALSE(p.IsMenuShown());
    EXPECT_EQ(game->lastUsedMode, KQ::Game::MODE_PASS_AND_PLAY);
    EXPECT_FALSE(p.selectedSession);
    // With no accepted events the list takes no more gestures, so a tap cannot start another load
    // on top of this one.
    EXPECT_TRUE(p.sessionsList->acceptedEvents.empty()) << "no second choice while it loads";
}

TEST_F(PauseSessionsTest, AnOnlineGameThatDoesNotComeGivesTheScreenBack)
{
    Mission().description.isOnline = true;
    session->SetSessionId(9);
    Pause& p = Build(Pause::KIND_FLIGHT);
    p.ShowPauseMenu();
    Report(kThreeRunning);
    // There is no local autosave here, so the running games begin at index 0: index 1 is session
    // 13, the one that can be played.
    ASSERT_TRUE(TapEntry(p, 1));
    ASSERT_TRUE(game->AnswerMessageWindow(1));
    ASSERT_TRUE(p.IsLoadingSession());
    EXPECT_TRUE(p.loadingLabel->IsVisible());
    // Its picture has twice the pixels of the size it is drawn at, sharp in a large window.
    Kiln::ImageLoader reload;
    ASSERT_TRUE(reload.Init("rom://common/connecting.png", 1, false));
    // The loader reports the picture's size in pixels, so it is divided by the scale of 2 before
    // it is compared with the size the label is drawn at.
    EXPECT_EQ(reload.GetPixelScale(), 2);
    EXPECT_EQ(reload.GetWidth() / reload.GetPixelScale(), int(p.loadingLabel->GetWidth()));
    EXPECT_EQ(reload.GetHeight() / reload.GetPixelScale(), int(p.loadingLabel->GetHeight()));
    // While a game loads, the scene below is held still and takes no input even though this is an
    // online game, whose menu alone would not pause it.
    EXPECT_TRUE(below->paused);
    EXPECT_TRUE(below->IsInputPaused());
    // Not connected: the next frame gives up.
    p.update(16.0f);
    EXPECT_FALSE(p.IsLoadingSession());
    EXPECT_FALSE(below->paused);
    EXPECT_FALSE(below->IsInputPaused());

    // A refused load does the same.
    p.ShowPauseMenu();
    Report(kThreeRunning);
    ASSERT_TRUE(TapEntry(p, 1));
    ASSERT_TRUE(game->AnswerMessageWindow(1));
    ASSERT_TRUE(p.IsLoadingSession());
    // The id is that of the session asked for. The refusal arrives as a direct call, so the screen
    // must come back at once, with no further frame.
    game->OnSessionLoadError(13, Kiln::String("locked"));
    EXPECT_FALSE(p.IsLoadingSession());
    EXPECT_FALSE(below->paused);
}

// ---- The log panel --------------------------------------------------------------------------

TEST_F(PauseSceneTest, TheLogCaptionNamesTheKindOfGame)
{
    // Each case gives the caption with all tables present and the fallback when the game-select
    // and expansion tables are missing. Names taken from the mission itself are the same in both.
    struct Case {
        const char* what;
        std::function<void(KQ::MissionHandler&)> set;
        const char* withTables;
        const char* withoutTables;
    } const cases[] = {
        {"pass-and-play", [](KQ::MissionHandler& m) { m.description.isPassAndPlay = m.description.isOnline = true; },
         "Pass and Play", "P&P"},
        {"online mission",
         [](KQ::MissionHandler& m) {
             m.description.isOnline = m.description.isMultiplayerMission = true;
             m.description.multiplayerMissionName = "Race";
             m.description.ownerLogin = "bob";
         },
         "Race (bob)", "Race (bob)"},
        {"online game",
         [](KQ::MissionHandler& m) {
             m.description.isOnline = true;
             m.description.name = "Quick one";
         },
         "Quick one", "Quick one"},
        {"campaign mission", [](KQ::MissionHandler& m) { m.missionMode = 1; }, "Campaign mission", "Campaign mission"},
        {"the tutorial, run as a campaign mission",
         [](KQ::MissionHandler& m) {
             // The tutorial also has the campaign's mode, so it must be recognised first or its
             // caption would read "Campaign mission".
             m.missionMode = 1;
             m.description.isTutorial = true;
         },
         "Tutorial", "Tutorial"},
        {"expansion challenge",
         [](KQ::MissionHandler& m) {
             // The mission's name is a key into the expansion's table and becomes "Relic Drift";
             // without that table the general "VR Mission" is used, not the bare key.
             m.description.isSingleplayerChallenge = true;
             m.description.name = "vr_relic_drift";
         },
         "Relic Drift", "VR Mission"},
        {"a campaign description outside the campaign",
         [](KQ::MissionHandler& m) { m.description.isCampaignMission = true; }, "Very strange game",
         "Very strange game"},
        {"custom game", [](KQ::MissionHandler&) {}, "Custom Game", "Custom game"},
    };
    for (bool tables : {true, false}) {
        game->missingTables.clear();
        if (!tables)
            game->missingTables = {"gameselectStrings", "voidrelicsStrings"};
        // Tables loaded in the pass before would still be found and hide the missing ones, so they
        // are dropped and have to be loaded again.
        game->ClearStringManagers();
        for (const Case& c : cases) {
            KQ::MissionHandler& m = Mission();
            c.set(m);
            // The caption depends on the mission alone, so this overlay is made just to be asked
            // and is not added to the game.
            Pause p(Pause::KIND_FLIGHT);
            EXPECT_STREQ(p.GetLogCaption().c_str(), tables ? c.withTables : c.withoutTables) << c.what;
        }
    }
    game->missionHandler = nullptr;
    EXPECT_STREQ(Pause(Pause::KIND_CAMPAIGN_MAP).GetLogCaption().c_str(), "") << "no mission";
}

TEST_F(PauseSceneTest, AChallengesObjectivesSitAboveTheLogWhichFillsTheRestOfThePanel)
{
    KQ::MissionDescription& d = Mission().description;
    d.isSingleplayerChallenge = true;
    d.winConditions.AddWinCondition(KQ::MissionDescriptionTypes::WinCondition::ScoreDidntLose);
    d.winConditions.AddWinCondition(KQ::MissionDescriptionTypes::WinCondition::ScoreWinner);
    d.winConditions.AddWinCondition(KQ::MissionDescriptionTypes::WinCondition::BeTheFirstInTheFinishLine);
    // Makes sure that all three were kept as separate conditions, since the six children counted
    // below rest on it.
    ASSERT_EQ(d.winConditions.GetConditions().size(), 3u);
    Pause& p = Build(Pause::KIND_TURN_BASED_BUILDING);
    ASSERT_TRUE(p.logPanel && p.logArea && p.objectivesHeader);
    std::vector<float> ys;
    for (const Ptr<TEV::Component>& child : p.objectivesHeader->GetChildren())
        ys.push_back(child->GetY());
    ASSERT_EQ(ys.size(), 6u) << "caption, three objectives, rules caption, rules";
    // The caption stands at 30 and the objectives at 90, 140 and 190, each 50 below the last; the
    // caption of the rules follows at 270 and their text at 305.
    EXPECT_EQ(ys, (std::vector<float>{30.0f, 90.0f, 140.0f, 190.0f, 270.0f, 305.0f}));
    EXPECT_FLOAT_EQ(p.objectivesHeader->GetHeight(), p.objectivesHeader->GetChildren().back()->GetBottom() + 20.0f);

    p.ShowPauseMenu();
    // The log gets what is left of the panel: 40 at the top, its caption, the objectives with a
    // gap of 20, and 30 at the bottom are taken off. Without objectives only 70 and the caption
    // go.
    EXPECT_FLOAT_EQ(p.logArea->GetHeight(), p.logPanel->GetHeight() - 40.0f - p.logCaption->GetHeight() -
                                                (p.objectivesHeader->GetHeight() + 20.0f) - 30.0f);
}

TEST_F(PauseSceneTest, TheLogPanelFollowsTheListAndATutorialHasNoList)
{
    for (bool tutorial : {false, true}) {
        SCOPED_TRACE(tutorial ? "tutorial" : "custom game");
        // A pass-and-play autosave exists in both passes, so the tutorial's empty list comes from
        // the tutorial and not from a lack of games to show.
        std::ofstream(home / (std::string(game->GetPaPAutosavePath().c_str()) + ".events")) << "saved";
        Mission().description.isTutorial = tutorial;
        session->log = new TEV::Log;
        session->log->AddEntry(Kiln::String("Ann builds"));
        session->log->AddEntry(Kiln::String("Bob flies"));
        Pause& p = Build(Pause::KIND_REALTIME_BUILDING);
        ASSERT_TRUE(p.logPanel && p.logArea && p.sessionsList);
        p.ShowPauseMenu();
        // A tutorial's list counts as having no height, so the panel starts 30 below the top of
        // the list instead of 30 below its bottom edge.
        float const listBottom = p.sessionsList->GetY() + (tutorial ? 0.0f : p.sessionsList->GetHeight());
        EXPECT_FLOAT_EQ(p.logPanel->GetY(), listBottom + 30.0f);
        EXPECT_EQ(p.sessionsList->GetScrollItemsCount(), tutorial ? 0 : 1);
        // The panel is held between the list above and the buttons below with a gap of 30 at each
        // end, so a longer list makes the panel shorter and does not push it over the buttons.
        EXPECT_FLOAT_EQ(p.logPanel->GetBottom(), p.GetRoot()->GetHeight() - p.buttonBlockHeight - 30.0f)
            << "down to the buttons";
        EXPECT_FLOAT_EQ(p.logArea->GetHeight(), p.logPanel->GetHeight() - 70.0f - p.logCaption->GetHeight());
        EXPECT_EQ(p.logArea->GetEntriesCount(), 2);
        game->RemoveScene(pause.Get(), true);
        pause = nullptr;
    }
    game->missionHandler = nullptr;
    Pause& map = Build(Pause::KIND_CAMPAIGN_MAP);
    EXPECT_FALSE(map.logPanel) << "no mission, no panel";
    // Without a mission there is no panel to lay out, and the call has to cope with that.
    map.SetLogHeight(true);
}

TEST_F(PauseSceneTest, AnOnlineMissionsRulesWindowSitsInThePanelWithAWideTouchArea)
{
    for (bool rules : {false, true}) {
        SCOPED_TRACE(rules ? "with rules pages" : "without");
        KQ::MissionDescription& d = Mission().description;
        d.isOnline = d.isMultiplayerMission = true;
        d.name = "salvage_run";
        Ptr<Kiln::Config> const file = Kiln::Config::LoadFromYaml("multiplayermissions/salvage_run.yaml");
        ASSERT_TRUE(file);
        // The mission only points into the loaded file, so the file has to outlive the overlay
        // that reads it. The overlay is removed and released at the end of each pass, before the
        // file goes out of scope.
        if (rules)
            d.infoWindowConfig = &(*file)["InfoBoards"];
        Pause& p = Build(Pause::KIND_FLIGHT);
        ASSERT_TRUE(p.logPanel);
        EXPECT_EQ(bool(p.rulesWindow), rules);
        TEV::Component* flights = nullptr;
        for (const Ptr<TEV::Component>& child : p.logPanel->GetChildren())
            if (dynamic_cast<KQ::SessionFlightsVisualInfoOld*>(child.Get()))
                flights = child.Get();
        ASSERT_TRUE(flights);
        // The flights' picture sits 20 from the panel's right edge; with rules it moves another
        // 125 to the left to leave room for them.
        float const place = p.logPanel->GetWidth() - flights->GetWidth() - 20.0f - (rules ? 125.0f : 0.0f);
        EXPECT_FLOAT_EQ(flights->GetX(), place);
        // The margins let the panel take touches 500 to its left and 1000 above it. The rules
        // window is its child, and without them touches on the parts of it outside the panel would
        // not get through.
        EXPECT_FLOAT_EQ(p.logPanel->hitMargin.left, rules ? 500.0f : 0.0f);
        EXPECT_FLOAT_EQ(p.logPanel->hitMargin.top, rules ? 1000.0f : 0.0f);
        if (rules) {
            EXPECT_EQ(p.rulesWindow->GetParent(), static_cast<TEV::Component*>(p.logPanel.Get()));
            p.ShowPauseMenu();
            // For an online mission the info button opens the rules, and unlike resume or a
            // forfeit of a campaign mission it leaves the menu open behind them.
            p.OnButtonTapped(Pause::ID_INFO);
            EXPECT_TRUE(p.IsMenuShown()) << "the rules open over the menu";
        }
        game->RemoveScene(pause.Get(), true);
        pause = nullptr;
    }
}

}  // namespace
