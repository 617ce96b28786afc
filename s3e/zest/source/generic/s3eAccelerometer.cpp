// Accelerometer module. A desktop has none to start.
#include "s3eAccelerometer.h"

extern "C" {

s3eResult s3eAccelerometerInit(void)
{
    return S3E_RESULT_SUCCESS;
}

void s3eAccelerometerTerminate(void) {}

}  // extern "C"
