// Sessions for the lobby lists' tests: a name, a size and seats, each seat with its status,
// the login it is reserved for and the online status of the player in it, if any.
#ifndef SKELDON_TESTS_TEV_LOBBY_LISTS_FIXTURE_H
#define SKELDON_TESTS_TEV_LOBBY_LISTS_FIXTURE_H

#include "TEV/TEVChatGroup.h"
#include "TEV/TEVLobbyOnlineAccount.h"
#include "TEV/TEVMultiplayerLobbySession.h"

#include "Kiln/Network/KilnOnlineAccount.h"

#include <vector>

namespace TEV::test {

struct LobbySeat {
    // Nobody sits in the seat.
    static constexpr int kEmpty = -1;
    // 0 required, 1 reserved, 2 optional.
    int status;
    const char* reservedLogin;
    // 0 lobby, 1 session, 2 menus, 3 offline, or kEmpty.
    int onlineStatus;
};

inline Ptr<MultiplayerSession> LobbyListSession(int id, const char* name, int maxPlayers,
                                                const std::vector<LobbySeat>& seats, int unseen = 0)
{
    Ptr<MultiplayerSession> session = new MultiplayerSession(id, name);
    session->maxPlayers = maxPlayers;
    for (size_t i = 0; i < seats.size(); ++i) {
        LobbySlot slot;
        slot.id = int(i);
        slot.status = seats[i].status;
        slot.reservedLogin = Kiln::String(seats[i].reservedLogin);
        if (seats[i].onlineStatus != LobbySeat::kEmpty) {
            Ptr<Kiln::OnlineAccount> account = new Kiln::OnlineAccount(100 * id + int(i));
            account->onlineState = Kiln::KilnOnlineState::OnlineState(seats[i].onlineStatus);
            slot.user = new LobbyOnlineAccount(account.Get());
        }
        session->slots.push_back(slot);
    }
    if (unseen)
        session->SetChatGroup(new ChatGroup(id, unseen));
    return session;
}

}  // namespace TEV::test

#endif
