// The profile overlay's log-in and account-creation requests against the fake login and game
// servers on loopback: the forms the server sees (the login trimmed, the password only as a
// digest, no outside-service fields), each answer's popup, style, stored profile, login event
// and connection, the retries while the astronaut orbits, and the secrets that must stay out
// of the trace, the analytics and the profile records.
#include "KQOnlineLoopbackFixture.h"

#include "KQMainMenuScene.h"
#include "KQRecordingAnalytics.h"
#include "KQUpdateProfileScene.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVScene.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVUICheckBox.h"
#include "TEV/TEVUIInputBox.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnFile.h"

#include "s3eCredentialStore.h"
#include "s3eKeyboard.h"
#include "Kiln/KilnBaseGame.h"

#include "TraceCapture.h"

#include <algorithm>
#include <thread>

namespace {

using netfakes::LoginReply;
using PS = KQ::UpdateProfileScene;
namespace LS = Kiln::LoginServer;

// Keeps the popups' texts and counts the login events the network client sends.
class AccountGame : public KQ::Game {
public:
    void ShowPopup(Ptr<TEV::Component> panel, int, const Kiln::String&, Kiln::Config*) override
    {
        for (const auto& child : panel->GetChildren())
            if (auto* label = dynamic_cast<TEV::BMLabel*>(child.Get()))
                popups.emplace_back(label->GetText());
    }
    void ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider* provider) override
    {
        if (event && event->Is(Kiln::SuccessfulLoginEvent::CLASS_NAME))
            ++logins;
        KQ::Game::ProcessDataEvent(event, provider);
    }
    std::vector<std::string> popups;
    int logins = 0;
};

// Whether the sink holds an event of the name.
bool recorded(const RecordingAnalytics& sink, const char* name)
{
    return !sink.named(name).empty();
}

// What a player reads when an attempt fails, never the transport's own text.
const std::string kNoConnection = "No connection to the game server. Check your network and try again.";

class AccountLoginLoopbackTest : public OnlineLoopbackFixture<AccountGame> {
protected:
    void AddProfiles() override
    {
        ann = new KQ::Profile(Kiln::String("Ann"));
        // Asked before: no link question comes up after a login.
        ann->linkAttempt = true;
        ann->SetFavouriteColor(Kiln::COLOR_BLUE);
        ann->avatar = "avatars/common/female/02.png";
        ASSERT_EQ(profiles->AddProfile(ann.Get(), true), TEV::Profiles::OK);
    }
    void SetUpTest() override
    {
        game->GetAnalytics().SetSink(&sink);
        game->GetNetClient()->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(game.Get()));
        menu = new KQ::MainMenuScene;
        game->changeScene(Ptr<Kiln::BaseScene>(menu.Get()));
        game->update(16.0f);
    }
    void ClearGame() override
    {
        scene = nullptr;
        menu = nullptr;
        OnlineLoopbackFixture::ClearGame();
    }

    void openPanel(int style)
    {
        menu->ShowProfileScene(PS::ONLINE_LOGIN);
        if (style != PS::ONLINE_LOGIN)
            menu->ShowProfileScene(style);
        scene = menu->GetProfileScene();
        ASSERT_NE(scene, nullptr);
    }
    void logIn(const char* login, const char* password)
    {
        ASSERT_NO_FATAL_FAILURE(openPanel(PS::ONLINE_LOGIN));
        scene->loginNameBox->SetText(login);
        scene->loginPasswordBox->SetText(password);
        Kiln::TapGestureEvent tap;
        ASSERT_TRUE(scene->ProcessGesture(scene->loginButton.Get(), &tap));
        ASSERT_NE(scene->loginRequest.GetProgress(), LS::PROGRESS_NONE);
        EXPECT_FALSE(scene->isCreateRequest);
    }
    void create(const char* login, const char* email, const char* password)
    {
        ASSERT_NO_FATAL_FAILURE(openPanel(PS::CREATE_ONLINE_ACCOUNT));
        scene->createLoginBox->SetText(login);
        scene->emailBox->SetText(email);
        scene->createPasswordBox->SetText(password);
        scene->repeatPasswordBox->SetText(password);
        scene->termsCheckBox->SetChecked(true);
        ASSERT_TRUE(scene->ValidateCreateOnlineAccountForm());
        Kiln::TapGestureEvent tap;
        ASSERT_TRUE(scene->ProcessGesture(scene->createAccountButton.Get(), &tap));
        ASSERT_NE(scene->loginRequest.GetProgress(), LS::PROGRESS_NONE);
        EXPECT_TRUE(scene->isCreateRequest);
    }
    // Frames until the overlay has taken its answer, the waits before retries stepped over
    // on the platform clock; whether the planet showed while it waited for a retry.
    bool answered(bool* waitedWithPlanet = nullptr)
    {
        for (int i = 0; i < 2500; ++i) {
            Kiln::AnimTimeline::updateRunCount();
            game->update(16.0f);
            const uint8_t progress = scene->loginRequest.GetProgress();
            if (progress == LS::PROGRESS_NONE)
                return true;
            if (progress >= LS::PROGRESS_DELAYED_START && progress <= LS::PROGRESS_RETRY_NETWORK) {
                if (waitedWithPlanet && scene->planetBackdrop && scene->planetBackdrop->IsVisible() &&
                    scene->astronaut->GetLongestAnim())
                    *waitedWithPlanet = true;
                FakeClock::advanceMs(uint64_t(scene->loginRequest.GetSecondsUntilNextRetry() * 1000.0f) + 1);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    std::string text(const char* key) { return game->CommonText(key).c_str(); }
    bool connected()
    {
        Kiln::NetClient* client = game->GetNetClient();
        return Pump([&] { return client->GetState() == Kiln::NetClient::STATE_CONNECTED; });
    }
    // The profile's stored record as JSON text.
    static std::string recordOf(const TEV::Profile& profile)
    {
        Kiln::String json;
        profile.CreateConfig()->SaveAsJsonString(json, false);
        return json.c_str();
    }
    std::string storedToken(const char* login)
    {
        char buffer[512] = {};
        return s3eCredentialStoreGet(loginServer, login, "token", buffer, int32(sizeof buffer)) ? buffer : "";
    }

    Ptr<KQ::MainMenuScene> menu;
    Ptr<PS> scene;
    RecordingAnalytics sink;
};

TEST_F(AccountLoginLoopbackTest, AnAcceptedLoginStoresTheAccountAndOpensTheConnectionWithItsToken)
{
    TraceCapture trace;
    login->Script(std::vector<LoginReply>(
        3, LoginReply::Login(LoginJson("ann_online", "\"userid\":42,\"token_client\":\"tok-fresh-77\","))));
    ASSERT_NO_FATAL_FAILURE(logIn("  ann_online  ", " pa55 word "));
    ASSERT_TRUE(answered());

    const std::vector<netfakes::LoginRequestSeen> seen = login->Requests();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].Field("action"), "login");
    EXPECT_EQ(seen[0].Field("login"), "ann_online") << "trimmed";
    EXPECT_EQ(seen[0].Field("password").size(), 32u) << "a digest";
    for (const auto& [name, value] : seen[0].fields)
        EXPECT_EQ(value.find("pa55"), std::string::npos) << name << ": the typed password never travels";

    // One profile, the scene's own, active and holding the account.
    EXPECT_EQ(profiles->GetProfilesCount(), 1);
    ASSERT_EQ(profiles->GetActiveProfile().Get(), static_cast<TEV::Profile*>(ann.Get()));
    ASSERT_TRUE(ann->onlineAccount);
    EXPECT_STREQ(ann->onlineAccount->login.c_str(), "ann_online");
    EXPECT_EQ(ann->onlineAccount->GetUserID(), 42);
    EXPECT_EQ(game->logins, 1);
    EXPECT_EQ(scene->GetStyle(), PS::HIDDEN);
    EXPECT_TRUE(recorded(sink, "OLB"));
    EXPECT_TRUE(recorded(sink, "OLLOK"));
    EXPECT_FALSE(recorded(sink, "OLLF"));
    // The game server takes the token the login server handed out.
    EXPECT_TRUE(connected()) << game->GetNetClient()->GetFailedText().c_str();

    // The session's credential went to the protected store, never into the profile record.
    EXPECT_EQ(storedToken("ann_online"), "tok-fresh-77");
    const std::string record = recordOf(*ann);
    EXPECT_NE(record.find("ann_online"), std::string::npos) << "the record is read";
    EXPECT_EQ(record.find("tok-fresh-77"), std::string::npos);
    EXPECT_EQ(record.find("pa55"), std::string::npos);
    EXPECT_EQ(record.find(seen[0].Field("password")), std::string::npos) << "nor its digest";
    for (const std::string& line : trace.lines())
        EXPECT_EQ(line.find("pa55"), std::string::npos) << line;
    for (const RecordingAnalytics::Event& event : sink.events)
        for (const auto& [key, value] : event.params)
            EXPECT_EQ(std::string(value.c_str()).find("pa55"), std::string::npos) << event.name << " " << key.c_str();
}

TEST_F(AccountLoginLoopbackTest, RefusalsAndFailuresShowTheirPopupAndKeepThePanel)
{
    struct Case {
        const char* what;
        std::vector<LoginReply> script;
        std::string popup;
    };
    const std::string serverError = text("server_err");
    const std::vector<Case> cases = {
        {"unknown login", {LoginReply::Status(400)}, text("err_connection_wrong_login")},
        {"wrong password", {LoginReply::Status(401)}, text("err_connection_wrong_password")},
        {"login taken", {LoginReply::Status(405)}, text("login_taken")},
        {"e-mail taken", {LoginReply::Status(406)}, text("email_taken")},
        {"too many logins", {LoginReply::Status(413)}, text("login_unsucc")},
        // Retried by the client, then handed to the game's error handling.
        {"server errors", std::vector<LoginReply>(11, LoginReply::Status(500)), serverError},
        {"an answer that is no JSON", std::vector<LoginReply>(4, LoginReply::BadJson()), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        login->Script(c.script);
        sink.events.clear();
        game->popups.clear();
        game->logins = 0;
        ASSERT_NO_FATAL_FAILURE(logIn("ann_online", "secret7"));
        ASSERT_TRUE(answered());
        ASSERT_FALSE(game->popups.empty());
        if (!c.popup.empty()) {
            EXPECT_NE(game->popups.back().find(c.popup), std::string::npos) << game->popups.back();
        }
        EXPECT_EQ(scene->GetStyle(), PS::ONLINE_LOGIN) << "the panel stays to correct the input";
        EXPECT_STREQ(scene->loginNameBox->GetText().c_str(), "ann_online");
        EXPECT_FALSE(ann->onlineAccount);
        EXPECT_EQ(game->logins, 0);
        EXPECT_TRUE(recorded(sink, "OLLF"));
        EXPECT_FALSE(recorded(sink, "OLLOK"));
        EXPECT_FALSE(game->GetNetClient()->IsConnected());
        // The next case starts from the panel closed.
        scene->SetVisualizationStyle(PS::HIDDEN);
        game->popups.clear();
        FakeClock::advanceMs(2000);
    }
}

TEST_F(AccountLoginLoopbackTest, ARetryShowsTheAstronautAndTheStatusThenTheAnswerCounts)
{
    for (LoginReply first : {LoginReply::Status(429), LoginReply::Close()}) {
        SCOPED_TRACE(first.status);
        login->Script({first, LoginReply::Status(401)});
        game->popups.clear();
        ASSERT_NO_FATAL_FAILURE(logIn("ann_online", "secret7"));
        bool planet = false;
        ASSERT_TRUE(answered(&planet));
        EXPECT_TRUE(planet) << "the waiting display during the wait";
        EXPECT_FALSE(scene->planetBackdrop->IsVisible()) << "and gone with the answer";
        ASSERT_FALSE(game->popups.empty());
        // Whatever the transport said (a refused answer, a closed connection), one sentence.
        EXPECT_EQ(game->popups.front(), kNoConnection) << "the failed attempt";
        EXPECT_EQ(game->popups.back(), text("err_connection_wrong_password")) << "the final answer's own";
        EXPECT_GE(login->Requests().size(), 2u);
        scene->SetVisualizationStyle(PS::HIDDEN);
        FakeClock::advanceMs(2000);
    }
}

// Without a game server the login is retried without end: the first failed attempt shows the
// connection-failure popup with its reason, later ones wait quietly, and Back leaves a menu
// with no spinner over it.
TEST_F(AccountLoginLoopbackTest, WithoutAServerTheFailureIsToldOnceAndBackLeavesToTheMenu)
{
    login->Script(std::vector<LoginReply>(40, LoginReply::Status(407)));
    game->popups.clear();
    // The password was the last thing typed: its box has the keyboard when Log in is tapped.
    ASSERT_NO_FATAL_FAILURE(openPanel(PS::ONLINE_LOGIN));
    scene->loginPasswordBox->SetFocus(true);
    ASSERT_NO_FATAL_FAILURE(logIn("ann_online", "secret7"));
    int retries = 0;
    for (int i = 0; i < 2500 && retries < 4; ++i) {
        Kiln::AnimTimeline::updateRunCount();
        game->update(16.0f);
        const uint8_t progress = scene->loginRequest.GetProgress();
        ASSERT_NE(progress, LS::PROGRESS_DONE);
        if (progress == LS::PROGRESS_RETRY_NO_SERVER) {
            ++retries;
            FakeClock::advanceMs(uint64_t(scene->loginRequest.GetSecondsUntilNextRetry() * 1000.0f) + 1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_GE(retries, 4) << "the login goes on trying";
    ASSERT_EQ(game->popups.size(), 1u) << "told once, quiet after";
    EXPECT_EQ(game->popups[0], kNoConnection) << "in the game's words";
    EXPECT_TRUE(scene->planetBackdrop->IsVisible()) << "the wait still shows";

    // Esc, pressed and let go as the keyboard sends it: the login is given up, the spinner
    // goes and stays gone, the menu takes taps.
    for (int pressed : {1, 0}) {
        s3eKeyboardEvent esc{s3eKeyEsc, pressed};
        Kiln::BaseGame::KeyboardHandler(&esc, game.Get());
    }
    EXPECT_EQ(scene->loginRequest.GetProgress(), LS::PROGRESS_NONE);
    const size_t asked = login->Requests().size();
    for (int i = 0; i < 30; ++i) {
        FakeClock::advanceMs(1000);
        game->update(16.0f);
    }
    EXPECT_FALSE(scene->planetBackdrop->IsVisible());
    EXPECT_EQ(scene->GetStyle(), PS::HIDDEN);
    EXPECT_EQ(login->Requests().size(), asked) << "no more attempts";
    EXPECT_FALSE(scene->OnBackButtonTapped()) << "a second Back is the menu's";
}

TEST_F(AccountLoginLoopbackTest, AConditionalLoginOverTheMenuStoresTheProfileWithoutAConnection)
{
    // Logged in, but the privacy policy is still to be agreed to: no way to the game server.
    login->Script({LoginReply::Status(402, "{\"login\":\"ann_online\",\"userid\":42}")});
    ASSERT_NO_FATAL_FAILURE(logIn("ann_online", "secret7"));
    ASSERT_TRUE(answered());
    EXPECT_EQ(game->GetMainScene().Get(), static_cast<Kiln::BaseScene*>(menu.Get())) << "no scene change";
    EXPECT_EQ(game->logins, 1);
    ASSERT_TRUE(ann->onlineAccount);
    EXPECT_EQ(profiles->GetActiveProfile().Get(), static_cast<TEV::Profile*>(ann.Get()));
    EXPECT_EQ(scene->GetStyle(), PS::HIDDEN);
    EXPECT_EQ(game->GetNetClient()->GetState(), Kiln::NetClient::STATE_INACTIVE);
    EXPECT_EQ(server->Connections(), 0);
}

TEST_F(AccountLoginLoopbackTest, AConditionalLoginOverAnotherSceneReturnsToTheMenu)
{
    // The overlay over a scene that is not the menu (its re-login from elsewhere).
    menu = nullptr;
    game->changeScene(Ptr<Kiln::BaseScene>(new TEV::Scene));
    game->update(16.0f);
    scene = new PS(nullptr, PS::ONLINE_LOGIN);
    scene->SetProfile(game->GetActiveProfile());
    game->AddScene(scene.Get());
    game->update(16.0f);
    login->Script({LoginReply::Status(402, "{\"login\":\"ann_online\",\"userid\":42}")});
    scene->loginNameBox->SetText("ann_online");
    scene->loginPasswordBox->SetText("secret7");
    Kiln::TapGestureEvent tap;
    ASSERT_TRUE(scene->ProcessGesture(scene->loginButton.Get(), &tap));
    ASSERT_TRUE(answered());
    game->update(16.0f);
    Ptr<Kiln::BaseScene> const main = game->GetMainScene();
    ASSERT_TRUE(main);
    EXPECT_TRUE(main->Is(KQ::MainMenuScene::CLASS_NAME));
    EXPECT_EQ(game->logins, 1);
    ASSERT_TRUE(ann->onlineAccount);
    EXPECT_EQ(profiles->GetActiveProfile().Get(), static_cast<TEV::Profile*>(ann.Get()));
    EXPECT_EQ(server->Connections(), 0);
}

TEST_F(AccountLoginLoopbackTest, ALoginForAStoredNameUpdatesThatProfileAndAnUnstorableOneIsRefused)
{
    // Opened without a profile: the login's name is the profile's.
    Ptr<KQ::Profile> stored = new KQ::Profile(Kiln::String("bob_online"));
    ASSERT_EQ(profiles->AddProfile(stored.Get(), false), TEV::Profiles::OK);
    struct Case {
        const char* what;
        const char* answeredLogin;
        bool stored;
    } const cases[] = {
        {"a stored name: that profile, updated and active", "bob_online", true},
        {"a name equal but for case", "Bob_Online", false},
        {"no login in the answer", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        login->Script(std::vector<LoginReply>(3, LoginReply::Login(LoginJson(c.answeredLogin, "\"userid\":7,"))));
        ASSERT_NO_FATAL_FAILURE(openPanel(PS::ONLINE_LOGIN));
        scene->SetProfile(nullptr);
        game->popups.clear();
        game->logins = 0;
        sink.events.clear();
        ASSERT_NO_FATAL_FAILURE(logIn("bob_online", "secret7"));
        ASSERT_TRUE(answered());
        EXPECT_EQ(profiles->GetProfilesCount(), 2) << "never a second one";
        EXPECT_EQ(game->logins, c.stored ? 1 : 0);
        EXPECT_EQ(recorded(sink, "OLLOK"), c.stored);
        EXPECT_EQ(recorded(sink, "OLLF"), !c.stored);
        if (c.stored) {
            EXPECT_EQ(profiles->GetActiveProfile()->name, Kiln::String("bob_online"));
            ASSERT_TRUE(profiles->GetProfile(Kiln::String("bob_online"))->onlineAccount);
            EXPECT_EQ(scene->GetStyle(), PS::HIDDEN);
            EXPECT_TRUE(connected());
            game->GetNetClient()->CloseConnectionInternal();
            server->WaitForDisconnect(std::chrono::milliseconds(2000));
        } else {
            // Told as an answer the game cannot use, and nobody logged in.
            EXPECT_FALSE(game->popups.empty());
            EXPECT_EQ(scene->GetStyle(), PS::ONLINE_LOGIN);
            EXPECT_FALSE(game->GetNetClient()->IsConnected());
        }
        scene->SetVisualizationStyle(PS::HIDDEN);
        FakeClock::advanceMs(2000);
    }
}

TEST_F(AccountLoginLoopbackTest, TheCreateFormIsSentWithTheProfilesLooksAndTheDigestOnly)
{
    login->Script(std::vector<LoginReply>(3, LoginReply::Login(LoginJson("new_pilot", "\"userid\":9,"))));
    ASSERT_NO_FATAL_FAILURE(create("  new_pilot ", " n@p.test ", " pass word "));
    ASSERT_TRUE(answered());
    const std::vector<netfakes::LoginRequestSeen> seen = login->Requests();
    ASSERT_FALSE(seen.empty());
    const netfakes::LoginRequestSeen& form = seen[0];
    EXPECT_EQ(form.Field("action"), "create");
    EXPECT_EQ(form.Field("login"), "new_pilot");
    EXPECT_EQ(form.Field("email"), "n@p.test");
    // The digest of the password as typed, spaces and all.
    EXPECT_EQ(form.Field("password"), std::string(Kiln::String(" pass word ").GetMD5().c_str()));
    EXPECT_EQ(form.Field("color"), "blue") << "the profile's favourite colour";
    EXPECT_EQ(form.Field("avatar"), "avatars/common/female/02.png");
    EXPECT_FALSE(form.Has("google_play_games_user_id"));
    EXPECT_TRUE(recorded(sink, "CACB"));
    EXPECT_TRUE(recorded(sink, "CAOK"));
    EXPECT_EQ(scene->GetStyle(), PS::HIDDEN);
    ASSERT_TRUE(ann->onlineAccount);
    EXPECT_STREQ(ann->onlineAccount->login.c_str(), "new_pilot");
}

}  // namespace
