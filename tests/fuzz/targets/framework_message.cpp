// The framework's connection notices, session, turn, account, achievement, push-token,
// profile backup and relation messages and the query object as the game server's "data" trees: byte 0 picks a class,
// bit 0 of byte 1 the form of the rest (JSON text, or the binary form, which keeps each scalar's kind). Init must take
// any tree without harm, and what the message then writes must read into a new object that writes the same again.
#include "FuzzTarget.h"

#include "TEV/message/TEVMessageQuery.h"
#include "TEV/TEVRelationMessages.h"
#include "TEV/message/TEVNetMessages.h"
#include "TEV/message/TEVProfileCloudMessages.h"
#include "TEV/message/connect/TEVClientConnectedMsg.h"
#include "TEV/message/connect/TEVConnectClientMsg.h"
#include "TEV/message/connect/TEVConnectionFailedMsg.h"
#include "TEV/message/connect/TEVCustomClientDialogMsg.h"
#include "TEV/message/connect/TEVDisconnectAllClientsMsg.h"
#include "TEV/message/connect/TEVDisconnectByOtherClientMsg.h"
#include "TEV/message/connect/TEVDisconnectClientMsg.h"
#include "TEV/message/account/TEVAskAutocompleteLoginMessage.h"
#include "TEV/message/account/TEVAutocompleteLoginResponseMessage.h"
#include "TEV/message/account/TEVServerUpdateUserRankResponseMessage.h"
#include "TEV/message/session/TEVLoadSessionMsg.h"
#include "TEV/message/session/TEVStartSessionMsg.h"
#include "TEV/message/turn/TEVEndTurnMessage.h"
#include "TEV/message/turn/TEVStartTurnMessage.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnMessageFactory.h"

#include <climits>
#include <cstdlib>
#include <iterator>

namespace {

using Kiln::CreateMessage;

const Kiln::MessageFactory::Creator kClasses[] = {
    CreateMessage<TEV::PuppetMasterMsg>,
    CreateMessage<TEV::MessageQuery>,
    CreateMessage<TEV::ConnectClientMsg>,
    CreateMessage<TEV::ClientConnectedMsg>,
    CreateMessage<TEV::ConnectionFailedMsg>,
    CreateMessage<TEV::DisconnectClientMsg>,
    CreateMessage<TEV::DisconnectAllClientsMsg>,
    CreateMessage<TEV::DisconnectByOtherClientMsg>,
    CreateMessage<TEV::CustomClientDialogMsg>,
    CreateMessage<TEV::LoadSessionMsg>,
    CreateMessage<TEV::StartSessionMsg>,
    CreateMessage<TEV::StartTurnMessage>,
    CreateMessage<TEV::EndTurnMessage>,
    CreateMessage<TEV::AskAutocompleteLoginMessage>,
    CreateMessage<TEV::AutocompleteLoginResponseMessage>,
    CreateMessage<TEV::ServerUpdateUserRankResponseMessage>,
    CreateMessage<TEV::RequestChangedAchievements>,
    CreateMessage<TEV::SynchronizeAchievementsMsg>,
    CreateMessage<TEV::AchievementProgressMsg>,
    CreateMessage<TEV::AchievementProgressBulkMsg>,
    CreateMessage<TEV::AchievementProgressIncreaseMsg>,
    CreateMessage<TEV::ClaimAchievementRequestMsg>,
    CreateMessage<TEV::ClaimAchievementResponseMsg>,
    CreateMessage<TEV::UpdateFirebaseCloudMessagingTokenMessage>,
    CreateMessage<TEV::UpdateFirebaseCloudMessagingTokenResponseMessage>,
    CreateMessage<TEV::RemoveFirebaseCloudMessagingTokenMessage>,
    CreateMessage<TEV::RemoveFirebaseCloudMessagingTokenResponseMessage>,
    CreateMessage<TEV::AskProfilesList>,
    CreateMessage<TEV::ServerProfilesListMsg>,
    CreateMessage<TEV::AskDownloadProfileMsg>,
    CreateMessage<TEV::DownloadProfileMsg>,
    CreateMessage<TEV::UploadProfileMsg>,
    CreateMessage<TEV::UploadProfileAck>,
    CreateMessage<TEV::AskRelationListMsg>,
    CreateMessage<TEV::SetRelationsSeenMsg>,
    CreateMessage<TEV::RelationsListMsg>,
    CreateMessage<TEV::FriendRequestMsg>,
    CreateMessage<TEV::IncomingFriendRequestMsg>,
    CreateMessage<TEV::FriendRequestResponseMsg>,
    CreateMessage<TEV::FriendRemoveMsg>,
    CreateMessage<TEV::FriendRemoveResponse>,
    CreateMessage<TEV::IgnoreUserMsg>,
    CreateMessage<TEV::IgnoreUserResponseMsg>,
    CreateMessage<TEV::UnignoreUserMsg>,
    CreateMessage<TEV::UnignoreUserResponseMsg>,
    CreateMessage<TEV::FriendRequestResponseConfirmMsg>,
};

Kiln::String Binary(Kiln::ConfigMapping const& mapping)
{
    Kiln::String out;
    mapping.SaveAsBinaryString(out, Kiln::Config::COMPRESSION_NONE);
    return out;
}

}  // namespace

SKELDON_FUZZ_TARGET(framework_message)
{
    if (size < 2)
        return 0;
    const Kiln::MessageFactory::Creator create = kClasses[data[0] % std::size(kClasses)];
    const char* text = reinterpret_cast<const char*>(data + 2);
    const int length = static_cast<int>(size - 2 > INT_MAX ? INT_MAX : size - 2);
    const Ptr<Kiln::Config> tree =
        (data[1] & 1) ? Kiln::Config::LoadFromBinaryString(Kiln::String(text, length), Kiln::Config::COMPRESSION_NONE)
                      : Kiln::Config::LoadFromJsonString(text, length);
    Ptr<Kiln::NetMessageObject> message(create());
    message->Init(tree.Get());
    const Ptr<Kiln::ConfigMapping> written = message->CreateDataConfig(350);
    if (!written)
        std::abort();
    Ptr<Kiln::NetMessageObject> copy(create());
    copy->Init(written.Get());
    if (Binary(*copy->CreateDataConfig(350)) != Binary(*written) || copy->GetSessionId() != message->GetSessionId())
        std::abort();
    return 0;
}
