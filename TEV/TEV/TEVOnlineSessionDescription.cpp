/*
 * Fills the description in stages, where each early return leaves the remaining members at their
 * in-class defaults.
 */
#include "TEV/TEVOnlineSessionDescription.h"

namespace TEV {

// The mapping is held even when "seed" is missing, so a description full of defaults can still
// carry its data.
OnlineSessionDescription::OnlineSessionDescription(Kiln::ConfigMapping* data) : config(data)
{
    if (!data || !data->HasKey("seed"))
        return;
    seed = data->GetValueAsInt("seed");
    if (data->HasKey("version"))
        version = data->GetValueAsInt("version");
    if (data->HasKey("sessionID"))
        sessionId = data->GetValueAsInt("sessionID");
    if (data->HasKey("state"))
        state = data->GetValueAsInt("state");
    sessionName = data->GetValueAsString("sessionName", "Multiplayer Session");
    userEventsSeen = data->GetValueAsInt("user_events_seen", -1);
    finishedSessionSeen = data->GetValueAsBool("finished_session_seen");
    // Without users the name, state and seen marks read so far remain, while the nodes stay null.
    if (!data->HasSeq("users"))
        return;
    users = &(*data)["users"];
    if (data->HasSeq("slots"))
        slots = &(*data)["slots"];
    // A missing key reads as the node asked: without "settings" the game reads its settings
    // from the description itself.
    settings = &(*data)["settings"];
    if (data->HasKey("server_data"))
        serverData = &(*data)["server_data"];
    puppetMaster = data->GetValueAsBool("puppetMaster");
    // Without the key spectating stays true; "spectating_finished" is read only after an explicit
    // false.
    if (data->HasKey("spectating")) {
        spectating = data->GetValueAsBool("spectating", true);
        if (!spectating)
            spectatingFinished = data->GetValueAsBool("spectating_finished");
    }
}

}  // namespace TEV
