/*
 * Carries the question for a user's session quotas and the answer to it. The answer keeps its
 * quotas in a map by session type, which Init fills through AddRestriction, so a list with
 * repeated types ends with one quota for each. One static initialiser registers both classes.
 */
#include "TEV/message/user/TEVSessionsRestrictionsMessages.h"

#include "TEV/message/TEVMessageConventions.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(AskSessionsRestrictionsMsg, "TEV_AskSessionsRestrictionsMsg");
KILN_DEFINE_CLASS_NAME(SessionsRestrictionsListMsg, "TEV_SessionsRestrictionsListMsg");

bool AskSessionsRestrictionsMsg::_registeredInMessageFactory = false;
bool SessionsRestrictionsListMsg::_registeredInMessageFactory = false;

namespace {

const bool kSessionsRestrictionsRegistered = [] {
    AskSessionsRestrictionsMsg::_registeredInMessageFactory = Msg::Register<AskSessionsRestrictionsMsg>();
    SessionsRestrictionsListMsg::_registeredInMessageFactory = Msg::Register<SessionsRestrictionsListMsg>();
    return true;
}();

}  // namespace

void AskSessionsRestrictionsMsg::Init(Kiln::Config* config)
{
    Msg::ReadIfPresent(Msg::Mapping(config), "user_id", user_id);
}

Ptr<Kiln::ConfigMapping> AskSessionsRestrictionsMsg::CreateDataConfig(int)
{
    Ptr<Kiln::ConfigMapping> out(new Kiln::ConfigMapping);
    Msg::Write(*out, "user_id", user_id);
    return out;
}

void SessionsRestrictionsListMsg::AddRestriction(SessionRestriction const& restriction)
{
    // Of two quotas for type 1, the one added later stays; the key is always the quota's own type.
    restrictions[restriction.session_type] = restriction;
}

void SessionsRestrictionsListMsg::Init(Kiln::Config* config)
{
    // The quotas are replaced whatever the body: none stays from an earlier list.
    restrictions.clear();
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    if (!body)
        return;
    // Read before the list check, so a body without restrictions still updates the user.
    Msg::ReadIfPresent(body, "user_id", user_id);
    if (!body->HasSeq("restrictions"))
        return;
    for (Ptr<Kiln::Config> const& element : (*body)["restrictions"].AsSeq()) {
        // Built anew for each element, so nothing is left over from the quota before.
        SessionRestriction restriction;
        restriction.Init(element.Get());
        AddRestriction(restriction);
    }
}

Ptr<Kiln::ConfigMapping> SessionsRestrictionsListMsg::CreateDataConfig(int version)
{
    Ptr<Kiln::ConfigMapping> out(new Kiln::ConfigMapping);
    Msg::Write(*out, "user_id", user_id);
    Ptr<Kiln::ConfigSequence> list(new Kiln::ConfigSequence);
    // The map key is not written separately; Init takes it again from the session_type of the
    // quota it has read.
    for (const auto& [type, restriction] : restrictions)
        list->Add(restriction.CreateDataConfig(version).Get());
    out->Add("restrictions", list.Get());
    return out;
}

}  // namespace TEV
