/*
 * Sorts failures by looking for the transport's bracketed marks anywhere in the error text, with
 * case-sensitive searches; an unmarked text matches neither test.
 */
#include "Kiln/Network/KilnHttpActiveRequest.h"

#include <cstring>

namespace Kiln {

bool HttpActiveRequest::isServerError(const String& errorText)
{
    const char* const text = errorText.c_str();
    return std::strstr(text, "[[[ServerError]]]") || std::strstr(text, "[[[HTTP:");
}

bool HttpActiveRequest::isNetworkError(const String& errorText)
{
    return std::strstr(errorText.c_str(), "[[[NetworkError]]]") != nullptr;
}

}  // namespace Kiln
