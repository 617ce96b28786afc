#include "NetFakesStreamConnection.h"

#include <boost/asio/ssl.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>

namespace netfakes::detail {

// What the TLS connection sends and reads after the upgrade request, the refusal or the
// frames, apart from its handshakes (NetFakesTlsConnection.cpp).
template void StreamConnection<ssl::stream<tcp::socket>>::Refuse();
template void StreamConnection<ssl::stream<tcp::socket>>::Read();
template void StreamConnection<ssl::stream<tcp::socket>>::Write(Bytes frame);
template void StreamConnection<ssl::stream<tcp::socket>>::Pump();
template void StreamConnection<ssl::stream<tcp::socket>>::Close();

}  // namespace netfakes::detail
