#include "TEV/TEVMultiplayerLobbyV2.h"

#include "TEV/TEVMultiplayerLobbySession.h"

#include "Kiln/KilnConfig.h"

#include <set>

namespace TEV {

KILN_DEFINE_CLASS_NAME(MultiplayerLobbyV2, "MultiplayerLobbyV2");

MultiplayerLobbyV2::MultiplayerLobbyV2() = default;

MultiplayerLobbyV2::~MultiplayerLobbyV2() = default;

MultiplayerLobbyV2::SlotStatus MultiplayerLobbyV2::GetSlotStatusFromString(const Kiln::String& name)
{
    static const struct {
        const char* name;
        SlotStatus status;
    } kNames[] = {{"required", SLOT_REQUIRED},
                  {"optional", SLOT_OPTIONAL},
                  {"closed", SLOT_CLOSED},
                  {"reserved", SLOT_RESERVED},
                  {"ai", SLOT_AI}};
    for (const auto& entry : kNames)
        if (name == entry.name)
            return entry.status;
    return SLOT_OPTIONAL;
}

void MultiplayerLobbyV2::LoadSessionsFromConfig2Vector(Kiln::ConfigSequence* sessions,
                                                       std::vector<Ptr<MultiplayerSession>>& models, int32_t type, bool)
{
    if (!sessions)
        return;
    std::set<Kiln::SessionId> seen;
    for (const Ptr<MultiplayerSession>& model : models)
        if (model)
            seen.insert(model->GetSessionId());
    for (const Ptr<Kiln::Config>& entry : sessions->AsSeq()) {
        if (!entry || !entry->IsMap())
            continue;
        Ptr<MultiplayerSession> session(
            new MultiplayerSession(entry->AsMapping(), MultiplayerSession::SessionType(type)));
        if (!seen.insert(session->GetSessionId()).second)
            continue;
        models.push_back(session);
    }
}

}  // namespace TEV
