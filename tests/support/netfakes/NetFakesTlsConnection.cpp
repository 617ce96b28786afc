#include "NetFakesStreamConnection.h"

#include <boost/asio/ssl.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>

namespace netfakes {

std::shared_ptr<Connection> MakeTlsConnection(ConnectionOwner* server, tcp::socket accepted, ssl::context& tls)
{
    return std::make_shared<StreamConnection<ssl::stream<tcp::socket>>>(server, std::move(accepted), tls);
}

}  // namespace netfakes
