// The accelerometer's back end over SDL's sensors: the first acceleration sensor, read by a
// sampling thread every 50 ms. A machine without one (a desktop, the tests) cannot start,
// so the axes keep reading 0.
#include "s3eAccelerometer.h"

#include "IwDebug.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

const double kAccelIntervalSeconds = 0.05;

struct AccelBackend {
    bool sensorsUp = false;
    bool standIn = false;
    SDL_Sensor* sensor = nullptr;
    std::thread sampler;
    std::mutex lock;
    std::condition_variable wake;
    bool stopping = false;
    std::atomic<bool> active{false};
};

AccelBackend g_accelBackend;

SDL_Sensor* openAccelerationSensor()
{
    const int n = SDL_NumSensors();
    for (int i = 0; i < n; ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL)
            return SDL_SensorOpen(i);
    return nullptr;
}

// SDL gives m/s² with gravity pointing up out of a device lying face up; the program's
// convention (z = -1000 when lying flat) has the opposite sign.
int32 toMilliG(float metresPerSecond2)
{
    return (int32)(-metresPerSecond2 / SDL_STANDARD_GRAVITY * 1000.0f);
}

void sampleLoop()
{
    const auto interval = std::chrono::duration<double>(kAccelIntervalSeconds);
    std::unique_lock<std::mutex> hold(g_accelBackend.lock);
    while (!g_accelBackend.stopping) {
        hold.unlock();
        SDL_SensorUpdate();
        float v[3] = {};
        if (SDL_SensorGetData(g_accelBackend.sensor, v, 3) == 0)
            s3eAccelerometerUpdate_internal(toMilliG(v[0]), toMilliG(v[1]), toMilliG(v[2]));
        hold.lock();
        g_accelBackend.wake.wait_for(hold, interval, [] { return g_accelBackend.stopping; });
    }
}

}  // namespace

extern "C" {

s3eResult s3eAccelerometerInit_platform(void)
{
    S3E_TRACE("ACCELEROMETER", "s3eResult s3eAccelerometerInit_platform()");
    // The sensor service comes up at the first start: while it is up, every event pump also
    // polls its sensors, which a game that never starts the accelerometer would pay for in
    // each frame.
    return S3E_RESULT_SUCCESS;
}

void s3eAccelerometerTerminate_platform(void)
{
    S3E_TRACE("ACCELEROMETER", "void s3eAccelerometerTerminate_platform()");
    s3eAccelerometerStop_platform();
    if (g_accelBackend.sensorsUp)
        SDL_QuitSubSystem(SDL_INIT_SENSOR);
    g_accelBackend.sensorsUp = false;
}

s3eResult s3eAccelerometerStart_platform(void)
{
    S3E_TRACE("ACCELEROMETER", "s3eResult s3eAccelerometerStart_platform()");
    if (g_accelBackend.standIn) {
        g_accelBackend.active = true;
        return S3E_RESULT_SUCCESS;
    }
    // No sensor service counts as no sensor, not as a failed module.
    if (!g_accelBackend.sensorsUp)
        g_accelBackend.sensorsUp = SDL_InitSubSystem(SDL_INIT_SENSOR) == 0;
    if (!g_accelBackend.sensorsUp || g_accelBackend.sampler.joinable())
        return g_accelBackend.sampler.joinable() ? S3E_RESULT_SUCCESS : S3E_RESULT_ERROR;
    g_accelBackend.sensor = openAccelerationSensor();
    if (!g_accelBackend.sensor)
        return S3E_RESULT_ERROR;
    g_accelBackend.stopping = false;
    g_accelBackend.active = true;
    g_accelBackend.sampler = std::thread(sampleLoop);
    return S3E_RESULT_SUCCESS;
}

void s3eAccelerometerStop_platform(void)
{
    S3E_TRACE("ACCELEROMETER", "void s3eAccelerometerStop_platform()");
    g_accelBackend.active = false;
    if (g_accelBackend.sampler.joinable()) {
        {
            std::lock_guard<std::mutex> hold(g_accelBackend.lock);
            g_accelBackend.stopping = true;
        }
        g_accelBackend.wake.notify_all();
        g_accelBackend.sampler.join();
    }
    if (g_accelBackend.sensor)
        SDL_SensorClose(g_accelBackend.sensor);
    g_accelBackend.sensor = nullptr;
}

int32 s3eAccelerometerGetInt_platform(s3eAccelerometerProperty property)
{
    S3E_TRACE("ACCELEROMETER", "int32 s3eAccelerometerGetInt_platform(s3eAccelerometerProperty)");
    if (property == S3E_ACCELEROMETER_ACTIVE)
        return g_accelBackend.active ? 1 : 0;
    return (int32)(1.0 / kAccelIntervalSeconds);
}

void s3eAccelerometerUseStandInSensor_internal(s3eBool standIn)
{
    g_accelBackend.standIn = standIn != 0;
}

}  // extern "C"
