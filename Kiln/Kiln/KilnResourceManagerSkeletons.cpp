// The resource manager's skeleton operations: skeleton data by file name, whatever loader,
// atlas or scale a later request passes.
#include "Kiln/KilnResSpineSkeletonData.h"
#include "Kiln/KilnResourceManager.h"

namespace Kiln {

ResSpineSkeletonData* ResourceManager::CreateSpineSkeletonData(const char* name, spine::AttachmentLoader* loader,
                                                               float scale)
{
    // Reads the file even when the name is registered already; the new resource then joins the
    // current group's extras and is still the one returned.
    return CreateResource<ResSpineSkeletonData>(ResSpineSkeletonData::Create(name, loader, scale));
}

ResSpineSkeletonData* ResourceManager::CreateSpineSkeletonData(const char* name, spine::Atlas* atlas, float scale)
{
    return CreateResource<ResSpineSkeletonData>(ResSpineSkeletonData::Create(name, atlas, scale));
}

ResSpineSkeletonData* ResourceManager::GetSpineSkeletonData(const char* name, spine::AttachmentLoader* loader,
                                                            float scale)
{
    // The loader and scale count only when nothing of this name is found: after a request at scale
    // 1, one at 0.5 gets the data read at 1. A resource whose file did not read is found too, so
    // the read is not tried again here.
    return GetResource<ResSpineSkeletonData>(
        name, [loader, scale](const char* n) { return ResSpineSkeletonData::Create(n, loader, scale); });
}

ResSpineSkeletonData* ResourceManager::GetSpineSkeletonData(const char* name, spine::Atlas* atlas, float scale)
{
    return GetResource<ResSpineSkeletonData>(
        name, [atlas, scale](const char* n) { return ResSpineSkeletonData::Create(n, atlas, scale); });
}

ResSpineSkeletonData* ResourceManager::_CreateSpineSkeletonDataInternal(ResSpineSkeletonData* resource)
{
    // Add, not AddOrKeep: if the hash is taken, the manager does not hold this resource, though it
    // is returned all the same.
    if (resource)
        Add(resource);
    return resource;
}

}  // namespace Kiln
