// A challenge mission's details panel on the expansion's map: the star buttons by the stars
// won and the game just played, the chosen difficulty's texts and opponents, the mission it
// starts, the picture tables kept in "extrasave.yaml", and the mission giver's dialogue run
// before the panel shows.
#include "../TEV/TEVTestGame.h"
#include "KQRecordBytes.h"
#include "KQSessionFixture.h"

#include "KQCampaignScriptHandler.h"
#include "KQDialog.h"
#include "KQDialogBubble.h"
#include "KQDialogCharWindow.h"
#include "KQDialogScene.h"
#include "KQExpansionChallengesDescription.h"
#include "KQExpansionsSettings.h"
#include "KQGame.h"
#include "KQMissionDescription.h"
#include "KQProfile.h"
#include "KQProfiles.h"
#include "KQSingleChallengeScene.h"
#include "KQSingleMissionComponent.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnTextSimple.h"
#include "Kiln/KilnUtils.h"
#include "s3eFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps every mission it is asked to run instead of running it.
class DetailsGame : public TEV::test::UnitScreenGame<KQ::Game> {
public:
    DetailsGame() : UnitScreenGame(1536, 2048) {}
    // The description is copied at the moment of the call, so a test can compare missions started
    // one after another.
    void RunMission(const KQ::MissionDescription& description) override { started.push_back(description); }
    std::vector<KQ::MissionDescription> started;
};

// The usual course of a test is open(), which loads the map from a progress file written for it,
// then details(), which builds the first mission's panel in a chosen state, then frames() to let
// animations run. The panel's state is read straight from the scene's fields.
class ChallengeDetailsTest : public GameSessionFixture<DetailsGame> {
protected:
    void SetUp() override
    {
        // The base fixture comes first: the lines below already work on the game.
        GameSessionFixture::SetUp();
        s3eFileReadConfig();
        game->LoadGameData();
        game->ChangeLanguage("EN");
        profiles = new KQ::Profiles;
        // The game takes the list by its base type, so a second counted pointer is made from the
        // same object; the fixture's own keeps the derived type for AddProfile().
        game->SetProfiles(Ptr<TEV::Profiles>(profiles.Get()));
        profiles->AddProfile(new KQ::Profile(Kiln::String("Ann")), true);
        // Dialogues run through this handler, and a test finds the scene they are played in by
        // asking it.
        game->campaignScriptHandler = new KQ::CampaignScriptHandler;
    }
    void TearDown() override
    {
        // The fixture's reference goes before the game clears its scenes, and the profiles and the
        // script handler go only after that, so a scene being taken down still finds them in the
        // game.
        map = nullptr;
        game->ClearScenes();
        game->SetProfiles(nullptr);
        game->campaignScriptHandler = nullptr;
        // The settings are a single shared instance; without this, one test's state would carry
        // over into the next.
        KQ::ExpansionsSettings::DestroyInstance();
        GameSessionFixture::TearDown();
    }
    // The map loaded with every mission open and none current; only the first mission's
    // dialogue may still be pending.
    KQ::SingleChallengeScene& open(bool firstDialoguePending = false)
    {
        // One row for each of seven missions. The second value is the pending dialogue, and the
        // inner list holds the best domination per difficulty, with -1 for none: here 5 for the
        // first difficulty and nothing for the other two.
        std::string yaml;
        for (int i = 0; i < 7; ++i)
            yaml += std::string("- [1, ") + (i == 0 && firstDialoguePending ? "true" : "false") +
                    ", false, false, [5, -1, -1]]\n";
        // The file has to be in place before the scene that reads it is made.
        write(KQ::ExpansionChallengesDescription::GetProgressFilePath().c_str(), yaml);
        map = new KQ::SingleChallengeScene;
        game->changeScene(Ptr<Kiln::BaseScene>(map.Get()));
        // One frame after the change of scene; the tests use the map's planets straight after it.
        game->update(16.0f);
        return *map;
    }
    // The panel of the first mission built at once, its planet already the current one.
    KQ::SingleMissionComponent& details(int32_t stars, uint64_t before, uint64_t after)
    {
        // Sets by hand what a tap and a finished game would leave behind: the stars won, the
        // planet as the current one, and the stars before and after the last game. The numbers
        // need not agree with the progress file, which lets a test try any combination.
        KQ::SingleMissionComponent& planet = *map->missionPlanets[0];
        planet.description.stars = stars;
        planet.description.current = true;
        map->detailedStarsBefore = before;
        map->detailedStarsAfter = after;
        // Cleared so that a repeated call starts as from a closed panel.
        map->detailsShown = false;
        map->ShowMissionDetails(&planet, false);
        return planet;
    }
    // A step is 16 ms, so frames(60) covers 960 ms.
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            game->update(16.0f);
    }
    static void write(const std::string& path, const std::string& text)
    {
        // A fatal failure here leaves only write(); the calling test goes on with the failure
        // recorded. The assertion also requires that the function returns void.
        ASSERT_TRUE(Kiln::Config::WriteWholeFile(path.c_str(), text.data(), int(text.size())));
    }
    // Read as binary, so the text comes back byte for byte and can be written out again with
    // additions.
    static std::string read(const std::string& path)
    {
        return Kiln::Utils::LoadStreamFromFile(Kiln::String(path.c_str()), "rb").str();
    }
    Ptr<KQ::Profiles> profiles;
    Ptr<KQ::SingleChallengeScene> map;
};

// With s stars, held to 0..3, button i is enabled when i <= s, achieved when i < s, and checked
// when it is the highest enabled one, min(s, 2). With two stars all three are enabled, the first
// two achieved and the third checked.
TEST_F(ChallengeDetailsTest, StarButtonsFollowTheStarsWonAndTheGameJustPlayed)
{
    // 'a' achieved animation, 'e' enable animation, '-' none.
    struct Button {
        bool enabled, checked, achieved;
        char animation;
    };
    // stars is the total already won; before and after belong to the game just played and decide
    // the animations alone. Going from 0 to 1 plays the achieved animation on the first button and
    // the enable animation on the second, while 3 to 3 plays none.
    struct Case {
        int32_t stars;
        uint64_t before, after;
        Button buttons[3];
    };
    Case const cases[] = {
        {0, 0, 0, {{true, true, false, '-'}, {false, false, false, '-'}, {false, false, false, '-'}}},
        {3, 3, 3, {{true, false, true, '-'}, {true, false, true, '-'}, {true, true, true, '-'}}},
        {1, 0, 1, {{true, false, true, 'a'}, {true, true, false, 'e'}, {false, false, false, '-'}}},
        {2, 2, 2, {{true, false, true, '-'}, {true, false, true, '-'}, {true, true, false, '-'}}},
        // A damaged progress file's count is held to three.
        {7, 0, 0, {{true, false, true, '-'}, {true, false, true, '-'}, {true, true, true, '-'}}},
    };
    open();
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << "stars " << c.stars << ", " << c.before << " -> " << c.after);
        details(c.stars, c.before, c.after);
        ASSERT_EQ(map->starButtons.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            KQ::DetailButtonCheckBox& button = *map->starButtons[i];
            Button const& expected = c.buttons[i];
            EXPECT_EQ(button.IsEnabled(), expected.enabled) << i;
            EXPECT_EQ(button.IsChecked(), expected.checked) << i;
            EXPECT_EQ(button.achieved, expected.achieved) << i;
            // The particle timer is asked first, so a button with both animations running counts
            // as achieved.
            char const animation = button.particleTimer.running ? 'a' : button.IsTimelinePlaying() ? 'e' : '-';
            EXPECT_EQ(animation, expected.animation) << i;
        }
        // The panel opens on the highest difficulty open to the player. Three stars, or a damaged
        // 7, still give 2, the last index.
        unsigned const highest = unsigned(std::min<int32_t>(std::max<int32_t>(c.stars, 0), 2));
        EXPECT_EQ(map->selectedDifficulty, highest);
        // The panel is closed and given 60 frames to leave, so that the next case builds its
        // buttons from nothing.
        map->GoBack();
        frames(60);
    }
}

TEST_F(ChallengeDetailsTest, EmptyTextsHideTheirCaptionsAndTheRestMovesUp)
{
    open();
    KQ::SingleMissionComponent& planet = *map->missionPlanets[0];
    // Two stars open all three difficulties, so each can be selected below.
    details(2, 0, 0);
    ASSERT_TRUE(map->rulesText && map->objectivesCaption);
    EXPECT_TRUE(map->rulesCaption->IsVisible());
    EXPECT_TRUE(map->newText->IsVisible());
    // The rules caption is placed from the real bottom of the text above it, its top plus the
    // height of its laid-out lines, with a gap of 40.
    float const newBottom = map->newText->GetY() + map->newText->GetTextObject()->GetTextHeight();
    EXPECT_FLOAT_EQ(map->rulesCaption->GetY(), newBottom + 40.0f);

    // Difficulty 1 has no rules key and the lists stop before difficulty 2.
    planet.description.rulesPerLevel = {planet.description.rulesPerLevel[0], ""};
    // Lists of two entries have indices 0 and 1 only, so difficulty 2 lies past their end. It has
    // to be treated like an empty text and not read.
    planet.description.newPerLevel.resize(2);
    planet.description.objectivesPerLevel.resize(2);
    planet.description.opponentsPerLevel.resize(2);
    map->SelectCurrentMission(1);
    EXPECT_FALSE(map->rulesCaption->IsVisible());
    EXPECT_FALSE(map->rulesText->IsVisible());
    EXPECT_TRUE(map->objectivesText->IsVisible());
    // The hidden rules text still has a position, and the objectives are placed from it: 40 below
    // its top, with no height counted for the text that is not shown.
    EXPECT_FLOAT_EQ(map->objectivesCaption->GetY(), map->rulesText->GetY() + 40.0f);

    map->SelectCurrentMission(2);
    for (auto* label : {map->newCaption.Get(), map->newText.Get(), map->rulesText.Get(), map->objectivesCaption.Get(),
                        map->objectivesText.Get()})
        EXPECT_FALSE(label->IsVisible());
    // With no opponents listed for the difficulty, no picture from the one shown before may
    // remain.
    for (Ptr<KQ::Avatar> const& avatar : map->opponentAvatars)
        EXPECT_FALSE(avatar->IsVisible());

    // The record: the first difficulty has one, the others none.
    map->SelectCurrentMission(0);
    // The progress file written by open() holds [5, -1, -1]: the 5 is shown, while a -1 hides the
    // label and its icon instead of being printed.
    EXPECT_TRUE(map->dominationLabel->IsVisible());
    EXPECT_EQ(std::string(map->dominationLabel->GetText()), "Best domination: 5");
    map->SelectCurrentMission(1);
    EXPECT_FALSE(map->dominationLabel->IsVisible());
    EXPECT_FALSE(map->dominationIcon->IsVisible());
}

TEST_F(ChallengeDetailsTest, OpponentsShowTheirPicturesInTheirDifficultysColour)
{
    open();
    KQ::SingleMissionComponent& planet = *map->missionPlanets[0];
    details(2, 0, 0);
    struct Case {
        std::vector<Kiln::String> ids;
        std::vector<Kiln::Color> colours;  // COLOR_NONE: hidden
    };
    // The colour follows the difficulty in the opponent's id: green for easy, yellow for medium,
    // red for hard. An unknown id hides its own slot only, so in the last case the third opponent
    // stays in the third slot and does not move up.
    Case const cases[] = {
        {{}, {Kiln::COLOR_NONE, Kiln::COLOR_NONE, Kiln::COLOR_NONE}},
        {{"easy_rich", "hard_angry"}, {Kiln::COLOR_GREEN, Kiln::COLOR_RED, Kiln::COLOR_NONE}},
        {{"medium_basic", "nobody_known", "easy_safe"}, {Kiln::COLOR_YELLOW, Kiln::COLOR_NONE, Kiln::COLOR_GREEN}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.ids.size());
        planet.description.opponentsPerLevel[0] = c.ids;
        // From the second case on, difficulty 0 is already the selected one. Selecting it again
        // must still read the changed list.
        map->SelectCurrentMission(0);
        ASSERT_EQ(map->opponentAvatars.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            KQ::Avatar& avatar = *map->opponentAvatars[i];
            // A hidden slot is checked for its visibility alone; its colour and picture do not
            // matter.
            EXPECT_EQ(avatar.IsVisible(), c.colours[i] != Kiln::COLOR_NONE) << i;
            if (c.colours[i] != Kiln::COLOR_NONE) {
                EXPECT_EQ(avatar.GetAvatarColor(), c.colours[i]) << i;
                EXPECT_EQ(avatar.GetAvatarFile(), game->GetAIInfo(c.ids[i], true)->avatar) << i;
            }
        }
    }
}

TEST_F(ChallengeDetailsTest, TheInfoBoxShowsTheDifficultysFlightsAndGameType)
{
    open();
    details(2, 0, 0);
    struct Case {
        unsigned difficulty;
        bool flights[3];
    };
    // Relic Drift: one flight more with each difficulty.
    for (Case const& c : {Case{0, {true, false, false}}, Case{1, {true, true, false}}, Case{2, {true, true, true}}}) {
        SCOPED_TRACE(c.difficulty);
        map->SelectCurrentMission(c.difficulty);
        // Looked up again after each selection, as is the reference in the loop, so the test does
        // not rely on the widget being the same object throughout.
        ASSERT_TRUE(map->flightsWidget);
        for (int i = 0; i < 3; ++i) {
            KQ::SessionFlightsVisualInfoOld& w = *map->flightsWidget;
            // A flight that is not flown stays in the row but faint, at about a quarter of full
            // opacity, while its ship plan disappears altogether.
            EXPECT_EQ(w.flightIcons[i]->modelValues.colour.a, c.flights[i] ? 255 : 63) << i;
            EXPECT_EQ(w.shipPlanIcons[i]->IsVisible(), c.flights[i]) << i;
        }
        EXPECT_EQ(std::string(map->gameTypeLabel->GetText()), "Real-time");
    }
}

TEST_F(ChallengeDetailsTest, AStartedMissionCarriesItsChallengeAndDoesNotDependOnWhatWasViewedFirst)
{
    open();
    // details() does not set the index, and the started mission carries it: missionIndex is
    // expected to be 0 further down.
    map->currentMissionIndex = 0;
    // Easy, the only difficulty open, started directly.
    KQ::SingleMissionComponent& planet = details(0, 0, 0);
    map->StartMission();
    ASSERT_EQ(game->started.size(), 1u);

    // Hard, from a file with a key the easy one lacks, looked at before easy is started.
    std::string const folder = KQ::SingleMissionDescription::kInfoFolder;
    // The level files are named relative to the info folder. The altered copy is written there
    // too, and only its name is put into the list.
    std::string hard = read(folder + planet.description.levelFiles[2].c_str());
    // An empty read would leave a file with nothing but the added key, and the comparison below
    // would no longer be about a real mission.
    ASSERT_FALSE(hard.empty());
    hard += "evaluation:\n  STI:\n    bestLookingShipReward: 9\n";
    write(folder + "details_test_hard.yaml", hard);
    planet.description.levelFiles[2] = "details_test_hard.yaml";
    map->SelectCurrentMission(2);
    // Makes sure that the altered file was really loaded with its extra key. Otherwise the two
    // easy missions would be equal without anything having been put to the test.
    ASSERT_TRUE(map->missionInfoLoaded);
    ASSERT_TRUE(map->missionInfo->evaluation);
    map->SelectCurrentMission(0);
    map->StartMission();
    ASSERT_EQ(game->started.size(), 2u);
    // Both starts are of the easy mission, one straight away and one after viewing the hard one.
    // Comparing their written bytes covers every field the record writes; the scoring rules are
    // compared as a record of their own.
    EXPECT_EQ(RecordBytes::write(game->started[0]), RecordBytes::write(game->started[1]))
        << "the hard file's keys leaked into the easy mission";
    EXPECT_EQ(RecordBytes::write(game->started[0].scoringRules), RecordBytes::write(game->started[1].scoringRules))
        << "the hard file's scoring leaked into the easy mission";

    // The values the mission needs to be credited to its challenge later: expansion, mission,
    // difficulty, the dialogues for either outcome, and the best domination so far, the 5 from the
    // progress file.
    KQ::MissionDescription const& easy = game->started[0];
    EXPECT_TRUE(easy.isSingleplayerChallenge);
    EXPECT_EQ(easy.challengeMission.expansion, int32_t(KQ::ExpansionsSettings::VoidRelics));
    EXPECT_EQ(easy.challengeMission.missionIndex, 0u);
    EXPECT_EQ(easy.challengeMission.difficulty, 0u);
    // A mission without win dialogues gives an empty string; the first entry may be read only when
    // the list has one.
    EXPECT_EQ(easy.challengeMission.winDialogue,
              planet.description.winDialogues.empty() ? Kiln::String() : planet.description.winDialogues[0]);
    EXPECT_EQ(easy.challengeMission.loseDialogue, planet.description.GetLooseDialog(0));
    EXPECT_EQ(easy.challengeMission.domination, 5);

    // A difficulty whose file does not load cannot be flown.
    planet.description.levelFiles[1] = "no_such_file.yaml";
    // The failed load shows in three places: the flag, the dimmed fly button, and StartMission(),
    // which does nothing even when called directly, so the count stays at 2.
    map->SelectCurrentMission(1);
    EXPECT_FALSE(map->missionInfoLoaded);
    EXPECT_TRUE(map->flyButton->HasVisualState(TEV::Component::VS_DIMMED));
    map->StartMission();
    EXPECT_EQ(game->started.size(), 2u);
    // The failure belongs to the selection and not to the panel: a difficulty that loads makes the
    // button usable again.
    map->SelectCurrentMission(0);
    EXPECT_FALSE(map->flyButton->HasVisualState(TEV::Component::VS_DIMMED));
}

TEST_F(ChallengeDetailsTest, PictureTablesAreKeptInTheExtraSaveFile)
{
    using Scene = KQ::SingleChallengeScene;
    // These calls are static and work on the file alone, so no map is opened in this test.
    std::string const path = Scene::GetExtraSaveFile().c_str();
    ASSERT_FALSE(path.empty());
    EXPECT_FALSE(Scene::IsImageInfoTableSeen(Kiln::String("vr_relic_drift_easy")));
    EXPECT_FALSE(Scene::IsAnyImageInfoTableSeen());

    // The first key brings the first-table key with it.
    Scene::SetImageInfoTableAsSeen(Kiln::String("vr_relic_drift_easy"));
    EXPECT_TRUE(Scene::IsImageInfoTableSeen(Kiln::String("vr_relic_drift_easy")));
    EXPECT_TRUE(Scene::IsAnyImageInfoTableSeen());
    EXPECT_FALSE(Scene::IsImageInfoTableSeen(Kiln::String("vr_black_gate_hard")));

    // Keys already there stay, a false one turns true.
    write(path, "other: true\nvr_black_gate_hard: false\n");
    Scene::SetImageInfoTableAsSeen(Kiln::String("vr_black_gate_hard"));
    for (const char* key : {"other", "vr_black_gate_hard", "firstExpInfoTable"})
        EXPECT_TRUE(Scene::IsImageInfoTableSeen(Kiln::String(key))) << key;

    // A damaged file counts as none seen and is written over on the next mark.
    write(path, "{not: [a mapping");
    EXPECT_FALSE(Scene::IsImageInfoTableSeen(Kiln::String("other")));
    Scene::SetImageInfoTableAsSeen(Kiln::String("x"));
    EXPECT_TRUE(Scene::IsImageInfoTableSeen(Kiln::String("x")));
    EXPECT_TRUE(Scene::IsAnyImageInfoTableSeen());
}

TEST_F(ChallengeDetailsTest, AMissionsPicturesPulseUntilTheStripIsTappedAndTheTapMarksTheTable)
{
    open();
    details(0, 0, 0);
    ASSERT_TRUE(map->picturePreview && map->missionInfo);
    ASSERT_FALSE(map->picturePreview->images.empty()) << "every mission has pictures";
    TEV::Area& thumbnail = *map->picturePreview->images[0].first;
    EXPECT_TRUE(thumbnail.HasVisualState(TEV::Component::VS_PULSING));

    // The gesture is handed to the scene together with its target, so neither the position on the
    // screen nor the search for what lies under the finger plays a part.
    Kiln::TapGestureEvent tap;
    EXPECT_TRUE(map->ProcessGesture(&thumbnail, &tap));
    EXPECT_TRUE(map->picturePreview->maximized);
    // The table is kept under the name in the loaded mission's data, which differs between
    // difficulties, so each one's pictures are marked separately.
    EXPECT_TRUE(KQ::SingleChallengeScene::IsImageInfoTableSeen(map->missionInfo->name));
    // While the picture is enlarged the panel's buttons are deaf.
    TEV::UIButtonEvent press;
    // Returned as unhandled, and the list of started missions stays empty: the press has not
    // reached the fly button's action.
    EXPECT_FALSE(map->ProcessGesture(map->flyButton.Get(), &press));
    EXPECT_TRUE(game->started.empty());

    // Chosen again, the seen difficulty's pictures are still.
    map->SelectCurrentMission(0);
    // The picture is fetched anew and the earlier reference is not used, since selecting a
    // difficulty may rebuild the strip.
    EXPECT_FALSE(map->picturePreview->images[0].first->HasVisualState(TEV::Component::VS_PULSING));
}

TEST_F(ChallengeDetailsTest, APendingDialogueRunsFirstAndOnlyOnce)
{
    open(true);
    KQ::SingleMissionComponent& planet = *map->missionPlanets[0];
    // The pending flag was read from the progress file, and the alert is its sign on the map.
    ASSERT_TRUE(planet.description.dialoguePending && planet.alert);
    planet.description.current = true;
    // The planet is already current, so there is no highlight to wait for and the panel's parts
    // exist as soon as the call returns.
    map->ShowMissionDetails(&planet, true);
    ASSERT_TRUE(map->chatIcon);
    EXPECT_TRUE(map->chatIcon->HasVisualState(TEV::Component::VS_PULSING));
    // The container is there but fully transparent, so its alpha is the thing to read and not its
    // existence.
    EXPECT_EQ(map->detailsContainer->modelValues.colour.a, 0) << "hidden while the dialogue runs";
    frames(200);
    EXPECT_FALSE(planet.description.dialoguePending);
    EXPECT_FALSE(map->chatIcon->HasVisualState(TEV::Component::VS_PULSING));
    EXPECT_EQ(map->detailsContainer->modelValues.colour.a, 255);
    // The flag must also have reached the file, row 0, value 1; if it changed in memory only, the
    // dialogue would play again the next time the map is loaded.
    Ptr<Kiln::Config> saved =
        Kiln::Config::LoadFromYaml(KQ::ExpansionChallengesDescription::GetProgressFilePath().c_str());
    ASSERT_TRUE(saved);
    EXPECT_FALSE((*saved)[0][1].AsBool());

    // Back to the map and in again: the panel slides in at once.
    EXPECT_TRUE(map->OnBackButtonTapped());
    frames(100);
    EXPECT_FALSE(map->detailsShown);
    EXPECT_TRUE(map->inputEnabled);
    // With the dialogue done, the same call shows the panel at full alpha immediately, and no
    // dialogue is scheduled for the next frame.
    map->ShowMissionDetails(&planet, true);
    EXPECT_EQ(map->detailsContainer->modelValues.colour.a, 255);
    EXPECT_FALSE(map->chatIcon->HasVisualState(TEV::Component::VS_PULSING));
    EXPECT_FALSE(map->runDialogNextUpdate);
}

// A fresh profile: only the first mission waits with its giver's words, and opening it plays
// them, in the giver's own window.
TEST_F(ChallengeDetailsTest, AFreshProfileHearsTheFirstGiverAndOnlyItsPlanetShowsTheAlert)
{
    // Without a file the map has to start from its own initial state, which is that of a new
    // player.
    Kiln::File::fileDelete(KQ::ExpansionChallengesDescription::GetProgressFilePath().c_str());
    // The scripts as the game loads them, run through the fixture's handler.
    game->RemoveScripts();
    game->LoadCustomScripts();
    map = new KQ::SingleChallengeScene;
    game->changeScene(Ptr<Kiln::BaseScene>(map.Get()));
    game->update(16.0f);
    ASSERT_GE(map->missionPlanets.size(), 2u) << "the first mission and the locked ones after it";
    // Only index 0 may have an alert; the missions after it must not announce a dialogue yet.
    for (size_t i = 0; i < map->missionPlanets.size(); ++i)
        EXPECT_EQ(map->missionPlanets[i]->alert != nullptr, i == 0) << i;
    KQ::SingleMissionComponent& planet = *map->missionPlanets[0];
    // Tapped, its highlight faded in: the planet is the current one.
    planet.description.current = true;
    map->ShowMissionDetails(&planet, true);
    // The giver's window comes up and speaks; the line waits for the player's tap.
    bool spoke = false;
    // At most 120 frames, just under two seconds, and the loop ends at the first one in which the
    // bubble is visible. The dialogue scene and the giver's window both appear some time after the
    // call, so each is checked for null in every frame.
    for (int i = 0; i < 120 && !spoke; ++i) {
        frames(1);
        if (KQ::DialogScene* scene = game->campaignScriptHandler->GetDialogScene())
            if (KQ::DialogCharWindow* giver = scene->GetDialog()->GetCharWindow(Kiln::String("vr_relic_drift")))
                spoke = giver->GetBubble()->IsVisible();
    }
    EXPECT_TRUE(spoke) << "the mission's giver speaks";
    // The dialogue counts as heard once it is running, although its line is still waiting for a
    // tap.
    EXPECT_FALSE(planet.description.dialoguePending);
}

TEST_F(ChallengeDetailsTest, AnotherPlanetOpensOnlyOnceItsHighlightHasFadedIn)
{
    open();
    KQ::SingleMissionComponent& first = *map->missionPlanets[0];
    KQ::SingleMissionComponent& second = *map->missionPlanets[1];
    first.description.current = true;
    second.description.current = false;
    // The call returns with the change only begun: the current mark has moved to the second
    // planet, the details count as shown and input is blocked, but the panel itself is not built
    // before the highlight has faded in.
    map->ShowMissionDetails(&second, true);
    EXPECT_TRUE(map->detailsShown);
    EXPECT_FALSE(map->inputEnabled);
    EXPECT_FALSE(first.description.current);
    EXPECT_TRUE(second.description.current);
    EXPECT_FALSE(map->detailsContainer) << "the panel waits for the highlight";
    frames(60);
    ASSERT_TRUE(map->detailsContainer);
    EXPECT_EQ(map->selectedMission.Get(), &second);
    // The signal that the highlight is done has been used up, so it cannot set off the panel a
    // second time.
    EXPECT_FALSE(second.highlightFinished);

    // The back arrow takes the panel away; it is made once for the scene.
    TEV::Area* arrow = map->backArrow.Get();
    Kiln::TapGestureEvent tap;
    EXPECT_TRUE(map->ProcessGesture(arrow, &tap));
    frames(60);
    EXPECT_FALSE(map->detailsShown);
    EXPECT_TRUE(map->inputEnabled);
    // The copy of the planet shown with the panel is gone and the planet on the map is visible
    // again, so exactly one of them is left to see.
    EXPECT_FALSE(map->planetCopy);
    EXPECT_TRUE(second.planet->IsVisible());
    map->ShowMissionDetails(&second, true);
    EXPECT_EQ(map->backArrow.Get(), arrow);
}

TEST_F(ChallengeDetailsTest, BackFromAFirstWinTheNextMissionUnlocksOnceThePanelCloses)
{
    // The first mission has a record of 3 on its first difficulty. The second is still locked,
    // with 0 in front, and its last value is set to mark the unlock that waits to be shown. Locked
    // rows leave out the list of records.
    write(KQ::ExpansionChallengesDescription::GetProgressFilePath().c_str(),
          "- [1, false, true, false, [3, -1, -1]]\n- [0, false, false, true]\n- [0, false, false, false]\n"
          "- [0, false, false, false]\n- [0, false, false, false]\n- [0, false, false, false]\n"
          "- [0, false, false, false]\n");
    map = new KQ::SingleChallengeScene;
    // Mission 0 went from 0 stars to 1. This and the request for the unlock come before the scene
    // is entered, so its first frame already opens the panel with the win.
    map->SetDetailedMissinIndex(0, 0, 1);
    map->ShowNewUnlockedAnimation();
    game->changeScene(Ptr<Kiln::BaseScene>(map.Get()));
    game->update(16.0f);
    ASSERT_TRUE(map->detailsShown);
    ASSERT_TRUE(map->exclamationMark);
    EXPECT_TRUE(map->starButtons[0]->particleTimer.running);
    EXPECT_TRUE(map->starButtons[1]->IsChecked());
    EXPECT_EQ(map->selectedDifficulty, 1u);
    EXPECT_FLOAT_EQ(map->detailsContainer->GetX(), 0.0f) << "opened without sliding";
    EXPECT_TRUE(map->showNewUnlockedAnimation) << "the unlock waits for the panel";

    EXPECT_TRUE(map->OnBackButtonTapped());
    // The result of the last game is cleared on leaving, so opening a panel later does not play
    // the same win again.
    EXPECT_EQ(map->detailedStarsAfter, 0u);
    frames(40);
    EXPECT_FALSE(map->detailsShown);
    // The flag goes down when the unlock starts. That it is running shows in the input: closing a
    // panel normally gives it back, and here it stays blocked.
    EXPECT_FALSE(map->showNewUnlockedAnimation);
    EXPECT_FALSE(map->exclamationMark);
    EXPECT_FALSE(map->inputEnabled) << "the unlock plays with the map blocked";
}

}  // namespace
