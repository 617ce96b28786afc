// The friends panel's chat pane: sends into the game session and into a chat group, the
// status text, the header for a friend (picture, cut title, online line) and for the game's
// chat, the buttons' gestures, the predefined messages and no session ids taken.
#include "TEVChatPaneSupport.h"
#include "TEVTestGame.h"

#include "TEV/TEVAvatar.h"
#include "TEV/TEVChatCommunicationMessages.h"
#include "TEV/TEVChatWindow.h"
#include "TEV/TEVEventSession.h"
#include "TEV/TEVFriendChatAdapter.h"
#include "TEV/TEVFriendList.h"
#include "TEV/TEVPredefinedMsgsWindow.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUIScrollList.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUIWindow.h"

#include "Kiln/Network/KilnOnlineAccount.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using TEV::ChatWindow;

namespace chat_window_test {

// Records what the pane asks of the game.
class RecordingGame : public TEV::test::TestGame {
public:
    // Keeps the session id beside its own copy of the text, so a test can still compare the line
    // after the pane has cleared its input.
    void SendLobbySessionChat(const Kiln::SessionId& session, const Kiln::String& text, Kiln::Config*) override
    {
        sessionLines.emplace_back(session, text.c_str());
    }
    bool SendMessageObject(Kiln::NetMessageObject& object, unsigned short*, bool) override
    {
        // The class name is checked before the downcast because messages of other types may arrive
        // here too; those are accepted without being recorded.
        if (object.Is(TEV::SendChatMessageMsg::CLASS_NAME)) {
            auto& line = static_cast<TEV::SendChatMessageMsg&>(object);
            groupLines.emplace_back(line.groupId, line.text.c_str());
        }
        return true;
    }
    void ShowProfileWindow(int userId) override { profiles.push_back(userId); }

    std::vector<std::pair<int, std::string>> sessionLines;
    std::vector<std::pair<int, std::string>> groupLines;
    std::vector<int> profiles;
};

// The count starts at -1, which tells a window that was never given messages from one given an
// empty list, where it would be 0.
class Messages : public TEV::PredefinedMsgsWindow {
public:
    void SetMessages(const std::vector<TEV::NetChatMessage>& list) override { count = int(list.size()); }
    int count = -1;
};

// The framework's panel with a window of predefined messages, as a game's panel has.
class Panel : public TEV::FriendList {
public:
    explicit Panel(TEV::FriendListSettings* s) : FriendList(s, false) {}
    // Fills the inherited member with the counting window, which is what lets a test cast the
    // pane's predefined window back to Messages.
    void GeneratePredefinedChatWindow() override { predefinedChatWindow = new Messages; }
};

// Counts close events while returning false, so listening here never consumes a gesture.
class Closes : public TEV::UIComponent {
public:
    bool ProcessGesture(Kiln::GestureAccepter*, const Kiln::GestureEvent* event) override
    {
        // Adds 1 for a close event and 0 for a null or different one; the null check has to come
        // before the class test.
        closes += event && event->Is(TEV::UIWindowCloseEvent::CLASS_NAME);
        return false;
    }
    using TEV::UIComponent::ProcessGesture;
    int closes = 0;
};

constexpr auto Friend = TEV::test::FriendIn;

// Builds a fresh game, panel, adapter and pane for each test, so ids and recorded lines never
// carry over from one test to the next.
class ChatWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order matters: the panel takes the settings, the adapter takes the panel, and
        // MakeWindow uses all three.
        settings = TEV::FriendList::CreateDefaultSettings();
        // A non-empty image is what gives the pane its button for predefined messages; with an
        // empty one GetPredefinedButton returns null.
        settings->predefinedButtonImage = "Friendlist/predefined.png";
        settings->showChatOnlineStatus = true;
        panel = new Panel(settings.Get());
        adapter = new TEV::FriendChatAdapter(panel.Get());
        window = MakeWindow();
    }
    // As the panel makes its pane.
    Ptr<ChatWindow> MakeWindow()
    {
        Ptr<ChatWindow> made = new ChatWindow(panel.Get(), settings.Get());
        made->SetAdapter(adapter.Get());
        made->SetSize(640, 1000);
        // Set before the components are built, so building them has to respect the offline state:
        // input box and send button come out disabled.
        made->SetOffline();
        made->InitComponents();
        return made;
    }
    // Hands the event straight to the pane as if it came from the given component, so the result
    // is the pane's own answer and no dispatch lies in between.
    bool Gesture(TEV::UIComponent* from, const Kiln::GestureEvent& event)
    {
        return window->ProcessGesture(from->GetAccepterFace(), &event);
    }

    // Declared first and therefore destroyed last, after the pane, the adapter and the panel that
    // were built while it existed.
    RecordingGame game;
    Ptr<TEV::FriendListSettings> settings;
    Ptr<Panel> panel;
    Ptr<TEV::FriendChatAdapter> adapter;
    Ptr<ChatWindow> window;
};

// Runs one pane through a table of rows, switching between session and group chat, and checks
// which recorder got the line, with which id, and what is left in the input.
TEST_F(ChatWindowTest, ASendGoesToTheSessionOrTheGroupAndEmptyInputIsNeverSent)
{
    TEV::EventSession* session = game.StartEventSession();
    // 41 differs from the group ids 77 and 78 used below, so a line sent with the wrong id shows
    // up in the comparison.
    session->SetSessionId(41);
    struct Case {
        const char* name;
        bool sessionChat;
        bool withSession;
        const char* typed;
        bool sent;
        const char* inputAfter;
    };
    const std::vector<Case> cases = {
        {"session line", true, true, "gl hf", true, ""},
        {"session, empty", true, true, "", false, ""},
        {"session chat without a session only clears", true, false, "lost", false, ""},
        {"group line", false, false, "hello", true, ""},
        {"group, empty input untouched", false, false, "", false, ""},
    };
    // The fixture leaves the pane offline with its input disabled, so it goes online before
    // anything is typed.
    window->SetOnline();
    for (const Case& c : cases) {
        // Both recorders are emptied for each row, so the counts below are about this row's push
        // alone.
        game.sessionLines.clear();
        game.groupLines.clear();
        if (c.sessionChat)
            window->SetSession(c.withSession ? session : nullptr);
        else
            window->SetChatGroupID(77);
        window->GetInputBox()->SetText(c.typed);
        TEV::UIButtonEvent push;
        EXPECT_FALSE(Gesture(window->GetSendButton(), push)) << c.name << ": a send leaves the gesture to others";
        const size_t sent = c.sessionChat ? game.sessionLines.size() : game.groupLines.size();
        EXPECT_EQ(sent, c.sent ? 1u : 0u) << c.name;
        // The two checks together make sure that nothing leaked into the other channel: a session
        // row leaves groupLines empty, a group row leaves sessionLines empty.
        EXPECT_TRUE(game.sessionLines.empty() || c.sessionChat) << c.name;
        EXPECT_TRUE(game.groupLines.empty() || !c.sessionChat) << c.name;
        if (c.sent && c.sessionChat) {
            EXPECT_EQ(game.sessionLines[0], std::make_pair(41, std::string(c.typed))) << c.name;
        }
        if (c.sent && !c.sessionChat) {
            EXPECT_EQ(game.groupLines[0], std::make_pair(77, std::string(c.typed))) << c.name;
        }
        EXPECT_EQ(std::string(window->GetInputBox()->GetText().c_str()), c.inputAfter) << c.name;
    }
    // The input's submit sends too.
    window->SetChatGroupID(78);
    window->GetInputBox()->SetText("by enter");
    TEV::UIInputSubmitEvent submit;
    Gesture(window->GetInputBox(), submit);
    // The last row of the table cleared the recorder and sent nothing, so exactly one line must be
    // here; the assert also guards the index below.
    ASSERT_EQ(game.groupLines.size(), 1u);
    EXPECT_EQ(game.groupLines[0].first, 78);
    EXPECT_EQ(window->GetSession(), nullptr) << "a group chat has no session";
    EXPECT_FALSE(window->IsSessionChat());
}

// Walks the pane through offline, online, downloading, finished and offline again, checking text,
// visibility and enabled controls on the way.
TEST_F(ChatWindowTest, TheStatusTextFollowsTheConnection)
{
    TEV::UITextArea* status = window->GetStatusLabel();
    ASSERT_TRUE(status) << "the panel sets the pane offline first";
    EXPECT_EQ(std::string(status->GetText().c_str()), "Offline...");
    EXPECT_TRUE(status->IsVisible());
    EXPECT_FALSE(window->GetInputBox()->IsEnabled());
    EXPECT_FALSE(window->GetSendButton()->IsEnabled()) << "made offline: the send button too";

    window->SetOnline();
    EXPECT_TRUE(window->GetInputBox()->IsEnabled());
    EXPECT_TRUE(window->GetSendButton()->IsEnabled());
    EXPECT_FALSE(window->GetStatusLabel()->IsVisible());
    window->SetDownloading();
    ASSERT_TRUE(window->GetStatusLabel());
    EXPECT_EQ(std::string(window->GetStatusLabel()->GetText().c_str()), "Downloading...");
    EXPECT_TRUE(window->GetStatusLabel()->IsVisible());
    EXPECT_EQ(window->GetStatusLabel()->GetParent(), window.Get());
    window->SetDownloadFinished();
    EXPECT_FALSE(window->GetStatusLabel()->IsVisible());
    window->SetOffline();
    EXPECT_EQ(std::string(window->GetStatusLabel()->GetText().c_str()), "Offline...");
    // Counts how often the current label occurs among the pane's children; after several state
    // changes it must still be there once, not added again with each change.
    size_t labels = 0;
    for (const Ptr<TEV::Component>& child : window->GetChildren())
        labels += child.Get() == window->GetStatusLabel();
    EXPECT_EQ(labels, 1u);
}

TEST_F(ChatWindowTest, TheHeaderShowsTheFriendAndCutsALongTitle)
{
    struct Case {
        std::string login;
        std::string title;
    };
    // 24 characters is the longest title shown whole. With 25 the first 24 stay and "..." follows,
    // which gives 27 characters.
    const std::string name24(24, 'n');
    const std::string name25(25, 'n');
    const std::vector<Case> cases = {
        {"ann", "ann"},
        {name24, name24},
        {name25, std::string(24, 'n') + "..."},
        {"<b>ann</b>", "&lt;b&gt;ann&lt;/b&gt;"},
    };
    for (const Case& c : cases) {
        // The relation lives for one pass of the loop, so the title is read while it is still
        // held.
        Ptr<TEV::Relation> relation = Friend(5, c.login.c_str(), 1, Kiln::KilnOnlineState::IN_LOBBY);
        window->SetHeader(relation.Get());
        EXPECT_EQ(std::string(window->GetNameLabel()->GetText().c_str()), c.title) << c.login;
    }
    // Nothing has refreshed the header since the last row, so these checks see what SetHeader left
    // for a friend in the lobby.
    EXPECT_TRUE(window->GetProfileButton()->IsVisible());
    EXPECT_TRUE(window->GetOnlineLabel()->IsVisible());
    EXPECT_EQ(std::string(window->GetOnlineLabel()->GetText().c_str()), "ONLINE");
    EXPECT_FALSE(window->GetPredefinedButton()->IsVisible()) << "a friend's chat has no predefined messages";

    Ptr<TEV::Relation> away = Friend(6, "bea", 1, Kiln::KilnOnlineState::OFFLINE);
    window->SetHeader(away.Get());
    EXPECT_EQ(std::string(window->GetOnlineLabel()->GetText().c_str()), "OFFLINE");

    // The game's chat: the session's name, no profile, no online line.
    TEV::EventSession* session = game.StartEventSession();
    // The angle brackets check that a session name is escaped just as a login is.
    session->sessionName = "Night <run>";
    window->SetSession(session);
    window->SetHeader(nullptr);
    EXPECT_EQ(std::string(window->GetNameLabel()->GetText().c_str()), "Night &lt;run&gt;");
    EXPECT_FALSE(window->GetProfileButton()->IsVisible());
    EXPECT_FALSE(window->GetOnlineLabel()->IsVisible());
    EXPECT_TRUE(window->GetPredefinedButton()->IsVisible());
    // The header relation is still null from above, so once the group replaces the session there
    // is no source left for a title.
    window->SetChatGroupID(3);
    window->UpdateVisuals();
    EXPECT_TRUE(window->GetNameLabel()->GetText().isEmpty()) << "a group without a friend has no title";
}

// Follows the picture through a friend in game 1 (avatar), one in game 2 (icon), no friend, and a
// relation that has been released, checking that the replaced picture also leaves the header.
TEST_F(ChatWindowTest, TheFriendsPictureFollowsHisGameAndLeavesWithHim)
{
    Ptr<TEV::Relation> here = Friend(5, "ann", 1, Kiln::KilnOnlineState::IN_LOBBY);
    window->SetHeader(here.Get());
    ASSERT_TRUE(window->GetAvatar());
    EXPECT_EQ(window->GetAvatar()->GetParent(), window->GetHeader());
    EXPECT_FALSE(window->GetAppIcon());
    // Held, so that the check after the switch reads a live avatar.
    Ptr<TEV::Avatar> first(window->GetAvatar());
    window->UpdateVisuals();
    EXPECT_EQ(window->GetAvatar(), first) << "the avatar is reused";

    // The third argument is now 2 instead of 1, and that turns the avatar into an app icon.
    Ptr<TEV::Relation> elsewhere = Friend(6, "bea", 2, Kiln::KilnOnlineState::IN_GAME);
    window->SetHeader(elsewhere.Get());
    ASSERT_TRUE(window->GetAppIcon());
    EXPECT_EQ(window->GetAppIcon()->GetParent(), window->GetHeader());
    EXPECT_FALSE(window->GetAvatar());
    EXPECT_FALSE(first->GetParent()) << "the old avatar left the header";

    // Switching to the game's chat or a group drops the friend's icon too.
    Ptr<TEV::Component> icon(window->GetAppIcon());
    window->SetSession(game.StartEventSession());
    window->SetHeader(nullptr);
    EXPECT_FALSE(window->GetAppIcon());
    EXPECT_FALSE(window->GetAvatar());
    EXPECT_FALSE(icon->GetParent());
    // Taken while no friend is shown, as the baseline: after the icon has come and gone again
    // through a group chat, the header must be back at this number of children.
    size_t pictures = window->GetHeader()->GetChildren().size();
    window->SetHeader(elsewhere.Get());
    window->SetChatGroupID(9);
    window->SetHeader(nullptr);
    EXPECT_EQ(window->GetHeader()->GetChildren().size(), pictures);

    // A relation that went away counts as none.
    {
        // The inner block drops the test's reference. The pane must not keep the relation alive,
        // so GetHeaderRelation is null afterwards.
        Ptr<TEV::Relation> gone = Friend(7, "cid", 1, Kiln::KilnOnlineState::IN_LOBBY);
        window->SetHeader(gone.Get());
    }
    EXPECT_FALSE(window->GetHeaderRelation());
    window->UpdateVisuals();
    EXPECT_FALSE(window->GetAvatar());
    TEV::UIButtonEvent push;
    // The push is still consumed without a relation; what must not happen is a profile request.
    EXPECT_TRUE(Gesture(window->GetProfileButton(), push));
    EXPECT_TRUE(game.profiles.empty()) << "no relation, no profile";
}

TEST_F(ChatWindowTest, ButtonsOpenTheProfileCloseAndOfferPredefinedMessages)
{
    Ptr<Closes> closes = new Closes;
    window->RegisterListener(TEV::UIWindowCloseEvent::CLASS_NAME, closes.Get());
    // Held until the end of the test, because the header is set to this friend again after the
    // game's chat.
    Ptr<TEV::Relation> relation = Friend(5, "ann", 1, Kiln::KilnOnlineState::IN_LOBBY);
    window->SetHeader(relation.Get());
    TEV::UIButtonEvent push;
    EXPECT_TRUE(Gesture(window->GetProfileButton(), push));
    EXPECT_EQ(game.profiles, std::vector<int>{5});
    EXPECT_TRUE(Gesture(window->GetCloseButton(), push));
    EXPECT_EQ(closes->closes, 1);

    window->SetHeader(nullptr);
    EXPECT_FALSE(window->GetPredefinedWindow());
    // Three default messages are enough, since the window records just the size of the list.
    window->SetPredefinedChatMessages(std::vector<TEV::NetChatMessage>(3));
    auto* messages = dynamic_cast<Messages*>(window->GetPredefinedWindow());
    ASSERT_TRUE(messages) << "made by the panel when first needed";
    EXPECT_EQ(messages->count, 3);
    EXPECT_EQ(messages->GetParent(), window.Get());
    EXPECT_TRUE(Gesture(window->GetPredefinedButton(), push));
    EXPECT_TRUE(messages->IsShown());
    // Choosing a message raises the same close event as the close button, which takes the count
    // from 1 to 2.
    TEV::UIPredefinedMsgEvent chosen;
    EXPECT_TRUE(window->ProcessGesture(messages->GetAccepterFace(), &chosen));
    EXPECT_EQ(closes->closes, 2) << "a chosen message closes the chat";
    window->SetHeader(relation.Get());
    EXPECT_FALSE(messages->IsShown()) << "a friend's chat closes the predefined messages";

    // Without a button image there is no button, and messages change nothing.
    settings->predefinedButtonImage = "";
    // A new pane is needed because the button is made, or left out, while the pane is being built.
    Ptr<ChatWindow> plain = MakeWindow();
    EXPECT_FALSE(plain->GetPredefinedButton());
    plain->SetPredefinedChatMessages(std::vector<TEV::NetChatMessage>(2));
    EXPECT_FALSE(plain->GetPredefinedWindow());

    // Never added to the pane, so a push from it matches none of the pane's controls and is not
    // consumed.
    TEV::UITextArea unrelated("", TEV::UITextArea::TEXTFIT_NONE, nullptr);
    EXPECT_FALSE(Gesture(&unrelated, push));
}

TEST_F(ChatWindowTest, ATapFarLeftOnTheHeaderRowOpensTheProfile)
{
    Ptr<TEV::Relation> relation = Friend(5, "ann", 1, Kiln::KilnOnlineState::IN_LOBBY);
    window->SetHeader(relation.Get());
    TEV::test::RunFrame(window.Get(), 0);
    TEV::UITextButton* profile = window->GetProfileButton();
    // The button is centred at 0.75 of the header's width; the header starts at 55.
    const float x = 55 + 0.75f * 640;
    // Half the header's height below its top at 20, so y lies in the middle of the row; x is 55 +
    // 480 = 535.
    const float y = 20 + window->GetHeader()->GetHeight() / 2;
    EXPECT_TRUE(profile->IsOn(x, y));
    // 80 is just 25 right of the header's left edge and 455 left of the button's centre, so the
    // touch area reaches far beyond the button on this side.
    EXPECT_TRUE(profile->IsOn(80, y)) << "the row left of the button, past the title";
    EXPECT_FALSE(profile->IsOn(x, y + profile->GetHeight() / 2 + 60)) << "not below the row";
    // Five past the right edge already misses: the area is widened to the left and not to the
    // right.
    EXPECT_FALSE(profile->IsOn(x + profile->GetWidth() / 2 + 5, y)) << "nor right of the button";
}

TEST_F(ChatWindowTest, ThePaneAndItsUpdatesTakeNoSessionIds)
{
    TEV::EventSession* session = game.StartEventSession();
    // Counted before the pane exists, so parts made during construction would show up as well as
    // those made by later updates.
    const size_t before = session->GetComponentManager().GetCount();
    Ptr<ChatWindow> made = MakeWindow();
    made->SetSession(session);
    made->SetHeader(nullptr);
    Ptr<TEV::Relation> relation = Friend(6, "bea", 2, Kiln::KilnOnlineState::IN_GAME);
    made->SetHeader(relation.Get());
    made->SetDownloading();
    made->SetMargin(40);
    EXPECT_EQ(session->GetComponentManager().GetCount(), before);
    // Registering must also be on again afterwards; a pane that left it switched off would pass
    // the count check alone.
    EXPECT_TRUE(session->IsRegisteringComponents());
}

// Grows the pane from 640 x 1000 to 800 x 1200 and picks bounds that the old layout could not
// meet.
TEST_F(ChatWindowTest, TheLayoutFollowsTheNewSize)
{
    window->SetHeader(nullptr);
    window->SetSize(800, 1200);
    EXPECT_FLOAT_EQ(window->GetWidth(), 800.0f);
    TEV::UIInputBox* input = window->GetInputBox();
    EXPECT_LT(input->GetBottom(), 1200.0f);
    EXPECT_GT(input->GetBottom(), 1000.0f) << "the input sits at the bottom of the new height";
    TEV::UIScrollList* list = window->GetChatList();
    EXPECT_GT(list->GetY(), window->GetHeader()->GetBottom());
    EXPECT_LE(list->GetBottom(), input->GetTop());
    EXPECT_FLOAT_EQ(window->GetMargin(), 30.0f);
    // 650 lies beyond the old width of 640, so a button left in its old place inside the pane
    // fails here.
    EXPECT_GT(window->GetCloseButton()->GetX(), 650.0f) << "the close button follows the new width";
    // X is the button's centre, so half the width is added to get the right edge that must stay
    // inside the pane.
    EXPECT_LT(window->GetSendButton()->GetX() + window->GetSendButton()->GetWidth() / 2, 800.0f);
}

}  // namespace chat_window_test
