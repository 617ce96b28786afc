// The relay of one websocket connection, plain or TLS: the frame reader and the driver's
// rounds, after the opening handshake.
#include "websocket.h"
#include "websocket_driver.h"

#include "frame_codec.h"
#include "utf8.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>

#include <algorithm>
#include <cstring>
#include <random>

namespace wiresocket {

namespace driver {

// A batch of sends is written out once it holds this much.
inline constexpr size_t kWriteBufferFlush = 8192;
inline constexpr size_t kReadChunk = 16384;

// One incoming frame, handed from the reader to the driver.
struct Incoming {
    Opcode opcode = Opcode::Continuation;
    bool fin = true;
    Bytes payload;
};

// What the reader of one connection left for the driver: a frame, the end of the stream, or
// a read error. The reader reads the next frame only once the driver has taken this one.
struct ReaderSlot {
    explicit ReaderSlot(const boost::asio::any_io_executor& executor) : taken(executor) {}
    std::optional<Incoming> frame;
    bool ended = false;
    bool endOfStream = false;
    std::string error;
    bool stop = false;
    wirehttp::Notice taken;
};

// A connection's stream and the bytes read ahead of the frame being read.
struct Connection {
    explicit Connection(std::unique_ptr<wirehttp::ByteStream> stream) : stream(std::move(stream)) {}
    ~Connection() { wirehttp::EndConnection(std::move(stream)); }
    std::unique_ptr<wirehttp::ByteStream> stream;
    // Read ahead of the frame being read; what is before `taken` belongs to frames already
    // handed on.
    Bytes buffered;
    size_t taken = 0;
};

boost::asio::awaitable<void> readFrames(std::shared_ptr<Connection> connection, std::shared_ptr<ReaderSlot> slot,
                                        std::shared_ptr<Channel> channel)
{
    uint64_t const limit = wirehttp::GetSettings().websocketMaxPayload;
    Bytes& buffered = connection->buffered;
    size_t& taken = connection->taken;
    tcp::socket* const plain = connection->stream->Tls() ? nullptr : &connection->stream->Socket();
    auto const finish = [&](bool endOfStream, std::string error) {
        slot->ended = true;
        slot->endOfStream = endOfStream;
        slot->error = std::move(error);
        channel->Wake();
    };
    for (;;) {
        FrameHeader header;
        std::string reason;
        for (;;) {
            HeaderStatus const status =
                ReadFrameHeader(buffered.data() + taken, buffered.size() - taken, limit, header, reason);
            if (status == HeaderStatus::Complete)
                break;
            if (status == HeaderStatus::Invalid) {
                finish(false, reason);
                co_return;
            }
            // Read straight onto the end of what is buffered (at most a header's start is
            // left of it here), not into a chunk that is copied after.
            buffered.erase(buffered.begin(), buffered.begin() + long(taken));
            taken = 0;
            size_t const have = buffered.size();
            buffered.resize(have + kReadChunk);
            auto const into = boost::asio::buffer(buffered.data() + have, kReadChunk);
            boost::system::error_code ec;
            // A plain socket is read without the stream's type-erased handler, which costs
            // an allocation or two every frame.
            size_t const n = plain ? co_await plain->async_read_some(
                                         into, boost::asio::redirect_error(boost::asio::use_awaitable, ec))
                                   : co_await connection->stream->async_read_some(
                                         into, boost::asio::redirect_error(boost::asio::use_awaitable, ec));
            if (slot->stop)
                co_return;
            buffered.resize(have + (ec ? 0 : n));
            if (ec) {
                bool const clean =
                    (ec == boost::asio::error::eof || ec == boost::asio::ssl::error::stream_truncated) && have == 0;
                finish(clean, clean ? std::string() : wirehttp::IoError::FromErrorCode(ec).Display());
                co_return;
            }
        }
        Incoming frame;
        frame.opcode = header.opcode;
        frame.fin = header.fin;
        taken += header.headerSize;
        size_t const length = size_t(header.length);
        size_t const ready = std::min(length, buffered.size() - taken);
        // Made once at its whole length, and not zeroed: what is buffered is copied in and
        // the rest is read straight into it.
        frame.payload.resize(length);
        if (ready > 0)
            std::memcpy(frame.payload.data(), buffered.data() + taken, ready);
        taken += ready;
        if (taken == buffered.size()) {
            buffered.clear();
            taken = 0;
        }
        if (ready < length) {
            boost::system::error_code ec;
            co_await boost::asio::async_read(*connection->stream,
                                             boost::asio::buffer(frame.payload.data() + ready, length - ready),
                                             boost::asio::redirect_error(boost::asio::use_awaitable, ec));
            if (slot->stop)
                co_return;
            if (ec) {
                finish(false, wirehttp::IoError::FromErrorCode(ec).Display());
                co_return;
            }
        }
        slot->frame = std::move(frame);
        // The driver usually takes the frame inside the wake-up; the next read waits only
        // while it has not.
        channel->Wake();
        if (slot->stop)
            co_return;
        if (slot->frame) {
            co_await slot->taken.AsyncWait(boost::asio::use_awaitable);
            if (slot->stop)
                co_return;
        }
    }
}

boost::asio::awaitable<std::optional<Failure>> writeOut(Connection& connection, Bytes& out, const char* label)
{
    if (out.empty())
        co_return std::nullopt;
    boost::system::error_code ec;
    // The stream mostly takes a batch whole at once: written straight away, without the loop's
    // turn an asynchronous write that completes at once costs.
    size_t written = connection.stream->WriteNow(boost::asio::buffer(out), ec);
    if (ec)
        written = out.size();
    if (written < out.size())
        co_await boost::asio::async_write(*connection.stream,
                                          boost::asio::buffer(out.data() + written, out.size() - written),
                                          boost::asio::redirect_error(boost::asio::use_awaitable, ec));
    out.clear();
    if (ec)
        co_return Failure{label, {wirehttp::IoError::FromErrorCode(ec).Display()}};
    co_return std::nullopt;
}

// A connection once its handshake has succeeded: Open, the relay rounds, the close. Returns the failure that
// ended it, if any.
boost::asio::awaitable<std::optional<Failure>> drive_websocket(std::shared_ptr<Channel> channel,
                                                               std::shared_ptr<Connection> connection)
{
    std::string cause;
    if (!channel->PushReport({WsReceiverMessage::Kind::Open, {}, {}}, &cause))
        co_return Failure{"Relaying Open to app", {cause}};
    uint64_t lastSeen = channel->lastPoll.load(std::memory_order_acquire);
    auto const executor = co_await boost::asio::this_coro::executor;
    auto const slot = std::make_shared<ReaderSlot>(executor);
    boost::asio::co_spawn(executor, readFrames(connection, slot, channel), boost::asio::detached);
    // Whatever ends the relay, the reader ends with it.
    struct StopReader {
        std::shared_ptr<ReaderSlot> slot;
        Connection& connection;
        ~StopReader()
        {
            slot->stop = true;
            slot->taken.Notify();
            boost::system::error_code ignored;
            connection.stream->Socket().cancel(ignored);
        }
    } const stopReader{slot, *connection};

    static thread_local std::minstd_rand coin{std::random_device{}()};
    uint64_t const messageLimit = wirehttp::GetSettings().websocketMaxPayload;
    MessageAssembler assembler;
    Bytes out;
    std::optional<WsSenderMessage> held;
    bool commandsClosed = false;
    auto const nextCommand = [&]() {
        if (held || commandsClosed)
            return;
        WsSenderMessage* command = nullptr;
        if (!channel->commands.pop(command) && channel->appGone.load() && !channel->commands.pop(command)) {
            commandsClosed = true;
            return;
        }
        if (command)
            held = Channel::Take(command);
    };
    auto const closeConnection = [&]() -> std::optional<Failure> {
        // Over TLS the close_notify ends our side once the reader is out (the connection's
        // end); a TCP end before it would cut it off.
        if (connection->stream->Tls())
            return std::nullopt;
        boost::system::error_code ec;
        connection->stream->Socket().shutdown(tcp::socket::shutdown_send, ec);
        if (ec && ec != boost::asio::error::not_connected)
            return Failure{"Closing connection", {wirehttp::IoError::FromErrorCode(ec).Display()}};
        return std::nullopt;
    };
    for (;;) {
        nextCommand();
        while (!held && !commandsClosed && !slot->frame && !slot->ended) {
            channel->woken = false;
            co_await channel->wake->AsyncWait(boost::asio::use_awaitable);
            nextCommand();
        }
        bool const incomingReady = slot->frame || slot->ended;
        bool const commandReady = held || commandsClosed;
        bool const takeIncoming = incomingReady && (!commandReady || (coin() & 1) != 0);
        if (takeIncoming) {
            if (slot->ended) {
                if (!slot->endOfStream)
                    co_return Failure{"Connection read error", {slot->error}};
                WIREHTTP_LOG(Level::Info, kWsTarget, channel->Name(), " closing connection: network closed");
                co_return closeConnection();
            }
            Incoming frame = std::move(*slot->frame);
            slot->frame.reset();
            slot->taken.Notify();
            std::string invalid;
            switch (assembler.Take(frame.fin, frame.opcode, frame.payload, messageLimit, invalid)) {
            case MessageAssembler::Step::Invalid:
                co_return Failure{"Connection read error", {invalid}};
            case MessageAssembler::Step::Partial:
                continue;
            case MessageAssembler::Step::Whole:
                break;
            }
            switch (frame.opcode) {
            case Opcode::Text: {
                std::string_view const bytes(reinterpret_cast<const char*>(frame.payload.data()), frame.payload.size());
                if (!channel->PushReport({WsReceiverMessage::Kind::Text, wirehttp::DecodeUtf8Lossy(bytes), {}}, &cause))
                    co_return Failure{"Relaying Text message to app", {cause}};
                break;
            }
            case Opcode::Binary:
                if (!channel->PushReport({WsReceiverMessage::Kind::Binary, {}, std::move(frame.payload)}, &cause))
                    co_return Failure{"Relaying Binary message to app", {cause}};
                break;
            case Opcode::Ping: {
                EncodeClientFrame(out, Opcode::Pong, frame.payload.data(), frame.payload.size());
                if (auto failure = co_await writeOut(*connection, out, "Sending Pong message"))
                    co_return failure;
                break;
            }
            case Opcode::Close: {
                // Answered with its code and reported at once; nothing the server sends after
                // it is read.
                if (!CheckClosePayload(frame.payload.data(), frame.payload.size(), invalid))
                    co_return Failure{"Connection read error", {invalid}};
                EncodeClientFrame(out, Opcode::Close, frame.payload.data(), std::min<size_t>(frame.payload.size(), 2));
                if (auto failure = co_await writeOut(*connection, out, "Answering Close"))
                    co_return failure;
                WIREHTTP_LOG(Level::Info, kWsTarget, channel->Name(), " closing connection: closed by the server");
                co_return closeConnection();
            }
            case Opcode::Pong:
            case Opcode::Continuation:
                break;
            }
        } else if (commandsClosed) {
            WIREHTTP_LOG(Level::Warn, kWsTarget, channel->Name(), " closing connection: from_app closed");
            co_return closeConnection();
        } else {
            WsSenderMessage command = std::move(*held);
            held.reset();
            switch (command.kind) {
            case WsSenderMessage::Kind::Text:
            case WsSenderMessage::Kind::Binary: {
                bool const text = command.kind == WsSenderMessage::Kind::Text;
                const char* const label = text ? "Text from app" : "Binary from app";
                if (out.size() >= kWriteBufferFlush)
                    if (auto failure = co_await writeOut(*connection, out, label))
                        co_return failure;
                // The frame was masked as it was sent; alone in the batch, it becomes the batch.
                if (out.empty())
                    out.swap(command.frame);
                else
                    out.insert(out.end(), command.frame.begin(), command.frame.end());
                break;
            }
            case WsSenderMessage::Kind::Flush:
                if (auto failure = co_await writeOut(*connection, out, "Flush from app"))
                    co_return failure;
                break;
            case WsSenderMessage::Kind::Close:
                EncodeClientFrame(out, Opcode::Close, nullptr, 0);
                if (auto failure = co_await writeOut(*connection, out, "Close from app"))
                    co_return failure;
                co_return closeConnection();
            }
        }
        // A caller that stopped polling is noted once per poll it made.
        uint64_t const stamp = channel->lastPoll.load(std::memory_order_acquire);
        if (stamp != lastSeen) {
            uint64_t const now = now_ms();
            auto const warnAfter = uint64_t(wirehttp::GetSettings().websocketStampWarning.count());
            if (now >= stamp && now - stamp >= warnAfter)
                WIREHTTP_LOG(Level::Warn, kWsTarget, channel->Name(), " No poll for at least ", (now - stamp) / 1000,
                             " seconds!");
            lastSeen = stamp;
        }
    }
}

boost::asio::awaitable<std::optional<Failure>> upgradeAndRelay(std::shared_ptr<Channel> channel,
                                                               std::unique_ptr<wirehttp::ByteStream> stream,
                                                               std::string hostHeader, std::string target,
                                                               std::chrono::steady_clock::time_point deadline,
                                                               std::optional<HandshakeFailure>& failed)
{
    // The connection takes the caller's commands on the caller's thread from now on.
    channel->directWrites = true;
    auto const connection = std::make_shared<Connection>(std::move(stream));
    auto const executor = co_await boost::asio::this_coro::executor;
    Watchdog watchdog(executor);
    failed = co_await upgrade(*connection->stream, connection->buffered, hostHeader, target, watchdog, deadline);
    if (failed)
        co_return std::nullopt;
    co_return co_await drive_websocket(channel, connection);
}

boost::asio::awaitable<std::optional<Failure>> RelayPlain(std::shared_ptr<Channel> channel, tcp::socket socket,
                                                          std::string hostHeader, std::string target,
                                                          std::chrono::steady_clock::time_point deadline,
                                                          std::optional<HandshakeFailure>& failed)
{
    co_return co_await upgradeAndRelay(channel,
                                       std::make_unique<wirehttp::ByteStreamOf<tcp::socket>>(std::move(socket)),
                                       std::move(hostHeader), std::move(target), deadline, failed);
}

}  // namespace driver

}  // namespace wiresocket
