// Helpers of the board-piece tests: plain textures in one colour, the texture each drawn
// quad used, textures registered under bundle names, and a generator primed to give 1.0.
#ifndef SKELDON_TESTS_TEV_BOARD_TEST_SUPPORT_H
#define SKELDON_TESTS_TEV_BOARD_TEST_SUPPORT_H

#include "Kiln/KilnImageData.h"
#include "Kiln/KilnRandom.h"
#include "Kiln/KilnResTexture.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnTexture.h"

#include "kgfx/kgfx_test.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace TEV::test {

inline Ptr<Kiln::Texture> solidTexture(int w, int h, uint8_t r = 200, uint8_t g = 200, uint8_t b = 200)
{
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
        pixels[i + 3] = 255;
    }
    Kiln::ImageData image(w, h, w * 4, Kiln::TextureFormat::R8G8B8A8, pixels.data());
    return Kiln::Texture::CreateImmutableTextureFromData(image);
}

// The recording back end binds no textures (it runs no shaders), so textures are told
// apart by where they lie on a shared page: each picture is a region of its own column.
class TexturePage {
public:
    explicit TexturePage(int pictures) : page(solidTexture(8 * pictures, 8))
    {
        for (int i = 0; i < pictures; ++i)
            regions.push_back(Kiln::Texture::CreateTextureRegion(page, 8 * i, 0, 8, 8, false, ""));
    }
    Kiln::Texture* operator[](int i) const { return regions[size_t(i)].Get(); }
    // The picture whose region begins at the texture coordinate, or -1.
    int pictureAt(float u) const
    {
        for (size_t i = 0; i < regions.size(); ++i)
            if (std::fabs(regions[i]->resolve().uvs[0].x - u) < 1e-4f)
                return int(i);
        return -1;
    }

private:
    Ptr<Kiln::Texture> page;
    std::vector<Ptr<Kiln::Texture>> regions;
};

// A resource manager for the test's life (the one there is, when there is one) with
// textures registered under bundle names.
class TextureNames {
public:
    TextureNames() : own(!Kiln::Singleton<Kiln::ResourceManager>::_instance)
    {
        Kiln::Singleton<Kiln::ResourceManager>::CreateInstance();
    }
    ~TextureNames()
    {
        if (own)
            Kiln::Singleton<Kiln::ResourceManager>::DestroyInstance();
    }
    TextureNames(const TextureNames&) = delete;
    TextureNames& operator=(const TextureNames&) = delete;

    void add(const char* name, Kiln::Texture* texture)
    {
        Kiln::Singleton<Kiln::ResourceManager>::_instance->Add(Kiln::ResTexture::CreateFromTexture(texture, name));
    }

private:
    bool own;
};

// The generator's state before the one given: set it, and the next draw reaches `next`.
inline uint32_t statePrecedingState(uint32_t next)
{
    constexpr uint32_t a = 1103515245u;
    constexpr uint32_t c = 12345u;
    // The inverse of a modulo 2^32 (and so 2^31) by Newton's iteration.
    uint32_t inverse = a;
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - a * inverse;
    return ((next - c) * inverse) & 0x7FFFFFFFu;
}

// The generator's state such that its draw number `draws` (1 = the next) gives exactly 1.0.
inline uint32_t stateGivingOne(int draws)
{
    uint32_t state = 0x7FFFFFFFu;
    for (int i = 0; i < draws; ++i)
        state = statePrecedingState(state);
    return state;
}

// The generator's state whose next draw gives r (0 to 1, to the generator's 2^-31 steps).
inline uint32_t stateDrawing(double r)
{
    const double scaled = r * 2147483648.0;
    return statePrecedingState(scaled >= 2147483647.0 ? 0x7FFFFFFFu : uint32_t(scaled));
}

}  // namespace TEV::test

#endif
