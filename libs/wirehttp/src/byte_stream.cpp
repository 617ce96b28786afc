#include "byte_stream.h"

#include "tcp_connector.h"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include <algorithm>

namespace wirehttp {

TlsSocket::TlsSocket(Base&& socket) : Base(std::move(socket)), state(std::make_shared<State>())
{
    state->owner = this;
}

TlsSocket::TlsSocket(TlsSocket&& other) noexcept : Base(std::move(other)), state(std::move(other.state))
{
    if (state)
        state->owner = this;
}

TlsSocket::~TlsSocket()
{
    // A write still out ends with the socket, and its handler finds no owner.
    if (!state)
        return;
    state->owner = nullptr;
    state->waiting.reset();
}

size_t TlsSocket::take(const Gathered& buffers, boost::system::error_code& ec)
{
    if (state->failed) {
        ec = state->failed;
        return 0;
    }
    size_t const whole = boost::asio::buffer_size(buffers);
    size_t sent = 0;
    if (!Behind()) {
        if (!non_blocking())
            non_blocking(true, ec);
        if (!ec)
            sent = Base::write_some(buffers, ec);
        if (ec == boost::asio::error::would_block || ec == boost::asio::error::try_again)
            ec = {};
        if (ec) {
            state->failed = ec;
            return sent;
        }
    }
    if (sent == whole)
        return whole;
    bool const idle = state->queue.empty();
    size_t skip = sent;
    for (auto const& piece : buffers) {
        size_t const from = std::min(skip, piece.size());
        skip -= from;
        auto const* bytes = static_cast<const unsigned char*>(piece.data());
        state->queue.insert(state->queue.end(), bytes + from, bytes + piece.size());
    }
    if (idle && !state->writing)
        flush();
    return whole;
}

void TlsSocket::flush()
{
    state->writing = true;
    Base::async_write_some(boost::asio::buffer(state->queue.data() + state->sent, state->queue.size() - state->sent),
                           [s = state](boost::system::error_code ec, size_t n) { flushed(s, ec, n); });
}

void TlsSocket::flushed(const std::shared_ptr<State>& s, boost::system::error_code ec, size_t n)
{
    s->writing = false;
    if (!s->owner)
        return;
    // What was handed over is sent as the kernel's own buffer would send it: a cancel of the
    // socket's operations (a deadline, the end of a reader) ends the write that waits for it,
    // not it; closing the socket does.
    if (ec == boost::asio::error::operation_aborted && s->owner->is_open()) {
        ec = {};
        if (s->waiting) {
            boost::asio::get_associated_cancellation_slot(s->waiting->handler).clear();
            s->abandon();
        }
    }
    if (!ec) {
        s->sent += n;
        if (s->sent < s->queue.size()) {
            s->owner->flush();
            return;
        }
    }
    s->queue.clear();
    s->sent = 0;
    // What the session kept for later cannot go once part of what went before it was lost.
    if (ec)
        s->failed = ec;
    if (!s->waiting)
        return;
    State::Waiting waiting = std::move(*s->waiting);
    s->waiting.reset();
    boost::asio::get_associated_cancellation_slot(waiting.handler).clear();
    if (ec)
        boost::asio::dispatch(boost::asio::append(std::move(waiting.handler), ec, size_t(0)));
    else
        s->owner->send(waiting.buffers, std::move(waiting.handler));
}

void TlsSocket::later(const Gathered& buffers, Handler handler)
{
    if (state->failed) {
        boost::asio::post(get_executor(), boost::asio::append(std::move(handler), state->failed, size_t(0)));
        return;
    }
    boost::asio::cancellation_slot slot = boost::asio::get_associated_cancellation_slot(handler);
    state->waiting.emplace(State::Waiting{buffers, std::move(handler)});
    // A write given up while it waits ends at once, none of it sent.
    if (slot.is_connected())
        slot.assign([s = state](boost::asio::cancellation_type type) {
            if (type != boost::asio::cancellation_type::none && s->waiting)
                s->abandon();
        });
}

void TlsSocket::State::abandon()
{
    Handler handler = std::move(waiting->handler);
    waiting.reset();
    boost::asio::post(owner->get_executor(),
                      boost::asio::append(std::move(handler),
                                          boost::system::error_code(boost::asio::error::operation_aborted), size_t(0)));
}

namespace {

boost::asio::ip::tcp::socket& lowest(boost::asio::ip::tcp::socket& socket)
{
    return socket;
}

boost::asio::ip::tcp::socket& lowest(TlsStream& stream)
{
    return stream.next_layer();
}

SSL* session(boost::asio::ip::tcp::socket&)
{
    return nullptr;
}

SSL* session(TlsStream& stream)
{
    return stream.native_handle();
}

size_t writeNow(boost::asio::ip::tcp::socket& socket, boost::asio::const_buffer bytes, boost::system::error_code& ec)
{
    size_t written = 0;
    if (!socket.non_blocking())
        socket.non_blocking(true, ec);
    if (!ec)
        written = socket.write_some(bytes, ec);
    if (ec == boost::asio::error::would_block || ec == boost::asio::error::try_again)
        ec = {};
    return written;
}

size_t writeNow(TlsStream& stream, boost::asio::const_buffer bytes, boost::system::error_code& ec)
{
    // The session's synchronous write, a record at a time, over a socket that never waits:
    // until the socket keeps part of one (as a plain socket's write takes what fits), and not
    // while an earlier write's bytes are still on their way, which the new ones would follow.
    size_t written = 0;
    while (!ec && written < bytes.size() && !stream.next_layer().Behind())
        written += stream.write_some(bytes + written, ec);
    // The session must read before it writes (a renegotiation): the rest goes asynchronously.
    if (ec == boost::asio::error::would_block)
        ec = {};
    return written;
}

size_t readNow(boost::asio::ip::tcp::socket& socket, boost::asio::mutable_buffer bytes, boost::system::error_code& ec)
{
    if (!socket.non_blocking())
        socket.non_blocking(true, ec);
    if (ec)
        return 0;
    size_t const got = socket.read_some(bytes, ec);
    if (ec == boost::asio::error::try_again)
        ec = boost::asio::error::would_block;
    return got;
}

size_t readNow(TlsStream& stream, boost::asio::mutable_buffer bytes, boost::system::error_code& ec)
{
    TlsSocket& socket = stream.next_layer();
    if (!socket.non_blocking())
        socket.non_blocking(true, ec);
    if (ec)
        return 0;
    socket.readsNow = true;
    size_t const got = stream.read_some(bytes, ec);
    socket.readsNow = false;
    if (ec == boost::asio::error::try_again)
        ec = boost::asio::error::would_block;
    return got;
}

}  // namespace

template <class Next>
ByteStream::executor_type ByteStreamOf<Next>::get_executor()
{
    return next.get_executor();
}

template <class Next>
boost::asio::ip::tcp::socket& ByteStreamOf<Next>::Socket()
{
    return lowest(next);
}

template <class Next>
SSL* ByteStreamOf<Next>::Tls()
{
    return session(next);
}

template <class Next>
size_t ByteStreamOf<Next>::WriteNow(boost::asio::const_buffer bytes, boost::system::error_code& ec)
{
    return writeNow(next, bytes, ec);
}

template <class Next>
size_t ByteStreamOf<Next>::ReadNow(boost::asio::mutable_buffer bytes, boost::system::error_code& ec)
{
    return readNow(next, bytes, ec);
}

template <class Next>
void ByteStreamOf<Next>::StartRead(const MutableBuffers& buffers, Handler handler)
{
    next.async_read_some(buffers, std::move(handler));
}

template <class Next>
void ByteStreamOf<Next>::StartWrite(const ConstBuffers& buffers, Handler handler)
{
    next.async_write_some(buffers, std::move(handler));
}

template class ByteStreamOf<boost::asio::ip::tcp::socket>;
template class ByteStreamOf<TlsStream>;

void EndConnection(std::unique_ptr<ByteStream> stream)
{
    if (!stream)
        return;
    auto* const tls = dynamic_cast<ByteStreamOf<TlsStream>*>(stream.get());
    if (!tls || !stream->Socket().is_open()) {
        CloseOnWorker(stream->Socket());
        return;
    }
    std::shared_ptr<ByteStream> const held(std::move(stream));
    auto const timer = std::make_shared<boost::asio::steady_timer>(held->get_executor());
    timer->expires_after(kEndWait);
    // Closed rather than cancelled: a cancel would miss a read the shutdown begins after it.
    timer->async_wait([held](boost::system::error_code ec) {
        if (!ec)
            CloseOnWorker(held->Socket());
    });
    tls->next.async_shutdown([held, timer](boost::system::error_code) {
        timer->cancel();
        CloseOnWorker(held->Socket());
    });
}

}  // namespace wirehttp
