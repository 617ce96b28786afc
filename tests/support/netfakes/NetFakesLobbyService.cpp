/*
 * Plays one lobby for several clients of a loopback test. Each attached server hands its envelopes
 * to Handle, which changes the shared sessions under one mutex and returns what that server's
 * client is to receive. Changes that concern other clients are queued by Tell and sent by the
 * thread that runs Relay, so no handler calls into another client's server. A session goes from
 * create through joins to start, and only a started one can be loaded. Refused requests leave a
 * line in the refusals, and of these the lobby answers only a refused load.
 */
#include "NetFakesLobbyService.h"

#include <algorithm>

namespace netfakes {

namespace {

// Reads any of the three integer kinds as 32 bits. A null mapping, a missing key or a value of
// another kind gives `absent`, so callers need not check for data first.
int32_t intOf(Node const* data, char const* key, int32_t absent)
{
    Node const* value = data ? data->Find(key) : nullptr;
    return value && (value->kind == Node::INT || value->kind == Node::LONG_LONG || value->kind == Node::UNSIGNED)
               ? int32_t(value->integer)
               : absent;
}

// A null seat stands for a free slot: the node then has no "user_id" entry at all, rather than one
// with a placeholder value.
Node seatNode(int32_t slot, LobbyService::Seat const* seat)
{
    Node node = Node::Mapping({{"id", Node::Int(slot)}, {"name", Node::Text("seat")}});
    if (seat)
        node.entries.emplace_back("user_id", Node::Int(seat->user));
    return node;
}

// Lists all slots up to maxPlayers in slot order, free ones included. With maxPlayers 4 and seats
// in slots 2 and 0, the result is four nodes with ids 0 to 3, of which 1 and 3 carry no user.
Node slotsOf(LobbyService::Session const& session)
{
    Node slots = Node::Sequence();
    for (int32_t slot = 0; slot < session.maxPlayers; ++slot) {
        auto const seat = std::find_if(session.seats.begin(), session.seats.end(),
                                       [slot](LobbyService::Seat const& s) { return s.slot == slot; });
        slots.items.push_back(seatNode(slot, seat == session.seats.end() ? nullptr : &*seat));
    }
    return slots;
}

// The pointer goes into the session's own vector, so it holds only until a seat is added; the
// callers here just test it for null.
LobbyService::Seat const* seatOf(LobbyService::Session const& session, int32_t user)
{
    for (LobbyService::Seat const& seat : session.seats)
        if (seat.user == user)
            return &seat;
    return nullptr;
}

}  // namespace

// The thread starts while the later members are still being constructed. That works because Relay
// uses only lock, relayWake, relays and stopping, which are declared before relayThread; keep that
// order, and keep Relay away from the members below it.
LobbyService::LobbyService(int32_t firstSessionId, int32_t seed_)
    : relayThread([this] { Relay(); }), nextSessionId(firstSessionId), seed(seed_)
{
}

LobbyService::~LobbyService()
{
    // The responders capture this service, so they are taken off the servers before anything is
    // torn down. The servers are held by plain pointer and must therefore still exist when the
    // service is destroyed.
    for (auto& [user, client] : clients)
        if (client.server)
            client.server->AnswerWith(nullptr);
    {
        // Setting the flag under the lock keeps it from slipping in between Relay's check of the
        // condition and its sleep, where the wake-up would be lost. The lock is released again
        // before the join, since Relay needs it to see the flag and return.
        std::lock_guard<std::mutex> hold(lock);
        stopping = true;
    }
    relayWake.notify_all();
    relayThread.join();
}

// Sends the queued envelopes one at a time and in queue order, so the clients get updates in the
// order in which the requests were handled.
void LobbyService::Relay()
{
    std::unique_lock<std::mutex> hold(lock);
    for (;;) {
        relayWake.wait(hold, [this] { return stopping || !relays.empty(); });
        // Stopping wins over a filled queue: envelopes still waiting at that point are dropped.
        if (stopping)
            return;
        // The entry leaves the queue while the lock is held, because handlers may append to the
        // queue as soon as it is released.
        std::pair<GameServer*, Node> next = std::move(relays.front());
        relays.pop_front();
        // Send runs without the lock. Handlers take this lock while already under their server's
        // lock, so holding it across a call into a server would make them wait for that call and
        // invite a deadlock.
        hold.unlock();
        next.first->Send({next.second});
        hold.lock();
    }
}

// Attaching a user id again replaces its server and login but keeps an avatar set earlier.
void LobbyService::Attach(GameServer& server, int32_t userId, std::string const& login, GameServer::Responder more)
{
    {
        std::lock_guard<std::mutex> hold(lock);
        // The client is entered before the responder is installed, so the first envelope already
        // finds its login, and the lock is released before the server is called.
        clients[userId].server = &server;
        clients[userId].login = login;
    }
    server.AnswerWith([this, userId, more](Envelope const& envelope) {
        std::vector<Node> answers = Handle(userId, envelope);
        // The chained responder sees every envelope, also those the lobby has answered. It runs
        // after Handle has released the service's lock, and its answers follow the lobby's.
        if (more) {
            std::vector<Node> chained = more(envelope);
            answers.insert(answers.end(), chained.begin(), chained.end());
        }
        return answers;
    });
}

void LobbyService::SetAvatar(int32_t userId, std::string const& avatar)
{
    // May come before Attach: the entry made here has no server yet, and Tell passes over such
    // clients. Seats copy the avatar when they are taken, so a seat that already exists keeps its
    // old one.
    std::lock_guard<std::mutex> hold(lock);
    clients[userId].avatar = avatar;
}

std::vector<LobbyService::Session> LobbyService::Sessions() const
{
    std::lock_guard<std::mutex> hold(lock);
    std::vector<Session> out;
    // The map is ordered by id, so the copies come out in ascending session id.
    for (auto const& [id, session] : sessions)
        out.push_back(session);
    return out;
}

std::vector<Node> LobbyService::Creates() const
{
    std::lock_guard<std::mutex> hold(lock);
    return creates;
}

std::vector<std::string> LobbyService::Refusals() const
{
    std::lock_guard<std::mutex> hold(lock);
    return refusals;
}

int LobbyService::LoadsAnswered(int32_t userId) const
{
    std::lock_guard<std::mutex> hold(lock);
    // Looked up with find, since operator[] would insert an entry and cannot be used in a const
    // method.
    auto const found = loads.find(userId);
    return found == loads.end() ? 0 : found->second;
}

void LobbyService::KeepEvent(int32_t sessionId, int32_t eventId, std::string const& archived)
{
    std::lock_guard<std::mutex> hold(lock);
    auto const found = sessions.find(sessionId);
    // An event for an unknown session is dropped without a refusal line.
    if (found == sessions.end())
        return;
    // Only the first event's id is stored; the ids of later events are not, so a reader can number
    // them only by position. Events kept as 7, 8 and 9 give firstEventId 7 and three entries.
    if (found->second.events.empty())
        found->second.firstEventId = eventId;
    found->second.events.push_back(archived);
}

std::vector<Node> LobbyService::Results(int32_t userId) const
{
    std::lock_guard<std::mutex> hold(lock);
    auto const found = results.find(userId);
    return found == results.end() ? std::vector<Node>{} : found->second;
}

Node LobbyService::RankAnswer(int32_t userId)
{
    // The numbers belong together: 150 plus a win of 30 times 1.5 gives 195, which is past the 190
    // of "rank_3" and short of the 400 of "rank_4", hence the new rank 3. Change one and the
    // others must follow.
    Node update = Node::Mapping(
        {{"playerInfoOld",
          Node::Mapping({{"rank", Node::Int(2)}, {"rankScore", Node::Int(150)}, {"userID", Node::Int(userId)}})},
         {"playerInfoNew", Node::Mapping({{"newRank", Node::Int(3)}, {"newRankScore", Node::Int(195)}})},
         {"ranks", Node::Mapping({{"rank_2", Node::Int(100)}, {"rank_3", Node::Int(190)}, {"rank_4", Node::Int(400)}})},
         {"criterions", Node::Sequence({Node::Mapping({{"name", Node::Text("multiplier")},
                                                       {"image", Node::Text("common/avatar_frame_common.png")},
                                                       {"multiplier", Node::Text("1.5")}}),
                                        Node::Mapping({{"name", Node::Text("win")},
                                                       {"image", Node::Text("common/avatar_frame_common.png")},
                                                       {"score", Node::Int(30)}})})}});
    return GameServer::LobbyEnvelope("KILN_ServerUpdateUserRankResponseMessage",
                                     Node::Mapping({{"main", Node::Mapping({{"updateConfig", update}})}}));
}

Node LobbyService::Describe(Seat const& seat)
{
    Node user = Node::Mapping({{"userID", Node::Int(seat.user)}, {"login", Node::Text(seat.login)}});
    // The entry is left out when there is no picture, so a receiver sees a missing key and not an
    // empty text.
    if (!seat.avatar.empty())
        user.entries.emplace_back("avatar", Node::Text(seat.avatar));
    return user;
}

Node LobbyService::Describe(Session const& session)
{
    Node users = Node::Sequence();
    for (Seat const& seat : session.seats)
        users.items.push_back(Describe(seat));
    return Node::Mapping({{"sessionID", Node::Int(session.id)},
                          {"ownerID", Node::Int(session.owner)},
                          {"state", Node::Int(session.state)},
                          {"name", Node::Text(session.name)},
                          {"maxPlayers", Node::Int(session.maxPlayers)},
                          {"is_live", Node::Bool(session.live)},
                          {"settings", session.settings},
                          {"users", users},
                          {"slots", slotsOf(session)}});
}

// Needs the lock held, as it reads clients and appends to relays. It does not wake the relay
// thread; Handle does so once it has released the lock.
void LobbyService::Tell(int32_t sender, Node const& envelope, std::vector<Node>& answers)
{
    for (auto const& [user, client] : clients) {
        if (user == sender)
            answers.push_back(envelope);
        else if (client.server)
            relays.emplace_back(client.server, envelope);
    }
}

Node LobbyService::ListAnswer() const
{
    Node open = Node::Sequence();
    Node running = Node::Sequence();
    // State 0 goes to the open list and any other state to the running one.
    for (auto const& [id, session] : sessions)
        (session.state == 0 ? open : running).items.push_back(Describe(session));
    return GameServer::LobbyEnvelope(
        "TEV_LobbyGetListResponse",
        Node::Mapping({{"timestamp", Node::Text("1")},
                       {"session_list", Node::Mapping({{"open_sessions", open}, {"running_sessions", running}})}}));
}

// Needs the lock held by the caller. Both outcomes use the same "session_loaded" envelope: a
// refusal carries "error" beside the session id, a success the full record.
Node LobbyService::LoadAnswer(int32_t userId, int32_t sessionId)
{
    auto const found = sessions.find(sessionId);
    Node data = Node::Mapping({{"sessionID", Node::Int(sessionId)}});
    // The order of the tests matters, since the iterator may be read only after it is known not to
    // be the end. An open session is refused even to a user seated in it.
    if (found == sessions.end() || found->second.state != 1 || !seatOf(found->second, userId)) {
        refusals.push_back("load " + std::to_string(sessionId) + ": not a running session of user " +
                           std::to_string(userId));
        data.entries.emplace_back("error", Node::Text("session_not_found"));
    } else {
        Session const& session = found->second;
        Node users = Node::Sequence();
        for (Seat const& seat : session.seats) {
            users.items.push_back(Node::Mapping({{"userID", Node::Int(seat.user)},
                                                 {"login", Node::Text(seat.login)},
                                                 {"type", Node::Int(0)},
                                                 {"slot", Node::Int(seat.slot)}}));
            if (!seat.avatar.empty())
                users.items.back().entries.emplace_back("avatar", Node::Text(seat.avatar));
        }
        data.entries.emplace_back("seed", Node::Int(seed));
        data.entries.emplace_back("version", Node::Int(150));
        data.entries.emplace_back("sessionName", Node::Text(session.name));
        data.entries.emplace_back("user_events_seen", Node::Int(-1));
        data.entries.emplace_back("settings", session.settings);
        data.entries.emplace_back("users", users);
        Node events = Node::Sequence();
        for (std::string const& event : session.events)
            events.items.push_back(Node::Text(event));
        data.entries.emplace_back("firstEventId", Node::Int(session.firstEventId));
        data.entries.emplace_back("events", events);
        // Counted on success only, so a refused load does not show in LoadsAnswered.
        ++loads[userId];
    }
    return Node::Mapping({{"query", Node::Text("session_loaded")}, {"data", data}});
}

// Runs on the attached server's thread, under that server's own lock.
std::vector<Node> LobbyService::Handle(int32_t userId, Envelope const& envelope)
{
    std::vector<Node> answers;
    {
        // Held for the whole request, so that a check and the change based on it are one step even
        // when several servers deliver envelopes at once.
        std::lock_guard<std::mutex> hold(lock);
        Node const* data = envelope.Data();
        std::string const name = envelope.MessageId();
        int32_t const sessionId = intOf(data, "session_id", -1);
        // Looked up once for the join and start branches, which both test it against the end
        // before use.
        auto const session = sessions.find(sessionId);
        if (name == "TEV_LobbyGetListRequest") {
            int32_t running = 0;
            for (auto const& [id, s] : sessions)
                running += s.state == 1;
            answers.push_back(ListAnswer());
            answers.push_back(GameServer::LobbyEnvelope(
                "TEV_LobbyNumbersUpdate", Node::Mapping({{"users_online", Node::Int(int32_t(clients.size()))},
                                                         {"running_sessions", Node::Int(running)}})));
        } else if (name == "TEV_LobbyCreateSessionRequest" && data) {
            // Recorded before the check, so that a refused request is kept as well.
            creates.push_back(*data);
            std::string const fault = CreateSessionRequestFault(*data);
            if (!fault.empty()) {
                refusals.push_back("create: " + fault);
            } else {
                Session made;
                // The id is drawn only for an accepted request, so refusals leave no gaps: with a
                // first id of 30, an accepted, a refused and an accepted create give 30 and 31.
                made.id = nextSessionId++;
                made.owner = userId;
                Node const* title = data->Find("name");
                made.name = title && title->kind == Node::TEXT ? title->text : "session";
                Node const* live = data->Find("is_live");
                made.live = live && live->flag;
                made.maxPlayers = intOf(data, "max_players", 4);
                if (Node const* settings = data->Find("settings"))
                    made.settings = *settings;
                // The creator takes slot 0 at once, so a new session is never without a seat.
                made.seats.push_back({userId, clients[userId].login, 0, clients[userId].avatar});
                sessions[made.id] = made;
                Tell(userId,
                     GameServer::LobbyEnvelope("TEV_LobbyNewSessionUpdate",
                                               Node::Mapping({{"sessionID", Node::Int(made.id)},
                                                              {"sess_type", Node::Int(0)},
                                                              {"sess_config", Describe(made)}})),
                     answers);
            }
        } else if (name == "TEV_LobbyJoinSessionRequest") {
            // Refuses an unknown session, one already started, and a user who has a seat there,
            // which keeps a user to one seat per session.
            if (session == sessions.end() || session->second.state != 0 || seatOf(session->second, userId)) {
                refusals.push_back("join " + std::to_string(sessionId) + ": no open session to join");
            } else {
                Session& s = session->second;
                int32_t slot = intOf(data, "slot_id", -1);
                auto const taken = [&s](int32_t at) {
                    return std::any_of(s.seats.begin(), s.seats.end(),
                                       [at](Seat const& seat) { return seat.slot == at; });
                };
                // A requested slot is honoured if it is in range and free; otherwise the lowest
                // free one is searched. With maxPlayers 4 and slots 0 and 1 taken, a request for
                // slot 1 ends in slot 2.
                if (slot < 0 || slot >= s.maxPlayers || taken(slot))
                    for (slot = 0; slot < s.maxPlayers && taken(slot); ++slot) {
                    }
                // The search stops at maxPlayers when it finds no free slot, so this value means a
                // full session.
                if (slot >= s.maxPlayers) {
                    refusals.push_back("join " + std::to_string(sessionId) + ": full");
                } else {
                    std::string const login = clients[userId].login;
                    s.seats.push_back({userId, login, slot, clients[userId].avatar});
                    Tell(userId,
                         GameServer::LobbyEnvelope("TEV_LobbyUserJoinUpdate",
                                                   Node::Mapping({{"sessionID", Node::Int(s.id)},
                                                                  {"userID", Node::Int(userId)},
                                                                  {"slotID", Node::Int(slot)},
                                                                  {"lobby_user", Describe(s.seats.back())}})),
                         answers);
                }
            }
        } else if (name == "TEV_LobbyStartSessionRequest") {
            if (session == sessions.end() || session->second.owner != userId || session->second.state != 0) {
                refusals.push_back("start " + std::to_string(sessionId) + ": not an open session of user " +
                                   std::to_string(userId));
            } else {
                Session& s = session->second;
                // Set before the updates are built. From here on joins are refused, loads are
                // accepted and the session is listed as running.
                s.state = 1;
                Tell(userId,
                     GameServer::LobbyEnvelope("TEV_LobbyStartUpdate",
                                               Node::Mapping({{"sessionID", Node::Int(s.id)}, {"slots", slotsOf(s)}})),
                     answers);
                Tell(userId,
                     GameServer::LobbyEnvelope("TEV_LobbyStatusUpdate", Node::Mapping({{"sessionID", Node::Int(s.id)},
                                                                                       {"status", Node::Int(1)}})),
                     answers);
            }
        } else if (name == "KQ_KQFinalizeGameSessionMessage") {
            // A result without data is stored as an empty mapping, so the number of results still
            // equals the number of messages.
            results[userId].push_back(data ? *data : Node::Mapping());
            answers.push_back(RankAnswer(userId));
        } else if (name == "KILN_LoadSessionMsg") {
            // This message names its session under "sessionToLoad", so the lookup made above does
            // not serve it.
            answers.push_back(LoadAnswer(userId, intOf(data, "sessionToLoad", -1)));
        }
    }
    // Notified after the lock is released, so the relay thread does not wake just to wait for it.
    // If nothing was queued, its condition sends it back to sleep.
    relayWake.notify_all();
    return answers;
}

}  // namespace netfakes
