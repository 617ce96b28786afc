// The resource manager's sound operations: sound resources by file name.
#include "Kiln/KilnResSound.h"
#include "Kiln/KilnResourceManager.h"

namespace Kiln {

ResSound* ResourceManager::CreateSound(const char* name, bool stream)
{
    return CreateResource<ResSound>(ResSound::Create(name, stream));
}

ResSound* ResourceManager::GetSound(const char* name, bool stream)
{
    return GetResource<ResSound>(name, [stream](const char* n) { return ResSound::Create(n, stream); });
}

}  // namespace Kiln
