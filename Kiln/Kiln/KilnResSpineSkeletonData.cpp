#include "Kiln/KilnResSpineSkeletonData.h"

#include "spine/spine.h"

#include <cstring>

namespace Kiln {

ResSpineSkeletonData::~ResSpineSkeletonData()
{
    delete skeletonData;
    skeletonData = nullptr;
}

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
    if (skeletonData || (!attachmentLoader && !atlas))
        return;
    // The form goes by the file name: ".json" (exactly, after at least one character) is the
    // text form, anything else the binary one.
    const char* path = name.c_str();
    const size_t length = std::strlen(path);
    const bool json = length >= 6 && std::strcmp(path + length - 5, ".json") == 0;
    if (json) {
        spine::SkeletonJson* reader =
            attachmentLoader ? new spine::SkeletonJson(attachmentLoader) : new spine::SkeletonJson(atlas);
        reader->setScale(scale);
        skeletonData = reader->readSkeletonDataFile(spine::String(path));
        delete reader;
    } else {
        spine::SkeletonBinary* reader =
            attachmentLoader ? new spine::SkeletonBinary(attachmentLoader) : new spine::SkeletonBinary(atlas);
        reader->setScale(scale);
        skeletonData = reader->readSkeletonDataFile(spine::String(path));
        delete reader;
    }
}

void ResSpineSkeletonData::_Unload()
{
    delete skeletonData;
    skeletonData = nullptr;
}

}  // namespace Kiln
