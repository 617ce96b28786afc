// Start-up hooks of the notification and analytics glue and of the review prompt.
#include "s3eServices.h"

#include "s3eDebug.h"

extern "C" {

void s3eFirebaseInit(void) {}

void s3eInAppReviewInit(void) {}

void s3eFirebaseLogCrashContextMessage(const char*) {}

// No crash-report service on this platform: the error goes to the trace, so it is not lost.
void s3eFirebaseLogNonFatalError(const char* channel, const char* message)
{
    s3eDebugTraceLinePrintf("%s: %s", channel ? channel : "", message ? message : "");
}

}  // extern "C"
