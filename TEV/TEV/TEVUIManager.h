// The one keeper of the keyboard focus. Per scene it holds the order in which Tab moves the
// focus; it routes every key press through Tab and the keyboard listeners (the focused input
// box) before the engine sees it; and while the on-screen keyboard is up it lifts the focused
// widget's top-level component above it. The application object makes it and publishes it as
// Kiln::Singleton<TEV::UIManager>; widgets reach it only there.
//
// Tap hot keys: the bundle's "hotkeys.yaml" names each key; a scene names the component a
// key taps, and the key then taps it as a finger would, while that scene takes gestures.
// Tooltips and highlights have their operations here, but in this game they do nothing.
#ifndef TEV_UI_MANAGER_H
#define TEV_UI_MANAGER_H

#include "TEV/TEVHotKey.h"

#include "Kiln/KilnString.h"

#include "s3eKeyboard.h"

#include <map>
#include <vector>

namespace Kiln {
class Config;
class GestureEvent;
}

namespace TEV {

class Component;
class Scene;
class UIComponent;
class UIListener;
class UITextArea;

struct Tooltip {
    Kiln::String text;
    Kiln::String title;
    Component* target = nullptr;
    Scene* scene = nullptr;
    // Seconds.
    float duration = 0.0f;
};

class UIManager {
public:
    enum CameraPosition {
        CAMERA_DEFAULT = 0,
        // The focused widget above the on-screen keyboard.
        CAMERA_ABOVE_KEYBOARD = 1,
    };

    // Results of ProcessKeyEvent.
    enum KeyResult {
        KEY_NOT_HANDLED = 0,
        KEY_HANDLED_BY_LISTENER = 1,
        KEY_TAB_MOVED_FOCUS = 2,
        KEY_HANDLED_BY_HOTKEY = 3,
    };

    UIManager();
    ~UIManager();
    UIManager(const UIManager&) = delete;
    UIManager& operator=(const UIManager&) = delete;

    // The manager of the running application, or null.
    static UIManager* Get();

    // The font resource name of widgets given none.
    const char* GetDefaultFont() const { return defaultFont; }

    // ---- Focus ----
    // False, and nothing changes, for a disabled widget.
    bool SetFocused(UIComponent* widget);
    // Null clears whatever has the focus; a widget only when it holds the focus itself.
    // Silent: the widget hears nothing. False when nothing was cleared.
    bool ClearFocused(UIComponent* widget, bool silent);
    // The widget holds the focus or lies inside the one that does.
    bool HasFocus(const UIComponent* widget) const;
    UIComponent* GetFocused() const { return focused; }

    // ---- Tab order ----
    void RegisterForTab(UIComponent* widget, Scene* scene);
    void UnregisterTab(UIComponent* widget, Scene* scene);
    // The scene's order (empty when it has none).
    std::vector<UIComponent*> GetTabList(Scene* scene) const;

    // ---- Keys ----
    void RegisterKeyboardListener(UIListener* listener);
    bool RemoveKeyboardListener(UIListener* listener);
    bool IsKeyboardListener(const UIListener* listener) const;
    // A KeyResult: presses only; Tab first, then the keyboard listeners in order, then the
    // tap hot keys.
    int ProcessKeyEvent(s3eKeyboardEvent* event);

    // ---- Tap hot keys ----
    // Reads the bundle's table of hot keys (a list of name, category, shortcut, repeat); a
    // table that cannot be read leaves the keys as they were, with a trace line. A key read
    // again keeps the component it taps.
    void LoadHotkeysFromConfig();
    // The same from a table already read; false when it is no list.
    bool LoadHotkeys(Kiln::Config* table);
    // The named key taps the component of the scene from now on (in place of any other).
    // Nothing for a name the table lacks.
    void RegisterTapHotkey(const Kiln::String& name, Component* component, Scene* scene);
    // Like RegisterTapHotkey, but the component it replaces comes back once this one goes.
    void RegisterTapMultiHotkey(const Kiln::String& name, Component* component, Scene* scene);
    // No key taps the component any more.
    void RemoveTapHotkey(Component* component);
    // Taps the key's component at its centre, when its scene takes gestures and the
    // component is shown and takes taps; whether it did.
    bool InvokeHotkey(const HotKey& hotkey);
    // The named key, or null.
    const HotKey* FindHotkey(const Kiln::String& name) const;

    // ---- On-screen keyboard ----
    // The platform's keyboard height, 0 when it closed.
    void OnKeyboardHeightChanged(float height);
    void MoveCamera(CameraPosition position);
    // Drops the focus while a keyboard is shown; whether it did.
    bool CloseVirtualKeyboard();
    float GetKeyboardHeight() const { return keyboardHeight; }
    float GetCameraOffset() const { return cameraOffset; }

    // ---- Per frame and per scene ----
    // Seconds. Drops the focus of a widget that is no longer shown.
    void Update(float elapsed);
    // The scene released its resources or reset its widgets: its tab order and hot-key
    // bindings go; the focus and the keyboard listeners stay.
    void ResetUIState(Scene* scene);
    void ClearSceneConnections(Scene* scene);

    // Called by a widget's destructor: the focus and keyboard registration go without any
    // notification or animation of the widget that is going away.
    void ForgetWidget(UIComponent* widget);

    // ---- Without effect in this game ----
    void SetTooltip(const Kiln::String&, Component*, Scene*, float) {}
    void SetTooltip(const Kiln::String&, const Kiln::String&, Component*, Scene*, float) {}
    void CloseTooltip() {}
    void DisplayTooltip(const Tooltip&, UITextArea*) {}
    void SetDefaultTooltipStyle(UITextArea*) {}
    void CheckTooltipGesture(const Kiln::GestureEvent*, Component*) {}
    void CheckHighlightGesture(Scene*, const Kiln::GestureEvent*, Component*) {}
    void RegisterHighlightable(Component*, Scene*) {}
    void UnregisterHighlightable(Component*, Scene*) {}
    void RegisterUIHotkey(UIComponent*, const Kiln::String&, const Kiln::String&) {}
    void RegisterUIComponentHotkeys(UIComponent*, const std::vector<HotKey>&) {}
    void RemoveUICompomentHotkeys(UIComponent*, bool) {}
    HotKey* GetHotkey(Component*) { return nullptr; }

    // Set by the game at start-up; not owned.
    const char* defaultFont = nullptr;
    // When set, Tab walks this scene's order instead of the current scene's; the game view
    // that sets it clears it before the scene goes.
    Scene* tabSceneOverride = nullptr;

private:
    // Tab: focus moves to the next shown widget of the scene's order that takes it.
    bool moveFocusByTab();
    // The focused widget's top-level component slides to (its x, y) over 0.4 s.
    void slideTopLevel(float y);

    float keyboardHeight = 0.0f;
    float cameraOffset = 0.0f;
    std::vector<UIListener*> keyListeners;
    UIComponent* focused = nullptr;
    std::map<Scene*, std::vector<UIComponent*>> tabLists;
    std::map<Kiln::String, HotKey> hotkeys;
    Kiln::String hotkeysFile{"hotkeys.yaml"};
    Kiln::String personalHotkeysFile{"personalHotkeys.yaml"};
    std::vector<Tooltip> tooltips;
    float tooltipTimer = -1.0f;
    int32_t tooltipIndex = -1;
    std::map<Scene*, std::vector<Component*>> highlightables;
};

}  // namespace TEV

#endif
