// Session quotas: how many online sessions of each type a user may start. The file's one
// static initialiser registers its classes in the order they are declared here.
#ifndef TEV_SESSIONS_RESTRICTIONS_MESSAGES_H
#define TEV_SESSIONS_RESTRICTIONS_MESSAGES_H

#include "TEV/TEVSessionRestriction.h"

#include "Kiln/Network/KilnNetMessageObject.h"

#include <cstdint>
#include <map>

namespace TEV {

// Asks for the quota state of a user.
class AskSessionsRestrictionsMsg : public Kiln::NetMessageObject {
public:
    AskSessionsRestrictionsMsg() : NetMessageObject(NO_SESSION_ID, false) {}
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;

    int32_t user_id = 0;
};

// The quota state of a user, one quota per session type.
class SessionsRestrictionsListMsg : public Kiln::NetMessageObject {
public:
    SessionsRestrictionsListMsg() : NetMessageObject(NO_SESSION_ID, false) {}
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    // The quotas are replaced by those of the body (none when it has no list).
    void Init(Kiln::Config* config) override;
    // The quotas in ascending session type.
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;

    // Stored under its session type, replacing one stored there.
    void AddRestriction(SessionRestriction const& restriction);

    int32_t user_id = 0;
    std::map<int32_t, SessionRestriction> restrictions;
};

}  // namespace TEV

#endif
