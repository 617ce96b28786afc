// The base of every widget: an area that can be enabled or disabled, can hold the keyboard
// focus, can take a place in its scene's tab order, and announces what happened to it as UI
// events to the listeners registered for each event class.
//
// A widget receives raw gestures from its scene through ProcessGesture, decides what they
// mean, sends its own event object with InvokeListeners and answers whether it used the
// gesture; the scene hands that answer back to the gesture engine. A widget is built disabled
// and enables itself at the end of its own initialisation; UpdateUIState is the one place
// where it recomputes its look and the gesture classes it accepts.
#ifndef TEV_UI_COMPONENT_H
#define TEV_UI_COMPONENT_H

#include "TEV/TEVArea.h"
#include "TEV/TEVHotKey.h"
#include "TEV/TEVUIEvent.h"
#include "TEV/TEVUIListener.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <vector>

namespace TEV {

class Scene;

class UIComponent : public Area, public UIListener {
public:
    UIComponent();
    explicit UIComponent(Kiln::Texture* texture);
    explicit UIComponent(const char* image);
    UIComponent(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    ~UIComponent() override;
    KILN_CLASS_NAME(Area)

    // The component's reset, then disabled.
    void ResetUIState() override;

    // ---- The widget's own virtual operations ----
    // The two-argument form with this widget as the source.
    virtual bool ProcessGesture(const Kiln::GestureEvent* event);
    // Gestures from the scene and UI events from other widgets; the base uses nothing.
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;
    // True when the focus already is as wanted; false for a disabled widget.
    virtual bool SetFocus(bool wanted);
    virtual bool IsFocusable() const { return false; }
    virtual void ProcessHotkey(const HotKey&) {}
    Kiln::RefCount* ReinterpretUIListenerAsRefCount() override { return this; }
    Kiln::RemoveSoftLinks* ReinterpretUIListenerAsRemoveSoftLinks() override { return GetAccepterFace(); }
    virtual void UpdateUIState() {}

    // The face by which listeners know this widget as the source of its events.
    Kiln::GestureAccepter* GetAccepterFace() { return this; }

    // Each channel times factor, at most 255: the pressed and checked looks of the widgets.
    static CIwColour MultipliedColour(const CIwColour& colour, int factor);
    // Black or white, whichever reads better on a face of this colour.
    static CIwColour TextColourOn(const CIwColour& face);
    // A colour's relative luminance: 0 (black) to 1 (white).
    static float Luminance(const CIwColour& colour);
    // How far apart two colours' luminances stand: 1 (alike) to 21 (black and white).
    static float Contrast(const CIwColour& a, const CIwColour& b);
    // The ink where it reads on the face (4.5 : 1), else black or white: the caption of a
    // face that lights up when pressed or checked.
    static CIwColour ReadableInkOn(const CIwColour& ink, const CIwColour& face);
    // The ink, or the least shift of it away from the grounds (towards white for an ink
    // lighter than the first ground, else towards black) that keeps `ratio` on every ground;
    // white or black when none does. Keeps a colour's hue where it can, for a colour that
    // comes from elsewhere and is drawn on a ground it was not chosen for.
    static CIwColour ReadableShadeOn(const CIwColour& ink, std::initializer_list<CIwColour> grounds, float ratio);

    // ---- Listeners ----
    // At most once per event name; names are compared by address.
    void RegisterListener(const char* eventName, UIListener* listener);
    // Whether a registration was removed.
    bool RemoveListener(const char* eventName, UIListener* listener);
    // Every live listener of the name, in registration order, on a copy of the list; true
    // when any of them answered true.
    bool InvokeListeners(const char* eventName, const Kiln::GestureEvent* event);
    // The registrations of a name (live or not).
    size_t GetListenerCount(const char* eventName) const;

    // ---- State ----
    void Enable();
    void Disable();
    bool IsEnabled() const { return enabled; }
    // Enables or disables the widget children (and lets plain children take input or not)
    // without touching this widget.
    void SetStateToChildren(bool enable);

    // ---- Focus and tab order ----
    // This widget or one of its ancestors holds the focus.
    bool IsFocused() const;
    // Called by the UI manager after every focus change that concerns the widget.
    void OnFocusChange();
    // Only focusable widgets take a place; a disabled one joins the order when enabled.
    void RegisterForTabbing(Scene* scene, int index);
    void UnregisterForTabbing(Scene* scene);
    void RegisterGenericHotkeys();
    int32_t GetTabIndex() const { return tabIndex; }
    Scene* GetTabScene() const { return tabScene; }
    bool IsKeysWhenFocused() const { return keysWhenFocused; }

protected:
    void Init();
    // Tell the current scene that this widget is being dragged from (x, y), or that the drag
    // ended, so that the scene knows a finger is busy. Skipped when there is no current
    // framework scene (also while the game is being destroyed).
    void StartSceneDrag(float x, float y);
    void EndSceneDrag();
    // The input box sets it: while focused, the widget hears the keys.
    void SetKeysWhenFocused(bool on) { keysWhenFocused = on; }
    // Registered with the UI manager while the widget holds the focus.
    void AddFocusHotkey(const HotKey& key) { focusHotkeys.push_back(key); }

private:
    // Enables or disables one child by the widget rules.
    static void applyStateToChild(Component* child, bool enable);

    bool enabled = false;
    bool keysWhenFocused = false;
    std::map<const char*, std::vector<UIListenerBox>> listeners;
    UIOnFocusEvent focusEvent;
    int32_t tabIndex = -1;
    Scene* tabScene = nullptr;
    std::vector<HotKey> genericHotkeys;
    std::vector<HotKey> focusHotkeys;
};

}  // namespace TEV

#endif
