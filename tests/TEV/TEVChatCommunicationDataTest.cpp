// The chat provider: how a group counts what the user has not seen, the group answer's name
// check, the three handlers (pages, pushes, groups) and the events they raise, the requests
// it sends, seen marks, lookups, account changes and late listeners.
#include "TEVChatFeed.h"
#include "TEVTestGame.h"

#include "TEV/TEVChatCommunicationData.h"
#include "TEV/TEVChatCommunicationMessages.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnDataListener.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace chat_data_test {

// The user id of the account that SetUp puts in place. Messages by this author count as the user's
// own, while record() defaults to author 7, so its messages come from someone else. kMe + 1 serves
// as a different user.
constexpr int kMe = 42;

using TEV::ChatGroup;
using TEV::NetChatMessage;

// Keeps each message the provider sends: its name and its scalar keys in byte order.
class ChatGame : public TEV::test::TestGame {
public:
    bool SendMessageObject(Kiln::NetMessageObject& object, unsigned short*, bool) override
    {
        // The set sorts the "key=value" texts, so an expected string does not depend on the order
        // in which the body lists its keys. An underscore sorts before lower-case letters, which
        // puts "_text=hello" ahead of "sessionID=12".
        std::set<std::string> fields;
        Ptr<Kiln::ConfigMapping> body = object.CreateDataConfig(0);
        // A key that holds a list or a mapping is skipped, so the expected strings say nothing
        // about "_privateUsersList", for example.
        for (const auto& [key, value] : body->GetNodes())
            if (value && value->IsScalar())
                fields.insert(std::string(key.c_str()) + "=" + value->AsString().c_str());
        std::string text = object.GetTEVClassName();
        for (const std::string& f : fields)
            text += " " + f;
        // The message is recorded before the answer is given, so one that is refused through
        // accept = false still appears in sent.
        sent.push_back(text);
        return accept;
    }
    std::vector<std::string> sent;
    bool accept = true;
};

// The names of the events heard, in order; a hook may call back into the provider.
class Recorder : public Kiln::DataListener {
public:
    void ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider*) override
    {
        // The name is stored before the hook runs, so an event raised by the hook's own calls
        // lands after the one that caused it.
        events.push_back(event->GetTEVClassName());
        // Keeps the address and not a copy, so that a test can tell which record object the event
        // points to. It may be followed only while that record is alive.
        if (event->Is(TEV::ChatMessageReceived::CLASS_NAME))
            lastReceived = static_cast<TEV::ChatMessageReceived*>(event.Get())->message;
        // Calling an empty std::function throws, and the hook is empty unless a test sets it.
        if (hook)
            hook(*event);
    }
    std::vector<std::string> events;
    const NetChatMessage* lastReceived = nullptr;
    std::function<void(Kiln::DataEvent&)> hook;
};

NetChatMessage record(int id, int author = 7, const char* text = "line")
{
    NetChatMessage m;
    m.messageID = id;
    m.authorID = author;
    m.text = text;
    return m;
}

std::vector<NetChatMessage> records(std::initializer_list<int> ids)
{
    std::vector<NetChatMessage> out;
    for (int id : ids)
        out.push_back(record(id));
    return out;
}

class ChatDataTest : public ::testing::Test {
protected:
    // The order matters. The provider joins the game before the account changes, because an
    // account change sends a request through the game. The recorder registers after that, so it
    // hears nothing of the setup, and sent is emptied last so that each test starts from a blank
    // record.
    void SetUp() override
    {
        game = new ChatGame;
        chat = new TEV::ChatCommunicationData;
        game->AddDataProvider(chat.Get());
        chat->ChangeOnlineAccount(Ptr<Kiln::OnlineAccount>(new Kiln::OnlineAccount(kMe)));
        chat->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(&recorder));
        game->sent.clear();
    }
    // Both pointers are let go while the recorder still exists. As the last declared member it
    // would otherwise be destroyed first, before the provider that was told to report to it.
    void TearDown() override
    {
        chat = nullptr;
        game = nullptr;
    }

    // A page answer for a group, described as the server does.
    void page(int groupId, const std::vector<NetChatMessage>& messages, int lastSeen, Kiln::SessionId session = -1,
              std::vector<int32_t> users = {}, int result = 0)
    {
        TEV::ChatMessagesResponse answer;
        answer.groupId = groupId;
        // A positive session gets the session group's name, so session 12 gives "#_!#$12#_!#$".
        // Any other value gives "lounge", the name that the lookup by name relies on later, and
        // groups without a session therefore share it.
        answer.groupName = session > 0 ? TEV::AskChatMessagesMsg::GetSessionChatGroupName(session) : "lounge";
        answer.SetSessionId(session);
        answer.privateUsers = users;
        answer.lastSeenMsgId = lastSeen;
        // 0 is a delivered page; the tests pass 2 or 3 for a failed one.
        answer.result = result;
        answer.SetMessages(messages);
        // The answer goes straight into the handler, so no request has to come first.
        chat->ProcessNetMessage(answer);
    }

    Ptr<ChatGame> game;
    Ptr<TEV::ChatCommunicationData> chat;
    Recorder recorder;
};

// ---------------------------------------------------------------------------------------------
// Counting

TEST_F(ChatDataTest, UnseenCountsOfPagesAndPushes)
{
    // -1 keeps "nothing known" apart from 0, "nothing unseen". The lookup gives a usable group
    // even for an id that no answer has named.
    EXPECT_EQ(chat->GetChatGroup(1)->GetUnseenMsgsCnt(), -1) << "never filled: nothing known";

    struct Case {
        const char* name;
        std::vector<NetChatMessage> page;
        int lastSeen;
        Kiln::SessionId session;
        int unseen;
    };
    // With 10, 11 and 12 loaded, a last seen id of 11 leaves just 12, so 1. An id of 9 is not in
    // the page, so all three count. An id of 12 leaves 0.
    const Case cases[] = {
        {"last seen loaded", records({10, 11, 12}), 11, 5, 1},
        {"last seen not loaded", records({10, 11, 12}), 9, 5, 3},
        {"last seen the newest", records({10, 11, 12}), 12, 5, 0},
        // The page's records all count: none of them is known to be seen.
        {"public group, last seen 0", records({1, 2, 3, 4, 5}), 0, -1, 5},
        {"public group, last seen -1", records({1, 2, 3, 4, 5}), -1, -1, 5},
        {"session group, last seen -1", records({1, 2, 3, 4, 5}), -1, 9, 5},
        {"empty page", {}, -1, -1, 0},
    };
    int groupId = 100;
    for (const Case& c : cases) {
        // The id is raised before use, so the cases fill groups 101 to 107 and none inherits
        // messages or a seen mark from the case before it.
        page(++groupId, c.page, c.lastSeen, c.session);
        EXPECT_EQ(chat->GetChatGroup(groupId)->GetUnseenMsgsCnt(), c.unseen) << c.name;
    }

    // Pushes into a public group with nothing seen add one each; the user's own newest
    // message leaves nothing unseen.
    page(200, records({1, 2}), -1);
    // Two messages from the page plus this one make 3.
    TEV::test::FeedPush(*chat, 200, record(3));
    EXPECT_EQ(chat->GetChatGroup(200)->GetUnseenMsgsCnt(), 3);
    TEV::test::FeedPush(*chat, 200, record(4, kMe, "mine"));
    EXPECT_EQ(chat->GetChatGroup(200)->GetUnseenMsgsCnt(), 0);
    // Counting starts again behind the user's own message 4, so just message 5 is unseen and the
    // earlier ones do not come back.
    TEV::test::FeedPush(*chat, 200, record(5));
    EXPECT_EQ(chat->GetChatGroup(200)->GetUnseenMsgsCnt(), 1);
}

TEST_F(ChatDataTest, ADuplicatePushKeepsTheLoadedRecordAndStillRaisesBothEvents)
{
    page(3, {record(10, 7, "first")}, 0, 4);
    // The address of the stored record, taken before the push, shows afterwards whether the group
    // kept this object or replaced it.
    const NetChatMessage* loaded = &*chat->GetChatGroup(3)->messages.begin();
    recorder.events.clear();
    TEV::test::FeedPush(*chat, 3, record(10, 7, "again"));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"ChatMessageReceived", "ChatGroupUnreadMsgsCount"}));
    ASSERT_EQ(chat->GetChatGroup(3)->messages.size(), 1u);
    // The event points at the record already in the group, not at the one that was pushed, so a
    // listener sees the text "first".
    EXPECT_EQ(recorder.lastReceived, loaded);
    EXPECT_EQ(std::string(loaded->text.c_str()), "first");
    // The last seen id is 0 and one record is held, so the count stays 1. Adding one for each push
    // without checking for the duplicate would give 2.
    EXPECT_EQ(chat->GetChatGroup(3)->GetUnseenMsgsCnt(), 1);
}

TEST_F(ChatDataTest, SeenMarks)
{
    // An unknown id: an empty group counted as seen, and the server told.
    chat->MarkGroupMsgsAsSeen(61);
    EXPECT_EQ(chat->GetChatGroup(61)->GetUnseenMsgsCnt(), 0);
    EXPECT_EQ(game->sent, (std::vector<std::string>{"KILN_SetChatGroupSeenMsg _groupID=61"}));
    EXPECT_EQ(recorder.events.back(), "ChatGroupUnreadMsgsCount");

    // Group 8 belongs to session 30 and has nothing seen, so its three messages are unseen until
    // the mark is set.
    page(8, records({1, 2, 3}), -1, 30);
    EXPECT_EQ(chat->GetChatGroup(8)->GetUnseenMsgsCnt(), 3);
    game->sent.clear();
    // The session is resolved to its group first, which is why the request carries group id 8 and
    // no session id.
    chat->MarkSessionMsgsAsSeen(30);
    EXPECT_EQ(chat->GetChatGroup(8)->GetUnseenMsgsCnt(), 0);
    EXPECT_EQ(game->sent, (std::vector<std::string>{"KILN_SetChatGroupSeenMsg _groupID=8"}));
    // A session without a group: nothing.
    game->sent.clear();
    chat->MarkSessionMsgsAsSeen(31);
    EXPECT_TRUE(game->sent.empty());
}

// ---------------------------------------------------------------------------------------------
// The handlers

TEST_F(ChatDataTest, TheGroupAnswersNameCheck)
{
    struct Case {
        const char* name;
        // Whether the group enters the provider. Neighbouring numbers may be equal or rise but
        // must not fall: 1,3 and -4,2 and 5,5 pass, 3,1 fails, and 0,5,2 fails at the step from 5
        // to 2. A name that is too short or has no ",[" passes unchecked, so "tourney3,1" is taken
        // although its numbers fall.
        bool taken;
    };
    // The numbers start at the eighth byte and end at the first ",[".
    const Case cases[] = {
        {"tourney3,1,[x]", false}, {"tourney1,3,[x]", true}, {"tourney0,5,2,[x]", false},
        {"tourney-4,2,[x]", true}, {"tourney5,5,[x]", true}, {"short", true},
        {"tourney", true},         {"tourney3,1", true},     {"tourney3,1,,[x]", false},
    };
    std::vector<TEV::NewChatMessagesInfoResponse::GroupInfo> groups;
    int id = 0;
    for (const Case& c : cases) {
        TEV::NewChatMessagesInfoResponse::GroupInfo info;
        info.groupID = ++id;
        info.groupName = c.name;
        groups.push_back(info);
        EXPECT_EQ(TEV::ChatCommunicationData::PassesNameCheck(c.name), c.taken) << c.name;
    }
    // The same names now go through the handler, which must drop exactly those that the static
    // check refuses and still take the others of the same answer.
    TEV::test::FeedGroups(*chat, groups);
    // Restarted so that the second loop gives each name the id it was fed with, 1 to 9 in table
    // order.
    id = 0;
    for (const Case& c : cases)
        EXPECT_EQ(chat->GetGroups().count(++id), c.taken ? 1u : 0u) << c.name;
}

TEST_F(ChatDataTest, AGroupsAnswerDescribesGroupsAndKeepsLoadedPagesOnlyWhenTheyHoldTheNewest)
{
    // The group holds messages 5 and 6, and 6 is also the last one seen.
    page(4, records({5, 6}), 6, 12);
    ASSERT_TRUE(chat->GetChatGroup(4)->messagesLoaded);
    recorder.events.clear();
    TEV::NewChatMessagesInfoResponse::GroupInfo info = TEV::test::SessionGroupInfo(12, 4, 0);
    info.lastMsgID = 6;
    TEV::test::FeedGroups(*chat, {info});
    EXPECT_TRUE(chat->GetChatGroup(4)->messagesLoaded) << "the newest message is held";
    info.unseenMsgsCnt = 2;
    // The server now names 8 as the newest message, which the group lacks, so its page counts as
    // incomplete and must be asked for again. The two old messages stay in place until then.
    info.lastMsgID = 8;
    TEV::test::FeedGroups(*chat, {info});
    Ptr<ChatGroup> group = chat->GetChatGroup(4);
    EXPECT_FALSE(group->messagesLoaded);
    // GroupInfo has no field for the last seen id, so the value from the earlier page has to
    // survive the answer.
    EXPECT_EQ(group->lastSeenMsgId, 6) << "kept";
    EXPECT_EQ(group->messages.size(), 2u);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"ChatGroupsInfoAvailable", "ChatGroupsInfoAvailable"}));
}

TEST_F(ChatDataTest, PagesMakeUnknownGroupsAndAFailedPageChangesNothing)
{
    page(9, records({1}), -1, -1, {kMe, 5});
    Ptr<ChatGroup> group = chat->GetChatGroup(9);
    // The group did not exist before, so its users come from the page answer itself, in the order
    // given.
    EXPECT_EQ(group->privateUsers, (std::vector<int32_t>{kMe, 5}));
    EXPECT_TRUE(group->IsPrivate());
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"ChatMessagesDownloaded", "ChatGroupUnreadMsgsCount"}));
    recorder.events.clear();
    // A known group keeps its description; a failed page leaves the messages.
    page(9, records({2}), -1, -1, {}, 2);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"ChatMessagesDownloadFail"}));
    // The failed answer carried an empty user list, which must not wipe the two users known from
    // the first page.
    EXPECT_EQ(group->privateUsers.size(), 2u);
    EXPECT_EQ(group->messages.size(), 1u);
    // An unknown group's failed page still makes the group.
    page(10, records({1}), -1, 33, {}, 3);
    // The session and id of the failed answer are stored, so the group can be found by session 33
    // although it has no messages.
    EXPECT_EQ(chat->GetSessionGroup(33)->id, 10);
    EXPECT_TRUE(chat->GetChatGroup(10)->messages.empty());
}

TEST_F(ChatDataTest, APushIntoAnUnknownGroupAsksForItsNewestPage)
{
    TEV::test::FeedPush(*chat, 77, record(3));
    // A last message id of -1 asks for the newest messages. The group id is the one thing the push
    // tells about the group, so the request goes by id and not by name.
    EXPECT_EQ(game->sent, (std::vector<std::string>{"KILN_AskChatMessagesMsg _count=100 _groupID=77 _lastMsgID=-1 "
                                                    "_sessionID=-1"}));
    // The pushed line is neither stored nor announced, and the group is not created until an
    // answer describes it.
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(chat->GetGroups().count(77), 0u);
}

TEST_F(ChatDataTest, EachHandlerFinishesBeforeItsFirstEvent)
{
    // The friends' panel marks a group seen as soon as its page is there.
    recorder.hook = [this](Kiln::DataEvent& event) {
        // This calls back into the provider in the middle of the page handler. With a last seen id
        // of -1 the page alone gives 3 unseen messages; were the count written after this event,
        // it would overwrite the 0 set here.
        if (event.Is(TEV::ChatMessagesDownloaded::CLASS_NAME))
            chat->MarkGroupMsgsAsSeen(static_cast<TEV::ChatMessagesDownloaded&>(event).group->id);
    };
    page(5, records({1, 2, 3}), -1, 8);
    EXPECT_EQ(chat->GetChatGroup(5)->GetUnseenMsgsCnt(), 0);
}

// ---------------------------------------------------------------------------------------------
// Requests, sending and lookups

TEST_F(ChatDataTest, AskGroupsInfoAcrossAnswersAndAccountChanges)
{
    // Until an answer has arrived, each call sends its own request; a request that is still open
    // does not hold back the next one.
    chat->AskGroupsInfo();
    chat->AskGroupsInfo();
    EXPECT_EQ(game->sent,
              (std::vector<std::string>{"KILN_AskNewChatMessagesInfoMsg", "KILN_AskNewChatMessagesInfoMsg"}));
    EXPECT_TRUE(recorder.events.empty());

    TEV::test::FeedGroups(*chat, {TEV::test::SessionGroupInfo(12, 4, 1)});
    page(4, records({1, 2}), -1, 12);
    game->sent.clear();
    recorder.events.clear();
    // Once the groups are known, the call is answered from what is held: the event is raised and
    // nothing is sent.
    chat->AskGroupsInfo();
    EXPECT_TRUE(game->sent.empty());
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"ChatGroupsInfoAvailable"}));

    // The same user again (a new account object): groups kept, pages no longer trusted.
    chat->ChangeOnlineAccount(Ptr<Kiln::OnlineAccount>(new Kiln::OnlineAccount(kMe)));
    EXPECT_EQ(game->sent, (std::vector<std::string>{"KILN_AskNewChatMessagesInfoMsg"}));
    ASSERT_EQ(chat->GetGroups().size(), 1u);
    EXPECT_FALSE(chat->GetChatGroup(4)->messagesLoaded);
    EXPECT_EQ(chat->GetChatGroup(4)->messages.size(), 2u);
    game->sent.clear();
    // The account change also took back the "groups known" state, so this call sends again instead
    // of raising the event.
    chat->AskGroupsInfo();
    EXPECT_EQ(game->sent, (std::vector<std::string>{"KILN_AskNewChatMessagesInfoMsg"}));

    // Removing the current user's account keeps the groups; another user's drops them.
    chat->OnlineAccountRemoved(Ptr<Kiln::OnlineAccount>(new Kiln::OnlineAccount(kMe)));
    EXPECT_EQ(chat->GetGroups().size(), 1u);
    chat->OnlineAccountRemoved(Ptr<Kiln::OnlineAccount>(new Kiln::OnlineAccount(kMe + 1)));
    EXPECT_TRUE(chat->GetGroups().empty());

    // Fills the provider again, so that the account change below has a group to drop and a
    // received state to reset.
    TEV::test::FeedGroups(*chat, {TEV::test::SessionGroupInfo(12, 4, 1)});
    game->sent.clear();
    chat->ChangeOnlineAccount(Ptr<Kiln::OnlineAccount>(new Kiln::OnlineAccount(kMe + 1)));
    EXPECT_TRUE(chat->GetGroups().empty());
    EXPECT_FALSE(chat->IsGroupsInfoReceived());
    EXPECT_EQ(game->sent, (std::vector<std::string>{"KILN_AskNewChatMessagesInfoMsg"}));
}

TEST_F(ChatDataTest, SessionPagesComeFromTheLoadedGroupUntilAReconnection)
{
    // No group is known for the session yet, so the request names it by the group name built from
    // the session id.
    chat->AskSessionMessages(12, 100, -1);
    EXPECT_EQ(game->sent, (std::vector<std::string>{"KILN_AskChatMessagesMsg _count=100 _groupName=#_!#$12#_!#$ "
                                                    "_lastMsgID=-1 _sessionID=12"}));
    page(4, records({20, 21}), -1, 12);
    game->sent.clear();
    recorder.events.clear();
    // The page is loaded now, so the provider raises the event from its own group and sends
    // nothing.
    chat->AskSessionMessages(12, 100, -1);
    EXPECT_TRUE(game->sent.empty());
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"ChatMessagesDownloaded"}));

    chat->ChangeOnlineAccount(Ptr<Kiln::OnlineAccount>(new Kiln::OnlineAccount(kMe)));
    game->sent.clear();
    // After the reconnection the loaded page no longer serves. The caller's 15 goes out unchanged,
    // not the oldest loaded id 20.
    chat->AskSessionMessages(12, 100, 15);
    EXPECT_EQ(game->sent, (std::vector<std::string>{"KILN_AskChatMessagesMsg _count=100 _groupName=#_!#$12#_!#$ "
                                                    "_lastMsgID=15 _sessionID=12"}));
}

TEST_F(ChatDataTest, PrivateAndNamedPagesAskFromTheOldestLoadedMessage)
{
    game->sent.clear();
    chat->AskMessages(5, 100, 30);
    EXPECT_EQ(game->sent.back(), "KILN_AskChatMessagesMsg _count=100 _lastMsgID=-1 _sessionID=-1")
        << "no group yet: the newest";
    page(9, records({40, 41}), -1, -1, {kMe, 5});
    // The group of this user and user 5 holds 40 and 41, so the request continues from 40. The 30
    // passed in does not reach the message.
    chat->AskMessages(5, 100, 30);
    EXPECT_EQ(game->sent.back(), "KILN_AskChatMessagesMsg _count=100 _lastMsgID=40 _sessionID=-1");
    // Group 9 is found again, this time by the name "lounge" that page() gave it, so 40 is used
    // here too.
    chat->AskMessages("lounge", 50);
    EXPECT_EQ(game->sent.back(), "KILN_AskChatMessagesMsg _count=50 _groupName=lounge _lastMsgID=40 _sessionID=-1");
    EXPECT_TRUE(chat->IsDirectChatGroupAvailable(5));
    EXPECT_EQ(chat->GetDirectChatGroup(5)->id, 9);
}

TEST_F(ChatDataTest, SessionLinesAreSentIntoTheSessionsGroup)
{
    Kiln::SessionId session = 12;
    chat->SendSessionMessage("hello", session, nullptr);
    EXPECT_TRUE(game->sent.empty()) << "no group for the session";
    // Describes the group without any page. Knowing which group belongs to the session is enough
    // for sending.
    TEV::test::FeedGroups(*chat, {TEV::test::SessionGroupInfo(session, 4)});
    recorder.events.clear();
    chat->SendSessionMessage("hello", session, nullptr);
    EXPECT_EQ(game->sent, (std::vector<std::string>{"KILN_SendChatMessageMsg _groupID=4 _text=hello sessionID=12"}));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"ChatSessionMessageSent"}));
    EXPECT_TRUE(chat->GetChatGroup(4)->messages.empty()) << "it enters when the server pushes it";
    // Refused by the network: no event.
    game->accept = false;
    recorder.events.clear();
    chat->SendSessionMessage("again", session, nullptr);
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(ChatDataTest, LookupsNeverAnswerNull)
{
    const Ptr<ChatGroup> none = TEV::ChatCommunicationData::InvalidGroup;
    // The comparisons below use this pointer as the expected value, so a null here would let null
    // answers pass. That is why the test stops at once.
    ASSERT_TRUE(none);
    EXPECT_EQ(chat->GetSessionGroup(3), none);
    EXPECT_EQ(chat->GetGroup(Kiln::String("x")), none);
    EXPECT_EQ(chat->GetGroup(std::vector<int32_t>{1, 2}), none);
    EXPECT_EQ(chat->GetDirectChatGroup(1), none);
    EXPECT_FALSE(chat->IsSessionGroupKnown(3));

    page(2, {}, -1, -1, {1, 2, 3});
    page(1, {}, -1, -1, {3, 2});
    // The lists are compared whole and without regard to order: {2, 3} finds group 1 with {3, 2},
    // not group 2, which has user 1 as well.
    EXPECT_EQ(chat->GetGroup(std::vector<int32_t>{2, 3})->id, 1);
    EXPECT_EQ(chat->GetGroup(std::vector<int32_t>{3, 2, 1})->id, 2);
    EXPECT_FALSE(chat->IsDirectChatGroupAvailable(1)) << "three users is no direct chat";
    EXPECT_TRUE(TEV::ChatCommunicationData::CompareUsersLists({}, {}));
    EXPECT_FALSE(TEV::ChatCommunicationData::CompareUsersLists({1}, {1, 2}));
    EXPECT_TRUE(TEV::ChatCommunicationData::CompareUsersLists({2, 1}, {1, 2}));
    // Groups walk in ascending id order: the first match wins.
    TEV::test::FeedGroups(*chat, {TEV::test::SessionGroupInfo(7, 20), TEV::test::SessionGroupInfo(7, 10)});
    // Group 20 came first in the answer, yet 10 is found, because the lookup goes by id and not by
    // arrival.
    EXPECT_EQ(chat->GetSessionGroup(7)->id, 10);
    // This check looks just at the group handed in, so group 20 passes for session 7 although the
    // lookup prefers 10.
    EXPECT_TRUE(TEV::ChatCommunicationData::IsSessionGroup(7, chat->GetChatGroup(20).Get()));
    EXPECT_FALSE(TEV::ChatCommunicationData::IsSessionGroup(8, chat->GetChatGroup(20).Get()));
    EXPECT_EQ(chat->GetGroups().count(none->id), 0u) << "never among the groups";
}

TEST_F(ChatDataTest, ALateListenerHearsThatTheGroupsAreKnown)
{
    Recorder early;
    chat->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(&early));
    EXPECT_TRUE(early.events.empty());
    // Even an answer without groups counts as received, so "no groups" is a known state and not an
    // open one.
    TEV::test::FeedGroups(*chat, {});
    recorder.events.clear();
    Recorder late;
    // Registering is what raises the event here, since no answer arrives after this point.
    chat->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(&late));
    EXPECT_EQ(late.events, (std::vector<std::string>{"ChatGroupsInfoAvailable"}));
    EXPECT_TRUE(recorder.events.empty()) << "to the new listener alone";
}

}  // namespace chat_data_test
