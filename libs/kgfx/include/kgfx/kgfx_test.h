// What tests can see of kgfx: the frames as the back end ran them, and the pixels the
// GL back end presented.
#ifndef KGFX_KGFX_TEST_H
#define KGFX_KGFX_TEST_H

#include "kgfx/kgfx.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kgfx::test {

// A view that ran, with its settings at the time.
struct RecordedView {
    ViewId id = 0;
    std::string name;
    ViewMode mode = ViewMode::Default;
    uint16_t x = 0, y = 0, width = 0, height = 0;
    uint16_t clearFlags = Clear::None;
    uint32_t clearRgba = 0;
    float clearDepth = 1.0f;
    uint8_t clearStencil = 0;
    uint16_t frameBuffer = kInvalidHandle;
};

struct RecordedFrame {
    uint32_t number = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t resetFlags = 0;
    std::vector<RecordedView> views;  // in the order they ran
};

// The recording back end always records; the GL back end records too while this is on.
// The switch outlives init and shutdown.
void setRecording(bool on);

// The frames recorded since init() or clearFrames(), oldest first; only the latest
// kMaxRecordedFrames are kept.
constexpr size_t kMaxRecordedFrames = 64;
const std::vector<RecordedFrame>& frames();
void clearFrames();

// Called after each frame has been presented, with its number, so a test can act at a
// given frame (end a whole-program run, say). Null removes it; it outlives init and
// shutdown.
using FrameHook = void (*)(uint32_t frameNumber, void* user);
void setFrameHook(FrameHook hook, void* user);

// reset() calls since init().
uint32_t resetCount();

// An image, top row first, 4 bytes per pixel: r, g, b, a.
struct Image {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;

    // 0xRRGGBBAA of a pixel; 0 outside the image.
    uint32_t pixel(uint32_t x, uint32_t y) const
    {
        if (x >= width || y >= height)
            return 0;
        const uint8_t* p = &rgba[((size_t)y * width + x) * 4];
        return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
    }
};

// While on, the GL back end copies each finished back buffer just before presenting it.
// The switch outlives init and shutdown.
void setCaptureBackBuffer(bool on);

// The copy of the last presented frame; it survives shutdown (so a whole-program run can
// be looked at after it ended) and is dropped by init(). False when there is none.
bool backBuffer(Image& out);

}  // namespace kgfx::test

#endif
