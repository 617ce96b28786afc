/*
 * Wraps an accepted TCP socket in the websocket connection template, without a TLS layer.
 */
#include "NetFakesStreamConnection.h"

namespace netfakes {

std::shared_ptr<Connection> MakePlainConnection(ConnectionOwner* server, boost::asio::ip::tcp::socket accepted)
{
    return std::make_shared<detail::StreamConnection<boost::asio::ip::tcp::socket>>(server, std::move(accepted));
}

}  // namespace netfakes
