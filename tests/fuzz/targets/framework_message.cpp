// The framework's wire messages (connection notices, session, turn, time, notification,
// report, offers, account, profile, reward, quota, achievement, push-token, profile backup,
// relation and chat messages) and the query object as the game server's "data" trees: byte 0
// picks a class, bit 0 of byte 1 the form of the rest (JSON text, or the binary form, which
// keeps each scalar's kind). Init must take any tree without harm, and what the message then
// writes must read into a new object that writes the same again.
#include "FuzzTarget.h"

#include "TEV/TEVChatCommunicationMessages.h"
#include "TEV/message/TEVMessageQuery.h"
#include "TEV/TEVRelationMessages.h"
#include "TEV/message/TEVNetMessages.h"
#include "TEV/message/TEVProfileCloudMessages.h"
#include "TEV/message/TEVControlMessages.h"
#include "TEV/message/TEVNotificationMessage.h"
#include "TEV/message/TEVOffersMessages.h"
#include "TEV/message/account/TEVCreateUserMsg.h"
#include "TEV/message/account/TEVCreateUserResponseMsg.h"
#include "TEV/message/account/TEVUserCacheUpdateNotificationMsg.h"
#include "TEV/message/user/TEVRewardsMessages.h"
#include "TEV/message/user/TEVSessionsRestrictionsMessages.h"
#include "TEV/message/userProfile/TEVAskUserProfileDetailsMsg.h"
#include "TEV/message/userProfile/TEVUserProfileDetailsResponseMsg.h"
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

#include "TEV/TEVUserFeatures.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnMessageFactory.h"

#include <climits>
#include <cstdlib>
#include <iterator>

namespace {

using Kiln::CreateMessage;

// The position in this table decides which input reaches which class, because byte 0 is taken
// modulo the number of entries. With the 81 entries here, byte 80 picks the last one, byte 81
// wraps to the first, and byte 255 gives 255 - 3 * 81 = 12, the end-of-turn message. Adding,
// removing or moving an entry therefore gives saved inputs another class. One byte can reach at
// most 256 entries.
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
    CreateMessage<TEV::LockSessionRequestMessage>,
    CreateMessage<TEV::TimezoneMessage>,
    CreateMessage<TEV::OnMidnightMessage>,
    CreateMessage<TEV::LeastAllowedUserTimeChangedMessage>,
    CreateMessage<TEV::UserNotificationDataMessage>,
    CreateMessage<TEV::UserNotificationBadgesUpdateMessage>,
    CreateMessage<TEV::UserNotificationSeenUpdateMessage>,
    CreateMessage<TEV::UserNotificationGroupSettingsUpdateMessage>,
    CreateMessage<TEV::ReportUserMessage>,
    CreateMessage<TEV::RateUsDataForUserMessage>,
    CreateMessage<TEV::UserRatedUsMessage>,
    CreateMessage<TEV::NotificationMsg>,
    CreateMessage<TEV::UserOffersMsg>,
    CreateMessage<TEV::CreateUserMessage>,
    CreateMessage<TEV::CreateUserResponse>,
    CreateMessage<TEV::UserCacheUpdateNotificationMsg>,
    CreateMessage<TEV::AskUserProfileDetails>,
    CreateMessage<TEV::UserProfileDetailsResponse>,
    CreateMessage<TEV::RewardWriteMsg>,
    CreateMessage<TEV::RewardGetListMsg>,
    CreateMessage<TEV::RewardGetListResponse>,
    CreateMessage<TEV::AskSessionsRestrictionsMsg>,
    CreateMessage<TEV::SessionsRestrictionsListMsg>,
    CreateMessage<TEV::AskChatMessagesMsg>,
    CreateMessage<TEV::SendChatMessageMsg>,
    CreateMessage<TEV::SetChatGroupSeenMsg>,
    CreateMessage<TEV::ControlMsg>,
    CreateMessage<TEV::ControlCommandMsg>,
    CreateMessage<TEV::ControlResponseMsg>,
    CreateMessage<TEV::CacheUpdateNotificationMessage>,
    CreateMessage<TEV::UserFeaturesMsg>,
    CreateMessage<TEV::ChatMessagesResponse>,
    CreateMessage<TEV::ChatMessageReceiveMsg>,
    CreateMessage<TEV::AskNewChatMessagesInfoMsg>,
    CreateMessage<TEV::NewChatMessagesInfoResponse>,
};

// A body's bytes; none for a message that has no body to send.
Kiln::String Binary(Kiln::Config const* tree)
{
    // Stays empty for a null tree, so two messages that both have no body compare as equal.
    Kiln::String out;
    // The binary form is compared rather than text because it keeps the kind of each scalar: a
    // number that comes back as a string of the same digits must count as a difference.
    if (tree)
        tree->SaveAsBinaryString(out, Kiln::Config::COMPRESSION_NONE);
    return out;
}

}  // namespace

// The input goes through two rounds: bytes to tree to message to written tree, then written tree
// to a second message to a second written tree. The two written trees are compared, never the
// input tree, so a message may ignore or replace what it cannot use as long as its own output is
// stable. Each broken rule ends in an abort, which the fuzzer records as a crash.
SKELDON_FUZZ_TARGET(framework_message)
{
    // Both selector bytes must exist, and the test also keeps the unsigned size - 2 below from
    // wrapping round. An input of exactly two bytes goes on with an empty body.
    if (size < 2)
        return 0;
    // The creator is kept, not just one object, because the second round needs another object of
    // the same class.
    const Kiln::MessageFactory::Creator create = kClasses[data[0] % std::size(kClasses)];
    const char* text = reinterpret_cast<const char*>(data + 2);
    // The loaders are given an int length, so the size is capped before the cast, which could
    // otherwise turn negative. An input of 10 bytes leaves a length of 8.
    const int length = static_cast<int>(size - 2 > INT_MAX ? INT_MAX : size - 2);
    // Only the lowest bit counts: 0x03 selects the binary form, 0x02 the JSON text. The result is
    // not tested for null, so bytes that give no tree still go on to the message.
    const Ptr<Kiln::Config> tree =
        (data[1] & 1) ? Kiln::Config::LoadFromBinaryString(Kiln::String(text, length), Kiln::Config::COMPRESSION_NONE)
                      : Kiln::Config::LoadFromJsonString(text, length);
    Ptr<Kiln::NetMessageObject> message(create());
    // The message gets a bare pointer, possibly null. The tree's owner lives until the end of the
    // function, so the pointer stays valid through both rounds.
    message->Init(tree.Get());
    // Only the notification record's message may have no body (when it holds no record).
    const Ptr<Kiln::Config> written = message->CreateDataTree(350);
    // The exception is by class name and only permits a missing body. In that case the null tree
    // goes through the second round as well.
    if (!written && !message->Is(TEV::UserNotificationDataMessage::CLASS_NAME))
        std::abort();
    // A new object, so that nothing left from the first reading can stand in for a value missing
    // from the written tree.
    Ptr<Kiln::NetMessageObject> copy(create());
    copy->Init(written.Get());
    // Both trees are requested with the same argument, 350, so a difference comes from the reading
    // and not from the request. The session id is compared through its getter because equal bytes
    // alone would not reveal an id that both writes leave out.
    if (Binary(copy->CreateDataTree(350).Get()) != Binary(written.Get()) ||
        copy->GetSessionId() != message->GetSessionId())
        std::abort();
    return 0;
}
