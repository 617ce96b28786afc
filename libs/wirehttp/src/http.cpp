#include "http.h"

#include "http1_io.h"
#include "http2_client.h"
#include "http_client.h"
#include "http_exchange.h"
#include "logging.h"
#include "runtime.h"
#include "tcp_connector.h"
#include "tls_client.h"
#include "utf8.h"
#include "wirehttp.h"

#include <boost/asio/this_coro.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/status.hpp>
#include <boost/beast/http/vector_body.hpp>
#include <boost/beast/http/verb.hpp>
#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <variant>

namespace wirehttp {

namespace {

constexpr const char* kHttpTarget = "wirehttp::http";
using log::Level;

bool tokenChar(unsigned char c)
{
    if (std::isalnum(c))
        return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(char(c)) != std::string_view::npos;
}

}  // namespace

std::string FormEncode(const FormParams& params)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    auto const encode = [&](const std::string& text) {
        for (unsigned char c : text) {
            if (std::isalnum(c) || c == '*' || c == '-' || c == '.' || c == '_') {
                out += char(c);
            } else if (c == ' ') {
                out += '+';
            } else {
                out += '%';
                out += kHex[c >> 4];
                out += kHex[c & 15];
            }
        }
    };
    for (size_t i = 0; i < params.size(); ++i) {
        if (i)
            out += '&';
        encode(params[i].first);
        out += '=';
        encode(params[i].second);
    }
    return out;
}

std::string StatusText(unsigned status)
{
    namespace http = boost::beast::http;
    std::string text = std::to_string(status) + " ";
    if (http::int_to_status(status) == http::status::unknown)
        return text + "<unknown status code>";
    return text + std::string(http::obsolete_reason(http::int_to_status(status)));
}

bool ValidHeaderName(std::string_view name, std::string* why)
{
    if (name.empty()) {
        *why = "the name is empty";
        return false;
    }
    for (unsigned char c : name) {
        if (!tokenChar(c)) {
            *why = "invalid HTTP header name";
            return false;
        }
    }
    return true;
}

bool ValidHeaderValue(std::string_view value, std::string* why)
{
    for (unsigned char c : value) {
        if ((c < 0x20 && c != '\t') || c == 0x7f) {
            *why = "failed to parse header value";
            return false;
        }
    }
    return true;
}

void PrepareResponseParser(ResponseParser& parser, bool headRequest, size_t headerLimit)
{
    parser.header_limit(uint32_t(std::min<size_t>(headerLimit, UINT32_MAX)));
    parser.body_limit(boost::none);
    // A response to HEAD has no body, whatever its length says.
    parser.skip(headRequest);
}

bool IsInterimStatus(unsigned status)
{
    return status >= 100 && status < 200 && status != 101;
}

void RenewResponseParser(ResponseParser& parser, bool headRequest, size_t headerLimit)
{
    std::destroy_at(&parser);
    std::construct_at(&parser);
    PrepareResponseParser(parser, headRequest, headerLimit);
}

ResponseHeaders CopyResponseHeaders(const ResponseParser& parser)
{
    ResponseHeaders headers;
    for (auto const& field : parser.get())
        headers.emplace_back(AsciiLower(field.name_string()), std::string(field.value()));
    return headers;
}

std::optional<std::string> LimitBody(ResponseParser& parser, size_t limit)
{
    if (parser.content_length() && *parser.content_length() > limit)
        return "the body is larger than the limit of " + std::to_string(limit) + " bytes";
    parser.body_limit(limit);
    return std::nullopt;
}

ParsedResponse ParseResponse(std::string_view bytes, size_t bodyLimit, size_t headerLimit)
{
    ParsedResponse out;
    ResponseParser parser;
    PrepareResponseParser(parser, false, headerLimit);
    boost::system::error_code ec;
    // Feeds the bytes until the head is done (first round) or the message is.
    auto const feed = [&] {
        while (!ec && !bytes.empty() && !parser.is_done() && !(parser.is_header_done() && !out.headRead)) {
            size_t const used = parser.put(boost::asio::buffer(bytes.data(), bytes.size()), ec);
            if (ec == boost::beast::http::error::need_more) {
                ec = {};
                break;
            }
            if (used == 0)
                break;
            bytes.remove_prefix(used);
        }
    };
    feed();
    for (int interim = 0; !ec && parser.is_header_done() && IsInterimStatus(parser.get().result_int()); ++interim) {
        if (interim == kMaxInterimHeads) {
            out.error = kInterimFloodText;
            return out;
        }
        RenewResponseParser(parser, false, headerLimit);
        feed();
    }
    if (ec || !parser.is_header_done()) {
        out.error = ec ? ec.message() : "the head is incomplete";
        return out;
    }
    out.headRead = true;
    out.status = parser.get().result_int();
    out.headers = CopyResponseHeaders(parser);
    if (out.status == 101) {
        out.error = kUnaskedSwitchText;
        return out;
    }
    if (auto fault = LimitBody(parser, bodyLimit)) {
        out.error = *fault;
        return out;
    }
    feed();
    if (!ec && !parser.is_done()) {
        parser.put_eof(ec);
        if (!ec && !parser.is_done())
            ec = boost::beast::http::error::partial_message;
    }
    if (ec) {
        out.error = ec.message();
        return out;
    }
    out.bodyRead = true;
    out.body = std::move(parser.get().body());
    return out;
}

}  // namespace wirehttp

// ---------------------------------------------------------------------------------------------
// The builder, the shared state and the handle.

struct HttpRequestBuilder {
    struct Body {
        enum class Kind : uint8_t { None, Params, Raw };
        Kind kind = Kind::None;
        wirehttp::FormParams params;
        std::string contentType;
        std::vector<uint8_t> bytes;
    };
    boost::urls::url uri;
    boost::beast::http::verb method = boost::beast::http::verb::get;
    // Lower-case names, one value each.
    std::map<std::string, std::string> headers;
    Body body;
};

namespace wirehttp {

struct Success {
    uint16_t status = 0;
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<uint8_t> content;
};

struct StateInitializing {};
struct StateExecuting {};
struct StateDownloading {};
struct StateError {
    std::string text;
};
using RequestState = std::variant<StateInitializing, StateExecuting, StateDownloading, StateError, Success>;

inline const char* stateDebug(const RequestState& state)
{
    static const char* const kNames[] = {"Initializing", "Executing", "Downloading", "Error", "Success"};
    return kNames[state.index()];
}

// What the handle and the request procedure share. Final states are never replaced, so what
// the getters hand out of them stays where it is.
struct HttpRequestShared : std::enable_shared_from_this<HttpRequestShared> {
    std::mutex mutex;
    RequestState state;
    // The state's index, for the caller's polls of it, which then never wait for the network
    // thread's lock (a game polls every frame, a tight loop far more often).
    std::atomic<uint8_t> stateIndex{0};
    // Set by a cancel before the abort: the procedure changes nothing after it.
    std::atomic<bool> cancelled{false};
};

namespace {

void publish_state(HttpRequestShared& shared, RequestState next)
{
    try {
        std::lock_guard<std::mutex> guard(shared.mutex);
        if (shared.cancelled.load() || shared.state.index() >= 3)
            return;
        shared.state = std::move(next);
        shared.stateIndex.store(uint8_t(shared.state.index()), std::memory_order_release);
    } catch (const std::system_error& e) {
        WIREHTTP_LOG(Level::Error, kHttpTarget, "Failed to change request state to ", stateDebug(next), ": ", e.what());
    }
}

// A final state is shown once the loop's lock is let go: its caller, polling, answers it at
// once with its next request, which then finds the loop free and starts on the caller's
// thread, rather than finding the request's last steps still holding the loop and queueing
// itself for the network thread (with a wake-up of it, and a wait for its start).
void set_state(HttpRequestShared& shared, RequestState next)
{
    if (next.index() < 3 || !loop::Held()) {
        publish_state(shared, std::move(next));
        return;
    }
    loop::AfterRelease([&shared, keep = shared.shared_from_this(), next = std::move(next)]() mutable {
        publish_state(shared, std::move(next));
    });
}

void set_error(HttpRequestShared& shared, const std::string& text)
{
    WIREHTTP_LOG(Level::Error, kHttpTarget, "Request error: ", text);
    set_state(shared, StateError{text});
}

}  // namespace

}  // namespace wirehttp

struct HttpRequest {
    std::shared_ptr<wirehttp::HttpRequestShared> shared;
    wirehttp::AbortHandle abort;
};

// ---------------------------------------------------------------------------------------------
// The request procedure, on the network thread (or its start on a caller's thread that holds
// the loop's lock).

namespace wirehttp {

// Named, since the procedure's coroutine frames hold what is here.
namespace exec {

namespace http = boost::beast::http;
using Clock = std::chrono::steady_clock;
using Stage = SendRequestError::Stage;

// The HTTP module's client, made on first use holding the loop's lock: the connector, the
// transport's TLS defaults and the pool.
HttpClient& HTTP_CLIENT()
{
    static HttpClient* const client = new HttpClient;
    return *client;
}

// Whether the request was cancelled or its task aborted. Asked of the coroutine's own state
// (co_await this_coro::cancellation_state), which suspends nothing: a coroutine of its own for
// the question cost a frame each time.
bool aborted(const boost::asio::cancellation_state& state, const HttpRequestShared& shared)
{
    return shared.cancelled.load() || state.cancelled() != boost::asio::cancellation_type::none;
}

// One exchange with one origin.
struct Hop {
    // Retry: a reused connection turned out closed before anything came back.
    enum class Outcome : uint8_t { Failed, Redirect, Done, Aborted, Retry };
    Outcome outcome = Outcome::Failed;
    std::string error;
    unsigned status = 0;
    std::string location;

    static Hop Fail(std::string text) { return {Outcome::Failed, std::move(text), 0, {}}; }
    static Hop Stop() { return {Outcome::Aborted, {}, 0, {}}; }
};

std::string headFailure(ConnectionErrorKind kind, std::string_view url, const std::string& cause)
{
    return std::string("[[[") + ConnectionErrorKindName(kind) + "]]] error sending request for url (" +
           std::string(UrlWithoutQuery(url)) + "): " + cause;
}

ConnectionErrorKind timedOutKind()
{
    return send_request_error_kind({Stage::Send, IoError::FromErrno(ETIMEDOUT), {}});
}

ConnectionErrorKind stepKind(const StepResult& step)
{
    if (!step.ec)
        return send_request_error_kind({step.stage, std::nullopt, step.message});
    return RequestKind(step.stage, step.ec);
}

// Methods a server must treat alike however often they arrive.
bool idempotent(http::verb method)
{
    switch (method) {
    case http::verb::get:
    case http::verb::head:
    case http::verb::options:
    case http::verb::trace:
    case http::verb::put:
    case http::verb::delete_:
        return true;
    default:
        return false;
    }
}

// A failure of the answer's body.
Hop bodyFailure(unsigned status, const std::string& why)
{
    return Hop::Fail("HTTP response (" + StatusText(status) + ") download failed: " + why);
}

// The answer's head on one connection, the same for every framing: the hop's end where it
// ends there (stopped, failed, to go again, a redirect), else nothing, and what the answer
// brings goes into success.
std::optional<Hop> afterHead(Exchange& connection, const StepResult& step, bool stopped, ResponseHead& head,
                             const OutgoingRequest& request, const std::string& url, bool mayRedirect, bool reused,
                             HttpRequestShared& shared, Success& success)
{
    if (stopped)
        return Hop::Stop();
    if (step.kind == StepResult::Kind::TimedOut)
        return Hop::Fail(headFailure(timedOutKind(), url, "operation timed out"));
    if (!step.ok()) {
        // A kept connection the server closed meanwhile: the request goes again on a new one
        // only where repeating it is safe, or where it cannot have reached the server.
        bool const repeatable = idempotent(request.method()) || step.unsent;
        if (reused && step.nothingReceived && repeatable)
            return Hop{Hop::Outcome::Retry, {}, 0, {}};
        return Hop::Fail(headFailure(stepKind(step), url, step.message));
    }

    unsigned const status = head.status;
    bool const redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    if (redirect && mayRedirect) {
        for (auto const& [name, value] : head.headers) {
            if (name == "location") {
                connection.Finish(head.complete);
                return Hop{Hop::Outcome::Redirect, {}, status, value};
            }
        }
    }

    set_state(shared, StateDownloading{});
    success.status = uint16_t(status);
    success.headers = std::move(head.headers);
    size_t const limit = GetSettings().responseBodyLimit;
    if (head.lengthInvalid)
        return bodyFailure(status, "the announced length is not a number");
    if (head.contentLength && *head.contentLength > limit)
        return bodyFailure(status, BodyLimitText(limit));
    return std::nullopt;
}

// The body's read: the hop's end.
Hop afterBody(Exchange& connection, const StepResult& step, bool stopped, HttpRequestShared& shared, Success& success)
{
    if (stopped)
        return Hop::Stop();
    if (step.kind == StepResult::Kind::TimedOut)
        return bodyFailure(success.status, "operation timed out");
    if (!step.ok())
        return bodyFailure(success.status, step.message);
    connection.Finish(true);
    unsigned const status = success.status;
    set_state(shared, std::move(success));
    return Hop{Hop::Outcome::Done, {}, status, {}};
}

// The request's exchange on one connection, the same for every framing.
boost::asio::awaitable<Hop> exchange(Exchange& connection, OutgoingRequest& request, const std::string& url,
                                     Clock::time_point deadline, bool mayRedirect, bool reused,
                                     HttpRequestShared& shared)
{
    ResponseHead head;
    StepResult step = co_await connection.SendAndReadHead(request, head, deadline);
    Success success;
    bool stopped = aborted(co_await boost::asio::this_coro::cancellation_state, shared);
    if (auto end = afterHead(connection, step, stopped, head, request, url, mayRedirect, reused, shared, success))
        co_return *end;
    step = co_await connection.ReadBody(success.content, GetSettings().responseBodyLimit, deadline);
    stopped = aborted(co_await boost::asio::this_coro::cancellation_state, shared);
    co_return afterBody(connection, step, stopped, shared, success);
}

Origin originOf(const boost::urls::url_view& url)
{
    std::string const scheme = wirehttp::AsciiLower(url.scheme());
    bool const secure = scheme == "https" || scheme == "wss";
    uint16_t const port = url.has_port() ? url.port_number() : uint16_t(secure ? 443 : 80);
    return {scheme, wirehttp::AsciiLower(url.host_address()), port};
}

// The request's target and Host for the URL.
void address(const boost::urls::url& url, OutgoingRequest& request)
{
    std::string const host(url.host_address());
    bool const ipv6 = url.host_type() == boost::urls::host_type::ipv6;
    std::string const shownHost = ipv6 ? "[" + host + "]" : host;
    request.set(http::field::host, url.has_port() ? shownHost + ":" + std::string(url.port()) : shownHost);
    std::string target(url.encoded_path());
    if (target.empty())
        target = "/";
    if (url.has_query())
        target += "?" + std::string(url.encoded_query());
    request.target(target);
}

// Takes a connection to the URL's origin and runs one exchange on it; once more on a new
// connection when a pooled one had been closed by the server. Without pooled, a new
// connection only (the request found its kept one closed).
boost::asio::awaitable<Hop> hop(HttpClient& client, const boost::urls::url& url, OutgoingRequest& request,
                                Clock::time_point deadline, bool mayRedirect, HttpRequestShared& shared,
                                bool pooledFirst)
{
    std::string const shown(url.buffer());
    std::string const scheme = wirehttp::AsciiLower(url.scheme());
    std::string const host(url.host_address());
    ConnectionErrorKind const other = send_request_error_kind({Stage::Other, {}, {}});
    if (!url.has_scheme())
        co_return Hop::Fail(headFailure(other, shown, "builder error: the URL has no scheme"));
    if (host.empty())
        co_return Hop::Fail(headFailure(other, shown, "builder error: the URL has no host"));
    if (scheme != "http" && scheme != "https" && scheme != "ws" && scheme != "wss")
        co_return Hop::Fail(headFailure(other, shown, "builder error: unsupported URL scheme"));

    Origin const origin = originOf(url);
    address(url, request);
    for (bool pooled : {true, false}) {
        if (pooled && !pooledFirst)
            continue;
        Lease lease = co_await client.Open(origin, host, std::string(UrlWithoutQuery(shown)), deadline, pooled);
        if (aborted(co_await boost::asio::this_coro::cancellation_state, shared))
            co_return Hop::Stop();
        if (!lease.exchange)
            co_return Hop::Fail(headFailure(lease.kind, shown, lease.cause));
        Hop result = co_await exchange(*lease.exchange, request, shown, deadline, mayRedirect, lease.reused, shared);
        if (result.outcome != Hop::Outcome::Retry)
            co_return result;
    }
    co_return Hop::Fail(headFailure(other, shown, "the connection was closed before the response"));
}

// The request out of the builder: method, headers, body, and a GET's parameters in the URL's
// query; the error where the query cannot take them.
std::optional<std::string> makeRequest(const HttpRequestBuilder& builder, boost::urls::url& url,
                                       OutgoingRequest& request)
{
    using Kind = HttpRequestBuilder::Body::Kind;
    request.version(11);
    request.method(builder.method);
    for (auto const& [name, value] : builder.headers)
        request.set(name, value);
    if (builder.body.kind == Kind::Raw) {
        request.set(http::field::content_type, builder.body.contentType);
        request.body() = builder.body.bytes;
    } else if (builder.body.kind == Kind::Params && builder.method == http::verb::get) {
        std::string const query = FormEncode(builder.body.params);
        try {
            url.set_encoded_query(query);
        } catch (const std::exception& e) {
            return std::string("Failed to set query: ") + e.what();
        }
    } else if (builder.body.kind == Kind::Params) {
        std::string const form = FormEncode(builder.body.params);
        request.set(http::field::content_type, "application/x-www-form-urlencoded");
        request.body().assign(form.begin(), form.end());
    }
    request.prepare_payload();
    return std::nullopt;
}

// What follows a hop: true when the request has ended (done, stopped, failed), false when it
// goes on to the redirect's URL, with the request changed for it.
bool settle(HttpRequestShared& shared, boost::urls::url& url, OutgoingRequest& request, const Hop& result)
{
    if (result.outcome == Hop::Outcome::Aborted || result.outcome == Hop::Outcome::Done)
        return true;
    if (result.outcome == Hop::Outcome::Failed) {
        set_error(shared, result.error);
        return true;
    }
    // A redirect: where to, with what.
    ConnectionErrorKind const other = send_request_error_kind({Stage::Other, {}, {}});
    std::string const shown(url.buffer());
    auto const reference = boost::urls::parse_uri_reference(result.location);
    boost::urls::url next;
    if (!reference || !boost::urls::resolve(url, *reference, next)) {
        set_error(shared, headFailure(other, shown, "error following redirect: the location is not a URL"));
        return true;
    }
    next.remove_fragment();
    std::string const nextScheme = wirehttp::AsciiLower(next.scheme());
    if (nextScheme != "http" && nextScheme != "https") {
        set_error(shared, headFailure(other, shown, "error following redirect: unsupported URL scheme"));
        return true;
    }
    // Never from a protected connection to an open one.
    if (wirehttp::AsciiLower(url.scheme()) == "https" && nextScheme == "http") {
        set_error(shared, headFailure(other, shown, "error following redirect: https to http refused"));
        return true;
    }
    bool const sameOrigin = originOf(url) == originOf(next);
    bool const keepsBody = (result.status == 307 || result.status == 308) && sameOrigin;
    if (result.status == 303 ||
        ((result.status == 301 || result.status == 302) && request.method() == http::verb::post))
        request.method(http::verb::get);
    if (!keepsBody) {
        request.body().clear();
        request.erase(http::field::content_type);
        request.erase(http::field::content_length);
        request.prepare_payload();
    }
    if (!sameOrigin) {
        request.erase(http::field::authorization);
        request.erase(http::field::proxy_authorization);
        request.erase(http::field::cookie);
    }
    url = std::move(next);
    return false;
}

// The hops of the request from the given one on, until it ends.
boost::asio::awaitable<void> follow(HttpRequestShared& shared, boost::urls::url& url, OutgoingRequest& request,
                                    Clock::time_point deadline, int redirects, bool pooledFirst)
{
    HttpClient& client = HTTP_CLIENT();
    int const maxRedirects = GetSettings().maxRedirects;
    for (;; ++redirects) {
        Hop const result = co_await hop(client, url, request, deadline, redirects < maxRedirects, shared, pooledFirst);
        pooledFirst = true;
        if (settle(shared, url, request, result))
            co_return;
    }
}

// The builder is the start task's copy, which outlives the procedure.
boost::asio::awaitable<void> procedure(std::shared_ptr<HttpRequestShared> shared, const HttpRequestBuilder& builder)
{
    // The deadline in force when the request starts.
    Millis const requestDeadline = GetSettings().requestDeadline;
    boost::urls::url url = builder.uri;
    OutgoingRequest request;
    if (auto const fault = makeRequest(builder, url, request)) {
        set_error(*shared, *fault);
        co_return;
    }
    auto const deadline = Clock::now() + requestDeadline;
    set_state(*shared, StateExecuting{});
    co_await follow(*shared, url, request, deadline, 0, true);
}

// The line and the state of a request whose procedure failed unexpectedly, unless it was stopped.
void escaped(HttpRequestShared& shared, const std::string& what)
{
    if (!what.empty() && !shared.cancelled.load())
        set_error(shared,
                  std::string("[[[") + ConnectionErrorKindName(ConnectionErrorKind::InternalError) + "]]] " + what);
}

// A request onto a kept connection (an idle HTTP/1.1 one, or an HTTP/2 one that takes another
// stream), run in plain handlers: its start (the write) on the caller's thread, the rest where
// the answer comes. A task's chain of coroutines (the procedure, the hop, the lease, the
// exchange and its steps, each a frame made on one thread and freed on the other) cost more
// than the request's own work. What goes beyond one exchange (a redirect, the kept connection
// found closed) goes on as the task does.
class KeptRequest : public std::enable_shared_from_this<KeptRequest> {
public:
    // Starts the request when the pool holds a kept connection to its origin; false, with
    // nothing done, when not. Holding the loop's lock.
    static bool Start(const std::shared_ptr<HttpRequestShared>& shared, const HttpRequestBuilder& builder,
                      AbortHandle* abort)
    {
        HttpClient& client = HTTP_CLIENT();
        Origin origin = originOf(builder.uri);
        if (!client.pool.HoldsShared(origin) && !client.pool.HoldsIdle(origin))
            return false;
        auto self = std::make_shared<KeptRequest>(shared, builder.uri);
        if (makeRequest(builder, self->url, self->request) || self->url.host_address().empty())
            return false;
        client.RefreshPoolSettings();
        if (auto const kept = client.pool.TakeH2(origin))
            self->exchange = kept->NewExchange();
        else if (auto idle = client.pool.TakeH1(origin))
            self->exchange = std::make_unique<H1Exchange>(client.pool, std::move(origin), std::move(idle));
        if (!self->exchange)
            return false;
        address(self->url, self->request);
        self->shown = std::string(self->url.buffer());
        *abort = self->abort;
        self->deadline = Clock::now() + GetSettings().requestDeadline;
        set_state(*shared, StateExecuting{});
        self->exchange->SendAndReadHeadThen(self->request, self->head, self->deadline, self->abort,
                                            [self](StepResult step) { self->guarded([&] { self->headed(step); }); });
        return true;
    }

    KeptRequest(std::shared_ptr<HttpRequestShared> shared, boost::urls::url url)
        : shared(std::move(shared)), abort(AbortHandle::ForHandlers()), url(std::move(url))
    {
    }

private:
    bool stopped() const { return shared->cancelled.load() || abort.IsAborted(); }

    void headed(const StepResult& step)
    {
        bool const mayRedirect = 0 < GetSettings().maxRedirects;
        if (auto end =
                afterHead(*exchange, step, stopped(), head, request, shown, mayRedirect, true, *shared, success)) {
            ended(*end);
            return;
        }
        exchange->ReadBodyThen(
            success.content, GetSettings().responseBodyLimit, deadline, abort,
            [self = shared_from_this()](StepResult step) {
                self->guarded([&] {
                    self->ended(afterBody(*self->exchange, step, self->stopped(), *self->shared, self->success));
                });
            });
    }

    // A failure that escapes a step still ends the request, as one that escapes a task's does.
    template <class Step>
    void guarded(Step step)
    {
        try {
            step();
        } catch (const std::exception& e) {
            exchange.reset();
            abort.Finished();
            escaped(*shared, e.what());
        }
    }

    // The exchange's end: the request's, or what follows it as a task.
    void ended(const Hop& result)
    {
        // The connection goes on to its next request now (where Finish left it for one).
        exchange.reset();
        bool const retry = result.outcome == Hop::Outcome::Retry;
        if (!retry && settle(*shared, url, request, result)) {
            abort.Finished();
            return;
        }
        int const redirects = retry ? 0 : 1;
        std::shared_ptr<KeptRequest> const self = shared_from_this();
        bool const spawned =
            GetNetworkThread().SpawnFor(abort, [self, redirects, retry]() -> boost::asio::awaitable<void> {
                std::string failure;
                try {
                    co_await follow(*self->shared, self->url, self->request, self->deadline, redirects, !retry);
                } catch (const std::exception& e) {
                    failure = e.what();
                }
                escaped(*self->shared, failure);
            });
        if (!spawned)
            escaped(*shared, "the network thread is gone");
    }

    std::shared_ptr<HttpRequestShared> shared;
    AbortHandle abort;
    boost::urls::url url;
    OutgoingRequest request;
    std::string shown;
    std::unique_ptr<Exchange> exchange;
    Clock::time_point deadline;
    ResponseHead head;
    Success success;
};

// Between the build that waits and the task that starts. The build first watches `started`
// for a moment, since the network thread usually starts the task within microseconds, and
// sleeps on the condition only after that; the task wakes it only when it sleeps.
struct Handoff {
    std::atomic<bool> started{false};
    std::mutex mutex;
    std::condition_variable changed;
    // Under the mutex.
    bool sleeping = false;
    bool gone = false;
};

// Whether a request to the URL finds a kept connection to its origin, an idle HTTP/1.1 one or
// an HTTP/2 one that takes another stream: only such a start, which writes the request
// straight to the socket (over TLS too), is worth running on the caller's thread. Holding the
// loop's lock.
bool KeptConnectionFor(const boost::urls::url_view& url)
{
    Origin const origin = originOf(url);
    ConnectionPool const& pool = HTTP_CLIENT().pool;
    return pool.HoldsIdle(origin) || pool.HoldsShared(origin);
}

// Whether the URL names an HTTP or HTTPS origin, the only kinds whose start may run on the
// caller's thread; asked before the loop's lock is, so that no other request waits for it.
bool HttpUrl(const boost::urls::url_view& url)
{
    if (!url.has_scheme())
        return false;
    std::string const scheme = wirehttp::AsciiLower(url.scheme());
    return scheme == "http" || scheme == "https";
}

// The start task: tells the waiting build that the request has started, then runs it.
Task StartTask(std::shared_ptr<HttpRequestShared> shared, std::shared_ptr<Handoff> handoff, HttpRequestBuilder copy)
{
    return [shared, handoff, copy = std::move(copy)]() -> boost::asio::awaitable<void> {
        bool wake = false;
        {
            std::lock_guard<std::mutex> guard(handoff->mutex);
            if (handoff->gone) {
                WIREHTTP_LOG(Level::Error, kHttpTarget, "Failed to transfer abort handle");
                co_return;
            }
            handoff->started.store(true, std::memory_order_release);
            wake = handoff->sleeping;
        }
        if (wake)
            handoff->changed.notify_one();
        // A failure that escapes the procedure still ends the request, unless it was stopped.
        std::string failure;
        try {
            co_await procedure(shared, copy);
        } catch (const std::exception& e) {
            failure = e.what();
        }
        escaped(*shared, failure);
    };
}

}  // namespace exec

}  // namespace wirehttp

// ---------------------------------------------------------------------------------------------
// The C interface.

using wirehttp::log::Level;

namespace {

constexpr const char* kHttpApiTarget = "wirehttp::http";
// How long a build watches for its task's start before it sleeps until then: a sleep and its
// wake-up cost more than the start takes on a network thread that is free.
constexpr std::chrono::microseconds kBuildWatch{200};

std::string_view view(const char* text)
{
    return text ? std::string_view(text) : std::string_view();
}

// Values of these are never shown in a log line.
bool sensitiveHeader(const std::string& lowerName)
{
    return lowerName == "authorization" || lowerName == "proxy-authorization" || lowerName == "cookie";
}

int32_t nullBuilder()
{
    WIREHTTP_LOG(Level::Error, kHttpApiTarget, "HttpRequestBuilder is null");
    return BUILDER_NULL;
}

bool nullRequest(const HttpRequest* request)
{
    if (request)
        return false;
    WIREHTTP_LOG(Level::Error, kHttpApiTarget, "HttpRequest is null");
    return true;
}

// Runs the reader on the request's state under its lock; the failure value when there is
// no request or the lock fails.
template <class T, class Reader>
T readState(const HttpRequest* request, T failure, Reader reader)
{
    if (nullRequest(request))
        return failure;
    try {
        std::lock_guard<std::mutex> guard(request->shared->mutex);
        return reader(request->shared->state);
    } catch (const std::system_error& e) {
        WIREHTTP_LOG(Level::Error, kHttpApiTarget, "Failed to lock HTTP request state: ", e.what());
        return failure;
    }
}

const wirehttp::Success* success(const wirehttp::RequestState& state)
{
    return std::get_if<wirehttp::Success>(&state);
}

}  // namespace

extern "C" {

HttpRequestBuilder* tevhttp_new_request_builder(const char* url, const char* method)
{
    wirehttp::EnsureInitialized();
    if (auto const fault = wirehttp::CheckUtf8(view(url))) {
        WIREHTTP_LOG(Level::Error, kHttpApiTarget, "Invalid UTF-8 provided for URL: ", fault->Display());
        return nullptr;
    }
    auto const parsed = boost::urls::parse_uri_reference(view(url));
    if (!parsed) {
        WIREHTTP_LOG(Level::Error, kHttpApiTarget, "Attempted to connect to invalid URL: ", parsed.error().message());
        return nullptr;
    }
    if (auto const fault = wirehttp::CheckUtf8(view(method))) {
        WIREHTTP_LOG(Level::Error, kHttpApiTarget, "Invalid UTF-8 provided for method: ", fault->Display());
        return nullptr;
    }
    namespace http = boost::beast::http;
    static const std::pair<std::string_view, http::verb> kMethods[] = {
        {"OPTIONS", http::verb::options}, {"GET", http::verb::get},         {"POST", http::verb::post},
        {"PUT", http::verb::put},         {"DELETE", http::verb::delete_},  {"HEAD", http::verb::head},
        {"TRACE", http::verb::trace},     {"CONNECT", http::verb::connect}, {"PATCH", http::verb::patch},
    };
    for (auto const& [word, verb] : kMethods) {
        if (word == view(method)) {
            auto* builder = new HttpRequestBuilder;
            builder->uri = *parsed;
            builder->method = verb;
            return builder;
        }
    }
    return nullptr;
}

HttpRequestBuilder* tevhttp_clone_request_builder(const HttpRequestBuilder* builder)
{
    if (!builder) {
        nullBuilder();
        return nullptr;
    }
    return new HttpRequestBuilder(*builder);
}

int32_t tevhttp_request_builder_set_header(HttpRequestBuilder* builder, const char* name, const char* value)
{
    if (!builder)
        return nullBuilder();
    if (auto const fault = wirehttp::CheckUtf8(view(name))) {
        WIREHTTP_LOG(Level::Error, kHttpApiTarget, "Invalid UTF-8 provided for header_name: ", fault->Display());
        return BUILDER_INVALID_UTF8;
    }
    std::string why;
    if (!wirehttp::ValidHeaderName(view(name), &why)) {
        WIREHTTP_LOG(Level::Error, kHttpApiTarget, "Invalid header name '", view(name), "': ", why);
        return BUILDER_INVALID_HEADER;
    }
    std::string const lowerName = wirehttp::AsciiLower(view(name));
    if (lowerName == "content-type") {
        WIREHTTP_LOG(Level::Error, kHttpApiTarget, "Content-Type header is reserved");
        return BUILDER_INVALID_HEADER;
    }
    if (lowerName == "content-length") {
        WIREHTTP_LOG(Level::Error, kHttpApiTarget, "Content-Length header is reserved");
        return BUILDER_INVALID_HEADER;
    }
    if (wirehttp::CheckUtf8(view(value)))
        WIREHTTP_LOG(Level::Warn, kHttpApiTarget,
                     "Invalid UTF-8 provided for header_value, using replacement characters instead");
    std::string const decoded = wirehttp::DecodeUtf8Lossy(view(value));
    if (!wirehttp::ValidHeaderValue(decoded, &why)) {
        std::string const shown = sensitiveHeader(lowerName) ? std::string("<redacted>") : decoded;
        WIREHTTP_LOG(Level::Error, kHttpApiTarget, "Invalid header ", lowerName, " value '", shown, "': ", why);
        return BUILDER_INVALID_HEADER;
    }
    builder->headers[lowerName] = decoded;
    return BUILDER_OK;
}

int32_t tevhttp_request_builder_set_param(HttpRequestBuilder* builder, const char* name, const char* value)
{
    if (!builder)
        return nullBuilder();
    if (auto const fault = wirehttp::CheckUtf8(view(name))) {
        WIREHTTP_LOG(Level::Error, kHttpApiTarget, "Invalid UTF-8 provided for param_name: ", fault->Display());
        return BUILDER_INVALID_UTF8;
    }
    if (wirehttp::CheckUtf8(view(value)))
        WIREHTTP_LOG(Level::Warn, kHttpApiTarget,
                     "Invalid UTF-8 provided for param_value, using replacement characters instead");
    using Kind = HttpRequestBuilder::Body::Kind;
    if (builder->body.kind == Kind::Raw)
        return BUILDER_INVALID_BODY_CHANGE;
    builder->body.kind = Kind::Params;
    builder->body.params.emplace_back(std::string(view(name)), wirehttp::DecodeUtf8Lossy(view(value)));
    return BUILDER_OK;
}

int32_t tevhttp_request_builder_set_body(HttpRequestBuilder* builder, const char* content_type, const uint8_t* body,
                                         size_t length)
{
    if (!builder)
        return nullBuilder();
    if (wirehttp::CheckUtf8(view(content_type)))
        WIREHTTP_LOG(Level::Warn, kHttpApiTarget,
                     "Invalid UTF-8 provided for content_type, using replacement characters instead");
    std::string const decoded = wirehttp::DecodeUtf8Lossy(view(content_type));
    std::string why;
    if (!wirehttp::ValidHeaderValue(decoded, &why)) {
        WIREHTTP_LOG(Level::Error, kHttpApiTarget, "Invalid header Content-Type value '", decoded, "': ", why);
        return BUILDER_INVALID_HEADER;
    }
    using Kind = HttpRequestBuilder::Body::Kind;
    if (builder->body.kind != Kind::None)
        return BUILDER_INVALID_BODY_CHANGE;
    builder->body.kind = Kind::Raw;
    builder->body.contentType = decoded;
    if (body && length)
        builder->body.bytes.assign(body, body + length);
    return BUILDER_OK;
}

void tevhttp_request_builder_delete(HttpRequestBuilder* builder)
{
    delete builder;
}

HttpRequest* tevhttp_request_builder_build(const HttpRequestBuilder* builder)
{
    if (!builder) {
        nullBuilder();
        return nullptr;
    }
    auto shared = std::make_shared<wirehttp::HttpRequestShared>();
    wirehttp::NetworkThread& network = wirehttp::GetNetworkThread();
    // Onto an idle kept connection, when the loop is free: started here, no task made for it.
    if (wirehttp::exec::HttpUrl(builder->uri)) {
        wirehttp::AbortHandle kept;
        bool started = false;
        network.RunHere([&] { started = wirehttp::exec::KeptRequest::Start(shared, *builder, &kept); });
        if (started)
            return new HttpRequest{std::move(shared), std::move(kept)};
    }
    auto handoff = std::make_shared<wirehttp::exec::Handoff>();
    HttpRequestBuilder copy = *builder;
    wirehttp::AbortHandle abort;
    // A request onto a kept connection starts here when the loop is free, up to its write: the
    // network thread is then woken by the answer alone. Any other starts on the network thread.
    wirehttp::Task task = wirehttp::exec::StartTask(shared, handoff, std::move(copy));
    bool const spawned = wirehttp::exec::HttpUrl(builder->uri)
                             ? network.SpawnHere(std::move(task), &abort,
                                                 [builder] { return wirehttp::exec::KeptConnectionFor(builder->uri); })
                             : network.Spawn(std::move(task), &abort);
    if (!spawned) {
        WIREHTTP_LOG(Level::Error, kHttpApiTarget, "Failed to spawn HttpRequest task");
        return nullptr;
    }
    auto const watchUntil = std::chrono::steady_clock::now() + kBuildWatch;
    while (!handoff->started.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < watchUntil)
        std::this_thread::yield();
    if (!handoff->started.load(std::memory_order_acquire)) {
        // Bounded, so that a network thread that no longer turns cannot hang the caller.
        std::unique_lock<std::mutex> lock(handoff->mutex);
        handoff->sleeping = true;
        bool const started = handoff->changed.wait_for(lock, wirehttp::GetSettings().requestDeadline, [&] {
            return handoff->started.load(std::memory_order_acquire);
        });
        handoff->sleeping = false;
        if (!started) {
            handoff->gone = true;
            lock.unlock();
            abort.Abort();
            WIREHTTP_LOG(
                Level::Error, kHttpApiTarget,
                "Failed to receive HttpRequest abort handle: the network thread did not start the task in time");
            return nullptr;
        }
    }
    return new HttpRequest{std::move(shared), std::move(abort)};
}

int32_t tevhttp_request_state(const HttpRequest* request)
{
    if (nullRequest(request))
        return COMPLETE_ERROR;
    static const int32_t kCodes[] = {INITIALIZING, EXECUTING, DOWNLOADING, COMPLETE_ERROR, COMPLETE_SUCCESS};
    return kCodes[request->shared->stateIndex.load(std::memory_order_acquire)];
}

int32_t tevhttp_request_http_status(const HttpRequest* request)
{
    return readState<int32_t>(request, -1, [](const wirehttp::RequestState& state) -> int32_t {
        auto const* done = success(state);
        return done ? int32_t(done->status) : -1;
    });
}

const char* tevhttp_request_get_error(const HttpRequest* request)
{
    return readState<const char*>(request, nullptr, [](const wirehttp::RequestState& state) -> const char* {
        auto const* error = std::get_if<wirehttp::StateError>(&state);
        return error ? error->text.c_str() : nullptr;
    });
}

const char* tevhttp_request_get_response_header_name(const HttpRequest* request, uint32_t index)
{
    return readState<const char*>(request, nullptr, [index](const wirehttp::RequestState& state) -> const char* {
        auto const* done = success(state);
        return done && index < done->headers.size() ? done->headers[index].first.c_str() : nullptr;
    });
}

const char* tevhttp_request_get_response_header_value(const HttpRequest* request, uint32_t index)
{
    return readState<const char*>(request, nullptr, [index](const wirehttp::RequestState& state) -> const char* {
        auto const* done = success(state);
        return done && index < done->headers.size() ? done->headers[index].second.c_str() : nullptr;
    });
}

const char* tevhttp_request_get_response_header_value_by_name(const HttpRequest* request, const char* name)
{
    if (nullRequest(request))
        return nullptr;
    if (auto const fault = wirehttp::CheckUtf8(view(name))) {
        WIREHTTP_LOG(Level::Error, kHttpApiTarget, "Invalid UTF-8 provided for header name: ", fault->Display());
        return nullptr;
    }
    std::string_view const wanted = view(name);
    return readState<const char*>(request, nullptr, [wanted](const wirehttp::RequestState& state) -> const char* {
        auto const* done = success(state);
        if (!done)
            return nullptr;
        for (auto const& [key, value] : done->headers)
            if (key == wanted)
                return value.c_str();
        return nullptr;
    });
}

const uint8_t* tevhttp_request_get_response_body(const HttpRequest* request)
{
    return readState<const uint8_t*>(request, nullptr, [](const wirehttp::RequestState& state) -> const uint8_t* {
        // An empty body still gives a pointer, through which nothing may be read.
        static const uint8_t kEmpty = 0;
        auto const* done = success(state);
        if (!done)
            return nullptr;
        return done->content.empty() ? &kEmpty : done->content.data();
    });
}

size_t tevhttp_request_get_response_body_size(const HttpRequest* request)
{
    return readState<size_t>(request, 0, [](const wirehttp::RequestState& state) -> size_t {
        auto const* done = success(state);
        return done ? done->content.size() : 0;
    });
}

void tevhttp_request_cancel(HttpRequest* request)
{
    if (nullRequest(request))
        return;
    request->shared->cancelled = true;
    request->abort.Abort();
}

void tevhttp_request_delete(HttpRequest* request)
{
    if (nullRequest(request))
        return;
    request->shared->cancelled = true;
    // A request in its final state changes nothing more and ends on its own: its task has only
    // its last steps to run, which an abort would interrupt at the cost of a turn of the loop.
    if (tevhttp_request_state(request) != COMPLETE_SUCCESS && tevhttp_request_state(request) != COMPLETE_ERROR)
        request->abort.Abort();
    delete request;
}

}  // extern "C"
