// The connector behind every TCP connection of the transport: the host is resolved by the
// system resolver and, a little later or at the first failure, by our DNS client; every
// distinct address either gives is tried once, the attempts staggered and passing one baton;
// the first connection wins and the rest of the call is aborted. When nothing connects, the
// failures fold into one error whose kind tells the coarse class of the failure.
#ifndef WIREHTTP_TCP_CONNECTOR_H
#define WIREHTTP_TCP_CONNECTOR_H

#include "runtime.h"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/system/error_code.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace wirehttp {

enum class ConnectionErrorKind : uint8_t { UnknownError = 0, NetworkError = 1, ServerError = 2, InternalError = 3 };
const char* ConnectionErrorKindName(ConnectionErrorKind kind);

// The kinds of I/O errors, whatever the platform's numbers are.
enum class IoErrorKind : uint8_t {
    NotFound,
    PermissionDenied,
    ConnectionRefused,
    ConnectionReset,
    HostUnreachable,
    NetworkUnreachable,
    ConnectionAborted,
    NotConnected,
    AddrInUse,
    AddrNotAvailable,
    NetworkDown,
    BrokenPipe,
    AlreadyExists,
    WouldBlock,
    InvalidInput,
    InvalidData,
    TimedOut,
    Interrupted,
    Unsupported,
    UnexpectedEof,
    OutOfMemory,
    Other,
};
// "connection refused", "network unreachable", ...
const char* IoErrorKindDescription(IoErrorKind kind);
// This platform's error numbers.
IoErrorKind IoErrorKindFromErrno(int number);

struct IoError {
    IoErrorKind kind = IoErrorKind::Other;
    std::string message;
    // The operating system's error number, 0 when the error has none.
    int osError = 0;

    static IoError FromErrno(int number);
    static IoError FromErrorCode(const boost::system::error_code& ec);
    // The message, and the error number where there is one.
    std::string Display() const;
    // The kind and the message.
    std::string Debug() const;
};

ConnectionErrorKind io_error_kind(const IoError& error);

enum class ResolveTaskMode : uint8_t { Native = 0, DnsClient = 1 };
const char* ResolveTaskModeName(ResolveTaskMode mode);

struct ConnectionTaskError {
    enum class Variant : uint8_t { NoAddressesResolved, Internal, IO };
    Variant variant = Variant::NoAddressesResolved;
    std::string text;
    IoError io;

    static ConnectionTaskError NoAddresses() { return {}; }
    static ConnectionTaskError InternalError(std::string text) { return {Variant::Internal, std::move(text), {}}; }
    static ConnectionTaskError Io(IoError error) { return {Variant::IO, {}, std::move(error)}; }
    // "NoAddressesResolved", "Internal(text)", "IO(kind: message)".
    std::string Debug() const;
    ConnectionErrorKind Class() const;
};
// "[a, b, ...]".
std::string DebugList(const std::vector<ConnectionTaskError>& errors);

// A failed connect call: no records for the name, the connect limit passed, or an I/O error.
struct ConnectError {
    enum class Variant : uint8_t { NoRecords, TimedOut, IO };
    Variant variant = Variant::IO;
    IoError io;

    std::string Display() const;
};

// The one error of a call that nothing connected.
ConnectError FoldErrors(const std::vector<ConnectionTaskError>& errors);

// Where a request's sending failed, and the I/O error there if any.
struct SendRequestError {
    enum class Stage : uint8_t { Connect, Send, Parse, Http2, Other };
    Stage stage = Stage::Other;
    std::optional<IoError> io;
    std::string message;
};
ConnectionErrorKind send_request_error_kind(const SendRequestError& error);

using Endpoint = boost::asio::ip::tcp::endpoint;
// "127.0.0.1:80", "[::1]:80".
std::string EndpointText(const Endpoint& endpoint);
std::string DebugList(const std::vector<Endpoint>& endpoints);
// IPv6 first, then IPv4, then the second of each, and so on; each family keeps its order.
std::vector<Endpoint> InterleaveFamilies(const std::vector<Endpoint>& endpoints);

// The system resolver's answer for one name, or its error.
struct SystemLookup {
    std::vector<Endpoint> addresses;
    std::optional<IoError> error;
};
using SystemResolver = std::function<SystemLookup(const std::string& host, uint16_t port)>;
// The operating system's lookup (blocking).
SystemLookup SystemResolve(const std::string& host, uint16_t port);
// Tests answer names from a table of their own, so no test reaches this machine's resolver;
// an empty resolver restores the operating system's.
void SetSystemResolver(SystemResolver resolver);

struct ConnectRequest {
    std::string uri;
    // The URI's host (an IPv6 literal with or without its brackets) and port.
    std::string host;
    uint16_t port = 0;
    // Addresses the request already carries; tried before anything is resolved.
    std::vector<Endpoint> addresses;
};

struct ConnectResult {
    std::optional<boost::asio::ip::tcp::socket> stream;
    std::string uri;
    ConnectError error;
};

class RacingTcpConnector {
public:
    explicit RacingTcpConnector(bool nodelay) : nodelay(nodelay) {}
    bool NoDelay() const { return nodelay; }
    // Runs one call on the network thread. When the limit passes first, everything the call
    // started is aborted and the error is TimedOut; a stream that comes too late is closed.
    boost::asio::awaitable<ConnectResult> Connect(ConnectRequest request, Millis limit) const;

private:
    bool nodelay;
};

// What the HTTP client layer is set up with for one kind of traffic.
struct ConnectorConfig {
    RacingTcpConnector connector{false};
    Millis connectTimeout{};
    Millis tlsHandshakeTimeout{};
    std::vector<std::string> alpnProtocols;
    Millis pooledLifetime{};
    Millis pooledIdleKeepAlive{};
    Millis disconnectTimeout{};
    size_t connectionLimit = 0;
    uint32_t http2ConnectionWindow = 0;
    uint32_t http2StreamWindow = 0;
    std::optional<boost::asio::ip::address> localAddress;
};
ConnectorConfig create_connector(bool nodelay);

// Closes a stream whose lingering close may take seconds on a blocking-pool worker, so that
// the network thread never waits for it. Use it instead of close() on a connected stream.
void CloseOnWorker(boost::asio::ip::tcp::socket& stream);

}  // namespace wirehttp

#endif
