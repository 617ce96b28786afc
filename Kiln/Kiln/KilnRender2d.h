// Drawing in 2D: the renderer with its render state, render targets and shader programs.
#ifndef KILN_RENDER_2D_H
#define KILN_RENDER_2D_H

#include "Kiln/KilnRenderState.h"
#include "Kiln/KilnRenderer.h"
#include "Kiln/KilnShaderManager.h"
#include "Kiln/KilnShaderProgramBGFX.h"
#include "Kiln/KilnTexture.h"
#include "Kiln/KilnUberShader.h"

#endif
