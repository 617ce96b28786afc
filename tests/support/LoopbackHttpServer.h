// An HTTP/1.1 server on 127.0.0.1 for tests above the transport, driven from the test's own
// thread (or one thread of the test's): each call takes the next connection and reads one
// request from it, which the test answers when it likes, so that requests can be made to
// finish in any order. Every answer closes its connection. Every wait is bounded. Plain
// here; LoopbackHttpsServer.h speaks TLS.
#ifndef SKELDON_TESTS_LOOPBACK_HTTP_SERVER_H
#define SKELDON_TESTS_LOOPBACK_HTTP_SERVER_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

class LoopbackHttpServer {
public:
    using Deadline = std::chrono::steady_clock::time_point;

    // True when the socket has bytes to read before the deadline.
    static bool WaitReadable(int fd, Deadline end)
    {
        auto const left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd ready{fd, POLLIN, 0};
        return left.count() > 0 && ::poll(&ready, 1, int(left.count())) == 1;
    }

    // The bytes of one connection: plain here; a subclass may speak TLS over them.
    class Stream {
    public:
        explicit Stream(int socket) : fd(socket) {}
        virtual ~Stream()
        {
            if (fd >= 0)
                ::close(fd);
        }
        Stream(const Stream&) = delete;
        Stream& operator=(const Stream&) = delete;
        // Some bytes before the deadline; 0 or less at the end or on failure.
        virtual long Read(char* buffer, size_t size, Deadline end)
        {
            return WaitReadable(fd, end) ? ::recv(fd, buffer, size, 0) : 0;
        }
        virtual long Write(const char* data, size_t size) { return ::send(fd, data, size, MSG_NOSIGNAL); }

    protected:
        int fd;
    };

    // One request read whole, and its connection, open until answered or dropped.
    class Exchange {
    public:
        explicit Exchange(std::unique_ptr<Stream> connection) : stream(std::move(connection)) {}

        std::string method, target, head, body;

        // The value of a request header (any case of its name), "" when absent.
        std::string header(const std::string& name) const
        {
            size_t at = head.find("\r\n");
            while (at != std::string::npos) {
                size_t const start = at + 2;
                size_t const end = head.find("\r\n", start);
                std::string const line = head.substr(start, end == std::string::npos ? std::string::npos : end - start);
                size_t const colon = line.find(':');
                if (colon == name.size() && strncasecmp(line.c_str(), name.c_str(), name.size()) == 0)
                    return line.substr(line.find_first_not_of(' ', colon + 1));
                at = end;
            }
            return "";
        }
        void answer(int status, const std::string& reason, const std::string& content,
                    const std::string& contentType = "text/plain")
        {
            std::string const text =
                "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Type: " + contentType +
                "\r\nContent-Length: " + std::to_string(content.size()) + "\r\nConnection: close\r\n\r\n" + content;
            size_t sent = 0;
            while (stream && sent < text.size()) {
                long const n = stream->Write(text.data() + sent, text.size() - sent);
                if (n <= 0)
                    break;
                sent += size_t(n);
            }
            drop();
        }
        // Closes the connection without an answer.
        void drop() { stream.reset(); }

    private:
        std::unique_ptr<Stream> stream;
    };

    LoopbackHttpServer()
    {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener, 64) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            return;
        }
        port = ntohs(address.sin_port);
    }
    virtual ~LoopbackHttpServer()
    {
        if (listener >= 0)
            ::close(listener);
    }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    uint16_t Port() const { return port; }
    std::string Url(const std::string& pathAndQuery) const
    {
        return "http://127.0.0.1:" + std::to_string(port) + pathAndQuery;
    }

    // The next request, read whole; null when no connection came within the limit. A
    // connection that came has its own time to finish its handshake and request: servers
    // poll with short limits, and on a loaded machine a handshake cut at that limit reset a
    // client that had done nothing wrong.
    std::unique_ptr<Exchange> Next(std::chrono::milliseconds limit = std::chrono::milliseconds(5000))
    {
        if (!WaitReadable(listener, std::chrono::steady_clock::now() + limit))
            return nullptr;
        int const fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return nullptr;
        auto const end = std::chrono::steady_clock::now() + std::max(limit, kExchangeTime);
        std::unique_ptr<Stream> stream = Open(fd, end);
        if (!stream)
            return nullptr;
        Stream& connection = *stream;
        auto exchange = std::make_unique<Exchange>(std::move(stream));
        std::string data;
        size_t headEnd;
        while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
            if (!receive(connection, data, end))
                return nullptr;
        }
        exchange->head = data.substr(0, headEnd + 2);
        std::string const line = exchange->head.substr(0, exchange->head.find("\r\n"));
        size_t const space = line.find(' ');
        exchange->method = line.substr(0, space);
        exchange->target = line.substr(space + 1, line.rfind(' ') - space - 1);
        std::string const length = exchange->header("Content-Length");
        size_t const size = length.empty() ? 0 : std::strtoul(length.c_str(), nullptr, 10);
        data.erase(0, headEnd + 4);
        while (data.size() < size) {
            if (!receive(connection, data, end))
                return nullptr;
        }
        exchange->body = data.substr(0, size);
        return exchange;
    }

protected:
    // The stream over an accepted connection (which it then owns); null when it cannot be
    // set up before the deadline.
    virtual std::unique_ptr<Stream> Open(int fd, Deadline /*end*/) { return std::make_unique<Stream>(fd); }

private:
    static bool receive(Stream& stream, std::string& data, Deadline end)
    {
        char buffer[4096];
        long const n = stream.Read(buffer, sizeof buffer, end);
        if (n <= 0)
            return false;
        data.append(buffer, size_t(n));
        return true;
    }

    static constexpr std::chrono::milliseconds kExchangeTime{10000};

    int listener = -1;
    uint16_t port = 0;
};

#endif
