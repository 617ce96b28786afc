// Runs a test under an explicit time zone (a POSIX zone text, so no zone database is
// needed) and puts the previous one back.
#ifndef SKELDON_TESTS_TIME_ZONE_SCOPE_H
#define SKELDON_TESTS_TIME_ZONE_SCOPE_H

#include <cstdlib>
#include <ctime>
#include <string>

class TimeZoneScope {
public:
    explicit TimeZoneScope(char const* zone)
    {
        char const* old = std::getenv("TZ");
        hadOld = old != nullptr;
        if (old)
            previous = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZoneScope()
    {
        if (hadOld)
            setenv("TZ", previous.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    TimeZoneScope(TimeZoneScope const&) = delete;
    TimeZoneScope& operator=(TimeZoneScope const&) = delete;

private:
    bool hadOld = false;
    std::string previous;
};

#endif
