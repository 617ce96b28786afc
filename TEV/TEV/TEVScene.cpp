#include "TEV/TEVScene.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVButton.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnVirtualScreen.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(Scene, "Scene");

Scene::Scene() = default;

Scene::~Scene() = default;

void Scene::loadResources()
{
    Kiln::BaseScene::loadResources();
    if (root)
        return;
    // An area without a background of its own.
    root = new Area(Area::BG_NONE);
    if (game)
        if (const Kiln::VirtualScreen* screen = game->GetVirtualScreen())
            root->SetSize(screen->GetVirtualWidth(), screen->GetVirtualHeight());
}

bool Scene::update(float ms)
{
    const bool alive = Kiln::BaseScene::update(ms);
    // Held: the tree's update may replace the root.
    if (const Ptr<Component> tree = root)
        tree->UpdateComponent(ms);
    return alive;
}

void Scene::draw(DrawParams params)
{
    if (!root || !root->IsVisible())
        return;
    Component::DrawParams drawParams;
    drawParams.renderer = params.renderer;
    drawParams.sceneIndex = int32_t(params.position);
    drawParams.colour = CIwColour{255, 255, 255, 255};
    drawParams.highlightAlpha = 0;
    drawParams.layer = 0;
    root->DrawStatic(drawParams);
}

Kiln::GestureAccepter* Scene::GetGestureAccepter(float x, float y, const char* gestureClass)
{
    if (!root)
        return nullptr;
    Component::EventAccepterQueryResult result;
    root->GetEventAccepter(x, y, gestureClass, result);
    return result.accepter;
}

bool Scene::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    Button* button = accepter && event && accepter->Is(Button::CLASS_NAME) ? dynamic_cast<Button*>(accepter) : nullptr;
    if (!button || !button->IsEnabled())
        return Kiln::BaseScene::ProcessGesture(accepter, event);
    // Held: a handler may take the button out of the tree.
    const Ptr<Button> held(button);
    const char* cls = event->GetTEVClassName();
    if (cls == Kiln::TapGestureEvent::CLASS_NAME) {
        const auto* tap = static_cast<const Kiln::TapGestureEvent*>(event);
        return held->onTap(tap->x, tap->y);
    }
    if (cls == Kiln::TouchStartGestureEvent::CLASS_NAME) {
        const auto* touch = static_cast<const Kiln::TouchStartGestureEvent*>(event);
        return held->onTouchStart(touch->touchId, touch->x, touch->y);
    }
    if (cls == Kiln::TouchMoveGestureEvent::CLASS_NAME) {
        const auto* touch = static_cast<const Kiln::TouchMoveGestureEvent*>(event);
        return held->onTouchMove(touch->touchId, touch->x, touch->y);
    }
    if (cls == Kiln::TouchEndGestureEvent::CLASS_NAME) {
        const auto* touch = static_cast<const Kiln::TouchEndGestureEvent*>(event);
        return held->onTouchEnd(touch->touchId, touch->x, touch->y);
    }
    return Kiln::BaseScene::ProcessGesture(accepter, event);
}

}  // namespace TEV
