/*
 * Loads, poses and draws a skeleton as a widget. Constructors get shared skeleton data from the
 * resource manager or take data directly, and build one skeleton on it. Images reach attachments
 * in two ways: the attachment loader hangs a texture on each attachment, while an atlas leaves a
 * region there whose page leads to the texture; the atlas member tells the drawing code which of
 * the two it has. DrawContent walks the slots in draw order, computes their vertices, clips them
 * and hands them to the renderer. If loading fails there is no skeleton, and the methods then do
 * nothing or return empty results.
 */
#include "TEV/TEVSpineSkeleton.h"

#include "Kiln/KilnMathConstants.h"
#include "Kiln/KilnRenderer.h"
#include "Kiln/KilnResSpineSkeletonData.h"
#include "Kiln/KilnResTexture.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnTexture.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace TEV {

KILN_DEFINE_CLASS_NAME(SpineSkeleton, "SpineSkeleton");

namespace {

// Two triangles, 0-1-2 and 2-3-0, over the four corners of a region.
const uint16_t kSkelQuadIndices[6] = {0, 1, 2, 2, 3, 0};
// Every skeleton draws its slots through this one buffer; it only grows.
spine::Vector<float>* skelSharedVertices = nullptr;

// Made on first use and never freed. Its content lasts only until the next slot or skeleton is
// computed, and a component drawn in place of a slot may itself be a skeleton, so a slot's
// vertices must be handed on before anything else is drawn.
spine::Vector<float>& sharedVertices()
{
    if (!skelSharedVertices)
        skelSharedVertices = new spine::Vector<float>;
    return *skelSharedVertices;
}

Kiln::ResourceManager* skelResources()
{
    return Kiln::Singleton<Kiln::ResourceManager>::GetIfAny();
}

// An atlas read from a file, kept by the resource manager as long as the skeleton data made
// from it (whose attachments point at its regions), and shared by file name as that data is.
class SpineAtlasResource : public Kiln::Resource {
public:
    explicit SpineAtlasResource(const char* file) : name(file)
    {
        // Static because the atlas keeps a pointer to its loader and uses it again when it is
        // destroyed.
        static SpineTextureLoader pageLoader;
        // Building the atlas calls SpineTextureLoader::load for its pages, which leaves a texture
        // resource on each page it could load. The loop below depends on that having happened.
        atlas = std::make_unique<spine::Atlas>(spine::String(file), &pageLoader, true);
        // The pages' textures live as long as the atlas, whatever group they joined.
        for (spine::AtlasPage* page : atlas->getPages())
            if (auto* res = static_cast<Kiln::ResTexture*>(page->getRendererObject()))
                pageTextures.emplace_back(res);
    }
    const char* GetName() const override { return name.c_str(); }
    spine::Atlas* GetAtlas() const { return atlas.get(); }

protected:
    // The constructor has already read the atlas, and unloading must not pull it away while
    // attachments still point at its regions, so both are empty.
    void _Load() override {}
    void _Unload() override {}

private:
    Kiln::String name;
    std::unique_ptr<spine::Atlas> atlas;
    std::vector<Ptr<Kiln::Resource>> pageTextures;
};

// A page carries the texture resource, not the texture itself, so the texture is asked for at
// every call. No page or no resource gives null.
Kiln::Texture* textureOfPage(const spine::AtlasPage* page)
{
    const auto* res = page ? static_cast<const Kiln::ResTexture*>(page->getRendererObject()) : nullptr;
    return res ? res->GetTexture() : nullptr;
}

Kiln::Texture* loadAttachmentImage(const SpineAttachmentLoader& loader, const spine::String& name,
                                   const spine::String& path)
{
    char image[256];
    loader.getAttachmentPath(name, path, image, sizeof image);
    Kiln::ResourceManager* resources = skelResources();
    Kiln::Texture* texture = resources ? resources->GetTexture(image, true) : nullptr;
    // An invalid texture counts as a missing image, and the two callers then create no attachment.
    return texture && texture->isValid() ? texture : nullptr;
}

// An attachment holds one reference on its image's texture, so that the skeleton data (which
// widgets keep alive) never points at a texture its group has let go.
void releaseSkelTexture(void* texture)
{
    static_cast<Kiln::Texture*>(texture)->DecRef();
}

// Takes the reference that releaseSkelTexture gives back; the two must be used as a pair in
// setRendererObject.
Kiln::Texture* heldTexture(Kiln::Texture* texture)
{
    texture->IncRef();
    return texture;
}

// The skeleton and slot channels are fractions, the draw channel a byte, and the result is cut
// off, not rounded: 1.0 * 255 * 0.5 = 127.5 gives 127. Nothing is clamped, so the product must
// stay within 0 to 255.
uint8_t colourByte(float skeletonChannel, uint8_t drawChannel, float slotChannel)
{
    return uint8_t(skeletonChannel * float(drawChannel) * slotChannel);
}

}  // namespace

// ---- Attachment loader ----

void SpineAttachmentLoader::getAttachmentPath(const spine::String& name, const spine::String& path, char* buffer,
                                              size_t size) const
{
    if (!buffer || size == 0)
        return;
    // The attachment's path wins over its name. With prefix "img/", name "head" and an empty path
    // the result is "img/head.png"; with path "body/head" it is "img/body/head.png". A result too
    // long for the buffer is cut and still terminated.
    std::snprintf(buffer, size, "%s%s.png", imagePrefix.buffer(), path.isEmpty() ? name.buffer() : path.buffer());
}

spine::RegionAttachment* SpineAttachmentLoader::newRegionAttachment(spine::Skin&, const spine::String& name,
                                                                    const spine::String& path)
{
    Kiln::Texture* texture = loadAttachmentImage(*this, name, path);
    if (!texture)
        return nullptr;
    const float w = texture->resolve().info.width, h = texture->resolve().info.height;
    auto* a = new spine::RegionAttachment(name);
    a->setRendererObject(heldTexture(texture), releaseSkelTexture);
    // The image is a whole file, not a part of an atlas page, so the region covers all of it: UVs
    // from 0 to 1, no offset, and equal region and original sizes. Otherwise the runtime would
    // shift or shrink the quad for trimmed borders.
    a->setUVs(0, 0, 1, 1, false);
    a->setRegionOffsetX(0);
    a->setRegionOffsetY(0);
    a->setRegionWidth(w);
    a->setRegionHeight(h);
    a->setRegionOriginalWidth(w);
    a->setRegionOriginalHeight(h);
    return a;
}

spine::MeshAttachment* SpineAttachmentLoader::newMeshAttachment(spine::Skin&, const spine::String& name,
                                                                const spine::String& path)
{
    Kiln::Texture* texture = loadAttachmentImage(*this, name, path);
    if (!texture)
        return nullptr;
    const float w = texture->resolve().info.width, h = texture->resolve().info.height;
    auto* a = new spine::MeshAttachment(name);
    a->setRendererObject(heldTexture(texture), releaseSkelTexture);
    // As for a region, the rectangle is the whole image. The runtime maps the mesh's own UVs into
    // it, so with 0 to 1 they stay as they are.
    a->setRegionU(0);
    a->setRegionV(0);
    a->setRegionU2(1);
    a->setRegionV2(1);
    a->setRegionDegrees(0);
    a->setRegionOffsetX(0);
    a->setRegionOffsetY(0);
    a->setRegionWidth(w);
    a->setRegionHeight(h);
    a->setRegionOriginalWidth(w);
    a->setRegionOriginalHeight(h);
    return a;
}

// This kind and the three below have no image, so they are created without a texture and cannot
// fail for a missing file.
spine::BoundingBoxAttachment* SpineAttachmentLoader::newBoundingBoxAttachment(spine::Skin&, const spine::String& name)
{
    return new spine::BoundingBoxAttachment(name);
}

spine::PathAttachment* SpineAttachmentLoader::newPathAttachment(spine::Skin&, const spine::String& name)
{
    return new spine::PathAttachment(name);
}

spine::PointAttachment* SpineAttachmentLoader::newPointAttachment(spine::Skin&, const spine::String& name)
{
    return new spine::PointAttachment(name);
}

spine::ClippingAttachment* SpineAttachmentLoader::newClippingAttachment(spine::Skin&, const spine::String& name)
{
    return new spine::ClippingAttachment(name);
}

// One loader per prefix, kept until the program ends, so skeleton data may go on pointing at it. A
// null prefix finds the same entry as an empty one.
SpineAttachmentLoader* SpineAttachmentLoader::Shared(const char* prefix)
{
    static std::map<std::string, std::unique_ptr<SpineAttachmentLoader>> loaders;
    std::unique_ptr<SpineAttachmentLoader>& loader = loaders[prefix ? prefix : ""];
    if (!loader)
        loader = std::make_unique<SpineAttachmentLoader>(prefix);
    return loader.get();
}

// ---- Texture loader and file access ----

void SpineTextureLoader::load(spine::AtlasPage& page, const spine::String& path)
{
    Kiln::ResourceManager* resources = skelResources();
    Kiln::ResTexture* res = resources ? resources->GetTextureRes(path.buffer(), true) : nullptr;
    // An earlier object with a dispose function is disposed by the page itself.
    page.setRendererObject(res, nullptr);
    // The size of the loaded texture replaces the one stated in the atlas file. If the texture is
    // missing, the page keeps its stated size and has no texture to draw with.
    if (Kiln::Texture* texture = res ? res->GetTexture() : nullptr) {
        page.width = texture->resolve().info.width;
        page.height = texture->resolve().info.height;
    }
}

char* SpineExtension::_readFile(const spine::String& path, int* length)
{
    // The runtime's own reader already goes through the platform file layer.
    return spine::DefaultSpineExtension::_readFile(path, length);
}

// ---- The widget ----

SpineSkeleton::SpineSkeleton()
{
    Initialize();
}

SpineSkeleton::SpineSkeleton(spine::SkeletonData* data, bool ownsData)
{
    Initialize();
    buildSkeleton(data);
    // Ownership is taken only when there is data to own; releaseSkeleton deletes it later.
    ownsSkeletonData = data && ownsData;
}

SpineSkeleton::SpineSkeleton(const char* file, float scale)
    : SpineSkeleton(file, SpineAttachmentLoader::Shared(""), scale)
{
}

SpineSkeleton::SpineSkeleton(const char* file, spine::AttachmentLoader* loader, float scale)
{
    Initialize();
    Kiln::ResourceManager* resources = skelResources();
    if (resources && file && loader)
        useResource(resources->GetSpineSkeletonData(file, loader, scale));
}

SpineSkeleton::SpineSkeleton(const char* file, spine::Atlas* callerAtlas, float scale)
{
    Initialize();
    Kiln::ResourceManager* resources = skelResources();
    if (resources && file && callerAtlas) {
        // Setting the atlas marks the renderer objects of these attachments as atlas regions for
        // textureOf. The widget does not own a caller's atlas, which must outlive both the widget
        // and the skeleton data read with it.
        atlas = callerAtlas;
        useResource(resources->GetSpineSkeletonData(file, callerAtlas, scale));
    }
}

SpineSkeleton::SpineSkeleton(const char* file, const char* atlasFile, float scale)
{
    Initialize();
    Kiln::ResourceManager* resources = skelResources();
    if (!resources || !file || !atlasFile)
        return;
    SpineAtlasResource* res =
        resources->GetResource<SpineAtlasResource>(atlasFile, [](const char* n) { return new SpineAtlasResource(n); });
    // An atlas without pages could not be read or is empty, and no skeleton is built on it.
    if (!res || res->GetAtlas()->getPages().empty())
        return;
    // The reference keeps the atlas, and the regions the attachments point at, alive as long as
    // the widget.
    atlasResource = res;
    atlas = res->GetAtlas();
    useResource(resources->GetSpineSkeletonData(file, atlas, scale));
}

SpineSkeleton::~SpineSkeleton()
{
    releaseSkeleton();
}

Ptr<SpineSkeleton> SpineSkeleton::CreateWithData(spine::SkeletonData* data, bool ownsData)
{
    return new SpineSkeleton(data, ownsData);
}

Ptr<SpineSkeleton> SpineSkeleton::CreateWithFile(const char* file, float scale)
{
    return new SpineSkeleton(file, scale);
}

Ptr<SpineSkeleton> SpineSkeleton::CreateWithFile(const char* file, spine::AttachmentLoader* loader, float scale)
{
    return new SpineSkeleton(file, loader, scale);
}

Ptr<SpineSkeleton> SpineSkeleton::CreateWithFile(const char* file, spine::Atlas* callerAtlas, float scale)
{
    return new SpineSkeleton(file, callerAtlas, scale);
}

Ptr<SpineSkeleton> SpineSkeleton::CreateWithFile(const char* file, const char* atlasFile, float scale)
{
    return new SpineSkeleton(file, atlasFile, scale);
}

// Has to run before anything is built, as it clears the skeleton pointers without freeing them.
// The y direction is a setting of the runtime as a whole, so it holds for every skeleton, not just
// this one.
void SpineSkeleton::Initialize()
{
    skeleton = nullptr;
    rootBone = nullptr;
    atlas = nullptr;
    drawSlotOutlines = false;
    drawBones = false;
    ownsSkeletonData = false;
    timeScale = 1.0f;
    spine::Bone::setYDown(true);
}

// Holds the resource first, so that the data outlives the skeleton built on it. The resource owns
// that data, and ownsSkeletonData therefore stays false.
void SpineSkeleton::useResource(Kiln::ResSpineSkeletonData* resource)
{
    dataResource = resource;
    buildSkeleton(resource ? resource->GetSkeletonData() : nullptr);
}

void SpineSkeleton::buildSkeleton(spine::SkeletonData* data)
{
    if (!data)
        return;
    skeleton = new spine::Skeleton(data);
    rootBone = skeleton->getRootBone();
}

// The data is read from the skeleton before that is deleted, and is itself deleted last, since the
// skeleton refers to it. With the pointers and the flag cleared, a second call does nothing.
void SpineSkeleton::releaseSkeleton()
{
    spine::SkeletonData* data = skeleton ? skeleton->getData() : nullptr;
    delete skeleton;
    skeleton = nullptr;
    rootBone = nullptr;
    if (ownsSkeletonData)
        delete data;
    ownsSkeletonData = false;
}

void SpineSkeleton::SetSkeletonData(spine::SkeletonData* data, bool ownsData)
{
    if (!data)
        return;
    // The new data may be the old one: only delete it when it is another.
    if (skeleton && ownsSkeletonData && skeleton->getData() == data)
        ownsSkeletonData = false;
    releaseSkeleton();
    // Let go only after the old skeleton is deleted, as dropping the resource may free the data
    // that skeleton used.
    dataResource = nullptr;
    buildSkeleton(data);
    ownsSkeletonData = ownsData;
}

// Only advances the skeleton's time, converted from milliseconds to seconds. Bones get their new
// world positions in UpdateWorldTransform, a separate call.
bool SpineSkeleton::Update(float ms)
{
    if (skeleton)
        skeleton->update(timeScale * ms / 1000.0f);
    return true;
}

void SpineSkeleton::UpdateWorldTransform()
{
    if (skeleton)
        skeleton->updateWorldTransform();
}

void SpineSkeleton::SetToSetupPose()
{
    if (skeleton)
        skeleton->setToSetupPose();
}

void SpineSkeleton::SetBonesToSetupPose()
{
    if (skeleton)
        skeleton->setBonesToSetupPose();
}

void SpineSkeleton::SetSlotsToSetupPose()
{
    if (skeleton)
        skeleton->setSlotsToSetupPose();
}

void SpineSkeleton::SetSkin(const char* skinName)
{
    if (!skeleton)
        return;
    skeleton->setSkin(spine::String(skinName));
    // Resets the slots so that they pick up the attachments of the new skin; this also undoes
    // attachments and slot colours set by hand or by an animation.
    skeleton->setSlotsToSetupPose();
}

spine::Bone* SpineSkeleton::FindBone(const char* name) const
{
    return skeleton && name ? skeleton->findBone(name) : nullptr;
}

spine::Slot* SpineSkeleton::FindSlot(const char* name) const
{
    return skeleton && name ? skeleton->findSlot(name) : nullptr;
}

// Bones come in skeleton order, and none match without a skeleton or a pattern. The pointers
// belong to the skeleton and end with it, for instance at SetSkeletonData.
std::vector<spine::Bone*> SpineSkeleton::FindBonesWithRegExp(const char* pattern) const
{
    std::vector<spine::Bone*> found;
    if (!skeleton || !pattern)
        return found;
    for (spine::Bone* bone : skeleton->getBones())
        if (Kiln::String(bone->getData().getName().buffer()).REMatch(pattern))
            found.push_back(bone);
    return found;
}

spine::Attachment* SpineSkeleton::GetAttachment(const char* slotName, const char* attachmentName) const
{
    if (!skeleton || !slotName || !attachmentName)
        return nullptr;
    return skeleton->getAttachment(slotName, attachmentName);
}

void SpineSkeleton::SetAttachment(const char* slotName, const char* attachmentName)
{
    if (skeleton && slotName)
        skeleton->setAttachment(slotName, attachmentName);
}

spine::BoundingBoxAttachment* SpineSkeleton::FindBoundingBox(const char* slotName, const char* attachmentName) const
{
    spine::Attachment* a = GetAttachment(slotName, attachmentName);
    // The exact type test is what makes the cast below valid; an attachment of any other kind
    // gives null.
    if (!a || !a->getRTTI().isExactly(spine::BoundingBoxAttachment::rtti))
        return nullptr;
    return static_cast<spine::BoundingBoxAttachment*>(a);
}

// Measures the box as it was authored: neither the bone's pose nor the widget's position and scale
// go in. Corners (-10, 0), (20, 0), (20, 30), (-10, 30) give x -10, y 0, width 30, height 30. A
// missing box gives an all-zero rectangle.
Kiln::RectT<float> SpineSkeleton::GetPredefinedAABB(const char* slotName, const char* attachmentName) const
{
    spine::BoundingBoxAttachment* box = FindBoundingBox(slotName, attachmentName);
    if (!box || box->getVertices().size() < 2)
        return Kiln::RectT<float>{0, 0, 0, 0};
    const spine::Vector<float>& v = box->getVertices();
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    for (size_t i = 0; i + 1 < v.size(); i += 2) {
        minX = std::min(minX, v[i]), maxX = std::max(maxX, v[i]);
        minY = std::min(minY, v[i + 1]), maxY = std::max(maxY, v[i + 1]);
    }
    return Kiln::RectT<float>{minX, minY, maxX - minX, maxY - minY};
}

// Bounds of the region and mesh slots in the current pose, so world transforms must be up to date.
// Other attachment kinds add nothing, while fully transparent slots still count. The widget's
// rotation is not applied.
Kiln::RectT<float> SpineSkeleton::GetBoundingBox()
{
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    if (skeleton) {
        spine::Vector<float> vertices;
        const float sx = GetScaleX(), sy = GetScaleY();
        for (spine::Slot* slot : skeleton->getSlots()) {
            spine::Attachment* a = slot->getAttachment();
            if (!a)
                continue;
            size_t count = 0;
            if (a->getRTTI().isExactly(spine::RegionAttachment::rtti)) {
                vertices.setSize(8, 0);
                static_cast<spine::RegionAttachment*>(a)->computeWorldVertices(slot->getBone(), vertices.buffer(), 0,
                                                                               2);
                count = 8;
            } else if (a->getRTTI().isExactly(spine::MeshAttachment::rtti)) {
                auto* mesh = static_cast<spine::MeshAttachment*>(a);
                count = mesh->getWorldVerticesLength();
                vertices.setSize(count, 0);
                mesh->computeWorldVertices(*slot, 0, count, vertices.buffer(), 0, 2);
            }
            for (size_t i = 0; i + 1 < count; i += 2) {
                // Scaled before the comparison, so a negative scale still gives a positive width.
                // With vertices from x = -10 to 30, scale 2 and the widget at x = 100, the result
                // starts at 80 and is 80 wide.
                const float x = vertices[i] * sx, y = vertices[i + 1] * sy;
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
        }
    }
    // No vertex was seen, so the result is an empty rectangle at the widget's position.
    if (minX == FLT_MAX)
        return Kiln::RectT<float>{GetX(), GetY(), 0, 0};
    return Kiln::RectT<float>{GetX() + minX, GetY() + minY, maxX - minX, maxY - minY};
}

// The attachment must come from an atlas, as its renderer object is read as an atlas region
// without a check.
Kiln::Texture* SpineSkeleton::GetTextureAtlas(spine::RegionAttachment* attachment) const
{
    if (!attachment)
        return nullptr;
    const auto* region = static_cast<const spine::AtlasRegion*>(attachment->getRendererObject());
    return region ? textureOfPage(region->page) : nullptr;
}

// The pointer has no type of its own, so the atlas member decides how to read it: with an atlas it
// is a region, without one the texture itself. Mixing the two kinds in one widget would misread
// memory.
Kiln::Texture* SpineSkeleton::textureOf(void* rendererObject) const
{
    if (!rendererObject)
        return nullptr;
    if (atlas)
        return textureOfPage(static_cast<const spine::AtlasRegion*>(rendererObject)->page);
    return static_cast<Kiln::Texture*>(rendererObject);
}

// From now on DrawContent draws the component at the slot's place in the draw order. Clearing the
// attachment also takes the slot's old image out of GetBoundingBox. A slot name the skeleton lacks
// is stored but never met while drawing.
void SpineSkeleton::ReplaceSlotWithComponent(const char* slotName, Ptr<Component> component)
{
    if (!slotName || !component)
        return;
    slotReplacements.emplace(Kiln::String(slotName), component);
    replacementSet.insert(component);
    if (spine::Slot* slot = FindSlot(slotName))
        slot->setAttachment(nullptr);
}

// A component that stands in for a slot is drawn by DrawContent, so it is refused here; otherwise
// it would appear a second time, on top of the skeleton.
bool SpineSkeleton::CanDrawChild(const Component* child) const
{
    if (!child || !child->IsVisible())
        return false;
    for (const Ptr<Component>& replacing : replacementSet)
        if (replacing.Get() == child)
            return false;
    return true;
}

// Counts on the renderer's blend modes following each base in the runtime's order: additive is 1
// there, so it becomes base + 1. Normal, and any value not listed, gives the base itself.
uint32_t SpineSkeleton::BlendModeOf(bool premultipliedTexture, spine::BlendMode slotMode)
{
    const uint32_t base = premultipliedTexture ? Kiln::Video::PremultipliedAlpha : Kiln::Video::Alpha;
    switch (slotMode) {
    case spine::BlendMode_Additive:
    case spine::BlendMode_Multiply:
    case spine::BlendMode_Screen:
        return base + uint32_t(slotMode);
    default:
        return base;
    }
}

// Draws the slots from back to front, then the optional debug marks. Blend mode and texture are
// saved first and put back at the end, as what is drawn next relies on the renderer's state.
void SpineSkeleton::DrawContent(DrawParams params)
{
    Kiln::Renderer* renderer = params.renderer;
    if (!renderer || !skeleton)
        return;
    Kiln::RenderState& state = renderer->currentState;
    const uint32_t savedBlend = state.Key().blendMode;
    const Kiln::TextureRef savedTexture = state.texture;
    spine::Vector<float>& buffer = sharedVertices();
    const spine::Color& skelColour = skeleton->getColor();

    for (spine::Slot* slot : skeleton->getDrawOrder()) {
        const auto replaced = slotReplacements.find(Kiln::String(slot->getData().getName().buffer()));
        const bool isReplaced = replaced != slotReplacements.end();
        spine::Attachment* attachment = slot->getAttachment();
        if (!attachment && !isReplaced)
            continue;
        const spine::Color& slotColour = slot->getColor();
        // A slot that draws nothing must still be reported to the clipper, since it may be the one
        // at which a clip ends. Without this the clip would run on over later slots.
        if (slotColour.a == 0 || !slot->getBone().isActive()) {
            clipper.clipEnd(*slot);
            continue;
        }

        size_t vertexCount = 0;
        const float* uvs = nullptr;
        const uint16_t* indices = nullptr;
        size_t indexCount = 0;
        void* rendererObject = nullptr;
        if (!isReplaced) {
            const spine::RTTI& kind = attachment->getRTTI();
            if (kind.isExactly(spine::RegionAttachment::rtti)) {
                auto* region = static_cast<spine::RegionAttachment*>(attachment);
                if (region->getColor().a == 0) {
                    clipper.clipEnd(*slot);
                    continue;
                }
                // The buffer may be longer than this slot needs, so vertexCount, not the buffer's
                // size, tells how much of it is valid.
                buffer.setSize(std::max<size_t>(buffer.size(), 8), 0);
                region->computeWorldVertices(slot->getBone(), buffer.buffer(), 0, 2);
                vertexCount = 4;
                uvs = region->getUVs().buffer();
                indices = kSkelQuadIndices;
                indexCount = 6;
                rendererObject = region->getRendererObject();
            } else if (kind.isExactly(spine::MeshAttachment::rtti)) {
                auto* mesh = static_cast<spine::MeshAttachment*>(attachment);
                if (mesh->getColor().a == 0) {
                    clipper.clipEnd(*slot);
                    continue;
                }
                const size_t length = mesh->getWorldVerticesLength();
                buffer.setSize(std::max(buffer.size(), length), 0);
                mesh->computeWorldVertices(*slot, 0, length, buffer.buffer(), 0, 2);
                // The length counts floats, two per vertex: 24 floats are 12 vertices.
                vertexCount = length / 2;
                uvs = mesh->getUVs().buffer();
                indices = mesh->getTriangles().buffer();
                indexCount = mesh->getTriangles().size();
                rendererObject = mesh->getRendererObject();
            } else if (kind.isExactly(spine::ClippingAttachment::rtti)) {
                // Opens a clip for the slots that follow and draws nothing itself. It skips the
                // clipEnd at the bottom of the loop, because the clip has to stay open until its
                // end slot.
                clipper.clipStart(*slot, static_cast<spine::ClippingAttachment*>(attachment));
                continue;
            } else {
                continue;
            }
        }

        // A replaced slot has no renderer object and so gets a null texture here, which is never
        // set.
        Kiln::Texture* texture = textureOf(rendererObject);
        const CIwColour colour{colourByte(skelColour.r, params.colour.r, slotColour.r),
                               colourByte(skelColour.g, params.colour.g, slotColour.g),
                               colourByte(skelColour.b, params.colour.b, slotColour.b),
                               colourByte(skelColour.a, params.colour.a, slotColour.a)};
        // Every texture the engine loads for skeletons is premultiplied, so only an
        // untextured slot could take the straight family; it takes the premultiplied one.
        state.SetBlendMode(BlendModeOf(true, slot->getData().getBlendMode()));

        if (isReplaced) {
            // The component takes the slot's colour and its place in the order, but it is drawn
            // with the widget's own parameters: it does not follow the bone, and an open clip does
            // not cut it.
            Component* component = replaced->second.Get();
            component->SetModelColour(colour);
            component->keyframeBase.colour = colour;
            component->animatedValues.colour = colour;
            component->DrawStatic(params);
            clipper.clipEnd(*slot);
            continue;
        }

        state.SetTexture(texture);
        if (vertexCount > 0 && indexCount > 0) {
            const float* xy = buffer.buffer();
            if (clipper.isClipping()) {
                // Clipping cuts triangles and so makes new vertices, UVs and indices. All of them,
                // with their counts, have to be taken from the clipper together; old indices on
                // new vertices would draw garbage. The casts only satisfy the runtime's parameter
                // types.
                clipper.clipTriangles(buffer.buffer(), const_cast<uint16_t*>(indices), indexCount,
                                      const_cast<float*>(uvs), 2);
                xy = clipper.getClippedVertices().buffer();
                vertexCount = clipper.getClippedVertices().size() / 2;
                uvs = clipper.getClippedUVs().buffer();
                indices = clipper.getClippedTriangles().buffer();
                indexCount = clipper.getClippedTriangles().size();
            }
            // Asked again because clipping may have removed every triangle.
            if (vertexCount > 0 && indexCount > 0) {
                const float zero = 0.0f;
                // x and y lie interleaved in one array, hence xy and xy + 1 with a step of 2. A
                // step of 0 for z reads the same zero for every vertex.
                renderer->DrawPrimitiveAdvanced(Kiln::Video::Triangles, xy, 2, xy + 1, 2, &zero, 0, vertexCount,
                                                reinterpret_cast<const CIwFVec2*>(uvs), &colour, true, indices,
                                                indexCount);
            }
        }
        // Comes after the drawing, so the end slot of a clip is itself still clipped.
        clipper.clipEnd(*slot);
    }
    // Closes a clip whose end slot never came, so that it cannot reach into the next frame.
    clipper.clipEnd();
    state.SetBlendMode(savedBlend);

    if (drawSlotOutlines)
        drawOutlines(renderer);
    if (drawBones)
        drawBoneMarks(renderer);
    // Restored last, because the outlines and bone marks switch the texture off.
    state.texture = savedTexture;
}

void SpineSkeleton::drawOutlines(Kiln::Renderer* renderer)
{
    Kiln::RenderState& state = renderer->currentState;
    const CIwColour savedColour = state.colour;
    state.SetColorBlend(CIwColour{0, 0, 255, 255}, true);
    state.SetTexture(nullptr, nullptr);
    spine::Vector<spine::Slot*>& slots = skeleton->getSlots();
    std::vector<CIwFVec3> points(slots.size() * 5, CIwFVec3(0, 0, 0));
    size_t next = 0;
    float corners[8];
    for (spine::Slot* slot : slots) {
        spine::Attachment* a = slot->getAttachment();
        if (!a || !a->getRTTI().isExactly(spine::RegionAttachment::rtti))
            continue;
        static_cast<spine::RegionAttachment*>(a)->computeWorldVertices(slot->getBone(), corners, 0, 2);
        // Five points for four corners: i = 4 wraps to corner 0 and closes the outline.
        for (int i = 0; i < 5; ++i)
            points[next++] = CIwFVec3(corners[(i % 4) * 2], corners[(i % 4) * 2 + 1], 0);
    }
    if (!points.empty())
        renderer->DrawLineStrip(int32_t(points.size()), points.data(), nullptr, false);
    state.colour = savedColour;
}

// Draws each bone as a red line from its origin along its own x axis, with a small turned triangle
// at the origin. The marks and their colours are filled in step, three per bone, and must stay of
// equal length.
void SpineSkeleton::drawBoneMarks(Kiln::Renderer* renderer)
{
    Kiln::RenderState& state = renderer->currentState;
    const CIwColour savedColour = state.colour;
    state.SetColorBlend(CIwColour{255, 0, 0, 255}, true);
    state.SetTexture(nullptr, nullptr);
    spine::Vector<spine::Bone*>& bones = skeleton->getBones();
    std::vector<CIwFVec3> lines;
    std::vector<CIwFVec3> marks;
    std::vector<CIwColour> markColours;
    lines.reserve(bones.size() * 2);
    marks.reserve(bones.size() * 3);
    const float local[3][2] = {{0, -5}, {-3, 3}, {3, 3}};
    for (size_t i = 0; i < bones.size(); ++i) {
        const spine::Bone* bone = bones[i];
        const float x = bone->getWorldX(), y = bone->getWorldY(), length = bone->getData().getLength();
        lines.emplace_back(x, y, 0);
        // A and C are the world direction of the bone's x axis. A bone at (10, 20) with length 50,
        // A = 0 and C = 1 ends at (10, 70).
        lines.emplace_back(x + length * bone->getA(), y + length * bone->getC(), 0);
        const float angle = bone->getWorldRotationX() * Kiln::kPi / 180.0f;
        const float c = std::cos(angle), s = std::sin(angle);
        for (const auto& p : local) {
            // Turns the mark with the bone: at 90 degrees its tip (0, -5) lands at (x + 5, y).
            marks.emplace_back(x + p[0] * c - p[1] * s, y + p[0] * s + p[1] * c, 0);
            // The runtime lists parents before children, so bone 0 is the root; it is blue, the
            // others green.
            markColours.push_back(i == 0 ? CIwColour{0, 0, 255, 255} : CIwColour{0, 255, 0, 255});
        }
    }
    if (!lines.empty()) {
        renderer->DrawLines(int32_t(lines.size()), lines.data(), nullptr, false);
        renderer->DrawTriangles(int32_t(marks.size()), marks.data(), nullptr, markColours.data(), false);
    }
    state.colour = savedColour;
}

void SpineSkeleton::DrawChildren(DrawParams params)
{
    // Works on a copy that holds references, so a child that changes the list while drawing
    // neither upsets the loop nor destroys a child still to come.
    const std::vector<Ptr<Component>> children = GetChildren();
    for (const Ptr<Component>& child : children)
        if (CanDrawChild(child.Get()))
            child->DrawStatic(params);
}

}  // namespace TEV

// The runtime reads every file through our extension.
spine::SpineExtension* spine::getDefaultExtension()
{
    // The runtime asks for this when it first needs an extension and keeps the object from then
    // on.
    return new TEV::SpineExtension;
}
