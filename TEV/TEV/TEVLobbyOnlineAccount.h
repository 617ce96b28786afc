// One user inside one online session: the user's shared account (the users cache's object
// for that user id, so an update made anywhere shows everywhere) and what belongs to this
// session only: the turn, the turn time-out and the time reserve with their running
// clocks, whether the computer plays for the user, whether the user left, whom the user
// replaces, whether the user has a fixed seat and when the user joined.
//
// The clocks run on the platform's UTC clock in whole seconds. They are for showing and
// ordering sessions only: a turn that runs out reaches a game as a server event, so a
// replayed game never reads them.
#ifndef TEV_LOBBY_ONLINE_ACCOUNT_H
#define TEV_LOBBY_ONLINE_ACCOUNT_H

#include "Kiln/KilnClassName.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include <cstdint>

namespace TEV {

class LobbyOnlineAccount : public Kiln::RefCount {
public:
    KILN_CLASS_NAME_ROOT()

    explicit LobbyOnlineAccount(Kiln::OnlineAccount* account = nullptr);
    explicit LobbyOnlineAccount(Kiln::ConfigMapping* data);
    ~LobbyOnlineAccount() override;

    // A user mapping of a session description: the account comes from the users cache
    // (updated with the mapping, or made from it), then the session keys are read. A
    // mapping without "userID" leaves the user without an account and reads nothing more.
    void UpdateWith(Kiln::ConfigMapping* data);

    // The turn time-out starts to run now.
    void SetTimeoutIn(long long seconds);
    // The reserve runs only for the user on turn, and only once the time-out has run out.
    void SetTimeReserve(long long seconds);
    // Seconds left, never below 0.
    long long GetTimeoutIn() const;
    long long GetTimeReserve() const;
    // Both clocks stand still at what is left.
    void FrezeTimer();
    // Now as the clocks read it: the platform's UTC clock in whole seconds.
    static int64_t NowSeconds();

    // The account's user id, -1 without an account.
    int GetUserID() const { return account ? account->GetUserID() : -1; }
    // The account's login, empty without an account.
    Kiln::String GetLogin() const { return account ? account->login : Kiln::String(); }

    Ptr<Kiln::OnlineAccount> account;
    // Seconds as last set, and when they were set (seconds since 1970; -1: stopped).
    int64_t timeoutIn = 0;
    int64_t timeoutStamp = -1;
    int64_t timeReserve = 0;
    // When the reserve starts to run; -1: stopped.
    int64_t reserveStamp = -1;
    bool isAi = false;
    bool leftGame = false;
    // The user id of the user this one replaces; -1 none.
    int32_t replacementFor = -1;
    bool onTurn = false;
    // Server time.
    int64_t joinedAt = 0;
    bool hasSlot = false;
};

}  // namespace TEV

#endif
