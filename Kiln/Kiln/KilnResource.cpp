#include "Kiln/KilnResource.h"

namespace Kiln {

Resource::~Resource() = default;

void Resource::Load()
{
    if (loadCount == 0)
        _Load();
    loadCount = counted ? loadCount + 1 : 1;
}

void Resource::Unload()
{
    if (loadCount == 1)
        _Unload();
    // An Unload without a Load must not leave the count below 0: the next Load would then
    // never reach _Load.
    loadCount = counted && loadCount > 0 ? loadCount - 1 : 0;
}

}  // namespace Kiln
