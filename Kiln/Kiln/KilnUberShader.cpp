/*
 * Looks up the uniforms an uber-shader variant may have and fills them from a render state.
 * InitUniformHandles must run before SetUniforms, which uses the stored handles and skips any
 * non-sampler uniform whose handle is invalid. Textures go to fixed stages: base 0, mask 1, alpha
 * 2.
 */
#include "Kiln/KilnUberShader.h"

#include "Kiln/KilnRenderState.h"
#include "Kiln/KilnTexture.h"

namespace Kiln {

void UberShader::InitUniformHandles()
{
    msk = FindUniformHandle("msk");
    sdfOutlineColor = FindUniformHandle("sdf_outline_color");
    sdfParams = FindUniformHandle("sdf_params");
    clipMask = FindUniformHandle("clip_mask");
    alphaThreshold = FindUniformHandle("alpha_threshold");
    baseTexture = FindUniformHandle("base_texture");
    maskTexture = FindUniformHandle("mask_texture");
    alphaTexture = FindUniformHandle("alpha_texture");
}

void UberShader::SetUniforms(const RenderState& state)
{
    // A threshold of 0 sends nothing; a positive one travels as the first of four floats.
    if (state.Key().alphaThreshold > 0 && kgfx::isValid(alphaThreshold)) {
        const float v[4] = {state.Key().alphaThreshold, 0, 0, 0};
        kgfx::setUniform(alphaThreshold, v);
    }
    // Samplers are bound even without their uniform: the stage is what counts.
    if (const TextureData* base = state.texture.resolvePtr())
        kgfx::setTexture(0, baseTexture, base->handle, base->samplerFlags);
    if (const TextureData* alpha = state.alphaTexture.resolvePtr())
        kgfx::setTexture(2, alphaTexture, alpha->handle, alpha->samplerFlags);
    // The clip mask and mask matrix are sent only when a mask texture resolves, whatever the key
    // holds.
    if (const TextureData* mask = state.maskTexture.resolvePtr()) {
        kgfx::setTexture(1, maskTexture, mask->handle, mask->samplerFlags);
        if (kgfx::isValid(clipMask))
            kgfx::setUniform(clipMask, state.Key().clipMask);
        if (kgfx::isValid(msk))
            kgfx::setUniform(msk, state.Key().maskMatrix);
    }
    if (state.Key().sdfEnabled) {
        if (kgfx::isValid(sdfOutlineColor))
            kgfx::setUniform(sdfOutlineColor, state.Key().sdfOutlineColor);
        if (kgfx::isValid(sdfParams))
            kgfx::setUniform(sdfParams, state.Key().sdfParams);
    }
}

}  // namespace Kiln
