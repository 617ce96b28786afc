// The profile sync window: opening with and without a known list, the download and upload
// flows with their dialogs, the rename dialog's refusals, the provider's results and the
// layout tables.
#include "PlatformFixture.h"
#include "TEVProfileSyncWindowFixture.h"

#include "TEV/TEVUIDialog.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUIScrollList.h"
#include "TEV/TEVUITextArea.h"

#include "Kiln/KilnTime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace profile_sync_test {

using Kiln::String;
using TEV::DownloadDialog;
using TEV::Profile;
using TEV::Profiles;
using TEV::ProfilesCloudData;
using TEV::ProfileSyncWindow;
using TEV::RenameDialog;
using TEV::UploadDialog;
using TEV::test::Backup;
using TEV::test::Push;
using TEV::test::SentNames;
using TEV::test::SyncWindowUnderTest;

// Which UI events of a class name reached it.
struct EventLog : Kiln::RefCount, Kiln::RemoveSoftLinks, TEV::UIListener {
    // Names are kept in order of arrival, whatever the event's class. The button number is read
    // only after Is() has confirmed the class, since the cast itself checks nothing.
    bool ProcessGesture(Kiln::GestureAccepter*, const Kiln::GestureEvent* event) override
    {
        names.emplace_back(event->GetTEVClassName());
        if (event->Is(DownloadDialog::BtnEvent::CLASS_NAME))
            buttons.push_back(static_cast<const DownloadDialog::BtnEvent&>(*event).button);
        return true;
    }
    Kiln::RefCount* ReinterpretUIListenerAsRefCount() override { return this; }
    Kiln::RemoveSoftLinks* ReinterpretUIListenerAsRemoveSoftLinks() override { return this; }
    std::vector<std::string> names;
    std::vector<int> buttons;
};

// Each test plants local profiles with add() and backups with knownList(), then calls open(). The
// order matters: a list delivered before open() is already known to the window, one delivered
// after it is the answer to the window's request.
class ProfileSyncWindowTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        game = new TEV::test::TestGame(2000, 2000);
        list = new Profiles;
        game->SetProfiles(list);
        cloud = new ProfilesCloudData({});
        game->AddDataProvider(cloud.Get());
        log = new EventLog;
    }
    // The window goes first, while its provider and game still exist. The provider and profile
    // list are then taken out of the game before the game is released. The list and log members go
    // later, with the fixture object.
    void TearDown() override
    {
        window = nullptr;
        game->EraseDataProvider(cloud.Get());
        game->SetProfiles(nullptr);
        cloud = nullptr;
        game = nullptr;
        PlatformFixture::TearDown();
    }

    // The expectation does not stop the test: the profile comes back even when the list refused
    // it.
    Ptr<Profile> add(const char* name, bool active = false)
    {
        Ptr<Profile> profile = new Profile(String(name));
        EXPECT_EQ(list->AddProfile(profile.Get(), active), Profiles::OK) << name;
        return profile;
    }
    void knownList(std::initializer_list<TEV::ServerProfileInfo> backups)
    {
        TEV::ServerProfilesListMsg reply;
        for (const TEV::ServerProfileInfo& info : backups)
            reply.list->push_back(info);
        cloud->ProcessNetMessage(reply);
    }
    // The log is registered after Init, so it hears nothing of the opening itself. It listens for
    // RenameEvent only; a test that wants a dialog's events registers the log on that dialog.
    // Calling open() again replaces the window held here.
    void open()
    {
        window = new SyncWindowUnderTest;
        window->Init();
        window->SetSize(1400, 1000);
        window->RegisterListener(ProfileSyncWindow::RenameEvent::CLASS_NAME, log.Get());
    }
    void select(int row) { window->GetProfilesList()->SetSelected(row, false); }
    // The image is made only when progress is first shown, so a window that never waited has none,
    // and null counts as not shown.
    bool progressShown() const { return window->GetProgressImage() && window->GetProgressImage()->IsVisible(); }
    bool coverShown() const { return window->GetInputBlocker() && window->GetInputBlocker()->IsVisible(); }
    // Reads the adapter's items, not the drawn rows, so no frame has to run first.
    std::vector<std::string> rows() const
    {
        std::vector<std::string> names;
        for (const TEV::ServerProfileInfo& info : window->GetListAdapter()->items)
            names.emplace_back(info.name.c_str());
        return names;
    }
    // The rename dialog with a name typed and Rename pushed.
    RenameDialog* renameTo(const char* name)
    {
        std::vector<RenameDialog*> shown = window->Dialogs<RenameDialog>();
        // An EXPECT because ASSERT macros need a function returning void; the empty case is
        // therefore handled by hand. Exactly one rename dialog may be open, so each caller has to
        // close a refused one before the next.
        EXPECT_EQ(shown.size(), 1u);
        if (shown.empty())
            return nullptr;
        shown.back()->GetNameInput()->SetText(name);
        Push(shown.back(), shown.back()->GetRenameButton());
        return shown.back();
    }

    Ptr<TEV::test::TestGame> game;
    Ptr<Profiles> list;
    Ptr<ProfilesCloudData> cloud;
    Ptr<SyncWindowUnderTest> window;
    Ptr<EventLog> log;
};

// The number of sent requests is the measure throughout: one for the first window, and still one
// after a second window and a third without a provider.
TEST_F(ProfileSyncWindowTest, OpeningAsksForTheListOnlyWhenTheProviderHasNone)
{
    add("Ada", true);
    open();
    EXPECT_EQ(window->decorated, 1);
    EXPECT_EQ(SentNames(*game), std::vector<std::string>{"TEV_AskProfilesList"});
    EXPECT_TRUE(progressShown());
    EXPECT_FALSE(coverShown()) << "the list may still be scrolled and closed";
    EXPECT_STREQ(window->GetProgressLabel()->GetText().c_str(), "Downloading...");
    knownList({Backup("Ada", 100, "tablet"), Backup("Bea", 200, "phone")});
    EXPECT_FALSE(progressShown());
    EXPECT_EQ(rows(), (std::vector<std::string>{"Ada", "Bea"}));

    // A second window finds the list at once.
    Ptr<SyncWindowUnderTest> first = window;
    // The first window stays alive through its own reference while the second opens, so replacing
    // the member does not destroy it.
    open();
    EXPECT_EQ(SentNames(*game).size(), 1u);
    // Null and not merely hidden: this window never had to wait for a list.
    EXPECT_EQ(window->GetProgressImage(), nullptr);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Ada", "Bea"}));

    // Without the provider: the list and buttons only.
    game->EraseDataProvider(cloud.Get());
    open();
    // InitUI was not reached, yet the buttons exist and can be pushed without sending anything.
    EXPECT_EQ(window->decorated, 0);
    EXPECT_EQ(SentNames(*game).size(), 1u);
    ASSERT_TRUE(window->GetDownloadButton());
    Push(window.Get(), window->GetDownloadButton());
    Push(window.Get(), window->GetUploadButton());
    EXPECT_EQ(SentNames(*game).size(), 1u);
    // Put back because TearDown erases it from the game again.
    game->AddDataProvider(cloud.Get());
}

// Runs through one window in sequence, so the sent count carries over from step to step: 1 after
// the direct download, still 1 after Cancel, 2 after Merge, 3 after Rename.
TEST_F(ProfileSyncWindowTest, DownloadAsksFirstOnlyWhenALocalProfileHasTheBackupsName)
{
    add("Ada", true);
    knownList({Backup("Ada", 100, "tablet"), Backup("Cy", 200, "phone")});
    open();
    Push(window.Get(), window->GetDownloadButton());
    EXPECT_TRUE(SentNames(*game).empty()) << "no row selected";

    // Row 1 is "Cy", a name no local profile has, so the request goes out at once in Replace mode
    // without a dialog.
    select(1);
    Push(window.Get(), window->GetDownloadButton());
    EXPECT_EQ(SentNames(*game), std::vector<std::string>{"TEV_AskDownloadProfileMsg"});
    EXPECT_EQ(cloud->GetDownloadType(), ProfilesCloudData::Replace);
    EXPECT_TRUE(progressShown());
    EXPECT_TRUE(coverShown());
    // The provider's answer: a failure shows its text and tells nobody of changed profiles.
    cloud->OnConnectionLost();
    EXPECT_FALSE(progressShown());
    EXPECT_FALSE(coverShown());
    EXPECT_TRUE(log->names.empty());

    // The same name as a local profile: the dialog; its Cancel is heard and ignored.
    select(0);
    Push(window.Get(), window->GetDownloadButton());
    ASSERT_EQ(window->Dialogs<DownloadDialog>().size(), 1u);
    DownloadDialog* dialog = window->Dialogs<DownloadDialog>().back();
    // The dialog is about the local profile that would be overwritten, not about the backup.
    EXPECT_EQ(dialog->GetProfile(), list->GetProfile(String("Ada")).Get());
    // The log hears only this one dialog. Its Cancel event stays in the log, which is why the
    // rename step below looks at the last name and not at the whole list.
    dialog->RegisterListener(DownloadDialog::BtnEvent::CLASS_NAME, log.Get());
    Push(dialog, dialog->GetCancelButton());
    EXPECT_EQ(log->buttons, std::vector<int>{DownloadDialog::Cancel});
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(SentNames(*game).size(), 1u);

    // Merge asks in merge mode.
    Push(window.Get(), window->GetDownloadButton());
    dialog = window->Dialogs<DownloadDialog>().back();
    Push(dialog, dialog->GetMergeButton());
    EXPECT_EQ(SentNames(*game).size(), 2u);
    EXPECT_EQ(cloud->GetDownloadType(), ProfilesCloudData::Merge);
    // Ends the merge request too; otherwise it would still be pending when the next download is
    // asked for.
    cloud->OnConnectionLost();

    // Rename first: the local profile gives way under a new name, then the backup comes.
    Push(window.Get(), window->GetDownloadButton());
    dialog = window->Dialogs<DownloadDialog>().back();
    Push(dialog, dialog->GetRenameButton());
    RenameDialog* rename = renameTo("Ada 2");
    ASSERT_TRUE(rename);
    EXPECT_EQ(rename->GetType(), RenameDialog::Download);
    // One push on Rename does the whole chain: the dialog closes, the local profile changes its
    // name, the window sends RenameEvent, and the waiting download goes out. The mode returns to
    // Replace, though the last request was a Merge.
    EXPECT_FALSE(rename->IsShown());
    EXPECT_TRUE(list->GetProfile(String("Ada 2")));
    EXPECT_FALSE(list->GetProfile(String("Ada")));
    EXPECT_EQ(log->names.back(), "ProfileSyncWindow::RenameEvent");
    EXPECT_EQ(SentNames(*game).size(), 3u);
    EXPECT_EQ(cloud->GetDownloadType(), ProfilesCloudData::Replace);
}

TEST_F(ProfileSyncWindowTest, TheRenameDialogRefusesClashesAndBlankNamesAndStaysOpen)
{
    add("Ada", true);
    add("bea");
    knownList({Backup("Ada", 100, "tablet"), Backup("Cy", 200, "phone")});
    open();

    // An upload is checked against local names and the account's backups, a download against local
    // names only: "Cy" is refused for the first and accepted for the second. The accepted case has
    // to stay last, since it really renames the active "Ada" that the earlier cases start from.
    struct Case {
        RenameDialog::Type type;
        const char* typed;
        const char* error;  // null: renamed
    } const cases[] = {
        {RenameDialog::Upload, "Ada", "Profile already exists!"},
        {RenameDialog::Download, "Ada", "Profile already exists!"},
        {RenameDialog::Upload, "Cy", "Profile already uploaded exists!"},
        {RenameDialog::Upload, "   ", "Profile name cannot be empty!"},
        // The list would refuse it: a name another profile has in other letter case.
        {RenameDialog::Download, "Bea", "Profile already exists!"},
        {RenameDialog::Download, "Cy", nullptr},
    };
    for (const Case& c : cases) {
        Ptr<Profile> renamed = list->GetActiveProfile();
        // Copied as text, because a rename changes the name inside the same profile object.
        const std::string before = renamed->name.c_str();
        window->ShowRenameDialog(renamed.Get(), c.type);
        RenameDialog* dialog = renameTo(c.typed);
        ASSERT_TRUE(dialog) << c.typed;
        if (c.error) {
            EXPECT_TRUE(dialog->IsShown()) << c.typed;
            EXPECT_TRUE(dialog->GetErrorLabel()->IsVisible()) << c.typed;
            EXPECT_STREQ(dialog->GetErrorLabel()->GetText().c_str(), c.error) << c.typed;
            EXPECT_STREQ(dialog->GetNameInput()->GetText().c_str(), c.typed) << "the input stays";
            EXPECT_STREQ(renamed->name.c_str(), before.c_str()) << c.typed;
            // A refused dialog stays open; without this the next round would find two and
            // renameTo() would fail its count.
            dialog->CloseWindow(false);
        } else {
            EXPECT_FALSE(dialog->IsShown()) << c.typed;
            EXPECT_STREQ(renamed->name.c_str(), c.typed);
        }
    }
}

TEST_F(ProfileSyncWindowTest, UploadAsksFirstWhenTheAccountHoldsABackupOfTheActiveName)
{
    knownList({Backup("Ada", 100, "tablet"), Backup("Cy", 200, "phone")});
    open();
    // With no active profile there is nothing to upload, so the push neither asks nor sends,
    // although the backup list is known.
    Push(window.Get(), window->GetUploadButton());
    EXPECT_TRUE(window->Dialogs<UploadDialog>().empty()) << "no active profile";
    EXPECT_TRUE(SentNames(*game).empty());

    // Added after the window opened: the button looks up the active profile when it is pushed, not
    // when the window is made.
    add("Ada", true);
    Push(window.Get(), window->GetUploadButton());
    ASSERT_EQ(window->Dialogs<UploadDialog>().size(), 1u);
    UploadDialog* dialog = window->Dialogs<UploadDialog>().back();
    dialog->RegisterListener(UploadDialog::UploadEvent::CLASS_NAME, log.Get());
    Push(dialog, dialog->GetCancelButton());
    // Unlike the download dialog, whose Cancel is sent as a button event, this dialog closes
    // without telling its listeners.
    EXPECT_TRUE(log->names.empty()) << "Cancel sends nothing";
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_TRUE(SentNames(*game).empty());

    // Rename: the active profile goes up under its new name.
    Push(window.Get(), window->GetUploadButton());
    dialog = window->Dialogs<UploadDialog>().back();
    Push(dialog, dialog->GetRenameButton());
    RenameDialog* rename = renameTo("Dee");
    ASSERT_TRUE(rename);
    EXPECT_EQ(rename->GetType(), RenameDialog::Upload);
    // The only message so far, since both earlier attempts sent nothing. The old name "Ada"
    // clashed with a backup; "Dee" does not, so no second question is asked.
    EXPECT_EQ(SentNames(*game), std::vector<std::string>{"TEV_UploadProfileMsg"});
    EXPECT_STREQ(window->GetProgressLabel()->GetText().c_str(), "Uploading...");
    EXPECT_TRUE(coverShown());

    // The acknowledgement: the list shows the new backup last, with this device.
    cloud->ProcessNetMessage(TEV::UploadProfileAck());
    EXPECT_FALSE(progressShown());
    EXPECT_EQ(rows(), (std::vector<std::string>{"Ada", "Cy", "Dee"}));
    EXPECT_STREQ(window->GetListAdapter()->items.back().device.c_str(), Kiln::Utils::getDeviceNameAsStr().c_str());
}

TEST_F(ProfileSyncWindowTest, ADownloadThatWorkedTellsTheSceneToReloadItsProfiles)
{
    add("Ada", true);
    knownList({Backup("Cy", 200, "phone")});
    open();
    // Progress is switched on by hand, so that the later check for its absence proves that a
    // result removes it.
    window->ShowDownloadingAnim(true);
    Ptr<TEV::ServerProfileDownloadStatusEvent> failed = new TEV::ServerProfileDownloadStatusEvent(1);
    // The event is handed straight to the window, with no download requested first. Status 1 is a
    // failure and must not send RenameEvent; status 0 below is success and must send it once.
    window->ProcessDataEvent(Ptr<Kiln::DataEvent>(failed.Get()), cloud.Get());
    EXPECT_TRUE(log->names.empty());
    Ptr<TEV::ServerProfileDownloadStatusEvent> done = new TEV::ServerProfileDownloadStatusEvent(0);
    window->ProcessDataEvent(Ptr<Kiln::DataEvent>(done.Get()), cloud.Get());
    EXPECT_EQ(log->names, std::vector<std::string>{"ProfileSyncWindow::RenameEvent"});
    EXPECT_FALSE(progressShown());
    // Each result in its own information dialog, closed by a tap.
    std::vector<std::string> texts;
    // Both dialogs are still open, because a result does not close the one before it. They come
    // oldest first, so the failure text is expected before the success text.
    for (TEV::UIDialog* info : window->Dialogs<TEV::UIDialog>())
        for (const Kiln::RefCountedPtr<TEV::Component>& child : info->GetContent()->GetChildren())
            if (child->Is(TEV::UITextArea::CLASS_NAME) && !child->Is(TEV::UITextButton::CLASS_NAME))
                texts.emplace_back(static_cast<TEV::UITextArea&>(*child).GetText().c_str());
    EXPECT_EQ(texts, (std::vector<std::string>{"Sorry something went wrong",
                                               "Download successfull. Now you can find profile in profiles menu."}));
}

TEST_F(ProfileSyncWindowTest, TheLayoutTablesPlaceTheRowsDialogsAndButtons)
{
    knownList({Backup("Ada", 1700000000, "tablet")});
    open();
    // The buttons start 200 to the left of the window's quarter points: 350 - 200 = 150 and 1050 -
    // 200 = 850.
    EXPECT_EQ(window->GetDownloadButton()->GetX(), 0.25f * 1400 - 200);
    EXPECT_EQ(window->GetUploadButton()->GetX(), 0.75f * 1400 - 200);
    EXPECT_EQ(window->GetUploadButton()->GetY(), 800.0f);

    // A separate adapter is used so that a row can be asked for with a container of known size,
    // without the window's scroll list taking part.
    TEV::test::SyncWindowUnderTest::Adapter adapter;
    adapter.items = window->GetListAdapter()->items;
    Ptr<TEV::Component> container = TEV::test::Box(0, 0, 900, 600);
    // No old row is passed, so one is created. The last argument marks it as selected, which gives
    // it the coloured background.
    Ptr<TEV::Component> row = adapter.GetComponent(0, nullptr, container.Get(), true);
    ASSERT_TRUE(row && row->Is(TEV::ProfileServerItem::CLASS_NAME));
    auto* item = static_cast<TEV::ProfileServerItem*>(row.Get());
    EXPECT_STREQ(item->GetName().c_str(), "PROFILE_ITEM");
    EXPECT_EQ(item->GetWidth(), 900.0f);
    EXPECT_EQ(item->GetHeight(), 200.0f);
    EXPECT_EQ(item->GetBgType(), TEV::Area::BG_COLOR);
    // Three equal columns with a margin of 10 at each side and gaps of 20: (900 - 20 - 40) / 3 =
    // 280. They start at 10, 310 and 610, and the last ends at 890.
    EXPECT_EQ(item->GetNameLabel()->GetX(), 10.0f);
    EXPECT_EQ(item->GetDateLabel()->GetX(), 10.0f + 280 + 20);
    EXPECT_EQ(item->GetDeviceLabel()->GetX(), 10.0f + 2 * (280 + 20));
    Kiln::Time date;
    // The expected text is made with the same time class as the label, so the test does not depend
    // on the machine's time zone.
    date.SetByTimestamp(1700000000);
    EXPECT_STREQ(item->GetDateLabel()->GetText().c_str(), date.GetFormated(String("%m/%d/%y")).c_str());
    // Passing the old row returns that same object, now unselected. The background has to be
    // cleared on reuse, or a recycled row would still look selected.
    EXPECT_EQ(adapter.GetComponent(0, row.Get(), container.Get(), false), row) << "the row is refilled";
    EXPECT_EQ(item->GetBgType(), TEV::Area::BG_NONE);

    Ptr<DownloadDialog> download = new DownloadDialog(nullptr);
    download->SetSize(800, 600);
    // Four columns of 200 across the width of 800, each button centred in its column. At 160 wide,
    // neighbours are 40 apart.
    const float centres[] = {100, 300, 500, 700};
    TEV::UITextButton* buttons[] = {download->GetCancelButton(), download->GetReplaceButton(),
                                    download->GetRenameButton(), download->GetMergeButton()};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(buttons[i]->GetX() + buttons[i]->GetWidth() / 2, centres[i]) << i;
        EXPECT_EQ(buttons[i]->GetY(), 400.0f) << i;
        EXPECT_EQ(buttons[i]->GetWidth(), 160.0f) << i;
    }
    Ptr<RenameDialog> rename = new RenameDialog(nullptr, RenameDialog::Upload);
    rename->SetSize(1000, 800);
    // The values stack from the top: the input at 20 + 300 + 50 = 370, and the error label 20
    // below the input's height of 150, at 540.
    EXPECT_EQ(rename->GetNameInput()->GetY(), 20.0f + 300 + 50);
    EXPECT_EQ(rename->GetErrorLabel()->GetY(), 20.0f + 300 + 50 + 150 + 20);
    // Centred on three quarters of the width: 750 less half of a 250 wide button gives 625.
    EXPECT_EQ(rename->GetRenameButton()->GetX(), 750.0f - 125);
    // The error line stays hidden until a name is refused.
    EXPECT_FALSE(rename->GetErrorLabel()->IsVisible());
}

}  // namespace profile_sync_test
