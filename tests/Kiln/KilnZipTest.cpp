/*
 * Runs the archive packer and unpacker against real folders on disk and compares what lands there
 * with what went in. The fixture gives each test a temporary folder and starts the platform
 * modules over it. Packing tests plant files, let Zipper or the ziputils wrapper write an archive,
 * then read it back. Unpacking tests mostly build their archives in memory, so that names, sizes
 * and check sums can be made to lie, and pass them to Unzip through the fixture's helper. Results
 * are judged by return code, by the files below the documents folder and by strays outside it.
 */
#include "Kiln/KilnFile.h"
#include "Kiln/KilnUnzip.h"
#include "Kiln/KilnZipper.h"
#include "Kiln/Network/KilnHttpManager.h"
#include "Kiln/Network/KilnHttpRequest.h"

#include "s3eCallbacks.h"
#include "s3eConfig.h"
#include "s3eDevice.h"
#include "s3eError.h"
#include "s3eFile.h"
#include "s3eTimer.h"
#include "ziputils.h"

#include "FakeClock.h"
#include "LoopbackHttpServer.h"
#include "TestFiles.h"
#include "ZipArchiveBuilder.h"

#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Kiln::String;
using Kiln::Unzip;
using Kiln::Zipper;

namespace {

// The platform's file modules over a folder of the test's own: ram:// is <root>/home,
// and <root> itself shows anything that escapes it.
class ZipTest : public ::testing::Test {
protected:
    // The environment variables are set before the first module starts, so a module that reads
    // them at start finds the test's folders. A failing ASSERT returns from here at once; gtest
    // then skips the test body but still calls TearDown.
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/kzip-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // canonical resolves links in the temporary path, so root is absolute and free of links
        // when other paths are made relative to it.
        root = fs::canonical(pattern);
        home = root / "home";
        fs::create_directories(home);
        fs::create_directories(root / "cache");
        fs::create_directories(root / "tmp");
        setenv("SKELDON_HOME", home.c_str(), 1);
        setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
        setenv("TMPDIR", (root / "tmp").c_str(), 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        FakeClock::install();
        ASSERT_TRUE(s3eDeviceBringUp_internal("DEVICE", s3eDeviceInit, S3E_DEVICE_INIT_DEVICE));
        ASSERT_TRUE(s3eDeviceBringUp_internal("FILE", s3eFileInit, S3E_DEVICE_INIT_FILE));
        ASSERT_TRUE(s3eDeviceBringUp_internal("TIMER", s3eTimerInit, S3E_DEVICE_INIT_TIMER));
        ASSERT_TRUE(s3eDeviceBringUp_internal("CONFIG", s3eConfigInit, S3E_DEVICE_INIT_CONFIG));
        ASSERT_TRUE(s3eExecSetupPaths());
        ASSERT_TRUE(s3eDeviceBringUp_internal("CALLBACKS", s3eCallbacksInit, S3E_DEVICE_INIT_CALLBACKS));
        ASSERT_TRUE(s3eDeviceBringUp_internal("ERROR", errorInit, S3E_DEVICE_INIT_ERROR));
        FakeClock::advancePerReadUs = 50;
    }

    // The modules end while the fake clock, the variables and the folder still exist, so whatever
    // they do on the way out stays inside this test.
    void TearDown() override
    {
        s3eDeviceTerminate();
        FakeClock::uninstall();
        unsetenv("SKELDON_HOME");
        unsetenv("XDG_CACHE_HOME");
        unsetenv("TMPDIR");
        // With an error code remove_all reports a failure instead of throwing, so a folder that
        // cannot be deleted does not fail the test.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // The path must be relative: joining an absolute one would drop home and write elsewhere.
    void plant(fs::path const& relative, std::string const& bytes) { plantFile(home / relative, bytes); }

    // The bytes of a host file (a full path, not one below the documents folder).
    static std::string slurp(fs::path const& path) { return readWholeFile(path); }

    // Every regular file below a folder, as paths relative to it, sorted.
    static std::vector<std::string> filesBelow(fs::path const& folder)
    {
        std::vector<std::string> out;
        std::error_code ignored;
        // A missing folder gives the same empty list as one without files, so a test need not care
        // whether unpacking got as far as making the folder.
        if (!fs::exists(folder))
            return out;
        for (auto const& item : fs::recursive_directory_iterator(folder, ignored))
            if (item.is_regular_file())
                out.push_back(fs::relative(item.path(), folder).string());
        // Directory iteration has no fixed order; sorting lets tests compare with a literal list.
        std::sort(out.begin(), out.end());
        return out;
    }

    // What is in <root> besides the test's own folders (escaped files land there).
    std::vector<std::string> strayOutsideHome()
    {
        // Unlike filesBelow this lists folders too and does not sort, so it suits a comparison
        // with an empty list.
        std::vector<std::string> out;
        for (auto const& item : fs::recursive_directory_iterator(root)) {
            fs::path const rel = fs::relative(item.path(), root);
            // The first part of the relative path decides: home/x/good.txt gives "home" and is
            // skipped, while a file evil.txt directly in root gives "evil.txt" and is listed.
            std::string const top = rel.begin()->string();
            if (top == "home" || top == "cache" || top == "tmp")
                continue;
            out.push_back(rel.string());
        }
        return out;
    }

    // Passes the size along with the pointer, so zero bytes inside the archive do not end it. The
    // result is 0 on success, otherwise an Unzip or minizip error code.
    int unpack(std::string const& bytes, char const* destination)
    {
        return Unzip::Unpack(bytes.data(), static_cast<unsigned long>(bytes.size()), String(destination));
    }

    // Set by SetUp and deleted with everything in it by TearDown.
    fs::path root;
    fs::path home;

private:
    // Casts the result to s3eResult, so that this can be handed to s3eDeviceBringUp_internal like
    // the other init functions.
    static s3eResult errorInit() { return (s3eResult)s3eErrorInit(); }
};

// Gives the same bytes for the same size, so a test can call it again for the expected value. i *
// 7 alone would repeat after 256 bytes; i / 300 shifts the run by one every 300 bytes. Byte 1 is
// 7, byte 256 is 0 again, and byte 300 is (2100 + 1) & 0xff = 53.
std::string patternBytes(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 300) & 0xff);
    return bytes;
}

// ---- Packing ----

TEST_F(ZipTest, AddDirListsOwnFilesBeforeSubfolders)
{
    plant("profiles/p1", "one");
    plant("profiles/sub/s1", "sub one");
    Zipper zipper;
    zipper.AddDir("profiles/", true);
    // A reference, not a copy: it is read again after ClearFiles and the second AddDir and must
    // show the new list.
    std::vector<std::pair<String, String>> const& entries = zipper.GetEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_STREQ(entries[0].first.c_str(), "profiles/p1");
    EXPECT_STREQ(entries[1].first.c_str(), "profiles/sub/s1");
    EXPECT_STREQ(entries[1].second.c_str(), "profiles/sub/s1");

    // Without recursion the folder is one (unreadable, so empty) entry.
    zipper.ClearFiles();
    zipper.AddDir("profiles/", false);
    // The two entries are now the file p1 and the folder itself, whose name has no slash at the
    // end.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_STREQ(entries[1].first.c_str(), "profiles/sub");
}

TEST_F(ZipTest, AddDirKeepsNamesLongerThanFiftyCharacters)
{
    // 8 + 60 + 4 = 72 characters, or 81 with the folder in front.
    std::string const longName = "profile_" + std::string(60, 'x') + ".dat";
    plant("profiles/" + longName, "long");
    Zipper zipper;
    zipper.AddDir("profiles/", true);
    ASSERT_EQ(zipper.GetEntries().size(), 1u);
    EXPECT_EQ(std::string(zipper.GetEntries()[0].second.c_str()), "profiles/" + longName);
}

TEST_F(ZipTest, PackedFolderUnpacksToTheSameFiles)
{
    // The explicit length of 5 keeps the zero bytes; built from the literal alone, the string
    // would end after "a".
    std::string const binary = std::string("a\0b\0\xff", 5) + patternBytes(3000);
    std::string const big(200000, 'z');
    plant("profiles/p1", binary);
    plant("profiles/empty", "");
    plant("profiles/sub/big", big);
    Zipper zipper;
    zipper.AddDir("profiles/", true);
    zipper.AddFile("");  // an entry without a source is left out
    zipper.CreateZipFile("backup.zip");

    std::string const archive = slurp(home / "backup.zip");
    // The contents come to 3005 + 200000 bytes, so an archive that merely stored them could not
    // stay below the limit that follows.
    ASSERT_FALSE(archive.empty());
    // Deflated: the big run of one letter packs small.
    EXPECT_LT(archive.size(), 10000u);

    ASSERT_EQ(unpack(archive, "restore/"), 0);
    // Exactly three files: the empty one is restored as a file, and the entry added with an empty
    // name left no trace.
    EXPECT_EQ(filesBelow(home / "restore"),
              (std::vector<std::string>{"profiles/empty", "profiles/p1", "profiles/sub/big"}));
    EXPECT_EQ(slurp(home / "restore/profiles/p1"), binary);
    EXPECT_EQ(slurp(home / "restore/profiles/sub/big"), big);
    EXPECT_EQ(slurp(home / "restore/profiles/empty"), "");
}

TEST_F(ZipTest, ABasePathKeepsEntryNamesRelativeToIt)
{
    // The documents drive keeps names in lower case.
    plant("profiles/ada/saves/one", "one");
    plant("profiles/ada/stats.txt", "stats");
    Zipper zipper;
    zipper.SetBasePath("profiles/Ada/");
    zipper.AddDir("", true);
    zipper.AddDir("missing/", true);  // a folder that cannot be listed adds nothing
    // In each pair, first is the name stored in the archive and second is the file the bytes come
    // from. Without a base path both are equal; with one, only second carries it, in the letter
    // case the caller gave.
    std::vector<std::pair<String, String>> const& entries = zipper.GetEntries();
    ASSERT_EQ(entries.size(), 2u);
    // A folder's own files come before its subfolders, so stats.txt leads here although saves/one
    // sorts first in the unpacked list below.
    EXPECT_STREQ(entries[0].first.c_str(), "stats.txt");
    EXPECT_STREQ(entries[0].second.c_str(), "profiles/Ada/stats.txt");
    EXPECT_STREQ(entries[1].first.c_str(), "saves/one");
    EXPECT_STREQ(entries[1].second.c_str(), "profiles/Ada/saves/one");
    zipper.CreateZipFile("based.zip");
    ASSERT_EQ(unpack(slurp(home / "based.zip"), "restore/"), 0);
    EXPECT_EQ(filesBelow(home / "restore"), (std::vector<std::string>{"saves/one", "stats.txt"}));
    EXPECT_EQ(slurp(home / "restore/stats.txt"), "stats");

    // ClearFiles drops the entries but keeps the base path, so the file added next is still looked
    // up below profiles/Ada/.
    zipper.ClearFiles();
    zipper.AddFile("saves/one");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_STREQ(entries[0].first.c_str(), "saves/one");
    EXPECT_STREQ(entries[0].second.c_str(), "profiles/Ada/saves/one");
}

TEST_F(ZipTest, WrapperWritesAndReadsEntries)
{
    {
        // Nothing closes the archive or its last entry by hand; the end of this block destroys the
        // writer, which has to finish the file before the reader opens it.
        ziputils::zipper out;
        ASSERT_TRUE(out.open("w.zip"));
        ASSERT_TRUE(out.addEntry("/data/x.bin"));
        std::istringstream first("first entry");
        out << first;
        // Slashes and backslashes at the front are dropped, so this becomes "folder/" and
        // "/data/x.bin" becomes "data/x.bin". The slash at the end stays and makes the entry a
        // folder.
        ASSERT_TRUE(out.addEntry("\\/folder/"));
        ASSERT_TRUE(out.addEntry("second"));
        std::istringstream second(patternBytes(5000));
        out << second;
        EXPECT_TRUE(out.isOpenEntry());
    }
    ziputils::unzipper in;
    // The reader is given a full host path, while the writer above took a name relative to the
    // documents folder.
    ASSERT_TRUE(in.open((home / "w.zip").c_str()));
    EXPECT_EQ(in.getFiles(), (std::vector<std::string>{"data/x.bin", "second"}));
    EXPECT_EQ(in.getFolders(), (std::vector<std::string>{"folder/"}));
    ASSERT_TRUE(in.openEntry("second"));
    EXPECT_EQ(in.getEntrySize(), 5000u);
    std::ostringstream read;
    in >> read;
    EXPECT_EQ(read.str(), patternBytes(5000));
    // A failed openEntry also leaves the entry that was open before: the size must read 0, not the
    // 5000 of "second".
    EXPECT_FALSE(in.openEntry("missing"));
    EXPECT_EQ(in.getEntrySize(), 0u);
    in.close();
    EXPECT_TRUE(in.getFiles().empty());
    EXPECT_FALSE(in.isOpen());
}

TEST_F(ZipTest, EmptyArchiveIsValid)
{
    // These 28 bytes are longer than the 22 of an empty archive, so a file that was overwritten
    // without being cut would show its old tail.
    plant("empty.zip", "stale bytes of an older file");
    Zipper zipper;
    zipper.CreateZipFile("empty.zip");
    // Just the end record, stating no entries. (minizip's reader looks for that record
    // only past the first byte, so it cannot open an archive this small.)
    std::string const expected = std::string("PK\x05\x06", 4) + std::string(18, '\0');
    EXPECT_EQ(slurp(home / "empty.zip"), expected);
    EXPECT_EQ(filesBelow(home), (std::vector<std::string>{"empty.zip"}));
}

TEST_F(ZipTest, ArchiveThatCannotBeOpenedGetsNoEntries)
{
    plant("p1", "one");
    Zipper zipper;
    zipper.AddFile("p1");
    // A drive-relative path that climbs out is refused by the platform.
    zipper.CreateZipFile("ram://../outside.zip");
    // CreateZipFile hands back nothing to check here, so the test holds that the call returns and
    // that no file appears outside the documents folder.
    EXPECT_EQ(strayOutsideHome(), std::vector<std::string>{});
}

// ---- Unpacking ----

TEST_F(ZipTest, UnpacksFoldersAndReplacesExistingFiles)
{
    // Longer than "fresh" on purpose: if the old file were not cut on opening, its tail would
    // survive behind the new bytes.
    plant("x/a/b.txt", "an older and longer content");
    std::string const archive = ArchiveBuilder().add("a/", "").add("a/b.txt", "fresh", true).add("c/", "").build();
    ASSERT_EQ(unpack(archive, "x/"), 0);
    EXPECT_TRUE(fs::is_directory(home / "x/a"));
    // No file lies in c/, so it can only come from its own folder entry.
    EXPECT_TRUE(fs::is_directory(home / "x/c"));
    EXPECT_EQ(slurp(home / "x/a/b.txt"), "fresh");
}

TEST_F(ZipTest, MakesMissingFoldersOfAFileEntry)
{
    // The archive has no entries for deep/ or deep/er/; both have to be made from the file's name.
    std::string const archive = ArchiveBuilder().add("deep/er/f.txt", "f").build();
    ASSERT_EQ(unpack(archive, "ram://lang/"), 0);
    EXPECT_EQ(slurp(home / "lang/deep/er/f.txt"), "f");
}

TEST_F(ZipTest, ExtractCanDropTheEntrysFolders)
{
    std::string const archive = ArchiveBuilder().add("a/", "").add("a/b/c.txt", "flat").build();
    unzFile handle = ziputils::unzOpenBuffer(archive.data(), static_cast<unsigned long>(archive.size()));
    ASSERT_NE(handle, nullptr);
    fs::create_directories(home / "flat");
    // Extract works on the handle's current entry, so the test moves the handle before each call.
    // With folders dropped, "a/" succeeds but makes nothing, and "a/b/c.txt" is written as
    // flat/c.txt.
    ASSERT_EQ(unzGoToFirstFile(handle), UNZ_OK);
    EXPECT_EQ(Unzip::Extract(handle, true, false, nullptr, "flat/"), 0);
    ASSERT_EQ(unzGoToNextFile(handle), UNZ_OK);
    EXPECT_EQ(Unzip::Extract(handle, true, false, nullptr, "flat/"), 0);
    unzClose(handle);
    EXPECT_EQ(filesBelow(home / "flat"), (std::vector<std::string>{"c.txt"}));
    EXPECT_FALSE(fs::exists(home / "flat/a"));
}

TEST_F(ZipTest, UnpacksAnOpenFile)
{
    plant("pack.zip", ArchiveBuilder().add("inside.txt", "from a file", true).build());
    Kiln::File file;
    ASSERT_TRUE(file.open("pack.zip", "rb"));
    // Without a destination the entries go straight into the documents folder.
    EXPECT_EQ(Unzip::Unpack(file), 0);
    EXPECT_EQ(slurp(home / "inside.txt"), "from a file");
}

TEST_F(ZipTest, RefusesEntriesWhoseNamesLeaveTheFolder)
{
    // Climbing paths, names that are a folder reference, absolute paths, drive prefixes and
    // backslash forms. The name of 22 bytes hides its climb behind a zero byte, where a C string
    // would read just "ok.txt"; the last one is merely too long. All must give the same error
    // code.
    std::string const hostile[] = {
        "../evil.txt",
        "a/../../evil.txt",
        "a/..",
        "..",
        "/abs/evil.txt",
        "\\evil.txt",
        "a\\..\\..\\evil.txt",
        "C:/evil.txt",
        "c:evil.txt",
        "ram://evil.txt",
        "rom://evil.txt",
        std::string("ok.txt\0/../../evil.txt", 22),
        std::string(300, 'n'),
    };
    for (std::string const& name : hostile) {
        SCOPED_TRACE(name);
        for (auto const& item : fs::directory_iterator(home))
            fs::remove_all(item.path());
        fs::create_directories(home / "x");
        // A good entry first: it stays; the hostile one ends the unpacking.
        std::string const archive =
            ArchiveBuilder().add("good.txt", "good").add(name, "evil").add("after.txt", "after").build();
        EXPECT_EQ(unpack(archive, "x/"), Unzip::RESULT_UNSAFE_NAME);
        // Unpacking into x/ makes escapes visible: one level up lands in home and would show in
        // this list, and anything higher shows in the check for strays. after.txt must be absent
        // because the refusal ends the run.
        EXPECT_EQ(filesBelow(home), (std::vector<std::string>{"x/good.txt"}));
        EXPECT_EQ(strayOutsideHome(), std::vector<std::string>{});
    }
}

TEST_F(ZipTest, AcceptsNamesThatOnlyLookOdd)
{
    // "." parts are removed, giving a.txt and b/c..d.txt. Two dots matter only when they are a
    // whole part of the path, so "..e" and "f../g" stay as they are.
    std::string const archive =
        ArchiveBuilder().add("./a.txt", "a").add("b/./c..d.txt", "c").add("..e", "e").add("f../g", "g").build();
    ASSERT_EQ(unpack(archive, "x/"), 0);
    EXPECT_EQ(filesBelow(home / "x"), (std::vector<std::string>{"..e", "a.txt", "b/c..d.txt", "f../g"}));
}

TEST_F(ZipTest, EntriesThatDisagreeWithTheirHeadersFailAndLeaveNoFile)
{
    std::string const data = patternBytes(4000);
    uint32_t const goodCrc = static_cast<uint32_t>(crc32(0, reinterpret_cast<Bytef const*>(data.data()), 4000));
    // For the stated size and check sum, -1 means that nothing is forged. A check sum is an
    // unsigned 32-bit value widened to long long, so even 0xffffffff cannot be mistaken for -1.
    struct Case {
        char const* what;
        bool deflate;
        long long statedSize;
        long long statedCrc;
        int expected;
    };
    // Flipping one bit of the true check sum makes sure it is wrong. In the last case the stated
    // size and check sum both fit the first 1000 bytes, so the check sum alone would pass; the
    // error has to come from the data going on past its stated end.
    Case const cases[] = {
        {"deflated, inflates past its stated size", true, 1000, -1, UNZ_BADZIPFILE},
        {"deflated, stops short of its stated size", true, 8000, -1, UNZ_BADZIPFILE},
        {"deflated, forged size of 4 GB", true, 0xffffffffLL, -1, Unzip::RESULT_TOO_LARGE},
        {"deflated, wrong check sum", true, -1, goodCrc ^ 1u, UNZ_CRCERROR},
        {"stored, more bytes than stated", false, 100, -1, UNZ_BADZIPFILE},
        {"stored, wrong check sum", false, -1, goodCrc ^ 0x80000000u, UNZ_CRCERROR},
        {"deflated, prefix with a matching check sum", true, 1000,
         static_cast<uint32_t>(crc32(0, reinterpret_cast<Bytef const*>(data.data()), 1000)), UNZ_BADZIPFILE},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(home / "x");
        ArchiveBuilder::Entry entry;
        entry.name = "e.bin";
        entry.data = data;
        entry.deflate = c.deflate;
        entry.statedSize = c.statedSize;
        entry.statedCrc = c.statedCrc;
        std::string const archive = ArchiveBuilder().add(entry).add("after.txt", "after").build();
        EXPECT_EQ(unpack(archive, "x/"), c.expected);
        // The list is empty for two reasons: the partly written e.bin must be removed, and
        // after.txt must never be reached.
        EXPECT_EQ(filesBelow(home / "x"), std::vector<std::string>{});
    }
}

// Archives come from downloads and unpack into the documents drive: stated sizes past the
// caps are refused before a byte is written, whether one entry's or all of them together.
TEST_F(ZipTest, SizesPastTheCapsAreRefusedBeforeAnythingIsWritten)
{
    std::string const data = patternBytes(4000);
    // The data is 4000 bytes whatever size is stated, so a huge archive is claimed without
    // building one.
    auto entry = [&](char const* name, long long stated) {
        ArchiveBuilder::Entry e;
        e.name = name;
        e.data = data;
        e.deflate = true;
        e.statedSize = stated;
        return e;
    };
    long long const justOver = static_cast<long long>(Unzip::kMaxEntrySize) + 1;
    // Five entries of a quarter each state 1.25 times the total cap, so their sum passes it.
    long long const quarter = static_cast<long long>(Unzip::kMaxTotalSize / 4);
    struct Case {
        char const* what;
        std::string archive;
    };
    Case const cases[] = {
        {"one entry past the entry cap",
         ArchiveBuilder().add("first.txt", "first").add(entry("big.bin", justOver)).build()},
        {"entries past the total cap together", ArchiveBuilder()
                                                    .add("first.txt", "first")
                                                    .add(entry("a.bin", quarter))
                                                    .add(entry("b.bin", quarter))
                                                    .add(entry("c.bin", quarter))
                                                    .add(entry("d.bin", quarter))
                                                    .add(entry("e.bin", quarter))
                                                    .build()},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(home / "x");
        EXPECT_EQ(unpack(c.archive, "x/"), Unzip::RESULT_TOO_LARGE);
        EXPECT_EQ(filesBelow(home / "x"), std::vector<std::string>{}) << "not even the small first entry";
    }
    // Right at the caps the sizes are taken as stated, and the entry then fails on its bytes.
    fs::remove_all(home / "x");
    // The cap itself is still allowed. The stream then ends after 4000 bytes, far short of the
    // stated size, which is why a different error is expected than for one byte more.
    std::string const atCap =
        ArchiveBuilder().add(entry("big.bin", static_cast<long long>(Unzip::kMaxEntrySize))).build();
    EXPECT_EQ(unpack(atCap, "x/"), UNZ_BADZIPFILE);
}

TEST_F(ZipTest, BlocksThatAreNoArchiveChangeNothing)
{
    std::string const valid = ArchiveBuilder().add("a.txt", "abc", true).build();
    // The cuts hit different places: one byte off the end breaks the end record, 30 bytes keep no
    // more than the start of the first entry, and dropping the first 10 leaves the end record
    // whole but makes its stated offset 10 too large.
    std::string const blocks[] = {
        "",
        "not a zip archive at all",
        std::string(100, '\0'),
        valid.substr(0, valid.size() - 1),
        valid.substr(0, 30),
        valid.substr(10),
    };
    for (std::string const& block : blocks) {
        SCOPED_TRACE(block.size());
        fs::remove_all(home / "x");
        EXPECT_NE(unpack(block, "x/"), 0);
        EXPECT_EQ(filesBelow(home), std::vector<std::string>{});
    }
    // A request that was never sent has no archive to offer, and must give an error as well.
    Kiln::HttpRequest request;
    EXPECT_NE(Unzip::Unpack(request), 0);
}

TEST_F(ZipTest, AnArchiveDownloadedThroughTheManagerUnpacks)
{
    std::string const archive = ArchiveBuilder().add("pack/", "").add("pack/t.txt", "language pack", true).build();
    LoopbackHttpServer server;
    Ptr<Kiln::HttpRequest> request = new Kiln::HttpRequest;
    request->address = server.Url("/pack.zip").c_str();
    ASSERT_TRUE(Kiln::HttpManager::addRequest(request));
    auto exchange = server.Next();
    ASSERT_TRUE(exchange);
    exchange->answer(200, "OK", archive, "application/zip");
    // The limit turns an answer that never arrives into a failed test instead of an endless wait.
    auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!request->isFinished() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Kiln::HttpManager::update();
    // The manager is gone before the archive is read; the test's own Ptr keeps the request and its
    // received bytes alive.
    Kiln::HttpManager::DestroyInstance();
    ASSERT_FALSE(request->getError());
    EXPECT_EQ(Unzip::Unpack(*request), 0);
    EXPECT_EQ(filesBelow(home), (std::vector<std::string>{"pack/t.txt"}));
    EXPECT_EQ(readWholeFile(home / "pack/t.txt"), "language pack");
}

TEST_F(ZipTest, EveryDamagedByteGivesAnErrorOrTheTrueContent)
{
    std::string const content = "language pack line\n" + patternBytes(600);
    std::string const valid = ArchiveBuilder().add("pack/", "").add("pack/t.txt", content, true).build();
    for (size_t i = 0; i < valid.size(); ++i) {
        // Flips the lowest bit, the highest bit, then all eight. No mask is zero, so each damaged
        // copy differs from the valid archive in exactly one byte.
        for (unsigned char flip : {0x01u, 0x80u, 0xffu}) {
            std::string damaged = valid;
            damaged[i] = static_cast<char>(damaged[i] ^ flip);
            fs::remove_all(home / "x");
            if (unpack(damaged, "x/") != 0)
                continue;
            // Accepted: then every file written holds its entry's true bytes. A damaged name
            // may place the file elsewhere in the folder, or turn the folder entry (5
            // characters, no bytes) into an empty file.
            for (std::string const& written : filesBelow(home / "x")) {
                // "pack/" has 5 characters and "pack/t.txt" has 10. Flipping the lowest bit of the
                // slash gives "pack.", which no longer names a folder and may be written as an
                // empty file.
                std::string const expected = written.size() == 5 ? std::string() : content;
                EXPECT_EQ(slurp(home / "x" / written), expected) << "byte " << i << " " << written;
            }
        }
    }
    // One check after the loop is enough, because the loop clears only x and a stray file from any
    // round would still be there.
    EXPECT_EQ(strayOutsideHome(), std::vector<std::string>{});
}

TEST_F(ZipTest, WrapperReadsNoMoreThanAForgedSizeAllows)
{
    ArchiveBuilder::Entry entry;
    entry.name = "big";
    entry.data = "short";
    // States 2147483647 bytes for an entry of 5. The reader has to stop where the data ends and
    // pass on just those 5.
    entry.statedSize = 0x7fffffff;
    plant("forged.zip", ArchiveBuilder().add(entry).build());
    ziputils::unzipper in;
    ASSERT_TRUE(in.open((home / "forged.zip").c_str()));
    ASSERT_TRUE(in.openEntry("big"));
    std::ostringstream out;
    in >> out;
    EXPECT_EQ(out.str(), "short");
}

}  // namespace
