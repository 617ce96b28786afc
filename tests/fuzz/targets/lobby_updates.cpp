// A run of lobby updates as the game server could send them, applied to the lobby data after
// a small list reply. The input is records: one byte picks the update's class, two bytes
// (little-endian) give the length of its JSON "data" text. Whatever they say, each session
// map and its ordered list must hold the same sessions, each once, under the session's id;
// and no session is in two lists.
#include "FuzzTarget.h"

#include "TEV/TEVLobbyData.h"
#include "TEV/TEVLobbyMessages.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnMessageFactory.h"

#include <cstdlib>
#include <iterator>
#include <set>

namespace {

using Kiln::CreateMessage;

const Kiln::MessageFactory::Creator kLobbyUpdates[] = {
    CreateMessage<TEV::LobbyGetListResponse>,
    CreateMessage<TEV::LobbySettingsUpdate>,
    CreateMessage<TEV::LobbyChatUpdate>,
    CreateMessage<TEV::LobbyStatusUpdate>,
    CreateMessage<TEV::LobbyNewSessionUpdate>,
    CreateMessage<TEV::LobbyStartUpdate>,
    CreateMessage<TEV::LobbyStartTurnUpdate>,
    CreateMessage<TEV::LobbyEndTurnUpdate>,
    CreateMessage<TEV::LobbyRemoveSessionUpdate>,
    CreateMessage<TEV::LobbyChangeOwner>,
    CreateMessage<TEV::LobbyUserStatusUpdate>,
    CreateMessage<TEV::LobbyUserRankUpdate>,
    CreateMessage<TEV::LobbyUserAvatarUpdate>,
    CreateMessage<TEV::LobbyUserColorUpdate>,
    CreateMessage<TEV::LobbyUserLoginUpdate>,
    CreateMessage<TEV::LobbyUserSexUpdate>,
    CreateMessage<TEV::LobbyUserJoinUpdate>,
    CreateMessage<TEV::LobbyUserLeftUpdate>,
    CreateMessage<TEV::LobbyUserRemoveReservationUpdate>,
    CreateMessage<TEV::LobbyUserRefuseReservationUpdate>,
    CreateMessage<TEV::LobbyUserAddReservationUpdate>,
    CreateMessage<TEV::LobbyUserMoveReservationUpdate>,
    CreateMessage<TEV::LobbyUserLeftGameUpdate>,
    CreateMessage<TEV::LobbyUserChangeSlotUpdate>,
    CreateMessage<TEV::LobbyDecisionUpdate>,
    CreateMessage<TEV::LobbySessionExpiredUpdate>,
    CreateMessage<TEV::LobbyNumbersUpdate>,
};

const char* const kLobbyStart = R"({"session_list": {
    "open_sessions": [{"sessionID": 1, "ownerID": 7, "users": [{"userID": 7}]}, {"sessionID": 2}],
    "running_sessions": [{"sessionID": 3, "state": 1, "users": [{"userID": 7}, {"userID": 8}]}],
    "finished_sessions": [{"sessionID": 4, "state": 2}]}})";

void checkLobbyList(const TEV::LobbyData::SessionMap& map, const TEV::LobbyData::SessionList& list)
{
    if (map.size() != list.size())
        std::abort();
    std::set<const TEV::MultiplayerSession*> seen;
    for (const Ptr<TEV::MultiplayerSession>& session : list) {
        const auto found = session ? map.find(session->GetSessionId()) : map.end();
        if (found == map.end() || found->second != session || !seen.insert(session.Get()).second)
            std::abort();
    }
}

// A session is in one list at a time.
void checkOneListEach(const TEV::LobbyData& lobby)
{
    std::set<int32_t> ids;
    for (const TEV::LobbyData::SessionMap* map :
         {&lobby.GetOpenSessions(), &lobby.GetRunningSessions(), &lobby.GetFinishedSessions()})
        for (const auto& entry : *map)
            if (!ids.insert(entry.first).second)
                std::abort();
}

}  // namespace

SKELDON_FUZZ_TARGET(lobby_updates)
{
    Ptr<TEV::LobbyData> lobby = new TEV::LobbyData(false, true, nullptr);
    Ptr<Kiln::OnlineAccount> account = new Kiln::OnlineAccount(7);
    account->onlineState = Kiln::KilnOnlineState::IN_LOBBY;
    lobby->ChangeOnlineAccount(account);
    {
        TEV::LobbyGetListResponse reply;
        reply.Init(Kiln::Config::LoadFromJsonString(Kiln::String(kLobbyStart)).Get());
        lobby->ProcessNetMessage(reply);
    }
    // At most 64 updates: a run is short and every step stays bounded.
    size_t at = 0;
    for (int step = 0; step < 64 && at + 3 <= size; ++step) {
        const Kiln::MessageFactory::Creator create = kLobbyUpdates[data[at] % std::size(kLobbyUpdates)];
        size_t length = size_t(data[at + 1]) | size_t(data[at + 2]) << 8;
        at += 3;
        if (length > size - at)
            length = size - at;
        const Ptr<Kiln::Config> tree =
            Kiln::Config::LoadFromJsonString(reinterpret_cast<const char*>(data + at), int(length));
        at += length;
        Ptr<Kiln::NetMessageObject> message(create());
        message->Init(tree.Get());
        if (lobby->ProcessNetMessage(*message))
            std::abort();
        checkLobbyList(lobby->GetOpenSessions(), lobby->GetOpenSessionsOrdered());
        checkLobbyList(lobby->GetRunningSessions(), lobby->GetRunningSessionsOrdered());
        checkLobbyList(lobby->GetFinishedSessions(), lobby->GetFinishedSessionsOrdered());
        checkOneListEach(*lobby);
    }
    return 0;
}
