// The PNG writer of the test support.
#include <kgfx/kgfx_png.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Gives each test a folder of its own, so files with the same name cannot meet.
class PngTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/kgfx-png-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override
    {
        // Taking an error code keeps remove_all from throwing out of TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // 3 by 2 pixels of 4 bytes make 24. Alpha differs between pixels, so dropping it shows.
    static kgfx::test::Image sample()
    {
        kgfx::test::Image image;
        image.width = 3;
        image.height = 2;
        image.rgba = {
            255, 0,  0,  255, 0,  255, 0,  128, 0,  0,   255, 0,  // top row
            10,  20, 30, 40,  50, 60,  70, 80,  90, 100, 110, 120,
        };
        return image;
    }

    std::filesystem::path dir;
};

TEST_F(PngTest, RgbaRoundTripsTopRowFirst)
{
    const std::string path = (dir / "rgba.png").string();
    const kgfx::test::Image image = sample();
    ASSERT_TRUE(kgfx::test::writePng(path, image, true));
    kgfx::test::Image back;
    ASSERT_TRUE(kgfx::test::readPng(path, back));
    EXPECT_EQ(back.width, 3u);
    EXPECT_EQ(back.height, 2u);
    EXPECT_EQ(back.rgba, image.rgba);
}

TEST_F(PngTest, WindowPicturesDropTheirAlpha)
{
    const std::string path = (dir / "rgb.png").string();
    // Without the third argument the alpha is not written, and it reads back as 255.
    ASSERT_TRUE(kgfx::test::writePng(path, sample()));
    kgfx::test::Image back;
    ASSERT_TRUE(kgfx::test::readPng(path, back));
    EXPECT_EQ(back.pixel(0, 0), 0xff0000ffu);
    EXPECT_EQ(back.pixel(2, 0), 0x0000ffffu) << "alpha 0 becomes opaque";
    // Pixel (1, 1) starts at byte (1 * 3 + 1) * 4 = 16: 50, 60, 70, or 0x32, 0x3c, 0x46.
    EXPECT_EQ(back.pixel(1, 1), 0x323c46ffu);
}

TEST_F(PngTest, BadInputFails)
{
    kgfx::test::Image empty;
    EXPECT_FALSE(kgfx::test::writePng((dir / "empty.png").string(), empty));
    kgfx::test::Image shortData = sample();
    // Five bytes where the size calls for 24.
    shortData.rgba.resize(5);
    EXPECT_FALSE(kgfx::test::writePng((dir / "short.png").string(), shortData));
    EXPECT_FALSE(kgfx::test::writePng((dir / "no-such-folder" / "x.png").string(), sample()));
    kgfx::test::Image back;
    EXPECT_FALSE(kgfx::test::readPng((dir / "missing.png").string(), back));
}

}  // namespace
