#include "websocket_relay.h"
#include "websocket_upgrade.h"

namespace wiresocket::driver {

boost::asio::awaitable<std::optional<Failure>> RelayPlain(std::shared_ptr<Channel> channel, tcp::socket socket,
                                                          std::string hostHeader, std::string target,
                                                          std::chrono::steady_clock::time_point deadline,
                                                          std::optional<HandshakeFailure>& failed)
{
    co_return co_await upgradeAndRelay<tcp::socket>(channel, std::move(socket), std::move(hostHeader),
                                                    std::move(target), deadline, failed);
}

}  // namespace wiresocket::driver
