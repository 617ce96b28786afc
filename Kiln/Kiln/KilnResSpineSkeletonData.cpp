/*
 * Reads one skeleton from a file with the spine readers and owns the result. Create makes the
 * resource and calls the matching Init, which stores the name, the scale and one source (loader or
 * atlas, the other set to null) and runs _Load at once. The stored fields let a later Load read
 * the same file again after _Unload has freed the data.
 */
#include "Kiln/KilnResSpineSkeletonData.h"

#include "spine/spine.h"

#include <cstring>

namespace Kiln {

namespace {

// One reader of the given form over the loader, or else over the atlas.
template <class Reader>
spine::SkeletonData* readSkeletonWith(spine::AttachmentLoader* loader, spine::Atlas* atlas, float scale,
                                      const char* path)
{
    std::unique_ptr<Reader> reader = loader ? std::make_unique<Reader>(loader) : std::make_unique<Reader>(atlas);
    reader->setScale(scale);
    return reader->readSkeletonDataFile(spine::String(path));
}

}  // namespace

// Defined here, where spine.h is included: the header only forward-declares SkeletonData, and
// unique_ptr needs the full type to delete it.
ResSpineSkeletonData::~ResSpineSkeletonData() = default;

ResSpineSkeletonData* ResSpineSkeletonData::Create(const char* path, spine::AttachmentLoader* loader, float scale)
{
    auto* r = new ResSpineSkeletonData;
    r->Init(path, loader, scale);
    return r;
}

ResSpineSkeletonData* ResSpineSkeletonData::Create(const char* path, spine::Atlas* atlas, float scale)
{
    auto* r = new ResSpineSkeletonData;
    r->Init(path, atlas, scale);
    return r;
}

bool ResSpineSkeletonData::Init(const char* path, spine::AttachmentLoader* loader, float readScale)
{
    name = String(path ? path : "");
    attachmentLoader = loader;
    atlas = nullptr;
    scale = readScale;
    _Load();
    return skeletonData != nullptr;
}

bool ResSpineSkeletonData::Init(const char* path, spine::Atlas* readAtlas, float readScale)
{
    name = String(path ? path : "");
    attachmentLoader = nullptr;
    atlas = readAtlas;
    scale = readScale;
    _Load();
    return skeletonData != nullptr;
}

void ResSpineSkeletonData::_Load()
{
    // Init comes here without raising the load count, so the first Load arrives a second time and
    // must keep the data already read.
    if (skeletonData || (!attachmentLoader && !atlas))
        return;
    // The form goes by the file name: ".json" (exactly, after at least one character) is the
    // text form, anything else the binary one.
    const char* path = name.c_str();
    const size_t length = std::strlen(path);
    // "a.json" has length 6, so the comparison starts at its second character. The length test
    // also keeps the pointer from falling before the start of a short name.
    const bool json = length >= 6 && std::strcmp(path + length - 5, ".json") == 0;
    skeletonData.reset(json ? readSkeletonWith<spine::SkeletonJson>(attachmentLoader, atlas, scale, path)
                            : readSkeletonWith<spine::SkeletonBinary>(attachmentLoader, atlas, scale, path));
}

void ResSpineSkeletonData::_Unload()
{
    skeletonData.reset();
}

}  // namespace Kiln
