// UTF-8 walking and case mapping, URL, HTML, hex and Base64 coding, the MD5 digest and the
// pattern checks of Kiln::String.
#include "Kiln/KilnString.h"

#include <nettle/md5.h>
#include <utf8proc.h>

#include <cstdio>
#include <cstring>
#include <regex>

namespace Kiln {

// Each length is the byte count of its entity without the terminating NUL, and escapeHTML passes
// it straight to Append, so text and number must change together. replaceHTMLCodes spells out the
// same five entities itself and has to follow any change made here.
HtmlEscape const htmlEscapes[5] = {
    {'&', "&amp;", 5}, {'\'', "&apos;", 6}, {'"', "&quot;", 6}, {'>', "&gt;", 4}, {'<', "&lt;", 4},
};

// regexTest works on single bytes, so the 3 to 20 counts bytes; the class admits ASCII only, which
// makes that the same as characters.
char const* LoginReg = "^[a-zA-Z0-9._-]{3,20}$";
// Every byte is allowed except space, angle brackets, slash and backslash. The limit of 20 counts
// bytes, so a two-byte UTF-8 letter such as é uses up two of them.
char const* ProfileReg = "^[^ <>/\\\\]{1,20}$";

namespace {

char const kHexDigits[] = "0123456789abcdef";

bool isContinuation(unsigned char b)
{
    return b >= 0x80 && b <= 0xBF;
}

// The byte step from a lead byte; the callers clip it to the end of the text.
int utf8Step(unsigned char b)
{
    if (b < 0x80)
        return 1;
    if (b <= 0xDF)
        return 2;
    if (b <= 0xEF)
        return 3;
    if (b <= 0xF7)
        return 4;
    return 1;
}

// The position after skipping count code points from pos, never past n.
int skipCodepoints(char const* s, int n, int pos, int count)
{
    for (int i = 0; i < count && pos < n; ++i) {
        pos += utf8Step(static_cast<unsigned char>(s[pos]));
        // A sequence cut off at the end of the text would carry pos past n, and the callers use
        // the result as a byte offset and to compute lengths.
        if (pos > n)
            pos = n;
    }
    return pos;
}

bool isAsciiAlnum(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char const* base64Chars(String::Base64Alphabet alphabet)
{
    return alphabet == String::UrlSafe ? "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"
                                       : "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

// The value of a Base64 character, -1 outside the alphabet.
int base64Value(unsigned char c, String::Base64Alphabet alphabet)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    char const* chars = base64Chars(alphabet);
    if (c == static_cast<unsigned char>(chars[62]))
        return 62;
    if (c == static_cast<unsigned char>(chars[63]))
        return 63;
    return -1;
}

// The regular-expression library reports bad patterns and exhausted resources by
// exceptions; here they mean "no match".
bool regexTest(char const* text, char const* pattern, bool whole)
{
    if (pattern == nullptr)
        return false;
    try {
        std::regex const re(pattern, std::regex::ECMAScript);
        char const* end = text + std::strlen(text);
        return whole ? std::regex_match(text, end, re) : std::regex_search(text, end, re);
    } catch (...) {
        return false;
    }
}

}  // namespace

// ---- UTF-8 -------------------------------------------------------------------------------------

int String::getLengthUTF8() const
{
    int count = 0;
    for (unsigned char const* p = reinterpret_cast<unsigned char const*>(c_str()); *p; ++p)
        if (!isContinuation(*p))
            ++count;
    return count;
}

// start and count are in code points, start is zero-based, and below 1 it means the beginning. For
// "héllo" with start 1 and count 2, from is byte 1 and to is byte 4, giving the three bytes of
// "él". A range that runs past the end is clipped.
String String::getSubStringUTF8(int start, int count) const
{
    int const n = length();
    char const* s = c_str();
    if (count < 1)
        return String();
    int const from = start < 1 ? 0 : skipCodepoints(s, n, 0, start);
    if (from >= n)
        return String();
    // Continues from the byte offset already found, so the text before it is not walked twice.
    int const to = skipCodepoints(s, n, from, count);
    return String(s + from, to - from);
}

String String::getSubStringUTF8(int start) const
{
    int const n = length();
    char const* s = c_str();
    int const from = start < 1 ? 0 : skipCodepoints(s, n, 0, start);
    if (from >= n)
        return String();
    return String(s + from, n - from);
}

// pos is a byte offset, not a code point index. The result is -1 both at or past the end and where
// the bytes at pos are not valid UTF-8, as when pos lies inside a sequence.
int String::codepointAt(unsigned long pos) const
{
    unsigned long const n = static_cast<unsigned long>(length());
    if (pos >= n)
        return -1;
    utf8proc_int32_t cp = -1;
    utf8proc_ssize_t const used = utf8proc_iterate(reinterpret_cast<utf8proc_uint8_t const*>(c_str()) + pos,
                                                   static_cast<utf8proc_ssize_t>(n - pos), &cp);
    return used > 0 ? cp : -1;
}

// The byte length of the valid sequence starting at pos; 0 stands for the end of the text as well
// as for invalid bytes.
int String::codepointLength(unsigned long pos) const
{
    unsigned long const n = static_cast<unsigned long>(length());
    if (pos >= n)
        return 0;
    utf8proc_int32_t cp = -1;
    utf8proc_ssize_t const used = utf8proc_iterate(reinterpret_cast<utf8proc_uint8_t const*>(c_str()) + pos,
                                                   static_cast<utf8proc_ssize_t>(n - pos), &cp);
    return used > 0 ? static_cast<int>(used) : 0;
}

// Returns pos unchanged at the end of the text or on an invalid byte, because codepointLength is 0
// there. A loop built on this must stop when the index no longer moves.
unsigned long String::nextCodepointIndex(unsigned long pos) const
{
    return pos + static_cast<unsigned long>(codepointLength(pos));
}

// Moves a byte offset back to the start of the code point that contains it: in "aé" (61 C3 A9)
// offset 2 becomes 1. Offsets at or past the end become the length.
unsigned long String::alignToCodepointIndex(unsigned long pos) const
{
    unsigned long const n = static_cast<unsigned long>(length());
    if (pos >= n)
        return n;
    unsigned char const* s = reinterpret_cast<unsigned char const*>(c_str());
    // Testing before the decrement lets the unsigned index visit 0 and then stop; a plain i >= 0
    // condition would always be true.
    for (unsigned long i = pos + 1; i-- > 0;)
        if (!isContinuation(s[i]))
            return i;
    return 0;
}

void String::toUpperUTF8(bool upper)
{
    int const n = length();
    if (n == 0)
        return;
    // Case mapping can lengthen the text; a quarter more avoids regrowth.
    String out;
    out.ensureLengthCapacity(static_cast<unsigned long>(n + n / 4));
    utf8proc_uint8_t const* s = reinterpret_cast<utf8proc_uint8_t const*>(c_str());
    int pos = 0;
    while (pos < n) {
        utf8proc_int32_t cp = -1;
        utf8proc_ssize_t const used = utf8proc_iterate(s + pos, n - pos, &cp);
        // An invalid byte is copied as it is and skipped alone, so decoding picks up again at the
        // very next byte and no input is lost.
        if (used <= 0) {
            out.Append(reinterpret_cast<char const*>(s + pos), 1UL);
            ++pos;
            continue;
        }
        // Unicode's simple mapping has no capital for U+00DF; the library's newer data maps
        // it to U+1E9E, which text written in capitals does not use.
        utf8proc_int32_t const mapped = upper ? (cp == 0xDF ? cp : utf8proc_toupper(cp)) : utf8proc_tolower(cp);
        utf8proc_uint8_t buffer[4];
        utf8proc_ssize_t const written = utf8proc_encode_char(mapped, buffer);
        out.Append(reinterpret_cast<char const*>(buffer), static_cast<unsigned long>(written));
        pos += static_cast<int>(used);
    }
    *this = std::move(out);
}

// Passing false does not leave the text alone: it maps to capitals.
void String::toLowerUTF8(bool lower)
{
    toUpperUTF8(!lower);
}

String String::GetWithFirstUpperUTF8() const
{
    int const n = length();
    if (n == 0)
        return String();
    // The first code point is cut off, mapped on its own and joined to the untouched rest.
    // Overwriting it in place would fail where the mapped form has another byte length.
    int const first = skipCodepoints(c_str(), n, 0, 1);
    String out(c_str(), first);
    out.toUpperUTF8(true);
    out.Append(c_str() + first, static_cast<unsigned long>(n - first));
    return out;
}

String String::GetWithFirstLowerUTF8() const
{
    int const n = length();
    if (n == 0)
        return String();
    int const first = skipCodepoints(c_str(), n, 0, 1);
    String out(c_str(), first);
    out.toUpperUTF8(false);
    out.Append(c_str() + first, static_cast<unsigned long>(n - first));
    return out;
}

// ---- URL, HTML and hex -------------------------------------------------------------------------

void String::URLEncode(char const* keep)
{
    int const n = length();
    if (n == 0)
        return;
    if (keep == nullptr)
        keep = "";
    String out;
    out.ensureLengthCapacity(static_cast<unsigned long>(n));
    unsigned char const* s = reinterpret_cast<unsigned char const*>(c_str());
    for (int i = 0; i < n; ++i) {
        unsigned char const c = s[i];
        // strchr also finds the terminating NUL of keep, so without the test for 0 an embedded NUL
        // byte would be copied raw instead of becoming %00.
        if (isAsciiAlnum(c) || (c != 0 && std::strchr(keep, c) != nullptr)) {
            char const plain = static_cast<char>(c);
            out.Append(&plain, 1UL);
        } else {
            char const escaped[3] = {'%', kHexDigits[c >> 4], kHexDigits[c & 15]};
            out.Append(escaped, 3UL);
        }
    }
    *this = std::move(out);
}

String String::URLEncodeStatic(char const* text, char const* keep)
{
    String out(text);
    out.URLEncode(keep);
    return out;
}

void String::escapeHTML()
{
    int const n = length();
    char const* s = c_str();
    // Looks for a first hit before building anything, so text with nothing to escape is left
    // untouched without an allocation.
    bool any = false;
    for (int i = 0; i < n && !any; ++i)
        for (HtmlEscape const& e : htmlEscapes)
            if (s[i] == e.byte)
                any = true;
    if (!any)
        return;
    String out;
    out.ensureLengthCapacity(static_cast<unsigned long>(n + n / 4));
    // Reads only the source text, so the '&' of an inserted entity is not escaped again. Calling
    // the method twice does escape twice: '&' becomes &amp; and then &amp;amp;.
    for (int i = 0; i < n; ++i) {
        HtmlEscape const* hit = nullptr;
        for (HtmlEscape const& e : htmlEscapes)
            if (s[i] == e.byte)
                hit = &e;
        if (hit)
            out.Append(hit->entity, static_cast<unsigned long>(hit->length));
        else
            out.Append(s + i, 1UL);
    }
    *this = std::move(out);
}

String String::escapeHTML(char const* text)
{
    String out(text);
    out.escapeHTML();
    return out;
}

// Undoes escapeHTML in place. Every entity is longer than the character it stands for, so the
// write index w never overtakes the read index r.
void String::replaceHTMLCodes()
{
    if (find('&') < 0)
        return;
    int const n = length();
    char* s = str();
    int w = 0;
    int r = 0;
    // The size check comes first so that memcmp does not read beyond the text when an entity is
    // cut off at its end.
    auto at = [&](char const* entity, int size) {
        return r + size <= n && std::memcmp(s + r, entity, static_cast<size_t>(size)) == 0;
    };
    while (r < n) {
        if (s[r] != '&') {
            s[w++] = s[r++];
        } else if (at("&gt;", 4)) {
            s[w++] = '>';
            r += 4;
        } else if (at("&lt;", 4)) {
            s[w++] = '<';
            r += 4;
        } else if (at("&amp;", 5)) {
            // The '&' just written lies behind r and is not looked at again, so &amp;gt; turns
            // into &gt; and stops there.
            s[w++] = '&';
            r += 5;
        } else if (at("&quot;", 6)) {
            s[w++] = '"';
            r += 6;
        } else if (at("&apos;", 6)) {
            s[w++] = '\'';
            r += 6;
        } else {
            // An '&' that starts none of the five entities stays in the text, and the scan goes on
            // with the next byte.
            s[w++] = s[r++];
        }
    }
    setLength(static_cast<unsigned long>(w));
    m_findIndex = 0;
}

bool String::containsSpecialCharacters() const
{
    return find('&') >= 0;
}

// Replaces this string with two lowercase digits per byte, high half first: byte 0x4F gives "4f".
// With null data or a count below 1 the string keeps its old content.
void String::hexEncode(char const* data, int count)
{
    if (count <= 0 || data == nullptr)
        return;
    // data may be this string's own text: build aside, then install.
    String out;
    // The count is converted before doubling, so a large value cannot overflow int.
    char* p = out.setLength(static_cast<unsigned long>(count) * 2);
    unsigned char const* in = reinterpret_cast<unsigned char const*>(data);
    for (int i = 0; i < count; ++i) {
        p[2 * i] = kHexDigits[in[i] >> 4];
        p[2 * i + 1] = kHexDigits[in[i] & 15];
    }
    *this = std::move(out);
}

void String::hexEncode()
{
    hexEncode(c_str(), length());
}

// Decodes in place: byte i is made from digits 2i and 2i+1, which are read before position i is
// written, so no unread digit is overwritten. A last digit without a partner is dropped: "4f1"
// gives the single byte 0x4F.
void String::hexDecode()
{
    int const n = length();
    if (n == 0)
        return;
    int const m = n / 2;
    char* s = str();
    for (int i = 0; i < m; ++i)
        s[i] = static_cast<char>((getValueFromHexDigit(s[2 * i]) << 4) | getValueFromHexDigit(s[2 * i + 1]));
    setLength(static_cast<unsigned long>(m));
    m_findIndex = 0;
}

int String::getValueFromHexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Any other character counts as 0, so hexDecode has no failure result and turns "zz" into a
    // zero byte.
    return 0;
}

// ---- Base64, digest and patterns ---------------------------------------------------------------

String String::Base64Encode(Base64Alphabet alphabet) const
{
    char const* chars = base64Chars(alphabet);
    int const n = length();
    unsigned char const* s = reinterpret_cast<unsigned char const*>(c_str());
    String out;
    if (n == 0)
        return out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 = 2 groups, 8 characters. The loop and
    // one of the tails below fill exactly this length.
    char* p = out.setLength(static_cast<unsigned long>((n + 2) / 3) * 4);
    int w = 0;
    int i = 0;
    for (; i + 3 <= n; i += 3) {
        unsigned const v = (unsigned(s[i]) << 16) | (unsigned(s[i + 1]) << 8) | s[i + 2];
        p[w++] = chars[(v >> 18) & 63];
        p[w++] = chars[(v >> 12) & 63];
        p[w++] = chars[(v >> 6) & 63];
        p[w++] = chars[v & 63];
    }
    // One byte left: its 8 bits are spread over two characters, the second padded with zero bits.
    // "M" is 77, which gives the values 19 and 16 and so "TQ==".
    if (n - i == 1) {
        unsigned const v = unsigned(s[i]) << 16;
        p[w++] = chars[(v >> 18) & 63];
        p[w++] = chars[(v >> 12) & 63];
        p[w++] = '=';
        p[w++] = '=';
    } else if (n - i == 2) {
        unsigned const v = (unsigned(s[i]) << 16) | (unsigned(s[i + 1]) << 8);
        p[w++] = chars[(v >> 18) & 63];
        p[w++] = chars[(v >> 12) & 63];
        p[w++] = chars[(v >> 6) & 63];
        p[w++] = '=';
    }
    return out;
}

// Decodes up to the first character outside the alphabet, so padding, a line break or a character
// of the other alphabet ends the data without an error. Missing padding is accepted.
String String::Base64Decode(Base64Alphabet alphabet) const
{
    int const n = length();
    unsigned char const* s = reinterpret_cast<unsigned char const*>(c_str());
    String out;
    if (n == 0)
        return out;
    // An upper bound that also covers an unpadded tail: 6 characters reserve 6 bytes and yield 4.
    // The length is cut to w at the end.
    char* p = out.setLength(static_cast<unsigned long>(n / 4 + 1) * 3);
    int w = 0;
    unsigned bits = 0;
    int pending = 0;
    for (int i = 0; i < n; ++i) {
        int const v = base64Value(s[i], alphabet);
        if (v < 0)
            break;  // '=' included
        bits = (bits << 6) | unsigned(v);
        if (++pending == 4) {
            p[w++] = static_cast<char>((bits >> 16) & 0xFF);
            p[w++] = static_cast<char>((bits >> 8) & 0xFF);
            p[w++] = static_cast<char>(bits & 0xFF);
            bits = 0;
            pending = 0;
        }
    }
    // Two characters hold 12 bits, of which the top 8 are data: "TQ" gives 1232, and 1232 >> 4 is
    // 77, "M". Three hold 18 bits and yield two bytes. A single leftover character has only 6 bits
    // and is dropped.
    if (pending == 2) {
        p[w++] = static_cast<char>((bits >> 4) & 0xFF);
    } else if (pending == 3) {
        p[w++] = static_cast<char>((bits >> 10) & 0xFF);
        p[w++] = static_cast<char>((bits >> 2) & 0xFF);
    }
    if (w == 0)
        return String();
    out.setLength(static_cast<unsigned long>(w));
    return out;
}

// Returns 32 lowercase hex digits. The digest covers length() bytes, embedded NULs included, and
// an empty string still has a digest instead of giving an empty result.
String String::GetMD5() const
{
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, static_cast<size_t>(length()), reinterpret_cast<uint8_t const*>(c_str()));
    uint8_t digest[MD5_DIGEST_SIZE];
    md5_digest(&ctx, MD5_DIGEST_SIZE, digest);
    String out;
    for (uint8_t b : digest)
        out.AppendFormat("%02x", b);
    return out;
}

bool String::REMatch(char const* pattern) const
{
    return regexTest(c_str(), pattern, true);
}

bool String::RESearch(char const* pattern) const
{
    return regexTest(c_str(), pattern, false);
}

bool String::LoginMatch() const
{
    return REMatch(LoginReg);
}

bool String::ProfileMatch() const
{
    return REMatch(ProfileReg);
}

bool String::EmailMatch() const
{
    // Splitting at the last '@' leaves room for others inside a quoted local part, as in
    // "a@b"@example.com.
    int const at = rfind('@');
    if (at < 0)
        return false;
    String const local = getSubString(0, at);
    String const domain = getSubString(at + 1);
    int const localLength = local.length();
    int const domainLength = domain.length();
    // This check must stay ahead of the next one, which reads the first and last character of the
    // local part.
    if (localLength < 1 || localLength > 64 || domainLength < 1 || domainLength > 255)
        return false;
    if (local[0] == '.' || local[localLength - 1] == '.' || std::strstr(local.c_str(), "..") != nullptr)
        return false;
    // Needs at least two labels joined by dots, so "localhost" is refused and "example.com"
    // passes.
    if (!domain.REMatch(R"(^[A-Za-z0-9\-]+(\.[A-Za-z0-9\-]+)+$)"))
        return false;

    // Escaped backslashes are valid anywhere in the local part; drop them before the test.
    String plain;
    char const* s = local.c_str();
    for (int i = 0; i < localLength; ++i) {
        // Pairs are taken from the left, so of three backslashes one remains and has to escape the
        // character after it. A local part made of pairs alone becomes empty and matches neither
        // pattern.
        if (s[i] == '\\' && i + 1 < localLength && s[i + 1] == '\\') {
            ++i;
            continue;
        }
        plain.Append(s + i, 1UL);
    }
    // The first pattern is the unquoted form, the second a quoted one in which a quotation mark
    // needs a backslash before it.
    return plain.REMatch(R"(^(\\.|[A-Za-z0-9!#%&`_=\/$'*+?^{}|~.-])+$)") || plain.REMatch(R"(^"(\\"|[^"])+"$)");
}

}  // namespace Kiln
