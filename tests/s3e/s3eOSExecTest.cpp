// Opening URLs: which links reach the desktop's opener, the fallback, the traces and the exit;
// and the view that native screens are shown over.
#include "TraceCapture.h"

#include "IwDebug.h"
#include "s3eDebug.h"
#include "s3eDevice.h"
#include "s3eOSExec.h"
#include "s3eViewController.h"
#include "s3eWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Namespace-scope state, because the opener hook takes a plain function that carries no fixture
// pointer. URLs are kept in call order, which lets the tests check the first link and then the
// fallback.
std::vector<std::string> g_opened;
// With 0 an accepted link gives S3E_RESULT_SUCCESS; a test sets -1 to make the opener fail.
int g_openerResult = 0;

int recordingOpener(const char* url)
{
    // Recorded before the result is returned, so an attempt that fails still shows up in the list.
    g_opened.push_back(url);
    return g_openerResult;
}

class OSExecTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These globals outlive a fixture object, so a result of -1 left by one test would make
        // the next one fail.
        g_opened.clear();
        g_openerResult = 0;
        s3eOSExecSetOpener_internal(recordingOpener);
    }
    // Unhooks the recorder so that it is not left in place for tests outside this fixture.
    void TearDown() override { s3eOSExecSetOpener_internal(nullptr); }

    // Picks out the lines of the execute call and cuts off whatever precedes the function name, so
    // the expected text does not depend on a prefix. The fallback lines begin with the same name
    // and are therefore kept too.
    std::vector<std::string> execTraces(const TraceCapture& trace) const
    {
        std::vector<std::string> out;
        for (const std::string& line : trace.lines())
            if (line.find("s3eOSExecExecute") != std::string::npos)
                out.push_back(line.substr(line.find("s3eOSExecExecute")));
        return out;
    }
};

TEST_F(OSExecTest, OnlyWebAndMailLinksReachTheOpener)
{
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        {"https://example.com/rules?page=2#top", true},
        {"http://example.com", true},
        {"HTTPS://example.com/", true},
        {"mailto:support@example.com?subject=Hi", true},
        {"file:///etc/passwd", false},
        {"store-app://app/id123", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/file", false},
        {"httpx://example.com", false},
        {"https:", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"https:example.com", false},
        {"mailto:", false},
        {"https://exa mple.com", false},
        {"https://example.com/\nX-Header: 1", false},
        {"https://example.com/\x7f", false},
        {"-https://example.com", false},
        {"example.com", false},
        {":https://example.com", false},
    };
    for (const Case& c : cases) {
        // Emptied for each row, so the comparison below sees this URL's attempt alone.
        g_opened.clear();
        EXPECT_EQ(s3eOSExecExecute(c.url, S3E_FALSE), c.opened ? S3E_RESULT_SUCCESS : S3E_RESULT_ERROR) << c.url;
        // The text is compared exactly: the opener gets the link unchanged, with "HTTPS" still in
        // capitals.
        EXPECT_EQ(g_opened, c.opened ? std::vector<std::string>{c.url} : std::vector<std::string>{}) << c.url;
    }
    EXPECT_EQ(s3eOSExecAvailable(), S3E_TRUE);
}

TEST_F(OSExecTest, AnOpenerFailureIsARefusal)
{
    g_openerResult = -1;
    EXPECT_EQ(s3eOSExecExecute("https://example.com", S3E_FALSE), S3E_RESULT_ERROR);
    // One entry means the link was handed over once and not tried again after the failure.
    EXPECT_EQ(g_opened.size(), 1u);
}

TEST_F(OSExecTest, ExecuteTracesAroundTheSystem)
{
    TraceCapture trace;
    EXPECT_EQ(s3eOSExecExecute("", S3E_FALSE), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eOSExecExecute(nullptr, S3E_FALSE), S3E_RESULT_ERROR);
    EXPECT_TRUE(execTraces(trace).empty()) << "an empty URL is refused silently";
    EXPECT_TRUE(g_opened.empty());

    s3eOSExecExecute("https://example.com", S3E_FALSE);
    s3eOSExecExecute("file:///tmp/x", S3E_FALSE);
    // Both calls give a pair of lines, one before the attempt and one with the result, 0 for
    // success and 1 for error. The file link gets its pair although it does not reach the opener.
    EXPECT_EQ(execTraces(trace), (std::vector<std::string>{
                                     "s3eOSExecExecute [0] 'https://example.com'",
                                     "s3eOSExecExecute -> 0",
                                     "s3eOSExecExecute [0] 'file:///tmp/x'",
                                     "s3eOSExecExecute -> 1",
                                 }));
}

TEST_F(OSExecTest, FallbackMustBeAWebPage)
{
    TraceCapture trace;
    for (const char* fallback :
         {"ftp://example.com", "HTTP://example.com", "mailto:a@example.com", "", "example.com"}) {
        EXPECT_EQ(s3eOSExecExecuteWithFallbackURL("https://example.com", fallback, S3E_TRUE), S3E_RESULT_ERROR)
            << fallback;
    }
    // Reaching here means the exit flag did not end the program either.
    EXPECT_TRUE(g_opened.empty()) << "the first URL is not tried";
    EXPECT_TRUE(execTraces(trace).empty());
}

TEST_F(OSExecTest, FallbackOpensOnlyWhenTheURLIsRefused)
{
    TraceCapture trace;
    EXPECT_EQ(s3eOSExecExecuteWithFallbackURL("https://example.com/a", "https://example.com/b", S3E_FALSE),
              S3E_RESULT_SUCCESS);
    EXPECT_EQ(g_opened, std::vector<std::string>{"https://example.com/a"});

    g_opened.clear();
    EXPECT_EQ(s3eOSExecExecuteWithFallbackURL("store-app://app/1", "https://example.com/app/1", S3E_FALSE),
              S3E_RESULT_SUCCESS);
    EXPECT_EQ(g_opened, std::vector<std::string>{"https://example.com/app/1"});

    g_opened.clear();
    // An empty first URL counts as refused and moves on to the fallback, but adds no trace pair of
    // its own.
    EXPECT_EQ(s3eOSExecExecuteWithFallbackURL("", "http://example.com/c", S3E_FALSE), S3E_RESULT_SUCCESS);
    EXPECT_EQ(g_opened, std::vector<std::string>{"http://example.com/c"});

    g_opened.clear();
    // Now both attempts reach the opener and both fail, which shows that an opener failure leads
    // to the fallback just as a refused scheme does.
    g_openerResult = -1;
    EXPECT_EQ(s3eOSExecExecuteWithFallbackURL("https://example.com/d", "https://example.com/e", S3E_FALSE),
              S3E_RESULT_ERROR)
        << "the result is the last attempt's";
    EXPECT_EQ(g_opened, (std::vector<std::string>{"https://example.com/d", "https://example.com/e"}));

    // Four calls give twelve lines: two for the first, four for the second, two for the empty URL
    // and four for the last. The fallback's result is written in quotes, the first attempt's
    // without.
    EXPECT_EQ(execTraces(trace), (std::vector<std::string>{
                                     "s3eOSExecExecute [0] 'https://example.com/a'",
                                     "s3eOSExecExecute -> 0",
                                     "s3eOSExecExecute [0] 'store-app://app/1'",
                                     "s3eOSExecExecute -> 1",
                                     "s3eOSExecExecute fallback url 'https://example.com/app/1'",
                                     "s3eOSExecExecute -> '0'",
                                     "s3eOSExecExecute fallback url 'http://example.com/c'",
                                     "s3eOSExecExecute -> '0'",
                                     "s3eOSExecExecute [0] 'https://example.com/d'",
                                     "s3eOSExecExecute -> 1",
                                     "s3eOSExecExecute fallback url 'https://example.com/e'",
                                     "s3eOSExecExecute -> '1'",
                                 }));
}

TEST_F(OSExecTest, NullFallbackBehavesAsExecute)
{
    EXPECT_EQ(s3eOSExecExecuteWithFallbackURL("https://example.com", nullptr, S3E_FALSE), S3E_RESULT_SUCCESS);
    EXPECT_EQ(s3eOSExecExecuteWithFallbackURL("file:///x", nullptr, S3E_FALSE), S3E_RESULT_ERROR);
    // With both links null there is nothing to try, and the call returns an error.
    EXPECT_EQ(s3eOSExecExecuteWithFallbackURL(nullptr, nullptr, S3E_FALSE), S3E_RESULT_ERROR);
    EXPECT_EQ(g_opened, std::vector<std::string>{"https://example.com"});
}

// Answers Continue, so that an assertion raised on the way does not hold up the child process
// before it exits.
int continueAssert(const char*, const char*, const char*, int, const char*)
{
    return S3E_ERROR_SHOW_CONTINUE;
}

TEST_F(OSExecTest, ExitFlagEndsTheProgramEvenWhenRefused)
{
    // EXPECT_EXIT runs the statement in a child process, so the callback registered inside it does
    // not replace the one in the test program.
    EXPECT_EXIT(
        {
            IwAssertRegisterCallback(continueAssert);
            s3eOSExecExecute("file:///etc/passwd", S3E_TRUE);
        },
        ::testing::ExitedWithCode(1), "");
    // The exit code is 1 here too, although the fallback is an acceptable web link.
    EXPECT_EXIT(
        {
            IwAssertRegisterCallback(continueAssert);
            s3eOSExecExecuteWithFallbackURL("store-app://x", "https://example.com", S3E_TRUE);
        },
        ::testing::ExitedWithCode(1), "");
}

TEST(ViewController, IsTheWindowWhileThereIsOne)
{
    EXPECT_EQ(s3eGetUIViewController(), (void*)s3eWindowGetSDLWindow());
    // The test brings up no window itself, so it has to hold in both situations; the null check
    // applies when there is none.
    if (!s3eWindowGetSDLWindow()) {
        EXPECT_EQ(s3eGetUIViewController(), nullptr);
    }
}

}  // namespace
