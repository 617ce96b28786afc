// The application object's accounts: the push token's upload for the device's online users
// (renewed by date, token, user and language) and its withdrawal, the string tables' English
// fallback, and the account service's connected accounts asked on loopback.
#include "TEVTestGame.h"

#include "TEV/TEVAccountService.h"
#include "TEV/TEVGameCenter.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVStringManager.h"
#include "TEV/message/TEVNetMessages.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnFile.h"
#include "Kiln/Network/KilnHttpManager.h"
#include "Kiln/Network/KilnLoginServer.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include "NetFakesLoginServer.h"
#include "PlatformFixture.h"
#include "TestCertificates.h"
#include "s3eCallbacks.h"
#include "s3eFirebase.h"
#include "s3eIOSGameCenter.h"
#include "s3eTimer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace app_accounts {

using Kiln::String;

// Reports a connection without one being opened, so code that asks IsConnected first goes on to
// send. The tests then read what was sent from GetSentMessages.
class ConnectedClient : public Kiln::NetClient {
public:
    using Kiln::NetClient::NetClient;
    bool IsConnected() const override { return true; }
};

class AccountsGame : public TEV::test::TestGame {
public:
    AccountsGame()
    {
        // The configuration is read from text in the constructor. The fixtures build their game as
        // a member, so it is already in place when SetUp runs; configure() further down replaces
        // it.
        SetConfig(Kiln::Config::LoadFromYamlString(String::Wrap("version: 7\nclient_api_version: 350\n")));
    }
    // Kept apart from the constructor because only PushTokenTest needs a client. It must run
    // before anything reads GetNetClient(), which updates() does.
    void WithClient() { netClient = new ConnectedClient(this); }
    // Keeps each answer as JSON text, one entry per call, so answers.size() counts the deliveries
    // and a plain string comparison checks their content.
    void ProcessConnectedAccounts(Kiln::ConfigSequence* accounts) override
    {
        String json;
        accounts->SaveAsJsonString(json, false);
        answers.push_back(json.c_str());
    }
    std::vector<std::string> answers;
};

class PushTokenTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        // The Firebase state does not belong to the fixture, so it is reset before the init. A
        // token received in an earlier test would otherwise still be there, and the test that
        // starts with no token depends on there being none.
        s3eFirebaseReset_internal();
        s3eFirebaseInit();
        game->WithClient();
        // The fixture keeps its own reference beside the game's, so tests can set and read the
        // stored token, timestamp and language directly.
        profiles = new TEV::Profiles;
        game->SetProfiles(profiles);
    }
    void TearDown() override
    {
        game->SetProfiles(nullptr);
        // Dropped here and not left to the member's destructor, which would run only after the
        // base fixture has taken the platform down.
        game = nullptr;
        s3eFirebaseReset_internal();
        PlatformFixture::TearDown();
    }
    // Adds a profile whose online account has the given user id; that id is what later appears in
    // the message's user sets. The uploaded flag decides which of the two sets it belongs to.
    Ptr<TEV::Profile> add(const char* name, int userId, bool uploaded)
    {
        Ptr<TEV::Profile> profile = new TEV::Profile(String(name));
        profile->onlineAccount = new Kiln::OnlineAccount(userId);
        profile->pushTokenUploaded = uploaded;
        // Zero is expected for the second profile as well as for the first, so the result is a
        // status and not a position in the list.
        EXPECT_EQ(profiles->AddProfile(profile.Get(), false), 0);
        return profile;
    }
    // The update messages the client holds.
    std::vector<std::shared_ptr<TEV::UpdateFirebaseCloudMessagingTokenMessage>> updates() const
    {
        std::vector<std::shared_ptr<TEV::UpdateFirebaseCloudMessagingTokenMessage>> found;
        const auto& sent = game->GetNetClient()->GetSentMessages();
        for (size_t i = mark; i < sent.size(); ++i) {
            // The sent list may hold messages of other kinds. Those that are no config message, or
            // carry another id, are passed over.
            auto* config = dynamic_cast<Kiln::NetMessageConfig*>(sent[i].Get());
            if (!config || config->GetMessageID() != String(TEV::UpdateFirebaseCloudMessagingTokenMessage::CLASS_NAME))
                continue;
            // The message is rebuilt from the data that was sent, so the checks see what the data
            // carries and not the object the game filled in.
            auto update = std::make_shared<TEV::UpdateFirebaseCloudMessagingTokenMessage>();
            update->Init(config->GetData());
            found.push_back(update);
        }
        return found;
    }
    // Milliseconds, made signed so that ages can be subtracted from it and compared with the
    // stored timestamp.
    static int64_t now() { return int64_t(s3eTimerGetUTC()); }

    Ptr<AccountsGame> game = new AccountsGame;
    Ptr<TEV::Profiles> profiles;
    // Messages sent before it are not looked at.
    size_t mark = 0;
};

TEST_F(PushTokenTest, TheUploadIsRepeatedOnlyWhenSomethingChangedOrAWeekHasPassed)
{
    constexpr int64_t kDay = 24ll * 3600 * 1000;
    // One stored registration and what must follow from it. The last two members are the user ids
    // expected in the message; when both are empty, no message may be sent at all.
    struct Case {
        const char* what;
        const char* storedToken;
        int64_t age;
        const char* storedLanguage;
        bool compareLanguage;
        bool newUser;
        std::set<int32_t> withUploaded;
        std::set<int32_t> withNone;
    };
    // The device side stays at token tok-1 and language EN. The age limit lies between the first
    // two rows: six days send nothing, eight days send for user 42. In the last row only Bob is
    // new, yet the message names both users, 42 as uploaded and 77 as without a token.
    const Case cases[] = {
        {"same token, language and a young upload", "tok-1", 6 * kDay, "EN", true, false, {}, {}},
        {"an upload older than seven days", "tok-1", 8 * kDay, "EN", true, false, {42}, {}},
        {"another token on the device", "tok-0", kDay, "EN", true, false, {42}, {}},
        {"another language, compared", "tok-1", kDay, "DE", true, false, {42}, {}},
        {"another language, not compared", "tok-1", kDay, "DE", false, false, {}, {}},
        {"a new user beside the registered one", "tok-1", kDay, "EN", true, true, {42}, {77}},
    };
    s3eFirebaseDidReceiveRegistrationToken_internal("tok-1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        profiles->ClearProfiles();
        // All rows share one client, so mark moves to the end of its sent list and updates() sees
        // only this row's messages.
        mark = game->GetNetClient()->GetSentMessages().size();
        add("Ann", 42, true);
        if (c.newUser)
            add("Bob", 77, false);
        profiles->pushToken = c.storedToken;
        // The stored time is set back by the row's age: 8 * kDay puts it 691,200,000 ms before
        // now.
        profiles->pushTokenTimestamp = now() - c.age;
        profiles->pushTokenLanguage = c.storedLanguage;
        const bool sent = game->SendUpdateFirebaseCloudMessagingToken(c.compareLanguage);
        const auto found = updates();
        // The return value has to agree with the messages in both directions: true with nothing
        // sent fails just as false with something sent does.
        EXPECT_EQ(sent, !found.empty());
        if (c.withUploaded.empty() && c.withNone.empty()) {
            EXPECT_TRUE(found.empty());
            continue;
        }
        ASSERT_EQ(found.size(), 1u);
        EXPECT_STREQ(found[0]->currentToken.c_str(), "tok-1");
        // The message carries the stored token beside the current one. They differ only in the
        // tok-0 row; in the other sending rows both are tok-1.
        EXPECT_STREQ(found[0]->uploadedToken.c_str(), c.storedToken);
        EXPECT_STREQ(found[0]->language.c_str(), "EN");
        EXPECT_EQ(found[0]->usersWithUploadedToken, c.withUploaded);
        EXPECT_EQ(found[0]->usersWithNoToken, c.withNone);
    }
}

TEST_F(PushTokenTest, NoTokenOrABlacklistedOneSendsNothingAndANewTokenGoesAtOnce)
{
    // Ann has nothing uploaded, so there is a reason to send, and the refusals below can only come
    // from the token.
    add("Ann", 42, false);
    EXPECT_FALSE(game->SendUpdateFirebaseCloudMessagingToken(true)) << "the platform has no token on this system";
    s3eFirebaseDidReceiveRegistrationToken_internal(TEV::Game::BLACKLISTED_TOKEN);
    EXPECT_FALSE(game->SendUpdateFirebaseCloudMessagingToken(true));
    EXPECT_TRUE(updates().empty());

    s3eFirebaseDidReceiveRegistrationToken_internal("tok-1");
    // The registration callback does the sending here, with no call to
    // SendUpdateFirebaseCloudMessagingToken by the test. As mark is still 0, the single message
    // found also shows that the two attempts above sent none.
    game->OnFirebaseRegistered();
    ASSERT_EQ(updates().size(), 1u) << "a new token goes to the server at once";
    EXPECT_EQ(updates()[0]->usersWithNoToken, (std::set<int32_t>{42}));
}

TEST_F(PushTokenTest, TheServersAnswersRegisterAndWithdrawTheUsers)
{
    Ptr<TEV::Profile> ann = add("Ann", 42, false);
    Ptr<TEV::Profile> bob = add("Bob", 77, false);
    // The answers are handed to the game directly, with no server involved. One answer registers
    // both users and stores the token with the time of the upload.
    game->OnFirebaseTokenUpdateResponse({42, 77}, String("tok-1"), String("EN"));
    EXPECT_TRUE(ann->pushTokenUploaded);
    EXPECT_TRUE(bob->pushTokenUploaded);
    EXPECT_STREQ(profiles->pushToken.c_str(), "tok-1");
    EXPECT_GT(profiles->pushTokenTimestamp, 0);

    ASSERT_TRUE(game->DoSendRemoveFirebaseCloudMessagingToken(ann.Get()));
    // The first argument is the server's verdict. Only a removal that succeeded clears the user's
    // flag; asking for one, as the line above does, changes nothing yet.
    game->OnFirebaseTokenRemovalResponse(false, 42, String("tok-1"));
    EXPECT_TRUE(ann->pushTokenUploaded) << "a refusal keeps the registration";
    game->OnFirebaseTokenRemovalResponse(true, 42, String("tok-1"));
    EXPECT_FALSE(ann->pushTokenUploaded);
    EXPECT_STREQ(profiles->pushToken.c_str(), "tok-1") << "Bob still holds the token";
    EXPECT_FALSE(game->DoSendRemoveFirebaseCloudMessagingToken(ann.Get())) << "nothing uploaded any more";

    // Leaves Bob as the one profile. His removal then clears token, timestamp and language
    // together, whereas Ann's left the token in place because Bob was still registered.
    profiles->RemoveProfile(String("Ann"));
    game->OnFirebaseTokenRemovalResponse(true, 77, String("tok-1"));
    EXPECT_FALSE(bob->pushTokenUploaded);
    EXPECT_TRUE(profiles->pushToken.isEmpty()) << "the only profile's registration gone: the token is forgotten";
    EXPECT_EQ(profiles->pushTokenTimestamp, 0);
    EXPECT_TRUE(profiles->pushTokenLanguage.isEmpty());
}

class StringTablesTest : public PlatformFixture {
protected:
    void SetUp() override { bringUp(Options{false, true}); }
    void TearDown() override
    {
        // As in PushTokenTest, the game has to go before the platform does.
        game = nullptr;
        PlatformFixture::TearDown();
    }
    Ptr<AccountsGame> game = new AccountsGame;
};

TEST_F(StringTablesTest, AMissingLanguageFallsBackToEnglishUnderTheSameName)
{
    // The writable area keeps its names in lower case.
    std::ofstream(home / "menu_en.yaml") << "hello: \"Hello\"\n";
    std::ofstream(home / "menu_de.yaml") << "hello: \"Hallo\"\n";
    // The file name is the prefix, the language in lower case and the extension: "menu_" and "DE"
    // lead to menu_de.yaml.
    Ptr<TEV::StringManager> german =
        game->AddStringManager(String("menu"), String("menu_"), String("DE"), String("DE"));
    ASSERT_NE(german, nullptr);
    EXPECT_STREQ(game->GetStringManager(String("menu"))->GetText(String("hello")).c_str(), "Hallo");
    // No menu_fr.yaml was written, so the text comes from menu_en.yaml, while the table still
    // reports FR as its language.
    Ptr<TEV::StringManager> french =
        game->AddStringManager(String("menu"), String("menu_"), String("FR"), String("FR"));
    ASSERT_NE(french, nullptr);
    EXPECT_EQ(game->GetStringManager(String("menu")), french) << "the second table replaces the first";
    EXPECT_STREQ(french->GetText(String("hello")).c_str(), "Hello");
    EXPECT_STREQ(french->GetLanguage().c_str(), "FR");
    EXPECT_EQ(game->GetStringManager(String("other")), nullptr);
}

class ConnectedAccountsTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{true, true});
        certs = LoopbackTestCertificates();
        // The server speaks HTTPS and cannot start without a certificate. After a skip the test
        // body does not run but TearDown does, so TearDown has to cope with a set-up that stopped
        // here.
        if (certs.empty())
            GTEST_SKIP() << "the openssl command could not make the test certificates";
        s3eIOSGameCenterReset_internal();
        Kiln::LoginServer::Reset();
    }
    void TearDown() override
    {
        if (game)
            game->SetProfiles(nullptr);
        game = nullptr;
        // Comes after the game is released and before the platform goes down, so no request state
        // is carried into the next test.
        Kiln::HttpManager::DestroyInstance();
        s3eIOSGameCenterReset_internal();
        Kiln::LoginServer::Reset();
        PlatformFixture::TearDown();
    }
    // Replaces the whole configuration, so a test may call it again to move to another host.
    void configure(const std::string& host)
    {
        game->SetConfig(
            Kiln::Config::LoadFromYamlString(String(("version: 7\naccountHost: \"" + host + "\"\n").c_str())));
    }
    // Registers a Game Center service and signs in. The outcome arrives through callbacks, so the
    // queue is dispatched 16 times before returning. Success is not checked here: callers assert
    // authenticated themselves.
    TEV::GameCenter* signIn()
    {
        auto* gameCenter = new TEV::GameCenter;
        game->GetGameSocialServices().AddService(gameCenter);
        gameCenter->SignIn();
        for (int i = 0; i < 16; ++i)
            s3eCallbacksDispatch();
        return gameCenter;
    }
    // Drives the HTTP manager from this thread until the check has ended, for ten seconds at most.
    // False means that the time ran out with the check still running.
    bool settle()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (game->IsCheckingConnectedAccounts() && std::chrono::steady_clock::now() < end) {
            Kiln::HttpManager::update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return !game->IsCheckingConnectedAccounts();
    }

    std::string certs;
    Ptr<AccountsGame> game = new AccountsGame;
};

TEST_F(ConnectedAccountsTest, TheSignedInPlayerIsAskedForOnceAndTheArrayReachesTheGame)
{
    netfakes::LoginServer server(certs + "/leaf.pem", certs + "/leaf.key");
    ASSERT_TRUE(server.Ok());
    const std::string url = server.Url();
    // Cuts the host and port out of the server's URL: 8 is the length of the scheme with its
    // slashes. If the next slash is at 22, the piece taken is 22 - 8 = 14 characters long.
    configure(url.substr(8, url.find('/', 8) - 8));
    game->CheckForConnectedAccounts();
    EXPECT_FALSE(game->IsCheckingConnectedAccounts()) << "no signed-in platform player: nothing to ask";

    TEV::GameCenter* gameCenter = signIn();
    ASSERT_TRUE(gameCenter->authenticated);
    // The replies are used in order, the 500 for the first check and the 200 for the one after it.
    server.Script({netfakes::LoginReply::Status(500, "[]"), netfakes::LoginReply::Status(200, R"([{"userID":9}])")});
    game->CheckForConnectedAccounts();
    ASSERT_TRUE(game->IsCheckingConnectedAccounts());
    game->CheckForConnectedAccounts();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(game->answers.empty()) << "a 500 ends the request without effect";
    ASSERT_TRUE(server.WaitForRequests(1));
    const auto first = server.Requests();
    ASSERT_EQ(first.size(), 1u) << "a second check while the first runs sends nothing";
    EXPECT_EQ(first[0].target, "/connected_accounts.php");
    EXPECT_EQ(first[0].Field("accounts"),
              R"([{"account":")" + std::string(gameCenter->playerId.c_str()) + R"(","service":"game_center"}])");
    EXPECT_FALSE(first[0].Has("server")) << "the first login server is named by no parameter";

    // The failed request must have left the checking state, or this call would be swallowed like
    // the repeated one above.
    game->CheckForConnectedAccounts();
    ASSERT_TRUE(settle());
    ASSERT_EQ(game->answers.size(), 1u);
    // The server sent 9 as a number and it comes back quoted, since the tree holds it as text. The
    // single answer also confirms that the failed request delivered nothing.
    EXPECT_EQ(game->answers[0], R"([{"userID":"9"}])") << "read as the YAML reader's tree";
}

// The shipped configuration names hosts under the reserved "invalid" domain, where nothing
// can ever answer: nothing is asked of them, so a start without a server stays quiet.
TEST_F(ConnectedAccountsTest, AHostUnderTheReservedInvalidDomainIsNeverAsked)
{
    // A signed-in player is needed here: without one nothing is asked anyway, and the check below
    // would pass whatever the host.
    TEV::GameCenter* gameCenter = signIn();
    ASSERT_TRUE(gameCenter->authenticated);
    // The last label decides, whatever its case and with or without a closing dot. A bare
    // "INVALID" counts too.
    for (const char* host : {"accounts.skeldon.invalid", "INVALID", "x.Invalid."}) {
        SCOPED_TRACE(host);
        configure(host);
        EXPECT_TRUE(TEV::AccountService::Address("games.php").isEmpty());
        EXPECT_EQ(TEV::AccountService::NewPost("games.php", 1), nullptr);
        EXPECT_TRUE(TEV::AccountService::HostFor(0, "test").isEmpty());
        game->CheckForConnectedAccounts();
        EXPECT_FALSE(game->IsCheckingConnectedAccounts());
    }
    // A name that only ends in the letters is a host like any other.
    configure("accounts.notinvalid");
    EXPECT_EQ(TEV::AccountService::Address("games.php"), String("https://accounts.notinvalid/games.php"));
}

}  // namespace app_accounts
