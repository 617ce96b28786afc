// The renderer: the engine's only drawing path. A batching 2D renderer over kgfx: callers
// fill the current render state and hand it primitives; the renderer transforms, colours
// and UV-maps the vertices on the CPU, collects them in one of two open batches and
// submits a batch as one draw call whenever the state changes in a way the GPU sees.
// Main thread only.
#ifndef KILN_RENDERER_H
#define KILN_RENDERER_H

#include "Kiln/KilnRect.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnRenderState.h"
#include "Kiln/KilnShaderManager.h"

#include "IwColour.h"
#include "IwGeomFVec2.h"
#include "IwGeomFVec3.h"
#include "kgfx/kgfx.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Kiln {

enum RendererUVRotationType { NoRotation = 0, Rot90 = 1, Rot180 = 2, Rot270 = 3 };

// Vertex layout 0.
struct VertexPCT {
    float x, y, z;
    CIwColour colour;
    float u, v;
};
// Vertex layout 1.
struct VertexP2CT {
    float x, y;
    CIwColour colour;
    float u, v;
};
static_assert(sizeof(VertexPCT) == 24 && sizeof(VertexP2CT) == 20, "the back end's layouts");

// A sprite's rectangle, in code that the callers of Renderer::DrawRect inline: across a
// call per sprite the batch's counts would wait in memory, each sprite for the stores of
// the one before.
namespace SpriteRect {

typedef float Float4 __attribute__((vector_size(16)));
typedef int32_t Int4 __attribute__((vector_size(16)));

// The pointer, with nothing the compiler may assume about the object it points into: reads
// through it take only the bytes they name. Clang otherwise widens a read of a field to
// sixteen bytes of the object around it, and a wide read that overlaps a field the caller
// has just stored (a texture handle or the colour, set before most draws) waits until that
// store reaches the cache instead of taking its value from it.
template <class T>
inline const T* Exact(const T* p)
{
    asm("" : "+r"(p));
    return p;
}

// Whether the model's axes are exactly those of the identity (a -0 counts as not).
inline bool IsIdentity(const float* m)
{
    // Columns x and y with the first float of the next: 1 0 0 0 twice, then z's 1.
    Int4 first, second;
    std::memcpy(&first, m, sizeof first);
    std::memcpy(&second, m + 4, sizeof second);
    uint32_t z;
    std::memcpy(&z, m + 8, sizeof z);
    const Int4 unitX = {0x3F800000, 0, 0, 0};
#if defined(__SSE2__)
    // The top bits of the comparison's sixteen bytes in one instruction.
    return z == 0x3F800000u && _mm_movemask_epi8(__m128i((first == unitX) & (second == unitX))) == 0xFFFF;
#else
    const Int4 differ = (first ^ unitX) | (second ^ unitX);
    uint64_t halves[2];
    std::memcpy(halves, &differ, sizeof halves);
    return z == 0x3F800000u && (halves[0] | halves[1]) == 0;
#endif
}

// The quad of layout 0 from its corners moved already, (x0, y0, x1, y1), the z and colour
// bits that all four share, (z, colour, z, colour), and the corners' texture coordinates two
// to a register.
inline void FillMoved(uint8_t* out, Float4 moved, Float4 tail, Float4 uv01, Float4 uv23)
{
    const auto vertex = [&](uint32_t i, Float4 head, Float4 uv, bool high) {
        uint8_t* v = out + i * sizeof(VertexPCT);
        std::memcpy(v, &head, sizeof head);
#if defined(__SSE2__)
        __m64* at = reinterpret_cast<__m64*>(v + offsetof(VertexPCT, u));
        high ? _mm_storeh_pi(at, __m128(uv)) : _mm_storel_pi(at, __m128(uv));
#else
        std::memcpy(v + offsetof(VertexPCT, u), reinterpret_cast<const uint8_t*>(&uv) + (high ? 8 : 0), 8);
#endif
    };
    vertex(0, __builtin_shufflevector(moved, tail, 0, 1, 4, 5), uv01, false);
    vertex(1, __builtin_shufflevector(moved, tail, 2, 1, 4, 5), uv01, true);
    vertex(2, __builtin_shufflevector(moved, tail, 2, 3, 4, 5), uv23, false);
    vertex(3, __builtin_shufflevector(moved, tail, 0, 3, 4, 5), uv23, true);
}

// The quad of layout 0 of the rectangle under a model that only moves it: (corner +
// translation) + offset lane by lane, for the two x and the two y at once, z from 0 (the
// offset's z, -0, would keep it as it is), the colour's bits after z, and the corners'
// texture coordinates from `uvs`, two floats each.
inline void Fill(uint8_t* out, float x0, float y0, float x1, float y1, const RenderState& s, const float uvs[8])
{
    const float* m = Exact(s.model);
    // The state mixes public fields and the private key, which makes offsetof conditionally
    // supported; both our compilers support it for a class without virtual bases.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    static_assert(offsetof(RenderState, offsetY) == offsetof(RenderState, offsetX) + sizeof(float),
                  "the offset is a pair");
#pragma GCC diagnostic pop
    float offset[2];
    std::memcpy(offset, Exact(&s.offsetX), sizeof offset);
    const Float4 moved = (Float4{x0, y0, x1, y1} + Float4{m[9], m[10], m[9], m[10]}) +
                         Float4{offset[0], offset[1], offset[0], offset[1]};
    float colour;
    std::memcpy(&colour, Exact(&s.colour), sizeof colour);
    const float z = 0.0f + m[11];
    const Float4 tail = {z, colour, z, colour};
    // The coordinates two vertices to a register, each stored from its half.
    Float4 uv01, uv23;
    std::memcpy(&uv01, uvs, sizeof uv01);
    std::memcpy(&uv23, uvs + 4, sizeof uv23);
    FillMoved(out, moved, tail, uv01, uv23);
}

}  // namespace SpriteRect

// A render target: one colour texture and a frame buffer over it.
class Framebuffer {
public:
    Framebuffer(uint16_t width, uint16_t height, uint64_t textureFlags, kgfx::TextureFormat format);
    ~Framebuffer();
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;

    // 0 until creation succeeded.
    uint16_t width = 0;
    uint16_t height = 0;
    kgfx::TextureHandle texture;
    kgfx::FrameBufferHandle frameBuffer;
};

class Renderer : public Video, public RefCount {
public:
    static constexpr uint32_t kDeferredVertexBytes = 24576;
    static constexpr uint32_t kDeferredIndexCount = 1536;

    Renderer();
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Builds the vertex layouts; once, after the back end has started.
    void Initialize();
    // Resets the current render state and the states of batches that hold draws.
    void Cleanup();
    void Terminate();
    bool IsInitialized() const { return initialized; }

    // ---- Frame and views ----
    // Starts the frame on view 0 (null: the back buffer), cleared to transparent black or
    // to `clear`.
    void Begin(Framebuffer* target);
    void Begin(Framebuffer* target, CIwColour clear);
    // A new view drawing into `target`; it clears only when `clear` is given.
    uint16_t AddView(Framebuffer* target, const CIwColour* clear = nullptr);
    // A view id for code that sets its view up itself.
    uint16_t AllocView() { return nextView++; }
    void SetExistingView(uint16_t view, Framebuffer* target);
    void SetRenderTarget(Framebuffer* target);
    void End();
    void DrawBatch();
    void SubmitPrimaryBatch();
    void SubmitDeferredBatch();
    // Room in the current view's submission order for draws that other code submits.
    void InjectExternalDrawCalls(uint32_t n) { drawCallCounter += n; }

    uint16_t GetView() const { return currentView; }
    Framebuffer* GetRenderTarget() const { return renderTarget; }
    bool IsRenderToTexture() const { return renderTarget != nullptr; }
    // The whole current render target in pixels.
    const RectT<int>& GetViewRect() const { return viewRect; }
    int32_t GetSurfaceWidth() const;
    int32_t GetSurfaceHeight() const;
    int32_t GetScreenWidth() const;
    int32_t GetScreenHeight() const;
    kgfx::RendererType getRendererType() const;
    static const CIwFVec2* GetRectUVs(int rotation);

    // ---- Drawing, with currentState ----
    // Without indices the vertices are drawn in order. Without uvs a textured draw uses
    // rectUVs. With singleColour every vertex takes the first colour.
    void DrawPrimitive(PrimitiveType type, int32_t count, const CIwFVec3* positions, const CIwFVec2* uvs,
                       const CIwColour* colours, bool singleColour, int32_t indexCount = 0,
                       const uint16_t* indices = nullptr);
    // Positions from three float arrays with strides in floats (0 repeats one value).
    // Indices are required.
    void DrawPrimitiveAdvanced(PrimitiveType type, const float* xs, uint64_t xStride, const float* ys, uint64_t yStride,
                               const float* zs, uint64_t zStride, uint64_t count, const CIwFVec2* uvs,
                               const CIwColour* colours, bool singleColour, const uint16_t* indices,
                               uint64_t indexCount);
    void DrawTriangles(int32_t count, const CIwFVec3* positions, const CIwFVec2* uvs, const CIwColour* colours,
                       bool singleColour, int32_t indexCount = 0, const uint16_t* indices = nullptr);
    void DrawLines(int32_t count, const CIwFVec3* positions, const CIwColour* colours, bool singleColour,
                   int32_t indexCount = 0, const uint16_t* indices = nullptr);
    void DrawLineStrip(int32_t count, const CIwFVec3* positions, const CIwColour* colours, bool singleColour,
                       int32_t indexCount = 0, const uint16_t* indices = nullptr);
    void DrawQuad(const CIwFVec3 positions[4], const CIwFVec2 uvs[4], const CIwColour* colours, bool singleColour);
    void DrawQuad(const CIwFVec2 positions[4], const CIwFVec2 uvs[4], const CIwColour* colours, bool singleColour);
    // The quad (x0, y0), (x1, y0), (x1, y1), (x0, y1) at z 0 in one colour, as DrawQuad draws
    // it: a sprite's or a glyph's rectangle, whose corners need not be stored first.
    void DrawRect(float x0, float y0, float x1, float y1, const CIwFVec2 uvs[4] = nullptr);
    // A rectangle and its texture coordinates: the quad DrawRect draws, with the corners'
    // coordinates (u0, v0), (u1, v0), (u1, v1), (u0, v1).
    struct TexturedRect {
        float x0, y0, x1, y1;
        float u0, v0, u1, v1;
    };
    // The rectangles' quads in one colour as one DrawPrimitive of triangles draws them (each
    // quad's indices 0, 1, 2, 0, 2, 3 after the quads before): a run of glyphs, in a third of
    // the bytes of their corners.
    void DrawRects(const TexturedRect* rects, uint32_t count);

    // Reserves room for a draw in one of the batches; false drops the draw.
    bool PreDraw(PrimitiveType type, uint32_t vertexCount, uint32_t indexCount, uint8_t*& vertices, uint16_t*& indices,
                 uint32_t*& batchVertexCount, uint32_t*& batchIndexCount);
    void SubmitBGFXBatch(const RenderState& state, uint32_t vertexCount, uint32_t indexCount,
                         const kgfx::TransientVertexBuffer& tvb, const kgfx::TransientIndexBuffer& tib);

    // ---- Statistics of the previous frame, and their maxima ----
    uint32_t GetLastDrawCalls() const { return lastDrawCalls; }
    uint32_t GetMaxDrawCalls() const { return maxDrawCalls; }
    uint32_t GetLastVertices() const { return lastVertices; }
    uint32_t GetMaxVertices() const { return maxVertices; }
    uint32_t GetLastIndices() const { return lastIndices; }
    uint32_t GetMaxIndices() const { return maxIndices; }
    // What the transient arenas hold in a frame, in 24-byte vertices and 16-bit indices
    // (the surface starts the back end with the default arena sizes).
    static uint32_t GetTransientVertexLimit() { return kgfx::Limits{}.transientVbSize / 24; }
    static uint32_t GetTransientIndexLimit() { return kgfx::Limits{}.transientIbSize / 2; }
    ShaderManager& GetShaderManager() { return shaderManager; }

    static const kgfx::VertexLayout& GetVertexLayout(uint32_t layout) { return vertexLayouts[layout & 1]; }

    // Corners top-left, top-right, bottom-right, bottom-left.
    static const CIwFVec2 rectUVs[4];
    static const CIwFVec2 rectUVsRot90[4];
    static const CIwFVec2 rectUVsRot180[4];
    static const CIwFVec2 rectUVsRot270[4];

    // The state callers set before drawing; End resets it.
    RenderState currentState;

private:
    // Both batches, primary first; forgets which batch took the last draw.
    void SubmitBoth();
    // The draw operations' common body: room, vertices, indices.
    template <class Positions>
    void DrawVertices(PrimitiveType type, uint32_t count, const Positions& positions, const CIwFVec2* uvs,
                      bool defaultUVs, const CIwColour* colours, bool singleColour, uint32_t indexCount,
                      const uint16_t* indices);
    // The sprite's draw: a quad of one colour, its texture's whole area, that continues the
    // primary batch without any change the GPU sees since the quad before. False leaves the
    // draw to DrawVertices.
    bool DrawSpriteQuad(const CIwFVec3 positions[4], const CIwFVec2 uvs[4]);
    // The same for a rectangle under a model that only moves it.
    bool DrawSpriteRect(float x0, float y0, float x1, float y1, const CIwFVec2 uvs[4]);
    // Whether a sprite's quad with these coordinates joins the primary batch as the last did.
    bool SpriteJoins(const CIwFVec2 uvs[4]) const;
    // Where the sprite's vertices and indices go, taken before any is written (a store
    // through the vertex pointer could alias the fields, which would be read again), and
    // the sprite's indices and the batch's counts after the vertices are written.
    struct SpriteSlot {
        uint8_t* vertices;
        uint16_t* indices;
        uint32_t vertexCount, indexCount;
    };
    SpriteSlot TakeSpriteSlot() const;
    void EndSprite(const SpriteSlot& slot);
    // Any other rectangle of DrawRect's, as the quad of its corners.
    [[gnu::noinline]] void DrawRectVertices(float x0, float y0, float x1, float y1, const CIwFVec2 uvs[4]);
    // Any other quad of DrawQuad's: out of line, so that the sprite's path stays short.
    [[gnu::noinline]] void DrawQuadVertices(const CIwFVec3 positions[4], const CIwFVec2 uvs[4],
                                            const CIwColour* colours, bool singleColour);
    // Whether a draw of a quad that has just joined the primary batch leaves the next
    // DrawSpriteQuad free to join it again while the state keeps its version.
    void KeepSpriteJoin();
    // PreDraw's work, for the draw operations to inline.
    bool Reserve(PrimitiveType type, uint32_t vertexCount, uint32_t indexCount, uint8_t*& vertices, uint16_t*& indices,
                 uint32_t*& batchVertexCount, uint32_t*& batchIndexCount);
    // Room in the primary batch's transient buffers for a draw that does not fit in the
    // chunk reserved for the batch: by growing the chunk in place, or in new buffers (the
    // batch then ends). False when the arenas lack the room.
    bool ReservePrimary(uint32_t vertexCount, uint32_t indexCount);
    bool GrowPrimary(uint32_t vertexCount, uint32_t indexCount);
    // Gives the primary chunk's unused tail back to the arenas, so that the next transient
    // allocation starts right after the batch's data.
    void ReturnPrimaryTail();
    void SetViewRectFor(Framebuffer* target);
    // Keeps what currentState holds of the primary batch key (see primaryKey).
    void SavePrimaryKey();
    // Whether currentState, of another version, holds the key's bytes; the key then takes
    // its version. Out of line: most draws find the version unchanged.
    [[gnu::noinline]] bool PrimaryKeyMatches();

    static kgfx::VertexLayout vertexLayouts[2];

    uint32_t lastDrawCalls = 0, maxDrawCalls = 0;
    uint32_t lastVertices = 0, maxVertices = 0;
    uint32_t lastIndices = 0, maxIndices = 0;

    ShaderManager shaderManager;
    RenderState primaryState;
    RenderState deferredState;

    alignas(16) uint8_t deferredVertices[kDeferredVertexBytes];
    uint16_t deferredIndices[kDeferredIndexCount];
    uint32_t deferredVertexCount = 0;
    uint32_t deferredIndexCount = 0;

    uint32_t primaryVertexCount = 0;
    uint32_t primaryIndexCount = 0;
    // The frame's counts; the primary batch's are added when it is submitted, so that a
    // draw joining it updates only the batch's counts.
    uint32_t frameVertexCounter = 0;
    uint32_t frameIndexCounter = 0;
    // The chunk reserved for the primary batch: room for this many vertices and indices,
    // of which the counts above are taken.
    uint32_t primaryVertexRoom = 0;
    uint32_t primaryIndexRoom = 0;
    kgfx::TransientVertexBuffer primaryTvb;
    kgfx::TransientIndexBuffer primaryTib;
    // The bytes of a state that NeedsFlush reads, all but the texture handles, taken
    // from currentState at a draw that joined the open primary batch, and the state's
    // keyVersion then. While currentState has that version or holds the same bytes (and the
    // batch's alpha and mask textures and a base texture of the same back-end texture), a
    // draw joins the batch without the comparison. Only valid while the batch is open.
    static constexpr uint32_t kPrimaryKeyBytes = 240;
    alignas(16) uint8_t primaryKey[kPrimaryKeyBytes];
    uint64_t primaryKeyVersion = 0;
    bool primaryKeyValid = false;
    // The key version with which a quad of layout 0 last joined the open primary batch as
    // its latest draw, kNoSpriteJoin when none did or anything else happened since, and the
    // quad's texture handles (which the batch's draw with) while no texture is given up.
    static constexpr uint64_t kNoSpriteJoin = UINT64_MAX;
    uint64_t spriteJoinVersion = kNoSpriteJoin;
    // The primary vertex count up to which the chunk has room for sprites' quads since the
    // join was kept (a sprite joins while the count is below it); any draw that reserves
    // room sets it to 0.
    uint32_t spriteVertexEnd = 0;
    uint32_t spriteJoinTextures[3] = {TextureRef::kNone, TextureRef::kNone, TextureRef::kNone};
    uint32_t spriteJoinReleases = 0;
    // rectUVs mapped through the texture of handle spriteUVsOf (two vertices' u and v to
    // four floats), while the releases counted are textureDataReleases.
    alignas(16) float spriteUVs[8] = {};
    uint32_t spriteUVsOf = TextureRef::kNone;
    uint32_t spriteUVsReleases = UINT32_MAX;

    uint32_t drawCallCounter = 0;
    bool lastUsedDeferred = false;

    uint16_t currentView = 0;
    uint16_t nextView = 0;
    RectT<int> viewRect;
    CIwColour clearColour{0, 0, 0, 0};

    RectT<int> scissorRect;
    uint16_t scissorHandle = 0xFFFF;

    Framebuffer* renderTarget = nullptr;
    bool initialized = false;
};

// ---- The sprite's rectangle, inlined into the callers ----

[[gnu::always_inline]] inline bool Renderer::SpriteJoins(const CIwFVec2 uvs[4]) const
{
    const RenderState& s = currentState;
    return s.KeyVersion() == spriteJoinVersion && primaryVertexCount < spriteVertexEnd && (!uvs || uvs == rectUVs) &&
           ((s.texture.handle ^ spriteJoinTextures[0]) | (s.alphaTexture.handle ^ spriteJoinTextures[1]) |
            (s.maskTexture.handle ^ spriteJoinTextures[2]) | (textureDataReleases ^ spriteJoinReleases)) == 0;
}

[[gnu::always_inline]] inline Renderer::SpriteSlot Renderer::TakeSpriteSlot() const
{
    return {primaryTvb.data + primaryVertexCount * uint32_t(sizeof(VertexPCT)),
            reinterpret_cast<uint16_t*>(primaryTib.data) + primaryIndexCount, primaryVertexCount, primaryIndexCount};
}

[[gnu::always_inline]] inline void Renderer::EndSprite(const SpriteSlot& slot)
{
    // The six indices in one register: eight bytes and four stored from it.
    typedef uint16_t Index8 __attribute__((vector_size(16)));
    const Index8 quad = Index8{0, 1, 2, 0, 2, 3, 0, 0} + uint16_t(slot.vertexCount);
    std::memcpy(slot.indices, &quad, 6 * sizeof(uint16_t));
    primaryVertexCount = slot.vertexCount + 4;
    primaryIndexCount = slot.indexCount + 6;
}

[[gnu::always_inline]] inline bool Renderer::DrawSpriteRect(float x0, float y0, float x1, float y1,
                                                            const CIwFVec2 uvs[4])
{
    if (!SpriteJoins(uvs) || !SpriteRect::IsIdentity(currentState.model))
        return false;
    const SpriteSlot slot = TakeSpriteSlot();
    SpriteRect::Fill(slot.vertices, x0, y0, x1, y1, currentState, spriteUVs);
    EndSprite(slot);
    return true;
}

[[gnu::always_inline]] inline void Renderer::DrawRect(float x0, float y0, float x1, float y1, const CIwFVec2 uvs[4])
{
    if (!DrawSpriteRect(x0, y0, x1, y1, uvs))
        DrawRectVertices(x0, y0, x1, y1, uvs);
}

}  // namespace Kiln

#endif
