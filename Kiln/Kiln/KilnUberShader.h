// An uber-shader variant: a program of "vs_uber_<flags>" and "fs_uber_<flags>" with the
// uniforms the variants read, filled from a render state.
#ifndef KILN_UBER_SHADER_H
#define KILN_UBER_SHADER_H

#include "Kiln/KilnShaderProgramBGFX.h"

namespace Kiln {

class UberShader : public ShaderProgramBGFX {
public:
    UberShader() = default;

    void InitUniformHandles();
    void SetUniforms(const RenderState& state) override;

    kgfx::UniformHandle alphaThreshold;
    kgfx::UniformHandle baseTexture;
    kgfx::UniformHandle maskTexture;
    kgfx::UniformHandle alphaTexture;
    kgfx::UniformHandle clipMask;
    kgfx::UniformHandle msk;
    kgfx::UniformHandle sdfOutlineColor;
    kgfx::UniformHandle sdfParams;
};

}  // namespace Kiln

#endif
