// Skeleton files of the binary form: read at two scales with an attachment loader that makes
// every attachment, then posed through their skins and animations.
#include "FuzzSkeleton.h"
#include "FuzzTarget.h"

#include "spine/spine.h"

#include <memory>

SKELDON_FUZZ_TARGET(skeleton_binary)
{
    BareAttachmentLoader loader;
    for (float scale : {1.0f, 0.5f}) {
        spine::SkeletonBinary binary(&loader);
        binary.setScale(scale);
        std::unique_ptr<spine::SkeletonData> skeleton(binary.readSkeletonData(data, size));
        if (!skeleton)
            return 0;
        skeldon::fuzz::PlaySkeleton(*skeleton);
    }
    return 0;
}
