// The review prompt on this system: there is no store whose review request could be
// placed, which is the case of a system too old for it. Every request answers "not shown".
#include "s3eInAppReview.h"

#include "IwDebug.h"

extern "C" {

void s3eInAppReviewInit(void) {}

s3eBool s3eInAppReviewShowRateUsDialog(void)
{
    S3E_TRACE("INAPPREVIEW", "Not supported iOS version. Available for iOS 16 and newer.");
    return S3E_FALSE;
}

s3eResult s3eInAppReviewRequestResultCallbackRegister(s3eCallback, void*)
{
    return S3E_RESULT_SUCCESS;
}

s3eResult s3eInAppReviewRequestResultCallbackUnregister(s3eCallback)
{
    return S3E_RESULT_SUCCESS;
}

}  // extern "C"
