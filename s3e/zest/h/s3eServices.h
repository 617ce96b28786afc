/* Start-up hooks of the notification/analytics glue and the review prompt. */
#ifndef S3E_SERVICES_H
#define S3E_SERVICES_H

#include "s3eTypes.h"

S3E_BEGIN_C_DECL
void s3eFirebaseInit(void);
void s3eInAppReviewInit(void);
/* A context line for crash reports. */
void s3eFirebaseLogCrashContextMessage(const char* message);
/* Records a non-fatal error under a channel with the crash-report service. */
void s3eFirebaseLogNonFatalError(const char* channel, const char* message);
S3E_END_C_DECL

#endif
