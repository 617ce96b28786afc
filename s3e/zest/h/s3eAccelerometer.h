/* Accelerometer module. */
#ifndef S3E_ACCELEROMETER_H
#define S3E_ACCELEROMETER_H

#include "s3eTypes.h"

S3E_BEGIN_C_DECL
s3eResult s3eAccelerometerInit(void);
void s3eAccelerometerTerminate(void);
S3E_END_C_DECL

#endif
