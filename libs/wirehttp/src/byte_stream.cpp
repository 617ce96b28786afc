#include "byte_stream.h"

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

}  // namespace wirehttp
