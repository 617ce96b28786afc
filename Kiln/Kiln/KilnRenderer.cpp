#include "Kiln/KilnRenderer.h"

#include "Kiln/KilnTexture.h"
#include "Kiln/KilnUberShader.h"

#include "s3eSurface.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Kiln {

CIwFVec2 Renderer::rectUVs[4] = {CIwFVec2(0, 0), CIwFVec2(1, 0), CIwFVec2(1, 1), CIwFVec2(0, 1)};
CIwFVec2 Renderer::rectUVsRot90[4] = {CIwFVec2(0, 1), CIwFVec2(0, 0), CIwFVec2(1, 0), CIwFVec2(1, 1)};
CIwFVec2 Renderer::rectUVsRot180[4] = {CIwFVec2(1, 1), CIwFVec2(0, 1), CIwFVec2(0, 0), CIwFVec2(1, 0)};
CIwFVec2 Renderer::rectUVsRot270[4] = {CIwFVec2(1, 0), CIwFVec2(1, 1), CIwFVec2(0, 1), CIwFVec2(0, 0)};
kgfx::VertexLayout Renderer::vertexLayouts[2];

namespace {

const uint16_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
// Indices are 16-bit: a batch never holds more vertices than they can reach.
constexpr uint32_t kMaxBatchVertices = 65536;
// What a primary batch reserves beyond a draw's own needs, so that the following draws
// take their room from the chunk instead of from the back end.
constexpr uint32_t kChunkVertices = 4096;
constexpr uint32_t kChunkIndices = 6144;

uint32_t SaturatedSum(uint32_t a, uint32_t b)
{
    return a > UINT32_MAX - b ? UINT32_MAX : a + b;
}

uint8_t Mul(uint8_t x, uint8_t y)
{
    return uint8_t(unsigned(x) * unsigned(y) / 255);
}

CIwColour Premultiplied(CIwColour c)
{
    c.r = Mul(c.r, c.a);
    c.g = Mul(c.g, c.a);
    c.b = Mul(c.b, c.a);
    return c;
}

// Positions from an array of vectors.
struct VecPositions {
    const CIwFVec3* p;
    void get(uint32_t i, float& x, float& y, float& z) const
    {
        x = p[i].x;
        y = p[i].y;
        z = p[i].z;
    }
};

const float kZeroFloat = 0.0f;

// Positions from three strided float arrays; a null array reads 0 (it is replaced by one
// zero with stride 0, so the loop does not test for it).
struct StridedPositions {
    const float *xs, *ys, *zs;
    uint64_t xStride, yStride, zStride;
    StridedPositions(const float* x, uint64_t xs_, const float* y, uint64_t ys_, const float* z, uint64_t zs_)
        : xs(x ? x : &kZeroFloat), ys(y ? y : &kZeroFloat), zs(z ? z : &kZeroFloat), xStride(x ? xs_ : 0),
          yStride(y ? ys_ : 0), zStride(z ? zs_ : 0)
    {
    }
    void get(uint32_t i, float& x, float& y, float& z) const
    {
        x = xs[i * xStride];
        y = ys[i * yStride];
        z = zs[i * zStride];
    }
};

// Four and two floats in a register, in the compiler's vector types: the same arithmetic
// lane by lane, in the same order as one float at a time, so the results are the same.
typedef float Float4 __attribute__((vector_size(16)));
typedef float Float2 __attribute__((vector_size(8)));
static_assert(sizeof(CIwFVec2) == sizeof(Float2), "texture coordinates load as one pair");

// Everything a vertex fill reads from the state and the texture entry, copied into locals:
// the output is written through a byte pointer, which would otherwise make the compiler
// reload every state field after each vertex.
struct FillSetup {
    // The model's columns (x, y, z, 0) and the offset, whose z is -0 so that adding it
    // keeps every z as it is (also a -0).
    Float4 axisX, axisY, axisZ, translation, offset;
    CIwColour stateColour, single;
    // Texture corners: c0 and the differences the mapping multiplies, u and v side by side.
    Float2 c0, a, b;
    const CIwFVec2* uvs;
    uint32_t uvMask;
    const CIwColour* colours;
};

// One layout, colour source and UV mapping per instantiation: the per-vertex loop has no
// branches left. With Rotated the region is stored turned by 90 degrees in its page.
// Quads, the common case, get a loop of a known length of four, which the compiler unrolls
// instead of preparing a vector loop for an unknown count.
template <uint32_t Layout, bool PerVertexColour, bool Textured, bool Rotated, class Positions>
void FillLoop(uint8_t* out, uint32_t count, const Positions& positions, const FillSetup& f);

template <uint32_t Layout, bool PerVertexColour, bool Textured, bool Rotated, uint32_t FixedCount, class Positions>
void FillLoopN(uint8_t* out, uint32_t count, const Positions& positions, const FillSetup& f)
{
    using Vertex = std::conditional_t<Layout == 0, VertexPCT, VertexP2CT>;
    const uint32_t n = FixedCount ? FixedCount : count;
#pragma GCC unroll 4
    for (uint32_t i = 0; i < n; ++i) {
        float x, y, z;
        positions.get(i, x, y, z);

        CIwColour colour = f.single;
        if constexpr (PerVertexColour) {
            const CIwColour own = Premultiplied(f.colours[i]);
            colour.r = Mul(own.r, f.stateColour.r);
            colour.g = Mul(own.g, f.stateColour.g);
            colour.b = Mul(own.b, f.stateColour.b);
            colour.a = Mul(own.a, f.stateColour.a);
        }

        // u = c0.u + a.u * s * (1 - t) + b.u * s * t and v = c0.v + a.v * t * (1 - s) + b.v * s * t;
        // rotated regions swap s and t in the middle term.
        Float2 uv = {0.0f, 0.0f};
        if constexpr (Textured) {
            Float2 st = {0.0f, 0.0f};
            if (f.uvs)
                std::memcpy(&st, &f.uvs[i & f.uvMask], sizeof st);
            const Float2 ts = __builtin_shufflevector(st, st, 1, 0);
            const Float2 p = Rotated ? ts : st;
            const Float2 q = 1 - (Rotated ? st : ts);
            uv = f.c0 + f.a * p * q + f.b * st[0] * st[1];
        }

        // Layout 1 keeps x and y of the same sums (its z term is 0 for every vertex).
        Float4 position;
        if constexpr (Layout == 0)
            position = f.axisX * x + f.axisY * y + f.axisZ * z + f.translation + f.offset;
        else
            position = f.axisX * x + f.axisY * y + f.translation + f.offset;

        uint8_t* v = out + i * sizeof(Vertex);
        std::memcpy(v + offsetof(Vertex, x), &position, Layout == 0 ? 12 : 8);
        std::memcpy(v + offsetof(Vertex, colour), &colour, sizeof colour);
        std::memcpy(v + offsetof(Vertex, u), &uv, sizeof uv);
    }
}

template <uint32_t Layout, bool PerVertexColour, bool Textured, bool Rotated, class Positions>
void FillLoop(uint8_t* out, uint32_t count, const Positions& positions, const FillSetup& f)
{
    if (count == 4)
        FillLoopN<Layout, PerVertexColour, Textured, Rotated, 4>(out, count, positions, f);
    else
        FillLoopN<Layout, PerVertexColour, Textured, Rotated, 0>(out, count, positions, f);
}

template <uint32_t Layout, bool PerVertexColour, class Positions>
void FillTextured(uint8_t* out, uint32_t count, const Positions& positions, const FillSetup& f, bool textured,
                  bool rotated)
{
    if (!textured)
        FillLoop<Layout, PerVertexColour, false, false>(out, count, positions, f);
    else if (!rotated)
        FillLoop<Layout, PerVertexColour, true, false>(out, count, positions, f);
    else
        FillLoop<Layout, PerVertexColour, true, true>(out, count, positions, f);
}

// Fills `count` vertices of the layout at `out` from the state (Renderer::SetVerticesPCT
// and SetVerticesP2CT in one, the layout chosen per call).
template <class Positions>
void FillVertices(uint8_t* out, uint32_t layout, uint32_t count, const Positions& positions, const CIwFVec2* uvs,
                  bool cycleUVs, const CIwColour* colours, bool singleColour, const RenderState& state,
                  const TextureData* entry)
{
    FillSetup f;
    const float* m = state.model;
    f.axisX = Float4{m[0], m[1], m[2], 0};
    f.axisY = Float4{m[3], m[4], m[5], 0};
    f.axisZ = Float4{m[6], m[7], m[8], 0};
    f.translation = Float4{m[9], m[10], m[11], 0};
    f.offset = Float4{state.offsetX, state.offsetY, -0.0f, 0};
    f.stateColour = state.colour;
    f.single = state.colour;
    if (colours && singleColour) {
        f.single = Premultiplied(colours[0]);
        if (state.blendMode == Video::PremultipliedAdd)
            f.single.a = 0;
    }
    f.colours = colours;
    f.uvs = uvs;
    f.uvMask = cycleUVs ? 3u : ~0u;
    const bool rotated = entry && (entry->flags & TEXTURE_ROTATED);
    if (entry) {
        const CIwFVec2* c = entry->uvs;
        f.c0 = Float2{c[0].x, c[0].y};
        if (!rotated) {
            f.a = Float2{c[1].x - c[0].x, c[3].y - c[0].y};
            f.b = Float2{c[2].x - c[3].x, c[2].y - c[1].y};
        } else {
            f.a = Float2{c[3].x - c[0].x, c[1].y - c[0].y};
            f.b = Float2{c[2].x - c[1].x, c[2].y - c[3].y};
        }
    } else {
        f.c0 = f.a = f.b = Float2{0, 0};
    }
    const bool perVertex = colours && !singleColour;
    if (layout == 0) {
        if (perVertex)
            FillTextured<0, true>(out, count, positions, f, entry != nullptr, rotated);
        else
            FillTextured<0, false>(out, count, positions, f, entry != nullptr, rotated);
    } else {
        if (perVertex)
            FillTextured<1, true>(out, count, positions, f, entry != nullptr, rotated);
        else
            FillTextured<1, false>(out, count, positions, f, entry != nullptr, rotated);
    }
}

void FillIndices(uint16_t* out, uint32_t count, const uint16_t* indices, uint32_t base)
{
    if (count == 6 && indices) {
        // A quad's: the compiler writes them at once.
        for (uint32_t i = 0; i < 6; ++i)
            out[i] = uint16_t(indices[i] + base);
    } else if (indices) {
        for (uint32_t i = 0; i < count; ++i)
            out[i] = uint16_t(indices[i] + base);
    } else {
        for (uint32_t i = 0; i < count; ++i)
            out[i] = uint16_t(i + base);
    }
}

uint64_t WithClamp(uint64_t flags)
{
    if ((flags & kgfx::Sampler::UMask) == 0)
        flags |= kgfx::Sampler::UClamp;
    if ((flags & kgfx::Sampler::VMask) == 0)
        flags |= kgfx::Sampler::VClamp;
    return flags;
}

}  // namespace

// ---- Framebuffer ----

Framebuffer::Framebuffer(uint16_t w, uint16_t h, uint64_t textureFlags, kgfx::TextureFormat format)
{
    texture = kgfx::createTexture2D(w, h, false, 1, format, WithClamp(textureFlags | kgfx::Texture::RenderTarget));
    if (!kgfx::isValid(texture))
        return;
    kgfx::setName(texture, "Kiln::FrameBuffer:TEX");
    frameBuffer = kgfx::createFrameBuffer(1, &texture, false);
    if (!kgfx::isValid(frameBuffer))
        return;
    kgfx::setName(frameBuffer, "Kiln::FrameBuffer:FB");
    width = w;
    height = h;
}

Framebuffer::~Framebuffer()
{
    if (kgfx::isValid(frameBuffer))
        kgfx::destroy(frameBuffer);
    if (kgfx::isValid(texture))
        kgfx::destroy(texture);
}

// ---- Life cycle ----

Renderer::Renderer() = default;

Renderer::~Renderer()
{
    Cleanup();
}

void Renderer::Initialize()
{
    vertexLayouts[0]
        .begin()
        .add(kgfx::Attrib::Position, 3, kgfx::AttribType::Float)
        .add(kgfx::Attrib::Color0, 4, kgfx::AttribType::Uint8, true)
        .add(kgfx::Attrib::TexCoord0, 2, kgfx::AttribType::Float)
        .end();
    vertexLayouts[1]
        .begin()
        .add(kgfx::Attrib::Position, 2, kgfx::AttribType::Float)
        .add(kgfx::Attrib::Color0, 4, kgfx::AttribType::Uint8, true)
        .add(kgfx::Attrib::TexCoord0, 2, kgfx::AttribType::Float)
        .end();
    kgfx::setDebug(kgfx::Debug::None);
    initialized = true;
}

void Renderer::Cleanup()
{
    currentState = RenderState();
    primaryState = RenderState();
    deferredState = RenderState();
}

void Renderer::Terminate()
{
    Cleanup();
    initialized = false;
}

// ---- Frame and views ----

void Renderer::SubmitBoth()
{
    SubmitPrimaryBatch();
    SubmitDeferredBatch();
    lastUsedDeferred = false;
}

void Renderer::SetViewRectFor(Framebuffer* target)
{
    if (target)
        viewRect = RectT<int>{0, 0, target->width, target->height};
    else
        viewRect = RectT<int>{0, 0, s3eSurfaceGetWidth(), s3eSurfaceGetHeight()};
}

void Renderer::Begin(Framebuffer* target)
{
    Begin(target, CIwColour{0, 0, 0, 0});
}

void Renderer::Begin(Framebuffer* target, CIwColour clear)
{
    SubmitBoth();
    currentView = 0;
    nextView = 0;
    AddView(target, &clear);
    kgfx::touch(0);
}

uint16_t Renderer::AddView(Framebuffer* target, const CIwColour* clear)
{
    const uint16_t view = nextView++;
    SubmitBoth();
    currentView = view;
    renderTarget = target;
    SetViewRectFor(target);
    kgfx::resetView(view);
    kgfx::setViewName(view, "Kiln::Renderer");
    kgfx::setViewMode(view, kgfx::ViewMode::DepthAscending);
    kgfx::setViewFrameBuffer(view, target ? target->frameBuffer : kgfx::FrameBufferHandle());
    kgfx::setViewRect(view, uint16_t(viewRect.x), uint16_t(viewRect.y), uint16_t(viewRect.width),
                      uint16_t(viewRect.height));
    if (clear) {
        clearColour = *clear;
        const uint32_t rgba = uint32_t(clear->r) << 24 | uint32_t(clear->g) << 16 | uint32_t(clear->b) << 8 | clear->a;
        kgfx::setViewClear(view, kgfx::Clear::Color | kgfx::Clear::Depth, rgba, 1.0f, 0);
    }
    return view;
}

void Renderer::SetExistingView(uint16_t view, Framebuffer* target)
{
    SubmitBoth();
    currentView = view;
    renderTarget = target;
    SetViewRectFor(target);
}

void Renderer::SetRenderTarget(Framebuffer* target)
{
    SubmitBoth();
    if (target != renderTarget)
        AddView(target);
}

void Renderer::End()
{
    SubmitBoth();
    deferredVertexCount = deferredIndexCount = 0;
    primaryVertexCount = primaryIndexCount = 0;
    primaryVertexRoom = primaryIndexRoom = 0;
    primaryTvb = kgfx::TransientVertexBuffer();
    primaryTib = kgfx::TransientIndexBuffer();
    scissorHandle = 0xFFFF;

    lastDrawCalls = drawCallCounter;
    lastVertices = frameVertexCounter;
    lastIndices = frameIndexCounter;
    if (lastDrawCalls > maxDrawCalls)
        maxDrawCalls = lastDrawCalls;
    if (lastVertices > maxVertices)
        maxVertices = lastVertices;
    if (lastIndices > maxIndices)
        maxIndices = lastIndices;
    drawCallCounter = frameVertexCounter = frameIndexCounter = 0;
    currentState = RenderState();
}

void Renderer::DrawBatch()
{
    SubmitBoth();
}

void Renderer::SubmitPrimaryBatch()
{
    ReturnPrimaryTail();
    SubmitBGFXBatch(primaryState, primaryVertexCount, primaryIndexCount, primaryTvb, primaryTib);
    primaryVertexCount = primaryIndexCount = 0;
    primaryVertexRoom = primaryIndexRoom = 0;
}

void Renderer::SubmitDeferredBatch()
{
    if (deferredVertexCount == 0 || deferredIndexCount == 0) {
        deferredVertexCount = deferredIndexCount = 0;
        return;
    }
    // The copy goes right after the primary batch's data, as it would without the chunk;
    // the primary batch then cannot grow in place any more and ends at its next draw.
    ReturnPrimaryTail();
    const kgfx::VertexLayout& layout = GetVertexLayout(deferredState.vertexLayout);
    kgfx::TransientVertexBuffer tvb;
    kgfx::TransientIndexBuffer tib;
    if (kgfx::allocTransientVertexBuffer(&tvb, deferredVertexCount, layout) &&
        kgfx::allocTransientIndexBuffer(&tib, deferredIndexCount)) {
        std::memcpy(tvb.data, deferredVertices, layout.getSize(deferredVertexCount));
        std::memcpy(tib.data, deferredIndices, deferredIndexCount * sizeof(uint16_t));
        SubmitBGFXBatch(deferredState, deferredVertexCount, deferredIndexCount, tvb, tib);
    }
    deferredVertexCount = deferredIndexCount = 0;
}

void Renderer::SubmitBGFXBatch(const RenderState& state, uint32_t vertexCount, uint32_t indexCount,
                               const kgfx::TransientVertexBuffer& tvb, const kgfx::TransientIndexBuffer& tib)
{
    if (vertexCount == 0 || indexCount == 0)
        return;
    kgfx::setTransform(state.projView);
    kgfx::setVertexBuffer(0, &tvb, 0, vertexCount);
    kgfx::setIndexBuffer(&tib, 0, indexCount);

    ShaderProgramBGFX* program = state.shader;
    if (!program) {
        const uint32_t flags = ShaderManager::CreateUberShaderFlagsFromState(state);
        program = shaderManager.GetUberShader(flags);
        if (!program)
            program = shaderManager.CreateUberShader(flags);
    }
    if (program)
        program->SetUniforms(state);

    kgfx::setState(state.bgfxState | GetBgfxBlendMode(state.blendMode), 0);

    if (state.clipEnabled) {
        if (scissorHandle != 0xFFFF && scissorRect == state.clipRect) {
            kgfx::setScissor(scissorHandle);
        } else {
            scissorRect = state.clipRect;
            scissorHandle = kgfx::setScissor(uint16_t(scissorRect.x), uint16_t(scissorRect.y),
                                             uint16_t(scissorRect.width), uint16_t(scissorRect.height));
        }
    }

    const uint32_t depth = uint32_t(state.sortKey) << 24 | (drawCallCounter & 0xFFFFFF);
    ++drawCallCounter;
    kgfx::submit(currentView, program ? program->GetProgram() : kgfx::ProgramHandle(), depth);
}

// ---- Queries ----

int32_t Renderer::GetSurfaceWidth() const
{
    return s3eSurfaceGetWidth();
}

int32_t Renderer::GetSurfaceHeight() const
{
    return s3eSurfaceGetHeight();
}

int32_t Renderer::GetScreenWidth() const
{
    return s3eSurfaceGetInt(S3E_SURFACE_DEVICE_WIDTH);
}

int32_t Renderer::GetScreenHeight() const
{
    return s3eSurfaceGetInt(S3E_SURFACE_DEVICE_HEIGHT);
}

kgfx::RendererType Renderer::getRendererType() const
{
    return kgfx::RendererType(g_s3eSurfaceGlobals.rendererType);
}

const CIwFVec2* Renderer::GetRectUVs(int rotation)
{
    switch (rotation) {
    case Rot90: return rectUVsRot90;
    case Rot180: return rectUVsRot180;
    case Rot270: return rectUVsRot270;
    default: return rectUVs;
    }
}

// ---- Batching ----

// Inlined into each draw operation: its out parameters then stay in registers.
[[gnu::always_inline]] inline bool Renderer::Reserve(PrimitiveType type, uint32_t vertexCount, uint32_t indexCount,
                                                     uint8_t*& vertices, uint16_t*& indices,
                                                     uint32_t*& batchVertexCount, uint32_t*& batchIndexCount)
{
    if (vertexCount == 0 || indexCount == 0)
        return false;
    // Only two layouts exist; vertices of any other could not be written.
    if (currentState.vertexLayout > 1 || vertexCount > kMaxBatchVertices)
        return false;
    currentState.bgfxState = (currentState.bgfxState & ~kgfx::State::PtMask) | PTypeToBGFXMask(type);

    const bool primaryEmpty = primaryVertexCount == 0;
    const bool deferredEmpty = deferredVertexCount == 0;
    const int primaryScore = primaryEmpty ? 1 : (primaryState.sortKey == currentState.sortKey ? 2 : 0);
    const int deferredScore = deferredEmpty ? 1 : (deferredState.sortKey == currentState.sortKey ? 2 : 0);
    bool useDeferred;
    if (deferredScore != primaryScore)
        useDeferred = deferredScore > primaryScore;
    else if (deferredScore == 0)
        useDeferred = !lastUsedDeferred;  // flush the older one
    else
        useDeferred = lastUsedDeferred;

    if (useDeferred) {
        if (deferredEmpty || currentState.NeedsFlush(deferredState)) {
            SubmitDeferredBatch();
            deferredState = currentState;
        }
        const uint32_t stride = GetVertexLayout(currentState.vertexLayout).getStride();
        const uint32_t vertexCapacity = kDeferredVertexBytes / stride;
        uint32_t freeVertices = vertexCapacity - deferredVertexCount;
        uint32_t freeIndices = kDeferredIndexCount - deferredIndexCount;
        if ((vertexCount > freeVertices || indexCount > freeIndices) && indexCount <= kDeferredIndexCount - 1 &&
            vertexCount <= vertexCapacity) {
            SubmitDeferredBatch();
            freeVertices = vertexCapacity;
            freeIndices = kDeferredIndexCount;
        }
        if (vertexCount > freeVertices || indexCount > freeIndices) {
            SubmitDeferredBatch();
            useDeferred = false;
        }
    }

    if (useDeferred) {
        frameVertexCounter += vertexCount;
        frameIndexCounter += indexCount;
        lastUsedDeferred = true;
        const uint32_t stride = GetVertexLayout(deferredState.vertexLayout).getStride();
        vertices = deferredVertices + deferredVertexCount * stride;
        indices = deferredIndices + deferredIndexCount;
        batchVertexCount = &deferredVertexCount;
        batchIndexCount = &deferredIndexCount;
        return true;
    }

    if (primaryVertexCount == 0) {
        primaryState = currentState;
    } else if (currentState.NeedsFlush(primaryState)) {
        SubmitPrimaryBatch();
        primaryState = currentState;
    }
    // Most draws fit in the batch's chunk.
    const bool fits = primaryVertexCount != 0 && vertexCount <= primaryVertexRoom - primaryVertexCount &&
                      indexCount <= primaryIndexRoom - primaryIndexCount;
    if (!fits && !ReservePrimary(vertexCount, indexCount))
        return false;
    frameVertexCounter += vertexCount;
    frameIndexCounter += indexCount;
    lastUsedDeferred = false;
    vertices = primaryTvb.data + primaryVertexCount * uint32_t(primaryTvb.stride);
    indices = reinterpret_cast<uint16_t*>(primaryTib.data) + primaryIndexCount;
    batchVertexCount = &primaryVertexCount;
    batchIndexCount = &primaryIndexCount;
    return true;
}

bool Renderer::PreDraw(PrimitiveType type, uint32_t vertexCount, uint32_t indexCount, uint8_t*& vertices,
                       uint16_t*& indices, uint32_t*& batchVertexCount, uint32_t*& batchIndexCount)
{
    return Reserve(type, vertexCount, indexCount, vertices, indices, batchVertexCount, batchIndexCount);
}

bool Renderer::ReservePrimary(uint32_t vertexCount, uint32_t indexCount)
{
    if (primaryVertexCount != 0) {
        if (primaryVertexCount + vertexCount <= kMaxBatchVertices && GrowPrimary(vertexCount, indexCount))
            return true;
        // The batch cannot go on in place; new buffers start right after its data.
        ReturnPrimaryTail();
    }
    const kgfx::VertexLayout& layout = GetVertexLayout(primaryState.vertexLayout);
    // Both rooms are checked before anything is taken, so that a draw that cannot be
    // placed takes nothing from either arena.
    const uint32_t vertexRoom =
        kgfx::getAvailTransientVertexBuffer(std::min(vertexCount + kChunkVertices, kMaxBatchVertices), layout);
    const uint32_t indexRoom = kgfx::getAvailTransientIndexBuffer(SaturatedSum(indexCount, kChunkIndices));
    if (vertexRoom < vertexCount || indexRoom < indexCount)
        return false;
    kgfx::TransientVertexBuffer tvb;
    kgfx::TransientIndexBuffer tib;
    if (!kgfx::allocTransientVertexBuffer(&tvb, vertexRoom, layout) || !kgfx::allocTransientIndexBuffer(&tib, indexRoom))
        return false;
    if (primaryVertexCount != 0)
        SubmitPrimaryBatch();
    primaryTvb = tvb;
    primaryTib = tib;
    primaryVertexRoom = vertexRoom;
    primaryIndexRoom = indexRoom;
    return true;
}

bool Renderer::GrowPrimary(uint32_t vertexCount, uint32_t indexCount)
{
    // Vertex counts are bounded by kMaxBatchVertices; index counts only by 32 bits.
    const uint32_t vertices = primaryVertexCount + vertexCount;
    if (indexCount > UINT32_MAX - primaryIndexCount)
        return false;
    const uint32_t indices = primaryIndexCount + indexCount;
    // A whole chunk more where the arena has it, else just the draw's room.
    const uint32_t vertexRoom = std::max(primaryVertexRoom, vertices);
    if (vertexRoom != primaryVertexRoom &&
        !kgfx::resizeTransientVertexBuffer(&primaryTvb, std::min(vertices + kChunkVertices, kMaxBatchVertices)) &&
        !kgfx::resizeTransientVertexBuffer(&primaryTvb, vertices))
        return false;
    if (indices > primaryIndexRoom &&
        !kgfx::resizeTransientIndexBuffer(&primaryTib, SaturatedSum(indices, kChunkIndices)) &&
        !kgfx::resizeTransientIndexBuffer(&primaryTib, indices)) {
        if (vertexRoom != primaryVertexRoom)
            kgfx::resizeTransientVertexBuffer(&primaryTvb, primaryVertexRoom);
        return false;
    }
    primaryVertexRoom = primaryTvb.size / primaryTvb.stride;
    primaryIndexRoom = primaryTib.size / 2;
    return true;
}

void Renderer::ReturnPrimaryTail()
{
    if (primaryVertexCount == 0)
        return;
    // Shrinking fails only for buffers that are no longer the latest allocation; their
    // tail is lost, and they cannot grow either.
    if (primaryVertexRoom > primaryVertexCount)
        kgfx::resizeTransientVertexBuffer(&primaryTvb, primaryVertexCount);
    if (primaryIndexRoom > primaryIndexCount)
        kgfx::resizeTransientIndexBuffer(&primaryTib, primaryIndexCount);
    primaryVertexRoom = primaryVertexCount;
    primaryIndexRoom = primaryIndexCount;
}

// ---- Drawing ----

void Renderer::DrawPrimitive(PrimitiveType type, int32_t count, const CIwFVec3* positions, const CIwFVec2* uvs,
                             const CIwColour* colours, bool singleColour, int32_t indexCount,
                             const uint16_t* indices)
{
    if (!indices)
        indexCount = count;
    if (count <= 0 || indexCount <= 0 || !positions)
        return;
    uint8_t* vout;
    uint16_t* iout;
    uint32_t *vcount, *icount;
    if (!Reserve(type, uint32_t(count), uint32_t(indexCount), vout, iout, vcount, icount))
        return;
    const TextureData* entry = currentState.texture.resolvePtr();
    // rectUVs has four corners: a caller that draws more untextured-UV vertices cycles them.
    const bool defaultUVs = entry && !uvs;
    if (defaultUVs)
        uvs = rectUVs;
    FillVertices(vout, currentState.vertexLayout, uint32_t(count), VecPositions{positions}, uvs, defaultUVs,
                 colours, singleColour, currentState, entry);
    FillIndices(iout, uint32_t(indexCount), indices, *vcount);
    *vcount += uint32_t(count);
    *icount += uint32_t(indexCount);
}

void Renderer::DrawPrimitiveAdvanced(PrimitiveType type, const float* xs, uint64_t xStride, const float* ys,
                                     uint64_t yStride, const float* zs, uint64_t zStride, uint64_t count,
                                     const CIwFVec2* uvs, const CIwColour* colours, bool singleColour,
                                     const uint16_t* indices, uint64_t indexCount)
{
    if (!indices || indexCount == 0 || count == 0 || count > kMaxBatchVertices || indexCount > UINT32_MAX)
        return;
    uint8_t* vout;
    uint16_t* iout;
    uint32_t *vcount, *icount;
    if (!Reserve(type, uint32_t(count), uint32_t(indexCount), vout, iout, vcount, icount))
        return;
    const TextureData* entry = currentState.texture.resolvePtr();
    FillVertices(vout, currentState.vertexLayout, uint32_t(count),
                 StridedPositions(xs, xStride, ys, yStride, zs, zStride), uvs, false, colours, singleColour,
                 currentState, entry);
    FillIndices(iout, uint32_t(indexCount), indices, *vcount);
    *vcount += uint32_t(count);
    *icount += uint32_t(indexCount);
}

void Renderer::DrawTriangles(int32_t count, const CIwFVec3* positions, const CIwFVec2* uvs, const CIwColour* colours,
                             bool singleColour, int32_t indexCount, const uint16_t* indices)
{
    DrawPrimitive(Triangles, count, positions, uvs, colours, singleColour, indexCount, indices);
}

void Renderer::DrawLines(int32_t count, const CIwFVec3* positions, const CIwColour* colours, bool singleColour,
                         int32_t indexCount, const uint16_t* indices)
{
    DrawPrimitive(Lines, count, positions, nullptr, colours, singleColour, indexCount, indices);
}

void Renderer::DrawLineStrip(int32_t count, const CIwFVec3* positions, const CIwColour* colours, bool singleColour,
                             int32_t indexCount, const uint16_t* indices)
{
    DrawPrimitive(LineStrip, count, positions, nullptr, colours, singleColour, indexCount, indices);
}

void Renderer::DrawQuad(const CIwFVec3 positions[4], const CIwFVec2 uvs[4], const CIwColour* colours,
                        bool singleColour)
{
    DrawPrimitive(Triangles, 4, positions, uvs, colours, singleColour, 6, kQuadIndices);
}

void Renderer::DrawQuad(const CIwFVec2 positions[4], const CIwFVec2 uvs[4], const CIwColour* colours,
                        bool singleColour)
{
    static const float kZero = 0.0f;
    DrawPrimitiveAdvanced(Triangles, &positions[0].x, 2, &positions[0].y, 2, &kZero, 0, 4, uvs, colours,
                          singleColour, kQuadIndices, 6);
}

}  // namespace Kiln
