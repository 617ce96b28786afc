// The lobby's chat box: the holder's gestures, tabs and sending, the session widget's loading
// from the chat provider, the adapter's lines and positions; and the lobby's one-text views
// (the connecting band, the notice that closes on a tap, the connecting scene).
#include "TEVChatFeed.h"
#include "TEVTestGame.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVChatCommunicationData.h"
#include "TEV/TEVChatCommunicationMessages.h"
#include "TEV/TEVLobbyChat.h"
#include "TEV/TEVLobbyData.h"
#include "TEV/TEVLobbyNotices.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUIScrollList.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVUsersData.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace lobby_chat_test {

// The expected strings further down spell these ids out as literals: 42 comes back as userID=42,
// 77 as sessionID=77 and inside the asked group name, 5 as _groupID=5. Changing a constant here
// means changing those strings too.
constexpr int kMe = 42;
constexpr int kSession = 77;
constexpr int kGroup = 5;

// Keeps what the box and the provider send instead of queueing it for a server.
class ChatGame : public TEV::test::TestGame {
public:
    // The object is turned into text at once, so nothing of it needs to outlive the call.
    // Returning true tells the sender that the message went out; the unsigned short pointer is
    // left unwritten.
    bool SendMessageObject(Kiln::NetMessageObject& object, unsigned short*, bool) override
    {
        sent.push_back(describe(object.GetTEVClassName(), object.CreateDataConfig(0).Get()));
        return true;
    }
    // Here the query name takes the place of the class name as the first word, and a null message
    // is recorded as that word alone.
    bool SendConfigEvent(Kiln::NetMessageConfig* message, const char* query, unsigned short*, bool) override
    {
        sent.push_back(describe(query, message ? message->GetData() : nullptr));
        return true;
    }
    // Builds one line of the form "name key=value key=value". Nested maps, lists and null values
    // are left out, so a comparison with such a line says nothing about them. Data that is null or
    // no map gives the bare name. Byte order puts an underscore before lower-case letters, which
    // is why _groupID and _text come before sessionID.
    static std::string describe(const char* name, Kiln::Config* data)
    {
        // Keys in byte order: the mapping keeps an order of its own.
        std::set<std::string> fields;
        if (data && data->IsMap())
            for (const auto& [key, value] : data->AsMapping()->GetNodes())
                if (value && value->IsScalar())
                    fields.insert(std::string(key.c_str()) + "=" + value->AsString().c_str());
        std::string text = name;
        for (const std::string& f : fields)
            text += " " + f;
        return text;
    }
    // Sent names, in order.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        // The name ends at the first space. A line without fields has no space, so find gives npos
        // and substr keeps the whole line.
        for (const std::string& line : sent)
            names.push_back(line.substr(0, line.find(' ')));
        return names;
    }
    // Grows over the whole test. Tests clear it just before the step they look at, otherwise
    // messages from opening a chat would be counted too.
    std::vector<std::string> sent;
};

// Reduces the adapter's messages to their ids in shown order, so one comparison checks order,
// duplicates and missing lines together.
std::vector<int> ids(const TEV::ChatAdapter& adapter)
{
    std::vector<int> out;
    for (const TEV::NetChatMessage& m : adapter.messages)
        out.push_back(m.messageID);
    return out;
}

// Wires a real holder, lobby data and chat provider to the recording game. Tests act on the holder
// or feed the provider as the server would, then read the adapters and the recorded lines.
class LobbyChatTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game = new ChatGame;
        users = new TEV::UsersData;
        game->AddDataProvider(users.Get());
        chat = new TEV::ChatCommunicationData;
        game->AddDataProvider(chat.Get());
        lobby = new TEV::LobbyData(true, true, nullptr);
        game->AddDataProvider(lobby.Get());
        lobby->ChangeOnlineAccount(Ptr<Kiln::OnlineAccount>(new Kiln::OnlineAccount(kMe)));
        // Ties session 77 to group 5 before any chat is opened. Posting a line and marking it seen
        // both need the group id; session 900, used further down, gets no group and so sends
        // neither.
        TEV::test::FeedSessionGroup(*chat, kSession, kGroup, 3);
        holder = new TEV::ChatHolder(nullptr, lobby.Get());
        holder->InitUI();
        holder->SetSize(1000, 800);
        // Comes last so that whatever the set-up itself sent is not taken for a test's result.
        game->sent.clear();
    }
    // Releases in the reverse order of SetUp: the holder goes before the lobby data it was given,
    // and the game goes last, after the providers that were added to it.
    void TearDown() override
    {
        holder = nullptr;
        lobby = nullptr;
        chat = nullptr;
        users = nullptr;
        game = nullptr;
    }

    // Looked up in the holder on each call, so both helpers need a live holder. The pointers they
    // give are not owned by the caller.
    TEV::ChatWidget* session() const { return holder->GetWidget(TEV::ChatAdapter::CHAT_SESSION); }
    TEV::ChatWidget* lobbyChat() const { return holder->GetWidget(TEV::ChatAdapter::CHAT_LOBBY); }
    // A null source stands for a gesture on the box itself; otherwise the source is the accepter
    // of a child such as the input box or the Send button.
    bool gesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent& event)
    {
        return holder->ProcessGesture(source, &event);
    }

    Ptr<ChatGame> game;
    Ptr<TEV::UsersData> users;
    Ptr<TEV::ChatCommunicationData> chat;
    Ptr<TEV::LobbyData> lobby;
    Ptr<TEV::ChatHolder> holder;
};

// ---------------------------------------------------------------------------------------------
// The holder

TEST_F(LobbyChatTest, TheBoxStartsWithTheLobbyChatAloneAndTheSessionChatBecomesASecondTab)
{
    EXPECT_EQ(holder->GetDisplayedChats(), 1);
    EXPECT_EQ(holder->GetCurrentChat(), 0);
    ASSERT_TRUE(lobbyChat() && session());
    EXPECT_FALSE(session()->IsVisible());
    // The holder is 1000 wide and a lone title gets 960 of it. With two tabs that 960 is halved,
    // so each title is 480 wide and the second starts at 480.
    EXPECT_FLOAT_EQ(lobbyChat()->GetTitleArea()->GetWidth(), 960);

    holder->ShowSessionChat(kSession, "Night <run>");
    EXPECT_EQ(holder->GetDisplayedChats(), 2);
    EXPECT_EQ(holder->GetCurrentChat(), 1);
    EXPECT_EQ(holder->GetLastShownChat(), 1);
    EXPECT_TRUE(session()->IsVisible());
    EXPECT_TRUE(session()->GetMessageList()->IsVisible());
    EXPECT_FALSE(lobbyChat()->GetMessageList()->IsVisible());
    // The tabs share the width; the session's title is its name as typed.
    EXPECT_FLOAT_EQ(lobbyChat()->GetTitleArea()->GetWidth(), 480);
    EXPECT_FLOAT_EQ(session()->GetTitleArea()->GetWidth(), 480);
    EXPECT_FLOAT_EQ(session()->GetTitleArea()->GetX(), 480);
    // The title area reads markup, so the angle brackets of "Night <run>" have to be escaped to
    // appear as characters.
    EXPECT_EQ(std::string(session()->GetTitleArea()->GetText().c_str()), "Night &lt;run&gt;");
    // Drawn above the lobby chat: the last child.
    EXPECT_EQ(holder->GetChildren().back().Get(), static_cast<TEV::Component*>(session()));
    // Asked for the last 100 messages and marked them seen.
    EXPECT_EQ(game->sent, (std::vector<std::string>{
                              "KILN_AskChatMessagesMsg _count=100 _groupName=#_!#$77#_!#$ _lastMsgID=-1 _sessionID=77",
                              "KILN_SetChatGroupSeenMsg _groupID=5"}));

    holder->CloseSessionChat();
    EXPECT_EQ(holder->GetDisplayedChats(), 1);
    EXPECT_EQ(holder->GetCurrentChat(), 0);
    // 0 stands for no open session.
    EXPECT_EQ(holder->GetSessionChatId(), 0);
    EXPECT_FALSE(session()->IsVisible());
    EXPECT_TRUE(lobbyChat()->GetMessageList()->IsVisible());
    EXPECT_FLOAT_EQ(lobbyChat()->GetTitleArea()->GetWidth(), 960);
    // Closing twice changes nothing.
    holder->CloseSessionChat();
    EXPECT_EQ(holder->GetDisplayedChats(), 1);
}

TEST_F(LobbyChatTest, GesturesOfTheBox)
{
    // The events and the extra button are locals of the test because the table below keeps bare
    // pointers to them; they have to outlive the loop.
    Kiln::TapGestureEvent tap;
    Kiln::DragStartGestureEvent dragStart;
    Kiln::DragMoveGestureEvent dragMove;
    Kiln::DragEndGestureEvent dragEnd;
    TEV::UIInputSubmitEvent submit;
    TEV::UIButtonEvent button;
    TEV::UIOnSelectEvent select;
    Kiln::DoubleTapGestureEvent doubleTap;
    // This button is never added to the holder, so it serves as a source that the box does not
    // know.
    Ptr<TEV::UITextButton> other = new TEV::UITextButton("Other", TEV::UITextArea::TEXTFIT_NONE, nullptr);
    Kiln::GestureAccepter* input = holder->GetInputBox()->GetAccepterFace();
    Kiln::GestureAccepter* send = holder->GetSendButton()->GetAccepterFace();

    // One row is one gesture: the state to prepare, the gesture with its source, then the return
    // value, current chat, sent lines and input text expected afterwards.
    struct Case {
        const char* what;
        bool sessionOpen;
        const char* typed;
        Kiln::GestureAccepter* source;
        const Kiln::GestureEvent* event;
        bool handled;
        int chatAfter;
        std::vector<std::string> sent;
        const char* inputAfter;
    };
    const std::string lobbyLine = "chat_lobby_msg appID=TEV gameID=1 msg=hello userID=42 version=0";
    const std::string sessionLine = "KILN_SendChatMessageMsg _groupID=5 _text=hello sessionID=77";
    // The return value and the effect are separate matters. An empty submit is refused, while Send
    // with an empty input is accepted although nothing goes out. An unknown button is accepted as
    // well, but it neither sends nor clears "hello". A line picked in the session chat switches
    // tabs just as a tap does, from 1 to 0.
    const std::vector<Case> cases = {
        {"a tap with one tab", false, "", nullptr, &tap, true, 0, {}, ""},
        {"a tap with two tabs", true, "", nullptr, &tap, true, 0, {}, ""},
        {"drag start", true, "", nullptr, &dragStart, true, 1, {}, ""},
        {"drag move", true, "", nullptr, &dragMove, true, 1, {}, ""},
        {"drag end", true, "", nullptr, &dragEnd, true, 1, {}, ""},
        {"an empty submit", false, "", input, &submit, false, 0, {}, ""},
        {"a submit to the lobby", false, "hello", input, &submit, true, 0, {lobbyLine}, ""},
        {"a submit to the session", true, "hello", input, &submit, true, 1, {sessionLine}, ""},
        {"Send with an empty input", false, "", send, &button, true, 0, {}, ""},
        {"Send to the lobby", false, "hello", send, &button, true, 0, {lobbyLine}, ""},
        {"another button", false, "hello", other->GetAccepterFace(), &button, true, 0, {}, "hello"},
        {"a line picked in a chat", true, "", session()->GetAccepterFace(), &select, true, 0, {}, ""},
        {"a pick from elsewhere", true, "", other->GetAccepterFace(), &select, false, 1, {}, ""},
        {"anything else", false, "hello", nullptr, &doubleTap, false, 0, {}, "hello"},
    };
    for (const Case& c : cases) {
        // The rows share one holder, so each prepares its own tabs. ShowSessionChat also brings
        // the session forward when it is already open: the tap row leaves chat 0 in front, and the
        // drag row after it starts from 1 again.
        if (c.sessionOpen)
            holder->ShowSessionChat(kSession, "Run");
        else
            holder->CloseSessionChat();
        // Set even when the text is empty, because the row before may have left "hello" in the
        // input.
        holder->GetInputBox()->SetText(c.typed);
        // Has to follow ShowSessionChat, which sends messages of its own when it opens a chat.
        game->sent.clear();
        EXPECT_EQ(gesture(c.source, *c.event), c.handled) << c.what;
        EXPECT_EQ(holder->GetCurrentChat(), c.chatAfter) << c.what;
        EXPECT_EQ(game->sent, c.sent) << c.what;
        EXPECT_EQ(std::string(holder->GetInputBox()->GetText().c_str()), c.inputAfter) << c.what;
    }
}

TEST_F(LobbyChatTest, ATapTogglesBetweenTwoTabsAndTheBoxTakesTapsAndDragsOnlyWhileEnabled)
{
    Kiln::TapGestureEvent tap;
    holder->ShowSessionChat(kSession, "Run");
    std::vector<int> seen;
    // Opening the session puts chat 1 in front, so three taps give 0, 1 and 0.
    for (int i = 0; i < 3; ++i) {
        gesture(nullptr, tap);
        seen.push_back(holder->GetCurrentChat());
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 0}));
    EXPECT_TRUE(holder->IsAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, 10, 10));
    EXPECT_TRUE(holder->IsAcceptingEvent(Kiln::DragGestureEvent::CLASS_NAME, 10, 10));
    // The check comes after UpdateUIState, so it covers the state once the update has run and not
    // the moment right after Disable.
    holder->Disable();
    holder->UpdateUIState();
    EXPECT_FALSE(holder->IsAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, 10, 10));
}

TEST_F(LobbyChatTest, CyclingLooksAtEachChatOnceAndReturnsWhenAllAreHidden)
{
    holder->ShowSessionChat(kSession, "Run");
    lobbyChat()->SetVisible(false);
    session()->SetVisible(false);
    // Both chats are hidden here, so a search that ran on until it met a visible chat would never
    // end. It has to give up after one round and leave chat 1 current.
    holder->CycleChat();
    EXPECT_EQ(holder->GetCurrentChat(), 1);
    // One hidden: the other stays current.
    session()->SetVisible(true);
    holder->CycleChat();
    EXPECT_EQ(holder->GetCurrentChat(), 1);
}

TEST_F(LobbyChatTest, ALobbyLineIsAddedToTheLobbyChatAndASessionLineToTheSessionChat)
{
    // Lobby lines carry -1 as message id and author, since they do not belong to a session's
    // stored messages.
    holder->AddLobbyMsg(TEV::test::ChatLine(-1, -1, "", "<b>sys</b> news"));
    holder->AddSessionMsg(TEV::test::ChatLine(3, 9, "ann", "hi"));
    EXPECT_EQ(lobbyChat()->GetAdapter()->GetCount(), 1);
    EXPECT_EQ(session()->GetAdapter()->GetCount(), 1);
    // 7 is no chat type, so the line is dropped and the two adapters still hold two lines between
    // them. Types 0 and 1 are the valid ones; asking for a widget of type 2 gives null.
    holder->AddMsg(TEV::test::ChatLine(4, 9, "ann", "x"), 7);
    EXPECT_EQ(lobbyChat()->GetAdapter()->GetCount() + session()->GetAdapter()->GetCount(), 2);
    EXPECT_EQ(holder->CreateChatWidget(2).Get(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// The session widget and the chat provider

TEST_F(LobbyChatTest, ASecondDownloadOfTheSameSessionAddsOnlyWhatIsNew)
{
    holder->ShowSessionChat(kSession, "Run");
    // The page comes newest first, 12 before 10, yet the adapter must show 10 before 12: order
    // follows the message id and not arrival.
    TEV::test::FeedSessionPage(*chat, kSession, kGroup,
                               {TEV::test::ChatLine(12, 9, "ann", "b"), TEV::test::ChatLine(10, 9, "ann", "a")});
    EXPECT_EQ(ids(*session()->GetAdapter()), (std::vector<int>{10, 12}));
    // Pages may overlap what is already shown. 10 and 12 are recognised by id and skipped, so 13
    // alone is added.
    TEV::test::FeedSessionPage(*chat, kSession, kGroup,
                               {TEV::test::ChatLine(10, 9, "ann", "a"), TEV::test::ChatLine(12, 9, "ann", "b"),
                                TEV::test::ChatLine(13, 9, "ann", "c")});
    EXPECT_EQ(ids(*session()->GetAdapter()), (std::vector<int>{10, 12, 13}));
    // A push of a line already shown does not show it twice; a new one goes below.
    TEV::test::FeedPush(*chat, kGroup, TEV::test::ChatLine(13, 9, "ann", "c"));
    TEV::test::FeedPush(*chat, kGroup, TEV::test::ChatLine(14, 9, "ann", "d"));
    EXPECT_EQ(ids(*session()->GetAdapter()), (std::vector<int>{10, 12, 13, 14}));
    // Another session's messages stay out; the lobby widget takes none.
    TEV::test::FeedSessionPage(*chat, kSession + 1, kGroup + 1, {TEV::test::ChatLine(1, 9, "ann", "z")});
    // The provider serves every session, so the widget has to filter by the one it shows. This
    // push belongs to group 6 and must leave the count at 4.
    TEV::test::FeedPush(*chat, kGroup + 1, TEV::test::ChatLine(2, 9, "ann", "z"));
    EXPECT_EQ(session()->GetAdapter()->GetCount(), 4);
    EXPECT_EQ(lobbyChat()->GetAdapter()->GetCount(), 0);
}

TEST_F(LobbyChatTest, MessagesAreMarkedSeenOnlyWhileTheSessionChatIsShown)
{
    holder->ShowSessionChat(kSession, "Run");
    // Drops the request and the seen mark that opening the chat sent, so that the next line
    // recorded can only come from the push.
    game->sent.clear();
    TEV::test::FeedPush(*chat, kGroup, TEV::test::ChatLine(1, 9, "ann", "shown"));
    EXPECT_EQ(game->Names(), (std::vector<std::string>{"KILN_SetChatGroupSeenMsg"}));

    // The lobby tab in front: the session's list is hidden.
    Kiln::TapGestureEvent tap;
    gesture(nullptr, tap);
    game->sent.clear();
    TEV::test::FeedPush(*chat, kGroup, TEV::test::ChatLine(2, 9, "ann", "behind"));
    // A hidden list still takes its lines, from a push as well as from a page; what stays away is
    // the seen mark. The adapter therefore ends with 1, 2 and 3 while nothing has been sent.
    TEV::test::FeedSessionPage(*chat, kSession, kGroup, {TEV::test::ChatLine(3, 9, "ann", "page")});
    EXPECT_TRUE(game->sent.empty());
    EXPECT_EQ(ids(*session()->GetAdapter()), (std::vector<int>{1, 2, 3}));
}

TEST_F(LobbyChatTest, ReopeningASessionChatShowsOnlyWhatTheProviderHandsAgain)
{
    holder->ShowSessionChat(kSession, "Run");
    TEV::test::FeedSessionPage(*chat, kSession, kGroup,
                               {TEV::test::ChatLine(1, 9, "ann", "a"), TEV::test::ChatLine(2, 9, "ann", "b")});
    holder->CloseSessionChat();
    game->sent.clear();
    // The page is loaded: the provider hands it at once and asks the server nothing.
    holder->ShowSessionChat(kSession, "Run");
    // Closing dropped the lines from the view but not from the provider. Reopening brings back 1
    // and 2 once each, and the seen mark is the one message sent.
    EXPECT_EQ(ids(*session()->GetAdapter()), (std::vector<int>{1, 2}));
    EXPECT_EQ(game->Names(), (std::vector<std::string>{"KILN_SetChatGroupSeenMsg"}));
    // A session without a group: asked for by name, nothing marked or posted.
    game->sent.clear();
    // Switches straight from session 77 without closing it first. The count of 0 shows that the
    // lines of the old session do not carry over into the new one.
    holder->ShowSessionChat(900, "Other");
    EXPECT_EQ(session()->GetAdapter()->GetCount(), 0);
    EXPECT_EQ(game->Names(), (std::vector<std::string>{"KILN_AskChatMessagesMsg"}));
    game->sent.clear();
    // With no group id there is nowhere to post, so the text is dropped without a message.
    holder->SendMsg("hello");
    EXPECT_TRUE(game->sent.empty());
}

// ---------------------------------------------------------------------------------------------
// The adapter

TEST_F(LobbyChatTest, LineTexts)
{
    Ptr<Kiln::ConfigMapping> record(new Kiln::ConfigMapping);
    record->Set("userID", 9);
    record->Set("login", Kiln::String("Ann"));
    // Puts user 9 with the login "Ann" into the user cache. The second case below sends "old" as
    // the login for the same user, and the cached name must win over the one in the message.
    users->GetOnlineUser(record.Get());
    // Left empty on purpose of the check: the presence of custom data decides how the text is
    // treated, not what it holds.
    Ptr<Kiln::ConfigMapping> custom(new Kiln::ConfigMapping);

    struct Case {
        const char* what;
        int chatType;
        TEV::NetChatMessage message;
        bool customData;
        const char* line;
    };
    // Type 0 gives the text alone, with its markup kept. Type 1 puts the sender's name in front
    // and escapes both name and text, so "hi & bye" becomes "hi &amp; bye". With custom data the
    // text keeps its markup.
    const std::vector<Case> cases = {
        {"a lobby line", 0, TEV::test::ChatLine(-1, -1, "", "<b>Zed</b> joined"), false, "<b>Zed</b> joined"},
        {"a cached sender", 1, TEV::test::ChatLine(1, 9, "old", "hi & bye"), false,
         "<div color='00ccff'>Ann</div>: hi &amp; bye"},
        {"an unknown sender", 1, TEV::test::ChatLine(2, 11, "Bo", "hey"), false, "<div color='00ccff'>Bo</div>: hey"},
        {"custom data", 1, TEV::test::ChatLine(3, 11, "Bo", "<i>joined</i>"), true,
         "<div color='00ccff'>Bo</div>: <i>joined</i>"},
        {"a login with markup", 1, TEV::test::ChatLine(4, 12, "<b>Zed</b>", "yo"), false,
         "<div color='00ccff'>&lt;b&gt;Zed&lt;/b&gt;</div>: yo"},
    };
    // Taken by copy, since the loop sets customData on the message and the table is const.
    for (Case c : cases) {
        Ptr<TEV::ChatAdapter> adapter = new TEV::ChatAdapter;
        adapter->chatType = c.chatType;
        if (c.customData)
            c.message.customData = Ptr<Kiln::Config>(custom.Get());
        EXPECT_EQ(std::string(adapter->CreateMsgText(c.message).c_str()), c.line) << c.what;
    }
}

// How tall a long line grows needs a font: the picture test measures it.
TEST_F(LobbyChatTest, LineViewsAreShadedOnEvenRowsAndAreRefilledWhenReused)
{
    Ptr<TEV::ChatAdapter> adapter = new TEV::ChatAdapter;
    adapter->AddMsg(TEV::test::ChatLine(1, 1, "a", "short"));
    adapter->AddMsg(TEV::test::ChatLine(2, 1, "a", "short"));
    adapter->AddMsg(TEV::test::ChatLine(3, 1, "a", "first line<br/>second line<br/>third line"));
    // The list is passed for its size: rows take its width of 600.
    Ptr<TEV::Component> list = TEV::test::Box(0, 0, 600, 400);
    for (int i = 0; i < 2; ++i) {
        // A null second argument means there is no view to reuse, so a new one is made.
        Ptr<TEV::Component> view = adapter->GetComponent(i, nullptr, list.Get(), false);
        auto* line = static_cast<TEV::UITextArea*>(view.Get());
        EXPECT_FLOAT_EQ(line->GetWidth(), 600) << i;
        EXPECT_FLOAT_EQ(line->GetHeight(), 60) << i;
        // The alpha of the background makes the stripes: 40 on row 0 and 0 on row 1, which leaves
        // the odd rows clear.
        EXPECT_EQ(int(line->GetBgColor().a), i == 0 ? 40 : 0) << i;
    }
    // Row 2 is even and holds the three-line text, so it differs from row 1 in both shade and
    // text. Anything the refill failed to reset would show in the checks below.
    Ptr<TEV::Component> first = adapter->GetComponent(2, nullptr, list.Get(), false);
    // A view handed back is refilled: the even row becomes an odd one.
    Ptr<TEV::Component> reused = adapter->GetComponent(1, first.Get(), list.Get(), false);
    EXPECT_EQ(reused.Get(), first.Get());
    EXPECT_EQ(int(static_cast<TEV::UITextArea*>(reused.Get())->GetBgColor().a), 0);
    EXPECT_EQ(std::string(static_cast<TEV::UITextArea*>(reused.Get())->GetText().c_str()), "short");
}

TEST_F(LobbyChatTest, PositionsForTheList)
{
    Ptr<TEV::ChatAdapter> adapter = new TEV::ChatAdapter;
    // The two lookups differ on a fresh adapter: new positions are searched among the messages, of
    // which there are none, while an old position without a record is taken as unchanged.
    EXPECT_EQ(adapter->GetNewPosition(0), -1) << "no messages";
    EXPECT_EQ(adapter->GetOldPosition(3), 3) << "no old positions";
    adapter->AddMsg(TEV::test::ChatLine(5, 1, "a", "x"));
    adapter->AddMsg(TEV::test::ChatLine(6, 1, "a", "y"));
    // The list refreshed the positions after its notification.
    EXPECT_EQ(adapter->oldPositions, (std::vector<int>{0, 1}));

    adapter->RefreshPositions();
    // Handed over as 30, 10, 20, the batch is put in id order behind 5 and 6.
    adapter->AddMsgs({TEV::test::ChatLine(30, 1, "a", "c"), TEV::test::ChatLine(10, 1, "a", "a"),
                      TEV::test::ChatLine(20, 1, "a", "b")});
    EXPECT_EQ(ids(*adapter), (std::vector<int>{5, 6, 10, 20, 30}));
    adapter->Clear(false);
    // The fields are filled by hand to hold the state between a change and the refresh of the
    // positions, which AddMsg does not leave behind.
    adapter->messages = {TEV::test::ChatLine(5, 1, "a", "x"), TEV::test::ChatLine(6, 1, "a", "y"),
                         TEV::test::ChatLine(10, 1, "a", "a")};
    // The index is the new row and the value is the old row, with -1 for a line that was not there
    // before. So new row 2 has no old position, old row 1 is still at 1, and old row 2 is found
    // nowhere.
    adapter->oldPositions = {0, 1, -1};
    EXPECT_EQ(adapter->GetOldPosition(2), -1);
    EXPECT_EQ(adapter->GetNewPosition(1), 1);
    EXPECT_EQ(adapter->GetNewPosition(2), -1);
    // Once old positions are recorded, a row beyond them gives -1 and no longer its own number,
    // unlike the 3 that gave 3 above.
    EXPECT_EQ(adapter->GetOldPosition(7), -1);
}

TEST_F(LobbyChatTest, EachChatKeepsOnlyItsNewestLines)
{
    Ptr<TEV::ChatAdapter> adapter = new TEV::ChatAdapter;
    EXPECT_EQ(adapter->GetMaxMessages(), 500);
    adapter->SetMaxMessages(3);
    // With room for three lines, the fourth pushes out the lowest id and leaves 2, 3 and 4.
    for (int id = 1; id <= 4; ++id)
        adapter->AddMsg(TEV::test::ChatLine(id, 1, "a", "x"));
    EXPECT_EQ(ids(*adapter), (std::vector<int>{2, 3, 4}));
    // The lines that stayed moved up by one; the dropped one is gone.
    adapter->RefreshPositions();
    // Two lines over the limit in one batch drop two old ones: 2 and 3 go, while 4 moves to the
    // top.
    adapter->AddMsgs({TEV::test::ChatLine(5, 1, "a", "x"), TEV::test::ChatLine(6, 1, "a", "x")});
    EXPECT_EQ(ids(*adapter), (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(adapter->oldPositions, (std::vector<int>{0, 1, 2}));
    // A limit of 0 is raised to 1. Lowering the limit trims at once, without waiting for the next
    // message, and keeps the newest line, 6.
    adapter->SetMaxMessages(0);
    EXPECT_EQ(adapter->GetMaxMessages(), 1);
    EXPECT_EQ(ids(*adapter), (std::vector<int>{6}));

    // The holder's chats take the game's setting.
    Ptr<Kiln::ConfigMapping> config(new Kiln::ConfigMapping);
    config->Set("lobbyChatMaxLines", 2);
    game->SetConfig(Ptr<Kiln::Config>(config.Get()));
    // The setting is read when an adapter is created, so this one is made after SetConfig.
    Ptr<TEV::ChatAdapter> configured = holder->CreateChatAdapter(1);
    EXPECT_EQ(configured->GetMaxMessages(), 2);
    EXPECT_EQ(configured->chatType, 1);
}

// ---------------------------------------------------------------------------------------------
// Notices

TEST_F(LobbyChatTest, TheConnectingBandStaysCentredWhenResized)
{
    Ptr<TEV::LobbyConnectionOverlay> overlay = new TEV::LobbyConnectionOverlay("CONNECTING");
    // The second size is narrower and taller than the first, so a width or position left over from
    // the first layout would show.
    for (const auto& [w, h] : std::vector<std::pair<float, float>>{{1000, 600}, {400, 900}}) {
        overlay->SetSize(w, h);
        const TEV::UITextArea* text = overlay->GetTextArea();
        EXPECT_FLOAT_EQ(text->GetWidth(), w);
        EXPECT_FLOAT_EQ(text->GetHeight(), 80);
        EXPECT_FLOAT_EQ(text->GetX(), 0);
        // The band is 80 high, so its middle lies 40 below its top: y is 260 at a height of 600
        // and 410 at 900.
        EXPECT_FLOAT_EQ(text->GetY() + 40, h / 2);
    }
    EXPECT_EQ(int(overlay->GetBgColor().a), 150);
    // The band itself is opaque: the dimmed lobby's texts do not show through the notice.
    EXPECT_EQ(overlay->GetTextArea()->GetBgType(), TEV::Area::BG_COLOR);
    EXPECT_EQ(int(overlay->GetTextArea()->GetBgColor().a), 255);
}

TEST_F(LobbyChatTest, ANoticeClosesOnTheFirstTapAndHidesItsCloseButton)
{
    Ptr<TEV::TextNotif> notice = new TEV::TextNotif("You have run out of time in the game you were playing!");
    notice->SetSize(800, 500);
    // Passes both for a notice without a close button and for one whose button is hidden.
    EXPECT_FALSE(notice->GetCloseButton() && notice->GetCloseButton()->IsVisible());
    // The margins are 100 on every side: 800 wide leaves 600 for the text, and 500 high leaves
    // 300.
    EXPECT_FLOAT_EQ(notice->GetTextArea()->GetX(), 100);
    EXPECT_FLOAT_EQ(notice->GetTextArea()->GetWidth(), 600);
    EXPECT_FLOAT_EQ(notice->GetTextArea()->GetHeight(), 300);
    Ptr<TEV::Component> lobbyRoot = TEV::test::Box(0, 0, 1000, 1000);
    // The notice hangs under a root before it opens, because the frames run further down start
    // from that root.
    lobbyRoot->Add(Ptr<TEV::Component>(notice.Get()));
    notice->OpenWindow(false);
    ASSERT_TRUE(notice->IsShown());
    EXPECT_TRUE(notice->IsClosingOnInsideGesture());
    Kiln::TapGestureEvent tap;
    // The tap lands on the notice itself and not beside it, which is what closing on an inside
    // gesture is about.
    EXPECT_TRUE(notice->ProcessGesture(notice->GetAccepterFace(), &tap));
    // It fades out.
    for (int frame = 0; frame < 40 && notice->IsShown(); ++frame)
        TEV::test::RunFrame(lobbyRoot.Get());
    // The loop above stops after 40 frames at the latest, so a notice that never closes fails here
    // instead of hanging the test.
    EXPECT_FALSE(notice->IsShown());
}

TEST_F(LobbyChatTest, TheConnectingSceneIgnoresTapsAndDrags)
{
    Ptr<TEV::LobbyConnectingSceneV2> scene = new TEV::LobbyConnectingSceneV2;
    // Is has to answer for the class itself and for its bases, so code that asks for a plain scene
    // accepts this one too.
    EXPECT_TRUE(scene->Is(TEV::LobbyConnectingSceneV2::CLASS_NAME));
    EXPECT_TRUE(scene->Is(TEV::Scene::CLASS_NAME));
    EXPECT_TRUE(scene->Is(Kiln::BaseScene::CLASS_NAME));
    EXPECT_STREQ(scene->GetTEVClassName(), "LobbyConnectingSceneV2");
    // The scene joins the game before its resources are loaded; the root and the label are read
    // after that.
    game->AddScene(scene.Get());
    scene->loadResources();
    TEV::Component* root = scene->GetRoot();
    ASSERT_TRUE(root && scene->GetConnectingLabel());
    for (const char* cls :
         {Kiln::TapGestureEvent::CLASS_NAME, Kiln::DragGestureEvent::CLASS_NAME, Kiln::SwipeGestureEvent::CLASS_NAME})
        EXPECT_FALSE(root->IsAcceptingEvent(cls, 500, 500)) << cls;
    EXPECT_EQ(std::string(scene->GetConnectingLabel()->GetText()), "connecting to server");
    EXPECT_FLOAT_EQ(scene->GetConnectingLabel()->GetWidth(), root->GetWidth());
    game->ClearScenes();
}

}  // namespace lobby_chat_test

namespace lobby_chat_test {

// The server's lobby news: a chat line carries a player's login and text, both shown as typed.
class NewsGame : public TEV::test::TestGame {
public:
    // No lobby scene is created in this test, so the answer is fixed here.
    bool IsMultiplayerLobbyCurrent() const override { return true; }
    void AddLobbyInfoLines(const std::vector<Kiln::String>& added) override
    {
        // Appends, so the lines of several calls pile up until the test clears them.
        for (const Kiln::String& l : added)
            lines.push_back(l.c_str());
    }
    std::vector<std::string> lines;
};

// One batch of every kind, read without and with the game's "lobbyStrings" table: the
// built-in English lines, then the table's; logins and texts stay as typed.
TEST(LobbyChatNewsTest, EveryKindOfLobbyNewsGivesItsLineWithTheServersTextsAsTyped)
{
    Ptr<Kiln::NetMessageConfig> message(new Kiln::NetMessageConfig(Kiln::NetMessage::NO_SESSION_ID, false));
    // Eight entries give seven lines. The one without an identifier is skipped; the last has an
    // identifier but no session name and still gives a line, with the gap left open.
    message->SetData(Kiln::Config::LoadFromYamlString(Kiln::String::Wrap(
        "messages:\n"
        "  - {identifier: user_rank_update, user_login: Vera, user_rank: 4}\n"
        "  - {identifier: session_started, session_name: Night run}\n"
        "  - {identifier: session_finished, session_name: Night run, winner_login: Ada}\n"
        "  - {identifier: quick_duel_searching, user_login: Bo, rank_low: 2, rank_high: 6}\n"
        "  - {identifier: user_in_lobby, user_login: <b>Zed</b>}\n"
        "  - {identifier: lobby_chat, login: <b>Zed</b>, msg: <i>hi</i> & bye, userID: 7}\n"
        "  - {user_login: nobody}\n"
        "  - {identifier: session_started}\n")));

    Ptr<NewsGame> game = new NewsGame;
    game->ProcessServerLobbyInfo(message.Get(), false);
    EXPECT_EQ(game->lines, (std::vector<std::string>{
                               "Vera reached rank 4",
                               "Session Night run started",
                               "Ada won session Night run",
                               "Bo is looking for quickDuel opponent between ranks 2 and 6",
                               "&lt;b&gt;Zed&lt;/b&gt; is in lobby",
                               "<div color='ff8000'>&lt;b&gt;Zed&lt;/b&gt;</div>: &lt;i&gt;hi&lt;/i&gt; &amp; bye",
                               "Session  started",
                           }));

    // The table is filled by hand with texts unlike the built-in ones, so it is plain which of the
    // two a line came from.
    Ptr<TEV::StringManager> lobby = new TEV::StringManager;
    lobby->SetText("info_UserRankUpdate", "[s] is now rank [n]");
    lobby->SetText("info_SessionStarted", "[s] begins");
    // The placeholders are bound by name and not by place: [s] is the session and [s1] the winner,
    // so putting the winner first still gives "Ada took Night run". In the search text, [n] is the
    // low rank and [n1] the high one.
    lobby->SetText("info_SessionFinished", "[s1] took [s]");
    lobby->SetText("info_QuickMatchSearchStarted", "[s] seeks [n]-[n1]");
    lobby->SetText("info_UserInLobby", "[s] arrived");
    game->SetStringManager("lobbyStrings", lobby);
    game->lines.clear();
    // The same message is read a second time, so the first reading must have left its data whole.
    game->ProcessServerLobbyInfo(message.Get(), true);
    EXPECT_EQ(game->lines, (std::vector<std::string>{
                               "Vera is now rank 4",
                               "Night run begins",
                               "Ada took Night run",
                               "Bo seeks 2-6",
                               "&lt;b&gt;Zed&lt;/b&gt; arrived",
                               "<div color='ff8000'>&lt;b&gt;Zed&lt;/b&gt;</div>: &lt;i&gt;hi&lt;/i&gt; &amp; bye",
                               "??? begins",
                           }));
}

}  // namespace lobby_chat_test
