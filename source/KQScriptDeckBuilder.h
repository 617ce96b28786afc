// The card kinds of deck scripts: numbered like the card kinds up to combat zone, then
// differently, with two group kinds. The builder itself comes with the deck scripts.
#ifndef KQ_SCRIPT_DECK_BUILDER_H
#define KQ_SCRIPT_DECK_BUILDER_H

#include "KQAdventureCard.h"

#include <cstdint>

namespace KQ {

class ScriptDeckBuilder {
public:
    enum EAdvCardType : int32_t {
        Generic = 0,
        OpenSpace = 1,
        Stardust = 2,
        Epidemic = 3,
        Sabotage = 4,
        AbandonedStation = 5,
        AbandonedShip = 6,
        Planets = 7,
        Smugglers = 8,
        Slavers = 9,
        Pirates = 10,
        Meteoric = 11,
        CombatZone = 12,
        Blackhole = 13,
        SpaceBilliards = 14,
        Junkyard = 15,
        Custom = 16,
        // Stardust, epidemic and sabotage.
        Yellow = 17,
        // Smugglers, slavers and pirates.
        Enemies = 18,
    };

    // The word exactly as scripts write it; Generic for any other.
    static EAdvCardType StrToEAdvCardType(const char* word);
    // Whether a rule of the script kind applies to a card of the kind.
    static bool IsEqual(EAdvCardType scriptKind, AdventureCard::Type cardKind);
};

}  // namespace KQ

#endif
