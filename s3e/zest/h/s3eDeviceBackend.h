// What the device module asks of the operating system back end.
#ifndef S3E_DEVICE_BACKEND_H
#define S3E_DEVICE_BACKEND_H

#include "s3eTypes.h"

S3E_BEGIN_C_DECL
s3eResult s3eDeviceInit_platform(void);
void s3eDeviceTerminate_platform(void);
void s3eDeviceReadConfig_platform(void);
void s3eDeviceTick_platform(void);
void s3eDeviceYield_platform(void);
void s3eDeviceWake_platform(void);
int32 s3eDeviceGetInt_platform(int32 property);
const char* s3eDeviceGetString_platform(int32 property);
void s3eDeviceNetworkCheckStart_platform(void);
void s3eDeviceNetworkCheckStop_platform(void);
/* Physical processor cores, 0 or less when unknown. */
long s3eDevicePhysicalCores_platform(void);
S3E_END_C_DECL

#endif
