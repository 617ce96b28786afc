#include "Kiln/KilnResPSD.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnImageData.h"
#include "Kiln/KilnImageDataOperations.h"
#include "Kiln/KilnImageLoader.h"
#include "Kiln/KilnResTexture.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnTexture.h"
#include "Kiln/KilnUtils.h"

#include "kgfx/kgfx.h"
#include "s3eFile.h"

#include <png.h>

#include <utf8proc.h>

#include <csetjmp>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace Kiln {

namespace {

// The largest document side the format allows; also bounds what a broken file can make us
// allocate.
constexpr int32_t kPsdMaxSide = 30000;
// PackBits turns 2 bytes into at most 128: a layer's channels cannot hold more pixels than that.
constexpr size_t kPackBitsMaxGain = 64;

std::string PsdLayerImagePath(const String& cachePath, const String& layerName)
{
    // Layer names come from the file: whatever they hold, the image stays beside the cache.
    std::string path(cachePath.c_str());
    for (const char* c = layerName.c_str(); *c; ++c) {
        unsigned char ch = static_cast<unsigned char>(*c);
        path += (ch < 0x20 || ch == '/' || ch == '\\' || ch == ':') ? '_' : static_cast<char>(ch);
    }
    return path + ".png";
}

// The layer images of one cache, in layer order. Layers of one name would share one image,
// the last written overwriting the others, so a name met again gets a number ("Sky.2.png");
// writer and reader go through the layers alike and so agree on every name. Each name keeps
// the next number to try, so a document of thousands of equal names is named in one pass.
class PsdLayerImageNames {
public:
    explicit PsdLayerImageNames(const String& cache) : cachePath(cache) {}
    std::string Next(const String& layerName)
    {
        std::string path = PsdLayerImagePath(cachePath, layerName);
        if (used.insert(path).second)
            return path;
        const std::string stem = path.substr(0, path.size() - 4);
        size_t& n = nextNumber.try_emplace(stem, 2).first->second;
        for (;; ++n) {
            std::string numbered = stem + "." + std::to_string(n) + ".png";
            if (used.insert(numbered).second) {
                ++n;
                return numbered;
            }
        }
    }

private:
    String cachePath;
    std::unordered_set<std::string> used;
    std::unordered_map<std::string, size_t> nextNumber;
};

// Layer names are often in the document's Windows code page ("Caf\xe9"): a name that is not
// UTF-8 is taken as Windows-1252 and converted, so that everything the name reaches (the
// multi-area's parts, the YAML it saves) holds UTF-8.
std::string PsdNameAsUtf8(const std::string& raw)
{
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(raw.data());
    const auto size = static_cast<utf8proc_ssize_t>(raw.size());
    utf8proc_ssize_t at = 0;
    while (at < size) {
        utf8proc_int32_t cp = -1;
        const utf8proc_ssize_t used = utf8proc_iterate(bytes + at, size - at, &cp);
        if (used <= 0)
            break;
        at += used;
    }
    if (at == size)
        return raw;
    // 0x80 to 0x9F; the five bytes the code page leaves unassigned become U+FFFD.
    static const utf8proc_int32_t kHigh[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                               0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    std::string out;
    for (unsigned char c : raw) {
        const utf8proc_int32_t cp = c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : c;
        utf8proc_uint8_t encoded[4];
        out.append(reinterpret_cast<const char*>(encoded), static_cast<size_t>(utf8proc_encode_char(cp, encoded)));
    }
    return out;
}

// ---- The cache file: little-endian fields, no padding ----

struct PsdCacheWriter {
    std::string bytes;
    void Bytes(const void* p, size_t n) { bytes.append(static_cast<const char*>(p), n); }
    void U8(uint8_t v) { Bytes(&v, 1); }
    void U16(uint16_t v)
    {
        uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
        Bytes(b, 2);
    }
    void I32(int32_t v)
    {
        uint32_t u = static_cast<uint32_t>(v);
        uint8_t b[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
        Bytes(b, 4);
    }
    void Text(const String& s)
    {
        I32(s.length());
        Bytes(s.c_str(), static_cast<size_t>(s.length()));
    }
};

struct PsdCacheReader {
    ResPSD::Stream s;
    uint8_t U8() { return s.Remaining() >= 1 ? s.data[s.pos++] : Fail(); }
    uint16_t U16()
    {
        if (s.Remaining() < 2)
            return Fail();
        uint16_t v = uint16_t(s.data[s.pos] | s.data[s.pos + 1] << 8);
        s.pos += 2;
        return v;
    }
    int32_t I32()
    {
        if (s.Remaining() < 4)
            return Fail();
        const uint8_t* b = s.data + s.pos;
        s.pos += 4;
        return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    }
    String Text()
    {
        int32_t n = I32();
        if (n < 0 || static_cast<size_t>(n) > s.Remaining()) {
            Fail();
            return String();
        }
        std::string text(reinterpret_cast<const char*>(s.data + s.pos), static_cast<size_t>(n));
        s.pos += static_cast<size_t>(n);
        return String(text.c_str());
    }
    uint8_t Fail()
    {
        s.failed = true;
        s.pos = s.size;
        return 0;
    }
};

// ---- Layer images through libpng ----

void PsdPngWrite(png_structp png, png_bytep data, png_size_t length)
{
    auto* file = static_cast<s3eFile*>(png_get_io_ptr(png));
    if (s3eFileWrite(data, 1, static_cast<uint32>(length), file) != length)
        png_error(png, "write failed");
}

void PsdPngFlush(png_structp) {}

bool PsdWriteLayerPng(const char* path, const ResPSD::Layer& layer)
{
    if (!layer.pixels || layer.pixelWidth <= 0 || layer.pixelHeight <= 0)
        return false;
    s3eFile* file = s3eFileOpen(path, "wb");
    if (!file)
        return false;
    const bool alpha = layer.channelCount >= 4;
    const int32_t w = layer.pixelWidth;
    const size_t bpp = alpha ? 4 : 3;
    std::vector<png_byte> row(static_cast<size_t>(w) * bpp);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Volatile: it is read after the library's error jump back into this frame.
    volatile bool ok = false;
    if (png && info && !setjmp(png_jmpbuf(png))) {
        png_set_write_fn(png, file, PsdPngWrite, PsdPngFlush);
        png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(layer.pixelHeight), 8,
                     alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        const bool rgba = layer.pixelsAreRGBA;
        for (int32_t y = 0; y < layer.pixelHeight; ++y) {
            const uint8_t* src = layer.pixels.get() + static_cast<size_t>(y) * static_cast<size_t>(w) * 4;
            for (int32_t x = 0; x < w; ++x, src += 4) {
                png_byte* dst = row.data() + static_cast<size_t>(x) * bpp;
                dst[0] = rgba ? src[0] : src[2];
                dst[1] = src[1];
                dst[2] = rgba ? src[2] : src[0];
                if (alpha)
                    dst[3] = src[3];
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    s3eFileClose(file);
    return ok;
}

// Red, green, blue, alpha pixels of the PNG, or false.
bool PsdReadLayerPng(const char* path, ResPSD::Layer& layer)
{
    ImageLoader loader;
    if (!loader.Init(path, -1, false) || loader.GetKind() != ImageLoader::KIND_PNG || !loader.Load())
        return false;
    const kgfx::Memory* mem = loader.TakeMemory();
    if (!mem)
        return false;
    const int32_t w = loader.GetWidth(), h = loader.GetHeight();
    const int32_t rowBytes = loader.GetRowBytes();
    const bool alpha = rowBytes == w * 4;
    bool ok = w > 0 && h > 0 && (alpha || rowBytes == w * 3) &&
              mem->size >= static_cast<uint32_t>(rowBytes) * static_cast<uint32_t>(h);
    if (ok) {
        layer.pixels.reset(new uint8_t[static_cast<size_t>(w) * static_cast<size_t>(h) * 4]);
        uint8_t* dst = layer.pixels.get();
        for (int32_t y = 0; y < h; ++y) {
            const uint8_t* src = mem->data + static_cast<size_t>(y) * static_cast<size_t>(rowBytes);
            for (int32_t x = 0; x < w; ++x, dst += 4) {
                const uint8_t* p = src + static_cast<size_t>(x) * (alpha ? 4 : 3);
                dst[0] = p[0];
                dst[1] = p[1];
                dst[2] = p[2];
                dst[3] = alpha ? p[3] : 255;
            }
        }
        layer.pixelWidth = w;
        layer.pixelHeight = h;
    }
    kgfx::release(mem);
    return ok;
}

}  // namespace

ResPSD::Layer::~Layer() = default;

ResPSD::~ResPSD() = default;

ResPSD* ResPSD::Create(const char* path)
{
    auto* res = new ResPSD();
    res->name = String(path ? path : "");
    res->_CreateFromCache(res->name.c_str());
    return res;
}

void ResPSD::Cleanup()
{
    layers.clear();
}

// ---- Big-endian stream functions ----

uint32_t ResPSD::GetInt(const uint8_t* b)
{
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
}

uint16_t ResPSD::GetWord(const uint8_t* b)
{
    return uint16_t(b[0] << 8 | b[1]);
}

uint32_t ResPSD::ReadInt(Stream& s)
{
    if (s.Remaining() < 4) {
        s.failed = true;
        s.pos = s.size;
        return 0;
    }
    uint32_t v = GetInt(s.data + s.pos);
    s.pos += 4;
    return v;
}

uint16_t ResPSD::ReadWord(Stream& s)
{
    if (s.Remaining() < 2) {
        s.failed = true;
        s.pos = s.size;
        return 0;
    }
    uint16_t v = GetWord(s.data + s.pos);
    s.pos += 2;
    return v;
}

uint8_t ResPSD::ReadByte(Stream& s)
{
    if (s.Remaining() < 1) {
        s.failed = true;
        return 0;
    }
    return s.data[s.pos++];
}

void ResPSD::Skip(Stream& s, size_t count)
{
    if (count > s.Remaining()) {
        s.failed = true;
        s.pos = s.size;
        return;
    }
    s.pos += count;
}

void ResPSD::SkipBlock(Stream& s)
{
    Skip(s, ReadInt(s));
}

// ---- The PSD file ----

void ResPSD::ParsePSD(const uint8_t* data, size_t size)
{
    layers.clear();
    Stream s{data, size, 0, false};
    Skip(s, 14);
    height = static_cast<int32_t>(ReadInt(s));
    width = static_cast<int32_t>(ReadInt(s));
    Skip(s, 2);
    colourMode = ReadWord(s);
    if (s.failed || colourMode != 3)
        return;
    SkipBlock(s);  // colour-mode data
    SkipBlock(s);  // image resources
    Skip(s, 8);
    uint32_t count = ReadWord(s);
    if (count > 0x8000)
        count = 65536 - count;
    if (s.failed)
        return;

    for (uint32_t i = 0; i < count && !s.failed; ++i) {
        Ptr<Layer> layer(new Layer());
        int32_t top = static_cast<int32_t>(ReadInt(s));
        int32_t left = static_cast<int32_t>(ReadInt(s));
        int32_t bottom = static_cast<int32_t>(ReadInt(s));
        int32_t right = static_cast<int32_t>(ReadInt(s));
        layer->left = left;
        layer->top = top;
        layer->width = static_cast<int32_t>(static_cast<uint32_t>(right) - static_cast<uint32_t>(left));
        layer->height = static_cast<int32_t>(static_cast<uint32_t>(bottom) - static_cast<uint32_t>(top));
        layer->pixelWidth = layer->width;
        layer->pixelHeight = layer->height;
        layer->channelCount = ReadWord(s);
        for (int32_t c = 0; c < layer->channelCount && !s.failed; ++c) {
            Channel ch;
            ch.id = static_cast<int16_t>(ReadWord(s));
            ch.length = ReadInt(s);
            layer->channels.push_back(ch);
        }
        Skip(s, 4);  // blend-mode signature
        for (int k = 0; k < 4; ++k)
            layer->blendMode[k] = static_cast<char>(ReadByte(s));
        layer->opacity = ReadByte(s);
        layer->clipping = ReadByte(s);
        layer->flags = ReadByte(s);
        layer->visible = (layer->flags & 2) == 0;
        Skip(s, 1);
        uint32_t extra = ReadInt(s);
        size_t extraStart = s.pos;
        SkipBlock(s);  // layer mask
        SkipBlock(s);  // blending ranges
        uint8_t nameLength = ReadByte(s);
        std::string layerName;
        if (nameLength <= s.Remaining())
            layerName.assign(reinterpret_cast<const char*>(s.data + s.pos), nameLength);
        Skip(s, nameLength);
        layer->name = String(layerName.empty() ? "(background)" : PsdNameAsUtf8(layerName).c_str());
        s.pos = extraStart;
        Skip(s, extra);
        if (!s.failed)  // a record cut short is no layer
            layers.push_back(layer);
    }

    // Channel image data, layer by layer. Every layer's pixels come out of what is left of the
    // file, so all of them together (not each alone: a layer without channels reads nothing)
    // are held to what that data could yield.
    std::vector<uint8_t> row;
    size_t pixelBudget = s.Remaining() * kPackBitsMaxGain;
    for (Ptr<Layer>& layer : layers) {
        if (s.failed)
            break;
        const int32_t w = layer->width, h = layer->height;
        const size_t pixelCount = static_cast<size_t>(w > 0 ? w : 0) * static_cast<size_t>(h > 0 ? h : 0);
        if (w < 0 || h < 0 || w > kPsdMaxSide || h > kPsdMaxSide || pixelCount > pixelBudget) {
            // Bounds that the data cannot fill: the file is broken from here on.
            layer->pixelWidth = layer->pixelHeight = 0;
            s.failed = true;
            break;
        }
        pixelBudget -= pixelCount;
        layer->pixels.reset(new uint8_t[pixelCount * 4]);
        std::memset(layer->pixels.get(), layer->channelCount < 4 ? 255 : 0, pixelCount * 4);
        // Room for a run of up to 129 bytes that starts on the row's last byte.
        row.resize(static_cast<size_t>(w) + 129);
        for (const Channel& ch : layer->channels) {
            if (s.failed)
                break;
            int offset = ch.id == 0 ? 2 : ch.id == 1 ? 1 : ch.id == 2 ? 0 : ch.id == -1 ? 3 : -1;
            uint16_t compression = ReadWord(s);
            if (compression != 0)
                Skip(s, static_cast<size_t>(h) * 2);  // row byte counts
            for (int32_t y = 0; y < h && !s.failed; ++y) {
                const uint8_t* src;
                if (compression == 0) {
                    if (s.Remaining() < static_cast<size_t>(w)) {
                        s.failed = true;
                        break;
                    }
                    src = s.data + s.pos;
                    s.pos += static_cast<size_t>(w);
                } else {
                    // PackBits until the row is full; a run past the row's end is dropped.
                    size_t got = 0;
                    while (got < static_cast<size_t>(w) && !s.failed) {
                        int8_t n = static_cast<int8_t>(ReadByte(s));
                        if (n >= 0) {
                            size_t copy = static_cast<size_t>(n) + 1;
                            if (copy > s.Remaining()) {
                                s.failed = true;
                                break;
                            }
                            std::memcpy(row.data() + got, s.data + s.pos, copy);
                            s.pos += copy;
                            got += copy;
                        } else {
                            // -128 too: a run of 129, as the header byte reads.
                            size_t repeat = static_cast<size_t>(1 - n);
                            uint8_t v = ReadByte(s);
                            std::memset(row.data() + got, v, repeat);
                            got += repeat;
                        }
                    }
                    src = row.data();
                }
                if (s.failed || offset < 0)
                    continue;
                uint8_t* dst = layer->pixels.get() + static_cast<size_t>(y) * static_cast<size_t>(w) * 4 + offset;
                for (int32_t x = 0; x < w; ++x)
                    dst[static_cast<size_t>(x) * 4] = src[x];
            }
        }
    }
}

// ---- Creating, the cache ----

String ResPSD::GetCachePath(const char* psdPath)
{
    std::string path(psdPath ? psdPath : "");
    if (path.size() >= 3)
        path.resize(path.size() - 3);
    return String((path + "cache").c_str());
}

void ResPSD::ClearOldCacheFile(const char* cachePath)
{
    std::string ram = std::string("ram://") + cachePath;
    std::string rom = std::string("rom://") + cachePath;
    if (s3eFileCheckExists(ram.c_str()) && s3eFileCheckExists(rom.c_str()))
        s3eFileDelete(ram.c_str());
}

void ResPSD::_CreateFromCache(const char* path)
{
    String cachePath = GetCachePath(path);
    ClearOldCacheFile(cachePath.c_str());
    if (s3eFileCheckExists(cachePath.c_str()) && _LoadFromCache(cachePath))
        return;
    // No cache, or one that a kill or a damage left short of what it names: the PSD again.
    std::string bytes = Utils::LoadStreamFromFile(String(path), "rb").str();
    ParsePSD(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    _SaveToCache(cachePath);
}

void ResPSD::_SaveToCache(const String& cachePath)
{
    Utils::CreateDirectories(cachePath.c_str());
    // The layer images first, the description last and whole: a cache file exists only once
    // every image it names was written.
    PsdCacheWriter out;
    PsdLayerImageNames images(cachePath);
    out.U8(1);
    out.Text(name);
    out.I32(width);
    out.I32(height);
    out.U16(colourMode);
    out.I32(static_cast<int32_t>(layers.size()));
    for (const Ptr<Layer>& layer : layers) {
        out.I32(layer->left);
        out.I32(layer->top);
        out.I32(layer->width);
        out.I32(layer->height);
        out.I32(static_cast<int32_t>(layer->channels.size()));
        for (const Channel& ch : layer->channels) {
            out.U16(static_cast<uint16_t>(ch.id));
            out.I32(static_cast<int32_t>(ch.length));
        }
        out.Text(layer->name);
        PsdWriteLayerPng(images.Next(layer->name).c_str(), *layer);
        out.Bytes(layer->blendMode, 4);
        out.U8(0);
        out.U8(layer->opacity);
        out.U8(layer->clipping);
        out.U8(layer->flags);
        out.U8(layer->visible ? 1 : 0);
    }
    Config::WriteWholeFile(cachePath.c_str(), out.bytes.data(), static_cast<int>(out.bytes.size()));
}

bool ResPSD::_LoadFromCache(const String& cachePath)
{
    layers.clear();
    s3eFile* probe = s3eFileOpen(cachePath.c_str(), "rb");
    if (!probe)
        return false;
    s3eFileClose(probe);
    std::string bytes = Utils::LoadStreamFromFile(cachePath, "rb").str();
    PsdCacheReader in{Stream{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0, false}};
    const uint8_t version = in.U8();
    if (in.s.failed)
        return false;
    // Another version is another format: no layers, and nothing to rebuild it from here.
    if (version != 1)
        return true;
    // The stored name is read and passed over: the resource stays registered under the
    // name it was asked for, so that the next request of that name finds it.
    in.Text();
    width = in.I32();
    height = in.I32();
    colourMode = in.U16();
    int32_t count = in.I32();
    if (in.s.failed || count < 0)
        return false;
    ResourceManager* rm = Singleton<ResourceManager>::GetIfAny();
    PsdLayerImageNames images(cachePath);
    std::vector<Ptr<Layer>> read;
    for (int32_t i = 0; i < count && !in.s.failed; ++i) {
        Ptr<Layer> layer(new Layer());
        layer->left = in.I32();
        layer->top = in.I32();
        layer->width = in.I32();
        layer->height = in.I32();
        layer->channelCount = in.I32();
        for (int32_t c = 0; c < layer->channelCount && !in.s.failed; ++c) {
            Channel ch;
            ch.id = static_cast<int16_t>(in.U16());
            ch.length = static_cast<uint32_t>(in.I32());
            layer->channels.push_back(ch);
        }
        layer->name = in.Text();
        if (in.s.failed)
            break;
        std::string imagePath = images.Next(layer->name);
        String prefixed = rm ? rm->GetPrefix(imagePath.c_str()) : String(imagePath.c_str());
        auto* registered =
            rm ? dynamic_cast<ResTexture*>(rm->Get(ResourceManager::Hash(prefixed.c_str()), prefixed.c_str()))
               : nullptr;
        bool pictured = true;
        if (registered)
            layer->texture = registered->GetTexture();
        else
            pictured = PsdReadLayerPng(prefixed.c_str(), *layer);
        // A layer of some size had its image written before the cache was: without it the
        // cache does not hold.
        if (!pictured && layer->width > 0 && layer->height > 0)
            return false;
        layer->pixelsAreRGBA = true;
        for (int k = 0; k < 4; ++k)
            layer->blendMode[k] = static_cast<char>(in.U8());
        in.U8();
        layer->opacity = in.U8();
        layer->clipping = in.U8();
        layer->flags = in.U8();
        layer->visible = in.U8() != 0;
        if (in.s.failed)
            break;
        read.push_back(layer);
    }
    // Every record the count names, and nothing after them.
    if (in.s.failed || read.size() != static_cast<size_t>(count) || in.s.Remaining() != 0)
        return false;
    layers = std::move(read);
    return true;
}

// ---- Layers and their textures ----

Texture* ResPSD::_CreateLayerTexture(Layer* layer)
{
    ImageData image;
    if (layer->pixels)
        image =
            ImageData(layer->pixelWidth, layer->pixelHeight, layer->pixelWidth * 4,
                      layer->pixelsAreRGBA ? TextureFormat::R8G8B8A8 : TextureFormat::B8G8R8A8, layer->pixels.get());
    if (layer->pixels && !layer->pixelsAreRGBA) {
        ImageOperations::BlitBGRAtoRGBA(image, image);
        layer->pixelsAreRGBA = true;
    }
    layer->texture = Texture::CreateImmutableTextureFromData(image);
    return layer->texture.Get();
}

Texture* ResPSD::GetLayerTexture(Layer* layer, int32_t* x, int32_t* y)
{
    if (!layer)
        return nullptr;
    if (!layer->texture)
        _CreateLayerTexture(layer);
    if (x)
        *x = layer->left;
    if (y)
        *y = layer->top;
    return layer->texture.Get();
}

Texture* ResPSD::GetLayer(const char* layerName, int32_t* x, int32_t* y)
{
    if (!layerName)
        return nullptr;
    for (Ptr<Layer>& layer : layers)
        if (std::strcmp(layer->name.c_str(), layerName) == 0)
            return GetLayerTexture(layer.Get(), x, y);
    return nullptr;
}

}  // namespace Kiln
