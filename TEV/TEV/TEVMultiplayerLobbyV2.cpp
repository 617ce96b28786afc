#include "TEV/TEVMultiplayerLobbyV2.h"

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

}  // namespace TEV
