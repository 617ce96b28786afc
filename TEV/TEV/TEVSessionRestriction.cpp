/*
 * Keeps one session quota: a count that uses lower and timed refills raise, up to a ceiling. The
 * caller passes the time in milliseconds, and last_unlock marks where the current wait began, so
 * the next refill falls at last_unlock plus time_interval seconds. Unlock doesn't check that the
 * wait is over; its caller must. Init and CreateDataConfig carry the same six keys in and out.
 */
#include "TEV/TEVSessionRestriction.h"

#include "TEV/message/TEVMessageConventions.h"

#include "s3eTimer.h"

#include <algorithm>

namespace TEV {

bool SessionRestriction::Unlock(long long nowMs)
{
    if (unlocked_count >= max_unlocked)
        return false;
    // Summed in 64 bits so that a large refill can't overflow before the cap: 3 unlocked plus 5
    // with a ceiling of 6 gives 6.
    unlocked_count = static_cast<int32_t>(
        std::min<long long>(static_cast<long long>(unlocked_count) + amount_to_unlock, max_unlocked));
    last_unlock = nowMs;
    return true;
}

bool SessionRestriction::Use()
{
    if (unlocked_count <= 0)
        return false;
    --unlocked_count;
    return true;
}

void SessionRestriction::UseAndSetTimestamp(long long nowMs)
{
    if (unlocked_count <= 0)
        return;
    // From a full quota no refill was pending: the wait starts with this use.
    if (unlocked_count >= max_unlocked)
        last_unlock = nowMs;
    --unlocked_count;
}

// Division truncates toward zero: 1500 ms left reads 1, and a refill 500 ms overdue still reads 0.
long long SessionRestriction::GetSecondsToUnlock(long long nowMs) const
{
    // In 64 bits: a 32-bit difference overflows for refills more than about 24.8 days off.
    return (last_unlock + static_cast<long long>(time_interval) * 1000 - nowMs) / 1000;
}

long long SessionRestriction::GetSecondsToUnlock() const
{
    return GetSecondsToUnlock(s3eTimerGetUTC());
}

void SessionRestriction::Init(Kiln::Config* config)
{
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    Msg::ReadIfPresent(body, "unlocked_count", unlocked_count);
    Msg::ReadIfPresent(body, "last_unlock", last_unlock);
    Msg::ReadIfPresent(body, "time_interval", time_interval);
    Msg::ReadIfPresent(body, "amount_to_unlock", amount_to_unlock);
    Msg::ReadIfPresent(body, "max_unlocked", max_unlocked);
    Msg::ReadIfPresent(body, "session_type", session_type);
}

Ptr<Kiln::ConfigMapping> SessionRestriction::CreateDataConfig(int) const
{
    Ptr<Kiln::ConfigMapping> out(new Kiln::ConfigMapping);
    Msg::Write(*out, "unlocked_count", unlocked_count);
    Msg::Write(*out, "last_unlock", Msg::DecimalText(last_unlock));
    Msg::Write(*out, "time_interval", time_interval);
    Msg::Write(*out, "amount_to_unlock", amount_to_unlock);
    Msg::Write(*out, "max_unlocked", max_unlocked);
    Msg::Write(*out, "session_type", session_type);
    return out;
}

}  // namespace TEV
