// An attachment loader for the skeleton tests and fuzz targets: it makes every attachment a
// skeleton file names, with no picture behind it (a region maps the whole of one), so that no
// attachment is left out for want of a picture.
#ifndef KSKEL_TEST_LOADER_H
#define KSKEL_TEST_LOADER_H

#include "spine/spine.h"

class BareAttachmentLoader : public spine::AttachmentLoader {
public:
    spine::RegionAttachment* newRegionAttachment(spine::Skin&, const spine::String& name, const spine::String&) override
    {
        auto* a = new spine::RegionAttachment(name);
        a->setUVs(0, 0, 1, 1, false);
        return a;
    }
    spine::MeshAttachment* newMeshAttachment(spine::Skin&, const spine::String& name, const spine::String&) override
    {
        return new spine::MeshAttachment(name);
    }
    spine::BoundingBoxAttachment* newBoundingBoxAttachment(spine::Skin&, const spine::String& name) override
    {
        return new spine::BoundingBoxAttachment(name);
    }
    spine::PathAttachment* newPathAttachment(spine::Skin&, const spine::String& name) override
    {
        return new spine::PathAttachment(name);
    }
    spine::PointAttachment* newPointAttachment(spine::Skin&, const spine::String& name) override
    {
        return new spine::PointAttachment(name);
    }
    spine::ClippingAttachment* newClippingAttachment(spine::Skin&, const spine::String& name) override
    {
        return new spine::ClippingAttachment(name);
    }
    void configureAttachment(spine::Attachment*) override {}
};

#endif
