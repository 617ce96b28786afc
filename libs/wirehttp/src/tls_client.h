// What the HTTP requests and the websocket connections share on their way to a peer: the
// client TLS set-up (the transport's defaults, SNI for names, the peer verified against the
// name or address asked for), the deadline that ends a socket's waits, and the error texts.
#ifndef WIREHTTP_TLS_CLIENT_H
#define WIREHTTP_TLS_CLIENT_H

#include "byte_stream.h"
#include "tcp_connector.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace wirehttp {

// The URL as error texts and log lines show it: up to, not including, its first "?", since
// the query may carry a secret.
std::string_view UrlWithoutQuery(std::string_view url);

// A TLS context on the transport's defaults; null when TLS is not available.
std::unique_ptr<boost::asio::ssl::context> MakeClientTlsContext();

// Sets up a client stream for the host before its handshake: SNI for a name, the peer
// verified against the name or the address, and the ALPN protocols (wire form) offered.
void PrepareClientTls(TlsStream& tls, const std::string& host, std::string_view alpn);

// "TLS handshake failed: " and the cause, with the certificate's fault where there is one.
std::string TlsErrorText(const boost::system::error_code& ec, SSL* ssl);

// The kind of a failure at the stage, from the socket's error.
ConnectionErrorKind RequestKind(SendRequestError::Stage stage, const boost::system::error_code& ec);

// Ends what its socket is doing when the deadline passes; never outlives its use. One kept
// with a connection serves its requests in turn: a later deadline than the one its timer
// waits for is taken up when that wait ends, and a disarmed watchdog leaves its wait to end
// by itself, so that a request on a kept connection neither sets the loop's system timer nor
// costs the loop a turn for a cancelled wait.
class Watchdog {
public:
    explicit Watchdog(const boost::asio::any_io_executor& executor) : state(std::make_shared<State>(executor)) {}
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    void Arm(boost::asio::ip::tcp::socket& socket, std::chrono::steady_clock::time_point deadline);
    void Disarm();
    // Whether the deadline of the last Arm passed while it was armed.
    bool Fired() const { return state->fired; }

private:
    struct State {
        explicit State(const boost::asio::any_io_executor& executor) : timer(executor) {}
        boost::asio::steady_timer timer;
        boost::asio::ip::tcp::socket* socket = nullptr;
        std::chrono::steady_clock::time_point deadline;
        bool fired = false;
        bool waiting = false;
    };
    static void wait(const std::shared_ptr<State>& state);
    std::shared_ptr<State> state;
};

}  // namespace wirehttp

#endif
