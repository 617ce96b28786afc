/*
 * Keeps the state that a game's widgets share: which one has the focus, the tab order of each
 * scene, who hears keys, which keys tap which component, and how far the view is lifted above the
 * on-screen keyboard. A key press goes first to Tab handling, then to the key listeners, then to
 * the hot keys, and stops at the first that uses it. The focus ties the rest together, since
 * sliding, Tab and closing the keyboard all start from the focused widget. Widgets, listeners and
 * scenes are held as plain pointers, so they have to be taken out before they go.
 */
#include "TEV/TEVUIManager.h"

#include "TEV/TEVGame.h"
#include "TEV/TEVScene.h"
#include "TEV/TEVUIComponent.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnStringManager.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnVirtualScreen.h"

#include "IwDebug.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace TEV {

namespace {

// The one kind of binding: the key taps the component.
constexpr int32_t ACTION_TAP = 1;

// The focus slides in and out over this many seconds.
constexpr float kCameraSlideSeconds = 0.4f;
// Room kept between the keyboard and the lifted widget.
constexpr float kKeyboardMargin = 20.0f;

Component* topLevelOf(Component* component)
{
    while (component && component->GetParent())
        component = component->GetParent();
    return component;
}

// Visible itself and through all its parents; the component must not be null.
bool isShown(const Component* component)
{
    return component->IsVisible() && !component->IsAnyParentUnvisible();
}

}  // namespace

UIManager::UIManager() = default;

UIManager::~UIManager() = default;

UIManager* UIManager::Get()
{
    return Kiln::Singleton<UIManager>::GetIfAny();
}

// ---- Focus ----

bool UIManager::SetFocused(UIComponent* widget)
{
    // A refusal leaves the present focus untouched.
    if (!widget || !widget->IsEnabled())
        return false;
    // The former widget is let go while it is still the focused one, because ClearFocused needs it
    // to slide its top-level component back. Focusing the same widget again also passes through
    // here, so it loses the focus and regains it.
    ClearFocused(focused, false);
    // Set before the callbacks, so that HasFocus is already true for the widget inside them.
    focused = widget;
    widget->OnFocusChange();
    widget->UpdateUIState();
    if (widget->IsKeysWhenFocused())
        RegisterKeyboardListener(widget);
    return true;
}

// A null widget means whichever has the focus; any other widget than the focused one changes
// nothing and gives false. With silent set, the former widget gets no callbacks.
bool UIManager::ClearFocused(UIComponent* widget, bool silent)
{
    if (!focused || (widget && widget != focused))
        return false;
    UIComponent* former = focused;
    if (former->IsKeysWhenFocused())
        RemoveKeyboardListener(former);
    // Has to run before focused is cleared: slideTopLevel finds the component to move through it.
    if (cameraOffset != 0.0f) {
        cameraOffset = 0.0f;
        slideTopLevel(0.0f);
    }
    focused = nullptr;
    if (!silent) {
        // Held: a listener of the focus event may drop the widget.
        const Ptr<UIComponent> hold(former->GetRefCount() > 0 ? former : nullptr);
        former->OnFocusChange();
        former->UpdateUIState();
    }
    return true;
}

// Unlike ClearFocused this calls nothing on the widget, so no focus event comes from it. The key
// listener entry is removed even when the widget does not have the focus.
void UIManager::ForgetWidget(UIComponent* widget)
{
    RemoveKeyboardListener(widget);
    if (widget != focused)
        return;
    // The widget is its own top-level component by now: there is nothing to slide back.
    cameraOffset = 0.0f;
    focused = nullptr;
}

bool UIManager::HasFocus(const UIComponent* widget) const
{
    if (!focused || !widget)
        return false;
    // A widget inside the focused one counts as focused too.
    return widget == focused || widget->HasParent(focused, true);
}

void UIManager::slideTopLevel(float y)
{
    Component* top = topLevelOf(focused);
    if (!top)
        return;
    // A slide still running is dropped first, so that it does not work against the new one; x
    // stays as it is.
    top->clearAnimations();
    top->BeginAnimation();
    top->SetPosition(top->GetX(), y);
    top->CommitAnimation(kCameraSlideSeconds, Kiln::ANIM_EASE_CUB_OUT);
}

// ---- Tab order ----

void UIManager::RegisterForTab(UIComponent* widget, Scene* scene)
{
    std::vector<UIComponent*>& list = tabLists[scene];
    if (std::find(list.begin(), list.end(), widget) == list.end())
        list.push_back(widget);
    // Sorted even when the widget was already listed, so registering again after a change of tab
    // index moves it to its new place. Widgets with equal indices have no guaranteed order among
    // themselves.
    std::sort(list.begin(), list.end(),
              [](const UIComponent* a, const UIComponent* b) { return a->GetTabIndex() < b->GetTabIndex(); });
}

void UIManager::UnregisterTab(UIComponent* widget, Scene* scene)
{
    std::vector<UIComponent*>& list = tabLists[scene];
    const auto it = std::find(list.begin(), list.end(), widget);
    if (it != list.end())
        list.erase(it);
}

// Looks up with find, so asking about an unknown scene gives an empty list and adds no entry.
std::vector<UIComponent*> UIManager::GetTabList(Scene* scene) const
{
    const auto it = tabLists.find(scene);
    return it == tabLists.end() ? std::vector<UIComponent*>{} : it->second;
}

// ---- Keys ----

void UIManager::RegisterKeyboardListener(UIListener* listener)
{
    // One entry per listener at most, which is why RemoveKeyboardListener can stop after erasing
    // one.
    if (!IsKeyboardListener(listener))
        keyListeners.push_back(listener);
}

bool UIManager::RemoveKeyboardListener(UIListener* listener)
{
    const auto it = std::find(keyListeners.begin(), keyListeners.end(), listener);
    if (it == keyListeners.end())
        return false;
    keyListeners.erase(it);
    return true;
}

bool UIManager::IsKeyboardListener(const UIListener* listener) const
{
    return std::find(keyListeners.begin(), keyListeners.end(), listener) != keyListeners.end();
}

bool UIManager::moveFocusByTab()
{
    // Keeps the scene alive while widgets are given the focus; an override scene without
    // references is used unheld.
    Ptr<Kiln::BaseScene> held;
    Scene* scene = tabSceneOverride;
    if (!scene) {
        if (Kiln::BaseGame* game = Kiln::GetGame())
            held = game->getCurrentScene();
        if (!held || !held->Is(Scene::CLASS_NAME))
            return false;
        scene = static_cast<Scene*>(held.Get());
    } else if (scene->GetRefCount() > 0) {
        held = scene;
    }
    // A copy: giving the focus may change the order.
    const std::vector<UIComponent*> list = GetTabList(scene);
    const size_t n = list.size();
    if (n < 2)
        return false;
    // The search starts after the focused widget and wraps round: with three widgets and the focus
    // on number 1, start is 2 and the order tried is 2, 0, 1. Without a focused widget in the list
    // it starts at 0.
    size_t start = 0;
    if (focused && focused->GetTabIndex() >= 0) {
        const auto it = std::find(list.begin(), list.end(), focused);
        if (it != list.end())
            start = size_t(it - list.begin()) + 1;
    }
    for (size_t i = 0; i < n; ++i) {
        UIComponent* candidate = list[(start + i) % n];
        if (candidate == focused || !isShown(candidate))
            continue;
        // The widget's own SetFocus decides; one that refuses is passed over and the next is
        // tried.
        if (candidate->SetFocus(true))
            return true;
    }
    return false;
}

int UIManager::ProcessKeyEvent(s3eKeyboardEvent* event)
{
    // Only presses count; a release is reported as not handled.
    if (!event || event->m_Pressed == 0)
        return KEY_NOT_HANDLED;
    // Shift+Tab moves forward too.
    if (event->m_Key == s3eKeyTab && moveFocusByTab())
        return KEY_TAB_MOVED_FOCUS;
    // A copy: a listener may leave the list while it is called.
    const std::vector<UIListener*> listeners = keyListeners;
    // Membership is tested again just before each call, because an earlier listener may have
    // removed this one, and its pointer must not be used after that.
    for (UIListener* listener : listeners)
        if (IsKeyboardListener(listener) && listener->ProcessKeyEvent(*event))
            return KEY_HANDLED_BY_LISTENER;
    // A copy: a tap may change what the keys tap.
    const std::map<Kiln::String, HotKey> keys = hotkeys;
    // A matching hot key whose tap cannot be delivered does not use up the key, so a later one
    // with the same key still gets its turn.
    for (const auto& [name, hotkey] : keys)
        if (hotkey.CheckEvent(event) && InvokeHotkey(hotkey))
            return KEY_HANDLED_BY_HOTKEY;
    return KEY_NOT_HANDLED;
}

// ---- Tap hot keys ----

void UIManager::LoadHotkeysFromConfig()
{
    // The bundle's own table: a file of that name in the documents folder is not read.
    const Kiln::String path = Kiln::String("rom://") + hotkeysFile;
    Ptr<Kiln::Config> tree = Kiln::Config::LoadFromYaml(path.c_str());
    if (!LoadHotkeys(tree.Get()))
        S3E_TRACE("UI", "Hot keys: %s cannot be read, the keys stay as they were", path.c_str());
}

// False only when the table is not a sequence; a bad entry is skipped and the others still load.
// Names missing from the new table keep their old entries.
bool UIManager::LoadHotkeys(Kiln::Config* table)
{
    Kiln::ConfigSequence* list = table && table->IsSeq() ? table->AsSequence() : nullptr;
    if (!list)
        return false;
    for (const Ptr<Kiln::Config>& entry : list->GetNodes()) {
        Kiln::ConfigMapping* mapping = entry && entry->IsMap() ? entry->AsMapping() : nullptr;
        if (!mapping)
            continue;
        HotKey read(*mapping);
        if (read.name.isEmpty() || read.key == 0) {
            S3E_TRACE("UI", "Hot keys: an entry without a name or a key (\"%s\") is left out", read.name.c_str());
            continue;
        }
        // The binding is carried over, so loading again can change the key while the component
        // stays attached to the name.
        auto const known = hotkeys.find(read.name);
        if (known != hotkeys.end())
            read.action = known->second.action;
        hotkeys.insert_or_assign(read.name, read);
    }
    return true;
}

void UIManager::RegisterTapHotkey(const Kiln::String& name, Component* component, Scene* scene)
{
    // Only names already loaded can be bound, so the table has to be read before components
    // register; otherwise the call does nothing.
    auto const found = hotkeys.find(name);
    if (found == hotkeys.end() || !component || !scene)
        return;
    ComponentAction& action = found->second.action;
    action.kind = ACTION_TAP;
    action.target = component;
    action.scene = scene;
    action.targets.clear();
}

void UIManager::RegisterTapMultiHotkey(const Kiln::String& name, Component* component, Scene* scene)
{
    auto const found = hotkeys.find(name);
    if (found == hotkeys.end() || !component || !scene)
        return;
    ComponentAction& action = found->second.action;
    // The former target joins the waiting ones and the newest becomes the one tapped: A, B, then C
    // in one scene leave C as the target with A and B in targets. Registering the present target
    // again adds nothing.
    if (action.IsValid() && action.scene == scene && action.target != component)
        action.targets.push_back(action.target);
    action.kind = ACTION_TAP;
    action.target = component;
    action.scene = scene;
}

void UIManager::RemoveTapHotkey(Component* component)
{
    if (!component)
        return;
    // The waiting targets are purged before Clear runs, so the component is no longer among them
    // at that point.
    for (auto& [name, hotkey] : hotkeys) {
        ComponentAction& action = hotkey.action;
        while (std::find(action.targets.begin(), action.targets.end(), component) != action.targets.end())
            action.RemoveMultiple(component);
        if (action.target == component)
            action.Clear(true);
    }
}

bool UIManager::InvokeHotkey(const HotKey& hotkey)
{
    const ComponentAction& action = hotkey.action;
    if (!action.IsValid() || action.kind != ACTION_TAP)
        return false;
    Game* game = GetTEVGame();
    // A scene that went, or one that takes no gestures now (paused, under a window that
    // paused it, stopped), is not tapped.
    if (!game || game->GetSceneId(action.scene) < 0 || action.scene->IsInputPaused() || action.scene->stopped ||
        action.scene->paused)
        return false;
    Component* target = action.target;
    if (!target->IsVisible() || target->IsAnyParentUnvisible())
        return false;
    // The tap lands on the centre of the target, which must accept a tap at that very point.
    const CIwFVec2 centre = target->GetWorldPosOfCenter2();
    if (!target->IsAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, centre.x, centre.y))
        return false;
    // The component may go with the tap.
    const Ptr<Component> keep(target);
    Kiln::TapGestureEvent tap;
    tap.Set(centre.x, centre.y);
    // Linked before the game gets the gesture, so whatever handles the tap finds the scene of the
    // binding there.
    target->sceneLink.AssignPtr(action.scene);
    game->ProcessGesture(target, &tap);
    // True means the tap was delivered, whether or not anything used it.
    return true;
}

// Points into the map; loading the same name again overwrites the entry behind the pointer.
const HotKey* UIManager::FindHotkey(const Kiln::String& name) const
{
    auto const found = hotkeys.find(name);
    return found == hotkeys.end() ? nullptr : &found->second;
}

// ---- On-screen keyboard ----

void UIManager::OnKeyboardHeightChanged(float height)
{
    if (height > 0.0f) {
        // The stored height includes the margin, so 300 is kept as 320; the same height reported
        // again is recognised and moves nothing.
        const float shown = height + kKeyboardMargin;
        if (std::fabs(shown - keyboardHeight) <= FLT_EPSILON)
            return;
        // Stored before MoveCamera, which reads it to find the free height.
        keyboardHeight = shown;
        MoveCamera(CAMERA_ABOVE_KEYBOARD);
        return;
    }
    keyboardHeight = 0.0f;
    if (focused && cameraOffset != 0.0f) {
        cameraOffset = 0.0f;
        slideTopLevel(0.0f);
        return;
    }
    cameraOffset = 0.0f;
}

void UIManager::MoveCamera(CameraPosition position)
{
    if (!focused) {
        cameraOffset = 0.0f;
        return;
    }
    Component* top = topLevelOf(focused);
    float offset = 0.0f;
    // Any other position leaves the offset at 0, which brings the view back to rest.
    if (position == CAMERA_ABOVE_KEYBOARD) {
        float screenHeight = 0.0f;
        if (Kiln::BaseGame* game = Kiln::GetGame())
            if (const Kiln::VirtualScreen* screen = game->GetVirtualScreen())
                screenHeight = std::trunc(screen->GetVirtualHeight());
        const float h = focused->GetFinalScaledHeight();
        // The widget's anchor in the top-level component's space.
        const float y = top->GetModelPos(focused->GetWorldPos(CIwFVec3(0.0f, 0.0f, 0.0f))).y;
        // The lowest y at which the widget still clears the keyboard. With a screen height of 960,
        // a stored keyboard height of 320 and a widget 60 high the limit is 580: a widget at 700
        // gives an offset of -120, one at 500 stays put.
        const float limit = screenHeight - (keyboardHeight + h);
        offset = y > limit ? -(y - limit) : 0.0f;
    }
    // An unchanged offset returns early, so a slide under way is not started over.
    if (offset == cameraOffset)
        return;
    cameraOffset = offset;
    slideTopLevel(offset);
}

bool UIManager::CloseVirtualKeyboard()
{
    // Zero means that no keyboard is up. Closing works by dropping the focus; keyboardHeight stays
    // as it is until OnKeyboardHeightChanged reports a new value.
    if (keyboardHeight == 0.0f)
        return false;
    return ClearFocused(nullptr, false);
}

// ---- Per frame and per scene ----

void UIManager::Update(float elapsed)
{
    // A negative timer means that none is running. With a duration of 2 and steps of 0.5 the
    // fourth step reaches the limit and sets it to -1, while tooltipIndex keeps its value.
    if (tooltipIndex >= 0 && tooltipTimer >= 0.0f) {
        tooltipTimer += elapsed;
        if (size_t(tooltipIndex) < tooltips.size() && tooltipTimer >= tooltips[size_t(tooltipIndex)].duration)
            tooltipTimer = -1.0f;
    }
    // Checked every frame, so hiding the widget or any of its parents takes the focus away, with
    // the usual callbacks, at the next update.
    if (focused && !isShown(focused))
        ClearFocused(nullptr, false);
}

// The hot keys themselves stay loaded and only lose their bindings to this scene, so another scene
// can bind the same names.
void UIManager::ClearSceneConnections(Scene* scene)
{
    for (auto& [name, hotkey] : hotkeys)
        if (hotkey.action.scene == scene)
            hotkey.action.Clear(false);
    highlightables[scene].clear();
    tabLists[scene].clear();
}

void UIManager::ResetUIState(Scene* scene)
{
    ClearSceneConnections(scene);
    tooltips.erase(
        std::remove_if(tooltips.begin(), tooltips.end(), [scene](const Tooltip& t) { return t.scene == scene; }),
        tooltips.end());
    // Removing entries shifts those behind them, so an index kept from before could point at
    // another tooltip.
    tooltipIndex = -1;
}

}  // namespace TEV
