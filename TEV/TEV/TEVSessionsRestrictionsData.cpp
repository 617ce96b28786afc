/*
 * Holds the player's quotas in a map by session type, replaced whole by each list message and
 * changed locally in between. SessionUsed lowers an entry, while Update counts frame time down to
 * a periodic check that raises the entries that are due. Each of these changes is announced by an
 * event, and an account change empties the map, so every type counts as 0 until a new list
 * arrives.
 */
#include "TEV/TEVSessionsRestrictionsData.h"

#include "Kiln/KilnBaseGame.h"

#include "s3eTimer.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(SessionsUnlockedEvent, "SessionsUnlockedEvent");
KILN_DEFINE_CLASS_NAME(SessionsRestrictionsListEvent, "SessionsRestrictionsListEvent");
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
    listReceived = true;
    restrictions = static_cast<const SessionsRestrictionsListMsg&>(message).restrictions;
    InvokeListeners(new SessionsRestrictionsListEvent);
    return false;
}

void SessionsRestrictionsData::ChangeOnlineAccount(Ptr<Kiln::OnlineAccount> account)
{
    NetMessagesDataProvider::ChangeOnlineAccount(account);
    restrictions.clear();
    AskRestrictionsList();
    listReceived = false;
}

void SessionsRestrictionsData::OnListenerRegistered(Kiln::WeakPtr<Kiln::DataListener>)
{
    if (listReceived)
        InvokeListeners(new SessionsRestrictionsListEvent);
}

void SessionsRestrictionsData::AskRestrictionsList()
{
    Kiln::BaseGame* game = Kiln::GetGame();
    if (!game)
        return;
    AskSessionsRestrictionsMsg request;
    request.user_id = GetOnlineUserID();
    game->SendMessageObject(request, nullptr, false);
}

int SessionsRestrictionsData::GetUnlockedSessionsCnt(int sessionType) const
{
    // Looked up with find, since operator[] would add an empty quota for an unknown type.
    auto it = restrictions.find(sessionType);
    return it == restrictions.end() ? 0 : it->second.unlocked_count;
}

bool SessionsRestrictionsData::IsSessionAvailable(int sessionType)
{
    return GetUnlockedSessionsCnt(sessionType) > 0;
}

void SessionsRestrictionsData::SessionUsed(int sessionType)
{
    auto it = restrictions.find(sessionType);
    if (it != restrictions.end())
        it->second.UseAndSetTimestamp(s3eTimerGetUTC());
    InvokeListeners(new SessionsRestrictionsListEvent);
}

void SessionsRestrictionsData::Update(float frameMs)
{
    checkCountdown -= frameMs;
    if (checkCountdown >= 0.f)
        return;
    // The countdown restarts in full and the overshoot is dropped: 16 ms left and a 40 ms frame
    // give 1000, not 976. One long frame therefore causes one check.
    checkCountdown = checkInterval;
    CheckRestrictionTimers();
}

void SessionsRestrictionsData::CheckRestrictionTimers()
{
    const long long now = s3eTimerGetUTC();
    for (auto& [type, restriction] : restrictions) {
        // Without a positive interval a quota would be due at nearly every check, and a negative
        // amount would lower the count.
        if (restriction.time_interval <= 0 || restriction.amount_to_unlock <= 0)
            continue;
        // One step per check however late: the next interval counts from now.
        if (restriction.last_unlock + static_cast<long long>(restriction.time_interval) * 1000 < now &&
            restriction.Unlock(now))
            InvokeListeners(new SessionsUnlockedEvent(restriction));
    }
}

}  // namespace TEV
