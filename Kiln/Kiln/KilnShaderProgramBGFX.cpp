#include "Kiln/KilnShaderProgramBGFX.h"

#include "s3eFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Kiln {

ShaderProgramBGFX::ShaderProgramBGFX(const char* vertexName, const char* fragmentName)
{
    Init(vertexName, fragmentName);
}

ShaderProgramBGFX::~ShaderProgramBGFX()
{
    Destroy();
}

const char* ShaderProgramBGFX::GetShaderDirectory(kgfx::RendererType type)
{
    using T = kgfx::RendererType;
    switch (type) {
    case T::Noop:
    case T::Direct3D9:
        return "shaders/dx9/";
    case T::Direct3D11:
    case T::Direct3D12:
        return "shaders/dx11/";
    case T::Gnm:
        return "shaders/pssl/";
    case T::Metal:
        return "shaders/metal/";
    case T::OpenGLES:
        return "shaders/essl/";
    case T::OpenGL:
        return "shaders/glsl/";
    case T::Vulkan:
        return "shaders/spirv/";
    default:
        return "???";
    }
}

kgfx::ShaderHandle ShaderProgramBGFX::LoadShader(const char* name)
{
    char path[512];
    std::snprintf(path, sizeof path, "%s%s.bin", GetShaderDirectory(kgfx::getRendererType()), name ? name : "");
    s3eFile* file = s3eFileOpen(path, "rb");
    if (!file)
        return kgfx::ShaderHandle();
    s3eFileSeek(file, 0, S3E_FILESEEK_END);
    const int32 size = s3eFileTell(file);
    s3eFileSeek(file, 0, S3E_FILESEEK_SET);
    const kgfx::Memory* mem = size >= 0 ? kgfx::alloc(uint32_t(size) + 1) : nullptr;
    if (!mem) {
        s3eFileClose(file);
        return kgfx::ShaderHandle();
    }
    const uint32 read = size > 0 ? s3eFileRead(mem->data, 1, uint32(size), file) : 0;
    s3eFileClose(file);
    mem->data[read] = 0;
    const kgfx::ShaderHandle shader = kgfx::createShader(mem);
    if (kgfx::isValid(shader))
        kgfx::setName(shader, name);
    return shader;
}

kgfx::ProgramHandle ShaderProgramBGFX::CreateProgram(kgfx::ShaderHandle vertex, kgfx::ShaderHandle fragment)
{
    return kgfx::createProgram(vertex, fragment, true);
}

bool ShaderProgramBGFX::Init(const char* vertexName, const char* fragmentName)
{
    Destroy();
    name = String(vertexName ? vertexName : "");
    if (fragmentName) {
        name.Append("_", 1);
        name.Append(String(fragmentName));
    }
    vertexShader = LoadShader(vertexName);
    if (!kgfx::isValid(vertexShader))
        return false;
    vertexUniformCount =
        std::min<uint16_t>(kgfx::getShaderUniforms(vertexShader, vertexUniforms, kMaxUniforms), kMaxUniforms);
    if (fragmentName) {
        fragmentShader = LoadShader(fragmentName);
        if (!kgfx::isValid(fragmentShader)) {
            // Nothing else owns it yet.
            kgfx::destroy(vertexShader);
            vertexShader = kgfx::ShaderHandle();
            vertexUniformCount = 0;
            return false;
        }
        fragmentUniformCount =
            std::min<uint16_t>(kgfx::getShaderUniforms(fragmentShader, fragmentUniforms, kMaxUniforms), kMaxUniforms);
    }
    program = CreateProgram(vertexShader, fragmentShader);
    return kgfx::isValid(program);
}

void ShaderProgramBGFX::Destroy()
{
    if (kgfx::isValid(program))
        kgfx::destroy(program);
    program = kgfx::ProgramHandle();
    vertexShader = kgfx::ShaderHandle();
    fragmentShader = kgfx::ShaderHandle();
    vertexUniformCount = 0;
    fragmentUniformCount = 0;
}

kgfx::UniformHandle ShaderProgramBGFX::FindUniformHandle(const char* uniformName) const
{
    if (!uniformName)
        return kgfx::UniformHandle();
    kgfx::UniformInfo info;
    for (uint16_t i = 0; i < vertexUniformCount; ++i) {
        info.name[0] = 0;
        kgfx::getUniformInfo(vertexUniforms[i], info);
        if (std::strcmp(info.name, uniformName) == 0)
            return vertexUniforms[i];
    }
    for (uint16_t i = 0; i < fragmentUniformCount; ++i) {
        info.name[0] = 0;
        kgfx::getUniformInfo(fragmentUniforms[i], info);
        if (std::strcmp(info.name, uniformName) == 0)
            return fragmentUniforms[i];
    }
    return kgfx::UniformHandle();
}

void ShaderProgramBGFX::SetUniforms(const RenderState&) {}

}  // namespace Kiln
