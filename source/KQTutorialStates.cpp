#include "KQTutorialStates.h"

#include "KQAnalytics.h"
#include "KQBuildEvents.h"
#include "KQCampaignScript.h"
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
#include "KQShipPartHelper.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVVisualStateParams.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include "IwDebug.h"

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

}  // namespace tutorialStates

// Connectors left, top, right, bottom; the position on the pile.
const BTInitState::TileRecipe BTInitState::kInstructorTiles[9] = {
    {"shield", 2, 2, 0, 2, 200.0f, 800.0f},    {"battery2", 3, 1, 1, 1, 600.0f, 500.0f},
    {"gun", 2, 0, 0, 1, 900.0f, 650.0f},       {"engineDouble", 0, 1, 0, 0, 1200.0f, 300.0f},
    {"gunDouble", 0, 0, 0, 1, 700.0f, 100.0f}, {"battery3", 1, 2, 3, 0, 1400.0f, 700.0f},
    {"engine", 0, 1, 3, 0, 680.0f, 560.0f},    {"cabin", 1, 0, 1, 2, 750.0f, 240.0f},
    {"cargo2", 3, 0, 0, 0, 970.0f, 355.0f},
};

const BTInitState::TileRecipe BTInitState::kPlayerTiles[5] = {
    {"gun", 2, 0, 0, 1, tutorialStates::kTile1X, tutorialStates::kTile1Y},
    {"cabin", 1, 2, 1, 0, 0.0f, 0.0f},
    {"cabin", 1, 2, 3, 0, 0.0f, 0.0f},
    {"engine", 3, 1, 0, 0, 0.0f, 0.0f},
    {"cargo2", 1, 2, 1, 2, 0.0f, 0.0f},
};

namespace {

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
    if (scene->hourglassPhases)
        scene->hourglassPhases->SetVisible(false);
    if (scene->ordinalTokensPile)
        scene->ordinalTokensPile->SetVisible(false);
    createInstructorTiles(*scene);
    createPlayerTiles(*scene);
    session->SetRegisteringComponents(false);
}

void BTInitState::createInstructorTiles(ShipBuildSceneReal& scene)
{
    TutorialAIParts& parts = scene.tutorialAIParts;
    Ptr<ShipPart>* const slots[9] = {&parts.shield,       &parts.battery2,  &parts.gun,
                                     &parts.engineDouble, &parts.gunDouble, &parts.battery3,
                                     &parts.engine,       &parts.cabin,     &parts.cargo2};
    for (size_t i = 0; i < 9; ++i)
        *slots[i] = makeTile(kInstructorTiles[i]);
    if (!scene.heap)
        return;
    // On the pile in the order made, except that the double cannon comes before the double
    // engine.
    size_t const heapOrder[9] = {0, 1, 2, 4, 3, 5, 6, 7, 8};
    for (size_t i : heapOrder)
        if (ShipPart* tile = slots[i]->Get())
            scene.heap->PlacePart(tile, kInstructorTiles[i].x, kInstructorTiles[i].y);
}

void BTInitState::createPlayerTiles(ShipBuildSceneReal& scene)
{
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
        tile->hitMargin.left = halfWidth;
        tile->hitMargin.right = halfWidth;
        tile->hitMargin.top = halfHeight;
        tile->hitMargin.bottom = halfHeight;
    }
    if (ShipPart* first = scene.tutorialParts[0].Get()) {
        heap->PlacePart(first, kPlayerTiles[0].x, kPlayerTiles[0].y);
        first->SetAngle(0.0f);
    }
}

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
        if (scene && !instructionKey.isEmpty())
            scene->ShowInstructionLabel(instructionKey);
        step = 4;
        break;
    case 4:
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
    tile->faceUp = true;
    tile->updateSide();
    tile->modelValues.colour.a = tutorialStates::kShadowAlpha;
    tile->previousRotation = tile->rotation;
    tile->rotation = rotation;
    float const radians = (360.0f - 90.0f * float(rotation)) * tutorialStates::kPi / 180.0f;
    tile->SetAngle(radians);
    tile->GetVisualStateParams().SetFlashing(1.5f, Kiln::AnimEaseType(0), 50.0f, 0.0f);
    tile->SetVisualState(TEV::Component::VS_FLASHING, false);
    Ship* const ship = scene->thisShip.Get();
    Ptr<ShipSlot> const cell = ship ? ship->GetSlot(cellIndex) : nullptr;
    if (!cell) {
        S3E_TRACE("GAME", "Tutorial: no cell %d on this device's ship for a ghost tile", int(cellIndex));
        return;
    }
    tile->SetSize(cell->GetWidth(), cell->GetHeight());
    ship->Add(Ptr<TEV::Component>(tile));
    tile->SetPosition(cell->GetX() + cell->GetWidth() * 0.5f, cell->GetY() + cell->GetHeight() * 0.5f);
}

void TutStatesHelper::WantDragThisPartInit(ShipPart* tile)
{
    if (!tile)
        return;
    tile->SetVisible(true);
    tile->modelValues.colour.a = 0;
    tile->SetBuildingAcceptEvents();
}

// ---- The lessons ---------------------------------------------------------------------------

namespace {

Ptr<TEV::Area> makeHand(const char* image, float width, float height)
{
    Ptr<TEV::Area> hand = new TEV::Area(image, TEV::Area::BG_IMAGE);
    hand->SetSize(width, height);
    hand->SetPivot(0.5f, 0.5f);
    hand->modelValues.colour.a = tutorialStates::kHandAlpha;
    return hand;
}

Ptr<TEV::Area> makeMovingHand(TEV::Component* root, float x, float y)
{
    Ptr<TEV::Area> hand = makeHand(tutorialStates::kHandImage, 286.0f, 218.0f);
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
    Ptr<TEV::Area> hand = makeHand(image, size, image == tutorialStates::kHandImage ? 218.0f : size);
    hand->SetVisualState(TEV::Component::VS_PULSING, false);
    if (root)
        root->Add(Ptr<TEV::Component>(hand.Get()));
    return hand;
}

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
    component.animatedValues.SetPos(x, y);
}

void moveBy(TEV::Component& component, float dx, float dy, float seconds)
{
    component.BeginAnimation();
    component.SetPosition(component.GetX() + dx, component.GetY() + dy);
    component.CommitAnimation(seconds, Kiln::AnimEaseType(0));
}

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
    tile.modelValues.colour = CIwColour{grey, grey, grey, 255};
    if (animate)
        tile.CommitAnimation(0.1f, Kiln::AnimEaseType(0));
}

void dimHeap(ShipBuildSceneReal& scene)
{
    if (scene.heap)
        for (Ptr<ShipPart> const& tile : scene.heap->GetParts())
            setTileColour(*tile, tutorialStates::kDimmed, true);
}

void stopTimer(Kiln::Timer& timer)
{
    timer.running = false;
    timer.delegate.clear();
}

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
    return event && session ? dynamic_cast<ShipSlot*>(event->GetSlot(session)) : nullptr;
}

}  // namespace

// Lesson 1 --------------------------------------------------------------------------------

BTPlace1PartState::BTPlace1PartState(ShipBuildSceneReal* scene) : ShipBuildSceneReal::PlayingState(scene) {}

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
    if (!scene || hand1)
        return;
    if (scene->thisShip)
        scene->thisShip->SetBuildAcceptEvents();
    dimHeap(*scene);
    ShipPart* tile = tile1(scene);
    if (tile) {
        tile->ClearNonFlipAnimations();
        setTileColour(*tile, 255, false);
        tile->SetBuildingAcceptEvents();
    }
    scene->ShowInstructionLabel(Kiln::String("drag_a_component"));
    if (scene->heap && tile) {
        startX = scene->heap->GetX() + tile->GetX() + 120.0f;
        startY = scene->heap->GetY() + tile->GetY() - 120.0f;
    }
    demoTile = makeDemoTile();
    hand1 = makeMovingHand(scene->GetRoot(), startX, startY);
    hand2 = makeMovingHand(scene->GetRoot(), startX, startY);
    startTimer(handTimer, kHandPeriodMs, fastdelegate::MakeDelegate(this, &BTPlace1PartState::HandAnimation));
    HandAnimation();
}

void BTPlace1PartState::HandAnimation()
{
    if (!hand1 || !hand2 || !demoTile)
        return;
    carry(*hand1, *demoTile, false);
    hand1->SetVisible(true);
    hand2->SetVisible(false);
    jumpTo(*hand1, startX, startY);
    moveBy(*hand1, 0.0f, dropDistance, 1.5f);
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
    jumpTo(*hand2, hand1->GetX(), hand1->GetY());
    moveBy(*hand2, 0.0f, 200.0f, 1.0f);
}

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
    dropHand(rotationHand);
}

void BTRotate1PartState::SetStateUI(bool on)
{
    ShipBuildSceneReal* scene = GetScene();
    if (!on) {
        dropHand(rotationHand);
        return;
    }
    if (!scene || rotationHand)
        return;
    ShipPart* tile = tile1(scene);
    if (tile)
        tile->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, false);
    scene->ShowInstructionLabel(Kiln::String("tap_to_rotate"));
    rotationHand = makePointingHand(scene->GetRoot(), tutorialStates::kRotationHandImage, 346.0f);
    if (tile && scene->GetRoot()) {
        CIwFVec2 const at = scene->GetRoot()->GetModelPos2(Ptr<TEV::Component>(tile));
        rotationHand->SetPosition(at.x + 140.0f, at.y - 80.0f);
    }
}

bool BTRotate1PartState::ProcessEvent(Ptr<TEV::Component> component, const Kiln::GestureEvent* gesture)
{
    return ShipBuildSceneReal::PlayingState::ProcessEvent(component, gesture);
}

void BTRotate1PartState::HandleDropPartOnShipEvent(Ptr<EventDropPartOnShip> event)
{
    ShipBuildSceneReal::PlayingState::HandleDropPartOnShipEvent(event);
    ShipBuildSceneReal* scene = GetScene();
    // The first turn is practice; the second passes.
    if (dropCount++ == 0 || !scene || !session)
        return;
    dropHand(rotationHand);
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
    scene->ShowInstructionLabel(Kiln::String("tap_to_move"));
    hand = makePointingHand(scene->GetRoot(), tutorialStates::kHandImage, 286.0f);
    targetCell = ship && ship->GetPart(kFirstTarget) ? kFirstTargetTaken : kFirstTarget;
    placeHand();
}

void BTFMove1PartState::placeHand()
{
    ShipBuildSceneReal* scene = GetScene();
    Ship* ship = scene ? scene->thisShip.Get() : nullptr;
    Ptr<ShipSlot> const cell = ship ? ship->GetSlot(targetCell) : nullptr;
    if (!hand || !cell || !scene->GetRoot())
        return;
    CIwFVec2 const at = scene->GetRoot()->GetModelPos2(Ptr<TEV::Component>(cell.Get()));
    hand->SetPosition(at.x + 200.0f, at.y);
}

bool BTFMove1PartState::ProcessEvent(Ptr<TEV::Component> component, const Kiln::GestureEvent* gesture)
{
    return ShipBuildSceneReal::PlayingState::ProcessEvent(component, gesture);
}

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
        CIwFVec2 const at = tile->GetWorldPos2(CIwFVec2(0.0f, 0.0f));
        startX = at.x + 120.0f;
        startY = at.y - 120.0f;
    }
    demoTile = makeDemoTile();
    if (demoTile && tile) {
        demoTile->faceUp = true;
        demoTile->updateSide();
        demoTile->previousRotation = demoTile->rotation;
        demoTile->setPartRotation(tile->rotation);
    }
    hand = makeMovingHand(scene->GetRoot(), startX, startY);
    if (demoTile)
        carry(*hand, *demoTile, true);
    startTimer(handTimer, kHandPeriodMs, fastdelegate::MakeDelegate(this, &BTMove1PartState::HandAnimation));
    moveBy(*hand, 0.0f, -700.0f, 1.5f);
    scene->ShowInstructionLabel(Kiln::String("drag_the_component_back"));
}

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

BTPForceDragState::~BTPForceDragState()
{
    if (forcedPart)
        forcedPart->hitMargin = TEV::Component::Margin();
}

void BTPForceDragState::SetStateUI(bool on)
{
    ShipBuildSceneReal* scene = GetScene();
    if (!on || !scene)
        return;
    if (scene->heap)
        for (Ptr<ShipPart> const& tile : scene->heap->GetParts()) {
            tile->BeginAnimation();
            tile->modelValues.colour = CIwColour{255, 255, 255, 255};
            tile->CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::AnimEaseType(0));
        }
    if (forcedPart) {
        forcedPart->ClearNonFlipAnimations();
        TutStatesHelper::WantDragThisPartInit(forcedPart.Get());
    }
}

bool BTPForceDragState::ProcessEvent(Ptr<TEV::Component> component, const Kiln::GestureEvent* gesture)
{
    ShipBuildSceneReal* scene = GetScene();
    auto* tile = dynamic_cast<ShipPart*>(component.Get());
    ShipPartEventsHandler* handler = scene ? scene->GetPartEventsHandler() : nullptr;
    if (!forcing || !forcedPart || !tile || !tile->Is(ShipPart::CLASS_NAME) || !handler || !scene->heap)
        return ShipBuildSceneReal::PlayingState::ProcessEvent(component, gesture);
    if (auto const* start = dynamic_cast<const Kiln::DragStartGestureEvent*>(gesture)) {
        std::vector<Ptr<ShipPart>> const pile = scene->heap->GetParts();
        for (auto it = pile.rbegin(); it != pile.rend(); ++it) {
            ShipPart* touched = it->Get();
            if (touched == forcedPart.Get() || !touched->IsOn(start->x, start->y))
                continue;
            // The lesson's tile lies where the touched one lies and is the one taken.
            forcedPart->SetPosition(touched->GetX(), touched->GetY());
            forcedPart->SetAngle(touched->GetAngle());
            forcedPart->hitMargin = TEV::Component::Margin();
            forcedPart->modelValues.colour.a = 255;
            return handler->onDragStart(forcedPart.Get(), start->touchId, start->x, start->y);
        }
        // A touch on no tile: the player tries again.
        return true;
    }
    if (auto const* end = dynamic_cast<const Kiln::DragEndGestureEvent*>(gesture)) {
        forcing = false;
        if (scene->heap)
            for (Ptr<ShipPart> const& other : scene->heap->GetParts()) {
                other->BeginAnimation();
                other->modelValues.colour =
                    CIwColour{tutorialStates::kDimmed, tutorialStates::kDimmed, tutorialStates::kDimmed, 255};
                other->CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::AnimEaseType(0));
            }
        forcedPart->ClearNonFlipAnimations();
        forcedPart->modelValues.colour = CIwColour{255, 255, 255, 255};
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
    if (ghostPart)
        ghostPart->RemoveFromParent();
    ghostPart = nullptr;
}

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
    if (done || !scene || !cell || cell->index != kTargetCell)
        return;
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
    done = true;
    if (ghostPart)
        ghostPart->RemoveFromParent();
    ghostPart = nullptr;
}

// Lesson 6 --------------------------------------------------------------------------------

BTPlace3PartState::BTPlace3PartState(ShipBuildSceneReal* scene) : BTPForceDragState(scene, scene->tutorialParts[2]) {}

BTPlace3PartState::~BTPlace3PartState() = default;

}  // namespace KQ
