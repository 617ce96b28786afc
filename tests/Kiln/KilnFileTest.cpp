#include "Kiln/KilnFile.h"
#include "Kiln/Network/KilnHttpManager.h"
#include "Kiln/Network/KilnHttpRequest.h"

#include "LoopbackHttpServer.h"
#include "PlatformFixture.h"

#include "s3eCallbacks.h"
#include "s3eConfig.h"
#include "s3eDevice.h"
#include "s3eError.h"
#include "s3eFile.h"
#include "s3eTimer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using Kiln::File;
using Kiln::FilePathComponents;
using Kiln::String;

namespace {

// The device, file and timer modules over a documents folder of the test's own.
class FileTest : public PlatformFixture {
protected:
    void SetUp() override { bringUp(Options{false, true}); }

    void TearDown() override
    {
        // The manager goes while the platform modules are still up. Tests that never create one
        // reach this call too.
        Kiln::HttpManager::DestroyInstance();
        PlatformFixture::TearDown();
    }
};

// The data pointer given to setOnAvailable must be the address of an AvailableLog, because record
// casts it back unchecked.
struct AvailableLog {
    int calls = 0;
    File* file = nullptr;

    static void record(File* file, void* data)
    {
        AvailableLog* log = static_cast<AvailableLog*>(data);
        ++log->calls;
        log->file = file;
    }
};

// Byte i is (i * 31 + 7) mod 256, so the run starts 7, 38, 69 and wraps at i = 9 to 30.
// Neighbouring bytes differ, which makes a piece shifted by one byte show up in the comparison.
std::vector<char> pattern(size_t size)
{
    std::vector<char> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 31 + 7) & 0xff);
    return bytes;
}

TEST_F(FileTest, WriteThenReadRoundTripThroughRam)
{
    std::vector<char> const data = pattern(3000);
    // Pieces around the platform's 512-byte buffer: under, at and over it.
    int const pieces[] = {1, 511, 512, 513, 1, 1000, 462};

    {
        File out;
        AvailableLog log;
        out.setOnAvailable(&AvailableLog::record, &log);
        ASSERT_TRUE(out.open("ram://round.bin", "wb"));
        EXPECT_TRUE(out.isAvailable());
        EXPECT_EQ(log.calls, 1);
        EXPECT_EQ(log.file, &out);
        int offset = 0;
        // The pieces end at offsets 1, 512, 1024, 1537, 1538, 2538 and 3000, so writes both meet
        // and straddle multiples of 512.
        for (int piece : pieces) {
            ASSERT_TRUE(out.write(data.data() + offset, piece));
            offset += piece;
        }
        ASSERT_EQ(offset, 3000);
        // Position and size are asked before close, so they must count every byte accepted so far,
        // whether or not it has left a buffer.
        EXPECT_EQ(out.tell(), 3000);
        EXPECT_EQ(out.getFileSize(), 3000);
        out.close();
        EXPECT_FALSE(out.isOpen());
        EXPECT_TRUE(out.isAvailable());  // closing leaves the flag
        EXPECT_FALSE(out.write(data.data(), 1));
    }
    EXPECT_EQ(slurp("round.bin"), std::string(data.begin(), data.end()));

    File in("ram://round.bin");
    // A null path means the name given to the constructor; the mode still has to be passed.
    ASSERT_TRUE(in.open(nullptr, "rb"));
    EXPECT_STREQ(in.getFileName().c_str(), "ram://round.bin");
    ASSERT_EQ(in.getFileSize(), 3000);
    std::vector<char> back(3000);
    int offset = 0;
    for (int piece : pieces) {
        ASSERT_TRUE(in.read(back.data() + offset, piece));
        offset += piece;
    }
    EXPECT_EQ(back, data);

    // A seek also has to drop whatever the sequential reads left buffered: the position was 3000,
    // and the next byte read must be the one at 1000.
    ASSERT_TRUE(in.seek(1000, S3E_FILESEEK_SET));
    EXPECT_EQ(in.tell(), 1000);
    char one = 0;
    ASSERT_TRUE(in.read(&one, 1));
    EXPECT_EQ(one, data[1000]);
    // One back from the end is offset 2999, the last byte. The same -1 counted from the start
    // would lie before the file and is refused below.
    ASSERT_TRUE(in.seek(-1, S3E_FILESEEK_END));
    ASSERT_TRUE(in.read(&one, 1));
    EXPECT_EQ(one, data[2999]);
    EXPECT_FALSE(in.seek(-1, S3E_FILESEEK_SET));
}

TEST_F(FileTest, MissingFileGivesErrorTwo)
{
    File f;
    AvailableLog log;
    f.setOnAvailable(&AvailableLog::record, &log);
    // A local open that fails neither raises the flag nor calls back. A failed download does both,
    // so the callback alone does not tell the two kinds of source apart.
    EXPECT_FALSE(f.open("ram://missing.bin", "rb"));
    EXPECT_EQ(f.getError(), File::ERROR_OPEN_FAILED);
    EXPECT_FALSE(f.isAvailable());
    EXPECT_FALSE(f.isOpen());
    EXPECT_EQ(log.calls, 0);

    char buffer[4];
    // Without a handle the calls report failure in their own type: false from read, write and
    // seek, -1 from tell and getFileSize.
    EXPECT_FALSE(f.read(buffer, 4));
    EXPECT_FALSE(f.write(buffer, 4));
    EXPECT_FALSE(f.seek(0, S3E_FILESEEK_SET));
    EXPECT_EQ(f.tell(), -1);
    EXPECT_EQ(f.getFileSize(), -1);

    // No stored name at all.
    File unnamed;
    // A null path with no stored name ends in the same error as a missing file.
    EXPECT_FALSE(unnamed.open(nullptr, "rb"));
    EXPECT_EQ(unnamed.getError(), File::ERROR_OPEN_FAILED);
}

TEST_F(FileTest, OpeningAnOpenFileKeepsTheFirstHandle)
{
    plant("twice.txt", "abcdef");
    File f;
    ASSERT_TRUE(f.open("ram://twice.txt", "rb"));
    s3eFile* const first = f.getHandle();
    // The refusal changes the error and the flag but must leave the handle alone; otherwise the
    // first one would be lost and the read below would not start at "ab".
    EXPECT_FALSE(f.open("ram://twice.txt", "rb"));
    EXPECT_EQ(f.getError(), File::ERROR_ALREADY_OPEN);
    EXPECT_EQ(f.getHandle(), first);
    EXPECT_FALSE(f.isAvailable());  // the failed open cleared it
    // Zero-filled, so that two bytes read leave a terminator in the third for the string
    // comparison.
    char text[3] = {};
    EXPECT_TRUE(f.read(text, 2));
    EXPECT_STREQ(text, "ab");
}

TEST_F(FileTest, LocalPathWithoutModeGivesErrorFour)
{
    plant("nomode.txt", "x");
    File f;
    // The file exists, so the null mode is the only reason to fail. Downloads accept a null mode,
    // as the http tests show.
    EXPECT_FALSE(f.open("ram://nomode.txt", nullptr));
    EXPECT_EQ(f.getError(), File::ERROR_NO_MODE);
    EXPECT_FALSE(f.isOpen());
}

TEST_F(FileTest, ShortReadClosesTheFile)
{
    plant("short.bin", "0123456789");
    File f;
    ASSERT_TRUE(f.open("ram://short.bin", "rb"));
    char buffer[32];
    EXPECT_TRUE(f.read(buffer, 4));
    // A read is all or nothing: with 4 of 10 bytes taken, asking for 20 fails and closes the file.
    // The one-byte read after it fails because the file is closed, although the request is small.
    EXPECT_FALSE(f.read(buffer, 20));  // only 6 are left
    EXPECT_FALSE(f.isOpen());
    EXPECT_FALSE(f.read(buffer, 1));
    EXPECT_FALSE(f.write(buffer, 1));
    EXPECT_EQ(f.tell(), -1);

    // Open again: it reads from the start.
    ASSERT_TRUE(f.open("ram://short.bin", "rb"));
    // Reading exactly to the end is a full read and succeeds. The same object was opened again
    // without a call to close.
    EXPECT_TRUE(f.read(buffer, 10));
    EXPECT_EQ(std::memcmp(buffer, "0123456789", 10), 0);
}

TEST_F(FileTest, EmptyFileReadsWholeAsNothing)
{
    File::fileCreateEmpty("ram://empty.dat");
    File f;
    ASSERT_TRUE(f.open("ram://empty.dat", "rb"));
    EXPECT_EQ(f.getFileSize(), 0);
    char buffer[1];
    // Zero bytes from an empty file is a complete read, so it succeeds and the file stays open; a
    // single byte would already be a short read.
    EXPECT_TRUE(f.read(buffer, 0));
    EXPECT_TRUE(f.isOpen());
    EXPECT_FALSE(f.read(buffer, 1));
    EXPECT_FALSE(f.read(buffer, -1));
}

TEST_F(FileTest, MemoryBlocksCannotBeOpened)
{
    char block[8] = "memory!";
    File f;
    AvailableLog log;
    f.setOnAvailable(&AvailableLog::record, &log);
    // The length 8 takes in the terminator of the seven-letter text.
    EXPECT_FALSE(f.open(block, 8));
    EXPECT_EQ(f.getError(), File::ERROR_OPEN_FAILED);
    // isFromMemory tells which kind of source was asked for, not that it opened: it is true here
    // beside an error, a null content and a length of -1.
    EXPECT_TRUE(f.isFromMemory());
    EXPECT_FALSE(f.isAvailable());
    EXPECT_EQ(log.calls, 0);
    EXPECT_EQ(f.getContent(), nullptr);
    EXPECT_EQ(f.getContentLength(), -1);
}

TEST_F(FileTest, PathOperations)
{
    plant("a.txt", "content");
    EXPECT_TRUE(File::fileExists("ram://a.txt"));
    EXPECT_TRUE(File::fileExists("a.txt"));  // drive-less paths find the documents folder
    EXPECT_FALSE(File::fileExists("ram://b.txt"));
    EXPECT_GT(File::getLastModTime("ram://a.txt"), 0);
    // -1 stands for a missing file, so a caller must test for it before comparing times.
    EXPECT_EQ(File::getLastModTime("ram://b.txt"), -1);

    // Rename reports success as 0, while fileDelete and fileExists report it as true; the results
    // cannot be tested in the same way.
    EXPECT_EQ(File::fileRename("ram://a.txt", "ram://b.txt"), 0);
    EXPECT_FALSE(File::fileExists("ram://a.txt"));
    EXPECT_EQ(slurp("b.txt"), "content");

    plant("c.txt", "other");
    EXPECT_NE(File::fileRename("ram://c.txt", "ram://b.txt"), 0);  // never onto a file
    EXPECT_EQ(slurp("b.txt"), "content");

    // Creating an empty file over an existing one succeeds and drops its content: b.txt held
    // "content" until here.
    File::fileCreateEmpty("ram://b.txt");
    EXPECT_TRUE(File::fileExists("ram://b.txt"));
    EXPECT_EQ(slurp("b.txt"), "");
    File::fileCreateEmpty("ram://marker");
    EXPECT_TRUE(File::fileExists("ram://marker"));

    EXPECT_TRUE(File::fileDelete("ram://b.txt"));
    EXPECT_FALSE(File::fileExists("ram://b.txt"));
    // Deleting a file that is already gone reports false.
    EXPECT_FALSE(File::fileDelete("ram://b.txt"));
}

TEST_F(FileTest, PathsStayInsideTheirDrive)
{
    File f;
    EXPECT_FALSE(f.open("ram://../escape.txt", "wb"));
    // This path starts inside the drive: "a" goes one level down, the first ".." returns to the
    // root and the second leaves it. Looking only at the start of the path would miss it.
    EXPECT_FALSE(f.open("ram://a/../../escape.txt", "wb"));
    File::fileCreateEmpty("ram://../escape-marker");
    // Looks at the folder above the drive through the standard library, independently of the file
    // class being tested.
    EXPECT_FALSE(std::filesystem::exists(home.parent_path() / "escape.txt"));
    EXPECT_FALSE(std::filesystem::exists(home.parent_path() / "escape-marker"));
    EXPECT_FALSE(File::fileExists("../escape-marker"));
}

TEST_F(FileTest, RealPaths)
{
    plant("song.ogg", "ogg");
    EXPECT_STREQ(File::getRealPath("ram://song.ogg").c_str(), (home / "song.ogg").c_str());
    // Not there yet: where it would be in the documents folder.
    EXPECT_STREQ(File::getRealPath("later.ogg").c_str(), (home / "later.ogg").c_str());
    // The "music" folder has not been created; the path is still formed, since nothing has to
    // exist for the answer.
    EXPECT_STREQ(File::getRealPath("music/later.ogg").c_str(), (home / "music/later.ogg").c_str());
    // Never a host path outside it.
    EXPECT_STREQ(File::getRealPath("../outside.ogg").c_str(), "");
    EXPECT_STREQ(File::getRealPath("a/../../outside.ogg").c_str(), "");
    // Backslashes separate folders as well, so this is the same climb as the line above. An empty
    // string is the sign of refusal, and null gives it too.
    EXPECT_STREQ(File::getRealPath("a\\..\\..\\outside.ogg").c_str(), "");
    EXPECT_STREQ(File::getRealPath(nullptr).c_str(), "");
}

TEST_F(FileTest, XmlLibraryFileFunctions)
{
    s3eFile* out = pugi_fopen("ram://doc.xml", "wb");
    ASSERT_NE(out, nullptr);
    // The result counts items, not bytes: 3 items of 4 bytes are the 12 characters of the text.
    EXPECT_EQ(pugi_fwrite("<a/><b/><c/>", 4, 3, out), 3ul);
    EXPECT_EQ(pugi_fclose(out), 0);
    EXPECT_EQ(slurp("doc.xml"), "<a/><b/><c/>");

    s3eFile* in = pugi_fopen("ram://doc.xml", "rb");
    ASSERT_NE(in, nullptr);
    char buffer[32] = {};
    // Asks for 5 items of 4 bytes where 12 bytes exist and gets the 3 whole ones. Unlike
    // File::read, coming up short is no failure here and the handle stays valid for closing.
    EXPECT_EQ(pugi_fread(buffer, 4, 5, in), 3ul);
    EXPECT_STREQ(buffer, "<a/><b/><c/>");
    EXPECT_EQ(pugi_fclose(in), 0);

    EXPECT_EQ(pugi_fopen("ram://none.xml", "rb"), nullptr);
    // The error was left by the failed open just above, which returned no handle to ask about, so
    // null is passed.
    EXPECT_NE(pugi_ferror(nullptr), 0);
    EXPECT_EQ(pugi_ferror(nullptr), 0);  // reading the error clears it
}

// A download the transport refuses ends at once with error 5, waiting or not, with or
// without a manager: the waiting open must not poll for ever.
TEST_F(FileTest, ADownloadThatCannotStartFailsAtOnce)
{
    for (bool manager : {false, true}) {
        SCOPED_TRACE(manager);
        // Starts each round without a manager; the second round then creates its own.
        Kiln::HttpManager::DestroyInstance();
        if (manager)
            Kiln::HttpManager::CreateInstance();
        File f;
        AvailableLog log;
        f.setOnAvailable(&AvailableLog::record, &log);
        // A waiting loop has to read the clock to know its limit, so the number of reads shows
        // whether there was one.
        uint64_t const reads = FakeClock::reads;
        // The bracket around the host is never closed, which makes the address malformed and keeps
        // the request from starting.
        EXPECT_FALSE(f.open("http://[::1/levels.yaml", "rb", true));
        EXPECT_LT(FakeClock::reads - reads, 10u) << "no polling";
        EXPECT_EQ(f.getError(), File::ERROR_DOWNLOAD_FAILED);
        // Available means finished, not succeeded: the flag and the callback come with the
        // failure, and the caller has to look at getError.
        EXPECT_TRUE(f.isAvailable());
        EXPECT_TRUE(f.isFromMemory());
        EXPECT_EQ(log.calls, 1);
        EXPECT_EQ(f.getContent(), nullptr);
        EXPECT_EQ(f.getContentLength(), -1);

        File g;
        AvailableLog later;
        g.setOnAvailable(&AvailableLog::record, &later);
        // Without waiting, open returns true even though the download has already failed by the
        // time it returns. The upper-case scheme is taken as http as well.
        EXPECT_TRUE(g.open("HTTPS://[::1/news", nullptr));
        EXPECT_TRUE(g.isAvailable());
        EXPECT_EQ(g.getError(), File::ERROR_DOWNLOAD_FAILED);
        EXPECT_EQ(later.calls, 1);
        // A later update must not report the same failure again. In the first round it also runs
        // with no manager in place.
        Kiln::HttpManager::update();
        EXPECT_EQ(later.calls, 1);
    }
}

// Downloads from a loopback server of the test's own.
class FileDownloadTest : public FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        Kiln::HttpManager::CreateInstance();
    }
    void TearDown() override
    {
        // Destroying a thread that is still joinable ends the process, so a test that left early
        // through an ASSERT is joined here.
        if (serving.joinable())
            serving.join();
        // The limit is shared by all files, so a changed value would carry over into later tests.
        File::setDownloadWaitLimitMs(File::kDefaultDownloadWaitLimitMs);
        FileTest::TearDown();
    }
    // Answers the next request on a thread of its own; the request's target is kept.
    void serve(int status, std::string content)
    {
        // Status and content are copied into the thread, because serve returns before the request
        // arrives. Next may hand back nothing, in which case the thread simply ends.
        serving = std::thread([this, status, content] {
            if (auto exchange = server.Next()) {
                target = exchange->target;
                exchange->answer(status, "Status", content);
            }
        });
    }
    LoopbackHttpServer server;
    std::thread serving;
    // Written on the serving thread; join it before reading this.
    std::string target;
};

TEST_F(FileDownloadTest, AWaitingOpenReturnsWithTheBody)
{
    // The virtual clock moves with every read: the wait must not run out before loopback
    // has answered.
    File::setDownloadWaitLimitMs(600000);
    // The length is given because of the zero in the middle: 10 characters up to the line break,
    // the zero and "tail" make 15. Built from the literal alone, the string would stop after 10.
    std::string const body("levels: 3\n\0tail", 15);
    // The answering thread has to be started first, since the waiting open blocks this one until
    // the body is there.
    serve(200, body);
    File f;
    AvailableLog log;
    f.setOnAvailable(&AvailableLog::record, &log);
    // The platform opens no memory files: the body is there, a handle over it is not, and
    // the open reports that (error 2).
    EXPECT_FALSE(f.open(server.Url("/levels.yaml?v=2").c_str(), "rb", true));
    serving.join();
    EXPECT_EQ(target, "/levels.yaml?v=2");
    EXPECT_EQ(f.getError(), File::ERROR_OPEN_FAILED);
    EXPECT_TRUE(f.isAvailable());
    EXPECT_EQ(log.calls, 1);
    ASSERT_EQ(f.getContentLength(), 15);
    EXPECT_EQ(std::string(f.getContent(), 15), body);

    // Again, with a request of its own: the first one has run.
    serve(200, "second");
    // The null path repeats the stored address. The callback count grows to 2 and the new body
    // replaces the old one.
    f.open(nullptr, nullptr, true);
    EXPECT_EQ(log.calls, 2);
    EXPECT_STREQ(f.getContent(), "second");
}

TEST_F(FileDownloadTest, WithoutWaitingTheFileIsAvailableAfterTheFrameThatSawTheAnswer)
{
    serve(404, "gone");
    File f;
    AvailableLog log;
    f.setOnAvailable(&AvailableLog::record, &log);
    ASSERT_TRUE(f.open(server.Url("/news").c_str(), nullptr));
    // Nothing is delivered until update runs on this thread, so the flag is down even if the
    // server has already answered.
    EXPECT_FALSE(f.isAvailable());
    serving.join();
    // Measured on the host's real clock, not the virtual one, so a lost answer fails the test
    // after ten seconds instead of hanging it.
    auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!f.isAvailable() && std::chrono::steady_clock::now() < end) {
        Kiln::HttpManager::update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(f.isAvailable());
    EXPECT_EQ(log.calls, 1);
    // A status is no transport failure: the caller judges it.
    EXPECT_NE(f.getError(), File::ERROR_DOWNLOAD_FAILED);
    EXPECT_STREQ(f.getContent(), "gone");
}

TEST_F(FileDownloadTest, AWaitingOpenGivesUpAtItsLimit)
{
    File::setDownloadWaitLimitMs(200);
    std::unique_ptr<LoopbackHttpServer::Exchange> held;
    // Takes the request and leaves it unanswered. The thread writes to a local variable by
    // reference, so it must be joined before that variable is used or goes out of scope.
    serving = std::thread([this, &held] { held = server.Next(); });
    File f;
    EXPECT_FALSE(f.open(server.Url("/never").c_str(), "rb", true));
    EXPECT_EQ(f.getError(), File::ERROR_DOWNLOAD_FAILED);
    EXPECT_TRUE(f.isAvailable());
    serving.join();
    // The request may have been given up before it reached the server.
    if (held)
        held->answer(200, "OK", "too late");
    // Gives the late answer its chance to be delivered; the content must stay null.
    Kiln::HttpManager::update();
    EXPECT_EQ(f.getContent(), nullptr) << "the given-up request completes nothing";
}

TEST_F(FileDownloadTest, AFileDestroyedDuringItsDownloadIsNotCalled)
{
    AvailableLog log;
    std::unique_ptr<LoopbackHttpServer::Exchange> held;
    {
        File f;
        f.setOnAvailable(&AvailableLog::record, &log);
        EXPECT_TRUE(f.open(server.Url("/gone").c_str(), "rb"));
        // Returns once the request has arrived, so the file dies at the end of this block with its
        // download under way.
        held = server.Next();
    }
    ASSERT_TRUE(held);
    held->answer(200, "OK", "late");
    // Twenty short rounds let the late answer come in. The log was declared outside the block, so
    // a wrong callback would be counted instead of writing to a dead object.
    for (int i = 0; i < 20; ++i) {
        Kiln::HttpManager::update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(log.calls, 0);
}

TEST(FilePaths, IsHttp)
{
    struct Case {
        char const* path;
        bool expected;
    };
    Case const cases[] = {
        {"http:", false},       {"https://a.b", true},  {"http://a.b", true},    {"http://a", false},
        {"HTTP://x.yz", true},  {"HTTPS://x.y", true},  {"Http://x.yz", false},  {"ftp://x.y.z", false},
        {"httpx//a.bc", false}, {"httpsx:a.bc", false}, {"ram://http:x", false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(File::isHttp(c.path, static_cast<int>(std::strlen(c.path))), c.expected) << c.path;
    // The length given decides, not the text's.
    EXPECT_FALSE(File::isHttp("http://a.b.c", 9));
    // Null is refused even with a length that would do for a real address.
    EXPECT_FALSE(File::isHttp(nullptr, 20));
}

TEST(FilePaths, IsFile)
{
    struct Case {
        char const* path;
        int length;
        bool expected;
    };
    // A dot must lie within the given length and the length must be at least 3: ".." is too short,
    // and "abc.d" cut to 3 is only "abc".
    Case const cases[] = {
        {"a.b", 3, true}, {"ab", 2, false},  {".ab", 3, true},    {"abc", 3, false}, {"dir/f.txt", 9, true},
        {"..", 2, false}, {"abc.", 4, true}, {"abc.d", 3, false}, {"x", 1, false},   {nullptr, 5, false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(File::isFile(c.path, c.length), c.expected) << (c.path ? c.path : "null");
}

TEST(FilePaths, GetFileType)
{
    struct Case {
        char const* path;
        char const* expected;
    };
    // The type is the text after the last dot in lower case, or the whole path if there is no dot.
    // Folders are not considered, so "dir.v2/Name" gives "v2/name". An empty path leaves the
    // output as it was, yet still returns true.
    Case const cases[] = {
        {"Data/Tiles.YAML", "yaml"}, {"README", "readme"}, {"a.tar.GZ", "gz"}, {"dir.v2/Name", "v2/name"},
        {".hidden", "hidden"},       {"noext.", ""},       {"", "unchanged"},
    };
    for (Case const& c : cases) {
        String type("unchanged");
        EXPECT_TRUE(File::getFileType(c.path, type));
        EXPECT_STREQ(type.c_str(), c.expected) << c.path;
    }
}

TEST(FilePaths, GetComponents)
{
    struct Case {
        char const* path;
        char const* directory;
        char const* name;
        char const* extension;
    };
    // "D", "N" and "E" are what the fields held before: parts that are not found stay.
    Case const cases[] = {
        {"dir/sub/name.ext", "dir/sub", "name", "ext"},
        {"name.ext", "D", "name", "ext"},
        {"README", "D", "N", "README"},
        {".profile", "D", "N", "profile"},
        {"/root.txt", "D", "root", "txt"},
        {"a\\b\\c.d", "a\\b", "c", "d"},
        {"dir.v2/name", "D", "dir", "v2/name"},
        {"dir/.hidden", "dir", "", "hidden"},
        {"rom://data/x.yaml", "rom://data", "x", "yaml"},
        {"", "D", "N", ""},
    };
    // The last dot is looked for in the whole path, so "dir.v2/name" splits into "dir" and
    // "v2/name" with no directory found. Without a dot everything becomes the extension, as with
    // "README". A slash in first place gives no directory, so "/root.txt" keeps "D".
    for (Case const& c : cases) {
        FilePathComponents parts;
        parts.directory = "D";
        parts.name = "N";
        parts.extension = "E";
        File::getComponents(c.path, parts);
        EXPECT_STREQ(parts.directory.c_str(), c.directory) << c.path;
        EXPECT_STREQ(parts.name.c_str(), c.name) << c.path;
        EXPECT_STREQ(parts.extension.c_str(), c.extension) << c.path;
    }
}

TEST(HttpErrors, Names)
{
    EXPECT_STREQ(Kiln::httpErrorToString(Kiln::HTTP_ERROR_SUCCESS), "Success");
    EXPECT_STREQ(Kiln::httpErrorToString(Kiln::HTTP_ERROR_FAILED), "Error");
    // Numbers above and below the known errors get a fixed text, so the result can be printed for
    // any of these values.
    EXPECT_STREQ(Kiln::httpErrorToString(static_cast<Kiln::HttpError>(7)), "<unknown_http_error>");
    EXPECT_STREQ(Kiln::httpErrorToString(static_cast<Kiln::HttpError>(-1)), "<unknown_http_error>");
}

}  // namespace
