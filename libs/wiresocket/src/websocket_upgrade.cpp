// The opening handshake of a websocket connection, plain or TLS.
#include "websocket_driver.h"

#include "frame_codec.h"
#include "http1_io.h"
#include "utf8.h"

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>

#include <algorithm>
#include <cstdint>

namespace wiresocket {

namespace driver {

boost::asio::awaitable<std::optional<HandshakeFailure>> upgrade(wirehttp::ByteStream& stream, Bytes& leftover,
                                                                const std::string& hostHeader,
                                                                const std::string& target, Watchdog& watchdog,
                                                                std::chrono::steady_clock::time_point deadline)
{
    using namespace boost::beast;
    using Stage = wirehttp::SendRequestError::Stage;
    std::string const key = NewHandshakeKey();
    // A request without a body, as the HTTP exchange's requests are typed.
    wirehttp::OutgoingRequest request{http::verb::get, target, 11};
    request.set(http::field::host, hostHeader);
    request.set(http::field::upgrade, "websocket");
    request.set(http::field::connection, "upgrade");
    request.set(http::field::sec_websocket_version, "13");
    request.set(http::field::sec_websocket_key, key);
    watchdog.Arm(stream.Socket(), deadline);
    boost::system::error_code ec = co_await wirehttp::H1Write(stream, request);
    if (watchdog.Fired())
        co_return HandshakeFailure{{}, wirehttp::ConnectionErrorKind::UnknownError, "the opening handshake timed out"};
    if (ec)
        co_return HandshakeFailure{
            {}, wirehttp::RequestKind(Stage::Send, ec), "error sending the request: " + ec.message()};
    flat_buffer buffer;
    http::response_parser<http::empty_body> parser;
    parser.header_limit(uint32_t(std::min<size_t>(wirehttp::GetSettings().responseHeaderLimit, UINT32_MAX)));
    ec = co_await wirehttp::H1ReadHead(stream, buffer, parser);
    watchdog.Disarm();
    if (watchdog.Fired())
        co_return HandshakeFailure{{}, wirehttp::ConnectionErrorKind::UnknownError, "the opening handshake timed out"};
    if (ec)
        co_return HandshakeFailure{
            {}, wirehttp::RequestKind(Stage::Parse, ec), "error reading the response: " + ec.message()};
    auto const& response = parser.get();
    unsigned const status = response.result_int();
    if (status != 101)
        co_return HandshakeFailure{status, wirehttp::ConnectionErrorKind::UnknownError,
                                   "the server answered the opening handshake with " + std::to_string(status) + " " +
                                       std::string(response.reason())};
    auto const header = [&](http::field field) { return wirehttp::AsciiLower(response[field]); };
    if (header(http::field::upgrade).find("websocket") == std::string::npos)
        co_return HandshakeFailure{{}, wirehttp::ConnectionErrorKind::UnknownError, "no websocket Upgrade header"};
    if (header(http::field::connection).find("upgrade") == std::string::npos)
        co_return HandshakeFailure{{}, wirehttp::ConnectionErrorKind::UnknownError, "no upgrade Connection header"};
    if (response[http::field::sec_websocket_accept] != AcceptForKey(key))
        co_return HandshakeFailure{
            {}, wirehttp::ConnectionErrorKind::UnknownError, "the Sec-WebSocket-Accept header does not answer the key"};
    auto const rest = buffer.data();
    auto const* bytes = static_cast<const uint8_t*>(rest.data());
    leftover.assign(bytes, bytes + rest.size());
    co_return std::nullopt;
}

}  // namespace driver

}  // namespace wiresocket
