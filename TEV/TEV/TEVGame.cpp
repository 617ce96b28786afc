#include "TEV/TEVGame.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVEventSession.h"
#include "TEV/TEVState.h"
#include "TEV/TEVImGuiConsoleWidget.h"
#include "TEV/TEVUIManager.h"

#include "Kiln/KilnBaseScene.h"
#include "Kiln/KilnSingleton.h"

namespace TEV {

Game::Game()
{
    if (!Kiln::Singleton<UIManager>::GetIfAny()) {
        Kiln::Singleton<UIManager>::CreateInstance();
        ownsUIManager = true;
    }
    InstallEngineLogSink();
    if (Kiln::GestureEngine* engine = Kiln::Singleton<Kiln::GestureEngine>::GetIfAny())
        engine->addDispatcher(this);
}

Game::~Game()
{
    // First: widgets destroyed with the scenes below find no manager and skip it.
    if (ownsUIManager)
        Kiln::Singleton<UIManager>::DestroyInstance();
    BMLabel::Terminate();
    if (Kiln::GestureEngine* engine = Kiln::Singleton<Kiln::GestureEngine>::GetIfAny())
        engine->removeDispatcher(this);
}

void Game::init()
{
    BMLabel::Init();
    Kiln::BaseGame::init();
}

void Game::changeScene(const Kiln::RefCountedPtr<Kiln::BaseScene>& scene)
{
    resetFrameRateRequested = true;
    Kiln::BaseGame::changeScene(scene);
}

namespace {

// Stopped scenes and scenes whose input is paused take no gestures.
bool takesGestures(const Kiln::BaseScene* scene)
{
    return scene && !scene->IsInputPaused() && !scene->stopped;
}

}  // namespace

Kiln::GestureAccepter* Game::GetGestureAccepter(float x, float y, const char* className)
{
    for (size_t i = scenes.size(); i-- > 0;) {
        if (i >= scenes.size())
            continue;
        const Ptr<Kiln::BaseScene> scene = scenes[i];
        if (!takesGestures(scene.Get()))
            continue;
        Kiln::GestureAccepter* accepter = scene->GetGestureAccepter(x, y, className);
        if (!accepter)
            continue;
        // A blocker was found like an accepter: it ends the search with nothing.
        if (!accepter->IsAcceptingEvent(className, x, y))
            return nullptr;
        accepter->sceneLink.AssignPtr(scene.Get());
        return accepter;
    }
    // A hook may change the stack: walk a copy, top first.
    const std::vector<Ptr<Kiln::BaseScene>> stack = scenes;
    for (size_t i = stack.size(); i-- > 0;)
        if (takesGestures(stack[i].Get()))
            stack[i]->ProcessUncaughtGesture(x, y, className);
    return nullptr;
}

bool Game::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    if (!accepter)
        return false;
    const Ptr<Kiln::BaseScene> scene = accepter->sceneLink.Get();
    if (!takesGestures(scene.Get()))
        return false;
    return scene->ProcessGesture(accepter, event);
}

void Game::ProcessEvents(float ms)
{
    if (Ptr<Kiln::GameSession> session = getGameSession(); session && session->Is(EventSession::CLASS_NAME))
        static_cast<EventSession*>(session.Get())->ProcessEvents(ms);
}

bool Game::update(float ms)
{
    // The widgets' time does not follow the game's speed.
    if (UIManager* manager = UIManager::Get())
        manager->Update(ms / 1000.0f);
    if (EventSession* session = GetEventSession())
        if (State* state = session->GetCurrentState())
            ms *= state->GetTimeFactor();
    return Kiln::BaseGame::update(ms);
}

Ptr<Profile> Game::GetActiveProfile() const
{
    return profiles ? profiles->GetActiveProfile() : nullptr;
}

Game* GetTEVGame()
{
    return dynamic_cast<Game*>(Kiln::GetGame());
}

int Game::ProcessKeyEvent(s3eKeyboardEvent* event)
{
    if (UIManager* manager = UIManager::Get())
        if (const int handled = manager->ProcessKeyEvent(event))
            return handled;
    return Kiln::BaseGame::ProcessKeyEvent(event);
}

bool Game::CloseVirtualKeyboard()
{
    UIManager* manager = UIManager::Get();
    return manager && manager->CloseVirtualKeyboard();
}

void Game::OnKeyboardHeightChanged(float height)
{
    if (UIManager* manager = UIManager::Get())
        manager->OnKeyboardHeightChanged(height);
}

}  // namespace TEV
