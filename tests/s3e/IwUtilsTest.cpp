// Platform utilities: hash strings, the class factory, paths, arrays and the memory
// router, geometry and the renderer's callback object.
#include "TraceCapture.h"

#include "IwArray.h"
#include "IwClassFactory.h"
#include "IwDebug.h"
#include "IwGeomFMat.h"
#include "IwGeomFVec2.h"
#include "IwGeomFVec3.h"
#include "IwHashString.h"
#include "IwMemory.h"
#include "IwPath.h"
#include "ZestBgfxCallbacks.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Collects the assertions raised while it lives; each answers Continue.
class AssertLog {
public:
    AssertLog() : previous_(IwAssertRegisterCallback(record)) { entries().clear(); }
    ~AssertLog() { IwAssertRegisterCallback(previous_); }

    struct Entry {
        std::string channel;
        std::string expr;
        std::string text;
    };
    static std::vector<Entry>& entries()
    {
        static std::vector<Entry> e;
        return e;
    }
    size_t count() const { return entries().size(); }
    const Entry& last() const { return entries().back(); }

private:
    static int record(const char* channel, const char* expr, const char*, int, const char* text)
    {
        entries().push_back({channel, expr, text});
        return 0;
    }
    IwAssertCallback previous_;
};

// ---- Hash strings ----

TEST(IwHashStringTest, HandComputedValues)
{
    struct {
        const char* text;
        uint32 hash;
    } const cases[] = {
        {"", 5381u},
        {"abc", 193485963u},
        {"ABC", 193485963u},
        {"aBc", 193485963u},
        {"hello", 261238937u},
        {"Hello World", 894552257u},  // wraps modulo 2^32
        {"\x80", 177445u},            // 5381 * 33 - 128: bytes are signed
        {"a\xe9"
         "b",
         193481969u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.hash, IwHashString(c.text)) << c.text;
    EXPECT_EQ(108966u, IwHashString("abc", 0));
    EXPECT_EQ(IwHashString("abc"), _IwHashString("abc", 5381));
    // Only ASCII capitals fold: 0xC9 is not 0xE9.
    EXPECT_NE(IwHashString("\xc9"), IwHashString("\xe9"));
}

// ---- Class factory ----

struct Made {
    int kind;
};
void* makeOne()
{
    return new Made{1};
}
void* makeTwo()
{
    return new Made{2};
}

TEST(IwClassFactoryTest, RecordsByHash)
{
    AssertLog asserts;
    _IwClassFactoryInit(4);
    EXPECT_EQ(0, IwClassFactoryAdd("First", makeOne, sizeof(Made)));
    EXPECT_EQ(1, IwClassFactoryAdd(IwHashString("second"), makeTwo, 8));
    EXPECT_EQ(2, IwClassFactoryAdd("ignored", IwHashString("third"), makeTwo, 12));

    Made* m = static_cast<Made*>(IwClassFactoryCreate("FIRST"));
    ASSERT_NE(nullptr, m);
    EXPECT_EQ(1, m->kind);
    delete m;
    EXPECT_EQ(1, IwClassFactoryExists(IwHashString("second")));
    EXPECT_EQ(0, IwClassFactoryExists(IwHashString("ignored")));
    EXPECT_EQ(12u, IwClassFactoryGetSize(IwHashString("third")));
    EXPECT_EQ(nullptr, IwClassFactoryCreate("missing"));
    EXPECT_EQ(0u, asserts.count());

    IwClassFactoryModify(IwHashString("first"), makeTwo, 99);
    EXPECT_EQ(99u, IwClassFactoryGetSize(IwHashString("first")));
    m = static_cast<Made*>(IwClassFactoryCreate(IwHashString("first")));
    EXPECT_EQ(2, m->kind);
    delete m;

    IwClassFactoryRemove(IwHashString("first"));
    EXPECT_EQ(0, IwClassFactoryExists(IwHashString("first")));
    EXPECT_EQ(1, IwClassFactoryExists(IwHashString("third")));

    // Misses: the assertion on "UTIL", then null, 0 or nothing.
    EXPECT_EQ(nullptr, IwClassFactoryGet(IwHashString("first")));
    EXPECT_EQ(0u, IwClassFactoryGetSize(IwHashString("first")));
    IwClassFactoryModify(IwHashString("first"), makeOne, 1);
    IwClassFactoryRemove(IwHashString("first"));
    ASSERT_EQ(4u, asserts.count());
    EXPECT_EQ("UTIL", asserts.last().channel);
    EXPECT_NE(std::string::npos, asserts.last().text.find("Hash not found in global factory"));
    _IwClassFactoryTerminate();
}

// ---- Paths ----

struct NormCase {
    const char* in;
    const char* out;
};

TEST(IwPathTest, NormKeepingCase)
{
    const NormCase cases[] = {
        {"A/B/C.TXT", "A/B/C.TXT"},
        {"a\\b\\c", "a/b/c"},
        {"/a/b", "a/b"},
        {"//a//b//", "a/b"},
        {"ram:///a/b", "ram://a/b"},
        {"rom://a/./b", "rom://a/b"},
        {"./a", "a"},
        {"a/..", "."},
        {"a/b/../../c", "c"},
        {"a/../../b", "../b"},
        {"../a", "../a"},
        {"rom://a/../..", "rom://.."},
        {"ram://a/..", "ram://"},
        {"c:/x/../y", "c:/y"},
        {"c:/../y", "c:/../y"},
        {"a/.b", "a/.b"},
        {"a/..b/c", "a/..b/c"},
        {"a/b/ ", "a/b"},
        {"/", "/"},
        {"//", "/"},
        {"/..", ".."},
        {"x/../y/..", "."},
        {" \t\r\n", "."},
        {".", "."},
        {"a/./././b/.", "a/b"},
        {".//a", "a"},
        {"", ""},
    };
    for (const NormCase& c : cases) {
        char path[IW_PATH_MAX];
        std::strcpy(path, c.in);
        IwPathNorm(path, S3E_TRUE);
        EXPECT_STREQ(c.out, path) << "input '" << c.in << "'";
    }
}

TEST(IwPathTest, NormFoldsCaseOfTheWholePath)
{
    char path[IW_PATH_MAX] = "ROM://Data/../Images/A.PNG";
    IwPathNorm(path, S3E_FALSE);
    EXPECT_STREQ("rom://images/a.png", path);
}

TEST(IwPathTest, NormCutsTheResult)
{
    std::string longPath(1500, 'a');
    std::vector<char> buffer(longPath.begin(), longPath.end());
    buffer.push_back(0);
    IwPathNorm(buffer.data(), S3E_TRUE);
    EXPECT_EQ(1023u, std::strlen(buffer.data()));
}

TEST(IwPathTest, Join)
{
    struct {
        const char* path;
        const char* addition;
        uint32 size;
        const char* out;
        bool overflow;
    } const cases[] = {
        {"a", "b", 64, "a/b", false},       {"a/", "/b", 64, "a/b", false},     {"a/", "b", 64, "a/b", false},
        {"a", "/b", 64, "a/b", false},      {"", "/b", 64, "/b", false},        {"a", "", 64, "a", false},
        {"abc", "defgh", 6, "abc/d", true}, {"abcdef", "g", 6, "abcde", false}, {"abcd", "x", 6, "abcd/", true},
    };
    for (const auto& c : cases) {
        char buffer[80];
        std::memset(buffer, '#', sizeof(buffer));
        std::strcpy(buffer, c.path);
        TraceCapture capture;
        IwPathJoin(buffer, c.addition, c.size);
        EXPECT_STREQ(c.out, buffer) << c.path << " + " << c.addition;
        // Never more than size bytes with the NUL.
        EXPECT_LE(std::strlen(buffer) + 1, c.size);
        if (std::strlen(c.path) + 1 < c.size) {
            EXPECT_EQ(c.overflow, capture.contains("IwPathJoin overlow occured")) << c.path << " + " << c.addition;
        }
    }
}

TEST(IwPathTest, JoinNeverWritesPastTheSize)
{
    char buffer[16];
    std::memset(buffer, '#', sizeof(buffer));
    std::strcpy(buffer, "ab");
    IwPathJoin(buffer, "cdefghijklmnop", 8);
    EXPECT_STREQ("ab/cdef", buffer);
    for (size_t i = 8; i < sizeof(buffer); ++i)
        EXPECT_EQ('#', buffer[i]) << i;
}

TEST(IwPathTest, Dirname)
{
    const NormCase cases[] = {
        {"a/b/c.txt", "a/b"}, {"c.txt", ""},       {"/c.txt", ""},           {"//c.txt", "/"}, {"a//b", "a"},
        {"a/b/", "a/b"},      {"rom://x", "rom:"}, {"rom://x/y", "rom://x"}, {"/", ""},        {"a\\b\\c", "a\\b"},
    };
    for (const NormCase& c : cases) {
        char out[IW_PATH_MAX];
        IwPathGetDirname(c.in, out);
        EXPECT_STREQ(c.out, out) << c.in;
    }
    char same[IW_PATH_MAX] = "rom://x/y/z";
    IwPathGetDirname(same, same);
    EXPECT_STREQ("rom://x/y", same);
}

TEST(IwPathTest, FilenameExtensionAndDrive)
{
    struct {
        const char* path;
        const char* withExt;
        const char* withoutExt;
        const char* ext;
    } const cases[] = {
        {"a/b/c.txt", "c.txt", "c", "txt"},
        {"x.tar.gz", "x.tar.gz", "x", "gz"},
        {".hidden", ".hidden", "", "hidden"},
        {"a/b/", "", "", ""},
        {"a.b/c", "c", "c", "b/c"},
        {"dir\\file.", "file.", "file", ""},
        {"file", "file", "file", ""},
        {"f", "f", "f", ""},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        char out[IW_PATH_MAX];
        IwPathGetFilename(c.path, out, S3E_TRUE);
        EXPECT_STREQ(c.withExt, out) << c.path;
        IwPathGetFilename(c.path, out, S3E_FALSE);
        EXPECT_STREQ(c.withoutExt, out) << c.path;
        IwPathGetExtension(c.path, out);
        EXPECT_STREQ(c.ext, out) << c.path;
    }

    char drive[IW_PATH_MAX];
    IwPathGetDrive("ram://a/b://c", drive);
    EXPECT_STREQ("ram://", drive);
    IwPathGetDrive("a/b", drive);
    EXPECT_STREQ("", drive);
    EXPECT_TRUE(IwPathHasDrive("rom://x"));
    EXPECT_FALSE(IwPathHasDrive("rom:/x"));
    char path[IW_PATH_MAX] = "ram://a/b://c";
    IwPathStripDrive(path);
    EXPECT_STREQ("a/b://c", path);
    std::strcpy(path, "plain");
    IwPathStripDrive(path);
    EXPECT_STREQ("plain", path);
}

TEST(IwPathTest, NullArgumentsAssertOnCore)
{
    AssertLog asserts;
    char out[IW_PATH_MAX] = "junk";
    IwPathGetDirname(nullptr, out);
    EXPECT_STREQ("", out);
    ASSERT_EQ(1u, asserts.count());
    EXPECT_EQ("CORE", asserts.last().channel);
    EXPECT_NE(std::string::npos, asserts.last().text.find("IwPathGetDirname pass NULL input"));
    IwPathGetDirname("a/b", nullptr);
    EXPECT_EQ("dirname", asserts.last().expr);
    IwPathGetFilename("a", nullptr, S3E_TRUE);
    EXPECT_EQ("leaf", asserts.last().expr);
    std::strcpy(out, "junk");
    IwPathGetFilename(nullptr, out, S3E_TRUE);
    EXPECT_EQ("filename", asserts.last().expr);
    EXPECT_STREQ("", out);
    IwPathGetExtension("a.b", nullptr);
    EXPECT_EQ("ext", asserts.last().expr);
}

// ---- Arrays and the memory router ----

TEST(IwArrayTest, GrowthMargin)
{
    CIwArray<int> a;
    EXPECT_EQ(0, a.push_back(10));
    EXPECT_EQ(3u, a.capacity());
    a.set_capacity(15);
    while (a.size() < 15)
        a.push_back(1);
    a.push_back(2);
    EXPECT_EQ(18u, a.capacity());  // below 16: 2 more
    a.set_capacity(16);
    a.truncate(16);
    EXPECT_EQ(16u, a.size());
    a.push_back(3);
    EXPECT_EQ(19u, a.capacity());  // 16 and more: an eighth more
    a.set_capacity(64);
    while (a.size() < 64)
        a.push_back(4);
    a.push_back(5);
    EXPECT_EQ(73u, a.capacity());
    EXPECT_EQ(10, a[0]);
    EXPECT_EQ(5, a[64]);
}

TEST(IwArrayTest, EraseFastFillsTheGapFromTheEnd)
{
    struct {
        int i, j;
        const char* out;
    } const cases[] = {
        {1, 2, "AECD"}, {1, 4, "AE"}, {0, 5, ""}, {3, 5, "ABC"}, {2, 2, "ABCDE"}, {0, 2, "DEC"},
    };
    for (const auto& c : cases) {
        CIwArray<std::string> a;
        for (const char* s : {"A", "B", "C", "D", "E"})
            a.push_back(s);
        a.erase_fast(c.i, c.j);
        std::string got;
        for (const std::string& s : a)
            got += s;
        EXPECT_EQ(c.out, got) << c.i << ", " << c.j;
    }
}

TEST(IwArrayTest, MisuseAssertsAndLeavesTheArrayAlone)
{
    AssertLog asserts;
    CIwArray<int> a;
    for (int i = 0; i < 5; ++i)
        a.push_back(i);

    a.erase_fast(3, 7);
    EXPECT_EQ(5u, a.size());
    EXPECT_EQ("i >= 0 && j >= 0 && i <= j && (uint32)j<=num_p", asserts.last().expr);
    a.erase_fast(3, 2);
    EXPECT_EQ(5u, a.size());

    a.truncate(9);
    EXPECT_EQ(5u, a.size());
    EXPECT_EQ("q<=num_p", asserts.last().expr);

    const uint32 capacity = a.capacity();
    a.set_capacity(2);
    EXPECT_EQ(capacity, a.capacity());
    EXPECT_EQ("q>=num_p", asserts.last().expr);

    a.reserve_optimised(-1);
    EXPECT_EQ("q>=0", asserts.last().expr);

    a.no_grow = 1;
    a.set_capacity(capacity + 10);
    EXPECT_EQ(capacity, a.capacity());
    EXPECT_NE(std::string::npos, asserts.last().text.find("Attempting to expand an array that has its size locked."));
    while (a.size() < a.capacity())
        a.push_back(7);
    EXPECT_EQ(-1, a.push_back(8));  // full and locked
    EXPECT_EQ(capacity, a.size());
    a.no_grow = 0;

    int external[4] = {1, 2, 3, 4};
    CIwArray<int> borrowed;
    borrowed.p = external;
    borrowed.num_p = 2;
    borrowed.max_p = 4;
    borrowed.block_delete = 1;
    borrowed.set_capacity(8);
    EXPECT_EQ(4u, borrowed.capacity());
    EXPECT_EQ(external, borrowed.p);
    EXPECT_NE(
        std::string::npos,
        asserts.last().text.find("Attempting to change capacity of an array that doesn't own its data allocation."));
    borrowed.push_back(9);
    EXPECT_EQ(9, external[2]);
    for (const AssertLog::Entry& e : AssertLog::entries())
        EXPECT_EQ("CORE", e.channel);
}

TEST(IwArrayTest, PushingAnOwnElementWhileGrowingCopiesItFirst)
{
    AssertLog asserts;
    CIwArray<std::string> a;
    a.push_back(std::string(40, 'x'));  // long enough to live on the heap
    a.push_back("b");
    a.push_back("c");
    ASSERT_EQ(a.size(), a.capacity());
    a.push_back(a[0]);
    ASSERT_EQ(1u, asserts.count());
    EXPECT_EQ("!(&x>=p && &x<p+max_p)", asserts.last().expr);
    EXPECT_EQ(std::string(40, 'x'), a[3]);
    EXPECT_EQ(std::string(40, 'x'), a[0]);
}

TEST(IwArrayTest, CopiesAndMovesOwnTheirStorage)
{
    CIwArray<std::string> a;
    a.push_back("one");
    a.push_back("two");
    CIwArray<std::string> b(a);
    b[0] = "changed";
    EXPECT_EQ("one", a[0]);
    CIwArray<std::string> c(std::move(b));
    EXPECT_EQ(0u, b.size());
    EXPECT_EQ("changed", c[0]);
    a = c;
    EXPECT_EQ("changed", a[0]);
    a.set_capacity(a.size());
    a.truncate(0);
    a.set_capacity(0);
    EXPECT_EQ(nullptr, a.p);
}

class CountingRouter : public CIwDefaultMallocRouter {
public:
    int allocs = 0;
    int reallocs = 0;
    int frees = 0;
    void* Alloc(uint32 size, uint32 hint) override
    {
        ++allocs;
        return CIwDefaultMallocRouter::Alloc(size, hint);
    }
    void* Realloc(void* block, uint32 size, uint32 hint) override
    {
        ++reallocs;
        return CIwDefaultMallocRouter::Realloc(block, size, hint);
    }
    void Free(void* block, uint32 hint) override
    {
        ++frees;
        CIwDefaultMallocRouter::Free(block, hint);
    }
};

TEST(IwMemoryTest, ArraysGoThroughTheCurrentRouter)
{
    {
        CountingRouter router;
        CIwDefaultMallocRouter::SetMallocRouter(&router);
        EXPECT_EQ(&router, CIwDefaultMallocRouter::Static());
        {
            CIwArray<int> ints;
            for (int i = 0; i < 10; ++i)
                ints.push_back(i);
            CIwArray<std::string> strings;
            strings.push_back("s");
            strings.push_back("t");
            strings.push_back("u");
            strings.push_back("v");
        }
        EXPECT_GT(router.reallocs, 0);  // plain elements are reallocated
        EXPECT_EQ(2, router.allocs);    // the strings' two blocks are allocated and moved
        EXPECT_EQ(router.allocs + 1, router.frees);
    }
    // The current router was destroyed: a fresh default one comes on first use.
    CIwDefaultMallocRouter* fresh = CIwDefaultMallocRouter::Static();
    ASSERT_NE(nullptr, fresh);
    void* block = CIwDefaultMallocRouter::BaseAlloc(32, 4);
    block = CIwDefaultMallocRouter::BaseRealloc(block, 64, 4);
    CIwDefaultMallocRouter::BaseFree(block, 4);
    CIwDefaultMallocRouter::SetMallocRouter(nullptr);
    EXPECT_NE(nullptr, CIwDefaultMallocRouter::Static());
}

// ---- Geometry ----

TEST(IwGeomTest, Vectors)
{
    AssertLog asserts;
    CIwFVec2 v(3.0f, 4.0f);
    EXPECT_FLOAT_EQ(5.0f, v.GetLength());
    const CIwFVec2 n = v.GetNormalised();
    EXPECT_FLOAT_EQ(3.0f, v.x);
    EXPECT_NEAR(0.6f, n.x, 1e-6f);
    EXPECT_NEAR(0.8f, n.y, 1e-6f);
    EXPECT_TRUE(CIwFVec2(0.0f, -1.0f).IsNormalised());
    EXPECT_FALSE(CIwFVec2(0.0f, 1.001f).IsNormalised());
    EXPECT_EQ(0u, asserts.count());

    CIwFVec2 zero;
    EXPECT_TRUE(zero.IsZero());
    zero.Normalise();
    EXPECT_TRUE(zero.IsZero());
    ASSERT_EQ(1u, asserts.count());
    EXPECT_EQ("GEOM", asserts.last().channel);
    EXPECT_NE(std::string::npos, asserts.last().text.find("Normalising a zero length vector"));

    CIwFVec3 w(2.0f, 3.0f, 6.0f);
    EXPECT_FLOAT_EQ(7.0f, w.GetLength());
    w.Normalise();
    EXPECT_NEAR(6.0f / 7.0f, w.z, 1e-6f);
    CIwFVec3 zero3;
    zero3.Normalise();
    EXPECT_TRUE(zero3.IsZero());
    EXPECT_EQ(2u, asserts.count());
}

TEST(IwGeomTest, AxisAngleQuarterTurnAboutZ)
{
    CIwFMat m;
    m.t = CIwFVec3(1.0f, 2.0f, 3.0f);
    m.SetAxisAngle(CIwFVec3(0.0f, 0.0f, 1.0f), std::numbers::pi_v<float> / 2.0f);
    EXPECT_NEAR(0.0f, m.m[0][0], 1e-6f);
    EXPECT_NEAR(1.0f, m.m[0][1], 1e-6f);
    EXPECT_NEAR(-1.0f, m.m[1][0], 1e-6f);
    EXPECT_NEAR(0.0f, m.m[1][1], 1e-6f);
    EXPECT_NEAR(1.0f, m.m[2][2], 1e-6f);
    EXPECT_NEAR(0.0f, m.m[0][2], 1e-6f);
    EXPECT_TRUE(m.t.IsZero());

    // The axis is used as given: a doubled axis scales the k terms by 4.
    m.SetAxisAngle(CIwFVec3(0.0f, 0.0f, 2.0f), std::numbers::pi_v<float>);
    EXPECT_NEAR(-1.0f + 4.0f * 2.0f, m.m[2][2], 1e-5f);
}

TEST(IwGeomTest, TransposeInterpolateAndFixedPoint)
{
    CIwFMat a;
    float v = 1.0f;
    for (auto& row : a.m)
        for (float& e : row)
            e = v++;
    a.t = CIwFVec3(10.0f, 20.0f, 30.0f);
    CIwFMat t = a;
    t.Transpose();
    EXPECT_EQ(a.m[0][1], t.m[1][0]);
    EXPECT_EQ(a.m[2][1], t.m[1][2]);
    EXPECT_EQ(a.m[1][1], t.m[1][1]);
    EXPECT_EQ(30.0f, t.t.z);

    CIwFMat b;
    b.SetZero();
    CIwFMat r;
    r.t = CIwFVec3(7.0f, 7.0f, 7.0f);
    r.InterpRot(a, b, -1.0f);
    EXPECT_EQ(a.m[2][2], r.m[2][2]);
    r.InterpRot(a, b, 2.0f);
    EXPECT_EQ(0.0f, r.m[2][2]);
    r.InterpRot(a, b, 0.25f);
    EXPECT_FLOAT_EQ(a.m[2][2] * 0.75f, r.m[2][2]);
    EXPECT_EQ(7.0f, r.t.x);  // rotation only
    r.InterpTrans(a, b, 0.5f);
    EXPECT_FLOAT_EQ(10.0f, r.t.y);
    EXPECT_FLOAT_EQ(a.m[2][2] * 0.75f, r.m[2][2]);  // translation only
    r.InterpTrans(a, b, 1.0f);
    EXPECT_TRUE(r.t.IsZero());

    CIwMat fixed;
    fixed.m[0][0] = 4096;
    fixed.m[1][2] = 2048;
    fixed.m[2][1] = -3 * 4096;
    fixed.t[2] = 1;
    const CIwFMat f(fixed);
    EXPECT_EQ(1.0f, f.m[0][0]);
    EXPECT_EQ(0.5f, f.m[1][2]);
    EXPECT_EQ(-3.0f, f.m[2][1]);
    EXPECT_EQ(1.0f / 4096.0f, f.t.z);
}

// ---- Renderer callbacks ----

void traceThrough(ZestBgfxCallbacks& callbacks, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    callbacks.traceVargs("file.cpp", 12, format, args);
    va_end(args);
}

TEST(ZestBgfxCallbacksTest, TraceGoesToThePlatformTraceAndThereIsNoCache)
{
    ZestBgfxCallbacks callbacks;
    TraceCapture capture;
    traceThrough(callbacks, "renderer says %d", 42);
    EXPECT_TRUE(capture.contains("renderer says 42"));
    EXPECT_FALSE(capture.contains("file.cpp"));
    char data[4] = {};
    EXPECT_EQ(0u, callbacks.cacheReadSize(1));
    EXPECT_FALSE(callbacks.cacheRead(1, data, sizeof(data)));
    callbacks.fatal("f", 1, 2, "ignored");
    callbacks.cacheWrite(1, data, sizeof(data));
}

}  // namespace
