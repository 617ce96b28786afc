/* Handing a link to the system: the desktop opens web pages and mail links. */
#ifndef S3E_OS_EXEC_H
#define S3E_OS_EXEC_H

#include "s3eTypes.h"

S3E_BEGIN_C_DECL

/* Always 1. */
s3eBool s3eOSExecAvailable(void);

/* Opens the URL: 0 when the system took it, 1 otherwise (also for a null or empty URL).
   With exitAfter set the application then ends (s3eDeviceExit). */
s3eResult s3eOSExecExecute(const char* url, s3eBool exitAfter);

/* As s3eOSExecExecute, then, when the URL was refused or empty, the fallback. A fallback
   that does not begin with "http://" or "https://" gives 1 at once: nothing is opened and
   the application does not end. */
s3eResult s3eOSExecExecuteWithFallbackURL(const char* url, const char* fallbackUrl, s3eBool exitAfter);

/* The system's part: only http, https and mailto links reach the desktop's opener; any
   other scheme, and text that is no such URL, gives 1. Opening is asynchronous: 0 says
   only that the opener accepted it. */
s3eResult s3eOSExecExecute_platform(const char* url, s3eBool flag);

/* Test hook: replaces the desktop's opener (0 accepted, else refused); null restores it. */
void s3eOSExecSetOpener_internal(int (*open)(const char* url));

S3E_END_C_DECL

#endif
