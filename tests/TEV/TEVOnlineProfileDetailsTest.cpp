// Another user's profile details and the profile window's layout from the account web
// service (on a loopback HTTPS fake), their freshness and retries, the players-count strip
// of the profile card, and the more-games window's rows.
#include "TEVTestGame.h"

#include "TEV/TEVMoreGamesWindow.h"
#include "TEV/TEVOnlineProfileDetailsData.h"
#include "TEV/TEVUIOnlineProfileWindow.h"
#include "TEV/TEVUIScrollArea.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnOptions.h"
#include "Kiln/Network/KilnHttpManager.h"
#include "Kiln/Network/KilnLoginServer.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include "KilnNetClientPump.h"
#include "NetFakesGameServer.h"
#include "TraceCapture.h"
#include "NetFakesLoginServer.h"
#include "PlatformFixture.h"
#include "TestCertificates.h"
#include "s3eTimer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace online_profile_details {

using Kiln::String;

class DetailsGame : public TEV::test::TestGame {
public:
    // Takes host and port without a scheme or a path. The value stands in quotes in the YAML text,
    // so that a host:port is read as one string.
    void Configure(const std::string& host)
    {
        SetConfig(Kiln::Config::LoadFromYamlString(
            String(("version: 7\nclient_api_version: 350\naccountHost: \"" + host + "\"\n").c_str())));
        LoadOptions("options");
    }
};

// The least a client needs here to log in: a name and an account. The account is held by a Ptr and
// handed out as a raw pointer, so it is sure to last only as long as the Pilot; the fixture keeps
// its one in the pilot member.
class Pilot : public Kiln::NetClientProfile {
public:
    explicit Pilot(Ptr<Kiln::OnlineAccount> account) : account(account) {}
    String GetNetClientProfileName() const override { return String("pilot"); }
    Kiln::OnlineAccount* GetNetClientAccount() const override { return account.Get(); }
    // The login answer is not written back through this profile.
    void UpdateWithLoginResponse(const Kiln::LoginServer::LoginResult&) override {}
    Ptr<Kiln::OnlineAccount> account;
};

// The names of every "ask_files" the game server has had, in order.
std::vector<std::vector<std::string>> AskedFiles(const netfakes::GameServer& gameServer)
{
    std::vector<std::vector<std::string>> asked;
    for (const netfakes::Envelope& envelope : gameServer.Received()) {
        const netfakes::Node* query = envelope.body.Find("query");
        if (!query || query->text != "ask_files")
            continue;
        const netfakes::Node* data = envelope.Data();
        const netfakes::Node* names = data ? data->Find("fileNames") : nullptr;
        // The entry is added before the names are looked at, so a request without a name list
        // still shows up, as an empty entry.
        asked.emplace_back();
        // The conditional yields a vector of its own, a copy of the names or an empty one, and the
        // range-for keeps that temporary alive until the loop ends.
        for (const netfakes::Node& name : names ? names->items : std::vector<netfakes::Node>{})
            asked.back().push_back(name.text);
    }
    return asked;
}

// Keeps the user ids of detail events in order of arrival, repeats included, so a test can tell
// one announcement from two.
struct Seen : Kiln::DataListener {
    void ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider*) override
    {
        // The cast below is unchecked, so the class name has to be tested first. Other events are
        // passed over.
        if (event->Is(Kiln::OnlineProfileDetailEvent::CLASS_NAME))
            users.push_back(static_cast<Kiln::OnlineProfileDetailEvent*>(event.Get())->userID);
    }
    std::vector<int> users;
};

class OnlineProfileDetailsTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{true, true});
        // The login servers sit behind static functions, so a server added or selected by an
        // earlier test could otherwise change the indexes used here.
        Kiln::LoginServer::Reset();
    }
    void TearDown() override
    {
        // There is a connection to end only after connectGameServer. It is closed while the fake
        // is still there to notice, and the wait for that ends after two seconds at most.
        if (gameServer) {
            game->GetNetClient()->CloseConnectionInternal();
            gameServer->WaitForDisconnect(std::chrono::milliseconds(2000));
        }
        gameServer.reset();
        login.reset();
        // These references go before the HTTP manager is destroyed. The seen listener and the
        // account web service's fake are not touched here: they last until the fixture itself is
        // destroyed, after TearDown.
        details = nullptr;
        game = nullptr;
        Kiln::HttpManager::DestroyInstance();
        Kiln::LoginServer::Reset();
        PlatformFixture::TearDown();
    }
    // Brings up the fake account web service and points the game and a new details object at it.
    // False means that there are no test certificates or the fake could not start, and the tests
    // then skip instead of failing.
    bool startServer()
    {
        certs = LoopbackTestCertificates();
        if (certs.empty())
            return false;
        server = std::make_unique<netfakes::LoginServer>(certs + "/leaf.pem", certs + "/leaf.key");
        if (!server->Ok())
            return false;
        const std::string url = server->Url();
        game->Configure(url.substr(8, url.find('/', 8) - 8));
        details = new Kiln::OnlineProfileDetailsData;
        // A failed request is due again without a wait, so the tests with failing answers fit into
        // the time settle allows.
        details->retryDelayMs = 0;
        // The listener is held weakly because seen is a plain member of the fixture, not an object
        // the data may own.
        details->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(&seen));
        return true;
    }
    // The game's client logged in through a fake login server and connected to a fake game
    // server, which records what it is sent.
    bool connectGameServer()
    {
        // Needs the certificates startServer found, so that has to run first. The login has a fake
        // of its own: its requests must not count in server->Requests(), which settle and the
        // tests compare with exact numbers.
        login = std::make_unique<netfakes::LoginServer>(certs + "/leaf.pem", certs + "/leaf.key");
        if (!login->Ok())
            return false;
        gameServer = std::make_unique<netfakes::GameServer>(350, certs + "/leaf.pem", certs + "/leaf.key");
        gameServer->ConfirmClients(true);
        Ptr<Kiln::OnlineAccount> account = new Kiln::OnlineAccount(1);
        account->login = "ada";
        account->clientToken = "tok-123";
        // The index comes from the list the URL was just added to, so the account logs in at the
        // fake and not at a built-in server.
        account->loginServerIndex = Kiln::LoginServer::AddCustomLoginServerURL(String(login->Url().c_str()), true);
        account->onlineState = Kiln::KilnOnlineState::IN_LOBBY;
        pilot = new Pilot(account);
        // The endpoint in the login answer is the fake game server's URL, which is how the client
        // finds its way there. The version 350 is the same in the answer, the game server and the
        // game's configuration.
        const std::string answer =
            "{\"login\":\"ada\",\"server_version\":350,\"last_ack_msg\":65535,"
            "\"endpoints\":[\"" +
            gameServer->Url() + "\"]}";
        // More of the same: an attempt the transport loses is sent again.
        login->Script(std::vector<netfakes::LoginReply>(3, netfakes::LoginReply::Login(answer)));
        Kiln::NetClient& client = *game->GetNetClient();
        // If the login can't even be started, the pump is not run and the result is false.
        return client.OpenConnectionAutomatic(pilot.Get()) &&
               PumpNetClient(
                   client, [&] { client.Update(0); }, [&] { return client.IsConnected(); });
    }
    // Frames until nothing is in flight or waiting (bounded).
    bool settle()
    {
        // A steady clock, so that a change of the system time can't stretch or cut the ten
        // seconds.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            Kiln::HttpManager::update();
            details->Update(16.0f);
            // Nothing in flight is not enough: between a failed answer and its retry the counters
            // can be zero too. The number of requests the fake has seen closes that gap. A value
            // of expected that is too high ends in a timeout and false.
            if (details->GetRequestsInFlight() == 0 && !details->IsWindowRequestInFlight() &&
                server->Requests().size() >= expected)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Made with the fixture, so before SetUp runs, and released in TearDown.
    Ptr<DetailsGame> game = new DetailsGame;
    Ptr<Kiln::OnlineProfileDetailsData> details;
    Seen seen;
    std::string certs;
    std::unique_ptr<netfakes::LoginServer> server;
    // How many requests the account web service must have had before settle may return. It counts
    // from the start of the fake, not from the last settle, so each step of a test raises it.
    size_t expected = 0;
    std::unique_ptr<netfakes::LoginServer> login;
    std::unique_ptr<netfakes::GameServer> gameServer;
    Ptr<Pilot> pilot;
};

TEST_F(OnlineProfileDetailsTest, AFailedAnswerIsAskedAgainOnceAndAnUnknownServerIsDropped)
{
    if (!startServer())
        GTEST_SKIP() << "no loopback HTTPS server";
    // The replies are used up in order: the first attempt gets the 500, the retry gets the record.
    server->Script({netfakes::LoginReply::Status(500, "{}"),
                    netfakes::LoginReply::Status(200, R"({"userID": 42, "friendsCount": 3})")});
    details->GetDetail(42);
    expected = 2;
    ASSERT_TRUE(settle());
    auto requests = server->Requests();
    ASSERT_EQ(requests.size(), 2u) << "one retry";
    EXPECT_EQ(requests[0].target, "/api/userinfo/42/1");
    EXPECT_EQ(requests[1].target, "/api/userinfo/42/1");
    EXPECT_EQ(requests[0].Field("timestamp"), "1536318765");
    EXPECT_EQ(seen.users, std::vector<int>{42}) << "one event";
    EXPECT_TRUE(details->IsDetailAvailable(42));

    // The status is 200 but the answer holds an "error": it is neither retried, nor stored, nor
    // announced. The total goes from 2 to 3 requests.
    server->Script({netfakes::LoginReply::Status(200, R"({"userID": 7, "error": "unknown server"})")});
    details->AskProfileDetail(7);
    expected = 3;
    ASSERT_TRUE(settle());
    EXPECT_EQ(server->Requests().size(), 3u) << "not asked again";
    EXPECT_EQ(seen.users, std::vector<int>{42});
    EXPECT_FALSE(details->IsDetailAvailable(7));

    // A request that keeps failing ends after three more attempts.
    server->Script({netfakes::LoginReply::Status(503), netfakes::LoginReply::Status(503),
                    netfakes::LoginReply::Status(503), netfakes::LoginReply::Status(503),
                    netfakes::LoginReply::Status(200, R"({"userID": 9})")});
    details->AskProfileDetail(9);
    // Three requests from before, the first attempt and three retries: 3 + 1 + 3 = 7. The fifth
    // reply is a good one and stays unused; one attempt too many would fetch it and show up as
    // user 9 in seen.
    expected = 7;
    ASSERT_TRUE(settle());
    // settle returns as soon as the seventh request is done, so some more frames are run to give
    // an eighth the chance to appear.
    for (int i = 0; i < 50; ++i) {
        Kiln::HttpManager::update();
        details->Update(16.0f);
    }
    EXPECT_EQ(server->Requests().size(), 7u);
    EXPECT_EQ(seen.users, std::vector<int>{42});
}

TEST_F(OnlineProfileDetailsTest, AnAnswerThatIsNotJsonIsDroppedWithATraceLine)
{
    if (!startServer())
        GTEST_SKIP() << "no loopback HTTPS server";
    TraceCapture trace;
    // Each reads as a mapping or a scalar to a YAML reader, none is JSON.
    const std::vector<std::string> answers = {"userID: 13\nfriendsCount: 3", "3,,", "abc", R"({"userID": 13}})"};
    for (size_t i = 0; i < answers.size(); ++i) {
        SCOPED_TRACE(answers[i]);
        server->Script({netfakes::LoginReply::Status(200, answers[i])});
        // Another user id for each text, 13 to 16, so no round can be answered by what an earlier
        // one left behind.
        details->AskProfileDetail(int(13 + i));
        expected = i + 1;
        ASSERT_TRUE(settle());
        EXPECT_FALSE(details->IsDetailAvailable(int(13 + i)));
    }
    // Covers user 13 as well, whom two of the texts name, whichever user was asked for.
    EXPECT_TRUE(seen.users.empty());
    size_t refusals = 0;
    for (const std::string& line : TraceCapture::lines())
        refusals += line.find("OnlineProfileDetailsData: the user answer: the text is not JSON") != std::string::npos;
    EXPECT_EQ(refusals, answers.size());
}

TEST_F(OnlineProfileDetailsTest, TheServerParameterFollowsTheLoginServerForBothRequests)
{
    if (!startServer())
        GTEST_SKIP() << "no loopback HTTPS server";
    Kiln::LoginServer::AddCustomLoginServerURL(String("https://login.example.test/a.php"), false);
    Kiln::LoginServer::AddCustomLoginServerURL(String("https://login.example.test/b.php"), false);
    // The two lists hold the values of the "server" fields a request must carry, in order. With
    // server 0 there is none; with server 7 the detail request carries two and the window request
    // one.
    struct Case {
        int index;
        std::vector<std::string> detail;
        std::vector<std::string> window;
    } const cases[] = {
        {0, {}, {}},
        {2, {"test"}, {"test"}},
        {7, {"dev", "custom"}, {"custom"}},
    };
    for (const Case& c : cases) {
        Kiln::LoginServer::SelectLoginServerURL(c.index);
        ASSERT_EQ(Kiln::LoginServer::GetSelectedLoginServerIndex(), c.index);
        // The fake keeps the requests of the earlier rounds, so each round looks only at those
        // from here on.
        const size_t before = server->Requests().size();
        server->Script({netfakes::LoginReply::Status(200, R"({"userID": 5})"),
                        netfakes::LoginReply::Status(200, R"({"uptodate": true})")});
        details->AskProfileDetail(5);
        details->SendTimestamp();
        expected = before + 2;
        ASSERT_TRUE(settle()) << c.index;
        const auto requests = server->Requests();
        ASSERT_EQ(requests.size(), before + 2);
        for (size_t i = before; i < requests.size(); ++i) {
            // Gathered by hand from the field list, because the name can occur twice in one
            // request and both values and their order matter.
            std::vector<std::string> servers;
            for (const auto& field : requests[i].fields)
                if (field.first == "server")
                    servers.push_back(field.second);
            // The path tells the two kinds apart, so the check does not depend on which request
            // arrived first.
            const bool window = requests[i].target == "/games.php";
            EXPECT_EQ(servers, window ? c.window : c.detail) << c.index << " " << requests[i].target;
            if (window) {
                EXPECT_EQ(requests[i].Names()[0], "timestamp");
                EXPECT_EQ(requests[i].Field("gameID"), "1");
            }
        }
    }
}

TEST_F(OnlineProfileDetailsTest, AWindowAnswerWritesTheLayoutAndAsksOnlyForMissingSafeFiles)
{
    if (!startServer())
        GTEST_SKIP() << "no loopback HTTPS server";
    std::filesystem::create_directories(home / "common");
    // The stream is a temporary, so the file is written and closed by the end of this statement.
    // It makes one name of the answer's list a file that is already there.
    std::ofstream(home / "common/present.png") << "x";
    ASSERT_TRUE(connectGameServer()) << Kiln::NetClient::ToString(game->GetNetClient()->GetState());
    server->Script({netfakes::LoginReply::Status(
        200, R"({"timestamp": 1700000000, "window": [{"class_name": "TEVArea", "name": "login_lbl"}],
                 "files_list": ["common/present.png", "common/missing.png", "../outside.png", "/etc/x.png",
                                "c:/x.png", "a\\b.png", "common/badges/new.png"]})")});
    details->SendTimestamp();
    // Sent while the first is still in flight, so it must not reach the server.
    details->SendTimestamp();
    expected = 1;
    ASSERT_TRUE(settle());
    EXPECT_EQ(server->Requests().size(), 1u) << "one window request at a time";
    EXPECT_EQ(details->GetTimestamp(), 1700000000);
    Ptr<Kiln::Config> layout = Kiln::Config::LoadFromYaml("ComponentsConf/online_profile.yaml");
    ASSERT_TRUE(layout && layout->IsSeq());
    EXPECT_STREQ(layout->AsSeq()[0]->GetValueAsString("name").c_str(), "login_lbl");
    // What the game server is asked for: only the missing names that stay in the documents
    // folder, in one request.
    const std::vector<std::vector<std::string>> wanted{{"common/missing.png", "common/badges/new.png"}};
    // The request travels over the game server's connection and not over HTTPS, so settle can't
    // wait for it; the client is pumped until the fake has it.
    EXPECT_TRUE(PumpNetClient(
        *game->GetNetClient(), [&] { game->GetNetClient()->Update(0); },
        [&] { return !AskedFiles(*gameServer).empty(); }));
    EXPECT_EQ(AskedFiles(*gameServer), wanted);

    // Without a stamp the stored one stays; "uptodate" changes nothing.
    server->Script({netfakes::LoginReply::Status(200, R"({"window": []})"),
                    netfakes::LoginReply::Status(200, R"({"uptodate": true, "timestamp": 5})")});
    details->SendTimestamp();
    expected = 2;
    ASSERT_TRUE(settle());
    // Sent only after the first has settled, since a second window request is ignored while one is
    // in flight. Its stamp of 5 must not replace the stored one.
    details->SendTimestamp();
    expected = 3;
    ASSERT_TRUE(settle());
    EXPECT_EQ(details->GetTimestamp(), 1700000000);
}

TEST_F(OnlineProfileDetailsTest, ARecordIsFreshForAMinute)
{
    // No fake is started: the test looks only at the count of requests in flight and never waits
    // for an answer.
    game->Configure("127.0.0.1:9");
    details = new Kiln::OnlineProfileDetailsData;
    details->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(&seen));
    // Milliseconds. The product does not fit into 32 bits, hence the 64-bit operand.
    const int64_t start = int64_t(1700000000) * 1000;
    s3eTimerSetUTC_internal(start);
    // Stored under the answer's id, whatever was asked.
    details->ProcessIncomingUserConfig(Kiln::Config::LoadFromJsonString(String(R"({"userID": 12})")).Get());
    // 100 ms short of a minute the record still counts as fresh. The first 12 in seen comes from
    // storing the record, the second from this GetDetail.
    s3eTimerSetUTC_internal(start + 59900);
    details->GetDetail(12);
    EXPECT_EQ(seen.users, (std::vector<int>{12, 12})) << "answered at once";
    EXPECT_EQ(details->GetRequestsInFlight(), 0u);
    // At exactly 60000 ms the record is stale, so the limit itself is outside. GetDetail now sends
    // a request and no event.
    s3eTimerSetUTC_internal(start + 60000);
    EXPECT_FALSE(details->IsDetailAvailable(12));
    details->GetDetail(12);
    EXPECT_EQ(seen.users.size(), 2u);
    EXPECT_EQ(details->GetRequestsInFlight(), 1u);
    EXPECT_NE(details->GetStorage(12), nullptr) << "the old record stays until a new one comes";
}

TEST(OnlineProfileCard, PlayersCountGroupsOverlapByHalfAnIcon)
{
    TEV::UIOnlineProfileWindow card(3, TEV::UIOnlineProfileWindow::Settings{});
    // Icons are 51 wide and step by 25.5 within a group. Four take 51 + 3 * 25.5 = 127.5, two take
    // 76.5, and the 24 left of the 228 is the gap between the groups.
    Ptr<TEV::Component> strip = card.CreatePlayersCountComponent({2, 4});
    EXPECT_FLOAT_EQ(strip->GetWidth(), 228.0f);
    EXPECT_FLOAT_EQ(strip->GetHeight(), 48.0f);
    ASSERT_EQ(strip->GetChildren().size(), 6u);
    // The list's last count is drawn first, from the right edge.
    EXPECT_FLOAT_EQ(strip->GetChildren()[0]->GetX(), 228.0f - 51.0f);
    EXPECT_FLOAT_EQ(strip->GetChildren()[3]->GetX(), 228.0f - 51.0f - 3 * 25.5f);
    // The group of two: its right icon one step in, its left icon flush with the strip's left
    // edge.
    EXPECT_FLOAT_EQ(strip->GetChildren()[4]->GetX(), 51.0f * 0.5f);
    EXPECT_FLOAT_EQ(strip->GetChildren()[5]->GetX(), 0.0f);
    EXPECT_STREQ(TEV::UIOnlineProfileWindow::GetBadgesPath(String("veteran")).c_str(), "common/badges/veteran.png");
}

TEST(MoreGamesRows, FiveItemsFillFourAndOneAndATallItemGrowsItsRow)
{
    TEV::MoreGamesSetting setting;
    setting.marginLeft = 60;
    setting.marginRight = 140;
    // Only section -1 is switched on. Section 0 has no entry here and has to count as disabled.
    setting.sectionEnabled = {{-1, true}};
    int made = 0;
    // Counts by reference, so made has to outlive the window; it is declared before it.
    setting.customItemMaker = [&made](const String&) {
        ++made;
        return Ptr<TEV::Component>(new TEV::Component);
    };
    Ptr<TEV::MoreGamesWindow> window = new TEV::MoreGamesWindow(setting);
    window->SetSize(2000, 1500);
    // 2000 less the margins of 60 and 140. The positions below depend on this width.
    ASSERT_FLOAT_EQ(window->GetScroll()->GetWidth(), 1800.0f);
    Ptr<Kiln::Config> sections = Kiln::Config::LoadFromYamlString(
        String("- section_id: -1\n"
               "  games:\n"
               "  - {custom: true, name: a, width: 400, height: 100, titleHeight: 0}\n"
               "  - {custom: true, name: b, width: 400, height: 100, titleHeight: 0}\n"
               "  - {custom: true, name: c, width: 400, height: 100, titleHeight: 0}\n"
               "  - {custom: true, name: d, width: 400, height: 100, titleHeight: 0}\n"
               "  - {custom: true, name: e, width: 300, height: 250, titleHeight: 60}\n"
               "  - {custom: true, width: 400, height: 100, titleHeight: 0}\n"
               "- section_id: 0\n"
               "  games:\n"
               "  - {custom: true, name: hidden, width: 400, height: 100, titleHeight: 0}\n"));
    window->Set(sections.Get());
    EXPECT_EQ(made, 5) << "the item without a name and the disabled section are left out";
    const auto& rows = window->GetScroll()->GetCanvas()->GetChildren();
    ASSERT_EQ(rows.size(), 2u);
    auto* first = dynamic_cast<TEV::MoreGamesWindow::Row*>(rows[0].Get());
    auto* second = dynamic_cast<TEV::MoreGamesWindow::Row*>(rows[1].Get());
    ASSERT_TRUE(first && second);
    ASSERT_EQ(first->GetChildren().size(), 4u);
    // Each item takes 400 and a gap of 40, after a first gap of 40. Four end at 40 + 4 * 440 =
    // 1800, the full width, so the fifth has to start a new row.
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(first->GetChildren()[i]->GetX(), 40.0f + i * 440.0f) << i;
    EXPECT_FLOAT_EQ(first->GetHeight(), 300.0f);
    // The first row's 300 and a gap of 50.
    EXPECT_FLOAT_EQ(second->GetY(), 350.0f);
    ASSERT_EQ(second->GetChildren().size(), 1u);
    EXPECT_FLOAT_EQ(second->GetHeight(), 370.0f) << "60 + max(200 - 60, 60 + 250)";
    EXPECT_FLOAT_EQ(second->GetChildren()[0]->GetWidth(), 400.0f) << "the least width";
    EXPECT_FLOAT_EQ(second->GetChildren()[0]->GetHeight(), 370.0f);
    // The gap of 50 follows the last row too: 350 + 370 + 50 = 770.
    EXPECT_FLOAT_EQ(window->GetScroll()->GetCanvasSize().y, 350.0f + 370.0f + 50.0f);
}

}  // namespace online_profile_details
