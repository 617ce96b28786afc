#include "byte_stream.h"

#include "tcp_connector.h"

#include <boost/asio/steady_timer.hpp>

namespace wirehttp {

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
