// The friends panel's tournaments counter against fake account services on loopback: when it
// asks and whom, what each answer changes (count, page, interval) and what it leaves alone,
// the count in the reported total, and the page the button opens.
#include "TEVTestGame.h"

#include "TEV/TEVFriendList.h"
#include "TEV/TEVImGuiConsoleWidget.h"
#include "TEV/TEVUITextButton.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnHttpManager.h"
#include "Kiln/Network/KilnLoginServer.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include "NetFakesLoginServer.h"
#include "PlatformFixture.h"
#include "TestCertificates.h"
#include "s3eOSExec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Named apart from the other files of the unity batch.
namespace friend_tournaments {

using Kiln::String;
using netfakes::LoginReply;

// The account's user id, which comes back as the last part of the request path,
// /api/tournamentsinfo/42.
constexpr int kMe = 42;

class ServiceGame : public TEV::test::TestGame {
public:
    // Loads a configuration whose two account hosts are the fake servers, so that the addresses
    // the panel builds lead to them.
    void Configure(const std::string& mainHost, const std::string& testHost)
    {
        SetConfig(Kiln::Config::LoadFromYamlString(String(
            ("version: 7\naccountHost: \"" + mainHost + "\"\naccountTestHost: \"" + testHost + "\"\n").c_str())));
    }
};

class NumberListener : public TEV::UIComponent {
public:
    using TEV::UIComponent::ProcessGesture;
    bool ProcessGesture(Kiln::GestureAccepter*, const Kiln::GestureEvent* event) override
    {
        // The unchecked cast holds because the listener is registered under the class name of this
        // one event.
        numbers.push_back(static_cast<const TEV::UINotifNumberEvent*>(event)->number);
        return false;
    }
    std::vector<int> numbers;
};

// The default settings leave the tournaments button out, so a panel that should ask has to switch
// it on.
Ptr<TEV::FriendListSettings> WithButton(bool button)
{
    Ptr<TEV::FriendListSettings> s = TEV::FriendList::CreateDefaultSettings();
    s->showTournamentsButton = button;
    return s;
}

// A panel with its tabs (so that it reports its total) and the account it belongs to.
class Panel : public TEV::FriendList {
public:
    explicit Panel(bool button = true) : FriendList(WithButton(button).Get(), false)
    {
        // The friends tab alone is enough here for the panel to report its total; the other tab
        // stays unset.
        friendsTab = new TEV::UITextButton("", TEV::UITextArea::TEXTFIT_NONE, nullptr);
        CreateNotificationCircles();
    }
    void SignIn(int loginServerIndex)
    {
        // Sets the account directly, with no connection or login. The index decides which host is
        // asked: 0 leads to the main host, a custom server's index to the test host.
        ownAccount = new Kiln::OnlineAccount(kMe);
        ownAccount->loginServerIndex = loginServerIndex;
    }
    // True from sending until the answer has been dealt with, which is what answered() waits for.
    bool InFlight() const { return tournamentsRequest.request; }
    // Puts the panel into a known state, so that what an answer changed can be told from what it
    // left alone.
    void SetState(int count, float interval, const String& url)
    {
        tournamentsCount = count;
        tournamentsInterval = interval;
        tournamentsUrl = url;
    }
};

// A global, because the opener is a plain function pointer and cannot carry a reference to the
// fixture. SetUp empties it for each test.
std::vector<std::string> g_opened;
int recordingOpener(const char* url)
{
    g_opened.push_back(url);
    return 0;
}

class TournamentsTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{true, true});
        Kiln::LoginServer::Reset();
        // The console is a singleton, so lines logged by an earlier test would otherwise satisfy
        // logged() in this one.
        TEV::ImGuiConsoleWidget::GetInstance().ClearLog();
        g_opened.clear();
        s3eOSExecSetOpener_internal(recordingOpener);
        certs = LoopbackTestCertificates();
        // Skipping here keeps the test body from running, but gtest still calls TearDown, which
        // therefore has to cope with servers that were never made.
        if (certs.empty())
            GTEST_SKIP() << "the openssl command could not make the test certificates";
        main = std::make_unique<netfakes::LoginServer>(certs + "/leaf.pem", certs + "/leaf.key");
        test = std::make_unique<netfakes::LoginServer>(certs + "/leaf.pem", certs + "/leaf.key");
        ASSERT_TRUE(main->Ok() && test->Ok());
        mainHost = host(*main);
        testHost = host(*test);
        // The configuration can only be written once both servers are up, since their addresses
        // are taken from them.
        game->Configure(mainHost, testHost);
    }
    void TearDown() override
    {
        // The panel goes first, while the HTTP manager that may still hold its request exists;
        // then the manager, and only then the servers it talks to.
        panel = nullptr;
        Kiln::HttpManager::DestroyInstance();
        main.reset();
        test.reset();
        game = nullptr;
        // Takes the recorder out again, so that later tests do not add to this file's list.
        s3eOSExecSetOpener_internal(nullptr);
        Kiln::LoginServer::Reset();
        PlatformFixture::TearDown();
    }
    static std::string host(const netfakes::LoginServer& server)
    {
        const std::string url = server.Url();
        return url.substr(8, url.find('/', 8) - 8);
    }
    // Polls the HTTP manager until the panel's request is answered (bounded).
    bool answered()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            // No game loop runs in these tests, so the manager has to be driven by hand for an
            // answer to get through.
            Kiln::HttpManager::update();
            if (!panel->InFlight())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // True if a console line carries the panel's tag and ends with the text. Matching the end
    // keeps "HTTP response" from being satisfied by "HTTP response - result ok".
    bool logged(const std::string& text) const
    {
        const auto& lines = TEV::ImGuiConsoleWidget::GetInstance().GetLines();
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            // The length is checked first: for a line shorter than the text the unsigned
            // subtraction would wrap around and compare would throw.
            return line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0 &&
                   line.find("[FriendList]") != std::string::npos;
        });
    }

    Ptr<ServiceGame> game = new ServiceGame;
    std::string certs;
    std::unique_ptr<netfakes::LoginServer> main;
    std::unique_ptr<netfakes::LoginServer> test;
    std::string mainHost;
    std::string testHost;
    // Kept in the fixture so that answered() can poll it and TearDown can release it ahead of the
    // manager.
    Ptr<Panel> panel;
};

TEST_F(TournamentsTest, TheFirstUpdateAsksAndTheNextRequestFollowsTheInterval)
{
    const std::string page = "https://" + mainHost + "/tournaments/week";
    // The answers are used up in order: the first request gets the two tournaments, the second the
    // 500.
    main->Script({LoginReply::Tournaments(2, 60000, page), LoginReply::Status(500)});
    panel = new Panel;
    panel->SignIn(0);
    Ptr<NumberListener> listener = new NumberListener;
    panel->RegisterListener(TEV::UINotifNumberEvent::CLASS_NAME, listener.Get());
    // Makes the reported total 1 before any answer, so the later 3 shows that the tournaments are
    // added to the requests.
    panel->GetFriendsAdapter()->AddFriendRequest(new TEV::Relation(7, TEV::Relation::RequestForMe));
    EXPECT_EQ(panel->GetTournamentsUrl(), String(("https://" + mainHost + "/tournaments/").c_str()));
    EXPECT_TRUE(main->Requests().empty()) << "nothing before the first update";

    panel->Update(16);
    ASSERT_TRUE(answered());
    auto requests = main->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/api/tournamentsinfo/42");
    EXPECT_TRUE(requests[0].fields.empty()) << "no parameters";
    EXPECT_EQ(panel->GetTournamentsCount(), 2);
    EXPECT_EQ(panel->GetTournamentsCircle()->GetNumber(), 2);
    EXPECT_EQ(listener->numbers, (std::vector<int>{1, 3})) << "one request, then two tournaments more";
    EXPECT_EQ(panel->GetTournamentsUrl(), String(page.c_str()));
    EXPECT_EQ(panel->GetTournamentsInterval(), 60000.0f);
    EXPECT_TRUE(logged("HTTP response") && logged("HTTP response - result ok"));

    // A minute exactly is not yet past it; the frame after the one that passes it asks.
    for (float dt : {30000.0f, 30000.0f, 1.0f})
        panel->Update(dt);
    // Gives a request wrongly started by those frames the chance to go out before they are
    // counted.
    Kiln::HttpManager::update();
    EXPECT_EQ(main->Requests().size(), 1u);
    // The three frames add up to 60001 ms, just past the interval of 60000, so this frame sends.
    panel->Update(16);
    ASSERT_TRUE(answered());
    ASSERT_EQ(main->Requests().size(), 2u);
    EXPECT_TRUE(logged("HTTP response - error"));
    EXPECT_EQ(panel->GetTournamentsCount(), 2) << "a 500 changes nothing";
    EXPECT_EQ(panel->GetTournamentsUrl(), String(page.c_str()));
    EXPECT_EQ(listener->numbers.back(), 3);

    // The page from the first answer has outlived the failed one, and it is the page that opens.
    panel->OpenTournaments();
    EXPECT_EQ(g_opened, std::vector<std::string>{page});
}

TEST_F(TournamentsTest, EachAnswerChangesOnlyWhatItMaySafelyChange)
{
    const String start(("https://" + mainHost + "/tournaments/").c_str());
    // An address on the other configured host, with a query: a page may be on either of the two
    // account hosts.
    const std::string own = "https://" + testHost + "/cup?season=3";
    // The last three fields are the state expected after the answer, starting from a count of 1,
    // an interval of 600000 and the start page.
    struct Case {
        const char* what;
        LoginReply reply;
        int count;
        float interval;
        std::string url;
    };
    const std::string keep(start.c_str());
    // Each field is judged by itself: the plain http page is refused while the count of 3 beside
    // it is taken. Intervals below 60000 are raised to it, so 1000 and 0 both become 60000. The
    // last two addresses begin with the own host's text yet lead elsewhere: what stands before an
    // @ is a user name, and an added 0 makes another host and port. Comparing only the beginning
    // would accept both.
    const std::vector<Case> cases = {
        {"count and interval", LoginReply::Status(200, R"({"count": 4, "interval": 120000})"), 4, 120000, keep},
        {"the test host's page", LoginReply::Status(200, "{\"url\": \"" + own + "\"}"), 1, 600000, own},
        {"a short interval is raised", LoginReply::Status(200, R"({"interval": 1000})"), 1, 60000, keep},
        {"no interval at all is raised", LoginReply::Status(200, R"({"interval": 0})"), 1, 60000, keep},
        {"no JSON", LoginReply::BadJson(), 1, 600000, keep},
        {"status 500", LoginReply::Status(500, R"({"count": 9})"), 1, 600000, keep},
        {"no mapping", LoginReply::Status(200, "[1, 2]"), 1, 600000, keep},
        {"empty mapping", LoginReply::Status(200, "{}"), 1, 600000, keep},
        {"a count that is no number", LoginReply::Status(200, R"({"count": "five", "interval": [1]})"), 1, 600000,
         keep},
        {"a count beyond an int", LoginReply::Status(200, R"({"count": 99999999999})"), 1, 600000, keep},
        {"plain http", LoginReply::Status(200, "{\"url\": \"http://" + mainHost + "/t\", \"count\": 3}"), 3, 600000,
         keep},
        {"a foreign host", LoginReply::Status(200, R"({"url": "https://tournaments.example.test/"})"), 1, 600000, keep},
        {"the own host as user name", LoginReply::Status(200, "{\"url\": \"https://" + mainHost + "@evil.test/\"}"), 1,
         600000, keep},
        {"a longer host", LoginReply::Status(200, "{\"url\": \"https://" + mainHost + "0/\"}"), 1, 600000, keep},
    };
    std::vector<LoginReply> script;
    for (const Case& c : cases)
        script.push_back(c.reply);
    // One answer per case in the order of the table, so each pass of the loop below must send
    // exactly one request.
    main->Script(script);
    panel = new Panel;
    panel->SignIn(0);
    for (const Case& c : cases) {
        panel->SetState(1, 600000, start);
        // Sends directly instead of through Update, so no interval has to pass between the cases.
        panel->SendTournamentRequest();
        ASSERT_TRUE(panel->InFlight()) << c.what;
        ASSERT_TRUE(answered()) << c.what;
        EXPECT_EQ(panel->GetTournamentsCount(), c.count) << c.what;
        EXPECT_EQ(panel->GetTournamentsInterval(), c.interval) << c.what;
        EXPECT_EQ(std::string(panel->GetTournamentsUrl().c_str()), c.url) << c.what;
    }
    // An extra or missing request would have shifted the answers against the cases.
    EXPECT_EQ(main->Requests().size(), cases.size());
}

TEST_F(TournamentsTest, TheLoginServerPicksTheHostAndNothingIsAskedWithoutAccountOrButton)
{
    main->Script({LoginReply::Status(200, "{}")});
    test->Script({LoginReply::Status(200, "{}")});
    // The index must not be 0, or the second case below would repeat the first.
    const int other = Kiln::LoginServer::AddCustomLoginServerURL(String("https://login.example.test/a.php"), false);
    ASSERT_NE(other, 0);
    struct Case {
        int index;
        size_t main;
        size_t test;
    };
    // The counts are running totals: the second panel raises the test host to 1 and must leave the
    // main host at its 1.
    for (const Case& c : {Case{0, 1, 0}, Case{other, 1, 1}}) {
        panel = new Panel;
        panel->SignIn(c.index);
        panel->Update(16);
        ASSERT_TRUE(answered()) << c.index;
        EXPECT_EQ(main->Requests().size(), c.main) << c.index;
        EXPECT_EQ(test->Requests().size(), c.test) << c.index;
    }
    EXPECT_EQ(test->Requests().at(0).target, "/api/tournamentsinfo/42");

    // A new panel with a button but no SignIn, so the missing account is the only reason not to
    // ask.
    panel = new Panel;
    panel->Update(16);
    EXPECT_FALSE(panel->InFlight()) << "no account";
    panel = new Panel(false);
    panel->SignIn(0);
    // Frames of 700000 ms outlast the longest interval used in these tests, 600000, so the silence
    // cannot come from waiting.
    for (int frame = 0; frame < 3; ++frame)
        panel->Update(700000);
    EXPECT_FALSE(panel->InFlight()) << "no button";
    EXPECT_EQ(main->Requests().size(), 1u);
    EXPECT_EQ(test->Requests().size(), 1u);
}

// A panel without a button leaves the tree's update walk; one with a button stays in it and
// keeps asking on time however many idle frames pass.
TEST_F(TournamentsTest, TheTreeWalkKeepsAPanelWithAButtonAsking)
{
    main->Script({LoginReply::Tournaments(1, 60000, ""), LoginReply::Tournaments(1, 60000, "")});
    Ptr<TEV::Component> root = new TEV::Component;
    panel = new Panel(true);
    panel->SignIn(0);
    root->Add(Ptr<TEV::Component>(panel.Get()));
    // The root is updated and not the panel, so the request proves that the walk reaches the
    // panel.
    root->UpdateComponent(16);
    ASSERT_TRUE(answered());
    ASSERT_EQ(main->Requests().size(), 1u) << "the first walked frame asks";
    // 3750 frames of 16 ms make the minute; the frame after the one that passes it asks.
    for (int frame = 0; frame < 3751; ++frame)
        root->UpdateComponent(16);
    // 3751 frames of 16 ms are 60016 ms: the minute has passed, but the request is left to the
    // next frame.
    Kiln::HttpManager::update();
    EXPECT_EQ(main->Requests().size(), 1u);
    root->UpdateComponent(16);
    ASSERT_TRUE(answered());
    EXPECT_EQ(main->Requests().size(), 2u);

    // Without a button the walk finds nothing to do, frame after frame.
    Ptr<Panel> plain = new Panel(false);
    plain->SignIn(0);
    // Takes the asking panel out of the tree, so that the count below speaks for the plain one
    // alone.
    root->RemoveAllChildren();
    root->Add(Ptr<TEV::Component>(plain.Get()));
    for (int frame = 0; frame < 5; ++frame)
        root->UpdateComponent(700000);
    Kiln::HttpManager::update();
    EXPECT_FALSE(plain->InFlight());
    EXPECT_EQ(main->Requests().size(), 2u) << "no button";
}

TEST_F(TournamentsTest, APanelGoneBeforeTheAnswerIsNotCalled)
{
    LoginReply slow = LoginReply::Tournaments(5, 60000, "https://" + mainHost + "/t");
    // Holds the answer back long enough for the panel to be released between request and answer.
    slow.delay = std::chrono::milliseconds(100);
    main->Script({slow});
    panel = new Panel;
    panel->SignIn(0);
    panel->Update(16);
    ASSERT_TRUE(panel->InFlight());
    // Waits until the server has the request; otherwise the panel could go before anything was
    // sent, and no answer would be under way.
    ASSERT_TRUE(main->WaitForRequests(1, std::chrono::milliseconds(10000)));
    // Drops the test's handle to the panel while its request is still open.
    panel = nullptr;
    // Long enough for the answer to arrive; the manager must no longer know the request.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
    // 400 ms of polling against a delay of 100 ms, so the answer has ample time to come in.
    while (std::chrono::steady_clock::now() < end) {
        Kiln::HttpManager::update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The panel logs this line when it handles a good answer, as the first test shows, so its
    // absence means that the panel was not called.
    EXPECT_FALSE(logged("HTTP response"));
}

}  // namespace friend_tournaments
