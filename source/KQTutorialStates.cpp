#include "KQTutorialStates.h"

#include "KQAnalytics.h"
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
#include "KQShipPartHelper.h"

#include "TEV/TEVVisualStateParams.h"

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

BTPlace1PartState::BTPlace1PartState(ShipBuildSceneReal* scene) : ShipBuildSceneReal::PlayingState(scene) {}

BTPlace1PartState::~BTPlace1PartState() = default;

}  // namespace KQ
