#include "Kiln/KilnTextureAtlasHelper.h"

#include "Kiln/KilnResTexture.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnTexture.h"

#include "IwDebug.h"

namespace Kiln {

namespace TextureAtlasHelper {

namespace {

// Region sizes are kept in 16 bits; offsets past that size lie outside any page. A region
// beyond either is skipped: its edges (x + width) would not even be numbers.
constexpr int32_t kMaxRegionExtent = 65535;

bool RegionFits(const PackRegion& r)
{
    const auto within = [](int32_t v, int32_t low) { return v >= low && v <= kMaxRegionExtent; };
    return within(r.x, -kMaxRegionExtent) && within(r.y, -kMaxRegionExtent) && within(r.width, 0) &&
           within(r.height, 0);
}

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
    region.pixelScale = 1;
    for (int32_t scale = 2; scale <= 4; ++scale) {
        const char mark[] = {' ', '@', char('0' + scale), 'x', 0};
        if (rest.endsWith(mark)) {
            region.pixelScale = scale;
            rest = rest.subview(0, rest.getLength() - 4).trimEnd();
            break;
        }
    }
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
    if (rm.Find<ResTexture>(imagePath.c_str()))
        return true;
    // Kept by the manager even when another kind of resource has the name.
    ResTexture* page = rm.CreateResource(ResTexture::Create(imagePath.c_str(), premultiply));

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
        if (!RegionFits(region)) {
            S3E_TRACE("RESOURCE", "TextureAtlasHelper: %s: a region out of range skipped", packPath.c_str());
            continue;
        }
        regionName = regionPrefix;
        regionName.Append(region.name.getData(), region.name.getLength());
        // The registered one stays; making a second would only be thrown away.
        if (rm.Find<ResTexture>(regionName.c_str()))
            continue;
        const Ptr<Texture> texture =
            Texture::CreateTextureRegion(pageTexture, region.x, region.y, region.width, region.height, region.rotated,
                                         regionName.c_str(), region.pixelScale);
        rm.CreateResource(ResTexture::CreateFromTexture(texture.Get(), regionName.c_str()));
    }
    return true;
}

}  // namespace TextureAtlasHelper

}  // namespace Kiln
