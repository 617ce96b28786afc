#include "KQCampaignScriptHandler.h"

#include "KQCampaignScriptCommand.h"
#include "KQDialog.h"
#include "KQFlightScene.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQInfoWindow.h"
#include "KQScriptDeckBuilder.h"
#include "KQScriptMissionDecisions.h"
#include "KQShipBuildSceneBase.h"

#include "TEV/TEVEventSaver.h"

#include "Kiln/KilnFile.h"

#include "IwDebug.h"

namespace KQ {

CampaignScriptHandler::CampaignScriptHandler() = default;

CampaignScriptHandler::~CampaignScriptHandler() = default;

bool CampaignScriptHandler::IsScriptAbleToProcces() const
{
    return scriptMayRun && !delayActive && !(dialog && dialog->IsMenuShown());
}

void CampaignScriptHandler::SetMissionStarted(bool on)
{
    if (!on)
        decisions = nullptr;
    missionStarted = on;
}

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

Dialog& CampaignScriptHandler::GetDialog()
{
    if (!dialog)
        dialog = new Dialog;
    return *dialog;
}

void CampaignScriptHandler::HideDialog(bool)
{
    if (dialog)
        dialog->HideMenu();
}

void CampaignScriptHandler::RemoveCampaignAutoSaveFile(bool decisions)
{
    const Kiln::String name("autosavecampaign");
    Kiln::File::fileDelete(TEV::EventSaver::GetEventsFilePath(name).c_str());
    Kiln::File::fileDelete(TEV::EventSaver::GetInfoFilePath(name).c_str());
    if (decisions)
        Kiln::File::fileDelete(
            Kiln::String::Format("%s.decisions", TEV::EventSaver::GetFilePath(name).c_str()).c_str());
}

void CampaignScriptHandler::RunCommand(const CampaignScriptCommand& command)
{
    Kiln::String const& word = command.keyword;
    Game* game = GetZUDeze();
    // The settings of the mission being set up.
    MissionDescription* mission = game && game->missionHandler ? &game->missionHandler->description : nullptr;
    if (word == "SetDeckPreparationScript" || word == "SetFlightDeckPreparationScript" ||
        word == "SetAdventureCardsConfigFile" || word == "SetLoadPileFromDeck" || word == "DoNotShuffleAdvCards") {
        if (!mission)
            return;
        if (word == "SetDeckPreparationScript")
            mission->deckPreparationScript = command.Text(0);
        else if (word == "SetFlightDeckPreparationScript")
            mission->flightDeckPreparationScript = command.Text(0);
        else if (word == "SetAdventureCardsConfigFile")
            mission->adventureCardsFile = command.Text(0);
        else if (word == "SetLoadPileFromDeck")
            mission->loadPileFromDeck = true;
        else
            mission->advCardsShuffling = false;
        return;
    }
    if (word == "AddInfoWindow") {
        InfoWindowComponent::_infoWindowsList.push_back(command.Text(0));
        return;
    }
    if (word == "ShowInfoWindow") {
        Ptr<Kiln::BaseScene> const scene = game ? game->getCurrentScene() : Ptr<Kiln::BaseScene>();
        if (auto* build = dynamic_cast<ShipBuildSceneBase*>(scene.Get()))
            build->ShowInfoWindow(command.Text(0), false);
        else if (auto* flight = dynamic_cast<FlightScene*>(scene.Get()))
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
