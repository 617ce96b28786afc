// The setup of a custom game or of a pass-and-play game: the modes such games return to.
#ifndef KQ_GAME_START_MENU_SCENE_H
#define KQ_GAME_START_MENU_SCENE_H

#include "KQModeScene.h"

namespace KQ {

class GameStartMenuScene : public ModeScene {
public:
    explicit GameStartMenuScene(bool passAndPlay);
    KILN_CLASS_NAME(TEV::Scene)
    bool IsPassAndPlay() const { return passAndPlay; }

private:
    bool passAndPlay;
};

}  // namespace KQ

#endif
