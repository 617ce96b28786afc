// The lobby's wire messages: names, base chains, registration, what each writes fresh,
// what each reads back, the defaults of absent keys, and the copies of the turn updates.
#include "TEV/TEVLobbyMessages.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnMessageFactory.h"
#include "Kiln/Network/KilnNetClient.h"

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
    // A null Config prints as null, so a message that returned no mapping fails as a text mismatch
    // instead of a crash.
    if (!config)
        return "null";
    if (config->IsMap()) {
        // Sorting through std::map makes the text independent of the order AsMap yields. Byte
        // order puts capitals before the underscore and the underscore before small letters, so
        // "sessionID" comes before "session_id" and "_userID" before "session_list"; goldens have
        // to follow that.
        std::map<std::string, std::string> entries;
        for (auto const& [key, value] : config->AsMap())
            entries[key.c_str()] = Json(value.Get());
        std::string out = "{";
        // The length is above 1 once something follows the opening brace, so the comma goes before
        // each entry but the first: {"a":1,"b":2}. The sequence branch below uses the same test.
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
        // The text is not escaped. A golden whose value held a quote or a backslash would no
        // longer parse when it is used as input.
        return "\"" + std::string(config->AsString().c_str()) + "\"";
    case Config::TYPE_BOOL:
        return config->AsBool() ? "true" : "false";
    case Config::TYPE_LLINT:
        return std::to_string(config->AsLLInt()) + "L";
    case Config::TYPE_ULLINT:
        return std::to_string(config->AsULLInt()) + "U";
    // The remaining kinds print as a plain number without a mark, so a field that changes from a
    // 32-bit to a 64-bit integer shows up as a golden mismatch: 31536000 against 31536000L.
    default:
        return std::to_string(config->AsLLInt());
    }
}

// Returns null when the text does not parse or its top level is not a mapping. Callers that hand
// the result straight to Init would then be testing Init(nullptr), which leaves the object as
// constructed, so the literals must be well formed.
Ptr<ConfigMapping> ParseMapping(char const* json)
{
    Ptr<Config> parsed = Config::LoadFromJsonString(String(json));
    return parsed && parsed->IsMap() ? Ptr<ConfigMapping>(parsed->AsMapping()) : nullptr;
}

// What a fresh object writes, with its timestamp set to 5.
std::string FreshWrite(NetMessageObject& message, int version = 0)
{
    // The constructor stamps the current time, which would make the output differ from run to run.
    // The cast is unchecked, so the object passed in must derive from LobbyMsg.
    static_cast<TEV::LobbyMsg&>(message).timestamp = 5;
    return Json(message.CreateDataConfig(version).Get());
}

// One row of the class table. The name is held without the "TEV_" prefix, which WireName adds, and
// the golden is what the object writes straight after construction, which is not always what it
// writes after reading an empty mapping.
struct ClassCase {
    char const* wireName;
    // Returns a new object as a raw pointer; the tests put it into a Ptr at once.
    std::function<NetMessageObject*()> make;
    bool const* registered;          // null for the bases
    std::vector<char const*> bases;  // the lobby bases between the class and LobbyMsg
    char const* freshWrite;
};

// The name is the stringized class, so the text and the type constructed cannot drift apart. The
// variadic part carries the flag, the bases and the golden in the field order of ClassCase; it
// also lets a braced list such as {kSessionRequest, kRequest} through, whose comma the
// preprocessor would otherwise take as an argument separator.
#define LOBBY_CASE(Class, ...)                                                               \
    ClassCase                                                                                \
    {                                                                                        \
#Class, [] { return static_cast<NetMessageObject*>(new TEV::Class()); }, __VA_ARGS__ \
    }
// Gives the address of the flag rather than its value, so the flag is read when the test runs and
// not when the table is built.
#define REG(Class) &TEV::Class::_registeredInMessageFactory

// These are the classes' own name pointers. Is matches by address, so string literals with the
// same text could not stand in for them here or in the bases lists.
const char* const kSessionRequest = TEV::LobbySessionRequest::CLASS_NAME;
const char* const kRequest = TEV::LobbyRequest::CLASS_NAME;
const char* const kSessionUpdate = TEV::LobbySessionUpdate::CLASS_NAME;
const char* const kUserUpdate = TEV::LobbyUserUpdate::CLASS_NAME;
const char* const kUserSessionUpdate = TEV::LobbyUserSessionUpdate::CLASS_NAME;

// Builds a new table on each call. A new message class needs a row here and a change to the two
// totals checked in the first test. The order within a bases list does not matter, as it is
// searched with std::find.
std::vector<ClassCase> AllClasses()
{
    // Session requests write "session_id" while session updates write "sessionID"; the two
    // spellings are different keys and must not be unified in the goldens.
    const char* sessionReq = R"({"session_id":-1,"timestamp":"5"})";
    const char* userSession = R"({"sessionID":-1,"timestamp":"5","userID":0})";
    // The first six rows are the base classes with a null flag; the other 46 are concrete messages
    // that the factory must know.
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

// Turns the C++ class name into the name used on the wire: LobbyChatUpdate becomes
// TEV_LobbyChatUpdate.
std::string WireName(char const* className)
{
    return "TEV_" + std::string(className);
}

// Walks the class table and checks the name, the answers of Is, the factory entry and the first
// write of each class in one pass. SCOPED_TRACE names the class in a failure, since the assertions
// are shared by all rows.
TEST(TEVLobbyMessages, EveryClassHasItsNameBasesRegistrationAndFreshWrite)
{
    std::vector<ClassCase> const cases = AllClasses();
    // Catches a row lost from the table. It cannot notice a class that was never added to it.
    ASSERT_EQ(cases.size(), 52u);
    // The five intermediate bases. Every class is asked about all of them, so a base missing from
    // its chain and a base wrongly present in it both fail.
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
            // A class that is itself one of the five does not list itself, so it is matched by
            // pointer. LobbySessionRequest lists just kRequest, yet must also answer to
            // kSessionRequest.
            bool const expected =
                std::find(c.bases.begin(), c.bases.end(), base) != c.bases.end() || base == message->GetTEVClassName();
            EXPECT_EQ(message->Is(base), expected) << base;
        }
        EXPECT_FALSE(message->IsSendFlagSet());
        // Holds for the whole table, including messages that write no session key, such as
        // LobbyNumbersUpdate.
        EXPECT_EQ(message->GetSessionId(), Kiln::NetMessage::NO_SESSION_ID);
        // The factory is asked by name separately from the static flag, so a flag that is set
        // without a usable entry in the factory is noticed too.
        bool const inFactory = Kiln::MessageFactory::GetInstance()->IsRegistered(String(message->GetTEVClassName()));
        if (c.registered) {
            ++registered;
            EXPECT_TRUE(*c.registered);
            // An ASSERT, because the creation below depends on it. Failing here ends the whole
            // test, so later rows go unchecked in that run.
            ASSERT_TRUE(inFactory);
            Ptr<NetMessageObject> made =
                Kiln::MessageFactory::GetInstance()->CreateMessage(String(message->GetTEVClassName()));
            ASSERT_TRUE(made);
            // Both sides are character pointers, so this compares addresses: the created object
            // must return the very same static name, or Is would not recognise it.
            EXPECT_EQ(made->GetTEVClassName(), message->GetTEVClassName());
        } else {
            EXPECT_FALSE(inFactory);
            // An unregistered name yields a null result, so a base class cannot be created from
            // the wire.
            EXPECT_FALSE(Kiln::MessageFactory::GetInstance()->CreateMessage(String(message->GetTEVClassName())));
        }
        std::string const golden = c.freshWrite;
        // Writing must leave the object as it was: the same object is written again below and has
        // to give the same text.
        EXPECT_EQ(FreshWrite(*message), golden);
        // No key depends on the protocol version.
        EXPECT_EQ(FreshWrite(*message, 1000), golden);
    }
    // The 52 rows less the six bases.
    EXPECT_EQ(registered, 46);
}

// Routing is set by the constructors: the objects are read here without being filled in or
// initialised. The service is compared as well as the directive, because requests with the same
// directive can go to different services.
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
    // Creating a session carries the same directive as joining one but names "Lobby" instead of
    // "TevGame", so the service cannot be derived from the directive.
    EXPECT_EQ(create.GetRoutingDirectiveType(), 2);
    EXPECT_EQ(std::string(create.GetMessageServiceType().c_str()), "Lobby");
    EXPECT_EQ(status.GetRoutingDirectiveType(), 1);
    EXPECT_EQ(std::string(status.GetMessageServiceType().c_str()), "UserStatus");
    // The unset state is -1 together with an empty service. LobbyStatusUpdate stands for the
    // messages that set no routing, in contrast to LobbyUserStatusUpdate above.
    EXPECT_EQ(other.GetRoutingDirectiveType(), -1);
    EXPECT_TRUE(other.GetMessageServiceType().length() == 0);
}

// Golden without the kind marks, as JSON (the JSON reader gives text scalars, which the
// readers parse).
Ptr<ConfigMapping> InputFromGolden(std::string golden)
{
    // Drops just the letter and keeps the comma or brace after it, so 18446744073709551615U,
    // becomes 18446744073709551615, and the search restarts until no mark is left. A mark before a
    // closing bracket is not removed, and a text value must not contain a capital L or U directly
    // before a comma or brace.
    for (std::string mark : {"L,", "L}", "U,", "U}"}) {
        for (size_t at = golden.find(mark); at != std::string::npos; at = golden.find(mark))
            golden.erase(at, 1);
    }
    return ParseMapping(golden.c_str());
}

// One string serves as both input and expected output, so it has to be in the exact form Json
// prints: keys in byte order, no spaces, and the kind marks in place.
struct RoundTrip {
    std::function<NetMessageObject*()> make;
    char const* filled;  // the mapping read, in the form it is written back
};

// Like the constructor part of LOBBY_CASE but without a name; the tests that use it take the trace
// text from the object itself.
#define MAKE(Class) [] { return static_cast<NetMessageObject*>(new TEV::Class()); }

// Reads each filled mapping, writes it back and compares the texts, then repeats the comparison on
// a clone. The values differ from those a new object writes, so a field the reader skips shows up
// as its constructor value in the output.
TEST(TEVLobbyMessages, EveryServerMessageWritesBackWhatItReadAndItsCopyToo)
{
    const char* userSession = R"({"sessionID":9,"timestamp":"77","userID":12})";
    // Typed fields arrive as text and must be written as numbers, so "status":2 proves a
    // conversion. Nested mappings such as "slots" or "settings" are written as they were read,
    // which is why their numbers are quoted here: a bare 12 inside them would come back as "12"
    // and not match.
    std::vector<RoundTrip> const cases = {
        {MAKE(LobbyGetListResponse),
         R"({"_userID":0,"session_list":{"finished_sessions":[{"name":"c"}],"open_sessions":[{"name":"a"}],)"
         R"("running_sessions":[{"name":"b"}]},"timestamp":"1700000000123"})"},
        {MAKE(LobbyStatusUpdate), R"({"sessionID":9,"status":2,"timestamp":"-77"})"},
        {MAKE(LobbyChatUpdate), R"({"chat_count":4,"sessionID":9,"timestamp":"77"})"},
        {MAKE(LobbyNewSessionUpdate), R"({"sess_config":{"name":"x"},"sess_type":1,"sessionID":9,"timestamp":"77"})"},
        {MAKE(LobbyStartTurnUpdate), R"({"reserves":["0","600"],"sessionID":9,"timeouts":["86400","3600"],)"
                                     R"("timestamp":"77","users":[12,40]})"},
        {MAKE(LobbyEndTurnUpdate), R"({"sessionID":9,"timestamp":"77","users":[12]})"},
        {MAKE(LobbyRemoveSessionUpdate), R"({"sessionID":9,"timestamp":"77"})"},
        {MAKE(LobbyUserStatusUpdate), R"({"gameID":1,"online_session_id":9,"state":1,"timestamp":"77","userID":12})"},
        {MAKE(LobbyUserRankUpdate), R"({"rank":5,"rank_score":120,"score_to_next_rank":200,"score_to_prev_rank":100,)"
                                    R"("timestamp":"77","userID":12})"},
        {MAKE(LobbyUserAvatarUpdate), R"({"avatar":"fox","timestamp":"77","userID":12})"},
        {MAKE(LobbyUserSexUpdate), R"({"sex":"female","timestamp":"77","userID":12})"},
        {MAKE(LobbyUserColorUpdate), R"({"color":-16776961,"timestamp":"77","userID":12})"},
        {MAKE(LobbyUserLoginUpdate), R"({"login":"pilot","timestamp":"77","userID":12})"},
        {MAKE(LobbyUserJoinUpdate),
         R"({"lobby_user":{"login":"pilot"},"sessionID":9,"slotID":2,"timestamp":"77","userID":12})"},
        {MAKE(LobbyUserUnseenChatMsgsUpdate),
         R"({"_unseenChatMsgsCount":3,"sessionID":9,"timestamp":"77","userID":12})"},
        {MAKE(LobbyServerInfo),
         R"({"gameId":1,"server_info_data":{"text":"hi"},"server_info_item":"motd","timestamp":"77"})"},
        {MAKE(LobbyServerInfoLastMessages), R"({"connectionId":18446744073709551615U,"gameId":1,"timestamp":"77"})"},
        {MAKE(SetIngameChatSeenMsg), R"({"_sessionID":9,"timestamp":"77"})"},
        {MAKE(LobbyNumbersUpdate), R"({"running_sessions":7,"timestamp":"77","users_online":120})"},
        {MAKE(LobbyUserChangeSlotUpdate), R"({"sessionID":9,"slotID":3,"timestamp":"77","userID":12})"},
        {MAKE(LobbyUserAddReservationUpdate),
         R"({"sessionID":9,"slotID":3,"succeeded":false,"timestamp":"77","userID":12})"},
        {MAKE(LobbyUserRefuseReservationUpdate), R"({"sessionID":9,"succeeded":true,"timestamp":"77","userID":12})"},
        {MAKE(LobbyUserMoveReservationUpdate),
         R"({"_originalSlotID":3,"_replacedUserID":40,"_succeeded":true,"sessionID":9,"slotID":1,)"
         R"("timestamp":"77","userID":12})"},
        {MAKE(LobbyUserRemoveReservationUpdate), R"({"sessionID":9,"succeeded":true,"timestamp":"77","userID":12})"},
        {MAKE(LobbyUserLeftUpdate), userSession},
        {MAKE(LobbyUserLeftGameUpdate), userSession},
        {MAKE(LobbySessionExpiredUpdate), userSession},
        {MAKE(LobbyDecisionUpdate), R"({"decision_time":"1700000000","sessionID":9,"timestamp":"77"})"},
        {MAKE(LobbyStartUpdate), R"({"sessionID":9,"slots":[{"userID":"12"}],"timestamp":"77"})"},
        {MAKE(LobbyChangeOwner), R"({"oID":40,"sessionID":9,"timestamp":"77"})"},
        {MAKE(LobbySettingsUpdate), R"({"sessionID":9,"settings":{"speed":"2"},"timestamp":"77"})"},
    };
    // The 46 registered classes less the 15 requests; what requests write is checked in the next
    // test.
    ASSERT_EQ(cases.size(), 31u);
    for (RoundTrip const& c : cases) {
        Ptr<NetMessageObject> message(c.make());
        SCOPED_TRACE(message->GetTEVClassName());
        Ptr<ConfigMapping> input = InputFromGolden(c.filled);
        // Without this a malformed golden would reach Init as null, and the failure would look
        // like a class that reads nothing.
        ASSERT_TRUE(input);
        message->Init(input.Get());
        Ptr<ConfigMapping> written = message->CreateDataConfig(0);
        EXPECT_EQ(Json(written.Get()), c.filled);
        // The engine's copy: a new object of the name, read from what this one writes.
        Ptr<Kiln::NetMessage> cloned = Kiln::NetClient::CloneMessage(*message);
        ASSERT_TRUE(cloned);
        // The clone must be a separate object, or the comparisons below would compare the message
        // with itself.
        ASSERT_NE(cloned.Get(), message.Get());
        // Guards the unchecked cast on the next line.
        ASSERT_TRUE(cloned->Is(message->GetTEVClassName()));
        auto* copy = static_cast<NetMessageObject*>(cloned.Get());
        EXPECT_EQ(static_cast<TEV::LobbyMsg*>(copy)->timestamp, static_cast<TEV::LobbyMsg&>(*message).timestamp);
        EXPECT_EQ(Json(copy->CreateDataConfig(0).Get()), c.filled);
        // The session id is compared through the accessor as well, since the text covers just what
        // is written.
        EXPECT_EQ(copy->GetSessionId(), message->GetSessionId());
        // Checks two things at once: cloning left the original unchanged, and a filled message
        // does not depend on the version either. The first test shows that for empty messages
        // only.
        EXPECT_EQ(Json(message->CreateDataConfig(1000).Get()), c.filled);
    }
}

// Covers the sending side: fields are set directly or through setters, with the timestamp fixed at
// 5, and the text written is compared.
TEST(TEVLobbyMessages, RequestsWriteWhatTheirSendersFillIn)
{
    TEV::LobbyJoinSessionRequest join;
    join.timestamp = 5;
    join.SetSessionId(17);
    join.slotId = 2;
    EXPECT_EQ(Json(join.CreateDataConfig(0).Get()), R"({"session_id":17,"slot_id":2,"timestamp":"5"})");

    TEV::LobbyCreateSessionRequest create;
    create.timestamp = 5;
    // The test creates the sequence itself before adding to it. An entry can be a bare user id or
    // a mapping that also gives a slot, and both forms must pass through unchanged and in order.
    create.reservations = Ptr<Kiln::ConfigSequence>(new Kiln::ConfigSequence());
    create.reservations->Add(new Kiln::ConfigScalar(12));
    Ptr<ConfigMapping> seated(new ConfigMapping());
    seated->Set("userID", 40);
    seated->Set("slotID", 3);
    create.reservations->Add(seated.Get());
    Ptr<ConfigMapping> written = create.CreateDataConfig(0);
    EXPECT_EQ(Json(written->GetValue("reservations").Get()), R"([12,{"slotID":3,"userID":40}])");
    // Optional parts that were not set are left out altogether instead of being written as null or
    // as empty containers.
    EXPECT_FALSE(written->HasKey("settings"));
    EXPECT_FALSE(written->HasKey("slots"));
    EXPECT_FALSE(written->HasKey("invites"));

    TEV::LobbyUpdateSessionSettingRequest setting;
    setting.timestamp = 5;
    // One call has to fill both session ids: 17 appears as the message's own "sessionID" and as
    // the "session_id" of the base request.
    setting.SetUpdateData(17, "speed", "2");
    EXPECT_EQ(Json(setting.CreateDataConfig(0).Get()),
              R"({"keyToUpdate":"speed","newValue":"2","sessionID":17,"session_id":17,"timestamp":"5"})");
    // This second form nests the three values under "data" and carries neither the timestamp nor
    // "session_id".
    EXPECT_EQ(Json(setting.GetUpdateDataConfig().Get()),
              R"({"data":{"keyToUpdate":"speed","newValue":"2","sessionID":17}})");

    TEV::LobbyGetListRequest list;
    list.timestamp = 5;
    // Just one limit is set; the other and the user id must still be written, with -1.
    list.finishedDayLimit = 7;
    EXPECT_EQ(Json(list.CreateDataConfig(0).Get()),
              R"({"_forUserID":-1,"finished_day_limit":7,"finished_limit":-1,"timestamp":"5"})");
}

// The text here can differ from freshWrite for the same class, because the reader's default for a
// missing key is not always the constructor's value.
struct AbsentCase {
    std::function<NetMessageObject*()> make;
    char const* afterEmpty;  // written after reading an empty mapping (timestamp 5 kept)
};

TEST(TEVLobbyMessages, AbsentKeysReadAsTheirDefaults)
{
    // Where the two differ, reading an empty mapping changes the object: "max_players" goes from 0
    // to 4, "name" from empty to "session", "rank" from 0 to 1, "oID" from 0 to -1 and "succeeded"
    // from true to false. Making the constructors and the readers agree would break either these
    // goldens or those of the class table.
    std::vector<AbsentCase> const cases = {
        {MAKE(LobbyCreateSessionRequest),
         R"({"autostart":false,"first_turn_time":31536000L,"id":-1,"is_live":false,"max_players":4,)"
         R"("max_rank":0,"max_rep":0,"min_rank":0,"min_rep":0,"name":"session","time_reserve":31536000,)"
         R"("timestamp":"5","type":0,"unlimited":false})"},
        {MAKE(LobbyLeaveSessionRequest), R"({"session_id":-1,"timestamp":"5"})"},
        {MAKE(LobbyUpdateSessionSettingRequest),
         R"({"keyToUpdate":"","newValue":"","sessionID":0,"session_id":0,"timestamp":"5"})"},
        {MAKE(LobbyStatusUpdate), R"({"sessionID":-1,"status":0,"timestamp":"5"})"},
        {MAKE(LobbyChangeOwner), R"({"oID":-1,"sessionID":-1,"timestamp":"5"})"},
        {MAKE(LobbyUserRankUpdate), R"({"rank":1,"rank_score":0,"score_to_next_rank":0,"score_to_prev_rank":0,)"
                                    R"("timestamp":"5","userID":0})"},
        {MAKE(LobbyUserStatusUpdate), R"({"gameID":0,"online_session_id":-1,"state":3,"timestamp":"5","userID":0})"},
        {MAKE(LobbyUserAddReservationUpdate),
         R"({"sessionID":-1,"slotID":-1,"succeeded":false,"timestamp":"5","userID":0})"},
        {MAKE(LobbyUserMoveReservationUpdate),
         R"({"_originalSlotID":-1,"_replacedUserID":-1,"_succeeded":false,"sessionID":-1,"slotID":-1,)"
         R"("timestamp":"5","userID":0})"},
        {MAKE(LobbyUserUnseenChatMsgsUpdate),
         R"({"_unseenChatMsgsCount":-1,"sessionID":-1,"timestamp":"5","userID":0})"},
        {MAKE(LobbyGetListResponse), R"({"_userID":-1,"session_list":{},"timestamp":"5"})"},
    };
    for (AbsentCase const& c : cases) {
        Ptr<NetMessageObject> message(c.make());
        SCOPED_TRACE(message->GetTEVClassName());
        // Set before Init because a missing timestamp keeps the value the object already has;
        // otherwise the construction time would end up in the text.
        static_cast<TEV::LobbyMsg&>(*message).timestamp = 5;
        Ptr<ConfigMapping> empty(new ConfigMapping());
        message->Init(empty.Get());
        // The message holds on to the very mapping it was given, not a copy of it, so later
        // changes to that mapping are visible through data.
        EXPECT_EQ(static_cast<TEV::LobbyMsg&>(*message).data.Get(), empty.Get());
        EXPECT_EQ(Json(message->CreateDataConfig(0).Get()), c.afterEmpty);
    }
    // The setting request's own key decides the session, even against "session_id".
    TEV::LobbyUpdateSessionSettingRequest setting;
    setting.Init(ParseMapping(R"({"session_id":17})").Get());
    // The 17 is replaced by 0, the default for the missing "sessionID". A mapping for this request
    // therefore has to carry "sessionID" to keep its session.
    EXPECT_EQ(setting.GetSessionId(), 0);
}

// Separates two kinds of bad input. Something that is not a mapping is ignored as a whole and the
// constructor values stay, while a mapping with unusable values is read and gives defaults key by
// key.
TEST(TEVLobbyMessages, BadInputLeavesTheConstructorValuesOrTheDefaults)
{
    for (ClassCase const& c : AllClasses()) {
        SCOPED_TRACE(c.wireName);
        Ptr<NetMessageObject> message(c.make());
        static_cast<TEV::LobbyMsg&>(*message).timestamp = 5;
        message->Init(nullptr);
        Ptr<Kiln::ConfigSequence> sequence(new Kiln::ConfigSequence());
        sequence->Add(new Kiln::ConfigScalar(3));
        message->Init(sequence.Get());
        // Neither the null nor the sequence may be kept as data, and the golden below is the
        // constructor's, not the one for an empty mapping.
        EXPECT_FALSE(static_cast<TEV::LobbyMsg&>(*message).data);
        EXPECT_EQ(FreshWrite(*message), c.freshWrite);
        // Every key it writes given as a mapping: nothing converts, nothing breaks.
        Ptr<ConfigMapping> wrong(new ConfigMapping());
        // Held in a named Ptr so that the mapping outlives the loop over its entries. Optional
        // keys that a new object does not write, such as "timeouts", are not reached this way;
        // some are tried by hand below.
        Ptr<ConfigMapping> const written = message->CreateDataConfig(0);
        for (auto const& [key, value] : written->AsMap())
            wrong->Add(key.c_str(), new ConfigMapping());
        message->Init(wrong.Get());
        // The result is not compared; the point is that writing still completes after such a read.
        message->CreateDataConfig(0);
    }
    TEV::LobbyUserRankUpdate rank;
    rank.Init(ParseMapping(R"({"rank":{},"timestamp":[1]})").Get());
    // An unusable value falls back to the same default as a missing key, 1 for the rank.
    EXPECT_EQ(rank.rank, 1);
    // The timestamp is the exception: a missing key keeps the old value, but a key that is present
    // and cannot be converted sets it to 0.
    EXPECT_EQ(rank.timestamp, 0);
    TEV::LobbyStatusUpdate status;
    status.Init(ParseMapping(R"({"status":[1]})").Get());
    EXPECT_EQ(status.status, 0);
    TEV::LobbyStartTurnUpdate turn;
    turn.Init(ParseMapping(R"({"users":[{},"7",[2]],"timeouts":"12","reserves":[null]})").Get());
    // An element that cannot be converted becomes 0 and keeps its place, so the positions still
    // line up with the sibling lists; the text "7" is parsed.
    EXPECT_EQ(turn.users, (std::vector<int32_t>{0, 7, 0}));
    // A scalar where a sequence is expected gives an empty list, not a list of one element.
    EXPECT_TRUE(turn.timeouts.empty());
}

TEST(TEVLobbyMessages, TimestampReadsFromTextOrIntegerAndIsKeptWhenAbsent)
{
    TEV::LobbyStatusUpdate fromText;
    fromText.Init(ParseMapping(R"({"timestamp":"1700000000123"})").Get());
    TEV::LobbyStatusUpdate fromInteger;
    Ptr<ConfigMapping> integer(new ConfigMapping());
    // Built by hand because the JSON reader gives text scalars, so parsing could not produce a
    // true integer here.
    integer->Set("timestamp", 1700000000123LL);
    fromInteger.Init(integer.Get());
    EXPECT_EQ(fromText.timestamp, 1700000000123LL);
    EXPECT_EQ(fromInteger.timestamp, 1700000000123LL);
    // Whatever form it was read in, the timestamp goes out as text.
    EXPECT_EQ(fromInteger.CreateDataConfig(0)->GetValue("timestamp")->GetType(), Config::TYPE_STRING);

    TEV::LobbyLeaveSessionRequest leave;
    int64_t const built = leave.timestamp;
    // The bound also rules out seconds: a present-day time in seconds is near 1.7 billion, far
    // below it.
    EXPECT_GT(built, 1600000000000LL);  // UTC milliseconds
    leave.Init(ParseMapping("{}").Get());
    EXPECT_EQ(leave.timestamp, built);
}

// A list the server left out stays null and writes no key, which keeps it distinct from a list
// that was sent empty.
TEST(TEVLobbyMessages, ListReplyHoldsOnlyTheListsItWasGiven)
{
    TEV::LobbyGetListResponse reply;
    reply.timestamp = 5;
    reply.Init(ParseMapping(R"({"session_list":{"running_sessions":[{"name":"b"}]}})").Get());
    EXPECT_FALSE(reply.openSessions);
    EXPECT_FALSE(reply.finishedSessions);
    EXPECT_EQ(Json(reply.CreateDataConfig(0).Get()),
              R"({"_userID":-1,"session_list":{"running_sessions":[{"name":"b"}]},"timestamp":"5"})");
    Ptr<ConfigMapping> session(new ConfigMapping());
    // The list is still null at this point, so the first call has to create it. The same session
    // is added twice on purpose: both entries stay, as there is no check for duplicates.
    reply.AddOpenSession(session);
    reply.AddOpenSession(session);
    ASSERT_TRUE(reply.openSessions);
    EXPECT_EQ(reply.openSessions->GetSize(), 2);
}

// Copies must have their own lists but share the mapping held in data, and moving exchanges the
// contents of the two objects.
TEST(TEVLobbyMessages, TurnUpdatesCopyMoveAndSwapAsValues)
{
    TEV::LobbyStartTurnUpdate start;
    start.Init(
        ParseMapping(R"({"sessionID":9,"users":[1,2,3],"timeouts":["10","20","30"],"reserves":["4","5","6"]})").Get());
    TEV::LobbyStartTurnUpdate copy(start);
    // The copy points to the same mapping as the source; just the typed members are separate.
    EXPECT_EQ(copy.data.Get(), start.data.Get());
    EXPECT_EQ(copy.GetSessionId(), 9);
    // Overwrites, appends and clears, one on each list, so that storage shared by mistake would
    // show in at least one of the three checks below.
    copy.users[0] = 99;
    copy.timeouts.push_back(1);
    copy.reserves.clear();
    EXPECT_EQ(start.users, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(start.timeouts, (std::vector<int64_t>{10, 20, 30}));
    EXPECT_EQ(start.reserves, (std::vector<int64_t>{4, 5, 6}));

    TEV::LobbyStartTurnUpdate assigned;
    assigned = start;
    EXPECT_EQ(assigned.users, start.users);
    EXPECT_EQ(assigned.timestamp, start.timestamp);

    // After the exchange the source holds what the new object was constructed with, so its empty
    // users and missing session below are guaranteed by the swap and are not leftovers of a move.
    TEV::LobbyStartTurnUpdate moved(std::move(assigned));
    EXPECT_EQ(moved.users, start.users);
    EXPECT_EQ(moved.GetSessionId(), 9);
    EXPECT_TRUE(assigned.users.empty());  // NOLINT(bugprone-use-after-move): moving swaps
    EXPECT_EQ(assigned.GetSessionId(), Kiln::NetMessage::NO_SESSION_ID);

    TEV::LobbyEndTurnUpdate end;
    end.Init(ParseMapping(R"({"sessionID":4,"users":[7]})").Get());
    TEV::LobbyEndTurnUpdate other;
    // Gives the otherwise untouched object a recognisable value, so that the swap can be seen in
    // both directions.
    other.timestamp = 5;
    end.Swap(other);
    EXPECT_EQ(other.users, (std::vector<int32_t>{7}));
    EXPECT_EQ(other.GetSessionId(), 4);
    EXPECT_TRUE(other.data);
    EXPECT_EQ(end.timestamp, 5);
    // The other object never read a mapping, so its null data has to arrive here; a swap that left
    // data out would keep the old mapping.
    EXPECT_FALSE(end.data);
    TEV::LobbyEndTurnUpdate endCopy(other);
    endCopy.users.push_back(8);
    EXPECT_EQ(other.users.size(), 1u);
    // Move assignment has to replace the earlier state completely: the 5 and the empty list from
    // the swap give way to 7 from the copied source and 8 added to the copy.
    end = std::move(endCopy);
    EXPECT_EQ(end.users, (std::vector<int32_t>{7, 8}));
}

}  // namespace
