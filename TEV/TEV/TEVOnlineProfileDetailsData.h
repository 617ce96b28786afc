// Other users' profile details, one record per user, as the account service's user answer
// gives them; the online profile window listens for new ones.
#ifndef TEV_ONLINE_PROFILE_DETAILS_DATA_H
#define TEV_ONLINE_PROFILE_DETAILS_DATA_H

#include "TEV/message/userProfile/TEVOnlineProfileDetail.h"

#include "Kiln/KilnConfig.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Kiln {

class OnlineProfileDetailsData {
public:
    struct Entry {
        TEV::OnlineProfileDetail detail;
        int64_t receivedAtMs = 0;  // UTC
    };
    struct Listener {
        virtual ~Listener() = default;
        virtual void OnProfileDetail(int32_t userId, TEV::OnlineProfileDetail const& detail) = 0;
    };

    // Reads the record from one user of the answer and keeps a copy under its "userID",
    // with the time it came; then tells the listeners.
    void ProcessIncomingUserConfig(ConfigMapping* user);

    // Null when nothing came for the user.
    Entry const* Get(int32_t userId) const;

    void AddListener(Listener* listener);
    void RemoveListener(Listener* listener);

private:
    std::map<int32_t, Entry> details;
    std::vector<Listener*> listeners;
};

}  // namespace Kiln

#endif
