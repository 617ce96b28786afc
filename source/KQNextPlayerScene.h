// The pass-and-play overlay that names the player whose turn comes next. So far: hiding it,
// and the tap that confirms the turn as a game event.
#ifndef KQ_NEXT_PLAYER_SCENE_H
#define KQ_NEXT_PLAYER_SCENE_H

#include "TEV/TEVScene.h"

#include "Kiln/KilnResourceManager.h"

namespace KQ {

// The overlay's pictures, dropped when the build scene goes.
extern const Kiln::ResourceGroup RG_NEXTPLAYERSCENE;

class NextPlayerScene : public TEV::Scene {
public:
    NextPlayerScene();
    ~NextPlayerScene() override;
    KILN_CLASS_NAME(TEV::Scene)

    // Off the scene stack; nothing when it is not shown.
    void HideNextPlayerScene();
    // The player on this device confirms the turn: hidden, and the confirmation sent.
    void OnTapped();
};

}  // namespace KQ

#endif
