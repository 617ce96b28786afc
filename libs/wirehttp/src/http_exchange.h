// One request's exchange with a server over a connection, whatever its framing: HTTP/1.1
// on a connection of its own, or one stream of a shared HTTP/2 connection. The request
// procedure drives an exchange through these steps only, so its deadline, limits, redirects
// and error texts are the same for both framings.
#ifndef WIREHTTP_HTTP_EXCHANGE_H
#define WIREHTTP_HTTP_EXCHANGE_H

#include "http.h"
#include "runtime.h"
#include "tcp_connector.h"

#include <boost/asio/awaitable.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/vector_body.hpp>
#include <boost/system/error_code.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace wirehttp {

using OutgoingRequest = boost::beast::http::request<boost::beast::http::vector_body<uint8_t>>;
using TimePoint = std::chrono::steady_clock::time_point;

// How one step of an exchange ended.
struct StepResult {
    enum class Kind : uint8_t { Ok, TimedOut, Failed };
    Kind kind = Kind::Ok;
    // Where it failed, with the socket's error where there is one.
    SendRequestError::Stage stage = SendRequestError::Stage::Other;
    boost::system::error_code ec;
    std::string message;
    // The connection ended before any byte of the answer came: a reused connection that
    // the server had closed meanwhile.
    bool nothingReceived = false;
    // Not a byte of the request reached the server, or it said it did not act on it: even a
    // request that is not safe to repeat may go again.
    bool unsent = false;

    static StepResult Ok() { return {}; }
    static StepResult TimedOut() { return {Kind::TimedOut, SendRequestError::Stage::Send, {}, {}, false, false}; }
    static StepResult Fail(SendRequestError::Stage stage, boost::system::error_code ec, std::string message,
                           bool nothingReceived = false)
    {
        return {Kind::Failed, stage, ec, std::move(message), nothingReceived, false};
    }
    static StepResult Unsent(SendRequestError::Stage stage, boost::system::error_code ec, std::string message)
    {
        return {Kind::Failed, stage, ec, std::move(message), true, true};
    }
    bool ok() const { return kind == Kind::Ok; }
};

struct ResponseHead {
    unsigned status = 0;
    ResponseHeaders headers;
    // The announced length; unset when none was announced.
    std::optional<uint64_t> contentLength;
    // A Content-Length that is not an unsigned decimal number.
    bool lengthInvalid = false;
    // Nothing follows the head (no body, or an empty one).
    bool complete = false;
};

class Exchange {
public:
    virtual ~Exchange() = default;
    // Sends the request (target and Host already set) and waits for the final response head.
    virtual boost::asio::awaitable<StepResult> SendAndReadHead(OutgoingRequest& request, ResponseHead& head,
                                                               TimePoint deadline) = 0;
    // Reads the body into out; more than limit bytes fail the read.
    virtual boost::asio::awaitable<StepResult> ReadBody(std::vector<uint8_t>& out, size_t limit,
                                                        TimePoint deadline) = 0;
    // Ends the exchange; after a whole response the connection may serve the next request.
    virtual void Finish(bool whole) = 0;

    // The same two steps with plain handlers, for a request that runs without a task (onto a
    // kept connection, whose steps then cost no coroutine frames). An abort through the
    // handle's slot ends the step that waits. The exchange outlives its step's handler.
    using Then = std::function<void(StepResult)>;
    virtual void SendAndReadHeadThen(OutgoingRequest& request, ResponseHead& head, TimePoint deadline,
                                     const AbortHandle& abort, Then then) = 0;
    virtual void ReadBodyThen(std::vector<uint8_t>& out, size_t limit, TimePoint deadline, const AbortHandle& abort,
                              Then then) = 0;
};

// "the body is larger than the limit of N bytes".
std::string BodyLimitText(size_t limit);

}  // namespace wirehttp

#endif
