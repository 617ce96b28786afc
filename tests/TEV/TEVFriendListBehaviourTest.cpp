// The friends panel at work: the unseen total, what a tapped row does in each tab, a private
// message for the open chat or another friend, and what a new connection keeps.
#include "TEVChatPaneSupport.h"
#include "TEVTestGame.h"

#include "TEV/TEVChatCommunicationData.h"
#include "TEV/TEVChatGroup.h"
#include "TEV/TEVChatWindow.h"
#include "TEV/TEVFriendChatAdapter.h"
#include "TEV/TEVFriendList.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVUIScrollList.h"
#include "TEV/TEVUITextButton.h"

#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include <gtest/gtest.h>

#include <vector>

using TEV::FriendItemData;
using TEV::FriendList;
using TEV::Relation;
using TEV::test::FriendIn;

namespace friend_panel_behaviour {

// Stands in for the profile window: instead of opening one it notes the user id, so a test can
// tell from the vector which profile a tap asked for, or that none was asked for.
class ProfileGame : public TEV::test::TestGame {
public:
    void ShowProfileWindow(int userId) override { profiles.push_back(userId); }
    std::vector<int> profiles;
};

// A list model whose members a test sets, as a running game would give them.
class MembersAdapter : public TEV::FriendAdapter {
public:
    using FriendAdapter::FriendAdapter;
    // Gives out the list itself, not a copy, so a test can replace the members in one assignment.
    std::vector<FriendItemData>& Members() { return friends; }
};

class Panel : public FriendList {
public:
    // Puts the test's model in place of the in-game one. Both pointers refer to the same object,
    // so what a test writes through Members() is what the panel lists in the game tab.
    Panel() : FriendList(nullptr, false)
    {
        members = new MembersAdapter(this);
        inGameAdapter = members;
    }
    using FriendList::ProcessGesture;
    using FriendList::selectRow;
    void SetOwn(int userId)
    {
        ownAccount = new Kiln::OnlineAccount(userId);
        ownAccount->login = "me";
    }
    // Writes the two fields directly, so the game chat can count towards the total without an
    // event session.
    void SetGameChat(int unseen)
    {
        inGameChatEnabled = true;
        unseenGameChat = unseen;
    }
    // The flag and the list's adapter have to change together; otherwise a tapped row number would
    // be looked up in the model of one tab while the list shows the other.
    void SetInGameTab(bool on)
    {
        inGameTabShown = on;
        GetFriendScrollList()->SetAdapter(on ? inGameAdapter.Get() : friendsAdapter.Get());
    }
    Ptr<MembersAdapter> members;
};

class NumberListener : public TEV::UIComponent {
public:
    using TEV::UIComponent::ProcessGesture;
    // The cast is unchecked and holds because the listener is registered for UINotifNumberEvent
    // alone. Both vectors grow by one per event, so the same index in each belongs to the same
    // report.
    bool ProcessGesture(Kiln::GestureAccepter*, const Kiln::GestureEvent* event) override
    {
        auto* notif = static_cast<const TEV::UINotifNumberEvent*>(event);
        numbers.push_back(notif->number);
        increased.push_back(notif->increased);
        return false;
    }
    std::vector<int> numbers;
    std::vector<bool> increased;
};

// Built as a friend and then retyped, so a request differs from the friends of Fill() by its
// relation type and not by how it was made.
Ptr<Relation> RequestFrom(int userId)
{
    Ptr<Relation> relation = FriendIn(userId, "asker", 1);
    relation->type = Relation::RequestForMe;
    return relation;
}

class FriendPanelBehaviourTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        panel = new Panel;
        panel->SetOwn(1);
        panel->InitComponents();
        panel->SetSize(1000, 1200);
    }
    // Requests from 50 and 51; friends 20 and 21 (row order: 50, 51, separator, 20, 21).
    void Fill()
    {
        // The table is keyed by relation type and then by user id, and is handed over as a whole,
        // the way a complete relation list arrives.
        TEV::RelationsTable table;
        table[Relation::RequestForMe][50] = RequestFrom(50);
        table[Relation::RequestForMe][51] = RequestFrom(51);
        table[Relation::Friend][20] = FriendIn(20, "ann", 1);
        table[Relation::Friend][21] = FriendIn(21, "bob", 1);
        panel->GetFriendsAdapter()->ProcessRelationsMap(table);
    }
    // Points into the adapter's own data, so tests change an entry in place. They look it up again
    // after each message, as a message can reorder the list.
    FriendItemData* Entry(int userId) { return panel->GetFriendsAdapter()->GetItemDataByUserID(userId); }

    ProfileGame game;
    Ptr<Panel> panel;
};

TEST_F(FriendPanelBehaviourTest, TheTotalCountsFriendsRequestsAndTheGameChatAndNeverRisesOnTheFirstReport)
{
    // Registered before Fill(), so that the report caused by the first request is caught as well.
    Ptr<NumberListener> listener = new NumberListener;
    panel->RegisterListener(TEV::UINotifNumberEvent::CLASS_NAME, listener.Get());
    Fill();
    ASSERT_FALSE(listener->numbers.empty()) << "the first request is reported";
    EXPECT_FALSE(listener->increased[0]) << "a first report never rises";
    // Setting the counts by hand reports nothing; the new total goes out with the
    // UnseenMsgsNotification() call below. It is 1 + 3 unread, 2 requests and 4 from the game
    // chat: 10.
    Entry(20)->unreadCount = 1;
    Entry(21)->unreadCount = 3;
    panel->SetGameChat(4);
    panel->UpdateLayout();

    panel->UnseenMsgsNotification();
    EXPECT_EQ(panel->GetFriendsTabCircle()->GetNumber(), 6) << "1 + 3 unread and 2 requests";
    EXPECT_EQ(panel->GetGameChatTabCircle()->GetNumber(), 4);
    EXPECT_EQ(listener->numbers.back(), 10);

    // One more unread message makes 1 + 4 + 2 + 4 = 11, which is above the last 10 and so counts
    // as a rise. The 4 of the game chat stay in the total although its counter is hidden while
    // that tab is open.
    Entry(21)->unreadCount = 4;
    panel->SetInGameTab(true);
    panel->UnseenMsgsNotification();
    EXPECT_EQ(listener->numbers.back(), 11);
    EXPECT_TRUE(listener->increased.back());
    EXPECT_FALSE(panel->GetGameChatTabCircle()->IsVisible()) << "the open tab shows no counter";
}

TEST_F(FriendPanelBehaviourTest, ATappedRowOpensAProfileOrAChatOrHidesThePane)
{
    Fill();
    // Rows 0 and 1 are requests, 2 is the separator, 3 and 4 are friends. Row 5 is the first one
    // past the end and -1 is no row; like the separator, both hide the pane and open no profile.
    struct Case {
        int row;
        int profile;  // 0: none
        bool paneShown;
    };
    // The pane is shown before each tap.
    for (const Case& c : std::vector<Case>{{0, 50, false},
                                           {1, 51, false},
                                           {2, 0, false},
                                           {3, 0, true},
                                           {4, 0, true},
                                           {5, 0, false},
                                           {-1, 0, false}}) {
        // Opened anew for each case, because the tap before may have hidden it. A hidden pane
        // afterwards is then the work of this tap.
        panel->ShowFriendChat(21);
        ASSERT_TRUE(panel->IsChatWindowShown());
        game.profiles.clear();
        panel->selectRow(c.row);
        EXPECT_EQ(panel->IsChatWindowShown(), c.paneShown) << c.row;
        EXPECT_EQ(game.profiles, c.profile ? std::vector<int>{c.profile} : std::vector<int>{}) << c.row;
    }
    // The last case left the pane hidden and its latest friend was 21, so a header naming 20 can
    // come only from this tap.
    panel->selectRow(3);
    TEV::ChatWindow* pane = panel->GetChatWindow();
    ASSERT_TRUE(pane->GetHeaderRelation());
    EXPECT_EQ(pane->GetHeaderRelation()->targetId, 20) << "the friend of the row";
}

TEST_F(FriendPanelBehaviourTest, InTheGameTabAFriendJumpsToHisChatAndAnyoneElseOpensHisProfile)
{
    Fill();
    // The friend's member entry shares the relation object of the friends list, while the stranger
    // has a relation of type Removed. That difference decides between chat and profile.
    FriendItemData friendMember;
    friendMember.relation = Entry(21)->relation;
    FriendItemData stranger;
    stranger.relation = new Relation(77, Relation::Removed);
    panel->members->Members() = {stranger, friendMember};
    panel->SetGameChat(0);
    panel->UpdateLayout();

    panel->SetInGameTab(true);
    panel->selectRow(0);
    EXPECT_EQ(game.profiles, std::vector<int>{77});
    EXPECT_TRUE(panel->IsInGameTabShown());
    panel->selectRow(9);
    EXPECT_EQ(game.profiles.size(), 1u) << "beyond the members: nothing";

    // The tapped row is 1 in the member list, but the selection afterwards must be the friend's
    // row in the friends list, since the tab and its adapter have changed.
    panel->selectRow(1);
    EXPECT_FALSE(panel->IsInGameTabShown());
    EXPECT_EQ(panel->GetFriendScrollList()->GetAdapter(), panel->GetFriendsAdapter());
    EXPECT_TRUE(panel->IsChatWindowShown());
    EXPECT_EQ(panel->GetChatWindow()->GetHeaderRelation()->targetId, 21);
    EXPECT_EQ(panel->GetFriendScrollList()->GetSelectedPosition(), panel->GetFriendsAdapter()->GetUserPosition(21));
}

TEST_F(FriendPanelBehaviourTest, APrivateMessageIsSeenInTheOpenChatAndCountedForAnotherFriend)
{
    Fill();
    int groupId = 700;
    std::vector<Ptr<TEV::ChatGroup>> groups;
    // Entry and group get the same id before the counter moves on: friend 20 has 700 and friend 21
    // has 701. This id ties an incoming message to its friend.
    for (int user : {20, 21}) {
        FriendItemData* entry = Entry(user);
        entry->chatGroupId = groupId;
        entry->chatAdapter = panel->CreateChatAdapter();
        Ptr<TEV::ChatGroup> group = new TEV::ChatGroup;
        group->id = groupId++;
        group->privateUsers = {1, user};
        groups.push_back(group);
    }
    panel->ShowFriendChat(20);
    ASSERT_TRUE(panel->IsChatWindowShown());
    // The event is handled inside this call, while the message on the stack still exists. The
    // timestamp grows with the id, so later pushes are also later in time.
    auto push = [&](TEV::ChatGroup* group, int author, int id) {
        TEV::NetChatMessage message;
        message.messageID = id;
        message.authorID = author;
        message.text = "hi";
        message.timestamp = 1000 + id;
        Ptr<Kiln::DataEvent> event = new TEV::ChatMessageReceived(group, &message);
        panel->ProcessDataEvent(event, nullptr);
    };
    push(groups[0].Get(), 20, 1);
    EXPECT_EQ(Entry(20)->unreadCount, 0) << "the open chat is read as it comes";
    EXPECT_EQ(Entry(20)->chatAdapter->GetCount(), 1);

    push(groups[1].Get(), 21, 2);
    push(groups[1].Get(), 21, 3);
    EXPECT_EQ(Entry(21)->unreadCount, 2);
    EXPECT_EQ(Entry(21)->chatAdapter->GetCount(), 2);
    EXPECT_LT(panel->GetFriendsAdapter()->GetUserPosition(21), panel->GetFriendsAdapter()->GetUserPosition(20))
        << "a friend with unread messages moves up";

    // Id 999 matches neither 700 nor 701, so the unread counts stay at 0 + 2.
    Ptr<TEV::ChatGroup> unknown = new TEV::ChatGroup;
    unknown->id = 999;
    push(unknown.Get(), 30, 4);
    EXPECT_EQ(Entry(20)->unreadCount + Entry(21)->unreadCount, 2) << "a group of nobody here changes nothing";
}

TEST_F(FriendPanelBehaviourTest, ANewConnectionKeepsTheListOnlyForTheSameAccount)
{
    // The connection event below is built with nullptr, so the account that each case varies is
    // set on the game's active profile.
    Ptr<TEV::Profiles> profiles = new TEV::Profiles;
    Ptr<TEV::Profile> player = new TEV::Profile("Ada");
    profiles->SetActiveProfileInMemory(player.Get());
    game.SetProfiles(profiles);
    struct Case {
        const char* what;
        int account;  // 0: none
        bool kept;
        bool online;
    };
    for (const Case& c : std::vector<Case>{
             {"same account", 1, true, true}, {"another account", 2, false, true}, {"no account", 0, true, false}}) {
        // Each round starts offline, with account 1 and a full list. Without SetOffline() the last
        // case would begin online from the round before and its result would mean nothing.
        panel->SetOwn(1);
        panel->SetOffline();
        Fill();
        player->onlineAccount = c.account ? new Kiln::OnlineAccount(c.account) : nullptr;
        Ptr<Kiln::DataEvent> event = new Kiln::ConnectionEstablishedEvent(nullptr);
        panel->ProcessDataEvent(event, nullptr);
        EXPECT_EQ(!panel->GetFriendsAdapter()->GetFriends().empty(), c.kept) << c.what;
        EXPECT_EQ(panel->IsOnline(), c.online) << c.what;
        if (c.account) {
            EXPECT_EQ(panel->GetOwnAccount()->GetUserID(), c.account) << c.what;
        }
    }
    // The last round kept its list, so the empty list found here is the result of the closing
    // event.
    Ptr<Kiln::DataEvent> closed = new Kiln::ConnectionClosedEvent(nullptr);
    panel->ProcessDataEvent(closed, nullptr);
    EXPECT_FALSE(panel->GetOwnAccount());
    EXPECT_TRUE(panel->GetFriendsAdapter()->GetFriends().empty());
}

TEST_F(FriendPanelBehaviourTest, TheGameChatNeedsAnOnlineGameWithMembers)
{
    panel->FlipToGroupChat();
    EXPECT_FALSE(panel->IsInGameTabShown()) << "outside an online game nothing happens";
    // The session exists now, but it has no members, which is enough for the chat to be refused
    // and its tab to stay hidden.
    TEV::EventSession* session = game.StartEventSession();
    EXPECT_FALSE(panel->EnableInGameChat(session)) << "a session without members";
    EXPECT_FALSE(panel->IsInGameChatEnabled());
    EXPECT_FALSE(panel->GetGameChatTab()->IsVisible());
}

}  // namespace friend_panel_behaviour
