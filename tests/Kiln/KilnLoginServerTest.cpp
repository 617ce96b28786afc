// The login-server table with its file of custom addresses, and the connection status the
// screens and the developer console show.
#include "PlatformFixture.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnLoginServer.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetClientStatus.h"
#include "Kiln/Network/KilnNetMessage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace LS = Kiln::LoginServer;
using Kiln::NetClientStatus;
using Kiln::String;

namespace {

// The server table is kept for the whole process and read from the file in the home directory.
// Resetting it before and after each test makes the next query read it afresh and leaves no custom
// servers behind.
class LoginServerTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        LS::Reset();
    }
    void TearDown() override
    {
        LS::Reset();
        PlatformFixture::TearDown();
    }
    // Tells whether anything was saved; the file does not exist until a change is written or a
    // test plants one.
    bool fileWritten() const { return std::filesystem::exists(home / "custom_login_servers.txt"); }
};

TEST_F(LoginServerTest, TheBuiltInServersComeFirstWithTheirLegacyNames)
{
    EXPECT_EQ(LS::GetAvailableLoginServerCount(), 6);
    EXPECT_EQ(LS::GetSelectedLoginServerIndex(), 0);
    const char* const names[] = {"production", "dev", "test", "prodhotfix", "marketing", "internal"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_STREQ(LS::GetLoginServerLegacyName(i), names[i]);
        EXPECT_NE(std::string(LS::GetLoginServerURL(i).c_str()).find("https://"), std::string::npos) << i;
    }
    // Index 6 is just past the six built-in servers and there are no custom ones yet. Indices
    // outside the table give the name "custom" and an empty address.
    EXPECT_STREQ(LS::GetLoginServerLegacyName(-1), "custom");
    EXPECT_STREQ(LS::GetLoginServerLegacyName(6), "custom");
    EXPECT_TRUE(LS::GetLoginServerURL(-1).isEmpty());
    EXPECT_TRUE(LS::GetLoginServerURL(6).isEmpty());
    EXPECT_FALSE(fileWritten()) << "reading the table writes nothing";
}

// The least a game needs to exist here: it does nothing itself and only carries the configuration
// the login servers take their hosts from.
class LoginConfigGame : public Kiln::BaseGame {
public:
    void InitVirtualScreen(Kiln::VirtualScreen&) override {}
    int GetGameID() const override { return 2; }
    void OnNetClientFailed() override {}
};

// The built-in servers' hosts are the game configuration's: the production one on its own
// host, the other five in folders of the development host. The shipped configuration names
// reserved hosts that lead nowhere, and so does a game without one.
TEST_F(LoginServerTest, TheBuiltInServersAreOnTheConfigurationsHosts)
{
    // Creating the game makes it the current one, which the next line confirms; without that, its
    // configuration would not be the one in effect.
    Ptr<LoginConfigGame> game = new LoginConfigGame;
    ASSERT_EQ(Kiln::GetGame(), game.Get());
    // The development host is quoted with blanks around it, and the addresses expected below have
    // none, so the value must be trimmed.
    game->SetConfig(Kiln::Config::LoadFromYamlString(
        String("version: 7\nloginHost: login.configured.test\nloginTestHost: \" dev.configured.test \"\n")));
    EXPECT_EQ(std::string(LS::GetLoginServerURL(0).c_str()), "https://login.configured.test/egettoken.php");
    EXPECT_EQ(std::string(LS::GetLoginServerURL(1).c_str()), "https://dev.configured.test/dev/egettoken.php");
    EXPECT_EQ(std::string(LS::GetLoginServerURL(5).c_str()), "https://dev.configured.test/internal/egettoken.php");

    std::ifstream shipped(SKELDON_DATA_DIR "/config.yaml");
    ASSERT_TRUE(shipped.good());
    std::string const text((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
    for (bool configured : {true, false}) {
        SCOPED_TRACE(configured ? "the shipped configuration" : "no configuration");
        // The second round passes a null configuration, the case of a game that has none.
        game->SetConfig(configured ? Kiln::Config::LoadFromYamlString(String(text.c_str())) : nullptr);
        // Drops what was read under the previous configuration, so the addresses below belong to
        // this one.
        LS::Reset();
        for (int i = 0; i < LS::kBuiltInCount; ++i) {
            std::string const url = LS::GetLoginServerURL(i).c_str();
            std::string const host = url.substr(8, url.find('/', 8) - 8);
            // The expected ending is 16 characters long, dot included.
            EXPECT_EQ(host.substr(host.size() - 16), ".skeldon.invalid") << url;
        }
    }
}

TEST_F(LoginServerTest, TheFileGivesTheCustomServersAndAnInRangeSelection)
{
    // The first line of the file is the selected index and each further line that is not empty
    // adds a server after the six built-in ones. With one address there are 7 entries, so index 7
    // is out of range and 0 is used; with two there are 8, and 7 is the last valid index.
    struct Case {
        const char* file;
        int count;
        int selected;
        const char* first;
    } const cases[] = {
        {"7\n  https://one.test/a  \n", 7, 0, "https://one.test/a"},  // 7 is out of range with 7 entries
        {"7\nhttps://one.test/a\n\nhttps://two.test/b", 8, 7, "https://one.test/a"},  // empty lines skipped
        {"-3\nhttps://one.test/a", 7, 0, "https://one.test/a"},
        {"2", 6, 2, ""},
        {"", 6, 0, ""},
    };
    for (const Case& c : cases) {
        plant("custom_login_servers.txt", c.file);
        // The file is read only when the table is built, so the reset has to come after the file
        // is planted.
        LS::Reset();
        EXPECT_EQ(LS::GetAvailableLoginServerCount(), c.count) << c.file;
        EXPECT_EQ(LS::GetSelectedLoginServerIndex(), c.selected) << c.file;
        // Index 6 is the first custom server; without one the address is empty.
        EXPECT_STREQ(LS::GetLoginServerURL(6).c_str(), c.first) << c.file;
    }
}

TEST_F(LoginServerTest, AddingSelectingAndEditingWriteTheFile)
{
    // An address equal to a built-in one adds nothing.
    const String dev = LS::GetLoginServerURL(1);
    // The index of the entry already there is returned, here 1 for the second built-in server.
    EXPECT_EQ(LS::AddCustomLoginServerURL(dev, false), 1);
    EXPECT_EQ(LS::GetAvailableLoginServerCount(), 6);
    EXPECT_FALSE(fileWritten());

    // A new address takes the next free index, 6. Because of the false, the selection stays at 0,
    // but the file is written all the same: the selection first, then one address per line with no
    // line break at the end.
    EXPECT_EQ(LS::AddCustomLoginServerURL(String("https://mine.test/login"), false), 6);
    EXPECT_EQ(LS::GetSelectedLoginServerIndex(), 0);
    EXPECT_EQ(slurp("custom_login_servers.txt"), "0\nhttps://mine.test/login");
    EXPECT_EQ(LS::AddCustomLoginServerURL(String("https://other.test/login"), true), 7);
    EXPECT_EQ(LS::GetSelectedLoginServerIndex(), 7);
    // A custom address is not added twice either. The call returns its index 6 and, because of the
    // true, moves the selection there from 7.
    EXPECT_EQ(LS::AddCustomLoginServerURL(String("https://mine.test/login"), true), 6);
    EXPECT_EQ(slurp("custom_login_servers.txt"), "6\nhttps://mine.test/login\nhttps://other.test/login");

    // Built-in and unknown entries cannot be edited; nothing is written for them.
    std::filesystem::remove(home / "custom_login_servers.txt");
    // Index 3 is a built-in server and 8 is one past the last of the eight entries.
    LS::SetCustomLoginServerURL(3, String("https://evil.test"));
    LS::SetCustomLoginServerURL(8, String("https://evil.test"));
    // Server 6 is selected already and 42 does not exist, so neither call changes anything. The
    // file was removed beforehand, so a needless write would bring it back.
    LS::SelectLoginServerURL(6);
    LS::SelectLoginServerURL(42);
    EXPECT_FALSE(fileWritten());
    EXPECT_EQ(std::string(LS::GetLoginServerURL(3).c_str()).find("evil"), std::string::npos);

    // The text is stored like an address and the entry keeps its place, so the count stays 8 and
    // no index shifts.
    LS::SetCustomLoginServerURL(7, String("DELETED"));
    LS::SelectLoginServerURL(0);
    EXPECT_EQ(slurp("custom_login_servers.txt"), "0\nhttps://mine.test/login\nDELETED");

    // A new process reads back what was written.
    LS::Reset();
    EXPECT_EQ(LS::GetAvailableLoginServerCount(), 8);
    EXPECT_STREQ(LS::GetLoginServerURL(7).c_str(), "DELETED");

    // A write that cannot be finished (here its temporary file cannot be made) leaves the
    // file as it was.
    std::filesystem::create_directory(home / "custom_login_servers.txt.tmp");
    LS::SelectLoginServerURL(7);
    // The selection in memory changes although saving it failed, so it differs from the file until
    // a later write succeeds.
    EXPECT_EQ(LS::GetSelectedLoginServerIndex(), 7);
    EXPECT_EQ(slurp("custom_login_servers.txt"), "0\nhttps://mine.test/login\nDELETED");
}

TEST(NetClientStatusTest, StatesHaveTheirNamesAndStatusesCompare)
{
    // 17 is the last state with a name; values on either side of the range give "?" instead of
    // reading outside the names.
    struct Case {
        int state;
        const char* name;
    } const cases[] = {{0, "INACTIVE"},
                       {2, "CONNECTING_TARDY"},
                       {7, "CONNECTED"},
                       {9, "FAILED_DISCONNECTED_BY_ANOTHER_CLIENT"},
                       {17, "FAILED_SERVER_ERROR"},
                       {18, "?"},
                       {-1, "?"}};
    for (const Case& c : cases)
        EXPECT_STREQ(NetClientStatus::ToString(c.state), c.name) << c.state;

    NetClientStatus a;
    a.state = NetClientStatus::CONNECTING_SERVER_OVERLOADED;
    a.text = String("Login server");
    a.nextRetryMs = 100000;
    NetClientStatus b = a;
    b.nextRetryMs = 100300;
    // Plain comparison takes the retry time exactly. The two times differ by 300 ms, which a
    // tolerance of 1000 accepts and a tolerance of 300 does not, so the difference must be
    // strictly smaller than the tolerance.
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.FuzzyEquals(b, 1000));
    EXPECT_FALSE(a.FuzzyEquals(b, 300));
    // A different text makes the statuses unequal even though the retry times are within the
    // tolerance.
    b.text = String("Game server");
    EXPECT_FALSE(a.FuzzyEquals(b, 1000));
}

// Lets a test put the client into a state directly, so AnalyzeState() can be checked without a
// network or a login.
class StatusTestClient : public Kiln::NetClient {
public:
    StatusTestClient() : Kiln::NetClient(nullptr) {}
    void SetState(int value) { state = State(value); }
};

TEST(NetClientStatusTest, TheClientReportsWhereItsConnectionStands)
{
    Ptr<StatusTestClient> client = new StatusTestClient;
    EXPECT_EQ(client->AnalyzeState().state, NetClientStatus::INACTIVE);
    EXPECT_TRUE(client->AnalyzeState().text.isEmpty());
    client->SetState(Kiln::NetClient::STATE_CONNECTED);
    EXPECT_EQ(client->AnalyzeState().state, NetClientStatus::CONNECTED);
    client->SetState(Kiln::NetClient::STATE_FAILED);
    // With nothing set but the failed state, the failure is reported as one of the client.
    EXPECT_EQ(client->AnalyzeState().state, NetClientStatus::FAILED_CLIENT_ERROR);
    // On the way, the text names the server the client waits for (a connection that never
    // started counts as taking unusually long).
    client->SetState(Kiln::NetClient::STATE_LOGGING_IN);
    EXPECT_EQ(client->AnalyzeState().state, NetClientStatus::CONNECTING_TARDY);
    EXPECT_STREQ(client->AnalyzeState().text.c_str(), "Login server");
    client->SetState(Kiln::NetClient::STATE_CONNECTING);
    EXPECT_EQ(client->AnalyzeState().state, NetClientStatus::CONNECTING_TARDY);
    EXPECT_STREQ(client->AnalyzeState().text.c_str(), "Game server");
}

}  // namespace
