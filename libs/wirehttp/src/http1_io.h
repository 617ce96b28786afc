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
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/basic_parser.hpp>
#include <boost/system/error_code.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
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

// The steps' outcomes, shared by the coroutines below and by the kept connection's requests,
// which run in handlers of their own. The write's: nothing when it went out whole.
std::optional<StepResult> H1AfterWrite(H1Io io, boost::system::error_code ec, size_t written);
// Readies the parser for the answer to the request.
void H1PrepareHead(H1Io io, const OutgoingRequest& request);
// A head read's: nothing when it was an interim answer and another head follows (the parser
// readied for it); else the step's end, with the head filled in when it came.
std::optional<StepResult> H1AfterHead(H1Io io, const OutgoingRequest& request, boost::system::error_code ec,
                                      ResponseHead& head, int& interim);
// Parses the body's bytes that came with the head: a failure, or nothing, the body whole when
// the parser is done.
std::optional<StepResult> H1BodyBuffered(H1Io io, size_t limit);
// The body's end, after its read (read) or from what came with the head alone.
StepResult H1AfterBody(H1Io io, boost::system::error_code ec, bool read, size_t limit, std::vector<uint8_t>& out);

// The write with a plain handler, which keeps the request's bytes in bytes until it ends.
using H1Written = std::function<void(boost::system::error_code, size_t written)>;
void H1WriteThen(ByteStream& stream, OutgoingRequest& request, std::string& bytes, boost::asio::cancellation_slot slot,
                 H1Written then);
// The answer's reads of what has come, never waiting: would_block when more must come first,
// what came kept in the buffer and the parser for the next read. Not while an asynchronous
// read stands on the connection.
boost::system::error_code H1ReadHeadNow(ByteStream& stream, H1Io io);
boost::system::error_code H1ReadBodyNow(ByteStream& stream, H1Io io);
// The room of an answer's first read in the buffer.
boost::asio::mutable_buffer H1HeadRoom(boost::beast::flat_buffer& buffer);
// Waits until more has come (or the socket's operations are cancelled: the deadline).
using H1Then = std::function<void(boost::system::error_code)>;
void H1WaitReadable(H1Io io, boost::asio::cancellation_slot slot, H1Then then);

// Sends the request and reads the answer's head, within the deadline.
boost::asio::awaitable<StepResult> H1SendAndReadHead(ByteStream& stream, H1Io io, OutgoingRequest& request,
                                                     ResponseHead& head, TimePoint deadline);
// Reads the body of the answer whose head was read, at most limit bytes.
boost::asio::awaitable<StepResult> H1ReadBody(ByteStream& stream, H1Io io, std::vector<uint8_t>& out, size_t limit);

}  // namespace wirehttp

#endif
