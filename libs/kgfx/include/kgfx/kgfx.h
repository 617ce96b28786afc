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

// What the GL driver reads as a context is made: where it rasterises in software, twice as
// many raster threads as the process may run on cores (at most 16), unless the environment
// names a count already. init() calls it for the GL back end; a program that makes its own
// context calls it before, from its one thread, as it changes the environment.
void prepareGlDriver();

// New back-buffer size and reset flags; Count keeps the format.
void reset(uint32_t width, uint32_t height, uint32_t flags = Reset::None, TextureFormat format = TextureFormat::Count);

// Runs the frame (views in ascending id, only those touched or with draws), presents it
// and returns its number: 1 for the first frame after init. 0 when not started. A frame that
// repeats the last one command for command, with no texture, frame buffer or program changed
// since, is not run again where the window still shows the last one (GL): its number is
// counted all the same.
uint32_t frame();

// Ends a frame in which nothing was drawn or touched by leaving the screen as the last frame
// left it: nothing is run or presented, and the frame is counted as one that repeated the
// last. For a caller that knows its picture has not changed (an idle screen between its
// steps), so that it need not build the frame's commands only to find them unchanged. False,
// with nothing done, when the last frame's picture cannot stand for this one: something was
// drawn or touched in this frame, no frame has run yet, a texture, frame buffer or program
// changed since, or the window lost its picture; the caller then draws the frame and calls
// frame() as usual.
bool holdFrame();

// The next frame runs and is presented even if it repeats the last (the window system lost
// the window's picture: uncovered, moved to another screen).
void redrawNextFrame();

// For a window that must be painted while the program draws nothing (uncovered while
// paused): keepLastFrame copies the picture of the frame just presented, and presentLast
// presents that copy again, without running a frame or changing the frame number. The
// copy is taken from the back buffer, which still holds the frame where the window system
// copies at a swap (the software renderer, the offscreen driver); elsewhere it may hold
// an earlier frame. presentLast is false when there is no copy since the last frame (the
// recording back end never has one) or the library is not started.
void keepLastFrame();
bool presentLast();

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
    Default,         // in submission order (draws are not regrouped by state here)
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

// ---- Handles ----
//
// 16-bit indices into the library's tables; kInvalidHandle (0xFFFF) is no object.

struct TextureHandle {
    uint16_t idx = kInvalidHandle;
};
struct FrameBufferHandle {
    uint16_t idx = kInvalidHandle;
};
struct ShaderHandle {
    uint16_t idx = kInvalidHandle;
};
struct ProgramHandle {
    uint16_t idx = kInvalidHandle;
};
struct UniformHandle {
    uint16_t idx = kInvalidHandle;
};

constexpr bool isValid(TextureHandle h)
{
    return h.idx != kInvalidHandle;
}
constexpr bool isValid(FrameBufferHandle h)
{
    return h.idx != kInvalidHandle;
}
constexpr bool isValid(ShaderHandle h)
{
    return h.idx != kInvalidHandle;
}
constexpr bool isValid(ProgramHandle h)
{
    return h.idx != kInvalidHandle;
}
constexpr bool isValid(UniformHandle h)
{
    return h.idx != kInvalidHandle;
}

// Draws into the frame buffer instead of the back buffer; an invalid handle goes back to
// the back buffer. A view rectangle of width or height 0 covers the frame buffer.
void setViewFrameBuffer(ViewId id, FrameBufferHandle handle);

// ---- Memory blocks ----
//
// The way data is handed to the library. A block handed to a call that takes a
// `const Memory*` (textures, shaders) belongs to the library from then on, whether the
// call succeeds or not; a block never handed over is given back with release(). Blocks
// can be made and released while the library is not started (image decoding does).
struct Memory {
    uint8_t* data = nullptr;
    uint32_t size = 0;
};

// A block of `size` bytes, contents undefined. Null only when memory runs out.
const Memory* alloc(uint32_t size);
// A block holding a copy of `size` bytes from `data`.
const Memory* copy(const void* data, uint32_t size);
// Frees a block that was never handed to the library. Null is ignored.
void release(const Memory* mem);

// ---- Textures ----

// Texture creation flags and sampler flags share one 64-bit word. The sampler part (the
// low 32 bits) is also what setTexture takes; kSamplerUseTextureFlags there means "the
// flags the texture was created with".
namespace Sampler {
constexpr uint32_t None = 0;  // repeat, linear filtering
constexpr uint32_t UMirror = 0x1;
constexpr uint32_t UClamp = 0x2;
constexpr uint32_t UBorder = 0x3;
constexpr uint32_t UMask = 0x3;
constexpr uint32_t VMirror = 0x4;
constexpr uint32_t VClamp = 0x8;
constexpr uint32_t VBorder = 0xC;
constexpr uint32_t VMask = 0xC;
constexpr uint32_t WMirror = 0x10;
constexpr uint32_t WClamp = 0x20;
constexpr uint32_t WBorder = 0x30;
constexpr uint32_t WMask = 0x30;
constexpr uint32_t UvwClamp = UClamp | VClamp | WClamp;
constexpr uint32_t MinPoint = 0x40;
constexpr uint32_t MinAnisotropic = 0x80;
constexpr uint32_t MinMask = 0xC0;
constexpr uint32_t MagPoint = 0x100;
constexpr uint32_t MagAnisotropic = 0x200;
constexpr uint32_t MagMask = 0x300;
constexpr uint32_t MipPoint = 0x400;
constexpr uint32_t MipMask = 0x400;
constexpr uint32_t Point = MinPoint | MagPoint | MipPoint;
constexpr uint32_t Mask = 0x7FF;
}  // namespace Sampler

constexpr uint32_t kSamplerUseTextureFlags = 0xFFFFFFFFu;

namespace Texture {
constexpr uint64_t None = 0;
// The texture can be drawn into through a frame buffer.
constexpr uint64_t RenderTarget = uint64_t(1) << 36;
}  // namespace Texture

struct TextureInfo {
    TextureFormat format = TextureFormat::Unknown;
    uint32_t storageSize = 0;  // bytes of all mips and layers
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t depth = 0;
    uint16_t numLayers = 0;
    uint8_t numMips = 0;
    uint8_t bitsPerPixel = 0;
    bool cubeMap = false;
};

// Fills `info` for a texture of that size and format. Compressed formats are sized by
// their blocks (4x4 for ETC1 and the 4-bit PTC kinds, 8x4 for the 2-bit ones).
void calcTextureSize(TextureInfo& info, uint16_t width, uint16_t height, uint16_t depth, bool cubeMap, bool hasMips,
                     uint16_t numLayers, TextureFormat format);

// A 2D texture, rows top first. With `mem` the texture is immutable and `mem` holds all
// its pixels (rows packed); without, its contents are undefined until updateTexture2D.
// Formats that cannot be made here (Unknown, the PTC kinds; ETC1 where the driver has no
// support) and sizes of 0 or above the maximum give an invalid handle. `mem` is consumed.
TextureHandle createTexture2D(uint16_t width, uint16_t height, bool hasMips, uint16_t numLayers, TextureFormat format,
                              uint64_t flags = Texture::None, const Memory* mem = nullptr);

// Writes a rectangle of a texture made without contents. `pitch` is the bytes from one
// row of `mem` to the next; UINT16_MAX means packed rows. A rectangle that leaves the
// texture, or too small a block, changes nothing. `mem` is consumed.
void updateTexture2D(TextureHandle handle, uint16_t layer, uint8_t mip, uint16_t x, uint16_t y, uint16_t width,
                     uint16_t height, const Memory* mem, uint16_t pitch = UINT16_MAX);

// Debug names (recorded, and traced with failures).
void setName(TextureHandle handle, const char* name);
void destroy(TextureHandle handle);

// ---- Frame buffers ----

// A frame buffer drawing into the given colour texture(s); only one attachment is
// supported. With `destroyTextures` the frame buffer owns the textures and destroys them
// with itself. Invalid when a texture is invalid or cannot be drawn into.
FrameBufferHandle createFrameBuffer(uint8_t num, const TextureHandle* attachments, bool destroyTextures = false);
void setName(FrameBufferHandle handle, const char* name);
void destroy(FrameBufferHandle handle);

// ---- Shaders, programs, uniforms ----
//
// A shader is GLSL 330 core text whose first line is "//!kgfx vertex" or
// "//!kgfx fragment". Its uniforms are its lines of the form "uniform <type> <name>;"
// (or "<name>[count];") with the types sampler2D, vec4 and mat4. Names starting with
// "kgfx_" belong to the library (kgfx_modelViewProj: the draw's transform) and are not
// listed. The vertex inputs are a_position (location 0), a_color0 (1), a_texcoord0 (2).

enum class UniformType : uint8_t { Sampler, Vec4, Mat4, Count };

struct UniformInfo {
    char name[256] = {};
    UniformType type = UniformType::Count;
    uint16_t num = 0;  // array size
};

// Invalid (with a trace line) when the text lacks the first line or declares a uniform
// of an unknown type. `mem` is consumed.
ShaderHandle createShader(const Memory* mem);
// The shader's uniforms in declaration order. Copies up to `max` handles into `uniforms`
// and returns how many the shader has (0 for an invalid handle).
uint16_t getShaderUniforms(ShaderHandle handle, UniformHandle* uniforms = nullptr, uint16_t max = 0);
void setName(ShaderHandle handle, const char* name);
void destroy(ShaderHandle handle);

// Links a vertex and a fragment shader. With `destroyShaders` the program takes the
// shaders over and destroys them when it is destroyed (also when linking fails). Invalid
// when a shader is invalid, of the wrong stage, or the pair does not link.
ProgramHandle createProgram(ShaderHandle vsh, ShaderHandle fsh, bool destroyShaders = false);
void destroy(ProgramHandle handle);

// Uniforms are shared by name: every shader that declares "msk" hands out the same
// handle, which lives as long as one such shader does. An invalid handle leaves `info`
// untouched.
void getUniformInfo(UniformHandle handle, UniformInfo& info);

// ---- Vertex layouts ----

enum class Attrib : uint8_t {
    Position,   // a_position
    Color0,     // a_color0
    TexCoord0,  // a_texcoord0
    Count
};

enum class AttribType : uint8_t { Uint8, Float, Count };

// The layout of one vertex: begin(), add() in memory order, end().
class VertexLayout {
public:
    VertexLayout& begin();
    // `normalized`: integers read as 0..1 (Uint8 colours).
    VertexLayout& add(Attrib attrib, uint8_t num, AttribType type, bool normalized = false);
    void end();

    bool has(Attrib attrib) const { return num_[(int)attrib] != 0; }
    uint16_t getOffset(Attrib attrib) const { return offset_[(int)attrib]; }
    uint8_t getNum(Attrib attrib) const { return num_[(int)attrib]; }
    AttribType getType(Attrib attrib) const { return type_[(int)attrib]; }
    bool isNormalized(Attrib attrib) const { return normalized_[(int)attrib]; }
    uint16_t getStride() const { return stride_; }
    uint32_t getSize(uint32_t num) const { return num * stride_; }
    uint32_t getHash() const { return hash_; }

private:
    uint32_t hash_ = 0;
    uint16_t stride_ = 0;
    uint16_t offset_[(int)Attrib::Count] = {};
    uint8_t num_[(int)Attrib::Count] = {};
    AttribType type_[(int)Attrib::Count] = {};
    bool normalized_[(int)Attrib::Count] = {};
};

// ---- Transient geometry ----
//
// Carved each frame out of two arenas (Init::limits), given back by frame(). Successive
// allocations are contiguous; a vertex allocation starts at a multiple of its stride, so
// startVertex counts vertices from the arena's start and a following allocation of the
// same layout begins at startVertex + the previous count when nothing came between.

struct TransientVertexBuffer {
    uint8_t* data = nullptr;
    uint32_t size = 0;         // bytes
    uint32_t startVertex = 0;  // in vertices of `layout`
    uint16_t stride = 0;
    VertexLayout layout;
};

struct TransientIndexBuffer {
    uint8_t* data = nullptr;
    uint32_t size = 0;        // bytes
    uint32_t startIndex = 0;  // in 16-bit indices
};

// How many of `num` vertices (indices) an allocation could get now: `num`, or fewer
// when the arena is nearly full.
uint32_t getAvailTransientVertexBuffer(uint32_t num, const VertexLayout& layout);
uint32_t getAvailTransientIndexBuffer(uint32_t num);
// False, with `tvb` (`tib`) emptied, when fewer than `num` are available or `num` is 0.
bool allocTransientVertexBuffer(TransientVertexBuffer* tvb, uint32_t num, const VertexLayout& layout);
bool allocTransientIndexBuffer(TransientIndexBuffer* tib, uint32_t num);
// Grows or shrinks `tvb` (`tib`) in place to `num` vertices (indices), so that a batcher
// can reserve a chunk, append to it draw by draw and give the unused tail back. Only the
// arena's latest allocation can change; false, leaving the buffer as it was, for any
// other buffer, when the arena lacks the room or when `num` is 0.
bool resizeTransientVertexBuffer(TransientVertexBuffer* tvb, uint32_t num);
bool resizeTransientIndexBuffer(TransientIndexBuffer* tib, uint32_t num);

// ---- Draw state ----

namespace State {
constexpr uint64_t WriteR = 0x1;
constexpr uint64_t WriteG = 0x2;
constexpr uint64_t WriteB = 0x4;
constexpr uint64_t WriteA = 0x8;
constexpr uint64_t WriteRgb = WriteR | WriteG | WriteB;
constexpr uint64_t WriteMask = WriteRgb | WriteA;

// Blend factors, 4 bits each; the function is off while all four fields are 0.
constexpr uint64_t BlendOne = 0x1;
constexpr uint64_t BlendSrcAlpha = 0x2;
constexpr uint64_t BlendInvSrcAlpha = 0x3;
constexpr uint64_t BlendDstColor = 0x4;
constexpr uint64_t BlendInvSrcColor = 0x5;
constexpr int BlendShift = 12;
constexpr uint64_t BlendMask = uint64_t(0xFFFF) << BlendShift;
// Colour source and destination factors, then alpha's; the equation is always add.
constexpr uint64_t blendFunctionSeparate(uint64_t srcRgb, uint64_t dstRgb, uint64_t srcAlpha, uint64_t dstAlpha)
{
    return (srcRgb | dstRgb << 4 | srcAlpha << 8 | dstAlpha << 12) << BlendShift;
}
constexpr uint64_t blendFunction(uint64_t src, uint64_t dst)
{
    return blendFunctionSeparate(src, dst, src, dst);
}

// Primitive type, bits 48-50: the value 0 (triangle list) to 4.
constexpr int PtShift = 48;
constexpr uint64_t PtTriangles = uint64_t(0) << PtShift;
constexpr uint64_t PtTriStrip = uint64_t(1) << PtShift;
constexpr uint64_t PtLines = uint64_t(2) << PtShift;
constexpr uint64_t PtLineStrip = uint64_t(3) << PtShift;
constexpr uint64_t PtPoints = uint64_t(4) << PtShift;
constexpr uint64_t PtMask = uint64_t(7) << PtShift;

// Multisampling; accepted and ignored (see Reset).
constexpr uint64_t Msaa = uint64_t(1) << 56;

constexpr uint64_t Default = WriteRgb | WriteA | Msaa;  // 0x010000000000000F
}  // namespace State

// What the next submit() draws with. Everything set here is forgotten by submit().

// Scissor in pixels of the view's target, top-left origin. Returns the rectangle's index
// in this frame's scissor cache (the same rectangle gives the same index within a
// frame), UINT16_MAX when the cache is full.
uint16_t setScissor(uint16_t x, uint16_t y, uint16_t width, uint16_t height);
// A rectangle cached earlier in this frame; UINT16_MAX (or an index not handed out this
// frame) draws unclipped.
void setScissor(uint16_t cache);

// The draw's transform (kgfx_modelViewProj): `num` 4x4 column-major float matrices, of
// which the first is used. Returns the index in this frame's transform cache.
uint32_t setTransform(const void* mtx, uint16_t num = 1);

// Vertices from a transient buffer: `numVertices` from `startVertex` (counted within the
// buffer); UINT32_MAX takes all of it. Only stream 0 exists.
void setVertexBuffer(uint8_t stream, const TransientVertexBuffer* tvb, uint32_t startVertex = 0,
                     uint32_t numVertices = UINT32_MAX);
// Indices from a transient buffer (relative to the bound vertex range); without index
// buffer the vertices are drawn in order.
void setIndexBuffer(const TransientIndexBuffer* tib, uint32_t firstIndex = 0, uint32_t numIndices = UINT32_MAX);

// The state word (State::*) and the blend-factor colour (unused by the blend factors
// offered, kept for the call's shape).
void setState(uint64_t state, uint32_t rgba = 0);

// Values of a Vec4 or Mat4 uniform, `num` elements (UINT16_MAX: the uniform's own count).
void setUniform(UniformHandle handle, const void* value, uint16_t num = 1);
// Binds a texture to a sampler stage (0-7) and its sampler uniform. `flags`: sampler
// flags, or kSamplerUseTextureFlags for the texture's own.
void setTexture(uint8_t stage, UniformHandle sampler, TextureHandle texture, uint32_t flags = kSamplerUseTextureFlags);

// Queues a draw with the bound state into the view and forgets the bound state. Views
// in DepthAscending mode run their draws sorted by `depth` (ties in submission order);
// other modes run them in submission order. An invalid program draws nothing (but the
// draw is still recorded). Without a vertex buffer nothing is queued.
void submit(ViewId id, ProgramHandle program, uint32_t depth = 0);

// ---- Matrices ----

enum class Handedness : uint8_t { Left, Right };

// An orthographic projection into `result` (16 floats, column-major) mapping left..right
// to x -1..1, bottom..top to y -1..1 and near..far to z -1..1 (`homogeneousNdc`) or 0..1;
// `offset` is added to x's translation. Left-handed looks down +z.
void mtxOrtho(float* result, float left, float right, float bottom, float top, float near, float far, float offset,
              bool homogeneousNdc, Handedness handedness = Handedness::Left);

}  // namespace kgfx

#endif
