// The websocket connection of the fake game server over either kind of stream; included by
// the files that compile each kind (over TLS, its handshake and its frames apart: the two in
// one file took twice as long as either alone).
#ifndef NETFAKES_STREAM_CONNECTION_H
#define NETFAKES_STREAM_CONNECTION_H

#include "NetFakesConnection.h"

#include <boost/asio/buffer.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/stream_base.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/stream_traits.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <deque>
#include <type_traits>

namespace netfakes {
namespace detail {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

// The same chain for either transport, with the kind of stream below the websocket fixed at
// compile time by Next. After Start the steps are ReadRequest, then Refuse or the accept and the
// Read loop; the handlers keep the object alive through the pointer they capture. The fields have
// no lock, so Write and Close must not overlap with a running handler.
template <class Next>
struct StreamConnection : Connection {
    using Socket = beast::websocket::stream<Next>;

    // The arguments after the owner go through the websocket stream to the constructor of Next; a
    // plain connection passes just the accepted socket.
    template <class... Args>
    StreamConnection(ConnectionOwner* server, Args&&... args) : server(server), socket(std::forward<Args>(args)...)
    {
        socket.binary(true);
        // A message over 16 MiB fails the read, which closes the loop in Read.
        socket.read_message_max(16u << 20);
    }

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

    // A plain pointer that does not keep the owner alive, so the owner has to outlast pending
    // handlers.
    ConnectionOwner* server;
    Socket socket;
    beast::flat_buffer buffer;
    http::request<http::string_body> request;
    beast::flat_buffer incoming;
    // Frames wait here in the order of the Write calls; the front one may be in the middle of
    // being sent.
    std::deque<Bytes> outbox;
    bool writing = false;
    // True from the websocket accept until a read error or Close; Pump sends nothing while it is
    // false.
    bool open = false;
};

template <class Next>
void StreamConnection<Next>::Start()
{
    // This has to be if constexpr: a TCP socket has no async_handshake, so the other branch would
    // not compile for it. Without TLS there is nothing to negotiate and the request is read
    // directly.
    if constexpr (std::is_same_v<Next, tcp::socket>) {
        ReadRequest();
    } else {
        auto keep = self();
        socket.next_layer().async_handshake(ssl::stream_base::server, [keep](beast::error_code error) {
            if (!error)
                keep->ReadRequest();
        });
    }
}

template <class Next>
void StreamConnection<Next>::ReadRequest()
{
    auto keep = self();
    http::async_read(socket.next_layer(), buffer, request, [keep](beast::error_code error, size_t) {
        if (error)
            return;
        // The owner decides on the request target while the exchange is still plain HTTP, so
        // Refuse can answer with a 403.
        if (!keep->server->TakeTarget(std::string(keep->request.target()))) {
            keep->Refuse();
            return;
        }
        keep->socket.async_accept(keep->request, [keep](beast::error_code handshake) {
            if (handshake)
                return;
            // Opened may write straight away, and Pump would hold the frame back if this flag were
            // still false.
            keep->open = true;
            keep->server->Opened(keep);
            keep->Read();
        });
    });
}

template <class Next>
void StreamConnection<Next>::Refuse()
{
    auto keep = self();
    // The handler captures the response too, since it must live until the write has finished.
    auto response = std::make_shared<http::response<http::string_body>>(http::status::forbidden, 11);
    response->set(http::field::content_type, "text/plain");
    response->body() = "bad token";
    response->prepare_payload();
    // The socket is closed whether or not the answer could be written.
    http::async_write(socket.next_layer(), *response, [keep, response](beast::error_code, size_t) {
        beast::error_code ignored;
        // Reaches the TCP socket below the websocket, and below TLS where there is one, so the
        // same line serves both kinds.
        beast::get_lowest_layer(keep->socket).shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(keep->socket).close(ignored);
    });
}

template <class Next>
void StreamConnection<Next>::Read()
{
    auto keep = self();
    socket.async_read(incoming, [keep](beast::error_code error, size_t) {
        // The only place that reports Closed; it is also reached after Close, whose closed socket
        // fails the pending read.
        if (error) {
            keep->open = false;
            keep->server->Closed(keep.get());
            return;
        }
        auto const data = keep->incoming.cdata();
        Bytes frame(static_cast<uint8_t const*>(data.data()), static_cast<uint8_t const*>(data.data()) + data.size());
        // Emptied after the copy, because async_read appends to what the buffer still holds.
        keep->incoming.consume(keep->incoming.size());
        keep->server->Frame(frame);
        // The next read starts only after the owner has handled this frame, so frames arrive one
        // by one and in order.
        keep->Read();
    });
}

template <class Next>
void StreamConnection<Next>::Write(Bytes frame)
{
    outbox.push_back(std::move(frame));
    Pump();
}

template <class Next>
void StreamConnection<Next>::Pump()
{
    // Called for each new frame and after each finished write. With two frames queued, the second
    // call returns here and the handler of the first write sends the second.
    if (writing || outbox.empty() || !open)
        return;
    writing = true;
    auto keep = self();
    socket.async_write(asio::buffer(outbox.front()), [keep](beast::error_code error, size_t) {
        keep->writing = false;
        // Removed only now, as the write was using the frame's bytes in place.
        keep->outbox.pop_front();
        if (!error)
            keep->Pump();
    });
}

template <class Next>
void StreamConnection<Next>::Close()
{
    if (!open)
        return;
    // Cleared before the socket closes, so a later Write only queues its frame and starts nothing
    // on the closed socket.
    open = false;
    beast::error_code ignored;
    beast::get_lowest_layer(socket).shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(socket).close(ignored);
}

}  // namespace detail
}  // namespace netfakes

#endif
