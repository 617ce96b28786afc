// The game's card of an online user's profile: the framework's card with the game's
// placement of the avatar and name and its title colour.
#ifndef KQ_ONLINE_PROFILE_WINDOW_H
#define KQ_ONLINE_PROFILE_WINDOW_H

#include "TEV/TEVUIOnlineProfileWindow.h"

namespace KQ {

class OnlineProfileWindow : public TEV::UIOnlineProfileWindow {
public:
    using TEV::UIOnlineProfileWindow::UIOnlineProfileWindow;
    void SetSize(float width, float height) override;
};

}  // namespace KQ

#endif
