// The texture table over kgfx's recording back end, which keeps texture pixels on the CPU.
#include "KilnRecordingBackEnd.h"
#include "Kiln/KilnBaseApp.h"
#include "Kiln/KilnImageData.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnTexture.h"

#include "kgfx/kgfx.h"
#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Kiln::Texture;
using Kiln::TextureFormat;

// Each test gets its own back end. As a member, keepPixels is set up before SetUp and outlives
// TearDown, so it covers the back end's whole life. Ptr locals of a test body are gone before
// TearDown, while the back end still runs.
class TextureTest : public ::testing::Test {
protected:
    Kiln::test::KeepTexturePixels keepPixels;  // the tests read what was uploaded
    void SetUp() override { ASSERT_TRUE(Kiln::test::StartRecordingBackEnd()); }
    void TearDown() override { kgfx::shutdown(); }

    // Tests dereference the result unchecked, because a refused size or format still gives an
    // object, one whose isValid() is false.
    static Ptr<Texture> mutableTexture(int w, int h, TextureFormat f = TextureFormat::R8G8B8A8)
    {
        return Texture::CreateEmptyMutableTexture(w, h, 0, f);
    }
    // Returns a copy of the recorded pixels, so it has to be called again after an update. The
    // check is an EXPECT because ASSERT cannot be used in a function that returns a value.
    static std::vector<uint8_t> pixels(const Texture& t)
    {
        kgfx::test::TextureRecord record;
        EXPECT_TRUE(kgfx::test::texture(t.resolve().handle, record));
        return record.pixels;
    }
};

TEST_F(TextureTest, AHandleGoesStaleWithItsTextureAndStaysStaleWhenTheSlotIsReused)
{
    Ptr<Texture> first = mutableTexture(4, 4);
    const Kiln::TextureRef old = first->getRef();
    ASSERT_TRUE(old.isValid());
    // Counted after the creation, so that the drop by one below can only come from releasing this
    // texture.
    const uint32_t live = kgfx::test::liveCounts().textures;
    // A TextureRef does not keep its texture alive, so dropping this Ptr destroys it. The stale
    // handle then shows itself in three ways: isValid() is false, resolvePtr() is null and
    // resolve() gives the shared fallback entry.
    first = nullptr;
    EXPECT_FALSE(old.isValid());
    EXPECT_EQ(old.resolvePtr(), nullptr);
    EXPECT_EQ(&old.resolve(), &Kiln::invalidFallbackTextureData);
    EXPECT_EQ(kgfx::test::liveCounts().textures, live - 1) << "the back end's texture went with it";

    Ptr<Texture> second = mutableTexture(8, 2);
    // Old and new handles now share an index, so the index alone cannot tell them apart. The old
    // one must still be refused, or it would reach the 8 x 2 texture.
    EXPECT_EQ(second->getRef().index(), old.index()) << "the freed slot is reused first";
    EXPECT_FALSE(old.isValid());
    EXPECT_TRUE(second->isValid());
    EXPECT_EQ(second->resolve().info.width, 8);
    EXPECT_EQ(second->resolve().flags, Kiln::TEXTURE_OWNS_HANDLE | Kiln::TEXTURE_MUTABLE);

    // A caller writing into the fallback does not poison it.
    old.resolve().info.width = 99;
    // The 99 was written through an earlier resolve(). The next call has to show an empty size
    // again, whatever callers stored there before.
    EXPECT_EQ(old.resolve().info.width, 0);
    EXPECT_FALSE(Kiln::TextureRef().isValid());
}

TEST_F(TextureTest, SizesOutsideTheLimitsGiveInvalidTextures)
{
    // The limit holds for each side and not for the area: 4096 x 4096 passes, while 4097 x 1 is
    // refused.
    EXPECT_TRUE(mutableTexture(4096, 4096)->isValid());
    EXPECT_FALSE(mutableTexture(4097, 1)->isValid());
    EXPECT_FALSE(mutableTexture(16, 0)->isValid());
    EXPECT_FALSE(mutableTexture(16, 16, TextureFormat::A8L8)->isValid()) << "no back-end format";
    EXPECT_FALSE(Texture::GetInvalidFallbackTexture()->isValid());
}

TEST_F(TextureTest, DataTexturesCopyPackedRows)
{
    const uint8_t rgba[2 * 2 * 4] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // The third argument is the row length in bytes, here 2 pixels of 4 bytes.
    Kiln::ImageData image(2, 2, 8, TextureFormat::R8G8B8A8, const_cast<uint8_t*>(rgba));
    Ptr<Texture> t = Texture::CreateImmutableTextureFromData(image);
    ASSERT_TRUE(t->isValid());
    EXPECT_EQ(t->resolve().flags, Kiln::TEXTURE_OWNS_HANDLE);
    EXPECT_EQ(pixels(*t), std::vector<uint8_t>(rgba, rgba + 16));
    kgfx::test::TextureRecord record;
    ASSERT_TRUE(kgfx::test::texture(t->resolve().handle, record));
    EXPECT_EQ(record.name, "Kiln::Texture from data");
    // Masking first leaves just the addressing bits, so other sampler flags do not affect the
    // comparison.
    EXPECT_EQ(record.flags & (kgfx::Sampler::UMask | kgfx::Sampler::VMask),
              kgfx::Sampler::UClamp | kgfx::Sampler::VClamp);
}

TEST_F(TextureTest, RegionsMapIntoTheirPageATenthOfATexelInside)
{
    Ptr<Texture> page = mutableTexture(256, 256);
    Ptr<Texture> region = Texture::CreateTextureRegion(page, 0, 0, 128, 64, false, "r");
    ASSERT_TRUE(region->isValid());
    const Kiln::TextureData& e = region->resolve();
    EXPECT_EQ(e.flags, Kiln::TEXTURE_REGION);
    // The region uses its page's kgfx handle without TEXTURE_OWNS_HANDLE, which is why releasing
    // the region must not destroy the texture. Its storage size is 0, since the pixels belong to
    // the page.
    EXPECT_EQ(e.handle.idx, page->resolve().handle.idx);
    EXPECT_EQ(e.parent, page->getRef());
    EXPECT_EQ(e.info.storageSize, 0u);
    // A tenth of a texel on a 256 page is 0.1 / 256 = 1 / 2560. It is added at the left and top
    // edges and taken off at the right, 128 / 256 = 0.5, and the bottom, 64 / 256 = 0.25.
    EXPECT_FLOAT_EQ(e.uvs[0].x, 1.0f / 2560);
    EXPECT_FLOAT_EQ(e.uvs[0].y, 1.0f / 2560);
    EXPECT_FLOAT_EQ(e.uvs[2].x, 0.5f - 1.0f / 2560);
    EXPECT_FLOAT_EQ(e.uvs[2].y, 0.25f - 1.0f / 2560);

    // The arguments give the size as stored in the page, 128 x 64, while info reports the size as
    // drawn, 64 x 128.
    Ptr<Texture> rotated = Texture::CreateTextureRegion(page, 0, 0, 128, 64, true, "r");
    EXPECT_EQ(rotated->resolve().info.width, 64);
    EXPECT_EQ(rotated->resolve().info.height, 128);
    EXPECT_EQ(rotated->resolve().flags, Kiln::TEXTURE_REGION | Kiln::TEXTURE_ROTATED);
    EXPECT_FLOAT_EQ(rotated->resolve().uvs[0].y, 0.25f - 1.0f / 2560) << "drawn top-left is the stored bottom-left";

    // A region cannot serve as the page of another region. This and a null page give an invalid
    // texture and not a null Ptr.
    EXPECT_FALSE(Texture::CreateTextureRegion(region, 0, 0, 8, 8, false, "rr")->isValid());
    EXPECT_FALSE(Texture::CreateTextureRegion(nullptr, 0, 0, 8, 8, false, "x")->isValid());

    // Destroying a region leaves the page's texture alone.
    const uint32_t live = kgfx::test::liveCounts().textures;
    region = nullptr;
    EXPECT_EQ(kgfx::test::liveCounts().textures, live);
    EXPECT_TRUE(page->isValid());

    CIwFVec2 inner[4];
    // The last four numbers are edges and not a position with a size: the bottom is at 40, not at
    // 20 + 40.
    Kiln::ComputeInnerUVs(inner, 256, 256, 0, 0, 10, 20, 30, 40, false);
    EXPECT_FLOAT_EQ(inner[0].x, 10.0f / 256 + 0.1f / 256);
    EXPECT_FLOAT_EQ(inner[2].y, 40.0f / 256 - 0.1f / 256);
}

TEST_F(TextureTest, NothingIsFreedWhileTheApplicationShutsDown)
{
    Ptr<Texture> t = mutableTexture(4, 4);
    const Kiln::TextureRef ref = t->getRef();
    // Read once the texture has taken its slot, so a slot handed back during the release would
    // change the count.
    const uint16_t freeCount = Kiln::textureDataFreeListCount;
    Kiln::BaseApp::shuttingDown = true;
    t = nullptr;
    // The flag is shared by the whole process, so it is reset before anything else is released;
    // otherwise later textures would not be freed either.
    Kiln::BaseApp::shuttingDown = false;
    EXPECT_TRUE(ref.isValid());
    EXPECT_EQ(Kiln::textureDataFreeListCount, freeCount);
}

TEST_F(TextureTest, VirtualSizesAreDoubledWithHalfResolutionResources)
{
    Ptr<Texture> t = mutableTexture(30, 20);
    // With no resource manager created yet, the virtual size equals the real one.
    EXPECT_EQ(t->getVirtualWidth(), 30);
    Kiln::Singleton<Kiln::ResourceManager>::CreateInstance();
    Kiln::Singleton<Kiln::ResourceManager>::_instance->SetUseSD(true);
    EXPECT_EQ(t->getVirtualWidth(), 60);
    EXPECT_EQ(t->getVirtualHeight(), 40);
    // The instance is global, so leaving it would double the virtual sizes in tests that run
    // later.
    Kiln::Singleton<Kiln::ResourceManager>::DestroyInstance();
    EXPECT_EQ(Texture::GetInvalidFallbackTexture()->getVirtualWidth(), 0);
}

TEST_F(TextureTest, RegionUpdatesReachOnlyMutableTextures)
{
    Ptr<Texture> atlas = mutableTexture(4, 3, TextureFormat::A8);
    uint8_t glyph[2 * 2] = {1, 2, 3, 4};
    Kiln::ImageData image(2, 2, 2, TextureFormat::A8, glyph);
    // A 4 x 3 block: one transparent row, then each row after one transparent pixel.
    atlas->resolve().UpdateRegionPadded(0, 0, 4, 3, 1, 1, image);
    // A8 has one byte per pixel, so the twelve values are three rows of four. Padding 1, 1 puts
    // the image's first pixel at row 1, column 1, which is index 5.
    EXPECT_EQ(pixels(*atlas), (std::vector<uint8_t>{0, 0, 0, 0, 0, 1, 2, 0, 0, 3, 4, 0}));
    // A negative vertical padding starts inside the image.
    atlas->resolve().UpdateRegionPadded(0, 0, 4, 3, 0, -1, image);
    // With vertical padding -1 the image's first row is cut off and its second, 3 and 4, lands in
    // the top row. The rest of the block is cleared, so nothing of the previous upload remains.
    EXPECT_EQ(pixels(*atlas), (std::vector<uint8_t>{3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    atlas->resolve().UpdateRegion(2, 1, image);
    // Without padding just the 2 x 2 pixels are written, from index 1 * 4 + 2 = 6; the 3 and 4 in
    // the top row stay.
    EXPECT_EQ(pixels(*atlas), (std::vector<uint8_t>{3, 4, 0, 0, 0, 0, 1, 2, 0, 0, 3, 4}));

    const uint8_t rgba[4] = {9, 9, 9, 9};
    Ptr<Texture> fixed = Texture::CreateImmutableTextureFromData(
        Kiln::ImageData(1, 1, 4, TextureFormat::R8G8B8A8, const_cast<uint8_t*>(rgba)));
    uint8_t other[4] = {1, 1, 1, 1};
    // Updating an immutable texture is silently ignored, with no error for the caller to notice.
    fixed->resolve().UpdateRegion(0, 0, Kiln::ImageData(1, 1, 4, TextureFormat::R8G8B8A8, other));
    EXPECT_EQ(pixels(*fixed), std::vector<uint8_t>(rgba, rgba + 4));
    // Neither the uploads nor the ignored update may leave a kgfx memory block behind.
    EXPECT_EQ(kgfx::test::liveCounts().memoryBlocks, 0u);
}

}  // namespace
