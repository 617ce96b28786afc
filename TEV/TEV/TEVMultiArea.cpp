/*
 * Fills an area with named part areas and handles them as a group. A layered image gives one part
 * per layer; a YAML file is a sequence whose first map describes the whole and whose children list
 * describes the parts. Parts go through AddArea, which puts them in two places: the areas list,
 * which lookups, resizing and saving work from, and the component's children. Loading adds to the
 * parts already there; RemoveAllAreas is what clears them.
 */
#include "TEV/TEVMultiArea.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnResPSD.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"

#include <cstring>

namespace TEV {

KILN_DEFINE_CLASS_NAME(MultiArea, "MultiArea");

namespace {

// The length test keeps the pointer from going before the start of a short text. Case counts:
// "A.PSD" does not end with ".psd".
bool endsWith(const char* text, const char* suffix)
{
    const size_t n = std::strlen(text);
    const size_t m = std::strlen(suffix);
    return n >= m && std::strcmp(text + n - m, suffix) == 0;
}

Kiln::ResourceManager* multiAreaResources()
{
    return Kiln::Singleton<Kiln::ResourceManager>::GetIfAny();
}

// The keys every node may carry, each applied only when present.
void applyMultiAreaNode(Area& area, const Kiln::Config& node)
{
    if (node.HasScalar("name"))
        area.SetName(node["name"].AsString());
    if (node.HasScalar("image")) {
        area.SetBgType(Area::BG_IMAGE);
        area.SetTexture(node["image"].AsString().c_str());
    }
    if (node.HasScalar("width") && node.HasScalar("height"))
        area.SetSize(node["width"].AsFloat(), node["height"].AsFloat());
    if (node.HasScalar("x") && node.HasScalar("y"))
        area.SetPosition(node["x"].AsFloat(), node["y"].AsFloat());
    if (node.HasScalar("visible"))
        area.SetVisible(node["visible"].AsBool());
    if (node.HasScalar("alpha"))
        area.SetModelAlpha(uint8_t(node["alpha"].AsInt()));
}

// Names come from layer names and may hold any character: escape the ones a double-quoted
// scalar cannot hold as they are, so the file always reads back.
void appendQuoted(Kiln::String& out, const Kiln::String& text, const char* suffix)
{
    out.Append("\"", 1);
    for (const char* c = text.c_str(); *c; ++c) {
        switch (*c) {
        case '"':
            out.Append("\\\"", 2);
            break;
        case '\\':
            out.Append("\\\\", 2);
            break;
        case '\n':
            out.Append("\\n", 2);
            break;
        case '\r':
            out.Append("\\r", 2);
            break;
        case '\t':
            out.Append("\\t", 2);
            break;
        default:
            // Without the unsigned cast, a byte of 0x80 or more could be negative where char is
            // signed and be escaped as a control character; as it is, UTF-8 passes through
            // unchanged.
            if (static_cast<unsigned char>(*c) < 0x20)
                out.AppendFormat("\\x%02x", unsigned(static_cast<unsigned char>(*c)));
            else
                out.Append(c, 1);
        }
    }
    // The suffix goes in unescaped, so callers pass plain text such as .png.
    out.AppendFormat("%s\"\n", suffix);
}

// first carries the indentation before the dash, and indent that of the remaining keys, two
// columns deeper so that they line up under name: nothing and two spaces for the whole, four and
// six spaces for the parts below its children key.
void writeMultiAreaNode(Kiln::String& out, Area& area, const char* first, const char* indent)
{
    out.AppendFormat("%s- name: ", first);
    appendQuoted(out, area.GetName(), "");
    out.AppendFormat("%simage: ", indent);
    // The picture is written as the area's name plus .png, not as the texture in use: a part named
    // hat is saved with hat.png.
    appendQuoted(out, area.GetName(), ".png");
    out.AppendFormat("%swidth: %f\n", indent, double(area.GetWidth()));
    out.AppendFormat("%sheight: %f\n", indent, double(area.GetHeight()));
    out.AppendFormat("%sx: %f\n", indent, double(area.GetX()));
    out.AppendFormat("%sy: %f\n", indent, double(area.GetY()));
    out.AppendFormat("%svisible: %s\n", indent, area.IsVisible() ? "true" : "false");
    out.AppendFormat("%salpha: %d\n", indent, int(area.modelValues.colour.a));
    out.AppendFormat("%schildren: \n", indent);
}

}  // namespace

MultiArea::MultiArea() : Area(BG_NONE) {}

MultiArea::MultiArea(Kiln::ResPSD* psd) : Area(BG_NONE)
{
    ImportDataFromPSD(psd);
}

MultiArea::MultiArea(const char* fileName) : Area(BG_NONE)
{
    if (!fileName)
        return;
    if (endsWith(fileName, ".psd"))
        LoadFromPsd(fileName);
    else if (endsWith(fileName, ".yaml"))
        LoadFromYaml(fileName);
}

MultiArea::~MultiArea() = default;

bool MultiArea::ImportDataFromPSD(Kiln::ResPSD* psd)
{
    if (!psd)
        return false;
    // Calls the base version, because the override would scale the parts already in the list.
    Area::SetSize(float(psd->GetWidth()), float(psd->GetHeight()));
    SetBgType(BG_NONE);
    for (const auto& layer : psd->GetLayers()) {
        int32_t x = 0;
        int32_t y = 0;
        Kiln::Texture* texture = psd->GetLayerTexture(layer.Get(), &x, &y);
        Ptr<Area> part(new Area(BG_IMAGE));
        part->SetTexture(texture);
        part->SetName(layer->name);
        part->SetSize(float(layer->width), float(layer->height));
        part->SetVisible(layer->visible);
        part->SetModelAlpha(layer->opacity);
        AddArea(part, float(x), float(y));
    }
    return true;
}

bool MultiArea::LoadFromPsd(const char* name)
{
    Kiln::ResourceManager* resources = multiAreaResources();
    return ImportDataFromPSD(resources && name ? resources->GetPSD(name) : nullptr);
}

bool MultiArea::LoadFromYaml(const char* path)
{
    source = path ? Kiln::Config::LoadFromYaml(path) : Ptr<Kiln::Config>();
    if (!source || !source->IsSeq() || !source->HasMap(0))
        return true;
    const Kiln::Config& self = (*source)[0];
    applyMultiAreaNode(*this, self);
    if (!self.HasSeq("children"))
        return true;
    const Kiln::Config& children = self["children"];
    for (int i = 0; i < children.GetSize(); ++i) {
        if (!children.HasMap(i))
            continue;
        const Kiln::Config& node = children[i];
        Ptr<Area> part(new Area(BG_NONE));
        applyMultiAreaNode(*part, node);
        AddArea(part);
    }
    return true;
}

bool MultiArea::SaveToYaml(const char* path) const
{
    if (!path)
        return false;
    Kiln::String text;
    auto& self = const_cast<MultiArea&>(*this);
    writeMultiAreaNode(text, self, "", "  ");
    for (const auto& area : areas)
        writeMultiAreaNode(text, *area, "    ", "      ");
    // Through a temporary file: a failed write reports false and keeps the earlier file.
    return Kiln::Config::WriteWholeFile(path, text.c_str(), int(text.length()));
}

void MultiArea::AddArea(Ptr<Area> area, float x, float y)
{
    if (!area)
        return;
    areas.push_back(area);
    Add(Ptr<Component>(area.Get()), x, y);
}

Area* MultiArea::AddArea(Ptr<Area> area)
{
    if (!area)
        return nullptr;
    areas.push_back(area);
    Add(Ptr<Component>(area.Get()));
    return area.Get();
}

Area* MultiArea::GetArea(const Kiln::String& name) const
{
    for (const auto& area : areas)
        if (area->HasName(name))
            return area.Get();
    return nullptr;
}

Ptr<Area> MultiArea::RemoveArea(const Kiln::String& name)
{
    // Counts down without wrapping the unsigned index: three parts are tried as 2, 1, 0. The local
    // Ptr keeps the part alive when its list entry goes.
    for (size_t i = areas.size(); i-- > 0;) {
        if (areas[i]->HasName(name)) {
            Ptr<Area> area = areas[i];
            areas.erase(areas.begin() + std::ptrdiff_t(i));
            return area;
        }
    }
    return Ptr<Area>();
}

// Works from the list, so a part taken out earlier with RemoveArea stays a child. The list is
// cleared last because its pointers keep the parts alive while they are detached.
void MultiArea::RemoveAllAreas()
{
    for (const auto& area : areas)
        area->RemoveFromParent();
    areas.clear();
}

void MultiArea::SetAreaVisibility(const Kiln::String& name, bool visible)
{
    for (const auto& area : areas)
        if (area->HasName(name))
            area->SetVisible(visible);
}

// Touches the area just when it is in the list; null matches nothing, since AddArea takes no null.
void MultiArea::SetAreaVisibility(Area* area, bool visible)
{
    for (const auto& a : areas)
        if (a.Get() == area)
            a->SetVisible(visible);
}

void MultiArea::SetSize(float width, float height)
{
    // The ratios are taken before Area::SetSize replaces the old size. From 200 x 100 to 400 x 50
    // they are 2 and 0.5, so a part of 40 x 40 at (10, 20) becomes 80 x 20 at (20, 10). An old
    // side of 0 gives 1 for that direction, which avoids the division.
    const float rx = GetWidth() == 0 ? 1.0f : width / GetWidth();
    const float ry = GetHeight() == 0 ? 1.0f : height / GetHeight();
    Area::SetSize(width, height);
    for (const auto& area : areas) {
        area->SetSize(area->GetWidth() * rx, area->GetHeight() * ry);
        area->SetPosition(area->GetX() * rx, area->GetY() * ry);
    }
}

}  // namespace TEV
