#include "Kiln/KilnResFontBM.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnFontSimple.h"
#include "Kiln/KilnResTexture.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnTexture.h"

#include "IwDebug.h"

#include <algorithm>
#include <cstdint>

namespace Kiln {

namespace {

// The elements of one name under a descriptor element. The XML tree gives a lone element
// as a mapping and repeated ones as a sequence; both are read, so a font with a single
// char or kerning pair keeps it.
std::vector<const Config*> ElementsOf(const Config& parent, const char* group, const char* element)
{
    std::vector<const Config*> out;
    if (!parent.HasMap(group) || !parent[group].HasKey(element))
        return out;
    const Config& found = parent[group][element];
    if (found.IsMap()) {
        out.push_back(&found);
    } else if (found.IsSeq()) {
        for (const Ptr<Config>& item : found.AsSeq())
            if (item && item->IsMap())
                out.push_back(item.Get());
    }
    return out;
}

// A child mapping, or null: a missing key would otherwise read the parent itself.
const Config* MapOf(const Config& parent, const char* key)
{
    return parent.HasMap(key) ? &parent[key] : nullptr;
}

// Every metric of a descriptor is clamped to the 16 bits a glyph keeps, as it is read: sums
// and differences of them (size + lineHeight - base, yoffset - base, the pen plus a kerning
// amount) then stay far inside the integers they are computed in.
int32_t Metric(int32_t value)
{
    return std::clamp<int32_t>(value, INT16_MIN, INT16_MAX);
}

int32_t IntOf(const Config* element, const char* key)
{
    return element ? Metric(element->GetValueAsInt(key)) : 0;
}

int16_t Int16(int32_t value)
{
    return int16_t(Metric(value));
}

}  // namespace

ResFontBM::ResFontBM() = default;
ResFontBM::~ResFontBM() = default;

ResFontBM* ResFontBM::Create(const char* path)
{
    ResFontBM* r = new ResFontBM;
    r->_CreateFont(path);
    return r;
}

ResFontBM* ResFontBM::CreateBM(const char* path)
{
    return Create(path);
}

ResFontBM* ResFontBM::CreateSD(const char* path)
{
    return Create(path);
}

void ResFontBM::Init(const char* folder, const char* file, bool, bool)
{
    _CreateFont(String::Format("%s/%s", folder ? folder : "", file ? file : "").c_str());
}

void ResFontBM::_CreateFont(const char* path, bool, bool)
{
    Cleanup();
    name = String(path ? path : "");
    Ptr<Config> root = Config::LoadFromXML(name.c_str());
    if (!root || !root->HasMap("font")) {
        S3E_TRACE("FONT", "ResFontBM: no font descriptor in %s", name.c_str());
        return;
    }
    const Config& desc = (*root)["font"];
    const Config* info = MapOf(desc, "info");
    const Config* common = MapOf(desc, "common");
    const int32_t size = IntOf(info, "size");
    const int32_t lineHeight = IntOf(common, "lineHeight");
    const int32_t base = IntOf(common, "base");

    const int slash = name.rfind('/');
    const String folder = slash < 0 ? String(".") : name.getSubString(0, slash);

    ResourceManager* rm = Singleton<ResourceManager>::GetIfAny();
    for (const Config* page : ElementsOf(desc, "pages", "page")) {
        String textureName(rm ? rm->GetPrefix() : "");
        textureName.Append(folder);
        textureName.Append("/", 1);
        textureName.Append(page->GetValueAsString("file"));
        // A page already registered (an atlas or another font) is shared; one made here
        // belongs to the font alone, and is decoded when a glyph on it is first drawn: a
        // font is loaded long before its first text, if it ever shows one. Only a texture of
        // that name is a page: a font or sound registered under it is not.
        Resource* texture = rm ? rm->Find<ResTexture>(textureName.c_str()) : nullptr;
        if (!texture)
            texture = ResTexture::CreateDeferred(textureName.c_str(), true);
        pages.push_back(Ptr<Resource>(texture));
    }

    font = new FontSimple;
    font->Init(name.c_str(), size, size, size + lineHeight - base);
    if (info && info->HasScalar("sdf") && info->GetValueAsInt("sdf") == 1)
        font->SetSDF(true);

    int skipped = 0;
    for (const Config* c : ElementsOf(desc, "chars", "char")) {
        const int32_t page = c->GetValueAsInt("page");
        if (page < 0 || size_t(page) >= pages.size()) {
            // Nothing to draw it from.
            ++skipped;
            continue;
        }
        Texture* texture = static_cast<ResTexture*>(pages[size_t(page)].Get())->GetTexture();
        const int32_t vw = texture ? texture->getVirtualWidth() : 0;
        const int32_t vh = texture ? texture->getVirtualHeight() : 0;
        // The invalid texture has no size: its glyphs keep an empty rectangle rather than
        // infinite ones.
        const float du = vw > 0 ? 1.0f / float(vw) : 0.0f;
        const float dv = vh > 0 ? 1.0f / float(vh) : 0.0f;
        Glyph g;
        g.u = float(IntOf(c, "x")) * du;
        g.v = float(IntOf(c, "y")) * dv;
        g.uvWidth = float(IntOf(c, "width")) * du;
        g.uvHeight = float(IntOf(c, "height")) * dv;
        g.codepoint = c->GetValueAsInt("id");
        g.width = Int16(IntOf(c, "width"));
        g.height = Int16(IntOf(c, "height"));
        g.xOffset = Int16(IntOf(c, "xoffset"));
        g.yOffset = Int16(IntOf(c, "yoffset") - base);
        g.xAdvance = Int16(IntOf(c, "xadvance"));
        g.yAdvance = 0;
        g.texture = texture;
        font->AddGlyph(g);
    }

    for (const Config* k : ElementsOf(desc, "kernings", "kerning")) {
        Glyph* second = font->FindGlyphForUpdate(k->GetValueAsInt("second"));
        if (!second) {
            // The pair would belong to a glyph the font does not have.
            ++skipped;
            continue;
        }
        const int32_t first = k->GetValueAsInt("first");
        const int32_t amount = IntOf(k, "amount");
        // A later listing of a pair wins; a zero amount is no kerning at all.
        if (amount != 0)
            second->kerning[first] = amount;
        else
            second->kerning.erase(first);
    }
    if (skipped > 0)
        S3E_TRACE("FONT", "ResFontBM: %s: %d chars or kerning pairs without a page or glyph skipped", name.c_str(),
                  skipped);
}

FontSimple* ResFontBM::GetFont(const char*, int32_t) const
{
    return font.Get();
}

void ResFontBM::Cleanup()
{
    font = nullptr;
    pages.clear();
}

void ResFontBM::_Load()
{
    for (const Ptr<Resource>& page : pages)
        page->Load();
}

void ResFontBM::_Unload()
{
    for (const Ptr<Resource>& page : pages)
        page->Unload();
}

}  // namespace Kiln
