// What an HTTP transport's error text says about the failure: the transport marks each of
// its error texts with the kind of failure, and a server's refusal with its HTTP status.
#ifndef KILN_HTTP_ACTIVE_REQUEST_H
#define KILN_HTTP_ACTIVE_REQUEST_H

#include "Kiln/KilnString.h"

namespace Kiln {

class HttpActiveRequest {
public:
    // The server failed or refused: "[[[ServerError]]]" or "[[[HTTP:" in the text.
    static bool isServerError(const String& errorText);
    // The network failed: "[[[NetworkError]]]" in the text.
    static bool isNetworkError(const String& errorText);
};

}  // namespace Kiln

#endif
