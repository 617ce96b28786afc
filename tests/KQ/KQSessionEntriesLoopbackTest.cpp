// The lobby's session entries against the fake game server on loopback: the server lists two
// open sessions and three of the player's games (users in every online state, an AI player,
// turns and clocks); the lobby's entries show their settings, seats, marks and status; then
// the server changes one open session's settings and starts the player's turn in a running
// game, and the lists show both on the entries they already had.
#include "KQOnlineLoopbackFixture.h"

#include "KQMultiplayerLobbyV2.h"
#include "KQOpenMultiplayerSessionArea.h"
#include "KQRunningKQSessionArea.h"

#include "TEV/TEVLobbyData.h"
#include "TEV/TEVMultiplayerLobbySession.h"
#include "TEV/TEVUIScrollList.h"
#include "TEV/TEVUsersData.h"

#include "Kiln/KilnTextSimple.h"
#include "Kiln/KilnVirtualScreen.h"

#include <string>
#include <vector>

namespace session_entries_loopback {

using netfakes::Node;

// Runs the real lobby scene against canned server replies. Small helpers build the nested user,
// session and list nodes, the fixture registers them as the answer to the lobby's list request,
// and the one test connects, waits for the list, then for the rows, and reads the widgets off each
// entry. It then pushes two updates through the same server and waits again, because replies
// arrive only while Pump runs. Sessions 40 and 41 are open, and 50 to 52 are the player's own. The
// id here must equal the one in the login reply, or no turn counts as the player's.
constexpr int kAnn = 7;

// The game on a portrait tablet's canvas, so that the lobby's lists have room for their rows.
class TabletGame : public KQ::Game {
public:
    // The canvas gets its size in the constructor, before the test makes its scene. The test waits
    // for two open and three running rows to be shown at once, so a canvas too low for them would
    // make that wait fail.
    TabletGame()
    {
        virtualScreen = new Kiln::VirtualScreen;
        InitVirtualScreen(*virtualScreen);
        virtualScreen->updateFromSurface(768, 1024, Kiln::VirtualScreen::Insets{});
    }
};

// Optional fields go after the two fixed ones in the order given. A field that is not passed is
// absent from the node, not zero: bea has onlineStatus 0 in session 40 and no such field in
// session 50.
Node User(int id, const char* login, std::vector<std::pair<std::string, Node>> more = {})
{
    Node user = Node::Mapping({{"userID", Node::Int(id)}, {"login", Node::Text(login)}});
    for (auto& field : more)
        user.entries.push_back(std::move(field));
    return user;
}

// In the lists below, state 0 goes with the open sessions, 1 with the running ones and 2 with the
// finished one. Reservations default to an empty mapping, so the key is present in each session.
Node Session(int id, int owner, int state, const char* name, Node settings, std::vector<Node> users,
             Node reservations = Node::Mapping())
{
    // The users come as a vector, so the sequence is made empty and its items are then replaced;
    // this takes a list of any length.
    Node joined = Node::Sequence({});
    joined.items = std::move(users);
    return Node::Mapping({{"sessionID", Node::Int(id)},
                          {"ownerID", Node::Int(owner)},
                          {"state", Node::Int(state)},
                          {"name", Node::Text(name)},
                          {"maxPlayers", Node::Int(4)},
                          {"settings", std::move(settings)},
                          {"users", joined},
                          {"reservations", std::move(reservations)}});
}

// With these settings the entry hides its speed, deck and flight control icons. Keys user_2 to
// user_4 describe seats 2 to 4, while slotIcons counts from zero, so user_4 belongs to
// slotIcons[3].
Node TurnBasedDefaults()
{
    return Node::Mapping({{"is_realtime", Node::Bool(false)},
                          {"speed", Node::Int(1)},
                          {"deck", Node::Text("digitalDeck")},
                          {"flight_option", Node::Text("noGivingUp")},
                          {"flight_I", Node::Bool(true)},
                          {"flight_II", Node::Bool(true)},
                          {"flight_III", Node::Bool(true)},
                          {"user_2", Node::Text("required")},
                          {"user_3", Node::Text("optional")},
                          {"user_4", Node::Text("closed")}});
}

Node Lists()
{
    // Between them the two sessions cover onlineStatus 0 to 3. The second leaves out the flights
    // and the seats 3 and 4, so its entry also shows how missing keys are read. Its reservation is
    // keyed by the user id as text, "23", the id that eli has in the user list.
    const Node open = Node::Sequence(
        {Session(40, 20, 0, "Night run", TurnBasedDefaults(),
                 {User(20, "bea", {{"onlineStatus", Node::Int(0)}}), User(21, "cy", {{"onlineStatus", Node::Int(1)}})}),
         Session(41, 22, 0, "Quick duel",
                 Node::Mapping({{"is_realtime", Node::Bool(true)},
                                {"is_quick_match", Node::Bool(true)},
                                {"speed", Node::Int(3)},
                                {"user_2", Node::Text("reserved")}}),
                 {User(22, "dee", {{"onlineStatus", Node::Int(2)}}), User(23, "eli", {{"onlineStatus", Node::Int(3)}})},
                 Node::Mapping({{"23", Node::Mapping({{"login", Node::Text("eli")}})}}))});
    const Node plain = Node::Mapping({{"speed", Node::Int(2)}, {"flight_I", Node::Bool(true)}});
    // Ann's turn in session 50 has a timeout of 0 and 120 seconds of reserve, which puts her clock
    // in the reserve at once. In session 51 both bea and the AI player are on turn, so the status
    // text has to choose between them.
    const Node running =
        Node::Sequence({Session(50, kAnn, 1, "Ann's turn", plain,
                                {User(kAnn, "ann",
                                      {{"on_turn", Node::Bool(true)},
                                       {"timeout_in_seconds", Node::Int(0)},
                                       {"time_reserve", Node::Int(120)}}),
                                 User(20, "bea")}),
                        Session(51, 20, 1, "Bea's turn", plain,
                                {User(kAnn, "ann"), User(20, "bea", {{"on_turn", Node::Bool(true)}}),
                                 User(30, "Bot", {{"is_ai", Node::Bool(true)}, {"on_turn", Node::Bool(true)}})})});
    // The finished game travels in its own list but is expected among the running rows, which
    // makes three of them.
    const Node finished =
        Node::Sequence({Session(52, 20, 2, "Last week", plain, {User(kAnn, "ann"), User(20, "bea")})});
    return Node::Mapping({{"open_sessions", open}, {"running_sessions", running}, {"finished_sessions", finished}});
}

// A label without text gives an empty string, since building a std::string from a null pointer is
// undefined.
std::string TextOf(TEV::BMLabel& label)
{
    return label.GetText() ? label.GetText() : "";
}

// A label without a text object gives -1, which no colour channel can hold, so a comparison with
// 204 or 128 fails instead of reading through null.
int GreenOf(const TEV::BMLabel& label)
{
    return label.GetTextObject() ? label.GetTextObject()->GetColor().g : -1;
}

}  // namespace session_entries_loopback

using namespace session_entries_loopback;

class SessionEntriesLoopbackTest : public OnlineLoopbackFixture<TabletGame> {
protected:
    // The answer is registered before the test body calls Connect, so the list request finds it
    // whenever the login sets that request off.
    void SetUpTest() override
    {
        server->Answer("TEV_LobbyGetListRequest",
                       {netfakes::GameServer::LobbyEnvelope(
                           "TEV_LobbyGetListResponse",
                           Node::Mapping({{"timestamp", Node::Text("1")}, {"session_list", Lists()}}))});
        game->AddDataProvider(new TEV::UsersData);
        // As the game makes it: finished games in the running list.
        lobby = new TEV::LobbyData(true, true, nullptr);
        // The test keeps its own reference next to the game's, because it later asks the provider
        // for its account and whether the list has loaded.
        game->AddDataProvider(lobby.Get());
    }
    void AddProfiles() override { ann = AddOnlineProfile("Ann", "ann", kAnn); }
    // The test's own references go first; otherwise they would keep the scene and the provider
    // alive while the base class clears the game.
    void ClearGame() override
    {
        scene = nullptr;
        lobby = nullptr;
        OnlineLoopbackFixture::ClearGame();
    }
    // Searches only the rows now on screen. Rows of another class fail the cast, and entries
    // without a session are skipped. The result is null when nothing matches, and otherwise a
    // plain pointer that holds no reference to the entry.
    template <class Entry>
    Entry* EntryOf(TEV::UIScrollList* list, int sessionId)
    {
        for (const auto& shown : list->GetShownViews())
            if (auto* entry = dynamic_cast<Entry*>(shown.second.Get()))
                if (entry->session && int(entry->session->GetSessionId()) == sessionId)
                    return entry;
        return nullptr;
    }
    KQ::OpenMultiplayerSessionArea* OpenEntry(int id)
    {
        return EntryOf<KQ::OpenMultiplayerSessionArea>(scene->GetOpenList(), id);
    }
    // Serves the finished game 52 too, as it sits in the same list.
    KQ::RunningKQSessionArea* RunningEntry(int id)
    {
        return EntryOf<KQ::RunningKQSessionArea>(scene->GetRunningList(), id);
    }

    Ptr<TEV::LobbyData> lobby;
    // Null until the test makes the scene; OpenEntry and RunningEntry read it unchecked and so
    // must come after that.
    Ptr<KQ::MultiplayerLobbyV2> scene;
};

TEST_F(SessionEntriesLoopbackTest, TheListedSessionsShowOnTheirEntriesAndUpdatesReuseThem)
{
    // A fatal failure inside Connect returns only from Connect; this wrapper stops the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(Connect(LoginJson("ann", "\"userid\":7,")));
    // A provider without an account has not taken in the login, so it is notified by hand. The
    // condition keeps it from being told twice.
    if (!lobby->GetOnlineAccont())
        game->OnLoginNotifyProviders(game->GetActiveProfile()->onlineAccount.Get());
    ASSERT_TRUE(Pump([&] { return lobby->IsListLoaded(); }));
    scene = new KQ::MultiplayerLobbyV2;
    game->changeScene(Ptr<Kiln::BaseScene>(scene.Get()));
    // The open list may not exist in the first frames, so it is tested for null before the rows
    // are counted.
    ASSERT_TRUE(Pump([&] {
        return scene->GetOpenList() && scene->GetOpenList()->GetShownViews().size() == 2 &&
               scene->GetRunningList()->GetShownViews().size() == 3;
    })) << scene->GetOpenAdapter()->GetCount()
        << " open, " << scene->GetRunningAdapter()->GetCount() << " running, "
        << scene->GetOpenList()->GetShownViews().size() << " and " << scene->GetRunningList()->GetShownViews().size()
        << " shown";

    // Turn-based defaults: only the game type and the flights; seat 4 closed; the owner in
    // the lobby and the other player in another session.
    KQ::OpenMultiplayerSessionArea* night = OpenEntry(40);
    ASSERT_NE(night, nullptr);
    EXPECT_EQ(TextOf(*night->nameLabel), "Night run");
    EXPECT_TRUE(night->gameTypeIcon->IsVisible());
    EXPECT_FALSE(night->speedIcon->IsVisible());
    EXPECT_FALSE(night->deckIcon->IsVisible());
    EXPECT_FALSE(night->flightControlIcon->IsVisible());
    EXPECT_FALSE(night->gameTypeIcon->HasVisualState(TEV::Component::VS_PULSING));
    // Alpha 255 marks a flight that is played and 63 one that is not; here all three flights are
    // true.
    for (const Ptr<TEV::Area>& flight : night->flightIcons)
        EXPECT_EQ(flight->modelValues.colour.a, 255);
    // Index 2 is seat 3, "optional", and index 3 is seat 4, "closed": only a closed seat loses its
    // icon.
    EXPECT_TRUE(night->slotIcons[2]->IsVisible());
    EXPECT_FALSE(night->slotIcons[3]->IsVisible());
    EXPECT_TRUE(night->userMarks[0]->IsVisible());
    EXPECT_TRUE(night->userMarks[1]->IsVisible());
    EXPECT_FALSE(night->userMarks[2]->IsVisible());

    // The real-time quick match pulses and plays no flight; seats 3 and 4 are not written,
    // so closed; the reserved player takes seat 2.
    KQ::OpenMultiplayerSessionArea* duel = OpenEntry(41);
    ASSERT_NE(duel, nullptr);
    // Session 40 pulses too once its settings turn real-time, without being a quick match, so the
    // pulse alone does not tell the two apart.
    EXPECT_TRUE(duel->gameTypeIcon->HasVisualState(TEV::Component::VS_PULSING));
    EXPECT_FLOAT_EQ(duel->gameTypeIcon->GetScaleX(), 1.4f);
    EXPECT_FALSE(duel->speedIcon->IsVisible()) << "speed 3 is real time's default";
    for (const Ptr<TEV::Area>& flight : duel->flightIcons)
        EXPECT_EQ(flight->modelValues.colour.a, 63);
    EXPECT_FALSE(duel->slotIcons[2]->IsVisible());
    EXPECT_FALSE(duel->slotIcons[3]->IsVisible());
    EXPECT_TRUE(duel->userMarks[1]->IsVisible()) << "eli, reserved";

    // The player's turn on the reserve; someone else's turn without the AI; a finished game.
    KQ::RunningKQSessionArea* mine = RunningEntry(50);
    KQ::RunningKQSessionArea* theirs = RunningEntry(51);
    KQ::RunningKQSessionArea* done = RunningEntry(52);
    ASSERT_TRUE(mine && theirs && done);
    EXPECT_TRUE(mine->countdownTimer->IsVisible()) << TextOf(*mine->statusLabel);
    EXPECT_TRUE(mine->countdownTimer->IsInReserve());
    EXPECT_TRUE(mine->exclamationMark->IsVisible());
    EXPECT_FALSE(mine->statusLabel->IsVisible());
    EXPECT_EQ(TextOf(*theirs->statusLabel), "On turn: bea");
    // Green 204 and 128 tell the colour of a running game's status from that of a finished one.
    EXPECT_EQ(GreenOf(*theirs->statusLabel), 204);
    EXPECT_FALSE(theirs->countdownTimer->IsVisible());
    EXPECT_FALSE(theirs->exclamationMark->IsVisible());
    EXPECT_EQ(TextOf(*done->statusLabel), "Game over");
    EXPECT_EQ(GreenOf(*done->statusLabel), 128);

    // The server changes the open session's settings and starts the player's turn in the
    // other game: the same entries show the new sessions.
    ASSERT_TRUE(server->Send({
        netfakes::GameServer::LobbyEnvelope(
            "TEV_LobbySettingsUpdate",
            Node::Mapping({{"sessionID", Node::Int(40)},
                           {"settings", Node::Mapping({{"is_realtime", Node::Bool(true)},
                                                       {"speed", Node::Int(5)},
                                                       {"deck", Node::Text("roughDeck")},
                                                       {"flight_II", Node::Bool(true)},
                                                       {"user_2", Node::Text("reserved")},
                                                       {"user_3", Node::Text("required")},
                                                       {"user_4", Node::Text("optional")}})}})),
        netfakes::GameServer::LobbyEnvelope("TEV_LobbyStartTurnUpdate",
                                            Node::Mapping({{"sessionID", Node::Int(51)},
                                                           {"users", Node::Sequence({Node::Int(kAnn)})},
                                                           {"timeouts", Node::Sequence({Node::Text("600")})},
                                                           {"reserves", Node::Sequence({Node::Text("300")})}})),
    }));
    // Waits for one sign of each update, the speed icon for session 40 and the clock for 51, so
    // neither is checked too early. The entries are looked up again in each round, as a row may be
    // missing while its list changes.
    ASSERT_TRUE(Pump([&] {
        KQ::OpenMultiplayerSessionArea* entry = OpenEntry(40);
        KQ::RunningKQSessionArea* turn = RunningEntry(51);
        return entry && entry->speedIcon->IsVisible() && turn && turn->countdownTimer->IsVisible();
    }));
    EXPECT_EQ(OpenEntry(40), night) << "the entry was reused";
    EXPECT_TRUE(night->gameTypeIcon->HasVisualState(TEV::Component::VS_PULSING));
    EXPECT_TRUE(night->deckIcon->IsVisible());
    EXPECT_TRUE(night->flightControlIcon->IsVisible()) << "full control by default";
    // The new settings do not mention flight_I, and its icon falls from 255 to 63: an update
    // replaces the old settings and is not merged into them.
    EXPECT_EQ(night->flightIcons[0]->modelValues.colour.a, 63);
    EXPECT_EQ(night->flightIcons[1]->modelValues.colour.a, 255);
    EXPECT_TRUE(night->slotIcons[3]->IsVisible());
    KQ::RunningKQSessionArea* turn = RunningEntry(51);
    EXPECT_FALSE(turn->countdownTimer->IsInReserve());
    // The timeout of 600 seconds may already have lost a moment by the time of this check, hence
    // 599. The 300 seconds of reserve are not in use while the timeout lasts.
    EXPECT_GE(turn->countdownTimer->seconds, 599);
    EXPECT_TRUE(turn->exclamationMark->IsVisible());
    EXPECT_FALSE(turn->statusLabel->IsVisible());
}
