// An HTTP/2 server for tests, on loopback over TLS with the test certificates, framed by
// nghttp2's server side and written apart from the client: it records every request whole
// and answers each from the test's handler, at once, late, trickling or never. It runs on a
// thread of its own whose every wait is bounded.
#ifndef WIREHTTP_TESTS_WIRE_H2_SERVER_H
#define WIREHTTP_TESTS_WIRE_H2_SERVER_H

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The TLS library's context, declared here so that the header stands on its own.
struct ssl_ctx_st;

namespace wiretest {

class H2Server {
public:
    using Fields = std::vector<std::pair<std::string, std::string>>;
    struct Request {
        std::string method;
        std::string scheme;
        std::string authority;
        std::string path;
        Fields headers{};
        std::string body{};
        // Which of the server's connections carried it, counted from 1.
        int connection = 0;
    };
    struct Reply {
        int status = 200;
        Fields headers{};
        std::string body{};
        std::chrono::milliseconds headDelay{0};
        // After the body, this many bytes more, one each interval.
        int trickleBytes = 0;
        std::chrono::milliseconds trickle{0};
        // Without the end, the stream stays open after what was sent.
        bool end = true;
        bool never = false;
        // After the answer, a GOAWAY: the server ends the connection.
        bool goAway = false;
    };
    using Handler = std::function<Reply(const Request&)>;

    H2Server(const std::string& certificate, const std::string& key, Handler handler);
    ~H2Server();
    H2Server(const H2Server&) = delete;
    H2Server& operator=(const H2Server&) = delete;

    uint16_t Port() const { return port; }
    std::string Url(const std::string& pathAndQuery) const;
    std::vector<Request> Requests() const;
    int Connections() const { return connections.load(); }
    // Connections that are still open.
    int OpenConnections() const { return open.load(); }
    // Streams the client reset.
    int Resets() const { return resets.load(); }
    // Connections the client ended with a close_notify. The server never answers one, as a
    // silent peer would not; the longest the client then took to end the TCP connection.
    int CloseNotifies() const { return closeNotifies.load(); }
    std::chrono::milliseconds SlowestEndAfterCloseNotify() const
    {
        return std::chrono::milliseconds(slowestEnd.load());
    }
    // What the client's settings and window updates of its first connection asked for:
    // the initial stream window, the connection window, and server push (-1: not sent).
    int64_t StreamWindow() const { return streamWindow.load(); }
    int64_t ConnectionWindow() const { return connectionWindow.load(); }
    int64_t EnablePush() const { return enablePush.load(); }

private:
    struct Connection;
    void run();

    Handler handler;
    ::ssl_ctx_st* tls = nullptr;
    int listener = -1;
    uint16_t port = 0;
    std::atomic<bool> running{true};
    std::atomic<int> connections{0};
    std::atomic<int> open{0};
    std::atomic<int> resets{0};
    std::atomic<int> closeNotifies{0};
    std::atomic<int64_t> slowestEnd{0};
    std::atomic<int64_t> streamWindow{-1};
    std::atomic<int64_t> connectionWindow{65535};
    std::atomic<int64_t> enablePush{-1};
    mutable std::mutex mutex;
    std::vector<Request> requests;
    std::thread thread;
};

}  // namespace wiretest

#endif
