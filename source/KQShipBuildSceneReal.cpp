#include "KQShipBuildSceneReal.h"

#include "KQGame.h"
#include "KQHeapReal.h"
#include "KQHourglass.h"
#include "KQHourglassPhases.h"
#include "KQMissionHandler.h"
#include "KQShipPartEventsHandlerReal.h"
#include "KQSounds.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(ShipBuildSceneReal, "ShipBuildSceneReal");

ShipBuildSceneReal::ShipBuildSceneReal()
{
    heap = new HeapReal(0.0f, 0.0f, 0.0f, 0.0f);
    // Until the scene loads there is no root to stand in; the time reads from it already.
    CreateHourglass();
    SetPartEventsHandler(std::make_unique<ShipPartEventsHandlerReal>());
}

ShipBuildSceneReal::~ShipBuildSceneReal() = default;

bool ShipBuildSceneReal::GetHourglassTime(float& milliseconds) const
{
    if (!hourglassPhases)
        return false;
    milliseconds = hourglassPhases->hourglass->GetTimeLeft();
    return true;
}

void ShipBuildSceneReal::loadResources()
{
    ShipBuildSceneBase::loadResources();
    TEV::Component* root = GetRoot();
    if (!root)
        return;
    // The round's ship class is known now: the hourglass follows it.
    CreateHourglass();
    CreateCountdown();
}

void ShipBuildSceneReal::LoadBackgroundResources()
{
    TEV::Component* root = GetRoot();
    if (!root)
        return;
    // Below the top band and under everything else, before the round's tiles are scattered
    // on it; the local ship's layout fits its height later.
    float const top = MiniatureBandHeight();
    heap->SetPosition(0.0f, top);
    heap->SetSize(root->GetWidth(), root->GetHeight() - top);
    root->Add(Ptr<TEV::Component>(heap.Get()));
    root->MoveChildToIndex(heap.Get(), 0);
}

void ShipBuildSceneReal::TimesUpNotification()
{
    Sounds::PlayIfAny("times_up");
}

void ShipBuildSceneReal::CreateShipMiniatures()
{
    MakeShipMiniatures();
    CreateMiniaturePortraitLayout();
}

void ShipBuildSceneReal::CreateMiniaturePortraitLayout()
{
    // Right of the hourglass, above the pile.
    LayOutMiniatureRow(160.0f, 8.0f, 16.0f);
}

void ShipBuildSceneReal::CalculateSizeAndPosForShip(ShipPlan* plan, float scale, float& x, float& y, float& width,
                                                    float& height)
{
    LocalShipBox(plan, scale, x, y, width, height);
}

}  // namespace KQ
