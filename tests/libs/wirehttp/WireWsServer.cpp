#include "WireWsServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <cstring>

namespace wiretest {

namespace {

std::string serverAccept(const std::string& key)
{
    std::string const joined = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(joined.data()), joined.size(), digest);
    unsigned char out[64];
    int const n = EVP_EncodeBlock(out, digest, sizeof digest);
    return std::string(reinterpret_cast<char*>(out), size_t(n));
}

void sendAll(int fd, const void* data, size_t size)
{
    auto const* bytes = static_cast<const char*>(data);
    while (size > 0 && fd >= 0) {
        ssize_t const n = ::send(fd, bytes, size, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        bytes += n;
        size -= size_t(n);
    }
}

}  // namespace

WsServer::WsServer()
{
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, 8);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
}

WsServer::~WsServer()
{
    CloseConnection();
    if (listener >= 0)
        ::close(listener);
}

std::string WsServer::Url(const std::string& pathAndQuery) const
{
    return "ws://127.0.0.1:" + std::to_string(port) + pathAndQuery;
}

bool WsServer::Accept(std::chrono::milliseconds limit)
{
    CloseConnection();
    pollfd wait{listener, POLLIN, 0};
    if (::poll(&wait, 1, int(limit.count())) != 1)
        return false;
    connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    buffered.clear();
    return connection >= 0;
}

bool WsServer::fill(size_t count, std::chrono::milliseconds limit)
{
    auto const end = std::chrono::steady_clock::now() + limit;
    while (buffered.size() < count) {
        auto const left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0 || connection < 0)
            return false;
        pollfd wait{connection, POLLIN, 0};
        if (::poll(&wait, 1, int(left.count())) != 1)
            return false;
        char chunk[65536];
        ssize_t const n = ::recv(connection, chunk, sizeof chunk, 0);
        if (n <= 0)
            return false;
        buffered.insert(buffered.end(), chunk, chunk + n);
    }
    return true;
}

std::string WsServer::ReadRequest(std::chrono::milliseconds limit)
{
    auto const end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        std::string const text(buffered.begin(), buffered.end());
        size_t const blank = text.find("\r\n\r\n");
        if (blank != std::string::npos) {
            std::string const head = text.substr(0, blank + 4);
            buffered.erase(buffered.begin(), buffered.begin() + long(head.size()));
            size_t const at = head.find("Sec-WebSocket-Key: ");
            key = at == std::string::npos ? "" : head.substr(at + 19, head.find("\r\n", at) - at - 19);
            return head;
        }
        auto const left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !fill(buffered.size() + 1, left))
            return "";
    }
}

void WsServer::AnswerUpgrade(const std::string& accept, const std::vector<uint8_t>& after)
{
    std::string answer =
        "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Accept: " +
        (accept.empty() ? serverAccept(key) : accept) + "\r\n\r\n";
    answer.append(after.begin(), after.end());
    sendAll(connection, answer.data(), answer.size());
}

void WsServer::AnswerStatus(int status, const std::string& reason)
{
    std::string const answer =
        "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    sendAll(connection, answer.data(), answer.size());
}

void WsServer::SendFrame(uint8_t opcode, const std::vector<uint8_t>& payload, bool fin)
{
    std::vector<uint8_t> frame = {uint8_t((fin ? 0x80 : 0) | opcode)};
    size_t const size = payload.size();
    if (size <= 125) {
        frame.push_back(uint8_t(size));
    } else if (size <= 0xFFFF) {
        frame.insert(frame.end(), {126, uint8_t(size >> 8), uint8_t(size)});
    } else {
        frame.push_back(127);
        for (int shift = 56; shift >= 0; shift -= 8)
            frame.push_back(uint8_t(uint64_t(size) >> shift));
    }
    frame.insert(frame.end(), payload.begin(), payload.end());
    SendRaw(frame);
}

void WsServer::SendRaw(const std::vector<uint8_t>& bytes)
{
    sendAll(connection, bytes.data(), bytes.size());
}

std::optional<WsServer::Frame> WsServer::ReadFrame(std::chrono::milliseconds limit)
{
    if (!fill(2, limit))
        return std::nullopt;
    Frame frame;
    frame.fin = (buffered[0] & 0x80) != 0;
    frame.opcode = buffered[0] & 0x0F;
    frame.masked = (buffered[1] & 0x80) != 0;
    uint64_t length = buffered[1] & 0x7F;
    size_t header = 2;
    if (length == 126)
        header = 4;
    else if (length == 127)
        header = 10;
    if (!fill(header, limit))
        return std::nullopt;
    if (header == 4)
        length = uint64_t(buffered[2]) << 8 | buffered[3];
    if (header == 10) {
        length = 0;
        for (size_t i = 2; i < 10; ++i)
            length = length << 8 | buffered[i];
    }
    size_t const maskAt = header;
    header += frame.masked ? 4 : 0;
    if (!fill(header + size_t(length), limit))
        return std::nullopt;
    for (size_t i = 0; i < length; ++i) {
        uint8_t byte = buffered[header + i];
        if (frame.masked)
            byte ^= buffered[maskAt + i % 4];
        frame.payload.push_back(byte);
    }
    buffered.erase(buffered.begin(), buffered.begin() + long(header + length));
    return frame;
}

size_t WsServer::Pending(std::chrono::milliseconds wait)
{
    fill(buffered.size() + 1, wait);
    return buffered.size();
}

bool WsServer::PeerClosed(std::chrono::milliseconds limit)
{
    if (!buffered.empty() || connection < 0)
        return false;
    pollfd wait{connection, POLLIN, 0};
    if (::poll(&wait, 1, int(limit.count())) != 1)
        return false;
    char byte;
    return ::recv(connection, &byte, 1, MSG_PEEK) == 0;
}

void WsServer::CloseConnection()
{
    if (connection >= 0)
        ::close(connection);
    connection = -1;
}

}  // namespace wiretest
