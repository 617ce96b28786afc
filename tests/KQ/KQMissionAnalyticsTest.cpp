// The analytics of the single-player progressions and of reading: campaign and expansion
// mission starts and ends with their counters, waypoints and stations, the dialogues' reading
// statistics and the two timed views (web pages and card details).
#include "KQRecordingAnalytics.h"
#include "KQSessionFixture.h"

#include "KQAnalytics.h"
#include "KQCampaignFile.h"
#include "KQCampaignScript.h"
#include "KQCampaignScriptHandler.h"
#include "KQCampaignScriptItem.h"
#include "KQGame.h"
#include "KQMissionHandler.h"
#include "KQPauseScene.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipPlan.h"

#include "Kiln/KilnConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Keys = std::vector<std::string>;

// Calls the analytics the way the game does and checks two results: the events that reach the
// recording sink and the counters written to the profile's anal.yaml. Most tests use the fixture's
// own analytics object and load the profile themselves, because what happens without loaded data
// is tested too. Tests that depend on game frames, on the loading state or on the pause menu
// attach the same sink to the game's analytics instead, and detach it at the end.
class MissionAnalyticsTest : public GameSessionFixture<KQ::Game> {
protected:
    void SetUp() override
    {
        GameSessionFixture<KQ::Game>::SetUp();
        s3eFileReadConfig();
        // The profile's folder has to exist before the analytics can write a file into it.
        std::filesystem::create_directories(home / "profiles" / "Ann");
        analytics.SetSink(&sink);
    }
    bool saved() const { return std::filesystem::exists(home / "profiles/Ann/anal.yaml"); }
    // Reads the file anew on each call, so it shows what was saved and not what the object
    // remembers. A missing file, a file that is no map and a missing key all give -1, which no
    // counter starting at 0 can reach.
    int32_t stored(const char* key)
    {
        Ptr<Kiln::Config> file = Kiln::Config::LoadFromYaml("profiles/Ann/anal.yaml");
        if (!file || !file->IsMap() || !file->AsMapping()->HasKey(key))
            return -1;
        return (*file)[key].AsInt();
    }
    // Campaign mission m1 from A to B.
    Ptr<KQ::MissionHandler> campaignMission()
    {
        // Stations and script name together make the name under which events and counters run:
        // "A_B_m1".
        KQ::MissionDescription m;
        m.missionScriptName = "m1";
        m.SetCampaignMission("A", "B", "path");
        return new KQ::MissionHandler(m);
    }
    // The local player: finished second with 12 credits on a ship of the plan "classI".
    Ptr<KQ::Player> pilot(bool resigned)
    {
        Ptr<KQ::Player> p = new KQ::Player;
        p->ship = new KQ::Ship;
        p->ship->plan = new KQ::ShipPlan;
        p->ship->plan->name = "classI";
        p->ship->resigned = resigned;
        KQ::PlayerScore score;
        score.cash = 12;
        p->scores = {score};
        // The order counts from 0, so 1 is second place and is reported as "2".
        p->SetFinalOrder(1);
        return p;
    }

    // Declared before analytics and so destroyed after it: the object never points to a sink that
    // is gone.
    RecordingAnalytics sink;
    KQ::Analytics analytics;
};

TEST_F(MissionAnalyticsTest, ACampaignEndReportsHowItEndedAndOnlyASuccessIsSaved)
{
    // result is the number handed in and resultVariable what the event shows: 5 stays "5", while
    // -1 and -7 become "N/A". Order and score are kept for a ship that resigned or gave up but are
    // "N/A" for the three forfeits, and only a flight without any of these counts as a transit.
    struct Case {
        const char* name;
        bool gaveUp, resigned, forfeitFlight, forfeitBuilding, forfeitMenu, success;
        int result;
        const char* outcome;
        const char* transit;
        const char* order;
        const char* score;
        const char* resultVariable;
    } const cases[] = {
        {"gave up and resigned", true, true, false, false, false, false, 3, "GaveUp", "false", "2", "12", "3"},
        {"resigned", false, true, false, false, false, false, 0, "Destroyed", "false", "2", "12", "0"},
        {"forfeit in flight", false, false, true, false, false, false, -1, "ForfeitFlight", "false", "N/A", "N/A",
         "N/A"},
        {"forfeit in building", false, false, false, true, false, false, -1, "ForfeitBuilding", "false", "N/A", "N/A",
         "N/A"},
        {"left unfinished", false, false, false, false, true, false, 5, "ForfeitMenu", "false", "N/A", "N/A", "5"},
        {"flown and lost", false, false, false, false, false, false, -7, "Flown", "true", "2", "12", "N/A"},
    };
    Ptr<KQ::MissionHandler> mission = campaignMission();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the old file each case loads empty counters.
        std::filesystem::remove(home / "profiles/Ann/anal.yaml");
        analytics.LoadSavedData(Kiln::String("profiles/Ann/"));
        // The give-up is remembered in the analytics and used by the next mission end. In the
        // first case it wins over the ship's loss.
        if (c.gaveUp)
            analytics.CampGaveUp();
        // Removed again, so that saved() below can only find what the mission end wrote and not
        // something from loading or giving up.
        std::filesystem::remove(home / "profiles/Ann/anal.yaml");
        sink.events.clear();
        Ptr<KQ::Player> me = pilot(c.resigned);
        analytics.CampMissionEnd(mission.Get(), me.Get(), c.forfeitFlight, c.forfeitBuilding, c.forfeitMenu, c.success,
                                 c.result);
        ASSERT_EQ(sink.events.size(), 1u);
        RecordingAnalytics::Event const& e = sink.events[0];
        EXPECT_EQ(e.name, "CampMissionEnd");
        // The complete key list in alphabetical order, so that a parameter added or lost fails
        // here.
        EXPECT_EQ(e.keys(), (Keys{"AccountNumber", "AttemptNumber", "EndStation", "FinalOrder", "FirstSuccess",
                                  "LastWaypoint", "MissionsFinished", "Name", "PreviousSuccesses", "Result",
                                  "ResultVariable", "Score", "SessionNumber", "ShipLevel", "ShipType",
                                  "StartingStation", "StationsVisited", "Success", "Transit"}));
        EXPECT_EQ(e.at("Name"), "A_B_m1");
        EXPECT_EQ(e.at("Result"), c.outcome);
        EXPECT_EQ(e.at("Transit"), c.transit);
        EXPECT_EQ(e.at("FinalOrder"), c.order);
        EXPECT_EQ(e.at("Score"), c.score);
        EXPECT_EQ(e.at("ResultVariable"), c.resultVariable);
        EXPECT_EQ(e.at("Success"), "false");
        EXPECT_EQ(e.at("ShipType"), "classI");
        EXPECT_EQ(e.at("MissionsFinished"), "0");
        EXPECT_FALSE(saved()) << "nothing is saved after a mission without success";
        // The give-up was cleared: the next end is the ship's own.
        sink.events.clear();
        analytics.CampMissionEnd(mission.Get(), me.Get(), false, false, false, false, 0);
        // Called with no forfeit and no new give-up. The two resigned ships now give "Destroyed",
        // also the one that had given up before, and the others "Flown".
        EXPECT_EQ(sink.events.at(0).at("Result"), c.resigned ? "Destroyed" : "Flown");
    }

    // The pause menu's forfeit tells building from flight by the phase.
    for (int phase : {0, 1}) {
        // The mission object is shared by all rounds; only its phase changes, 0 for building and 1
        // for flight.
        sink.events.clear();
        mission->phase = phase;
        Ptr<KQ::Player> me = pilot(false);
        analytics.CampMissionForfeit(mission.Get(), me.Get());
        ASSERT_EQ(sink.events.size(), 1u);
        EXPECT_EQ(sink.events[0].at("Result"), phase == 1 ? "ForfeitFlight" : "ForfeitBuilding");
        // A forfeit from the menu hands over no result, so there is no number to show.
        EXPECT_EQ(sink.events[0].at("ResultVariable"), "N/A");
        EXPECT_EQ(sink.events[0].at("Success"), "false");
    }
    EXPECT_FALSE(saved());
}

TEST_F(MissionAnalyticsTest, CampaignAttemptsCountAtStartsAndEverySuccessCountsAsFinished)
{
    analytics.LoadSavedData(Kiln::String("profiles/Ann/"));
    analytics.SetAccountNumber(4);
    Ptr<KQ::MissionHandler> mission = campaignMission();
    analytics.CampMissionStarted(mission.Get());
    ASSERT_EQ(sink.events.size(), 1u);
    // A reference into sink.events, good only until the list is cleared or grows; all reads
    // through it come before that.
    RecordingAnalytics::Event const& start = sink.events[0];
    EXPECT_EQ(start.name, "CampMissionStarted");
    EXPECT_EQ(start.keys(), (Keys{"AccountNumber", "AttemptNumber", "EndStation", "LastWaypoint", "MissionsFinished",
                                  "Name", "SessionNumber", "StartingStation"}));
    EXPECT_EQ(start.at("Name"), "A_B_m1");
    EXPECT_EQ(start.at("StartingStation"), "A");
    EXPECT_EQ(start.at("EndStation"), "B");
    EXPECT_EQ(start.at("AttemptNumber"), "1");
    EXPECT_EQ(start.at("LastWaypoint"), "N/A");
    EXPECT_EQ(start.at("AccountNumber"), "4");
    // The attempt is saved at the start already, so it counts even if the mission never reaches an
    // end.
    EXPECT_EQ(stored("A_B_m1_AttemptNumber"), 1);

    Ptr<KQ::Player> me = pilot(false);
    // The event shows the successes before this win and the file the count after it. The first win
    // reports "0" and stores 1; the second reports "1" and stores 2.
    for (int win = 1; win <= 2; ++win) {
        SCOPED_TRACE(win);
        sink.events.clear();
        analytics.CampMissionEnd(mission.Get(), me.Get(), false, false, false, true, 2);
        ASSERT_EQ(sink.events.size(), 1u);
        RecordingAnalytics::Event const& end = sink.events[0];
        EXPECT_EQ(end.at("Result"), "Flown");
        EXPECT_EQ(end.at("Success"), "true");
        EXPECT_EQ(end.at("Transit"), "true");
        EXPECT_EQ(end.at("AttemptNumber"), "1") << "an end counts no attempt";
        EXPECT_EQ(end.at("PreviousSuccesses"), std::to_string(win - 1));
        EXPECT_EQ(end.at("FirstSuccess"), win == 1 ? "true" : "false");
        // Winning the same mission again raises this campaign count too. The expansion's counter,
        // tested further down, goes up on a first win only.
        EXPECT_EQ(end.at("MissionsFinished"), std::to_string(win));
        EXPECT_EQ(end.at("FinalOrder"), "2");
        EXPECT_EQ(end.at("Score"), "12");
        EXPECT_EQ(stored("A_B_m1_PreviousSuccesses"), win);
        EXPECT_EQ(stored("CampMissionsFinished"), win);
    }
    // The next start reads the finished count and counts a second attempt.
    sink.events.clear();
    analytics.CampMissionStarted(mission.Get());
    // One start before and one now make 2; the two ends in between added nothing.
    EXPECT_EQ(sink.events.at(0).at("AttemptNumber"), "2");
    EXPECT_EQ(sink.events.at(0).at("MissionsFinished"), "2");
}

TEST_F(MissionAnalyticsTest, WaypointsAndStationsCountOnceAndAResetKeepsThem)
{
    analytics.LoadSavedData(Kiln::String("profiles/Ann/"));
    analytics.CampMoveToNode(Kiln::String("forge"));
    analytics.CampMoveToNode(Kiln::String("forge"));
    analytics.CampMoveToNode(Kiln::String("lab"));
    EXPECT_TRUE(sink.events.empty()) << "a station records no event";
    // Three moves, but "forge" came twice and counts once.
    EXPECT_EQ(analytics.GetStationsVisited(), 2);

    analytics.CampWaypointReached(Kiln::String("Start"));
    analytics.CampWaypointReached(Kiln::String("Start"));
    analytics.CampWaypointReached(Kiln::String("Guru"));
    // Three calls give two events, since the repeated "Start" is not reported.
    ASSERT_EQ(sink.events.size(), 2u);
    EXPECT_EQ(sink.events[0].name, "CampWaypointReached");
    EXPECT_EQ(sink.events[0].keys(),
              (Keys{"AccountNumber", "MissionsFinished", "SessionNumber", "StationsVisited", "Waypoint"}));
    EXPECT_EQ(sink.events[0].at("Waypoint"), "Start");
    EXPECT_EQ(sink.events[0].at("StationsVisited"), "2");
    EXPECT_EQ(sink.events[1].at("Waypoint"), "Guru");
    // Reads the saved file to show that the lists hold each name once and that the last waypoint
    // was saved with them.
    Ptr<Kiln::Config> file = Kiln::Config::LoadFromYaml("profiles/Ann/anal.yaml");
    ASSERT_TRUE(file && file->IsMap());
    EXPECT_EQ(file->AsMapping()->GetValueAsSeq("campWaypoints").size(), 2u);
    EXPECT_EQ(file->AsMapping()->GetValueAsSeq("campStations").size(), 2u);
    EXPECT_EQ((*file)["LastWaypoint"].AsString(), "Guru");

    sink.events.clear();
    analytics.CampReset();
    ASSERT_EQ(sink.events.size(), 1u);
    EXPECT_EQ(sink.events[0].name, "CampReset");
    EXPECT_EQ(sink.events[0].keys(),
              (Keys{"AccountNumber", "MissionsFinished", "SessionNumber", "StationsVisited", "Waypoint"}));
    // The reset reports the last waypoint reached and leaves the visited stations counted.
    EXPECT_EQ(sink.events[0].at("Waypoint"), "Guru");
    EXPECT_EQ(analytics.GetStationsVisited(), 2);

    // The next run knows them: no second report.
    KQ::Analytics next;
    next.SetSink(&sink);
    next.LoadSavedData(Kiln::String("profiles/Ann/"));
    // Drops whatever loading may have recorded, so that only the waypoint call is judged.
    sink.events.clear();
    next.CampWaypointReached(Kiln::String("Guru"));
    EXPECT_TRUE(sink.events.empty());
}

TEST_F(MissionAnalyticsTest, AnExpansionFirstWinFinishesItAndUnlocksByStarsAndIndex)
{
    // unlocked is what a first win adds to MissionsUnlocked. At stars 0 index 3 adds two, but
    // index 14 only one; at stars 1 index 3 adds one and at stars 2 none.
    struct Case {
        int index;
        int stars;
        int unlocked;
    } const cases[] = {{3, 0, 2}, {14, 0, 1}, {3, 1, 1}, {3, 2, 0}};
    int finished = 0;
    int unlocked = 0;
    // Loaded once for all cases, so the totals run on: finished goes 1, 2, 3, 4 and unlocked 2, 3,
    // 4, 4.
    analytics.LoadSavedData(Kiln::String("profiles/Ann/"));
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " at " + std::to_string(c.stars));
        // A mission is counted per star level: each case its own mission.
        const std::string name(1, char('M' + n++));
        const Kiln::String missionName(name.c_str());
        // The four keys are M0, N0, O1 and P2. They carry the star number as passed in, counted
        // from 0, whereas Level and Stars in the events are one higher.
        const std::string key = name + std::to_string(c.stars);
        for (int win = 1; win <= 2; ++win) {
            sink.events.clear();
            analytics.VoidRelicMissionStart(missionName, c.index, c.stars);
            // The last two arguments are the final order, counted from 0 and reported as "1", and
            // the score.
            analytics.VoidRelicMissionEnd(missionName, c.index, c.stars, false, false, false, false, true, 0, 31);
            ASSERT_EQ(sink.events.size(), 2u);
            RecordingAnalytics::Event const& start = sink.events[0];
            RecordingAnalytics::Event const& end = sink.events[1];
            EXPECT_EQ(start.name, "VR_MissionStart");
            EXPECT_EQ(start.keys(), (Keys{"AttemptNumber", "Level", "Name", "Stars"}));
            EXPECT_EQ(end.name, "VR_MissionEnd");
            EXPECT_EQ(end.keys(), (Keys{"AttemptNumber", "FinalOrder", "FirstSuccess", "Level", "MissionsFinished",
                                        "Name", "PreviousSuccesses", "Result", "Score", "Stars", "Success"}));
            EXPECT_EQ(end.at("Name"), key);  // the first: "M0", level 4, stars 1
            EXPECT_EQ(end.at("Level"), std::to_string(c.index + 1));
            EXPECT_EQ(end.at("Stars"), std::to_string(c.stars + 1));
            EXPECT_EQ(end.at("Result"), "Flown");
            EXPECT_EQ(end.at("FinalOrder"), "1");
            EXPECT_EQ(end.at("Score"), "31");
            // Each round has one start, and only starts count attempts, so the number equals the
            // round.
            EXPECT_EQ(end.at("AttemptNumber"), std::to_string(win));
            EXPECT_EQ(end.at("FirstSuccess"), win == 1 ? "true" : "false");
            // Only the first win raises the expected totals; the second has to leave both stored
            // totals as they were.
            if (win == 1) {
                ++finished;
                unlocked += c.unlocked;
            }
            EXPECT_EQ(end.at("MissionsFinished"), std::to_string(finished)) << "only a first win finishes";
            EXPECT_EQ(stored("MissionsFinished"), finished);
            EXPECT_EQ(stored("MissionsUnlocked"), unlocked);
            // Unlike the totals, the mission's own success count goes up with every win.
            EXPECT_EQ(stored((key + "_PreviousSuccesses").c_str()), win);
        }
    }
}

TEST_F(MissionAnalyticsTest, AnExpansionEndPutsTheShipsLossBeforeTheGiveUpButTheCancelDoesNot)
{
    analytics.LoadSavedData(Kiln::String("profiles/Ann/"));
    // The cancel takes name, index and stars from this description: "M" with difficulty 1 gives
    // the same "M1" that the direct calls below use.
    KQ::MissionDescription m;
    m.name = "M";
    m.isSingleplayerChallenge = true;
    m.challengeMission.missionIndex = 5;
    m.challengeMission.difficulty = 1;
    Ptr<KQ::MissionHandler> mission = new KQ::MissionHandler(m);

    // Both ways of ending get the same state. The flight's end looks at the ship's loss first,
    // then at the give-up; the cancel looks at the give-up first, then the loss, then the phase.
    struct Case {
        bool gaveUp;
        bool resigned;
        int phase;
        const char* ended;      // the flight's own end
        const char* cancelled;  // the pause menu's cancel
    } const cases[] = {
        {true, true, 1, "Destroyed", "GaveUp"},      {false, true, 1, "Destroyed", "Destroyed"},
        {true, false, 1, "GaveUp", "GaveUp"},        {false, false, 0, "Flown", "ForfeitBuilding"},
        {false, false, 1, "Flown", "ForfeitFlight"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ended) + "/" + c.cancelled);
        analytics.VoidRelicMissionStart(Kiln::String("M"), 5, 1);
        if (c.gaveUp)
            analytics.VoidRelicGaveUp();
        // Drops the start's event, so index 0 is the flight's end and index 1 the cancel.
        sink.events.clear();
        // The end comes first on purpose: the cancel after it still reports "GaveUp", so an
        // expansion's end does not use the give-up up. The second case expects no give-up, so it
        // must be gone by the next round.
        analytics.VoidRelicMissionEnd(Kiln::String("M"), 5, 1, c.resigned, false, false, false, false, 2, 8);
        mission->phase = c.phase;
        analytics.VoidRelicMissionForfeit(*mission, c.resigned);
        ASSERT_EQ(sink.events.size(), 2u);
        EXPECT_EQ(sink.events[0].at("Result"), c.ended);
        EXPECT_EQ(sink.events[1].at("Result"), c.cancelled);
        EXPECT_EQ(sink.events[1].at("Name"), "M1");
        EXPECT_EQ(sink.events[1].at("FinalOrder"), "N/A");
        EXPECT_EQ(sink.events[1].at("Score"), "N/A");
        EXPECT_EQ(sink.events[1].at("Success"), "false");
    }
}

TEST_F(MissionAnalyticsTest, AChallengeLeftInAnEarlierRunEndsWhenTheChallengesOpen)
{
    // Called before any profile is loaded, and again below with a profile that never started a
    // mission; both must stay silent.
    analytics.VoidRelicMissionForfeit();
    EXPECT_TRUE(sink.events.empty()) << "no data";
    analytics.LoadSavedData(Kiln::String("profiles/Ann/"));
    analytics.VoidRelicMissionForfeit();
    EXPECT_TRUE(sink.events.empty()) << "no mission was started";
    analytics.VoidRelicMissionStart(Kiln::String("Nebula"), 7, 2);
    // The second start makes the attempt number 2, which the event has to bring back from the
    // file.
    analytics.VoidRelicMissionStart(Kiln::String("Nebula"), 7, 2);

    // Both rounds load the same file and both expect the event, so the forfeit must leave the
    // started mission stored there.
    for (bool gaveUp : {false, true}) {
        KQ::Analytics next;
        next.SetSink(&sink);
        next.LoadSavedData(Kiln::String("profiles/Ann/"));
        if (gaveUp)
            next.VoidRelicGaveUp();
        sink.events.clear();
        next.VoidRelicMissionForfeit();
        ASSERT_EQ(sink.events.size(), 1u);
        RecordingAnalytics::Event const& e = sink.events[0];
        EXPECT_EQ(e.name, "VR_MissionEnd");
        // Name, level and stars come from the saved start: "Nebula" at index 7 and stars 2 gives
        // "Nebula2", level 8 and stars 3.
        EXPECT_EQ(e.at("Name"), "Nebula2");
        EXPECT_EQ(e.at("Level"), "8");
        EXPECT_EQ(e.at("Stars"), "3");
        EXPECT_EQ(e.at("Result"), gaveUp ? "GaveUp" : "ForfeitMenu");
        EXPECT_EQ(e.at("Success"), "false");
        EXPECT_EQ(e.at("AttemptNumber"), "2");
        EXPECT_EQ(e.at("FinalOrder"), "N/A");
    }
}

TEST_F(MissionAnalyticsTest, ADialogueCountsItsLinesWordsAndShowings)
{
    KQ::CampaignFile file;
    // Two scripts held in memory. Only the first has a line in it, and that line lies inside the
    // block "guruDlg".
    file.OpenForReadFromMemory("SCRIPTS SCRIPT guruDlg SET a END_OF_SCRIPT SCRIPT other END_OF_SCRIPT END_OF_SCRIPTS",
                               "game.txt");
    game->campaignScriptHandler = new KQ::CampaignScriptHandler;
    game->RemoveScripts();
    KQ::CampaignScript* script = game->campaignScript.get();
    ASSERT_NE(script, nullptr);
    ASSERT_TRUE(script->LoadFromFile(file));
    ASSERT_GE(script->GetScripts().size(), 1u);
    ASSERT_FALSE(script->GetScripts()[0]->children.empty());
    // A plain pointer into the loaded script, which owns the item; the script must not be removed
    // or reloaded while the test uses it.
    const KQ::CampaignScriptItem* line = script->GetScripts()[0]->children[0].Get();

    // Words are the spaces plus one, so "one  two" with two spaces has 3. Characters are letters
    // and not bytes: "Grüße" has 5, and with the 7 of "a b c d" that makes 12. The empty line adds
    // no page, 0 seconds are reported as 1, and the ratio is whole seconds per word: 7 / 3 gives
    // 2, 9 / 5 gives 1.
    struct Case {
        std::vector<const char*> lines;
        unsigned long long seconds;
        const char* pages;
        const char* words;
        const char* chars;
        const char* reading;
        const char* ratio;
    } const cases[] = {
        {{"Hello there", ""}, 0, "1", "2", "11", "1", "0"},
        {{"one  two"}, 7, "1", "3", "8", "7", "2"},
        {{"Grüße", "a b c d"}, 9, "2", "5", "12", "9", "1"},
    };
    analytics.SetDialogType(KQ::Analytics::DIALOG_CAMPAIGN);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines[0]);
        sink.events.clear();
        // A dialogue runs as start, then its lines, then the end with the seconds read; the event
        // comes only at the end.
        analytics.StartDialog(line);
        for (const char* text : c.lines)
            analytics.AddDialogSay(Kiln::String(text));
        analytics.EndDialog(c.seconds);
        ASSERT_EQ(sink.events.size(), 1u);
        RecordingAnalytics::Event const& e = sink.events[0];
        EXPECT_EQ(e.name, "TextRead");
        EXPECT_EQ(e.keys(), (Keys{"AccountNumber", "Chars", "DialogSkip", "GameMode", "Name", "Pages", "ReadingTime",
                                  "TimeWordsRatio", "TimesSeen", "Words"}));
        EXPECT_EQ(e.at("Name"), "guruDlg") << "the outermost block names it";
        EXPECT_EQ(e.at("GameMode"), "Campaign");
        EXPECT_EQ(e.at("Pages"), c.pages);
        EXPECT_EQ(e.at("Words"), c.words);
        EXPECT_EQ(e.at("Chars"), c.chars);
        EXPECT_EQ(e.at("ReadingTime"), c.reading);
        EXPECT_EQ(e.at("TimeWordsRatio"), c.ratio);
        EXPECT_EQ(e.at("TimesSeen"), "1") << "without data every showing is the first";
    }

    // Empty lines only: nothing read, nothing recorded.
    sink.events.clear();
    analytics.StartDialog(line);
    analytics.AddDialogSay(Kiln::String());
    analytics.EndDialog(5);
    EXPECT_TRUE(sink.events.empty());

    // With data the showings are the profile's; a skip marks only its own dialogue.
    analytics.LoadSavedData(Kiln::String("profiles/Ann/"));
    // The skip is set in the second showing only. The third must report "false" again, so the mark
    // has to be cleared between dialogues.
    for (int showing = 1; showing <= 3; ++showing) {
        sink.events.clear();
        analytics.StartDialog(line);
        analytics.AddDialogSay(Kiln::String("Hi"));
        if (showing == 2)
            analytics.SetDialogSkip();
        analytics.EndDialog(1);
        ASSERT_EQ(sink.events.size(), 1u);
        EXPECT_EQ(sink.events[0].at("TimesSeen"), std::to_string(showing));
        EXPECT_EQ(sink.events[0].at("DialogSkip"), showing == 2 ? "true" : "false");
    }
    // The count is saved in the profile under the dialogue's name. The showings before loading are
    // not in it.
    EXPECT_EQ(stored("guruDlg_DAttemptNumber"), 3);
}

TEST_F(MissionAnalyticsTest, OneTimerTimesEitherViewAndEitherCloseStopsIt)
{
    // The game's own analytics, because the timer moves on with game->update.
    KQ::Analytics& timed = game->GetAnalytics();
    timed.SetSink(&sink);
    timed.LoadSavedData(Kiln::String("profiles/Ann/"));
    // Page and card share one timer. Starting a card takes the timer over from the page, and
    // closing either view stops whatever is being timed.
    struct Case {
        const char* name;
        const char* page;   // null: no web page first
        const char* card;   // null: no card detail
        float cardAfterMs;  // shown this long after the page
        bool closePage;     // the web view is closed before the card's two seconds
        const char* recorded;
    } const cases[] = {
        {"a card replaces the page", "https://news.invalid/kqd_news/1", "Pirates", 1000.0f, false, "CardDetailHelp"},
        {"closing the page stops the card", "https://news.invalid/kqd_news/1", "Pirates", 1000.0f, true, nullptr},
        {"a card alone", nullptr, "Smugglers", 0.0f, false, "CardDetailHelp"},
        {"both addresses count as news", "rom://manual_en/kqd_news.html", nullptr, 0.0f, false, "UIElementUsed"},
    };
    int cards = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink.events.clear();
        if (c.page)
            timed.StartWebViewTimer(Kiln::String(c.page));
        if (c.card) {
            game->update(c.cardAfterMs);
            timed.ShowCardDetail(Kiln::String(c.card));
            // 1999 ms are one short of the card's two seconds; the 1 ms further down completes
            // them.
            game->update(1999.0f);
            EXPECT_TRUE(sink.events.empty());
            if (c.closePage)
                timed.CloseWebView();
        }
        game->update(1.0f);
        // Long enough to record a page as well, as the last case shows. In the first case exactly
        // one event must come, so the replaced page must no longer be timed.
        game->update(9000.0f);
        if (!c.recorded) {
            EXPECT_TRUE(sink.events.empty());
            continue;
        }
        ASSERT_EQ(sink.events.size(), 1u);
        RecordingAnalytics::Event const& e = sink.events[0];
        EXPECT_EQ(e.name, c.recorded);
        if (c.card) {
            EXPECT_EQ(e.keys(), (Keys{"AccountNumber", "CardName", "SessionNumber", "TimesUsed"}));
            EXPECT_EQ(e.at("CardName"), c.card);
            // The count runs over all cards and not per name: "Pirates" gives 1 and "Smugglers"
            // then 2.
            EXPECT_EQ(e.at("TimesUsed"), std::to_string(++cards));
        } else {
            EXPECT_EQ(e.at("Name"), "News");
        }
    }
    // A card detail closed early counts nothing.
    sink.events.clear();
    timed.ShowCardDetail(Kiln::String("Pirates"));
    // Half a second short of the two, and the close has to stop the timer for good: the 9000 ms
    // after it record nothing.
    game->update(1500.0f);
    timed.CloseCardDetail();
    game->update(9000.0f);
    EXPECT_TRUE(sink.events.empty());
    // The sink belongs to this fixture and the game to its base, which is destroyed later, so the
    // game must not keep the pointer.
    timed.SetSink(nullptr);
}

TEST_F(MissionAnalyticsTest, NothingIsRecordedOrCountedWhileASavedGameLoads)
{
    // Loading is a state of the game's session, so this test goes through the game's analytics.
    KQ::Analytics& live = game->GetAnalytics();
    live.SetSink(&sink);
    live.LoadSavedData(Kiln::String("profiles/Ann/"));
    Ptr<KQ::MissionHandler> mission = campaignMission();
    Ptr<KQ::Player> me = pilot(false);
    // Everything until this is switched off again must leave no event, no file and no count,
    // although the calls are the ones that otherwise record.
    session->SetIsLoading(true);
    live.CampMissionStarted(mission.Get());
    live.CampGaveUp();
    live.CampMissionEnd(mission.Get(), me.Get(), false, false, false, true, 1);
    live.CampWaypointReached(Kiln::String("Start"));
    live.CampMoveToNode(Kiln::String("forge"));
    live.VoidRelicMissionStart(Kiln::String("M"), 1, 0);
    live.VoidRelicGaveUp();
    live.VoidRelicMissionEnd(Kiln::String("M"), 1, 0, false, false, false, false, true, 0, 3);
    live.AddDialogSay(Kiln::String("Hello there"));
    live.EndDialog(3);
    session->SetIsLoading(false);
    EXPECT_TRUE(sink.events.empty());
    EXPECT_FALSE(saved());
    EXPECT_EQ(live.GetStationsVisited(), 0);
    EXPECT_EQ(live.GetCampMissionsFinished(), 0);
    // The waypoint is still a first one when it is reached live.
    live.CampWaypointReached(Kiln::String("Start"));
    // Had the call during loading noted "Start" as reached, this one would be taken for a repeat
    // and record nothing.
    EXPECT_EQ(sink.events.size(), 1u);
    live.SetSink(nullptr);
}

// The pause menu's forfeit (campaign) and cancel (challenge) end the running mission: by its phase, and for a challenge with
// the ship's loss unless the player gave up.
TEST_F(MissionAnalyticsTest, LeavingFromThePauseMenuForfeitsTheRunningMission)
{
    KQ::Analytics& live = game->GetAnalytics();
    live.SetSink(&sink);
    live.LoadSavedData(Kiln::String("profiles/Ann/"));
    KQ::MissionDescription challenge;
    challenge.name = "M";
    challenge.isSingleplayerChallenge = true;
    // The ship's loss goes before the phase in both kinds of mission: phase 1 with a resigned ship
    // gives "Destroyed" and not "ForfeitFlight".
    struct Case {
        bool campaign;
        int phase;
        bool resigned;
        const char* event;
        const char* outcome;
    } const cases[] = {
        {true, 0, false, "CampMissionEnd", "ForfeitBuilding"}, {true, 1, false, "CampMissionEnd", "ForfeitFlight"},
        {true, 1, true, "CampMissionEnd", "Destroyed"},        {false, 1, false, "VR_MissionEnd", "ForfeitFlight"},
        {false, 1, true, "VR_MissionEnd", "Destroyed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        // The second arm is wrapped in a Ptr, as both arms of the conditional need a common type.
        // Each case gets a new mission, so no phase is carried over.
        game->missionHandler =
            c.campaign ? campaignMission() : Ptr<KQ::MissionHandler>(new KQ::MissionHandler(challenge));
        game->missionHandler->phase = c.phase;
        // Each leave ends the session: the fixture's is put back for the next mission.
        game->changeGameSession(session, true);
        Ptr<KQ::Player> me = pilot(c.resigned);
        // The pause scene is given no player, so the resigned ship has to be found through the
        // session.
        session->SetThisPlayer(me.Get());
        sink.events.clear();
        Ptr<KQ::PauseScene> pause = new KQ::PauseScene(KQ::PauseScene::KIND_FLIGHT);
        if (c.campaign)
            pause->ForfeitMission();
        else
            pause->CancelCustomGame();
        // Looks only at events of the expected name, so other events recorded while leaving do not
        // disturb the count.
        ASSERT_EQ(sink.named(c.event).size(), 1u);
        EXPECT_EQ(sink.named(c.event)[0].at("Result"), c.outcome);
        EXPECT_EQ(sink.named(c.event)[0].at("Success"), "false");
    }
    live.SetSink(nullptr);
}

}  // namespace
