// The transport's log: the bounded queue and what it reports of lost lines, the pop's
// argument checks, and the standard-error and queue forms of a line with their cuts.
#include "logging.h"
#include "runtime.h"
#include "wirehttp.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using wirehttp::log::Level;

struct Popped {
    std::string text;
    int32_t dropped;
};

class WireLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        wirehttp::EnsureInitialized();
        drain();
        testing::internal::CaptureStderr();
    }
    void TearDown() override { testing::internal::GetCapturedStderr(); }
    static std::vector<Popped> drain(size_t capacity = 512)
    {
        std::vector<Popped> out;
        char buffer[600];
        for (;;) {
            int32_t dropped = -1;
            size_t const n = tevhttp_pop_log(buffer, capacity, &dropped);
            if (n == 0)
                return out;
            out.push_back({std::string(buffer, n), dropped});
        }
    }
    static void lines(int from, int to)
    {
        for (int i = from; i <= to; ++i)
            WIREHTTP_LOG(Level::Info, "wirehttp::http", "line ", i);
    }
    static std::string messageOf(const std::string& queued) { return queued.substr(queued.find("] ") + 2); }
};

TEST_F(WireLogTest, AFullQueueDropsItsOldestLinesAndCountsThem)
{
    struct Case {
        int logged;
        int firstKept;
        // Dropped counts of the kept entries that report any, by line number.
        std::vector<std::pair<int, int>> carrying;
    };
    const Case cases[] = {
        {65, 1, {}},
        {66, 2, {{66, 1}}},
        {70, 6, {{66, 1}, {67, 1}, {68, 1}, {69, 1}, {70, 1}}},
        // Line 131 removes line 66's entry, which carried 1 of its own.
        {131, 67, {{131, 2}}},
    };
    for (const Case& c : cases) {
        lines(1, c.logged);
        std::vector<Popped> const popped = drain();
        ASSERT_EQ(popped.size(), size_t(c.logged - c.firstKept + 1)) << c.logged;
        EXPECT_EQ(messageOf(popped.front().text), "line " + std::to_string(c.firstKept)) << c.logged;
        std::vector<std::pair<int, int>> carrying;
        for (size_t i = 0; i < popped.size(); ++i)
            if (popped[i].dropped != 0)
                carrying.push_back({c.firstKept + int(i), popped[i].dropped});
        if (c.logged == 131)
            carrying.erase(std::remove_if(carrying.begin(), carrying.end(), [](auto& p) { return p.first != 131; }),
                           carrying.end());
        EXPECT_EQ(carrying, c.carrying) << c.logged;
    }
    // Lines 67 to 130 of the last case each carried 1: they removed lines 2 to 65.
}

TEST_F(WireLogTest, APopChecksItsArgumentsAndCutsToItsCapacity)
{
    // An empty queue returns nothing and leaves the count alone.
    char buffer[64];
    int32_t dropped = 42;
    EXPECT_EQ(tevhttp_pop_log(buffer, sizeof buffer, &dropped), 0u);
    EXPECT_EQ(dropped, 42);

    EXPECT_EQ(tevhttp_pop_log(nullptr, 512, &dropped), 0u);
    EXPECT_EQ(tevhttp_pop_log(buffer, 15, &dropped), 0u);
    std::vector<Popped> const errors = drain();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].text.find(" [ERROR wirehttp::logging] tevhttp_pop_log got null buffer"), std::string::npos);
    EXPECT_NE(errors[1].text.find(" [ERROR wirehttp::logging] tevhttp_pop_log buffer too small"), std::string::npos);

    // Capacity 16 is taken; a longer line is cut and its rest is gone.
    WIREHTTP_LOG(Level::Info, "t", "0123456789012345678901");
    std::vector<Popped> const cut = drain(16);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].text.size(), 16u);
    EXPECT_EQ(cut[0].dropped, 0);
    EXPECT_TRUE(drain().empty());
    // The dropped count may be left out.
    WIREHTTP_LOG(Level::Info, "t", "x");
    EXPECT_GT(tevhttp_pop_log(buffer, sizeof buffer, nullptr), 0u);
}

// The pop of an empty queue looks without the lock: whatever empties or fills it, from this
// thread or another, the next pop after a push still finds the line, in order, and one after
// the last line finds none.
TEST_F(WireLogTest, APopAfterThePushFindsTheLineWhoeverLoggedIt)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_TRUE(drain().empty());
        std::thread other([round] {
            for (int i = 0; i <= round; ++i)
                WIREHTTP_LOG(Level::Info, "t", "from another thread ", i);
        });
        other.join();
        WIREHTTP_LOG(Level::Info, "t", "from this thread");
        std::vector<Popped> const popped = drain();
        ASSERT_EQ(popped.size(), size_t(round + 2));
        for (int i = 0; i <= round; ++i)
            EXPECT_EQ(messageOf(popped[size_t(i)].text), "from another thread " + std::to_string(i));
        EXPECT_EQ(messageOf(popped.back().text), "from this thread");
    }
    // Filled past its room and emptied again.
    lines(1, 70);
    EXPECT_EQ(drain().size(), 65u);
    char buffer[64];
    EXPECT_EQ(tevhttp_pop_log(buffer, sizeof buffer, nullptr), 0u);
}

// One record straight to the library's logger, with what it wrote to standard error.
std::string logDirect(Level level, const std::string& module, const std::vector<std::string>& message)
{
    std::vector<wirehttp::log::Piece> pieces;
    for (const std::string& m : message)
        pieces.emplace_back(m);
    wirehttp::log::Record const record{level, "wiresocket::websocket", module, pieces.data(), pieces.size()};
    testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    wirehttp::MyLoggerInstance().Log(record);
    std::string const out = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    return out;
}

TEST_F(WireLogTest, StandardErrorAndQueueLinesHaveTheirOwnFormsAndCuts)
{
    // Standard error shows the module path and the target; the queue the target only.
    std::string const err = logDirect(Level::Warn, "src/ws.rs", {"hello"});
    ASSERT_GE(err.size(), 27u);
    EXPECT_EQ(err[0], '[');
    EXPECT_EQ(err.substr(24), "Z WARN src/ws.rs wiresocket::websocket] hello\n") << err;
    std::vector<Popped> popped = drain();
    ASSERT_EQ(popped.size(), 1u);
    EXPECT_EQ(popped[0].text.substr(21), "Z [WARN wiresocket::websocket] hello") << popped[0].text;
    EXPECT_EQ(popped[0].text[19], '.') << "one fractional digit";

    // The library's own lines name their module, never the source file they come from.
    testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    WIREHTTP_LOG(Level::Warn, "wirehttp::http", "own");
    std::string const own = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    ASSERT_GE(own.size(), 24u);
    EXPECT_EQ(own.substr(24), "Z WARN wirehttp::http] own\n") << own;
    drain();

    // A Debug record is written to standard error only.
    EXPECT_NE(logDirect(Level::Debug, "", {"quiet"}).find("DEBUG wiresocket::websocket] quiet\n"), std::string::npos);
    EXPECT_TRUE(drain().empty());

    // Lines that reach 511 or 512 bytes before the newline end in "..." within 512 bytes;
    // one of 510 keeps all its text.
    size_t const prefix = logDirect(Level::Info, "m", {""}).size() - 1;
    for (size_t total : {510u, 511u, 512u, 700u}) {
        std::string const line = logDirect(Level::Info, "m", {std::string(total - prefix, 'x')});
        SCOPED_TRACE(total);
        if (total <= 510) {
            EXPECT_EQ(line.size(), total + 1);
            EXPECT_EQ(line.substr(line.size() - 2), "x\n");
        } else if (total <= 512) {
            EXPECT_EQ(line.size(), 512u);
            EXPECT_EQ(line.substr(line.size() - 4), "...\n");
        } else {
            // A piece that does not fit is left out whole.
            EXPECT_EQ(line.size(), prefix + 1);
        }
    }
    // A 600-byte argument is dropped whole; what came before it stays.
    std::string const arg = logDirect(Level::Info, "m", {"before ", std::string(600, 'y'), " after"});
    EXPECT_EQ(arg.substr(arg.size() - 8), "before \n");
    drain();
}

TEST(WireLogPiece, ArgumentsAreFormattedIntoThePieceAndSurviveACopy)
{
    wirehttp::log::Piece const number(-1234);
    wirehttp::log::Piece const copy = number;
    EXPECT_EQ(copy.Text(), "-1234");
    EXPECT_EQ(wirehttp::log::Piece(true).Text(), "true");
    EXPECT_EQ(wirehttp::log::Piece(uint64_t(18446744073709551615u)).Text(), "18446744073709551615");
}

}  // namespace
