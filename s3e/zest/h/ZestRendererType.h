/* The renderer types as the surface module records them (the render back end's numbering:
   0 none or auto, 2 Direct3D9 ... 6 Metal, 8 OpenGLES, 9 OpenGL, 10 Vulkan). */
#ifndef ZEST_RENDERER_TYPE_H
#define ZEST_RENDERER_TYPE_H

#include "s3eTypes.h"

typedef int32 ZestRendererType;

#endif
