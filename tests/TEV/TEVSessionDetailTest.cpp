// The lobby's session panel: which action buttons each kind of viewer sees, how every seat
// kind and seatless entry is shown (and that refreshing never doubles the waiting column),
// the seat tooltips with their profile and kick buttons, which lobby events refresh the
// panel, what each control sends or raises, the kick and drop questions, the move-to-seat
// guard, the event list, and that closing the panel leaves nothing of it on the scene.
#include "TEVSessionDetailFixture.h"
#include "TEVUITestWidgets.h"

#include "TEV/TEVAvatar.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVLobbyMessages.h"
#include "TEV/TEVUIDialog.h"
#include "TEV/TEVUIDropdownAdapter.h"
#include "TEV/TEVUIScrollList.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUsersData.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnNetClient.h"

#include "FakeClock.h"

#include "s3eTimer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace session_detail_test {

using TEV::LobbyEvent;
using TEV::MultiplayerLobbyV2;
using TEV::MultiplayerSession;
using TEV::SessionDetail;
using TEV::test::PanelPerson;
using TEV::test::PanelSeat;
using TEV::test::PanelSession;

// The local player: SetUp logs the account in under this id, so who ann is in a session decides
// what kind of viewer the panel has.
constexpr int kAnn = 7;
constexpr int kNobody = PanelSeat::kNobody;
constexpr int kRequired = MultiplayerLobbyV2::SLOT_REQUIRED;
constexpr int kReserved = MultiplayerLobbyV2::SLOT_RESERVED;
constexpr int kOptional = MultiplayerLobbyV2::SLOT_OPTIONAL;
constexpr int kClosed = MultiplayerLobbyV2::SLOT_CLOSED;
// Held in 64 bits because SetUp multiplies it by 1000 to get milliseconds, and 1781524800000 does
// not fit in 32.
constexpr int64_t kNowSeconds = 1781524800;  // 2026-06-15 12:00:00

// Counts the refreshes of the players, which every UpdateUIState ends with.
class CountingPanel : public SessionDetail {
public:
    using SessionDetail::SessionDetail;
    // Both overrides add to the same counter, so a test can count a refresh without knowing which
    // of the two ways of showing the players the session takes. The base method still runs, so the
    // panel looks as it would without the counter.
    void UpdatePlayersSlots() override
    {
        ++refreshes;
        SessionDetail::UpdatePlayersSlots();
    }
    void UpdatePlayersDefault() override
    {
        ++refreshes;
        SessionDetail::UpdatePlayersDefault();
    }
    // Read as a difference around one call, because opening the panel may already have refreshed
    // it.
    int refreshes = 0;
};

// Builds a game, a lobby and a scene with ann logged in, and shows one panel at a time through
// open(). The helpers then drive that panel directly: press() and Dispatch() put input in, while
// Sent(), LastData(), Tooltip() and events tell what came out.
class SessionDetailTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is fixed before the game and the lobby are built, so nothing made later sees
        // the real time. Noon in the middle of the year also keeps the date in 2026 whatever the
        // time zone, which the event list test relies on.
        FakeClock::install();
        s3eTimerSetUTC_internal(kNowSeconds * 1000);
        game = new TEV::test::ProfileRecordingGame(1200, 900);
        game->AddDataProvider(new TEV::UsersData);
        lobby = new TEV::LobbyData(false, true, nullptr);
        // Set before the lobby is handed to the game. The tests compare the sent messages exactly,
        // so a list request going out by itself would upset them.
        lobby->autoLoadLists = false;
        game->AddDataProvider(lobby.Get());
        ann = new Kiln::OnlineAccount(kAnn);
        ann->login = "ann";
        // The account is filled in completely before the lobby takes it over, and the scene is
        // added after that, so the scene loads with ann already known.
        ann->onlineState = Kiln::KilnOnlineState::IN_LOBBY;
        lobby->ChangeOnlineAccount(ann);
        scene = new TEV::test::LobbySceneSpy;
        game->AddScene(scene.Get());
        // The lobby reports the player in it as it loads; the panel's messages come after.
        sentOnLoad = game->GetNetClient()->GetSentMessages().size();
        // The panel gets a parent of its own below the root, so a test can take it out of its
        // parent and still look at what it had put on the root itself.
        holder = new TEV::Component;
        holder->SetSize(1000, 800);
        scene->GetRoot()->Add(holder);
    }
    // The order matters. The panel is closed while its scene still exists, since its tooltip and
    // dialogs hang on the scene's root. The scenes are cleared before the game is let go, and the
    // clock goes back last. The panel may already be null, because some tests drop it themselves.
    void TearDown() override
    {
        if (panel)
            panel->SafelyClose();
        panel = nullptr;
        holder = nullptr;
        game->ClearScenes();
        scene = nullptr;
        lobby = nullptr;
        game = nullptr;
        FakeClock::uninstall();
    }

    CountingPanel* open(Ptr<MultiplayerSession> session)
    {
        // Tests that loop over cases call this once per case. The panel of the previous case is
        // taken out of the holder and closed first, so its tooltip and dialogs do not stay on the
        // shared scene.
        if (panel) {
            panel->RemoveFromParent();
            panel->SafelyClose();
        }
        // Dispatch() builds its events for this session, so they concern the panel opened last.
        shown = session;
        panel = new CountingPanel(scene.Get(), lobby.Get(), session.Get());
        panel->InitUI();
        holder->Add(Ptr<TEV::Component>(panel.Get()));
        // Just these three kinds of event reach the log, as "lobby:" and the event's name. They
        // are registered after InitUI, so nothing raised while the panel is built is logged.
        // Opening another panel does not clear the log; a test that needs it empty calls
        // events.clear().
        panel->RegisterListener(TEV::UIWindowCloseEvent::CLASS_NAME, log.Get());
        panel->RegisterListener(TEV::OnJoinEvent::CLASS_NAME, log.Get());
        panel->RegisterListener(TEV::OnSendSessionLoadEvent::CLASS_NAME, log.Get());
        return panel.Get();
    }
    // Hands the gesture straight to the panel with the button's face, with no hit test and no look
    // at whether the button is visible or enabled. Tests check those separately. The result tells
    // whether the panel took the gesture as handled.
    bool press(TEV::UITextButton* button)
    {
        TEV::UIButtonEvent push;
        return panel->ProcessGesture(button->GetAccepterFace(), &push);
    }
    bool answer(TEV::UIWindow* dialog, bool yes)
    {
        // A null dialog also gives null here, so a question that was never asked and a dialog of
        // another kind both end in a recorded failure and false. Callers wrap the call in
        // ASSERT_TRUE so that they stop there.
        auto* confirm = dynamic_cast<TEV::UIConfirmDialog*>(dialog);
        EXPECT_TRUE(confirm);
        if (!confirm)
            return false;
        confirm->CloseAndInvoke(yes);
        return true;
    }
    // The message ids, or the query names of configuration queries, sent so far.
    std::vector<std::string> Sent() const
    {
        std::vector<std::string> out;
        // Counts every message in the list, also those of other kinds, because sentOnLoad is a
        // position in the whole list.
        size_t index = 0;
        for (const Ptr<Kiln::NetMessage>& m : game->GetNetClient()->GetSentMessages()) {
            // The increment stands first so that it happens for each message, whichever half of
            // the condition skips it. The class check in the second half is what makes the cast
            // below valid.
            if (index++ < sentOnLoad || !m->Is(Kiln::NetMessageConfig::CLASS_NAME))
                continue;
            auto* config = static_cast<Kiln::NetMessageConfig*>(m.Get());
            // A query goes by its query name, such as "move_to_slot"; a message without one goes
            // by its id, such as "TEV_LobbyJoinSessionRequest". One list can thus hold both kinds
            // in the order they were sent.
            out.push_back(config->GetQuery().isEmpty() ? config->GetMessageID().c_str() : config->GetQuery().c_str());
        }
        return out;
    }
    // Gives the body of the newest message in the whole list, including those sent while loading,
    // unlike Sent(). Call it after a control that sends a configuration message. It is null when
    // nothing was sent or the body is not a mapping.
    Kiln::ConfigMapping* LastData() const
    {
        const auto& sent = game->GetNetClient()->GetSentMessages();
        if (sent.empty())
            return nullptr;
        Kiln::Config* data = static_cast<Kiln::NetMessageConfig*>(sent.back().Get())->GetData();
        // The mapping still belongs to the message; nothing is copied here, so read it before the
        // next control is pressed.
        return data && data->IsMap() ? data->AsMapping() : nullptr;
    }
    // Goes directly to the panel and leaves the session as it is. A test that wants a new state or
    // owner shown has to change the session first and dispatch afterwards.
    void Dispatch(LobbyEvent::Type type)
    {
        TEV::LobbySessionEvent event(type, shown);
        panel->ProcessSessionUpdate(&event);
    }
    // The tooltip shown: its short name and title, and which of its buttons show where.
    std::string Tooltip() const
    {
        // The text reads as short name, slash, title, then the visible buttons, for instance
        // "Optional/Optional Player profile@-400 kick@50". The profile button is looked at first,
        // so the order in the text does not depend on where the buttons stand.
        TEV::UIBigPreviewDropdown* adapter = panel->GetTooltipAdapter();
        if (!panel->GetTooltipList()->IsVisible() || !adapter)
            return "none";
        std::string out =
            std::string(adapter->GetItem(0).previewText.c_str()) + "/" + adapter->GetItem(0).title.c_str();
        // Positions are given from the middle of the root. With a root 1200 wide the middle is
        // 600, and "profile@-175" means a button whose x is 425.
        const float middle = scene->GetRoot()->GetWidth() / 2;
        for (TEV::UITextButton* button : {panel->GetProfileButton(), panel->GetKickButton()})
            if (button->IsVisible())
                out += " " + std::string(button == panel->GetKickButton() ? "kick" : "profile") + "@" +
                       std::to_string(int(button->GetX() - middle));
        return out;
    }

    Ptr<TEV::test::ProfileRecordingGame> game;
    Ptr<TEV::LobbyData> lobby;
    Ptr<Kiln::OnlineAccount> ann;
    Ptr<TEV::test::LobbySceneSpy> scene;
    // How many messages were already in the list when SetUp finished loading the scene. Sent()
    // leaves out that many from the front, which lets tests compare the whole result with what one
    // control should send.
    size_t sentOnLoad = 0;
    Ptr<TEV::Component> holder;
    // Shares the panel with the holder, so the panel lives until both let go. Null before the
    // first open() and after a test has dropped it.
    Ptr<CountingPanel> panel;
    Ptr<MultiplayerSession> shown;
    std::vector<std::string> events;
    // Declared after events, whose address it keeps, so it is destroyed before the vector it
    // writes to.
    Ptr<TEV::test::LogListener> log = new TEV::test::LogListener("lobby", &events);
};

// Seats of an open session of four: the owner's, one free seat and two optional ones.
std::vector<PanelSeat> FourSeats(int owner, int second = kNobody)
{
    // Each row gives the seat id, its name, the user in it, the login it is kept for and its kind.
    // The ids equal the positions, so the join button at index 2 asks for seat 2.
    return {{0, "Seat 1", owner, "", kRequired},
            {1, "Seat 2", second, "", kRequired},
            {2, "Seat 3", kNobody, "", kOptional},
            {3, "Seat 4", kNobody, "", kOptional}};
}

// Each row opens a new panel and compares the names of its visible action buttons as one string.
// The string has a fixed order, and an empty one means that no action is offered.
TEST_F(SessionDetailTest, OneCaseOfTheButtonsTableHolds)
{
    enum Viewer { Owner, Member, Outsider };
    const struct {
        const char* what;
        // State 0 is an open session, 1 a running one and 2 a finished one. In the last two the
        // rows expect the same pair of buttons for an owner and for an outsider.
        int state;
        Viewer viewer;
        int users;  // besides the viewer: 20, 21, ...
        // Compared with everyone in the session, the owner included. One other user makes two
        // players: enough when two are required, too few when three are.
        int required;
        bool live;
        bool inLiveGame;
        const char* shown;
    } cases[] = {
        {"owner, too few users", 0, Owner, 0, 2, false, false, "Delete Game"},
        {"owner, enough users", 0, Owner, 1, 2, false, false, "Delete Game, Start Game"},
        {"owner, three required, two there", 0, Owner, 1, 3, false, false, "Delete Game"},
        {"running, owner", 1, Owner, 1, 2, false, false, "Drop Game, Load Game"},
        {"finished, outsider", 2, Outsider, 2, 2, false, false, "Drop Game, Load Game"},
        {"open, member", 0, Member, 1, 2, false, false, "Leave Game"},
        {"open, outsider with a seat free", 0, Outsider, 1, 2, false, false, "Join Game"},
        {"open, outsider, session full", 0, Outsider, 4, 2, false, false, ""},
        {"live, outsider, no live game", 0, Outsider, 1, 2, true, false, "Join Game"},
        {"live, outsider already in a live game", 0, Outsider, 1, 2, true, true, ""},
        {"turn-based, outsider in a live game", 0, Outsider, 1, 2, false, true, "Join Game"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<PanelPerson> users;
        if (c.viewer != Outsider)
            users.push_back({kAnn, "ann"});
        for (int i = 0; i < c.users; ++i)
            users.push_back({20 + i, "player"});
        // When ann is not the owner, user 20 is. The rows for members and outsiders have at least
        // one other user, so the owner is among the session's users.
        const int owner = c.viewer == Owner ? kAnn : 20;
        Ptr<MultiplayerSession> session = PanelSession(30, "Night run", c.state, owner, users, {}, false);
        session->requiredPlayers = c.required;
        session->isLive = c.live;
        // The lobby is shared by all rows, so a live game left over from one row would hide the
        // join button in the next.
        lobby->openSessions.clear();
        if (c.inLiveGame) {
            // The lobby learns that ann is busy from its own list, so this other live session
            // contains her and is stored under its own id. It blocks joining a second live
            // session, while a turn-based one stays open to her.
            Ptr<MultiplayerSession> other = PanelSession(31, "Other", 0, 40, {{40, "x"}, {kAnn, "ann"}}, {}, false);
            other->isLive = true;
            lobby->openSessions[31] = other;
        }
        open(session);
        EXPECT_EQ(TEV::test::VisibleActions(*panel), c.shown);
    }
}

// Runs the same seats twice, without and with a reservation for ann, and looks at them three times
// each. The refreshes between the looks must change nothing, above all not the number of waiting
// avatars.
TEST_F(SessionDetailTest, EverySeatKindAndSeatlessEntryHasItsLookAndRefreshesKeepOneWaitingAvatarEach)
{
    // ann is not in the session. One seat is kept for her (by login), one for zed. Holding a
    // reservation of her own, ann may take only her seat: every other free seat is dimmed.
    struct SeatLook {
        const char* what;
        bool avatarShown;
        // The opacity of the avatar's background: 255 is full and 125 is dimmed. It is checked for
        // the hidden avatar too.
        int alpha;
        const char* login;  // null: the name is cleared
        bool joinShown;
        bool joinEnabled;
    };
    // The rows stand in the order of the session's first five seats and are matched by index. The
    // two tables differ in the last row alone, where the free seat is dimmed and its join button
    // disabled once ann has a reservation.
    const std::vector<SeatLook> withoutReservation{
        {"seated owner", true, 255, "bea", true, false}, {"empty unnamed seat", false, 255, nullptr, false, false},
        {"kept for ann", true, 125, "ann", true, true},  {"kept for zed", true, 125, "zed", true, false},
        {"free seat", true, 255, nullptr, true, true},
    };
    const std::vector<SeatLook> withReservation{
        {"seated owner", true, 255, "bea", true, false},
        {"empty unnamed seat", false, 255, nullptr, false, false},
        {"kept for ann", true, 125, "ann", true, true},
        {"kept for zed", true, 125, "zed", true, false},
        {"free seat, ann holding a reservation", true, 125, nullptr, true, false},
    };
    for (bool annReserved : {false, true}) {
        SCOPED_TRACE(annReserved ? "ann holds a reservation" : "ann holds none");
        const auto& seats = annReserved ? withReservation : withoutReservation;
        // Five entries have a seat id and get a seat avatar. The two with id -1 have no seat: cid,
        // who is in the session without sitting, and the place kept for dot. Those two belong in
        // the waiting column.
        Ptr<MultiplayerSession> session = PanelSession(30, "Night run", 0, 20, {{20, "bea"}, {21, "cid"}},
                                                       {{0, "Seat 1", 20, "", kRequired},
                                                        {1, "", kNobody, "", kOptional},
                                                        {2, "Seat 3", kNobody, "ann", kReserved},
                                                        {3, "Seat 4", kNobody, "zed", kReserved},
                                                        {4, "Seat 5", kNobody, "", kOptional},
                                                        {-1, "", 21, "", kOptional},
                                                        {-1, "", kNobody, "dot", kReserved}});
        // Seat 3 is kept for the login "ann" in both rounds. What changes is this entry under her
        // user id, which ties her to seat id 2.
        if (annReserved)
            session->reservations[kAnn] = TEV::Reservation("ann", 2);
        session->reservations[55] = TEV::Reservation("zed", 3);
        session->reservations[56] = TEV::Reservation("dot", -1);
        open(session);
        ASSERT_EQ(panel->GetSlotAvatars().size(), 5u) << "seatless entries get no seat avatar";
        // References to the panel's own lists, so each round sees what the last refresh left there
        // without fetching them again.
        const auto& avatars = panel->GetSlotAvatars();
        const auto& joins = panel->GetSlotJoinButtons();
        // The first round looks at the panel as opened, the second and third after one and two
        // more refreshes. A refresh that added avatars without removing the old ones would show up
        // in the second round.
        for (int refresh = 0; refresh < 3; ++refresh) {
            SCOPED_TRACE(refresh);
            for (size_t i = 0; i < seats.size(); ++i) {
                SCOPED_TRACE(seats[i].what);
                TEV::Avatar* avatar = avatars[i].Get();
                EXPECT_EQ(avatar->IsVisible(), seats[i].avatarShown);
                EXPECT_EQ(int(avatar->GetBgColor().a), seats[i].alpha);
                // The label and its text count just where the avatar is shown; for a hidden one
                // they are left unchecked.
                if (seats[i].avatarShown) {
                    EXPECT_EQ(avatar->GetLabel()->IsVisible(), seats[i].login != nullptr);
                    if (seats[i].login) {
                        EXPECT_EQ(std::string(avatar->GetText().c_str()), seats[i].login);
                    }
                }
                EXPECT_EQ(joins[i]->IsVisible(), seats[i].joinShown);
                if (seats[i].joinShown) {
                    EXPECT_EQ(joins[i]->IsEnabled(), seats[i].joinEnabled);
                }
            }
            // The owner sits in a required seat here. The value 41 is the red part of that look;
            // reserved and optional seats have 73 and 64 in the test without a seat list.
            EXPECT_EQ(avatars[0]->GetBgColor().r, 41) << "an occupied seat looks required";
            // The waiting column: cid, then dot's reservation, then the join button.
            ASSERT_EQ(panel->GetWaitingAvatars().size(), 2u);
            EXPECT_EQ(std::string(panel->GetWaitingAvatars()[0]->GetText().c_str()), "cid");
            // The place kept for dot shows no name, while cid, who is really in the session, does.
            EXPECT_FALSE(panel->GetWaitingAvatars()[1]->GetLabel()->IsVisible());
            EXPECT_TRUE(panel->GetWaitingArea()->IsVisible());
            // Two avatars and the join button. A higher number after a refresh would mean that old
            // entries were left behind.
            EXPECT_EQ(panel->GetWaitingArea()->GetChildren().size(), 3u);
            EXPECT_EQ(panel->GetJoinButton()->GetParent(), panel->GetWaitingArea());
            EXPECT_EQ(std::string(panel->GetJoinButton()->GetText().c_str()), "Join");
            // ann may join only with her reservation; the button then stands below the two rows.
            EXPECT_EQ(panel->GetJoinButton()->IsVisible(), annReserved);
            if (annReserved) {
                // Each row takes a gap of 20 and a height of 100, so after two rows the button
                // stands at 240.
                EXPECT_EQ(panel->GetJoinButton()->GetY(), 2 * (20.0f + 100.0f));
            }
            panel->UpdateUIState();
        }

        // Running: no waiting column and no seat join buttons.
        session->SetState(1);
        Dispatch(LobbyEvent::SessionUpdateStatus);
        EXPECT_FALSE(panel->GetWaitingArea()->IsVisible());
        for (const auto& join : joins)
            EXPECT_FALSE(join->IsVisible());
    }
}

TEST_F(SessionDetailTest, SeatsWithoutASeatListShowTheirKindsAndTheReservedLogin)
{
    // The last argument is false here: the session has entries but no seat list. Their ids are -1,
    // as with the seatless entries of the test above, yet each now gets a seat avatar instead of a
    // place in the waiting column.
    Ptr<MultiplayerSession> session = PanelSession(30, "Night run", 0, 20, {{20, "bea"}},
                                                   {{-1, "", 20, "", kRequired},
                                                    {-1, "", kNobody, "zed", kReserved},
                                                    {-1, "", kNobody, "", kOptional},
                                                    {-1, "", kNobody, "", kClosed}},
                                                   false);
    open(session);
    const auto& avatars = panel->GetSlotAvatars();
    ASSERT_EQ(avatars.size(), 4u) << "every seat when the server listed none";
    EXPECT_EQ(std::string(avatars[0]->GetText().c_str()), "bea");
    EXPECT_EQ(avatars[0]->GetBgColor().r, 41);
    EXPECT_EQ(std::string(avatars[1]->GetText().c_str()), "zed");
    EXPECT_TRUE(avatars[1]->GetLabel()->IsVisible());
    // The background tells the kinds apart by its red part: 41 for the occupied required seat, 73
    // for the reserved one and 64 for the optional one.
    EXPECT_EQ(avatars[1]->GetBgColor().r, 73);
    EXPECT_EQ(avatars[2]->GetBgColor().r, 64);
    EXPECT_FALSE(avatars[3]->IsVisible()) << "a closed seat";
    // No entry has a seat id that could be asked for, so no seat offers a join button although the
    // session is open.
    for (const auto& join : panel->GetSlotJoinButtons())
        EXPECT_FALSE(join->IsVisible());
    EXPECT_FALSE(panel->GetWaitingArea()->IsVisible());
}

TEST_F(SessionDetailTest, SeatTooltipsOfferTheProfileAndKickOnlyWhereTheyApply)
{
    const struct {
        const char* what;
        int owner;
        int seat;
        const char* tooltip;
        // The user the profile and kick buttons act on, or -1 when the seat is empty and neither
        // button is offered.
        int tooltipUser;
    } cases[] = {
        {"the owner's own seat", kAnn, 0, "Owner/Session Owner profile@-175", kAnn},
        {"an empty required seat", kAnn, 1, "Required/Required Player", -1},
        {"another player's seat, as owner", kAnn, 2, "Optional/Optional Player profile@-400 kick@50", 30},
        {"a server user's seat (id 20)", kAnn, 3, "Optional/Optional Player profile@-175", 20},
        {"a player who holds a reservation", kAnn, 4, "Reserved/Reserved Player profile@-175", 31},
        {"another player's seat, not as owner", 20, 2, "Optional/Optional Player profile@-175", 30},
        {"a closed seat", kAnn, 5, "Closed/Closed slot", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<PanelPerson> users{{kAnn, "ann"}, {20, "bea"}, {30, "cid"}, {31, "dot"}};
        // Seat 0 holds the owner and seat 3 the other one of ann and user 20, so all four users
        // have a seat whichever of the two owns the session.
        std::vector<PanelSeat> seats{{0, "Seat 1", c.owner == kAnn ? kAnn : 20, "", kRequired},
                                     {1, "Seat 2", kNobody, "", kRequired},
                                     {2, "Seat 3", 30, "", kOptional},
                                     {3, "Seat 4", c.owner == kAnn ? 20 : kAnn, "", kOptional},
                                     {4, "Seat 5", 31, "", kReserved},
                                     {5, "Seat 6", kNobody, "", kClosed}};
        Ptr<MultiplayerSession> session = PanelSession(30, "Night run", 0, c.owner, users, seats);
        // Filed under the user id of the player who sits in seat id 4. This is what sets that
        // player apart from user 30, whom the owner may kick.
        session->reservations[31] = TEV::Reservation("dot", 4);
        open(session);
        // Read after the panel is open, so the difference below counts the tooltip alone.
        const int displayedBefore = scene->displayed;
        EXPECT_TRUE(press(panel->GetSlotButtons()[size_t(c.seat)].Get()));
        EXPECT_EQ(Tooltip(), c.tooltip);
        EXPECT_EQ(panel->GetTooltipUserId(), c.tooltipUser);
        EXPECT_EQ(scene->displayed, displayedBefore + 1);
    }

    // A choice in the tooltip, or a tap beside it, puts it away.
    const int hiddenBefore = scene->hidden;
    TEV::UIOnSelectEvent select;
    // The panel of the last row is still open. Ann owns its session and user 30 sits in this seat,
    // so both buttons are up before the tooltip is put away.
    press(panel->GetSlotButtons()[2].Get());
    EXPECT_TRUE(panel->ProcessGesture(panel->GetTooltipList()->GetAccepterFace(), &select));
    EXPECT_EQ(Tooltip(), "none");
    EXPECT_EQ(scene->hidden, hiddenBefore + 1);
    // So does the back key, once.
    press(panel->GetSlotButtons()[2].Get());
    EXPECT_TRUE(panel->ProcessBackButton());
    EXPECT_EQ(Tooltip(), "none");
    EXPECT_FALSE(panel->GetKickButton()->IsVisible());
    // With no tooltip left to close, the panel does not take the key, and whoever comes next can
    // use it.
    EXPECT_FALSE(panel->ProcessBackButton());
}

TEST_F(SessionDetailTest, InARunningSessionASeatTapOpensThePlayersProfile)
{
    open(PanelSession(30, "Night run", 1, 20, {{20, "bea"}, {kAnn, "ann"}}, FourSeats(20, kAnn)));
    // The same tap that opens a tooltip in an open session goes straight to the profile here, even
    // for ann's own seat.
    EXPECT_TRUE(press(panel->GetSlotButtons()[1].Get()));
    EXPECT_EQ(game->profileWindows, std::vector<int>{kAnn});
    EXPECT_TRUE(press(panel->GetSlotButtons()[2].Get()));
    // The tap counts as handled, but the list of opened profiles stays as it was after the first
    // one.
    EXPECT_EQ(game->profileWindows, std::vector<int>{kAnn}) << "an empty seat has no profile";
    EXPECT_EQ(Tooltip(), "none");
}

TEST_F(SessionDetailTest, OnlyTheSessionsStateUserAndOwnerEventsRefreshThePanel)
{
    const struct {
        LobbyEvent::Type type;
        bool refreshes;
    } cases[] = {
        {LobbyEvent::SessionCreated, false},
        {LobbyEvent::SessionFullUpdate, false},
        {LobbyEvent::SessionCanceled, false},
        {LobbyEvent::SessionUpdateSettings, true},
        {LobbyEvent::SessionUpdateStatus, true},
        {LobbyEvent::SessionUpdateTurn, false},
        {LobbyEvent::SessionUpdateUserJoin, true},
        {LobbyEvent::SessionUpdateUserLeft, true},
        {LobbyEvent::SessionUpdateUserGameLeft, false},
        {LobbyEvent::SessionUpdateUserDecision, false},
        {LobbyEvent::SessionUpdateUserExpired, false},
        {LobbyEvent::SessionUpdateUserSlotChange, true},
        {LobbyEvent::SessionUpdateUserOwnerChange, true},
        {LobbyEvent::SessionChatUnseenUpdate, false},
    };
    open(PanelSession(30, "Night run", 0, 20, {{20, "bea"}, {kAnn, "ann"}}, FourSeats(20, kAnn)));
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.type));
        // The panel stays open over all rows, so each row counts from where the previous one
        // ended. The expected difference is exactly one: a second refresh for the same event would
        // fail too.
        const int before = panel->refreshes;
        Dispatch(c.type);
        EXPECT_EQ(panel->refreshes - before, c.refreshes ? 1 : 0);
    }

    // The state, the owner and the user events carry their own changes.
    EXPECT_EQ(TEV::test::VisibleActions(*panel), "Leave Game");
    // Changing the session alone does not tell the panel anything; the owner event that follows
    // makes it read the new owner and swap the member's button for the owner's.
    shown->ownerId = kAnn;
    Dispatch(LobbyEvent::SessionUpdateUserOwnerChange);
    EXPECT_TRUE(panel->IsOwner());
    EXPECT_EQ(TEV::test::VisibleActions(*panel), "Delete Game, Start Game");
    shown->SetState(2);
    Dispatch(LobbyEvent::SessionUpdateStatus);
    EXPECT_TRUE(panel->IsFinished());
    EXPECT_EQ(TEV::test::VisibleActions(*panel), "Drop Game, Load Game");
    // User events are refreshed by a range of type numbers. 19 and 24 are its two ends and 22 lies
    // inside, while 18 and 25 lie just outside and must leave the panel alone.
    for (int type : {18, 19, 22, 24, 25}) {
        const int before = panel->refreshes;
        TEV::LobbyUserEvent event(LobbyEvent::Type(type), 20);
        panel->ProcessUserUpdate(&event);
        EXPECT_EQ(panel->refreshes - before, type >= 19 && type <= 24 ? 1 : 0) << type;
    }
}

TEST_F(SessionDetailTest, EachControlSendsItsRequestOrRaisesItsEvent)
{
    // Looks at the newest message each time it is called. The fallback -99 keeps a missing key
    // apart from -1, which is a real value for a seat.
    const auto data = [&](const char* key) { return LastData() ? LastData()->GetValueAsInt(key, -99) : -99; };
    // Owner of an open session with enough players.
    open(PanelSession(30, "Night run", 0, kAnn, {{kAnn, "ann"}, {20, "bea"}}, FourSeats(kAnn, 20)));
    // Closing just raises the event; the panel stays usable until its listener acts, which is why
    // the same panel can start and delete the session afterwards.
    EXPECT_TRUE(press(panel->GetCloseButton()));
    EXPECT_EQ(events, std::vector<std::string>{"lobby:UIWindowCloseEvent"});
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(press(panel->GetStartButton()));
    EXPECT_EQ(Sent(), std::vector<std::string>{"TEV_LobbyStartSessionRequest"});
    events.clear();
    EXPECT_TRUE(press(panel->GetDeleteButton()));
    // Deleting does two things: it asks the server to cancel the session and raises the same event
    // as the close button.
    EXPECT_EQ(events, std::vector<std::string>{"lobby:UIWindowCloseEvent"});
    EXPECT_EQ(Sent().back(), "TEV_LobbyCancelSessionRequest");

    // An outsider joins without a seat, or takes a free one.
    events.clear();
    open(PanelSession(31, "Night run", 0, 20, {{20, "bea"}}, FourSeats(20)));
    EXPECT_TRUE(press(panel->GetJoinButton()));
    EXPECT_EQ(Sent().back(), "TEV_LobbyJoinSessionRequest");
    // A seat id of -1 asks to join without choosing a seat.
    EXPECT_EQ(data("slot_id"), -1);
    EXPECT_EQ(data("session_id"), 31);
    EXPECT_EQ(events, std::vector<std::string>{"lobby:OnJoinEvent"});
    EXPECT_TRUE(press(panel->GetSlotJoinButtons()[2].Get()));
    EXPECT_EQ(Sent().back(), "TEV_LobbyJoinSessionRequest");
    EXPECT_EQ(data("slot_id"), 2);

    // A member leaves; the leave is not taken as handled.
    open(PanelSession(32, "Night run", 0, 20, {{20, "bea"}, {kAnn, "ann"}}, FourSeats(20, kAnn)));
    EXPECT_FALSE(press(panel->GetLeaveButton()));
    EXPECT_EQ(Sent().back(), "TEV_LobbyLeaveSessionRequest");

    // The name shows the received messages only with the developer console on.
    EXPECT_TRUE(press(panel->GetNameButton()));
    EXPECT_FALSE(panel->GetEventList()->IsVisible());
    game->debugConsoleVisible = true;
    EXPECT_TRUE(press(panel->GetNameButton()));
    EXPECT_TRUE(panel->GetEventList()->IsVisible());
    EXPECT_TRUE(press(panel->GetNameButton()));
    EXPECT_FALSE(panel->GetEventList()->IsVisible());
    game->debugConsoleVisible = false;
}

// The listener gives up the last references to the panel while the panel is still handling the
// press. The cancel request has to reach the client all the same.
TEST_F(SessionDetailTest, ALobbyThatDropsThePanelOnItsCloseEventStillGetsTheCancel)
{
    open(PanelSession(30, "Night run", 0, kAnn, {{kAnn, "ann"}}, FourSeats(kAnn)));
    // As the lobby does: the closing panel leaves its holder and the lobby lets it go.
    log->onCall = [&] {
        // The holder's reference goes first and the fixture's next, as both keep the panel alive.
        panel->RemoveFromParent();
        panel = nullptr;
    };
    // The listener clears the fixture's pointer during the call, so the gesture is sent through
    // this raw pointer, which is not used once the call has returned.
    SessionDetail* closing = panel.Get();
    // Holds a reference of its own, so the button outlives a panel that goes away in the middle of
    // the gesture.
    const Ptr<TEV::UITextButton> deleteButton = closing->GetDeleteButton();
    TEV::UIButtonEvent push;
    EXPECT_TRUE(closing->ProcessGesture(deleteButton->GetAccepterFace(), &push));
    // Taken out again so that a later event cannot run it a second time.
    log->onCall = nullptr;
    EXPECT_FALSE(panel);
    EXPECT_EQ(Sent(), std::vector<std::string>{"TEV_LobbyCancelSessionRequest"});
}

TEST_F(SessionDetailTest, ALockedSessionIsNotLoadedAndTheLobbyShowsItsNotice)
{
    Ptr<MultiplayerSession> session = PanelSession(33, "Night run", 6, 20, {{20, "bea"}, {kAnn, "ann"}}, {}, false);
    session->type = MultiplayerSession::Running;
    // The session is entered in the lobby's list of running sessions under its own id, so the
    // lobby knows it as well as the panel does.
    lobby->runningSessions[33] = session;
    open(session);
    const size_t before = Sent().size();
    // The button is pressed down for real first, and the check that it is held gives meaning to
    // the last line, where the refused load must have released it.
    panel->GetLoadButton()->Press();
    ASSERT_TRUE(panel->GetLoadButton()->IsHeld());
    EXPECT_TRUE(press(panel->GetLoadButton()));
    // The load event is raised even though no request goes out; the notice is counted on the
    // scene, not on the panel.
    EXPECT_EQ(events, std::vector<std::string>{"lobby:OnSendSessionLoadEvent"});
    EXPECT_EQ(Sent().size(), before);
    EXPECT_EQ(scene->lockedNotices, 1);
    EXPECT_FALSE(panel->GetLoadButton()->IsHeld());
}

TEST_F(SessionDetailTest, AMoveToAnotherSeatWaitsForTheSeatChangeBeforeTheNext)
{
    open(PanelSession(30, "Night run", 0, 20, {{20, "bea"}, {kAnn, "ann"}}, FourSeats(20, kAnn)));
    // Seated, ann may step out of the seats into the waiting column.
    ASSERT_TRUE(panel->GetLeaveSlotButton()->IsVisible());
    EXPECT_EQ(panel->GetLeaveSlotButton()->GetParent(), panel->GetWaitingArea());
    // For someone already in the session the seat's join button sends a move, not the join request
    // an outsider's press sends.
    EXPECT_TRUE(press(panel->GetSlotJoinButtons()[2].Get()));
    EXPECT_EQ(Sent(), std::vector<std::string>{"move_to_slot"});
    ASSERT_TRUE(LastData());
    EXPECT_EQ(LastData()->GetValueAsInt("sessionID", -9), 30);
    EXPECT_EQ(LastData()->GetValueAsInt("userID", -9), kAnn);
    EXPECT_EQ(LastData()->GetValueAsInt("slotID", -9), 2);
    EXPECT_EQ(LastData()->GetValueAsInt("gameID", -9), 1);
    EXPECT_TRUE(LastData()->HasKey("version"));
    EXPECT_TRUE(LastData()->HasKey("appID"));
    // Remembers whose move is out. While it is set, further moves are swallowed: the presses below
    // count as handled but send nothing.
    EXPECT_EQ(panel->GetPendingMoveUserId(), kAnn);
    // Neither another seat nor the waiting column while the first move is out.
    EXPECT_TRUE(press(panel->GetSlotJoinButtons()[3].Get()));
    EXPECT_TRUE(press(panel->GetLeaveSlotButton()));
    EXPECT_EQ(Sent().size(), 1u);
    // This event refreshes the panel as well, but a refresh is not the answer to the move.
    Dispatch(LobbyEvent::SessionUpdateUserJoin);
    EXPECT_TRUE(press(panel->GetLeaveSlotButton()));
    EXPECT_EQ(Sent().size(), 1u) << "only the seat change ends the wait";
    Dispatch(LobbyEvent::SessionUpdateUserSlotChange);
    // Back at -1, the value for no move under way, so the next press is sent again.
    EXPECT_EQ(panel->GetPendingMoveUserId(), -1);
    EXPECT_TRUE(press(panel->GetLeaveSlotButton()));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"move_to_slot", "move_to_slot"}));
    // Leaving the seat is a move too, with -1 as the seat to go to.
    EXPECT_EQ(LastData()->GetValueAsInt("slotID", -9), -1);
}

TEST_F(SessionDetailTest, DropAndKickAskFirstAndSendOnlyOnYes)
{
    // Drop a running session: "No" sends nothing, "Yes" drops and closes the panel.
    open(PanelSession(30, "Night run", 1, 20, {{20, "bea"}, {kAnn, "ann"}}, FourSeats(20, kAnn)));
    EXPECT_TRUE(press(panel->GetDropButton()));
    ASSERT_TRUE(panel->GetDropDialog());
    EXPECT_EQ(panel->GetDropDialog()->GetParent(), scene->GetRoot());
    // A third of the width of the game created in SetUp, which makes 400.
    EXPECT_FLOAT_EQ(panel->GetDropDialog()->GetContent()->GetWidth(), 1200.0f / 3);
    ASSERT_TRUE(answer(panel->GetDropDialog(), false));
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(events.empty());
    // Saying "No" leaves the panel as it was, so the same button can ask again.
    EXPECT_TRUE(press(panel->GetDropButton()));
    ASSERT_TRUE(answer(panel->GetDropDialog(), true));
    EXPECT_EQ(Sent(), std::vector<std::string>{"user_dropped_game"});
    EXPECT_EQ(LastData()->GetValueAsInt("sessionID", -9), 30);
    EXPECT_EQ(LastData()->GetValueAsInt("userID", -9), kAnn);
    EXPECT_TRUE(game->GetNetClient()->GetSentMessages().back()->IsSendFlagSet()) << "kept for a reconnection";
    EXPECT_EQ(events, std::vector<std::string>{"lobby:UIWindowCloseEvent"});

    // Kick cid out of ann's open session.
    Ptr<MultiplayerSession> session =
        PanelSession(31, "Night <b>run</b>", 0, kAnn, {{kAnn, "ann"}, {30, "<i>cid</i>"}}, FourSeats(kAnn, 30));
    open(session);
    press(panel->GetSlotButtons()[1].Get());
    ASSERT_TRUE(panel->GetKickButton()->IsVisible());
    EXPECT_TRUE(press(panel->GetKickButton()));
    EXPECT_EQ(Tooltip(), "none");
    auto* kick = dynamic_cast<TEV::ConfirmDialog*>(panel->GetKickDialog());
    ASSERT_TRUE(kick);
    EXPECT_EQ(std::string(kick->GetTextArea()->GetText().c_str()),
              "Do you really want to kick &lt;i&gt;cid&lt;/i&gt; from Night &lt;b&gt;run&lt;/b&gt;?");
    // The fixture's list still holds the drop from the first half, so the kick is counted from
    // here.
    const size_t before = Sent().size();
    ASSERT_TRUE(answer(kick, true));
    ASSERT_EQ(Sent().size(), before + 1);
    EXPECT_EQ(Sent().back(), "TEV_LobbyKickUserRequest");
    EXPECT_EQ(LastData()->GetValueAsInt("kicked_user", -9), 30);

    // Gone before the kick is pressed: no question at all.
    press(panel->GetSlotButtons()[1].Get());
    // No event is dispatched, so the tooltip still offers the kick for user 30. The panel has to
    // look the user up again when the button is pressed.
    session->RemoveOnlineUser(30);
    TEV::UIWindow* previous = panel->GetKickDialog();
    EXPECT_TRUE(press(panel->GetKickButton()));
    // The panel still points to the dialog already answered; a new question would have replaced
    // it.
    EXPECT_EQ(panel->GetKickDialog(), previous) << "no new question";
    EXPECT_EQ(panel->KickQuestion(30), Kiln::String());
}

TEST_F(SessionDetailTest, TheEventListHasTheCreationRowAndOneRowPerReceivedMessage)
{
    Ptr<MultiplayerSession> session = PanelSession(30, "Night run", 0, 20, {{20, "bea"}}, FourSeats(20));
    open(session);
    TEV::SessionEventAdaper* adapter = panel->GetEventAdapter();
    ASSERT_TRUE(adapter);
    EXPECT_EQ(adapter->GetCount(), 1);
    const std::string created = adapter->GetRowText(0).c_str();
    // Searching backwards from position 0 can match at the very start alone, so this tests for a
    // prefix.
    EXPECT_EQ(created.rfind("Data created: ", 0), 0u) << created;
    EXPECT_NE(created.find("2026"), std::string::npos) << created;
    EXPECT_EQ(created.find('\n'), std::string::npos) << "one line";

    TEV::LobbyUserJoinUpdate join;
    // Message times are in milliseconds; this one is a minute after the fixed clock, at 12:01.
    join.timestamp = (kNowSeconds + 60) * 1000;
    session->AddReceivedMsg(join);
    TEV::LobbyUserChangeSlotUpdate move;
    session->AddReceivedMsg(move);
    // The list grows although the panel was not reopened or refreshed: the adapter counts the
    // session's messages when asked.
    EXPECT_EQ(adapter->GetCount(), 3);
    const std::string first = adapter->GetRowText(1).c_str();
    EXPECT_EQ(first.rfind("UserJoinUpdate: ", 0), 0u) << first;
    EXPECT_NE(first.find("2026"), std::string::npos) << first;
    EXPECT_EQ(std::string(adapter->GetRowText(2).c_str()).rfind("UserChangeSlotUpdate: ", 0), 0u);
    // No old row is passed in for reuse, so the adapter has to build one. It takes its width from
    // the list and has a fixed height.
    Ptr<TEV::Component> row = adapter->GetComponent(1, nullptr, panel->GetEventList(), false);
    ASSERT_TRUE(row);
    EXPECT_FLOAT_EQ(row->GetWidth(), panel->GetEventList()->GetWidth());
    EXPECT_FLOAT_EQ(row->GetHeight(), 50.0f);
}

TEST_F(SessionDetailTest, ClosingThePanelTakesItsTooltipAndKickQuestionOffTheScene)
{
    // Both ways out must clean up alike, because an owner may close the panel or merely take it
    // out of its parent.
    for (bool bySafelyClose : {true, false}) {
        SCOPED_TRACE(bySafelyClose ? "SafelyClose" : "removed from its parent");
        open(PanelSession(30, "Night run", 0, kAnn, {{kAnn, "ann"}, {30, "cid"}}, FourSeats(kAnn, 30)));
        TEV::Component* root = scene->GetRoot();
        // The tooltip is a child of the root and not of the panel, so removing the panel does not
        // take it along by itself.
        EXPECT_EQ(panel->GetTooltipList()->GetParent(), root);
        press(panel->GetSlotButtons()[1].Get());
        press(panel->GetKickButton());
        TEV::UIWindow* kick = panel->GetKickDialog();
        ASSERT_TRUE(kick);
        ASSERT_TRUE(kick->IsShown());
        if (bySafelyClose)
            panel->SafelyClose();
        else
            panel->RemoveFromParent();
        for (TEV::Component* part : {static_cast<TEV::Component*>(panel->GetTooltipList()),
                                     static_cast<TEV::Component*>(panel->GetProfileButton()),
                                     static_cast<TEV::Component*>(panel->GetKickButton())})
            EXPECT_EQ(part->GetParent(), nullptr);
        EXPECT_FALSE(kick->IsShown());
        // Let go here so that open() in the next round does not close this panel a second time.
        // The kick dialog is therefore checked before this line.
        panel = nullptr;
    }
}

}  // namespace session_detail_test
