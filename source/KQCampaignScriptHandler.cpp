#include "KQCampaignScriptHandler.h"

#include "KQCampaignScriptCommand.h"
#include "KQFlightScene.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQInfoWindow.h"
#include "KQScriptDeckBuilder.h"
#include "KQShipBuildSceneBase.h"

#include "TEV/TEVEventSaver.h"

#include "Kiln/KilnFile.h"

#include "IwDebug.h"

namespace KQ {

CampaignScriptHandler::CampaignScriptHandler() = default;

CampaignScriptHandler::~CampaignScriptHandler() = default;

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
