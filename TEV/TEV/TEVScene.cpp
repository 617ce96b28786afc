#include "TEV/TEVScene.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVButton.h"
#include "TEV/TEVEventSession.h"
#include "TEV/TEVState.h"
#include "TEV/TEVUIComponent.h"
#include "TEV/TEVUIManager.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnBaseEventManager.h"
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

void Scene::releaseResources()
{
    Kiln::BaseScene::releaseResources();
    if (UIManager* manager = UIManager::Get())
        manager->ResetUIState(this);
}

void Scene::ResetUIState()
{
    if (root)
        root->ResetUIState();
    if (UIManager* manager = UIManager::Get())
        manager->ResetUIState(this);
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
    if (!accepter || !event || !accepter->Is(Component::CLASS_NAME))
        return false;
    if (accepter->Is(Button::CLASS_NAME))
        if (Button* button = dynamic_cast<Button*>(accepter); button && button->IsEnabled()) {
            bool used = false;
            if (processButtonGesture(button, event, used))
                return used;
        }
    Component* component = static_cast<Component*>(accepter);
    // Held: the widget or the state may drop the component from the tree.
    const Ptr<Component> held(component->GetRefCount() > 0 ? component : nullptr);
    // UI events come from widgets to this scene as their listener: they go to the state.
    if (!event->Is(UIEvent::CLASS_NAME)) {
        UIManager* manager = UIManager::Get();
        const bool hover = event->Is(Kiln::MouseoverGestureEvent::CLASS_NAME);
        if (component->Is(UIComponent::CLASS_NAME)) {
            UIComponent* widget = static_cast<UIComponent*>(component);
            // A gesture on another widget takes the focus away first.
            if (manager && !hover && !manager->HasFocus(widget))
                manager->ClearFocused(nullptr, false);
            return widget->ProcessGesture(event);
        }
        if (manager && !hover)
            manager->ClearFocused(nullptr, false);
    }
    return passToState(held, event);
}

bool Scene::processButtonGesture(Button* button, const Kiln::GestureEvent* event, bool& used)
{
    // Held: a handler may take the button out of the tree.
    const Ptr<Button> held(button);
    const char* cls = event->GetTEVClassName();
    if (cls == Kiln::TapGestureEvent::CLASS_NAME) {
        const auto* tap = static_cast<const Kiln::TapGestureEvent*>(event);
        used = held->onTap(tap->x, tap->y);
        return true;
    }
    if (cls == Kiln::TouchStartGestureEvent::CLASS_NAME) {
        const auto* touch = static_cast<const Kiln::TouchStartGestureEvent*>(event);
        used = held->onTouchStart(touch->touchId, touch->x, touch->y);
        return true;
    }
    if (cls == Kiln::TouchMoveGestureEvent::CLASS_NAME) {
        const auto* touch = static_cast<const Kiln::TouchMoveGestureEvent*>(event);
        used = held->onTouchMove(touch->touchId, touch->x, touch->y);
        return true;
    }
    if (cls == Kiln::TouchEndGestureEvent::CLASS_NAME) {
        const auto* touch = static_cast<const Kiln::TouchEndGestureEvent*>(event);
        used = held->onTouchEnd(touch->touchId, touch->x, touch->y);
        return true;
    }
    return false;
}

bool Scene::passToState(const Ptr<Component>& component, const Kiln::GestureEvent* event)
{
    EventSession* session = GetEventSession();
    if (!session)
        return false;
    const Ptr<State> state = session->GetCurrentState();
    if (!state)
        return false;
    // A local game's interactive state waits until the queued events have been applied.
    if (state->IsInputGuarded()) {
        const Kiln::BaseEventManager* queue = session->GetEventManager();
        if (queue && queue->GetEventCount() > 0 && state->IsInteractive() && !session->multiplayer)
            return false;
    }
    if (state->ProcessSpecialEvent(component, event))
        return true;
    return state->ProcessEvent(component, event);
}

void Scene::ProcessUncaughtGesture(float, float, const char* gestureClass)
{
    UIManager* manager = UIManager::Get();
    if (!manager || !manager->GetFocused())
        return;
    if (gestureClass == Kiln::TapGestureEvent::CLASS_NAME || gestureClass == Kiln::DragStartGestureEvent::CLASS_NAME)
        manager->ClearFocused(nullptr, false);
}

}  // namespace TEV
