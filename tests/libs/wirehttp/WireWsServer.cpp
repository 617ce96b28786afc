/*
 * Plays a websocket server on loopback, plain or over TLS, which a test drives step by step.
 * Accept takes one connection at a time, ReadRequest keeps the client's key, AnswerUpgrade answers
 * with a value derived from it, and frames can then go both ways. Incoming bytes gather in one
 * buffer through fill, and the readers take theirs off the front, so surplus bytes wait for the
 * next call. PeerClosed and SocketClosed look at the connection beyond that buffer, so they belong
 * after the reads.
 */
#include "WireWsServer.h"
#include "WireLoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/sha.h>
#include <openssl/ssl.h>

#include <cerrno>
#include <cstring>

namespace wiretest {

namespace {

// Proves to the client that its key was read: the key and the protocol's fixed suffix are hashed
// with SHA-1 and encoded in base64. The 20 digest bytes become 28 characters and a terminator,
// which fits the 64 bytes; the returned length leaves the terminator out.
std::string serverAccept(const std::string& key)
{
    std::string const joined = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(joined.data()), joined.size(), digest);
    unsigned char out[64];
    int const n = EVP_EncodeBlock(out, digest, sizeof digest);
    return std::string(reinterpret_cast<char*>(out), size_t(n));
}

}  // namespace

// Repeats after short writes until all is sent. An error or a missing connection ends it silently,
// so a test notices only by what the client then does.
void WsServer::sendAll(const void* data, size_t size)
{
    auto const* bytes = static_cast<const char*>(data);
    while (size > 0 && connection >= 0) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return; otherwise SIGPIPE
        // would end the test process.
        long const n = session ? SSL_write(session, bytes, int(size)) : ::send(connection, bytes, size, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        bytes += n;
        size -= size_t(n);
    }
}

long WsServer::receive(void* buffer, size_t size, bool peek)
{
    if (session)
        return peek ? SSL_peek(session, buffer, int(size)) : SSL_read(session, buffer, int(size));
    return ::recv(connection, buffer, size, peek ? MSG_PEEK : 0);
}

// Runs inside SSL_accept. The offer is a row of names, each after its length byte: for "http/1.1"
// the byte is 8, the name starts one further on, and the next entry is 9 bytes after this one. The
// result points into the client's list, so nothing is allocated.
int WsServer::selectProtocol(ssl_st*, const unsigned char** out, unsigned char* outLength, const unsigned char* in,
                             unsigned inLength, void* self)
{
    auto* server = static_cast<WsServer*>(self);
    // This server speaks HTTP/1.1 only: it takes that when offered, else the first offer.
    *out = in + 1;
    *outLength = inLength ? in[0] : 0;
    for (unsigned at = 0; at < inLength;) {
        unsigned const length = in[at];
        std::string const name(reinterpret_cast<const char*>(in + at + 1), length);
        server->offered += name + ";";
        if (name == "http/1.1") {
            *out = in + at + 1;
            *outLength = uint8_t(length);
        }
        at += 1 + length;
    }
    return SSL_TLSEXT_ERR_OK;
}

WsServer::WsServer(const std::string& certificate, const std::string& key)
{
    // Without a certificate tls is not set up, and that is what makes Url, Accept and the
    // transfers use plain sockets.
    if (!certificate.empty()) {
        // Without the library's clean-up at exit, as the client starts it (see LoopbackHttpsServer.h).
        OPENSSL_init_ssl(OPENSSL_INIT_NO_ATEXIT, nullptr);
        tls = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate_chain_file(tls, certificate.c_str());
        SSL_CTX_use_PrivateKey_file(tls, key.c_str(), SSL_FILETYPE_PEM);
        // The context keeps this pointer for the callback, so the server object must stay at its
        // address while the context is in use.
        SSL_CTX_set_alpn_select_cb(tls, &WsServer::selectProtocol, this);
    }
    listener = ListenOnLoopback(port, 8, SOCK_CLOEXEC);
}

WsServer::~WsServer()
{
    CloseConnection();
    if (listener >= 0)
        ::close(listener);
    if (tls)
        SSL_CTX_free(tls);
}

// The host is only put into the text; choosing it decides which name or address the client has to
// find in the certificate.
std::string WsServer::Url(const std::string& pathAndQuery, const std::string& host) const
{
    return std::string(tls ? "wss://" : "ws://") + host + ":" + std::to_string(port) + pathAndQuery;
}

// Drops the previous connection and its unread bytes first, so one server can serve several cases
// in turn. True means a TCP connection was taken, even when the TLS handshake on it failed;
// tlsAccepted holds that result.
bool WsServer::Accept(std::chrono::milliseconds limit)
{
    CloseConnection();
    pollfd wait{listener, POLLIN, 0};
    if (::poll(&wait, 1, int(limit.count())) != 1)
        return false;
    connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    buffered.clear();
    if (connection < 0)
        return false;
    if (tls) {
        // A handshake that stalls ends after a while instead of holding the test.
        timeval const timeout{5, 0};
        ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        // Cleared before the handshake, since selectProtocol appends to it during SSL_accept.
        offered.clear();
        session = SSL_new(tls);
        SSL_set_fd(session, connection);
        tlsAccepted = SSL_accept(session) == 1;
    }
    return true;
}

// Waits until the buffer holds count bytes in total, not count more; a caller wanting anything new
// passes the current size plus one. It may read beyond count, and on failure what has arrived
// stays buffered.
bool WsServer::fill(size_t count, std::chrono::milliseconds limit)
{
    auto const end = std::chrono::steady_clock::now() + limit;
    while (buffered.size() < count) {
        auto const left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0 || connection < 0)
            return false;
        pollfd wait{connection, POLLIN, 0};
        // Bytes the session has already decrypted no longer make the socket readable, for example
        // after the one-byte peek in PeerClosed. Polling then could time out with data at hand.
        if ((!session || SSL_pending(session) == 0) && ::poll(&wait, 1, int(left.count())) != 1)
            return false;
        char chunk[65536];
        long const n = receive(chunk, sizeof chunk);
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
            // Only the head is removed; a body or frame that arrived with it stays for the next
            // reader.
            buffered.erase(buffered.begin(), buffered.begin() + long(head.size()));
            size_t const at = head.find("Sec-WebSocket-Key: ");
            // 19 is the length of the header name with its colon and space, so the key runs from
            // there to the end of the line. Without the header it is empty.
            key = at == std::string::npos ? "" : head.substr(at + 19, head.find("\r\n", at) - at - 19);
            return head;
        }
        auto const left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !fill(buffered.size() + 1, left))
            return "";
    }
}

// Takes exactly count bytes, or none at all when they do not arrive in time.
std::string WsServer::ReadBody(size_t count, std::chrono::milliseconds limit)
{
    if (!fill(count, limit))
        return "";
    std::string const body(buffered.begin(), buffered.begin() + long(count));
    buffered.erase(buffered.begin(), buffered.begin() + long(count));
    return body;
}

// Needs a preceding ReadRequest for the key, unless the caller supplies its own accept value, such
// as a wrong one. The extra bytes go out in the same write, so the client can receive them
// together with the response head.
void WsServer::AnswerUpgrade(const std::string& accept, const std::vector<uint8_t>& after)
{
    std::string answer =
        "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Accept: " +
        (accept.empty() ? serverAccept(key) : accept) + "\r\n\r\n";
    answer.append(after.begin(), after.end());
    sendAll(answer.data(), answer.size());
}

void WsServer::AnswerStatus(int status, const std::string& reason)
{
    std::string const answer =
        "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    sendAll(answer.data(), answer.size());
}

// Server frames carry no mask. Up to 125 the size sits in the second byte; above that 126
// announces two length bytes and 127 eight, highest first. A payload of 300 bytes gives 126, 0x01,
// 0x2C.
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
    sendAll(bytes.data(), bytes.size());
}

// Nothing leaves the buffer until the whole frame is there, so a timeout loses no bytes and a
// later call can start again. The limit applies to each of the three waits separately.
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
    // The bytes 0x01 and 0x2C give 256 + 44 = 300.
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
        // XOR with the four mask bytes in rotation restores the payload; byte 5, for instance,
        // uses mask byte 1.
        if (frame.masked)
            byte ^= buffered[maskAt + i % 4];
        frame.payload.push_back(byte);
    }
    buffered.erase(buffered.begin(), buffered.begin() + long(header + length));
    return frame;
}

// Waits for at least one new byte and returns all that is held unread; a client that stays silent
// costs the full wait.
size_t WsServer::Pending(std::chrono::milliseconds wait)
{
    fill(buffered.size() + 1, wait);
    return buffered.size();
}

bool WsServer::PeerClosed(std::chrono::milliseconds limit)
{
    // Unread bytes mean the end has not been reached, so a test must first consume what it
    // expects.
    if (!buffered.empty() || connection < 0)
        return false;
    pollfd wait{connection, POLLIN, 0};
    if (::poll(&wait, 1, int(limit.count())) != 1)
        return false;
    char byte;
    // Any end of reading counts; over TLS it is told whether a close_notify came first.
    long const n = receive(&byte, 1, true);
    // SSL_get_error has to follow directly on the call it explains. SSL_ERROR_ZERO_RETURN stands
    // for a received close_notify; a socket that simply ends gives another error.
    closeNotified = session && n <= 0 && SSL_get_error(session, int(n)) == SSL_ERROR_ZERO_RETURN;
    return n <= 0;
}

// Waits for the TCP connection itself to end, which can come later than the close_notify. A reset
// counts as an end too, while EAGAIN and EINTR only lead to another round.
bool WsServer::SocketClosed(std::chrono::milliseconds limit)
{
    auto const end = std::chrono::steady_clock::now() + limit;
    while (connection >= 0) {
        auto const left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd wait{connection, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&wait, 1, int(left.count())) != 1)
            return false;
        // Under TLS: what comes is read past the session, which has nothing more to say.
        char chunk[4096];
        long const n = ::recv(connection, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
            return true;
    }
    return false;
}

// Can be called repeatedly, since both handles are reset. SSL_free neither sends a close_notify
// nor closes a descriptor set with SSL_set_fd, hence the separate close.
void WsServer::CloseConnection()
{
    if (session)
        SSL_free(session);
    session = nullptr;
    if (connection >= 0)
        ::close(connection);
    connection = -1;
}

// The close_notify must go out before the sending side is shut, or it could no longer be sent.
// Receiving stays possible afterwards.
void WsServer::EndSending()
{
    if (session)
        SSL_shutdown(session);
    if (connection >= 0)
        ::shutdown(connection, SHUT_WR);
}

}  // namespace wiretest
