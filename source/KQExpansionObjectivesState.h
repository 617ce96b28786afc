// After the last flight of a challenge mission: the mission's objectives, each met or failed,
// over the score view; when none failed, this game's domination beside the best so far, with
// a stamp when this game beats it. The first time a profile sees the domination, the
// campaign script explains it once (a marker file in the profile's folder remembers that).
// Then the choices after the scores come back, on their second page.
#ifndef KQ_EXPANSION_OBJECTIVES_STATE_H
#define KQ_EXPANSION_OBJECTIVES_STATE_H

#include "KQFlightSceneStates.h"

#include "Kiln/KilnString.h"

#include <cstdint>

namespace TEV {
class BMLabel;
class Area;
class Component;
}  // namespace TEV

namespace KQ {

class ExpansionObjectives;

class FlightScene::ExpansionObjectivesState : public FlightScene::VisualState {
public:
    // The marker's file name in the profile's folder.
    static constexpr const char* kMarkerFile = "domination.chck";
    // The room the screen keeps free beside the objectives window.
    static constexpr float kFreeHeight = 600.0f;

    ExpansionObjectivesState(FlightScene* scene, int32_t bestDomination, int32_t currentDomination);
    ~ExpansionObjectivesState() override;
    KILN_CLASS_NAME(FlightScene::VisualState)

    void Init() override;
    void OneStep(float) override;

    // Without an active profile there is nowhere to remember it: counted as shown.
    static bool WasDominationHelpShownBefore();
    // Creates the empty marker, and the profile's folder first when it is missing.
    static void SetDominationHelpAsSeen();
    // The marker's path; empty without an active profile.
    static Kiln::String MarkerPath();
    void ShowDomination();
    void ShowRecord();

    int32_t GetStep() const { return step; }
    TEV::Component* GetContainer() const { return container.Get(); }
    ExpansionObjectives* GetObjectives() const { return objectives.Get(); }
    TEV::Area* GetIcon() const { return icon.Get(); }
    TEV::BMLabel* GetBestLabel() const { return bestLabel.Get(); }
    TEV::BMLabel* GetBestValue() const { return bestValue.Get(); }
    TEV::BMLabel* GetActualLabel() const { return actualLabel.Get(); }
    TEV::BMLabel* GetActualValue() const { return actualValue.Get(); }
    TEV::BMLabel* GetRecordLabel() const { return recordLabel.Get(); }

private:
    bool isRecord() const { return current > 0 && current > best; }
    float bottom() const;

    int32_t best;
    int32_t current;
    int32_t step = 0;
    Ptr<TEV::Component> container;
    Ptr<ExpansionObjectives> objectives;
    Ptr<TEV::Area> icon;
    Ptr<TEV::BMLabel> bestLabel;
    Ptr<TEV::BMLabel> bestValue;
    Ptr<TEV::BMLabel> actualLabel;
    Ptr<TEV::BMLabel> actualValue;
    Ptr<TEV::BMLabel> recordLabel;
};

}  // namespace KQ

#endif
