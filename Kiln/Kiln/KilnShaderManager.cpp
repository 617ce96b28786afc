#include "Kiln/KilnShaderManager.h"

#include "Kiln/KilnRenderState.h"
#include "Kiln/KilnShaderProgramBGFX.h"
#include "Kiln/KilnTexture.h"
#include "Kiln/KilnUberShader.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <utility>

namespace Kiln {

ShaderManager::~ShaderManager()
{
    ReleaseShaders();
}

ShaderProgramBGFX* ShaderManager::CreateShader(const char* key, const char* vertexName, const char* fragmentName)
{
    auto program = std::make_unique<ShaderProgramBGFX>(vertexName, fragmentName);
    if (!program->IsValid())
        return nullptr;
    ShaderProgramBGFX* const made = program.release();
    AddShader(key, made);
    return made;
}

ShaderProgramBGFX* ShaderManager::GetShader(const char* key) const
{
    auto it = programs.find(key);
    return it == programs.end() ? nullptr : it->second.get();
}

void ShaderManager::AddShader(const char* key, ShaderProgramBGFX* program)
{
    std::unique_ptr<ShaderProgramBGFX>& slot = programs[key];
    if (slot.get() != program)
        slot.reset(program);
}

UberShader* ShaderManager::CreateUberShader(uint32_t flags)
{
    char vs[32], fs[32];
    std::snprintf(vs, sizeof vs, "vs_uber_%u", flags);
    std::snprintf(fs, sizeof fs, "fs_uber_%u", flags);
    auto shader = std::make_unique<UberShader>();
    if (!shader->Init(vs, fs))
        return nullptr;
    shader->InitUniformHandles();
    std::unique_ptr<UberShader>& slot = uberShaders[flags];
    slot = std::move(shader);
    if (flags < kIndexedUberFlags)
        uberShaderIndex[flags] = slot.get();
    return slot.get();
}

UberShader* ShaderManager::GetUberShader(uint32_t flags) const
{
    if (flags < kIndexedUberFlags)
        return uberShaderIndex[flags];
    auto it = uberShaders.find(flags);
    return it == uberShaders.end() ? nullptr : it->second.get();
}

uint32_t ShaderManager::CreateUberShaderFlagsFromState(const RenderState& state)
{
    uint32_t flags = 0;
    if (const TextureData* base = state.texture.resolvePtr()) {
        if (!(base->flags & TEXTURE_FROM_FILE))
            flags |= UBER_STRAIGHT_ALPHA_TEXTURE;
    } else {
        flags |= UBER_NO_TEXTURE;
    }
    if (state.alphaTexture.isValid() || (state.Key().sdfEnabled && state.Key().sdfParams[2] > 0))
        flags |= UBER_ALPHA_TEXTURE;
    if (state.maskTexture.isValid()) {
        flags |= UBER_ALPHA_MASK;
        if (state.Key().maskFlag)
            flags |= UBER_MASK_CLIP;
    }
    if (state.Key().alphaThreshold > 0)
        flags |= UBER_ALPHA_TEST;
    if (state.Key().sdfEnabled)
        flags |= UBER_SDF;
    return flags;
}

void ShaderManager::ReleaseShaders()
{
    programs.clear();
    uberShaders.clear();
    std::fill(std::begin(uberShaderIndex), std::end(uberShaderIndex), nullptr);
}

}  // namespace Kiln
