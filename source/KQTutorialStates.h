// The building tutorial's states over the real-time build scene: the introduction that lays
// the tutorial's tiles out and hands over to the first lesson, the pause that opens a rules
// page between lessons, and the helpers the lessons share. Lessons derive from the scene's
// playing state, so every move they allow is carried out as in ordinary building; a lesson
// only decides when it is passed.
#ifndef KQ_TUTORIAL_STATES_H
#define KQ_TUTORIAL_STATES_H

#include "KQShipBuildSceneReal.h"

#include "TEV/TEVState.h"

#include "Kiln/KilnInnerClass.h"
#include "Kiln/KilnString.h"
#include "Kiln/KilnTimer.h"

#include <cstdint>

namespace TEV {
class Area;
}

namespace KQ {

class EventDropPartOnHeap;
class EventDropPartOnShip;
class EventFlipPart;
class ShipPart;
class ShipSlot;

// The tutorial's first state: the scene is prepared (the tutorial's tiles on the pile, the
// piles, the hourglass and the tokens hidden), the instructor's introduction runs, and the
// first lesson takes over.
class BTInitState : public TEV::State, public Kiln::InnerClass<ShipBuildSceneReal> {
public:
    // Where the tutorial's tiles lie on the pile, in the pile's coordinates.
    struct TileRecipe {
        const char* type;
        uint8_t left, top, right, bottom;
        float x, y;
    };
    // The instructor's nine tiles in the order they are made.
    static const TileRecipe kInstructorTiles[9];
    // The player's five tiles in the order they are made (positions only for tile 1; the
    // others wait hidden at the pile's centre).
    static const TileRecipe kPlayerTiles[5];

    // The rules window's page list starts empty and the campaign's scripts are there for
    // the instructor's lines.
    explicit BTInitState(ShipBuildSceneReal* scene);
    ~BTInitState() override;
    // Makes the tutorial's tiles, each taking its component id in order.
    void Init() override;
    // The introduction, then the hand-over to the first lesson.
    void OneStep(float dt) override;
    int32_t GetIntroStep() const { return introStep; }

private:
    void createInstructorTiles(ShipBuildSceneReal& scene);
    void createPlayerTiles(ShipBuildSceneReal& scene);
    int32_t introStep = 0;
};

// A rules page between two steps of a lesson: 500 ms after the lesson asks, the page opens;
// the second delay after the player closes it, the instruction (when there is one) shows,
// and the lesson below resumes. The session stands still while the page is open.
class InfoDelayState : public TEV::State, public Kiln::InnerClass<ShipBuildSceneReal> {
public:
    static constexpr float kFirstDelayMs = 500.0f;

    InfoDelayState(ShipBuildSceneReal* scene, const Kiln::String& page, float secondDelayMs,
                   const Kiln::String& instructionKey);
    ~InfoDelayState() override;
    void Init() override;
    void OneStep(float dt) override;
    int32_t GetStep() const { return step; }

private:
    int32_t step = 0;
    Kiln::String pageName;
    Kiln::String instructionKey;
    float firstDelay = kFirstDelayMs;
    float secondDelay = 0.0f;
};

// What several lessons do alike.
class TutStatesHelper {
public:
    // A flashing, half-transparent ghost of the tile on the given cell of this device's
    // ship, turned as the lesson wants it placed.
    static void SetShadowPart(ShipBuildSceneReal* scene, ShipPart* tile, int32_t rotation, int32_t cellIndex);
    // A hidden pile tile with pile-wide touch margins becomes the invisible target of the
    // player's next touch on the pile.
    static void WantDragThisPartInit(ShipPart* tile);
};

// The first lesson: the player drags tile 1 from the pile onto the ship. A hand shows it
// again and again: a face-down tile taken from the pile, turned up on the way down.
class BTPlace1PartState : public ShipBuildSceneReal::PlayingState {
public:
    static constexpr float kHandPeriodMs = 3200.0f;

    explicit BTPlace1PartState(ShipBuildSceneReal* scene);
    // The demonstration stops and its hands go.
    ~BTPlace1PartState() override;
    bool IsInteractive() override { return true; }
    void SetStateUI(bool on) override;
    // The first drag of tile 1 over the ship says where to let go; every gesture is then
    // the playing state's.
    bool ProcessEvent(Ptr<TEV::Component> component, const Kiln::GestureEvent* gesture) override;
    // Tile 1 lies on the ship: the rotation lesson follows.
    void HandleDropPartOnShipEvent(Ptr<EventDropPartOnShip> event) override;
    // The demonstration's two legs: from the pile face down, then face up onto the ship.
    void HandAnimation();
    void CannonAnimation();

    bool putHintShown = false;
    float startX = 0.0f;
    float startY = 0.0f;
    float dropDistance = 300.0f;
    Ptr<TEV::Area> hand1;
    Ptr<TEV::Area> hand2;
    Ptr<ShipPart> demoTile;
    Kiln::Timer handTimer;
};

// The second lesson: tile 1 is turned by tapping it; the second turn ends the lesson.
class BTRotate1PartState : public ShipBuildSceneReal::PlayingState {
public:
    explicit BTRotate1PartState(ShipBuildSceneReal* scene);
    ~BTRotate1PartState() override;
    bool IsInteractive() override { return true; }
    void SetStateUI(bool on) override;
    bool ProcessEvent(Ptr<TEV::Component> component, const Kiln::GestureEvent* gesture) override;
    void HandleDropPartOnShipEvent(Ptr<EventDropPartOnShip> event) override;

    int32_t dropCount = 0;
    Ptr<TEV::Area> rotationHand;
};

// The third lesson: tile 1 is moved on the ship to cell 13 (17 when 13 is taken), then to
// cell 11.
class BTFMove1PartState : public ShipBuildSceneReal::PlayingState {
public:
    static constexpr int32_t kFirstTarget = 13;
    static constexpr int32_t kFirstTargetTaken = 17;
    static constexpr int32_t kSecondTarget = 11;

    // lastCell: where tile 1 lay during the rotation lesson.
    BTFMove1PartState(ShipBuildSceneReal* scene, Ptr<ShipSlot> lastCell);
    ~BTFMove1PartState() override;
    bool IsInteractive() override { return true; }
    void SetStateUI(bool on) override;
    bool ProcessEvent(Ptr<TEV::Component> component, const Kiln::GestureEvent* gesture) override;
    void HandleDropPartOnShipEvent(Ptr<EventDropPartOnShip> event) override;

    bool secondPhase = false;
    int32_t targetCell = kFirstTarget;
    Ptr<TEV::Area> hand;
    Ptr<ShipSlot> lastCell;

private:
    // The hand beside the target cell.
    void placeHand();
};

// The fourth lesson: tile 1 goes back onto the pile, anywhere on it.
class BTMove1PartState : public ShipBuildSceneReal::PlayingState {
public:
    static constexpr float kHandPeriodMs = 2000.0f;

    explicit BTMove1PartState(ShipBuildSceneReal* scene);
    ~BTMove1PartState() override;
    bool IsInteractive() override { return true; }
    void SetStateUI(bool on) override;
    bool ProcessEvent(Ptr<TEV::Component> component, const Kiln::GestureEvent* gesture) override;
    void HandleDropPartOnHeapEvent(Ptr<EventDropPartOnHeap> event) override;
    // The hand from tile 1 up to the pile, again.
    void HandAnimation();

    float startX = 0.0f;
    float startY = 0.0f;
    Ptr<TEV::Area> hand;
    Kiln::Timer handTimer;
    Ptr<ShipPart> demoTile;
};

// The lessons that make the player draw one given hidden tile: whichever pile tile the
// first drag starts on, the lesson's tile takes its place and angle and is the one dragged.
class BTPForceDragState : public ShipBuildSceneReal::PlayingState {
public:
    BTPForceDragState(ShipBuildSceneReal* scene, Ptr<ShipPart> forced);
    // The forced tile no longer catches touches meant for other tiles.
    ~BTPForceDragState() override;
    bool IsInteractive() override { return true; }
    // The pile bright again and the forced tile waiting, invisible, for a touch on the pile.
    void SetStateUI(bool on) override;
    bool ProcessEvent(Ptr<TEV::Component> component, const Kiln::GestureEvent* gesture) override;

    bool forcing = true;
    Ptr<ShipPart> forcedPart;
};

// The fifth lesson: the component warehouse's page, a cabin drawn from the pile and welded
// on cell 7 turned once, then the welding page.
class BTPlace2PartState : public BTPForceDragState {
public:
    static constexpr int32_t kTargetCell = 7;
    static constexpr int32_t kTargetRotation = 1;

    BTPlace2PartState(ShipBuildSceneReal* scene, Ptr<ShipPart> tile);
    ~BTPlace2PartState() override;
    bool IsInteractive() override { return true; }
    void SetStateUI(bool on) override;
    void HandleFlipPartEvent(Ptr<EventFlipPart> event) override;
    void HandleDropPartOnShipEvent(Ptr<EventDropPartOnShip> event) override;
    // The cabin lies right: the welding page, then the next lesson.
    void Done();
    // Where the turned-up cabin goes: its ghost on the target cell.
    void ShowHint();

    bool done = false;
    bool warehousePageShown = false;
    Ptr<ShipPart> ghostPart;
};

// The sixth lesson: the second cabin.
class BTPlace3PartState : public BTPForceDragState {
public:
    explicit BTPlace3PartState(ShipBuildSceneReal* scene);
    ~BTPlace3PartState() override;
};

}  // namespace KQ

#endif
