// The game server's lobby for loopback tests, shared by the fake game servers of several
// clients (one server per client, each attached with its user): it lists the open and the
// running sessions with the lobby's numbers, stores a create request as a new session and
// tells every client of it, seats a joining user, starts a session for its owner and answers
// a load request of a seated user with "session_loaded" (the settings as created, the seated
// users, the service's seed). What one client's request changes reaches the others from a
// thread of the service's own (a server's responder runs under that server's lock). Another
// responder may be chained after the lobby's, such as the chat service's.
#ifndef NETFAKES_LOBBY_SERVICE_H
#define NETFAKES_LOBBY_SERVICE_H

#include "NetFakesGameServer.h"
#include "NetFakesTree.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace netfakes {

class LobbyService {
public:
    struct Seat {
        int32_t user = 0;
        std::string login;
        int32_t slot = 0;
        // The user's own picture ("avatar"), none when empty.
        std::string avatar;
    };
    struct Session {
        int32_t id = 0;
        int32_t owner = 0;
        std::string name;
        bool live = false;
        int32_t maxPlayers = 4;
        // 0 open, 1 running.
        int32_t state = 0;
        Node settings = Node::Mapping();
        std::vector<Seat> seats;
        int32_t firstEventId = 0;
        std::vector<std::string> events;
    };

    // Sessions get ids from firstSessionId on; every load answer carries the seed.
    LobbyService(int32_t firstSessionId, int32_t seed);
    ~LobbyService();
    LobbyService(LobbyService const&) = delete;
    LobbyService& operator=(LobbyService const&) = delete;

    // Serves the user's lobby on the server; `more` answers what the lobby does not take.
    void Attach(GameServer& server, int32_t userId, std::string const& login, GameServer::Responder more = nullptr);
    // The user's own picture, which every record of the user that the service sends from then
    // on carries ("avatar").
    void SetAvatar(int32_t userId, std::string const& avatar);
    std::vector<Session> Sessions() const;
    // The data of every create request, in order, refused ones included.
    std::vector<Node> Creates() const;
    // What the service refused, one line each ("create: ...", "join 30: full", ...).
    std::vector<std::string> Refusals() const;
    // The load answers sent, per user.
    int LoadsAnswered(int32_t userId) const;
    // The session's events so far, in the form its load answer carries them ("events", from
    // "firstEventId" on): a device that loads later catches up with them.
    void KeepEvent(int32_t sessionId, int32_t eventId, std::string const& archived);

    // The data of every game result ("KQ_KQFinalizeGameSessionMessage") a user sent; each is
    // answered with the user's rank update.
    std::vector<Node> Results(int32_t userId) const;
    // The rank update the service answers a result with: the user goes from rank 2 to 3 for
    // a win of 30 and a game's length multiplier of 1.5.
    static Node RankAnswer(int32_t userId);

    // A session as the lists and the new-session update describe it.
    static Node Describe(Session const& session);
    // A seat's user as the lists and the updates name it.
    static Node Describe(Seat const& seat);

private:
    struct Client {
        GameServer* server = nullptr;
        std::string login;
        std::string avatar;
    };
    std::vector<Node> Handle(int32_t userId, Envelope const& envelope);
    // Every client but the sender gets the envelope from the relay thread; the sender's
    // copy goes into its answers.
    void Tell(int32_t sender, Node const& envelope, std::vector<Node>& answers);
    Node ListAnswer() const;
    Node LoadAnswer(int32_t userId, int32_t sessionId);
    void Relay();

    mutable std::mutex lock;
    std::condition_variable relayWake;
    std::deque<std::pair<GameServer*, Node>> relays;
    bool stopping = false;
    std::thread relayThread;
    int32_t nextSessionId;
    int32_t seed;
    std::map<int32_t, Client> clients;
    std::map<int32_t, Session> sessions;
    std::vector<Node> creates;
    std::vector<std::string> refusals;
    std::map<int32_t, int> loads;
    std::map<int32_t, std::vector<Node>> results;
};

}  // namespace netfakes

#endif
