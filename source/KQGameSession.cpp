#include "KQGameSession.h"

#include "KQGame.h"

#include "Kiln/KilnRandom.h"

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

GameSession* GetZUDezeSession()
{
    Game* game = GetZUDeze();
    return game ? dynamic_cast<GameSession*>(game->getGameSession().Get()) : nullptr;
}

}  // namespace KQ
