#include "http1_io.h"

#include "runtime.h"

#include <boost/asio/error.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/buffers_range.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/serializer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include <string>

namespace wirehttp {

namespace {

// The most one read of a body takes: what the parser's reads ask for at most.
constexpr size_t kBodyReadSize = 65536;
// The room the first read of an answer has: a head and a small body in one read, where the
// buffer's own start of 512 bytes takes three.
constexpr size_t kHeadReadSize = 16384;

}  // namespace

namespace {

// The most body a request written straight to a plain socket carries: one copy of it into the
// request's bytes costs less than the loop's turns it saves only while it is small.
constexpr size_t kDirectWriteBody = 65536;

}  // namespace

// A request with no transfer coding (every one the transport makes: its body's length is
// known) is written here in one piece, the serializer's bytes without its buffer sequences.
std::string SerializeRequest(OutgoingRequest& request, boost::system::error_code& ec)
{
    namespace http = boost::beast::http;
    std::string out;
    if (request.version() == 11 && request.find(http::field::transfer_encoding) == request.end()) {
        auto const method = request.method_string();
        auto const target = request.target();
        auto const& body = request.body();
        size_t size = method.size() + target.size() + sizeof " HTTP/1.1\r\n" + 2 + body.size();
        for (auto const& field : request)
            size += field.name_string().size() + field.value().size() + 4;
        out.reserve(size);
        out.append(method).append(" ").append(target).append(" HTTP/1.1\r\n");
        for (auto const& field : request)
            out.append(field.name_string()).append(": ").append(field.value()).append("\r\n");
        out.append("\r\n");
        out.append(reinterpret_cast<const char*>(body.data()), body.size());
        return out;
    }
    boost::beast::http::serializer<true, OutgoingRequest::body_type> serializer(request);
    do {
        serializer.next(ec, [&](boost::system::error_code&, const auto& buffers) {
            size_t taken = 0;
            for (auto const piece : boost::beast::buffers_range_ref(buffers)) {
                out.append(static_cast<const char*>(piece.data()), piece.size());
                taken += piece.size();
            }
            serializer.consume(taken);
        });
    } while (!ec && !serializer.is_done());
    return out;
}

boost::asio::awaitable<boost::system::error_code> H1Write(ByteStream& stream, OutgoingRequest& request, size_t* written)
{
    boost::system::error_code ec;
    if (request.body().size() > kDirectWriteBody) {
        size_t const sent = co_await boost::beast::http::async_write(
            stream, request, boost::asio::redirect_error(boost::asio::use_awaitable, ec));
        if (written)
            *written = sent;
        co_return ec;
    }
    // The stream mostly takes a small request whole at once: written straight away, without
    // the turn of the loop an asynchronous write that completes at once costs, which on a
    // caller's thread that runs the request's start would also wake the network thread.
    std::string const bytes = SerializeRequest(request, ec);
    size_t sent = 0;
    if (!ec)
        sent = stream.WriteNow(boost::asio::buffer(bytes), ec);
    if (!ec && sent < bytes.size())
        sent += co_await boost::asio::async_write(stream, boost::asio::buffer(bytes.data() + sent, bytes.size() - sent),
                                                  boost::asio::redirect_error(boost::asio::use_awaitable, ec));
    if (written)
        *written = sent;
    co_return ec;
}

boost::asio::awaitable<boost::system::error_code> H1ReadHead(ByteStream& stream, boost::beast::flat_buffer& buffer,
                                                             boost::beast::http::basic_parser<false>& parser)
{
    boost::system::error_code ec;
    buffer.reserve(kHeadReadSize);
    co_await boost::beast::http::async_read_header(stream, buffer, parser,
                                                   boost::asio::redirect_error(boost::asio::use_awaitable, ec));
    co_return ec;
}

boost::asio::awaitable<StepResult> H1SendAndReadHead(ByteStream& stream, H1Io io, OutgoingRequest& request,
                                                     ResponseHead& head, TimePoint deadline)
{
    namespace http = boost::beast::http;
    using Stage = SendRequestError::Stage;
    io.watchdog.Arm(io.socket, deadline);
    size_t written = 0;
    boost::system::error_code ec = co_await H1Write(stream, request, &written);
    if (io.watchdog.Fired())
        co_return StepResult::TimedOut();
    if (ec && written == 0)
        co_return StepResult::Unsent(Stage::Send, ec, ec.message());
    if (ec)
        co_return StepResult::Fail(Stage::Send, ec, ec.message(), true);
    bool const headRequest = request.method() == http::verb::head;
    size_t const headerLimit = GetSettings().responseHeaderLimit;
    PrepareResponseParser(io.parser, headRequest, headerLimit);
    ec = co_await H1ReadHead(stream, io.buffer, io.parser);
    for (int interim = 0; !ec && IsInterimStatus(io.parser.get().result_int()); ++interim) {
        if (io.watchdog.Fired())
            co_return StepResult::TimedOut();
        if (interim == kMaxInterimHeads)
            co_return StepResult::Fail(Stage::Parse, {}, kInterimFloodText);
        RenewResponseParser(io.parser, headRequest, headerLimit);
        ec = co_await H1ReadHead(stream, io.buffer, io.parser);
    }
    if (io.watchdog.Fired())
        co_return StepResult::TimedOut();
    if (ec) {
        bool const nothing = ec == http::error::end_of_stream ||
                             ((ec == boost::asio::error::eof || ec == boost::asio::error::connection_reset ||
                               ec == boost::asio::ssl::error::stream_truncated) &&
                              !io.parser.got_some());
        co_return StepResult::Fail(Stage::Parse, ec, ec.message(), nothing);
    }
    auto const& message = io.parser.get();
    if (message.result_int() == 101 && request.find(http::field::upgrade) == request.end())
        co_return StepResult::Fail(Stage::Parse, {}, kUnaskedSwitchText);
    head.status = message.result_int();
    head.headers = CopyResponseHeaders(io.parser);
    if (io.parser.content_length())
        head.contentLength = *io.parser.content_length();
    head.complete = io.parser.is_done();
    co_return StepResult::Ok();
}

boost::asio::awaitable<StepResult> H1ReadBody(ByteStream& stream, H1Io io, std::vector<uint8_t>& out, size_t limit)
{
    namespace http = boost::beast::http;
    using Stage = SendRequestError::Stage;
    io.parser.body_limit(limit);
    // A small answer came whole with its head: parsed here, without the loop's turn that an
    // asynchronous read which completes at once costs.
    boost::system::error_code parsed;
    while (!parsed && io.buffer.size() > 0 && !io.parser.is_done()) {
        size_t const used = io.parser.put(io.buffer.data(), parsed);
        if (parsed == http::error::need_more)
            parsed = {};
        io.buffer.consume(used);
        if (used == 0)
            break;
    }
    if (parsed == http::error::body_limit)
        co_return StepResult::Fail(Stage::Other, parsed, BodyLimitText(limit));
    if (parsed)
        co_return StepResult::Fail(Stage::Other, parsed, parsed.message());
    if (!io.parser.is_done()) {
        // Each read asks for what the buffer has room for: without room made here, a body is
        // read a few hundred bytes at a time, one poll of the reactor each.
        io.buffer.reserve(kBodyReadSize);
        boost::system::error_code ec;
        co_await http::async_read(stream, io.buffer, io.parser,
                                  boost::asio::redirect_error(boost::asio::use_awaitable, ec));
        if (io.watchdog.Fired())
            co_return StepResult::TimedOut();
        if (ec == http::error::body_limit)
            co_return StepResult::Fail(Stage::Other, ec, BodyLimitText(limit));
        if (ec)
            co_return StepResult::Fail(Stage::Other, ec, ec.message());
    }
    out = std::move(io.parser.get().body());
    co_return StepResult::Ok();
}

}  // namespace wirehttp
