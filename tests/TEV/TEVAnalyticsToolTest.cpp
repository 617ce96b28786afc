// The analytics store over a documents folder of the test's own: what a start finds on disk
// and records, the sessions, the numbering, the opt-out flags and the cap. Nothing is sent:
// the game's configuration names no analytics host.
#include "PlatformFixture.h"

#include "TEV/TEVAEvent.h"
#include "TEV/TEVAnalyticsTool.h"
#include "TEV/TEVGame.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnString.h"
#include "Kiln/Network/KilnHttpManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using Kiln::String;
using TEV::AEvent;
using TEV::AnalyticsTool;

namespace {

// The smallest concrete game: the three overrides are stubs, there only so that a test can make a
// game and reach its store through GetAnalyticsTool.
class StoreTestGame : public TEV::Game {
public:
    void InitVirtualScreen(Kiln::VirtualScreen&) override {}
    int GetGameID() const override { return 1; }
    void OnNetClientFailed() override {}
};

class AnalyticsToolTest : public PlatformFixture {
protected:
    void SetUp() override { bringUp(Options{false, true}); }
    void TearDown() override
    {
        // The HTTP manager is shared by the whole process, so it is destroyed after each test and
        // the next one does not inherit it.
        Kiln::HttpManager::DestroyInstance();
        PlatformFixture::TearDown();
    }

    // An event file of an earlier run.
    void plantEvent(const std::string& number, const char* name, long long timestamp)
    {
        std::filesystem::create_directories(home / "analytics/events");
        // params stays unset here, so a planted event shows with " -" in queueOf. That tells it
        // from the sessionStart and baseParams recorded by the running store, which carry a
        // mapping.
        AEvent event;
        event.name = name;
        event.timestamp = timestamp;
        event.SaveToFile(String(("analytics/events/" + number).c_str()));
    }
    bool exists(const std::string& relative) const { return std::filesystem::exists(home / relative); }

    // The queue as "number name", with " -" for an event without parameters.
    static std::vector<std::string> queueOf(const AnalyticsTool& tool)
    {
        std::vector<std::string> items;
        // The suffix tells a null params from an empty mapping: a plain sessionStart has an empty
        // mapping and so gets no " -".
        for (const AnalyticsTool::QueueItem& item : tool.GetQueue())
            items.push_back(std::to_string(item.number) + " " + item.event.name.c_str() +
                            (item.event.params ? "" : " -"));
        return items;
    }
    // The result refers into the store's queue, so use it before anything else is recorded or
    // sent.
    static const AnalyticsTool::QueueItem& item(const AnalyticsTool& tool, int number)
    {
        for (const AnalyticsTool::QueueItem& queued : tool.GetQueue())
            if (queued.number == number)
                return queued;
        // A number that is not queued gives this static empty item, which keeps the returned
        // reference valid. Its params are null, so a test must be sure of the number before it
        // reads through them.
        static const AnalyticsTool::QueueItem none;
        return none;
    }
};

TEST_F(AnalyticsToolTest, TheFirstStartRecordsWhatTheDiskCallsFor)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, long long>> earlier;  // numbered from 1
        const char* marked;                                      // the time file, or null
        // optOut plants dis_n, the flag that disables the store. mistaken plants the older dis,
        // which is removed at the start and does not disable anything by itself.
        bool optOut, mistaken;
        std::vector<std::string> queue;
        long long closedAt;  // the closing "sessionEnd"'s time, when there is one
    } const cases[] = {
        {"fresh", {}, nullptr, false, false, {"1 sessionStart", "2 baseParams"}, 0},
        {"killed, marked before the last event",
         {{"sessionStart", 900}, {"missionEnd", 1000}},
         "500",
         false,
         false,
         {"1 sessionStart -", "2 missionEnd -", "3 sessionEnd -", "4 sessionStart", "5 baseParams"},
         1001},
        {"killed, marked after it",
         {{"sessionStart", 900}, {"missionEnd", 1000}},
         "5000",
         false,
         false,
         {"1 sessionStart -", "2 missionEnd -", "3 sessionEnd -", "4 sessionStart", "5 baseParams"},
         5000},
        {"killed on a fresh folder",
         {},
         "777",
         false,
         false,
         {"1 sessionEnd -", "2 sessionStart", "3 baseParams"},
         777},
        {"ended in order",
         {{"sessionStart", 900}, {"sessionEnd", 1000}},
         "5000",
         false,
         false,
         {"1 sessionStart -", "2 sessionEnd -", "3 sessionStart", "4 baseParams"},
         0},
        {"no time file",
         {{"missionEnd", 1000}},
         nullptr,
         false,
         false,
         {"1 missionEnd -", "2 sessionStart", "3 baseParams"},
         0},
        {"opted out", {{"missionEnd", 1000}}, "5000", true, false, {}, 0},
        {"opted out, older flag too", {}, nullptr, true, true, {}, 0},
        // The event recorded before the disk was read comes after the earlier run's.
        {"older flag only",
         {{"missionEnd", 1000}},
         nullptr,
         false,
         true,
         {"1 missionEnd -", "2 EDIS", "3 sessionStart", "4 baseParams"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Files left by the case before would be loaded as an earlier run's events and shift the
        // numbers, so each case starts from an empty folder.
        std::filesystem::remove_all(home / "analytics");
        std::filesystem::create_directories(home / "analytics");
        for (size_t i = 0; i < c.earlier.size(); ++i)
            plantEvent(std::to_string(i + 1), c.earlier[i].first, c.earlier[i].second);
        if (c.marked)
            plant("analytics/a_time.yaml", c.marked);
        if (c.optOut)
            plant("analytics/dis_n", "");
        if (c.mistaken)
            plant("analytics/dis", "");

        // All planting must be done by now: the flags have taken effect when GetAnalyticsTool
        // returns, before StartSession is called, as the next two checks show.
        Ptr<StoreTestGame> game = new StoreTestGame;
        AnalyticsTool& tool = game->GetAnalyticsTool();
        EXPECT_FALSE(exists("analytics/dis")) << "the older flag goes at once";
        EXPECT_EQ(tool.IsDisabled(), c.optOut);
        tool.StartSession(false);
        EXPECT_EQ(queueOf(tool), c.queue);
        // Each queued event, whether loaded or newly recorded, has a file named after its number,
        // so a killed run loses none of them.
        for (const AnalyticsTool::QueueItem& queued : tool.GetQueue())
            EXPECT_TRUE(exists("analytics/events/" + std::to_string(queued.number))) << queued.number;
        // The closing record takes the marked time unless the last event is later: mark 5000 after
        // an event at 1000 gives 5000, while mark 500 gives 1001, one past the event. 0 means no
        // closing record is expected; the planted sessionEnd of "ended in order" is not compared.
        if (c.closedAt) {
            for (const AnalyticsTool::QueueItem& queued : tool.GetQueue()) {
                if (queued.event.name == String("sessionEnd")) {
                    EXPECT_EQ(queued.event.timestamp, c.closedAt);
                }
            }
        }
        if (c.optOut) {
            EXPECT_FALSE(tool.IsInitialised());
            // 5000 is well over the three seconds after which an enabled store writes its time
            // file, so an unchanged or absent file shows that the update did nothing.
            tool.Update(5000);
            size_t files = 0;
            // directory_iterator throws on a missing folder, and a case without earlier events
            // does not plant one.
            if (exists("analytics/events"))
                for (const auto& entry : std::filesystem::directory_iterator(home / "analytics/events"))
                    files += entry.is_regular_file();
            // The count equals the planted files, so opting out also leaves the earlier run's
            // events on disk.
            EXPECT_EQ(files, c.earlier.size()) << "nothing written";
            if (c.marked) {
                EXPECT_EQ(slurp("analytics/a_time.yaml"), c.marked) << "Update is idle";
            } else {
                EXPECT_FALSE(exists("analytics/a_time.yaml")) << "Update is idle";
            }
        } else {
            // The first batch is due once more than three seconds have gathered.
            tool.Update(3000);
            // 3000 is not yet more than three seconds; the 1 added below makes 3001 and the file
            // appears. Where a time file was planted it exists from the start, so only the
            // unmarked cases can tell the difference.
            EXPECT_FALSE(exists("analytics/a_time.yaml") && !c.marked);
            tool.Update(1);
            EXPECT_TRUE(exists("analytics/a_time.yaml"));
        }
    }
}

TEST_F(AnalyticsToolTest, TheRecordsCarryTheirParameters)
{
    Ptr<StoreTestGame> game = new StoreTestGame;
    AnalyticsTool& tool = game->GetAnalyticsTool();
    tool.StartSession(false);
    // Stops the test unless both records exist, since the lines below read through items 1 and 2.
    ASSERT_EQ(tool.GetQueue().size(), 2u);
    const AnalyticsTool::QueueItem& start = item(tool, 1);
    ASSERT_TRUE(start.event.params);
    EXPECT_EQ(start.event.params->GetSize(), 0) << "an empty mapping";
    const AnalyticsTool::QueueItem& base = item(tool, 2);
    ASSERT_TRUE(base.event.params);
    for (const char* key : {"deviceType", "deviceModel", "deviceLanguage", "osVersion", "deviceLocale", "timezone",
                            "serverVersion", "appVersion"})
        EXPECT_TRUE(base.event.params->HasScalar(key)) << key;
    // Eight keys are looked up above, so a size of 8 means there are no others.
    EXPECT_EQ(base.event.params->GetSize(), 8);
    // What the file holds is what is queued.
    AEvent onDisk;
    onDisk.LoadFromFile(AnalyticsTool::GetEventsPath(String("2")));
    String fromDisk, queued;
    // Both sides are turned into JSON with the same argument, so any difference in the strings
    // comes from the events themselves.
    onDisk.CreateDataConfig(0)->SaveAsJsonString(fromDisk, false);
    base.event.CreateDataConfig(0)->SaveAsJsonString(queued, false);
    EXPECT_STREQ(fromDisk.c_str(), queued.c_str());

    // A pause and a resume: no second load, no second set of base parameters.
    tool.EndSession(true);
    tool.StartSession(true);
    // The argument decides the parameters: true on an end adds "pause", true on a start adds
    // "resume", and false leaves the mapping empty, as the last three checks show.
    tool.EndSession(false);
    EXPECT_EQ(queueOf(tool), (std::vector<std::string>{"1 sessionStart", "2 baseParams", "3 sessionEnd",
                                                       "4 sessionStart", "5 sessionEnd"}));
    EXPECT_EQ(item(tool, 3).event.params->GetValueAsString("pause"), String("true"));
    EXPECT_EQ(item(tool, 4).event.params->GetValueAsString("resume"), String("true"));
    EXPECT_EQ(item(tool, 5).event.params->GetSize(), 0);
}

TEST_F(AnalyticsToolTest, NumberingGoesOnAboveTheHighestFileAndSkipsOtherNames)
{
    // Planted out of order, with a two-digit number among them: the queue must come out as 3, 5,
    // 17, by value, whereas as text "17" would come first.
    plantEvent("3", "a", 1);
    plantEvent("17", "b", 2);
    plantEvent("5", "c", 3);
    // None of these is a plain event number: letters, leading zeros, a suffix, a sign, and a value
    // too large for a 32-bit int. They are neither queued nor counted for the numbering.
    for (const char* other : {"abc", "007", "4.tmp", "-2", "12345678901"})
        plant(std::string("analytics/events/") + other, "x");
    // The name is a good number but the content is not an event. It is still queued, with an empty
    // name and no parameters, hence the two spaces in "9  -".
    plant("analytics/events/9", "damaged bytes");
    Ptr<StoreTestGame> game = new StoreTestGame;
    AnalyticsTool& tool = game->GetAnalyticsTool();
    // A first start that is a resume records sessionStart alone, without base parameters. Its
    // number is 17 + 1 = 18; the gaps below 17 are not filled.
    tool.StartSession(true);
    EXPECT_EQ(queueOf(tool), (std::vector<std::string>{"3 a -", "5 c -", "9  -", "17 b -", "18 sessionStart"}));
    EXPECT_EQ(tool.GetLastEventNumber(), 18);
    EXPECT_TRUE(exists("analytics/events/007")) << "left alone";
}

TEST_F(AnalyticsToolTest, MoreThanTenThousandFilesSwitchAnalyticsOffForGood)
{
    std::filesystem::create_directories(home / "analytics/events");
    // One file more than the cap. The files are empty, yet each is queued, as the size check below
    // shows.
    for (int i = 1; i <= AnalyticsTool::kMaxQueuedFiles + 1; ++i)
        std::ofstream(home / "analytics/events" / std::to_string(i));
    {
        // This game goes out of scope before the next one is made, so the second can learn of the
        // switch-off only from the dis_n file on disk.
        Ptr<StoreTestGame> game = new StoreTestGame;
        AnalyticsTool& tool = game->GetAnalyticsTool();
        tool.StartSession(false);
        EXPECT_TRUE(tool.IsDisabled());
        EXPECT_TRUE(exists("analytics/dis_n"));
        EXPECT_EQ(tool.GetQueue().size(), size_t(AnalyticsTool::kMaxQueuedFiles + 1));
        // The last number is still that of the highest file, so StartSession recorded neither a
        // sessionStart nor base parameters.
        EXPECT_EQ(tool.GetLastEventNumber(), AnalyticsTool::kMaxQueuedFiles + 1) << "nothing recorded";
    }
    Ptr<StoreTestGame> next = new StoreTestGame;
    EXPECT_TRUE(next->GetAnalyticsTool().IsDisabled());
}

TEST_F(AnalyticsToolTest, WithoutAHostOrWithOneThatCannotBeReachedTheEventsWait)
{
    // The first host is unset; the second is an IPv6 literal without its closing bracket, so no
    // valid address can be made of it.
    for (const char* host : {"", "[::1"}) {
        SCOPED_TRACE(host);
        std::filesystem::remove_all(home / "analytics");
        Ptr<StoreTestGame> game = new StoreTestGame;
        Ptr<Kiln::ConfigMapping> config = new Kiln::ConfigMapping;
        config->Set(AnalyticsTool::HOST_SETTING, host);
        // The host is in place before the store is first asked for and before any update.
        game->SetConfig(config);
        AnalyticsTool& tool = game->GetAnalyticsTool();
        tool.StartSession(false);
        for (int tick = 0; tick < 3; ++tick) {
            // Each tick passes three seconds by itself, so a batch is due every time. An item left
            // marked as sending by one failed try would show in the checks.
            tool.Update(3001);
            for (const AnalyticsTool::QueueItem& queued : tool.GetQueue()) {
                EXPECT_FALSE(queued.sending) << "a batch that did not start is free again";
                EXPECT_FALSE(queued.request);
            }
        }
        // The session's start and the base parameters stay both in the queue and on disk, however
        // many tries fail.
        EXPECT_EQ(tool.GetQueue().size(), 2u);
        EXPECT_TRUE(exists("analytics/events/1"));
    }
}

}  // namespace
