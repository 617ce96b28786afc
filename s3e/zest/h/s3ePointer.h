/* Pointer and touch module. */
#ifndef S3E_POINTER_H
#define S3E_POINTER_H

#include "s3eTypes.h"

S3E_BEGIN_C_DECL
s3eResult s3ePointerInit(void);
void s3ePointerTerminate(void);
s3eResult s3ePointerUpdate(void);
/* Touch id -1 is the mouse. */
void s3ePointerSetPos(int32 x, int32 y, int32 touchId, int32 pressure);
void s3ePointerSetButtonState(int32 button, s3eBool pressed, int32 x, int32 y);
void s3ePointerSetTouchState(int32 touchId, s3eBool pressed, int32 x, int32 y, int32 pressure);
S3E_END_C_DECL

#endif
