// UTF-8 as the transport takes text from its callers and its peers: strictly (the first
// fault is reported with where it lies) or lossily (each fault becomes U+FFFD).
#ifndef WIREHTTP_UTF8_H
#define WIREHTTP_UTF8_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace wirehttp {

struct Utf8Error {
    // Bytes before the fault that are valid text.
    size_t validUpTo = 0;
    // The length of the invalid sequence; none when the text ends inside a sequence.
    std::optional<size_t> errorLength;

    std::string Display() const;
};

// Nothing when the bytes are valid UTF-8.
std::optional<Utf8Error> CheckUtf8(std::string_view bytes);
// Each invalid sequence replaced by U+FFFD.
std::string DecodeUtf8Lossy(std::string_view bytes);
// The ASCII letters in lower case, every other byte as it is.
std::string AsciiLower(std::string_view text);

}  // namespace wirehttp

#endif
