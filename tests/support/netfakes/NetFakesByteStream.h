// The bytes of one fake-server connection over plain TCP or TLS behind one type, so that the
// websocket server over them is compiled once instead of once per stream kind (its templates
// took most of the fakes' compile time). Each read, write and teardown reaches the stream
// underneath through one virtual call with its handler type-erased.
#ifndef NETFAKES_BYTE_STREAM_H
#define NETFAKES_BYTE_STREAM_H

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/role.hpp>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace netfakes::detail {

class ByteStream {
public:
    using executor_type = boost::asio::any_io_executor;
    using Handler = boost::asio::any_completion_handler<void(boost::beast::error_code, size_t)>;
    using Done = boost::asio::any_completion_handler<void(boost::beast::error_code)>;
    using ReadBuffers = std::vector<boost::asio::mutable_buffer>;
    using WriteBuffers = std::vector<boost::asio::const_buffer>;

    // What one kind of stream does (NetFakesByteStream.cpp).
    struct Kind {
        virtual ~Kind() = default;
        virtual executor_type Executor() = 0;
        virtual boost::asio::ip::tcp::socket& Socket() = 0;
        virtual void Handshake(std::function<void(boost::beast::error_code)> then) = 0;
        virtual void Read(ReadBuffers buffers, Handler handler) = 0;
        virtual void Write(WriteBuffers buffers, Handler handler) = 0;
        virtual void Teardown(boost::beast::role_type role, Done done) = 0;
    };

    explicit ByteStream(std::unique_ptr<Kind> kind) : kind(std::move(kind)) {}

    executor_type get_executor() { return kind->Executor(); }
    boost::asio::ip::tcp::socket& Socket() { return kind->Socket(); }
    // The server's side of the TLS handshake; over plain TCP, then runs at once.
    void Handshake(std::function<void(boost::beast::error_code)> then) { kind->Handshake(std::move(then)); }

    template <class MutableBufferSequence, class Token>
    auto async_read_some(const MutableBufferSequence& buffers, Token&& token)
    {
        return boost::asio::async_initiate<Token, void(boost::beast::error_code, size_t)>(
            [this](auto handler, ReadBuffers all) { kind->Read(std::move(all), Handler(std::move(handler))); }, token,
            ReadBuffers(boost::asio::buffer_sequence_begin(buffers), boost::asio::buffer_sequence_end(buffers)));
    }

    template <class ConstBufferSequence, class Token>
    auto async_write_some(const ConstBufferSequence& buffers, Token&& token)
    {
        return boost::asio::async_initiate<Token, void(boost::beast::error_code, size_t)>(
            [this](auto handler, WriteBuffers all) { kind->Write(std::move(all), Handler(std::move(handler))); }, token,
            WriteBuffers(boost::asio::buffer_sequence_begin(buffers), boost::asio::buffer_sequence_end(buffers)));
    }

    // How the websocket stream closes the connection at once, and how it ends it after a close.
    friend void beast_close_socket(ByteStream& stream)
    {
        boost::beast::error_code ignored;
        stream.Socket().close(ignored);
    }
    template <class TeardownHandler>
    friend void async_teardown(boost::beast::role_type role, ByteStream& stream, TeardownHandler&& handler)
    {
        stream.kind->Teardown(role, Done(std::forward<TeardownHandler>(handler)));
    }

private:
    std::unique_ptr<Kind> kind;
};

ByteStream PlainStream(boost::asio::ip::tcp::socket socket);
ByteStream TlsStream(boost::asio::ip::tcp::socket socket, boost::asio::ssl::context& context);

}  // namespace netfakes::detail

#endif
