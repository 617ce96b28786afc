// An HTTP request as the engine hands it to the HTTP manager: what to send, filled in by the
// caller, and once the manager has started it the transport's request, polled for its state
// and its response. Main thread only.
#ifndef KILN_HTTP_REQUEST_H
#define KILN_HTTP_REQUEST_H

#include "Kiln/KilnFastDelegate.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include <vector>

namespace Kiln {

// The completion code of a file download.
enum HttpError : int {
    HTTP_ERROR_SUCCESS = 0,
    HTTP_ERROR_FAILED = 1,
};

// "Success", "Error", or "<unknown_http_error>" for any other value.
char const* httpErrorToString(HttpError error);

// The URL as a log line may show it: without its query, which can carry tokens.
String urlForLog(char const* url);

class HttpRequest : public RefCount {
public:
    enum Method : int { METHOD_GET = 0, METHOD_POST = 1 };

    // Called once the manager finds the request finished: (the request, the user data).
    typedef fastdelegate::FastDelegate2<HttpRequest*, void*, void> Delegate;

    HttpRequest() = default;
    ~HttpRequest() override;
    HttpRequest(HttpRequest const&) = delete;
    HttpRequest& operator=(HttpRequest const&) = delete;

    // Filled in by the caller before the request goes to the manager; the name and value
    // lists stay parallel. For GET the transport puts the parameters in the query; a raw
    // body goes out only when it is not empty, and never together with parameters.
    int method = METHOD_GET;
    String address;
    std::vector<String> headerNames;
    std::vector<String> headerValues;
    std::vector<String> paramNames;
    std::vector<String> paramValues;
    String contentType;
    String body;

    // Appends a form parameter whose value is the bytes of data in standard Base64.
    void setFormBinaryData(String const& name, String const& data);
    // With the in-order flag, the request completes only after the in-order requests added
    // before it have.
    void setContentAvailableCallback(Delegate const& callback, void* data, bool inOrder);

    // True once the transport has ended the request, successfully or not.
    bool isFinished() const;
    // 0 while unfinished; the HTTP status once finished (-1 after a transport error).
    int getResponseCode() const;
    // True unless the request finished successfully.
    bool getError() const;
    // The response body after success, copied from the transport on the first call; empty
    // in every other state. The string is the record's own, valid while the record lives.
    String const& getContent() const;

private:
    friend class HttpManager;

    int state() const;

    // The transport state seen at the previous poll.
    int lastState = 1;
    // The transport's request (wirehttp.h), whose type shares this class's name.
    void* transport = nullptr;
    mutable String content;
    Delegate delegate;
    void* userData = nullptr;
    bool inOrder = false;
    // Collected as finished by the current poll and not removed since: its delegate is due.
    bool completionDue = false;
};

}  // namespace Kiln

#endif
