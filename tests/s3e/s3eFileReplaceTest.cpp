// The one-step replace behind the engine's whole-file writes.
#include "s3eFileTestFixture.h"

namespace {

// Judges a replace by its effect on the host folders: files are planted with put, the module is
// called with virtual paths, and the folders are read back with host, so the result does not
// depend on the module's own reading. A refused call has to leave source and target as they were,
// and a path replaced by itself counts as success.
class FileReplaceTest : public FileFixture {};

TEST_F(FileReplaceTest, ReplacesAnExistingFileAndMovesIntoAFreeName)
{
    put("ram/save.yaml", "old");
    put("ram/save.yaml.tmp", "new");
    EXPECT_EQ(s3eFileReplace_internal("save.yaml.tmp", "save.yaml"), S3E_RESULT_SUCCESS);
    EXPECT_EQ(host("ram/save.yaml"), "new");
    EXPECT_FALSE(hostExists("ram/save.yaml.tmp"));

    put("ram/dir/a.tmp", "a");
    EXPECT_EQ(s3eFileReplace_internal("ram://dir/a.tmp", "ram://dir/a"), S3E_RESULT_SUCCESS);
    EXPECT_EQ(host("ram/dir/a"), "a");
    EXPECT_EQ(readAll("ram://dir/a"), "a");
}

TEST_F(FileReplaceTest, RefusalsLeaveBothFilesAsTheyWere)
{
    put("ram/mine.txt", "m");
    put("ram/target.txt", "t");
    put("rom/bundle.txt", "b");
    std::filesystem::create_directories(root / "ram/folder");

    struct Case {
        const char* from;
        const char* to;
        int32 error;
    };
    const Case cases[] = {
        {"mine.txt", "folder", S3E_FILE_ERR_EXISTS},           // a directory is never replaced
        {"absent.txt", "target.txt", S3E_FILE_ERR_NOT_FOUND},  // nothing to move
        {"folder", "target.txt", S3E_FILE_ERR_NOT_FOUND},      // a directory is not a file
        {"bundle.txt", "target.txt", S3E_FILE_ERR_ACCESS},     // across drives
        {"mine.txt", "rom://bundle.txt", -1},                  // the bundle is read-only
        {"mine.txt", "missing/dir/x.txt", S3E_FILE_ERR_NOT_FOUND},
        {"mine.txt", "../outside.txt", S3E_FILE_ERR_INVALID_PATH},
        {nullptr, "target.txt", -1},
    };
    for (const Case& c : cases) {
        // Reads away any error left by the case before, so the code read below belongs to this
        // call.
        s3eFileGetError();
        EXPECT_EQ(s3eFileReplace_internal(c.from, c.to), S3E_RESULT_ERROR)
            << (c.from ? c.from : "(null)") << " -> " << c.to;
        const int32 error = s3eFileGetError();
        // A table entry of -1 asks only for some error, where the others name the exact code.
        if (c.error >= 0)
            EXPECT_EQ(error, c.error) << (c.from ? c.from : "(null)") << " -> " << c.to;
        else
            EXPECT_NE(error, S3E_FILE_ERR_NONE);
    }
    // One look after the whole table is enough, because the cases share these files and a single
    // wrong move would change one of them.
    EXPECT_EQ(host("ram/mine.txt"), "m");
    EXPECT_EQ(host("ram/target.txt"), "t");
    EXPECT_EQ(host("rom/bundle.txt"), "b");
    EXPECT_FALSE(hostExists("outside.txt"));
    EXPECT_TRUE(std::filesystem::is_directory(root / "ram/folder"));
}

TEST_F(FileReplaceTest, SamePathIsANoOp)
{
    put("ram/same.txt", "s");
    EXPECT_EQ(s3eFileReplace_internal("same.txt", "./same.txt"), S3E_RESULT_SUCCESS);
    EXPECT_EQ(host("ram/same.txt"), "s");
}

}  // namespace
