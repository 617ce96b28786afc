// The game's analytics collector: the launch count, the profile's counters and their file,
// the tutorial's attempts, and the names and parameters of the events as the upload sends
// them; nothing recorded or counted while a saved game is replayed.
#include "KQRecordingAnalytics.h"
#include "KQSessionFixture.h"

#include "KQAnalytics.h"
#include "KQGame.h"
#include "KQMissionHandler.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnDamagedFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Runs the analytics collector against real files in a test home directory and against a sink that
// records each event, so both outputs can be compared with exact texts. Most tests build their own
// collector, attach the sink, load a profile, call the collector's methods and then read the
// recorded events or the profile's anal.yaml. Files have to be planted before LoadSavedData, which
// is the call that reads them. The account number is set separately from the profile, so tests can
// tell which one an event carries. The last test uses the game's own collector instead, because it
// depends on the session's loading state.
class AnalyticsTest : public GameSessionFixture<KQ::Game> {
protected:
    // The base goes first because the lines after it need the home directory it provides. Ann and
    // Bob get empty directories without a counters file, so loading either one starts from an
    // empty record unless a test plants a file.
    void SetUp() override
    {
        GameSessionFixture<KQ::Game>::SetUp();
        // As start-up does once the settings are read: names keep their letter case.
        s3eFileReadConfig();
        std::filesystem::create_directories(home / "profiles" / "Ann");
        std::filesystem::create_directories(home / "profiles" / "Bob");
    }
    bool exists(const char* relative) const { return std::filesystem::exists(home / relative); }
    // The fixture owns the sink and a collector is only handed its address. As a member it
    // outlives the collectors that the tests create as locals.
    RecordingAnalytics sink;
};

TEST_F(AnalyticsTest, EveryLaunchCountsOnceAndABadCounterStartsAgain)
{
    // The number is read from the leading digits and then raised by one: "41abc" gives 41 and so
    // launch 42, and leading blanks are skipped. Text without digits, a negative number or one too
    // large starts again at 1. The upper edge is exact: 4294967294 still becomes 4294967295, the
    // largest 32-bit value, while 4294967295 itself would wrap to 0 and therefore restarts at 1.
    struct Case {
        const char* stored;  // null: no file
        uint32_t session;
        const char* written;
    } const cases[] = {
        {nullptr, 1, "1"},
        {"7", 8, "8"},
        {"41abc", 42, "42"},
        {"  41\n", 42, "42"},
        {"damaged", 1, "1"},
        {"", 1, "1"},
        {"-3", 1, "1"},
        {"4294967294", 4294967295u, "4294967295"},
        {"4294967295", 1, "1"},
        {"99999999999", 1, "1"},
        {"999999999999999999999999", 1, "1"},
    };
    for (const Case& c : cases) {
        // Each case has to remove the file the previous one left behind, or the case without a
        // file would count on from it.
        std::filesystem::remove(home / "sessions_cnt.txt");
        if (c.stored)
            plant("sessions_cnt.txt", c.stored);
        // A launch is counted once per collector object, so every case needs a new one.
        KQ::Analytics analytics;
        EXPECT_EQ(analytics.GetSessionNumber(), c.session) << (c.stored ? c.stored : "(none)");
        EXPECT_EQ(slurp("sessions_cnt.txt"), c.written) << (c.stored ? c.stored : "(none)");
        EXPECT_FALSE(exists("sessions_cnt.txt.tmp"));
    }
    // Each event of a run carries its launch.
    KQ::Analytics analytics;
    analytics.SetSink(&sink);
    analytics.Achievements();
    ASSERT_EQ(sink.events.size(), 1u);
    // The last case of the table left "1" in the file, which makes this collector launch 2. No
    // account number was set, so the event carries 0.
    EXPECT_EQ(sink.events[0].at("SessionNumber"), "2");
    EXPECT_EQ(sink.events[0].at("AccountNumber"), "0");
}

TEST_F(AnalyticsTest, TheReadersTellNoDataFromAnAbsentKey)
{
    KQ::Analytics analytics;
    // Gathers the five readers into one list of strings, so that a single comparison shows the
    // whole state. The attempt number and the waypoint tell the two empty states apart: -1 and ""
    // mean no data is loaded, 0 and "N/A" mean data is loaded but lacks the key. The other three
    // read the same in both.
    auto readers = [&]() {
        return std::vector<std::string>{
            analytics.IsTutorialRunning() ? "running" : "-", analytics.IsTutorialThrownOut() ? "thrown" : "-",
            std::to_string(analytics.GetTutorialAttempNumber()), analytics.GetLastWaypoint().c_str(),
            std::to_string(analytics.GetCampMissionsFinished())};
    };
    EXPECT_EQ(readers(), (std::vector<std::string>{"-", "-", "-1", "", "0"})) << "no data yet";
    // Without data the changers change nothing and nothing is written.
    analytics.StartTutorial();
    analytics.IncreaseTutorialAttempNumber();
    // Without data there is nowhere to keep the count, so each use is answered as a first one. The
    // second call would return 2 if the first had been remembered.
    EXPECT_EQ(analytics.SaveElementUsage(Kiln::String("Manual")), 1);
    EXPECT_EQ(analytics.SaveElementUsage(Kiln::String("Manual")), 1);
    EXPECT_EQ(readers(), (std::vector<std::string>{"-", "-", "-1", "", "0"}));

    analytics.LoadSavedData(Kiln::String("profiles/Ann/"));
    EXPECT_EQ(readers(), (std::vector<std::string>{"-", "-", "0", "N/A", "0"})) << "an empty record";
    EXPECT_FALSE(exists("profiles/Ann/anal.yaml")) << "written only by the first counted change";

    // Every value here differs from both the no-data and the absent-key answers, so a reader that
    // falls back to a default is noticed.
    plant("profiles/Bob/anal.yaml",
          "TutorialThrownOut: true\nTutorialAttempNumber: 3\nLastWaypoint: forge\n"
          "CampMissionsFinished: 4\n");
    analytics.LoadSavedData(Kiln::String("profiles/Bob/"));
    EXPECT_EQ(readers(), (std::vector<std::string>{"-", "thrown", "3", "forge", "4"}));
}

TEST_F(AnalyticsTest, AProfileChangeSavesTheOldDataFirstAndEndsTheNewProfilesLeftTutorial)
{
    KQ::Analytics analytics;
    analytics.SetSink(&sink);
    // The two lists have different lengths, so the 2 expected from GetStationsVisited can only
    // come from campStations (forge and lab), not from the waypoints or from both lists together.
    plant("profiles/Ann/anal.yaml", "campStations: [forge, lab]\ncampWaypoints: [start]\n");
    plant("profiles/Bob/anal.yaml", "TutorialRunning: true\nTutorialAttempNumber: 2\nTutorialThrownOut: false\n");
    analytics.LoadSavedData(Kiln::String("profiles/Ann/"));
    // This number stays set while Bob is loaded. The end event sent during that load therefore
    // carries 11, and callers get Bob's number into later events only by setting it after the
    // load.
    analytics.SetAccountNumber(11);
    EXPECT_EQ(analytics.GetStationsVisited(), 2);
    // Gives Ann a change that the check below can look for in her file once Bob is loaded.
    EXPECT_EQ(analytics.SaveElementUsage(Kiln::String("News")), 1);

    analytics.LoadSavedData(Kiln::String("profiles/Bob/"));
    // Ann's count reached her own file before Bob's was read.
    Ptr<Kiln::Config> ann = Kiln::Config::LoadFromYaml("profiles/Ann/anal.yaml");
    ASSERT_TRUE(ann);
    EXPECT_EQ((*ann)["uielement_News"].AsInt(), 1);
    // Bob's tutorial was left in an earlier run: one end, under the number still held.
    ASSERT_EQ(sink.events.size(), 1u);
    RecordingAnalytics::Event const& end = sink.events[0];
    EXPECT_EQ(end.name, "TutorialEnd");
    EXPECT_EQ(end.at("Result"), "Canceled");
    EXPECT_EQ(end.at("Rank"), "N/A");
    EXPECT_EQ(end.at("Credits"), "N/A");
    EXPECT_EQ(end.at("AttemptNumber"), "2");
    EXPECT_EQ(end.at("AccountNumber"), "11");
    EXPECT_FALSE(analytics.IsTutorialRunning());
    Ptr<Kiln::Config> bobEnded = Kiln::Config::LoadFromYaml("profiles/Bob/anal.yaml");
    // The key has to be present before its value is read, so that a file which merely lost the
    // mark does not pass as one where the tutorial has ended.
    ASSERT_TRUE(bobEnded && bobEnded->IsMap() && bobEnded->AsMapping()->HasKey("TutorialRunning"));
    EXPECT_FALSE((*bobEnded)["TutorialRunning"].AsBool()) << "the end is saved at once";
    analytics.SetAccountNumber(12);

    // Ann's visits are not Bob's: his first arrival at the forge is his own.
    EXPECT_EQ(analytics.GetStationsVisited(), 0);
    analytics.CampMoveToNode(Kiln::String("forge"));
    EXPECT_EQ(analytics.GetStationsVisited(), 1);
    Ptr<Kiln::Config> bob = Kiln::Config::LoadFromYaml("profiles/Bob/anal.yaml");
    ASSERT_TRUE(bob && bob->IsMap());
    // The arrival is looked up in the file and not only in memory. One entry means that Bob's list
    // holds the forge alone, without the two stations planted for Ann.
    ASSERT_TRUE(bob->AsMapping()->HasSeq("campStations"));
    EXPECT_EQ(bob->AsMapping()->GetValueAsSeq("campStations").size(), 1u);

    // Loading Bob again records nothing more.
    analytics.LoadSavedData(Kiln::String("profiles/Bob/"));
    // The first load saved TutorialRunning as false, so this one finds no tutorial left open and
    // the event count stays at 1.
    EXPECT_EQ(sink.events.size(), 1u);
}

// A damaged counters file is kept beside itself as ".bak" before the counters are written
// again, what of it still reads counts on, and the player is told; a file cut at any line end
// or byte is damaged too, never read as fewer counters without a word.
TEST_F(AnalyticsTest, ADamagedFileIsKeptToldAndReadAsFarAsItGoes)
{
    KQ::Analytics analytics;
    analytics.SetSink(&sink);
    struct Case {
        const char* what;
        std::string bytes;
        int news;  // the "News" count the file still gives
    };
    // These three damaged files hold no readable "News" count, so the next use must return 0 + 1 =
    // 1. The cut cases added below carry -1 instead, because whether the count survives depends on
    // where the cut falls.
    std::vector<Case> cases = {{"not a mapping", "[not, a, mapping]\n", 0},
                               {"cut in a flow", "TutorialRunning: [true\n", 0},
                               {"just text", "just text\n", 0}};
    // The game's own file, cut at every line end and at bytes between.
    std::filesystem::create_directories(home / "profiles/Cy");
    // Cy's file is built by the collector itself, so the cuts go through the format the game
    // really writes. Three uses of "News" and twelve other elements make it long enough for many
    // different cuts.
    analytics.LoadSavedData(Kiln::String("profiles/Cy/"));
    for (int i = 0; i < 3; ++i)
        analytics.SaveElementUsage(Kiln::String("News"));
    for (int i = 0; i < 12; ++i)
        analytics.SaveElementUsage(Kiln::String::Format("Element%02d", i));
    const std::string whole = slurp("profiles/Cy/anal.yaml");
    ASSERT_GT(whole.size(), 100u);
    // Byte positions 5, 42, 79 and so on are cut as well as every line end, which gives pieces of
    // 6, 43 and 80 bytes. The bound leaves out the last byte, because a cut there would be the
    // whole file, and that is no damage.
    for (size_t at = 0; at + 1 < whole.size(); ++at)
        if (whole[at] == '\n' || at % 37 == 5)
            cases.push_back({"cut", whole.substr(0, at + 1), -1});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(c.bytes.size()));
        // Leaving a profile writes its counters: Bob's go before his file is planted.
        analytics.LoadSavedData(Kiln::String("profiles/Ann/"));
        plant("profiles/Bob/anal.yaml", c.bytes);
        // An old copy has to go, or the comparison below could be met by one from an earlier case.
        std::filesystem::remove(home / "profiles/Bob/anal.yaml.bak");
        // Taking a notice also clears it. This call discards what is left from earlier, so that
        // the next one can only answer for the load between them.
        Kiln::DamagedFiles::TakeNotice(Kiln::DamagedFiles::ANALYTICS);
        analytics.LoadSavedData(Kiln::String("profiles/Bob/"));
        // Damage must not leave the collector without data: the counters have to go on working on
        // whatever could be read.
        ASSERT_TRUE(analytics.GetSavedData());
        EXPECT_TRUE(Kiln::DamagedFiles::TakeNotice(Kiln::DamagedFiles::ANALYTICS));
        EXPECT_EQ(slurp("profiles/Bob/anal.yaml.bak"), c.bytes);
        // This use also saves the counters again over the damaged file, which is why the copy is
        // compared once more afterwards.
        const int news = analytics.SaveElementUsage(Kiln::String("News"));
        // For a cut file both outcomes are right: 4 when the stored count of 3 was still readable,
        // 1 when it was lost. Any other number would mean that a wrong count was read.
        if (c.news >= 0)
            EXPECT_EQ(news, c.news + 1);
        else
            EXPECT_TRUE(news == 1 || news == 4) << news;
        EXPECT_EQ(slurp("profiles/Bob/anal.yaml.bak"), c.bytes) << "the copy outlives the next save";
        // What was written again reads whole.
        analytics.LoadSavedData(Kiln::String("profiles/Bob/"));
        EXPECT_FALSE(Kiln::DamagedFiles::TakeNotice(Kiln::DamagedFiles::ANALYTICS));
    }
    // The whole file is no damage.
    analytics.LoadSavedData(Kiln::String("profiles/Ann/"));
    // The uncut file is the counter-check: it raises no notice and its count of 3 goes on to 4.
    // Ann is loaded first here too, since leaving Bob later would overwrite the planted file.
    plant("profiles/Bob/anal.yaml", whole);
    analytics.LoadSavedData(Kiln::String("profiles/Bob/"));
    EXPECT_FALSE(Kiln::DamagedFiles::TakeNotice(Kiln::DamagedFiles::ANALYTICS));
    EXPECT_EQ(analytics.SaveElementUsage(Kiln::String("News")), 4);
}

TEST_F(AnalyticsTest, EachTutorialAttemptEndsAsThrownOutCanceledOrFinished)
{
    KQ::Analytics analytics;
    analytics.SetSink(&sink);
    analytics.LoadSavedData(Kiln::String("profiles/Ann/"));
    // How an attempt ends depends on the result passed in and on the steps reached. Leaving after
    // step 1 alone gives "ThrownOut", leaving after step 2 or later gives "Canceled", and
    // finishing gives "Finished". A rank or credits of -1 is sent as "N/A", while 2 and 31 go out
    // as they are.
    struct Case {
        int lastStep;  // the steps reached, 1 to this
        KQ::Analytics::TutorialEndResult result;
        int rank;
        int credits;
        const char* outcome;
        const char* rankText;
        const char* creditsText;
    } const cases[] = {
        {1, KQ::Analytics::TUTORIAL_LEFT, -1, -1, "ThrownOut", "N/A", "N/A"},
        {2, KQ::Analytics::TUTORIAL_LEFT, -1, -1, "Canceled", "N/A", "N/A"},
        {5, KQ::Analytics::TUTORIAL_LEFT, -1, -1, "Canceled", "N/A", "N/A"},
        {22, KQ::Analytics::TUTORIAL_FINISHED, 2, 31, "Finished", "2", "31"},
    };
    int attempt = 0;
    for (const Case& c : cases) {
        // Step 1 opens a new attempt and the later steps stay in it. Each case starts at step 1,
        // so the expected number grows by one per case, over the same profile data.
        ++attempt;
        sink.events.clear();
        for (int step = 1; step <= c.lastStep; ++step) {
            analytics.TutorialStep(Kiln::String::Format("%dStep", step), step);
            EXPECT_TRUE(analytics.IsTutorialRunning());
        }
        analytics.TutorialEnd(c.result, c.rank, c.credits);
        // One event per step and one for the end: the last case gives 22 + 1 = 23.
        ASSERT_EQ(sink.events.size(), size_t(c.lastStep + 1));
        for (int step = 0; step < c.lastStep; ++step) {
            RecordingAnalytics::Event const& e = sink.events[size_t(step)];
            EXPECT_EQ(e.name, "TutorialStep");
            // The complete key list is compared, so a parameter that is added, dropped or renamed
            // fails here, even if the values checked below are right.
            EXPECT_EQ(e.keys(), (std::vector<std::string>{"AccountNumber", "AttemptNumber", "Name", "SessionNumber",
                                                          "StepNumber"}));
            EXPECT_EQ(e.at("Name"), std::to_string(step + 1) + "Step");
            EXPECT_EQ(e.at("StepNumber"), std::to_string(step + 1));
            EXPECT_EQ(e.at("AttemptNumber"), std::to_string(attempt)) << c.outcome;
        }
        RecordingAnalytics::Event const& end = sink.events.back();
        EXPECT_EQ(end.name, "TutorialEnd");
        EXPECT_EQ(end.keys(), (std::vector<std::string>{"AccountNumber", "AttemptNumber", "Credits", "Rank", "Result",
                                                        "SessionNumber"}));
        EXPECT_EQ(end.at("Result"), c.outcome);
        EXPECT_EQ(end.at("Rank"), c.rankText);
        EXPECT_EQ(end.at("Credits"), c.creditsText);
        EXPECT_EQ(end.at("AttemptNumber"), std::to_string(attempt));
        EXPECT_FALSE(analytics.IsTutorialRunning());
    }
    // The marks are in the file: the next run knows the attempts.
    KQ::Analytics next;
    next.LoadSavedData(Kiln::String("profiles/Ann/"));
    EXPECT_EQ(next.GetTutorialAttempNumber(), 4);
    EXPECT_FALSE(next.IsTutorialRunning());
}

TEST_F(AnalyticsTest, AMissionStartNamesItsKindFirstCampaignThenExpansion)
{
    KQ::Analytics analytics;
    analytics.SetSink(&sink);
    // The rows set several flags at once to show which one wins. Campaign beats pass-and-play,
    // online and multiplayer; the challenge beats pass-and-play; pass-and-play beats online. An
    // online game is "online_mission" with the multiplayer flag and "online" without it, and that
    // flag alone gives "custom".
    struct Case {
        bool campaign, challenge, passAndPlay, online, multiplayerMission;
        const char* type;
    } const cases[] = {
        {true, false, true, true, true, "campaign"},  {false, true, true, false, false, "void_relics"},
        {false, false, true, true, false, "PaP"},     {false, false, false, true, true, "online_mission"},
        {false, false, false, true, false, "online"}, {false, false, false, false, true, "custom"},
    };
    for (const Case& c : cases) {
        KQ::MissionDescription m;
        m.name = "sandbox";
        m.missionScriptName = "script7";
        m.isCampaignMission = c.campaign;
        m.isSingleplayerChallenge = c.challenge;
        m.isPassAndPlay = c.passAndPlay;
        m.isOnline = c.online;
        m.isMultiplayerMission = c.multiplayerMission;
        // The numbers from here on all differ (17, 3, 2, 4 and 1), so two parameters that were
        // swapped in the event would be noticed.
        m.missionId = 17;
        m.rounds.resize(3);
        m.onlineGameSpeed = 2;
        m.challengeMission.missionIndex = 4;
        m.challengeMission.difficulty = 1;
        Ptr<KQ::MissionHandler> handler = new KQ::MissionHandler(m);
        sink.events.clear();
        analytics.StartMission(handler.Get());
        // No profile was loaded in this test: a mission start is sent even without saved data.
        ASSERT_EQ(sink.events.size(), 1u);
        RecordingAnalytics::Event const& e = sink.events[0];
        EXPECT_EQ(e.name, "StartMission");
        EXPECT_EQ(e.at("Type"), c.type);
        EXPECT_EQ(e.keys(), (std::vector<std::string>{"AccountNumber", "MissionName", "MissionScriptName",
                                                      "MultiplayerMissionID", "OnlineGameSpeed", "RoundsCnt",
                                                      "SessionNumber", "Type", "VRMissionIndex", "VRMissionStars"}));
        EXPECT_EQ(e.at("MissionName"), "sandbox");
        EXPECT_EQ(e.at("MissionScriptName"), "script7");
        EXPECT_EQ(e.at("MultiplayerMissionID"), "17");
        EXPECT_EQ(e.at("RoundsCnt"), "3");
        EXPECT_EQ(e.at("OnlineGameSpeed"), "2");
        EXPECT_EQ(e.at("VRMissionIndex"), "4");
        EXPECT_EQ(e.at("VRMissionStars"), "1");
    }
}

TEST_F(AnalyticsTest, VolumesAreWholePercentRoundedHalfUp)
{
    // The volume times 100 is rounded with halves going up: 0.126 gives 12.6 and so 13, 0.995
    // gives 99.5 and so 100, 0.004 gives 0.4 and so 0. The last row is delicate: 0.005f lies
    // slightly below 0.005, and only a product rounded to float reaches 0.5 and gives 1. In double
    // precision it would stay just under and give 0.
    struct Case {
        float volume;
        int32_t percent;
    } const cases[] = {{0.5f, 50}, {0.126f, 13}, {0.995f, 100}, {1.0f, 100}, {0.0f, 0}, {0.004f, 0}, {0.005f, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(KQ::Analytics::VolumePercent(c.volume), c.percent) << c.volume;

    KQ::Analytics analytics;
    analytics.SetSink(&sink);
    analytics.LoadSavedData(Kiln::String("profiles/Ann/"));
    // Sound comes first and music second. The two calls use different values on each side, so
    // exchanged arguments would show, and the second call has to raise TimesUsed to 2.
    analytics.PauseSoundAndMusicVolume(0.126f, 0.995f);
    analytics.PauseSoundAndMusicVolume(1.0f, 0.0f);
    ASSERT_EQ(sink.events.size(), 2u);
    RecordingAnalytics::Event const& e = sink.events[1];
    EXPECT_EQ(e.name, "PauseVolume");
    EXPECT_EQ(e.keys(), (std::vector<std::string>{"AccountNumber", "MissionsFinished", "MusicVolume", "SessionNumber",
                                                  "SoundVolume", "StationsVisited", "TimesUsed"}));
    EXPECT_EQ(sink.events[0].at("SoundVolume"), "13");
    EXPECT_EQ(sink.events[0].at("MusicVolume"), "100");
    EXPECT_EQ(e.at("SoundVolume"), "100");
    EXPECT_EQ(e.at("MusicVolume"), "0");
    EXPECT_EQ(e.at("TimesUsed"), "2");
    EXPECT_EQ(e.at("MissionsFinished"), "0");
    EXPECT_EQ(e.at("StationsVisited"), "0");
}

TEST_F(AnalyticsTest, ShortCodesGoAloneAndNothingGoesWithoutASink)
{
    using Op = void (KQ::Analytics::*)();
    // Each row pairs a method without parameters with the event name it sends. NewProfileCreated
    // also has an overload that takes an account number, so its row needs the cast to pick the
    // right one.
    struct Case {
        Op op;
        const char* code;
    } const cases[] = {
        {&KQ::Analytics::ShowProfilesList, "PWS"},
        {&KQ::Analytics::DeleteProfileConfirmed, "PWD"},
        {&KQ::Analytics::SwitchProfiles, "PWSW"},
        {&KQ::Analytics::CloseProfilesList, "PWC"},
        {&KQ::Analytics::ShowCreateProfileDialog, "PCS"},
        {static_cast<Op>(&KQ::Analytics::NewProfileCreated), "PCCR"},
        {&KQ::Analytics::CreatingProfileCanceled, "PCC"},
        {&KQ::Analytics::LoginOnlineDialog, "OLS"},
        {&KQ::Analytics::LoginOnlineCloseDialog, "OLC"},
        {&KQ::Analytics::LoginOnlineLoginBtnTapped, "OLB"},
        {&KQ::Analytics::LoginOnlineLoginSuccess, "OLLOK"},
        {&KQ::Analytics::LoginOnlineLoginFail, "OLLF"},
        {&KQ::Analytics::LoginOnlineCreateNew, "OLN"},
        {&KQ::Analytics::LoginOnlineForgot, "OLF"},
        {&KQ::Analytics::CreateAccountWindow, "CAS"},
        {&KQ::Analytics::CreateAccountClose, "CAC"},
        {&KQ::Analytics::CreateAccount, "CACB"},
        {&KQ::Analytics::CreateAccSuccess, "CAOK"},
        {&KQ::Analytics::CreateAccFail, "CAF"},
        {&KQ::Analytics::ManageOnlineProfile, "OAM"},
        {&KQ::Analytics::PrivacyPolicy, "TSPP"},
        {&KQ::Analytics::SyncDialog, "SYS"},
        {&KQ::Analytics::SyncDialogAccept, "SYA"},
        {&KQ::Analytics::SyncDialogRefuse, "SYR"},
        {&KQ::Analytics::MoreGames, "MRS"},
        {&KQ::Analytics::GDPROpen, "GDPR"},
        {&KQ::Analytics::GDPRN, "GDPRN"},
        {&KQ::Analytics::GDPRY, "GDPRY"},
        {&KQ::Analytics::GDPRYes, "GDPRXY"},
        {&KQ::Analytics::GDPRNo, "GDPRXN"},
        {&KQ::Analytics::GDPRPP, "GDPRPP"},
    };
    KQ::Analytics analytics;
    analytics.LoadSavedData(Kiln::String("profiles/Ann/"));
    // A number is set so that the empty parameter lists below mean it was left out on purpose, not
    // that there was none to send.
    analytics.SetAccountNumber(5);
    // The first pass runs without a sink. Its calls have to be dropped for good: if they were kept
    // and sent once a sink is set, the event count below would be twice the table.
    for (const Case& c : cases)
        (analytics.*c.op)();
    EXPECT_FALSE(exists("profiles/Ann/anal.yaml")) << "a short code changes nothing";
    analytics.SetSink(&sink);
    for (const Case& c : cases)
        (analytics.*c.op)();
    ASSERT_EQ(sink.events.size(), std::size(cases));
    // The calls were made in table order, so event n belongs to row n.
    for (size_t n = 0; n < std::size(cases); ++n) {
        EXPECT_EQ(sink.events[n].name, cases[n].code);
        EXPECT_TRUE(sink.events[n].params.empty()) << cases[n].code;
    }
    EXPECT_FALSE(exists("profiles/Ann/anal.yaml"));
}

TEST_F(AnalyticsTest, WithoutASinkEveryCounterStillMoves)
{
    // SetSink is not called in this test. The counters are read back from the file, which shows
    // that counting and saving do not depend on an event being sent.
    KQ::Analytics analytics;
    analytics.LoadSavedData(Kiln::String("profiles/Ann/"));
    analytics.Facebook();
    analytics.ChangeLanguage(Kiln::String("DE"));
    analytics.PauseSoundAndMusicVolume(0.5f, 0.5f);
    analytics.TutorialStep(Kiln::String("1Start"), 1);
    analytics.TutorialEnd(KQ::Analytics::TUTORIAL_LEFT, -1, -1);
    Ptr<Kiln::Config> file = Kiln::Config::LoadFromYaml("profiles/Ann/anal.yaml");
    ASSERT_TRUE(file);
    EXPECT_EQ((*file)["uielement_Facebook"].AsInt(), 1);
    EXPECT_EQ((*file)["uielement_ChangeLanguage"].AsInt(), 1);
    EXPECT_EQ((*file)["uielement_PauseVolume"].AsInt(), 1);
    // Step 1 raised the attempt to 1 and the end cleared the running mark. Both reach the file
    // although neither event went anywhere.
    EXPECT_EQ((*file)["TutorialAttempNumber"].AsInt(), 1);
    EXPECT_FALSE((*file)["TutorialRunning"].AsBool());
    EXPECT_FALSE(exists("profiles/Ann/anal.yaml.tmp"));
}

TEST_F(AnalyticsTest, TheSmallerEventsCarryTheirOwnKeys)
{
    KQ::Analytics analytics;
    analytics.SetSink(&sink);
    // The planted counts show whether an event uses the stored state: Facebook has to go on from 4
    // to 5, while an element missing from the file starts at 1.
    plant("profiles/Ann/anal.yaml",
          "CampMissionsFinished: 3\ncampStations: [forge, lab, mine2]\n"
          "uielement_Facebook: 4\n");
    analytics.LoadSavedData(Kiln::String("profiles/Ann/"));
    analytics.SetAccountNumber(21);
    analytics.Facebook();
    analytics.FlightInfoPanel();
    analytics.NewProfileCreated(22);
    analytics.Achievements();
    analytics.HelpScene(Kiln::String("help_build"));
    analytics.ChangeLanguage(Kiln::String("FR"));
    analytics.RateUs(101);
    analytics.RateUsLater();
    // Eight calls make seven events, because RateUs only notes where the question was asked. The
    // event follows with the answer, here RateUsLater.
    ASSERT_EQ(sink.events.size(), 7u);
    using Keys = std::vector<std::string>;
    EXPECT_EQ(sink.events[0].name, "UIElementUsed");
    EXPECT_EQ(sink.events[0].keys(), (Keys{"AccountNumber", "Name", "SessionNumber", "TimesUsed"}));
    EXPECT_EQ(sink.events[0].at("Name"), "Facebook");
    EXPECT_EQ(sink.events[0].at("TimesUsed"), "5");
    EXPECT_EQ(sink.events[1].at("Name"), "FlightInfoPanel");
    EXPECT_EQ(sink.events[1].at("TimesUsed"), "1");
    // The new profile's own number, not the active one's.
    EXPECT_EQ(sink.events[2].name, "NewProfileCreated");
    EXPECT_EQ(sink.events[2].keys(), (Keys{"AccountNumber", "SessionNumber"}));
    // Passing 22 must not change the collector's own number: the Achievements event after it
    // carries 21 again.
    EXPECT_EQ(sink.events[2].at("AccountNumber"), "22");
    EXPECT_EQ(sink.events[3].name, "Achievements");
    EXPECT_EQ(sink.events[3].keys(), (Keys{"AccountNumber", "SessionNumber"}));
    EXPECT_EQ(sink.events[3].at("AccountNumber"), "21");
    EXPECT_EQ(sink.events[4].name, "OverlayHelp");
    EXPECT_EQ(sink.events[4].keys(), (Keys{"AccountNumber", "Name", "SessionNumber"}));
    EXPECT_EQ(sink.events[4].at("Name"), "help_build");
    EXPECT_EQ(sink.events[5].name, "ChangeLanguage");
    EXPECT_EQ(sink.events[5].keys(),
              (Keys{"AccountNumber", "Language", "MissionsFinished", "SessionNumber", "StationsVisited", "TimesUsed"}));
    EXPECT_EQ(sink.events[5].at("Language"), "FR");
    EXPECT_EQ(sink.events[5].at("TimesUsed"), "1");
    EXPECT_EQ(sink.events[5].at("MissionsFinished"), "3");
    EXPECT_EQ(sink.events[5].at("StationsVisited"), "3");
    EXPECT_EQ(sink.events[6].name, "RateUs");
    // The rating event sends the same two counters as ChangeLanguage but under other key names,
    // CampMissionsFinished and CampStationsVisited. The two sets are not interchangeable.
    EXPECT_EQ(sink.events[6].keys(), (Keys{"AccountNumber", "CampMissionsFinished", "CampStationsVisited", "Location",
                                           "RateUs", "SessionNumber"}));
    EXPECT_EQ(sink.events[6].at("Location"), "ach_completion_feats");
    EXPECT_EQ(sink.events[6].at("RateUs"), "later");
    EXPECT_EQ(sink.events[6].at("CampMissionsFinished"), "3");
    EXPECT_EQ(sink.events[6].at("CampStationsVisited"), "3");
}

TEST_F(AnalyticsTest, EveryRatingLocationHasItsTextAndAnyOtherIsAnError)
{
    KQ::Analytics analytics;
    // The codes have gaps, so the unknown ones are tried inside the range (5, between 4 and 7) as
    // well as just outside it (-1 and 104). Each of them gives "error", not the text of a
    // neighbour.
    struct Case {
        int code;
        const char* text;
    } const cases[] = {
        {0, "brownHome"},
        {1, "forge"},
        {2, "mine2"},
        {3, "lab"},
        {4, "online_rank_4"},
        {7, "online_rank_7"},
        {11, "online_rank_11"},
        {14, "online_rank_14"},
        {17, "online_rank_17"},
        {21, "online_rank_21"},
        {24, "online_rank_24"},
        {27, "online_rank_27"},
        {30, "online_rank_30"},
        {100, "ach_completion_campaign"},
        {101, "ach_completion_feats"},
        {102, "n_offline_achievements"},
        {103, "camp_victory"},
        {5, "error"},
        {-1, "error"},
        {104, "error"},
    };
    // The location before any question is the same text as for code 0, so it cannot tell "not
    // asked yet" from "asked there".
    EXPECT_EQ(analytics.GetRateUsLocation(), "brownHome") << "until a question is asked";
    for (const Case& c : cases) {
        analytics.RateUs(c.code);
        EXPECT_EQ(analytics.GetRateUsLocation(), c.text) << c.code;
    }
    analytics.SetSink(&sink);
    // One question is followed by two answers, and both are sent: the location stays noted until
    // the next RateUs. An unknown code does not hold the event back, it goes out with "error".
    analytics.RateUs(5);
    analytics.RateUsYes();
    analytics.RateUsNo();
    ASSERT_EQ(sink.events.size(), 2u);
    EXPECT_EQ(sink.events[0].at("Location"), "error");
    EXPECT_EQ(sink.events[0].at("RateUs"), "yes");
    EXPECT_EQ(sink.events[1].at("RateUs"), "no");
}

TEST_F(AnalyticsTest, EachDialogueKindHasItsText)
{
    KQ::Analytics::DialogData dialog;
    EXPECT_EQ(dialog.GetTypeString(), "Others");
    // A new dialogue starts as "Others", the same text as type 3. Numbers outside the four kinds
    // give an empty text, unlike the rating locations, where an unknown code gives "error".
    struct Case {
        int type;
        const char* text;
    } const cases[] = {{0, "Campaign"}, {1, "VoidRelics"}, {2, "Tutorial"}, {3, "Others"}, {4, ""}, {-1, ""}};
    for (const Case& c : cases) {
        dialog.type = KQ::Analytics::DialogType(c.type);
        EXPECT_EQ(dialog.GetTypeString(), c.text) << c.type;
    }
    KQ::Analytics analytics;
    analytics.SetDialogType(KQ::Analytics::DIALOG_TUTORIAL);
    EXPECT_EQ(analytics.GetDialog().GetTypeString(), "Tutorial");
}

// A saved game replayed goes through its tutorial steps, its start and its taps again: none
// of them is recorded or counted a second time.
TEST_F(AnalyticsTest, AGameBeingLoadedRecordsAndCountsNothing)
{
    KQ::Analytics& analytics = game->GetAnalytics();
    analytics.SetSink(&sink);
    analytics.LoadSavedData(Kiln::String("profiles/Ann/"));
    // This one step before the loading sets the state that has to survive it: attempt 1, running,
    // and marked as thrown out, since only step 1 was reached.
    analytics.TutorialStep(Kiln::String("1Start"), 1);
    ASSERT_EQ(sink.events.size(), 1u);
    KQ::MissionDescription tutorial;
    tutorial.isTutorial = true;
    Ptr<KQ::MissionHandler> handler = new KQ::MissionHandler(tutorial);

    // From here until the flag is cleared, each call would leave a trace if it were not held back.
    // Step 1 would open attempt 2, step 2 would clear the thrown-out mark, and the end would clear
    // the running mark.
    session->SetIsLoading(true);
    analytics.TutorialStep(Kiln::String("1Start"), 1);
    analytics.TutorialStep(Kiln::String("2Overview"), 2);
    analytics.StartMission(handler.Get());
    analytics.Facebook();
    analytics.ChangeLanguage(Kiln::String("DE"));
    analytics.PauseSoundAndMusicVolume(0.5f, 0.5f);
    analytics.ShowProfilesList();
    analytics.TutorialEnd(KQ::Analytics::TUTORIAL_FINISHED, 1, 10);
    EXPECT_EQ(analytics.SaveElementUsage(Kiln::String("News")), 1);
    EXPECT_EQ(sink.events.size(), 1u);
    EXPECT_EQ(analytics.GetTutorialAttempNumber(), 1);
    EXPECT_TRUE(analytics.IsTutorialThrownOut());
    EXPECT_TRUE(analytics.IsTutorialRunning());

    session->SetIsLoading(false);
    // The same call that was ignored during loading now counts. It continues attempt 1 instead of
    // opening a new one, and reaching step 2 takes back the thrown-out mark.
    analytics.TutorialStep(Kiln::String("2Overview"), 2);
    ASSERT_EQ(sink.events.size(), 2u);
    EXPECT_EQ(sink.events[1].at("AttemptNumber"), "1");
    EXPECT_FALSE(analytics.IsTutorialThrownOut());
    // The game's collector belongs to the base fixture, whose members are destroyed after this
    // class's sink. Without this line it would be left holding the address of a sink that no
    // longer exists.
    analytics.SetSink(nullptr);
}

}  // namespace
