// What the real-time and turn-based build scenes share. So far: the build time that every
// building event carries, closing building for everybody, and the playing state, which
// applies the tile moves and the growing-plan cells that the game events bring, in the
// order the session hands them over.
#ifndef KQ_SHIP_BUILD_SCENE_BASE_H
#define KQ_SHIP_BUILD_SCENE_BASE_H

#include "TEV/TEVScene.h"
#include "TEV/TEVState.h"

namespace KQ {

class EventAddSlotToPlan;
class EventBultTimeSync;

class ShipBuildSceneBase : public TEV::Scene {
public:
    ShipBuildSceneBase();
    ~ShipBuildSceneBase() override;
    KILN_CLASS_NAME(TEV::Scene)

    // The build scene the game shows, or null.
    static ShipBuildSceneBase* GetCurrent();

    // The real-time scene's hourglass: false where building runs without one, else its
    // remaining time in milliseconds.
    virtual bool GetHourglassTime(float& milliseconds) const;
    // A building event sent from here records the hourglass's time (replay puts it back).
    void StampBuildTime(EventBultTimeSync& event) const;

    // Nobody can build any more: the finish-order tokens are out of use.
    virtual void CanNotBuildAnyMore() { buildingClosed = true; }
    bool IsBuildingClosed() const { return buildingClosed; }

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

private:
    bool buildingClosed = false;
};

}  // namespace KQ

#endif
