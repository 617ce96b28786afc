// The friends panel's look: what an entry view shows for each kind of row, the gestures on
// it with drag-out off and on, the panel's layout with and without the game chat and the
// tournaments button, the framework builders and colours, and logins cut by characters.
#include "TEVTestGame.h"

#include "TEV/TEVAvatar.h"
#include "TEV/TEVChatWindow.h"
#include "TEV/TEVEventSession.h"
#include "TEV/TEVPlayer.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVFriendItemUI.h"
#include "TEV/TEVFriendList.h"
#include "TEV/TEVFriendScrollList.h"
#include "TEV/TEVUIFriendDragEvent.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUserFindAutocomplete.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using TEV::FriendItemData;
using TEV::FriendItemUI;
using TEV::FriendList;
using TEV::Relation;
using State = Kiln::KilnOnlineState::OnlineState;

namespace friend_item_view {

constexpr State kOffline = Kiln::KilnOnlineState::OFFLINE;
constexpr State kInGame = Kiln::KilnOnlineState::IN_GAME;

// All four channels count, so two colours that differ in alpha alone are different.
bool SameColour(const CIwColour& a, const CIwColour& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Builds a relation with the account a test needs. A null login leaves out the account altogether,
// while an empty one would still give an account. State and game have an effect only together with
// a login. The relation starts as seen, because an unseen one makes the entry's highlight blink.
Ptr<Relation> MakeRelation(int user, Relation::Type type, const char* login, State state = kInGame, int game = 1)
{
    Ptr<Relation> relation = new Relation(user, type);
    relation->seen = true;
    if (login) {
        relation->onlineAccount = new Kiln::OnlineAccount;
        relation->onlineAccount->login = Kiln::String(login);
        relation->onlineAccount->onlineState = state;
        relation->onlineAccount->onlineGameId = game;
    }
    return relation;
}

// A list that records what the entry views hand on to it.
class SpyList : public TEV::FriendScrollList {
public:
    SpyList() : FriendScrollList(LIST_SQUEEZE, true, false) {}
    using TEV::FriendScrollList::ProcessGesture;
    // Records the class name of the gesture and claims it as handled without passing it to the
    // base list, so nothing scrolls and the views' forwarding can be compared as an exact
    // sequence.
    bool ProcessGesture(Kiln::GestureAccepter*, const Kiln::GestureEvent* event) override
    {
        seen.push_back(event->GetTEVClassName());
        // The x is kept because after a drag-out the view hands on a touch end with another
        // position than the one it received.
        if (event->Is(Kiln::TouchEndGestureEvent::CLASS_NAME))
            touchEndX = static_cast<const Kiln::TouchEndGestureEvent*>(event)->x;
        return true;
    }
    std::vector<std::string> seen;
    float touchEndX = -1;
};

// The panel with the switches its behaviour would set, and what it was asked to do.
class Panel : public FriendList {
public:
    // Without settings the panel still has some of its own: tests that pass none read
    // GetSettings() straight away.
    explicit Panel(bool dragOut, TEV::FriendListSettings* s = nullptr) : FriendList(s, dragOut) {}
    // Puts the spy in the place of the panel's list, with both pointers sharing one object. Call
    // it after InitComponents, so that setting up the components can't put another list in its
    // place.
    void UseSpyList()
    {
        spy = new SpyList;
        friendScrollList = Ptr<TEV::FriendScrollList>(spy.Get());
    }
    void AcceptFriendRequest(int userId) override { answers.push_back(userId); }
    // A rejection is stored as the negative id, so one list shows both the answers and their
    // order.
    void RejectFriendRequest(int userId) override { answers.push_back(-userId); }
    using FriendList::ProcessGesture;
    // Notes the dropped flag of a drag event and then lets the panel handle it, so the tests see
    // the panel's real drag state.
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override
    {
        if (event->Is(TEV::UIFriendDragEvent::CLASS_NAME))
            drops.push_back(static_cast<const TEV::UIFriendDragEvent*>(event)->dropped);
        return FriendList::ProcessGesture(source, event);
    }
    // These setters write the panel's state and nothing more. Views and layout follow at the next
    // Refresh or SetSize, so tests set the state first.
    void SetInGameTab(bool on) { inGameTabShown = on; }
    void SetGameChat(bool on) { inGameChatEnabled = on; }
    void SetChatShown(bool on) { chatWindowShown = on; }
    void SetOwnAccount(Ptr<Kiln::OnlineAccount> account) { ownAccount = account; }
    void SetInGameSession(TEV::EventSession* session) { inGameSession = session; }

    Ptr<SpyList> spy;
    std::vector<int> answers;
    std::vector<bool> drops;
};

class FriendViewTest : public ::testing::Test {
protected:
    TEV::test::TestGame game;

    // A view of a row 480 x 140 as the model sizes it.
    Ptr<FriendItemUI> Show(FriendList* panel, FriendItemData* entry, bool highlighted = false)
    {
        Ptr<FriendItemUI> view = new FriendItemUI(panel, 480);
        // No entry means a separator, 20 high instead of 140. The size comes before the refresh,
        // so the parts are placed for the final row.
        view->SetSize(480, entry ? 140 : 20);
        // The third argument asks for a full refresh and the last one gives the unread counter,
        // which is 0 for a separator.
        view->Refresh(entry, highlighted, true, entry ? entry->unreadCount : 0);
        return view;
    }
};

TEST_F(FriendViewTest, EachKindOfRowGetsItsPictureTextColumnColoursAndButtons)
{
    Ptr<Panel> panel = new Panel(false);
    const TEV::FriendListSettings& s = *panel->GetSettings();
    enum Picture { NONE, AVATAR, ICON };
    struct Case {
        const char* what;
        Ptr<Relation> relation;
        bool inGameTab;
        bool draggedOut;
        Picture picture;
        float textColumn;
        bool buttons;
        CIwColour nameColour;
    };
    // Row 480 x 140: the background is 132 high; the avatar (200 high) is drawn 140 high
    // around x 100, the icon 77 (132 - 55) high.
    const std::vector<Case> cases = {
        {"request", MakeRelation(1, Relation::RequestForMe, "ann"), false, false, AVATAR, 170, true, s.friendNameColor},
        {"friend online here", MakeRelation(2, Relation::Friend, "bob"), false, false, AVATAR, 170, false,
         s.friendNameColor},
        {"friend in another game", MakeRelation(3, Relation::Friend, "cy", kInGame, 5), false, false, ICON, 138.5f,
         false, s.friendNameColor},
        {"friend offline", MakeRelation(4, Relation::Friend, "dora", kOffline), false, false, NONE, 40, false,
         s.friendNameOfflineColor},
        {"friend dragged out", MakeRelation(5, Relation::Friend, "ed"), false, true, NONE, 170, false,
         s.friendNameColor},
        {"game member offline", MakeRelation(6, Relation::Friend, "flo", kOffline), true, false, NONE, 40, false,
         s.ingameChatNameColor},
    };
    for (const Case& c : cases) {
        // The tab decides between the friend and the game member colours and has to be set before
        // Show, whose refresh applies them.
        panel->SetInGameTab(c.inGameTab);
        FriendItemData entry;
        entry.relation = c.relation;
        entry.draggedOut = c.draggedOut;
        Ptr<FriendItemUI> view = Show(panel.Get(), &entry);
        EXPECT_EQ(view->GetAvatar() != nullptr, c.picture == AVATAR) << c.what;
        EXPECT_EQ(view->GetAppIcon() != nullptr, c.picture == ICON) << c.what;
        EXPECT_FLOAT_EQ(view->GetTextColumn(), c.textColumn) << c.what;
        // The name stands 16 to the right of the column: 170 gives 186, 138.5 gives 154.5 and 40
        // gives 56.
        EXPECT_FLOAT_EQ(view->GetNameLabel()->GetX(), c.textColumn + 16) << c.what;
        EXPECT_EQ(view->GetApproveButton() != nullptr, c.buttons) << c.what;
        EXPECT_EQ(view->GetRejectButton() != nullptr, c.buttons) << c.what;
        EXPECT_TRUE(SameColour(view->GetNameLabel()->GetTextColor(), c.nameColour)) << c.what;
        EXPECT_EQ(view->GetDraggedOutIcon() != nullptr, c.draggedOut) << c.what;
        EXPECT_EQ(view->GetName(), c.relation->onlineAccount->login) << c.what;
        EXPECT_TRUE(view->GetSubtextLabel()->IsVisible()) << c.what;
    }
    // The game member's picture comes from the running game's player (none here).
    panel->SetInGameTab(false);

    // A request is 160 narrower and carries the request text; the buttons stand inside the
    // row, reject at the right edge and accept left of it.
    FriendItemData request;
    request.relation = MakeRelation(1, Relation::RequestForMe, "ann");
    // Its text is the table's, never the key.
    Ptr<TEV::StringManager> strings = new TEV::StringManager;
    strings->SetText("wants_to_be_friend", "wants to be your friend");
    // The table has to be in the settings before the view is built, as the refresh takes the
    // request text from it.
    panel->GetSettings()->strings = strings.Get();
    Ptr<FriendItemUI> view = Show(panel.Get(), &request);
    // 130 remains: the row less the text column, a margin of 20 and the 160 kept for the buttons.
    EXPECT_FLOAT_EQ(view->GetNameLabel()->GetWidth(), 480 - 170 - 20 - 160);
    EXPECT_EQ(view->GetSubtextLabel()->GetText(), Kiln::String("wants to be your friend"));
    // The x is the button's centre. At a width of 70, reject covers 410 to 480 and accept, centred
    // at 375, covers 340 to 410, so they touch without overlapping.
    EXPECT_FLOAT_EQ(view->GetRejectButton()->GetX(), 480 - 35);
    EXPECT_FLOAT_EQ(view->GetApproveButton()->GetX(), 480 - 35 - 70);
    EXPECT_EQ(view->GetRejectButton()->GetParent(), view->GetBackground());
    EXPECT_TRUE(view->GetApproveButton()->IsEnabled());

    // The same view shows a friend next: the buttons go.
    FriendItemData friendEntry;
    friendEntry.relation = MakeRelation(2, Relation::Friend, "bob");
    // The call asks for a partial refresh, but the view showed a request before and has to rebuild
    // itself; otherwise the answer buttons would remain on a friend's row.
    view->Refresh(&friendEntry, false, false, 0);
    EXPECT_FALSE(view->GetApproveButton());
    EXPECT_TRUE(view->WasFullRefresh()) << "another entry is always a full refresh";
}

TEST_F(FriendViewTest, AnOfflineMemberOfTheRunningGameStillShowsThePlayersPicture)
{
    TEV::EventSession* session = game.StartEventSession();
    Ptr<TEV::Player> player = new TEV::Player(session);
    // The player has to carry the relation's user id 6, which is what links the row to a player of
    // the session.
    player->userID = 6;
    player->SetID(Kiln::PlayerID(1));
    player->SetPlayerColor(Kiln::COLOR_RED);
    ASSERT_TRUE(session->AddPlayer(player.Get()));
    Ptr<Panel> panel = new Panel(false);
    panel->SetInGameSession(session);
    panel->SetInGameTab(true);
    FriendItemData member;
    // An offline friend without a player has no picture and a text column of 40; the player in the
    // running session is what brings the avatar and the column of 170 here.
    member.relation = MakeRelation(6, Relation::Friend, "flo", kOffline);
    Ptr<FriendItemUI> view = Show(panel.Get(), &member);
    ASSERT_TRUE(view->GetAvatar());
    // The packed colour has red in its lowest byte; the cast to uint8_t below keeps just that
    // byte.
    const uint32_t red = Kiln::Utils::GetColorAsIwColour(Kiln::COLOR_RED);
    EXPECT_EQ(view->GetAvatar()->GetNormalBgColor().r, uint8_t(red)) << "in the player's colour";
    EXPECT_FLOAT_EQ(view->GetTextColumn(), 170);
    EXPECT_EQ(view->GetAvatar()->GetOnlineState(), TEV::Avatar::ONLINE_STATE_OFFLINE);
}

TEST_F(FriendViewTest, SeparatorEmptyEntryCounterAndPartialRefresh)
{
    Ptr<Panel> panel = new Panel(false);
    // A null entry makes a separator: the background shrinks to the row's 20 and its alpha goes to
    // 0, so it takes up space without being seen.
    Ptr<FriendItemUI> separator = Show(panel.Get(), nullptr);
    EXPECT_EQ(separator->GetHeight(), 20);
    EXPECT_EQ(separator->GetBackground()->GetHeight(), 20);
    EXPECT_EQ(separator->GetBackground()->modelValues.colour.a, 0) << "fully transparent";

    // No online account: nothing beyond the background.
    FriendItemData bare;
    // A relation can exist without an account. The view then has to leave name and picture empty
    // instead of reading the missing account.
    bare.relation = MakeRelation(9, Relation::Friend, nullptr);
    Ptr<FriendItemUI> empty = Show(panel.Get(), &bare);
    EXPECT_FALSE(empty->GetAvatar());
    EXPECT_EQ(empty->GetNameLabel()->GetText(), Kiln::String(""));

    FriendItemData entry;
    entry.relation = MakeRelation(2, Relation::Friend, "bob");
    entry.unreadCount = 0;
    Ptr<FriendItemUI> view = Show(panel.Get(), &entry);
    EXPECT_FALSE(view->GetUnreadCircle()->IsVisible()) << "0 unseen";
    TEV::Avatar* avatar = view->GetAvatar();
    ASSERT_TRUE(avatar);
    EXPECT_EQ(avatar->GetOnlineState(), TEV::Avatar::ONLINE_STATE_ELSEWHERE);
    EXPECT_FALSE(avatar->IsEnabled()) << "the picture takes no input";

    // The same entry without a full refresh: the counter follows, names and picture stay.
    entry.relation->onlineAccount->login = "renamed";
    // The counter follows the last argument, here 3, while the entry's own unreadCount is still 0.
    view->Refresh(&entry, false, false, 3);
    EXPECT_FALSE(view->WasFullRefresh());
    EXPECT_TRUE(view->GetUnreadCircle()->IsVisible());
    EXPECT_EQ(view->GetUnreadCircle()->GetLabel()->GetText(), Kiln::String("3"));
    EXPECT_FLOAT_EQ(view->GetUnreadCircle()->GetX(), 480 - 30);
    // The same pointer shows that the avatar was kept and not built again.
    EXPECT_EQ(view->GetAvatar(), avatar);
    EXPECT_EQ(view->GetNameLabel()->GetText(), Kiln::String("bob"));
}

TEST_F(FriendViewTest, LoginsAndStatusLinesAreShownAsTypedNeverAsMarkup)
{
    Ptr<Panel> panel = new Panel(false);
    FriendItemData entry;
    // The characters with a meaning in markup have to be replaced in the label, so that a login
    // can't style the text; the view's own name keeps them raw.
    entry.relation = MakeRelation(2, Relation::Friend, "<b>x</b>&");
    Ptr<FriendItemUI> view = Show(panel.Get(), &entry);
    EXPECT_EQ(view->GetNameLabel()->GetText(), Kiln::String("&lt;b&gt;x&lt;/b&gt;&amp;"));
    EXPECT_EQ(view->GetName(), Kiln::String("<b>x</b>&")) << "the view's name is the login itself";
}

TEST_F(FriendViewTest, HighlightFadesOnlyForSeenRelationsAndAnUnseenOneBlinks)
{
    Ptr<Panel> panel = new Panel(false);
    FriendItemData seen;
    seen.relation = MakeRelation(2, Relation::Friend, "bob");
    Ptr<FriendItemUI> view = Show(panel.Get(), &seen, true);
    TEV::Area* light = view->GetHighlightArea();
    EXPECT_TRUE(light->IsVisible());
    // The colour is asked for a given moment of the animation, so no frames have to pass in the
    // test.
    EXPECT_EQ(light->GetAnimatedColorInTime(0.15f, false).a, 255) << "faded in within 0.15 s";

    FriendItemData unseen;
    unseen.relation = MakeRelation(3, Relation::Friend, "cy");
    // Cleared before the view is built, since the refresh picks the fade or the blink by this
    // flag.
    unseen.relation->seen = false;
    Ptr<FriendItemUI> blinking = Show(panel.Get(), &unseen, true);
    TEV::Area* blink = blinking->GetHighlightArea();
    struct Moment {
        // Counted from the start of the animation: the pause plus whole steps, so the third change
        // ends at 0.4 + 3 x 0.6 = 2.2.
        float seconds;
        // Compared with a tolerance of 3, because the blend is worked out in floats and ends as a
        // whole channel value.
        int alpha;
    };
    // 0.4 s pause, then 255, 0, 255, 0, 255, 0, each reached after 0.6 s.
    for (const Moment& m :
         std::vector<Moment>{{0.4f, 0}, {1.0f, 255}, {1.6f, 0}, {2.2f, 255}, {2.8f, 0}, {3.4f, 255}, {4.0f, 0}})
        EXPECT_NEAR(blink->GetAnimatedColorInTime(m.seconds, false).a, m.alpha, 3) << m.seconds;
    blinking->SetHighlight(true);
    EXPECT_NEAR(blink->GetAnimatedColorInTime(1.0f, false).a, 255, 3) << "selecting an unseen entry keeps its blink";
}

TEST_F(FriendViewTest, AnswerButtonsCallAcceptAndReject)
{
    Ptr<Panel> panel = new Panel(false);
    FriendItemData request;
    request.relation = MakeRelation(41, Relation::RequestForMe, "ox");
    Ptr<FriendItemUI> view = Show(panel.Get(), &request);
    view->GetApproveButton()->SimulateTap();
    view->GetRejectButton()->SimulateTap();
    EXPECT_EQ(panel->answers, (std::vector<int>{41, -41}));
}

// A drag as the scene hands it to the view: start, moves, end, then the touch end.
struct Drag {
    // A step from the last touch position, not an absolute one: from (100, 50) the steps (0, 71)
    // and (100, 71) lead to (100, 121) and (200, 192).
    float dx;
    float dy;
};

TEST_F(FriendViewTest, DragsLeaveTheListOnlyWithTheOptionAndPastTheThreshold)
{
    struct Case {
        const char* what;
        bool dragOut;
        Relation::Type type;
        std::vector<Drag> moves;
        bool leaves;
    };
    // The threshold lies between 69 and 71 sideways. A drag that first goes 71 down stays with the
    // list, even when it later moves 100 sideways, and a request stays in the list with the option
    // on.
    const std::vector<Case> cases = {
        {"option off, 100 sideways", false, Relation::Friend, {{100, 0}}, false},
        {"option on, 71 sideways", true, Relation::Friend, {{71, 0}, {20, 0}}, true},
        {"option on, 69 sideways", true, Relation::Friend, {{69, 0}}, false},
        {"option on, 71 vertical first", true, Relation::Friend, {{0, 71}, {100, 71}}, false},
        {"option on, a request", true, Relation::RequestForMe, {{100, 0}}, false},
    };
    for (const Case& c : cases) {
        // Panel, list and view are new for each case, so no drag state or record carries over.
        Ptr<Panel> panel = new Panel(c.dragOut);
        panel->InitComponents();
        panel->UseSpyList();
        FriendItemData entry;
        entry.relation = MakeRelation(7, c.type, "vex");
        Ptr<FriendItemUI> view = Show(panel.Get(), &entry);
        Kiln::GestureAccepter* self = view->GetAccepterFace();

        Kiln::DragStartGestureEvent start;
        start.Set(1, 100, 50);
        EXPECT_TRUE(view->ProcessGesture(self, &start)) << c.what;
        float x = 100, y = 50;
        // Stays true once the entry has left, so the result does not depend on where the entry is
        // after the last move.
        bool left = false;
        for (const Drag& d : c.moves) {
            Kiln::DragMoveGestureEvent move;
            x += d.dx;
            y += d.dy;
            move.Set(1, x, y, d.dx, d.dy);
            view->ProcessGesture(self, &move);
            // Being dragged out shows in the parent: the background moves from the view to the
            // list window and returns to the view at the drop.
            left = left || view->GetBackground()->GetParent() == panel->GetListWindow();
        }
        EXPECT_EQ(left, c.leaves) << c.what;
        // The panel is expected to hold the dragged item after a further move. The one leaving
        // case has two moves; a leaving case with a single move would expect no dragged item here.
        EXPECT_EQ(panel->GetDraggedItem() == view.Get(), c.leaves && c.moves.size() > 1) << c.what;

        // The touch ends before the drag does.
        Kiln::TouchEndGestureEvent touchEnd;
        touchEnd.Set(1, x, y);
        view->ProcessGesture(self, &touchEnd);
        Kiln::DragEndGestureEvent end;
        end.Set(1, x, y);
        EXPECT_TRUE(view->ProcessGesture(self, &end)) << c.what;
        // Neither expected sequence below holds the drag start or the moves, so these must not
        // come through the list's ProcessGesture. After a drag-out the drag end is kept from the
        // list as well.
        const std::vector<std::string>& seen = panel->spy->seen;
        if (c.leaves) {
            // The drop: the panel hears it, the entry comes back under the view.
            EXPECT_EQ(panel->drops.back(), true) << c.what;
            EXPECT_FALSE(panel->GetDraggedItem()) << c.what;
            EXPECT_EQ(view->GetBackground()->GetParent(), view.Get()) << c.what;
            EXPECT_EQ(seen, (std::vector<std::string>{"TouchEndGestureEvent"})) << c.what;
            // 100 + 71 = 171, the position of the move that crossed the threshold. The 20 of the
            // second move, which took the touch to 191, must not reach the list.
            EXPECT_FLOAT_EQ(panel->spy->touchEndX, 171) << "where the drag-out began";
        } else {
            EXPECT_TRUE(panel->drops.empty()) << c.what;
            EXPECT_EQ(view->GetBackground()->GetParent(), view.Get()) << c.what;
            // The drag end and the touch reach the list, which scrolls.
            EXPECT_EQ(seen, (std::vector<std::string>{"TouchEndGestureEvent", "DragEndGestureEvent"})) << c.what;
        }
    }
}

TEST_F(FriendViewTest, TheScrollListHighlightsTheSelectedViewAndResetsDraggedOutMarks)
{
    Ptr<Panel> panel = new Panel(true);
    panel->InitComponents();
    TEV::RelationsTable table;
    // The logins are aaaa, aaa and aa for users 10, 11 and 12. User 11 is in the middle by id and
    // by login, in either direction, so row 1 belongs to that user whichever of them sorts the
    // rows.
    for (int i = 0; i < 3; ++i)
        table[Relation::Friend][10 + i] =
            MakeRelation(10 + i, Relation::Friend, std::string(size_t(4 - i), 'a').c_str());
    TEV::FriendAdapter* model = panel->GetFriendsAdapter();
    model->ProcessRelationsMap(table);
    // Needed for the highlight check: an unseen entry blinks after a pause of 0.4 s, so its light
    // would still have alpha 0 at 0.15 s.
    model->SetAllSeen();
    panel->SetSize(1000, 1200);
    // Set before UpdateList, so that the view of row 1 is checked with the mark already on.
    panel->SetDraggedOutItems({11});
    TEV::FriendScrollList* list = panel->GetFriendScrollList();
    list->UpdateList();
    // Stops the test if a row is missing, as the lookup by row below relies on all three.
    ASSERT_EQ(list->GetShownViews().size(), 3u);
    // Looks the view up anew on each use, so a view exchanged by the list in between leaves no
    // stale pointer here.
    auto view = [&](int row) { return static_cast<FriendItemUI*>(list->GetShownViews().at(row).Get()); };
    EXPECT_TRUE(view(1)->IsViewDraggedOut());

    list->ProcessSelection(2);
    EXPECT_EQ(view(2)->GetHighlightArea()->GetAnimatedColorInTime(0.15f, false).a, 255);
    EXPECT_EQ(view(0)->GetHighlightArea()->GetAnimatedColorInTime(0.15f, false).a, 0);

    // The reset has to reach both the shown views and the model's entries; a mark left in an entry
    // would come back when a view is refreshed from it.
    panel->ResetDraggedOutItems();
    for (int row = 0; row < 3; ++row)
        EXPECT_FALSE(view(row)->IsViewDraggedOut()) << row;
    EXPECT_FALSE(model->GetFriendItemData(11).draggedOut);
}

TEST_F(FriendViewTest, TheLayoutPlacesTabsFindRowListAndChatPane)
{
    Ptr<TEV::FriendListSettings> s = FriendList::CreateDefaultSettings();
    Ptr<Panel> panel = new Panel(false, s.Get());
    panel->InitComponents();
    TEV::ChatWindow* pane = panel->GetChatWindow();
    ASSERT_NE(pane, nullptr);
    struct Case {
        bool gameChat;
        bool chatShown;
        float listY;
        // Without the game chat the list runs from 170 to 1070, which is 20 above the find-user
        // field. With it the top moves down to 250 and the bottom up to 990.
        float listHeight;
        // Hidden, the pane is at 1650, beyond the panel's width of 1000. Shown, it starts 65
        // before the list side's 640 and with a width of 425 ends exactly at 1000.
        float paneX;
    };
    // W 1000, H 1200, L 640, M 20: the find-user field at y 1090 (1200 - 50 - 60), 90 high.
    for (const Case& c : std::vector<Case>{{false, false, 170, 900, 1650}, {true, true, 250, 740, 575}}) {
        // The switches are set before SetSize, which lays the parts out. The second round passes
        // the same size and still has to lay out again.
        panel->SetGameChat(c.gameChat);
        panel->SetChatShown(c.chatShown);
        panel->SetSize(1000, 1200);
        TEV::FriendScrollList* list = panel->GetFriendScrollList();
        EXPECT_EQ(list->GetX(), 20);
        EXPECT_EQ(list->GetY(), c.listY) << c.gameChat;
        EXPECT_EQ(list->GetWidth(), 600);
        EXPECT_EQ(list->GetHeight(), c.listHeight) << c.gameChat;
        EXPECT_EQ(pane->GetX(), c.paneX) << c.chatShown;
        EXPECT_EQ(pane->GetWidth(), 1000 - 640 + 65);
        EXPECT_EQ(pane->GetHeight(), 1200);
    }
    // From here on the values are those of the last round, with the game chat on. Two tabs of 300
    // side by side fill the list's 600.
    EXPECT_EQ(panel->GetFriendsTab()->GetX(), 20);
    EXPECT_EQ(panel->GetFriendsTab()->GetY(), 170);
    EXPECT_EQ(panel->GetFriendsTab()->GetWidth(), 300);
    EXPECT_EQ(panel->GetGameChatTab()->GetX(), 320);
    EXPECT_EQ(panel->GetFriendsTabCircle()->GetX(), 255);
    EXPECT_TRUE(SameColour(panel->GetFriendsTab()->GetBgColor(), s->friendItemColor)) << "the active flat tab";
    EXPECT_TRUE(SameColour(panel->GetGameChatTab()->GetBgColor(), s->chatWindowColor));

    TEV::UserFindAutocomplete* find = panel->GetFindUserField();
    EXPECT_EQ(find->GetX(), 60);
    EXPECT_EQ(find->GetY(), 1090);
    EXPECT_EQ(find->GetWidth(), 640 - 265);
    EXPECT_EQ(find->GetHeight(), 90);
    // The field ends at 60 + 375 = 435. The button starts 100 before that and ends at 335 + 160 =
    // 495, so it lies over the field's end.
    EXPECT_EQ(panel->GetAddFriendButton()->GetX(), 435 - 100);
    EXPECT_EQ(panel->GetAddFriendButton()->GetWidth(), 160);
    EXPECT_EQ(panel->GetListWindow()->GetX(), -50);
    EXPECT_EQ(panel->GetListWindow()->GetY(), -1);
    // The window is one larger than the panel at top and bottom: it runs from -1 to 1201.
    EXPECT_EQ(panel->GetListWindow()->GetHeight(), 1202);
    EXPECT_EQ(panel->GetHeaderArea()->GetX(), 60);
    EXPECT_EQ(panel->GetHeaderArea()->GetWidth(), 560);
    EXPECT_EQ(panel->GetHeaderArea()->GetHeight(), 135);

    // The tournaments button takes the find-user row's place; the field moves above it.
    Ptr<TEV::FriendListSettings> t = FriendList::CreateDefaultSettings();
    // Set before the panel is made, so that InitComponents already finds the switch on.
    t->showTournamentsButton = true;
    Ptr<Panel> withButton = new Panel(false, t.Get());
    withButton->InitComponents();
    withButton->SetSize(1000, 1200);
    TEV::UITextButton* tournaments = withButton->GetTournamentsButton();
    EXPECT_EQ(tournaments->GetY(), 1090);
    // The field moves up by 90 and a margin of 20 to 980, and the list ends another 20 above it:
    // 170 + 790 = 960.
    EXPECT_EQ(withButton->GetFindUserField()->GetY(), 1090 - 90 - 20);
    EXPECT_EQ(tournaments->GetWidth(), 495 - 60) << "to the add-friend button's right edge";
    EXPECT_EQ(withButton->GetTournamentsCircle()->GetX(), 435 - 5);
    EXPECT_EQ(withButton->GetExternalLinkIcon()->GetWidth(), 45);
    EXPECT_EQ(withButton->GetFriendScrollList()->GetHeight(), 980 - 170 - 20);
}

TEST_F(FriendViewTest, TheHostsWidthAndTheHeadersGround)
{
    Ptr<TEV::FriendListSettings> s = FriendList::CreateDefaultSettings();
    Ptr<Panel> panel = new Panel(false, s.Get());
    panel->InitComponents();
    panel->SetSize(1000, 1200);
    // Width 500 and margin 30 take the place of 640 and 20, and the layout has to follow at once,
    // without another SetSize.
    panel->SetWindowWidth(500, 30);
    EXPECT_EQ(panel->GetListWidth(), 500);
    EXPECT_EQ(panel->GetListMargin(), 30);
    EXPECT_EQ(panel->GetListWindow()->GetWidth(), 500) << "laid out again";
    EXPECT_EQ(panel->GetFriendScrollList()->GetX(), 30);

    struct Case {
        const char* headerImage;
        uint8_t alpha;
        // An image wins over the colour: it gives BG_9PATCH even with an alpha of 0. Without an
        // image the colour's alpha decides, 255 giving a plain ground and 0 none.
        TEV::Area::BgType ground;
    };
    // The game's settings: a header colour of alpha 0 and no image give no ground at all.
    for (const Case& c : std::vector<Case>{{"", 255, TEV::Area::BG_COLOR},
                                           {"", 0, TEV::Area::BG_NONE},
                                           {"Friendlist/header.png", 0, TEV::Area::BG_9PATCH}}) {
        // The panel uses this same settings object, so the change is visible to it; UpdateVisuals
        // then applies it to the header.
        s->headerImage = Kiln::String(c.headerImage);
        s->chatHeaderColor.a = c.alpha;
        panel->UpdateVisuals(false);
        // The alpha is printed as int, since a uint8_t would be streamed as a character.
        EXPECT_EQ(panel->GetHeaderArea()->GetBgType(), c.ground) << c.headerImage << int(c.alpha);
    }
}

TEST_F(FriendViewTest, TheOwnHeaderShowsTheCutEscapedLoginBesideTheAvatar)
{
    Ptr<Panel> panel = new Panel(false);
    panel->InitComponents();
    Ptr<Kiln::OnlineAccount> me = new Kiln::OnlineAccount(1);
    // The login is cut to 13 characters and the suffix first and escaped after. The tag counts as
    // the three characters typed; escaping first would use up the limit with the letters of the
    // entities.
    me->login = "<i>abcdefghijklmnop";
    me->onlineState = kInGame;
    // The account comes before the layout, which makes the avatar for it.
    panel->SetOwnAccount(me);
    panel->SetSize(1000, 1200);
    panel->SetSize(1000, 1200);  // the second layout places the avatar the first made
    TEV::Avatar* avatar = panel->GetOwnAvatar();
    ASSERT_TRUE(avatar);
    EXPECT_EQ(avatar->GetParent(), panel->GetHeaderArea());
    EXPECT_FLOAT_EQ(avatar->GetScaledHeight(), 150);
    // Half of the scaled 150, so the avatar reaches from 0 to 150 and the name button starts 50
    // after it, at 200.
    EXPECT_FLOAT_EQ(avatar->GetX(), 75);
    EXPECT_EQ(panel->GetOwnNameButton()->GetText(), Kiln::String("&lt;i&gt;abcdefghij..."));
    EXPECT_FLOAT_EQ(panel->GetOwnNameButton()->GetX(), 150 + 50);
    EXPECT_TRUE(SameColour(panel->GetOwnNameButton()->GetTextColor(), panel->GetSettings()->myNameColor));
}

TEST_F(FriendViewTest, LoginsAreCutByCharactersNotBytes)
{
    struct Case {
        const char* login;
        const char* shown;
    };
    // Below 14 characters a login stays whole; from 14 on it becomes 13 and the suffix. Counting
    // bytes would cut the 26-byte login and, at 13 bytes, split its seventh letter.
    const std::vector<Case> cases = {
        {"abcdefghijklm", "abcdefghijklm"},      // 13: whole
        {"abcdefghijklmn", "abcdefghijklm..."},  // 14: 13 and the suffix
        {"", ""},
        {"čřžýáíéůúěšďťň", "čřžýáíéůúěšďť..."},                    // 14 two-byte characters
        {"ščřžýáíéůúěšď", "ščřžýáíéůúěšď"},                        // 13 of them: whole, though 26 bytes
        {"日本語のなまえですよねえ", "日本語のなまえですよねえ"},  // 12 three-byte characters
    };
    for (const Case& c : cases)
        EXPECT_EQ(FriendList::GetLoginMaxLength(Kiln::String(c.login), 14, Kiln::String("...")), Kiln::String(c.shown))
            << c.login;
}

TEST_F(FriendViewTest, FrameworkBuildersAndColours)
{
    Ptr<Panel> panel = new Panel(false);
    const TEV::FriendListSettings& s = *panel->GetSettings();
    struct Icon {
        Kiln::TEVApp app;
        bool image;
    };
    for (const Icon& i : std::vector<Icon>{{Kiln::TEVApp_1, true}, {Kiln::TEVApp_3, true}, {Kiln::TEVApp(4), false}}) {
        Ptr<TEV::Area> icon = FriendList::CreateAppIcon(i.app);
        ASSERT_TRUE(icon) << int(i.app);
        EXPECT_EQ(icon->GetWidth(), 100);
        EXPECT_EQ(icon->GetHeight(), 100);
        EXPECT_EQ(icon->GetBgType(), TEV::Area::BG_IMAGE);
    }

    // Null asks for a new button. A given one is returned as the same object, so pointers to it
    // stay good.
    Ptr<TEV::UITextButton> yes = panel->GenerateFRapproveButton(nullptr);
    EXPECT_EQ(yes->GetText(), Kiln::String("YES"));
    EXPECT_EQ(yes->GetWidth(), 70);
    EXPECT_TRUE(SameColour(yes->GetBgColor(), CIwColour{20, 255, 20, 255}));
    EXPECT_EQ(panel->GenerateFRapproveButton(yes.Get()), yes) << "a given button is restyled, not replaced";
    EXPECT_TRUE(SameColour(panel->GenerateFRrejectButton(nullptr)->GetBgColor(), CIwColour{255, 20, 20, 255}));
    Ptr<TEV::UITextButton> tab = panel->GenerateInGameChatTab();
    EXPECT_EQ(tab->GetText(), Kiln::String("GAME-CHAT"));
    EXPECT_EQ(tab->GetBgType(), TEV::Area::BG_COLOR);
    EXPECT_TRUE(SameColour(tab->GetTextColor(), s.tabTextColor));
    EXPECT_TRUE(panel->CreateChatSendBtn()->fireWhenReleasedOutside);
    // An avatar is made even with no account to show. Its width of 200 is the size before an entry
    // view scales it to the row.
    Ptr<TEV::Avatar> avatar = panel->GenerateUserAvatar(nullptr, nullptr, false, FriendList::AVATAR_ENTRY);
    EXPECT_EQ(avatar->GetWidth(), 200);
    EXPECT_FALSE(panel->GeneratePlayerAvatar(5, false, nullptr)) << "no running game";
    EXPECT_FALSE(panel->GenerateFriendItemShadow());

    // Checked before an account is set: without one the own name has the offline colour.
    EXPECT_TRUE(SameColour(panel->GetMyNameColor(), s.myNameOfflineColor)) << "no account";
    Ptr<Kiln::OnlineAccount> me = new Kiln::OnlineAccount(1);
    me->onlineState = kInGame;
    panel->SetOwnAccount(me);
    EXPECT_TRUE(SameColour(panel->GetMyNameColor(), s.myNameColor));
    // Id 1 is the account set above and gets the status colour; user 2 is somebody else and gets
    // the chat name colour.
    EXPECT_TRUE(SameColour(panel->GetIngameChatNameColor(1), s.chatStatusTextColor)) << "the own user";
    EXPECT_TRUE(SameColour(panel->GetIngameChatNameColor(2), s.ingameChatNameColor));
    EXPECT_TRUE(SameColour(panel->GetFriendChatNameColor(2), s.ingameChatNameColor));
    EXPECT_TRUE(SameColour(panel->GetFriendNameSelectedColor(2, true), s.friendNameColor));
    EXPECT_TRUE(SameColour(panel->GetFriendChatTextColor(2), s.myNameColor));
}

}  // namespace friend_item_view
