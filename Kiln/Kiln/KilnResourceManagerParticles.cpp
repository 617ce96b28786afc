// The resource manager's particle-kit operations: effect libraries by file name.
#include "Kiln/KilnResParticleLib.h"
#include "Kiln/KilnResourceManager.h"

namespace Kiln {

ResParticleLib* ResourceManager::CreateParticleLib(const char* name)
{
    return CreateResource<ResParticleLib>(ResParticleLib::Create(name));
}

ResParticleLib* ResourceManager::GetParticleLib(const char* name)
{
    return GetResource<ResParticleLib>(name, [](const char* n) { return ResParticleLib::Create(n); });
}

}  // namespace Kiln
