#include "NetFakesGameServer.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace netfakes {

namespace asio = boost::asio;
namespace beast = boost::beast;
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

struct GameServer::Impl {
    explicit Impl(int32_t version) : version(version) {}

    int32_t version;
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
    tcp::acceptor acceptor{io};
    std::optional<beast::websocket::stream<tcp::socket>> socket;
    beast::flat_buffer incoming;
    std::deque<Bytes> outbox;
    bool writing = false;
    uint16_t nextId = 1;
    uint16_t port = 0;  // taken before the thread starts: the acceptor is then the thread's
    std::thread thread;

    mutable std::mutex lock;
    std::condition_variable changed;
    bool connected = false;
    std::vector<Envelope> received;
    int unread = 0;

    void Accept()
    {
        acceptor.async_accept([this](beast::error_code error, tcp::socket accepted) {
            if (error)
                return;
            socket.emplace(std::move(accepted));
            socket->binary(true);
            socket->read_message_max(16u << 20);
            socket->async_accept([this](beast::error_code handshake) {
                if (handshake)
                    return;
                {
                    std::lock_guard<std::mutex> hold(lock);
                    connected = true;
                }
                changed.notify_all();
                Read();
            });
        });
    }

    void Read()
    {
        socket->async_read(incoming, [this](beast::error_code error, size_t) {
            if (error) {
                {
                    std::lock_guard<std::mutex> hold(lock);
                    connected = false;
                }
                changed.notify_all();
                return;
            }
            auto const data = incoming.cdata();
            Bytes frame(static_cast<uint8_t const*>(data.data()),
                        static_cast<uint8_t const*>(data.data()) + data.size());
            incoming.consume(incoming.size());
            Record(frame);
            Read();
        });
    }

    void Record(Bytes const& frame)
    {
        Packet packet;
        std::vector<Node> bodies;
        const bool read = ReadPacket(frame, packet) && ReadConfigMessages(packet, bodies);
        {
            std::lock_guard<std::mutex> hold(lock);
            if (!read) {
                ++unread;
            } else {
                for (Node& body : bodies)
                    received.push_back(Envelope{packet.id, std::move(body)});
            }
        }
        changed.notify_all();
    }

    void Write()
    {
        if (writing || outbox.empty() || !socket)
            return;
        writing = true;
        socket->async_write(asio::buffer(outbox.front()), [this](beast::error_code error, size_t) {
            writing = false;
            outbox.pop_front();
            if (!error)
                Write();
        });
    }
};

GameServer::GameServer(int32_t protocolVersion) : impl(new Impl(protocolVersion))
{
    tcp::endpoint const loopback(asio::ip::address_v4::loopback(), 0);
    impl->acceptor.open(loopback.protocol());
    impl->acceptor.bind(loopback);
    impl->acceptor.listen(1);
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
    return "ws://127.0.0.1:" + std::to_string(Port()) + path;
}

bool GameServer::WaitForClient(std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> hold(impl->lock);
    return impl->changed.wait_for(hold, limit, [this] { return impl->connected; });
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

int GameServer::UnreadFrames() const
{
    std::lock_guard<std::mutex> hold(impl->lock);
    return impl->unread;
}

Node GameServer::LobbyEnvelope(std::string const& messageId, Node data)
{
    return Node::Mapping({{"messageID", Node::Text(messageId)}, {"data", std::move(data)}});
}

bool GameServer::Send(std::vector<Node> const& envelopes)
{
    {
        std::lock_guard<std::mutex> hold(impl->lock);
        if (!impl->connected)
            return false;
    }
    asio::post(impl->io, [this, envelopes] {
        impl->outbox.push_back(WriteConfigPacket(envelopes, impl->version, impl->nextId));
        impl->nextId = static_cast<uint16_t>(impl->nextId + envelopes.size());
        impl->Write();
    });
    return true;
}

bool GameServer::WaitForDisconnect(std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> hold(impl->lock);
    return impl->changed.wait_for(hold, limit, [this] { return !impl->connected; });
}

}  // namespace netfakes
