/* Surface module: the render surface on the window. */
#ifndef S3E_SURFACE_H
#define S3E_SURFACE_H

#include "s3eTypes.h"

S3E_BEGIN_C_DECL
s3eResult s3eSurfaceInit(void);
void s3eSurfaceTerminate(void);
void s3eSurfaceSwapBuffers(void);
/* Surface pixels per window point (1 before it is known). */
float s3eSurfaceToWindowRatio(void);
int32 s3eSurfaceGetWidth(void);
int32 s3eSurfaceGetHeight(void);
void s3eSurfaceNotifyWindowChange(void);
void s3eSurfaceContextLost(void);
/* Surface properties. */
#define S3E_SURFACE_DEVICE_ORIENTATION_LOCK 14
int32 s3eSurfaceGetInt(int32 property);
s3eResult s3eSurfaceSetInt(int32 property, int32 value);
S3E_END_C_DECL

#endif
