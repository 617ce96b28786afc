// An HTTP request as the engine hands it to the HTTP manager. This build has no native
// transport: a request never gets a transport request, so it counts as finished with an
// error as soon as it is polled, and its completion reports the error.
#ifndef KILN_HTTP_REQUEST_H
#define KILN_HTTP_REQUEST_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

namespace Kiln {

// The completion code handed to a request's completion.
enum HttpError : int {
    HTTP_ERROR_SUCCESS = 0,
    HTTP_ERROR_FAILED = 1,
};

// "Success", "Error", or "<unknown_http_error>" for any other value.
char const* httpErrorToString(HttpError error);

class HttpRequest : public RefCount {
public:
    enum Method : int { METHOD_GET = 0, METHOD_POST = 1 };

    // Runs once the manager finds the request finished: (the request, the user data).
    typedef void (*Completion)(void* request, void* userData);

    int method = METHOD_GET;
    String address;

    void setCompletion(Completion fn, void* data)
    {
        completion = fn;
        completionData = data;
    }
    void runCompletion();

    // Hands the request to the transport; false when it cannot be started.
    bool start();
    // Cancels the transport request, if there is one.
    void cancel();

    // True when the transport reports the request finished, successfully or not; a
    // request without a transport request can never progress and counts as finished.
    bool isFinished() const;
    // True unless the request completed successfully.
    bool getError() const;
    // The response body after a successful completion, else an empty string.
    String const& getContent() const;

private:
    // The native transport's request; none in this build.
    void* transportRequest = nullptr;
    bool succeeded = false;
    String content;
    Completion completion = nullptr;
    void* completionData = nullptr;
};

}  // namespace Kiln

#endif
