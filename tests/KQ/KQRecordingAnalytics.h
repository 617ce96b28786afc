// An analytics sink that keeps every event the game's collector records, in order, with the
// readers the tests compare: a parameter by name and the sorted parameter names.
#ifndef KQ_TEST_RECORDING_ANALYTICS_H
#define KQ_TEST_RECORDING_ANALYTICS_H

#include "TEV/TEVAnalytics.h"

#include <algorithm>
#include <string>
#include <vector>

class RecordingAnalytics : public TEV::IAnalytics {
public:
    void StartSession(bool) override {}
    void EndSession(bool) override {}
    void TagEvent(const char* name, const Params& params) override { events.push_back({std::string(name), params}); }
    void TagEvent(const char* name) override { TagEvent(name, Params()); }

    struct Event {
        std::string name;
        Params params;
        // "<absent>" for a parameter the event does not have.
        std::string at(const char* key) const
        {
            auto const found = params.find(Kiln::String(key));
            return found == params.end() ? std::string("<absent>") : std::string(found->second.c_str());
        }
        std::vector<std::string> keys() const
        {
            std::vector<std::string> all;
            for (auto const& [key, value] : params)
                all.emplace_back(key.c_str());
            std::sort(all.begin(), all.end());
            return all;
        }
    };
    // The events of that name, in order.
    std::vector<Event> named(const char* name) const
    {
        std::vector<Event> found;
        for (Event const& e : events)
            if (e.name == name)
                found.push_back(e);
        return found;
    }
    std::vector<Event> events;
};

#endif
