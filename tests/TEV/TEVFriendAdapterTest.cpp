// The friends panel's list model: the fixed orders of requests and friends, the rows with
// their separator, and every update with the rows the entries had before it.
#include "TEVTestGame.h"

#include "TEV/TEVFriendAdapter.h"
#include "TEV/TEVFriendItemUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using TEV::FriendAdapter;
using TEV::FriendItemData;
using TEV::Relation;
using State = Kiln::KilnOnlineState::OnlineState;

namespace friend_model {

constexpr State kOffline = Kiln::KilnOnlineState::OFFLINE;
constexpr State kInGame = Kiln::KilnOnlineState::IN_GAME;

// A null login leaves the relation without an online account, the case the sort orders must put
// last. The default game id 1 equals the test game's own, so a relation made with the defaults
// counts as playing this game.
Ptr<Relation> MakeRelation(int user, Relation::Type type, const char* login, State state = kInGame, int game = 1,
                           int64_t lastLogin = 0)
{
    Ptr<Relation> relation = new Relation(user, type);
    if (login) {
        relation->onlineAccount = new Kiln::OnlineAccount;
        relation->onlineAccount->login = Kiln::String(login);
        relation->onlineAccount->onlineState = state;
        relation->onlineAccount->onlineGameId = game;
        relation->onlineAccount->lastLoginTime = lastLogin;
    }
    return relation;
}

// An unread count of -1 stands for an unknown count, not for a number of messages.
FriendItemData Entry(Ptr<Relation> relation, int unread = 0)
{
    FriendItemData entry;
    entry.relation = relation;
    entry.unreadCount = unread;
    return entry;
}

// Joins the logins in list order and writes "-" for an entry without an account, so that a whole
// order can be compared as one string.
std::string Logins(const std::vector<FriendItemData>& entries)
{
    std::string out;
    for (const FriendItemData& entry : entries)
        out += (out.empty() ? "" : " ") +
               std::string(entry.HasAccount() ? entry.relation->onlineAccount->login.c_str() : "-");
    return out;
}

// The game the tests run in answers 1 to GetGameID.
class FriendModelTest : public ::testing::Test {
protected:
    // Declared before the adapter, so the game already exists when the adapter is constructed and
    // outlives it.
    TEV::test::TestGame game;
    Ptr<FriendAdapter> adapter = new FriendAdapter(nullptr);

    // Requests get the user ids from 100 and friends those from 200, both named from the same
    // list, so neither number may exceed five. Three requests come out as 102 101 100: cy is
    // shortest, then bob before ann because equal lengths descend.
    void Fill(int requests, int friends)
    {
        TEV::RelationsTable table;
        static const char* const names[] = {"ann", "bob", "cy", "dora", "ed"};  // cy, bob, ann as requests
        for (int i = 0; i < requests; ++i)
            table[Relation::RequestForMe][100 + i] = MakeRelation(100 + i, Relation::RequestForMe, names[i]);
        for (int i = 0; i < friends; ++i)
            table[Relation::Friend][200 + i] = MakeRelation(200 + i, Relation::Friend, names[i]);
        adapter->ProcessRelationsMap(table);
    }
    // Writes the user id of each row, and "|" where the adapter has no entry, which is the
    // separator row.
    std::string Rows()
    {
        std::string out;
        for (int row = 0; row < adapter->GetCount(); ++row) {
            const FriendItemData* entry = adapter->GetItemDataWithRequest(row);
            out += (out.empty() ? "" : " ") + (entry ? std::to_string(entry->GetUserId()) : std::string("|"));
        }
        return out;
    }
    // Writes for each row where its entry stood before the last update; -1 marks an entry that was
    // not there and also the separator.
    std::string OldPositions()
    {
        std::string out;
        for (int row = 0; row < adapter->GetCount(); ++row)
            out += (out.empty() ? "" : " ") + std::to_string(adapter->GetOldPosition(row));
        return out;
    }
};

TEST_F(FriendModelTest, RequestsGoFromTheShortestLoginAndEqualLengthsDescend)
{
    std::vector<FriendItemData> requests = {Entry(MakeRelation(1, Relation::RequestForMe, "bob")),
                                            Entry(MakeRelation(2, Relation::RequestForMe, "al")),
                                            Entry(MakeRelation(3, Relation::RequestForMe, "zed"))};
    // al has two letters and leads; zed and bob have three each, and the descending comparison
    // puts zed first.
    std::stable_sort(requests.begin(), requests.end(), FriendAdapter::RequestBefore);
    EXPECT_EQ(Logins(requests), "al zed bob");
}

TEST_F(FriendModelTest, FriendsGoByCategoryThenLoginOrLastSeen)
{
    struct Case {
        const char* what;
        std::vector<FriendItemData> friends;
        const char* order;
    };
    // The cases fix the rank of the categories: unread and online, unread and offline, this game,
    // another game, offline, no account. Online friends go by the longer login, the opposite of
    // requests, while offline ones go by the later last login. An unread count of -1 must not lift
    // an entry, or the offline friend in that case would come before the one in this game.
    const std::vector<Case> cases = {
        {"in this game, the longer login first",
         {Entry(MakeRelation(1, Relation::Friend, "bo")), Entry(MakeRelation(2, Relation::Friend, "anna"))},
         "anna bo"},
        {"unread offline before this game; unread online first of all",
         {Entry(MakeRelation(1, Relation::Friend, "game")),
          Entry(MakeRelation(2, Relation::Friend, "away", kOffline), 2),
          Entry(MakeRelation(3, Relation::Friend, "talk"), 1)},
         "talk away game"},
        {"this game, another game, offline",
         {Entry(MakeRelation(1, Relation::Friend, "off", kOffline)),
          Entry(MakeRelation(2, Relation::Friend, "oth", kInGame, 5)), Entry(MakeRelation(3, Relation::Friend, "her"))},
         "her oth off"},
        {"offline: most recently seen first",
         {Entry(MakeRelation(1, Relation::Friend, "old", kOffline, 1, 100)),
          Entry(MakeRelation(2, Relation::Friend, "new", kOffline, 1, 900))},
         "new old"},
        {"a group that knows no count is no unread message",
         {Entry(MakeRelation(1, Relation::Friend, "none", kOffline, 1, 5), -1),
          Entry(MakeRelation(2, Relation::Friend, "here"))},
         "here none"},
        {"no account: last, the others keep their order, equal ones stay as they came",
         {Entry(MakeRelation(1, Relation::Friend, nullptr)), Entry(MakeRelation(2, Relation::Friend, "bo")),
          Entry(MakeRelation(3, Relation::Friend, nullptr)), Entry(MakeRelation(4, Relation::Friend, "anna"))},
         "anna bo - -"},
    };
    for (const Case& c : cases) {
        // The cases are const, so a copy is sorted; the stable sort is what lets entries that
        // compare equal keep their given order.
        std::vector<FriendItemData> friends = c.friends;
        std::stable_sort(friends.begin(), friends.end(), FriendAdapter::DefaultFriendBefore);
        EXPECT_EQ(Logins(friends), c.order) << c.what;
    }
}

TEST_F(FriendModelTest, EntriesWithoutAccountSortLastInALongListWithoutCrashing)
{
    TEV::RelationsTable table;
    // Every third id from 0 to 198 has no account, which makes 67 of 200 and leaves 133 with one.
    // The first entry without an account is therefore at index 133 and is user 0. Among the 50
    // requests the odd ids have none, so index 25 is user 1001.
    for (int i = 0; i < 200; ++i)
        table[Relation::Friend][i] = MakeRelation(i, Relation::Friend, i % 3 == 0 ? nullptr : "same");
    for (int i = 0; i < 50; ++i)
        table[Relation::RequestForMe][1000 + i] =
            MakeRelation(1000 + i, Relation::RequestForMe, i % 2 ? nullptr : "req");
    adapter->ProcessRelationsMap(table);
    const std::vector<FriendItemData>& friends = adapter->GetFriends();
    ASSERT_EQ(friends.size(), 200u);
    // Two entries without accounts must compare as equal in both directions. A comparison that
    // puts each before the other is not a valid ordering, and sorting with it has undefined
    // behaviour.
    for (size_t i = 0; i < friends.size(); ++i)
        EXPECT_EQ(friends[i].HasAccount(), i < 133) << i;
    EXPECT_EQ(friends[0].GetUserId(), 1) << "equal entries keep the map's order";
    EXPECT_EQ(friends[133].GetUserId(), 0);
    EXPECT_EQ(adapter->GetRequests()[25].GetUserId(), 1001);
}

TEST_F(FriendModelTest, RowsSeparatorSelectionAndSizes)
{
    struct Case {
        int requests, friends, count;
        const char* rows;
    };
    // The separator takes a row only when both lists have entries: 3 + 2 gives 6 rows, while 3 + 0
    // gives 3 and 0 + 2 gives 2.
    for (const Case& c : std::vector<Case>{
             {0, 0, 0, ""}, {3, 0, 3, "102 101 100"}, {0, 2, 2, "200 201"}, {3, 2, 6, "102 101 100 | 200 201"}}) {
        // Each case needs its own adapter, because filling an existing one updates its entries and
        // removes none.
        adapter = new FriendAdapter(nullptr);
        Fill(c.requests, c.friends);
        const std::string what = std::to_string(c.requests) + "/" + std::to_string(c.friends);
        EXPECT_EQ(adapter->GetCount(), c.count) << what;
        EXPECT_EQ(Rows(), c.rows) << what;
        EXPECT_EQ(adapter->GetItemData(-1), nullptr);
        EXPECT_EQ(adapter->GetItemData(c.count), nullptr) << what;
        EXPECT_EQ(adapter->GetItemDataWithRequest(c.count), nullptr) << what;
        if (c.friends) {
            // The first friend stands at row 0 without requests; otherwise it follows the requests
            // and the separator, so three requests put it at row 4.
            EXPECT_EQ(adapter->GetItemData(c.requests ? c.requests + 1 : 0)->GetUserId(), 200) << what;
        }
        if (c.requests) {
            EXPECT_EQ(adapter->GetItemData(0), nullptr) << "a request row is no friend " << what;
        }
        // After the full relation map nothing moves.
        for (int row = 0; row < c.count; ++row)
            EXPECT_EQ(adapter->GetOldPosition(row), adapter->GetItemDataWithRequest(row) ? row : -1) << what;
        EXPECT_FALSE(adapter->Select(-1));
        EXPECT_EQ(adapter->GetSelectedRow(), -1);
    }
    // Three requests and two friends: row 3 is the separator.
    Ptr<TEV::Component> parent = TEV::test::Box(0, 0, 500, 1000);
    EXPECT_EQ(adapter->GetItemData(3), nullptr);
    EXPECT_EQ(adapter->GetItemDataWithRequest(3), nullptr);
    EXPECT_EQ(adapter->GetOldPosition(3), -1);
    EXPECT_TRUE(adapter->Select(4));
    // A refused selection also clears the earlier one: row 4 was selected, and after the attempt
    // on the separator no row is.
    EXPECT_FALSE(adapter->Select(3));
    EXPECT_EQ(adapter->GetSelectedRow(), -1);
    float w = 0, h = 0;
    adapter->GetComponentSize(3, w, h, parent.Get(), false);
    EXPECT_EQ(w, 500);
    EXPECT_EQ(h, 20);
    adapter->GetComponentSize(4, w, h, parent.Get(), false);
    EXPECT_EQ(h, 140);

    // A view per row; the first build of an entry is a full one, a rebuild of an unchanged one is not.
    Ptr<TEV::Component> view = adapter->GetComponent(4, nullptr, parent.Get(), false);
    auto* item = static_cast<TEV::FriendItemUI*>(view.Get());
    EXPECT_EQ(item->GetEntry()->GetUserId(), 200);
    EXPECT_TRUE(item->WasFullRefresh());
    EXPECT_EQ(item->GetWidth(), 480);
    // The existing view is handed back for reuse. The result is ignored on purpose of the check:
    // item itself must show the new state, and view keeps it alive meanwhile.
    adapter->GetComponent(4, item, parent.Get(), false);
    EXPECT_FALSE(item->WasFullRefresh());
    // A friend's view can be turned into the separator, and then it must drop its entry and take
    // the separator's height.
    adapter->GetComponent(3, item, parent.Get(), false);
    EXPECT_EQ(item->GetEntry(), nullptr);
    EXPECT_EQ(item->GetHeight(), 20);
}

TEST_F(FriendModelTest, EveryUpdateKeepsTheOldRowsAndTheSelectionFollowsItsEntry)
{
    Fill(3, 2);  // requests cy, bob, ann; friends ann, bob, all in this game
    ASSERT_EQ(Rows(), "102 101 100 | 200 201");
    // This selection is followed through the whole test: it belongs to user 200 and not to row 4,
    // so the expected row changes whenever entries move around it.
    adapter->Select(4);  // friend ann

    adapter->AddFriendRequest(MakeRelation(103, Relation::RequestForMe, "dora").Get());
    EXPECT_EQ(Rows(), "102 101 100 103 | 200 201") << "dora is the longest login";
    // Row by row: 102, 101 and 100 stay, 103 is new, the separator answers -1, and friends 200 and
    // 201 came from rows 4 and 5.
    EXPECT_EQ(OldPositions(), "0 1 2 -1 -1 4 5");
    EXPECT_EQ(adapter->GetSelectedRow(), 5);

    adapter->FriendRequestAccepted(MakeRelation(205, Relation::Friend, "al").Get());
    EXPECT_EQ(Rows(), "102 101 100 103 | 200 201 205") << "online: the shorter login last";
    EXPECT_EQ(OldPositions(), "0 1 2 3 -1 5 6 -1");
    EXPECT_EQ(adapter->GetSelectedRow(), 5);

    // The server confirmed the answer to cy's request: cy moves to the friends.
    adapter->FriendResponseACK(MakeRelation(102, Relation::RequestForMe, "cy").Get(), true);
    EXPECT_EQ(OldPositions(), "0 1 2 3 -1 5 6 -1") << "only the very relation object counts";
    adapter->FriendResponseACK(adapter->GetRequests()[0].relation.Get(), true);
    EXPECT_EQ(Rows(), "101 100 103 | 200 201 205 102");
    // The last row answers 0: user 102 came from the first request row, so old positions are
    // tracked across both lists.
    EXPECT_EQ(OldPositions(), "1 2 3 -1 5 6 7 0");
    EXPECT_EQ(adapter->GetSelectedRow(), 4);
    EXPECT_TRUE(adapter->GetFriends()[3].changed);
    // Request 0 is user 101 by now, since 102 has left the requests.
    adapter->FriendResponseACK(adapter->GetRequests()[0].relation.Get(), false);
    EXPECT_EQ(Rows(), "100 103 | 200 201 205 102") << "a refusal adds nobody";
    EXPECT_EQ(adapter->GetSelectedRow(), 3);

    // Unlike the response above, a removal matches by user id, so a newly made relation is enough.
    // User 102 moves up from row 6 to row 5 and therefore still answers 6.
    adapter->FriendshipRemoved(MakeRelation(205, Relation::Removed, "al").Get());
    EXPECT_EQ(Rows(), "100 103 | 200 201 102");
    EXPECT_EQ(OldPositions(), "0 1 -1 3 4 6");

    // Bob goes offline: last among the friends.
    Ptr<Relation> bobOffline = MakeRelation(201, Relation::Friend, "bob", kOffline);
    adapter->FriendStatusChanged(bobOffline.Get());
    EXPECT_EQ(Rows(), "100 103 | 200 102 201");
    // The entry takes over the relation object it was given, instead of copying the new status
    // into the old one.
    EXPECT_EQ(adapter->GetFriends()[2].relation.Get(), bobOffline.Get());
    EXPECT_EQ(adapter->GetSelectedRow(), 3);
    adapter->UserStatusChanged(200, kOffline, -1, -1);
    EXPECT_EQ(Rows(), "100 103 | 102 200 201") << "both offline and never seen: they keep their order";
    EXPECT_EQ(adapter->GetSelectedRow(), 4);
    // User 201 jumps from row 5 to row 3 and pushes 102 and 200 down by one, hence the old rows 5
    // 3 4. The last argument ends up as the account's session id.
    adapter->UserStatusChanged(201, kInGame, 1, 9);
    EXPECT_EQ(Rows(), "100 103 | 201 102 200") << "bob back in this game, the longer online login";
    EXPECT_EQ(OldPositions(), "0 1 -1 5 3 4");
    EXPECT_EQ(adapter->GetSelectedRow(), 5);
    EXPECT_EQ(adapter->GetFriends()[0].relation->onlineAccount->sessionId, 9);
    adapter->UserStatusChanged(999, kInGame, 1, 9);
    // The order is unchanged, but the old positions now equal the current rows, so the moves of
    // the previous update are forgotten.
    EXPECT_EQ(OldPositions(), "0 1 -1 3 4 5") << "an unknown user changes nothing but the reference rows";

    // A sort with reset keeps the selection on its row number.
    adapter->SortItems(true);
    EXPECT_EQ(adapter->GetSelectedRow(), 5);

    // Adding a request twice gives two entries; the map updates in place and removes nothing.
    adapter->AddFriendRequest(MakeRelation(100, Relation::RequestForMe, "ann").Get());
    EXPECT_EQ(Rows(), "100 100 103 | 201 102 200");
    TEV::RelationsTable table;
    Ptr<Relation> fresh = MakeRelation(102, Relation::Friend, "cy");
    // The table holds user 102 alone. The other entries must stay although it does not list them,
    // and 102 must receive the new relation object.
    table[Relation::Friend][102] = fresh;
    adapter->ProcessRelationsMap(table);
    EXPECT_EQ(Rows(), "100 100 103 | 201 102 200");
    EXPECT_EQ(adapter->GetFriendItemData(102).relation.Get(), fresh.Get());

    adapter->Clear();
    EXPECT_EQ(adapter->GetCount(), 0);
    // A lookup that finds nothing returns a reference to the shared NullItem, so addresses are
    // compared here and not contents.
    EXPECT_EQ(&adapter->GetFriendItemData(102), &FriendAdapter::NullItem);
}

TEST_F(FriendModelTest, SeenMarksCountsAndDraggedOutMarks)
{
    Fill(3, 2);
    EXPECT_EQ(adapter->GetNumOfUnseenFRequests(), 3);
    adapter->SetOneReqSeen();
    EXPECT_EQ(adapter->GetNumOfUnseenFRequests(), 2);
    EXPECT_TRUE(adapter->GetRequests()[0].relation->seen) << "the first row";
    EXPECT_FALSE(adapter->GetRequests()[1].relation->seen);
    adapter->SetAllSeen();
    EXPECT_EQ(adapter->GetNumOfUnseenFRequests(), 0);

    // The pointer leads to the adapter's own entry, so the values written through it are what the
    // count and group lookups below read.
    FriendItemData* ann = adapter->GetItemDataByUserID(200);
    ann->unreadCount = 4;
    ann->chatGroupId = 17;
    // If -1 were added like a number, the sum would be 3 instead of 4.
    adapter->GetItemDataByUserID(201)->unreadCount = -1;
    EXPECT_EQ(adapter->GetUnreadPrivateMsgsCount(), 4) << "an unknown count adds nothing";
    EXPECT_TRUE(adapter->IsItemWithGroupIDAvailable(17));
    EXPECT_EQ(adapter->GetFriendItemDatabyGroupID(17).GetUserId(), 200);
    EXPECT_FALSE(adapter->IsItemWithGroupIDAvailable(18));
    EXPECT_EQ(adapter->GetUserPosition(101), 1);
    // Positions count the separator: three requests, the separator and friend 200 come first, so
    // friend 201 is at row 5.
    EXPECT_EQ(adapter->GetUserPosition(201), 5);
    EXPECT_EQ(adapter->GetUserPosition(7), -1);
    EXPECT_TRUE(adapter->IsFriend(201));
    EXPECT_FALSE(adapter->IsFriend(101)) << "a request is no friend";

    // The return value tells whether the set of dragged-out friends changed, so repeating the same
    // list gives false while the mark stays on.
    EXPECT_TRUE(adapter->SetDraggedOutItems({201}));
    EXPECT_FALSE(adapter->SetDraggedOutItems({201})) << "the same list again changes nothing";
    EXPECT_TRUE(adapter->GetFriendItemData(201).draggedOut);
    adapter->ReturnAllFriends();
    EXPECT_FALSE(adapter->GetFriendItemData(201).draggedOut);
}

}  // namespace friend_model
