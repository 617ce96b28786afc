// The game server's chat service for loopback tests, shared by the fake game servers of
// several clients (one server per client, each attached with its user): it answers the
// groups request with the user's groups and unseen counts, pages of a group's messages
// (named by id, by name or by its private users), posts each new line into its group with
// the next id and a UTC-second time stamp and pushes it to every member, the sender
// included, and records the seen marks. A message resent under an id it has handled is not
// handled again. Scripted per test: its groups, a failed page, a push into any group.
#ifndef NETFAKES_CHAT_SERVICE_H
#define NETFAKES_CHAT_SERVICE_H

#include "NetFakesGameServer.h"
#include "NetFakesTree.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace netfakes {

class ChatService {
public:
    struct Line {
        int32_t id = 0;
        int32_t author = 0;
        std::string login;
        std::string text;
        int64_t timestamp = 0;
    };
    struct Group {
        int32_t id = 0;
        std::string name;
        int32_t sessionId = 0;
        // The members; a private pair lists its two users.
        std::vector<int32_t> members;
        bool isPrivate = false;
        std::vector<Line> lines;
    };

    ChatService();
    ~ChatService();
    ChatService(ChatService const&) = delete;
    ChatService& operator=(ChatService const&) = delete;

    void AddGroup(Group group);
    // The next page asked of the group answers "_result" 2.
    void FailNextPage(int32_t groupId);
    // Serves the user's chat on the server (the server's responder).
    void Attach(GameServer& server, int32_t userId, std::string const& login);
    // The same, for a responder that serves more than the chat (the lobby's chains it).
    GameServer::Responder Serve(GameServer& server, int32_t userId, std::string const& login);
    // Pushes a line into the group to every attached member (also a group it does not know:
    // the user is then told of a group the client has never heard of).
    bool Push(int32_t groupId, std::vector<int32_t> const& to, Line const& line);
    // The groups each user marked seen, in order.
    std::vector<std::pair<int32_t, int32_t>> SeenMarks() const;
    // The newest id the user has seen of the group (0: none).
    int32_t LastSeen(int32_t userId, int32_t groupId) const;
    std::vector<Line> Lines(int32_t groupId) const;

    // The envelope of a line pushed into a group.
    static Node PushEnvelope(int32_t groupId, Line const& line);

private:
    struct Client {
        GameServer* server = nullptr;
        std::string login;
        // What the server has handled of this client: the message numbers.
        std::set<uint16_t> handled;
    };
    std::vector<Node> Handle(int32_t userId, Envelope const& envelope);
    Node GroupsAnswer(int32_t userId) const;
    Node PageAnswer(int32_t userId, Node const& data);
    Group* Find(Node const& data);

    // Pushes to other members leave from a thread of the service's own: a server's
    // responder runs under that server's lock, and two servers relaying to each other at
    // once would otherwise wait on each other.
    void Relay();

    mutable std::mutex lock;
    std::condition_variable relayWake;
    std::deque<std::pair<GameServer*, Node>> relays;
    bool stopping = false;
    std::thread relayThread;
    std::map<int32_t, Group> groups;
    std::set<int32_t> failNext;
    std::map<int32_t, Client> clients;
    std::map<std::pair<int32_t, int32_t>, int32_t> seen;
    std::vector<std::pair<int32_t, int32_t>> seenMarks;
};

}  // namespace netfakes

#endif
