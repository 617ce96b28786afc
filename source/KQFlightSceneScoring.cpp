#include "KQFlightSceneScoring.h"

#include "KQFlightLane.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQShip.h"

#include <algorithm>
#include <climits>

namespace KQ {

std::vector<bool> EvalBestShipReward()
{
    std::vector<bool> best;
    GameSession* session = GetZUDezeSession();
    if (!session)
        return best;
    int const count = session->GetPlayersCount();
    best.assign(size_t(count), false);
    std::vector<int> exposed(size_t(count), INT_MAX);
    int fewest = INT_MAX;
    for (int i = 0; i < count; ++i) {
        Ptr<Player> player = session->GetKQPlayer(i);
        if (!player || !player->ship || player->ship->resigned)
            continue;
        exposed[size_t(i)] = player->ship->GetAmountOfExposedConnectors();
        fewest = std::min(fewest, exposed[size_t(i)]);
    }
    for (int i = 0; i < count; ++i)
        best[size_t(i)] = fewest != INT_MAX && exposed[size_t(i)] == fewest;
    return best;
}

void FlightScene::CalcFinalScore(bool)
{
    GameSession* session = GetZUDezeSession();
    Game* game = GetZUDeze();
    if (!session)
        return;
    ShipPlan::Type const shipClass =
        game && game->missionHandler ? game->missionHandler->GetCurrentShipType() : ShipPlan::TypeI;
    std::vector<bool> const best = EvalBestShipReward();
    std::vector<Ptr<Player>> const order = lane ? lane->GetPlayersInOrder() : std::vector<Ptr<Player>>();
    for (int i = 0; i < session->GetPlayersCount(); ++i) {
        Ptr<Player> player = session->GetKQPlayer(i);
        if (!player)
            continue;
        // Ships that left the flight have no place.
        auto const at = std::find(order.begin(), order.end(), player);
        int32_t const position = at == order.end() ? -1 : int32_t(at - order.begin());
        player->FinalScore(shipClass, position, best[size_t(i)], scoreRecorded, false, false, false, false, false,
                           false, false, false, false, false, false, false, false, false, false, false, false, false,
                           false, false, false);
    }
    scoreRecorded = true;
}

void FlightScene::TutorialBasicsState::OneStep(float)
{
    if (tutorialStep < kFirstPlayingStep)
        tutorialStep = kFirstPlayingStep;
    FinishCardStep(scene, cardStep);
}

void FlightScene::CampaignEvaluateState::OneStep(float)
{
    if (session)
        session->SetState(new FinalScoringState(scene), true);
}

void FlightScene::FinalScoringState::OneStep(float)
{
    if (session)
        session->SetState(new AfterScoringState(scene), true);
}

void FlightScene::AfterScoringState::OneStep(float)
{
    // Done: the mission starts its next phase or ends; nothing is left to step.
    ResetDelay(WaitingForNextCardState::kTapWaitMs);
    if (finished || !scene)
        return;
    finished = true;
    Ptr<AfterScoringState> keep(this);
    scene->FinishFlight();
}

}  // namespace KQ
