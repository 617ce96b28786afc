/*
 * Gives access to a request's outcome through the transport handle that HttpManager stores in it.
 * The getters ask the transport for its current state and treat a request without a handle as
 * unfinished, so they can be called before it is started.
 */
#include "Kiln/Network/KilnHttpRequest.h"

#include "wirehttp.h"

#include <cstring>

namespace Kiln {

namespace {

::HttpRequest* handle(void* transport)
{
    return static_cast<::HttpRequest*>(transport);
}

}  // namespace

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

// Cuts at the first '?': "/login?t=1" becomes "/login". A null URL gives an empty string.
String urlForLog(char const* url)
{
    char const* text = url ? url : "";
    char const* query = std::strchr(text, '?');
    return String(text, static_cast<int>(query ? query - text : static_cast<std::ptrdiff_t>(std::strlen(text))));
}

HttpRequest::~HttpRequest()
{
    delegate.clear();
    if (transport)
        tevhttp_request_delete(handle(transport));
}

void HttpRequest::setFormBinaryData(String const& name, String const& data)
{
    // Both lists grow together, because the manager pairs names and values by index.
    paramNames.push_back(name);
    paramValues.push_back(data.Base64Encode(String::Standard));
}

void HttpRequest::setContentAvailableCallback(Delegate const& callback, void* data, bool ordered)
{
    delegate = callback;
    userData = data;
    inOrder = ordered;
}

int HttpRequest::state() const
{
    return transport ? tevhttp_request_state(handle(transport)) : INITIALIZING;
}

bool HttpRequest::isFinished() const
{
    if (!transport)
        return false;
    int const now = state();
    return now == COMPLETE_ERROR || now == COMPLETE_SUCCESS;
}

int HttpRequest::getResponseCode() const
{
    return isFinished() ? tevhttp_request_http_status(handle(transport)) : 0;
}

// Also true while the request is still running; isFinished tells the two cases apart.
bool HttpRequest::getError() const
{
    return !transport || state() != COMPLETE_SUCCESS;
}

String const& HttpRequest::getContent() const
{
    if (getError()) {
        content = String();
        return content;
    }
    // An empty string doubles as "not copied yet", so an empty response body is simply looked up
    // again on each call.
    if (content.isEmpty()) {
        uint8_t const* bytes = tevhttp_request_get_response_body(handle(transport));
        size_t const size = tevhttp_request_get_response_body_size(handle(transport));
        if (bytes && size)
            content = String(reinterpret_cast<char const*>(bytes), static_cast<int>(size));
    }
    return content;
}

}  // namespace Kiln
