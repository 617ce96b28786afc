// The game's cloud window without a server: its layout at the size the profile overlay opens
// it, the busy display while the list is on its way (the window still closes), the rows and
// their escaped names, the dialogs' layout and texts, the rename checks, the help and the
// outcome messages in the game's message window, and the overlay's refusal without a
// connection.
#include "KQSessionFixture.h"

#include "KQGame.h"
#include "KQMessageWindowScene.h"
#include "KQProfile.h"
#include "KQProfileSyncWindow.h"
#include "KQProfiles.h"
#include "KQUpdateProfileScene.h"

#include "TEV/TEVProfilesCloudData.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUIScrollList.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUIWindowScene.h"

#include "Kiln/KilnFile.h"
#include "s3eFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cloud_window_test {

// Builds one row of the server's list from plain literals. Fields not set here keep the defaults
// of ServerProfileInfo.
TEV::ServerProfileInfo Backup(const char* name, int64_t time, const char* device)
{
    TEV::ServerProfileInfo info;
    info.name = Kiln::String(name);
    info.time = time;
    info.device = Kiln::String(device);
    return info;
}

// The server's part is played by receive(), which gives the cloud data a finished list message.
// Local profiles are Anna and Cara. The tests put Anna on the server as well and leave Cara local
// only, which is what tells the two kinds of taken name apart. `window` stays null until a test
// calls open().
class CloudWindowTest : public GameSessionFixture<KQ::Game> {
protected:
    void SetUp() override
    {
        GameSessionFixture<KQ::Game>::SetUp();
        s3eFileReadConfig();
        profiles = new KQ::Profiles;
        game->SetProfiles(profiles);
        // Removed before the profiles are added, so a counter file left by an earlier test has no
        // influence on them.
        Kiln::File::fileDelete(KQ::Profile::kCounterFile);
        for (const char* name : {"Cara", "Anna"})
            profiles->AddProfile(Ptr<TEV::Profile>(new KQ::Profile(Kiln::String(name))).Get(), true);
        cloud = new TEV::ProfilesCloudData({});
        game->AddDataProvider(cloud.Get());
    }
    // Goes from user to used: the window and the scenes go first, then the provider is taken out
    // while `cloud` still holds it, then the profiles are detached. The base fixture comes last
    // because the steps before it still need the game.
    void TearDown() override
    {
        window = nullptr;
        game->ClearScenes();
        game->EraseDataProvider(cloud.Get());
        cloud = nullptr;
        game->SetProfiles(nullptr);
        GameSessionFixture<KQ::Game>::TearDown();
    }
    // Makes a window of its own without the overlay or a scene. The size is the one that all
    // expected positions in the layout test are worked out from. A second call replaces the
    // earlier window.
    void open()
    {
        window = new KQ::ProfileSyncWindow;
        window->Init();
        window->SetSize(1200, 1680);
    }
    // The message is processed inside the call, so the window already shows the new list when this
    // returns and no waiting is needed.
    void receive(std::vector<TEV::ServerProfileInfo> list)
    {
        TEV::ServerProfilesListMsg reply;
        *reply.list = std::move(list);
        cloud->ProcessNetMessage(reply);
    }
    std::string text(const char* key) { return game->CommonText(key).c_str(); }
    // The newest message window, or null.
    KQ::MessageWindowScene* message()
    {
        // Runs from the last scene to the first because older message windows can still be there
        // when a new one is shown.
        for (unsigned i = game->GetSceneCount(); i-- > 0;)
            if (auto* shown = dynamic_cast<KQ::MessageWindowScene*>(game->GetScene(i)))
                return shown;
        return nullptr;
    }
    // Needs an open window. A dialog that was closed may still be a child of the content, so only
    // a shown one counts.
    template <class Dialog>
    Dialog* dialog()
    {
        for (const auto& child : window->GetContent()->GetChildren())
            if (auto* found = dynamic_cast<Dialog*>(child.Get()); found && found->IsShown())
                return found;
        return nullptr;
    }
    // Returns whether the listener took the event and leaves the judgement to the caller, unlike a
    // helper that expects success itself.
    static bool push(TEV::UIListener* listener, TEV::UIComponent* button)
    {
        TEV::UIButtonEvent pushed;
        return listener->ProcessGesture(button->GetAccepterFace(), &pushed);
    }

    Ptr<KQ::Profiles> profiles;
    Ptr<TEV::ProfilesCloudData> cloud;
    Ptr<KQ::ProfileSyncWindow> window;
};

TEST_F(CloudWindowTest, TheLayoutAtTheOverlaysSize)
{
    open();
    // One row for each component, so a failure names the component it belongs to.
    struct Place {
        const char* name;
        TEV::Component* component;
        float x, y, width, height;
    };
    // The numbers fit together across the 1200 units of width. The title, line and list start at
    // 150 and end at 1050, leaving 150 on both sides. The columns are 280 wide with 20 between
    // them: 160 + 280 + 20 = 460, and 460 + 280 + 20 = 760. The list ends at 360 + 990 = 1350, 10
    // above the buttons.
    const Place places[] = {
        {"close", window->GetCloseButton(), 1028, 130, 52, 52},
        {"help", window->GetHelpButton(), 104, 122, 70, 70},
        {"title", window->GetTitleText(), 150, 160, 900, 100},
        {"name column", window->GetNameColumnTitle(), 160, 270, 280, 80},
        {"date column", window->GetDateColumnTitle(), 460, 270, 280, 80},
        {"device column", window->GetDeviceColumnTitle(), 760, 270, 280, 80},
        {"line", window->GetHeaderLine(), 150, 350, 900, 3},
        {"list", window->GetProfilesList(), 150, 360, 900, 990},
        {"download", window->GetDownloadButton(), 180, 1360, 350, 130},
        {"upload", window->GetUploadButton(), 680, 1360, 350, 130},
    };
    for (const Place& p : places) {
        ASSERT_NE(p.component, nullptr) << p.name;
        EXPECT_FLOAT_EQ(p.component->GetX(), p.x) << p.name;
        EXPECT_FLOAT_EQ(p.component->GetY(), p.y) << p.name;
        EXPECT_FLOAT_EQ(p.component->GetWidth(), p.width) << p.name;
        EXPECT_FLOAT_EQ(p.component->GetHeight(), p.height) << p.name;
    }
    EXPECT_EQ(window->GetTitleText()->GetText().c_str(), text("cloud_title"));
    EXPECT_EQ(window->GetDownloadButton()->GetText().c_str(), text("cloud_download_btn"));
    EXPECT_EQ(window->GetUploadButton()->GetText().c_str(), text("cloud_upload_btn"));
    EXPECT_EQ(window->GetDeviceColumnTitle()->GetText().c_str(), text("cloud_profile_device_title"));
    EXPECT_TRUE(window->GetCloseButton()->IsVisible());
    // With rows of 100, the list's 990 units show nine whole rows and most of a tenth.
    EXPECT_FLOAT_EQ(window->GetListAdapter()->itemHeight, 100);
}

TEST_F(CloudWindowTest, OpeningShowsTheBusyLineWithoutBlockingUntilTheListArrives)
{
    // Before the list the window closes all the same.
    open();
    // No list has been received yet, so this close happens while the window is still waiting.
    window->OpenWindow(false);
    EXPECT_TRUE(push(window.Get(), window->GetCloseButton()));
    EXPECT_FALSE(window->IsShown());

    // The closed window is replaced by a fresh one, which is again in its waiting state.
    open();
    ASSERT_NE(window->GetProgressLabel(), nullptr);
    EXPECT_TRUE(window->GetProgressLabel()->IsVisible());
    EXPECT_EQ(window->GetProgressLabel()->GetText().c_str(), text("cloud_download_info"));
    // The blocker may be missing or just hidden. Either way input still reaches the window, which
    // is what lets it close early.
    EXPECT_TRUE(window->GetInputBlocker() == nullptr || !window->GetInputBlocker()->IsVisible());

    // The second entry has markup characters in both its name and its device, to see them escaped
    // in the row.
    receive({Backup("Anna", 1767000000, "tablet"), Backup("<b>Bob</b>", 1767100000, "Dad's <phone>")});
    EXPECT_FALSE(window->GetProgressLabel()->IsVisible());
    ASSERT_EQ(window->GetListAdapter()->GetCount(), 2);
    // Asks the adapter for Bob's row, index 1, as a selected one. The Ptr keeps the row alive
    // while `item` points into it.
    Ptr<TEV::Component> row = window->GetListAdapter()->GetComponent(1, nullptr, window->GetProfilesList(), true);
    auto* item = dynamic_cast<KQ::ProfileServerItem*>(row.Get());
    ASSERT_NE(item, nullptr);
    EXPECT_FLOAT_EQ(item->GetHeight(), 100);
    EXPECT_FLOAT_EQ(item->GetWidth(), 900);
    // The server's names are text, not markup.
    EXPECT_STREQ(item->GetNameLabel()->GetText().c_str(), "&lt;b&gt;Bob&lt;/b&gt;");
    // The apostrophe is escaped too, not only the angle brackets.
    EXPECT_STREQ(item->GetDeviceLabel()->GetText().c_str(), "Dad&apos;s &lt;phone&gt;");
    // A margin of 10, the name's 280 and a gap of 20 make 310. The list starts at 150, so the date
    // lands at 460, right under its column title.
    EXPECT_FLOAT_EQ(item->GetDateLabel()->GetX(), 10 + 280 + 20);
    // The line starts 3 units above the bottom edge of the 100 high row.
    EXPECT_FLOAT_EQ(item->GetSeparatorLine()->GetY(), 97);
    // The background colour is the mark of the selection, and it goes away when the same row is
    // unselected below.
    EXPECT_EQ(item->GetBgType(), TEV::Area::BG_COLOR) << "selected";
    item->SetSelected(false);
    EXPECT_EQ(item->GetBgType(), TEV::Area::BG_NONE);
}

TEST_F(CloudWindowTest, TheDialogsInTheGamesLook)
{
    open();
    receive({Backup("Anna", 1, "tablet")});
    Ptr<TEV::Profile> anna = profiles->GetProfile(Kiln::String("Anna"));
    // Only the horizontal place and the width differ between buttons. Their top and height are the
    // same in all the dialogs and are checked as constants.
    struct Row {
        TEV::Component* button;
        float x;
        float width;
    };
    // Checks what the dialogs share: the size, the text and its place, and the row of buttons. The
    // caller passes the text component because the rename dialog shows its text in the title and
    // the others in a message.
    auto check = [&](TEV::UIWindow* shown, const char* name, TEV::UITextArea* message, const char* key,
                     std::vector<Row> rows) {
        ASSERT_NE(shown, nullptr) << name;
        EXPECT_FLOAT_EQ(shown->GetWidth(), 1300) << name;
        EXPECT_FLOAT_EQ(shown->GetHeight(), 700) << name;
        EXPECT_EQ(message->GetText().c_str(), text(key)) << name;
        // A margin of 100 on each side leaves 1100 of the 1300 for the text.
        EXPECT_FLOAT_EQ(message->GetX(), 100) << name;
        EXPECT_FLOAT_EQ(message->GetWidth(), 1100) << name;
        for (const Row& r : rows) {
            EXPECT_FLOAT_EQ(r.button->GetX(), r.x) << name;
            EXPECT_FLOAT_EQ(r.button->GetY(), 500) << name;
            EXPECT_FLOAT_EQ(r.button->GetWidth(), r.width) << name;
            EXPECT_FLOAT_EQ(r.button->GetHeight(), 130) << name;
        }
    };
    window->ShowDownloadDialog(anna.Get());
    auto* download = dialog<KQ::DownloadDialog>();
    // The buttons are centred at one sixth, one half and five sixths of the width, and half of 320
    // is taken off each centre. That puts them at about 56.7, 490 and 923.3, with equal gaps of
    // about 113.3.
    check(download, "download", download ? download->GetMessageText() : nullptr, "cloud_download_dialog_text",
          {{download->GetCancelButton(), 1300.0f / 6 - 160, 320},
           {download->GetReplaceButton(), 650 - 160, 320},
           {download->GetRenameButton(), 5 * 1300.0f / 6 - 160, 320}});
    // The merge button exists in the dialog but isn't offered.
    EXPECT_FALSE(download->GetMergeButton()->IsVisible());
    EXPECT_EQ(download->GetReplaceButton()->GetText().c_str(), text("cloud_replace_btn"));
    download->CloseWindow(false);

    window->ShowUploadDialog();
    auto* upload = dialog<KQ::UploadDialog>();
    // At 350 wide, half a button is 175. The outer two use 145 and 205 instead, which moves each
    // 30 towards the middle: they start at about 71.7, 475 and 878.3, leaving gaps of about 53.3.
    check(upload, "upload", upload ? upload->GetMessageText() : nullptr, "cloud_upload_label",
          {{upload->GetCancelButton(), 1300.0f / 6 - 145, 350},
           {upload->GetReplaceButton(), 650 - 175, 350},
           {upload->GetRenameButton(), 5 * 1300.0f / 6 - 205, 350}});
    upload->CloseWindow(false);

    for (const auto type : {TEV::RenameDialog::Download, TEV::RenameDialog::Upload}) {
        window->ShowRenameDialog(anna.Get(), type);
        auto* rename = dialog<KQ::RenameDialog>();
        const char* key =
            type == TEV::RenameDialog::Download ? "cloud_rename_download_text" : "cloud_rename_upload_text";
        // Two buttons are centred at the quarters, 325 and 975, so they start at 150 and 800.
        check(rename, key, rename ? rename->GetTitleText() : nullptr, key,
              {{rename->GetCancelButton(), 325 - 175, 350}, {rename->GetRenameButton(), 975 - 175, 350}});
        // The input starts with the profile's present name, ready to be edited.
        EXPECT_STREQ(rename->GetNameInput()->GetText().c_str(), "Anna");
        EXPECT_EQ(rename->GetNameInput()->GetBgType(), TEV::Area::BG_9PATCH);
        // Closed before the next round, so that dialog() finds the new rename dialog and not this
        // one.
        rename->CloseWindow(false);
    }
}

TEST_F(CloudWindowTest, RenameRefusesTakenNamesAndTakesANameOnlyTheServerHasForADownload)
{
    open();
    receive({Backup("Anna", 1, "tablet"), Backup("Bob", 2, "phone")});
    struct Case {
        TEV::RenameDialog::Type type;
        const char* typed;
        const char* error;  // null: renamed
    };
    // Anna is taken both locally and on the server, and the local error is the one shown. Bob is
    // only on the server: that blocks an upload, which would meet the existing backup, but not a
    // download. The accepted case has to be last, because it renames Anna and the lookup at the
    // top of the loop would then find nobody.
    const Case cases[] = {
        {TEV::RenameDialog::Upload, "Anna", "cloud_rename_err_local_exists"},
        {TEV::RenameDialog::Download, "Anna", "cloud_rename_err_local_exists"},
        {TEV::RenameDialog::Download, "Cara", "cloud_rename_err_local_exists"},
        {TEV::RenameDialog::Upload, "Bob", "cloud_rename_err_online_exists"},
        {TEV::RenameDialog::Download, "Bob", nullptr},
    };
    for (const Case& c : cases) {
        Ptr<TEV::Profile> anna = profiles->GetProfile(Kiln::String("Anna"));
        ASSERT_TRUE(anna) << c.typed;
        window->ShowRenameDialog(anna.Get(), c.type);
        // Held by a Ptr because an accepted rename closes the dialog, and its label and state are
        // still read afterwards.
        Ptr<KQ::RenameDialog> rename = dialog<KQ::RenameDialog>();
        ASSERT_TRUE(rename) << c.typed;
        rename->GetNameInput()->SetText(c.typed);
        // A refused name still counts as a handled push, so the result is true in every case.
        EXPECT_TRUE(push(rename.Get(), rename->GetRenameButton())) << c.typed;
        // The typed name alone is ambiguous, as Anna and Bob are each tried for both directions.
        const std::string name = std::string(c.typed) + (c.type == TEV::RenameDialog::Upload ? " up" : " down");
        if (c.error) {
            EXPECT_TRUE(rename->GetErrorLabel()->IsVisible()) << name;
            EXPECT_EQ(rename->GetErrorLabel()->GetText().c_str(), text(c.error)) << name;
            EXPECT_TRUE(rename->IsShown()) << name << ": the dialog stays";
            EXPECT_STREQ(anna->name.c_str(), "Anna") << name;
            rename->CloseWindow(false);
        } else {
            EXPECT_FALSE(rename->GetErrorLabel()->IsVisible()) << name;
            EXPECT_FALSE(rename->IsShown()) << name;
            // The profile object itself carries the new name, and the list finds it under that
            // name as well.
            EXPECT_STREQ(anna->name.c_str(), c.typed) << name;
            EXPECT_TRUE(profiles->GetProfile(Kiln::String(c.typed))) << name;
        }
    }
}

TEST_F(CloudWindowTest, HelpAndOutcomesGoToTheGamesMessageWindow)
{
    open();
    // An empty list is a valid answer too and ends the waiting.
    receive({});
    EXPECT_TRUE(push(window.Get(), window->GetHelpButton()));
    ASSERT_NE(message(), nullptr);
    EXPECT_EQ(message()->title.c_str(), text("prof_cloud_info_message_title"));
    EXPECT_EQ(message()->text.c_str(), text("prof_cloud_info_message"));

    struct Outcome {
        const char* name;
        Ptr<Kiln::DataEvent> event;
        const char* shown;
    };
    std::vector<TEV::ServerProfileInfo> none;
    // Status 0 means success and 1 stands for a failure, for downloads and uploads alike.
    const Outcome outcomes[] = {
        {"download failed", new TEV::ServerProfileDownloadStatusEvent(1), "cloud_download_fail"},
        {"downloaded", new TEV::ServerProfileDownloadStatusEvent(0), "cloud_download_success"},
        {"upload failed", new TEV::ServerProfileUploadStatusEvent(1, none), "cloud_upload_fail"},
        {"uploaded", new TEV::ServerProfileUploadStatusEvent(0, none), "cloud_upload_success"},
    };
    for (const Outcome& o : outcomes) {
        // The busy display is put up again before each event, so each outcome has to clear it by
        // itself. Unlike the wait for the list, this one blocks input.
        window->ShowUploadingAnim();
        EXPECT_EQ(window->GetProgressLabel()->GetText().c_str(), text("cloud_upload_info")) << o.name;
        EXPECT_TRUE(window->GetInputBlocker()->IsVisible()) << o.name;
        // The event is handed straight to the window with the cloud data as its sender, so nothing
        // is really transferred.
        window->ProcessDataEvent(o.event, cloud.Get());
        EXPECT_FALSE(window->GetProgressLabel()->IsVisible()) << o.name;
        ASSERT_NE(message(), nullptr) << o.name;
        // Outcomes have no title. This also tells them from the help message shown earlier, which
        // has one.
        EXPECT_TRUE(message()->title.isEmpty()) << o.name;
        EXPECT_EQ(message()->text.c_str(), text(o.shown)) << o.name;
    }
}

TEST_F(CloudWindowTest, WithoutAConnectionTheOverlaySaysWhyAndOpensNothing)
{
    // This fixture never connects, so the overlay has nothing to fetch a list from.
    Ptr<KQ::UpdateProfileScene> overlay = new KQ::UpdateProfileScene(nullptr);
    overlay->ShowCloudWindow();
    ASSERT_NE(message(), nullptr);
    EXPECT_EQ(message()->text.c_str(), text("offline_cloud_message"));
    // Goes through all the scenes, not just the newest, so a cloud window opened beneath the
    // message would be found as well.
    for (unsigned i = 0; i < game->GetSceneCount(); ++i)
        EXPECT_EQ(dynamic_cast<TEV::UIWindowScene*>(game->GetScene(i)), nullptr);
}

}  // namespace cloud_window_test
