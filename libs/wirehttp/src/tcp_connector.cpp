/*
 * Runs a connect call as a set of coroutines that race on one executor: attempts on addresses and
 * two resolver tasks, with a CallState collecting what they produce. Connect loops over
 * CallState::Next, which hands out outcomes one by one; resolved addresses become further
 * attempts, failures are gathered, and the first stream ends the loop. CallState takes no lock,
 * since its tasks report on the call's executor; the blocking system lookup runs on the pool and
 * posts its answer back there. The rest turns errno values, Boost codes and task failures into
 * IoError and folds several of them into one ConnectError.
 */
#include "tcp_connector.h"

#include "await.h"
#include "dns_client.h"
#include "logging.h"

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <exception>
#include <mutex>
#include <set>

namespace wirehttp {

namespace {

constexpr const char* kConnectorTarget = "wirehttp::tcp_connector";
using boost::asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// Sorts an I/O error by where it lies: the local side or the route, the peer, or this process.
// Kinds not listed, TimedOut, AddrInUse and NotFound among them, fall to UnknownError, so a
// connect that ends in ETIMEDOUT is not counted as a network error.
ConnectionErrorKind classOfKind(IoErrorKind kind)
{
    switch (kind) {
    case IoErrorKind::PermissionDenied:
    case IoErrorKind::HostUnreachable:
    case IoErrorKind::NetworkUnreachable:
    case IoErrorKind::AddrNotAvailable:
    case IoErrorKind::NetworkDown:
        return ConnectionErrorKind::NetworkError;
    case IoErrorKind::ConnectionRefused:
    case IoErrorKind::ConnectionReset:
    case IoErrorKind::ConnectionAborted:
        return ConnectionErrorKind::ServerError;
    case IoErrorKind::Unsupported:
    case IoErrorKind::OutOfMemory:
        return ConnectionErrorKind::InternalError;
    default:
        return ConnectionErrorKind::UnknownError;
    }
}

// The kind whose class is the given one, so that a folded error classifies as its parts.
IoErrorKind kindOfClass(ConnectionErrorKind kind)
{
    // Each pair must survive the way back through classOfKind: ServerError gives
    // ConnectionRefused, which gives ServerError again. UnknownError leaves the switch for
    // InvalidInput, a kind classOfKind does not list and so returns as UnknownError. Moving a kind
    // to another class there means checking this switch too.
    switch (kind) {
    case ConnectionErrorKind::NetworkError:
        return IoErrorKind::NetworkUnreachable;
    case ConnectionErrorKind::ServerError:
        return IoErrorKind::ConnectionRefused;
    case ConnectionErrorKind::InternalError:
        return IoErrorKind::Unsupported;
    case ConnectionErrorKind::UnknownError:
        break;
    }
    return IoErrorKind::InvalidInput;
}

// Milliseconds with three decimals: 1500 microseconds give "1.500ms". snprintf bounds the text to
// the buffer, so a huge duration would be cut and not overrun it.
std::string elapsedText(Clock::duration elapsed)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3fms", std::chrono::duration<double, std::milli>(elapsed).count());
    return text;
}

// Guards the hook below, which is set from one thread and read on blocking-pool workers. The mutex
// is allocated once and not destroyed, so a worker still busy while the process exits finds it
// alive.
std::mutex& systemResolverMutex()
{
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

// Callers must hold systemResolverMutex() while they use the reference. An empty function means
// that SystemResolve answers; like the mutex, the object outlives static destruction.
SystemResolver& systemResolverHook()
{
    static auto* hook = new SystemResolver;
    return *hook;
}

// Strips one pair of brackets, as in "[::1]" to "::1", because neither make_address nor
// getaddrinfo takes the bracketed form. A host with only one of the two brackets comes back
// unchanged, and the size check keeps a lone "[" from counting as both ends.
std::string bareHost(const std::string& host)
{
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        return host.substr(1, host.size() - 2);
    return host;
}

// Names under the reserved "invalid" domain never resolve: they are answered here, without
// asking any resolver (placeholders in settings must cost no lookup).
bool isReservedInvalidName(const std::string& host)
{
    // The name is normalised before the comparison: "Foo.INVALID." becomes "foo.invalid" and
    // matches. The suffix includes its dot, so "notinvalid" does not match.
    std::string name = bareHost(host);
    while (!name.empty() && name.back() == '.')
        name.pop_back();
    // The cast to unsigned char is needed: tolower is undefined for negative values other than
    // EOF, and a plain char may be negative for bytes above 127.
    for (char& c : name)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    static const std::string suffix = ".invalid";
    return name == "invalid" ||
           (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0);
}

}  // namespace

const char* ConnectionErrorKindName(ConnectionErrorKind kind)
{
    switch (kind) {
    case ConnectionErrorKind::UnknownError:
        return "UnknownError";
    case ConnectionErrorKind::NetworkError:
        return "NetworkError";
    case ConnectionErrorKind::ServerError:
        return "ServerError";
    case ConnectionErrorKind::InternalError:
        return "InternalError";
    }
    return "UnknownError";
}

const char* IoErrorKindDescription(IoErrorKind kind)
{
    switch (kind) {
    case IoErrorKind::NotFound:
        return "entity not found";
    case IoErrorKind::PermissionDenied:
        return "permission denied";
    case IoErrorKind::ConnectionRefused:
        return "connection refused";
    case IoErrorKind::ConnectionReset:
        return "connection reset";
    case IoErrorKind::HostUnreachable:
        return "host unreachable";
    case IoErrorKind::NetworkUnreachable:
        return "network unreachable";
    case IoErrorKind::ConnectionAborted:
        return "connection aborted";
    case IoErrorKind::NotConnected:
        return "not connected";
    case IoErrorKind::AddrInUse:
        return "address in use";
    case IoErrorKind::AddrNotAvailable:
        return "address not available";
    case IoErrorKind::NetworkDown:
        return "network down";
    case IoErrorKind::BrokenPipe:
        return "broken pipe";
    case IoErrorKind::AlreadyExists:
        return "entity already exists";
    case IoErrorKind::WouldBlock:
        return "operation would block";
    case IoErrorKind::InvalidInput:
        return "invalid input parameter";
    case IoErrorKind::InvalidData:
        return "invalid data";
    case IoErrorKind::TimedOut:
        return "timed out";
    case IoErrorKind::Interrupted:
        return "operation interrupted";
    case IoErrorKind::Unsupported:
        return "unsupported";
    case IoErrorKind::UnexpectedEof:
        return "unexpected end of file";
    case IoErrorKind::OutOfMemory:
        return "out of memory";
    case IoErrorKind::Other:
        return "other error";
    }
    return "other error";
}

// Translates the errno values that have a kind of their own; the rest become Other, and the number
// itself survives in IoError::osError when the error is built by FromErrno.
IoErrorKind IoErrorKindFromErrno(int number)
{
    switch (number) {
    case EPERM:
    case EACCES:
        return IoErrorKind::PermissionDenied;
    case ENOENT:
        return IoErrorKind::NotFound;
    case ECONNREFUSED:
        return IoErrorKind::ConnectionRefused;
    case ECONNRESET:
        return IoErrorKind::ConnectionReset;
    case EHOSTUNREACH:
        return IoErrorKind::HostUnreachable;
    case ENETUNREACH:
        return IoErrorKind::NetworkUnreachable;
    case ECONNABORTED:
        return IoErrorKind::ConnectionAborted;
    case ENOTCONN:
        return IoErrorKind::NotConnected;
    case EADDRINUSE:
        return IoErrorKind::AddrInUse;
    case EADDRNOTAVAIL:
        return IoErrorKind::AddrNotAvailable;
    case ENETDOWN:
        return IoErrorKind::NetworkDown;
    case EPIPE:
        return IoErrorKind::BrokenPipe;
    case EEXIST:
        return IoErrorKind::AlreadyExists;
    // On Linux EWOULDBLOCK has the same value as EAGAIN, so a case label of its own would be a
    // duplicate and not compile.
    case EAGAIN:
        return IoErrorKind::WouldBlock;
    case EINVAL:
        return IoErrorKind::InvalidInput;
    case ETIMEDOUT:
        return IoErrorKind::TimedOut;
    case EINTR:
        return IoErrorKind::Interrupted;
    case ENOSYS:
        return IoErrorKind::Unsupported;
    case ENOMEM:
        return IoErrorKind::OutOfMemory;
    default:
        return IoErrorKind::Other;
    }
}

// On Linux ECONNREFUSED is 111: the kind is ConnectionRefused, Display() gives "Connection refused
// (os error 111)", and Debug() puts the kind's own text and a colon before that.
IoError IoError::FromErrno(int number)
{
    return {IoErrorKindFromErrno(number), std::system_category().message(number), number};
}

// Socket errors from Asio carry errno values in the system category and go through FromErrno. End
// of stream lives in a category of Asio's own, so it needs its own test or it would end as Other.
// Call this only with a code that is set: a success code would come out as an error of kind Other.
IoError IoError::FromErrorCode(const boost::system::error_code& ec)
{
    if (ec.category() == boost::system::system_category() || ec.category() == boost::system::generic_category())
        return FromErrno(ec.value());
    if (ec == boost::asio::error::eof)
        return {IoErrorKind::UnexpectedEof, ec.message(), 0};
    return {IoErrorKind::Other, ec.message(), 0};
}

std::string IoError::Display() const
{
    // Zero stands for "no number", so messages made up in this program are shown without the
    // suffix.
    if (osError == 0)
        return message;
    return message + " (os error " + std::to_string(osError) + ")";
}

std::string IoError::Debug() const
{
    return std::string(IoErrorKindDescription(kind)) + ": " + Display();
}

ConnectionErrorKind io_error_kind(const IoError& error)
{
    return classOfKind(error.kind);
}

const char* ResolveTaskModeName(ResolveTaskMode mode)
{
    return mode == ResolveTaskMode::Native ? "Native" : "DnsClient";
}

std::string ConnectionTaskError::Debug() const
{
    switch (variant) {
    case Variant::NoAddressesResolved:
        return "NoAddressesResolved";
    case Variant::Internal:
        return "Internal(" + text + ")";
    case Variant::IO:
        return "IO(" + io.Debug() + ")";
    }
    return "NoAddressesResolved";
}

// FoldErrors compares these classes to decide whether several failures agree. A name without
// addresses counts as UnknownError, so together with a refused connection (ServerError) it makes
// the list mixed.
ConnectionErrorKind ConnectionTaskError::Class() const
{
    switch (variant) {
    case Variant::NoAddressesResolved:
        return ConnectionErrorKind::UnknownError;
    case Variant::Internal:
        return ConnectionErrorKind::InternalError;
    case Variant::IO:
        return io_error_kind(io);
    }
    return ConnectionErrorKind::UnknownError;
}

std::string DebugList(const std::vector<ConnectionTaskError>& errors)
{
    std::string text = "[";
    for (size_t i = 0; i < errors.size(); ++i)
        text += (i ? ", " : "") + errors[i].Debug();
    return text + "]";
}

// NoRecords and TimedOut have fixed texts and ignore io; only the IO variant shows the message
// stored there.
std::string ConnectError::Display() const
{
    switch (variant) {
    case Variant::NoRecords:
        return "no record found for the name";
    case Variant::TimedOut:
        return "connect timed out";
    case Variant::IO:
        return io.Display();
    }
    return io.Display();
}

// Folds by count. One I/O error passes through with its message and number intact. Several of one
// class get a kind that stands for the class: refused plus reset are both ServerError, giving
// ConnectionRefused. Several of different classes, such as refused plus network unreachable, give
// InvalidInput, which classifies as UnknownError. The folded forms keep every part in the text and
// have no error number of their own.
ConnectError FoldErrors(const std::vector<ConnectionTaskError>& errors)
{
    using Variant = ConnectionTaskError::Variant;
    if (errors.empty())
        return {ConnectError::Variant::IO, {IoErrorKind::Other, "No errors emitted", 0}};
    if (errors.size() == 1) {
        ConnectionTaskError const& only = errors.front();
        if (only.variant == Variant::NoAddressesResolved)
            return {ConnectError::Variant::NoRecords, {}};
        if (only.variant == Variant::IO)
            return {ConnectError::Variant::IO, only.io};
        return {ConnectError::Variant::IO, {IoErrorKind::Other, "Internal error: " + only.text, 0}};
    }
    // Comparing with the first class is enough: if none differs from it, they all agree. The list
    // is known to hold at least two errors here.
    ConnectionErrorKind const first = errors.front().Class();
    bool const mixed = std::any_of(errors.begin(), errors.end(),
                                   [&](const ConnectionTaskError& error) { return error.Class() != first; });
    if (mixed)
        return {ConnectError::Variant::IO,
                {IoErrorKind::InvalidInput, "Multiple mixed errors: " + DebugList(errors), 0}};
    return {ConnectError::Variant::IO, {kindOfClass(first), "Multiple errors: " + DebugList(errors), 0}};
}

// An I/O error counts only when the stage is known; at stage Other it is ignored and the result is
// UnknownError, just as when there is no I/O error at all.
ConnectionErrorKind send_request_error_kind(const SendRequestError& error)
{
    if (error.io && error.stage != SendRequestError::Stage::Other)
        return io_error_kind(*error.io);
    return ConnectionErrorKind::UnknownError;
}

std::string EndpointText(const Endpoint& endpoint)
{
    std::string const address = endpoint.address().to_string();
    std::string const port = std::to_string(endpoint.port());
    // IPv6 text contains colons itself, so without the brackets the port could not be told from
    // the address.
    return endpoint.address().is_v6() ? "[" + address + "]:" + port : address + ":" + port;
}

std::string DebugList(const std::vector<Endpoint>& endpoints)
{
    std::string text = "[";
    for (size_t i = 0; i < endpoints.size(); ++i)
        text += (i ? ", " : "") + EndpointText(endpoints[i]);
    return text + "]";
}

// Splits by family, then deals from both lists in turn; the longer one simply runs on when the
// other is used up. With IPv4 a, b, c and IPv6 x the result is x, a, b, c. Attempts start in this
// order, so a broken family delays the other by one place, not by its whole list.
std::vector<Endpoint> InterleaveFamilies(const std::vector<Endpoint>& endpoints)
{
    std::vector<Endpoint> v6, v4, out;
    for (const Endpoint& endpoint : endpoints)
        (endpoint.address().is_v6() ? v6 : v4).push_back(endpoint);
    for (size_t i = 0; i < std::max(v6.size(), v4.size()); ++i) {
        if (i < v6.size())
            out.push_back(v6[i]);
        if (i < v4.size())
            out.push_back(v4[i]);
    }
    return out;
}

// Blocks in getaddrinfo, so it belongs on a pool worker and not on the network thread. The host
// must come without brackets. Either error is set or the addresses are filled, and a successful
// lookup may still yield an empty list.
SystemLookup SystemResolve(const std::string& host, uint16_t port)
{
    SystemLookup lookup;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Without a socket type getaddrinfo repeats each address for every type it knows, stream and
    // datagram alike.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    int const status = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (status != 0) {
        // Only EAI_SYSTEM means that errno holds the reason, and errno has to be read before
        // another call changes it. Other status values are not errno numbers, so they go into the
        // text and osError stays 0.
        if (status == EAI_SYSTEM)
            lookup.error = IoError::FromErrno(errno);
        else
            lookup.error = IoError{IoErrorKind::Other,
                                   std::string("failed to lookup address information: ") + gai_strerror(status), 0};
        return lookup;
    }
    for (addrinfo* at = found; at; at = at->ai_next) {
        Endpoint endpoint;
        // The length check keeps the copy inside the endpoint's own storage. The copied sockaddr
        // also carries the family, which the endpoint needs to put the port in the right field
        // below; no service was given to getaddrinfo, so the port is not yet set.
        if (at->ai_family == AF_INET && at->ai_addrlen <= endpoint.capacity()) {
            std::memcpy(endpoint.data(), at->ai_addr, at->ai_addrlen);
        } else if (at->ai_family == AF_INET6 && at->ai_addrlen <= endpoint.capacity()) {
            std::memcpy(endpoint.data(), at->ai_addr, at->ai_addrlen);
        } else {
            continue;
        }
        endpoint.port(port);
        lookup.addresses.push_back(endpoint);
    }
    ::freeaddrinfo(found);
    return lookup;
}

// Applies to lookups that copy the hook after this point; one that already has its copy finishes
// with the old resolver.
void SetSystemResolver(SystemResolver resolver)
{
    std::lock_guard<std::mutex> guard(systemResolverMutex());
    systemResolverHook() = std::move(resolver);
}

// release() takes the descriptor away from the socket, so the posted task is its only owner and
// closes it once. Afterwards the socket is no longer open, and a second call returns at the first
// check.
void CloseOnWorker(tcp::socket& stream)
{
    if (!stream.is_open())
        return;
    boost::system::error_code ec;
    int const fd = stream.release(ec);
    if (ec) {
        // Without the handle, the lingering close is given up rather than waited for.
        stream.set_option(boost::asio::socket_base::linger(false, 0), ec);
        stream.close(ec);
        return;
    }
    boost::asio::post(BlockingPool(), [fd] { ::close(fd); });
}

ConnectorConfig create_connector(bool nodelay)
{
    Settings const& settings = GetSettings();
    ConnectorConfig config;
    config.connector = RacingTcpConnector(nodelay);
    config.connectTimeout = settings.connectTimeout;
    config.tlsHandshakeTimeout = settings.tlsHandshakeTimeout;
    // ALPN lists protocols in order of preference, so HTTP/2 is offered ahead of HTTP/1.1.
    config.alpnProtocols = {"h2", "http/1.1"};
    config.pooledLifetime = settings.pooledLifetime;
    config.pooledIdleKeepAlive = settings.pooledIdleKeepAlive;
    config.disconnectTimeout = settings.disconnectTimeout;
    config.connectionLimit = settings.connectionLimit;
    config.http2ConnectionWindow = settings.http2ConnectionWindow;
    config.http2StreamWindow = settings.http2StreamWindow;
    return config;
}

// The parts of one connect call; named, since the call's coroutine frame holds them.
namespace connect_call {

// What one task of a call produced.
struct ConnectionTaskResult {
    enum class Kind : uint8_t { Resolved, Connected, Failed, Lost };
    // Failed is the default, so an early return needs only to fill in the error; success has to
    // change the kind explicitly.
    Kind kind = Kind::Failed;
    std::vector<Endpoint> addresses;
    // Optional because a socket has no default constructor, while co_spawn needs a
    // default-constructible result to pass along with an exception.
    std::optional<tcp::socket> stream;
    ConnectionTaskError error;
    // Lost: why the task ended without an outcome of its own.
    std::string lost;
};

// One attempt on one address. The parameters are taken by value because the coroutine is spawned
// and outlives the caller's loop variables. A refused or unreachable address is returned as a
// Failed outcome; an abort leaves as an exception instead.
boost::asio::awaitable<ConnectionTaskResult> connectionTask(std::string host, Endpoint address, Millis delay,
                                                            std::shared_ptr<Permits> permits, bool nodelay)
{
    // Waits for its turn: the permit or the end of the delay, whichever comes first. The hold
    // lives as long as the task, so a permit that was taken is kept for the whole attempt and the
    // next address waits on its own delay meanwhile.
    bool const held = co_await permits->Acquire(delay);
    PermitHold const hold(permits, held);
    std::string const where = "<" + host + "|" + EndpointText(address) + ">";
    WIREHTTP_LOG(log::Level::Info, kConnectorTarget, where, " connecting");
    auto const executor = co_await boost::asio::this_coro::executor;
    tcp::socket socket(executor);
    boost::system::error_code ec;
    // The socket is still closed at this point; async_connect opens it with the protocol of the
    // address, so one path serves IPv4 and IPv6. redirect_error turns a failure into ec, to be
    // reported and not thrown.
    co_await socket.async_connect(address, boost::asio::redirect_error(boost::asio::use_awaitable, ec));
    // An attempt aborted as it connected is dropped, its socket closed.
    auto const cancellation = co_await boost::asio::this_coro::cancellation_state;
    if (ec == boost::asio::error::operation_aborted || cancellation.cancelled() != boost::asio::cancellation_type::none)
        throw boost::system::system_error(boost::asio::error::operation_aborted);
    ConnectionTaskResult outcome;
    if (ec) {
        IoError const error = IoError::FromErrorCode(ec);
        WIREHTTP_LOG(log::Level::Warn, kConnectorTarget, where, " connect <<", IoErrorKindDescription(error.kind),
                     ">>: ", error.Display());
        outcome.error = ConnectionTaskError::Io(error);
        co_return outcome;
    }
    // Failing to set this option or the next is logged only: the connection works without them, so
    // it is still delivered.
    socket.set_option(tcp::no_delay(nodelay), ec);
    if (ec)
        WIREHTTP_LOG(log::Level::Warn, kConnectorTarget, where, " nodelay=", nodelay, ": ",
                     IoError::FromErrorCode(ec).Display());
    // With linger on, closing the descriptor can block, which is why a finished stream goes
    // through CloseOnWorker when it is not wanted. The option is set after the abort check, so a
    // socket dropped there does not linger.
    socket.set_option(boost::asio::socket_base::linger(true, int(GetSettings().lingerTime.count())), ec);
    if (ec)
        WIREHTTP_LOG(log::Level::Warn, kConnectorTarget, where, " liger: ", IoError::FromErrorCode(ec).Display());
    outcome.kind = ConnectionTaskResult::Kind::Connected;
    outcome.stream.emplace(std::move(socket));
    co_return outcome;
}

// The system resolver's answer as it comes back from the blocking pool.
struct NativeAnswer {
    SystemLookup lookup;
    // Non-empty exactly when the lookup threw; both handlers in resolveNative write some text, so
    // testing for empty is enough.
    std::string joinError;
};

// Appends to list and returns nothing on success, or returns the error. The references are valid
// because resolveTask awaits this directly and owns both objects in its own frame. An IP literal
// is answered at once, without a trip to the blocking pool.
boost::asio::awaitable<std::optional<ConnectionTaskError>> resolveNative(const std::string& host, uint16_t port,
                                                                         std::vector<Endpoint>& list)
{
    std::string const bare = bareHost(host);
    boost::system::error_code literalError;
    boost::asio::ip::address const literal = boost::asio::ip::make_address(bare, literalError);
    if (!literalError) {
        list.push_back(Endpoint(literal, port));
        co_return std::nullopt;
    }
    auto const executor = co_await boost::asio::this_coro::executor;
    auto const arrival = std::make_shared<Arrival<NativeAnswer>>(executor);
    // A running getaddrinfo cannot be interrupted, so the call may end before the worker does. The
    // worker therefore captures copies and a shared Arrival, and nothing that lives in this
    // coroutine's frame.
    boost::asio::post(BlockingPool(), [arrival, executor, bare, port] {
        NativeAnswer answer;
        try {
            // The hook is copied under the lock and called outside it, so a slow lookup holds up
            // neither other lookups nor SetSystemResolver.
            SystemResolver hook;
            {
                std::lock_guard<std::mutex> guard(systemResolverMutex());
                hook = systemResolverHook();
            }
            answer.lookup = hook ? hook(bare, port) : SystemResolve(bare, port);
        } catch (const std::exception& failure) {
            answer.joinError = std::string("the lookup failed: ") + failure.what();
        } catch (...) {
            answer.joinError = "the lookup failed";
        }
        // The answer travels back through the executor, so Deliver runs there and not on the pool
        // thread.
        boost::asio::post(executor,
                          [arrival, answer = std::move(answer)]() mutable { arrival->Deliver(std::move(answer)); });
    });
    NativeAnswer answer = co_await arrival->Wait();
    char const* const mode = ResolveTaskModeName(ResolveTaskMode::Native);
    if (!answer.joinError.empty()) {
        std::string const text = "<" + host + "> " + mode + " join error: " + answer.joinError;
        WIREHTTP_LOG(log::Level::Warn, kConnectorTarget, text);
        co_return ConnectionTaskError::InternalError(text);
    }
    if (answer.lookup.error) {
        WIREHTTP_LOG(log::Level::Warn, kConnectorTarget, "<", host, "> ", mode,
                     " DNS error: ", answer.lookup.error->Display());
        co_return ConnectionTaskError::Io(*answer.lookup.error);
    }
    for (Endpoint endpoint : answer.lookup.addresses) {
        // Sets the requested port even if a replaced resolver filled in another one.
        endpoint.port(port);
        list.push_back(endpoint);
    }
    co_return std::nullopt;
}

boost::asio::awaitable<std::optional<ConnectionTaskError>> resolveDnsClient(const std::string& host, uint16_t port,
                                                                            std::vector<Endpoint>& list)
{
    DnsLookup const lookup = co_await GetDnsResolver().Lookup(host);
    char const* const mode = ResolveTaskModeName(ResolveTaskMode::DnsClient);
    if (lookup.error) {
        DnsError const& error = *lookup.error;
        switch (error.kind) {
        case DnsError::Kind::NoRecords:
            WIREHTTP_LOG(log::Level::Warn, kConnectorTarget, "<", host, "> ", mode,
                         " resolved into nothing: ", error.Display());
            co_return ConnectionTaskError::NoAddresses();
        case DnsError::Kind::Io:
            WIREHTTP_LOG(log::Level::Warn, kConnectorTarget, "<", host, "> ", mode,
                         " DNS io error: ", error.io.Display());
            // The message is already a Display() text and may include the error number; passing 0
            // keeps a second "(os error ...)" from being added, while the kind is kept for the
            // classification.
            co_return ConnectionTaskError::Io(IoError{error.io.kind, error.io.Display(), 0});
        case DnsError::Kind::NoConnections:
            WIREHTTP_LOG(log::Level::Warn, kConnectorTarget, "<", host, "> ", mode, " has no DNS connectors");
            co_return ConnectionTaskError::InternalError("<" + host + "> no DNS connectors");
        case DnsError::Kind::Other:
            break;
        }
        WIREHTTP_LOG(log::Level::Warn, kConnectorTarget, "<", host, "> ", mode, " error: ", error.Display());
        co_return ConnectionTaskError::InternalError("<" + host + "> error: " + error.Display());
    }
    for (const boost::asio::ip::address& address : lookup.addresses)
        list.push_back(Endpoint(address, port));
    co_return std::nullopt;
}

// Runs one of the two resolvers and turns its answer into an outcome. An empty list is reported as
// a failure, so a Resolved outcome has at least one address.
boost::asio::awaitable<ConnectionTaskResult> resolveTask(std::string host, uint16_t port, Millis delay,
                                                         std::shared_ptr<Permits> permits, ResolveTaskMode mode)
{
    // Resolve permits start at zero, so a task normally starts when its delay runs out: the native
    // one with delay 0 right away, the DNS client after its head start or as soon as Connect
    // releases a permit because something failed.
    bool const held = co_await permits->Acquire(delay);
    PermitHold const hold(permits, held);
    // Taken after the wait, so the logged time covers the lookup and not the head start.
    auto const start = Clock::now();
    char const* const name = ResolveTaskModeName(mode);
    WIREHTTP_LOG(log::Level::Info, kConnectorTarget, "<", host, "> ", name, " resolving");
    std::vector<Endpoint> list;
    // Plain statements: GCC 12 mishandles the temporaries of a co_await inside ?:.
    std::optional<ConnectionTaskError> error;
    if (isReservedInvalidName(host))
        error = ConnectionTaskError::NoAddresses();
    else if (mode == ResolveTaskMode::Native)
        error = co_await resolveNative(host, port, list);
    else
        error = co_await resolveDnsClient(host, port, list);
    std::string const elapsed = elapsedText(Clock::now() - start);
    ConnectionTaskResult outcome;
    if (error) {
        WIREHTTP_LOG(log::Level::Warn, kConnectorTarget, "<", host, "> ", name, " (", elapsed, ") failed with ",
                     error->Debug());
        outcome.error = *error;
        co_return outcome;
    }
    if (list.empty()) {
        WIREHTTP_LOG(log::Level::Warn, kConnectorTarget, "<", host, "> ", name, " (", elapsed,
                     ") resolved into zero addresses");
        outcome.error = ConnectionTaskError::NoAddresses();
        co_return outcome;
    }
    outcome.kind = ConnectionTaskResult::Kind::Resolved;
    outcome.addresses = InterleaveFamilies(list);
    WIREHTTP_LOG(log::Level::Info, kConnectorTarget, "<", host, "> ", name, " (", elapsed, ") resolved into ",
                 DebugList(outcome.addresses));
    co_return outcome;
}

// The tasks of one call and what they produced, on the network thread. A task holds the
// call only weakly: once the call has ended, what a task still produces is dropped, its
// stream closed.
class CallState : public std::enable_shared_from_this<CallState> {
public:
    // One attempt permit lets the first address go without waiting out its delay; zero resolve
    // permits hold the second resolver back until a failure releases one.
    CallState(const boost::asio::any_io_executor& executor, ConnectRequest& request, bool nodelay)
        : host(request.host),
          port(request.port),
          executor(executor),
          nodelay(nodelay),
          attempt_permits(std::make_shared<Permits>(1)),
          resolve_permits(std::make_shared<Permits>(0)),
          wake(executor)
    {
    }

    // Streams that had arrived but were not taken, for instance a second connection that completed
    // next to the winner, are closed here on a worker, since destroying them in place could linger
    // on this thread.
    ~CallState()
    {
        AbortAll();
        for (ConnectionTaskResult& outcome : arrived)
            if (outcome.stream)
                CloseOnWorker(*outcome.stream);
    }

    // Called for the request's own addresses and again for each resolver's answer; seen_addresses
    // spans all of these calls. The key is the address without its port, so an address the request
    // carried is not tried again when a resolver returns it.
    void StartAttempts(const std::vector<Endpoint>& list)
    {
        Millis const stagger = GetSettings().attemptStagger;
        for (const Endpoint& address : list) {
            if (!seen_addresses.insert(address.address()).second)
                continue;
            // The count includes the address just inserted and runs on across calls. With a
            // stagger of 200 ms and A already tried, an answer of A, B, C skips A and gives B 400
            // ms and C 600 ms, counted from this spawn; each can start sooner if it gets the
            // permit.
            Millis const delay = stagger * int64_t(seen_addresses.size());
            Spawn(connectionTask(host, address, delay, attempt_permits, nodelay));
        }
    }

    void SpawnResolve(ResolveTaskMode mode, Millis delay)
    {
        Spawn(resolveTask(host, port, delay, resolve_permits, mode));
    }

    // Aborts every task still running; nothing they produce is used.
    void AbortAll()
    {
        // Set before the signals go out, so whatever a task delivers from here on is dropped.
        // Calling this twice is harmless: finished children are skipped.
        over = true;
        for (const std::shared_ptr<Child>& child : children)
            if (!child->done)
                child->signal.emit(boost::asio::cancellation_type::terminal);
    }

    // The next outcome, in completion order; none once every task has delivered its own, or
    // when the deadline passes first.
    boost::asio::awaitable<std::optional<ConnectionTaskResult>> Next(Clock::time_point deadline, bool& timedOut)
    {
        timedOut = false;
        // The timer is awaited only when nothing has arrived, so an outcome already in the queue
        // is returned even if the deadline has passed. With nothing queued and nothing
        // outstanding, no task is left and the result is empty with timedOut false.
        while (arrived.empty() && outstanding > 0) {
            woken = false;
            wake.expires_at(deadline);
            boost::system::error_code ec;
            co_await wake.async_wait(boost::asio::redirect_error(boost::asio::use_awaitable, ec));
            // Looked at before the timer's result: an outcome that came in just as the timer
            // expired wins over the timeout.
            if (!arrived.empty())
                break;
            if (!ec) {
                timedOut = true;
                co_return std::nullopt;
            }
            // The wait was cancelled, but not by Deliver, so the coroutine awaiting this was
            // itself cancelled; the abort is passed up and not taken for a timeout.
            if (!woken)
                throw boost::system::system_error(boost::asio::error::operation_aborted);
        }
        if (arrived.empty())
            co_return std::nullopt;
        ConnectionTaskResult next = std::move(arrived.front());
        arrived.pop_front();
        // Counted down when an outcome is taken, not when it arrives, so outstanding includes
        // those still queued.
        --outstanding;
        co_return next;
    }

    const std::string host;
    const uint16_t port;
    // Kept in completion order, which is the order they have in the folded message.
    std::vector<ConnectionTaskError> errors;
    const std::shared_ptr<Permits>& ResolvePermits() const { return resolve_permits; }

private:
    struct Child {
        // The signal has to outlive the task bound to its slot. That is why a Child is shared
        // between the list and the completion handler: the handler keeps it even after the
        // CallState is gone.
        boost::asio::cancellation_signal signal;
        bool done = false;
    };

    // Queues the outcome and cancels the timer that Next may be waiting on. If nobody waits, the
    // cancel does nothing and Next finds the queue filled when it is called.
    void Deliver(ConnectionTaskResult outcome)
    {
        if (over) {
            if (outcome.stream)
                CloseOnWorker(*outcome.stream);
            return;
        }
        arrived.push_back(std::move(outcome));
        woken = true;
        wake.cancel();
    }

    void Spawn(boost::asio::awaitable<ConnectionTaskResult> task)
    {
        auto const child = std::make_shared<Child>();
        children.push_back(child);
        ++outstanding;
        // Works only for a CallState owned by a shared_ptr, and not yet in the constructor;
        // otherwise the weak pointer would be empty and every outcome would be discarded.
        std::weak_ptr<CallState> const call = weak_from_this();
        boost::asio::co_spawn(
            executor, std::move(task),
            boost::asio::bind_cancellation_slot(
                child->signal.slot(), [call, child](std::exception_ptr failure, ConnectionTaskResult outcome) {
                    // Marked even when the call is over, so AbortAll sends no signal to a finished
                    // task.
                    child->done = true;
                    std::shared_ptr<CallState> const state = call.lock();
                    if (!state || state->over) {
                        if (outcome.stream)
                            CloseOnWorker(*outcome.stream);
                        return;
                    }
                    // An exception becomes a Lost outcome and is still delivered. Dropping it
                    // would leave outstanding too high, and Next would wait until the deadline for
                    // a task that no longer exists.
                    if (failure) {
                        outcome = ConnectionTaskResult{};
                        outcome.kind = ConnectionTaskResult::Kind::Lost;
                        try {
                            std::rethrow_exception(failure);
                        } catch (const std::exception& e) {
                            outcome.lost = e.what();
                        } catch (...) {
                            outcome.lost = "a task failed";
                        }
                    }
                    state->Deliver(std::move(outcome));
                }));
    }

    boost::asio::any_io_executor executor;
    bool nodelay;
    std::set<boost::asio::ip::address> seen_addresses;
    std::shared_ptr<Permits> attempt_permits;
    std::shared_ptr<Permits> resolve_permits;
    std::vector<std::shared_ptr<Child>> children;
    std::deque<ConnectionTaskResult> arrived;
    size_t outstanding = 0;
    boost::asio::steady_timer wake;
    bool woken = false;
    bool over = false;
};

}  // namespace connect_call

using connect_call::CallState;
using connect_call::ConnectionTaskResult;

// Drives the call until the first stream, the deadline, or the end of all tasks. Failures come
// back in result.error and not as exceptions, except that cancelling the caller passes
// operation_aborted through. The state is owned by this frame, so it ends with the call.
boost::asio::awaitable<ConnectResult> RacingTcpConnector::Connect(ConnectRequest request, Millis limit) const
{
    // One deadline covers the lookups and all attempts together; a slow resolver leaves less time
    // for connecting.
    auto const deadline = Clock::now() + limit;
    auto const executor = co_await boost::asio::this_coro::executor;
    auto const state = std::make_shared<CallState>(executor, request, nodelay);
    ConnectResult result;
    result.uri = request.uri;
    // The tasks only start to run once this coroutine waits in Next, and the request's own
    // addresses come first, so the first of them is in line for the attempt permit ahead of
    // resolved ones.
    state->StartAttempts(request.addresses);
    state->SpawnResolve(ResolveTaskMode::Native, Millis(0));
    state->SpawnResolve(ResolveTaskMode::DnsClient, GetSettings().resolverHeadStart);
    for (;;) {
        bool timedOut = false;
        std::optional<ConnectionTaskResult> outcome = co_await state->Next(deadline, timedOut);
        if (timedOut) {
            // Nobody waits for the call any more: its tasks end with it.
            state->AbortAll();
            WIREHTTP_LOG(log::Level::Warn, kConnectorTarget, "<", state->host, "> connect timed out after ",
                         elapsedText(limit));
            result.error = {ConnectError::Variant::TimedOut, {IoErrorKind::TimedOut, "connect timed out", 0}};
            co_return result;
        }
        if (!outcome) {
            // No task is left and none connected. Each failed attempt or lookup has put its error
            // in the list by now.
            result.error = FoldErrors(state->errors);
            co_return result;
        }
        switch (outcome->kind) {
        case ConnectionTaskResult::Kind::Resolved:
            state->StartAttempts(outcome->addresses);
            break;
        case ConnectionTaskResult::Kind::Failed:
            // Any failure, of an attempt or a lookup, lets the waiting DNS client start before its
            // head start is over; waiting longer would gain nothing.
            state->ResolvePermits()->Release();
            state->errors.push_back(outcome->error);
            break;
        case ConnectionTaskResult::Kind::Lost: {
            std::string const text = "Connection internal error: " + outcome->lost;
            WIREHTTP_LOG(log::Level::Error, kConnectorTarget, "<", state->host, "> ", text);
            state->ResolvePermits()->Release();
            state->errors.push_back(ConnectionTaskError::InternalError(text));
            break;
        }
        case ConnectionTaskResult::Kind::Connected: {
            // The peer address is fetched for the log alone, so the system call is skipped when
            // Info is off. The peer may have gone already; that changes the logged text, not the
            // result.
            if (log::LevelEnabled(log::Level::Info)) {
                boost::system::error_code ec;
                Endpoint const peer = outcome->stream->remote_endpoint(ec);
                std::string const text = ec ? IoError::FromErrorCode(ec).Debug() : EndpointText(peer);
                WIREHTTP_LOG(log::Level::Info, kConnectorTarget, "<", state->host, "> connected to ", text);
            }
            // The losers are told to stop before the stream is handed over. The winner's own task
            // has already finished, so the abort does not touch this stream.
            state->AbortAll();
            result.stream = std::move(outcome->stream);
            co_return result;
        }
        }
    }
}

}  // namespace wirehttp
