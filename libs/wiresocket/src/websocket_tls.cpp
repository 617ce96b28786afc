#include "websocket_driver.h"

#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <openssl/ssl.h>

namespace wiresocket::driver {

boost::asio::awaitable<std::optional<Failure>> RelayTls(std::shared_ptr<Channel> channel, tcp::socket socket,
                                                        boost::asio::ssl::context& context, std::string host,
                                                        std::string hostHeader, std::string target,
                                                        std::chrono::steady_clock::time_point deadline,
                                                        wirehttp::Millis handshakeTimeout,
                                                        std::optional<HandshakeFailure>& failed)
{
    using Stage = wirehttp::SendRequestError::Stage;
    auto const executor = co_await boost::asio::this_coro::executor;
    auto stream = std::make_unique<wirehttp::ByteStreamOf<wirehttp::TlsStream>>(std::move(socket), context);
    wirehttp::TlsStream& tls = stream->next;
    SSL* const ssl = tls.native_handle();
    wirehttp::PrepareClientTls(tls, host, std::string_view("\x08http/1.1", 9));
    boost::system::error_code ec;
    Watchdog watchdog(executor);
    watchdog.Arm(tls.next_layer(), std::min(deadline, std::chrono::steady_clock::now() + handshakeTimeout));
    co_await tls.async_handshake(boost::asio::ssl::stream_base::client,
                                 boost::asio::redirect_error(boost::asio::use_awaitable, ec));
    watchdog.Disarm();
    if (watchdog.Fired()) {
        // Filled in place: moving a temporary in makes g++ 12 warn falsely.
        failed.emplace();
        failed->error = "the TLS handshake timed out";
        co_return std::nullopt;
    }
    if (ec) {
        failed.emplace();
        failed->kind = wirehttp::RequestKind(Stage::Connect, ec);
        failed->error = wirehttp::TlsErrorText(ec, ssl);
        co_return std::nullopt;
    }
    co_return co_await upgradeAndRelay(channel, std::move(stream), std::move(hostHeader), std::move(target), deadline,
                                       failed);
}

}  // namespace wiresocket::driver
