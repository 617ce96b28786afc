// A widget that shows one skeleton of the skeletal-animation runtime: it poses a runtime
// skeleton on shared skeleton data, draws its region and mesh attachments as coloured,
// textured triangles (with the runtime's clipping and blend modes), can draw UI components in
// the place of named slots and answers bone, slot, skin, attachment and box queries. The
// three small classes beside it connect the runtime to the engine: attachments from single
// images, atlas pages as texture resources, and file reads through the platform file layer.
// Animation is added by TEV::Spine.
#ifndef TEV_SPINE_SKELETON_H
#define TEV_SPINE_SKELETON_H

#include "TEV/TEVUIComponent.h"

#include "Kiln/KilnRect.h"

#include "spine/spine.h"

#include <map>
#include <set>
#include <vector>

namespace Kiln {
class Resource;
class ResSpineSkeletonData;
class Texture;
}  // namespace Kiln

namespace TEV {

// Region and mesh attachments each from the image prefix + path (or name) + ".png"; the
// attachment's renderer object is the Kiln::Texture itself.
class SpineAttachmentLoader : public spine::AttachmentLoader {
public:
    SpineAttachmentLoader() = default;
    explicit SpineAttachmentLoader(const char* prefix) : imagePrefix(prefix ? prefix : "") {}

    spine::RegionAttachment* newRegionAttachment(spine::Skin& skin, const spine::String& name,
                                                 const spine::String& path) override;
    spine::MeshAttachment* newMeshAttachment(spine::Skin& skin, const spine::String& name,
                                             const spine::String& path) override;
    spine::BoundingBoxAttachment* newBoundingBoxAttachment(spine::Skin& skin, const spine::String& name) override;
    spine::PathAttachment* newPathAttachment(spine::Skin& skin, const spine::String& name) override;
    spine::PointAttachment* newPointAttachment(spine::Skin& skin, const spine::String& name) override;
    spine::ClippingAttachment* newClippingAttachment(spine::Skin& skin, const spine::String& name) override;
    void configureAttachment(spine::Attachment*) override {}

    // "prefix" + (path, or name when path is empty) + ".png", cut to the buffer's size.
    void getAttachmentPath(const spine::String& name, const spine::String& path, char* buffer, size_t size) const;
    const spine::String& GetImagePrefix() const { return imagePrefix; }

    // One loader per prefix for the whole program: the skeleton data resource reads again
    // with the loader it was first given, so that loader must outlive it.
    static SpineAttachmentLoader* Shared(const char* prefix);

private:
    spine::String imagePrefix;
};

// Atlas pages as texture resources: the page's renderer object is the Kiln::ResTexture.
class SpineTextureLoader : public spine::TextureLoader {
public:
    void load(spine::AtlasPage& page, const spine::String& path) override;
    void unload(void*) override {}
};

// Every file the runtime reads goes through the platform file layer.
class SpineExtension : public spine::DefaultSpineExtension {
protected:
    char* _readFile(const spine::String& path, int* length) override;
};

class SpineSkeleton : public UIComponent {
public:
    SpineSkeleton();
    SpineSkeleton(spine::SkeletonData* data, bool ownsData);
    SpineSkeleton(const char* file, float scale);
    SpineSkeleton(const char* file, spine::AttachmentLoader* loader, float scale);
    SpineSkeleton(const char* file, spine::Atlas* atlas, float scale);
    SpineSkeleton(const char* file, const char* atlasFile, float scale);
    ~SpineSkeleton() override;
    KILN_CLASS_NAME(UIComponent)

    static Ptr<SpineSkeleton> CreateWithData(spine::SkeletonData* data, bool ownsData);
    static Ptr<SpineSkeleton> CreateWithFile(const char* file, float scale);
    static Ptr<SpineSkeleton> CreateWithFile(const char* file, spine::AttachmentLoader* loader, float scale);
    static Ptr<SpineSkeleton> CreateWithFile(const char* file, spine::Atlas* atlas, float scale);
    static Ptr<SpineSkeleton> CreateWithFile(const char* file, const char* atlasFile, float scale);

    void DrawContent(DrawParams params) override;
    void DrawChildren(DrawParams params) override;
    // Advances the skeleton's clock by time scale × ms; world transforms stay as they are.
    bool Update(float ms) override;
    virtual void SetSkin(const char* skinName);
    virtual bool IsSpineValid() const { return skeleton != nullptr; }

    void UpdateWorldTransform();
    void SetToSetupPose();
    void SetBonesToSetupPose();
    void SetSlotsToSetupPose();
    // Null data changes nothing; else the old skeleton goes (with its data when owned).
    void SetSkeletonData(spine::SkeletonData* data, bool ownsData);

    spine::Skeleton* GetSkeleton() const { return skeleton; }
    spine::Bone* GetRootBone() const { return rootBone; }
    spine::Bone* FindBone(const char* name) const;
    spine::Slot* FindSlot(const char* name) const;
    // The bones, in bone order, whose whole name matches the ECMAScript pattern.
    std::vector<spine::Bone*> FindBonesWithRegExp(const char* pattern) const;
    spine::Attachment* GetAttachment(const char* slotName, const char* attachmentName) const;
    void SetAttachment(const char* slotName, const char* attachmentName);
    spine::BoundingBoxAttachment* FindBoundingBox(const char* slotName, const char* attachmentName) const;
    // The box of the bounding box's own (bone-relative) vertices; empty when there is none.
    Kiln::RectT<float> GetPredefinedAABB(const char* slotName, const char* attachmentName) const;
    // What the skeleton shows, in the parent's space (position and scale; no rotation).
    Kiln::RectT<float> GetBoundingBox();
    Kiln::Texture* GetTextureAtlas(spine::RegionAttachment* attachment) const;

    // From now on the slot is drawn as the component, in the slot's place in the draw order.
    void ReplaceSlotWithComponent(const char* slotName, Ptr<Component> component);
    bool CanDrawChild(const Component* child) const;

    float GetTimeScale() const { return timeScale; }
    void SetTimeScale(float value) { timeScale = value; }
    void SetDrawSlotOutlines(bool on) { drawSlotOutlines = on; }
    void SetDrawBones(bool on) { drawBones = on; }
    bool OwnsSkeletonData() const { return ownsSkeletonData; }

    // The engine blend mode of a slot: premultiplied (2) or straight (6) family, plus the
    // runtime's additive, multiply or screen.
    static uint32_t BlendModeOf(bool premultipliedTexture, spine::BlendMode slotMode);

protected:
    float timeScale = 1.0f;

private:
    void Initialize();
    void buildSkeleton(spine::SkeletonData* data);
    void releaseSkeleton();
    // Holds the resource so the data lives while the widget does.
    void useResource(Kiln::ResSpineSkeletonData* resource);
    Kiln::Texture* textureOf(void* rendererObject) const;
    void drawOutlines(Kiln::Renderer* renderer);
    void drawBoneMarks(Kiln::Renderer* renderer);

    spine::Skeleton* skeleton = nullptr;
    spine::Bone* rootBone = nullptr;
    bool drawSlotOutlines = false;
    bool drawBones = false;
    std::map<Kiln::String, Ptr<Component>> slotReplacements;
    struct ByAddress {
        bool operator()(const Ptr<Component>& a, const Ptr<Component>& b) const { return a.Get() < b.Get(); }
    };
    std::set<Ptr<Component>, ByAddress> replacementSet;
    bool ownsSkeletonData = false;
    // Set when the attachments' renderer objects are atlas regions; the atlas itself is
    // kept by the resource manager beside the skeleton data it serves.
    spine::Atlas* atlas = nullptr;
    spine::SkeletonClipping clipper;
    Ptr<Kiln::ResSpineSkeletonData> dataResource;
    // The atlas read for this widget's file, held as long as the data that points into it.
    Ptr<Kiln::Resource> atlasResource;
};

}  // namespace TEV

#endif
