// The expansion's challenges: the mission list merged with the profile's progress file, the
// objectives judged after a challenge flight, the values kept across its rounds, and the
// progress a finished mission records.
#include "KQShipSketch.h"

#include "KQAlienEncounters.h"
#include "KQCampaignScript.h"
#include "KQExpansionChallengesDescription.h"
#include "KQExpansionsSettings.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQRunningMission.h"
#include "KQSingleChallengeScene.h"
#include "KQSingleplayerMissionInfo.h"
#include "KQVoidRelicsMaster.h"

#include "TEV/TEVAchievements.h"
#include "TEV/TEVProfile.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnDamagedFiles.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnStringManager.h"
#include "Kiln/KilnUtils.h"

#include "s3eFile.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using KQ::ExpansionChallengesDescription;
using KQ::TokenCrew;
using WinCondition = KQ::MissionDescriptionTypes::WinCondition;

// A game with a session, a profile that exists only in memory and the three achievements the
// challenges feed. Derived fixtures add ships, scores and a mission to judge.
class ExpansionChallengesTest : public ShipSketchFixture {
protected:
    void SetUp() override
    {
        ShipSketchFixture::SetUp();
        // As start-up does once the settings are read: names keep their letter case.
        s3eFileReadConfig();
        game = new KQ::Game;
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
        game->SetProfiles(new TEV::Profiles);
        profile = new TEV::Profile(Kiln::String("ann"));
        // The progress file's path depends on the active profile and is empty without one, so this
        // has to come before any reading or writing of progress.
        game->GetProfiles()->SetActiveProfileInMemory(profile.Get());
        achievements = new TEV::Achievements;
        game->AddDataProvider(achievements.Get());
        encounters = new KQ::AlienEncounters(achievements.Get(), Kiln::String("alien_encounters"), 5);
        master = new KQ::VoidRelicsMaster(achievements.Get(), Kiln::String("void_relics_master"), 5);
        dominator = new TEV::Achievement(achievements.Get(), Kiln::String("vr_dominator"), 1000);
        // The three have different types, so the first two are cast to their common base to fit
        // one list. They are added as loaded achievements so that the code under test finds them
        // through the provider.
        for (TEV::Achievement* a :
             {(TEV::Achievement*)encounters.Get(), (TEV::Achievement*)master.Get(), dominator.Get()})
            achievements->AddLoadedAchievement(Ptr<TEV::Achievement>(a));
    }
    void TearDown() override
    {
        // The handler goes before the session and the game, and the session is taken out of the
        // game before its last reference is dropped.
        handler = nullptr;
        game->missionHandler = nullptr;
        game->GetProfiles()->SetNoActiveProfile();
        game->changeGameSession(nullptr, true);
        session = nullptr;
        game = nullptr;
        // The settings are a single shared instance, which would carry its values into the next
        // test.
        KQ::ExpansionsSettings::DestroyInstance();
        ShipSketchFixture::TearDown();
    }

    static Kiln::String progressPath() { return ExpansionChallengesDescription::GetProgressFilePath(); }
    static void writeProgress(const std::string& yaml)
    {
        // Whatever the file held is replaced. The path is the active profile's, so a profile must
        // be active.
        ASSERT_TRUE(Kiln::Config::WriteWholeFile(progressPath().c_str(), yaml.data(), int(yaml.size())));
    }
    // Gives null when nothing could be loaded, which is why the callers check it before using an
    // entry.
    static Ptr<Kiln::Config> readProgress() { return Kiln::Config::LoadFromYaml(progressPath().c_str()); }
    // Entry i of the file as text: "0,true,false,true" and, with dominations, "|-1,2,-1".
    static std::string entry(const Kiln::Config& progress, int i)
    {
        std::string out;
        const Kiln::Config& e = progress[i];
        // The first value is written as a number, the later ones as flags, and a nested list after
        // a bar. So [1, false, false, false, [9, -1, -1]] reads "1,false,false,false|9,-1,-1", and
        // a whole entry can be compared in one check.
        for (int j = 0; j < e.GetSize(); ++j) {
            if (e[j].IsSeq()) {
                out += "|";
                for (int k = 0; k < e[j].GetSize(); ++k)
                    out += (k ? "," : "") + std::to_string(e[j][k].AsInt());
                continue;
            }
            out += j ? (e[j].AsBool() ? ",true" : ",false") : std::to_string(e[j].AsInt());
        }
        return out;
    }
    // A list of n missions named m0, m1, ... without reading their files.
    static ExpansionChallengesDescription list(int n)
    {
        ExpansionChallengesDescription made;
        for (int i = 0; i < n; ++i) {
            KQ::SingleMissionDescription mission;
            mission.name = Kiln::String::Format("m%d", i);
            // Each mission gets the name of an opening dialogue, because a mission without one
            // never has its dialogue marked as pending.
            mission.dialogScript = Kiln::String::Format("m%d_intro", i);
            made.missions.push_back(mission);
        }
        return made;
    }

public:
    Ptr<KQ::Game> game;
    Ptr<KQ::GameSession> session;
    Ptr<TEV::Profile> profile;
    Ptr<TEV::Achievements> achievements;
    Ptr<KQ::AlienEncounters> encounters;
    Ptr<KQ::VoidRelicsMaster> master;
    Ptr<TEV::Achievement> dominator;
    Ptr<KQ::MissionHandler> handler;
};

// ---- The list and its progress file -----------------------------------------------------------

TEST_F(ExpansionChallengesTest, ProgressMergesIntoTheListAndUnlocksTheMissions)
{
    struct Case {
        const char* what;
        const char* file;  // null: no progress file
        // The number of missions in the list, which can be larger than the number of entries in
        // the file.
        int missions;
        std::vector<int> stars;
        std::vector<bool> unlocked;
        std::vector<bool> fresh;
        int entriesAfter;
    };
    // Fifteen entries despite the name: indexes 0 to 13 with one star, and index 14 with three, so
    // that stars read from the last one would stand out.
    std::string fourteen;
    for (int i = 0; i < 15; ++i)
        fourteen += i == 14 ? "- [3, false, false, false]\n" : "- [1, false, false, false]\n";
    // The first mission is open in every case, and a later one opens when the mission before it
    // has a star. A mission is new when it is open and has no stars. In "3 of 5" mission 0 has a
    // star, so it is open but not new, mission 1 is open and new, and missions 2 to 4 stay locked.
    Case const cases[] = {
        {"no file", nullptr, 3, {0, 0, 0}, {true, false, false}, {true, false, false}, 3},
        {"3 of 5",
         "- [1, false, true, false]\n- [0, true, false, true]\n- [0, false, false, false]\n",
         5,
         {1, 0, 0, 0, 0},
         {true, true, false, false, false},
         {false, true, false, false, false},
         5},
        {"stars",
         "- [2, false, false, false]\n- [0, false, false, false]\n- [0, false, false, false]\n",
         3,
         {2, 0, 0},
         {true, true, false},
         {false, true, false},
         3},
        {"index 14", fourteen.c_str(), 15, std::vector<int>(14, 1), {}, {}, 15},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // The file of the case before is removed, or the case without a file would read it.
        Kiln::File::fileDelete(progressPath().c_str());
        if (c.file)
            writeProgress(c.file);
        ExpansionChallengesDescription challenges = list(c.missions);
        // Stars are merged first and unlocking is worked out from them, so the two calls must keep
        // this order.
        challenges.UpdateByProgress();
        challenges.SelectAndUnlockMissions();
        for (size_t i = 0; i < c.stars.size(); ++i)
            EXPECT_EQ(challenges.missions[i].stars, c.stars[i]) << i;
        for (size_t i = 0; i < c.unlocked.size(); ++i) {
            EXPECT_EQ(challenges.missions[i].unlocked, c.unlocked[i]) << i;
            EXPECT_EQ(challenges.missions[i].isNew, c.fresh[i]) << i;
        }
        Ptr<Kiln::Config> after = readProgress();
        ASSERT_TRUE(after);
        // The file is brought up to one entry for each mission: three entries and five missions
        // leave five.
        EXPECT_EQ(after->GetSize(), c.entriesAfter);
        if (!c.file) {
            EXPECT_EQ(entry(*after, 0), "0,true,false,true");
            EXPECT_EQ(entry(*after, 2), "0,false,false,false");
        }
    }
    // Index 14 is past the read entries: its three stars are not read, and it stays locked.
    ExpansionChallengesDescription challenges = list(15);
    challenges.UpdateByProgress();
    challenges.SelectAndUnlockMissions();
    EXPECT_EQ(challenges.missions[14].stars, 0);
    EXPECT_FALSE(challenges.missions[14].unlocked);
    // Index 13 opens because index 12 has a star. Index 14 stays shut although index 13 has one
    // too.
    EXPECT_TRUE(challenges.missions[13].unlocked);
}

TEST_F(ExpansionChallengesTest, ProgressFlagsDominationAndTheCurrentMission)
{
    // Three shapes of entry: one with a list of dominations, one with every flag set, and one that
    // stops after its stars.
    writeProgress("- [3, false, false, false, [4, -1, 7]]\n- [1, true, true, true]\n- [0]\n");
    ExpansionChallengesDescription challenges = list(3);
    challenges.UpdateByProgress();
    challenges.SelectAndUnlockMissions();
    auto const& m = challenges.missions;
    // Levels are counted from 1 here: level 1 gives the first value, 4, and level 3 the last, 7.
    EXPECT_EQ(m[0].GetDomination(1), 4);
    EXPECT_EQ(m[0].GetDomination(3), 7);
    EXPECT_EQ(m[1].GetDomination(1), -1) << "no values";
    EXPECT_TRUE(m[1].dialoguePending && m[1].current && m[1].unlockAnimationPending);
    EXPECT_EQ(m[2].stars, 0) << "a short entry keeps the defaults";
    EXPECT_TRUE(m[2].unlocked && m[2].isNew);
    EXPECT_EQ(challenges.GetActualMissionIndex(), 1u);
    // Three stars: both objectives; one star: only the encounter. Loading again adds nothing.
    EXPECT_EQ(encounters->encountered, (std::vector<Kiln::String>{"m0", "m1"}));
    EXPECT_EQ(master->mastered, (std::vector<Kiln::String>{"m0"}));
    // The objectives remember missions by name, so reading the same progress twice leaves their
    // counts at 2 and 1.
    challenges.UpdateByProgress();
    EXPECT_EQ(encounters->progress, 2);
    EXPECT_EQ(master->progress, 1);
    // An empty list has no current mission and answers 0, so a caller must check the list before
    // using the index.
    EXPECT_EQ(list(0).GetActualMissionIndex(), 0u);

    // Stars outside 0 to 3 are held to them.
    writeProgress("- [9, false, false, false]\n- [-2, true, false, true]\n");
    // 9 becomes 3 and -2 becomes 0, so the rest of the game can count on stars from 0 to 3.
    ExpansionChallengesDescription held = list(2);
    held.UpdateByProgress();
    EXPECT_EQ(held.missions[0].stars, 3);
    EXPECT_EQ(held.missions[1].stars, 0);
}

TEST_F(ExpansionChallengesTest, AnUnusableProgressFileIsKeptBesideTheNewOne)
{
    // A file that cannot be parsed, a list whose single entry is too short, a mapping where a list
    // belongs, and an empty list.
    for (const char* broken : {"[unclosed", "- [1, true]\n", "{}\n", "[]\n"}) {
        SCOPED_TRACE(broken);
        writeProgress(broken);
        ExpansionChallengesDescription challenges = list(2);
        challenges.UpdateByProgress();
        Ptr<Kiln::Config> fresh = readProgress();
        ASSERT_TRUE(fresh);
        // The new file begins as a fresh profile's would, with the first mission's dialogue
        // pending.
        EXPECT_EQ(entry(*fresh, 0), "0,true,false,true");
        Kiln::String const backup = progressPath() + Kiln::String(".bak");
        std::string kept = Kiln::Utils::LoadStreamFromFile(backup, "rb").str();
        // The backup is compared byte for byte, so the old file must be copied as it stood and not
        // written out again from what was parsed.
        EXPECT_EQ(kept, broken) << "the old progress can still be mended by hand";
    }
}

// A progress file cut at any line end or byte is never read as a shorter list without a word:
// it is kept as ".bak", what of it still reads is kept, the player is told, and the file is
// written again whole.
TEST_F(ExpansionChallengesTest, ACutProgressFileIsKeptToldAndReadAsFarAsItGoes)
{
    const int kMissions = 12;
    Ptr<Kiln::ConfigSequence> stored = new Kiln::ConfigSequence;
    for (int i = 0; i < kMissions; ++i) {
        Ptr<Kiln::Config> made = ExpansionChallengesDescription::MakeProgressEntry(i == 0);
        // The stars run 1, 2, 3, 1 and so on, never 0. A mission that shows 0 after loading was
        // therefore lost with the cut, and any other wrong number was misread.
        made->AsSequence()->GetNodes()[0] = new Kiln::ConfigScalar(1 + i % 3);
        stored->Add(made.Get());
    }
    ASSERT_TRUE(ExpansionChallengesDescription::SaveProgress(*stored, progressPath()));
    // Read back as text, so the cuts are made in exactly what SaveProgress writes, its marks
    // included.
    const std::string whole = Kiln::Utils::LoadStreamFromFile(progressPath(), "rb").str();
    Kiln::String const backup = progressPath() + Kiln::String(".bak");
    std::vector<std::string> cuts;
    // Cuts fall after each line end and also at byte offsets 7, 30, 53 and so on, which land
    // inside entries. The condition on the size leaves out the complete file, so each piece really
    // is damaged.
    for (size_t at = 0; at + 1 < whole.size(); ++at)
        if (whole[at] == '\n' || at % 23 == 7)
            cuts.push_back(whole.substr(0, at + 1));
    int keptBefore = 0;
    for (const std::string& cut : cuts) {
        SCOPED_TRACE("cut to " + std::to_string(cut.size()) + " of " + std::to_string(whole.size()));
        writeProgress(cut);
        // The backup and the notice of the piece before are cleared away, so that what is found
        // below comes from this piece. TakeNotice clears a notice as it returns it.
        Kiln::File::fileDelete(backup.c_str());
        Kiln::DamagedFiles::TakeNotice(Kiln::DamagedFiles::CHALLENGES);
        ExpansionChallengesDescription challenges = list(kMissions);
        challenges.UpdateByProgress();
        int kept = 0;
        for (int i = 0; i < kMissions; ++i) {
            const int stars = challenges.missions[size_t(i)].stars;
            // Each mission has either its own stars or none: 2 for index 1, 3 for index 2. A cut
            // may lose an entry but must not change one.
            EXPECT_TRUE(stars == 0 || stars == 1 + i % 3) << i;
            kept += stars > 0;
        }
        // The pieces grow in length, so the number of missions kept may only stay the same or
        // rise.
        EXPECT_GE(kept, keptBefore) << "a longer piece of the file keeps no less";
        keptBefore = kept;
        EXPECT_TRUE(Kiln::DamagedFiles::TakeNotice(Kiln::DamagedFiles::CHALLENGES));
        EXPECT_EQ(Kiln::Utils::LoadStreamFromFile(backup, "rb").str(), cut);
        // Written again whole: the next load finds nothing to tell and the same stars.
        ExpansionChallengesDescription again = list(kMissions);
        again.UpdateByProgress();
        // No second notice, which shows that the first load wrote the file again in full and the
        // player is told only once.
        EXPECT_FALSE(Kiln::DamagedFiles::TakeNotice(Kiln::DamagedFiles::CHALLENGES));
        for (int i = 0; i < kMissions; ++i)
            EXPECT_EQ(again.missions[size_t(i)].stars, challenges.missions[size_t(i)].stars) << i;
    }
    // The longest piece lacks only the last bytes of the file, and all twelve missions are still
    // read from it.
    EXPECT_EQ(keptBefore, kMissions);
    // The whole file, and an older build's without the marks, are no damage.
    for (const std::string& file : {whole, std::string("- [2, false, false, false]\n- [3, false, false, false]\n")}) {
        writeProgress(file);
        ExpansionChallengesDescription challenges = list(file == whole ? kMissions : 2);
        challenges.UpdateByProgress();
        EXPECT_FALSE(Kiln::DamagedFiles::TakeNotice(Kiln::DamagedFiles::CHALLENGES));
        // Index 1 holds 1 + 1 % 3 = 2 stars in the saved file and 3 in the one without marks.
        EXPECT_EQ(challenges.missions[1].stars, file == whole ? 2 : 3);
    }
}

TEST_F(ExpansionChallengesTest, WithoutAProfileNothingIsReadOrWritten)
{
    // The path is taken while the profile is still active. After SetNoActiveProfile it is empty,
    // and the last check could not look for the profile's own file.
    Kiln::String const path = progressPath();
    Kiln::File::fileDelete(path.c_str());
    game->GetProfiles()->SetNoActiveProfile();
    EXPECT_TRUE(progressPath().isEmpty());
    ExpansionChallengesDescription challenges = list(2);
    challenges.UpdateByProgress();
    challenges.SelectAndUnlockMissions();
    // The list still works without a profile: the first mission is open, though nothing was read.
    EXPECT_TRUE(challenges.missions[0].unlocked);
    KQ::MissionHandler extra;
    extra.SaveValueToExpansionExtraFile("CrewRescueObjective", 3);
    // The value saved a line earlier is not there: without a profile the save does nothing and the
    // read answers -1.
    EXPECT_EQ(extra.GetValueFromExpansionExtraFile("CrewRescueObjective"), -1);
    // An empty profile must not lead to files in a folder shared by all.
    EXPECT_FALSE(Kiln::File::fileExists("voidrel/aliensave.yaml"));
    EXPECT_FALSE(Kiln::File::fileExists("voidrel/extrasave.yaml"));
    // Made active again, so that TearDown finds the fixture as SetUp left it.
    game->GetProfiles()->SetActiveProfileInMemory(profile.Get());
    EXPECT_FALSE(Kiln::File::fileExists(path.c_str()));
}

TEST_F(ExpansionChallengesTest, TheBundledListHasThreeDifficultiesPerMissionEachWithObjectives)
{
    // The opponents are loaded before the mission infos, whose seats name them.
    game->GetAIInfoList().LoadAIInfos();
    ExpansionChallengesDescription challenges;
    challenges.LoadMissionList(ExpansionChallengesDescription::kFolder, ExpansionChallengesDescription::kListFile);
    ASSERT_GE(challenges.missions.size(), 7u) << "a fresh map shows five locked planets";
    KQ::SingleplayerMissionInfo info;
    for (size_t i = 0; i < challenges.missions.size(); ++i) {
        KQ::SingleMissionDescription const& m = challenges.missions[i];
        SCOPED_TRACE(m.name.c_str());
        EXPECT_EQ(m.levelFiles.size(), 3u);
        EXPECT_EQ(m.objectivesPerLevel.size(), 3u);
        EXPECT_TRUE(Kiln::File::fileExists((Kiln::String("campaign/campaignMap/big/") + m.planetImage).c_str()));
        // The difficulty serves as index into the level files and the objectives alike, so both
        // lists need all three entries.
        for (uint64_t d = 0; d < 3; ++d) {
            EXPECT_FALSE(m.objectivesPerLevel[d].isEmpty()) << "every info file loads";
            info.LoadDataFromConfig(m.GetSingleplayerMissionConfigPath(size_t(d)));
            KQ::MissionDescription const mission(info);
            EXPECT_FALSE(mission.winConditions.conditions.empty());
            // Each difficulty adds a round: one at difficulty 0, two at 1 and three at 2.
            EXPECT_EQ(mission.rounds.size(), size_t(d + 1));
            for (KQ::MissionRound const& round : mission.rounds)
                EXPECT_NE(round.shipPlanType, KQ::ShipPlan::TypeUnknown);
            // Asserted, since the loop after it would pass without checking anything on an empty
            // list.
            ASSERT_EQ(mission.players.size(), 3u);
            for (KQ::PlayerStartInfo const& seat : mission.players)
                EXPECT_TRUE(seat.aiId.EndsWith(".ai", true)) << "a known opponent: " << seat.aiId.c_str();
            EXPECT_FALSE(mission.canInterconnectRadioactiveCargo) << "no difficulty says otherwise";
        }
    }
}

// Each bundled mission's giver speaks: an opening dialogue, one after a win of each
// difficulty and one after a loss, all script items the game loads. A fresh map marks only
// the first mission's dialogue as pending; a mission with no dialogue never shows the alert,
// whatever its progress entry says.
TEST_F(ExpansionChallengesTest, TheBundledMissionsSpeakAndOnlyAPendingDialogueShowsTheAlert)
{
    // The game's own scripts replace any that are loaded, so the names are looked up in what the
    // game really ships.
    game->RemoveScripts();
    game->LoadCustomScripts();
    ASSERT_TRUE(game->campaignScript);
    Kiln::File::fileDelete(progressPath().c_str());
    ExpansionChallengesDescription fresh;
    // Loading the list also applies the progress file, which is why the pending flag can be
    // checked without calling UpdateByProgress.
    fresh.LoadMissionList(ExpansionChallengesDescription::kFolder, ExpansionChallengesDescription::kListFile);
    ASSERT_EQ(fresh.missions.size(), 7u);
    for (size_t i = 0; i < fresh.missions.size(); ++i) {
        KQ::SingleMissionDescription const& m = fresh.missions[i];
        SCOPED_TRACE(m.name.c_str());
        EXPECT_EQ(m.dialoguePending, i == 0) << "a fresh profile: only the first mission's dialogue waits";
        // Seven names for each mission: the opening, three after a win and three after a loss.
        // GetItem must find each of them, so a name misspelt in a mission file fails here.
        std::vector<Kiln::String> items{m.dialogScript};
        ASSERT_EQ(m.winDialogues.size(), 3u);
        items.insert(items.end(), m.winDialogues.begin(), m.winDialogues.end());
        for (size_t d = 0; d < 3; ++d)
            items.push_back(m.GetLooseDialog(d));
        for (Kiln::String const& item : items) {
            EXPECT_FALSE(item.isEmpty());
            EXPECT_TRUE(game->campaignScript->GetItem(item)) << item.c_str();
        }
    }

    // Every entry says "dialogue pending"; the second mission has lost its dialogue.
    std::string pending;
    for (int i = 0; i < 7; ++i)
        pending += "- [0, true, false, false]\n";
    // The bundled missions are loaded against a file that marks all seven as pending. The second
    // has a dialogue, so its mark stands.
    writeProgress(pending.c_str());
    ExpansionChallengesDescription marked;
    marked.LoadMissionList(ExpansionChallengesDescription::kFolder, ExpansionChallengesDescription::kListFile);
    ASSERT_EQ(marked.missions.size(), 7u);
    EXPECT_TRUE(marked.missions[1].dialoguePending);
    ExpansionChallengesDescription silent = list(2);
    writeProgress("- [0, true, false, false]\n- [0, true, false, false]\n");
    // The name is emptied before the progress is applied, because that is the step that decides
    // whether the mark counts.
    silent.missions[1].dialogScript = Kiln::String();
    silent.UpdateByProgress();
    EXPECT_TRUE(silent.missions[0].dialoguePending);
    EXPECT_FALSE(silent.missions[1].dialoguePending) << "nothing to say, no alert";
}

// ---- Judging the objectives --------------------------------------------------------------------

class ChallengeJudgingTest : public ExpansionChallengesTest {
public:
    // Public, like the members, because the case table's functions reach into the fixture from
    // outside and the table test runs SetUp and TearDown itself.
    void SetUp() override
    {
        ExpansionChallengesTest::SetUp();
        ASSERT_TRUE(SeatPlayers(*session, 2));
        me = session->GetKQPlayer(0);
        other = session->GetKQPlayer(1);
        session->SetThisPlayer(me.Get());
        // A cabin between purple and brown support, cyan support below it; a VIP cabin,
        // radioactive, explosive and fragile cargo, both artifacts and an ingot.
        me->ship = sketch({"PCN.", "VYXZ", "zTAI"});
        other->ship = sketch({"CC"});
        for (KQ::Player* p : {me.Get(), other.Get()}) {
            // The count of parts before the flight, against which losses are measured. It has to
            // be taken after the ship is assigned and before any tile is removed.
            p->ship->SavePartsCount();
            // One score record for each player. The cases write to it through back(), which needs
            // at least one to exist.
            p->scores.emplace_back();
        }
        // Seat 0 ranks first and seat 1 last, so most objectives are met until a case changes
        // something.
        me->scoreOrder = 1;
        other->scoreOrder = 2;
        handler = new KQ::MissionHandler;
        handler->description.isSingleplayerChallenge = true;
        // A single round makes the current round the last one too, so objectives are judged at
        // once.
        handler->description.rounds.assign(1, KQ::MissionRound());
        game->missionHandler = handler;
        game->missionWon = true;
    }
    // A tile of the ship taken off.
    static void lose(KQ::Ship& ship, int column, int row) { ship.GetSlot(column, row)->RemoveCard(); }
    void crew(int column, int row, TokenCrew::CrewType kind)
    {
        // One crew member, placed on the tile at that column and row, both counted from 0: (1, 0)
        // is the cabin and (0, 1) the VIP cabin.
        me->ship->GetTokenManager()->AddCrew(at(*me->ship, column, row), kind, TokenCrew::Diplomat, 1);
    }
    // Judges the one condition; whether it was met (and the mission still counts as won).
    bool judge(WinCondition::Type type, int value)
    {
        // Emptied first, so the result depends on the one condition added below.
        handler->description.winConditions.conditions.clear();
        handler->description.winConditions.AddWinCondition(type, value);
        // Set again before judging, because a flight that is already lost is not judged at all.
        game->missionWon = true;
        handler->HandleExpansionMissionWinCondition();
        bool const met = handler->failedConditions.empty();
        // The two results must agree: an unmet condition is listed and also takes the win away.
        EXPECT_EQ(game->missionWon, met);
        return met;
    }

    Ptr<KQ::Player> me;
    Ptr<KQ::Player> other;
};

TEST_F(ChallengeJudgingTest, EachObjectiveIsJudgedOnTheShipAndTheScores)
{
    using Setup = std::function<void(ChallengeJudgingTest&)>;
    struct Case {
        WinCondition::Type type;
        int value;
        const char* what;
        Setup setup;
        bool met;
    };
    auto nothing = [](ChallengeJudgingTest&) {};
    auto resign = [](ChallengeJudgingTest& t) { t.me->ship->resigned = true; };
    // Most objectives come in pairs, one case that meets it and one that just misses. For cargo
    // worth 8, two red ones suffice and one does not; weight 2 is delivered where 2 is asked and
    // not where 3 is.
    Case const cases[] = {
        {WinCondition::ScoreWinner, 0, "first", nothing, true},
        {WinCondition::ScoreWinner, 0, "second", [](auto& t) { t.me->scoreOrder = 2; }, false},
        {WinCondition::DidntGiveUp, 0, "flew on", nothing, true},
        {WinCondition::DidntGiveUp, 0, "gave up", resign, false},
        {WinCondition::DeliverCargoWorthOf, 8, "two red", [](auto& t) { t.me->scores.back().red = 2; }, true},
        {WinCondition::DeliverCargoWorthOf, 8, "one red", [](auto& t) { t.me->scores.back().red = 1; }, false},
        {WinCondition::EscortBrownAlien, 0, "aboard", [](auto& t) { t.crew(1, 0, TokenCrew::BrownAlien); }, true},
        {WinCondition::EscortBrownAlien, 0, "a purple one", [](auto& t) { t.crew(1, 0, TokenCrew::PurpleAlien); },
         false},
        {WinCondition::EscortPurpleAlien, 0, "aboard", [](auto& t) { t.crew(1, 0, TokenCrew::PurpleAlien); }, true},
        {WinCondition::EscortPurpleAlien, 0, "none", nothing, false},
        {WinCondition::EscortCyanAlien, 0, "any kind", [](auto& t) { t.crew(1, 0, TokenCrew::CyanAlien); }, true},
        {WinCondition::EscortCyanAlien, 0, "none", nothing, false},
        {WinCondition::LooseNoComponent, 0, "intact", nothing, true},
        {WinCondition::LooseNoComponent, 0, "one lost", [](auto& t) { lose(*t.me->ship, 3, 1); }, false},
        {WinCondition::LooseLeastComponents, 0, "as many lost",
         [](auto& t) {
             // Each ship loses one tile. A tie is enough: the objective fails only when another
             // player has lost fewer.
             lose(*t.me->ship, 3, 1);
             lose(*t.other->ship, 1, 0);
         },
         true},
        {WinCondition::LooseLeastComponents, 0, "the other lost fewer", [](auto& t) { lose(*t.me->ship, 3, 1); },
         false},
        {WinCondition::LooseLeastComponents, 0, "the other gave up",
         [](auto& t) {
             lose(*t.me->ship, 3, 1);
             // The other ship is intact, but a player who gave up is left out of the comparison,
             // so the single loss still counts as the least.
             t.other->ship->resigned = true;
         },
         true},
        {WinCondition::ScoreDidntLose, 0, "not last", nothing, true},
        {WinCondition::ScoreDidntLose, 0, "last", [](auto& t) { t.me->scoreOrder = 2; }, false},
        {WinCondition::ScoreWinnerByXCredits, 5, "by five",
         [](auto& t) {
             t.me->winner = true;
             // The lead is 20 - 15 = 5, and a lead of exactly the number asked is enough.
             t.me->scores.back().cash = 20;
             t.other->scores.back().cash = 15;
         },
         true},
        {WinCondition::ScoreWinnerByXCredits, 5, "by four",
         [](auto& t) {
             t.me->winner = true;
             // Here the lead is 20 - 16 = 4, one short of 5.
             t.me->scores.back().cash = 20;
             t.other->scores.back().cash = 16;
         },
         false},
        {WinCondition::ScoreWinnerByXCredits, 5, "no winner mark", [](auto& t) { t.me->scores.back().cash = 20; },
         false},
        {WinCondition::DeliverExplosiveTiles, 1, "one", nothing, true},
        {WinCondition::DeliverExplosiveTiles, 2, "two asked", nothing, false},
        {WinCondition::DeliverExplosiveTiles, 1, "gave up", resign, false},
        {WinCondition::DeliverFragileTiles, 1, "one", nothing, true},
        {WinCondition::DeliverFragileTiles, 1, "lost", [](auto& t) { lose(*t.me->ship, 0, 2); }, false},
        {WinCondition::DeliverRadioactiveTiles, 1, "one", nothing, true},
        {WinCondition::DeliverRadioactiveTiles, 1, "gave up", resign, false},
        {WinCondition::DeliverIngotWeight, 2, "weight 2", nothing, true},
        {WinCondition::DeliverIngotWeight, 3, "weight 3 asked", nothing, false},
        {WinCondition::DropRadioactiveTilesIntoBlackHole, 2, "two, then gave up",
         [](auto& t) {
             t.me->ship->radioactiveBlackholeDrops = 2;
             // Tiles dropped into the black hole stay counted after giving up, unlike the
             // deliveries, which need the ship to arrive.
             t.me->ship->resigned = true;
         },
         true},
        {WinCondition::DropRadioactiveTilesIntoBlackHole, 2, "one",
         [](auto& t) { t.me->ship->radioactiveBlackholeDrops = 1; }, false},
        {WinCondition::BeTheFirstInTheFinishLine, 0, "first", nothing, true},
        {WinCondition::BeTheFirstInTheFinishLine, 0, "second", [](auto& t) { t.me->scores.back().position = 1; },
         false},
        {WinCondition::BeTheFirstInTheFinishLine, 0, "first, gave up", resign, false},
        {WinCondition::DeliverSingleArtifact, 0, "aboard", nothing, true},
        {WinCondition::DeliverSingleArtifact, 0, "lost", [](auto& t) { lose(*t.me->ship, 1, 2); }, false},
        {WinCondition::DeliverDoubleArtifact, 0, "aboard", nothing, true},
        {WinCondition::DeliverDoubleArtifact, 0, "gave up", resign, false},
        {WinCondition::EscortVIPs, 1, "one VIP", [](auto& t) { t.crew(0, 1, TokenCrew::HumanVip); }, true},
        {WinCondition::EscortVIPs, 1, "none", nothing, false},
        {WinCondition::EscortVIPBandMembers, 1, "one VIP", [](auto& t) { t.crew(0, 1, TokenCrew::HumanVip); }, true},
        {WinCondition::EscortVIPBandMembers, 2, "one of two", [](auto& t) { t.crew(0, 1, TokenCrew::HumanVip); },
         false},
        {WinCondition::AllEnemiesAreDefeated, 0, "all", nothing, true},
        {WinCondition::AllEnemiesAreDefeated, 0, "one escaped", [](auto& t) { t.session->allEnemiesDefeated = false; },
         false},
    };
    // The types judged so far. An empty set marks the first case, which can use the fixture as the
    // framework set it up.
    std::set<int> covered;
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(WinCondition::GetKey(c.type)) + ": " + c.what);
        // Every case on a fresh fixture.
        if (!covered.empty()) {
            // Ships, scores and flags changed by one case must not reach the next, so the fixture
            // is taken down and built again by hand.
            TearDown();
            SetUp();
        }
        c.setup(*this);
        EXPECT_EQ(judge(c.type, c.value), c.met);
        // The size of this set is compared with the number of condition types, so a new type
        // without a case here makes the test fail.
        covered.insert(c.type);
    }
    // The crew rescue runs over rounds: its own test.
    EXPECT_EQ(covered.size(), size_t(WinCondition::TypesCount) - 1);
}

TEST_F(ChallengeJudgingTest, ALostFlightJudgesNothing)
{
    handler->description.winConditions.AddWinCondition(WinCondition::ScoreWinner);
    // Second place would fail this objective if it were judged. The empty list therefore shows
    // that a lost flight returns before any judging.
    me->scoreOrder = 2;
    game->missionWon = false;
    handler->HandleExpansionMissionWinCondition();
    EXPECT_TRUE(handler->failedConditions.empty());
}

TEST_F(ChallengeJudgingTest, RescuedCrewAddsUpOverTheRoundsInTheExtraFile)
{
    // Three rounds, so that only the third is the last.
    handler->description.rounds.assign(3, KQ::MissionRound());
    handler->description.winConditions.AddWinCondition(WinCondition::RescueCrewMembers, 5);
    // A stale count of an earlier mission is reset in the first round.
    handler->SaveValueToExpansionExtraFile("CrewRescueObjective", 40);
    // A second key in the same file, to show that saving one value keeps the others.
    handler->SaveValueToExpansionExtraFile("other", 9);
    // Three cabins with two places each, enough for the largest crew of 6.
    me->ship = sketch({"CCC"});
    int const crews[] = {4, 3, 6};
    // Each round adds its crew less 2: 4 gives 2, 3 adds 1 to make 3, and 6 adds 4 to make 7. The
    // stale 40 must not appear in any of them.
    int const counts[] = {2, 3, 7};
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        handler->currentRound = uint64_t(round);
        // The crew of the round before is taken off, so the number aboard is exactly this round's.
        me->ship->GetTokenManager()->RemoveTokens(nullptr, KQ::Token::AnyToken, -1, true);
        for (int i = 0; i < crews[round]; ++i)
            me->ship->GetTokenManager()->AddCrew(at(*me->ship, i / 2, 0), TokenCrew::Human, TokenCrew::NoBlueAlien, 1);
        // Checked before judging, because a member that found no place would make the expected
        // sums wrong for another reason.
        ASSERT_EQ(int(me->ship->GetTokenManager()->GetCrewList(nullptr, true).size()), crews[round]);
        handler->HandleExpansionMissionWinCondition();
        // The first two rounds leave 2 and 3, both under the 5 asked, and still nothing fails: the
        // sum is compared only in the last round.
        EXPECT_TRUE(handler->failedConditions.empty());
        if (round < 2) {
            EXPECT_EQ(handler->GetValueFromExpansionExtraFile("CrewRescueObjective"), counts[round]);
        }
    }
    EXPECT_TRUE(game->missionWon) << "5 <= 7 in the last round";
    EXPECT_EQ(handler->GetValueFromExpansionExtraFile("other"), 9) << "other values stay";
    EXPECT_EQ(handler->GetValueFromExpansionExtraFile("missing"), -1);
}

TEST_F(ChallengeJudgingTest, TheExtraFileIsCreatedAndADamagedOneReadsAsMissing)
{
    Kiln::String const path = KQ::MissionHandler::GetExpansionExtraFilePath();
    // A file left in the profile's folder would hide whether saving creates one.
    Kiln::File::fileDelete(path.c_str());
    // -1 stands for a value that is not there, be it a missing file, a damaged one or a missing
    // key.
    EXPECT_EQ(handler->GetValueFromExpansionExtraFile("CrewRescueObjective"), -1);
    handler->SaveValueToExpansionExtraFile("CrewRescueObjective", 3);
    Ptr<Kiln::Config> file = Kiln::Config::LoadFromYaml(path.c_str());
    ASSERT_TRUE(file && file->IsMap());
    EXPECT_EQ(file->GetSize(), 1);
    EXPECT_EQ(handler->GetValueFromExpansionExtraFile("CrewRescueObjective"), 3);
    // The bracket is never closed, so the file does not parse.
    std::string const damaged = "- [not a mapping\n";
    ASSERT_TRUE(Kiln::Config::WriteWholeFile(path.c_str(), damaged.data(), int(damaged.size())));
    EXPECT_EQ(handler->GetValueFromExpansionExtraFile("CrewRescueObjective"), -1);
    handler->SaveValueToExpansionExtraFile("CrewRescueObjective", 4);
    // Saving over a damaged file starts a new one, so the value can be read again.
    EXPECT_EQ(handler->GetValueFromExpansionExtraFile("CrewRescueObjective"), 4);
    // A file that loads but is no mapping is replaced by one holding the value.
    std::string const sequence = "- 1\n- 2\n";
    ASSERT_TRUE(Kiln::Config::WriteWholeFile(path.c_str(), sequence.data(), int(sequence.size())));
    handler->SaveValueToExpansionExtraFile("CrewRescueObjective", 5);
    EXPECT_EQ(handler->GetValueFromExpansionExtraFile("CrewRescueObjective"), 5);
    // A scalar asked for its mapping answers with an empty node that all such calls share. Were
    // the value written through it, the node would no longer be empty here, and the file would not
    // hold the value.
    Kiln::ConfigScalar probe(1);
    EXPECT_EQ(probe.AsMapping()->GetSize(), 0) << "the shared empty node";
}

// ---- Results -------------------------------------------------------------------------------------

TEST_F(ChallengeJudgingTest, DominationIsTheLeadOverTheClosestOtherPlayer)
{
    // A third seat, so that the closest rival is not simply the only other player.
    Ptr<KQ::Player> third = new KQ::Player;
    third->SetID(Kiln::PlayerID(7));
    ASSERT_TRUE(session->AddPlayer(third.Get()));
    third->scores.emplace_back();
    me->scores.back().cash = 40;
    other->scores.back().cash = 25;
    third->scores.back().cash = 38;
    // Every record finishes at position 0: the same finishing credits on top of the cash.
    ASSERT_EQ(me->SumTotalCredits() - third->SumTotalCredits(), 2);
    // The runner-up is the third player with 38, so the lead is 40 - 38 = 2 and not the 15 over
    // the other seat.
    EXPECT_EQ(handler->CalcDomination(me.Get()), 2);
    // Only the leader has a domination. Anyone else gets 0, not a negative number, and so does a
    // null player.
    EXPECT_EQ(handler->CalcDomination(other.Get()), 0) << "not first";
    EXPECT_EQ(handler->CalcDomination(nullptr), 0);
}

// The judging fixture with the step after it: the win is written into the progress file, and the
// map is made to show what changed.
class ChallengeResultsTest : public ChallengeJudgingTest {
protected:
    // The mission of that index won (or lost) at difficulty d; the map made to return to.
    KQ::SingleChallengeScene* finish(uint64_t index, uint64_t d, bool won = true)
    {
        handler->description.challengeMission.missionIndex = index;
        handler->description.challengeMission.difficulty = d;
        game->missionWon = won;
        handler->HandleSingleplayerChallengeMissionResolution();
        // Null when the scene to return to is no challenge map, so the tests assert on the result
        // before reading it.
        return dynamic_cast<KQ::SingleChallengeScene*>(game->returnScene.Get());
    }
};

TEST_F(ChallengeResultsTest, AWonLevelRecordsStarsDominationAndTheNextMissionsDialogue)
{
    // 30 against 26: each case in the table wins with a domination of 4.
    me->scores.back().cash = 30;
    other->scores.back().cash = 26;
    struct Case {
        const char* what;
        const char* before;
        uint64_t index, d;
        // The entries expected afterwards, each as its index, a colon and the text that entry()
        // gives. Entries that are not named are not checked.
        std::vector<std::string> after;
        // A win gives the difficulty plus one in stars: 1 at difficulty 0 and 3 at difficulty 2.
        uint64_t starsBefore, newStars;
        // Whether the map plays its unlocking: true for a first win at difficulty 0, false for a
        // repeat and for a first win at a higher difficulty.
        bool unlock;
        // 4 where the lead is a new best for that level, and 0 in the repeat, where the stored 9
        // is better and stays.
        int dominatorProgress;
    };
    std::string fifteen;
    for (int i = 0; i < 15; ++i)
        fifteen += "- [0, false, false, false]\n";
    // The first win at difficulty 0 also marks the next mission's dialogue as pending. A repeat
    // does not, nor does a win at difficulty 2 from no stars, and at index 13 the entry after it
    // is left alone. "A missing entry" wins index 2 in a file of one entry: index 1 is filled in
    // with zeros, so that the win lands in its own place.
    Case const cases[] = {
        {"a first win at 0",
         "- [0, true, false, true]\n- [0, false, false, false]\n",
         0,
         0,
         {"0:1,true,false,true|4,-1,-1", "1:0,true,false,false"},
         0,
         1,
         true,
         4},
        {"a repeat at 0",
         "- [1, false, false, false, [9, -1, -1]]\n- [0, false, false, false]\n",
         0,
         0,
         {"0:1,false,false,false|9,-1,-1", "1:0,false,false,false"},
         1,
         1,
         false,
         0},
        {"2 from 0",
         "- [0, true, false, true]\n- [0, false, false, false]\n",
         0,
         2,
         {"0:3,true,false,true|-1,-1,4", "1:0,false,false,false"},
         0,
         3,
         false,
         4},
        {"the last entry",
         "- [1, false, false, false]\n- [0, true, false, true]\n",
         1,
         0,
         {"1:1,true,false,true|4,-1,-1"},
         0,
         1,
         true,
         4},
        {"index 13",
         fifteen.c_str(),
         13,
         0,
         {"13:1,false,false,false|4,-1,-1", "14:0,false,false,false"},
         0,
         1,
         true,
         4},
        {"a missing entry",
         "- [1, false, false, false]\n",
         2,
         1,
         {"1:0,false,false,false", "2:2,false,false,false|-1,4,-1"},
         0,
         2,
         false,
         4},
        // Nodes of the wrong kind are replaced, not written through AsSequence's shared
        // empty node (which left the file as it was).
        {"an entry that is a scalar",
         "- [3, false, false, [2, -1, 7]]\n- falqe[1, true, false, ://true]\n",
         1,
         0,
         {"0:3,false,false|2,-1,7", "1:1,false,false,false|4,-1,-1"},
         0,
         1,
         true,
         4},
        {"a domination that is a scalar",
         "- [1, false, false, false, 7]\n",
         0,
         1,
         {"0:2,false,false,false|-1,4,-1"},
         1,
         2,
         false,
         4},
        {"a next entry that is a scalar",
         "- [0, true, false, true]\n- next\n",
         0,
         0,
         {"0:1,true,false,true|4,-1,-1"},
         0,
         1,
         true,
         4},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // The achievement keeps its progress between cases, so both numbers are set back before
        // each.
        dominator->progress = dominator->bestProgress = 0;
        writeProgress(c.before);
        KQ::SingleChallengeScene* map = finish(c.index, c.d);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->detailedMissionIndex, c.index);
        // The map gets the stars from before and after the win, so that it can show the change.
        EXPECT_EQ(map->detailedStarsBefore, c.starsBefore);
        EXPECT_EQ(map->detailedStarsAfter, c.newStars);
        EXPECT_EQ(map->showNewUnlockedAnimation, c.unlock);
        EXPECT_EQ(dominator->progress, c.dominatorProgress);
        Ptr<Kiln::Config> after = readProgress();
        ASSERT_TRUE(after);
        for (const std::string& expected : c.after) {
            // stoi stops at the colon, so "13:1,false" gives index 13.
            int const i = std::stoi(expected);
            // Asserted before the entry is read, since a file that was not extended would have no
            // such index.
            ASSERT_LT(i, after->GetSize());
            EXPECT_EQ(std::to_string(i) + ":" + entry(*after, i), expected);
        }
        Kiln::ConfigScalar probe(1);
        EXPECT_EQ(probe.AsSequence()->GetSize(), 0) << "the shared empty node";
    }
}

TEST_F(ChallengeResultsTest, AWinIsRecordedOverADamagedRootAndStoredStarsCountZeroToThree)
{
    // A root that is no sequence: a fresh file records the win, the old one is kept.
    for (const char* broken : {"{a: 1}\n", "just text\n"}) {
        // One root is a mapping and one a plain text. Neither can hold a list of entries.
        SCOPED_TRACE(broken);
        writeProgress(broken);
        KQ::SingleChallengeScene* map = finish(0, 0);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->detailedStarsAfter, 1u);
        Ptr<Kiln::Config> after = readProgress();
        ASSERT_TRUE(after && after->IsSeq());
        // The first character of the entry is its number of stars, so the win itself was recorded
        // and not just an empty file made.
        EXPECT_EQ(entry(*after, 0).substr(0, 1), "1");
        Kiln::String const backup = progressPath() + Kiln::String(".bak");
        EXPECT_EQ(Kiln::Utils::LoadStreamFromFile(backup, "rb").str(), broken);
    }
    // Stars outside 0 to 3 count as the nearest: 7 is three, and no lower win replaces it.
    writeProgress("- [7, false, false, false]\n");
    // A win at difficulty 1 is worth 2 stars, less than the 3 that the stored 7 counts as.
    KQ::SingleChallengeScene* map = finish(0, 1);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->detailedStarsBefore, 3u);
    writeProgress("- [-4, false, false, false]\n");
    map = finish(0, 0);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->detailedStarsBefore, 0u);
    // -4 counts as 0, so the win at difficulty 0 raises it and a proper 1 is written in its place.
    EXPECT_EQ(entry(*readProgress(), 0).substr(0, 1), "1");
}

TEST_F(ChallengeResultsTest, ALostLevelChangesNoProgress)
{
    writeProgress("- [0, true, false, true]\n");
    // The map is still made after a loss, since the player returns to it either way. Its stars
    // before and after are equal and nothing unlocks.
    KQ::SingleChallengeScene* map = finish(0, 0, false);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->detailedStarsBefore, 0u);
    EXPECT_EQ(map->detailedStarsAfter, 0u);
    EXPECT_FALSE(map->showNewUnlockedAnimation);
    // The whole entry is compared: a loss leaves the stars and the flags as they were and adds no
    // list of dominations.
    EXPECT_EQ(entry(*readProgress(), 0), "0,true,false,true");
}

TEST_F(ChallengeResultsTest, TheScriptVariablesOfAFourSeatChallenge)
{
    // Seats 0 and 1 come from the base fixture, so the new players take ids 2 and 3.
    for (int id = 2; id < 4; ++id) {
        Ptr<KQ::Player> p = new KQ::Player;
        p->SetID(Kiln::PlayerID(id));
        ASSERT_TRUE(session->AddPlayer(p.Get()));
        p->ship = sketch({"C"});
        p->scores.emplace_back();
    }
    ASSERT_EQ(session->GetPlayersCount(), 4);
    // Seat 1 (Rough) wins; the fourth seat also ranks first, and must not take seat 1's place.
    me->scoreOrder = 2;
    other->scoreOrder = 1;
    session->GetKQPlayer(2)->scoreOrder = 3;
    // This seat shares rank 1 with seat 1. The variables name only the first three seats, so the
    // fourth must neither win nor cause a "no winner".
    session->GetKQPlayer(3)->scoreOrder = 1;
    game->campaignScript = std::make_unique<KQ::CampaignScript>();
    // All four start at 7, a value the handler does not write, so a 0 below shows that the
    // variable was really cleared and not just left alone.
    for (const char* name : {"drNoWinner", "drPlayerWins", "drRoughWins", "drHybridWins"})
        game->campaignScript->SetVariable(name, 7);
    handler->HandleExpansionMissionScriptVariables();
    EXPECT_EQ(game->campaignScript->GetVariable("drNoWinner"), 0);
    EXPECT_EQ(game->campaignScript->GetVariable("drPlayerWins"), 0);
    EXPECT_EQ(game->campaignScript->GetVariable("drRoughWins"), 1);
    EXPECT_EQ(game->campaignScript->GetVariable("drHybridWins"), 0);
    // By the finish line when the mission asks for it; a script without a variable gets none.
    handler->description.winConditions.AddWinCondition(WinCondition::BeTheFirstInTheFinishLine);
    // The finish line now decides, not the score: seat 1 came in behind, while the player still
    // has position 0 and wins despite ranking second by score.
    other->scores.back().position = 2;
    game->campaignScript = std::make_unique<KQ::CampaignScript>();
    // The new script knows only this variable, so the handler has to write the one that exists and
    // not create the others.
    game->campaignScript->SetVariable("drPlayerWins", 7);
    handler->HandleExpansionMissionScriptVariables();
    EXPECT_EQ(game->campaignScript->GetVariable("drPlayerWins"), 1);
    EXPECT_FALSE(game->campaignScript->HasVariable("drRoughWins"));
}

}  // namespace
