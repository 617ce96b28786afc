// Per-frame geometry arenas, the draw being put together, submission, and the
// orthographic matrix.
#include "kgfx/kgfx.h"

#include "backend.h"
#include "context.h"

#include <cstring>

namespace kgfx {

namespace {

constexpr size_t kMaxScissors = 8192;

uint32_t alignUp(uint32_t value, uint32_t to)
{
    return (value + to - 1) / to * to;
}

// Where an allocation of that stride would start; past the arena's end when none fits.
uint64_t nextVertexOffset(uint16_t stride)
{
    return alignUp(g_ctx->vertexUsed, stride);
}

// Field by field, and only the stages that were bound: assigning a whole fresh PendingDraw
// clears all of it with a string store, which costs more than the draw's own fields.
void resetPending()
{
    PendingDraw& p = g_ctx->pending;
    p.state = State::Default;
    p.scissor = UINT16_MAX;
    p.transform = UINT32_MAX;
    p.hasVertices = false;
    p.layout = VertexLayout{};
    p.vertexOffset = 0;
    p.numVertices = 0;
    p.indexed = false;
    p.firstIndex = 0;
    p.numIndices = 0;
    for (uint32_t mask = p.textureMask; mask; mask &= mask - 1)
        p.textures[__builtin_ctz(mask)] = TextureBinding{};
    p.textureMask = 0;
    p.uniformBegin = (uint32_t)g_ctx->frame.uniforms.size();
}

// The offset of `data` into `arena` when it lies within what this frame handed out.
bool offsetIn(const Arena& arena, uint32_t used, const uint8_t* data, uint32_t size, uint32_t& offset)
{
    if (!data || data < arena.data() || data > arena.data() + used)
        return false;
    offset = (uint32_t)(data - arena.data());
    return (uint64_t)offset + size <= used;
}

typedef uint16_t Index8 __attribute__((vector_size(16)));
typedef uint16_t Index4 __attribute__((vector_size(8)));

uint16_t largestOf(Index4 v)
{
    const uint16_t a = v[0] > v[1] ? v[0] : v[1], b = v[2] > v[3] ? v[2] : v[3];
    return a > b ? a : b;
}

// The largest of `count` 16-bit indices at `raw`, in the compiler's vector types (g++ leaves
// the loop of one index at a time scalar). A group that does not fill its vector overlaps the
// one before it: an index read twice changes no largest.
uint16_t largestIndex(const uint8_t* raw, uint32_t count)
{
    if (count >= 8) {
        Index8 most;
        std::memcpy(&most, raw + (size_t)(count - 8) * 2, sizeof most);
        for (uint32_t i = 0; i + 8 <= count; i += 8) {
            Index8 v;
            std::memcpy(&v, raw + (size_t)i * 2, sizeof v);
            most = v > most ? v : most;
        }
        const Index4 low = __builtin_shufflevector(most, most, 0, 1, 2, 3);
        const Index4 high = __builtin_shufflevector(most, most, 4, 5, 6, 7);
        return largestOf(high > low ? high : low);
    }
    if (count >= 4) {
        Index4 first, last;
        std::memcpy(&first, raw, sizeof first);
        std::memcpy(&last, raw + (size_t)(count - 4) * 2, sizeof last);
        return largestOf(last > first ? last : first);
    }
    uint16_t largest = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t index;
        std::memcpy(&index, raw + (size_t)i * 2, 2);
        largest = index > largest ? index : largest;
    }
    return largest;
}

// Whether `count` floats at a and b hold the same bytes. One matrix, as nearly every draw
// sets, is compared inline rather than through a call.
bool sameFloatBytes(const float* a, const float* b, size_t count)
{
    if (count != 16)
        return std::memcmp(a, b, count * sizeof(float)) == 0;
    typedef uint64_t Lanes __attribute__((vector_size(16)));
    const auto lanes = [](const float* p) {
        Lanes v;
        std::memcpy(&v, p, sizeof v);
        return v;
    };
    const Lanes differ = (lanes(a) ^ lanes(b)) | (lanes(a + 4) ^ lanes(b + 4)) | (lanes(a + 8) ^ lanes(b + 8)) |
                         (lanes(a + 12) ^ lanes(b + 12));
    return (differ[0] | differ[1]) == 0;
}

}  // namespace

void beginNextFrame()
{
    Context& c = *g_ctx;
    c.vertexUsed = 0;
    c.indexUsed = 0;
    Frame& f = c.frame;
    f.draws.clear();
    f.order.clear();
    f.scissors.clear();
    f.transforms.clear();
    f.uniforms.clear();
    f.uniformFloats.clear();
    c.scissorIndex.clear();
    c.scissorFullTraced = false;
    resetPending();
}

// ---- Transient geometry ----

uint32_t getAvailTransientVertexBuffer(uint32_t num, const VertexLayout& layout)
{
    const uint16_t stride = layout.getStride();
    if (!g_ctx || stride == 0)
        return 0;
    const uint64_t offset = nextVertexOffset(stride);
    const uint64_t size = g_ctx->vertexArena.size();
    const uint64_t avail = offset < size ? (size - offset) / stride : 0;
    return avail < num ? (uint32_t)avail : num;
}

uint32_t getAvailTransientIndexBuffer(uint32_t num)
{
    if (!g_ctx)
        return 0;
    const uint32_t avail = (uint32_t)(g_ctx->indexArena.size() - g_ctx->indexUsed) / 2;
    return avail < num ? avail : num;
}

bool allocTransientVertexBuffer(TransientVertexBuffer* tvb, uint32_t num, const VertexLayout& layout)
{
    if (!tvb)
        return false;
    *tvb = TransientVertexBuffer{};
    if (num == 0 || getAvailTransientVertexBuffer(num, layout) < num)
        return false;
    const uint16_t stride = layout.getStride();
    const uint32_t offset = (uint32_t)nextVertexOffset(stride);
    tvb->data = g_ctx->vertexArena.data() + offset;
    tvb->size = num * stride;
    tvb->startVertex = offset / stride;
    tvb->stride = stride;
    tvb->layout = layout;
    g_ctx->vertexUsed = offset + tvb->size;
    return true;
}

bool allocTransientIndexBuffer(TransientIndexBuffer* tib, uint32_t num)
{
    if (!tib)
        return false;
    *tib = TransientIndexBuffer{};
    if (num == 0 || getAvailTransientIndexBuffer(num) < num)
        return false;
    tib->data = g_ctx->indexArena.data() + g_ctx->indexUsed;
    tib->size = num * 2;
    tib->startIndex = g_ctx->indexUsed / 2;
    g_ctx->indexUsed += tib->size;
    return true;
}

namespace {

// Moves the end of the arena's latest allocation, [data, data + size), to `newSize` bytes.
bool resizeLatest(Arena& arena, uint32_t& used, const uint8_t* data, uint32_t size, uint64_t newSize)
{
    if (!data || data + size != arena.data() + used)
        return false;
    const uint64_t start = (uint64_t)(data - arena.data());
    if (start + newSize > arena.size())
        return false;
    used = (uint32_t)(start + newSize);
    return true;
}

}  // namespace

bool resizeTransientVertexBuffer(TransientVertexBuffer* tvb, uint32_t num)
{
    if (!g_ctx || !tvb || num == 0 || tvb->stride == 0 || tvb->size == 0)
        return false;
    const uint64_t size = (uint64_t)num * tvb->stride;
    if (!resizeLatest(g_ctx->vertexArena, g_ctx->vertexUsed, tvb->data, tvb->size, size))
        return false;
    tvb->size = (uint32_t)size;
    return true;
}

bool resizeTransientIndexBuffer(TransientIndexBuffer* tib, uint32_t num)
{
    if (!g_ctx || !tib || num == 0 || tib->size == 0)
        return false;
    const uint64_t size = (uint64_t)num * 2;
    if (!resizeLatest(g_ctx->indexArena, g_ctx->indexUsed, tib->data, tib->size, size))
        return false;
    tib->size = (uint32_t)size;
    return true;
}

// ---- Draw state ----

uint16_t setScissor(uint16_t x, uint16_t y, uint16_t width, uint16_t height)
{
    if (!g_ctx)
        return UINT16_MAX;
    Context& c = *g_ctx;
    const uint64_t key = (uint64_t)x | (uint64_t)y << 16 | (uint64_t)width << 32 | (uint64_t)height << 48;
    auto it = c.scissorIndex.find(key);
    if (it != c.scissorIndex.end()) {
        c.pending.scissor = it->second;
        return it->second;
    }
    if (c.frame.scissors.size() >= kMaxScissors) {
        if (!c.scissorFullTraced)
            trace("kgfx: the frame's scissor cache is full; further rectangles are not clipped");
        c.scissorFullTraced = true;
        c.pending.scissor = UINT16_MAX;
        return UINT16_MAX;
    }
    const uint16_t idx = (uint16_t)c.frame.scissors.size();
    c.frame.scissors.push_back(Rect16{x, y, width, height});
    c.scissorIndex.emplace(key, idx);
    c.pending.scissor = idx;
    return idx;
}

void setScissor(uint16_t cache)
{
    if (g_ctx)
        g_ctx->pending.scissor = cache < g_ctx->frame.scissors.size() ? cache : UINT16_MAX;
}

uint32_t setTransform(const void* mtx, uint16_t num)
{
    if (!g_ctx || !mtx || num == 0) {
        if (g_ctx)
            g_ctx->pending.transform = UINT32_MAX;
        return UINT32_MAX;
    }
    std::vector<float>& t = g_ctx->frame.transforms;
    const float* m = static_cast<const float*>(mtx);
    const size_t floats = (size_t)num * 16;
    // Draws under one camera set the same matrices one after the other: they share the
    // copy of the draw before (the same bytes, so the same values).
    if (t.size() >= floats && sameFloatBytes(t.data() + (t.size() - floats), m, floats)) {
        const uint32_t idx = (uint32_t)((t.size() - floats) / 16);
        g_ctx->pending.transform = idx;
        return idx;
    }
    const uint32_t idx = (uint32_t)(t.size() / 16);
    t.insert(t.end(), m, m + floats);
    g_ctx->pending.transform = idx;
    return idx;
}

void setVertexBuffer(uint8_t stream, const TransientVertexBuffer* tvb, uint32_t startVertex, uint32_t numVertices)
{
    if (!g_ctx)
        return;
    PendingDraw& p = g_ctx->pending;
    p.hasVertices = false;
    uint32_t offset = 0;
    if (stream != 0 || !tvb || tvb->stride == 0 ||
        !offsetIn(g_ctx->vertexArena, g_ctx->vertexUsed, tvb->data, tvb->size, offset))
        return;
    const uint32_t capacity = tvb->size / tvb->stride;
    const uint32_t first = startVertex < capacity ? startVertex : capacity;
    const uint32_t count = numVertices < capacity - first ? numVertices : capacity - first;
    p.hasVertices = true;
    p.layout = tvb->layout;
    p.vertexOffset = offset + first * tvb->stride;
    p.numVertices = count;
}

void setIndexBuffer(const TransientIndexBuffer* tib, uint32_t firstIndex, uint32_t numIndices)
{
    if (!g_ctx)
        return;
    PendingDraw& p = g_ctx->pending;
    p.indexed = false;
    uint32_t offset = 0;
    if (!tib || !offsetIn(g_ctx->indexArena, g_ctx->indexUsed, tib->data, tib->size, offset) || offset % 2)
        return;
    const uint32_t capacity = tib->size / 2;
    const uint32_t first = firstIndex < capacity ? firstIndex : capacity;
    const uint32_t count = numIndices < capacity - first ? numIndices : capacity - first;
    p.indexed = true;
    p.firstIndex = offset / 2 + first;
    p.numIndices = count;
}

void setState(uint64_t state, uint32_t)
{
    if (g_ctx)
        g_ctx->pending.state = state;
}

void setUniform(UniformHandle handle, const void* value, uint16_t num)
{
    if (!g_ctx || !value)
        return;
    const UniformEntry* u = g_ctx->uniforms.get(handle.idx);
    if (!u || u->type == UniformType::Sampler)
        return;
    if (num == UINT16_MAX || num > u->num)
        num = u->num;
    if (num == 0)
        return;
    Frame& f = g_ctx->frame;
    const size_t floats = (size_t)num * (u->type == UniformType::Mat4 ? 16 : 4);
    f.uniforms.push_back(UniformValue{handle.idx, num, (uint32_t)f.uniformFloats.size()});
    const float* v = static_cast<const float*>(value);
    f.uniformFloats.insert(f.uniformFloats.end(), v, v + floats);
}

void setTexture(uint8_t stage, UniformHandle sampler, TextureHandle texture, uint32_t flags)
{
    if (!g_ctx || stage >= kMaxTextureStages)
        return;
    const TextureEntry* t = g_ctx->textures.get(texture.idx);
    TextureBinding& b = g_ctx->pending.textures[stage];
    b.sampler = sampler.idx;
    b.texture = t ? texture.idx : kInvalidHandle;
    if (flags == kSamplerUseTextureFlags)
        flags = t ? (uint32_t)(t->flags & Sampler::Mask) : 0;
    b.flags = flags & Sampler::Mask;
    g_ctx->pending.textureMask |= (uint8_t)(1u << stage);
}

void submit(ViewId id, ProgramHandle program, uint32_t depth)
{
    if (!g_ctx)
        return;
    Context& c = *g_ctx;
    const PendingDraw& p = c.pending;
    if (id >= kMaxViews || !p.hasVertices) {
        resetPending();
        return;
    }
    if (p.indexed) {
        // An index past the bound vertices would read outside the geometry handed over.
        // The largest index first; the one to name only when the draw is dropped.
        const uint8_t* raw = c.indexArena.data() + (size_t)p.firstIndex * 2;
        if (largestIndex(raw, p.numIndices) >= p.numVertices) {
            for (uint32_t i = 0; i < p.numIndices; ++i) {
                uint16_t index;
                std::memcpy(&index, raw + (size_t)i * 2, 2);
                if (index >= p.numVertices) {
                    trace("kgfx: draw dropped: index %u of %u vertices", index, p.numVertices);
                    break;
                }
            }
            resetPending();
            return;
        }
    }
    // Made in place from the pending draw: a draw is some hundred and forty bytes.
    c.frame.draws.emplace_back(id, depth, c.programs.get(program.idx) ? program.idx : kInvalidHandle, p,
                               (uint32_t)c.frame.uniforms.size());
    resetPending();
}

// ---- Matrices ----

void mtxOrtho(float* result, float left, float right, float bottom, float top, float near, float far, float offset,
              bool homogeneousNdc, Handedness handedness)
{
    // x: left..right to -1..1; y: bottom..top to -1..1; z: near..far to -1..1 or 0..1.
    const float sx = 2.0f / (right - left);
    const float sy = 2.0f / (top - bottom);
    const float sz = (homogeneousNdc ? 2.0f : 1.0f) / (far - near);
    const float tx = (left + right) / (left - right);
    const float ty = (bottom + top) / (bottom - top);
    const float tz = homogeneousNdc ? (near + far) / (near - far) : near / (near - far);
    std::memset(result, 0, sizeof(float) * 16);
    result[0] = sx;
    result[5] = sy;
    result[10] = handedness == Handedness::Left ? sz : -sz;
    result[12] = tx + offset;
    result[13] = ty;
    result[14] = tz;
    result[15] = 1.0f;
}

}  // namespace kgfx
