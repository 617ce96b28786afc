// The build scenes. So far: their playing state, which applies the tile moves and the
// growing-plan cells that the game events bring, in the order the session hands them over.
#ifndef KQ_SHIP_BUILD_SCENE_BASE_H
#define KQ_SHIP_BUILD_SCENE_BASE_H

#include "TEV/TEVState.h"

namespace KQ {

class EventAddSlotToPlan;
class EventBultTimeSync;

class ShipBuildSceneBase {
public:
    class PlayingState : public TEV::State {
    public:
        explicit PlayingState(TEV::EventSession* session) : TEV::State(session) {}
        bool IsInteractive() override { return true; }
        // An event naming a tile, cell, slot or player that does not exist changes nothing.
        void ProcessGameEvent(Ptr<TEV::BaseGameEvent> event) override;

        void HandlePickPartEvent(EventBultTimeSync* event);
        void HandleFlipPartEvent(EventBultTimeSync* event);
        void HandleDropPartOnShipEvent(EventBultTimeSync* event);
        void HandleDropPartAsideEvent(EventBultTimeSync* event);
        void HandleDropPartOnHeapEvent(EventBultTimeSync* event);
        void HandleAddSlotToPlanEvent(EventAddSlotToPlan* event);
    };
};

}  // namespace KQ

#endif
