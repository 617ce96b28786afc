// A session description of the lobby server (a session-list entry or a new-session update)
// read into the session model, as JSON text or, when bit 0 of byte 0 is set, the binary
// form that keeps each scalar's kind. Whatever the tree, the model must take it within its
// bounds (seats cut to the largest table, users unique by id) and survive the seat changes
// the lobby's updates make: joining, moving, leaving and the start of the game.
#include "FuzzProfileGame.h"
#include "FuzzTarget.h"

#include "TEV/TEVLobbySessionComparators.h"
#include "TEV/TEVMultiplayerLobbySession.h"
#include "TEV/TEVUsersData.h"

#include "Kiln/KilnConfig.h"

#include <climits>
#include <cstdlib>
#include <set>
#include <vector>

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

// Users unique by id and the seats within what the descriptions read so far may add: per
// description the table and the seats it lists (both cut to the largest table) and one
// seatless entry per reservation.
void checkBounds(const TEV::MultiplayerSession& session, size_t seats)
{
    std::set<int> ids;
    for (const Ptr<TEV::LobbyOnlineAccount>& user : session.users) {
        check(user && user->account);
        check(ids.insert(user->GetUserID()).second);
    }
    check(session.maxPlayers <= TEV::MultiplayerSession::kMaxSeats);
    check(session.slots.size() <= seats);
}

}  // namespace

SKELDON_FUZZ_TARGET(session_description)
{
    if (size < 1)
        return 0;
    KQ::Game& game = skeldon::fuzz::ProfileGame();
    if (!game.GetDataProvider(TEV::UsersData::CLASS_NAME))
        game.AddDataProvider(new TEV::UsersData);
    const char* text = reinterpret_cast<const char*>(data + 1);
    const int length = static_cast<int>(size - 1 > INT_MAX ? INT_MAX : size - 1);
    const Ptr<Kiln::Config> tree =
        (data[0] & 1) ? Kiln::Config::LoadFromBinaryString(Kiln::String(text, length), Kiln::Config::COMPRESSION_NONE)
                      : Kiln::Config::LoadFromJsonString(text, length);
    if (!tree || !tree->IsMap())
        return 0;
    Kiln::ConfigMapping* description = tree->AsMapping();
    const size_t seats =
        2 * size_t(TEV::MultiplayerSession::kMaxSeats) + description->GetValueAsMap("reservations").size();

    Ptr<TEV::MultiplayerSession> session = new TEV::MultiplayerSession(description, TEV::MultiplayerSession::Open);
    checkBounds(*session, seats);
    // A second description of the same session adds to the first, as the model's updates do.
    session->UpdateWith(description);
    checkBounds(*session, 2 * seats);

    // The lobby's seat changes, for every user and one stranger.
    std::vector<int> ids{-1, 0, 12345};
    for (const Ptr<TEV::LobbyOnlineAccount>& user : session->users)
        ids.push_back(user->GetUserID());
    TEV::LobbyRunningSessionsComparator running;
    TEV::LobbyOpenedSessionsComparator open(-10);
    for (int id : ids) {
        session->GetIdOfReplacement(id);
        session->CanJoinSession(id);
        running.GetPriorityState(id, session);
        open.GetPriorityState(id, session);
        session->ChangeSlot(id, id % 3 - 1);
        session->ChangeSlot(id, -1);
    }
    session->SortLobbySlots();
    session->UpdateSlotsAfterStart(Ptr<Kiln::ConfigSequence>(
        description->HasSeq("slots") ? description->GetValue("slots")->AsSequence() : nullptr));
    check(session->slots.size() <= size_t(TEV::MultiplayerSession::kMaxSeats) || !description->HasSeq("slots"));
    for (int id : ids)
        session->RemoveOnlineUser(id);
    check(session->users.empty());
    return 0;
}
