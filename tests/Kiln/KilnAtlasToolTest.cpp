// The rectangle packers over kgfx's recording back end, which keeps texture pixels, so
// what a packer uploads can be read back.
#include "Kiln/KilnAtlasTool.h"
#include "KilnRecordingBackEnd.h"
#include "Kiln/KilnImageData.h"
#include "Kiln/KilnTexture.h"

#include "kgfx/kgfx.h"
#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using Kiln::RectT;

// Each test gets a freshly started back end. Textures and atlases are locals of the test body, so
// they are gone before TearDown shuts the back end down.
class AtlasTest : public ::testing::Test {
protected:
    Kiln::test::KeepTexturePixels keepPixels;  // the tests read what was uploaded
    void SetUp() override { ASSERT_TRUE(Kiln::test::StartRecordingBackEnd()); }
    void TearDown() override { kgfx::shutdown(); }

    // An RGBA image of one colour.
    struct Solid {
        Solid(int w, int h, uint32_t colour)
            : pixels(size_t(w) * h, colour),
              image(w, h, w * 4, Kiln::TextureFormat::R8G8B8A8, reinterpret_cast<uint8_t*>(pixels.data()))
        {
        }
        // Must stay declared before image: members are built in declaration order, and image is
        // constructed from pixels.data().
        std::vector<uint32_t> pixels;
        Kiln::ImageData image;
    };

    static std::vector<uint8_t> pixels(const Kiln::Texture& t)
    {
        kgfx::test::TextureRecord record;
        // EXPECT, since ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(kgfx::test::texture(t.resolve().handle, record));
        return record.pixels;
    }
    static uint32_t pixelAt(const std::vector<uint8_t>& px, int pageWidth, int x, int y)
    {
        // Rows are taken as tightly packed, four bytes a pixel: on a 64 wide page, (21, 5) starts
        // at byte (5 * 64 + 21) * 4 = 1364.
        const uint8_t* p = px.data() + (size_t(y) * pageWidth + x) * 4;
        // The first byte becomes the lowest, which matches the colours of Solid on a little-endian
        // machine.
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    static bool overlap(const RectT<int>& a, const RectT<int>& b)
    {
        // Right and bottom edges are exclusive, so cells that only touch do not overlap: one
        // ending at x 12 and one starting at x 12 pass.
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    }
};

TEST_F(AtlasTest, TreeNodesSplitAcrossTheShorterLeftoverAndReuseTheRest)
{
    Kiln::AtlasNode root(nullptr, RectT<int>{0, 0, 64, 64});
    Kiln::AtlasNode* a = root.Insert(64, 16);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->rect, (RectT<int>{0, 0, 64, 16}));
    // The caller claims the node by setting used; the next insertion of the same size has to pass
    // it over and land at y 16.
    a->used = true;
    Kiln::AtlasNode* b = root.Insert(64, 16);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->rect, (RectT<int>{0, 16, 64, 16}));
    b->used = true;
    EXPECT_EQ(root.Insert(65, 1), nullptr) << "wider than the root";
    // What is left is 64 x 32 at y 32, so 10 x 32 leaves 54 across and nothing below.
    Kiln::AtlasNode* c = root.Insert(10, 32);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->rect, (RectT<int>{0, 32, 10, 32})) << "dh 0 < dw 54: a vertical cut";
}

TEST_F(AtlasTest, TreeAtlasLeavesTwoPixelsFreeRightAndBelowAndUploads)
{
    Ptr<Kiln::Texture> page = Kiln::Texture::CreateEmptyMutableTexture(64, 64, 0, Kiln::TextureFormat::R8G8B8A8);
    Kiln::Atlas atlas;
    Solid img(10, 6, 0xFF0000FFu);
    RectT<int> out;
    EXPECT_FALSE(atlas.Add(page.Get(), img.image, out)) << "no tree before Init";
    atlas.Init(64, 64);
    ASSERT_TRUE(atlas.Add(page.Get(), img.image, out));
    EXPECT_EQ(out, (RectT<int>{0, 0, 10, 6}));
    ASSERT_TRUE(atlas.Add(page.Get(), img.image, out));
    EXPECT_EQ(out, (RectT<int>{12, 0, 10, 6})) << "beside the first 12 x 8 cell";
    // The bounds cover the images without their padding: 12 + 10 = 22 wide and 6 high, not 24 x 8.
    EXPECT_EQ(atlas.GetBounds(), (RectT<int>{0, 0, 22, 6}));
    const std::vector<uint8_t> px = pixels(*page);
    // The last pixel of the second image: x 12 + 9, y 5.
    EXPECT_EQ(pixelAt(px, 64, 21, 5), 0xFF0000FFu);
    EXPECT_EQ(pixelAt(px, 64, 10, 5), 0u) << "padding";
    EXPECT_EQ(pixelAt(px, 64, 9, 6), 0u) << "padding";

    Solid full(64, 64, 1);
    Kiln::Atlas whole;
    whole.Init(64, 64);
    // With two pixels of padding the cell would be 66 x 66 and could never fit.
    EXPECT_TRUE(whole.Add(page.Get(), full.image, out)) << "an image as big as the texture needs no padding";
    EXPECT_EQ(out, (RectT<int>{0, 0, 64, 64}));
    EXPECT_FALSE(whole.Add(page.Get(), img.image, out));
}

TEST_F(AtlasTest, FreeListAtlasCutsTheRemainderAndKeepsTheListSortedByShortSide)
{
    Kiln::Atlas2 atlas;
    atlas.Init(100, 100, 3);
    Solid img(30, 10, 7);
    RectT<int> out;
    // Without a texture the rectangle is still placed, so this part checks the geometry alone.
    ASSERT_TRUE(atlas.Add(nullptr, img.image, out, 0, 0));
    EXPECT_EQ(out, (RectT<int>{0, 0, 30, 10}));
    ASSERT_EQ(atlas.GetFreeList().size(), 2u);
    // The leftover is 70 across and 90 down. The larger piece below keeps the full width of 100,
    // and the one on the right gets only the image's height. Their short sides, 10 and 90, give
    // the order.
    EXPECT_EQ(atlas.GetFreeList()[0], (RectT<int>{30, 0, 70, 10}));
    EXPECT_EQ(atlas.GetFreeList()[1], (RectT<int>{0, 10, 100, 90}));

    // A 2-pixel sliver below a 30 x 8 image is dropped with minimum size 3.
    Kiln::Atlas2 small;
    small.Init(100, 10, 3);
    Solid low(30, 8, 7);
    ASSERT_TRUE(small.Add(nullptr, low.image, out, 0, 0));
    ASSERT_EQ(small.GetFreeList().size(), 1u);
    // Here the leftover below (2) is the shorter one, so the right piece keeps the full height of
    // 10, not the image's 8.
    EXPECT_EQ(small.GetFreeList()[0], (RectT<int>{30, 0, 70, 10}));

    // Padding on every side; none along a side the image fills on the texture.
    Ptr<Kiln::Texture> page = Kiln::Texture::CreateEmptyMutableTexture(40, 40, 0, Kiln::TextureFormat::R8G8B8A8);
    Kiln::Atlas2 padded;
    padded.Init(40, 40, 3);
    Solid tall(10, 40, 9);
    ASSERT_TRUE(padded.Add(page.Get(), tall.image, out, 2, 2));
    // The image starts 2 pixels in from the left, but at y 0, because its height of 40 equals the
    // texture's.
    EXPECT_EQ(out, (RectT<int>{2, 0, 10, 40}));
    EXPECT_EQ(pixelAt(pixels(*page), 40, 2, 39), 9u);
    Solid huge(50, 5, 1);
    EXPECT_FALSE(padded.Add(page.Get(), huge.image, out, 0, 0));
}

// Random sets of rectangles, fixed seed: every image lands inside its page's usable area,
// no two cells on a page overlap, pages overflow to new ones, and every image's pixels are
// still intact on its page after all the others were written.
TEST_F(AtlasTest, MultiAtlasPlacesRandomSetsWithoutOverlapAcrossPages)
{
    constexpr int kPage = 128;
    constexpr int kPad = 4;
    Kiln::MultiAtlas atlas(kPage, kPage, 3, Kiln::TextureFormat::R8G8B8A8, kPad, kPad);
    // The generator's sequence is fixed by the standard but the distribution's is not, so the
    // sizes may differ between standard libraries. The checks below therefore rely on no
    // particular set.
    std::mt19937 rng(20261217u);
    std::uniform_int_distribution<int> side(1, 40);
    struct Placed {
        int page;
        RectT<int> image;
        RectT<int> cell;
        uint32_t colour;
    };
    std::vector<Placed> placed;
    for (int i = 0; i < 200; ++i) {
        const int w = side(rng);
        const int h = side(rng);
        // A different colour per image exposes any overwriting by another, and the opaque alpha
        // keeps each one distinct from the 0 of a cleared margin.
        const uint32_t colour = 0xFF000000u | uint32_t(i + 1);
        Solid img(w, h, colour);
        RectT<int> out;
        Kiln::Texture* texture = nullptr;
        const int page = atlas.Add(img.image, out, texture);
        // The largest cell is 40 + 4 = 44 a side and an empty page offers 128 - 2 * 4 = 120, so no
        // image may be refused.
        ASSERT_GE(page, 0);
        ASSERT_EQ(texture, atlas.GetTextures()[size_t(page)].Get());
        EXPECT_EQ(out.width, w);
        EXPECT_EQ(out.height, h);
        const int ox = kPad / 2, oy = kPad / 2;
        // The cell is worked back from the image, which sits half the padding in from each side:
        // an image at (6, 6) has its cell at (4, 4).
        placed.push_back({page, out, RectT<int>{out.x - ox, out.y - oy, w + kPad, h + kPad}, colour});
    }
    // An average cell of about 24.5 x 24.5 takes 600 pixels, so 200 need some 120,000, while a
    // page has 120 x 120 = 14,400 to use.
    EXPECT_GT(atlas.GetTextures().size(), 2u) << "200 images need several 128 x 128 pages";
    for (size_t i = 0; i < placed.size(); ++i) {
        const Placed& a = placed[i];
        EXPECT_GE(a.cell.x, kPad);
        EXPECT_GE(a.cell.y, kPad);
        EXPECT_LE(a.cell.x + a.cell.width, kPage - kPad);
        EXPECT_LE(a.cell.y + a.cell.height, kPage - kPad);
        for (size_t j = i + 1; j < placed.size(); ++j) {
            if (placed[j].page == a.page) {
                EXPECT_FALSE(overlap(a.cell, placed[j].cell)) << "images " << i << " and " << j;
            }
        }
    }
    // Read only after the last Add, so that damage done by a later upload shows.
    std::vector<std::vector<uint8_t>> pagePixels;
    for (const Ptr<Kiln::Texture>& t : atlas.GetTextures())
        pagePixels.push_back(pixels(*t));
    for (const Placed& p : placed) {
        const std::vector<uint8_t>& px = pagePixels[size_t(p.page)];
        // Opposite corners of the image: a neighbour that ran into it from either end would change
        // one of them.
        EXPECT_EQ(pixelAt(px, kPage, p.image.x, p.image.y), p.colour);
        EXPECT_EQ(pixelAt(px, kPage, p.image.x + p.image.width - 1, p.image.y + p.image.height - 1), p.colour);
        EXPECT_EQ(pixelAt(px, kPage, p.cell.x, p.cell.y), 0u) << "the cell's margin is cleared";
    }
    // The free list stays sorted by the shorter side.
    const auto& free = atlas.GetFreeList();
    // No rectangle may sort before the one ahead of it; equal ones pass in either order.
    for (size_t i = 1; i < free.size(); ++i)
        EXPECT_FALSE(Kiln::MultiAtlas::SortRects(free[i], free[i - 1]));
}

TEST_F(AtlasTest, MultiAtlasOpensAPageWhenNoSingleFreeRectangleFits)
{
    Kiln::MultiAtlas atlas(1024, 1024, 3, Kiln::TextureFormat::R8G8B8A8, 20, 20);
    Solid glyph(30, 40, 5);
    RectT<int> out;
    Kiln::Texture* texture = nullptr;
    EXPECT_EQ(atlas.Add(glyph.image, out, texture), 0);
    EXPECT_EQ(out, (RectT<int>{30, 30, 30, 40})) << "10 pixels into a cell at (20, 20)";
    // Far more free area than a 970 x 970 cell remains on page 0, but in no single piece.
    Solid big(950, 950, 6);
    // The glyph's 50 x 60 cell leaves at most 934 across or 924 down of the 984 usable pixels,
    // both less than 970. An empty page has room.
    EXPECT_EQ(atlas.Add(big.image, out, texture), 1);
    EXPECT_EQ(texture, atlas.GetTextures()[1].Get());
    // A small image still goes to page 0.
    EXPECT_EQ(atlas.Add(glyph.image, out, texture), 0);
    EXPECT_EQ(atlas.GetTextures().size(), 2u);
}

TEST_F(AtlasTest, MultiAtlasRefusesWhatNoPageCanHoldAndFailedPages)
{
    // Recognisable values, to show that a refused Add leaves the output rectangle as it was.
    RectT<int> out{1, 2, 3, 4};
    Kiln::Texture* texture = nullptr;
    Kiln::MultiAtlas atlas(64, 64, 3, Kiln::TextureFormat::R8G8B8A8, 4, 4);
    Solid tooBig(60, 10, 1);
    // The cell would be 60 + 4 = 64 wide, but only 64 - 2 * 4 = 56 is usable. The refusal comes
    // before any page is made.
    EXPECT_EQ(atlas.Add(tooBig.image, out, texture), -1);
    EXPECT_TRUE(atlas.GetTextures().empty());
    EXPECT_EQ(out, (RectT<int>{1, 2, 3, 4}));

    // A page format the back end cannot make.
    Kiln::MultiAtlas broken(64, 64, 3, Kiln::TextureFormat::A8L8, 4, 4);
    // Its 8 x 8 cell would fit easily, so only the page's creation can make this Add fail.
    Solid small(4, 4, 1);
    EXPECT_EQ(broken.Add(small.image, out, texture), -1);
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(out, (RectT<int>{1, 2, 3, 4}));
}

}  // namespace
