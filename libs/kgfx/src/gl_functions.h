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
using GLchar = char;
using GLsizeiptr = std::ptrdiff_t;

// These are typed constants rather than macros, so they obey the namespace. A header that defines
// NO_ERROR, FALSE or TRUE as macros, as the Windows ones do, would rewrite these declarations if
// included first.
constexpr GLenum NO_ERROR = 0;
constexpr GLboolean FALSE = 0;
constexpr GLboolean TRUE = 1;
// The three buffer bits are or-ed together for one Clear or BlitFramebuffer call: depth, stencil
// and color give 0x4500. Clear obeys ColorMask, DepthMask and StencilMask, so a write mask left
// off by an earlier draw keeps that buffer from being cleared.
constexpr GLbitfield DEPTH_BUFFER_BIT = 0x00000100;
constexpr GLbitfield STENCIL_BUFFER_BIT = 0x00000400;
constexpr GLbitfield COLOR_BUFFER_BIT = 0x00004000;
constexpr GLenum FRONT = 0x0404;
constexpr GLenum BACK = 0x0405;
// Queries about the default framebuffer's attachments name one concrete buffer, so the left back
// buffer is spelled out here, where ReadBuffer takes plain BACK.
constexpr GLenum BACK_LEFT = 0x0402;
constexpr GLenum CULL_FACE = 0x0B44;
constexpr GLenum DEPTH_TEST = 0x0B71;
constexpr GLenum STENCIL_TEST = 0x0B90;
constexpr GLenum BLEND = 0x0BE2;
// Besides draws, this test also limits Clear and the destination of BlitFramebuffer; a rectangle
// still enabled from the last draw would cut both short.
constexpr GLenum SCISSOR_TEST = 0x0C11;
// Rows of uploaded pixels are taken to start at multiples of this many bytes, 4 unless changed. A
// tightly packed RGB image 3 pixels wide has rows of 9 bytes, which GL would step through as 12,
// skewing the picture; an alignment of 1 reads it as packed.
constexpr GLenum UNPACK_ALIGNMENT = 0x0CF5;
// The same rule for rows that ReadPixels writes. It is separate state, so changing the unpack
// value does not affect it.
constexpr GLenum PACK_ALIGNMENT = 0x0D05;
constexpr GLenum MAX_TEXTURE_SIZE = 0x0D33;
constexpr GLenum UNSIGNED_BYTE = 0x1401;
constexpr GLenum RGBA = 0x1908;
constexpr GLenum VENDOR = 0x1F00;
constexpr GLenum RENDERER = 0x1F01;
constexpr GLenum VERSION = 0x1F02;
// Read as integers through GetIntegerv, which spares parsing the VERSION string. A context too old
// to know these names raises an error and leaves the output variable as it was, so that variable
// needs a starting value.
constexpr GLenum MAJOR_VERSION = 0x821B;
constexpr GLenum MINOR_VERSION = 0x821C;
// Reading and drawing have separate binding points, which lets a blit copy from one framebuffer to
// another. Binding to FRAMEBUFFER replaces both at once.
constexpr GLenum READ_FRAMEBUFFER = 0x8CA8;
constexpr GLenum DRAW_FRAMEBUFFER = 0x8CA9;
constexpr GLenum FRAMEBUFFER = 0x8D40;
// Zero is a real primitive mode here, so it cannot double as "no mode". As GLenum is a plain
// unsigned int, the compiler also won't notice POINTS, ZERO and NO_ERROR being swapped, nor LINES
// and ONE.
constexpr GLenum POINTS = 0x0000;
constexpr GLenum LINES = 0x0001;
constexpr GLenum LINE_STRIP = 0x0003;
// A list uses three vertices per triangle and a strip one more vertex per triangle after the first
// two: 6 indices make 2 triangles as a list but 4 as a strip.
constexpr GLenum TRIANGLES = 0x0004;
constexpr GLenum TRIANGLE_STRIP = 0x0005;
constexpr GLenum ONE = 1;
constexpr GLenum SRC_COLOR = 0x0300;
constexpr GLenum ONE_MINUS_SRC_COLOR = 0x0301;
constexpr GLenum SRC_ALPHA = 0x0302;
// With a source alpha of 0.25 this factor keeps 0.75 of what is already in the target.
constexpr GLenum ONE_MINUS_SRC_ALPHA = 0x0303;
constexpr GLenum DST_COLOR = 0x0306;
// Adds the two products left after the source and destination factors are applied.
constexpr GLenum FUNC_ADD = 0x8006;
constexpr GLenum ZERO = 0;
constexpr GLenum TEXTURE_2D = 0x0DE1;
// Matches the two-byte indices of the index arena. DrawElements takes its start as a byte offset
// into the bound element buffer, so first index 6 is passed as 12.
constexpr GLenum UNSIGNED_SHORT = 0x1403;
constexpr GLenum FLOAT = 0x1406;
// RED, RG, RGB, RGBA and BGRA describe the channel order of pixels in client memory; the names
// with bit counts, such as R8, describe how the texture stores them. TexImage2D takes one of each,
// and they are not interchangeable.
constexpr GLenum RED = 0x1903;
constexpr GLenum RGB = 0x1907;
constexpr GLenum RG = 0x8227;
constexpr GLenum BGRA = 0x80E1;
constexpr GLenum R8 = 0x8229;
constexpr GLenum RG8 = 0x822B;
constexpr GLenum RGB8 = 0x8051;
constexpr GLenum RGBA8 = 0x8058;
constexpr GLenum RGBA4 = 0x8056;
constexpr GLenum RGB5_A1 = 0x8057;
constexpr GLenum RGB565 = 0x8D62;
// Not part of 3.3 core, so such a context accepts it only where an extension provides it. Data
// goes through CompressedTexImage2D with its exact byte size, at 8 bytes per 4x4 block with
// partial blocks rounded up: 10x6 pixels are 3x2 blocks, or 48 bytes.
constexpr GLenum COMPRESSED_RGB8_ETC2 = 0x9274;
// Packed types hold a whole pixel in one 16-bit word of the machine's byte order, first channel in
// the highest bits. For 5_5_5_1 with RGBA, red is bits 15 to 11 and alpha is bit 0.
constexpr GLenum UNSIGNED_SHORT_4_4_4_4 = 0x8033;
constexpr GLenum UNSIGNED_SHORT_5_5_5_1 = 0x8034;
constexpr GLenum UNSIGNED_SHORT_5_6_5 = 0x8363;
// The reversed form puts the first channel in the lowest bits, so with RGB red is bits 4 to 0.
constexpr GLenum UNSIGNED_SHORT_5_6_5_REV = 0x8364;
constexpr GLenum TEXTURE_MAG_FILTER = 0x2800;
// Starts out as a mipmapped filter, so a texture with just its base level samples as incomplete
// until this is changed or TEXTURE_MAX_LEVEL is lowered. The magnification filter accepts just
// NEAREST and LINEAR.
constexpr GLenum TEXTURE_MIN_FILTER = 0x2801;
constexpr GLenum TEXTURE_WRAP_S = 0x2802;
constexpr GLenum TEXTURE_WRAP_T = 0x2803;
constexpr GLenum TEXTURE_WRAP_R = 0x8072;
// The index of the last level, not a count: a chain of 4 levels needs 3. Without it GL expects
// levels down to 1x1 before a mipmapped filter works.
constexpr GLenum TEXTURE_MAX_LEVEL = 0x813D;
// Swizzles choose which stored channel, or constant ZERO or ONE, the shader sees. They belong to
// the texture and cannot be set on a sampler object.
constexpr GLenum TEXTURE_SWIZZLE_R = 0x8E42;
constexpr GLenum TEXTURE_SWIZZLE_G = 0x8E43;
constexpr GLenum TEXTURE_SWIZZLE_B = 0x8E44;
constexpr GLenum TEXTURE_SWIZZLE_A = 0x8E45;
constexpr GLenum TEXTURE_BORDER_COLOR = 0x1004;
constexpr GLenum NEAREST = 0x2600;
constexpr GLenum LINEAR = 0x2601;
// The first word is the filter within a level, the last the one between levels:
// LINEAR_MIPMAP_NEAREST blends texels of a single level.
constexpr GLenum NEAREST_MIPMAP_NEAREST = 0x2700;
constexpr GLenum LINEAR_MIPMAP_NEAREST = 0x2701;
constexpr GLenum NEAREST_MIPMAP_LINEAR = 0x2702;
constexpr GLenum LINEAR_MIPMAP_LINEAR = 0x2703;
constexpr GLenum REPEAT = 0x2901;
constexpr GLenum CLAMP_TO_EDGE = 0x812F;
constexpr GLenum CLAMP_TO_BORDER = 0x812D;
constexpr GLenum MIRRORED_REPEAT = 0x8370;
// ActiveTexture wants this base plus the unit, 0x84C3 for unit 3, whereas BindSampler and a
// sampler's Uniform1i want the bare 3.
constexpr GLenum TEXTURE0 = 0x84C0;
constexpr GLenum COLOR_ATTACHMENT0 = 0x8CE0;
constexpr GLenum FRAMEBUFFER_ATTACHMENT_RED_SIZE = 0x8212;
constexpr GLenum FRAMEBUFFER_ATTACHMENT_GREEN_SIZE = 0x8213;
constexpr GLenum FRAMEBUFFER_ATTACHMENT_BLUE_SIZE = 0x8214;
constexpr GLenum FRAMEBUFFER_COMPLETE = 0x8CD5;
constexpr GLenum ARRAY_BUFFER = 0x8892;
// This binding is stored in the bound vertex array object, unlike ARRAY_BUFFER, whose buffer is
// captured by VertexAttribPointer at the moment of that call.
constexpr GLenum ELEMENT_ARRAY_BUFFER = 0x8893;
constexpr GLenum STREAM_DRAW = 0x88E0;
constexpr GLenum FRAGMENT_SHADER = 0x8B30;
constexpr GLenum VERTEX_SHADER = 0x8B31;
// A failed compile or link raises no GL error; it shows only in these status queries.
constexpr GLenum COMPILE_STATUS = 0x8B81;
constexpr GLenum LINK_STATUS = 0x8B82;
// The length counts the terminating null, and is 0 when there is no log.
constexpr GLenum INFO_LOG_LENGTH = 0x8B84;

// X(return type, name, parameter list)
#define KGFX_GL_FUNCTIONS(X)                                                                                         \
    X(const GLubyte*, GetString, (GLenum name))                                                                      \
    X(void, GetIntegerv, (GLenum pname, GLint * data))                                                               \
    X(GLenum, GetError, (void))                                                                                      \
    X(void, Enable, (GLenum cap))                                                                                    \
    X(void, Disable, (GLenum cap))                                                                                   \
    X(void, Viewport, (GLint x, GLint y, GLsizei width, GLsizei height))                                             \
    X(void, Scissor, (GLint x, GLint y, GLsizei width, GLsizei height))                                              \
    X(void, ColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a))                                         \
    X(void, DepthMask, (GLboolean flag))                                                                             \
    X(void, StencilMask, (GLuint mask))                                                                              \
    X(void, ClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a))                                                \
    X(void, ClearDepth, (GLdouble depth))                                                                            \
    X(void, ClearStencil, (GLint s))                                                                                 \
    X(void, Clear, (GLbitfield mask))                                                                                \
    X(void, PixelStorei, (GLenum pname, GLint param))                                                                \
    X(void, ReadBuffer, (GLenum mode))                                                                               \
    X(void, ReadPixels, (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels)) \
    X(void, BindFramebuffer, (GLenum target, GLuint framebuffer))                                                    \
    X(void, GetFramebufferAttachmentParameteriv, (GLenum target, GLenum attachment, GLenum pname, GLint * params))   \
    X(void, BlitFramebuffer,                                                                                         \
      (GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0, GLint dstX1, GLint dstY1,       \
       GLbitfield mask, GLenum filter))                                                                              \
    X(void, Finish, (void))                                                                                          \
    X(void, GenTextures, (GLsizei n, GLuint * textures))                                                             \
    X(void, DeleteTextures, (GLsizei n, const GLuint* textures))                                                     \
    X(void, BindTexture, (GLenum target, GLuint texture))                                                            \
    X(void, ActiveTexture, (GLenum texture))                                                                         \
    X(void, TexImage2D,                                                                                              \
      (GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border, GLenum format, \
       GLenum type, const void* pixels))                                                                             \
    X(void, TexSubImage2D,                                                                                           \
      (GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,      \
       const void* pixels))                                                                                          \
    X(void, CompressedTexImage2D,                                                                                    \
      (GLenum target, GLint level, GLenum internalFormat, GLsizei width, GLsizei height, GLint border,               \
       GLsizei imageSize, const void* data))                                                                         \
    X(void, TexParameteri, (GLenum target, GLenum pname, GLint param))                                               \
    X(void, GenerateMipmap, (GLenum target))                                                                         \
    X(void, GenSamplers, (GLsizei n, GLuint * samplers))                                                             \
    X(void, DeleteSamplers, (GLsizei n, const GLuint* samplers))                                                     \
    X(void, BindSampler, (GLuint unit, GLuint sampler))                                                              \
    X(void, SamplerParameteri, (GLuint sampler, GLenum pname, GLint param))                                          \
    X(void, GenFramebuffers, (GLsizei n, GLuint * framebuffers))                                                     \
    X(void, DeleteFramebuffers, (GLsizei n, const GLuint* framebuffers))                                             \
    X(void, FramebufferTexture2D, (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level)) \
    X(GLenum, CheckFramebufferStatus, (GLenum target))                                                               \
    X(GLuint, CreateShader, (GLenum type))                                                                           \
    X(void, ShaderSource, (GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length))          \
    X(void, CompileShader, (GLuint shader))                                                                          \
    X(void, GetShaderiv, (GLuint shader, GLenum pname, GLint * params))                                              \
    X(void, GetShaderInfoLog, (GLuint shader, GLsizei bufSize, GLsizei * length, GLchar * infoLog))                  \
    X(void, DeleteShader, (GLuint shader))                                                                           \
    X(GLuint, CreateProgram, (void))                                                                                 \
    X(void, AttachShader, (GLuint program, GLuint shader))                                                           \
    X(void, DetachShader, (GLuint program, GLuint shader))                                                           \
    X(void, LinkProgram, (GLuint program))                                                                           \
    X(void, GetProgramiv, (GLuint program, GLenum pname, GLint * params))                                            \
    X(void, GetProgramInfoLog, (GLuint program, GLsizei bufSize, GLsizei * length, GLchar * infoLog))                \
    X(void, DeleteProgram, (GLuint program))                                                                         \
    X(void, UseProgram, (GLuint program))                                                                            \
    X(GLint, GetUniformLocation, (GLuint program, const GLchar* name))                                               \
    X(void, Uniform1i, (GLint location, GLint v0))                                                                   \
    X(void, Uniform4fv, (GLint location, GLsizei count, const GLfloat* value))                                       \
    X(void, UniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value))            \
    X(void, GenVertexArrays, (GLsizei n, GLuint * arrays))                                                           \
    X(void, DeleteVertexArrays, (GLsizei n, const GLuint* arrays))                                                   \
    X(void, BindVertexArray, (GLuint array))                                                                         \
    X(void, GenBuffers, (GLsizei n, GLuint * buffers))                                                               \
    X(void, DeleteBuffers, (GLsizei n, const GLuint* buffers))                                                       \
    X(void, BindBuffer, (GLenum target, GLuint buffer))                                                              \
    X(void, BufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage))                            \
    X(void, VertexAttribPointer,                                                                                     \
      (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer))            \
    X(void, VertexAttrib4f, (GLuint index, GLfloat x, GLfloat y, GLfloat z, GLfloat w))                              \
    X(void, EnableVertexAttribArray, (GLuint index))                                                                 \
    X(void, DisableVertexAttribArray, (GLuint index))                                                                \
    X(void, DrawArrays, (GLenum mode, GLint first, GLsizei count))                                                   \
    X(void, DrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices))                            \
    X(void, BlendFuncSeparate, (GLenum srcRgb, GLenum dstRgb, GLenum srcAlpha, GLenum dstAlpha))                     \
    X(void, BlendEquation, (GLenum mode))

// The pointers are null until load fills them, so calling through one earlier is a null call.
struct Functions {
// The row for Clear expands to void(*Clear)(GLbitfield mask) = nullptr;. The parameter list keeps
// its own parentheses, so its commas do not split it into further macro arguments.
#define KGFX_GL_DECLARE(ret, name, params) ret(*name) params = nullptr;
    // Members come from the table, so adding an entry point there declares its pointer here with a
    // matching signature.
    KGFX_GL_FUNCTIONS(KGFX_GL_DECLARE)
#undef KGFX_GL_DECLARE

    // Loads every entry point through the lookup; the name of the first one missing, or
    // null when all were found.
    const char* load(void* (*lookup)(const char* name));
};

}  // namespace kgfx::gl

#endif
