/*
 * Plays the chat server for several fake game servers, one per user, over one shared set of
 * groups. An attached server passes each incoming envelope to Handle, which updates the groups and
 * seen marks and returns the sender's answers. Lines for other members are queued, and a relay
 * thread sends them through those members' servers. One lock guards the shared state;
 * GroupsAnswer, Find and PageAnswer take no lock themselves and count on Handle holding it.
 * Servers are sent to only after that lock is released.
 */
#include "NetFakesChatService.h"

#include <algorithm>
#include <ctime>

namespace netfakes {

namespace {

// Gives absent when there is no data, no such key, or a value that is text, a mapping or a
// sequence; other kinds are read through their integer field and cut to 32 bits.
int32_t intOf(Node const* data, char const* key, int32_t absent)
{
    Node const* value = data ? data->Find(key) : nullptr;
    return value && value->kind != Node::TEXT && value->kind != Node::MAPPING && value->kind != Node::SEQUENCE
               ? int32_t(value->integer)
               : absent;
}

// A missing key and a value of another kind both give "", which callers cannot tell from an empty
// text.
std::string textOf(Node const* data, char const* key)
{
    Node const* value = data ? data->Find(key) : nullptr;
    return value && value->kind == Node::TEXT ? value->text : "";
}

// Anything but a sequence gives an empty list. The items' kinds are not checked.
std::vector<int32_t> usersOf(Node const* data, char const* key)
{
    std::vector<int32_t> users;
    Node const* list = data ? data->Find(key) : nullptr;
    if (list && list->kind == Node::SEQUENCE)
        for (Node const& item : list->items)
            users.push_back(int32_t(item.integer));
    return users;
}

Node userList(std::vector<int32_t> const& users)
{
    Node list = Node::Sequence();
    for (int32_t user : users)
        list.items.push_back(Node::Int(user));
    return list;
}

// The one form of a chat line, shared by pages and pushes so that both carry the same fields.
Node lineNode(ChatService::Line const& line)
{
    return Node::Mapping({{"messageID", Node::Int(line.id)},
                          {"authorID", Node::Int(line.author)},
                          {"text", Node::Text(line.text)},
                          {"timestamp", Node::LongLong(line.timestamp)},
                          {"login", Node::Text(line.login)}});
}

bool isMember(ChatService::Group const& group, int32_t user)
{
    return std::find(group.members.begin(), group.members.end(), user) != group.members.end();
}

}  // namespace

ChatService::ChatService() : relayThread([this] { Relay(); }) {}

// The responders capture this, so they are taken off the servers first, and only then is the relay
// thread stopped and joined. The attached servers must therefore still exist here.
ChatService::~ChatService()
{
    for (auto& [user, client] : clients)
        if (client.server)
            client.server->AnswerWith(nullptr);
    {
        std::lock_guard<std::mutex> hold(lock);
        stopping = true;
    }
    relayWake.notify_all();
    relayThread.join();
}

// Sends one queued push at a time until stopping is set; pushes still queued then are dropped.
void ChatService::Relay()
{
    std::unique_lock<std::mutex> hold(lock);
    for (;;) {
        relayWake.wait(hold, [this] { return stopping || !relays.empty(); });
        if (stopping)
            return;
        std::pair<GameServer*, Node> next = std::move(relays.front());
        relays.pop_front();
        // Handle waits for this lock while its server's own lock is held, so sending with it held
        // could leave two threads waiting for each other.
        hold.unlock();
        next.first->Send({next.second});
        hold.lock();
    }
}

// A group whose id is already present is replaced whole, its lines included. New ids are counted
// up from the last line, so lines should come in ascending id order.
void ChatService::AddGroup(Group group)
{
    std::lock_guard<std::mutex> hold(lock);
    groups[group.id] = std::move(group);
}

// Marks are a set: two calls before the next page still fail only one. The mark is used up by the
// first page answered for the group, whichever member asks.
void ChatService::FailNextPage(int32_t groupId)
{
    std::lock_guard<std::mutex> hold(lock);
    failNext.insert(groupId);
}

void ChatService::Attach(GameServer& server, int32_t userId, std::string const& login)
{
    server.AnswerWith(Serve(server, userId, login));
}

// Registers the server under the user, replacing an earlier server and login but keeping the
// message ids already handled. The responder returned must not be called after the service is
// gone.
GameServer::Responder ChatService::Serve(GameServer& server, int32_t userId, std::string const& login)
{
    {
        std::lock_guard<std::mutex> hold(lock);
        clients[userId].server = &server;
        clients[userId].login = login;
    }
    return [this, userId](Envelope const& envelope) { return Handle(userId, envelope); };
}

Node ChatService::PushEnvelope(int32_t groupId, Line const& line)
{
    return GameServer::LobbyEnvelope("KILN_ChatMessageReceiveMsg", Node::Mapping({{"_groupID", Node::Int(groupId)},
                                                                                  {"_chatMessage", lineNode(line)}}));
}

// Sends a line without storing it in the group or checking membership. Users without a server are
// passed over; the result is false when none has one or when a send fails.
bool ChatService::Push(int32_t groupId, std::vector<int32_t> const& to, Line const& line)
{
    std::vector<GameServer*> servers;
    {
        std::lock_guard<std::mutex> hold(lock);
        for (int32_t user : to)
            if (auto found = clients.find(user); found != clients.end() && found->second.server)
                servers.push_back(found->second.server);
    }
    bool sent = !servers.empty();
    // Send stands before && so that the remaining servers still get the line after one has failed.
    for (GameServer* server : servers)
        sent = server->Send({PushEnvelope(groupId, line)}) && sent;
    return sent;
}

std::vector<std::pair<int32_t, int32_t>> ChatService::SeenMarks() const
{
    std::lock_guard<std::mutex> hold(lock);
    return seenMarks;
}

// 0 means that nothing was marked, or that the group had no lines when it was.
int32_t ChatService::LastSeen(int32_t userId, int32_t groupId) const
{
    std::lock_guard<std::mutex> hold(lock);
    auto found = seen.find({userId, groupId});
    return found == seen.end() ? 0 : found->second;
}

std::vector<ChatService::Line> ChatService::Lines(int32_t groupId) const
{
    std::lock_guard<std::mutex> hold(lock);
    auto found = groups.find(groupId);
    return found == groups.end() ? std::vector<Line>{} : found->second.lines;
}

// Runs on the attached server's thread, under that server's own lock: the sender's answers
// go back through the return value, the other members' pushes through their servers.
std::vector<Node> ChatService::Handle(int32_t userId, Envelope const& envelope)
{
    std::vector<Node> answers;
    {
        std::lock_guard<std::mutex> hold(lock);
        Client& client = clients[userId];
        // By the message's own id: a packet sent again (the client resends what is not yet
        // acknowledged) brings its messages under the ids they had.
        if (!client.handled.insert(envelope.number).second)
            return {};
        Node const* data = envelope.Data();
        const std::string name = envelope.MessageId();
        if (name == "KILN_AskNewChatMessagesInfoMsg") {
            answers.push_back(GroupsAnswer(userId));
        } else if (name == "KILN_AskChatMessagesMsg" && data) {
            answers.push_back(PageAnswer(userId, *data));
        } else if (name == "KILN_SendChatMessageMsg" && data) {
            // An unknown group or a sender who is not a member gets no answer, and nothing is
            // stored.
            auto found = groups.find(intOf(data, "_groupID", -1));
            if (found != groups.end() && isMember(found->second, userId)) {
                Group& group = found->second;
                Line line;
                // Follows the last line's id, not the number of lines: after a last id of 7 comes
                // 8, and an empty group starts at 1.
                line.id = group.lines.empty() ? 1 : group.lines.back().id + 1;
                line.author = userId;
                line.login = client.login;
                line.text = textOf(data, "_text");
                line.timestamp = int64_t(std::time(nullptr));
                group.lines.push_back(line);
                // The sender also receives the line as a push, but among the answers. Members
                // without a server get nothing now and find the line in a later page.
                for (int32_t member : group.members) {
                    if (member == userId)
                        answers.push_back(PushEnvelope(group.id, line));
                    else if (auto other = clients.find(member); other != clients.end() && other->second.server)
                        relays.emplace_back(other->second.server, PushEnvelope(group.id, line));
                }
            }
        } else if (name == "KILN_SetChatGroupSeenMsg" && data) {
            // The mark is recorded for unknown groups and non-members as well, with 0 as the last
            // line seen.
            const int32_t groupId = intOf(data, "_groupID", -1);
            seenMarks.emplace_back(userId, groupId);
            auto found = groups.find(groupId);
            seen[{userId, groupId}] =
                found == groups.end() || found->second.lines.empty() ? 0 : found->second.lines.back().id;
        }
    }
    // Wakes the relay thread even when nothing was queued; its wait condition then sends it back
    // to sleep.
    relayWake.notify_all();
    return answers;
}

Node ChatService::GroupsAnswer(int32_t userId) const
{
    Node list = Node::Sequence();
    for (auto const& [id, group] : groups) {
        if (!isMember(group, userId))
            continue;
        auto found = seen.find({userId, id});
        const int32_t lastSeen = found == seen.end() ? 0 : found->second;
        int32_t unseen = 0;
        for (Line const& line : group.lines)
            if (line.id > lastSeen && line.author != userId)
                ++unseen;
        Node record = Node::Mapping({{"groupID", Node::Int(id)},
                                     {"groupName", Node::Text(group.name)},
                                     {"sessionID", Node::Int(group.sessionId)},
                                     {"unseenMsgsCnt", Node::Int(unseen)},
                                     {"lastMsgID", Node::Int(group.lines.empty() ? 0 : group.lines.back().id)}});
        if (group.isPrivate)
            record.entries.emplace_back("privateUsersList", userList(group.members));
        list.items.push_back(record);
    }
    return GameServer::LobbyEnvelope("KILN_NewChatMessagesInfoResponse", Node::Mapping({{"_groups", list}}));
}

// A positive id decides alone, with no fallback to the name. Otherwise the first group matching by
// name, or a private one with exactly the listed users, is taken. The pointer leads into groups,
// so it is for use under the lock only.
ChatService::Group* ChatService::Find(Node const& data)
{
    const int32_t id = intOf(&data, "_groupID", -1);
    if (id > 0)
        return groups.count(id) ? &groups[id] : nullptr;
    const std::string name = textOf(&data, "_groupName");
    std::vector<int32_t> users = usersOf(&data, "_privateUsersList");
    std::sort(users.begin(), users.end());
    for (auto& [groupId, group] : groups) {
        if (!name.empty() && group.name == name)
            return &group;
        // Sorted copies make the order of users irrelevant, so 7, 3 matches 3, 7, and leave the
        // group's own order alone.
        std::vector<int32_t> members = group.members;
        std::sort(members.begin(), members.end());
        if (!users.empty() && group.isPrivate && members == users)
            return &group;
    }
    return nullptr;
}

Node ChatService::PageAnswer(int32_t userId, Node const& data)
{
    Group* group = Find(data);
    // A group that does not exist and one the user is not in get the same refusal.
    if (!group || !isMember(*group, userId))
        return GameServer::LobbyEnvelope("KILN_ChatMessagesResponse",
                                         Node::Mapping({{"_groupID", Node::Int(-1)}, {"_result", Node::Int(3)}}));
    const int32_t before = intOf(&data, "_lastMsgID", -1);
    // A missing count means 100, and a negative one gives an empty page.
    const int32_t count = std::max(0, intOf(&data, "_count", 100));
    std::vector<Line const*> page;
    for (auto line = group->lines.rbegin(); line != group->lines.rend() && int32_t(page.size()) < count; ++line)
        if (before < 0 || line->id < before)
            page.insert(page.begin(), &*line);
    Node messages = Node::Sequence();
    for (Line const* line : page)
        messages.items.push_back(lineNode(*line));
    auto found = seen.find({userId, group->id});
    // The total counts the group's whole history, not the page. Erasing the failure mark yields 1
    // only if it was set, so result 2 appears once, with the messages still included, and later
    // pages give 1 again.
    Node answer = Node::Mapping({{"_groupID", Node::Int(group->id)},
                                 {"_groupName", Node::Text(group->name)},
                                 {"_sessionID", Node::Int(group->sessionId > 0 ? group->sessionId : -1)},
                                 {"_totalMessagesCount", Node::Int(int32_t(group->lines.size()))},
                                 {"_lastSeenMsgId", Node::Int(found == seen.end() ? 0 : found->second)},
                                 {"_result", Node::Int(failNext.erase(group->id) ? 2 : 1)},
                                 {"_messages", messages}});
    if (group->isPrivate)
        answer.entries.emplace_back("_privateUsersList", userList(group->members));
    return GameServer::LobbyEnvelope("KILN_ChatMessagesResponse", answer);
}

}  // namespace netfakes
