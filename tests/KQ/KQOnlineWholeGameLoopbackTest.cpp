// Two players meet over the fake servers on loopback and start an online game together. Each
// device is a game object of its own with its own profile, account and fake game server; the
// devices take turns on the test's thread (the game is per thread: the current one is set
// before each device's frame), as the chat's two-client test does. Both servers share one
// lobby service, and the relay hands every game event either device sends to both, numbered
// in the order it took them.
#include "KQLoopbackRelay.h"
#include "KQOnlineLoopbackFixture.h"

#include "KQCreateKQSessionDialog.h"
#include "KQGameSession.h"
#include "KQMissionDescription.h"
#include "KQMissionHandler.h"
#include "KQMultiplayerLobbyV2.h"
#include "KQPlayer.h"

#include "TEV/TEVChatCommunicationData.h"
#include "TEV/TEVLobbyData.h"
#include "TEV/TEVLobbyComponents.h"
#include "TEV/TEVMultiplayerLobbySession.h"
#include "TEV/TEVSessionDetail.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUsersData.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/Network/KilnNetPlayersInfo.h"

#include "NetFakesLobbyService.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace online_whole_game_loopback {

using netfakes::Node;

constexpr int32_t kAnn = 100;
constexpr int32_t kBea = 101;
constexpr int32_t kFirstSession = 7000;
constexpr int32_t kSeed = 97531;

// One player's device: the game, its profiles, the lobby it shows and its game server.
struct Device {
    const char* name = "";
    int32_t user = 0;
    std::string login;
    Ptr<KQ::Game> game;
    Ptr<KQ::Profiles> profiles;
    Ptr<KQ::Profile> profile;
    Ptr<TEV::LobbyData> lobby;
    Ptr<KQ::MultiplayerLobbyV2> scene;
    netfakes::GameServer* server = nullptr;

    void Current() const { Kiln::SetCurrentGame(game.Get()); }
    KQ::GameSession* Session() const { return dynamic_cast<KQ::GameSession*>(game->getGameSession().Get()); }
    // Where the device stands, for a failure's message.
    std::string Describe() const
    {
        std::string out = std::string(name) + ": client " + Kiln::NetClient::ToString(game->GetNetClient()->GetState());
        Ptr<Kiln::BaseScene> const shown = game->getCurrentScene();
        out += ", scene " + std::string(shown ? shown->GetTEVClassName() : "none");
        if (KQ::GameSession* session = Session()) {
            TEV::State* state = session->GetCurrentState();
            out += ", session " + std::to_string(int(session->GetSessionId())) + " state " +
                   (state ? state->GetTEVClassName() : "none") + ", logged " +
                   std::to_string(session->GetEventSaver().events.size());
        }
        out += ", envelopes:";
        for (netfakes::Envelope const& envelope : server->Received())
            out += " " + envelope.MessageId();
        return out;
    }
};

class OnlineWholeGameLoopbackTest : public OnlineLoopbackFixture<KQ::Game> {
protected:
    void SetUpTest() override
    {
        lobbyService = std::make_unique<netfakes::LobbyService>(kFirstSession, kSeed);
        serverB = std::make_unique<netfakes::GameServer>(350, certs + "/leaf.pem", certs + "/leaf.key");
        serverB->ExpectToken(netfakes::LoginReply::Token());
        serverB->ConfirmClients(true);
        appId = game->GetAppID();
        for (netfakes::GameServer* s : {server.get(), serverB.get()}) {
            s->SizeEventsWith(loopback_relay::Sizer(appId));
            s->ReadEvents(0);
        }
        relay.server = server.get();
        relay.others = {serverB.get()};

        a.name = "A";
        a.user = kAnn;
        a.login = "ann_online";
        a.game = game;
        a.profiles = profiles;
        a.profile = ann;
        a.server = server.get();
        Prepare(a);

        b.name = "B";
        b.user = kBea;
        b.login = "bea_online";
        b.server = serverB.get();
        b.game = new KQ::Game;
        b.Current();
        b.game->changeGameSession(new KQ::GameSession, true);
        b.game->SetConfig(Kiln::Config::LoadFromYamlString(Kiln::String::Wrap("client_api_version: 350\n")));
        b.profiles = new KQ::Profiles;
        b.game->SetProfiles(b.profiles);
        b.profile = new KQ::Profile(Kiln::String("Bea"));
        b.profile->onlineAccount = new Kiln::OnlineAccount(kBea);
        b.profile->onlineAccount->login = b.login.c_str();
        b.profile->onlineAccount->clientToken = "tok-123";
        b.profile->onlineAccount->loginServerIndex = loginServer;
        ASSERT_EQ(b.profiles->AddProfile(b.profile.Get(), true), TEV::Profiles::OK);
        Prepare(b);
        a.Current();
        lobbyService->Attach(*a.server, kAnn, a.login);
        lobbyService->Attach(*b.server, kBea, b.login);
    }
    void AddProfiles() override { ann = AddOnlineProfile("Ann", "ann_online", kAnn); }
    void Prepare(Device& d)
    {
        d.Current();
        d.game->LoadGameData();
        d.game->ChangeLanguage("EN");
        // The providers as the game's start-up adds them: the game hears the lobby first.
        d.game->AddDataProvider(new TEV::UsersData);
        d.game->AddDataProvider(new TEV::ChatCommunicationData);
        d.lobby = new TEV::LobbyData(true, true, nullptr);
        d.game->AddDataProvider(d.lobby.Get());
        d.lobby->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(d.game.Get()));
        // It hears its client's connection changes too.
        d.game->GetNetClient()->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(d.game.Get()));
    }
    void TearDown() override
    {
        if (b.game) {
            b.Current();
            b.scene = nullptr;
            b.lobby = nullptr;
            b.game->GetNetClient()->CloseConnectionInternal();
            serverB->WaitForDisconnect(std::chrono::milliseconds(2000));
            b.game->ClearScenes();
            b.game->SetMainScene(nullptr);
            b.game->changeGameSession(nullptr, true);
            b.game->SetProfiles(nullptr);
            b.profile = nullptr;
            b.profiles = nullptr;
            b.game = nullptr;
        }
        a.Current();
        lobbyService.reset();
        a.scene = nullptr;
        a.lobby = nullptr;
        a.game = nullptr;
        a.profile = nullptr;
        a.profiles = nullptr;
        OnlineLoopbackFixture::TearDown();
        serverB.reset();
    }

    // One frame of 16 ms on the platform clock for both devices, then the relay's turn.
    void Frame()
    {
        FakeClock::advanceMs(16);
        for (Device* d : {&a, &b}) {
            d->Current();
            d->game->update(16.0f);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(300));
        relay.Pass();
        a.Current();
    }
    // Frames until the condition holds; false after the cap (the caller says where it stood).
    bool FramesUntil(const std::function<bool()>& done, int cap)
    {
        for (int i = 0; i < cap && !done(); ++i)
            Frame();
        return done();
    }

    // The device logs in at the fake login server with its account and reaches its server.
    void LogIn(Device& d)
    {
        d.Current();
        login->Script(std::vector<netfakes::LoginReply>(
            3, netfakes::LoginReply::Login("{\"login\":\"" + d.login + "\",\"userid\":" + std::to_string(d.user) +
                                           ",\"server_version\":350,\"last_ack_msg\":65535,\"endpoints\":[\"" +
                                           d.server->Url() + "\"]}")));
        Kiln::NetClient* client = d.game->GetNetClient();
        ASSERT_TRUE(client->OpenConnectionAutomatic(d.profile.Get()));
        ASSERT_TRUE(PumpNetClient(
            *client, [&] { d.game->update(16.0f); },
            [&] { return client->GetState() == Kiln::NetClient::STATE_CONNECTED; }))
            << d.Describe() << " " << client->GetFailedText().c_str();
        ASSERT_EQ(d.game->GetActiveProfileOnlineAccount()->GetUserID(), d.user);
        if (!d.lobby->GetOnlineAccont())
            d.game->OnLoginNotifyProviders(d.profile->onlineAccount.Get());
        a.Current();
    }
    // The device's online lobby on screen, its lists loaded.
    void OpenLobby(Device& d)
    {
        d.Current();
        d.scene = new KQ::MultiplayerLobbyV2;
        d.game->changeScene(Ptr<Kiln::BaseScene>(d.scene.Get()));
        a.Current();
        ASSERT_TRUE(FramesUntil([&] { return d.scene->GetRoot() && d.lobby->IsListLoaded(); }, 600))
            << "the lobby and its lists: " << d.Describe();
    }
    template <class Owner>
    static void Push(Owner& owner, TEV::UITextButton* button)
    {
        ASSERT_NE(button, nullptr);
        TEV::UIButtonEvent push;
        owner.ProcessGesture(button->GetAccepterFace(), &push);
    }

    // A and B log in, meet in the lobby and start a real-time game of classes I and II: A
    // creates it in the create dialog, B finds it in the open list, opens it and joins, A
    // starts it and both devices load it from the server.
    void MeetAndStart()
    {
        ASSERT_NO_FATAL_FAILURE(LogIn(a));
        ASSERT_NO_FATAL_FAILURE(LogIn(b));
        ASSERT_NO_FATAL_FAILURE(OpenLobby(a));
        ASSERT_NO_FATAL_FAILURE(OpenLobby(b));

        // A's create dialog: real time, classes I and II, two required seats.
        a.Current();
        a.scene->OpenCreateDialog();
        auto* dialog = dynamic_cast<KQ::CreateKQSessionDialog*>(a.scene->GetCreateDialog());
        ASSERT_NE(dialog, nullptr);
        dialog->SetRealtime(true);
        dialog->AddFlight(1);
        dialog->AddFlight(2);
        dialog->RemoveFlight(3);
        dialog->SetSlotStatus(1, TEV::MultiplayerLobbyV2::SLOT_REQUIRED);
        dialog->SetSlotStatus(2, TEV::MultiplayerLobbyV2::SLOT_CLOSED);
        dialog->SetSlotStatus(3, TEV::MultiplayerLobbyV2::SLOT_CLOSED);
        ASSERT_NO_FATAL_FAILURE(Push(*dialog, dialog->GetSubmitButton()));
        ASSERT_TRUE(FramesUntil([&] { return !lobbyService->Sessions().empty(); }, 600))
            << (lobbyService->Creates().empty() ? "no create request" : lobbyService->Creates()[0].Describe());
        EXPECT_TRUE(lobbyService->Refusals().empty()) << lobbyService->Refusals()[0];
        sessionId = lobbyService->Sessions()[0].id;
        Node const settings = lobbyService->Sessions()[0].settings;
        ASSERT_TRUE(settings.Find("is_realtime") && settings.Find("is_realtime")->flag) << settings.Describe();
        ASSERT_TRUE(settings.Find("flight_I") && settings.Find("flight_I")->flag) << settings.Describe();
        ASSERT_TRUE(settings.Find("flight_II") && settings.Find("flight_II")->flag) << settings.Describe();
        EXPECT_FALSE(settings.Find("flight_III") && settings.Find("flight_III")->flag) << settings.Describe();
        EXPECT_EQ(settings.Find("required_players")->integer, 2) << settings.Describe();

        // B finds it in the open list, opens it and joins.
        ASSERT_TRUE(FramesUntil([&] { return b.lobby->GetSession(sessionId) != nullptr; }, 600)) << b.Describe();
        b.Current();
        TEV::SessionAdapter* open = b.scene->GetOpenAdapter();
        ASSERT_NE(open, nullptr);
        bool listed = false;
        for (int i = 0; i < open->GetCount(); ++i)
            listed = listed || (open->GetSessionOn(i) && open->GetSessionOn(i)->GetSessionId() == sessionId);
        ASSERT_TRUE(listed) << "B's open list shows A's session";
        b.scene->PutSessionOnDetail(sessionId);
        TEV::SessionDetail* detailB = b.scene->GetSessionDetail();
        ASSERT_NE(detailB, nullptr);
        ASSERT_TRUE(detailB->GetJoinButton() && detailB->GetJoinButton()->IsVisible());
        ASSERT_NO_FATAL_FAILURE(Push(*detailB, detailB->GetJoinButton()));
        a.Current();
        ASSERT_TRUE(FramesUntil(
            [&] {
                Ptr<TEV::MultiplayerSession> seen = a.lobby->GetSession(sessionId);
                return seen && seen->HasOnlineUser(kBea);
            },
            600))
            << "A sees B join: " << a.Describe();

        // A starts it from the session's panel; both load it.
        a.scene->PutSessionOnDetail(sessionId);
        TEV::SessionDetail* detailA = a.scene->GetSessionDetail();
        ASSERT_NE(detailA, nullptr);
        ASSERT_TRUE(detailA->GetStartButton() && detailA->GetStartButton()->IsVisible());
        ASSERT_NO_FATAL_FAILURE(Push(*detailA, detailA->GetStartButton()));
        ASSERT_TRUE(FramesUntil(
            [&] { return lobbyService->LoadsAnswered(kAnn) == 1 && lobbyService->LoadsAnswered(kBea) == 1; }, 1200))
            << "both loads answered: " << a.Describe() << "; " << b.Describe() << "; live "
            << lobbyService->Sessions()[0].live << " B sees live " << b.lobby->GetSession(sessionId)->isLive
            << " state " << b.lobby->GetSession(sessionId)->GetState() << " scheduled "
            << b.game->IsLiveStartScheduled();
    }

    std::unique_ptr<netfakes::LobbyService> lobbyService;
    std::unique_ptr<netfakes::GameServer> serverB;
    loopback_relay::Relay relay;
    int32_t appId = 0;
    int32_t sessionId = -1;
    Device a;
    Device b;
};

// The mission each device built from the loaded session, as far as both must agree.
std::string MissionOf(KQ::Game& game)
{
    KQ::MissionHandler* handler = game.missionHandler.Get();
    if (!handler)
        return "no mission";
    KQ::MissionDescription const& m = handler->description;
    std::string out = "type " + std::to_string(int(m.gameType)) + " session " + std::to_string(m.onlineSessionId) +
                      " online " + std::to_string(m.isOnline) + " rounds";
    for (KQ::MissionRound const& round : m.rounds)
        out += " " + std::to_string(int(round.shipPlanType));
    out += " deck " + std::string(m.deckPreparationScript.c_str()) + "/" + m.adventureCardsFile.c_str();
    out += " seed " + std::to_string(game.GetRandom().seed) + " seats";
    for (Kiln::NetPlayersInfo::PlayerInfo const& seat : m.GetNetPlayersInfo().players)
        out += " " + std::to_string(seat.userId);
    return out;
}

TEST_F(OnlineWholeGameLoopbackTest, TwoPlayersMeetInTheLobbyAndBothLoadTheSameMission)
{
    ASSERT_NO_FATAL_FAILURE(MeetAndStart());
    ASSERT_TRUE(FramesUntil(
        [&] {
            return a.game->missionHandler && b.game->missionHandler && a.Session() && b.Session() &&
                   a.Session()->GetSessionId() == sessionId && b.Session()->GetSessionId() == sessionId;
        },
        1200))
        << a.Describe() << "; " << b.Describe();
    std::string const missionA = MissionOf(*a.game);
    EXPECT_EQ(MissionOf(*b.game), missionA);
    EXPECT_NE(missionA.find("type " + std::to_string(int(KQ::MissionDescriptionTypes::RealTime))), std::string::npos)
        << missionA;
    EXPECT_NE(missionA.find("rounds 1 2 "), std::string::npos) << missionA;
    EXPECT_NE(missionA.find("seed " + std::to_string(kSeed)), std::string::npos) << missionA;
}

}  // namespace online_whole_game_loopback
