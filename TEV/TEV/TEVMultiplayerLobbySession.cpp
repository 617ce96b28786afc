/*
 * Keeps one multiplayer session's state: its users, seats, reservations, invitations and received
 * messages. A server description goes through UpdateWith, which reads settings and users first,
 * since seats look up their users in that list, then seats, then reservations, which claim seats.
 * Later joins, leaves and moves change the seats and then call SortLobbySlots, which puts numbered
 * seats first. In a seat, status 0 means required, 1 reserved and 2 optional; an id of -1 marks an
 * entry without a numbered seat. Name, state and settings live in the data mapping.
 */
#include "TEV/TEVMultiplayerLobbySession.h"

#include "TEV/TEVLobbyMessages.h"

#include "Kiln/Network/KilnNetClient.h"

#include "IwDebug.h"
#include "s3eTimer.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace TEV {

KILN_DEFINE_CLASS_NAME(MultiplayerSession, "MultiplayerSession");

namespace {

// Lets a search compare ids without checking for null; a null user reads as -1.
int userIdOf(const Ptr<LobbyOnlineAccount>& user)
{
    return user ? user->GetUserID() : -1;
}

// A seat count from the server, cut to what a table holds.
int32_t seatCount(int32_t value, Kiln::SessionId session)
{
    // A count of 0 or below becomes 1, so the seat loops have at least one seat to make.
    const int32_t capped = std::clamp<int32_t>(value, 1, MultiplayerSession::kMaxSeats);
    if (capped != value)
        S3E_TRACE("TEV", "MultiplayerSession %d: %d seats taken as %d", int(session), int(value), int(capped));
    return capped;
}

// An entry for a user or login that waits without a numbered seat. Status 1 marks it reserved, so
// neither UpdateWith nor SortLobbySlots turns it into a required seat.
LobbySlot seatlessEntry(const Ptr<LobbyOnlineAccount>& user, const Kiln::String& login)
{
    LobbySlot entry;
    entry.user = user;
    entry.reservedLogin = login;
    entry.status = 1;
    return entry;
}

LobbySlot optionalSeat()
{
    LobbySlot seat;
    seat.status = 2;
    return seat;
}

}  // namespace

// ---- Seats ----------------------------------------------------------------------------------

void LobbySlot::Init(Kiln::Config* config, MultiplayerSession* session)
{
    // A null node leaves the seat as it was, so a gap in the server's list stays an optional seat.
    if (!config)
        return;
    const Kiln::Config& d = *config;
    name = d.GetValueAsString("name");
    lock = d.GetValueAsBool("lock");
    id = d.GetValueAsInt("id", 0);
    settings = nullptr;
    if (d.HasKey("settings")) {
        const Ptr<Kiln::Config> node = config->AsMapping()->GetValue("settings");
        // Settings may come as a ready node or as JSON text inside a string; both end up as a node
        // in settings.
        if (node && node->GetType() == Kiln::Config::TYPE_STRING) {
            // The text reader takes any text as some scalar: only a JSON collection counts.
            settings = Kiln::Config::LoadFromJsonString(node->AsString());
            if (settings && !settings->IsMap() && !settings->IsSeq())
                settings = nullptr;
            if (!settings)
                S3E_TRACE("TEV", "LobbySlot %d: the settings are not JSON text and are left out", int(id));
        } else {
            settings = node;
        }
    }
    if (d.HasKey("user_id")) {
        // The stored id stays even when the user has not joined, so seatOf can still find the
        // seat. Users must be loaded before seats for the lookup to work.
        userId = d["user_id"].AsInt();
        user = session ? session->GetOnlineUserByID(userId) : nullptr;
    }
    if (user)
        user->hasSlot = true;
}

Ptr<Kiln::ConfigMapping> LobbySlot::CreateDataConfig() const
{
    Ptr<Kiln::ConfigMapping> out = new Kiln::ConfigMapping;
    out->Set("name", name);
    out->Set("lock", lock);
    out->Set("id", int(id));
    if (settings)
        out->Add("settings", settings.Get());
    // The user is written just when an account backs it. Status and the reserved login are not
    // part of the output.
    if (user && user->account)
        out->Set("user_id", user->GetUserID());
    return out;
}

// ---- Construction -----------------------------------------------------------------------------

bool MultiplayerSession::ParseReservationKey(const Kiln::String& key, int32_t& userId)
{
    const char* begin = key.c_str();
    // strtoll would skip leading blanks and take a plus sign, so the first character must be a
    // digit or a minus. A lone minus then fails on end == begin.
    if ((*begin < '0' || *begin > '9') && *begin != '-')
        return false;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(begin, &end, 10);
    // The whole key must be a number in 32-bit range: 12 passes, 12a stops at the a, and
    // 3000000000 is too large. userId is written just on success.
    if (errno != 0 || end == begin || *end != '\0' || value < INT32_MIN || value > INT32_MAX)
        return false;
    userId = int32_t(value);
    return true;
}

MultiplayerSession::MultiplayerSession()
    : data(new Kiln::ConfigMapping),
      updatedAt(LobbyOnlineAccount::NowSeconds()),
      createdAt(updatedAt),
      finishedAt(updatedAt)
{
    // Starts with an empty settings mapping, so that GetSettings has something to return before a
    // description arrives.
    data->Add("settings", new Kiln::ConfigMapping);
    createdStamp = s3eTimerGetUTC();
}

MultiplayerSession::MultiplayerSession(int id, const char* name) : MultiplayerSession()
{
    sessionId = id;
    data->Set("name", name ? name : "");
}

// With a null description sessionId stays -1 and no settings mapping exists, so GetSettings gives
// null.
MultiplayerSession::MultiplayerSession(Kiln::ConfigMapping* description, SessionType listType)
    : data(new Kiln::ConfigMapping),
      sessionId(-1),
      type(listType),
      updatedAt(LobbyOnlineAccount::NowSeconds()),
      createdAt(updatedAt),
      finishedAt(updatedAt)
{
    UpdateWith(description);
    createdStamp = s3eTimerGetUTC();
}

MultiplayerSession::~MultiplayerSession() = default;

// ---- Server descriptions ----------------------------------------------------------------------

void MultiplayerSession::UpdateWith(Kiln::ConfigMapping* description)
{
    if (!description)
        return;
    const Kiln::ConfigMapping& d = *description;

    sessionId = d.GetValueAsInt("sessionID", 0);
    ownerId = d.GetValueAsInt("ownerID", 0);
    // 0 leaves the number to the settings.
    maxPlayers = d.GetValueAsInt("maxPlayers", 0);
    // 0 is kept at this point, as seatCount would turn it into 1. The settings then supply the
    // number, 4 when they name none; without a settings map it stays 0 and no optional seats are
    // made.
    if (maxPlayers != 0)
        maxPlayers = seatCount(maxPlayers, sessionId);
    // Called before time_for_decision is read: state 5 clears hasDecisionTime, and a time in this
    // description sets it again.
    SetState(d.GetValueAsInt("state", 0));
    if (d.HasKey("sessionName"))
        data->Set("name", d["sessionName"].AsString());
    else if (d.HasKey("name"))
        data->Set("name", d["name"].AsString());

    requiredPlayers = 2;
    if (d.HasMap("settings")) {
        const Ptr<Kiln::Config> settings = d.GetValue("settings");
        data->Remove("settings");
        data->Add("settings", settings.Get());
        // An explicit required_players wins. Otherwise two are needed, plus one for each of user_3
        // and user_4 marked required: with user_3 required and user_4 not, the result is 3.
        if (settings->HasKey("required_players"))
            requiredPlayers = (*settings)["required_players"].AsInt();
        else
            requiredPlayers = 2 + ((*settings)["user_3"].AsString() == "required" ? 1 : 0) +
                              ((*settings)["user_4"].AsString() == "required" ? 1 : 0);
        if (maxPlayers == 0)
            maxPlayers = seatCount(settings->GetValueAsInt("maxPlayers", 4), sessionId);
    }
    if (d.HasKey("status_text"))
        statusText = d["status_text"].AsString();
    if (d.HasKey("updated_at"))
        updatedAt = d["updated_at"].AsLLInt();
    if (d.HasKey("created_at"))
        createdAt = d["created_at"].AsLLInt();
    if (d.HasKey("finished_at"))
        finishedAt = d["finished_at"].AsLLInt();
    if (d.HasKey("is_live"))
        isLive = d["is_live"].AsBool();
    if (d.HasKey("time_for_decision")) {
        decisionTime = d["time_for_decision"].AsLLInt();
        hasDecisionTime = true;
    }
    if (d.HasKey("auto_start"))
        autoStart = d["auto_start"].AsBool();

    // A known user's object is reused; a new one is dropped when it has no account. HasOnlineUser
    // is asked again because an element may lack userID and still describe someone already listed.
    for (const Ptr<Kiln::Config>& element : d.GetValueAsSeq("users")) {
        if (!element || !element->IsMap())
            continue;
        Ptr<LobbyOnlineAccount> user;
        if (element->HasKey("userID"))
            user = GetOnlineUserByID((*element)["userID"].AsInt());
        if (!user) {
            user = new LobbyOnlineAccount(element->AsMapping());
            if (!user->account)
                continue;
            if (!HasOnlineUser(user->GetUserID()))
                users.push_back(user);
        }
        const int id = user->GetUserID();
        if (element->GetValueAsBool("on_turn"))
            usersOnTurn.insert(id);
        if (element->GetValueAsBool("is_ai"))
            aiUsers.insert(id);
        if (element->GetValueAsBool("left_game"))
            leftUsers.insert(id);
    }

    // The list starts with maxPlayers optional seats. Descriptions then fill it from the front and
    // lengthen it if needed: maxPlayers 2 with 4 described seats gives 4 entries.
    for (int i = 0; i < maxPlayers; ++i)
        slots.push_back(optionalSeat());
    if (d.HasKey("slots")) {
        hasSlots = true;
        const Kiln::Config::Seq& described = d.GetValueAsSeq("slots");
        size_t count = described.size();
        if (count > size_t(kMaxSeats)) {
            S3E_TRACE("TEV", "MultiplayerSession %d: %d seats described, the first %d taken", int(sessionId),
                      int(count), int(kMaxSeats));
            count = size_t(kMaxSeats);
        }
        for (size_t i = 0; i < count; ++i) {
            if (slots.size() <= i)
                slots.push_back(optionalSeat());
            slots[i].Init(described[i].Get(), this);
        }
    } else {
        // Without described seats, the earliest to join gets the first seat.
        sortUsersByJoinTime();
        seatUsersInOrder();
    }

    for (const auto& [key, value] : d.GetValueAsMap("reservations")) {
        int32_t id = 0;
        if (!value || !ParseReservationKey(key, id)) {
            S3E_TRACE("TEV", "MultiplayerSession %d: reservation key \"%s\" is not a user id and is skipped",
                      int(sessionId), key.c_str());
            continue;
        }
        Kiln::String login;
        int seat = -1;
        if (value->IsMap()) {
            login = value->GetValueAsString("login");
            seat = value->GetValueAsInt("slotID", -1);
        } else {
            login = value->AsString();
        }
        // Recorded even when the seat number lies beyond the list, in which case no seat is
        // marked.
        AddReservation(id, login, seat);
        if (seat >= 0) {
            if (size_t(seat) < slots.size()) {
                slots[size_t(seat)].reservedLogin = login;
                slots[size_t(seat)].status = 1;
            }
            continue;
        }
        // A reservation without a seat takes the first entry that is either held by a user of that
        // login or free, with no other login and no name. If none is found, it gets an entry of
        // its own at the end.
        const auto free = std::find_if(slots.begin(), slots.end(), [&login](const LobbySlot& s) {
            return s.user ? s.user->GetLogin() == login : s.reservedLogin.isEmpty() && s.name.isEmpty();
        });
        if (free != slots.end()) {
            free->reservedLogin = login;
            free->status = 1;
        } else {
            slots.push_back(seatlessEntry(nullptr, login));
        }
    }

    // The first seats up to the required count become required; reserved seats are
    // passed over and do not count.
    const int required = settingsRequiredPlayers();
    // The limit is on the seat's index. With 2 required and seat 0 reserved, seat 0 is passed
    // over, seat 1 becomes required and the loop ends at seat 2.
    for (size_t i = 0; i < slots.size() && i < size_t(std::max(maxPlayers, 0)); ++i) {
        if (slots[i].status == 1)
            continue;
        if (i >= size_t(std::max(required, 0)))
            break;
        slots[i].status = 0;
    }

    // Without the key the earlier invitations stay; with it they are replaced. A null element
    // still adds a blank entry, so the count matches the description.
    if (d.HasKey("invites")) {
        invites.clear();
        for (const Ptr<Kiln::Config>& element : d.GetValueAsSeq("invites")) {
            InviteData invite;
            if (element) {
                invite.userId = element->GetValueAsInt("user_id", 0);
                invite.login = element->GetValueAsString("login");
            }
            invites.push_back(invite);
        }
    }

    minRank = d.GetValueAsInt("rank_low", 0);
    maxRank = d.GetValueAsInt("rank_high", 0);
    minRep = d.GetValueAsInt("rep_low", 0);
    maxRep = d.GetValueAsInt("rep_high", 0);
}

// Brings the list up to maxPlayers entries, makes enough free seats required, and sorts. It can
// move or reallocate the entries, so iterators and references into slots must not be used after
// it.
void MultiplayerSession::SortLobbySlots()
{
    const int required = settingsRequiredPlayers();
    int requiredSeats = 0;
    for (int i = 0; i < maxPlayers; ++i) {
        if (size_t(i) < slots.size()) {
            if (slots[size_t(i)].status == 0)
                ++requiredSeats;
        } else {
            slots.push_back(optionalSeat());
        }
    }
    // Reserved seats without a user count toward the required number; optional ones are converted.
    // With 3 required, no users and statuses 0, 1, 2, the count starts at 1, the reserved seat
    // makes it 2, and the optional seat turns to 0 and makes it 3.
    if (int(users.size()) < required && requiredSeats < required)
        for (LobbySlot& seat : slots) {
            if (requiredSeats >= required)
                break;
            if (seat.user)
                continue;
            if (seat.status == 1) {
                ++requiredSeats;
            } else if (seat.status == 2) {
                seat.status = 0;
                ++requiredSeats;
            }
        }
    // Stable: seats that compare equal keep the order they had.
    std::stable_sort(slots.begin(), slots.end(), [](const LobbySlot& a, const LobbySlot& b) {
        // Numbered seats come first, by id. Among the rest, users come first, earliest join first,
        // and then empty entries by status: required, reserved, optional.
        if ((a.id == -1) != (b.id == -1))
            return b.id == -1;
        if (a.id != -1)
            return a.id < b.id;
        if (bool(a.user) != bool(b.user))
            return bool(a.user);
        if (a.user)
            return a.user->joinedAt < b.user->joinedAt;
        return a.status < b.status;
    });
}

void MultiplayerSession::UpdateSlotsAfterStart(Ptr<Kiln::ConfigSequence> seats)
{
    if (!seats) {
        sortUsersByJoinTime();
        seatUsersInOrder();
        return;
    }
    // Seats described at the start replace the lobby's entries. An element that is not a map still
    // makes a seat, so that id stays equal to the index.
    slots.clear();
    hasSlots = true;
    const Kiln::Config::Seq& described = seats->GetNodes();
    size_t count = described.size();
    if (count > size_t(kMaxSeats)) {
        S3E_TRACE("TEV", "MultiplayerSession %d: %d seats at the start, the first %d taken", int(sessionId), int(count),
                  int(kMaxSeats));
        count = size_t(kMaxSeats);
    }
    for (size_t i = 0; i < count; ++i) {
        const Ptr<Kiln::Config>& element = described[i];
        LobbySlot seat;
        if (element && element->IsMap()) {
            seat.name = element->GetValueAsString("name");
            // Taken as the node it is, without the JSON text reading of LobbySlot::Init.
            seat.settings = element->AsMapping()->GetValue("settings");
            seat.userId = element->GetValueAsInt("user_id", 0);
        } else {
            seat.userId = 0;
        }
        seat.user = GetOnlineUserByID(seat.userId);
        seat.id = int32_t(i);
        if (seat.user)
            seat.user->hasSlot = true;
        slots.push_back(seat);
    }
}

// ---- Identity, state and settings -------------------------------------------------------------

int MultiplayerSession::GetState() const
{
    return data->HasKey("state") ? (*data)["state"].AsInt() : 0;
}

void MultiplayerSession::SetState(int state)
{
    data->Set("state", state);
    if (state == 5)
        hasDecisionTime = false;
}

bool MultiplayerSession::IsInFinishedState() const
{
    return data->HasKey("state") && (*data)["state"].AsInt() == 2;
}

bool MultiplayerSession::IsInLockedState() const
{
    return data->HasKey("state") && (*data)["state"].AsInt() == 6;
}

Kiln::String MultiplayerSession::GetName() const
{
    // NoName stands for a missing key; a name that was set to empty text comes back empty.
    return data->HasKey("name") ? (*data)["name"].AsString() : Kiln::String("NoName");
}

void MultiplayerSession::SetName(const Kiln::String& name)
{
    data->Set("name", name);
}

Ptr<Kiln::ConfigMapping> MultiplayerSession::GetSettings() const
{
    // A settings node that is not a map counts as none.
    const Ptr<Kiln::Config> settings = data->GetValue("settings");
    return settings && settings->IsMap() ? Ptr<Kiln::ConfigMapping>(settings->AsMapping()) : nullptr;
}

void MultiplayerSession::SetSettings(Ptr<Kiln::ConfigMapping> settings)
{
    // Null leaves the session without settings, and settingsRequiredPlayers then answers 2.
    data->Remove("settings");
    if (settings)
        data->Add("settings", settings.Get());
}

void MultiplayerSession::SetAutoStart(bool value)
{
    autoStart = value;
    if (Ptr<Kiln::ConfigMapping> settings = GetSettings())
        settings->Set("autostart", value);
}

int MultiplayerSession::settingsRequiredPlayers() const
{
    // Reads the required_players key alone; user_3 and user_4, which UpdateWith counts into
    // requiredPlayers, play no part.
    const Ptr<Kiln::ConfigMapping> settings = GetSettings();
    return settings ? settings->GetValueAsInt("required_players", 2) : 2;
}

// ---- Users ------------------------------------------------------------------------------------

void MultiplayerSession::sortUsersByJoinTime()
{
    std::stable_sort(
        users.begin(), users.end(),
        [](const Ptr<LobbyOnlineAccount>& a, const Ptr<LobbyOnlineAccount>& b) { return a->joinedAt < b->joinedAt; });
}

void MultiplayerSession::seatUsersInOrder()
{
    // Stops at the shorter list, so users beyond the last seat get none.
    for (size_t i = 0; i < users.size() && i < slots.size(); ++i)
        slots[i].user = users[i];
}

std::vector<LobbySlot>::iterator MultiplayerSession::seatOf(int userId)
{
    // Matches the joined user or the stored id, so a seat described for someone not yet joined is
    // found too. The iterator is good until slots changes.
    return std::find_if(slots.begin(), slots.end(), [userId](const LobbySlot& seat) {
        // An empty seat's id of -1 names nobody.
        return (seat.user && seat.user->GetUserID() == userId) || (userId != -1 && seat.userId == userId);
    });
}

void MultiplayerSession::AddOnlineUser(Ptr<LobbyOnlineAccount> user, int seat)
{
    if (!user || HasOnlineUser(user->GetUserID()))
        return;
    users.push_back(user);
    if (seat >= 0)
        user->hasSlot = true;
    const Kiln::String login = user->GetLogin();
    // A seat reserved for another login is refused. With seat -1 this can pick the entry waiting
    // for this login.
    const auto free = std::find_if(slots.begin(), slots.end(), [seat, &login](const LobbySlot& s) {
        return !s.user && s.id == seat && (s.reservedLogin.isEmpty() || s.reservedLogin == login);
    });
    if (free != slots.end()) {
        free->user = user;
        free->userId = user->GetUserID();
    } else if (seat == -1 && !slots.empty()) {
        LobbySlot entry = seatlessEntry(user, Kiln::String());
        slots.push_back(entry);
    } else if (seat != -1 && !slots.empty()) {
        // A seat the session lacks (or cannot give this user) would leave the user in no
        // seat and no panel: the user waits without one.
        S3E_TRACE("TEV",
                  "MultiplayerSession %d: user %d joined at seat %d, which is not free; seated among the waiting",
                  int(sessionId), int(user->GetUserID()), seat);
        user->hasSlot = false;
        slots.push_back(seatlessEntry(user, Kiln::String()));
    }
    // The user has taken up a seatless reservation.
    slots.erase(std::remove_if(slots.begin(), slots.end(),
                               [&login](const LobbySlot& s) {
                                   return !s.user && s.id == -1 && !s.reservedLogin.isEmpty() &&
                                          s.reservedLogin == login;
                               }),
                slots.end());
    SortLobbySlots();
}

void MultiplayerSession::AddOnlineUser(Ptr<Kiln::OnlineAccount> account, int seat)
{
    if (!account || HasOnlineUser(account->GetUserID()))
        return;
    AddOnlineUser(Ptr<LobbyOnlineAccount>(new LobbyOnlineAccount(account.Get())), seat);
}

void MultiplayerSession::RemoveOnlineUser(int userId)
{
    const auto joined = std::find_if(users.begin(), users.end(),
                                     [userId](const Ptr<LobbyOnlineAccount>& u) { return userIdOf(u) == userId; });
    if (joined != users.end())
        users.erase(joined);
    bool seatWasReserved = false;
    const auto seat = seatOf(userId);
    if (seat != slots.end()) {
        // Read before the entry may be erased, as erase leaves the iterator invalid.
        seatWasReserved = !seat->reservedLogin.isEmpty();
        seat->user = nullptr;
        seat->userId = -1;
        if (seat->id == -1 && seat->reservedLogin.isEmpty())
            slots.erase(seat);
    }
    if (!seatWasReserved) {
        // Joining consumed the seatless reservation's entry, so it is put back here; a seat that
        // kept its reserved login already stands for it.
        const auto reservation = reservations.find(userId);
        if (reservation != reservations.end() && reservation->second.slotId == -1)
            slots.push_back(seatlessEntry(nullptr, reservation->second.login));
    }
    SortLobbySlots();
}

void MultiplayerSession::RemoveOnlineUser(Ptr<LobbyOnlineAccount> user)
{
    if (user)
        RemoveOnlineUser(user->GetUserID());
}

bool MultiplayerSession::HasOnlineUser(int userId) const
{
    return GetOnlineUserByID(userId) != nullptr;
}

bool MultiplayerSession::HasOnlineUser(Ptr<LobbyOnlineAccount> user) const
{
    return user && HasOnlineUser(user->GetUserID());
}

bool MultiplayerSession::HasOnlineUser(const Kiln::String& login) const
{
    return std::any_of(users.begin(), users.end(),
                       [&login](const Ptr<LobbyOnlineAccount>& u) { return u->account && u->GetLogin() == login; });
}

Ptr<LobbyOnlineAccount> MultiplayerSession::GetOnlineUserByID(int userId) const
{
    for (const Ptr<LobbyOnlineAccount>& user : users)
        if (user->account && user->GetUserID() == userId)
            return user;
    return nullptr;
}

std::vector<Ptr<LobbyOnlineAccount>> MultiplayerSession::GetOnlineUsersWithReservation() const
{
    std::vector<Ptr<LobbyOnlineAccount>> found;
    for (const Ptr<LobbyOnlineAccount>& user : users)
        if (user->GetUserID() != ownerId && reservations.count(user->GetUserID()))
            found.push_back(user);
    return found;
}

std::vector<Ptr<LobbyOnlineAccount>> MultiplayerSession::GetOnlineUsersWithoutReservation() const
{
    std::vector<Ptr<LobbyOnlineAccount>> found;
    for (const Ptr<LobbyOnlineAccount>& user : users)
        if (user->GetUserID() != ownerId && !reservations.count(user->GetUserID()))
            found.push_back(user);
    return found;
}

std::vector<int32_t> MultiplayerSession::GetUsersWithReservationOrJoined() const
{
    std::vector<int32_t> ids;
    // Reservations come first, then joined users not listed yet, so an id appears once.
    for (const auto& entry : reservations)
        ids.push_back(entry.first);
    for (const Ptr<LobbyOnlineAccount>& user : users)
        if (std::find(ids.begin(), ids.end(), user->GetUserID()) == ids.end())
            ids.push_back(user->GetUserID());
    return ids;
}

std::set<Kiln::String> MultiplayerSession::GetNotFilledReservations() const
{
    std::set<Kiln::String> logins;
    for (const auto& entry : reservations)
        if (!HasOnlineUser(entry.second.login))
            logins.insert(entry.second.login);
    return logins;
}

bool MultiplayerSession::CanJoinSession(int userId) const
{
    if (HasOnlineUser(userId) || int(users.size()) >= maxPlayers)
        return false;
    if (reservations.count(userId))
        return true;
    // Reservations and unreserved joiners take up places, and the 1 stands for the owner, whom
    // that list leaves out. With maxPlayers 4, one reservation and one unreserved user make 3 and
    // the join is allowed; a second reservation makes 4 and it is not. Joined users with a
    // reservation are counted through the reservation.
    return int(reservations.size() + GetOnlineUsersWithoutReservation().size()) + 1 < maxPlayers;
}

int MultiplayerSession::GetIdOfReplacement(int userId) const
{
    if (userId == 0)
        return 0;
    Ptr<LobbyOnlineAccount> current = GetOnlineUserByID(userId);
    if (!current)
        return userId;
    int currentId = userId;
    // Replacements may name each other in a circle: a user is never visited twice.
    std::set<const LobbyOnlineAccount*> visited{current.Get()};
    // Follows the chain of replacements: if 7 left and was replaced by 9, who left and was
    // replaced by 12, the answer is 12. If 9 has no replacement, it is 9. Where 9 is in turn
    // replaced by 7, the visited set stops the walk at 9.
    while (current->leftGame) {
        const auto next = std::find_if(users.begin(), users.end(), [&](const Ptr<LobbyOnlineAccount>& u) {
            return u != current && u->replacementFor == currentId;
        });
        if (next == users.end() || !visited.insert(next->Get()).second)
            break;
        current = *next;
        currentId = current->GetUserID();
    }
    return currentId;
}

// ---- Seats ----------------------------------------------------------------------------------

const LobbySlot& MultiplayerSession::GetSlot(int seat) const
{
    // Static so that the returned reference stays valid; unknown numbers share this one entry. For
    // -1 the first waiting entry is returned, if there is one.
    static const LobbySlot invalid;
    for (const LobbySlot& slot : slots)
        if (slot.id == seat)
            return slot;
    return invalid;
}

void MultiplayerSession::ChangeSlot(int userId, int seat)
{
    const Ptr<LobbyOnlineAccount> user = GetOnlineUserByID(userId);
    const auto current = seatOf(userId);
    if (current != slots.end()) {
        // Already seatless: nothing moves.
        if (seat == -1 && current->id == -1)
            return;
        // The old seat is freed before the target is looked up, because erasing an entry
        // invalidates iterators into slots.
        current->user = nullptr;
        current->userId = -1;
        if (current->id == -1)
            slots.erase(current);
    }
    const auto target = std::find_if(slots.begin(), slots.end(), [seat](const LobbySlot& s) { return s.id == seat; });
    if (target != slots.end()) {
        target->user = user;
        target->userId = userId;
    } else if (seat == -1) {
        slots.push_back(seatlessEntry(user, Kiln::String()));
    } else if (user) {
        // No seat has that number: the user waits without one rather than vanish from the seats.
        S3E_TRACE("TEV",
                  "MultiplayerSession %d: user %d moved to seat %d, which does not exist; seated among the waiting",
                  int(sessionId), int(userId), seat);
        user->hasSlot = false;
        slots.push_back(seatlessEntry(user, Kiln::String()));
    }
    SortLobbySlots();
}

bool MultiplayerSession::HasSlot(int userId) const
{
    // Waiting entries have id -1 and do not count as a seat.
    return GetSlotIdForUser(userId) != -1;
}

int MultiplayerSession::GetSlotIdForUser(int userId) const
{
    for (const LobbySlot& seat : slots)
        if (seat.id >= 0 && (seat.userId == userId || (seat.user && seat.user->GetUserID() == userId)))
            return seat.id;
    return -1;
}

int MultiplayerSession::GetReservedSlotCount(bool named) const
{
    // Counts reserved entries without a user: those with a seat name when named is true, those
    // without one when it is false.
    return int(std::count_if(slots.begin(), slots.end(), [named](const LobbySlot& s) {
        return !s.user && !s.reservedLogin.isEmpty() && s.name.isEmpty() != named;
    }));
}

int MultiplayerSession::GetUnassignedPlayerCount() const
{
    return int(
        std::count_if(slots.begin(), slots.end(), [](const LobbySlot& s) { return s.user && s.name.isEmpty(); }));
}

// ---- Reservations and invitations -------------------------------------------------------------

void MultiplayerSession::AddReservation(int userId, const Kiln::String& login, int seat)
{
    // A second reservation for the same id replaces the first. Slots are not touched; UpdateWith
    // marks the seats itself.
    reservations[userId] = Reservation(login, seat);
}

const Reservation* MultiplayerSession::GetReservation(int userId) const
{
    // The pointer is good until that reservation is removed.
    const auto it = reservations.find(userId);
    return it == reservations.end() ? nullptr : &it->second;
}

void MultiplayerSession::RemoveReservation(const Kiln::String& login)
{
    // Several ids may hold the same login, so the loop goes on after a match, from the iterator
    // erase returns.
    for (auto it = reservations.begin(); it != reservations.end();)
        it = it->second.login == login ? reservations.erase(it) : std::next(it);
}

bool MultiplayerSession::HasInviteFor(int userId) const
{
    return std::any_of(invites.begin(), invites.end(), [userId](const InviteData& i) { return i.userId == userId; });
}

// ---- Chat and messages ------------------------------------------------------------------------

int MultiplayerSession::GetUnseenChatCount() const
{
    // A negative count from the group is given as 0.
    return chatGroup ? std::max(0, int(chatGroup->GetUnseenMsgsCnt())) : 0;
}

void MultiplayerSession::AddReceivedMsg(const LobbyMsg& message)
{
    // The message belongs to the caller, so the session stores its own clone; without a clone
    // nothing is added.
    if (Ptr<Kiln::NetMessage> copy = Kiln::NetClient::CloneMessage(message))
        lobbyMsgs.push_back(copy);
}

}  // namespace TEV
