// A connection's bytes over plain TCP or TLS behind one type, so that the HTTP/1.1 exchange
// and the websocket's handshake and relay are compiled once instead of once per stream kind
// (each kind's asynchronous templates cost about as much to compile as the rest of the
// client). A read or a write goes to the stream underneath through one virtual call with its
// handler type-erased: one small allocation per operation, nothing beside the system calls.
#ifndef WIREHTTP_BYTE_STREAM_H
#define WIREHTTP_BYTE_STREAM_H

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/system/error_code.hpp>

#include <array>
#include <chrono>
#include <cstddef>
#include <memory>
#include <utility>

namespace wirehttp {

using TlsStream = boost::asio::ssl::stream<boost::asio::ip::tcp::socket>;

class ByteStream {
public:
    using executor_type = boost::asio::any_io_executor;
    using Handler = boost::asio::any_completion_handler<void(boost::system::error_code, size_t)>;

    // The first buffers of a sequence, as many as a socket's scattered read or gathered write
    // takes at once; what lies beyond goes in the caller's next operation, as it would on the
    // socket itself.
    template <class Buffer>
    struct Buffers {
        static constexpr size_t kMost = 64;
        template <class Sequence>
        explicit Buffers(const Sequence& sequence)
        {
            auto it = boost::asio::buffer_sequence_begin(sequence);
            auto const end = boost::asio::buffer_sequence_end(sequence);
            for (; it != end && count < kMost; ++it)
                items[count++] = Buffer(*it);
        }
        const Buffer* begin() const { return items.data(); }
        const Buffer* end() const { return items.data() + count; }
        std::array<Buffer, kMost> items{};
        size_t count = 0;
    };
    using MutableBuffers = Buffers<boost::asio::mutable_buffer>;
    using ConstBuffers = Buffers<boost::asio::const_buffer>;

    virtual ~ByteStream() = default;
    ByteStream() = default;
    ByteStream(const ByteStream&) = delete;
    ByteStream& operator=(const ByteStream&) = delete;

    virtual executor_type get_executor() = 0;
    // The TCP socket at the bottom: its deadline's watchdog, its shutdown and its close.
    virtual boost::asio::ip::tcp::socket& Socket() = 0;
    // The TLS session; null over plain TCP.
    virtual SSL* Tls() = 0;

    template <class MutableBufferSequence, class Token>
    auto async_read_some(const MutableBufferSequence& buffers, Token&& token)
    {
        return boost::asio::async_initiate<Token, void(boost::system::error_code, size_t)>(
            [this](auto handler, const MutableBuffers& first) { StartRead(first, Handler(std::move(handler))); }, token,
            MutableBuffers(buffers));
    }

    template <class ConstBufferSequence, class Token>
    auto async_write_some(const ConstBufferSequence& buffers, Token&& token)
    {
        return boost::asio::async_initiate<Token, void(boost::system::error_code, size_t)>(
            [this](auto handler, const ConstBuffers& first) { StartWrite(first, Handler(std::move(handler))); }, token,
            ConstBuffers(buffers));
    }

private:
    virtual void StartRead(const MutableBuffers& buffers, Handler handler) = 0;
    virtual void StartWrite(const ConstBuffers& buffers, Handler handler) = 0;
};

// The stream over Next, which it owns (a TCP socket or a TLS stream over one).
template <class Next>
class ByteStreamOf final : public ByteStream {
public:
    template <class... Args>
    explicit ByteStreamOf(Args&&... args) : next(std::forward<Args>(args)...)
    {
    }

    executor_type get_executor() override;
    boost::asio::ip::tcp::socket& Socket() override;
    SSL* Tls() override;

    Next next;

private:
    void StartRead(const MutableBuffers& buffers, Handler handler) override;
    void StartWrite(const ConstBuffers& buffers, Handler handler) override;
};

extern template class ByteStreamOf<boost::asio::ip::tcp::socket>;
extern template class ByteStreamOf<TlsStream>;

// How long the end of a connection waits for what stands on it: the peer's answer to our
// close_notify, an operation's last step.
inline constexpr std::chrono::milliseconds kEndWait{200};

// Ends the connection: over TLS with a close_notify first (the peer's answer is waited for
// only briefly), then the socket is closed off the network thread.
void EndConnection(std::unique_ptr<ByteStream> stream);

}  // namespace wirehttp

#endif
