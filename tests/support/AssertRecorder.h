// Assertions kept instead of shown: the channel and the message of each, in order.
#ifndef SKELDON_TESTS_SUPPORT_ASSERT_RECORDER_H
#define SKELDON_TESTS_SUPPORT_ASSERT_RECORDER_H

#include <string>
#include <vector>

struct RaisedAssert {
    std::string channel;
    std::string text;
};

inline std::vector<RaisedAssert>& raised()
{
    static std::vector<RaisedAssert> r;
    return r;
}

// An assertion callback: records, then lets the program continue.
inline int recordAssert(const char* channel, const char*, const char*, int, const char* text)
{
    raised().push_back({channel ? channel : "", text ? text : ""});
    return 0;
}

#endif
