// An online session as the game server describes it when the session is started or loaded.
#ifndef TEV_ONLINE_SESSION_DESCRIPTION_H
#define TEV_ONLINE_SESSION_DESCRIPTION_H

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnString.h"
#include "Kiln/Network/KilnSessionId.h"

namespace TEV {

struct OnlineSessionDescription {
    OnlineSessionDescription() = default;
    // Reads the server's mapping. Nothing but the defaults without "seed"; the users and
    // what goes with them only when "users" is a sequence. The nodes are the data's own.
    explicit OnlineSessionDescription(Kiln::ConfigMapping* data);

    Kiln::SessionId sessionId = 0;
    Kiln::String sessionName = Kiln::String("Multiplayer Session");
    int32_t version = 0;
    int32_t seed = 0;
    int32_t state = 0;
    int32_t userEventsSeen = -1;
    bool finishedSessionSeen = false;
    bool spectating = true;
    bool spectatingFinished = false;
    bool puppetMaster = false;
    Ptr<Kiln::Config> users;
    Ptr<Kiln::Config> settings;
    Ptr<Kiln::Config> slots;
    Ptr<Kiln::Config> serverData;
    // The whole data, for the game's own keys.
    Ptr<Kiln::ConfigMapping> config;
};

}  // namespace TEV

#endif
