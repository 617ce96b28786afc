// What one entry of the deck settings combo box stands for: an adventure deck or a
// deck-building script, with the string-table key of its name and its picture.
#ifndef KQ_ADV_CARDS_SETTING_H
#define KQ_ADV_CARDS_SETTING_H

#include "Kiln/KilnString.h"

#include <cstdint>

namespace KQ {

struct AdvCardsSetting {
    enum Type : int32_t {
        DECK = 0,
        SCRIPT = 1,
    };

    int32_t type = DECK;
    // For a deck.
    Kiln::String deckIdent;
    // For a script.
    Kiln::String scriptIdent;
    Kiln::String nameText;
    Kiln::String icon;
};

}  // namespace KQ

#endif
