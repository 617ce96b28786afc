// Accelerometer module: settings, start and stop, smoothing, and the readers.
#include "s3eAccelerometer.h"

#include "IwDebug.h"
#include "s3eConfig.h"
#include "s3eDevice.h"
#include "s3eError.h"

#include <atomic>

namespace {

// The axes are written by the sampling thread and read by the main thread, each one whole
// word at a time; the three need not come from the same sample.
struct AccelerometerState {
    std::atomic<int32> x{0}, y{0}, z{0};
    bool flipX = false, flipY = false, flipZ = false;
    std::atomic<bool> started{false};
    int32 damping = 0;
    int32 scale = 0;
};

AccelerometerState g_accel;

void resetAccelerometer()
{
    g_accel.x = 0;
    g_accel.y = 0;
    g_accel.z = 0;
    g_accel.flipX = g_accel.flipY = g_accel.flipZ = false;
    g_accel.started = false;
    g_accel.damping = 0;
    g_accel.scale = 0;
}

bool accelerometerReady()
{
    if (s3eDeviceIsInitialised(S3E_DEVICE_INIT_ACCELEROMETER))
        return true;
    s3eErrorSet_internal(S3E_DEVICE_ID_ACCELEROMETER, S3E_ACCELEROMETER_ERR_UNINIT, S3E_ERROR_PRI_NORMAL);
    return false;
}

int32 readAxis(const std::atomic<int32>& axis)
{
    if (!accelerometerReady() || !g_accel.started)
        return 0;
    return axis.load();
}

int32 damped(int32 old, int32 value, int32 d)
{
    return (int32)(((int64)d * old + (int64)(100 - d) * value) / 100);
}

}  // namespace

extern "C" {

s3eResult s3eAccelerometerInit(void)
{
    resetAccelerometer();
    g_accel.flipX = s3eConfigGetBool("AccelFlipX", S3E_FALSE) != 0;
    g_accel.flipY = s3eConfigGetBool("AccelFlipY", S3E_FALSE) != 0;
    g_accel.flipZ = s3eConfigGetBool("AccelFlipZ", S3E_FALSE) != 0;
    if (s3eAccelerometerInit_platform() != S3E_RESULT_SUCCESS) {
        resetAccelerometer();
        return S3E_RESULT_ERROR;
    }
    int32 damping = s3eConfigGet("AccelDampingFactor", 20);
    if (damping >= 100) {
        S3E_ASSERT("S3E", false, "damping factor is greater than 99%%");
        damping = 99;
    } else if (damping < 0) {
        S3E_ASSERT("S3E", false, "damping factor is less than 0");
        damping = 0;
    }
    g_accel.damping = damping;
    g_accel.scale = s3eConfigGet("AccelScaleFactor", 0);
    S3E_TRACE("ACCELEROMETER", "damping=%d scaling=%d", g_accel.damping, g_accel.scale);
    return S3E_RESULT_SUCCESS;
}

void s3eAccelerometerTerminate(void)
{
    if (g_accel.started)
        s3eAccelerometerStop_platform();
    s3eAccelerometerTerminate_platform();
    resetAccelerometer();
}

s3eResult s3eAccelerometerStart(void)
{
    if (!accelerometerReady())
        return S3E_RESULT_ERROR;
    if (g_accel.started)
        return S3E_RESULT_SUCCESS;
    S3E_TRACE("ACCELEROMETER", "Start");
    g_accel.x = 0;
    g_accel.y = 0;
    g_accel.z = -1000;
    const s3eResult r = s3eAccelerometerStart_platform();
    if (r == S3E_RESULT_SUCCESS)
        g_accel.started = true;
    else
        S3E_TRACE("ACCELEROMETER", "failed to start acceleromoter");
    return r;
}

void s3eAccelerometerStop(void)
{
    if (!accelerometerReady())
        return;
    if (!g_accel.started)
        return;
    s3eAccelerometerStop_platform();
    g_accel.started = false;
}

int32 s3eAccelerometerGetX(void)
{
    return readAxis(g_accel.x);
}

int32 s3eAccelerometerGetY(void)
{
    return readAxis(g_accel.y);
}

int32 s3eAccelerometerGetZ(void)
{
    return readAxis(g_accel.z);
}

int32 s3eAccelerometerGetInt(s3eAccelerometerProperty property)
{
    switch (property) {
    case S3E_ACCELEROMETER_AVAILABLE:
        return s3eDeviceIsInitialised(S3E_DEVICE_INIT_ACCELEROMETER) ? 1 : 0;
    case S3E_ACCELEROMETER_ACTIVE:
    case S3E_ACCELEROMETER_UPDATE_RATE:
        return s3eAccelerometerGetInt_platform(property);
    default:
        s3eErrorSet_internal(S3E_DEVICE_ID_ACCELEROMETER, S3E_ACCELEROMETER_ERR_PARAM, S3E_ERROR_PRI_NORMAL);
        return -1;
    }
}

s3eAccelerometerError s3eAccelerometerGetError(void)
{
    return (s3eAccelerometerError)s3eErrorGet(S3E_DEVICE_ID_ACCELEROMETER);
}

const char* s3eAccelerometerGetErrorString(void)
{
    return s3eErrorGetString(S3E_DEVICE_ID_ACCELEROMETER);
}

void s3eAccelerometerUpdate_internal(int32 x, int32 y, int32 z)
{
    if (g_accel.scale != 0) {
        x = (int32)((int64)x * g_accel.scale / 100);
        y = (int32)((int64)y * g_accel.scale / 100);
        z = (int32)((int64)z * g_accel.scale / 100);
    }
    if (g_accel.flipX)
        x = -x;
    if (g_accel.flipY)
        y = -y;
    if (g_accel.flipZ)
        z = -z;
    const int32 d = g_accel.damping;
    g_accel.x = damped(g_accel.x.load(), x, d);
    g_accel.y = damped(g_accel.y.load(), y, d);
    g_accel.z = damped(g_accel.z.load(), z, d);
}

}  // extern "C"
