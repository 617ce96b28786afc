// kgfx: the program's render back end.
//
// A front end holds the view table and everything a frame is made of; frame() hands the
// frame to one of two back ends: OpenGL 3.3 core through the windowing library's GL
// context, or the recording back end (type Noop), which needs neither a window nor GL
// and keeps what each frame did for tests (kgfx_test.h).
//
// Everything is called from the thread that called init().
#ifndef KGFX_KGFX_H
#define KGFX_KGFX_H

#include <cstdarg>
#include <cstdint>

namespace kgfx {

// The numbers are fixed: the platform stores them and the renderer picks its shader
// folder by them.
enum class RendererType : uint8_t {
    Noop = 0,
    Agc = 1,
    Direct3D9 = 2,
    Direct3D11 = 3,
    Direct3D12 = 4,
    Gnm = 5,
    Metal = 6,
    Nvn = 7,
    OpenGLES = 8,
    OpenGL = 9,
    Vulkan = 10,
    Count = 11  // in Init: let the library choose (OpenGL)
};

enum class TextureFormat : uint8_t {
    Unknown,
    A8,
    R8,
    RG8,
    RGB8,
    RGBA8,
    BGRA8,
    RGB5A1,
    RGBA4,
    R5G6B5,
    B5G6R5,
    PTC12,
    PTC12A,
    PTC14,
    PTC14A,
    PTC22,
    PTC24,
    ETC1,
    Count
};

// Reset flags (Init::resolution.reset and reset()).
namespace Reset {
constexpr uint32_t None = 0;
constexpr uint32_t MsaaX2 = 0x10;
constexpr uint32_t MsaaX4 = 0x20;
constexpr uint32_t MsaaX8 = 0x30;
constexpr uint32_t MsaaX16 = 0x40;
constexpr uint32_t MsaaMask = 0x70;
constexpr uint32_t Vsync = 0x80;
constexpr uint32_t MaxAnisotropy = 0x100;
}  // namespace Reset

// View clear flags.
namespace Clear {
constexpr uint16_t None = 0;
constexpr uint16_t Color = 0x1;
constexpr uint16_t Depth = 0x2;
constexpr uint16_t Stencil = 0x4;
}  // namespace Clear

// setDebug flags; the back ends draw no debug overlays, so only None means anything.
namespace Debug {
constexpr uint32_t None = 0;
}

// Codes handed to CallbackI::fatal.
namespace Fatal {
constexpr int32_t DebugCheck = 0;
constexpr int32_t InvalidShader = 1;
constexpr int32_t UnableToInitialize = 2;
constexpr int32_t UnableToCreateTexture = 3;
constexpr int32_t DeviceLost = 4;
}  // namespace Fatal

constexpr uint16_t kInvalidHandle = 0xFFFF;

// What the library reports back to its user. The slots are in this order for good.
class CallbackI {
public:
    virtual ~CallbackI() = 0;
    virtual void fatal(const char* filePath, uint16_t line, int32_t code, const char* text) = 0;
    virtual void traceVargs(const char* filePath, uint16_t line, const char* format, va_list args)
        __attribute__((format(printf, 4, 0))) = 0;
    virtual void profilerBegin(const char* name, uint32_t abgr, const char* filePath, uint16_t line) = 0;
    virtual void profilerBeginLiteral(const char* name, uint32_t abgr, const char* filePath, uint16_t line) = 0;
    virtual void profilerEnd() = 0;
    virtual uint32_t cacheReadSize(uint64_t id) = 0;
    virtual bool cacheRead(uint64_t id, void* data, uint32_t size) = 0;
    virtual void cacheWrite(uint64_t id, const void* data, uint32_t size) = 0;
    virtual void screenShot(const char* filePath, uint32_t width, uint32_t height, uint32_t pitch, const void* data,
                            uint32_t size, bool yflip) = 0;
    virtual void captureBegin(uint32_t width, uint32_t height, uint32_t pitch, TextureFormat format, bool yflip) = 0;
    virtual void captureEnd() = 0;
    virtual void captureFrame(const void* data, uint32_t size) = 0;
};

// Where to draw. The GL back end needs `window` (the windowing library's SDL_Window, which
// must have been created for OpenGL) or a current `context` of the windowing library.
// `nwh` and `ndt` are the native window and display handles, null when the video driver
// has none (offscreen); the back ends do not need them.
struct PlatformData {
    void* ndt = nullptr;
    void* nwh = nullptr;
    void* context = nullptr;
    void* window = nullptr;
};

struct Resolution {
    TextureFormat format = TextureFormat::RGBA8;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t reset = Reset::None;
};

// Per-frame arena sizes in bytes for transient geometry.
struct Limits {
    uint32_t transientVbSize = 8u << 20;
    uint32_t transientIbSize = 2u << 20;
};

struct Init {
    RendererType type = RendererType::Count;
    CallbackI* callback = nullptr;
    Resolution resolution;
    PlatformData platformData;
    Limits limits;
};

struct Caps {
    RendererType rendererType = RendererType::Noop;
    // Clip-space depth runs from -1 to 1 (else 0 to 1).
    bool homogeneousDepth = true;
    // Row 0 of textures and render targets is the bottom one. Both back ends keep every
    // texture and render target top row first, so this is false.
    bool originBottomLeft = false;
    uint16_t maxViews = 256;
    uint32_t maxTextureSize = 0;
};

// Starts the library. Types that are not available here fall back to OpenGL with a
// trace line. False when the back end cannot start (or the library already runs).
bool init(const Init& init);
void shutdown();

// Hands the back end a new window or context (after the window system lost it).
void setPlatformData(const PlatformData& data);

// New back-buffer size and reset flags; Count keeps the format.
void reset(uint32_t width, uint32_t height, uint32_t flags = Reset::None,
           TextureFormat format = TextureFormat::Count);

// Runs the frame (views in ascending id, only those touched or with draws), presents it
// and returns its number: 1 for the first frame after init. 0 when not started.
uint32_t frame();

void setDebug(uint32_t flags);

// The type of the running back end (Noop when not started).
RendererType getRendererType();
// The type's name ("OpenGL", "Metal", ...); "Unknown" for a value out of range.
const char* getRendererName(RendererType type);
// Null when not started.
const Caps* getCaps();

// ---- Views ----

using ViewId = uint16_t;
constexpr uint16_t kMaxViews = 256;

enum class ViewMode : uint8_t {
    Default,         // in submission order, grouped by state
    Sequential,      // in submission order
    DepthAscending,  // stable sort by the depth given to submit
    DepthDescending
};

// Views keep their settings across frames until reset. Ids from kMaxViews on are ignored.
void resetView(ViewId id);
void setViewName(ViewId id, const char* name);
void setViewMode(ViewId id, ViewMode mode);
// Top-left origin, in pixels of the view's target. A width or height of 0 (as after a
// reset) covers the whole target.
void setViewRect(ViewId id, uint16_t x, uint16_t y, uint16_t width, uint16_t height);
// rgba: red in the most significant byte.
void setViewClear(ViewId id, uint16_t flags, uint32_t rgba = 0x000000ff, float depth = 1.0f, uint8_t stencil = 0);
// Makes the view run in this frame even without draws, so that its clear happens.
void touch(ViewId id);

}  // namespace kgfx

#endif
