#include "KQCampaignScriptHandler.h"

#include "KQCampaignScript.h"
#include "KQCampaignScriptCommand.h"
#include "KQCampaignStructure.h"
#include "KQDialog.h"
#include "KQFlightScene.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQInfoWindow.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQScriptDeckBuilder.h"
#include "KQScriptMissionDecisions.h"
#include "KQShip.h"
#include "KQShipBuildSceneBase.h"

#include "TEV/TEVEventSaver.h"
#include "TEV/TEVProfile.h"

#include "Kiln/KilnFile.h"
#include "Kiln/KilnOptions.h"
#include "Kiln/KilnStringManager.h"

#include "IwDebug.h"
#include "s3eTimer.h"

#include <cstring>

namespace KQ {

namespace {

// Stands for "[NAME]" while the tag language reads the text, so that a name is never read
// as a tag.
const char* const kNameMark =
    "\x1e"
    "NAME\x1e";

uint64_t nowMs()
{
    return uint64_t(s3eTimerGetMs());
}

MissionHandler* gameMission()
{
    Game* game = GetZUDeze();
    return game ? game->missionHandler.Get() : nullptr;
}

// The current session's mission handler, else the game's.
MissionHandler* sessionMission()
{
    GameSession* session = GetZUDezeSession();
    if (session && session->missionHandler)
        return session->missionHandler.Get();
    return gameMission();
}

MissionDescription* preparedMission(const char* what)
{
    MissionHandler* mission = gameMission();
    if (!mission)
        S3E_TRACE("CAMPAIGN", "Campaign script: %s with no mission being set up; nothing changes", what);
    return mission ? &mission->description : nullptr;
}

}  // namespace

CampaignScriptHandler::CampaignScriptHandler() = default;

CampaignScriptHandler::~CampaignScriptHandler() = default;

// ---- The gate ---------------------------------------------------------------------------------

bool CampaignScriptHandler::IsScriptAbleToProcces()
{
    if (!scriptRunning)
        return false;
    if (delayActive && nowMs() < delayStart + delayLength)
        return false;
    delayActive = false;
    if (dialog)
        return dialog->IsScriptAbleToProcces();
    return true;
}

void CampaignScriptHandler::Delay(int milliseconds)
{
    delayActive = true;
    // A count below 1 waits for nothing rather than for an unsigned wrap-around.
    delayLength = milliseconds > 0 ? uint64_t(milliseconds) : 0;
    delayStart = nowMs();
}

// ---- Missions ---------------------------------------------------------------------------------

void CampaignScriptHandler::StartMission(const Kiln::String& name, const Kiln::String& caller)
{
    lastSession = nullptr;
    if (name == "Tutorial") {
        missionSource = Kiln::String();
        missionDestination = Kiln::String("newbie");
        missionName = Kiln::String("Tutorial");
    }
    if (Game* game = GetZUDeze())
        game->RunMissionFromScript(name, caller);
}

void CampaignScriptHandler::SetTurnBased()
{
    if (MissionDescription* mission = preparedMission("SetTurnBased"))
        mission->gameType = MissionDescriptionTypes::TurnBased;
}

void CampaignScriptHandler::StartBuildPhase(int commandId)
{
    Game* game = GetZUDeze();
    MissionHandler* mission = gameMission();
    if (!game || !mission) {
        S3E_TRACE("CAMPAIGN", "Campaign script: a build phase with no mission; nothing starts");
        return;
    }
    mission->StartBuildPhase();
    mission->scriptResumePosition = commandId;
    game->StartBuildPhase(mission->description.gameType);
    scriptRunning = false;
}

void CampaignScriptHandler::StartFlightPhase(int commandId)
{
    Game* game = GetZUDeze();
    MissionHandler* mission = gameMission();
    if (!game || !mission) {
        S3E_TRACE("CAMPAIGN", "Campaign script: a flight phase with no mission; nothing starts");
        return;
    }
    mission->StartFlightPhase();
    mission->scriptResumePosition = commandId;
    game->StartFlightPhase();
    scriptRunning = false;
}

void CampaignScriptHandler::StartBuild()
{
    MissionHandler* mission = sessionMission();
    if (!mission) {
        S3E_TRACE("CAMPAIGN", "Campaign script: building started with no mission");
        return;
    }
    std::vector<MissionRound>& rounds = mission->description.rounds;
    if (rounds.empty())
        rounds.push_back(MissionRound());
    if (mission->currentRound < rounds.size())
        if (auto* build = dynamic_cast<ShipBuildSceneBase*>(GetFlightScene()))
            build->SetRoundParams(rounds[size_t(mission->currentRound)]);
    mission->StartBuild();
}

void CampaignScriptHandler::StartFlight()
{
    if (MissionHandler* mission = sessionMission())
        mission->StartFlight();
    else
        S3E_TRACE("CAMPAIGN", "Campaign script: the flight started with no mission");
}

void CampaignScriptHandler::FinishMission()
{
    Game* game = GetZUDeze();
    MissionHandler* mission = gameMission();
    if (!game || !mission) {
        S3E_TRACE("CAMPAIGN", "Campaign script: FINISH_MISSION with no mission; nothing ends");
        return;
    }
    Ptr<MissionHandler> const held(mission);
    Kiln::String const destination = mission->description.campaignEndStation;
    if (mission->missionMode == 1 && game->missionWon && !destination.isEmpty())
        MovePlayerToNode(destination);
    mission->RemoveAutoSaveFile();
    lastSession = GetZUDezeSession();
    game->FinishMission();
}

void CampaignScriptHandler::QuitMission()
{
    if (Game* game = GetZUDeze())
        game->QuitMission();
    lastSession = nullptr;
}

void CampaignScriptHandler::MovePlayerToNode(const Kiln::String& node)
{
    if (CampaignStructure* map = GetMap())
        map->MovePlayerToNode(node);
    nodeScriptPending = true;
    nodeScript = node + Kiln::String("_init");
}

void CampaignScriptHandler::ClearNodeScript()
{
    nodeScriptPending = false;
    nodeScript = Kiln::String();
}

void CampaignScriptHandler::SetMissionStarted(bool on)
{
    if (!on)
        decisions = nullptr;
    missionStarted = on;
}

void CampaignScriptHandler::RestartMission()
{
    if (decisions)
        decisions->Undo();
}

// ---- The mission being set up -------------------------------------------------------------------

void CampaignScriptHandler::SetPlayersNum(int count)
{
    if (MissionDescription* mission = preparedMission("SetPlayersNum"))
        mission->playersCount = count;
}

void CampaignScriptHandler::SetAdventureCardsFile(const Kiln::String& file)
{
    if (MissionDescription* mission = preparedMission("SetAdventureCardsConfigFile"))
        mission->adventureCardsFile = file;
}

void CampaignScriptHandler::SetLoadPileFromDeck(bool on)
{
    if (MissionDescription* mission = preparedMission("SetLoadPileFromDeck"))
        mission->loadPileFromDeck = on;
}

void CampaignScriptHandler::SetAdvCardsShuffling(bool on)
{
    if (MissionDescription* mission = preparedMission("DoNotShuffleAdvCards"))
        mission->advCardsShuffling = on;
}

void CampaignScriptHandler::AddShipParts(const Kiln::String& tileSet)
{
    MissionHandler* mission = gameMission();
    if (!mission) {
        S3E_TRACE("CAMPAIGN", "Campaign script: tile set \"%s\" with no mission being set up", tileSet.c_str());
        return;
    }
    MissionRound round;
    round.partsInfos.push_back(PartsInfo(tileSet, 1.0));
    mission->SetScriptRoundInfo(round);
}

// ---- Players and ships --------------------------------------------------------------------------

Player* CampaignScriptHandler::sessionPlayer(int index, const char* what) const
{
    GameSession* session = GetZUDezeSession();
    if (!session || index < 0 || index >= session->GetPlayersCount()) {
        S3E_TRACE("CAMPAIGN", "Campaign script: %s for player %d of %d; nothing changes", what, index,
                  session ? session->GetPlayersCount() : 0);
        return nullptr;
    }
    return dynamic_cast<Player*>(session->GetPlayer(index).Get());
}

void CampaignScriptHandler::SetPlayerOrder(int index, int order)
{
    if (Player* player = sessionPlayer(index, "SetPlayerOrder"))
        player->orderToken = order;
}

Kiln::String CampaignScriptHandler::GetShipFilePath(const Kiln::String& file)
{
    // The folder is the profile's; a name that leaves it, or names another drive, is no ship
    // of the campaign's.
    const char* name = file.c_str();
    bool const bare = !file.isEmpty() && std::strpbrk(name, "/\\:") == nullptr && file != "." && file != "..";
    if (!bare) {
        S3E_TRACE("CAMPAIGN", "Campaign script: ship file \"%s\" is not a bare file name; refused", name);
        return Kiln::String();
    }
    return TEV::EventSaver::GetSaveFolderPath() + file;
}

void CampaignScriptHandler::SaveShip(int index, const Kiln::String& file)
{
    Player* player = sessionPlayer(index, "SaveShip");
    Kiln::String const path = player ? GetShipFilePath(file) : Kiln::String();
    if (path.isEmpty() || !player->ship)
        return;
    if (!player->ship->SaveToFile(path))
        S3E_TRACE("CAMPAIGN", "Campaign script: ship of player %d not written to \"%s\"", index, path.c_str());
}

void CampaignScriptHandler::LoadShip(int index, const Kiln::String& file)
{
    Player* player = sessionPlayer(index, "LoadShip");
    Kiln::String const path = player ? GetShipFilePath(file) : Kiln::String();
    if (path.isEmpty())
        return;
    Ptr<Ship> const ship = new Ship;
    ship->fileToLoad = path;
    player->ship = ship;
    ship->SetOwner(player);
    ship->PrepareTimer();
}

void CampaignScriptHandler::UnlockShipPlan(const Kiln::String& plan)
{
    if (CampaignStructure* map = GetMap())
        map->shipPlans.push_back(plan);
}

// ---- Scenes and world ---------------------------------------------------------------------------

Kiln::BaseScene* CampaignScriptHandler::GetFlightScene() const
{
    Game* game = GetZUDeze();
    return game ? game->getCurrentScene().Get() : nullptr;
}

CampaignStructure* CampaignScriptHandler::GetMap() const
{
    Game* game = GetZUDeze();
    return game ? game->campaignStructure.Get() : nullptr;
}

GameSession* CampaignScriptHandler::GetGameSession() const
{
    if (GameSession* session = GetZUDezeSession())
        return session;
    return lastSession.Get();
}

// ---- Dialogue -----------------------------------------------------------------------------------

bool CampaignScriptHandler::IsReplaying()
{
    GameSession const* session = GetZUDezeSession();
    if (session && session->IsLoading())
        return true;
    Game* game = GetZUDeze();
    return game && game->campaignScript && game->campaignScript->loadingFlag;
}

Ptr<Dialog> CampaignScriptHandler::GetDialog()
{
    if (!dialog)
        dialog = new Dialog;
    dialogShown = true;
    return dialog;
}

void CampaignScriptHandler::ShowDialog()
{
    // A dialogue shown already makes way for a fresh one.
    if (dialogShown && dialog) {
        dialog->Clear();
        dialog = nullptr;
    }
    dialogShown = true;
    dialogStart = nowMs();
    Game* game = GetZUDeze();
    if (game && !IsReplaying())
        game->GetAnalytics().StartDialog(game->campaignScript ? game->campaignScript->GetCurrentItem().Get() : nullptr);
    GetDialog();
}

void CampaignScriptHandler::HideDialog(bool resume)
{
    (void)resume;
    if (!dialogShown)
        return;
    Game* game = GetZUDeze();
    if (game && !IsReplaying())
        game->GetAnalytics().EndDialog((nowMs() - dialogStart) / 1000);
    dialogShown = false;
    if (dialog) {
        // Held: the controller may be the caller.
        Ptr<Dialog> const gone = dialog;
        dialog = nullptr;
        gone->Clear();
    }
    if (dialogHiddenCallback)
        dialogHiddenCallback();
}

Kiln::String CampaignScriptHandler::GetDialogueText(const Kiln::String& text)
{
    Game* game = GetZUDeze();
    Kiln::String out(text);
    out.replaceAll("[NAME]", kNameMark, true);
    Kiln::String result("0");
    auto* flight = dynamic_cast<FlightScene*>(GetFlightScene());
    if (flight && game && game->campaignScript)
        result = Kiln::String::Format("%d", int(game->campaignScript->specConditionValue));
    out.replace("[missionResult]", result.c_str(), true);

    Kiln::Options* options = game ? game->GetOptions() : nullptr;
    Kiln::StringManager const strings(options ? options->GetLanguage() : Kiln::String(Kiln::KILN_DEFAULT_LANGUAGE));
    Ptr<Kiln::Player> local;
    if (GameSession* session = GetZUDezeSession())
        local = session->GetThisPlayer();
    else if (game)
        local = game->CreatePlayer(game->GetThisPlayerStartInfo());
    auto const* player = dynamic_cast<Kiln::KilnPlayerI const*>(local.Get());
    int const none = Kiln::StringManager::FAKE_NULL_INT;
    float const noneF = Kiln::StringManager::FAKE_NULL_FLOAT;
    out = strings.Convert(out, player, nullptr, nullptr, nullptr, nullptr, none, none, none, none, none, noneF, noneF,
                          noneF, noneF, Kiln::String(), Kiln::String(), Kiln::String(), Kiln::String(), false, false,
                          false, false, Kiln::StringManager::PlayerList(), Kiln::StringManager::TextList());

    // The name as typed: the text is shown as markup, so its markup characters are escaped.
    Kiln::String name;
    if (Ptr<TEV::Profile> const profile = game ? game->GetActiveProfile() : Ptr<TEV::Profile>())
        name = Kiln::String::escapeHTML(profile->name.c_str());
    out.replaceAll(kNameMark, name.c_str(), true);
    return out;
}

// ---- Decisions ----------------------------------------------------------------------------------

Ptr<ScriptMissionDecisions> CampaignScriptHandler::GetScriptDecisions() const
{
    return missionStarted ? decisions : nullptr;
}

void CampaignScriptHandler::AddScriptDesicion(const ScriptMissionDecision& decision)
{
    if (!missionStarted)
        return;
    if (!decisions)
        decisions = new ScriptMissionDecisions;
    decisions->AddDecision(decision);
}

void CampaignScriptHandler::AddIfProbDecision(bool held)
{
    AddScriptDesicion(ScriptMissionDecision(ScriptMissionDecision::KIND_IF_PROB, held ? 1 : 0));
}

void CampaignScriptHandler::AddScriptDesicions(ScriptMissionDecisions* loaded)
{
    decisions = loaded;
}

void CampaignScriptHandler::SetWaitForConfirmDecisions()
{
    if (!decisions)
        decisions = new ScriptMissionDecisions;
    decisions->SetWaitForConfirm();
}

void CampaignScriptHandler::ConfirmDecisionsSave()
{
    // A replayed mission without a decision file skipped the dialogue that would have made one.
    if (decisions)
        decisions->ConfirmSave();
}

void CampaignScriptHandler::RemoveCampaignAutoSaveFile(bool decisions)
{
    const Kiln::String name("autosavecampaign");
    Kiln::File::fileDelete(TEV::EventSaver::GetEventsFilePath(name).c_str());
    Kiln::File::fileDelete(TEV::EventSaver::GetInfoFilePath(name).c_str());
    if (decisions)
        Kiln::File::fileDelete(ScriptMissionDecisions::GetMissionDecisionFilePath(name).c_str());
}

// ---- Commands -----------------------------------------------------------------------------------

void CampaignScriptHandler::RunCommand(const CampaignScriptCommand& command)
{
    Kiln::String const& word = command.keyword;
    if (word == "SetDeckPreparationScript" || word == "SetFlightDeckPreparationScript") {
        if (MissionDescription* mission = preparedMission(word.c_str())) {
            if (word == "SetDeckPreparationScript")
                mission->deckPreparationScript = command.Text(0);
            else
                mission->flightDeckPreparationScript = command.Text(0);
        }
        return;
    }
    if (word == "SetAdventureCardsConfigFile") {
        SetAdventureCardsFile(command.Text(0));
        return;
    }
    if (word == "SetLoadPileFromDeck") {
        SetLoadPileFromDeck(true);
        return;
    }
    if (word == "DoNotShuffleAdvCards") {
        SetAdvCardsShuffling(false);
        return;
    }
    if (word == "AddInfoWindow") {
        InfoWindowComponent::_infoWindowsList.push_back(command.Text(0));
        return;
    }
    if (word == "ShowInfoWindow") {
        Kiln::BaseScene* scene = GetFlightScene();
        if (auto* build = dynamic_cast<ShipBuildSceneBase*>(scene))
            build->ShowInfoWindow(command.Text(0), false);
        else if (auto* flight = dynamic_cast<FlightScene*>(scene))
            flight->ShowInfoWindow(command.Text(0), false);
        return;
    }
    if (ScriptDeckBuilder::IsDeckCommand(word)) {
        // The cards of a game live in its session; without one there is nothing to build.
        if (GameSession* session = GetZUDezeSession())
            ScriptDeckBuilder::RunCommand(session->adventureCardManager, command);
        return;
    }
    S3E_TRACE("CAMPAIGN", "Campaign script: \"%s\" has no effect here yet", word.c_str());
}

}  // namespace KQ
