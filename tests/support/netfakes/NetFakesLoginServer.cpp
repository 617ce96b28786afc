/*
 * Acts as a login service over loopback HTTPS: a thread takes the requests one by one, records
 * their decoded form fields and answers with the next reply of a script. Tests set the script, let
 * the client run, then wait for a number of requests and inspect them. The script and the records
 * are shared between that thread and the test under one mutex.
 */
#include "NetFakesLoginServer.h"

#include "LoopbackHttpsServer.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

namespace netfakes {

namespace {

// Works in a single pass, so decoded characters are not decoded again: "a%2Bb+c" becomes "a+b c".
// A '%' with fewer than two characters after it is kept as it stands.
std::string decodeFormText(std::string const& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size()) {
            out += char(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> DecodeForm(std::string const& body)
{
    std::vector<std::pair<std::string, std::string>> fields;
    // Without this return the loop would report one nameless field for an empty body.
    if (body.empty())
        return fields;
    size_t start = 0;
    // The bound includes the size, so a trailing '&' yields one more field with an empty name:
    // "a=1&" gives two fields.
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string::npos)
            end = body.size();
        std::string const field = body.substr(start, end - start);
        // Splitting comes before decoding, so an encoded '&' or '=' stays inside its value. Only
        // the first '=' separates: "a=b=c" gives the value "b=c".
        size_t const equals = field.find('=');
        fields.emplace_back(decodeFormText(field.substr(0, equals)),
                            equals == std::string::npos ? "" : decodeFormText(field.substr(equals + 1)));
        start = end + 1;
    }
    return fields;
}

// A fixed 256 characters, A to Z repeated and ending in 'V'. Login puts the JSON directly behind
// it, at offset 256.
std::string LoginReply::Token()
{
    std::string token(256, '\0');
    for (size_t i = 0; i < token.size(); ++i)
        token[i] = char('A' + i % 26);
    return token;
}

LoginReply LoginReply::Login(std::string const& json, int status)
{
    return LoginReply{status, Token() + json, {}};
}

LoginReply LoginReply::Status(int status, std::string const& json)
{
    return LoginReply{status, json, {}};
}

LoginReply LoginReply::BadJson()
{
    // Longer than a token, so a reader that skips 256 characters still finds 44 that are not JSON.
    return LoginReply{200, std::string(300, '<'), {}};
}

LoginReply LoginReply::Tournaments(int count, int intervalMs, std::string const& url)
{
    return LoginReply{200,
                      "{\"count\": " + std::to_string(count) + ", \"interval\": " + std::to_string(intervalMs) +
                          ", \"url\": \"" + url + "\"}",
                      {}};
}

LoginReply LoginReply::Close()
{
    // Status 0 is no HTTP status; serve() takes it as the order to drop the connection unanswered.
    return LoginReply{0, {}, {}};
}

std::string LoginRequestSeen::Field(std::string const& name) const
{
    // If a name was sent more than once, the first value counts.
    for (auto const& [key, value] : fields)
        if (key == name)
            return value;
    return "";
}

bool LoginRequestSeen::Has(std::string const& name) const
{
    for (auto const& field : fields)
        if (field.first == name)
            return true;
    return false;
}

std::vector<std::string> LoginRequestSeen::Names() const
{
    std::vector<std::string> names;
    for (auto const& field : fields)
        names.push_back(field.first);
    return names;
}

// Holds what the serving thread and the test share; lock guards script and requests, while
// stopping is atomic because the loop reads it without the lock.
struct LoginServer::Impl {
    LoopbackHttpsServer server;
    mutable std::mutex lock;
    mutable std::condition_variable arrived;
    std::deque<LoginReply> script;
    std::vector<LoginRequestSeen> requests;
    std::atomic<bool> stopping{false};
    std::thread thread;

    Impl(std::string const& certificate, std::string const& key) : server(certificate, key)
    {
        // Started in the body, when all members exist, and only if the server came up; otherwise
        // there is no thread to join.
        if (server.Ok())
            thread = std::thread([this] { serve(); });
    }
    ~Impl()
    {
        // The loop sees the flag after its current wait of at most 50 ms, or after the reply in
        // hand, including that reply's delay.
        stopping = true;
        if (thread.joinable())
            thread.join();
    }

    void serve()
    {
        while (!stopping) {
            // Short waits, so that the server stops soon after it is told to.
            std::unique_ptr<LoopbackHttpServer::Exchange> exchange = server.Next(std::chrono::milliseconds(50));
            if (!exchange)
                continue;
            // Stands when the script has run out: further requests are recorded and their
            // connections dropped.
            LoginReply reply = LoginReply::Close();
            {
                // Recording and taking a reply are one step, so a new script cannot come between
                // them.
                std::lock_guard<std::mutex> guard(lock);
                requests.push_back({exchange->method, exchange->target, DecodeForm(exchange->body)});
                if (!script.empty()) {
                    reply = std::move(script.front());
                    script.pop_front();
                }
            }
            // Comes before the delay and the answer, so a waiting test may go on while the client
            // still has no reply.
            arrived.notify_all();
            if (reply.delay.count() > 0)
                std::this_thread::sleep_for(reply.delay);
            if (reply.status == 0)
                exchange->drop();
            else
                exchange->answer(reply.status, "Reply", reply.body, "application/json");
        }
    }
};

LoginServer::LoginServer(std::string const& certificate, std::string const& key)
    : impl(std::make_unique<Impl>(certificate, key))
{
}

LoginServer::~LoginServer() = default;

bool LoginServer::Ok() const
{
    return impl->server.Ok();
}

std::string LoginServer::Url() const
{
    return "https://" + impl->server.Host() + "/egettoken.php";
}

void LoginServer::Script(std::vector<LoginReply> replies)
{
    std::lock_guard<std::mutex> guard(impl->lock);
    // Replaces replies not yet used instead of adding to them.
    impl->script.assign(replies.begin(), replies.end());
}

bool LoginServer::WaitForRequests(size_t count, std::chrono::milliseconds limit) const
{
    std::unique_lock<std::mutex> guard(impl->lock);
    // Counts all requests since the start, as the records are not cleared. Gives false if the
    // limit passes first.
    return impl->arrived.wait_for(guard, limit, [&] { return impl->requests.size() >= count; });
}

std::vector<LoginRequestSeen> LoginServer::Requests() const
{
    std::lock_guard<std::mutex> guard(impl->lock);
    return impl->requests;
}

}  // namespace netfakes
