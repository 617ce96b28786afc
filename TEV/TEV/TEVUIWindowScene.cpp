/*
 * Ties a window to a scene: loading puts the window under the scene's root, and every way out ends
 * in removeScene, which stops listening before it asks the game to drop the scene.
 */
#include "TEV/TEVUIWindowScene.h"

#include "TEV/TEVUIManager.h"
#include "TEV/TEVUIWindow.h"

#include "Kiln/KilnBaseGame.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(UIWindowScene, "UIWindowScene");

UIWindowScene::UIWindowScene(UIWindow* hosted, bool animate) : animateOpen(animate), window(hosted) {}

UIWindowScene::~UIWindowScene()
{
    window = nullptr;
}

void UIWindowScene::loadResources()
{
    Scene::loadResources();
    // Without a window or a root the scene loads empty.
    if (!window || !root)
        return;
    window->Enable();
    root->Add(Ptr<Component>(window.Get()));
    window->OpenWindow(animateOpen);
    window->RegisterListener(UIWindowCloseEvent::CLASS_NAME, this);
}

void UIWindowScene::releaseResources()
{
    if (UIManager* manager = UIManager::Get())
        manager->ResetUIState(this);
}

void UIWindowScene::removeScene()
{
    // Once the listener is gone, a later close of the window cannot ask for the removal again.
    if (window)
        window->RemoveListener(UIWindowCloseEvent::CLASS_NAME, this);
    // A game on its way out has no stack to take the scene from.
    if (Kiln::BaseGame* current = Kiln::GetGame())
        current->RemoveSceneSafely(this);
}

bool UIWindowScene::ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event)
{
    // The source must be the hosted window; close events from others go on to the base.
    if (window && event && event->Is(UIWindowCloseEvent::CLASS_NAME) && source == window->GetAccepterFace()) {
        removeScene();
        return true;
    }
    return Scene::ProcessGesture(source, event);
}

bool UIWindowScene::OnBackButtonTapped()
{
    removeScene();
    return true;
}

void UIWindowScene::CloseScene()
{
    removeScene();
}

}  // namespace TEV
