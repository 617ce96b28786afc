#include "Kiln/KilnTextureAtlasHelper.h"

#include "Kiln/KilnResTexture.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnTexture.h"

#include "IwDebug.h"

namespace Kiln {

namespace TextureAtlasHelper {

namespace {

ResourceManager* Manager()
{
    ResourceManager* rm = Singleton<ResourceManager>::GetIfAny();
    if (!rm)
        S3E_TRACE("RESOURCE", "TextureAtlasHelper: no resource manager to load an atlas into");
    return rm;
}

}  // namespace

bool ParsePackLine(StringView line, PackRegion& region)
{
    StringView rest = line.trimStart().trimEnd();
    if (rest.isEmpty())
        return false;
    region.rotated = rest.endsWith("rot");
    if (region.rotated)
        rest = rest.subview(0, rest.getLength() - 3).trimEnd();
    // Fields come off the end, so a name may hold spaces.
    int32_t* const fields[4] = {&region.x, &region.y, &region.width, &region.height};
    for (int i = 3; i >= 0; --i) {
        if (!StringView::chopLastWord(rest).parseInt(*fields[i], nullptr))
            return false;
    }
    region.name = rest;
    return !rest.isEmpty();
}

bool LoadAtlas(const String& packPath, const String& imagePath, bool premultiply, const String& regionPrefix)
{
    ResourceManager* rm = Manager();
    return rm && LoadAtlas(*rm, packPath, imagePath, premultiply, regionPrefix);
}

bool LoadAtlas(ResourceManager& rm, const String& packPath, const String& imagePath, bool premultiply,
               const String& regionPrefix)
{
    // The region names get the prefix too, so GetTexture finds them under the prefixed name.
    return LoadAtlasPage(rm, rm.GetPrefix(packPath.c_str()), rm.GetPrefix(imagePath.c_str()), premultiply,
                         rm.GetPrefix(regionPrefix.c_str()));
}

bool LoadAtlasPage(const String& packPath, const String& imagePath, bool premultiply, const String& regionPrefix)
{
    ResourceManager* rm = Manager();
    return rm && LoadAtlasPage(*rm, packPath, imagePath, premultiply, regionPrefix);
}

bool LoadAtlasPage(ResourceManager& rm, const String& packPath, const String& imagePath, bool premultiply,
                   const String& regionPrefix)
{
    if (rm.Get(ResourceManager::Hash(imagePath.c_str())))
        return true;
    ResTexture* page = ResTexture::Create(imagePath.c_str(), premultiply);
    rm.Add(page);

    BasicParser parser(packPath.c_str());
    if (!parser.isOpen()) {
        S3E_TRACE("RESOURCE", "TextureAtlasHelper: cannot open the atlas pack %s", packPath.c_str());
        return false;
    }
    parser.autoSkipWhiteSpace = true;
    const Ptr<Texture> pageTexture(page->GetTexture());
    PackRegion region;
    String regionName;
    while (parser.hasMore()) {
        if (!ParsePackLine(parser.readWholeLine(), region))
            continue;
        regionName = regionPrefix;
        regionName.Append(region.name.getData(), region.name.getLength());
        const uint32_t hash = ResourceManager::Hash(regionName.c_str());
        // The registered one stays; making a second would only be thrown away.
        if (rm.Get(hash))
            continue;
        const Ptr<Texture> texture = Texture::CreateTextureRegion(
            pageTexture, region.x, region.y, region.width, region.height, region.rotated, regionName.c_str());
        rm.Add(ResTexture::CreateFromTexture(texture.Get(), regionName.c_str()), hash);
    }
    return true;
}

}  // namespace TextureAtlasHelper

}  // namespace Kiln
