// Skeleton data as a resource: one loaded skeleton per file name, shared by every component
// that shows it.
#ifndef KILN_RES_SPINE_SKELETON_DATA_H
#define KILN_RES_SPINE_SKELETON_DATA_H

#include "Kiln/KilnResource.h"
#include "Kiln/KilnString.h"

#include <memory>

namespace spine {
class AttachmentLoader;
class Atlas;
class SkeletonData;
}  // namespace spine

namespace Kiln {

class ResSpineSkeletonData : public Resource {
public:
    ResSpineSkeletonData() = default;
    ~ResSpineSkeletonData() override;
    ResSpineSkeletonData(const ResSpineSkeletonData&) = delete;
    ResSpineSkeletonData& operator=(const ResSpineSkeletonData&) = delete;

    // A new resource, loaded; never null, whether or not the skeleton could be read. The
    // loader or atlas stays the caller's and must outlive the resource's loads.
    static ResSpineSkeletonData* Create(const char* path, spine::AttachmentLoader* loader, float scale);
    static ResSpineSkeletonData* Create(const char* path, spine::Atlas* atlas, float scale);
    // The same on this resource; true when skeleton data was loaded.
    bool Init(const char* path, spine::AttachmentLoader* loader, float scale);
    bool Init(const char* path, spine::Atlas* atlas, float scale);

    // The loaded skeleton data, or null (not loaded, unloaded, or the file did not read).
    spine::SkeletonData* GetSkeletonData() const { return skeletonData.get(); }
    const char* GetName() const override { return name.c_str(); }

protected:
    void _Load() override;
    void _Unload() override;

private:
    String name;
    spine::AttachmentLoader* attachmentLoader = nullptr;
    spine::Atlas* atlas = nullptr;
    float scale = 1.0f;
    std::unique_ptr<spine::SkeletonData> skeletonData;
};

}  // namespace Kiln

#endif
