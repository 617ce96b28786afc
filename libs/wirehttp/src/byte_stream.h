// A connection's bytes over plain TCP or TLS behind one type, so that the HTTP/1.1 exchange
// and the websocket's handshake and relay are compiled once instead of once per stream kind
// (each kind's asynchronous templates cost about as much to compile as the rest of the
// client). A read or a write goes to the stream underneath through one virtual call with its
// handler type-erased: one small allocation per operation, nothing beside the system calls.
#ifndef WIREHTTP_BYTE_STREAM_H
#define WIREHTTP_BYTE_STREAM_H

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/append.hpp>
#include <boost/asio/associated_cancellation_slot.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/system/error_code.hpp>

#include <array>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace wirehttp {

// The first buffers of a sequence, as many as a socket's scattered read or gathered write
// takes at once; what lies beyond goes in the caller's next operation, as it would on the
// socket itself.
template <class Buffer>
struct FirstBuffers {
    static constexpr size_t kMost = 64;
    template <class Sequence>
    explicit FirstBuffers(const Sequence& sequence)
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

// The TCP socket under a TLS session. Its writes never wait: what the kernel does not take at
// once is kept and sent on the loop, ahead of any later write, so that the session's own
// synchronous write (ByteStream::WriteNow) can run on a caller's thread that found the loop
// free, as a plain socket's does, and the network thread is woken by the answer alone. The
// session's synchronous reads get nothing: they would take bytes from under its asynchronous
// read. Used holding the loop's lock only, as every part of a connection.
class TlsSocket : public boost::asio::ip::tcp::socket {
public:
    using Base = boost::asio::ip::tcp::socket;
    using Handler = boost::asio::any_completion_handler<void(boost::system::error_code, size_t)>;

    explicit TlsSocket(Base&& socket);
    TlsSocket(TlsSocket&& other) noexcept;
    TlsSocket& operator=(TlsSocket&&) = delete;
    ~TlsSocket();

    // Whether bytes of an earlier write are still on their way to the kernel: a write now would
    // have to wait for them.
    bool Behind() const { return state->writing || !state->queue.empty(); }

    // Takes the bytes whole: what the socket does not take at once goes out on the loop. The
    // error of a socket that failed, now or while it sent what it kept.
    template <class ConstBufferSequence>
    size_t write_some(const ConstBufferSequence& buffers, boost::system::error_code& ec)
    {
        return take(Gathered(buffers), ec);
    }
    template <class ConstBufferSequence>
    size_t write_some(const ConstBufferSequence& buffers)
    {
        boost::system::error_code ec;
        size_t const n = write_some(buffers, ec);
        boost::asio::detail::throw_error(ec, "write_some");
        return n;
    }
    template <class MutableBufferSequence>
    size_t read_some(const MutableBufferSequence& buffers, boost::system::error_code& ec)
    {
        if (!readsNow) {
            ec = boost::asio::error::would_block;
            return 0;
        }
        return Base::read_some(buffers, ec);
    }
    // The session's synchronous reads take what the socket holds, never waiting for more, while
    // no asynchronous read stands (ByteStream::ReadNow).
    bool readsNow = false;

    // Starts once what was kept has gone out; straight on the socket when nothing was.
    template <class ConstBufferSequence, class Token>
    auto async_write_some(const ConstBufferSequence& buffers, Token&& token)
    {
        return boost::asio::async_initiate<Token, void(boost::system::error_code, size_t)>(
            [this](auto handler, const ConstBufferSequence& buffers) {
                if (state->failed || Behind())
                    later(Gathered(buffers), Handler(std::move(handler)));
                else
                    send(buffers, std::move(handler));
            },
            token, buffers);
    }

private:
    using Gathered = FirstBuffers<boost::asio::const_buffer>;
    struct State {
        TlsSocket* owner = nullptr;
        // What the kernel did not take yet, from sent on.
        std::vector<unsigned char> queue;
        size_t sent = 0;
        // An asynchronous write of the socket stands, for the session or for the queue.
        bool writing = false;
        boost::system::error_code failed;
        // The session's write that waits for the queue (it has one at a time).
        struct Waiting {
            Gathered buffers;
            Handler handler;
        };
        std::optional<Waiting> waiting;
        // Ends the waiting write, none of it sent.
        void abandon();
    };

    template <class ConstBufferSequence, class Inner>
    void send(const ConstBufferSequence& buffers, Inner handler)
    {
        state->writing = true;
        auto const slot = boost::asio::get_associated_cancellation_slot(handler);
        Base::async_write_some(
            buffers, boost::asio::bind_cancellation_slot(slot, [s = state, handler = std::move(handler)](
                                                                   boost::system::error_code ec, size_t n) mutable {
                s->writing = false;
                boost::asio::dispatch(boost::asio::append(std::move(handler), ec, n));
            }));
    }
    size_t take(const Gathered& buffers, boost::system::error_code& ec);
    void later(const Gathered& buffers, Handler handler);
    void flush();
    static void flushed(const std::shared_ptr<State>& s, boost::system::error_code ec, size_t n);

    std::shared_ptr<State> state;
};

using TlsStream = boost::asio::ssl::stream<TlsSocket>;

class ByteStream {
public:
    using executor_type = boost::asio::any_io_executor;
    using Handler = boost::asio::any_completion_handler<void(boost::system::error_code, size_t)>;

    using MutableBuffers = FirstBuffers<boost::asio::mutable_buffer>;
    using ConstBuffers = FirstBuffers<boost::asio::const_buffer>;

    virtual ~ByteStream() = default;
    ByteStream() = default;
    ByteStream(const ByteStream&) = delete;
    ByteStream& operator=(const ByteStream&) = delete;

    virtual executor_type get_executor() = 0;
    // The TCP socket at the bottom: its deadline's watchdog, its shutdown and its close.
    virtual boost::asio::ip::tcp::socket& Socket() = 0;
    // The TLS session; null over plain TCP.
    virtual SSL* Tls() = 0;
    // Writes what the stream takes now without waiting, on whichever thread holds the loop's
    // lock: a write that completes at once costs no turn of the loop (and, on a caller's thread,
    // no wake-up of the network thread). A plain socket takes what fits in its buffer; a TLS
    // session takes records until the socket keeps part of one, which it sends on the loop, and
    // nothing while an earlier write is still on its way or the session must read first. The
    // rest is the caller's to write asynchronously, after it.
    virtual size_t WriteNow(boost::asio::const_buffer bytes, boost::system::error_code& ec) = 0;

    // Reads what has come, without waiting, on whichever thread holds the loop's lock: would_block
    // when nothing has (a TLS record that came in part stays in the session for the next read).
    // Not while an asynchronous read stands.
    virtual size_t ReadNow(boost::asio::mutable_buffer bytes, boost::system::error_code& ec) = 0;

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
    size_t WriteNow(boost::asio::const_buffer bytes, boost::system::error_code& ec) override;
    size_t ReadNow(boost::asio::mutable_buffer bytes, boost::system::error_code& ec) override;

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
