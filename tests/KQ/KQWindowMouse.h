// The mouse of the window system for tests that drive a scene as a player's hand does: one
// SDL event at a window pixel, queued for the platform's next pump (a motion holds the left
// button), and the window pixel a component's middle is drawn at.
#ifndef KQ_TEST_WINDOW_MOUSE_H
#define KQ_TEST_WINDOW_MOUSE_H

#include "TEV/TEVComponent.h"

#include "Kiln/KilnCamera.h"

#include <SDL.h>

#include <cmath>
#include <utility>

inline void PushMouseEvent(Uint32 type, std::pair<int, int> at)
{
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = at.first;
        e.motion.y = at.second;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = at.first;
        e.button.y = at.second;
    }
    SDL_PushEvent(&e);
}

// Through its own camera, an ancestor's or the game's.
inline std::pair<int, int> WindowPixelOf(TEV::Component& c)
{
    CIwFVec2 const world = c.GetWorldPosOfCenter2();
    Kiln::Camera* camera = c.GetCamera();
    CIwFVec2 const surface = camera ? camera->WorldToSurfaceCoords2(world, true) : world;
    return {int(std::lround(surface.x)), int(std::lround(surface.y))};
}

#endif
