/*
 * Converts calendar fields to seconds through timegm, which also carries out-of-range fields over.
 * Text is parsed field by field in Set, carried by Validate and finished by normalise; timestamps
 * start from the 1970 record and add days and seconds to it. Comparisons convert a copy through
 * toSeconds, while DiffSeconds normalises the record it is called on. The day helpers compare
 * either date fields or whole multiples of 86400 seconds.
 */
#include "Kiln/KilnTime.h"

#include "s3eTimer.h"

#include <cerrno>
#include <climits>
#include <cstdio>

namespace Kiln {

namespace {

int clampToInt(long long value)
{
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The integer at text[pos..end): leading blanks, an optional sign, digits up to the first
// other character; 0 without digits. Saturates at the limits of int.
int readInteger(char const* text, int pos, int end)
{
    while (pos < end && isBlank(text[pos]))
        ++pos;
    bool negative = false;
    if (pos < end && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    long long value = 0;
    while (pos < end && text[pos] >= '0' && text[pos] <= '9') {
        // Once the value has passed INT_MAX, further digits are skipped, so the multiplication
        // cannot overflow long long and clampToInt saturates the result.
        if (value <= INT_MAX)
            value = value * 10 + (text[pos] - '0');
        ++pos;
    }
    return clampToInt(negative ? -value : value);
}

int decimalLength(int value)
{
    char buffer[16];
    return std::snprintf(buffer, sizeof buffer, "%d", value);
}

// The fields as seconds of a zone-less calendar; out-of-range fields are carried over
// into the record. Sets ok to false when the result cannot be represented.
std::time_t calendarToSeconds(std::tm& fields, bool& ok)
{
    // timegm also returns -1 for 1969-12-31 23:59:59, so errno has to tell that from a failure; it
    // is cleared first because a successful call need not reset it.
    errno = 0;
    std::time_t const seconds = timegm(&fields);
    ok = !(seconds == static_cast<std::time_t>(-1) && errno != 0);
    return seconds;
}

// Whole seconds of the platform's UTC clock (which the autoplay driver may replace).
std::time_t platformSeconds()
{
    long long const ms = s3eTimerGetUTC();
    // Rounds down for negative clocks too: -1 ms gives -1 and -1001 ms gives -2, where plain
    // division would give 0 and -1.
    long long const seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    return static_cast<std::time_t>(seconds);
}

}  // namespace

Time::Time(String const& text, String const& pattern)
{
    CreateTimeInfo();
    Set(text, pattern);
}

void Time::CreateTimeInfo()
{
    CreateTimeInfo(0);
}

void Time::CreateTimeInfo(int seconds)
{
    tm_sec = seconds;
    tm_min = 0;
    tm_hour = 0;
    // Day 0 is no calendar day: a record left like this normalises to 1899-12-31.
    tm_mday = 0;
    tm_mon = 0;
    tm_year = 0;
    tm_wday = 0;
    tm_yday = 0;
    tm_isdst = 0;
    tm_gmtoff = 0;
    tm_zone = nullptr;
}

// The pattern leads: a literal skips one text character without comparing it, and the letter after
// '%' reads a number. Parsing stops when either runs out, and fields not reached keep their
// earlier values. With "%d/%m" and "5/12", tm_mday becomes 5 and tm_mon 11.
std::time_t Time::Set(String const& text, String const& pattern)
{
    char const* const p = pattern.c_str();
    char const* const t = text.c_str();
    int const patternLength = pattern.length();
    int const textLength = text.length();

    int pi = 0;
    int ti = 0;
    bool placeholder = false;
    while (pi < patternLength && ti < textLength) {
        char const c = p[pi];
        if (placeholder) {
            int const value = readInteger(t, ti, textLength);
            SetValue(c, value);
            // The text moves on by the width of the value as written, so numbers must come
            // without padding: that is how GetFormated writes them.
            ti += decimalLength(value);
            placeholder = false;
        } else if (c == '%') {
            placeholder = true;
        } else {
            ++ti;
        }
        ++pi;
    }

    Validate();
    return normalise();
}

void Time::SetValue(char placeholder, int value)
{
    switch (placeholder) {
    case 'H':
        tm_hour = value;
        break;
    case 'M':
        tm_min = value;
        break;
    case 'S':
        tm_sec = value;
        break;
    case 'd':
        tm_mday = value;
        break;
    case 'm':
        tm_mon = clampToInt(static_cast<long long>(value) - 1);
        break;
    case 'y':
        tm_year = clampToInt(static_cast<long long>(value) - 1900);
        break;
    default:
        break;
    }
}

void Time::SetEpoch1970()
{
    // Hours are not in the pattern below, so without this reset an old tm_hour would survive.
    CreateTimeInfo();
    Set(String("0:0 1/1/1970"), String("%S:%M %m/%d/%y"));
}

void Time::SetByTimestamp(long long seconds)
{
    SetEpoch1970();
    // Whole days go to the day of month so that no field overflows for any timestamp.
    tm_mday = clampToInt(static_cast<long long>(tm_mday) + seconds / TimeUtils::SECONDS_IN_DAY);
    // For 90061 the day becomes 2 and the seconds 3661, which normalise turns into 1970-01-02
    // 01:01:01; for -1 the remainder is -1, giving 1969-12-31 23:59:59.
    tm_sec += static_cast<int>(seconds % TimeUtils::SECONDS_IN_DAY);
    normalise();
}

void Time::SetCurrentUTC()
{
    std::time_t const seconds = platformSeconds();
    gmtime_r(&seconds, this);
}

void Time::SetCurrentLocal()
{
    std::time_t const seconds = platformSeconds();
    // The fields hold local time, so converting this record to seconds counts the local hours as
    // they stand.
    localtime_r(&seconds, this);
}

int Time::GetMonth() const
{
    return clampToInt(static_cast<long long>(tm_mon) + 1);
}

int Time::GetYear() const
{
    return clampToInt(static_cast<long long>(tm_year) + 1900);
}

String Time::GetFormated(String const& pattern) const
{
    struct Field {
        char const* placeholder;
        int value;
    };
    Field const fields[] = {
        {"%S", tm_sec}, {"%M", tm_min}, {"%H", tm_hour}, {"%d", tm_mday}, {"%m", GetMonth()}, {"%y", GetYear()},
    };
    String result(pattern);
    for (Field const& field : fields) {
        char number[16];
        std::snprintf(number, sizeof number, "%d", field.value);
        result.replace(field.placeholder, number, true);
    }
    return result;
}

long long Time::DiffSeconds(Time other)
{
    long long const mine = normalise();
    long long const theirs = other.normalise();
    return mine - theirs;
}

long long Time::GetSecondsFromEpoch1970()
{
    Time epoch;
    epoch.SetEpoch1970();
    return DiffSeconds(epoch);
}

long long Time::GetSecondsDiffFromNowUTC()
{
    Time now;
    now.SetCurrentUTC();
    return DiffSeconds(now);
}

int Time::Validate(int& value, int divisor)
{
    // Truncates toward zero: 125 by 60 leaves 5 and returns 2, while -5 stays -5 and returns 0,
    // leaving the borrow to normalise.
    int const quotient = value / divisor;
    value %= divisor;
    return quotient;
}

void Time::ValidateSeconds()
{
    int const carry = Validate(tm_sec, 60);
    tm_min = clampToInt(static_cast<long long>(tm_min) + carry);
}

void Time::ValidateMinutes()
{
    int const carry = Validate(tm_min, 60);
    tm_hour = clampToInt(static_cast<long long>(tm_hour) + carry);
}

void Time::ValidateHours()
{
    int const carry = Validate(tm_hour, 24);
    tm_mday = clampToInt(static_cast<long long>(tm_mday) + carry);
}

void Time::ValidateMonths()
{
    int const carry = Validate(tm_mon, 12);
    tm_year = clampToInt(static_cast<long long>(tm_year) + carry);
}

void Time::Validate()
{
    // Each carry must land before the next field is divided: 59 minutes and 3600 seconds become 1
    // hour and 59 minutes.
    ValidateSeconds();
    ValidateMinutes();
    ValidateHours();
    ValidateMonths();
}

long long Time::toSeconds() const
{
    std::tm copy = *this;
    bool ok = false;
    return calendarToSeconds(copy, ok);
}

std::time_t Time::normalise()
{
    // timegm rewrites its argument, so it gets a copy that replaces the record only on success.
    std::tm copy = *this;
    bool ok = false;
    std::time_t const seconds = calendarToSeconds(copy, ok);
    if (!ok)
        return seconds;
    // The calendar has no zone: keep what the record says about its zone.
    copy.tm_isdst = tm_isdst;
    copy.tm_gmtoff = tm_gmtoff;
    copy.tm_zone = tm_zone;
    static_cast<std::tm&>(*this) = copy;
    return seconds;
}

Time TimeUtils::CopyTime(Time const& time, String const& pattern)
{
    return Time(time.GetFormated(pattern), pattern);
}

long long TimeUtils::GetTimeDiffInDays(Time const& a, Time const& b)
{
    String const pattern("%S:%M:%H %m/%d/%y");
    // GetSecondsFromEpoch1970 normalises its record, so the const arguments are copied first. Each
    // time is cut to its day number before subtracting, so 23:59 and 00:01 of the next day lie one
    // day apart.
    Time first = CopyTime(a, pattern);
    Time second = CopyTime(b, pattern);
    return first.GetSecondsFromEpoch1970() / SECONDS_IN_DAY - second.GetSecondsFromEpoch1970() / SECONDS_IN_DAY;
}

long long TimeUtils::GetTimeDiffInDays(long long a, long long b)
{
    return a / SECONDS_IN_DAY - b / SECONDS_IN_DAY;
}

bool TimeUtils::IsTheSameDay(Time const& a, Time const& b)
{
    return a.GetYear() == b.GetYear() && a.GetMonth() == b.GetMonth() && a.GetDay() == b.GetDay();
}

bool TimeUtils::IsTheSameDay(long long a, long long b)
{
    return a / SECONDS_IN_DAY == b / SECONDS_IN_DAY;
}

bool TimeUtils::IsNewerDay(Time const& a, Time const& b)
{
    if (b >= a)
        return false;
    return !IsTheSameDay(a, b);
}

bool TimeUtils::IsNewerDay(long long a, long long b)
{
    if (b >= a)
        return false;
    return b / SECONDS_IN_DAY < a / SECONDS_IN_DAY;
}

bool TimeUtils::IsNextDay(Time const& a, Time const& b)
{
    if (b >= a)
        return false;
    Time dayAfter = b;
    // Adding the day as seconds lets normalise roll over month and year ends: 31 December becomes
    // 1 January.
    dayAfter.tm_sec = clampToInt(static_cast<long long>(dayAfter.tm_sec) + SECONDS_IN_DAY);
    dayAfter.normalise();
    return IsTheSameDay(a, dayAfter);
}

bool TimeUtils::IsNextDay(long long a, long long b)
{
    if (b >= a)
        return false;
    // With b = 100, an a of 86500 gives 1 on both sides and matches; 172800 gives 2 and does not.
    return (b + SECONDS_IN_DAY) / SECONDS_IN_DAY == a / SECONDS_IN_DAY;
}

}  // namespace Kiln
