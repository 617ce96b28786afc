// What the game needs to make an online session from the server's load data.
#ifndef TEV_ONLINE_SESSION_DESCRIPTION_H
#define TEV_ONLINE_SESSION_DESCRIPTION_H

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnSessionId.h"

namespace TEV {

struct OnlineSessionDescription {
    OnlineSessionDescription() = default;
    // The data is kept for the game, which reads its own keys.
    explicit OnlineSessionDescription(Kiln::ConfigMapping* data)
        : sessionId(data ? data->GetValueAsInt("sessionID", -1) : -1), config(data)
    {
    }

    Kiln::SessionId sessionId = -1;
    Ptr<Kiln::ConfigMapping> config;
};

}  // namespace TEV

#endif
