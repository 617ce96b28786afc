/*
 * Reads and writes a player's three identity fields under the same keys, so that a mapping made by
 * CreateDataConfig can be given back to Init.
 */
#include "Kiln/Network/KilnPlayerStat.h"

namespace Kiln {

void PlayerStat::Init(Config* config)
{
    if (!config || !config->IsMap())
        return;
    if (config->HasKey("userID"))
        userID = config->GetValueAsInt("userID", 0);
    if (config->HasKey("login"))
        login = config->GetValueAsString("login");
    if (config->HasKey("avatar"))
        avatar = config->GetValueAsString("avatar");
}

// The protocol argument has no effect here.
Ptr<ConfigMapping> PlayerStat::CreateDataConfig(int) const
{
    Ptr<ConfigMapping> body(new ConfigMapping);
    body->Set("userID", userID);
    body->Set("login", login);
    body->Set("avatar", avatar);
    return body;
}

}  // namespace Kiln
