// Opening URLs on Linux: the desktop's opener (SDL_OpenURL) gets web and mail links only.
// A URL is outside input, and the opener would start whatever program is registered for a
// "file:" path or any other scheme.
#include "s3eOSExec.h"

#include <SDL.h>

#include <cctype>
#include <cstring>
#include <strings.h>

namespace {

int (*g_opener)(const char*) = nullptr;

bool schemeIs(const char* url, size_t length, const char* scheme)
{
    return std::strlen(scheme) == length && strncasecmp(url, scheme, length) == 0;
}

// An http or https URL with a host, or a mailto URL with an address; no blanks or control
// characters anywhere.
bool openable(const char* url)
{
    for (const unsigned char* p = (const unsigned char*)url; *p; ++p)
        if (*p <= 0x20 || *p == 0x7f)
            return false;
    const char* colon = std::strchr(url, ':');
    if (!colon || colon == url || !std::isalpha((unsigned char)url[0]))
        return false;
    const size_t length = (size_t)(colon - url);
    const char* rest = colon + 1;
    if (schemeIs(url, length, "http") || schemeIs(url, length, "https"))
        return rest[0] == '/' && rest[1] == '/' && rest[2] && !std::strchr("/?#", rest[2]);
    if (schemeIs(url, length, "mailto"))
        return rest[0] != 0;
    return false;
}

}  // namespace

extern "C" {

s3eResult s3eOSExecExecute_platform(const char* url, s3eBool flag)
{
    (void)flag;
    if (!url || !openable(url))
        return S3E_RESULT_ERROR;
    const int r = g_opener ? g_opener(url) : SDL_OpenURL(url);
    return r == 0 ? S3E_RESULT_SUCCESS : S3E_RESULT_ERROR;
}

void s3eOSExecSetOpener_internal(int (*open)(const char* url))
{
    g_opener = open;
}

}  // extern "C"
