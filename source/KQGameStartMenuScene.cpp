#include "KQGameStartMenuScene.h"

#include "KQGame.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(GameStartMenuScene, "GameStartMenuScene");

GameStartMenuScene::GameStartMenuScene(bool passAndPlay)
    : ModeScene(passAndPlay ? Game::MODE_PASS_AND_PLAY : Game::MODE_CUSTOM,
                passAndPlay ? "mode_pass_and_play" : "mode_custom"),
      passAndPlay(passAndPlay)
{
}

}  // namespace KQ
