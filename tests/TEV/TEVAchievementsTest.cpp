// The achievements record and provider: progress through every road, the structure file's
// keys and defaults, the lists the scenes show, stored objectives, and the progress file of
// a profile read back after a restart, in both of its forms and when damaged.
#include "PlatformFixture.h"
#include "TEVTestGame.h"

#include "../support/TraceCapture.h"

#include "TEV/TEVAchievement.h"
#include "TEV/TEVAchievements.h"
#include "TEV/TEVEventSession.h"
#include "TEV/TEVProfile.h"
#include "TEV/message/TEVAchievementBrief.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnConfigLoader.h"
#include "Kiln/KilnDamagedFiles.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Remembers what the provider was told, and saves into the test's folder.
class CountingAchievements : public TEV::Achievements {
public:
    // Counts first and then hands the call on, so the provider's own handling of a change still
    // runs under the test.
    void OnProgressChanged(TEV::Achievement* a, int32_t amount) override
    {
        ++changes;
        lastAmount = amount;
        TEV::Achievements::OnProgressChanged(a, amount);
    }
    int changes = 0;
    // A value that no test expects. Neither 0 nor -1 would do as a mark for "not called", since
    // both are amounts that can really be reported.
    int lastAmount = -100;
};

class AchievementsTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        game = new TEV::test::TestGame;
        achievements = new CountingAchievements;
        game->AddDataProvider(achievements.Get());
    }
    void TearDown() override
    {
        // Ends a session that a test may have left open before the provider is taken from the
        // game.
        game->changeGameSession(nullptr, true);
        game->EraseDataProvider(achievements.Get());
        achievements = nullptr;
        game = nullptr;
        PlatformFixture::TearDown();
    }
    // A structure of the given YAML, packed as the bundle packs it.
    void structure(const std::string& yaml)
    {
        Ptr<Kiln::Config> tree = Kiln::Config::LoadFromYamlString(Kiln::String(yaml.c_str()));
        ASSERT_TRUE(tree);
        // The tree goes to disk and comes back through the provider's own loader, so the test
        // covers the reading of the file too. A failed ASSERT leaves only this helper, not the
        // test that called it.
        ASSERT_TRUE(Kiln::ConfigLoader::Save(tree.Get(), "structure/achi", "yaml"));
        achievements->LoadStructureFromYaml("structure/achi");
    }
    // A file written through the engine's file layer, where the provider reads.
    static void write(const char* path, const std::string& bytes)
    {
        Kiln::Utils::CreateDirectories(path);
        Kiln::File file;
        ASSERT_TRUE(file.open(path, "wb"));
        // The length is passed on its own, so damaged content is written byte for byte, whatever
        // values it holds.
        file.write(bytes.data(), int(bytes.size()));
        file.close();
    }
    static std::string read(const char* path)
    {
        return Kiln::Utils::LoadStreamFromFile(Kiln::String(path), "rb").str();
    }
    Ptr<TEV::Achievement> add(const char* name, int target)
    {
        // A name may be added more than once, as the table of cases below does. Such tests work on
        // the returned pointer and do not look the name up again.
        Ptr<TEV::Achievement> a = new TEV::Achievement(achievements.Get(), name, target);
        achievements->AddLoadedAchievement(a);
        return a;
    }

    Ptr<TEV::test::TestGame> game;
    Ptr<CountingAchievements> achievements;
};

// The reported amount is the new value less the old best, not less the old progress. From best 1
// to 9 it is 8; from progress 1 with best 3 to 2 it is 2 - 3 = -1, although the progress itself
// rose. A value above the target is stored uncut, and one below the old progress is stored without
// a report and without touching lastChange or the best.
TEST_F(AchievementsTest, SetProgressInEveryCase)
{
    struct Case {
        const char* what;
        int target, before, best, value, loaded;
        bool loading;
        int progress, bestAfter;
        bool changed;
        int amount;
    };
    const Case cases[] = {
        {"target 0 is complete from the start", 0, 0, 0, 3, 0, false, 0, 0, false, 0},
        {"target plus 5 is stored", 4, 1, 1, 9, 0, false, 9, 9, true, 8},
        {"below the old progress lowers it unreported", 5, 3, 3, 2, 0, false, 2, 3, false, 0},
        {"a rise under the best reports the best's rise", 5, 1, 3, 2, 0, false, 2, 3, true, -1},
        {"while a saved game loads nothing changes", 5, 1, 1, 4, 0, true, 1, 1, false, 0},
        {"a pending loaded call swallows it", 5, 1, 1, 4, 2, false, 1, 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ptr<TEV::Achievement> a = add("a", c.target);
        a->progress = c.before;
        a->bestProgress = c.best;
        achievements->changes = 0;
        // The count belongs to the provider, not to the achievement, so it has to be set for each
        // case or it would carry over from the last.
        achievements->SetLoadedAchievementCalls(c.loaded);
        // Only the loading case opens a session. SetProgress must find the loading flag set, and
        // both flag and session are gone again before the next case.
        TEV::EventSession* session = c.loading ? game->StartEventSession() : nullptr;
        if (session)
            session->SetIsLoading(true);
        a->SetProgress(c.value);
        if (session) {
            session->SetIsLoading(false);
            game->changeGameSession(nullptr, true);
        }
        EXPECT_EQ(a->progress, c.progress);
        EXPECT_EQ(a->bestProgress, c.bestAfter);
        EXPECT_EQ(achievements->changes, c.changed ? 1 : 0);
        // A new achievement starts with lastChange 0, so anything above 0 shows that this call was
        // taken as a change.
        EXPECT_EQ(a->lastChange > 0, c.changed);
        if (c.changed) {
            EXPECT_EQ(achievements->lastAmount, c.amount);
        }
        // One call uses up one pending count, here 2 to 1, however large the value passed was.
        if (c.loaded) {
            EXPECT_EQ(achievements->GetLoadedAchievementCalls(), c.loaded - 1);
        }
    }
    // The last case leaves one pending call behind, which would swallow the SetProgress below.
    achievements->SetLoadedAchievementCalls(0);
    Ptr<TEV::Achievement> full = add("full", 4);
    full->SetProgress(9);
    // The stored progress is 9 of 4, but the percentage stops at 100.
    EXPECT_EQ(full->GetProgressAsFloat(), 100.0f);
    EXPECT_GT(full->achievedAt, 0);
}

TEST_F(AchievementsTest, NamedObjectivesAttemptsAndResets)
{
    Ptr<TEV::Achievement> named = add("named", 10);
    // The achievement remembers the names it has counted. "x" gives 1 once, "y" gives 3 once, so
    // the progress ends at 1 + 3 = 4 with two names held, not four.
    named->AchieveObjective(Kiln::String("x"));
    named->AchieveObjective(Kiln::String("x"));
    EXPECT_EQ(named->progress, 1) << "once per name";
    named->AchieveObjectives(Kiln::String("y"), 3);
    named->AchieveObjectives(Kiln::String("y"), 3);
    EXPECT_EQ(named->progress, 4);
    EXPECT_EQ(named->achievedObjectives.size(), 2u);

    Ptr<TEV::Achievement> attempt = add("attempt", 5);
    achievements->changes = 0;
    // An attempt below the target raises only the best and leaves the progress at 0, yet it is
    // reported, with amount 0. An attempt that reaches the target, 5 of 5, completes the
    // achievement.
    attempt->SetObjectivesAttempt(2);
    EXPECT_EQ(attempt->progress, 0);
    EXPECT_EQ(attempt->bestProgress, 2);
    EXPECT_EQ(achievements->changes, 1);
    EXPECT_EQ(achievements->lastAmount, 0);
    attempt->SetObjectivesAttempt(5);
    EXPECT_TRUE(attempt->IsCompleted());

    // A reset that lowers the progress reaches the active profile's file, though it reports
    // nothing: after a restart the streak stays broken.
    Ptr<TEV::Profiles> profiles = new TEV::Profiles;
    Ptr<TEV::Profile> player = new TEV::Profile("Ada");
    // The progress file belongs to the active profile, so one has to be set before the streak
    // changes.
    profiles->SetActiveProfileInMemory(player.Get());
    game->SetProfiles(profiles);
    Ptr<TEV::Achievement> streak = add("streak", 10);
    streak->AchieveObjectives(3);
    achievements->changes = 0;
    streak->ResetProgress();
    EXPECT_EQ(streak->progress, 0);
    EXPECT_EQ(streak->bestProgress, 3);
    EXPECT_EQ(achievements->changes, 0);
    // This provider shares no memory with the first, so the progress of 0 and the best of 3 must
    // come from the file. Its achievement is added before the file is read, because entries are
    // matched by name to achievements already loaded.
    Ptr<CountingAchievements> restarted = new CountingAchievements;
    Ptr<TEV::Achievement> streak2 = new TEV::Achievement(restarted.Get(), "streak", 10);
    restarted->AddLoadedAchievement(streak2);
    restarted->UpdateProgressFromFile(player->GetProfileDirectory());
    EXPECT_EQ(streak2->progress, 0);
    EXPECT_EQ(streak2->bestProgress, 3);
    // Takes the test's own profiles out of the game, which lives on until TearDown.
    game->SetProfiles(nullptr);
}

// Entry a leaves out the images and so shows their defaults; b leaves out objectivesCount, which
// makes its target 0; c is invisible. The entry without a name is passed over, so three remain
// with 5 + 7 + 1 = 13 points.
TEST_F(AchievementsTest, TheStructureFileGivesEveryKeyItsDefaultAndTheListsFilter)
{
    structure(
        "- {name: a, preDesc: A, postDesc: A!, points: 5, objectivesCount: 2, category: c1}\n"
        "- {name: b, preDesc: B, postDesc: B!, points: 7, category: c2, preImage: p.png, postImage: q.png,"
        " hidden: true, repeatable: true, showProgressAfterAchieved: true}\n"
        "- {name: c, preDesc: C, postDesc: C!, points: 1, objectivesCount: 1, invisible: true, category: c1}\n"
        "- {preDesc: no name}\n");
    ASSERT_EQ(achievements->GetCount(), 3u);
    EXPECT_EQ(achievements->GetTotalPoints(), 13);
    Ptr<TEV::Achievement> const a = achievements->GetAchievement("a");
    EXPECT_EQ(a->preImage, "pach.png");
    EXPECT_EQ(a->postImage, "ach.png");
    EXPECT_EQ(a->order, 1);
    EXPECT_EQ(a->GetCurrentText(), "A");
    Ptr<TEV::Achievement> const b = achievements->GetAchievement("b");
    EXPECT_EQ(b->preImage, "p.png");
    EXPECT_TRUE(b->hidden && b->repeatable && b->showProgressAfterAchieved);
    EXPECT_TRUE(b->IsCompleted()) << "no target: complete from the start";
    EXPECT_EQ(b->GetCurrentImage(), "q.png");
    // The visible list leaves out c, which is invisible. Hiding category c1 then takes a away too,
    // and only b is left.
    EXPECT_EQ(achievements->GetVisibleAchievementsList().size(), 2u);
    achievements->HideCategory("c1");
    ASSERT_EQ(achievements->GetVisibleAchievementsList().size(), 1u);
    EXPECT_EQ(achievements->GetCompletedAchievementsList().size(), 1u);
    // These two lists look at the category alone: with nothing excluded all three come back, and
    // c1 still gives a and c although it is hidden and c is invisible.
    EXPECT_EQ(achievements->GetAchievementsWithoutCategories({}).size(), 3u);
    EXPECT_EQ(achievements->GetAchievements("c1").size(), 2u);
    // Only completed achievements count as new.
    EXPECT_EQ(achievements->GetNewCount(), 1);
}

TEST_F(AchievementsTest, StoredObjectivesAddUpAndApplyOnce)
{
    Ptr<TEV::Achievement> named = add("named", 10);
    Ptr<TEV::Achievement> plain = add("plain", 10);
    // Stored amounts add up under achievement and objective name: 2 + 2 - 3 leaves 1. Taking that
    // last one removes the whole entry instead of keeping a zero, and taking from a name that was
    // never stored changes nothing.
    achievements->StoreAchievementObjectives("named", "x", 2);
    achievements->StoreAchievementObjectives("named", "x", 2);
    achievements->UnstoreAchievementObjectives("named", "x", 3);
    EXPECT_EQ(achievements->GetStoredObjectives().stored.at("named").at("x"), 1);
    achievements->UnstoreAchievementObjective("named", "x");
    EXPECT_TRUE(achievements->GetStoredObjectives().stored.empty());
    achievements->UnstoreAchievementObjective("nothing", "x");

    // "x" is counted live before 3 of it are stored, so applying them must add nothing to "named".
    // The 3 stored for "plain" have no objective name and all count.
    named->AchieveObjective(Kiln::String("x"));
    achievements->StoreAchievementObjectives("named", "x", 3);
    achievements->StoreAchievementObjectives("plain", 3);
    achievements->StoreAchievementObjective("unknown");
    // Empties the store whatever became of its entries: the one already counted and the one for an
    // unknown achievement go as well, so a second call could not apply anything twice.
    achievements->ApplyStoredProgresses();
    EXPECT_EQ(named->progress, 1) << "a name counted already adds nothing";
    EXPECT_EQ(plain->progress, 3);
    EXPECT_TRUE(achievements->GetStoredObjectives().stored.empty());
}

TEST_F(AchievementsTest, ProgressSurvivesARestartInEitherFormAndDamageLosesOnlyItsOwnPart)
{
    Ptr<TEV::Achievement> steps = add("steps", 5);
    Ptr<TEV::Achievement> names = add("names", 2);
    steps->AchieveObjectives(3);
    // Changed from its starting value before saving, so that the loaded flag shows it was read and
    // not merely left at the default.
    steps->SetNew(false);
    names->AchieveObjective(Kiln::String("p"));
    names->AchieveObjective(Kiln::String("q"));
    ASSERT_TRUE(names->IsCompleted());
    // The path is given without an ending; the file that appears ends in ".v2". Loading takes only
    // the folder, "prof/", and finds achSave/achievements below it.
    ASSERT_TRUE(achievements->SaveProgressToFile("prof/achSave/achievements"));

    // A fresh provider, as after a restart.
    Ptr<CountingAchievements> again = new CountingAchievements;
    Ptr<TEV::Achievement> steps2 = new TEV::Achievement(again.Get(), "steps", 5);
    Ptr<TEV::Achievement> names2 = new TEV::Achievement(again.Get(), "names", 2);
    again->AddLoadedAchievement(steps2);
    again->AddLoadedAchievement(names2);
    again->UpdateProgressFromFile("prof/");
    EXPECT_EQ(steps2->progress, 3);
    EXPECT_EQ(steps2->bestProgress, 3);
    EXPECT_FALSE(steps2->isNew);
    // Loading brings the saved times back and does not stamp new ones.
    EXPECT_EQ(steps2->lastChange, steps->lastChange);
    EXPECT_TRUE(names2->IsCompleted());
    EXPECT_EQ(names2->achievedAt, names->achievedAt);
    EXPECT_EQ(names2->achievedObjectives, names->achievedObjectives);

    // The older plain form is read when the stored one is missing; an entry that is not a
    // mapping and an unknown name are passed over.
    write("old/achSave/achievements.save",
          "version: 3\nsynchronization: 77\nsteps: {objectivesAchieved: 0, progress: 4}\nnames: broken\n"
          "ghost: {progress: 9}\n");
    // Only the ".save" file exists in this folder, so the provider has to fall back to it. The
    // broken entry for "names" must not stop the rest: the synchronisation time of 77 is still
    // read.
    Ptr<CountingAchievements> old = new CountingAchievements;
    Ptr<TEV::Achievement> s3 = new TEV::Achievement(old.Get(), "steps", 5);
    Ptr<TEV::Achievement> n3 = new TEV::Achievement(old.Get(), "names", 2);
    old->AddLoadedAchievement(s3);
    old->AddLoadedAchievement(n3);
    old->UpdateProgressFromFile("old/");
    EXPECT_EQ(old->GetLastSynchronization(), 77);
    EXPECT_EQ(s3->progress, 0) << "objectivesAchieved 0 wins over progress 4";
    EXPECT_EQ(n3->progress, 0);

    // A damaged stored file loads nothing and changes nothing; the file stays.
    write("bad/achSave/achievements.v2", std::string("\x01\x02garbage", 9));
    Ptr<CountingAchievements> bad = new CountingAchievements;
    Ptr<TEV::Achievement> s4 = new TEV::Achievement(bad.Get(), "steps", 5);
    // Set beforehand so that a load which cleared the progress could be told from one that left it
    // alone.
    s4->progress = 2;
    bad->AddLoadedAchievement(s4);
    bad->UpdateProgressFromFile("bad/");
    EXPECT_EQ(s4->progress, 2);
    EXPECT_EQ(read("bad/achSave/achievements.v2").size(), 9u);
}

// A progress file cut anywhere, or damaged, is never read as nothing and written over: it is
// kept beside itself as ".bak" before any later save, the player is told, and whatever of it
// still reads is kept, more of it the more of the file is left.
TEST_F(AchievementsTest, ADamagedProgressFileIsKeptToldAndReadAsFarAsItGoes)
{
    // The progresses run from 3 to 42 under a target of 50, so none completes and no two are
    // equal. A value read back under the wrong name would show.
    const int kCount = 40;
    for (int i = 0; i < kCount; ++i)
        add(Kiln::String::Format("ach%02d", i).c_str(), 50)->AchieveObjectives(3 + i);
    ASSERT_TRUE(achievements->SaveProgressToFile("prof/achSave/achievements"));
    std::string const whole = read("prof/achSave/achievements.v2");
    ASSERT_GT(whole.size(), 100u);
    // Takes whatever notice is pending, so that one found in the loop comes from the loop's own
    // loading.
    Kiln::DamagedFiles::TakeNotice(Kiln::DamagedFiles::ACHIEVEMENTS);

    // Fifty lengths across the file, and rubbish of the same length.
    struct Damage {
        const char* what;
        std::string bytes;
    };
    // The cuts run from 1 byte to one less than the whole, so neither an empty nor an undamaged
    // file is among them. A file of 492 bytes would be cut at 1, 11, 21 and so on up to 491. They
    // must stay in rising order for the comparison of kept entries below.
    std::vector<Damage> cases;
    for (int k = 0; k < 50; ++k)
        cases.push_back({"cut", whole.substr(0, 1 + (whole.size() - 2) * size_t(k) / 49)});
    cases.push_back({"rubbish", std::string(whole.size(), '\x5a')});
    cases.push_back({"rubbish after the head", whole.substr(0, whole.size() / 2) + std::string(200, '\x13')});
    int keptBefore = 0;
    for (const Damage& d : cases) {
        SCOPED_TRACE(std::string(d.what) + " at " + std::to_string(d.bytes.size()));
        write("cut/achSave/achievements.v2", d.bytes);
        // Without this the copy from the case before would still be there, and the check could not
        // tell whether this load made its own.
        Kiln::File::fileDelete("cut/achSave/achievements.v2.bak");
        // Has to exist before the load, since it is the load that writes the line naming the copy.
        TraceCapture trace;
        Ptr<CountingAchievements> loaded = new CountingAchievements;
        std::vector<Ptr<TEV::Achievement>> list;
        for (int i = 0; i < kCount; ++i) {
            list.push_back(new TEV::Achievement(loaded.Get(), Kiln::String::Format("ach%02d", i).c_str(), 50));
            loaded->AddLoadedAchievement(list.back());
        }
        loaded->UpdateProgressFromFile("cut/");
        int kept = 0;
        for (int i = 0; i < kCount; ++i) {
            // An entry is read whole or not at all: any number other than 0 or its own 3 + i would
            // mean that damage had passed as progress.
            EXPECT_TRUE(list[i]->progress == 0 || list[i]->progress == 3 + i) << i << ": " << list[i]->progress;
            kept += list[i]->progress > 0;
        }
        EXPECT_EQ(read("cut/achSave/achievements.v2.bak"), d.bytes);
        EXPECT_TRUE(trace.contains("achievements.v2.bak"));
        // Taking the notice for the achievements must succeed, and the settings must have none:
        // the kinds of file are told apart.
        EXPECT_TRUE(Kiln::DamagedFiles::TakeNotice(Kiln::DamagedFiles::ACHIEVEMENTS));
        EXPECT_FALSE(Kiln::DamagedFiles::TakeNotice(Kiln::DamagedFiles::SETTINGS));
        // Only the cuts are compared with one another. The two rubbish cases come after them and
        // say nothing about how much a longer piece should keep.
        if (std::string(d.what) == "cut") {
            EXPECT_GE(kept, keptBefore) << "a longer piece of the file keeps no less";
            keptBefore = kept;
        }
        // The next progress writes the file again; the copy stays as it was.
        ASSERT_TRUE(loaded->SaveProgressToFile("cut/achSave/achievements"));
        EXPECT_EQ(read("cut/achSave/achievements.v2.bak"), d.bytes);
    }
    // The count is that of the longest cut, which lacks a single byte. At least 30 of the 40
    // entries must have come through it.
    EXPECT_GE(keptBefore, kCount * 3 / 4) << "nearly the whole file reads nearly whole";
}

// objectivesAchieved wins over progress even when it is 0. A progress without a lastChange is
// given one, but a progress of 0 leaves it unset. The params become the names already counted; two
// of them beside a progress of 1 show that the progress is taken from its own key and not from
// their number.
TEST_F(AchievementsTest, AnEntryLoadsAsItsKeysSay)
{
    struct Case {
        const char* entry;
        int target;
        int progress;
        bool lastChangeSet;
        size_t params;
    };
    const Case cases[] = {
        {"{objectivesAchieved: 0, progress: 4}", 5, 0, false, 0},
        {"{progress: 0}", 5, 0, false, 0},
        {"{progress: 2}", 5, 2, true, 0},
        {"{progress: 1, lastChange: 55, params: [a, b]}", 5, 1, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        Ptr<Kiln::Config> entry = Kiln::Config::LoadFromYamlString(Kiln::String(c.entry));
        // AsMapping is used below only once the entry is known to be a mapping.
        ASSERT_TRUE(entry && entry->IsMap());
        // Not added to the provider: LoadFromFile works on the entry it is handed and needs no
        // lookup by name.
        TEV::Achievement a(achievements.Get(), "x", c.target);
        a.LoadFromFile(*entry->AsMapping());
        EXPECT_EQ(a.progress, c.progress);
        EXPECT_EQ(a.lastChange != 0, c.lastChangeSet);
        EXPECT_EQ(a.achievedObjectives.size(), c.params);
    }
}

TEST_F(AchievementsTest, ServerStateMergesUpwardAndUpdatesAsItIs)
{
    Ptr<TEV::Achievement> a = add("m", 20);
    // Set directly, so lastChange keeps its starting value and the 1000 seen later can only come
    // from Merge.
    a->progress = 9;
    TEV::AchievementBrief brief;
    brief.name = "m";
    brief.progress = 7;
    brief.bestProgress = 12;
    brief.params = {"z"};
    // Merge takes the higher of each pair: progress stays at 9 against 7, and the best becomes 12.
    // It also clears the new mark and takes the time it is given.
    a->Merge(brief, 1000);
    EXPECT_EQ(a->progress, 9);
    EXPECT_EQ(a->bestProgress, 12);
    EXPECT_FALSE(a->isNew);
    EXPECT_EQ(a->lastChange, 1000);
    // Update takes the same brief as it stands, so here the progress does fall, from 9 to 7.
    a->Update(brief, 2000);
    EXPECT_EQ(a->progress, 7);
    EXPECT_EQ(a->lastChange, 2000);
    // A brief under another name must be ignored, so the time stays at 2000 and does not become
    // 3000.
    brief.name = "other";
    a->Merge(brief, 3000);
    EXPECT_EQ(a->lastChange, 2000);
}

}  // namespace
