// An area made of named child areas, built in one go from a layered image (one part per
// layer, where the layer lies) or from a small YAML file. Owners find the parts by name,
// show and hide them, and resize the whole, which scales every part with it. SaveToYaml
// writes the arrangement back in the form LoadFromYaml reads.
#ifndef TEV_MULTI_AREA_H
#define TEV_MULTI_AREA_H

#include "TEV/TEVArea.h"

#include <vector>

namespace Kiln {
class Config;
class ResPSD;
}  // namespace Kiln

namespace TEV {

class MultiArea : public Area {
public:
    MultiArea();
    explicit MultiArea(Kiln::ResPSD* psd);
    // ".psd": the resource of that name; ".yaml": LoadFromYaml; anything else: empty.
    explicit MultiArea(const char* fileName);
    ~MultiArea() override;
    KILN_CLASS_NAME(Area)

    // False for null.
    bool ImportDataFromPSD(Kiln::ResPSD* psd);
    bool LoadFromPsd(const char* name);
    // True even when the file holds nothing usable.
    bool LoadFromYaml(const char* path);
    bool LoadFromJson(const char* path) { return LoadFromYaml(path); }
    // False when the file cannot be opened.
    bool SaveToYaml(const char* path) const;

    void AddArea(Ptr<Area> area, float x, float y);
    Area* AddArea(Ptr<Area> area);
    // The first of that name, or null.
    Area* GetArea(const Kiln::String& name) const;
    bool HasAreaWithName(const Kiln::String& name) const { return GetArea(name) != nullptr; }
    // Takes the last of that name out of the list; it stays a child.
    Ptr<Area> RemoveArea(const Kiln::String& name);
    void RemoveAllAreas();
    void SetAreaVisibility(const Kiln::String& name, bool visible);
    void SetAreaVisibility(Area* area, bool visible);
    const std::vector<Ptr<Area>>& GetAreas() const { return areas; }

    // Parts scale with the whole; from 0 x 0 they stay as they are.
    void SetSize(float width, float height) override;

private:
    std::vector<Ptr<Area>> areas;
    Ptr<Kiln::Config> source;
};

}  // namespace TEV

#endif
