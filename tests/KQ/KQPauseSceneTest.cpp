// The pause overlay of the game screens: which buttons its menu offers for each kind of game,
// the counter of online games on the player's turn, opening and closing with the back key
// (an online game goes on meanwhile), and the forfeits and cancels it confirms first.
#include "KQSessionFixture.h"

#include "KQCampaignScript.h"
#include "KQCampaignScriptHandler.h"
#include "KQGame.h"
#include "KQMissionHandler.h"
#include "KQPauseScene.h"
#include "KQProfile.h"
#include "KQProfiles.h"
#include "KQRecordingAnalytics.h"
#include "KQRunningMission.h"
#include "KQSingleChallengeScene.h"
#include "KQSoundOptionsScene.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVButton.h"
#include "TEV/TEVScene.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnOnlineAccount.h"
#include "s3eFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Pause = KQ::PauseScene;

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

TEST(PauseSceneButtons, EachKindOfGameGetsItsButtonsCaptionsAndBlock)
{
    auto situation = [](int32_t kind) {
        Pause::Situation s;
        s.kind = kind;
        return s;
    };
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
    Pause::Situation onlineAI = onlineHuman;
    onlineAI.opponentsAllAI = true;
    Pause::Situation onlineMission = onlineHuman;
    onlineMission.onlineMission = true;
    Pause::Situation challenge = mission(Pause::KIND_TURN_BASED_BUILDING);
    challenge.expansionChallenge = true;
    Pause::Situation custom = mission(Pause::KIND_REALTIME_BUILDING);
    Pause::Situation turnTutorial = mission(Pause::KIND_TURN_BASED_BUILDING);
    turnTutorial.turnTutorialPending = true;
    Pause::Situation turnTutorialElsewhere = mission(Pause::KIND_REALTIME_BUILDING);
    turnTutorialElsewhere.turnTutorialPending = true;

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
        EXPECT_FLOAT_EQ(layout.blockHeight, float(c.rows) * 150.0f + 50.0f) << c.what;
        for (const Pause::ButtonPlan& b : layout.buttons)
            EXPECT_EQ(b.literal, b.id == Pause::ID_INFO && c.situation.onlineMission) << c.what;
    }
}

// A game whose pause menu texts can be missing.
class TextsGame : public KQ::Game {
public:
    Ptr<TEV::StringManager> TryToLoadStringsForStringManager(const Kiln::String& table) override
    {
        if (withoutPauseTexts && table == "pausemenuStrings")
            return nullptr;
        return KQ::Game::TryToLoadStringsForStringManager(table);
    }
    bool withoutPauseTexts = false;
};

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
        ann->onlineAccount = new Kiln::OnlineAccount(7);
        profiles->AddProfile(ann.Get(), true);
        game->campaignScriptHandler = new KQ::CampaignScriptHandler;
        below = new TEV::Scene;
        game->SetMainScene(below.Get());
        game->AddScene(below.Get());
    }
    void TearDown() override
    {
        game->GetAnalytics().SetSink(nullptr);
        pause = nullptr;
        below = nullptr;
        game->CloseMessageWindow();
        game->ClearScenes();
        game->SetProfiles(nullptr);
        game->campaignScriptHandler = nullptr;
        GameSessionFixture::TearDown();
    }
    KQ::MissionHandler& Mission()
    {
        game->missionHandler = ClassIIMission(1);
        return *game->missionHandler;
    }
    Pause& Build(int32_t kind)
    {
        pause = new Pause(kind);
        game->AddScene(pause.Get());
        return *pause;
    }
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
    mission.missionMode = 1;
    Pause& p = Build(Pause::KIND_REALTIME_BUILDING);
    ASSERT_TRUE(p.menuButton && p.closeButton && p.overlayRoot && p.buttonBlock && p.soundButton);
    EXPECT_TRUE(p.menuButton->IsVisible());
    EXPECT_FALSE(p.closeButton->IsVisible());
    EXPECT_FALSE(p.overlayRoot->IsVisible());
    EXPECT_FALSE(p.IsMenuShown());

    std::vector<int> ids;
    std::vector<std::string> texts;
    for (const Ptr<TEV::Component>& child : p.buttonBlock->GetChildren())
        if (auto* button = dynamic_cast<TEV::Button*>(child.Get())) {
            ids.push_back(button->GetButtonId());
            texts.push_back(button->GetCaption() ? button->GetCaption()->GetText() : "");
            EXPECT_FLOAT_EQ(button->GetY(), float(ids.size() - 1) * 150.0f);
        }
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 8}));
    EXPECT_EQ(texts, (std::vector<std::string>{"Resume", "Save and leave", "Forfeit the mission"}));
    EXPECT_FLOAT_EQ(p.buttonBlockHeight, 500.0f);
    EXPECT_FLOAT_EQ(p.buttonBlock->GetY() + p.buttonBlockHeight, p.GetRoot()->GetHeight()) << "on the bottom edge";
    EXPECT_FALSE(p.sessionIdText) << "a local game shows no session id";

    p.OnButtonTapped(Pause::ID_MENU);
    EXPECT_TRUE(p.IsMenuShown());
    EXPECT_FALSE(p.menuButton->IsVisible());
    EXPECT_TRUE(p.closeButton->IsVisible());
    EXPECT_TRUE(p.overlayRoot->IsVisible());
    EXPECT_EQ(game->GetScene(game->GetSceneCount() - 1), static_cast<Kiln::BaseScene*>(&p)) << "on top";
    p.OnButtonTapped(Pause::ID_RESUME);
    EXPECT_FALSE(p.IsMenuShown());
    EXPECT_TRUE(p.menuButton->IsVisible());
}

TEST_F(PauseSceneTest, TheBackKeyClosesAnOpenMenuAndOnlyALocalGameIsPausedMeanwhile)
{
    for (bool online : {false, true}) {
        SCOPED_TRACE(online ? "online" : "local");
        KQ::MissionHandler& mission = Mission();
        mission.description.isOnline = online;
        Pause& p = Build(Pause::KIND_FLIGHT);
        EXPECT_FALSE(p.OnBackButtonTapped()) << "a closed menu lets the scene below have the key";
        p.ShowPauseMenu();
        EXPECT_EQ(below->paused, !online) << "an online game goes on";
        EXPECT_TRUE(p.OnBackButtonTapped()) << "taken";
        EXPECT_FALSE(p.IsMenuShown());
        EXPECT_FALSE(below->paused);
        EXPECT_FALSE(p.IsInputPaused());
        game->RemoveScene(pause.Get(), true);
    }
}

TEST_F(PauseSceneTest, TheCounterLeavesOutTheGameBeingPlayed)
{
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
    Ptr<Kiln::NetMessageConfig> report(
        new Kiln::NetMessageConfig("user_online_games_info", Kiln::NetMessage::NO_SESSION_ID, true));
    report->SetData(Kiln::Config::LoadFromYamlString(yaml.data(), int(yaml.size())).Get());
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
    ASSERT_FALSE(autosave.isEmpty());
    for (const char* ext : {".events", ".info"})
        std::ofstream(home / (std::string(autosave.c_str()) + ext)) << "saved";
    Pause& p = Build(Pause::KIND_REALTIME_BUILDING);
    p.ShowPauseMenu();
    ASSERT_TRUE(p.forfeitMissionButton);
    EXPECT_TRUE(p.forfeitMissionButton->IsEnabled());

    p.OnButtonTapped(Pause::ID_FORFEIT_MISSION);
    EXPECT_FALSE(p.IsMenuShown()) << "the menu closes behind the question";
    KQ::Game::MessageWindow const question = game->GetMessageWindow();
    ASSERT_TRUE(question.shown);
    EXPECT_STREQ(question.title.c_str(), "Are you sure?");
    EXPECT_STREQ(question.text.c_str(), "The mission counts as failed and the campaign goes on without it.");
    ASSERT_EQ(question.buttons.size(), 2u);
    EXPECT_STREQ(question.buttons[0].label.c_str(), "Yes");
    EXPECT_STREQ(question.buttons[1].label.c_str(), "No");

    ASSERT_TRUE(game->AnswerMessageWindow(1));
    EXPECT_TRUE(game->missionHandler) << "no keeps the mission";
    p.OnButtonTapped(Pause::ID_FORFEIT_MISSION);
    ASSERT_TRUE(game->AnswerMessageWindow(0));
    EXPECT_FALSE(game->missionHandler);
    EXPECT_FALSE(game->missionWon);
    for (const char* ext : {".events", ".info"})
        EXPECT_FALSE(std::filesystem::exists(home / (std::string(autosave.c_str()) + ext))) << ext;
    EXPECT_FALSE(game->campaignScript && game->campaignScript->IsRunning());
    EXPECT_EQ(analytics.named("CampMissionEnd").size(), 1u) << "the forfeit ends the mission";
}

TEST_F(PauseSceneTest, WithoutTheTextsTheForfeitsOnlyCloseTheMenuAndWhileLoadingTheyAreDisabled)
{
    Mission().missionMode = 1;
    game->withoutPauseTexts = true;
    Pause& p = Build(Pause::KIND_REALTIME_BUILDING);
    ASSERT_FALSE(p.texts);
    p.ShowPauseMenu();
    p.OnButtonTapped(Pause::ID_FORFEIT_MISSION);
    EXPECT_FALSE(p.IsMenuShown());
    EXPECT_FALSE(game->GetMessageWindow().shown);
    EXPECT_TRUE(game->missionHandler);

    session->SetIsLoading(true);
    p.ShowPauseMenu();
    ASSERT_TRUE(p.forfeitMissionButton);
    EXPECT_FALSE(p.forfeitMissionButton->IsEnabled()) << "not while a saved game replays";
    EXPECT_TRUE(p.forfeitMissionButton->HasVisualState(TEV::Component::VS_DIMMED));
    session->SetIsLoading(false);
    p.ShowPauseMenu();
    EXPECT_TRUE(p.forfeitMissionButton->IsEnabled());
    EXPECT_FALSE(p.forfeitMissionButton->HasVisualState(TEV::Component::VS_DIMMED));
}

TEST_F(PauseSceneTest, GivingUpOutsideTheFlightsQuestionIsDisabledAndDoesNothing)
{
    KQ::MissionHandler& mission = Mission();
    mission.missionMode = 1;
    mission.phase = 1;
    Pause& p = Build(Pause::KIND_FLIGHT);
    p.ShowPauseMenu();
    ASSERT_TRUE(p.giveUpButton);
    EXPECT_FALSE(p.IsAbleToGiveUpFlight()) << "the main scene is no flight";
    EXPECT_FALSE(p.giveUpButton->IsEnabled());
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
    mission.description.challengeMission.missionIndex = 6;
    Pause& p = Build(Pause::KIND_TURN_BASED_BUILDING);
    p.ShowPauseMenu();
    ASSERT_TRUE(p.cancelGameButton);
    EXPECT_STREQ(p.cancelGameButton->GetCaption()->GetText(), "Forfeit the mission");
    p.OnButtonTapped(Pause::ID_CANCEL_GAME);
    KQ::Game::MessageWindow const question = game->GetMessageWindow();
    ASSERT_TRUE(question.shown);
    EXPECT_STREQ(question.text.c_str(), "The game ends here and what was played is lost.");
    ASSERT_TRUE(game->AnswerMessageWindow(0));
    EXPECT_FALSE(game->missionHandler);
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
    std::filesystem::create_directories(home / "profiles" / "Ann");
    game->GetAnalytics().LoadSavedData(Kiln::String("profiles/Ann/"));
    Mission().description.isTutorial = true;
    game->GetAnalytics().TutorialStep(Kiln::String("1Start"), 1);
    Pause& p = Build(Pause::KIND_REALTIME_BUILDING);
    p.ShowPauseMenu();
    EXPECT_FALSE(p.leaveButton) << "a tutorial is not left for later";
    p.OnButtonTapped(Pause::ID_CANCEL_GAME);
    ASSERT_TRUE(game->AnswerMessageWindow(0));
    EXPECT_FALSE(game->missionHandler);
    std::vector<RecordingAnalytics::Event> const ends = analytics.named("TutorialEnd");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].at("Result"), "ThrownOut");

    // A custom game left from the menu keeps its autosave for a later return.
    session = new KQ::GameSession;
    game->changeGameSession(session, true);
    Mission();
    Kiln::String const autosave = game->GetCustomAutosavePath();
    std::ofstream(home / (std::string(autosave.c_str()) + ".events")) << "saved";
    Pause& again = Build(Pause::KIND_REALTIME_BUILDING);
    again.ShowPauseMenu();
    again.OnButtonTapped(Pause::ID_LEAVE);
    EXPECT_FALSE(game->missionHandler);
    EXPECT_FALSE(KQ::GetZUDezeSession()) << "the game stops";
    EXPECT_TRUE(std::filesystem::exists(home / (std::string(autosave.c_str()) + ".events")));
    game->update(16.0f);
    EXPECT_STREQ(game->getCurrentScene()->GetTEVClassName(), "MainMenuScene");
}

TEST_F(PauseSceneTest, TheSoundButtonOpensTheOptionsOverlayMadeOnceAndKeptAboveTheMenu)
{
    Pause& p = Build(Pause::KIND_FLIGHT);
    p.ShowPauseMenu();
    Kiln::TapGestureEvent tap;
    EXPECT_TRUE(p.ProcessGesture(p.soundButton.Get(), &tap));
    ASSERT_TRUE(p.soundOverlay);
    EXPECT_TRUE(p.soundOverlay->IsActive());
    Ptr<KQ::SoundOptionsScene> const first = p.soundOverlay;
    first->SetSoundOptionsSceneActive(false);
    EXPECT_TRUE(p.ProcessGesture(p.soundButton.Get(), &tap));
    EXPECT_EQ(p.soundOverlay, first) << "made once, shown again";
    EXPECT_TRUE(first->IsActive());
    p.HidePauseMenu();
    p.ShowPauseMenu();
    EXPECT_EQ(game->GetScene(game->GetSceneCount() - 1), static_cast<Kiln::BaseScene*>(first.Get()))
        << "the options stay above the menu";
}

// The overlay's components take no ids from the running game: a game replays with the same
// ids whether its menu was ever built or not.
TEST_F(PauseSceneTest, BuildingTheOverlayTakesNoComponentIdsFromTheGame)
{
    Mission();
    ASSERT_TRUE(session->IsRegisteringComponents());
    Ptr<TEV::Component> first = new TEV::Component;
    TEV::ComponentID const before = session->GetComponentManager().GetLastId();
    Pause& p = Build(Pause::KIND_FLIGHT);
    p.ShowPauseMenu();
    p.HidePauseMenu();
    EXPECT_EQ(session->GetComponentManager().GetLastId(), before);
    EXPECT_EQ(p.menuButton->GetComponentID(), TEV::ComponentID(-1));
    EXPECT_TRUE(session->IsRegisteringComponents()) << "registration is on again";
    Ptr<TEV::Component> next = new TEV::Component;
    EXPECT_EQ(next->GetComponentID(), first->GetComponentID() + 1);
}

}  // namespace
