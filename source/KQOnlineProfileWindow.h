// The game's card of an online user's profile: the framework's card with the game's own
// words for the favourite speeds.
#ifndef KQ_ONLINE_PROFILE_WINDOW_H
#define KQ_ONLINE_PROFILE_WINDOW_H

#include "TEV/TEVUIOnlineProfileWindow.h"

namespace KQ {

class OnlineProfileWindow : public TEV::UIOnlineProfileWindow {
public:
    using TEV::UIOnlineProfileWindow::UIOnlineProfileWindow;

protected:
    // The speeds' names, live ones marked, one after another.
    Kiln::String GetSpeedText() override;
};

}  // namespace KQ

#endif
