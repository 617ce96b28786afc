// The file module's back ends: user file systems, the memory back end, the host layer and
// the folders of the drives on Linux.
#include "s3eFileTestFixture.h"

#include "s3eConfig.h"
#include "s3eError.h"
#include "s3eFile.h"
#include "s3eFileInternal.h"
#include "s3eFilePlatform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// ---- A user file system over a map of names to contents ----

struct UserFiles {
    static std::map<std::string, std::string>& files()
    {
        static std::map<std::string, std::string> f;
        return f;
    }
    // Folders that listOpen accepts although no file lies below them; without an entry here such a
    // folder looks as if it did not exist.
    static std::vector<std::string>& emptyFolders()
    {
        static std::vector<std::string> e;
        return e;
    }
    // Counts the calls of the write callback, so that a test can see whether small writes were
    // gathered first.
    static inline int writeCalls = 0;

    // What the void* file handle points to. It holds the name and not the contents, so each
    // callback looks the text up again and sees what another handle wrote.
    struct Open {
        std::string name;
        size_t pos;
    };
    // The names are gathered once in listOpen; next is the index of the one to hand out, so later
    // changes to the map do not disturb a running listing.
    struct List {
        std::vector<std::string> names;
        size_t next;
    };

    // Matches whole keys only: with lvl/u.yaml stored, asking for lvl gives 0.
    static int32 exists(const char* path) { return files().count(path) ? 1 : 0; }
    // Only the first letter of the mode counts here: r needs an existing entry, w creates or
    // empties one. The Open belongs to the handle until close deletes it.
    static void* open(const char* path, const char* mode)
    {
        if (mode[0] == 'r' && !files().count(path))
            return nullptr;
        if (mode[0] == 'w')
            files()[path] = "";
        return new Open{path, 0};
    }
    static uint32 read(void* buffer, uint32 size, uint32 count, void* file)
    {
        Open* f = (Open*)file;
        const std::string& s = files()[f->name];
        // Limits the copy to what is left: with 9 bytes stored and pos at 5, a request for 8
        // copies 4.
        const size_t n = std::min<size_t>((size_t)size * count, s.size() - f->pos);
        std::memcpy(buffer, s.data() + f->pos, n);
        f->pos += n;
        return (uint32)n;
    }
    static uint32 write(const void* data, uint32 size, uint32 count, void* file)
    {
        ++writeCalls;
        Open* f = (Open*)file;
        std::string& s = files()[f->name];
        // Overwrites from pos and grows the text where the data passes its end. With abcd stored
        // and pos at 2, writing WXYZ removes two characters and inserts four, giving abWXYZ.
        s.replace(f->pos, std::min(s.size() - f->pos, (size_t)size * count), (const char*)data, (size_t)size * count);
        f->pos += (size_t)size * count;
        return count;
    }
    // Does nothing; it only gives the reserved3 slot of the table a value that is not null.
    static void reserved() {}
    static int32 seek(void* file, int32 offset, int32 origin)
    {
        Open* f = (Open*)file;
        const size_t size = files()[f->name].size();
        // Origin 0 counts from the start, 1 from the current position and the rest from the end:
        // with 9 bytes stored, offset -4 from the end gives 5.
        f->pos = (size_t)(origin == 0 ? offset : origin == 1 ? (int32)f->pos + offset : (int32)size + offset);
        return 0;
    }
    static int32 tell(void* file) { return (int32)((Open*)file)->pos; }
    static int32 close(void* file)
    {
        // Frees the handle only; the text stays in the map, where a test can still look at it.
        delete (Open*)file;
        return 0;
    }
    // The names directly below a folder; a listing of a known empty folder gives none.
    static void* listOpen(const char* path)
    {
        std::string prefix = path;
        if (!prefix.empty() && prefix.back() != '/')
            prefix += '/';
        List* l = new List{{}, 0};
        // Keeps the names that start with the prefix and have no further slash: for lvl,
        // lvl/u.yaml gives u.yaml while lvl/a/b is left out.
        for (const auto& [name, content] : files())
            if (name.compare(0, prefix.size(), prefix) == 0 && name.find('/', prefix.size()) == std::string::npos)
                l->names.push_back(name.substr(prefix.size()));
        bool empty = false;
        for (const std::string& e : emptyFolders())
            empty = empty || e == path;
        // Null stands for a folder that does not exist. A folder named in emptyFolders gets a list
        // without names instead, and its first listNext reports the end.
        if (l->names.empty() && !empty) {
            delete l;
            return nullptr;
        }
        return l;
    }
    static int32 listNext(void* list, char* buffer, int32 size)
    {
        List* l = (List*)list;
        // Here 1 means the end of the list and 0 means that a name was stored, cut to fit size
        // with its terminator.
        if (l->next >= l->names.size())
            return 1;
        std::snprintf(buffer, (size_t)size, "%s", l->names[l->next++].c_str());
        return 0;
    }
    static int32 listClose(void* list)
    {
        delete (List*)list;
        return 0;
    }

    static s3eFileUserFSFunctions table(bool writable)
    {
        s3eFileUserFSFunctions t;
        // Slots that are not filled below must be null, above all write: its absence is what marks
        // the file system as read-only.
        std::memset(&t, 0, sizeof(t));
        t.exists = exists;
        t.open = open;
        t.read = read;
        t.reserved3 = reserved;
        t.seek = seek;
        t.tell = tell;
        t.close = close;
        t.listOpen = listOpen;
        t.listNext = listNext;
        t.listClose = listClose;
        if (writable)
            t.write = write;
        return t;
    }
};

class FileUserTest : public FileFixture {
protected:
    // The maps and the counter are static and outlive a test, so they are reset here; otherwise
    // the files of one test would show up in the next.
    void SetUp() override
    {
        FileFixture::SetUp();
        UserFiles::files().clear();
        UserFiles::emptyFolders().clear();
        UserFiles::writeCalls = 0;
    }
};

TEST_F(FileUserTest, AUserFileSystemServesWhatTheDrivesLack)
{
    UserFiles::files()["mem://a.txt"] = "from user";
    UserFiles::files()["only.txt"] = "only user";
    UserFiles::files()["lvl/u.yaml"] = "";
    put("rom/lvl/r.yaml", "");
    // The same name with different contents on both sides, so that the text read back shows which
    // side answered.
    put("rom/both.txt", "drive");
    UserFiles::files()["both.txt"] = "user";
    const s3eFileUserFSFunctions t = UserFiles::table(false);
    ASSERT_EQ(s3eFileAddUserFileSys(&t), S3E_RESULT_SUCCESS);

    EXPECT_EQ(readAll("mem://a.txt"), "from user");
    EXPECT_EQ(readAll("only.txt", "r"), "only user");
    EXPECT_EQ(readAll("both.txt"), "drive");  // the drives come first
    // The file exists only in the user's map and opened with plain r just above, so the U in the
    // mode is what keeps the user file systems out.
    EXPECT_EQ(readAll("only.txt", "rbU"), "<no file>");
    EXPECT_EQ(driveOf("mem://a.txt"), "user");
    EXPECT_EQ(s3eFileGetFileInt("only.txt", S3E_FILE_ISUSER), 1);
    EXPECT_EQ(s3eFileGetFileInt("both.txt", S3E_FILE_ISUSER), 0);
    EXPECT_EQ(s3eFileGetFileInt("only.txt", S3E_FILE_SIZE), 9);

    s3eFile* f = s3eFileOpen("mem://a.txt", "rb");
    ASSERT_NE(f, nullptr);
    // Skips the five bytes of "from ", which leaves four of the nine; the read for eight must then
    // return 4 and not fail.
    EXPECT_EQ(s3eFileSeek(f, 5, S3E_FILESEEK_SET), S3E_RESULT_SUCCESS);
    char buf[8];
    EXPECT_EQ(s3eFileRead(buf, 1, 8, f), 4u);
    EXPECT_EQ(std::string(buf, 4), "user");
    EXPECT_EQ(s3eFileGetSize(f), 9);
    s3eFileClose(f);

    // Without a write callback it is read-only.
    EXPECT_EQ(s3eFileOpen("mem://a.txt", "wb"), nullptr);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_ACCESS);

    std::vector<std::string> names;
    // One listing has to join both sources: r.yaml comes from the bundle's folder and u.yaml from
    // the user's map, in that order.
    s3eFileList* list = s3eFileListDirectory("lvl");
    ASSERT_NE(list, nullptr);
    char name[64];
    while (s3eFileListNext(list, name, sizeof(name)) == S3E_RESULT_SUCCESS)
        names.push_back(name);
    s3eFileListClose(list);
    EXPECT_EQ(names, (std::vector<std::string>{"r.yaml", "u.yaml"}));
}

TEST_F(FileUserTest, WritesGoStraightToTheCallbacks)
{
    UserFiles::files()["mem://"] = "";  // makes the folder listable
    UserFiles::files()["mem://x"] = "";
    const s3eFileUserFSFunctions t = UserFiles::table(true);
    ASSERT_EQ(s3eFileAddUserFileSys(&t), S3E_RESULT_SUCCESS);
    s3eFile* f = s3eFileOpen("mem://new.txt", "wb");
    ASSERT_NE(f, nullptr);
    // All three pieces would fit into the buffer that drive files use. The counter is checked
    // before the close, so a write held back until then would be noticed.
    for (const char* piece : {"ab", "cd", "e"})
        ASSERT_EQ(s3eFileWrite(piece, 1, (uint32)std::strlen(piece), f), 1u * (uint32)std::strlen(piece));
    EXPECT_EQ(UserFiles::writeCalls, 3);  // never buffered
    EXPECT_EQ(UserFiles::files()["mem://new.txt"], "abcde");
    s3eFileClose(f);
}

// Both folders can be opened by listOpen, but only full yields a name. A list that opens is
// therefore not enough for S3E_FILE_ISDIR; it needs at least one entry.
TEST_F(FileUserTest, AnEmptyUserFolderIsNotADirectory)
{
    UserFiles::files()["full/f"] = "";
    UserFiles::emptyFolders().push_back("empty");
    const s3eFileUserFSFunctions t = UserFiles::table(false);
    ASSERT_EQ(s3eFileAddUserFileSys(&t), S3E_RESULT_SUCCESS);
    EXPECT_EQ(s3eFileGetFileInt("full", S3E_FILE_ISDIR), 1);
    EXPECT_EQ(s3eFileGetFileInt("empty", S3E_FILE_ISDIR), 0);
}

TEST_F(FileUserTest, RegistrationAndRemoval)
{
    s3eFileUserFSFunctions incomplete = UserFiles::table(false);
    // A table without listNext is refused as a bad parameter, unlike one without write, which the
    // other tests register with success.
    incomplete.listNext = nullptr;
    EXPECT_EQ(s3eFileAddUserFileSys(&incomplete), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_PARAM);
    EXPECT_EQ(s3eFileAddUserFileSys(nullptr), S3E_RESULT_ERROR);

    std::vector<s3eFileUserFSFunctions> tables;
    // Five tables for four places: the first four fill them and the fifth must be refused. All are
    // built before the first is registered, so the vector no longer grows and each table keeps its
    // address from its registration to its removal.
    for (int i = 0; i < 5; ++i) {
        tables.push_back(UserFiles::table(i % 2 == 0));
        tables.back().reserved12 = (s3eFileUserReservedFn)(uintptr_t)(i + 1);  // tells them apart
    }
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(s3eFileAddUserFileSys(&tables[i]), S3E_RESULT_SUCCESS) << i;
    EXPECT_EQ(s3eFileAddUserFileSys(&tables[4]), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_TOO_MANY);

    UserFiles::files()["u.txt"] = "u";
    // All the tables look into the same map, so each could serve this file. The test expects the
    // handle to be dead once tables[0] has gone.
    s3eFile* f = s3eFileOpen("u.txt", "rb");
    ASSERT_NE(f, nullptr);
    // The removal frees a place: the same table is then unknown, and tables[4], refused before,
    // can be added.
    EXPECT_EQ(s3eFileRemoveUserFileSys(&tables[3]), S3E_RESULT_SUCCESS);
    EXPECT_EQ(s3eFileRemoveUserFileSys(&tables[3]), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_NOT_FOUND);
    EXPECT_EQ(s3eFileAddUserFileSys(&tables[4]), S3E_RESULT_SUCCESS);
    EXPECT_EQ(s3eFileRemoveUserFileSys(&tables[0]), S3E_RESULT_SUCCESS);
    EXPECT_EQ(s3eFileTell(f), -1);  // its file was closed with it
    // Null is a bad parameter, while a table that is merely not registered gives
    // S3E_FILE_ERR_NOT_FOUND.
    EXPECT_EQ(s3eFileRemoveUserFileSys(nullptr), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_PARAM);
}

// ---- The memory back end, which no path reaches ----

class FileMemoryTest : public FileFixture {};

TEST_F(FileMemoryTest, ReadsWritesAndSeeksWithinItsBuffer)
{
    char data[] = "0123456789";
    // The size of 10 leaves out the terminator, so the array stays a valid string for the
    // comparison at the end.
    s3eSysFile* f = s3eFile_MemoryFSOpen(data, 10);
    ASSERT_NE(f, nullptr);
    char buf[16];
    EXPECT_EQ(s3eFile_MemoryFSRead(f, buf, 4), 4u);
    EXPECT_EQ(std::string(buf, 4), "0123");
    EXPECT_EQ(s3eFile_MemoryFSWrite(f, "ab", 2), 2u);
    // The position is 6 after reading four and writing two bytes, and ten more would need 16. The
    // write is refused as a whole instead of being cut to four, and the position stays.
    EXPECT_EQ(s3eFile_MemoryFSWrite(f, "0123456789", 10), 0u);  // would pass the end
    EXPECT_EQ(s3eFile_MemoryFSTell(f), 6);
    // Seek returns the new position, here 10 - 3 = 7, which leaves three bytes for the read of 16.
    EXPECT_EQ(s3eFile_MemoryFSSeek(f, -3, S3E_FILESEEK_END), 7);
    EXPECT_EQ(s3eFile_MemoryFSRead(f, buf, 16), 3u);
    // A target past the end is pulled back to the size, so the next step of -2 starts from 10 and
    // gives 8.
    EXPECT_EQ(s3eFile_MemoryFSSeek(f, 50, S3E_FILESEEK_SET), 10);
    EXPECT_EQ(s3eFile_MemoryFSSeek(f, -2, S3E_FILESEEK_CUR), 8);
    // The write went into the caller's own array: only the bytes at 4 and 5 have changed.
    EXPECT_EQ(std::string(data), "0123ab6789");
    EXPECT_EQ(s3eFile_MemoryFSClose(f), 0);
}

// ---- The host layer ----

class FileHostTest : public FileFixture {};

TEST_F(FileHostTest, HostErrorsMapToModuleErrors)
{
    // These functions take paths of the host and not drive names, hence the full path of the ram
    // folder.
    const std::string dir = folder("ram") + "/d";
    ASSERT_EQ(s3eFileMakeDirectory_platform(dir.c_str()), S3E_RESULT_SUCCESS);
    EXPECT_EQ(s3eFileMakeDirectory_platform(dir.c_str()), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_EXISTS);
    // A folder has no size and does not count as an existing file; only s3eFileIsDir_platform
    // answers for it.
    EXPECT_EQ(s3eFileGetSize_platform(dir.c_str()), -1);
    EXPECT_EQ(s3eFileIsDir_platform(dir.c_str()), 1);
    EXPECT_EQ(s3eFileCheckExists_platform(dir.c_str()), 0);
    EXPECT_EQ(s3eFileDelete_platform((dir + "/none").c_str()), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_NOT_FOUND);
    // A folder that cannot be queried counts as having no free space; there is no separate error
    // value.
    EXPECT_EQ(s3eFileGetFree_platform("/no/such/folder"), 0u);
}

// ---- The folders of the drives ----

class FileSetupPathsTest : public FileFixture {
protected:
    // Has to happen in the constructor, since SetUp runs after it. These tests mount the drives
    // themselves through s3eExecSetupPaths.
    FileSetupPathsTest() { mountDrives = false; }

    void SetUp() override
    {
        // The values are copied before the variables are changed, because setenv may invalidate
        // what getenv returned. An unset variable is kept as nullopt, apart from one set to an
        // empty string.
        for (const char* name : {"TMPDIR", "XDG_CACHE_HOME", "XDG_DATA_HOME", "SKELDON_HOME", "HOME"}) {
            const char* v = std::getenv(name);
            saved[name] = v ? std::optional<std::string>(v) : std::nullopt;
        }
        FileFixture::SetUp();
        // Leads the defaults into the test's own root, so that the set-up does not touch the
        // folders of whoever runs the tests.
        setenv("TMPDIR", folder("tmp").c_str(), 1);
        setenv("XDG_CACHE_HOME", folder("cache").c_str(), 1);
        setenv("SKELDON_HOME", (root / "home").c_str(), 1);
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so each variable gets its old value back,
        // and one that was unset is unset again.
        for (const auto& [name, value] : saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        commandLine({});
        FileFixture::TearDown();
    }

    // Replaces the command line as the module sees it, with the program name put in front as in
    // main.
    void commandLine(std::vector<std::string> args)
    {
        args.insert(args.begin(), "skeldon");
        // s3eInitCommandLine gets raw pointers, so the strings and the array are static to outlive
        // this call. The pointers are taken only after kept has its final contents, since the
        // assignment may move the strings.
        static std::vector<std::string> kept;
        static std::vector<char*> argv;
        kept = args;
        argv.clear();
        for (std::string& a : kept)
            argv.push_back(a.data());
        // A null pointer ends the array as in main; the count passed on does not include it.
        argv.push_back(nullptr);
        s3eInitCommandLine((int)kept.size(), argv.data());
    }

    // Gives a drive without a folder a readable name, since a std::string cannot be made from a
    // null pointer.
    std::string prefix(int32 slot) const
    {
        const char* p = s3eFileGetDrivePrefix(slot);
        return p ? p : "<none>";
    }

    // Resolves links, as the folders from the command line are reported in that form. The path
    // must exist, or canonical throws.
    std::string canonical(const std::string& relative) const
    {
        return std::filesystem::canonical(root / relative).string();
    }

    std::map<std::string, std::optional<std::string>> saved;
};

TEST_F(FileSetupPathsTest, TheCommandLineNamesTheBundleAndTheDocuments)
{
    // The space in the name checks that the value of the argument is taken whole.
    std::filesystem::create_directories(root / "my bundle");
    put("my bundle/app.icf", "[s3e]\n");
    // Covers both spellings, two dashes with an equals sign and one dash with a colon.
    commandLine({"--rom=" + (root / "my bundle").string(), "-ram:" + (root / "docs").string()});
    ASSERT_EQ(s3eExecSetupPaths(), S3E_TRUE);
    EXPECT_EQ(prefix(S3E_FILE_DRIVE_ROM), canonical("my bundle"));
    // Nothing in the test creates docs, so the set-up must have done it for canonical to succeed.
    EXPECT_EQ(prefix(S3E_FILE_DRIVE_RAM), canonical("docs"));
    EXPECT_EQ(prefix(S3E_FILE_DRIVE_CACHE), folder("cache") + "/skeldon");
    EXPECT_EQ(prefix(S3E_FILE_DRIVE_TMP), folder("tmp") + "/skeldon-" + std::to_string(getuid()));
    // The set-up also makes the bundle the current folder, which changes how the process resolves
    // relative host paths.
    EXPECT_EQ(std::filesystem::current_path().string(), canonical("my bundle"));
    EXPECT_EQ(readAll("app.icf"), "[s3e]\n");

    struct stat st;
    ASSERT_EQ(stat(prefix(S3E_FILE_DRIVE_TMP).c_str(), &st), 0);
    // The mask drops the bits for the file type; 0700 leaves the folder to its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(FileSetupPathsTest, TheDocumentsFolderDefaultsToTheEnvironment)
{
    commandLine({"--rom=" + folder("rom")});
    ASSERT_EQ(s3eExecSetupPaths(), S3E_TRUE);
    // SKELDON_HOME is taken as it stands, without the skeldon subfolder that the XDG folders get.
    EXPECT_EQ(prefix(S3E_FILE_DRIVE_RAM), (root / "home").string());
    EXPECT_TRUE(writeAll("ram://saved.txt", "s"));
    EXPECT_EQ(host("home/saved.txt"), "s");
}

// Relative XDG values are ignored, as the base-directory rules say: they would put the
// player's files below the folder the program started in (the bundle, after the set-up).
TEST_F(FileSetupPathsTest, XdgFoldersCountOnlyWhenAbsolute)
{
    struct Case {
        const char* data;
        const char* cache;
        std::string documents, cacheFolder;  // below root
    };
    // Relative values, empty values and absolute ones; the first two rows must both fall back to
    // the folders below HOME.
    const Case cases[] = {
        {"xdata", "xcache", "user/.local/share/skeldon", "user/.cache/skeldon"},
        {"", "", "user/.local/share/skeldon", "user/.cache/skeldon"},
        {"ABS/data", "ABS/cache", "data/skeldon", "cache/skeldon"},
    };
    // SKELDON_HOME would decide the documents folder by itself and hide the variables tested here.
    unsetenv("SKELDON_HOME");
    setenv("HOME", (root / "user").c_str(), 1);
    for (const Case& c : cases) {
        // Turns the marker ABS/ into the root, which is known only at run time: ABS/data becomes
        // root/data, while xdata stays relative.
        const auto value = [&](const char* v) {
            const std::string text = v;
            return text.rfind("ABS/", 0) == 0 ? (root / text.substr(4)).string() : text;
        };
        SCOPED_TRACE(std::string("XDG_DATA_HOME=") + value(c.data));
        setenv("XDG_DATA_HOME", value(c.data).c_str(), 1);
        setenv("XDG_CACHE_HOME", value(c.cache).c_str(), 1);
        commandLine({"--rom=" + folder("rom")});
        ASSERT_EQ(s3eExecSetupPaths(), S3E_TRUE);
        EXPECT_EQ(prefix(S3E_FILE_DRIVE_RAM), (root / c.documents).string());
        EXPECT_EQ(prefix(S3E_FILE_DRIVE_CACHE), (root / c.cacheFolder).string());
    }
}

// Anyone may write into the shared temporary folder: a folder of the expected name that is
// a link to elsewhere is not taken for this user's.
TEST_F(FileSetupPathsTest, ASymlinkedTemporaryFolderIsNotUsed)
{
    // The link has to be in place before the set-up runs, under the very name the set-up would
    // choose for this user.
    std::filesystem::create_directories(root / "elsewhere");
    std::filesystem::create_directory_symlink(root / "elsewhere",
                                              root / "tmp" / ("skeldon-" + std::to_string(getuid())));
    commandLine({"--rom=" + folder("rom")});
    // Losing the temporary drive does not fail the whole set-up; that drive just stays without a
    // folder.
    ASSERT_EQ(s3eExecSetupPaths(), S3E_TRUE);
    EXPECT_EQ(prefix(S3E_FILE_DRIVE_TMP), "<none>");
    put("elsewhere/planted.txt", "planted");
    EXPECT_EQ(readAll("planted.txt"), "<no file>");
}

TEST_F(FileSetupPathsTest, WithoutABundleTheDocumentsStillWork)
{
    commandLine({"--rom=" + (root / "missing").string()});
    // A missing bundle is not fatal: only rom stays unmounted, and opening a file there reports
    // that it was not found.
    ASSERT_EQ(s3eExecSetupPaths(), S3E_TRUE);
    EXPECT_EQ(prefix(S3E_FILE_DRIVE_ROM), "<none>");
    EXPECT_EQ(s3eFileGetInt(S3E_FILE_ROM_EXISTS), 0);
    EXPECT_EQ(s3eFileOpen("rom://x", "rb"), nullptr);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_NOT_FOUND);
    EXPECT_TRUE(writeAll("x.txt", "x"));
}

}  // namespace
