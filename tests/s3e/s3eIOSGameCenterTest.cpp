// The game-services extension on this system. With the local player off, as on a system
// without a game service: sign-in and the loads that need none answer "signed out" through
// their callbacks, everything else fails at once, and matchmaking is unavailable. With it on
// (the default): the local player signs in on the next pump, and what was reported is kept
// in the documents folder and loaded back.
#include "PlatformFixture.h"

#include "s3eIOSGameCenter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Collects error codes in the order callbacks deliver them. A test passes its address as user
// data, so the object has to stay alive for as long as a dispatch can still reach it.
struct Answers {
    std::vector<int32> errors;
};

// Reads just the leading int32 of the result and ignores the rest, so it fits only callbacks whose
// system data begins with the error code.
int32 firstWord(void* systemData, void* userData)
{
    static_cast<Answers*>(userData)->errors.push_back(*static_cast<int32*>(systemData));
    return 0;
}

// Takes the answers of requests registered without user data. It is shared by the tests of this
// file, so both fixtures clear it in SetUp; otherwise the exact vector comparisons would see codes
// from an earlier test.
Answers g_unowned;
int32 unownedWord(void* systemData, void*)
{
    g_unowned.errors.push_back(*static_cast<int32*>(systemData));
    return 0;
}

// Reads the error through the typed structure, so the check does not depend on where m_Error lies
// in it.
int32 categoriesError(void* systemData, void*)
{
    g_unowned.errors.push_back(static_cast<s3eIOSGameCenterLoadedCategories*>(systemData)->m_Error);
    return 0;
}

int32 playersError(void* systemData, void*)
{
    const auto* r = static_cast<s3eIOSGameCenterLoadedPlayers*>(systemData);
    // Folds two checks into one number: an error answer has to come with no players, and a nonzero
    // count is recorded as -1, which makes the comparison in the test fail whatever the code was.
    g_unowned.errors.push_back(r->m_PlayerCount == 0 ? r->m_Error : -1);
    return 0;
}

int32 activityError(void* systemData, void* userData)
{
    const auto* r = static_cast<s3eIOSGameCenterPlayerActivity*>(systemData);
    // Records -1 in place of the error when an activity figure comes with it, so a single vector
    // comparison covers both fields.
    static_cast<Answers*>(userData)->errors.push_back(r->m_Activity == 0 ? r->m_Error : -1);
    return 0;
}

// Fills callback slots that have to be non-null where the test does not care whether they are
// called.
int32 ignore(void*, void*)
{
    return 0;
}

class GameCenterTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        PlatformFixture::SetUp();  // with the display: queued callbacks need a running program
        s3eIOSGameCenterReset_internal();
        // The local player is switched off after the reset, not before it: LocalGameServiceTest
        // does nothing but reset and expects the player to be on, so a setting made earlier could
        // not be relied on to last.
        s3eIOSGameCenterSetLocalPlayer_internal(S3E_FALSE);
        g_unowned.errors.clear();
    }
    void TearDown() override
    {
        s3eIOSGameCenterReset_internal();
        PlatformFixture::TearDown();
    }
    // Fetches the last error and, on request, its text. The text is copied into the string, which
    // needs a non-null pointer from the service, since std::string cannot be assigned from null.
    static s3eIOSGameCenterError lastError(std::string* text = nullptr)
    {
        const char* t = nullptr;
        const s3eIOSGameCenterError e = s3eIOSGameCenterGetLastError_internal(&t);
        if (text)
            *text = t;
        return e;
    }
};

TEST_F(GameCenterTest, SignInAnswersSignedOutOnceThroughItsCallback)
{
    // Availability and initialisation do not depend on a signed-in player: both succeed here with
    // the local player off, and only the answer to the sign-in tells the difference.
    EXPECT_TRUE(s3eIOSGameCenterAvailable());
    EXPECT_EQ(s3eIOSGameCenterInit(), S3E_RESULT_SUCCESS);
    Answers a;
    ASSERT_EQ(s3eIOSGameCenterAuthenticate(firstWord, &a, S3E_FALSE), S3E_RESULT_SUCCESS);
    EXPECT_TRUE(a.errors.empty());  // delivered in the pump, not during the call
    s3eCallbacksDispatch();
    EXPECT_EQ(a.errors, (std::vector<int32>{S3E_IOSGAMECENTER_ERR_UNAUTHENTICATED}));
    // The first callback stays registered: a later sign-in with another one reports to it.
    Answers b;
    ASSERT_EQ(s3eIOSGameCenterAuthenticate(firstWord, &b, S3E_TRUE), S3E_RESULT_SUCCESS);
    s3eCallbacksDispatch();
    EXPECT_EQ(a.errors.size(), 2u);
    EXPECT_TRUE(b.errors.empty());

    EXPECT_EQ(s3eIOSGameCenterGetInt(S3E_IOSGAMECENTER_LOCAL_PLAYER_IS_AUTHENTICATED), 0);
    // Signed out, this property reads -1 while the sign-in flag above reads 0, so a plain nonzero
    // test would take it for true.
    EXPECT_EQ(s3eIOSGameCenterGetInt(S3E_IOSGAMECENTER_LOCAL_PLAYER_FRIENDS_LOADED), -1);
    EXPECT_STREQ(s3eIOSGameCenterGetString(S3E_IOSGAMECENTER_LOCAL_PLAYER_ALIAS), "");
}

TEST_F(GameCenterTest, LoadsThatNeedNoSignInAnswerWithTheError)
{
    const char* ids[] = {"G:1", "G:2"};
    // A count of zero is refused in the call itself, even with a valid array, and queues no
    // answer. That is why the final vector has two entries, one for the two players and one for
    // the categories, and not three.
    EXPECT_EQ(s3eIOSGameCenterGetPlayers(ids, 0, playersError), S3E_RESULT_ERROR);
    EXPECT_EQ(lastError(), S3E_IOSGAMECENTER_ERR_PARAM);
    ASSERT_EQ(s3eIOSGameCenterGetPlayers(ids, 2, playersError), S3E_RESULT_SUCCESS);
    ASSERT_EQ(s3eIOSGameCenterLeaderboardLoadCategories(categoriesError), S3E_RESULT_SUCCESS);
    s3eCallbacksDispatch();
    EXPECT_EQ(g_unowned.errors,
              (std::vector<int32>{S3E_IOSGAMECENTER_ERR_UNAUTHENTICATED, S3E_IOSGAMECENTER_ERR_UNAUTHENTICATED}));
}

// Refusals are reported by the return value alone. Each request gets a recorder as its callback,
// and the pump at the end shows that none of them was queued in spite of the error.
TEST_F(GameCenterTest, CallsThatNeedASignedInPlayerFailAtOnce)
{
    Answers never;
    EXPECT_EQ(s3eIOSGameCenterLoadFriends(firstWord, &never), S3E_RESULT_ERROR);
    char buffers[2][S3E_IOSGAMECENTER_STRING_MAX];
    // The result is a count, so a refusal is -1; zero would read as a player who has no friends.
    EXPECT_EQ(s3eIOSGameCenterGetFriendIDs(buffers, 2), -1);
    EXPECT_EQ(s3eIOSGameCenterLoadAchievements(unownedWord), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eIOSGameCenterLoadAchievementInfo(unownedWord), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eIOSGameCenterReportAchievement("ach.first", 100, unownedWord), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eIOSGameCenterReportScore(1200, "board", unownedWord), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eIOSGameCenterCreateLeaderboard(nullptr, 0), nullptr);
    // Null is the only leaderboard a signed-out caller can hold, because the create call above
    // returns null.
    EXPECT_EQ(s3eIOSGameCenterLeaderboardLoadScores(nullptr, unownedWord), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eIOSGameCenterAchievementsReset(), S3E_RESULT_ERROR);

    // The system views refuse at once with UNAUTHENTICATED rather than waiting on a view.
    EXPECT_EQ(s3eIOSGameCenterAchievementsShowGUI(), S3E_RESULT_ERROR);
    EXPECT_EQ(lastError(), S3E_IOSGAMECENTER_ERR_UNAUTHENTICATED);
    EXPECT_EQ(s3eIOSGameCenterLeaderboardShowGUI("board", S3E_IOSGAMECENTER_TIME_SCOPE_WEEK), S3E_RESULT_ERROR);
    EXPECT_EQ(lastError(), S3E_IOSGAMECENTER_ERR_UNAUTHENTICATED);

    // Leaderboard properties without a leaderboard.
    EXPECT_EQ(s3eIOSGameCenterLeaderboardGetInt(nullptr, S3E_IOSGAMECENTER_LEADERBOARD_TIME_SCOPE), 1);
    EXPECT_EQ(lastError(), S3E_IOSGAMECENTER_ERR_PARAM);
    EXPECT_EQ(s3eIOSGameCenterLeaderboardRelease(nullptr), S3E_RESULT_ERROR);

    s3eCallbacksDispatch();
    EXPECT_TRUE(never.errors.empty());
    EXPECT_TRUE(g_unowned.errors.empty());
}

TEST_F(GameCenterTest, MatchmakingIsUnavailable)
{
    s3eIOSGameCenterMatchCallbacks callbacks{ignore, ignore, ignore, ignore};
    s3eIOSGameCenterMatchRequest request{};
    // Two to four players satisfies the number rules checked in GameCenterRules, so the refusals
    // below have other causes than the request.
    request.m_MinPlayers = 2;
    request.m_MaxPlayers = 4;

    EXPECT_EQ(s3eIOSGameCenterMatchmakerGUI(&request, &callbacks), S3E_RESULT_ERROR);
    // Missing callbacks are reported as ERR_PARAM although the player is signed out as well, so
    // the argument check decides which error is seen.
    EXPECT_EQ(s3eIOSGameCenterMatchmakerHostedGUI(&request, nullptr), S3E_RESULT_ERROR);
    EXPECT_EQ(lastError(), S3E_IOSGAMECENTER_ERR_PARAM);
    // Registering an invite handler is not tied to sign-in and succeeds even here.
    EXPECT_EQ(s3eIOSGameCenterSetInviteHandler(ignore), S3E_RESULT_SUCCESS);

    // A programmatic request answers through its callback; a second before that is busy.
    std::string text;
    // One null among the four callbacks is enough for a refusal. The refused request does not
    // count as being in progress, since the complete one right after it is accepted.
    s3eIOSGameCenterMatchCallbacks partial{ignore, nullptr, ignore, ignore};
    EXPECT_EQ(s3eIOSGameCenterMatchmakerCreateMatch(&request, unownedWord, &partial), S3E_RESULT_ERROR);
    EXPECT_EQ(lastError(&text), S3E_IOSGAMECENTER_ERR_PARAM);
    EXPECT_EQ(text, "One or more callback functions were null");
    ASSERT_EQ(s3eIOSGameCenterMatchmakerCreateMatch(&request, unownedWord, &callbacks), S3E_RESULT_SUCCESS);
    // The busy state lasts from the accepted call until the pump delivers its answer. The rejected
    // second request adds no answer of its own, so the vector below holds one code.
    EXPECT_EQ(s3eIOSGameCenterMatchmakerCreateMatch(&request, unownedWord, &callbacks), S3E_RESULT_ERROR);
    EXPECT_EQ(lastError(), S3E_IOSGAMECENTER_ERR_MATCHMAKING_IN_PROGRESS);
    s3eCallbacksDispatch();
    EXPECT_EQ(g_unowned.errors, (std::vector<int32>{S3E_IOSGAMECENTER_ERR_UNAUTHENTICATED}));
    // Delivered, so the next request may go.
    EXPECT_EQ(s3eIOSGameCenterMatchmakerCreateMatch(&request, unownedWord, &callbacks), S3E_RESULT_SUCCESS);
    s3eIOSGameCenterCancelMatchmaking();
    // Cancelling before the pump withdraws the pending answer, so the list still holds only the
    // code from the first request.
    s3eCallbacksDispatch();
    EXPECT_EQ(g_unowned.errors.size(), 1u);  // cancelled: nobody hears it

    Answers activity;
    ASSERT_EQ(s3eIOSGameCenterQueryPlayersActivity(activityError, 0, &activity), S3E_RESULT_SUCCESS);
    // A second activity query before the first is answered is refused too, but with
    // ERR_ALREADY_REG, not with the code matchmaking uses for its busy state.
    EXPECT_EQ(s3eIOSGameCenterQueryPlayersActivity(activityError, 0, &activity), S3E_RESULT_ERROR);
    EXPECT_EQ(lastError(), S3E_IOSGAMECENTER_ERR_ALREADY_REG);
    s3eCallbacksDispatch();
    EXPECT_EQ(activity.errors, (std::vector<int32>{S3E_IOSGAMECENTER_ERR_UNAUTHENTICATED}));

    const char* ids[] = {"G:1"};
    // No match was ever made in this test, so sending, disconnecting and opening a voice channel
    // all fail directly and need no pump.
    EXPECT_EQ(s3eIOSGameCenterSendDataToPlayers(ids, 1, "x", 1, 0), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eIOSGameCenterSendDataToAllPlayers("x", 1, 1), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eIOSGameCenterMatchDisconnect(), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eIOSGameCenterVoiceChatOpenChannel(""), nullptr);
    EXPECT_EQ(s3eIOSGameCenterVoiceChatOpenChannel("team"), nullptr);
    EXPECT_FALSE(s3eGameCentreVoiceChatIsAllowed());
}

TEST(GameCenterRules, PlayerNumbersErrorsAndOrientations)
{
    // No fixture runs for this test, so it has to drop by itself what earlier tests left in the
    // service.
    s3eIOSGameCenterReset_internal();
    struct Case {
        int32 minPlayers, maxPlayers;
        bool valid;
        const char* text;
    } cases[] = {
        {2, 2, true, ""},
        {1, 4, false, "s3eIOSGameCenterMatchRequest invalid: m_MinPlayers must be >= 2"},
        {4, 3, false, "s3eIOSGameCenterMatchRequest invalid: m_MaxPlayers must be >= m_MinPlayers"},
    };
    // The limits are inclusive: 2-2 passes because the maximum may equal the minimum. 1-4 fails on
    // the minimum alone, and 4-3 has a good minimum but a maximum below it, so each rule is hit
    // separately with its own text.
    for (const Case& c : cases) {
        s3eIOSGameCenterMatchRequest r{};
        r.m_MinPlayers = c.minPlayers;
        r.m_MaxPlayers = c.maxPlayers;
        EXPECT_EQ(requestedPlayerAmountIsValid(&r) != 0, c.valid) << c.minPlayers << "-" << c.maxPlayers;
        const char* text = nullptr;
        s3eIOSGameCenterGetLastError_internal(&text);
        EXPECT_STREQ(text, c.text);
    }

    // The mapping cannot be reversed: 0, 11 and 16 all end as ERR_DEVICE, so the original number
    // is gone once it has been translated.
    const std::pair<int32, s3eIOSGameCenterError> mapped[] = {
        {2, S3E_IOSGAMECENTER_ERR_CANCELLED},
        {6, S3E_IOSGAMECENTER_ERR_UNAUTHENTICATED},
        {11, S3E_IOSGAMECENTER_ERR_DEVICE},
        {14, S3E_IOSGAMECENTER_ERR_UNDERAGE},
        {15, S3E_IOSGAMECENTER_ERR_GAME_UNRECOGNISED},
        {16, S3E_IOSGAMECENTER_ERR_DEVICE},
        {0, S3E_IOSGAMECENTER_ERR_DEVICE},
    };
    for (const auto& m : mapped)
        EXPECT_EQ(s3eIOSGameCenterMapError_internal(m.first), m.second) << m.first;

    // The results are bit masks. 6 is 2|4 and 24 is 8|16; modes 3 and 4 give a single bit out of
    // each pair, 2 and 8, and mode 0 gives both pairs together, 6|24 = 30.
    EXPECT_EQ(getSupportedInterfaceOrientations(1), 6);
    EXPECT_EQ(getSupportedInterfaceOrientations(2), 24);
    EXPECT_EQ(getSupportedInterfaceOrientations(3), 2);
    EXPECT_EQ(getSupportedInterfaceOrientations(4), 8);
    EXPECT_EQ(getSupportedInterfaceOrientations(0), 30);
}

}  // namespace

namespace {

// Keyed by identifier so that the comparison does not depend on the order in which the service
// lists achievements. It is refilled by each answer and so shows the latest one.
std::map<std::string, int32> g_listed;
int32 listed(void* systemData, void*)
{
    const auto* list = static_cast<s3eIOSGameCenterAchievementList*>(systemData);
    g_listed.clear();
    for (int32 i = 0; i < list->m_AchievementCount; ++i)
        g_listed[list->m_Achievements[i].m_Identifier] = list->m_Achievements[i].m_PercentComplete;
    return 0;
}

// A vector, unlike the map above, keeps order and repeats, so a second row for the same player
// would show up in the comparison.
std::vector<std::pair<std::string, int64>> g_scores;
int32 scoresLoaded(void* systemData, void*)
{
    const auto* result = static_cast<s3eIOSGameCenterLoadScoresResult*>(systemData);
    g_scores.clear();
    for (int32 i = 0; i < result->m_ScoreCount; ++i)
        g_scores.emplace_back(result->m_Scores[i].m_PlayerID, result->m_Scores[i].m_Value);
    return 0;
}

// With the documents folder of its own, where the local service keeps what it was told.
class LocalGameServiceTest : public PlatformFixture {
protected:
    // Brings the platform up with files, which the store needs, and leaves the local player as the
    // reset leaves it, which is on.
    void SetUp() override
    {
        PlatformFixture::Options options;
        options.files = true;
        bringUp(options);
        s3eIOSGameCenterReset_internal();
        g_unowned.errors.clear();
    }
    void TearDown() override
    {
        s3eIOSGameCenterReset_internal();
        PlatformFixture::TearDown();
    }
    // Call this once after each reset. The sign-in callback stays registered with the address of
    // the local answers object, and a reset is what makes room for a new one. A failed ASSERT
    // leaves only this helper, not the calling test.
    static void signIn()
    {
        Answers answers;
        ASSERT_EQ(s3eIOSGameCenterAuthenticate(firstWord, &answers, S3E_FALSE), S3E_RESULT_SUCCESS);
        EXPECT_TRUE(answers.errors.empty()) << "answered in the pump";
        s3eCallbacksDispatch();
        EXPECT_EQ(answers.errors, (std::vector<int32>{S3E_IOSGAMECENTER_ERR_NONE}));
    }
};

TEST_F(LocalGameServiceTest, TheLocalPlayerSignsInAndWhatItReportedComesBackAfterARestart)
{
    signIn();
    EXPECT_EQ(s3eIOSGameCenterGetInt(S3E_IOSGAMECENTER_LOCAL_PLAYER_IS_AUTHENTICATED), 1);
    EXPECT_EQ(s3eIOSGameCenterGetInt(S3E_IOSGAMECENTER_LOCAL_PLAYER_IS_UNDERAGE), 0);
    const std::string id = s3eIOSGameCenterGetString(S3E_IOSGAMECENTER_LOCAL_PLAYER_ID);
    EXPECT_FALSE(id.empty());
    const std::string alias = s3eIOSGameCenterGetString(S3E_IOSGAMECENTER_LOCAL_PLAYER_ALIAS);
    EXPECT_FALSE(alias.empty());
    // Strictly less, so that the alias and its terminating zero fit a buffer of
    // S3E_IOSGAMECENTER_STRING_MAX characters.
    EXPECT_LT(alias.size(), size_t(S3E_IOSGAMECENTER_STRING_MAX));

    // Reports complete in the pump; the service keeps the highest percentage and best score.
    EXPECT_EQ(s3eIOSGameCenterReportAchievement("first", 40, unownedWord), S3E_RESULT_SUCCESS);
    // A report below the kept value is still a success for the caller; it just does not lower
    // anything. Here 40 stays over 20, and further down 900 stays over 700.
    EXPECT_EQ(s3eIOSGameCenterReportAchievement("first", 20, unownedWord), S3E_RESULT_SUCCESS);
    EXPECT_EQ(s3eIOSGameCenterReportAchievement("second", 100, unownedWord), S3E_RESULT_SUCCESS);
    EXPECT_EQ(s3eIOSGameCenterReportScore(900, "rank", unownedWord), S3E_RESULT_SUCCESS);
    EXPECT_EQ(s3eIOSGameCenterReportScore(700, "rank", unownedWord), S3E_RESULT_SUCCESS);
    // A score without a board is refused in the call and gets no answer, so the pump delivers five
    // codes for the six reports.
    EXPECT_EQ(s3eIOSGameCenterReportScore(5, nullptr, unownedWord), S3E_RESULT_ERROR);
    s3eCallbacksDispatch();
    EXPECT_EQ(g_unowned.errors, (std::vector<int32>(5, S3E_IOSGAMECENTER_ERR_NONE)));

    // The screens close at once.
    EXPECT_EQ(s3eIOSGameCenterAchievementsShowGUI(), S3E_RESULT_SUCCESS);
    EXPECT_EQ(s3eIOSGameCenterLeaderboardShowGUI("rank", S3E_IOSGAMECENTER_TIME_SCOPE_ALL_TIME), S3E_RESULT_SUCCESS);

    // A new run: the same player, and the lists as they were left.
    s3eIOSGameCenterReset_internal();
    signIn();
    // The identifier has to be stable over runs because scores are listed under it: the last check
    // expects the kept 900 next to this same id.
    EXPECT_EQ(s3eIOSGameCenterGetString(S3E_IOSGAMECENTER_LOCAL_PLAYER_ID), id);
    ASSERT_EQ(s3eIOSGameCenterLoadAchievements(listed), S3E_RESULT_SUCCESS);
    s3eCallbacksDispatch();
    EXPECT_EQ(g_listed, (std::map<std::string, int32>{{"first", 40}, {"second", 100}}));
    s3eIOSGameCenterLeaderboard* board = s3eIOSGameCenterCreateLeaderboard(nullptr, 0);
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(s3eIOSGameCenterLeaderboardSetString(board, S3E_IOSGAMECENTER_LEADERBOARD_CATEGORY, "rank"),
              S3E_RESULT_SUCCESS);
    ASSERT_EQ(s3eIOSGameCenterLeaderboardLoadScores(board, scoresLoaded), S3E_RESULT_SUCCESS);
    // The board is released while its load is still pending. The scores have to arrive all the
    // same, so the request may not depend on the board staying alive until the pump.
    s3eIOSGameCenterLeaderboardRelease(board);
    s3eCallbacksDispatch();
    EXPECT_EQ(g_scores, (std::vector<std::pair<std::string, int64>>{{id, 900}}));
}

// A report that raises nothing the service keeps leaves its file as it is; one that does,
// and any report while the file does not hold what is kept (damaged lines), writes it.
TEST_F(LocalGameServiceTest, OnlyAReportThatChangesWhatIsKeptWritesTheFile)
{
    const std::filesystem::path store = home / "gameservice.txt";
    // Detects a write by the file's inode number, which changes when the store is replaced by a
    // new file but not when it is written in place. The test therefore relies on the store being
    // saved by replacement. 0 stands for a missing file.
    auto inode = [&]() -> std::uintmax_t {
        struct stat info {};
        return ::stat(store.c_str(), &info) == 0 ? std::uintmax_t(info.st_ino) : 0;
    };
    signIn();
    ASSERT_EQ(s3eIOSGameCenterReportAchievement("first", 40, unownedWord), S3E_RESULT_SUCCESS);
    ASSERT_EQ(s3eIOSGameCenterReportScore(900, "rank", unownedWord), S3E_RESULT_SUCCESS);
    struct Case {
        const char* name;
        std::function<s3eResult()> report;
        bool written;
    };
    // The cases share one store and run in order, starting from 40 and 900. A score of 901 or a
    // percentage of 41 counts as a change, and so does a first entry with value 0, because the
    // board or achievement itself is new.
    const std::vector<Case> cases = {
        {"a lower score", [] { return s3eIOSGameCenterReportScore(700, "rank", unownedWord); }, false},
        {"the same score", [] { return s3eIOSGameCenterReportScore(900, "rank", unownedWord); }, false},
        {"a lower percentage", [] { return s3eIOSGameCenterReportAchievement("first", 20, unownedWord); }, false},
        {"a better score", [] { return s3eIOSGameCenterReportScore(901, "rank", unownedWord); }, true},
        {"a higher percentage", [] { return s3eIOSGameCenterReportAchievement("first", 41, unownedWord); }, true},
        {"a new board", [] { return s3eIOSGameCenterReportScore(0, "other", unownedWord); }, true},
        {"a new achievement at 0", [] { return s3eIOSGameCenterReportAchievement("second", 0, unownedWord); }, true},
    };
    for (const Case& c : cases) {
        const std::uintmax_t before = inode();
        ASSERT_NE(before, 0u) << c.name;
        EXPECT_EQ(c.report(), S3E_RESULT_SUCCESS) << c.name;
        // Checked before any pump, so the file has to be written during the report call and not
        // when its answer is delivered.
        EXPECT_EQ(inode() != before, c.written) << c.name;
    }
    s3eCallbacksDispatch();

    // A new run over a file with a damaged line: the first report writes it clean.
    const std::string kept = slurp("gameservice.txt");
    plant("gameservice.txt", kept + "nonsense\n");
    s3eIOSGameCenterReset_internal();
    signIn();
    // 5 is below the kept 901 and would not cause a write by itself; only the damaged line does.
    // The result has to equal the earlier text exactly, so saving the same contents twice must
    // give the same bytes.
    EXPECT_EQ(s3eIOSGameCenterReportScore(5, "rank", unownedWord), S3E_RESULT_SUCCESS);
    EXPECT_EQ(slurp("gameservice.txt"), kept);
    s3eCallbacksDispatch();
}

TEST(LocalGameServiceStore, DamagedLinesAreLeftOutAndTheRestIsKept)
{
    s3eIOSGameCenterReset_internal();
    // Clean means that no line had to be dropped. A negative score is valid, while a percentage
    // over 100, a missing name, a number too large for 64 bits and an unknown keyword each mark
    // the text as damaged.
    struct Case {
        const char* text;
        bool clean;
    } const cases[] = {
        {"player L:1\nachievement 40 first\nscore -3 rank\n", true},
        {"", true},
        {"achievement 140 first\n", false},
        {"achievement x first\n", false},
        {"achievement 40\n", false},
        {"score 99999999999999999999999 rank\n", false},
        {"what is this\n", false},
        {"player \n", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s3eIOSGameCenterReadStore_internal(c.text, int32(std::strlen(c.text))) != 0, c.clean) << c.text;
    // A null text is refused even though the length claims four characters, so the length is not
    // trusted on its own.
    EXPECT_EQ(s3eIOSGameCenterReadStore_internal(nullptr, 4), S3E_FALSE);
    // There is no fixture to tidy up, and the next test must not start with what was read here.
    s3eIOSGameCenterReset_internal();
}

}  // namespace
