// Usage analytics: named events with text parameters, and the sessions they belong to. The
// application object opens and closes the sessions through its facade; the game's collector
// records its events through it. The facade hands everything to the analytics store.
#ifndef TEV_ANALYTICS_H
#define TEV_ANALYTICS_H

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include <map>

namespace TEV {

class IAnalytics {
public:
    using Params = std::map<Kiln::String, Kiln::String>;
    virtual ~IAnalytics() = default;
    // resumed: back from a pause; paused: only a pause.
    virtual void StartSession(bool resumed) = 0;
    virtual void EndSession(bool paused) = 0;
    virtual void TagEvent(const char* name, const Params& params) = 0;
    virtual void TagEvent(const char* name) = 0;
    // True without a tag list, else when the name is in it. Recording does not ask: a
    // caller that wants the filter does.
    virtual bool IsTagEnabled(const char* name) const;

    // A sequence becomes the list of enabled tags; anything else clears it.
    void SetConfig(const Ptr<Kiln::Config>& tags);

private:
    Ptr<Kiln::Config> enabledTags;
};

class AnalyticsTool;

class Analytics : public IAnalytics {
public:
    explicit Analytics(AnalyticsTool& store) : tool(store) {}
    void StartSession(bool resumed) override;
    void EndSession(bool paused) override;
    void TagEvent(const char* name, const Params& params) override;
    void TagEvent(const char* name) override;

private:
    AnalyticsTool& tool;
};

}  // namespace TEV

#endif
