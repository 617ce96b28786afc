/* The review prompt: asks the system to show its rating and review prompt. No answer comes
   back. This system has no store to review in, so the prompt is never shown. */
#ifndef S3E_IN_APP_REVIEW_H
#define S3E_IN_APP_REVIEW_H

#include "s3eTypes.h"

S3E_BEGIN_C_DECL
void s3eInAppReviewInit(void);
/* 1 when this call placed the request (at most once per run), else 0. */
s3eBool s3eInAppReviewShowRateUsDialog(void);
/* Accepted (0); the callback is never called. */
s3eResult s3eInAppReviewRequestResultCallbackRegister(s3eCallback fn, void* userData);
s3eResult s3eInAppReviewRequestResultCallbackUnregister(s3eCallback fn);
S3E_END_C_DECL

#endif
