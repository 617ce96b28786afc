#include "http2_client.h"

#include "utf8.h"

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>

#include <nghttp2/nghttp2.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <exception>

namespace wirehttp {

using Stage = SendRequestError::Stage;
using Clock = std::chrono::steady_clock;

namespace {

// The most bytes one write of the connection takes.
constexpr size_t kWriteMost = 65536;

bool connectionSpecific(std::string_view name)
{
    return name == "host" || name == "connection" || name == "keep-alive" || name == "proxy-connection" ||
           name == "transfer-encoding" || name == "upgrade" || name == "te";
}

nghttp2_nv pair(const std::string& name, const std::string& value)
{
    return {reinterpret_cast<uint8_t*>(const_cast<char*>(name.data())),
            reinterpret_cast<uint8_t*>(const_cast<char*>(value.data())), name.size(), value.size(),
            NGHTTP2_NV_FLAG_NONE};
}

void changed(H2Stream& s)
{
    if (s.changed)
        s.changed();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The session.

struct H2Session::Callbacks {
    static H2Session& self(void* user) { return *static_cast<H2Session*>(user); }

    static int onHeader(nghttp2_session*, const nghttp2_frame* frame, const uint8_t* name, size_t nameLength,
                        const uint8_t* value, size_t valueLength, uint8_t, void* user)
    {
        if (frame->hd.type != NGHTTP2_HEADERS)
            return 0;
        H2Stream* const s = self(user).find(frame->hd.stream_id);
        // Trailers after the head are not kept.
        if (!s || s->headDone)
            return 0;
        s->anything = true;
        s->headerBytes += nameLength + valueLength;
        if (s->headerBytes > self(user).limits.headerLimit) {
            s->headerTooLarge = true;
            changed(*s);
            return NGHTTP2_ERR_TEMPORAL_CALLBACK_FAILURE;
        }
        std::string_view const key(reinterpret_cast<const char*>(name), nameLength);
        std::string_view const text(reinterpret_cast<const char*>(value), valueLength);
        if (key == ":status") {
            // The library has checked it is three digits.
            unsigned status = 0;
            for (char c : text)
                status = status * 10 + unsigned(c - '0');
            s->status = status;
        } else if (!key.empty() && key[0] != ':') {
            s->headers.emplace_back(AsciiLower(key), std::string(text));
            // A body of a told length lands in room made once, not in one grown piece by
            // piece (each growth a copy into fresh memory); never more than the limit.
            if (s->headers.back().first == "content-length" && s->body.empty())
                s->body.reserve(std::min(s->bodyLimit, parseLength(text)));
        }
        return 0;
    }

    // The digits of a content-length; past SIZE_MAX (or with anything else in it) 0.
    static size_t parseLength(std::string_view text)
    {
        size_t length = 0;
        for (char c : text) {
            if (c < '0' || c > '9' || length > (SIZE_MAX - 9) / 10)
                return 0;
            length = length * 10 + size_t(c - '0');
        }
        return length;
    }

    static int onFrame(nghttp2_session*, const nghttp2_frame* frame, void* user)
    {
        H2Session& session = self(user);
        if (frame->hd.type == NGHTTP2_GOAWAY) {
            session.goingAway = true;
            return 0;
        }
        if (frame->hd.type != NGHTTP2_HEADERS && frame->hd.type != NGHTTP2_DATA)
            return 0;
        H2Stream* const s = session.find(frame->hd.stream_id);
        if (!s)
            return 0;
        if (frame->hd.type == NGHTTP2_HEADERS && !s->headDone) {
            // An interim 1xx head is followed by the real one.
            if (s->status >= 100 && s->status < 200) {
                s->status = 0;
                s->headers.clear();
                s->headerBytes = 0;
            } else {
                s->headDone = true;
            }
        }
        if (frame->hd.flags & NGHTTP2_FLAG_END_STREAM)
            s->ended = true;
        changed(*s);
        return 0;
    }

    static int onData(nghttp2_session* nghttp2, uint8_t, int32_t id, const uint8_t* data, size_t length, void* user)
    {
        H2Stream* const s = self(user).find(id);
        if (!s || s->bodyTooLarge)
            return 0;
        s->anything = true;
        if (s->body.size() + length > s->bodyLimit) {
            s->bodyTooLarge = true;
            std::vector<uint8_t>().swap(s->body);
            nghttp2_submit_rst_stream(nghttp2, NGHTTP2_FLAG_NONE, id, NGHTTP2_CANCEL);
            changed(*s);
            return 0;
        }
        s->body.insert(s->body.end(), data, data + length);
        return 0;
    }

    static int onClose(nghttp2_session*, int32_t id, uint32_t code, void* user)
    {
        if (H2Stream* const s = self(user).find(id)) {
            s->closed = true;
            s->closeCode = code;
            changed(*s);
        }
        self(user).ended(id);
        return 0;
    }

    static ssize_t readBody(nghttp2_session*, int32_t id, uint8_t* buffer, size_t length, uint32_t* flags,
                            nghttp2_data_source*, void* user)
    {
        H2Stream* const s = self(user).find(id);
        if (!s)
            return NGHTTP2_ERR_TEMPORAL_CALLBACK_FAILURE;
        size_t const n = std::min(length, s->requestBody.size() - s->sent);
        if (n)
            std::memcpy(buffer, s->requestBody.data() + s->sent, n);
        s->sent += n;
        if (s->sent == s->requestBody.size())
            *flags |= NGHTTP2_DATA_FLAG_EOF;
        return ssize_t(n);
    }
};

H2Session::H2Session(const Limits& limits) : limits(limits)
{
    nghttp2_session_callbacks* callbacks = nullptr;
    if (nghttp2_session_callbacks_new(&callbacks) != 0)
        return;
    nghttp2_session_callbacks_set_on_header_callback(callbacks, &Callbacks::onHeader);
    nghttp2_session_callbacks_set_on_frame_recv_callback(callbacks, &Callbacks::onFrame);
    nghttp2_session_callbacks_set_on_data_chunk_recv_callback(callbacks, &Callbacks::onData);
    nghttp2_session_callbacks_set_on_stream_close_callback(callbacks, &Callbacks::onClose);
    int const result = nghttp2_session_client_new(&session, callbacks, this);
    nghttp2_session_callbacks_del(callbacks);
    if (result != 0) {
        session = nullptr;
        return;
    }
    nghttp2_settings_entry const settings[] = {
        {NGHTTP2_SETTINGS_ENABLE_PUSH, 0},
        {NGHTTP2_SETTINGS_INITIAL_WINDOW_SIZE, limits.streamWindow},
        {NGHTTP2_SETTINGS_MAX_HEADER_LIST_SIZE, uint32_t(std::min<size_t>(limits.headerLimit, UINT32_MAX))},
    };
    made = nghttp2_submit_settings(session, NGHTTP2_FLAG_NONE, settings, std::size(settings)) == 0 &&
           nghttp2_session_set_local_window_size(session, NGHTTP2_FLAG_NONE, 0, int32_t(limits.connectionWindow)) == 0;
}

H2Session::~H2Session()
{
    // Nothing the library calls back into may outlive this.
    for (auto const& [id, s] : streams)
        s->changed = nullptr;
    if (session)
        nghttp2_session_del(session);
}

H2Stream* H2Session::find(int32_t id)
{
    auto const it = streams.find(id);
    return it == streams.end() ? nullptr : it->second.get();
}

void H2Session::ended(int32_t id)
{
    if (streams.erase(id) && streams.empty() && idle)
        idle();
}

int32_t H2Session::Submit(const OutgoingRequest& request, std::shared_ptr<H2Stream> stream)
{
    if (!made)
        return NGHTTP2_ERR_INVALID_STATE;
    std::string const method(request.method_string());
    std::string const scheme = "https";
    std::string const authority(request[boost::beast::http::field::host]);
    std::string const path(request.target());
    std::vector<std::pair<std::string, std::string>> fields;
    for (auto const& field : request) {
        std::string name = AsciiLower(field.name_string());
        if (!connectionSpecific(name))
            fields.emplace_back(std::move(name), std::string(field.value()));
    }
    std::string const keys[] = {":method", ":scheme", ":authority", ":path"};
    std::vector<nghttp2_nv> nva = {pair(keys[0], method), pair(keys[1], scheme), pair(keys[2], authority),
                                   pair(keys[3], path)};
    for (auto const& [name, value] : fields)
        nva.push_back(pair(name, value));

    stream->requestBody = request.body();
    nghttp2_data_provider provider{};
    provider.read_callback = &Callbacks::readBody;
    int32_t const id = nghttp2_submit_request(session, nullptr, nva.data(), nva.size(),
                                              request.body().empty() ? nullptr : &provider, nullptr);
    if (id > 0)
        streams[id] = std::move(stream);
    return id;
}

bool H2Session::Receive(const uint8_t* data, size_t size, std::string* why)
{
    ssize_t const used = nghttp2_session_mem_recv(session, data, size);
    if (used >= 0)
        return true;
    *why = std::string("protocol error: ") + nghttp2_strerror(int(used));
    return false;
}

bool H2Session::Collect(std::vector<uint8_t>& out, size_t most, std::string* why)
{
    // The library's pointer holds until its next call: each piece is copied at once.
    while (out.size() < most) {
        const uint8_t* data = nullptr;
        ssize_t const n = nghttp2_session_mem_send(session, &data);
        if (n < 0) {
            *why = std::string("protocol error: ") + nghttp2_strerror(int(n));
            return false;
        }
        if (n == 0)
            break;
        out.insert(out.end(), data, data + n);
    }
    return true;
}

void H2Session::Cancel(int32_t id)
{
    auto const it = streams.find(id);
    if (it == streams.end())
        return;
    if (!it->second->closed)
        nghttp2_submit_rst_stream(session, NGHTTP2_FLAG_NONE, id, NGHTTP2_CANCEL);
    it->second->changed = nullptr;
    ended(id);
}

void H2Session::GoAway()
{
    goingAway = true;
    nghttp2_submit_goaway(session, NGHTTP2_FLAG_NONE, nghttp2_session_get_last_proc_stream_id(session),
                          NGHTTP2_NO_ERROR, nullptr, 0);
}

bool H2Session::WantsWrite() const
{
    return nghttp2_session_want_write(session);
}

bool H2Session::Wants() const
{
    return nghttp2_session_want_read(session) || nghttp2_session_want_write(session);
}

uint32_t H2Session::MostStreams() const
{
    return nghttp2_session_get_remote_settings(session, NGHTTP2_SETTINGS_MAX_CONCURRENT_STREAMS);
}

void H2Session::WakeAll()
{
    // A copy: a stream woken may go from the map meanwhile.
    auto const all = streams;
    for (auto const& [id, s] : all)
        changed(*s);
}

// ---------------------------------------------------------------------------------------------
// One request as a stream of a shared connection.

class H2Exchange : public Exchange {
public:
    explicit H2Exchange(std::shared_ptr<H2Connection> c)
        : connection(std::move(c)), signal(connection->idle.get_executor())
    {
    }
    ~H2Exchange() override { Finish(false); }

    boost::asio::awaitable<StepResult> SendAndReadHead(OutgoingRequest& request, ResponseHead& head,
                                                       TimePoint deadline) override
    {
        if (auto const unsent = submit(request))
            co_return *unsent;
        StepResult const waited = co_await waitFor([this] { return stream->headDone; }, deadline);
        co_return headed(waited, head);
    }

    boost::asio::awaitable<StepResult> ReadBody(std::vector<uint8_t>& out, size_t limit, TimePoint deadline) override
    {
        limitBody(limit);
        StepResult const waited = co_await waitFor([this] { return stream->ended || stream->bodyTooLarge; }, deadline);
        co_return bodied(waited, out, limit);
    }

    // The same steps with plain handlers, for a request that runs without a task: then runs on
    // a turn of the loop of its own, never inside the session's reading. An abort through the
    // handle's slot ends the wait.
    using Then = std::function<void(StepResult)>;
    void SendAndReadHeadThen(OutgoingRequest& request, ResponseHead& head, TimePoint deadline, const AbortHandle& abort,
                             Then then) override
    {
        if (auto const unsent = submit(request)) {
            then(*unsent);
            return;
        }
        waitThen([this] { return stream->headDone; }, deadline, abort,
                 [this, &head, then = std::move(then)](StepResult waited) { then(headed(waited, head)); });
    }
    void ReadBodyThen(std::vector<uint8_t>& out, size_t limit, TimePoint deadline, const AbortHandle& abort,
                      Then then) override
    {
        limitBody(limit);
        waitThen([this] { return stream->ended || stream->bodyTooLarge; }, deadline, abort,
                 [this, &out, limit, then = std::move(then)](StepResult waited) { then(bodied(waited, out, limit)); });
    }

    void Finish(bool) override
    {
        if (!stream)
            return;
        H2Connection& c = *connection;
        stream->changed = nullptr;
        if (!c.dead) {
            // Nothing more is wanted of it; the server may stop sending.
            c.session.Cancel(id);
            c.flush();
        }
        stream.reset();
    }

private:
    // The request as a new stream, sent; why not, when it cannot be.
    std::optional<StepResult> submit(OutgoingRequest& request)
    {
        H2Connection& c = *connection;
        if (!c.TakesStreams())
            return StepResult::Unsent(Stage::Http2, c.deadEc,
                                      c.dead ? c.deadText : "the connection takes no more streams");
        stream = std::make_shared<H2Stream>();
        stream->bodyLimit = c.limits.session.bodyLimit;
        stream->changed = [this] { signal.cancel(); };
        int32_t const submitted = c.session.Submit(request, stream);
        if (submitted < 0) {
            stream.reset();
            return StepResult::Unsent(Stage::Http2, {}, nghttp2_strerror(submitted));
        }
        id = submitted;
        c.flush();
        return std::nullopt;
    }

    StepResult headed(const StepResult& waited, ResponseHead& head)
    {
        if (!waited.ok())
            return waited;
        head.status = stream->status;
        head.headers = stream->headers;
        for (auto const& [name, value] : head.headers) {
            if (name != "content-length")
                continue;
            bool const digits = !value.empty() && value.size() <= 19 &&
                                std::all_of(value.begin(), value.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
            if (!digits) {
                head.lengthInvalid = true;
                continue;
            }
            head.contentLength = std::stoull(value);
        }
        head.complete = stream->ended;
        return StepResult::Ok();
    }

    void limitBody(size_t limit)
    {
        stream->bodyLimit = limit;
        if (stream->body.size() > limit)
            stream->bodyTooLarge = true;
    }

    StepResult bodied(const StepResult& waited, std::vector<uint8_t>& out, size_t limit)
    {
        if (stream->bodyTooLarge)
            return StepResult::Fail(Stage::Other, {}, BodyLimitText(limit));
        if (!waited.ok())
            return waited;
        out = std::move(stream->body);
        return StepResult::Ok();
    }

    // Where a wait ends now: the condition holds, or the stream ended without it, the
    // connection failed or the deadline passed; nothing while it goes on.
    template <class Condition>
    std::optional<StepResult> settled(Condition condition, TimePoint deadline)
    {
        H2Connection& c = *connection;
        if (condition())
            return StepResult::Ok();
        if (stream->headerTooLarge)
            return StepResult::Fail(Stage::Parse, {}, "the response head is larger than the limit");
        if (stream->closed) {
            std::string text = std::string("stream error: ") + nghttp2_http2_strerror(stream->closeCode);
            // A refused stream is one the server did not act on.
            if (!stream->anything && stream->closeCode == NGHTTP2_REFUSED_STREAM)
                return StepResult::Unsent(Stage::Http2, {}, std::move(text));
            return StepResult::Fail(Stage::Http2, {}, std::move(text));
        }
        if (c.dead)
            return StepResult::Fail(c.deadStage, c.deadEc, c.deadText, !stream->anything);
        if (Clock::now() >= deadline)
            return StepResult::TimedOut();
        return std::nullopt;
    }

    // Waits until the condition holds, the stream ends without it, the connection fails or
    // the deadline passes. An aborted request ends the wait too; the caller sees the abort.
    template <class Condition>
    boost::asio::awaitable<StepResult> waitFor(Condition condition, TimePoint deadline)
    {
        for (;;) {
            if (auto const done = settled(condition, deadline))
                co_return *done;
            signal.expires_at(deadline);
            boost::system::error_code ec;
            co_await signal.async_wait(boost::asio::redirect_error(boost::asio::use_awaitable, ec));
            auto const state = co_await boost::asio::this_coro::cancellation_state;
            if (state.cancelled() != boost::asio::cancellation_type::none)
                co_return abortedStep();
        }
    }

    template <class Condition>
    void waitThen(Condition condition, TimePoint deadline, const AbortHandle& abort, Then then)
    {
        if (auto const done = settled(condition, deadline)) {
            then(*done);
            return;
        }
        signal.expires_at(deadline);
        signal.async_wait(boost::asio::bind_cancellation_slot(
            abort.Slot(),
            [this, condition, deadline, abort, then = std::move(then)](boost::system::error_code) mutable {
                if (abort.IsAborted())
                    then(abortedStep());
                else
                    waitThen(condition, deadline, abort, std::move(then));
            }));
    }

    static StepResult abortedStep()
    {
        return StepResult::Fail(Stage::Other, boost::asio::error::operation_aborted, "aborted");
    }

    std::shared_ptr<H2Connection> connection;
    std::shared_ptr<H2Stream> stream;
    boost::asio::steady_timer signal;
    int32_t id = 0;
};

// ---------------------------------------------------------------------------------------------
// The connection.

H2Connection::H2Connection(std::unique_ptr<ByteStream> s, const Limits& limits)
    : stream(std::move(s)),
      session(limits.session),
      limits(limits),
      idle(stream->get_executor()),
      closing(stream->get_executor())
{
}

std::shared_ptr<H2Connection> H2Connection::Start(std::unique_ptr<ByteStream> stream, const Limits& limits)
{
    std::shared_ptr<H2Connection> c(new H2Connection(std::move(stream), limits));
    if (!c->session.Ok())
        return nullptr;
    c->session.idle = [weak = std::weak_ptr<H2Connection>(c)] {
        if (auto self = weak.lock())
            self->armIdle();
    };
    c->reading = true;
    boost::asio::co_spawn(c->stream->get_executor(), c->readLoop(c), [](std::exception_ptr) {});
    c->flush();
    c->armIdle();
    return c;
}

H2Connection::~H2Connection()
{
    EndConnection(std::move(stream));
}

bool H2Connection::TakesStreams() const
{
    if (dead || closeSent || session.GoingAway() || Clock::now() - created >= limits.lifetime)
        return false;
    return session.ActiveStreams() < session.MostStreams();
}

std::unique_ptr<Exchange> H2Connection::NewExchange()
{
    return std::make_unique<H2Exchange>(shared_from_this());
}

boost::asio::awaitable<void> H2Connection::readLoop([[maybe_unused]] std::shared_ptr<H2Connection> self)
{
    std::array<uint8_t, 16384> buffer;
    while (!dead) {
        boost::system::error_code ec;
        size_t const n = co_await stream->async_read_some(boost::asio::buffer(buffer),
                                                          boost::asio::redirect_error(boost::asio::use_awaitable, ec));
        if (dead)
            break;
        if (ec) {
            fail(Stage::Http2, ec, "connection error: " + ec.message());
            break;
        }
        std::string why;
        if (!session.Receive(buffer.data(), n, &why)) {
            fail(Stage::Http2, {}, why);
            break;
        }
        flush();
        if (!session.Wants() && !writing) {
            fail(Stage::Http2, {}, "the connection was closed by the server");
            break;
        }
    }
    reading = false;
    end();
}

void H2Connection::flush()
{
    // Most reads leave nothing to answer: no writer for them.
    if (writing || dead || (!closeSent && !session.WantsWrite()))
        return;
    // What the stream takes at once is written here, on whichever thread holds the loop (a
    // request's start on the caller's thread wakes the network thread for the answer alone);
    // a writer on the loop takes what it does not.
    std::vector<uint8_t> out;
    for (;;) {
        std::string why;
        if (!session.Collect(out, kWriteMost, &why)) {
            fail(Stage::Http2, {}, why);
            return;
        }
        if (out.empty()) {
            wrote();
            return;
        }
        boost::system::error_code ec;
        size_t const written = stream->WriteNow(boost::asio::buffer(out), ec);
        if (ec) {
            fail(Stage::Send, ec, "connection error: " + ec.message());
            return;
        }
        if (written < out.size()) {
            out.erase(out.begin(), out.begin() + ptrdiff_t(written));
            break;
        }
        out.clear();
    }
    writing = true;
    boost::asio::co_spawn(stream->get_executor(), writeLoop(shared_from_this(), std::move(out)),
                          [](std::exception_ptr) {});
}

boost::asio::awaitable<void> H2Connection::writeLoop([[maybe_unused]] std::shared_ptr<H2Connection> self,
                                                     std::vector<uint8_t> out)
{
    while (!dead) {
        std::string why;
        if (out.empty() && !session.Collect(out, kWriteMost, &why)) {
            writing = false;
            fail(Stage::Http2, {}, why);
            co_return;
        }
        if (out.empty())
            break;
        boost::system::error_code ec;
        co_await boost::asio::async_write(*stream, boost::asio::buffer(out),
                                          boost::asio::redirect_error(boost::asio::use_awaitable, ec));
        if (ec && !dead) {
            writing = false;
            fail(Stage::Send, ec, "connection error: " + ec.message());
            co_return;
        }
        out.clear();
    }
    writing = false;
    wrote();
}

void H2Connection::wrote()
{
    // Our GOAWAY is out and nothing is left to finish: the end.
    if (closeSent && session.ActiveStreams() == 0)
        fail(Stage::Http2, {}, "the connection was closed");
    end();
}

void H2Connection::fail(Stage stage, boost::system::error_code ec, std::string text)
{
    if (dead)
        return;
    dead = true;
    deadStage = stage;
    deadEc = ec;
    deadText = std::move(text);
    idle.cancel();
    closing.cancel();
    session.WakeAll();
    // Ends the reader's and the writer's waits as well; the stream goes once both are out.
    boost::system::error_code ignored;
    stream->Socket().cancel(ignored);
    end();
    if (!stream)
        return;
    // A TLS read or write may take its record's next step on the socket after the cancel:
    // one still out after a while is ended by closing the socket.
    closing.expires_after(kEndWait);
    closing.async_wait([weak = weak_from_this()](boost::system::error_code ec) {
        auto const self = weak.lock();
        if (!ec && self && self->stream)
            CloseOnWorker(self->stream->Socket());
    });
}

void H2Connection::end()
{
    if (dead && !reading && !writing)
        EndConnection(std::move(stream));
}

void H2Connection::close()
{
    if (dead || closeSent)
        return;
    closeSent = true;
    session.GoAway();
    closing.expires_after(limits.disconnectTimeout);
    closing.async_wait([weak = weak_from_this()](boost::system::error_code ec) {
        auto self = weak.lock();
        if (!ec && self)
            self->fail(Stage::Http2, {}, "the connection was closed");
    });
    // The GOAWAY may go out at once and end the connection in here.
    flush();
}

void H2Connection::armIdle()
{
    if (dead)
        return;
    auto const left = std::chrono::duration_cast<Millis>(limits.lifetime - (Clock::now() - created));
    idleEnd = Clock::now() + std::max(Millis(0), std::min(limits.idleKeepAlive, left));
    // A wait that runs out sooner is left to run and looks again then: cheaper than a cancel
    // and a new wait for every stream, each a turn of the loop.
    if (idleWaiting && idle.expiry() <= idleEnd)
        return;
    waitIdle();
}

void H2Connection::waitIdle()
{
    idleWaiting = true;
    idle.expires_at(idleEnd);
    idle.async_wait([weak = weak_from_this()](boost::system::error_code ec) {
        auto self = weak.lock();
        // A cancelled wait was taken over by a new one, or the connection failed.
        if (ec || !self)
            return;
        self->idleWaiting = false;
        // Streams still open arm it again when the last of them is done.
        if (self->session.ActiveStreams() > 0 || self->dead)
            return;
        if (Clock::now() < self->idleEnd) {
            self->waitIdle();
            return;
        }
        self->close();
    });
}

}  // namespace wirehttp
