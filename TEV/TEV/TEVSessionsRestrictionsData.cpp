#include "TEV/TEVSessionsRestrictionsData.h"

#include "Kiln/KilnBaseGame.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(SessionsRestrictionsData, "SessionsRestrictionsData");

void SessionsRestrictionsData::RegisterMessages(Kiln::NetMessages& messages)
{
    messages.RegisterListener(Kiln::String(SessionsRestrictionsListMsg::CLASS_NAME), this,
                              Kiln::NetMessages::PRIORITY_HIGHEST);
}

bool SessionsRestrictionsData::ProcessNetMessage(const Kiln::NetMessage& message)
{
    if (!message.Is(SessionsRestrictionsListMsg::CLASS_NAME))
        return false;
    restrictions = static_cast<const SessionsRestrictionsListMsg&>(message).restrictions;
    InvokeListeners(nullptr);
    return false;
}

void SessionsRestrictionsData::AskRestrictionsList()
{
    if (!game)
        return;
    AskSessionsRestrictionsMsg request;
    request.user_id = GetOnlineUserID();
    game->SendMessageObject(request, nullptr, false);
}

}  // namespace TEV
