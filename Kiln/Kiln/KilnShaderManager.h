// Owns every shader program: named ones (keyed by the address of their key text) and the
// uber-shader variants, created on first use and cached by their flag word.
#ifndef KILN_SHADER_MANAGER_H
#define KILN_SHADER_MANAGER_H

#include <cstdint>
#include <map>
#include <memory>

namespace Kiln {

class RenderState;
class ShaderProgramBGFX;
class UberShader;

// Uber-shader flag bits.
enum UberShaderFlags : uint32_t {
    UBER_STRAIGHT_ALPHA_TEXTURE = 0x001,  // base texture not from a file: multiply by alpha
    UBER_ALPHA_TEXTURE = 0x004,           // separate alpha texture, or the SDF outline
    UBER_MASK_CLIP = 0x008,
    UBER_ALPHA_MASK = 0x010,
    UBER_NO_TEXTURE = 0x020,
    UBER_ALPHA_TEST = 0x040,
    UBER_SDF = 0x100,
};

class ShaderManager {
public:
    ShaderManager() = default;
    virtual ~ShaderManager();
    ShaderManager(const ShaderManager&) = delete;
    ShaderManager& operator=(const ShaderManager&) = delete;

    // Keys compare by address: pass the same string constant every time.
    ShaderProgramBGFX* CreateShader(const char* key, const char* vertexName, const char* fragmentName);
    ShaderProgramBGFX* GetShader(const char* key) const;
    // Takes ownership; replaces (and deletes) what the key held.
    void AddShader(const char* key, ShaderProgramBGFX* program);

    // Null when the variant's files are missing (tried again next time).
    UberShader* CreateUberShader(uint32_t flags);
    UberShader* GetUberShader(uint32_t flags) const;
    static uint32_t CreateUberShaderFlagsFromState(const RenderState& state);

    void ReleaseShaders();

private:
    // Every flag word of the bits above: the variants of those are also found in a table,
    // without a walk through the map (each batch asks for its variant).
    static constexpr uint32_t kIndexedUberFlags = UBER_SDF << 1;

    std::map<const char*, std::unique_ptr<ShaderProgramBGFX>> programs;
    std::map<uint32_t, std::unique_ptr<UberShader>> uberShaders;
    UberShader* uberShaderIndex[kIndexedUberFlags] = {};
};

}  // namespace Kiln

#endif
