// Open files: handles, modes, the shared buffer, text mode, positions and flushing.
#include "s3eFileTestFixture.h"
#include "TraceCapture.h"

#include "s3eError.h"
#include "s3eFile.h"
#include "SkipUnlessCi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Adds nothing to the base fixture but the name of the suite. What put stores below ram/ is what
// an open without a drive name finds.
class FileHandlesTest : public FileFixture {};

// A handle is a number in the shape of a pointer and is never dereferenced here; the tests compare
// it as an integer.
uintptr_t value(s3eFile* f)
{
    return (uintptr_t)f;
}

TEST_F(FileHandlesTest, HandlesRunFrom1000To1127AndThenRunOut)
{
    put("ram/h.txt", "h");
    std::vector<s3eFile*> open;
    // The range from 1000 to 1127 has 128 values. One file can fill all the slots because many
    // readers may share a path.
    for (int i = 0; i < S3E_FILE_MAX_HANDLES; ++i) {
        s3eFile* f = s3eFileOpen("h.txt", "rb");
        ASSERT_NE(f, nullptr) << i;
        EXPECT_GE(value(f), 1000u);
        EXPECT_LE(value(f), 1127u);
        open.push_back(f);
    }
    EXPECT_EQ(s3eFileOpen("h.txt", "rb"), nullptr);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_TOO_MANY);

    // A freed slot is found by the rotating search.
    EXPECT_EQ(s3eFileClose(open[5]), S3E_RESULT_SUCCESS);
    // Only one slot is free at this point, so the search has to go round until it reaches it,
    // wherever it starts.
    s3eFile* again = s3eFileOpen("h.txt", "rb");
    EXPECT_EQ(value(again), value(open[5]));
    // The value in open[5] is valid again, as the new handle got the same number, so this loop
    // closes that one too.
    for (s3eFile* f : open)
        s3eFileClose(f);
    EXPECT_EQ(s3eFileClose(open[0]), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_PARAM);

    // With room everywhere the next open takes the next slot in rotation, not the freed one.
    s3eFile* a = s3eFileOpen("h.txt", "rb");
    s3eFileClose(a);
    // The search goes on behind the last slot given out: after 1005 comes 1006, and after 1127 it
    // wraps round to 1000. A stale handle is thus not reused at once.
    s3eFile* b = s3eFileOpen("h.txt", "rb");
    EXPECT_EQ(value(b), value(a) == 1127 ? 1000u : value(a) + 1);
    s3eFileClose(b);
}

TEST_F(FileHandlesTest, InvalidHandlesAreRefused)
{
    char c;
    // Null, the value just below the range, the first slot while nothing is open, the value just
    // past the range and one far away.
    for (uintptr_t v : {uintptr_t(0), uintptr_t(999), uintptr_t(1000), uintptr_t(1128), uintptr_t(0x7fff0000)}) {
        s3eFile* f = (s3eFile*)v;
        EXPECT_EQ(s3eFileRead(&c, 1, 1, f), 0u);
        EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_PARAM);
        EXPECT_EQ(s3eFileWrite(&c, 1, 1, f), 0u);
        // A bad handle counts as being at its end, so a loop that reads until the end of the file
        // stops.
        EXPECT_EQ(s3eFileEOF(f), 1);
        EXPECT_EQ(s3eFileTell(f), -1);
        EXPECT_EQ(s3eFileSeek(f, 0, S3E_FILESEEK_SET), S3E_RESULT_ERROR);
        EXPECT_EQ(s3eFileClose(f), S3E_RESULT_ERROR);
    }
    // Refused although the buffer is valid: the module's public interface does not offer files in
    // memory.
    EXPECT_EQ(s3eFileOpenFromMemory(&c, 1), nullptr);
}

TEST_F(FileHandlesTest, OneWriterOrManyReadersPerPath)
{
    put("ram/d.txt", "d");
    s3eFile* r1 = s3eFileOpen("d.txt", "rb");
    s3eFile* r2 = s3eFileOpen("d.txt", "r");
    ASSERT_NE(r1, nullptr);
    ASSERT_NE(r2, nullptr);
    // Updating counts as writing, so r+b is refused while the two readers are open.
    EXPECT_EQ(s3eFileOpen("d.txt", "r+b"), nullptr);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_ACCESS);
    s3eFileClose(r1);
    s3eFileClose(r2);
    // Succeeds only because both readers have been closed. From here on the writer keeps out other
    // writers and readers alike.
    s3eFile* w = s3eFileOpen("d.txt", "ab");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(s3eFileOpen("d.txt", "wb"), nullptr);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_ACCESS);
    EXPECT_EQ(s3eFileOpen("d.txt", "rb"), nullptr);
    s3eFileClose(w);
}

TEST_F(FileHandlesTest, ModeStrings)
{
    put("ram/m.txt", "m");
    // Each handle is closed before the next open, since a writing mode would otherwise block the
    // modes after it.
    for (const char* mode : {"r", "rt", "rb", "r+", "rb+", "r+b", "rbU", "w", "wt", "wb", "w+", "ab", "a+b", "a"}) {
        s3eFile* f = s3eFileOpen("m.txt", mode);
        EXPECT_NE(f, nullptr) << mode;
        s3eFileClose(f);
    }
    // The wrong forms include a mode that does not start with r, w or a, a letter given twice, and
    // t together with b.
    for (const char* mode : {"", "q", "x", "rbb", "r+x", "br", "rUU", "wtb"}) {
        EXPECT_EQ(s3eFileOpen("m.txt", mode), nullptr) << mode;
        EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_INVALID_MODE) << mode;
    }
    // A missing mode is a bad parameter, told apart from a string that cannot be understood.
    EXPECT_EQ(s3eFileOpen("m.txt", nullptr), nullptr);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_PARAM);
}

// One file as stored and as text mode should deliver it; binary mode must give back the stored
// bytes unchanged.
struct TextCase {
    const char* name;
    std::string stored;
    std::string text;  // as "r" reads it
};

// CR LF becomes LF; a lone CR stays; a CR that ends the file is dropped. The cases put
// the pair across the 512-byte refill of the shared buffer too.
TEST_F(FileHandlesTest, TextModeFoldsCrLf)
{
    // After 511 bytes the CR is the last byte of a full 512-byte buffer, so whether an LF follows
    // is known only after the next refill.
    const std::string x511(511, 'x');
    // The same idea for a read of 4096 bytes: the CR is the last byte that such a read takes.
    const std::string x4095(4095, 'y');
    // Only the CR directly before an LF goes. In CR CR LF the first CR stays and the second folds,
    // and in q CR CR the first stays while the last is dropped as the end of the file.
    const std::vector<TextCase> cases = {
        {"mixed", "A\r\nB\rC\r", "A\nB\rC"},
        {"doubled", "a\r\r\nb", "a\r\nb"},
        {"pair across the refill", x511 + "\r\nY", x511 + "\nY"},
        {"lone CR before the refill", x511 + "\rZ", x511 + "\rZ"},
        {"CR ending a full buffer", x511 + "\r", x511},
        {"pairs in a row", "\r\n\r\n\r\r\n", "\n\n\r\n"},
        {"CR CR at the end", "q\r\r", "q\r"},
        {"pair across a large read", x4095 + "\r\n" + x511 + "\r\nE", x4095 + "\n" + x511 + "\nE"},
        {"lone CR ending a large read", x4095 + "\r" + x511, x4095 + "\r" + x511},
        {"CR pair after a large read", x4095 + "\r\r\n", x4095 + "\r\n"},
    };
    // Reads of these sizes: within the shared buffer, across it, and straight from the file.
    const uint32 chunkSizes[] = {2, 3, 511, 512, 513, 4096, 5000};
    for (const TextCase& c : cases) {
        put("ram/t.txt", c.stored);
        EXPECT_EQ(readAll("t.txt", "r"), c.text) << c.name;
        EXPECT_EQ(readAll("t.txt", "rt"), c.text) << c.name;
        EXPECT_EQ(readAll("t.txt", "rb"), c.stored) << c.name;

        // One byte at a time: the byte held back after a CR carries over between calls.
        s3eFile* f = s3eFileOpen("t.txt", "r");
        ASSERT_NE(f, nullptr);
        std::string bytes, chars;
        char ch;
        while (s3eFileRead(&ch, 1, 1, f) == 1)
            bytes += ch;
        EXPECT_EQ(bytes, c.text) << c.name;
        // Besides moving the position, the seek has to clear the end-of-file state and forget a
        // byte held back, or the second pass would not give the same text.
        EXPECT_EQ(s3eFileSeek(f, 0, S3E_FILESEEK_SET), S3E_RESULT_SUCCESS);
        for (int32 g = s3eFileGetChar(f); g >= 0; g = s3eFileGetChar(f))
            chars += (char)g;
        EXPECT_EQ(chars, c.text) << c.name;
        s3eFileClose(f);

        // Reads of many bytes at once give the same text, and only the last one falls short.
        for (uint32 size : chunkSizes) {
            s3eFile* g = s3eFileOpen("t.txt", "r");
            ASSERT_NE(g, nullptr);
            std::string text;
            std::vector<char> chunk(size);
            for (;;) {
                const uint32 n = s3eFileRead(chunk.data(), 1, size, g);
                text.append(chunk.data(), n);
                // A short read is taken as the end. If folding a pair made a read in the middle
                // come back short, the loop would stop early and the comparison below would fail.
                if (n < size)
                    break;
            }
            EXPECT_EQ(text, c.text) << c.name << ", reads of " << size;
            // Holds as well when the text is a multiple of the size: 511 characters read by 511
            // take one full read and then one of 0.
            EXPECT_TRUE(s3eFileEOF(g)) << c.name << ", reads of " << size;
            s3eFileClose(g);
        }
    }
    // Writing is never converted.
    EXPECT_TRUE(writeAll("w.txt", "a\r\nb\n", "w"));
    EXPECT_EQ(host("ram/w.txt"), "a\r\nb\n");
}

// Sizes around the 512-byte buffer: small reads and writes go through it, large ones
// straight to the file; the content must come out the same whichever way it went.
TEST_F(FileHandlesTest, BufferedReadsAndWritesAcrossTheBufferBoundary)
{
    std::string data;
    // The letters repeat every 26 bytes, and 512 is no multiple of 26, so a block lost, doubled or
    // written one buffer too far shows up in the comparison.
    for (int i = 0; i < 3000; ++i)
        data += (char)('a' + (i * 7) % 26);
    for (uint32 chunk : {1u, 7u, 511u, 512u, 513u, 1000u}) {
        s3eFile* w = s3eFileOpen("b.dat", "wb");
        ASSERT_NE(w, nullptr);
        for (size_t at = 0; at < data.size(); at += chunk) {
            // The last piece may be shorter: in steps of 7, 428 writes cover 2996 bytes and the
            // last one has 4.
            const uint32 n = (uint32)std::min<size_t>(chunk, data.size() - at);
            ASSERT_EQ(s3eFileWrite(data.data() + at, 1, n, w), n);
        }
        // Checked before the close, so the position must include bytes that are still in the
        // buffer.
        EXPECT_EQ(s3eFileTell(w), (int32)data.size()) << chunk;
        EXPECT_EQ(s3eFileClose(w), S3E_RESULT_SUCCESS);
        // The host's file is compared only after the close, because until then its end may still
        // be in the buffer.
        EXPECT_EQ(host("ram/b.dat"), data) << chunk;

        s3eFile* r = s3eFileOpen("b.dat", "rb");
        ASSERT_NE(r, nullptr);
        std::string back;
        std::vector<char> buf(chunk);
        uint32 n;
        // A short last piece is still appended; only a read of 0 ends the loop.
        while ((n = s3eFileRead(buf.data(), 1, chunk, r)) > 0)
            back.append(buf.data(), n);
        EXPECT_EQ(back, data) << chunk;
        EXPECT_EQ(s3eFileEOF(r), 1);
        s3eFileClose(r);
    }
}

TEST_F(FileHandlesTest, TwoFilesTakeTheBufferInTurn)
{
    s3eFile* a = s3eFileOpen("a.dat", "wb");
    s3eFile* b = s3eFileOpen("b.dat", "wb");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    std::string wantA, wantB;
    // Each write goes to the other file than the one before, so the buffer changes hands 600
    // times, and each time the waiting bytes must reach their own file first. The pieces differ in
    // text and length, so a mix-up cannot go unnoticed.
    for (int i = 0; i < 300; ++i) {
        const std::string pa = "A" + std::to_string(i) + ",";
        const std::string pb = "b" + std::to_string(i * 3) + ";";
        ASSERT_EQ(s3eFileWrite(pa.data(), 1, (uint32)pa.size(), a), pa.size());
        ASSERT_EQ(s3eFileWrite(pb.data(), 1, (uint32)pb.size(), b), pb.size());
        wantA += pa;
        wantB += pb;
    }
    s3eFileClose(a);
    s3eFileClose(b);
    EXPECT_EQ(host("ram/a.dat"), wantA);
    EXPECT_EQ(host("ram/b.dat"), wantB);

    // Reading both in turn, in small pieces.
    a = s3eFileOpen("a.dat", "rb");
    b = s3eFileOpen("b.dat", "rb");
    std::string gotA, gotB;
    char buf[5];
    uint32 na, nb;
    // Each file must resume where its last read ended, even though the buffer had read further
    // ahead. The files have 1390 and 1462 bytes, so the loop goes on until both return nothing.
    do {
        na = s3eFileRead(buf, 1, sizeof(buf), a);
        gotA.append(buf, na);
        nb = s3eFileRead(buf, 1, sizeof(buf), b);
        gotB.append(buf, nb);
    } while (na > 0 || nb > 0);
    EXPECT_EQ(gotA, wantA);
    EXPECT_EQ(gotB, wantB);
    s3eFileClose(a);
    s3eFileClose(b);
}

TEST_F(FileHandlesTest, ShortReadsCountWholeItemsAndSetEndOfFile)
{
    put("ram/nine.bin", "123456789");
    s3eFile* f = s3eFileOpen("nine.bin", "rb");
    ASSERT_NE(f, nullptr);
    char buf[40];
    // Nine bytes hold two whole items of four; the ninth byte is not counted, and the short read
    // sets the end of the file.
    EXPECT_EQ(s3eFileRead(buf, 4, 10, f), 2u);
    EXPECT_EQ(s3eFileEOF(f), 1);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_EOF);
    // A successful seek clears the end-of-file state, and reading works again.
    EXPECT_EQ(s3eFileSeek(f, 2, S3E_FILESEEK_SET), S3E_RESULT_SUCCESS);
    EXPECT_EQ(s3eFileEOF(f), 0);
    EXPECT_EQ(s3eFileRead(buf, 1, 3, f), 3u);
    EXPECT_EQ(std::string(buf, 3), "345");
    // Items of size 0 give 0 and no division by the size may happen; the null buffer after it is a
    // bad parameter.
    EXPECT_EQ(s3eFileRead(buf, 0, 3, f), 0u);
    EXPECT_EQ(s3eFileRead(nullptr, 1, 3, f), 0u);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_PARAM);
    s3eFileClose(f);
}

TEST_F(FileHandlesTest, PositionsCountBufferedBytes)
{
    s3eFile* f = s3eFileOpen("p.bin", "w+b");
    ASSERT_NE(f, nullptr);
    // Ten bytes fit into the buffer, so the position and the size asked for next must count bytes
    // the host's file may not have yet.
    ASSERT_EQ(s3eFileWrite("0123456789", 1, 10, f), 10u);
    EXPECT_EQ(s3eFileTell(f), 10);
    EXPECT_EQ(s3eFileGetSize(f), 10);
    // Asking for the size must not move the position.
    EXPECT_EQ(s3eFileTell(f), 10);

    // Refused seeks leave the position.
    EXPECT_EQ(s3eFileSeek(f, 0, (s3eFileSeekOrigin)3), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_PARAM);
    // All three targets lie one byte before the start: -1 directly, and 10 - 11 from the current
    // position and from the end.
    EXPECT_EQ(s3eFileSeek(f, -1, S3E_FILESEEK_SET), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eFileSeek(f, -11, S3E_FILESEEK_CUR), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eFileSeek(f, -11, S3E_FILESEEK_END), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eFileTell(f), 10);

    // From the end, 10 - 4 gives 6; reading two bytes moves to 8, and three back from there is 5.
    EXPECT_EQ(s3eFileSeek(f, -4, S3E_FILESEEK_END), S3E_RESULT_SUCCESS);
    char buf[4];
    EXPECT_EQ(s3eFileRead(buf, 1, 2, f), 2u);
    EXPECT_EQ(std::string(buf, 2), "67");
    EXPECT_EQ(s3eFileTell(f), 8);
    EXPECT_EQ(s3eFileSeek(f, -3, S3E_FILESEEK_CUR), S3E_RESULT_SUCCESS);
    EXPECT_EQ(s3eFileTell(f), 5);
    EXPECT_EQ(s3eFileSeek(f, 20, S3E_FILESEEK_SET), S3E_RESULT_SUCCESS);  // past the end is allowed
    EXPECT_EQ(s3eFileTell(f), 20);
    s3eFileClose(f);
}

// On an update handle reads and writes may follow each other; what was written is what is
// read, in place.
TEST_F(FileHandlesTest, UpdateHandlesReadWhatWasWritten)
{
    put("ram/u.bin", "abcdefghij");
    s3eFile* f = s3eFileOpen("u.bin", "r+b");
    ASSERT_NE(f, nullptr);
    char buf[8];
    // The buffer may have read the whole file by now, but the write must land at 3, where the
    // caller stopped, and replace de.
    ASSERT_EQ(s3eFileRead(buf, 1, 3, f), 3u);
    ASSERT_EQ(s3eFileWrite("XY", 1, 2, f), 2u);
    ASSERT_EQ(s3eFileRead(buf, 1, 2, f), 2u);
    EXPECT_EQ(std::string(buf, 2), "fg");
    EXPECT_EQ(s3eFileTell(f), 7);
    // Replaces h at position 7, so of the eight bytes asked for next only i and j are left.
    ASSERT_EQ(s3eFilePutChar('Z', f), 'Z');
    ASSERT_EQ(s3eFileRead(buf, 1, 8, f), 2u);
    EXPECT_EQ(std::string(buf, 2), "ij");
    EXPECT_EQ(s3eFileClose(f), S3E_RESULT_SUCCESS);
    EXPECT_EQ(host("ram/u.bin"), "abcXYfgZij");
}

TEST_F(FileHandlesTest, ReadStringReadsLines)
{
    put("ram/l.txt", "one\ntwo\r\nthree");
    s3eFile* f = s3eFileOpen("l.txt", "rb");
    ASSERT_NE(f, nullptr);
    char line[16];
    // The newline is kept in the result, so a caller can tell a full line from one that was cut.
    EXPECT_STREQ(s3eFileReadString(line, sizeof(line), f), "one\n");
    // The size includes the terminator: 3 leaves room for two characters, and 1 gives an empty
    // string without using up input.
    EXPECT_STREQ(s3eFileReadString(line, 3, f), "tw");
    EXPECT_STREQ(s3eFileReadString(line, 1, f), "");
    // The rest of the cut line follows. The file is open in binary mode, so the CR stays.
    EXPECT_STREQ(s3eFileReadString(line, sizeof(line), f), "o\r\n");
    // A last line without a newline still counts; only the call after it, with nothing left to
    // read, returns null.
    EXPECT_STREQ(s3eFileReadString(line, sizeof(line), f), "three");
    EXPECT_EQ(s3eFileReadString(line, sizeof(line), f), nullptr);
    EXPECT_EQ(s3eFileEOF(f), 1);
    EXPECT_EQ(s3eFileReadString(line, 0, f), nullptr);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_PARAM);
    EXPECT_EQ(s3eFileReadString(nullptr, 4, f), nullptr);
    s3eFileClose(f);
}

// The error line says which file the failure was about, the path as the caller named it.
TEST_F(FileHandlesTest, AFailedOpenNamesItsFileInTheErrorLine)
{
    // Has to exist before the open that fails, in order to catch its line.
    TraceCapture trace;
    EXPECT_EQ(s3eFileOpen("shaders/none/vs_uber_0.bin", "rb"), nullptr);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_NOT_FOUND);
    EXPECT_TRUE(trace.contains("ERROR: 4 in device 1 (shaders/none/vs_uber_0.bin)"));

    put("rom/r.txt", "r");
    // This file exists and is refused because of the mode. The line must show the path with its
    // drive name, not the host path behind it.
    EXPECT_EQ(s3eFileOpen("rom://r.txt", "wb"), nullptr);
    EXPECT_TRUE(trace.contains("in device 1 (rom://r.txt)"));
}

TEST_F(FileHandlesTest, BundleFilesCannotBeWritten)
{
    put("rom/r.txt", "r");
    s3eFile* f = s3eFileOpen("rom://r.txt", "rb");
    ASSERT_NE(f, nullptr);
    // The handle is valid for reading, so the refusal comes from the write itself and has its own
    // error, unlike an open for writing.
    EXPECT_EQ(s3eFileWrite("x", 1, 1, f), 0u);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_READ_ONLY);
    EXPECT_EQ(s3eFilePutChar('x', f), -1);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_READ_ONLY);
    s3eFileClose(f);
    // Compared after the close, so that nothing written late by the close could be missed.
    EXPECT_EQ(host("rom/r.txt"), "r");
}

// Bytes that cannot be written are a failure of the flush and the close that write them,
// not a silent loss.
TEST_F(FileHandlesTest, WriteFailuresAreReported)
{
    // A Linux device on which each write fails for lack of space, which gives a real write error
    // without filling a disk.
    if (!std::filesystem::exists("/dev/full"))
        SKELDON_SKIP() << "no /dev/full";
    s3eFile* f = s3eFileOpen("raw:///dev/full", "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(s3eFileWrite("abc", 1, 3, f), 3u);  // buffered
    // The write could report success because the three bytes were only stored; the flush is the
    // first to reach the device. The close must fail as well and not forget the loss.
    EXPECT_EQ(s3eFileFlush(f), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eFileClose(f), S3E_RESULT_ERROR);

    f = s3eFileOpen("raw:///dev/full", "wb");
    ASSERT_NE(f, nullptr);
    const std::string big(2000, 'b');  // straight to the file
    // 2000 bytes are more than the buffer holds, so the device is reached at once and the write
    // itself reports 0 items.
    EXPECT_EQ(s3eFileWrite(big.data(), 1, (uint32)big.size(), f), 0u);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_SHORT_WRITE);
    s3eFileClose(f);
}

TEST_F(FileHandlesTest, TerminateClosesOpenFilesAndWritesTheirBuffers)
{
    s3eFile* f = s3eFileOpen("left.txt", "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(s3eFileWrite("kept", 1, 4, f), 4u);
    // The file is left open on purpose: ending the module has to write the four waiting bytes
    // itself.
    s3eFileTerminate();
    EXPECT_EQ(host("ram/left.txt"), "kept");
    // Starts the module again to ask about the old handle, which must not become valid through the
    // restart.
    ASSERT_EQ(s3eFileInit(), S3E_RESULT_SUCCESS);
    EXPECT_EQ(s3eFileTell(f), -1);
}

// Built on the plain test class, as the file fixture would already have started the module.
class FileBeforeStartTest : public ::testing::Test {};

TEST_F(FileBeforeStartTest, OpeningBeforeTheModuleStartsFails)
{
    // Set before the device comes up, so that SDL uses its dummy driver and the test needs no
    // display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("S3E_QUIET", "1", 1);
    ASSERT_TRUE(s3eDeviceBringUp_internal("DEVICE", s3eDeviceInit, S3E_DEVICE_INIT_DEVICE));
    ASSERT_TRUE(s3eDeviceBringUp_internal("CONFIG", s3eConfigInit, S3E_DEVICE_INIT_CONFIG));
    // The error module must be running for the failure below to be recorded. The lambda only
    // adapts the return type to the one that the bring-up expects.
    ASSERT_TRUE(s3eDeviceBringUp_internal(
        "ERROR", [] { return (s3eResult)s3eErrorInit(); }, S3E_DEVICE_INIT_ERROR));
    EXPECT_EQ(s3eFileOpen("ram://x", "rb"), nullptr);
    EXPECT_EQ(s3eFileGetError(), S3E_FILE_ERR_UNINITIALISED);
    s3eDeviceTerminate();
}

}  // namespace

namespace {

TEST_F(FileHandlesTest, PrintfWritesAtMost127Characters)
{
    s3eFile* f = s3eFileOpen("ram://p.txt", "wb");
    ASSERT_NE(f, nullptr);
    // The result is the number of characters written: turn=42; has 8.
    EXPECT_EQ(s3eFilePrintf(f, "%s=%d;", "turn", 42), 8u);
    const std::string longText(300, 'x');
    // The text is cut, and the result counts what was written, not the 300 characters the whole
    // text would need as snprintf would report.
    EXPECT_EQ(s3eFilePrintf(f, "%s", longText.c_str()), 127u);
    s3eFileClose(f);
    // The size on the host confirms both results: 135 bytes, with no terminator written after
    // either text.
    EXPECT_EQ(std::filesystem::file_size(root / "ram" / "p.txt"), 8u + 127u);
}

}  // namespace
