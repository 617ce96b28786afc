// The game's online lobby on the game's own canvas (1536 x 2048): the layout as the running
// list grows, the mission-list queries, the two create buttons at four and five own open
// sessions, the overlay help's queries, and the screen with two running and three open
// sessions kept as game_lobby.png; the overlay help over the lobby as it follows the lobby's
// panels, kept as help_lobby.png.
#include "KQCanvasGameGlFixture.h"
#include "KQHelpShot.h"

#include "KQHelpScene.h"
#include "KQInfoWindow.h"
#include "KQKQMultiplayerSessionDetail.h"
#include "KQMultiplayerLobbyV2.h"
#include "KQReservationDialog.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVCreateSessionDialog.h"
#include "TEV/TEVLobbyChat.h"
#include "TEV/TEVLobbyComponents.h"
#include "TEV/TEVLobbyData.h"
#include "TEV/TEVLobbyNotices.h"
#include "TEV/TEVSessionDetail.h"
#include "TEV/TEVUIDropdown.h"
#include "TEV/TEVUIScrollList.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUserFindAutocomplete.h"
#include "TEV/message/account/TEVAutocompleteLoginResponseMessage.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnVirtualScreen.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game_lobby_test {

using Kiln::String;
using TEV::MultiplayerSession;

// Puts the lobby scene into chosen states without a server and checks its layout, its dialogs and
// its help overlay, keeping several screens as pictures. The fixture registers lobby data that
// loads nothing by itself; hold() puts sessions into it and open() builds the scene on top.
// Query() makes the messages a server would send, which the tests hand straight to the scene.
// Sessions held after open() are in the data at once, but the visible lists follow only when they
// are updated. Animated changes need settle() before they are checked or drawn.
constexpr int kAnn = 7;

// With empty data the message carries no config at all, which is how "receive_files" is sent in
// these tests.
Ptr<Kiln::NetMessageConfig> Query(const char* query, const std::string& data)
{
    Ptr<Kiln::NetMessageConfig> message(new Kiln::NetMessageConfig(query, Kiln::NetMessage::NO_SESSION_ID, true));
    if (!data.empty())
        message->SetData(Kiln::Config::LoadFromYamlString(data.data(), int(data.size())).Get());
    return message;
}

// The owner is also the session's single user, out of 4 places. An owner of kAnn makes it one of
// the player's own sessions; another id gives the login "bea". The state is 1 for a running
// session and 0 otherwise.
Ptr<MultiplayerSession> Session(int id, const char* name, int owner, MultiplayerSession::SessionType type)
{
    Ptr<MultiplayerSession> session = new MultiplayerSession(id, name);
    session->ownerId = owner;
    session->SetState(type == MultiplayerSession::Running ? 1 : 0);
    session->maxPlayers = 4;
    Ptr<Kiln::OnlineAccount> account = new Kiln::OnlineAccount(owner);
    account->login = owner == kAnn ? "ann" : "bea";
    session->users.push_back(new TEV::LobbyOnlineAccount(account.Get()));
    session->type = type;
    return session;
}

class GameLobbyGlTest : public CanvasGameGlFixture {
protected:
    // The window is half the canvas in each direction: 768 x 1024 for 1536 x 2048.
    void SetUp() override { bringUpCanvasGame(768, 1024); }
    void beforeSession() override
    {
        lobby = new TEV::LobbyData(false, true, nullptr);
        // There is no server to load lists from; the tests fill them through hold().
        lobby->autoLoadLists = false;
        game->AddDataProvider(lobby.Get());
        Ptr<Kiln::OnlineAccount> ann = new Kiln::OnlineAccount(kAnn);
        ann->login = "ann";
        // The lobby data has to know the player, since the count of own open sessions depends on
        // it.
        lobby->ChangeOnlineAccount(ann);
    }
    void TearDown() override
    {
        // The game is null when the set-up failed early. Otherwise the scenes are cleared first,
        // then the test's references are dropped, and the base class takes the game down last.
        if (game)
            game->ClearScenes();
        scene = nullptr;
        lobby = nullptr;
        CanvasGameGlFixture::TearDown();
    }
    // A session goes into two containers, the map by id and the ordered list, and they must stay
    // in step. Ids have to be unique within a test, because a repeated one would replace the map's
    // entry and still add a second row.
    void hold(Ptr<MultiplayerSession> session)
    {
        const int id = session->GetSessionId();
        if (session->type == MultiplayerSession::Running) {
            lobby->runningSessions[id] = session;
            lobby->runningSessionsOrdered.push_back(session);
        } else {
            lobby->openSessions[id] = session;
            lobby->openSessionsOrdered.push_back(session);
        }
    }
    void open()
    {
        // Marks the list as received before the scene is built, as no answer will come to do it.
        lobby->listLoaded = true;
        scene = new KQ::MultiplayerLobbyV2;
        game->AddScene(scene.Get());
        // The adapter learns of the rows first and the height is worked out after that. The tests
        // read positions that depend on this height.
        if (scene->GetRunningAdapter())
            scene->GetRunningAdapter()->NotifyDataSetChanged();
        scene->UpdateRunningScrollHeight();
    }
    // Asks the virtual screen for the height of a row, so the expected list heights scale with the
    // canvas.
    float row() const { return game->GetVirtualScreen()->GetBiggerHeight(110.0f, 0.21653543f); }

    Ptr<TEV::LobbyData> lobby;
    Ptr<KQ::MultiplayerLobbyV2> scene;
};

TEST_F(GameLobbyGlTest, TheRunningListShowsUpToThreeAndAHalfRowsAndTheButtonsFollowIt)
{
    // The second number is the height in rows. Up to three rows fit whole; five are cut to 3.5,
    // which leaves half a row in view.
    struct Case {
        int rows;
        float shown;
    } const cases[] = {{0, 0.0f}, {1, 1.0f}, {3, 3.0f}, {5, 3.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        // The scene of the previous case goes before the sessions it shows are removed. The lobby
        // data itself is shared by the cases.
        if (game)
            game->ClearScenes();
        lobby->runningSessions.clear();
        lobby->runningSessionsOrdered.clear();
        for (int i = 0; i < c.rows; ++i)
            hold(Session(100 + i, "Long haul", kAnn, MultiplayerSession::Running));
        open();
        TEV::UIScrollList* running = scene->GetRunningList();
        ASSERT_NE(running, nullptr);
        EXPECT_NEAR(running->GetHeight(), c.shown * row(), 0.01f);
        const TEV::UITextButton* newGame = scene->GetNewGameButton();
        const TEV::UITextButton* newMission = scene->GetNewMissionButton();
        // The list's bottom moves the buttons: with no rows they start 10 below its top, with five
        // rows 3.5 rows further down. The step of 176 to the second button is its neighbour's
        // height of 160 plus the gap.
        EXPECT_FLOAT_EQ(newGame->GetY(), running->GetBottom() + 10.0f);
        // The two buttons stand 16 apart.
        EXPECT_FLOAT_EQ(newMission->GetY(), newGame->GetY() + 176.0f);
        // The open list takes what is left between the mission button and the bottom of the root,
        // so it shrinks as the running list grows.
        EXPECT_FLOAT_EQ(scene->GetOpenList()->GetY(), newMission->GetBottom());
        EXPECT_FLOAT_EQ(scene->GetOpenList()->GetBottom(), scene->GetRoot()->GetHeight());
        EXPECT_FLOAT_EQ(scene->GetChatHolder()->GetY(), running->GetBottom() + 20.0f);
    }
}

TEST_F(GameLobbyGlTest, MissionListsAreTakenOnlyWithEveryFileAndReceivedFilesAskTheListAgain)
{
    open();
    // Files present: the list is taken whole, in order.
    game->CheckMultiplayerMissionsAvailability({});
    // The second entry has no name and still counts as a mission.
    EXPECT_TRUE(scene->ProcessConfigMessage(
        Query("multiplayermissions_lists", "{missions: [{name: salvage_run}, {available: true}]}").Get()));
    ASSERT_EQ(scene->GetMissions().size(), 2u);
    EXPECT_STREQ(scene->GetMissions()[0].name.c_str(), "salvage_run");

    // A missing file empties the list and closes a shown dialog.
    scene->OpenCreateDialog();
    // The dialog is opened so that there is something for the failing list to close.
    ASSERT_NE(scene->GetCreateDialog(), nullptr);
    ASSERT_TRUE(scene->GetCreateDialog()->IsVisible());
    // The check returns false for a name without files, and the query that follows lists that same
    // name.
    EXPECT_FALSE(game->CheckMultiplayerMissionsAvailability({String("no_such_mission")}));
    EXPECT_TRUE(
        scene->ProcessConfigMessage(Query("multiplayermissions_lists", "{missions: [{name: no_such_mission}]}").Get()));
    EXPECT_TRUE(scene->GetMissions().empty());
    // The dialog closes over some frames. The object remains afterwards, so its visibility is what
    // is tested, not a null pointer.
    settle();
    EXPECT_FALSE(scene->GetCreateDialog()->IsVisible());

    // "receive_files" is consumed, with or without a pending list; another query is not.
    EXPECT_TRUE(scene->ProcessConfigMessage(Query("receive_files", "").Get()));
    EXPECT_FALSE(scene->ProcessConfigMessage(Query("server_lobby_info", "{messages: []}").Get()));
    // A null message is allowed and counts as not consumed.
    EXPECT_FALSE(scene->ProcessConfigMessage(nullptr));
}

TEST_F(GameLobbyGlTest, FiveOwnOpenSessionsRefuseBothDialogsAndFourDoNot)
{
    game->CheckMultiplayerMissionsAvailability({});
    for (int i = 0; i < 4; ++i)
        hold(Session(200 + i, "Mine", kAnn, MultiplayerSession::Open));
    // Owned by user 20, so it must not count: five sessions are open, but four are the player's.
    hold(Session(300, "Theirs", 20, MultiplayerSession::Open));
    open();
    // Without this list the mission dialog would not open at all, and its refusal below would say
    // nothing about the limit.
    scene->ProcessConfigMessage(Query("multiplayermissions_lists", "{missions: [{available: true}]}").Get());
    ASSERT_EQ(lobby->GetMyOpenSessionsCount(), 4);
    scene->OpenCreateDialog();
    ASSERT_NE(scene->GetCreateDialog(), nullptr);
    EXPECT_FALSE(scene->IsCreateSessionMissionWindowOpen());
    // Asking for the mission dialog while the ordinary one is shown swaps them; the query tells
    // which of the two is up.
    scene->ShowCreateMissionDialog();
    EXPECT_TRUE(scene->IsCreateSessionMissionWindowOpen());

    // Added behind the open scene's back. The limit still applies at the next press, so it is read
    // from the lobby data at that moment.
    hold(Session(204, "Mine too", kAnn, MultiplayerSession::Open));
    ASSERT_EQ(lobby->GetMyOpenSessionsCount(), 5);
    scene->OpenCreateDialog();
    // The mission dialog was still up before this call, so a refusal also takes away the dialog
    // already shown.
    EXPECT_EQ(scene->GetCreateDialog(), nullptr);
    scene->ShowCreateMissionDialog();
    EXPECT_EQ(scene->GetCreateDialog(), nullptr);
}

TEST_F(GameLobbyGlTest, WithoutAMissionListTheMissionButtonOpensNoDialog)
{
    open();
    // No list has been sent in this test, so the scene has no missions to offer.
    scene->ShowCreateMissionDialog();
    EXPECT_EQ(scene->GetCreateDialog(), nullptr);
    EXPECT_FALSE(scene->IsCreateSessionMissionWindowOpen());
}

TEST_F(GameLobbyGlTest, TheHelpQueriesTellTheDialogAndTheDetailApart)
{
    hold(Session(40, "Night run", 20, MultiplayerSession::Open));
    Ptr<MultiplayerSession> mission = Session(41, "Ion storm", 20, MultiplayerSession::Open);
    // This one setting is what makes a session a mission; the type and the owner are the same as
    // for the session before it.
    mission->GetSettings()->Set("multiplayermission", String("ion_storm"));
    hold(mission);
    open();
    EXPECT_FALSE(scene->IsCreateSessionMissionWindowOpen());
    EXPECT_FALSE(scene->IsSessionDetailed());
    EXPECT_FALSE(scene->IsMissionDetailed());
    // 300 is the answer while no dialog exists. With a dialog open the value comes from the
    // dialog, as the check after OpenCreateDialog shows.
    EXPECT_FLOAT_EQ(scene->CreateSessionNameY(), 300.0f);

    scene->OpenCreateDialog();
    ASSERT_NE(scene->GetCreateDialog(), nullptr);
    EXPECT_FALSE(scene->IsCreateSessionMissionWindowOpen());
    EXPECT_NE(scene->CreateSessionNameY(), 300.0f);

    scene->PutSessionOnDetail(40);
    EXPECT_TRUE(scene->IsSessionDetailed());
    EXPECT_FALSE(scene->IsMissionDetailed());
    // The second session replaces the first without it being taken off, and the two answers swap:
    // for a shown session exactly one of them is true.
    scene->PutSessionOnDetail(41);
    EXPECT_FALSE(scene->IsSessionDetailed());
    EXPECT_TRUE(scene->IsMissionDetailed());
}

TEST_F(GameLobbyGlTest, TheDetailShowsAMissionsRulesWindowOnlyWithItsPages)
{
    struct Case {
        const char* what;
        bool mission;
        bool pages;
        bool rulesShown;
    } const cases[] = {
        {"an ordinary session", false, false, false},
        {"a mission without rules pages", true, false, false},
        {"a mission with rules pages", true, true, true},
    };
    int id = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ptr<MultiplayerSession> session = Session(++id, "Ion storm", 20, MultiplayerSession::Open);
        if (c.mission)
            session->GetSettings()->Set("multiplayermission", String("ion_storm"));
        // The pages need a config with at least one board; the mission setting alone leaves the
        // rules window hidden.
        if (c.pages) {
            session->GetSettings()->Set("missionname", String("ion_storm"));
            session->GetSettings()->Add("infowindowconfig",
                                        Kiln::Config::LoadFromYamlString(String::Wrap("[{boardname: rules_a}]")).Get());
        }
        hold(session);
        // The scene is built once, in the first pass. Later sessions are only added to the data,
        // and the detail finds them there by id.
        if (!scene)
            open();
        scene->PutSessionOnDetail(id);
        const auto* detail = dynamic_cast<const KQ::KQMultiplayerSessionDetail*>(scene->GetSessionDetail());
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(detail->IsMission(), c.mission);
        EXPECT_EQ(scene->IsMissionDetailed(), c.mission);
        // The width is the same for the three cases, whether or not the rules window is shown.
        EXPECT_FLOAT_EQ(detail->GetTooltipWidth(), 1200.0f);
        ASSERT_NE(detail->GetRulesWindow(), nullptr);
        EXPECT_EQ(detail->GetRulesWindow()->IsVisible(), c.rulesShown);
        // Taken off again so that the next case starts with no detail on the screen.
        scene->PutSessionOffDetail(id);
    }
}

TEST_F(GameLobbyGlTest, TheLobbyWithTwoRunningAndThreeOpenSessions)
{
    hold(Session(42, "Long haul", 20, MultiplayerSession::Running));
    hold(Session(45, "Deep space", kAnn, MultiplayerSession::Running));
    hold(Session(40, "Night run", 20, MultiplayerSession::Open));
    hold(Session(43, "Ann's cargo run", kAnn, MultiplayerSession::Open));
    hold(Session(44, "Freighters only", 20, MultiplayerSession::Open));
    lobby->usersOnline = 12;
    // Differs from the two running sessions held above: the counter shows the number the server
    // reports, not the length of the list.
    lobby->runningSessionsCount = 3;
    open();
    // Called with no message, this refreshes the counters from the numbers set on the lobby data
    // above.
    scene->OnLobbyNumbersUpdate(nullptr);
    scene->GetNewMissionMark()->SetVisible(true);
    scene->UpdateOpenList();
    scene->UpdateRunningList();
    settle();
    EXPECT_STREQ(scene->GetUsersOnlineText()->GetText().c_str(), "Users online: 12");
    EXPECT_STREQ(scene->GetRunningCountText()->GetText().c_str(), "Running games: 3");
    const Kiln::Config* config = game->GetConfig();
    // A config that is absent or not a map counts as version 0, so the expected text can be built
    // in either case.
    const int version = config && config->IsMap() ? config->GetValueAsInt("version", 0) : 0;
    EXPECT_EQ(std::string(scene->GetVersionText()->GetText().c_str()), "Version: " + std::to_string(version));
    // Nothing overlaps the counters, the lists and the buttons, which stand 16 apart.
    const TEV::Component* counters = scene->GetUsersOnlineText();
    EXPECT_LE(counters->GetBottom(), scene->GetRunningList()->GetY());
    // Measured from the bottom of the first button, so this is the bare gap; the 176 in the test
    // of the running list includes the button's height.
    EXPECT_FLOAT_EQ(scene->GetNewMissionButton()->GetY() - scene->GetNewGameButton()->GetBottom(), 16.0f);
    EXPECT_LE(scene->GetRunningList()->GetBottom(), scene->GetNewGameButton()->GetY());
    // The picture's game has no server: the connecting overlay stays out of it.
    if (scene->GetConnectionOverlay())
        scene->GetConnectionOverlay()->SetVisible(false);
    // The chat stands in the column to the left of the buttons.
    EXPECT_LE(scene->GetChatHolder()->GetRight(), scene->GetNewGameButton()->GetX());
    EXPECT_LE(scene->GetOpenList()->GetRight(), scene->GetRoot()->GetWidth());
    // No session's panel is open: the chat reaches down the screen, leaving no empty band.
    EXPECT_GE(scene->GetChatHolder()->GetBottom(), scene->GetContentHeight() - 120.0f);
    EXPECT_LE(scene->GetChatHolder()->GetBottom(), scene->GetVersionText()->GetY());
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene.Get()}, "game_lobby.png", shot, CIwColour{16, 20, 32, 255}));
}

// What the overlay shows, lobby panel by lobby panel: the items of the lists' page, of the
// create dialog and of the mission dialog, placed under the new-game button and the dialog's
// name field.
TEST_F(GameLobbyGlTest, TheHelpOverTheLobbyFollowsItsPanels)
{
    game->CheckMultiplayerMissionsAvailability({});
    hold(Session(40, "Night run", 20, MultiplayerSession::Open));
    open();
    scene->ProcessConfigMessage(Query("multiplayermissions_lists", "{missions: [{available: true}]}").Get());
    KQ::HelpScene* help = scene->GetHelpScene();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(help->GetRoot());
    // shown() walks this list, so its results come in this order and the expected lists below must
    // keep to it. An item missing from here would never be reported as visible.
    const std::vector<std::string> ids = {"lobby_games_in_progress",
                                          "lobby_tap_to_create_new_game",
                                          "arrow_new_game",
                                          "lobby_new_games",
                                          "lobby_tap_to_see_details",
                                          "lobby_game_details",
                                          "lobby_mission_details",
                                          "lobby_chat",
                                          "lobby_create_session",
                                          "lobby_tap_to_choose_different_mission",
                                          "lobby_tap_to_see_mission_rules",
                                          "arrow_mission_rules",
                                          "arrow_change_mission"};
    // Arrows are images and texts are labels; trying the image first lets one id serve for both.
    const auto item = [&](const std::string& id) -> TEV::Component* {
        if (TEV::Component* image = help->GetImage(id.c_str()))
            return image;
        return help->GetLabel(id.c_str());
    };
    // The check inside does not stop the test, because a fatal one cannot be used in a function
    // that returns a value. A missing item is reported and then skipped.
    const auto shown = [&] {
        std::vector<std::string> visible;
        for (const std::string& id : ids) {
            TEV::Component* component = item(id);
            EXPECT_NE(component, nullptr) << id << " is in the lobby's file";
            if (component && component->IsVisible())
                visible.push_back(id);
        }
        return visible;
    };
    // Which items are visible is settled when the help is shown, so a change in the lobby needs
    // the help hidden and shown again.
    const auto reshow = [&] {
        if (help->IsShown())
            help->HideHelp();
        help->ShowHelp();
        EXPECT_EQ(std::string(help->GetLoadedFile().c_str()), "help/lobby.yaml");
    };
    using Ids = std::vector<std::string>;

    // The lists' page; the games in progress only with a running session.
    reshow();
    // Read once for the page without a running session. The list's growth moves the button, so
    // these offsets are checked before a running session is added.
    const float y = scene->GetNewGameButton()->GetY();
    EXPECT_EQ(shown(), (Ids{"lobby_tap_to_create_new_game", "arrow_new_game", "lobby_new_games",
                            "lobby_tap_to_see_details", "lobby_chat"}));
    EXPECT_FLOAT_EQ(item("lobby_tap_to_create_new_game")->GetY(), y + 170.0f);
    EXPECT_FLOAT_EQ(item("arrow_new_game")->GetY(), y + 120.0f);
    EXPECT_FLOAT_EQ(item("lobby_new_games")->GetY(), y + 400.0f);
    EXPECT_FLOAT_EQ(item("lobby_tap_to_see_details")->GetY(), y + 470.0f);
    hold(Session(42, "Long haul", 20, MultiplayerSession::Running));
    reshow();
    // Being first in ids, this item leads the result as soon as it is visible.
    EXPECT_EQ(shown().front(), "lobby_games_in_progress");

    // A session's detail in place of the chat.
    scene->PutSessionOnDetail(40);
    reshow();
    EXPECT_EQ(shown(), (Ids{"lobby_games_in_progress", "lobby_tap_to_create_new_game", "arrow_new_game",
                            "lobby_new_games", "lobby_tap_to_see_details", "lobby_game_details"}));
    // The detail is put away so that the dialog's page is judged from the plain lobby.
    scene->PutSessionOffDetail(40);

    // The create dialog hides the lists' page; the mission dialog adds its pointers under its
    // name field.
    scene->OpenCreateDialog();
    ASSERT_NE(scene->GetCreateDialog(), nullptr);
    reshow();
    EXPECT_EQ(shown(), (Ids{"lobby_create_session"}));
    scene->ShowCreateMissionDialog();
    ASSERT_TRUE(scene->IsCreateSessionMissionWindowOpen());
    reshow();
    // Read after the mission dialog is up, because the name field's position depends on the
    // dialog. For a field at 500 the arrow to the rules would stand at 510 and the text for
    // choosing a mission at 610.
    const float z = scene->CreateSessionNameY();
    EXPECT_EQ(shown(), (Ids{"lobby_create_session", "lobby_tap_to_choose_different_mission",
                            "lobby_tap_to_see_mission_rules", "arrow_mission_rules", "arrow_change_mission"}));
    EXPECT_FLOAT_EQ(item("lobby_tap_to_choose_different_mission")->GetY(), z + 110.0f);
    EXPECT_FLOAT_EQ(item("lobby_tap_to_see_mission_rules")->GetY(), z + 120.0f);
    EXPECT_FLOAT_EQ(item("arrow_mission_rules")->GetY(), z + 10.0f);
    EXPECT_FLOAT_EQ(item("arrow_change_mission")->GetY(), z);
    if (scene->GetConnectionOverlay())
        scene->GetConnectionOverlay()->SetVisible(false);
    // The overlay is hidden and shown again with ShowHelpSettled, so the picture is taken of it at
    // rest and not halfway through appearing.
    help->HideHelp();
    settle();
    ShowHelpSettled(*help);
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene.Get(), help}, "help_lobby_mission.png", shot, CIwColour{16, 20, 32, 255}));
    help->HideHelp();
}

TEST_F(GameLobbyGlTest, TheHelpOverTheLobbysLists)
{
    // Running sessions are held here so that the label for games in progress, checked below,
    // belongs to the page that is shown.
    hold(Session(42, "Long haul", 20, MultiplayerSession::Running));
    hold(Session(45, "Deep space", kAnn, MultiplayerSession::Running));
    hold(Session(40, "Night run", 20, MultiplayerSession::Open));
    hold(Session(44, "Freighters only", 20, MultiplayerSession::Open));
    lobby->usersOnline = 12;
    lobby->runningSessionsCount = 2;
    open();
    scene->OnLobbyNumbersUpdate(nullptr);
    scene->UpdateOpenList();
    scene->UpdateRunningList();
    if (scene->GetConnectionOverlay())
        scene->GetConnectionOverlay()->SetVisible(false);
    settle();
    KQ::HelpScene* help = scene->GetHelpScene();
    ASSERT_NE(help, nullptr);
    // The help button keeps clear of the close button beside it.
    EXPECT_LE(help->GetHelpButton()->GetX() + help->GetHelpButton()->GetWidth(), scene->GetCloseButton()->GetX());
    ShowHelpSettled(*help);
    // Every text stays on the screen.
    for (const char* id : {"lobby_games_in_progress", "lobby_tap_to_create_new_game", "lobby_new_games",
                           "lobby_tap_to_see_details", "lobby_chat"}) {
        // Position plus size is compared with the root, so a text that wraps or grows past the
        // right or lower edge fails even if it starts on the screen.
        TEV::BMLabel* label = help->GetLabel(id);
        ASSERT_NE(label, nullptr) << id;
        EXPECT_GE(label->GetX(), 0.0f) << id;
        EXPECT_LE(label->GetX() + label->GetWidth(), scene->GetRoot()->GetWidth()) << id;
        EXPECT_LE(label->GetY() + label->GetHeight(), scene->GetRoot()->GetHeight()) << id;
    }
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene.Get(), help}, "help_lobby.png", shot, CIwColour{16, 20, 32, 255}));
    help->HideHelp();
}

TEST_F(GameLobbyGlTest, TheCreateSessionDialogWithTheGamesSettings)
{
    open();
    scene->OpenCreateDialog();
    // The lobby hands the dialog out as its base type; the lists and panels compared below need
    // the game's own class.
    auto* dialog = dynamic_cast<KQ::CreateKQSessionDialog*>(scene->GetCreateDialog());
    ASSERT_NE(dialog, nullptr);
    settle();
    if (scene->GetConnectionOverlay())
        scene->GetConnectionOverlay()->SetVisible(false);
    // The settings panel above the seats, the start mode between the seats and the button.
    EXPECT_LE(dialog->GetSpeedList()->GetBottom(), dialog->GetDeckList()->GetY());
    EXPECT_LE(dialog->GetPanelA()->GetBottom(), dialog->GetSlotPanel()->GetY());
    EXPECT_LE(dialog->GetPanelB()->GetBottom(), dialog->GetSubmitButton()->GetY());
    // The lists of the first two flights stand side by side, so they are compared by their x
    // positions.
    EXPECT_LE(dialog->GetFlightList(1)->GetRight(), dialog->GetFlightList(2)->GetX());
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene.Get()}, "create_session_dialog.png", shot, CIwColour{16, 20, 32, 255}));
}

// A seat's list set to reserved and the login picked from the server's answer.
void ReserveSeat(KQ::CreateKQSessionDialog& dialog, int slot, const char* login, int userId)
{
    // The steps follow a player's: open the list, choose the entry, then report the selection.
    TEV::UIDropdown* list = dialog.GetSlotList(slot);
    TEV::UIOpenEvent opened;
    dialog.ProcessGesture(list->GetAccepterFace(), &opened);
    // Index 2 is the entry that reserves the seat. Choosing changes the list; the select event
    // that follows is what makes the dialog react to it.
    TEV::CreateSessionDialog::Choose(list, 2);
    TEV::UIOnSelectEvent select;
    dialog.ProcessGesture(list->GetAccepterFace(), &select);
    TEV::ReservationDialog* reservation = dialog.GetReservationDialog();
    // A failure here returns from this helper alone and not from the test that called it.
    ASSERT_NE(reservation, nullptr);
    TEV::UserFindAutocomplete* box = reservation->GetUserBox();
    box->SetText(login);
    TEV::AutocompleteLoginResponseMessage answer;
    // The answer holds the very login that was typed, so the box can match it to the user id
    // before the button is pushed.
    answer.SetLogins({{userId, Kiln::String(login)}});
    box->ProcessAutocompleteResponse(answer);
    TEV::UIButtonEvent push;
    reservation->ProcessGesture(reservation->GetSubmitButton()->GetAccepterFace(), &push);
}

TEST_F(GameLobbyGlTest, TheCreateDialogWithTheDeckListOpenAndAKeptSeat)
{
    open();
    scene->OpenCreateDialog();
    auto* dialog = dynamic_cast<KQ::CreateKQSessionDialog*>(scene->GetCreateDialog());
    ASSERT_NE(dialog, nullptr);
    settle();
    if (scene->GetConnectionOverlay())
        scene->GetConnectionOverlay()->SetVisible(false);
    ReserveSeat(*dialog, 2, "alma", 12);
    // A fatal failure inside ReserveSeat ends just that function, so the test has to stop itself
    // here.
    if (HasFatalFailure())
        return;
    settle();
    EXPECT_STREQ(dialog->GetSlotLabel(2)->GetText().c_str(), "alma");
    dialog->GetDeckList()->Open();
    ASSERT_TRUE(dialog->GetDeckList()->IsOpen());
    settle();
    // The opened entries lie inside the host.
    TEV::UIScrollList* entries = dialog->GetDeckList()->GetList();
    TEV::Area* host = dialog->GetListContainer();
    // The entries' position is compared in world units, so the host's corner is converted and its
    // height multiplied by its world scale. The half unit on each side allows for rounding.
    const CIwFVec2 at = host->GetWorldPos2(CIwFVec2(0.0f, 0.0f));
    EXPECT_GE(entries->GetX(), at.x - 0.5f);
    EXPECT_LE(entries->GetY() + entries->GetHeight(), at.y + host->GetHeight() * host->GetWorldScaleY() + 0.5f);
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene.Get()}, "create_dialog.png", shot, CIwColour{16, 20, 32, 255}));
    // Closed again before the game is taken down.
    dialog->GetDeckList()->Close();
}

TEST_F(GameLobbyGlTest, TheReservationDialogWithThreeSuggestions)
{
    open();
    scene->OpenCreateDialog();
    auto* dialog = dynamic_cast<KQ::CreateKQSessionDialog*>(scene->GetCreateDialog());
    ASSERT_NE(dialog, nullptr);
    settle();
    if (scene->GetConnectionOverlay())
        scene->GetConnectionOverlay()->SetVisible(false);
    // The same steps as in ReserveSeat, stopped before a login is picked, so the suggestions stay
    // on the screen.
    TEV::UIDropdown* list = dialog->GetSlotList(3);
    TEV::UIOpenEvent opened;
    dialog->ProcessGesture(list->GetAccepterFace(), &opened);
    TEV::CreateSessionDialog::Choose(list, 2);
    TEV::UIOnSelectEvent select;
    dialog->ProcessGesture(list->GetAccepterFace(), &select);
    auto* reservation = dynamic_cast<KQ::KQReservationDialog*>(dialog->GetReservationDialog());
    ASSERT_NE(reservation, nullptr);
    TEV::UserFindAutocomplete* box = reservation->GetUserBox();
    // The box gets the focus before its text, as it would when a player types into it.
    box->SetFocus(true);
    box->SetText("al");
    TEV::AutocompleteLoginResponseMessage answer;
    // "ann" does not contain the typed "al", so it has to be filtered out on this side. The other
    // three begin with it and keep the order of the answer: 12, 14, 31.
    answer.SetLogins({{7, Kiln::String("ann")},
                      {12, Kiln::String("alma")},
                      {14, Kiln::String("alf")},
                      {31, Kiln::String("albatross_pilot")}});
    box->ProcessAutocompleteResponse(answer);
    settle();
    EXPECT_EQ(box->GetSuggestedIds(), (std::vector<int32_t>{12, 14, 31}));
    EXPECT_TRUE(box->GetList()->IsVisible());
    // "al" is only the beginning of a login and nothing has been picked, so there is no user to
    // reserve the seat for yet.
    EXPECT_FALSE(reservation->GetSubmitButton()->IsEnabled());
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene.Get()}, "reservation_dialog.png", shot, CIwColour{16, 20, 32, 255}));
}

}  // namespace game_lobby_test
