// The open pause menu of a custom game in the game's canvas, with two local games to switch
// to (pass-and-play and the expansion's challenges), one running online game and the game's
// log below them (pause_sessions.png); a tap on an entry asks before switching, a tap beside
// the entries does nothing.
#include "KQCanvasGameGlFixture.h"

#include "KQGame.h"
#include "KQGameSession.h"
#include "KQPauseScene.h"
#include "KQProfile.h"
#include "KQProfiles.h"
#include "KQRunningMission.h"
#include "KQSinglePlayerSession.h"

#include "TEV/TEVLog.h"
#include "TEV/TEVScrollArea.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnCamera2D.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

class PauseSessionsGlTest : public CanvasGameGlFixture {
protected:
    void SetUp() override { bringUpCanvasGame(1536, 2048); }
    void beforeSession() override
    {
        profiles = new KQ::Profiles;
        game->SetProfiles(Ptr<TEV::Profiles>(profiles.Get()));
        Ptr<KQ::Profile> ann = new KQ::Profile(Kiln::String("Ann"));
        ann->onlineAccount = new Kiln::OnlineAccount(7);
        profiles->AddProfile(ann.Get(), true);
    }
    void TearDown() override
    {
        pause = nullptr;
        below = nullptr;
        if (game) {
            game->CloseMessageWindow();
            game->SetMainScene(nullptr);
            game->SetProfiles(nullptr);
        }
        profiles = nullptr;
        CanvasGameGlFixture::TearDown();
    }
    void Touch(const Kiln::String& autosave)
    {
        std::filesystem::path const file = home / (std::string(autosave.c_str()) + ".events");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << "saved";
    }
    // The screen point where the camera shows the world point.
    CIwFVec2 OnScreen(TEV::Component& component, CIwFVec2 at)
    {
        if (Kiln::Camera* camera = component.GetCamera()) {
            camera->RecalcIfDirty();
            return camera->WorldToScreenCoords(CIwFVec3(at.x, at.y, 0.0f), true);
        }
        return at;
    }

    Ptr<KQ::Profiles> profiles;
    Ptr<TEV::Scene> below;
    Ptr<KQ::PauseScene> pause;
};

TEST_F(PauseSessionsGlTest, TheMenuOfACustomGameListsTheOtherGamesAboveItsLog)
{
    Touch(game->GetPaPAutosavePath());
    Touch(game->GetVoidRelicsAutosavePath());
    Touch(game->GetCustomAutosavePath());
    game->missionHandler = ClassIIMission(2);
    session->log = new TEV::Log;
    for (const char* line : {"Flight II begins", "Ann takes a cabin", "Bob welds a cannon", "Ann finishes her ship"})
        session->log->AddEntry(Kiln::String(line));
    below = new TEV::Scene;
    game->SetMainScene(below.Get());
    game->AddScene(below.Get());
    pause = new KQ::PauseScene(KQ::PauseScene::KIND_REALTIME_BUILDING);
    game->AddScene(pause.Get());
    pause->ShowPauseMenu();
    std::string const report = "{userID: 7, runningSessions: [{sessionID: 31, name: Friday league, updated_at: 5}]}";
    Ptr<Kiln::NetMessageConfig> message(
        new Kiln::NetMessageConfig("user_online_games_info", Kiln::NetMessage::NO_SESSION_ID, true));
    message->SetData(Kiln::Config::LoadFromYamlString(report.data(), int(report.size())).Get());
    game->ProcessUserOnlineGamesInfo(message.Get());
    settle();
    ASSERT_EQ(pause->sessionsList->GetScrollItemsCount(), 3) << "pass-and-play, challenges, the online game";

    kgfx::test::Image shot;
    // The drawn scenes' check fails the test where a text is cut.
    ASSERT_TRUE(shootScenes(*game, {pause.Get()}, "pause_sessions.png", shot, CIwColour{16, 20, 32, 255}));

    // Beside the entries: nothing.
    Kiln::TapGestureEvent tap;
    TEV::ScrollArea& list = *pause->sessionsList;
    CIwFVec2 at = OnScreen(list, list.GetWorldPos2(CIwFVec2(list.GetWidth() / 2.0f, list.GetHeight() + 300.0f)));
    tap.Set(at.x, at.y);
    EXPECT_TRUE(pause->ProcessGesture(&list, &tap));
    EXPECT_FALSE(game->GetMessageWindow().shown);
    // On the first entry, the challenges: the question.
    TEV::ScrollItem* first = list.GetScrollItem(0);
    at = OnScreen(*first, first->GetWorldPosOfCenter2());
    tap.Set(at.x, at.y);
    EXPECT_TRUE(pause->ProcessGesture(&list, &tap));
    EXPECT_STREQ(game->GetMessageWindow().text.c_str(), "Leave this game and go on with the expansion challenge?");
    EXPECT_TRUE(dynamic_cast<KQ::SinglePlayerSession*>(pause->selectedSession.Get()));
}

}  // namespace
