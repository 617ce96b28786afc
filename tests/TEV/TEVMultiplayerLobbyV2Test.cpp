// The framework's lobby screen without a server: its layout in both orientations, how lobby
// events reach its reactions, lists and panel, what a tap, a double tap and the back key do,
// the panel's life through list reloads, creations and cancellations, the overlay and the
// notices, and how a server list merges into a vector of sessions.
#include "TEVMultiplayerLobbyV2Fixture.h"

#include "TEV/TEVLobbyChat.h"
#include "TEV/TEVLobbyNotices.h"
#include "TEV/TEVOnlineMultiplayerHelp.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVUIScrollList.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUsersData.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnNetMessage.h"

#include "FakeClock.h"

#include "s3eTimer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lobby_scene_test {

using TEV::LobbyEvent;
using TEV::MultiplayerLobbyV2;
using TEV::MultiplayerSession;
using TEV::test::HoldSession;
using TEV::test::PanelPerson;
using TEV::test::PanelSession;

constexpr int kAnn = 7;
constexpr int kBea = 20;
constexpr int kCid = 30;
constexpr int kNowSeconds = 1781524800;

// bea's open session 40, ann's open session 43, the running sessions 42 and 41 (locked).
void FillLobby(TEV::LobbyData& lobby)
{
    HoldSession(lobby, PanelSession(40, "Night run", 0, kBea, {{kBea, "bea"}}, {}, false), MultiplayerSession::Open);
    HoldSession(lobby, PanelSession(43, "Ann's cargo run", 0, kAnn, {{kAnn, "ann"}, {kCid, "cid"}}, {}, false),
                MultiplayerSession::Open);
    HoldSession(lobby, PanelSession(42, "Long haul", 1, kBea, {{kBea, "bea"}, {kAnn, "ann"}}, {}, false),
                MultiplayerSession::Running);
    HoldSession(lobby, PanelSession(41, "Locked one", 6, kBea, {{kBea, "bea"}, {kAnn, "ann"}}, {}, false),
                MultiplayerSession::Running);
    lobby.listLoaded = true;
}

class LobbySceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FakeClock::install();
        s3eTimerSetUTC_internal(int64_t(kNowSeconds) * 1000);
        game = new TEV::test::TestGame(1920, 1080);
        game->AddDataProvider(new TEV::UsersData);
        lobby = new TEV::LobbyData(false, true, nullptr);
        lobby->autoLoadLists = false;
        game->AddDataProvider(lobby.Get());
        Ptr<Kiln::OnlineAccount> ann = new Kiln::OnlineAccount(kAnn);
        ann->login = "ann";
        lobby->ChangeOnlineAccount(ann);
        FillLobby(*lobby);
    }
    void TearDown() override
    {
        if (game)
            game->ClearScenes();
        scene = nullptr;
        lobby = nullptr;
        game = nullptr;
        FakeClock::uninstall();
    }
    TEV::test::LoggingLobby& Load()
    {
        scene = new TEV::test::LoggingLobby;
        game->AddScene(scene.Get());
        scene->TakeLog();
        return *scene;
    }
    Ptr<MultiplayerSession> Session(int id) const { return lobby->GetSession(id); }
    // The list's tap on the session at position, as the list reports it.
    bool Select(TEV::LobbyList* list, int position)
    {
        list->SetSelected(position, false);
        TEV::UIOnSelectEvent select;
        select.position = position;
        return scene->ProcessGesture(list->GetAccepterFace(), &select);
    }
    bool Confirm(TEV::LobbyList* list, int position)
    {
        list->SetSelected(position, false);
        TEV::UIOnSelectConfirmEvent confirm;
        confirm.position = position;
        return scene->ProcessGesture(list->GetAccepterFace(), &confirm);
    }
    void Raise(const Ptr<LobbyEvent>& event) { lobby->InvokeListeners(event.Get()); }
    int Open() const { return scene->openCounter->changes; }
    int Running() const { return scene->runningCounter->changes; }

    Ptr<TEV::test::TestGame> game;
    Ptr<TEV::LobbyData> lobby;
    Ptr<TEV::test::LoggingLobby> scene;
};

TEST_F(LobbySceneTest, LandscapeAndPortraitPlaceTheListsChatAndPanelColumns)
{
    struct Case {
        int width, height;
        bool portrait;
        const char* chat;    // x y w h
        const char* detail;  // x y w h
        const char* open;
    } const cases[] = {
        // D = W / 5 = 384; L = 1536; the running list ends at 375.
        {1920, 1080, false, "768 375 768 705", "0 375 768 705", "1536 300 384 780"},
        // D = W / 3 = 360; L = 720; R = 1545 split in two.
        {1080, 1920, true, "0 1147.5 720 772.5", "0 375 720 772.5", "720 300 360 1620"},
    };
    auto rect = [](const TEV::Component* c) {
        char text[96];
        std::snprintf(text, sizeof text, "%g %g %g %g", c->GetLeft(), c->GetTop(), c->GetWidth(), c->GetHeight());
        return std::string(text);
    };
    for (const Case& c : cases) {
        game->ClearScenes();
        game = nullptr;
        lobby = nullptr;
        game = new TEV::test::TestGame(c.width, c.height);
        lobby = new TEV::LobbyData(false, true, nullptr);
        lobby->autoLoadLists = false;
        game->AddDataProvider(lobby.Get());
        Load();
        SCOPED_TRACE(c.width);
        EXPECT_EQ(scene->IsPortrait(), c.portrait);
        EXPECT_EQ(scene->IsWide(), !c.portrait);
        EXPECT_EQ(scene->GetSideMargin(), 0.0f);
        EXPECT_EQ(rect(scene->GetChatHolder()), c.chat);
        EXPECT_EQ(rect(scene->GetDetailHolder()), c.detail);
        EXPECT_EQ(rect(scene->GetOpenList()), c.open);
        EXPECT_EQ(rect(scene->GetCloseButton()), std::to_string(c.width - 150) + " 0 150 150");
        // The header stops where the close button begins.
        EXPECT_EQ(scene->GetHeaderArea()->GetRight(), scene->GetCloseButton()->GetLeft());
        EXPECT_EQ(scene->GetConnectionOverlay()->GetParent(), scene->GetRoot());
        EXPECT_TRUE(scene->GetConnectionOverlay()->IsVisible()) << "no connection yet";
    }
}

TEST_F(LobbySceneTest, SessionEventsReachTheirReactionAndRefreshTheirSessionsList)
{
    using E = LobbyEvent;
    Load();
    struct Case {
        E::Type type;
        const char* reaction;  // empty: none
        int open, running;     // refreshes for an open session
    } const cases[] = {
        {E::SessionCreated, "OnSessionCreated", 1, 0},
        {E::SessionFullUpdate, "", 0, 0},
        {E::SessionCanceled, "OnSessionCanceled", 1, 0},
        {E::SessionUpdateSettings, "OnSessionUpdateSettings", 1, 0},
        {E::SessionUpdateStatus, "OnSessionUpdateStatus", 1, 1},
        {E::SessionUpdateTurn, "OnSessionUpdateTurn", 1, 0},
        {E::SessionUpdateUserJoin, "OnSessionUpdateUserJoin", 1, 0},
        {E::SessionUpdateUserLeft, "OnSessionUpdateUserLeft", 1, 0},
        {E::SessionUpdateUserGameLeft, "OnSessionUpdateUserGameLeft", 1, 0},
        {E::SessionUpdateUserDecision, "OnSessionUpdateUserDecision", 1, 0},
        {E::SessionUpdateUserExpired, "OnSessionUpdateUserExpired", 1, 0},
        {E::SessionUpdateUserSlotChange, "OnSessionUpdateUserSlotChange", 1, 0},
        {E::SessionUpdateUserOwnerChange, "OnSessionUpdateUserOwnerChange", 1, 0},
        {E::SessionChatUnseenUpdate, "OnSessionChatUnseenUpdate", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const int open = Open(), running = Running();
        Ptr<LobbyEvent> event = new TEV::LobbySessionEvent(c.type, Session(40));
        Raise(event);
        const std::vector<std::string> expected =
            *c.reaction ? std::vector<std::string>{c.reaction} : std::vector<std::string>{};
        EXPECT_EQ(scene->TakeLog(), expected);
        EXPECT_EQ(Open() - open, c.open);
        EXPECT_EQ(Running() - running, c.running);
    }

    // A running session's events refresh the running list; a session in neither list and
    // an event without a session refresh nothing.
    int open = Open(), running = Running();
    Ptr<LobbyEvent> turn = new TEV::LobbySessionEvent(E::SessionUpdateTurn, Session(42));
    Raise(turn);
    EXPECT_EQ(Open() - open, 0);
    EXPECT_EQ(Running() - running, 1);
    Ptr<MultiplayerSession> stray = PanelSession(99, "Elsewhere", 0, kBea, {}, {}, false);
    Ptr<LobbyEvent> strayTurn = new TEV::LobbySessionEvent(E::SessionUpdateTurn, stray);
    Ptr<LobbyEvent> empty = new TEV::LobbySessionEvent(E::SessionCanceled, nullptr);
    open = Open();
    running = Running();
    Raise(strayTurn);
    Raise(empty);
    EXPECT_EQ(Open() - open, 0);
    EXPECT_EQ(Running() - running, 0);
}

TEST_F(LobbySceneTest, UserEventsRefreshBothListsAndThePanelOnlyForItsUsers)
{
    using E = LobbyEvent;
    Load();
    scene->PutSessionOnDetail(43);
    ASSERT_TRUE(scene->Detail());
    struct Case {
        E::Type type;
        const char* reaction;
    } const cases[] = {
        {E::UserUpdateAvatar, "OnUserUpdateAvatar"}, {E::UserUpdateLogin, "OnUserUpdateLogin"},
        {E::UserUpdateRank, "OnUserUpdateRank"},     {E::UserUpdateStatus, "OnUserUpdateStatus"},
        {E::UserUpdateSex, "OnUserUpdateSex"},       {E::UserUpdateColor, "OnUserUpdateColor"},
    };
    for (const Case& c : cases) {
        for (int user : {kCid, kBea}) {
            SCOPED_TRACE(std::to_string(c.type) + " for user " + std::to_string(user));
            const int open = Open(), running = Running(), panel = scene->Detail()->uiUpdates;
            Ptr<LobbyEvent> event = new TEV::LobbyUserEvent(c.type, user);
            Raise(event);
            EXPECT_EQ(scene->TakeLog(), std::vector<std::string>{c.reaction});
            EXPECT_EQ(Open() - open, 1);
            EXPECT_EQ(Running() - running, 1);
            // cid sits in session 43, bea does not.
            EXPECT_EQ(scene->Detail()->uiUpdates - panel, user == kCid ? 1 : 0);
        }
    }
}

TEST_F(LobbySceneTest, LobbyEventsOneToFourReachTheirReactionsAndOthersAreIgnored)
{
    using E = LobbyEvent;
    Load();
    scene->GetConnectionOverlay()->SetVisible(false);
    struct Case {
        E::Type type;
        const char* reaction;
    } const cases[] = {{E::ListLoading, "OnListLoading"},
                       {E::ListUpdate, "OnListUpdate"},
                       {E::LobbyNumbersUpdate, "OnLobbyNumbersUpdate"},
                       {E::LobbyMsg, "OnLobbyMsg"}};
    for (const Case& c : cases) {
        Ptr<LobbyEvent> event = new LobbyEvent(c.type);
        Raise(event);
        EXPECT_EQ(scene->TakeLog(), std::vector<std::string>{c.reaction}) << c.type;
        if (c.type == E::ListLoading) {
            EXPECT_TRUE(scene->GetConnectionOverlay()->IsVisible());
        }
        if (c.type == E::ListUpdate) {
            EXPECT_FALSE(scene->GetConnectionOverlay()->IsVisible());
        }
    }
    // A plain lobby event of a session type, and a live join (type 20 of its own class).
    Ptr<LobbyEvent> bare = new LobbyEvent(E::SessionCreated);
    Ptr<LobbyEvent> join = new TEV::LobbyLiveSessionJoinEvent(Session(40), nullptr);
    Raise(bare);
    Raise(join);
    EXPECT_TRUE(scene->TakeLog().empty());
}

TEST_F(LobbySceneTest, TapsToggleThePanelAndClearTheOtherListsSelection)
{
    Load();
    TEV::LobbyList* open = scene->GetOpenList();
    TEV::LobbyList* running = scene->GetRunningList();
    ASSERT_EQ(scene->GetOpenAdapter()->GetCount(), 2);
    ASSERT_EQ(scene->GetRunningAdapter()->GetCount(), 2);
    const int first = scene->GetOpenAdapter()->GetSessionOn(0)->GetSessionId();
    const int second = scene->GetOpenAdapter()->GetSessionOn(1)->GetSessionId();
    const int runningFirst = scene->GetRunningAdapter()->GetSessionOn(0)->GetSessionId();

    struct Step {
        const char* what;
        TEV::LobbyList* list;
        int position;
        int shown;  // the session on the panel after the tap, -1 none
        int openSelected, runningSelected;
    } const steps[] = {
        {"an open session", open, 0, first, 0, -1},         {"the shown session again", open, 0, -1, -1, -1},
        {"the first again", open, 0, first, 0, -1},         {"another one", open, 1, second, 1, -1},
        {"a running one", running, 0, runningFirst, -1, 0}, {"back to an open one", open, 0, first, 0, -1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_TRUE(Select(step.list, step.position));
        EXPECT_EQ(scene->GetSessionDetailID(), step.shown);
        EXPECT_EQ(open->GetSelectedPosition(), step.openSelected);
        EXPECT_EQ(running->GetSelectedPosition(), step.runningSelected);
        if (step.shown >= 0) {
            EXPECT_EQ(scene->GetDetailHolder()->GetChildren().size(), 1u);
            EXPECT_EQ(scene->GetChatHolder()->GetSessionChatId(), step.shown);
        } else {
            EXPECT_EQ(scene->GetChatHolder()->GetSessionChatId(), 0);
        }
    }
}

TEST_F(LobbySceneTest, ADoubleTapOnARunningSessionLoadsItOrShowsTheLockedNotice)
{
    Load();
    TEV::LobbyList* running = scene->GetRunningList();
    int locked = -1, loadable = -1;
    for (int i = 0; i < scene->GetRunningAdapter()->GetCount(); ++i)
        (scene->GetRunningAdapter()->GetSessionOn(i)->GetSessionId() == 41 ? locked : loadable) = i;
    ASSERT_GE(locked, 0);
    ASSERT_GE(loadable, 0);

    EXPECT_TRUE(Confirm(running, loadable));
    EXPECT_TRUE(scene->TakeLog().empty());
    EXPECT_FALSE(scene->GetLockedSessionNotif());

    for (int time = 0; time < 2; ++time) {
        EXPECT_TRUE(Confirm(running, locked));
        EXPECT_EQ(scene->TakeLog(), std::vector<std::string>{"DisplayLockedSessionNotif"});
        ASSERT_TRUE(scene->GetLockedSessionNotif());
        EXPECT_TRUE(scene->GetLockedSessionNotif()->IsShown());
        EXPECT_EQ(scene->GetLockedSessionNotif()->GetParent(), scene->GetRoot());
        scene->GetLockedSessionNotif()->CloseWindow(false);
    }
}

TEST_F(LobbySceneTest, TheBackKeyGoesToTheDialogThenThePanelThenLeaves)
{
    struct Case {
        const char* what;
        bool dialog, dialogUsesKey, panel, panelUsesKey;
        bool closesLobby, dialogShownAfter;
    } const cases[] = {
        {"dialog using the key", true, true, false, false, false, true},
        {"dialog not using it", true, false, false, false, false, false},
        {"dialog over a panel", true, false, true, true, false, false},
        {"panel using the key", false, false, true, true, false, false},
        {"panel not using it", false, false, true, false, true, false},
        {"nothing open", false, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game->ClearScenes();
        Load();
        scene->dialogUsesBackKey = c.dialogUsesKey;
        scene->detailUsesBackKey = c.panelUsesKey;
        if (c.panel)
            scene->PutSessionOnDetail(40);
        if (c.dialog)
            scene->OpenCreateDialog();
        EXPECT_TRUE(scene->OnBackButtonTapped());
        EXPECT_EQ(scene->TakeLog(),
                  c.closesLobby ? std::vector<std::string>{"CloseLobbyPressed"} : std::vector<std::string>{});
        if (c.dialog) {
            EXPECT_EQ(scene->GetCreateDialog()->IsShown(), c.dialogShownAfter);
        }
        // The key never closes the panel itself.
        EXPECT_EQ(scene->GetSessionDetailID(), c.panel ? 40 : -1);
    }
}

TEST_F(LobbySceneTest, ThePanelFollowsCreationsCancellationsAndListReloads)
{
    using E = LobbyEvent;
    Load();
    // An id the lobby data does not hold opens nothing.
    scene->PutSessionOnDetail(77);
    EXPECT_FALSE(scene->GetSessionDetail());
    scene->PutSessionOnDetail(-1);
    EXPECT_FALSE(scene->GetSessionDetail());

    // bea's new session stays off the panel; ann's opens on it without a tap.
    Ptr<MultiplayerSession> beas = PanelSession(50, "Bea's new", 0, kBea, {{kBea, "bea"}}, {}, false);
    HoldSession(*lobby, beas, MultiplayerSession::Open);
    Ptr<LobbyEvent> beaCreated = new TEV::LobbySessionEvent(E::SessionCreated, beas);
    Raise(beaCreated);
    EXPECT_EQ(scene->GetSessionDetailID(), -1);
    Ptr<MultiplayerSession> anns = PanelSession(51, "Ann's new", 0, kAnn, {{kAnn, "ann"}}, {}, false);
    HoldSession(*lobby, anns, MultiplayerSession::Open);
    Ptr<LobbyEvent> annCreated = new TEV::LobbySessionEvent(E::SessionCreated, anns);
    Raise(annCreated);
    EXPECT_EQ(scene->GetSessionDetailID(), 51);
    EXPECT_EQ(scene->GetChatHolder()->GetSessionChatId(), 51);

    // Another session's cancellation leaves the panel; its own closes it and its chat.
    Ptr<LobbyEvent> otherCanceled = new TEV::LobbySessionEvent(E::SessionCanceled, beas);
    Raise(otherCanceled);
    EXPECT_EQ(scene->GetSessionDetailID(), 51);
    Ptr<LobbyEvent> canceled = new TEV::LobbySessionEvent(E::SessionCanceled, anns);
    Raise(canceled);
    EXPECT_EQ(scene->GetSessionDetailID(), -1);
    EXPECT_FALSE(scene->GetSessionDetail());
    EXPECT_EQ(scene->GetChatHolder()->GetSessionChatId(), 0);
    EXPECT_TRUE(scene->GetDetailHolder()->GetChildren().empty());

    // A reload rebuilds the panel with the fresh session object, or closes it when the
    // session is gone.
    scene->PutSessionOnDetail(40);
    const Ptr<TEV::SessionDetail> before(scene->GetSessionDetail());
    Ptr<MultiplayerSession> fresh = PanelSession(40, "Night run", 0, kBea, {{kBea, "bea"}}, {}, false);
    fresh->type = MultiplayerSession::Open;
    lobby->openSessions[40] = fresh;
    lobby->openSessionsOrdered[0] = fresh;
    Ptr<LobbyEvent> reload = new LobbyEvent(E::ListUpdate);
    Raise(reload);
    ASSERT_TRUE(scene->GetSessionDetail());
    EXPECT_NE(scene->GetSessionDetail(), before.Get());
    EXPECT_EQ(scene->GetSessionDetail()->GetSession(), fresh.Get());
    lobby->openSessions.erase(40);
    lobby->openSessionsOrdered.erase(lobby->openSessionsOrdered.begin());
    Raise(reload);
    EXPECT_EQ(scene->GetSessionDetailID(), -1);
    EXPECT_EQ(scene->GetChatHolder()->GetSessionChatId(), 0);

    // The panel's close button takes it away as well.
    scene->PutSessionOnDetail(43);
    TEV::UIButtonEvent push;
    scene->GetSessionDetail()->ProcessGesture(scene->GetSessionDetail()->GetCloseButton()->GetAccepterFace(), &push);
    EXPECT_EQ(scene->GetSessionDetailID(), -1);
}

TEST_F(LobbySceneTest, OfflineFramesShowTheOverlayAndATimeOutShowsItsNoticeOnce)
{
    Load();
    Ptr<LobbyEvent> reload = new LobbyEvent(LobbyEvent::ListUpdate);
    for (int frame = 0; frame < 3; ++frame) {
        Raise(reload);
        ASSERT_FALSE(scene->GetConnectionOverlay()->IsVisible());
        scene->update(16);
        EXPECT_TRUE(scene->GetConnectionOverlay()->IsVisible()) << "frame " << frame;
    }

    EXPECT_FALSE(scene->GetTimeoutNotif());
    lobby->userReplacedByAI = true;
    scene->update(16);
    EXPECT_FALSE(lobby->userReplacedByAI);
    TEV::TextNotif* notice = scene->GetTimeoutNotif();
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->IsShown());
    EXPECT_EQ(notice->GetParent(), scene->GetRoot());
    notice->CloseWindow(false);
    scene->update(16);
    EXPECT_FALSE(notice->IsShown()) << "one time-out, one notice";
    lobby->userReplacedByAI = true;
    scene->update(16);
    EXPECT_FALSE(lobby->userReplacedByAI);
    // The window fades in.
    for (int frame = 0; frame < 30; ++frame)
        TEV::test::RunFrame(scene->GetRoot());
    EXPECT_EQ(scene->GetTimeoutNotif(), notice);
    EXPECT_TRUE(notice->IsShown());
}

TEST_F(LobbySceneTest, TheCloseAndNewGameButtonsAndTheDialogsSubmit)
{
    Load();
    TEV::UIButtonEvent push;
    EXPECT_TRUE(scene->ProcessGesture(scene->GetCloseButton()->GetAccepterFace(), &push));
    EXPECT_EQ(scene->TakeLog(), std::vector<std::string>{"CloseLobbyPressed"});

    EXPECT_TRUE(scene->ProcessGesture(scene->GetNewGameButton()->GetAccepterFace(), &push));
    TEV::CreateSessionDialog* first = scene->GetCreateDialog();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->IsShown());
    EXPECT_EQ(first->GetParent(), scene->GetRoot());
    EXPECT_EQ(first->GetListenerCount(TEV::UIDialogSubmitEvent::CLASS_NAME), 1u);
    // A second press replaces the dialog.
    const Ptr<TEV::CreateSessionDialog> keep(first);
    EXPECT_TRUE(scene->ProcessGesture(scene->GetNewGameButton()->GetAccepterFace(), &push));
    EXPECT_NE(scene->GetCreateDialog(), first);
    EXPECT_FALSE(first->GetParent());

    // System lines go to the lobby chat; the server's lobby news too.
    scene->AddLobbyMsg(Kiln::String("Vera reached rank 4"));
    scene->ProcessServerLobbyInfo(Kiln::String("Game Night run has started"));
    TEV::ChatAdapter* chat = scene->GetChatHolder()->GetWidget(TEV::ChatAdapter::CHAT_LOBBY)->GetAdapter();
    ASSERT_EQ(chat->GetCount(), 2);
    EXPECT_EQ(chat->messages[0].messageID, -1);
    EXPECT_EQ(chat->messages[0].authorID, -1);
    EXPECT_STREQ(chat->messages[1].text.c_str(), "Game Night run has started");
}

TEST_F(LobbySceneTest, TheServersLobbyNewsReachTheLobbyChatWhileTheLobbyIsCurrent)
{
    Load();
    Ptr<Kiln::NetMessageConfig> news(new Kiln::NetMessageConfig(Kiln::NetMessage::NO_SESSION_ID, false));
    news->SetData(Kiln::Config::LoadFromYamlString(Kiln::String::Wrap(
        "messages: [{identifier: user_in_lobby, user_login: <b>vera</b>}, {identifier: unknown_kind}]\n")));
    TEV::ChatAdapter* chat = scene->GetChatHolder()->GetWidget(TEV::ChatAdapter::CHAT_LOBBY)->GetAdapter();
    // Not the current scene yet: nothing arrives.
    game->ProcessServerLobbyInfo(news.Get(), false);
    EXPECT_EQ(chat->GetCount(), 0);
    game->SetMainScene(scene.Get());
    game->ProcessServerLobbyInfo(news.Get(), false);
    ASSERT_EQ(chat->GetCount(), 1);
    const std::string text = chat->messages[0].text.c_str();
    EXPECT_NE(text.find("&lt;b&gt;vera&lt;/b&gt;"), std::string::npos) << text;
}

// A lobby with a hint store, for a player with a local profile.
class HintedLobby : public TEV::test::LoggingLobby {
public:
    TEV::OnlineMultiplayerHelp* CreateOnlineMultiplayerHelp() override
    {
        return new TEV::OnlineMultiplayerHelp(nullptr);
    }
};

class ProfileGame : public TEV::test::TestGame {
public:
    using TestGame::TestGame;
    Ptr<TEV::Profile> GetActiveProfile() const override { return profile; }
    Ptr<TEV::Profile> profile = new TEV::Profile(Kiln::String("ann"));
};

TEST(LobbySceneHints, EntryAndPanelHintsAndNoneForASessionWhoseOwnerIsNotAmongItsUsers)
{
    FakeClock::install();
    {
        Ptr<ProfileGame> game = new ProfileGame(1920, 1080);
        game->AddDataProvider(new TEV::UsersData);
        Ptr<TEV::LobbyData> lobby = new TEV::LobbyData(false, true, nullptr);
        lobby->autoLoadLists = false;
        game->AddDataProvider(lobby.Get());
        Ptr<Kiln::OnlineAccount> ann = new Kiln::OnlineAccount(kAnn);
        ann->login = "ann";
        lobby->ChangeOnlineAccount(ann);
        FillLobby(*lobby);
        // Its owner left the user list behind: the server's description names no owner record.
        HoldSession(*lobby, PanelSession(48, "Orphan", 0, 55, {{kBea, "bea"}}, {}, false), MultiplayerSession::Open);
        Ptr<HintedLobby> scene = new HintedLobby;
        game->AddScene(scene.Get());
        TEV::OnlineMultiplayerHelp* hints = scene->GetOnlineHints();
        ASSERT_TRUE(hints);
        // Without a server connection the offline welcome waits.
        EXPECT_STREQ(hints->GetPendingHint().c_str(), "first_enter_offline");

        scene->PutSessionOnDetail(40);
        EXPECT_STREQ(hints->GetPendingHint().c_str(), "open_session_tap_tb") << "bea's turn-based session";
        TEV::OnJoinEvent joined;
        scene->ProcessGesture(scene->GetSessionDetail()->GetAccepterFace(), &joined);
        EXPECT_EQ(std::string(hints->GetPendingHint().c_str()).rfind("join_tb", 0), 0u)
            << hints->GetPendingHint().c_str();

        const std::string before = hints->GetPendingHint().c_str();
        scene->PutSessionOnDetail(48);
        ASSERT_EQ(scene->GetSessionDetailID(), 48);
        scene->ProcessGesture(scene->GetSessionDetail()->GetAccepterFace(), &joined);
        EXPECT_EQ(hints->GetPendingHint().c_str(), before) << "no hint names an owner it does not know";

        // The create dialog's own hint.
        scene->OpenCreateDialog();
        EXPECT_STREQ(hints->GetPendingHint().c_str(), "new_game");
        game->ClearScenes();
    }
    FakeClock::uninstall();
}

// ---- Server lists --------------------------------------------------------------------------

Ptr<Kiln::ConfigSequence> ServerList(const char* yaml)
{
    Ptr<Kiln::Config> tree = Kiln::Config::LoadFromYamlString(Kiln::String::Wrap(yaml));
    return tree && tree->IsSeq() ? Ptr<Kiln::ConfigSequence>(tree->AsSequence()) : nullptr;
}

class LoadSessionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game = new TEV::test::TestGame;
        game->AddDataProvider(new TEV::UsersData);
    }
    void TearDown() override { game = nullptr; }
    Ptr<TEV::test::TestGame> game;
};

constexpr const char* kTwoSessions = R"(
- sessionID: 5
  ownerID: 20
  maxPlayers: 4
  state: 0
  sessionName: Night run
  name: ignored
  settings: {user_1: required, user_2: required, user_3: required, user_4: required}
  is_live: true
  time_for_decision: 90
  invites: [{user_id: 31, login: dan}]
  reservations: {"32": eve, "x": nobody}
  users:
    - {userID: 20, login: bea, on_turn: true}
    - {userID: 7, login: ann, is_ai: true, left_game: true}
- sessionID: 6
  ownerID: 7
  name: Cargo
  settings: {user_3: optional, user_4: closed}
)";

TEST_F(LoadSessionsTest, AServerListMergesInPlaceTwiceAlikeAndPrunesInOrder)
{
    std::vector<Ptr<MultiplayerSession>> sessions;
    Ptr<Kiln::ConfigSequence> list = ServerList(kTwoSessions);
    ASSERT_TRUE(list);
    MultiplayerLobbyV2::LoadSessionsFromConfig2Vector(list.Get(), sessions, MultiplayerSession::Running);
    ASSERT_EQ(sessions.size(), 2u);
    MultiplayerSession& night = *sessions[0];
    EXPECT_EQ(night.GetSessionId(), 5);
    EXPECT_EQ(night.type, MultiplayerSession::Running);
    EXPECT_EQ(night.ownerId, 20);
    EXPECT_STREQ(night.GetName().c_str(), "Night run");
    EXPECT_TRUE(night.isLive);
    EXPECT_TRUE(night.hasDecisionTime);
    EXPECT_EQ(night.decisionTime, 90);
    EXPECT_EQ(night.requiredPlayers, 4);
    EXPECT_EQ(sessions[1]->requiredPlayers, 2);
    ASSERT_EQ(night.invites.size(), 1u);
    EXPECT_STREQ(night.invites[0].login.c_str(), "dan");
    // The key that is no user id is skipped.
    ASSERT_EQ(night.reservations.size(), 1u);
    EXPECT_STREQ(night.reservations.at(32).login.c_str(), "eve");
    EXPECT_EQ(night.reservations.at(32).slotId, -1);
    ASSERT_EQ(night.users.size(), 2u);
    EXPECT_EQ(night.usersOnTurn, (std::set<int32_t>{20}));
    EXPECT_EQ(night.aiUsers, (std::set<int32_t>{7}));
    EXPECT_EQ(night.leftUsers, (std::set<int32_t>{7}));

    const std::vector<Ptr<MultiplayerSession>> first = sessions;
    const std::vector<Ptr<TEV::LobbyOnlineAccount>> users = night.users;
    MultiplayerLobbyV2::LoadSessionsFromConfig2Vector(list.Get(), sessions, MultiplayerSession::Running);
    EXPECT_EQ(sessions, first) << "the same objects in the same order";
    EXPECT_EQ(night.users, users) << "known users are reused unchanged";
    EXPECT_EQ(night.invites.size(), 1u);
    EXPECT_EQ(night.reservations.size(), 1u);

    // A session the list no longer names goes; a mapping without an id is pruned in the
    // same call; the kept ones stay in order.
    Ptr<MultiplayerSession> kept = sessions[1];
    sessions.insert(sessions.begin(), Ptr<MultiplayerSession>(new MultiplayerSession(9, "Gone")));
    Ptr<Kiln::ConfigSequence> shorter = ServerList("[{sessionID: 6, name: Cargo}, {name: No id}]");
    MultiplayerLobbyV2::LoadSessionsFromConfig2Vector(shorter.Get(), sessions, MultiplayerSession::Open);
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0], kept);
    EXPECT_EQ(kept->type, MultiplayerSession::Open);
}

}  // namespace lobby_scene_test
