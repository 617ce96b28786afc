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

// Lets the mission's special condition and the campaign script act on the result: the
// condition is measured, the script goes on, the players' avatars say what it gave them and,
// when anything was said, the flight is scored again; then the scoring display is pushed on
// top. Paced by the state's delay only.
class FlightScene::CampaignEvaluateState : public FlightScene::VisualState {
public:
    explicit CampaignEvaluateState(FlightScene* scene) : VisualState(scene) {}
    void Init() override;
    void SetStateUI(bool on) override;
    void OneStep(float) override;
    int32_t GetStep() const { return step; }

private:
    int32_t step = 0;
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
