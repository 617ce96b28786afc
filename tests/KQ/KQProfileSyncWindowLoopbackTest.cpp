// The game's cloud window against the fake login and game servers on loopback: opened from
// the profile overlay once logged in, it lists the account's backups; uploading the active
// profile under a name the server holds asks first, a rename to another backup's name is
// refused and one to a free name uploads with the local time stamp; downloading a backup
// over a local profile of its name asks first and the replace restores it; a damaged
// download says so and keeps the list.
#include "KQOnlineLoopbackFixture.h"

#include "KQMessageWindowScene.h"
#include "KQProfileSyncWindow.h"
#include "KQUpdateProfileScene.h"

#include "TEV/TEVProfilesCloudData.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUIScrollList.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUIWindowScene.h"

#include "Kiln/KilnStringManager.h"
#include "s3eTimer.h"

#include "NetFakesProfileBackups.h"

namespace cloud_window_loopback {

// Writes the content as one binary file. A file that can't be opened and a short write both give
// false, and an opened file is closed either way, so a caller can simply assert the result.
bool writeFile(const Kiln::String& path, const std::string& content)
{
    s3eFile* file = s3eFileOpen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = s3eFileWrite(content.data(), 1, uint32_t(content.size()), file) == content.size();
    s3eFileClose(file);
    return written;
}

// Anna is the one profile at the start and logs in as ann_online. The fake server hands every
// envelope to `backups`, so a test can prepare the account's stored backups there and later read
// what the client uploaded. The helpers below reach the window through the game's scenes, as it is
// the overlay that opens it.
class CloudWindowLoopbackTest : public OnlineLoopbackFixture<> {
protected:
    void SetUpTest() override
    {
        cloud = new TEV::ProfilesCloudData({});
        game->AddDataProvider(cloud.Get());
        // The account has to be the one Anna logs in with, or the backups stored for it wouldn't
        // be hers.
        backups.SetAccount("ann_online");
        server->AnswerWith([this](const netfakes::Envelope& envelope) { return backups.Respond(envelope); });
        // This file goes into Anna's folder before any upload, so its text can be looked for in
        // the uploaded archive.
        ASSERT_TRUE(writeFile(anna->GetProfileDirectory() + "anna.save", "Anna's flights"));
    }
    void AddProfiles() override { anna = AddOnlineProfile("Anna", "ann_online"); }
    void ClearGame() override
    {
        // The base clears the game first. The provider is then taken out while `cloud` still holds
        // it, and the reference is dropped last. The null check covers a setup that ended before
        // the provider was made.
        OnlineLoopbackFixture::ClearGame();
        if (cloud)
            game->EraseDataProvider(cloud.Get());
        cloud = nullptr;
    }

    // Searches from the newest scene down and gives null when no cloud window is open. The loop
    // tests the index before lowering it, so with no scenes the body isn't entered and the
    // unsigned index is never used after wrapping.
    KQ::ProfileSyncWindow* window()
    {
        for (unsigned i = game->GetSceneCount(); i-- > 0;)
            if (auto* scene = dynamic_cast<TEV::UIWindowScene*>(game->GetScene(i)))
                if (auto* found = dynamic_cast<KQ::ProfileSyncWindow*>(scene->GetWindow()))
                    return found;
        return nullptr;
    }
    // Finds the shown dialog of the wanted type among the window's content. Checking IsShown
    // passes over a closed dialog that is still a child. The cloud window must be open, since
    // window() is used without a check.
    template <class Dialog>
    Dialog* dialog()
    {
        for (const auto& child : window()->GetContent()->GetChildren())
            if (auto* found = dynamic_cast<Dialog*>(child.Get()); found && found->IsShown())
                return found;
        return nullptr;
    }
    // The text of the newest message window, or an empty string when there is none. Messages from
    // earlier steps may still be among the scenes, hence the search from the end.
    std::string message()
    {
        for (unsigned i = game->GetSceneCount(); i-- > 0;)
            if (auto* shown = dynamic_cast<KQ::MessageWindowScene*>(game->GetScene(i)))
                return shown->text.c_str();
        return {};
    }
    std::string text(const char* key) { return game->CommonText(key).c_str(); }
    // Hands the listener a button event carrying the button's face, so no screen position is
    // involved. A listener that doesn't take the event fails the test.
    static void push(TEV::UIListener* listener, TEV::UIComponent* button)
    {
        TEV::UIButtonEvent pushed;
        EXPECT_TRUE(listener->ProcessGesture(button->GetAccepterFace(), &pushed));
    }
    // Names in the adapter's order, so comparing the result checks the order of the rows as well
    // as their names.
    std::vector<std::string> listed()
    {
        std::vector<std::string> names;
        for (const TEV::ServerProfileInfo& info : window()->GetListAdapter()->items)
            names.emplace_back(info.name.c_str());
        return names;
    }
    // The adapter's index is also the row's index in the list. A name that isn't listed leaves the
    // selection as it was.
    void select(const char* name)
    {
        const std::vector<std::string> names = listed();
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name)
                window()->GetProfilesList()->SetSelected(int(i), false);
    }

    netfakes::ProfileBackups backups;
    Ptr<KQ::Profile> anna;
    Ptr<TEV::ProfilesCloudData> cloud;
};

TEST_F(CloudWindowLoopbackTest, UploadRenameAndDownloadOverALocalProfile)
{
    backups.Store("ann_online",
                  netfakes::ProfileBackups::Backup{"Anna", 1767000000, "tablet", "", netfakes::Node::Mapping()});
    // A backup of Bob made by this client, then Bob leaves the device.
    Ptr<KQ::Profile> bob = new KQ::Profile(Kiln::String("Bob"));
    // The later restore is recognised by this picture: the local Bob added in its place has
    // another one.
    bob->avatar = "avatars/common/male/03.png";
    ASSERT_EQ(profiles->AddProfile(bob.Get(), false), TEV::Profiles::OK);
    ASSERT_TRUE(writeFile(bob->GetProfileDirectory() + "bob.save", "Bob's flights"));
    // A failed assertion inside Connect only leaves Connect, so this wrapper is needed to end the
    // test too.
    ASSERT_NO_FATAL_FAILURE(Connect());
    // Uploaded through the data provider directly, before any window exists, so the server holds
    // an archive that this client can unpack again.
    cloud->UploadLocalProfile(Kiln::String("Bob"), 1767100000);
    ASSERT_TRUE(Pump([&] { return !cloud->IsUploading(); }));
    ASSERT_EQ(backups.Backups("ann_online").size(), 2u);
    // From here the name Bob is known to the server only. The refusal below must therefore come
    // from the server's list and not from the local profiles.
    profiles->RemoveProfile(Kiln::String("Bob"));

    Ptr<KQ::UpdateProfileScene> overlay = new KQ::UpdateProfileScene(nullptr);
    overlay->ShowCloudWindow();
    ASSERT_NE(window(), nullptr);
    // The window is open but no reply has been pumped yet, so the busy line is still up.
    EXPECT_EQ(window()->GetProgressLabel()->GetText().c_str(), text("cloud_download_info"));
    ASSERT_TRUE(Pump([&] { return window()->GetListAdapter()->GetCount() == 2; }));
    EXPECT_EQ(listed(), (std::vector<std::string>{"Anna", "Bob"}));
    EXPECT_FALSE(window()->GetProgressLabel()->IsVisible());

    // The active Anna is on the server: the upload asks.
    push(window(), window()->GetUploadButton());
    KQ::UploadDialog* upload = dialog<KQ::UploadDialog>();
    ASSERT_NE(upload, nullptr);
    push(upload, upload->GetRenameButton());
    KQ::RenameDialog* rename = dialog<KQ::RenameDialog>();
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(rename->GetType(), TEV::RenameDialog::Upload);
    // The first try uses a name the server holds. The dialog has to stay open with the error,
    // because the second try is typed into the same one.
    rename->GetNameInput()->SetText("Bob");
    push(rename, rename->GetRenameButton());
    EXPECT_EQ(rename->GetErrorLabel()->GetText().c_str(), text("cloud_rename_err_online_exists"));
    EXPECT_TRUE(rename->IsShown());
    rename->GetNameInput()->SetText("Cara");
    // Both clock values are in milliseconds, so their sum is divided by 1000 to get local time in
    // whole seconds: 1767100000999 gives 1767100000. Readings before and after the push bracket
    // the stamp, which the upload takes somewhere between them.
    const int64_t before = (int64_t(s3eTimerGetUTC()) + int64_t(s3eTimerGetLocaltimeOffset(nullptr))) / 1000;
    push(rename, rename->GetRenameButton());
    const int64_t after = (int64_t(s3eTimerGetUTC()) + int64_t(s3eTimerGetLocaltimeOffset(nullptr))) / 1000;
    EXPECT_FALSE(rename->IsShown());
    // The rename changes the local active profile itself, not just the name of the backup.
    EXPECT_STREQ(game->GetActiveProfile()->name.c_str(), "Cara");
    EXPECT_EQ(window()->GetProgressLabel()->GetText().c_str(), text("cloud_upload_info"));
    ASSERT_TRUE(Pump([&] { return !cloud->IsUploading(); }));
    EXPECT_EQ(message(), text("cloud_upload_success"));
    // The new backup appears in the open window without reopening it.
    EXPECT_EQ(listed(), (std::vector<std::string>{"Anna", "Bob", "Cara"}));
    const std::vector<netfakes::ProfileBackups::Backup> stored = backups.Backups("ann_online");
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[2].name, "Cara");
    EXPECT_GE(stored[2].time, before);
    EXPECT_LE(stored[2].time, after);
    // Only the contents of the archive's entries are compared, so the test doesn't depend on how
    // they are named.
    bool packed = false;
    for (const auto& [name, content] : backups.LastUploadEntries())
        packed = packed || content == "Anna's flights";
    EXPECT_TRUE(packed) << "the archive holds the profile's file";

    // A local Bob of another look: the download asks, the replace brings the backup's back.
    Ptr<KQ::Profile> other = new KQ::Profile(Kiln::String("Bob"));
    other->avatar = "avatars/common/female/01.png";
    ASSERT_EQ(profiles->AddProfile(other.Get(), false), TEV::Profiles::OK);
    // The download works on the selected row, so the selection has to come before the push.
    select("Bob");
    push(window(), window()->GetDownloadButton());
    KQ::DownloadDialog* download = dialog<KQ::DownloadDialog>();
    ASSERT_NE(download, nullptr);
    EXPECT_EQ(download->GetProfile(), other.Get());
    push(download, download->GetReplaceButton());
    ASSERT_TRUE(Pump([&] { return !cloud->IsDownloading(); }));
    EXPECT_EQ(message(), text("cloud_download_success"));
    // Looked up again by name, since the replace need not keep the object that `other` points to.
    Ptr<TEV::Profile> restored = profiles->GetProfile(Kiln::String("Bob"));
    ASSERT_TRUE(restored);
    EXPECT_STREQ(restored->avatar.c_str(), "avatars/common/male/03.png");
    s3eFile* save = s3eFileOpen((restored->GetProfileDirectory() + "bob.save").c_str(), "rb");
    ASSERT_NE(save, nullptr) << "the backup's file is back";
    s3eFileClose(save);

    // A damaged download: the message says so, the list stays.
    backups.DamageDownloads(netfakes::ProfileBackups::NOT_AN_ARCHIVE);
    select("Bob");
    push(window(), window()->GetDownloadButton());
    // The restored Bob is now the local profile of that name, so the download asks again.
    download = dialog<KQ::DownloadDialog>();
    ASSERT_NE(download, nullptr);
    push(download, download->GetReplaceButton());
    ASSERT_TRUE(Pump([&] { return !cloud->IsDownloading(); }));
    EXPECT_EQ(message(), text("cloud_download_fail"));
    EXPECT_EQ(listed(), (std::vector<std::string>{"Anna", "Bob", "Cara"}));
    // The very same object is still in the list: a replace that fails leaves the local profile in
    // place.
    EXPECT_EQ(profiles->GetProfile(Kiln::String("Bob")), restored);
}

}  // namespace cloud_window_loopback
