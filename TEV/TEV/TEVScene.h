// The framework's scene: an engine scene that owns a component tree. Gestures find their
// accepters in that tree; drawing passes the scene's stack position down to it.
#ifndef TEV_SCENE_H
#define TEV_SCENE_H

#include "Kiln/KilnBaseScene.h"
#include "TEV/TEVComponent.h"

namespace TEV {

class Scene : public Kiln::BaseScene {
public:
    KILN_CLASS_NAME(Kiln::BaseScene)

    Scene();
    ~Scene() override;

    // Makes the root, fitted to the virtual screen, when the scene has none.
    void loadResources() override;
    // Updates the component tree with the frame time.
    bool update(float ms) override;
    void draw(DrawParams params) override;
    Kiln::GestureAccepter* GetGestureAccepter(float x, float y, const char* gestureClass) override;
    // Taps and touches on an enabled first-generation button go to the button's handlers.
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;

    Component* GetRoot() const { return root.Get(); }
    void SetRoot(Component* component) { root = component; }

protected:
    Ptr<Component> root;
};

}  // namespace TEV

#endif
