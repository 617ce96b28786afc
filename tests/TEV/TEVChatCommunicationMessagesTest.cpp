// The chat protocol's bodies: what each message writes by default and under which condition
// each key appears, what reading a body takes (only the keys present; lists emptied first,
// the receivers of a posted line added to), round trips, deep copies, the session group's
// name and the predefined texts.
#include "TEV/TEVChatCommunicationMessages.h"
#include "TEV/TEVNetChatMessage.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnMessageFactory.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace chat_messages_test {

// Calls of the form yaml(...).Get() hand out a raw pointer. The temporary Ptr behind it lives to
// the end of the full statement, which covers the Init call but nothing after it.
Ptr<Kiln::Config> yaml(const char* text)
{
    return Kiln::Config::LoadFromYamlString(Kiln::String(text));
}

// The body's top-level keys, in byte order.
std::set<std::string> keys(Kiln::ConfigMapping* body)
{
    std::set<std::string> out;
    // A null body gives the same empty set as a mapping without keys.
    if (body)
        for (const auto& [key, value] : body->GetNodes())
            out.insert(key.c_str());
    return out;
}

TEST(ChatMessagesTest, DefaultBodiesHoldOnlyTheKeysAlwaysWritten)
{
    TEV::AskChatMessagesMsg ask;
    Ptr<Kiln::ConfigMapping> body = ask.CreateDataConfig(0);
    // The name, group id and user list are missing because they are unset, while the three numbers
    // are written even at their defaults.
    EXPECT_EQ(keys(body.Get()), (std::set<std::string>{"_count", "_lastMsgID", "_sessionID"}));
    EXPECT_EQ(body->GetValueAsInt("_lastMsgID"), -1);
    EXPECT_EQ(body->GetValueAsInt("_count"), 0 + 100);
    EXPECT_EQ(body->GetValueAsInt("_sessionID"), -1);

    TEV::ChatMessagesResponse page;
    // "_messages" and "_privateUsersList" are absent since both lists are empty; the reader then
    // sees no key rather than an empty list.
    EXPECT_EQ(keys(page.CreateDataConfig(0).Get()),
              (std::set<std::string>{"_groupID", "_groupName", "_lastSeenMsgId", "_result", "_sessionID",
                                     "_totalMessagesCount"}));
    TEV::SendChatMessageMsg line;
    // "sessionID" has no leading underscore here, unlike "_sessionID" in the page request and its
    // answer. The keys are part of the protocol, so the two spellings must not be unified.
    EXPECT_EQ(keys(line.CreateDataConfig(0).Get()), (std::set<std::string>{"_groupID", "_text", "sessionID"}));
    TEV::ChatMessageReceiveMsg push;
    EXPECT_EQ(keys(push.CreateDataConfig(0).Get()), (std::set<std::string>{"_chatMessage", "_groupID"}));
    TEV::AskNewChatMessagesInfoMsg groups;
    EXPECT_TRUE(keys(groups.CreateDataConfig(0).Get()).empty());
    TEV::NewChatMessagesInfoResponse info;
    EXPECT_TRUE(keys(info.CreateDataConfig(0).Get()).empty());
    TEV::SetChatGroupSeenMsg seen;
    EXPECT_EQ(keys(seen.CreateDataConfig(0).Get()), (std::set<std::string>{"_groupID"}));
    TEV::NetChatMessage record;
    EXPECT_EQ(keys(record.CreateDataConfig(0).Get()),
              (std::set<std::string>{"authorID", "login", "messageID", "text", "timestamp"}));
}

TEST(ChatMessagesTest, ConditionalKeysAppearOnlyWhenSet)
{
    struct Case {
        const char* name;
        // A function builds the body, so one table can cover messages of different types, and
        // every case starts from a fresh message.
        std::function<Ptr<Kiln::ConfigMapping>()> body;
        const char* key;
        bool written;
    };
    const Case cases[] = {
        {"group name set",
         [] {
             TEV::AskChatMessagesMsg m;
             m.groupName = "g";
             return m.CreateDataConfig(0);
         },
         "_groupName", true},
        {"group id 0",
         [] {
             TEV::AskChatMessagesMsg m;
             // 0 and 1 mark the border: an id of 0 counts as unset and is left out, 1 is written.
             m.groupId = 0;
             return m.CreateDataConfig(0);
         },
         "_groupID", false},
        {"group id 1",
         [] {
             TEV::AskChatMessagesMsg m;
             m.groupId = 1;
             return m.CreateDataConfig(0);
         },
         "_groupID", true},
        {"a private user",
         [] {
             TEV::AskChatMessagesMsg m;
             m.AddUser(3);
             return m.CreateDataConfig(0);
         },
         "_privateUsersList", true},
        {"page users",
         [] {
             TEV::ChatMessagesResponse m;
             m.privateUsers = {1};
             return m.CreateDataConfig(0);
         },
         "_privateUsersList", true},
        {"page record",
         [] {
             TEV::ChatMessagesResponse m;
             // A record with nothing but defaults is enough, because the key depends on the list
             // having an element and not on what the element holds.
             m.AddMessage({});
             return m.CreateDataConfig(0);
         },
         "_messages", true},
        {"custom data",
         [] {
             TEV::SendChatMessageMsg m;
             m.customData = yaml("a: 1");
             return m.CreateDataConfig(0);
         },
         "_customData", true},
        {"receivers",
         [] {
             TEV::SendChatMessageMsg m;
             m.receivers = {4};
             return m.CreateDataConfig(0);
         },
         "receivers", true},
        {"a group",
         [] {
             TEV::NewChatMessagesInfoResponse m;
             m.groups.resize(1);
             return m.CreateDataConfig(0);
         },
         "_groups", true},
    };
    for (const Case& c : cases) {
        Ptr<Kiln::ConfigMapping> body = c.body();
        EXPECT_EQ(body->HasKey(c.key), c.written) << c.name;
    }
    // The record's custom data is the same subtree, not a copy.
    TEV::NetChatMessage record;
    // The pointers are compared, not the contents. The writer, the body and the reader share one
    // subtree, so a change made through one of them shows in the others.
    record.customData = yaml("icon: 3");
    Ptr<Kiln::ConfigMapping> body = record.CreateDataConfig(0);
    EXPECT_EQ(body->GetValue("customData").Get(), record.customData.Get());
    TEV::NetChatMessage read;
    read.Init(body.Get());
    EXPECT_EQ(read.customData.Get(), record.customData.Get());
}

TEST(ChatMessagesTest, ReadingTakesOnlyThePresentKeys)
{
    TEV::AskChatMessagesMsg ask;
    // Set before reading to show what a body leaves alone: it has no "_count", so 7 stays, whereas
    // user 9 gives way to the list 1, 2.
    ask.count = 7;
    ask.AddUser(9);
    ask.Init(yaml("_groupName: n\n_privateUsersList: [1, 2]\n").Get());
    EXPECT_EQ(ask.count, 7);
    // Wrapped in std::string because comparing two C strings with EXPECT_EQ would compare their
    // addresses.
    EXPECT_EQ(std::string(ask.groupName.c_str()), "n");
    EXPECT_EQ(ask.privateUsers, (std::vector<int32_t>{1, 2}));
    // This body has no user list at all, and the users of the previous reading still go, while the
    // session id is taken over.
    ask.Init(yaml("_sessionID: 12").Get());
    EXPECT_EQ(ask.GetSessionId(), 12);
    EXPECT_TRUE(ask.privateUsers.empty()) << "the list is emptied before it is read";

    TEV::SendChatMessageMsg line;
    line.Init(yaml("receivers: [1, 2]\nsessionID: 5\n_text: hi").Get());
    // Reading twice into one object adds to the receivers, 1, 2 and then 3, instead of replacing
    // them. The session id 5 stays because the second body does not mention it.
    line.Init(yaml("receivers: [3]").Get());
    EXPECT_EQ(line.receivers, (std::vector<int32_t>{1, 2, 3})) << "receivers of both readings";
    EXPECT_EQ(line.GetSessionId(), 5);

    TEV::NewChatMessagesInfoResponse empty;
    // Two entries are put in first, so the check below proves that a body without "_groups" clears
    // them.
    empty.groups.resize(2);
    empty.Init(yaml("other: 1").Get());
    EXPECT_TRUE(empty.groups.empty());
    TEV::NewChatMessagesInfoResponse info;
    // The first entry has just a name and so shows the defaults, -1 for the group id and 0 for the
    // other numbers. The second shows that the values belong to their own entry.
    info.Init(yaml("_groups:\n  - groupName: x\n  - groupID: 4\n    sessionID: 9\n    unseenMsgsCnt: 2\n"
                   "    lastMsgID: 30\n    privateUsersList: [5, 6]\n")
                  .Get());
    ASSERT_EQ(info.groups.size(), 2u);
    EXPECT_EQ(info.groups[0].groupID, -1);
    EXPECT_EQ(info.groups[0].sessionID, 0);
    EXPECT_EQ(info.groups[0].unseenMsgsCnt, 0);
    EXPECT_EQ(info.groups[0].lastMsgID, 0);
    EXPECT_EQ(info.groups[1].groupID, 4);
    EXPECT_EQ(info.groups[1].sessionID, 9);
    EXPECT_EQ(info.groups[1].lastMsgID, 30);
    EXPECT_EQ(info.groups[1].privateUsersList, (std::vector<int32_t>{5, 6}));

    // A body that lacks "_result" is a delivered page; 2 and 3 are the failures.
    TEV::ChatMessagesResponse page;
    // The second element is the bare number 5. It is not skipped but becomes a default record, so
    // the list keeps its length of two.
    page.Init(yaml("_groupID: 3\n_messages:\n  - messageID: 8\n    text: a\n  - 5\n").Get());
    EXPECT_FALSE(page.IsFailure());
    ASSERT_EQ(page.messages.size(), 2u);
    EXPECT_EQ(page.messages[0].messageID, 8);
    EXPECT_EQ(page.messages[1].messageID, -1) << "an element that is no mapping keeps the defaults";
    // The answer is -1 although the first record has id 8, so this is not the highest id in the
    // page.
    EXPECT_EQ(page.GetLastMsgID(), -1);
    // Failure is not the same as "not zero": 1 and 4 are no failures, so a caller must ask
    // IsFailure and not test the number itself.
    for (int result : {0, 1, 2, 3, 4}) {
        TEV::ChatMessagesResponse answer;
        answer.Init(yaml(("_result: " + std::to_string(result)).c_str()).Get());
        EXPECT_EQ(answer.IsFailure(), result == 2 || result == 3) << result;
    }
}

TEST(ChatMessagesTest, BodiesRoundTripAndCopiesAreDeep)
{
    TEV::ChatMessagesResponse page;
    page.groupName = "#_!#$4#_!#$";
    page.groupId = 12;
    page.privateUsers = {3, 4};
    page.totalMessagesCount = 40;
    page.lastSeenMsgId = 9;
    page.result = 1;
    page.SetSessionId(4);
    TEV::NetChatMessage record;
    record.messageID = 10;
    record.authorID = 3;
    record.text = "hi <b>";
    // Far beyond the range of 32 bits, so a step that narrowed the timestamp on the way would
    // change it and fail the comparison.
    record.timestamp = 1767000000123LL;
    record.login = "ann";
    page.AddMessage(record);
    TEV::ChatMessagesResponse read;
    // The body is a temporary that its Ptr releases after this statement, so the values checked
    // below have to be held by the reader itself.
    read.Init(page.CreateDataConfig(0).Get());
    EXPECT_EQ(std::string(read.groupName.c_str()), "#_!#$4#_!#$");
    EXPECT_EQ(read.groupId, 12);
    EXPECT_EQ(read.privateUsers, page.privateUsers);
    EXPECT_EQ(read.totalMessagesCount, 40);
    EXPECT_EQ(read.lastSeenMsgId, 9);
    EXPECT_EQ(read.result, 1);
    EXPECT_EQ(read.GetSessionId(), 4);
    ASSERT_EQ(read.messages.size(), 1u);
    EXPECT_EQ(read.GetLastMsgID(), 10);
    EXPECT_EQ(read.messages[0].timestamp, 1767000000123LL);
    EXPECT_EQ(std::string(read.messages[0].text.c_str()), "hi <b>");
    EXPECT_EQ(std::string(read.messages[0].login.c_str()), "ann");

    TEV::ChatMessageReceiveMsg push;
    push.groupId = 6;
    push.chatMessage = record;
    TEV::ChatMessageReceiveMsg pushed;
    pushed.Init(push.CreateDataConfig(0).Get());
    EXPECT_EQ(pushed.groupId, 6);
    EXPECT_EQ(pushed.chatMessage.authorID, 3);

    TEV::NewChatMessagesInfoResponse info;
    // The values are assigned by position, with the unseen count 2 in fourth place. Reordering the
    // fields of GroupInfo could change their meaning here without a compile error.
    info.groups.push_back({7, "g", 0, 2, 30, {1, 2}});
    TEV::NewChatMessagesInfoResponse infoRead;
    infoRead.Init(info.CreateDataConfig(0).Get());
    ASSERT_EQ(infoRead.groups.size(), 1u);
    EXPECT_EQ(infoRead.groups[0].unseenMsgsCnt, 2);
    EXPECT_EQ(infoRead.groups[0].privateUsersList, (std::vector<int32_t>{1, 2}));

    // A copy keeps its own lists; a move hands them over with the session id.
    TEV::ChatMessagesResponse copy = page;
    copy.messages[0].text = "changed";
    // The copy now has three users and the page still two, which also lets the move below show
    // whose list it received.
    copy.privateUsers.push_back(5);
    EXPECT_EQ(std::string(page.messages[0].text.c_str()), "hi <b>");
    EXPECT_EQ(page.privateUsers.size(), 2u);
    // Three users prove that the list came from the copy and not from the page. The copy is not
    // read again, as its state after the move is not relied on.
    TEV::ChatMessagesResponse moved = std::move(copy);
    EXPECT_EQ(moved.privateUsers.size(), 3u);
    EXPECT_EQ(moved.GetSessionId(), 4);
    TEV::AskChatMessagesMsg ask;
    ask.AddUser(1);
    TEV::AskChatMessagesMsg other;
    // The target was empty, so after the exchange the source has to be empty too; a plain copy
    // would leave user 1 in both.
    other.Swap(ask);
    EXPECT_EQ(other.privateUsers, (std::vector<int32_t>{1}));
    EXPECT_TRUE(ask.privateUsers.empty());
}

TEST(ChatMessagesTest, NamesRoutingRegistrationAndPredefinedTexts)
{
    EXPECT_EQ(std::string(TEV::AskChatMessagesMsg::GetSessionChatGroupName(7).c_str()), "#_!#$7#_!#$");
    // The id is put between the two marks without a range check, so even -1, the value for "no
    // session", yields a name.
    EXPECT_EQ(std::string(TEV::AskChatMessagesMsg::GetSessionChatGroupName(-1).c_str()), "#_!#$-1#_!#$");

    TEV::AskChatMessagesMsg ask;
    TEV::SendChatMessageMsg line;
    TEV::AskNewChatMessagesInfoMsg groups;
    TEV::SetChatGroupSeenMsg seen;
    // The four requests that the client sends. Each has to carry the routing type and service
    // name, so a new request type belongs in this list.
    for (Kiln::NetMessage* m : std::initializer_list<Kiln::NetMessage*>{&ask, &line, &groups, &seen}) {
        EXPECT_EQ(m->GetRoutingDirectiveType(), 2) << m->GetTEVClassName();
        EXPECT_EQ(std::string(m->GetMessageServiceType().c_str()), "TevGame") << m->GetTEVClassName();
    }
    TEV::ChatMessagesResponse page;
    TEV::ChatMessageReceiveMsg push;
    TEV::NewChatMessagesInfoResponse info;
    // The three bodies that arrive from the server have no route of their own, hence -1 and an
    // empty service name.
    for (Kiln::NetMessage* m : std::initializer_list<Kiln::NetMessage*>{&page, &push, &info}) {
        EXPECT_EQ(m->GetRoutingDirectiveType(), -1) << m->GetTEVClassName();
        EXPECT_TRUE(m->GetMessageServiceType().isEmpty()) << m->GetTEVClassName();
        EXPECT_TRUE(m->Is(Kiln::NetMessageObject::CLASS_NAME));
    }
    EXPECT_TRUE(TEV::AskChatMessagesMsg::_registeredInMessageFactory);
    EXPECT_TRUE(TEV::ChatMessagesResponse::_registeredInMessageFactory);
    EXPECT_TRUE(TEV::SendChatMessageMsg::_registeredInMessageFactory);
    EXPECT_TRUE(TEV::ChatMessageReceiveMsg::_registeredInMessageFactory);
    EXPECT_TRUE(TEV::AskNewChatMessagesInfoMsg::_registeredInMessageFactory);
    EXPECT_TRUE(TEV::NewChatMessagesInfoResponse::_registeredInMessageFactory);
    EXPECT_TRUE(TEV::SetChatGroupSeenMsg::_registeredInMessageFactory);

    struct Case {
        const char* text;
        bool predefined;
    };
    // The whole text must match, including case: a capital U or one trailing space makes it an
    // ordinary line, and so does an empty text.
    for (const Case& c : {Case{"user_left_session", true}, Case{"user_joined_session", true},
                          Case{"User_left_session", false}, Case{"user_left_session ", false}, Case{"", false}}) {
        TEV::NetChatMessage record;
        record.text = c.text;
        EXPECT_EQ(record.IsPredefinedMessage(), c.predefined) << '"' << c.text << '"';
    }
}

}  // namespace chat_messages_test
