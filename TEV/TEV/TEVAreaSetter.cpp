/*
 * Translates between an area's background and the configuration that describes it, in both
 * directions. Each background key gets a reader, which parses a value into a setting and applies
 * it to the area, and a writer, which turns the area's present state back into configuration. The
 * image path is remembered here because the area keeps only the texture, and the writer needs the
 * path. The definitions capture this object, so it must outlive them.
 */
#include "TEV/TEVAreaSetter.h"

#include "TEV/TEVComponentLayout.h"

namespace TEV {

AreaSetter::AreaSetter() = default;

AreaSetter::~AreaSetter() = default;

// The class is checked before the cast; callers get null for a missing component or one that is
// not an area, and must test for it.
Area* AreaSetter::GetArea() const
{
    return component && component->Is(Area::CLASS_NAME) ? static_cast<Area*>(component.Get()) : nullptr;
}

// All types except the flat colour share one parser, which leaves the type unset for the caller to
// fill in.
Area::BgSetting AreaSetter::GetBGSetting(Area::BgType type, Kiln::Config* value)
{
    return type == Area::BG_COLOR ? GetBgColorSetting(value) : GetPatchSetting(value);
}

Area::BgSetting AreaSetter::GetBgColorSetting(Kiln::Config* value)
{
    Area::BgSetting setting;
    setting.type = Area::BG_COLOR;
    setting.colour = GetColorFromConfig(value);
    return setting;
}

Area::BgSetting AreaSetter::GetPatchSetting(Kiln::Config* value)
{
    Area::BgSetting setting;
    if (!value)
        return setting;
    // Pointers and keys follow the same order, which is also the order of the sequence form after
    // its path. A sequence of a path, 0.25 and 0.75 sets u0 and u1 and leaves v0 and v1 at their
    // defaults.
    float* const splits[4] = {&setting.u0, &setting.u1, &setting.v0, &setting.v1};
    static const char* const keys[4] = {"u0", "u1", "v0", "v1"};
    if (value->IsSeq()) {
        // An empty sequence names no image.
        if (Kiln::Config* path = ElementAt(value, 0))
            setting.image = path->AsString();
        for (int i = 0; i < 4; ++i)
            if (Kiln::Config* split = ElementAt(value, i + 1))
                *splits[i] = split->AsFloat();
    } else if (value->IsMap()) {
        if (value->HasKey("image"))
            setting.image = (*value)["image"].AsString();
        for (int i = 0; i < 4; ++i)
            if (value->HasKey(keys[i]))
                *splits[i] = (*value)[keys[i]].AsFloat();
    } else {
        setting.image = value->AsString();
    }
    return setting;
}

Area::BgSetting AreaSetter::GetBgSetting(Area* area) const
{
    Area::BgSetting setting;
    if (!area)
        return setting;
    setting.type = area->GetBgType();
    setting.colour = area->GetBgColor();
    setting.image = imagePath;
    setting.u0 = area->GetPatchU0();
    setting.u1 = area->GetPatchU1();
    setting.v0 = area->GetPatchV0();
    setting.v1 = area->GetPatchV1();
    return setting;
}

Ptr<Kiln::Config> AreaSetter::CreateConfigFromBgSetting(const Area::BgSetting& setting) const
{
    const CIwColour& c = setting.colour;
    const bool white = c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
    // An image background is written as its image whatever its colour: written as a colour
    // it would read back as an image path made of a number, and the image would be lost.
    const bool image = setting.type != Area::BG_COLOR && setting.type != Area::BG_NONE;
    if (!white && !image)
        return CreateColorConfig(c);
    Ptr<Kiln::ConfigMapping> mapping = new Kiln::ConfigMapping;
    if (!setting.image.isEmpty())
        mapping->AddScalar("image", setting.image);
    const float values[4] = {setting.u0, setting.u1, setting.v0, setting.v1};
    const float defaults[4] = {Area::kDefaultSplit0, Area::kDefaultSplit1, Area::kDefaultSplit0, Area::kDefaultSplit1};
    static const char* const keys[4] = {"u0", "u1", "v0", "v1"};
    // Only changed splits are written. The exact comparison works because an untouched split holds
    // the very same constant; with u0 at 0.25 and the rest default, u0 is the only split in the
    // mapping.
    for (int i = 0; i < 4; ++i)
        if (values[i] != defaults[i])
            mapping->Add(keys[i], new Kiln::ConfigScalar(values[i]));
    return Ptr<Kiln::Config>(mapping.Get());
}

Kiln::ConfigParamDefinition AreaSetter::CreateBgDefinition(const char* key, Area::BgType type, const char* help)
{
    return AnyDefinition(
        key, help,
        [this, type](Kiln::Config* v) {
            Area::BgSetting setting = GetBGSetting(type, v);
            // Each key imposes its own type, so when several background keys are applied to one
            // area, the last one decides how it is drawn.
            setting.type = type;
            imagePath = setting.image;
            if (Area* area = GetArea())
                area->SetBg(setting);
            return true;
        },
        [this, type]() {
            Area* area = GetArea();
            // Writes nothing unless the area currently has this key's type, so at most one of the
            // four background keys describes it.
            if (!area || area->GetBgType() != type)
                return Ptr<Kiln::Config>();
            return CreateConfigFromBgSetting(GetBgSetting(area));
        });
}

void AreaSetter::BuildSetDefinitions(Kiln::ConfigParamsDefinitions& list)
{
    BasicComponentSetter::BuildSetDefinitions(list);
    list.Add(CreateBgDefinition("9patch", Area::BG_9PATCH,
                                "image path / [image_path, u0, u1, v0, v1] (defaults: u0=0.3333, u1=0.66666)"));
    list.Add(CreateBgDefinition("3patch", Area::BG_3PATCH,
                                "image path / [image_path, u0, u1] (defaults: u0=0.3333, u1=0.66666)"));
    list.Add(CreateBgDefinition("image", Area::BG_IMAGE, "image path"));
    list.Add(CreateBgDefinition("bg_color", Area::BG_COLOR, "[r, g, b] / [r, g, b, a] (0 - 255)"));
}

void AreaSetter::BuildResizeDefinitions(Kiln::ConfigParamsDefinitions& list)
{
    BasicComponentSetter::BuildResizeDefinitions(list);
    list.Add(Definition(
        "set_size_by_image_ratio", Kiln::Config::TYPE_BOOL, nullptr,
        [this](Kiln::Config* v) {
            Area* area = GetArea();
            if (!area || !v->AsBool())
                return true;
            // The ratio is also stored in the layout, not just used for this one resize. It is 1
            // unless the area already has an image background with a texture, so the image has to
            // be set before this runs.
            Layout()->ratio = area->GetImageRatio();
            area->SetSizeByImageRatio(false);
            return true;
        },
        nullptr));
}

}  // namespace TEV
