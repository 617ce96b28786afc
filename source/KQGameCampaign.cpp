// The game object's side of the campaign: the script folders, the campaign world and its
// saves, and the missions a script starts.
#include "KQGame.h"

#include "KQCampaignScene.h"
#include "KQCampaignScript.h"
#include "KQCampaignScriptHandler.h"
#include "KQCampaignStructure.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQScriptMissionDecisions.h"

#include "TEV/TEVProfile.h"

#include "Kiln/KilnStringManager.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnDamagedFiles.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnUtils.h"

#include "IwDebug.h"
#include "s3eFile.h"

#include <vector>

namespace KQ {

namespace {

const char* const kCampaignAutosave = "autosavecampaign";
// The files of a campaign's state, in the order they are copied.
const char* const kCampaignSaveExtensions[] = {".ccamp", ".campaign", ".script", ".decisions"};
// The world and variables of the save before, kept until the next one is whole.
const char* const kWorldBefore = ".ccamp.prev";
const char* const kVariablesBefore = ".script.prev";

}  // namespace

// ---- Script folders -------------------------------------------------------------------------

Ptr<CampaignScriptHandler> Game::GetCampaignScriptHandler() const
{
    return campaignScriptHandler;
}

Kiln::String Game::GetCampaignPath() const
{
    return Kiln::String("campaign/campaignScripts") + GetCurrentLanguageAsString() + Kiln::String("/");
}

void Game::LoadCampaignScripts()
{
    if (campaignScriptsLoaded || !campaignScript)
        return;
    campaignScript->LoadFromDirectory(GetCampaignPath());
    campaignScriptsLoaded = true;
}

void Game::LoadCustomScripts()
{
    if (customScriptsLoaded || !campaignScript)
        return;
    campaignScript->LoadFromDirectory(Kiln::String("customScripts/"));
    campaignScript->LoadFromDirectory(Kiln::String("customScripts/") + GetCurrentLanguageAsString() +
                                      Kiln::String("/"));
    campaignScript->AssignVariables();
    campaignScript->Reset();
    customScriptsLoaded = true;
}

void Game::LoadScripts()
{
    LoadCampaignScripts();
    LoadCustomScripts();
}

void Game::RemoveScripts()
{
    campaignScript.reset(new CampaignScript(campaignScriptHandler.Get()));
    campaignScriptsLoaded = false;
    customScriptsLoaded = false;
}

void Game::RunScript(const Kiln::RefCountedPtr<CampaignScriptItem>& item, bool keepReturn)
{
    if (campaignScript)
        campaignScript->RunItem(item, keepReturn);
}

Kiln::String Game::GetCampaignWaypoint(const Kiln::String& name)
{
    static const char* const kWaypoints[][2] = {
        {"initcampaign", "Start"}, {"class2_inits", "Ship2"}, {"class3_inits", "Ship3"},
        {"guruDlg", "Guru"},       {"clubDlg", "VIPclub"},    {"ms_finalRoute", "Race"},
    };
    for (const auto& waypoint : kWaypoints)
        if (name == waypoint[0])
            return Kiln::String(waypoint[1]);
    return Kiln::String();
}

void Game::OnCampaignScriptStarted(const Kiln::String& name)
{
    Kiln::String const waypoint = GetCampaignWaypoint(name);
    if (waypoint.isEmpty())
        return;
    // A replay reaches the waypoint a second time; it was counted when it was played.
    GameSession const* session = GetZUDezeSession();
    if ((session && session->IsLoading()) || (campaignScript && campaignScript->loadingFlag))
        return;
    analytics.CampWaypointReached(waypoint);
}

// ---- The campaign world and its saves -------------------------------------------------------

Kiln::String Game::GetCampaignSaveFolder() const
{
    Ptr<TEV::Profile> const profile = GetActiveProfile();
    if (!profile)
        return Kiln::String();
    Kiln::String folder = profile->GetProfileDirectory();
    if (Kiln::Config* config = GetConfig())
        folder.Append(config->GetValueAsString("campaignSavePath"));
    return folder;
}

namespace {

// The interpreter starts over and the campaign's dialogue goes with the world it spoke of.
void resetInterpreter(Game& game)
{
    if (game.campaignScript)
        game.campaignScript->Reset();
}

}  // namespace

namespace {

CampaignScene* currentMap(Game& game)
{
    Kiln::BaseScene* scene = game.getCurrentScene().Get();
    return scene && scene->Is(CampaignScene::CLASS_NAME) ? static_cast<CampaignScene*>(scene) : nullptr;
}

// A new world on the map being shown: the map mirrors it from now on.
void rebuildMap(Game& game, bool runInit)
{
    CampaignScene* map = currentMap(game);
    if (!map)
        return;
    map->UnBindCampaignStructure();
    map->BindCampaignStructure();
    map->InitFromCampaignStructure();
    if (runInit)
        map->InitFromScript();
}

}  // namespace

void Game::StartCampaign()
{
    changeScene(Ptr<Kiln::BaseScene>(new CampaignScene));
}

namespace {

// The world and the variables file of one campaign save as a load takes them.
struct CampaignSavePair {
    Kiln::String world;
    CampaignSaveStamp stamp;  // the world's
    Kiln::String variables;  // empty: the save has none
    bool older = false;      // written by a build without generations
    // The save's own files that are damaged (the pair is then of the save before).
    std::vector<Kiln::String> damaged;
};

// The newest world and variables files of one save among the save's files and the copies
// of the save before: a kill between the two writes leaves a world and variables of two
// saves, and a load takes the one before whole instead. False when no pair belongs together.
bool chooseCampaignSave(const Kiln::String& stem, CampaignSavePair& pair)
{
    Kiln::String const worlds[2] = {stem + Kiln::String(".ccamp"), stem + Kiln::String(kWorldBefore)};
    Kiln::String const variables[2] = {stem + Kiln::String(".script"), stem + Kiln::String(kVariablesBefore)};
    CampaignSaveStamp world[2];
    CampaignSaveStamp vars[2];
    for (int i = 0; i < 2; ++i) {
        world[i] = CampaignStructure::ReadSaveStamp(worlds[i]);
        vars[i] = CampaignScript::ReadSaveStamp(variables[i]);
    }
    bool const anyVariables =
        vars[0].state != CampaignSaveStamp::MISSING || vars[1].state != CampaignSaveStamp::MISSING;
    pair.damaged.clear();
    if (world[0].state == CampaignSaveStamp::DAMAGED)
        pair.damaged.push_back(worlds[0]);
    if (vars[0].state == CampaignSaveStamp::DAMAGED)
        pair.damaged.push_back(variables[0]);
    for (int i = 0; i < 2; ++i) {
        if (!world[i].Usable())
            continue;
        if (!anyVariables) {
            pair.world = worlds[i];
            pair.stamp = world[i];
            pair.variables = Kiln::String();
            pair.older = world[i].state == CampaignSaveStamp::OLDER;
            return true;
        }
        for (int j = 0; j < 2; ++j)
            if (world[i].SameSave(vars[j])) {
                pair.world = worlds[i];
                pair.stamp = world[i];
                pair.variables = variables[j];
                pair.older = world[i].state == CampaignSaveStamp::OLDER;
                return true;
            }
    }
    return false;
}

// A whole copy: written beside the target and put in its place, so a kill leaves the old copy.
void copyWhole(const Kiln::String& from, const Kiln::String& to)
{
    std::string const bytes = Kiln::Utils::LoadStringFromFile(from, "rb");
    if (bytes.empty() || !Kiln::Config::WriteWholeFile(to.c_str(), bytes.data(), int(bytes.size())))
        S3E_TRACE("CAMPAIGN", "Campaign save: \"%s\" could not be kept as \"%s\"", from.c_str(), to.c_str());
}

// The save in place, when its world and variables belong together, goes to the copies of the
// save before: until the next world is written a load finds it there whole.
void keepSaveBefore(const Kiln::String& stem, const CampaignSaveStamp& world, const CampaignSaveStamp& variables)
{
    bool const noVariables = variables.state == CampaignSaveStamp::MISSING;
    if (!world.SameSave(variables) && !(world.Usable() && noVariables))
        return;
    // A save without variables has no copy of them either (gone first, so that no kill leaves
    // the copy of another save's beside this world).
    if (noVariables)
        Kiln::File::fileDelete((stem + Kiln::String(kVariablesBefore)).c_str());
    else
        copyWhole(stem + Kiln::String(".script"), stem + Kiln::String(kVariablesBefore));
    copyWhole(stem + Kiln::String(".ccamp"), stem + Kiln::String(kWorldBefore));
}

// The journal of the mission being played or loaded; null on the map.
ScriptMissionDecisions* journalInPlay(const Game& game)
{
    return game.campaignScriptHandler ? game.campaignScriptHandler->GetJournal() : nullptr;
}

}  // namespace

void Game::SaveCampaign(const Kiln::String& name)
{
    Kiln::String const base = GetCampaignSaveFolder();
    if (base.isEmpty() || !campaignStructure) {
        S3E_TRACE("CAMPAIGN", "Campaign save %s: no %s; nothing saved", name.c_str(),
                  base.isEmpty() ? "active profile" : "campaign");
        return;
    }
    Kiln::Utils::CreateDirectories(base.c_str());
    Kiln::String const stem = base + name;
    Kiln::String const worldFile = stem + Kiln::String(".ccamp");
    Kiln::String const variablesFile = stem + Kiln::String(".script");
    // The variables go first, then the world: until the world is written the save before
    // stays whole in the copies, which are made only of files that belong together.
    CampaignSaveStamp const world = CampaignStructure::ReadSaveStamp(worldFile);
    CampaignSaveStamp const variables = CampaignScript::ReadSaveStamp(variablesFile);
    int32_t newest = 0;
    for (const CampaignSaveStamp& stamp :
         {world, variables, CampaignStructure::ReadSaveStamp(stem + Kiln::String(kWorldBefore)),
          CampaignScript::ReadSaveStamp(stem + Kiln::String(kVariablesBefore))})
        if (stamp.state == CampaignSaveStamp::STAMPED && stamp.generation > newest)
            newest = stamp.generation;
    int32_t const generation = newest >= INT32_MAX - 1 ? 1 : newest + 1;
    keepSaveBefore(stem, world, variables);
    if (campaignScript) {
        campaignScript->saveGeneration = generation;
        campaignScript->SaveStateToFile(variablesFile, GetConfigVersion());
        campaignScript->saveGeneration = 0;
    }
    // The journal's place goes in the world, the file written last: it is of this save.
    CampaignSaveStamp place;
    place.journalPlace = true;
    place.journalGeneration = generation;
    if (ScriptMissionDecisions const* journal = journalInPlay(*this)) {
        place.journalGeneration = journal->generation;
        place.journalLength = int32_t(journal->GetKeptLength());
    }
    campaignStructure->SaveToFile(stem, generation, &place);
}

int32_t Game::GetCampaignJournalGeneration() const
{
    Kiln::String const base = GetCampaignSaveFolder();
    CampaignSavePair pair;
    if (base.isEmpty() || !chooseCampaignSave(base + Kiln::String(kCampaignAutosave), pair))
        return 0;
    return pair.stamp.state == CampaignSaveStamp::STAMPED ? pair.stamp.generation : 0;
}

bool Game::CampaignJournalFits(const Kiln::String& name, const ScriptMissionDecisions& journal, Kiln::String& why) const
{
    Kiln::String const base = GetCampaignSaveFolder();
    if (base.isEmpty())
        return true;
    Kiln::String const stem = base + name;
    bool const older = journal.generation == 0;
    if (!CampaignStructure::SaveExists(stem)) {
        // Older builds saved games without the campaign; a journal of this build has one.
        if (older || journal.journal.empty())
            return true;
        why = "the campaign saved with its journal is missing";
        return false;
    }
    CampaignSavePair pair;
    if (!chooseCampaignSave(stem, pair)) {
        // The oldest form, a ".campaign" alone, went with journals of no generation.
        bool const oldestForm = !Kiln::File::fileExists((stem + Kiln::String(".ccamp")).c_str()) &&
                                !Kiln::File::fileExists((stem + Kiln::String(kWorldBefore)).c_str());
        if (oldestForm && older)
            return true;
        why = oldestForm ? "its journal is newer than its campaign save" : "its campaign save is cut short or damaged";
        return false;
    }
    CampaignSaveStamp const& place = pair.stamp;
    // A journal begun after the save relies on nothing the save wrote of a journal.
    if (journal.generation != 0 && journal.generation == place.generation)
        return true;
    if (!place.journalPlace) {
        if (older)
            return true;
        why = "its campaign save names no journal";
        return false;
    }
    if (journal.generation != place.journalGeneration) {
        if (journal.journal.empty() && place.journalLength == 0)
            return true;
        why = Kiln::String::Format("its journal (generation %d) is not the one its campaign save names (%d)",
                                   int(journal.generation), int(place.journalGeneration));
        return false;
    }
    if (journal.journal.size() < size_t(std::max(0, place.journalLength))) {
        why = Kiln::String::Format("its journal holds %d answers, its campaign save relies on %d",
                                   int(journal.journal.size()), int(place.journalLength));
        return false;
    }
    return true;
}

bool Game::LoadCampaign(const Kiln::String& name)
{
    Kiln::String const base = GetCampaignSaveFolder();
    // Loading nothing would leave an empty world, which the autosave below would then keep
    // in place of the running campaign's.
    if (base.isEmpty() || !CampaignStructure::SaveExists(base + name)) {
        S3E_TRACE("CAMPAIGN", "Campaign save %s: no campaign file; the running campaign stays", name.c_str());
        return false;
    }
    Kiln::String const stem = base + name;
    Kiln::String const worldFile = stem + Kiln::String(".ccamp");
    Kiln::String const variablesFile = stem + Kiln::String(".script");
    CampaignSavePair pair;
    bool const whole = chooseCampaignSave(stem, pair);
    bool const oldestForm = !whole && !Kiln::File::fileExists(worldFile.c_str()) &&
                            !Kiln::File::fileExists((stem + Kiln::String(kWorldBefore)).c_str());
    if (!whole && !oldestForm) {
        // Nothing of it is loaded (a cut world is a smaller world), and the files are kept
        // before anything is saved over them.
        S3E_TRACE("CAMPAIGN", "Campaign save %s: cut short or damaged; not loaded, the running campaign stays",
                  name.c_str());
        for (const Kiln::String& file : {worldFile, variablesFile})
            if (Kiln::File::fileExists(file.c_str()))
                Kiln::DamagedFiles::Keep(file.c_str(), Kiln::DamagedFiles::CAMPAIGN, "is cut short or damaged");
        return false;
    }
    if (whole && (pair.world != worldFile || (!pair.variables.isEmpty() && pair.variables != variablesFile)))
        S3E_TRACE("CAMPAIGN", "Campaign save %s: the last save was not finished; the one before it is loaded",
                  name.c_str());
    // A damaged file of the last save goes aside before the load's autosave is written.
    if (whole)
        for (const Kiln::String& file : pair.damaged)
            Kiln::DamagedFiles::Keep(file.c_str(), Kiln::DamagedFiles::CAMPAIGN_EARLIER,
                                     "is damaged; the save before it is loaded");
    if (whole && pair.older)
        S3E_TRACE("CAMPAIGN",
                  "Campaign save %s: written by an older build, without an end mark; taken as whole "
                  "since it holds its last key",
                  name.c_str());
    campaignStructure = new CampaignStructure;
    resetInterpreter(*this);
    if (oldestForm) {
        campaignStructure->LoadFromFile(stem);
        if (campaignScript)
            campaignScript->LoadStateFromFile(variablesFile);
    } else {
        campaignStructure->LoadFromConfig(pair.world);
        if (campaignScript && !pair.variables.isEmpty())
            campaignScript->LoadStateFromFile(pair.variables);
    }
    rebuildMap(*this, false);
    // The autosave's world names the journal, so the autosave's journal is this one first.
    if (ScriptMissionDecisions* journal = journalInPlay(*this))
        if (!(name == kCampaignAutosave))
            journal->Save(Kiln::String(kCampaignAutosave));
    SaveCampaign(Kiln::String(kCampaignAutosave));
    return true;
}

std::vector<Kiln::String> Game::GetCampaignSaveCopyFiles(const Kiln::String& name) const
{
    Kiln::String const base = GetCampaignSaveFolder();
    if (base.isEmpty() || name == kCampaignAutosave)
        return {};
    std::vector<Kiln::String> files;
    for (const char* extension : {".script", ".ccamp", ".campaign", kVariablesBefore, kWorldBefore})
        files.push_back(base + name + Kiln::String(extension));
    return files;
}

void Game::CopyCampaignSave(const Kiln::String& name)
{
    Kiln::String const base = GetCampaignSaveFolder();
    if (base.isEmpty() || name == kCampaignAutosave)
        return;
    // The autosave's world and variables of one save, not the last files written, written as
    // a save writes its own: the named save in place goes to its copies of the save before,
    // then each file goes in whole, the world last, so that a load finds one whole save or
    // the one before at any moment. A file the autosave lacks goes from the copy too, once
    // the world is in, so that none of an older save stays beside the new ones. The journal
    // is the saved game's, written beside its information.
    Kiln::String const stem = base + Kiln::String(kCampaignAutosave);
    Kiln::String const target = base + name;
    CampaignSavePair pair;
    bool const whole = chooseCampaignSave(stem, pair);
    keepSaveBefore(target, CampaignStructure::ReadSaveStamp(target + Kiln::String(".ccamp")),
                   CampaignScript::ReadSaveStamp(target + Kiln::String(".script")));
    for (const char* extension : {".script", ".ccamp", ".campaign"}) {
        Kiln::String from = stem + Kiln::String(extension);
        if (whole && Kiln::String(extension) == ".ccamp")
            from = pair.world;
        else if (whole && Kiln::String(extension) == ".script" && !pair.variables.isEmpty())
            from = pair.variables;
        Kiln::String const to = target + Kiln::String(extension);
        if (s3eFileCheckExists(from.c_str()))
            copyWhole(from, to);
        else
            Kiln::File::fileDelete(to.c_str());
    }
}

void Game::CreateCampaignStructure()
{
    campaignStructure = new CampaignStructure;
    resetInterpreter(*this);
    rebuildMap(*this, false);
}

void Game::RecreateCampaign()
{
    if (!campaignStructure)
        return;
    campaignStructure = new CampaignStructure;
    resetInterpreter(*this);
}

void Game::RemoveCampaignStructure()
{
    if (!campaignStructure)
        return;
    if (CampaignScene* map = currentMap(*this))
        map->UnBindCampaignStructure();
    campaignStructure = nullptr;
    resetInterpreter(*this);
}

void Game::DeleteCampaignSave()
{
    Kiln::String const base = GetCampaignSaveFolder();
    if (base.isEmpty())
        return;
    for (const char* extension : kCampaignSaveExtensions)
        Kiln::File::fileDelete((base + Kiln::String(kCampaignAutosave) + Kiln::String(extension)).c_str());
    for (const char* extension : {kWorldBefore, kVariablesBefore})
        Kiln::File::fileDelete((base + Kiln::String(kCampaignAutosave) + Kiln::String(extension)).c_str());
    if (campaignScriptHandler)
        campaignScriptHandler->RemoveCampaignAutoSaveFile(true);
}

void Game::ResetCampaign()
{
    RecreateCampaign();
    DeleteCampaignSave();
    rebuildMap(*this, true);
}

bool Game::IsTreasurePlanetActive() const
{
    return campaignScript && campaignScript->GetVariable(Kiln::String("treasurePlanet")) > 0 && missionHandler &&
           missionHandler->missionMode == 1;
}

// ---- Missions a script starts ---------------------------------------------------------------

void Game::RunMissionFromScript(const Kiln::String& name, const Kiln::String& second)
{
    bool resuming = IsNewSessionPrepared();
    if (!resuming)
        if (GameSession* session = GetZUDezeSession())
            resuming = session->IsLoading() || session->GetNotSentEventsNum() > 0;
    if (!missionHandler || !resuming)
        missionHandler = new MissionHandler(name, second);
    // A mission without a condition of its own must not fly by the last one's.
    if (campaignScript)
        campaignScript->ClearSpecCondition();
    if (lastUsedMode == MODE_CAMPAIGN && !resuming && campaignStructure)
        missionStartCredits = campaignStructure->credits;
    if (lastUsedMode == MODE_CAMPAIGN && !resuming && campaignScriptHandler) {
        missionHandler->SetCampaignMission(campaignScriptHandler->missionSource,
                                           campaignScriptHandler->missionDestination,
                                           campaignScriptHandler->missionName);
        analytics.CampMissionStarted(missionHandler.Get());
    }
}

}  // namespace KQ
