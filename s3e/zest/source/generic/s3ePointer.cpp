// Pointer and touch module. The positions and button states arrive from the frame pump.
#include "s3ePointer.h"

extern "C" {

s3eResult s3ePointerInit(void)
{
    return S3E_RESULT_SUCCESS;
}

void s3ePointerTerminate(void) {}

s3eResult s3ePointerUpdate(void)
{
    return S3E_RESULT_SUCCESS;
}

void s3ePointerSetPos(int32, int32, int32, int32) {}

void s3ePointerSetButtonState(int32, s3eBool, int32, int32) {}

void s3ePointerSetTouchState(int32, s3eBool, int32, int32, int32) {}

}  // extern "C"
