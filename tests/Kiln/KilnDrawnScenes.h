// What a GL test drew, for the checks its program runs on every picture: the game, its scenes
// in drawing order, the picture's name and pixels, and a way to draw the same scenes again as
// they stand (to see what lies under a part of them).
#ifndef SKELDON_TESTS_KILN_DRAWN_SCENES_H
#define SKELDON_TESTS_KILN_DRAWN_SCENES_H

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnBaseScene.h"

#include "kgfx/kgfx_test.h"

#include <functional>
#include <vector>

struct DrawnScenes {
    Kiln::BaseGame& game;
    std::vector<Kiln::BaseScene*> scenes;
    const char* picture;
    const kgfx::test::Image& shot;
    std::function<bool(kgfx::test::Image&)> redraw;
};

#endif
