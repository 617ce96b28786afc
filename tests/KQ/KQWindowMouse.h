// The mouse of the window system for tests that drive a scene as a player's hand does: one
// SDL event at a window pixel, queued for the platform's next pump; a motion holds the left
// button.
#ifndef KQ_TEST_WINDOW_MOUSE_H
#define KQ_TEST_WINDOW_MOUSE_H

#include <SDL.h>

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

#endif
