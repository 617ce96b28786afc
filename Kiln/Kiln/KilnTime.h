// Calendar time: a broken-down date and time set from the platform clock, from a Unix
// timestamp or from a text with a simple pattern, compared, subtracted and formatted back.
//
// Patterns use "%S" seconds, "%M" minutes, "%H" hours, "%d" day of month, "%m" month 1-12
// and "%y" the full year; numbers are written and read without padding.
//
// The fields are a calendar without a zone: conversions to seconds count them as they
// stand, so parsing, formatting, copying and day arithmetic never move a field by a
// daylight-saving hour, and a record holding UTC fields converts to its Unix timestamp.
#ifndef KILN_TIME_H
#define KILN_TIME_H

#include "Kiln/KilnString.h"

#include <ctime>

namespace Kiln {

// The fields of the C library's broken-down time, in its order: seconds, minutes,
// hours, day of month (1-31), month (0-11), years since 1900, day of week (0 = Sunday),
// day of year, daylight-saving flag, offset from UTC in seconds, zone name.
class Time : public std::tm {
public:
    Time() { CreateTimeInfo(); }
    Time(String const& text, String const& pattern);

    // Every field from seconds to the daylight-saving flag 0 (seconds = the argument).
    void CreateTimeInfo();
    void CreateTimeInfo(int seconds);

    // Parses the text with the pattern, carries the fields over and normalises them;
    // returns the normalised time in seconds (-1 when it cannot be represented).
    std::time_t Set(String const& text, String const& pattern);
    // 'H', 'M', 'S', 'd', 'm' (1-12), 'y' (full year); other letters change nothing.
    void SetValue(char placeholder, int value);

    void SetEpoch1970();
    // 1970-01-01 00:00:00 plus the seconds: the UTC calendar time of the timestamp.
    void SetByTimestamp(long long seconds);
    // The current time of the platform clock, broken down as UTC or as local time.
    void SetCurrentUTC();
    void SetCurrentLocal();

    // The pattern with the first occurrence of each placeholder replaced by its field.
    String GetFormated(String const& pattern) const;

    int GetDay() const { return tm_mday; }
    int GetMonth() const;
    int GetYear() const;
    bool IsWeekend() const { return tm_wday == 0 || tm_wday == 6; }

    bool operator==(Time const& other) const { return toSeconds() == other.toSeconds(); }
    bool operator!=(Time const& other) const { return toSeconds() != other.toSeconds(); }
    bool operator<(Time const& other) const { return toSeconds() < other.toSeconds(); }
    bool operator>(Time const& other) const { return toSeconds() > other.toSeconds(); }
    bool operator<=(Time const& other) const { return toSeconds() <= other.toSeconds(); }
    bool operator>=(Time const& other) const { return toSeconds() >= other.toSeconds(); }

    // This minus other, in seconds; normalises this record.
    long long DiffSeconds(Time other);
    long long GetSecondsFromEpoch1970();
    // Seconds from now (UTC) to this record's time, for a record holding UTC fields.
    long long GetSecondsDiffFromNowUTC();

    // Carries seconds into minutes, minutes into hours, hours into days and months into
    // years (truncating division; days are not carried into months).
    void Validate();
    void ValidateSeconds();
    void ValidateMinutes();
    void ValidateHours();
    void ValidateMonths();
    // value becomes its remainder by the divisor; returns the quotient.
    static int Validate(int& value, int divisor);

private:
    friend class TimeUtils;

    // The fields counted as a zone-less calendar, normalised on a copy.
    long long toSeconds() const;
    // Normalises the fields in place (day of week and of year included); the result of
    // the conversion, or -1 when the fields cannot be represented (left unchanged then).
    std::time_t normalise();
};

class TimeUtils {
public:
    static constexpr int SECONDS_IN_DAY = 86400;

    // The record formatted with the pattern and read back: only the pattern's fields.
    static Time CopyTime(Time const& time, String const& pattern);

    static long long GetTimeDiffInDays(Time const& a, Time const& b);
    static long long GetTimeDiffInDays(long long a, long long b);
    static bool IsTheSameDay(Time const& a, Time const& b);
    static bool IsTheSameDay(long long a, long long b);
    // a lies on a later day than b.
    static bool IsNewerDay(Time const& a, Time const& b);
    static bool IsNewerDay(long long a, long long b);
    // a lies on the day after b's.
    static bool IsNextDay(Time const& a, Time const& b);
    static bool IsNextDay(long long a, long long b);
};

}  // namespace Kiln

#endif
