// A server's session list, as JSON text, merged into a vector of sessions as the lobby and
// the pause scene merge it. Whatever the list, every session kept is one the list names; a
// list whose sessions all carry distinct ids merges a second time into the very same
// session objects in the same order.
#include "FuzzTarget.h"

#include "TEV/TEVMultiplayerLobbyV2.h"
#include "TEV/TEVMultiplayerLobbySession.h"

#include "Kiln/KilnConfig.h"

#include <climits>
#include <cstdlib>
#include <set>
#include <vector>

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

}  // namespace

SKELDON_FUZZ_TARGET(lobby_session_list)
{
    const Ptr<Kiln::Config> tree =
        Kiln::Config::LoadFromJsonString(reinterpret_cast<const char*>(data), int(size > INT_MAX ? INT_MAX : size));
    if (!tree || !tree->IsSeq())
        return 0;
    Kiln::ConfigSequence* list = tree->AsSequence();
    std::set<Kiln::SessionId> listed;
    bool distinct = true;
    for (const Ptr<Kiln::Config>& element : list->AsSeq()) {
        if (!element || !element->IsMap())
            continue;
        if (!element->HasKey("sessionID")) {
            distinct = false;
            continue;
        }
        distinct = listed.insert(element->GetValueAsInt("sessionID", 0)).second && distinct;
    }
    std::vector<Ptr<TEV::MultiplayerSession>> sessions;
    sessions.push_back(new TEV::MultiplayerSession(-5, "kept only when listed"));
    TEV::MultiplayerLobbyV2::LoadSessionsFromConfig2Vector(list, sessions, TEV::MultiplayerSession::Open);
    for (const Ptr<TEV::MultiplayerSession>& session : sessions)
        check(session && listed.count(session->GetSessionId()) && session->type == TEV::MultiplayerSession::Open);
    const std::vector<Ptr<TEV::MultiplayerSession>> first = sessions;
    TEV::MultiplayerLobbyV2::LoadSessionsFromConfig2Vector(list, sessions, TEV::MultiplayerSession::Running);
    if (distinct)
        check(sessions == first);
    return 0;
}
