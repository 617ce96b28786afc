// One of the online game's one-time hints: the text a caller supplied for it (shown in place
// of the string table's) and whether it was shown. Only whether it was shown is kept in the
// hints file, as a one-element sequence.
#ifndef TEV_ONLINE_MULTIPLAYER_HINT_H
#define TEV_ONLINE_MULTIPLAYER_HINT_H

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnString.h"

namespace TEV {

struct OnlineMultiplayerHint {
    OnlineMultiplayerHint() = default;
    // From the hint's value in the file; anything but a one-element sequence reads as not
    // shown. The text is never stored.
    explicit OnlineMultiplayerHint(const Kiln::Config* value);

    // The value to store: a sequence holding the shown flag.
    Ptr<Kiln::Config> CreateSaveConfig() const;

    Kiln::String text;
    bool shown = false;
};

}  // namespace TEV

#endif
