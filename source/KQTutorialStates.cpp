/*
 * Runs the ship-building tutorial as a chain of session states, where each lesson hands over to
 * the next with SetState. A lesson sets up its tiles, instruction and pointing hand or ghost in
 * SetStateUI(true), then waits for flips, drops or a closed dialogue and checks cell and rotation.
 * A rules page is a sub-state laid over the lesson; when it switches back, SetStateUI runs again
 * and picks its branch from the lesson's flags, so those flags are what carries a lesson forward.
 * BTInitState has to come first, because it fills the scene's tutorialParts and tutorialAIParts,
 * which later lessons take by index or name.
 */
#include "KQTutorialStates.h"

#include "KQAnalytics.h"
#include "KQBuildEvents.h"
#include "KQAdventureCardPile.h"
#include "KQCampaignScript.h"
#include "KQCampaignScriptHandler.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQHeap.h"
#include "KQHourglassPhases.h"
#include "KQInfoWindow.h"
#include "KQOrdinalTokensPile.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipPart.h"
#include "KQShipPartEventsHandler.h"
#include "KQShipMiniature.h"
#include "KQShipPartHelper.h"
#include "KQTuTBuildingRealAI.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVVisualStateParams.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include "IwDebug.h"

#include <algorithm>
#include <initializer_list>

namespace KQ {

namespace tutorialStates {

// The introduction's three timed steps are this far apart.
constexpr int kIntroStepMs = 10;
// Where player tile 1 waits for the first lesson.
constexpr float kTile1X = 800.0f;
constexpr float kTile1Y = 500.0f;
// A ghost tile shows at this alpha and flashes.
constexpr uint8_t kShadowAlpha = 100;
constexpr float kPi = 3.1415927f;
// The hands: what carries and points, half transparent, over the tiles.
constexpr const char* kHandImage = "tutorial/Hand.png";
constexpr const char* kRotationHandImage = "tutorial/hand_rot.png";
constexpr uint8_t kHandAlpha = 180;
constexpr int kHandLayer = 5;
constexpr int kDemoTileLayer = 4;
// Where the pointing hands' fingertips are, as shares of their pictures (they point down).
const CIwFVec2 kFingertip(0.42f, 0.94f);
const CIwFVec2 kRotationFingertip(0.43f, 0.88f);
// A pointing hand's box reaches at most this share of its target into it.
constexpr float kHandReach = 0.2f;
// A demonstration tile hangs this far below its hand's origin.
constexpr float kCarryOffset = 200.0f;
// The dimmed pile tiles' grey.
constexpr uint8_t kDimmed = 100;
// A rules page's name: it looks like a picture's path but names a built-in page.
constexpr const char* pageName(const char* name)
{
    return name;
}
constexpr const char* kWarehousePage = pageName("tutorial/infoComponentWarehouse.png");
constexpr const char* kWeldingPage = pageName("tutorial/infoWelding.png");
constexpr const char* kConnectorsPage = pageName("tutorial/infoConectors.png");
constexpr const char* kConnectors2Page = pageName("tutorial/infoConectors2.png");
constexpr const char* kConnectors3Page = pageName("tutorial/infoConectors3.png");
constexpr const char* kOpenConnectorsPage = pageName("tutorial/infoOpenConnectors.png");
constexpr const char* kCabinsPage = pageName("tutorial/infoCabins.png");
constexpr const char* kCannonsPage = pageName("tutorial/infoCanons.png");
constexpr const char* kCannons2Page = pageName("tutorial/infoCanons2.png");
constexpr const char* kCannonLimitsPage = pageName("tutorial/infoCanonLimitations.png");
constexpr const char* kEnginesPage = pageName("tutorial/infoEngines.png");
constexpr const char* kEngineLimitsPage = pageName("tutorial/infoEnginesLimitations.png");
constexpr const char* kCargoPage = pageName("tutorial/infoCargo.png");
constexpr const char* kCargo2Page = pageName("tutorial/infoCargo2.png");
constexpr const char* kDoublePage = pageName("tutorial/infoDouble.png");
constexpr const char* kSimultaneousPage = pageName("tutorial/infoPlaySimutaneously.png");
constexpr const char* kEndingPage = pageName("tutorial/infoEndingBuilding2.png");
// The pause after a page the player closed, before the lesson goes on.
constexpr float kAfterPageMs = 200.0f;

}  // namespace tutorialStates

// Connectors left, top, right, bottom; the position on the pile.
const BTInitState::TileRecipe BTInitState::kInstructorTiles[9] = {
    {"shield", 2, 2, 0, 2, 200.0f, 800.0f},    {"battery2", 3, 1, 1, 1, 600.0f, 500.0f},
    {"gun", 2, 0, 0, 1, 900.0f, 650.0f},       {"engineDouble", 0, 1, 0, 0, 1200.0f, 300.0f},
    {"gunDouble", 0, 0, 0, 1, 700.0f, 100.0f}, {"battery3", 1, 2, 3, 0, 1400.0f, 700.0f},
    {"engine", 0, 1, 3, 0, 680.0f, 560.0f},    {"cabin", 1, 0, 1, 2, 750.0f, 240.0f},
    {"cargo2", 3, 0, 0, 0, 970.0f, 355.0f},
};

// Entries 1 to 4 have no position of their own: createPlayerTiles puts them at the pile's centre.
// The recipes are used again for pictures: entry 0 for the demonstration tile and the cannon
// ghost, entries 1 to 3 for the ghosts of their lessons. A changed connector or type therefore
// changes the tile and its picture together.
const BTInitState::TileRecipe BTInitState::kPlayerTiles[5] = {
    {"gun", 2, 0, 0, 1, tutorialStates::kTile1X, tutorialStates::kTile1Y},
    {"cabin", 1, 2, 1, 0, 0.0f, 0.0f},
    {"cabin", 1, 2, 3, 0, 0.0f, 0.0f},
    {"engine", 3, 1, 0, 0, 0.0f, 0.0f},
    {"cargo2", 1, 2, 1, 2, 0.0f, 0.0f},
};

namespace {

// Gives null, with a trace, when the helper makes no tile. The null is stored like a tile, so
// whoever uses the result has to test it first.
Ptr<ShipPart> makeTile(const BTInitState::TileRecipe& recipe)
{
    Ptr<ShipPart> tile = ShipPartHelper::CreateShipPartByName(Kiln::String(recipe.type), recipe.left, recipe.top,
                                                              recipe.right, recipe.bottom);
    if (!tile)
        S3E_TRACE("GAME", "Tutorial: no tile of the type \"%s\"", recipe.type);
    return tile;
}

}  // namespace

// ---- The introduction ----------------------------------------------------------------------

BTInitState::BTInitState(ShipBuildSceneReal* scene)
    : TEV::State(GetZUDezeSession()), Kiln::InnerClass<ShipBuildSceneReal>(scene)
{
    // The list belongs to the class and not to one window, so pages listed in an earlier run would
    // still be in it when this run adds its own.
    InfoWindowComponent::_infoWindowsList.clear();
    if (Game* game = GetZUDeze())
        game->LoadCampaignScripts();
}

BTInitState::~BTInitState() = default;

void BTInitState::Init()
{
    TEV::State::Init();
    introStep = 0;
    ShipBuildSceneReal* scene = GetOuter();
    GameSession* session = GetZUDezeSession();
    if (!scene || !session)
        return;
    // Recorded events name the tutorial's tiles by their ids: they are made in a fixed order
    // with the registry on.
    session->SetRegisteringComponents(true);
    if (Game* game = GetZUDeze())
        game->GetAnalytics().TutorialStep(Kiln::String("1Start"), 1);
    scene->CreateTutSManager();
    scene->HideAdventureCardPiles();
    // The hourglass comes back when BTContinueBuildingState starts free building, the order tokens
    // not before the time-left notification arrives there.
    if (scene->hourglassPhases)
        scene->hourglassPhases->SetVisible(false);
    if (scene->ordinalTokensPile)
        scene->ordinalTokensPile->SetVisible(false);
    // The order of these two calls is part of that fixed order: nine instructor tiles, then the
    // player's five.
    createInstructorTiles(*scene);
    createPlayerTiles(*scene);
    // Off again before the lessons make their ghosts and demonstration tiles, which are pictures
    // and not pieces of the game.
    session->SetRegisteringComponents(false);
}

void BTInitState::createInstructorTiles(ShipBuildSceneReal& scene)
{
    TutorialAIParts& parts = scene.tutorialAIParts;
    // Slot i receives the tile made from kInstructorTiles[i], so both lists have to stay in step.
    // If one were reordered alone, the lesson about batteries would light some other tile.
    Ptr<ShipPart>* const slots[9] = {&parts.shield,       &parts.battery2,  &parts.gun,
                                     &parts.engineDouble, &parts.gunDouble, &parts.battery3,
                                     &parts.engine,       &parts.cabin,     &parts.cargo2};
    // All nine are made before one is placed, which keeps the making order 0 to 8 although the
    // placing order below differs. They are made even without a pile.
    for (size_t i = 0; i < 9; ++i)
        *slots[i] = makeTile(kInstructorTiles[i]);
    if (!scene.heap)
        return;
    // On the pile in the order made, except that the double cannon comes before the double
    // engine.
    size_t const heapOrder[9] = {0, 1, 2, 4, 3, 5, 6, 7, 8};
    // The fourth tile placed is index 4, the double cannon at (700, 100), and the fifth is index
    // 3, the double engine at (1200, 300). Each position is looked up by the same index as its
    // tile, so the swap changes the order and not the places.
    for (size_t i : heapOrder)
        if (ShipPart* tile = slots[i]->Get())
            scene.heap->PlacePart(tile, kInstructorTiles[i].x, kInstructorTiles[i].y);
}

void BTInitState::createPlayerTiles(ShipBuildSceneReal& scene)
{
    // All five are made first here too, in index order, while the loop further down places them
    // from the last to the second.
    for (size_t i = 0; i < 5; ++i)
        scene.tutorialParts[i] = makeTile(kPlayerTiles[i]);
    Heap* const heap = scene.heap.Get();
    if (!heap)
        return;
    float const halfWidth = heap->GetWidth() * 0.5f;
    float const halfHeight = heap->GetHeight() * 0.5f;
    // Tiles 5, 4, 3 and 2 wait hidden at the centre; once a lesson shows one, a touch
    // anywhere on the pile reaches it.
    for (size_t i = 5; i-- > 1;) {
        ShipPart* tile = scene.tutorialParts[i].Get();
        if (!tile)
            continue;
        heap->PlacePart(tile, halfWidth, halfHeight);
        tile->SetVisible(false);
        // Half the pile on each side of its centre spans the whole: on a pile 2000 wide, a tile at
        // 1000 with a margin of 1000 reaches from 0 to 2000 and beyond. Such a tile catches
        // touches meant for its neighbours, so the margin has to go once it has served: the
        // forced-drag lesson drops it, and BTContinueBuildingState does so again.
        tile->hitMargin.left = halfWidth;
        tile->hitMargin.right = halfWidth;
        tile->hitMargin.top = halfHeight;
        tile->hitMargin.bottom = halfHeight;
    }
    // Tile 1 is the one of the five that is not hidden: the first lesson asks for it at once, and
    // its demonstration hand starts from where this tile lies.
    if (ShipPart* first = scene.tutorialParts[0].Get()) {
        heap->PlacePart(first, kPlayerTiles[0].x, kPlayerTiles[0].y);
        first->SetAngle(0.0f);
    }
}

// Each call does one step. introStep is moved on in the same call as the step's work, so no step
// is done twice, and from 3 on the calls do nothing.
void BTInitState::OneStep(float dt)
{
    (void)dt;
    switch (introStep) {
    case 0:
        if (Game* game = GetZUDeze(); game && game->campaignScript)
            game->campaignScript->RunItemFromMission(Kiln::String("tutorialIntro"));
        introStep = 1;
        Delay(tutorialStates::kIntroStepMs);
        break;
    case 1:
        introStep = 2;
        Delay(tutorialStates::kIntroStepMs);
        break;
    case 2: {
        if (Game* game = GetZUDeze())
            game->GetAnalytics().TutorialStep(Kiln::String("2Overview"), 2);
        introStep = 3;
        Delay(tutorialStates::kIntroStepMs);
        ShipBuildSceneReal* scene = GetOuter();
        // The last thing done here: SetState puts the first lesson in this state's place.
        if (session && scene)
            session->SetState(new BTPlace1PartState(scene), true);
        break;
    }
    default:
        break;
    }
}

// ---- A rules page between lesson steps -----------------------------------------------------

InfoDelayState::InfoDelayState(ShipBuildSceneReal* scene, const Kiln::String& page, float secondDelayMs,
                               const Kiln::String& key)
    : TEV::State(GetZUDezeSession()),
      Kiln::InnerClass<ShipBuildSceneReal>(scene),
      pageName(page),
      instructionKey(key),
      secondDelay(secondDelayMs)
{
}

InfoDelayState::~InfoDelayState() = default;

void InfoDelayState::Init()
{
    TEV::State::Init();
    step = 0;
}

// One call, one step: wait, open the page, wait again, show the instruction if there is a key, go
// back to the lesson. Waits and actions are separate steps, so an action falls in a later call
// than the one that asked for the wait before it.
void InfoDelayState::OneStep(float dt)
{
    (void)dt;
    ShipBuildSceneReal* scene = GetOuter();
    switch (step) {
    case 0:
        Delay(firstDelay);
        step = 1;
        break;
    case 1:
        if (scene)
            scene->ShowInfoWindow(pageName, false);
        step = 2;
        break;
    case 2:
        Delay(secondDelay);
        step = 3;
        break;
    case 3:
        // Without a key the label is left alone, and the lesson writes its own text when its
        // SetStateUI runs again.
        if (scene && !instructionKey.isEmpty())
            scene->ShowInstructionLabel(instructionKey);
        step = 4;
        break;
    case 4:
        // Moved on before the switch: a further call would land in the default branch and could
        // not switch back a second time.
        step = 5;
        if (session)
            session->SwitchBackState(true);
        break;
    default:
        break;
    }
}

// ---- Shared helpers ------------------------------------------------------------------------

void TutStatesHelper::SetShadowPart(ShipBuildSceneReal* scene, ShipPart* tile, int32_t rotation, int32_t cellIndex)
{
    if (!scene || !tile)
        return;
    // The side is set directly and updateSide brings the picture in line with it, so the ghost
    // shows its face without a flip.
    tile->faceUp = true;
    tile->updateSide();
    tile->SetModelAlpha(tutorialStates::kShadowAlpha);
    tile->previousRotation = tile->rotation;
    tile->rotation = rotation;
    // Quarter turns become radians, counted back from a full circle: rotation 0 gives 360 degrees
    // (6.28), 1 gives 270 (4.71) and 3 gives 90 (1.57).
    float const radians = (360.0f - 90.0f * float(rotation)) * tutorialStates::kPi / 180.0f;
    tile->SetAngle(radians);
    tile->GetVisualStateParams().SetFlashing(1.5f, Kiln::AnimEaseType(0), 50.0f, 0.0f);
    tile->SetVisualState(TEV::Component::VS_FLASHING, false);
    // The look is finished before the cell is looked up. Without a ship or cell the method leaves
    // here, and the ghost is styled but hangs on no ship.
    Ship* const ship = scene->thisShip.Get();
    Ptr<ShipSlot> const cell = ship ? ship->GetSlot(cellIndex) : nullptr;
    if (!cell) {
        S3E_TRACE("GAME", "Tutorial: no cell %d on this device's ship for a ghost tile", int(cellIndex));
        return;
    }
    tile->SetSize(cell->GetWidth(), cell->GetHeight());
    ship->Add(Ptr<TEV::Component>(tile));
    // The middle of the cell: a cell at x 300 and 120 wide puts the ghost at 360.
    tile->SetPosition(cell->GetX() + cell->GetWidth() * 0.5f, cell->GetY() + cell->GetHeight() * 0.5f);
}

// Makes the tile visible and then fully transparent, so that it can take touches without being
// seen. BTPForceDragState sets alpha 255 when a drag starts and the tile has moved to the touched
// place.
void TutStatesHelper::WantDragThisPartInit(ShipPart* tile)
{
    if (!tile)
        return;
    tile->SetVisible(true);
    tile->SetModelAlpha(0);
    tile->SetBuildingAcceptEvents();
}

// Places the hand above the target with its fingertip near the target's upper edge, and mirrors it
// when it would leave the root at the top or on the right. All sums are in the root's units. The
// fingertip is given as shares of the unmirrored picture, and the hand must have its final size
// and visual state by now, because both enter the sums.
void TutStatesHelper::PointHandAt(TEV::Area& hand, CIwFVec2 fingertip, TEV::Component& target, TEV::Component& root)
{
    // The target's box in the root's units.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    // All four corners are needed: on a turned tile the first corner need not be the upper left
    // one. The smallest and largest coordinates found make an upright box around the tile.
    for (CIwFVec2 const& corner :
         {CIwFVec2(0.0f, 0.0f), CIwFVec2(target.GetWidth(), 0.0f), CIwFVec2(0.0f, target.GetHeight()),
          CIwFVec2(target.GetWidth(), target.GetHeight())}) {
        CIwFVec2 const at = root.GetModelPos2(target.GetWorldPosCenter2(corner));
        x0 = std::min(x0, at.x), y0 = std::min(y0, at.y), x1 = std::max(x1, at.x), y1 = std::max(y1, at.y);
    }
    float const w = hand.GetWidth(), h = hand.GetHeight();
    // The pulse grows the hand about its middle.
    float const pulse = hand.HasVisualState(TEV::Component::VS_PULSING)
                            ? std::max(1.0f, hand.GetVisualStateParams().GetPulsingHighMultiplier())
                            : 1.0f;
    // How far the pulsing box reaches past the fingertip as it rests.
    float const beyondTip = h * (0.5f * pulse + 0.5f - fingertip.y);
    // A target 250 high lets the pulsing box 50 units in.
    float const reach = tutorialStates::kHandReach * (y1 - y0);
    // The fingertip's distance from the hand's middle.
    float const tipX = (fingertip.x - 0.5f) * w, tipY = (fingertip.y - 0.5f) * h;

    float sy = 1.0f;
    // The terms cancel so that the lower edge of the pulsing box lies at y0 + reach. With a 218
    // high hand, fingertip share 0.94, no pulse and a target from 500 to 750: reach is 50,
    // beyondTip 13.08, tipY 95.92, so cy is 441 and the lower edge 441 + 109 = 550.
    float cy = y0 + reach - beyondTip - tipY;
    // No room above, so the hand is turned upside down and comes from below, by the same sums
    // mirrored. For that hand and a target from 100 to 350, cy would be 41 and the top -68. Turned
    // over, cy is 350 - 50 + 109 = 409 and the hand's upper edge 300, again 50 inside the target.
    if (cy - 0.5f * h * pulse < 0.0f) {
        sy = -1.0f;
        cy = y1 - reach + beyondTip + tipY;
    }
    // Mirrored, the hand's wider side lies left of the fingertip.
    float const half = 0.5f * w * pulse;
    // Mirrors the hand when its right side would pass the root's edge. For a 286 wide hand with
    // fingertip share 0.42, tipX is -22.9; over a target centred at 1800 on a root 1950 wide, the
    // right side would be at 1800 + 22.9 + 143 = 1965.9. Mirrored it ends at 1920.1.
    float const sx = (x0 + x1) * 0.5f - tipX + half > root.GetWidth() ? -1.0f : 1.0f;
    // On the screen where it can be, the fingertip sliding along the target's edge for it.
    float cx = std::clamp((x0 + x1) * 0.5f - sx * tipX, half, std::max(half, root.GetWidth() - half));
    // This clamp comes last and so has the final word: the fingertip stays between x0 and x1, even
    // if part of the hand then hangs over the screen's edge. In the clamp before it, the max keeps
    // the upper bound from falling below the lower one when the root is narrower than the hand.
    cx = std::clamp(cx, x0 - sx * tipX, x1 - sx * tipX);
    hand.SetScaleXY(sx, sy);
    hand.SetPosition(cx, cy);
}

// ---- The lessons ---------------------------------------------------------------------------

namespace {

Ptr<TEV::Area> makeHand(const char* image, float width, float height)
{
    Ptr<TEV::Area> hand = new TEV::Area(image, TEV::Area::BG_IMAGE);
    hand->SetSize(width, height);
    // The pivot is in the middle because PointHandAt places the hand by its middle and mirrors it
    // with a scale of -1. With a pivot elsewhere, mirroring would also shift the hand.
    hand->SetPivot(0.5f, 0.5f);
    hand->SetModelAlpha(tutorialStates::kHandAlpha);
    return hand;
}

Ptr<TEV::Area> makeMovingHand(TEV::Component* root, float x, float y)
{
    Ptr<TEV::Area> hand = makeHand(tutorialStates::kHandImage, 286.0f, 218.0f);
    // Layer 5 against the demonstration tile's 4: the tile is a child of the hand, yet the hand is
    // to lie over it.
    hand->SetDrawLayer(tutorialStates::kHandLayer);
    hand->SetAnimLayer(tutorialStates::kHandLayer);
    if (root)
        root->Add(Ptr<TEV::Component>(hand.Get()));
    hand->SetPosition(x, y);
    return hand;
}

// A pulsing hand that points at one place.
Ptr<TEV::Area> makePointingHand(TEV::Component* root, const char* image, float size)
{
    // The test compares addresses and not characters, so callers have to pass the constant itself.
    // kHandImage with 286 gives a hand of 286 x 218; the other picture is square, 346 x 346 in the
    // turning lesson.
    Ptr<TEV::Area> hand = makeHand(image, size, image == tutorialStates::kHandImage ? 218.0f : size);
    // Set here, before PointHandAt is called on the hand, because that method asks for the pulsing
    // state to leave room for the hand at its largest.
    hand->SetVisualState(TEV::Component::VS_PULSING, false);
    if (root)
        root->Add(Ptr<TEV::Component>(hand.Get()));
    return hand;
}

// Takes the pointer by reference and empties it. A second call then does nothing, so leaving a
// lesson and destroying it may both clean up, and a lesson can tell from its pointer whether its
// hand is up.
void dropHand(Ptr<TEV::Area>& hand)
{
    if (!hand)
        return;
    hand->clearAnimations();
    hand->RemoveFromParent();
    hand = nullptr;
}

// Where a moving hand starts a leg: shown there at once, whatever it was doing.
void jumpTo(TEV::Component& component, float x, float y)
{
    component.clearAnimations();
    component.SetPosition(x, y);
    // The animated values are set along with the position, so the next leg starts from this place
    // and not from the point the interrupted one had reached.
    component.animatedValues.SetPos(x, y);
}

// The offset is added to the position as it stands, so repeated calls add up. The looping
// demonstrations therefore call jumpTo before each round.
void moveBy(TEV::Component& component, float dx, float dy, float seconds)
{
    component.BeginAnimation();
    component.SetPosition(component.GetX() + dx, component.GetY() + dy);
    component.CommitAnimation(seconds, Kiln::AnimEaseType(0));
}

// Built from tile 1's recipe as a separate tile, so the demonstration can carry and turn it while
// the player's own tile stays free to be dragged.
Ptr<ShipPart> makeDemoTile()
{
    Ptr<ShipPart> tile = makeTile(BTInitState::kPlayerTiles[0]);
    if (!tile)
        return nullptr;
    tile->SetSize(250.0f, 250.0f);
    tile->SetDrawLayer(tutorialStates::kDemoTileLayer);
    tile->SetAnimLayer(tutorialStates::kDemoTileLayer);
    tile->SetPivot(0.5f, 0.5f);
    return tile;
}

// Hands the tile over from whatever holds it, since one demonstration tile serves both hands of
// lesson 1. updateSide has to follow the change of faceUp for the picture to match. In a hand of
// 286 x 218 the tile ends up at (143, 309).
void carry(TEV::Area& hand, ShipPart& tile, bool faceUp)
{
    tile.RemoveFromParent();
    tile.faceUp = faceUp;
    tile.updateSide();
    hand.Add(Ptr<TEV::Component>(&tile));
    // Below the hand's centre, its fingertip on the tile.
    tile.SetPosition(hand.GetWidth() * 0.5f, hand.GetHeight() * 0.5f + tutorialStates::kCarryOffset);
}

void setTileColour(ShipPart& tile, uint8_t grey, bool animate)
{
    if (animate)
        tile.BeginAnimation();
    tile.SetModelColour(CIwColour{grey, grey, grey, 255});
    if (animate)
        tile.CommitAnimation(0.1f, Kiln::AnimEaseType(0));
}

void dimHeap(ShipBuildSceneReal& scene)
{
    if (scene.heap)
        for (Ptr<ShipPart> const& tile : scene.heap->GetParts())
            setTileColour(*tile, tutorialStates::kDimmed, true);
}

// The delegate holds a plain pointer to the lesson and does not keep it alive. It is cleared with
// the running flag, so nothing in the timer refers to the lesson any more.
void stopTimer(Kiln::Timer& timer)
{
    timer.running = false;
    timer.delegate.clear();
}

// elapsed starts at 0, so the callback first comes after a whole period.
void startTimer(Kiln::Timer& timer, float periodMs, fastdelegate::FastDelegate0<> callback)
{
    timer.interval = periodMs;
    timer.elapsed = 0.0f;
    timer.repeat = true;
    timer.delegate = callback;
    timer.running = true;
}

ShipPart* tile1(ShipBuildSceneReal* scene)
{
    return scene ? scene->tutorialParts[0].Get() : nullptr;
}

// The cell a drop event names on this device's ship, or null.
ShipSlot* droppedCell(EventDropPartOnShip* event, TEV::EventSession* session)
{
    // Null covers several cases at once: no event, no session, or a slot that is not a ShipSlot,
    // for which dynamic_cast gives null. One test of the result is enough for the handlers.
    return event && session ? dynamic_cast<ShipSlot*>(event->GetSlot(session)) : nullptr;
}

}  // namespace

// Lesson 1 --------------------------------------------------------------------------------

BTPlace1PartState::BTPlace1PartState(ShipBuildSceneReal* scene) : ShipBuildSceneReal::PlayingState(scene) {}

// The same clean-up as in SetStateUI(false), for a lesson destroyed without it. stopTimer and
// dropHand can be repeated, so running both does no harm.
BTPlace1PartState::~BTPlace1PartState()
{
    stopTimer(handTimer);
    dropHand(hand1);
    dropHand(hand2);
}

void BTPlace1PartState::SetStateUI(bool on)
{
    ShipBuildSceneReal* scene = GetScene();
    if (!on) {
        // Left: nothing of the demonstration stays on the screen.
        stopTimer(handTimer);
        dropHand(hand1);
        dropHand(hand2);
        return;
    }
    // hand1 doubles as the mark that the lesson is set up: a second SetStateUI(true) must not add
    // another pair of hands.
    if (!scene || hand1)
        return;
    if (scene->thisShip)
        scene->thisShip->SetBuildAcceptEvents();
    dimHeap(*scene);
    ShipPart* tile = tile1(scene);
    if (tile) {
        // dimHeap has just started a fade on the pile's tiles, this one too while it lies there.
        // The fade has to be stopped before the colour is set outright, or it would go on towards
        // grey.
        tile->ClearNonFlipAnimations();
        setTileColour(*tile, 255, false);
        tile->SetBuildingAcceptEvents();
    }
    scene->ShowInstructionLabel(Kiln::String("drag_a_component"));
    if (scene->heap && tile) {
        // The tile's position is relative to the pile and the hand's to the root, so the pile's
        // own position is added. A tile at (800, 500) on a pile at (0, 300) starts the hand at
        // (920, 680), to the right of the tile's position and above it.
        startX = scene->heap->GetX() + tile->GetX() + 120.0f;
        startY = scene->heap->GetY() + tile->GetY() - 120.0f;
    }
    demoTile = makeDemoTile();
    hand1 = makeMovingHand(scene->GetRoot(), startX, startY);
    hand2 = makeMovingHand(scene->GetRoot(), startX, startY);
    startTimer(handTimer, kHandPeriodMs, fastdelegate::MakeDelegate(this, &BTPlace1PartState::HandAnimation));
    // The timer's first call is a whole period away, so the first round is started by hand.
    HandAnimation();
}

// First leg of a round: hand1 carries the tile face down for 1.5 seconds, and CannonAnimation
// takes over when it stops. The jump back to the start also lets a round begin cleanly if the
// timer fires during the one before.
void BTPlace1PartState::HandAnimation()
{
    if (!hand1 || !hand2 || !demoTile)
        return;
    carry(*hand1, *demoTile, false);
    hand1->SetVisible(true);
    hand2->SetVisible(false);
    jumpTo(*hand1, startX, startY);
    moveBy(*hand1, 0.0f, dropDistance, 1.5f);
    // If the callback is not accepted, the second leg starts right away, so the round does not end
    // with the tile still face down.
    if (!hand1->SetAnimationStoppedCallback(fastdelegate::MakeDelegate(this, &BTPlace1PartState::CannonAnimation),
                                            nullptr))
        CannonAnimation();
}

void BTPlace1PartState::CannonAnimation()
{
    if (!hand1 || !hand2 || !demoTile)
        return;
    carry(*hand2, *demoTile, true);
    hand1->SetVisible(false);
    hand2->SetVisible(true);
    // moveBy has already set hand1's position to the end of its leg, so hand2 appears exactly
    // there. The exchange of hands then looks like one hand whose tile has been turned over.
    jumpTo(*hand2, hand1->GetX(), hand1->GetY());
    moveBy(*hand2, 0.0f, 200.0f, 1.0f);
}

// Only listens in: the gesture goes on to the base class whatever happens here. The hint changes
// the first time tile 1 is dragged over the ship, and putHintShown keeps the many move events that
// follow from writing the label again.
bool BTPlace1PartState::ProcessEvent(Ptr<TEV::Component> component, const Kiln::GestureEvent* gesture)
{
    ShipBuildSceneReal* scene = GetScene();
    auto const* move = dynamic_cast<const Kiln::DragMoveGestureEvent*>(gesture);
    if (move && scene && !putHintShown && component.Get() == tile1(scene) && scene->thisShip &&
        scene->thisShip->IsOn(move->x, move->y)) {
        putHintShown = true;
        scene->ShowInstructionLabel(Kiln::String("put_the_component"));
    }
    return ShipBuildSceneReal::PlayingState::ProcessEvent(component, gesture);
}

// A drop on any cell passes, in any rotation. The base class deals with the drop first, then the
// demonstration is stopped, and SetState comes last because it replaces this lesson.
void BTPlace1PartState::HandleDropPartOnShipEvent(Ptr<EventDropPartOnShip> event)
{
    ShipBuildSceneReal::PlayingState::HandleDropPartOnShipEvent(event);
    ShipBuildSceneReal* scene = GetScene();
    stopTimer(handTimer);
    dropHand(hand1);
    dropHand(hand2);
    if (session && scene)
        session->SetState(new BTRotate1PartState(scene), true);
}

// Lesson 2 --------------------------------------------------------------------------------

BTRotate1PartState::BTRotate1PartState(ShipBuildSceneReal* scene) : ShipBuildSceneReal::PlayingState(scene) {}

BTRotate1PartState::~BTRotate1PartState()
{
    // Covers the way out by the second turn as well as a lesson ended early; after an earlier
    // dropHand this does nothing.
    dropHand(rotationHand);
}

void BTRotate1PartState::SetStateUI(bool on)
{
    ShipBuildSceneReal* scene = GetScene();
    if (!on) {
        dropHand(rotationHand);
        return;
    }
    // As in lesson 1, the hand itself shows that the set-up has been done, so running this again
    // does not add a second one.
    if (!scene || rotationHand)
        return;
    ShipPart* tile = tile1(scene);
    if (tile)
        tile->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, false);
    scene->ShowInstructionLabel(Kiln::String("tap_to_rotate"));
    rotationHand = makePointingHand(scene->GetRoot(), tutorialStates::kRotationHandImage, 346.0f);
    // Beside the tile, not over it: the player must see the tile turn.
    if (tile && scene->GetRoot())
        TutStatesHelper::PointHandAt(*rotationHand, tutorialStates::kRotationFingertip, *tile, *scene->GetRoot());
}

bool BTRotate1PartState::ProcessEvent(Ptr<TEV::Component> component, const Kiln::GestureEvent* gesture)
{
    return ShipBuildSceneReal::PlayingState::ProcessEvent(component, gesture);
}

// Turning a welded tile arrives as a drop on its own cell, which is why a lesson about turning
// counts drops. The first call finds dropCount 0 and returns with it at 1; the second goes on.
void BTRotate1PartState::HandleDropPartOnShipEvent(Ptr<EventDropPartOnShip> event)
{
    ShipBuildSceneReal::PlayingState::HandleDropPartOnShipEvent(event);
    ShipBuildSceneReal* scene = GetScene();
    // The first turn is practice; the second passes.
    if (dropCount++ == 0 || !scene || !session)
        return;
    dropHand(rotationHand);
    // The cell goes along as lastCell, so the next lesson can tell a further turn on it from a
    // real move.
    session->SetState(new BTFMove1PartState(scene, Ptr<ShipSlot>(droppedCell(event.Get(), session))), true);
}

// Lesson 3 --------------------------------------------------------------------------------

BTFMove1PartState::BTFMove1PartState(ShipBuildSceneReal* scene, Ptr<ShipSlot> last)
    : ShipBuildSceneReal::PlayingState(scene), lastCell(std::move(last))
{
}

BTFMove1PartState::~BTFMove1PartState()
{
    dropHand(hand);
}

void BTFMove1PartState::SetStateUI(bool on)
{
    ShipBuildSceneReal* scene = GetScene();
    if (!on) {
        dropHand(hand);
        return;
    }
    if (!scene || hand)
        return;
    Ship* ship = scene->thisShip.Get();
    if (ship)
        ship->SetBuildAcceptEvents();
    // The turning lesson left the tile taking taps only: a finger must be able to drag it.
    if (ShipPart* tile = tile1(scene))
        tile->SetBuildingAcceptEvents();
    scene->ShowInstructionLabel(Kiln::String("tap_to_move"));
    hand = makePointingHand(scene->GetRoot(), tutorialStates::kHandImage, 286.0f);
    // Lesson 1 accepted every cell, so the tile may already be on the first target. The player
    // could not make a move to it then, and the hand points at the alternative cell instead.
    targetCell = ship && ship->GetPart(kFirstTarget) ? kFirstTargetTaken : kFirstTarget;
    placeHand();
}

// Called once for each target, with targetCell set beforehand. If the hand, the cell or the root
// is missing, the hand stays where it is.
void BTFMove1PartState::placeHand()
{
    ShipBuildSceneReal* scene = GetScene();
    Ship* ship = scene ? scene->thisShip.Get() : nullptr;
    Ptr<ShipSlot> const cell = ship ? ship->GetSlot(targetCell) : nullptr;
    if (!hand || !cell || !scene->GetRoot())
        return;
    // The fingertip at the cell's edge, the hand beside it: the cell stays in sight.
    TutStatesHelper::PointHandAt(*hand, tutorialStates::kFingertip, *cell, *scene->GetRoot());
}

bool BTFMove1PartState::ProcessEvent(Ptr<TEV::Component> component, const Kiln::GestureEvent* gesture)
{
    return ShipBuildSceneReal::PlayingState::ProcessEvent(component, gesture);
}

// Two moves are asked for: reaching targetCell first switches it to kSecondTarget and moves the
// hand there, and reaching that one ends the lesson. A visit to the second cell before the first
// does not count.
void BTFMove1PartState::HandleDropPartOnShipEvent(Ptr<EventDropPartOnShip> event)
{
    ShipBuildSceneReal::PlayingState::HandleDropPartOnShipEvent(event);
    ShipBuildSceneReal* scene = GetScene();
    Ptr<ShipSlot> const cell(droppedCell(event.Get(), session));
    if (!cell || !scene)
        return;
    // A drop on the same cell is a turn, not a move.
    if (cell == lastCell)
        return;
    // Updated for moves to other cells too, so that turning the tile there is again not taken for
    // a move.
    lastCell = cell;
    if (cell->index != targetCell)
        return;
    if (!secondPhase) {
        secondPhase = true;
        targetCell = kSecondTarget;
        placeHand();
        return;
    }
    dropHand(hand);
    // The hand has been dropped already, and the session's move to the next lesson is left until
    // last because it replaces this one.
    if (session)
        session->SetState(new BTMove1PartState(scene), true);
}

// Lesson 4 --------------------------------------------------------------------------------

BTMove1PartState::BTMove1PartState(ShipBuildSceneReal* scene) : ShipBuildSceneReal::PlayingState(scene) {}

BTMove1PartState::~BTMove1PartState()
{
    stopTimer(handTimer);
    dropHand(hand);
}

void BTMove1PartState::SetStateUI(bool on)
{
    ShipBuildSceneReal* scene = GetScene();
    if (!on) {
        stopTimer(handTimer);
        dropHand(hand);
        return;
    }
    if (!scene || hand)
        return;
    if (scene->thisShip)
        scene->thisShip->SetBuildAcceptEvents();
    ShipPart* tile = tile1(scene);
    if (tile) {
        tile->SetBuildingAcceptEvents();
        // The tile sits on the ship now and not on the pile, so its place is asked for in world
        // coordinates. The shift of (120, -120) is the one lesson 1 uses: a tile at (700, 1200)
        // starts the hand at (820, 1080).
        CIwFVec2 const at = tile->GetWorldPos2(CIwFVec2(0.0f, 0.0f));
        startX = at.x + 120.0f;
        startY = at.y - 120.0f;
    }
    demoTile = makeDemoTile();
    if (demoTile && tile) {
        demoTile->faceUp = true;
        demoTile->updateSide();
        // The demonstration copies the turn the player has given the tile, so that the carried
        // picture looks like the one on the ship.
        demoTile->previousRotation = demoTile->rotation;
        demoTile->setPartRotation(tile->rotation);
    }
    hand = makeMovingHand(scene->GetRoot(), startX, startY);
    if (demoTile)
        carry(*hand, *demoTile, true);
    startTimer(handTimer, kHandPeriodMs, fastdelegate::MakeDelegate(this, &BTMove1PartState::HandAnimation));
    // The first round, started here because the timer calls HandAnimation only after a full
    // period.
    moveBy(*hand, 0.0f, -700.0f, 1.5f);
    scene->ShowInstructionLabel(Kiln::String("drag_the_component_back"));
}

// moveBy counts from the present position. Without the jump back, each round would begin 700 units
// further up than the one before, and the hand would soon be off the screen.
void BTMove1PartState::HandAnimation()
{
    if (!hand)
        return;
    jumpTo(*hand, startX, startY);
    moveBy(*hand, 0.0f, -700.0f, 1.5f);
}

bool BTMove1PartState::ProcessEvent(Ptr<TEV::Component> component, const Kiln::GestureEvent* gesture)
{
    return ShipBuildSceneReal::PlayingState::ProcessEvent(component, gesture);
}

// Any tile dropped on the pile ends the lesson; the event is not looked at more closely. The next
// lesson is handed tutorialParts[1], one of the tiles that have lain hidden at the pile's centre.
void BTMove1PartState::HandleDropPartOnHeapEvent(Ptr<EventDropPartOnHeap> event)
{
    ShipBuildSceneReal::PlayingState::HandleDropPartOnHeapEvent(event);
    ShipBuildSceneReal* scene = GetScene();
    stopTimer(handTimer);
    dropHand(hand);
    if (session && scene)
        session->SetState(new BTPlace2PartState(scene, scene->tutorialParts[1]), true);
}

// The forced-drag lessons -----------------------------------------------------------------

BTPForceDragState::BTPForceDragState(ShipBuildSceneReal* scene, Ptr<ShipPart> forced)
    : ShipBuildSceneReal::PlayingState(scene), forcedPart(std::move(forced))
{
}

// BTInitState stretched this tile's margin over the pile, and it is still stretched if no drag
// ever started. Left that way, the tile would go on catching touches on the whole pile in later
// lessons.
BTPForceDragState::~BTPForceDragState()
{
    if (forcedPart)
        forcedPart->hitMargin = TEV::Component::Margin();
}

// Brings the whole pile back to full colour, since the player may reach for any tile. The loop
// fades the lesson's tile as well while it lies there, so its animations are stopped before it is
// made transparent.
void BTPForceDragState::SetStateUI(bool on)
{
    ShipBuildSceneReal* scene = GetScene();
    if (!on || !scene)
        return;
    if (scene->heap)
        for (Ptr<ShipPart> const& tile : scene->heap->GetParts()) {
            tile->BeginAnimation();
            tile->SetModelColour(CIwColour{255, 255, 255, 255});
            tile->CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::AnimEaseType(0));
        }
    if (forcedPart) {
        forcedPart->ClearNonFlipAnimations();
        TutStatesHelper::WantDragThisPartInit(forcedPart.Get());
    }
}

// Whichever pile tile the player touches, the lesson's own tile takes its place and is the one
// dragged, so the player seems to choose freely while the lesson knows what comes. This needs a
// part handler and a pile, and it lasts until the first drag ends and clears forcing. Other
// gestures go the usual way through the base class.
bool BTPForceDragState::ProcessEvent(Ptr<TEV::Component> component, const Kiln::GestureEvent* gesture)
{
    ShipBuildSceneReal* scene = GetScene();
    auto* tile = dynamic_cast<ShipPart*>(component.Get());
    ShipPartEventsHandler* handler = scene ? scene->GetPartEventsHandler() : nullptr;
    if (!forcing || !forcedPart || !tile || !tile->Is(ShipPart::CLASS_NAME) || !handler || !scene->heap)
        return ShipBuildSceneReal::PlayingState::ProcessEvent(component, gesture);
    if (auto const* start = dynamic_cast<const Kiln::DragStartGestureEvent*>(gesture)) {
        std::vector<Ptr<ShipPart>> const pile = scene->heap->GetParts();
        // From the back of the list, so that where two tiles overlap the later one is taken. The
        // lesson's tile is skipped: with its wide margin it would answer for almost any touch and
        // hide which tile the finger is on.
        for (auto it = pile.rbegin(); it != pile.rend(); ++it) {
            ShipPart* touched = it->Get();
            if (touched == forcedPart.Get() || !touched->IsOn(start->x, start->y))
                continue;
            // The lesson's tile lies where the touched one lies and is the one taken.
            forcedPart->SetPosition(touched->GetX(), touched->GetY());
            forcedPart->SetAngle(touched->GetAngle());
            // The tile now lies at a real place and needs its ordinary touch area again.
            forcedPart->hitMargin = TEV::Component::Margin();
            forcedPart->SetModelAlpha(255);
            return handler->onDragStart(forcedPart.Get(), start->touchId, start->x, start->y);
        }
        // A touch on no tile: the player tries again.
        return true;
    }
    if (auto const* end = dynamic_cast<const Kiln::DragEndGestureEvent*>(gesture)) {
        // One forced drag is enough: from here on, gestures take the usual path, and the pile is
        // dimmed so that the lesson's tile stands out.
        forcing = false;
        if (scene->heap)
            for (Ptr<ShipPart> const& other : scene->heap->GetParts()) {
                other->BeginAnimation();
                other->SetModelColour(
                    CIwColour{tutorialStates::kDimmed, tutorialStates::kDimmed, tutorialStates::kDimmed, 255});
                other->CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::AnimEaseType(0));
            }
        // The loop above may have begun to dim this tile too. That fade is stopped before the
        // colour is set, or the tile would end up grey with the rest.
        forcedPart->ClearNonFlipAnimations();
        forcedPart->SetModelColour(CIwColour{255, 255, 255, 255});
        return handler->onDragEnd(tile, end->touchId, end->x, end->y);
    }
    return ShipBuildSceneReal::PlayingState::ProcessEvent(component, gesture);
}

// Lesson 5 --------------------------------------------------------------------------------

BTPlace2PartState::BTPlace2PartState(ShipBuildSceneReal* scene, Ptr<ShipPart> tile)
    : BTPForceDragState(scene, std::move(tile))
{
}

BTPlace2PartState::~BTPlace2PartState()
{
    // The ghost hangs on the ship, which outlives the lesson, so it has to be taken off and not
    // merely let go.
    if (ghostPart)
        ghostPart->RemoveFromParent();
    ghostPart = nullptr;
}

// Three passes lead through here: the first opens the warehouse page, the second sets up the drag
// when that page closes, the third moves on to the next lesson after the welding page. done is
// tested first because warehousePageShown stays set and would catch the third pass as well.
void BTPlace2PartState::SetStateUI(bool on)
{
    ShipBuildSceneReal* scene = GetScene();
    if (!on || !scene || !session)
        return;
    if (done) {
        session->SetState(new BTPlace3PartState(scene), true);
        return;
    }
    if (warehousePageShown) {
        BTPForceDragState::SetStateUI(on);
        if (ShipPart* tile = tile1(scene))
            tile->SetAcceptingEvent(Kiln::DragGestureEvent::CLASS_NAME, true);
        scene->ShowInstructionLabel(Kiln::String("reveal_another_component"));
        scene->HighlightInstructionLabel();
        return;
    }
    warehousePageShown = true;
    Kiln::String const page(tutorialStates::kWarehousePage);
    InfoWindowComponent::_infoWindowsList.push_back(page);
    session->SetSubState(new InfoDelayState(scene, page, 200.0f, Kiln::String()), true);
    if (Game* game = GetZUDeze())
        game->GetAnalytics().TutorialStep(Kiln::String("3ComponentWarehouse"), 3);
}

// The flip is where the tile shows its face. Only then does the lesson let the ship take events
// and show the ghost with the cell and turn to aim for.
void BTPlace2PartState::HandleFlipPartEvent(Ptr<EventFlipPart> event)
{
    BTPForceDragState::HandleFlipPartEvent(event);
    ShipBuildSceneReal* scene = GetScene();
    if (!scene)
        return;
    if (scene->thisShip)
        scene->thisShip->SetBuildAcceptEvents();
    ShowHint();
}

// May run again on another flip, so an earlier ghost is taken off first; otherwise two would flash
// on the same cell.
void BTPlace2PartState::ShowHint()
{
    ShipBuildSceneReal* scene = GetScene();
    if (!scene)
        return;
    scene->ShowInstructionLabel(Kiln::String("place_the_cabin"));
    if (ghostPart)
        ghostPart->RemoveFromParent();
    ghostPart = makeTile(BTInitState::kPlayerTiles[1]);
    TutStatesHelper::SetShadowPart(scene, ghostPart.Get(), kTargetRotation, kTargetCell);
}

void BTPlace2PartState::HandleDropPartOnShipEvent(Ptr<EventDropPartOnShip> event)
{
    BTPForceDragState::HandleDropPartOnShipEvent(event);
    ShipBuildSceneReal* scene = GetScene();
    ShipSlot const* cell = droppedCell(event.Get(), session);
    // done shuts this off after success, so that dropping or turning the tile once more does not
    // open the page again.
    if (done || !scene || !cell || cell->index != kTargetCell)
        return;
    // On the right cell with the wrong turn, the player is told to tap. Each tap that turns the
    // tile comes back here as a new drop, so the lesson passes as soon as the turn fits.
    if (event->rotation == kTargetRotation)
        Done();
    else
        scene->ShowInstructionLabel(Kiln::String("tap_cabin_to_rotate"));
}

void BTPlace2PartState::Done()
{
    ShipBuildSceneReal* scene = GetScene();
    if (!scene || !session)
        return;
    session->SetSubState(new InfoDelayState(scene, Kiln::String(tutorialStates::kWeldingPage), 200.0f, Kiln::String()),
                         true);
    if (Game* game = GetZUDeze())
        game->GetAnalytics().TutorialStep(Kiln::String("4Welding"), 4);
    // Read when the page closes and SetStateUI runs again; that pass starts the next lesson. If it
    // were left unset, the lesson would begin its drag over again.
    done = true;
    if (ghostPart)
        ghostPart->RemoveFromParent();
    ghostPart = nullptr;
}

// ---- What the later lessons share ------------------------------------------------------

namespace {

// Full colour or dimmed, over the components' usual animation time.
void fadeHeap(ShipBuildSceneReal& scene, uint8_t grey, const ShipPart* except = nullptr)
{
    if (!scene.heap)
        return;
    for (Ptr<ShipPart> const& tile : scene.heap->GetParts()) {
        // The exception keeps its colour. BTPlace5PartState uses it to leave the engine bright
        // when it has gone back to a dimmed pile.
        if (tile.Get() == except)
            continue;
        tile->BeginAnimation();
        tile->SetModelColour(CIwColour{grey, grey, grey, 255});
        tile->CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::AnimEaseType(0));
    }
}

// The one tile the lesson is about: bright at once among the dimmed, and it may be moved.
void lightAtOnce(ShipPart* tile)
{
    if (!tile)
        return;
    // A fade started by fadeHeap may still be running on the tile and would carry on towards grey,
    // so it is stopped first. For the same reason callers dim the pile before they light the tile.
    tile->ClearNonFlipAnimations();
    setTileColour(*tile, 255, false);
    tile->SetBuildingAcceptEvents();
}

void shipTakesTaps(ShipBuildSceneReal* scene)
{
    if (scene && scene->thisShip)
        scene->thisShip->SetBuildAcceptEvents();
}

// Appended in this order, the player can page back through them later.
void addPages(std::initializer_list<const char*> pages)
{
    for (const char* page : pages)
        InfoWindowComponent::_infoWindowsList.push_back(Kiln::String(page));
}

// Lays the page over the lesson as a sub-state, so the lesson itself stays in place. When the page
// is done, SetStateUI runs again and reads the lesson's flags, so a caller sets them in the same
// handler that calls this. Without a scene or session nothing opens.
void pagePause(ShipBuildSceneReal* scene, TEV::EventSession* session, const char* page)
{
    if (scene && session)
        session->SetSubState(
            new InfoDelayState(scene, Kiln::String(page), tutorialStates::kAfterPageMs, Kiln::String()), true);
}

// The number passed here also leads the name, as in "5Connectors" and 5, so both have to change
// together.
void tutorialStep(const char* name, int32_t number)
{
    if (Game* game = GetZUDeze())
        game->GetAnalytics().TutorialStep(Kiln::String(name), number);
}

void runDialogue(const char* item)
{
    if (Game* game = GetZUDeze(); game && game->campaignScript)
        game->campaignScript->RunItemFromMission(Kiln::String(item));
}

CampaignScriptHandler* scriptHandler()
{
    Game* game = GetZUDeze();
    return game ? game->GetCampaignScriptHandler().Get() : nullptr;
}

// There is one callback for all dialogues: setting it replaces the one before, and an empty
// delegate clears it.
void setDialogueFinished(fastdelegate::FastDelegate0<void> callback)
{
    if (CampaignScriptHandler* handler = scriptHandler())
        handler->dialogHiddenCallback = callback;
}

// Empties the dialogue-finished callback when it still calls this lesson, so that a later
// lesson's own callback stays.
template <class Lesson>
void forgetDialogue(Lesson* lesson, std::initializer_list<void (Lesson::*)()> methods)
{
    // Two delegates are equal when both the object and the method match. A callback set by another
    // lesson, even one of the same class, is therefore left alone.
    CampaignScriptHandler* handler = scriptHandler();
    if (!handler)
        return;
    for (auto method : methods)
        if (handler->dialogHiddenCallback == fastdelegate::MakeDelegate(lesson, method))
            handler->dialogHiddenCallback.clear();
}

// The lessons ask this before they wait for a dialogue or act for the player, because a replay
// already carries the moves that followed. A missing session counts as not loading.
bool sessionLoading(TEV::EventSession* session)
{
    return session && session->IsLoading();
}

// The instructor: the building AI of the session's second player.
TuTBuildingRealAI* instructor()
{
    // Null when there is no second player, or when that player is not run by the tutorial's AI.
    // Each caller tests for this and leaves out the instructor's part.
    std::vector<Player*> const players = ShipBuildSceneBase::SessionPlayers();
    Player* second = players.size() > 1 ? players[1] : nullptr;
    return second ? dynamic_cast<TuTBuildingRealAI*>(second->buildingAI.Get()) : nullptr;
}

void opponentsMiniaturesTakeTaps(TEV::EventSession* session)
{
    Player const* here = session ? dynamic_cast<Player*>(session->GetThisPlayer().Get()) : nullptr;
    for (Player* player : ShipBuildSceneBase::SessionPlayers())
        if (player != here && !player->IsThisPlayer() && player->shipMiniature)
            player->shipMiniature->SetAcceptEvents();
}

// A fresh ghost of the recipe's tile on the cell; an earlier ghost goes.
void showGhost(ShipBuildSceneReal* scene, Ptr<ShipPart>& ghost, const BTInitState::TileRecipe& recipe, int32_t rotation,
               int32_t cell)
{
    if (ghost)
        ghost->RemoveFromParent();
    ghost = makeTile(recipe);
    TutStatesHelper::SetShadowPart(scene, ghost.Get(), rotation, cell);
}

// Leaves the pointer empty, so it may be called again, for instance from the destructor after the
// lesson has already dropped its ghost.
void dropGhost(Ptr<ShipPart>& ghost)
{
    if (ghost)
        ghost->RemoveFromParent();
    ghost = nullptr;
}

// A ghost of tile 1, the gun, for the cannon lesson.
BTInitState::TileRecipe const& gunRecipe()
{
    return BTInitState::kPlayerTiles[0];
}

}  // namespace

// Lesson 7 --------------------------------------------------------------------------------

BTPlace3PartState::BTPlace3PartState(ShipBuildSceneReal* scene) : BTPForceDragState(scene, scene->tutorialParts[2])
{
    // Written here, before the first SetStateUI, which then only has to highlight the text. The
    // scene is used unchecked, here and for the base class's tile, so whoever makes this lesson
    // has to test it first.
    scene->ShowInstructionLabel(Kiln::String("reveal_another_component_welding"));
}

BTPlace3PartState::~BTPlace3PartState()
{
    dropGhost(ghostPart);
}

// The two flags pick the stage. Without welded the forced drag is set up; welded alone asks the
// player to move the tile about; with exposedLesson the ghost shows the better position. The flags
// change in the drop handler, just before or after it opens a page.
void BTPlace3PartState::SetStateUI(bool on)
{
    ShipBuildSceneReal* scene = GetScene();
    if (!on || !scene)
        return;
    scene->HighlightInstructionLabel();
    if (!welded) {
        BTPForceDragState::SetStateUI(on);
        return;
    }
    shipTakesTaps(scene);
    if (forcedPart)
        forcedPart->SetBuildingAcceptEvents();
    if (exposedLesson) {
        scene->ShowInstructionLabel(Kiln::String("place_the_component_to_better_position"));
        showGhost(scene, ghostPart, BTInitState::kPlayerTiles[2], kTargetRotation, kTargetCell);
        return;
    }
    scene->ShowInstructionLabel(Kiln::String("try_to_move"));
}

void BTPlace3PartState::HandleFlipPartEvent(Ptr<EventFlipPart> event)
{
    BTPForceDragState::HandleFlipPartEvent(event);
    ShipBuildSceneReal* scene = GetScene();
    if (!scene)
        return;
    shipTakesTaps(scene);
    scene->ShowInstructionLabel(Kiln::String("add_the_cabin"));
}

// Neither flag set means the first weld, welded alone counts moves, and exposedLesson waits for
// the ghost's cell and turn. The cell is not compared with the last one here, so turning the tile
// where it lies counts as a move too.
void BTPlace3PartState::HandleDropPartOnShipEvent(Ptr<EventDropPartOnShip> event)
{
    BTPForceDragState::HandleDropPartOnShipEvent(event);
    ShipSlot const* cell = droppedCell(event.Get(), session);
    if (!cell)
        return;
    // One step per drop: the drop that opens a page does not also end the lesson.
    if (welded && !exposedLesson) {
        // The first weld is not a move: counting starts with the next drop.
        ++moveCount;
        // After kMovesBeforeHint drops, one on either hint cell is enough; after kMovesAnywhere,
        // any cell will do. A player who misses the hint cells is therefore not held in this step.
        bool const onAHintCell = cell->index == kHintCellA || cell->index == kHintCellB;
        if (moveCount >= kMovesBeforeHint && (onAHintCell || moveCount >= kMovesAnywhere))
            OpenCon();
    } else if (exposedLesson) {
        if (cell->index == kTargetCell && event->rotation == kTargetRotation)
            FinalDrop();
    } else {
        addPages({tutorialStates::kConnectorsPage, tutorialStates::kConnectors2Page, tutorialStates::kConnectors3Page});
        pagePause(GetScene(), session, tutorialStates::kConnectorsPage);
        welded = true;
        tutorialStep("5Connectors", 5);
    }
}

// exposedLesson is set first, so that SetStateUI shows the ghost and the new instruction when the
// page closes, and so that the next drop is judged by the ghost's cell.
void BTPlace3PartState::OpenCon()
{
    exposedLesson = true;
    addPages({tutorialStates::kOpenConnectorsPage});
    pagePause(GetScene(), session, tutorialStates::kOpenConnectorsPage);
    tutorialStep("6ExposedConnectors", 6);
}

void BTPlace3PartState::FinalDrop()
{
    ShipBuildSceneReal* scene = GetScene();
    dropGhost(ghostPart);
    // The cabin takes no more touches from here on and stays on the cell the lesson asked for.
    if (forcedPart)
        forcedPart->ClearAcceptingEvent();
    if (scene && session)
        session->SetState(new BTPlace4PartState(scene), true);
}

// Lesson 8 --------------------------------------------------------------------------------

BTPlace4PartState::BTPlace4PartState(ShipBuildSceneReal* scene) : ShipBuildSceneReal::PlayingState(scene) {}

BTPlace4PartState::~BTPlace4PartState()
{
    dropGhost(ghostPart);
}

// The stages are tested from the later to the earlier, because cabinPageShown stays set once the
// first pass has opened the cabin page. That flag alone leads to the first ghost; after the cannon
// pages aheadTarget takes over, and after the restrictions page bestTarget.
void BTPlace4PartState::SetStateUI(bool on)
{
    ShipBuildSceneReal* scene = GetScene();
    if (!on || !scene || !session)
        return;
    fadeHeap(*scene, tutorialStates::kDimmed);
    lightAtOnce(tile1(scene));
    if (aheadTarget) {
        shipTakesTaps(scene);
        scene->ShowInstructionLabel(Kiln::String("lets_move"));
        if (!ghostPart)
            ghostPart = makeTile(gunRecipe());
        TutStatesHelper::SetShadowPart(scene, ghostPart.Get(), 0, kAheadCell);
    } else if (bestTarget) {
        shipTakesTaps(scene);
        scene->ShowInstructionLabel(Kiln::String("find_best_position"));
    } else if (cabinPageShown) {
        scene->ShowInstructionLabel(Kiln::String("time_to_place"));
        showGhost(scene, ghostPart, gunRecipe(), kFirstGhostRotation, kFirstCell);
    } else {
        // The cabin lies still now, facing forward, while its page explains it.
        if (ShipPart* cabin = scene->tutorialParts[2].Get()) {
            cabin->ClearAcceptingEvent();
            cabin->previousRotation = cabin->rotation;
            cabin->rotation = 0;
            // A full circle, the angle SetShadowPart works out for rotation 0 as well: 360
            // degrees, or 6.28.
            cabin->SetAngle(2.0f * tutorialStates::kPi);
        }
        cabinPageShown = true;
        addPages({tutorialStates::kCabinsPage});
        pagePause(scene, session, tutorialStates::kCabinsPage);
        tutorialStep("7Cabins", 7);
    }
}

void BTPlace4PartState::HandleDropPartOnShipEvent(Ptr<EventDropPartOnShip> event)
{
    ShipBuildSceneReal::PlayingState::HandleDropPartOnShipEvent(event);
    ShipSlot const* cell = droppedCell(event.Get(), session);
    if (!cell)
        return;
    // Each step listens for its own target only.
    if (firstTarget) {
        shipTakesTaps(GetScene());
        if (cell->index == kFirstCell)
            DropedOnFirstPosition();
    }
    // Not an else: DropedOnFirstPosition may just have set aheadTarget, and the same drop is then
    // tested here too. It passes only if its cell is also kAheadCell and the gun points forward.
    if (aheadTarget && cell->index == kAheadCell && event->rotation == 0)
        DropedPointForward();
    if (bestTarget && cell->index == kBestCell && event->rotation == 0)
        DropedFinal();
}

void BTPlace4PartState::DropedOnFirstPosition()
{
    firstTarget = false;
    aheadTarget = true;
    addPages({tutorialStates::kCannonsPage, tutorialStates::kCannons2Page});
    pagePause(GetScene(), session, tutorialStates::kCannonsPage);
    // Kept: it shows again on the next cell.
    if (ghostPart)
        ghostPart->RemoveFromParent();
    tutorialStep("8Cannons", 8);
}

// Hands over from aheadTarget to bestTarget, so exactly one of the step flags is on while the page
// is open. The ghost goes for good this time: in the last step the player has to find the cell
// without it.
void BTPlace4PartState::DropedPointForward()
{
    firstTarget = false;
    aheadTarget = false;
    bestTarget = true;
    // The rules window lists this page itself when it shows it.
    pagePause(GetScene(), session, tutorialStates::kCannonLimitsPage);
    dropGhost(ghostPart);
    tutorialStep("9CannonRestrictions", 9);
}

// bestTarget is cleared before the state changes, so that this drop cannot be taken for a success
// twice.
void BTPlace4PartState::DropedFinal()
{
    bestTarget = false;
    ShipBuildSceneReal* scene = GetScene();
    if (scene && session)
        session->SetState(new BTPlace5PartState(scene), true);
}

// Lesson 9 --------------------------------------------------------------------------------

BTPlace5PartState::BTPlace5PartState(ShipBuildSceneReal* scene) : BTPForceDragState(scene, scene->tutorialParts[3]) {}

// The dialogue handler belongs to the game and outlives the lesson. A callback left in it would
// call an object that is gone.
BTPlace5PartState::~BTPlace5PartState()
{
    forgetDialogue(this, {&BTPlace5PartState::OnDialogFinished, &BTPlace5PartState::FinalDrop});
    dropGhost(ghostPart);
}

void BTPlace5PartState::SetStateUI(bool on)
{
    ShipBuildSceneReal* scene = GetScene();
    if (!on || !scene)
        return;
    fadeHeap(*scene, tutorialStates::kDimmed);
    // Tested before wrongTile, which stays set even after the engine has been welded and would
    // otherwise keep the scolding text on the screen.
    if (enginePlaced) {
        if (scene->heap)
            scene->heap->SetBuildingAcceptEvents();
        fadeHeap(*scene, 255);
        shipTakesTaps(scene);
        if (forcedPart)
            forcedPart->SetBuildingAcceptEvents();
        scene->ShowInstructionLabel(Kiln::String("nice_now_lets"));
    } else if (wrongTile) {
        fadeHeap(*scene, tutorialStates::kDimmed);
        lightAtOnce(forcedPart.Get());
        scene->ShowInstructionLabel(Kiln::String("ah_that_rude_guy"));
    } else {
        BTPForceDragState::SetStateUI(on);
        scene->ShowInstructionLabel(Kiln::String("well_placed_gun"));
    }
}

// Starting to drag any tile but the engine is taken and answered with the wrong-tile dialogue, at
// every stage, as no flag is asked. A drag start that arrives on the engine itself, helped by its
// wide margin, goes on to the forced drag.
bool BTPlace5PartState::ProcessEvent(Ptr<TEV::Component> component, const Kiln::GestureEvent* gesture)
{
    auto* tile = dynamic_cast<ShipPart*>(component.Get());
    if (tile && tile->Is(ShipPart::CLASS_NAME) && dynamic_cast<const Kiln::DragStartGestureEvent*>(gesture) &&
        tile != forcedPart.Get()) {
        AnotherPartPicked();
        return true;
    }
    return BTPForceDragState::ProcessEvent(component, gesture);
}

// Puts the lesson back to waiting for the engine: enginePlaced goes off and wrongTile opens the
// short way through the drop handler. ResetUIState runs before the ship and the engine are set to
// take events, so that it cannot undo that.
void BTPlace5PartState::AnotherPartPicked()
{
    ShipBuildSceneReal* scene = GetScene();
    runDialogue("tutorialEngineWrong");
    enginePlaced = false;
    wrongTile = true;
    if (scene) {
        scene->ResetUIState();
        shipTakesTaps(scene);
    }
    if (forcedPart)
        forcedPart->SetBuildingAcceptEvents();
    setDialogueFinished(fastdelegate::MakeDelegate(this, &BTPlace5PartState::OnDialogFinished));
}

// The callback is emptied first, so that the end of another dialogue does not come back here.
void BTPlace5PartState::OnDialogFinished()
{
    setDialogueFinished({});
    if (ShipBuildSceneReal* scene = GetScene())
        scene->ShowInstructionLabel(Kiln::String("move_engine"));
}

void BTPlace5PartState::HandleFlipPartEvent(Ptr<EventFlipPart> event)
{
    BTPForceDragState::HandleFlipPartEvent(event);
    SuggestPosition();
}

void BTPlace5PartState::SuggestPosition()
{
    ShipBuildSceneReal* scene = GetScene();
    if (!scene)
        return;
    scene->ShowInstructionLabel(Kiln::String("place_it_to"));
    // Set on a flip and not before, so a drop counts as reaching the ghost's cell only once the
    // ghost has been shown.
    suggested = true;
    showGhost(scene, ghostPart, BTInitState::kPlayerTiles[3], 0, kGhostCell);
}

// There are two ways to pass. The usual one is the ghost's cell, which opens the engine pages,
// followed by a move to kBackCell and the clever-move dialogue. After a wrong tile, the engine at
// kBackCell with rotation 0 passes at once.
void BTPlace5PartState::HandleDropPartOnShipEvent(Ptr<EventDropPartOnShip> event)
{
    BTPForceDragState::HandleDropPartOnShipEvent(event);
    ShipBuildSceneReal* scene = GetScene();
    ShipSlot const* cell = droppedCell(event.Get(), session);
    if (!cell || !scene)
        return;
    int32_t const index = int32_t(cell->index);
    // Droped sets enginePlaced, so the tests further down go on in the same call as if the engine
    // had been in place before.
    if (suggested) {
        shipTakesTaps(scene);
        if (index == kGhostCell && event->rotation == 0)
            Droped();
    }
    // Another tile touched and the engine welded right as well: the engine facing forward
    // at the back passes at once, without the clever-move dialogue.
    if (wrongTile && index == kBackCell && event->rotation == 0) {
        FinalDrop();
        return;
    }
    if (!enginePlaced)
        return;
    if (index == kBackCell) {
        CleverMove();
        return;
    }
    // The engine had gone back to the pile and is on the ship again, on a cell other than
    // kBackCell. The instruction, the colours and the pile's events are set as they were before
    // that detour.
    if (putBack) {
        scene->ShowInstructionLabel(Kiln::String("nice_now_lets"));
        putBack = false;
        fadeHeap(*scene, 255);
        if (scene->heap)
            scene->heap->SetBuildingAcceptEvents();
    }
}

void BTPlace5PartState::HandleDropPartOnHeapEvent(Ptr<EventDropPartOnHeap> event)
{
    BTPForceDragState::HandleDropPartOnHeapEvent(event);
    ShipBuildSceneReal* scene = GetScene();
    ShipPart* engine = forcedPart.Get();
    // Only the engine itself counts, and only face up. Another tile, or an engine that has not
    // been flipped yet, leaves the instruction as it is.
    if (!scene || !engine || !event || event->GetComponent(session) != engine || !engine->faceUp)
        return;
    scene->ShowInstructionLabel(Kiln::String("put_engine_back"));
    putBack = true;
    scene->ResetUIState();
    engine->SetBuildingAcceptEvents();
    shipTakesTaps(scene);
    fadeHeap(*scene, tutorialStates::kDimmed, engine);
}

void BTPlace5PartState::Droped()
{
    // suggested goes off, so a later drop on the ghost's cell does not open the pages again, and
    // enginePlaced turns the lesson to the move that follows.
    suggested = false;
    enginePlaced = true;
    dropGhost(ghostPart);
    addPages({tutorialStates::kEnginesPage, tutorialStates::kEngineLimitsPage});
    pagePause(GetScene(), session, tutorialStates::kEnginesPage);
    tutorialStep("10Engines", 10);
}

void BTPlace5PartState::CleverMove()
{
    if (ShipBuildSceneReal* scene = GetScene())
        scene->HideInstructionLabel();
    runDialogue("tutorialEngineClever");
    // A replay does not wait for the dialogue: the lesson stays where it is.
    if (!sessionLoading(session))
        setDialogueFinished(fastdelegate::MakeDelegate(this, &BTPlace5PartState::FinalDrop));
}

// Reached from the dialogue's end or straight from a drop. In the second case the wrong-tile
// dialogue may still be open, and its callback is dropped so that "move_engine" does not appear
// over the next lesson's text.
void BTPlace5PartState::FinalDrop()
{
    forgetDialogue(this, {&BTPlace5PartState::OnDialogFinished, &BTPlace5PartState::FinalDrop});
    ShipBuildSceneReal* scene = GetScene();
    if (scene && session)
        session->SetState(new BTPlace6PartState(scene), true);
}

// Lesson 10 -------------------------------------------------------------------------------

BTPlace6PartState::BTPlace6PartState(ShipBuildSceneReal* scene) : BTPForceDragState(scene, scene->tutorialParts[4]) {}

BTPlace6PartState::~BTPlace6PartState() = default;

// Two passes: the first sets up the forced drag of the cargo hold, the second, after the cargo
// page, finds cargoPlaced set and starts the instructor's part.
void BTPlace6PartState::SetStateUI(bool on)
{
    ShipBuildSceneReal* scene = GetScene();
    if (!on || !scene || !session)
        return;
    if (cargoPlaced) {
        session->SetState(new BTAIStartState(scene), true);
        return;
    }
    BTPForceDragState::SetStateUI(on);
    scene->ShowInstructionLabel(Kiln::String("great_there_are_no_more"));
}

void BTPlace6PartState::HandleFlipPartEvent(Ptr<EventFlipPart> event)
{
    BTPForceDragState::HandleFlipPartEvent(event);
    if (ShipBuildSceneReal* scene = GetScene())
        scene->ShowInstructionLabel(Kiln::String("find_a_good_position"));
}

void BTPlace6PartState::HandleDropPartOnShipEvent(Ptr<EventDropPartOnShip> event)
{
    BTPForceDragState::HandleDropPartOnShipEvent(event);
    shipTakesTaps(GetScene());
    ShipSlot const* cell = droppedCell(event.Get(), session);
    // The hold looks the same turned half way round: either sideways turn is right.
    if (!cargoPlaced && cell && int32_t(cell->index) == kTargetCell && (event->rotation == 1 || event->rotation == 3))
        Droped();
}

void BTPlace6PartState::Droped()
{
    // Closes the test in the drop handler, so turning the hold again while the page is coming up
    // does not open it twice.
    cargoPlaced = true;
    addPages({tutorialStates::kCargoPage, tutorialStates::kCargo2Page});
    pagePause(GetScene(), session, tutorialStates::kCargoPage);
    tutorialStep("11CargoHolds", 11);
}

// The instructor's demonstration ----------------------------------------------------------

BTAIStartState::BTAIStartState(ShipBuildSceneReal* scene) : ShipBuildSceneReal::PlayingState(scene) {}

BTAIStartState::~BTAIStartState()
{
    // Both the dialogue handler and the instructor may hold a callback into this state and outlive
    // it. Each is emptied only if it still points here.
    forgetDialogue(this, {&BTAIStartState::StartAI});
    if (TuTBuildingRealAI* ai = instructor();
        ai && ai->finishedCallback == fastdelegate::MakeDelegate(this, &BTAIStartState::AIFinished))
        ai->finishedCallback.clear();
}

// The rest of this state hangs together by callbacks: the dialogue's end calls StartAI, the
// instructor's script then runs, and its end calls AIFinished, which starts the next lesson.
// During a replay the first link is not set.
void BTAIStartState::SetStateUI(bool on)
{
    if (!on)
        return;
    runDialogue("tutorialAIBuilding");
    // A replay has the instructor's moves in its log: the instructor itself stays paused.
    if (!sessionLoading(session))
        setDialogueFinished(fastdelegate::MakeDelegate(this, &BTAIStartState::StartAI));
    opponentsMiniaturesTakeTaps(session);
}

void BTAIStartState::StartAI()
{
    setDialogueFinished({});
    ShipBuildSceneReal* scene = GetScene();
    if (!scene)
        return;
    fadeHeap(*scene, 255);
    scene->ShowInstructionLabel(Kiln::String("watch_instructor"));
    if (TuTBuildingRealAI* ai = instructor())
        ai->StartScript(fastdelegate::MakeDelegate(this, &BTAIStartState::AIFinished));
    else
        S3E_TRACE("GAME", "Tutorial: no instructor in the second seat");
}

// The instructor's callback is cleared first, so the script's end is handled once. The enemy ship
// is hidden before the next lesson, which takes place on the player's own ship.
void BTAIStartState::AIFinished()
{
    ShipBuildSceneReal* scene = GetScene();
    if (TuTBuildingRealAI* ai = instructor())
        ai->finishedCallback.clear();
    if (!scene || !session)
        return;
    scene->HideEnemyShip();
    session->SetState(new BTDoubleCannonState(scene), true);
}

// The double cannon -----------------------------------------------------------------------

BTDoubleCannonState::BTDoubleCannonState(ShipBuildSceneReal* scene) : ShipBuildSceneReal::PlayingState(scene) {}

BTDoubleCannonState::~BTDoubleCannonState() = default;

void BTDoubleCannonState::SetStateUI(bool on)
{
    ShipBuildSceneReal* scene = GetScene();
    if (!on || !scene || !session)
        return;
    // One of the nine tiles made for the instructor, which has been on the pile since the
    // introduction; the player is now asked to take it.
    ShipPart* cannon = scene->tutorialAIParts.gunDouble.Get();
    // Set by Droped. The pass after the page ends the lesson here: the cannon stops taking
    // touches, so it stays on the cell the next lessons count on.
    if (dropped) {
        if (scene->thisShip)
            scene->thisShip->ResetValidSlotIndices(true);
        if (cannon)
            cannon->ClearAcceptingEvent();
        session->SetState(new BTPlanAheadState(scene), true);
        return;
    }
    opponentsMiniaturesTakeTaps(session);
    fadeHeap(*scene, tutorialStates::kDimmed);
    lightAtOnce(cannon);
    scene->ShowInstructionLabel(Kiln::String("good_thing_is"));
}

void BTDoubleCannonState::HandleDropPartOnShipEvent(Ptr<EventDropPartOnShip> event)
{
    ShipBuildSceneReal::PlayingState::HandleDropPartOnShipEvent(event);
    shipTakesTaps(GetScene());
    ShipSlot const* cell = droppedCell(event.Get(), session);
    // dropped keeps a later turn or drop from opening the page a second time; the cell must match
    // and the cannon must point forward.
    if (!dropped && cell && int32_t(cell->index) == kTargetCell && event->rotation == 0)
        Droped();
}

void BTDoubleCannonState::Droped()
{
    dropped = true;
    // The rules window lists this page itself when it shows it.
    pagePause(GetScene(), session, tutorialStates::kDoublePage);
    tutorialStep("12Energy&Batteries", 12);
}

// Planning ahead --------------------------------------------------------------------------

BTPlanAheadState::BTPlanAheadState(ShipBuildSceneReal* scene) : ShipBuildSceneReal::PlayingState(scene) {}

BTPlanAheadState::~BTPlanAheadState() = default;

void BTPlanAheadState::SetStateUI(bool on)
{
    ShipBuildSceneReal* scene = GetScene();
    if (!on || !scene)
        return;
    opponentsMiniaturesTakeTaps(session);
    if (scene->thisShip)
        scene->thisShip->ResetValidSlotIndices(true);
    shipTakesTaps(scene);
    if (ShipPart* cannon = scene->tutorialAIParts.gunDouble.Get())
        cannon->ClearAcceptingEvent();
    // First the whole pile is dimmed, then the battery lit; the other way round, the fade would
    // catch the battery too.
    fadeHeap(*scene, tutorialStates::kDimmed);
    lightAtOnce(scene->tutorialAIParts.battery3.Get());
    scene->ShowInstructionLabel(Kiln::String("add_batteries"));
}

// Each tile has a flag for having been dropped and one for lying right, so progress is kept
// between drops. With the battery right first, this call returns below because engineDropped is
// still off, and the engine's drop on kEngineCell with rotation 0 passes. With the engine right
// first, the battery's drop passes.
void BTPlanAheadState::HandleDropPartOnShipEvent(Ptr<EventDropPartOnShip> event)
{
    ShipBuildSceneReal::PlayingState::HandleDropPartOnShipEvent(event);
    ShipBuildSceneReal* scene = GetScene();
    shipTakesTaps(scene);
    ShipSlot const* cell = droppedCell(event.Get(), session);
    if (!scene || !cell || !event)
        return;
    TEV::Component const* tile = event->GetComponent(session);
    int32_t const index = int32_t(cell->index);
    bool const isEngine = tile && tile == scene->tutorialAIParts.engineDouble.Get();
    if (tile && tile == scene->tutorialAIParts.battery3.Get()) {
        batteryDropped = true;
        if (index == kBatteryCell && event->rotation == kBatteryRotation) {
            batteryRight = true;
            BatteriesDroped();
        } else if (!batteryRight) {
            // Welded, but not where the lesson asks: the player is told why it does not pass.
            scene->ShowInstructionLabel(Kiln::String("add_batteries_not_there"));
        }
    } else if (isEngine) {
        engineDropped = true;
        if (index == kEngineCell && event->rotation == 0)
            engineRight = true;
    }
    // Either order: whichever drop completes both passes.
    if (!isEngine && !engineDropped)
        return;
    if (batteryDropped && engineRight && batteryRight)
        Droped();
}

// Lights the double engine, which was dimmed with the pile, and lets it be dragged. ResetUIState
// comes before that, so it cannot take back the events the engine has just been given.
void BTPlanAheadState::BatteriesDroped()
{
    ShipBuildSceneReal* scene = GetScene();
    if (!scene)
        return;
    scene->ResetUIState();
    if (ShipPart* engine = scene->tutorialAIParts.engineDouble.Get()) {
        engine->BeginAnimation();
        engine->SetModelColour(CIwColour{255, 255, 255, 255});
        engine->CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::AnimEaseType(0));
        engine->SetBuildingAcceptEvents();
    }
    scene->ShowInstructionLabel(Kiln::String("add_doubleengine"));
}

void BTPlanAheadState::Droped()
{
    ShipBuildSceneReal* scene = GetScene();
    if (scene && session)
        session->SetState(new BTContinueBuildingState(scene), true);
}

// Free building ---------------------------------------------------------------------------

BTContinueBuildingState::BTContinueBuildingState(ShipBuildSceneReal* scene) : ShipBuildSceneReal::PlayingState(scene) {}

BTContinueBuildingState::~BTContinueBuildingState()
{
    // The hourglass may outlive the state: it must not call it afterwards.
    ShipBuildSceneReal* scene = GetScene();
    if (scene && scene->hourglassPhases &&
        scene->hourglassPhases->halfTimeHook ==
            fastdelegate::MakeDelegate(this, &BTContinueBuildingState::OnLastTenSec))
        scene->hourglassPhases->halfTimeHook.clear();
}

void BTContinueBuildingState::Init()
{
    // Not the playing state's own start, which only online sessions need.
    TEV::State::Init();
    ShipBuildSceneReal* scene = GetScene();
    if (!scene)
        return;
    // A tile whose lesson was cut short may still have the margin that covers the pile, and in
    // free building it would be picked up in place of the tile under the finger. Index 0 is left
    // out, as it was not given a wide margin.
    for (size_t i = 5; i-- > 1;)
        if (ShipPart* tile = scene->tutorialParts[i].Get())
            tile->hitMargin = TEV::Component::Margin();
}

void BTContinueBuildingState::SetStateUI(bool on)
{
    ShipBuildSceneReal* scene = GetScene();
    if (!on || !scene || !session)
        return;
    // The first pass only opens the page. Building starts on the second, when the page has closed,
    // so the hourglass does not run while the player is reading.
    if (!started) {
        started = true;
        addPages({tutorialStates::kSimultaneousPage});
        pagePause(scene, session, tutorialStates::kSimultaneousPage);
        tutorialStep("13PlayersPlaySimultaneously", 13);
        return;
    }
    fadeHeap(*scene, 255);
    if (scene->heap)
        scene->heap->SetBuildingAcceptEvents();
    if (scene->hourglassPhases)
        scene->hourglassPhases->SetAcceptEvents();
    shipTakesTaps(scene);
    opponentsMiniaturesTakeTaps(session);
    // The introduction hid the piles: now the player may look at them.
    scene->ShowAdventureCardPiles();
    if (GameSession* game = GetZUDezeSession())
        for (Ptr<AdventureCardPile> const& pile : game->adventureCardManager.piles)
            if (pile)
                pile->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, false);
    scene->ShowInstructionLabel(Kiln::String("continue_building"));
    if (HourglassPhases* hourglass = scene->hourglassPhases.Get()) {
        hourglass->SetVisible(true);
        hourglass->Start(HourglassPhases::PHASE_DURATION_MS);
        hourglass->halfTimeHook = fastdelegate::MakeDelegate(this, &BTContinueBuildingState::OnLastTenSec);
    }
    // The instructor builds slowly alongside the player; OnTokenTaken switches it to BuildFast
    // once the player is the first to take a token.
    if (TuTBuildingRealAI* ai = instructor())
        ai->BuildSlowly();
}

// Calls for other phases are ignored. At phasesLeft 1 the hook is cleared, so this step is
// reported once.
void BTContinueBuildingState::OnLastTenSec(int phasesLeft)
{
    if (phasesLeft != 1)
        return;
    if (ShipBuildSceneReal* scene = GetScene(); scene && scene->hourglassPhases)
        scene->hourglassPhases->halfTimeHook.clear();
    tutorialStep("14BuildingTime", 14);
}

// Counts tokens whoever takes them. If the player is first, before is 0: the ending page opens and
// the instructor hurries; the next token makes the count 2 and brings the closing text. If the
// instructor is first, the page is left out, and the player's own token is the second and brings
// the closing text directly.
void BTContinueBuildingState::OnTokenTaken(Player* player)
{
    int32_t const before = tokensTaken++;
    ShipBuildSceneReal* scene = GetScene();
    if (!scene)
        return;
    if (before == 0 && player && player->IsThisPlayer()) {
        scene->ShowInfoWindow(Kiln::String(tutorialStates::kEndingPage), false);
        scene->ShowInstructionLabel(Kiln::String("wait_until"));
        if (TuTBuildingRealAI* ai = instructor())
            ai->BuildFast();
        tutorialStep("15FinishingUp", 15);
    }
    if (tokensTaken == 2)
        scene->ShowInstructionLabel(Kiln::String("building_finished"));
}

void BTContinueBuildingState::HandleTimeLeftNotificationEvent(Ptr<EventTimeLeftNotification> event)
{
    ShipBuildSceneReal::PlayingState::HandleTimeLeftNotificationEvent(event);
    ShipBuildSceneReal* scene = GetScene();
    // Below 1 there is no phase left to finish in, so neither the held tile nor the tokens are
    // touched.
    if (!event || event->phasesLeft < 1 || !scene || !session)
        return;
    Ptr<Player> const me = GetZUDezeSession() ? GetZUDezeSession()->GetKQThisPlayer() : nullptr;
    ShipPart* held = me ? me->GetPartInHand() : nullptr;
    // A replay has the drop of the held tile in its log already.
    if (held && scene->heap && !sessionLoading(session)) {
        // The drag is ended before the tile is dropped, so the finger no longer moves it. The drop
        // sits between BeginAnimation and CommitAnimation, so the tile glides to its place on the
        // pile.
        scene->EndDrag(nullptr);
        held->BeginAnimation();
        std::pair<float, float> const at = scene->heap->GetPartPosition(held, false);
        held->DropPartOnHeap(CIwFVec2(at.first, at.second), me);
        held->CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::AnimEaseType(0));
    }
    // Hidden since the introduction, the tokens appear now because taking one is how the player
    // says the ship is finished.
    if (OrdinalTokensPile* tokens = scene->ordinalTokensPile.Get()) {
        tokens->SetVisible(true);
        tokens->SetAcceptEvents();
    }
    scene->ShowInstructionLabel(Kiln::String("once_you_are_done"));
    tutorialStep("16FinalCountdown", 16);
}

}  // namespace KQ
