#include "TEV/TEVEventSession.h"

#include "TEV/TEVState.h"

#include "Kiln/KilnBaseGame.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(EventSession, "EventSession");

EventSession::EventSession() = default;

EventSession::~EventSession() = default;

bool EventSession::RegisterComponent(Component* component)
{
    return registering && components.RegisterComponent(component);
}

void EventSession::PushState(State* state)
{
    if (state)
        states.emplace_back(state);
}

void EventSession::PopState()
{
    if (!states.empty())
        states.pop_back();
}

State* EventSession::GetCurrentState() const
{
    return states.empty() ? nullptr : states.back().Get();
}

EventSession* GetEventSession()
{
    Kiln::BaseGame* game = Kiln::GetGame();
    if (!game)
        return nullptr;
    // The game keeps its reference: the temporary handle only looks.
    Kiln::GameSession* session = game->getGameSession().Get();
    return session && session->Is(EventSession::CLASS_NAME) ? static_cast<EventSession*>(session) : nullptr;
}

Ptr<Kiln::GameSession> GetTEVEventSession()
{
    return Kiln::GetGameSession();
}

}  // namespace TEV
