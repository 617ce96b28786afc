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
class EventTimeLeftNotification;
class Player;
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
    // Places a pointing hand, whose picture points down with its fingertip at `fingertip`
    // (shares of its size), at the edge of the target, so that the target stays in sight:
    // above it, its box reaching at most a fifth of the target into it at the top of its
    // pulse; turned to point up from below where the root's top leaves no room above;
    // mirrored where the root's right edge would cut it.
    static void PointHandAt(TEV::Area& hand, CIwFVec2 fingertip, TEV::Component& target, TEV::Component& root);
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

// The seventh lesson: a second cabin drawn and welded anywhere, the connector pages, three
// moves or more, the exposed-connectors page, then the cabin where its ghost shows.
class BTPlace3PartState : public BTPForceDragState {
public:
    static constexpr int32_t kMovesBeforeHint = 3;
    static constexpr int32_t kMovesAnywhere = 11;
    static constexpr int32_t kHintCellA = 8;
    static constexpr int32_t kHintCellB = 2;
    static constexpr int32_t kTargetCell = 11;
    static constexpr int32_t kTargetRotation = 0;

    explicit BTPlace3PartState(ShipBuildSceneReal* scene);
    ~BTPlace3PartState() override;
    bool IsInteractive() override { return true; }
    void SetStateUI(bool on) override;
    void HandleFlipPartEvent(Ptr<EventFlipPart> event) override;
    void HandleDropPartOnShipEvent(Ptr<EventDropPartOnShip> event) override;
    // Moved about enough: the page on exposed connectors.
    void OpenCon();
    // The cabin lies on its ghost: the cannon lesson.
    void FinalDrop();

    int32_t moveCount = 0;
    bool welded = false;
    bool exposedLesson = false;
    Ptr<ShipPart> ghostPart;
};

// The eighth lesson: the cabin page, then tile 1 (the gun) on cell 10, on cell 13 facing
// forward, and last on cell 8 facing forward, with the cannon pages between.
class BTPlace4PartState : public ShipBuildSceneReal::PlayingState {
public:
    static constexpr int32_t kFirstCell = 10;
    static constexpr int32_t kFirstGhostRotation = 3;
    static constexpr int32_t kAheadCell = 13;
    static constexpr int32_t kBestCell = 8;

    explicit BTPlace4PartState(ShipBuildSceneReal* scene);
    ~BTPlace4PartState() override;
    bool IsInteractive() override { return true; }
    void SetStateUI(bool on) override;
    void HandleDropPartOnShipEvent(Ptr<EventDropPartOnShip> event) override;
    void DropedOnFirstPosition();
    void DropedPointForward();
    void DropedFinal();

    bool firstTarget = true;
    bool aheadTarget = false;
    bool bestTarget = false;
    bool cabinPageShown = false;
    Ptr<ShipPart> ghostPart;
};

// The ninth lesson: the engine drawn and welded on its ghost at cell 13, its pages, then
// moved to cell 17 at the back. Reaching for another tile makes the instructor object, and
// the engine then only has to go to cell 17 facing forward.
class BTPlace5PartState : public BTPForceDragState {
public:
    static constexpr int32_t kGhostCell = 13;
    static constexpr int32_t kBackCell = 17;

    explicit BTPlace5PartState(ShipBuildSceneReal* scene);
    // The dialogue that closes later calls nothing of this lesson.
    ~BTPlace5PartState() override;
    bool IsInteractive() override { return true; }
    void SetStateUI(bool on) override;
    // A drag started on any tile but the engine is swallowed, and the instructor objects.
    bool ProcessEvent(Ptr<TEV::Component> component, const Kiln::GestureEvent* gesture) override;
    void HandleFlipPartEvent(Ptr<EventFlipPart> event) override;
    void HandleDropPartOnShipEvent(Ptr<EventDropPartOnShip> event) override;
    void HandleDropPartOnHeapEvent(Ptr<EventDropPartOnHeap> event) override;
    void SuggestPosition();
    void Droped();
    void CleverMove();
    void AnotherPartPicked();
    void OnDialogFinished();
    void FinalDrop();

    bool suggested = false;
    bool enginePlaced = false;
    bool wrongTile = false;
    bool putBack = false;
    Ptr<ShipPart> ghostPart;
};

// The tenth lesson: the cargo hold drawn and welded sideways on cell 13, then its pages.
class BTPlace6PartState : public BTPForceDragState {
public:
    static constexpr int32_t kTargetCell = 13;

    explicit BTPlace6PartState(ShipBuildSceneReal* scene);
    ~BTPlace6PartState() override;
    bool IsInteractive() override { return true; }
    void SetStateUI(bool on) override;
    void HandleFlipPartEvent(Ptr<EventFlipPart> event) override;
    void HandleDropPartOnShipEvent(Ptr<EventDropPartOnShip> event) override;
    void Droped();

    bool cargoPlaced = false;
};

// The eleventh state: the instructor introduces himself, then builds the first tiles of his
// ship while the player watches.
class BTAIStartState : public ShipBuildSceneReal::PlayingState {
public:
    explicit BTAIStartState(ShipBuildSceneReal* scene);
    // Neither the dialogue nor the instructor calls a lesson that has ended.
    ~BTAIStartState() override;
    bool IsInteractive() override { return true; }
    void SetStateUI(bool on) override;
    // The dialogue closed: the instructor starts.
    void StartAI();
    // The instructor's script is done: the double cannon lesson.
    void AIFinished();
};

// The twelfth state: the double cannon the instructor put back, welded on cell 2.
class BTDoubleCannonState : public ShipBuildSceneReal::PlayingState {
public:
    static constexpr int32_t kTargetCell = 2;

    explicit BTDoubleCannonState(ShipBuildSceneReal* scene);
    ~BTDoubleCannonState() override;
    bool IsInteractive() override { return true; }
    void SetStateUI(bool on) override;
    void HandleDropPartOnShipEvent(Ptr<EventDropPartOnShip> event) override;
    void Droped();

    bool dropped = false;
};

// The thirteenth state: planning ahead with the instructor's put-back tiles, the three
// batteries on cell 18 turned once and the double engine on cell 23, in either order.
class BTPlanAheadState : public ShipBuildSceneReal::PlayingState {
public:
    static constexpr int32_t kBatteryCell = 18;
    static constexpr int32_t kBatteryRotation = 1;
    static constexpr int32_t kEngineCell = 23;

    explicit BTPlanAheadState(ShipBuildSceneReal* scene);
    ~BTPlanAheadState() override;
    bool IsInteractive() override { return true; }
    void SetStateUI(bool on) override;
    void HandleDropPartOnShipEvent(Ptr<EventDropPartOnShip> event) override;
    void BatteriesDroped();
    void Droped();

    bool engineDropped = false;
    bool engineRight = false;
    bool batteryDropped = false;
    bool batteryRight = false;
};

// The last state: the whole real-time game, the hourglass running and the instructor
// building freely, to the finish-order tokens and the end of building.
class BTContinueBuildingState : public ShipBuildSceneReal::PlayingState {
public:
    explicit BTContinueBuildingState(ShipBuildSceneReal* scene);
    ~BTContinueBuildingState() override;
    // The player's tutorial tiles answer only touches on themselves.
    void Init() override;
    bool IsInteractive() override { return true; }
    void SetStateUI(bool on) override;
    void HandleTimeLeftNotificationEvent(Ptr<EventTimeLeftNotification> event) override;
    // The hourglass's half-time listener, given its phases left.
    void OnLastTenSec(int phasesLeft);
    // A finish-order token was taken by this player.
    void OnTokenTaken(Player* player);

    bool started = false;
    int32_t tokensTaken = 0;
};

}  // namespace KQ

#endif
