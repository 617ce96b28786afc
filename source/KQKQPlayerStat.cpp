/*
 * Reads and writes one player's result line: Init takes the values out of a config mapping and
 * CreateDataConfig puts them into one under the same five keys, so that what one writes the other
 * can read back.
 */
#include "KQKQPlayerStat.h"

namespace KQ {

void KQPlayerStat::Init(Kiln::Config* config)
{
    Kiln::PlayerStat::Init(config);
    // Without a mapping the fields keep what they held; a single missing key leaves its field
    // alone in the same way.
    if (!config || !config->IsMap())
        return;
    if (config->HasKey("order"))
        order = config->GetValueAsInt("order", 0);
    if (config->HasKey("score"))
        score = config->GetValueAsFloat("score", 0.0f);
    if (config->HasKey("originalRank"))
        originalRank = config->GetValueAsInt("originalRank", 0);
    if (config->HasKey("rankScore"))
        rankScore = config->GetValueAsInt("rankScore", 0);
    if (config->HasKey("rank"))
        rank = config->GetValueAsInt("rank", 1);
}

Ptr<Kiln::ConfigMapping> KQPlayerStat::CreateDataConfig(int protocol) const
{
    Ptr<Kiln::ConfigMapping> body = Kiln::PlayerStat::CreateDataConfig(protocol);
    // The base's keys stay as it wrote them.
    if (!body->HasKey("order"))
        body->Set("order", order);
    if (!body->HasKey("score"))
        body->Set("score", score);
    if (!body->HasKey("originalRank"))
        body->Set("originalRank", originalRank);
    if (!body->HasKey("rankScore"))
        body->Set("rankScore", rankScore);
    if (!body->HasKey("rank"))
        body->Set("rank", rank);
    return body;
}

}  // namespace KQ
