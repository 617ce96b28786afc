// Screen-insets module. A desktop window has no safe area and no on-screen keyboard over
// it, so the record stays zero; listeners still hear of it as they would of a change.
#include "s3eScreenInsets.h"

#include "IwDebug.h"
#include "s3eCallbacks.h"

namespace {

const int32 kInsetsCallback = 0;
const int32 kInsetsCallbackMax = 1;

s3eScreenInsetsCallbackData g_insets;

}  // namespace

extern "C" {

s3eScreenInsetsCallbackData s3eScreenInsetsGet(void)
{
    return g_insets;
}

s3eResult s3eScreenInsetsRegister(s3eCallback fn, void* userData)
{
    const s3eResult r =
        s3eCallbacksRegister(S3E_DEVICE_ID_SCREEN_INSETS, kInsetsCallbackMax, kInsetsCallback, fn, userData, S3E_FALSE);
    if (r == S3E_RESULT_SUCCESS && fn) {
        s3eScreenInsetsCallbackData copy = g_insets;
        fn(&copy, userData);
    }
    return r;
}

s3eResult s3eScreenInsetsUnRegister(s3eCallback fn)
{
    return s3eCallbacksUnRegister(S3E_DEVICE_ID_SCREEN_INSETS, kInsetsCallbackMax, kInsetsCallback, fn, nullptr);
}

void s3eScreenInsetsInvokeCallback(void)
{
    s3eScreenInsetsCallbackData copy = g_insets;
    s3eCallbacksEnqueue(S3E_DEVICE_ID_SCREEN_INSETS, kInsetsCallback, &copy, (int32)sizeof copy, nullptr, S3E_FALSE,
                        nullptr, nullptr);
}

void s3eScreenInsetsInitIOS(void)
{
    g_insets = s3eScreenInsetsCallbackData{};
    S3E_TRACE("SCREEN_INSETS", "no safe-area or keyboard insets on this platform");
    s3eScreenInsetsInvokeCallback();
}

}  // extern "C"
