#include "http1_io.h"

#include "runtime.h"

#include <boost/asio/bind_cancellation_slot.hpp>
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
#include <boost/system/system_error.hpp>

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

bool H1WriteDirect(ByteStream& stream, OutgoingRequest& request, std::string& bytes, size_t& sent,
                   boost::system::error_code& ec)
{
    sent = 0;
    if (request.body().size() > kDirectWriteBody)
        return false;
    // The stream mostly takes a small request whole at once: written straight away, without
    // the turn of the loop an asynchronous write that completes at once costs, which on a
    // caller's thread that runs the request's start would also wake the network thread.
    bytes = SerializeRequest(request, ec);
    if (!ec)
        sent = stream.WriteNow(boost::asio::buffer(bytes), ec);
    return true;
}

boost::asio::awaitable<boost::system::error_code> H1Write(ByteStream& stream, OutgoingRequest& request, size_t* written)
{
    boost::system::error_code ec;
    std::string bytes;
    size_t sent = 0;
    if (!H1WriteDirect(stream, request, bytes, sent, ec)) {
        sent = co_await boost::beast::http::async_write(stream, request,
                                                        boost::asio::redirect_error(boost::asio::use_awaitable, ec));
    } else if (!ec && sent < bytes.size()) {
        sent += co_await boost::asio::async_write(stream, boost::asio::buffer(bytes.data() + sent, bytes.size() - sent),
                                                  boost::asio::redirect_error(boost::asio::use_awaitable, ec));
    }
    if (written)
        *written = sent;
    co_return ec;
}

void H1WriteThen(ByteStream& stream, OutgoingRequest& request, std::string& bytes, boost::asio::cancellation_slot slot,
                 H1Written then)
{
    boost::system::error_code ec;
    size_t sent = 0;
    if (!H1WriteDirect(stream, request, bytes, sent, ec)) {
        boost::beast::http::async_write(
            stream, request,
            boost::asio::bind_cancellation_slot(
                slot, [then = std::move(then)](boost::system::error_code ec, size_t n) mutable { then(ec, n); }));
        return;
    }
    if (ec || sent == bytes.size()) {
        then(ec, sent);
        return;
    }
    boost::asio::async_write(stream, boost::asio::buffer(bytes.data() + sent, bytes.size() - sent),
                             boost::asio::bind_cancellation_slot(
                                 slot, [sent, then = std::move(then)](boost::system::error_code ec, size_t n) mutable {
                                     then(ec, sent + n);
                                 }));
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

std::optional<StepResult> H1AfterWrite(H1Io io, boost::system::error_code ec, size_t written)
{
    using Stage = SendRequestError::Stage;
    if (io.watchdog.Fired())
        return StepResult::TimedOut();
    if (ec && written == 0)
        return StepResult::Unsent(Stage::Send, ec, ec.message());
    if (ec)
        return StepResult::Fail(Stage::Send, ec, ec.message(), true);
    return std::nullopt;
}

void H1PrepareHead(H1Io io, const OutgoingRequest& request)
{
    PrepareResponseParser(io.parser, request.method() == boost::beast::http::verb::head,
                          GetSettings().responseHeaderLimit);
}

std::optional<StepResult> H1AfterHead(H1Io io, const OutgoingRequest& request, boost::system::error_code ec,
                                      ResponseHead& head, int& interim)
{
    namespace http = boost::beast::http;
    using Stage = SendRequestError::Stage;
    if (!ec && IsInterimStatus(io.parser.get().result_int())) {
        if (io.watchdog.Fired())
            return StepResult::TimedOut();
        if (interim == kMaxInterimHeads)
            return StepResult::Fail(Stage::Parse, {}, kInterimFloodText);
        ++interim;
        RenewResponseParser(io.parser, request.method() == http::verb::head, GetSettings().responseHeaderLimit);
        return std::nullopt;
    }
    if (io.watchdog.Fired())
        return StepResult::TimedOut();
    if (ec) {
        bool const nothing = ec == http::error::end_of_stream ||
                             ((ec == boost::asio::error::eof || ec == boost::asio::error::connection_reset ||
                               ec == boost::asio::ssl::error::stream_truncated) &&
                              !io.parser.got_some());
        return StepResult::Fail(Stage::Parse, ec, ec.message(), nothing);
    }
    auto const& message = io.parser.get();
    if (message.result_int() == 101 && request.find(http::field::upgrade) == request.end())
        return StepResult::Fail(Stage::Parse, {}, kUnaskedSwitchText);
    head.status = message.result_int();
    head.headers = CopyResponseHeaders(io.parser);
    if (io.parser.content_length())
        head.contentLength = *io.parser.content_length();
    head.complete = io.parser.is_done();
    return StepResult::Ok();
}

boost::asio::awaitable<StepResult> H1SendAndReadHead(ByteStream& stream, H1Io io, OutgoingRequest& request,
                                                     ResponseHead& head, TimePoint deadline)
{
    io.watchdog.Arm(io.socket, deadline);
    size_t written = 0;
    boost::system::error_code ec = co_await H1Write(stream, request, &written);
    if (auto failed = H1AfterWrite(io, ec, written))
        co_return *failed;
    H1PrepareHead(io, request);
    for (int interim = 0;;) {
        ec = co_await H1ReadHead(stream, io.buffer, io.parser);
        if (auto done = H1AfterHead(io, request, ec, head, interim))
            co_return *done;
    }
}

std::optional<StepResult> H1BodyBuffered(H1Io io, size_t limit)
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
        return StepResult::Fail(Stage::Other, parsed, BodyLimitText(limit));
    if (parsed)
        return StepResult::Fail(Stage::Other, parsed, parsed.message());
    if (!io.parser.is_done()) {
        // Each read asks for what the buffer has room for: without room made here, a body is
        // read a few hundred bytes at a time, one poll of the reactor each.
        io.buffer.reserve(kBodyReadSize);
    }
    return std::nullopt;
}

StepResult H1AfterBody(H1Io io, boost::system::error_code ec, bool read, size_t limit, std::vector<uint8_t>& out)
{
    namespace http = boost::beast::http;
    using Stage = SendRequestError::Stage;
    if (read && io.watchdog.Fired())
        return StepResult::TimedOut();
    if (ec == http::error::body_limit)
        return StepResult::Fail(Stage::Other, ec, BodyLimitText(limit));
    if (ec)
        return StepResult::Fail(Stage::Other, ec, ec.message());
    out = std::move(io.parser.get().body());
    return StepResult::Ok();
}

boost::asio::awaitable<StepResult> H1ReadBody(ByteStream& stream, H1Io io, std::vector<uint8_t>& out, size_t limit)
{
    namespace http = boost::beast::http;
    if (auto failed = H1BodyBuffered(io, limit))
        co_return *failed;
    if (io.parser.is_done())
        co_return H1AfterBody(io, {}, false, limit, out);
    boost::system::error_code ec;
    co_await http::async_read(stream, io.buffer, io.parser,
                              boost::asio::redirect_error(boost::asio::use_awaitable, ec));
    co_return H1AfterBody(io, ec, true, limit, out);
}

namespace {

// The stream's reads of what has come, for the parser's synchronous reads.
struct ReadsNow {
    ByteStream& stream;
    template <class MutableBufferSequence>
    size_t read_some(const MutableBufferSequence& buffers, boost::system::error_code& ec)
    {
        return stream.ReadNow(*boost::asio::buffer_sequence_begin(buffers), ec);
    }
    // What a stream must have besides, which the parser's reads with an error code never call.
    template <class MutableBufferSequence>
    size_t read_some(const MutableBufferSequence&)
    {
        throw boost::system::system_error(boost::asio::error::operation_not_supported);
    }
};

}  // namespace

boost::system::error_code H1ReadHeadNow(ByteStream& stream, H1Io io)
{
    boost::system::error_code ec;
    io.buffer.reserve(kHeadReadSize);
    ReadsNow reads{stream};
    boost::beast::http::read_header(reads, io.buffer, io.parser, ec);
    return ec;
}

boost::system::error_code H1ReadBodyNow(ByteStream& stream, H1Io io)
{
    boost::system::error_code ec;
    ReadsNow reads{stream};
    boost::beast::http::read(reads, io.buffer, io.parser, ec);
    return ec;
}

boost::asio::mutable_buffer H1HeadRoom(boost::beast::flat_buffer& buffer)
{
    return buffer.prepare(kHeadReadSize);
}

void H1WaitReadable(H1Io io, boost::asio::cancellation_slot slot, H1Then then)
{
    io.socket.async_wait(boost::asio::socket_base::wait_read,
                         boost::asio::bind_cancellation_slot(slot, std::move(then)));
}

}  // namespace wirehttp
