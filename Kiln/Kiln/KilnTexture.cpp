/*
 * Keeps a table of texture entries addressed by index and generation, and creates, fills, updates
 * and destroys the kgfx textures behind them. A new texture passes through Make, which takes a
 * slot from the free list or the table's end; a region takes a slot directly and shares its page's
 * handle. Image files are decoded by ImageFile, at creation or later in UploadPendingTexture,
 * which finds the path by the page's handle. Destroying a Texture raises its slot's generation and
 * returns the index to the free list. The table is shared without a lock, and taking a slot may
 * move it, so entry pointers must be resolved again afterwards.
 */
#include "Kiln/KilnTexture.h"

#include "Kiln/KilnBaseApp.h"
#include "Kiln/KilnImageData.h"
#include "Kiln/KilnImageLoader.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"

#include "IwDebug.h"
#include "s3eServices.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Kiln {

TextureData* textureData = nullptr;
// Slots handed out so far from the front of the table, released ones included: releasing a texture
// puts its index on the free list and leaves this count alone.
uint16_t textureDataCount = 0;
// Goes up by one for each entry released by a destructor, and by one for a whole
// ForgetAllTextures.
uint32_t textureDataReleases = 0;
uint16_t textureDataCapacity = 0;
// Used as a stack: the index released last is handed out first.
uint16_t* textureDataFreeList = nullptr;
uint16_t textureDataFreeListCount = 0;
uint16_t textureDataFreeListCapacity = 0;
TextureData invalidFallbackTextureData;
bool invalidFallbackTextureDataInitialized = false;

namespace {

constexpr uint32_t kGrowth = 1000;
// Tested before growing, so the largest capacity is below this plus kGrowth, 65535, and still fits
// uint16_t. In steps of 1000 the table grows from 64000 to 65000 and then stops.
constexpr uint32_t kCapacityLimit = 64535;
const char* const kChannel = "Kiln::Texture";

void LogNonFatal(const char* text)
{
    s3eFirebaseLogNonFatalError(kChannel, text);
}

// A freshly initialised entry with the given generation.
void ResetEntry(TextureData& entry, uint16_t generation)
{
    entry = TextureData();
    entry.generation = generation;
}

// Hands out an entry index; false when the table cannot grow.
bool TakeEntry(uint16_t& index)
{
    // A released slot was already reset by the destructor, with its generation raised, so it goes
    // out as it is.
    if (textureDataFreeListCount > 0) {
        index = textureDataFreeList[--textureDataFreeListCount];
        return true;
    }
    if (textureDataCount >= textureDataCapacity) {
        if (textureDataCapacity >= kCapacityLimit) {
            LogNonFatal("Too many textures");
            return false;
        }
        const uint32_t capacity = textureDataCapacity + kGrowth;
        // On success the entries may lie at a new address, and pointers or references into the
        // table taken earlier are dead. On failure the old block is untouched and stays in use.
        void* grown = std::realloc(static_cast<void*>(textureData), capacity * sizeof(TextureData));
        if (!grown) {
            LogNonFatal("Failed to allocate space for TextureData");
            return false;
        }
        textureData = static_cast<TextureData*>(grown);
        // Constructs just the added slots; those below the old capacity keep their contents. The
        // capacity variable is therefore raised after this loop, not before.
        for (uint32_t i = textureDataCapacity; i < capacity; ++i)
            new (&textureData[i]) TextureData();
        textureDataCapacity = uint16_t(capacity);
    }
    index = textureDataCount++;
    return true;
}

// When the list cannot grow, the index is dropped after logging: its slot is not handed out again
// until ForgetAllTextures restarts the count.
void PushFree(uint16_t index)
{
    if (textureDataFreeListCount >= textureDataFreeListCapacity) {
        if (textureDataFreeListCapacity >= kCapacityLimit) {
            LogNonFatal("Too many free list slots");
            return;
        }
        const uint32_t capacity = textureDataFreeListCapacity + kGrowth;
        void* grown = std::realloc(textureDataFreeList, capacity * sizeof(uint16_t));
        if (!grown) {
            LogNonFatal("Failed to allocate space for free list");
            return;
        }
        textureDataFreeList = static_cast<uint16_t*>(grown);
        textureDataFreeListCapacity = uint16_t(capacity);
    }
    textureDataFreeList[textureDataFreeListCount++] = index;
}

// The files of the pending textures, by back-end texture.
struct PendingFile {
    // The number of the kgfx texture, not a table index, so all regions of a page lead to the same
    // record.
    uint16_t handle;
    bool premultiply;
    String path;
};
std::vector<PendingFile>& pendingFiles()
{
    // Built at the first call, so it does not depend on the order in which globals are
    // initialised.
    static std::vector<PendingFile> files;
    return files;
}

void DropPendingFile(kgfx::TextureHandle handle)
{
    std::vector<PendingFile>& files = pendingFiles();
    for (auto it = files.begin(); it != files.end(); ++it)
        if (it->handle == handle.idx) {
            // Erasing invalidates the iterator, so the loop must end here; a handle has one record
            // at most.
            files.erase(it);
            return;
        }
}

bool SizeFits(int32_t width, int32_t height)
{
    // The upper limit also keeps later arithmetic in range: sizes fit uint16_t, and 4096 * 4096 *
    // 32 bits is 536870912, which fits uint32_t before the division by 8.
    return width >= 1 && width <= 4096 && height >= 1 && height <= 4096;
}

}  // namespace

// ---- TextureRef ----

TextureData& TextureRef::resolve() const
{
    if (TextureData* entry = resolvePtr())
        return *entry;
    // Refilled each time: a caller may have written into it.
    if (!invalidFallbackTextureDataInitialized)
        ResetEntry(invalidFallbackTextureData, 0);
    // One object shared by all refs that do not resolve: what a caller writes here is wiped by the
    // next such call.
    return invalidFallbackTextureData;
}

// ---- Texture ----

Ptr<Texture> Texture::GetInvalidFallbackTexture()
{
    // Takes no slot in the table, so it can be returned even when the table is full.
    return Ptr<Texture>(new Texture());
}

Texture::~Texture()
{
    // During shutdown neither the table nor kgfx is touched.
    if (BaseApp::shuttingDown)
        return;
    TextureData* entry = ref.resolvePtr();
    if (!entry)
        return;
    // A region carries its page's handle without the owning flag, so destroying a region leaves
    // the page's kgfx texture alive.
    if ((entry->flags & TEXTURE_OWNS_HANDLE) && kgfx::isValid(entry->handle)) {
        // Goes before the handle is destroyed: records are matched by handle number alone, and a
        // leftover one would match a later texture given the same number.
        if (entry->flags & TEXTURE_PENDING)
            DropPendingFile(entry->handle);
        kgfx::destroy(entry->handle);
    }
    // The raised generation sets refs to the old texture apart from refs to the slot's next user.
    // The cast lets it wrap from 65535 to 0.
    ResetEntry(*entry, uint16_t(entry->generation + 1));
    ++textureDataReleases;
    // Comes after the reset, because TakeEntry hands the slot out without clearing it.
    PushFree(ref.index());
}

int32_t Texture::getVirtualWidth() const
{
    const TextureData& entry = resolve();
    // Size in units rather than pixels: 512 pixels at scale 2 give 256, doubled back to 512 when
    // the resource manager uses SD. The division rounds down before the doubling, so 5 pixels at
    // scale 2 give 2, then 4. The max keeps a scale of 0 from dividing by zero.
    const int32_t w = entry.info.width / std::max<int32_t>(1, entry.pixelScale);
    const ResourceManager* rm = Singleton<ResourceManager>::GetIfAny();
    return rm && rm->GetUseSD() ? w << 1 : w;
}

int32_t Texture::getVirtualHeight() const
{
    const TextureData& entry = resolve();
    const int32_t h = entry.info.height / std::max<int32_t>(1, entry.pixelScale);
    const ResourceManager* rm = Singleton<ResourceManager>::GetIfAny();
    return rm && rm->GetUseSD() ? h << 1 : h;
}

// Takes over the handle in either outcome: it goes into the table, or is destroyed when there is
// no slot. Callers must not use the handle after getting the fallback back.
Ptr<Texture> Texture::Make(kgfx::TextureHandle handle, const kgfx::TextureInfo& info, uint8_t flags)
{
    uint16_t index = 0;
    if (!TakeEntry(index)) {
        // Nothing else would ever destroy it.
        kgfx::destroy(handle);
        return Texture::GetInvalidFallbackTexture();
    }
    // Bound only after TakeEntry, which may have moved the table. Fields not set below keep the
    // defaults of a reset entry; the generation carries on from the slot's last user.
    TextureData& entry = textureData[index];
    entry.flags = flags;
    entry.handle = handle;
    entry.info = info;
    return Ptr<Texture>(new Texture(TextureRef::Make(index, entry.generation)));
}

namespace {

// Rows decoded and uploaded at a time: a large image never sits whole in memory beside the
// texture made of it.
constexpr int32_t kImageBandRows = 16;

// Each colour byte becomes c * a / 255 rounded down, exactly as dividing would: red and blue
// in the two 16-bit halves of one word, green in another, with x / 255 as
// (x + 1 + (x >> 8)) >> 8 (exact for x up to 255 * 255), no branch. So the loop vectorises,
// which GCC's cheapest cost model at -O2 declines; dividing each byte was a fifth of a
// start-up's work.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("vect-cost-model=dynamic")))
#endif
void premultiplyRgba(const kgfx::Memory* mem)
{
    uint8_t* const data = mem->data;
    // Whole four-byte pixels only; it is called just for RGBA8 images, since Open clears
    // premultiply for three-byte ones.
    const size_t pixels = mem->size / 4;
    for (size_t i = 0; i < pixels; ++i) {
        uint8_t* p = data + i * 4;
        uint32_t px;
        std::memcpy(&px, p, 4);
        if constexpr (std::endian::native != std::endian::little)
            px = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        const uint32_t a = px >> 24;
        // One multiplication for two channels: each product is at most 255 * 255 = 65025, so red's
        // cannot carry into blue's half.
        uint32_t rb = (px & 0x00FF00FFu) * a;
        // For a colour of 200 and alpha 128 the product is 25600; 25600 + 1 + 100 = 25701, and
        // shifted by 8 that is 100, as 25600 / 255 rounded down. The largest sum, 65025 + 1 + 254
        // = 65280, still stays within its half.
        rb = ((rb + 0x00010001u + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
        uint32_t g = ((px >> 8) & 0xFFu) * a;
        // Masked instead of shifted down: the result already sits in bits 8 to 15, which is
        // green's place in the pixel.
        g = (g + 1 + (g >> 8)) & 0xFF00u;
        px = rb | g | (a << 24);
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(p, &px, 4);
        } else {
            // The fourth byte, alpha, is unchanged and needs no write.
            p[0] = uint8_t(px);
            p[1] = uint8_t(px >> 8);
            p[2] = uint8_t(px >> 16);
        }
    }
}

}  // namespace

namespace {

// An image file opened for one texture: its header read, its format and how it is decoded.
struct ImageFile {
    ImageLoader loader;
    int32_t width = 0;
    int32_t height = 0;
    kgfx::TextureFormat format = kgfx::TextureFormat::RGBA8;
    bool premultiply = false;
    int32_t pixelScale = 1;
    // Strips of rows rather than the whole image at once.
    bool banded = true;

    // Must succeed before any of the load or upload methods is used: they rely on the size, format
    // and loader state set here. After a false return the fields may be partly filled.
    bool Open(const char* path, bool premultiplied)
    {
        if (!path || !loader.Init(path, kImageBandRows, false) || loader.GetKind() == ImageLoader::KIND_NONE)
            return false;
        // An interlaced image's bands are passes, not rows: it is read whole.
        banded = loader.GetPasses() <= 1;
        // Starts the loader again from the beginning, with -1 in place of the strip height to get
        // all rows in one piece.
        if (!banded && !loader.Init(path, -1, false))
            return false;
        width = loader.GetWidth();
        height = loader.GetHeight();
        pixelScale = loader.GetPixelScale();
        if (!SizeFits(width, height))
            return false;
        // SizeFits has ruled out a width of 0 by now. A row of 400 bytes at width 100 means 4
        // bytes per pixel; anything but 3 or 4 is refused.
        const int32_t bytesPerPixel = loader.GetRowBytes() / width;
        if (bytesPerPixel == 4) {
            format = kgfx::TextureFormat::RGBA8;
            // JPEG has no transparency, so multiplying by alpha would be wasted work.
            premultiply = premultiplied && loader.GetKind() != ImageLoader::KIND_JPEG;
        } else if (bytesPerPixel == 3) {
            format = kgfx::TextureFormat::RGB8;
            premultiply = false;
        } else {
            return false;
        }
        return true;
    }

    // The whole image at once, premultiplied when asked; null on a decoding error.
    const kgfx::Memory* LoadWhole()
    {
        // The buffer leaves the loader here, and the caller has to pass it on to kgfx, as both
        // users of this method do.
        const kgfx::Memory* mem = loader.Load() ? loader.TakeMemory() : nullptr;
        if (mem && premultiply)
            premultiplyRgba(mem);
        return mem;
    }

    // The whole image at once into `handle`, a texture of its size; false on a decoding error.
    bool UploadWhole(kgfx::TextureHandle handle)
    {
        const kgfx::Memory* mem = LoadWhole();
        if (!mem)
            return false;
        kgfx::updateTexture2D(handle, 0, 0, 0, 0, uint16_t(width), uint16_t(height), mem);
        return true;
    }

    // Strip by strip into `handle`, a texture of the image's size; false on a decoding error.
    bool UploadInto(kgfx::TextureHandle handle)
    {
        // The shrunk path needs a texture of ShrunkWidth by ShrunkHeight, the path below one of
        // the full size; the caller creates it to match.
        if (shrink > 1)
            return UploadShrunkInto(handle);
        for (int32_t y = 0; y < height;) {
            const kgfx::Memory* mem = loader.Load() ? loader.TakeMemory() : nullptr;
            // The strip's size tells how many rows came: 6400 bytes at 400 per row are 16. The
            // last strip may be shorter.
            const int32_t rows = mem ? int32_t(mem->size / uint32_t(loader.GetRowBytes())) : 0;
            // A failed load counts as 0 rows. A strip longer than what is left is refused too, so
            // y ends exactly at height and no update reaches below the texture. Strips sent
            // earlier stay in the texture, so callers discard or overwrite it on false.
            if (rows <= 0 || rows > height - y) {
                kgfx::release(mem);
                return false;
            }
            if (premultiply)
                premultiplyRgba(mem);
            kgfx::updateTexture2D(handle, 0, 0, 0, uint16_t(y), uint16_t(width), uint16_t(rows), mem);
            y += rows;
        }
        return true;
    }

    // Divided by this on both axes, each texel the mean of its shrink x shrink block (a
    // partial block at the right and bottom edges averages what it covers).
    int32_t shrink = 1;
    // Rounded up so that a partial block gets a texel of its own: width 10 with shrink 4 gives 3
    // texels, covering 4, 4 and 2 pixels.
    int32_t ShrunkWidth() const { return (width + shrink - 1) / shrink; }
    int32_t ShrunkHeight() const { return (height + shrink - 1) / shrink; }

    // Strip by strip, box-filtered into `handle`, a texture of the shrunk size: only one row
    // of sums and one strip of texels are held besides the decoder's strip.
    bool UploadShrunkInto(kgfx::TextureHandle handle)
    {
        const int32_t bpp = loader.GetRowBytes() / width;
        const int32_t outWidth = ShrunkWidth();
        const int32_t outHeight = ShrunkHeight();
        const uint32_t outRowBytes = uint32_t(outWidth * bpp);
        // One sum per channel of an output row. 32 bits suffice even for the largest block: 4096 *
        // 4096 * 255 is 4278190080, and the rounding term of 8388608 added later still fits.
        std::vector<uint32_t> sums(size_t(outWidth) * size_t(bpp), 0);
        // Source rows added to the sums since the last output row; it is part of the divisor in
        // emitRow.
        int32_t summed = 0;
        int32_t outY = 0;
        const kgfx::Memory* band = nullptr;
        int32_t bandRows = 0;
        const auto flush = [&] {
            // By now outY has moved past the band's last row, so the band starts at outY -
            // bandRows: with 20 rows written and 4 in the band, at row 16. The memory is handed
            // over, and clearing the pointer keeps the error path from releasing it as well.
            if (band)
                kgfx::updateTexture2D(handle, 0, 0, 0, uint16_t(outY - bandRows), uint16_t(outWidth),
                                      uint16_t(bandRows), band);
            band = nullptr;
            bandRows = 0;
        };
        // Turns the sums into one row of texels and clears them for the next block. Returns false
        // only when no band could be allocated, in which case there is no band to release.
        const auto emitRow = [&] {
            if (!band) {
                band = kgfx::alloc(outRowBytes * uint32_t(kImageBandRows));
                if (!band)
                    return false;
            }
            uint8_t* row = band->data + size_t(bandRows) * outRowBytes;
            for (int32_t x = 0; x < outWidth; ++x) {
                // Pixels that really went into the block: with width 10 and shrink 4, the third
                // texel spans min(4, 10 - 8) = 2 columns, so over 4 rows the divisor is 8.
                const uint32_t count = uint32_t(std::min(shrink, width - x * shrink) * summed);
                for (int32_t c = 0; c < bpp; ++c) {
                    uint32_t& sum = sums[size_t(x * bpp + c)];
                    // Adding half the divisor rounds to nearest: a sum of 1021 over 8 pixels gives
                    // 1025 / 8 = 128, where plain division would give 127.
                    row[x * bpp + c] = uint8_t((sum + count / 2) / count);
                    sum = 0;
                }
            }
            summed = 0;
            ++outY;
            // A full band fills its block exactly; a short last one is copied to its size.
            if (++bandRows == kImageBandRows)
                flush();
            return true;
        };
        for (int32_t y = 0; y < height;) {
            const kgfx::Memory* mem = loader.Load() ? loader.TakeMemory() : nullptr;
            const int32_t rows = mem ? int32_t(mem->size / uint32_t(loader.GetRowBytes())) : 0;
            if (rows <= 0 || rows > height - y) {
                kgfx::release(mem);
                kgfx::release(band);
                return false;
            }
            // Has to come before the summing, so that each colour weighs by its alpha: opaque red
            // beside a fully transparent green pixel averages to red 128, alpha 128, with no
            // green.
            if (premultiply)
                premultiplyRgba(mem);
            for (int32_t r = 0; r < rows; ++r) {
                const uint8_t* in = mem->data + size_t(r) * size_t(loader.GetRowBytes());
                for (int32_t x = 0; x < width; ++x)
                    for (int32_t c = 0; c < bpp; ++c)
                        sums[size_t((x / shrink) * bpp + c)] += in[x * bpp + c];
                ++summed;
                // A row is due after shrink source rows, or at the image's last row: height 10
                // with shrink 4 emits after rows 4, 8 and 10. Blocks may span two strips, since
                // the sums and the count outlive the strip.
                if ((summed == shrink || y + r + 1 == height) && !emitRow()) {
                    kgfx::release(mem);
                    return false;
                }
            }
            // Released here, unlike in UploadInto, because the strip was only read and never
            // handed to kgfx.
            kgfx::release(mem);
            y += rows;
        }
        if (band && bandRows > 0) {
            // The copy has to be made before the band it reads from is released; flush then sends
            // it at the same position.
            const kgfx::Memory* last = kgfx::copy(band->data, outRowBytes * uint32_t(bandRows));
            kgfx::release(band);
            band = last;
            flush();
        }
        return outY == outHeight;
    }
};

}  // namespace

// Brings in the pixels of a texture made by CreateDeferredTextureFromFile, given its own entry or
// that of one of its regions.
void UploadPendingTexture(TextureData& entry)
{
    // Cleared before anything can fail, so the upload is tried once and a broken file is not
    // opened again on each use.
    entry.flags = uint8_t(entry.flags & ~TEXTURE_PENDING);
    // A region's pixels are its page's.
    TextureData* page = (entry.flags & TEXTURE_REGION) ? entry.parent.resolvePtr() : &entry;
    if (!page)
        return;
    // Other regions of the page keep their own flag until they come through here; they then find
    // no record and return.
    page->flags = uint8_t(page->flags & ~TEXTURE_PENDING);
    std::vector<PendingFile>& files = pendingFiles();
    auto it =
        std::find_if(files.begin(), files.end(), [&](const PendingFile& f) { return f.handle == page->handle.idx; });
    // Another region of the page brought the pixels in already.
    if (it == files.end())
        return;
    // Moved out first, because erasing destroys the element and the path is still needed below.
    const PendingFile file = std::move(*it);
    files.erase(it);
    const kgfx::TextureHandle handle = page->handle;
    const uint16_t width = page->info.width;
    const uint16_t height = page->info.height;
    ImageFile image;
    // The file is read anew, and the texture's storage was sized from its earlier header, so a
    // different size or format must not be uploaded into it.
    if (image.Open(file.path.c_str(), file.premultiply) && image.width == width && image.height == height &&
        image.format == page->info.format) {
        if (image.banded ? image.UploadInto(handle) : image.UploadWhole(handle))
            return;
    }
    S3E_TRACE("IMAGE", "Texture: %s no longer decodes as it did: drawn transparent", file.path.c_str());
    // Also reached when decoding stopped part way: the zeros then cover the strips already
    // uploaded.
    const uint32_t bytes = uint32_t(width) * height * page->info.bitsPerPixel / 8;
    if (const kgfx::Memory* blank = kgfx::alloc(bytes)) {
        std::memset(blank->data, 0, bytes);
        kgfx::updateTexture2D(handle, 0, 0, 0, 0, width, height, blank);
    }
}

// Empties the table without destroying any kgfx texture. The generations go up rather than back to
// 0, so a slot handed out again differs from what earlier refs recorded.
void ForgetAllTextures()
{
    for (uint16_t i = 0; i < textureDataCount; ++i)
        ResetEntry(textureData[i], uint16_t(textureData[i].generation + 1));
    textureDataCount = 0;
    // Must be emptied along with the count; otherwise an index could be handed out twice, from the
    // list and again from the front of the table.
    textureDataFreeListCount = 0;
    ++textureDataReleases;
    pendingFiles().clear();
}

Ptr<Texture> Texture::CreateImmutableTextureFromFile(const char* path, bool premultiply, int32_t drawnWidth,
                                                     int32_t drawnHeight)
{
    ImageFile image;
    if (!image.Open(path, premultiply))
        return GetInvalidFallbackTexture();
    // Interlaced pictures are read whole and kept at their size.
    if (image.banded && drawnWidth > 0 && drawnHeight > 0)
        image.shrink = std::max(1, std::min(image.width / drawnWidth, image.height / drawnHeight));
    // A 1000 x 600 picture drawn at 300 x 200 has ratios 3 and 3, so it is stored as 334 x 200.
    // The smaller ratio counts, so neither axis is divided by more than its own ratio; a picture
    // drawn larger than it is keeps shrink 1.
    const int32_t width = image.ShrunkWidth();
    const int32_t height = image.ShrunkHeight();
    const kgfx::TextureFormat format = image.format;
    const uint64_t flags = kgfx::Sampler::UClamp | kgfx::Sampler::VClamp;
    kgfx::TextureInfo info;
    kgfx::calcTextureSize(info, uint16_t(width), uint16_t(height), 1, false, false, 1, format);
    kgfx::TextureHandle handle;
    if (!image.banded) {
        const kgfx::Memory* mem = image.LoadWhole();
        if (!mem)
            return GetInvalidFallbackTexture();
        handle = kgfx::createTexture2D(uint16_t(width), uint16_t(height), false, 1, format, flags, mem);
        if (!kgfx::isValid(handle))
            return GetInvalidFallbackTexture();
    } else {
        handle = kgfx::createTexture2D(uint16_t(width), uint16_t(height), false, 1, format, flags);
        if (!kgfx::isValid(handle))
            return GetInvalidFallbackTexture();
        // The handle is not in the table yet, so no Texture would destroy it; it has to go here.
        if (!image.UploadInto(handle)) {
            kgfx::destroy(handle);
            return GetInvalidFallbackTexture();
        }
    }
    kgfx::setName(handle, path);
    // Make may return the fallback, hence the null test on the entry below. The scale is divided
    // by the shrink but never falls under 1: 4 with shrink 2 becomes 2, while 2 with shrink 3
    // stays at 1.
    Ptr<Texture> texture = Make(handle, info, TEXTURE_OWNS_HANDLE | TEXTURE_FROM_FILE);
    // A shrunk picture has fewer pixels to each unit of its shown size.
    if (TextureData* entry = texture->resolvePtr())
        entry->pixelScale = uint8_t(std::max(1, image.pixelScale / image.shrink));
    return texture;
}

// Opens the file for its header and creates a texture of the right size without pixels, so sizes
// and regions can be used at once; UploadPendingTexture decodes the image later.
Ptr<Texture> Texture::CreateDeferredTextureFromFile(const char* path, bool premultiply)
{
    ImageFile image;
    if (!image.Open(path, premultiply))
        return GetInvalidFallbackTexture();
    kgfx::TextureInfo info;
    kgfx::calcTextureSize(info, uint16_t(image.width), uint16_t(image.height), 1, false, false, 1, image.format);
    const kgfx::TextureHandle handle =
        kgfx::createTexture2D(uint16_t(image.width), uint16_t(image.height), false, 1, image.format,
                              kgfx::Sampler::UClamp | kgfx::Sampler::VClamp);
    if (!kgfx::isValid(handle))
        return GetInvalidFallbackTexture();
    kgfx::setName(handle, path);
    Ptr<Texture> texture = Make(handle, info, TEXTURE_OWNS_HANDLE | TEXTURE_FROM_FILE | TEXTURE_PENDING);
    if (TextureData* entry = texture->resolvePtr())
        entry->pixelScale = uint8_t(image.pixelScale);
    // If the table was full, Make has already destroyed the handle, and a record would point at a
    // texture that is gone.
    if (texture->isValid())
        pendingFiles().push_back(PendingFile{handle.idx, premultiply, String(path)});
    return texture;
}

Ptr<Texture> Texture::CreateImmutableTextureFromData(const ImageData& image)
{
    const kgfx::TextureFormat format = SurfaceFormat2BGFX(image.format);
    if (!SizeFits(image.width, image.height) || !image.data)
        return GetInvalidFallbackTexture();
    kgfx::TextureInfo info;
    kgfx::calcTextureSize(info, uint16_t(image.width), uint16_t(image.height), 1, false, false, 1, format);
    // Taken in one piece from image.data without regard to a pitch, so the rows must lie back to
    // back. The pixel size comes from info, which calcTextureSize has to fill first.
    const uint32_t bytes = uint32_t(image.width) * uint32_t(image.height) * info.bitsPerPixel / 8;
    if (bytes == 0)
        return GetInvalidFallbackTexture();
    const kgfx::TextureHandle handle =
        kgfx::createTexture2D(uint16_t(image.width), uint16_t(image.height), false, 1, format,
                              kgfx::Sampler::UClamp | kgfx::Sampler::VClamp, kgfx::copy(image.data, bytes));
    if (!kgfx::isValid(handle))
        return GetInvalidFallbackTexture();
    kgfx::setName(handle, "Kiln::Texture from data");
    return Make(handle, info, TEXTURE_OWNS_HANDLE);
}

// Creates the texture without pixels; the mutable flag is what lets UpdateRegion and
// UpdateRegionPadded write to it.
Ptr<Texture> Texture::CreateEmptyMutableTexture(int32_t width, int32_t height, uint64_t flags, TextureFormat format)
{
    if (!SizeFits(width, height))
        return GetInvalidFallbackTexture();
    const kgfx::TextureFormat kformat = SurfaceFormat2BGFX(format);
    kgfx::TextureInfo info;
    kgfx::calcTextureSize(info, uint16_t(width), uint16_t(height), 1, false, false, 1, kformat);
    const kgfx::TextureHandle handle =
        kgfx::createTexture2D(uint16_t(width), uint16_t(height), false, 1, kformat, SamplerWithClamp(flags));
    if (!kgfx::isValid(handle))
        return GetInvalidFallbackTexture();
    kgfx::setName(handle, "Kiln::Texture mutable");
    return Make(handle, info, TEXTURE_OWNS_HANDLE | TEXTURE_MUTABLE);
}

Ptr<Texture> Texture::CreateTextureRegion(const Ptr<Texture>& parent, int32_t x, int32_t y, int32_t width,
                                          int32_t height, bool rotated, const char*, int32_t pixelScale)
{
    TextureData* parentEntry = parent ? parent->resolvePtr() : nullptr;
    // The parent must own its handle, so a region of a region is refused: x and y are measured on
    // the whole page.
    if (!parentEntry || !(parentEntry->flags & TEXTURE_OWNS_HANDLE))
        return GetInvalidFallbackTexture();
    // Kept as a ref because parentEntry may dangle once TakeEntry has grown the table.
    const TextureRef parentRef = parent->getRef();
    uint16_t index = 0;
    if (!TakeEntry(index))
        return GetInvalidFallbackTexture();
    // The table may have moved.
    parentEntry = parentRef.resolvePtr();
    TextureData& entry = textureData[index];
    // The pending flag is inherited, so a region of a page still without pixels is marked as
    // waiting too. The owning flag is not, which leaves the handle to the page.
    entry.flags = uint8_t((rotated ? TEXTURE_REGION | TEXTURE_ROTATED : TEXTURE_REGION) |
                          (parentEntry->flags & (TEXTURE_FROM_FILE | TEXTURE_PENDING)));
    entry.parent = parentRef;
    entry.handle = parentEntry->handle;
    entry.info = parentEntry->info;
    entry.info.storageSize = 0;
    // The width and height passed in are the extents on the page; info holds the upright picture's
    // size. A rotated area 30 wide and 50 high is a picture of 50 x 30.
    entry.info.width = uint16_t(rotated ? height : width);
    entry.info.height = uint16_t(rotated ? width : height);
    entry.pixelScale = uint8_t(std::clamp(pixelScale, 1, 4));

    const float du = 1.0f / float(parentEntry->info.width);
    const float dv = 1.0f / float(parentEntry->info.height);
    // The corners are drawn in by a tenth of a texel so that rounding does not sample the
    // neighbouring picture: on a page 100 wide, x 10 and width 20 give 0.101 and 0.299 instead of
    // 0.1 and 0.3.
    const float left = float(x) * du + du / 10;
    const float right = float(x + width) * du - du / 10;
    const float top = float(y) * dv + dv / 10;
    const float bottom = float(y + height) * dv - dv / 10;
    if (!rotated) {
        entry.uvs[0] = CIwFVec2(left, top);
        entry.uvs[1] = CIwFVec2(right, top);
        entry.uvs[2] = CIwFVec2(right, bottom);
        entry.uvs[3] = CIwFVec2(left, bottom);
    } else {
        // The order is still the upright picture's top left, top right, bottom right, bottom left.
        // Its top edge runs up the left side of the page area, as the picture lies turned a
        // quarter counter-clockwise.
        entry.uvs[0] = CIwFVec2(left, bottom);
        entry.uvs[1] = CIwFVec2(left, top);
        entry.uvs[2] = CIwFVec2(right, top);
        entry.uvs[3] = CIwFVec2(right, bottom);
    }
    return Ptr<Texture>(new Texture(TextureRef::Make(index, entry.generation)));
}

// Texture coordinates of a rectangle inside a picture, for instance its middle without the
// borders. The four offsets are in the upright picture's pixels, and the corners come in the same
// order and with the same inset as in CreateTextureRegion. The page sizes tw and th must not be 0.
void ComputeInnerUVs(CIwFVec2 uvs[4], int32_t tw, int32_t th, int32_t x, int32_t y, int32_t left, int32_t top,
                     int32_t right, int32_t bottom, bool rotated)
{
    const float du = 1.0f / float(tw);
    const float dv = 1.0f / float(th);
    const float eu = du / 10;
    const float ev = dv / 10;
    if (!rotated) {
        uvs[0] = CIwFVec2(float(x + left) * du + eu, float(y + top) * dv + ev);
        uvs[1] = CIwFVec2(float(x + right) * du - eu, float(y + top) * dv + ev);
        uvs[2] = CIwFVec2(float(x + right) * du - eu, float(y + bottom) * dv - ev);
        uvs[3] = CIwFVec2(float(x + left) * du + eu, float(y + bottom) * dv - ev);
    } else {
        // For a rotated picture y is the lower edge of its area on the page, as offsets to the
        // right count upwards from it: y 50 with left 5 and right 15 gives rows 45 and 35. Offsets
        // downwards count to the right from x.
        uvs[0] = CIwFVec2(float(x + top) * du + eu, float(y - left) * dv - ev);
        uvs[1] = CIwFVec2(float(x + top) * du + eu, float(y - right) * dv + ev);
        uvs[2] = CIwFVec2(float(x + bottom) * du - eu, float(y - right) * dv + ev);
        uvs[3] = CIwFVec2(float(x + bottom) * du - eu, float(y - left) * dv - ev);
    }
}

// ---- TextureData ----

void TextureData::UpdateRegion(int32_t x, int32_t y, const ImageData& image)
{
    if (!(flags & TEXTURE_MUTABLE) || !image.data || image.width <= 0 || image.height <= 0 || x < 0 || y < 0)
        return;
    // Sized by the texture's pixel format rather than the image's, so the two must agree and the
    // rows must be back to back.
    const uint32_t bytes = uint32_t(image.width) * uint32_t(image.height) * info.bitsPerPixel / 8;
    kgfx::updateTexture2D(handle, 0, 0, uint16_t(x), uint16_t(y), uint16_t(image.width), uint16_t(image.height),
                          kgfx::copy(image.data, bytes));
}

// Replaces a width x height block at (x, y) with the image placed at (padX, padY) inside it and
// zeros around. A negative padY skips the image's first rows; a negative padX counts as 0.
void TextureData::UpdateRegionPadded(int32_t x, int32_t y, int32_t width, int32_t height, int32_t padX, int32_t padY,
                                     const ImageData& image)
{
    if (!(flags & TEXTURE_MUTABLE) || width <= 0 || height <= 0 || x < 0 || y < 0)
        return;
    const uint32_t bytes = uint32_t(width) * uint32_t(height) * info.bitsPerPixel / 8;
    const kgfx::Memory* mem = kgfx::alloc(bytes);
    if (!mem)
        return;
    // The rows and margins that the image does not cover are never written below, so they must be
    // zero beforehand.
    std::memset(mem->data, 0, bytes);
    const uint32_t rowBytes = uint32_t(width) * uint32_t(image.bytesPerPixel);
    const uint32_t pixelBytes = uint32_t(image.bytesPerPixel);
    uint8_t* out = mem->data;
    uint8_t* const end = mem->data + bytes;
    int32_t row = 0;  // rows written
    if (padY > 0) {
        // Skips the top margin, at most to the end of the block; a padY of height or more leaves
        // the block all zero.
        out += std::min<uint64_t>(uint64_t(padY) * rowBytes, uint64_t(end - out));
        row = padY;
    }
    // The image rows, each cut to the block: callers keep them inside, but a bad caller
    // must not write past the block.
    for (int32_t src = padY < 0 ? -padY : 0; src < image.height && row < height && image.data; ++src, ++row) {
        // The row size uses the image's bytes per pixel and the block the texture's, so a wider
        // image format would run out of room before the row count does.
        if (out + rowBytes > end)
            break;
        const int32_t lead = std::max(padX, 0);
        const uint32_t leadBytes = std::min<uint32_t>(uint32_t(lead) * pixelBytes, rowBytes);
        // With 4 bytes per pixel, a block 8 wide, an image 7 wide and padX 2, the row has 32
        // bytes, 8 of them margin; 24 of the image's 28 bytes are copied and its last pixel is cut
        // off.
        const uint32_t copyBytes = std::min<uint32_t>(uint32_t(image.width) * pixelBytes, rowBytes - leadBytes);
        // Source rows are found by the image's pitch, so unlike in UpdateRegion they may have gaps
        // between them.
        std::memcpy(out + leadBytes, image.data + intptr_t(src) * image.pitch, copyBytes);
        out += rowBytes;
    }
    kgfx::updateTexture2D(handle, 0, 0, uint16_t(x), uint16_t(y), uint16_t(width), uint16_t(height), mem);
}

}  // namespace Kiln
