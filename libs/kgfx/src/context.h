// The front end's state, shared by its source files.
#ifndef KGFX_SRC_CONTEXT_H
#define KGFX_SRC_CONTEXT_H

#include "backend.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace kgfx {

// A fixed block of transient geometry, zero until written. The block comes from calloc, so
// its pages are only touched (and made resident) by the frames that fill them. It is shared:
// a recorded frame keeps the block it was built in, and the next frame is built in another.
class Arena {
public:
    // False, leaving the arena empty, when the block cannot be had.
    bool allocate(size_t bytes)
    {
        block = make(bytes);
        length = block ? bytes : 0;
        return block || bytes == 0;
    }
    uint8_t* data() { return block.get(); }
    const uint8_t* data() const { return block.get(); }
    size_t size() const { return length; }

    // The block, for a recording that keeps it.
    const std::shared_ptr<uint8_t>& shared() const { return block; }
    // Builds the next frames in the given block, of the arena's size.
    void adopt(std::shared_ptr<uint8_t> next) { block = std::move(next); }
    // A zeroed block of the given size, or null when it cannot be had.
    static std::shared_ptr<uint8_t> make(size_t bytes)
    {
        uint8_t* const p = bytes ? static_cast<uint8_t*>(std::calloc(bytes, 1)) : nullptr;
        if (!p)
            return nullptr;
        try {
            return std::shared_ptr<uint8_t>(p, [](uint8_t* q) { std::free(q); });
        } catch (...) {
            return nullptr;  // the deleter has freed the block
        }
    }

private:
    std::shared_ptr<uint8_t> block;
    size_t length = 0;
};

// Counts the changes of the names a recorded draw copies from objects: a texture renamed, any
// object made or destroyed (its handle may come back with other names). Never reset, so that
// it tells the objects of one init from those of the next. Called before the change: frames
// kept unrecorded (see recordKeptFrames) are recorded first, with the names they ran under.
extern uint64_t g_nameChanges;
extern bool g_framesKept;
void recordKeptFrames();
inline void noteNamesChanged()
{
    if (g_framesKept)
        recordKeptFrames();
    ++g_nameChanges;
}

// A table of objects addressed by 16-bit handles. Freed indices are reused last in,
// first out.
template <class T>
struct Pool {
    struct Slot {
        bool alive = false;
        T value;
    };
    std::vector<Slot> slots;
    std::vector<uint16_t> freeList;
    uint32_t live = 0;

    // kInvalidHandle when the table is full.
    uint16_t acquire()
    {
        noteNamesChanged();
        uint16_t idx;
        if (!freeList.empty()) {
            idx = freeList.back();
            freeList.pop_back();
        } else {
            if (slots.size() >= kInvalidHandle)
                return kInvalidHandle;
            idx = (uint16_t)slots.size();
            slots.emplace_back();
        }
        slots[idx].alive = true;
        slots[idx].value = T{};
        ++live;
        return idx;
    }
    void release(uint16_t idx)
    {
        noteNamesChanged();
        slots[idx].alive = false;
        slots[idx].value = T{};
        freeList.push_back(idx);
        --live;
    }
    T* get(uint16_t idx) { return idx < slots.size() && slots[idx].alive ? &slots[idx].value : nullptr; }
    // Also an object destroyed during this frame whose handle is not free yet.
    T* peek(uint16_t idx) { return idx < slots.size() ? &slots[idx].value : nullptr; }
};

struct TextureEntry {
    // First, so that it shares a cache line with the pool slot's alive flag: binding a
    // texture reads both.
    uint64_t flags = 0;
    std::string name;
    TextureInfo info;
    bool mutableContents = false;  // made without contents: may be updated
};

struct FrameBufferEntry {
    std::string name;
    uint16_t texture = kInvalidHandle;
    bool ownsTexture = false;
    uint16_t width = 0, height = 0;
};

struct ShaderEntry {
    std::string name;
    ShaderStage stage = ShaderStage::Vertex;
    std::vector<ShaderUniform> uniforms;
};

struct ProgramEntry {
    uint16_t vsh = kInvalidHandle, fsh = kInvalidHandle;
    bool ownsShaders = false;
    std::string vertexName, fragmentName;
    std::vector<uint16_t> uniforms;  // one reference held on each
};

struct UniformEntry {
    std::string name;
    UniformType type = UniformType::Count;
    uint16_t num = 0;
    uint32_t refs = 0;
};

// The draw being put together between submits.
struct PendingDraw {
    uint64_t state = State::Default;
    uint16_t scissor = UINT16_MAX;
    uint32_t transform = UINT32_MAX;
    bool hasVertices = false;
    VertexLayout layout;
    uint32_t vertexOffset = 0;
    uint32_t numVertices = 0;
    bool indexed = false;
    uint32_t firstIndex = 0;
    uint32_t numIndices = 0;
    uint8_t textureMask = 0;
    // A stage outside textureMask keeps the default binding (resetPending relies on it).
    std::array<TextureBinding, kMaxTextureStages> textures;
    uint32_t uniformBegin = 0;  // values set since the last submit start here
};

// Inline, so that submit makes its draw in place without a call.
inline Draw::Draw(ViewId view, uint32_t depth, uint16_t program, const PendingDraw& p, uint32_t uniformEnd)
    : view(view),
      program(program),
      scissor(p.scissor),
      indexed(p.indexed),
      textureMask(p.textureMask),
      depth(depth),
      transform(p.transform),
      state(p.state),
      layout(p.layout),
      vertexOffset(p.vertexOffset),
      numVertices(p.numVertices),
      firstIndex(p.firstIndex),
      numIndices(p.numIndices),
      uniformBegin(p.uniformBegin),
      uniformEnd(uniformEnd),
      textures(p.textures)
{
}

// Something destroyed while the frame's draws may still use it: its handle stays taken
// and the back end keeps it until the frame has run.
enum class Kind : uint8_t { Texture, FrameBuffer, Shader, Program, Uniform };
struct DeferredDestroy {
    Kind kind;
    uint16_t idx;
};

struct Context {
    std::unique_ptr<Backend> backend;
    CallbackI* callback = nullptr;
    Caps caps;
    Resolution resolution;
    Limits limits;
    uint32_t debug = Debug::None;
    uint32_t frameNumber = 0;
    bool ignoredFlagsTraced = false;
    bool scissorFullTraced = false;
    ViewState views[kMaxViews];
    static_assert(kMaxViews % 64 == 0, "views in whole words");
    uint64_t touched[kMaxViews / 64] = {};  // a bit a view
    Frame frame;  // reused, so that a frame allocates nothing once warm
    std::vector<uint64_t> sortKeys;  // a view's draws as they are sorted, reused likewise

    Pool<TextureEntry> textures;
    Pool<FrameBufferEntry> frameBuffers;
    Pool<ShaderEntry> shaders;
    Pool<ProgramEntry> programs;
    Pool<UniformEntry> uniforms;
    std::unordered_map<std::string, uint16_t> uniformByName;
    std::vector<DeferredDestroy> deferred;

    Arena vertexArena;
    uint32_t vertexUsed = 0;
    // Vertex blocks of earlier frames, to build a later frame in once no recorded draw refers
    // to them any more.
    std::vector<std::shared_ptr<uint8_t>> vertexBlocks;
    Arena indexArena;
    uint32_t indexUsed = 0;
    std::vector<std::shared_ptr<uint8_t>> indexBlocks;  // the same for indices

    std::unordered_map<uint64_t, uint16_t> scissorIndex;
    PendingDraw pending;

    // What the last frame the back end ran asked for, to tell a frame that repeats it (an idle
    // screen) from one that does not. `changes` counts whatever else alters a picture drawn
    // from the same commands: textures, frame buffers and programs made, filled or
    // destroyed, a reset, a picture presented again.
    struct LastFrame {
        bool valid = false;
        uint64_t changes = 0;
        Resolution resolution;
        std::vector<ViewId> viewIds;
        std::vector<ViewState> views;
        std::vector<uint32_t> viewDraws;
        std::vector<Draw> draws;  // in execution order
        std::vector<Rect16> scissors;
        std::vector<float> transforms;
        std::vector<UniformValue> uniforms;
        std::vector<float> uniformFloats;
        std::vector<uint8_t> vertices;
        std::vector<uint8_t> indices;
    } last;
    uint64_t changes = 0;
    // Whether the screen shows the last frame run, drawn whole or repeated, and `changes` at
    // its end: a frame held since shows the same (the recording back end shows nothing, and
    // counts as showing its last frame).
    bool shown = false;
    uint64_t shownChanges = 0;
    uint32_t framesRepeated = 0;
    uint32_t framesDrawnInPart = 0;
};

extern Context* g_ctx;

// Something that alters pictures drawn from unchanged commands happened (see LastFrame).
inline void noteChange()
{
    if (g_ctx)
        ++g_ctx->changes;
}

// Frees what was destroyed during the frame, once the back end has run it.
void runDeferredDestroys();
// Forgets the frame's draws, arenas and caches.
void beginNextFrame();
// Destroys every object still alive (at shutdown).
void destroyAllObjects();
// Gives a memory block back (null is ignored).
void consume(const Memory* mem);
// Live memory blocks (alloc/copy, not yet consumed or released).
uint32_t liveMemoryBlocks();

}  // namespace kgfx

#endif
