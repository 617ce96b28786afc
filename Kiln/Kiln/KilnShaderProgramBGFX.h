// One linked vertex and fragment shader pair, loaded from the bundle's shader folder for
// the running back end, with the uniforms the two shaders declare.
#ifndef KILN_SHADER_PROGRAM_BGFX_H
#define KILN_SHADER_PROGRAM_BGFX_H

#include "Kiln/KilnString.h"

#include "kgfx/kgfx.h"

#include <cstdint>

namespace Kiln {

class RenderState;

class ShaderProgramBGFX {
public:
    static constexpr uint16_t kMaxUniforms = 128;

    // A null fragment name makes a program of the vertex shader only.
    ShaderProgramBGFX(const char* vertexName, const char* fragmentName);
    virtual ~ShaderProgramBGFX();
    ShaderProgramBGFX(const ShaderProgramBGFX&) = delete;
    ShaderProgramBGFX& operator=(const ShaderProgramBGFX&) = delete;

    // (Re)loads and links the pair; false when a file is missing or the pair does not link.
    bool Init(const char* vertexName, const char* fragmentName);
    void Destroy();

    // "shaders/<folder of the back end>/<name>.bin"; invalid when it cannot be read.
    static kgfx::ShaderHandle LoadShader(const char* name);
    // The program takes the shaders over.
    static kgfx::ProgramHandle CreateProgram(kgfx::ShaderHandle vertex, kgfx::ShaderHandle fragment);
    // The shader folder of a back end, "???" for those without one.
    static const char* GetShaderDirectory(kgfx::RendererType type);

    // The vertex shader's uniforms first, then the fragment shader's; exact names.
    kgfx::UniformHandle FindUniformHandle(const char* name) const;

    virtual void SetUniforms(const RenderState& state);

    const String& GetName() const { return name; }
    kgfx::ProgramHandle GetProgram() const { return program; }
    bool IsValid() const { return kgfx::isValid(program); }

protected:
    ShaderProgramBGFX() = default;

private:
    String name;
    kgfx::ShaderHandle vertexShader;
    kgfx::ShaderHandle fragmentShader;
    kgfx::ProgramHandle program;
    kgfx::UniformHandle vertexUniforms[kMaxUniforms];
    uint16_t vertexUniformCount = 0;
    kgfx::UniformHandle fragmentUniforms[kMaxUniforms];
    uint16_t fragmentUniformCount = 0;
};

}  // namespace Kiln

#endif
