/*
 * Holds a tree of components under one root and connects it to the engine: update and draw run
 * through the tree, GetGestureAccepter finds the component at a point, and ProcessGesture decides
 * who handles the gesture. Enabled buttons come first, then widgets, and the rest goes through
 * passToState to the current state of the event session. The drag methods share the dragged piece
 * and its grip, set by RecordDrag and ended by EndDrag. The root exists only from loadResources
 * on, so the methods that use it test for null.
 */
#include "TEV/TEVScene.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVButton.h"
#include "TEV/TEVEventSession.h"
#include "TEV/TEVGame.h"
#include "TEV/TEVState.h"
#include "TEV/TEVTextScrollArea.h"
#include "TEV/TEVUIComponent.h"
#include "TEV/TEVUIManager.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnBaseEventManager.h"
#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnVirtualScreen.h"
#include "Kiln/Network/KilnNetClient.h"

#include <algorithm>
#include <cmath>

namespace TEV {

KILN_DEFINE_CLASS_NAME(Scene, "Scene");

Scene::Scene() = default;

Scene::~Scene()
{
    root = nullptr;
    dragged = nullptr;
    dragOrigin = nullptr;
}

void Scene::loadResources()
{
    Kiln::BaseScene::loadResources();
    // An area without a background of its own.
    root = new Area(Area::BG_NONE);
    if (game)
        if (const Kiln::VirtualScreen* screen = game->GetVirtualScreen())
            SetupAreaTransform(*screen);
    // Only the framework's current scene starts a session; a scene loaded beside it leaves the
    // running session alone.
    if (Game* framework = GetTEVGame(); framework && framework->getCurrentScene().Get() == this)
        framework->ActiveNewSession();
}

void Scene::OnScreenSizeChanged(const Kiln::VirtualScreen& screen)
{
    SetupAreaTransform(screen);
}

void Scene::SetupAreaTransform(const Kiln::VirtualScreen& screen)
{
    if (!root)
        return;
    root->SetPosition(0, 0);
    // The fraction is cut off: a virtual width of 1023.7 gives a root 1023 wide.
    root->SetSize(std::trunc(screen.GetVirtualWidth()), std::trunc(screen.GetVirtualHeight()));
}

void Scene::GetNoticeKeepOut(std::vector<Component*>&) {}

void Scene::GetNoticeHeadings(std::vector<Component*>&) {}

bool Scene::IsInputPaused() const
{
    if (const EventSession* session = GetEventSession(); session && session->IsLoading())
        return true;
    return Kiln::BaseScene::IsInputPaused();
}

float Scene::GetScaleFactor() const
{
    // Also keeps the division below from a width of zero.
    if (!root || root->GetWidth() == 0)
        return 0.6f;
    // Grows with the height: a root of 1000 by 500 gives 0.5 * 0.8 + 0.6 = 1.0, a square one 1.4.
    return root->GetHeight() / root->GetWidth() * 0.8f + 0.6f;
}

void Scene::RecordDrag(Component* component, float x, float y)
{
    dragged = component;
    if (!component)
        return;
    const CIwFVec3 shown = component->GetAnimWorldPos(CIwFVec3(0, 0, 0));
    // The grip is measured from where the piece is shown, animation included, so that it does not
    // jump to the finger. Shown at x 100 and touched at 130, the grip is 30, and a finger at 200
    // puts the piece at 170.
    grabOffset = CIwFVec2(x - shown.x, y - shown.y);
    dragOrigin = component->GetParent();
    dragStart = component->GetWorldPos2(CIwFVec2(0, 0));
    correlationProgress = 0;
    // Zero marks a drag that has not moved yet. Left at the old value, CalcDistConstant would add
    // the way from the end of the last drag to the start of this one.
    lastDragPoint = CIwFVec2(0, 0);
    dragDistance = CIwFVec2(0, 0);
}

void Scene::StartDrag(Component* component, float x, float y)
{
    if (!root)
        return;
    // A piece already recorded keeps its first grip; the point given here is then not used.
    if (!dragged)
        RecordDrag(component, x, y);
    dragging = true;
}

void Scene::Drag(float x, float y)
{
    if (dragged)
        SetDraggedPartPosition(x, y, dragged->IsDraggingCorrelated());
}

void Scene::EndDrag(Component* target)
{
    if (!dragged)
        return;
    const Ptr<Component> piece = dragged;
    if (target) {
        // Asked before Add, while the piece still hangs under its old parent, so that it can keep
        // its place when the parent changes. With no target it stays where it is.
        const CIwFVec3 at = target->GetModelPos(piece);
        target->Add(piece, at.x, at.y);
    }
    dragged = nullptr;
    dragOrigin = nullptr;
    dragging = false;
}

void Scene::CalcDistConstant(float x, float y)
{
    // Whole points only, so that a trembling finger does not count.
    if (lastDragPoint.IsZero()) {
        // dragStart plus grabOffset leads back to the point of the grab, from which the first move
        // is counted.
        dragDistance = CIwFVec2(std::fabs(std::trunc(dragStart.x + grabOffset.x - x)),
                                std::fabs(std::trunc(dragStart.y + grabOffset.y - y)));
    } else {
        dragDistance.x += std::fabs(std::trunc(lastDragPoint.x - x));
        dragDistance.y += std::fabs(std::trunc(lastDragPoint.y - y));
    }
    // Moves on even when nothing was added, so steps below one point do not pile up: 10 to 10.6 to
    // 11.2 counts as 0.
    lastDragPoint = CIwFVec2(x, y);
    // Measures the way travelled, not the distance from the start, so going back and forth counts
    // as well. With a correlationDistance of 100, 30 across and 20 down give 0.5.
    correlationProgress = std::min(1.0f, (dragDistance.x + dragDistance.y) / correlationDistance);
}

void Scene::SetDraggedPartPosition(float x, float y, bool correlated)
{
    if (!dragged)
        return;
    CIwFVec2 grip = grabOffset;
    if (dragCorrelation && correlated) {
        if (correlationProgress < 1.0f)
            CalcDistConstant(x, y);
        // The grip slides from where the finger took the piece to the offset the piece asks for.
        // From 30 to 0 at a progress of 0.5 it is 15; at 1 it stays on the target.
        const CIwFVec2 target = dragged->GetDraggingCorelationOffset();
        grip.x += (target.x - grabOffset.x) * correlationProgress;
        grip.y += (target.y - grabOffset.y) * correlationProgress;
    }
    Component* parent = dragged->GetParent();
    if (!parent)
        return;
    // The finger's point is in world coordinates, while SetPosition counts from the parent.
    const CIwFVec3 at = parent->GetAnimModelPosCenter(CIwFVec3(x - grip.x, y - grip.y, 0));
    dragged->SetPosition(at.x, at.y);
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

bool Scene::IsAtRest() const
{
    // A hidden tree counts as at rest, as draw skips it, though update still runs on it.
    return !root || !root->IsVisible() || root->IsSubtreeQuiet();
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
    // The class test is also what makes the cast to Component below valid.
    if (!accepter || !event || !accepter->Is(Component::CLASS_NAME))
        return false;
    if (accepter->Is(Button::CLASS_NAME))
        if (Button* button = dynamic_cast<Button*>(accepter); button && button->IsEnabled()) {
            bool used = false;
            // False means a gesture that is neither a tap nor a touch, such as a drag; it goes on
            // below, as do all gestures of a disabled button.
            if (processButtonGesture(button, event, used))
                return used;
        }
    // A component that no Ptr holds yet goes to the state as null, since a temporary Ptr would
    // take its count to 1 and back to 0 and so delete it.
    Component* component = static_cast<Component*>(accepter);
    // Held: the widget or the state may drop the component from the tree.
    const Ptr<Component> held(component->GetRefCount() > 0 ? component : nullptr);
    // UI events come from widgets to this scene as their listener: they go to the state.
    if (!event->Is(UIEvent::CLASS_NAME)) {
        UIManager* manager = UIManager::Get();
        // Merely moving the mouse over something must not take the focus from the widget in use.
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
    // The class names are compared as pointers, not as text, so an event of a derived class
    // matches none of these. The return value tells whether the button was asked, and used carries
    // its answer.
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
    // An online game's state waits until the server has returned the moves this device sent,
    // a local game's interactive state until the queued events have been applied.
    if (state->IsInputGuarded()) {
        // The client stays null for a local game, so the first test concerns online games only. A
        // gesture turned away here is not kept for later.
        const Kiln::BaseGame* game = session->multiplayer ? Kiln::GetGame() : nullptr;
        const Kiln::NetClient* client = game ? game->GetNetClient() : nullptr;
        if (client && client->IsSomeEventNotReturned())
            return false;
        const Kiln::BaseEventManager* queue = session->GetEventManager();
        if (queue && queue->GetEventCount() > 0 && state->IsInteractive() && !session->multiplayer)
            return false;
    }
    // The special handling comes first; ProcessEvent sees only what it declined.
    if (state->ProcessSpecialEvent(component, event))
        return true;
    return state->ProcessEvent(component, event);
}

void Scene::ProcessUncaughtGesture(float, float, const char* gestureClass)
{
    UIManager* manager = UIManager::Get();
    if (!manager || !manager->GetFocused())
        return;
    // Other gestures on empty space, such as a touch start, leave the focus alone.
    if (gestureClass == Kiln::TapGestureEvent::CLASS_NAME || gestureClass == Kiln::DragStartGestureEvent::CLASS_NAME)
        manager->ClearFocused(nullptr, false);
}

bool Scene::processPickingListGesture(TextScrollArea& list, const Kiln::GestureEvent* event, Kiln::String& selected)
{
    const char* cls = event->GetTEVClassName();
    if (cls == Kiln::TapGestureEvent::CLASS_NAME) {
        const auto* tap = static_cast<const Kiln::TapGestureEvent*>(event);
        // selected is written only when the tap hits an item. The return value is true either way,
        // so the caller must look at selected to learn whether something was picked.
        if (list.SelectScrollItemByWorldPosition(CIwFVec2(tap->x, tap->y)))
            selected = list.GetSelectedTextItem();
        return true;
    }
    if (cls == Kiln::DragStartGestureEvent::CLASS_NAME) {
        const auto* drag = static_cast<const Kiln::DragStartGestureEvent*>(event);
        // StartDragging goes first, as GetDraggedItem is asked for its item only after it
        // succeeds. If it refuses, the scene starts no drag from here.
        if (list.StartDragging(drag->x, drag->y))
            StartDrag(list.GetDraggedItem(), drag->x, drag->y);
        return true;
    }
    if (cls == Kiln::DragMoveGestureEvent::CLASS_NAME) {
        const auto* drag = static_cast<const Kiln::DragMoveGestureEvent*>(event);
        // The list moves its own item here, not Scene::Drag.
        if (IsDragging())
            list.Dragging(list.GetDraggedItem(), drag->x, drag->y);
        return true;
    }
    if (cls == Kiln::DragEndGestureEvent::CLASS_NAME) {
        if (IsDragging()) {
            // The list finishes first, then the scene lets go of the item without giving it a new
            // parent.
            list.EndDragging();
            EndDrag(nullptr);
        }
        return true;
    }
    return false;
}

}  // namespace TEV
