/*
 * Keeps a scene's pause, stop and input flags and its timed removal, with neutral defaults for
 * drawing, gestures and keys. SafeRemove sets a countdown that update runs down to 0, and IsValid
 * is false from then on. Loading turns the game's network updates on.
 */
#include "Kiln/KilnBaseScene.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"

#include <algorithm>

namespace Kiln {

KILN_DEFINE_CLASS_NAME(BaseScene, "BaseScene");

BaseScene::BaseScene() = default;

BaseScene::~BaseScene() = default;

bool BaseScene::update(float ms)
{
    // Only a running countdown is reduced; without the test, the -1 that means no removal would be
    // clamped to 0 and expire the scene.
    if (removeCountdown > 0.0f)
        removeCountdown = std::max(removeCountdown - ms, 0.0f);
    return true;
}

void BaseScene::draw(DrawParams) {}

void BaseScene::loadResources()
{
    // A new scene resumes network and event processing.
    if (game)
        game->networkUpdateEnabled = true;
}

void BaseScene::releaseResources()
{
    if (ResourceManager* rm = Singleton<ResourceManager>::GetIfAny()) {
        rm->RemoveGroup(RG_DEFAULT);
        rm->SetCurrentGroup(RG_DEFAULT);
    }
}

void BaseScene::Play()
{
    stopped = false;
    paused = false;
}

void BaseScene::Stop()
{
    stopped = true;
}

void BaseScene::Resume()
{
    paused = false;
    OnResume();
}

void BaseScene::Pause()
{
    paused = true;
    OnPause();
}

void BaseScene::PauseInput()
{
    inputPaused = true;
}

void BaseScene::ResumeInput()
{
    inputPaused = false;
}

GestureAccepter* BaseScene::GetGestureAccepter(float, float, const char*)
{
    return nullptr;
}

bool BaseScene::ProcessGesture(GestureAccepter*, const GestureEvent*)
{
    return false;
}

void BaseScene::ProcessUncaughtGesture(float, float, const char*) {}

int BaseScene::ProcessKeyboardEvent(s3eKeyboardEvent*)
{
    return 0;
}

void BaseScene::SafeRemove(float seconds)
{
    // 0.5 becomes 500 ms. A zero or negative time becomes 0, so the scene expires at once instead
    // of reading as having no removal.
    removeCountdown = std::max(seconds * 1000.0f, 0.0f);
}

}  // namespace Kiln
