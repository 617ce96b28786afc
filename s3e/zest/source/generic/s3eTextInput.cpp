// Text-input back end hooks of the frame pump.
#include "s3eTextInput.h"

extern "C" {

void s3eTextInputBackendUpdate(void) {}

s3eBool s3eTextInputHandleSDLEvent(const void*)
{
    return S3E_FALSE;
}

}  // extern "C"
