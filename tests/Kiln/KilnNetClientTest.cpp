// The game-server client: its connection state machine, the packets it takes (old ones
// dropped, acknowledgements, notices, session replies, events of the current session only)
// and its sending side (ids, acknowledgements, refusals, resending after a reconnection).
// The tables run on the client alone; the scenarios run it against the fake login server
// (HTTPS) and the fake game server (wss) on loopback, with the platform clock stepped by hand.
#include "Kiln/Network/KilnLoginRequest.h"
#include "Kiln/Network/KilnLoginServer.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetClientStatus.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnNetMessageObject.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include "Kiln/KilnMultiPlayerEventManager.h"
#include "Kiln/KilnOnlineResponseController.h"

#include "Kiln/KilnBaseEventFactory.h"
#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnDataListener.h"
#include "Kiln/KilnLog.h"
#include "Kiln/Serialization/KilnBitStream.h"
#include "Kiln/Serialization/KilnBitStreamFormatter.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include "FakeClock.h"
#include "NetFakesGameServer.h"
#include "NetFakesLoginServer.h"
#include "PlatformFixture.h"
#include "TestCertificates.h"

#include "runtime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace LS = Kiln::LoginServer;
using Kiln::NetClient;
using Kiln::String;
using netfakes::Node;

namespace {

constexpr Kiln::EventType kConvoyType = 900411;  // far from every real range

class ConvoyEvent : public Kiln::BaseEvent {
public:
    ConvoyEvent() : BaseEvent(Kiln::TEVApp_All, kConvoyType) {}
    Kiln::SerializationResult Serialize(Kiln::Serializer& s) override
    {
        if (Kiln::SerializationResult r = BaseEvent::Serialize(s))
            return r;
        return s.Transfer(ship);
    }
    int32_t ship = 0;
};

const bool kConvoyRegistered = Kiln::BaseEventFactory::GetInstance()->RegisterEvent(
    Kiln::TEVApp_All, kConvoyType, Kiln::CreateNewEvent<Kiln::TEVApp_All, ConvoyEvent>);

Ptr<ConvoyEvent> Convoy(int32_t ship)
{
    Ptr<ConvoyEvent> event(new ConvoyEvent);
    event->SetAppId(Kiln::TEVApp_1);
    event->ship = ship;
    return event;
}

// The bytes of a convoy event's own fields at a version: the fake game server cannot tell
// where one event ends from the bytes alone.
size_t ConvoyBodySize(int32_t version)
{
    Kiln::BitStream stream;
    Kiln::BitStreamFormatter formatter(&stream);
    Kiln::Serializer s(&formatter);
    s.writing = true;
    s.version = version;
    Ptr<ConvoyEvent> event = Convoy(1);
    EXPECT_EQ(event->Serialize(s), Kiln::SERIALIZATION_OK);
    return stream.GetNumberOfBytesUsed();
}

// A convoy event as the server writes it, with its session and event id.
netfakes::GameEventSeen ServerConvoy(int32_t session, int32_t id, int32_t ship)
{
    Ptr<ConvoyEvent> convoy = Convoy(ship);
    Kiln::BitStream stream;
    Kiln::BitStreamFormatter formatter(&stream);
    Kiln::Serializer s(&formatter);
    s.writing = true;
    s.version = 350;
    EXPECT_EQ(convoy->Serialize(s), Kiln::SERIALIZATION_OK);
    netfakes::GameEventSeen seen;
    seen.timeStamp = 1000;
    seen.sessionId = session;
    seen.eventId = id;
    seen.eventType = kConvoyType;
    seen.body.assign(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    return seen;
}

// The client with its inner steps within reach.
class ProbeClient : public NetClient {
public:
    using NetClient::NetClient;
    using NetClient::TransitionForRetryAfterConnectionError;
    void SetState(State value) { state = value; }
    void SetLastAcked(unsigned short id) { lastAckedMsgId = id; }
    void SetServerVersion(int32_t version) { connectionParams.serverVersion = version; }
    void SetNextNetworkRetryTime(int64_t ms) { nextNetworkRetryTime = ms; }
    int64_t NextNetworkRetryTime() const { return nextNetworkRetryTime; }
    void SetActiveProfile(Kiln::NetClientProfile* profile) { activeProfile = profile; }
    void AddSent(Ptr<Kiln::NetMessage> message) { sentMessages.push_back(message); }
    void AddOutgoing(Ptr<Kiln::NetMessage> message) { outgoingMessages.push_back(message); }
    void SetFailure(FailedReason reason, const char* text)
    {
        failedReason = reason;
        failedText = String(text);
    }
    void SetLoginStatus(LS::ResponseStatus status, const char* text)
    {
        loginStatus = status;
        loginStatusText = String(text);
    }
    void SetLoginStartTime(int64_t ms) { loginStartTime = ms; }
    // A packet as the update's poll hands it over, after the update's own start.
    void ReceiveInFrame(const netfakes::Bytes& bytes)
    {
        inFrameWork = true;
        ReceivePacket(bytes.data(), unsigned(bytes.size()));
        inFrameWork = false;
    }
    // A login request at that progress whose next attempt is the given ms ahead.
    void SetLoginProgress(uint8_t progress, int64_t retryInMs)
    {
        auto* impl = new LS::LoginRequestImpl(0, {}, String("ann"));
        impl->progress = progress;
        impl->nextAttemptTime = LS::NowMs() + retryInMs;
        loginRequest = LS::LoginRequest(impl);
    }
};

class NetTestGame : public Kiln::BaseGame {
public:
    NetTestGame() { netClient = new ProbeClient(this); }
    void InitVirtualScreen(Kiln::VirtualScreen&) override {}
    int GetGameID() const override { return 1; }
    void OnNetClientFailed() override {}
    void OnNetMessageAck(unsigned id) override { acks.push_back(id); }
    bool IsCurrentSession(const Kiln::SessionId& id) const override
    {
        return takingUp >= 0 ? id == current : id == Client()->GetSessionId();
    }
    bool IsTakingUpSession(const Kiln::SessionId& id) const override { return takingUp >= 0 && id == takingUp; }
    void ProcessEventFromNetwork(Ptr<Kiln::BaseEvent> event) override { events.push_back(event); }
    bool OnSessionResponse(Kiln::ConfigMapping*) override
    {
        ++sessionReplies;
        return acceptSessionReplies;
    }
    void OnLoadSessionRequestSend(const Kiln::SessionId& id) override { loadsAnnounced.push_back(id); }

    ProbeClient* Client() const { return static_cast<ProbeClient*>(GetNetClient()); }
    // The ships of the events handed to the game, in order.
    std::vector<int32_t> Ships() const
    {
        std::vector<int32_t> ships;
        for (const Ptr<Kiln::BaseEvent>& event : events)
            ships.push_back(static_cast<ConvoyEvent*>(event.Get())->ship);
        return ships;
    }

    std::vector<unsigned> acks;
    std::vector<Ptr<Kiln::BaseEvent>> events;
    int sessionReplies = 0;
    bool acceptSessionReplies = true;
    // When set, the session the game is making from a load answer, and the one it has.
    Kiln::SessionId takingUp = -1;
    Kiln::SessionId current = -1;
    std::vector<Kiln::SessionId> loadsAnnounced;
};

class TestProfile : public Kiln::NetClientProfile {
public:
    explicit TestProfile(Ptr<Kiln::OnlineAccount> account) : account(account) {}
    String GetNetClientProfileName() const override { return String("pilot"); }
    Kiln::OnlineAccount* GetNetClientAccount() const override { return account.Get(); }
    void UpdateWithLoginResponse(const LS::LoginResult& result) override { logins.push_back(result.login.c_str()); }
    Ptr<Kiln::OnlineAccount> account;
    std::vector<std::string> logins;
};

// The names of the client's data events, in order.
class EventNames : public Kiln::DataListener {
public:
    void ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider*) override
    {
        names.push_back(event->GetTEVClassName());
        if (event->Is(Kiln::SuccessfulLoginEvent::CLASS_NAME)) {
            auto* login = static_cast<Kiln::SuccessfulLoginEvent*>(event.Get());
            loggedIn = login->result && login->profile ? login->result->login.c_str() : "";
        }
    }
    std::vector<std::string> names;
    std::string loggedIn;
};

struct CountingListener : Kiln::NetMessagesListener {
    bool ProcessNetMessage(Kiln::NetMessage const&) override
    {
        ++calls;
        return false;
    }
    int calls = 0;
};

std::vector<std::string> g_lines;

void keepLine(const String& category, const String& text)
{
    g_lines.push_back(std::string(category.c_str()) + " " + text.c_str());
}

const Kiln::LogSink kSink = {&keepLine, &keepLine};

std::string Lines()
{
    std::string all;
    for (const std::string& line : g_lines)
        all += line + "\n";
    return all;
}

std::vector<std::string> LinesWith(const std::string& part)
{
    std::vector<std::string> found;
    for (const std::string& line : g_lines)
        if (line.find(part) != std::string::npos)
            found.push_back(line);
    return found;
}

Ptr<Kiln::NetMessageConfig> Query(const char* query, Kiln::SessionId session = Kiln::NetMessage::NO_SESSION_ID)
{
    Ptr<Kiln::NetMessageConfig> message(new Kiln::NetMessageConfig(session, true));
    message->SetData(new Kiln::ConfigMapping);
    message->SetQuery(String(query));
    return message;
}

std::vector<unsigned char> Frame(const netfakes::Bytes& bytes)
{
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

class NetClientTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        FakeClock::advancePerReadUs = 0;
        LS::Reset();
        LS::debugForceError = 0;
        game = new NetTestGame;
        game->SetConfig(Kiln::Config::LoadFromYamlString(String::Wrap("version: 7\nclient_api_version: 350\n")));
        previousSink = Kiln::GetLogSink();
        Kiln::SetLogSink(&kSink);
        g_lines.clear();
        account = Kiln::OnlineAccount::CreateEmpty();
        account->login = "ann";
        account->clientToken = "tok-123";
        // Nothing listens there: no login in these tables is ever attempted.
        account->loginServerIndex = LS::AddCustomLoginServerURL(String("https://127.0.0.1:1/egettoken.php"), true);
        profile = new TestProfile(account);
    }
    void TearDown() override
    {
        if (game)
            game->Client()->CloseConnectionInternal();
        game = nullptr;
        Kiln::SetLogSink(previousSink);
        LS::Reset();
        PlatformFixture::TearDown();
    }
    ProbeClient* client() const { return game->Client(); }
    void Receive(const netfakes::Bytes& bytes)
    {
        std::vector<unsigned char> frame = Frame(bytes);
        client()->ReceivePacket(frame.data(), unsigned(frame.size()));
    }
    void ReceiveConfig(std::vector<Node> const& bodies, uint16_t id)
    {
        Receive(netfakes::WriteConfigPacket(bodies, 350, id));
    }

    Ptr<NetTestGame> game;
    const Kiln::LogSink* previousSink = nullptr;
    Ptr<Kiln::OnlineAccount> account;
    Ptr<TestProfile> profile;
};

TEST_F(NetClientTest, StatesHaveTheirNamesAndTheProtocolVersionFollowsBothSides)
{
    const char* const names[] = {"INACTIVE",  "LOGGING_IN", "CONNECTING", "CONNECTING_WAITING",
                                 "CONNECTED", "FAILED",     "?State?"};
    for (int i = 0; i < 7; ++i)
        EXPECT_STREQ(NetClient::ToString(i), names[i]);
    EXPECT_STREQ(NetClient::ToString(-1), "?State?");
    EXPECT_EQ(int(NetClient::STATE_CONNECTED), 4);

    struct Case {
        const char* config;
        int32_t server;
        int version;
    } const cases[] = {
        {"client_api_version: 0\n", 0, 253},     {"client_api_version: 0\n", 400, 253},
        {"client_api_version: 300\n", 280, 280}, {"client_api_version: 280\n", 300, 280},
        {"client_api_version: 350\n", 350, 350}, {"client_api_version: 400\n", 200, 253},
    };
    for (const Case& c : cases) {
        game->SetConfig(Kiln::Config::LoadFromYamlString(String::Wrap(c.config)));
        client()->SetServerVersion(c.server);
        EXPECT_EQ(client()->GetVersion(), c.version) << c.config << " server " << c.server;
    }
    // Closed, the version of data configurations stays the one last used (none yet).
    EXPECT_EQ(client()->GetVersionToCreateDataConfig(), 0);
}

TEST_F(NetClientTest, MessageIdsWrapAndAcknowledgementsReachTheGameInOrder)
{
    struct Diff {
        unsigned short a, b;
        int diff;
    } const diffs[] = {{5, 3, 2},
                       {3, 5, -2},
                       {2, 65535, 3},
                       {65535, 2, -3},
                       {32768, 0, 32768},
                       {0, 32768, -32768},
                       {40100, 100, -25536},
                       {100, 40100, 25536},
                       {0, 0, 0},
                       {32767, 65535, -32768},
                       {65535, 32767, 32768}};
    for (const Diff& d : diffs)
        EXPECT_EQ(Kiln::DiffMsgIds(d.a, d.b), d.diff) << d.a << " - " << d.b;

    // 65535 to 2 acknowledges three messages: 0, 1 and 2.
    client()->SetLastAcked(65535);
    for (int i = 0; i < 4; ++i)
        client()->AddSent(Ptr<Kiln::NetMessage>(Query("ask").Get()));
    client()->SetLastAckedMsgId(2);
    EXPECT_EQ(game->acks, (std::vector<unsigned>{0, 1, 2}));
    EXPECT_EQ(client()->GetSentMessages().size(), 1u);
    EXPECT_EQ(client()->GetNextMsgId(), 4);
    // More than the list holds: all go, and the id is taken as given.
    game->acks.clear();
    client()->SetLastAckedMsgId(9);
    EXPECT_EQ(game->acks, (std::vector<unsigned>{3}));
    EXPECT_TRUE(client()->GetSentMessages().empty());
    EXPECT_EQ(client()->GetLastAckedMsgId(), 9);
    // Behind: nothing is acknowledged, the id is still taken.
    client()->AddSent(Ptr<Kiln::NetMessage>(Query("ask").Get()));
    game->acks.clear();
    client()->SetLastAckedMsgId(7);
    EXPECT_TRUE(game->acks.empty());
    EXPECT_EQ(client()->GetSentMessages().size(), 1u);

    // With 10 acknowledged, two unacknowledged and one queued, the next message carries 14.
    ProbeClient fresh(game.Get());
    fresh.SetLastAcked(10);
    fresh.AddSent(Ptr<Kiln::NetMessage>(Query("a").Get()));
    fresh.AddSent(Ptr<Kiln::NetMessage>(Query("b").Get()));
    fresh.AddOutgoing(Ptr<Kiln::NetMessage>(Query("c").Get()));
    unsigned short out = 0;
    EXPECT_TRUE(fresh.SendMessageConfigToServer(Query("d").Get(), "d", &out, false));
    EXPECT_EQ(out, 14);
    EXPECT_EQ(fresh.GetNextMsgId(), 14) << "disconnected, the message joined the sent list";
}

TEST_F(NetClientTest, APacketIsReadAfterItsAcknowledgementAndOldOnesAreDropped)
{
    client()->SetState(NetClient::STATE_CONNECTING_WAITING);
    client()->SetLastAcked(100);
    for (int i = 0; i < 3; ++i)
        client()->AddSent(Ptr<Kiln::NetMessage>(Query("ask").Get()));

    // 40000 ahead counts as behind: dropped with the error line, nothing delivered.
    ReceiveConfig({netfakes::GameServer::Notice("Kiln_ClientConnectedMsg")}, uint16_t(100 + 40000));
    EXPECT_EQ(client()->GetState(), NetClient::STATE_CONNECTING_WAITING);
    EXPECT_EQ(client()->GetLastAckedMsgId(), 100);
    EXPECT_EQ(LinesWith("Received old msg from the server, ignoring (got: 40100, expected: 100)").size(), 1u);
    // No messages: not even the acknowledgement is taken.
    Receive(netfakes::WriteConfigPacket({}, 350, 102));
    EXPECT_EQ(client()->GetLastAckedMsgId(), 100);
    EXPECT_TRUE(game->acks.empty());
    // A packet acknowledging two and confirming the client: the notice reaches its listeners
    // too, the session reply only the client.
    CountingListener notices, queries;
    client()->RegisterNetMsgListener("Kiln_ClientConnectedMsg", &notices, Kiln::NetMessages::PRIORITY_NORMAL);
    client()->RegisterNetMsgListener(Kiln::NetMessageConfig::CLASS_NAME, &queries, Kiln::NetMessages::PRIORITY_NORMAL);
    ReceiveConfig(
        {Node::Mapping({{"query", Node::Text("session_loaded")},
                        {"messageID", Node::Text(Kiln::NetMessageConfig::CLASS_NAME)},
                        {"data", Node::Mapping({{"sessionID", Node::Int(9)}})}}),
         Node::Mapping({{"query", Node::Text("test")}, {"messageID", Node::Text(Kiln::NetMessageConfig::CLASS_NAME)}}),
         netfakes::GameServer::Notice("Kiln_ClientConnectedMsg")},
        102);
    EXPECT_EQ(notices.calls, 1);
    EXPECT_EQ(queries.calls, 1);
    EXPECT_EQ(client()->GetSessionId(), 9);
    EXPECT_EQ(game->acks, (std::vector<unsigned>{101, 102}));
    EXPECT_EQ(client()->GetState(), NetClient::STATE_CONNECTED);
    EXPECT_EQ(client()->GetRetryPermits(), 2);
    EXPECT_EQ(LinesWith("CONNECTING_WAITING -> CONNECTED (got client connected message)").size(), 1u);
}

// A body of text that compresses to a few kilobytes and inflates to its size.
Node PaddedQuery(const char* query, size_t size)
{
    std::string pad(size, 'a');
    for (size_t i = 0; i < size; i += 4096)
        pad[i] = char('a' + i % 26);
    return Node::Mapping({{"query", Node::Text(query)},
                          {"messageID", Node::Text(query)},
                          {"data", Node::Mapping({{"pad", Node::Text(std::move(pad))}})}});
}

TEST_F(NetClientTest, AConfigurationTreeBombIsRefusedAndLargeTreesWaitForTheNextFrame)
{
    client()->SetState(NetClient::STATE_CONNECTED);
    client()->SetLastAcked(100);
    CountingListener bombs, large, notices;
    client()->RegisterNetMsgListener("bomb", &bombs, Kiln::NetMessages::PRIORITY_NORMAL);
    client()->RegisterNetMsgListener("large", &large, Kiln::NetMessages::PRIORITY_NORMAL);
    client()->RegisterNetMsgListener("Kiln_ClientConnectedMsg", &notices, Kiln::NetMessages::PRIORITY_NORMAL);
    const auto frames = [&](int most) {
        int spent = 0;
        while (notices.calls == 0 && spent < most) {
            client()->Update(0.016f);
            ++spent;
        }
        return spent;
    };

    // Trees far larger than any real message are refused, each with a line; what follows
    // them is still read, over as many frames as the inflating takes.
    std::vector<Node> bomb(20, PaddedQuery("bomb", 3u << 20));
    bomb.push_back(netfakes::GameServer::Notice("Kiln_ClientConnectedMsg"));
    ReceiveConfig(bomb, 101);
    EXPECT_EQ(client()->GetLastAckedMsgId(), 101);
    EXPECT_EQ(bombs.calls, 0);
    EXPECT_GT(frames(100), 0) << "the whole packet was inflated in one frame";
    EXPECT_EQ(notices.calls, 1);
    EXPECT_EQ(bombs.calls, 0);
    EXPECT_EQ(LinesWith("Received a configuration message that inflates past").size(), 20u);

    // Large real-sized trees spread over packets: each packet waits behind the one before,
    // and every message arrives, in order, a few per frame.
    notices.calls = 0;
    for (uint16_t id = 102; id < 106; ++id)
        ReceiveConfig(std::vector<Node>(10, PaddedQuery("large", 200u << 10)), id);
    ReceiveConfig({netfakes::GameServer::Notice("Kiln_ClientConnectedMsg")}, 106);
    EXPECT_LT(large.calls, 40);
    EXPECT_GT(frames(100), 1);
    EXPECT_EQ(large.calls, 40);
    EXPECT_EQ(notices.calls, 1);
    EXPECT_EQ(client()->GetLastAckedMsgId(), 106);

    // A compressed body that inflates past the packet limit is inflated a frame's share at a
    // time, then dropped with its line; the packet behind it is read as usual.
    notices.calls = 0;
    Receive(netfakes::WritePacket(7, 350, 107, 1, netfakes::Bytes(17u << 20, 0)));
    ReceiveConfig({netfakes::GameServer::Notice("Kiln_ClientConnectedMsg")}, 108);
    EXPECT_EQ(notices.calls, 0);
    EXPECT_GT(frames(200), 1);
    EXPECT_EQ(notices.calls, 1);
    EXPECT_EQ(LinesWith("Received a packet of type 8 whose body does not inflate").size(), 1u);
    EXPECT_EQ(client()->GetLastAckedMsgId(), 108);
}

// Past the update's packet time the next packet waits for the next frame; time never splits
// a packet, and every frame reads at least one. The work's clock is the test's own: each
// message read costs what the case says, the budget is 2 ms.
TEST_F(NetClientTest, TheUpdatesPacketTimeEndsItsWorkOnlyBetweenPackets)
{
    // Records the frame each message arrives in, by its query, and spends its cost.
    struct Costly : Kiln::NetMessagesListener {
        bool ProcessNetMessage(Kiln::NetMessage const& message) override
        {
            const String query = static_cast<Kiln::NetMessageConfig const&>(message).GetQuery();
            arrivals.emplace_back(query.c_str(), frame);
            now += cost;
            return false;
        }
        double cost = 0;
        double now = 0;
        int frame = 0;
        std::vector<std::pair<std::string, int>> arrivals;
    };
    const char* const packets[] = {"first", "second", "third", "fourth"};
    struct Case {
        double costMs;
        // What each look at the clock costs.
        double readMs;
        // The frame of each small packet, in order.
        std::vector<int> frames;
    } const cases[] = {
        {0, 0, {1, 1, 1, 1}},
        // The large packet's last message leaves time for one more packet a frame.
        {1, 0, {1, 2, 3, 4}},
        // Every message passes the budget, as on a slow build: a whole packet a frame.
        {5, 0, {2, 3, 4, 5}},
        // The frame's time is gone before it reads anything: still a packet a frame.
        {0, 3, {2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "each message costs " << c.costMs << " ms, each look at the clock "
                                        << c.readMs << " ms");
        game = new NetTestGame;
        Costly costly;
        costly.cost = c.costMs;
        client()->packetWorkClockMs = [&costly, &c] { return costly.now += c.readMs; };
        client()->SetState(NetClient::STATE_CONNECTED);
        client()->SetLastAcked(100);
        client()->RegisterNetMsgListener("large", &costly, Kiln::NetMessages::PRIORITY_NORMAL);
        for (const char* name : packets)
            client()->RegisterNetMsgListener(name, &costly, Kiln::NetMessages::PRIORITY_NORMAL);
        // A packet that needs two frames' bytes, then four packets of three small notices.
        ReceiveConfig(std::vector<Node>(3, PaddedQuery("large", 200u << 10)), 101);
        ASSERT_TRUE(client()->HasPacketsWaiting());
        for (uint16_t k = 0; k < 4; ++k)
            ReceiveConfig(std::vector<Node>(3, PaddedQuery(packets[k], 16)), uint16_t(102 + k));
        for (costly.frame = 1; costly.frame <= 20 && client()->HasPacketsWaiting(); ++costly.frame)
            client()->Update(0.016f);
        EXPECT_FALSE(client()->HasPacketsWaiting());
        EXPECT_EQ(client()->GetLastAckedMsgId(), 105);
        ASSERT_EQ(costly.arrivals.size(), 15u);
        std::vector<int> frames;
        for (size_t k = 0; k < 4; ++k) {
            const size_t at = 3 + 3 * k;
            for (size_t m = at; m < at + 3; ++m) {
                EXPECT_EQ(costly.arrivals[m].first, packets[k]) << "out of order at " << m;
                EXPECT_EQ(costly.arrivals[m].second, costly.arrivals[at].second) << packets[k] << " was split";
            }
            frames.push_back(costly.arrivals[at].second);
        }
        EXPECT_EQ(frames, c.frames);

        // Handed over outside the update, a packet is read at once, whatever the time; by the
        // update's poll once the frame's time is spent, it is the next frame's first.
        costly.arrivals.clear();
        costly.now += 100;
        ReceiveConfig(std::vector<Node>(3, PaddedQuery("first", 16)), 106);
        EXPECT_EQ(costly.arrivals.size(), 3u);
        EXPECT_FALSE(client()->HasPacketsWaiting());
        client()->Update(0.016f);
        costly.now += 100;
        client()->ReceiveInFrame(
            netfakes::WriteConfigPacket(std::vector<Node>(3, PaddedQuery("second", 16)), 350, 107));
        EXPECT_EQ(costly.arrivals.size(), 3u);
        EXPECT_TRUE(client()->HasPacketsWaiting());
        client()->Update(0.016f);
        EXPECT_EQ(costly.arrivals.size(), 6u);
        EXPECT_EQ(client()->GetLastAckedMsgId(), 107);
        client()->CloseConnectionInternal();
    }
}

TEST_F(NetClientTest, NoticesInOnePacketDecideFailureFirstThenReloginThenConnected)
{
    const Node connected = netfakes::GameServer::Notice("Kiln_ClientConnectedMsg");
    auto disconnect = [](int reason) {
        return netfakes::GameServer::Notice("Kiln_DisconnectClientMsg", Node::Mapping({{"reason", Node::Int(reason)}}));
    };
    struct Case {
        const char* what;
        std::vector<Node> notices;
        NetClient::State state;
        int reason;
        const char* text;
    } const cases[] = {
        {"connected alone", {connected}, NetClient::STATE_CONNECTED, 0, ""},
        {"refused after connected",
         {connected, netfakes::GameServer::Notice("Kiln_ConnectionFailedMsg",
                                                  Node::Mapping({{"reasonDesc", Node::Text("Server full")}}))},
         NetClient::STATE_FAILED,
         3,
         "Server full"},
        {"refused without data",
         {netfakes::GameServer::Notice("Kiln_ConnectionFailedMsg", Node())},
         NetClient::STATE_FAILED,
         3,
         ""},
        {"shutdown after connected", {connected, disconnect(1)}, NetClient::STATE_LOGGING_IN, 0, "Server shutdown"},
        {"all clients",
         {netfakes::GameServer::Notice("Kiln_DisconnectAllClientsMsg"), connected},
         NetClient::STATE_LOGGING_IN,
         0,
         "Server shutdown"},
        {"shutdown, then taken over",
         {disconnect(1), netfakes::GameServer::Notice("KILN_DisconnectByOtherClientMsg")},
         NetClient::STATE_FAILED,
         4,
         ""},
        {"the last disconnect decides", {disconnect(0), disconnect(3)}, NetClient::STATE_FAILED, 5, "Merge failed"},
        {"unknown", {disconnect(0)}, NetClient::STATE_FAILED, 3, "Disconnected (Unknown)"},
        {"shut down for good", {disconnect(2)}, NetClient::STATE_FAILED, 3, "Disconnected (Shutdown)"},
        {"an unsupported reason", {disconnect(7)}, NetClient::STATE_FAILED, 3, "Disconnected (Unsupported reason)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProbeClient* probe = client();
        probe->SetActiveProfile(profile.Get());
        probe->SetState(NetClient::STATE_CONNECTING_WAITING);
        probe->SetLastAcked(0);
        ReceiveConfig(c.notices, 0);
        EXPECT_EQ(probe->GetState(), c.state);
        if (c.state == NetClient::STATE_FAILED) {
            EXPECT_EQ(int(probe->GetFailedReason()), c.reason);
            EXPECT_STREQ(probe->GetFailedText().c_str(), c.text);
        } else if (c.state == NetClient::STATE_LOGGING_IN) {
            // The next login waits 30 seconds (and the jitter).
            const LS::LoginRequestImpl* request = probe->GetLoginRequest().GetImpl();
            ASSERT_TRUE(request);
            EXPECT_EQ(request->GetProgress(), LS::PROGRESS_DELAYED_START);
            const int64_t now = LS::NowMs();
            EXPECT_EQ(request->nextAttemptTime, now + 30000 + LS::RetryJitterMs(now));
            EXPECT_FALSE(LinesWith(std::string("-> LOGGING_IN (") + c.text + ")").empty());
        }
        probe->CloseConnectionInternal();
    }
}

TEST_F(NetClientTest, ConnectionErrorsChooseHowSoonToLogInAgain)
{
    struct Case {
        const char* what;
        NetClient::State from;
        const char* error;
        const char* text;
        int delayMs;
    } const cases[] = {
        {"token rejected while connecting", NetClient::STATE_CONNECTING, "handshake [[[HTTP:403]]]",
         "connection token rejected", 0},
        {"403 while connected is a server error", NetClient::STATE_CONNECTED, "handshake [[[HTTP:403]]]",
         "server error", 5000},
        {"network", NetClient::STATE_CONNECTING_WAITING, "reset [[[NetworkError]]]", "network error", 0},
        {"server", NetClient::STATE_CONNECTED, "[[[ServerError]]] bad gateway", "server error", 5000},
        {"internal", NetClient::STATE_CONNECTED, "[[[InternalError]]]", "internal error", 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        client()->SetActiveProfile(profile.Get());
        client()->SetState(c.from);
        g_lines.clear();
        client()->TransitionForRetryAfterConnectionError(String(c.error));
        EXPECT_EQ(client()->GetState(), NetClient::STATE_LOGGING_IN);
        EXPECT_EQ(LinesWith(std::string(NetClient::ToString(c.from)) + " -> LOGGING_IN (" + c.text + ")").size(), 1u);
        const LS::LoginRequestImpl* request = client()->GetLoginRequest().GetImpl();
        ASSERT_TRUE(request);
        if (c.delayMs == 0) {
            EXPECT_EQ(request->GetProgress(), LS::PROGRESS_IN_FLIGHT) << "at once";
        } else {
            const int64_t now = LS::NowMs();
            EXPECT_EQ(request->nextAttemptTime, now + c.delayMs + LS::RetryJitterMs(now));
        }
        client()->CloseConnectionInternal();
    }

    // Two unknown errors: the first at once as a network error, the second, 2 s later, waits
    // out the remaining 3 s.
    client()->SetActiveProfile(profile.Get());
    client()->SetState(NetClient::STATE_CONNECTED);
    client()->TransitionForRetryAfterConnectionError(String("something odd"));
    EXPECT_EQ(LinesWith("CONNECTED -> LOGGING_IN (network error)").size(), 1u);
    EXPECT_EQ(client()->GetLoginRequest().GetProgress(), LS::PROGRESS_IN_FLIGHT);
    EXPECT_EQ(client()->NextNetworkRetryTime(), LS::NowMs() + 5000);
    FakeClock::advanceMs(2000);
    client()->SetState(NetClient::STATE_CONNECTING_WAITING);
    client()->TransitionForRetryAfterConnectionError(String("something odd"));
    EXPECT_EQ(LinesWith("CONNECTING_WAITING -> LOGGING_IN (unknown error)").size(), 1u);
    const LS::LoginRequestImpl* request = client()->GetLoginRequest().GetImpl();
    ASSERT_TRUE(request);
    const int64_t now = LS::NowMs();
    EXPECT_EQ(request->nextAttemptTime, now + 3000 + LS::RetryJitterMs(now));
}

TEST_F(NetClientTest, EventsOfTheCurrentSessionAndNewerIdsOnlyReachTheGame)
{
    client()->SetState(NetClient::STATE_CONNECTED);
    client()->SetLastAcked(0);
    // Game events before any session are refused, and so are later ones until a session
    // reply, even once a session is set.
    EXPECT_FALSE(client()->SendGameEventToServer(Convoy(1).Get(), nullptr, true));
    EXPECT_TRUE(client()->AreEventsBlocked());
    client()->SetSessionId(42);
    EXPECT_FALSE(client()->SendGameEventToServer(Convoy(2).Get(), nullptr, true));
    // The game may turn the reply down: nothing changes but the wait.
    game->acceptSessionReplies = false;
    ReceiveConfig({Node::Mapping({{"query", Node::Text("session_loaded")},
                                  {"data", Node::Mapping({{"sessionID", Node::Int(42)}})}})},
                  0);
    EXPECT_TRUE(client()->AreEventsBlocked());
    game->acceptSessionReplies = true;
    ReceiveConfig({Node::Mapping({{"query", Node::Text("session_loaded")},
                                  {"data", Node::Mapping({{"sessionID", Node::Int(42)},
                                                          {"info_msg_id", Node::Int(6)},
                                                          {"info_msg_order", Node::Int(1)}})}})},
                  0);
    EXPECT_EQ(game->sessionReplies, 2);
    EXPECT_FALSE(client()->AreEventsBlocked());
    EXPECT_EQ(client()->GetSessionId(), 42);
    EXPECT_EQ(client()->GetInfoMsgSeenByServer().gameEventId, 6);
    EXPECT_EQ(client()->GetInfoMsgSeenByServer().order, 1);
    EXPECT_TRUE(client()->SendGameEventToServer(Convoy(3).Get(), nullptr, true));

    // Events from the server: another session's, an old id and a repeat are skipped.
    auto event = ServerConvoy;
    client()->SetLastSessionEventID(4);
    Receive(netfakes::WriteEventPacket(
        {event(42, 5, 50), event(7, 6, 70), event(42, 4, 40), event(42, 7, 71), event(42, 7, 72)}, 350, 0));
    EXPECT_EQ(game->Ships(), (std::vector<int32_t>{50, 71}));
    EXPECT_EQ(client()->GetLastSessionEventID(), 7);
    // At a version without event ids every event counts as seen already.
    Receive(netfakes::WriteEventPacket({event(42, 8, 80)}, 253, 0));
    EXPECT_EQ(game->Ships(), (std::vector<int32_t>{50, 71}));
}

// A load answer and the session's next events may come in one frame, before the game has made
// the session from the answer: the events wait for it in order, rather than being lost to this
// device while every other device applies them. A session the game never takes up does not
// hold the connection for ever.
TEST_F(NetClientTest, EventsOfASessionTheGameIsStillMakingWaitForItInOrder)
{
    client()->SetState(NetClient::STATE_CONNECTED);
    client()->SetLastAcked(0);
    game->takingUp = 42;
    ReceiveConfig({Node::Mapping({{"query", Node::Text("session_loaded")},
                                  {"data", Node::Mapping({{"sessionID", Node::Int(42)}})}})},
                  0);
    auto event = ServerConvoy;
    Receive(netfakes::WriteEventPacket({event(42, 1, 10), event(42, 2, 20)}, 350, 0));
    Receive(netfakes::WriteEventPacket({event(42, 3, 30)}, 350, 0));
    client()->Update(0);
    EXPECT_TRUE(game->Ships().empty()) << "nothing before the game has the session";
    game->current = 42;
    game->takingUp = -1;
    // A packet a frame at least: the frame's time may leave the second for the next.
    for (int frame = 0; frame < 20 && game->Ships().size() < 3; ++frame)
        client()->Update(0);
    EXPECT_EQ(game->Ships(), (std::vector<int32_t>{10, 20, 30}));
    EXPECT_EQ(client()->GetLastSessionEventID(), 3);

    // An event of a session nobody is making is dropped at once, as before.
    Receive(netfakes::WriteEventPacket({event(7, 4, 40), event(42, 4, 41)}, 350, 0));
    EXPECT_EQ(game->Ships(), (std::vector<int32_t>{10, 20, 30, 41}));

    // A session that is never taken up holds its events for a bounded number of frames.
    game->takingUp = 43;
    Receive(netfakes::WriteEventPacket({event(43, 5, 50)}, 350, 0));
    Receive(netfakes::WriteEventPacket({event(42, 5, 51)}, 350, 0));
    for (int frame = 0; frame < 700 && game->Ships().size() < 5; ++frame)
        client()->Update(0);
    EXPECT_EQ(game->Ships(), (std::vector<int32_t>{10, 20, 30, 41, 51}));
}

TEST_F(NetClientTest, SessionRequestsWaitForTheSession)
{
    struct Case {
        Kiln::SessionId id;
        bool enter;
        bool spectate;
        int lastEvent;
        bool waits;
    } const cases[] = {{42, true, false, 17, true}, {5, true, true, -1, true}, {42, false, false, -1, false}};
    for (const Case& c : cases) {
        client()->CloseConnectionInternal();
        client()->CloseSession();
        client()->SetSessionId(42);
        client()->SetLastSessionEventID(17);
        game->loadsAnnounced.clear();
        EXPECT_TRUE(client()->SendLoadSessionRequest(c.id, c.enter, c.spectate));
        ASSERT_EQ(client()->GetSentMessages().size(), 1u);
        auto* sent = static_cast<Kiln::NetMessageConfig*>(client()->GetSentMessages()[0].Get());
        EXPECT_STREQ(sent->GetMessageID().c_str(), "KILN_LoadSessionMsg");
        EXPECT_EQ(sent->GetSessionId(), c.id);
        Kiln::Config* data = sent->GetData();
        ASSERT_TRUE(data);
        EXPECT_EQ(data->GetValueAsInt("sessionToLoad"), c.id);
        EXPECT_EQ(data->GetValueAsInt("lastSessionEvent"), c.lastEvent);
        EXPECT_EQ(data->HasKey("_spectateEnabledForce"), c.spectate);
        EXPECT_EQ(data->HasKey("_doNotEnter"), !c.enter);
        EXPECT_EQ(client()->IsWaitingForSession(), c.waits);
        EXPECT_EQ(game->loadsAnnounced.size(), c.waits ? 1u : 0u);
    }
    client()->CloseConnectionInternal();
    client()->CloseSession();
    EXPECT_TRUE(client()->SendStartSessionRequest(9));
    ASSERT_EQ(client()->GetSentMessages().size(), 1u);
    auto* start = static_cast<Kiln::NetMessageConfig*>(client()->GetSentMessages()[0].Get());
    EXPECT_STREQ(start->GetMessageID().c_str(), "KILN_StartSessionMsg");
    EXPECT_EQ(start->GetSessionId(), Kiln::NetMessage::NO_SESSION_ID);
    EXPECT_EQ(start->GetData()->GetValueAsInt("sessionToStart"), 9);
    EXPECT_TRUE(client()->IsWaitingForSession());
    EXPECT_EQ(client()->GetLastSessionEventID(), -1) << "closing the session forgot its events";
}

TEST_F(NetClientTest, InfoMessagesTheServerHasSeenAreRefused)
{
    client()->SetSessionId(42);
    Kiln::NetMessageObject info(42, true);
    EXPECT_TRUE(client()->SendInfoMessageToServer(info, 5, nullptr, true));
    EXPECT_EQ(client()->GetInfoMsgSent().gameEventId, 5);
    ReceiveConfig({Node::Mapping({{"query", Node::Text("session_loaded")},
                                  {"data", Node::Mapping({{"sessionID", Node::Int(42)},
                                                          {"info_msg_id", Node::Int(5)},
                                                          {"info_msg_order", Node::Int(0)}})}})},
                  uint16_t(client()->GetLastAckedMsgId()));
    EXPECT_TRUE(client()->HasServerSeenLastInfoMsg());
    // An earlier event id changes nothing: the server has it.
    EXPECT_FALSE(client()->SendInfoMessageToServer(info, 3, nullptr, true));
    // Another session's is refused; the same event counts on.
    Kiln::NetMessageObject other(7, true);
    EXPECT_FALSE(client()->SendInfoMessageToServer(other, 6, nullptr, true));
    EXPECT_TRUE(client()->SendInfoMessageToServer(info, 5, nullptr, true));
    EXPECT_EQ(client()->GetInfoMsgSent().order, 1);

    // An answer with the id but without the order leaves the server's number as it was.
    ReceiveConfig(
        {Node::Mapping({{"query", Node::Text("session_loaded")},
                        {"data", Node::Mapping({{"sessionID", Node::Int(42)}, {"info_msg_id", Node::Int(9)}})}})},
        uint16_t(client()->GetLastAckedMsgId()));
    EXPECT_EQ(client()->GetInfoMsgSeenByServer().gameEventId, 5);
    EXPECT_EQ(client()->GetInfoMsgSeenByServer().order, 0);
}

TEST_F(NetClientTest, AReconnectionResendsConfigurationAtOnceAndHoldsEvents)
{
    client()->SetSessionId(42);
    Ptr<Kiln::NetMessage> ask(Query("ask").Get());
    Ptr<Kiln::NetMessage> otherSession(Query("other", 7).Get());
    Ptr<Kiln::NetMessage> sessionless(Query("free").Get());
    Ptr<Kiln::NetMessage> sentEvent(new Kiln::NetMessageGameEvent(Convoy(1).Get()));
    sentEvent->SetSessionId(42);
    Ptr<Kiln::NetMessage> queuedEvent(new Kiln::NetMessageGameEvent(Convoy(2).Get()));
    queuedEvent->SetSessionId(42);
    client()->AddSent(ask);
    client()->AddSent(sentEvent);
    client()->AddSent(otherSession);
    client()->AddOutgoing(queuedEvent);
    client()->AddOutgoing(sessionless);
    EXPECT_EQ(client()->GetUnackedEventsCount(), 1);

    client()->ManageSentMessagesDuringReconnect();
    EXPECT_TRUE(client()->GetSentMessages().empty());
    EXPECT_EQ(client()->GetOutgoingMessages(), (Kiln::NetMessages::Queue{ask, sessionless}));
    EXPECT_EQ(client()->GetEventMessagesToResend(), (Kiln::NetMessages::Queue{sentEvent, queuedEvent}));
    EXPECT_FALSE(otherSession->IsSendFlagSet());
    EXPECT_FALSE(client()->AreEventsAllowed());
    EXPECT_TRUE(client()->IsSomeEventNotReturned());
    // Until the game lets them go, new events join the held ones.
    client()->SetState(NetClient::STATE_CONNECTED);
    game->acceptSessionReplies = true;
    ReceiveConfig({Node::Mapping({{"query", Node::Text("session_loaded")},
                                  {"data", Node::Mapping({{"sessionID", Node::Int(42)}})}})},
                  client()->GetLastAckedMsgId());
    EXPECT_TRUE(client()->SendGameEventToServer(Convoy(3).Get(), nullptr, true));
    EXPECT_EQ(client()->GetEventMessagesToResendCount(), 3);
    client()->SendEventMessagesToResend();
    EXPECT_EQ(client()->GetOutgoingMessages().size(), 5u);
    EXPECT_TRUE(client()->AreEventsAllowed());
    EXPECT_TRUE(client()->IsEventMessagesToResendEmpty());

    // Filtering unmarks other sessions' messages and keeps them.
    client()->AddOutgoing(otherSession);
    otherSession->SetSendFlag(true);
    client()->FilterMessagesToResend(42);
    EXPECT_FALSE(otherSession->IsSendFlagSet());
    EXPECT_EQ(client()->GetOutgoingMessages().size(), 6u);
}

TEST_F(NetClientTest, OpeningNeedsAProfileAnAccountAndASecureEndpoint)
{
    EventNames names;
    client()->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(&names));
    EXPECT_FALSE(client()->OpenConnectionAutomatic(nullptr));
    EXPECT_EQ(client()->GetState(), NetClient::STATE_FAILED);
    EXPECT_STREQ(client()->GetFailedText().c_str(), "OpenConnection with null profile");
    Ptr<TestProfile> unlinked = new TestProfile(nullptr);
    EXPECT_FALSE(client()->OpenConnectionAutomatic(unlinked.Get()));
    EXPECT_STREQ(client()->GetFailedText().c_str(), "OpenConnection with null account");
    EXPECT_EQ(int(client()->GetFailedReason()), 2);

    Ptr<Kiln::OnlineAccount> noCredential = Kiln::OnlineAccount::CreateEmpty();
    noCredential->login = "bob";
    EXPECT_TRUE(client()->OpenConnectionAutomatic(new TestProfile(noCredential)));
    EXPECT_STREQ(client()->GetFailedText().c_str(), "Active account has invalid auth");

    // The token is a credential: a plain endpoint is skipped, and none left fails.
    LS::LoginResult::ConnectionParams params;
    params.connectionToken = String("secret-token");
    params.endpoints = {String("ws://127.0.0.1:1/game"), String("http://127.0.0.1:1/")};
    names.names.clear();
    EXPECT_TRUE(client()->OpenConnection(profile.Get(), params));
    EXPECT_EQ(client()->GetState(), NetClient::STATE_FAILED);
    EXPECT_STREQ(client()->GetFailedText().c_str(), "Connection params are incomplete");
    EXPECT_EQ(LinesWith("Skipped a game-server endpoint that is not wss").size(), 2u);
    EXPECT_TRUE(LinesWith("secret").empty());
    EXPECT_EQ(names.names, (std::vector<std::string>{"ConnectionClosedEvent", "ConnectionOpenedEvent"}));
    EXPECT_EQ(LinesWith("NetClient CONNECTING -> FAILED (Connection params are incomplete)").size(), 1u);
    client()->RemoveListener(Kiln::WeakPtr<Kiln::DataListener>(&names));
}

// What the player sees of the connection -------------------------------------------------

TEST_F(NetClientTest, EachStateAndFailureShowsItsStatus)
{
    using S = Kiln::NetClientStatus;
    struct Case {
        NetClient::State state;
        NetClient::FailedReason reason;
        const char* failedText;
        S::State shown;
        const char* text;
    };
    const Case cases[] = {
        {NetClient::STATE_INACTIVE, NetClient::FAILED_NONE, "", S::INACTIVE, ""},
        {NetClient::STATE_CONNECTING, NetClient::FAILED_NONE, "", S::CONNECTING, "Game server"},
        {NetClient::STATE_CONNECTING_WAITING, NetClient::FAILED_NONE, "", S::CONNECTING, "Game server"},
        {NetClient::STATE_CONNECTED, NetClient::FAILED_NONE, "", S::CONNECTED, ""},
        {NetClient::STATE_FAILED, NetClient::FAILED_NONE, "no socket", S::FAILED_CLIENT_ERROR, "no socket"},
        {NetClient::STATE_FAILED, NetClient::FAILED_CLIENT_ERROR, "bad auth", S::FAILED_CLIENT_ERROR, "bad auth"},
        {NetClient::STATE_FAILED, NetClient::FAILED_CONNECTION_REFUSED, "Disconnected (Shutdown)",
         S::FAILED_CONNECTION_REFUSED, "Disconnected (Shutdown)"},
        {NetClient::STATE_FAILED, NetClient::FAILED_DISCONNECTED_BY_OTHER_CLIENT, "ignored",
         S::FAILED_DISCONNECTED_BY_ANOTHER_CLIENT, ""},
        {NetClient::STATE_FAILED, NetClient::FAILED_MERGE, "Merge failed", S::FAILED_MERGE_FAILURE, ""},
        {NetClient::STATE_FAILED, NetClient::FailedReason(9), "odd", S::INACTIVE, ""},
        // A refused login shows the login's own status.
        {NetClient::STATE_FAILED, NetClient::FAILED_LOGIN_REFUSED, "Bad login server response",
         S::FAILED_WRONG_CREDENTIALS, "Wrong password"},
    };
    client()->SetLoginStatus(LS::STATUS_WRONG_PASSWORD, "");
    for (const Case& c : cases) {
        client()->SetState(c.state);
        client()->SetFailure(c.reason, c.failedText);
        client()->SetLoginStartTime(LS::NowMs());
        const Kiln::NetClientStatus status = client()->AnalyzeState();
        EXPECT_EQ(S::ToString(status.state), std::string(S::ToString(c.shown)))
            << NetClient::ToString(c.state) << " reason " << int(c.reason);
        EXPECT_STREQ(status.text.c_str(), c.text) << NetClient::ToString(c.state) << " reason " << int(c.reason);
        EXPECT_EQ(status.nextRetryMs, 0u);
    }
    client()->SetState(NetClient::STATE_INACTIVE);
}

TEST_F(NetClientTest, ConnectingTurnsTardyAfterTenSecondsAndASlowServerAfterFive)
{
    using S = Kiln::NetClientStatus;
    client()->SetLoginStartTime(LS::NowMs());
    for (NetClient::State state : {NetClient::STATE_CONNECTING, NetClient::STATE_CONNECTING_WAITING}) {
        client()->SetState(state);
        client()->SetLoginStartTime(LS::NowMs() - 10000);
        EXPECT_EQ(client()->AnalyzeState().state, S::CONNECTING) << NetClient::ToString(state);
        client()->SetLoginStartTime(LS::NowMs() - 10001);
        EXPECT_EQ(client()->AnalyzeState().state, S::CONNECTING_TARDY) << NetClient::ToString(state);
        EXPECT_STREQ(client()->AnalyzeState().text.c_str(), "Game server");
    }
    // Logging in, the login's text stays and the same threshold applies.
    client()->SetState(NetClient::STATE_LOGGING_IN);
    client()->SetLoginProgress(LS::PROGRESS_IN_FLIGHT, 0);
    client()->SetLoginStartTime(LS::NowMs() - 10001);
    Kiln::NetClientStatus status = client()->AnalyzeState();
    EXPECT_EQ(status.state, S::CONNECTING_TARDY);
    EXPECT_STREQ(status.text.c_str(), "Login server");
    client()->SetLoginProgress(LS::PROGRESS_RETRY_OVERLOADED, 4000);
    status = client()->AnalyzeState();
    EXPECT_EQ(status.state, S::CONNECTING_SERVER_OVERLOADED);
    EXPECT_EQ(status.nextRetryMs, uint64_t(LS::NowMs() + 4000));

    // Connected: slow only with a controller whose oldest request waits more than 5 s.
    client()->SetState(NetClient::STATE_CONNECTED);
    EXPECT_EQ(client()->AnalyzeState().state, S::CONNECTED);
    auto* controller = new Kiln::OnlineResponseController;
    client()->SetResponseController(controller);
    static const char kAsk[] = "ask_ranks";
    controller->AddMessageAndResponses(kAsk, {"ranks"});
    ASSERT_TRUE(client()->SendMessageConfigToServer(Query(kAsk).Get(), kAsk, nullptr, true));
    FakeClock::advanceMs(5000);
    EXPECT_EQ(client()->AnalyzeState().state, S::CONNECTED);
    FakeClock::advanceMs(1);
    EXPECT_EQ(client()->AnalyzeState().state, S::CONNECTED_TARDY);
    // The answer ends the wait.
    ReceiveConfig({netfakes::GameServer::Notice("ranks")}, 0);
    EXPECT_FALSE(controller->IsWaitingForResponse());
    EXPECT_EQ(client()->AnalyzeState().state, S::CONNECTED);
    client()->SetState(NetClient::STATE_INACTIVE);
}

TEST_F(NetClientTest, LoginProgressShowsWaitingStatesWithTheirRetryTime)
{
    using S = Kiln::NetClientStatus;
    struct Case {
        uint8_t progress;
        S::State shown;
        const char* text;
        bool retry;
    };
    const Case cases[] = {
        {LS::PROGRESS_NONE, S::CONNECTING, "Login server", false},
        {LS::PROGRESS_IN_FLIGHT, S::CONNECTING, "Login server", false},
        {LS::PROGRESS_DELAYED_START, S::CONNECTING_SERVER_OFFLINE, "", true},
        {LS::PROGRESS_RETRY_ERROR, S::CONNECTING_HAS_ERRORS, "", true},
        {LS::PROGRESS_RETRY_OVERLOADED, S::CONNECTING_SERVER_OVERLOADED, "", true},
        {LS::PROGRESS_RETRY_NO_SERVER, S::CONNECTING_SERVER_OFFLINE, "", true},
        {LS::PROGRESS_RETRY_NETWORK, S::CONNECTING_CLIENT_OFFLINE, "", true},
        {LS::PROGRESS_DONE, S::CONNECTING, "Login server", false},
        {8, S::INACTIVE, "", false},
    };
    for (const Case& c : cases) {
        auto* impl = new LS::LoginRequestImpl(0, {}, String("ann"));
        impl->progress = c.progress;
        impl->nextAttemptTime = LS::NowMs() + 2500;
        const LS::LoginRequest request(impl);
        const Kiln::NetClientStatus status = NetClient::AnalyzeLoginProgress(request);
        EXPECT_EQ(status.state, c.shown) << int(c.progress);
        EXPECT_STREQ(status.text.c_str(), c.text) << int(c.progress);
        EXPECT_EQ(status.nextRetryMs, c.retry ? uint64_t(LS::NowMs() + 2500) : 0u) << int(c.progress);
    }
}

TEST_F(NetClientTest, EachLoginStatusShowsItsStatusAndText)
{
    using S = Kiln::NetClientStatus;
    struct Case {
        int status;
        const char* given;
        S::State shown;
        const char* text;
    };
    const char* unexpected = "Valid but unexpected login server response";
    const Case cases[] = {
        {0, "", S::FAILED_CLIENT_ERROR, "No login server response"},
        {1, "", S::FAILED_SERVER_ERROR, unexpected},
        {2, "", S::FAILED_SERVER_ERROR, unexpected},
        {3, "", S::FAILED_SERVER_ERROR, unexpected},
        {4, "", S::FAILED_SERVER_ERROR, unexpected},
        {5, "", S::FAILED_UPDATE_REQUIRED, ""},
        {6, "", S::FAILED_WRONG_CREDENTIALS, "Wrong credentials"},
        {7, "", S::FAILED_WRONG_CREDENTIALS, "Wrong password"},
        {8, "", S::FAILED_PRIVACY_POLICY_NOT_ACCEPTED, ""},
        {9, "", S::FAILED_WRONG_CREDENTIALS, "Invalid token"},
        {10, "", S::FAILED_SERVER_ERROR, unexpected},
        {11, "", S::FAILED_SERVER_ERROR, unexpected},
        {12, "", S::FAILED_CONNECTION_REFUSED, "No available server"},
        {13, "", S::FAILED_BANNED, ""},
        {14, "", S::FAILED_SERVER_ERROR, unexpected},
        {15, "", S::FAILED_SERVER_ERROR, unexpected},
        {16, "", S::FAILED_WRONG_CREDENTIALS, "Invalid Google Play Games user ID"},
        {17, "", S::FAILED_WRONG_CREDENTIALS, "This Google Play Games account requires login"},
        {18, "", S::FAILED_CONNECTION_REFUSED, "Too many logins, please try again"},
        {19, "", S::FAILED_CONNECTION_REFUSED, "Server is overloaded"},
        {20, "", S::FAILED_SERVER_ERROR, "Login server is experiencing errors"},
        {21, "", S::FAILED_SERVER_ERROR, "Invalid login server response"},
        {22, "", S::FAILED_SERVER_ERROR, "Likely transient server error"},
        {22, "connect failed [[[NetworkError]]]", S::FAILED_CLIENT_ERROR, "connect failed [[[NetworkError]]]"},
        {22, "bad gateway [[[ServerError]]]", S::FAILED_SERVER_ERROR, "bad gateway [[[ServerError]]]"},
        {23, "", S::FAILED_SERVER_ERROR, "Login server is returning unknown errors"},
        {24, "", S::INACTIVE, ""},
        {200, "ignored", S::INACTIVE, ""},
    };
    for (const Case& c : cases) {
        const Kiln::NetClientStatus status =
            NetClient::AnalyzeLoginStatus(LS::ResponseStatus(c.status), String(c.given));
        EXPECT_EQ(status.state, c.shown) << c.status << " " << c.given;
        EXPECT_STREQ(status.text.c_str(), c.text) << c.status << " " << c.given;
        EXPECT_EQ(status.nextRetryMs, 0u);
    }
}

TEST_F(NetClientTest, StatusesEqualWithinAToleranceOfTheirRetryTimes)
{
    Kiln::NetClientStatus a;
    a.state = Kiln::NetClientStatus::CONNECTING_SERVER_OFFLINE;
    a.nextRetryMs = 1767225600000;
    Kiln::NetClientStatus b = a;
    b.nextRetryMs += 300;
    EXPECT_TRUE(a.FuzzyEquals(b, 1000));
    EXPECT_TRUE(b.FuzzyEquals(a, 1000));
    EXPECT_FALSE(a.FuzzyEquals(b, 300));
    EXPECT_FALSE(a == b);
    Kiln::NetClientStatus c = a;
    c.text = String("Server offline");
    EXPECT_FALSE(a.FuzzyEquals(c, 1000)) << "the text must be equal";
    c = a;
    c.state = Kiln::NetClientStatus::CONNECTING_HAS_ERRORS;
    EXPECT_FALSE(a.FuzzyEquals(c, 1000)) << "the state must be equal";
}

TEST_F(NetClientTest, TheClientReportsWhatItSendsAndReceivesToItsController)
{
    static const char kAsk[] = "ask_ranks";
    auto* controller = new Kiln::OnlineResponseController;
    client()->SetResponseController(controller);
    EXPECT_EQ(client()->GetOnlineResponseController(), controller);
    controller->AddMessageAndResponses(kAsk, {"ranks"});
    controller->AddPossibleEventResponse("move_refused");
    client()->SetSessionId(42);
    // A query sent under its constant waits; the same text at another address does not.
    const std::string copy = kAsk;
    ASSERT_TRUE(client()->SendMessageConfigToServer(Query(kAsk).Get(), copy.c_str(), nullptr, true));
    EXPECT_EQ(controller->GetWaitingMessagesCount(), 0u);
    ASSERT_TRUE(client()->SendMessageConfigToServer(Query(kAsk).Get(), kAsk, nullptr, true));
    EXPECT_EQ(controller->GetWaitingMessagesCount(), 1u);
    for (int32_t ship : {1, 2, 3})
        ASSERT_TRUE(client()->SendGameEventToServer(Convoy(ship).Get(), nullptr, true));
    EXPECT_EQ(controller->GetWaitingEventsCount(), 3u);
    // An event of the session coming back, and a refusal the application counts as an answer.
    Receive(netfakes::WriteEventPacket({ServerConvoy(42, 1, 1)}, 350, 0));
    EXPECT_EQ(controller->GetWaitingEventsCount(), 2u);
    ReceiveConfig({netfakes::GameServer::Notice("move_refused")}, 0);
    EXPECT_EQ(controller->GetWaitingEventsCount(), 1u);
    // Fewer held events than waiting ones: the oldest go.
    client()->ClearExcessWaitingOnlineResponseControllerEvents();
    EXPECT_EQ(controller->GetWaitingEventsCount(), 0u);
    EXPECT_EQ(controller->GetWaitingMessagesCount(), 1u);
    ASSERT_TRUE(client()->SendGameEventToServer(Convoy(4).Get(), nullptr, true));
    client()->CloseSession();
    EXPECT_EQ(controller->GetWaitingEventsCount(), 0u) << "a closed session's events are not awaited";
    // Entering CONNECTED forgets the old connection's requests.
    client()->SetActiveProfile(profile.Get());
    Receive(netfakes::WriteConfigPacket({netfakes::GameServer::Notice("Kiln_ClientConnectedMsg")}, 350, 0));
    EXPECT_EQ(client()->GetState(), NetClient::STATE_CONNECTED);
    EXPECT_FALSE(controller->IsWaitingForResponse());
    // Removing the controller deletes it.
    client()->SetResponseController(nullptr);
    EXPECT_EQ(client()->GetOnlineResponseController(), nullptr);
}

// Against the fake servers -----------------------------------------------------------------

// The token the fake login server hands out.
std::string LoginToken()
{
    std::string token(256, '\0');
    for (size_t i = 0; i < token.size(); ++i)
        token[i] = char('A' + i % 26);
    return token;
}

class NetClientOnlineTest : public NetClientTest {
protected:
    void SetUp() override
    {
        NetClientTest::SetUp();
        certs = LoopbackTestCertificates();
        if (certs.empty())
            GTEST_SKIP() << "the openssl command could not make the test certificates";
        login = std::make_unique<netfakes::LoginServer>(certs + "/leaf.pem", certs + "/leaf.key");
        ASSERT_TRUE(login->Ok());
        server = std::make_unique<netfakes::GameServer>(350, certs + "/leaf.pem", certs + "/leaf.key");
        server->ExpectToken(LoginToken());
        account->loginServerIndex = LS::AddCustomLoginServerURL(String(login->Url().c_str()), true);
        client()->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(&names));
    }
    void TearDown() override
    {
        if (game) {
            client()->RemoveListener(Kiln::WeakPtr<Kiln::DataListener>(&names));
            client()->CloseConnectionInternal();
        }
        // The transport sees the close through before the servers go.
        if (server)
            server->WaitForDisconnect(std::chrono::milliseconds(2000));
        server.reset();
        login.reset();
        NetClientTest::TearDown();
    }

    // The login answers in order, and two more of the last: an attempt the transport loses
    // is sent again.
    void ScriptLogins(std::vector<std::string> const& answers)
    {
        std::vector<netfakes::LoginReply> replies;
        for (const std::string& json : answers)
            replies.push_back(netfakes::LoginReply::Login(json));
        const netfakes::LoginReply last = replies.back();
        replies.insert(replies.end(), 2, last);
        login->Script(replies);
    }
    std::string LoginJson(int lastAck = 65535) const
    {
        return "{\"login\":\"ann\",\"server_version\":350,\"last_ack_msg\":" + std::to_string(lastAck) +
               ",\"endpoints\":[\"ws://127.0.0.1:1/plain\",\"" + server->Url() + "\"]}";
    }
    // Runs frames until the condition holds; false after about five seconds of real time. The
    // platform clock stands still, but for a login attempt that waits to be retried (an
    // attempt the transport lost): that wait is stepped over, it is not what these measure.
    bool Pump(const std::function<bool()>& done)
    {
        for (int i = 0; i < 2500; ++i) {
            client()->Update(0);
            if (done())
                return true;
            const uint8_t progress = client()->GetLoginRequest().GetProgress();
            if (client()->GetState() == NetClient::STATE_LOGGING_IN && progress >= LS::PROGRESS_DELAYED_START &&
                progress <= LS::PROGRESS_RETRY_NETWORK)
                FakeClock::advanceMs(uint64_t(client()->GetLoginRequest().GetSecondsUntilNextRetry() * 1000.0f) + 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    bool PumpTo(NetClient::State state)
    {
        return Pump([&] { return client()->GetState() == state; });
    }
    // Logs in and waits for the server's confirmation.
    void Connect()
    {
        server->ConfirmClients(true);
        ASSERT_TRUE(client()->OpenConnectionAutomatic(profile.Get()));
        ASSERT_TRUE(PumpTo(NetClient::STATE_CONNECTED))
            << NetClient::ToString(client()->GetState()) << " " << client()->GetFailedText().c_str();
    }
    void EnterSession(Kiln::SessionId id)
    {
        server->AnswerLoadRequests();
        ASSERT_TRUE(client()->SendLoadSessionRequest(id, true, false));
        ASSERT_TRUE(Pump([&] { return client()->GetSessionId() == id && !client()->IsWaitingForSession(); }));
        // Every opening holds game events back until the game has its session loaded.
        EXPECT_FALSE(client()->AreEventsAllowed());
        client()->SendEventMessagesToResend();
    }

    std::string certs;
    std::unique_ptr<netfakes::LoginServer> login;
    std::unique_ptr<netfakes::GameServer> server;
    EventNames names;
};

TEST_F(NetClientOnlineTest, LogsInConnectsAndExchangesEventsInOrder)
{
    ScriptLogins({LoginJson()});
    Connect();
    EXPECT_EQ(names.names, (std::vector<std::string>{"ConnectionOpenedEvent", "SuccessfulLoginEvent",
                                                     "RawConnectionEstablishedEvent", "ConnectionEstablishedEvent"}));
    EXPECT_EQ(names.loggedIn, "ann");
    EXPECT_EQ(profile->logins, (std::vector<std::string>{"ann"}));
    for (const char* line : {"INACTIVE -> LOGGING_IN (automatic login)", "LOGGING_IN -> CONNECTING (connecting)",
                             "CONNECTING -> CONNECTING_WAITING (connection opened)",
                             "CONNECTING_WAITING -> CONNECTED (got client connected message)"})
        EXPECT_EQ(LinesWith(line).size(), 1u) << line;
    EXPECT_TRUE(client()->IsConnected());
    EXPECT_EQ(client()->GetVersionToCreateDataConfig(), 350);
    // The plain endpoint was skipped; the token went URL-safe Base64 encoded, padding kept.
    const std::vector<std::string> targets = server->HandshakeTargets();
    ASSERT_EQ(targets.size(), 1u);
    const std::string token = targets[0].substr(targets[0].find("?token=") + 7);
    EXPECT_EQ(token.size(), 344u);
    EXPECT_EQ(token.substr(342), "==");
    EXPECT_EQ(token, netfakes::EncodeBase64(LoginToken(), true));
    EXPECT_TRUE(LinesWith(token.substr(0, 40)).empty()) << "the token is never logged";

    EnterSession(42);
    EXPECT_EQ(game->loadsAnnounced, (std::vector<Kiln::SessionId>{42}));
    const std::vector<netfakes::Envelope> sent = server->Received();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].MessageId(), "KILN_LoadSessionMsg");
    EXPECT_EQ(sent[0].packetId, 0) << "the first message after last_ack_msg 65535";

    server->EchoEvents(ConvoyBodySize(350), 1);
    for (int32_t ship : {11, 12, 13})
        ASSERT_TRUE(client()->SendGameEventToServer(Convoy(ship).Get(), nullptr, true));
    ASSERT_TRUE(Pump([&] { return game->events.size() >= 3; }))
        << server->ReceivedEvents().size() << " events seen, " << server->UnreadFrames() << " frames unread";
    EXPECT_EQ(game->Ships(), (std::vector<int32_t>{11, 12, 13}));
    EXPECT_EQ(client()->GetLastSessionEventID(), 3);
    const std::vector<netfakes::GameEventSeen> events = server->ReceivedEvents();
    ASSERT_EQ(events.size(), 3u);
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].sessionId, 42);
        EXPECT_EQ(events[i].messageId, 1 + i);
    }
    EXPECT_EQ(game->acks, (std::vector<unsigned>{0, 1, 2, 3}));
    EXPECT_TRUE(client()->GetSentMessages().empty());
}

TEST_F(NetClientOnlineTest, AFrameTakesABoundedNumberOfWebsocketEvents)
{
    ScriptLogins({LoginJson()});
    Connect();
    EnterSession(42);
    for (int32_t id = 1; id <= 7; ++id)
        ASSERT_TRUE(server->SendEvents({ServerConvoy(42, id, 60 + id)}));
    // Loopback delivers long before this; each frame still takes two packets at most.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    client()->maxEventsPerFrame = 2;
    size_t before = 0;
    int frames = 0;
    ASSERT_TRUE(Pump([&] {
        ++frames;
        EXPECT_LE(game->events.size() - before, 2u);
        before = game->events.size();
        return game->events.size() >= 7;
    }));
    EXPECT_GE(frames, 4);
    EXPECT_EQ(game->Ships(), (std::vector<int32_t>{61, 62, 63, 64, 65, 66, 67}));
}

// A server that floods the client with packets that inflate far fills the transport's bound
// on undelivered events, and the transport ends the connection: the client sees that end
// within a second, drops what was left unread with a line, and logs in again as after any
// drop, instead of reading the backlog for as long as it takes.
TEST_F(NetClientOnlineTest, AFloodThatEndsTheConnectionIsADropSeenAtOnce)
{
    const size_t bound = wirehttp::GetSettings().websocketEventQueueBytes;
    {
        wirehttp::loop::Hold hold;
        wirehttp::GetSettings().websocketEventQueueBytes = 1u << 20;
    }
    struct Restore {
        size_t bound;
        ~Restore()
        {
            wirehttp::loop::Hold hold;
            wirehttp::GetSettings().websocketEventQueueBytes = bound;
        }
    } const restore{bound};
    ScriptLogins({LoginJson(), LoginJson()});
    Connect();
    // Each packet is some 17 KB on the wire and inflates a frame's share at a time for some
    // seventy frames: the bound holds a backlog of minutes.
    const netfakes::Bytes packet = netfakes::WritePacket(7, 350, 0, 1, netfakes::Bytes(17u << 20, 0));
    ASSERT_LT(packet.size(), 64u << 10);
    ASSERT_TRUE(server->SendFrame(packet, 200));
    ASSERT_TRUE(server->WaitForDisconnect(std::chrono::milliseconds(10000)));
    EXPECT_EQ(client()->GetState(), NetClient::STATE_CONNECTED) << "no frame ran since the connection was made";
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(Pump([&] { return client()->GetState() != NetClient::STATE_CONNECTED; }));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(LinesWith("The connection ended with").size(), 1u);
    EXPECT_EQ(names.names.back(), "ConnectionLostEvent");
    EXPECT_EQ(client()->GetState(), NetClient::STATE_LOGGING_IN);
    // The next connection is read as any is.
    EXPECT_TRUE(PumpTo(NetClient::STATE_CONNECTED)) << NetClient::ToString(client()->GetState());
}

TEST_F(NetClientOnlineTest, ARejectedTokenLogsInAgainAtOnce)
{
    server->ExpectToken("someone else's token");
    ScriptLogins({LoginJson(), LoginJson()});
    ASSERT_TRUE(client()->OpenConnectionAutomatic(profile.Get()));
    ASSERT_TRUE(Pump([&] { return !LinesWith("CONNECTING -> LOGGING_IN (connection token rejected)").empty(); }));
    EXPECT_EQ(server->RefusedHandshakes(), 1);
    // No delay: the second login is on its way at once.
    EXPECT_EQ(client()->GetLoginRequest().GetProgress(), LS::PROGRESS_IN_FLIGHT);
    server->ExpectToken(LoginToken());
    server->ConfirmClients(true);
    ASSERT_TRUE(PumpTo(NetClient::STATE_CONNECTED));
    EXPECT_GE(login->Requests().size(), 2u);
}

TEST_F(NetClientOnlineTest, AServerThatNeverConfirmsIsLeftAfterTwoReloginsWithAFailure)
{
    ScriptLogins({LoginJson(), LoginJson(), LoginJson()});
    ASSERT_TRUE(client()->OpenConnectionAutomatic(profile.Get()));
    std::vector<int> stuckAt;
    std::vector<int> reloginsAt;
    for (int attempt = 0; attempt < 3; ++attempt) {
        ASSERT_TRUE(PumpTo(NetClient::STATE_CONNECTING_WAITING)) << attempt << "\n" << Lines();
        g_lines.clear();
        for (int second = 1; second <= 25 && client()->GetState() == NetClient::STATE_CONNECTING_WAITING; ++second) {
            FakeClock::advanceMs(1000);
            client()->Update(0);
            if (!LinesWith("Stuck in CONNECTING_WAITING").empty())
                stuckAt.push_back(attempt * 100 + second);
            if (!LinesWith("-> LOGGING_IN (server may have not been ready)").empty())
                reloginsAt.push_back(attempt * 100 + second);
            g_lines.clear();
        }
    }
    EXPECT_EQ(stuckAt, (std::vector<int>{5, 10, 15, 20})) << "the logged seconds are not reset by a re-login";
    EXPECT_EQ(reloginsAt, (std::vector<int>{21, 121}));
    EXPECT_EQ(client()->GetState(), NetClient::STATE_FAILED);
    EXPECT_EQ(int(client()->GetFailedReason()), 3);
    EXPECT_STREQ(client()->GetFailedText().c_str(), "Game server did not confirm the connection");
    // The server's thread counts the last connection on its own time.
    EXPECT_TRUE(Pump([&] { return server->Connections() >= 3; }));
    EXPECT_EQ(server->Connections(), 3);
}

TEST_F(NetClientOnlineTest, AClosedSocketReconnectsAndResendsWhatTheServerMissed)
{
    ScriptLogins({LoginJson(), LoginJson(0)});
    Connect();
    EnterSession(42);  // message 0, acknowledged
    ASSERT_TRUE(Pump([&] { return client()->GetSentMessages().empty(); }));

    // Three messages the server takes but does not acknowledge before it closes the socket.
    ASSERT_TRUE(client()->SendMessageConfigToServer(Query("ask_ranks").Get(), "ask_ranks", nullptr, true));
    ASSERT_TRUE(client()->SendMessageConfigToServer(Query("other_session", 7).Get(), nullptr, nullptr, true));
    ASSERT_TRUE(client()->SendGameEventToServer(Convoy(21).Get(), nullptr, true));
    client()->Update(0);
    ASSERT_TRUE(server->WaitForEnvelopes(3));
    ASSERT_TRUE(server->WaitForEvents(1));
    EXPECT_EQ(client()->GetSentMessages().size(), 3u);
    ASSERT_TRUE(server->CloseClient());
    // The server lost what came after message 0, as its login answer says.
    server->SetLastReceivedId(0);
    ASSERT_TRUE(Pump([&] { return !LinesWith("CONNECTED -> LOGGING_IN (server just disconnected us)").empty(); }));

    EXPECT_EQ(names.names.back(), "ConnectionLostEvent");

    // The login reports the server saw message 0 only; the configuration goes out again at
    // once, the other session's is dropped, the event waits.
    ASSERT_TRUE(PumpTo(NetClient::STATE_CONNECTED));
    EXPECT_EQ(client()->GetEventMessagesToResendCount(), 1);
    ASSERT_TRUE(Pump([&] { return server->Received().size() >= 4; }));
    for (int i = 0; i < 20; ++i)
        client()->Update(0);
    std::vector<netfakes::Envelope> received = server->Received();
    ASSERT_EQ(received.size(), 4u);
    const Node* query = received[3].body.Find("query");
    ASSERT_TRUE(query);
    EXPECT_EQ(query->text, "ask_ranks");
    EXPECT_EQ(received[3].packetId, 1);
    EXPECT_EQ(server->ReceivedEvents().size(), 1u) << "held until the game lets it go";

    client()->SendEventMessagesToResend();
    ASSERT_TRUE(Pump([&] { return server->ReceivedEvents().size() >= 2; }));
    const netfakes::GameEventSeen resent = server->ReceivedEvents()[1];
    EXPECT_EQ(resent.messageId, 2);
    EXPECT_EQ(resent.sessionId, 42);
    int otherSessionCopies = 0;
    for (const netfakes::Envelope& envelope : server->Received()) {
        const Node* q = envelope.body.Find("query");
        otherSessionCopies += q && q->text == "other_session";
    }
    EXPECT_EQ(otherSessionCopies, 1) << "sent once, before the reconnection";
}

}  // namespace

namespace {

// Online moves --------------------------------------------------------------------------------

// One client of an online session: what the server sends back goes to its session's manager.
class SessionGame : public NetTestGame {
public:
    void ProcessEventFromNetwork(Ptr<Kiln::BaseEvent> event) override { manager->ProcessEventFromNetwork(event.Get()); }
    // A move the player makes, through this game's client.
    void Move(int32_t ship)
    {
        Kiln::SetCurrentGame(this);
        manager->ProcessEvent(Convoy(ship).Get());
    }
    // The session applies its queue, front first.
    void Apply()
    {
        while (manager->GetEventCount() > 0)
            applied.push_back(static_cast<ConvoyEvent*>(manager->TakeEventFromStack().Get())->ship);
    }
    Ptr<Kiln::MultiPlayerEventManager> manager{new Kiln::MultiPlayerEventManager};
    std::vector<int32_t> applied;
};

// Two clients of session 42, each on a game server of its own; the test is the session's
// server, which puts every move of both into one order and sends it to both.
class OnlineMovesTest : public NetClientTest {
protected:
    struct Seat {
        Ptr<SessionGame> game;
        Ptr<TestProfile> profile;
        std::unique_ptr<netfakes::GameServer> server;
        size_t relayed = 0;  // the moves of this seat's server already put in order
    };

    void SetUp() override
    {
        NetClientTest::SetUp();
        certs = LoopbackTestCertificates();
        if (certs.empty())
            GTEST_SKIP() << "the openssl command could not make the test certificates";
        for (Seat& seat : seats) {
            seat.game = new SessionGame;
            seat.game->SetConfig(Kiln::Config::LoadFromYamlString(String::Wrap("client_api_version: 350\n")));
            seat.profile = new TestProfile(account);
            seat.server = std::make_unique<netfakes::GameServer>(350, certs + "/leaf.pem", certs + "/leaf.key");
            seat.server->ConfirmClients(true);
            seat.server->AnswerLoadRequests();
            seat.server->ReadEvents(ConvoyBodySize(350));
            LS::LoginResult::ConnectionParams params;
            params.connectionToken = String("seat-token");
            params.endpoints.push_back(String(seat.server->Url().c_str()));
            params.serverVersion = 350;
            params.lastAckMsg = 65535;
            ASSERT_TRUE(seat.game->Client()->OpenConnection(seat.profile.Get(), params));
        }
        ASSERT_TRUE(Pump([&] { return Both(NetClient::STATE_CONNECTED); })) << Lines();
        for (Seat& seat : seats)
            ASSERT_TRUE(seat.game->Client()->SendLoadSessionRequest(42, true, false));
        ASSERT_TRUE(Pump([&] {
            for (Seat& seat : seats)
                if (seat.game->Client()->GetSessionId() != 42 || seat.game->Client()->IsWaitingForSession())
                    return false;
            return true;
        }));
        for (Seat& seat : seats)
            seat.game->Client()->SendEventMessagesToResend();
    }
    void TearDown() override
    {
        for (Seat& seat : seats) {
            if (seat.game)
                seat.game->Client()->CloseConnectionInternal();
            if (seat.server)
                seat.server->WaitForDisconnect(std::chrono::milliseconds(2000));
            seat.server.reset();
            seat.game = nullptr;
        }
        NetClientTest::TearDown();
    }
    bool Both(NetClient::State state) const
    {
        return seats[0].game->Client()->GetState() == state && seats[1].game->Client()->GetState() == state;
    }
    // The session's server: each new move of either seat gets the next event id and goes to
    // both seats.
    void Relay()
    {
        for (Seat& seat : seats) {
            const std::vector<netfakes::GameEventSeen> seen = seat.server->ReceivedEvents();
            for (; seat.relayed < seen.size(); ++seat.relayed) {
                netfakes::GameEventSeen move = seen[seat.relayed];
                move.eventId = nextEventId++;
                order.push_back(move);
                for (Seat& to : seats)
                    EXPECT_TRUE(to.server->SendEvents({move}));
            }
        }
    }
    // Frames of both clients with the relay between them; false after about five seconds.
    bool Pump(const std::function<bool()>& done)
    {
        for (int i = 0; i < 2500; ++i) {
            for (Seat& seat : seats)
                seat.game->Client()->Update(0);
            Relay();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    bool PumpUntilApplied(size_t count)
    {
        return Pump([&] {
            for (Seat& seat : seats) {
                seat.game->Apply();
                if (seat.game->applied.size() < count)
                    return false;
            }
            return true;
        });
    }

    std::string certs;
    Seat seats[2];
    std::vector<netfakes::GameEventSeen> order;
    int32_t nextEventId = 1;
};

TEST_F(OnlineMovesTest, EachMoveIsAppliedOnlyWhenItComesBackAndBothApplyOneOrder)
{
    SessionGame& ann = *seats[0].game;
    SessionGame& bob = *seats[1].game;
    ann.Move(1);
    bob.Move(2);
    ann.Move(3);
    EXPECT_EQ(ann.manager->GetEventCount(), 0) << "a local move waits for the server";
    EXPECT_EQ(bob.manager->GetEventCount(), 0);
    ASSERT_TRUE(PumpUntilApplied(3)) << order.size() << " moves relayed";
    // Each applies the moves of both, its own among them, in the server's order.
    std::vector<int32_t> serverOrder;
    for (netfakes::GameEventSeen& move : order) {
        Ptr<ConvoyEvent> decoded = Convoy(0);
        Kiln::BitStream stream(move.body.data(), unsigned(move.body.size()), false);
        Kiln::BitStreamFormatter formatter(&stream);
        Kiln::Serializer s(&formatter);
        s.writing = false;
        s.version = 350;
        ASSERT_EQ(decoded->Serialize(s), Kiln::SERIALIZATION_OK);
        serverOrder.push_back(decoded->ship);
    }
    EXPECT_EQ(ann.applied, serverOrder);
    EXPECT_EQ(bob.applied, serverOrder);
    std::vector<int32_t> sorted = serverOrder;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(ann.Client()->GetLastSessionEventID(), 3);
    EXPECT_EQ(bob.Client()->GetLastSessionEventID(), 3);

    // A move the server delivers again is applied once.
    ASSERT_TRUE(seats[1].server->SendEvents({order[1], order[2]}));
    ASSERT_TRUE(seats[1].server->SendEvents({ServerConvoy(42, 4, 40)}));
    ASSERT_TRUE(Pump([&] {
        bob.Apply();
        return bob.applied.size() >= 4;
    }));
    EXPECT_EQ(bob.applied.size(), 4u);
    EXPECT_EQ(bob.applied.back(), 40);
}

TEST_F(OnlineMovesTest, AMoveWithoutASessionIsNeitherSentNorApplied)
{
    SessionGame& ann = *seats[0].game;
    ann.Client()->CloseSession();
    g_lines.clear();
    ann.Move(7);
    EXPECT_EQ(LinesWith("MultiPlayerEventManager Event").size(), 1u) << Lines();
    EXPECT_TRUE(ann.Client()->GetOutgoingMessages().empty());
    EXPECT_TRUE(ann.Client()->IsEventMessagesToResendEmpty());
    // The other seat's move still reaches the other seat; nothing of Ann's goes out.
    seats[1].game->Move(8);
    ASSERT_TRUE(Pump([&] {
        seats[1].game->Apply();
        return !seats[1].game->applied.empty();
    }));
    for (int i = 0; i < 20; ++i)
        ann.Client()->Update(0);
    ann.Apply();
    EXPECT_TRUE(seats[0].server->ReceivedEvents().empty());
    EXPECT_TRUE(ann.applied.empty()) << "moves of a session the client left are not taken";
    EXPECT_EQ(seats[1].game->applied, (std::vector<int32_t>{8}));
}

}  // namespace
