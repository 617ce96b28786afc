#include "KQScriptDeckBuilder.h"

#include <cstring>

namespace KQ {

ScriptDeckBuilder::EAdvCardType ScriptDeckBuilder::StrToEAdvCardType(const char* word)
{
    static const char* const kWords[] = {
        "generic",        "openspace", "stardust", "epidemic", "sabotage", "abandonedstation", "abandonedship",
        "planets",        "smugglers", "slavers",  "pirates",  "meteoric", "combatzone",       "blackhole",
        "spacebilliards", "junkyard",  "custom",   "yellow",   "enemies",
    };
    if (!word)
        return Generic;
    for (int k = 0; k < int(sizeof kWords / sizeof kWords[0]); ++k)
        if (std::strcmp(word, kWords[k]) == 0)
            return EAdvCardType(k);
    return Generic;
}

bool ScriptDeckBuilder::IsEqual(EAdvCardType scriptKind, AdventureCard::Type cardKind)
{
    switch (scriptKind) {
    case Blackhole:
        return cardKind == AdventureCard::Blackhole;
    case SpaceBilliards:
        return cardKind == AdventureCard::SpaceBilliards;
    case Junkyard:
        return cardKind == AdventureCard::Junkyard;
    case Custom:
        return cardKind == AdventureCard::Custom;
    case Yellow:
        return cardKind == AdventureCard::Stardust || cardKind == AdventureCard::Epidemic ||
               cardKind == AdventureCard::Sabotage;
    case Enemies:
        return cardKind == AdventureCard::Smugglers || cardKind == AdventureCard::Slavers ||
               cardKind == AdventureCard::Pirates;
    default:
        return scriptKind >= Generic && scriptKind <= CombatZone && int(scriptKind) == int(cardKind);
    }
}

}  // namespace KQ
