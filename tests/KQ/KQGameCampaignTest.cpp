// The game object's campaign: the script folders loaded once, the campaign's saves (the
// older binary form read and autosaved in the current one, a save without a world
// refused), the credits a finished mission adds, the missions a script starts, and the
// treasure planet.
#include "KQAdventureCard.h"
#include "KQAdventureCardsDeck.h"
#include "KQCampaignFile.h"
#include "KQCampaignScene.h"
#include "KQCampaignScript.h"
#include "KQCampaignScriptHandler.h"
#include "KQCampaignStructure.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQPlayerScore.h"
#include "KQScriptMissionDecisions.h"

#include "KQSessionFixture.h"

#include "../support/TraceCapture.h"

#include "TEV/TEVAnalytics.h"
#include "TEV/TEVEventSaver.h"
#include "TEV/TEVEventSession.h"
#include "TEV/TEVProfile.h"

#include "Kiln/KilnDamagedFiles.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnUtils.h"

#include "s3eDebug.h"
#include "s3eFile.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <functional>
#include <string>
#include <vector>

namespace {

// The folder's files by name, as a kill before the next file is put in place would leave them.
using FolderState = std::map<std::string, std::string>;
std::filesystem::path watchedFolder;

FolderState readFolder(const std::filesystem::path& folder)
{
    FolderState state;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        if (entry.is_regular_file())
            state[entry.path().filename().string()] = readWholeFile(entry.path());
    return state;
}

void writeFolder(const std::filesystem::path& folder, const FolderState& state)
{
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);
    for (const auto& [name, bytes] : state)
        plantFile(folder / name, bytes);
}

// The files below a folder by their paths in it: what a kill before the next file call leaves.
FolderState readTree(const std::filesystem::path& folder)
{
    FolderState state;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ignored))
        if (entry.is_regular_file())
            state[std::filesystem::relative(entry.path(), folder).generic_string()] = readWholeFile(entry.path());
    return state;
}

void writeTree(const std::filesystem::path& folder, const FolderState& state)
{
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);
    for (const auto& [name, bytes] : state) {
        std::filesystem::create_directories((folder / name).parent_path());
        plantFile(folder / name, bytes);
    }
}

// A kill may come before any file call, each of which traces first.
std::set<FolderState>* killStates = nullptr;

void atEachFileCall(const char* line)
{
    if (killStates && line && std::strstr(line, "s3eFile"))
        killStates->insert(readTree(watchedFolder));
}

class GameCampaignTest : public GameSessionFixture<KQ::Game> {
protected:
    void SetUp() override
    {
        GameSessionFixture<KQ::Game>::SetUp();
        game->campaignScriptHandler = new KQ::CampaignScriptHandler;
        game->RemoveScripts();
        profiles = new TEV::Profiles;
        profile = new TEV::Profile(Kiln::String("Ann"));
        profiles->AddProfile(profile.Get(), true);
        game->SetProfiles(profiles);
    }
    void TearDown() override
    {
        game->SetProfiles(nullptr);
        GameSessionFixture<KQ::Game>::TearDown();
    }
    // The campaign save folder as the host sees it: the file system folds names to lower case.
    std::string folder() const
    {
        std::string f = game->GetCampaignSaveFolder().c_str();
        for (char& c : f)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return f;
    }
    // A file of the campaign save folder, as the game names it.
    Kiln::String saved(const char* name) const
    {
        return Kiln::String((std::string(game->GetCampaignSaveFolder().c_str()) + name).c_str());
    }
    static void int32(std::string& out, int v)
    {
        for (int i = 0; i < 4; ++i)
            out += char((uint32_t(v) >> (8 * i)) & 0xff);
    }
    static void text(std::string& out, const std::string& s)
    {
        int32(out, int(s.size()));
        out += s;
    }

    Ptr<TEV::Profiles> profiles;
    Ptr<TEV::Profile> profile;
};

TEST_F(GameCampaignTest, EachScriptFolderLoadsOnceAndAgainAfterTheScriptsAreRemoved)
{
    plant("customscripts/deck.txt", "SCRIPTS SCRIPT custom END_OF_SCRIPT END_OF_SCRIPTS");
    plant("customscripts/en/tut.txt", "SCRIPTS SCRIPT tutorial END_OF_SCRIPT END_OF_SCRIPTS");
    plant("campaign/campaignscriptsen/map.txt", "SCRIPTS SCRIPT initcampaign END_OF_SCRIPT END_OF_SCRIPTS");
    plant("campaign/campaignscriptsen/notes.txt.bak", "SCRIPTS SCRIPT stale END_OF_SCRIPT END_OF_SCRIPTS");
    EXPECT_EQ(game->GetCampaignPath(), "campaign/campaignScriptsEN/");

    game->LoadScripts();
    for (const char* name : {"custom", "tutorial", "initcampaign"})
        EXPECT_TRUE(game->campaignScript->IsScriptNameValid(name)) << name;
    EXPECT_FALSE(game->campaignScript->IsScriptNameValid("stale")) << "only \".txt\" files are scripts";

    // Loaded once: a changed file is not read again until the scripts are removed.
    plant("customscripts/deck.txt", "SCRIPTS SCRIPT changed END_OF_SCRIPT END_OF_SCRIPTS");
    game->LoadScripts();
    EXPECT_FALSE(game->campaignScript->IsScriptNameValid("changed"));
    game->RemoveScripts();
    EXPECT_FALSE(game->campaignScript->IsScriptNameValid("custom"));
    EXPECT_EQ(game->campaignScript->GetHandler(), game->campaignScriptHandler.Get());
    game->LoadScripts();
    EXPECT_TRUE(game->campaignScript->IsScriptNameValid("changed"));
    EXPECT_TRUE(game->campaignScript->IsScriptNameValid("initcampaign"));
}

TEST_F(GameCampaignTest, TheBundlesDeckScriptsAreThereFromTheStartAndBuildTheDeckOfTheSetting)
{
    // As start-up does once the settings are read: the bundle's names keep their letter case.
    s3eFileReadConfig();
    game->ChangeLanguage("EN");
    for (const char* setting : {"originalDeck", "digitalDeck", "roughDeck", "customDeck", "vrDeck", "vrRoughDeck"})
        EXPECT_TRUE(game->campaignScript->IsScriptNameValid(setting)) << setting;

    game->missionHandler = new KQ::MissionHandler;
    game->missionHandler->description.SetDeckType("digitalDeck");
    game->missionHandler->description.deckPreparationScript = "digitalDeck";
    ASSERT_TRUE(session->CreateAdventureCards());
    Ptr<KQ::AdventureCardsDeck> file = new KQ::AdventureCardsDeck;
    file->LoadFromCfg("advCards/variable_deck.yaml");
    EXPECT_GT(file->GetDeckSize(), 30);
    EXPECT_EQ(session->adventureCardManager.GetDeck()->GetDeckSize(), file->GetDeckSize());

    // The expansion settings hold each card of their deck file once, and every setting
    // deals three flights' piles (16, 12 and 8 ordinary cards) whatever the seed.
    struct Setting {
        const char* name;
        const char* file;
    } const settings[] = {{"vrDeck", "advCards/vr__variable_deck.yaml"},
                          {"vrRoughDeck", "advCards/vr__rough_deck.yaml"},
                          {"customDeck", nullptr}};
    for (Setting const& setting : settings)
        for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
            SCOPED_TRACE(std::string(setting.name) + " seed " + std::to_string(seed));
            game->GetRandom().state = seed;
            game->missionHandler->description.SetDeckType(setting.name);
            game->missionHandler->description.deckPreparationScript = setting.name;
            ASSERT_TRUE(session->CreateAdventureCards());
            Ptr<KQ::AdventureCardsDeck> const deck = session->adventureCardManager.GetDeck();
            if (setting.file) {
                Ptr<KQ::AdventureCardsDeck> loaded = new KQ::AdventureCardsDeck;
                loaded->LoadFromCfg(setting.file);
                EXPECT_EQ(deck->GetDeckSize(), loaded->GetDeckSize());
            }
            int ordinary[4] = {0, 0, 0, 0};
            for (auto const& card : deck->GetCards()) {
                auto const& adventure = dynamic_cast<KQ::AdventureCard const&>(*card);
                if (!adventure.isSuper && adventure.round >= 1 && adventure.round <= 3)
                    ++ordinary[adventure.round];
            }
            EXPECT_GE(ordinary[1], 16);
            EXPECT_GE(ordinary[2], 12);
            EXPECT_GE(ordinary[3], 8);
        }
}

TEST_F(GameCampaignTest, AProfileOrALanguageChangeDropsTheLoadedCampaignWorld)
{
    s3eFileReadConfig();
    game->ChangeLanguage("EN");
    Ptr<TEV::Profile> other = new TEV::Profile(Kiln::String("Bea"));
    profiles->AddProfile(other.Get(), false);
    struct Case {
        const char* what;
        std::function<void()> change;
    } const cases[] = {
        {"another profile", [&] { game->OnProfileChanged(other); }},
        {"another language", [&] { game->ChangeLanguage("DE"); }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        game->campaignStructure = new KQ::CampaignStructure;
        game->campaignStructure->credits = 12;
        game->campaignStructure->shipPlans = {"II-growing"};
        c.change();
        EXPECT_FALSE(game->campaignStructure) << "no credits or plans stay for the next";
    }
}

TEST_F(GameCampaignTest, AnOlderCampaignLoadsAndIsAutosavedInTheCurrentForm)
{
    plant("campaign/campaignscriptsen/map.txt",
          "SCRIPTS SCRIPT initcampaign SET_TO treasurePlanet 0 SET met END_OF_SCRIPT END_OF_SCRIPTS");
    plant("campaign/campaignscriptsen/nodes.yaml", "- {name: Harbour, buttons: [[repair, repairDock, Repair]]}\n");
    plant("campaign/campaignscriptsen/missions.yaml", "- {name: firstRun, source: Harbour, destination: Mine}\n");
    game->LoadScripts();
    std::string old;
    int32(old, 300);
    int32(old, 42);
    old += char(1);
    int32(old, 1);
    text(old, "II");
    int32(old, 1);
    text(old, "Harbour");
    old += char(1);
    int32(old, 1);
    text(old, "repair");
    old += char(1);
    int32(old, 15);
    int32(old, 1);
    text(old, "firstRun");
    text(old, "Harbour");
    plant(folder() + "slot1.campaign", old);
    std::string state;
    int32(state, 300);
    int32(state, 1);
    text(state, "treasurePlanet");
    int32(state, 2);
    plant(folder() + "slot1.script", state);

    ASSERT_TRUE(game->LoadCampaign("slot1"));
    KQ::CampaignStructure& world = *game->campaignStructure;
    EXPECT_EQ(world.credits, 42);
    EXPECT_TRUE(world.shuttlesAvailable);
    EXPECT_EQ(world.shipPlans, std::vector<Kiln::String>{"II"});
    ASSERT_EQ(world.paths.size(), 1u);
    EXPECT_EQ(world.paths[0]->name, "firstRun");
    EXPECT_NE(world.GetNode("Mine"), nullptr) << "the flight brings its other end";
    EXPECT_EQ(world.currNode, world.GetNode("Harbour"));
    ASSERT_NE(world.GetNode("Harbour"), nullptr);
    ASSERT_EQ(world.GetNode("Harbour")->buttons.size(), 1u);
    EXPECT_TRUE(world.GetNode("Harbour")->buttons.at("repair").focus);
    EXPECT_EQ(world.GetNode("Harbour")->buttons.at("repair").setFocusIfCredits, 15);
    // The older form keeps no visits: the player placed on the station makes its first.
    EXPECT_TRUE(world.IsFirstTimeVisited("Harbour"));
    EXPECT_EQ(game->campaignScript->GetVariable("treasurePlanet"), 2);

    // The autosave is written in the current form only, and reads back the same.
    EXPECT_TRUE(Kiln::File::fileExists(saved("autosavecampaign.ccamp").c_str()));
    EXPECT_FALSE(Kiln::File::fileExists(saved("autosavecampaign.campaign").c_str()));
    KQ::CampaignStructure back;
    ASSERT_TRUE(back.LoadFromFile(saved("autosavecampaign")));
    EXPECT_EQ(back.credits, 42);
    EXPECT_EQ(back.shipPlans, world.shipPlans);
    ASSERT_NE(back.currNode, nullptr);
    EXPECT_EQ(back.currNode->name, "Harbour");
    ASSERT_EQ(back.paths.size(), 1u);
    EXPECT_EQ(back.paths[0]->name, "firstRun");
    ASSERT_NE(back.GetNode("Harbour"), nullptr);
    EXPECT_TRUE(back.GetNode("Harbour")->isKnown);
    EXPECT_TRUE(Kiln::File::fileExists(saved("autosavecampaign.script").c_str()));

    // A save with no world file is refused: the running campaign and its autosave stay.
    std::string const autosave = slurp(folder() + "autosavecampaign.ccamp");
    plant(folder() + "slot2.script", state);
    TraceCapture trace;
    EXPECT_FALSE(game->LoadCampaign("slot2"));
    EXPECT_TRUE(trace.contains("Campaign save slot2: no campaign file; the running campaign stays"));
    EXPECT_EQ(game->campaignStructure.Get(), &world);
    EXPECT_EQ(world.credits, 42);
    EXPECT_EQ(slurp(folder() + "autosavecampaign.ccamp"), autosave);

    // A reset without a loaded campaign still deletes the autosave.
    game->RemoveCampaignStructure();
    EXPECT_EQ(game->campaignStructure, nullptr);
    game->RecreateCampaign();
    EXPECT_EQ(game->campaignStructure, nullptr);
    game->ResetCampaign();
    EXPECT_FALSE(Kiln::File::fileExists(saved("autosavecampaign.ccamp").c_str()));
    EXPECT_FALSE(Kiln::File::fileExists(saved("autosavecampaign.script").c_str()));
}

TEST_F(GameCampaignTest, AnOlderCampaignWhoseNameIsNotTextEndsThereAndStillSavesInTheCurrentForm)
{
    std::string old;
    int32(old, 300);
    int32(old, 55);
    old += char(0);
    int32(old, 2);
    text(old, "II");
    text(old,
         "\xff\x01"
         "bad");
    plant(folder() + "slot3.campaign", old);

    KQ::CampaignStructure world;
    TraceCapture trace;
    ASSERT_TRUE(world.LoadFromFile(saved("slot3")));
    EXPECT_TRUE(trace.contains("damaged; what was read before the damage is kept"));
    EXPECT_EQ(world.credits, 55);
    EXPECT_EQ(world.shipPlans, std::vector<Kiln::String>{"II"});

    ASSERT_TRUE(world.SaveToFile(saved("slot3")));
    KQ::CampaignStructure back;
    ASSERT_TRUE(back.LoadFromFile(saved("slot3")));
    EXPECT_EQ(back.credits, 55);
    EXPECT_EQ(back.shipPlans, world.shipPlans);
}

TEST_F(GameCampaignTest, AFinishedMissionAddsItsCreditsAndTheCampaignNeverGoesBelowZero)
{
    struct Case {
        std::vector<int> rounds;
        int after;
    };
    const Case cases[] = {{{3, 4}, 27}, {{-30}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        if (!KQ::GetZUDezeSession()) {
            session = new KQ::GameSession;
            game->changeGameSession(session, true);
        }
        game->missionHandler = new KQ::MissionHandler;
        game->missionHandler->SetCampaignMission("Harbour", "Mine", "firstRun");
        game->campaignStructure = new KQ::CampaignStructure;
        game->campaignStructure->SetCredits(20);
        Ptr<KQ::Player> local = new KQ::Player;
        for (int credits : c.rounds) {
            KQ::PlayerScore score;
            score.bonuses = credits;
            local->scores.push_back(score);
        }
        session->SetThisPlayer(local.Get());
        game->FinishMission();
        EXPECT_EQ(game->campaignStructure->credits, c.after);
        EXPECT_EQ(game->missionHandler, nullptr);
        EXPECT_FALSE(game->campaignScriptHandler->IsScriptAbleToProcces());
    }
    // Without a campaign the credits go nowhere.
    session = new KQ::GameSession;
    game->changeGameSession(session, true);
    game->campaignStructure = nullptr;
    game->FinishMission();
    EXPECT_EQ(game->campaignStructure, nullptr);
}

TEST_F(GameCampaignTest, ACampaignMissionRestartsFromTheCampaignsAutosave)
{
    game->campaignStructure = new KQ::CampaignStructure;
    game->campaignStructure->SetCredits(5);
    game->SaveCampaign("autosavecampaign");
    game->campaignStructure->SetCredits(99);
    game->missionHandler = new KQ::MissionHandler;
    game->missionHandler->SetCampaignMission("Harbour", "Mine", "firstRun");
    // Three answers given before the restart.
    KQ::CampaignScriptHandler& handler = *game->campaignScriptHandler;
    handler.SetMissionStarted(true);
    for (int answer : {2, 0, 1})
        handler.AddScriptDesicion(KQ::ScriptMissionDecision(KQ::ScriptMissionDecision::KIND_DIALOG_OPTION, answer));
    game->RestartGameSinglePlayer();
    ASSERT_NE(game->campaignStructure, nullptr);
    EXPECT_EQ(game->campaignStructure->credits, 5);
    // The journal stays and replays from its start: the restarted mission reaches the first
    // answer again, then takes another; what it did not reach again is undone.
    Ptr<KQ::ScriptMissionDecisions> const journal = handler.GetScriptDecisions();
    ASSERT_NE(journal, nullptr) << "the restart keeps the journal";
    EXPECT_TRUE(journal->undoing);
    EXPECT_EQ(journal->replayList.size(), 3u);
    EXPECT_EQ(journal->GetDialogButtonId(), 2);
    handler.AddScriptDesicion(KQ::ScriptMissionDecision(KQ::ScriptMissionDecision::KIND_DIALOG_OPTION, 1));
    ASSERT_EQ(journal->journal.size(), 2u);
    EXPECT_EQ(journal->journal[0].value, 2);
    EXPECT_EQ(journal->journal[1].value, 1);
    // The autosave the restart wrote relies on none of the answers it may drop, so the
    // shorter journal still resumes.
    EXPECT_EQ(KQ::CampaignStructure::ReadSaveStamp(saved("autosavecampaign.ccamp")).journalLength, 0);
    Kiln::String why;
    EXPECT_TRUE(game->CampaignJournalFits("autosavecampaign", *journal, why)) << why.c_str();
    handler.SetMissionStarted(false);

    // Any other mission leaves the campaign alone.
    game->campaignStructure->SetCredits(99);
    game->missionHandler = new KQ::MissionHandler;
    game->RestartGameSinglePlayer();
    EXPECT_EQ(game->campaignStructure->credits, 99);
}

TEST_F(GameCampaignTest, AScriptsMissionIsACampaignMissionUnlessALoadedOneIsResumed)
{
    game->lastUsedMode = KQ::Game::MODE_CAMPAIGN;
    KQ::CampaignScriptHandler& handler = *game->campaignScriptHandler;
    handler.missionSource = "Harbour";
    handler.missionName = "firstRun";
    handler.missionDestination = "Mine";
    game->campaignScript->SetSpecCondition("OnlyWinner");

    game->RunMissionFromScript("ms_firstRun", "campaign");
    Ptr<KQ::MissionHandler> made = game->missionHandler;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->missionMode, 1);
    EXPECT_EQ(made->description.campaignStartStation, "Harbour");
    EXPECT_EQ(made->description.campaignEndStation, "Mine");
    EXPECT_EQ(made->description.campaignPathName, "firstRun");
    EXPECT_EQ(made->description.missionScriptName, "ms_firstRun");
    EXPECT_TRUE(game->campaignScript->specConditionName.isEmpty()) << "the last mission's condition";
    EXPECT_TRUE(game->campaignScript->landingRule.isEmpty());

    // While a loaded game replays, the loaded handler stays as it was.
    handler.missionSource = "Elsewhere";
    session->SetIsLoading(true);
    game->RunMissionFromScript("ms_other", "campaign");
    EXPECT_EQ(game->missionHandler, made);
    EXPECT_EQ(made->description.campaignStartStation, "Harbour");
    session->SetIsLoading(false);

    // Outside the campaign a script's mission is no campaign mission.
    game->lastUsedMode = KQ::Game::MODE_CUSTOM;
    game->RunMissionFromScript("tut_1", "tutorial");
    EXPECT_NE(game->missionHandler, made);
    EXPECT_EQ(game->missionHandler->missionMode, 0);
}

TEST_F(GameCampaignTest, TheTreasurePlanetIsInPlayOnlyInACampaignMission)
{
    game->campaignScript->SetVariable("treasurePlanet", 1);
    game->missionHandler = new KQ::MissionHandler;
    EXPECT_FALSE(game->IsTreasurePlanetActive()) << "a custom game";
    game->missionHandler->SetCampaignMission("a", "b", "c");
    EXPECT_TRUE(game->IsTreasurePlanetActive());
    game->campaignScript->SetVariable("treasurePlanet", 0);
    EXPECT_FALSE(game->IsTreasurePlanetActive());
    game->missionHandler = nullptr;
    game->campaignScript->SetVariable("treasurePlanet", 3);
    EXPECT_FALSE(game->IsTreasurePlanetActive()) << "no mission runs";
}

}  // namespace

namespace {

class WaypointSink : public TEV::IAnalytics {
public:
    void StartSession(bool) override {}
    void EndSession(bool) override {}
    void TagEvent(const char* name, const Params& params) override
    {
        auto const found = params.find(Kiln::String("Waypoint"));
        if (std::string(name) == "CampWaypointReached" && found != params.end())
            waypoints.emplace_back(found->second.c_str());
    }
    void TagEvent(const char*) override {}
    std::vector<std::string> waypoints;
};

TEST_F(GameCampaignTest, StartedItemsReportTheirWaypointsAndAJumpLoopGivesTheFrameBack)
{
    KQ::CampaignFile file;
    file.OpenForReadFromMemory(
        "SCRIPTS SCRIPT initcampaign SET a END_OF_SCRIPT SCRIPT guruDlg END_OF_SCRIPT SCRIPT other END_OF_SCRIPT "
        "SCRIPT loop LABEL top ADD n 1 GO top END_OF_SCRIPT END_OF_SCRIPTS",
        "game.txt");
    ASSERT_TRUE(game->campaignScript->LoadFromFile(file));
    WaypointSink sink;
    game->GetAnalytics().SetSink(&sink);
    for (const char* name : {"initcampaign", "other", "guruDlg"})
        game->campaignScript->RunItem(Kiln::String(name));
    // A replayed start is not counted again.
    game->campaignScript->loadingFlag = true;
    game->campaignScript->RunItem(Kiln::String("initcampaign"));
    game->campaignScript->loadingFlag = false;
    game->GetAnalytics().SetSink(nullptr);
    EXPECT_EQ(sink.waypoints, (std::vector<std::string>{"Start", "Guru"}));
    EXPECT_EQ(KQ::Game::GetCampaignWaypoint("ms_finalRoute"), "Race");
    EXPECT_EQ(KQ::Game::GetCampaignWaypoint("class3_inits"), "Ship3");

    // A GO loop never waits: each frame stops at its budget, the next goes on.
    TraceCapture trace;
    game->campaignScript->RunItem(Kiln::String("loop"));
    game->update(16.0f);
    EXPECT_TRUE(trace.contains("Campaign script: 10000 steps without a wait; the rest runs next frame"));
    int const afterOne = game->campaignScript->GetVariable("n");
    EXPECT_GT(afterOne, 4000);
    game->update(16.0f);
    EXPECT_GT(game->campaignScript->GetVariable("n"), afterOne);
    EXPECT_TRUE(game->campaignScript->IsRunning());
}

}  // namespace

namespace {

TEST_F(GameCampaignTest, AScriptMissionResumesWhereAnItemInterruptedItAndFinishMissionLeavesTheMission)
{
    KQ::CampaignFile file;
    file.OpenForReadFromMemory(
        "SCRIPTS SCRIPT outer SET a SET b END_OF_SCRIPT SCRIPT deck SET_TO c 2 END_OF_SCRIPT "
        "SCRIPT s ACT_MISSION m SET after END_OF_SCRIPT "
        "MISSION m SET in FINISH_MISSION SET never END_OF_MISSION END_OF_SCRIPTS",
        "game.txt");
    KQ::CampaignScript& script = *game->campaignScript;
    ASSERT_TRUE(script.LoadFromFile(file));
    KQ::CampaignScriptHandler& handler = *game->campaignScriptHandler;
    auto run = [&] {
        int steps = 0;
        while (script.ProcessScript() && ++steps < 100) {
        }
    };

    // Outside a mission the game started from a script, an item started inside another
    // replaces it.
    game->missionHandler = new KQ::MissionHandler;
    script.RunItem(Kiln::String("outer"));
    script.ProcessScript();
    script.RunItem(Kiln::String("deck"));
    run();
    EXPECT_FALSE(script.IsRunning());
    EXPECT_EQ(script.GetVariable("b"), 0);

    // Inside one, the interrupted position is resumed once the item ends, and the script
    // waits there until the mission lets it run.
    game->missionHandler = new KQ::MissionHandler(Kiln::String("m"), Kiln::String("x"));
    script.RunItem(Kiln::String("outer"));
    script.ProcessScript();
    script.RunItem(Kiln::String("deck"));
    EXPECT_TRUE(script.GetReturnItem());
    while (script.ProcessScript()) {
    }
    EXPECT_EQ(script.GetVariable("c"), 2);
    EXPECT_TRUE(script.IsRunning()) << "the outer item is current again";
    EXPECT_FALSE(handler.IsScriptAbleToProcces());
    EXPECT_FALSE(script.GetReturnItem());
    run();
    EXPECT_EQ(script.GetVariable("b"), 1);

    // FINISH_MISSION inside an entered mission goes on after the ACT_MISSION at once.
    game->missionHandler = new KQ::MissionHandler;
    script.RunItem(Kiln::String("s"));
    run();
    EXPECT_EQ(script.GetVariable("in"), 1);
    EXPECT_EQ(script.GetVariable("after"), 1);
    EXPECT_FALSE(script.GetVariables().at("never").set);
    EXPECT_FALSE(script.GetMissions().at("m")->next) << "the mission's way back is cut again";
    EXPECT_EQ(script.GetMissions().at("m")->command->paramCount, 1) << "the caller's name went with the start";
    EXPECT_TRUE(handler.IsMissionStarted());
}

}  // namespace

namespace {

TEST_F(GameCampaignTest, ACampaignMissionsJournalIsSavedBesideItsInformationAndReplaysWhenItLoads)
{
    KQ::CampaignFile file;
    file.OpenForReadFromMemory("SCRIPTS MISSION m SET begun END_OF_MISSION END_OF_SCRIPTS", "game.txt");
    ASSERT_TRUE(game->campaignScript->LoadFromFile(file));
    game->missionHandler = new KQ::MissionHandler(Kiln::String("m"), Kiln::String("x"));
    game->missionHandler->SetCampaignMission(Kiln::String("a"), Kiln::String("b"), Kiln::String("m"));
    session->missionHandler = game->missionHandler.Get();
    KQ::CampaignScriptHandler& handler = *game->campaignScriptHandler;
    handler.SetMissionStarted(true);
    handler.AddScriptDesicion(KQ::ScriptMissionDecision(KQ::ScriptMissionDecision::KIND_DIALOG_OPTION, 2));
    handler.AddIfProbDecision(true);
    session->SaveSessionInfoToFile(Kiln::String("named"));
    EXPECT_TRUE(KQ::ScriptMissionDecisions::ExistSavedFile("named"));
    EXPECT_EQ(Kiln::Utils::LoadStringFromFile(KQ::ScriptMissionDecisions::GetMissionDecisionFilePath("named"), "rb"),
              KQ::ScriptMissionDecisions::Encode(handler.GetScriptDecisions()->journal));

    handler.SetMissionStarted(false);
    EXPECT_FALSE(handler.GetScriptDecisions()) << "a mission left drops its journal";
    game->CreateSessionFromFile(Kiln::String("named"));
    Ptr<KQ::ScriptMissionDecisions> const loaded = handler.GetScriptDecisions();
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->replaying);
    EXPECT_EQ(loaded->replayList.size(), 2u);
    // The loaded mission's block runs again from its start.
    EXPECT_TRUE(game->campaignScript->IsRunning());
    EXPECT_EQ(game->campaignScript->missionPhaseId, game->missionHandler->scriptResumePosition);
}

}  // namespace

namespace {

TEST_F(GameCampaignTest, ANamedCampaignSaveTakesTheCampaignsStateAlongAndAStaleJournalGoes)
{
    KQ::CampaignFile file;
    file.OpenForReadFromMemory("SCRIPTS MISSION m SET begun END_OF_MISSION END_OF_SCRIPTS", "game.txt");
    ASSERT_TRUE(game->campaignScript->LoadFromFile(file));
    game->missionHandler = new KQ::MissionHandler(Kiln::String("m"), Kiln::String("x"));
    game->missionHandler->SetCampaignMission(Kiln::String("a"), Kiln::String("b"), Kiln::String("m"));
    session->missionHandler = game->missionHandler.Get();
    game->CreateCampaignStructure();
    game->campaignStructure->SetCredits(7);
    game->SaveCampaign("autosavecampaign");
    plant(folder() + "autosavecampaign.decisions", std::string(12, '\0'));
    KQ::CampaignScriptHandler& handler = *game->campaignScriptHandler;
    handler.SetMissionStarted(true);
    handler.AddIfProbDecision(true);

    // The autosave copies nothing onto itself; a named save copies every state file there is.
    session->SaveSessionInfoToFile(Kiln::String("autosavecampaign"));
    EXPECT_FALSE(Kiln::File::fileExists(saved("named.ccamp").c_str()));
    session->SaveSessionInfoToFile(Kiln::String("named"));
    for (const char* copy : {"named.ccamp", "named.script", "named.decisions"})
        EXPECT_TRUE(Kiln::File::fileExists(saved(copy).c_str())) << copy;
    EXPECT_FALSE(Kiln::File::fileExists(saved("named.campaign").c_str())) << "no older form to copy";

    // The save loads into the campaign it was made in.
    game->campaignStructure->SetCredits(99);
    handler.SetMissionStarted(false);
    game->CreateSessionFromFile(Kiln::String("named"));
    ASSERT_NE(game->campaignStructure, nullptr);
    EXPECT_EQ(game->campaignStructure->credits, 7);
    ASSERT_NE(handler.GetScriptDecisions(), nullptr);
    EXPECT_EQ(handler.GetScriptDecisions()->replayList.size(), 1u);

    // Saved again under that name without a journal, the earlier answers do not stay to be
    // replayed into it.
    // (Nothing in the campaign folder to copy back either.)
    handler.SetMissionStarted(false);
    Kiln::File::fileDelete(saved("autosavecampaign.decisions").c_str());
    session->SaveSessionInfoToFile(Kiln::String("named"));
    EXPECT_FALSE(KQ::ScriptMissionDecisions::ExistSavedFile("named"));
}

TEST_F(GameCampaignTest, BackOnTheMapAStartedMissionEndsAndWhatRanIsAutosaved)
{
    KQ::CampaignFile file;
    file.OpenForReadFromMemory(
        "SCRIPTS SCRIPT back SET home END_OF_SCRIPT SCRIPT loop LABEL top ADD n 1 GO top END_OF_SCRIPT END_OF_SCRIPTS",
        "game.txt");
    KQ::CampaignScript& script = *game->campaignScript;
    ASSERT_TRUE(script.LoadFromFile(file));
    KQ::CampaignScriptHandler& handler = *game->campaignScriptHandler;
    game->CreateCampaignStructure();
    handler.SetMissionStarted(true);
    handler.AddIfProbDecision(true);
    script.RunItem(Kiln::String("back"));
    // Elsewhere than on the map the mission goes on.
    game->update(16.0f);
    EXPECT_TRUE(handler.IsMissionStarted());
    EXPECT_FALSE(KQ::CampaignStructure::SaveExists(saved("autosavecampaign")));

    game->currentSceneClassName = KQ::CampaignScene::CLASS_NAME;
    script.RunItem(Kiln::String("back"));
    game->update(16.0f);
    EXPECT_FALSE(handler.IsMissionStarted());
    EXPECT_FALSE(handler.GetScriptDecisions());
    EXPECT_FALSE(KQ::ScriptMissionDecisions::ExistSavedFile("autosavecampaign")) << "the mission's autosave went";
    EXPECT_TRUE(KQ::CampaignStructure::SaveExists(saved("autosavecampaign")));
    EXPECT_TRUE(Kiln::File::fileExists(saved("autosavecampaign.script").c_str()));

    // A replaying session's item runs at once, within a budget.
    TraceCapture trace;
    session->SetIsLoading(true);
    script.RunItemFromMission(Kiln::String("loop"));
    session->SetIsLoading(false);
    EXPECT_TRUE(
        trace.contains("Campaign script \"loop\": 10000 steps at once without a wait; the rest runs with the "
                       "frames"));
    EXPECT_EQ(script.GetVariable("n"), 5000);
    EXPECT_TRUE(script.IsRunning());
}

// A kill at any moment of a campaign save, or of its copy to a named save, leaves a save that
// loads as one: the world and the variables of the new save, or both of the one before,
// never one of each (which would lose both).
TEST_F(GameCampaignTest, AKillWhileACampaignIsSavedOrCopiedLeavesOneWholeSaveOrTheOneBefore)
{
    plant("campaign/campaignscriptsen/map.txt",
          "SCRIPTS SCRIPT initcampaign SET_TO treasurePlanet 0 SET met END_OF_SCRIPT END_OF_SCRIPTS");
    game->LoadScripts();
    Kiln::String const autosave("autosavecampaign");
    for (bool copied : {false, true}) {
        SCOPED_TRACE(copied ? "copied to a named save" : "saved");
        std::error_code ignored;
        std::filesystem::remove_all(home / folder(), ignored);
        game->CreateCampaignStructure();
        // Step s has 10 s credits and the variable s, saved (or saved and copied).
        const auto play = [&](int step) {
            game->campaignStructure->SetCredits(10 * step);
            game->campaignScript->SetVariable("treasurePlanet", step);
            game->SaveCampaign(copied ? autosave : Kiln::String("slot"));
            if (copied)
                game->CopyCampaignSave("slot");
        };
        play(1);
        play(2);
        game->campaignStructure->SetCredits(30);
        game->campaignScript->SetVariable("treasurePlanet", 3);
        std::set<FolderState> states;
        watchedFolder = home / folder();
        if (copied)
            game->SaveCampaign(autosave);
        killStates = &states;
        s3eDebugSetTraceHook_internal(&atEachFileCall);
        if (copied)
            game->CopyCampaignSave("slot");
        else
            game->SaveCampaign("slot");
        s3eDebugSetTraceHook_internal(nullptr);
        killStates = nullptr;
        states.insert(readTree(watchedFolder));
        ASSERT_GE(states.size(), 3u);
        std::set<int> seen;
        for (const FolderState& state : states) {
            std::string files;
            for (const auto& [file, bytes] : state)
                files += " " + file + ":" + std::to_string(bytes.size());
            SCOPED_TRACE("killed with" + files);
            writeTree(watchedFolder, state);
            game->RemoveCampaignStructure();
            ASSERT_TRUE(game->LoadCampaign("slot"));
            int const credits = game->campaignStructure->credits;
            EXPECT_EQ(game->campaignScript->GetVariable("treasurePlanet") * 10, credits);
            EXPECT_TRUE(credits == 20 || credits == 30) << credits;
            seen.insert(credits);
        }
        EXPECT_EQ(seen, (std::set<int>{20, 30}));
    }
}

// A kill before any file call while campaign missions are saved (the campaign saved at a
// mission's start, each answer journaled, a named save written over an older one, the
// mission's end on the map), and the game started again from what it left: a resumed
// mission has the world, the variables and the journal of one save, or is refused with its
// journal kept; the named save loads its information, moves, journal and world all of one
// save, the new one or the one before, and is refused (told, its files kept) only before it
// was ever whole; back on the map, the next mission journals only its own answers.
TEST_F(GameCampaignTest, AKillWhileAMissionAndItsJournalAreSavedResumesTheWorldVariablesAndJournalOfOneSave)
{
    plant("campaign/campaignscriptsen/map.txt",
          "SCRIPTS SCRIPT initcampaign SET_TO treasurePlanet 0 END_OF_SCRIPT SCRIPT back SET home END_OF_SCRIPT "
          "MISSION m SET begun END_OF_MISSION END_OF_SCRIPTS");
    game->LoadScripts();
    game->CreateCampaignStructure();
    KQ::CampaignScriptHandler& handler = *game->campaignScriptHandler;
    Kiln::String const autosave("autosavecampaign");
    Kiln::String const slot("slot");
    // The world of step s has 10 s credits and the variable s; its mission answers s, s times.
    const auto setWorld = [&](int step) {
        game->campaignStructure->SetCredits(10 * step);
        game->campaignScript->SetVariable("treasurePlanet", step);
    };
    const auto startMission = [&](int step) {
        setWorld(step);
        // As the map's info window does before the flight.
        game->SaveCampaign(autosave);
        handler.SetMissionStarted(true);
        game->missionHandler = new KQ::MissionHandler(Kiln::String("m"), Kiln::String("x"));
        game->missionHandler->SetCampaignMission(Kiln::String::Format("station %d", step), Kiln::String("b"),
                                                 Kiln::String("m"));
        session->missionHandler = game->missionHandler.Get();
        // The mission's moves: as many as its answers.
        session->GetEventSaver().Clear();
        // This game object's data version (none) is the moves' own.
        session->GetEventSaver().minimumNewFileVersion = 0;
        for (int i = 0; i < step; ++i) {
            session->GetEventSaver().AddEvent(TypedChatLine(0, "move").Get());
            handler.AddScriptDesicion(KQ::ScriptMissionDecision(KQ::ScriptMissionDecision::KIND_DIALOG_OPTION, step));
            session->SaveSessionInfoToFile(autosave);
        }
    };
    const auto restart = [&] {
        handler.SetMissionStarted(false);
        game->missionHandler = nullptr;
        session->missionHandler = nullptr;
        game->RemoveCampaignStructure();
        game->currentSceneClassName = "";
        Kiln::DamagedFiles::TakeNotice(Kiln::DamagedFiles::CAMPAIGN);
        Kiln::DamagedFiles::TakeNotice(Kiln::DamagedFiles::CAMPAIGN_EARLIER);
    };

    std::set<FolderState> states;
    // The profile's folder, with the saved games and the campaign saves.
    watchedFolder = home / "profiles/ann";
    killStates = &states;
    s3eDebugSetTraceHook_internal(&atEachFileCall);
    startMission(1);
    ASSERT_TRUE(session->SaveSessionToFile(slot));
    // From here on a whole named save is on disk.
    std::set<FolderState> const beforeSlotWhole = states;
    // Back on the map, the game's update ends the mission and saves what ran.
    game->currentSceneClassName = KQ::CampaignScene::CLASS_NAME;
    setWorld(2);
    game->campaignScript->RunItem(Kiln::String("back"));
    game->update(16.0f);
    game->currentSceneClassName = "";
    ASSERT_FALSE(handler.IsMissionStarted());
    startMission(3);
    ASSERT_TRUE(session->SaveSessionToFile(slot));
    s3eDebugSetTraceHook_internal(nullptr);
    killStates = nullptr;
    FolderState const last = readTree(watchedFolder);
    states.insert(last);
    ASSERT_GE(states.size(), 20u);

    std::map<std::string, int> refused;
    for (const FolderState& state : states) {
        for (const Kiln::String& name : {autosave, slot}) {
            restart();
            writeTree(watchedFolder, state);
            if (!s3eFileCheckExists(TEV::EventSaver::GetInfoFilePath(name).c_str()))
                continue;
            std::string const journalFile = KQ::ScriptMissionDecisions::GetMissionDecisionFilePath(name).c_str();
            std::string files;
            for (const auto& [file, bytes] : state)
                files += " " + file + ":" + std::to_string(bytes.size());
            SCOPED_TRACE(std::string("resuming ") + name.c_str() + " from a kill that left" + files);
            bool const named = name == slot;
            TraceCapture trace;
            // The named save loads as the load window loads it, its moves with it.
            Ptr<TEV::EventSession> const resumed =
                named ? Ptr<TEV::EventSession>(game->LoadGameFromFile(name)) : game->CreateSessionFromFile(name);
            if (!resumed) {
                ++refused[name.c_str()];
                EXPECT_TRUE(trace.contains((std::string("Saved game ") + name.c_str() + " not loaded").c_str()));
                if (!named) {
                    EXPECT_TRUE(s3eFileCheckExists((journalFile + ".bak").c_str())) << "the refused journal is kept";
                    EXPECT_TRUE(s3eFileCheckExists(journalFile.c_str())) << "and stays";
                    continue;
                }
                EXPECT_TRUE(beforeSlotWhole.count(state)) << "a named save once whole is never lost";
                for (const auto& [file, bytes] : state)
                    EXPECT_EQ(readWholeFile(watchedFolder / file), bytes) << file << " is kept as it was";
                continue;
            }
            Ptr<KQ::ScriptMissionDecisions> const journal = handler.GetScriptDecisions();
            ASSERT_TRUE(journal);
            if (named && !beforeSlotWhole.count(state)) {
                ASSERT_TRUE(game->campaignStructure) << "the named save's world is there";
            }
            if (!game->campaignStructure) {
                EXPECT_TRUE(journal->journal.empty()) << "answers replay only into the world they were given in";
                continue;
            }
            int const credits = game->campaignStructure->credits;
            EXPECT_EQ(game->campaignScript->GetVariable("treasurePlanet") * 10, credits);
            for (const KQ::ScriptMissionDecision& decision : journal->journal)
                EXPECT_EQ(decision.value * 10, credits) << "an answer of another mission's journal";
            if (named) {
                // The information, the moves and the journal of the save of that world.
                EXPECT_TRUE(credits == 10 || credits == 30) << credits;
                EXPECT_EQ(journal->journal.size() * 10, size_t(credits));
                EXPECT_EQ(resumed->GetEventsNum() * 10, credits);
                ASSERT_TRUE(game->missionHandler);
                EXPECT_EQ(game->missionHandler->description.campaignStartStation,
                          Kiln::String::Format("station %d", credits / 10));
            }
        }

        // Back on the map with no mission to resume, the next mission's first answer is all its
        // journal holds.
        restart();
        writeTree(watchedFolder, state);
        if (s3eFileCheckExists(TEV::EventSaver::GetInfoFilePath(autosave).c_str()))
            continue;
        if (!game->LoadCampaign(autosave))
            game->CreateCampaignStructure();
        game->SaveCampaign(autosave);
        handler.SetMissionStarted(true);
        handler.AddScriptDesicion(KQ::ScriptMissionDecision(KQ::ScriptMissionDecision::KIND_DIALOG_OPTION, 4));
        KQ::ScriptMissionDecisions onFile;
        onFile.Load(autosave);
        ASSERT_EQ(onFile.journal.size(), 1u) << "no answer of an earlier mission before it";
        EXPECT_EQ(onFile.journal[0].value, 4);
    }

    // Where nothing was cut, both resume whole.
    for (const Kiln::String& name : {autosave, slot}) {
        SCOPED_TRACE(name.c_str());
        restart();
        writeTree(watchedFolder, last);
        ASSERT_TRUE(game->CreateSessionFromFile(name));
        ASSERT_TRUE(game->campaignStructure);
        EXPECT_EQ(game->campaignStructure->credits, 30);
        EXPECT_EQ(handler.GetScriptDecisions()->journal.size(), 3u);
    }
    restart();
}

// A resumed mission's journal holds at least the answers its campaign save relies on: one
// cut at any byte is refused with a trace line and kept, never replayed short; whole, or with
// answers given after the save, it loads.
TEST_F(GameCampaignTest, AJournalShorterThanItsCampaignSaveNamesIsRefusedAndKept)
{
    plant("campaign/campaignscriptsen/map.txt",
          "SCRIPTS SCRIPT initcampaign SET_TO treasurePlanet 0 END_OF_SCRIPT MISSION m SET begun END_OF_MISSION "
          "END_OF_SCRIPTS");
    game->LoadScripts();
    game->CreateCampaignStructure();
    game->campaignStructure->SetCredits(10);
    Kiln::String const autosave("autosavecampaign");
    game->SaveCampaign(autosave);
    KQ::CampaignScriptHandler& handler = *game->campaignScriptHandler;
    handler.SetMissionStarted(true);
    game->missionHandler = new KQ::MissionHandler(Kiln::String("m"), Kiln::String("x"));
    game->missionHandler->SetCampaignMission(Kiln::String("a"), Kiln::String("b"), Kiln::String("m"));
    session->missionHandler = game->missionHandler.Get();
    for (int answer : {1, 2, 0})
        handler.AddScriptDesicion(KQ::ScriptMissionDecision(KQ::ScriptMissionDecision::KIND_DIALOG_OPTION, answer));
    // Saved in the mission (as a resume does): the save relies on the three answers.
    game->SaveCampaign(autosave);
    handler.AddIfProbDecision(true);
    session->SaveSessionInfoToFile(autosave);
    handler.SetMissionStarted(false);
    FolderState const saved = readTree(home / "profiles/ann");
    std::string const whole = saved.at("autosavecampaign.decisions");
    ASSERT_EQ(whole.size(), 5 * KQ::ScriptMissionDecisions::kRecordSize) << "its generation and four answers";

    for (size_t length = 0; length <= whole.size(); ++length) {
        SCOPED_TRACE("journal cut to " + std::to_string(length));
        FolderState state = saved;
        state["autosavecampaign.decisions"] = whole.substr(0, length);
        writeTree(home / "profiles/ann", state);
        handler.SetMissionStarted(false);
        game->campaignStructure->SetCredits(99);
        size_t const answers = length / KQ::ScriptMissionDecisions::kRecordSize;
        TraceCapture trace;
        Ptr<TEV::EventSession> const resumed = game->CreateSessionFromFile(autosave);
        if (answers >= 4) {
            ASSERT_TRUE(resumed);
            EXPECT_EQ(game->campaignStructure->credits, 10);
            EXPECT_EQ(handler.GetScriptDecisions()->replayList.size(), answers - 1);
            continue;
        }
        EXPECT_FALSE(resumed);
        EXPECT_EQ(game->campaignStructure->credits, 99) << "nothing of the save is loaded";
        EXPECT_TRUE(trace.contains("Saved game autosavecampaign not loaded: its journal"));
        if (answers >= 1) {
            EXPECT_TRUE(trace.contains(
                ("its journal holds " + std::to_string(answers - 1) + " answers, its campaign save relies on 3")
                    .c_str()));
        }
        EXPECT_EQ(slurp("profiles/ann/autosavecampaign.decisions.bak"), whole.substr(0, length));
        EXPECT_EQ(slurp("profiles/ann/autosavecampaign.decisions"), whole.substr(0, length)) << "the file stays";
    }
}

// A world file cut at any line end or byte is refused and kept, with the player told; beside
// the copies of the save before, that one loads whole instead. An older build's file without
// the end mark loads when it holds its last key.
TEST_F(GameCampaignTest, ACutCampaignWorldIsRefusedAndKeptOrTheSaveBeforeLoads)
{
    plant("campaign/campaignscriptsen/map.txt",
          "SCRIPTS SCRIPT initcampaign SET_TO treasurePlanet 0 SET met END_OF_SCRIPT END_OF_SCRIPTS");
    plant("campaign/campaignscriptsen/nodes.yaml", "- {name: Harbour}\n- {name: Mine}\n- {name: Dock}\n");
    plant("campaign/campaignscriptsen/missions.yaml", "- {name: firstRun, source: Harbour, destination: Mine}\n");
    game->LoadScripts();
    game->CreateCampaignStructure();
    KQ::CampaignStructure* world = game->campaignStructure.Get();
    world->AddNode("Harbour");
    world->AddNode("Dock");
    world->AddMission("firstRun");
    world->MovePlayerToNode("Harbour");
    world->SetCredits(10);
    game->campaignScript->SetVariable("treasurePlanet", 1);
    game->SaveCampaign("slot");
    world->SetCredits(20);
    game->campaignScript->SetVariable("treasurePlanet", 2);
    game->SaveCampaign("slot");
    FolderState const saved = readFolder(home / folder());
    std::string const whole = saved.at("slot.ccamp");
    std::vector<std::string> cuts;
    for (size_t end = whole.find('\n'); end + 1 < whole.size(); end = whole.find('\n', end + 1))
        cuts.push_back(whole.substr(0, end + 1));
    for (size_t k = 0; k < 50; ++k)
        cuts.push_back(whole.substr(0, (whole.size() - 1) * k / 49));
    for (bool before : {true, false}) {
        for (const std::string& cut : cuts) {
            SCOPED_TRACE(std::string(before ? "beside the save before, " : "alone, ") + "cut to " +
                         std::to_string(cut.size()));
            FolderState state = saved;
            state["slot.ccamp"] = cut;
            if (!before) {
                state.erase("slot.ccamp.prev");
                state.erase("slot.script.prev");
            }
            writeFolder(home / folder(), state);
            game->CreateCampaignStructure();
            game->campaignStructure->SetCredits(99);
            Kiln::DamagedFiles::TakeNotice(Kiln::DamagedFiles::CAMPAIGN);
            bool const loaded = game->LoadCampaign("slot");
            if (before) {
                ASSERT_TRUE(loaded);
                EXPECT_EQ(game->campaignStructure->credits, 10) << "the save before, whole";
                EXPECT_EQ(game->campaignScript->GetVariable("treasurePlanet"), 1);
                EXPECT_TRUE(Kiln::DamagedFiles::TakeNotice(Kiln::DamagedFiles::CAMPAIGN_EARLIER));
                EXPECT_EQ(slurp(folder() + "slot.ccamp.bak"), cut) << "the damaged file goes aside first";
                continue;
            }
            EXPECT_FALSE(loaded);
            EXPECT_EQ(game->campaignStructure->credits, 99) << "the running campaign stays";
            EXPECT_TRUE(Kiln::DamagedFiles::TakeNotice(Kiln::DamagedFiles::CAMPAIGN));
            EXPECT_EQ(slurp(folder() + "slot.ccamp.bak"), cut);
            EXPECT_EQ(slurp(folder() + "slot.ccamp"), cut) << "the file stays";
        }
    }

    // An older build's world, whole and cut at each line end.
    std::string const older =
        "version: 350\ncredits: 7\nshuttlesAvailable: false\nshipPlans: [I]\nnodes:\n  - {name: Harbour, isKnown: "
        "true}\n  - {name: Dock, isKnown: false}\npaths: [firstRun]\n";
    for (size_t end = older.find('\n'); end != std::string::npos; end = older.find('\n', end + 1)) {
        std::string const file = older.substr(0, end + 1);
        SCOPED_TRACE("older, " + std::to_string(file.size()));
        writeFolder(home / folder(), FolderState{{"old.ccamp", file}});
        game->CreateCampaignStructure();
        game->campaignStructure->SetCredits(99);
        TraceCapture trace;
        bool const complete = end + 1 == older.size();
        EXPECT_EQ(game->LoadCampaign("old"), complete);
        EXPECT_EQ(game->campaignStructure->credits, complete ? 7 : 99);
        EXPECT_EQ(trace.contains("written by an older build, without an end mark"), complete);
    }
}

}  // namespace
