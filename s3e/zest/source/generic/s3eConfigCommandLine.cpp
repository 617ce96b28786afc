// Command-line options into the configuration store: --section:key=value, --key=value,
// -key:value, and bare arguments as "argv[N]".
#include "s3eConfigInternal.h"

#include "IwDebug.h"
#include "s3eDebug.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

using namespace s3eConfigInternal;

namespace {

const size_t kPartMax = 511;  // section, key and value each
const char kSection[] = "commandline";

struct Option {
    std::string section;
    std::string key;
    std::string value;
    size_t end = 0;  // where parsing goes on
};

bool fits(const Option& o)
{
    return !o.section.empty() && !o.key.empty() && !o.value.empty() && o.section.size() <= kPartMax &&
           o.key.size() <= kPartMax && o.value.size() <= kPartMax;
}

size_t runEnd(const char* text, size_t at)
{
    while (text[at] && !isBlank(text[at]))
        ++at;
    return at;
}

// --section:key=value or --key=value. The token is text[start, end); quoted when the
// whole option was written in double quotes (then after is past the closing quote).
bool longForm(const char* text, size_t start, size_t end, bool quoted, size_t after, Option* o)
{
    const std::string token(text + start, end - start);
    const size_t eq = token.find('=');
    const size_t colon = token.find(':');
    if (colon != std::string::npos && colon < eq) {
        o->section = token.substr(2, colon - 2);
        o->key = token.substr(colon + 1, eq - colon - 1);
        o->value = token.substr(eq + 1);
        o->end = quoted ? after : end;
        return fits(*o);
    }
    o->section = kSection;
    o->key = token.substr(2, eq - 2);
    if (quoted) {
        o->value = token.substr(eq + 1);
        o->end = after;
        return fits(*o);
    }
    // The value may be quoted after the equals sign, and then hold blanks.
    const size_t valueAt = start + eq + 1;
    if (text[valueAt] == '"') {
        const char* close = std::strchr(text + valueAt + 1, '"');
        if (close && close > text + valueAt + 1) {
            o->value.assign(text + valueAt + 1, (size_t)(close - (text + valueAt + 1)));
            o->end = (size_t)(close - text) + 1;
            return fits(*o);
        }
    }
    o->value = token.substr(eq + 1);
    o->end = end;
    return fits(*o);
}

// -key:value, the value quoted or bare, right after the colon or after blanks.
bool shortForm(const char* text, size_t start, size_t end, bool quoted, size_t after, Option* o)
{
    const std::string token(text + start, end - start);
    const size_t colon = token.find(':');
    o->section = kSection;
    o->key = token.substr(1, colon - 1);
    if (quoted) {
        size_t v = colon + 1;
        if (v < token.size() && token[v] == ' ')
            ++v;
        o->value = token.substr(v);
        o->end = after;
        return fits(*o);
    }
    const size_t c = start + colon + 1;
    auto quotedAt = [&](size_t at) {
        if (text[at] != '"')
            return false;
        const char* close = std::strchr(text + at + 1, '"');
        if (!close || close == text + at + 1)
            return false;
        o->value.assign(text + at + 1, (size_t)(close - (text + at + 1)));
        o->end = (size_t)(close - text) + 1;
        return true;
    };
    if (quotedAt(c) || (text[c] == ' ' && quotedAt(c + 1)))
        return fits(*o);
    size_t v = c;
    while (isBlank(text[v]))
        ++v;
    const size_t e = runEnd(text, v);
    o->value.assign(text + v, e - v);
    o->end = e;
    return fits(*o);
}

// The options of section "commandline" that the program reads: the bundle and documents
// folders, the debugger flag and the configuration files.
bool knownCommandLineKey(const std::string& key)
{
    if (strcasecmp(key.c_str(), "rom") == 0 || strcasecmp(key.c_str(), "ram") == 0 ||
        strcasecmp(key.c_str(), "db") == 0)
        return true;
    for (const char* base : {"game-icf", "app-icf"}) {
        const size_t n = std::strlen(base);
        if (key.size() >= n && strncasecmp(key.c_str(), base, n) == 0 &&
            key.find_first_not_of("0123456789", n) == std::string::npos)
            return true;
    }
    return false;
}

// Set while the process's own command line is read for the first time: each option the
// program does not know is named once.
bool g_reportUnknown = false;

}  // namespace

extern "C" {

void ParseCommandLineData(const char* text, s3eBool replace)
{
    if (!text)
        return;
    S3E_TRACE("LOADER", "ParseCommandLineData [%s]\n", text);
    int bare = 1;
    size_t pos = 0;
    for (;;) {
        size_t i = pos;
        while (isBlank(text[i]))
            ++i;
        if (!text[i])
            break;

        // A quoted run, else a run of non-blank characters.
        bool quoted = false;
        size_t start = i;
        size_t end = 0;
        size_t after = 0;
        if (text[i] == '"') {
            const char* close = std::strchr(text + i + 1, '"');
            if (close && close > text + i + 1) {
                quoted = true;
                start = i + 1;
                end = (size_t)(close - text);
                after = end + 1;
            }
        }
        if (!quoted) {
            end = runEnd(text, i);
            after = end;
        }
        // Counted from where the previous option ended, leading blanks and an opening
        // quote included.
        const size_t n = end - pos;
        const std::string token(text + start, end - start);

        Option o;
        bool matched;
        if (n >= 7 && token.compare(0, 2, "--") == 0 && token.find('=') != std::string::npos) {
            matched = longForm(text, start, end, quoted, after, &o);
        } else if (n >= 5 && token[0] == '-' && token.find(':') != std::string::npos) {
            matched = shortForm(text, start, end, quoted, after, &o);
        } else {
            char key[32];
            std::snprintf(key, sizeof(key), "argv[%d]", bare);
            o.section = kSection;
            o.key = key;
            o.value = token;
            o.end = after;
            matched = fits(o);
            if (matched)
                ++bare;
            if (g_reportUnknown)
                s3eDebugNotice_internal("Command line: unknown option \"%s\" (--help lists the options)",
                                        token.c_str());
        }
        if (g_reportUnknown && matched && o.section == kSection && o.key.rfind("argv[", 0) != 0 &&
            !knownCommandLineKey(o.key))
            s3eDebugNotice_internal("Command line: unknown option \"%s\" (--help lists the options)", token.c_str());

        if (matched) {
            S3E_TRACE("LOADER", "setting [%s]  %s=%s\n", o.section.c_str(), o.key.c_str(), o.value.c_str());
            s3eConfigSetString(o.section.c_str(), o.key.c_str(), o.value.c_str(), replace);
            pos = o.end;
        } else {
            pos = after;
        }
    }
    IwDebugClearConfigCache();
}

void s3eConfigReadCommandLineFirst_internal(void)
{
    g_reportUnknown = true;
    InsertCommandLineIntoConfig();
    g_reportUnknown = false;
}

void InsertCommandLineIntoConfig(void)
{
    char line[4096];
    s3eDesktopGetCommandLine(line, (int)sizeof(line));
    ParseCommandLineData(line, S3E_TRUE);
}

}  // extern "C"
