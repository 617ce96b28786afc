// The link question and the cloud window drawn on the GL back end in the game's canvas: the
// first question (sync_dialog_0.png), the confirmation after a yes (sync_dialog_3.png) and
// the cloud window with two backups, the first selected (cloud_window.png), and its rename
// dialog refusing another backup's name (cloud_rename.png).
#include "KQCanvasGameGlFixture.h"

#include "KQProfile.h"
#include "KQProfileSyncWindow.h"
#include "KQProfiles.h"
#include "KQSyncDialog.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVProfilesCloudData.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUIScrollList.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUIWindowScene.h"

#include "Kiln/KilnTextSimple.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

namespace cloud_pictures_test {

TEV::ServerProfileInfo Backup(const char* name, int64_t time, const char* device)
{
    TEV::ServerProfileInfo info;
    info.name = Kiln::String(name);
    info.time = time;
    info.device = Kiln::String(device);
    return info;
}

// The laid-out text inside its area.
void expectFits(TEV::UITextArea* area, const char* name)
{
    // A failed assertion leaves only this helper, not the calling test, so the caller goes on to
    // its next area.
    ASSERT_NE(area->GetLabel(), nullptr) << name;
    Kiln::TextSimple* laid = area->GetLabel()->GetTextObject();
    ASSERT_NE(laid, nullptr) << name;
    // Compares the measured size of the laid-out text with the area, so a translation or font that
    // has grown too large fails here even if nobody looks at the picture. Callers run some frames
    // before they measure.
    EXPECT_LE(laid->GetTextWidth(), area->GetWidth()) << name;
    EXPECT_LE(laid->GetTextHeight(), area->GetHeight()) << name;
}

// Sets up a canvas game with one logged-in profile and a cloud data provider that the tests feed
// by hand, so the windows have content without a server.
class CloudPicturesTest : public CanvasGameGlFixture {
protected:
    void SetUp() override
    {
        bringUpCanvasGame(1080, 1920);
        // The base may skip the test or fail while bringing up the canvas; the game must not be
        // used then.
        if (IsSkipped() || HasFatalFailure())
            return;
        profiles = new KQ::Profiles;
        game->SetProfiles(profiles);
        // The accented letters make the pictures and the fit checks cover more than plain ASCII
        // text.
        Ptr<KQ::Profile> anna = new KQ::Profile(Kiln::String("Anna Hvězdná"));
        anna->onlineAccount = new Kiln::OnlineAccount;
        anna->onlineAccount->login = "anna_pilot";
        profiles->AddProfile(anna.Get(), true);
        cloud = new TEV::ProfilesCloudData({});
        game->AddDataProvider(cloud.Get());
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped or failed SetUp, when there may be no game.
        if (game) {
            // The scenes go first because their windows show the profiles and backups that are
            // taken from the game next.
            game->ClearScenes();
            game->EraseDataProvider(cloud.Get());
            game->SetProfiles(nullptr);
        }
        cloud = nullptr;
        profiles = nullptr;
        CanvasGameGlFixture::TearDown();
    }
    // Advances the game in steps of 16 ms; the 40 frames used before most pictures amount to 640
    // ms.
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            game->update(16);
    }

    Ptr<KQ::Profiles> profiles;
    Ptr<TEV::ProfilesCloudData> cloud;
};

TEST_F(CloudPicturesTest, TheLinkQuestionAndItsConfirmation)
{
    Ptr<KQ::SyncDialog> dialog = new KQ::SyncDialog(true);
    dialog->SetBackdrop(0, 0, 0, 120, true);
    dialog->SetUnmovableAndCentered();
    dialog->SetSize(1200, 1000);
    Ptr<TEV::UIWindowScene> scene = new TEV::UIWindowScene(dialog.Get(), false);
    game->AddScene(scene.Get());
    frames(40);
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene.Get()}, "sync_dialog_0.png", shot));
    expectFits(dialog->GetTextArea(), "the question");
    for (TEV::UITextButton* button : {dialog->GetSubmitButton(), dialog->GetNoButton()})
        expectFits(button, button->GetText().c_str());

    TEV::UIButtonEvent push;
    // The yes does not open a second dialog: the same one changes its text, so its areas are
    // measured again after the next frames.
    dialog->ProcessGesture(dialog->GetSubmitButton()->GetAccepterFace(), &push);
    frames(20);
    ASSERT_TRUE(shootScenes(*game, {scene.Get()}, "sync_dialog_3.png", shot));
    expectFits(dialog->GetTextArea(), "the confirmation");
    expectFits(dialog->GetSubmitButton(), "OK");
}

TEST_F(CloudPicturesTest, TheCloudWindowWithTwoBackups)
{
    Ptr<KQ::ProfileSyncWindow> window = new KQ::ProfileSyncWindow;
    window->Init();
    window->SetBackdrop(20, 20, 20, 230, true);
    window->SetSize(1200, 1680);
    // The reply goes straight to the provider, as if the server had sent it. The window already
    // exists and takes its rows from there.
    TEV::ServerProfilesListMsg reply;
    *reply.list = {Backup("Anna Hvězdná", 1767000000, "Skeldon tablet"), Backup("Bob", 1767100000, "phone")};
    cloud->ProcessNetMessage(reply);
    // A row can be selected only once the reply has filled the list. Row 0 is the first backup.
    window->GetProfilesList()->SetSelected(0, false);
    window->GetProfilesList()->UpdateList();
    Ptr<TEV::UIWindowScene> scene = new TEV::UIWindowScene(window.Get(), false);
    game->AddScene(scene.Get());
    frames(40);
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene.Get()}, "cloud_window.png", shot));
    // A braced list in a range loop needs a single element type, so the buttons are cast to their
    // text area base.
    for (TEV::UITextArea* area :
         {window->GetTitleText(), window->GetNameColumnTitle(), window->GetDateColumnTitle(),
          window->GetDeviceColumnTitle(), static_cast<TEV::UITextArea*>(window->GetDownloadButton()),
          static_cast<TEV::UITextArea*>(window->GetUploadButton())})
        expectFits(area, area->GetText().c_str());

    // The rename before an upload, refused: the name is another backup's.
    window->ShowRenameDialog(profiles->GetActiveProfile().Get(), TEV::RenameDialog::Upload);
    // The dialog is looked up among the window's content by type and stays null if none was
    // opened, which the assertion below catches.
    KQ::RenameDialog* rename = nullptr;
    for (const auto& child : window->GetContent()->GetChildren())
        if (auto* found = dynamic_cast<KQ::RenameDialog*>(child.Get()))
            rename = found;
    ASSERT_NE(rename, nullptr);
    // The second backup in the reply is already called "Bob", so this name collides.
    rename->GetNameInput()->SetText("Bob");
    rename->Rename();
    // Checked before the picture is taken, so that it cannot show a dialog without its error. The
    // refusal leaves the dialog open for the measurements that follow.
    ASSERT_TRUE(rename->GetErrorLabel()->IsVisible());
    frames(40);
    ASSERT_TRUE(shootScenes(*game, {scene.Get()}, "cloud_rename.png", shot));
    for (TEV::UITextArea* area :
         {rename->GetTitleText(), rename->GetErrorLabel(), static_cast<TEV::UITextArea*>(rename->GetCancelButton()),
          static_cast<TEV::UITextArea*>(rename->GetRenameButton())})
        expectFits(area, area->GetText().c_str());
}

}  // namespace cloud_pictures_test
