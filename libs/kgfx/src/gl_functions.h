// The OpenGL 3.3 core entry points and constants the GL back end uses. The functions are
// loaded at run time through the windowing library, so nothing links against libGL.
#ifndef KGFX_SRC_GL_FUNCTIONS_H
#define KGFX_SRC_GL_FUNCTIONS_H

#include <cstddef>
#include <cstdint>

namespace kgfx::gl {

using GLenum = unsigned int;
using GLbitfield = unsigned int;
using GLuint = unsigned int;
using GLint = int;
using GLsizei = int;
using GLboolean = unsigned char;
using GLubyte = unsigned char;
using GLfloat = float;
using GLdouble = double;

constexpr GLenum NO_ERROR = 0;
constexpr GLboolean FALSE = 0;
constexpr GLboolean TRUE = 1;
constexpr GLbitfield DEPTH_BUFFER_BIT = 0x00000100;
constexpr GLbitfield STENCIL_BUFFER_BIT = 0x00000400;
constexpr GLbitfield COLOR_BUFFER_BIT = 0x00004000;
constexpr GLenum FRONT = 0x0404;
constexpr GLenum BACK = 0x0405;
constexpr GLenum CULL_FACE = 0x0B44;
constexpr GLenum DEPTH_TEST = 0x0B71;
constexpr GLenum STENCIL_TEST = 0x0B90;
constexpr GLenum BLEND = 0x0BE2;
constexpr GLenum SCISSOR_TEST = 0x0C11;
constexpr GLenum UNPACK_ALIGNMENT = 0x0CF5;
constexpr GLenum PACK_ALIGNMENT = 0x0D05;
constexpr GLenum MAX_TEXTURE_SIZE = 0x0D33;
constexpr GLenum UNSIGNED_BYTE = 0x1401;
constexpr GLenum RGBA = 0x1908;
constexpr GLenum VENDOR = 0x1F00;
constexpr GLenum RENDERER = 0x1F01;
constexpr GLenum VERSION = 0x1F02;
constexpr GLenum MAJOR_VERSION = 0x821B;
constexpr GLenum MINOR_VERSION = 0x821C;
constexpr GLenum READ_FRAMEBUFFER = 0x8CA8;
constexpr GLenum DRAW_FRAMEBUFFER = 0x8CA9;
constexpr GLenum FRAMEBUFFER = 0x8D40;

// X(return type, name, parameter list)
#define KGFX_GL_FUNCTIONS(X)                                                                       \
    X(const GLubyte*, GetString, (GLenum name))                                                    \
    X(void, GetIntegerv, (GLenum pname, GLint * data))                                             \
    X(GLenum, GetError, (void))                                                                    \
    X(void, Enable, (GLenum cap))                                                                  \
    X(void, Disable, (GLenum cap))                                                                 \
    X(void, Viewport, (GLint x, GLint y, GLsizei width, GLsizei height))                           \
    X(void, Scissor, (GLint x, GLint y, GLsizei width, GLsizei height))                            \
    X(void, ColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a))                       \
    X(void, DepthMask, (GLboolean flag))                                                           \
    X(void, StencilMask, (GLuint mask))                                                            \
    X(void, ClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a))                              \
    X(void, ClearDepth, (GLdouble depth))                                                          \
    X(void, ClearStencil, (GLint s))                                                               \
    X(void, Clear, (GLbitfield mask))                                                              \
    X(void, PixelStorei, (GLenum pname, GLint param))                                              \
    X(void, ReadBuffer, (GLenum mode))                                                             \
    X(void, ReadPixels, (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, \
                         void* pixels))                                                            \
    X(void, BindFramebuffer, (GLenum target, GLuint framebuffer))                                  \
    X(void, Finish, (void))

struct Functions {
#define KGFX_GL_DECLARE(ret, name, params) ret(*name) params = nullptr;
    KGFX_GL_FUNCTIONS(KGFX_GL_DECLARE)
#undef KGFX_GL_DECLARE

    // Loads every entry point through the lookup; the name of the first one missing, or
    // null when all were found.
    const char* load(void* (*lookup)(const char* name));
};

}  // namespace kgfx::gl

#endif
