// The open pause menu of an online game on a downloaded mission, drawn in the game's canvas
// in a 576 x 768 window, with two other games on the player's turn: the mission's name and
// author over the game's log, its info button first, the forfeit last, the counter beside the
// leave button and the session's id
// (pause_online.png; the campaign mission's menu over its flight is the flight's pictures').
// The drawn scenes' check fails the test where a text is cut.
#include "KQCanvasGameGlFixture.h"

#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQPauseScene.h"
#include "KQProfile.h"
#include "KQProfiles.h"
#include "KQRunningMission.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVButton.h"
#include "TEV/TEVLog.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class PauseSceneGlTest : public CanvasGameGlFixture {
protected:
    void SetUp() override
    {
        bringUpCanvasGame(576, 768);
        if (IsSkipped() || HasFatalFailure())
            return;
        game->ChangeLanguage("EN");
        profiles = new KQ::Profiles;
        game->SetProfiles(Ptr<TEV::Profiles>(profiles.Get()));
        Ptr<KQ::Profile> ann = new KQ::Profile(Kiln::String("Ann"));
        ann->onlineAccount = new Kiln::OnlineAccount(7);
        profiles->AddProfile(ann.Get(), true);
    }
    void TearDown() override
    {
        pause = nullptr;
        if (game)
            game->SetProfiles(nullptr);
        CanvasGameGlFixture::TearDown();
    }
    void Open(int32_t kind)
    {
        pause = new KQ::PauseScene(kind);
        game->AddScene(pause.Get());
        pause->ShowPauseMenu();
        // The counter pops in last, by 0.9 s.
        settle();
        settle();
    }

    Ptr<KQ::Profiles> profiles;
    Ptr<KQ::PauseScene> pause;
};

TEST_F(PauseSceneGlTest, AnOnlineGameOnADownloadedMission)
{
    game->missionHandler = ClassIIMission(1);
    game->missionHandler->description.isOnline = true;
    game->missionHandler->description.isMultiplayerMission = true;
    // A downloaded mission shows its name and author over the game's log.
    game->missionHandler->description.multiplayerMissionName = "Ore Rush";
    game->missionHandler->description.ownerLogin = "mira";
    session->multiplayer = true;
    session->SetSessionId(4182);
    ASSERT_TRUE(SeatPlayers(*session, 2));
    session->SetThisPlayer(session->GetPlayer(0));
    std::string const info = "{userID: 7, on_turn_count: 3, sessionIDs: [4182, 17, 23]}";
    game->userOnlineGamesInfo = Kiln::Config::LoadFromYamlString(info.data(), int(info.size()));
    if (!session->log)
        session->log = new TEV::Log;
    session->log->AddEntry("Building");
    session->log->AddEntry("Ann took a double engine.", 1);
    session->log->AddEntry("Flight");
    session->log->AddEntry("The ships line up for take-off.", 1);
    Open(KQ::PauseScene::KIND_FLIGHT);
    EXPECT_STREQ(pause->logCaption->GetText(), "Ore Rush (mira)");
    ASSERT_TRUE(pause->infoButton && pause->onlineButton && pause->leaveButton && pause->sessionIdText);
    EXPECT_TRUE(pause->gamesCounter->IsVisible());
    EXPECT_STREQ(pause->gamesCounterLabel->GetText(), "2");
    EXPECT_STREQ(pause->onlineButton->GetCaption()->GetText(), "Forfeit the game") << "a person plays against us";
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {pause.Get()}, "pause_online.png", shot, CIwColour{16, 20, 32, 255}));
}

}  // namespace
