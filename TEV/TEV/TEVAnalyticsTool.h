// The framework's analytics store: every event is written at once to a numbered file under
// "analytics/events/" and queued; every few seconds the oldest queued events go out as one
// JSON batch, and only a status-200 answer deletes them. It also opens and closes the
// analytics sessions (closing one a killed run left open), gathers the device's base
// parameters and obeys the opt-out flag file. Main thread only.
#ifndef TEV_ANALYTICS_TOOL_H
#define TEV_ANALYTICS_TOOL_H

#include "TEV/TEVAEvent.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"
#include "Kiln/Network/KilnHttpRequest.h"

#include <cstdint>
#include <list>
#include <map>
#include <vector>

namespace TEV {

class Game;

class AnalyticsTool {
public:
    using Params = std::map<Kiln::String, Kiln::String>;

    struct QueueItem {
        AEvent event;
        int number = 0;
        bool sending = false;
        Ptr<Kiln::HttpRequest> request;
        bool operator<(const QueueItem& other) const { return number < other.number; }
    };

    // The path of the upload on the analytics host.
    static const char* const HTTP_API;
    // The engine configuration's key of that host (with a port, if any). Empty or missing:
    // nothing is sent and the events wait on disk.
    static const char* const HOST_SETTING;
    // More event files than this at start-up switch analytics off for good.
    static constexpr int kMaxQueuedFiles = 10000;

    explicit AnalyticsTool(Game& owner);
    ~AnalyticsTool();
    AnalyticsTool(const AnalyticsTool&) = delete;
    AnalyticsTool& operator=(const AnalyticsTool&) = delete;

    bool CheckDisability();
    // Loads the queue from disk; run by the first session start.
    void Init();
    void StartSession(bool resumed);
    void EndSession(bool paused);
    void TagEvent(const Kiln::String& name);
    void TagEvent(const Kiln::String& name, const Params& params);
    void TagBaseParams();
    // Numbers, queues and writes the event; before Init it is held until the files on disk
    // have been counted, so that it cannot take the name of one of them.
    void StoreEvent(const AEvent& event);
    // The frame's elapsed milliseconds.
    void Update(float ms);
    void SendEvents();
    void OnHTTPResponse(Kiln::HttpRequest* request, void* data);
    void ClearEvents();
    void Disable();
    void MarkTimeStamp();
    int64_t ReadMarkedTimestamp();
    void ReadCurrentBaseParams();
    void SaveBaseParams();
    static Ptr<Kiln::ConfigMapping> CreateConfig(const Params& params);

    static Kiln::String GetEventsPath(const Kiln::String& name);
    static Kiln::String GetTimestampPath();
    static Kiln::String GetBaseParamsPath();
    static Kiln::String GetDisableFlag2Path();
    static Kiln::String GetMistakenDisableFlagPath();

    // "https://" + the configured host + HTTP_API, or empty without a host.
    Kiln::String GetUploadAddress() const;

    const std::list<QueueItem>& GetQueue() const { return queue; }
    const Params& GetBaseParams() const { return baseParams; }
    bool IsDisabled() const { return disabled; }
    bool IsInitialised() const { return initialised; }
    int GetLastEventNumber() const { return lastEventNumber; }

private:
    // Frees the items of the request for the next batch.
    void releaseBatch(const Kiln::HttpRequest* request);

    std::list<QueueItem> queue;
    int lastEventNumber = 0;
    Params baseParams;
    bool initialised = false;
    bool disabled = false;
    float sendInterval = 3000.0f;
    float timer = 0.0f;
    int batchSize = 10;
    Game* game;
    // Recorded before Init, in order.
    std::vector<AEvent> held;
};

}  // namespace TEV

#endif
