// The expansion's challenge map: the chain of planets by how far the player got, the scroll
// position kept per profile, the unlock animation with the map's input off, the progress
// written by the map, and leaving by the back key.
#include "../TEV/TEVTestGame.h"
#include "KQSessionFixture.h"

#include "KQAchievements.h"
#include "KQAlienEncounters.h"
#include "KQCampaignScriptHandler.h"
#include "KQExpansionChallengesDescription.h"
#include "KQExpansionsSettings.h"
#include "KQGame.h"
#include "KQMainMenuScene.h"
#include "KQProfile.h"
#include "KQProfiles.h"
#include "KQSingleChallengeScene.h"
#include "KQVoidRelicsMaster.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnUtils.h"
#include "s3eFile.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// A game with a fixed 1536 x 2048 screen, so positions and canvas sizes don't depend on the
// machine running the tests.
class MapGame : public TEV::test::UnitScreenGame<KQ::Game> {
public:
    MapGame() : UnitScreenGame(1536, 2048) {}
};

// Opens real map scenes for one profile and checks both the scene's state and the files it leaves
// behind. The file helpers go straight to disk, so a test can plant a file before the map loads,
// or see what the map wrote without asking the scene.
class ChallengeMapTest : public GameSessionFixture<MapGame> {
protected:
    void SetUp() override
    {
        GameSessionFixture::SetUp();
        s3eFileReadConfig();
        game->LoadGameData();
        game->ChangeLanguage("EN");
        profiles = new KQ::Profiles;
        game->SetProfiles(Ptr<TEV::Profiles>(profiles.Get()));
        // The profile is in place before a map opens because the progress and scroll files are
        // kept per profile.
        profiles->AddProfile(new KQ::Profile(Kiln::String("Ann")), true);
        game->campaignScriptHandler = new KQ::CampaignScriptHandler;
    }
    void TearDown() override
    {
        // The fixture's own reference goes first, so that clearing the scenes can really release
        // the map. The scenes are cleared while the profile is still set, since leaving the map
        // saves that profile's scroll position.
        map = nullptr;
        game->ClearScenes();
        game->SetProfiles(nullptr);
        game->campaignScriptHandler = nullptr;
        // The settings are a singleton that would outlive the game, so they are destroyed here to
        // give the next test a fresh instance.
        KQ::ExpansionsSettings::DestroyInstance();
        GameSessionFixture::TearDown();
    }
    // The map as the main scene, loaded.
    KQ::SingleChallengeScene& open()
    {
        map = new KQ::SingleChallengeScene;
        game->changeScene(Ptr<Kiln::BaseScene>(map.Get()));
        // One frame runs after the scene change, so callers get a map that has loaded and has
        // already written its files. The returned reference is held by map; a second open()
        // replaces that hold, and the earlier reference must not be used afterwards.
        game->update(16.0f);
        return *map;
    }
    static std::string scrollPath() { return KQ::SingleChallengeScene::GetScrollFilePath().c_str(); }
    static void writeFile(const std::string& path, const std::string& text)
    {
        // A failed assertion returns from this helper only; the calling test carries on with the
        // old file contents.
        ASSERT_TRUE(Kiln::Config::WriteWholeFile(path.c_str(), text.data(), int(text.size())));
    }
    static std::string readFile(const std::string& path)
    {
        return Kiln::Utils::LoadStreamFromFile(Kiln::String(path.c_str()), "rb").str();
    }
    static Ptr<Kiln::Config> progress()
    {
        // Parsed anew on each call, so the result is what is on disk now and not what a scene has
        // in memory. It can be null, which flags() reports as "none".
        return Kiln::Config::LoadFromYaml(KQ::ExpansionChallengesDescription::GetProgressFilePath().c_str());
    }
    // Position p of every entry of the progress file, as "tf..".
    static std::string flags(int p)
    {
        // One letter per mission in file order: a file whose first three of seven entries have
        // true at position 3 gives "tttffff" for p = 3. Position 0 holds the stars as a number, so
        // only the later flags are asked for here.
        std::string out;
        Ptr<Kiln::Config> file = progress();
        if (!file)
            return "none";
        for (Ptr<Kiln::Config> const& e : file->AsSeq())
            out += (*e)[p].AsBool() ? 't' : 'f';
        return out;
    }
    Ptr<KQ::Profiles> profiles;
    Ptr<KQ::SingleChallengeScene> map;
};

TEST_F(ChallengeMapTest, TheChainShowsWhatIsUnlockedAndFadesUpToFiveLockedPlanets)
{
    struct Case {
        // The first unlocked missions of the list are open and the rest locked. The length of
        // alphas is also the expected number of planets, min(missions, unlocked + 5): 9 missions
        // with 3 unlocked give 8.
        size_t missions, unlocked;
        std::vector<int> alphas;
        bool footer;
    };
    // Each locked planet is 50 fainter than the one before it: 205, 155, 105, 55, 5. The footer
    // needs every mission unlocked, so 3 missions with 2 unlocked show all their planets but no
    // footer.
    Case const cases[] = {
        {7, 1, {255, 205, 155, 105, 55, 5}, false},
        {7, 7, {255, 255, 255, 255, 255, 255, 255}, true},
        {3, 2, {255, 255, 205}, false},
        {1, 1, {255}, true},
        {9, 3, {255, 255, 255, 205, 155, 105, 55, 5}, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.missions << " missions, " << c.unlocked << " unlocked");
        KQ::SingleChallengeScene scene;
        // This scene is never loaded by the game, so the scroll area that receives the planets has
        // to be supplied by hand.
        scene.scrollArea = new TEV::UIScrollArea;
        scene.scrollArea->SetSize(1536.0f, 2048.0f);
        for (size_t i = 0; i < c.missions; ++i) {
            KQ::SingleMissionDescription d;
            d.unlocked = i < c.unlocked;
            // Every unlocked mission but the last has a star. In the 7 of 7 case the last mission
            // has none, yet the footer is expected: it depends on unlocking, not on winning the
            // last mission.
            d.stars = i + 1 < c.unlocked ? 1 : 0;
            d.dominationValues = {int32_t(i), -1, 2};
            scene.missionList.missions.push_back(d);
        }
        scene.CreateMissionButtons();
        ASSERT_EQ(scene.missionPlanets.size(), c.alphas.size());
        for (size_t i = 0; i < c.alphas.size(); ++i) {
            EXPECT_EQ(scene.missionPlanets[i]->modelValues.colour.a, c.alphas[i]) << i;
            EXPECT_FLOAT_EQ(scene.missionPlanets[i]->GetY(), 670.0f + 690.0f * float(i)) << i;
        }
        // A flight line leads to a planet from the one before it, so the first has none and there
        // is one line fewer than planets. Each line shares the alpha of the planet it leads to.
        EXPECT_FALSE(scene.missionPlanets[0]->flightLine);
        EXPECT_EQ(scene.flightLines.size(), c.alphas.size() - 1);
        for (size_t i = 1; i < c.alphas.size(); ++i)
            EXPECT_EQ(scene.missionPlanets[i]->flightLine->modelValues.colour.a, c.alphas[i]) << i;
        EXPECT_EQ(bool(scene.footer), c.footer);
        // The canvas ends one 690 step below the last planet's position: six planets give 670 +
        // 690 * 6 = 4810. The footer adds 450, so seven planets with it give 5950.
        float const chain = 670.0f + 690.0f * float(c.alphas.size());
        EXPECT_FLOAT_EQ(scene.scrollArea->GetCanvasSize().y, c.footer ? chain + 450.0f : chain);
        EXPECT_FALSE(scene.scrollArea->IsHorizontalScroll());
    }
}

TEST_F(ChallengeMapTest, TotalDominationCountsOnlyRecords)
{
    KQ::SingleChallengeScene scene;
    for (std::vector<int32_t> const& values :
         {std::vector<int32_t>{4, -1, 3}, std::vector<int32_t>{}, std::vector<int32_t>{-5, 0, 10}}) {
        KQ::SingleMissionDescription d;
        d.dominationValues = values;
        scene.missionList.missions.push_back(d);
    }
    // Negative values mean no record and are skipped, not subtracted: 4 + 3 from the first
    // mission, nothing from the empty one, 0 + 10 from the last. A plain sum would give 11.
    EXPECT_EQ(scene.CalcTotalDomination(), 17);
}

TEST_F(ChallengeMapTest, TheScrollPositionIsKeptAndADamagedOneReadsAsTheTop)
{
    // None yet: the map starts at the top and writes "0".
    KQ::SingleChallengeScene& fresh = open();
    EXPECT_EQ(readFile(scrollPath()), "0");
    EXPECT_EQ(fresh.scrollArea->GetCanvas()->GetY(), 0.0f);
    // The canvas moves to negative y as the map scrolls down, so the accepted positions run from
    // minus the full canvas height up to 0.
    float const lowest = -fresh.scrollArea->GetCanvasSize().y;

    struct Case {
        const char* stored;
        float expected;
    };
    // Text that is no number, a value that is not finite, and anything outside the range fall back
    // to the top: "12" and "1e30" lie above it and "-1e9" below it.
    for (Case const& c : {Case{"-1234.5", -1234.5f}, Case{"nan", 0.0f}, Case{"1e30", 0.0f}, Case{"abc", 0.0f},
                          Case{"12", 0.0f}, Case{"-1e9", 0.0f}, Case{"", 0.0f}}) {
        SCOPED_TRACE(c.stored);
        writeFile(scrollPath(), c.stored);
        EXPECT_FLOAT_EQ(fresh.GetLastScrollValue(), c.expected);
    }
    // The lower bound itself is still accepted.
    writeFile(scrollPath(), std::to_string(lowest));
    EXPECT_FLOAT_EQ(fresh.GetLastScrollValue(), lowest);

    // Saved on release in the default float form, and restored on the next visit.
    fresh.scrollArea->MoveCanvasTo(0.0f, -1234.5f);
    // The fixture still holds the map here, so the save has to come with the scene change and not
    // with the object's destruction.
    game->changeScene(Ptr<Kiln::BaseScene>(new KQ::MainMenuScene));
    game->update(16.0f);
    EXPECT_EQ(readFile(scrollPath()), "-1234.5");
    KQ::SingleChallengeScene& again = open();
    EXPECT_FLOAT_EQ(again.scrollArea->GetCanvas()->GetY(), -1234.5f);
}

TEST_F(ChallengeMapTest, AFreshProfileSeesTheFirstPlanetAndFiveFadingOnes)
{
    KQ::SingleChallengeScene& scene = open();
    EXPECT_EQ(game->lastUsedMode, KQ::Game::MODE_CHALLENGES);
    ASSERT_EQ(scene.missionPlanets.size(), 6u);
    EXPECT_FALSE(scene.footer);
    EXPECT_TRUE(scene.closeButton);
    EXPECT_TRUE(scene.pauseScene);
    EXPECT_FALSE(scene.debugButton);
    // The first mission is new to a fresh profile: its reveal plays, the map waits for it.
    EXPECT_FALSE(scene.inputEnabled);
    // The pending flags are already cleared on disk while the reveal is still playing. The file
    // has seven entries although only six planets are shown.
    EXPECT_EQ(flags(3), "fffffff");
}

TEST_F(ChallengeMapTest, TheUnlockBlocksTheMapUntilItEndsAndClearsEveryPendingFlag)
{
    // Mission 1 won at the lowest level: mission 2 opened, its unlock pending.
    writeFile(KQ::ExpansionChallengesDescription::GetProgressFilePath().c_str(),
              "- [1, false, false, true]\n- [0, true, false, true]\n- [0, false, false, true]\n"
              "- [0, false, false, false]\n- [0, false, false, false]\n- [0, false, false, false]\n"
              "- [0, false, false, false]\n");
    map = new KQ::SingleChallengeScene;
    // The request is made before the scene loads; loading consumes it, which is why
    // showNewUnlockedAnimation is false again after the first frame.
    map->ShowNewUnlockedAnimation();
    game->changeScene(Ptr<Kiln::BaseScene>(map.Get()));
    game->update(16.0f);
    EXPECT_FALSE(map->inputEnabled);
    EXPECT_FALSE(map->scrollArea->IsEnabled());
    EXPECT_FALSE(map->showNewUnlockedAnimation);
    EXPECT_EQ(flags(3), "fffffff");
    // Scroll moves leave the background while the map is blocked.
    float const restY = map->background->GetY();
    map->scrollArea->MoveCanvasTo(0.0f, -400.0f);
    map->MoveBackground();
    EXPECT_FLOAT_EQ(map->background->GetY(), restY);

    // Waits at most 600 frames of 16 ms, about 9.6 seconds. The checks after the loop catch an
    // animation that never gives the input back.
    for (int frame = 0; frame < 600 && !map->inputEnabled; ++frame)
        game->update(16.0f);
    EXPECT_TRUE(map->inputEnabled);
    EXPECT_TRUE(map->scrollArea->IsEnabled());
    map->MoveBackground();
    // The background follows at a twentieth of the canvas movement, here 400 * 0.05 = 20. The
    // canvas was moved during the block, and this first call afterwards catches up with it.
    EXPECT_FLOAT_EQ(map->background->GetY(), restY - 400.0f * 0.05f);
}

TEST_F(ChallengeMapTest, ProgressWritersChangeOnlyEntriesThatExist)
{
    KQ::SingleChallengeScene& scene = open();
    EXPECT_EQ(flags(2), "fffffff");
    // Marking a mission clears the mark on the others, so at most one entry has position 2 set.
    scene.SaveActualMissionState(2);
    EXPECT_EQ(flags(2), "fftffff");
    scene.SaveActualMissionState(0);
    EXPECT_EQ(flags(2), "tffffff");
    // Index 7 is one past the last of the seven entries. The call must do nothing at all,
    // including leaving mission 0 marked.
    scene.SaveActualMissionState(7);
    scene.SaveShowUnlockAnimationMissionState(99);
    EXPECT_EQ(flags(2), "tffffff");
    scene.SaveShowUnlockAnimationMissionState(4);
    EXPECT_EQ(flags(3), "fffftff");
    scene.UnsaveShowUnlockAnimationMissionState();
    EXPECT_EQ(flags(3), "fffffff");

    // A damaged file is left for the mission list to rebuild.
    writeFile(KQ::ExpansionChallengesDescription::GetProgressFilePath().c_str(), "{not: [a list");
    // Index 1 would be valid in an intact file, so only the failed parse can stop this write.
    scene.SaveActualMissionState(1);
    EXPECT_EQ(readFile(KQ::ExpansionChallengesDescription::GetProgressFilePath().c_str()), "{not: [a list");
}

TEST_F(ChallengeMapTest, TheBackKeyClosesTheDetailsFirstThenLeavesToTheMenu)
{
    KQ::SingleChallengeScene& scene = open();
    // Set directly, without opening a panel: the back key decides by this flag alone whether to
    // close the details or leave the map.
    scene.detailsShown = true;
    EXPECT_TRUE(scene.OnBackButtonTapped());
    EXPECT_FALSE(scene.detailsShown);
    game->update(16.0f);
    EXPECT_EQ(game->getCurrentScene().Get(), map.Get());

    EXPECT_TRUE(scene.OnBackButtonTapped());
    game->update(16.0f);
    EXPECT_NE(dynamic_cast<KQ::MainMenuScene*>(game->getCurrentScene().Get()), nullptr);
}

// A mission's details earn the encounter once a level is completed, the mastery with all
// three; each mission counts once however often its details open.
TEST_F(ChallengeMapTest, AMissionsDetailsEarnItsEncounterAndMastery)
{
    Ptr<KQ::Achievements> achievements = new KQ::Achievements;
    // The scene is never handed the achievements; it reaches them through the game, so they must
    // be registered before any details open.
    game->AddDataProvider(achievements.Get());
    for (const char* key : {"alien_encounters", "void_relics_master"}) {
        Ptr<TEV::Achievement> a = achievements->CreateAchievement(Kiln::String(key));
        // A goal of five stays out of reach of the three missions below, so the counts are checked
        // on achievements still in progress.
        a->objectivesCount = 5;
        achievements->AddLoadedAchievement(a);
    }
    KQ::SingleChallengeScene scene;
    std::vector<Ptr<KQ::SingleMissionComponent>> planets;
    // The names follow the stars: m0 earns nothing, m1 the encounter only, m3 both. The
    // achievements remember missions by these names, which is how the repeated opening of m3 is
    // counted once.
    for (int32_t stars : {0, 1, 3}) {
        KQ::SingleMissionDescription d;
        d.name = Kiln::String(("m" + std::to_string(stars)).c_str());
        d.stars = stars;
        planets.push_back(new KQ::SingleMissionComponent(d, false));
    }
    // Earned even while a panel is open, as the second opening of the third finds it.
    for (size_t index : {0u, 1u, 2u, 2u})
        scene.ShowMissionDetails(planets[index].Get(), false);
    scene.ShowMissionDetails(nullptr, false);
    auto* encounters = dynamic_cast<KQ::AlienEncounters*>(achievements->GetAchievement("alien_encounters").Get());
    auto* master = dynamic_cast<KQ::VoidRelicsMaster*>(achievements->GetAchievement("void_relics_master").Get());
    ASSERT_TRUE(encounters && master);
    EXPECT_EQ(encounters->encountered, (std::vector<Kiln::String>{"m1", "m3"}));
    EXPECT_EQ(encounters->progress, 2);
    EXPECT_EQ(master->mastered, (std::vector<Kiln::String>{"m3"}));
    EXPECT_EQ(master->progress, 1);
    game->EraseDataProvider(achievements.Get());
}

}  // namespace
