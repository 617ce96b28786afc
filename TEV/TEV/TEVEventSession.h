// The framework's game session: it owns the component registry with its registration
// switch, the loading mode of replayed events and the state stack.
#ifndef TEV_EVENT_SESSION_H
#define TEV_EVENT_SESSION_H

#include "Kiln/KilnGameSession.h"
#include "TEV/TEVComponenManager.h"
#include "TEV/TEVComponentID.h"

#include <vector>

namespace TEV {

class Component;
class State;

class EventSession : public Kiln::GameSession {
public:
    enum LoadingMode {
        LOADING_NONE = 0,
        // Saved events replayed without animations.
        LOADING_SILENT = 1,
        // Saved events replayed with animations.
        LOADING_ANIMATED = 2,
    };

    EventSession();
    ~EventSession() override;

    KILN_CLASS_NAME(Kiln::GameSession)

    // Registers the component while the switch is on; whether it did.
    virtual bool RegisterComponent(Component* component);
    Component* GetComponent(ComponentID id) const { return components.GetComponent(id); }
    void ClearComponents() { components.Clear(false); }
    // The clear of a phase change: components nobody else holds go, ids stay.
    void ShallowClearComponents() { components.ShallowClear(); }
    ComponenManager& GetComponentManager() { return components; }

    // On when the session is made. Code that builds components that must not take ids
    // reads it, turns it off, builds, and restores what it read.
    bool IsRegisteringComponents() const { return registering; }
    void SetRegisteringComponents(bool on) { registering = on; }

    bool IsLoading() const override { return loadingMode != LOADING_NONE; }
    int GetLoadingMode() const { return loadingMode; }
    bool IsSilentLoading() const { return loadingMode == LOADING_SILENT; }
    void SetIsLoading(bool on) { loadingMode = on ? LOADING_SILENT : LOADING_NONE; }
    void SetAnimLoading(bool on) { loadingMode = on ? LOADING_ANIMATED : LOADING_NONE; }

    // The state stack; the current state is the top.
    void PushState(State* state);
    void PopState();
    State* GetCurrentState() const;

private:
    ComponenManager components;
    bool registering = true;
    int loadingMode = LOADING_NONE;
    std::vector<Ptr<State>> states;
};

// The current game session when it answers for "EventSession", else null.
EventSession* GetEventSession();
// The current game session, whatever its class, or null.
Ptr<Kiln::GameSession> GetTEVEventSession();

}  // namespace TEV

#endif
