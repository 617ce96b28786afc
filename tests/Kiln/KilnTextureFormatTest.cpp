/*
 * Checks the texture format conversions as plain functions, with no graphics back end started. The
 * tests walk tables of numeric format values, texts or kgfx formats and compare them with what the
 * Kiln functions return. Formats are written as numbers, so a renumbered format makes its row
 * fail. The mappings to and from kgfx have separate tables because they are not inverse to one
 * another.
 */
#include "Kiln/KilnTextureFormat.h"

#include "kgfx/kgfx.h"

#include <gtest/gtest.h>

#include <string>

using Kiln::TextureFormat;
using K = kgfx::TextureFormat;

namespace {

TEST(TextureFormat, TableOfNamesSizesAndBackEndFormats)
{
    // A name of "unknown" does not mean an unusable format: 5 still has 4 bytes and a kgfx format,
    // while 10 and 18 have a size but no kgfx format. Compressed rows report 0 bytes, so width *
    // height * bytes gives 0 for them.
    const struct {
        int value;
        const char* name;
        int bytes;
        bool compressed;
        K backEnd;
    } rows[] = {
        {0, "undefined", 0, false, K::Unknown},
        {1, "A8", 1, false, K::A8},
        {2, "L8", 1, false, K::R8},
        {3, "A8L8", 2, false, K::Unknown},
        {4, "R8G8B8A8", 4, false, K::RGBA8},
        {5, "unknown", 4, false, K::BGRA8},
        {6, "R8G8B8", 3, false, K::RGB8},
        {7, "R5G5B5A1", 2, false, K::RGB5A1},
        {8, "R4G4B4A4", 2, false, K::RGBA4},
        {9, "R5G6B5", 2, false, K::R5G6B5},
        {10, "unknown", 2, false, K::Unknown},
        {11, "PVRTC_2RGB", 0, true, K::PTC12},
        {12, "PVRTC_2RGBA", 0, true, K::PTC12A},
        {13, "PVRTC_4RGB", 0, true, K::PTC14},
        {14, "PVRTC_4RGBA", 0, true, K::PTC14A},
        {15, "PVRTCII_2", 0, true, K::Unknown},
        {16, "PVRTCII_4", 0, true, K::Unknown},
        {17, "ETC1", 0, true, K::ETC1},
        {18, "unknown", 2, false, K::Unknown},
        {19, "unknown", 0, false, K::Unknown},
        {200, "unknown", 0, false, K::Unknown},
        {255, "unknown", 0, false, K::Unknown},
    };
    for (const auto& r : rows) {
        const TextureFormat f = TextureFormat(r.value);
        EXPECT_STREQ(Kiln::TextureFormat2String(f), r.name) << r.value;
        EXPECT_EQ(Kiln::GetBytesPerPixel(f), r.bytes) << r.value;
        EXPECT_EQ(Kiln::IsCompressedFormat(f), r.compressed) << r.value;
        EXPECT_EQ(Kiln::SurfaceFormat2BGFX(f), r.backEnd) << r.value;
    }
}

TEST(TextureFormat, NamesAndDigitFormsReadInAnyCase)
{
    // The whole text has to match, so one digit too many or a trailing space gives 0. Names do not
    // always survive a round trip: value 5 is written as "unknown", which reads back as 0.
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"A8", 1},
        {"a8", 1},
        {"L8", 2},
        {"A8L8", 3},
        {"R8G8B8", 6},
        {"888", 6},
        {"R8G8B8A8", 4},
        {"r8g8b8a8", 4},
        {"8888", 4},
        {"R5G5B5A1", 7},
        {"5551", 7},
        {"R4G4B4A4", 8},
        {"4444", 8},
        {"R5G6B5", 9},
        {"565", 9},
        {"PVRTC_2RGB", 11},
        {"pvrtc_2rgba", 12},
        {"PVRTC_4RGB", 13},
        {"PVRTC_4RGBA", 14},
        {"PVRTCII_2", 15},
        {"PVRTCII_4", 16},
        {"etc1", 17},
        // Nothing near a name counts.
        {"R8G8B8A", 0},
        {"R8G8B8A8 ", 0},
        {"B8G8R8A8", 0},
        {"B5G6R5", 0},
        {"unknown", 0},
        {"undefined", 0},
        {"", 0},
        {"88888", 0},
        {"A", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(int(Kiln::String2TextureFormat(c.text)), c.value) << c.text;
    EXPECT_EQ(Kiln::String2TextureFormat(nullptr), TextureFormat::undefined);
}

TEST(TextureFormat, BackEndFormatsMapBackIncludingTheOneWayPairs)
{
    // B5G6R5 shows the loss on a round trip: it maps to 10, but 10 maps back to Unknown. Count is
    // no real format and is treated like Unknown.
    const struct {
        K backEnd;
        int value;
    } cases[] = {
        {K::ETC1, 17},  {K::PTC12, 11}, {K::PTC14, 13},  {K::PTC12A, 12}, {K::PTC14A, 14},
        {K::PTC22, 15}, {K::PTC24, 16}, {K::A8, 1},      {K::R8, 2},      {K::RG8, 3},
        {K::RGB8, 6},   {K::BGRA8, 5},  {K::RGBA8, 4},   {K::B5G6R5, 10}, {K::R5G6B5, 9},
        {K::RGBA4, 8},  {K::RGB5A1, 7}, {K::Unknown, 0}, {K::Count, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(int(Kiln::BGFX2SurfaceFormat(c.backEnd)), c.value) << int(c.backEnd);

    // Where the directions are not inverse: these have no back-end format, yet the back-end
    // formats RG8, B5G6R5, PTC22 and PTC24 map to them (above).
    for (int v : {3, 10, 15, 16})
        EXPECT_EQ(Kiln::SurfaceFormat2BGFX(TextureFormat(v)), K::Unknown) << v;
}

TEST(TextureFormat, CompressedTestUsesTheLowByteOnly)
{
    // Both ends of the range matter: 10 and 18 have a byte size and must stay outside it.
    for (int v = 0; v < 256; ++v)
        EXPECT_EQ(Kiln::IsCompressedFormat(TextureFormat(v)), v >= 11 && v <= 17) << v;
}

}  // namespace
