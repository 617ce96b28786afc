// The framework's time, notification, session-control, offers, account, profile, reward,
// quota, report and rating messages: what each reads from a body and writes back, as the
// game service sees the bytes (JSON of the written body).
#include "TEV/TEVGame.h"
#include "TEV/TEVOnlineProfileDetailsData.h"
#include "TEV/TEVRewardsData.h"
#include "TEV/TEVSessionsRestrictionsData.h"
#include "TEV/TEVUserTimeController.h"
#include "TEV/message/TEVNetMessages.h"
#include "TEV/message/TEVNotificationMessage.h"
#include "TEV/message/TEVOffersMessages.h"
#include "TEV/message/account/TEVCreateUserMsg.h"
#include "TEV/message/account/TEVCreateUserResponseMsg.h"
#include "TEV/message/account/TEVUserCacheUpdateNotificationMsg.h"
#include "TEV/message/user/TEVRewardsMessages.h"
#include "TEV/message/user/TEVSessionsRestrictionsMessages.h"
#include "TEV/message/userProfile/TEVUserProfileDetailsResponseMsg.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnMessageFactory.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnNetMessages.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include "NetFakesTree.h"
#include "PlatformFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using Kiln::String;

// Feeds JSON bodies to messages, records and data providers and compares what they hold, write or
// send with expected text. A body goes through Json into Init, comes out of CreateDataTree or
// CreateDataConfig, and is printed by Canon with sorted keys; one test checks the binary form
// through the fake server's decoder instead. The sender tests replace the game: SendingGame keeps
// the class name and body of what it is asked to send, while ClientGame passes messages on to a
// network client that is not connected.
Ptr<Kiln::Config> Json(const char* text)
{
    return Kiln::Config::LoadFromJsonString(String::Wrap(text));
}

// A tree as JSON with its keys sorted, each scalar in its kind (text quoted), so that a
// written body compares as the bytes the service reads.
std::string Canon(Kiln::Config const* node)
{
    // A missing node prints as null, so a hole in a tree shows in the comparison and is not
    // dereferenced.
    if (!node)
        return "null";
    if (node->IsMap()) {
        // The keys sort as text, not as numbers: "12" comes before "7" and "-2" before "3".
        // Expected bodies with numeric keys have to be written in that order.
        std::map<std::string, std::string> sorted;
        for (const auto& [key, value] : node->AsMap())
            sorted[key.c_str()] = Canon(value.Get());
        // The opening brace alone has size 1, so the first entry gets no comma and later ones do.
        // The list branch below works the same way.
        std::string out = "{";
        for (const auto& [key, value] : sorted)
            out += (out.size() > 1 ? "," : "") + ("\"" + key + "\":") + value;
        return out + "}";
    }
    if (node->IsSeq()) {
        std::string out = "[";
        for (const Ptr<Kiln::Config>& value : node->AsSeq())
            out += (out.size() > 1 ? "," : "") + Canon(value.Get());
        return out + "]";
    }
    // The kind of a scalar is part of the comparison: the text "1099511627776" prints with quotes
    // and the number without. Text is quoted but not escaped, so expected values should hold no
    // quotes or backslashes.
    switch (node->GetType()) {
    case Kiln::Config::TYPE_STRING:
        return "\"" + std::string(node->AsString().c_str()) + "\"";
    case Kiln::Config::TYPE_BOOL:
        return node->AsBool() ? "true" : "false";
    default:
        return node->AsString().c_str();
    }
}

// The written body as the wire carries it; "(none)" for no body.
std::string Written(Kiln::NetMessageObject& message)
{
    // 350 is the value that ClientGame's config below gives as client_api_version. A message may
    // have no body to write: a notification data message that read the list [1, 2] gives a null
    // tree and so "(none)".
    Ptr<Kiln::Config> tree = message.CreateDataTree(350);
    return tree ? Canon(tree.Get()) : "(none)";
}

// A body read by a new message of the wire name, written again.
std::string ReadAndWritten(const char* wireName, const char* body)
{
    // Creating the message by its wire name also checks its registration. An unknown name gives a
    // marker text, so the row fails with a readable difference and no null message is used.
    Ptr<Kiln::NetMessageObject> message = Kiln::MessageFactory::GetInstance()->CreateMessage(String::Wrap(wireName));
    if (!message)
        return "(unregistered)";
    // The parsed tree is held only by a temporary that goes at the end of this statement, so a
    // message that wants its body later has to keep its own reference.
    message->Init(Json(body).Get());
    return Written(*message);
}

TEST(CatalogueMessages, EachBodyReadsAndWritesAsTheServiceExpects)
{
    // Each row is read by a new message, so keys left out of the body show the defaults. A report
    // without ids writes -1 for the session and the player, a reward without an amount writes 1,
    // and an offer with only an id writes false and zeros.
    struct Case {
        const char* wireName;
        // Some bodies are odd on purpose. An offers message given a mapping reads as an empty
        // list, a seen map given the number 7 reads as empty, the color "purple" becomes none and
        // the sex "robot" becomes Unknown, while "CYAN" and "FEMALE" are accepted in any case.
        const char* body;
        // The writer may drop or merge what was read. A least allowed time of 0 or -5 writes
        // nothing and 1 is written; an empty condition set is left out. Of two restrictions with
        // session type 2 the later one stays, with an unlocked count of 3, and the list comes out
        // ordered by type.
        const char* written;
    } const cases[] = {
        // Session control and offers.
        {"TEV_PuppetMasterMsg", R"({"session_id": 12, "sessionID": 3})", R"({"session_id":12})"},
        {"TEV_LockSessionRequestMessage", R"({"sessionId": 5})", R"({"sessionId":5})"},
        {"TEV_UserOffersMsg", "[]", "[]"},
        {"TEV_UserOffersMsg", R"({"offerId": 1})", "[]"},
        {"TEV_UserOffersMsg",
         R"([{"offerId": 4, "gameId": 9, "rank": 2, "active": true, "configData": {"price": "5"}}, {"offerId": 5}])",
         R"([{"active":true,"configData":{"price":"5"},"gameId":9,"offerId":4,"rank":2},)"
         R"({"active":false,"gameId":0,"offerId":5,"rank":0}])"},
        // User time.
        {"TEV_TimezoneMessage", R"({"offset": -19800})", R"({"offset":-19800})"},
        {"TEV_TimezoneMessage", R"({"zone": 3})", R"({"offset":0})"},
        {"TEV_LeastAllowedUserTimeChangedMessage", R"({"leastAllowedUserTime": 0})", "{}"},
        {"TEV_LeastAllowedUserTimeChangedMessage", R"({"leastAllowedUserTime": -5})", "{}"},
        {"TEV_LeastAllowedUserTimeChangedMessage", R"({"leastAllowedUserTime": 1})", R"({"leastAllowedUserTime":1})"},
        {"TEV_OnMidnightMessage", R"({"offset": 3})", "{}"},
        // Notifications.
        {"TEV_UserNotificationSeenUpdateMessage", R"({"data": {"7": 1, "12": 0}})", R"({"data":{"12":0,"7":1}})"},
        {"TEV_UserNotificationSeenUpdateMessage", R"({"data": 7})", R"({"data":{}})"},
        {"TEV_UserNotificationGroupSettingsUpdateMessage", R"({"pushGroupData": {"3": 1, "-2": 4}})",
         R"({"pushGroupData":{"-2":4,"3":1}})"},
        {"TEV_UserNotificationBadgesUpdateMessage", R"({"badgesTotal": 17})", R"({"badgesTotal":17})"},
        {"TEV_UserNotificationDataMessage", "[1, 2]", "(none)"},
        {"TEV_UserNotificationDataMessage",
         R"({"user_id": 4, "game_id": 8, "games": [{"game_id": "8", "int_badges": {"1": 2}}, 3], "popup_data": {"popup_id": "2"}})",
         R"({"game_id":8,"games":[{"badges_seen":{},"game_id":8,"int_badges":{"1":2},"sessions_badges":{}},)"
         R"({"badges_seen":{},"game_id":-1,"int_badges":{},"sessions_badges":{}}],"group_settings_data":{},)"
         R"("popup_data":{"popup_id":2},"user_id":4})"},
        // Reports and rating: condition ids ascending, whatever order they came in.
        {"TEV_ReportUserMessage",
         R"({"reportedUserId": 9, "reasonType": 1, "description": "rude", "addToIgnoreList": true})",
         R"({"addToIgnoreList":true,"description":"rude","playerId":-1,"reasonType":1,"reportedSessionId":-1,)"
         R"("reportedUserId":9})"},
        {"TEV_RateUsDataForUserMessage",
         R"({"state": 2, "usedVariableConditions": [5, 3, 5], "lastRateUsTimestamp": 1099511627776})",
         R"({"lastRateUsTimestamp":1099511627776,"state":2,"usedVariableConditions":[3,5]})"},
        {"TEV_RateUsDataForUserMessage", R"({"state": 1, "usedVariableConditions": []})",
         R"({"lastRateUsTimestamp":0,"state":1})"},
        {"TEV_UserRatedUsMessage", R"({"state": 3, "usedVariableConditions": [8]})",
         R"({"state":3,"usedVariableConditions":[8]})"},
        // Account.
        {"KILN_CreateUserMessage", R"({"login": "ada", "sex": "FEMALE", "color": "purple", "gameID": 4})",
         R"({"avatar":"","color":"none","email":"","gameID":4,"login":"ada","password":"","sex":"Female",)"
         R"("version":0})"},
        {"KILN_CreateUserMessage", R"({"sex": "robot", "color": "CYAN"})",
         R"({"avatar":"","color":"cyan","email":"","gameID":0,"login":"","password":"","sex":"Unknown","version":0})"},
        {"TEV_UserCacheUpdateNotificationMsg", R"({"oldUserId": 5, "newUserId": 6})",
         R"({"newUserId":6,"oldUserId":5})"},
        // Profile details.
        {"KILN_AskUserProfileDetails", R"({"_targetUserID": 77})", R"({"_targetUserID":77})"},
        // Rewards and quotas.
        {"TEV_RewardWriteMsg", R"({"user_id": 1, "game_id": 2, "reward_id": "gold"})",
         R"({"amount":1,"game_id":2,"reward_id":"gold","user_id":1})"},
        {"TEV_RewardGetListMsg", R"({"user_id": 1, "game_id": 2})", R"({"game_id":2,"user_id":1})"},
        {"TEV_RewardGetListResponse",
         R"({"reward_list": [{"id": "gold", "amount": 3, "last_change": 1099511627776}, {"last_change": "-7"}]})",
         R"({"reward_list":[{"amount":3,"id":"gold","last_change":"1099511627776"},)"
         R"({"amount":0,"id":"","last_change":"-7"}]})"},
        {"TEV_AskSessionsRestrictionsMsg", R"({"user_id": 6})", R"({"user_id":6})"},
        {"TEV_SessionsRestrictionsListMsg",
         R"({"user_id": 6, "restrictions": [{"session_type": 2, "unlocked_count": 1},)"
         R"( {"session_type": 1, "max_unlocked": 4}, {"session_type": 2, "unlocked_count": 3}]})",
         R"({"restrictions":[{"amount_to_unlock":0,"last_unlock":"0","max_unlocked":4,"session_type":1,)"
         R"("time_interval":0,"unlocked_count":0},{"amount_to_unlock":0,"last_unlock":"0","max_unlocked":0,)"
         R"("session_type":2,"time_interval":0,"unlocked_count":3}],"user_id":6})"},
    };
    for (const Case& c : cases) {
        // The trace names the wire name and the body, since several rows share one wire name and
        // the expected text alone would not tell them apart.
        SCOPED_TRACE(std::string(c.wireName) + " " + c.body);
        EXPECT_EQ(ReadAndWritten(c.wireName, c.body), c.written);
    }
}

// The bodies as the fake game server decodes their bytes: each scalar's kind as the
// service reads it (64-bit numbers end in L, text in quotes).
TEST(CatalogueMessages, TheWrittenBytesCarryEachValueInTheKindTheServiceReads)
{
    TEV::RewardGetListResponse rewards;
    // 1 << 40 is 1099511627776, too large for 32 bits. The reward carries it as quoted text, while
    // the rating's timestamp below goes as a 64-bit number with the L suffix.
    rewards.reward_list.push_back({String("gold"), 3, int64_t(1) << 40});
    // The conditions are given as 9, 4 and expected as 4, 9, because they are held in an ordered
    // set.
    TEV::RateUsDataForUserMessage rating(2, {9, 4}, 1700000000000LL);
    TEV::CreateUserResponse answer;
    answer.sex = Kiln::GENDER_FEMALE;
    // A negative kind has to survive the binary form with its sign; it must not arrive as 200.
    answer.responseType = -56;
    TEV::UserOffersMsg offers;
    offers.offers.offers.push_back(new TEV::UserOffer);
    TEV::UserNotificationSeenUpdateMessage seen;
    seen.seen = {{12, 0}, {7, 1}};
    // The rows only point at the local messages above, which live until the end of the test.
    struct Case {
        Kiln::NetMessageObject* message;
        const char* decoded;
    } const cases[] = {
        {&rewards, R"({"reward_list":[{"amount":3,"id":"gold","last_change":"1099511627776"}]})"},
        {&rating, R"({"lastRateUsTimestamp":1700000000000L,"state":2,"usedVariableConditions":[4,9]})"},
        {&answer, R"({"avatar":"","color":"red","email":"","gameID":0,"login":"","password":"","rank":0,"rankScore":0,)"
                  R"("responseType":-56,"scoreToNextRank":0,"scoreToPrevRank":0,"server_version":0,"sex":"Female",)"
                  R"("success":true,"usedLoginName":"","userID":0,"version":0})"},
        {&offers, R"([{"active":false,"gameId":0,"offerId":0,"rank":0}])"},
        {&seen, R"({"data":{"12":0,"7":1}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message->GetTEVClassName());
        String bytes;
        // Compression is off because the decoder is handed the bytes exactly as they are saved.
        c.message->CreateDataTree(350)->SaveAsBinaryString(bytes, Kiln::Config::COMPRESSION_NONE);
        netfakes::Node decoded;
        // The range is built from the string's length, not from a terminator, because binary data
        // may contain zero bytes. Decoding is asserted, since the description of a half-read node
        // would say nothing useful.
        ASSERT_TRUE(netfakes::DecodeTree(netfakes::Bytes(bytes.c_str(), bytes.c_str() + bytes.length()), decoded));
        EXPECT_EQ(decoded.Describe(), c.decoded);
    }
}

// Reading ----------------------------------------------------------------------------------

TEST(CatalogueMessages, AMissingKeyLeavesOrResetsAFieldAsItsMessageSays)
{
    TEV::TimezoneMessage zone;
    // The fields in this test are set to something other than their default before Init. Only then
    // can a field that was reset be told from one that was left alone.
    zone.offset = 3600;
    zone.Init(Json("{}").Get());
    EXPECT_EQ(zone.offset, 0) << "a missing offset reads 0";

    TEV::PuppetMasterMsg puppet;
    puppet.SetSessionId(8);
    // A mapping without session_id resets the id, whereas the list body further down leaves the 8
    // in place. The kind of the body decides, not only the missing key.
    puppet.Init(Json(R"({"other": 1})").Get());
    EXPECT_EQ(puppet.GetSessionId(), Kiln::NetMessage::NO_SESSION_ID);
    ASSERT_TRUE(puppet.body);
    EXPECT_TRUE(puppet.body->HasKey("other")) << "the body is kept as it came";
    puppet.SetSessionId(8);
    puppet.Init(Json("[1]").Get());
    EXPECT_EQ(puppet.GetSessionId(), 8) << "a body that is no mapping changes nothing";

    TEV::LockSessionRequestMessage lock;
    // Unlike the message before it, this one keeps its session id when the key is missing. The two
    // must not be unified without changing what a partial body does.
    lock.SetSessionId(4);
    lock.Init(Json("{}").Get());
    EXPECT_EQ(lock.GetSessionId(), 4);

    TEV::LeastAllowedUserTimeChangedMessage least;
    least.leastAllowedUserTime = 50;
    least.Init(Json("{}").Get());
    EXPECT_EQ(least.leastAllowedUserTime, 50);

    TEV::UserNotificationSeenUpdateMessage seen;
    seen.Init(Json(R"({"data": {"7": 1, "12": 0}})").Get());
    // The second body names only 12, so 12 goes from 0 to 5 and the entry for 7 stays from the
    // first read.
    seen.Init(Json(R"({"data": {"12": 5}})").Get());
    EXPECT_EQ(seen.seen, (std::map<int32_t, int32_t>{{7, 1}, {12, 5}})) << "added to, not cleared";

    TEV::RateUsDataForUserMessage rating(1, {4, 2}, 10);
    // The kind of the value matters: the scalar 9 is neither added nor does it clear the set,
    // while a list, even an empty one, replaces what was there.
    rating.Init(Json(R"({"usedVariableConditions": 9})").Get());
    EXPECT_EQ(rating.usedVariableConditions, (std::set<int32_t>{2, 4})) << "a scalar leaves the set";
    rating.Init(Json(R"({"usedVariableConditions": []})").Get());
    EXPECT_TRUE(rating.usedVariableConditions.empty()) << "an empty list empties it";

    TEV::RewardWriteMsg reward;
    // The 7 shows that a missing amount is set back to 1 and does not keep its earlier value.
    reward.amount = 7;
    reward.Init(Json(R"({"reward_id": "gold"})").Get());
    EXPECT_EQ(reward.amount, 1);

    TEV::SessionsRestrictionsListMsg quotas;
    TEV::SessionRestriction held;
    held.session_type = 3;
    // A restriction is put in first, so the empty list after Init proves that reading cleared it
    // and not merely that nothing was added.
    quotas.AddRestriction(held);
    quotas.Init(Json(R"({"user_id": 2})").Get());
    EXPECT_TRUE(quotas.restrictions.empty()) << "no list: no quotas, whatever it held";
    EXPECT_EQ(quotas.user_id, 2);
}

TEST(CatalogueMessages, AnAccountAnswerKeepsTheLowByteOfItsKindAndOnlyAScalarVersion)
{
    // The kind is kept in one signed byte: 300 is 256 + 44 and reads 44, 200 reads 200 - 256 =
    // -56, and -1 stays -1. Rows without a responseType show the default of 6. A server version
    // that is a mapping is ignored and leaves 0.
    struct Case {
        const char* body;
        int responseType;
        int serverVersion;
    } const cases[] = {
        {R"({"responseType": 300})", 44, 0},    {R"({"responseType": 200})", -56, 0},
        {R"({"responseType": -1})", -1, 0},     {R"({"server_version": {"major": 3}})", 6, 0},
        {R"({"server_version": 351})", 6, 351},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        TEV::CreateUserResponse answer;
        answer.Init(Json(c.body).Get());
        EXPECT_EQ(int(answer.responseType), c.responseType);
        EXPECT_EQ(answer.server_version, c.serverVersion);
        // The narrowed value is also what gets written: a body that came in with 200 goes out with
        // -56, so reading and writing again does not restore the original number.
        Ptr<Kiln::ConfigMapping> written = answer.CreateDataConfig(350);
        EXPECT_EQ(written->GetValueAsInt("responseType"), c.responseType);
    }
    TEV::CreateUserResponse answer;
    // The answer is also a create-user message by class name, so a check for the base has to be
    // made after one for the derived class where the two are told apart.
    EXPECT_TRUE(answer.Is(TEV::CreateUserResponse::CLASS_NAME));
    EXPECT_TRUE(answer.Is(TEV::CreateUserMessage::CLASS_NAME));
}

TEST(CatalogueMessages, NotificationsAnswerForTheirBaseAndWriteOnlyTheirAttachedObjects)
{
    TEV::UserCacheUpdateNotificationMsg cache;
    TEV::CacheUpdateNotificationMessage update;
    // Both derived notifications have to answer to the base name as well as to their own. The
    // check after the loop covers the other direction: a plain notification is not a cache update.
    for (Kiln::NetMessageObject* message : std::initializer_list<Kiln::NetMessageObject*>{&cache, &update}) {
        EXPECT_TRUE(message->Is(TEV::NotificationMsg::CLASS_NAME));
        EXPECT_TRUE(message->Is(message->GetTEVClassName()));
    }
    EXPECT_FALSE(TEV::NotificationMsg().Is(TEV::UserCacheUpdateNotificationMsg::CLASS_NAME));

    TEV::NotificationMsg notice;
    // Without attachments the key is left out altogether, not written as an empty list.
    EXPECT_EQ(Written(notice), "{}");
    notice.AttachNetMessageObject(new TEV::TimezoneMessage);
    // An attached object is wrapped with its wire name under ID next to its own body, which tells
    // a reader what kind of object follows.
    EXPECT_EQ(Written(notice), R"({"attached":[{"ID":"TEV_TimezoneMessage","object":{"offset":0}}]})");

    // A derived notification writes its own fields beside the attachments. Only the old id is set,
    // so the new one goes out as -1.
    cache.AttachNetMessageObject(new TEV::OnMidnightMessage);
    cache.oldUserId = Kiln::UserId(3);
    EXPECT_EQ(Written(cache),
              R"({"attached":[{"ID":"TEV_OnMidnightMessage","object":{}}],"newUserId":-1,"oldUserId":3})");
    TEV::UserCacheUpdateNotificationMsg read;
    // Reading the written mapping back has to restore both parts, the base's attachments and the
    // derived class's ids.
    read.Init(cache.CreateDataConfig(350).Get());
    ASSERT_TRUE(read.GetAttachedNetMessageObjects());
    EXPECT_EQ(read.GetAttachedNetMessageObjects()->size(), 1u);
    EXPECT_EQ(read.oldUserId, Kiln::UserId(3));
}

TEST(CatalogueMessages, AReportNamesEitherAUserOrAPlayerOfASession)
{
    // The two constructors fill different ids. This one names a player within a session and leaves
    // the reported user at -1; the one below names a user and leaves session and player at -1.
    TEV::ReportUserMessage player(42, 3, 2, String("left early"));
    EXPECT_EQ(Written(player), R"({"addToIgnoreList":false,"description":"left early","playerId":3,"reasonType":2,)"
                               R"("reportedSessionId":42,"reportedUserId":-1})");
    TEV::ReportUserMessage user(int32_t(9), 1, String("spam"));
    EXPECT_EQ(user.reportedUserId, 9);
    EXPECT_EQ(user.reportedSessionId, -1);
    EXPECT_EQ(user.playerId, -1);
    EXPECT_FALSE(user.addToIgnoreList);
}

// Records ---------------------------------------------------------------------------------

TEST(CatalogueRecords, AProfileDetailWritesItsScalarsAlwaysAndItsListsWhenTheyHoldSomething)
{
    TEV::OnlineProfileDetail detail;
    Ptr<Kiln::ConfigMapping> written = detail.CreateDataConfig(350);
    EXPECT_EQ(Canon(written.Get()),
              R"({"accountUrl":"","achievementsTotalCount":0,"avatarFile":"","completedAchievementsCount":0,)"
              R"("currentlyPlaying":-1,"favoriteColor":"none","finishedOnlineGames":-1,"friendsCount":0,)"
              R"("gameID":0,"gender":"Male","lastCompletedAchi":"","onlineRank":0})");
    // The twelve scalars are always written, even at their defaults. The lists are absent here
    // because a new record holds nothing in them.
    EXPECT_EQ(written->GetSize(), 12);

    // The body repeats the 5 in gamesList and leaves keys out of the badges, so one read covers
    // duplicates in a set as well as missing texts.
    Ptr<Kiln::Config> body =
        Json(R"({"gamesList": [5, 3, 5], "favoriteSpeeds": ["truefast"],)"
             R"( "favoritePlayersCount": [2, 4], "gender": "FEMALE", "favoriteColor": "Pink",)"
             R"( "badges": [{"name": "a", "image": "a.png"}, {"name": "b"}], "superbadges": [{}]})");
    detail.Init(body.Get());
    // Reading the same body twice separates the two behaviours. The games set is emptied first and
    // stays at {3, 5}, while the two badges and the two player counts are appended and become four
    // each.
    detail.Init(body.Get());
    EXPECT_EQ(*detail.gamesList, (std::set<int32_t>{3, 5})) << "the set is emptied before each read";
    EXPECT_EQ(detail.badges->size(), 4u) << "the lists are added to";
    EXPECT_EQ(detail.favoritePlayersCount->size(), 4u);
    EXPECT_EQ(detail.gender, Kiln::GENDER_FEMALE);
    EXPECT_EQ(detail.favoriteColor, Kiln::COLOR_PINK);
    Ptr<Kiln::ConfigMapping> again = detail.CreateDataConfig(350);
    EXPECT_EQ(Canon(&(*again)["gamesList"]), "[3,5]");
    EXPECT_STREQ((*again)["badges"][0]["image"].AsString().c_str(), "a.png");
    // A badge that came without a description still writes the key, with empty text.
    EXPECT_STREQ((*again)["badges"][1]["description"].AsString().c_str(), "");

    // Copies own their containers; a move leaves a usable empty record.
    TEV::OnlineProfileDetail copy(detail);
    // The insertion changes the copy only: it now holds three games and the original still two.
    // Shared containers would make both counts three.
    copy.gamesList->insert(9);
    EXPECT_EQ(detail.gamesList->size(), 2u);
    TEV::OnlineProfileDetail moved(std::move(copy));
    EXPECT_EQ(moved.gamesList->size(), 3u);
    // The moved-from record is still dereferenced here and assigned to on the next line, so a move
    // has to leave it with containers of its own and not with null ones.
    EXPECT_TRUE(copy.gamesList->empty());
    copy = detail;
    EXPECT_EQ(copy.badges->size(), 4u);

    // The detail is nested in the response under its own key and is read by the same record type.
    TEV::UserProfileDetailsResponse response;
    response.Init(Json(R"({"_targetUserID": 5, "_profileDetail": {"friendsCount": 2}})").Get());
    EXPECT_EQ(response._targetUserID, 5);
    EXPECT_EQ(response._profileDetail.friendsCount, 2);
}

TEST(CatalogueRecords, AUserAnswerKeepsOneProfileDetailPerUserAndTellsTheListeners)
{
    // Declared before the provider and so destroyed after it: the provider only gets a weak
    // pointer to this local listener.
    struct Seen : Kiln::DataListener {
        void ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider*) override
        {
            // The cast is unchecked and relies on this provider announcing nothing but profile
            // detail events to the listener.
            auto* detail = static_cast<Kiln::OnlineProfileDetailEvent*>(event.Get());
            users.emplace_back(detail->userID, detail->detail->friendsCount);
        }
        std::vector<std::pair<int32_t, int32_t>> users;
    } seen;
    Ptr<Kiln::OnlineProfileDetailsData> data = new Kiln::OnlineProfileDetailsData;
    data->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(&seen));
    data->ProcessIncomingUserConfig(Json(R"({"userID": 12, "friendsCount": 3})").Get());
    // The second answer for user 12 replaces the stored detail, so the friends count ends at 4,
    // but both answers are announced. The null config that follows is ignored: it adds no third
    // event.
    data->ProcessIncomingUserConfig(Json(R"({"userID": 12, "friendsCount": 4})").Get());
    data->ProcessIncomingUserConfig(nullptr);
    EXPECT_EQ(seen.users, (std::vector<std::pair<int32_t, int32_t>>{{12, 3}, {12, 4}}));
    ASSERT_TRUE(data->GetStorage(12));
    EXPECT_EQ(data->GetStorage(12)->detail.friendsCount, 4);
    EXPECT_GT(data->GetStorage(12)->receivedAt, 0);
    // Asking for a user who never came gives null and does not create an empty entry.
    EXPECT_FALSE(data->GetStorage(13));
}

TEST(CatalogueRecords, AQuotaKeepsAllDigitsOfItsLastUnlockAndTheNotificationRecordItsParts)
{
    TEV::SessionRestriction quota;
    quota.last_unlock = int64_t(1) << 40;
    Ptr<Kiln::ConfigMapping> written = quota.CreateDataConfig(350);
    // The time is written as text, which keeps all thirteen digits of 1099511627776 whatever
    // integer width a reader uses for numbers. Reading has to turn the text back into the same
    // 64-bit value.
    EXPECT_EQ((*written)["last_unlock"].GetType(), Kiln::Config::TYPE_STRING);
    EXPECT_STREQ((*written)["last_unlock"].AsString().c_str(), "1099511627776");
    TEV::SessionRestriction read;
    read.Init(written.Get());
    EXPECT_EQ(read.last_unlock, int64_t(1) << 40);

    TEV::RewardGetListResponse rewards;
    rewards.reward_list.push_back({String("gold"), 2, int64_t(1) << 40});
    TEV::RewardGetListResponse back;
    // The rewards keep their last change in text form too, so the same large value is sent through
    // a full write and read.
    back.Init(rewards.CreateDataConfig(350).Get());
    ASSERT_EQ(back.reward_list.size(), 1u);
    EXPECT_EQ(back.reward_list[0].last_change, int64_t(1) << 40);
    TEV::RewardGetListResponse copied(back);
    EXPECT_STREQ(copied.reward_list[0].id.c_str(), "gold");

    TEV::UserNotificationDataMessage message;
    // The two entries of games hold a key the record does not name, yet both are counted: an entry
    // is kept for being in the list, not for its content.
    message.Init(Json(R"({"user_id": 3, "games": [{"g": 1}, {"g": 2}], "group_settings_data": {"s": 1}})").Get());
    ASSERT_TRUE(message.data);
    EXPECT_EQ(message.data->userId, 3);
    EXPECT_EQ(message.data->games.size(), 2u);
    ASSERT_TRUE(message.data->groupSettings);
    // Holding the first record keeps it alive, so a new record cannot be given the same address.
    // Without this reference the later comparison of pointers could fail by chance.
    Ptr<TEV::UserNotificationData> first = message.data;
    message.Init(Json("[]").Get());
    EXPECT_EQ(message.data.Get(), first.Get()) << "a list body leaves the record";
    message.Init(Json("{}").Get());
    EXPECT_NE(message.data.Get(), first.Get()) << "a mapping body brings a new record";
}

// Senders ---------------------------------------------------------------------------------

// A game that keeps what it was asked to send.
class SendingGame : public Kiln::BaseGame {
public:
    void InitVirtualScreen(Kiln::VirtualScreen&) override {}
    int GetGameID() const override { return 1; }
    void OnNetClientFailed() override {}
    // The body is turned into text at once, so the record does not depend on the message living on
    // after the call. Nothing is passed to the base class, and the true returned tells the sender
    // that the message went out.
    bool SendMessageObject(Kiln::NetMessageObject& object, unsigned short* messageId, bool) override
    {
        sent.emplace_back(object.GetTEVClassName(), Written(object));
        // The senders under test are expected not to ask for a message id; one that does fails
        // here.
        EXPECT_EQ(messageId, nullptr);
        return true;
    }
    std::vector<std::pair<std::string, std::string>> sent;
};

class CatalogueSenders : public PlatformFixture {
protected:
    void SetUp() override { bringUp(Options{false, true}); }
};

TEST_F(CatalogueSenders, TheUserClockSendsMidnightAndTheNewTimeZoneAndTellsItsListeners)
{
    struct Heard : Kiln::DataListener {
        void ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider*) override
        {
            // Only the class names are kept, because the test compares which events came and in
            // what order.
            events.push_back(event->GetTEVClassName());
        }
        std::vector<std::string> events;
    } heard;
    Ptr<TEV::UserTimeController> clock = new TEV::UserTimeController;
    clock->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(&heard));
    clock->OnMidnight();  // no game yet: only the listeners hear it
    {
        // The clock is never handed this game: while it exists, messages reach it. The block
        // limits its life, so the checks after the block run without a game.
        Ptr<SendingGame> game = new SendingGame;
        clock->OnTimezoneChanged(-19800);
        clock->OnMidnight();
        // Two messages were sent but three events are expected below, since the first midnight
        // came before there was a game. The listeners hear of a change whether or not it can be
        // sent.
        EXPECT_EQ(game->sent, (std::vector<std::pair<std::string, std::string>>{
                                  {"TEV_TimezoneMessage", R"({"offset":-19800})"}, {"TEV_OnMidnightMessage", "{}"}}));
    }
    EXPECT_EQ(heard.events, (std::vector<std::string>{"OnMidnightEvent", "OnTimezoneChangedEvent", "OnMidnightEvent"}));
    // The offset is kept by the clock itself and is still there after the game has gone.
    EXPECT_EQ(clock->GetTimezoneOffset(), -19800);
}

// Counts the announcements of a provider.
struct Announcements : Kiln::DataListener {
    void ProcessDataEvent(const Ptr<Kiln::DataEvent>&, Kiln::DataProvider*) override { ++count; }
    int count = 0;
};

TEST_F(CatalogueSenders, TheRewardAndQuotaProvidersAskForTheAccountAndKeepTheLatestAnswer)
{
    // The game has to exist before the accounts are set, because changing the account is what
    // makes the providers send their requests.
    Ptr<SendingGame> game = new SendingGame;
    Ptr<TEV::RewardsData> rewards = new TEV::RewardsData;
    Ptr<TEV::SessionsRestrictionsData> quotas = new TEV::SessionsRestrictionsData;
    rewards->ChangeOnlineAccount(new Kiln::OnlineAccount(31));
    quotas->ChangeOnlineAccount(new Kiln::OnlineAccount(31));
    // One account change gives one request per provider. The user id 31 comes from the account and
    // the game id 1 from GetGameID; the quota request names the user only.
    EXPECT_EQ(game->sent, (std::vector<std::pair<std::string, std::string>>{
                              {"TEV_RewardGetListMsg", R"({"game_id":1,"user_id":31})"},
                              {"TEV_AskSessionsRestrictionsMsg", R"({"user_id":31})"}}));

    Kiln::NetMessages messages;
    rewards->RegisterMessages(messages);
    quotas->RegisterMessages(messages);
    Announcements heard;
    quotas->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(&heard));

    TEV::RewardGetListResponse list;
    list.Init(Json(R"({"reward_list": [{"id": "gold", "amount": 2}, {"id": "gems", "amount": 1}]})").Get());
    // False comes back even for a message the provider has used, so the result does not tell
    // whether it was handled. The tests look at the stored data and at the listener's count
    // instead.
    EXPECT_FALSE(rewards->ProcessNetMessage(list));
    // With gold removed, the same message is processed again. One remaining reward shows that the
    // second list replaced the first; merging would have left two.
    list.reward_list.erase(list.reward_list.begin());
    rewards->ProcessNetMessage(list);
    ASSERT_EQ(rewards->GetRewards().size(), 1u) << "the list replaces what was kept";
    EXPECT_EQ(rewards->GetRewards().at(String("gems")).amount, 1);

    TEV::SessionsRestrictionsListMsg state;
    state.Init(Json(R"({"user_id": 31, "restrictions": [{"session_type": 4, "max_unlocked": 2}]})").Get());
    EXPECT_FALSE(quotas->ProcessNetMessage(state));
    // The restrictions are found by session type, which is 4 here, and not by their place in the
    // list.
    ASSERT_EQ(quotas->GetRestrictions().count(4), 1u);
    EXPECT_EQ(quotas->GetRestrictions().at(4).max_unlocked, 2);
    EXPECT_EQ(heard.count, 1);
    // A reward list also gives false, like the quota list before it. That the count stays at 1 is
    // what shows the message was passed over.
    EXPECT_FALSE(quotas->ProcessNetMessage(list)) << "another message is left alone";
    EXPECT_EQ(heard.count, 1);
}

// A game whose sending goes to its own network client, which is not connected.
class ClientGame : public Kiln::BaseGame {
public:
    // The client is created with a pointer back to this game, so it must not be used after the
    // game is gone.
    ClientGame() { netClient = new Kiln::NetClient(this); }
    void InitVirtualScreen(Kiln::VirtualScreen&) override {}
    int GetGameID() const override { return 1; }
    void OnNetClientFailed() override {}
};

TEST_F(CatalogueSenders, AListBodyLeavesAsTheListAndACopyOfTheMessageReadsIt)
{
    Ptr<ClientGame> game = new ClientGame;
    game->SetConfig(Json(R"({"version": 7, "client_api_version": 350})"));
    TEV::UserOffersMsg offers;
    offers.offers.offers.push_back(new TEV::UserOffer);
    offers.offers.offers.back()->offerId = 6;
    // Sending succeeds although the client is not connected: the message is queued, and the test
    // reads it from there.
    ASSERT_TRUE(game->SendMessageObject(offers, nullptr, false));
    Kiln::NetClient* client = game->GetNetClient();
    // The message may stand in the sent or in the outgoing list. Taking both keeps the test
    // independent of which one is used, and the size check below still demands exactly one message
    // in total.
    std::vector<Ptr<Kiln::NetMessage>> queued(client->GetSentMessages().begin(), client->GetSentMessages().end());
    queued.insert(queued.end(), client->GetOutgoingMessages().begin(), client->GetOutgoingMessages().end());
    ASSERT_EQ(queued.size(), 1u);
    // The type is asserted before the cast below, which does no check of its own.
    ASSERT_TRUE(queued[0]->Is(Kiln::NetMessageConfig::CLASS_NAME));
    Kiln::Config* data = static_cast<Kiln::NetMessageConfig&>(*queued[0]).GetData();
    ASSERT_TRUE(data);
    // The offers body stays a list at the top level and is not wrapped in a mapping.
    EXPECT_EQ(Canon(data), R"([{"active":false,"gameId":0,"offerId":6,"rank":0}])");

    // The clone has to come back as the same message class with the offer in it, so a body that is
    // a list must survive being written and read again.
    Ptr<Kiln::NetMessage> copy = Kiln::NetMessages::CloneMessage(&offers, 350);
    ASSERT_TRUE(copy);
    ASSERT_TRUE(copy->Is(TEV::UserOffersMsg::CLASS_NAME));
    ASSERT_EQ(static_cast<TEV::UserOffersMsg&>(*copy).offers.offers.size(), 1u);
    EXPECT_EQ(static_cast<TEV::UserOffersMsg&>(*copy).offers.offers[0]->offerId, 6);
    client->CloseConnectionInternal();
}

TEST(CatalogueSendersOffset, TheTimeZoneGoesAsWholeSecondsTowardZero)
{
    // Milliseconds become seconds by dropping the remainder, as C++ integer division does. 3600999
    // gives 3600, and -1999 gives -1, where rounding down would give -2.
    EXPECT_EQ(TEV::Game::TimezoneOffsetSeconds(-19800000), -19800);  // UTC minus five and a half hours
    EXPECT_EQ(TEV::Game::TimezoneOffsetSeconds(3600999), 3600);
    EXPECT_EQ(TEV::Game::TimezoneOffsetSeconds(-1999), -1);
}

}  // namespace
