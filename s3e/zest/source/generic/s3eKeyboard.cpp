// Keyboard module: one state byte per key code, advanced once per frame.
#include "s3eKeyboard.h"

#include "s3eCallbacks.h"
#include "s3eError.h"

#include <cstring>

namespace {

struct KeyboardGlobals {
    bool started;
    uint8 live[S3E_KEY_COUNT];
    uint8 frame[S3E_KEY_COUNT];
};

KeyboardGlobals g;

void queueKeyEvent(int32 key, bool down)
{
    s3eKeyboardEvent event = {key, down ? 1 : 0};
    s3eCallbacksEnqueue(S3E_DEVICE_ID_KEYBOARD, S3E_KEYBOARD_KEY_EVENT, &event, sizeof event, nullptr, S3E_FALSE,
                        nullptr, nullptr);
}

}  // namespace

extern "C" {

s3eResult s3eKeyboardInit(void)
{
    std::memset(&g, 0, sizeof g);
    g.started = true;
    return S3E_RESULT_SUCCESS;
}

void s3eKeyboardTerminate(void)
{
    std::memset(&g, 0, sizeof g);
}

s3eResult s3eKeyboardUpdate(void)
{
    if (!g.started)
        return S3E_RESULT_ERROR;
    std::memcpy(g.frame, g.live, sizeof g.frame);
    // The edge bits last one frame.
    for (uint8& s : g.live)
        s &= S3E_KEY_STATE_DOWN;
    return S3E_RESULT_SUCCESS;
}

void s3eKeyboardSetKeyState(int32 key, s3eBool down)
{
    if (!g.started || key <= 0 || key >= S3E_KEY_COUNT)
        return;
    uint8& s = g.live[key];
    if (down) {
        if (s & S3E_KEY_STATE_DOWN)
            return;  // repeated down: no event
        s |= S3E_KEY_STATE_DOWN | S3E_KEY_STATE_PRESSED;
    } else {
        if (!(s & S3E_KEY_STATE_DOWN))
            return;  // lone up: no event
        s = (uint8)((s & ~S3E_KEY_STATE_DOWN) | S3E_KEY_STATE_RELEASED);
    }
    queueKeyEvent(key, down);
}

void s3eKeyboardClear(s3eBool sendReleases)
{
    if (!g.started)
        return;
    if (sendReleases)
        for (int32 key = 0; key < 200; ++key)
            if (g.frame[key] & S3E_KEY_STATE_DOWN)
                queueKeyEvent(key, false);
    std::memset(g.live, 0, sizeof g.live);
    std::memset(g.frame, 0, sizeof g.frame);
}

int32 s3eKeyboardGetState(int32 key)
{
    if (!g.started || key <= 0 || key >= S3E_KEY_COUNT)
        return 0;
    return g.frame[key];
}

int32 s3eKeyboardGetKeyState(int32 key)
{
    if (!g.started || key <= 0 || key >= S3E_KEY_COUNT)
        return 0;
    return g.live[key];
}

}  // extern "C"
