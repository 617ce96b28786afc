// What the front end hands a back end, and the back-end interface.
#ifndef KGFX_SRC_BACKEND_H
#define KGFX_SRC_BACKEND_H

#include "kgfx/kgfx.h"

#include <memory>
#include <string>
#include <vector>

namespace kgfx {

// One view's settings as the front end keeps them across frames.
struct ViewState {
    std::string name;
    ViewMode mode = ViewMode::Default;
    uint16_t x = 0, y = 0, width = 0, height = 0;
    uint16_t clearFlags = Clear::None;
    uint32_t clearRgba = 0x000000ff;
    float clearDepth = 1.0f;
    uint8_t clearStencil = 0;
    // The frame buffer the view draws into; kInvalidHandle is the back buffer.
    uint16_t frameBuffer = kInvalidHandle;
};

// A frame as the back end runs it: the views that run, in ascending id, each with its
// settings as they were when frame() was called.
struct FrameView {
    ViewId id = 0;
    const ViewState* state = nullptr;
};

struct Frame {
    uint32_t number = 0;
    Resolution resolution;
    std::vector<FrameView> views;
};

// A copy of a rendered image, top row first, 4 bytes per pixel (r, g, b, a).
struct Pixels {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual RendererType type() const = 0;
    // Fills what the back end can do into caps; false when it cannot start.
    virtual bool init(const Init& init, Caps& caps) = 0;
    virtual void shutdown() = 0;
    virtual void setPlatformData(const PlatformData& data) = 0;
    virtual void reset(const Resolution& resolution) = 0;
    // Runs the frame and presents it; with capture set, copies the finished back buffer
    // into captured first (left empty by back ends without one).
    virtual void submit(const Frame& frame, bool capture, Pixels& captured) = 0;
};

std::unique_ptr<Backend> createRecordingBackend();
std::unique_ptr<Backend> createGlBackend();

// Trace through the user's callback (nothing without one).
void trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace kgfx

#endif
