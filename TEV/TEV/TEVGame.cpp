#include "TEV/TEVGame.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVEventSession.h"
#include "TEV/TEVState.h"
#include "TEV/TEVImGuiConsoleWidget.h"
#include "TEV/TEVUIManager.h"
#include "TEV/TEVStringManager.h"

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
    // From here on the game counts as gone: clocks and labels destroyed with it leave it alone.
    beingDestroyed = true;
    updateCallbacks.clear();
    stringManagers.clear();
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
    // While an event session has a current state, the frame's time runs at its time factor.
    if (EventSession* session = GetEventSession())
        if (State* state = session->GetCurrentState())
            ms *= state->GetTimeFactor();
    // A callback may add or remove callbacks: walk the owners as they were, skipping the
    // ones removed meanwhile.
    updateOwners.clear();
    for (const UpdateEntry& entry : updateCallbacks)
        updateOwners.push_back(entry.owner);
    for (const void* owner : updateOwners) {
        for (const UpdateEntry& entry : updateCallbacks) {
            if (entry.owner != owner)
                continue;
            const UpdateCallback callback = entry.callback;
            callback(ms);
            break;
        }
    }
    return Kiln::BaseGame::update(ms);
}

void Game::AddUpdateCallback(const void* owner, UpdateCallback callback)
{
    for (UpdateEntry& entry : updateCallbacks) {
        if (entry.owner == owner) {
            entry.callback = std::move(callback);
            return;
        }
    }
    updateCallbacks.push_back(UpdateEntry{owner, std::move(callback)});
}

void Game::RemoveUpdateCallback(const void* owner)
{
    for (size_t i = 0; i < updateCallbacks.size(); ++i) {
        if (updateCallbacks[i].owner == owner) {
            updateCallbacks.erase(updateCallbacks.begin() + long(i));
            return;
        }
    }
}

bool Game::HasUpdateCallback(const void* owner) const
{
    for (const UpdateEntry& entry : updateCallbacks)
        if (entry.owner == owner)
            return true;
    return false;
}

Ptr<StringManager> Game::GetStringManager(const Kiln::String& table)
{
    const auto found = stringManagers.find(table);
    if (found != stringManagers.end())
        return found->second;
    return TryToLoadStringsForStringManager(table);
}

void Game::SetStringManager(const Kiln::String& table, Ptr<StringManager> manager)
{
    if (manager)
        stringManagers[table] = std::move(manager);
    else
        stringManagers.erase(table);
}

Ptr<StringManager> Game::TryToLoadStringsForStringManager(const Kiln::String&)
{
    return Ptr<StringManager>();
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
