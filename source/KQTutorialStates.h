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

#include <cstdint>

namespace KQ {

class ShipPart;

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

// The first lesson: the player drags tile 1 from the pile onto the ship.
class BTPlace1PartState : public ShipBuildSceneReal::PlayingState {
public:
    explicit BTPlace1PartState(ShipBuildSceneReal* scene);
    ~BTPlace1PartState() override;
};

}  // namespace KQ

#endif
