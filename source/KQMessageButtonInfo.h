// One button of the message window: what a tap runs, its text (already in the player's
// language), its kind and a hot-key name.
#ifndef KQ_MESSAGE_BUTTON_INFO_H
#define KQ_MESSAGE_BUTTON_INFO_H

#include "Kiln/KilnString.h"

#include "Kiln/KilnFastDelegate.h"

#include <cstdint>

namespace KQ {

struct MessageButtonInfo {
    enum Kind : int32_t {
        // In the row of buttons.
        NORMAL = 0,
        // A plain-text link in the window's lower corner.
        TEXT = 1,
    };

    // May be empty.
    fastdelegate::FastDelegate0<void> callback;
    Kiln::String label;
    // Other values show no button.
    int32_t kind = NORMAL;
    Kiln::String hotkey;
};

}  // namespace KQ

#endif
