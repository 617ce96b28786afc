// A scripted fake login server over HTTPS on loopback (127.0.0.1, a port of its own, the
// certificate and key a test gives): each request it takes gets the next scripted reply (an
// answer with a status and body, after a delay if scripted, or a connection closed without
// an answer); when the script is used up the connection is closed. It records every request
// with its form fields decoded, in the order sent. It serves on a thread of its own; every
// wait is bounded.
#ifndef NETFAKES_LOGIN_SERVER_H
#define NETFAKES_LOGIN_SERVER_H

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace netfakes {

// The fields of an application/x-www-form-urlencoded body, in order, decoded.
std::vector<std::pair<std::string, std::string>> DecodeForm(std::string const& body);

struct LoginReply {
    // 0: close the connection without an answer.
    int status = 200;
    std::string body;
    std::chrono::milliseconds delay{0};

    // The connection token every login answer hands out: 256 letters.
    static std::string Token();
    // A login answer: the 256 bytes of a connection token, then the JSON text.
    static LoginReply Login(std::string const& json, int status = 200);
    // A status with a JSON body.
    static LoginReply Status(int status, std::string const& json = "{}");
    // A 200 whose body is long enough but no JSON.
    static LoginReply BadJson();
    // The account service's tournaments answer: {"count": .., "interval": .., "url": ..}.
    static LoginReply Tournaments(int count, int intervalMs, std::string const& url);
    static LoginReply Close();
};

struct LoginRequestSeen {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> fields;

    // The value of the first field of that name, "" when there is none.
    std::string Field(std::string const& name) const;
    bool Has(std::string const& name) const;
    std::vector<std::string> Names() const;
};

class LoginServer {
public:
    LoginServer(std::string const& certificate, std::string const& key);
    ~LoginServer();
    LoginServer(LoginServer const&) = delete;
    LoginServer& operator=(LoginServer const&) = delete;

    // False when the listener or the certificate could not be set up.
    bool Ok() const;
    // "https://127.0.0.1:<port>/egettoken.php"
    std::string Url() const;

    void Script(std::vector<LoginReply> replies);
    // True once at least count requests have been read.
    bool WaitForRequests(size_t count, std::chrono::milliseconds limit = std::chrono::milliseconds(30000)) const;
    std::vector<LoginRequestSeen> Requests() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace netfakes

#endif
