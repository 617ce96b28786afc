// An online session from the create-session dialog to the start of its game, against the fake
// game server on loopback: player A submits seat 2 reserved and seats 3 and 4 optional, the
// server records the create request, lists the session back with its settings and later
// loads it. The mission A's game builds from the loaded session equals the one another
// player's game builds from the settings the server listed.
#include "KQOnlineLoopbackFixture.h"

#include "KQCreateKQSessionDialog.h"
#include "KQMissionDescription.h"
#include "KQMissionHandler.h"
#include "KQReservationDialog.h"

#include "TEV/TEVLobbyData.h"
#include "TEV/TEVLobbyDialogs.h"
#include "TEV/TEVMultiplayerLobbySession.h"
#include "TEV/TEVOnlineSessionDescription.h"
#include "TEV/TEVUIDropdown.h"
#include "TEV/TEVUIScrollList.h"
#include "TEV/TEVUIStringAdapter.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUserFindAutocomplete.h"
#include "TEV/TEVUsersData.h"
#include "TEV/message/account/TEVAutocompleteLoginResponseMessage.h"

#include <mutex>

namespace create_session_loopback {

using netfakes::Node;

// The login JSON in Connect and the YAML user rows in the first test spell these ids out as 7 and
// 8, so a change here has to be made there too.
constexpr int kAnn = 7;
constexpr int kBea = 8;
constexpr int kSessionId = 30;
constexpr int kSeed = 424242;

// The server's side: the create request it was sent, answered with the new session, whose
// settings it keeps for the list and the load.
struct SessionServer {
    // Guards creates and settings. Respond and CreateCount take it, and so do the tests when they
    // copy a request out.
    std::mutex lock;
    std::vector<Node> creates;
    // Starts as an empty mapping, so a create request without "settings" is still answered with a
    // valid node. A later request without them would be answered with the previous ones.
    Node settings = Node::Mapping();

    // An empty result means there is nothing to answer here: it is returned for other message ids
    // and for a create request without data. A create request gets one update that carries the new
    // session's whole configuration.
    std::vector<Node> Respond(const netfakes::Envelope& envelope)
    {
        if (envelope.MessageId() != "TEV_LobbyCreateSessionRequest" || !envelope.Data())
            return {};
        std::lock_guard<std::mutex> hold(lock);
        // Stored before the reply is returned, so once a client has seen the new session its
        // request is already in creates.
        creates.push_back(*envelope.Data());
        if (const Node* sent = envelope.Data()->Find("settings"))
            settings = *sent;
        // Only ann is listed as a user. Seats reserved for others show up in the settings, not
        // here.
        Node users = Node::Sequence({Node::Mapping({{"userID", Node::Int(kAnn)}, {"login", Node::Text("ann")}})});
        Node config = Node::Mapping({{"sessionID", Node::Int(kSessionId)},
                                     {"ownerID", Node::Int(kAnn)},
                                     {"maxPlayers", Node::Int(4)},
                                     {"name", Node::Text("ann's game")},
                                     {"settings", settings},
                                     {"users", users}});
        return {netfakes::GameServer::LobbyEnvelope(
            "TEV_LobbyNewSessionUpdate",
            Node::Mapping(
                {{"sessionID", Node::Int(kSessionId)}, {"sess_type", Node::Int(0)}, {"sess_config", config}}))};
    }
    size_t CreateCount()
    {
        std::lock_guard<std::mutex> hold(lock);
        return creates.size();
    }
};

// The two seated players for the load answer. Slots count from 0, so bea's slot 1 is the seat the
// settings call "user_2". The YAML list given to the second game must describe the same two rows,
// or the missions would be built from different players.
Node Players()
{
    return Node::Sequence({Node::Mapping({{"userID", Node::Int(kAnn)},
                                          {"login", Node::Text("ann")},
                                          {"type", Node::Int(0)},
                                          {"slot", Node::Int(0)}}),
                           Node::Mapping({{"userID", Node::Int(kBea)},
                                          {"login", Node::Text("bea")},
                                          {"type", Node::Int(0)},
                                          {"slot", Node::Int(1)}})});
}

// What two games' missions must agree on.
struct MissionFacts {
    std::vector<int> rounds;
    // One inner list per round, at the same index as in rounds, so equal files spread differently
    // over the rounds do not compare equal.
    std::vector<std::vector<std::string>> tiles;
    int deckType = 0;
    std::string deck;
    std::string cards;
    int option = 0;
    int gameType = 0;
    int speed = 0;
    std::vector<std::string> plans;
    bool expansion = false;
    // Taken from the game's random generator, not from the mission description, which is why Of
    // receives it separately.
    uint32_t seed = 0;

    // Copies everything into standard types, so the facts stay valid after the game moves on to
    // another mission. The first test relies on this: it takes both sets of facts from one game
    // object, one after the other.
    static MissionFacts Of(const KQ::MissionDescription& m, uint32_t seed)
    {
        MissionFacts f;
        for (const KQ::MissionRound& round : m.rounds) {
            f.rounds.push_back(int(round.shipPlanType));
            // Added before the parts are read, so back() is this round's list and a round without
            // parts still leaves an empty one.
            f.tiles.emplace_back();
            for (const KQ::PartsInfo& parts : round.partsInfos)
                f.tiles.back().push_back(parts.file.c_str());
        }
        f.deckType = m.deckType;
        f.deck = m.deckPreparationScript.c_str();
        f.cards = m.adventureCardsFile.c_str();
        f.option = int(m.flightOption);
        f.gameType = int(m.gameType);
        f.speed = m.onlineGameSpeed;
        for (const Kiln::String& plan : m.GetAvailableShipPlansVec())
            f.plans.push_back(plan.c_str());
        f.expansion = m.voidRelicsEnabled;
        f.seed = seed;
        return f;
    }
    // Compares each member, with vectors compared by length and order. A new field joins the
    // comparison by itself, but Of has to fill it, otherwise both sides just hold the default.
    bool operator==(const MissionFacts&) const = default;
};

// Adds the session server and the lobby to the loopback fixture. A test calls Connect first, then
// drives a dialog by passing gestures to it, and finally reads what the server recorded in
// sessions.
class CreateSessionLoopbackTest : public OnlineLoopbackFixture<> {
protected:
    void SetUpTest() override
    {
        // The list answer holds no sessions, so the one the tests create can only reach the lobby
        // through the update built by Respond.
        server->Answer("TEV_LobbyGetListRequest",
                       {netfakes::GameServer::LobbyEnvelope(
                           "TEV_LobbyGetListResponse",
                           Node::Mapping({{"timestamp", Node::Text("1")}, {"session_list", Node::Mapping()}}))});
        server->AnswerWith([this](const netfakes::Envelope& envelope) { return sessions.Respond(envelope); });
        game->AddDataProvider(new TEV::UsersData);
        lobby = new TEV::LobbyData(false, true, nullptr);
        game->AddDataProvider(lobby.Get());
    }
    void AddProfiles() override { ann = AddOnlineProfile("Ann", "ann", kAnn); }
    void ClearGame() override
    {
        // The fixture's own reference goes first, so it does not hold on to the lobby while the
        // base class clears the game.
        lobby = nullptr;
        OnlineLoopbackFixture::ClearGame();
    }
    // Logged in as "ann", the lobby knowing her account.
    void Connect()
    {
        // A fatal assertion inside the base Connect would only leave that function. The wrapper
        // makes this one stop as well, and the tests then check HasFatalFailure for the same
        // reason.
        ASSERT_NO_FATAL_FAILURE(OnlineLoopbackFixture::Connect(LoginJson("ann", "\"userid\":7,")));
        // The providers are notified by hand only when the login has not already given the lobby
        // its account, which avoids telling them twice.
        if (!lobby->GetOnlineAccont())
            game->OnLoginNotifyProviders(game->GetActiveProfile()->onlineAccount.Get());
        ASSERT_TRUE(lobby->GetOnlineAccont());
    }
    // Seat 2's list set to reserved and "bea" picked and confirmed, as the player does.
    static void Reserve(KQ::CreateKQSessionDialog& dialog, int slot, const char* login, int userId)
    {
        TEV::UIDropdown* list = dialog.GetSlotList(slot);
        TEV::UIOpenEvent open;
        dialog.ProcessGesture(list->GetAccepterFace(), &open);
        // The row is worked out from the status for this slot, so the helper does not depend on
        // the order of the dropdown's entries.
        TEV::CreateSessionDialog::Choose(list, TEV::CreateSessionDialog::TranslateSlotStatusToSelection(
                                                   slot, TEV::MultiplayerLobbyV2::SLOT_RESERVED));
        TEV::UIOnSelectEvent select;
        dialog.ProcessGesture(list->GetAccepterFace(), &select);
        // Fetched only after the select event, since picking the reserved entry is what brings
        // this dialog up.
        TEV::ReservationDialog* reservation = dialog.GetReservationDialog();
        ASSERT_NE(reservation, nullptr);
        TEV::UserFindAutocomplete* box = reservation->GetUserBox();
        box->SetText(login);
        TEV::UIInputChangeEvent change;
        reservation->ProcessGesture(box->GetAccepterFace(), &change);
        // The answer is handed straight to the box without asking the server. Its single login
        // equals the typed text, so it is an exact match. The second test takes the route over the
        // network.
        TEV::AutocompleteLoginResponseMessage answer;
        answer.SetLogins({{userId, Kiln::String(login)}});
        box->ProcessAutocompleteResponse(answer);
        TEV::UIOnSelectEvent picked;
        reservation->ProcessGesture(box->GetAccepterFace(), &picked);
        TEV::UIButtonEvent push;
        reservation->ProcessGesture(reservation->GetSubmitButton()->GetAccepterFace(), &push);
    }

    SessionServer sessions;
    Ptr<TEV::LobbyData> lobby;
};

TEST_F(CreateSessionLoopbackTest, TheSubmittedSettingsComeBackAndBothPlayersGamesAgree)
{
    Connect();
    if (HasFatalFailure())
        return;
    Ptr<KQ::CreateKQSessionDialog> dialog = new KQ::CreateKQSessionDialog(lobby.Get(), nullptr, false);
    dialog->InitUI();
    dialog->SetSize(1500, 1850);
    Reserve(*dialog, 1, "bea", kBea);
    if (HasFatalFailure())
        return;
    ASSERT_EQ(dialog->GetReservations().count(Kiln::String("bea")), 1u);
    dialog->SetRealtime(false);
    // Rows count from 0 and are not the stored values: row 2 of the speed list arrives as speed 3,
    // and row 2 of the deck list as "roughDeck", as checked below.
    KQ::CreateKQSessionDialog::Choose(dialog->GetSpeedList(), 2);
    KQ::CreateKQSessionDialog::Choose(dialog->GetDeckList(), 2);
    // Has to come before the send, because the lobby is handed the session object and the choices
    // must be in it by then.
    dialog->SaveSettings();
    lobby->SendCreateSession(dialog->GetNewSession());

    // Waits for both ends: the server has recorded exactly one request, and the lobby has taken in
    // the update that answers it.
    ASSERT_TRUE(Pump([&] { return sessions.CreateCount() == 1 && lobby->GetSession(kSessionId); }));
    // A copy, so the checks run without holding the server's lock. The settings pointer below
    // points into it and is used again for the load answer, so the copy must live until then.
    Node request;
    {
        std::lock_guard<std::mutex> hold(sessions.lock);
        request = sessions.creates[0];
    }
    EXPECT_EQ(netfakes::CreateSessionRequestFault(request), "") << request.Describe();
    const Node* settings = request.Find("settings");
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->Find("user_1")->text, "required");
    EXPECT_EQ(settings->Find("user_2")->text, "reserved");
    EXPECT_EQ(settings->Find("user_3")->text, "optional");
    EXPECT_EQ(settings->Find("user_4")->text, "optional");
    // Equals the required seat plus the reserved one; the two optional seats are not counted.
    EXPECT_EQ(settings->Find("required_players")->integer, 2);
    EXPECT_EQ(settings->Find("speed")->integer, 3);
    EXPECT_EQ(settings->Find("deck")->text, "roughDeck");
    ASSERT_TRUE(request.Find("is_live"));
    EXPECT_FALSE(request.Find("is_live")->flag);
    EXPECT_EQ(request.Find("max_players")->integer, 4);
    EXPECT_TRUE(request.Find("autostart")->flag);
    EXPECT_EQ(request.Find("first_turn_time")->integer, 900);
    EXPECT_EQ(request.Find("time_reserve")->integer, 1200);
    const Node* reservations = request.Find("reservations");
    ASSERT_TRUE(reservations);
    ASSERT_EQ(reservations->items.size(), 1u);
    EXPECT_EQ(reservations->items[0].integer, kBea);

    // The session as the server lists it, with the settings it was sent.
    Ptr<TEV::MultiplayerSession> listed = lobby->GetSession(kSessionId);
    Ptr<Kiln::ConfigMapping> listedSettings = listed->GetSettings();
    ASSERT_TRUE(listedSettings);
    Kiln::String sentText;
    Kiln::String listedText;
    // Comparing the YAML text covers the whole round trip: from the dialog into the request,
    // through the server's reply and back into the lobby's session.
    dialog->GetNewSession()->GetSettings()->SaveAsYamlString(sentText);
    listedSettings->SaveAsYamlString(listedText);
    EXPECT_STREQ(listedText.c_str(), sentText.c_str());

    // Later the server loads it for A's game.
    server->AnswerLoadRequests(Node::Mapping({{"seed", Node::Int(kSeed)},
                                              {"version", Node::Int(150)},
                                              {"sessionName", Node::Text("ann's game")},
                                              {"user_events_seen", Node::Int(-1)},
                                              {"settings", *settings},
                                              {"users", Players()}}));
    ASSERT_TRUE(game->GetNetClient()->SendLoadSessionRequest(kSessionId, true, false));
    // The loaded session starts at once: its mission runs.
    ASSERT_TRUE(Pump([&] { return game->missionHandler && game->missionHandler->description.isOnline; }));
    EXPECT_EQ(game->GetPendingOnlineMission(), nullptr) << "the pending mission went to the run";
    // Must be taken before CreateOnlineSession below, which works on this same game and its random
    // generator.
    const MissionFacts a = MissionFacts::Of(game->missionHandler->description, game->GetRandom().seed);
    EXPECT_EQ(game->missionHandler->description.onlineSessionId, kSessionId);

    // B's game reads the settings the server listed, with the same seed.
    TEV::OnlineSessionDescription forB;
    forB.sessionId = kSessionId;
    forB.sessionName = "ann's game";
    forB.seed = kSeed;
    forB.version = 150;
    // B's settings come from the lobby's listed session, while A's came with the load answer, so
    // the two missions are built from data that travelled by different routes.
    forB.settings = listedSettings.Get();
    const std::string users =
        "- {userID: 7, login: ann, type: 0, slot: 0}\n- {userID: 8, login: bea, type: 0, slot: 1}\n";
    forB.users = Kiln::Config::LoadFromYamlString(users.data(), int(users.size()));
    game->CreateOnlineSession(forB);
    // B's mission is only created, not started, so it is read from the pending slot. A's had
    // already left that slot for the mission handler.
    const MissionFacts b = MissionFacts::Of(*game->GetPendingOnlineMission(), game->GetRandom().seed);

    // Equality alone would also hold for two equally wrong missions, so the checks after it pin
    // A's actual values.
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.rounds, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(a.deckType, KQ::MissionDescription::RoughDeck);
    EXPECT_EQ(a.deck, "roughDeck");
    EXPECT_EQ(a.option, int(KQ::MissionDescriptionTypes::noGivingUp));
    EXPECT_EQ(a.gameType, int(KQ::MissionDescriptionTypes::TurnBased));
    EXPECT_EQ(a.speed, 3);
    EXPECT_EQ(a.seed, uint32_t(kSeed));
    EXPECT_FALSE(a.plans.empty());
}

// The logins the fake server was asked for, in the order the asks arrived.
std::vector<std::string> Asked(const netfakes::GameServer& server)
{
    std::vector<std::string> out;
    for (const netfakes::Envelope& envelope : server.Received())
        if (envelope.MessageId() == "KILN_AskAutocompleteLoginMessage" && envelope.Data())
            if (const Node* login = envelope.Data()->Find("_login"))
                out.push_back(login->text);
    return out;
}

// Builds an answer whose keys are the user ids as text, for example "5" for alf. Entries are
// appended in the given order, which the test relies on when it checks rows.
Node Logins(std::vector<std::pair<int, std::string>> entries)
{
    Node logins = Node::Mapping();
    for (const auto& [id, login] : entries)
        logins.entries.emplace_back(std::to_string(id), Node::Text(login));
    return netfakes::GameServer::LobbyEnvelope("KILN_AutocompleteLoginResponseMessage",
                                               Node::Mapping({{"_logins", logins}}));
}

// Follows one seat from typed text to the create request. Suggestions go over the loopback
// connection, and the submit button opens only once a suggested login equals the typed text.
TEST_F(CreateSessionLoopbackTest, TheSeatIsKeptForTheLoginTheServerSuggestsForWhatWasTyped)
{
    Connect();
    if (HasFatalFailure())
        return;
    constexpr int kAlf = 5;
    constexpr int kAlma = 12;
    Ptr<KQ::CreateKQSessionDialog> dialog = new KQ::CreateKQSessionDialog(lobby.Get(), nullptr, false);
    dialog->InitUI();
    dialog->SetSize(1500, 1850);
    TEV::UIDropdown* seat = dialog->GetSlotList(1);
    TEV::UIOpenEvent opened;
    dialog->ProcessGesture(seat->GetAccepterFace(), &opened);
    KQ::CreateKQSessionDialog::Choose(seat, 1);
    TEV::UIOnSelectEvent chosen;
    dialog->ProcessGesture(seat->GetAccepterFace(), &chosen);
    // The cast gives null both for a missing dialog and for one of another type, so the single
    // assertion below covers the two cases.
    auto* reservation = dynamic_cast<KQ::KQReservationDialog*>(dialog->GetReservationDialog());
    ASSERT_NE(reservation, nullptr);
    TEV::UserFindAutocomplete* box = reservation->GetUserBox();
    // Typing as the field sees it: its own reaction, then its owner's.
    auto type = [&](const char* text) {
        box->SetText(text);
        TEV::UIInputChangeEvent change;
        box->ProcessGesture(box->GetAccepterFace(), &change);
        reservation->ProcessGesture(box->GetAccepterFace(), &change);
    };

    type("al");
    ASSERT_TRUE(Pump([&] { return Asked(*server).size() == 1; }));
    EXPECT_EQ(Asked(*server), (std::vector<std::string>{"al"}));
    // The third entry carries ann's own id and exactly the typed text. If it were not filtered out
    // it would match and enable the button; with it gone, three entries become two suggestions.
    const Node answerToAl = Logins({{kAlf, "alf"}, {kAlma, "alma"}, {kAnn, "al"}});
    ASSERT_TRUE(server->Send({answerToAl}));
    ASSERT_TRUE(Pump([&] { return box->GetSuggestedIds().size() == 2; }))
        << box->GetSuggestedIds().size() << " suggestions for user " << box->ownUserId;
    EXPECT_EQ(box->GetAdapter()->GetData(), (std::vector<Kiln::String>{Kiln::String("alf"), Kiln::String("alma")}));
    // Shown only while the field has the focus (outside a scene it has none).
    EXPECT_EQ(box->GetList()->IsVisible(), box->IsFocused());
    EXPECT_FALSE(reservation->GetSubmitButton()->IsEnabled()) << "the user's own login is never suggested";

    // "alf" typed: the server's answer to it comes after a late repeat of the answer to "al".
    type("alf");
    ASSERT_TRUE(Pump([&] { return Asked(*server).size() == 2; }));
    EXPECT_EQ(Asked(*server)[1], "alf");
    ASSERT_TRUE(server->Send({Logins({{kAlma, "alma"}})}));
    // Comparing the whole list shows that a new answer replaces the earlier suggestions instead of
    // adding to them.
    ASSERT_TRUE(Pump([&] { return box->GetSuggestedIds() == std::vector<int32_t>{kAlma}; }));
    EXPECT_FALSE(reservation->GetSubmitButton()->IsEnabled()) << "alma is not what was typed";
    ASSERT_TRUE(server->Send({answerToAl}));
    ASSERT_TRUE(Pump([&] { return box->GetSuggestedIds().size() == 2; }));
    // Alf is the first entry of the repeated answer, so the typed "alf" matches row 0 and selects
    // id 5.
    EXPECT_EQ(box->GetMatchedRow(), 0);
    EXPECT_EQ(box->GetSelectedUserId(), kAlf);
    EXPECT_TRUE(reservation->GetSubmitButton()->IsEnabled());
    // A later answer to something else leaves the pick: the id still names alf.
    ASSERT_TRUE(server->Send({Logins({{kAlma, "alma"}, {30, "almond"}})}));
    // The list had two entries before this answer too, so the size alone would be true at once.
    // The second id, 30, shows that the new list has arrived.
    ASSERT_TRUE(Pump([&] { return box->GetSuggestedIds().size() == 2 && box->GetSuggestedIds()[1] == 30; }));
    // No row matches any more, yet the selected id stays at 5. The row describes the current list,
    // while the id is what the reservation uses.
    EXPECT_EQ(box->GetMatchedRow(), -1);
    EXPECT_EQ(box->GetSelectedUserId(), kAlf);

    TEV::UIButtonEvent push;
    reservation->ProcessGesture(reservation->GetSubmitButton()->GetAccepterFace(), &push);
    ASSERT_EQ(dialog->GetReservations().count(Kiln::String("alf")), 1u);
    EXPECT_EQ(dialog->GetReservations().at(Kiln::String("alf")), kAlf);
    EXPECT_STREQ(dialog->GetSlotLabel(1)->GetText().c_str(), "alf");
    dialog->SaveSettings();
    lobby->SendCreateSession(dialog->GetNewSession());
    // Waiting for the recorded request is enough here, as the rest of the test does not look at
    // the lobby's session.
    ASSERT_TRUE(Pump([&] { return sessions.CreateCount() == 1; }));
    Node request;
    {
        std::lock_guard<std::mutex> hold(sessions.lock);
        request = sessions.creates[0];
    }
    EXPECT_EQ(netfakes::CreateSessionRequestFault(request), "") << request.Describe();
    const Node* reservations = request.Find("reservations");
    ASSERT_TRUE(reservations);
    ASSERT_EQ(reservations->items.size(), 1u);
    // The request names the reserved player by id, 5, and not by the login that was typed.
    EXPECT_EQ(reservations->items[0].integer, kAlf);
    EXPECT_EQ(request.Find("settings")->Find("user_2")->text, "reserved");
}

}  // namespace create_session_loopback
