// The profile sync window drawn on the GL back end: three backups with the second selected
// (profile_sync.png), and the rename dialog over it after a rename to a name a local profile
// has (profile_rename.png).
#include "TEVGlPictureFixture.h"
#include "TEVProfileSyncWindowFixture.h"

#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUIManager.h"
#include "TEV/TEVUIScrollList.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUIWindowScene.h"

#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

namespace profile_sync_gl_test {

using Kiln::String;
using TEV::test::Backup;

// Leaves a margin of 50 on each side of the 1300 by 900 window placed at (50, 50): 50 + 1300 + 50
// = 1400 and 50 + 900 + 50 = 1000.
constexpr int kSyncPictureWidth = 1400;
constexpr int kSyncPictureHeight = 1000;

// Holds one open sync window over an empty scene, with a local active profile "Ada" and three
// backups, one of them also named "Ada". Each test changes the window, lets it settle and then
// reads pixels from the shot.
class ProfileSyncWindowGlTest : public GlPictureFixture {
protected:
    void SetUp() override
    {
        bringUpPicture(kSyncPictureWidth, kSyncPictureHeight, Fonts::Roboto);
        // A skip or fatal failure inside the helper returns only from the helper, so it is checked
        // here before the game is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        newScene(false);
        TEV::UIManager::Get()->defaultFont = "#roboto";
        list = new TEV::Profiles;
        game->SetProfiles(list);
        Ptr<TEV::Profile> ada = new TEV::Profile(String("Ada"));
        list->AddProfile(ada.Get(), true);
        cloud = new TEV::ProfilesCloudData({});
        game->AddDataProvider(cloud.Get());
        TEV::ServerProfilesListMsg reply;
        *reply.list = {Backup("Ada", 1767000000, "Skeldon tablet"), Backup("Bea's second run", 1767100000, "phone"),
                       Backup("Cyrus", 1767200000, "desktop")};
        // Delivered before the window exists, so that Init finds a known list and shows no
        // "Downloading..." progress over the picture.
        cloud->ProcessNetMessage(reply);
        window = new TEV::test::SyncWindowUnderTest;
        window->Init();
        window->SetSize(1300, 900);
        window->SetPosition(50, 50);
        windowScene = new TEV::UIWindowScene(window.Get(), false);
        game->AddScene(windowScene);
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp stopped early, and then there may be no game.
        // The provider and profile list are taken out of the game while this fixture still holds
        // them; the references go before the base class tears the rest down.
        if (game) {
            game->EraseDataProvider(cloud.Get());
            game->SetProfiles(nullptr);
        }
        windowScene = nullptr;
        window = nullptr;
        cloud = nullptr;
        list = nullptr;
        GlPictureFixture::TearDown();
    }
    // The opening fades run their course.
    void settle()
    {
        // 120 steps of 16 make 1920 units of time. The window and its scene are advanced
        // separately, so both need the same step.
        for (int i = 0; i < 120; ++i) {
            TEV::test::RunFrame(window.Get(), 16);
            windowScene->update(16);
        }
    }

    Ptr<TEV::Profiles> list;
    Ptr<TEV::ProfilesCloudData> cloud;
    Ptr<TEV::test::SyncWindowUnderTest> window;
    Ptr<TEV::UIWindowScene> windowScene;
};

TEST_F(ProfileSyncWindowGlTest, ThreeBackupsWithTheSecondSelected)
{
    // Rows count from 0, so this is "Bea's second run". UpdateList then refreshes the rows, so
    // that the new selection shows.
    window->GetProfilesList()->SetSelected(1, false);
    window->GetProfilesList()->UpdateList();
    settle();
    kgfx::test::Image shot;
    ASSERT_TRUE(shoot({scene.Get(), windowScene.Get()}, "profile_sync.png", shot));
    // The window, centred, starts at (50, 50): the selected row (200 to 400) is dark teal, the
    // others show the window's colour.
    expectColour(shot.pixel(60, 50 + 300), 0x006E78FF, "the selected row");
    // 0x282C3CFF is red 40, green 44, blue 60, opaque: the content colour set in InitUI. An
    // unselected row has no background of its own, so that colour shows through.
    expectColour(shot.pixel(60, 50 + 100), 0x282C3CFF, "an unselected row");
    // The box lies inside the second row, which covers 250 to 450 in the picture: it runs from 270
    // to 430. The row's own colour, sampled from the shot, is passed as the background to tell the
    // letters from.
    EXPECT_GT(inkIn(shot, 60, 50 + 220, 480, 50 + 380, shot.pixel(60, 50 + 300)), 300) << "the selected name";
    EXPECT_GT(inkIn(shot, 60, 50 + 420, 480, 50 + 580, shot.pixel(60, 50 + 100)), 300) << "the third name";
}

TEST_F(ProfileSyncWindowGlTest, TheRenameDialogShowsTheLocalClash)
{
    window->ShowRenameDialog(list->GetActiveProfile().Get(), TEV::RenameDialog::Upload);
    std::vector<TEV::RenameDialog*> shown = window->Dialogs<TEV::RenameDialog>();
    ASSERT_EQ(shown.size(), 1u);
    shown[0]->GetTitleText()->SetText("Rename the profile before it goes up");
    // Nothing is typed first: Rename is pushed with the input as the dialog opened it, and the
    // refusal must show the error label before the picture is taken.
    TEV::test::Push(shown[0], shown[0]->GetRenameButton());
    ASSERT_TRUE(shown[0]->GetErrorLabel()->IsVisible());
    settle();
    kgfx::test::Image shot;
    ASSERT_TRUE(shoot({scene.Get(), windowScene.Get()}, "profile_rename.png", shot));
    // The error line is the only red text (the buttons are a dark crimson).
    int red = 0;
    // The limits leave out the other colours in use: the buttons' red of 150 is not above 180, and
    // white text has a green of 255, not below 130.
    for (uint32_t y = 0; y < uint32_t(kSyncPictureHeight); ++y)
        for (uint32_t x = 0; x < uint32_t(kSyncPictureWidth); ++x)
            red += channel(shot.pixel(x, y), 0) > 180 && channel(shot.pixel(x, y), 1) < 130;
    EXPECT_GT(red, 100) << "Profile already exists! in red";
}

}  // namespace profile_sync_gl_test
