// Four persons passing one device, with names players give ("Rookie Rex", "Ada", "Rex",
// "Penny Hoard"), in small portrait and landscape windows: wherever their names are drawn side
// by side (the hand-over, the board of turn-based building) each stands whole and apart from
// the others. Kept as pap_names_handover_*.png and pap_names_board_*.png.
#include "KQCanvasGameGlFixture.h"
#include "KQTurnTable.h"

#include "KQGameStartMenuScene.h"
#include "KQNextPlayerScene.h"
#include "KQPlayerSettingWindow.h"
#include "KQPlayerSettingsView.h"

#include "TEV/TEVProfile.h"
#include "KQProfiles.h"
#include "TEV/TEVUIInputBox.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnRandom.h"

#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

class PassAndPlayNamesGlTest : public CanvasWindowGlTest {
protected:
    void TearDown() override
    {
        table.scene = nullptr;
        table.session = nullptr;
        CanvasWindowGlTest::TearDown();
    }
    TurnTable table;
};

TEST_P(PassAndPlayNamesGlTest, NamesStandWholeAndApart)
{
    TurnTable::Setup how;
    how.computers = 0;
    how.persons = 3;
    how.passAndPlay = true;
    how.allComputers = false;
    // A deal whose shuffled order gives the first turn to the second seat: the first seat's
    // ship, laid out large at once, must give the board up. Whatever ran before does not
    // choose the order.
    game->GetRandom() = Kiln::Random(7301);
    table.Load(*game, how);
    char const* const names[] = {"Rookie Rex", "Ada", "Rex", "Penny Hoard"};
    ASSERT_EQ(table.session->GetPlayersCount(), 4);
    for (int i = 0; i < 4; ++i) {
        table.session->GetKQPlayer(i)->SetName(Kiln::String(names[i]));
        table.session->GetKQPlayer(i)->SetColor(Kiln::Color(i + 1));
    }
    KQ::ShipBuildSceneTurn& scene = *table.scene;
    for (int i = 0; i < 3000 && !(scene.nextPlayerScene && scene.nextPlayerScene->IsShown()); ++i)
        table.Frames(1);
    ASSERT_TRUE(scene.nextPlayerScene && scene.nextPlayerScene->IsShown());
    table.Frames(60);
    settle();
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {&scene, scene.nextPlayerScene.Get()}, picture("pap_names_handover").c_str(), shot,
                            CIwColour{16, 20, 32, 255}));
    scene.nextPlayerScene->OnTapped();
    table.Frames(120);
    settle();
    ASSERT_TRUE(shootScenes(*game, {&scene}, picture("pap_names_board").c_str(), shot, CIwColour{16, 20, 32, 255}));
}

// The set-up screen of a game passed from hand to hand, its four seats named: the names
// under the seats stand whole and apart. Kept as pap_names_setup_*.png.
TEST_P(PassAndPlayNamesGlTest, TheSetupSeatsShowTheirNamesApart)
{
    Ptr<TEV::Profiles> profiles = new TEV::Profiles;
    Ptr<TEV::Profile> own = new TEV::Profile(Kiln::String("Rookie Rex"));
    profiles->AddProfile(own.Get(), true);
    game->SetProfiles(profiles);
    Ptr<Kiln::ConfigMapping> config = new Kiln::ConfigMapping;
    config->Set("version", 350);
    game->SetConfig(config);
    game->GetAIInfoList().LoadAIInfos();
    Ptr<KQ::GameStartMenuScene> setup = new KQ::GameStartMenuScene(true);
    game->SetMainScene(setup.Get());
    game->AddScene(setup.Get());
    char const* const names[] = {"Ada", "Rex", "Penny Hoard"};
    for (int i = 1; i <= 3; ++i) {
        KQ::PlayerSettingsView* seat = setup->GetSlot(i);
        ASSERT_TRUE(seat && seat->GetAddImage());
        ASSERT_TRUE(seat->ProcessTapGesture(seat->GetAddImage()));
        auto* window = dynamic_cast<KQ::PlayerSettingWindow*>(game->GetScene(game->GetSceneCount() - 1));
        ASSERT_NE(window, nullptr);
        window->GetNameInput()->SetText(names[i - 1]);
        window->VisualyEnableAcceptBtn();
        window->update(16.0f);
        window->OnAccept();
    }
    settle();
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {setup.Get()}, picture("pap_names_setup").c_str(), shot));
    game->ClearScenes();
    game->SetProfiles(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Windows, PassAndPlayNamesGlTest,
                         testing::Values(std::pair<int, int>{540, 720}, std::pair<int, int>{1000, 500},
                                         std::pair<int, int>{480, 800}, std::pair<int, int>{600, 800},
                                         std::pair<int, int>{800, 600}, std::pair<int, int>{1280, 720}),
                         [](const testing::TestParamInfo<std::pair<int, int>>& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
