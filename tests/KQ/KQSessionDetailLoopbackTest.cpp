// The game's session panel against the fake servers on loopback: the game server lists the
// player's open session with its seats (the player as owner, a seat reserved for a player who
// has not come, a computer opponent); another player joins, the owner's avatar opens the
// profile card, which fills when the account service's details arrive; a confirmed kick goes
// out as the lobby's request; then the server starts the game and the panel shows the
// running seats.
#include "KQOnlineLoopbackFixture.h"

#include "KQAvatar.h"
#include "KQCommonSettingsAdapter.h"
#include "KQKQConfirmDialog.h"
#include "KQKQMultiplayerSessionDetail.h"
#include "KQMultiplayerLobbyV2.h"
#include "KQOnlineProfileWindow.h"
#include "KQProgressBar.h"
#include "KQSettingsArea.h"

#include "TEV/TEVLobbyData.h"
#include "TEV/TEVMultiplayerLobbySession.h"
#include "TEV/TEVOnlineProfileDetailsData.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUIWindowScene.h"
#include "TEV/TEVUIDropdownAdapter.h"
#include "TEV/TEVUsersData.h"

#include "Kiln/Network/KilnHttpManager.h"

#include <string>
#include <vector>

namespace session_detail_game_loopback {

using netfakes::GameServer;
using netfakes::Node;

// These ids must agree with numbers written out in the test body: 7 in the login reply and the
// first details answer, 30 in the second, and both in the expected request paths.
constexpr int kAnn = 7;
constexpr int kCid = 30;
constexpr int kZed = 31;
constexpr int kComputer = 40;
constexpr int kSession = 60;

// A human's node carries no is_ai key at all, rather than a false one.
Node User(int id, const char* login, bool ai = false)
{
    Node user = Node::Mapping({{"userID", Node::Int(id)}, {"login", Node::Text(login)}});
    if (ai)
        user.entries.emplace_back("is_ai", Node::Bool(true));
    return user;
}

// The default of -1 leaves user_id out, which is how a free seat is written: Seat(1) gives only an
// id and a name.
Node Seat(int id, int user = -1)
{
    Node seat = Node::Mapping({{"id", Node::Int(id)}, {"name", Node::Text("seat")}});
    if (user >= 0)
        seat.entries.emplace_back("user_id", Node::Int(user));
    return seat;
}

Node Lists()
{
    // user_2 to user_4 count seats from one and the slots below count from zero, so user_2 is slot
    // 1 (zed's), user_3 is slot 2 (the computer) and user_4 is slot 3. Keep the two in step when
    // changing either.
    const Node settings = Node::Mapping({{"is_realtime", Node::Bool(false)},
                                         {"speed", Node::Int(2)},
                                         {"deck", Node::Text("roughDeck")},
                                         {"flight_I", Node::Bool(true)},
                                         {"autostart", Node::Bool(false)},
                                         {"user_2", Node::Text("reserved")},
                                         {"user_3", Node::Text("ai")},
                                         {"user_4", Node::Text("optional")}});
    // zed is not among the users and his slot has no user_id; his name stands only in the
    // reservations, keyed by his id as text. A label reading zed therefore comes from the
    // reservation.
    const Node session = Node::Mapping(
        {{"sessionID", Node::Int(kSession)},
         {"ownerID", Node::Int(kAnn)},
         {"state", Node::Int(0)},
         {"name", Node::Text("Night run")},
         {"maxPlayers", Node::Int(4)},
         {"settings", settings},
         {"users", Node::Sequence({User(kAnn, "ann"), User(kComputer, "Computer", true)})},
         {"slots", Node::Sequence({Seat(0, kAnn), Seat(1), Seat(2, kComputer), Seat(3)})},
         {"reservations", Node::Mapping({{std::to_string(kZed),
                                          Node::Mapping({{"login", Node::Text("zed")}, {"slotID", Node::Int(1)}})}})}});
    return Node::Mapping({{"open_sessions", Node::Sequence({session})}, {"running_sessions", Node::Sequence({})}});
}

// Folds visibility and text into one string, so a single comparison checks both. A visible area
// without text gives an empty string, not "(hidden)".
std::string TextOf(const TEV::UITextArea* area)
{
    return area && area->IsVisible() ? std::string(area->GetText().c_str()) : std::string("(hidden)");
}

// Tap, Label and AvatarAt work through detail, which the test body fills from the lobby scene, so
// none of them can be used before that. This class adds the account server, the data providers and
// the teardown order they need to what the base offers.
class SessionDetailGameLoopbackTest : public OnlineLoopbackFixture<> {
protected:
    void SetUpTest() override
    {
        // The account service answers on its own loopback server.
        web = std::make_unique<netfakes::LoginServer>(certs + "/leaf.pem", certs + "/leaf.key");
        ASSERT_TRUE(web->Ok());
        const std::string url = web->Url();
        // Eight is the length of the https scheme with its colon and two slashes. The count runs
        // up to the next slash: with that one at index 22, the 14 characters between, host and
        // port, are kept. The server must already be up, since its address goes into the config.
        game->SetConfig(Kiln::Config::LoadFromYamlString(Kiln::String(
            ("client_api_version: 350\naccountHost: \"" + url.substr(8, url.find('/', 8) - 8) + "\"\n").c_str())));
        // Registered before the login, so the lobby's request finds its answer whenever it is
        // sent.
        server->Answer(
            "TEV_LobbyGetListRequest",
            {GameServer::LobbyEnvelope("TEV_LobbyGetListResponse",
                                       Node::Mapping({{"timestamp", Node::Text("1")}, {"session_list", Lists()}}))});
        game->AddDataProvider(new TEV::UsersData);
        details = new Kiln::OnlineProfileDetailsData;
        details->retryDelayMs = 0;
        game->AddDataProvider(details.Get());
        game->InitProfileDetailSettings();
        lobby = new TEV::LobbyData(true, true, nullptr);
        game->AddDataProvider(lobby.Get());
    }
    void AddProfiles() override { ann = AddOnlineProfile("Ann", "ann", kAnn); }
    void ClearGame() override
    {
        // The test's own references go first, so they do not keep the panel, the scene or the
        // providers alive while the base clears the game. The account server goes after the game
        // that talks to it, and the HTTP manager, a singleton, last, so that it does not reach the
        // next test.
        detail = nullptr;
        scene = nullptr;
        lobby = nullptr;
        details = nullptr;
        OnlineLoopbackFixture::ClearGame();
        web.reset();
        Kiln::HttpManager::DestroyInstance();
    }
    void Tap(Kiln::GestureAccepter* source)
    {
        // Hands the panel a press as if source had sent it, with no hit test and no look at
        // visibility. A hidden button can be tapped this way too, so check visibility first where
        // it matters.
        TEV::UIButtonEvent push;
        detail->ProcessGesture(source, &push);
    }
    // The index is not checked here; the test asserts four avatars before using 0 to 3. A slot
    // holding another avatar type gives null.
    KQ::Avatar* AvatarAt(size_t i) const { return dynamic_cast<KQ::Avatar*>(detail->GetSlotAvatars()[i].Get()); }
    std::string Label(size_t i) const { return TextOf(detail->GetSlotLabels()[i].Get()); }
    KQ::OnlineProfileWindow* ProfileCard() const
    {
        // Searches from the highest scene index down, which the test relies on to find cid's card
        // and not the owner's. The unsigned counter is tested before it is lowered: 3 scenes visit
        // 2, 1, 0, and 0 scenes visit nothing.
        for (unsigned n = game->GetSceneCount(); n-- > 0;)
            if (auto* shown = dynamic_cast<TEV::UIWindowScene*>(game->GetScene(n)))
                if (auto* card = dynamic_cast<KQ::OnlineProfileWindow*>(shown->GetWindow()))
                    return card;
        return nullptr;
    }

    static std::string SpeedsOn(KQ::OnlineProfileWindow* card)
    {
        // "(none)" means that the layout has no such text area; one that exists but is empty gives
        // "". The check on cid's card needs the two kept apart.
        auto* speeds = dynamic_cast<TEV::UITextArea*>(card->GetLayoutComponent("fav_speed_val"));
        return speeds ? std::string(speeds->GetText().c_str()) : std::string("(none)");
    }

    std::unique_ptr<netfakes::LoginServer> web;
    Ptr<Kiln::OnlineProfileDetailsData> details;
    Ptr<TEV::LobbyData> lobby;
    Ptr<KQ::MultiplayerLobbyV2> scene;
    Ptr<KQ::KQMultiplayerSessionDetail> detail;
};

TEST_F(SessionDetailGameLoopbackTest, SeatsJoinProfileKickAndStartAgainstTheFakeServers)
{
    // ASSERT macros return only from the function they stand in, so a failure inside Connect would
    // otherwise let this body go on without a connection.
    ASSERT_NO_FATAL_FAILURE(Connect(LoginJson("ann", "\"userid\":7,")));
    // If the lobby has no account after the login, the active profile's account is announced to
    // the providers by hand; if it has one, this is not repeated.
    if (!lobby->GetOnlineAccont())
        game->OnLoginNotifyProviders(game->GetActiveProfile()->onlineAccount.Get());
    ASSERT_TRUE(Pump([&] { return lobby->IsListLoaded(); }));
    ASSERT_TRUE(lobby->GetSession(kSession));
    scene = new KQ::MultiplayerLobbyV2;
    game->changeScene(Ptr<Kiln::BaseScene>(scene.Get()));
    ASSERT_TRUE(Pump([&] { return scene->GetRoot() != nullptr; }));
    scene->PutSessionOnDetail(kSession);
    detail = dynamic_cast<KQ::KQMultiplayerSessionDetail*>(scene->GetSessionDetail());
    ASSERT_NE(detail, nullptr);
    ASSERT_EQ(detail->GetSlotAvatars().size(), 4u);

    // The listed seats: the owner, the reservation by name, the computer; the fourth empty.
    EXPECT_EQ(Label(0), "ann");
    EXPECT_EQ(Label(1), "zed");
    EXPECT_EQ(Label(2), "Computer");
    EXPECT_EQ(Label(3), "(hidden)");
    EXPECT_EQ(std::string(detail->GetSpeedRow()->text->GetText().c_str()), "Steady");
    // The reserved seat's tap tells its kind in the game's tooltip.
    Tap(detail->GetSlotButtons()[1].Get());
    ASSERT_NE(dynamic_cast<KQ::CommonSettingsAdapter*>(detail->GetTooltipAdapter()), nullptr);
    EXPECT_EQ(std::string(detail->GetTooltipAdapter()->GetItem(0).title.c_str()), "Reserved");
    EXPECT_FALSE(detail->GetKickButton()->IsVisible()) << "nobody sits there yet";
    ASSERT_NE(detail->GetAutostartRow(), nullptr);
    EXPECT_TRUE(detail->GetAutostartRow()->IsVisible());
    EXPECT_TRUE(detail->GetStartButton()->IsVisible()) << "the owner's view";

    // cid joins the fourth seat.
    ASSERT_TRUE(server->Send(
        {GameServer::LobbyEnvelope("TEV_LobbyUserJoinUpdate", Node::Mapping({{"sessionID", Node::Int(kSession)},
                                                                             {"userID", Node::Int(kCid)},
                                                                             {"slotID", Node::Int(3)},
                                                                             {"lobby_user", User(kCid, "cid")}}))}));
    ASSERT_TRUE(Pump([&] { return Label(3) == "cid"; })) << Label(3);
    EXPECT_EQ(Label(1), "zed") << "the reservation still waits";

    // The owner's avatar opens the profile card; it fills when the account service answers.
    web->Script({netfakes::LoginReply::Status(
        200, R"({"userID": 7, "gameID": 1, "completedAchievementsCount": 3, "achievementsTotalCount": 12,
                 "favoriteSpeeds": ["true3"]})")});
    // The reply is queued before the tap, since the tap sets off the request. No frame runs
    // between the tap and the check for an empty card.
    Tap(detail->GetSlotButtons()[0].Get());
    KQ::OnlineProfileWindow* card = ProfileCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->GetDetail(), nullptr) << "nothing before the answer";
    // The application's loop runs the web requests beside the game's frames.
    ASSERT_TRUE(Pump([&] {
        Kiln::HttpManager::update();
        return card->GetDetail() != nullptr;
    }));
    ASSERT_EQ(web->Requests().size(), 1u);
    EXPECT_EQ(web->Requests()[0].target, "/api/userinfo/7/1");
    EXPECT_EQ(card->GetDetail()->achievementsTotalCount, 12);
    ASSERT_NE(card->GetAchievementsBar(), nullptr);
    EXPECT_EQ(card->GetAchievementsBar()->maximum, 12);
    // The expected text is built by the window's own function, so this checks which speeds the
    // card shows, not how the markup looks.
    EXPECT_EQ(SpeedsOn(card), KQ::OnlineProfileWindow::BuildSpeedMarkup({Kiln::String("true3")}, "f").c_str());

    // cid's card from his seat's tooltip: a profile of another game shows no favourite speeds.
    web->Script({netfakes::LoginReply::Status(200, R"({"userID": 30, "gameID": 2, "favoriteSpeeds": ["false2"]})")});
    Tap(detail->GetSlotButtons()[3].Get());
    ASSERT_TRUE(detail->GetProfileButton()->IsVisible());
    Tap(detail->GetProfileButton());
    KQ::OnlineProfileWindow* other = ProfileCard();
    ASSERT_TRUE(other && other != card);
    ASSERT_TRUE(Pump([&] {
        Kiln::HttpManager::update();
        return other->GetDetail() != nullptr;
    }));
    EXPECT_EQ(web->Requests().back().target, "/api/userinfo/30/1");
    // Empty and not "(none)": the text area is there but stays blank, as this answer carries
    // gameID 2 where the owner's carried 1.
    EXPECT_EQ(SpeedsOn(other), "");

    // The owner removes cid: the question names him, and the confirmed answer goes out.
    const size_t before = server->Received().size();
    Tap(detail->GetSlotButtons()[3].Get());
    ASSERT_TRUE(detail->GetKickButton()->IsVisible());
    Tap(detail->GetKickButton());
    auto* question = dynamic_cast<KQ::KQConfirmDialog*>(detail->GetKickDialog());
    ASSERT_NE(question, nullptr);
    EXPECT_NE(std::string(question->GetTextArea()->GetText().c_str()).find("cid"), std::string::npos);
    question->CloseAndInvoke(true);
    ASSERT_TRUE(Pump([&] { return server->Received().size() > before; }));
    const std::vector<netfakes::Envelope> received = server->Received();
    ASSERT_EQ(received.size(), before + 1);
    EXPECT_EQ(received.back().MessageId(), "TEV_LobbyKickUserRequest");
    EXPECT_EQ(received.back().Data()->Find("session_id")->integer, kSession);
    EXPECT_EQ(received.back().Data()->Find("kicked_user")->integer, kCid);

    // The server starts the game with the reserved seat empty: the running seats.
    ASSERT_TRUE(server->Send(
        {GameServer::LobbyEnvelope(
             "TEV_LobbyStartUpdate",
             Node::Mapping({{"sessionID", Node::Int(kSession)},
                            {"slots", Node::Sequence({Seat(0, kAnn), Seat(1), Seat(2, kComputer), Seat(3, kCid)})}})),
         GameServer::LobbyEnvelope("TEV_LobbyStatusUpdate",
                                   Node::Mapping({{"sessionID", Node::Int(kSession)}, {"status", Node::Int(1)}}))}));
    // Both updates must be in before the checks: the state of 1 comes with the status update, the
    // emptied label of zed's seat with the start update. Waiting for one alone could read the
    // panel halfway.
    ASSERT_TRUE(Pump([&] { return detail->GetSession()->GetState() == 1 && Label(1) == "(hidden)"; })) << Label(1);
    EXPECT_FALSE(detail->GetAutostartRow()->IsVisible()) << "a started session hides its start mode";
    EXPECT_EQ(Label(0), "ann");
    EXPECT_EQ(Label(3), "cid");
    // An alpha of 127 is about half of 255: the empty seat's avatar is dimmed, while cid's taken
    // seat stays opaque.
    EXPECT_EQ(AvatarAt(1)->GetBgColor().a, 127) << "an empty seat of a running game";
    EXPECT_TRUE(AvatarAt(2)->IsAIAvatar());
    EXPECT_FALSE(AvatarAt(2)->IsOnlineMarkerVisible());
    EXPECT_EQ(AvatarAt(3)->GetBgColor().a, 255);
}

}  // namespace session_detail_game_loopback
