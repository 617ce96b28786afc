// The game object's platform services: which services each kind of device gets, the
// platforms' sign-ins with the leaderboard and the achievements, the leaderboard update, the
// usage analytics (the launch count, the profile's counters and timed web pages), and the
// online lobby as the way back from an online game while the server is connected.
#include "KQGameFilesFixture.h"
#include "KQRecordingAnalytics.h"
#include "KQRecordingGameService.h"

#include "KQMainMenuScene.h"
#include "KQMultiplayerLobbyV2.h"
#include "KQProfile.h"
#include "KQProfiles.h"

#include "TEV/TEVAchievements.h"
#include "TEV/TEVGameCenter.h"
#include "TEV/TEVGameServiceStubs.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnConfigLoader.h"
#include "Kiln/KilnFile.h"
#include "Kiln/Network/KilnNetClient.h"

#include "s3eCallbacks.h"
#include "s3eIOSGameCenter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

namespace {

// A client as it is once the transport has logged in.
class ConnectedClient : public Kiln::NetClient {
public:
    using Kiln::NetClient::NetClient;
    // Connected without a server: the state stays inactive, so nothing is polled and what is
    // sent waits in the sent list.
    void SetConnected(bool on) { connected = on; }
    bool IsConnected() const override { return connected; }
    bool connected = false;
};

// Counts the account service's questions, which it cannot ask here.
class ServicesGame : public KQ::Game {
public:
    void CheckForConnectedAccounts() override { ++connectedAccountChecks; }
    ConnectedClient* Connect()
    {
        netClient = new ConnectedClient(this);
        return static_cast<ConnectedClient*>(GetNetClient());
    }
    int connectedAccountChecks = 0;
};

class KQGameServicesTest : public KQGameFilesTest {
protected:
    void SetUp() override
    {
        KQGameFilesTest::SetUp();
        game = nullptr;
        services = new ServicesGame;
        game = services.Get();
        game->SetOptions(new Kiln::Options("options"));
        achievements = new TEV::Achievements;
        achievements->AddLoadedAchievement(new TEV::Achievement(achievements.Get(), "tiles", 4));
        achievements->GetAchievement("tiles")->progress = 1;
        game->AddDataProvider(achievements.Get());
    }
    // An active profile, with an online account of that rank score unless it is negative.
    void profile(int rankScore)
    {
        Ptr<KQ::Profiles> list = new KQ::Profiles;
        game->SetProfiles(Ptr<TEV::Profiles>(list.Get()));
        Ptr<KQ::Profile> ann = new KQ::Profile(Kiln::String("Ann"));
        if (rankScore >= 0) {
            ann->onlineAccount = new Kiln::OnlineAccount(7);
            ann->onlineAccount->rankScore = rankScore;
        }
        list->AddProfile(ann.Get(), true);
        // A new active profile starts the achievements afresh from the bundle: the test's own
        // comes back with its progress.
        if (!achievements->GetAchievement("tiles")) {
            achievements->AddLoadedAchievement(new TEV::Achievement(achievements.Get(), "tiles", 4));
            achievements->GetAchievement("tiles")->progress = 1;
        }
    }
    Ptr<ServicesGame> services;
    Ptr<TEV::Achievements> achievements;
};

TEST_F(KQGameServicesTest, EachKindOfDeviceGetsItsPlatformsServices)
{
    // The desktop stores and the other phone platform are not on this system: their
    // adapters are destroyed as soon as they are added.
    struct Case {
        int deviceType;
        const char* configuration;
        bool gameCenter;
    } const cases[] = {
        {0, "", true},  {1, "", true},  {-1, "", true},
        {8, "", false}, {9, "", false}, {2, "GooglePlayMapping: \"lb=1\"\n", false},
        {2, "", false}, {6, "", false},
    };
    for (const Case& c : cases) {
        Ptr<KQ::Game> fresh = new KQ::Game;
        std::string yaml = std::string("version: 350\n") + c.configuration;
        fresh->SetConfig(Kiln::Config::LoadFromYamlString(yaml.data(), int(yaml.size())));
        TEV::GameSocialServices& list = fresh->GetGameSocialServices();
        // A fresh game already registered this system's own.
        const bool before = list.Get<TEV::GameCenter>() != nullptr;
        fresh->AddPlatformServices(c.deviceType);
        EXPECT_EQ(list.Get<TEV::GameCenter>() != nullptr, c.gameCenter || before) << c.deviceType;
        EXPECT_EQ(list.Get<TEV::Steam>(), nullptr);
        EXPECT_EQ(list.Get<TEV::Gog>(), nullptr);
        EXPECT_EQ(list.Get<TEV::GooglePlayServices>(), nullptr);
    }
}

TEST_F(KQGameServicesTest, ThePhonePlatformsLoginReportsTheRankScoreAndTheProgress)
{
    s3eIOSGameCenterReset_internal();
    RecordingGameService* recording = new RecordingGameService;
    game->GetGameSocialServices().AddService(recording);
    game->AddPlatformServices(0);
    auto* gameCenter = game->GetGameSocialServices().Get<TEV::GameCenter>();
    ASSERT_NE(gameCenter, nullptr);

    // This system's local service signs the player in; its answer, which the platform's pump
    // would deliver, is handed over here. Without a profile the leaderboard hears 0.
    gameCenter->SignIn();
    EXPECT_FALSE(gameCenter->authenticated) << "not before the answer";
    s3eIOSGameCenterError none = S3E_IOSGAMECENTER_ERR_NONE;
    TEV::GameCenter::AuthenticationCallback(&none, gameCenter);
    ASSERT_TRUE(gameCenter->authenticated);
    EXPECT_FALSE(gameCenter->playerId.isEmpty());
    EXPECT_FALSE(gameCenter->alias.isEmpty());
    EXPECT_NE(slurp("gameservice.txt").find("score 0 KQOnlineRank"), std::string::npos);
    EXPECT_TRUE(recording->achievements.empty());

    // With an account: its rank score, and the whole progress to every service.
    profile(1234);
    const int synchronised = recording->synchronisations;
    game->OnGCLogin();
    EXPECT_EQ(game->GetActiveProfileOnlineAccount()->gameCenterPlayerId, gameCenter->playerId);
    EXPECT_NE(slurp("gameservice.txt").find("score 1234 KQOnlineRank"), std::string::npos);
    EXPECT_EQ(recording->synchronisations, synchronised + 1);
    EXPECT_EQ(recording->achievements.at("tiles"), 25);

    // The leaderboard: only for the active profile's account, and only while it has one.
    game->UpdateLeaderboard(nullptr);
    EXPECT_TRUE(recording->scores.empty());
    Kiln::OnlineAccount ranked(9);
    ranked.rankScore = 66;
    game->UpdateLeaderboard(&ranked);
    EXPECT_TRUE(recording->scores.empty()) << "another profile's account";
    Ptr<Kiln::OnlineAccount> own = game->GetActiveProfileOnlineAccount();
    own->rankScore = 77;
    game->UpdateLeaderboard(own.Get());
    EXPECT_EQ(recording->scores.at("KQOnlineRank"), 77);
    profile(-1);
    own->rankScore = 80;
    game->UpdateLeaderboard(own.Get());
    EXPECT_EQ(recording->scores.at("KQOnlineRank"), 77) << "no account on the profile";
    s3eIOSGameCenterReset_internal();
}

using RecordingSink = RecordingAnalytics;

TEST_F(KQGameServicesTest, EveryLaunchCountsOnceWhateverTheCounterFileHeld)
{
    const unsigned first = game->GetAnalytics().GetSessionNumber();
    EXPECT_GE(first, 1u);
    Ptr<KQ::Game> next = new KQ::Game;
    EXPECT_EQ(next->GetAnalytics().GetSessionNumber(), first + 1);
    next = nullptr;
    plant("sessions_cnt.txt", "41 and more");
    next = new KQ::Game;
    EXPECT_EQ(next->GetAnalytics().GetSessionNumber(), 42u);
    EXPECT_EQ(slurp("sessions_cnt.txt"), "42");
    next = nullptr;
    plant("sessions_cnt.txt", "damaged");
    next = new KQ::Game;
    EXPECT_EQ(next->GetAnalytics().GetSessionNumber(), 1u);
}

TEST_F(KQGameServicesTest, AKnownPageShownForFourSecondsCountsOnceForTheProfile)
{
    RecordingSink sink;
    KQ::Analytics& analytics = game->GetAnalytics();
    analytics.SetSink(&sink);
    // Before any profile nothing is counted.
    EXPECT_EQ(analytics.SaveElementUsage(Kiln::String("News")), 1);
    EXPECT_EQ(analytics.SaveElementUsage(Kiln::String("News")), 1);
    profile(-1);
    ASSERT_NE(analytics.GetSavedData(), nullptr) << "a profile without its file starts empty";

    struct Case {
        const char* address;
        float shownMs;
        const char* counted;  // or null
    } const cases[] = {
        {"https://news.invalid/kqd_news/1", 3900.0f, nullptr},
        {"https://news.invalid/kqd_news/1", 4000.0f, "News"},
        {"rom://Manual/manual_en/kqd_news.html", 4000.0f, "News"},
        {"rom://Manual/manual_en/index.html", 9000.0f, "Manual"},
        {"https://example.invalid/box_partners", 4000.0f, "BoxInfo"},
        {"https://example.invalid/stat.php?u=1", 4000.0f, "Statistics"},
        {"https://example.invalid/other", 9000.0f, nullptr},
    };
    for (const Case& c : cases) {
        sink.events.clear();
        game->ShowWebView(c.address, TEV::WebViewInset{});
        game->update(c.shownMs - 1.0f);
        game->update(1.0f);
        game->OnDestroyWebView();
        game->update(16.0f);
        game->update(5000.0f);
        ASSERT_EQ(sink.events.size(), c.counted ? 1u : 0u) << c.address;
        if (!c.counted)
            continue;
        const TEV::IAnalytics::Params& p = sink.events[0].params;
        EXPECT_EQ(sink.events[0].name, "UIElementUsed");
        EXPECT_EQ(p.at(Kiln::String("Name")), c.counted) << c.address;
        EXPECT_EQ(p.at(Kiln::String("SessionNumber")), Kiln::String::Format("%u", analytics.GetSessionNumber()));
        EXPECT_EQ(p.at(Kiln::String("AccountNumber")), "0");
    }
    // The second news page counted was the profile's second; the count is in its file.
    EXPECT_EQ((*analytics.GetSavedData())["uielement_News"].AsInt(), 2);
    Ptr<Kiln::Config> file = Kiln::Config::LoadFromYaml("profiles/Ann/anal.yaml");
    ASSERT_TRUE(file);
    EXPECT_EQ((*file)["uielement_News"].AsInt(), 2);

    // A page closed early counts nothing, however long the game runs on.
    sink.events.clear();
    game->ShowWebViewAtRect("https://news.invalid/kqd_news/2", Kiln::RectT<int>{0, 0, 10, 10});
    game->update(2000.0f);
    game->CloseWebView();
    game->OnDestroyWebView();
    game->update(9000.0f);
    EXPECT_TRUE(sink.events.empty());
    analytics.SetSink(nullptr);
}

TEST_F(KQGameServicesTest, AProfileChangeSavesTheOldProfilesCountersBeforeReadingTheNew)
{
    Ptr<KQ::Profiles> list = new KQ::Profiles;
    game->SetProfiles(Ptr<TEV::Profiles>(list.Get()));
    plant("profiles/Bob/anal.yaml", "uielement_News: 5\nTutorialRunning: true\nTutorialAttempNumber: 2\n");
    plant("profiles/Cid/anal.yaml", "[not, a, mapping]\n");
    list->AddProfile(new KQ::Profile(Kiln::String("Ann")), true);
    list->AddProfile(new KQ::Profile(Kiln::String("Bob")), false);
    list->AddProfile(new KQ::Profile(Kiln::String("Cid")), false);
    KQ::Analytics& analytics = game->GetAnalytics();
    RecordingSink sink;
    analytics.SetSink(&sink);
    EXPECT_EQ(analytics.SaveElementUsage(Kiln::String("Manual")), 1);
    list->SetActiveProfile(Kiln::String("Bob"));
    // Bob's tutorial was left running: it ended unfinished, once.
    ASSERT_EQ(sink.events.size(), 1u);
    EXPECT_EQ(sink.events[0].name, "TutorialEnd");
    EXPECT_EQ(sink.events[0].params.at(Kiln::String("Result")), "Canceled");
    EXPECT_EQ(sink.events[0].params.at(Kiln::String("AttemptNumber")), "2");
    EXPECT_FALSE((*analytics.GetSavedData())["TutorialRunning"].AsBool());
    EXPECT_EQ(analytics.SaveElementUsage(Kiln::String("News")), 6);
    EXPECT_NE(slurp("profiles/Ann/anal.yaml").find("uielement_Manual"), std::string::npos);
    list->SetActiveProfile(Kiln::String("Cid"));
    // A damaged file is kept aside, and the counters start again beside it.
    EXPECT_NE(analytics.GetSavedData(), nullptr);
    EXPECT_EQ(analytics.SaveElementUsage(Kiln::String("News")), 1);
    EXPECT_EQ(slurp("profiles/Cid/anal.yaml.bak"), "[not, a, mapping]\n") << "kept as it was";
    EXPECT_EQ(sink.events.size(), 1u);
    analytics.SetSink(nullptr);
}

// The rate-us answers: "later" alone leaves the question open; rated or never closes it.
// Every answer is in the list file at once.
TEST_F(KQGameServicesTest, EachRatingAnswerIsSavedAndOnlyAFinalOneClosesTheQuestion)
{
    Ptr<KQ::Profiles> list = new KQ::Profiles;
    game->SetProfiles(Ptr<TEV::Profiles>(list.Get()));
    struct Case {
        const char* name;
        void (TEV::Profile::*answer)();
        const char* key;
        bool rated;
    } const cases[] = {
        {"Later", &TEV::Profile::SetRateLater, "want_rate_later", false},
        {"Rated", &TEV::Profile::SetRated, "has_rated", true},
        {"Never", &TEV::Profile::SetDoNotWantRate, "do_not_want_rate", true},
    };
    for (const Case& c : cases) {
        Ptr<KQ::Profile> profile = new KQ::Profile(Kiln::String(c.name));
        ASSERT_EQ(list->AddProfile(profile.Get(), false), TEV::Profiles::OK);
        EXPECT_FALSE(profile->RatedAlready()) << c.name;
        (profile.Get()->*c.answer)();
        EXPECT_EQ(profile->RatedAlready(), c.rated) << c.name;
    }
    Ptr<KQ::Profiles> reread = new KQ::Profiles;
    reread->LoadProfilesFromMemory();
    for (const Case& c : cases) {
        Ptr<TEV::Profile> profile = reread->GetProfile(Kiln::String(c.name));
        ASSERT_TRUE(profile) << c.name;
        EXPECT_TRUE(profile->GetCustomBool(Kiln::String(c.key))) << c.name;
        EXPECT_EQ(profile->RatedAlready(), c.rated) << c.name;
    }
}

TEST_F(KQGameServicesTest, AnOnlineGameReturnsToTheLobbyOnlyWhileTheServerIsConnected)
{
    ConnectedClient* client = services->Connect();
    struct Case {
        bool connected;
        const char* scene;
    } const cases[] = {{true, KQ::MultiplayerLobbyV2::CLASS_NAME}, {false, KQ::MainMenuScene::CLASS_NAME}};
    for (const Case& c : cases) {
        client->SetConnected(c.connected);
        game->lastUsedMode = KQ::Game::MODE_ONLINE;
        game->GoToLastUsedScene();
        EXPECT_EQ(game->currentSceneClassName, c.scene) << c.connected;
    }
    // The lobby leaves the online mode to the online session; its close button goes back to
    // the menu.
    client->SetConnected(true);
    game->lastUsedMode = KQ::Game::MODE_ONLINE;
    game->GoToLastUsedScene();
    game->update(16.0f);
    EXPECT_EQ(game->lastUsedMode, KQ::Game::MODE_ONLINE);
    auto* lobby = dynamic_cast<KQ::MultiplayerLobbyV2*>(game->getCurrentScene().Get());
    ASSERT_NE(lobby, nullptr);
    lobby->CloseLobbyPressed();
    game->update(16.0f);
    EXPECT_EQ(game->currentSceneClassName, KQ::MainMenuScene::CLASS_NAME);
}

}  // namespace
