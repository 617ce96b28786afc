// The fake game server's client connections: the websocket over plain TCP or TLS, one
// implementation over either (NetFakesStreamConnection.cpp).
#ifndef NETFAKES_CONNECTION_H
#define NETFAKES_CONNECTION_H

#include "NetFakesPacket.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>

#include <memory>
#include <string>

namespace netfakes {

// One client connection over plain TCP or TLS; every operation runs on the server's thread.
struct Connection : std::enable_shared_from_this<Connection> {
    virtual ~Connection() = default;
    virtual void Start() = 0;
    virtual void Write(Bytes frame) = 0;
    virtual void Close() = 0;
};

// What a connection tells the server.
struct ConnectionOwner {
    virtual ~ConnectionOwner() = default;
    // Whether the handshake's target carries the expected token.
    virtual bool TakeTarget(std::string const& target) = 0;
    virtual void Opened(std::shared_ptr<Connection> const& connection) = 0;
    virtual void Closed(Connection* connection) = 0;
    virtual void Frame(Bytes const& frame) = 0;
};

std::shared_ptr<Connection> MakePlainConnection(ConnectionOwner* server, boost::asio::ip::tcp::socket accepted);
std::shared_ptr<Connection> MakeTlsConnection(ConnectionOwner* server, boost::asio::ip::tcp::socket accepted,
                                              boost::asio::ssl::context& tls);

}  // namespace netfakes

#endif
