/*
 * Forwards session and event calls to the analytics store, turning a null event name into an empty
 * string on the way. The tag filter beside them is separate: the recording calls never consult it.
 */
#include "TEV/TEVAnalytics.h"

#include "TEV/TEVAnalyticsTool.h"

#include <cstring>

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
        // Lengths are compared first, so memcmp reads no further than either text and a mere
        // prefix does not match.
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
    tool.StartSession(resumed);
}

void Analytics::EndSession(bool paused)
{
    tool.EndSession(paused);
}

void Analytics::TagEvent(const char* name, const Params& params)
{
    tool.TagEvent(Kiln::String(name ? name : ""), params);
}

void Analytics::TagEvent(const char* name)
{
    tool.TagEvent(Kiln::String(name ? name : ""));
}

}  // namespace TEV
