/* Text-input back end hooks used by the frame pump. */
#ifndef S3E_TEXT_INPUT_H
#define S3E_TEXT_INPUT_H

#include "s3eTypes.h"

S3E_BEGIN_C_DECL
void s3eTextInputBackendUpdate(void);
/* True when the text-input module takes the window-system event. */
s3eBool s3eTextInputHandleSDLEvent(const void* sdlEvent);
S3E_END_C_DECL

#endif
