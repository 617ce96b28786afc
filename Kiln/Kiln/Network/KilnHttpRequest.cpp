#include "Kiln/Network/KilnHttpRequest.h"

namespace Kiln {

char const* httpErrorToString(HttpError error)
{
    switch (error) {
    case HTTP_ERROR_SUCCESS:
        return "Success";
    case HTTP_ERROR_FAILED:
        return "Error";
    }
    return "<unknown_http_error>";
}

void HttpRequest::runCompletion()
{
    // Cleared first: a completion may start the request again with a new one.
    Completion const fn = completion;
    void* const data = completionData;
    completion = nullptr;
    completionData = nullptr;
    if (fn)
        fn(this, data);
}

bool HttpRequest::start()
{
    succeeded = false;
    content = String();
    return transportRequest != nullptr;
}

void HttpRequest::cancel()
{
    transportRequest = nullptr;
}

bool HttpRequest::isFinished() const
{
    return transportRequest == nullptr;
}

bool HttpRequest::getError() const
{
    return transportRequest == nullptr || !succeeded;
}

String const& HttpRequest::getContent() const
{
    if (getError())
        return String::empty;
    return content;
}

}  // namespace Kiln
