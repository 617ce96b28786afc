// Skeleton files of the JSON form: read at two scales with an attachment loader that makes
// every attachment, then posed through their skins and animations.
#include "FuzzSkeleton.h"
#include "FuzzTarget.h"

#include "spine/spine.h"

#include <memory>

SKELDON_FUZZ_TARGET(skeleton_json)
{
    BareAttachmentLoader loader;
    for (float scale : {1.0f, 0.5f}) {
        spine::SkeletonJson json(&loader);
        json.setScale(scale);
        std::unique_ptr<spine::SkeletonData> skeleton(json.readSkeletonData(reinterpret_cast<const char*>(data), size));
        if (!skeleton)
            return 0;
        skeldon::fuzz::PlaySkeleton(*skeleton);
    }
    return 0;
}
