// The game-service list and the phone platform's adapter: the sign-in markers, registering,
// one achievement report in flight at a time, synchronising against the service's own list,
// the identifiers of the conversion table and group prefix, and nothing at all while signed
// out. The platform's local service stands in for the phone's.
#include "PlatformFixture.h"
#include "TEVTestGame.h"

#include "TEV/TEVAchievement.h"
#include "TEV/TEVGameCenter.h"
#include "TEV/TEVGameServiceStubs.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnFile.h"

#include "s3eCallbacks.h"
#include "s3eIOSGameCenter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

namespace {

// Available, signed in as soon as asked; counts what it was asked and when it goes.
class TestService : public TEV::UnavailableGameService {
public:
    // The array's address identifies the class, not its letters, so each service class needs an
    // array of its own.
    static inline const char CLASS_NAME[] = "TestService";
    // The counter is optional and belongs to the test. It must outlive the service, whose
    // destructor writes to it.
    explicit TestService(int* destroyed = nullptr, bool available = true) : destroyed(destroyed), available(available)
    {
    }
    ~TestService() override
    {
        if (destroyed)
            ++*destroyed;
    }
    const char* GetTEVClassName() const override { return CLASS_NAME; }
    bool IsAvailable() const override { return available; }
    // Calls back at once, inside the call, so tests with this service need no pump. The callback
    // may be unset and is checked first.
    void SignIn() override
    {
        ++signIns;
        if (onSignedIn)
            onSignedIn();
    }
    void SignOut() override
    {
        if (onSignedOut)
            onSignedOut();
    }
    int* destroyed;
    bool available;
    int signIns = 0;
};


class GameServicesTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{true, true});
        // The local service keeps its state outside the game, so it is reset before and after each
        // test to keep one test's achievements from reaching the next.
        s3eIOSGameCenterReset_internal();
        game = new TEV::test::TestGame;
    }
    void TearDown() override
    {
        // The game goes first and takes its adapters with it, while the platform they call is
        // still up.
        game = nullptr;
        s3eIOSGameCenterReset_internal();
        PlatformFixture::TearDown();
    }
    // Call this before making the adapter: the mapping test sets the table and prefix first and
    // then signs in.
    void configure(const std::string& yaml) { game->SetConfig(Kiln::Config::LoadFromYamlString(Kiln::String(yaml.c_str()))); }
    static void pump()
    {
        // A fixed number of rounds, because a finished report may start the next one, whose
        // callback then needs another dispatch.
        for (int i = 0; i < 16; ++i)
            s3eCallbacksDispatch();
    }
    // The adapter, signed in through the platform's local service.
    TEV::GameCenter* signedInGameCenter()
    {
        auto* gameCenter = new TEV::GameCenter;
        // The list takes ownership of the raw pointer, so the returned adapter is valid while the
        // list holds it.
        game->GetGameSocialServices().AddService(gameCenter);
        gameCenter->SignIn();
        pump();
        EXPECT_TRUE(gameCenter->authenticated);
        return gameCenter;
    }
    // With the default 100 objectives the progress is also the percentage, so a progress of 10 is
    // expected in the service as 10.
    Ptr<TEV::Achievement> achievement(const char* name, int progress, int objectives = 100, bool visible = true)
    {
        Ptr<TEV::Achievement> a = new TEV::Achievement(nullptr, Kiln::String(name), objectives);
        a->progress = progress;
        a->invisible = !visible;
        return a;
    }
    // What the local service keeps, from its file (the platform keeps the first callback
    // registered for a load, which is the adapter's).
    static std::map<std::string, int32> serviceList()
    {
        std::map<std::string, int32> kept;
        std::ifstream file(Kiln::File::getRealPath("gameservice.txt").c_str());
        std::string word, id;
        int32 percent = 0;
        while (file >> word) {
            // Reads the percentage first and then the rest of the line as the id, so an id may
            // contain spaces. Other lines are skipped whole, and a missing file gives an empty
            // map.
            if (word == "achievement" && file >> percent && std::getline(file >> std::ws, id))
                kept[id] = percent;
            else
                std::getline(file, id);
        }
        return kept;
    }
    Ptr<TEV::test::TestGame> game;
};

TEST_F(GameServicesTest, TheMarkersSignInTheFirstTimeAndLaterOnlyWhileThePlayerStayedIn)
{
    TEV::GameSocialServices& list = game->GetGameSocialServices();
    auto* service = new TestService;
    list.AddService(service);
    // With neither marker file present the list signs in and leaves both behind. From then on
    // gss.check decides: while it exists SignIn asks the service again, and signing out removes
    // it.
    list.SignIn();
    EXPECT_EQ(service->signIns, 1) << "the first run ever";
    EXPECT_TRUE(Kiln::File::fileExists("gssfrst.check"));
    EXPECT_TRUE(Kiln::File::fileExists("gss.check"));
    list.SignIn();
    EXPECT_EQ(service->signIns, 2) << "signed in since";
    service->SignOut();
    EXPECT_FALSE(Kiln::File::fileExists("gss.check"));
    list.SignIn();
    EXPECT_EQ(service->signIns, 2) << "signed out: no sign-in until the player asks";
}

TEST_F(GameServicesTest, AnUnavailableOrSecondAdapterOfAClassIsDestroyedAtOnce)
{
    // Declared outside the inner block because the list's destructor still counts through it.
    int destroyed = 0;
    {
        TEV::GameSocialServices list;
        auto* first = new TestService(&destroyed);
        list.AddService(first);
        // The first service of a class keeps its place; the newcomer is destroyed inside
        // AddService. Its pointer must not be used after the call.
        list.AddService(new TestService(&destroyed));
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(list.Get<TestService>(), first);
        list.AddService(new TestService(&destroyed, false));
        EXPECT_EQ(destroyed, 2);
        list.AddService(new TEV::Steam);
        list.AddService(new TEV::Gog);
        list.AddService(new TEV::GooglePlayServices(Kiln::String("mapping.yaml")));
        EXPECT_EQ(list.Get<TEV::Steam>(), nullptr);
        // The text matches, but the lookup compares addresses, and this literal is a different
        // array from TestService::CLASS_NAME.
        EXPECT_EQ(list.GetService("TestService"), nullptr) << "a class is its CLASS_NAME string itself";
        // Null and an unknown class name must both pass without effect.
        list.AddService(nullptr);
        list.ShowAchievementsGui("NoSuchService");
    }
    // The refused duplicate, the unavailable one, and now the first service with its list.
    EXPECT_EQ(destroyed, 3) << "the list destroys what it holds";
}

TEST_F(GameServicesTest, ReportsGoOneAtATimeEachWithItsPercentageAtSending)
{
    TEV::GameCenter* gameCenter = signedInGameCenter();
    Ptr<TEV::Achievement> a = achievement("a", 10), b = achievement("b", 20), c = achievement("c", 30);
    game->GetGameSocialServices().ReportAchievement(a.Get(), 1);
    gameCenter->ReportAchievement(b.Get(), 1);
    gameCenter->ReportAchievement(c.Get(), 1);
    EXPECT_TRUE(gameCenter->reportInFlight);
    // The report in flight stays in the queue until it is answered, so the size is 3 and not 2.
    ASSERT_EQ(gameCenter->pendingReports.size(), 3u) << "the first in flight, two waiting";
    // The percentage is worked out when the report leaves the queue, so b arrives as 60 although
    // it was queued at 20.
    b->progress = 60;  // before it is sent
    pump();
    EXPECT_TRUE(gameCenter->pendingReports.empty());
    EXPECT_FALSE(gameCenter->reportInFlight);
    EXPECT_EQ(serviceList(), (std::map<std::string, int32>{{"a", 10}, {"b", 60}, {"c", 30}}));
}

TEST_F(GameServicesTest, SynchronisingResendsOnlyWhatTheServiceLacks)
{
    TEV::GameCenter* gameCenter = signedInGameCenter();
    gameCenter->ReportAchievement("behind", 50);
    pump();
    gameCenter->ReportAchievement("level", 100);
    pump();
    ASSERT_EQ(serviceList(), (std::map<std::string, int32>{{"behind", 50}, {"level", 100}}));
    std::map<Kiln::String, Ptr<TEV::Achievement>> all;
    for (Ptr<TEV::Achievement> one : {achievement("behind", 100), achievement("level", 100), achievement("new", 30),
                                      achievement("hidden", 30, 100, false), achievement("untouched", 0)})
        all[one->name] = one;
    // The service's own list is loaded first and compared. "behind" rises from 50 to 100 and "new"
    // is added with 30, while the invisible achievement and the one without progress never reach
    // the service.
    game->GetGameSocialServices().SynchronizeAchievements(all);
    EXPECT_TRUE(gameCenter->synchronizing);
    pump();
    EXPECT_FALSE(gameCenter->synchronizing);
    EXPECT_EQ(serviceList(), (std::map<std::string, int32>{{"behind", 100}, {"level", 100}, {"new", 30}}));

    // A list that comes with no synchronisation under way changes nothing.
    s3eIOSGameCenterAchievementList none{nullptr, 0, 0};
    // Called directly with an empty list, as a late or foreign load would do. Without a
    // synchronisation under way it must queue nothing.
    TEV::GameCenter::LoadAchievementsCallback(&none);
    EXPECT_TRUE(gameCenter->pendingReports.empty());
}

TEST_F(GameServicesTest, TheGroupPrefixAndTheConversionTableNameTheServicesAchievements)
{
    {
        // The temporary stream closes at the end of the statement, so the table is complete on
        // disk before the configuration names it.
        std::ofstream(Kiln::File::getRealPath("map.yaml").c_str()) << "achievements:\n  pre_mapped: svc.mapped\n";
    }
    configure("GCMapping: \"map.yaml\"\nGCGroupPrefix: \"pre_\"\n");
    TEV::GameCenter* gameCenter = signedInGameCenter();
    EXPECT_EQ(gameCenter->GetGCIdentifier(Kiln::String("pre_mapped")), "svc.mapped") << "the outer level may be left out";
    EXPECT_EQ(gameCenter->GetGCIdentifier(Kiln::String("other")), "other");
    Ptr<TEV::Achievement> mapped = achievement("mapped", 40), plain = achievement("plain", 5);
    // The prefix is added first and the table consulted second: "mapped" becomes "pre_mapped" and
    // then "svc.mapped". "plain" becomes "pre_plain", which the table lacks, so it is sent in that
    // form.
    gameCenter->ReportAchievement(mapped.Get(), 1);
    gameCenter->ReportAchievement(plain.Get(), 1);
    pump();
    EXPECT_EQ(serviceList(), (std::map<std::string, int32>{{"pre_plain", 5}, {"svc.mapped", 40}}));
}

TEST_F(GameServicesTest, SignedOutNothingIsReportedShownOrSynchronised)
{
    // With the local player signed out, SignIn gets its answer but authenticated stays false.
    // Every call below must then leave the queue and both flags untouched.
    s3eIOSGameCenterSetLocalPlayer_internal(S3E_FALSE);
    auto* gameCenter = new TEV::GameCenter;
    game->GetGameSocialServices().AddService(gameCenter);
    gameCenter->SignIn();
    pump();
    EXPECT_FALSE(gameCenter->authenticated);
    Ptr<TEV::Achievement> a = achievement("a", 50);
    gameCenter->ReportAchievement(a.Get(), 1);
    gameCenter->SynchronizeAchievements({{a->name, a}});
    gameCenter->ReportScore("rank", 10);
    gameCenter->ShowAchievementsGui();
    gameCenter->ShowAllLeaderboardsGui();
    EXPECT_TRUE(gameCenter->pendingReports.empty());
    EXPECT_FALSE(gameCenter->synchronizing);
    EXPECT_FALSE(gameCenter->reportInFlight);
    EXPECT_EQ(TEV::GameCenter::ErrorAsString(S3E_IOSGAMECENTER_ERR_UNAUTHENTICATED), std::string("UNAUTHENTICATED"));
    // A code without a name of its own falls back to the common text.
    EXPECT_EQ(TEV::GameCenter::ErrorAsString(s3eIOSGameCenterError(1005)), std::string("DEVICE/UNKNOWN"));
}

}  // namespace
