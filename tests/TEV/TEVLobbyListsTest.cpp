// The lobby's session lists: the adapters' old and new positions as the lobby data leaves
// them, the open items' seat boxes and dots, the running items' unseen counts, a view reused
// for another session, the list's slide and grow-in animations read at chosen times, the
// small session entries and the older session panel; names always shown as typed.
#include "TEVFakeClock.h"
#include "TEVLobbyListsFixture.h"
#include "TEVLobbySessionFixture.h"
#include "TEVTestGame.h"

#include "TEV/TEVChatGroup.h"
#include "TEV/TEVLobbyComponents.h"
#include "TEV/TEVLobbyData.h"
#include "TEV/TEVLobbyMessages.h"
#include "TEV/TEVMultiplayerLobbySession.h"
#include "TEV/TEVMultiplayerSessionDetail.h"
#include "TEV/TEVMultiplayerSessionEntries.h"

#include "Kiln/KilnDataListener.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace lobby_lists_test {

using TEV::Component;
using TEV::LobbyData;
using TEV::LobbyList;
using TEV::MultiplayerSession;
using TEV::OpenSessionAdapter;
using TEV::OpenSessionArea;
using TEV::RunningSessionAdapter;
using TEV::RunningSessionArea;
using TEV::test::RunFrame;
using Sessions = std::vector<Ptr<MultiplayerSession>>;

// The name holds the characters <, >, & and ", which a label would read as markup. The second
// constant is the same text with each of them written as an entity, as GetText returns it, so the
// two have to be changed together.
constexpr const char* kMarkupName = "<b>Ann</b> & \"co\"";
constexpr const char* kMarkupShown = "&lt;b&gt;Ann&lt;/b&gt; &amp; &quot;co&quot;";

// Leaves the fixture's unseen count at its default of 0, so sessions made here have no chat group
// until a test sets one itself.
Ptr<MultiplayerSession> makeSession(int id, const char* name, int maxPlayers,
                                    const std::vector<TEV::test::LobbySeat>& seats)
{
    return TEV::test::LobbyListSession(id, name, maxPlayers, seats);
}

// std::to_string widens each channel to a number, so a failed comparison prints "41,80,109,255"
// and not raw bytes.
std::string rgba(const CIwColour& c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

// Returning std::string makes EXPECT_EQ against a literal compare the characters.
std::string textOf(TEV::BMLabel& label)
{
    return label.GetText();
}

// ---------------------------------------------------------------------------------------------
// Positions

TEST(SessionAdapterTest, PositionsFollowTheLobbyDataThroughInsertRemoveAndResort)
{
    // Before the first SetList every lookup has to answer without a list: no session for an index,
    // index 0 included, and -1 for a position.
    Ptr<OpenSessionAdapter> adapter = new OpenSessionAdapter;
    EXPECT_EQ(adapter->GetCount(), 0);
    EXPECT_FALSE(adapter->IsValid());
    for (int index : {-1, 0, 1})
        EXPECT_FALSE(adapter->GetSessionOn(index)) << index;
    EXPECT_EQ(adapter->GetSessionPos(nullptr), -1);
    EXPECT_EQ(adapter->GetNewPosition(0), -1);
    EXPECT_EQ(adapter->onlineUserId, -1);

    Sessions list = {makeSession(1, "a", 2, {}), makeSession(2, "b", 2, {}), makeSession(3, "c", 2, {})};
    adapter->SetList(list);
    EXPECT_TRUE(adapter->IsValid());
    EXPECT_EQ(adapter->GetCount(), 3);
    EXPECT_FALSE(adapter->GetSessionOn(-1));
    EXPECT_FALSE(adapter->GetSessionOn(3));
    EXPECT_EQ(adapter->GetSessionOn(2).Get(), list[2].Get());
    EXPECT_EQ(adapter->GetSessionPos(list[1]), 1);
    // Positions are looked up by object identity. A second session with the same id, name and size
    // is a stranger to the adapter.
    EXPECT_EQ(adapter->GetSessionPos(makeSession(2, "b", 2, {})), -1) << "the same object, not an equal one";
    adapter->SetOnlineUserID(7);
    EXPECT_EQ(adapter->onlineUserId, 7);

    // The changes run one after another on the same list, so each row's expected positions build
    // on the list that the row before it left. Reordering or removing a row changes what the later
    // ones must expect.
    struct Change {
        const char* what;
        void (*apply)(Sessions&);
        std::vector<int> oldPositions;
        // GetNewPosition of old positions 0 .. 3.
        std::vector<int> newPositions;
    };
    // By session id the list goes from 1 2 3 to 4 1 2 3, then 4 2 3, then 3 2 4. In the second
    // change old row 1 held session 1, which leaves, so it maps to -1, while old rows 2 and 3 move
    // up to 1 and 2. An old position of -1 marks a session that was not in the list before.
    const Change changes[] = {
        {"a new session in front",
         [](Sessions& s) { s.insert(s.begin(), makeSession(4, "d", 2, {})); },
         {-1, 0, 1, 2},
         {1, 2, 3, -1}},
        {"the second one leaves", [](Sessions& s) { s.erase(s.begin() + 1); }, {0, 2, 3}, {0, -1, 1, 2}},
        {"sorted the other way round", [](Sessions& s) { std::reverse(s.begin(), s.end()); }, {2, 1, 0}, {2, 1, 0, -1}},
    };
    for (const Change& change : changes) {
        // As the lobby data does it: every session remembers its index, then the list changes.
        LobbyData::MemorizeOldPositions(list);
        // Has to come after the positions are memorized. The other way round, every session would
        // remember the row it has just been given, and neither a move nor an arrival could be told
        // from the positions.
        change.apply(list);
        adapter->SetList(list);
        std::vector<int> olds;
        for (int i = 0; i < adapter->GetCount(); ++i)
            olds.push_back(adapter->GetOldPosition(i));
        // Four old rows are asked for even when the earlier list had three. Row 3 then gives -1,
        // but in the second change, which starts from four sessions, it is a real row and maps to
        // 2.
        std::vector<int> news;
        for (int p = 0; p < 4; ++p)
            news.push_back(adapter->GetNewPosition(p));
        EXPECT_EQ(olds, change.oldPositions) << change.what;
        EXPECT_EQ(news, change.newPositions) << change.what;
    }
    // Three sessions are left after the last change, so 3 is the first index past the end.
    EXPECT_EQ(adapter->GetOldPosition(-1), -1);
    EXPECT_EQ(adapter->GetOldPosition(3), -1);

    // A null is searched for like any other pointer: it gave -1 in the empty adapter above and
    // gives the first of rows 1 and 3 here.
    Sessions withNull = {list[0], nullptr, list[1], nullptr};
    adapter->SetList(withNull);
    EXPECT_EQ(adapter->GetSessionPos(nullptr), 1) << "null finds the first null";
}

// ---------------------------------------------------------------------------------------------
// Items

class LobbyItemsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game = new TEV::test::TestGame;
        container = new Component;
        // Items take their width from this container but not their height: 600 wide gives a
        // background of 560 with 20 free on either side, while an open item stays 200 high.
        container->SetSize(600, 800);
    }
    void TearDown() override
    {
        container = nullptr;
        game = nullptr;
    }
    // Gets the item through the adapter as a list would and checks its class before the cast, so a
    // wrong or null view comes back as null. The raw pointer is kept alive by the kept member only
    // until the next call replaces it; a test that needs a view for longer must hold its own Ptr.
    OpenSessionArea* openItem(OpenSessionAdapter& adapter, int index, Component* reuse = nullptr, bool selected = false)
    {
        kept = adapter.GetComponent(index, reuse, container.Get(), selected);
        return kept && kept->Is(OpenSessionArea::CLASS_NAME) ? static_cast<OpenSessionArea*>(kept.Get()) : nullptr;
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    TEV::test::FakeClock clock;
    Ptr<TEV::test::TestGame> game;
    Ptr<Component> container;
    Ptr<Component> kept;
};

// Covers the choice of colour for each seat and the geometry of boxes and dots. The second session
// then adds what the first can't show, an optional seat within the session's size.
TEST_F(LobbyItemsTest, SeatBoxesAndDotsFollowTheSeatsAndTheirPlayers)
{
    // Five seats, the first four shown: the owner's seat is reserved too, a reservation
    // wins over the seat's status, and seat 3 lies beyond the session's three players.
    Sessions list = {
        makeSession(1, "five seats", 3, {{2, "own", 0}, {2, "zed", 1}, {0, "", -1}, {2, "", 3}, {2, "", 2}}),
        makeSession(2, "four players", 4, {{0, "", 0}, {2, "", 1}, {2, "", 2}, {2, "", 3}}),
    };
    Ptr<OpenSessionAdapter> adapter = new OpenSessionAdapter;
    adapter->SetList(list);

    OpenSessionArea* item = openItem(*adapter, 0);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->session, list[0].Get());
    EXPECT_EQ(item->GetWidth(), 600.0f);
    EXPECT_EQ(item->GetHeight(), 200.0f);
    EXPECT_EQ(item->background->GetX(), 20.0f);
    EXPECT_EQ(item->background->GetWidth(), 560.0f);
    EXPECT_EQ(item->background->GetHeight(), 180.0f);
    // The fifth seat of the first session, with a player in the menus, gets neither a box nor a
    // dot.
    ASSERT_EQ(item->slotBoxes.size(), 4u);
    ASSERT_EQ(item->slotDots.size(), 4u);
    // Seat 0 has the required colour although its status is optional and it is reserved for "own".
    // Seat 1 is optional too, but its reservation for "zed" gives it the reserved colour. Seat 3
    // is past the three players, and its box is made invisible by an alpha of 0, not by its size.
    const std::vector<std::string> boxes = {"41,80,109,255", "170,121,57,255", "41,80,109,255", "128,21,21,0"};
    // Dots follow the player's online status: 0, 1, nobody, 3. The entry for seat 2 is a filler
    // that is not compared, since that dot is hidden. Seat 3 shows its dot although its box is
    // transparent.
    const std::vector<std::string> dots = {"17,102,17,255", "128,82,21,255", "0,0,0,255", "128,21,21,255"};
    const std::vector<bool> dotShown = {true, true, false, true};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rgba(item->slotBoxes[i]->GetBgColor()), boxes[i]) << "box " << i;
        EXPECT_EQ(item->slotBoxes[i]->GetWidth(), 60.0f) << "a third of the background's height";
        // Boxes are placed by their centres within the background, at an eighth of its width and
        // then every quarter: 560 / 8 = 70, then steps of 560 / 4 = 140. The height works the same
        // way, with 0.75 * 180 = 135.
        EXPECT_FLOAT_EQ(item->slotBoxes[i]->GetX(), 70.0f + 140.0f * float(i));
        EXPECT_FLOAT_EQ(item->slotBoxes[i]->GetY(), 135.0f);
        EXPECT_EQ(item->slotDots[i]->IsVisible(), dotShown[i]) << "dot " << i;
        if (dotShown[i]) {
            EXPECT_EQ(rgba(item->slotDots[i]->GetBgColor()), dots[i]) << "dot " << i;
        }
    }
    // The dot lives in its box's own space: 0.8 of the side of 60 is 48, and 30 is the middle of
    // the box.
    EXPECT_FLOAT_EQ(item->slotDots[0]->GetWidth(), 48.0f);
    EXPECT_FLOAT_EQ(item->slotDots[0]->GetX(), 30.0f);

    // With four players the last seat is an optional one inside the session's size.
    item = openItem(*adapter, 1);
    // Seat 3 has status 2, no reservation and lies within the four players, so it is the one seat
    // here that gets the optional colour.
    EXPECT_EQ(rgba(item->slotBoxes[0]->GetBgColor()), "41,80,109,255");
    EXPECT_EQ(rgba(item->slotBoxes[3]->GetBgColor()), "73,109,137,255");
    // In the second session seat n holds a player whose online status is n, so one number serves
    // both as the dot's index and as the status to look up.
    for (int status : {0, 1, 2, 3})
        EXPECT_EQ(rgba(item->slotDots[size_t(status)]->GetBgColor()), rgba(OpenSessionAdapter::SlotDotColour(status)));

    // Selection recolours the background only.
    EXPECT_EQ(rgba(item->background->GetBgColor()), "45,136,45,255");
    item = openItem(*adapter, 1, nullptr, true);
    EXPECT_EQ(rgba(item->background->GetBgColor()), "136,204,136,255");
}

// A list hands old views back to the adapter, so binding must reset whatever the previous session
// set. The first session fills all four seats, which leaves a colour, a width and a visible dot in
// each place for the second to clear.
TEST_F(LobbyItemsTest, AViewReboundToASmallerSessionShowsNoneOfThePreviousPlayers)
{
    Sessions list = {
        makeSession(1, "full", 4, {{0, "", 0}, {0, "", 0}, {0, "", 3}, {0, "", 1}}),
        makeSession(2, "pair", 2, {{0, "", 0}, {2, "", -1}}),
    };
    Ptr<OpenSessionAdapter> adapter = new OpenSessionAdapter;
    adapter->SetList(list);
    Ptr<Component> view = adapter->GetComponent(0, nullptr, container.Get(), false);
    OpenSessionArea* item = openItem(*adapter, 1, view.Get());
    ASSERT_EQ(item, view.Get()) << "the view is reused";
    EXPECT_EQ(item->session, list[1].Get());
    EXPECT_TRUE(item->slotDots[0]->IsVisible());
    // Dot 1 is hidden because nobody sits in that seat, dots 2 and 3 because the second session
    // has no such seats.
    for (size_t i : {1u, 2u, 3u})
        EXPECT_FALSE(item->slotDots[i]->IsVisible()) << "dot " << i;
    // A place without any seat is handled differently from a seat beyond the session's size: its
    // box goes back to its initial colour and to zero width, where the other keeps its width of 60
    // and turns transparent.
    for (size_t i : {2u, 3u}) {
        EXPECT_EQ(rgba(item->slotBoxes[i]->GetBgColor()), "0,68,0,255") << "box " << i;
        EXPECT_EQ(item->slotBoxes[i]->GetWidth(), 0.0f) << "as a fresh item has it: nothing drawn";
    }
    EXPECT_EQ(rgba(item->slotBoxes[1]->GetBgColor()), "73,109,137,255");

    // A fresh view of the same session looks the same.
    Ptr<Component> fresh = adapter->GetComponent(1, nullptr, container.Get(), false);
    auto* freshItem = static_cast<OpenSessionArea*>(fresh.Get());
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rgba(freshItem->slotBoxes[i]->GetBgColor()), rgba(item->slotBoxes[i]->GetBgColor())) << i;
        EXPECT_EQ(freshItem->slotBoxes[i]->GetWidth(), item->slotBoxes[i]->GetWidth()) << i;
        EXPECT_EQ(freshItem->slotDots[i]->IsVisible(), item->slotDots[i]->IsVisible()) << i;
    }
}

// One view is bound to the quiet session, then the chatty one, then the quiet one again, so the
// count has to be both shown and hidden on reuse. The quiet session has no chat group at all,
// which must count as nothing unseen.
TEST_F(LobbyItemsTest, RunningItemsShowTheUnseenCountOnlyWhenThereIsOne)
{
    Sessions list = {makeSession(1, "quiet", 2, {}), makeSession(2, "chatty", 2, {})};
    list[1]->SetChatGroup(new TEV::ChatGroup(2, 12));
    Ptr<RunningSessionAdapter> adapter = new RunningSessionAdapter;
    adapter->SetList(list);

    Ptr<Component> quiet = adapter->GetComponent(0, nullptr, container.Get(), true);
    ASSERT_TRUE(quiet && quiet->Is(RunningSessionArea::CLASS_NAME));
    auto* item = static_cast<RunningSessionArea*>(quiet.Get());
    EXPECT_EQ(item->GetScaleY(), -1.0f) << "flipped for the reversed list it lives in";
    EXPECT_EQ(item->GetPivot().x, 0.5f);
    EXPECT_EQ(item->GetHeight(), 100.0f);
    EXPECT_EQ(item->session, list[0].Get());
    EXPECT_FALSE(item->unseenLabel->IsVisible());
    EXPECT_EQ(textOf(*item->nameLabel), "quiet");
    // The background's 560 less 40 for margins and 80 for the count leaves 440 for the name. The
    // name keeps this width in the quiet session too, where the count is hidden.
    EXPECT_EQ(item->nameLabel->GetWidth(), 560.0f - 40.0f - 80.0f);
    EXPECT_EQ(item->unseenLabel->GetX(), item->nameLabel->GetRight() + 10.0f);

    // The returned view can be dropped because the adapter refills the one passed in; item still
    // points at it, as its new session shows below.
    adapter->GetComponent(1, quiet.Get(), container.Get(), false);
    EXPECT_TRUE(item->unseenLabel->IsVisible());
    EXPECT_EQ(textOf(*item->unseenLabel), "12");
    EXPECT_EQ(item->session, list[1].Get());
    adapter->GetComponent(0, quiet.Get(), container.Get(), false);
    EXPECT_FALSE(item->unseenLabel->IsVisible()) << "a reused view loses the other session's count";
    EXPECT_TRUE(quiet->Is(TEV::Area::CLASS_NAME));
    EXPECT_TRUE(quiet->Is(Component::CLASS_NAME));
}

// One session goes through all five views that put a name in a label. Each must escape it exactly
// once: unescaped, <b> would be taken as markup, and escaped twice, &lt; would turn into &amp;lt;.
TEST_F(LobbyItemsTest, EveryViewShowsASessionNameAsTyped)
{
    Sessions list = {makeSession(1, kMarkupName, 2, {{0, "", 0}})};
    Ptr<OpenSessionAdapter> open = new OpenSessionAdapter;
    open->SetList(list);
    Ptr<RunningSessionAdapter> running = new RunningSessionAdapter;
    running->SetList(list);
    OpenSessionArea* item = openItem(*open, 0);
    EXPECT_EQ(textOf(*item->nameLabel), kMarkupShown);
    Ptr<Component> runningView = running->GetComponent(0, nullptr, container.Get(), false);
    EXPECT_EQ(textOf(*static_cast<RunningSessionArea*>(runningView.Get())->nameLabel), kMarkupShown);

    Ptr<TEV::OpenMultiplayerSession> openEntry = new TEV::OpenMultiplayerSession;
    openEntry->LoadFromMultiplayerSession(list[0], false);
    EXPECT_EQ(textOf(*openEntry->nameLabel), kMarkupShown);
    Ptr<TEV::RunningMultiplayerSession> runningEntry = new TEV::RunningMultiplayerSession;
    runningEntry->LoadFromMultiplayerSession(list[0]);
    EXPECT_EQ(textOf(*runningEntry->nameLabel), kMarkupShown);
    Ptr<TEV::MultiplayerSessionDetail> panel = new TEV::MultiplayerSessionDetail;
    panel->LoadFromMultiplayerSession(list[0]);
    EXPECT_EQ(textOf(*panel->titleLabel), kMarkupShown);
}

// ---------------------------------------------------------------------------------------------
// The list's animations

// A 600 x 600 lobby list of open sessions (items of 200) at (50, 70), as the lobby builds it.
class LobbyListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game = new TEV::test::TestGame;
        root = new Component;
        root->SetSize(700, 700);
    }
    // Releases the list and its root before the adapter that feeds them, and the game last. Left
    // to the member destructors, the adapter would go before the list.
    void TearDown() override
    {
        list = nullptr;
        root = nullptr;
        adapter = nullptr;
        game = nullptr;
    }
    // Attaches the adapter while it is still empty, so the sessions reach the list through
    // SetList, just as later changes do. The closing frame settles the first layout before a test
    // starts to measure.
    void build(bool reversed)
    {
        list = new LobbyList(TEV::UIScrollList::LIST_SQUEEZE, true, reversed);
        list->SetSize(600, 600);
        // Away from the corner: an animation must start in the canvas's space, not the root's.
        list->SetPosition(50, 70);
        list->DisableRescrollAfterChange(false);
        root->Add(Ptr<Component>(list.Get()));
        adapter = new OpenSessionAdapter;
        sessions = {makeSession(1, "one", 2, {}), makeSession(2, "two", 2, {})};
        // Gives the two sessions their own rows, 0 and 1, as old positions. Without this they
        // would stand at -1, the mark of a new arrival.
        LobbyData::MemorizeOldPositions(sessions);
        list->SetAdapter(adapter.Get());
        adapter->SetList(sessions);
        RunFrame(root.Get(), 16);
    }
    // A session arrives in front, as the lobby data announces it.
    void insertInFront()
    {
        LobbyData::MemorizeOldPositions(sessions);
        // Inserted after the positions were memorized, so the new session has the old position -1
        // and the others map from 0 and 1 to 1 and 2. Repeated calls add sessions with the same id
        // 3, which works because the adapter tells sessions apart by object.
        sessions.insert(sessions.begin(), makeSession(3, "three", 2, {}));
        adapter->SetList(sessions);
    }
    // Null when the row has no view at the moment, be it past the end or not shown.
    Component* viewOf(int index) const
    {
        const auto found = list->GetShownViews().find(index);
        return found == list->GetShownViews().end() ? nullptr : found->second.Get();
    }
    // Reads the value as animated at this moment. Getters such as GetY and GetScaleY give the
    // model's value, which jumps to the target as soon as the list changes.
    static float shown(const Component& view, Component::Param param) { return view.animatedValues[param]; }

    TEV::test::FakeClock clock;
    Ptr<TEV::test::TestGame> game;
    Ptr<Component> root;
    Ptr<LobbyList> list;
    Ptr<OpenSessionAdapter> adapter;
    Sessions sessions;
};

// The change swaps views and models at once, and only the animated values take the 300 ms. So the
// test looks at views and models before the first frame and then follows the animated values frame
// by frame.
TEST_F(LobbyListTest, ANewItemGrowsInAndAMovedOneSlidesInAThirdOfASecond)
{
    build(false);
    Ptr<Component> first = viewOf(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(shown(*first, Component::PARAM_SCALE_Y), 1.0f) << "the first list is not animated";
    EXPECT_EQ(first->animatedValues.colour.a, 255);

    insertInFront();
    Ptr<Component> arrived = viewOf(0);
    ASSERT_TRUE(arrived);
    // Views follow their sessions, not their rows: row 0 gets a view of its own instead of taking
    // over the one that stood there.
    EXPECT_NE(arrived.Get(), first.Get());
    EXPECT_EQ(viewOf(1), first.Get()) << "the view of the session that moved is kept";
    EXPECT_EQ(first->GetY(), 200.0f) << "its model is already at the new place";
    EXPECT_EQ(arrived->GetScaleY(), 1.0f);
    EXPECT_EQ(arrived->modelValues.colour.a, 255);

    struct Moment {
        float ms;
        float scale;
        int alpha;
        float movedY;
    };
    // The times are steps, so the values are read at 0, 150, 300 and 400 ms. Both animations are
    // linear: at half time the scale is 0.01 + 0.99 / 2 = 0.505, the alpha 255 / 2, about 128, and
    // the moved item is 100 of its 200 down. The last row shows that the values stay put after the
    // end.
    const Moment moments[] = {{0, 0.01f, 0, 0}, {150, 0.505f, 128, 100}, {150, 1, 255, 200}, {100, 1, 255, 200}};
    float at = 0;
    for (const Moment& m : moments) {
        at += m.ms;
        RunFrame(root.Get(), m.ms);
        EXPECT_NEAR(shown(*arrived, Component::PARAM_SCALE_Y), m.scale, 0.01f) << at << " ms";
        EXPECT_NEAR(arrived->animatedValues.colour.a, m.alpha, 2) << at << " ms";
        EXPECT_NEAR(shown(*arrived, Component::PARAM_Y), 0.0f, 1e-3f) << at << " ms: it grows where it stands";
        EXPECT_NEAR(shown(*first, Component::PARAM_Y), m.movedY, 0.5f) << at << " ms";
    }
    EXPECT_FALSE(arrived->IsTimelinePlaying());

    // The session that was shown first leaves: its view goes at once.
    Ptr<Component> leaving = viewOf(1);
    // The list is now three, one, two. Erasing row 1 removes "one" and brings "two" from row 2 to
    // row 1, from 400 to 200. The leaving view is held by a Ptr, so its parent can still be read
    // after the list has let go of it.
    LobbyData::MemorizeOldPositions(sessions);
    sessions.erase(sessions.begin() + 1);
    adapter->SetList(sessions);
    EXPECT_EQ(leaving->GetParent(), nullptr);
    EXPECT_EQ(viewOf(0), arrived.Get());
    EXPECT_EQ(shown(*viewOf(1), Component::PARAM_Y), 400.0f) << "not yet moved";
    RunFrame(root.Get(), 300);
    EXPECT_EQ(shown(*viewOf(1), Component::PARAM_Y), 200.0f);
}

// Items of a reversed list rest at a vertical scale of -1, so the growth has to run from -0.01 to
// -1. Starting from +0.01 would turn the item over on its way.
TEST_F(LobbyListTest, InAReversedListANewItemGrowsTheListsWay)
{
    build(true);
    EXPECT_EQ(viewOf(0)->GetScaleY(), -1.0f);
    insertInFront();
    Component* arrived = viewOf(0);
    ASSERT_TRUE(arrived);
    RunFrame(root.Get(), 0);
    EXPECT_NEAR(shown(*arrived, Component::PARAM_SCALE_Y), -0.01f, 1e-4f);
    EXPECT_EQ(arrived->animatedValues.colour.a, 0);
    RunFrame(root.Get(), 300);
    EXPECT_FLOAT_EQ(shown(*arrived, Component::PARAM_SCALE_Y), -1.0f);
    EXPECT_EQ(arrived->animatedValues.colour.a, 255);
}

// Four arrivals make six sessions, 1200 of content in a list 600 high, so -300 lies within the
// scroll range. The fifth makes seven, 7 * 200 = 1400, and the canvas must stay at -300 although a
// row was added above.
TEST_F(LobbyListTest, TheListKeepsItsScrollPositionThroughAChange)
{
    build(false);
    for (int i = 0; i < 4; ++i)
        insertInFront();
    list->ScrollTo(0, -300, 0, Kiln::ANIM_EASE_NONE);
    insertInFront();
    EXPECT_EQ(list->GetCanvas()->GetY(), -300.0f);
    EXPECT_EQ(list->GetContentSize(), 1400.0f);
}

// The lobby data's own updates drive the list: the scene hands the adapter the open list
// on every lobby event, and the list slides and grows from the positions the data leaves.
class LobbyListFromTheLobbyDataTest : public TEV::test::LobbySessionFixture, public Kiln::DataListener {
protected:
    void SetUp() override
    {
        LobbySessionFixture::SetUp();
        SignIn(7);
        lobby = new LobbyData(false, false, nullptr);
        game->AddDataProvider(lobby.Get());
        lobby->ChangeOnlineAccount(new Kiln::OnlineAccount(7));
        root = new Component;
        root->SetSize(600, 800);
        list = new LobbyList(TEV::UIScrollList::LIST_SQUEEZE, true, false);
        list->SetSize(600, 800);
        list->DisableRescrollAfterChange(false);
        root->Add(Ptr<Component>(list.Get()));
        adapter = new OpenSessionAdapter;
        list->SetAdapter(adapter.Get());
        // Registered last, because the first event calls SetList on the adapter at once. TearDown
        // takes the listener off first for the same reason: the adapter is gone soon after.
        lobby->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(this));
    }
    void TearDown() override
    {
        lobby->RemoveListener(Kiln::WeakPtr<Kiln::DataListener>(this));
        list = nullptr;
        root = nullptr;
        adapter = nullptr;
        lobby = nullptr;
        LobbySessionFixture::TearDown();
    }
    // Doesn't look at what kind of event it is: each one hands over the whole ordered list, and
    // the moves are worked out from the positions the lobby data stored in the sessions.
    void ProcessDataEvent(const Ptr<Kiln::DataEvent>&, Kiln::DataProvider*) override
    {
        adapter->SetList(lobby->GetOpenSessionsOrdered());
    }
    // Builds a message of type T from JSON and feeds it to the lobby as if it came from the
    // network. A failed ASSERT in here leaves only this function, so the test itself goes on with
    // the lobby unchanged.
    template <class T>
    void Dispatch(const char* json)
    {
        T message;
        Ptr<Kiln::Config> tree = Kiln::Config::LoadFromJsonString(Kiln::String(json));
        ASSERT_TRUE(tree) << json;
        message.Init(tree.Get());
        lobby->ProcessNetMessage(message);
    }
    Component* viewOf(int index) const
    {
        const auto found = list->GetShownViews().find(index);
        return found == list->GetShownViews().end() ? nullptr : found->second.Get();
    }
    // Joins the names of the shown views only, and counts on the views being walked in row order.
    // The cast holds because this list is filled by an open session adapter alone.
    std::string names() const
    {
        std::string out;
        for (const auto& entry : list->GetShownViews())
            out += (out.empty() ? "" : " ") +
                   std::string(static_cast<OpenSessionArea*>(entry.second.Get())->nameLabel->GetText());
        return out;
    }

    Ptr<LobbyData> lobby;
    Ptr<Component> root;
    Ptr<LobbyList> list;
    Ptr<OpenSessionAdapter> adapter;
};

// The test never memorizes positions itself; that Gamma slides proves that the lobby data did so
// before it removed Beta. Three items of 200 fit in the 800 high list, so each session has a view
// to follow.
TEST_F(LobbyListFromTheLobbyDataTest, ARemovedSessionLosesItsViewAndTheOthersSlideUp)
{
    Dispatch<TEV::LobbyGetListResponse>(R"({"timestamp": "1", "session_list": {"open_sessions": [
        {"sessionID": 1, "ownerID": 20, "name": "Alpha", "maxPlayers": 2},
        {"sessionID": 2, "ownerID": 21, "name": "Beta", "maxPlayers": 2},
        {"sessionID": 3, "ownerID": 22, "name": "Gamma", "maxPlayers": 2}]}})");
    ASSERT_EQ(names(), "Alpha Beta Gamma");
    RunFrame(root.Get(), 16);
    Ptr<Component> alpha = viewOf(0);
    Ptr<Component> gamma = viewOf(2);

    Dispatch<TEV::LobbyRemoveSessionUpdate>(R"({"sessionID": 2})");
    EXPECT_EQ(names(), "Alpha Gamma");
    EXPECT_EQ(viewOf(0), alpha.Get());
    EXPECT_EQ(viewOf(1), gamma.Get()) << "Gamma's view moved with it";
    // 150 of the 300 ms have passed, so Gamma has done half of its way from row 2 to row 1.
    RunFrame(root.Get(), 150);
    EXPECT_NEAR(gamma->animatedValues[Component::PARAM_Y], 300.0f, 0.5f) << "half-way from 400 to 200";
    RunFrame(root.Get(), 150);
    EXPECT_NEAR(gamma->animatedValues[Component::PARAM_Y], 200.0f, 0.5f);
    EXPECT_EQ(alpha->animatedValues[Component::PARAM_Y], 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Entries and the older panel

TEST(MultiplayerSessionEntriesTest, EntriesShowTheNameAndKeepItForANullSession)
{
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    Ptr<TEV::OpenMultiplayerSession> open = new TEV::OpenMultiplayerSession;
    Ptr<TEV::RunningMultiplayerSession> running = new TEV::RunningMultiplayerSession;
    EXPECT_EQ(open->GetWidth(), 400.0f);
    EXPECT_EQ(open->GetHeight(), 100.0f);
    EXPECT_EQ(open->nameLabel->GetX(), 30.0f);
    EXPECT_EQ(running->GetWidth(), 1200.0f);
    EXPECT_EQ(running->GetHeight(), 150.0f);
    EXPECT_EQ(running->nameLabel->GetX(), 100.0f);
    EXPECT_EQ(running->nameLabel->GetWidth(), 300.0f);
    EXPECT_TRUE(running->isPlayable);
    EXPECT_EQ(open->nameLabel->GetExplicitFontSize(), 40);

    for (TEV::MultiArea* entry :
         {static_cast<TEV::MultiArea*>(open.Get()), static_cast<TEV::MultiArea*>(running.Get())})
        for (const char* name : {TEV::MultiArea::CLASS_NAME, TEV::Area::CLASS_NAME, Component::CLASS_NAME})
            EXPECT_TRUE(entry->Is(name)) << entry->GetTEVClassName() << " is " << name;
    EXPECT_STREQ(open->GetTEVClassName(), "OpenMultiplayerSession");
    EXPECT_STREQ(running->GetTEVClassName(), "RunningMultiplayerSession");

    // A null session leaves a new entry as it was built, with its placeholder name and the id 0.
    open->LoadFromMultiplayerSession(nullptr, true);
    running->LoadFromMultiplayerSession(nullptr);
    EXPECT_EQ(textOf(*open->nameLabel), "No Name");
    EXPECT_EQ(textOf(*running->nameLabel), "No Name");
    EXPECT_EQ(open->sessionId, 0);

    Ptr<MultiplayerSession> unnamed = new MultiplayerSession;
    // A session made without a name shows as "NoName", with no space, which tells it from the
    // entry's own placeholder "No Name". The null load that follows must therefore keep "NoName"
    // and the id 41, not go back to the placeholder.
    unnamed->SetSessionId(41);
    running->LoadFromMultiplayerSession(unnamed);
    EXPECT_EQ(running->sessionId, 41);
    EXPECT_EQ(textOf(*running->nameLabel), "NoName");
    running->LoadFromMultiplayerSession(nullptr);
    EXPECT_EQ(running->sessionId, 41);
    EXPECT_EQ(textOf(*running->nameLabel), "NoName");
}

TEST(MultiplayerSessionDetailTest, TheSessionTypeChoosesTheButtons)
{
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    Ptr<TEV::MultiplayerSessionDetail> panel = new TEV::MultiplayerSessionDetail;
    EXPECT_EQ(panel->GetWidth(), 800.0f);
    EXPECT_EQ(panel->GetHeight(), 500.0f);
    EXPECT_EQ(textOf(*panel->titleLabel), "No Name");
    EXPECT_TRUE(panel->titleLabel->IsVisible());
    EXPECT_TRUE(panel->closeArea->IsVisible());
    EXPECT_EQ(panel->closeArea->hitMargin.left, 70.0f);
    EXPECT_EQ(panel->closeArea->hitMargin.bottom, 70.0f);
    EXPECT_EQ(panel->closeArea->GetX(), 720.0f);

    // In the order start, cancel, join, leave, load, drop.
    const std::vector<TEV::Area*> buttons = {panel->startArea.Get(), panel->cancelArea.Get(), panel->joinArea.Get(),
                                             panel->leaveArea.Get(), panel->loadArea.Get(),   panel->dropArea.Get()};
    // One digit for each button in the order above, so a whole state compares as one string:
    // "110000" is start and cancel.
    const auto visible = [&] {
        std::string out;
        for (TEV::Area* b : buttons)
            out += b->IsVisible() ? '1' : '0';
        return out;
    };
    EXPECT_EQ(visible(), "000000") << "a new panel shows only its name and the close button";
    EXPECT_EQ(textOf(*panel->cancelLabel), "cancel");
    EXPECT_EQ(panel->cancelArea->GetX(), 50.0f);
    EXPECT_EQ(panel->loadArea->GetX(), 450.0f);

    // Indexed by session type. Types 0 and 5 show no button, 1 shows start and cancel, 2 cancel
    // alone, 3 join, 4 leave, and 6 load and drop.
    const std::vector<std::string> byType = {"000000", "110000", "010000", "001000", "000100", "000000", "000011"};
    for (int type = 0; type < 7; ++type) {
        // Going through type 6 first leaves load and drop showing, so each type has to hide what
        // it doesn't use as well as show its own buttons.
        panel->SetSessionType(6);
        panel->SetSessionType(type);
        EXPECT_EQ(visible(), byType[size_t(type)]) << "type " << type;
        EXPECT_EQ(panel->sessionType, type);
    }
    // The loop only ever comes from type 6. This starts from type 1 instead, so that start and
    // cancel are the ones to be hidden.
    panel->SetSessionType(1);
    panel->SetSessionType(4);
    EXPECT_EQ(visible(), "000100") << "only leave";
    // The number is stored even when no buttons belong to it, so sessionType and the buttons on
    // show can differ: here 7 is stored while leave stays from type 4.
    panel->SetSessionType(7);
    EXPECT_EQ(panel->sessionType, 7);
    EXPECT_EQ(visible(), "000100") << "an unknown type changes nothing shown";
    EXPECT_TRUE(panel->closeArea->IsVisible());

    Ptr<MultiplayerSession> session = makeSession(12, "Mine", 2, {});
    session->ownerId = 5;
    panel->LoadFromMultiplayerSession(session);
    // Loading null keeps everything from the last session: the title, both ids and the pointer to
    // the session itself.
    panel->LoadFromMultiplayerSession(nullptr);
    EXPECT_EQ(textOf(*panel->titleLabel), "Mine");
    EXPECT_EQ(panel->sessionId, 12);
    EXPECT_EQ(panel->ownerId, 5);
    EXPECT_EQ(panel->session.Get(), session.Get());
}

}  // namespace lobby_lists_test
