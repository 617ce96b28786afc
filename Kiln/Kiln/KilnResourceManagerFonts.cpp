// The resource manager's font operations: outline fonts by name, and the choice between
// bitmap and outline fonts by the name's first character.
#include "Kiln/KilnResFontFT.h"
#include "Kiln/KilnResourceManager.h"

namespace Kiln {

namespace {

ResFont* MakeOutlineFont(const char* name)
{
    return ResFontFT::Create(name, false);
}

// "#name" names the outline font "name"; null for any other name.
const char* OutlineFontName(const char* name)
{
    return name && name[0] == '#' ? name + 1 : nullptr;
}

}  // namespace

FontSimple* ResourceManager::CreateFontFT(const char* name)
{
    return CreateResource<ResFont>(MakeOutlineFont(name))->GetFont(nullptr, 0);
}

FontSimple* ResourceManager::GetFontFT(const char* name)
{
    return GetResource<ResFont>(name, MakeOutlineFont)->GetFont(nullptr, 0);
}

FontSimple* ResourceManager::CreateFont(const char* name)
{
    if (const char* outline = OutlineFontName(name))
        return CreateFontFT(outline);
    return CreateFontBM(name);
}

FontSimple* ResourceManager::GetFont(const char* name)
{
    if (const char* outline = OutlineFontName(name))
        return GetFontFT(outline);
    return GetFontBM(name);
}

}  // namespace Kiln
