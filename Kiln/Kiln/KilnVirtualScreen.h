// The virtual screen: the game's design canvas fitted to the window.
#ifndef KILN_VIRTUAL_SCREEN_H
#define KILN_VIRTUAL_SCREEN_H

#include "Kiln/KilnRefCount.h"

namespace Kiln {

class VirtualScreen : public RefCount {
public:
    // The dots per inch of the window's display.
    static float GetScreenDPI();

    void SetVirtualSize(float width, float height)
    {
        virtualWidth = width;
        virtualHeight = height;
    }
    // Follows the window; true when the screen changed since the last update.
    bool update();
    float GetKeyboardHeight() const { return keyboardHeight; }

    float GetVirtualWidth() const { return virtualWidth; }
    float GetVirtualHeight() const { return virtualHeight; }

private:
    float virtualWidth = 0;
    float virtualHeight = 0;
    float keyboardHeight = 0;
    float seenWidth = -1;
    float seenHeight = -1;
};

}  // namespace Kiln

#endif
