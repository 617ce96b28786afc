// The resource manager's textures, atlases and bitmap fonts.
#include "Kiln/KilnResourceManager.h"

#include "Kiln/KilnFile.h"
#include "Kiln/KilnResFontBM.h"
#include "Kiln/KilnResTexture.h"
#include "Kiln/KilnTextureAtlasHelper.h"

#include <cstdio>
#include <cstring>

namespace Kiln {

namespace {

const char* OtherPrefix(const ResourceManager& rm)
{
    return rm.GetUseSD() ? "" : "sd/";
}

String Prefixed(const char* prefix, const char* path)
{
    String out(prefix);
    out.Append(String(path ? path : ""));
    return out;
}

// The pack and image names of page n from printf patterns, cut at 255 bytes.
class PageNames {
public:
    // Only the pointers are kept, so the pattern strings must outlive this object.
    PageNames(const char* packPattern, const char* imagePattern)
        : packPattern(packPattern ? packPattern : ""), imagePattern(imagePattern ? imagePattern : "")
    {
    }

    // False when page n names the same pack as the page before: a pattern that does not
    // vary with the page number (or is cut before it) would otherwise load one page forever.
    bool Format(int32_t n)
    {
        // Saved before pack is overwritten, for the comparison below. With the pattern "a.pack",
        // page 2 gives the same name as page 1 and Format returns false.
        std::memcpy(previous, pack, sizeof(pack));
        std::snprintf(pack, sizeof(pack), packPattern, n);
        std::snprintf(image, sizeof(image), imagePattern, n);
        // Page 1 has no page before it, so it passes even when an empty pattern leaves pack equal
        // to the empty buffer.
        return n == 1 || std::strcmp(previous, pack) != 0;
    }

    char pack[256] = {};
    char image[256] = {};

private:
    const char* packPattern;
    const char* imagePattern;
    char previous[256] = {};
};

}  // namespace

Texture* ResourceManager::CreateTexture(const char* name, bool premultiply)
{
    // No lookup comes first: a second call for the same name makes a second texture, which goes to
    // the current group's extras.
    return CreateResource(ResTexture::Create(GetPrefix(name).c_str(), premultiply))->GetTexture();
}

ResTexture* ResourceManager::GetTextureRes(const char* name, bool premultiply)
{
    // Both names are looked up before the disk is asked, so a texture registered from either set
    // is found without a file check. The premultiply flag matters only when a new texture is made.
    const String preferred = Prefixed(GetPrefix(), name);
    if (ResTexture* found = Find<ResTexture>(preferred.c_str()))
        return found;
    String other;
    if (useFallback) {
        other = Prefixed(OtherPrefix(*this), name);
        if (ResTexture* found = Find<ResTexture>(other.c_str()))
            return found;
    }
    // Whether the other file exists is not asked: it is the last chance either way.
    const String& chosen = !useFallback || File::fileExists(preferred.c_str()) ? preferred : other;
    return CreateResource(ResTexture::Create(chosen.c_str(), premultiply));
}

Texture* ResourceManager::GetTexture(const char* name, bool premultiply)
{
    return GetTextureRes(name, premultiply)->GetTexture();
}

void ResourceManager::LoadAtlas(const char* baseName, bool premultiply, const char* regionPrefix)
{
    const String prefix(regionPrefix ? regionPrefix : "");
    for (int32_t n = 1;; ++n) {
        const String pack = String::Format("%s%d.pack", baseName ? baseName : "", n);
        // The prefixed path serves this test alone; the helper gets the plain names. The first
        // missing page ends the atlas, so a gap at page 2 hides page 3.
        if (!File::fileExists(Prefixed(GetPrefix(), pack.c_str()).c_str()))
            return;
        // Cuts "pack" but keeps the dot: "ui1.pack" has 8 characters, the first 4 are "ui1.", and
        // the result is "ui1.png".
        String image = pack.getSubString(0, pack.length() - 4);
        image.Append("png", 3);
        TextureAtlasHelper::LoadAtlas(*this, pack, image, premultiply, prefix);
    }
}

void ResourceManager::LoadAtlas(const char* packPattern, const char* imagePattern, int32_t count, bool premultiply,
                                const char* regionPrefix)
{
    // A count of 0, or one below -1, loads nothing here, whereas LoadTextureAtlas takes such
    // counts as no limit.
    if (count != -1 && count < 1)
        return;
    const String prefix(regionPrefix ? regionPrefix : "");
    PageNames names(packPattern, imagePattern);
    for (int32_t n = 1; names.Format(n); ++n) {
        // Only the open-ended run tests for the file, and it does so without a prefix; with a
        // fixed count, pages go to the helper unchecked.
        if (count == -1 && !File::fileExists(names.pack))
            return;
        TextureAtlasHelper::LoadAtlas(*this, String(names.pack), String(names.image), premultiply, prefix);
        if (count != -1 && n >= count)
            return;
    }
}

void ResourceManager::LoadTextureAtlas(const String& packPattern, const String& imagePattern,
                                       const String& regionPrefix, bool premultiply, int32_t count)
{
    // Region names take the preferred prefix and keep it even when the pages come from the other
    // set.
    const String prefix = Prefixed(GetPrefix(), regionPrefix.c_str());
    PageNames names(packPattern.c_str(), imagePattern.c_str());
    names.Format(1);
    const char* chosen = GetPrefix();
    String packPath = Prefixed(chosen, names.pack);
    // Page 1 settles the set for the whole atlas: later pages use the same prefix and are not
    // looked for in the other set.
    if (useFallback && !File::fileExists(packPath.c_str())) {
        chosen = OtherPrefix(*this);
        packPath = Prefixed(chosen, names.pack);
    }
    // Both names must vary with the page, or one image would be paired with several packs. Only a
    // literal "%d" counts, so "%02d" also gives a single page.
    if (!std::strstr(packPattern.c_str(), "%d") || !std::strstr(imagePattern.c_str(), "%d"))
        count = 1;
    // A count below 1 sets no page limit: pages load until a pack is missing.
    for (int32_t n = 1;; ++n) {
        if (!File::fileExists(packPath.c_str()))
            return;
        if (!TextureAtlasHelper::LoadAtlasPage(*this, packPath, Prefixed(chosen, names.image), premultiply, prefix))
            return;
        if (count >= 1 && n >= count)
            return;
        // Overwrites both names, so it must come after page n has been loaded from them.
        if (!names.Format(n + 1))
            return;
        packPath = Prefixed(chosen, names.pack);
    }
}

FontSimple* ResourceManager::CreateFontBM(const char* name)
{
    return CreateResource(ResFontBM::Create(name))->GetFont(nullptr, 0);
}

FontSimple* ResourceManager::GetFontBM(const char* name)
{
    // Asked for as ResFont, so a registered font of another kind under this name is returned as
    // well. A null name is looked up as the empty one.
    ResFont* font =
        GetResource<ResFont>(name ? name : "", [](const char* n) -> ResFont* { return ResFontBM::Create(n); });
    return font->GetFont(nullptr, 0);
}

}  // namespace Kiln
