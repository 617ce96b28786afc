// The create-session dialog on online missions, drawn on the game's canvas: the mission list
// opened over a coming, a running and an expired mission, kept as mission_dialog.png.
#include "KQCanvasGameGlFixture.h"

#include "KQCreateKQSessionDialog.h"
#include "KQInfoWindow.h"
#include "KQMultiplayerLobbyV2.h"

#include "TEV/TEVLobbyData.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVUIDropdown.h"
#include "TEV/TEVUIScrollList.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mission_dialog_test {

// Builds a mission by putting a name line in front of the definition and parsing the whole text as
// YAML, so the definition must consist of top-level keys. For "comet_chase" the parsed text starts
// "name: comet_chase", then "gameType: turnbased". The same name, with _title or _perex added, is
// the key of the texts that beforeSession() sets.
KQ::MultiplayerMissionInfo Mission(const char* name, const std::string& definition)
{
    KQ::MultiplayerMissionInfo info;
    info.name = name;
    const std::string text = "name: " + std::string(name) + "\n" + definition;
    info.config = Kiln::Config::LoadFromYamlString(text.data(), int(text.size()));
    return info;
}

class MissionDialogGlTest : public CanvasGameGlFixture {
protected:
    void SetUp() override { bringUpCanvasGame(768, 1024); }
    // Gives the game a lobby with an account already in it, and the titles and blurbs of the three
    // missions, so that the dialog has texts to draw for the names the test uses.
    void beforeSession() override
    {
        lobby = new TEV::LobbyData(false, true, nullptr);
        // The lists are not loaded on their own here; the test sets listLoaded itself before it
        // makes the scene.
        lobby->autoLoadLists = false;
        game->AddDataProvider(lobby.Get());
        Ptr<Kiln::OnlineAccount> ann = new Kiln::OnlineAccount(7);
        ann->login = "ann";
        lobby->ChangeOnlineAccount(ann);
        if (Ptr<TEV::StringManager> texts = game->GetStringManager(Kiln::String("multiplayermissionStrings")))
            for (const auto& [key, text] :
                 {std::pair<const char*, const char*>{"comet_chase_title", "Comet Chase"},
                  {"comet_chase_perex", "Three crews, one comet. Catch its tail before it fades."},
                  {"ion_storm_title", "Ion Storm"},
                  {"ion_storm_perex", "Race small ships through crackling clouds. Shields up!"},
                  {"dust_belt_title", "Dust Belt"},
                  {"dust_belt_perex", "Haul the big ships through the dust. Slow and steady pays."}})
                texts->SetText(key, text);
    }
    void TearDown() override
    {
        // The game may be missing if the set-up stopped early. Its scenes are cleared first, then
        // this fixture's own pointers are dropped, and only then does the base fixture take down
        // the rest.
        if (game)
            game->ClearScenes();
        scene = nullptr;
        lobby = nullptr;
        CanvasGameGlFixture::TearDown();
    }

    Ptr<TEV::LobbyData> lobby;
    Ptr<KQ::MultiplayerLobbyV2> scene;
};

TEST_F(MissionDialogGlTest, TheMissionListOpenOverAComingARunningAndAnExpiredMission)
{
    lobby->listLoaded = true;
    scene = new KQ::MultiplayerLobbyV2;
    game->AddScene(scene.Get());
    KQ::MultiplayerMissionInfo coming = Mission("comet_chase", "gameType: turnbased\nplayersCount: [3, 3]\n");
    // 5400 seconds is an hour and a half until the mission unlocks.
    coming.secondsToUnlock = 5400;
    KQ::MultiplayerMissionInfo running =
        Mission("ion_storm",
                "gameType: realtime\nplayersCount: [2, 2]\nflightsPicked: [STI]\npileLocked: true\n"
                "InfoBoards:\n  - boardname: tutorial/infoGameGoal.png\n");
    // Two days and three hours, 183600 seconds in all, so the mission is open and still has time
    // left.
    running.secondsToExpire = 2 * 86400 + 3 * 3600;
    KQ::MultiplayerMissionInfo over = Mission("dust_belt", "voidRelic: true\n");
    // Zero seconds left is the expired case.
    over.secondsToExpire = 0;
    Ptr<KQ::CreateKQSessionDialog> dialog = new KQ::CreateKQSessionDialog(lobby.Get(), scene.Get(), true);
    dialog->SetBackdrop(0, 0, 0, 150, true);
    dialog->SetChoiceItemSize(1200, 230);
    dialog->SetSize(1500, 1850);
    // The order of this list gives the indexes: coming is 0, running is 1, over is 2. The
    // selection expected below is therefore 1, not the first entry.
    dialog->CreateMissionPickers({coming, running, over});
    dialog->CloseWindow(false);
    dialog->InitUI();
    dialog->OpenWindow(true);
    scene->GetRoot()->Add(Ptr<TEV::Component>(dialog.Get()));
    settle();
    // The overlay may be absent, hence the check. It is hidden so that it is not drawn in the
    // picture.
    if (scene->GetConnectionOverlay())
        scene->GetConnectionOverlay()->SetVisible(false);
    // The running mission is the one applied.
    EXPECT_EQ(dialog->GetSelectedMissionIndex(), 1);
    EXPECT_FALSE(dialog->GetTilesList()->IsEnabled());

    // The mission's rules pages wait folded beside the mission list.
    KQ::InfoWindowComponent* rules = dialog->GetMissionRulesWindow();
    ASSERT_NE(rules, nullptr);
    EXPECT_TRUE(rules->IsVisible());
    EXPECT_FLOAT_EQ(rules->GetScaleX(), 0.14f);
    EXPECT_FLOAT_EQ(rules->GetX(), 1200.0f);
    EXPECT_GT(rules->GetWidth(), 0.0f);
    // The closed list shows the applied mission's title.
    ASSERT_NE(dialog->GetMissionDropdown()->GetPreview(), nullptr);
    TEV::UIPreOpenEvent preOpen;
    // The list is opened by code and not by a touch, so the dialog is handed the pre-open event by
    // hand before Open() is called.
    dialog->ProcessGesture(dialog->GetMissionDropdown()->GetAccepterFace(), &preOpen);
    dialog->GetMissionDropdown()->Open();
    ASSERT_TRUE(dialog->GetMissionDropdown()->IsOpen());
    // Opening the list changes the scene again, so it has to settle a second time before the
    // picture is taken.
    settle();
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene.Get()}, "mission_dialog.png", shot, CIwColour{16, 20, 32, 255}));
    // The cards lie inside the host; the drawn-scene check sees that every text fits.
    TEV::UIScrollList* entries = dialog->GetMissionDropdown()->GetList();
    ASSERT_NE(entries, nullptr);
    // All three missions have a card; the coming and the expired one stay in the list.
    EXPECT_EQ(entries->GetAdapter()->GetCount(), 3);
    dialog->GetMissionDropdown()->Close();
}

}  // namespace mission_dialog_test
