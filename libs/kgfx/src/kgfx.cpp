// The front end: the view table, the frame and the hand-over to the back end.
#include "kgfx/kgfx.h"
#include "kgfx/kgfx_test.h"

#include "backend.h"
#include "context.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

namespace kgfx {

CallbackI::~CallbackI() = default;

Context* g_ctx = nullptr;
uint64_t g_nameChanges = 1;
bool g_framesKept = false;

namespace {

// A frame the recording back end ran, kept as it was submitted: its draws and stores
// (swapped out of the context's frame, which goes on in the ones of a frame let go of), the
// settings of its views and the blocks of its geometry.
struct KeptFrame {
    Frame frame;
    std::vector<ViewState> views;
    std::shared_ptr<const uint8_t> vertexBlock, indexBlock;
};

// What tests look at; it outlives the context so that a whole run can be inspected.
// Recorded frames are recycled through `spare`, and kept ones in their ring, so that once
// warm the recording allocates nothing either (the frame loop's own tests count
// allocations).
struct TestState {
    bool recording = false;
    bool capture = false;
    bool drawOnlyCaptured = false;
    bool keepTexturePixels = false;
    std::vector<test::RecordedFrame> frames;
    std::vector<test::RecordedFrame> spare;
    // The recording back end's latest frames, newer than `frames`, recorded only when a test
    // looks or a name they show is about to change: a headless run that nobody inspects
    // (the game's) copies nothing out of its frames. Of `frames` followed by these, the last
    // kMaxRecordedFrames are the ones recorded. A ring, oldest at keptFirst: a frame takes the
    // slot of the one it follows without moving any.
    std::array<KeptFrame, test::kMaxRecordedFrames> kept;
    uint32_t keptFirst = 0;
    uint32_t keptCount = 0;
    uint32_t resets = 0;
    Pixels captured;
    test::FrameHook hook = nullptr;
    void* hookUser = nullptr;
};

// Room made at init, outside any frame.
constexpr size_t kRecordedViewsReserve = 8;

TestState g_test;

const char* const kRendererNames[] = {
    "Noop", "Agc", "Direct3D9", "Direct3D11", "Direct3D12", "Gnm", "Metal", "Nvn", "OpenGLES", "OpenGL", "Vulkan",
};

// MSAA and anisotropy change nothing here; say so once rather than every reset.
void noteIgnoredFlags(uint32_t flags)
{
    if (g_ctx->ignoredFlagsTraced || !(flags & (Reset::MsaaMask | Reset::MaxAnisotropy)))
        return;
    g_ctx->ignoredFlagsTraced = true;
    trace("kgfx: MSAA and anisotropy reset flags (0x%x) are accepted and ignored", flags);
}

// Lets go of the oldest kept frame and of the blocks it holds.
void dropOldestKept()
{
    TestState& t = g_test;
    KeptFrame& k = t.kept[t.keptFirst];
    k.vertexBlock.reset();
    k.indexBlock.reset();
    t.keptFirst = (t.keptFirst + 1) % test::kMaxRecordedFrames;
    --t.keptCount;
}

void prepareRecording()
{
    TestState& t = g_test;
    while (!t.frames.empty()) {
        t.spare.push_back(std::move(t.frames.back()));
        t.frames.pop_back();
    }
    while (t.keptCount)
        dropOldestKept();
    g_framesKept = false;
    t.frames.reserve(test::kMaxRecordedFrames);
    t.spare.reserve(test::kMaxRecordedFrames);
    while (t.spare.size() < test::kMaxRecordedFrames) {
        t.spare.emplace_back();
        t.spare.back().views.reserve(kRecordedViewsReserve);
    }
}

// The frame's vertices are recorded in the block it was built in (see record).
void recordDraw(const Frame& f, const Draw& d, const std::shared_ptr<const uint8_t>& vertexBlock, test::RecordedDraw& r)
{
    Context& c = *g_ctx;
    // The slot mostly held a draw of the same program and textures last time, under the same
    // names: those are kept as they are.
    const bool namesKept = r.namesVersion == g_nameChanges;
    r.namesVersion = g_nameChanges;
    if (!namesKept || r.program != d.program) {
        // Names compared rather than copied again.
        const auto keepName = [](std::string& into, const std::string* name) {
            if (!name)
                into.clear();
            else if (into != *name)
                into.assign(*name);
        };
        const ProgramEntry* p = c.programs.peek(d.program);
        keepName(r.vertexShader, p ? &p->vertexName : nullptr);
        keepName(r.fragmentShader, p ? &p->fragmentName : nullptr);
    }
    r.program = d.program;
    r.state = d.state;
    r.depth = d.depth;
    r.scissored = d.scissor != UINT16_MAX;
    if (r.scissored) {
        const Rect16& s = f.scissors[d.scissor];
        r.scissorX = s.x;
        r.scissorY = s.y;
        r.scissorWidth = s.width;
        r.scissorHeight = s.height;
    } else {
        r.scissorX = r.scissorY = r.scissorWidth = r.scissorHeight = 0;
    }
    r.hasTransform = d.transform != UINT32_MAX;
    if (r.hasTransform)
        std::memcpy(r.transform, &f.transforms[(size_t)d.transform * 16], sizeof r.transform);
    else
        std::memset(r.transform, 0, sizeof r.transform);
    r.layout = d.layout;
    r.numVertices = d.numVertices;
    const size_t bytes = (size_t)d.numVertices * d.layout.getStride();
    r.vertices = test::RecordedBytes(vertexBlock, d.vertexOffset, bytes);
    // Resized rather than cleared first: a slot that held as many indices before (an idle
    // screen's draws) is not filled with zeros only to be overwritten.
    r.indices.resize(d.indexed ? d.numIndices : 0);
    if (d.indexed)
        std::memcpy(r.indices.data(), f.indexData + (size_t)d.firstIndex * 2, (size_t)d.numIndices * 2);
    // The entries of the draw recorded in this slot before are filled again in place: their
    // names and values keep their room, and an idle frame records without allocating.
    // An entry's name, read again only when the slot may hold another one.
    const auto keepEntryName = [namesKept](auto& pool, uint16_t handle, uint16_t& had, std::string& name) {
        if (namesKept && had == handle)
            return;
        if (const auto* e = pool.peek(handle))
            name.assign(e->name);
        else
            name.clear();
        had = handle;
    };
    size_t bound = 0;
    for (uint32_t mask = d.textureMask; mask; mask &= mask - 1) {
        const uint8_t stage = (uint8_t)__builtin_ctz(mask);
        const TextureBinding& b = d.textures[stage];
        if (bound == r.textures.size())
            r.textures.emplace_back();
        test::RecordedTexture& t = r.textures[bound++];
        t.stage = stage;
        keepEntryName(c.uniforms, b.sampler, t.samplerUniform, t.sampler);
        keepEntryName(c.textures, b.texture, t.texture, t.textureName);
        t.flags = b.flags;
    }
    r.textures.resize(bound);
    size_t set = 0;
    for (uint32_t i = d.uniformBegin; i < d.uniformEnd; ++i) {
        const UniformValue& v = f.uniforms[i];
        const UniformEntry* u = c.uniforms.peek(v.uniform);
        if (!u)
            continue;
        test::RecordedUniform* into = nullptr;
        for (size_t k = 0; k < set; ++k)
            if (r.uniforms[k].name == u->name)
                into = &r.uniforms[k];
        if (!into) {
            if (set == r.uniforms.size())
                r.uniforms.emplace_back();
            into = &r.uniforms[set++];
            into->name.assign(u->name);
        }
        into->type = u->type;
        into->num = v.num;
        const size_t floats = (size_t)v.num * (u->type == UniformType::Mat4 ? 16 : 4);
        into->values.assign(f.uniformFloats.begin() + v.offset, f.uniformFloats.begin() + v.offset + floats);
    }
    r.uniforms.resize(set);
}

// The block a frame's geometry is recorded in: the arena's own, the next frame being built in
// another block (one no recorded or kept frame refers to any more, or a new one); a copy of
// the `size` bytes the frame used when no other block can be had, or null.
std::shared_ptr<const uint8_t> keepBlock(Arena& arena, std::vector<std::shared_ptr<uint8_t>>& blocks,
                                         const uint8_t* data, size_t size)
{
    std::shared_ptr<uint8_t> current = arena.shared();
    if (!current)
        return nullptr;
    std::shared_ptr<uint8_t> next;
    for (std::shared_ptr<uint8_t>& block : blocks) {
        // Held by this list alone: its frame is no longer recorded.
        if (block.use_count() == 1) {
            next = std::move(block);
            block = current;
            break;
        }
    }
    if (!next) {
        next = Arena::make(arena.size());
        if (next) {
            try {
                blocks.push_back(current);
            } catch (...) {
                next = nullptr;
            }
        }
    }
    if (next) {
        arena.adopt(std::move(next));
        return current;
    }
    std::shared_ptr<uint8_t> copy = Arena::make(size);
    if (copy)
        std::memcpy(copy.get(), data, size);
    return copy;
}

// The recorded frame to fill next, the oldest given up past kMaxRecordedFrames. Its draws,
// recycled from an earlier frame, let go of that frame's block first, so that a later frame
// can be built in it.
test::RecordedFrame& nextRecordedFrame()
{
    TestState& t = g_test;
    if (t.frames.size() >= test::kMaxRecordedFrames) {
        t.spare.push_back(std::move(t.frames.front()));
        t.frames.erase(t.frames.begin());
    }
    if (t.spare.empty())
        t.spare.emplace_back();
    t.frames.push_back(std::move(t.spare.back()));
    t.spare.pop_back();
    test::RecordedFrame& r = t.frames.back();
    for (test::RecordedView& rv : r.views)
        for (test::RecordedDraw& d : rv.draws)
            d.vertices = test::RecordedBytes();
    return r;
}

// Records the frame into `r`, its vertices in `vertexBlock`.
void record(const Frame& f, const std::shared_ptr<const uint8_t>& vertexBlock, test::RecordedFrame& r)
{
    r.number = f.number;
    r.width = f.resolution.width;
    r.height = f.resolution.height;
    r.resetFlags = f.resolution.reset;
    r.views.resize(f.views.size());
    for (size_t i = 0; i < f.views.size(); ++i) {
        const ViewState& s = *f.views[i].state;
        test::RecordedView& rv = r.views[i];
        rv.id = f.views[i].id;
        rv.name.assign(s.name);
        rv.mode = s.mode;
        rv.x = s.x;
        rv.y = s.y;
        rv.width = s.width;
        rv.height = s.height;
        rv.clearFlags = s.clearFlags;
        rv.clearRgba = s.clearRgba;
        rv.clearDepth = s.clearDepth;
        rv.clearStencil = s.clearStencil;
        rv.frameBuffer = s.frameBuffer;
        rv.draws.resize(f.views[i].numDraws);
        for (uint32_t k = 0; k < f.views[i].numDraws; ++k)
            recordDraw(f, f.draws[f.order[f.views[i].firstDraw + k]], vertexBlock, rv.draws[k]);
    }
}

// Records the frame as it stands, its vertices in the vertex arena's block.
void recordNow(const Frame& f)
{
    Context& c = *g_ctx;
    test::RecordedFrame& r = nextRecordedFrame();
    record(f, f.vertexSize ? keepBlock(c.vertexArena, c.vertexBlocks, f.vertexData, f.vertexSize) : nullptr, r);
}

// Keeps the frame to be recorded when asked for (see TestState::kept). The context's frame
// goes on in the stores of one let go of.
void keepFrame(Frame& f)
{
    Context& c = *g_ctx;
    TestState& t = g_test;
    // Only the last frames are recorded: the recorded ones give way first. The blocks let go
    // of here can take the next frame.
    while (!t.frames.empty() && t.frames.size() + t.keptCount >= test::kMaxRecordedFrames) {
        test::RecordedFrame& old = t.frames.front();
        for (test::RecordedView& rv : old.views)
            for (test::RecordedDraw& d : rv.draws)
                d.vertices = test::RecordedBytes();
        t.spare.push_back(std::move(old));
        t.frames.erase(t.frames.begin());
    }
    if (t.keptCount == test::kMaxRecordedFrames)
        dropOldestKept();
    std::shared_ptr<const uint8_t> vertices =
        f.vertexSize ? keepBlock(c.vertexArena, c.vertexBlocks, f.vertexData, f.vertexSize) : nullptr;
    std::shared_ptr<const uint8_t> indices =
        f.indexSize ? keepBlock(c.indexArena, c.indexBlocks, f.indexData, f.indexSize) : nullptr;
    if (f.indexSize && !indices) {
        // Without room for its indices the frame is recorded at once, from the arena.
        recordKeptFrames();
        record(f, vertices, nextRecordedFrame());
        return;
    }
    KeptFrame& k = t.kept[(t.keptFirst + t.keptCount++) % test::kMaxRecordedFrames];
    Frame& into = k.frame;
    into.number = f.number;
    into.resolution = f.resolution;
    // The stores given back hold an older frame until beginNextFrame, before the next frame
    // and its hook, empties them; nothing reads them before.
    into.draws.swap(f.draws);
    into.order.swap(f.order);
    into.scissors.swap(f.scissors);
    into.transforms.swap(f.transforms);
    into.uniforms.swap(f.uniforms);
    into.uniformFloats.swap(f.uniformFloats);
    into.views.assign(f.views.begin(), f.views.end());
    k.views.resize(f.views.size());
    for (size_t i = 0; i < f.views.size(); ++i) {
        k.views[i] = *f.views[i].state;
        into.views[i].state = &k.views[i];
    }
    k.vertexBlock = std::move(vertices);
    into.vertexData = k.vertexBlock.get();
    into.vertexSize = k.vertexBlock ? f.vertexSize : 0;
    k.indexBlock = std::move(indices);
    into.indexData = k.indexBlock.get();
    into.indexSize = k.indexBlock ? f.indexSize : 0;
    g_framesKept = true;
}

// A box in pixels, top left first; empty unless x1 > x0 and y1 > y0.
struct PixelBox {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The box in pixels of the view's target (top left first) that a draw's triangles lie in,
// from its vertices through its transform. False for anything it cannot be read from for
// sure: a view of the target's size, points or lines, a corner behind the eye, an index past
// the draw's vertices, a store too short for what the draw names.
bool vertexBox(const ViewState& view, const Draw& d, const uint8_t* vertexData, size_t vertexSize,
               const uint8_t* indexData, size_t indexSize, const std::vector<float>& transforms, PixelBox& out)
{
    const uint64_t primitive = d.state & State::PtMask;
    if (view.width == 0 || view.height == 0 || (primitive != State::PtTriangles && primitive != State::PtTriStrip) ||
        !d.layout.has(Attrib::Position) || d.layout.getType(Attrib::Position) != AttribType::Float ||
        d.layout.getNum(Attrib::Position) < 2)
        return false;
    const size_t stride = d.layout.getStride();
    if (stride == 0 || d.numVertices == 0 || d.vertexOffset + size_t(d.numVertices) * stride > vertexSize)
        return false;
    if (d.indexed) {
        if ((size_t(d.firstIndex) + d.numIndices) * 2 > indexSize)
            return false;
        for (uint32_t i = 0; i < d.numIndices; ++i) {
            uint16_t index = 0;
            std::memcpy(&index, indexData + (size_t(d.firstIndex) + i) * 2, 2);
            if (index >= d.numVertices)
                return false;
        }
    }
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float* m = kIdentity;
    if (d.transform != UINT32_MAX) {
        if ((size_t(d.transform) + 1) * 16 > transforms.size())
            return false;
        m = &transforms[size_t(d.transform) * 16];
    }
    const bool hasZ = d.layout.getNum(Attrib::Position) >= 3;
    PixelBox box{1e30f, 1e30f, -1e30f, -1e30f};
    const uint8_t* position = vertexData + d.vertexOffset + d.layout.getOffset(Attrib::Position);
    for (uint32_t i = 0; i < d.numVertices; ++i) {
        float p[3] = {0, 0, 0};
        std::memcpy(p, position + size_t(i) * stride, (hasZ ? 3 : 2) * sizeof(float));
        const float w = m[3] * p[0] + m[7] * p[1] + m[11] * p[2] + m[15];
        if (!(w > 0))
            return false;
        const float x = m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12];
        const float y = m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13];
        // Rectangles count from the top left, clip-space y upwards, on every target.
        const float px = float(view.x) + (x / w + 1) * 0.5f * float(view.width);
        const float py = float(view.y) + (1 - y / w) * 0.5f * float(view.height);
        box = PixelBox{std::min(box.x0, px), std::min(box.y0, py), std::max(box.x1, px), std::max(box.y1, py)};
    }
    if (!std::isfinite(box.x0 + box.y0 + box.x1 + box.y1))
        return false;
    out = box;
    return true;
}

// Whether a draw can leave no pixel: a triangle whose corners all lie beyond one side of
// its scissor rectangle covers nothing inside it. A draw without scissor, or one whose box
// cannot be read for sure, is kept.
bool outsideItsScissor(const Frame& f, const FrameView& v, const Draw& d)
{
    PixelBox box;
    if (d.scissor == UINT16_MAX || d.scissor >= f.scissors.size() ||
        !vertexBox(*v.state, d, f.vertexData, f.vertexSize, f.indexData, f.indexSize, f.transforms, box))
        return false;
    // A pixel of room against the rasteriser's own rounding.
    const Rect16& r = f.scissors[d.scissor];
    return box.x1 < float(r.x) - 1 || box.x0 > float(r.x + r.width) + 1 || box.y1 < float(r.y) - 1 ||
           box.y0 > float(r.y + r.height) + 1;
}

// Takes out of the run the draws that leave no pixel: a software rasteriser would still
// set each one up, and one that moves out of sight (a label swaying behind a window) would
// make an idle screen's frames differ.
void dropUnseenDraws(Frame& f)
{
    uint32_t kept = 0;
    for (FrameView& v : f.views) {
        const uint32_t first = kept;
        for (uint32_t k = 0; k < v.numDraws; ++k) {
            const uint32_t i = f.order[v.firstDraw + k];
            if (!outsideItsScissor(f, v, f.draws[i]))
                f.order[kept++] = i;
        }
        v.firstDraw = first;
        v.numDraws = kept - first;
    }
    f.order.resize(kept);
}

// The floats a uniform value holds: up to the next value's, which follow in order.
size_t uniformFloatCount(const std::vector<UniformValue>& uniforms, size_t floats, uint32_t i)
{
    const size_t end = i + 1 < uniforms.size() ? uniforms[i + 1].offset : floats;
    return end >= uniforms[i].offset ? end - uniforms[i].offset : 0;
}

// Whether two ranges of bytes are in bounds and alike; an empty range never reads.
bool sameBytes(const uint8_t* a, size_t aSize, const uint8_t* b, size_t bSize, size_t offset, size_t n)
{
    if (offset + n > aSize || offset + n > bSize)
        return false;
    return n == 0 || std::memcmp(a + offset, b + offset, n) == 0;
}

// Whether a draw of this frame asks for what the draw in its place in the last one did:
// its own scissor, transform, uniforms, vertices and indices, wherever in the frame's stores
// they are. A draw left out of the run may differ.
bool repeatsDraw(const Context::LastFrame& l, const Draw& a, const Frame& f, const Draw& b)
{
    if (a.view != b.view || a.depth != b.depth || a.program != b.program || a.state != b.state ||
        a.layout.getHash() != b.layout.getHash() || a.layout.getStride() != b.layout.getStride() ||
        a.vertexOffset != b.vertexOffset || a.numVertices != b.numVertices || a.indexed != b.indexed ||
        a.firstIndex != b.firstIndex || a.numIndices != b.numIndices || a.textureMask != b.textureMask ||
        a.uniformEnd - a.uniformBegin != b.uniformEnd - b.uniformBegin)
        return false;
    for (uint8_t t = 0; t < kMaxTextureStages; ++t)
        if ((a.textureMask >> t) & 1) {
            const TextureBinding& x = a.textures[t];
            const TextureBinding& y = b.textures[t];
            if (x.sampler != y.sampler || x.texture != y.texture || x.flags != y.flags)
                return false;
        }
    if ((a.scissor == UINT16_MAX) != (b.scissor == UINT16_MAX))
        return false;
    if (a.scissor != UINT16_MAX) {
        if (a.scissor >= l.scissors.size() || b.scissor >= f.scissors.size())
            return false;
        const Rect16& x = l.scissors[a.scissor];
        const Rect16& y = f.scissors[b.scissor];
        if (x.x != y.x || x.y != y.y || x.width != y.width || x.height != y.height)
            return false;
    }
    if ((a.transform == UINT32_MAX) != (b.transform == UINT32_MAX))
        return false;
    if (a.transform != UINT32_MAX) {
        const size_t x = size_t(a.transform) * 16, y = size_t(b.transform) * 16;
        if (x + 16 > l.transforms.size() || y + 16 > f.transforms.size() ||
            std::memcmp(&l.transforms[x], &f.transforms[y], 16 * sizeof(float)) != 0)
            return false;
    }
    for (uint32_t k = 0; k < a.uniformEnd - a.uniformBegin; ++k) {
        const uint32_t i = a.uniformBegin + k, j = b.uniformBegin + k;
        if (i >= l.uniforms.size() || j >= f.uniforms.size())
            return false;
        const UniformValue& x = l.uniforms[i];
        const UniformValue& y = f.uniforms[j];
        const size_t n = uniformFloatCount(l.uniforms, l.uniformFloats.size(), i);
        if (x.uniform != y.uniform || x.num != y.num || n != uniformFloatCount(f.uniforms, f.uniformFloats.size(), j) ||
            x.offset + n > l.uniformFloats.size() || y.offset + n > f.uniformFloats.size() ||
            (n && std::memcmp(&l.uniformFloats[x.offset], &f.uniformFloats[y.offset], n * sizeof(float)) != 0))
            return false;
    }
    // The vertices the draw reads: its own, and any further ones its indices name.
    size_t vertices = b.numVertices;
    if (b.indexed) {
        if (!sameBytes(l.indices.data(), l.indices.size(), f.indexData, f.indexSize, size_t(b.firstIndex) * 2,
                       size_t(b.numIndices) * 2))
            return false;
        for (uint32_t i = 0; i < b.numIndices; ++i) {
            uint16_t index = 0;
            std::memcpy(&index, f.indexData + (size_t(b.firstIndex) + i) * 2, 2);
            vertices = std::max(vertices, size_t(index) + 1);
        }
    }
    return sameBytes(l.vertices.data(), l.vertices.size(), f.vertexData, f.vertexSize, b.vertexOffset,
                     vertices * b.layout.getStride());
}

// Whether the frame has the last one's outline: the same changes since, resolution, views
// with their settings and numbers of draws.
bool sameOutline(const Context& c, const Frame& f)
{
    const Context::LastFrame& l = c.last;
    if (!l.valid || l.changes != c.changes || l.resolution.width != f.resolution.width ||
        l.resolution.height != f.resolution.height || l.resolution.reset != f.resolution.reset ||
        l.resolution.format != f.resolution.format || l.views.size() != f.views.size() ||
        l.draws.size() != f.order.size())
        return false;
    for (size_t i = 0; i < f.views.size(); ++i) {
        const ViewState& a = l.views[i];
        const ViewState& b = *f.views[i].state;
        if (l.viewIds[i] != f.views[i].id || l.viewDraws[i] != f.views[i].numDraws || a.mode != b.mode || a.x != b.x ||
            a.y != b.y || a.width != b.width || a.height != b.height || a.clearFlags != b.clearFlags ||
            a.clearRgba != b.clearRgba || a.clearDepth != b.clearDepth || a.clearStencil != b.clearStencil ||
            a.frameBuffer != b.frameBuffer)
            return false;
    }
    return true;
}

// Whether the frame asks for exactly what the last frame the back end ran asked for.
bool repeatsLast(const Context& c, const Frame& f)
{
    if (!sameOutline(c, f))
        return false;
    for (size_t i = 0; i < f.order.size(); ++i)
        if (!repeatsDraw(c.last, c.last.draws[i], f, f.draws[f.order[i]]))
            return false;
    return true;
}

// The pixels of the view's target a draw may reach: its triangles' box with a pixel of room
// against the rasteriser's rounding, or failing that its whole scissor, within its view.
PixelBox reach(const ViewState& view, const Draw& d, const uint8_t* vertexData, size_t vertexSize,
               const uint8_t* indexData, size_t indexSize, const std::vector<float>& transforms,
               const std::vector<Rect16>& scissors)
{
    PixelBox box{float(view.x), float(view.y), float(view.x + view.width), float(view.y + view.height)};
    PixelBox drawn;
    if (vertexBox(view, d, vertexData, vertexSize, indexData, indexSize, transforms, drawn))
        box = PixelBox{std::max(box.x0, std::floor(drawn.x0) - 1), std::max(box.y0, std::floor(drawn.y0) - 1),
                       std::min(box.x1, std::ceil(drawn.x1) + 1), std::min(box.y1, std::ceil(drawn.y1) + 1)};
    if (d.scissor != UINT16_MAX && d.scissor < scissors.size()) {
        const Rect16& r = scissors[d.scissor];
        box = PixelBox{std::max(box.x0, float(r.x)), std::max(box.y0, float(r.y)),
                       std::min(box.x1, float(r.x + r.width)), std::min(box.y1, float(r.y + r.height))};
    }
    return box;
}

// Up to this many rectangles hold where a frame changed; one more is merged into the one it
// grows least.
constexpr uint32_t kMaxChangedRects = 4;

struct ChangedBoxes {
    PixelBox boxes[kMaxChangedRects];
    uint32_t count = 0;

    static PixelBox join(const PixelBox& a, const PixelBox& b)
    {
        return PixelBox{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
    }
    static float area(const PixelBox& b) { return (b.x1 - b.x0) * (b.y1 - b.y0); }

    void add(PixelBox b)
    {
        if (!(b.x1 > b.x0 && b.y1 > b.y0))
            return;
        for (;;) {
            // Boxes that meet become one, so that none of the rectangles overlap.
            bool merged = false;
            for (uint32_t i = 0; i < count && !merged; ++i) {
                const PixelBox& o = boxes[i];
                if (o.x0 <= b.x1 && b.x0 <= o.x1 && o.y0 <= b.y1 && b.y0 <= o.y1) {
                    b = join(b, o);
                    boxes[i] = boxes[--count];
                    merged = true;
                }
            }
            if (merged)
                continue;
            if (count < kMaxChangedRects)
                break;
            uint32_t least = 0;
            for (uint32_t i = 1; i < count; ++i)
                if (area(join(boxes[i], b)) - area(boxes[i]) < area(join(boxes[least], b)) - area(boxes[least]))
                    least = i;
            b = join(b, boxes[least]);
            boxes[least] = boxes[--count];
        }
        boxes[count++] = b;
    }
};

// Where the frame may look other than the last one the back end ran, when the two differ only
// in some draws onto the back buffer: what those draws reach in either frame, as up to
// kMaxChangedRects rectangles of back-buffer pixels that do not overlap. None when it cannot be
// bounded so (another outline, a view into a frame buffer, whose picture a later frame may
// sample, or of the target's size) or nothing differs.
uint32_t changedSinceLast(const Context& c, const Frame& f, Rect16* out)
{
    if (!sameOutline(c, f))
        return 0;
    const Context::LastFrame& l = c.last;
    ChangedBoxes changed;
    for (const FrameView& v : f.views) {
        const ViewState& view = *v.state;
        if (view.frameBuffer != kInvalidHandle || view.width == 0 || view.height == 0)
            return 0;
        for (uint32_t k = 0; k < v.numDraws; ++k) {
            const uint32_t i = v.firstDraw + k;
            const Draw& now = f.draws[f.order[i]];
            if (repeatsDraw(l, l.draws[i], f, now))
                continue;
            changed.add(reach(view, l.draws[i], l.vertices.data(), l.vertices.size(), l.indices.data(),
                              l.indices.size(), l.transforms, l.scissors));
            changed.add(
                reach(view, now, f.vertexData, f.vertexSize, f.indexData, f.indexSize, f.transforms, f.scissors));
        }
    }
    uint32_t n = 0;
    for (uint32_t i = 0; i < changed.count; ++i) {
        const PixelBox& b = changed.boxes[i];
        const float x0 = std::clamp(b.x0, 0.0f, 65535.0f), y0 = std::clamp(b.y0, 0.0f, 65535.0f);
        const float x1 = std::clamp(b.x1, x0, 65535.0f), y1 = std::clamp(b.y1, y0, 65535.0f);
        if (x1 > x0 && y1 > y0)
            out[n++] = Rect16{uint16_t(x0), uint16_t(y0), uint16_t(x1 - x0), uint16_t(y1 - y0)};
    }
    return n;
}

// Keeps what the frame asked for (the containers keep their room: nothing is allocated once
// the frames stop growing).
void keepAsLast(Context& c, const Frame& f)
{
    Context::LastFrame& l = c.last;
    l.valid = true;
    l.changes = c.changes;
    l.resolution = f.resolution;
    l.viewIds.clear();
    l.views.clear();
    l.viewDraws.clear();
    for (const FrameView& v : f.views) {
        l.viewIds.push_back(v.id);
        l.views.push_back(*v.state);
        l.viewDraws.push_back(v.numDraws);
    }
    l.draws.clear();
    for (uint32_t i : f.order)
        l.draws.push_back(f.draws[i]);
    l.scissors.assign(f.scissors.begin(), f.scissors.end());
    l.transforms.assign(f.transforms.begin(), f.transforms.end());
    l.uniforms.assign(f.uniforms.begin(), f.uniforms.end());
    l.uniformFloats.assign(f.uniformFloats.begin(), f.uniformFloats.end());
    l.vertices.assign(f.vertexData, f.vertexData + f.vertexSize);
    l.indices.assign(f.indexData, f.indexData + f.indexSize);
}

ViewState* view(ViewId id)
{
    return g_ctx && id < kMaxViews ? &g_ctx->views[id] : nullptr;
}

}  // namespace

void recordKeptFrames()
{
    TestState& t = g_test;
    g_framesKept = false;
    // Without the context the names cannot be read: recorded at shutdown, none are left.
    while (t.keptCount) {
        const KeptFrame& k = t.kept[t.keptFirst];
        if (g_ctx)
            record(k.frame, k.vertexBlock, nextRecordedFrame());
        dropOldestKept();
    }
}

bool recordingKeepsTexturePixels()
{
    return g_test.keepTexturePixels;
}

void trace(const char* format, ...)
{
    if (!g_ctx || !g_ctx->callback)
        return;
    va_list args;
    va_start(args, format);
    g_ctx->callback->traceVargs(__FILE__, (uint16_t)__LINE__, format, args);
    va_end(args);
}

const char* getRendererName(RendererType type)
{
    const size_t i = (size_t)type;
    return i < sizeof(kRendererNames) / sizeof(kRendererNames[0]) ? kRendererNames[i] : "Unknown";
}

bool init(const Init& desc)
{
    if (g_ctx)
        return false;
    std::unique_ptr<Context> ctx(new Context);
    ctx->callback = desc.callback;
    noteNamesChanged();  // the handles of this init name other objects
    g_ctx = ctx.get();  // the back end's start traces through it

    RendererType type = desc.type;
    if (type == RendererType::Count) {
        type = RendererType::OpenGL;
    } else if (type != RendererType::Noop && type != RendererType::OpenGL) {
        trace("kgfx: the %s renderer is not available here, using OpenGL", getRendererName(type));
        type = RendererType::OpenGL;
    }
    ctx->backend = type == RendererType::Noop ? createRecordingBackend() : createGlBackend();
    ctx->caps = Caps{};
    ctx->caps.rendererType = type;
    if (!ctx->backend->init(desc, ctx->caps)) {
        trace("kgfx: the %s renderer could not start", getRendererName(type));
        g_ctx = nullptr;
        return false;
    }
    ctx->resolution = desc.resolution;
    if (ctx->resolution.format == TextureFormat::Count)
        ctx->resolution.format = TextureFormat::RGBA8;

    ctx->limits = desc.limits;
    // Whole arenas up front: a frame's geometry then never moves. A block that cannot be
    // had leaves its arena empty, so that transient allocations fail as when it is full.
    if (!ctx->vertexArena.allocate(desc.limits.transientVbSize))
        trace("kgfx: no room for %u bytes of transient vertices", desc.limits.transientVbSize);
    if (!ctx->indexArena.allocate(desc.limits.transientIbSize & ~1u))
        trace("kgfx: no room for %u bytes of transient indices", desc.limits.transientIbSize & ~1u);
    ctx->frame.views.reserve(kMaxViews);
    prepareRecording();
    g_test.resets = 0;
    g_test.captured = Pixels{};
    noteIgnoredFlags(ctx->resolution.reset);
    ctx.release();
    return true;
}

void shutdown()
{
    if (!g_ctx)
        return;
    // The recorded frames outlive the objects their names come from.
    recordKeptFrames();
    destroyAllObjects();
    g_ctx->backend->shutdown();
    delete g_ctx;
    g_ctx = nullptr;
}

void setPlatformData(const PlatformData& data)
{
    noteChange();
    if (g_ctx)
        g_ctx->backend->setPlatformData(data);
}

void reset(uint32_t width, uint32_t height, uint32_t flags, TextureFormat format)
{
    noteChange();
    if (!g_ctx)
        return;
    Resolution& r = g_ctx->resolution;
    r.width = width;
    r.height = height;
    r.reset = flags;
    if (format != TextureFormat::Count)
        r.format = format;
    ++g_test.resets;
    noteIgnoredFlags(flags);
    g_ctx->backend->reset(r);
}

namespace {

// What every frame ends with, run or held: the next one starts empty, and a test's hook hears
// of this one.
void endFrame(Context& c)
{
    std::memset(c.touched, 0, sizeof c.touched);
    runDeferredDestroys();
    beginNextFrame();
    if (g_test.hook)
        g_test.hook(c.frameNumber, g_test.hookUser);
}

}  // namespace

uint32_t frame()
{
    if (!g_ctx)
        return 0;
    Context& c = *g_ctx;
    Frame& f = c.frame;
    f.number = ++c.frameNumber;
    f.resolution = c.resolution;
    f.views.clear();
    f.vertexData = c.vertexArena.data();
    f.vertexSize = c.vertexUsed;
    f.indexData = c.indexArena.data();
    f.indexSize = c.indexUsed;

    // Draws grouped by view, each view's in submission order, then sorted as the view's
    // mode asks. The views that run are the ones touched or drawn into, a few of the many:
    // only they are counted, by their place in f.views (the others' entries are never read).
    uint64_t run[kMaxViews / 64];
    std::memcpy(run, c.touched, sizeof run);
    for (const Draw& d : f.draws)
        run[d.view / 64] |= uint64_t(1) << (d.view % 64);
    uint16_t place[kMaxViews];
    for (uint32_t w = 0; w < kMaxViews / 64; ++w)
        for (uint64_t bits = run[w]; bits; bits &= bits - 1) {
            const ViewId id = ViewId(w * 64 + __builtin_ctzll(bits));
            place[id] = (uint16_t)f.views.size();
            f.views.push_back(FrameView{id, &c.views[id], 0, 0});
        }
    for (const Draw& d : f.draws)
        ++f.views[place[d.view]].numDraws;
    uint32_t next[kMaxViews];
    uint32_t first = 0;
    for (size_t v = 0; v < f.views.size(); ++v) {
        f.views[v].firstDraw = next[v] = first;
        first += f.views[v].numDraws;
    }
    f.order.resize(f.draws.size());
    for (uint32_t i = 0; i < f.draws.size(); ++i)
        f.order[next[place[f.draws[i].view]]++] = i;
    // Sorted by keys of the depth and the draw's index: ties keep submission order, which
    // makes the sort stable without the scratch buffer a stable sort would allocate every
    // frame, and the sort reads one small array instead of the draws.
    for (const FrameView& v : f.views) {
        const ViewMode mode = v.state->mode;
        if (v.numDraws < 2 || (mode != ViewMode::DepthAscending && mode != ViewMode::DepthDescending))
            continue;
        std::vector<uint64_t>& keys = c.sortKeys;
        keys.resize(v.numDraws);
        for (uint32_t k = 0; k < v.numDraws; ++k) {
            const uint32_t i = f.order[v.firstDraw + k];
            const uint32_t depth = mode == ViewMode::DepthAscending ? f.draws[i].depth : ~f.draws[i].depth;
            keys[k] = uint64_t(depth) << 32 | i;
        }
        std::sort(keys.begin(), keys.end());
        for (uint32_t k = 0; k < v.numDraws; ++k)
            f.order[v.firstDraw + k] = uint32_t(keys[k]);
    }

    // The recording back end's frames are kept and recorded only when a test looks at them.
    const bool keep = c.backend->type() == RendererType::Noop;
    if (g_test.recording && !keep)
        recordNow(f);
    // Recorded as submitted, run as a rasteriser needs it.
    if (c.backend->type() != RendererType::Noop)
        dropUnseenDraws(f);
    // A window that shows the last frame keeps showing it when this one repeats it: an idle
    // screen is neither rasterised nor swapped again (on a software renderer that is most of
    // an idle frame's work). A frame whose picture is read back always runs.
    if (!g_test.capture && c.backend->showsLastFrame() && repeatsLast(c, f)) {
        ++c.framesRepeated;
    } else {
        const bool draw = g_test.capture || !g_test.drawOnlyCaptured;
        // One that differs from the shown one in a small part (an idle screen with something
        // turning) may be drawn only there, over the shown one's picture. Past half the
        // screen, keeping that picture costs about as much as it saves.
        Rect16 changed[kMaxChangedRects];
        uint32_t numChanged = draw && c.backend->showsLastFrame() ? changedSinceLast(c, f, changed) : 0;
        uint64_t changedArea = 0;
        for (uint32_t i = 0; i < numChanged; ++i)
            changedArea += uint64_t(changed[i].width) * changed[i].height;
        if (changedArea * 2 > uint64_t(f.resolution.width) * f.resolution.height)
            numChanged = 0;
        Pixels captured;
        if (c.backend->submit(f, g_test.capture, captured, draw, numChanged ? changed : nullptr, numChanged))
            ++c.framesDrawnInPart;
        if (g_test.capture && !captured.rgba.empty())
            g_test.captured = std::move(captured);
        // An undrawn frame is no picture the window shows.
        if (draw && c.backend->showsLastFrame())
            keepAsLast(c, f);
        else
            c.last.valid = false;
    }

    if (keep)
        keepFrame(f);
    c.shown = keep || c.last.valid;
    c.shownChanges = c.changes;
    endFrame(c);
    return f.number;
}

bool holdFrame()
{
    if (!g_ctx)
        return false;
    Context& c = *g_ctx;
    const Frame& f = c.frame;
    // A test that reads the frame's picture or its commands gets them.
    if (g_test.capture || g_test.recording || !c.shown || c.shownChanges != c.changes)
        return false;
    if (!f.draws.empty() || c.vertexUsed || c.indexUsed || !f.uniforms.empty() || !f.scissors.empty() ||
        !f.transforms.empty())
        return false;
    for (uint64_t bits : c.touched)
        if (bits)
            return false;
    ++c.frameNumber;
    ++c.framesRepeated;
    endFrame(c);
    return true;
}

void keepLastFrame()
{
    if (g_ctx)
        g_ctx->backend->keepLast();
}

void redrawNextFrame()
{
    noteChange();
}

bool presentLast()
{
    if (!g_ctx)
        return false;
    // The window shows the kept copy now, which the next frame does not compare with.
    noteChange();
    Pixels captured;
    if (!g_ctx->backend->presentLast(g_test.capture, captured))
        return false;
    if (g_test.capture && !captured.rgba.empty())
        g_test.captured = std::move(captured);
    return true;
}

void setDebug(uint32_t flags)
{
    if (g_ctx)
        g_ctx->debug = flags;
}

RendererType getRendererType()
{
    return g_ctx ? g_ctx->caps.rendererType : RendererType::Noop;
}

const Caps* getCaps()
{
    return g_ctx ? &g_ctx->caps : nullptr;
}

void resetView(ViewId id)
{
    if (ViewState* v = view(id))
        *v = ViewState{};
}

void setViewName(ViewId id, const char* name)
{
    if (ViewState* v = view(id))
        v->name = name ? name : "";
}

void setViewMode(ViewId id, ViewMode mode)
{
    if (ViewState* v = view(id))
        v->mode = mode;
}

void setViewRect(ViewId id, uint16_t x, uint16_t y, uint16_t width, uint16_t height)
{
    if (ViewState* v = view(id)) {
        v->x = x;
        v->y = y;
        v->width = width;
        v->height = height;
    }
}

void setViewClear(ViewId id, uint16_t flags, uint32_t rgba, float depth, uint8_t stencil)
{
    if (ViewState* v = view(id)) {
        v->clearFlags = flags;
        v->clearRgba = rgba;
        v->clearDepth = depth;
        v->clearStencil = stencil;
    }
}

void setViewFrameBuffer(ViewId id, FrameBufferHandle handle)
{
    if (ViewState* v = view(id))
        v->frameBuffer = handle.idx;
}

void touch(ViewId id)
{
    if (g_ctx && id < kMaxViews)
        g_ctx->touched[id / 64] |= uint64_t(1) << (id % 64);
}

// ---- Test side ----

namespace test {

void setRecording(bool on)
{
    g_test.recording = on;
}

void setKeepTexturePixels(bool on)
{
    g_test.keepTexturePixels = on;
}

const std::vector<RecordedFrame>& frames()
{
    if (g_framesKept)
        recordKeptFrames();
    return g_test.frames;
}

void clearFrames()
{
    prepareRecording();
}

uint32_t framesRepeated()
{
    return g_ctx ? g_ctx->framesRepeated : 0;
}

uint32_t framesDrawnInPart()
{
    return g_ctx ? g_ctx->framesDrawnInPart : 0;
}

uint32_t resetCount()
{
    return g_test.resets;
}

void setCaptureBackBuffer(bool on)
{
    g_test.capture = on;
}

void setDrawOnlyCapturedFrames(bool on)
{
    g_test.drawOnlyCaptured = on;
}

void setFrameHook(FrameHook hook, void* user)
{
    g_test.hook = hook;
    g_test.hookUser = user;
}

bool RecordedBytes::operator==(const RecordedBytes& other) const
{
    return size_ == other.size_ && (size_ == 0 || std::memcmp(data(), other.data(), size_) == 0);
}

float RecordedDraw::attribute(uint32_t v, Attrib a, uint8_t c) const
{
    if (v >= numVertices || vertices.empty() || !layout.has(a) || c >= layout.getNum(a))
        return 0.0f;
    const uint8_t* p = vertices.data() + (size_t)v * layout.getStride() + layout.getOffset(a);
    if (layout.getType(a) == AttribType::Float) {
        float f;
        std::memcpy(&f, p + c * 4, 4);
        return f;
    }
    return layout.isNormalized(a) ? (float)p[c] / 255.0f : (float)p[c];
}

const RecordedUniform* RecordedDraw::uniform(const std::string& uniformName) const
{
    for (const RecordedUniform& u : uniforms)
        if (u.name == uniformName)
            return &u;
    return nullptr;
}

const RecordedTexture* RecordedDraw::textureAt(uint8_t stage) const
{
    for (const RecordedTexture& t : textures)
        if (t.stage == stage)
            return &t;
    return nullptr;
}

LiveCounts liveCounts()
{
    LiveCounts n;
    n.memoryBlocks = liveMemoryBlocks();
    if (!g_ctx)
        return n;
    n.textures = g_ctx->textures.live;
    n.frameBuffers = g_ctx->frameBuffers.live;
    n.shaders = g_ctx->shaders.live;
    n.programs = g_ctx->programs.live;
    n.uniforms = g_ctx->uniforms.live;
    return n;
}

bool texture(TextureHandle handle, TextureRecord& out)
{
    const TextureEntry* e = g_ctx ? g_ctx->textures.get(handle.idx) : nullptr;
    if (!e)
        return false;
    out.name = e->name;
    out.info = e->info;
    out.flags = e->flags;
    out.pixels.clear();
    g_ctx->backend->texturePixels(handle.idx, out.pixels);
    return true;
}

bool readFrameBuffer(FrameBufferHandle handle, Image& out)
{
    if (!g_ctx || !g_ctx->frameBuffers.get(handle.idx))
        return false;
    Pixels p;
    if (!g_ctx->backend->readFrameBuffer(handle.idx, p))
        return false;
    out.width = p.width;
    out.height = p.height;
    out.rgba = std::move(p.rgba);
    return true;
}

bool backBuffer(Image& out)
{
    if (g_test.captured.rgba.empty())
        return false;
    out.width = g_test.captured.width;
    out.height = g_test.captured.height;
    out.rgba = g_test.captured.rgba;
    return true;
}

}  // namespace test

}  // namespace kgfx
