/*
 * Tests calendar records: reading them from text with a pattern, carrying fields that are out of
 * range, writing them back, comparing them and counting days between them. Most tests run once for
 * each zone in kZones and expect the same result in all of them, so a hidden use of local time
 * shows up as a failure. Records are usually built from text by at() and checked field by field or
 * as seconds since 1970. The last tests read the current time and therefore run on a frozen
 * platform clock.
 */
#include "Kiln/KilnTime.h"

#include "FakeClock.h"
#include "TimeZoneScope.h"

#include "s3eTimer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>

using Kiln::String;
using Kiln::Time;
using Kiln::TimeUtils;

namespace {

using ZoneScope = TimeZoneScope;

// POSIX zone texts, so no zone database is needed: no offset, two zones with daylight
// saving on either side of UTC, and a fixed half-hour offset.
char const* const kZones[] = {
    "UTC0",
    "CET-1CEST,M3.5.0,M10.5.0/3",
    "EST5EDT,M3.2.0,M11.1.0",
    "<+0530>-5:30",
};

// The day comes first, so "1.6.2024" is 1 June. Texts for this pattern are written without leading
// zeros, which the reader does not handle; see ZeroPaddedFieldsAreMisread.
char const* const kDateTime = "%d.%m.%y %H:%M:%S";

Time at(char const* text)
{
    return Time(String(text), String(kDateTime));
}

// Holds calendar values as people write them: the full year and months from 1, unlike tm_year and
// tm_mon. The weekday counts from 0 for Sunday. Cases fill it by position, so the order of the
// members matters.
struct Fields {
    int year, month, day, hour, minute, second, weekday;
};

// A failure is reported at a line in here, so what has to identify the case.
void expectFields(Time const& t, Fields const& f, std::string const& what)
{
    EXPECT_EQ(t.GetYear(), f.year) << what;
    EXPECT_EQ(t.GetMonth(), f.month) << what;
    EXPECT_EQ(t.GetDay(), f.day) << what;
    EXPECT_EQ(t.tm_hour, f.hour) << what;
    EXPECT_EQ(t.tm_min, f.minute) << what;
    EXPECT_EQ(t.tm_sec, f.second) << what;
    EXPECT_EQ(t.tm_wday, f.weekday) << what;
}

// The zone is a member, so it is in force before the test body starts and until the fixture is
// destroyed.
class TimeInZone : public ::testing::TestWithParam<char const*> {
protected:
    ZoneScope zone{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Zones, TimeInZone, ::testing::ValuesIn(kZones));

TEST_P(TimeInZone, ParsesTextsWithPatterns)
{
    struct Case {
        char const* text;
        char const* pattern;
        Fields expected;
    };
    // Fields out of range are carried and not refused: 70 seconds become 1 minute 10, 31 April
    // becomes 1 May, day 0 of March is the last day of February, and month 13 is January of the
    // next year. In the last row the year stays at zero, which stands for 1900.
    Case const cases[] = {
        {"0:0 1/1/1970", "%S:%M %m/%d/%y", {1970, 1, 1, 0, 0, 0, 4}},
        {"70:0 1/1/1970", "%S:%M %m/%d/%y", {1970, 1, 1, 0, 1, 10, 4}},
        // Summer dates: the fields stay as written in every zone.
        {"1.6.2024 10:5:30", kDateTime, {2024, 6, 1, 10, 5, 30, 6}},
        {"1.7.2024 2:30:0", kDateTime, {2024, 7, 1, 2, 30, 0, 1}},
        // The hour that a spring change skips in some zones is still a calendar hour.
        {"10.3.2024 2:30:0", kDateTime, {2024, 3, 10, 2, 30, 0, 0}},
        {"31.3.2024 2:30:0", kDateTime, {2024, 3, 31, 2, 30, 0, 0}},
        // Leap years and month ends.
        {"29.2.2024 0:0:0", kDateTime, {2024, 2, 29, 0, 0, 0, 4}},
        {"29.2.2023 0:0:0", kDateTime, {2023, 3, 1, 0, 0, 0, 3}},
        {"29.2.1900 0:0:0", kDateTime, {1900, 3, 1, 0, 0, 0, 4}},
        {"29.2.2000 0:0:0", kDateTime, {2000, 2, 29, 0, 0, 0, 2}},
        {"31.4.2024 0:0:0", kDateTime, {2024, 5, 1, 0, 0, 0, 3}},
        {"0.3.2024 0:0:0", kDateTime, {2024, 2, 29, 0, 0, 0, 4}},
        {"32.12.2024 0:0:0", kDateTime, {2025, 1, 1, 0, 0, 0, 3}},
        {"31.12.2024 23:59:60", kDateTime, {2025, 1, 1, 0, 0, 0, 3}},
        {"1.13.2024 0:0:0", kDateTime, {2025, 1, 1, 0, 0, 0, 3}},
        {"1.1.2024 24:0:0", kDateTime, {2024, 1, 2, 0, 0, 0, 2}},
        // A sign is read, and the text moves on by the value's width with its sign.
        {"1.1.2024 0:0:-1", kDateTime, {2023, 12, 31, 23, 59, 59, 0}},
        // Literals of the pattern are not checked against the text.
        {"1x6x2024", "%d.%m.%y", {2024, 6, 1, 0, 0, 0, 6}},
        // A text that ends early leaves the remaining fields at zero.
        {"15.8", kDateTime, {1900, 8, 15, 0, 0, 0, 3}},
    };
    for (Case const& c : cases) {
        Time t(String(c.text), String(c.pattern));
        expectFields(t, c.expected, std::string(c.text) + " with " + c.pattern);
    }
}

TEST_P(TimeInZone, ZeroPaddedFieldsAreMisread)
{
    // The reader moves on by the width of the value and not by the digits it read. "01" has the
    // value 1, so it advances one character where the text has two, and everything after that is
    // out of step with the pattern.
    Time const padded = at("01.06.2024 10:05:30");
    Time const plain = at("1.6.2024 10:5:30");
    EXPECT_NE(padded, plain);
    EXPECT_NE(padded.GetYear(), 2024);
}

TEST_P(TimeInZone, SetReturnsTheNormalisedSeconds)
{
    Time t;
    // The same number is expected in each zone, because the fields are taken as UTC.
    EXPECT_EQ(t.Set(String("1.6.2024 0:0:0"), String(kDateTime)), 1717200000);
    // One second before 1970 is -1, the value that mktime also uses to report failure, so the
    // result alone cannot signal an error. The year shows that the record was filled in.
    EXPECT_EQ(t.Set(String("31.12.1969 23:59:59"), String(kDateTime)), -1);
    EXPECT_EQ(t.GetYear(), 1969);  // a real time of -1 is no failure
}

TEST_P(TimeInZone, FormatsWithoutPadding)
{
    struct Case {
        char const* record;
        char const* pattern;
        char const* text;
    };
    Case const cases[] = {
        {"5.3.2024 9:7:3", kDateTime, "5.3.2024 9:7:3"},
        {"5.3.2024 9:5:3", "%H:%M:%S", "9:5:3"},
        {"1.1.2024 0:0:0", "%H:%M:%S", "0:0:0"},
        {"31.12.2024 23:59:59", "%m/%d/%y", "12/31/2024"},
        // Only the first occurrence of a placeholder is replaced.
        {"5.3.2024 9:7:3", "%d-%d", "5-%d"},
        // Placeholders are case-sensitive; other text stays.
        {"5.3.2024 9:7:3", "%D %Y %h [%y]", "%D %Y %h [2024]"},
        {"5.3.2024 9:7:3", "no fields", "no fields"},
    };
    // The record is read with kDateTime and written with the pattern of its row.
    for (Case const& c : cases)
        EXPECT_STREQ(at(c.record).GetFormated(String(c.pattern)).c_str(), c.text) << c.pattern;
}

TEST_P(TimeInZone, FormattedTextReadsBackExactly)
{
    // The last two are hard for code that goes through local time: 1 July falls in daylight saving
    // in two of the zones, and 2:30 on 27 October happens twice in the CET zone.
    char const* const records[] = {"29.2.2024 23:59:59", "1.1.1970 0:0:0", "31.12.1999 12:0:1", "1.7.2024 2:30:0",
                                   "27.10.2024 2:30:0"};
    for (char const* text : records) {
        Time const original = at(text);
        String const formatted = original.GetFormated(String(kDateTime));
        EXPECT_STREQ(formatted.c_str(), text);
        // CopyTime carries over just the fields its pattern names, so an exact copy needs a
        // pattern with all six.
        Time const copy = TimeUtils::CopyTime(original, String(kDateTime));
        EXPECT_STREQ(copy.GetFormated(String(kDateTime)).c_str(), text);
        EXPECT_EQ(copy, original) << text;
    }
}

TEST_P(TimeInZone, CopyKeepsOnlyThePatternsFields)
{
    Time const copy = TimeUtils::CopyTime(at("5.3.2024 9:7:3"), String("%d.%m.%y"));
    // The clock fields are missing from the pattern and become midnight. The weekday is not in it
    // either, but is worked out from the date: 5 March 2024 is a Tuesday.
    expectFields(copy, {2024, 3, 5, 0, 0, 0, 2}, "date only");
}

TEST_P(TimeInZone, TimestampsGiveTheirUtcCalendar)
{
    struct Case {
        long long seconds;
        Fields expected;
    };
    // The value 2147483648 is one more than a signed 32-bit integer holds, so the seconds have to
    // stay 64 bits wide on the way in and out.
    Case const cases[] = {
        {0, {1970, 1, 1, 0, 0, 0, 4}},
        {86399, {1970, 1, 1, 23, 59, 59, 4}},
        {-1, {1969, 12, 31, 23, 59, 59, 3}},
        {951782400, {2000, 2, 29, 0, 0, 0, 2}},
        {1719792000, {2024, 7, 1, 0, 0, 0, 1}},
        {2147483648LL, {2038, 1, 19, 3, 14, 8, 2}},
        {4102444800LL, {2100, 1, 1, 0, 0, 0, 5}},
    };
    for (Case const& c : cases) {
        Time t;
        t.SetByTimestamp(c.seconds);
        expectFields(t, c.expected, std::to_string(c.seconds));
        EXPECT_EQ(t.GetSecondsFromEpoch1970(), c.seconds);
    }
}

TEST_P(TimeInZone, ComparesWithoutChangingTheRecords)
{
    Time early = at("1.3.2024 23:50:0");
    Time late = at("2.3.2024 0:10:0");
    EXPECT_TRUE(early < late);
    EXPECT_TRUE(late > early);
    EXPECT_TRUE(early <= late && early <= early);
    EXPECT_TRUE(late >= early && late >= late);
    EXPECT_TRUE(early != late);
    EXPECT_FALSE(early == late);

    // The same moment written with fields out of range.
    Time carried = at("1.3.2024 23:50:0");
    // 40 minutes and 600 seconds make 50 minutes, so the record still means 23:50:00.
    carried.tm_sec = 600;
    carried.tm_min = 40;
    EXPECT_TRUE(carried == early);
    EXPECT_EQ(carried.tm_sec, 600);  // comparing works on copies
    EXPECT_EQ(carried.tm_min, 40);
}

TEST_P(TimeInZone, DiffSecondsNormalisesThisRecord)
{
    Time a = at("1.3.2024 0:0:0");
    a.tm_sec = 90;
    // Unlike the comparison operators, DiffSeconds changes the record it is called on: 90 seconds
    // are stored back as 1 minute 30.
    EXPECT_EQ(a.DiffSeconds(at("1.3.2024 0:0:0")), 90);
    EXPECT_EQ(a.tm_min, 1);
    EXPECT_EQ(a.tm_sec, 30);

    // Across a leap day and the summer change of the zones that have one.
    EXPECT_EQ(at("1.3.2024 0:0:0").DiffSeconds(at("28.2.2024 0:0:0")), 2 * 86400);
    // March has a day of 23 local hours in the two zones with daylight saving. Counting in local
    // time would lose 3600 seconds there; counting the fields as UTC gives 31 full days.
    EXPECT_EQ(at("1.4.2024 0:0:0").DiffSeconds(at("1.3.2024 0:0:0")), 31 * 86400);
    EXPECT_EQ(at("1.3.2024 0:0:0").DiffSeconds(at("1.4.2024 0:0:0")), -31 * 86400);
}

TEST_P(TimeInZone, DayArithmeticOnRecords)
{
    // The later record is the first argument. Calendar days count, not elapsed hours: these two
    // are 20 minutes apart but on either side of midnight.
    EXPECT_TRUE(TimeUtils::IsNextDay(at("2.3.2024 0:10:0"), at("1.3.2024 23:50:0")));
    EXPECT_FALSE(TimeUtils::IsNextDay(at("3.3.2024 0:0:0"), at("1.3.2024 0:0:0")));
    EXPECT_FALSE(TimeUtils::IsNextDay(at("1.3.2024 23:50:0"), at("2.3.2024 0:10:0")));
    EXPECT_FALSE(TimeUtils::IsNextDay(at("1.3.2024 12:0:0"), at("1.3.2024 11:0:0")));
    EXPECT_TRUE(TimeUtils::IsNextDay(at("1.3.2024 0:0:0"), at("29.2.2024 12:0:0")));
    EXPECT_TRUE(TimeUtils::IsNextDay(at("1.1.2025 0:0:0"), at("31.12.2024 23:59:59")));
    EXPECT_TRUE(TimeUtils::IsNextDay(at("1.4.2024 0:0:0"), at("31.3.2024 0:0:0")));

    // Any later calendar day is enough here, where IsNextDay wants exactly the following one. A
    // later hour on the same day does not count.
    EXPECT_TRUE(TimeUtils::IsNewerDay(at("2.3.2024 0:10:0"), at("1.3.2024 23:50:0")));
    EXPECT_FALSE(TimeUtils::IsNewerDay(at("1.3.2024 23:50:0"), at("1.3.2024 0:10:0")));
    EXPECT_FALSE(TimeUtils::IsNewerDay(at("1.3.2024 0:0:0"), at("5.3.2024 0:0:0")));
    EXPECT_TRUE(TimeUtils::IsNewerDay(at("1.3.2025 0:0:0"), at("1.3.2024 0:0:0")));

    EXPECT_TRUE(TimeUtils::IsTheSameDay(at("1.3.2024 0:0:0"), at("1.3.2024 23:59:59")));
    EXPECT_FALSE(TimeUtils::IsTheSameDay(at("1.3.2024 0:0:0"), at("1.3.2023 0:0:0")));

    // The result is the number of midnights between the records: these are 24 hours 20 minutes
    // apart, yet two days. It is negative when the first record is the earlier one.
    EXPECT_EQ(TimeUtils::GetTimeDiffInDays(at("3.3.2024 0:10:0"), at("1.3.2024 23:50:0")), 2);
    EXPECT_EQ(TimeUtils::GetTimeDiffInDays(at("1.3.2024 0:0:0"), at("28.2.2024 23:0:0")), 2);
    EXPECT_EQ(TimeUtils::GetTimeDiffInDays(at("1.3.2023 0:0:0"), at("28.2.2023 23:0:0")), 1);
    EXPECT_EQ(TimeUtils::GetTimeDiffInDays(at("1.1.2024 0:0:0"), at("1.1.2025 0:0:0")), -366);
}

TEST_P(TimeInZone, WeekendsAreSaturdayAndSunday)
{
    EXPECT_TRUE(at("3.3.2024 12:0:0").IsWeekend());     // Sunday
    EXPECT_TRUE(at("2.3.2024 12:0:0").IsWeekend());     // Saturday
    EXPECT_FALSE(at("4.3.2024 12:0:0").IsWeekend());    // Monday
    EXPECT_FALSE(at("1.3.2024 23:59:59").IsWeekend());  // Friday
}

TEST(TimeUtilsTimestamps, DayArithmeticTruncatesTowardZero)
{
    EXPECT_EQ(TimeUtils::SECONDS_IN_DAY, 86400);
    // Timestamps are each divided by 86400 before being subtracted: 1 - 0 = 1, although they are
    // one second apart. Dividing the difference would give 2 instead of 3 for the third pair.
    EXPECT_EQ(TimeUtils::GetTimeDiffInDays(86400LL, 86399LL), 1);
    EXPECT_EQ(TimeUtils::GetTimeDiffInDays(-1LL, 0LL), 0);
    EXPECT_EQ(TimeUtils::GetTimeDiffInDays(3 * 86400LL, 86399LL), 3);

    // Division truncates toward zero, so -1 and 0 both get day number 0.
    EXPECT_TRUE(TimeUtils::IsTheSameDay(-1LL, 0LL));
    EXPECT_FALSE(TimeUtils::IsTheSameDay(86400LL, 86399LL));

    EXPECT_TRUE(TimeUtils::IsNewerDay(86400LL, 86399LL));
    EXPECT_FALSE(TimeUtils::IsNewerDay(86399LL, 86400LL));
    EXPECT_FALSE(TimeUtils::IsNewerDay(86399LL, 1LL));
    EXPECT_FALSE(TimeUtils::IsNewerDay(5LL, 5LL));

    EXPECT_TRUE(TimeUtils::IsNextDay(86400LL, 86399LL));
    // 172799 is the last second of day 1 and still follows day 0; one second later is day 2.
    EXPECT_TRUE(TimeUtils::IsNextDay(2 * 86400LL - 1, 0LL));
    EXPECT_FALSE(TimeUtils::IsNextDay(2 * 86400LL, 0LL));
    EXPECT_FALSE(TimeUtils::IsNextDay(0LL, 86400LL));
}

TEST(TimeFields, ValidateCarriesUpToDaysAndMonthsIntoYears)
{
    int value = 125;
    // Leaves the remainder in value and returns the carry for the next larger unit: 125 = 2 * 60 +
    // 5. The remainder keeps the sign of a negative value, so -70 gives -1 and -10, without
    // borrowing to make it positive.
    EXPECT_EQ(Time::Validate(value, 60), 2);
    EXPECT_EQ(value, 5);
    value = -70;
    EXPECT_EQ(Time::Validate(value, 60), -1);
    EXPECT_EQ(value, -10);

    Time t;
    t.tm_sec = 3661;
    t.tm_hour = 47;
    t.tm_mday = 40;
    t.tm_mon = 25;
    t.tm_year = 100;
    // Carries run from small units to large: 3661 seconds are 1 hour, 1 minute and 1 second; 47 +
    // 1 hours are 2 days and 0 hours; 40 + 2 days are 42. Month 25 is month 1 two years later, so
    // the year goes from 100 to 102.
    t.Validate();
    EXPECT_EQ(t.tm_sec, 1);
    EXPECT_EQ(t.tm_min, 1);
    EXPECT_EQ(t.tm_hour, 0);
    EXPECT_EQ(t.tm_mday, 42);  // days stay: they are not carried into months
    EXPECT_EQ(t.tm_mon, 1);
    EXPECT_EQ(t.tm_year, 102);
}

TEST(TimeFields, SetValueAndClearing)
{
    Time t;
    t.CreateTimeInfo(42);
    EXPECT_EQ(t.tm_sec, 42);
    // The day is 0 and not 1, so this is not yet a calendar date.
    EXPECT_EQ(t.tm_mday, 0);
    // SetValue takes values as written in a text and stores them in tm form: 2024 becomes 124 and
    // month 12 becomes 11. Case separates 'm' for the month from 'M' for minutes. An unknown
    // letter such as 'x' changes nothing.
    t.SetValue('y', 2024);
    t.SetValue('m', 12);
    t.SetValue('d', 24);
    t.SetValue('H', 18);
    t.SetValue('M', 30);
    t.SetValue('S', 15);
    t.SetValue('x', 99);
    EXPECT_EQ(t.tm_year, 124);
    EXPECT_EQ(t.tm_mon, 11);
    EXPECT_EQ(t.tm_mday, 24);
    EXPECT_EQ(t.tm_hour, 18);
    EXPECT_EQ(t.tm_min, 30);
    EXPECT_EQ(t.tm_sec, 15);

    // Extreme numbers in a text saturate instead of overflowing.
    Time far(String("-99999999999"), String("%y"));
    // 1900 is taken off the year when it is stored, so a number already clamped to INT_MIN has to
    // be clamped again.
    EXPECT_EQ(far.tm_year, INT_MIN);
    Time huge(String("1.2147483647.2147483647"), String(kDateTime));
    // The month alone carries about 178 million years onto a year that is already at the limit.
    EXPECT_EQ(huge.GetYear(), INT_MAX);
    Time late(String("99999999999"), String("%S"));
    // The number is clamped to 2147483647 seconds, which is 24855 days and 3:14:07. The pattern
    // sets no date, so they count from day 0 of January 1900, that is 31 December 1899, and end on
    // 19 January 1968.
    EXPECT_STREQ(late.GetFormated(String(kDateTime)).c_str(), "19.1.1968 3:14:7");
}

// The current time comes from the platform clock, frozen here.
class TimeNow : public ::testing::Test {
protected:
    // With the clock standing still, a test can read the time repeatedly and compare exact
    // seconds.
    void SetUp() override { FakeClock::install(); }
    void TearDown() override { FakeClock::uninstall(); }
};

TEST_F(TimeNow, CurrentTimeFollowsThePlatformClock)
{
    // This zone has no daylight saving, so the expected offset of 5.5 * 3600 = 19800 does not
    // depend on the frozen date.
    ZoneScope zone("<+0530>-5:30");
    // The platform clock counts milliseconds, while Time works in seconds.
    long long const utcSeconds = s3eTimerGetUTC() / 1000;

    Time utc;
    utc.SetCurrentUTC();
    EXPECT_EQ(utc.GetSecondsFromEpoch1970(), utcSeconds);
    EXPECT_EQ(utc.tm_gmtoff, 0);

    Time local;
    local.SetCurrentLocal();
    EXPECT_EQ(local.tm_gmtoff, 19800);
    // Both records are the same moment, but DiffSeconds takes the fields as they stand, so the
    // result is the zone's offset and not 0.
    EXPECT_EQ(local.DiffSeconds(utc), 19800);

    FakeClock::advanceMs(90 * 1000);
    Time later;
    later.SetCurrentUTC();
    EXPECT_EQ(later.DiffSeconds(utc), 90);
}

TEST_F(TimeNow, SecondsFromNowOfUtcFields)
{
    ZoneScope zone("CET-1CEST,M3.5.0,M10.5.0/3");
    Time inAnHour;
    inAnHour.SetByTimestamp(s3eTimerGetUTC() / 1000 + 3600);
    // A future time gives a positive result and a past one a negative. Comparing with local time
    // by mistake would be off by one or two hours in this zone.
    EXPECT_EQ(inAnHour.GetSecondsDiffFromNowUTC(), 3600);

    Time past;
    past.SetByTimestamp(s3eTimerGetUTC() / 1000 - 86400);
    EXPECT_EQ(past.GetSecondsDiffFromNowUTC(), -86400);
}

}  // namespace
