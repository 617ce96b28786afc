/*
 * Serves HTTP/2 over TLS from one thread that polls the listener and the connections and gives
 * every connection a turn at least about every five milliseconds, socket activity or not. A turn
 * finishes the handshake, feeds what was read to nghttp2, submits the answers that are due and
 * writes out what the session has to send. The nghttp2 callbacks run inside those calls on the
 * same thread: they gather a request per stream, hand it to the test's handler at its end and
 * later supply the reply's body. The tests' threads see only the atomic counters and the request
 * list, which a mutex guards.
 */
#include "WireH2Server.h"
#include "WireLoopbackListener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nghttp2/nghttp2.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>

namespace wiretest {

using Clock = std::chrono::steady_clock;

// Owns the socket, the TLS object and the session, and is used by the server's thread alone. The
// session keeps a raw pointer to this object for its callbacks, so it must not move in memory;
// run() therefore holds it through a unique_ptr.
struct H2Server::Connection {
    // A stream goes from gathering its request to answered (the handler has run and `due` is set)
    // and on to submitted (the response is with nghttp2). Only then does readBody advance bodySent
    // and trickled.
    struct Stream {
        Request request;
        Reply reply;
        bool answered = false;
        bool submitted = false;
        Clock::time_point due;
        size_t bodySent = 0;
        int trickled = 0;
        Clock::time_point nextTrickle;
    };

    H2Server* server = nullptr;
    int fd = -1;
    SSL* ssl = nullptr;
    nghttp2_session* session = nullptr;
    int number = 0;
    bool handshaken = false;
    bool closed = false;
    // The session wants nothing more.
    bool finished = false;
    Clock::time_point finishedAt;
    // The client's close_notify has been read. From then on nothing more is read or written
    // through TLS.
    bool notified = false;
    Clock::time_point notifiedAt;
    // An entry is made when a stream's headers begin and erased when nghttp2 closes the stream, so
    // the callbacks look it up each time and cope with its absence.
    std::map<int32_t, Stream> streams;

    // SSL_set_fd leaves the socket's closing to the caller, so it is closed here, after the TLS
    // object is gone. No SSL_shutdown is called, so the client gets no close_notify from this
    // side.
    ~Connection()
    {
        if (session)
            nghttp2_session_del(session);
        if (ssl)
            SSL_free(ssl);
        if (fd >= 0)
            ::close(fd);
    }

    static Connection& self(void* user) { return *static_cast<Connection*>(user); }

    static int onBegin(nghttp2_session*, const nghttp2_frame* frame, void* user)
    {
        if (frame->hd.type == NGHTTP2_HEADERS)
            self(user).streams[frame->hd.stream_id].request.connection = self(user).number;
        return 0;
    }

    // Called once per field. The four pseudo-headers go to members of their own; the rest keep
    // their order and their repeats.
    static int onHeader(nghttp2_session*, const nghttp2_frame* frame, const uint8_t* name, size_t nameLength,
                        const uint8_t* value, size_t valueLength, uint8_t, void* user)
    {
        auto const it = self(user).streams.find(frame->hd.stream_id);
        if (it == self(user).streams.end())
            return 0;
        Request& r = it->second.request;
        std::string const key(reinterpret_cast<const char*>(name), nameLength);
        std::string const text(reinterpret_cast<const char*>(value), valueLength);
        if (key == ":method")
            r.method = text;
        else if (key == ":scheme")
            r.scheme = text;
        else if (key == ":authority")
            r.authority = text;
        else if (key == ":path")
            r.path = text;
        else
            r.headers.emplace_back(key, text);
        return 0;
    }

    static int onData(nghttp2_session*, uint8_t, int32_t id, const uint8_t* data, size_t length, void* user)
    {
        auto const it = self(user).streams.find(id);
        if (it != self(user).streams.end())
            it->second.request.body.append(reinterpret_cast<const char*>(data), length);
        return 0;
    }

    static int onFrame(nghttp2_session*, const nghttp2_frame* frame, void* user)
    {
        Connection& c = self(user);
        // The figures are those of the first connection, so a later connection does not change
        // what a test reads. An acknowledgement carries no settings of the client's.
        if (c.number == 1 && frame->hd.type == NGHTTP2_SETTINGS && !(frame->hd.flags & NGHTTP2_FLAG_ACK)) {
            for (size_t i = 0; i < frame->settings.niv; ++i) {
                if (frame->settings.iv[i].settings_id == NGHTTP2_SETTINGS_INITIAL_WINDOW_SIZE)
                    c.server->streamWindow = frame->settings.iv[i].value;
                if (frame->settings.iv[i].settings_id == NGHTTP2_SETTINGS_ENABLE_PUSH)
                    c.server->enablePush = frame->settings.iv[i].value;
            }
        }
        // Stream 0 stands for the whole connection. The sum starts at the protocol's default of
        // 65535, so an increment of 2031617 gives 2097152; every later update for the connection
        // is added too.
        if (c.number == 1 && frame->hd.type == NGHTTP2_WINDOW_UPDATE && frame->hd.stream_id == 0)
            c.server->connectionWindow += frame->window_update.window_size_increment;
        // A request is whole when its last frame has the end flag: the HEADERS frame if it has no
        // body, otherwise a DATA frame.
        if ((frame->hd.type != NGHTTP2_HEADERS && frame->hd.type != NGHTTP2_DATA) ||
            !(frame->hd.flags & NGHTTP2_FLAG_END_STREAM))
            return 0;
        auto const it = c.streams.find(frame->hd.stream_id);
        if (it == c.streams.end() || it->second.answered)
            return 0;
        Stream& s = it->second;
        {
            // The request is recorded before the handler runs, so a test that has its answer also
            // finds the request. The lock ends before the handler call, which may take its time or
            // ask for Requests() itself.
            std::lock_guard<std::mutex> guard(c.server->mutex);
            c.server->requests.push_back(s.request);
        }
        s.reply = c.server->handler(s.request);
        s.answered = true;
        // The head's delay counts from the end of the request; answerDue() submits the response on
        // the first turn after it.
        s.due = Clock::now() + s.reply.headDelay;
        return 0;
    }

    // A stream that ends with an error code, as a cancelled one does, counts as a reset; a normal
    // end does not.
    static int onClose(nghttp2_session*, int32_t id, uint32_t code, void* user)
    {
        if (code != NGHTTP2_NO_ERROR)
            self(user).server->resets++;
        self(user).streams.erase(id);
        return 0;
    }

    // nghttp2 asks here for the next piece of a body: first the reply's body, as much as fits,
    // then the trickled bytes one at a time. Returning DEFERRED parks the stream until answerDue()
    // resumes it on a later turn, so a wait never blocks the thread.
    static ssize_t readBody(nghttp2_session*, int32_t id, uint8_t* buffer, size_t length, uint32_t* flags,
                            nghttp2_data_source*, void* user)
    {
        auto const it = self(user).streams.find(id);
        if (it == self(user).streams.end())
            return NGHTTP2_ERR_TEMPORAL_CALLBACK_FAILURE;
        Stream& s = it->second;
        Reply const& r = s.reply;
        // The end is flagged together with the last byte. For the body "ok" without a trickle, the
        // first call copies two bytes and sets the flag, and no empty frame follows.
        auto const finish = [&] {
            if (r.end && s.bodySent == r.body.size() && s.trickled == r.trickleBytes)
                *flags |= NGHTTP2_DATA_FLAG_EOF;
        };
        if (s.bodySent < r.body.size()) {
            size_t const n = std::min(length, r.body.size() - s.bodySent);
            std::memcpy(buffer, r.body.data() + s.bodySent, n);
            s.bodySent += n;
            finish();
            return ssize_t(n);
        }
        if (s.trickled < r.trickleBytes) {
            if (Clock::now() < s.nextTrickle)
                return NGHTTP2_ERR_DEFERRED;
            buffer[0] = 'x';
            ++s.trickled;
            s.nextTrickle = Clock::now() + r.trickle;
            finish();
            return 1;
        }
        if (r.end) {
            finish();
            return 0;
        }
        // A reply without an end parks here for good: each turn resumes the stream and it is
        // deferred again, so the client sees it open and silent.
        return NGHTTP2_ERR_DEFERRED;
    }

    bool start()
    {
        nghttp2_session_callbacks* callbacks = nullptr;
        nghttp2_session_callbacks_new(&callbacks);
        nghttp2_session_callbacks_set_on_begin_headers_callback(callbacks, &onBegin);
        nghttp2_session_callbacks_set_on_header_callback(callbacks, &onHeader);
        nghttp2_session_callbacks_set_on_data_chunk_recv_callback(callbacks, &onData);
        nghttp2_session_callbacks_set_on_frame_recv_callback(callbacks, &onFrame);
        nghttp2_session_callbacks_set_on_stream_close_callback(callbacks, &onClose);
        // The session takes its own copy of the callbacks, so they can be deleted right after,
        // whether this succeeded or not.
        int const made = nghttp2_session_server_new(&session, callbacks, this);
        nghttp2_session_callbacks_del(callbacks);
        if (made != 0)
            return false;
        nghttp2_settings_entry const settings[] = {{NGHTTP2_SETTINGS_MAX_CONCURRENT_STREAMS, 100}};
        return nghttp2_submit_settings(session, NGHTTP2_FLAG_NONE, settings, 1) == 0;
    }

    void answerDue()
    {
        auto const now = Clock::now();
        for (auto& [id, s] : streams) {
            // A stream marked `never` keeps its entry but gets no head, so the client sees neither
            // an answer nor an error.
            if (!s.answered || s.reply.never)
                continue;
            if (s.submitted) {
                // Wakes a body that readBody deferred. For a stream that is not deferred the call
                // returns an error, which is ignored.
                nghttp2_session_resume_data(session, id);
                continue;
            }
            if (now < s.due)
                continue;
            s.submitted = true;
            s.nextTrickle = now + s.reply.trickle;
            std::string const status = std::to_string(s.reply.status);
            std::vector<nghttp2_nv> nva;
            // The entries hold pointers into the strings, not copies, so each string must live
            // until the submit call below. That is why the status and its name are local variables
            // and not temporaries.
            auto const add = [&](const std::string& name, const std::string& value) {
                nva.push_back({reinterpret_cast<uint8_t*>(const_cast<char*>(name.data())),
                               reinterpret_cast<uint8_t*>(const_cast<char*>(value.data())), name.size(), value.size(),
                               NGHTTP2_NV_FLAG_NONE});
            };
            std::string const statusName = ":status";
            add(statusName, status);
            for (auto const& [name, value] : s.reply.headers)
                add(name, value);
            // Without a provider the HEADERS frame itself ends the stream. An empty body that must
            // stay open still needs the provider, which then defers.
            bool const bodyless = s.reply.body.empty() && s.reply.trickleBytes == 0 && s.reply.end;
            nghttp2_data_provider provider{};
            provider.read_callback = &readBody;
            nghttp2_submit_response(session, id, nva.data(), nva.size(), bodyless ? nullptr : &provider);
            // The GOAWAY names this stream as the last one handled, so its answer still goes out
            // whole while the client may start no further stream here.
            if (s.reply.goAway)
                nghttp2_submit_goaway(session, NGHTTP2_FLAG_NONE, id, NGHTTP2_NO_ERROR, nullptr, 0);
        }
    }

    // Everything the session has to send, written out with bounded waits.
    void send()
    {
        for (;;) {
            const uint8_t* data = nullptr;
            ssize_t const n = nghttp2_session_mem_send(session, &data);
            if (n <= 0) {
                // Zero means that nothing is left to send for now; a negative result is an error
                // of the session and ends the connection.
                closed = closed || n < 0;
                return;
            }
            std::string const out(reinterpret_cast<const char*>(data), size_t(n));
            if (!write(out.data(), out.size()))
                return;
        }
    }

    bool write(const char* data, size_t size)
    {
        // Only waits count as tries: 200 of at most 10 ms each, about two seconds for a client
        // that stops reading. A retry passes the same data and size, as OpenSSL requires after a
        // write that could not finish.
        for (int tries = 0; size > 0 && tries < 200;) {
            int const n = SSL_write(ssl, data, int(size));
            if (n > 0) {
                data += n;
                size -= size_t(n);
                continue;
            }
            int const error = SSL_get_error(ssl, n);
            if (error != SSL_ERROR_WANT_WRITE && error != SSL_ERROR_WANT_READ)
                break;
            // TLS may have to read before it can write, so the wait is for whichever direction
            // OpenSSL named.
            pollfd wait{fd, short(error == SSL_ERROR_WANT_WRITE ? POLLOUT : POLLIN), 0};
            ::poll(&wait, 1, 10);
            ++tries;
        }
        // Bytes left over would leave a frame cut short, after which nothing later could be
        // understood, so the connection ends.
        closed = closed || size > 0;
        return size == 0;
    }

    void turn()
    {
        if (!handshaken) {
            int const r = SSL_do_handshake(ssl);
            if (r != 1) {
                int const error = SSL_get_error(ssl, r);
                // An unfinished handshake just returns and goes on next turn; any other error ends
                // the connection.
                closed = error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE;
                return;
            }
            handshaken = true;
            const unsigned char* chosen = nullptr;
            unsigned length = 0;
            SSL_get0_alpn_selected(ssl, &chosen, &length);
            // The length is zero if no protocol was agreed, and such a connection ends here like
            // one that chose something other than "h2".
            if (std::string(reinterpret_cast<const char*>(chosen), chosen ? length : 0) != "h2" || !start()) {
                closed = true;
                return;
            }
        }
        char buffer[16384];
        // Reads until OpenSSL has nothing more, since bytes it has already decrypted would not
        // make the socket readable again.
        while (!notified) {
            int const n = SSL_read(ssl, buffer, sizeof buffer);
            if (n <= 0) {
                int const error = SSL_get_error(ssl, n);
                if (error == SSL_ERROR_ZERO_RETURN) {
                    notified = true;
                    notifiedAt = Clock::now();
                    ++server->closeNotifies;
                } else if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) {
                    closed = true;
                }
                break;
            }
            // Once the session is over, further bytes are read and dropped; reading goes on only
            // to notice the close_notify.
            if (!finished &&
                nghttp2_session_mem_recv(session, reinterpret_cast<const uint8_t*>(buffer), size_t(n)) < 0) {
                closed = true;
                return;
            }
        }
        if (notified) {
            awaitEnd();
            return;
        }
        if (finished) {
            // A client that never ends the connection is not waited for long.
            closed = closed || Clock::now() - finishedAt > std::chrono::seconds(5);
            return;
        }
        answerDue();
        send();
        // The session is over; the connection stays until the client ends it, so that its
        // close_notify is seen.
        if (!nghttp2_session_want_read(session) && !nghttp2_session_want_write(session)) {
            finished = true;
            finishedAt = Clock::now();
        }
    }

    // After the client's close_notify: the TCP connection's end, read past the session.
    void awaitEnd()
    {
        // The socket is read directly because the TLS stream has ended. Zero bytes mean that the
        // client closed, an error such as a reset counts as its end as well, and bytes that still
        // arrive are dropped.
        char chunk[4096];
        long const n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        auto const waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - notifiedAt);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR) || waited > std::chrono::seconds(5)) {
            // Keeps the maximum: a failed exchange reloads `slowest`, and the loop stops once the
            // stored value is at least as large. A client that never closes is recorded with the
            // full wait of a little over five seconds.
            int64_t slowest = server->slowestEnd.load();
            while (waited.count() > slowest && !server->slowestEnd.compare_exchange_weak(slowest, waited.count())) {
            }
            closed = true;
        }
    }
};

namespace {

int selectH2(SSL*, const unsigned char** out, unsigned char* outLength, const unsigned char* in, unsigned inLength,
             void*)
{
    // The client's list is a row of names, each after a byte with its length. With "http/1.1"
    // first, the length is 8 and the next entry starts at 9; there the length is 2 and the name
    // matches. The result points into the list itself.
    for (unsigned at = 0; at < inLength;) {
        unsigned const length = in[at];
        if (std::string(reinterpret_cast<const char*>(in + at + 1), length) == "h2") {
            *out = in + at + 1;
            *outLength = uint8_t(length);
            return SSL_TLSEXT_ERR_OK;
        }
        at += 1 + length;
    }
    // A client that does not offer "h2" fails the handshake, so no test can pass here by falling
    // back to HTTP/1.1.
    return SSL_TLSEXT_ERR_ALERT_FATAL;
}

}  // namespace

H2Server::H2Server(const std::string& certificate, const std::string& key, Handler handler)
    : handler(std::move(handler))
{
    // Without the library's clean-up at exit, as the client starts it (see LoopbackHttpsServer.h).
    OPENSSL_init_ssl(OPENSSL_INIT_NO_ATEXIT, nullptr);
    tls = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate_chain_file(tls, certificate.c_str());
    SSL_CTX_use_PrivateKey_file(tls, key.c_str(), SSL_FILETYPE_PEM);
    SSL_CTX_set_alpn_select_cb(tls, &selectH2, nullptr);
    listener = wiretest::ListenOnLoopback(port, 16, SOCK_CLOEXEC | SOCK_NONBLOCK);
    // Started last, since run() uses the TLS context and the listener from its first pass.
    thread = std::thread([this] { run(); });
}

H2Server::~H2Server()
{
    // The loop sees the flag after its current pass. The join has to come before the listener is
    // closed and the context freed, because the thread uses both and its connections are destroyed
    // as run() returns.
    running = false;
    thread.join();
    ::close(listener);
    SSL_CTX_free(tls);
}

std::string H2Server::Url(const std::string& pathAndQuery) const
{
    return "https://127.0.0.1:" + std::to_string(port) + pathAndQuery;
}

std::vector<H2Server::Request> H2Server::Requests() const
{
    std::lock_guard<std::mutex> guard(mutex);
    return requests;
}

void H2Server::run()
{
    std::vector<std::unique_ptr<Connection>> live;
    while (running) {
        // The list is rebuilt on each pass because connections come and go. The 5 ms limit drives
        // the delayed and trickled replies, which become due without anything happening on a
        // socket.
        std::vector<pollfd> waits{{listener, POLLIN, 0}};
        for (auto const& c : live)
            waits.push_back({c->fd, POLLIN, 0});
        ::poll(waits.data(), waits.size(), 5);
        // The listener does not block, so without a waiting client this returns -1 and the pass
        // goes on. One connection at most is accepted per pass.
        int const fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
            // Each frame goes out as it is written: a small answer's last frame does not wait
            // for the client's acknowledgement of the one before.
            int const on = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            auto c = std::make_unique<Connection>();
            c->server = this;
            c->fd = fd;
            c->number = ++connections;
            c->ssl = SSL_new(tls);
            SSL_set_fd(c->ssl, fd);
            SSL_set_accept_state(c->ssl);
            ++open;
            live.push_back(std::move(c));
        }
        for (auto const& c : live)
            c->turn();
        // Closed connections are moved to the end, counted off `open` and then erased, which frees
        // their sockets.
        auto const gone = std::remove_if(live.begin(), live.end(), [](const auto& c) { return c->closed; });
        open -= int(live.end() - gone);
        live.erase(gone, live.end());
    }
    open = 0;
}

}  // namespace wiretest
