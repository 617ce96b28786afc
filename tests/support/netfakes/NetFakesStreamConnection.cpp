// The fake game server's websocket connection, over either kind of stream.
#include "NetFakesByteStream.h"
#include "NetFakesConnection.h"

#include <boost/asio/buffer.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <deque>

namespace netfakes {
namespace detail {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// One client's connection as a chain of asynchronous steps: Start, ReadRequest, then either Refuse
// or the websocket accept and the Read loop. Each handler holds a shared pointer, which keeps the
// object alive while an operation is pending. No mutex guards the fields, so Write and Close must
// not run at the same time as the handlers.
struct StreamConnection : Connection {
    using Socket = beast::websocket::stream<ByteStream>;

    StreamConnection(ConnectionOwner* server, ByteStream stream) : server(server), socket(std::move(stream))
    {
        socket.binary(true);
        // Incoming messages may have up to 16 MiB; a longer one makes the read fail and so ends
        // the connection.
        socket.read_message_max(16u << 20);
    }

    // Needs a shared_ptr that already owns the object, so it cannot be used in the constructor.
    std::shared_ptr<StreamConnection> self() { return std::static_pointer_cast<StreamConnection>(shared_from_this()); }

    void Start() override;
    void ReadRequest();
    void Refuse();
    void Read();
    void Write(Bytes frame) override;
    void Pump();
    // The connection ends as a server going away ends it: the socket closes under the
    // client (a close frame would wait for an answer the client does not give).
    void Close() override;

    // Not owned; it has to outlive the connection, whose handlers call it.
    ConnectionOwner* server;
    Socket socket;
    beast::flat_buffer buffer;
    http::request<http::string_body> request;
    beast::flat_buffer incoming;
    std::deque<Bytes> outbox;
    // True while a write is under way; the websocket stream allows only one at a time.
    bool writing = false;
    bool open = false;
};

void StreamConnection::Start()
{
    auto keep = self();
    // After a failed handshake the handler just lets go of its reference, and the owner is told
    // nothing.
    socket.next_layer().Handshake([keep](beast::error_code error) {
        if (!error)
            keep->ReadRequest();
    });
}

void StreamConnection::ReadRequest()
{
    auto keep = self();
    http::async_read(socket.next_layer(), buffer, request, [keep](beast::error_code error, size_t) {
        if (error)
            return;
        // The target is judged before the upgrade, so a refused client gets a plain HTTP answer.
        if (!keep->server->TakeTarget(std::string(keep->request.target()))) {
            keep->Refuse();
            return;
        }
        keep->socket.async_accept(keep->request, [keep](beast::error_code handshake) {
            if (handshake)
                return;
            // Set before Opened, so that a frame written from inside that call goes out at once.
            keep->open = true;
            keep->server->Opened(keep);
            keep->Read();
        });
    });
}

void StreamConnection::Refuse()
{
    auto keep = self();
    // Shared with the handler because async_write uses the response until it completes; 11 stands
    // for HTTP/1.1.
    auto response = std::make_shared<http::response<http::string_body>>(http::status::forbidden, 11);
    response->set(http::field::content_type, "text/plain");
    response->body() = "bad token";
    response->prepare_payload();
    http::async_write(socket.next_layer(), *response, [keep, response](beast::error_code, size_t) {
        beast::error_code ignored;
        keep->socket.next_layer().Socket().shutdown(tcp::socket::shutdown_both, ignored);
        keep->socket.next_layer().Socket().close(ignored);
    });
}

void StreamConnection::Read()
{
    auto keep = self();
    socket.async_read(incoming, [keep](beast::error_code error, size_t) {
        if (error) {
            // A Close on this side also ends up here, as the pending read then fails. The loop
            // stops, so Closed is reported once.
            keep->open = false;
            keep->server->Closed(keep.get());
            return;
        }
        auto const data = keep->incoming.cdata();
        Bytes frame(static_cast<uint8_t const*>(data.data()), static_cast<uint8_t const*>(data.data()) + data.size());
        // The bytes are copied out first, then the buffer is emptied, or the next message would be
        // appended to this one.
        keep->incoming.consume(keep->incoming.size());
        keep->server->Frame(frame);
        keep->Read();
    });
}

void StreamConnection::Write(Bytes frame)
{
    outbox.push_back(std::move(frame));
    Pump();
}

void StreamConnection::Pump()
{
    if (writing || outbox.empty() || !open)
        return;
    writing = true;
    auto keep = self();
    // The buffer only points at the front frame, which therefore stays queued until the handler
    // runs. Adding to the back of a deque does not move it.
    socket.async_write(asio::buffer(outbox.front()), [keep](beast::error_code error, size_t) {
        keep->writing = false;
        keep->outbox.pop_front();
        if (!error)
            keep->Pump();
    });
}

void StreamConnection::Close()
{
    // A second call, or one before the websocket is open, does nothing.
    if (!open)
        return;
    open = false;
    // The overloads with an error code do not throw when the client has already gone.
    beast::error_code ignored;
    socket.next_layer().Socket().shutdown(tcp::socket::shutdown_both, ignored);
    socket.next_layer().Socket().close(ignored);
}

}  // namespace
}  // namespace detail

// Both factories produce the same connection type; only the stream handed to it differs.
// make_shared provides the ownership that self relies on.
std::shared_ptr<Connection> MakePlainConnection(ConnectionOwner* server, boost::asio::ip::tcp::socket accepted)
{
    return std::make_shared<detail::StreamConnection>(server, detail::PlainStream(std::move(accepted)));
}

std::shared_ptr<Connection> MakeTlsConnection(ConnectionOwner* server, boost::asio::ip::tcp::socket accepted,
                                              boost::asio::ssl::context& tls)
{
    return std::make_shared<detail::StreamConnection>(server, detail::TlsStream(std::move(accepted), tls));
}

}  // namespace netfakes
