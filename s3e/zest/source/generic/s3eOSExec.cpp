// Opening URLs: the traces and the exit around the system's part.
#include "s3eOSExec.h"

#include "IwDebug.h"
#include "s3eDevice.h"

#include <cstring>

namespace {

// Shared by both entry points. It hands exitAfter on to the system's part but does not exit
// itself; the callers do that.
s3eResult tryURL(const char* url, s3eBool exitAfter)
{
    S3E_TRACE("DEVICE", "s3eOSExecExecute [%d] '%s'", (int)exitAfter, url);
    const s3eResult r = s3eOSExecExecute_platform(url, exitAfter);
    S3E_TRACE("DEVICE", "s3eOSExecExecute -> %d", (int)r);
    return r;
}

// The comparison is case-sensitive, so a scheme in capitals is refused.
bool isWebURL(const char* url)
{
    return std::strncmp(url, "http://", 7) == 0 || std::strncmp(url, "https://", 8) == 0;
}

}  // namespace

extern "C" {

s3eBool s3eOSExecAvailable(void)
{
    return S3E_TRUE;
}

// An empty or null URL returns before the exit. Past that check, exitAfter ends the program
// whether or not the URL opened.
s3eResult s3eOSExecExecute(const char* url, s3eBool exitAfter)
{
    if (!url || !*url)
        return S3E_RESULT_ERROR;
    const s3eResult r = tryURL(url, exitAfter);
    if (exitAfter)
        s3eDeviceExit(0);
    return r;
}

s3eResult s3eOSExecExecuteWithFallbackURL(const char* url, const char* fallbackUrl, s3eBool exitAfter)
{
    // A null fallback is allowed, but one that is not a web address, including an empty string,
    // rejects the whole call before the main URL is tried.
    if (fallbackUrl && !isWebURL(fallbackUrl))
        return S3E_RESULT_ERROR;
    // Starting from an error lets a missing main URL lead straight to the fallback.
    s3eResult r = S3E_RESULT_ERROR;
    if (url && *url)
        r = tryURL(url, exitAfter);
    if (fallbackUrl && r == S3E_RESULT_ERROR) {
        S3E_TRACE("DEVICE", "s3eOSExecExecute fallback url '%s'", fallbackUrl);
        r = s3eOSExecExecute_platform(fallbackUrl, exitAfter);
        S3E_TRACE("DEVICE", "s3eOSExecExecute -> '%d'", (int)r);
    }
    if (exitAfter)
        s3eDeviceExit(0);
    return r;
}

}  // extern "C"
