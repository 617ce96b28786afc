// The device back end's folder settings: the documents kept in, or moved to, the cache folder.
#include "s3eFileTestFixture.h"
#include "TraceCapture.h"

#include "s3eConfig.h"
#include "s3eDeviceBackend.h"
#include "s3eFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class DeviceFoldersTest : public FileFixture {
protected:
    static void set(const char* key) { ASSERT_EQ(s3eConfigSetString("s3e", key, "1", S3E_TRUE), S3E_RESULT_SUCCESS); }
    static std::string ramPrefix()
    {
        const char* p = s3eFileGetDrivePrefix(S3E_FILE_DRIVE_RAM);
        return p ? p : "<none>";
    }
};

TEST_F(DeviceFoldersTest, NothingChangesByDefault)
{
    put("ram/save.bin", "data");
    s3eDeviceReadConfig_platform();
    EXPECT_EQ(ramPrefix(), folder("ram"));
    EXPECT_EQ(host("ram/save.bin"), "data");
}

TEST_F(DeviceFoldersTest, CacheForRamPointsTheDocumentsDriveAtTheCache)
{
    set("IOSFileUseCacheForRam");
    TraceCapture trace;
    s3eDeviceReadConfig_platform();
    EXPECT_EQ(ramPrefix(), folder("cache"));
    EXPECT_TRUE(writeAll("ram://new.txt", "x"));
    EXPECT_TRUE(hostExists("cache/new.txt"));
    EXPECT_EQ(trace
                  .matching({"Using [s3e] IOSFileUseCacheForRam: ram:// (and drive-less file operations) use "
                             "/Library/Cache - files will never be backed up to iCloud/iTunes"})
                  .size(),
              1u);
}

TEST_F(DeviceFoldersTest, MoveDataToCacheMovesEveryEntry)
{
    put("ram/save.bin", "data");
    put("ram/profiles/p1.v2", "profile");
    put("cache/kept.txt", "old");
    set("IOSFileMoveDataToCache");
    s3eDeviceReadConfig_platform();
    EXPECT_EQ(host("cache/save.bin"), "data");
    EXPECT_EQ(host("cache/profiles/p1.v2"), "profile");
    EXPECT_EQ(host("cache/kept.txt"), "old");
    EXPECT_FALSE(hostExists("ram/save.bin"));
    EXPECT_FALSE(hostExists("ram/profiles"));
    EXPECT_EQ(ramPrefix(), folder("ram")) << "moving alone leaves the drive where it was";
    // Read without a drive, the moved file is still found: the cache comes first.
    EXPECT_EQ(readAll("save.bin"), "data");
}

TEST_F(DeviceFoldersTest, WithoutACacheFolderTheDocumentsStay)
{
    put("ram/save.bin", "data");
    ASSERT_EQ(s3eFileSetDrivePrefix("cache://", nullptr), S3E_RESULT_SUCCESS);
    set("IOSFileUseCacheForRam");
    set("IOSFileMoveDataToCache");
    TraceCapture trace;
    s3eDeviceReadConfig_platform();
    EXPECT_EQ(ramPrefix(), folder("ram"));
    EXPECT_EQ(host("ram/save.bin"), "data");
    EXPECT_EQ(trace
                  .matching({"Find iOS app home drive failed - extra drives not set",
                             "Ignoring [s3e] IOSFileMoveDataFolderContents as cache folder is not available",
                             "Ignoring [s3e] IOSFileUseCacheForRam as cache folder is not available"})
                  .size(),
              3u);
}

}  // namespace
