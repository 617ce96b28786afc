// One button of the message window: its text (already in the player's language), what a tap
// runs, its kind and a hot-key name.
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

    Kiln::String label;
    // May be empty.
    fastdelegate::FastDelegate0<void> callback;
    // Other values show no button.
    int32_t kind = NORMAL;
    Kiln::String hotkey;
};

}  // namespace KQ

#endif
