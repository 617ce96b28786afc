// The profile overlay over the main menu in a 576 x 768 window of the game's canvas: the
// first start's create panel (profile_create.png) and the edit panel of the default profile
// (profile_edit.png); the list of four profiles with one selected and its delete mark
// (profile_list.png) and the delete confirmation over it (profile_delete.png). Every text
// inside its box.
#include "KQCanvasGameGlFixture.h"

#include "KQAvatar.h"
#include "KQMainMenuScene.h"
#include "KQProfiles.h"
#include "KQUpdateProfileScene.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVTextScrollArea.h"
#include "TEV/TEVUIInputBox.h"

#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnCamera.h"
#include "Kiln/KilnFile.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

namespace {

class UpdateProfileSceneGlTest : public CanvasGameGlFixture {
protected:
    void SetUp() override
    {
        bringUpCanvasGame(576, 768);
        if (IsSkipped() || HasFatalFailure())
            return;
        Kiln::File::fileDelete(KQ::Profile::kCounterFile);
        profiles = new KQ::Profiles;
        game->SetProfiles(profiles);
    }
    void TearDown() override
    {
        menu = nullptr;
        if (game) {
            game->ClearScenes();
            game->SetProfiles(nullptr);
        }
        profiles = nullptr;
        CanvasGameGlFixture::TearDown();
    }

    Ptr<KQ::Profiles> profiles;
    Ptr<KQ::MainMenuScene> menu;
};

TEST_F(UpdateProfileSceneGlTest, TheFirstStartsCreatePanelAndTheEditPanel)
{
    // No profile yet: the menu makes the default one and opens the overlay to name it.
    menu = new KQ::MainMenuScene;
    game->changeScene(Ptr<Kiln::BaseScene>(menu.Get()));
    game->update(16.0f);
    KQ::UpdateProfileScene* overlay = menu->GetProfileScene();
    ASSERT_NE(overlay, nullptr);
    ASSERT_EQ(overlay->GetStyle(), KQ::UpdateProfileScene::CREATE_FIRST_PROFILE);
    settle();
    ASSERT_TRUE(overlay->createWindow->IsVisible());
    EXPECT_FALSE(overlay->createCloseButton->IsVisible()) << "the first profile must be made";
    EXPECT_TRUE(KQ::UpdateProfileScene::IsDisabled(overlay->createButton.Get()));
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {static_cast<Kiln::BaseScene*>(menu.Get()), overlay}, "profile_create.png", shot,
                            CIwColour{16, 20, 32, 255}));

    overlay->SetVisualizationStyle(KQ::UpdateProfileScene::UPDATE_PROFILE);
    settle();
    EXPECT_FALSE(overlay->createWindow->IsVisible());
    ASSERT_TRUE(overlay->editWindow->IsVisible());
    EXPECT_STREQ(overlay->editNameLabel->GetText(), "Corvane");
    EXPECT_STREQ(overlay->editAvatar->GetAvatarFile().c_str(), "avatars/common/male/01.png");
    ASSERT_TRUE(shootScenes(*game, {static_cast<Kiln::BaseScene*>(menu.Get()), overlay}, "profile_edit.png", shot,
                            CIwColour{16, 20, 32, 255}));
}

TEST_F(UpdateProfileSceneGlTest, TheListWithASelectedProfileAndTheDeleteConfirmation)
{
    for (const char* name : {"Bob", "Alexandra", "Al", "Eve"}) {
        Ptr<KQ::Profile> made = new KQ::Profile(Kiln::String(name));
        made->avatar = "avatars/common/male/01.png";
        ASSERT_EQ(profiles->AddProfile(made.Get(), true), TEV::Profiles::OK);
    }
    // One of them (not the active one, which nothing logs in) on the development login
    // server: its entry says so.
    profiles->GetProfile(Kiln::String("Al"))->onlineAccount = new Kiln::OnlineAccount(5);
    profiles->GetProfile(Kiln::String("Al"))->onlineAccount->loginServerIndex = 1;
    menu = new KQ::MainMenuScene;
    game->changeScene(Ptr<Kiln::BaseScene>(menu.Get()));
    game->update(16.0f);
    menu->ShowProfileScene(KQ::UpdateProfileScene::PROFILE_LIST);
    KQ::UpdateProfileScene* overlay = menu->GetProfileScene();
    ASSERT_NE(overlay, nullptr);
    settle();
    ASSERT_TRUE(overlay->listWindow->IsVisible());
    ASSERT_EQ(overlay->listArea->GetScrollItemsCount(), 4);

    // A tap on Bob's entry, where the screen shows it.
    TEV::ScrollItem* item = overlay->listArea->GetScrollItem(1);
    ASSERT_TRUE(item && item->GetContent()->HasName(Kiln::String("Bob")));
    CIwFVec2 at = item->GetWorldPosOfCenter2();
    if (Kiln::Camera* camera = item->GetCamera()) {
        camera->RecalcIfDirty();
        at = camera->WorldToScreenCoords(CIwFVec3(at.x, at.y, 0.0f), true);
    }
    Kiln::TapGestureEvent tap;
    tap.x = at.x;
    tap.y = at.y;
    ASSERT_TRUE(overlay->ProcessGesture(overlay->listArea.Get(), &tap));
    ASSERT_STREQ(overlay->selectedProfileName.c_str(), "Bob");
    ASSERT_TRUE(overlay->deleteMark->IsVisible());
    settle();
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {static_cast<Kiln::BaseScene*>(menu.Get()), overlay}, "profile_list.png", shot,
                            CIwColour{16, 20, 32, 255}));

    Kiln::DragStartGestureEvent drag;
    ASSERT_TRUE(overlay->ProcessGesture(overlay->deleteMark.Get(), &drag));
    settle();
    ASSERT_TRUE(overlay->confirmRoot->IsVisible());
    EXPECT_STREQ(overlay->confirmName->GetText(), "Bob");
    ASSERT_TRUE(shootScenes(*game, {static_cast<Kiln::BaseScene*>(menu.Get()), overlay}, "profile_delete.png", shot,
                            CIwColour{16, 20, 32, 255}));
}

}  // namespace
