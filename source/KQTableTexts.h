// One string table of the game, fetched once, that may be missing: then the keys stand in
// for the texts, so a screen still shows what each text is.
#ifndef KQ_TABLE_TEXTS_H
#define KQ_TABLE_TEXTS_H

#include "TEV/TEVStringManager.h"

#include "Kiln/KilnString.h"

namespace KQ {

struct TableTexts {
    // The game's table of that name, or none without a game.
    explicit TableTexts(const char* name);
    TableTexts() = default;

    Kiln::String Msg(const Kiln::String& key) const { return table ? table->Msg(key) : key; }

    Ptr<TEV::StringManager> table;
};

}  // namespace KQ

#endif
