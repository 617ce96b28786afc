// The game object's platform services: which services each kind of device gets, the
// platforms' sign-ins with the leaderboard and the achievements, and the leaderboard update.
#include "KQGameFilesFixture.h"

#include "KQProfile.h"
#include "KQProfiles.h"

#include "TEV/TEVAchievements.h"
#include "TEV/TEVGameSocialServices.h"

#include <gtest/gtest.h>

namespace {

// Counts the account service's questions, which it cannot ask here.
class ServicesGame : public KQ::Game {
public:
    void CheckForConnectedAccounts() override { ++connectedAccountChecks; }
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
        achievements->AddAchievement(new TEV::Achievement(achievements.Get(), "tiles", 4));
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
    }
    Ptr<ServicesGame> services;
    Ptr<TEV::Achievements> achievements;
};

TEST_F(KQGameServicesTest, EachKindOfDeviceGetsItsPlatformsServices)
{
    struct Case {
        int deviceType;
        const char* configuration;
        std::vector<const char*> services;
    } const cases[] = {
        {0, "", {"GameCenter"}},
        {1, "", {"GameCenter"}},
        {8, "", {"Steam", "Gog"}},
        {9, "", {"Steam", "Gog"}},
        {2, "GooglePlayMapping: \"lb=1\"\n", {"GooglePlayServices"}},
        {2, "", {}},
        {-1, "", {}},
        {6, "", {}},
    };
    for (const Case& c : cases) {
        Ptr<KQ::Game> fresh = new KQ::Game;
        std::string yaml = std::string("version: 350\n") + c.configuration;
        fresh->SetConfig(Kiln::Config::LoadFromYamlString(yaml.data(), int(yaml.size())));
        fresh->AddPlatformServices(c.deviceType);
        TEV::GameSocialServices& list = fresh->GetGameSocialServices();
        EXPECT_EQ(list.IsEmpty(), c.services.empty()) << c.deviceType;
        for (const char* name : c.services)
            EXPECT_NE(list.GetService(name), nullptr) << c.deviceType << " " << name;
    }
    Ptr<KQ::Game> desktop = new KQ::Game;
    desktop->AddPlatformServices(8);
    auto* gog = desktop->GetGameSocialServices().Get<TEV::Gog>();
    ASSERT_NE(gog, nullptr);
    EXPECT_EQ(gog->GetClientId().length(), 17) << "the client id setting";
    EXPECT_TRUE(gog->HasClientSecret());
}

TEST_F(KQGameServicesTest, ThePhonePlatformsLoginReportsTheRankScoreAndTheProgress)
{
    game->AddPlatformServices(0);
    TEV::IGameSocialService* gameCenter = game->GetGameSocialServices().GetService("GameCenter");
    ASSERT_NE(gameCenter, nullptr);

    // Without a profile the leaderboard hears 0.
    gameCenter->SignedIn(Kiln::String("G:1"), Kiln::String("Ann"));
    EXPECT_EQ(gameCenter->GetReportedScores().at(Kiln::String("KQOnlineRank")), 0);
    EXPECT_TRUE(gameCenter->GetReportedAchievements().empty());

    profile(1234);
    gameCenter->SignedIn(Kiln::String("G:2"), Kiln::String("Ann"));
    EXPECT_EQ(gameCenter->GetReportedScores().at(Kiln::String("KQOnlineRank")), 1234);
    EXPECT_EQ(game->GetActiveProfileOnlineAccount()->gameCenterPlayerId, "G:2");
    EXPECT_EQ(gameCenter->GetReportedAchievements().at(Kiln::String("tiles")), 25);
}

TEST_F(KQGameServicesTest, TheDesktopStoresSendTheProgressOrAskWhoseAccountItIs)
{
    game->AddPlatformServices(8);
    TEV::IGameSocialService* steam = game->GetGameSocialServices().GetService("Steam");
    TEV::IGameSocialService* gog = game->GetGameSocialServices().GetService("Gog");
    ASSERT_TRUE(steam && gog);

    steam->SignedIn(Kiln::String("S:1"), Kiln::String("ann"));
    EXPECT_EQ(services->connectedAccountChecks, 1) << "no account yet: the account service is asked";
    EXPECT_TRUE(steam->GetReportedAchievements().empty());

    profile(10);
    gog->SignedIn(Kiln::String("G:1"), Kiln::String("ann"));
    EXPECT_EQ(services->connectedAccountChecks, 1);
    EXPECT_EQ(gog->GetReportedAchievements().at(Kiln::String("tiles")), 25);
    EXPECT_EQ(steam->GetReportedAchievements().at(Kiln::String("tiles")), 25) << "to every service";

    // The leaderboard: only for an account, and only while the profile has one.
    game->UpdateLeaderboard(nullptr);
    EXPECT_TRUE(steam->GetReportedScores().empty());
    Kiln::OnlineAccount ranked(9);
    ranked.rankScore = 77;
    game->UpdateLeaderboard(&ranked);
    EXPECT_EQ(steam->GetReportedScores().at(Kiln::String("KQOnlineRank")), 77);
    EXPECT_EQ(gog->GetReportedScores().at(Kiln::String("KQOnlineRank")), 77);
    profile(-1);
    ranked.rankScore = 80;
    game->UpdateLeaderboard(&ranked);
    EXPECT_EQ(steam->GetReportedScores().at(Kiln::String("KQOnlineRank")), 77) << "no account on the profile";
}

}  // namespace
