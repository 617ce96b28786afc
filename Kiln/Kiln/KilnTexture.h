// Textures: counted objects holding a handle into one global texture table. A table
// entry carries the back end's texture, its size and format, and four UV corners, so a
// whole image, a rectangle of an atlas page and a rotated rectangle look alike to the
// drawing code. Handles carry a generation: one that outlives its texture is stale and
// resolves to nothing instead of to whatever took the slot next. Main thread only.
#ifndef KILN_TEXTURE_H
#define KILN_TEXTURE_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnTextureFormat.h"

#include "IwGeomFVec2.h"
#include "kgfx/kgfx.h"

#include <cstdint>

namespace Kiln {

class ImageData;

// Sampler flags that clamp at the edges wherever they name no wrapping of their own.
inline uint64_t SamplerWithClamp(uint64_t flags)
{
    if ((flags & kgfx::Sampler::UMask) == 0)
        flags |= kgfx::Sampler::UClamp;
    if ((flags & kgfx::Sampler::VMask) == 0)
        flags |= kgfx::Sampler::VClamp;
    return flags;
}
struct TextureData;

// Low 16 bits: table index; high 16 bits: the entry's generation when the handle was made.
struct TextureRef {
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    uint32_t handle = kNone;

    constexpr uint16_t index() const { return uint16_t(handle & 0xFFFF); }
    constexpr uint16_t generation() const { return uint16_t(handle >> 16); }
    static constexpr TextureRef Make(uint16_t index, uint16_t generation)
    {
        return TextureRef{uint32_t(generation) << 16 | index};
    }

    bool isValid() const;
    // The entry, or null when the handle is stale or none.
    TextureData* resolvePtr() const;
    // The entry, or the harmless fallback entry.
    TextureData& resolve() const;

    constexpr bool operator==(const TextureRef&) const = default;
};

// Entry flags.
enum TextureDataFlags : uint8_t {
    TEXTURE_OWNS_HANDLE = 0x01,
    TEXTURE_REGION = 0x02,
    TEXTURE_MUTABLE = 0x04,
    TEXTURE_FROM_FILE = 0x08,
    TEXTURE_ROTATED = 0x10,
    // Its pixels are still in their file: they come in before its first draw.
    TEXTURE_PENDING = 0x20,
};

struct TextureData {
    uint16_t generation = 0;
    uint8_t flags = 0;
    // Pixels per unit of the size it is laid out at: 2 for a picture drawn at twice the size it
    // is shown, so that it stays sharp in a large window while every layout sees its shown size.
    uint8_t pixelScale = 1;
    kgfx::TextureHandle handle;
    kgfx::TextureInfo info;
    // Handed to the back end when the texture is bound; kgfx::kSamplerUseTextureFlags: the
    // texture's own.
    uint32_t samplerFlags = kgfx::kSamplerUseTextureFlags;
    TextureRef parent;
    // Top-left, top-right, bottom-right, bottom-left of the texture as drawn.
    CIwFVec2 uvs[4] = {CIwFVec2(0, 0), CIwFVec2(1, 0), CIwFVec2(1, 1), CIwFVec2(0, 1)};

    // Only for mutable entries. Rows of `image` are taken as packed.
    void UpdateRegion(int32_t x, int32_t y, const ImageData& image);
    // Writes a width x height block at (x, y): padY transparent rows (or, when negative,
    // the image starting at row -padY), each image row after padX transparent pixels, and
    // transparent pixels and rows to fill the block. For glyph atlases.
    void UpdateRegionPadded(int32_t x, int32_t y, int32_t width, int32_t height, int32_t padX, int32_t padY,
                            const ImageData& image);
};

// The table. Count: entries handed out so far (highest index + 1).
extern TextureData* textureData;
extern uint16_t textureDataCount;
extern uint16_t textureDataCapacity;
extern uint16_t* textureDataFreeList;
extern uint16_t textureDataFreeListCount;
extern uint16_t textureDataFreeListCapacity;
extern TextureData invalidFallbackTextureData;
// How many entries were given up so far: handles made before stay valid while it stays the
// same (the renderer keeps what it computed from an entry while it does).
extern uint32_t textureDataReleases;
extern bool invalidFallbackTextureDataInitialized;

// Inline: the renderer resolves the current texture at every draw.
inline bool TextureRef::isValid() const
{
    const uint16_t i = index();
    return i < textureDataCount && textureData[i].generation == generation();
}

inline TextureData* TextureRef::resolvePtr() const
{
    return isValid() ? &textureData[index()] : nullptr;
}

// Whether both handles draw with the same back-end texture (two regions of one page do); a
// stale or empty handle draws with none. Equal handles need no look-up.
inline bool SameBackEndTexture(TextureRef a, TextureRef b)
{
    if (a == b)
        return true;
    const TextureData* ea = a.resolvePtr();
    const TextureData* eb = b.resolvePtr();
    return (ea ? ea->handle.idx : kgfx::kInvalidHandle) == (eb ? eb->handle.idx : kgfx::kInvalidHandle);
}

// Decodes the pixels of a pending entry (or of the page a pending region lies on) into its
// back-end texture, and clears the flag; a file that no longer decodes leaves it transparent.
void UploadPendingTexture(TextureData& entry);

// At the end of a program run, whose back end takes its textures with it: every entry goes
// stale and no file stays pending. The next run's back end hands out the same texture numbers
// again: a texture kept past the run would destroy another's, and a page of the next run would
// be filled from a file of this one.
void ForgetAllTextures();

// For the drawing code: the pixels of what `ref` names are there before it is drawn.
inline void UploadIfPending(TextureRef ref)
{
    if (TextureData* entry = ref.resolvePtr(); entry && (entry->flags & TEXTURE_PENDING))
        UploadPendingTexture(*entry);
}

class Texture : public RefCount {
public:
    ~Texture() override;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // A PNG or JPEG file. Four-channel PNGs are premultiplied when asked. Given the largest
    // size in pixels it is drawn at, a picture at least twice as large on both sides is
    // divided by the largest whole factor that keeps it no smaller than that, each texel the
    // mean of its block of pixels (rounded up: a partial block at the right and bottom edges
    // averages what it covers): bilinear sampling of it looks as that of the whole picture
    // drawn as small, at a fraction of the memory and of a software rasteriser's sampling.
    // An interlaced PNG keeps its size.
    static Ptr<Texture> CreateImmutableTextureFromFile(const char* path, bool premultiply, int32_t drawnWidth = 0,
                                                       int32_t drawnHeight = 0);
    // The same, of the size the file's header gives, with its pixels decoded only when it is
    // first drawn (UploadIfPending): for pages that may never be drawn in a run.
    static Ptr<Texture> CreateDeferredTextureFromFile(const char* path, bool premultiply);
    // Rows of `image` are taken as packed.
    static Ptr<Texture> CreateImmutableTextureFromData(const ImageData& image);
    static Ptr<Texture> CreateEmptyMutableTexture(int32_t width, int32_t height, uint64_t flags, TextureFormat format);
    // A rectangle of `parent` (as it lies in the parent); `rotated` when it is stored turned
    // by a quarter turn; `pixelScale` pixels of it to a unit of its shown size. Holds no
    // reference on the parent: keep the parent alive.
    static Ptr<Texture> CreateTextureRegion(const Ptr<Texture>& parent, int32_t x, int32_t y, int32_t width,
                                            int32_t height, bool rotated, const char* name, int32_t pixelScale = 1);
    static Ptr<Texture> GetInvalidFallbackTexture();

    TextureRef getRef() const { return ref; }
    TextureData* resolvePtr() const { return ref.resolvePtr(); }
    TextureData& resolve() const { return ref.resolve(); }
    bool isValid() const { return ref.isValid(); }
    // The size it is laid out at: the entry's over its pixel scale, doubled while the
    // half-resolution resource set is in use.
    int32_t getVirtualWidth() const;
    int32_t getVirtualHeight() const;

private:
    Texture() = default;
    explicit Texture(TextureRef r) : ref(r) {}
    // A texture on a new table entry that takes `handle`, `info` and `flags`; one of no
    // handle when the table is exhausted (the back end's texture is destroyed then).
    static Ptr<Texture> Make(kgfx::TextureHandle handle, const kgfx::TextureInfo& info, uint8_t flags);

    TextureRef ref;
};

// Fills four corners (as TextureData::uvs) for the rectangle (x + left, y + top) to
// (x + right, y + bottom) of a texture of that size, a tenth of a texel inside.
void ComputeInnerUVs(CIwFVec2 uvs[4], int32_t textureWidth, int32_t textureHeight, int32_t x, int32_t y, int32_t left,
                     int32_t top, int32_t right, int32_t bottom, bool rotated);

}  // namespace Kiln

#endif
