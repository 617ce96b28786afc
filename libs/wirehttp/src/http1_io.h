// An HTTP/1.1 exchange's writes and reads over its connection, plain or TLS: the request out,
// the answer's head and its body in, within the exchange's deadline. The websocket's opening
// handshake writes and reads through the same two first steps, compiled once for both.
#ifndef WIREHTTP_HTTP1_IO_H
#define WIREHTTP_HTTP1_IO_H

#include "byte_stream.h"
#include "http.h"
#include "http_exchange.h"
#include "tls_client.h"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/basic_parser.hpp>
#include <boost/system/error_code.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace wirehttp {

// What one exchange's steps share: the watchdog of its deadline on the connection's socket,
// the bytes read ahead and the answer's parser.
struct H1Io {
    boost::asio::ip::tcp::socket& socket;
    Watchdog& watchdog;
    boost::beast::flat_buffer& buffer;
    ResponseParser& parser;
};

// The request's bytes, head and body, as they go out.
std::string SerializeRequest(OutgoingRequest& request, boost::system::error_code& ec);

// The request out, whole; the error where it failed, and how many bytes went out.
boost::asio::awaitable<boost::system::error_code> H1Write(ByteStream& stream, OutgoingRequest& request,
                                                          size_t* written = nullptr);
// An answer's head in through the parser; what came after it stays in the buffer.
boost::asio::awaitable<boost::system::error_code> H1ReadHead(ByteStream& stream, boost::beast::flat_buffer& buffer,
                                                             boost::beast::http::basic_parser<false>& parser);

// Sends the request and reads the answer's head, within the deadline.
boost::asio::awaitable<StepResult> H1SendAndReadHead(ByteStream& stream, H1Io io, OutgoingRequest& request,
                                                     ResponseHead& head, TimePoint deadline);
// Reads the body of the answer whose head was read, at most limit bytes.
boost::asio::awaitable<StepResult> H1ReadBody(ByteStream& stream, H1Io io, std::vector<uint8_t>& out, size_t limit);

}  // namespace wirehttp

#endif
