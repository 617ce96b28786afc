// The framework's scene: an engine scene that owns a component tree. Gestures find their
// accepters in that tree; drawing passes the scene's stack position down to it. The scene
// routes gestures to the widget that accepted them and everything no widget takes, together
// with the UI events it hears as a listener, to the current state of the event session.
// It also carries one dragged component, which may drift from where the finger grabbed it
// towards the component's preferred grip point.
#ifndef TEV_SCENE_H
#define TEV_SCENE_H

#include "Kiln/KilnBaseScene.h"
#include "TEV/TEVComponent.h"
#include "TEV/TEVUIListener.h"

#include <vector>

namespace TEV {

class Button;
class TextScrollArea;

class Scene : public Kiln::BaseScene, public UIListener {
public:
    KILN_CLASS_NAME(Kiln::BaseScene)

    Scene();
    ~Scene() override;

    // A fresh root, fitted to the virtual screen, replaces any earlier one; the current
    // scene then lets the game activate a session it prepared.
    void loadResources() override;
    // Then the UI manager forgets the scene's tab order.
    void releaseResources() override;
    // Updates the component tree with the frame time.
    bool update(float ms) override;
    void draw(DrawParams params) override;
    // While its tree's last walk found nothing to change (or there is nothing to draw).
    bool IsAtRest() const override;
    // Resets the tree (every widget ends disabled), then the scene's tab order.
    void ResetUIState() override;
    Kiln::GestureAccepter* GetGestureAccepter(float x, float y, const char* gestureClass) override;
    // Gestures on components and, as a listener, UI events from widgets: taps and touches on
    // an enabled first-generation button go to the button's handlers, a widget gets its
    // gesture; what is left goes to the event session's current state.
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;
    // A tap or drag start that nothing accepted takes the focus away.
    void ProcessUncaughtGesture(float x, float y, const char* gestureClass) override;
    // No input while the event session replays its saved events.
    bool IsInputPaused() const override;
    void OnScreenSizeChanged(const Kiln::VirtualScreen& screen) override;

    // Drag and drop. StartDrag records the component unless one is dragged already; Drag
    // moves it so that the grip point follows the finger; EndDrag puts it under target (at
    // its current place) when there is one and ends the drag.
    virtual void RecordDrag(Component* component, float x, float y);
    virtual void StartDrag(Component* component, float x, float y);
    virtual void Drag(float x, float y);
    virtual void EndDrag(Component* target);
    // Grows with the screen's aspect: 1.2 for a 1024 x 768 root.
    virtual float GetScaleFactor() const;

    Kiln::RefCount* ReinterpretUIListenerAsRefCount() override { return this; }
    Kiln::RemoveSoftLinks* ReinterpretUIListenerAsRemoveSoftLinks() override { return this; }

    // The root at (0, 0), as large as the virtual screen in whole units.
    virtual void SetupAreaTransform(const Kiln::VirtualScreen& screen);
    // What a notice shown over the scene must leave uncovered (its entries, which the
    // player taps): added to `out`. None by default. Where a notice cannot leave every
    // scene's uncovered, the topmost scene's that shows any come first.
    virtual void GetNoticeKeepOut(std::vector<Component*>& out);
    // The scene's headings a notice may lie over (a screen's title, which the player does not
    // need while the notice shows): added to `out`, each also a place the notice may go to.
    // None by default.
    virtual void GetNoticeHeadings(std::vector<Component*>& out);

    // correlated: whether the component itself wants its grip point (the scene must too).
    void SetDraggedPartPosition(float x, float y, bool correlated);
    // Adds the finger's travel since the last point to the drag distance; the correlation's
    // progress is that distance over the correlation distance, at most 1.
    void CalcDistConstant(float x, float y);

    Component* GetRoot() const { return root.Get(); }
    void SetRoot(Component* component) { root = component; }
    Component* GetDraggedComponent() const { return dragged.Get(); }
    Component* GetDragOrigin() const { return dragOrigin.Get(); }
    bool IsDragging() const { return dragging; }
    float GetCorrelationProgress() const { return correlationProgress; }

protected:
    // Taps and touches of an enabled first-generation button: whether the button took the
    // class, and in `used` what its handler answered.
    bool processButtonGesture(Button* button, const Kiln::GestureEvent* event, bool& used);
    // A picking list's gestures: a tap selects the entry under the finger (its text into
    // `selected`), drags scroll the list. Whether the event was a tap or drag of the list.
    bool processPickingListGesture(TextScrollArea& list, const Kiln::GestureEvent* event, Kiln::String& selected);
    // To the current state of the event session; false without one.
    bool passToState(const Ptr<Component>& component, const Kiln::GestureEvent* event);

    Ptr<Component> root;
    Ptr<Component> dragged;
    // The dragged component's parent when the drag was recorded.
    Ptr<Component> dragOrigin;
    CIwFVec2 dragStart{0, 0};
    // The touch point minus the component's animated world position.
    CIwFVec2 grabOffset{0, 0};
    bool dragging = false;
    // Scenes whose pieces have a preferred grip point switch it on.
    bool dragCorrelation = false;
    CIwFVec2 lastDragPoint{0, 0};
    CIwFVec2 dragDistance{0, 0};
    // Points of finger travel over which the grip slides to the preferred point.
    float correlationDistance = 100.0f;
    float correlationProgress = 0.0f;
};

}  // namespace TEV

#endif
