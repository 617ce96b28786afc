// The expansion's challenge mission files read into their records (a description with its
// per-difficulty lists, one playable difficulty, the mission built from it), and the views
// made from them: the planet's looks by progress, its reveal, and the star buttons.
#include "KQGameFilesFixture.h"
#include "TraceCapture.h"

#include "KQChallengesStars.h"
#include "KQDetailButtonCheckBox.h"
#include "KQMissionDescription.h"
#include "KQSingleMissionComponent.h"
#include "KQSingleMissionDescription.h"
#include "KQSingleplayerMissionInfo.h"

#include "TEV/TEVParticle.h"

#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnResParticleLib.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Info = KQ::SingleplayerMissionInfo;

// Fixture for tests that write their own yaml and read it back through the game's loaders. The
// helpers are static and keep no state of their own; what they share is the files they write, so a
// name used twice holds only the later text.
class ChallengeMissionFilesTest : public KQGameFilesTest {
protected:
    // Returns void because ASSERT_TRUE needs that. A failed write is reported and leaves only this
    // helper; the calling test runs on and then loads whatever is at that path.
    static void write(const std::string& path, const std::string& yaml)
    {
        ASSERT_TRUE(Kiln::Config::WriteWholeFile(path.c_str(), yaml.data(), int(yaml.size())));
    }
    // An info file of the missions folder.
    static std::string infoFile(const std::string& name, const std::string& yaml)
    {
        // Writes below the info folder but returns the bare name, the form in which a
        // description's "missions" list refers to a file. A test that loads the file itself passes
        // the name through path(), which joins folder and name in the same way.
        write(std::string(KQ::SingleMissionDescription::kInfoFolder) + name, yaml);
        return name;
    }
    static KQ::SingleMissionDescription description(const std::string& yaml)
    {
        // Each call overwrites this one file, so the yaml of an earlier call is gone once the next
        // description is built.
        write("fixture_description.yaml", yaml);
        KQ::SingleMissionDescription d;
        d.LoadFromConfigFile(Kiln::String("fixture_description.yaml"));
        return d;
    }
    static Kiln::String path(const std::string& name)
    {
        return Kiln::String((KQ::SingleMissionDescription::kInfoFolder + name).c_str());
    }
};

// ---- Mission info files ------------------------------------------------------------------------

TEST_F(ChallengeMissionFilesTest, InfoFilesLoadedInSequenceKeepOrClearEachValueByItsRule)
{
    // One record serves the whole test. These starting values matter below:
    // cannotInterconnectRadioactiveCargo begins at 1, so a later 0 can only come from a loaded
    // file.
    Info info;
    EXPECT_EQ(info.turnBased, 0) << "a new record is real time";
    EXPECT_EQ(info.cannotInterconnectRadioactiveCargo, 1);
    EXPECT_EQ(info.doNotFillCabins, 0);

    infoFile("fixture_a.yaml",
             "name: a\nrules: ra\ngameType: turnbased\ndeckScript: vrDeck\n"
             "shipPlans: [I, II, I]\ncannotInterconnectRadioactiveCargo: false\n"
             "doNotFillCabins: true\nimages: [[pic.png, 10, 20]]\n"
             "winCondition: {didntGiveUp: true}\nopponents: [easy_basic, hard_rich]\n"
             "rounds:\n  - {roundType: STII, pileConfig: p.yaml}\n  - {roundType: ST4}\n"
             "evaluation: {x: 1}\n");
    // Leaves out name, rules, both flags, the pictures and the objectives, and gives plain words
    // where plans, opponents and rounds should be lists. It therefore shows for each value whether
    // a missing or unusable entry keeps what the first file set or clears it.
    infoFile("fixture_b.yaml", "gameType: realtime\nshipPlans: III\nopponents: nobody\nrounds: none\n");
    infoFile("fixture_c.yaml", "gameType: Realtime\n");
    infoFile("fixture_broken.yaml", "name: [unclosed\n");

    // One row per load, with the state expected after it. The rows build on each other:
    // fixture_c.yaml names no plans, yet expects 2 because they are left from fixture_a.yaml.
    // Reordering the rows or running one alone would break the expectations.
    struct Step {
        const char* file;
        int turnBased;
        size_t plans;
        int cannot;
        int noFill;
        bool images;
        bool conditions;
    };
    // A: everything set. B: "realtime" exactly; non-sequences keep the lists; the flags and
    // the pictures and objectives by their own rules. C: another spelling is turn-based. A
    // broken file changes nothing.
    Step const steps[] = {{"fixture_a.yaml", 1, 2, 0, 1, true, true},
                          {"fixture_b.yaml", 0, 2, 0, 0, false, false},
                          {"fixture_c.yaml", 1, 2, 0, 0, false, false},
                          {"fixture_broken.yaml", 1, 2, 0, 0, false, false}};
    for (Step const& s : steps) {
        SCOPED_TRACE(s.file);
        // A new capture for each step, opened before the load, so the message looked for at the
        // end of the step must come from this file.
        TraceCapture traces;
        info.LoadDataFromConfig(path(s.file));
        EXPECT_EQ(info.turnBased, s.turnBased);
        EXPECT_EQ(info.shipPlans.size(), s.plans) << "duplicates collapse";
        // A missing key keeps this flag: the first file sets 0, the second does not mention it,
        // and it stays 0 instead of going back to its starting 1.
        EXPECT_EQ(info.cannotInterconnectRadioactiveCargo, s.cannot);
        // The opposite rule to the flag above: a missing key resets this one, so it drops from 1
        // to 0 at the second file. The pictures and win conditions are cleared by a missing key in
        // the same way.
        EXPECT_EQ(info.doNotFillCabins, s.noFill);
        EXPECT_EQ(bool(info.images), s.images);
        EXPECT_EQ(!info.winConditions.conditions.empty(), s.conditions);
        // Kept across every later file.
        EXPECT_EQ(info.name, "a");
        EXPECT_EQ(info.rules, "ra");
        EXPECT_EQ(info.deckScript, "vrDeck");
        ASSERT_EQ(info.opponents.size(), 2u);
        // The round with the unknown class is still counted. Dropping it would shift the index of
        // the rounds after it.
        ASSERT_EQ(info.rounds.size(), 2u);
        EXPECT_EQ(info.rounds[0].shipType, KQ::ShipPlan::TypeII);
        EXPECT_EQ(info.rounds[0].pileConfig, "p.yaml");
        EXPECT_EQ(info.rounds[1].shipType, KQ::ShipPlan::TypeUnknown) << "ST4 is no class";
        EXPECT_EQ(info.rounds[1].pileConfig, "");
        ASSERT_TRUE(info.evaluation) << "the scoring rules stay";
        if (std::string(s.file) == "fixture_broken.yaml") {
            EXPECT_TRUE(traces.contains("fixture_broken.yaml does not load"));
        }
    }
}

// A mission that names a plan, a ship class or a pile the bundle lacks is told, with the
// mission and the name.
TEST_F(ChallengeMissionFilesTest, NamesTheBundleLacksAreTold)
{
    // The opponents and ship plans that a mission names are looked up in these two game lists, so
    // they are loaded before the first mission is built.
    game->GetAIInfoList().LoadAIInfos();
    game->GetShipPlanHelper().LoadShipPlansInfo();
    // The first row is the good one and must stay silent; the others each carry a single bad name,
    // so a message can be tied to its cause. The second row also gives no pile at all, which is
    // not reported.
    struct Case {
        const char* plans;
        const char* round;
        const char* told;  // null: nothing
    } const cases[] = {
        {"[I]", "{roundType: STI, pileConfig: vr__allParts.yaml}", nullptr},
        {"[I, V-huge]", "{roundType: STI}", "Challenge mission vr_x: no ship plan is named \"V-huge\""},
        {"[I]", "{roundType: ST7}", "Challenge mission vr_x, round 0: names no ship class"},
        {"[I]", "{roundType: STII, pileConfig: gone.yaml}",
         "Pile configuration \"parts/configs/gone.yaml\" is missing or not a list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.round);
        infoFile("fixture_names.yaml", std::string("name: vr_x\nshipPlans: ") + c.plans +
                                           "\nopponents: [easy_basic_pap]\nrounds:\n  - " + c.round + "\n");
        Info info;
        info.LoadDataFromConfig(path("fixture_names.yaml"));
        // Opened after the info file has been read, so only messages from building the
        // MissionDescription count. The names are checked at that step, not while the yaml is
        // loaded.
        TraceCapture trace;
        KQ::MissionDescription const mission(info);
        // A bad name is reported but does not cost the mission its round.
        EXPECT_EQ(mission.rounds.size(), 1u);
        bool const anything = trace.contains("no ship plan is named") || trace.contains("names no ship class") ||
                              trace.contains("is missing or not a list");
        // Works in both directions: the good row must produce none of the three messages, and a
        // bad row at least one. Other trace output is ignored, so unrelated messages do not fail
        // the test.
        EXPECT_EQ(anything, c.told != nullptr);
        if (c.told) {
            EXPECT_TRUE(trace.contains(c.told));
        }
    }
}

// Follows one info file through to the mission that is played. The second opponent, "nobody", and
// the second round, which has no pile, are there to show what happens to entries that are
// incomplete.
TEST_F(ChallengeMissionFilesTest, TheMissionToRunIsBuiltFromTheInfo)
{
    game->GetAIInfoList().LoadAIInfos();
    infoFile("fixture_run.yaml",
             "name: vr_x\nrules: vr_x_rules\ngameType: turnbased\nshipPlans: [II]\n"
             "cannotInterconnectRadioactiveCargo: false\ndoNotFillCabins: true\n"
             "opponents: [easy_basic_pap, nobody]\nwinCondition: {scoreWinner: true}\n"
             "rounds:\n  - {roundType: STI, pileConfig: vr__allParts.yaml}\n  - {roundType: STIII}\n");
    Info info;
    info.LoadDataFromConfig(path("fixture_run.yaml"));
    KQ::MissionDescription const mission(info);
    EXPECT_EQ(mission.name, "vr_x");
    EXPECT_EQ(mission.rules, "vr_x_rules");
    EXPECT_EQ(mission.gameType, KQ::MissionDescriptionTypes::TurnBased);
    // The sense is turned round on the way: the file says "cannot" is false, and the mission
    // stores "can" as true.
    EXPECT_TRUE(mission.canInterconnectRadioactiveCargo);
    EXPECT_TRUE(mission.doNotFillCabins);
    EXPECT_TRUE(mission.availableShipPlans.count(Kiln::String("II")));
    EXPECT_EQ(mission.winConditions.conditions.size(), 1u);
    // The unknown opponent still gets a seat. The known one has its short name replaced by the
    // path of its AI file, found through the list loaded above.
    ASSERT_EQ(mission.players.size(), 2u);
    EXPECT_EQ(mission.players[0].aiId, "aiConfigs/default/easyPaPBasic.ai");
    EXPECT_FALSE(mission.players[0].avatarFile.isEmpty());
    EXPECT_FALSE(mission.players[1].shipPlans.empty()) << "an opponent without plans takes the mission's";
    ASSERT_EQ(mission.rounds.size(), 2u);
    EXPECT_EQ(mission.rounds[0].shipPlanType, KQ::ShipPlan::TypeI);
    EXPECT_FALSE(mission.rounds[0].partsInfos.empty());
    EXPECT_EQ(mission.rounds[1].shipPlanType, KQ::ShipPlan::TypeIII);
}

// ---- Mission descriptions ----------------------------------------------------------------------

TEST_F(ChallengeMissionFilesTest, LostDialoguesAsOneTwoOrThreeAndTheDominationRecord)
{
    struct Case {
        const char* yaml;
        std::vector<const char*> byDifficulty;
        const char* first;
    };
    // A single text serves all three difficulties. A list is spread over them only when it has
    // three entries: [a, b] gives "a" everywhere and "b" is not used. With no entry each
    // difficulty reads as empty.
    Case const cases[] = {
        {"endDialogLoose: l\n", {"l", "l", "l"}, "l"},
        {"endDialogLoose: [a, b]\n", {"a", "a", "a"}, "a"},
        {"endDialogLoose: [a, b, c]\n", {"a", "b", "c"}, "a"},
        {"name: n\n", {"", "", ""}, ""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.yaml);
        KQ::SingleMissionDescription const d = description(c.yaml);
        for (size_t k = 0; k < 3; ++k)
            EXPECT_EQ(d.GetLooseDialog(k), c.byDifficulty[k]) << k;
        // Without an argument the getter gives the same text as index 0.
        EXPECT_EQ(d.GetLooseDialog(), c.first);
    }

    KQ::SingleMissionDescription d;
    // Domination levels count from 1 to 3, whereas the dialogue indices above count from 0. Before
    // anything is stored, each level reads -1, which keeps "no record" apart from a score of 0.
    for (int level = 1; level <= 3; ++level)
        EXPECT_EQ(d.GetDomination(level), -1);
    // The first stored value creates the record for all three levels, so levels 1 and 3 change
    // from -1 to 0 although only level 2 was set.
    d.SetDomination(2, 40);
    EXPECT_EQ(d.GetDomination(1), 0);
    EXPECT_EQ(d.GetDomination(2), 40);
    EXPECT_EQ(d.GetDomination(3), 0);
    // A level outside 1 to 3 does not enlarge the record.
    d.SetDomination(4, 9);
    EXPECT_EQ(d.dominationValues.size(), 3u);
}

TEST_F(ChallengeMissionFilesTest, ABrokenOrSparseInfoFileKeepsEachDifficultyAtItsIndex)
{
    infoFile("fixture_easy.yaml", "new: n0\nrules: r0\nobjectives: o0\nopponents: [easy_basic]\n");
    infoFile("fixture_middle.yaml", "new: [unclosed\n");
    infoFile("fixture_hard.yaml", "rules: r2\nopponents: easy_basic\n");
    // Must be opened before the description is built, because the three mission files are read
    // during that call.
    TraceCapture traces;
    KQ::SingleMissionDescription const d = description(
        "planetImg: p.png\navatarImg: a.png\nname: vr_n\ndialogScript: intro\n"
        "endDialogsWin: [w0, w1, w2]\n"
        "missions: [fixture_easy.yaml, fixture_middle.yaml, fixture_hard.yaml]\n");
    EXPECT_TRUE(traces.contains("fixture_middle.yaml does not load"));
    EXPECT_EQ(d.planetImage, "p.png");
    EXPECT_EQ(d.avatarImage, "a.png");
    EXPECT_EQ(d.name, "vr_n");
    EXPECT_EQ(d.dialogScript, "intro");
    EXPECT_EQ(d.winDialogues.size(), 3u);
    // The per-level lists have one entry for each file named, even for a file that failed to load.
    // If the broken one were skipped, "r2" would land at index 1 and the hard rules would show for
    // the middle difficulty.
    ASSERT_EQ(d.newPerLevel.size(), 3u);
    ASSERT_EQ(d.opponentsPerLevel.size(), 3u);
    EXPECT_EQ(d.newPerLevel[0], "n0");
    EXPECT_EQ(d.newPerLevel[1], "") << "the broken middle file keeps its place";
    EXPECT_EQ(d.rulesPerLevel[2], "r2") << "index 2 is the hard file";
    EXPECT_EQ(d.newPerLevel[2], "");
    EXPECT_EQ(d.objectivesPerLevel[2], "");
    EXPECT_EQ(d.opponentsPerLevel[0].size(), 1u);
    EXPECT_TRUE(d.opponentsPerLevel[2].empty()) << "a scalar is no list of opponents";
    EXPECT_EQ(d.GetSingleplayerMissionConfigPath(2), path("fixture_hard.yaml"));
    // Index 3 is one past the last file and gives an empty path.
    EXPECT_EQ(d.GetSingleplayerMissionConfigPath(3), "");

    // A description that does not parse leaves the record empty.
    KQ::SingleMissionDescription const broken = description("missions: [unclosed\n");
    EXPECT_TRUE(broken.levelFiles.empty() && broken.name.isEmpty());
    // Values of the wrong kind read as empty.
    KQ::SingleMissionDescription const odd = description("name: {a: 1}\nmissions: one.yaml\nendDialogsWin: w\n");
    EXPECT_TRUE(odd.name.isEmpty() && odd.levelFiles.empty() && odd.winDialogues.empty());
}

// ---- The planet and the star buttons -----------------------------------------------------------

class MissionViewsTest : public ChallengeMissionFilesTest {
protected:
    // Builds the record in memory, without a file, so the view tests control each progress flag
    // directly.
    static KQ::SingleMissionDescription mission(bool unlocked, bool isNew, bool current, bool dialogue, int stars)
    {
        KQ::SingleMissionDescription d;
        d.planetImage = "planet_relic_drift.png";
        d.avatarImage = "avatars/voidrelics/relic_drift.png";
        d.name = "vr_relic_drift";
        d.unlocked = unlocked;
        d.isNew = isNew;
        d.current = current;
        d.dialoguePending = dialogue;
        d.stars = stars;
        return d;
    }
    // Frames of 50 ms over the component's tree.
    static void play(TEV::Component& c, int frames)
    {
        // Each frame moves the shared timeline on before the component is updated. Times in the
        // tests follow from the count: 20 frames are one second.
        for (int i = 0; i < frames; ++i) {
            Kiln::AnimTimeline::updateRunCount();
            c.UpdateComponent(50.0f);
        }
    }
};

TEST_F(MissionViewsTest, ThePlanetLooksByProgress)
{
    // The first four flags are inputs, the last four the visibility or parent expected. playUnlock
    // is passed beside the record: the last two rows have equal records and differ only in whether
    // a reveal is still to come.
    struct Case {
        const char* what;
        bool unlocked, isNew, current, playUnlock;
        bool plainRing, currentRing, plate, avatarOnPlate;
    };
    Case const cases[] = {
        {"locked", false, false, false, false, false, false, false, false},
        {"unlocked", true, false, false, false, true, false, true, true},
        {"current", true, false, true, false, false, true, true, true},
        {"newly unlocked, no reveal", true, true, false, false, true, false, true, true},
        {"newly unlocked, to reveal", true, true, false, true, false, false, false, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Ptr<KQ::SingleMissionComponent> planet =
            new KQ::SingleMissionComponent(mission(c.unlocked, c.isNew, c.current, true, 2), c.playUnlock);
        EXPECT_EQ(planet->plainRing->IsVisible(), c.plainRing);
        EXPECT_EQ(planet->currentRing->IsVisible(), c.currentRing);
        // The plate and label exist only for an unlocked planet. One waiting for its reveal has
        // them already, but hidden, so existence and visibility are checked separately.
        EXPECT_EQ(bool(planet->namePlate), c.unlocked);
        EXPECT_EQ(bool(planet->nameLabel), c.unlocked);
        if (planet->namePlate) {
            EXPECT_EQ(planet->namePlate->IsVisible(), c.plate);
        }
        // On the locked planet the plate is null, so the expected false also means that the avatar
        // has some other parent and is not left without one.
        EXPECT_EQ(planet->avatar->GetParent() == planet->namePlate.Get(), c.avatarOnPlate);
        ASSERT_TRUE(planet->alert);
        EXPECT_EQ(planet->alert->IsVisible(), !c.playUnlock);
        // Only a planet about to be revealed is drawn partly transparent, at 200 of 255. The
        // locked planet keeps full alpha, and its sign for a waiting dialogue is shown.
        uint8_t const dim = c.playUnlock ? 200 : 255;
        EXPECT_EQ(planet->planet->modelValues.colour.a, dim);
        EXPECT_EQ(planet->avatar->modelValues.colour.a, dim);
    }
    Ptr<KQ::SingleMissionComponent> shown = new KQ::SingleMissionComponent(mission(true, false, false, true, 2), false);
    EXPECT_EQ(shown->nameLabel->GetText(), std::string("Relic Drift"));

    // SetActual on and off: both rings visible, the plain one opaque; the callback once.
    int highlighted = 0;
    struct Counter {
        int* n;
        void Hit() { ++*n; }
    } counter{&highlighted};
    shown->highlightFinished = fastdelegate::MakeDelegate(&counter, &Counter::Hit);
    shown->SetActual(true);
    // The record changes as soon as SetActual is called, before any frame has run; only the rings
    // take time.
    EXPECT_TRUE(shown->description.current);
    play(*shown, 20);
    shown->SetActual(false);
    play(*shown, 20);
    EXPECT_FALSE(shown->description.current);
    EXPECT_TRUE(shown->plainRing->IsVisible() && shown->currentRing->IsVisible());
    EXPECT_EQ(shown->plainRing->modelValues.colour.a, 255);
    // The ring that is switched off stays visible and is hidden by alpha 0, so IsVisible alone
    // does not tell which ring the player sees.
    EXPECT_EQ(shown->currentRing->modelValues.colour.a, 0);
    // One callback for switching on and one for switching off.
    EXPECT_EQ(highlighted, 2);

    // The dialogue seen: the sign goes, once.
    shown->SetDialogSeen();
    EXPECT_FALSE(shown->alert);
    EXPECT_FALSE(shown->description.dialoguePending);
    // Set again by hand to show that a second call, with the sign already gone, leaves the record
    // alone.
    shown->description.dialoguePending = true;
    shown->SetDialogSeen();
    EXPECT_TRUE(shown->description.dialoguePending) << "no sign, nothing changes";
}

// Checks the end of the reveal from both sides in 50 ms frames, so a change to any delay or fade
// length in the animation moves the frame counts used here.
TEST_F(MissionViewsTest, TheRevealEndsWithTheThirdStarPicturesFade)
{
    Ptr<KQ::SingleMissionComponent> planet = new KQ::SingleMissionComponent(mission(true, true, false, true, 0), true);
    planet->description.unlockAnimationPending = true;
    int finished = 0;
    struct Counter {
        int* n;
        void Hit() { ++*n; }
    } counter{&finished};
    planet->unlockFinished = fastdelegate::MakeDelegate(&counter, &Counter::Hit);
    // Without a flight line the planet's pause would be negative: it starts at once.
    planet->StartUnlockAnimation();
    EXPECT_FALSE(planet->description.unlockAnimationPending);
    EXPECT_TRUE(planet->namePlate->IsVisible());
    EXPECT_TRUE(planet->plainRing->IsVisible());
    // The plate slides in from 1.5 s to 2.3 s, the label fades in from 2.3 s, the stars'
    // pictures from 2.6 s, 0.2 s apart: the third ends at 3.4 s, the fourth still fades then.
    play(*planet, 66);
    // 66 frames are 3.3 s, just short of the third picture's end at 3.4 s. Four more make 3.5 s,
    // which is past it.
    EXPECT_EQ(finished, 0);
    play(*planet, 4);
    EXPECT_EQ(finished, 1);
    // Two further seconds let the fourth picture finish as well, which must not fire the callback
    // again.
    play(*planet, 40);
    EXPECT_EQ(finished, 1) << "once";
    EXPECT_FLOAT_EQ(planet->namePlate->GetX(), 0.0f) << "the plate is back in its place";
    EXPECT_EQ(planet->plateHolder->GetChildren().size(), 1u);
}

TEST_F(MissionViewsTest, StarButtonsShowTheirPictureByFlagsAndBurstOnceASecondAfterAWin)
{
    KQ::DetailButtonCheckBox star{Kiln::String("yellow")};
    struct Case {
        bool enabled, achieved, checked;
        const char* texture;
    };
    // While disabled, the button ignores its colour and both other flags: the last two rows have
    // opposite flags and the same picture.
    Case const cases[] = {
        {true, true, true, "common/button_yellow_fullstar_hl.png"},
        {true, true, false, "common/button_yellow_fullstar.png"},
        {true, false, true, "common/button_yellow_emptystar_hl.png"},
        {true, false, false, "common/button_yellow_emptystar.png"},
        {false, true, true, "common/button_disabled_emptystar.png"},
        {false, false, false, "common/button_disabled_emptystar.png"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(star.TextureFor(c.enabled, c.achieved, c.checked), c.texture);
    // Every colour the details panel uses has its pictures in the bundle.
    for (const char* colour : {"green", "yellow", "red"}) {
        KQ::DetailButtonCheckBox button{Kiln::String(colour)};
        // Counts through all eight combinations, one bit per flag: 1 is enabled, 2 achieved, 4
        // checked. For example, 5 is enabled and checked but not achieved, the highlighted empty
        // star.
        for (int flags = 0; flags < 8; ++flags) {
            Kiln::String const picture = button.TextureFor(flags & 1, flags & 2, flags & 4);
            EXPECT_TRUE(s3eFileCheckExists(picture.c_str())) << picture.c_str();
        }
    }

    // The button needs a parent here, because the enable animation puts its ghost into the panel
    // beside the button, not into the button itself.
    Ptr<TEV::Component> panel = new TEV::Component;
    Ptr<KQ::DetailButtonCheckBox> button = new KQ::DetailButtonCheckBox(Kiln::String("green"));
    button->SetSize(160.0f, 160.0f);
    panel->Add(button.Get(), 10.0f, 10.0f);
    button->Disable();
    button->StartEnableAnimation();
    EXPECT_TRUE(button->IsEnabled());
    EXPECT_EQ(panel->GetChildren().size(), 2u) << "the grey ghost over it";
    Ptr<Kiln::ResParticleLib> library = new Kiln::ResParticleLib;
    button->StartAchievedAnimation(library.Get());
    EXPECT_TRUE(button->achieved);
    // Counts the particle components directly under the button, which is where a burst is added.
    // The count is taken afresh on each call.
    auto bursts = [&] {
        size_t found = 0;
        for (const Ptr<TEV::Component>& child : button->GetChildren())
            found += dynamic_cast<TEV::Particle*>(child.Get()) != nullptr;
        return found;
    };
    // 990 ms is just before the one-second delay ends, and 20 ms more crosses it. The further 2000
    // ms would bring out a timer that repeats.
    game->GetTimerManager().Update(990.0f);
    EXPECT_EQ(bursts(), 0u);
    game->GetTimerManager().Update(20.0f);
    EXPECT_EQ(bursts(), 1u);
    game->GetTimerManager().Update(2000.0f);
    EXPECT_EQ(bursts(), 1u) << "once";
    // Without a library there is no burst.
    button->particleLib = nullptr;
    // Calls the effect directly, without the timer. The count stays at 1 because the earlier burst
    // is still a child of the button and no second one is added.
    button->StartParticleEffect();
    EXPECT_EQ(bursts(), 1u);
}

}  // namespace
