// The renderer: draws the scene stack through the render back end.
#ifndef KILN_RENDERER_H
#define KILN_RENDERER_H

#include "Kiln/KilnRefCount.h"

namespace Kiln {

class Framebuffer;

class Renderer : public RefCount {
public:
    Renderer();
    ~Renderer() override;

    // Prepares the vertex layouts and the back end's debug mode; once, before the game's init.
    void Initialize();
    // Releases the renderer's graphics resources.
    void Terminate();

    // One frame of drawing: Cleanup, Begin (null = the screen), the scenes' draws, End.
    void Cleanup();
    void Begin(Framebuffer* target);
    void End();

    bool IsInitialized() const { return initialized; }

private:
    bool initialized = false;
};

}  // namespace Kiln

#endif
