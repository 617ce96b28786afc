// What the websocket connection's handle and its driver share (websocket.cpp), and the
// driver's handshake and relay.
#ifndef WIRESOCKET_WEBSOCKET_DRIVER_H
#define WIRESOCKET_WEBSOCKET_DRIVER_H

#include "await.h"
#include "byte_stream.h"
#include "frame_codec.h"
#include "logging.h"
#include "runtime.h"
#include "tls_client.h"
#include "wirehttp.h"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/lockfree/queue.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wiresocket {

// The parts of a connection; named, since the driver's coroutine frames hold them.
namespace driver {

inline constexpr const char* kWsTarget = "wiresocket::websocket";

using boost::asio::ip::tcp;
using wirehttp::Watchdog;
using wirehttp::log::Level;

struct WsReceiverMessage {
    enum class Kind : uint8_t { Open, Closed, Error, Text, Binary };
    Kind kind = Kind::Open;
    std::string text;
    Bytes bytes;
};

struct WsSenderMessage {
    enum class Kind : uint8_t { Close, Text, Binary, Flush };
    Kind kind = Kind::Flush;
    // A text or binary message as its whole frame, masked on the sender's thread straight
    // from the caller's bytes: the driver writes it as it is.
    Bytes frame;
};

// What the handle and the driver of one connection share: the two queues, whether each end
// is still there, and the last-poll stamp.
struct Channel {
    Channel(uint32_t id, std::string url) : id(id), url(std::move(url)) {}
    ~Channel()
    {
        WsSenderMessage* command = nullptr;
        while (commands.pop(command))
            Release(command);
        WsReceiverMessage* report = nullptr;
        while (reports.pop(report))
            delete report;
    }

    const uint32_t id;
    // The whole URL; shown only without its query.
    const std::string url;
    boost::lockfree::queue<WsSenderMessage*> commands{0};
    boost::lockfree::queue<WsReceiverMessage*> reports{0};
    std::atomic<size_t> reportCount{0};
    std::atomic<size_t> reportBytes{0};
    std::atomic<bool> appGone{false};
    std::atomic<bool> driverGone{false};
    std::atomic<uint64_t> lastPoll{0};
    // A wake-up for the commands is queued on the network thread and has not run yet.
    std::atomic<bool> wakeQueued{false};
    // The driver's writes go straight to the socket, plain or TLS: a caller's thread that
    // finds the loop free wakes the driver itself, and its writes are made there at once, with
    // no completion for the network thread to take. Set once the connection stands.
    std::atomic<bool> directWrites{false};

    // Holding the loop's lock only: the driver waits here for a command or an incoming frame.
    std::unique_ptr<wirehttp::Notice> wake;
    bool woken = false;

    std::string Name() const { return "WS" + std::to_string(id); }

    // Every flush is queued as this one command, never made or freed: one flush comes with
    // every batch of sends.
    static WsSenderMessage* FlushCommand()
    {
        static WsSenderMessage flush{WsSenderMessage::Kind::Flush, {}};
        return &flush;
    }
    // A command taken off the queue, as what it holds.
    static WsSenderMessage Take(WsSenderMessage* command)
    {
        if (command == FlushCommand())
            return {WsSenderMessage::Kind::Flush, {}};
        WsSenderMessage taken = std::move(*command);
        delete command;
        return taken;
    }
    static void Release(WsSenderMessage* command)
    {
        if (command != FlushCommand())
            delete command;
    }

    // The driver, when it waits, runs inside this call until it waits again: the reader and
    // the wake-ups the caller queues expect that.
    void Wake()
    {
        woken = true;
        if (wake)
            wake->NotifyNow();
    }

    // False when the caller has released its end, or the event would pass the queue's bound
    // (cause says which).
    bool PushReport(WsReceiverMessage report, std::string* cause = nullptr)
    {
        if (appGone.load()) {
            if (cause)
                *cause = "channel closed";
            return false;
        }
        // Only what the peer sends counts against the bound; our own reports are small.
        bool const fromPeer =
            report.kind == WsReceiverMessage::Kind::Text || report.kind == WsReceiverMessage::Kind::Binary;
        size_t const size = fromPeer ? report.text.size() + report.bytes.size() : 0;
        size_t const limit = wirehttp::GetSettings().websocketEventQueueBytes;
        if (size > 0 && reportBytes.load() + size > limit) {
            if (cause)
                *cause = "the connection's events hold " + std::to_string(reportBytes.load()) +
                         " bytes not yet polled, and this one's " + std::to_string(size) + " would pass the limit of " +
                         std::to_string(limit);
            return false;
        }
        reportBytes += size;
        reports.push(new WsReceiverMessage(std::move(report)));
        ++reportCount;
        return true;
    }

    // On the caller's thread: false when the driver has ended.
    bool PushCommand(WsSenderMessage command, wirehttp::NetworkThread& network, const std::shared_ptr<Channel>& self)
    {
        if (driverGone.load())
            return false;
        commands.push(command.kind == WsSenderMessage::Kind::Flush ? FlushCommand()
                                                                   : new WsSenderMessage(std::move(command)));
        // One wake-up serves every command pushed before it runs: a send and its flush wake
        // the network thread once. Both ends swap the flag, so that what was pushed before a
        // swap that found it set is seen by the driver the queued wake-up resumes. When the
        // loop is free and the socket plain, the driver takes the command at once on this
        // thread, and the network thread is woken only by what comes back; when the loop is
        // busy, its holder wakes the driver as it lets go.
        if (!wakeQueued.exchange(true, std::memory_order_acq_rel)) {
            auto wakeDriver = [self] {
                self->wakeQueued.exchange(false, std::memory_order_acq_rel);
                self->Wake();
            };
            if (directWrites.load())
                network.RunSoon(wakeDriver);
            else
                boost::asio::post(network.Executor(), wakeDriver);
        }
        return true;
    }
};

void emit_error(Channel& channel, const std::string& message);

// A failed step of the driver: its label and the chain of causes.
struct Failure {
    std::string label;
    std::vector<std::string> causes;
};

// A failure of the handshake, as the caller's error event tells it.
struct HandshakeFailure {
    std::optional<unsigned> status;
    wirehttp::ConnectionErrorKind kind = wirehttp::ConnectionErrorKind::UnknownError;
    std::string error;
};

// The opening handshake over the stream: the upgrade request and its answer's head, bounded
// by the deadline. Bytes that came after the head are left for the frame reader
// (websocket_upgrade.cpp).
boost::asio::awaitable<std::optional<HandshakeFailure>> upgrade(wirehttp::ByteStream& stream, Bytes& leftover,
                                                                const std::string& hostHeader,
                                                                const std::string& target, Watchdog& watchdog,
                                                                std::chrono::steady_clock::time_point deadline);

// The opening handshake within the deadline, then the relay until the connection ends
// (websocket_relay.cpp), over plain TCP or TLS alike.
boost::asio::awaitable<std::optional<Failure>> upgradeAndRelay(std::shared_ptr<Channel> channel,
                                                               std::unique_ptr<wirehttp::ByteStream> stream,
                                                               std::string hostHeader, std::string target,
                                                               std::chrono::steady_clock::time_point deadline,
                                                               std::optional<HandshakeFailure>& failed);

// A connection once its TCP connection stands: the opening handshake within the deadline,
// then the relay until the connection ends. failed tells a failed handshake; the result is
// the failure that ended the relay, if any.
boost::asio::awaitable<std::optional<Failure>> RelayPlain(std::shared_ptr<Channel> channel, tcp::socket socket,
                                                          std::string hostHeader, std::string target,
                                                          std::chrono::steady_clock::time_point deadline,
                                                          std::optional<HandshakeFailure>& failed);
// The same over TLS to the host, whose handshake may take until the deadline or its own
// time-out, whichever comes first.
boost::asio::awaitable<std::optional<Failure>> RelayTls(std::shared_ptr<Channel> channel, tcp::socket socket,
                                                        boost::asio::ssl::context& context, std::string host,
                                                        std::string hostHeader, std::string target,
                                                        std::chrono::steady_clock::time_point deadline,
                                                        wirehttp::Millis handshakeTimeout,
                                                        std::optional<HandshakeFailure>& failed);

}  // namespace driver

}  // namespace wiresocket

#endif
