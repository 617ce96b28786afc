#include "NetFakesGameServer.h"

#include "NetFakesConnection.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address_v4.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <openssl/ssl.h>

#include <condition_variable>
#include <csignal>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <type_traits>

namespace netfakes {

namespace asio = boost::asio;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

std::string Envelope::MessageId() const
{
    Node const* id = body.Find("messageID");
    return id && id->kind == Node::TEXT ? id->text : std::string();
}

Node const* Envelope::Data() const
{
    Node const* data = body.Find("data");
    return data && data->kind == Node::MAPPING ? data : nullptr;
}

std::string EncodeBase64(std::string const& bytes, bool urlSafe)
{
    const char* alphabet = urlSafe ? "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"
                                   : "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t v =
            uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint32_t(uint8_t(bytes[i + 2]));
        out += alphabet[v >> 18 & 63];
        out += alphabet[v >> 12 & 63];
        out += alphabet[v >> 6 & 63];
        out += alphabet[v & 63];
    }
    if (i + 1 == bytes.size()) {
        const uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
        out += alphabet[v >> 18 & 63];
        out += alphabet[v >> 12 & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        const uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8;
        out += alphabet[v >> 18 & 63];
        out += alphabet[v >> 12 & 63];
        out += alphabet[v >> 6 & 63];
        out += '=';
    }
    return out;
}

namespace {

void putLittle(Bytes& out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

uint64_t getLittle(Bytes const& in, size_t at, int bytes)
{
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= uint64_t(in[at + size_t(i)]) << (8 * i);
    return value;
}

std::string tokenOf(std::string const& target)
{
    const size_t query = target.find('?');
    if (query == std::string::npos)
        return std::string();
    size_t at = query + 1;
    while (at < target.size()) {
        size_t end = target.find('&', at);
        if (end == std::string::npos)
            end = target.size();
        const std::string field = target.substr(at, end - at);
        if (field.rfind("token=", 0) == 0)
            return field.substr(6);
        at = end + 1;
    }
    return std::string();
}

}  // namespace

Bytes WriteEventPacket(std::vector<GameEventSeen> const& events, int32_t version, uint16_t firstId)
{
    Bytes messages;
    for (GameEventSeen const& event : events) {
        putLittle(messages, uint64_t(event.timeStamp), 8);
        putLittle(messages, uint32_t(event.sessionId), 4);
        if (version >= 350)
            putLittle(messages, uint32_t(event.eventId), 4);
        putLittle(messages, uint32_t(event.eventType), 4);
        messages.insert(messages.end(), event.body.begin(), event.body.end());
    }
    return WritePacket(5, version, firstId, unsigned(events.size()), messages);
}

struct GameServer::Impl : ConnectionOwner {
    Impl(int32_t version, std::string const& certificate, std::string const& key)
        : version(version), secure(!certificate.empty())
    {
        if (secure) {
            // A client that hung up must fail the one write, not end the test process.
            std::signal(SIGPIPE, SIG_IGN);
            tls.use_certificate_chain_file(certificate);
            tls.use_private_key_file(key, ssl::context::pem);
        }
    }

    int32_t version;
    bool secure;
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
    // Before the context: the TLS library starts without its clean-up at exit, as the
    // client starts it (see LoopbackHttpsServer.h).
    bool tlsLibraryStarted = OPENSSL_init_ssl(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1;
    ssl::context tls{ssl::context::tls_server};
    tcp::acceptor acceptor{io};
    std::shared_ptr<Connection> current;
    uint16_t port = 0;  // taken before the thread starts: the acceptor is then the thread's
    std::thread thread;

    mutable std::mutex lock;
    std::condition_variable changed;
    bool connected = false;
    int connections = 0;
    int refused = 0;
    std::vector<std::string> targets;
    std::vector<Envelope> received;
    std::vector<GameEventSeen> events;
    int unread = 0;
    // The script.
    std::string expectedToken;
    bool confirm = false;
    bool echo = false;
    size_t eventBodySize = 0;
    GameServer::BodySizer sizer;
    int32_t nextEventId = 1;
    bool answerLoads = false;
    Node loadExtra = Node::Mapping();
    std::map<std::string, std::vector<Node>> scriptedAnswers;
    GameServer::Responder responder;
    uint16_t lastReceived = 0xFFFF;
    // While set, packet heads keep acknowledging heldAck, whatever arrives.
    bool holdingAcks = false;
    uint16_t heldAck = 0xFFFF;

    void Accept();
    bool TakeTarget(std::string const& target) override
    {
        std::lock_guard<std::mutex> hold(lock);
        targets.push_back(target);
        if (expectedToken.empty() || tokenOf(target) == EncodeBase64(expectedToken, true))
            return true;
        ++refused;
        return false;
    }
    void Opened(std::shared_ptr<Connection> const& connection) override
    {
        if (current && current != connection)
            current->Close();
        current = connection;
        bool confirmNow = false;
        {
            std::lock_guard<std::mutex> hold(lock);
            connected = true;
            ++connections;
            confirmNow = confirm;
        }
        changed.notify_all();
        if (confirmNow)
            current->Write(WriteConfigPacket({Notice("Kiln_ClientConnectedMsg")}, version, AckToWrite()));
    }
    void Closed(Connection* connection) override
    {
        if (current.get() != connection)
            return;
        current.reset();
        {
            std::lock_guard<std::mutex> hold(lock);
            connected = false;
        }
        changed.notify_all();
    }
    // The id a packet head acknowledges.
    uint16_t AckToWrite()
    {
        std::lock_guard<std::mutex> hold(lock);
        return holdingAcks ? heldAck : lastReceived;
    }
    void Frame(Bytes const& frame) override;
    bool ReadEvents(Packet const& packet, std::vector<GameEventSeen>& out, size_t bodySize,
                    GameServer::BodySizer const& sizeOf) const;
    Bytes WriteEvents(std::vector<GameEventSeen> const& list, uint16_t ack) const
    {
        return WriteEventPacket(list, version, ack);
    }
};

void GameServer::Impl::Accept()
{
    acceptor.async_accept([this](boost::system::error_code error, tcp::socket accepted) {
        if (error)
            return;
        std::shared_ptr<Connection> connection;
        if (secure)
            connection = MakeTlsConnection(this, std::move(accepted), tls);
        else
            connection = MakePlainConnection(this, std::move(accepted));
        connection->Start();
        Accept();
    });
}

bool GameServer::Impl::ReadEvents(Packet const& packet, std::vector<GameEventSeen>& out, size_t bodySize,
                                  GameServer::BodySizer const& sizeOf) const
{
    const size_t head = version >= 350 ? 20 : 16;
    size_t at = 0;
    for (unsigned k = 0; k < packet.count; ++k) {
        if (packet.hasBitmap && !packet.present[k])
            continue;
        if (at + head > packet.messages.size())
            return false;
        if (sizeOf)
            bodySize = sizeOf(int32_t(getLittle(packet.messages, at + head - 4, 4)), packet.messages, at + head);
        if (bodySize > packet.messages.size() || at + head + bodySize > packet.messages.size())
            return false;
        GameEventSeen event;
        event.messageId = uint16_t(packet.id + k);
        event.timeStamp = int64_t(getLittle(packet.messages, at, 8));
        event.sessionId = int32_t(getLittle(packet.messages, at + 8, 4));
        event.eventId = version >= 350 ? int32_t(getLittle(packet.messages, at + 12, 4)) : -1;
        event.eventType = int32_t(getLittle(packet.messages, at + head - 4, 4));
        event.body.assign(packet.messages.begin() + long(at + head),
                          packet.messages.begin() + long(at + head + bodySize));
        out.push_back(std::move(event));
        at += head + bodySize;
    }
    return true;
}

void GameServer::Impl::Frame(Bytes const& frame)
{
    Packet packet;
    std::vector<Node> bodies;
    std::vector<GameEventSeen> seen;
    bool read = ReadPacket(frame, packet);
    size_t bodySize = 0;
    GameServer::BodySizer sizeOf;
    {
        std::lock_guard<std::mutex> hold(lock);
        bodySize = eventBodySize;
        sizeOf = sizer;
    }
    if (read && packet.type == 7)
        read = ReadConfigMessages(packet, bodies);
    else if (read && packet.type == 5)
        read = ReadEvents(packet, seen, bodySize, sizeOf);
    else
        read = false;
    std::vector<Node> answers;
    std::vector<GameEventSeen> echoes;
    uint16_t ack = 0;
    {
        std::lock_guard<std::mutex> hold(lock);
        if (!read) {
            ++unread;
        } else {
            if (packet.count > 0)
                lastReceived = uint16_t(packet.id + packet.count - 1);
            std::vector<uint16_t> numbers;
            for (unsigned k = 0; k < packet.count; ++k)
                if (packet.present[k])
                    numbers.push_back(uint16_t(packet.id + k));
            for (size_t k = 0; k < bodies.size(); ++k) {
                Envelope envelope{packet.id, std::move(bodies[k]), numbers[k]};
                if (answerLoads && envelope.MessageId() == "KILN_LoadSessionMsg") {
                    Node data = loadExtra;
                    Node const* request = envelope.Data();
                    Node const* id = request ? request->Find("sessionToLoad") : nullptr;
                    data.entries.emplace_back("sessionID", Node::Int(id ? int32_t(id->integer) : -1));
                    answers.push_back(Node::Mapping({{"query", Node::Text("session_loaded")}, {"data", data}}));
                }
                const auto scripted = scriptedAnswers.find(envelope.MessageId());
                if (scripted != scriptedAnswers.end())
                    answers.insert(answers.end(), scripted->second.begin(), scripted->second.end());
                if (responder) {
                    std::vector<Node> more = responder(envelope);
                    answers.insert(answers.end(), more.begin(), more.end());
                }
                received.push_back(std::move(envelope));
            }
            for (GameEventSeen& event : seen) {
                if (echo) {
                    GameEventSeen back = event;
                    back.eventId = nextEventId++;
                    echoes.push_back(std::move(back));
                }
                events.push_back(std::move(event));
            }
        }
        ack = holdingAcks ? heldAck : lastReceived;
    }
    changed.notify_all();
    if (!current)
        return;
    if (!answers.empty())
        current->Write(WriteConfigPacket(answers, version, ack));
    if (!echoes.empty())
        current->Write(WriteEvents(echoes, ack));
}

GameServer::GameServer(int32_t protocolVersion, std::string const& certificate, std::string const& key)
    : impl(new Impl(protocolVersion, certificate, key))
{
    tcp::endpoint const loopback(asio::ip::address_v4::loopback(), 0);
    impl->acceptor.open(loopback.protocol());
    impl->acceptor.bind(loopback);
    impl->acceptor.listen(4);
    impl->port = impl->acceptor.local_endpoint().port();
    impl->Accept();
    impl->thread = std::thread([this] { impl->io.run(); });
}

GameServer::~GameServer()
{
    impl->io.stop();
    impl->thread.join();
}

uint16_t GameServer::Port() const
{
    return impl->port;
}

std::string GameServer::Url(std::string const& path) const
{
    return std::string(impl->secure ? "wss://" : "ws://") + "127.0.0.1:" + std::to_string(Port()) + path;
}

void GameServer::ExpectToken(std::string const& token)
{
    std::lock_guard<std::mutex> hold(impl->lock);
    impl->expectedToken = token;
}

void GameServer::ConfirmClients(bool on)
{
    std::lock_guard<std::mutex> hold(impl->lock);
    impl->confirm = on;
}

void GameServer::EchoEvents(size_t bodySize, int32_t firstEventId)
{
    std::lock_guard<std::mutex> hold(impl->lock);
    impl->echo = true;
    impl->eventBodySize = bodySize;
    impl->nextEventId = firstEventId;
}

void GameServer::Answer(std::string const& messageId, std::vector<Node> envelopes)
{
    std::lock_guard<std::mutex> hold(impl->lock);
    impl->scriptedAnswers[messageId] = std::move(envelopes);
}

void GameServer::ReadEvents(size_t bodySize)
{
    std::lock_guard<std::mutex> hold(impl->lock);
    impl->echo = false;
    impl->eventBodySize = bodySize;
}

void GameServer::SizeEventsWith(BodySizer sizeOf)
{
    std::lock_guard<std::mutex> hold(impl->lock);
    impl->sizer = std::move(sizeOf);
}

void GameServer::AnswerWith(Responder answer)
{
    std::lock_guard<std::mutex> hold(impl->lock);
    impl->responder = std::move(answer);
}

void GameServer::AnswerLoadRequests(Node extraData)
{
    std::lock_guard<std::mutex> hold(impl->lock);
    impl->answerLoads = true;
    impl->loadExtra = std::move(extraData);
}

void GameServer::SetLastReceivedId(uint16_t id)
{
    std::lock_guard<std::mutex> hold(impl->lock);
    impl->lastReceived = id;
}

void GameServer::HoldAcknowledgements(bool on)
{
    std::lock_guard<std::mutex> hold(impl->lock);
    if (on && !impl->holdingAcks)
        impl->heldAck = impl->lastReceived;
    impl->holdingAcks = on;
}

uint16_t GameServer::LastReceivedId() const
{
    std::lock_guard<std::mutex> hold(impl->lock);
    return impl->lastReceived;
}

bool GameServer::WaitForClient(std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> hold(impl->lock);
    return impl->changed.wait_for(hold, limit, [this] { return impl->connected; });
}

int GameServer::Connections() const
{
    std::lock_guard<std::mutex> hold(impl->lock);
    return impl->connections;
}

int GameServer::RefusedHandshakes() const
{
    std::lock_guard<std::mutex> hold(impl->lock);
    return impl->refused;
}

std::vector<std::string> GameServer::HandshakeTargets() const
{
    std::lock_guard<std::mutex> hold(impl->lock);
    return impl->targets;
}

bool GameServer::WaitForEnvelopes(size_t count, std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> hold(impl->lock);
    return impl->changed.wait_for(hold, limit, [&] { return impl->received.size() >= count; });
}

std::vector<Envelope> GameServer::Received() const
{
    std::lock_guard<std::mutex> hold(impl->lock);
    return impl->received;
}

bool GameServer::WaitForEvents(size_t count, std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> hold(impl->lock);
    return impl->changed.wait_for(hold, limit, [&] { return impl->events.size() >= count; });
}

std::vector<GameEventSeen> GameServer::ReceivedEvents() const
{
    std::lock_guard<std::mutex> hold(impl->lock);
    return impl->events;
}

std::vector<GameEventSeen> GameServer::ReceivedEventsFrom(size_t first) const
{
    std::lock_guard<std::mutex> hold(impl->lock);
    if (first >= impl->events.size())
        return {};
    return std::vector<GameEventSeen>(impl->events.begin() + long(first), impl->events.end());
}

size_t GameServer::ReceivedEventCount() const
{
    std::lock_guard<std::mutex> hold(impl->lock);
    return impl->events.size();
}

int GameServer::UnreadFrames() const
{
    std::lock_guard<std::mutex> hold(impl->lock);
    return impl->unread;
}

Node GameServer::LobbyEnvelope(std::string const& messageId, Node data)
{
    return Node::Mapping({{"messageID", Node::Text(messageId)}, {"data", std::move(data)}});
}

Node GameServer::Notice(std::string const& name, Node data)
{
    return Node::Mapping({{"query", Node::Text(name)}, {"messageID", Node::Text(name)}, {"data", std::move(data)}});
}

Node GameServer::Query(std::string const& name, Node data)
{
    return Node::Mapping(
        {{"query", Node::Text(name)}, {"messageID", Node::Text("KILN_NetMessageConfig")}, {"data", std::move(data)}});
}

Node GameServer::ReplacedWithAINotice(std::string const& login, std::string const& sessionName)
{
    return Query("notification_user_replaced_with_ai", Node::Mapping({{"replaced_user_login", Node::Text(login)},
                                                                      {"session_name", Node::Text(sessionName)}}));
}

Node GameServer::PuppetMasterData(int32_t master, int32_t sessionId, std::vector<int32_t> const& nonAIUsers)
{
    Node users = Node::Sequence();
    for (int32_t user : nonAIUsers)
        users.items.push_back(Node::Int(user));
    return Query("puppet_master", Node::Mapping({{"master", Node::Int(master)},
                                                 {"sessionID", Node::Int(sessionId)},
                                                 {"non_AI_users", std::move(users)}}));
}

bool GameServer::Send(std::vector<Node> const& envelopes)
{
    {
        std::lock_guard<std::mutex> hold(impl->lock);
        if (!impl->connected)
            return false;
    }
    asio::post(impl->io, [this, envelopes] {
        if (impl->current)
            impl->current->Write(WriteConfigPacket(envelopes, impl->version, impl->AckToWrite()));
    });
    return true;
}

bool GameServer::SendFrame(Bytes const& frame, int count)
{
    {
        std::lock_guard<std::mutex> hold(impl->lock);
        if (!impl->connected)
            return false;
    }
    asio::post(impl->io, [this, frame, count] {
        for (int i = 0; i < count && impl->current; ++i)
            impl->current->Write(frame);
    });
    return true;
}

bool GameServer::SendEvents(std::vector<GameEventSeen> const& events)
{
    {
        std::lock_guard<std::mutex> hold(impl->lock);
        if (!impl->connected)
            return false;
    }
    asio::post(impl->io, [this, events] {
        if (impl->current)
            impl->current->Write(impl->WriteEvents(events, impl->AckToWrite()));
    });
    return true;
}

bool GameServer::CloseClient()
{
    {
        std::lock_guard<std::mutex> hold(impl->lock);
        if (!impl->connected)
            return false;
    }
    asio::post(impl->io, [this] {
        if (impl->current)
            impl->current->Close();
    });
    return true;
}

bool GameServer::WaitForDisconnect(std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> hold(impl->lock);
    return impl->changed.wait_for(hold, limit, [this] { return !impl->connected; });
}

std::string CreateSessionRequestFault(Node const& data)
{
    Node const* settings = data.Find("settings");
    if (!settings || settings->kind != Node::MAPPING)
        return "no settings mapping";
    Node const* seats = settings->Find("maxPlayers");
    Node const* required = settings->Find("required_players");
    if (!seats || seats->kind != Node::INT || seats->integer < 1)
        return "no maxPlayers";
    if (!required || required->kind != Node::INT || required->integer < 2 || required->integer > seats->integer)
        return "required_players missing or outside 2 to maxPlayers";
    for (int64_t n = 1; n <= seats->integer + 1; ++n) {
        Node const* seat = settings->Find("user_" + std::to_string(n));
        if (n > seats->integer) {
            if (seat)
                return "a seat beyond maxPlayers: user_" + std::to_string(n);
            break;
        }
        if (!seat || seat->kind != Node::TEXT ||
            (seat->text != "required" && seat->text != "reserved" && seat->text != "optional"))
            return "user_" + std::to_string(n) + " missing or no open seat kind";
    }
    if (Node const* reservations = data.Find("reservations")) {
        if (reservations->kind != Node::SEQUENCE)
            return "reservations not a sequence";
        for (Node const& entry : reservations->items)
            if (entry.kind != Node::INT)
                return "a reservation that is not a bare user id";
    }
    return "";
}

}  // namespace netfakes
