// The resource kind for layered PSD images: the document size and each layer's bounds,
// blending attributes and pixels, with a texture made per layer when it is first asked for.
// The first load of a PSD writes a layer cache (a small description file and one PNG per
// layer) that every later load reads instead.
#ifndef KILN_RES_PSD_H
#define KILN_RES_PSD_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnResource.h"
#include "Kiln/KilnString.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Kiln {

class Texture;

class ResPSD : public Resource {
public:
    struct Channel {
        int16_t id = 0;  // 0 red, 1 green, 2 blue, -1 transparency
        uint32_t length = 0;
    };

    class Layer : public RefCount {
    public:
        Layer() = default;
        ~Layer() override;

        int32_t left = 0, top = 0, width = 0, height = 0;
        int32_t pixelWidth = 0, pixelHeight = 0;
        int32_t channelCount = 0;
        std::vector<Channel> channels;
        // false: blue, green, red, alpha per pixel (as parsed); true: red, green, blue, alpha.
        bool pixelsAreRGBA = false;
        std::unique_ptr<uint8_t[]> pixels;
        Ptr<Texture> texture;
        char blendMode[5] = {0, 0, 0, 0, 0};
        uint8_t opacity = 255;
        uint8_t clipping = 0;
        uint8_t flags = 0;
        bool visible = true;
        String name;
    };

    // A bounded reader over bytes: reads past the end give 0 and mark the stream failed.
    struct Stream {
        const uint8_t* data = nullptr;
        size_t size = 0;
        size_t pos = 0;
        bool failed = false;
        size_t Remaining() const { return pos < size ? size - pos : 0; }
    };

    ResPSD() = default;
    ~ResPSD() override;

    // Never null: a missing or broken file gives a resource without layers.
    static ResPSD* Create(const char* path);

    // The texture of the first layer of that name (case matters), made on first request;
    // its left and top edges go to x and y. Null, writing nothing, when no layer matches.
    Texture* GetLayer(const char* layerName, int32_t* x = nullptr, int32_t* y = nullptr);
    Texture* GetLayerTexture(Layer* layer, int32_t* x = nullptr, int32_t* y = nullptr);
    void Cleanup();
    const char* GetName() const override { return name.c_str(); }

    const std::vector<Ptr<Layer>>& GetLayers() const { return layers; }
    int32_t GetWidth() const { return width; }
    int32_t GetHeight() const { return height; }
    uint16_t GetColourMode() const { return colourMode; }

    // "dir/name.psd" -> "dir/name.cache".
    static String GetCachePath(const char* psdPath);
    // Deletes the documents folder's copy of the cache when the bundle has one too.
    static void ClearOldCacheFile(const char* cachePath);

    // Big-endian reads of the parser.
    static uint32_t ReadInt(Stream& s);
    static uint16_t ReadWord(Stream& s);
    static uint8_t ReadByte(Stream& s);
    static void Skip(Stream& s, size_t count);
    static void SkipBlock(Stream& s);
    static uint32_t GetInt(const uint8_t* bytes);
    static uint16_t GetWord(const uint8_t* bytes);

    // Reads a PSD file held in memory (what loading the file does).
    void ParsePSD(const uint8_t* data, size_t size);

protected:
    void _Load() override {}
    void _Unload() override {}

    void _CreateFromCache(const char* path);
    Texture* _CreateLayerTexture(Layer* layer);
    void _SaveToCache(const String& cachePath);
    // False when the cache does not hold what it names (cut, or an image missing); the
    // resource then has no layers.
    bool _LoadFromCache(const String& cachePath);

private:
    String name;
    std::vector<Ptr<Layer>> layers;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t colourMode = 0;
};

}  // namespace Kiln

#endif
