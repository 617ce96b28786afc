// Texture atlases of the skeleton runtime: read with a texture loader that gives each page
// a size, then every region made into a region and a mesh attachment, and a skeleton whose
// attachments name the first regions read from it and posed.
#include "FuzzSkeleton.h"
#include "FuzzTarget.h"

#include "spine/spine.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

class SizedPages : public spine::TextureLoader {
public:
    void load(spine::AtlasPage& page, const spine::String&) override
    {
        page.setRendererObject(&page);
        if (page.width == 0 && page.height == 0)
            page.width = page.height = 64;
    }
    void unload(void*) override {}
};

// JSON text of a string (the region names come from the input).
std::string AtlasFuzzQuoted(const std::string& s)
{
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (c < 0x20)
            out += ' ';
        else
            out += static_cast<char>(c);
    }
    return out + "\"";
}

}  // namespace

SKELDON_FUZZ_TARGET(skeleton_atlas)
{
    SizedPages pages;
    spine::Atlas atlas(reinterpret_cast<const char*>(data), static_cast<int>(std::min<size_t>(size, 1 << 30)), "fuzz",
                       &pages);
    spine::AtlasAttachmentLoader loader(&atlas);
    spine::Skin skin("fuzz");
    for (spine::AtlasRegion* region : atlas.getRegions()) {
        if (atlas.findRegion(region->name) != region)
            continue;
        std::unique_ptr<spine::RegionAttachment> quad(loader.newRegionAttachment(skin, region->name, region->name));
        if (quad) {
            quad->setWidth(static_cast<float>(region->width));
            quad->setHeight(static_cast<float>(region->height));
            quad->updateOffset();
        }
        std::unique_ptr<spine::MeshAttachment> mesh(loader.newMeshAttachment(skin, region->name, region->name));
        if (mesh) {
            mesh->getRegionUVs() = {0, 0, 1, 0, 1, 1, 0, 1};
            mesh->updateUVs();
        }
    }

    // A skeleton over the first regions, one slot each showing it as a region or a mesh.
    std::string slots, attachments;
    const size_t shown = std::min<size_t>(atlas.getRegions().size(), 4);
    for (size_t i = 0; i < shown; i++) {
        const std::string name = AtlasFuzzQuoted(atlas.getRegions()[i]->name.str());
        const std::string slot = "\"s" + std::to_string(i) + "\"";
        slots += std::string(i ? "," : "") + "{\"name\":" + slot + ",\"bone\":\"root\",\"attachment\":" + name + "}";
        attachments += std::string(i ? "," : "") + slot + ":{" + name +
                       (i % 2 ? ":{\"type\":\"mesh\",\"uvs\":[0,0,1,0,1,1],\"triangles\":[0,1,2],"
                                "\"vertices\":[0,0,8,0,8,8],\"hull\":3}}"
                              : ":{\"width\":8,\"height\":8}}");
    }
    const std::string json = "{\"bones\":[{\"name\":\"root\"}],\"slots\":[" + slots +
                             "],\"skins\":[{\"name\":\"default\",\"attachments\":{" + attachments + "}}]}";
    spine::SkeletonJson reader(&atlas);
    if (std::unique_ptr<spine::SkeletonData> skeleton{reader.readSkeletonData(json.data(), json.size())})
        skeldon::fuzz::PlaySkeleton(*skeleton);
    return 0;
}
