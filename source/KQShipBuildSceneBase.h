// What the real-time and turn-based build scenes share. So far: the build time that every
// building event carries, closing building for everybody, and the playing state, which
// applies the tile moves and the growing-plan cells that the game events bring, in the
// order the session hands them over.
#ifndef KQ_SHIP_BUILD_SCENE_BASE_H
#define KQ_SHIP_BUILD_SCENE_BASE_H

#include "KQMissionDescription.h"

#include "TEV/TEVScene.h"
#include "TEV/TEVState.h"

#include <cstdint>
#include <memory>

namespace KQ {

class BuildPointsBelt;
class BuildPointsRules;
class EventAddSlotToPlan;
class EventBultTimeSync;
class Heap;
class HourglassPhases;
class ShipPartEventsHandler;

class ShipBuildSceneBase : public TEV::Scene {
public:
    ShipBuildSceneBase();
    ~ShipBuildSceneBase() override;
    KILN_CLASS_NAME(TEV::Scene)

    // The build scene the game shows, or null.
    static ShipBuildSceneBase* GetCurrent();

    // The round to build, handed over by the mission while the scene loads.
    virtual void SetRoundParams(const MissionRound& round) { roundParams = round; }
    const MissionRound& GetRoundParams() const { return roundParams; }

    // The real-time scene's hourglass: false where building runs without one, else its
    // remaining time in milliseconds.
    virtual bool GetHourglassTime(float& milliseconds) const;
    // A building event sent from here records the hourglass's time (replay puts it back).
    void StampBuildTime(EventBultTimeSync& event) const;

    // Nobody can build any more: the finish-order tokens are out of use.
    virtual void CanNotBuildAnyMore() { buildingClosed = true; }
    bool IsBuildingClosed() const { return buildingClosed; }

    // The build points of turn-based building; null in real-time building.
    virtual BuildPointsRules* GetBuildPointsRules() const { return nullptr; }
    virtual BuildPointsBelt* GetBuildPointsBelt() const { return nullptr; }

    // The tile gesture handler the playing states pass tile gestures to; the scene owns it
    // and a new one replaces the old.
    ShipPartEventsHandler* GetPartEventsHandler() const { return partEventsHandler.get(); }
    void SetPartEventsHandler(std::unique_ptr<ShipPartEventsHandler> handler);

    // Another ship is shown large while this device's player looks at an adventure pile,
    // and hidden again (nothing to show in real-time building).
    virtual void OnShowEnemyShip() {}
    virtual void OnHideEnemyShips() {}

    // The face-down tile pile.
    Ptr<Heap> heap;
    MissionRound roundParams;
    // The hourglass with its phases; null where building runs without one.
    Ptr<HourglassPhases> hourglassPhases;
    // The tile's state and rotation when its drag started.
    int32_t dragOriginState = 0;
    int32_t dragOriginRotation = 0;
    // While set, the turn-based tile handler takes no tile.
    bool turnEnding = false;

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
        void HandleTakeAdventureCardPileEvent(EventBultTimeSync* event);
        void HandleDropAdventureCardPileEvent(EventBultTimeSync* event);
        void HandleAddSlotToPlanEvent(EventAddSlotToPlan* event);
    };

private:
    bool buildingClosed = false;
    std::unique_ptr<ShipPartEventsHandler> partEventsHandler;
};

}  // namespace KQ

#endif
