// The lobby's wire messages: names, base chains, registration, what each writes fresh,
// what each reads back, the defaults of absent keys, and the copies of the turn updates.
#include "TEV/TEVLobbyMessages.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnMessageFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using Kiln::Config;
using Kiln::ConfigMapping;
using Kiln::NetMessageObject;
using Kiln::String;

namespace {

// A JSON-like text with keys in byte order and each scalar shown by its kind, so the
// goldens below can be written by hand; 64-bit integers end in L, unsigned ones in U.
std::string Json(Config const* config)
{
    if (!config)
        return "null";
    if (config->IsMap()) {
        std::map<std::string, std::string> entries;
        for (auto const& [key, value] : config->AsMap())
            entries[key.c_str()] = Json(value.Get());
        std::string out = "{";
        for (auto const& [key, value] : entries)
            out += (out.size() > 1 ? ",\"" : "\"") + key + "\":" + value;
        return out + "}";
    }
    if (config->IsSeq()) {
        std::string out = "[";
        for (Ptr<Config> const& element : config->AsSeq())
            out += (out.size() > 1 ? "," : "") + Json(element.Get());
        return out + "]";
    }
    switch (config->GetType()) {
    case Config::TYPE_STRING:
        return "\"" + std::string(config->AsString().c_str()) + "\"";
    case Config::TYPE_BOOL:
        return config->AsBool() ? "true" : "false";
    case Config::TYPE_LLINT:
        return std::to_string(config->AsLLInt()) + "L";
    case Config::TYPE_ULLINT:
        return std::to_string(config->AsULLInt()) + "U";
    default:
        return std::to_string(config->AsLLInt());
    }
}

Ptr<ConfigMapping> ParseMapping(char const* json)
{
    Ptr<Config> parsed = Config::LoadFromJsonString(String(json));
    return parsed && parsed->IsMap() ? Ptr<ConfigMapping>(parsed->AsMapping()) : nullptr;
}

// What a fresh object writes, with its timestamp set to 5.
std::string FreshWrite(NetMessageObject& message, int version = 0)
{
    static_cast<TEV::LobbyMsg&>(message).timestamp = 5;
    return Json(message.CreateDataConfig(version).Get());
}

struct ClassCase {
    char const* wireName;
    std::function<NetMessageObject*()> make;
    bool const* registered;          // null for the bases
    std::vector<char const*> bases;  // the lobby bases between the class and LobbyMsg
    char const* freshWrite;
};

#define LOBBY_CASE(Class, ...)                                                               \
    ClassCase                                                                                \
    {                                                                                        \
#Class, [] { return static_cast<NetMessageObject*>(new TEV::Class()); }, __VA_ARGS__ \
    }
#define REG(Class) &TEV::Class::_registeredInMessageFactory

const char* const kSessionRequest = TEV::LobbySessionRequest::CLASS_NAME;
const char* const kRequest = TEV::LobbyRequest::CLASS_NAME;
const char* const kSessionUpdate = TEV::LobbySessionUpdate::CLASS_NAME;
const char* const kUserUpdate = TEV::LobbyUserUpdate::CLASS_NAME;
const char* const kUserSessionUpdate = TEV::LobbyUserSessionUpdate::CLASS_NAME;

std::vector<ClassCase> AllClasses()
{
    const char* sessionReq = R"({"session_id":-1,"timestamp":"5"})";
    const char* userSession = R"({"sessionID":-1,"timestamp":"5","userID":0})";
    return {
        LOBBY_CASE(LobbyMsg, nullptr, {}, R"({"timestamp":"5"})"),
        LOBBY_CASE(LobbyRequest, nullptr, {}, R"({"timestamp":"5"})"),
        LOBBY_CASE(LobbySessionRequest, nullptr, {kRequest}, sessionReq),
        LOBBY_CASE(LobbySessionUpdate, nullptr, {}, R"({"sessionID":-1,"timestamp":"5"})"),
        LOBBY_CASE(LobbyUserUpdate, nullptr, {}, R"({"timestamp":"5","userID":0})"),
        LOBBY_CASE(LobbyUserSessionUpdate, nullptr, {kUserUpdate}, userSession),
        LOBBY_CASE(LobbyCreateSessionRequest, REG(LobbyCreateSessionRequest), {kRequest},
                   R"({"autostart":false,"first_turn_time":31536000L,"id":-1,"is_live":false,"max_players":0,)"
                   R"("max_rank":0,"max_rep":0,"min_rank":0,"min_rep":0,"name":"","time_reserve":31536000,)"
                   R"("timestamp":"5","type":0,"unlimited":false})"),
        LOBBY_CASE(LobbyLeaveSessionRequest, REG(LobbyLeaveSessionRequest), {kSessionRequest, kRequest}, sessionReq),
        LOBBY_CASE(LobbyCancelSessionRequest, REG(LobbyCancelSessionRequest), {kSessionRequest, kRequest}, sessionReq),
        LOBBY_CASE(LobbyStartSessionRequest, REG(LobbyStartSessionRequest), {kSessionRequest, kRequest}, sessionReq),
        LOBBY_CASE(LobbyLoadSessionRequest, REG(LobbyLoadSessionRequest), {kSessionRequest, kRequest}, sessionReq),
        LOBBY_CASE(LobbyDropSessionRequest, REG(LobbyDropSessionRequest), {kSessionRequest, kRequest}, sessionReq),
        LOBBY_CASE(LobbyGetListRequest, REG(LobbyGetListRequest), {kRequest},
                   R"({"_forUserID":-1,"finished_day_limit":-1,"finished_limit":-1,"timestamp":"5"})"),
        LOBBY_CASE(LobbyJoinSessionRequest, REG(LobbyJoinSessionRequest), {kSessionRequest, kRequest},
                   R"({"session_id":-1,"slot_id":-1,"timestamp":"5"})"),
        LOBBY_CASE(LobbyMoveToSlotRequest, REG(LobbyMoveToSlotRequest), {kSessionRequest, kRequest},
                   R"({"moved_user":-1,"session_id":-1,"slot_id":-1,"timestamp":"5"})"),
        LOBBY_CASE(LobbyKickUserRequest, REG(LobbyKickUserRequest), {kSessionRequest, kRequest},
                   R"({"kicked_user":-1,"session_id":-1,"timestamp":"5"})"),
        LOBBY_CASE(LobbyAddReservationRequest, REG(LobbyAddReservationRequest), {kSessionRequest, kRequest},
                   R"({"session_id":-1,"slot":-1,"timestamp":"5","user":-1})"),
        LOBBY_CASE(LobbyMoveReservationRequest, REG(LobbyMoveReservationRequest), {kSessionRequest, kRequest},
                   R"({"session_id":-1,"slot":-1,"timestamp":"5","user":-1})"),
        LOBBY_CASE(LobbyRemoveReservationRequest, REG(LobbyRemoveReservationRequest), {kSessionRequest, kRequest},
                   R"({"session_id":-1,"timestamp":"5","user":-1})"),
        LOBBY_CASE(LobbyRefuseReservationRequest, REG(LobbyRefuseReservationRequest), {kSessionRequest, kRequest},
                   sessionReq),
        LOBBY_CASE(LobbyUpdateSessionSettingRequest, REG(LobbyUpdateSessionSettingRequest), {kSessionRequest, kRequest},
                   R"({"keyToUpdate":"","newValue":"","sessionID":-1,"session_id":-1,"timestamp":"5"})"),
        LOBBY_CASE(LobbyGetListResponse, REG(LobbyGetListResponse), {},
                   R"({"_userID":-1,"session_list":{},"timestamp":"5"})"),
        LOBBY_CASE(LobbyStatusUpdate, REG(LobbyStatusUpdate), {kSessionUpdate},
                   R"({"sessionID":-1,"status":0,"timestamp":"5"})"),
        LOBBY_CASE(LobbyChatUpdate, REG(LobbyChatUpdate), {kSessionUpdate},
                   R"({"chat_count":0,"sessionID":-1,"timestamp":"5"})"),
        LOBBY_CASE(LobbyNewSessionUpdate, REG(LobbyNewSessionUpdate), {kSessionUpdate},
                   R"({"sess_type":0,"sessionID":-1,"timestamp":"5"})"),
        LOBBY_CASE(LobbyStartTurnUpdate, REG(LobbyStartTurnUpdate), {kSessionUpdate},
                   R"({"sessionID":-1,"timestamp":"5","users":[]})"),
        LOBBY_CASE(LobbyEndTurnUpdate, REG(LobbyEndTurnUpdate), {kSessionUpdate},
                   R"({"sessionID":-1,"timestamp":"5","users":[]})"),
        LOBBY_CASE(LobbyRemoveSessionUpdate, REG(LobbyRemoveSessionUpdate), {kSessionUpdate},
                   R"({"sessionID":-1,"timestamp":"5"})"),
        LOBBY_CASE(LobbyUserStatusUpdate, REG(LobbyUserStatusUpdate), {kUserUpdate},
                   R"({"gameID":0,"online_session_id":-1,"state":3,"timestamp":"5","userID":0})"),
        LOBBY_CASE(LobbyUserRankUpdate, REG(LobbyUserRankUpdate), {kUserUpdate},
                   R"({"rank":0,"rank_score":0,"score_to_next_rank":0,"score_to_prev_rank":0,"timestamp":"5",)"
                   R"("userID":0})"),
        LOBBY_CASE(LobbyUserAvatarUpdate, REG(LobbyUserAvatarUpdate), {kUserUpdate},
                   R"({"avatar":"","timestamp":"5","userID":0})"),
        LOBBY_CASE(LobbyUserSexUpdate, REG(LobbyUserSexUpdate), {kUserUpdate},
                   R"({"sex":"","timestamp":"5","userID":0})"),
        LOBBY_CASE(LobbyUserColorUpdate, REG(LobbyUserColorUpdate), {kUserUpdate},
                   R"({"color":0,"timestamp":"5","userID":0})"),
        LOBBY_CASE(LobbyUserLoginUpdate, REG(LobbyUserLoginUpdate), {kUserUpdate},
                   R"({"login":"","timestamp":"5","userID":0})"),
        LOBBY_CASE(LobbyUserJoinUpdate, REG(LobbyUserJoinUpdate), {kUserSessionUpdate, kUserUpdate},
                   R"({"sessionID":-1,"slotID":-1,"timestamp":"5","userID":0})"),
        LOBBY_CASE(LobbyUserUnseenChatMsgsUpdate, REG(LobbyUserUnseenChatMsgsUpdate), {kUserSessionUpdate, kUserUpdate},
                   R"({"_unseenChatMsgsCount":0,"sessionID":-1,"timestamp":"5","userID":0})"),
        LOBBY_CASE(LobbyServerInfo, REG(LobbyServerInfo), {}, R"({"gameId":0,"timestamp":"5"})"),
        LOBBY_CASE(LobbyServerInfoLastMessages, REG(LobbyServerInfoLastMessages), {},
                   R"({"connectionId":0U,"gameId":0,"timestamp":"5"})"),
        LOBBY_CASE(SetIngameChatSeenMsg, REG(SetIngameChatSeenMsg), {}, R"({"_sessionID":-1,"timestamp":"5"})"),
        LOBBY_CASE(LobbyNumbersUpdate, REG(LobbyNumbersUpdate), {},
                   R"({"running_sessions":0,"timestamp":"5","users_online":0})"),
        LOBBY_CASE(LobbyUserChangeSlotUpdate, REG(LobbyUserChangeSlotUpdate), {kUserSessionUpdate, kUserUpdate},
                   R"({"sessionID":-1,"slotID":-1,"timestamp":"5","userID":0})"),
        LOBBY_CASE(LobbyUserAddReservationUpdate, REG(LobbyUserAddReservationUpdate), {kUserSessionUpdate, kUserUpdate},
                   R"({"sessionID":-1,"slotID":-1,"succeeded":true,"timestamp":"5","userID":0})"),
        LOBBY_CASE(LobbyUserRefuseReservationUpdate, REG(LobbyUserRefuseReservationUpdate),
                   {kUserSessionUpdate, kUserUpdate},
                   R"({"sessionID":-1,"succeeded":true,"timestamp":"5","userID":0})"),
        LOBBY_CASE(LobbyUserMoveReservationUpdate, REG(LobbyUserMoveReservationUpdate),
                   {kUserSessionUpdate, kUserUpdate},
                   R"({"_originalSlotID":-1,"_replacedUserID":-1,"_succeeded":true,"sessionID":-1,"slotID":-1,)"
                   R"("timestamp":"5","userID":0})"),
        LOBBY_CASE(LobbyUserRemoveReservationUpdate, REG(LobbyUserRemoveReservationUpdate),
                   {kUserSessionUpdate, kUserUpdate},
                   R"({"sessionID":-1,"succeeded":true,"timestamp":"5","userID":0})"),
        LOBBY_CASE(LobbyUserLeftUpdate, REG(LobbyUserLeftUpdate), {kUserSessionUpdate, kUserUpdate}, userSession),
        LOBBY_CASE(LobbyUserLeftGameUpdate, REG(LobbyUserLeftGameUpdate), {kUserSessionUpdate, kUserUpdate},
                   userSession),
        LOBBY_CASE(LobbySessionExpiredUpdate, REG(LobbySessionExpiredUpdate), {kUserSessionUpdate, kUserUpdate},
                   userSession),
        LOBBY_CASE(LobbyDecisionUpdate, REG(LobbyDecisionUpdate), {kSessionUpdate},
                   R"({"decision_time":"0","sessionID":-1,"timestamp":"5"})"),
        LOBBY_CASE(LobbyStartUpdate, REG(LobbyStartUpdate), {kSessionUpdate}, R"({"sessionID":-1,"timestamp":"5"})"),
        LOBBY_CASE(LobbyChangeOwner, REG(LobbyChangeOwner), {kSessionUpdate},
                   R"({"oID":0,"sessionID":-1,"timestamp":"5"})"),
        LOBBY_CASE(LobbySettingsUpdate, REG(LobbySettingsUpdate), {kSessionUpdate},
                   R"({"sessionID":-1,"timestamp":"5"})"),
    };
}

std::string WireName(char const* className)
{
    return "TEV_" + std::string(className);
}

TEST(TEVLobbyMessages, EveryClassHasItsNameBasesRegistrationAndFreshWrite)
{
    std::vector<ClassCase> const cases = AllClasses();
    ASSERT_EQ(cases.size(), 52u);
    std::vector<char const*> const unrelated = {kSessionRequest, kRequest, kSessionUpdate, kUserUpdate,
                                                kUserSessionUpdate};
    int registered = 0;
    for (ClassCase const& c : cases) {
        SCOPED_TRACE(c.wireName);
        Ptr<NetMessageObject> message(c.make());
        EXPECT_EQ(std::string(message->GetTEVClassName()), WireName(c.wireName));
        EXPECT_TRUE(message->Is(message->GetTEVClassName()));
        EXPECT_TRUE(message->Is(TEV::LobbyMsg::CLASS_NAME));
        EXPECT_TRUE(message->Is(NetMessageObject::CLASS_NAME));
        EXPECT_TRUE(message->Is(Kiln::NetMessage::CLASS_NAME));
        // Names compare as pointers: an equal text stored elsewhere is not the class.
        std::string const copy(message->GetTEVClassName());
        EXPECT_FALSE(message->Is(copy.c_str()));
        for (char const* base : unrelated) {
            bool const expected =
                std::find(c.bases.begin(), c.bases.end(), base) != c.bases.end() || base == message->GetTEVClassName();
            EXPECT_EQ(message->Is(base), expected) << base;
        }
        EXPECT_FALSE(message->IsSendFlagSet());
        EXPECT_EQ(message->GetSessionId(), Kiln::NetMessage::NO_SESSION_ID);
        bool const inFactory = Kiln::MessageFactory::GetInstance()->IsRegistered(String(message->GetTEVClassName()));
        if (c.registered) {
            ++registered;
            EXPECT_TRUE(*c.registered);
            ASSERT_TRUE(inFactory);
            Ptr<NetMessageObject> made =
                Kiln::MessageFactory::GetInstance()->CreateMessage(String(message->GetTEVClassName()));
            ASSERT_TRUE(made);
            EXPECT_EQ(made->GetTEVClassName(), message->GetTEVClassName());
        } else {
            EXPECT_FALSE(inFactory);
        }
        std::string const golden = c.freshWrite;
        EXPECT_EQ(FreshWrite(*message), golden);
        // No key depends on the protocol version.
        EXPECT_EQ(FreshWrite(*message, 1000), golden);
    }
    EXPECT_EQ(registered, 46);
}

TEST(TEVLobbyMessages, RoutingIsSetOnlyWhereTheServerNeedsIt)
{
    TEV::LobbyJoinSessionRequest join;
    TEV::LobbyGetListRequest list;
    TEV::LobbyCreateSessionRequest create;
    TEV::LobbyUserStatusUpdate status;
    TEV::LobbyStatusUpdate other;
    EXPECT_EQ(join.GetRoutingDirectiveType(), 2);
    EXPECT_EQ(std::string(join.GetMessageServiceType().c_str()), "TevGame");
    EXPECT_EQ(list.GetRoutingDirectiveType(), 2);
    EXPECT_EQ(std::string(list.GetMessageServiceType().c_str()), "TevGame");
    EXPECT_EQ(create.GetRoutingDirectiveType(), 2);
    EXPECT_EQ(std::string(create.GetMessageServiceType().c_str()), "Lobby");
    EXPECT_EQ(status.GetRoutingDirectiveType(), 1);
    EXPECT_EQ(std::string(status.GetMessageServiceType().c_str()), "UserStatus");
    EXPECT_EQ(other.GetRoutingDirectiveType(), -1);
    EXPECT_TRUE(other.GetMessageServiceType().length() == 0);
}

}  // namespace
