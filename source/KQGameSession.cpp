#include "KQGameSession.h"

#include "KQBuildEvents.h"
#include "KQFlightEvents.h"
#include "KQFlightScene.h"
#include "KQGame.h"
#include "KQHourglassPhases.h"
#include "KQShipBuildSceneBase.h"

#include "TEV/TEVEventSaver.h"
#include "TEV/TEVState.h"

#include "Kiln/KilnRandom.h"

#include "IwDebug.h"
#include "s3eFile.h"

#include <algorithm>

namespace KQ {

KILN_DEFINE_CLASS_NAME(GameSession, "GameSession");

GameSession::GameSession()
{
    // Below it the flight payloads lose what newer moves carry.
    saver.minimumNewFileVersion = GetVersionFirstExtension();
}

GameSession::~GameSession() = default;

Ptr<ShipPlan> GameSession::GetShipPlan(Kiln::String const& planName)
{
    Ptr<ShipPlan>& shared = plans[planName];
    if (!shared) {
        Game* game = GetZUDeze();
        shared = game ? game->GetShipPlanHelper().CreatePlan(planName) : nullptr;
        if (!shared) {
            plans.erase(planName);
            return nullptr;
        }
        if (shared->amoeba && game)
            shared->GenerateHoles(game->GetRandom());
        if (shared->random)
            shared->Generate();
    }
    return shared->Clone();
}

int32_t GameSession::GetRound(int32_t shipType)
{
    return shipType >= ShipPlan::TypeI && shipType <= ShipPlan::TypeIIIA ? std::min(shipType, 3) : 0;
}

int32_t GameSession::GetRound() const
{
    Game const* game = GetZUDeze();
    return GetRound(game && game->missionHandler ? game->missionHandler->GetCurrentShipType() : 0);
}

bool GameSession::IsLastMissionWon() const
{
    Game const* game = GetZUDeze();
    return !game || game->missionWon;
}

void GameSession::PhaseSwitchingClear(bool shallow)
{
    if (shallow)
        ShallowClearComponents();
    else
        ClearComponents();
}

void GameSession::SetOnlineGameSpeed(int speed)
{
    onlineGameSpeed = std::clamp(speed, 0, 6);
}

SingleFlightEvaluationDescription GameSession::GetCurrentFlightEvalDescription() const
{
    Game const* game = GetZUDeze();
    MissionHandler const* handler = game ? game->missionHandler.Get() : nullptr;
    if (!handler)
        return SingleFlightEvaluationDescription();
    FlightEvaluationDescription rules = handler->description.scoringRules;
    return rules.GetByPlanType(handler->GetCurrentShipType());
}

bool GameSession::IsNegativeScoreEnabled() const
{
    Game const* game = GetZUDeze();
    MissionHandler const* handler = game ? game->missionHandler.Get() : nullptr;
    return handler && handler->description.isCampaignMission;
}

bool GameSession::CreateAdventureCards()
{
    adventureCardManager.Clear();
    MissionDescription const* mission = GetRunningMissionDescription();
    if (!mission || mission->adventureCardsFile.isEmpty())
        return true;
    adventureCardManager.LoadDeckFromCfg(mission->adventureCardsFile.c_str());
    adventureCardManager.loadPileFromDeck = mission->loadPileFromDeck;
    adventureCardManager.shuffleAdvCards = mission->advCardsShuffling;
    if (adventureCardManager.GetDeck()->IsEmpty()) {
        S3E_TRACE("GAME", "Mission: the adventure deck \"%s\" holds no card; the mission cannot start",
                  mission->adventureCardsFile.c_str());
        return false;
    }
    return true;
}

void GameSession::SaveSessionInfoToFile(const Kiln::String& name)
{
    s3eFile* file = s3eFileOpen(TEV::EventSaver::GetInfoFilePath(name).c_str(), "wb");
    if (!file)
        return;
    s3eFilePrintf(file, "round: %d\nplayers: %d\nevents: %d\n", int(GetRound()), GetPlayersCount(), GetEventsNum());
    s3eFileClose(file);
}

void GameSession::ReceiveBuildingEvent(Ptr<TEV::BaseGameEvent> event)
{
    ShipBuildSceneBase* scene = ShipBuildSceneBase::GetCurrent();
    if (!event || !scene)
        return;
    // A replayed move resumes the hourglass where it stood when the move was made.
    if (IsLoading() && scene->hourglassPhases && event->Is(EventBultTimeSync::CLASS_NAME))
        scene->hourglassPhases->SetRemainingTime(static_cast<EventBultTimeSync*>(event.Get())->buildTime);
    if (Ptr<TEV::State> state = GetCurrentState())
        state->ProcessGameEvent(event);
}

void GameSession::ReceiveFlightEvent(Ptr<BaseFlightEvent> event)
{
    Game* game = GetZUDeze();
    if (!event || !game || !dynamic_cast<FlightScene*>(game->getCurrentScene().Get()))
        return;
    if (Ptr<TEV::State> state = GetCurrentState())
        state->ProcessGameEvent(Ptr<TEV::BaseGameEvent>(event.Get()));
}

GameSession* GetZUDezeSession()
{
    Game* game = GetZUDeze();
    return game ? dynamic_cast<GameSession*>(game->getGameSession().Get()) : nullptr;
}

}  // namespace KQ
