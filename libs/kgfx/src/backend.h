// What the front end hands a back end, and the back-end interface.
#ifndef KGFX_SRC_BACKEND_H
#define KGFX_SRC_BACKEND_H

#include "kgfx/kgfx.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace kgfx {

constexpr uint8_t kMaxTextureStages = 8;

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

struct TextureBinding {
    uint16_t sampler = kInvalidHandle;  // uniform
    uint16_t texture = kInvalidHandle;
    uint32_t flags = 0;  // effective sampler flags
};

struct Rect16 {
    uint16_t x = 0, y = 0, width = 0, height = 0;
};

// A uniform value given to a draw: `num` elements starting at `offset` in the frame's
// float store.
struct UniformValue {
    uint16_t uniform = kInvalidHandle;
    uint16_t num = 0;
    uint32_t offset = 0;
};

struct PendingDraw;

// One queued draw. Offsets count into the frame's stores. The fields are ordered so that
// none needs padding: a frame's draws are read again by the recording or the back end after
// the caches have gone cold.
struct Draw {
    Draw() = default;
    // The draw put together since the last submit, its uniform values up to `uniformEnd`.
    Draw(ViewId view, uint32_t depth, uint16_t program, const PendingDraw& pending, uint32_t uniformEnd);

    ViewId view = 0;
    uint16_t program = kInvalidHandle;
    uint16_t scissor = UINT16_MAX;  // index into Frame::scissors
    bool indexed = false;
    uint8_t textureMask = 0;  // stages bound
    uint32_t depth = 0;
    uint32_t transform = UINT32_MAX;  // index of a matrix in Frame::transforms
    uint64_t state = State::Default;
    VertexLayout layout;
    uint32_t vertexOffset = 0;  // bytes into the vertex arena
    uint32_t numVertices = 0;
    uint32_t firstIndex = 0;  // 16-bit indices into the index arena
    uint32_t numIndices = 0;
    uint32_t uniformBegin = 0, uniformEnd = 0;  // into Frame::uniforms
    std::array<TextureBinding, kMaxTextureStages> textures;
};

// A frame as the back end runs it: the views that run, in ascending id, each with its
// settings as they were when frame() was called and its draws in execution order.
struct FrameView {
    ViewId id = 0;
    const ViewState* state = nullptr;
    uint32_t firstDraw = 0;  // into Frame::order
    uint32_t numDraws = 0;
};

struct Frame {
    uint32_t number = 0;
    Resolution resolution;
    std::vector<FrameView> views;
    std::vector<Draw> draws;      // in submission order
    std::vector<uint32_t> order;  // indices into draws, view by view in execution order
    std::vector<Rect16> scissors;
    std::vector<float> transforms;  // 16 per matrix
    std::vector<UniformValue> uniforms;
    std::vector<float> uniformFloats;
    const uint8_t* vertexData = nullptr;
    uint32_t vertexSize = 0;  // bytes used this frame
    const uint8_t* indexData = nullptr;
    uint32_t indexSize = 0;
};

// A copy of a rendered image, top row first, 4 bytes per pixel (r, g, b, a).
struct Pixels {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;
};

enum class ShaderStage : uint8_t { Vertex, Fragment };

// A uniform as a shader declares it; `handle` is the front end's shared handle.
struct ShaderUniform {
    uint16_t handle = kInvalidHandle;
    std::string name;
    UniformType type = UniformType::Count;
    uint16_t num = 0;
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
    // into captured first (left empty by back ends without one). Without drawBackBuffer only
    // the views into frame buffers run, and the back buffer is presented as it was. With
    // `changed`, the frame draws only onto the back buffer and differs from the one shown only
    // within those rectangles of it (top left first, none overlapping): it may be drawn only
    // there over the shown one's picture; true when it was.
    virtual bool submit(const Frame& frame, bool capture, Pixels& captured, bool drawBackBuffer, const Rect16* changed,
                        uint32_t numChanged) = 0;
    // Copies the picture of the frame just presented (see keepLastFrame); presentLast
    // shows it again, with capture as in submit, until the next frame; false without one.
    // Whether the window still shows the last frame submitted, so that a frame repeating it
    // command for command may leave it there instead of drawing and swapping it again.
    virtual bool showsLastFrame() const { return false; }
    virtual void keepLast() = 0;
    virtual bool presentLast(bool capture, Pixels& captured) = 0;

    // Objects, by the front end's handle index. `data` holds every pixel of level 0,
    // rows packed top first (null: no contents); false when the back end cannot make it.
    virtual bool createTexture(uint16_t idx, const TextureInfo& info, uint64_t flags, const uint8_t* data) = 0;
    // Packed rows of the rectangle, in the texture's format.
    virtual void updateTexture(uint16_t idx, uint16_t x, uint16_t y, uint16_t width, uint16_t height,
                               const uint8_t* data) = 0;
    virtual void destroyTexture(uint16_t idx) = 0;
    // Pixels as kept by the back end (only the recording back end keeps them).
    virtual bool texturePixels(uint16_t idx, std::vector<uint8_t>& out) = 0;
    virtual bool createFrameBuffer(uint16_t idx, uint16_t texture) = 0;
    virtual void destroyFrameBuffer(uint16_t idx) = 0;
    virtual bool readFrameBuffer(uint16_t idx, Pixels& out) = 0;
    virtual bool createShader(uint16_t idx, ShaderStage stage, const char* text, uint32_t size) = 0;
    virtual void destroyShader(uint16_t idx) = 0;
    virtual bool createProgram(uint16_t idx, uint16_t vsh, uint16_t fsh,
                               const std::vector<ShaderUniform>& uniforms) = 0;
    virtual void destroyProgram(uint16_t idx) = 0;
};

std::unique_ptr<Backend> createRecordingBackend();
std::unique_ptr<Backend> createGlBackend();
// Whether the recording back end keeps the pixels of the textures made and updated now
// (a test asked for them: test::setKeepTexturePixels).
bool recordingKeepsTexturePixels();

// Trace through the user's callback (nothing without one).
void trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Bytes of level 0 of a texture of that size and format (0 for formats without a size).
uint32_t textureLevelSize(TextureFormat format, uint32_t width, uint32_t height);

}  // namespace kgfx

#endif
