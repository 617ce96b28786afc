// The resource manager's PSD operations: layered images by file name, and layer textures.
#include "Kiln/KilnResPSD.h"
#include "Kiln/KilnResourceManager.h"

namespace Kiln {

ResPSD* ResourceManager::CreatePSD(const char* name)
{
    return CreateResource<ResPSD>(ResPSD::Create(name));
}

ResPSD* ResourceManager::GetPSD(const char* name)
{
    return GetResource<ResPSD>(name, [](const char* n) { return ResPSD::Create(n); });
}

Texture* ResourceManager::CreateTextureFromPSD(const char* psdName, const char* layerName, int32_t* x, int32_t* y)
{
    // Resolved before the PSD is made, so the resource is registered under the full path.
    String path = GetPrefix(psdName);
    return CreatePSD(path.c_str())->GetLayer(layerName, x, y);
}

Texture* ResourceManager::GetTextureFromPSD(const char* psdName, const char* layerName, int32_t* x, int32_t* y)
{
    // The lookup uses the prefixed path: with SD on and no fallback, "a.psd" is sought as
    // "sd/a.psd". GetPSD adds no prefix itself, so a direct call finds this entry only by that
    // full path.
    String path = GetPrefix(psdName);
    return GetPSD(path.c_str())->GetLayer(layerName, x, y);
}

}  // namespace Kiln
