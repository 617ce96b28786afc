#include "Kiln/KilnRenderer.h"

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

void Renderer::Begin(Framebuffer*) {}

void Renderer::End() {}

}  // namespace Kiln
