/*
 * Reads and writes an info message's number as two config entries, using the same keys in both
 * directions, so that Init can take up what CreateDataConfig wrote; a missing key leaves its field
 * unchanged.
 */
#include "Kiln/Network/KilnInfoMsgID.h"

#include "Kiln/KilnConfig.h"

namespace Kiln {

void InfoMsgID::Init(Config const* config)
{
    if (!config || !config->IsMap())
        return;
    if (config->HasScalar("info_game_event_id"))
        gameEventId = config->GetValueAsInt("info_game_event_id");
    if (config->HasScalar("info_order"))
        order = config->GetValueAsInt("info_order");
}

Ptr<ConfigMapping> InfoMsgID::CreateDataConfig(int32_t) const
{
    Ptr<ConfigMapping> config(new ConfigMapping);
    config->Set("info_game_event_id", static_cast<int>(gameEventId));
    config->Set("info_order", static_cast<int>(order));
    return config;
}

}  // namespace Kiln
