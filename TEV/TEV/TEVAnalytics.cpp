#include "TEV/TEVAnalytics.h"

#include "s3eFirebase.h"

#include <cstring>
#include <vector>

namespace TEV {

bool IAnalytics::IsTagEnabled(const char* name) const
{
    if (!enabledTags)
        return true;
    const char* wanted = name ? name : "";
    const size_t length = std::strlen(wanted);
    for (const Ptr<Kiln::Config>& tag : enabledTags->AsSeq()) {
        if (!tag)
            continue;
        const Kiln::String text = tag->AsString();
        if (static_cast<size_t>(text.length()) == length && std::memcmp(text.c_str(), wanted, length) == 0)
            return true;
    }
    return false;
}

void IAnalytics::SetConfig(const Ptr<Kiln::Config>& tags)
{
    enabledTags = tags && tags->IsSeq() ? tags : nullptr;
}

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
