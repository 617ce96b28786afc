#include "KQGameSession.h"

#include "KQGame.h"

#include "TEV/TEVEventSaver.h"

#include "Kiln/KilnRandom.h"

#include "s3eFile.h"

#include <algorithm>

namespace KQ {

KILN_DEFINE_CLASS_NAME(GameSession, "GameSession");

GameSession::GameSession() = default;

GameSession::~GameSession() = default;

Ptr<ShipPlan> GameSession::GetShipPlan(Kiln::String const& planName)
{
    Ptr<ShipPlan>& shared = plans[planName];
    if (!shared) {
        Game* game = GetZUDeze();
        Kiln::String const file = game ? game->GetShipPlanHelper().GetConfigFileFromName(planName) : Kiln::String();
        if (file.isEmpty()) {
            plans.erase(planName);
            return nullptr;
        }
        shared = new ShipPlan(file, planName);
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

void GameSession::SaveSessionInfoToFile(const Kiln::String& name)
{
    s3eFile* file = s3eFileOpen(TEV::EventSaver::GetInfoFilePath(name).c_str(), "wb");
    if (!file)
        return;
    s3eFilePrintf(file, "round: %d\nplayers: %d\nevents: %d\n", int(GetRound()), GetPlayersCount(), GetEventsNum());
    s3eFileClose(file);
}

GameSession* GetZUDezeSession()
{
    Game* game = GetZUDeze();
    return game ? dynamic_cast<GameSession*>(game->getGameSession().Get()) : nullptr;
}

}  // namespace KQ
