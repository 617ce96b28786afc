// The engine's utility functions.
#include "Kiln/KilnUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using namespace Kiln;
using namespace Kiln::Utils;

TEST(UtilsTest, HumanReadableGroupsThousands)
{
    struct Case {
        int value;
        const char* language;
        const char* expected;
    };
    // The language code is matched by case: "CS" groups with spaces, while "cs" gets the same
    // comma as "EN" and "DE". The last value is the lowest int, whose positive counterpart does
    // not fit an int, so it catches grouping that simply negates its input.
    const Case cases[] = {
        {0, "EN", "0"},
        {999, "EN", "999"},
        {1000, "EN", "1,000"},
        {-1234567, "CS", "-1 234 567"},
        {1000, "cs", "1,000"},
        {-1000, "CS", "-1 000"},
        {1234567, "DE", "1,234,567"},
        {-2147483647 - 1, "EN", "-2,147,483,648"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(HumanReadable(c.value, String::Wrap(c.language)).c_str(), c.expected) << c.value;
}

TEST(UtilsTest, CountDigits)
{
    // Zero still takes one digit and a minus sign is not counted, so -10 gives 2. Both ends of the
    // int range have ten digits.
    EXPECT_EQ(countDigits(0), 1);
    EXPECT_EQ(countDigits(-9), 1);
    EXPECT_EQ(countDigits(-10), 2);
    EXPECT_EQ(countDigits(2147483647), 10);
    EXPECT_EQ(countDigits(-2147483647 - 1), 10);
}

TEST(UtilsTest, ColoursAndTheirTexts)
{
    CIwColour red = GetColorFromHex(String::Wrap("#ff0000"));
    EXPECT_EQ(red.r, 255);
    EXPECT_EQ(red.g, 0);
    EXPECT_EQ(red.b, 0);
    EXPECT_EQ(red.a, 255);
    // Two digits fill only the red channel, 0x12 or 18; the channels with no digits stay at 255.
    CIwColour partial = GetColorFromHex(String::Wrap("12"));
    EXPECT_EQ(partial.r, 0x12);
    EXPECT_EQ(partial.g, 255);
    EXPECT_EQ(partial.b, 255);
    CIwColour empty = GetColorFromHex(String());
    // A channel holds at most 255, so the sum reaches 1020 only when all four are full.
    EXPECT_EQ(empty.r + empty.g + empty.b + empty.a, 4 * 255);

    EXPECT_STREQ(GetColorAsHexadecimal(COLOR_NONE).c_str(), "ffffff");
    EXPECT_STREQ(GetColorAsHexadecimal(COLOR_RED).c_str(), "fa1428");
    // A value outside the enumeration gets opaque white rather than an error.
    EXPECT_EQ(GetColorAsIwColour((Color)12), 0xffffffffu);
    EXPECT_EQ(GetColorAsIwColour(COLOR_BLUE), 0xffc88200u);
    // The text carries neither the leading # that was parsed above nor the alpha.
    EXPECT_STREQ(GetColorAsHex(red).c_str(), "ff0000");

    EXPECT_EQ(GetStrAsColor(String::Wrap("RED")), COLOR_RED);
    EXPECT_EQ(GetStrAsColor(String::Wrap("none")), COLOR_NONE);
    EXPECT_STREQ(GetColorAsString((Color)99).c_str(), "none");
    EXPECT_STREQ(GetColorAsString(COLOR_CYAN).c_str(), "cyan");
}

TEST(UtilsTest, EnumerationTexts)
{
    EXPECT_EQ(GetStrAsGender(String::Wrap("FEMALE")), GENDER_FEMALE);
    // Text that matches no name falls back to the unknown value, and so does a number outside the
    // enumeration on the way back to text.
    EXPECT_EQ(GetStrAsGender(String::Wrap("x")), GENDER_UNKNOWN);
    EXPECT_STREQ(GetGenderAsStr(GENDER_MALE).c_str(), "Male");
    EXPECT_STREQ(GetGenderAsStr((Gender)7).c_str(), "Unknown");
    // An unrecognised state counts as offline, so a caller cannot tell it from a real offline
    // text.
    EXPECT_EQ(GetStrAsOnlineState(String::Wrap("busy")), KilnOnlineState::OFFLINE);
    EXPECT_EQ(GetStrAsOnlineState(String::Wrap("IN_GAME")), KilnOnlineState::IN_GAME);
    EXPECT_STREQ(GetOnlineStateAsStr(KilnOnlineState::IN_SESSION).c_str(), "in_session");
    EXPECT_STREQ(GetStoreAsString(STORE_HUMBLE).c_str(), "Humble");
    EXPECT_STREQ(GetStoreAsString((StoreName)9).c_str(), "unknown");
}

TEST(UtilsTest, FileSuffixAndGraphicModes)
{
    // The suffix starts after the first dot, not the last, so "a.tar.gz" gives "tar.gz". A name
    // with no dot comes back whole, so a non-empty result does not prove there was a suffix.
    EXPECT_EQ(GetFileSuffix("readme"), "readme");
    EXPECT_EQ(GetFileSuffix(".hidden"), "hidden");
    EXPECT_EQ(GetFileSuffix("a."), "");
    EXPECT_EQ(GetFileSuffix("a.tar.gz"), "tar.gz");

    EXPECT_STREQ(getGraphicModeName(480, 640), "VGA");
    EXPECT_EQ(getGraphicModeIndex(1024, 600), 11);
    EXPECT_EQ(getGraphicModeIndex(576, 1024), 10);
    // A size that is not in the table gives index -1, and a null name, which callers must check
    // before using it as text.
    EXPECT_EQ(getGraphicModeIndex(1440, 900), -1);
    EXPECT_EQ(getGraphicModeName(1, 1), nullptr);
}

TEST(UtilsTest, RandomTextsComeFromTheAlphabet)
{
    EXPECT_EQ(GetRandomString(0).length(), 0);
    const String s = GetRandomString(20);
    // This must stop the test on failure, because the loop below reads 20 characters.
    ASSERT_EQ(s.length(), 20);
    const char* alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    for (int i = 0; i < 20; ++i)
        EXPECT_NE(std::strchr(alphabet, s[i]), nullptr);
}

TEST(UtilsTest, RelativeFloatComparison)
{
    EXPECT_TRUE(AreEqual(0, 0, 0));
    EXPECT_TRUE(AreEqual(1, 1.0000001f, 0.000001f));
    // The tolerance is relative to the values: 1e-30 is tiny, but against 0 the difference is the
    // whole of the larger value, more than the half allowed here. No tolerance below 1 makes a
    // non-zero number equal to 0.
    EXPECT_FALSE(AreEqual(0, 1e-30f, 0.5f));
    EXPECT_TRUE(AreEqualLD(1.0L, 1.0L, 0.0L));
}

TEST(UtilsTest, GeometryAndMatrices)
{
    EXPECT_FLOAT_EQ(GetDistance(0, 0, 3, 4), 5.0f);
    EXPECT_FLOAT_EQ(GetAngle(1, 0, 0, 0), 0.0f);
    // The angle is that of the first point seen from the second, in radians: (0, 1) from the
    // origin is a quarter turn. Swapping the points would turn the result by half a circle.
    EXPECT_NEAR(GetAngle(0, 1, 0, 0), 1.5707963f, 1e-6f);

    CIwFMat m;
    m.SetAxisAngle(CIwFVec3(0, 0, 1), 0.5f);
    m.t.x = 3;
    m.t.y = -2;
    m.t.z = 1;
    const CIwFMat inv = InvertMatrix(m);
    // A point taken through the matrix and its inverse comes back.
    const float p[3] = {1.5f, -0.25f, 2.0f};
    // Points are row vectors: component j sums p[i] * m[i][j] over the rows, then adds the
    // translation. q is the point after the matrix, r is q after the inverse.
    float q[3], r[3];
    for (int j = 0; j < 3; ++j)
        q[j] = p[0] * m.m[0][j] + p[1] * m.m[1][j] + p[2] * m.m[2][j] + (&m.t.x)[j];
    for (int j = 0; j < 3; ++j)
        r[j] = q[0] * inv.m[0][j] + q[1] * inv.m[1][j] + q[2] * inv.m[2][j] + (&inv.t.x)[j];
    for (int j = 0; j < 3; ++j)
        EXPECT_NEAR(r[j], p[j], 1e-5f);

    // An all-zero matrix has determinant 0 and no inverse; the identity is returned in its place.
    CIwFMat singular;
    singular.SetZero();
    const CIwFMat id = InvertMatrix(singular);
    EXPECT_EQ(id.m[0][0], CIwFMat::g_Identity.m[0][0]);

    float out[16];
    GetMat4x4(m, out);
    // The translation sits in elements 12 to 14, so its x of 3 is at 12, while 3 and 15 hold the
    // constant 0 and 1 of the added fourth column.
    EXPECT_EQ(out[3], 0.0f);
    EXPECT_EQ(out[12], 3.0f);
    EXPECT_EQ(out[15], 1.0f);
}

TEST(UtilsTest, CompressionRoundTripsAndRejectsGarbage)
{
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "spaceship tile " + std::to_string(i % 97) + "\n";
    // The call allocates the result and hands it over through the pointer; the caller releases it
    // with free, not delete.
    char* packed = nullptr;
    unsigned int packedSize = 0;
    ASSERT_TRUE(CompressString(text.data(), (unsigned)text.size(), &packed, &packedSize));
    EXPECT_LT(packedSize, text.size());
    char* unpacked = nullptr;
    unsigned int unpackedSize = 0;
    ASSERT_TRUE(UncompressString(packed, packedSize, &unpacked, &unpackedSize));
    ASSERT_EQ(unpackedSize, text.size());
    EXPECT_EQ(std::memcmp(unpacked, text.data(), text.size()), 0);
    std::free(unpacked);

    const char garbage[] = "this is no zlib stream at all";
    // Starting from null keeps the free below valid even if the failed call leaves the pointer
    // alone.
    char* out = nullptr;
    unsigned int outSize = 0;
    EXPECT_FALSE(UncompressString(garbage, sizeof garbage, &out, &outSize));
    std::free(out);

    // A stream cut anywhere before its end is refused, not taken for the whole text.
    for (unsigned int cut : {packedSize - 1, packedSize - 4, packedSize / 2, 2u}) {
        // A zlib stream ends in a four-byte checksum, so cutting four bytes leaves all the
        // compressed data but no proof of its end, and cutting to two leaves only the header. The
        // trace names the cut that failed.
        SCOPED_TRACE(cut);
        char* part = nullptr;
        unsigned int partSize = 0;
        EXPECT_FALSE(UncompressString(packed, cut, &part, &partSize));
        std::free(part);
    }
    std::free(packed);
}

TEST(UtilsTest, InflatingStopsAtItsCap)
{
    // A few hundred kilobytes that would inflate past the cap.
    const std::string zeros(size_t(Kiln::Utils::kMaxUncompressedSize) + 1, '\0');
    char* bomb = nullptr;
    unsigned int bombSize = 0;
    ASSERT_TRUE(CompressString(zeros.data(), (unsigned)zeros.size(), &bomb, &bombSize));
    char* out = nullptr;
    unsigned int outSize = 0;
    EXPECT_FALSE(UncompressString(bomb, bombSize, &out, &outSize));
    // The size is checked on failure too: it must not report more than the cap.
    EXPECT_LE(outSize, Kiln::Utils::kMaxUncompressedSize);
    std::free(out);
    std::free(bomb);
}

}  // namespace

#include "PlatformFixture.h"
#include "Kiln/KilnTime.h"

#include <fstream>

namespace {

class UtilsFilesTest : public PlatformFixture {
protected:
    void SetUp() override { bringUp(Options{false, true}); }
};

TEST_F(UtilsFilesTest, CreateDirectoriesMakesEveryFolderBeforeASeparator)
{
    // Only what stands before a separator is a folder, so c.txt is not made, and a bare name such
    // as langTemp below makes nothing.
    Kiln::Utils::CreateDirectories("a/b/c.txt");
    EXPECT_TRUE(std::filesystem::is_directory(home / "a/b"));
    EXPECT_FALSE(std::filesystem::exists(home / "a/b/c.txt"));
    Kiln::Utils::CreateDirectories("langTemp");
    EXPECT_FALSE(std::filesystem::exists(home / "langTemp"));
    // A path that climbs out of the documents folder makes nothing outside it.
    Kiln::Utils::CreateDirectories("../escaped/x/");
    EXPECT_FALSE(std::filesystem::exists(home.parent_path() / "escaped"));
}

TEST_F(UtilsFilesTest, CopyListAndDeleteFolders)
{
    plant("src/one.txt", "1");
    plant("src/sub/two.txt", "22");
    plant("src/empty.txt", "");
    Kiln::Utils::CopyDirectoryContent(Kiln::String::Wrap("ram://src"), Kiln::String::Wrap("dst"));
    EXPECT_EQ(std::filesystem::file_size(home / "dst/sub/two.txt"), 2u);
    EXPECT_TRUE(std::filesystem::exists(home / "dst/empty.txt"));

    const Kiln::String listing = Kiln::Utils::GetDirectoryFilesString("ram://dst/");
    // The newline in the searched text shows that each path ends its own line; find gives -1 when
    // there is no match.
    EXPECT_NE(listing.find("dst/one.txt\n", true), -1);
    EXPECT_NE(listing.find("dst/sub/two.txt\n", true), -1);
    // Three files, the empty one included; the folder sub is not an entry.
    EXPECT_EQ(Kiln::Utils::GetDirectoryFilesList("ram://dst").size(), 3u);

    EXPECT_EQ(Kiln::Utils::DeleteDirectory("ram://dst"), 0);
    EXPECT_FALSE(std::filesystem::exists(home / "dst"));
    EXPECT_EQ(Kiln::Utils::DeleteDirectory("ram://no-such-folder"), -1);
    // Deleting the copy leaves the source tree untouched.
    EXPECT_TRUE(std::filesystem::exists(home / "src/sub/two.txt"));
}

TEST_F(UtilsFilesTest, StreamsRoundTripThroughFiles)
{
    std::stringstream out;
    // The explicit length of 6 keeps both zero bytes; without it the string would end at the first
    // one and be empty. The stream holds 9 + 6 = 15 bytes.
    out << "line one\n" << std::string("\0zero\0", 6);
    Kiln::Utils::SaveStreamToFile(out, Kiln::String::Wrap("ram://stream.bin"), "wb");
    std::stringstream in = Kiln::Utils::LoadStreamFromFile(Kiln::String::Wrap("ram://stream.bin"), "rb");
    EXPECT_EQ(in.str(), out.str());
    // A missing file yields an empty stream, so the content alone does not tell it from an empty
    // file.
    std::stringstream missing = Kiln::Utils::LoadStreamFromFile(Kiln::String::Wrap("ram://none.bin"), "rb");
    EXPECT_TRUE(missing.str().empty());
}

TEST_F(UtilsFilesTest, TheDeviceIdentifierIsStableAndTheDesktopHasNoNotch)
{
    const Kiln::String id = Kiln::Utils::GetDeviceUniqueID();
    EXPECT_GT(id.length(), 0);
    EXPECT_TRUE(Kiln::Utils::GetDeviceUniqueID() == id);
    EXPECT_FALSE(Kiln::Utils::IsIPhoneXLayout());
    EXPECT_FALSE(Kiln::Utils::IsDisplayWithScreenCutouts());
}

TEST_F(UtilsFilesTest, TimestampsAsDayMonthYear)
{
    // The expected dates hold in UTC only: in a zone west of it, timestamp 0 still falls on 31
    // December 1969. tzset makes the C library read the changed variable.
    setenv("TZ", "UTC0", 1);
    tzset();
    EXPECT_STREQ(Kiln::Utils::FormatTimestampDMY(0, Kiln::String::Wrap("DE")).c_str(), "1.1.1970");
    EXPECT_STREQ(Kiln::Utils::FormatTimestampDMY(0, Kiln::String::Wrap("FR")).c_str(), "1/1/1970");
    // The timestamp is in seconds and is midnight at the start of 4 July 2021. A day other than
    // the month shows that EN puts the month first, which 1/1 could not.
    EXPECT_STREQ(Kiln::Utils::FormatTimestampDMY(1625356800ull, Kiln::String::Wrap("EN")).c_str(), "7/4/2021");
    // The checks above do not end the test when they fail, so the zone is always put back for the
    // tests that follow in this process.
    unsetenv("TZ");
    tzset();
}

}  // namespace
