// What tests can see of kgfx: the frames as the back end ran them, and the pixels the
// GL back end presented.
#ifndef KGFX_KGFX_TEST_H
#define KGFX_KGFX_TEST_H

#include "kgfx/kgfx.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kgfx::test {

// Bytes of a frame's geometry, as submitted. They stay in the block the frame was built in,
// which lives while a recorded draw or a copy of one refers to it: a busy frame is recorded
// without a pass over its vertices. Compared by their bytes.
class RecordedBytes {
public:
    RecordedBytes() = default;
    RecordedBytes(std::shared_ptr<const uint8_t> block, size_t offset, size_t size)
        : block_(std::move(block)), offset_(offset), size_(block_ ? size : 0)
    {
    }
    const uint8_t* data() const { return block_ ? block_.get() + offset_ : nullptr; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const uint8_t* begin() const { return data(); }
    const uint8_t* end() const { return block_ ? data() + size_ : nullptr; }
    uint8_t operator[](size_t i) const { return data()[i]; }
    bool operator==(const RecordedBytes& other) const;

private:
    std::shared_ptr<const uint8_t> block_;
    size_t offset_ = 0;
    size_t size_ = 0;
};

// A texture bound to a draw.
struct RecordedTexture {
    uint8_t stage = 0;
    std::string sampler;  // the sampler uniform's name ("" for an invalid uniform)
    uint16_t samplerUniform = kInvalidHandle;  // its handle
    uint16_t texture = kInvalidHandle;
    std::string textureName;
    uint32_t flags = 0;  // the sampler flags in effect (the texture's own when none given)
};

// A uniform value set for a draw (the last value set for that uniform).
struct RecordedUniform {
    std::string name;
    UniformType type = UniformType::Count;
    uint16_t num = 0;
    std::vector<float> values;  // 4 per Vec4, 16 per Mat4 (column-major)
};

// One draw as it ran.
struct RecordedDraw {
    uint16_t program = kInvalidHandle;
    std::string vertexShader;  // the shaders' names (setName), "" when unnamed
    std::string fragmentShader;
    uint64_t state = 0;
    uint32_t depth = 0;
    bool scissored = false;
    uint16_t scissorX = 0, scissorY = 0, scissorWidth = 0, scissorHeight = 0;
    bool hasTransform = false;
    float transform[16] = {};
    VertexLayout layout;
    uint32_t numVertices = 0;
    RecordedBytes vertices;                 // numVertices * layout stride bytes, as submitted
    std::vector<uint16_t> indices;          // empty when drawn without an index buffer
    std::vector<RecordedTexture> textures;  // by ascending stage
    std::vector<RecordedUniform> uniforms;  // in the order first set
    // Which names of objects the shader and texture names above were copied under: a slot
    // recorded again, by the same program and bindings under the same names, keeps its copies
    // without reading the objects' names, which lie out of the caches in a frame.
    uint64_t namesVersion = 0;

    // Component `c` of attribute `a` of vertex `v`, decoded to a float (normalised
    // integers as 0..1); 0 when absent.
    float attribute(uint32_t v, Attrib a, uint8_t c) const;
    const RecordedUniform* uniform(const std::string& name) const;
    const RecordedTexture* textureAt(uint8_t stage) const;
};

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
    std::vector<RecordedDraw> draws;  // in the order they ran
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
// kMaxRecordedFrames are kept. Tests read the last frame or compare it with the one before;
// a longer history held a copy of every vertex of every kept frame, which a busy scene run
// headless paid for in memory and in copies to storage long out of the caches.
constexpr size_t kMaxRecordedFrames = 2;
const std::vector<RecordedFrame>& frames();
void clearFrames();

// Called after each frame has been presented, with its number, so a test can act at a
// given frame (end a whole-program run, say). Null removes it; it outlives init and
// shutdown.
using FrameHook = void (*)(uint32_t frameNumber, void* user);
void setFrameHook(FrameHook hook, void* user);

// Frames left unrun because they repeated the one the window showed, since init.
uint32_t framesRepeated();
// Frames drawn only where they differed from the one the window showed, over its picture.
uint32_t framesDrawnInPart();
// reset() calls since init().
uint32_t resetCount();

// Objects alive now. `memoryBlocks` counts blocks made by alloc() or copy() and neither
// consumed nor released; it is kept apart from init and shutdown.
struct LiveCounts {
    uint32_t textures = 0;
    uint32_t frameBuffers = 0;
    uint32_t shaders = 0;
    uint32_t programs = 0;
    uint32_t uniforms = 0;
    uint32_t memoryBlocks = 0;
};
LiveCounts liveCounts();

// While on, the recording back end keeps the pixels of the textures made from then on, for
// texture() to give. Off by default; the switch outlives init and shutdown.
void setKeepTexturePixels(bool on);

// What the library knows of a live texture. The recording back end also gives its pixels
// (as uploaded, rows top first, in the texture's format) when it was made while they were
// kept; otherwise, and on the GL back end, `pixels` is empty. False for a handle that is
// not alive.
struct TextureRecord {
    std::string name;
    TextureInfo info;
    uint64_t flags = 0;
    std::vector<uint8_t> pixels;
};
bool texture(TextureHandle handle, TextureRecord& out);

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

// While on, the GL back end draws the back buffer only in the frames it captures (while
// setCaptureBackBuffer is on): the other frames run only their views into frame buffers and
// are presented undrawn, and keepLastFrame keeps none of them. For a test that looks at a
// few pictures of a long run in the software renderer, where drawing the back buffer of
// every frame is most of the run's time. Off by default; it outlives init and shutdown.
void setDrawOnlyCapturedFrames(bool on);

// The copy of the last presented frame; it survives shutdown (so a whole-program run can
// be looked at after it ended) and is dropped by init(). False when there is none.
bool backBuffer(Image& out);

// The GL back end's frame buffer as drawn so far, top row first. False for the
// recording back end and for invalid handles.
bool readFrameBuffer(FrameBufferHandle handle, Image& out);

}  // namespace kgfx::test

#endif
