#include "websocket_upgrade.h"

#include <boost/asio/ssl/stream.hpp>

namespace wiresocket::driver {

// The TLS stream's opening handshake, apart from its relay (websocket_tls.cpp): the two
// together took a file twice as long to compile as either alone.
template boost::asio::awaitable<std::optional<HandshakeFailure>> upgrade<boost::asio::ssl::stream<tcp::socket>>(
    boost::asio::ssl::stream<tcp::socket>& stream, std::vector<uint8_t>& leftover, const std::string& hostHeader,
    const std::string& target, Watchdog& watchdog, std::chrono::steady_clock::time_point deadline);

}  // namespace wiresocket::driver
