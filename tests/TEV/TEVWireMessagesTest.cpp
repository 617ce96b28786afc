// The framework's wire message conventions (registration, envelope, reading and writing),
// the query object, and the connection notices: their classes read a notice the way the
// game-server client does when it acts on it.
#include "TEV/message/TEVMessageConventions.h"
#include "TEV/message/TEVMessageQuery.h"
#include "TEV/message/TEVNetMessages.h"
#include "TEV/message/TEVProfileCloudMessages.h"
#include "TEV/TEVRelationMessages.h"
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
#include "TEV/message/account/TEVUserDataUpdateMsg.h"
#include "TEV/message/session/TEVLoadSessionMsg.h"
#include "TEV/message/session/TEVStartSessionMsg.h"
#include "TEV/message/turn/TEVEndTurnMessage.h"
#include "TEV/message/turn/TEVStartTurnMessage.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnMessageFactory.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnNetMessages.h"

#include "NetFakesGameServer.h"
#include "NetFakesTree.h"
#include "PlatformFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Kiln::String;
using netfakes::Node;

// Pins what the message classes put on the wire and checks that the client and the notice classes
// read the same body alike. The convention tests create messages by wire name or directly, write
// them to a config tree and flatten that tree to a map of strings for comparison. The notice tests
// send a packet into a ProbeClient owned by a NoticeGame, let NoticeReader record what the class
// made of it, and compare that with the client's failure. Each notice case must put the client
// back in its waiting state and start with a fresh reader.
Ptr<Kiln::Config> Yaml(const char* text)
{
    return Kiln::Config::LoadFromYamlString(String::Wrap(text));
}

// A written body as key -> scalar text (nested nodes as their kind), so that key order
// never matters.
std::map<std::string, std::string> Flat(Kiln::ConfigMapping* body)
{
    // A null body and an empty mapping both end as an empty map here. FlatTree tells the two
    // apart, because it answers for null before it calls Flat.
    std::map<std::string, std::string> flat;
    if (!body)
        return flat;
    // Null is tested first because the later branches dereference the node. What is inside a
    // nested mapping or list is dropped, so "{}" and "[]" show that the node exists and its kind,
    // not its contents. Numbers become their text, which makes the integer 3 and the text "3" look
    // the same.
    for (const auto& [key, node] : body->GetNodes())
        flat[key.c_str()] = !node                                        ? "null"
                            : node->IsMap()                              ? "{}"
                            : node->IsSeq()                              ? "[]"
                            : node->GetType() == Kiln::Config::TYPE_BOOL ? (node->AsBool() ? "true" : "false")
                                                                         : node->AsString().c_str();
    return flat;
}

// A whole written body: a mapping as Flat gives it, a list as its length, none as "(none)".
std::map<std::string, std::string> FlatTree(Kiln::Config* body)
{
    if (!body)
        return {{"(none)", ""}};
    // The items are not compared, just their number: an empty offers list gives {"(list)", "0"}.
    // The parentheses keep this entry apart from the message keys in the tables.
    if (body->IsSeq())
        return {{"(list)", std::to_string(body->GetSize())}};
    return Flat(body->AsMapping());
}

// Creates a message the way a received one is created, from its wire name alone, so it works for
// registered classes. Callers assert the first result for a name before they use it.
Ptr<Kiln::NetMessageObject> Made(const char* wireName)
{
    return Kiln::MessageFactory::GetInstance()->CreateMessage(String::Wrap(wireName));
}

// Goes through the factory and not through constructors, so a class whose registration is lost
// fails here even if it still compiles. The wire name is spelled out in each row because it can
// differ from the C++ name: AchievementProgressIncreaseMsg travels as
// TEV_AchievementProgressIncreaseMessage, and CreateUserMessage as KILN_CreateUserMessage.
TEST(WireMessageConventions, EachClassRegistersItsWireNameAndWritesItsDefaults)
{
    using Flat_ = std::map<std::string, std::string>;
    // One row per class: the name on the wire, the flag its registration left, and the body a new
    // message writes. An empty map means a body without keys, while "(none)" means no body at all.
    // A new field that is written by default must be added to its row, since the maps are compared
    // whole.
    struct Case {
        const char* wireName;
        bool registered;
        Flat_ defaults;
    } const cases[] = {
        {"TEV_PuppetMasterMsg", TEV::PuppetMasterMsg::_registeredInMessageFactory, {{"session_id", "-1"}}},
        {"TEV_LockSessionRequestMessage",
         TEV::LockSessionRequestMessage::_registeredInMessageFactory,
         {{"sessionId", "-1"}}},
        {"TEV_TimezoneMessage", TEV::TimezoneMessage::_registeredInMessageFactory, {{"offset", "0"}}},
        {"TEV_OnMidnightMessage", TEV::OnMidnightMessage::_registeredInMessageFactory, {}},
        {"TEV_LeastAllowedUserTimeChangedMessage",
         TEV::LeastAllowedUserTimeChangedMessage::_registeredInMessageFactory,
         {}},
        {"TEV_UserNotificationDataMessage",
         TEV::UserNotificationDataMessage::_registeredInMessageFactory,
         {{"(none)", ""}}},
        {"TEV_UserNotificationBadgesUpdateMessage",
         TEV::UserNotificationBadgesUpdateMessage::_registeredInMessageFactory,
         {{"badgesTotal", "0"}}},
        {"TEV_UserNotificationSeenUpdateMessage",
         TEV::UserNotificationSeenUpdateMessage::_registeredInMessageFactory,
         {{"data", "{}"}}},
        {"TEV_UserNotificationGroupSettingsUpdateMessage",
         TEV::UserNotificationGroupSettingsUpdateMessage::_registeredInMessageFactory,
         {{"pushGroupData", "{}"}}},
        {"TEV_ReportUserMessage",
         TEV::ReportUserMessage::_registeredInMessageFactory,
         {{"reportedUserId", "-1"},
          {"reasonType", "0"},
          {"description", ""},
          {"reportedSessionId", "-1"},
          {"playerId", "-1"},
          {"addToIgnoreList", "false"}}},
        {"TEV_RateUsDataForUserMessage",
         TEV::RateUsDataForUserMessage::_registeredInMessageFactory,
         {{"state", "0"}, {"lastRateUsTimestamp", "0"}}},
        {"TEV_UserRatedUsMessage", TEV::UserRatedUsMessage::_registeredInMessageFactory, {{"state", "0"}}},
        {"TEV_NotificationMsg", TEV::NotificationMsg::_registeredInMessageFactory, {}},
        {"TEV_UserOffersMsg", TEV::UserOffersMsg::_registeredInMessageFactory, {{"(list)", "0"}}},
        {"KILN_CreateUserMessage",
         TEV::CreateUserMessage::_registeredInMessageFactory,
         {{"version", "0"},
          {"gameID", "0"},
          {"login", ""},
          {"email", ""},
          {"password", ""},
          {"sex", "Male"},
          {"color", "red"},
          {"avatar", ""}}},
        {"KILN_CreateUserResponseMessage",
         TEV::CreateUserResponse::_registeredInMessageFactory,
         {{"version", "0"},
          {"gameID", "0"},
          {"login", ""},
          {"email", ""},
          {"password", ""},
          {"sex", "Male"},
          {"color", "red"},
          {"avatar", ""},
          {"usedLoginName", ""},
          {"rank", "0"},
          {"rankScore", "0"},
          {"scoreToNextRank", "0"},
          {"scoreToPrevRank", "0"},
          {"userID", "0"},
          {"success", "true"},
          {"responseType", "6"},
          {"server_version", "0"}}},
        {"TEV_UserCacheUpdateNotificationMsg",
         TEV::UserCacheUpdateNotificationMsg::_registeredInMessageFactory,
         {{"oldUserId", "-1"}, {"newUserId", "-1"}}},
        {"KILN_AskUserProfileDetails",
         TEV::AskUserProfileDetails::_registeredInMessageFactory,
         {{"_targetUserID", "0"}}},
        {"KILN_UserProfileDetailsResponse",
         TEV::UserProfileDetailsResponse::_registeredInMessageFactory,
         {{"_targetUserID", "0"}, {"_profileDetail", "{}"}}},
        {"TEV_RewardWriteMsg",
         TEV::RewardWriteMsg::_registeredInMessageFactory,
         {{"user_id", "0"}, {"game_id", "0"}, {"reward_id", ""}, {"amount", "0"}}},
        {"TEV_RewardGetListMsg",
         TEV::RewardGetListMsg::_registeredInMessageFactory,
         {{"user_id", "0"}, {"game_id", "0"}}},
        {"TEV_RewardGetListResponse", TEV::RewardGetListResponse::_registeredInMessageFactory, {{"reward_list", "[]"}}},
        {"TEV_AskSessionsRestrictionsMsg",
         TEV::AskSessionsRestrictionsMsg::_registeredInMessageFactory,
         {{"user_id", "0"}}},
        {"TEV_SessionsRestrictionsListMsg",
         TEV::SessionsRestrictionsListMsg::_registeredInMessageFactory,
         {{"user_id", "0"}, {"restrictions", "[]"}}},
        {"KILN_MessageQuery", TEV::MessageQuery::_registeredInMessageFactory, {}},
        {"Kiln_ConnectClientMsg",
         TEV::ConnectClientMsg::_registeredInMessageFactory,
         {{"connectionId", "0"}, {"clientVersion", "0"}, {"mergeUserId", "0"}, {"responseRoutingKey", ""}}},
        {"Kiln_ClientConnectedMsg",
         TEV::ClientConnectedMsg::_registeredInMessageFactory,
         {{"serverApiVersion", "0"}, {"serverUtcTime", "0"}, {"userUtcOffset", "0"}}},
        {"Kiln_ConnectionFailedMsg",
         TEV::ConnectionFailedMsg::_registeredInMessageFactory,
         {{"reasonDesc", ""}, {"reason", "0"}}},
        {"Kiln_DisconnectClientMsg",
         TEV::DisconnectClientMsg::_registeredInMessageFactory,
         {{"connectionId", "0"}, {"duplicated", "false"}, {"reason", "0"}}},
        {"Kiln_DisconnectAllClientsMsg", TEV::DisconnectAllClientsMsg::_registeredInMessageFactory, {}},
        {"KILN_DisconnectByOtherClientMsg", TEV::DisconnectByOtherClientMsg::_registeredInMessageFactory, {}},
        {"KILN_CustomClientDialogMsg",
         TEV::CustomClientDialogMsg::_registeredInMessageFactory,
         {{"text", ""}, {"btn", ""}}},
        {"KILN_LoadSessionMsg",
         TEV::LoadSessionMsg::_registeredInMessageFactory,
         {{"sessionToLoad", "-1"}, {"lastSessionEvent", "-1"}}},
        {"KILN_StartSessionMsg", TEV::StartSessionMsg::_registeredInMessageFactory, {{"sessionToStart", "-1"}}},
        {"KILN_StartTurnMessage",
         TEV::StartTurnMessage::_registeredInMessageFactory,
         {{"info_msg_id", "{}"},
          {"sessionID", "-1"},
          {"in_game_state", "0"},
          {"users", "[]"},
          {"time", "0"},
          {"reset_reserve", "false"}}},
        {"KILN_EndTurnMessage",
         TEV::EndTurnMessage::_registeredInMessageFactory,
         {{"info_msg_id", "{}"}, {"sessionID", "-1"}, {"in_game_state", "0"}, {"users", "[]"}}},
        {"KILN_AskAutocompleteLoginMessage",
         TEV::AskAutocompleteLoginMessage::_registeredInMessageFactory,
         {{"_login", ""}}},
        {"KILN_AutocompleteLoginResponseMessage",
         TEV::AutocompleteLoginResponseMessage::_registeredInMessageFactory,
         {{"_logins", "{}"}}},
        {"KILN_UserDataUpdateMsg", TEV::UserDataUpdateMsg::_registeredInMessageFactory, {}},
        {"KILN_ServerUpdateUserRankResponseMessage",
         TEV::ServerUpdateUserRankResponseMessage::_registeredInMessageFactory,
         {{"main", "{}"}}},
        {"TEV_RequestChangedAchievements",
         TEV::RequestChangedAchievements::_registeredInMessageFactory,
         {{"lastSynchro", "0"}}},
        {"TEV_SynchronizeAchievementsMsg",
         TEV::SynchronizeAchievementsMsg::_registeredInMessageFactory,
         {{"list", "[]"}, {"overwrite", "false"}}},
        {"TEV_AchievementProgressMsg",
         TEV::AchievementProgressMsg::_registeredInMessageFactory,
         {{"name", "undefined"},
          {"progress", "0"},
          {"bestProgress", "0"},
          {"params", "[]"},
          {"lastChange", "0"},
          {"claimedAt", "0"},
          {"achievedAt", "0"}}},
        {"TEV_AchievementProgressBulkMsg",
         TEV::AchievementProgressBulkMsg::_registeredInMessageFactory,
         {{"main", "{}"}}},
        {"TEV_AchievementProgressIncreaseMessage",
         TEV::AchievementProgressIncreaseMsg::_registeredInMessageFactory,
         {{"name", "undefined"},
          {"progress", "0"},
          {"bestProgress", "0"},
          {"params", "[]"},
          {"lastChange", "0"},
          {"claimedAt", "0"},
          {"achievedAt", "0"}}},
        {"TEV_ClaimAchievementRequestMessage",
         TEV::ClaimAchievementRequestMsg::_registeredInMessageFactory,
         {{"main", "{}"}}},
        {"TEV_ClaimAchievementResponseMessage",
         TEV::ClaimAchievementResponseMsg::_registeredInMessageFactory,
         {{"main", "{}"}}},
        {"TEV_UpdateFirebaseCloudMessagingTokenMessage",
         TEV::UpdateFirebaseCloudMessagingTokenMessage::_registeredInMessageFactory,
         {{"currentToken", ""},
          {"uploadedToken", ""},
          {"usersWithNoToken", "[]"},
          {"usersWithUploadedToken", "[]"},
          {"language", ""}}},
        {"TEV_UpdateFirebaseCloudMessagingTokenResponseMessage",
         TEV::UpdateFirebaseCloudMessagingTokenResponseMessage::_registeredInMessageFactory,
         {{"token", ""}, {"users", "[]"}, {"language", ""}}},
        {"TEV_RemoveFirebaseCloudMessagingTokenMessage",
         TEV::RemoveFirebaseCloudMessagingTokenMessage::_registeredInMessageFactory,
         {{"token", ""}, {"userId", "-1"}}},
        {"TEV_RemoveFirebaseCloudMessagingTokenResponseMessage",
         TEV::RemoveFirebaseCloudMessagingTokenResponseMessage::_registeredInMessageFactory,
         {{"token", ""}, {"userId", "-1"}, {"removalSuccess", "false"}}},
        {"TEV_AskProfilesList", TEV::AskProfilesList::_registeredInMessageFactory, {}},
        {"TEV_ServerProfilesListMsg", TEV::ServerProfilesListMsg::_registeredInMessageFactory, {{"list", "[]"}}},
        {"TEV_AskDownloadProfileMsg", TEV::AskDownloadProfileMsg::_registeredInMessageFactory, {{"name", ""}}},
        {"TEV_DownloadProfileMsg", TEV::DownloadProfileMsg::_registeredInMessageFactory, {{"file", ""}, {"name", ""}}},
        {"TEV_UploadProfileMsg",
         TEV::UploadProfileMsg::_registeredInMessageFactory,
         {{"file", ""}, {"name", ""}, {"device", ""}, {"tm", "0"}}},
        {"TEV_UploadProfileAck", TEV::UploadProfileAck::_registeredInMessageFactory, {}},
        {"TEV_AskRelationListMsg", TEV::AskRelationListMsg::_registeredInMessageFactory, {}},
        {"TEV_SetRelationsSeenMsg", TEV::SetRelationsSeenMsg::_registeredInMessageFactory, {}},
        {"TEV_RelationsListMsg", TEV::RelationsListMsg::_registeredInMessageFactory, {}},
        {"TEV_FriendRequestMsg", TEV::FriendRequestMsg::_registeredInMessageFactory, {{"_targetUserID", "0"}}},
        {"TEV_IncomingFriendRequestMsg",
         TEV::IncomingFriendRequestMsg::_registeredInMessageFactory,
         {{"targetID", "0"}, {"lastUpdate", "0"}, {"type", "-13"}, {"seen", "false"}}},
        {"TEV_FriendRequestResponseMsg",
         TEV::FriendRequestResponseMsg::_registeredInMessageFactory,
         {{"_requesterUserID", "0"}, {"_accept", "false"}}},
        {"TEV_FriendRemoveMsg", TEV::FriendRemoveMsg::_registeredInMessageFactory, {{"_toRemoveUserID", "0"}}},
        {"TEV_FriendRemoveResponse", TEV::FriendRemoveResponse::_registeredInMessageFactory, {{"_removedUserID", "0"}}},
        {"TEV_IgnoreUserMsg", TEV::IgnoreUserMsg::_registeredInMessageFactory, {{"_toIgnoreUserID", "0"}}},
        {"TEV_IgnoreUserResponseMsg",
         TEV::IgnoreUserResponseMsg::_registeredInMessageFactory,
         {{"ignoredUserId", "-1"}, {"relation", "-13"}}},
        {"TEV_UnignoreUserMsg", TEV::UnignoreUserMsg::_registeredInMessageFactory, {{"_toUnignoreUserID", "0"}}},
        {"TEV_UnignoreUserResponseMsg",
         TEV::UnignoreUserResponseMsg::_registeredInMessageFactory,
         {{"unignoredUserId", "-1"}}},
        {"TEV_FriendRequestResponseConfirmMsg",
         TEV::FriendRequestResponseConfirmMsg::_registeredInMessageFactory,
         {{"_senderUserID", "0"}, {"_targetUserID", "0"}, {"_accept", "false"}}},
    };
    // Each row is run three ways: registered, written with its defaults, then read back and
    // written again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wireName);
        // Naming the flag in the table also makes the test refer to each class's static
        // registration member.
        EXPECT_TRUE(c.registered);
        Ptr<Kiln::NetMessageObject> message = Made(c.wireName);
        // An ASSERT ends the whole test, so the rows after a class that can't be created are not
        // checked in that run.
        ASSERT_TRUE(message);
        // Compared as text, because the table's literal need not have the address of the class's
        // own name.
        EXPECT_STREQ(message->GetTEVClassName(), c.wireName);
        // A new message belongs to no session, even where its body has a session key of its own,
        // such as the "sessionId" of -1 in TEV_LockSessionRequestMessage.
        EXPECT_EQ(message->GetSessionId(), Kiln::NetMessage::NO_SESSION_ID);
        Ptr<Kiln::Config> written = message->CreateDataTree(350);
        // The comparison covers missing and extra keys alike. For TEV_ConnectionFailedMsg the map
        // must hold just reasonDesc "" and reason "0": customData is left out while there is none.
        EXPECT_EQ(FlatTree(written.Get()), c.defaults);
        // Read back into a new message, the defaults write the same again.
        Ptr<Kiln::NetMessageObject> again = Made(c.wireName);
        // For TEV_UserNotificationDataMessage the written tree is null, so Init has to accept null
        // and leave the message able to write "(none)" again.
        again->Init(written.Get());
        // Catches a reader that turns a written default into something else, for example one that
        // would make 0 of the "-1" in session_id.
        EXPECT_EQ(FlatTree(again->CreateDataTree(350).Get()), c.defaults);
    }
}

// Covers what travels around the body: the routing directive, the service type and the send flag.
// In this table directive 2 goes with the service "TevGame", while -1 and 0 go with an empty
// service. Messages are created with new, so the values must be in place once the constructor has
// run, without any Init.
TEST(WireMessageConventions, EachClassSetsItsEnvelope)
{
    // Holds the message itself, not its name, so each row is created while the table is built and
    // lives until the test ends.
    struct Case {
        Ptr<Kiln::NetMessageObject> message;
        int directive;
        const char* service;
    } const cases[] = {
        {new TEV::ConnectClientMsg, 2, "TevGame"},
        {new TEV::DisconnectClientMsg, 2, "TevGame"},
        {new TEV::MessageQuery, 2, "TevGame"},
        {new TEV::ClientConnectedMsg, -1, ""},
        {new TEV::ConnectionFailedMsg, -1, ""},
        {new TEV::DisconnectAllClientsMsg, -1, ""},
        {new TEV::DisconnectByOtherClientMsg, -1, ""},
        {new TEV::CustomClientDialogMsg, -1, ""},
        {new TEV::PuppetMasterMsg, -1, ""},
        {new TEV::LoadSessionMsg, 2, "TevGame"},
        {new TEV::StartSessionMsg, -1, ""},
        {new TEV::StartTurnMessage, 2, "TevGame"},
        {new TEV::EndTurnMessage, 2, "TevGame"},
        {new TEV::AskAutocompleteLoginMessage, 2, "TevGame"},
        {new TEV::AutocompleteLoginResponseMessage, -1, ""},
        {new TEV::UserDataUpdateMsg, 2, "TevGame"},
        {new TEV::ServerUpdateUserRankResponseMessage, -1, ""},
        {new TEV::RequestChangedAchievements, 2, "TevGame"},
        {new TEV::SynchronizeAchievementsMsg, 2, "TevGame"},
        {new TEV::AchievementProgressMsg, 2, "TevGame"},
        {new TEV::AchievementProgressBulkMsg, -1, ""},
        {new TEV::AchievementProgressIncreaseMsg, -1, ""},
        {new TEV::ClaimAchievementRequestMsg, 2, "TevGame"},
        {new TEV::ClaimAchievementResponseMsg, -1, ""},
        {new TEV::UpdateFirebaseCloudMessagingTokenMessage, 2, "TevGame"},
        {new TEV::UpdateFirebaseCloudMessagingTokenResponseMessage, -1, ""},
        {new TEV::RemoveFirebaseCloudMessagingTokenMessage, 2, "TevGame"},
        {new TEV::RemoveFirebaseCloudMessagingTokenResponseMessage, -1, ""},
        // The backup requests keep no routing: the server routes them by name.
        {new TEV::AskProfilesList, -1, ""},
        {new TEV::ServerProfilesListMsg, -1, ""},
        {new TEV::AskDownloadProfileMsg, -1, ""},
        {new TEV::DownloadProfileMsg, -1, ""},
        {new TEV::UploadProfileMsg, -1, ""},
        {new TEV::UploadProfileAck, -1, ""},
        {new TEV::AskRelationListMsg, 2, "TevGame"},
        {new TEV::SetRelationsSeenMsg, 2, "TevGame"},
        {new TEV::RelationsListMsg, -1, ""},
        {new TEV::FriendRequestMsg, 2, "TevGame"},
        {new TEV::IncomingFriendRequestMsg, -1, ""},
        {new TEV::FriendRequestResponseMsg, 2, "TevGame"},
        {new TEV::FriendRemoveMsg, 2, "TevGame"},
        {new TEV::FriendRemoveResponse, -1, ""},
        {new TEV::IgnoreUserMsg, 2, "TevGame"},
        {new TEV::IgnoreUserResponseMsg, -1, ""},
        {new TEV::UnignoreUserMsg, 2, "TevGame"},
        {new TEV::UnignoreUserResponseMsg, -1, ""},
        {new TEV::FriendRequestResponseConfirmMsg, -1, ""},
        {new TEV::LockSessionRequestMessage, -1, ""},
        {new TEV::TimezoneMessage, 2, "TevGame"},
        {new TEV::OnMidnightMessage, 2, "TevGame"},
        {new TEV::LeastAllowedUserTimeChangedMessage, -1, ""},
        {new TEV::UserNotificationDataMessage, -1, ""},
        {new TEV::UserNotificationBadgesUpdateMessage, -1, ""},
        {new TEV::UserNotificationSeenUpdateMessage, 2, "TevGame"},
        {new TEV::UserNotificationGroupSettingsUpdateMessage, 2, "TevGame"},
        {new TEV::ReportUserMessage, 2, "TevGame"},
        {new TEV::RateUsDataForUserMessage, -1, ""},
        {new TEV::UserRatedUsMessage, 2, "TevGame"},
        {new TEV::NotificationMsg, 0, ""},
        {new TEV::CacheUpdateNotificationMessage, 0, ""},
        {new TEV::UserOffersMsg, -1, ""},
        {new TEV::CreateUserMessage, -1, ""},
        {new TEV::CreateUserResponse, -1, ""},
        {new TEV::UserCacheUpdateNotificationMsg, 0, ""},
        {new TEV::AskUserProfileDetails, 2, "TevGame"},
        {new TEV::UserProfileDetailsResponse, -1, ""},
        {new TEV::RewardWriteMsg, -1, ""},
        {new TEV::RewardGetListMsg, -1, ""},
        {new TEV::RewardGetListResponse, -1, ""},
        {new TEV::AskSessionsRestrictionsMsg, -1, ""},
        {new TEV::SessionsRestrictionsListMsg, -1, ""},
    };
    // The messages sent with the send flag set.
    const char* const flagged[] = {TEV::MessageQuery::CLASS_NAME,
                                   TEV::StartTurnMessage::CLASS_NAME,
                                   TEV::EndTurnMessage::CLASS_NAME,
                                   TEV::UserDataUpdateMsg::CLASS_NAME,
                                   TEV::ServerUpdateUserRankResponseMessage::CLASS_NAME,
                                   TEV::AchievementProgressMsg::CLASS_NAME,
                                   TEV::AchievementProgressBulkMsg::CLASS_NAME,
                                   TEV::AchievementProgressIncreaseMsg::CLASS_NAME,
                                   TEV::ClaimAchievementResponseMsg::CLASS_NAME,
                                   TEV::UpdateFirebaseCloudMessagingTokenMessage::CLASS_NAME,
                                   TEV::UpdateFirebaseCloudMessagingTokenResponseMessage::CLASS_NAME,
                                   TEV::RemoveFirebaseCloudMessagingTokenMessage::CLASS_NAME,
                                   TEV::RemoveFirebaseCloudMessagingTokenResponseMessage::CLASS_NAME,
                                   TEV::UserNotificationSeenUpdateMessage::CLASS_NAME,
                                   TEV::UserNotificationGroupSettingsUpdateMessage::CLASS_NAME,
                                   TEV::ReportUserMessage::CLASS_NAME,
                                   TEV::RateUsDataForUserMessage::CLASS_NAME,
                                   TEV::UserRatedUsMessage::CLASS_NAME};
    // The send flag is independent of the routing. MessageQuery has both the flag and directive 2,
    // ServerUpdateUserRankResponseMessage has the flag with directive -1, and AskRelationListMsg
    // has directive 2 without the flag.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message->GetTEVClassName());
        bool sent = false;
        // This compares addresses, not text. It works because the list above holds the CLASS_NAME
        // constants themselves; a literal with the same letters might not match.
        for (const char* name : flagged)
            sent = sent || c.message->GetTEVClassName() == name;
        // Checked in both directions: a class in the list must have the flag, and a class outside
        // it must not. A new flagged message therefore needs an entry in the list as well as a row
        // in the table.
        EXPECT_EQ(c.message->IsSendFlagSet(), sent);
        EXPECT_EQ(c.message->GetRoutingDirectiveType(), c.directive);
        EXPECT_STREQ(c.message->GetMessageServiceType().c_str(), c.service);
    }
}

// Is accepts a message's own class and its base classes, and identifies each by the address of its
// CLASS_NAME. Code that asks with a name taken from a packet or built at run time gets false, so
// it has to compare text instead.
TEST(WireMessageConventions, IsComparesNamesByAddressNotByText)
{
    TEV::ConnectionFailedMsg message;
    EXPECT_TRUE(message.Is(TEV::ConnectionFailedMsg::CLASS_NAME));
    // The base names answer true as well, so a true result does not say which class the object was
    // created as. Before a static_cast, ask for the exact class that is cast to.
    EXPECT_TRUE(message.Is(Kiln::NetMessageObject::CLASS_NAME));
    EXPECT_TRUE(message.Is(Kiln::NetMessage::CLASS_NAME));
    // Another message class is no match, although both derive from NetMessageObject.
    EXPECT_FALSE(message.Is(TEV::DisconnectClientMsg::CLASS_NAME));
    // The string keeps its own copy of the characters, so the text is equal and the address is
    // not.
    const std::string sameText = TEV::ConnectionFailedMsg::CLASS_NAME;
    EXPECT_FALSE(message.Is(sameText.c_str()));
}

// Another class under a name that is taken.
class Impostor : public Kiln::NetMessageObject {
public:
    KILN_CLASS_NAME(Kiln::NetMessageObject)
};
// Gives this class the wire name that ConnectionFailedMsg already holds in the factory, which sets
// up the clash for the next test.
KILN_DEFINE_CLASS_NAME(Impostor, "Kiln_ConnectionFailedMsg");

// Two classes with one wire name would make the class of a received message depend on which
// registered last. The factory keeps the first and reports the refusal through the return value,
// the same kind of value the registration table checks as true.
TEST(WireMessageConventions, ASecondRegistrationOfANameIsRefusedAndTheFirstCreatorStays)
{
    // ConnectionFailedMsg is registered by the time a test body runs, so the second claim on the
    // name must return false.
    EXPECT_FALSE(TEV::Msg::Register<Impostor>());
    Ptr<Kiln::NetMessageObject> made = Made("Kiln_ConnectionFailedMsg");
    ASSERT_TRUE(made);
    // The creator in use must still be the first one, not merely some creator under that name.
    EXPECT_TRUE(made->Is(TEV::ConnectionFailedMsg::CLASS_NAME));
}

// Covers three rules of reading and writing: where a main-form body is looked for, which of two
// writes to one key counts, and what a message keeps or resets when a body lacks a field.
TEST(WireMessageConventions, ReadingIsLenientAndWritingKeepsTheFirstValueOfAKey)
{
    // A main-form body read from the top level when it has no "main" mapping.
    Ptr<Kiln::Config> topLevel = Yaml("{userID: 4}\n");
    // Both places hold a userID here, so the 5 shows that "main" wins over the top level when it
    // is a mapping.
    Ptr<Kiln::Config> nested = Yaml("{main: {userID: 5}, userID: 4}\n");
    // Here "main" is a number. It does not count as the body, and the read falls back to the top
    // level and finds 4.
    Ptr<Kiln::Config> notAMapping = Yaml("{main: 3, userID: 4}\n");
    EXPECT_EQ(TEV::Msg::ReadInt(TEV::Msg::MainMapping(topLevel.Get()), "userID"), 4);
    EXPECT_EQ(TEV::Msg::ReadInt(TEV::Msg::MainMapping(nested.Get()), "userID"), 5);
    EXPECT_EQ(TEV::Msg::ReadInt(TEV::Msg::MainMapping(notAMapping.Get()), "userID"), 4);
    // With no mapping to offer, MainMapping returns null. That holds for a missing body as well as
    // for a list, so code that uses the result directly has to expect null.
    EXPECT_EQ(TEV::Msg::MainMapping(nullptr), nullptr);
    EXPECT_EQ(TEV::Msg::MainMapping(Yaml("[1, 2]\n").Get()), nullptr);

    // A second Write to a key is ignored, not an update: reason stays 3 after the attempt to write
    // 4. When a base class and a derived class write the same key, the one that writes first
    // decides the value.
    Kiln::ConfigMapping body;
    TEV::Msg::Write(body, "reason", int32_t(3));
    TEV::Msg::Write(body, "reason", int32_t(4));
    TEV::Msg::Write(body, "reasonDesc", String("first"));
    TEV::Msg::Write(body, "reasonDesc", String("second"));
    EXPECT_EQ(Flat(&body), (std::map<std::string, std::string>{{"reason", "3"}, {"reasonDesc", "first"}}));

    // A field read only when present keeps its value for a missing key or a missing body.
    TEV::ClientConnectedMsg connected;
    // Set by hand to a value other than the default 0, so that a field left alone can be told from
    // one reset.
    connected.serverApiVersion = 9;
    // The time needs 64 bits: 1700000000000 is far above 2147483647, the largest 32-bit signed
    // value.
    connected.Init(Yaml("{serverUtcTime: 1700000000000}\n").Get());
    // A null body after a real one must change nothing, so the 9 and the time from the line before
    // both survive it.
    connected.Init(nullptr);
    EXPECT_EQ(connected.serverApiVersion, 9);
    EXPECT_EQ(connected.serverUtcTime, 1700000000000LL);

    // customData other than a mapping reads as none; a mapping is shared, not copied.
    TEV::ConnectionFailedMsg failed;
    // customData is text here, so it is dropped while the two fields beside it are still read: one
    // field of the wrong kind does not spoil the rest of the body.
    failed.Init(Yaml("{reasonDesc: Full, reason: 2, customData: text}\n").Get());
    EXPECT_STREQ(failed.reasonDesc.c_str(), "Full");
    EXPECT_EQ(failed.reason, 2);
    EXPECT_FALSE(failed.customData);
    Ptr<Kiln::Config> withData = Yaml("{customData: {slot: 1}}\n");
    // The same object is read into again, from a body with neither reasonDesc nor reason. Unlike
    // ClientConnectedMsg above, this class resets such fields: "Full" and 2 become "" and 0, as
    // the written body below shows.
    failed.Init(withData.Get());
    // Equal pointers mean that the message and the tree it was read from hold one mapping, so a
    // change made through either is seen by both.
    EXPECT_EQ(failed.customData.Get(), (*withData)["customData"].AsMapping());
    // customData is now in the written body, as "{}" for its kind. It is absent from the defaults
    // table because a new message has none to write.
    EXPECT_EQ(Flat(failed.CreateDataConfig(350).Get()),
              (std::map<std::string, std::string>{{"reasonDesc", ""}, {"reason", "0"}, {"customData", "{}"}}));
}

// A message whose id names no registered class is not lost in the conversion: the factory wraps it
// in a MessageQuery, which carries the query's name and its body.
TEST(WireMessageConventions, AQueryBecomesAQueryObjectWithItsWholeBody)
{
    // Being registered by name is not enough for this role. MessageQuery must also be set in the
    // factory as the query class, and this flag records that it was.
    EXPECT_TRUE(TEV::MessageQuery::_setAsQueryMessageInMessageFactory);
    Ptr<Kiln::NetMessageConfig> message(new Kiln::NetMessageConfig("user_dropped_game", 3, true));
    Ptr<Kiln::ConfigMapping> data(new Kiln::ConfigMapping);
    data->Set("sessionID", 12);
    message->SetData(data.Get());
    // The session id is put both in the data and in the attached objects, since the two are filled
    // separately here.
    message->GetAttachedNetMessageObjects()->Set("sessionID", 12);
    // An id without a registered class is what sends the conversion down the query path.
    message->SetMessageID(String("not_a_class"));
    Ptr<Kiln::NetMessageObject> object = Kiln::MessageFactory::GetInstance()->ConvertConfigToObject(*message);
    ASSERT_TRUE(object);
    // Asserted before the cast below, which does no check of its own.
    ASSERT_TRUE(object->Is(TEV::MessageQuery::CLASS_NAME));
    auto* query = static_cast<TEV::MessageQuery*>(object.Get());
    // The query's text is the name given to the constructor, not the message id "not_a_class".
    EXPECT_STREQ(query->query.c_str(), "user_dropped_game");
    // The query shares the message's attached mapping and makes no copy, so later changes to that
    // mapping show in the query too.
    EXPECT_EQ(query->config.Get(), message->GetAttachedNetMessageObjects());
    // The session id of a query comes from the "sessionID" in its body, here 12. The empty query
    // below has no body and reports NO_SESSION_ID.
    EXPECT_EQ(query->GetSessionId(), 12);

    TEV::MessageQuery empty;
    EXPECT_EQ(empty.GetSessionId(), Kiln::NetMessage::NO_SESSION_ID);
    empty.query = String("test");
    // A query without a body writes its text alone, with no empty entry for the body. Without a
    // text nothing is written either, which is why the defaults table has an empty map for
    // KILN_MessageQuery.
    EXPECT_EQ(Flat(empty.CreateDataConfig(350).Get()), (std::map<std::string, std::string>{{"query", "test"}}));
}

// The notices, as the client acts on them and as their classes read them -------------------

class ProbeClient : public Kiln::NetClient {
public:
    using Kiln::NetClient::NetClient;
    // Lets a test put the client into a state directly, without the connecting steps that would
    // normally lead there.
    void SetState(State value) { state = value; }
    void SetLastAcked(unsigned short id) { lastAckedMsgId = id; }
};

// The smallest game that can own a client. Its constructor installs a ProbeClient as the net
// client, and Client() relies on that: the static_cast is valid as long as nothing else replaces
// netClient.
class NoticeGame : public Kiln::BaseGame {
public:
    NoticeGame() { netClient = new ProbeClient(this); }
    void InitVirtualScreen(Kiln::VirtualScreen&) override {}
    int GetGameID() const override { return 1; }
    // Does nothing, so a failed connection is judged from the client's own state, reason and text.
    void OnNetClientFailed() override {}
    ProbeClient* Client() const { return static_cast<ProbeClient*>(GetNetClient()); }
};

// What the notices' classes made of the bodies they were delivered with.
struct NoticeReader : Kiln::NetMessagesListener {
    // Records what the class read from the body and leaves the message to others: it returns false
    // for the two notices as well as for the rest. The read counter goes up for the two notices
    // alone, so a test can tell that its notice arrived, and that it arrived once.
    bool ProcessNetMessage(Kiln::NetMessage const& message) override
    {
        if (message.Is(TEV::DisconnectClientMsg::CLASS_NAME))
            reason = static_cast<const TEV::DisconnectClientMsg&>(message).GetReason();
        else if (message.Is(TEV::ConnectionFailedMsg::CLASS_NAME))
            reasonDesc = static_cast<const TEV::ConnectionFailedMsg&>(message).reasonDesc.c_str();
        else
            return false;
        ++read;
        return false;
    }
    int read = 0;
    // -1 and "(unread)" differ from the classes' defaults of 0 and "", so a notice that was read
    // with nothing in it is not mistaken for one that never came.
    int reason = -1;
    std::string reasonDesc = "(unread)";
};

// Sends notices through the client's real packet path and compares two readings of one body: the
// client's own, seen in its failure, and the message class's, seen by the reader. If one changes
// how it treats an odd body and the other does not, these tests fail.
class NoticeAgreementTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        game = new NoticeGame;
        // The client_api_version of 350 matches the 350 that Receive passes when it writes the
        // packet.
        game->SetConfig(Yaml("version: 7\nclient_api_version: 350\n"));
        // The game is given the address of the reader member. The tests may assign new contents to
        // the reader, but the object itself has to stay where it is while the game is in use.
        game->RegisterNetMsgListener(TEV::DisconnectClientMsg::CLASS_NAME, &reader, Kiln::NetMessages::PRIORITY_NORMAL);
        game->RegisterNetMsgListener(TEV::ConnectionFailedMsg::CLASS_NAME, &reader, Kiln::NetMessages::PRIORITY_NORMAL);
    }
    void TearDown() override
    {
        // The connection is closed while the game that owns the client still exists. The game is
        // then released before the platform goes down, and before the reader it points to is
        // destroyed.
        game->Client()->CloseConnectionInternal();
        game = nullptr;
        PlatformFixture::TearDown();
    }
    // One packet with the notice, received while the client waits for its confirmation.
    void Receive(const Node& notice)
    {
        ProbeClient* client = game->Client();
        // Needed for each packet, not just the first: the case before has failed the client and
        // closed its connection.
        client->SetState(Kiln::NetClient::STATE_CONNECTING_WAITING);
        // Clears what an earlier packet may have left, so that each case starts from the same
        // count.
        client->SetLastAcked(0);
        const netfakes::Bytes bytes = netfakes::WriteConfigPacket({notice}, 350, 0);
        // Copies the packet into unsigned char elements, the type in which its bytes are handed to
        // the client.
        std::vector<unsigned char> frame(bytes.begin(), bytes.end());
        client->ReceivePacket(frame.data(), unsigned(frame.size()));
    }

    Ptr<NoticeGame> game;
    NoticeReader reader;
};

// The client's failure for a disconnect reason, as the notice's table gives it.
std::pair<int, std::string> FailureFor(int reason)
{
    // Gives the failure number and the text expected of the client. Reason 3 stands apart with
    // failure 5; the other rows give failure 3 and differ in their text. Reason 1 has no row and
    // would fall to the default, so the test below rules it out before it calls this.
    switch (reason) {
    case 0:
        return {3, "Disconnected (Unknown)"};
    case 2:
        return {3, "Disconnected (Shutdown)"};
    case 3:
        return {5, "Merge failed"};
    default:
        return {3, "Disconnected (Unsupported reason)"};
    }
}

// The expected failure is worked out from the reason the class read, not from a number in the
// table. For an odd body, such as a nested reason or a list, the test therefore does not fix what
// the reading should be, just that the client and the class agree on it.
TEST_F(NoticeAgreementTest, TheClientReadsADisconnectReasonAsTheClassDoes)
{
    // The first four bodies carry plain numbers, with 7 as one the client does not support. The
    // others vary the type, the nesting or the presence of the field. A new shape of body needs
    // just a new row.
    struct Case {
        const char* what;
        Node data;
    } const cases[] = {
        {"reason 0", Node::Mapping({{"reason", Node::Int(0)}})},
        {"reason 2", Node::Mapping({{"reason", Node::Int(2)}})},
        {"reason 3", Node::Mapping({{"reason", Node::Int(3)}})},
        {"reason 7", Node::Mapping({{"reason", Node::Int(7)}})},
        {"reason as text", Node::Mapping({{"reason", Node::Text("3")}})},
        {"reason as a 64-bit number", Node::Mapping({{"reason", Node::LongLong(2)}})},
        {"reason nested", Node::Mapping({{"reason", Node::Mapping({{"reason", Node::Int(3)}})}})},
        {"no reason", Node::Mapping({{"duplicated", Node::Bool(true)}})},
        {"data is a list", Node::Sequence({Node::Int(3)})},
        {"no data", Node()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Assigning resets the recorded values but keeps the object's address, so the registration
        // made in SetUp still holds.
        reader = NoticeReader();
        Receive(netfakes::GameServer::Notice("Kiln_DisconnectClientMsg", c.data));
        // Without this check, a notice that was never delivered would leave the reason at -1 and
        // be judged as an unsupported reason.
        ASSERT_EQ(reader.read, 1);
        ASSERT_NE(reader.reason, 1) << "these cases all fail the connection";
        // For "reason 3" the reader holds 3, so the client must have failed with 5 and "Merge
        // failed". For "reason 7" the pair is 3 and "Disconnected (Unsupported reason)".
        const auto [failure, text] = FailureFor(reader.reason);
        EXPECT_EQ(game->Client()->GetState(), Kiln::NetClient::STATE_FAILED);
        EXPECT_EQ(int(game->Client()->GetFailedReason()), failure);
        EXPECT_EQ(game->Client()->GetFailedText().c_str(), text);
        // Ends this failure before the next case. If an ASSERT above leaves the test early,
        // TearDown closes the connection instead.
        game->Client()->CloseConnectionInternal();
    }
}

// Does for the refusal notice what the test before does for the disconnect: the text the client
// would show must be the one the class reads, whatever the body looks like.
TEST_F(NoticeAgreementTest, TheClientShowsTheRefusalTextTheClassReads)
{
    // As before, no row says which text is expected. For the number 42 or the nested mapping, the
    // class's own reading is the measure.
    struct Case {
        const char* what;
        Node data;
    } const cases[] = {
        {"a text", Node::Mapping({{"reasonDesc", Node::Text("Server full")}, {"reason", Node::Int(2)}})},
        {"a number", Node::Mapping({{"reasonDesc", Node::Int(42)}})},
        {"nested", Node::Mapping({{"reasonDesc", Node::Mapping()}})},
        {"missing", Node::Mapping({{"customData", Node::Text("x")}})},
        {"data is a list", Node::Sequence({Node::Text("Server full")})},
        {"no data", Node()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reader = NoticeReader();
        Receive(netfakes::GameServer::Notice("Kiln_ConnectionFailedMsg", c.data));
        // A notice that was not read would leave "(unread)" as the text to compare with, so
        // delivery is checked first.
        ASSERT_EQ(reader.read, 1);
        EXPECT_EQ(game->Client()->GetState(), Kiln::NetClient::STATE_FAILED);
        // The failure number is 3 for each body, even the first, which carries a reason of 2: the
        // notice's own reason does not choose the client's failure here.
        EXPECT_EQ(int(game->Client()->GetFailedReason()), 3);
        // For the first body both sides must come to "Server full". The reader's value is a
        // std::string, so this compares text and not addresses.
        EXPECT_EQ(game->Client()->GetFailedText().c_str(), reader.reasonDesc);
        game->Client()->CloseConnectionInternal();
    }
}

}  // namespace
