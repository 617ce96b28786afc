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

#include <cstdint>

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
    // Resets the three render states.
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
    // Where the sprite's vertices go, and its indices and counts after they are written.
    uint8_t* SpriteVertices() const;
    void EndSprite();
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
    // Next to the batch's counts, which every draw adds to them too.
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
    // How many more sprites' quads the primary chunk has room for since the join was kept;
    // any draw that reserves room sets it to 0.
    uint32_t spriteQuadsLeft = 0;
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

}  // namespace Kiln

#endif
