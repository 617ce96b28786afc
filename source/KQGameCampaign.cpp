// The game object's side of the campaign: the script folders, the campaign world and its
// saves, and the missions a script starts.
#include "KQGame.h"

#include "KQCampaignScene.h"
#include "KQCampaignScript.h"
#include "KQCampaignScriptHandler.h"
#include "KQCampaignStructure.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"

#include "TEV/TEVProfile.h"

#include "Kiln/KilnStringManager.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnUtils.h"

#include "IwDebug.h"
#include "s3eFile.h"

namespace KQ {

namespace {

const char* const kCampaignAutosave = "autosavecampaign";
// The files of a campaign's state, in the order they are copied.
const char* const kCampaignSaveExtensions[] = {".ccamp", ".campaign", ".script", ".decisions"};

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

void Game::SaveCampaign(const Kiln::String& name)
{
    Kiln::String const base = GetCampaignSaveFolder();
    if (base.isEmpty() || !campaignStructure) {
        S3E_TRACE("CAMPAIGN", "Campaign save %s: no %s; nothing saved", name.c_str(),
                  base.isEmpty() ? "active profile" : "campaign");
        return;
    }
    Kiln::Utils::CreateDirectories(base.c_str());
    campaignStructure->SaveToFile(base + name);
    if (campaignScript)
        campaignScript->SaveStateToFile(base + name + Kiln::String(".script"), GetConfigVersion());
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
    campaignStructure = new CampaignStructure;
    resetInterpreter(*this);
    campaignStructure->LoadFromFile(base + name);
    if (campaignScript)
        campaignScript->LoadStateFromFile(base + name + Kiln::String(".script"));
    rebuildMap(*this, false);
    SaveCampaign(Kiln::String(kCampaignAutosave));
    return true;
}

void Game::CopyCampaignSave(const Kiln::String& name)
{
    Kiln::String const base = GetCampaignSaveFolder();
    if (base.isEmpty() || name == kCampaignAutosave)
        return;
    for (const char* extension : kCampaignSaveExtensions) {
        Kiln::String const from = base + Kiln::String(kCampaignAutosave) + Kiln::String(extension);
        if (s3eFileCheckExists(from.c_str()))
            Kiln::Utils::CopyFileTo(from.c_str(), (base + name + Kiln::String(extension)).c_str());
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
    if (lastUsedMode == MODE_CAMPAIGN && !resuming && campaignScriptHandler) {
        missionHandler->SetCampaignMission(campaignScriptHandler->missionSource,
                                           campaignScriptHandler->missionDestination,
                                           campaignScriptHandler->missionName);
        analytics.CampMissionStarted(missionHandler.Get());
    }
}

}  // namespace KQ
