// Views that are no pieces of the game (dialogs, list entries) are built inside one of these:
// the current event session's component registration is off for its life and then restored,
// so that they take no ids and a replay gives the game's pieces the same ids.
#ifndef TEV_REGISTRATION_PAUSE_H
#define TEV_REGISTRATION_PAUSE_H

#include "TEV/TEVEventSession.h"

namespace TEV {

class RegistrationPause {
public:
    RegistrationPause() : session(GetEventSession()), was(session && session->IsRegisteringComponents())
    {
        if (session)
            session->SetRegisteringComponents(false);
    }
    ~RegistrationPause()
    {
        if (session)
            session->SetRegisteringComponents(was);
    }
    RegistrationPause(const RegistrationPause&) = delete;
    RegistrationPause& operator=(const RegistrationPause&) = delete;

private:
    EventSession* session;
    bool was;
};

// The same for an object whose own base classes are components: as its first base, it
// switches registration off before they are built; the constructor's body calls Resume once
// the object is complete.
class RegistrationHold {
protected:
    RegistrationHold() : session(GetEventSession()), was(session && session->IsRegisteringComponents())
    {
        if (session)
            session->SetRegisteringComponents(false);
    }
    void Resume()
    {
        if (session)
            session->SetRegisteringComponents(was);
        session = nullptr;
    }

private:
    EventSession* session;
    bool was;
};

}  // namespace TEV

#endif
