// The friends and chat scene of the online layer. Only what the loading of sessions needs
// is here so far: the scene holds its friend list back while a session loads, and the
// application enables it when the load is through.
#ifndef TEV_FRIEND_SCENE_H
#define TEV_FRIEND_SCENE_H

#include "TEV/TEVScene.h"

namespace TEV {

class FriendScene : public Scene {
public:
    KILN_CLASS_NAME(Scene)

    // The scene takes input and shows its list again.
    virtual void Enable() { enabled = true; }
    virtual void Disable() { enabled = false; }
    bool IsEnabled() const { return enabled; }

private:
    bool enabled = false;
};

}  // namespace TEV

#endif
