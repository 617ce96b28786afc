// The achievements of a linked profile against the fake login and game servers on loopback:
// the connection starts a full exchange (the request, the server's list merged and answered,
// a second list asking for everything), a live change is acknowledged and becomes the last
// synchronisation, progress the server pushes is applied and not sent back, and a change
// whose acknowledgement a dropped connection lost goes out with the next full exchange.
#include "TEVTestGame.h"

#include "TEV/TEVAchievement.h"
#include "TEV/TEVAchievements.h"
#include "TEV/TEVProfile.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnConfigLoader.h"
#include "Kiln/Network/KilnLoginRequest.h"
#include "Kiln/Network/KilnLoginServer.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include "FakeClock.h"
#include "KilnNetClientPump.h"
#include "NetFakesGameServer.h"
#include "NetFakesLoginServer.h"
#include "PlatformFixture.h"
#include "TestCertificates.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace LS = Kiln::LoginServer;
using Kiln::String;
using netfakes::GameServer;
using netfakes::Node;

// Named apart from the other files of the unity batch.
namespace achievements_loopback {

class Pilot : public Kiln::NetClientProfile {
public:
    explicit Pilot(Ptr<Kiln::OnlineAccount> account) : account(account) {}
    String GetNetClientProfileName() const override { return String("pilot"); }
    Kiln::OnlineAccount* GetNetClientAccount() const override { return account.Get(); }
    void UpdateWithLoginResponse(const LS::LoginResult&) override {}
    Ptr<Kiln::OnlineAccount> account;
};

class AchievementsLoopbackTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        FakeClock::advancePerReadUs = 0;
        LS::Reset();
        certs = LoopbackTestCertificates();
        if (certs.empty())
            GTEST_SKIP() << "the openssl command could not make the test certificates";
        game = new TEV::test::TestGame;
        game->SetConfig(Kiln::Config::LoadFromYamlString(String::Wrap("version: 7\nclient_api_version: 350\n")));
        profiles = new TEV::Profiles;
        player = new TEV::Profile("Ada");
        profiles->SetActiveProfileInMemory(player.Get());
        game->SetProfiles(profiles);
        player->linked = true;
        // The profile as an earlier run left it: synchronised at 1000.
        Ptr<Kiln::Config> file = Kiln::Config::LoadFromYamlString(
            String::Wrap("synchronization: 1000\n"
                         "first_flight: {progress: 1, bestprogress: 1, new: false, lastChange: 900, achievedAt: 900}\n"
                         "climb: {progress: 3, bestprogress: 3, new: true, lastChange: 800}\n"
                         "secret: {progress: 2, bestprogress: 2, new: true, lastChange: 700}\n"));
        ASSERT_TRUE(Kiln::ConfigLoader::Save(
            file.Get(), Kiln::String::Format("%sachSave/achievements", player->GetProfileDirectory().c_str()).c_str(),
            "save"));
        achievements = new TEV::Achievements;
        game->AddDataProvider(achievements.Get());
        for (auto [name, target, invisible] : {std::tuple{"climb", 10, false}, std::tuple{"first_flight", 1, false},
                                               std::tuple{"secret", 5, true}, std::tuple{"zero", 4, false}}) {
            Ptr<TEV::Achievement> a = new TEV::Achievement(achievements.Get(), name, target);
            a->invisible = invisible;
            achievements->AddLoadedAchievement(a);
        }
        achievements->UpdateProgressFromFile(String());
        ASSERT_EQ(achievements->GetLastSynchronization(), 1000);
        // The game hears its client's connection changes, as after its start-up.
        game->GetNetClient()->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(game.Get()));
        login = std::make_unique<netfakes::LoginServer>(certs + "/leaf.pem", certs + "/leaf.key");
        ASSERT_TRUE(login->Ok());
        server = std::make_unique<GameServer>(350, certs + "/leaf.pem", certs + "/leaf.key");
        account = new Kiln::OnlineAccount(1);
        account->login = "ada";
        account->clientToken = "tok-123";
        account->loginServerIndex = LS::AddCustomLoginServerURL(String(login->Url().c_str()), true);
        account->onlineState = Kiln::KilnOnlineState::IN_LOBBY;
        pilot = new Pilot(account);
        const std::string answer =
            "{\"login\":\"ada\",\"server_version\":350,\"last_ack_msg\":65535,"
            "\"endpoints\":[\"" +
            server->Url() + "\"]}";
        // More of the same: the reconnection logs in again, and an attempt the transport loses
        // is sent again.
        login->Script(std::vector<netfakes::LoginReply>(6, netfakes::LoginReply::Login(answer)));
    }
    void TearDown() override
    {
        if (game)
            game->GetNetClient()->CloseConnectionInternal();
        if (server)
            server->WaitForDisconnect(std::chrono::milliseconds(2000));
        server.reset();
        login.reset();
        if (game) {
            game->EraseDataProvider(achievements.Get());
            game->SetProfiles(nullptr);
        }
        achievements = nullptr;
        game = nullptr;
        LS::Reset();
        PlatformFixture::TearDown();
    }

    bool Pump(const std::function<bool()>& done)
    {
        return PumpNetClient(
            *game->GetNetClient(), [&] { game->GetNetClient()->Update(0); }, done);
    }
    // The time of the last confirmed synchronisation as the progress file keeps it.
    int64_t SavedSynchronization()
    {
        Ptr<TEV::Achievements> restarted = new TEV::Achievements;
        restarted->UpdateProgressFromFile(player->GetProfileDirectory());
        return restarted->GetLastSynchronization();
    }

    std::string certs;
    Ptr<TEV::test::TestGame> game;
    Ptr<TEV::Profiles> profiles;
    Ptr<TEV::Profile> player;
    Ptr<TEV::Achievements> achievements;
    std::unique_ptr<netfakes::LoginServer> login;
    std::unique_ptr<GameServer> server;
    Ptr<Kiln::OnlineAccount> account;
    Ptr<Pilot> pilot;
    // What the server has had, counted on its thread; they outlive the server's responder.
    std::atomic<int> requests{0}, answers{0}, progresses{0};
};

constexpr const char* kRequest = "TEV_RequestChangedAchievements";
constexpr const char* kList = "TEV_SynchronizeAchievementsMsg";
constexpr const char* kProgress = "TEV_AchievementProgressMsg";

// The names in the list of a client's "TEV_SynchronizeAchievementsMsg", in order, with their
// progress: "climb=5 first_flight=1".
std::string listed(const netfakes::Envelope& envelope)
{
    std::string out;
    const Node* data = envelope.Data();
    const Node* list = data ? data->Find("list") : nullptr;
    for (const Node& brief : list ? list->items : std::vector<Node>{}) {
        const Node* name = brief.Find("name");
        const Node* progress = brief.Find("progress");
        out += (out.empty() ? "" : " ") + (name ? name->text : std::string("?")) + "=" +
               (progress ? std::to_string(progress->integer) : std::string("?"));
    }
    return out;
}

std::vector<netfakes::Envelope> named(const std::vector<netfakes::Envelope>& all, const std::string& id)
{
    std::vector<netfakes::Envelope> out;
    for (const netfakes::Envelope& envelope : all)
        if (envelope.MessageId() == id)
            out.push_back(envelope);
    return out;
}

Node brief(const char* name, int progress)
{
    return Node::Mapping({{"name", Node::Text(name)},
                          {"progress", Node::Int(progress)},
                          {"bestProgress", Node::Int(progress)},
                          {"params", Node::Sequence({})}});
}

TEST_F(AchievementsLoopbackTest, ALinkedProfileStaysInStepAcrossADroppedConnection)
{
    // The server's side, on its own thread: the first request gets three briefs, the first
    // answer a list asking for everything, the first live change an (ignored) bulk message,
    // which acknowledges it; a later request gets an empty list.
    server->AnswerWith([this](const netfakes::Envelope& envelope) -> std::vector<Node> {
        const std::string id = envelope.MessageId();
        auto list = [&](std::initializer_list<Node> briefs, bool overwrite) {
            return std::vector<Node>{GameServer::LobbyEnvelope(
                kList, Node::Mapping({{"list", Node::Sequence(briefs)}, {"overwrite", Node::Bool(overwrite)}}))};
        };
        if (id == kRequest && ++requests == 1)
            return list({brief("ghost", 9), brief("first_flight", 1), brief("climb", 5)}, false);
        if (id == kRequest)
            return list({}, false);
        if (id == kList && ++answers == 1)
            return list({}, true);
        if (id == kProgress && ++progresses == 1)
            return {GameServer::LobbyEnvelope("TEV_AchievementProgressBulkMsg", Node::Mapping())};
        return {};
    });
    server->ConfirmClients(true);
    ASSERT_TRUE(game->GetNetClient()->OpenConnectionAutomatic(pilot.Get()));
    auto received = [&](const char* id, size_t count) { return named(server->Received(), id).size() >= count; };

    // The connection's account starts the full exchange; both lists are merged and answered.
    ASSERT_TRUE(Pump([&] { return received(kList, 2); }))
        << Kiln::NetClient::ToString(game->GetNetClient()->GetState());
    ASSERT_TRUE(achievements->IsSyncEnabled());
    std::vector<netfakes::Envelope> const first = named(server->Received(), kRequest);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_TRUE(first[0].Data() && first[0].Data()->Find("lastSynchro"));
    EXPECT_EQ(first[0].Data()->Find("lastSynchro")->integer, 1000);
    std::vector<netfakes::Envelope> lists = named(server->Received(), kList);
    EXPECT_EQ(listed(lists[0]), "climb=5") << "the visible change the merge made";
    EXPECT_EQ(listed(lists[1]), "first_flight=1 secret=2 climb=5") << "everything with progress, invisible too";
    EXPECT_EQ(achievements->GetAchievement("climb")->progress, 5);
    EXPECT_EQ(achievements->GetAchievement("first_flight")->progress, 1);
    ASSERT_TRUE(Pump([&] { return achievements->GetLastSynchronization() > 1000; }));

    // A live change, acknowledged: it is the last synchronisation now, saved.
    FakeClock::advanceMs(20);
    Ptr<TEV::Achievement> zero = achievements->GetAchievement("zero");
    zero->SetProgress(1);
    ASSERT_EQ(achievements->GetPendingAcks().size(), 1u);
    ASSERT_TRUE(Pump([&] { return achievements->GetPendingAcks().empty(); }));
    EXPECT_EQ(achievements->GetLastSynchronization(), zero->lastChange);
    EXPECT_EQ(SavedSynchronization(), zero->lastChange);

    // Pushed progress is taken as it is and not sent back: the next message the server gets
    // is the client's next own change.
    Ptr<TEV::Achievement> climb = achievements->GetAchievement("climb");
    ASSERT_TRUE(server->Send({GameServer::LobbyEnvelope(kProgress, brief("climb", 7))}));
    ASSERT_TRUE(Pump([&] { return climb->progress == 7; }));
    FakeClock::advanceMs(20);
    climb->SetProgress(8);
    ASSERT_TRUE(Pump([&] { return received(kProgress, 2); }));
    std::vector<netfakes::Envelope> const live = named(server->Received(), kProgress);
    ASSERT_EQ(live.size(), 2u);
    EXPECT_EQ(live[0].Data()->Find("name")->text, "zero");
    EXPECT_EQ(live[1].Data()->Find("name")->text, "climb");
    EXPECT_EQ(live[1].Data()->Find("progress")->integer, 8);

    // The connection drops before the server acknowledges it; the reconnection's full
    // exchange carries it.
    ASSERT_TRUE(server->CloseClient());
    ASSERT_TRUE(Pump([&] { return !game->GetNetClient()->IsConnected(); }));
    server->SetLastReceivedId(0xFFFF);
    FakeClock::advanceMs(20);
    EXPECT_TRUE(achievements->GetPendingAcks().empty()) << "the old connection's ids are void";
    ASSERT_TRUE(Pump([&] { return received(kList, 3); }))
        << Kiln::NetClient::ToString(game->GetNetClient()->GetState());
    std::vector<netfakes::Envelope> const again = named(server->Received(), kRequest);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_LT(again[1].Data()->Find("lastSynchro")->integer, climb->lastChange);
    lists = named(server->Received(), kList);
    EXPECT_EQ(listed(lists[2]), "climb=8");
    ASSERT_TRUE(Pump([&] { return achievements->GetLastSynchronization() > climb->lastChange; }));
    EXPECT_EQ(SavedSynchronization(), achievements->GetLastSynchronization());
}

}  // namespace achievements_loopback
