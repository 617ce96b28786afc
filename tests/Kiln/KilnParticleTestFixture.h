// What the particle and resource tests share: the platform's files over a documents folder
// of the test's own, kgfx's recording back end for sprites and drawing, and file helpers.
#ifndef SKELDON_TESTS_KILN_PARTICLE_TEST_FIXTURE_H
#define SKELDON_TESTS_KILN_PARTICLE_TEST_FIXTURE_H

#include "PlatformFixture.h"

#include "KilnRecordingBackEnd.h"
#include "Kiln/KilnParticleEmitter.h"
#include "Kiln/KilnRenderer.h"
#include "Kiln/KilnTexture.h"

#include "kgfx/kgfx.h"
#include "s3eFile.h"
#include "s3eSurface.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class ParticleFixture : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        ASSERT_TRUE(Kiln::test::StartRecordingBackEnd(320, 200));
        savedWidth = g_s3eSurfaceGlobals.width;
        savedHeight = g_s3eSurfaceGlobals.height;
        g_s3eSurfaceGlobals.width = 320;
        g_s3eSurfaceGlobals.height = 200;
        sprite = Kiln::Texture::CreateEmptyMutableTexture(16, 8, 0, Kiln::TextureFormat::R8G8B8A8);
        ASSERT_TRUE(sprite->isValid());
    }

    void TearDown() override
    {
        sprite = nullptr;
        kgfx::shutdown();
        g_s3eSurfaceGlobals.width = savedWidth;
        g_s3eSurfaceGlobals.height = savedHeight;
        PlatformFixture::TearDown();
    }

    // An opaque white RGBA picture, its folders made as needed.
    void writePng(const std::string& relative, uint32_t w, uint32_t h)
    {
        std::filesystem::create_directories((home / relative).parent_path());
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = w;
        image.height = h;
        image.format = PNG_FORMAT_RGBA;
        std::vector<uint8_t> pixels(size_t(w) * h * 4, 255);
        ASSERT_TRUE(png_image_write_to_file(&image, (home / relative).c_str(), 0, pixels.data(), 0, nullptr));
    }

    Ptr<Kiln::Texture> sprite;
    int32_t savedWidth = 0;
    int32_t savedHeight = 0;
};

#endif
