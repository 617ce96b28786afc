// The flight's scoring states: after the end of the flight the evaluation (of a campaign
// mission's objectives), the final scoring and the state after it, which closes the round.
// The flight tutorial's first state starts the card loop as the alien placement does.
#ifndef KQ_FLIGHT_SCENE_SCORING_H
#define KQ_FLIGHT_SCENE_SCORING_H

#include "KQFlightSceneStates.h"

#include <vector>

namespace KQ {

class FlightScene::TutorialBasicsState : public FlightScene::VisualState {
public:
    // The steps 0 to 4 introduce the flight; a replay starts at 5.
    static constexpr int32_t kFirstPlayingStep = 5;
    TutorialBasicsState(FlightScene* scene, int32_t firstStep) : VisualState(scene), tutorialStep(firstStep) {}
    void OneStep(float) override;
    bool FastForwardEnabled() override { return false; }
    int32_t GetTutorialStep() const { return tutorialStep; }

private:
    int32_t tutorialStep;
    int32_t cardStep = 0;
};

class FlightScene::CampaignEvaluateState : public FlightScene::VisualState {
public:
    explicit CampaignEvaluateState(FlightScene* scene) : VisualState(scene) {}
    void OneStep(float) override;
};

class FlightScene::FinalScoringState : public FlightScene::VisualState {
public:
    explicit FinalScoringState(FlightScene* scene) : VisualState(scene) {}
    void OneStep(float) override;
};

class FlightScene::AfterScoringState : public FlightScene::VisualState {
public:
    explicit AfterScoringState(FlightScene* scene) : VisualState(scene) {}
    void OneStep(float) override;
    bool IsProcessPlayerEnabledWhileLoading() override { return false; }

private:
    bool finished = false;
};

}  // namespace KQ

#endif
