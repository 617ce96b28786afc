// The campaign map left through its pause menu by the window's mouse, and what a game outside
// the campaign does after it: the campaign's world goes with the map, so a custom game's
// credits stay that game's, and the map opened again reads the campaign from its save.
#include "KQWindowGameFixture.h"

#include "KQCampaignScene.h"
#include "KQCampaignScript.h"
#include "KQCampaignScriptHandler.h"
#include "KQCampaignStructure.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMainMenuScene.h"
#include "KQMessageWindowScene.h"
#include "KQMissionHandler.h"
#include "KQPauseScene.h"
#include "KQPlayer.h"
#include "KQPlayerScore.h"
#include "KQProfile.h"
#include "KQProfiles.h"

#include "TEV/TEVButton.h"
#include "TEV/TEVScrollArea.h"

#include "s3eFile.h"

#include <gtest/gtest.h>

namespace {

class CampaignLeaveWindowTest : public WindowGameFixture {
protected:
    void SetUp() override
    {
        bringUpWindowGame(540, 720);
        if (HasFatalFailure())
            return;
        game->ChangeLanguage("EN");
        profiles = new KQ::Profiles;
        profiles->AddProfile(Ptr<KQ::Profile>(new KQ::Profile(Kiln::String("Ann"))).Get(), true);
        game->SetProfiles(Ptr<TEV::Profiles>(profiles.Get()));
        game->campaignScriptHandler = new KQ::CampaignScriptHandler;
        game->RemoveScripts();
        KQ::CampaignNodeStructure::ReleaseConfig();
        KQ::CampaignPathStructure::ReleaseConfig();
    }
    void TearDown() override
    {
        if (game) {
            game->MissionQuitCleanUp();
            game->ClearScenes();
            game->SetMainScene(nullptr);
            game->campaignStructure = nullptr;
            game->campaignScriptHandler = nullptr;
            game->SetProfiles(nullptr);
        }
        profiles = nullptr;
        WindowGameFixture::TearDown();
    }
    KQ::CampaignScene* map() const { return dynamic_cast<KQ::CampaignScene*>(game->getCurrentScene().Get()); }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            frame();
    }
    // A press and a release where the component is drawn, and the menu's time to answer.
    void click(TEV::Component& c)
    {
        std::pair<int, int> const at = WindowPixelOf(c);
        mouse(SDL_MOUSEBUTTONDOWN, at);
        mouse(SDL_MOUSEBUTTONUP, at);
        frames(30);
    }

    // The campaign of the test's one station with 20 credits, autosaved, on the map.
    void openCampaign()
    {
        game->CreateCampaignStructure();
        KQ::CampaignStructure& world = *game->campaignStructure;
        world.AddMission(Kiln::String("firstRun"));
        world.SetNodeKnown(Kiln::String("brownHome"));
        world.SetNodeKnown(Kiln::String("ironMine"));
        world.MovePlayerToNode(Kiln::String("brownHome"));
        world.SetCredits(20);
        game->SaveCampaign(Kiln::String("autosavecampaign"));
        game->RemoveCampaignStructure();
        game->StartCampaign();
        for (int i = 0; i < 60 && !map(); ++i)
            frame();
        ASSERT_NE(map(), nullptr);
        frames(60);
        while (game->GetMessageWindow().shown)
            game->CloseMessageWindow();
        ASSERT_NE(game->campaignStructure, nullptr);
        ASSERT_EQ(game->campaignStructure->credits, 20) << "the map read the save";
    }

    Ptr<KQ::Profiles> profiles;
};

TEST_F(CampaignLeaveWindowTest, AGameAfterTheMapWasLeftLeavesTheCampaignsCreditsAsTheyWere)
{
    ASSERT_NO_FATAL_FAILURE(openCampaign());

    // Its pause menu, and "Leave".
    KQ::PauseScene* pause = map()->GetPauseScene();
    ASSERT_TRUE(pause && pause->menuButton);
    click(*pause->menuButton);
    ASSERT_TRUE(pause->IsMenuShown());
    ASSERT_TRUE(pause->leaveButton);
    click(*pause->leaveButton);
    EXPECT_NE(dynamic_cast<KQ::MainMenuScene*>(game->getCurrentScene().Get()), nullptr) << "the main menu";
    EXPECT_EQ(game->campaignStructure, nullptr) << "the campaign's world went with its map";

    // A custom game that scores 5 ends.
    Ptr<KQ::GameSession> custom = new KQ::GameSession;
    game->changeGameSession(custom, true);
    game->missionHandler = new KQ::MissionHandler;
    ASSERT_EQ(game->missionHandler->missionMode, 0);
    Ptr<KQ::Player> me = new KQ::Player;
    KQ::PlayerScore score;
    score.bonuses = 5;
    me->scores.push_back(score);
    custom->SetThisPlayer(me.Get());
    game->FinishMission();
    EXPECT_EQ(game->campaignStructure, nullptr) << "the custom game made no campaign";
    custom = nullptr;

    // The campaign again: its save, untouched.
    game->StartCampaign();
    for (int i = 0; i < 60 && !map(); ++i)
        frame();
    ASSERT_NE(map(), nullptr);
    frames(10);
    ASSERT_NE(game->campaignStructure, nullptr);
    EXPECT_EQ(game->campaignStructure->credits, 20);
    ASSERT_NE(game->campaignStructure->currNode, nullptr);
    EXPECT_EQ(game->campaignStructure->currNode->name, Kiln::String("brownHome"));
}

// Another local game chosen from the map's pause menu takes the campaign's world along too.
TEST_F(CampaignLeaveWindowTest, AnotherGameChosenFromTheMapsPauseMenuLeavesNoCampaignInMemory)
{
    ASSERT_NO_FATAL_FAILURE(openCampaign());
    // A pass-and-play game waits in its autosave.
    Kiln::String const events = game->GetPaPAutosavePath() + Kiln::String(".events");
    s3eFile* file = s3eFileOpen(events.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    s3eFileWrite("saved", 5, 1, file);
    s3eFileClose(file);
    KQ::PauseScene* pause = map()->GetPauseScene();
    ASSERT_TRUE(pause && pause->menuButton);
    click(*pause->menuButton);
    ASSERT_TRUE(pause->IsMenuShown());
    ASSERT_TRUE(pause->sessionsList);
    ASSERT_EQ(pause->sessionsList->GetScrollItemsCount(), 1);
    click(*pause->sessionsList->GetScrollItemContent(0));
    ASSERT_TRUE(game->GetMessageWindow().shown) << "asked first";
    ASSERT_TRUE(game->messageWindow);
    ASSERT_EQ(game->messageWindow->buttonViews.size(), 2u);
    click(*game->messageWindow->buttonViews[1]);
    EXPECT_EQ(game->campaignStructure, nullptr) << "the campaign's world went with its map";
}

}  // namespace
