// What the texture, atlas and bitmap-font resource tests share: the particle tests' files
// and recording back end, the process's resource manager, and a look at which file a
// texture was loaded from.
#ifndef SKELDON_TESTS_KILN_RES_TEST_FIXTURE_H
#define SKELDON_TESTS_KILN_RES_TEST_FIXTURE_H

#include "KilnParticleTestFixture.h"

#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnTexture.h"

#include "kgfx/kgfx_test.h"

#include <filesystem>
#include <string>

class ResFixture : public ParticleFixture {
protected:
    void SetUp() override
    {
        ParticleFixture::SetUp();
        rm = Kiln::Singleton<Kiln::ResourceManager>::CreateInstance();
    }

    void TearDown() override
    {
        // Textures go back to the back end before it shuts down.
        Kiln::Singleton<Kiln::ResourceManager>::DestroyInstance();
        rm = nullptr;
        ParticleFixture::TearDown();
    }

    // A file of the documents folder, which drive-less paths reach.
    void writeFile(const std::string& relative, const std::string& bytes) { plant(relative, bytes); }

    // The file a texture was loaded from, as the back end was told; "" for none.
    static std::string fileOf(const Kiln::Texture* texture)
    {
        kgfx::test::TextureRecord record;
        if (!texture || !kgfx::test::texture(texture->resolve().handle, record))
            return "";
        return record.name;
    }

    Kiln::ResourceManager* rm = nullptr;
};

#endif
