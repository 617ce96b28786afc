// The device identifier: its form, its file on "ram://", and the copy into the caller's buffer.
#include "../s3e/s3eFileTestFixture.h"

#include "hwudid.h"
#include "s3eInstallId.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

// Checks the installation identifier through three things: the value returned, the file
// ram/install_id on the host, and the caller's buffer. A test steers the module by writing or
// removing that file and then dropping the value held in memory, with a plain forget or a whole
// restart(). The next value() then either takes the stored identifier or makes a new one, which
// wellFormed() judges. The value is forgotten before the folders are set up and again before they
// go, so no test sees another's identifier.
class HwudidTest : public FileFixture {
protected:
    void SetUp() override
    {
        s3eInstallIdForget_internal();
        FileFixture::SetUp();
    }
    void TearDown() override
    {
        s3eInstallIdTerminate();
        s3eInstallIdForget_internal();
        FileFixture::TearDown();
    }

    // The platform goes down and comes up again on the same folders, as at the next start.
    void restart()
    {
        s3eInstallIdTerminate();
        s3eInstallIdForget_internal();
        s3eDeviceTerminate();
        bringUp();
        ASSERT_EQ(s3eFileSetDrivePrefix("ram://", folder("ram").c_str()), S3E_RESULT_SUCCESS);
        s3eInstallIdInit();
    }

    static std::string value()
    {
        const char* v = s3eInstallId_GetValue();
        return v ? v : "<null>";
    }

    // A version-4 UUID's 32 lower-case hexadecimal digits, then a decimal number.
    static bool wellFormed(const std::string& id)
    {
        // 32 digits plus a number of one to ten digits gives 33 to 42 characters; 4294967295 has
        // ten. Only the length is limited, not the number's value.
        if (id.size() < 33 || id.size() > 42)
            return false;
        for (size_t i = 0; i < id.size(); ++i) {
            const char c = id[i];
            const bool digit = c >= '0' && c <= '9';
            if (i >= 32 ? !digit : !(digit || (c >= 'a' && c <= 'f')))
                return false;
        }
        // strchr would also match a terminating zero, but the loop has already refused any such
        // character at index 16.
        return id[12] == '4' && std::strchr("89ab", id[16]) != nullptr;
    }
};

TEST_F(HwudidTest, IdentifierHasItsFormAndIsStored)
{
    const std::string id = value();
    EXPECT_TRUE(wellFormed(id)) << id;
    EXPECT_EQ(host("ram/install_id"), id);
    EXPECT_FALSE(hostExists("ram/install_id.tmp"));
    EXPECT_EQ(value(), id) << "the same within a run";
    EXPECT_EQ(s3eFileGetError(), 0) << "a first start is no file error";
}

TEST_F(HwudidTest, IdentifierIsStableAcrossStarts)
{
    const std::string first = value();
    restart();
    EXPECT_EQ(value(), first);
    restart();
    EXPECT_EQ(value(), first);
}

TEST_F(HwudidTest, InstallationsGetDifferentIdentifiers)
{
    std::set<std::string> seen;
    for (int i = 0; i < 5; ++i) {
        std::filesystem::remove(root / "ram" / "install_id");
        restart();
        seen.insert(value());
    }
    EXPECT_EQ(seen.size(), 5u);
}

TEST_F(HwudidTest, AStoredIdentifierIsTakenAsItIs)
{
    // Written before the first value(), so the file is read and not replaced. The single newline
    // at the end is accepted and left out of the value.
    put("ram/install_id", "0123456789abcdef0123456789abcdef4294967295\n");
    EXPECT_EQ(value(), "0123456789abcdef0123456789abcdef4294967295");
    s3eInstallIdForget_internal();
    put("ram/install_id", "ffffffffffffffffffffffffffffffff0");
    EXPECT_EQ(value(), "ffffffffffffffffffffffffffffffff0");
}

TEST_F(HwudidTest, ADamagedFileIsReplacedByANewIdentifier)
{
    // Two newlines or a trailing blank are damage, although one newline is not.
    const char* const damaged[] = {
        "",
        "not an identifier",
        "0123456789abcdef0123456789abcdef",             // no number
        "0123456789ABCDEF0123456789ABCDEF12",           // upper case
        "0123456789abcdef0123456789abcdef12345678901",  // an 11-digit number
        "0123456789abcdef0123456789abcde",              // cut short
        "0123456789abcdef0123456789abcdef12\n\n",
        "0123456789abcdef0123456789abcdef12 ",
    };
    for (const char* text : damaged) {
        s3eInstallIdForget_internal();
        put("ram/install_id", text);
        const std::string id = value();
        EXPECT_TRUE(wellFormed(id)) << "'" << text << "' gave " << id;
        EXPECT_EQ(host("ram/install_id"), id) << text;
    }
}

TEST_F(HwudidTest, CopiedOnlyWhenItFitsWithItsTerminator)
{
    EXPECT_EQ(hwudidAvailable(), S3E_TRUE);
    EXPECT_EQ(s3eInstallIdAvailable(), S3E_TRUE);
    const std::string id = value();
    char buffer[64];

    std::memset(buffer, 'x', sizeof buffer);
    // The length without the terminator is one too small; the next step passes one more and gets
    // the copy.
    int size = (int)id.size();
    GetHWUDID(buffer, size);
    EXPECT_EQ(buffer[0], 'x') << "no room for the terminator: untouched";
    EXPECT_EQ(size, (int)id.size());

    size = (int)id.size() + 1;
    GetHWUDID(buffer, size);
    EXPECT_EQ(std::string(buffer), id);
    EXPECT_EQ(size, (int)id.size() + 1);

    size = 0;
    std::memset(buffer, 'x', sizeof buffer);
    GetHWUDID(buffer, size);
    EXPECT_EQ(buffer[0], 'x');
    size = -5;
    GetHWUDID(buffer, size);
    EXPECT_EQ(buffer[0], 'x');
    size = 64;
    GetHWUDID(nullptr, size);

    EXPECT_EQ(hwudidInit_platform(), S3E_RESULT_SUCCESS);
    EXPECT_EQ(hwudidTerminate_platform(), S3E_RESULT_SUCCESS);
}

TEST_F(HwudidTest, WithoutADocumentsFolderTheIdentifierStillHoldsForTheRun)
{
    // Taken down before the first value(), so the identifier is made with no file to read or
    // write.
    s3eDeviceTerminate();  // no file module: nothing can be stored
    const std::string id = value();
    EXPECT_TRUE(wellFormed(id)) << id;
    EXPECT_EQ(value(), id);
    EXPECT_FALSE(hostExists("ram/install_id"));
}

}  // namespace
