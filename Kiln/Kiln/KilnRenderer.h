// The renderer: draws the scene stack through the render back end.
#ifndef KILN_RENDERER_H
#define KILN_RENDERER_H

#include "Kiln/KilnRect.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnRenderState.h"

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
    // The whole current render target in pixels (the surface while drawing to the screen).
    const RectT<int>& GetViewRect() const { return viewRect; }

    // The state that callers set before drawing; End resets it.
    RenderState currentState;

private:
    RectT<int> viewRect;
    bool initialized = false;
};

}  // namespace Kiln

#endif
