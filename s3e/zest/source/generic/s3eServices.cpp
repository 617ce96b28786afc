// Start-up hooks of the notification and analytics glue and of the review prompt.
#include "s3eServices.h"

extern "C" {

void s3eFirebaseInit(void) {}

void s3eInAppReviewInit(void) {}

void s3eFirebaseLogCrashContextMessage(const char*) {}

}  // extern "C"
