// The notification, analytics and crash-report glue on this system: the local notification
// queue and its callbacks, launch metadata, the token, and the local analytics and crash
// files; and the review prompt, which is never shown.
#include "PlatformFixture.h"
#include "TraceCapture.h"

#include "s3eFirebase.h"
#include "s3eInAppReview.h"
#include "s3eServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs notifications on a fake clock and records who is told: listeners write to the Heard passed
// as their user pointer, and the desktop notifier writes to g_shown. Notifications and tokens that
// arrive are queued for the listeners, who hear them once callbacks are dispatched, either by
// s3eCallbacksDispatch or by the yields in run. Analytics and crash records are checked by reading
// the files in the home folder. The review prompt is tested without the fixture.
struct Heard {
    std::vector<std::string> texts;
    int calls = 0;
};

int32 hear(void* systemData, void* userData)
{
    Heard* h = static_cast<Heard*>(userData);
    ++h->calls;
    h->texts.push_back(systemData ? static_cast<const char*>(systemData) : "<none>");
    return 0;
}

// A second listener of the same notification (the registry takes each function once).
int32 hearToo(void* systemData, void* userData)
{
    return hear(systemData, userData);
}

struct Shown {
    std::vector<std::string> lines;
};
// The notifier is given no user pointer, so what it was asked to show is kept in a global, which
// SetUp clears.
Shown g_shown;
// What recordNotifier answers: with -1 the module takes the message as not shown and traces it
// instead.
int g_notifierAnswer = 0;
int recordNotifier(const char* title, const char* body)
{
    g_shown.lines.push_back(std::string(title) + "|" + body);
    return g_notifierAnswer;
}

class FirebaseTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{true, true});  // queued callbacks need a running program
        s3eFirebaseReset_internal();
        g_shown.lines.clear();
        g_notifierAnswer = 0;
        s3eFirebaseSetDesktopNotifier_internal(recordNotifier);
        s3eFirebaseInit();
    }
    void TearDown() override
    {
        // The module is reset and the notifier removed while the platform is still up; both would
        // otherwise carry over into later tests.
        s3eFirebaseReset_internal();
        s3eFirebaseSetDesktopNotifier_internal(nullptr);
        PlatformFixture::TearDown();
    }
    static s3eFirebaseLocalNotification note(const char* title, const char* metadata, uint64 fireTime)
    {
        // Only the title, the metadata and the time vary between tests. The time is on the scale
        // of s3eTimerGetUTC, in milliseconds.
        return s3eFirebaseLocalNotification{title, "body", nullptr, metadata, fireTime};
    }
    // Lets the platform clock run for ms, pumping as the frame loop does.
    void run(int ms)
    {
        // Moves in steps of 20 ms with a yield after each, so timers fire along the way and not
        // after one jump. A time between steps is rounded up: run(50) advances 60 ms.
        for (int i = 0; i < ms; i += 20) {
            FakeClock::advanceMs(20);
            s3eDeviceYield(0);
        }
    }
    // A file that was never written reads as empty text.
    std::string file(const char* name)
    {
        std::ifstream in(home / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(FirebaseTest, ScheduledNotificationsGetConsecutiveNumbersAndAreQueried)
{
    TraceCapture trace;
    const uint64 now = (uint64)s3eTimerGetUTC();
    const uint64 a = s3eFirebaseScheduleLocalNotification(note("A", "game=7", now + 60000));
    const uint64 b = s3eFirebaseScheduleLocalNotification(note(nullptr, nullptr, now + 90000));
    EXPECT_EQ(b, a + 1);
    char hex[24];
    std::snprintf(hex, sizeof hex, "%llx", (unsigned long long)b);
    EXPECT_TRUE(trace.contains(std::string("Scheduled local notification ") + hex));

    uint64 fire = 0;
    char text[16];
    // The length goes in as the room for characters, without the terminating zero, and comes out
    // as the number copied: 15 in and 6 out for "game=7".
    int32 length = sizeof text - 1;
    ASSERT_TRUE(s3eFirebaseGetLocalNotificationInfo(a, &fire, text, &length));
    EXPECT_EQ(fire, now + 60000);
    EXPECT_STREQ(text, "game=7");
    EXPECT_EQ(length, 6);
    // A short buffer gets the first bytes and the length copied.
    length = 4;
    // The terminating zero is written after the four characters, so the buffer must be at least
    // one byte larger than the length passed. The fire time may be left out with null.
    ASSERT_TRUE(s3eFirebaseGetLocalNotificationInfo(a, nullptr, text, &length));
    EXPECT_STREQ(text, "game");
    EXPECT_EQ(length, 4);
    // No metadata: an empty text.
    length = sizeof text - 1;
    ASSERT_TRUE(s3eFirebaseGetLocalNotificationInfo(b, nullptr, text, &length));
    EXPECT_STREQ(text, "");
    EXPECT_EQ(length, 0);

    s3eFirebaseCancelLocalNotification(a);
    length = sizeof text - 1;
    // A cancelled number is unknown from then on, and the failed query also sets the length to 0.
    EXPECT_FALSE(s3eFirebaseGetLocalNotificationInfo(a, &fire, text, &length));
    EXPECT_EQ(length, 0);
    s3eFirebaseCancelAllLocalNotifications();
    EXPECT_FALSE(s3eFirebaseGetLocalNotificationInfo(b, nullptr, nullptr, nullptr));
}

TEST_F(FirebaseTest, DueNotificationsReachTheProgramInFrontAndTheDesktopBehind)
{
    Heard received;
    ASSERT_EQ(s3eFirebaseNotificationReceivedRegister(hear, &received), S3E_RESULT_SUCCESS);
    EXPECT_EQ(received.calls, 0);  // no token, so nothing at once
    const uint64 now = (uint64)s3eTimerGetUTC();
    // In the past: fires at once; in a second: fires then; one without metadata says nothing.
    const uint64 past = s3eFirebaseScheduleLocalNotification(note("Past", "p", now - 5000));
    s3eFirebaseScheduleLocalNotification(note("Soon", "s", now + 1000));
    s3eFirebaseScheduleLocalNotification(note("Bare", nullptr, now + 10));
    // After 100 ms "Past" and "Bare" have fired and "Soon" is still waiting. "Bare" has no
    // metadata, so only "p" is heard.
    run(100);
    EXPECT_EQ(received.texts, (std::vector<std::string>{"p"}));
    // A notification that has fired is no longer in the queue.
    EXPECT_FALSE(s3eFirebaseGetLocalNotificationInfo(past, nullptr, nullptr, nullptr));
    // This brings the clock to 1100 ms, beyond the 1000 ms of "Soon".
    run(1000);
    EXPECT_EQ(received.texts, (std::vector<std::string>{"p", "s"}));
    EXPECT_TRUE(g_shown.lines.empty());

    // In the background the desktop shows it instead; without a notifier it is traced.
    TraceCapture trace;
    g_s3eDeviceGlobals.deviceState = S3E_DEVICE_STATE_PAUSED;  // set directly: a yield would wait for a resume
    s3eFirebaseScheduleLocalNotification(note("Away", "a", (uint64)s3eTimerGetUTC() + 50));
    s3eFirebaseScheduleLocalNotification(note("Nobody", "n", (uint64)s3eTimerGetUTC() + 50));
    g_notifierAnswer = -1;
    FakeClock::advanceMs(200);
    // Ticks the timers by hand in place of the yield that run would make.
    s3eTimerTick(s3eTimerGetMs());
    g_s3eDeviceGlobals.deviceState = S3E_DEVICE_STATE_RUNNING;
    EXPECT_EQ(g_shown.lines, (std::vector<std::string>{"Away|body", "Nobody|body"}));
    EXPECT_TRUE(trace.contains("Notification: Away - body"));
    // Dispatched once the program is in front again, to show that nothing was queued for the
    // listener while it was away: the count stays at two.
    s3eCallbacksDispatch();
    EXPECT_EQ(received.texts.size(), 2u);
}

TEST_F(FirebaseTest, OpenedNotificationIsKeptAsLaunchMetadata)
{
    char out[32];
    int32 length = sizeof out;
    EXPECT_FALSE(s3eFirebaseGetLaunchNotificationMetadata(out, &length));
    EXPECT_EQ(length, 0);

    Heard early;
    ASSERT_EQ(s3eFirebaseNotificationLaunchRegister(hear, &early), S3E_RESULT_SUCCESS);
    s3eFirebaseDidReceiveNotificationResponse_internal(1, nullptr, S3E_TRUE);  // dismissed: nothing
    s3eCallbacksDispatch();
    EXPECT_EQ(early.calls, 0);
    s3eFirebaseDidReceiveNotificationResponse_internal(2, "session=42", S3E_FALSE);
    s3eCallbacksDispatch();
    EXPECT_EQ(early.texts, (std::vector<std::string>{"session=42"}));

    // A later registrant hears it at once.
    Heard late;
    ASSERT_EQ(s3eFirebaseNotificationLaunchRegister(hearToo, &late), S3E_RESULT_SUCCESS);
    EXPECT_EQ(late.texts, (std::vector<std::string>{"session=42"}));

    length = 0;  // a size query copies nothing
    std::strcpy(out, "untouched");
    // With no room given, the call still succeeds and reports the full length, the ten characters
    // of "session=42". A program can ask this way first and then bring a buffer of the right size.
    EXPECT_TRUE(s3eFirebaseGetLaunchNotificationMetadata(out, &length));
    EXPECT_EQ(length, 10);
    EXPECT_STREQ(out, "untouched");
    // Here the length that comes back is the full one, 10, even though only seven characters fit.
    // s3eFirebaseGetLocalNotificationInfo reports the number copied instead.
    length = 7;
    EXPECT_TRUE(s3eFirebaseGetLaunchNotificationMetadata(out, &length));
    EXPECT_EQ(std::string(out, 7), "session");
    EXPECT_EQ(length, 10);

    // Opened without metadata: an empty text replaces it.
    s3eFirebaseDidReceiveNotificationResponse_internal(3, nullptr, S3E_FALSE);
    s3eCallbacksDispatch();
    EXPECT_EQ(early.texts.back(), "");
}

TEST_F(FirebaseTest, TokenIsUnknownUntilOneArrives)
{
    EXPECT_EQ(s3eFirebaseGetToken(), nullptr);
    Heard changed;
    ASSERT_EQ(s3eFirebaseTokenChangeRegister(hear, &changed), S3E_RESULT_SUCCESS);
    EXPECT_EQ(changed.calls, 0);
    // This many characters leave no room for the terminating zero. Such a token is dropped whole
    // and not cut; like the null one, it leaves the token unknown and calls no listener.
    const std::string tooLong(S3E_FIREBASE_TOKEN_SIZE, 't');
    s3eFirebaseDidReceiveRegistrationToken_internal(tooLong.c_str());
    s3eFirebaseDidReceiveRegistrationToken_internal(nullptr);
    s3eCallbacksDispatch();
    EXPECT_EQ(changed.calls, 0);
    EXPECT_EQ(s3eFirebaseGetToken(), nullptr);
    s3eFirebaseDidReceiveRegistrationToken_internal("abc");
    s3eCallbacksDispatch();
    EXPECT_EQ(changed.calls, 1);
    EXPECT_STREQ(s3eFirebaseGetToken(), "abc");
    // With a token known, a new listener for arriving notifications is called at once.
    Heard received;
    ASSERT_EQ(s3eFirebaseNotificationReceivedRegister(hear, &received), S3E_RESULT_SUCCESS);
    EXPECT_EQ(received.texts, (std::vector<std::string>{"<none>"}));
}

TEST_F(FirebaseTest, AnalyticsAndCrashDataGoToLocalFiles)
{
    const char* params[] = {"level", "3", "mode", "say \"hi\"\n", "odd"};
    // The list holds names and values in turn, and the count covers both. Of the five entries the
    // last is a name without a value, and it is left out of the record.
    s3eFirebaseLogAnalyticEvent("level_up", params, 5);
    s3eFirebaseSetCrashUser("player-7");
    // An empty key drops the record, as do the empty message and the empty domain below. A null
    // value is kept and written as empty text.
    s3eFirebaseSetCustomCrashKey("", "ignored");
    s3eFirebaseSetCustomCrashKey("scene", nullptr);
    s3eFirebaseLogCrashContextMessage("Added scene Menu");
    s3eFirebaseLogCrashContextMessage("");
    s3eFirebaseLogNonFatalError("", "no domain");
    s3eFirebaseLogNonFatalError("Kiln::Texture", "Too many textures");
    // The refusal is itself recorded, as the property with value "NO". Events logged after it are
    // not written.
    s3eAdAnalyticsConsent(S3E_FALSE);
    s3eFirebaseLogAnalyticEvent("after_refusal", nullptr, 0);

    const std::string analytics = file("analytics.log");
    EXPECT_NE(analytics.find("\"event\":\"level_up\",\"params\":{\"level\":\"3\",\"mode\":\"say \\\"hi\\\"\\u000a\"}"),
              std::string::npos)
        << analytics;
    EXPECT_EQ(analytics.find("odd"), std::string::npos);
    EXPECT_NE(analytics.find("\"property\":\"allow_personalized_ads\",\"value\":\"NO\""), std::string::npos);
    EXPECT_EQ(analytics.find("after_refusal"), std::string::npos);

    const std::string crash = file("crashlog.txt");
    EXPECT_NE(crash.find("\"kind\":\"user\",\"user\":\"player-7\""), std::string::npos) << crash;
    EXPECT_EQ(crash.find("ignored"), std::string::npos);
    EXPECT_NE(crash.find("\"kind\":\"key\",\"key\":\"scene\",\"value\":\"\""), std::string::npos);
    EXPECT_NE(crash.find("\"kind\":\"log\",\"message\":\"Added scene Menu\""), std::string::npos);
    EXPECT_EQ(crash.find("no domain"), std::string::npos);
    EXPECT_NE(crash.find("\"domain\":\"tev.Kiln::Texture\",\"code\":42,\"message\":\"Too many textures\""),
              std::string::npos);
    // One record per line.
    size_t lines = 0;
    for (char c : crash)
        lines += c == '\n';
    // The four are the user, the key, the log message and the error; the three dropped calls leave
    // no line.
    EXPECT_EQ(lines, 4u);
}

// Both files start afresh once they hold more than a mebibyte, the full one kept as ".1"
// (replacing an older one), so a game started day after day never fills the disk.
TEST_F(FirebaseTest, TheLocalFilesAreCapped)
{
    struct Case {
        const char* name;
        void (*record)();
        const char* recorded;
    };
    // Lambdas without captures convert to plain function pointers, so both files go through the
    // same steps.
    const Case cases[] = {
        {"analytics.log", [] { s3eFirebaseLogAnalyticEvent("capped", nullptr, 0); }, "\"event\":\"capped\""},
        {"crashlog.txt", [] { s3eFirebaseLogCrashContextMessage("capped"); }, "\"message\":\"capped\""},
    };
    const size_t limit = 1 << 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = home / c.name;
        // The stream is a temporary that closes at the end of the statement, so the whole content
        // is on disk before the next record is made.
        std::ofstream(path, std::ios::binary) << std::string(limit, 'x');
        // At exactly 1048576 bytes the file is not yet over the limit, so this record is appended
        // and takes it over. The next one then finds it too large and starts a new file.
        c.record();
        EXPECT_GT(std::filesystem::file_size(path), limit) << "at the limit it still grows";

        std::ofstream(path.string() + ".1", std::ios::binary) << "older";
        c.record();
        const std::string now = file(c.name);
        EXPECT_NE(now.find(c.recorded), std::string::npos);
        // The filler has no newline, so a single one means that the file holds just the new
        // record.
        EXPECT_EQ(std::count(now.begin(), now.end(), '\n'), 1) << "a fresh file";
        // The few bytes of "older" could never pass this size, so the full file must have taken
        // their place.
        EXPECT_GT(std::filesystem::file_size(path.string() + ".1"), limit) << "the full one kept";
    }
}

TEST_F(FirebaseTest, ANonFatalErrorIsAlsoTracedWithItsChannel)
{
    TraceCapture capture;
    s3eFirebaseLogNonFatalError("Kiln::Texture", "Too many textures");
    EXPECT_TRUE(capture.contains("Kiln::Texture: Too many textures"));
    // Null for both texts must be survived. With only the message null, the channel is still
    // traced, followed by empty text.
    s3eFirebaseLogNonFatalError(nullptr, nullptr);
    s3eFirebaseLogNonFatalError("chan", nullptr);
    EXPECT_TRUE(capture.contains("chan: "));
}

TEST_F(FirebaseTest, BadgeIsKept)
{
    s3eFirebaseSetBadgeNumber(3);
    EXPECT_EQ(s3eFirebaseGetBadgeNumber_internal(), 3);
}

// Counts its calls through the user pointer, so the test can show that the count stays at zero.
int32 neverCalled(void*, void* userData)
{
    ++*static_cast<int*>(userData);
    return 0;
}

TEST(InAppReview, ThePromptIsNeverShownAndNoResultComes)
{
    TraceCapture trace;
    int calls = 0;
    // Registering succeeds even though no result will come, so a program can use the same calls on
    // this system. It learns of the refusal from the false answer of the request.
    EXPECT_EQ(s3eInAppReviewRequestResultCallbackRegister(neverCalled, &calls), S3E_RESULT_SUCCESS);
    s3eInAppReviewInit();
    EXPECT_FALSE(s3eInAppReviewShowRateUsDialog());
    EXPECT_FALSE(s3eInAppReviewShowRateUsDialog());
    EXPECT_TRUE(trace.contains("Not supported iOS version. Available for iOS 16 and newer."));
    EXPECT_EQ(s3eInAppReviewRequestResultCallbackUnregister(neverCalled), S3E_RESULT_SUCCESS);
    EXPECT_EQ(calls, 0);
}

}  // namespace
