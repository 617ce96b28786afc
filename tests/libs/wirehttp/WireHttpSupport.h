// What the HTTP request tests share: polling a request until a state, reading its error and
// body as text, handles that delete themselves, and requests built from several threads.
#ifndef WIREHTTP_TESTS_WIRE_HTTP_SUPPORT_H
#define WIREHTTP_TESTS_WIRE_HTTP_SUPPORT_H

#include "WireTestNet.h"

#include "wirehttp.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace wiretest {

// Polls until the state is final or the limit passes; the last state seen.
inline int32_t waitFinal(const HttpRequest* request, Millis limit = 10000ms)
{
    auto const end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int32_t const state = tevhttp_request_state(request);
        if (state == COMPLETE_ERROR || state == COMPLETE_SUCCESS || std::chrono::steady_clock::now() > end)
            return state;
        std::this_thread::sleep_for(2ms);
    }
}

inline int32_t waitState(const HttpRequest* request, int32_t wanted, Millis limit = 5000ms)
{
    auto const end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int32_t const state = tevhttp_request_state(request);
        if (state == wanted || std::chrono::steady_clock::now() > end)
            return state;
        std::this_thread::sleep_for(1ms);
    }
}

inline std::string errorOf(const HttpRequest* request)
{
    const char* const text = tevhttp_request_get_error(request);
    return text ? text : "<none>";
}

inline std::string bodyOf(const HttpRequest* request)
{
    const uint8_t* const body = tevhttp_request_get_response_body(request);
    return body ? std::string(reinterpret_cast<const char*>(body), tevhttp_request_get_response_body_size(request))
                : "<none>";
}

struct Deleter {
    void operator()(HttpRequest* request) const { tevhttp_request_delete(request); }
    void operator()(HttpRequestBuilder* builder) const { tevhttp_request_builder_delete(builder); }
};
using Request = std::unique_ptr<HttpRequest, Deleter>;
using Builder = std::unique_ptr<HttpRequestBuilder, Deleter>;

// Builds requests for the paths "/thread/index" from several threads at once, against a
// server that answers each with its path; every dropEvery-th is deleted before it ends. A
// thread waits for each answer in turn, or, together, builds all of its requests first. What
// did not come back whole with its own body, "path: why" each.
inline std::vector<std::string> RequestsFromThreads(const std::function<std::string(const std::string&)>& url,
                                                    int threads, int each, int dropEvery, bool together)
{
    std::vector<std::vector<std::string>> failures(static_cast<size_t>(threads));
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t) {
        running.emplace_back([&, t] {
            std::vector<std::string>& failed = failures[size_t(t)];
            auto const check = [&](const std::string& path, const Request& request) {
                if (waitFinal(request.get()) != COMPLETE_SUCCESS)
                    failed.push_back(path + ": " + errorOf(request.get()));
                else if (bodyOf(request.get()) != path)
                    failed.push_back(path + ": the body " + bodyOf(request.get()));
            };
            std::vector<std::pair<std::string, Request>> kept;
            for (int i = 0; i < each; ++i) {
                std::string const path = "/" + std::to_string(t) + "/" + std::to_string(i);
                Builder const builder(tevhttp_new_request_builder(url(path).c_str(), "GET"));
                Request request(tevhttp_request_builder_build(builder.get()));
                if (!request) {
                    failed.push_back(path + ": not built");
                    continue;
                }
                if (i % dropEvery == dropEvery - 1)
                    continue;
                if (together)
                    kept.emplace_back(path, std::move(request));
                else
                    check(path, request);
            }
            for (auto const& [path, request] : kept)
                check(path, request);
        });
    }
    for (std::thread& thread : running)
        thread.join();
    std::vector<std::string> all;
    for (std::vector<std::string>& failed : failures)
        all.insert(all.end(), failed.begin(), failed.end());
    return all;
}

}  // namespace wiretest

#endif
