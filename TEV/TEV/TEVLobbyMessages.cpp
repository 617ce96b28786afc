/*
 * Turns the lobby's network messages into config mappings and back. Reading and writing mirror
 * each other: an Init calls its base's Init, which stores the mapping in data, and then picks out
 * its own keys, while a CreateDataConfig lets its base build the mapping and adds its own keys to
 * it. The helpers at the top settle how missing keys, values of the wrong kind and absent
 * sub-trees are treated on both sides. Concrete messages are also entered in the message factory
 * under their wire names during static initialisation. A key changed in one direction must be
 * changed in the other as well.
 */
#include "TEV/TEVLobbyMessages.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnMessageFactory.h"

#include "s3eTimer.h"

#include <utility>

namespace TEV {

namespace {

using Kiln::Config;
using Kiln::ConfigMapping;
using Kiln::ConfigScalar;
using Kiln::ConfigSequence;
using Kiln::String;

// Readers. A value of a kind that does not convert gives the default (0, false or empty
// text for the keys read only when present).
int32_t lobbyInt(ConfigMapping const& m, char const* key, int32_t fallback)
{
    // Callers assign the result without testing for the key, so after Init the field holds the
    // message's value or the fallback, and not what it held before.
    return m.GetValueAsInt(key, fallback);
}
bool lobbyBool(ConfigMapping const& m, char const* key, bool fallback)
{
    return m.GetValueAsBool(key, fallback);
}
String lobbyText(ConfigMapping const& m, char const* key, char const* fallback)
{
    return m.GetValueAsString(key, fallback);
}

// Leaves the field alone when the key is missing, so a constructor default or an earlier value
// survives. This is the difference from lobbyInt, which overwrites in either case. The cast lets
// one reader serve fields of types other than int.
template <class T>
void lobbyIntIfPresent(ConfigMapping const& m, char const* key, T& value)
{
    if (m.HasKey(key))
        value = static_cast<T>(m.GetValueAsInt(key, 0));
}
// The 64-bit counterpart, for numbers such as 3000000000 that an int cannot hold.
void lobbyLLIntIfPresent(ConfigMapping const& m, char const* key, int64_t& value)
{
    if (m.HasKey(key))
        value = m.GetValueAsLLInt(key, 0);
}
void lobbyTextIfPresent(ConfigMapping const& m, char const* key, String& value)
{
    if (m.HasKey(key))
        value = m.GetValueAsString(key, "");
}
// Hands over the node whatever its kind. Code that needs a mapping or a sequence uses the two
// functions below, which filter by kind.
Ptr<Config> lobbyNode(ConfigMapping const& m, char const* key)
{
    return m.GetValue(key);
}
// Null stands for a missing key and for a node of another kind alike, so callers need a single
// test. The local Ptr holds the node while its kind is checked and cast.
Ptr<ConfigMapping> lobbyMapping(ConfigMapping const& m, char const* key)
{
    Ptr<Config> node = m.GetValue(key);
    return node && node->IsMap() ? Ptr<ConfigMapping>(node->AsMapping()) : nullptr;
}
Ptr<ConfigSequence> lobbySequence(ConfigMapping const& m, char const* key)
{
    Ptr<Config> node = m.GetValue(key);
    return node && node->IsSeq() ? Ptr<ConfigSequence>(node->AsSequence()) : nullptr;
}
// Appends each element of the sequence under the key; an element that is not a scalar is 0.
template <class T>
void lobbyAppendList(ConfigMapping const& m, char const* key, std::vector<T>& list)
{
    // A missing key and a value that is not a sequence both leave the list as it was.
    Ptr<ConfigSequence> seq = lobbySequence(m, key);
    if (!seq)
        return;
    // A zero takes the place of an unusable element so that later elements keep their positions:
    // 7, a mapping, 9 is appended as 7, 0, 9. Elements are read with 64 bits and then cast to T.
    // They go behind whatever the list already holds, since nothing here clears it.
    for (Ptr<Config> const& element : seq->GetNodes())
        list.push_back(element && element->IsScalar() ? static_cast<T>(element->AsLLInt()) : T(0));
}

String lobbyDecimal(int64_t value)
{
    // The cast makes the argument match %lld on platforms where int64_t is a plain long.
    return String::Format("%lld", static_cast<long long>(value));
}

// Writers: scalars only when the key is missing, texts always, sub-trees only when held.
void lobbyPutInt(ConfigMapping& m, char const* key, int32_t value)
{
    // The first writer of a key wins: a value that a base class has already put there is not
    // replaced by a later call.
    if (!m.HasKey(key))
        m.Set(key, int(value));
}
void lobbyPutBool(ConfigMapping& m, char const* key, bool value)
{
    if (!m.HasKey(key))
        m.Set(key, value);
}
// The number travels as decimal text, and GetValueAsLLInt turns it back on reading. There is no
// test for an existing key here, so each key should be written once per message.
void lobbyPutDecimal(ConfigMapping& m, char const* key, int64_t value)
{
    m.AddScalar(key, lobbyDecimal(value));
}
void lobbyPutText(ConfigMapping& m, char const* key, String const& value)
{
    m.Set(key, value);
}
// A null sub-tree leaves no key behind, so the reader sees it as missing and not as empty.
void lobbyPutNode(ConfigMapping& m, char const* key, Config* node)
{
    if (node)
        m.Add(key, node);
}
// Meant for a scalar just made with new. The Ptr takes hold of it before the test, so it is
// released even when the key exists and the scalar is not added.
void lobbyPutScalarNode(ConfigMapping& m, char const* key, Config* scalar)
{
    Ptr<Config> owned(scalar);
    if (!m.HasKey(key))
        m.Add(key, owned.Get());
}

// The sequence is made when the first session arrives. A list that never received one stays null,
// and lobbyPutNode then leaves its key out. The Ptr comes in by reference because the new sequence
// has to end up in the caller's field.
void lobbyAppendTo(Ptr<ConfigSequence>& list, Ptr<ConfigMapping> const& session)
{
    if (!list)
        list = Ptr<ConfigSequence>(new ConfigSequence());
    list->Add(session.Get());
}

}  // namespace

// Wire names.
KILN_DEFINE_CLASS_NAME(LobbyMsg, "TEV_LobbyMsg");
KILN_DEFINE_CLASS_NAME(LobbyRequest, "TEV_LobbyRequest");
KILN_DEFINE_CLASS_NAME(LobbySessionRequest, "TEV_LobbySessionRequest");
KILN_DEFINE_CLASS_NAME(LobbySessionUpdate, "TEV_LobbySessionUpdate");
KILN_DEFINE_CLASS_NAME(LobbyUserUpdate, "TEV_LobbyUserUpdate");
KILN_DEFINE_CLASS_NAME(LobbyUserSessionUpdate, "TEV_LobbyUserSessionUpdate");
// From here on each name has a matching registration below. The six names above belong to base
// classes, which are not registered here. The factory is keyed by the text, so it is the string,
// and not the C++ class name, that must agree with the other side.
KILN_DEFINE_CLASS_NAME(LobbyCreateSessionRequest, "TEV_LobbyCreateSessionRequest");
KILN_DEFINE_CLASS_NAME(LobbyLeaveSessionRequest, "TEV_LobbyLeaveSessionRequest");
KILN_DEFINE_CLASS_NAME(LobbyCancelSessionRequest, "TEV_LobbyCancelSessionRequest");
KILN_DEFINE_CLASS_NAME(LobbyStartSessionRequest, "TEV_LobbyStartSessionRequest");
KILN_DEFINE_CLASS_NAME(LobbyLoadSessionRequest, "TEV_LobbyLoadSessionRequest");
KILN_DEFINE_CLASS_NAME(LobbyDropSessionRequest, "TEV_LobbyDropSessionRequest");
KILN_DEFINE_CLASS_NAME(LobbyGetListRequest, "TEV_LobbyGetListRequest");
KILN_DEFINE_CLASS_NAME(LobbyJoinSessionRequest, "TEV_LobbyJoinSessionRequest");
KILN_DEFINE_CLASS_NAME(LobbyMoveToSlotRequest, "TEV_LobbyMoveToSlotRequest");
KILN_DEFINE_CLASS_NAME(LobbyKickUserRequest, "TEV_LobbyKickUserRequest");
KILN_DEFINE_CLASS_NAME(LobbyAddReservationRequest, "TEV_LobbyAddReservationRequest");
KILN_DEFINE_CLASS_NAME(LobbyMoveReservationRequest, "TEV_LobbyMoveReservationRequest");
KILN_DEFINE_CLASS_NAME(LobbyRemoveReservationRequest, "TEV_LobbyRemoveReservationRequest");
KILN_DEFINE_CLASS_NAME(LobbyRefuseReservationRequest, "TEV_LobbyRefuseReservationRequest");
KILN_DEFINE_CLASS_NAME(LobbyUpdateSessionSettingRequest, "TEV_LobbyUpdateSessionSettingRequest");
KILN_DEFINE_CLASS_NAME(LobbyGetListResponse, "TEV_LobbyGetListResponse");
KILN_DEFINE_CLASS_NAME(LobbyStatusUpdate, "TEV_LobbyStatusUpdate");
KILN_DEFINE_CLASS_NAME(LobbyChatUpdate, "TEV_LobbyChatUpdate");
KILN_DEFINE_CLASS_NAME(LobbyNewSessionUpdate, "TEV_LobbyNewSessionUpdate");
KILN_DEFINE_CLASS_NAME(LobbyStartTurnUpdate, "TEV_LobbyStartTurnUpdate");
KILN_DEFINE_CLASS_NAME(LobbyEndTurnUpdate, "TEV_LobbyEndTurnUpdate");
KILN_DEFINE_CLASS_NAME(LobbyRemoveSessionUpdate, "TEV_LobbyRemoveSessionUpdate");
KILN_DEFINE_CLASS_NAME(LobbyUserStatusUpdate, "TEV_LobbyUserStatusUpdate");
KILN_DEFINE_CLASS_NAME(LobbyUserRankUpdate, "TEV_LobbyUserRankUpdate");
KILN_DEFINE_CLASS_NAME(LobbyUserAvatarUpdate, "TEV_LobbyUserAvatarUpdate");
KILN_DEFINE_CLASS_NAME(LobbyUserSexUpdate, "TEV_LobbyUserSexUpdate");
KILN_DEFINE_CLASS_NAME(LobbyUserColorUpdate, "TEV_LobbyUserColorUpdate");
KILN_DEFINE_CLASS_NAME(LobbyUserLoginUpdate, "TEV_LobbyUserLoginUpdate");
KILN_DEFINE_CLASS_NAME(LobbyUserJoinUpdate, "TEV_LobbyUserJoinUpdate");
KILN_DEFINE_CLASS_NAME(LobbyUserUnseenChatMsgsUpdate, "TEV_LobbyUserUnseenChatMsgsUpdate");
KILN_DEFINE_CLASS_NAME(LobbyServerInfo, "TEV_LobbyServerInfo");
KILN_DEFINE_CLASS_NAME(LobbyServerInfoLastMessages, "TEV_LobbyServerInfoLastMessages");
KILN_DEFINE_CLASS_NAME(SetIngameChatSeenMsg, "TEV_SetIngameChatSeenMsg");
KILN_DEFINE_CLASS_NAME(LobbyNumbersUpdate, "TEV_LobbyNumbersUpdate");
KILN_DEFINE_CLASS_NAME(LobbyUserChangeSlotUpdate, "TEV_LobbyUserChangeSlotUpdate");
KILN_DEFINE_CLASS_NAME(LobbyUserAddReservationUpdate, "TEV_LobbyUserAddReservationUpdate");
KILN_DEFINE_CLASS_NAME(LobbyUserRefuseReservationUpdate, "TEV_LobbyUserRefuseReservationUpdate");
KILN_DEFINE_CLASS_NAME(LobbyUserMoveReservationUpdate, "TEV_LobbyUserMoveReservationUpdate");
KILN_DEFINE_CLASS_NAME(LobbyUserRemoveReservationUpdate, "TEV_LobbyUserRemoveReservationUpdate");
KILN_DEFINE_CLASS_NAME(LobbyUserLeftUpdate, "TEV_LobbyUserLeftUpdate");
KILN_DEFINE_CLASS_NAME(LobbyUserLeftGameUpdate, "TEV_LobbyUserLeftGameUpdate");
KILN_DEFINE_CLASS_NAME(LobbySessionExpiredUpdate, "TEV_LobbySessionExpiredUpdate");
KILN_DEFINE_CLASS_NAME(LobbyDecisionUpdate, "TEV_LobbyDecisionUpdate");
KILN_DEFINE_CLASS_NAME(LobbyStartUpdate, "TEV_LobbyStartUpdate");
KILN_DEFINE_CLASS_NAME(LobbyChangeOwner, "TEV_LobbyChangeOwner");
KILN_DEFINE_CLASS_NAME(LobbySettingsUpdate, "TEV_LobbySettingsUpdate");

// Registration, requests first, then the server's messages, in the order the server's
// protocol lists them. The settings update comes last: registered, it reaches the lobby's
// handler typed instead of untyped.
#define TEV_LOBBY_REGISTER(Class)                   \
    const bool Class::_registeredInMessageFactory = \
        Kiln::MessageFactory::GetInstance()->RegisterMessage(String(Class::CLASS_NAME), &Kiln::CreateMessage<Class>)
// Registering is a side effect of initialising a static flag, so it happens without any call from
// elsewhere. The names are defined further up in the same source file and are therefore ready when
// these lines read them. A new message needs both a name above and a line here; with the name
// alone the factory is not told how to create it.
TEV_LOBBY_REGISTER(LobbyCreateSessionRequest);
TEV_LOBBY_REGISTER(LobbyLeaveSessionRequest);
TEV_LOBBY_REGISTER(LobbyCancelSessionRequest);
TEV_LOBBY_REGISTER(LobbyStartSessionRequest);
TEV_LOBBY_REGISTER(LobbyLoadSessionRequest);
TEV_LOBBY_REGISTER(LobbyDropSessionRequest);
TEV_LOBBY_REGISTER(LobbyGetListRequest);
TEV_LOBBY_REGISTER(LobbyJoinSessionRequest);
TEV_LOBBY_REGISTER(LobbyMoveToSlotRequest);
TEV_LOBBY_REGISTER(LobbyKickUserRequest);
TEV_LOBBY_REGISTER(LobbyAddReservationRequest);
TEV_LOBBY_REGISTER(LobbyMoveReservationRequest);
TEV_LOBBY_REGISTER(LobbyRemoveReservationRequest);
TEV_LOBBY_REGISTER(LobbyRefuseReservationRequest);
TEV_LOBBY_REGISTER(LobbyUpdateSessionSettingRequest);
TEV_LOBBY_REGISTER(LobbyGetListResponse);
TEV_LOBBY_REGISTER(LobbyStatusUpdate);
TEV_LOBBY_REGISTER(LobbyChatUpdate);
TEV_LOBBY_REGISTER(LobbyNewSessionUpdate);
TEV_LOBBY_REGISTER(LobbyStartTurnUpdate);
TEV_LOBBY_REGISTER(LobbyEndTurnUpdate);
TEV_LOBBY_REGISTER(LobbyRemoveSessionUpdate);
TEV_LOBBY_REGISTER(LobbyUserStatusUpdate);
TEV_LOBBY_REGISTER(LobbyUserRankUpdate);
TEV_LOBBY_REGISTER(LobbyUserAvatarUpdate);
TEV_LOBBY_REGISTER(LobbyUserSexUpdate);
TEV_LOBBY_REGISTER(LobbyUserColorUpdate);
TEV_LOBBY_REGISTER(LobbyUserLoginUpdate);
TEV_LOBBY_REGISTER(LobbyUserJoinUpdate);
TEV_LOBBY_REGISTER(LobbyUserUnseenChatMsgsUpdate);
TEV_LOBBY_REGISTER(LobbyServerInfo);
TEV_LOBBY_REGISTER(LobbyServerInfoLastMessages);
TEV_LOBBY_REGISTER(SetIngameChatSeenMsg);
TEV_LOBBY_REGISTER(LobbyNumbersUpdate);
TEV_LOBBY_REGISTER(LobbyUserChangeSlotUpdate);
TEV_LOBBY_REGISTER(LobbyUserAddReservationUpdate);
TEV_LOBBY_REGISTER(LobbyUserRefuseReservationUpdate);
TEV_LOBBY_REGISTER(LobbyUserMoveReservationUpdate);
TEV_LOBBY_REGISTER(LobbyUserRemoveReservationUpdate);
TEV_LOBBY_REGISTER(LobbyUserLeftUpdate);
TEV_LOBBY_REGISTER(LobbyUserLeftGameUpdate);
TEV_LOBBY_REGISTER(LobbySessionExpiredUpdate);
TEV_LOBBY_REGISTER(LobbyDecisionUpdate);
TEV_LOBBY_REGISTER(LobbyStartUpdate);
TEV_LOBBY_REGISTER(LobbyChangeOwner);
TEV_LOBBY_REGISTER(LobbySettingsUpdate);
#undef TEV_LOBBY_REGISTER

// ---- LobbyMsg and the request bases

LobbyMsg::LobbyMsg() : NetMessageObject(NO_SESSION_ID, false), timestamp(s3eTimerGetUTC()) {}

// The root of the Init chain. data is set only from a mapping, which is why the derived classes
// test data after calling their base instead of looking at config again. A message without a
// timestamp keeps the time taken in the constructor.
void LobbyMsg::Init(Config* config)
{
    // The engine's "attached" list is not part of a lobby message.
    if (!config || !config->IsMap())
        return;
    data = Ptr<ConfigMapping>(config->AsMapping());
    if (data->HasKey("timestamp"))
        timestamp = data->GetValueAsLLInt("timestamp", 0);
}

// Starts the mapping that the derived writers extend. The version is not used at this level; the
// overrides merely pass it down.
Ptr<ConfigMapping> LobbyMsg::CreateDataConfig(int)
{
    Ptr<ConfigMapping> out(new ConfigMapping());
    lobbyPutDecimal(*out, "timestamp", timestamp);
    return out;
}

// Requests built on this class get their route from here and need not set one themselves.
LobbySessionRequest::LobbySessionRequest()
{
    SetRouting(2, "TevGame");
}

void LobbySessionRequest::Init(Config* config)
{
    LobbyRequest::Init(config);
    // A request without the key is set to NO_SESSION_ID even if the object had a session before.
    // Session updates behave differently: they keep the id they have. The spelling differs too,
    // "session_id" in requests and "sessionID" in updates.
    if (data)
        SetSessionId(lobbyInt(*data, "session_id", NO_SESSION_ID));
}

Ptr<ConfigMapping> LobbySessionRequest::CreateDataConfig(int version)
{
    Ptr<ConfigMapping> out = LobbyRequest::CreateDataConfig(version);
    lobbyPutInt(*out, "session_id", GetSessionId());
    return out;
}

// ---- Requests

void LobbyJoinSessionRequest::Init(Config* config)
{
    LobbySessionRequest::Init(config);
    // Minus one marks a missing slot and stays distinct from slot 0.
    if (data)
        slotId = lobbyInt(*data, "slot_id", -1);
}

Ptr<ConfigMapping> LobbyJoinSessionRequest::CreateDataConfig(int version)
{
    Ptr<ConfigMapping> out = LobbySessionRequest::CreateDataConfig(version);
    lobbyPutInt(*out, "slot_id", slotId);
    return out;
}

// Reads the target slot and the user to be moved, each falling back to -1 by itself. The writer
// does not drop these defaults: an unset moved_user goes out as -1 and is read back as -1.
void LobbyMoveToSlotRequest::Init(Config* config)
{
    LobbySessionRequest::Init(config);
    if (!data)
        return;
    slotId = lobbyInt(*data, "slot_id", -1);
    movedUser = lobbyInt(*data, "moved_user", -1);
}

Ptr<ConfigMapping> LobbyMoveToSlotRequest::CreateDataConfig(int version)
{
    Ptr<ConfigMapping> out = LobbySessionRequest::CreateDataConfig(version);
    lobbyPutInt(*out, "slot_id", slotId);
    lobbyPutInt(*out, "moved_user", movedUser);
    return out;
}

void LobbyKickUserRequest::Init(Config* config)
{
    LobbySessionRequest::Init(config);
    // The kicked user has a key of its own, and a request that lacks it reads as -1 instead of as
    // user 0.
    if (data)
        kickedUser = lobbyInt(*data, "kicked_user", -1);
}

Ptr<ConfigMapping> LobbyKickUserRequest::CreateDataConfig(int version)
{
    Ptr<ConfigMapping> out = LobbySessionRequest::CreateDataConfig(version);
    lobbyPutInt(*out, "kicked_user", kickedUser);
    return out;
}

// Reservations use the keys "user" and "slot", while joining and moving to a slot use "slot_id".
// The names are part of the protocol, so they cannot be unified on one side alone.
void LobbyAddReservationRequest::Init(Config* config)
{
    LobbySessionRequest::Init(config);
    if (!data)
        return;
    user = lobbyInt(*data, "user", -1);
    slot = lobbyInt(*data, "slot", -1);
}

Ptr<ConfigMapping> LobbyAddReservationRequest::CreateDataConfig(int version)
{
    Ptr<ConfigMapping> out = LobbySessionRequest::CreateDataConfig(version);
    lobbyPutInt(*out, "user", user);
    lobbyPutInt(*out, "slot", slot);
    return out;
}

// Carries the same keys as adding a reservation; the class name is what tells the two requests
// apart.
void LobbyMoveReservationRequest::Init(Config* config)
{
    LobbySessionRequest::Init(config);
    if (!data)
        return;
    user = lobbyInt(*data, "user", -1);
    slot = lobbyInt(*data, "slot", -1);
}

Ptr<ConfigMapping> LobbyMoveReservationRequest::CreateDataConfig(int version)
{
    Ptr<ConfigMapping> out = LobbySessionRequest::CreateDataConfig(version);
    lobbyPutInt(*out, "user", user);
    lobbyPutInt(*out, "slot", slot);
    return out;
}

// Names the user alone. No slot goes along, so the receiver has to find the reservation by session
// and user.
void LobbyRemoveReservationRequest::Init(Config* config)
{
    LobbySessionRequest::Init(config);
    if (data)
        user = lobbyInt(*data, "user", -1);
}

Ptr<ConfigMapping> LobbyRemoveReservationRequest::CreateDataConfig(int version)
{
    Ptr<ConfigMapping> out = LobbySessionRequest::CreateDataConfig(version);
    lobbyPutInt(*out, "user", user);
    return out;
}

void LobbyUpdateSessionSettingRequest::Init(Config* config)
{
    LobbySessionRequest::Init(config);
    if (!data)
        return;
    // Read after "session_id", so this key decides the session.
    SetSessionId(lobbyInt(*data, "sessionID", 0));
    // The new value travels as text whatever kind of setting it is for, and a missing key gives
    // empty text for either field.
    keyToUpdate = lobbyText(*data, "keyToUpdate", "");
    newValue = lobbyText(*data, "newValue", "");
}

Ptr<ConfigMapping> LobbyUpdateSessionSettingRequest::CreateDataConfig(int version)
{
    Ptr<ConfigMapping> out = LobbySessionRequest::CreateDataConfig(version);
    // The session goes out twice, as "session_id" from the base and as "sessionID" here. Init lets
    // the second decide and reads it as 0 when it is missing, so leaving this line out would lose
    // the session on the way.
    lobbyPutInt(*out, "sessionID", GetSessionId());
    lobbyPutText(*out, "keyToUpdate", keyToUpdate);
    lobbyPutText(*out, "newValue", newValue);
    return out;
}

// Sets the three values that CreateDataConfig and GetUpdateDataConfig both read, so it belongs
// before either of them.
void LobbyUpdateSessionSettingRequest::SetUpdateData(Kiln::SessionId session, String const& key, String const& value)
{
    SetSessionId(session);
    keyToUpdate = key;
    newValue = value;
}

// Gives the same three values as the full message, but nested under "data" and without the
// "session_id" and "timestamp" that the base classes write. Both mappings are made anew on each
// call, so no state is shared between two results.
Ptr<ConfigMapping> LobbyUpdateSessionSettingRequest::GetUpdateDataConfig() const
{
    Ptr<ConfigMapping> inner(new ConfigMapping());
    inner->Set("sessionID", int(GetSessionId()));
    inner->Set("keyToUpdate", keyToUpdate);
    inner->Set("newValue", newValue);
    Ptr<ConfigMapping> out(new ConfigMapping());
    out->Add("data", inner.Get());
    return out;
}

// Asking for the list concerns no single session, so this class extends LobbyRequest directly and
// has to repeat the route that LobbySessionRequest would have given it.
LobbyGetListRequest::LobbyGetListRequest()
{
    SetRouting(2, "TevGame");
}

void LobbyGetListRequest::Init(Config* config)
{
    LobbyRequest::Init(config);
    if (!data)
        return;
    // A limit sent as 0 stays distinct from a missing one, which reads as -1.
    finishedLimit = lobbyInt(*data, "finished_limit", -1);
    finishedDayLimit = lobbyInt(*data, "finished_day_limit", -1);
    forUserId = lobbyInt(*data, "_forUserID", -1);
}

Ptr<ConfigMapping> LobbyGetListRequest::CreateDataConfig(int version)
{
    Ptr<ConfigMapping> out = LobbyRequest::CreateDataConfig(version);
    lobbyPutInt(*out, "finished_limit", finishedLimit);
    lobbyPutInt(*out, "finished_day_limit", finishedDayLimit);
    lobbyPutInt(*out, "_forUserID", forUserId);
    return out;
}

// Of the routes set here this is the one that names "Lobby"; the session and list requests name
// "TevGame".
LobbyCreateSessionRequest::LobbyCreateSessionRequest()
{
    SetRouting(2, "Lobby");
}

// Fills in a complete set of defaults, so an empty mapping still describes a session: 4 players,
// the name "session", not live, no autostart, rank and reputation bounds of 0 and an id of -1.
void LobbyCreateSessionRequest::Init(Config* config)
{
    LobbyRequest::Init(config);
    if (!data)
        return;
    ConfigMapping const& m = *data;
    maxPlayers = lobbyInt(m, "max_players", 4);
    name = lobbyText(m, "name", "session");
    isLive = lobbyBool(m, "is_live", false);
    unlimited = lobbyBool(m, "unlimited", false);
    // Read without a presence test, unlike the three lists below: a message without settings
    // clears any held before.
    settings = lobbyMapping(m, "settings");
    // Each list is replaced only when its key is present. A present key that does not hold a
    // sequence still replaces the list, with null.
    if (m.HasKey("slots"))
        slots = lobbySequence(m, "slots");
    if (m.HasKey("invites"))
        invites = lobbySequence(m, "invites");
    if (m.HasKey("reservations"))
        reservations = lobbySequence(m, "reservations");
    autostart = lobbyBool(m, "autostart", false);
    // The two times share a fallback but not a width: the first turn's time is read with 64 bits,
    // while the reserve is an int, hence the cast of the constant in the next line.
    firstTurnTime = m.GetValueAsLLInt("first_turn_time", YEAR_IN_SECONDS);
    timeReserve = lobbyInt(m, "time_reserve", int32_t(YEAR_IN_SECONDS));
    minRank = lobbyInt(m, "min_rank", 0);
    maxRank = lobbyInt(m, "max_rank", 0);
    minRep = lobbyInt(m, "min_rep", 0);
    maxRep = lobbyInt(m, "max_rep", 0);
    id = lobbyInt(m, "id", -1);
    type = lobbyInt(m, "type", 0);
}

// Plain fields are written even at their default values, whereas settings and the three lists
// appear only when held. A request without invites therefore has no "invites" key, and the
// reader's presence test leaves its own list untouched.
Ptr<ConfigMapping> LobbyCreateSessionRequest::CreateDataConfig(int version)
{
    Ptr<ConfigMapping> out = LobbyRequest::CreateDataConfig(version);
    ConfigMapping& m = *out;
    lobbyPutInt(m, "max_players", maxPlayers);
    lobbyPutText(m, "name", name);
    lobbyPutBool(m, "is_live", isLive);
    lobbyPutBool(m, "unlimited", unlimited);
    lobbyPutNode(m, "settings", settings.Get());
    lobbyPutNode(m, "slots", slots.Get());
    lobbyPutNode(m, "invites", invites.Get());
    lobbyPutNode(m, "reservations", reservations.Get());
    lobbyPutBool(m, "autostart", autostart);
    // Written as a 64-bit scalar node, because lobbyPutInt would cut the value to 32 bits.
    lobbyPutScalarNode(m, "first_turn_time", new ConfigScalar(static_cast<long long>(firstTurnTime)));
    lobbyPutInt(m, "time_reserve", timeReserve);
    lobbyPutInt(m, "min_rank", minRank);
    lobbyPutInt(m, "max_rank", maxRank);
    lobbyPutInt(m, "min_rep", minRep);
    lobbyPutInt(m, "max_rep", maxRep);
    lobbyPutInt(m, "id", id);
    lobbyPutInt(m, "type", type);
    return out;
}

// ---- Session updates

void LobbySessionUpdate::Init(Config* config)
{
    LobbyMsg::Init(config);
    if (!data)
        return;
    // The id can only be reached through its accessors, so it passes through a local variable.
    // Starting from the current id means that a message without the key keeps it.
    Kiln::SessionId session = GetSessionId();
    lobbyIntIfPresent(*data, "sessionID", session);
    SetSessionId(session);
}

Ptr<ConfigMapping> LobbySessionUpdate::CreateDataConfig(int version)
{
    Ptr<ConfigMapping> out = LobbyMsg::CreateDataConfig(version);
    lobbyPutInt(*out, "sessionID", GetSessionId());
    return out;
}

// Exchanges the engine's part first and then the fields of LobbyMsg. The derived Swap functions
// build on this one, and their moves and assignments build on those, so a field added to LobbyMsg
// or LobbySessionUpdate has to be exchanged here too or it stays behind.
void LobbySessionUpdate::Swap(LobbySessionUpdate& other) noexcept
{
    NetMessageObject::Swap(other);
    std::swap(data, other.data);
    std::swap(timestamp, other.timestamp);
}

// The settings are taken as a node of whatever kind, while the create request accepts only a
// mapping. Code that uses them has to check the kind itself.
void LobbySettingsUpdate::Init(Config* config)
{
    LobbySessionUpdate::Init(config);
    if (data && data->HasKey("settings"))
        settings = lobbyNode(*data, "settings");
}

Ptr<ConfigMapping> LobbySettingsUpdate::CreateDataConfig(int version)
{
    Ptr<ConfigMapping> out = LobbySessionUpdate::CreateDataConfig(version);
    lobbyPutNode(*out, "settings", settings.Get());
    return out;
}

void LobbyStatusUpdate::Init(Config* config)
{
    LobbySessionUpdate::Init(config);
    // An update without the key keeps the status the object already has instead of reading as 0.
    if (data)
        lobbyIntIfPresent(*data, "status", status);
}

Ptr<ConfigMapping> LobbyStatusUpdate::CreateDataConfig(int version)
{
    Ptr<ConfigMapping> out = LobbySessionUpdate::CreateDataConfig(version);
    lobbyPutInt(*out, "status", status);
    return out;
}

void LobbyChatUpdate::Init(Config* config)
{
    LobbySessionUpdate::Init(config);
    // The count follows the same rule as the status: missing keeps the old number, present
    // replaces it.
    if (data)
        lobbyIntIfPresent(*data, "chat_count", chatCount);
}

Ptr<ConfigMapping> LobbyChatUpdate::CreateDataConfig(int version)
{
    Ptr<ConfigMapping> out = LobbySessionUpdate::CreateDataConfig(version);
    lobbyPutInt(*out, "chat_count", chatCount);
    return out;
}

void LobbyNewSessionUpdate::Init(Config* config)
{
    LobbySessionUpdate::Init(config);
    if (!data)
        return;
    // A missing key keeps the session's config, but a present one that is not a mapping sets it to
    // null, so a user of this message must be ready for null.
    if (data->HasKey("sess_config"))
        sessConfig = lobbyMapping(*data, "sess_config");
    lobbyIntIfPresent(*data, "sess_type", sessType);
}

Ptr<ConfigMapping> LobbyNewSessionUpdate::CreateDataConfig(int version)
{
    Ptr<ConfigMapping> out = LobbySessionUpdate::CreateDataConfig(version);
    lobbyPutNode(*out, "sess_config", sessConfig.Get());
    lobbyPutInt(*out, "sess_type", sessType);
    return out;
}

// Delegates to the default constructor to get a complete object and then swaps. The source is left
// with default values and empty lists, and can still be used.
LobbyStartTurnUpdate::LobbyStartTurnUpdate(LobbyStartTurnUpdate&& other) noexcept : LobbyStartTurnUpdate()
{
    Swap(other);
}

// The copy is made before anything changes, so an exception while copying leaves this object as it
// was. Assigning an object to itself costs a copy and is otherwise harmless.
LobbyStartTurnUpdate& LobbyStartTurnUpdate::operator=(LobbyStartTurnUpdate const& other)
{
    LobbyStartTurnUpdate copy(other);
    Swap(copy);
    return *this;
}

// The source is not emptied but receives this object's old contents, which live on until it is
// assigned again or destroyed.
LobbyStartTurnUpdate& LobbyStartTurnUpdate::operator=(LobbyStartTurnUpdate&& other) noexcept
{
    Swap(other);
    return *this;
}

// The move constructor and both assignments rest on this function, so a field added to the class
// must be swapped here as well. Swapping vectors exchanges their buffers and copies no elements,
// which suits the noexcept promise.
void LobbyStartTurnUpdate::Swap(LobbyStartTurnUpdate& other) noexcept
{
    LobbySessionUpdate::Swap(other);
    users.swap(other.users);
    timeouts.swap(other.timeouts);
    reserves.swap(other.reserves);
}

// The three lists are read independently and may differ in length: two users and no "timeouts" key
// give two users and no timeouts. Code that pairs them by position has to compare the sizes first.
// Init adds to the lists, so it expects a freshly made message.
void LobbyStartTurnUpdate::Init(Config* config)
{
    LobbySessionUpdate::Init(config);
    if (!data)
        return;
    lobbyAppendList(*data, "users", users);
    lobbyAppendList(*data, "timeouts", timeouts);
    lobbyAppendList(*data, "reserves", reserves);
}

namespace {

// An empty list still gives a sequence, so the "users" key is written even when nobody is in it.
Ptr<ConfigSequence> lobbyIdList(std::vector<int32_t> const& list)
{
    Ptr<ConfigSequence> seq(new ConfigSequence());
    for (int32_t value : list)
        seq->Add(new ConfigScalar(int(value)));
    return seq;
}

// Null for an empty list makes lobbyPutNode leave the key out. Reading a message without the key
// adds nothing, so an empty list comes back empty. The times are written as decimal text, in the
// same form as the timestamp.
Ptr<ConfigSequence> lobbyTimeList(std::vector<int64_t> const& list)
{
    if (list.empty())
        return nullptr;
    Ptr<ConfigSequence> seq(new ConfigSequence());
    for (int64_t value : list)
        seq->AddScalar(lobbyDecimal(value));
    return seq;
}

}  // namespace

// For users 5 and 8 and no times the mapping gains "users" with two elements and neither of the
// other keys. The Ptr returned by each helper lives until the end of its statement, which keeps
// the raw pointer valid during the call; it must not be stored and used in a later statement.
Ptr<ConfigMapping> LobbyStartTurnUpdate::CreateDataConfig(int version)
{
    Ptr<ConfigMapping> out = LobbySessionUpdate::CreateDataConfig(version);
    lobbyPutNode(*out, "users", lobbyIdList(users).Get());
    lobbyPutNode(*out, "timeouts", lobbyTimeList(timeouts).Get());
    lobbyPutNode(*out, "reserves", lobbyTimeList(reserves).Get());
    return out;
}

// Works like the move of the start-turn update: the new object starts from the defaults and trades
// them for the source's contents.
LobbyEndTurnUpdate::LobbyEndTurnUpdate(LobbyEndTurnUpdate&& other) noexcept : LobbyEndTurnUpdate()
{
    Swap(other);
}

// Copy first, then swap, so a failed copy changes nothing here.
LobbyEndTurnUpdate& LobbyEndTurnUpdate::operator=(LobbyEndTurnUpdate const& other)
{
    LobbyEndTurnUpdate copy(other);
    Swap(copy);
    return *this;
}

// As the two objects trade contents, the old user list is freed only with the source.
LobbyEndTurnUpdate& LobbyEndTurnUpdate::operator=(LobbyEndTurnUpdate&& other) noexcept
{
    Swap(other);
    return *this;
}

// The user list is the one field swapped on top of the base; a further field would have to be
// added for moves and assignments to carry it.
void LobbyEndTurnUpdate::Swap(LobbyEndTurnUpdate& other) noexcept
{
    LobbySessionUpdate::Swap(other);
    users.swap(other.users);
}

void LobbyEndTurnUpdate::Init(Config* config)
{
    LobbySessionUpdate::Init(config);
    // Ids are appended after being narrowed from 64 bits to the list's 32, and an element that is
    // not a scalar becomes user 0.
    if (data)
        lobbyAppendList(*data, "users", users);
}

// The end of a turn writes its user list even when it is empty, just as the start does.
Ptr<ConfigMapping> LobbyEndTurnUpdate::CreateDataConfig(int version)
{
    Ptr<ConfigMapping> out = LobbySessionUpdate::CreateDataConfig(version);
    lobbyPutNode(*out, "users", lobbyIdList(users).Get());
    return out;
}

// The decision time is 64 bits wide in both directions: written as decimal text, read with the
// long reader. A message without it keeps the time held before.
void LobbyDecisionUpdate::Init(Config* config)
{
    LobbySessionUpdate::Init(config);
    if (data)
        lobbyLLIntIfPresent(*data, "decision_time", decisionTime);
}

Ptr<ConfigMapping> LobbyDecisionUpdate::CreateDataConfig(int version)
{
    Ptr<ConfigMapping> out = LobbySessionUpdate::CreateDataConfig(version);
    lobbyPutDecimal(*out, "decision_time", decisionTime);
    return out;
}

void LobbyStartUpdate::Init(Config* config)
{
    LobbySessionUpdate::Init(config);
    // Assigned without a presence test, so slots from an earlier message do not survive. The node
    // may be of another kind than a sequence, whereas the create request filters its slots by
    // kind.
    if (data)
        slots = lobbyNode(*data, "slots");
}

Ptr<ConfigMapping> LobbyStartUpdate::CreateDataConfig(int version)
{
    Ptr<ConfigMapping> out = LobbySessionUpdate::CreateDataConfig(version);
    lobbyPutNode(*out, "slots", slots.Get());
    return out;
}

void LobbyChangeOwner::Init(Config* config)
{
    LobbySessionUpdate::Init(config);
    // The key is the short "oID" in both directions. Without it the owner reads as -1, so an old
    // owner is not carried over.
    if (data)
        ownerId = lobbyInt(*data, "oID", -1);
}

Ptr<ConfigMapping> LobbyChangeOwner::CreateDataConfig(int version)
{
    Ptr<ConfigMapping> out = LobbySessionUpdate::CreateDataConfig(version);
    lobbyPutInt(*out, "oID", ownerId);
    return out;
}

// ---- User updates

void LobbyUserUpdate::Init(Config* config)
{
    LobbyMsg::Init(config);
    // The user id is kept when the key is missing, which matches how the session updates treat
    // their session id.
    if (data)
        lobbyIntIfPresent(*data, "userID", userId);
}

Ptr<ConfigMapping> LobbyUserUpdate::CreateDataConfig(int version)
{
    Ptr<ConfigMapping> out = LobbyMsg::CreateDataConfig(version);
    lobbyPutInt(*out, "userID", userId);
    return out;
}

LobbyUserStatusUpdate::LobbyUserStatusUpdate()
{
    SetRouting(1, "UserStatus");
}

void LobbyUserStatusUpdate::Init(Config* config)
{
    LobbyUserUpdate::Init(config);
    if (!data)
        return;
    // These two keep their earlier values when missing, while the online session below is reset to
    // -1. A message that leaves it out thus clears a session id held before.
    lobbyIntIfPresent(*data, "state", state);
    lobbyIntIfPresent(*data, "gameID", gameId);
    onlineSessionId = lobbyInt(*data, "online_session_id", -1);
}

Ptr<ConfigMapping> LobbyUserStatusUpdate::CreateDataConfig(int version)
{
    Ptr<ConfigMapping> out = LobbyUserUpdate::CreateDataConfig(version);
    lobbyPutInt(*out, "state", state);
    lobbyPutInt(*out, "gameID", gameId);
    lobbyPutInt(*out, "online_session_id", onlineSessionId);
    return out;
}

void LobbyUserRankUpdate::Init(Config* config)
{
    LobbyUserUpdate::Init(config);
    if (!data)
        return;
    // All four numbers are replaced on each read. A message that holds only "rank" therefore sets
    // the scores to 0, and one without a rank gives rank 1, so senders have to include the
    // complete set.
    rank = lobbyInt(*data, "rank", 1);
    rankScore = lobbyInt(*data, "rank_score", 0);
    scoreToNextRank = lobbyInt(*data, "score_to_next_rank", 0);
    scoreToPrevRank = lobbyInt(*data, "score_to_prev_rank", 0);
}

Ptr<ConfigMapping> LobbyUserRankUpdate::CreateDataConfig(int version)
{
    Ptr<ConfigMapping> out = LobbyUserUpdate::CreateDataConfig(version);
    lobbyPutInt(*out, "rank", rank);
    lobbyPutInt(*out, "rank_score", rankScore);
    lobbyPutInt(*out, "score_to_next_rank", scoreToNextRank);
    lobbyPutInt(*out, "score_to_prev_rank", scoreToPrevRank);
    return out;
}

void LobbyUserAvatarUpdate::Init(Config* config)
{
    LobbyUserUpdate::Init(config);
    // A missing avatar leaves the old text in place.
    if (data)
        lobbyTextIfPresent(*data, "avatar", avatar);
}

Ptr<ConfigMapping> LobbyUserAvatarUpdate::CreateDataConfig(int version)
{
    Ptr<ConfigMapping> out = LobbyUserUpdate::CreateDataConfig(version);
    // Written even when empty, so the receiver gets an explicit value and its presence test
    // succeeds.
    lobbyPutText(*out, "avatar", avatar);
    return out;
}

void LobbyUserSexUpdate::Init(Config* config)
{
    LobbyUserUpdate::Init(config);
    // The value is kept as text in the form it was sent; interpreting it is left to the code that
    // receives the message.
    if (data)
        lobbyTextIfPresent(*data, "sex", sex);
}

Ptr<ConfigMapping> LobbyUserSexUpdate::CreateDataConfig(int version)
{
    Ptr<ConfigMapping> out = LobbyUserUpdate::CreateDataConfig(version);
    lobbyPutText(*out, "sex", sex);
    return out;
}

void LobbyUserColorUpdate::Init(Config* config)
{
    LobbyUserUpdate::Init(config);
    // Missing keeps the colour held so far, and a present value that does not convert gives 0.
    if (data)
        lobbyIntIfPresent(*data, "color", color);
}

Ptr<ConfigMapping> LobbyUserColorUpdate::CreateDataConfig(int version)
{
    Ptr<ConfigMapping> out = LobbyUserUpdate::CreateDataConfig(version);
    lobbyPutInt(*out, "color", color);
    return out;
}

void LobbyUserLoginUpdate::Init(Config* config)
{
    LobbyUserUpdate::Init(config);
    // Only a present key touches the login, so a partial update cannot blank a name by leaving it
    // out.
    if (data)
        lobbyTextIfPresent(*data, "login", login);
}

Ptr<ConfigMapping> LobbyUserLoginUpdate::CreateDataConfig(int version)
{
    Ptr<ConfigMapping> out = LobbyUserUpdate::CreateDataConfig(version);
    lobbyPutText(*out, "login", login);
    return out;
}

// ---- User-session updates

void LobbyUserSessionUpdate::Init(Config* config)
{
    LobbyUserUpdate::Init(config);
    if (!data)
        return;
    // This class descends from the user update and not from the session update, so the handling of
    // "sessionID" is repeated here. The two places should stay alike, or the same key would behave
    // differently depending on the message.
    Kiln::SessionId session = GetSessionId();
    lobbyIntIfPresent(*data, "sessionID", session);
    SetSessionId(session);
}

Ptr<ConfigMapping> LobbyUserSessionUpdate::CreateDataConfig(int version)
{
    Ptr<ConfigMapping> out = LobbyUserUpdate::CreateDataConfig(version);
    lobbyPutInt(*out, "sessionID", GetSessionId());
    return out;
}

void LobbyUserJoinUpdate::Init(Config* config)
{
    LobbyUserSessionUpdate::Init(config);
    if (!data)
        return;
    // The slot is reset to -1 when missing, but the user's mapping below is kept. The key is
    // "slotID" here, while the join request spells it "slot_id".
    slotId = lobbyInt(*data, "slotID", -1);
    if (data->HasKey("lobby_user"))
        lobbyUser = lobbyMapping(*data, "lobby_user");
}

Ptr<ConfigMapping> LobbyUserJoinUpdate::CreateDataConfig(int version)
{
    Ptr<ConfigMapping> out = LobbyUserSessionUpdate::CreateDataConfig(version);
    lobbyPutInt(*out, "slotID", slotId);
    // Without a held user mapping the key is left out, and the receiver is left with just the user
    // id, session and slot.
    lobbyPutNode(*out, "lobby_user", lobbyUser.Get());
    return out;
}

void LobbyUserUnseenChatMsgsUpdate::Init(Config* config)
{
    LobbyUserSessionUpdate::Init(config);
    // The fallback of -1 leaves 0 free for a count that was really sent. The leading underscore is
    // part of the key.
    if (data)
        unseenChatMsgsCount = lobbyInt(*data, "_unseenChatMsgsCount", -1);
}

Ptr<ConfigMapping> LobbyUserUnseenChatMsgsUpdate::CreateDataConfig(int version)
{
    Ptr<ConfigMapping> out = LobbyUserSessionUpdate::CreateDataConfig(version);
    lobbyPutInt(*out, "_unseenChatMsgsCount", unseenChatMsgsCount);
    return out;
}

// Carries the new slot only; user and session come from the base classes. The slot the user left
// is not sent, so a receiver that needs it must know it already.
void LobbyUserChangeSlotUpdate::Init(Config* config)
{
    LobbyUserSessionUpdate::Init(config);
    if (data)
        slotId = lobbyInt(*data, "slotID", -1);
}

Ptr<ConfigMapping> LobbyUserChangeSlotUpdate::CreateDataConfig(int version)
{
    Ptr<ConfigMapping> out = LobbyUserSessionUpdate::CreateDataConfig(version);
    lobbyPutInt(*out, "slotID", slotId);
    return out;
}

void LobbyUserAddReservationUpdate::Init(Config* config)
{
    LobbyUserSessionUpdate::Init(config);
    if (!data)
        return;
    slotId = lobbyInt(*data, "slotID", -1);
    // An answer without the key counts as a failure, because the fallback is false.
    succeeded = lobbyBool(*data, "succeeded", false);
}

Ptr<ConfigMapping> LobbyUserAddReservationUpdate::CreateDataConfig(int version)
{
    Ptr<ConfigMapping> out = LobbyUserSessionUpdate::CreateDataConfig(version);
    lobbyPutInt(*out, "slotID", slotId);
    lobbyPutBool(*out, "succeeded", succeeded);
    return out;
}

// Reports only whether the refusal worked, for the user and session read by the base classes;
// there is no slot in it.
void LobbyUserRefuseReservationUpdate::Init(Config* config)
{
    LobbyUserSessionUpdate::Init(config);
    if (data)
        succeeded = lobbyBool(*data, "succeeded", false);
}

Ptr<ConfigMapping> LobbyUserRefuseReservationUpdate::CreateDataConfig(int version)
{
    Ptr<ConfigMapping> out = LobbyUserSessionUpdate::CreateDataConfig(version);
    lobbyPutBool(*out, "succeeded", succeeded);
    return out;
}

void LobbyUserMoveReservationUpdate::Init(Config* config)
{
    LobbyUserSessionUpdate::Init(config);
    if (!data)
        return;
    // Beside the new slot the message names the slot the reservation came from and the user it
    // displaced, each -1 when missing. Together they let a receiver update both seats from one
    // message.
    slotId = lobbyInt(*data, "slotID", -1);
    replacedUserId = lobbyInt(*data, "_replacedUserID", -1);
    originalSlotId = lobbyInt(*data, "_originalSlotID", -1);
    succeeded = lobbyBool(*data, "_succeeded", false);
}

Ptr<ConfigMapping> LobbyUserMoveReservationUpdate::CreateDataConfig(int version)
{
    Ptr<ConfigMapping> out = LobbyUserSessionUpdate::CreateDataConfig(version);
    // The spelling is mixed: "slotID" has no leading underscore, the other three keys do, and
    // "_succeeded" differs from the "succeeded" of the other reservation updates. Reader and
    // writer have to keep each name exactly.
    lobbyPutInt(*out, "slotID", slotId);
    lobbyPutInt(*out, "_replacedUserID", replacedUserId);
    lobbyPutInt(*out, "_originalSlotID", originalSlotId);
    lobbyPutBool(*out, "_succeeded", succeeded);
    return out;
}

// Has the same content as the refusal's answer; the class name tells them apart.
void LobbyUserRemoveReservationUpdate::Init(Config* config)
{
    LobbyUserSessionUpdate::Init(config);
    if (data)
        succeeded = lobbyBool(*data, "succeeded", false);
}

Ptr<ConfigMapping> LobbyUserRemoveReservationUpdate::CreateDataConfig(int version)
{
    Ptr<ConfigMapping> out = LobbyUserSessionUpdate::CreateDataConfig(version);
    lobbyPutBool(*out, "succeeded", succeeded);
    return out;
}

// ---- Messages directly under LobbyMsg

void LobbyGetListResponse::Init(Config* config)
{
    LobbyMsg::Init(config);
    if (!data)
        return;
    // The lists lie one level down, inside "session_list". If that key is missing or is not a
    // mapping, all three become null, so sessions from an earlier read do not linger.
    Ptr<ConfigMapping> lists = lobbyMapping(*data, "session_list");
    openSessions = lists ? lobbySequence(*lists, "open_sessions") : nullptr;
    runningSessions = lists ? lobbySequence(*lists, "running_sessions") : nullptr;
    finishedSessions = lists ? lobbySequence(*lists, "finished_sessions") : nullptr;
    userId = lobbyInt(*data, "_userID", -1);
}

Ptr<ConfigMapping> LobbyGetListResponse::CreateDataConfig(int version)
{
    Ptr<ConfigMapping> out = LobbyMsg::CreateDataConfig(version);
    Ptr<ConfigMapping> lists(new ConfigMapping());
    lobbyPutNode(*lists, "open_sessions", openSessions.Get());
    lobbyPutNode(*lists, "running_sessions", runningSessions.Get());
    lobbyPutNode(*lists, "finished_sessions", finishedSessions.Get());
    // Added even when none of the three lists is held. The reader then finds an empty mapping and
    // sets each list to null, the same state as before writing.
    out->Add("session_list", lists.Get());
    lobbyPutInt(*out, "_userID", userId);
    return out;
}

// May be called before any list exists, as lobbyAppendTo makes it on the first call. The two
// functions below work in the same way on their own lists.
void LobbyGetListResponse::AddOpenSession(Ptr<ConfigMapping> const& session)
{
    lobbyAppendTo(openSessions, session);
}
void LobbyGetListResponse::AddRunningSession(Ptr<ConfigMapping> const& session)
{
    lobbyAppendTo(runningSessions, session);
}
void LobbyGetListResponse::AddFinishedSession(Ptr<ConfigMapping> const& session)
{
    lobbyAppendTo(finishedSessions, session);
}

void LobbyServerInfo::Init(Config* config)
{
    LobbyMsg::Init(config);
    if (!data)
        return;
    // The game id is reset to 0 when missing, while the two nodes below keep what they held. The
    // key is spelled "gameId" here and "gameID" in the user status update.
    gameId = lobbyInt(*data, "gameId", 0);
    if (data->HasKey("server_info_item"))
        serverInfoItem = lobbyNode(*data, "server_info_item");
    if (data->HasKey("server_info_data"))
        serverInfoData = lobbyNode(*data, "server_info_data");
}

Ptr<ConfigMapping> LobbyServerInfo::CreateDataConfig(int version)
{
    Ptr<ConfigMapping> out = LobbyMsg::CreateDataConfig(version);
    lobbyPutInt(*out, "gameId", gameId);
    // Each node is left out when null, which the reader's presence tests then treat as no change.
    lobbyPutNode(*out, "server_info_item", serverInfoItem.Get());
    lobbyPutNode(*out, "server_info_data", serverInfoData.Get());
    return out;
}

void LobbyServerInfoLastMessages::Init(Config* config)
{
    LobbyMsg::Init(config);
    if (!data)
        return;
    gameId = lobbyInt(*data, "gameId", 0);
    // The id uses the full unsigned 64-bit range. Values above 9223372036854775807 would not fit
    // the signed reader used for times.
    connectionId = data->GetValueAsULLInt("connectionId", 0);
}

Ptr<ConfigMapping> LobbyServerInfoLastMessages::CreateDataConfig(int version)
{
    Ptr<ConfigMapping> out = LobbyMsg::CreateDataConfig(version);
    lobbyPutInt(*out, "gameId", gameId);
    // An unsigned scalar is written for the same reason: through the signed path an id in the
    // upper half would come out negative.
    lobbyPutScalarNode(*out, "connectionId", new ConfigScalar(static_cast<unsigned long long>(connectionId)));
    return out;
}

void SetIngameChatSeenMsg::Init(Config* config)
{
    LobbyMsg::Init(config);
    // The session has a third spelling here, "_sessionID", because the class builds on LobbyMsg
    // directly and reads the key itself. When it is missing the session becomes NO_SESSION_ID and
    // an earlier one is not kept.
    if (data)
        SetSessionId(lobbyInt(*data, "_sessionID", NO_SESSION_ID));
}

Ptr<ConfigMapping> SetIngameChatSeenMsg::CreateDataConfig(int version)
{
    Ptr<ConfigMapping> out = LobbyMsg::CreateDataConfig(version);
    lobbyPutInt(*out, "_sessionID", GetSessionId());
    return out;
}

void LobbyNumbersUpdate::Init(Config* config)
{
    LobbyMsg::Init(config);
    if (!data)
        return;
    // Both numbers fall back to 0 and replace the old ones on each read. Here "running_sessions"
    // is a count, while in the list response the same key names a sequence inside "session_list".
    usersOnline = lobbyInt(*data, "users_online", 0);
    runningSessions = lobbyInt(*data, "running_sessions", 0);
}

Ptr<ConfigMapping> LobbyNumbersUpdate::CreateDataConfig(int version)
{
    Ptr<ConfigMapping> out = LobbyMsg::CreateDataConfig(version);
    lobbyPutInt(*out, "users_online", usersOnline);
    lobbyPutInt(*out, "running_sessions", runningSessions);
    return out;
}

}  // namespace TEV
