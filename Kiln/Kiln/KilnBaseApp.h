// The application object: owns the frame loop and the process-wide engine services.
#ifndef KILN_BASE_APP_H
#define KILN_BASE_APP_H

#include "Kiln/KilnRefCount.h"

#include <cstdint>

namespace Kiln {

class BaseGame;
class Renderer;

class BaseApp : public RefCount {
public:
    BaseApp();
    ~BaseApp() override;

    // The frame loop; returns when it has ended.
    virtual void run(BaseGame* game);
    virtual void OnPauseMethod();
    virtual void OnResumeMethod();
    virtual void OnExitMethod();

    static int32_t OnPauseCallback(void* systemData, void* userData);
    static int32_t OnResumeCallback(void* systemData, void* userData);
    static int32_t OnExitCallback(void* systemData, void* userData);

    void ResetToDefaultFrameRate();

    int GetDefaultFrameRate() const { return defaultFrameRate; }
    int GetFrameRate() const { return frameRate; }
    Renderer* GetRenderer() const { return renderer.Get(); }
    bool IsPaused() const { return paused; }

    // When the frame after one due at `due` and started at `start` is due. A frame that the
    // loop slept for keeps the schedule, so that late wake-ups do not lower the rate, as long
    // as the next one is still ahead; one whose wait was cut short by the work before it
    // (an overrun) starts the schedule again, so no frame is shortened to catch up.
    static uint64_t NextFrameDue(uint64_t due, uint64_t start, bool slept, uint64_t frameNs);

    // Nanoseconds spent in each phase of the last frame (low 32 bits).
    static uint32_t lastTimingYield;
    static uint32_t lastTimingUpdate;
    static uint32_t lastTimingDraw;
    static uint32_t lastTimingBGFX;
    static uint32_t lastTimingLateUpdate;
    // Set from the end of the loop until the application is gone; textures then leave the
    // renderer's objects alone.
    static bool shuttingDown;

private:
    int32_t defaultFrameRate = 60;
    int32_t frameRate = 60;
    Ptr<Renderer> renderer;
    BaseGame* game = nullptr;
    bool paused = false;
    bool resumePending = false;
    // The game has heard the exit notice.
    bool exitDelivered = false;
};

}  // namespace Kiln

#endif
