// The file module's drives: resolution, copy on write, refused paths, path operations,
// listings and the drive table.
#include "s3eFileTestFixture.h"

#include "IwDebug.h"
#include "s3eConfig.h"
#include "s3eError.h"
#include "s3eFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Plants files in the host folders behind the drives, calls the file module with virtual paths,
// and checks both the answer and what is on the host afterwards. Where bytes landed is read with
// host, and which drive serves a path with readAll or driveOf. Error codes are read straight after
// the failing call, before another call can change them. Tests that alter the drive table, the
// root or the configuration do not restore them, but rely on the fixture taking the platform down
// and up around each test.
class FileDrivesTest : public FileFixture {};

// Keeps the names in the order the module hands them out, so callers can check sorting as well as
// content. A refused listing gives one marker entry, which tells it apart from an empty folder.
// The list is closed before returning because only four can be open at once.
std::vector<std::string> listing(const char* path)
{
    std::vector<std::string> names;
    s3eFileList* list = s3eFileListDirectory(path);
    if (!list)
        return {"<no listing>"};
    char name[S3E_FILE_MAX_PATH];
    while (s3eFileListNext(list, name, sizeof(name)) == S3E_RESULT_SUCCESS)
        names.push_back(name);
    s3eFileListClose(list);
    return names;
}

TEST_F(FileDrivesTest, DrivelessReadsGoCacheTmpRamRomInThatOrder)
{
    // The copies are planted from the last drive searched to the first, so each new one has to
    // hide those before it.
    put("rom/a.txt", "rom");
    EXPECT_EQ(readAll("a.txt"), "rom");
    EXPECT_EQ(driveOf("a.txt"), "rom://");
    put("ram/a.txt", "ram");
    EXPECT_EQ(readAll("a.txt"), "ram");
    put("tmp/a.txt", "tmp");
    EXPECT_EQ(readAll("a.txt"), "tmp");
    put("cache/a.txt", "cache");
    EXPECT_EQ(readAll("a.txt"), "cache");
    EXPECT_EQ(driveOf("a.txt"), "cache://");

    // A path with a drive is served by that drive alone; drive names ignore letter case.
    EXPECT_EQ(readAll("rom://a.txt"), "rom");
    EXPECT_EQ(readAll("ROM://a.txt"), "rom");
    EXPECT_EQ(readAll("ram://a.txt"), "ram");
    // The index comes from the text of the path: there is no data/a.txt on rom here, and the
    // answer is still the ROM drive.
    EXPECT_EQ(s3eFileReadDriveIndex("ROM://data/a.txt"), S3E_FILE_DRIVE_ROM);
    EXPECT_EQ(s3eFileReadDriveIndex("nodrive/a.txt"), -1);
}

TEST_F(FileDrivesTest, SpellingsOfOnePathNameTheSameFile)
{
    // Paths are reduced as text before the host sees them: "data/b/../a.txt" works although there
    // is no data/b folder, which the host itself would refuse.
    put("rom/data/a.txt", "x");
    for (const char* path : {"data/a.txt", "/data/a.txt", "data//a.txt", "./data/./a.txt", "data/b/../a.txt",
                             "data\\a.txt", "rom://data/a.txt", "rom:///data/a.txt"})
        EXPECT_EQ(readAll(path), "x") << path;
}

TEST_F(FileDrivesTest, OpeningABundleFileForWritingCopiesItToRamFirst)
{
    put("rom/save/x.dat", "bundle data");
    s3eFile* f = s3eFileOpen("save/x.dat", "r+b");
    ASSERT_NE(f, nullptr);
    // Looked at while the file is open and unwritten, which shows that the open makes the copy,
    // along with the save folder, and not the write or the close.
    EXPECT_EQ(host("ram/save/x.dat"), "bundle data");
    ASSERT_EQ(s3eFileWrite("B", 1, 1, f), 1u);
    EXPECT_EQ(s3eFileClose(f), S3E_RESULT_SUCCESS);

    EXPECT_EQ(host("ram/save/x.dat"), "Bundle data");
    EXPECT_EQ(host("rom/save/x.dat"), "bundle data");
    // Drive-less reads try ram before rom, so the changed copy now hides the bundle's file.
    EXPECT_EQ(readAll("save/x.dat"), "Bundle data");

    // Appending keeps what the bundle had.
    put("rom/log.txt", "one\n");
    EXPECT_TRUE(writeAll("log.txt", "two\n", "ab"));
    EXPECT_EQ(host("ram/log.txt"), "one\ntwo\n");
}

TEST_F(FileDrivesTest, TheCopyComesFromTheDriveThatHasTheFile)
{
    // Both drives have the file and cache comes first in the read order, so "cached" is what must
    // land on ram. The check uses host because a drive-less read looks at cache before ram.
    put("rom/s.dat", "old bundle copy");
    put("cache/s.dat", "cached");
    s3eFile* f = s3eFileOpen("s.dat", "r+b");
    ASSERT_NE(f, nullptr);
    s3eFileClose(f);
    EXPECT_EQ(host("ram/s.dat"), "cached");

    // A file only in the caches folder is copied from there, not looked for in the bundle.
    put("cache/only.dat", "cache only");
    f = s3eFileOpen("only.dat", "r+b");
    ASSERT_NE(f, nullptr);
    s3eFileClose(f);
    EXPECT_EQ(host("ram/only.dat"), "cache only");
}

TEST_F(FileDrivesTest, DrivelessWritesCreateAndDeleteOnRamOnly)
{
    EXPECT_TRUE(writeAll("new.txt", "n"));
    EXPECT_EQ(host("ram/new.txt"), "n");
    EXPECT_FALSE(hostExists("rom/new.txt"));
    EXPECT_FALSE(hostExists("cache/new.txt"));

    put("rom/b.txt", "b");
    EXPECT_EQ(s3eFileDelete("b.txt"), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_NOT_FOUND);
    EXPECT_TRUE(hostExists("rom/b.txt"));
    EXPECT_EQ(s3eFileDelete("rom://b.txt"), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_ACCESS);
    EXPECT_EQ(s3eFileDelete("new.txt"), S3E_RESULT_SUCCESS);
    EXPECT_FALSE(hostExists("ram/new.txt"));

    // The bundle is read-only.
    EXPECT_EQ(s3eFileOpen("rom://b.txt", "wb"), nullptr);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_ACCESS);
    EXPECT_EQ(s3eFileMakeDirectory("rom://d"), S3E_RESULT_ERROR);
    EXPECT_FALSE(hostExists("rom/d"));
}

// Paths that try to leave their drive are refused before anything reaches the host. The
// folder around the drive folders holds files that a path climbing out would reach.
TEST_F(FileDrivesTest, PathsThatLeaveTheirDriveAreRefused)
{
    put("outside.txt", "outside");
    put("rom/a/b.txt", "inside");
    // Exactly S3E_FILE_MAX_PATH characters is already too long, as no room is left for the
    // terminating zero.
    const std::string longPath(S3E_FILE_MAX_PATH, 'a');
    // The entries climb above the drive's root with either kind of slash, carry a drive letter at
    // the start or in a later segment, hold a second drive name further in, or are too long. In
    // "a/../../outside.txt" the first ".." only cancels "a"; the second one leaves the drive.
    const std::vector<std::string> hostile = {
        "..",
        "../outside.txt",
        "a/../../outside.txt",
        "ram://../outside.txt",
        "rom://../outside.txt",
        "rom://a/../../outside.txt",
        "ram://..",
        "..\\outside.txt",
        "a\\..\\..\\outside.txt",
        "ram://..\\outside.txt",
        "ram:\\\\..\\outside.txt",
        "c:/x",
        "C:\\outside.txt",
        "ram://c:/x",
        "ram://a/c:/b",
        "a/rom://b",
        "data/raw:///etc/passwd",
        longPath,
        "ram://" + longPath,
    };
    for (const std::string& p : hostile) {
        const char* path = p.c_str();
        // Failure messages show the first 40 characters, which keeps the overlong paths readable.
        const std::string shown = p.substr(0, 40);
        EXPECT_EQ(s3eFileOpen(path, "rb"), nullptr) << shown;
        // INVALID_PATH and not NOT_FOUND shows that the path itself was refused, rather than
        // looked up and not found.
        EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_INVALID_PATH) << shown;
        EXPECT_EQ(s3eFileOpen(path, "wb"), nullptr) << shown;
        EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_INVALID_PATH) << shown;
        EXPECT_EQ(s3eFileCheckExists(path), 0) << shown;
        EXPECT_EQ(s3eFileMakeDirectory(path), S3E_RESULT_ERROR) << shown;
        EXPECT_EQ(s3eFileDelete(path), S3E_RESULT_ERROR) << shown;
        EXPECT_EQ(s3eFileRename("rom://a/b.txt", path), S3E_RESULT_ERROR) << shown;
        EXPECT_EQ(s3eFileListDirectory(path), nullptr) << shown;
        char buffer[1024];
        EXPECT_EQ(s3eFileGetSystemPathManual(buffer, path, S3E_FILE_DRIVE_RAM, sizeof(buffer), S3E_DEVICE_ID_FILE),
                  S3E_RESULT_ERROR)
            << shown;
    }
    EXPECT_EQ(host("outside.txt"), "outside");
    EXPECT_FALSE(hostExists("x"));
    EXPECT_FALSE(hostExists("ram/c:"));
    EXPECT_FALSE(hostExists("ram/a"));
    EXPECT_EQ(host("rom/a/b.txt"), "inside");
}

// A leading '/' is the drive's root, so a host's absolute path names a file inside the drive.
TEST_F(FileDrivesTest, RootedPathsStayInsideTheDrive)
{
    put("ram/etc/passwd", "inside");
    for (const char* path :
         {"/etc/passwd", "rom:///etc/passwd", "ram:///etc/passwd", "\\etc\\passwd", "//etc//passwd"}) {
        char real[1024];
        const char* got = s3eFileGetFileString(path, S3E_FILE_REAL_PATH, real, sizeof(real));
        // rfind with position 0 tests whether the path starts with "rom". The file is planted on
        // ram only, so the path naming rom finds nothing while the others reach it.
        if (std::string(path).rfind("rom", 0) == 0) {
            EXPECT_EQ(got, nullptr) << path;
            EXPECT_EQ(readAll(path), "<no file>") << path;
        } else {
            ASSERT_NE(got, nullptr) << path;
            // The host path has single slashes throughout, also for "//etc//passwd" and the
            // backslash spelling.
            EXPECT_EQ(std::string(real), folder("ram") + "/etc/passwd") << path;
            EXPECT_EQ(readAll(path), "inside") << path;
        }
    }
    char buffer[1024];
    // A system path is worked out without anything having to exist there: rom has no etc folder in
    // this test.
    ASSERT_EQ(s3eFileGetSystemPathManual(buffer, "rom:///etc", S3E_FILE_DRIVE_ROM, sizeof(buffer), S3E_DEVICE_ID_FILE),
              S3E_RESULT_SUCCESS);
    EXPECT_EQ(std::string(buffer), folder("rom") + "/etc");
}

TEST_F(FileDrivesTest, DriveFoldersThatDoNotFitAreRefusedNotCut)
{
    // The 300 letters make the folder longer than a drive can hold. Cutting it would quietly point
    // the drive at another folder, so the call has to fail and tmp has to keep the folder it had.
    const std::string tooLong = folder("ram") + "/" + std::string(300, 'd');
    EXPECT_NE(s3eFileSetDrivePrefix("tmp://", tooLong.c_str()), S3E_RESULT_SUCCESS);
    EXPECT_EQ(std::string(s3eFileGetDrivePrefix(S3E_FILE_DRIVE_TMP)), folder("tmp"));
    EXPECT_NE(s3eFileMountDrive(tooLong.c_str(), "long://"), S3E_RESULT_SUCCESS);
    // Here the folder fits and the drive's name is what is too long.
    EXPECT_NE(s3eFileMountDrive(folder("ram").c_str(), "a-very-long-drive-name://"), S3E_RESULT_SUCCESS);
}

TEST_F(FileDrivesTest, MissingFilesReportNotFound)
{
    EXPECT_EQ(s3eFileOpen("missing.txt", "rb"), nullptr);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_NOT_FOUND);
    EXPECT_EQ(s3eFileOpen("rom://missing.txt", "r"), nullptr);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_NOT_FOUND);
    // "r+b" needs an existing file; with no copy on the searched drives there is nothing to bring
    // to ram, and no empty file is made.
    EXPECT_EQ(s3eFileOpen("missing.txt", "r+b"), nullptr);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_NOT_FOUND);
    // "wb" creates a file but not the folder it should go in.
    EXPECT_EQ(s3eFileOpen("nofolder/x.txt", "wb"), nullptr);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_NOT_FOUND);
    EXPECT_EQ(s3eFileGetFileInt("missing.txt", S3E_FILE_SIZE), -1);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_NOT_FOUND);
    EXPECT_EQ(s3eFileGetLastWriteTime("missing.txt"), -1);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_NOT_FOUND);
    EXPECT_EQ(s3eFileCheckExists("missing.txt"), 0);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_NONE);  // existence questions are quiet
    EXPECT_EQ(s3eFileOpen(nullptr, "rb"), nullptr);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_PARAM);
}

TEST_F(FileDrivesTest, PropertiesOfPaths)
{
    put("rom/data/a.txt", "12345");
    EXPECT_EQ(s3eFileGetFileInt("data/a.txt", S3E_FILE_ISFILE), 1);
    EXPECT_EQ(s3eFileGetFileInt("data/a.txt", S3E_FILE_ISDIR), 0);
    EXPECT_EQ(s3eFileGetFileInt("data/a.txt", S3E_FILE_SIZE), 5);
    // Asked before the writable question below, which puts a copy on ram where later drive-less
    // lookups find it.
    EXPECT_EQ(s3eFileGetFileInt("data/a.txt", S3E_FILE_ISUSER), 0);
    // A count of seconds since 1970 would be far below this bound, so the date has to come in a
    // finer unit.
    EXPECT_GT(s3eFileGetFileInt("data/a.txt", S3E_FILE_MODIFIED_DATE), 1600000000000LL);
    // The existence question is about files: "data" is there, but as a folder, and so gives 0.
    EXPECT_EQ(s3eFileCheckExists("data"), 0);
    EXPECT_EQ(s3eFileGetFileInt("data", S3E_FILE_ISDIR), 1);
    // A number that is no known property is refused as a bad parameter, even though the file
    // exists.
    EXPECT_EQ(s3eFileGetFileInt("data/a.txt", (s3eFileProperty)42), -1);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_PARAM);

    // Writable: the bundle file is first copied to "ram://".
    EXPECT_EQ(s3eFileGetFileInt("rom://data/a.txt", S3E_FILE_ISWRITABLE), 0);
    EXPECT_EQ(s3eFileGetFileInt("data/a.txt", S3E_FILE_ISWRITABLE), 1);
    EXPECT_EQ(host("ram/data/a.txt"), "12345");
    EXPECT_EQ(s3eFileGetFileInt("none.txt", S3E_FILE_ISWRITABLE), -1);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_NOT_FOUND);

    EXPECT_EQ(s3eFileGetInt(S3E_FILE_ROM_EXISTS), 1);
    EXPECT_EQ(s3eFileGetFree(S3E_FILE_DRIVE_ROM), 0u);
    EXPECT_EQ(s3eFileGetFileInt("rom://", S3E_FILE_SPACE_FREE), 0);
    EXPECT_GT(s3eFileGetFileInt("ram://", S3E_FILE_SPACE_TOTAL), 0);
    // The answer is an int32, so the free space of a large disk must be held at 2147483647 at most
    // and not wrap to a negative number.
    const int32 free = s3eFileGetInt(S3E_FILE_RAM_FREE);
    EXPECT_GT(free, 0);
    EXPECT_LE(free, 2147483647);
    EXPECT_EQ(s3eFileSetInt(S3E_FILE_ROM_EXISTS, 0), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eFileGetInt((s3eFileModuleProperty)9), -1);
}

TEST_F(FileDrivesTest, RenameStaysOnOneDrive)
{
    put("rom/bundle.txt", "b");
    put("ram/mine.txt", "m");
    put("ram/other.txt", "o");
    // The name is found on rom, which cannot be changed, so the rename is refused and does not
    // turn into a copy to ram.
    EXPECT_EQ(s3eFileRename("bundle.txt", "moved.txt"), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_ACCESS);
    // Unlike s3eFileReplace_internal, a rename never overwrites: an existing target stops it even
    // on the same drive.
    EXPECT_EQ(s3eFileRename("mine.txt", "other.txt"), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_EXISTS);
    EXPECT_EQ(s3eFileRename("absent.txt", "x.txt"), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_NOT_FOUND);
    // Both spellings name one file, so the target being there is no conflict. The file must
    // survive this call, as the next line renames it.
    EXPECT_EQ(s3eFileRename("mine.txt", "./mine.txt"), S3E_RESULT_SUCCESS);
    EXPECT_EQ(s3eFileRename("mine.txt", "renamed.txt"), S3E_RESULT_SUCCESS);
    EXPECT_EQ(host("ram/renamed.txt"), "m");
    EXPECT_FALSE(hostExists("ram/mine.txt"));
}

TEST_F(FileDrivesTest, DirectoriesAreMadeOneLevelAtATime)
{
    EXPECT_EQ(s3eFileMakeDirectory("save"), S3E_RESULT_SUCCESS);
    EXPECT_TRUE(std::filesystem::is_directory(root / "ram/save"));
    EXPECT_EQ(s3eFileMakeDirectory("save"), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_EXISTS);
    // The parent "a" is on no drive, so it is not made along the way; compare the bundle's folders
    // below, which are.
    EXPECT_EQ(s3eFileMakeDirectory("a/b"), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_NOT_FOUND);

    // A drive-less parent that only the bundle has is mirrored on "ram://" first.
    std::filesystem::create_directories(root / "rom/levels/deep");
    EXPECT_EQ(s3eFileMakeDirectory("levels/deep/mine"), S3E_RESULT_SUCCESS);
    EXPECT_TRUE(std::filesystem::is_directory(root / "ram/levels/deep/mine"));

    put("ram/full/f.txt", "f");
    // Only an empty folder can be deleted: "full" still holds f.txt, while "save" has nothing in
    // it.
    EXPECT_EQ(s3eFileDeleteDirectory("full"), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_NOT_EMPTY);
    EXPECT_EQ(s3eFileDeleteDirectory("save"), S3E_RESULT_SUCCESS);
    EXPECT_FALSE(hostExists("ram/save"));

    put("ram/t.txt", "123456");
    EXPECT_EQ(s3eFileTruncate("t.txt", 2), S3E_RESULT_SUCCESS);
    EXPECT_EQ(host("ram/t.txt"), "12");
    EXPECT_EQ(s3eFileIsReadOnly("t.txt"), 1);
    EXPECT_EQ(s3eFileIsReadOnly("rom://t.txt"), 0);
}

TEST_F(FileDrivesTest, ListingsMergeBundleAndDocumentsSorted)
{
    put("rom/lvl/b.yaml", "");
    put("rom/lvl/a.yaml", "");
    put("rom/lvl/shared", "");
    put("ram/lvl/shared", "");
    put("ram/lvl/c.yaml", "");
    put("ram/lvl/B.yaml", "");
    put("cache/lvl/cached", "");  // the caches folder is not listed for drive-less paths
    // Names are ordered by character code, so the capital "B.yaml" comes before "a.yaml" and stays
    // apart from "b.yaml". "shared" is on both drives and appears once.
    EXPECT_EQ(listing("lvl"), (std::vector<std::string>{"B.yaml", "a.yaml", "b.yaml", "c.yaml", "shared"}));
    EXPECT_EQ(listing("rom://lvl"), (std::vector<std::string>{"a.yaml", "b.yaml", "shared"}));
    // A null path lists the drives themselves, by name.
    EXPECT_EQ(listing(nullptr), (std::vector<std::string>{"cache://", "ram://", "rom://", "tmp://"}));

    EXPECT_EQ(s3eFileListDirectory("nowhere"), nullptr);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_NOT_FOUND);

    s3eFileList* list = s3eFileListDirectory("rom://lvl");
    ASSERT_NE(list, nullptr);
    // Four bytes hold three characters and the terminating zero. "a.yaml" therefore arrives as
    // "a.y", and a cut name still counts as success.
    char name[4];
    ASSERT_EQ(s3eFileListNext(list, name, sizeof(name)), S3E_RESULT_SUCCESS);
    EXPECT_STREQ(name, "a.y");  // cut to the buffer
    ASSERT_EQ(s3eFileListNext(list, name, sizeof(name)), S3E_RESULT_SUCCESS);
    ASSERT_EQ(s3eFileListNext(list, name, sizeof(name)), S3E_RESULT_SUCCESS);
    // The bundle's folder has three names, so the fourth call finds none left. The end is reported
    // as an error result, and NO_MORE is what tells it from a real failure.
    EXPECT_EQ(s3eFileListNext(list, name, sizeof(name)), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_NO_MORE);
    EXPECT_EQ(s3eFileListClose(list), S3E_RESULT_SUCCESS);
    // A second close is recognised and refused as a bad parameter.
    EXPECT_EQ(s3eFileListClose(list), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_PARAM);
}

TEST_F(FileDrivesTest, AtMostFourListingsAreOpen)
{
    std::vector<s3eFileList*> lists;
    for (int i = 0; i < 4; ++i) {
        lists.push_back(s3eFileListDirectory(nullptr));
        ASSERT_NE(lists.back(), nullptr);
    }
    // The fifth listing fails in two ways that callers may meet: a null list with TOO_MANY, and an
    // assertion, which the fixture records.
    EXPECT_EQ(s3eFileListDirectory(nullptr), nullptr);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_TOO_MANY);
    EXPECT_TRUE(asserted("Too many open directory list handles"));
    // Closing has to give the places back, or the open after this loop would fail like the fifth
    // one did.
    for (s3eFileList* l : lists)
        EXPECT_EQ(s3eFileListClose(l), S3E_RESULT_SUCCESS);
    EXPECT_NE(s3eFileListDirectory(nullptr), nullptr);  // closed again by terminate
}

TEST_F(FileDrivesTest, SettingADriveAgainTakesTheNewFolder)
{
    std::filesystem::create_directories(root / "ram2");
    put("ram2/n.txt", "new");
    // The drive is already set, so the result is not success and the error is TOO_MANY, yet the
    // new folder takes effect. A caller must not read this result as "nothing changed". The name
    // matches in either letter case.
    EXPECT_NE(s3eFileSetDrivePrefix("RAM://", (root / "ram2").c_str()), S3E_RESULT_SUCCESS);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_TOO_MANY);
    EXPECT_EQ(readAll("ram://n.txt"), "new");
    EXPECT_NE(s3eFileSetDrivePrefix("nodrive://", "/"), S3E_RESULT_SUCCESS);

    // A null folder takes the drive away; its prefix is then null, whereas the raw drive answers
    // with empty text.
    EXPECT_EQ(s3eFileSetDrivePrefix("cache://", nullptr), S3E_RESULT_SUCCESS);
    EXPECT_EQ(s3eFileGetDrivePrefix(S3E_FILE_DRIVE_CACHE), nullptr);
    EXPECT_STREQ(s3eFileGetDriveName(S3E_FILE_DRIVE_RAW), "");
    EXPECT_STREQ(s3eFileGetDrivePrefix(S3E_FILE_DRIVE_RAW), "");
    EXPECT_STREQ(s3eFileGetDriveName(S3E_FILE_DRIVE_ROM), "rom://");
}

TEST_F(FileDrivesTest, ExtraDrivesServeOnlyPathsWithTheirName)
{
    std::vector<std::string> ids;
    // Five extra drives are the limit: x0 to x4 mount, and x5 is refused below.
    for (int i = 0; i < 5; ++i) {
        const std::string dir = "extra" + std::to_string(i);
        std::filesystem::create_directories(root / dir);
        put(dir + "/e.txt", dir);
        ids.push_back("x" + std::to_string(i) + "://");
        ASSERT_EQ(s3eFileMountDrive((root / dir).c_str(), ids.back().c_str()), S3E_RESULT_SUCCESS);
    }
    EXPECT_NE(s3eFileMountDrive(folder("ram").c_str(), "x5://"), S3E_RESULT_SUCCESS);
    EXPECT_EQ(readAll("x3://e.txt"), "extra3");
    // e.txt is on the mounted extra drives, but a search without a drive name does not look there.
    EXPECT_EQ(readAll("e.txt"), "<no file>");
    EXPECT_EQ(s3eFileMountDrive((root / "nothere").c_str(), "y://"), S3E_RESULT_ERROR);

    EXPECT_EQ(s3eFileUnmountDrive("x3://"), S3E_RESULT_SUCCESS);
    EXPECT_EQ(readAll("x3://e.txt"), "<no file>");
    // Unmounting a name that was never mounted counts as success.
    EXPECT_EQ(s3eFileUnmountDrive("never://"), S3E_RESULT_SUCCESS);
}

TEST_F(FileDrivesTest, ConfigurationMountsExtraDrivesAndSetsTheCaseFlag)
{
    std::filesystem::create_directories(root / "extra");
    put("extra/Mixed.txt", "extra");
    // The two names differ only in letter case, so the content read tells which spelling was
    // looked up. This needs a host file system that tells case apart.
    put("ram/Mixed.txt", "mixed");
    put("ram/mixed.txt", "lower");
    // Before the configuration is read every path is lower-cased.
    EXPECT_EQ(readAll("Mixed.txt"), "lower");
    // The drive's name and its folder are a pair of settings. They are only stored here and take
    // effect when s3eFileReadConfig runs.
    s3eConfigSetString("s3e", "FileExtraDrive0ID", "ex://", 1);
    s3eConfigSetString("s3e", "FileExtraDrive0Prefix", (root / "extra").c_str(), 1);
    s3eFileReadConfig();
    EXPECT_EQ(readAll("ex://Mixed.txt"), "extra");
    // The same call gave "lower" before the configuration was read; now the path keeps its capital
    // letter.
    EXPECT_EQ(readAll("Mixed.txt"), "mixed");
}

TEST_F(FileDrivesTest, AnExtraDriveWithoutFolderLeavesPathsLowerCased)
{
    put("ram/mixed.txt", "lower");
    s3eConfigSetString("s3e", "FileExtraDrive0ID", "ex://", 1);
    // The name is set without a folder, so reading the configuration raises an assertion and the
    // lower-casing from before stays in force.
    s3eFileReadConfig();
    EXPECT_TRUE(asserted("Extra drive specified without specifying prefix"));
    EXPECT_EQ(readAll("MIXED.TXT"), "lower");
}

TEST_F(FileDrivesTest, TheRootFolderSitsBetweenDriveAndPath)
{
    put("ram/profile1/p.txt", "p");
    EXPECT_EQ(s3eFileSetRoot("profile1"), S3E_RESULT_SUCCESS);
    EXPECT_EQ(readAll("ram://p.txt"), "p");
    EXPECT_EQ(s3eFileSetRoot("../up"), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eFileSetRoot(""), S3E_RESULT_SUCCESS);
    // With the root taken away, the same file needs its folder in the path again.
    EXPECT_EQ(readAll("ram://profile1/p.txt"), "p");
}

TEST_F(FileDrivesTest, RawPathsAreHostPaths)
{
    put("ram/r.txt", "raw");
    // What follows the drive name is used as the host's own path, with no drive folder put in
    // front.
    const std::string path = "raw://" + folder("ram") + "/r.txt";
    EXPECT_EQ(readAll(path.c_str()), "raw");
    EXPECT_EQ(driveOf(path.c_str()), "raw://");
}

}  // namespace
