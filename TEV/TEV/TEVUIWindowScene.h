// A scene that shows one window on its own: it opens the window when it loads and leaves
// the game's scene stack when the window closes, when the back button is pressed (the
// window is not closed then) or when CloseScene is called.
#ifndef TEV_UI_WINDOW_SCENE_H
#define TEV_UI_WINDOW_SCENE_H

#include "TEV/TEVScene.h"

namespace TEV {

class UIWindow;

class UIWindowScene : public Scene {
public:
    UIWindowScene(UIWindow* window, bool animateOpen);
    ~UIWindowScene() override;
    KILN_CLASS_NAME(Scene)

    // The scene's root, then the window enabled, added, opened and listened to.
    void loadResources() override;
    // Only the UI manager forgets the scene: the engine scene's release, which would drop
    // the default resource group, does not run.
    void releaseResources() override;
    // The window's close event removes the scene.
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;
    bool OnBackButtonTapped() override;
    void CloseScene();

    UIWindow* GetWindow() const { return window.Get(); }

private:
    void removeScene();

    bool animateOpen = false;
    Ptr<UIWindow> window;
};

}  // namespace TEV

#endif
