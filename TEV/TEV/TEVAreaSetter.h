// The setter of areas: the basic keys plus the background keys ("9patch", "3patch", "image",
// "bg_color") and "set_size_by_image_ratio". The widget setters derive from it.
#ifndef TEV_AREA_SETTER_H
#define TEV_AREA_SETTER_H

#include "TEV/TEVArea.h"
#include "TEV/TEVBasicComponentSetter.h"

namespace TEV {

class AreaSetter : public BasicComponentSetter {
public:
    AreaSetter();
    ~AreaSetter() override;

    // The background of a value for a kind: a colour for kind 2, else an image with its
    // split points.
    static Area::BgSetting GetBGSetting(Area::BgType type, Kiln::Config* value);
    static Area::BgSetting GetBgColorSetting(Kiln::Config* value);
    // A path, [path, u0, u1, v0, v1] (as many as given) or {image, u0, u1, v0, v1}.
    static Area::BgSetting GetPatchSetting(Kiln::Config* value);
    // The area's current background, with the image path this setter applied last.
    Area::BgSetting GetBgSetting(Area* area) const;
    Ptr<Kiln::Config> CreateConfigFromBgSetting(const Area::BgSetting& setting) const;
    const Kiln::String& GetImagePath() const { return imagePath; }

protected:
    void BuildSetDefinitions(Kiln::ConfigParamsDefinitions& list) override;
    void BuildResizeDefinitions(Kiln::ConfigParamsDefinitions& list) override;
    Kiln::ConfigParamDefinition CreateBgDefinition(const char* key, Area::BgType type, const char* help);
    Area* GetArea() const;

private:
    // The area keeps only the loaded texture: the path is what is written back.
    Kiln::String imagePath;
};

}  // namespace TEV

#endif
