/*
 * Keeps one session user's flags and two countdown clocks on top of an account shared through the
 * users cache. UpdateWith settles the account first, then reads the session keys that are present.
 * A clock is an amount of seconds plus a stamp: the getters subtract the time passed since the
 * stamp, and a negative stamp makes them return the amount as stored.
 */
#include "TEV/TEVLobbyOnlineAccount.h"

#include "TEV/TEVUsersData.h"

#include "Kiln/KilnBaseGame.h"

#include "s3eTimer.h"

#include <algorithm>
#include <cstdint>

namespace TEV {

KILN_DEFINE_CLASS_NAME(LobbyOnlineAccount, "LobbyOnlineAccount");

namespace {

// Server values may be anything: the clocks saturate instead of overflowing.
int64_t saturatingAdd(int64_t a, int64_t b)
{
    int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    // An addition overflows upwards only when b is positive, so the sign of b picks the limit.
    return b > 0 ? INT64_MAX : INT64_MIN;
}

int64_t saturatingSub(int64_t a, int64_t b)
{
    int64_t difference = 0;
    if (!__builtin_sub_overflow(a, b, &difference))
        return difference;
    // Here the sign turns round: taking away a negative b is what overflows upwards.
    return b < 0 ? INT64_MAX : INT64_MIN;
}

}  // namespace

LobbyOnlineAccount::LobbyOnlineAccount(Kiln::OnlineAccount* account) : account(account) {}

LobbyOnlineAccount::LobbyOnlineAccount(Kiln::ConfigMapping* data)
{
    UpdateWith(data);
}

LobbyOnlineAccount::~LobbyOnlineAccount() = default;

void LobbyOnlineAccount::UpdateWith(Kiln::ConfigMapping* data)
{
    if (!data)
        return;
    bool updated = false;
    if (Kiln::BaseGame* game = Kiln::GetGame())
        if (Ptr<Kiln::DataProvider> provider = game->GetDataProvider(UsersData::CLASS_NAME)) {
            // The cache has already read the mapping into the account it hands back.
            account = static_cast<UsersData*>(provider.Get())->GetOnlineUser(data);
            updated = true;
        }
    if (!account)
        return;
    // Without the cache, the account already held is updated in place; a mapping the cache has
    // read is not applied a second time.
    if (!updated)
        account->UpdateWith(data);
    const Kiln::ConfigMapping& d = *data;
    // The turn and the time-out are read before the reserve, because SetTimeReserve uses both to
    // work out when the reserve starts.
    if (d.HasKey("on_turn"))
        onTurn = d["on_turn"].AsBool();
    if (d.HasKey("timeout_in_seconds"))
        SetTimeoutIn(d["timeout_in_seconds"].AsLLInt());
    if (d.HasKey("time_reserve"))
        SetTimeReserve(d["time_reserve"].AsLLInt());
    if (d.HasKey("is_ai"))
        isAi = d["is_ai"].AsBool();
    if (d.HasKey("left_game"))
        leftGame = d["left_game"].AsBool();
    if (d.HasKey("replacementFor"))
        replacementFor = d["replacementFor"].AsInt();
    if (d.HasKey("slot"))
        hasSlot = true;
    if (d.HasKey("joined_at"))
        joinedAt = d["joined_at"].AsLLInt();
}

int64_t LobbyOnlineAccount::NowSeconds()
{
    return s3eTimerGetUTC() / 1000;
}

void LobbyOnlineAccount::SetTimeoutIn(long long seconds)
{
    timeoutIn = seconds;
    timeoutStamp = NowSeconds();
}

void LobbyOnlineAccount::SetTimeReserve(long long seconds)
{
    reserveStamp = onTurn ? NowSeconds() : -1;
    // The reserve waits behind the time-out: set at 1000 with a time-out of 30, it starts at 1030,
    // so a reserve of 600 reads 580 at 1050.
    if (timeoutIn >= 1 && onTurn)
        reserveStamp = saturatingAdd(reserveStamp, timeoutIn);
    timeReserve = seconds;
}

long long LobbyOnlineAccount::GetTimeoutIn() const
{
    if (timeoutStamp < 0)
        return timeoutIn;
    return std::max<int64_t>(0, saturatingSub(timeoutIn, saturatingSub(NowSeconds(), timeoutStamp)));
}

long long LobbyOnlineAccount::GetTimeReserve() const
{
    const int64_t now = NowSeconds();
    if (reserveStamp < 0 || now < reserveStamp)
        return timeReserve;
    return std::max<int64_t>(0, saturatingSub(timeReserve, saturatingSub(now, reserveStamp)));
}

void LobbyOnlineAccount::FrezeTimer()
{
    const long long timeout = GetTimeoutIn();
    const long long reserve = GetTimeReserve();
    timeoutIn = timeout;
    timeReserve = reserve;
    timeoutStamp = -1;
    reserveStamp = -1;
}

}  // namespace TEV
