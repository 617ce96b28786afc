// An online mission record: what a list entry sets (seconds, dates, the name), what every
// accessor of the definition answers with its key present, absent and without a file, and
// when a mission counts as available, on a fixed clock.
#include "KQMultiplayerMissionInfo.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnStringManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kiln::String;
using KQ::MultiplayerMissionInfo;

// The length goes along with the pointer, so the parser gets the exact extent of the text. Callers
// that pass Get() straight on rely on the returned temporary living until the end of that full
// expression.
Ptr<Kiln::Config> Yaml(const std::string& text)
{
    return Kiln::Config::LoadFromYamlString(text.data(), int(text.size()));
}

// Sets the definition directly instead of through LoadConfig, so these tests depend on no mission
// file. An empty text becomes "{}", a mapping without keys, which keeps that case apart from a
// mission whose config is null.
MultiplayerMissionInfo WithDefinition(const std::string& text)
{
    MultiplayerMissionInfo mission;
    mission.name = "m";
    mission.config = Yaml(text.empty() ? "{}" : text);
    return mission;
}

// Reads the text with the record's own format constant, day before month, so 29.3.2026 is the 29th
// of March.
Kiln::Time At(const char* text)
{
    Kiln::Time time;
    time.Set(String(text), String(MultiplayerMissionInfo::kDateFormat));
    return time;
}

TEST(KQMultiplayerMissionInfoTest, ListEntriesSetNameSecondsAndDates)
{
    MultiplayerMissionInfo both;
    both.Load(Yaml("{name: ion_storm, secondsToExpire: 120, secondsToUnlock: 30}").Get());
    EXPECT_STREQ(both.name.c_str(), "ion_storm");
    EXPECT_EQ(both.secondsToExpire, 120);
    // -1 means that no seconds were given; the entry's 30 is dropped because secondsToExpire is
    // there too.
    EXPECT_EQ(both.secondsToUnlock, -1) << "only the expiry is read when both come";
    EXPECT_FALSE(both.hasDates);
    // A list entry fills in only the summary; the definition stays null after Load.
    EXPECT_FALSE(both.config);

    MultiplayerMissionInfo coming;
    coming.Load(Yaml("{name: c, secondsToUnlock: 30}").Get());
    EXPECT_EQ(coming.secondsToUnlock, 30);
    // The mirror case: with no expiry in the entry the unlock time is taken, and the expiry keeps
    // its -1.
    EXPECT_EQ(coming.secondsToExpire, -1);

    MultiplayerMissionInfo nameless;
    nameless.Load(Yaml("{secondsToExpire: 5}").Get());
    EXPECT_TRUE(nameless.name.isEmpty());
    nameless.LoadConfig();
    EXPECT_FALSE(nameless.config) << "no file is looked for";
    // A null entry must leave the record as it was, so the 5 loaded before is still there.
    nameless.Load(nullptr);
    EXPECT_EQ(nameless.secondsToExpire, 5);

    MultiplayerMissionInfo climbing;
    // A name that steps up to the parent directory must leave the definition null after
    // LoadConfig.
    climbing.name = "../options";
    climbing.LoadConfig();
    EXPECT_FALSE(climbing.config);
}

TEST(KQMultiplayerMissionInfoTest, AvailabilityByDatesIsStrictAndElseBySecondsLeft)
{
    // An hour that some zones skip; dates come as the engine writes them, without padding.
    const Kiln::Time now = At("29.3.2026 2:30:0");
    // The dates win over the seconds: an entry with a start date, no end date and secondsToExpire
    // 100 is still Expired, while the same 100 without dates is Running.
    struct Case {
        const char* entry;
        // Stricter than the state: a start equal to the clock, 2:30:0, is Running but not yet
        // available, and a nameless entry with 100 seconds left is Running but never available.
        bool available;
        // The end bound is exclusive: an end equal to the clock is already Expired, whereas one
        // second later, 2:30:1, is still Running.
        MultiplayerMissionInfo::State state;
    } const cases[] = {
        {"{name: a, available: '29.3.2026 2:29:59', expired: '29.3.2026 2:30:1'}", true,
         MultiplayerMissionInfo::State::Running},
        {"{name: a, available: '29.3.2026 2:30:0', expired: '30.3.2026 0:0:0'}", false,
         MultiplayerMissionInfo::State::Running},
        {"{name: a, available: '1.3.2026 0:0:0', expired: '29.3.2026 2:30:0'}", false,
         MultiplayerMissionInfo::State::Expired},
        {"{name: a, available: '30.3.2026 0:0:0', expired: '31.3.2026 0:0:0'}", false,
         MultiplayerMissionInfo::State::Coming},
        {"{name: a, available: '1.3.2026 0:0:0'}", false, MultiplayerMissionInfo::State::Expired},
        {"{name: a, available: '1.3.2026 0:0:0', secondsToExpire: 100}", false, MultiplayerMissionInfo::State::Expired},
        {"{name: a, secondsToExpire: 100}", true, MultiplayerMissionInfo::State::Running},
        {"{name: a, secondsToExpire: 0, secondsToUnlock: 10}", false, MultiplayerMissionInfo::State::Expired},
        {"{name: a, secondsToUnlock: 10}", false, MultiplayerMissionInfo::State::Coming},
        {"{secondsToExpire: 100}", false, MultiplayerMissionInfo::State::Running},
        {"{name: a}", false, MultiplayerMissionInfo::State::Expired},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // A new record for each row, since Load can leave earlier values standing and one row
        // would then colour the next.
        MultiplayerMissionInfo mission;
        mission.Load(Yaml(c.entry).Get());
        EXPECT_EQ(mission.IsAvailable(now), c.available);
        EXPECT_EQ(mission.GetState(now), c.state);
    }
}

TEST(KQMultiplayerMissionInfoTest, EveryAccessorWithItsKeyAbsentAndWithoutAFile)
{
    // The config is null here, so each accessor has to cope without a definition.
    const MultiplayerMissionInfo none;  // no file
    const MultiplayerMissionInfo empty = WithDefinition("");
    // The odd spellings in the keys are the ones the accessors look up; correcting them here alone
    // would turn those keys into absent ones. The universal scripts stand beside the specific ones
    // to show which of the two wins.
    const MultiplayerMissionInfo full = WithDefinition(
        "name: multiplayer_mission_ion\n"
        "gameType: realtime\n"
        "playersCount: [3, 4]\n"
        "flights: true\n"
        "fligthsAvailabelToChange: [STIII, STX, 7, STI]\n"
        "flightsPicked: [STII]\n"
        "originalDeckScript: o.yaml\n"
        "digitalDeckScript: d.yaml\n"
        "roughDeckScript: r.yaml\n"
        "universalDeckScript: u.yaml\n"
        "vrDeckScript: vd.yaml\n"
        "vrRoughDeckScript: vr.yaml\n"
        "vrUniversalDeckScript: vu.yaml\n"
        "customDeckScript: c.yaml\n"
        "voidRelic: true\n"
        "pileLocked: true\n"
        "pileConfigSTI: p1\npileConfigSTII: p2\npileConfigSTIII: p3\n"
        "pileListConfigSTI: l1\npileListConfigSTII: l2\npileListConfigSTIII: l3\n"
        "shipPlans: [a, b]\n"
        "evaluation: {x: 1}\n"
        "requiredFiles: [one.png, '', two.yaml]\n"
        "cannotInterconnectRadioactiveCargo: false\n"
        "InfoBoards: [{boardname: b.png}]\n");
    // Has only the universal scripts, so the digital, rough and VR accessors must fall back on
    // them.
    const MultiplayerMissionInfo universal = WithDefinition(
        "universalDeckScript: u.yaml\nvrUniversalDeckScript: vu.yaml\ngameType: turnbased\n"
        "cannotInterconnectRadioactiveCargo: true\n");

    using Flights = std::vector<KQ::MissionDescriptionTypes::Flight>;
    for (const MultiplayerMissionInfo* m : {&none, &empty}) {
        SCOPED_TRACE(m == &none ? "no file" : "no keys");
        EXPECT_TRUE(m->GetNameFromConfig().isEmpty());
        // A missing game type leaves the choice open, which is why the mission isn't strictly
        // realtime either.
        EXPECT_TRUE(m->IsGameTypeOptional());
        EXPECT_FALSE(m->IsStrictlyRealtime());
        EXPECT_EQ(m->GetMinPlayers(), -1);
        EXPECT_EQ(m->GetMaxPlayers(), -1);
        // The one answer in this loop that differs: true without a file, false for a file that
        // lacks the key.
        EXPECT_EQ(m->HasSpecialFlights(), m == &none);
        EXPECT_EQ(m->GetFligthsAvailabelToChange(), Flights{});
        EXPECT_EQ(m->GetFligthsPicked(), Flights{});
        EXPECT_FALSE(m->HasOriginalDeckScript());
        EXPECT_FALSE(m->HasDigitalDeckScript());
        EXPECT_FALSE(m->HasRoughDeckScript());
        EXPECT_FALSE(m->HasVRDeckScript());
        EXPECT_FALSE(m->HasVRRoughDeckScript());
        EXPECT_FALSE(m->HasCustomDeckScript());
        EXPECT_TRUE(m->GetDigitalDeckScript().isEmpty());
        EXPECT_TRUE(m->GetCustomDeckScript().isEmpty());
        EXPECT_FALSE(m->IsVoidRelic());
        EXPECT_FALSE(m->IsPileSettingLocked());
        EXPECT_TRUE(m->GetPileConfigSTII().isEmpty());
        EXPECT_TRUE(m->GetPileListConfigSTIII().isEmpty());
        EXPECT_FALSE(m->HasSpecialShipPlans());
        EXPECT_TRUE(m->GetShipPlans(2).empty());
        EXPECT_EQ(m->GetShipPlansConf(), nullptr);
        EXPECT_EQ(m->GetEvaluationConfig(), nullptr);
        EXPECT_TRUE(m->GetRequiredFiles().empty());
        // Not a plain negation: an absent rule also answers false, so only an explicit false in
        // the file permits it.
        EXPECT_FALSE(m->GetCanRadioactiveInterconnect());
        EXPECT_EQ(m->GetInfoWindowConfig(), nullptr);
    }

    EXPECT_STREQ(full.GetNameFromConfig().c_str(), "multiplayer_mission_ion");
    EXPECT_FALSE(full.IsGameTypeOptional());
    EXPECT_TRUE(full.IsStrictlyRealtime());
    // The first number of playersCount [3, 4] is the minimum and the second the maximum.
    EXPECT_EQ(full.GetMinPlayers(), 3);
    EXPECT_EQ(full.GetMaxPlayers(), 4);
    EXPECT_TRUE(full.HasSpecialFlights());
    // From [STIII, STX, 7, STI] the entries STX and 7 fall out, leaving 3 and then 1, unsorted.
    EXPECT_EQ(full.GetFligthsAvailabelToChange(), (Flights{3, 1})) << "file order, unknown words skipped";
    EXPECT_EQ(full.GetFligthsPicked(), Flights{2});
    EXPECT_STREQ(full.GetOriginalDeckScript().c_str(), "o.yaml");
    // The specific script wins: d.yaml, although universalDeckScript names u.yaml.
    EXPECT_STREQ(full.GetDigitalDeckScript().c_str(), "d.yaml");
    EXPECT_STREQ(full.GetRoughDeckScript().c_str(), "r.yaml");
    EXPECT_STREQ(full.GetVRDeckScript().c_str(), "vd.yaml");
    EXPECT_STREQ(full.GetVRRoughDeckScript().c_str(), "vr.yaml");
    EXPECT_TRUE(full.HasCustomDeckScript());
    EXPECT_STREQ(full.GetCustomDeckScript().c_str(), "c.yaml");
    EXPECT_TRUE(full.IsVoidRelic());
    EXPECT_TRUE(full.IsPileSettingLocked());
    // Joining the three values ties each accessor to its own key; two swapped keys would give
    // p2p1p3, for example.
    EXPECT_STREQ((full.GetPileConfigSTI() + full.GetPileConfigSTII() + full.GetPileConfigSTIII()).c_str(), "p1p2p3");
    EXPECT_STREQ((full.GetPileListConfigSTI() + full.GetPileListConfigSTII() + full.GetPileListConfigSTIII()).c_str(),
                 "l1l2l3");
    EXPECT_TRUE(full.HasSpecialShipPlans());
    // A fatal check, because the next line dereferences the pointer.
    ASSERT_NE(full.GetShipPlansConf(), nullptr);
    EXPECT_EQ(full.GetShipPlansConf()->GetSize(), 2);
    ASSERT_NE(full.GetEvaluationConfig(), nullptr);
    EXPECT_EQ(full.GetEvaluationConfig()->GetValueAsInt("x"), 1);
    const std::vector<String> files = full.GetRequiredFiles();
    // The middle one of three entries is empty, so two.yaml moves up to index 1; the fatal check
    // also guards that index.
    ASSERT_EQ(files.size(), 2u) << "empty names are skipped";
    EXPECT_STREQ(files[1].c_str(), "two.yaml");
    EXPECT_TRUE(full.GetCanRadioactiveInterconnect()) << "the negation of the file's rule";
    ASSERT_NE(full.GetInfoWindowConfig(), nullptr);

    // A turn-based type is neither optional nor strictly realtime, so the two answers aren't
    // opposites.
    EXPECT_FALSE(universal.IsGameTypeOptional());
    EXPECT_FALSE(universal.IsStrictlyRealtime());
    EXPECT_TRUE(universal.HasDigitalDeckScript());
    EXPECT_TRUE(universal.HasRoughDeckScript());
    EXPECT_STREQ(universal.GetDigitalDeckScript().c_str(), "u.yaml");
    EXPECT_STREQ(universal.GetRoughDeckScript().c_str(), "u.yaml");
    EXPECT_STREQ(universal.GetVRDeckScript().c_str(), "vu.yaml");
    EXPECT_STREQ(universal.GetVRRoughDeckScript().c_str(), "vu.yaml");
    // The original deck has no fallback: the universal script doesn't count for it.
    EXPECT_FALSE(universal.HasOriginalDeckScript());
    EXPECT_FALSE(universal.GetCanRadioactiveInterconnect());

    // Copies share the definition.
    const MultiplayerMissionInfo copy = full;
    // Compares the pointers, not the contents: a change made through one copy's config would show
    // in the other.
    EXPECT_EQ(copy.config.Get(), full.config.Get());
}

}  // namespace
