// The platform configuration store and its readers.
#include "s3eConfigInternal.h"

#include "IwDebug.h"
#include "IwHashString.h"
#include "s3eDevice.h"
#include "s3eError.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

s3eConfigGlobals g_s3eConfigGlobals;

namespace s3eConfigInternal {

s3eConfigState* state()
{
    return g_s3eConfigGlobals.g_ConfigState;
}

s3eConfigState* CfgState()
{
    s3eConfigState* s = g_s3eConfigGlobals.g_ConfigState;
    S3E_ASSERT_UID("S3E_INTERNAL", 19, s != nullptr, "attempt access config state before s3eConfigInit()");
    return s;
}

uint32 hashOf(const char* section, const char* key)
{
    return IwHashString(key, IwHashString(section));
}

const char* find(uint32 hash)
{
    s3eConfigState* s = state();
    if (!s)
        return nullptr;
    for (const s3eConfigSetting& setting : s->m_Settings) {
        if (setting.m_Hash != hash)
            continue;
        S3E_ASSERT("CORE", setting.m_Offset < s->m_Values.size(), "value offset %u outside the pool (%u)",
                   setting.m_Offset, s->m_Values.size());
        if (setting.m_Offset >= s->m_Values.size())
            return nullptr;
        return &s->m_Values[setting.m_Offset];
    }
    return nullptr;
}

namespace {

// The offset of an equal value already in the pool, else of the value appended; false
// when the pool cannot grow.
bool addValue(s3eConfigState* s, const std::string& value, uint32* offset)
{
    CIwArray<char>& pool = s->m_Values;
    uint32 at = 0;
    while (at < pool.size()) {
        const char* existing = &pool[at];
        const size_t n = strnlen(existing, pool.size() - at);
        if (n == value.size() && std::memcmp(existing, value.data(), n) == 0) {
            *offset = at;
            return true;
        }
        at += (uint32)n + 1;
    }
    const uint32 start = pool.size();
    for (size_t i = 0; i <= value.size(); ++i) {
        if (pool.push_back(i < value.size() ? value[i] : '\0') < 0) {
            pool.truncate(start);
            return false;
        }
    }
    *offset = start;
    return true;
}

}  // namespace

void store(uint32 hash, const char* value, bool replace)
{
    s3eConfigState* s = CfgState();
    if (!s || !value)
        return;
    // A copy: the value may point into the pool, which moves when it grows.
    const std::string text(value);
    for (s3eConfigSetting& setting : s->m_Settings) {
        if (setting.m_Hash != hash)
            continue;
        if (replace) {
            uint32 offset = 0;
            if (addValue(s, text, &offset))
                setting.m_Offset = offset;
        }
        return;
    }
    uint32 offset = 0;
    if (!addValue(s, text, &offset))
        return;
    s3eConfigSetting setting = {hash, offset};
    s->m_Settings.push_back(setting);
}

void setError(int32 code, int32 level)
{
    s3eErrorSet_internal(S3E_DEVICE_ID_CONFIG, code, level);
}

}  // namespace s3eConfigInternal

using namespace s3eConfigInternal;

namespace {

// Copies at most max characters of the text and a NUL.
void copyCut(char* out, const char* text, size_t max)
{
    const size_t n = strnlen(text, max);
    std::memcpy(out, text, n);
    out[n] = 0;
}

s3eResult getStringByHash(uint32 hash, char* value)
{
    const char* found = find(hash);
    if (!found) {
        setError(S3E_CONFIG_ERR_NOT_FOUND, S3E_ERROR_PRI_MINOR);
        return S3E_RESULT_ERROR;
    }
    copyCut(value, found, S3E_CONFIG_STRING_MAX - 1);
    return S3E_RESULT_SUCCESS;
}

// Only the first 127 characters of a value are read as a number.
s3eResult intOfValue(const char* text, int* value)
{
    char head[128];
    copyCut(head, text, sizeof(head) - 1);
    if (s3eConfigGetIntFromString(head, value) != S3E_RESULT_SUCCESS) {
        setError(S3E_CONFIG_ERR_NOT_NUMBER, S3E_ERROR_PRI_MAJOR);
        return S3E_RESULT_ERROR;
    }
    return S3E_RESULT_SUCCESS;
}

s3eResult getIntByHash(uint32 hash, int* value)
{
    const char* found = find(hash);
    if (!found) {
        setError(S3E_CONFIG_ERR_NOT_FOUND, S3E_ERROR_PRI_MINOR);
        return S3E_RESULT_ERROR;
    }
    return intOfValue(found, value);
}

bool startsWithNoCase(const char* text, const char* prefix)
{
    for (; *prefix; ++prefix, ++text)
        if (std::tolower((unsigned char)*text) != *prefix)
            return false;
    return true;
}

// The pair at which a Many lookup found its value, or -1. Lists that run out repeat their
// last entry until both have.
int findMany(const char* const* sections, const char* const* keys, const char** found, const char** section,
             const char** key)
{
    int si = 0;
    int ki = 0;
    for (int pair = 0;; ++pair) {
        if (const char* v = find(hashOf(sections[si], keys[ki]))) {
            *found = v;
            *section = sections[si];
            *key = keys[ki];
            return pair;
        }
        const bool moreSections = sections[si + 1] != nullptr;
        const bool moreKeys = keys[ki + 1] != nullptr;
        if (!moreSections && !moreKeys)
            return -1;
        if (moreSections)
            ++si;
        if (moreKeys)
            ++ki;
    }
}

bool manyArgsValid(const char* const* sections, const char* const* keys, const void* value)
{
    if (!sections || !keys || !value || !sections[0] || !keys[0]) {
        setError(S3E_CONFIG_ERR_PARAM, S3E_ERROR_PRI_NORMAL);
        return false;
    }
    return true;
}

}  // namespace

extern "C" {

s3eResult s3eConfigInit(void)
{
    // A store filled before start-up (tests, an embedding program) is kept.
    s3eInitGlobals(S3E_MODULE_CONFIG, &g_s3eConfigGlobals, sizeof(g_s3eConfigGlobals));
    if (!g_s3eConfigGlobals.g_ConfigState) {
        s3eConfigState* s = new (std::nothrow) s3eConfigState();
        if (!s)
            return S3E_RESULT_ERROR;
        g_s3eConfigGlobals.g_ConfigState = s;
    }
    return S3E_RESULT_SUCCESS;
}

void s3eConfigTerminate(void)
{
    delete g_s3eConfigGlobals.g_ConfigState;
    g_s3eConfigGlobals.g_ConfigState = nullptr;
    s3eFreeGlobals(S3E_MODULE_CONFIG, &g_s3eConfigGlobals, sizeof(g_s3eConfigGlobals));
}

s3eResult s3eConfigGetString(const char* section, const char* key, char* value)
{
    if (!state())
        return S3E_RESULT_ERROR;
    if (!section || !key || !value) {
        setError(S3E_CONFIG_ERR_PARAM, S3E_ERROR_PRI_NORMAL);
        return S3E_RESULT_ERROR;
    }
    return getStringByHash(hashOf(section, key), value);
}

s3eResult s3eConfigGetInt(const char* section, const char* key, int* value)
{
    if (!state())
        return S3E_RESULT_ERROR;
    if (!section || !key || !value) {
        setError(S3E_CONFIG_ERR_PARAM, S3E_ERROR_PRI_NORMAL);
        return S3E_RESULT_ERROR;
    }
    return getIntByHash(hashOf(section, key), value);
}

s3eResult s3eConfigGetIntS3E(const char* key, int* value)
{
    return s3eConfigGetInt("s3e", key, value);
}

s3eResult s3eConfigGetStringS3E(const char* key, char* value)
{
    return s3eConfigGetString("s3e", key, value);
}

int s3eConfigGet(const char* key, int defaultValue)
{
    int v = 0;
    return s3eConfigGetInt("s3e", key, &v) == S3E_RESULT_SUCCESS ? v : defaultValue;
}

s3eBool s3eConfigGetBool(const char* key, s3eBool defaultValue)
{
    return (s3eBool)(s3eConfigGet(key, defaultValue) & 0xff);
}

s3eResult s3eConfigGetStringHash(uint32 hash, char* value)
{
    if (!state())
        return S3E_RESULT_ERROR;
    if (!value) {
        setError(S3E_CONFIG_ERR_PARAM, S3E_ERROR_PRI_NORMAL);
        return S3E_RESULT_ERROR;
    }
    return getStringByHash(hash, value);
}

s3eResult s3eConfigGetIntHash(uint32 hash, int* value)
{
    if (!state())
        return S3E_RESULT_ERROR;
    if (!value) {
        setError(S3E_CONFIG_ERR_PARAM, S3E_ERROR_PRI_NORMAL);
        return S3E_RESULT_ERROR;
    }
    return getIntByHash(hash, value);
}

s3eResult s3eConfigGetStringMany(const char* const* sections, const char* const* keys, char* value)
{
    if (!state())
        return S3E_RESULT_ERROR;
    if (!manyArgsValid(sections, keys, value))
        return S3E_RESULT_ERROR;
    const char* found = nullptr;
    const char* section = nullptr;
    const char* key = nullptr;
    const int pair = findMany(sections, keys, &found, &section, &key);
    if (pair < 0) {
        setError(S3E_CONFIG_ERR_NOT_FOUND, S3E_ERROR_PRI_MINOR);
        return S3E_RESULT_ERROR;
    }
    S3E_ASSERT_UID("DEPRECATED", 21, pair == 0, "ICF setting '%s:%s' is depricated.  Please use '%s:%s' in future",
                   section, key, sections[0], keys[0]);
    copyCut(value, found, S3E_CONFIG_STRING_MAX - 1);
    return S3E_RESULT_SUCCESS;
}

s3eResult s3eConfigGetIntMany(const char* const* sections, const char* const* keys, int* value)
{
    if (!state())
        return S3E_RESULT_ERROR;
    if (!manyArgsValid(sections, keys, value))
        return S3E_RESULT_ERROR;
    const char* found = nullptr;
    const char* section = nullptr;
    const char* key = nullptr;
    const int pair = findMany(sections, keys, &found, &section, &key);
    if (pair < 0) {
        setError(S3E_CONFIG_ERR_NOT_FOUND, S3E_ERROR_PRI_MINOR);
        return S3E_RESULT_ERROR;
    }
    S3E_ASSERT_UID("DEPRECATED", 22, pair == 0, "ICF setting '%s:%s' is depricated.  Please use '%s:%s' in future",
                   section, key, sections[0], keys[0]);
    return intOfValue(found, value);
}

s3eResult s3eConfigGetString2(const char* section, const char* oldSection, const char* key, char* value)
{
    const char* sections[] = {section, oldSection, nullptr};
    const char* keys[] = {key, nullptr};
    if (!section || !oldSection) {
        setError(S3E_CONFIG_ERR_PARAM, S3E_ERROR_PRI_NORMAL);
        return S3E_RESULT_ERROR;
    }
    return s3eConfigGetStringMany(sections, keys, value);
}

s3eResult s3eConfigGetInt2(const char* section, const char* oldSection, const char* key, int* value)
{
    const char* sections[] = {section, oldSection, nullptr};
    const char* keys[] = {key, nullptr};
    if (!section || !oldSection) {
        setError(S3E_CONFIG_ERR_PARAM, S3E_ERROR_PRI_NORMAL);
        return S3E_RESULT_ERROR;
    }
    return s3eConfigGetIntMany(sections, keys, value);
}

s3eResult s3eConfigSetString(const char* section, const char* key, const char* value, s3eBool replace)
{
    if (!CfgState())
        return S3E_RESULT_ERROR;
    if (!section || !key || !value) {
        setError(S3E_CONFIG_ERR_PARAM, S3E_ERROR_PRI_NORMAL);
        return S3E_RESULT_ERROR;
    }
    store(hashOf(section, key), value, replace != 0);
    return S3E_RESULT_SUCCESS;
}

s3eResult s3eConfigGetIntFromString(const char* text, int* value)
{
    if (!text || !value)
        return S3E_RESULT_ERROR;
    while (isSpace(*text))
        ++text;
    if (startsWithNoCase(text, "true") || startsWithNoCase(text, "on")) {
        *value = 1;
        return S3E_RESULT_SUCCESS;
    }
    if (startsWithNoCase(text, "false") || startsWithNoCase(text, "off")) {
        *value = 0;
        return S3E_RESULT_SUCCESS;
    }
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 0);
    if (end == text)
        return S3E_RESULT_ERROR;
    // A 32-bit setting: "0xffffffff" reads as -1.
    *value = (int)(int32)(uint32)(unsigned long long)v;
    return S3E_RESULT_SUCCESS;
}

int s3eConfigGetError(void)
{
    return s3eErrorGet(S3E_DEVICE_ID_CONFIG);
}

const char* s3eConfigGetErrorString(void)
{
    return "";
}

}  // extern "C"
