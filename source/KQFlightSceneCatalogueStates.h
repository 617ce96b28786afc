// The flight states whose rules have not come yet, each in the least form that keeps its
// place in the flight: its base, whether it waits for a person (under the autopilot the
// waiting ones do not, so the session runs them back to back), whether fast forward is
// allowed, and its type name. Pushed over another state, each hands back at its first step;
// set as the current state it stays, so that nothing runs past a rule that is missing.
#ifndef KQ_FLIGHT_SCENE_CATALOGUE_STATES_H
#define KQ_FLIGHT_SCENE_CATALOGUE_STATES_H

#include "KQFlightScenePlanetStates.h"
#include "KQFlightScenePoweringStates.h"
#include "KQFlightSceneStates.h"
#include "KQTokenDragGestureListenerBase.h"

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include <cstdint>

namespace KQ {

// Shared by the least forms: back to the state below, when there is one.
void CatalogueStateStep();
// True exactly while the session's autopilot is off.
bool InteractiveUnlessAutopilot();

#define KQ_FLIGHT_CATALOGUE_STATE(Name, Interactive)              \
    class FlightScene::Name : public FlightScene::VisualState {   \
    public:                                                       \
        explicit Name(FlightScene* scene) : VisualState(scene) {} \
        bool IsInteractive() override { return Interactive; }     \
        void OneStep(float) override { CatalogueStateStep(); }    \
    }

#undef KQ_FLIGHT_CATALOGUE_STATE

}  // namespace KQ

#endif
