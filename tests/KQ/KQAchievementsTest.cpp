// The game's achievements: the class each key gets, how the classes count (distinct things
// once, flags that must hold), how their lists go to the progress file and come back from the
// server, and what a completion does (popup, completion counts, the rating question).
#include "KQSessionFixture.h"

#include "KQAchAllTheEvil.h"
#include "KQAchAllTheRandomness.h"
#include "KQAchDefeatBotPersonalities.h"
#include "KQAchDefeatOnlinePlayers.h"
#include "KQAchLastCardFail.h"
#include "KQAchLoseNoTiles.h"
#include "KQAchNoEngines.h"
#include "KQAchOnlineDomination.h"
#include "KQAchPartTypes.h"
#include "KQAchPlayAllFLightCombinations.h"
#include "KQAchUniqueMultiplayerMissions.h"
#include "KQAchievements.h"
#include "KQAlienEncounters.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQJunkVeteran.h"
#include "KQMessageWindowScene.h"
#include "KQShipPartType.h"
#include "KQSpecialistOnSpecialists.h"
#include "KQVoidRelicsMaster.h"

#include "TEV/TEVPopupScene.h"
#include "TEV/TEVProfile.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnConfigLoader.h"

#include "s3eDebug.h"
#include "s3eFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<Kiln::String>;
using Ints = std::vector<int32_t>;

// Takes the game's achievement set through its life without a server: classes made from a YAML
// structure, objectives counted, lists saved, loaded and merged, and completions answered with
// popups and a rating question. The main fixture registers one set with the game; a test either
// fills that set through a structure file or asks it for single achievements with a target of ten.
// Since each class keeps its counted things in a field of its own, a helper flattens them to text
// so that one table can compare them all. The start-up test at the end has a separate fixture,
// because there the game itself must bring in the set.
class GameAchievementsTest : public GameSessionFixture<KQ::Game> {
protected:
    void SetUp() override
    {
        GameSessionFixture::SetUp();
        s3eFileReadConfig();
        achievements = new KQ::Achievements;
        game->AddDataProvider(achievements.Get());
    }
    void TearDown() override
    {
        // This and the profiles below need the game, so both are undone before the base tear-down.
        game->EraseDataProvider(achievements.Get());
        achievements = nullptr;
        // Two of the tests hand the game profiles of their own.
        game->SetProfiles(nullptr);
        GameSessionFixture::TearDown();
    }
    // A structure of the given YAML, packed as the bundle packs it.
    void structure(const std::string& yaml)
    {
        Ptr<Kiln::Config> tree = Kiln::Config::LoadFromYamlString(Kiln::String(yaml.c_str()));
        // A failed ASSERT leaves only this helper and not the test, so each caller checks the
        // set's count or the achievements it needs before relying on them.
        ASSERT_TRUE(tree);
        // The structure takes the way through a real file, which also lets a second set be loaded
        // from the same name later on.
        ASSERT_TRUE(Kiln::ConfigLoader::Save(tree.Get(), "gameach/achi", "yaml"));
        achievements->LoadStructureFromYaml("gameach/achi");
    }
    // A fresh achievement of the key's class with ten objectives.
    Ptr<TEV::Achievement> fresh(const char* key)
    {
        Ptr<TEV::Achievement> made = achievements->CreateAchievement(Kiln::String(key));
        // Ten is above any progress the tests reach with these achievements (6 at most), so no
        // completion with its popup gets in the way.
        made->objectivesCount = 10;
        return made;
    }
    int popups() const
    {
        TEV::PopupScene* scene = game->GetPopupScene();
        // The popup on show is not part of the queue and is added to it: one shown and two waiting
        // make 3. Before the first popup there may be no scene at all, which counts as 0.
        return scene ? int(scene->GetQueuedCount()) + (scene->GetCurrentPopup() ? 1 : 0) : 0;
    }

    Ptr<KQ::Achievements> achievements;
};

// The distinct elements an achievement counted, as text.
std::vector<std::string> listOf(TEV::Achievement* a)
{
    // The casts pick the field, and an achievement of none of these seven classes gives an empty
    // list. Elements keep the order the achievement holds them in, so the comparisons check order
    // as well as content.
    std::vector<std::string> out;
    auto ints = [&](const auto& list) {
        for (int32_t v : list)
            out.push_back(std::to_string(v));
    };
    auto texts = [&](const Texts& list) {
        for (const Kiln::String& v : list)
            out.emplace_back(v.c_str());
    };
    if (auto* x = dynamic_cast<KQ::AchDefeatOnlinePlayers*>(a))
        ints(x->defeatedPlayers);
    if (auto* x = dynamic_cast<KQ::AchDefeatBotPersonalities*>(a))
        texts(x->defeatedPersonalities);
    if (auto* x = dynamic_cast<KQ::AchPlayAllFLightCombinations*>(a))
        ints(x->playedCombinations);
    if (auto* x = dynamic_cast<KQ::AchUniqueMultiplayerMissions*>(a))
        ints(x->missions);
    if (auto* x = dynamic_cast<KQ::AlienEncounters*>(a))
        texts(x->encountered);
    if (auto* x = dynamic_cast<KQ::VoidRelicsMaster*>(a))
        texts(x->mastered);
    if (auto* x = dynamic_cast<KQ::SpecialistOnSpecialists*>(a))
        ints(x->alienKinds);
    return out;
}

TEST_F(GameAchievementsTest, EachKeyGetsItsClassAndTheExpansionMark)
{
    structure(
        "- {name: exp_no_engines}\n- {name: online_different_players}\n- {name: exp_all_enemies}\n"
        "- {name: exp_all_events}\n- {name: set_bots}\n- {name: set_flights}\n- {name: feat_no_tiles_lost}\n"
        "- {name: online_domination}\n- {name: exp_last_card_fail}\n- {name: online_mmp_rt_flights}\n"
        "- {name: online_mmp_tb_flights}\n- {name: void_relics_tactician, vr: true}\n"
        "- {name: void_relics_veteran, vr: false}\n- {name: alien_encounters, vr: true}\n"
        "- {name: void_relics_master}\n- {name: specialist_on_specialists}\n- {name: junkscarred_veteran}\n"
        "- {name: first_flight, vr: nonsense}\n");
    // Eighteen entries give eighteen achievements: an entry is not dropped because its vr value
    // cannot be read.
    ASSERT_EQ(achievements->GetCount(), 18u);
    // Each check returns the cast pointer, which turns into false when it is null. A cast to a
    // base class succeeds too, so the entry for first_flight proves only the common base.
    struct Case {
        const char* key;
        std::function<bool(TEV::Achievement*)> is;
    } const cases[] = {
        {"exp_no_engines", [](auto* a) { return dynamic_cast<KQ::AchNoEngines*>(a); }},
        {"online_different_players", [](auto* a) { return dynamic_cast<KQ::AchDefeatOnlinePlayers*>(a); }},
        {"exp_all_enemies", [](auto* a) { return dynamic_cast<KQ::AchAllTheEvil*>(a); }},
        {"exp_all_events", [](auto* a) { return dynamic_cast<KQ::AchAllTheRandomness*>(a); }},
        {"set_bots", [](auto* a) { return dynamic_cast<KQ::AchDefeatBotPersonalities*>(a); }},
        {"set_flights", [](auto* a) { return dynamic_cast<KQ::AchPlayAllFLightCombinations*>(a); }},
        {"feat_no_tiles_lost", [](auto* a) { return dynamic_cast<KQ::AchLoseNoTiles*>(a); }},
        {"online_domination", [](auto* a) { return dynamic_cast<KQ::AchOnlineDomination*>(a); }},
        {"exp_last_card_fail", [](auto* a) { return dynamic_cast<KQ::AchLastCardFail*>(a); }},
        {"alien_encounters", [](auto* a) { return dynamic_cast<KQ::AlienEncounters*>(a); }},
        {"void_relics_master", [](auto* a) { return dynamic_cast<KQ::VoidRelicsMaster*>(a); }},
        {"specialist_on_specialists", [](auto* a) { return dynamic_cast<KQ::SpecialistOnSpecialists*>(a); }},
        {"junkscarred_veteran", [](auto* a) { return dynamic_cast<KQ::JunkVeteran*>(a); }},
        {"first_flight", [](auto* a) { return dynamic_cast<KQ::AchievementBase*>(a); }},
    };
    for (const Case& c : cases) {
        Ptr<TEV::Achievement> const a = achievements->GetAchievement(Kiln::String(c.key));
        ASSERT_NE(a, nullptr) << c.key;
        EXPECT_TRUE(c.is(a.Get())) << c.key;
        EXPECT_EQ(a->owner, achievements.Get()) << c.key;
        EXPECT_TRUE(dynamic_cast<KQ::AchievementBase*>(a.Get())) << c.key;
    }
    // One class serves four keys. Its dataKey is the name its list is stored under: the two online
    // keys lose their "_flights" ending, while the void_relics keys are used whole. The expansion
    // mark follows vr, and stays off when vr is absent or false.
    struct Missions {
        const char* key;
        const char* dataKey;
        bool expansion;
    } const missions[] = {{"online_mmp_rt_flights", "online_mmp_rt", false},
                          {"online_mmp_tb_flights", "online_mmp_tb", false},
                          {"void_relics_tactician", "void_relics_tactician", true},
                          {"void_relics_veteran", "void_relics_veteran", false}};
    for (const Missions& m : missions) {
        auto* a = dynamic_cast<KQ::AchUniqueMultiplayerMissions*>(achievements->GetAchievement(m.key).Get());
        ASSERT_NE(a, nullptr) << m.key;
        EXPECT_EQ(a->dataKey, m.dataKey);
        EXPECT_EQ(a->isExpansion, m.expansion) << m.key;
    }
    EXPECT_TRUE(
        dynamic_cast<KQ::AchievementBase*>(achievements->GetAchievement("alien_encounters").Get())->isExpansion);
    EXPECT_FALSE(dynamic_cast<KQ::AchievementBase*>(achievements->GetAchievement("first_flight").Get())->isExpansion)
        << "a value that is no truth value leaves the mark off";
    auto* bots = dynamic_cast<KQ::AchDefeatBotPersonalities*>(achievements->GetAchievement("set_bots").Get());
    // An ASSERT, because the next line reads element 4 and needs the list to be that long.
    ASSERT_EQ(bots->personalities.size(), 12u);
    EXPECT_EQ(bots->personalities[4], "medium_basic");
    // These seven numbers are the only combinations that count; the table of the next test tries 7
    // and -1 against them.
    EXPECT_EQ(dynamic_cast<KQ::AchPlayAllFLightCombinations*>(achievements->GetAchievement("set_flights").Get())
                  ->validCombinations,
              (Ints{0, 1, 2, 3, 4, 5, 6}));
}

TEST_F(GameAchievementsTest, DistinctThingsCountOnceAndProgressFollowsTheList)
{
    using Step = std::function<void(TEV::Achievement*)>;
    auto bots = [](const char* id) -> Step {
        // Personalities arrive through the general AchieveObjective with a name, while the other
        // kinds of step each call a method of their own class and need the cast.
        return [id](TEV::Achievement* a) { a->AchieveObjective(Kiln::String(id)); };
    };
    auto flights = [](int32_t c) -> Step {
        return [c](TEV::Achievement* a) {
            // The cast from a plain number lets a case pass combinations that the enumeration has
            // no name for.
            dynamic_cast<KQ::AchPlayAllFLightCombinations*>(a)->AchieveFlightCombination(
                KQ::AchPlayAllFLightCombinations::ECombinations(c));
        };
    };
    auto players = [](int32_t id) -> Step {
        return
            [id](TEV::Achievement* a) { dynamic_cast<KQ::AchDefeatOnlinePlayers*>(a)->AchieveDefeatOnlinePlayer(id); };
    };
    auto mission = [](int32_t id) -> Step {
        return [id](TEV::Achievement* a) {
            dynamic_cast<KQ::AchUniqueMultiplayerMissions*>(a)->AchieveUniqueMultiplayerMission(id);
        };
    };
    auto encounter = [](const char* name) -> Step {
        return [name](TEV::Achievement* a) {
            dynamic_cast<KQ::AlienEncounters*>(a)->AchieveEncounterObjective(Kiln::String(name));
        };
    };
    auto mastery = [](const char* name) -> Step {
        return [name](TEV::Achievement* a) {
            dynamic_cast<KQ::VoidRelicsMaster*>(a)->AchieveVRMasterObjective(Kiln::String(name));
        };
    };
    auto cyan = [](KQ::TokenCrew::BlueAlienType kind) -> Step {
        return [kind](TEV::Achievement* a) {
            // The list holds the kinds by number: the table below expects Techie as 1 and Lawyer
            // as 4.
            dynamic_cast<KQ::SpecialistOnSpecialists*>(a)->AchieveCyanAchObjective(kind);
        };
    };
    auto serverSays = [](int32_t progress) -> Step {
        // Overwrites the count and leaves the list alone, so that a case can make the two disagree
        // before its next step.
        return [progress](TEV::Achievement* a) { a->progress = progress; };
    };
    // Most classes set progress to the length of their list, but two cases show where that
    // matters. An encounter adds one to whatever progress stands there, so 5 from the server and
    // one new name give 6 with a single name listed. A mastery sets the length again even when the
    // name is known, so a progress reset to 0 returns to 2. A trailing "_pap" is cut before the
    // name is looked up, which makes easy_rich and easy_rich_pap one personality, whereas
    // hard_basic_papx stays whole and matches none.
    struct Case {
        const char* name;
        const char* key;
        std::vector<Step> steps;
        int32_t progress;
        std::vector<std::string> list;
    } const cases[] = {
        {"the turn-based opponent is its personality", "set_bots", {bots("hard_basic_pap")}, 1, {"hard_basic"}},
        {"\"_pap\" not at the end", "set_bots", {bots("hard_basic_papx")}, 0, {}},
        {"a name not among the twelve", "set_bots", {bots("hard_clever")}, 0, {}},
        {"a personality twice", "set_bots", {bots("easy_rich"), bots("easy_rich_pap")}, 1, {"easy_rich"}},
        {"a combination outside the seven", "set_flights", {flights(7), flights(-1)}, 0, {}},
        {"a combination twice", "set_flights", {flights(6), flights(6), flights(0)}, 2, {"6", "0"}},
        {"a user twice", "online_different_players", {players(17), players(17), players(9)}, 2, {"17", "9"}},
        {"a mission twice", "online_mmp_rt_flights", {mission(4), mission(4)}, 1, {"4"}},
        {"missions kept ascending", "void_relics_veteran", {mission(8), mission(2)}, 2, {"2", "8"}},
        {"a new encounter over the server's progress", "alien_encounters", {serverSays(5), encounter("m1")}, 6, {"m1"}},
        {"a known mastery re-applies the length",
         "void_relics_master",
         {mastery("m1"), mastery("m2"), serverSays(0), mastery("m1")},
         2,
         {"m1", "m2"}},
        {"a specialist kind twice",
         "specialist_on_specialists",
         {cyan(KQ::TokenCrew::Techie), cyan(KQ::TokenCrew::Techie), cyan(KQ::TokenCrew::Lawyer)},
         2,
         {"1", "4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new achievement for each case, so neither the count nor the list carries over from the
        // case before.
        Ptr<TEV::Achievement> const a = fresh(c.key);
        for (const Step& step : c.steps)
            step(a.Get());
        EXPECT_EQ(a->progress, c.progress);
        EXPECT_EQ(listOf(a.Get()), c.list);
        // This matters most for the personalities: their names come in through the general
        // AchieveObjective, yet must end up only in the class's own list.
        EXPECT_TRUE(a->achievedObjectives.empty()) << "the lists are no named objectives";
    }
}

TEST_F(GameAchievementsTest, ConditionFlagsDecideWhetherAnObjectiveCounts)
{
    // This pointer keeps the object alive; the cast one below is only a view of it. The same
    // pairing is used for the other achievements of this test.
    Ptr<TEV::Achievement> const lose = fresh("feat_no_tiles_lost");
    auto* noTiles = dynamic_cast<KQ::AchLoseNoTiles*>(lose.Get());
    noTiles->PartLost();
    // The lost tile is used up by one call: this one counts nothing but clears the flag, so the
    // next one counts again.
    noTiles->AchieveObjective();
    EXPECT_EQ(noTiles->progress, 0) << "a tile was lost";
    noTiles->AchieveObjective();
    EXPECT_EQ(noTiles->progress, 1) << "the first call cleared the flag";

    Ptr<TEV::Achievement> const domination = fresh("online_domination");
    auto* dominating = dynamic_cast<KQ::AchOnlineDomination*>(domination.Get());
    dominating->FlightLost();
    dominating->AchieveObjective();
    // Four objectives are offered in two ways, one singly and three together, and the flag has to
    // stop both.
    dominating->AchieveObjectives(3);
    EXPECT_EQ(dominating->progress, 0) << "until game code clears the flag";
    // Unlike the lost tile above, this flag survives the refused calls and has to be cleared from
    // outside.
    dominating->flightLost = false;
    dominating->AchieveObjective();
    EXPECT_EQ(dominating->progress, 1);

    Ptr<TEV::Achievement> const engines = fresh("exp_no_engines");
    engines->AchieveObjective();
    EXPECT_EQ(engines->progress, 0) << "no engine at the start of the flight";
    dynamic_cast<KQ::AchNoEngines*>(engines.Get())->hadEngine = true;
    engines->AchieveObjective();
    EXPECT_EQ(engines->progress, 1);

    Ptr<TEV::Achievement> const evil = fresh("exp_all_enemies");
    auto* enemies = dynamic_cast<KQ::AchAllTheEvil*>(evil.Get());
    // Three of the four sightings are not enough; the objective counts once the combat zone joins
    // them.
    enemies->piratesSeen = enemies->smugglersSeen = enemies->slaversSeen = true;
    enemies->AchieveObjective();
    EXPECT_EQ(enemies->progress, 0) << "no combat zone";
    enemies->combatZoneSeen = true;
    enemies->AchieveObjective();
    EXPECT_EQ(enemies->progress, 1);

    Ptr<TEV::Achievement> const randomness = fresh("exp_all_events");
    auto* events = dynamic_cast<KQ::AchAllTheRandomness*>(randomness.Get());
    events->stardustSeen = events->sabotageSeen = true;
    // Offered with two of the three events seen, so it must not count. The 1 expected at the end
    // belongs to the second call alone.
    events->AchieveObjective();
    events->epidemicSeen = true;
    events->AchieveObjective();
    EXPECT_EQ(events->progress, 1);

    Ptr<TEV::Achievement> const junk = fresh("junkscarred_veteran");
    // Offered outside the junkyard and not counted, which is why the total below is 3 and not 4.
    junk->AchieveObjective();
    auto* veteran = dynamic_cast<KQ::JunkVeteran*>(junk.Get());
    veteran->inJunkyard = true;
    veteran->AchieveObjectives(3);
    EXPECT_EQ(veteran->progress, 3) << "every step judged while the junkyard runs";

    Ptr<TEV::Achievement> const lastCard = fresh("exp_last_card_fail");
    auto* last = dynamic_cast<KQ::AchLastCardFail*>(lastCard.Get());
    // Only a failure on the card whose number equals the deck size counts: with 12 cards, 11
    // leaves the progress at 0 and 12 raises it to 1.
    last->deckSize = 12;
    last->AchieveLastCardFail(11);
    EXPECT_EQ(last->progress, 0);
    last->AchieveLastCardFail(12);
    EXPECT_EQ(last->progress, 1);
}

TEST_F(GameAchievementsTest, TheListsLoadSaveAndMergeUnderTheirKeys)
{
    auto entry = [](const char* yaml) {
        Ptr<Kiln::Config> tree = Kiln::Config::LoadFromYamlString(Kiln::String(yaml));
        // Text that does not parse to a mapping becomes an empty one, so callers can dereference
        // the result without a check.
        return Ptr<Kiln::ConfigMapping>(tree && tree->IsMap() ? tree->AsMapping() : new Kiln::ConfigMapping);
    };
    // Progress after loading depends on the class. Combinations take the length of the loaded
    // list, duplicates included, so [0, 0, 3] turns a saved 1 into 3, while encounters keep the
    // saved 0 beside two names. Without the list's key the saved progress stands, here 4. Loading
    // is also looser than counting: "odd one" is not among the twelve personalities but is kept,
    // and the user id '5x' is read as 5. Missions drop the repeated 9 and come out ascending,
    // which leaves 2.
    struct Case {
        const char* name;
        const char* key;
        const char* file;
        int32_t progress;
        std::vector<std::string> list;
    } const loads[] = {
        {"combinations, a duplicate kept",
         "set_flights",
         "{progress: 1, playedCombinations: [0, 0, 3]}",
         3,
         {"0", "0", "3"}},
        {"encounters leave progress alone",
         "alien_encounters",
         "{progress: 0, AlienEncounters: [Red Giant, m2]}",
         0,
         {"Red Giant", "m2"}},
        {"an old one-word list", "void_relics_master", "{progress: 1, VoidRelicsMaster: [Nebula]}", 1, {"Nebula"}},
        {"user ids as text, a non-number is 0",
         "online_different_players",
         "{progress: 2, defeatetPlayers: ['17', '5x', abc]}",
         2,
         {"17", "5", "0"}},
        {"personalities whole",
         "set_bots",
         "{progress: 0, defeatetPersonalities: [easy_rich, odd one]}",
         2,
         {"easy_rich", "odd one"}},
        {"missions as a set", "online_mmp_tb_flights", "{progress: 0, online_mmp_tb: [9, 3, 9]}", 2, {"3", "9"}},
        {"the specialist's file key",
         "specialist_on_specialists",
         "{progress: 1, SpecialistOnSpecialists: [2], VoidRelicsMaster: [4]}",
         1,
         {"2"}},
        {"no key: an empty list", "set_flights", "{progress: 4}", 4, {}},
    };
    for (const Case& c : loads) {
        SCOPED_TRACE(c.name);
        Ptr<TEV::Achievement> const a = fresh(c.key);
        // The mapping from entry() is released at the end of this statement, yet the list is read
        // afterwards, so the achievement must not keep references into it.
        a->LoadFromFile(*entry(c.file));
        EXPECT_EQ(a->progress, c.progress);
        EXPECT_EQ(listOf(a.Get()), c.list);
        // Saved and read again, the list comes back whole.
        Ptr<Kiln::ConfigMapping> saved = entry(c.file);
        // The target already holds the entry it was loaded from, so a save that appended to the
        // old list would bring back [0, 0, 3] at twice its length.
        a->SaveToFile(*saved);
        Ptr<TEV::Achievement> const again = fresh(c.key);
        again->LoadFromFile(*saved);
        EXPECT_EQ(listOf(again.Get()), c.list);
    }

    // The server's lists are united with the local ones, never the other way.
    Ptr<TEV::Achievement> const players = fresh("online_different_players");
    dynamic_cast<KQ::AchDefeatOnlinePlayers*>(players.Get())->defeatedPlayers = {9};
    // The local 9 stays in front, 17 is added once although the server names it twice, and the
    // server's own 9 is already known.
    players->MergeCustomData(entry("{defeatetPlayers: ['17', '17', '9']}"));
    EXPECT_EQ(listOf(players.Get()), (std::vector<std::string>{"9", "17"}));
    EXPECT_EQ(players->progress, 0) << "progress comes with the brief, not here";
    // Neither a missing mapping nor one without this achievement's key may empty the list; both
    // leave 9 and 17 in place.
    players->MergeCustomData(nullptr);
    players->MergeCustomData(entry("{playedCombinations: [1]}"));
    EXPECT_EQ(listOf(players.Get()), (std::vector<std::string>{"9", "17"}));

    // The custom data: one key, text scalars in list order.
    Ptr<TEV::Achievement> const flights = fresh("set_flights");
    auto* combinations = dynamic_cast<KQ::AchPlayAllFLightCombinations*>(flights.Get());
    // AllThree is 6 and OnlyI is 0. They are achieved in falling order, so the checks below can
    // tell the order of achieving from a sorted one.
    combinations->AchieveFlightCombination(KQ::AchPlayAllFLightCombinations::AllThree);
    combinations->AchieveFlightCombination(KQ::AchPlayAllFLightCombinations::OnlyI);
    Ptr<Kiln::ConfigMapping> const data = flights->GetCustomData();
    ASSERT_EQ(data->GetNodes().size(), 1u);
    // Checked with ASSERT because the lines below index into the sequence.
    ASSERT_TRUE(data->HasSeq("playedCombinations"));
    // The achievement holds numbers, but they are sent as text.
    EXPECT_EQ(data->GetValueAsSeq("playedCombinations")[0]->GetType(), Kiln::Config::TYPE_STRING);
    EXPECT_EQ(data->GetValueAsSeq("playedCombinations")[0]->AsString(), "6");
    EXPECT_EQ(data->GetValueAsSeq("playedCombinations")[1]->AsString(), "0");

    // The specialist sends under the key the server has always held for it.
    Ptr<TEV::Achievement> const specialists = fresh("specialist_on_specialists");
    dynamic_cast<KQ::SpecialistOnSpecialists*>(specialists.Get())->AchieveCyanAchObjective(KQ::TokenCrew::Manager);
    EXPECT_TRUE(specialists->GetCustomData()->HasSeq("VoidRelicsMaster"));
    // Only the server's key is read when merging. The local 2 (Manager) is joined by 3 and 0, and
    // the 4 under the file's key is ignored.
    specialists->MergeCustomData(entry("{VoidRelicsMaster: ['3', '0'], SpecialistOnSpecialists: ['4']}"));
    EXPECT_EQ(listOf(specialists.Get()), (std::vector<std::string>{"2", "3", "0"}));
    Kiln::ConfigMapping file;
    specialists->SaveToFile(file);
    // The progress file uses the class's own name as the key, so the two keys must not be
    // exchanged: what is saved under one is not found under the other.
    EXPECT_TRUE(file.HasSeq("SpecialistOnSpecialists"));
    EXPECT_FALSE(file.HasKey("VoidRelicsMaster"));

    Ptr<TEV::Achievement> const missions = fresh("online_mmp_rt_flights");
    missions->MergeCustomData(entry("{online_mmp_rt: ['12', '3']}"));
    // The ids are ordered as numbers, which puts 3 before 12; ordered as text, "12" would come
    // first.
    EXPECT_EQ(missions->GetCustomData()->GetValueAsSeq("online_mmp_rt")[0]->AsString(), "3");
}

// A name with a blank was once cut at it when saved: the next run counted the mission again.
TEST_F(GameAchievementsTest, AMissionNameWithABlankIsCountedOnceAcrossRuns)
{
    structure("- {name: alien_encounters, objectivesCount: 5, category: campaign}\n");
    Ptr<TEV::Profiles> profiles = new TEV::Profiles;
    Ptr<TEV::Profile> profile = new TEV::Profile(Kiln::String("Ann"));
    // The profile is in place before anything is counted, because counting is what stores the
    // progress.
    profiles->AddProfile(profile.Get(), true);
    game->SetProfiles(profiles);
    auto* encounters = dynamic_cast<KQ::AlienEncounters*>(achievements->GetAchievement("alien_encounters").Get());
    ASSERT_NE(encounters, nullptr);
    // No save is called after this: counting the encounter must be enough for the second set to
    // find it in the file. With five objectives, one encounter completes nothing.
    encounters->AchieveEncounterObjective(Kiln::String("Red Giant"));
    ASSERT_EQ(encounters->progress, 1);

    // Stands for the next run of the game: a set that shares no memory with the first and knows
    // only what the files tell it.
    Ptr<KQ::Achievements> next = new KQ::Achievements;
    // The structure has to come first, since it creates the achievements that the progress is then
    // read into.
    next->LoadStructureFromYaml("gameach/achi");
    next->UpdateProgressFromFile(Kiln::String());
    auto* later = dynamic_cast<KQ::AlienEncounters*>(next->GetAchievement("alien_encounters").Get());
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->encountered, (Texts{"Red Giant"}));
    // Each new name adds one to the progress, so a name that came back as "Red" would be taken for
    // another mission and make this 2.
    later->AchieveEncounterObjective(Kiln::String("Red Giant"));
    EXPECT_EQ(later->progress, 1);
}

TEST_F(GameAchievementsTest, CompletionsShowPopupsKeepTheCountsAndAskForARating)
{
    game->LoadGameData();
    Ptr<TEV::Profiles> profiles = new TEV::Profiles;
    Ptr<TEV::Profile> profile = new TEV::Profile(Kiln::String("Ann"));
    profiles->AddProfile(profile.Get(), true);
    game->SetProfiles(profiles);
    // completion_feats needs two feats, and as f3 is invisible these must be f1 and f2. The other
    // counter needs ten but has only three devotion achievements to count, so it moves without
    // completing and adds no popup of its own.
    structure(
        "- {name: f1, objectivesCount: 1, category: feats, postDesc: first_flight_post}\n"
        "- {name: f2, objectivesCount: 1, category: feats, postDesc: first_flight_post}\n"
        "- {name: f3, objectivesCount: 1, category: feats, invisible: true}\n"
        "- {name: d1, objectivesCount: 1, category: devotion}\n"
        "- {name: d2, objectivesCount: 1, category: devotion}\n"
        "- {name: d3, objectivesCount: 1, category: devotion}\n"
        "- {name: o1, objectivesCount: 1, category: online}\n"
        "- {name: completion_feats, objectivesCount: 2, category: completion}\n"
        "- {name: n_offline_achievements, objectivesCount: 10, category: completion}\n");
    Ptr<TEV::Achievement> const feats = achievements->GetAchievement("completion_feats");
    Ptr<TEV::Achievement> const devotion = achievements->GetAchievement("n_offline_achievements");
    ASSERT_TRUE(feats && devotion);
    // Popups are compared with this count, so any that are already there do not matter.
    int const before = popups();

    achievements->GetAchievement("f3")->AchieveObjective();
    EXPECT_EQ(feats->progress, 0) << "an invisible achievement counts for nothing";
    EXPECT_EQ(popups(), before) << "and shows no popup";

    // An online achievement shows its popup but belongs to neither counter. Together with f1 it
    // makes two popups, while the feats stand at 1.
    achievements->GetAchievement("o1")->AchieveObjective();
    achievements->GetAchievement("f1")->AchieveObjective();
    EXPECT_EQ(feats->progress, 1);
    EXPECT_EQ(popups(), before + 2);
    EXPECT_EQ(game->GetAnalytics().GetRateUsLocation(), "brownHome") << "no milestone yet";

    // The second feat takes its counter to 2 of 2, and the counter is itself an achievement with a
    // popup. That adds two popups in one call, four since the start, and the rating question is
    // tied to the counter's key with "ach_" before it.
    achievements->GetAchievement("f2")->AchieveObjective();
    EXPECT_EQ(feats->progress, 2);
    EXPECT_TRUE(feats->IsCompleted());
    EXPECT_EQ(popups(), before + 4) << "the feat's and the completion's own";
    EXPECT_EQ(game->GetAnalytics().GetRateUsLocation(), "ach_completion_feats");
    EXPECT_TRUE(game->GetMessageWindow().shown);

    // Three completions raise this counter by three, and the feats must stay at 2, so each counter
    // listens to its own category.
    for (const char* key : {"d1", "d2", "d3"})
        achievements->GetAchievement(key)->AchieveObjective();
    EXPECT_EQ(devotion->progress, 3) << "the completed devotion achievements, not the games played";
    EXPECT_EQ(feats->progress, 2);
    // The rating question is still open; the game lets go of its window here, before the tear-down
    // begins.
    game->messageWindow = nullptr;
}

TEST_F(GameAchievementsTest, EachTileKindCountsOnce)
{
    game->LoadGameData();
    KQ::ShipPartTypeManager* types = KQ::ShipPartTypeManager::Get();
    ASSERT_NE(types, nullptr);
    // Built directly with its class, not through the set, and with a target of 20 that the eight
    // kinds checked below cannot reach.
    Ptr<KQ::AchPartTypes> kinds = new KQ::AchPartTypes(achievements.Get(), Kiln::String("tile_kinds"), 20);
    // An alien tile counts as alien and nothing else. alienEngine takes the progress to 1 without
    // marking the engine, so engineDouble still brings it to 2; in the same way gun counts as the
    // fifth kind although alienGun came before it. Variants share a kind, so gunDouble adds
    // nothing after gun.
    struct Case {
        const char* type;
        int32_t progress;
    } const cases[] = {{"alienEngine", 1}, {"alienGun", 1}, {"engineDouble", 2}, {"cabin", 3},
                       {"battery2", 4},    {"cabin", 4},    {"gun", 5},          {"gunDouble", 5}};
    for (const Case& c : cases) {
        kinds->AchievePartType(types->Get(Kiln::String(c.type)));
        EXPECT_EQ(kinds->progress, c.progress) << c.type;
    }
    // A null type, as a lookup may return, must be accepted and count for nothing.
    kinds->AchievePartType(nullptr);
    EXPECT_EQ(kinds->progress, 5);
    // Five marks are set for a progress of 5, and the kinds that were not offered stay unmarked.
    EXPECT_TRUE(kinds->alien && kinds->engine && kinds->cabin && kinds->battery && kinds->cannon);
    EXPECT_FALSE(kinds->cargo || kinds->shield || kinds->pipe);
}

// The start-up reads the bundle's achievements whatever the trace shows: a player's build
// with its game channel off still has every achievement.
class GameStartAchievementsTest : public GameSessionFixture<KQ::Game> {
protected:
    void TearDown() override
    {
        // The override outlives the game, so it is taken back here and not at the end of the test:
        // a failed ASSERT leaves the test early, but the tear-down still runs.
        s3eDebugTraceChannelOverrideReset("GAME");
        GameSessionFixture::TearDown();
    }
};

TEST_F(GameStartAchievementsTest, TheStartUpReadsTheBundlesAchievementsWithTheTraceOff)
{
    s3eFileReadConfig();
    // Has to come before init, which is the step that reads the achievements.
    s3eDebugTraceChannelOverride("GAME", S3E_FALSE);
    // No set may exist yet, or the checks below would not prove that init brought it in. This is
    // why the fixture registers none.
    ASSERT_EQ(TEV::GetAchievements(), nullptr);
    game->init();
    TEV::Achievements const* achievements = TEV::GetAchievements();
    ASSERT_NE(achievements, nullptr);
    // Only a lower bound, so the bundle can gain achievements without a change here.
    EXPECT_GT(achievements->GetCount(), 10u);
    EXPECT_NE(achievements->GetAchievement("first_flight"), nullptr);
}

}  // namespace
