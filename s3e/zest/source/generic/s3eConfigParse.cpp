// The .icf reader: sections, settings (plain, quoted, arithmetic), conditional blocks
// on stored settings and on the device description.
#include "s3eConfigInternal.h"

#include "IwDebug.h"
#include "IwHashString.h"
#include "s3eDevice.h"
#include "s3eError.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

using namespace s3eConfigInternal;

// Every parse problem is an assertion on "S3E"; the line is skipped and reading goes on.
// Counted, so that a reader can tell a damaged file from a clean one.
int g_icfErrors = 0;
// The count goes up before the assertion is raised, so parseErrors() does not depend on how the
// assertion is handled. The do/while shape makes the macro one statement, which the unbraced ifs
// below rely on.
#define ICF_ERROR(uid, ...)                             \
    do {                                                \
        ++g_icfErrors;                                  \
        S3E_ASSERT_UID("S3E", uid, false, __VA_ARGS__); \
    } while (0)

namespace {

// The line buffer is one byte larger, for the NUL. A line of 1500 characters is parsed as one of
// 1023 and one of 477, and both count in m_Lines.
const int kLineMax = 1023;    // characters of one line; further ones start the next line
const size_t kNameMax = 127;  // sections, keys, device-test names
const size_t kCompareValueMax = 129;
const size_t kDeviceValueMax = 893;
// Tested by plain() alone; a quoted value is bounded only by the length of the line.
const size_t kPlainValueMax = 887;

// These lists serve only to report misspelt names: an unknown name is counted as an error and then
// still compared with the device's. Entries must be upper case, because the tested text is
// upper-cased first and isKnown() compares exactly, and the closing nullptr ends the search.
const char* const kKnownClasses[] = {
    "SYMBIAN_GENERIC", "SYMBIAN_SERIES60", "SYMBIAN_UIQ",     "BREW_GENERIC",      "BREW_QCIF_3G",  "BREW_QCIF_25G",
    "BREW_SQCIF_25G",  "BREW_QVGA_3G",     "WINDOWS_GENERIC", "WINMOBILE_GENERIC", "WINMOBILE_PPC", "WINMOBILE_SP",
    "LINUX_GENERIC",   "LINUX_DESKTOP",    "LINUX_EMBED",     "WIPI_GENERIC",      nullptr};
const char* const kKnownArchs[] = {"ARM", "AARCH64", "X86", "X86_64", nullptr};
const char* const kKnownRuntimes[] = {"ART", "DALVIK", nullptr};
const char* const kKnownOS[] = {"SYMBIAN", "BREW",      "WINDOWS", "WINMOBILE", "LINUX", "WIPI",   "NDS",  "ARM_SEMIH",
                                "NUCLEUS", "NGI",       "WINCE",   "SHARPEMP",  "OSX",   "IPHONE", "UIQ",  "ANDROID",
                                "WEBOS",   "PSP",       "MEEGO",   "QNX",       "WP8",   "WS8",    "WS81", "WP81",
                                "WIN10",   "LGTV_NC40", "TIZEN",   "TIZEN_X86", "NACL",  "TVOS",   nullptr};

// What the device module reports, unless a test replaced it.
bool g_overrideDevice = false;
// Packed like m_OSVersion, major << 16 | minor, so 0x00060001 is 6.1. It is taken as given,
// without the check for negative values that the device's answer gets.
int32 g_overrideOSVersion = 0;
std::string g_overrideModel;

bool isKnown(const char* const* list, const std::string& name)
{
    for (; *list; ++list)
        if (name == *list)
            return true;
    return false;
}

bool equalNoCase(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

std::string upper(std::string s)
{
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char above 127 can be.
    for (char& c : s)
        c = (char)std::toupper((unsigned char)c);
    return s;
}

void skipBlanks(const char*& p)
{
    while (isBlank(*p))
        ++p;
}

// An integer written in decimal, "0x" hex or leading-0 octal, with an optional sign.
bool readInt(const char*& p, int32* value)
{
    char* end = nullptr;
    // Reading 64 bits and keeping the low 32 lets 0xFFFFFFFF through as -1, where a 32-bit signed
    // read would clamp it. On failure neither p nor *value changes.
    const long long v = std::strtoll(p, &end, 0);
    if (end == p)
        return false;
    *value = (int32)(uint32)(unsigned long long)v;
    p = end;
    return true;
}

bool readUnsigned(const char*& p, uint32* value)
{
    // The digit test refuses the sign and the leading white space that strtoull would accept, so
    // "-5" is no number here and the '-' of a range is left to the caller.
    if (!std::isdigit((unsigned char)*p))
        return false;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(p, &end, 0);
    if (end == p)
        return false;
    *value = (uint32)v;
    p = end;
    return true;
}

// A run of up to max characters that are not in the stop set (nor the end); false when
// it is empty or longer.
bool readRun(const char*& p, const char* stops, size_t max, std::string* out)
{
    const char* start = p;
    while (*p && !std::strchr(stops, *p))
        ++p;
    const size_t n = (size_t)(p - start);
    if (n == 0 || n > max) {
        // The pointer goes back to where it was, so a failed run consumes nothing.
        p = start;
        return false;
    }
    out->assign(start, n);
    return true;
}

// The first 127 characters of a stored setting, or false when it is missing.
bool storedHead(const std::string& section, const std::string& key, std::string* out)
{
    // find() records no error for an absent key, so a missing setting is an ordinary false that
    // the caller may or may not report.
    const char* v = find(hashOf(section.c_str(), key.c_str()));
    if (!v)
        return false;
    out->assign(v, strnlen(v, kNameMax));
    return true;
}

bool intOf(const std::string& text, int32* value)
{
    // Conversion is left to the configuration module's own function, and *value is written only
    // when that succeeds.
    int v = 0;
    if (s3eConfigGetIntFromString(text.c_str(), &v) != S3E_RESULT_SUCCESS)
        return false;
    *value = v;
    return true;
}

void trimEnd(std::string& s)
{
    while (!s.empty() && isSpace(s.back()))
        s.pop_back();
}

// Backslash-n and backslash-t; any other backslash stays.
std::string unescape(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // Pairs are read from left to right and a backslash does not escape another: two
        // backslashes followed by n give one backslash and a line feed. A lone backslash at the
        // end of the text is kept, thanks to the bounds test.
        if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == 'n' || s[i + 1] == 't')) {
            out += s[i + 1] == 'n' ? '\n' : '\t';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Appended to every assertion raised while a file is read.
void s3eConfigAssertCB(char* end, int room)
{
    // Uses the quiet state() and not CfgState(), which would raise another assertion from inside
    // the one being reported.
    s3eConfigState* s = state();
    if (!s || !end || room <= 0)
        return;
    if (s->m_IcfName)
        std::snprintf(end, (size_t)room, "In icf file: %s\nLine: %d", s->m_IcfName, s->m_Lines);
    else
        std::snprintf(end, (size_t)room, "Parsing icf file Line %d", s->m_Lines);
}

// Turns one line at a time into stored settings. It holds nothing but the pointer: the current
// section and condition live in s3eConfigState and so carry over from line to line. Whatever form
// a setting has, it reaches the store through finish().
class Parser {
public:
    explicit Parser(s3eConfigState* s) : m_S(s) {}

    // The first character that is not white space picks the reading: comment, section, condition
    // or setting. The text must end in NUL and lose no meaning if cut there.
    void line(char* text)
    {
        const char* p = text;
        while (isSpace(*p))
            ++p;
        if (!*p || *p == '#' || (p[0] == '/' && p[1] == '/'))
            return;
        if (*p == '[') {
            // A refused header such as "[]" has just cleared the section, so when setting() takes
            // the line as a key, finish() reports it under 34, provided the current condition
            // holds.
            if (sectionHeader(p))
                return;
            setting(p);
            return;
        }
        if (*p == '{') {
            condition(p);
            return;
        }
        setting(p);
    }

private:
    s3eConfigState* m_S;

    // True when the line named a section; a bad name clears the section and leaves the
    // line to be read as a setting.
    bool sectionHeader(const char* p)
    {
        // Without a closing bracket the rest of the line is the name, and text after the bracket
        // is ignored. The condition is neither consulted nor changed: a header inside a block that
        // is switched off still takes effect, and a block can span several sections.
        const char* start = p + 1;
        const char* close = std::strchr(start, ']');
        const size_t n = close ? (size_t)(close - start) : std::strlen(start);
        if (n >= 1 && n <= kNameMax) {
            const std::string name(start, n);
            // Only the hash is kept. finish() continues it with the key, and the result must equal
            // what hashOf() gives for the same pair, since comparison() looks settings up that
            // way.
            m_S->m_SectionHash = IwHashString(name.c_str());
            m_S->m_HasSection = true;
            return true;
        }
        m_S->m_HasSection = false;
        m_S->m_SectionHash = 0;
        return false;
    }

    // ---- Conditions ----

    void condition(const char* p)
    {
        // Conditions do not nest. Each line of this kind replaces the one before, and "{}" makes
        // settings unconditional again.
        const char* rest = p + 1;
        const char* q = rest;
        skipBlanks(q);
        if (*q == '}') {
            m_S->m_Condition = true;
            return;
        }
        bool result = false;
        // Both tests start again from rest, so a failed comparison leaves nothing behind for the
        // device test. Their return value says whether the form was recognised; the outcome is in
        // result.
        if (comparison(rest, &result) || deviceTest(rest, &result)) {
            m_S->m_Condition = result;
            return;
        }
        ICF_ERROR(28, "Error parsing line {%s", rest);
        // An unreadable condition switches the following settings off until the next condition
        // line. It has to be cleared before the call below, so that the line itself cannot be
        // stored as a setting.
        m_S->m_Condition = false;
        setting(p);
    }

    // "[section] key op value", op out of = < > !; false when the line is not of this form.
    bool comparison(const char* rest, bool* result)
    {
        // Once the form is recognised this returns true even if the values cannot be compared,
        // with *result false; otherwise condition() would report the same line again.
        const char* p = rest;
        skipBlanks(p);
        if (*p != '[')
            return false;
        ++p;
        std::string section, key, op, value;
        if (!readRun(p, "]", kNameMax, &section) || *p != ']')
            return false;
        ++p;
        skipBlanks(p);
        // The key ends at a blank or '=', so an operator starting with '<', '>' or '!' needs a
        // blank before it, as in "{[s] k >= 3}".
        if (!readRun(p, " \t=", kNameMax, &key))
            return false;
        skipBlanks(p);
        const char* opStart = p;
        while (*p && std::strchr("=<>!", *p) && p - opStart < 2)
            ++p;
        if (p == opStart)
            return false;
        op.assign(opStart, (size_t)(p - opStart));
        skipBlanks(p);
        bool quoted = false;
        if (*p == '"') {
            const char* start = p + 1;
            const char* close = std::strchr(start, '"');
            const size_t n = close ? (size_t)(close - start) : 0;
            if (close && n >= 1 && n <= kCompareValueMax) {
                value.assign(start, n);
                quoted = true;
            }
        }
        // Nothing after the value is examined, so the closing brace may be missing.
        if (!quoted && !readRun(p, " \t}", kCompareValueMax, &value))
            return false;

        std::string stored;
        const bool exists = storedHead(section, key, &stored);
        if (op == "==") {
            *result = exists && equalNoCase(stored, value.c_str());
            return true;
        }
        // A missing setting makes "!=" false as well as "==", so neither can be used to test for
        // absence.
        if (op == "!=") {
            *result = exists && !equalNoCase(stored, value.c_str());
            return true;
        }
        if (op != "<" && op != "<=" && op != ">" && op != ">=") {
            *result = false;
            return true;
        }
        int32 wanted = 0;
        // A value in the file that is no integer is the file's fault and is counted; a stored
        // setting that is missing or not numeric, further down, just makes the condition false.
        if (!intOf(value, &wanted)) {
            ICF_ERROR(28, "Error parsing line {%s", rest);
            *result = false;
            return true;
        }
        int32 have = 0;
        if (!exists || !intOf(stored, &have)) {
            *result = false;
            return true;
        }
        // Ordering is by integer value: a stored "10" is greater than "9", which a comparison of
        // the texts would deny.
        if (op == "<")
            *result = have < wanted;
        else if (op == "<=")
            *result = have <= wanted;
        else if (op == ">")
            *result = have > wanted;
        else
            *result = have >= wanted;
        return true;
    }

    // "NAME=VALUE"; false when the line is not of this form or NAME is not a known test.
    bool deviceTest(const char* rest, bool* result)
    {
        const char* p = rest;
        std::string name, value;
        // A blank right after the opening brace gives an empty name and is refused, unlike in a
        // comparison, where blanks are skipped first.
        if (!readRun(p, "= ", kNameMax, &name))
            return false;
        skipBlanks(p);
        if (*p != '=')
            return false;
        ++p;
        if (!readRun(p, "}", kDeviceValueMax, &value))
            return false;
        // The run above stops at a space but not at a tab, so a tab between the name and '=' is
        // still attached and is removed here.
        while (!name.empty() && isBlank(name.back()))
            name.pop_back();
        name = upper(name);
        value = upper(value);

        // Decided before the name is looked at, so "ANY" holds whatever stands to the left of the
        // equals sign.
        if (value == "ANY") {
            *result = true;
            return true;
        }
        if (name == "CLASS") {
            S3E_TRACE("CONFIG_VERBOSE", "ReadDeviceClass %s", value.c_str());
            if (!isKnown(kKnownClasses, value))
                ICF_ERROR(23, "Unknown device class %s", value.c_str());
            *result = equalNoCase(value, m_S->m_ClassName);
            return true;
        }
        if (name == "ARCH") {
            S3E_TRACE("CONFIG_VERBOSE", "ReadDeviceArchitecture %s", value.c_str());
            if (!isKnown(kKnownArchs, value))
                ICF_ERROR(23, "Unknown device arch %s", value.c_str());
            *result = equalNoCase(value, m_S->m_ArchFamily);
            return true;
        }
        // The runtime name may be empty, as it is when s3eExecReadConfigFile supplies the
        // description. No runtime test but "ANY" can then hold, because an empty value was refused
        // above.
        if (name == "RUNTIME") {
            S3E_TRACE("CONFIG_VERBOSE", "ReadDeviceRuntime %s", value.c_str());
            if (!isKnown(kKnownRuntimes, value))
                ICF_ERROR(23, "Unknown device runtime %s", value.c_str());
            *result = equalNoCase(value, m_S->m_RuntimeName);
            return true;
        }
        if (name == "OS") {
            *result = osTest(value);
            return true;
        }
        if (name == "ID") {
            *result = idTest(value);
            return true;
        }
        return false;
    }

    void checkOS(const std::string& os)
    {
        if (!isKnown(kKnownOS, os))
            ICF_ERROR(26, "Unknown OS %s", os.c_str());
    }

    // "NAME" or "NAME op major.minor"; anything else is all taken as the name.
    bool osTest(const std::string& value)
    {
        // Starts from the assumption that the whole value is a name, and cuts it at the blank only
        // after operator, major, minor and end of text have all been read. "LINUX >= 4.10" becomes
        // LINUX, ">=", 4 and 10. "LINUX >= 4" has no minor, so the whole text stays the name and
        // is reported as an unknown OS.
        std::string os = value;
        bool compare = false;
        std::string op;
        uint32 major = 0, minor = 0;
        const size_t blank = value.find(' ');
        if (blank != std::string::npos && blank > 0) {
            const char* p = value.c_str() + blank;
            skipBlanks(p);
            // The two-character operators must come first: with ">" ahead of ">=", the '=' would
            // be left in front of the number and the version would not parse.
            for (const char* candidate : {"==", ">=", "<=", ">", "<"}) {
                if (std::strncmp(p, candidate, std::strlen(candidate)) == 0) {
                    op = candidate;
                    break;
                }
            }
            if (!op.empty()) {
                p += op.size();
                skipBlanks(p);
                if (readUnsigned(p, &major) && *p == '.' && (++p, readUnsigned(p, &minor))) {
                    skipBlanks(p);
                    if (!*p) {
                        compare = true;
                        os = value.substr(0, blank);
                    }
                }
            }
        }
        checkOS(os);
        if (!equalNoCase(os, m_S->m_OSName))
            return false;
        if (!compare)
            return true;
        // Major first, then minor.
        const uint32 version = (uint32)m_S->m_OSVersion;
        const uint32 haveMajor = version >> 16;
        const uint32 haveMinor = version & 0xffff;
        // Yields -1, 0 or 1 for device against file. The parts are compared as whole numbers, so
        // 4.10 is newer than 4.9 (10 against 9), and the minor counts only when the majors are
        // equal.
        const int order =
            haveMajor != major ? (haveMajor < major ? -1 : 1) : (haveMinor != minor ? (haveMinor < minor ? -1 : 1) : 0);
        if (op == "==")
            return order == 0;
        if (op == ">=")
            return order >= 0;
        if (op == "<=")
            return order <= 0;
        if (op == ">")
            return order > 0;
        return order < 0;
    }

    // "OS lo-hi" or "OS item, item, ..." with integer or double-quoted model items.
    bool idTest(const std::string& value)
    {
        const size_t blank = value.find(' ');
        const std::string os = value.substr(0, blank);
        checkOS(os);
        const bool osMatches = equalNoCase(os, m_S->m_OSName);
        // With no blank there are no items; the empty text then fails as the first item of the
        // list and is reported under 27.
        const char* p = blank == std::string::npos ? "" : value.c_str() + blank;
        skipBlanks(p);

        // A range.
        {
            // Reads through a copy, so that a value that turns out not to be a range is read again
            // from its first number as a list: "LINUX 5, 7" stops here at the comma, and the list
            // starts over at 5.
            const char* q = p;
            uint32 lo = 0, hi = 0;
            if (readUnsigned(q, &lo)) {
                skipBlanks(q);
                if (*q == '-') {
                    ++q;
                    skipBlanks(q);
                    if (readUnsigned(q, &hi)) {
                        skipBlanks(q);
                        // A range must be the whole value, and both of its ends are included:
                        // "5-9" holds for 5 and for 9.
                        if (!*q)
                            return osMatches && lo <= m_S->m_DeviceID && m_S->m_DeviceID <= hi;
                    }
                }
            }
        }

        // A list.
        bool matched = false;
        for (int item = 0;; ++item) {
            skipBlanks(p);
            bool ok = false;
            if (*p == '"') {
                const char* start = p + 1;
                const char* close = std::strchr(start, '"');
                if (close && (size_t)(close - start) <= kNameMax) {
                    const std::string model(start, (size_t)(close - start));
                    if (equalNoCase(model, m_S->m_HardwareModel))
                        matched = true;
                    p = close + 1;
                    ok = true;
                }
            } else {
                uint32 id = 0;
                if (readUnsigned(p, &id)) {
                    if (id == m_S->m_DeviceID)
                        matched = true;
                    ok = true;
                }
            }
            if (!ok) {
                // Only an unreadable first item is an error. A later one ends the list quietly and
                // earlier matches stand, so "5, 7," behaves like "5, 7".
                if (item == 0) {
                    ICF_ERROR(27, "Error parsing ID line");
                    return false;
                }
                break;
            }
            skipBlanks(p);
            if (*p != ',')
                break;
            ++p;
        }
        // The OS is checked at the end, so the items are read, and a bad first one reported, on
        // every system.
        return osMatches && matched;
    }

    // ---- Settings ----

    void setting(const char* p)
    {
        // The forms are tried in a fixed order. Quoted comes first, because cutting comments would
        // damage a value like "a//b"; plain comes last, because it accepts nearly anything.
        const char* keyEnd = p;
        while (*keyEnd && !isBlank(*keyEnd) && *keyEnd != '=')
            ++keyEnd;
        const size_t keyLen = (size_t)(keyEnd - p);

        // key = "value": '#' and "//" stay in the value; the closing quote is optional.
        {
            const char* q = keyEnd;
            skipBlanks(q);
            if (keyLen >= 1 && keyLen <= kNameMax && *q == '=') {
                ++q;
                skipBlanks(q);
                if (*q == '"') {
                    const char* start = q + 1;
                    const char* close = std::strchr(start, '"');
                    const size_t n = close ? (size_t)(close - start) : std::strlen(start);
                    if (n >= 1) {
                        finish(std::string(p, keyLen), std::string(start, n));
                        return;
                    }
                }
            }
        }

        // Comments end every other form.
        std::string cut(p);
        const size_t hash = cut.find('#');
        if (hash != std::string::npos)
            cut.resize(hash);
        // Searched in what the first cut left, so the earlier of the two comment marks wins: "a =
        // b//c#d" and "a = b#c//d" both end after b.
        const size_t slashes = cut.find("//");
        if (slashes != std::string::npos)
            cut.resize(slashes);

        // The cut text is parsed, while the uncut line is passed along for the messages only.
        if (arithmetic(cut, p))
            return;
        plain(cut);
    }

    // key = [section] other + N | [section] other * M [+ N] | N + [section] other [* M].
    // True when the line was of one of these forms (stored, or reported and dropped).
    bool arithmetic(const std::string& line, const char* original)
    {
        // False means "not arithmetic" and lets plain() store the text as written: "k = 5 + 3" has
        // no reference, so k becomes the text "5 + 3".
        const char* p = line.c_str();
        const char* keyStart = p;
        while (*p && !isBlank(*p) && *p != '=')
            ++p;
        const size_t keyLen = (size_t)(p - keyStart);
        if (keyLen == 0)
            return false;
        skipBlanks(p);
        if (*p != '=')
            return false;
        ++p;
        skipBlanks(p);

        std::string section, other;
        // With these defaults all forms reduce to m * base + n. If the other setting holds 10,
        // both "[s] a * 3 + 4" and "4 + [s] a * 3" give 34.
        int32 m = 1, n = 0;
        bool junk = false;
        // Fills section and other. The name ends at a blank, '+' or '*', so "[s] a+4" needs no
        // blanks. The pointer may have moved when this fails, which is harmless because the
        // callers then give up the form.
        auto reference = [&](const char*& q) {
            if (*q != '[')
                return false;
            ++q;
            if (!readRun(q, "]", kNameMax, &section) || *q != ']')
                return false;
            ++q;
            skipBlanks(q);
            return readRun(q, " \t+*", kNameMax, &other);
        };

        if (*p == '[') {
            if (!reference(p))
                return false;
            skipBlanks(p);
            // No product may follow this sum: in "[s] a + 2 * 3" the "* 3" is left over and
            // reported as unexpected text.
            if (*p == '+') {
                ++p;
                skipBlanks(p);
                if (!readInt(p, &n))
                    return false;
            } else if (*p == '*') {
                ++p;
                skipBlanks(p);
                if (!readInt(p, &m))
                    return false;
                skipBlanks(p);
                if (*p == '+') {
                    ++p;
                    skipBlanks(p);
                    if (!readInt(p, &n))
                        junk = true;
                }
            } else {
                // There is no subtraction: "[s] a - 4" is stored as text, whereas "[s] a + -4" is
                // computed, since readInt() accepts a sign.
                return false;
            }
        } else {
            const char* q = p;
            if (!readInt(q, &n))
                return false;
            skipBlanks(q);
            if (*q != '+')
                return false;
            ++q;
            skipBlanks(q);
            if (!reference(q))
                return false;
            skipBlanks(q);
            if (*q == '*') {
                ++q;
                skipBlanks(q);
                if (!readInt(q, &m))
                    junk = true;
            }
            p = q;
        }
        skipBlanks(p);
        if (*p)
            junk = true;

        // Errors of form are reported even in a block that is switched off. The lookup comes after
        // the condition test, so a reference missing on this device is not reported for a block
        // meant for another.
        if (keyLen > kNameMax) {
            ICF_ERROR(32, "Parse error in config file: setting name is too long parsing:\n%.128s", original);
            return true;
        }
        if (junk) {
            ICF_ERROR(29, "Parse error in config file: Unexpected text after arithmetic assignment parsing:\n%.128s",
                      original);
            return true;
        }
        if (!m_S->m_Condition)
            return true;
        std::string stored;
        int32 base = 0;
        // The other setting must already be in the store, from an earlier line or an earlier
        // source. If it is not, nothing is written and the key keeps any value it had.
        if (!storedHead(section, other, &stored) || !intOf(stored, &base)) {
            ICF_ERROR(30, "Parse error in config file: Couldn't get value for [%s]%s in arithmetic expression",
                      section.c_str(), other.c_str());
            return true;
        }
        // Computed unsigned because signed overflow is undefined. The result wraps: 2147483647 + 1
        // gives -2147483648, whose 11 characters and NUL fit the buffer below.
        const int32 result = (int32)((uint32)m * (uint32)base + (uint32)n);
        char text[16];
        std::snprintf(text, sizeof(text), "%d", (int)result);
        finish(std::string(keyStart, keyLen), text);
        return true;
    }

    // key = rest of line; a line without '=' stores its first word with an empty value.
    void plain(const std::string& line)
    {
        const char* p = line.c_str();
        if (*p == '=') {
            ICF_ERROR(31, "Warning: parse error reading config file");
            return;
        }
        const char* keyStart = p;
        while (*p && !isBlank(*p) && *p != '=')
            ++p;
        const std::string key(keyStart, (size_t)(p - keyStart));
        skipBlanks(p);
        std::string value;
        if (*p == '=') {
            ++p;
            skipBlanks(p);
            // Everything after the first '=' is the value, later ones included: "a = b = c" stores
            // "b = c".
            value = p;
            trimEnd(value);
        }
        if (key.size() > kNameMax || value.size() > kPlainValueMax) {
            ICF_ERROR(31, "Warning: parse error reading config file");
            return;
        }
        finish(key, value);
    }

    // The last step of every form. The condition is tested before the section, so that lines in a
    // block that is switched off raise no "no group" error.
    void finish(std::string key, std::string value)
    {
        trimEnd(key);
        // Trims quoted values too, so blanks before the closing quote are lost. Trimming precedes
        // unescape(), hence a tab or line feed written as an escape at the end survives.
        trimEnd(value);
        if (key.empty())
            return;
        if (!m_S->m_Condition)
            return;
        if (!m_S->m_HasSection) {
            ICF_ERROR(34, "Warning: Variable assignment with no group set reading config file");
            return;
        }
        // Replaces an existing value, so the last of several duplicates wins, within a file and
        // across files read one after another.
        store(IwHashString(key.c_str(), m_S->m_SectionHash), unescape(value).c_str(), true);
    }
};

// The destination must have S3E_CONFIG_DEVICE_NAME_MAX bytes. Longer names are cut to 31
// characters, and null gives an empty name, so the fields always hold terminated text.
void copyName(char* out, const char* name)
{
    const size_t n = name ? strnlen(name, S3E_CONFIG_DEVICE_NAME_MAX - 1) : 0;
    if (n)
        std::memcpy(out, name, n);
    out[n] = 0;
}

// A cursor over text it does not own. The length governs, so no NUL is needed at the end; at never
// passes length, which keeps the subtraction in readMemory() from wrapping.
struct MemorySource {
    const char* text;
    uint32 length;
    uint32 at;
};

int readMemory(void* context, char* buffer, int size)
{
    MemorySource* m = (MemorySource*)context;
    const uint32 left = m->length - m->at;
    const uint32 n = left < (uint32)size ? left : (uint32)size;
    std::memcpy(buffer, m->text + m->at, n);
    m->at += n;
    return (int)n;
}

}  // namespace

namespace s3eConfigInternal {

// Resets what belongs to one source, then cuts the input into lines for the Parser. Settings
// already stored stay, which lets later sources add to or override earlier ones. The per-file
// state and the error count exist once, so one parse must finish before the next begins.
void parse(ReadFn read, void* context, const char* osName, const char* className, uint32 deviceID,
           const char* runtimeName, const char* archFamily, const char* icfName)
{
    s3eConfigState* s = CfgState();
    if (!s)
        return;
    S3E_ASSERT_UID("S3E_INTERNAL", 20, icfName,
                   "Please set the icfName when calling s3eConfigReadFile to make nice error msgs");
    S3E_TRACE("CONFIG_VERBOSE", "s3eConfigReadFile: %p", context);

    // The name is kept for the messages of this file only.
    const std::string name = icfName ? icfName : "";
    s->m_HasSection = false;
    s->m_SectionHash = 0;
    // Settings are stored from the start, without a condition line, but one ahead of the first
    // section header is reported by finish().
    s->m_Condition = true;
    s->m_Lines = 0;
    copyName(s->m_OSName, osName);
    copyName(s->m_ClassName, className);
    copyName(s->m_RuntimeName, runtimeName);
    copyName(s->m_ArchFamily, archFamily);
    s->m_DeviceID = deviceID;
    s->m_IcfName = icfName ? name.c_str() : nullptr;

    const char* model = "";
    // Declared outside the branch because model points into it until the copy into m_HardwareModel
    // is made.
    std::string deviceModel;
    if (g_overrideDevice) {
        s->m_OSVersion = g_overrideOSVersion;
        model = g_overrideModel.c_str();
    } else {
        // Asked of the device module without recording its "unknown property" errors.
        s3eInternalCallBegin();
        const int32 version = s3eDeviceGetInt(S3E_DEVICE_OS_VERSION);
        const char* reported = s3eDeviceGetString((s3eDeviceProperty)2);
        s3eInternalCallEnd();
        s->m_OSVersion = version < 0 ? 0 : version;  // unknown reads as 0.0
        deviceModel = reported ? reported : "";
        model = deviceModel.c_str();
    }
    const size_t modelLen = strnlen(model, sizeof(s->m_HardwareModel) - 1);
    std::memcpy(s->m_HardwareModel, model, modelLen);
    s->m_HardwareModel[modelLen] = 0;

    // Registered only around the reading, so that file and line are added to no other assertions.
    // The loops below leave by break alone, so the previous callback is put back on every path.
    IwAssertTextCallback previous = IwAssertRegisterTextCallback(s3eConfigAssertCB);

    g_icfErrors = 0;
    Parser parser(s);
    char chunk[512];
    // The position in the chunk outlives a line, so a line may begin in one chunk and end in the
    // next.
    int have = 0;
    int at = 0;
    bool ended = false;
    char line[kLineMax + 1];
    for (;;) {
        int len = 0;
        int c = -1;
        // Tells an empty line from the end of the input: "a\n" gives one line and then stops,
        // while a last line without a line feed is still parsed.
        bool any = false;
        for (;;) {
            if (at == have) {
                have = ended ? 0 : read(context, chunk, (int)sizeof(chunk));
                at = 0;
                if (have <= 0) {
                    have = 0;
                    ended = true;
                    c = -1;
                    break;
                }
            }
            c = (unsigned char)chunk[at++];
            any = true;
            // No text file holds one.
            if (c == 0)
                ++g_icfErrors;
            if (c == '\n')
                break;
            // Dropped wherever it occurs, so files with CR LF line ends read like those with LF.
            if (c == '\r')
                continue;
            line[len++] = (char)c;
            if (len == kLineMax)
                break;
        }
        if (!any)
            break;
        // A NUL byte ends the line's text there.
        line[len] = 0;
        parser.line(line);
        s->m_Lines++;
        if (c < 0)
            break;
    }

    IwAssertRegisterTextCallback(previous);
    // The pointer leads into the local name, which is gone after the return.
    s->m_IcfName = nullptr;
}

int parseErrors()
{
    return g_icfErrors;
}

}  // namespace s3eConfigInternal

extern "C" {

// Success means only that the text was read; lines that could not be parsed show up in
// parseErrors(). The source can live on the stack because parse() is done with it on return.
s3eResult s3eConfigReadText_internal(const char* text, uint32 length, const char* osName, const char* className,
                                     uint32 deviceID, const char* runtimeName, const char* archFamily,
                                     const char* icfName)
{
    if (!text) {
        setError(S3E_CONFIG_ERR_PARAM, S3E_ERROR_PRI_NORMAL);
        return S3E_RESULT_ERROR;
    }
    MemorySource source = {text, length, 0};
    parse(readMemory, &source, osName, className, deviceID, runtimeName, archFamily, icfName);
    return S3E_RESULT_SUCCESS;
}

// Affects later parses, not values already copied into the state, and lasts until it is called
// again with on set to zero. The model is copied, so the caller's string need not outlive the
// call.
void s3eConfigOverrideDeviceInfo_internal(s3eBool on, int32 osVersion, const char* hardwareModel)
{
    g_overrideDevice = on != 0;
    g_overrideOSVersion = osVersion;
    g_overrideModel = hardwareModel ? hardwareModel : "";
}

}  // extern "C"
