// Other users' public profile details from the account web service, one record per user
// under the answer's "userID", fresh for a minute; the online profile window listens for
// them. It also fetches the profile window's layout and the files that layout names.
#ifndef TEV_ONLINE_PROFILE_DETAILS_DATA_H
#define TEV_ONLINE_PROFILE_DETAILS_DATA_H

#include "TEV/message/userProfile/TEVOnlineProfileDetail.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnDataProvider.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Kiln {

class HttpRequest;

class OnlineProfileDetailEvent : public DataEvent {
public:
    KILN_CLASS_NAME(DataEvent)

    // The provider's stored record (not owned).
    const TEV::OnlineProfileDetail* detail = nullptr;
    int32_t userID = 0;
};

class OnlineProfileDetailsData : public DataProvider {
public:
    KILN_CLASS_NAME(DataProvider)

    struct OnlineProfileDetailStorage {
        TEV::OnlineProfileDetail detail;
        int64_t receivedAt = 0;  // UTC milliseconds
    };

    // A stored record counts this long.
    static constexpr int64_t kFreshMs = 60000;
    // What "profile_win_timestamp" reads before any window answer.
    static constexpr int64_t kDefaultTimestamp = 1536318765;
    static const char* const TIMESTAMP_OPTION;

    OnlineProfileDetailsData();
    ~OnlineProfileDetailsData() override;

    // Late listeners get nothing at once.
    void OnListenerRegistered(WeakPtr<DataListener>) override {}
    // Sends the failed detail requests that are due again.
    void Update(float elapsed) override;

    // A fresh record is announced before this returns; else it is asked for.
    void GetDetail(int userId);
    bool IsDetailAvailable(int userId) const;
    // Starts a request even when one for the user is in flight.
    void AskProfileDetail(int userId);
    // Asks for the window's layout unless that request is in flight.
    void SendTimestamp();
    int64_t GetTimestamp() const;
    static String GetDetailWindowLayoutPah();

    void OnHTTPResponse(HttpRequest* request, void* user);
    void ProcessIncomingUserConfig(Config* config);
    void ProcessIncomingWindowConfig(ConfigMapping* config);
    // Asks the game server for the listed files that are missing here (safe names only).
    void CheckFiles(Config* list);

    // Null when nothing came for the user.
    const OnlineProfileDetailStorage* GetStorage(int userId) const;
    size_t GetRequestsInFlight() const { return detailRequests.size(); }
    bool IsWindowRequestInFlight() const { return windowRequest != nullptr; }

    // A failed detail request is sent again at most this often, this long apart.
    int maxRetries = 3;
    int64_t retryDelayMs = 2000;

private:
    struct DetailRequest {
        Ptr<HttpRequest> request;
        int userId = 0;
        int attempt = 0;
    };
    struct Retry {
        int userId = 0;
        int attempt = 0;
        int64_t dueAt = 0;
    };

    void ask(int userId, int attempt);

    std::map<int32_t, OnlineProfileDetailStorage> details;
    std::vector<DetailRequest> detailRequests;
    std::vector<Retry> retries;
    Ptr<HttpRequest> windowRequest;
};

}  // namespace Kiln

#endif
