// The lobby's wire messages as the game server's "data" mappings: byte 0 picks one of the
// lobby classes, bit 0 of byte 1 the form of the rest (JSON text, or the binary form, which
// keeps each scalar's kind). Whatever the tree, Init must take it without harm, and what the
// message then writes must read into a new object that writes the same mapping again: the
// engine copies received messages that way.
#include "FuzzTarget.h"

#include "TEV/TEVLobbyMessages.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnMessageFactory.h"

#include <climits>
#include <cstdlib>
#include <iterator>

namespace {

using Kiln::CreateMessage;

// The input's first byte selects a creator from this table, and the same creator makes both
// objects of a run: one initialised from the parsed payload, the other from what the first one
// wrote. Both outputs are then compared as binary strings, together with the session ids. An
// entry's position decides which bytes reach it, so inserting, removing or reordering entries
// makes stored inputs exercise other classes.
const Kiln::MessageFactory::Creator kLobbyClasses[] = {
    CreateMessage<TEV::LobbyMsg>,
    CreateMessage<TEV::LobbyRequest>,
    CreateMessage<TEV::LobbySessionRequest>,
    CreateMessage<TEV::LobbySessionUpdate>,
    CreateMessage<TEV::LobbyUserUpdate>,
    CreateMessage<TEV::LobbyUserSessionUpdate>,
    CreateMessage<TEV::LobbyCreateSessionRequest>,
    CreateMessage<TEV::LobbyLeaveSessionRequest>,
    CreateMessage<TEV::LobbyCancelSessionRequest>,
    CreateMessage<TEV::LobbyStartSessionRequest>,
    CreateMessage<TEV::LobbyLoadSessionRequest>,
    CreateMessage<TEV::LobbyDropSessionRequest>,
    CreateMessage<TEV::LobbyGetListRequest>,
    CreateMessage<TEV::LobbyJoinSessionRequest>,
    CreateMessage<TEV::LobbyMoveToSlotRequest>,
    CreateMessage<TEV::LobbyKickUserRequest>,
    CreateMessage<TEV::LobbyAddReservationRequest>,
    CreateMessage<TEV::LobbyMoveReservationRequest>,
    CreateMessage<TEV::LobbyRemoveReservationRequest>,
    CreateMessage<TEV::LobbyRefuseReservationRequest>,
    CreateMessage<TEV::LobbyUpdateSessionSettingRequest>,
    CreateMessage<TEV::LobbyGetListResponse>,
    CreateMessage<TEV::LobbyStatusUpdate>,
    CreateMessage<TEV::LobbyChatUpdate>,
    CreateMessage<TEV::LobbyNewSessionUpdate>,
    CreateMessage<TEV::LobbyStartTurnUpdate>,
    CreateMessage<TEV::LobbyEndTurnUpdate>,
    CreateMessage<TEV::LobbyRemoveSessionUpdate>,
    CreateMessage<TEV::LobbyUserStatusUpdate>,
    CreateMessage<TEV::LobbyUserRankUpdate>,
    CreateMessage<TEV::LobbyUserAvatarUpdate>,
    CreateMessage<TEV::LobbyUserSexUpdate>,
    CreateMessage<TEV::LobbyUserColorUpdate>,
    CreateMessage<TEV::LobbyUserLoginUpdate>,
    CreateMessage<TEV::LobbyUserJoinUpdate>,
    CreateMessage<TEV::LobbyUserUnseenChatMsgsUpdate>,
    CreateMessage<TEV::LobbyServerInfo>,
    CreateMessage<TEV::LobbyServerInfoLastMessages>,
    CreateMessage<TEV::SetIngameChatSeenMsg>,
    CreateMessage<TEV::LobbyNumbersUpdate>,
    CreateMessage<TEV::LobbyUserChangeSlotUpdate>,
    CreateMessage<TEV::LobbyUserAddReservationUpdate>,
    CreateMessage<TEV::LobbyUserRefuseReservationUpdate>,
    CreateMessage<TEV::LobbyUserMoveReservationUpdate>,
    CreateMessage<TEV::LobbyUserRemoveReservationUpdate>,
    CreateMessage<TEV::LobbyUserLeftUpdate>,
    CreateMessage<TEV::LobbyUserLeftGameUpdate>,
    CreateMessage<TEV::LobbySessionExpiredUpdate>,
    CreateMessage<TEV::LobbyDecisionUpdate>,
    CreateMessage<TEV::LobbyStartUpdate>,
    CreateMessage<TEV::LobbyChangeOwner>,
    CreateMessage<TEV::LobbySettingsUpdate>,
};

// Equality is judged on this uncompressed form rather than on JSON text, because it keeps scalar
// kinds: a number that came back as a string would count as a difference.
Kiln::String Binary(Kiln::ConfigMapping const& mapping)
{
    Kiln::String out;
    mapping.SaveAsBinaryString(out, Kiln::Config::COMPRESSION_NONE);
    return out;
}

}  // namespace

SKELDON_FUZZ_TARGET(lobby_message)
{
    // Both selector bytes must be present, which also keeps the size - 2 below from wrapping
    // round. An input of exactly two bytes goes on with an empty payload.
    if (size < 2)
        return 0;
    // The remainder keeps any byte within the table. With its 52 entries, byte 55 gives index 3,
    // LobbySessionUpdate, and byte 255 gives index 47, LobbySessionExpiredUpdate.
    const Kiln::MessageFactory::Creator create = kLobbyClasses[data[0] % std::size(kLobbyClasses)];
    const char* text = reinterpret_cast<const char*>(data + 2);
    const int length = static_cast<int>(size - 2 > INT_MAX ? INT_MAX : size - 2);
    // The length goes along in both forms because the input has no terminating zero and a binary
    // payload may contain zero bytes.
    const Ptr<Kiln::Config> tree =
        (data[1] & 1) ? Kiln::Config::LoadFromBinaryString(Kiln::String(text, length), Kiln::Config::COMPRESSION_NONE)
                      : Kiln::Config::LoadFromJsonString(text, length);
    // The tree is not checked first, so Init also has to cope with a payload that did not parse or
    // whose root is not a mapping.
    Ptr<Kiln::NetMessageObject> message(create());
    message->Init(tree.Get());
    // Whatever the payload held, each class in the table must write a mapping with a timestamp.
    const Ptr<Kiln::ConfigMapping> written = message->CreateDataConfig(0);
    if (!written || !written->HasKey("timestamp"))
        std::abort();
    Ptr<Kiln::NetMessageObject> copy(create());
    copy->Init(written.Get());
    // The copy is compared with the first written mapping and not with the input, since Init may
    // ignore or replace values it cannot use. What has been written once must then stay the same.
    if (Binary(*copy->CreateDataConfig(0)) != Binary(*written) || copy->GetSessionId() != message->GetSessionId())
        std::abort();
    return 0;
}
