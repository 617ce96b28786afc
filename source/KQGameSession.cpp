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

int32_t GameSession::GetRound() const
{
    Game const* game = GetZUDeze();
    int32_t const shipClass = game && game->missionHandler ? game->missionHandler->GetCurrentShipType() : 0;
    return shipClass >= ShipPlan::TypeI && shipClass <= ShipPlan::TypeIIIA ? std::min(shipClass, 3) : 0;
}

SingleFlightEvaluationDescription GameSession::GetCurrentFlightEvalDescription() const
{
    Game const* game = GetZUDeze();
    MissionHandler const* handler = game ? game->missionHandler.Get() : nullptr;
    if (!handler || !handler->description)
        return SingleFlightEvaluationDescription();
    return handler->description->flightEvaluation.GetByPlanType(ShipPlan::Type(handler->GetCurrentShipType()));
}

bool GameSession::IsNegativeScoreEnabled() const
{
    Game const* game = GetZUDeze();
    MissionHandler const* handler = game ? game->missionHandler.Get() : nullptr;
    return handler && handler->description && handler->description->campaignMission;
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
