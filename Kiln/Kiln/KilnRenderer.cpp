#include "Kiln/KilnRenderer.h"

#include "s3eSurface.h"

namespace Kiln {

Renderer::Renderer() = default;

Renderer::~Renderer() = default;

void Renderer::Initialize()
{
    initialized = true;
}

void Renderer::Terminate()
{
    initialized = false;
}

void Renderer::Cleanup() {}

void Renderer::Begin(Framebuffer*)
{
    viewRect = RectT<int>{0, 0, s3eSurfaceGetWidth(), s3eSurfaceGetHeight()};
}

void Renderer::End()
{
    currentState = RenderState();
}

}  // namespace Kiln
