#include "TEV/TEVAnalytics.h"

#include "s3eFirebase.h"

#include <vector>

namespace TEV {

void Analytics::StartSession(bool resumed)
{
    TagEvent(resumed ? "session_resume" : "session_start");
}

void Analytics::EndSession(bool paused)
{
    TagEvent(paused ? "session_pause" : "session_end");
}

void Analytics::TagEvent(const char* name, const Params& params)
{
    std::vector<const char*> fields;
    fields.reserve(params.size() * 2);
    for (const auto& entry : params) {
        fields.push_back(entry.first.c_str());
        fields.push_back(entry.second.c_str());
    }
    s3eFirebaseLogAnalyticEvent(name, fields.data(), int32(fields.size()));
}

void Analytics::TagEvent(const char* name)
{
    s3eFirebaseLogAnalyticEvent(name, nullptr, 0);
}

}  // namespace TEV
