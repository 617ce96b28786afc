#include "utf8.h"

namespace wirehttp {

namespace {

// The length of the valid sequence at the start of the bytes, 0 when it is invalid there;
// incomplete is set when the bytes end inside a sequence that was valid so far.
size_t validSequence(std::string_view bytes, bool& incomplete)
{
    incomplete = false;
    auto const byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    unsigned char const first = byte(0);
    if (first < 0x80)
        return 1;
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        // No overlong forms, no surrogates.
        if (first == 0xE0)
            low = 0xA0;
        if (first == 0xED)
            high = 0x9F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        if (first == 0xF0)
            low = 0x90;
        if (first == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        if (i >= bytes.size()) {
            incomplete = true;
            return 0;
        }
        unsigned char const next = byte(i);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF))
            return 0;
    }
    return length;
}

// The length of the invalid run at the start: the longest prefix of a sequence that could
// have been valid, at least one byte.
size_t invalidRun(std::string_view bytes)
{
    size_t run = 1;
    while (run < bytes.size() && run < 4) {
        bool incomplete = false;
        if (validSequence(bytes.substr(0, run + 1), incomplete) == 0 && !incomplete)
            break;
        ++run;
    }
    return run;
}

}  // namespace

std::string Utf8Error::Display() const
{
    if (errorLength)
        return "invalid utf-8 sequence of " + std::to_string(*errorLength) + " bytes from index " +
               std::to_string(validUpTo);
    return "incomplete utf-8 byte sequence from index " + std::to_string(validUpTo);
}

std::optional<Utf8Error> CheckUtf8(std::string_view bytes)
{
    size_t at = 0;
    while (at < bytes.size()) {
        bool incomplete = false;
        size_t const length = validSequence(bytes.substr(at), incomplete);
        if (length == 0) {
            if (incomplete)
                return Utf8Error{at, std::nullopt};
            return Utf8Error{at, invalidRun(bytes.substr(at))};
        }
        at += length;
    }
    return std::nullopt;
}

std::string DecodeUtf8Lossy(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    size_t at = 0;
    while (at < bytes.size()) {
        bool incomplete = false;
        size_t const length = validSequence(bytes.substr(at), incomplete);
        if (length > 0) {
            out.append(bytes.substr(at, length));
            at += length;
            continue;
        }
        out.append("\xEF\xBF\xBD");
        at += incomplete ? bytes.size() - at : invalidRun(bytes.substr(at));
    }
    return out;
}

std::string AsciiLower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

}  // namespace wirehttp
