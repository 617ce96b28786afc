#include "NetFakesByteStream.h"

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/beast/websocket/teardown.hpp>

#include <type_traits>

namespace netfakes::detail {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;
using Tls = asio::ssl::stream<tcp::socket>;

template <class Next>
struct KindOf final : ByteStream::Kind {
    template <class... Args>
    explicit KindOf(Args&&... args) : next(std::forward<Args>(args)...)
    {
    }

    ByteStream::executor_type Executor() override { return next.get_executor(); }

    tcp::socket& Socket() override
    {
        if constexpr (std::is_same_v<Next, tcp::socket>)
            return next;
        else
            return next.next_layer();
    }

    void Handshake(std::function<void(beast::error_code)> then) override
    {
        if constexpr (std::is_same_v<Next, tcp::socket>)
            then({});
        else
            next.async_handshake(asio::ssl::stream_base::server, std::move(then));
    }

    void Read(ByteStream::ReadBuffers buffers, ByteStream::Handler handler) override
    {
        next.async_read_some(buffers, std::move(handler));
    }

    void Write(ByteStream::WriteBuffers buffers, ByteStream::Handler handler) override
    {
        next.async_write_some(buffers, std::move(handler));
    }

    void Teardown(beast::role_type role, ByteStream::Done done) override
    {
        // The websocket library's own teardown of each kind: TLS's shutdown first, then TCP's.
        // Its last step posts the handler to the handler's own executor, which Boost 1.81's
        // erased handler cannot offer for posting: the stream's, where it runs anyway, stands in.
        auto bound = asio::bind_executor(next.get_executor(), std::move(done));
        if constexpr (std::is_same_v<Next, tcp::socket>)
            beast::websocket::async_teardown(role, next, std::move(bound));
        else
            beast::async_teardown(role, next, std::move(bound));
    }

    Next next;
};

}  // namespace

ByteStream PlainStream(tcp::socket socket)
{
    return ByteStream(std::make_unique<KindOf<tcp::socket>>(std::move(socket)));
}

ByteStream TlsStream(tcp::socket socket, asio::ssl::context& context)
{
    return ByteStream(std::make_unique<KindOf<Tls>>(std::move(socket), context));
}

}  // namespace netfakes::detail
