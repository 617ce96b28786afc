// The device-model queries: machine identifiers to model numbers and densities, the idiom,
// the limited UTF-8 copy and the operating-system version record.
#include "s3eDevice.h"
#include "s3eDeviceBackend.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(DeviceModel, IdentifiersMapToModelsAndDensities)
{
    struct Case {
        const char* identifier;
        int32 model;
        int32 density;  // -1: the screen decides
    } cases[] = {
        {"iPhone1,1", 0, 163},   {"iPhone3,3", 4, 326}, {"iPhone7,2", 8, 326}, {"iPhone7,1", 9, 401},
        {"iPad5,3", 19, 264},    {"iPad5,1", 22, 326},  {"iPad2,7", 15, 163},  {"iPod7,1", 30, 326},
        {"iPhone12,1", 12, 401}, {"iPad8,1", 24, -1},   {"iPod9,1", 31, -1},   {"AppleTV5,3", 34, -1},
        {"x86_64", 32, -1},      {"i386", 32, -1},      {"aarch64", 12, 401},  {"", 12, 401},
    };
    for (const Case& c : cases) {
        const int32 model = s3eDeviceModelFromIdentifier_internal(c.identifier);
        EXPECT_EQ(model, c.model) << c.identifier;
        EXPECT_EQ(s3eDeviceModelDensity_internal(model), c.density) << c.identifier;
    }
    EXPECT_EQ(s3eDeviceModelFromIdentifier_internal(nullptr), 12);
}

TEST(DeviceModel, ADesktopReportsNoIdiomAndSoCountsAsAPhone)
{
    EXPECT_EQ(UI_USER_INTERFACE_IDIOM(), 0);
    EXPECT_TRUE(s3eDeviceIsAnIPhone());
    EXPECT_FALSE(s3eDeviceIsAnIPad());
    EXPECT_FALSE(s3eDeviceIsAnAppleTV());
    // Without a window the scale is the fallback.
    EXPECT_EQ(s3eIOSGetBackingScaleFactor(), 2.0);
}

TEST(DeviceModel, LimitedCopyCutsToWholeCharacters)
{
    char out[256];
    EXPECT_TRUE(s3eGetLimitedUTF8CString("Zoë", out, sizeof out));
    EXPECT_STREQ(out, "Zoë");

    const std::string longId(300, 'a');
    EXPECT_FALSE(s3eGetLimitedUTF8CString(longId.c_str(), out, sizeof out));
    EXPECT_EQ(std::strlen(out), 255u);

    // Three two-byte letters do not fit in four bytes, so nothing is kept.
    char small[4];
    EXPECT_FALSE(s3eGetLimitedUTF8CString("ééé", small, sizeof small));
    EXPECT_STREQ(small, "");
    // Three one-byte letters of four do.
    EXPECT_FALSE(s3eGetLimitedUTF8CString("abcd", small, sizeof small));
    EXPECT_STREQ(small, "abc");

    std::strcpy(small, "zz");
    EXPECT_FALSE(s3eGetLimitedUTF8CString("a", small, 0));
    EXPECT_STREQ(small, "zz");
    EXPECT_TRUE(s3eGetLimitedUTF8CString(nullptr, out, sizeof out));
    EXPECT_STREQ(out, "");
}

TEST(DeviceModel, OSVersionRecordIsZero)
{
    const s3eDeviceOSVersion v = s3eDeviceGetOSVersion();
    EXPECT_EQ(v.m_Major, 0);
    EXPECT_EQ(v.m_Minor, 0);
    EXPECT_EQ(v.m_Patch, 0);
}

}  // namespace
