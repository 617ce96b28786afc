// Helpers of the kgfx draw tests: the renderer's vertex layout, quads in pixel
// coordinates and shaders from text or from the generated uber-shader files.
#ifndef SKELDON_TESTS_KGFX_DRAW_SUPPORT_H
#define SKELDON_TESTS_KGFX_DRAW_SUPPORT_H

#include <kgfx/kgfx.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Position x, y, z; colour bytes r, g, b, a; u, v: the renderer's 24-byte vertex.
struct PctVertex {
    float x, y, z;
    uint8_t r, g, b, a;
    float u, v;
};

inline kgfx::VertexLayout pctLayout()
{
    kgfx::VertexLayout l;
    l.begin()
        .add(kgfx::Attrib::Position, 3, kgfx::AttribType::Float)
        .add(kgfx::Attrib::Color0, 4, kgfx::AttribType::Uint8, true)
        .add(kgfx::Attrib::TexCoord0, 2, kgfx::AttribType::Float)
        .end();
    return l;
}

// Position x, y; colour; u, v: the renderer's 20-byte vertex.
inline kgfx::VertexLayout p2ctLayout()
{
    kgfx::VertexLayout l;
    l.begin()
        .add(kgfx::Attrib::Position, 2, kgfx::AttribType::Float)
        .add(kgfx::Attrib::Color0, 4, kgfx::AttribType::Uint8, true)
        .add(kgfx::Attrib::TexCoord0, 2, kgfx::AttribType::Float)
        .end();
    return l;
}

// Binds an indexed quad over the pixel rectangle (x0, y0)-(x1, y1) with one colour
// (0xRRGGBBAA) and texture coordinates 0..1 from the top left. False when the arenas
// have no room.
inline bool bindQuad(float x0, float y0, float x1, float y1, uint32_t rgba)
{
    const kgfx::VertexLayout layout = pctLayout();
    kgfx::TransientVertexBuffer tvb;
    kgfx::TransientIndexBuffer tib;
    if (!kgfx::allocTransientVertexBuffer(&tvb, 4, layout) || !kgfx::allocTransientIndexBuffer(&tib, 6))
        return false;
    const uint8_t r = rgba >> 24, g = rgba >> 16 & 0xff, b = rgba >> 8 & 0xff, a = rgba & 0xff;
    const PctVertex v[4] = {
        {x0, y0, 0, r, g, b, a, 0, 0},
        {x1, y0, 0, r, g, b, a, 1, 0},
        {x1, y1, 0, r, g, b, a, 1, 1},
        {x0, y1, 0, r, g, b, a, 0, 1},
    };
    std::memcpy(tvb.data, v, sizeof v);
    const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
    std::memcpy(tib.data, idx, sizeof idx);
    kgfx::setVertexBuffer(0, &tvb);
    kgfx::setIndexBuffer(&tib);
    return true;
}

// The projection of a target of that size in pixels, y down.
inline void setPixelTransform(float width, float height)
{
    float m[16];
    kgfx::mtxOrtho(m, 0, width, height, 0, 0, 100, 0, true);
    kgfx::setTransform(m);
}

inline kgfx::ShaderHandle shaderFromText(const std::string& text)
{
    return kgfx::createShader(kgfx::copy(text.data(), (uint32_t)text.size()));
}

// A generated shader file with the terminating zero the engine's loader adds; invalid
// when the file is missing.
inline kgfx::ShaderHandle shaderFromFile(const std::string& path, std::string* text = nullptr)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return kgfx::ShaderHandle{};
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text)
        *text = s;
    s.push_back('\0');
    return shaderFromText(s);
}

// The handle of a shader's uniform of that name (invalid when it has none).
inline kgfx::UniformHandle findUniform(kgfx::ShaderHandle shader, const char* name)
{
    kgfx::UniformHandle handles[32];
    const uint16_t n = kgfx::getShaderUniforms(shader, handles, 32);
    for (uint16_t i = 0; i < n && i < 32; ++i) {
        kgfx::UniformInfo info;
        kgfx::getUniformInfo(handles[i], info);
        if (std::string(info.name) == name)
            return handles[i];
    }
    return kgfx::UniformHandle{};
}

#ifdef KGFX_SHADER_DIR
inline std::string uberPath(const char* stage, uint32_t word)
{
    return std::string(KGFX_SHADER_DIR) + "/" + stage + "_uber_" + std::to_string(word) + ".bin";
}

// The uber-shader program of a flag word, which owns its shaders; invalid when its files
// are missing.
struct Uber {
    kgfx::ShaderHandle vs, fs;
    kgfx::ProgramHandle program;

    kgfx::UniformHandle uniform(const char* name) const
    {
        const kgfx::UniformHandle u = findUniform(vs, name);
        return kgfx::isValid(u) ? u : findUniform(fs, name);
    }
};

inline Uber uberProgram(uint32_t word)
{
    Uber u;
    u.vs = shaderFromFile(uberPath("vs", word));
    u.fs = shaderFromFile(uberPath("fs", word));
    u.program = kgfx::createProgram(u.vs, u.fs, true);
    return u;
}
#endif

#endif
