/* Accelerometer module: the device's acceleration on three axes in thousandths of the
   standard gravity, smoothed (configurable damping), optionally scaled and with axis flips.
   Values flow only between s3eAccelerometerStart and s3eAccelerometerStop; before that, and
   on a machine without an acceleration sensor, every axis reads 0.

   Settings of section "s3e": "AccelFlipX", "AccelFlipY", "AccelFlipZ" (false),
   "AccelDampingFactor" (20, kept within 0..99), "AccelScaleFactor" (0: no scaling). */
#ifndef S3E_ACCELEROMETER_H
#define S3E_ACCELEROMETER_H

#include "s3eTypes.h"

/* Fixed width: a caller may ask for a property this module does not answer, and gets a
   parameter error. */
typedef enum s3eAccelerometerProperty : int32 {
    S3E_ACCELEROMETER_AVAILABLE = 0,  /* 1 while the module is started */
    S3E_ACCELEROMETER_ACTIVE = 2,     /* the sensor delivers samples */
    S3E_ACCELEROMETER_UPDATE_RATE = 3 /* samples per second */
} s3eAccelerometerProperty;

typedef enum s3eAccelerometerError {
    S3E_ACCELEROMETER_ERR_NONE = 0,
    S3E_ACCELEROMETER_ERR_PARAM = 1,
    S3E_ACCELEROMETER_ERR_UNINIT = 5
} s3eAccelerometerError;

S3E_BEGIN_C_DECL
s3eResult s3eAccelerometerInit(void);
void s3eAccelerometerTerminate(void);
s3eResult s3eAccelerometerStart(void);
void s3eAccelerometerStop(void);
int32 s3eAccelerometerGetX(void);
int32 s3eAccelerometerGetY(void);
int32 s3eAccelerometerGetZ(void);
int32 s3eAccelerometerGetInt(s3eAccelerometerProperty property);
s3eAccelerometerError s3eAccelerometerGetError(void);
const char* s3eAccelerometerGetErrorString(void);

/* ---- The back end (SDL's sensors) ---- */
s3eResult s3eAccelerometerInit_platform(void);
void s3eAccelerometerTerminate_platform(void);
s3eResult s3eAccelerometerStart_platform(void);
void s3eAccelerometerStop_platform(void);
int32 s3eAccelerometerGetInt_platform(s3eAccelerometerProperty property);
/* A sample in thousandths of g, from any thread: scaled, flipped and damped into x, y, z. */
void s3eAccelerometerUpdate_internal(int32 x, int32 y, int32 z);
/* Test hook: with a stand-in sensor, starting succeeds without a device and samples come
   only through s3eAccelerometerUpdate_internal. */
void s3eAccelerometerUseStandInSensor_internal(s3eBool standIn);
S3E_END_C_DECL

#endif
