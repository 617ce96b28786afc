// Two players meet over the fake servers on loopback and start an online game together. Each
// device is a game object of its own with its own profile, account and fake game server; the
// devices take turns on the test's thread (the game is per thread: the current one is set
// before each device's frame), as the chat's two-client test does. Both servers share one
// lobby service, and the relay hands every game event either device sends to both, numbered
// in the order it took them.
#include "../Kiln/KilnGlFixture.h"
#include "../Kiln/KilnTextTestSupport.h"
#include "KQLoopbackRelay.h"
#include "KQOnlineLoopbackFixture.h"

#include "Autoplay.h"
#include "KQCreateKQSessionDialog.h"
#include "KQFlightScene.h"
#include "KQFlightSceneAlienStates.h"
#include "KQFlightSceneScoring.h"
#include "KQFriendList.h"
#include "KQShipBuildSceneBase.h"
#include "KQShipBuildSceneReal.h"
#include "KQShipBuildSceneTurn.h"
#include "KQGameSession.h"
#include "KQMissionDescription.h"
#include "KQMissionHandler.h"
#include "KQMultiplayerLobbyV2.h"
#include "KQPlayer.h"

#include "TEV/TEVChatCommunicationData.h"
#include "TEV/TEVChatGroup.h"
#include "TEV/TEVFriendChatAdapter.h"
#include "TEV/TEVNotifCircle.h"
#include "TEV/TEVScene.h"
#include "TEV/TEVLobbyData.h"
#include "TEV/TEVLog.h"
#include "TEV/TEVLobbyComponents.h"
#include "TEV/TEVMultiplayerLobbySession.h"
#include "TEV/TEVSessionDetail.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUserRelationsBase.h"
#include "TEV/TEVUsersData.h"

#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnCamera2D.h"
#include "Kiln/KilnVirtualScreen.h"
#include "Kiln/KilnEngineEvents.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnNetPlayersInfo.h"

#include "NetFakesChatService.h"
#include "NetFakesLobbyService.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <typeinfo>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <sstream>
#include <vector>

namespace online_whole_game_loopback {

using netfakes::Node;

constexpr int32_t kAnn = 100;
constexpr int32_t kBea = 101;
constexpr int32_t kFirstSession = 7000;
constexpr int32_t kSeed = 97531;
constexpr int32_t kChatGroup = 90;
constexpr const char* kConfig = "client_api_version: 350\nversion: 352\n";
// Each player's own picture, as the other tests of the panels give their accounts.
constexpr const char* kAnnPicture = "avatars/common/female/01.png";
constexpr const char* kBeaPicture = "avatars/common/female/03.png";

// Each player's total credits by user id, as the scoring left them.
std::string ScoresOf(KQ::GameSession& session)
{
    std::map<uint32_t, int32_t> credits;
    for (int i = 0; i < session.GetPlayersCount(); ++i)
        if (Ptr<KQ::Player> player = session.GetKQPlayer(i))
            credits[player->userID] = player->SumTotalCredits();
    std::string out;
    for (auto const& [user, total] : credits)
        out += std::to_string(user) + ":" + std::to_string(total) + " ";
    return out;
}

// Where two flight logs part: the line number and both lines (the live one first).
std::string FirstDifference(std::string const& live, std::string const& replayed)
{
    std::istringstream l(live), r(replayed);
    std::string a, b;
    for (int line = 1;; ++line) {
        bool const moreL = bool(std::getline(l, a)), moreR = bool(std::getline(r, b));
        if (!moreL && !moreR)
            return "none";
        if (!moreL || !moreR || a != b)
            return "line " + std::to_string(line) + ": live \"" + (moreL ? a : "(end)") + "\", replayed \"" +
                   (moreR ? b : "(end)") + "\"";
    }
}

// A device's game: what the mission left when it finished (the player leaves the last page).
class DeviceGame : public KQ::Game {
public:
    // The game's design canvas over the surface, as its start-up makes it, for pictures.
    void UseCanvas()
    {
        virtualScreen = new Kiln::VirtualScreen;
        InitVirtualScreen(*virtualScreen);
        virtualScreen->update();
        camera = new Kiln::Camera2D;
    }
    void FinishMission() override
    {
        if (KQ::GameSession* session = KQ::GetZUDezeSession()) {
            finished = true;
            scores = ScoresOf(*session);
            log = session->GetEventSaver().events;
            flightLog.clear();
            for (int i = 0; session->log && i < session->log->GetEntriesCount(); ++i)
                flightLog += std::string(session->log->GetEntryText(i).c_str()) + "\n";
            if (!saveAs.empty())
                saved = session->SaveSessionToFile(Kiln::String(saveAs.c_str()));
        }
        KQ::Game::FinishMission();
    }

    // Each time the device, connected again, asks the server for its running session: where
    // it stood and whether the reconnect scene was up while it waited. The answer can come in
    // the same frame and take the scene down again, so this is noted where the scene is shown,
    // not looked for between frames.
    struct SessionAsk {
        bool inFlight = false;
        bool inRealTimeBuilding = false;
        bool reconnectSceneUp = false;
    };
    Kiln::SessionId HandleServerConnectedActions() override
    {
        Kiln::SessionId const id = KQ::Game::HandleServerConnectedActions();
        if (id != Kiln::NetMessage::NO_SESSION_ID) {
            Ptr<Kiln::BaseScene> const shown = getCurrentScene();
            sessionAsks.push_back({shown && shown->Is(KQ::FlightScene::CLASS_NAME),
                                   shown && shown->Is(KQ::ShipBuildSceneReal::CLASS_NAME),
                                   GetReconnectScene() != nullptr});
        }
        return id;
    }

    std::vector<SessionAsk> sessionAsks;
    bool finished = false;
    std::string scores;
    // The session's flight log at the end, one entry a line.
    std::string flightLog;
    TEV::EventSaver::EventList log;
    // When set, the finished game is saved under this name, as a saved game the player loads.
    std::string saveAs;
    bool saved = false;
};

// One player's device: the game, its profiles, the lobby it shows and its game server.
struct Device {
    const char* name = "";
    int32_t user = 0;
    std::string login;
    std::string avatar;
    Ptr<DeviceGame> game;
    Ptr<KQ::Profiles> profiles;
    Ptr<KQ::Profile> profile;
    Ptr<TEV::LobbyData> lobby;
    Ptr<KQ::MultiplayerLobbyV2> scene;
    // The game's friends panel, as its first scene makes it.
    Ptr<KQ::FriendList> friends;
    netfakes::GameServer* server = nullptr;
    // A device that is gone (switched off) runs no more frames.
    bool gone = false;
    // The last page of the scoring the device showed (the experience page is 2).
    int32_t scoringPage = -1;
    // The turn of the own seat whose computer opponent was last told to play (held, so that
    // the next turn's state is never taken for it).
    Ptr<TEV::State> notifiedTurn;

    void Current() const { Kiln::SetCurrentGame(game.Get()); }
    KQ::GameSession* Session() const { return dynamic_cast<KQ::GameSession*>(game->getGameSession().Get()); }
    // Where the device stands, for a failure's message.
    std::string Describe() const
    {
        std::string out = std::string(name) + ": client " +
                          Kiln::NetClient::ToString(game->GetNetClient()->GetState()) + " " +
                          game->GetNetClient()->GetFailedText().c_str();
        Ptr<Kiln::BaseScene> const shown = game->getCurrentScene();
        out += ", scene " + std::string(shown ? shown->GetTEVClassName() : "none");
        if (KQ::GameSession* session = Session()) {
            TEV::State* state = session->GetCurrentState();
            out += ", session " + std::to_string(int(session->GetSessionId())) + " state " +
                   (state ? typeid(*state).name() : "none") + ", logged " +
                   std::to_string(session->GetEventSaver().events.size()) + ", the last";
            TEV::EventSaver::EventList const& logged = session->GetEventSaver().events;
            for (size_t k = logged.size() > 6 ? logged.size() - 6 : 0; k < logged.size(); ++k)
                out += " " + std::to_string(logged[k]->GetEventType()) + "/" +
                       std::to_string(logged[k]->GetSendingPlayerID().value);
            out += ", queued " + std::to_string(session->GetNotSentEventsNum()) + ", seats";
            for (int i = 0; i < session->GetPlayersCount(); ++i)
                if (Ptr<KQ::Player> p = session->GetKQPlayer(i))
                    out += " " + std::to_string(p->GetID().value) + ":" + std::to_string(p->userID) +
                           (p->local ? "L" : "R") + (p->HasAI() ? "A" : "") + "s" + std::to_string(int(p->state));
        }
        out += ", scoring page " + std::to_string(scoringPage) + (game->unattended ? " unattended" : "");
        if (game->missionHandler)
            out += ", round " + std::to_string(game->missionHandler->currentRound);
        out += ", events at its server " + std::to_string(server->ReceivedEvents().size()) + ", envelopes:";
        std::vector<netfakes::Envelope> const got = server->Received();
        for (size_t k = got.size() > 5 ? got.size() - 5 : 0; k < got.size(); ++k) {
            netfakes::Node const* query = got[k].body.Find("query");
            out += " " + (query ? query->text : got[k].MessageId());
        }
        return out;
    }
};

class OnlineWholeGameLoopbackTest : public OnlineLoopbackFixture<DeviceGame> {
protected:
    void SetUpTest() override
    {
        // The shipped configuration's data version: a saved game of this version loads.
        game->SetConfig(Kiln::Config::LoadFromYamlString(Kiln::String::Wrap(kConfig)));
        lobbyService = std::make_unique<netfakes::LobbyService>(kFirstSession, seed);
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
        // As the server numbers a session's events: from 0, each device getting what it missed
        // before its load with the load's answer.
        relay.nextId = 0;
        relay.keep = [this](netfakes::GameEventSeen const& event) {
            lobbyService->KeepEvent(sessionId, event.eventId, loopback_relay::Archive(event, appId));
        };
        relay.delivers = [this](netfakes::GameServer* to) {
            return lobbyService->LoadsAnswered(to == server.get() ? kAnn : kBea) > 0;
        };

        BeforeData();
        a.name = "A";
        a.user = kAnn;
        a.login = "ann_online";
        a.avatar = kAnnPicture;
        a.game = game;
        a.profiles = profiles;
        a.profile = ann;
        a.server = server.get();
        Prepare(a);

        b.name = "B";
        b.user = kBea;
        b.login = "bea_online";
        b.avatar = kBeaPicture;
        b.server = serverB.get();
        b.game = new DeviceGame;
        b.Current();
        b.game->changeGameSession(new KQ::GameSession, true);
        b.game->SetConfig(Kiln::Config::LoadFromYamlString(Kiln::String::Wrap(kConfig)));
        b.profiles = new KQ::Profiles;
        b.game->SetProfiles(b.profiles);
        b.profile = new KQ::Profile(Kiln::String("Bea"));
        b.profile->onlineAccount = new Kiln::OnlineAccount(kBea);
        b.profile->onlineAccount->login = b.login.c_str();
        b.profile->onlineAccount->clientToken = "tok-123";
        b.profile->onlineAccount->loginServerIndex = loginServer;
        b.profile->avatar = kBeaPicture;
        b.profile->onlineAccount->avatar = kBeaPicture;
        ASSERT_EQ(b.profiles->AddProfile(b.profile.Get(), true), TEV::Profiles::OK);
        Prepare(b);
        a.Current();
        chatService = std::make_unique<netfakes::ChatService>();
        lobbyService->Attach(*a.server, kAnn, a.login, chatService->Serve(*a.server, kAnn, a.login));
        lobbyService->Attach(*b.server, kBea, b.login, chatService->Serve(*b.server, kBea, b.login));
        lobbyService->SetAvatar(kAnn, kAnnPicture);
        lobbyService->SetAvatar(kBea, kBeaPicture);
    }
    void AddProfiles() override
    {
        ann = AddOnlineProfile("Ann", "ann_online", kAnn);
        ann->avatar = kAnnPicture;
        ann->onlineAccount->avatar = kAnnPicture;
    }
    // Before the devices' data loads: a fixture that takes pictures opens its surface here.
    virtual void BeforeData() {}
    // A's lobby with the session on its panel, B seated, before A starts it.
    virtual void BeforeStart() {}
    // Each device's game, once made.
    virtual void Made(Device&) {}
    void Prepare(Device& d)
    {
        d.Current();
        Made(d);
        d.game->LoadGameData();
        d.game->ChangeLanguage("EN");
        // The providers as the game's start-up adds them: the game hears the lobby first.
        d.game->AddDataProvider(new TEV::UsersData);
        d.game->AddDataProvider(new TEV::ChatCommunicationData);
        d.lobby = new TEV::LobbyData(true, true, nullptr);
        d.game->AddDataProvider(d.lobby.Get());
        d.lobby->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(d.game.Get()));
        d.game->AddDataProvider(new TEV::UserRelations);
        // The friends panel the game makes at its start, with the game chat of its missions.
        d.friends = new KQ::FriendList(false);
        d.friends->InitComponents();
        d.friends->SetSize(1400, 1500);
        d.game->SetFriendList(Ptr<TEV::FriendList>(d.friends.Get()));
        // It hears its client's connection changes too.
        d.game->GetNetClient()->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(d.game.Get()));
    }
    void TearDown() override
    {
        a.notifiedTurn = nullptr;
        b.notifiedTurn = nullptr;
        if (b.game) {
            b.Current();
            b.scene = nullptr;
            b.lobby = nullptr;
            b.game->SetFriendList(nullptr);
            b.friends = nullptr;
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
        chatService.reset();
        a.scene = nullptr;
        a.lobby = nullptr;
        if (a.game)
            a.game->SetFriendList(nullptr);
        a.friends = nullptr;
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
            if (d->gone)
                continue;
            d->Current();
            d->game->update(16.0f);
        }
        // A moment for the servers' thread to take what the devices sent.
        std::this_thread::sleep_for(std::chrono::microseconds(100));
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

    // The driver: the device's own seat is played by its computer opponent, made as the
    // puppet master makes one for a dropped seat, once the build or the flight is on screen;
    // whatever the game asks of the person at the screen is answered as the autoplay does.
    void Drive(Device& d)
    {
        KQ::GameSession* session = d.Session();
        Ptr<Kiln::BaseScene> const shown = d.game->getCurrentScene();
        if (!session || !shown || session->IsLoading())
            return;
        bool const play = shown->Is(KQ::ShipBuildSceneBase::CLASS_NAME) || shown->Is(KQ::FlightScene::CLASS_NAME);
        Ptr<KQ::Player> const here = session->GetKQThisPlayer();
        // Nobody at the screen: the waits for a tap go on by themselves, as in the autoplay,
        // up to the last round's scores; from there the player taps the way to the end as a
        // person does (the online end is what a person sees).
        TEV::State* state = session->GetCurrentState();
        KQ::MissionHandler* handler = d.game->missionHandler.Get();
        bool const lastRound = handler && shown->Is(KQ::FlightScene::CLASS_NAME) && !handler->IsNextRoundAvailable() &&
                               handler->currentRound + 1 == handler->description.rounds.size();
        bool const scoring = state && (typeid(*state) == typeid(KQ::FlightScene::FinalScoringState) ||
                                       dynamic_cast<KQ::FlightScene::AfterScoringState*>(state) ||
                                       dynamic_cast<KQ::FlightScene::MultiplayerScoringState*>(state) ||
                                       dynamic_cast<KQ::FlightScene::RankUpdateState*>(state));
        if (play)
            d.game->unattended = !(lastRound && scoring);
        if (play && here && !here->HasAI()) {
            here->drivenByComputer = true;
            session->ReplacePlayerWithAI(int(here->userID), 0);
        }
        // A turn of the own seat is a person's turn: its computer opponent is told to play
        // once a turn, as the wait for another seat's turn tells that seat's.
        if (state && here && here->HasAI() && state != d.notifiedTurn.Get() &&
            typeid(*state) == typeid(KQ::ShipBuildSceneTurn::OnlineMyTurnPlayingState)) {
            d.notifiedTurn = state;
            here->NotifyAIToPlay();
        }
        if (auto* page = dynamic_cast<KQ::FlightScene::AfterScoringState*>(state); page && lastRound) {
            d.scoringPage = std::max(d.scoringPage, page->GetStage());
            // Page 1: on to the experience page; page 2 (the experience shown): on to the
            // rank update; the last page: back to the lobby.
            TEV::Area* button = page->GetStage() == 1   ? page->GetActionButton()
                                : page->GetStage() == 2 ? page->GetPageTwoActionButton()
                                                        : page->GetPageThreeActionButton();
            if (button && button->IsVisible()) {
                Kiln::TapGestureEvent tap;
                page->ProcessEvent(Ptr<TEV::Component>(button), &tap);
            }
        }
        autoplay::AnswerAsThePlayer(*d.game);
    }
    // Frames of both devices with their drivers until the condition holds; false after the
    // cap (the caller says where each stood).
    bool PlayUntil(const std::function<bool()>& done, int cap)
    {
        for (int i = 0; i < cap && !done(); ++i) {
            Frame();
            for (Device* d : {&a, &b}) {
                if (d->gone)
                    continue;
                d->Current();
                Drive(*d);
                Watch(*d);
            }
            a.Current();
        }
        return done();
    }
    // What a test looks at after each of a device's frames.
    virtual void Watch(Device&) {}
    bool PlayToTheEnd(int cap)
    {
        return PlayUntil([&] { return a.game->finished && b.game->finished; }, cap);
    }
    bool InFlight(Device const& d) const
    {
        Ptr<Kiln::BaseScene> const shown = d.game->getCurrentScene();
        return shown && shown->Is(KQ::FlightScene::CLASS_NAME);
    }

    // B's device goes away for good: the server names A the puppet master and gives B's seat
    // to a computer opponent.
    void BGoesAwayForGood()
    {
        b.gone = true;
        b.Current();
        b.game->GetNetClient()->CloseConnectionInternal();
        a.Current();
        ASSERT_TRUE(serverB->WaitForDisconnect(std::chrono::milliseconds(2000)));
        ASSERT_TRUE(server->Send({netfakes::GameServer::PuppetMasterData(kAnn, sessionId, {kAnn}),
                                  netfakes::GameServer::ReplacedWithAINotice(b.login, "session")}));
    }

    // The device's saved game loaded offline (its connection closed) and run, nobody at the
    // screen, to its end: the scores it ends with, or where it stopped.
    std::string ReplayOffline(Device& d, int cap)
    {
        d.Current();
        d.game->GetNetClient()->CloseConnectionInternal();
        d.game->finished = false;
        d.game->saveAs.clear();
        d.game->unattended = true;
        std::string const name = std::string("online_whole_") + d.name;
        if (!d.game->LoadGameFromFile(Kiln::String(name.c_str()))) {
            a.Current();
            return "the saved game did not load";
        }
        for (int i = 0; i < cap && !d.game->finished; ++i) {
            FakeClock::advanceMs(16);
            d.game->update(16.0f);
            autoplay::AnswerAsThePlayer(*d.game);
        }
        std::string const out = d.game->finished ? d.game->scores : "stopped at " + d.Describe();
        a.Current();
        return out;
    }

    // Each device's saved log, loaded offline, ends at the scores both reached live and with
    // the flight log the device wrote live (its own: each device picks the players' colours).
    void ExpectBothLogsReplayToTheLiveEnd()
    {
        std::string const live = a.game->scores;
        for (Device* d : {&a, &b}) {
            SCOPED_TRACE(d->name);
            std::string const flightLog = d->game->flightLog;
            EXPECT_EQ(ReplayOffline(*d, 120000), live);
            EXPECT_TRUE(d->game->flightLog == flightLog) << "the replay's flight log differs from the live one: "
                                                         << FirstDifference(flightLog, d->game->flightLog);
        }
    }

    // The login server's answer for the device's account: its token, the way to its server.
    static std::string LoginAnswer(Device const& d)
    {
        return "{\"login\":\"" + d.login + "\",\"avatar\":\"" + d.avatar + "\",\"userid\":" + std::to_string(d.user) +
               ",\"token_client\":\"tok-123\",\"server_version\":350,\"last_ack_msg\":65535,\"endpoints\":[\"" +
               d.server->Url() + "\"]}";
    }
    // The device logs in at the fake login server with its account and reaches its server.
    void LogIn(Device& d)
    {
        d.Current();
        login->Script(std::vector<netfakes::LoginReply>(3, netfakes::LoginReply::Login(LoginAnswer(d))));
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

    // A and B log in, meet in the lobby and start a game (real-time unless the test says by
    // turns) of classes I and II: A creates it in the create dialog, B finds it in the open
    // list, opens it and joins, A starts it and both devices load it from the server.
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
        dialog->SetRealtime(realtime);
        for (int flight = 1; flight <= 3; ++flight) {
            if (std::find(flights.begin(), flights.end(), flight) != flights.end())
                dialog->AddFlight(flight);
            else
                dialog->RemoveFlight(flight);
        }
        if (deck >= 0)
            KQ::CreateKQSessionDialog::Choose(dialog->GetDeckList(), deck);
        dialog->SetSlotStatus(1, TEV::MultiplayerLobbyV2::SLOT_REQUIRED);
        dialog->SetSlotStatus(2, TEV::MultiplayerLobbyV2::SLOT_CLOSED);
        dialog->SetSlotStatus(3, TEV::MultiplayerLobbyV2::SLOT_CLOSED);
        ASSERT_NO_FATAL_FAILURE(Push(*dialog, dialog->GetSubmitButton()));
        ASSERT_TRUE(FramesUntil([&] { return !lobbyService->Sessions().empty(); }, 600))
            << (lobbyService->Creates().empty() ? "no create request" : lobbyService->Creates()[0].Describe());
        EXPECT_TRUE(lobbyService->Refusals().empty()) << lobbyService->Refusals()[0];
        sessionId = lobbyService->Sessions()[0].id;
        // The session's chat group, as the server makes one with the session.
        chatService->AddGroup(
            {kChatGroup, "#_!#$" + std::to_string(sessionId) + "#_!#$", sessionId, {kAnn, kBea}, false, {}});
        Node const settings = lobbyService->Sessions()[0].settings;
        ASSERT_TRUE(settings.Find("is_realtime")) << settings.Describe();
        EXPECT_EQ(settings.Find("is_realtime")->flag, realtime) << settings.Describe();
        char const* const keys[] = {"flight_I", "flight_II", "flight_III"};
        for (int flight = 1; flight <= 3; ++flight) {
            Node const* played = settings.Find(keys[flight - 1]);
            EXPECT_EQ(played && played->flag, std::find(flights.begin(), flights.end(), flight) != flights.end())
                << settings.Describe();
        }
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
        BeforeStart();
        TEV::SessionDetail* detailA = a.scene->GetSessionDetail();
        ASSERT_NE(detailA, nullptr);
        ASSERT_TRUE(detailA->GetStartButton() && detailA->GetStartButton()->IsVisible());
        ASSERT_NO_FATAL_FAILURE(Push(*detailA, detailA->GetStartButton()));
        if (!realtime) {
            // A game by turns is not loaded at its start: each player opens it from the lobby.
            ASSERT_TRUE(FramesUntil(
                [&] { return !lobbyService->Sessions().empty() && lobbyService->Sessions()[0].state == 1; }, 600));
            for (Device* d : {&a, &b}) {
                d->Current();
                ASSERT_TRUE(d->lobby->SendLoadSession(Kiln::SessionId(sessionId))) << d->Describe();
            }
            a.Current();
        }
        ASSERT_TRUE(FramesUntil(
            [&] { return lobbyService->LoadsAnswered(kAnn) == 1 && lobbyService->LoadsAnswered(kBea) == 1; }, 1200))
            << "both loads answered: " << a.Describe() << "; " << b.Describe();
        // The lobby scenes go with the game's change of scene, as in the program.
        a.scene = nullptr;
        b.scene = nullptr;
    }

    static TEV::ChatCommunicationData* ChatOf(Device& d)
    {
        return static_cast<TEV::ChatCommunicationData*>(
            d.game->GetDataProvider(TEV::ChatCommunicationData::CLASS_NAME).Get());
    }
    // A writes the line into the session's chat once both devices build: its chat page
    // first, then the line, which the server keeps.
    void AWritesWhileBuilding(const char* line)
    {
        auto building = [](Device& d) {
            KQ::GameSession* session = d.Session();
            Ptr<Kiln::BaseScene> const shown = d.game->getCurrentScene();
            return session && shown && shown->Is(KQ::ShipBuildSceneBase::CLASS_NAME) &&
                   session->GetEventSaver().events.size() > 20;
        };
        ASSERT_TRUE(PlayUntil([&] { return building(a) && building(b); }, 20000)) << a.Describe();
        a.Current();
        ChatOf(a)->AskSessionMessages(Kiln::SessionId(sessionId), 100, -1);
        ASSERT_TRUE(PlayUntil([&] { return ChatOf(a)->GetSessionGroup(Kiln::SessionId(sessionId)) != nullptr; }, 600));
        a.Current();
        size_t const before = chatService->Lines(kChatGroup).size();
        ChatOf(a)->SendSessionMessage(Kiln::String(line), Kiln::SessionId(sessionId), nullptr);
        ASSERT_TRUE(PlayUntil([&] { return chatService->Lines(kChatGroup).size() == before + 1; }, 600));
    }

    // The game A creates: its seed at the server, its classes, its deck (the dialog's choice;
    // below 0 the dialog's default).
    int32_t seed = kSeed;
    std::vector<int> flights{1, 2};
    int deck = -1;
    bool realtime = true;

    std::unique_ptr<netfakes::LobbyService> lobbyService;
    std::unique_ptr<netfakes::ChatService> chatService;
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

// Each device's own seat is played by its computer opponent through the game's events; every
// event goes through the server, which hands them to both devices in its order. Both build and
// fly the two rounds to the same scores, send the same result and show the experience page
// after the server's rank answer.
TEST_F(OnlineWholeGameLoopbackTest, BothDevicesPlayTheWholeGameThroughTheServerToTheSameScores)
{
    ASSERT_NO_FATAL_FAILURE(MeetAndStart());
    a.game->saveAs = "online_whole_A";
    b.game->saveAs = "online_whole_B";
    ASSERT_TRUE(PlayToTheEnd(60000)) << a.Describe() << "; " << b.Describe();
    EXPECT_TRUE(a.game->saved && b.game->saved);
    EXPECT_EQ(b.game->scores, a.game->scores);
    // Each device applied what the server handed on, once and in its order, up to its end (the
    // other may still have sent something after it).
    for (Device* d : {&a, &b}) {
        SCOPED_TRACE(d->name);
        ASSERT_LE(d->game->log.size(), relay.history.size());
        EXPECT_GE(d->game->log.size() + 2, relay.history.size());
        for (size_t k = 0; k < d->game->log.size(); ++k)
            ASSERT_EQ(d->game->log[k]->GetEventType(), relay.history[k].eventType) << "in the server's order, " << k;
    }

    // The end: one result each, alike, and the experience page after the rank answer.
    for (Device* d : {&a, &b}) {
        SCOPED_TRACE(d->name);
        std::vector<Node> const results = lobbyService->Results(d->user);
        ASSERT_EQ(results.size(), 1u) << d->Describe() << " scores " << d->game->scores;
        ASSERT_TRUE(results[0].Find("shipConfig"));
        EXPECT_EQ(results[0].Find("shipConfig")->integer, 4);
        ASSERT_TRUE(results[0].Find("stats"));
        EXPECT_EQ(results[0].Find("stats")->Describe(), lobbyService->Results(kAnn)[0].Find("stats")->Describe());
        EXPECT_GE(d->scoringPage, 2) << "the experience page";
        EXPECT_EQ(d->profile->onlineAccount->rank, 3) << "the rank answer reached the account";
    }

    // Each device's log, loaded offline, ends at the live scores.
    ExpectBothLogsReplayToTheLiveEnd();
}

// The session's chat during the game: A writes a line while building and a predefined message
// in flight; both reach B in order, unseen until B opens the session's chat.
TEST_F(OnlineWholeGameLoopbackTest, TheGameChatReachesTheOtherDeviceInOrder)
{
    ASSERT_NO_FATAL_FAILURE(MeetAndStart());
    ASSERT_NO_FATAL_FAILURE(AWritesWhileBuilding("fly safe, bea"));
    // In flight, a predefined message.
    ASSERT_TRUE(PlayUntil([&] { return InFlight(a); }, 40000)) << a.Describe() << "; " << b.Describe();
    a.Current();
    Ptr<Kiln::ConfigMapping> custom = new Kiln::ConfigMapping;
    custom->Set("predefined", true);
    ChatOf(a)->SendSessionMessage(Kiln::String("gen_like_3"), Kiln::SessionId(sessionId), custom.Get());
    ASSERT_TRUE(PlayUntil(
        [&] {
            Ptr<TEV::ChatGroup> group = ChatOf(b)->GetSessionGroup(Kiln::SessionId(sessionId));
            return group && group->messages.size() == 2;
        },
        2000))
        << "B hears both lines";
    b.Current();
    Ptr<TEV::ChatGroup> const group = ChatOf(b)->GetSessionGroup(Kiln::SessionId(sessionId));
    std::vector<std::string> texts;
    for (TEV::NetChatMessage const& line : group->messages)
        texts.push_back(line.text.c_str());
    EXPECT_EQ(texts, (std::vector<std::string>{"fly safe, bea", "gen_like_3"})) << "in the order A wrote them";
    std::string marks;
    for (auto const& [user, marked] : chatService->SeenMarks())
        marks += " " + std::to_string(user) + "/" + std::to_string(marked);
    EXPECT_EQ(group->GetUnseenMsgsCnt(), 2)
        << "seen marks:" << marks << " last seen " << group->lastSeenMsgId << " count " << group->unseenCount;
    // B's friends panel: its game-chat tab counts both lines while B is elsewhere, in order.
    KQ::FriendList& panel = *b.friends;
    ASSERT_TRUE(panel.IsInGameChatEnabled()) << "the mission's start turns the game chat on";
    EXPECT_EQ(panel.GetInGameSession(), b.Session());
    EXPECT_FALSE(panel.IsInGameTabShown());
    EXPECT_EQ(panel.GetUnseenGameChat(), 2);
    ASSERT_TRUE(panel.GetGameChatTabCircle());
    EXPECT_EQ(panel.GetGameChatTabCircle()->GetNumber(), 2);
    std::vector<std::string> shown;
    for (Ptr<TEV::FriendChatAdapter::Item> const& item : panel.GetGameChatAdapter()->GetItems())
        if (item->senderID == kAnn)
            shown.push_back(item->text.c_str());
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], "fly safe, bea") << "in the order A wrote them";
    EXPECT_NE(shown[1], "fly safe, bea");
    // B opens the game-chat tab: nothing is unseen, and the server hears it.
    panel.FlipToGroupChat();
    EXPECT_TRUE(panel.IsInGameTabShown());
    EXPECT_EQ(panel.GetUnseenGameChat(), 0);
    EXPECT_FALSE(panel.GetGameChatTabCircle()->IsVisible() && panel.GetGameChatTabCircle()->GetNumber() > 0);
    EXPECT_EQ(group->GetUnseenMsgsCnt(), 0) << "opened, nothing is unseen";
    a.Current();
    EXPECT_TRUE(PlayUntil([&] { return chatService->LastSeen(kBea, kChatGroup) == 2; }, 600)) << "the server hears it";
    // The chat changes nothing of the game: it goes on to the same end.
    ASSERT_TRUE(PlayToTheEnd(60000)) << a.Describe() << "; " << b.Describe();
    EXPECT_EQ(b.game->scores, a.game->scores);
}

// The server drops B in flight: B shows the reconnect scene, logs in again, reloads the session
// with what it missed and ends with A's scores.
TEST_F(OnlineWholeGameLoopbackTest, ADeviceDroppedInFlightComesBackCatchesUpAndEndsAlike)
{
    ASSERT_NO_FATAL_FAILURE(MeetAndStart());
    int flightFrames = 0;
    ASSERT_TRUE(PlayUntil([&] { return InFlight(a) && InFlight(b) && ++flightFrames > 120; }, 40000))
        << "to the first flight: " << a.Describe() << "; " << b.Describe();
    // B's logins after the drop find the way to its server again.
    login->Script(std::vector<netfakes::LoginReply>(4, netfakes::LoginReply::Login(LoginAnswer(b))));
    size_t const loggedBefore = b.Session()->GetEventSaver().events.size();
    size_t const asksBefore = b.game->sessionAsks.size();
    ASSERT_TRUE(serverB->CloseClient());
    ASSERT_TRUE(PlayUntil([&] { return lobbyService->LoadsAnswered(kBea) >= 2; }, 20000))
        << "B asks for the session again: " << b.Describe();
    ASSERT_GT(b.game->sessionAsks.size(), asksBefore);
    // B's client tries again a few seconds after the drop; a short flight may be over by then,
    // and the real-time building of the next round shows no connection scene.
    for (size_t k = asksBefore; k < b.game->sessionAsks.size(); ++k) {
        DeviceGame::SessionAsk const& ask = b.game->sessionAsks[k];
        if (ask.inFlight) {
            EXPECT_TRUE(ask.reconnectSceneUp) << "the reconnect scene while B waited for the server";
        } else {
            EXPECT_TRUE(ask.inRealTimeBuilding) << "B waited for the server outside the flight and the next building";
        }
    }
    EXPECT_GE(serverB->Connections(), 2);
    ASSERT_TRUE(PlayToTheEnd(60000)) << a.Describe() << "; " << b.Describe();
    EXPECT_EQ(b.game->scores, a.game->scores);
    EXPECT_GT(b.game->log.size(), loggedBefore);
    for (size_t k = 0; k < b.game->log.size() && k < relay.history.size(); ++k)
        ASSERT_EQ(b.game->log[k]->GetEventType(), relay.history[k].eventType) << "in the server's order, " << k;
    EXPECT_EQ(lobbyService->Results(kBea).size(), 1u);
}

// B never comes back: the server names A the puppet master, A's device runs B's computer
// opponent through the server to the end, and A's log replays offline to the same scores.
TEST_F(OnlineWholeGameLoopbackTest, ThePuppetMasterPlaysTheDroppedSeatToTheEndAndItsLogReplaysAlike)
{
    ASSERT_NO_FATAL_FAILURE(MeetAndStart());
    a.game->saveAs = "online_whole_A";
    int flightFrames = 0;
    ASSERT_TRUE(PlayUntil([&] { return InFlight(a) && InFlight(b) && ++flightFrames > 120; }, 40000))
        << "to the first flight: " << a.Describe() << "; " << b.Describe();
    ASSERT_NO_FATAL_FAILURE(BGoesAwayForGood());
    Ptr<KQ::Player> seatB;
    ASSERT_TRUE(PlayUntil(
        [&] {
            KQ::GameSession* session = a.Session();
            seatB =
                session ? Ptr<KQ::Player>(dynamic_cast<KQ::Player*>(session->GetPlayerByUserID(kBea).Get())) : nullptr;
            return seatB && seatB->HasAI();
        },
        2000))
        << a.Describe();
    EXPECT_TRUE(a.Session()->GetKQThisPlayer()->puppetMaster);
    EXPECT_EQ(a.game->missionHandler->description.nonAIUsers, std::vector<int32_t>{kAnn});
    size_t const handedBefore = relay.history.size();
    ASSERT_TRUE(PlayUntil([&] { return a.game->finished; }, 60000)) << a.Describe();
    // A's device sent B's seat's moves too, through the server.
    int fromB = 0;
    int32_t const seatId = int32_t(seatB->GetID().value);
    for (size_t k = handedBefore; k < relay.history.size(); ++k) {
        Ptr<Kiln::BaseEvent> const event = loopback_relay::Decode(relay.history[k], appId);
        fromB += event && int32_t(event->GetSendingPlayerID().value) == seatId;
    }
    EXPECT_GT(fromB, 0) << "B's opponent played";
    int records = 0;
    for (Ptr<Kiln::BaseEvent> const& event : a.game->log)
        records += dynamic_cast<Kiln::EventPlayerReplacedByAI const*>(event.Get()) != nullptr;
    EXPECT_EQ(records, 1) << "one record of the replacement";
    ASSERT_TRUE(a.game->saved);
    EXPECT_EQ(ReplayOffline(a, 60000), a.game->scores);
}

// The pictures of a whole game: A's lobby with the session both sit in, B's building, both
// devices' last score tables and their experience pages after the rank answer (online_*.png).
class OnlineWholeGamePicturesTest : public OnlineWholeGameLoopbackTest, public GlSurface {
protected:
    void BeforeData() override
    {
        if (std::string const why = openGl(768, 1024); !why.empty()) {
            skipped = why;
            return;
        }
        texts = std::make_unique<texttest::ManagerScope>();
        // Both devices draw from this process's one set of resources, where either device's
        // change of scene drops the default group that the other's flight took its star
        // pictures from (a device of its own keeps them while its flight is shown): the
        // pictures hold the stars' atlas for the whole game.
        if (Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny()) {
            Kiln::ResourceGroupScope const permanent(Kiln::RG_PERMANENT);
            resources->LoadAtlas("backgrounds/stars", true, "");
        }
    }
    void Made(Device& d) override
    {
        if (skipped.empty()) {
            d.game->UseCanvas();
            d.game->LoadFonts();
        }
    }
    void ClearGame() override { OnlineWholeGameLoopbackTest::ClearGame(); }
    void TearDown() override
    {
        OnlineWholeGameLoopbackTest::TearDown();
        texts = nullptr;
        closeGl();
    }
    void Shoot(Device& d, Kiln::BaseScene* scene, const char* name)
    {
        d.Current();
        for (int i = 0; i < 12; ++i) {
            Kiln::AnimTimeline::updateRunCount();
            if (auto* shown = dynamic_cast<TEV::Scene*>(scene); shown && shown->GetRoot())
                shown->GetRoot()->UpdateComponent(50.0f);
        }
        kgfx::test::Image shot;
        EXPECT_TRUE(shootScenes(*d.game, {scene}, name, shot, CIwColour{16, 20, 32, 255})) << name;
        shots.push_back(name);
        a.Current();
    }
    void BeforeStart() override { Shoot(a, a.scene.Get(), "online_lobby_A.png"); }
    void Watch(Device& d) override
    {
        Ptr<Kiln::BaseScene> const shown = d.game->getCurrentScene();
        KQ::GameSession* session = d.Session();
        // B's building a moment after A's line reached it, the line shown beside A's ship.
        if (&d == &b && !buildingShot && shown && shown->Is(KQ::ShipBuildSceneBase::CLASS_NAME) && session) {
            Ptr<TEV::ChatGroup> const group = ChatOf(b)->GetSessionGroup(Kiln::SessionId(sessionId));
            if (group && !group->messages.empty() && ++buildingFrames == 20) {
                buildingShot = true;
                Shoot(b, shown.Get(), "online_building_B.png");
            }
        }
        // The last round's score table once it stands, then the experience page.
        int const at = &d == &a ? 0 : 1;
        TEV::State* state = session ? session->GetCurrentState() : nullptr;
        KQ::MissionHandler* handler = d.game->missionHandler.Get();
        bool const lastRound = handler && handler->currentRound + 1 == handler->description.rounds.size();
        if (!scoresShot[at] && lastRound && shown && state &&
            typeid(*state) == typeid(KQ::FlightScene::FinalScoringState) && ++scoringFrames[at] == 240) {
            scoresShot[at] = true;
            Shoot(d, shown.Get(), at == 0 ? "online_scores_A.png" : "online_scores_B.png");
        }
        if (!experienceShot[at] && d.scoringPage == 2 && shown) {
            experienceShot[at] = true;
            Shoot(d, shown.Get(), at == 0 ? "online_experience_A.png" : "online_experience_B.png");
        }
    }

    std::string skipped;
    std::unique_ptr<texttest::ManagerScope> texts;
    bool buildingShot = false;
    int buildingFrames = 0;
    bool scoresShot[2] = {false, false};
    int scoringFrames[2] = {0, 0};
    bool experienceShot[2] = {false, false};
    std::vector<std::string> shots;
};

TEST_F(OnlineWholeGamePicturesTest, TheLobbyTheBuildingAndBothScorePages)
{
    if (!skipped.empty())
        SKELDON_SKIP() << skipped;
    ASSERT_NO_FATAL_FAILURE(MeetAndStart());
    ASSERT_NO_FATAL_FAILURE(AWritesWhileBuilding("fly safe, bea"));
    ASSERT_TRUE(PlayToTheEnd(60000)) << a.Describe() << "; " << b.Describe();
    EXPECT_EQ(b.game->scores, a.game->scores);
    std::sort(shots.begin(), shots.end());
    EXPECT_EQ(shots,
              (std::vector<std::string>{"online_building_B.png", "online_experience_A.png", "online_experience_B.png",
                                        "online_lobby_A.png", "online_scores_A.png", "online_scores_B.png"}));
}

// Ten seeded games of varied classes and decks, each live to the end: no hang, both devices
// at the same scores and the same result, and each device's log replays to that end. A game of
// two devices costs several seconds (15 to 30 s under the address sanitizer): every run plays
// four of them, which together fly every class, every deck, missions of one, two and three
// rounds and both kinds (the sanitizer build two of them); the other six are
// OnlineWholeGameSoakLongTest's, under the label "long".
struct SoakGame {
    int32_t seed;
    std::vector<int> flights;
    int deck;
    bool realtime = true;
};

class OnlineWholeGameSoakTest : public OnlineWholeGameLoopbackTest, public testing::WithParamInterface<SoakGame> {
protected:
    void SetUpTest() override
    {
        seed = GetParam().seed;
        flights = GetParam().flights;
        deck = GetParam().deck;
        realtime = GetParam().realtime;
        OnlineWholeGameLoopbackTest::SetUpTest();
    }

    void PlaysToTheSameEnd()
    {
        ASSERT_NO_FATAL_FAILURE(MeetAndStart());
        a.game->saveAs = "online_whole_A";
        b.game->saveAs = "online_whole_B";
        ASSERT_TRUE(PlayToTheEnd(120000)) << a.Describe() << "; " << b.Describe();
        EXPECT_EQ(b.game->scores, a.game->scores);
        std::vector<Node> const resultsA = lobbyService->Results(kAnn);
        std::vector<Node> const resultsB = lobbyService->Results(kBea);
        ASSERT_EQ(resultsA.size(), 1u);
        ASSERT_EQ(resultsB.size(), 1u);
        for (char const* key : {"shipConfig", "stats"}) {
            ASSERT_TRUE(resultsA[0].Find(key) && resultsB[0].Find(key)) << key;
            EXPECT_EQ(resultsB[0].Find(key)->Describe(), resultsA[0].Find(key)->Describe()) << key;
        }
        ASSERT_TRUE(a.game->saved && b.game->saved);
        ExpectBothLogsReplayToTheLiveEnd();
    }
};

class OnlineWholeGameSoakLongTest : public OnlineWholeGameSoakTest {};

TEST_P(OnlineWholeGameSoakTest, BothDevicesEndAlike)
{
    PlaysToTheSameEnd();
}

TEST_P(OnlineWholeGameSoakLongTest, BothDevicesEndAlike)
{
    PlaysToTheSameEnd();
}

std::string soakGameName(const testing::TestParamInfo<SoakGame>& info)
{
    return "Seed" + std::to_string(info.param.seed);
}

INSTANTIATE_TEST_SUITE_P(TenGames, OnlineWholeGameSoakTest,
                         testing::Values(SoakGame{13, {3}, 2}, SoakGame{14, {1, 2, 3}, 0}, SoakGame{17, {1, 3}, 1},
                                         SoakGame{20, {1, 2, 3}, -1, false}),
                         soakGameName);
INSTANTIATE_TEST_SUITE_P(TenGames, OnlineWholeGameSoakLongTest,
                         testing::Values(SoakGame{11, {1, 2, 3}, 0}, SoakGame{12, {2}, 1}, SoakGame{15, {1, 2, 3}, 2},
                                         SoakGame{16, {1, 2, 3}, 0, false}, SoakGame{18, {1, 2, 3}, 1},
                                         SoakGame{19, {2}, 2}),
                         soakGameName);

// Games of all three classes, of both kinds: the third round builds on what the first two left
// (and class III offers a choice of plans), so whatever it reads that the log does not hold
// shows here. Both devices reach one end, and each one's log replays to it.
struct ThreeRoundGame {
    int32_t seed;
    bool realtime;
};

class OnlineThreeRoundReplayTest : public OnlineWholeGameLoopbackTest,
                                   public testing::WithParamInterface<ThreeRoundGame> {
protected:
    void SetUpTest() override
    {
        seed = GetParam().seed;
        realtime = GetParam().realtime;
        flights = {1, 2, 3};
        OnlineWholeGameLoopbackTest::SetUpTest();
    }

    // B's device goes away for good, A's plays its seat on to the end, and A's log replays
    // offline to the live scores and the live flight log, with the line of the leaver in it.
    void BLeavesAndALogsItWhereItCameInTheReplayToo()
    {
        ASSERT_NO_FATAL_FAILURE(BGoesAwayForGood());
        ASSERT_TRUE(PlayUntil([&] { return a.game->finished; }, 80000)) << a.Describe();
        ASSERT_TRUE(a.game->saved);
        std::string const flightLog = a.game->flightLog;
        ASSERT_NE(flightLog.find("has left; a computer opponent plays on"), std::string::npos) << flightLog;
        EXPECT_EQ(ReplayOffline(a, 120000), a.game->scores);
        EXPECT_TRUE(a.game->flightLog == flightLog)
            << "the replay's flight log differs from the live one: " << FirstDifference(flightLog, a.game->flightLog);
    }
};

TEST_P(OnlineThreeRoundReplayTest, EachDevicesLogReplaysToTheLiveScoresAndFlightLog)
{
    ASSERT_NO_FATAL_FAILURE(MeetAndStart());
    a.game->saveAs = "online_whole_A";
    b.game->saveAs = "online_whole_B";
    ASSERT_TRUE(PlayToTheEnd(120000)) << a.Describe() << "; " << b.Describe();
    ASSERT_TRUE(a.game->saved && b.game->saved);
    ASSERT_EQ(b.game->scores, a.game->scores);
    ExpectBothLogsReplayToTheLiveEnd();
}

// B's device goes away in round 2's flight and A's plays B's seat on: the line that says so
// stands where the replacement came, in A's live log and in A's replay of it alike.
TEST_P(OnlineThreeRoundReplayTest, ASeatReplacedInTheSecondFlightIsLoggedWhereItCameInTheReplayToo)
{
    ASSERT_NO_FATAL_FAILURE(MeetAndStart());
    a.game->saveAs = "online_whole_A";
    int flightFrames = 0;
    ASSERT_TRUE(PlayUntil(
        [&] {
            return a.game->missionHandler && a.game->missionHandler->currentRound == 1 && InFlight(a) && InFlight(b) &&
                   ++flightFrames > 120;
        },
        80000))
        << "to the second flight: " << a.Describe() << "; " << b.Describe();
    ASSERT_NO_FATAL_FAILURE(BLeavesAndALogsItWhereItCameInTheReplayToo());
}

// B's device goes away in round 2's flight as the seat that A's driver plays comes to place
// its aliens (or, where it places none, as the placement ends): the line stands where the
// replacement came, live and in A's replay alike, where that seat is the person's.
TEST_P(OnlineThreeRoundReplayTest, ASeatReplacedAsThisDevicesSeatPlacesItsAliensIsLoggedAlikeInTheReplay)
{
    ASSERT_NO_FATAL_FAILURE(MeetAndStart());
    a.game->saveAs = "online_whole_A";
    bool placementBegun = false;
    ASSERT_TRUE(PlayUntil(
        [&] {
            if (!a.game->missionHandler || a.game->missionHandler->currentRound != 1 || !InFlight(a))
                return false;
            TEV::State* state = a.Session()->GetCurrentState();
            auto* placing = dynamic_cast<KQ::FlightScene::SwitchingAliensState*>(state);
            bool const placement = placing || dynamic_cast<KQ::FlightScene::PlacingAliensState*>(state);
            placementBegun = placementBegun || placement;
            bool const ownTurn = placing && placing->GetPlayer() == a.Session()->GetKQThisPlayer().Get();
            return ownTurn || (placementBegun && !placement);
        },
        80000))
        << "to the second flight's placement: " << a.Describe() << "; " << b.Describe();
    ASSERT_NO_FATAL_FAILURE(BLeavesAndALogsItWhereItCameInTheReplayToo());
}

INSTANTIATE_TEST_SUITE_P(BothKinds, OnlineThreeRoundReplayTest,
                         testing::Values(ThreeRoundGame{2002, true}, ThreeRoundGame{2005, true},
                                         ThreeRoundGame{3003, false}, ThreeRoundGame{3117, false},
                                         ThreeRoundGame{3241, false}),
                         [](const testing::TestParamInfo<ThreeRoundGame>& info) {
                             return std::string(info.param.realtime ? "RealTime" : "ByTurns") + "Seed" +
                                    std::to_string(info.param.seed);
                         });

}  // namespace online_whole_game_loopback
