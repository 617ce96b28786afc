// The framework's scene: an engine scene that owns a component tree. Gestures find their
// accepters in that tree; drawing passes the scene's stack position down to it. The scene
// routes gestures to the widget that accepted them and everything no widget takes, together
// with the UI events it hears as a listener, to the current state of the event session.
#ifndef TEV_SCENE_H
#define TEV_SCENE_H

#include "Kiln/KilnBaseScene.h"
#include "TEV/TEVComponent.h"
#include "TEV/TEVUIListener.h"

namespace TEV {

class Button;

class Scene : public Kiln::BaseScene, public UIListener {
public:
    KILN_CLASS_NAME(Kiln::BaseScene)

    Scene();
    ~Scene() override;

    // Makes the root, fitted to the virtual screen, when the scene has none.
    void loadResources() override;
    // Then the UI manager forgets the scene's tab order.
    void releaseResources() override;
    // Updates the component tree with the frame time.
    bool update(float ms) override;
    void draw(DrawParams params) override;
    // Resets the tree (every widget ends disabled), then the scene's tab order.
    void ResetUIState() override;
    Kiln::GestureAccepter* GetGestureAccepter(float x, float y, const char* gestureClass) override;
    // Gestures on components and, as a listener, UI events from widgets: taps and touches on
    // an enabled first-generation button go to the button's handlers, a widget gets its
    // gesture; what is left goes to the event session's current state.
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;
    // A tap or drag start that nothing accepted takes the focus away.
    void ProcessUncaughtGesture(float x, float y, const char* gestureClass) override;

    Kiln::RefCount* ReinterpretUIListenerAsRefCount() override { return this; }
    Kiln::RemoveSoftLinks* ReinterpretUIListenerAsRemoveSoftLinks() override { return this; }

    Component* GetRoot() const { return root.Get(); }
    void SetRoot(Component* component) { root = component; }

protected:
    // Taps and touches of an enabled first-generation button: whether the button took the
    // class, and in `used` what its handler answered.
    bool processButtonGesture(Button* button, const Kiln::GestureEvent* event, bool& used);
    // To the current state of the event session; false without one.
    bool passToState(const Ptr<Component>& component, const Kiln::GestureEvent* event);

    Ptr<Component> root;
};

}  // namespace TEV

#endif
