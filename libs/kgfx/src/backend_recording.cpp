// The recording back end (type Noop): no window, no GL. The front end records what each
// frame ran; this back end only has to answer as a renderer would. It keeps the pixels of
// textures only when a test asks to look at what was uploaded: a headless run of the game
// would otherwise hold a copy of every image it shows.
#include "backend.h"

#include <cstring>
#include <unordered_map>

namespace kgfx {

namespace {

class RecordingBackend final : public Backend {
public:
    RendererType type() const override { return RendererType::Noop; }

    bool init(const Init&, Caps& caps) override
    {
        // The same clip-space conventions as the GL back end, so recorded transforms are
        // the ones GL would draw with.
        caps.homogeneousDepth = true;
        caps.originBottomLeft = false;
        caps.maxTextureSize = 16384;
        return true;
    }

    void shutdown() override { textures_.clear(); }
    void setPlatformData(const PlatformData&) override {}
    void reset(const Resolution&) override {}
    bool submit(const Frame&, bool, Pixels&, bool, const Rect16*, uint32_t) override { return false; }
    void keepLast() override {}
    bool presentLast(bool, Pixels&) override { return false; }

    bool createTexture(uint16_t idx, const TextureInfo& info, uint64_t, const uint8_t* data) override
    {
        if (!recordingKeepsTexturePixels()) {
            textures_.erase(idx);
            return true;
        }
        CpuTexture& t = textures_[idx];
        t.info = info;
        t.pixels.assign(textureLevelSize(info.format, info.width, info.height), 0);
        if (data)
            std::memcpy(t.pixels.data(), data, t.pixels.size());
        return true;
    }

    void updateTexture(uint16_t idx, uint16_t x, uint16_t y, uint16_t width, uint16_t height,
                       const uint8_t* data) override
    {
        auto it = textures_.find(idx);
        if (it == textures_.end())
            return;
        CpuTexture& t = it->second;
        const size_t bpp = t.info.bitsPerPixel / 8;
        const size_t row = width * bpp, pitch = t.info.width * bpp;
        for (uint32_t r = 0; r < height; ++r)
            std::memcpy(&t.pixels[(y + r) * pitch + x * bpp], data + r * row, row);
    }

    void destroyTexture(uint16_t idx) override { textures_.erase(idx); }

    bool texturePixels(uint16_t idx, std::vector<uint8_t>& out) override
    {
        auto it = textures_.find(idx);
        if (it == textures_.end())
            return false;
        out = it->second.pixels;
        return true;
    }

    bool createFrameBuffer(uint16_t, uint16_t) override { return true; }
    void destroyFrameBuffer(uint16_t) override {}
    bool readFrameBuffer(uint16_t, Pixels&) override { return false; }
    bool createShader(uint16_t, ShaderStage, const char*, uint32_t) override { return true; }
    void destroyShader(uint16_t) override {}
    bool createProgram(uint16_t, uint16_t, uint16_t, const std::vector<ShaderUniform>&) override { return true; }
    void destroyProgram(uint16_t) override {}

private:
    struct CpuTexture {
        TextureInfo info;
        std::vector<uint8_t> pixels;
    };
    std::unordered_map<uint16_t, CpuTexture> textures_;
};

}  // namespace

std::unique_ptr<Backend> createRecordingBackend()
{
    return std::make_unique<RecordingBackend>();
}

}  // namespace kgfx
