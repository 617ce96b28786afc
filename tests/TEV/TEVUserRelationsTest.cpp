// The player's relations: the server's answers move one relation at a time through the
// table (type, then user id), the commands go out with their ids, and every record holds the
// users cache's account of its user.
#include "TEVTestGame.h"

#include "TraceCapture.h"

#include "TEV/TEVRelationMessages.h"
#include "TEV/TEVUserRelationsBase.h"
#include "TEV/TEVUsersData.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnDataListener.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetMessage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using Kiln::String;
using TEV::Relation;

namespace relations_table {

constexpr int kMe = 1;
// The JSON texts below spell this id out as 7, so changing the constant means changing them as
// well.
constexpr int kOther = 7;

// Keeps what the provider sends instead of queueing it for a server.
class RelationsGame : public TEV::test::TestGame {
public:
    // Writes a message as its class name and its fields, such as "TEV_FriendRemoveMsg
    // _toRemoveUserID=6"; a bool reads as y or n. Returning true tells the provider that the
    // message was taken, although no connection exists.
    bool SendMessageObject(Kiln::NetMessageObject& object, unsigned short*, bool) override
    {
        std::string text = object.GetTEVClassName();
        Ptr<Kiln::ConfigMapping> data = object.CreateDataConfig(0);
        for (const auto& [key, value] : data->GetNodes())
            text += std::string(" ") + key.c_str() + "=" + value->AsString().c_str();
        sent.push_back(text);
        return true;
    }
    std::vector<std::string> sent;
};

// The two lists run in parallel: names[i] is the class of events[i]. Holding the events by Ptr
// keeps them alive after the dispatch, so a test can cast one and read its fields later. Clear
// empties both lists so that the indexes go on matching.
class EventLog : public Kiln::DataListener {
public:
    void ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider*) override
    {
        names.push_back(event->GetTEVClassName());
        events.push_back(event);
    }
    std::string Names() const
    {
        std::string all;
        for (const std::string& name : names)
            all += (all.empty() ? "" : " ") + name;
        return all;
    }
    void Clear()
    {
        names.clear();
        events.clear();
    }
    std::vector<std::string> names;
    std::vector<Ptr<Kiln::DataEvent>> events;
};

class UserRelationsTest : public ::testing::Test {
public:
    void SetUp() override
    {
        game = new RelationsGame;
        users = new TEV::UsersData;
        game->AddDataProvider(users.Get());
        relations = new TEV::UserRelations;
        game->AddDataProvider(relations.Get());
        // The provider needs my id to tell an answer to my request from the confirmation of my own
        // answer. Setting the account also asks for the relations list, and that message is what
        // the clear at the end of SetUp removes.
        relations->ChangeOnlineAccount(Ptr<Kiln::OnlineAccount>(new Kiln::OnlineAccount(kMe)));
        relations->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(&log));
        game->sent.clear();
    }
    void TearDown() override
    {
        // The provider refers to `log` without owning it, so the listener is taken off while both
        // still exist.
        relations->RemoveListener(Kiln::WeakPtr<Kiln::DataListener>(&log));
        relations = nullptr;
        users = nullptr;
        game = nullptr;
    }

    // The message as the game's registry hands it on: read from its data by name.
    void Deliver(const char* name, const char* json)
    {
        Ptr<Kiln::Config> data = Kiln::Config::LoadFromJsonString(String(json));
        // A fatal assertion leaves this helper alone, not the test that called it, so the test
        // runs on after a text that does not parse.
        ASSERT_TRUE(data) << json;
        Kiln::NetMessageConfig message;
        message.SetMessageID(String(name));
        message.SetData(data.Get());
        // Calls the listeners directly, with no network between, so the table and the log can be
        // checked as soon as Deliver returns.
        game->GetNetClient()->GetNetMessages().InvokeListeners(message);
    }
    void List(const char* json) { Deliver(TEV::RelationsListMsg::CLASS_NAME, json); }

    // Where the user is filed: each type key, with the record's own type when it differs.
    std::string Filed(int userId) const
    {
        // Gives "2" for a user under one type, "-2 3" for one filed under two, and an empty text
        // for a user without relations. A record under key 1 whose own type is still 2 would read
        // "1(2)", so comparing with a plain "1" also checks that the record's type was updated
        // along with its place. The types come in ascending order.
        std::string out;
        for (const auto& [type, filed] : relations->GetRelations()) {
            const auto it = filed.find(userId);
            if (it == filed.end())
                continue;
            out += (out.empty() ? "" : " ") + std::to_string(int(type));
            if (it->second->type != type)
                out += "(" + std::to_string(int(it->second->type)) + ")";
        }
        return out;
    }

    Ptr<RelationsGame> game;
    Ptr<TEV::UsersData> users;
    Ptr<TEV::UserRelations> relations;
    EventLog log;
};

// A list holding user 7 under one type, or nobody.
std::string ListWith(int type)
{
    // The number is that of kNobody, which is declared below. An empty mapping is still a valid
    // list and leaves the table without entries.
    if (type == 100)
        return "{}";
    // For type 2 this gives {"2": {"7": {"targetID": 7, "type": 2, ...}}}, so the key and the
    // record agree on the type. The account inside puts user 7 into the users cache.
    return "{\"" + std::to_string(type) + "\": {\"7\": {\"targetID\": 7, \"type\": " + std::to_string(type) +
           ", \"accountInfo\": {\"userID\": 7, \"login\": \"vex\"}}}}";
}

// Lies outside the relation types used here, which run from -2 to 3.
constexpr int kNobody = 100;

TEST_F(UserRelationsTest, AnswersAndCommandsMoveOneRelationThroughTheTable)
{
    const auto request = [](TEV::UserRelations& r) { r.SendFriendRequest(kOther); };
    struct Case {
        const char* name;
        int from;  // kNobody: no relation
        std::function<void(UserRelationsTest&)> act;
        std::string filed;  // type keys of user 7 afterwards
        std::string events;
    };
    // The sender is whoever made the request. With kMe as sender, user 7 has answered my request;
    // with kOther, the server confirms my answer to theirs. The optional record keeps type 2
    // whatever `accept` says, so a case ending under type 1 shows that the flag decides.
    const auto confirm = [](int sender, bool accept, bool record) {
        std::string json = "{\"_senderUserID\": " + std::to_string(sender) +
                           ", \"_targetUserID\": " + std::to_string(sender == kMe ? kOther : kMe) +
                           ", \"_accept\": " + (accept ? "true" : "false");
        if (record)
            json += R"(, "_relation": {"targetID": 7, "type": 2, "accountInfo": {"userID": 7, "login": "vex"}})";
        return json + "}";
    };
    // The text is captured by value because the function runs later, when the string built for the
    // table row is gone.
    const auto deliver = [](const char* name, std::string json) {
        return [name, json](UserRelationsTest& t) { t.Deliver(name, json.c_str()); };
    };
    // Some rows are easy to misread. An incoming request is filed beside the old entry, so "-2 3"
    // holds the user twice. A declined request stays under 2 and differs from an open one by its
    // event alone. A removal turns a friend into 0 but leaves an ignored user at -1, and both send
    // FriendshipRemovedDE. For an ignore the server's "relation" value does not choose the type: 4
    // still files the user under -1. Rows with no events are answers that leave the table as it
    // was, or my own request, which changes it silently.
    const Case cases[] = {
        {"request to nobody", kNobody, [&](UserRelationsTest& t) { request(*t.relations); }, "2", ""},
        {"request to a former friend", 0, [&](UserRelationsTest& t) { request(*t.relations); }, "2", ""},
        {"request to a rejected user", -2, [&](UserRelationsTest& t) { request(*t.relations); }, "2", ""},
        {"incoming request", -2,
         deliver("TEV_IncomingFriendRequestMsg", R"({"targetID": 7, "type": 3, "lastUpdate": 5})"), "-2 3",
         "NewRequestForMeDE"},
        {"my request accepted", 2, deliver("TEV_FriendRequestResponseConfirmMsg", confirm(kMe, true, true)), "1",
         "MyRequestAcceptedDE"},
        {"accepted without an entry", kNobody, deliver("TEV_FriendRequestResponseConfirmMsg", confirm(kMe, true, true)),
         "1", "MyRequestAcceptedDE"},
        {"my request declined", 2, deliver("TEV_FriendRequestResponseConfirmMsg", confirm(kMe, false, true)), "2",
         "MyRequestDeclinedDE"},
        {"declined without an entry", kNobody,
         deliver("TEV_FriendRequestResponseConfirmMsg", confirm(kMe, false, true)), "2", "MyRequestDeclinedDE"},
        {"answer without an entry or a record", kNobody,
         deliver("TEV_FriendRequestResponseConfirmMsg", confirm(kMe, true, false)), "", ""},
        {"my acceptance confirmed", 3, deliver("TEV_FriendRequestResponseConfirmMsg", confirm(kOther, true, false)),
         "1", "RequestAnswerACKDE"},
        {"my rejection confirmed", 3, deliver("TEV_FriendRequestResponseConfirmMsg", confirm(kOther, false, false)),
         "-2", "RequestAnswerACKDE"},
        {"answer confirmed without a request", 1,
         deliver("TEV_FriendRequestResponseConfirmMsg", confirm(kOther, true, false)), "1", ""},
        {"removal of a friend", 1, deliver("TEV_FriendRemoveResponse", R"({"_removedUserID": 7})"), "0",
         "FriendshipRemovedDE"},
        {"removal of an ignored user", -1, deliver("TEV_FriendRemoveResponse", R"({"_removedUserID": 7})"), "-1",
         "FriendshipRemovedDE"},
        {"removal of someone else", 2, deliver("TEV_FriendRemoveResponse", R"({"_removedUserID": 7})"), "2", ""},
        {"ignore of a friend", 1, deliver("TEV_IgnoreUserResponseMsg", R"({"ignoredUserId": 7, "relation": 4})"), "-1",
         "RelationStatusChangeDE UserIgnoredDE"},
        {"ignore of nobody", kNobody, deliver("TEV_IgnoreUserResponseMsg", R"({"ignoredUserId": 7})"), "-1",
         "RelationStatusChangeDE UserIgnoredDE"},
        {"ignore of id -1", 1, deliver("TEV_IgnoreUserResponseMsg", R"({"ignoredUserId": -1})"), "1", ""},
        {"un-ignore", -1, deliver("TEV_UnignoreUserResponseMsg", R"({"unignoredUserId": 7})"), "0",
         "RelationStatusChangeDE UserUnignoredDE"},
        {"un-ignore of id -1", -1, deliver("TEV_UnignoreUserResponseMsg", R"({"unignoredUserId": -1})"), "-1", ""},
        {"un-ignore of a friend", 1, deliver("TEV_UnignoreUserResponseMsg", R"({"unignoredUserId": 7})"), "1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new list replaces the whole table, so no case sees what the one before it left behind.
        List(ListWith(c.from).c_str());
        ASSERT_EQ(Filed(kOther), c.from == kNobody ? "" : std::to_string(c.from));
        // Drops the RelationsMapDE that the list itself sent, leaving the events of the action
        // alone.
        log.Clear();
        c.act(*this);
        EXPECT_EQ(Filed(kOther), c.filed);
        EXPECT_EQ(log.Names(), c.events);
        const Ptr<Relation> relation = relations->GetRelation(kOther);
        // A record may have no account, as with an incoming request that carries no accountInfo,
        // so the comparison is made for those that have one.
        if (relation && relation->onlineAccount) {
            EXPECT_EQ(relation->onlineAccount, users->GetOnlineUser(kOther)) << "the cache's account";
        }
    }
}

TEST_F(UserRelationsTest, AnIgnoreAnswerCarriesTheServersValueAndMarksTheRelationSeen)
{
    // Reading an account from data enters it in the cache. User 9 is therefore known before the
    // answers arrive, while user 12 is not.
    users->GetOnlineUser(Kiln::Config::LoadFromJsonString(String(R"({"userID": 9, "login": "ora"})"))->AsMapping());
    Deliver("TEV_IgnoreUserResponseMsg", R"({"ignoredUserId": 9, "relation": 4})");
    Deliver("TEV_IgnoreUserResponseMsg", R"({"ignoredUserId": 12})");
    // Each answer sends RelationStatusChangeDE and then UserIgnoredDE, so the ignore events sit at
    // indexes 1 and 3. The casts below depend on that order, since static_cast checks nothing.
    ASSERT_EQ(log.events.size(), 4u);
    const auto* ignored = static_cast<const TEV::UserIgnoredDE*>(log.events[1].Get());
    EXPECT_EQ(ignored->userId, 9);
    EXPECT_EQ(ignored->relation, 4);
    // The second answer has no "relation" field, and the event then carries 0.
    EXPECT_EQ(static_cast<const TEV::UserIgnoredDE*>(log.events[3].Get())->relation, 0);
    const Ptr<Relation> known = relations->GetRelation(Relation::Ignored, 9);
    ASSERT_TRUE(known);
    // Neither answer mentions "seen"; handling the ignore sets it.
    EXPECT_TRUE(known->seen);
    EXPECT_EQ(known->onlineAccount, users->GetOnlineUser(9));
    const Ptr<Relation> unknown = relations->GetRelation(Relation::Ignored, 12);
    ASSERT_TRUE(unknown);
    EXPECT_FALSE(unknown->onlineAccount) << "a user the cache does not know has no account";
    // Handling the answer must not create a cache entry for a user about whom nothing but the id
    // is known.
    EXPECT_FALSE(users->HasOnlineUser(12));
}

TEST_F(UserRelationsTest, AnAnswerToMyRequestWithoutARecordKeepsTheEntrysAccount)
{
    List(ListWith(2).c_str());
    // Kept before the answer arrives, so that the comparison below is with the object the entry
    // had at first and not just with an equal one.
    const Ptr<Kiln::OnlineAccount> account = relations->GetRelation(kOther)->onlineAccount;
    ASSERT_TRUE(account);
    // With no `_relation` in the answer, the existing entry of type 2 has to be moved to 1, and
    // its account goes with it.
    Deliver("TEV_FriendRequestResponseConfirmMsg", R"({"_senderUserID": 1, "_targetUserID": 7, "_accept": true})");
    ASSERT_TRUE(relations->IsFriend(kOther));
    EXPECT_EQ(relations->GetRelation(kOther)->onlineAccount, account);

    TraceCapture trace;
    // User 8 has neither an entry to move nor a record to file, so there is nothing to build a
    // relation from and the table stays unchanged.
    Deliver("TEV_FriendRequestResponseConfirmMsg", R"({"_senderUserID": 1, "_targetUserID": 8, "_accept": true})");
    EXPECT_FALSE(relations->IsRelatoin(8));
    EXPECT_EQ(trace.matching({"UserRelations: the answer of user 8 to a request nobody knows of is dropped"}).size(),
              1u);
}

TEST_F(UserRelationsTest, OnlyFormerFriendsRejectedUsersAndStrangersCanBeAsked)
{
    struct Case {
        int type;
        bool allowed;
    };
    // Goes through the types from -2 to 3 and then the case of no relation. A request is allowed
    // from -2, from 0 and from none.
    for (const Case c : {Case{-2, true}, Case{-1, false}, Case{0, true}, Case{1, false}, Case{2, false}, Case{3, false},
                         Case{kNobody, true}}) {
        SCOPED_TRACE(c.type);
        List(ListWith(c.type).c_str());
        const Ptr<Relation> before = relations->GetRelation(kOther);
        game->sent.clear();
        log.Clear();
        // Asked before sending, because a request that goes out files the user under 2, where the
        // answer turns to false.
        EXPECT_EQ(relations->CanSendFriendRequest(kOther), c.allowed);
        // Called for the forbidden types as well: the method makes the check itself, so nothing is
        // sent and the user stays where they were.
        relations->SendFriendRequest(kOther);
        EXPECT_EQ(game->sent, c.allowed ? std::vector<std::string>{"TEV_FriendRequestMsg _targetUserID=7"}
                                        : std::vector<std::string>{});
        EXPECT_EQ(Filed(kOther), c.allowed ? "2" : std::to_string(c.type));
        EXPECT_TRUE(log.names.empty());
        // Null when there was no relation, and then a new record is made. Otherwise the existing
        // object changes type and place, so whoever holds a Ptr to it sees the new type.
        if (before) {
            EXPECT_EQ(relations->GetRelation(kOther), before) << "the same record moves";
        }
    }
    // A declined request still reads as asked.
    Deliver("TEV_FriendRequestResponseConfirmMsg", R"({"_senderUserID": 1, "_targetUserID": 7, "_accept": false})");
    // The last round of the loop began with nobody and left user 7 under 2, which is the entry
    // this decline refers to. It stays there, so a second request to the same user remains barred.
    EXPECT_TRUE(relations->IsRequested(kOther));
    EXPECT_FALSE(relations->CanSendFriendRequest(kOther));
}

TEST_F(UserRelationsTest, TheLowestTypeAnswersForAUserFiledTwice)
{
    // The list files user 7 under 0, and the incoming request adds a second record under 3 without
    // removing the first.
    List(ListWith(0).c_str());
    Deliver("TEV_IncomingFriendRequestMsg", R"({"targetID": 7, "type": 3})");
    EXPECT_EQ(Filed(kOther), "0 3");
    ASSERT_TRUE(relations->GetRelation(kOther));
    // A lookup by user id alone stops at the lowest type that has the user, here 0 before 3. The
    // questions below use that one record, so IsRequestForMe is false although a request from this
    // user is on file.
    EXPECT_EQ(relations->GetRelation(kOther)->type, Relation::Removed);
    EXPECT_TRUE(relations->IsRelatoin(kOther));
    EXPECT_FALSE(relations->IsRequestForMe(kOther));
    EXPECT_FALSE(relations->IsFriend(kOther));
    EXPECT_FALSE(relations->IsRequested(kOther));
    EXPECT_FALSE(relations->IsIgnored(kOther));
    // The record of type 0 decides here too, and a former friend may be asked again.
    EXPECT_TRUE(relations->CanSendFriendRequest(kOther));
    // Asking by type is the way to reach the second record; a view of open requests has to read
    // this list and not ask IsRequestForMe for each user.
    const TEV::RelationsByUser& requests = relations->GetRelationList(Relation::RequestForMe);
    ASSERT_EQ(requests.count(kOther), 1u);
    EXPECT_EQ(requests.at(kOther)->type, Relation::RequestForMe);
}

TEST_F(UserRelationsTest, LobbyUserUpdatesChangeTheSharedAccountAndAlwaysTellTheViews)
{
    // User 7 comes with an account and user 8 without one. The rank starts at 2, so the 6 sent
    // below is a real change.
    List(R"({"1": {"7": {"targetID": 7, "type": 1, "accountInfo": {"userID": 7, "login": "vex", "rank": 2}}},
             "2": {"8": {"targetID": 8, "type": 2}}})");
    const Ptr<Kiln::OnlineAccount> vex = users->GetOnlineUser(kOther);
    ASSERT_TRUE(vex);
    ASSERT_EQ(relations->GetRelation(kOther)->onlineAccount, vex);
    EXPECT_FALSE(relations->GetRelation(8)->onlineAccount);

    struct Case {
        const char* name;
        const char* json;
        std::function<bool(const Kiln::OnlineAccount&)> changed;
    };
    // The %d takes the user id when the message is sent. The functions look at the account of user
    // 7, which keeps its changes from one case to the next.
    const Case cases[] = {
        {"TEV_LobbyUserStatusUpdate", R"({"userID": %d, "state": 1})",
         [](const Kiln::OnlineAccount& a) { return a.onlineState == Kiln::KilnOnlineState::IN_SESSION; }},
        {"TEV_LobbyUserRankUpdate", R"({"userID": %d, "rank": 6})",
         [](const Kiln::OnlineAccount& a) { return a.rank == 6; }},
        {"TEV_LobbyUserAvatarUpdate", R"({"userID": %d, "avatar": "moon.png"})",
         [](const Kiln::OnlineAccount& a) { return a.avatar == String("moon.png"); }},
        {"TEV_LobbyUserLoginUpdate", R"({"userID": %d, "login": "vexa"})",
         [](const Kiln::OnlineAccount& a) { return a.login == String("vexa"); }},
        {"TEV_LobbyUserColorUpdate", R"({"userID": %d, "color": 5})",
         [](const Kiln::OnlineAccount& a) { return a.GetColor() == Kiln::COLOR_ORANGE; }},
        {"TEV_LobbyUserSexUpdate", R"({"userID": %d, "sex": "female"})",
         [](const Kiln::OnlineAccount& a) { return a.GetGender() == Kiln::Utils::GetStrAsGender(String("female")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Three situations: user 7 has an account to change, user 8 has a relation but no account,
        // and user 99 has no relation. The event goes out for the first two, so views hear of user
        // 8 even though nothing could be updated.
        for (int user : {kOther, 8, 99}) {
            log.Clear();
            Deliver(c.name, String::Format(c.json, user).c_str());
            EXPECT_EQ(log.Names(), user == 99 ? "" : "RelationStatusChangeDE") << user;
        }
        // `vex` was fetched before the updates, so seeing the new value through it shows that the
        // account was changed in place and not replaced.
        EXPECT_TRUE(c.changed(*vex));
        // An update for a user without an account does not make one.
        EXPECT_FALSE(relations->GetRelation(8)->onlineAccount);
    }
}

TEST_F(UserRelationsTest, AccountChangesEmptyTheTableAndAskForItAnew)
{
    List(ListWith(1).c_str());
    const Ptr<Kiln::OnlineAccount> mine(relations->GetOnlineAccont());
    log.Clear();
    relations->OnlineAccountRemoved(mine);
    EXPECT_EQ(Filed(kOther), "1") << "the provider's own account stays";
    EXPECT_TRUE(log.names.empty());
    // An account with another id, 2 against my 1, empties the table, and listeners get the empty
    // table in a RelationsMapDE.
    relations->OnlineAccountRemoved(Ptr<Kiln::OnlineAccount>(new Kiln::OnlineAccount(2)));
    EXPECT_TRUE(relations->GetRelations().empty());
    ASSERT_EQ(log.Names(), "RelationsMapDE");
    // The event points to the provider's own table and holds no copy, so a listener that reads it
    // later sees the state of that moment.
    EXPECT_EQ(static_cast<const TEV::RelationsMapDE*>(log.events[0].Get())->relations, &relations->GetRelations());
    EXPECT_EQ(relations->GetOnlineAccont(), mine.Get());

    List(ListWith(1).c_str());
    game->sent.clear();
    log.Clear();
    // Unlike the removal above, this empties the table without an event; listeners hear again when
    // the new list arrives.
    relations->ChangeOnlineAccount(Ptr<Kiln::OnlineAccount>(new Kiln::OnlineAccount(3)));
    EXPECT_TRUE(relations->GetRelations().empty());
    EXPECT_TRUE(log.names.empty());
    EXPECT_EQ(relations->GetOnlineUserID(), 3);
    relations->AskRelationsList(42);
    // The first request came from the change of account and the second from the direct call. Its
    // argument, 42, does not appear in the message.
    EXPECT_EQ(game->sent, (std::vector<std::string>{"TEV_AskRelationListMsg", "TEV_AskRelationListMsg"}));
    relations->ChangeOnlineAccount(nullptr);
    EXPECT_EQ(game->sent.size(), 2u) << "no account, no request";
}

TEST_F(UserRelationsTest, ANewListenerGetsTheTableOnceATypeExists)
{
    EventLog late;
    // The table has no types yet, so the new listener is told nothing.
    relations->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(&late));
    EXPECT_TRUE(late.names.empty());
    relations->RemoveListener(Kiln::WeakPtr<Kiln::DataListener>(&late));
    // Types without users still count as entries, so the table is no longer empty and a listener
    // joining from here on receives it.
    List(R"({"1": {}, "-1": {}})");
    EXPECT_EQ(relations->GetRelations().size(), 2u);
    // Removes the event the list sent to the listener already registered, so that the check below
    // can show that registering `later` did not reach it.
    log.Clear();
    EventLog later;
    relations->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(&later));
    EXPECT_EQ(later.Names(), "RelationsMapDE");
    EXPECT_TRUE(log.names.empty()) << "to the new listener alone";
    relations->RemoveListener(Kiln::WeakPtr<Kiln::DataListener>(&later));
}

TEST_F(UserRelationsTest, CommandsCarryTheOtherUsersIdAndSeenWaitsForTheConnection)
{
    // The ids run from 4 to 8 without repeats, so a command that took another's id would show in
    // the text. None of these users has a relation: unlike SendFriendRequest, these commands go
    // out without one.
    relations->AcceptRequest(4);
    relations->RejectRequest(5);
    relations->RemoveFriend(6);
    relations->IgnoreUser(7);
    relations->UnignoreUser(8);
    relations->SetRelationsSeen();
    // Accepting and rejecting use the same message and differ in `_accept` alone.
    EXPECT_EQ(game->sent,
              (std::vector<std::string>{"TEV_FriendRequestResponseMsg _requesterUserID=4 _accept=y",
                                        "TEV_FriendRequestResponseMsg _requesterUserID=5 _accept=n",
                                        "TEV_FriendRemoveMsg _toRemoveUserID=6", "TEV_IgnoreUserMsg _toIgnoreUserID=7",
                                        "TEV_UnignoreUserMsg _toUnignoreUserID=8"}))
        << "nothing is marked seen while not connected";
    EXPECT_TRUE(relations->GetRelations().empty()) << "the table waits for the answers";
    TEV::FriendRequestMsg request;
    EXPECT_EQ(request.GetMessageServiceType(), String("TevGame"));
}

TEST_F(UserRelationsTest, ListEntriesThatAreNotNumbersAreSkippedWithATraceLine)
{
    TraceCapture trace;
    // Of type 1, "7" is a proper entry, "x" is no number and "8" holds a number in place of a
    // record. "friends" is no type number, and "2" is one but holds a list. User 4 under "-1"
    // leaves out both targetID and type. One bad entry does not cost its neighbours: user 7 is
    // kept although "x" and "8" are dropped.
    List(R"({"1": {"7": {"targetID": 7, "type": 1}, "x": {"targetID": 9}, "8": 5},
             "friends": {"3": {"targetID": 3}}, "2": [1], "-1": {"4": {"seen": true}}})");
    EXPECT_EQ(Filed(kOther), "1");
    EXPECT_EQ(Filed(3), "");
    EXPECT_EQ(Filed(9), "");
    EXPECT_EQ(Filed(8), "");
    // Fatal, because the lines below read through this user's record.
    ASSERT_TRUE(relations->GetRelation(Relation::Ignored, 4));
    EXPECT_EQ(relations->GetRelation(4)->targetId, 4) << "the keys give what the record leaves out";
    EXPECT_TRUE(relations->GetRelation(4)->seen);
    // Two lines for the types and two for the users, one for each entry dropped.
    EXPECT_EQ(trace
                  .matching({"RelationsListMsg: relation type \"friends\" is not a number with a mapping and is "
                             "skipped",
                             "RelationsListMsg: relation type \"2\" is not a number with a mapping and is skipped",
                             "RelationsListMsg: user \"x\" of type 1 is not a user id with a record and is skipped",
                             "RelationsListMsg: user \"8\" of type 1 is not a user id with a record and is skipped"})
                  .size(),
              4u);
    TraceCapture more;
    // The type alone does not say who is asking, so there is no user id to file the request under.
    Deliver("TEV_IncomingFriendRequestMsg", R"({"type": 3})");
    EXPECT_EQ(more.matching({"UserRelations: a friend request without a user record is dropped"}).size(), 1u);
    // Type 3 was not in the list above either; asking for a type without entries gives an empty
    // list.
    EXPECT_EQ(relations->GetRelationList(Relation::RequestForMe).size(), 0u);
}

}  // namespace relations_table
