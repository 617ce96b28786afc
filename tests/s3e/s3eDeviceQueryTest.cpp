// Device properties answered by the Linux back end: where each comes from, and the error of
// the ones this system cannot answer.
#include "s3eConfig.h"
#include "s3eDevice.h"
#include "s3eDeviceBackend.h"
#include "s3eError.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

// Compares the answers of s3eDeviceGetInt and s3eDeviceGetString with what the tests read from the
// system themselves: uname, /proc/meminfo, sysconf, the power-supply files and the locale and
// time-zone variables. SetUp brings up the device, config and error modules, and the tests then
// ask by property number. A failed query leaves an error that s3eDeviceGetError returns and
// clears, so it is read right after the query it belongs to. Environment variables belong to the
// whole process, so the fixture saves them and puts them back.
class DeviceQueryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The dummy driver lets SDL video start without a display. This variable is not among the
        // saved ones and stays set after the test.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        for (const char* name : kEnvironment) {
            // The value is copied, because a later setenv may invalidate the pointer from getenv.
            // An unset variable gets no entry, and TearDown takes a missing entry as the order to
            // unset it.
            const char* v = std::getenv(name);
            if (v)
                saved[name] = v;
        }
        ASSERT_TRUE(s3eDeviceBringUp_internal("DEVICE", s3eDeviceInit, S3E_DEVICE_INIT_DEVICE));
        ASSERT_TRUE(s3eDeviceBringUp_internal("CONFIG", s3eConfigInit, S3E_DEVICE_INIT_CONFIG));
        ASSERT_TRUE(s3eDeviceBringUp_internal("ERROR", errorInit, S3E_DEVICE_INIT_ERROR));
        // Drops an error the bring-up may have left, so that a test can expect S3E_ERROR_NONE.
        s3eDeviceGetError();
        uname(&system);
    }
    void TearDown() override
    {
        s3eDeviceTerminate();
        for (const char* name : kEnvironment) {
            const auto it = saved.find(name);
            if (it == saved.end())
                unsetenv(name);
            else
                setenv(name, it->second.c_str(), 1);
        }
        // Makes the C library take up the restored TZ at once.
        tzset();
    }

    // An empty value removes the variable instead of setting it to nothing, so the case tables can
    // write an absent variable as an empty text.
    static void setOrUnset(const char* name, const char* value)
    {
        if (value && *value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }

    // A variable that a test changes must be listed here, or its value leaks into later tests.
    static constexpr const char* kEnvironment[] = {"LC_ALL", "LC_MESSAGES", "LANG", "TZ"};
    std::map<std::string, std::string> saved;
    struct utsname system {};

private:
    // Adapts the return type of s3eErrorInit to the function type the bring-up takes.
    static s3eResult errorInit() { return (s3eResult)s3eErrorInit(); }
};

// A field of /proc/meminfo in KiB.
std::optional<long long> memInfo(const char* field)
{
    std::ifstream in("/proc/meminfo");
    std::string name;
    long long value = 0;
    std::string unit;
    while (in >> name >> value) {
        // Drops the rest of the line. Otherwise the unit kB would be read as the next name, the
        // number after it would fail to parse and the loop would end after one entry.
        std::getline(in, unit);
        if (name == std::string(field) + ":")
            return value;
    }
    return std::nullopt;
}

TEST_F(DeviceQueryTest, IntegerPropertiesComeFromTheSystem)
{
    EXPECT_EQ(s3eDeviceGetInt((s3eDeviceProperty)0), 5) << "the operating-system number of Linux";
    EXPECT_EQ(s3eDeviceGetInt((s3eDeviceProperty)13), 0);
    EXPECT_EQ(s3eDeviceGetInt((s3eDeviceProperty)33), (int32)getpid());
    EXPECT_EQ(s3eDeviceGetInt((s3eDeviceProperty)34), 1);

    int major = 0;
    int minor = 0;
    ASSERT_EQ(std::sscanf(system.release, "%d.%d", &major, &minor), 2);
    // Kernel 5.15 gives 5 * 1000 + 15 * 10 = 5150; the patch level does not count.
    EXPECT_EQ(s3eDeviceGetInt((s3eDeviceProperty)1), major * 1000 + minor * 10) << system.release;

    // As numbers, properties 2 and 25 are both the hash of the machine name; as texts they are the
    // name itself.
    const int32 hash = s3eDeviceGetHash(system.machine);
    EXPECT_EQ(s3eDeviceGetInt((s3eDeviceProperty)2), hash);
    EXPECT_EQ(s3eDeviceGetInt((s3eDeviceProperty)25), hash);
#if defined(__x86_64__)
    EXPECT_EQ(s3eDeviceGetInt(S3E_DEVICE_ARCHITECTURE), 11);
    EXPECT_STREQ(s3eDeviceGetString(S3E_DEVICE_ARCHITECTURE), "AMD64");
#elif defined(__aarch64__)
    EXPECT_EQ(s3eDeviceGetInt(S3E_DEVICE_ARCHITECTURE), 15);
    EXPECT_EQ(s3eDeviceGetInt(S3E_DEVICE_FPU), 3);
#endif
    EXPECT_EQ(s3eDeviceGetError(), S3E_ERROR_NONE) << "none of these is an error";
}

TEST_F(DeviceQueryTest, TextPropertiesComeFromTheSystem)
{
    EXPECT_STREQ(s3eDeviceGetString((s3eDeviceProperty)0), "LINUX");
    EXPECT_STREQ(s3eDeviceGetString((s3eDeviceProperty)1), "LINUX_DESKTOP");
    EXPECT_STREQ(s3eDeviceGetString((s3eDeviceProperty)2), system.machine);
    // Text answers hold at most 63 characters, so the expected text is cut alike and a long
    // release or host name does not fail the test.
    EXPECT_EQ(std::string(s3eDeviceGetString((s3eDeviceProperty)13)),
              (std::string(system.sysname) + " " + system.release).substr(0, 63));
    EXPECT_STREQ(s3eDeviceGetString((s3eDeviceProperty)14), "");
    EXPECT_EQ(std::string(s3eDeviceGetString((s3eDeviceProperty)21)), std::string(system.nodename).substr(0, 63));
    EXPECT_EQ(s3eDeviceGetError(), S3E_ERROR_NONE);
}

TEST_F(DeviceQueryTest, UniqueIdentifierTextIsTheLastMachineIdentifier)
{
    // The result is not needed: this query is what records the identifier that property 25 returns
    // below.
    s3eDeviceGetString((s3eDeviceProperty)2);
    // Other text queries share the result buffer; the identifier must survive them.
    setenv("LC_ALL", "fr_FR.UTF-8", 1);
    EXPECT_STREQ(s3eDeviceGetString((s3eDeviceProperty)20), "fr_FR");
    EXPECT_STREQ(s3eDeviceGetString((s3eDeviceProperty)25), system.machine);
}

TEST_F(DeviceQueryTest, UnsupportedPropertiesAreParameterErrors)
{
    std::vector<int> ints = {24, 3, 5000, -1, 99};
#if !defined(__aarch64__)
    ints.push_back(S3E_DEVICE_FPU);  // floating point of the ARM kind only
#endif
    for (int p : ints) {
        // -1 is also the answer for a failure, so the error code is checked with it.
        EXPECT_EQ(s3eDeviceGetInt((s3eDeviceProperty)p), -1) << "property " << p;
        EXPECT_EQ(s3eDeviceGetError(), S3E_ERROR_PARAM) << "property " << p;
    }
    for (int p : {5000, -1, 99, 40}) {
        EXPECT_STREQ(s3eDeviceGetString((s3eDeviceProperty)p), "") << "property " << p;
        EXPECT_EQ(s3eDeviceGetError(), S3E_ERROR_PARAM) << "property " << p;
    }
    // The phone's numbers: a concept of the device, just not of this one.
    for (int p : {3, 26}) {
        // Property 3 depends on the kind of query: as a number it was a parameter error above, as
        // a text it is unavailable.
        EXPECT_STREQ(s3eDeviceGetString((s3eDeviceProperty)p), "") << "property " << p;
        EXPECT_EQ(s3eDeviceGetError(), S3E_ERROR_UNAVAILABLE) << "property " << p;
    }
    EXPECT_EQ(s3eDeviceGetError(), S3E_ERROR_NONE);
}

TEST_F(DeviceQueryTest, MemoryMatchesTheKernelsCount)
{
    const std::optional<long long> total = memInfo("MemTotal");
    ASSERT_TRUE(total);
    // The total is in KiB and stops at the largest int32, which is reached at 2 TiB.
    EXPECT_EQ(s3eDeviceGetInt((s3eDeviceProperty)29), (int32)std::min(*total, 2147483647LL));

    // Free memory moves while we look: it must lie between two readings around the query,
    // give or take what other programs did meanwhile.
    const long long before = memInfo("MemFree").value_or(-1);
    const int32 free = s3eDeviceGetInt((s3eDeviceProperty)30);
    const long long after = memInfo("MemFree").value_or(-1);
    // In KiB, so 256 MiB of leeway on either side.
    const long long slack = 256 * 1024;
    EXPECT_GE(free, std::min(before, after) - slack);
    EXPECT_LE(free, std::max(before, after) + slack);
    EXPECT_GT(free, 0);
    EXPECT_LE(free, s3eDeviceGetInt((s3eDeviceProperty)29));
}

TEST_F(DeviceQueryTest, ProcessorCoresAreNoMoreThanTheOnlineProcessors)
{
    // Hardware threads can make one core count as several processors, so the exact number is left
    // open and only the bounds are checked.
    const int32 cores = s3eDeviceGetInt(S3E_DEVICE_NUM_CPU_CORES);
    EXPECT_GE(cores, 1);
    EXPECT_LE(cores, (int32)sysconf(_SC_NPROCESSORS_ONLN));
}

TEST_F(DeviceQueryTest, BatteryIsUnsupportedWithoutOne)
{
    bool battery = false;
    // The shell expands the wildcard. Without any power supply cat prints nothing to the pipe, and
    // battery stays false, as it does when popen fails.
    if (FILE* f = popen("cat /sys/class/power_supply/*/type 2>/dev/null", "r")) {
        char line[64];
        // fgets keeps the newline, so only the seven letters of the word are compared.
        while (std::fgets(line, sizeof line, f))
            battery = battery || std::strncmp(line, "Battery", 7) == 0;
        pclose(f);
    }
    const int32 level = s3eDeviceGetInt((s3eDeviceProperty)10);
    const int32 charging = s3eDeviceGetInt((s3eDeviceProperty)12);
    if (battery) {
        EXPECT_GE(level, 0);
        EXPECT_LE(level, 100);
        EXPECT_TRUE(charging == 0 || charging == 1);
    } else {
        EXPECT_EQ(level, -1);
        EXPECT_EQ(charging, -1);
        EXPECT_EQ(s3eDeviceGetError(), S3E_ERROR_PARAM);
    }
}

TEST_F(DeviceQueryTest, LanguageAndLocaleFollowTheLocaleEnvironment)
{
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        int32 language;
        const char* locale;
    };
    // LC_ALL goes before LC_MESSAGES, and that before LANG. The first one set decides even when it
    // names no language: C.UTF-8 in LC_ALL gives 0 in spite of en_GB in LANG. The locale text
    // stops at the dot, so ca_ES.UTF-8@valencia becomes ca_ES.
    const Case cases[] = {
        {"", "", "de_DE.UTF-8", 3, "de_DE"},
        {"fr_FR.UTF-8", "sv_SE.UTF-8", "de_DE.UTF-8", 2, "fr_FR"},
        {"", "sv_SE.UTF-8", "de_DE.UTF-8", 20, "sv_SE"},
        {"", "", "zh_TW.UTF-8", 25, "zh_TW"},
        {"", "", "zh_CN.GB18030", 24, "zh_CN"},
        {"", "", "nb_NO.UTF-8", 14, "nb_NO"},
        {"", "", "ca_ES.UTF-8@valencia", 41, "ca_ES"},
        {"", "", "", 0, "C"},
        {"C.UTF-8", "", "en_GB.UTF-8", 0, "C"},
    };
    for (const Case& c : cases) {
        // The variables change between cases while the modules stay up, so the answers must come
        // from the environment at each query and not from a copy taken at the start.
        setOrUnset("LC_ALL", c.all);
        setOrUnset("LC_MESSAGES", c.messages);
        setOrUnset("LANG", c.lang);
        EXPECT_EQ(s3eDeviceGetInt((s3eDeviceProperty)4), c.language) << c.all << "|" << c.messages << "|" << c.lang;
        EXPECT_STREQ(s3eDeviceGetString((s3eDeviceProperty)20), c.locale)
            << c.all << "|" << c.messages << "|" << c.lang;
    }
}

TEST_F(DeviceQueryTest, TimeZoneAbbreviations)
{
    // The rule is spelled out in TZ, so no zone files are needed. The minus means east of
    // Greenwich, and M3.5.0 and M10.5.0 are the last Sundays of March and October.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    EXPECT_STREQ(s3eDeviceGetString((s3eDeviceProperty)36), "CET");
    EXPECT_STREQ(s3eDeviceGetString((s3eDeviceProperty)37), "CEST");
    // This one is the zone in force now, so the date of the run decides between the two names.
    const std::string now = s3eDeviceGetString((s3eDeviceProperty)31);
    EXPECT_TRUE(now == "CET" || now == "CEST") << now;

    setenv("TZ", "UTC0", 1);
    EXPECT_STREQ(s3eDeviceGetString((s3eDeviceProperty)31), "UTC");
    EXPECT_STREQ(s3eDeviceGetString((s3eDeviceProperty)36), "UTC");
}

TEST_F(DeviceQueryTest, BacklightKeepsAScreenThatIsKeptAwake)
{
    // The screen saver calls work on SDL's video driver, which therefore runs for this test.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_DisableScreenSaver();
    s3eDeviceBacklightOn();
    EXPECT_FALSE(SDL_IsScreenSaverEnabled()) << "the program's own choice stays";
    SDL_EnableScreenSaver();
    s3eDeviceBacklightOn();
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The hash starts at 5381 and, for each character, multiplies by 33 and adds it: "a" gives 177573
// + 97 = 177670. Longer texts such as x86_64 wrap around in 32 bits.
TEST(DeviceHash, SignedBytesAndTheSmallestValues)
{
    EXPECT_EQ(s3eDeviceGetHash(""), 5381);
    EXPECT_EQ(s3eDeviceGetHash("a"), 5381 * 33 + 'a');
    // The byte ff adds -1 and not 255. Plain char is unsigned on ARM Linux, so the hash must not
    // leave the sign to the platform.
    EXPECT_EQ(s3eDeviceGetHash("\xff"), 5381 * 33 - 1) << "bytes count as signed chars";
    EXPECT_EQ(s3eDeviceGetHash("x86_64"), 601793588);
    // 0 and 1 read as "no identifier"; these texts hash to 0, 1 and 2.
    EXPECT_EQ(s3eDeviceGetHash("wzkzgaa|"), 1);
    // The last characters |, } and ~ follow one another, so the plain hashes are 0, 1 and 2, and
    // only the 0 is raised to 1.
    EXPECT_EQ(s3eDeviceGetHash("wzkzgaa}"), 1);
    EXPECT_EQ(s3eDeviceGetHash("wzkzgaa~"), 2);
}

}  // namespace
