#include "Kiln/KilnBaseApp.h"

#include "Kiln/Gestures/KilnGestureEngine.h"
#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnImGuiBackend.h"
#include "Kiln/KilnLog.h"
#include "Kiln/KilnParticleEffectManager.h"
#include "Kiln/KilnRenderer.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnSoundSystem.h"
#include "Kiln/KilnString.h"
#include "Kiln/KilnTexture.h"
#include "Kiln/KilnVirtualScreen.h"
#include "Kiln/Network/KilnHttpManager.h"

#include "IwGeomFMat.h"
#include "s3eCallbacks.h"
#include "s3eDevice.h"
#include "s3eKeyboard.h"
#include "s3ePointer.h"
#include "s3eSurface.h"
#include "s3eTimer.h"

namespace Kiln {

uint32_t BaseApp::lastTimingYield = 0;
uint32_t BaseApp::lastTimingUpdate = 0;
uint32_t BaseApp::lastTimingDraw = 0;
uint32_t BaseApp::lastTimingBGFX = 0;
uint32_t BaseApp::lastTimingLateUpdate = 0;
bool BaseApp::shuttingDown = false;

namespace {

const int kSoundChannels = 16;

float frameTimeOf(int rate)
{
    return 1000.0f / (float)rate;
}

uint64_t frameNsOf(int rate)
{
    return rate > 0 ? (1000000000ull + (uint64_t)rate / 2) / (uint64_t)rate : 0;
}

}  // namespace

BaseApp::BaseApp()
{
    CIwFMat& identity = CIwFMat::g_Identity;
    identity.SetZero();
    identity.m[0][0] = identity.m[1][1] = identity.m[2][2] = 1.0f;
    Config::Init2F();
    renderer = new Renderer;
    s3eDeviceRegister(S3E_DEVICE_PAUSE, OnPauseCallback, this);
    s3eDeviceRegister(S3E_DEVICE_UNPAUSE, OnResumeCallback, this);
    s3eDeviceRegister(S3E_DEVICE_EXIT, OnExitCallback, this);
    HttpManager::CreateInstance();
    Singleton<SoundSystem>::CreateInstance()->Init(kSoundChannels);
    Singleton<ResourceManager>::CreateInstance();
    Singleton<ParticleEffectManager>::CreateInstance();
    Singleton<GestureEngine>::CreateInstance()->init();
}

BaseApp::~BaseApp()
{
    s3eDeviceUnRegister(S3E_DEVICE_PAUSE, OnPauseCallback);
    s3eDeviceUnRegister(S3E_DEVICE_UNPAUSE, OnResumeCallback);
    s3eDeviceUnRegister(S3E_DEVICE_EXIT, OnExitCallback);
    Singleton<GestureEngine>::DestroyInstance();
    Singleton<ParticleEffectManager>::DestroyInstance();
    Singleton<ResourceManager>::DestroyInstance();
    if (SoundSystem* sound = Singleton<SoundSystem>::GetIfAny()) {
        sound->Stop();
        sound->Release();
    }
    Singleton<SoundSystem>::DestroyInstance();
    HttpManager::DestroyInstance();
    renderer->Terminate();
    renderer = nullptr;
    // A program started again in this process (a restarted game) begins as the first did.
    ForgetAllTextures();
    shuttingDown = false;
}

void BaseApp::run(BaseGame* g)
{
    g->LoadConfig("rom://config");
    g->LoadOptions("options");
    if (!g->InitWindowWhenDeferred())
        return;
    renderer->Initialize();
    g->SetRenderer(renderer.Get());
    game = g;
    exitDelivered = false;
    g->init();
    Singleton<GestureEngine>::Get()->SetDpi((int)VirtualScreen::GetScreenDPI());

    // Each frame is due one frame time after the one before, on a clock finer than a
    // millisecond; the loop sleeps until then. Nanoseconds on purpose, not whole milliseconds
    // from the previous frame's start: 1000 / 60 ms rounds to 16 or 17, which makes a 60 Hz
    // loop run fast or judder against the display.
    uint64_t last = s3eTimerGetPacingNs_internal();
    float frameTime = frameTimeOf(frameRate);
    uint64_t frameNs = frameNsOf(frameRate);
    // The first frame is due at once: the start has already kept the player waiting, and
    // a frame's sleep before anything is on the screen would only add to it.
    uint64_t due = last;
    bool first = true;
    bool slept = false;
    const auto setRate = [&](int rate) {
        frameRate = rate;
        frameTime = frameTimeOf(rate);
        frameNs = frameNsOf(rate);
    };

    if (!s3eDeviceCheckQuitRequest()) {
        for (;;) {
            if (g->quitRequested)
                break;
            const uint64_t t0 = s3eTimerGetUSTNanoseconds();
            uint64_t now = s3eTimerGetPacingNs_internal();
            if (now < due) {
                slept = true;
                now = s3eDeviceYieldUntil_internal(now, due);
                if (s3eDeviceCheckQuitRequest())
                    break;
                if (now < due)
                    continue;
            }
            // The first frame steps by one frame time, as it did when it came one frame
            // after the start.
            float elapsed = first ? frameTime : (float)(now - last) / 1e6f;
            first = false;
            s3eDeviceYield(0);
            const uint64_t t1 = s3eTimerGetUSTNanoseconds();
            if (resumePending) {
                // The time spent in the background reaches the game once; the frame
                // itself advances by exactly one frame time.
                g->OnResumeUpdate(elapsed - frameTime);
                resumePending = false;
                elapsed = frameTime;
            }
            s3ePointerUpdate();
            s3eKeyboardUpdate();
            Singleton<SoundSystem>::Get()->Update(elapsed);
            HttpManager::update();
            if (g->WantsImGuiFrame())
                ImGui_TEV_NewFrame();
            else
                ImGui_TEV_SkipFrame();
            Singleton<GestureEngine>::Get()->update(elapsed);
            if (!g->update(elapsed))
                break;
            const uint64_t t2 = s3eTimerGetUSTNanoseconds();
            // A frame whose picture is the last one's is neither drawn nor presented.
            const bool held = g->HoldFrame();
            if (!held)
                g->draw(true);
            const uint64_t t3 = s3eTimerGetUSTNanoseconds();
            if (!held)
                s3eSurfaceSwapBuffers();
            const uint64_t t4 = s3eTimerGetUSTNanoseconds();

            if (g->newDefaultFrameRateRequested) {
                g->newDefaultFrameRateRequested = false;
                defaultFrameRate = g->requestedFrameRate;
                setRate(defaultFrameRate);
            }
            if (g->resetFrameRateRequested) {
                g->resetFrameRateRequested = false;
                g->requestedFrameRate = defaultFrameRate;
                setRate(defaultFrameRate);
            }
            if (g->temporaryFrameRateRequested) {
                g->temporaryFrameRateRequested = false;
                setRate(g->requestedFrameRate);
            }

            due = NextFrameDue(due, now, slept, frameNs);
            slept = false;

            const uint64_t t5 = s3eTimerGetUSTNanoseconds();
            lastTimingYield = (uint32_t)(t1 - t0);
            lastTimingUpdate = (uint32_t)(t2 - t1);
            lastTimingDraw = (uint32_t)(t3 - t2);
            lastTimingBGFX = (uint32_t)(t4 - t3);
            lastTimingLateUpdate = (uint32_t)(t5 - t4);
            last = now;
            if (s3eDeviceCheckQuitRequest())
                break;
        }
    }

    // However the loop ended, the game hears of the exit before it is released: that is where
    // it closes its session. A platform quit's notice is still queued (the loop ends before
    // the next yield would deliver it); a quit of the game's own (the exit dialog) has none.
    s3eCallbacksDispatch();
    OnExitMethod();
    shuttingDown = true;
    g->Release();
}

uint64_t BaseApp::NextFrameDue(uint64_t due, uint64_t start, bool slept, uint64_t frameNs)
{
    if (slept && start < due + frameNs)
        return due + frameNs;
    return start + frameNs;
}

void BaseApp::OnPauseMethod()
{
    LogInfo(String::Wrap("App"), String::Wrap("Paused"));
    if (paused)
        return;
    paused = true;
    if (game)
        game->OnPauseMethod();
}

void BaseApp::OnResumeMethod()
{
    LogInfo(String::Wrap("App"), String::Wrap("Resumed"));
    if (!paused)
        return;
    paused = false;
    resumePending = true;
    if (game)
        game->OnResumeMethod();
}

void BaseApp::OnExitMethod()
{
    // Once: a second quit request queues a second notice.
    if (game && !exitDelivered) {
        exitDelivered = true;
        game->OnExitMethod();
    }
}

int32_t BaseApp::OnPauseCallback(void*, void* userData)
{
    static_cast<BaseApp*>(userData)->OnPauseMethod();
    return 1;
}

int32_t BaseApp::OnResumeCallback(void*, void* userData)
{
    static_cast<BaseApp*>(userData)->OnResumeMethod();
    return 1;
}

int32_t BaseApp::OnExitCallback(void*, void* userData)
{
    static_cast<BaseApp*>(userData)->OnExitMethod();
    return 1;
}

void BaseApp::ResetToDefaultFrameRate()
{
    frameRate = defaultFrameRate;
    if (game)
        game->requestedFrameRate = defaultFrameRate;
}

}  // namespace Kiln
