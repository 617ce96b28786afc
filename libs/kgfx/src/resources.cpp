// The front end's objects: memory blocks, textures, frame buffers, shaders, programs,
// the uniform registry and vertex layouts.
#include "kgfx/kgfx.h"

#include "backend.h"
#include "context.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

namespace kgfx {

// ---- Memory blocks ----

namespace {

// The block's header; the bytes follow it. `magic` tells a block of ours from a stray
// pointer (and from one already freed, as it is cleared before freeing).
struct Block {
    // Must stay the first member: consume() casts the Memory pointer it is given straight back to
    // a Block, which works only while both share one address.
    Memory mem;
    uint32_t magic;
};
constexpr uint32_t kBlockMagic = 0x6b67666d;
uint32_t g_liveBlocks = 0;

// Makes one allocation that holds header and bytes together, so a single free returns both. The
// bytes are left uninitialised, and the result is null when malloc fails.
Memory* newBlock(uint32_t size)
{
    // A request for 0 bytes still yields a real block with a non-null pointer and a size of 0, so
    // callers can tell an empty block from a failed allocation.
    void* raw = std::malloc(sizeof(Block) + (size ? size : 1));
    if (!raw)
        return nullptr;
    Block* b = new (raw) Block;
    // b + 1 is the first address after the header, which is where the payload starts.
    b->mem.data = reinterpret_cast<uint8_t*>(b + 1);
    b->mem.size = size;
    b->magic = kBlockMagic;
    ++g_liveBlocks;
    return &b->mem;
}

}  // namespace

const Memory* alloc(uint32_t size)
{
    return newBlock(size);
}

// With size 0 the source is never read, so `data` may be null then. Otherwise it must point to at
// least `size` readable bytes.
const Memory* copy(const void* data, uint32_t size)
{
    Memory* m = newBlock(size);
    if (m && size)
        std::memcpy(m->data, data, size);
    return m;
}

// Ends the life of a block. The create and update functions below call it on each of their return
// paths, so a caller gives up its block whether or not the call succeeds. Null is accepted, which
// is why they can pass on an optional block without testing it.
void consume(const Memory* mem)
{
    if (!mem)
        return;
    Block* b = reinterpret_cast<Block*>(const_cast<Memory*>(mem));
    if (b->magic != kBlockMagic) {
        trace("kgfx: a memory block handed back twice or not made by alloc/copy");
        return;
    }
    b->magic = 0;
    b->~Block();
    std::free(b);
    --g_liveBlocks;
}

// For a block that was never passed to a create or update call; those consume it themselves, so it
// must not be released afterwards as well.
void release(const Memory* mem)
{
    consume(mem);
}

uint32_t liveMemoryBlocks()
{
    return g_liveBlocks;
}

// ---- Texture sizes ----

namespace {

// Describes a format as blocks of pixels. Uncompressed formats are 1x1 blocks, so the same
// rounding arithmetic serves both kinds.
struct FormatSize {
    uint8_t bitsPerPixel;
    uint8_t blockWidth, blockHeight;
    uint8_t blockBytes;
};

FormatSize formatSize(TextureFormat f)
{
    switch (f) {
    case TextureFormat::A8:
    case TextureFormat::R8:
        return {8, 1, 1, 1};
    case TextureFormat::RG8:
    case TextureFormat::RGB5A1:
    case TextureFormat::RGBA4:
    case TextureFormat::R5G6B5:
    case TextureFormat::B5G6R5:
        return {16, 1, 1, 2};
    case TextureFormat::RGB8:
        return {24, 1, 1, 3};
    case TextureFormat::RGBA8:
    case TextureFormat::BGRA8:
        return {32, 1, 1, 4};
    // The bits per pixel agree with the block: 8 x 4 pixels at 2 bits are 64 bits, or 8 bytes. The
    // 4-bit formats below reach the same 8 bytes with 4 x 4 pixels.
    case TextureFormat::PTC12:
    case TextureFormat::PTC12A:
    case TextureFormat::PTC22:
        return {2, 8, 4, 8};
    case TextureFormat::PTC14:
    case TextureFormat::PTC14A:
    case TextureFormat::PTC24:
    case TextureFormat::ETC1:
        return {4, 4, 4, 8};
    default:
        // Formats not listed keep a 1x1 block so the divisions in textureLevelSize() stay defined,
        // but every size computed for them comes out as 0.
        return {0, 1, 1, 0};
    }
}

// Decides which formats createTexture2D() accepts. It lists the refused ones, so a format newly
// added to the enum is accepted unless it is named here too.
bool drawable(TextureFormat f)
{
    switch (f) {
    case TextureFormat::Unknown:
    case TextureFormat::PTC12:
    case TextureFormat::PTC12A:
    case TextureFormat::PTC14:
    case TextureFormat::PTC14A:
    case TextureFormat::PTC22:
    case TextureFormat::PTC24:
        return false;
    default:
        // Also turns away numbers at or beyond Count that were cast to the enum.
        return (int)f < (int)TextureFormat::Count;
    }
}

}  // namespace

// Rounds each side up to whole blocks, since a partly covered block is stored in full. A 5x5 ETC1
// level has (5 + 3) / 4 = 2 blocks each way, so 2 * 2 * 8 = 32 bytes; a 1x1 level still takes 8.
uint32_t textureLevelSize(TextureFormat format, uint32_t width, uint32_t height)
{
    const FormatSize s = formatSize(format);
    const uint32_t bw = (width + s.blockWidth - 1) / s.blockWidth;
    const uint32_t bh = (height + s.blockHeight - 1) / s.blockHeight;
    return bw * bh * s.blockBytes;
}

void calcTextureSize(TextureInfo& info, uint16_t width, uint16_t height, uint16_t depth, bool cubeMap, bool hasMips,
                     uint16_t numLayers, TextureFormat format)
{
    // Zero sizes count as 1, and the corrected values are what ends up in `info`.
    const uint32_t w = width ? width : 1, h = height ? height : 1, d = depth ? depth : 1;
    uint8_t mips = 1;
    // Adds one level for each halving of the longer side until it reaches 1. For 256x64 that is 8
    // halvings, so 9 levels, counting the full-size one.
    if (hasMips)
        for (uint32_t m = w > h ? w : h; m > 1; m >>= 1)
            ++mips;
    uint64_t bytes = 0;
    for (uint8_t i = 0; i < mips; ++i) {
        // The shorter side reaches 0 before the longer one does, so each side is held at 1. In the
        // 256x64 case the last level shifts by 8, and 64 >> 8 would be 0.
        const uint32_t mw = w >> i ? w >> i : 1, mh = h >> i ? h >> i : 1, md = d >> i ? d >> i : 1;
        bytes += (uint64_t)textureLevelSize(format, mw, mh) * md;
    }
    const uint32_t layers = numLayers ? numLayers : 1;
    bytes *= layers * (cubeMap ? 6u : 1u);
    info.format = format;
    // The sum is kept in 64 bits and capped here, so an enormous texture reports the largest
    // 32-bit value instead of wrapping round to a small one.
    info.storageSize = bytes > UINT32_MAX ? UINT32_MAX : (uint32_t)bytes;
    info.width = (uint16_t)w;
    info.height = (uint16_t)h;
    info.depth = (uint16_t)d;
    info.numLayers = (uint16_t)layers;
    info.numMips = mips;
    info.bitsPerPixel = formatSize(format).bitsPerPixel;
    info.cubeMap = cubeMap;
}

// ---- Deferred destruction ----

namespace {

// While the frame has draws, what they may use stays with the back end until it ran.
bool mustDefer()
{
    return !g_ctx->frame.draws.empty();
}

// Takes an object out of use, either at once or in two steps. When deferring, the slot is marked
// dead and leaves the live count now, but its value stays and its index is kept off the free list,
// so no new object can take the index while recorded draws still refer to it.
// runDeferredDestroys() does the rest.
template <class T>
void retire(Pool<T>& pool, uint16_t idx, Kind kind)
{
    if (mustDefer()) {
        pool.slots[idx].alive = false;
        --pool.live;
        g_ctx->deferred.push_back(DeferredDestroy{kind, idx});
        return;
    }
    switch (kind) {
    case Kind::Texture:
        g_ctx->backend->destroyTexture(idx);
        break;
    case Kind::FrameBuffer:
        g_ctx->backend->destroyFrameBuffer(idx);
        break;
    case Kind::Shader:
        g_ctx->backend->destroyShader(idx);
        break;
    case Kind::Program:
        g_ctx->backend->destroyProgram(idx);
        break;
    // Uniforms have nothing to destroy in the back end here; only the slot is given back.
    case Kind::Uniform:
        break;
    }
    pool.release(idx);
}

// Drops one reference and retires the uniform with the last one. If a vertex shader, a fragment
// shader and their program all use a name, it holds 3 references and goes away on the third call.
// An unknown handle is ignored.
void unrefUniform(uint16_t idx)
{
    UniformEntry* u = g_ctx->uniforms.get(idx);
    if (!u || --u->refs > 0)
        return;
    // The name is erased before retire(), which may release the entry that `u` points into. From
    // here on a shader declaring the same name gets a new entry, even if the old slot is still
    // waiting in the queue.
    g_ctx->uniformByName.erase(u->name);
    retire(g_ctx->uniforms, idx, Kind::Uniform);
}

// Second half of a deferred destroy: clears the old value and makes the index available again. The
// live count is left alone because retire() has already lowered it.
template <class T>
void recycle(Pool<T>& pool, uint16_t idx)
{
    noteNamesChanged();
    pool.slots[idx].value = T{};
    pool.freeList.push_back(idx);
}

}  // namespace

// Finishes what retire() queued, in the order it was queued. Call it only once the frame's draws
// have run or been dropped, because it frees what they refer to and lets their indices be reused.
void runDeferredDestroys()
{
    Context& c = *g_ctx;
    for (const DeferredDestroy& d : c.deferred) {
        switch (d.kind) {
        case Kind::Texture:
            c.backend->destroyTexture(d.idx);
            recycle(c.textures, d.idx);
            break;
        case Kind::FrameBuffer:
            c.backend->destroyFrameBuffer(d.idx);
            recycle(c.frameBuffers, d.idx);
            break;
        case Kind::Shader:
            c.backend->destroyShader(d.idx);
            recycle(c.shaders, d.idx);
            break;
        case Kind::Program:
            c.backend->destroyProgram(d.idx);
            recycle(c.programs, d.idx);
            break;
        case Kind::Uniform:
            recycle(c.uniforms, d.idx);
            break;
        }
    }
    c.deferred.clear();
}

void destroyAllObjects()
{
    Context& c = *g_ctx;
    // Without draws mustDefer() is false, so the destroy() calls below take effect immediately
    // instead of filling the queue again.
    c.frame.draws.clear();
    runDeferredDestroys();
    // Owners go before what they own: programs before shaders, frame buffers before textures. An
    // owned object disappears with its owner, and the later loop passes over it. Uniforms need no
    // loop of their own, as their references are dropped along with the shaders and programs.
    for (uint16_t i = 0; i < c.programs.slots.size(); ++i)
        if (c.programs.get(i))
            destroy(ProgramHandle{i});
    for (uint16_t i = 0; i < c.frameBuffers.slots.size(); ++i)
        if (c.frameBuffers.get(i))
            destroy(FrameBufferHandle{i});
    for (uint16_t i = 0; i < c.shaders.slots.size(); ++i)
        if (c.shaders.get(i))
            destroy(ShaderHandle{i});
    for (uint16_t i = 0; i < c.textures.slots.size(); ++i)
        if (c.textures.get(i))
            destroy(TextureHandle{i});
}

// ---- Textures ----

TextureHandle createTexture2D(uint16_t width, uint16_t height, bool hasMips, uint16_t numLayers, TextureFormat format,
                              uint64_t flags, const Memory* mem)
{
    noteChange();
    TextureHandle h;
    if (!g_ctx) {
        consume(mem);
        return h;
    }
    Context& c = *g_ctx;
    if (!drawable(format)) {
        trace("kgfx: textures of format %d cannot be made here", (int)format);
        consume(mem);
        return h;
    }
    // A layer count of 0 or 1 is accepted and both mean a plain texture; arrays are refused.
    if (width == 0 || height == 0 || width > c.caps.maxTextureSize || height > c.caps.maxTextureSize || numLayers > 1) {
        trace("kgfx: no texture of %ux%u with %u layers", width, height, numLayers);
        consume(mem);
        return h;
    }
    TextureInfo info;
    calcTextureSize(info, width, height, 1, false, hasMips, 1, format);
    // Data that is too short is refused before the back end reads it. A 4x4 RGBA8 texture, for
    // example, needs at least 4 * 4 * 4 = 64 bytes.
    const uint32_t level0 = textureLevelSize(format, width, height);
    if (mem && mem->size < level0) {
        trace("kgfx: %u bytes for a %ux%u texture that needs %u", mem->size, width, height, level0);
        consume(mem);
        return h;
    }
    const uint16_t idx = c.textures.acquire();
    if (idx == kInvalidHandle) {
        trace("kgfx: too many textures");
        consume(mem);
        return h;
    }
    // The back end gets a pointer into the caller's block, so the block can be consumed only after
    // this call. On failure the slot is handed back.
    if (!c.backend->createTexture(idx, info, flags, mem ? mem->data : nullptr)) {
        c.textures.release(idx);
        consume(mem);
        return h;
    }
    consume(mem);
    TextureEntry& e = *c.textures.get(idx);
    e.info = info;
    e.flags = flags;
    // Only a texture created without initial data may be changed later; updateTexture2D() refuses
    // the others.
    e.mutableContents = mem == nullptr;
    h.idx = idx;
    return h;
}

// Replaces a rectangle in level 0 of a mutable, uncompressed texture. The checks run in order
// (kind of texture, rectangle, amount of data) and the first to fail traces and leaves the texture
// untouched. An empty rectangle within the texture does nothing.
void updateTexture2D(TextureHandle handle, uint16_t layer, uint8_t mip, uint16_t x, uint16_t y, uint16_t width,
                     uint16_t height, const Memory* mem, uint16_t pitch)
{
    noteChange();
    TextureEntry* e = g_ctx ? g_ctx->textures.get(handle.idx) : nullptr;
    if (!e || !mem) {
        consume(mem);
        return;
    }
    const FormatSize fs = formatSize(e->info.format);
    const uint32_t rowBytes = (uint32_t)width * fs.bitsPerPixel / 8;
    // A pitch of UINT16_MAX means tightly packed rows. Any other value is the distance in bytes
    // between row starts and may not be less than a row. The last row needs no padding: 4 rows of
    // 40 bytes at pitch 64 need 64 * 3 + 40 = 232 bytes, not 256.
    const uint32_t srcPitch = pitch == UINT16_MAX ? rowBytes : pitch;
    // Formats with larger blocks are excluded because the row arithmetic here treats each pixel as
    // separately addressable.
    if (!e->mutableContents || layer != 0 || mip != 0 || fs.blockWidth != 1) {
        trace("kgfx: texture \"%s\" cannot be updated that way", e->name.c_str());
    } else if ((uint32_t)x + width > e->info.width || (uint32_t)y + height > e->info.height || srcPitch < rowBytes) {
        trace("kgfx: update of %ux%u at (%u, %u) leaves texture \"%s\"", width, height, x, y, e->name.c_str());
    } else if (width && height && (uint64_t)srcPitch * (height - 1) + rowBytes > mem->size) {
        trace("kgfx: %u bytes are too few for an update of %ux%u", mem->size, width, height);
    } else if (width && height) {
        if (srcPitch == rowBytes) {
            g_ctx->backend->updateTexture(handle.idx, x, y, width, height, mem->data);
        } else {
            // updateTexture() takes no pitch, so padded rows are first packed together. With
            // 40-byte rows at pitch 64, row 2 is read from offset 128 and written to offset 80.
            std::vector<uint8_t> packed((size_t)rowBytes * height);
            for (uint32_t r = 0; r < height; ++r)
                std::memcpy(&packed[(size_t)r * rowBytes], mem->data + (size_t)r * srcPitch, rowBytes);
            g_ctx->backend->updateTexture(handle.idx, x, y, width, height, packed.data());
        }
    }
    consume(mem);
}

void setName(TextureHandle handle, const char* name)
{
    if (TextureEntry* e = g_ctx ? g_ctx->textures.get(handle.idx) : nullptr) {
        noteNamesChanged();
        e->name = name ? name : "";
    }
}

void destroy(TextureHandle handle)
{
    noteChange();
    if (g_ctx && g_ctx->textures.get(handle.idx))
        retire(g_ctx->textures, handle.idx, Kind::Texture);
}

// ---- Frame buffers ----

FrameBufferHandle createFrameBuffer(uint8_t num, const TextureHandle* attachments, bool destroyTextures)
{
    noteChange();
    FrameBufferHandle h;
    // Exactly one attachment is supported.
    if (!g_ctx || num != 1 || !attachments)
        return h;
    Context& c = *g_ctx;
    const TextureEntry* t = c.textures.get(attachments[0].idx);
    if (!t)
        return h;
    const uint16_t idx = c.frameBuffers.acquire();
    if (idx == kInvalidHandle)
        return h;
    const uint16_t w = t->info.width, hgt = t->info.height;
    // If this fails the texture stays with the caller, even when destroyTextures is set; ownership
    // passes only on success.
    if (!c.backend->createFrameBuffer(idx, attachments[0].idx)) {
        trace("kgfx: texture \"%s\" cannot be drawn into", t->name.c_str());
        c.frameBuffers.release(idx);
        return h;
    }
    FrameBufferEntry& e = *c.frameBuffers.get(idx);
    e.texture = attachments[0].idx;
    e.ownsTexture = destroyTextures;
    // The size is copied from the texture, so it can be read from this entry without looking the
    // texture up.
    e.width = w;
    e.height = hgt;
    h.idx = idx;
    return h;
}

void setName(FrameBufferHandle handle, const char* name)
{
    if (FrameBufferEntry* e = g_ctx ? g_ctx->frameBuffers.get(handle.idx) : nullptr)
        e->name = name ? name : "";
}

void destroy(FrameBufferHandle handle)
{
    noteChange();
    FrameBufferEntry* e = g_ctx ? g_ctx->frameBuffers.get(handle.idx) : nullptr;
    if (!e)
        return;
    // Both values are read before retire(), which may release the entry. The frame buffer is
    // retired ahead of its texture, so the deferred queue keeps that order as well.
    const uint16_t texture = e->texture;
    const bool owns = e->ownsTexture;
    retire(g_ctx->frameBuffers, handle.idx, Kind::FrameBuffer);
    if (owns)
        destroy(TextureHandle{texture});
}

// ---- Shaders ----

namespace {

// Strips '\r' only at the end, so sources with CRLF line ends parse like those with LF.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool isSpace(char ch)
{
    return ch == ' ' || ch == '\t';
}

// "uniform <type> <name>;" or "uniform <type> <name>[<count>];". False with a reason
// for a declaration that does not parse or has a type we do not know.
bool parseUniform(std::string_view line, ShaderUniform& out, const char*& why)
{
    // The caller has already checked that the line starts with "uniform" and a space or tab, so
    // seven characters are there to remove.
    line.remove_prefix(7);  // "uniform"
    line = trim(line);
    size_t sp = 0;
    while (sp < line.size() && !isSpace(line[sp]))
        ++sp;
    // The type is the single word after "uniform". A precision qualifier would be taken for the
    // type: "uniform lowp vec4 u_c;" yields "lowp" and is rejected.
    const std::string_view type = line.substr(0, sp);
    std::string_view rest = trim(line.substr(sp));
    const size_t semi = rest.find(';');
    if (semi == std::string_view::npos) {
        why = "no ';'";
        return false;
    }
    // Whatever follows the first ';' is ignored, such as a trailing comment.
    rest = trim(rest.substr(0, semi));
    uint32_t count = 1;
    const size_t bracket = rest.find('[');
    std::string_view name = rest;
    if (bracket != std::string_view::npos) {
        name = trim(rest.substr(0, bracket));
        // Starts from 0 so that "[]" and "[0]" are both rejected below. For "u_a[4]" the name is
        // "u_a" and the count 4. The loop stops once the count reaches 0x10000, which keeps a long
        // run of digits from overflowing and still leaves a value that fails the range check.
        count = 0;
        size_t i = bracket + 1;
        while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9' && count < 0x10000)
            count = count * 10 + (uint32_t)(rest[i++] - '0');
        if (i >= rest.size() || rest[i] != ']' || count == 0 || count > 0xFFFF) {
            why = "a bad array size";
            return false;
        }
    }
    // A name must leave room for the terminating zero in UniformInfo, so getUniformInfo() can
    // return it whole.
    if (name.empty() || name.size() >= sizeof(UniformInfo{}.name)) {
        why = "a bad name";
        return false;
    }
    if (type == "sampler2D")
        out.type = UniformType::Sampler;
    else if (type == "vec4")
        out.type = UniformType::Vec4;
    else if (type == "mat4")
        out.type = UniformType::Mat4;
    else {
        why = "a type that is not sampler2D, vec4 or mat4";
        return false;
    }
    out.name.assign(name);
    out.num = (uint16_t)count;
    return true;
}

// The shared handle of a uniform, taking one reference; kInvalidHandle when the name is
// known with another type.
uint16_t refUniform(const ShaderUniform& u)
{
    Context& c = *g_ctx;
    auto it = c.uniformByName.find(u.name);
    if (it != c.uniformByName.end()) {
        UniformEntry& e = *c.uniforms.get(it->second);
        // No reference is taken on a type conflict, so the caller must not drop one for this
        // uniform.
        if (e.type != u.type)
            return kInvalidHandle;
        // Shaders may declare different array sizes for one name; the entry keeps the largest.
        // Declared with 4 and then with 8, it holds 8.
        if (u.num > e.num)
            e.num = u.num;
        ++e.refs;
        return it->second;
    }
    const uint16_t idx = c.uniforms.acquire();
    // A full pool gives kInvalidHandle as well.
    if (idx == kInvalidHandle)
        return idx;
    UniformEntry& e = *c.uniforms.get(idx);
    e.name = u.name;
    e.type = u.type;
    e.num = u.num;
    e.refs = 1;
    c.uniformByName.emplace(u.name, idx);
    return idx;
}

}  // namespace

// Reads the stage from the first line, collects the uniforms line by line, then takes the slot and
// the uniform references. Parsing comes first so that a bad declaration has only the memory block
// to give back.
ShaderHandle createShader(const Memory* mem)
{
    noteChange();
    ShaderHandle h;
    if (!g_ctx || !mem) {
        consume(mem);
        return h;
    }
    // A view into the caller's block, not a copy, so `mem` must not be consumed until the back end
    // has read the text.
    std::string_view text(reinterpret_cast<const char*>(mem->data), mem->size);
    while (!text.empty() && text.back() == '\0')  // the loader adds a terminating zero
        text.remove_suffix(1);

    // With no newline `eol` is npos, and the whole text counts as the first line.
    const size_t eol = text.find('\n');
    const std::string_view first = trim(text.substr(0, eol));
    ShaderStage stage;
    if (first == "//!kgfx vertex")
        stage = ShaderStage::Vertex;
    else if (first == "//!kgfx fragment")
        stage = ShaderStage::Fragment;
    else {
        trace("kgfx: a shader must start with \"//!kgfx vertex\" or \"//!kgfx fragment\"");
        consume(mem);
        return h;
    }

    std::vector<ShaderUniform> uniforms;
    size_t pos = 0;
    for (uint32_t lineNo = 1; pos < text.size(); ++lineNo) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = trim(text.substr(pos, end - pos));
        pos = end + 1;
        // Needs a space or tab after the keyword, so an identifier such as "uniforms" is not
        // mistaken for a declaration. Only a "uniform" at the start of a trimmed line is seen.
        if (line.size() < 8 || line.substr(0, 7) != "uniform" || !isSpace(line[7]))
            continue;
        ShaderUniform u;
        const char* why = "";
        if (!parseUniform(line, u, why)) {
            trace("kgfx: shader line %u: a uniform with %s", lineNo, why);
            consume(mem);
            return h;
        }
        // Names starting with "kgfx_" are left out of the shader's list and get no shared handle.
        if (u.name.compare(0, 5, "kgfx_") == 0)
            continue;
        // Each name is kept once, with its first declaration, so a shader holds a single reference
        // per uniform.
        bool seen = false;
        for (const ShaderUniform& have : uniforms)
            seen = seen || have.name == u.name;
        if (!seen)
            uniforms.push_back(std::move(u));
    }

    Context& c = *g_ctx;
    const uint16_t idx = c.shaders.acquire();
    if (idx == kInvalidHandle) {
        consume(mem);
        return h;
    }
    // Counts the references actually taken, which is how many to undo on failure. If the third of
    // three uniforms conflicts, `taken` is 2 and only the first two are dropped.
    size_t taken = 0;
    for (; taken < uniforms.size(); ++taken) {
        uniforms[taken].handle = refUniform(uniforms[taken]);
        if (uniforms[taken].handle == kInvalidHandle) {
            trace("kgfx: uniform \"%s\" is declared with two types", uniforms[taken].name.c_str());
            break;
        }
    }
    const bool made =
        taken == uniforms.size() && c.backend->createShader(idx, stage, text.data(), (uint32_t)text.size());
    consume(mem);
    if (!made) {
        for (size_t i = 0; i < taken; ++i)
            unrefUniform(uniforms[i].handle);
        c.shaders.release(idx);
        return h;
    }
    ShaderEntry& e = *c.shaders.get(idx);
    e.stage = stage;
    e.uniforms = std::move(uniforms);
    h.idx = idx;
    return h;
}

// Returns the full number of uniforms, whatever fits in the array. With 5 uniforms and a max of 3
// it fills 3 and returns 5; passing null just asks for the number.
uint16_t getShaderUniforms(ShaderHandle handle, UniformHandle* uniforms, uint16_t max)
{
    const ShaderEntry* e = g_ctx ? g_ctx->shaders.get(handle.idx) : nullptr;
    if (!e)
        return 0;
    for (uint16_t i = 0; uniforms && i < max && i < e->uniforms.size(); ++i)
        uniforms[i].idx = e->uniforms[i].handle;
    return (uint16_t)e->uniforms.size();
}

void setName(ShaderHandle handle, const char* name)
{
    if (ShaderEntry* e = g_ctx ? g_ctx->shaders.get(handle.idx) : nullptr)
        e->name = name ? name : "";
}

void destroy(ShaderHandle handle)
{
    noteChange();
    ShaderEntry* e = g_ctx ? g_ctx->shaders.get(handle.idx) : nullptr;
    if (!e)
        return;
    // The list is moved out before retire(), which may release the entry, because the references
    // still have to be dropped afterwards.
    const std::vector<ShaderUniform> uniforms = std::move(e->uniforms);
    retire(g_ctx->shaders, handle.idx, Kind::Shader);
    for (const ShaderUniform& u : uniforms)
        unrefUniform(u.handle);
}

// ---- Programs ----

ProgramHandle createProgram(ShaderHandle vsh, ShaderHandle fsh, bool destroyShaders)
{
    noteChange();
    ProgramHandle h;
    if (!g_ctx)
        return h;
    Context& c = *g_ctx;
    const ShaderEntry* vs = c.shaders.get(vsh.idx);
    const ShaderEntry* fs = c.shaders.get(fsh.idx);
    // With destroyShaders set the shaders are given up even when the program cannot be made, so
    // the caller need not clean up after a failure.
    const auto giveUp = [&]() {
        if (destroyShaders) {
            destroy(vsh);
            destroy(fsh);
        }
        return ProgramHandle{};
    };
    // The fragment shader may be left out by passing an invalid handle. A handle that looks valid
    // but no longer names a shader is an error, not a request for none.
    if (!vs || vs->stage != ShaderStage::Vertex || (isValid(fsh) && (!fs || fs->stage != ShaderStage::Fragment))) {
        trace("kgfx: a program needs a vertex shader and a fragment shader (or none)");
        return giveUp();
    }
    std::vector<ShaderUniform> uniforms = vs->uniforms;
    if (fs)
        for (const ShaderUniform& u : fs->uniforms) {
            // Comparing handles is enough, because refUniform() gives one name the same handle in
            // both shaders.
            bool seen = false;
            for (const ShaderUniform& have : uniforms)
                seen = seen || have.handle == u.handle;
            if (!seen)
                uniforms.push_back(u);
        }
    const std::string vertexName = vs->name, fragmentName = fs ? fs->name : std::string();
    const uint16_t idx = c.programs.acquire();
    if (idx == kInvalidHandle)
        return giveUp();
    if (!c.backend->createProgram(idx, vsh.idx, fsh.idx, uniforms)) {
        trace("kgfx: program %s + %s does not link", vertexName.c_str(), fragmentName.c_str());
        c.programs.release(idx);
        return giveUp();
    }
    ProgramEntry& p = *c.programs.get(idx);
    p.vsh = vsh.idx;
    p.fsh = fsh.idx;
    p.ownsShaders = destroyShaders;
    p.vertexName = vertexName;
    p.fragmentName = fragmentName;
    for (const ShaderUniform& u : uniforms) {
        // The program takes references of its own, so its uniforms outlive shaders that are
        // destroyed before it. Until this point the shaders' references keep the handles alive.
        ++c.uniforms.get(u.handle)->refs;
        p.uniforms.push_back(u.handle);
    }
    h.idx = idx;
    return h;
}

void destroy(ProgramHandle handle)
{
    noteChange();
    ProgramEntry* p = g_ctx ? g_ctx->programs.get(handle.idx) : nullptr;
    if (!p)
        return;
    const ProgramEntry old = *p;  // the entry stays readable for the frame that still draws with it
    retire(g_ctx->programs, handle.idx, Kind::Program);
    for (uint16_t u : old.uniforms)
        unrefUniform(u);
    // Shaders go last, after the program that was linked from them. One that is already gone, or a
    // fragment shader that was never given, is passed over by destroy().
    if (old.ownsShaders) {
        destroy(ShaderHandle{old.vsh});
        destroy(ShaderHandle{old.fsh});
    }
}

// ---- Uniforms ----

void getUniformInfo(UniformHandle handle, UniformInfo& info)
{
    const UniformEntry* e = g_ctx ? g_ctx->uniforms.get(handle.idx) : nullptr;
    if (!e)
        return;
    // Zeroing the whole array first guarantees termination, since at most size - 1 characters are
    // copied.
    std::memset(info.name, 0, sizeof info.name);
    std::memcpy(info.name, e->name.data(), e->name.size() < sizeof info.name ? e->name.size() : sizeof info.name - 1);
    info.type = e->type;
    info.num = e->num;
}

// ---- Vertex layouts ----

namespace {

uint8_t attribTypeSize(AttribType t)
{
    return t == AttribType::Float ? 4 : 1;
}

}  // namespace

// Resets the layout so nothing from an earlier use carries over. The expected order is begin(),
// one add() per attribute, then end().
VertexLayout& VertexLayout::begin()
{
    *this = VertexLayout{};
    return *this;
}

// Attributes are packed in the order they are added, each starting where the previous one ended,
// with no padding. Three floats and then four one-byte components get offsets 0 and 12 and a
// stride of 16. An invalid argument leaves the layout unchanged and reports nothing.
VertexLayout& VertexLayout::add(Attrib attrib, uint8_t num, AttribType type, bool normalized)
{
    const int a = (int)attrib;
    if (a >= (int)Attrib::Count || num < 1 || num > 4 || (int)type >= (int)AttribType::Count)
        return *this;
    offset_[a] = stride_;
    num_[a] = num;
    type_[a] = type;
    normalized_[a] = normalized;
    stride_ = (uint16_t)(stride_ + num * attribTypeSize(type));
    return *this;
}

// Must follow the last add(), which does not update the hash itself.
void VertexLayout::end()
{
    // FNV-1a over what the layout says, so equal layouts hash alike.
    uint32_t h = 2166136261u;
    const auto mix = [&h](uint32_t v) {
        // Feeds the value in from its low byte up by shifting, so the hash does not depend on the
        // machine's byte order.
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (i * 8)) & 0xff;
            h *= 16777619u;
        }
    };
    for (int a = 0; a < (int)Attrib::Count; ++a) {
        mix(offset_[a]);
        // Packs three fields into separate bytes so they cannot blur together: 4 components of
        // type 1, normalized, become 0x10104.
        mix((uint32_t)num_[a] | (uint32_t)type_[a] << 8 | (uint32_t)normalized_[a] << 16);
    }
    mix(stride_);
    hash_ = h;
}

}  // namespace kgfx
