// What the HTTP request tests share: polling a request until a state, reading its error and
// body as text, and handles that delete themselves.
#ifndef WIREHTTP_TESTS_WIRE_HTTP_SUPPORT_H
#define WIREHTTP_TESTS_WIRE_HTTP_SUPPORT_H

#include "WireTestNet.h"

#include "wirehttp.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>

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

}  // namespace wiretest

#endif
