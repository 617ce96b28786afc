#include "Kiln/KilnResourceManager.h"

namespace Kiln {

void ResourceManager::RemoveGroup(ResourceGroup) {}

}  // namespace Kiln
