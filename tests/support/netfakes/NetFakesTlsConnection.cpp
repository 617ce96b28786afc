#include "NetFakesStreamConnection.h"

#include <boost/asio/ssl.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>

namespace netfakes {

namespace detail {

using TlsConnection = StreamConnection<ssl::stream<tcp::socket>>;

// What the TLS connection sends and reads after the upgrade request: the refusal or the
// frames (NetFakesTlsFrames.cpp).
extern template void TlsConnection::Refuse();
extern template void TlsConnection::Read();
extern template void TlsConnection::Write(Bytes frame);
extern template void TlsConnection::Pump();
extern template void TlsConnection::Close();

}  // namespace detail

std::shared_ptr<Connection> MakeTlsConnection(ConnectionOwner* server, boost::asio::ip::tcp::socket accepted,
                                              boost::asio::ssl::context& tls)
{
    return std::make_shared<detail::TlsConnection>(server, std::move(accepted), tls);
}

}  // namespace netfakes
