// The link-to-account question on its own: the look of each state, the events of the answer
// and of the OK, names shown as typed however they read as markup, the menu's 1200 x 1000
// until the answer, and the yes that stores the answer but leaves achievements unsynced
// while the account is kept offline.
#include "KQSessionFixture.h"

#include "KQAchievements.h"
#include "KQGame.h"
#include "KQMainMenuScene.h"
#include "KQProfile.h"
#include "KQProfiles.h"
#include "KQSyncDialog.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"

#include "Kiln/KilnFile.h"
#include "Kiln/Network/KilnOnlineAccount.h"
#include "s3eFile.h"
#include "s3eOSExec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sync_dialog_test {

// Stands in for the system's page opener while a test runs. It ignores the address and returns 0,
// so a page asked for by the tested code ends here.
int keepPage(const char*)
{
    return 0;
}

// Which events of the dialog reached its listener.
struct Heard : Kiln::RefCount, Kiln::RemoveSoftLinks, TEV::UIListener {
    // Keeps the names in the order they arrive, so a test can check both that an event came and
    // what came before it. Any other event is taken without being recorded.
    bool ProcessGesture(Kiln::GestureAccepter*, const Kiln::GestureEvent* event) override
    {
        if (event->Is(KQ::UIShowGDPREvent::CLASS_NAME))
            names.emplace_back("gdpr");
        else if (event->Is(TEV::UIDialogSubmitEvent::CLASS_NAME))
            names.emplace_back("submit");
        return true;
    }
    // The dialog is handed a plain listener. These two give the same object under its
    // reference-counting and link-removing bases.
    Kiln::RefCount* ReinterpretUIListenerAsRefCount() override { return this; }
    Kiln::RemoveSoftLinks* ReinterpretUIListenerAsRemoveSoftLinks() override { return this; }
    std::vector<std::string> names;
};

class SyncDialogTest : public GameSessionFixture<KQ::Game> {
protected:
    // The base comes first because it brings up the game that the profile list is set on. Deleting
    // the counter file gives each test a start without counters left by an earlier one.
    void SetUp() override
    {
        GameSessionFixture<KQ::Game>::SetUp();
        s3eOSExecSetOpener_internal(keepPage);
        s3eFileReadConfig();
        profiles = new KQ::Profiles;
        game->SetProfiles(profiles);
        Kiln::File::fileDelete(KQ::Profile::kCounterFile);
    }
    // Undone in reverse: scenes first, while the profiles and the provider they may use are still
    // set, and the base last because every step above it needs the game.
    void TearDown() override
    {
        game->ClearScenes();
        if (achievements)
            game->EraseDataProvider(achievements.Get());
        game->SetProfiles(nullptr);
        s3eOSExecSetOpener_internal(nullptr);
        GameSessionFixture<KQ::Game>::TearDown();
    }
    // Login and account are filled in before the profile joins the list. The dialog is never
    // passed a profile, so this list on the game is where it has to find the names.
    Ptr<TEV::Profile> addProfile(const char* name, const char* login)
    {
        Ptr<KQ::Profile> profile = new KQ::Profile(Kiln::String(name));
        profile->onlineAccount = new Kiln::OnlineAccount;
        profile->onlineAccount->login = login;
        profiles->AddProfile(profile.Get(), true);
        return profile.Get();
    }
    // Expected texts come from the game's own table, so the tests do not depend on its wording.
    // When b is given, a must be too. The result is copied into a std::string before the temporary
    // it points into is gone.
    std::string text(const char* key, const char* a = nullptr, const char* b = nullptr)
    {
        Ptr<TEV::StringManager> strings = game->GetCommonTexts();
        if (b)
            return strings->Msg(Kiln::String(key), Kiln::String(a), Kiln::String(b)).c_str();
        return (a ? strings->Msg(Kiln::String(key), Kiln::String(a)) : strings->Msg(Kiln::String(key))).c_str();
    }
    // Hands the dialog a button event directly instead of a touch, so where the button lies on the
    // screen plays no part. The dialog must report the event as handled.
    static void push(KQ::SyncDialog& dialog, TEV::UITextButton* button)
    {
        TEV::UIButtonEvent pushed;
        EXPECT_TRUE(dialog.ProcessGesture(button->GetAccepterFace(), &pushed));
    }

    Ptr<KQ::Profiles> profiles;
    // Null except in the test that makes it, which is why TearDown asks before erasing it.
    Ptr<KQ::Achievements> achievements;
};

TEST_F(SyncDialogTest, EachStateHasItsTextSizeAndButtons)
{
    addProfile("Ann", "ann_online");
    struct Case {
        // Passed to the constructor: true asks the first question, false the repeated one.
        bool first;
        bool yes;  // the answer that leads to the state; unused for the questions
        bool answered;
        int state;
        std::string shown;
        float width, height;
        int fontSize;
        Kiln::TextStyle::HorizontalAlign align;
        bool submitShown, cancelShown;
    };
    // The refusal is reached from the first question and the acceptance from the repeated one, so
    // both kinds of question are also answered once.
    const std::vector<Case> cases = {
        {true, false, false, KQ::SyncDialog::FIRST_QUESTION, text("prof_link_account_first", "Ann", "ann_online"), 1200,
         900, 50, Kiln::TextStyle::HALIGN_LEFT, true, true},
        {false, false, false, KQ::SyncDialog::REPEATED_QUESTION, text("prof_link_account", "Ann", "ann_online"), 1200,
         900, 50, Kiln::TextStyle::HALIGN_LEFT, true, true},
        {true, false, true, KQ::SyncDialog::REFUSED, text("prof_link_refuse"), 900, 600, 40,
         Kiln::TextStyle::HALIGN_CENTER, false, true},
        {false, true, true, KQ::SyncDialog::ACCEPTED, text("prof_link_accept", "ann_online"), 900, 600, 40,
         Kiln::TextStyle::HALIGN_CENTER, true, false},
    };
    for (const Case& c : cases) {
        Ptr<KQ::SyncDialog> dialog = new KQ::SyncDialog(c.first);
        Ptr<Heard> heard = new Heard;
        // Both events go to one listener, registered before any push, because the submit event is
        // sent while the push is being handled.
        dialog->RegisterListener(TEV::UIDialogSubmitEvent::CLASS_NAME, heard.Get());
        dialog->RegisterListener(KQ::UIShowGDPREvent::CLASS_NAME, heard.Get());
        if (c.answered) {
            push(*dialog, c.yes ? dialog->GetSubmitButton() : dialog->GetNoButton());
            // Exactly one event so far: the answer alone must not send the consent's cue, which
            // waits for the OK.
            EXPECT_EQ(heard->names, std::vector<std::string>{"submit"}) << c.state;
            EXPECT_EQ(dialog->IsConfirmed(), c.yes) << c.state;
        }
        const std::string name = "state " + std::to_string(c.state);
        EXPECT_EQ(dialog->GetState(), c.state) << name;
        EXPECT_EQ(dialog->GetTextArea()->GetText().c_str(), c.shown) << name;
        EXPECT_FLOAT_EQ(dialog->GetWidth(), c.width) << name;
        EXPECT_FLOAT_EQ(dialog->GetHeight(), c.height) << name;
        EXPECT_EQ(dialog->GetTextArea()->GetLabel()->GetExplicitFontSize(), c.fontSize) << name;
        EXPECT_EQ(dialog->GetTextArea()->GetLabel()->GetHAlign(), c.align) << name;
        EXPECT_EQ(dialog->GetSubmitButton()->IsVisible(), c.submitShown) << name;
        EXPECT_EQ(dialog->GetNoButton()->IsVisible(), c.cancelShown) << name;
        // The text above, the answers along the bottom.
        EXPECT_FLOAT_EQ(dialog->GetTextArea()->GetX(), 110) << name;
        // A margin of 110 on either side: 980 wide in the 1200 questions, 680 in the 900 results.
        EXPECT_FLOAT_EQ(dialog->GetTextArea()->GetWidth(), c.width - 220) << name;
        if (!c.answered) {
            // For a 1200 x 900 question this puts yes at x 780 and no at x 220, with no at y 700.
            EXPECT_FLOAT_EQ(dialog->GetSubmitButton()->GetX(), c.width - 420) << name;
            EXPECT_FLOAT_EQ(dialog->GetNoButton()->GetX(), 220) << name;
            EXPECT_FLOAT_EQ(dialog->GetNoButton()->GetY(), c.height - 200) << name;
            continue;
        }
        // The single OK sends the consent's cue and closes the dialog.
        TEV::UITextButton* ok = c.yes ? dialog->GetSubmitButton() : dialog->GetNoButton();
        // The button that was pushed stays as the OK with a new caption, and its middle moves to
        // 450 in the 900 wide dialog.
        EXPECT_EQ(ok->GetText().c_str(), text("prof_link_account_ok")) << name;
        EXPECT_FLOAT_EQ(ok->GetX() + ok->GetWidth() / 2, c.width / 2) << name;
        push(*dialog, ok);
        // The OK adds only the cue. A second "submit" here would mean the answer was given twice.
        EXPECT_EQ(heard->names, (std::vector<std::string>{"submit", "gdpr"})) << name;
        EXPECT_FALSE(dialog->IsShown()) << name;
    }
}

TEST(SyncDialogEvent, TheOksCueIsAUIEvent)
{
    KQ::UIShowGDPREvent cue;
    EXPECT_STREQ(cue.GetTEVClassName(), "UIShowGDPREvent");
    // Class names are matched by their constants.
    for (const char* name : {KQ::UIShowGDPREvent::CLASS_NAME, TEV::UIEvent::CLASS_NAME, Kiln::GestureEvent::CLASS_NAME})
        EXPECT_TRUE(cue.Is(name)) << name;
    EXPECT_FALSE(cue.Is(TEV::UIDialogSubmitEvent::CLASS_NAME));
}

TEST_F(SyncDialogTest, NamesThatReadAsMarkupAreShownAsTyped)
{
    // The login has an ampersand as well as tags. It must be escaped exactly once: escaping it
    // after the brackets would turn "&lt;" into "&amp;lt;".
    addProfile("<b>Ann</b>", "a&b<br>");
    Ptr<KQ::SyncDialog> dialog = new KQ::SyncDialog(true);
    const std::string shown = dialog->GetTextArea()->GetText().c_str();
    EXPECT_EQ(shown, text("prof_link_account_first", "&lt;b&gt;Ann&lt;/b&gt;", "a&amp;b&lt;br&gt;"));
    EXPECT_EQ(shown.find("<b>"), std::string::npos);
    push(*dialog, dialog->GetSubmitButton());
    // The answer builds a new text from the login, so it has to escape the login again on its own.
    EXPECT_EQ(dialog->GetTextArea()->GetText().c_str(), text("prof_link_accept", "a&amp;b&lt;br&gt;"));
}

TEST_F(SyncDialogTest, TheMenuOpensItAt1200By1000UntilTheAnswer)
{
    addProfile("Ann", "ann_online");
    Ptr<KQ::MainMenuScene> menu = new KQ::MainMenuScene;
    game->changeScene(Ptr<Kiln::BaseScene>(menu.Get()));
    game->update(16.0f);
    menu->ShowSyncDialog();
    // This reference keeps the dialog alive after the menu has let go of it, so its size can still
    // be read after the answer.
    Ptr<KQ::SyncDialog> dialog = menu->GetSyncDialog();
    ASSERT_TRUE(dialog);
    // Behind its backdrop the frame has the size.
    EXPECT_FLOAT_EQ(dialog->GetContent()->GetWidth(), 1200);
    // The menu's height replaces the 900 that the question has when opened on its own.
    EXPECT_FLOAT_EQ(dialog->GetContent()->GetHeight(), 1000);
    EXPECT_TRUE(dialog->HasBackdrop());
    push(*dialog, dialog->GetNoButton());
    // The menu forgets the dialog at the answer, not at the OK, while the dialog goes on to its
    // 900 x 600 refusal.
    EXPECT_EQ(menu->GetSyncDialog(), nullptr);
    EXPECT_FLOAT_EQ(dialog->GetContent()->GetWidth(), 900);
    EXPECT_FLOAT_EQ(dialog->GetContent()->GetHeight(), 600);
    // Locals are destroyed in reverse order, which would release the dialog first. This releases
    // the menu before it.
    menu = nullptr;
}

TEST_F(SyncDialogTest, AYesStoresBothFlagsAndSyncsAchievementsOnlyForAnAccountOnline)
{
    achievements = new KQ::Achievements;
    game->AddDataProvider(achievements.Get());
    for (const bool offline : {false, true}) {
        // A new list for each pass, so the second "Ann" does not join the first with its flags
        // already set.
        profiles = new KQ::Profiles;
        game->SetProfiles(profiles);
        Ptr<TEV::Profile> profile = addProfile("Ann", "ann_online");
        // The login that waits for the consent keeps the profile offline.
        profile->SetOfflineMode(offline);
        // The online pass leaves syncing enabled. Without this reset the offline pass would start
        // with it on and prove nothing.
        achievements->ChangeOnlineAccount(nullptr);
        ASSERT_FALSE(achievements->IsSyncEnabled());
        // Calls what a yes leads to directly, with no dialog open.
        game->ShowSyncDialogYesCallback();
        EXPECT_TRUE(profile->linked) << offline;
        EXPECT_TRUE(profile->linkAttempt) << offline;
        EXPECT_EQ(achievements->IsSyncEnabled(), !offline) << offline;
        // Stored: the list read again has the answer.
        Ptr<KQ::Profiles> reread = new KQ::Profiles;
        // A separate list fills itself from storage, so the flags below cannot come from the
        // profile object changed above.
        reread->LoadProfilesFromMemory();
        Ptr<TEV::Profile> stored = reread->GetProfile(Kiln::String("Ann"));
        ASSERT_TRUE(stored) << offline;
        EXPECT_TRUE(stored->linked) << offline;
        EXPECT_TRUE(stored->linkAttempt) << offline;
    }
}

}  // namespace sync_dialog_test
