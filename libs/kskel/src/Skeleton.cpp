// The data model's own operations and the posed skeleton: bones, slots, skins.
#include "spine/spine.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace spine {

namespace {
// Poses a skeleton from shared setup data and turns its attachments into world-space vertices. A
// Skeleton builds one bone and one slot per entry of its SkeletonData, and updateWorldTransform
// turns the local pose of the active bones into world matrices, parents first. A slot holds the
// attachment it shows, found in the current skin or else the default one, and the deform values
// that go with it. World vertices are read from the bones' last matrices, so updateWorldTransform
// has to follow a pose change before they are computed. SkeletonData and its skins own the setup
// objects and attachments and must outlive the skeletons that use them.
constexpr float kSkelDegRad = 3.14159265358979323846f / 180.0f;
float skelCosDeg(float deg)
{
    return std::cos(deg * kSkelDegRad);
}
float skelSinDeg(float deg)
{
    return std::sin(deg * kSkelDegRad);
}
float skelAtan2Deg(float y, float x)
{
    return std::atan2(y, x) / kSkelDegRad;
}
}  // namespace

// Reads the bytes from high to low as red, green, blue and alpha and maps 0..255 to 0..1:
// 0xFF800000 gives r = 1, g = 0.502, b = 0, a = 0.
Color& Color::setFromRGBA8888(uint32_t rgba)
{
    r = ((rgba >> 24) & 0xff) / 255.0f;
    g = ((rgba >> 16) & 0xff) / 255.0f;
    b = ((rgba >> 8) & 0xff) / 255.0f;
    a = (rgba & 0xff) / 255.0f;
    return *this;
}

// Climbs the parent links and compares addresses, so a type is identified by its one static rtti
// object and counts as an instance of itself.
bool RTTI::instanceOf(const RTTI& other) const
{
    for (const RTTI* t = this; t; t = t->parent)
        if (t == &other)
            return true;
    return false;
}

// Without a dispose function the object is left alone and stays the caller's to free.
HasRendererObject::~HasRendererObject()
{
    if (dispose && rendererObject)
        dispose(rendererObject);
}

// The old object is freed with the old function before the new pair is stored. Setting the same
// object again frees nothing and only replaces the function.
void HasRendererObject::setRendererObject(void* object, DisposeRendererObject disposeFn)
{
    if (dispose && rendererObject && rendererObject != object)
        dispose(rendererObject);
    rendererObject = object;
    dispose = disposeFn;
}

const RTTI Attachment::rtti("Attachment", nullptr);
// The parent links must match the class tree: Slot::setAttachment casts to VertexAttachment on the
// strength of instanceOf.
const RTTI VertexAttachment::rtti("VertexAttachment", &Attachment::rtti);
const RTTI RegionAttachment::rtti("RegionAttachment", &Attachment::rtti);
const RTTI MeshAttachment::rtti("MeshAttachment", &VertexAttachment::rtti);
const RTTI BoundingBoxAttachment::rtti("BoundingBoxAttachment", &VertexAttachment::rtti);
const RTTI ClippingAttachment::rtti("ClippingAttachment", &VertexAttachment::rtti);
const RTTI PathAttachment::rtti("PathAttachment", &VertexAttachment::rtti);
const RTTI PointAttachment::rtti("PointAttachment", &Attachment::rtti);

// start and count are in floats, two per vertex, while offset and stride are in floats of out.
// With no bones list the vertices are local to the slot's own bone; otherwise each vertex blends
// several bones.
void VertexAttachment::computeWorldVertices(Slot& slot, size_t start, size_t count, float* out, size_t offset,
                                            size_t stride)
{
    // From here count is the end index in out: count 8, offset 0 and stride 5 give 20, so w takes
    // 0, 5, 10 and 15.
    count = offset + (count >> 1) * stride;
    Vector<float>& deform = slot.getDeform();
    // An unweighted deform holds whole positions that replace the vertices, so it is used only
    // when its size matches.
    const Vector<float>& local = deform.size() == vertices.size() ? deform : vertices;
    if (bones.empty()) {
        Bone& bone = slot.getBone();
        const float x = bone.getWorldX(), y = bone.getWorldY();
        const float a = bone.getA(), b = bone.getB(), c = bone.getC(), d = bone.getD();
        for (size_t v = start, w = offset; w < count && v + 1 < local.size(); v += 2, w += stride) {
            const float vx = local[v], vy = local[v + 1];
            out[w] = vx * a + vy * b + x;
            out[w + 1] = vx * c + vy * d + y;
        }
        return;
    }
    // Weighted: skip the bones and vertices of the first start/2 vertices.
    Vector<Bone*>& skeletonBones = slot.getSkeleton().getBones();
    // The bones list holds, per vertex, a bone count followed by that many bone indices. For {2,
    // 0, 3, 1, 3} and start = 2, one vertex is passed over: v becomes 3 and skip becomes 2.
    size_t v = 0, skip = 0;
    for (size_t i = 0; i < start; i += 2) {
        const size_t n = (size_t)bones[v];
        v += n + 1;
        skip += n;
    }
    const bool deformed = !deform.empty();
    // b steps by 3 (x, y, weight) and f by 2 (x, y) per bone influence, not per vertex, so skip =
    // 2 starts them at 6 and 4.
    for (size_t w = offset, b = skip * 3, f = skip << 1; w < count && v < bones.size(); w += stride) {
        float wx = 0, wy = 0;
        const size_t n = (size_t)bones[v++];
        for (size_t end = v + n; v < end && b + 2 < vertices.size(); v++, b += 3, f += 2) {
            const Bone* bone = skeletonBones[(size_t)bones[v]];
            float vx = vertices[b], vy = vertices[b + 1];
            const float weight = vertices[b + 2];
            // A weighted deform holds offsets that are added to the setup position, unlike the
            // unweighted case.
            if (deformed && f + 1 < deform.size()) {
                vx += deform[f];
                vy += deform[f + 1];
            }
            // Each influence has its position in its own bone's space. The sum is not divided by
            // the total weight, so the weights of a vertex should add up to 1.
            wx += (vx * bone->getA() + vy * bone->getB() + bone->getWorldX()) * weight;
            wy += (vx * bone->getC() + vy * bone->getD() + bone->getWorldY()) * weight;
        }
        out[w] = wx;
        out[w + 1] = wy;
    }
}

// Corner order of the offsets and UVs: bottom-left, upper-left, upper-right, bottom-right.
enum { kBLX = 0, kBLY, kULX, kULY, kURX, kURY, kBRX, kBRY };

// Both lists get their full size at once because setUVs and computeWorldVertices index them
// directly; until updateOffset runs, the four corners all fall on the bone's origin.
RegionAttachment::RegionAttachment(const String& attachmentName) : Attachment(attachmentName)
{
    offsets.setSize(8, 0);
    uvs.setSize(8, 0);
}

// Caches the four corners in bone space. It has to run again after a change to the size, scale,
// rotation, position or region values, since computeWorldVertices reads only the cached offsets.
void RegionAttachment::updateOffset()
{
    // A size of 0 counts as not set: the original size falls back to the attachment's size and the
    // region size to the original size.
    const float origW = regionOriginalWidth != 0 ? regionOriginalWidth : width;
    const float origH = regionOriginalHeight != 0 ? regionOriginalHeight : height;
    const float rw = regionWidth != 0 ? regionWidth : origW;
    const float rh = regionHeight != 0 ? regionHeight : origH;
    // Scales region pixels to attachment units. With original width 100, width 200, scaleX 1,
    // region width 80 and offset 10, the factor is 2 and the quad runs from -100 + 20 = -80 to -80
    // + 160 = 80.
    const float regionScaleX = origW != 0 ? width / origW * scaleX : scaleX;
    const float regionScaleY = origH != 0 ? height / origH * scaleY : scaleY;
    const float localX = -width / 2 * scaleX + regionOffsetX * regionScaleX;
    const float localY = -height / 2 * scaleY + regionOffsetY * regionScaleY;
    const float localX2 = localX + rw * regionScaleX;
    const float localY2 = localY + rh * regionScaleY;
    const float cosR = skelCosDeg(rotation), sinR = skelSinDeg(rotation);
    // x and y are added in the cosine terms only, so each corner sum below contains them once.
    const float xCos = localX * cosR + x, xSin = localX * sinR;
    const float yCos = localY * cosR + y, ySin = localY * sinR;
    const float x2Cos = localX2 * cosR + x, x2Sin = localX2 * sinR;
    const float y2Cos = localY2 * cosR + y, y2Sin = localY2 * sinR;
    offsets[kBLX] = xCos - ySin;
    offsets[kBLY] = yCos + xSin;
    offsets[kULX] = xCos - y2Sin;
    offsets[kULY] = y2Cos + xSin;
    offsets[kURX] = x2Cos - y2Sin;
    offsets[kURY] = y2Cos + x2Sin;
    offsets[kBRX] = x2Cos - ySin;
    offsets[kBRY] = yCos + x2Sin;
}

void RegionAttachment::setUVs(float u, float v, float u2, float v2, bool rotate)
{
    // The UVs follow the order of computeWorldVertices: bottom-right, bottom-left, upper-left,
    // upper-right. A rotated region lies turned by 90 degrees clockwise on its page.
    if (rotate) {
        // The same page corners moved on by one place: bottom-right takes (u, v2), which
        // bottom-left has when not rotated.
        const float r[8] = {u, v2, u, v, u2, v, u2, v2};
        std::copy(r, r + 8, uvs.begin());
    } else {
        const float r[8] = {u2, v2, u, v2, u, v, u2, v};
        std::copy(r, r + 8, uvs.begin());
    }
}

// Writes the corners in the order that setUVs uses, which differs from the storage order of
// offsets. Changing one order without the other would turn the image on its quad.
void RegionAttachment::computeWorldVertices(Bone& bone, float* out, size_t offset, size_t stride) const
{
    const float bx = bone.getWorldX(), by = bone.getWorldY();
    const float a = bone.getA(), b = bone.getB(), c = bone.getC(), d = bone.getD();
    const int corners[4][2] = {{kBRX, kBRY}, {kBLX, kBLY}, {kULX, kULY}, {kURX, kURY}};
    for (const auto& corner : corners) {
        const float ox = offsets[(size_t)corner[0]], oy = offsets[(size_t)corner[1]];
        out[offset] = ox * a + oy * b + bx;
        out[offset + 1] = ox * c + oy * d + by;
        offset += stride;
    }
}

// Maps regionUVs, which run from 0 to 1 across the region, to the region's place on the page. Must
// run again when the region changes.
void MeshAttachment::updateUVs()
{
    const size_t n = regionUVs.size();
    uvs.setSize(n, 0);
    uvs.resize(n);
    const float w = regionU2 - regionU, h = regionV2 - regionV;
    for (size_t i = 0; i + 1 < n; i += 2) {
        if (regionRotate || regionDegrees == 90) {
            // Turned clockwise on the page: the region's x runs down the page.
            uvs[i] = regionU + regionUVs[i + 1] * w;
            // With U from 0.5 to 0.75 and V from 0 to 0.5, the region point (0, 1) lands at (0.75,
            // 0.5).
            uvs[i + 1] = regionV + (1 - regionUVs[i]) * h;
        } else {
            uvs[i] = regionU + regionUVs[i] * w;
            uvs[i + 1] = regionV + regionUVs[i + 1] * h;
        }
    }
}

// ---- Skins ----

Skin::~Skin()
{
    // The skin owns its attachments, so an attachment may be stored under one key of one skin
    // only.
    for (auto& entry : attachments)
        delete entry.second;
}

// Takes ownership. Replacing an entry deletes the old attachment, so no slot may still show it;
// storing the same pointer again leaves it alive.
void Skin::setAttachment(size_t slotIndex, const String& attachmentName, Attachment* attachment)
{
    auto key = std::make_pair(slotIndex, attachmentName);
    auto found = attachments.find(key);
    if (found != attachments.end()) {
        if (found->second != attachment)
            delete found->second;
        found->second = attachment;
    } else {
        attachments.emplace(std::move(key), attachment);
    }
}

Attachment* Skin::getAttachment(size_t slotIndex, const String& attachmentName) const
{
    auto found = attachments.find(std::make_pair(slotIndex, attachmentName));
    return found == attachments.end() ? nullptr : found->second;
}

// Called on the new skin. A slot changes only if it shows the old skin's attachment right now,
// found by pointer, and this skin has one under the same key; otherwise it keeps what it shows.
void Skin::attachAll(Skeleton& skeleton, Skin& old)
{
    Vector<Slot*>& slots = skeleton.getSlots();
    for (auto& entry : old.attachments) {
        const size_t slotIndex = entry.first.first;
        if (slotIndex >= slots.size())
            continue;
        Slot* slot = slots[slotIndex];
        if (slot->getAttachment() == entry.second) {
            if (Attachment* mine = getAttachment(slotIndex, entry.first.second))
                slot->setAttachment(mine);
        }
    }
}

// ---- Setup data ----

BoneData::BoneData(int boneIndex, const String& boneName, BoneData* parentData)
    : index(boneIndex), name(boneName), parent(parentData)
{
}

SlotData::SlotData(int slotIndex, const String& slotName, BoneData& bone)
    : index(slotIndex), name(slotName), boneData(bone)
{
}

// Starts from the values of the event data, which hold until something overwrites them for this
// event.
Event::Event(float eventTime, const EventData& eventData)
    : data(eventData),
      time(eventTime),
      intValue(eventData.getIntValue()),
      floatValue(eventData.getFloatValue()),
      stringValue(eventData.getStringValue()),
      volume(eventData.getVolume()),
      balance(eventData.getBalance())
{
}

// Deletes users before what they refer to: slot data holds a reference to its bone data, so bones
// go last.
SkeletonData::~SkeletonData()
{
    for (Animation* a : animations)
        delete a;
    for (Skin* s : skins)
        delete s;
    for (EventData* e : events)
        delete e;
    for (SlotData* s : slots)
        delete s;
    for (BoneData* b : bones)
        delete b;
}

namespace {
// Linear scan: the first of several equal names wins and a missing name gives null. Keep the
// pointer when the same item is needed often.
template <class T>
T* skelFindByName(const Vector<T*>& items, const String& name)
{
    for (T* item : items)
        if (item->getName() == name)
            return item;
    return nullptr;
}
}  // namespace

BoneData* SkeletonData::findBone(const String& n) const
{
    return skelFindByName(bones, n);
}
SlotData* SkeletonData::findSlot(const String& n) const
{
    return skelFindByName(slots, n);
}
Skin* SkeletonData::findSkin(const String& n) const
{
    return skelFindByName(skins, n);
}
EventData* SkeletonData::findEvent(const String& n) const
{
    return skelFindByName(events, n);
}
Animation* SkeletonData::findAnimation(const String& n) const
{
    return skelFindByName(animations, n);
}

// ---- Bones ----

Bone::Bone(BoneData& boneData, Skeleton& owner, Bone* parentBone) : data(boneData), skeleton(owner), parent(parentBone)
{
    setToSetupPose();
}

// Resets the local pose only; the world matrix keeps its old values until updateWorldTransform
// runs.
void Bone::setToSetupPose()
{
    x = data.getX();
    y = data.getY();
    rotation = data.getRotation();
    scaleX = data.getScaleX();
    scaleY = data.getScaleY();
    shearX = data.getShearX();
    shearY = data.getShearY();
}

// Builds the world matrix from the local pose. (a, c) is the bone's x axis in the world and (b, d)
// its y axis. The parent's matrix must already be up to date.
void Bone::updateWorldTransform()
{
    const float sx = skeleton.getScaleX(), sy = skeleton.getScaleY();
    // The y axis stands 90 degrees from the x axis, with shearY added, so an unrotated, unscaled
    // root gets a = 1, b = 0, c = 0, d = 1.
    const float rotationY = rotation + 90 + shearY;
    // A root takes the skeleton's scale and position directly; its children inherit them through
    // the parent matrix.
    if (!parent) {
        a = skelCosDeg(rotation + shearX) * scaleX * sx;
        b = skelCosDeg(rotationY) * scaleY * sx;
        c = skelSinDeg(rotation + shearX) * scaleX * sy;
        d = skelSinDeg(rotationY) * scaleY * sy;
        worldX = x * sx + skeleton.getX();
        worldY = y * sy + skeleton.getY();
        return;
    }
    float pa = parent->a, pb = parent->b, pc = parent->c, pd = parent->d;
    // The position follows the parent in full in all modes; the modes differ only in how they
    // treat a, b, c and d.
    worldX = pa * x + pb * y + parent->worldX;
    worldY = pc * x + pd * y + parent->worldY;
    switch (data.getTransformMode()) {
    // Returns early because the parent matrix already contains the skeleton's scale, which the
    // other modes have applied at the end.
    case TransformMode_Normal: {
        const float la = skelCosDeg(rotation + shearX) * scaleX, lb = skelCosDeg(rotationY) * scaleY;
        const float lc = skelSinDeg(rotation + shearX) * scaleX, ld = skelSinDeg(rotationY) * scaleY;
        a = pa * la + pb * lc;
        b = pa * lb + pb * ld;
        c = pc * la + pd * lc;
        d = pc * lb + pd * ld;
        return;
    }
    case TransformMode_OnlyTranslation:
        a = skelCosDeg(rotation + shearX) * scaleX;
        b = skelCosDeg(rotationY) * scaleY;
        c = skelSinDeg(rotation + shearX) * scaleX;
        d = skelSinDeg(rotationY) * scaleY;
        break;
    case TransformMode_NoRotationOrReflection: {
        // prx is the angle of the parent's x axis. It is taken off the bone's own angles, so that
        // multiplying by the parent matrix brings in its scale but cancels its rotation.
        float s = pa * pa + pc * pc, prx;
        if (s > 0.0001f) {
            // The absolute value drops a mirrored parent. A parent scaled 2 by 3 gives s = 6 / 4 =
            // 1.5, the ratio of its y to its x scale, from which the y axis is rebuilt at a right
            // angle.
            s = std::fabs(pa * pd - pb * pc) / s;
            pa /= sx;
            pc /= sy;
            pb = pc * s;
            pd = pa * s;
            prx = skelAtan2Deg(pc, pa);
        } else {
            // The parent's x axis has almost no length here, so the angle comes from its y axis:
            // pb = 0 and pd = 1 give prx = 90 - 90 = 0.
            pa = 0;
            pc = 0;
            prx = 90 - skelAtan2Deg(pd, pb);
        }
        const float rx = rotation + shearX - prx, ry = rotation + shearY - prx + 90;
        const float la = skelCosDeg(rx) * scaleX, lb = skelCosDeg(ry) * scaleY;
        const float lc = skelSinDeg(rx) * scaleX, ld = skelSinDeg(ry) * scaleY;
        a = pa * la - pb * lc;
        b = pa * lb - pb * ld;
        c = pc * la + pd * lc;
        d = pc * lb + pd * ld;
        break;
    }
    case TransformMode_NoScale:
    case TransformMode_NoScaleOrReflection: {
        const float cosR = skelCosDeg(rotation), sinR = skelSinDeg(rotation);
        // The bone's x direction as the parent turns it, with the skeleton's scale divided out,
        // then brought to length 1 so that the parent's scale is lost.
        float za = (pa * cosR + pb * sinR) / sx, zc = (pc * cosR + pd * sinR) / sy;
        float s = std::sqrt(za * za + zc * zc);
        // A length near 0 is not inverted, which avoids dividing by zero.
        if (s > 0.00001f)
            s = 1 / s;
        za *= s;
        zc *= s;
        s = std::sqrt(za * za + zc * zc);
        // NoScale keeps a mirrored parent by flipping the y axis, but not when the mirroring comes
        // from the skeleton's own scale, which is applied at the end. NoScaleOrReflection never
        // flips.
        if (data.getTransformMode() == TransformMode_NoScale && (pa * pd - pb * pc < 0) != ((sx < 0) != (sy < 0)))
            s = -s;
        const float r = 3.14159265358979323846f / 2 + std::atan2(zc, za);
        const float zb = std::cos(r) * s, zd = std::sin(r) * s;
        // The rotation is already in za and zc, so only shear and scale are left for the local
        // part.
        const float la = skelCosDeg(shearX) * scaleX, lb = skelCosDeg(90 + shearY) * scaleY;
        const float lc = skelSinDeg(shearX) * scaleX, ld = skelSinDeg(90 + shearY) * scaleY;
        a = za * la + zb * lc;
        b = za * lb + zb * ld;
        c = zc * la + zd * lc;
        d = zc * lb + zd * ld;
        break;
    }
    }
    // Brings in the skeleton's scale, which the modes that break out of the switch left out or
    // divided out.
    a *= sx;
    b *= sx;
    c *= sy;
    d *= sy;
}

// Inverts the matrix. With a = d = 2, b = c = 0 and the bone at (10, 0), the world point (14, 6)
// gives (2, 3). A bone scaled to nothing has no inverse and gives (0, 0).
void Bone::worldToLocal(float wx, float wy, float& lx, float& ly) const
{
    const float det = a * d - b * c;
    if (det == 0) {
        lx = ly = 0;
        return;
    }
    const float inv = 1 / det, px = wx - worldX, py = wy - worldY;
    lx = px * d * inv - py * b * inv;
    ly = py * a * inv - px * c * inv;
}

void Bone::localToWorld(float lx, float ly, float& wx, float& wy) const
{
    wx = lx * a + ly * b + worldX;
    wy = lx * c + ly * d + worldY;
}

// Angle in degrees from -180 to 180, read from the last computed matrix.
float Bone::getWorldRotationX() const
{
    return skelAtan2Deg(c, a);
}
// Measures the y axis itself, so an unrotated bone gives 90, not 0.
float Bone::getWorldRotationY() const
{
    return skelAtan2Deg(d, b);
}
// An axis length, so a mirrored bone still gives a positive scale.
float Bone::getWorldScaleX() const
{
    return std::sqrt(a * a + c * c);
}
float Bone::getWorldScaleY() const
{
    return std::sqrt(b * b + d * d);
}

// ---- Slots ----

Slot::Slot(SlotData& slotData, Bone& slotBone) : data(slotData), bone(slotBone)
{
    // Looks up the setup attachment through the bone's skeleton, so the skeleton's data must be
    // set before its slots are made.
    setToSetupPose();
}

Skeleton& Slot::getSkeleton() const
{
    return bone.getSkeleton();
}

void Slot::setAttachment(Attachment* a)
{
    if (a == attachment)
        return;
    // Deform keys carry over only between attachments that share them.
    const bool sameKeys = a && attachment && a->getRTTI().instanceOf(VertexAttachment::rtti) &&
                          attachment->getRTTI().instanceOf(VertexAttachment::rtti) &&
                          static_cast<VertexAttachment*>(a)->getTimelineAttachment() ==
                              static_cast<VertexAttachment*>(attachment)->getTimelineAttachment();
    // Values left from another attachment could be applied to the wrong vertices, since
    // computeWorldVertices checks sizes and not where they came from.
    if (!sameKeys)
        deform.clear();
    attachment = a;
}

void Slot::setToSetupPose()
{
    color = data.getColor();
    darkColor = data.getDarkColor();
    if (data.getAttachmentName().isEmpty())
        setAttachment(nullptr);
    else {
        // Forgetting the current attachment first makes setAttachment see a change, so the deform
        // is cleared even when the slot already shows its setup attachment.
        attachment = nullptr;
        setAttachment(getSkeleton().getAttachment(data.getIndex(), data.getAttachmentName()));
    }
}

// ---- Skeleton ----

Skeleton::Skeleton(SkeletonData* skeletonData) : data(skeletonData)
{
    // Relies on the data listing parents before children and on each index matching its list
    // position; otherwise the parent would not be in bones yet.
    for (BoneData* bd : data->getBones()) {
        Bone* parent = bd->getParent() ? bones[(size_t)bd->getParent()->getIndex()] : nullptr;
        Bone* bone = new Bone(*bd, *this, parent);
        if (parent)
            parent->getChildren().add(bone);
        bones.add(bone);
    }
    for (SlotData* sd : data->getSlots()) {
        Slot* slot = new Slot(*sd, *bones[(size_t)sd->getBoneData().getIndex()]);
        slots.add(slot);
        drawOrder.add(slot);
    }
    // Sets the active flags, which updateWorldTransform checks.
    updateCache();
}

Skeleton::~Skeleton()
{
    // Slots refer to bones, so they go first. The SkeletonData is not deleted here and can serve
    // several skeletons.
    for (Slot* s : slots)
        delete s;
    for (Bone* b : bones)
        delete b;
}

// Decides which bones take part: those that need no skin, plus those the current skin names. Must
// run again when the skin changes.
void Skeleton::updateCache()
{
    for (Bone* bone : bones)
        bone->setActive(!bone->getData().isSkinRequired());
    if (skin) {
        for (BoneData* bd : skin->getBones()) {
            // Climbs to the root, because a skin's bone would be switched off again below if one
            // of its parents stayed inactive.
            for (Bone* bone = bones[(size_t)bd->getIndex()]; bone; bone = bone->getParent())
                bone->setActive(true);
        }
    }
    // A bone is active only when its parent is (bones come parent first).
    for (Bone* bone : bones)
        if (bone->getParent() && !bone->getParent()->isActive())
            bone->setActive(false);
}

// One pass is enough because parents come first. Inactive bones keep their last matrix.
void Skeleton::updateWorldTransform()
{
    for (Bone* bone : bones)
        if (bone->isActive())
            bone->updateWorldTransform();
}

void Skeleton::setToSetupPose()
{
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose()
{
    for (Bone* bone : bones)
        bone->setToSetupPose();
}

void Skeleton::setSlotsToSetupPose()
{
    // Undoes a changed draw order by going back to the order of slots.
    drawOrder.assign(slots.begin(), slots.end());
    for (Slot* slot : slots)
        slot->setToSetupPose();
}

Bone* Skeleton::findBone(const String& name) const
{
    for (Bone* bone : bones)
        if (bone->getData().getName() == name)
            return bone;
    return nullptr;
}

Slot* Skeleton::findSlot(const String& name) const
{
    for (Slot* slot : slots)
        if (slot->getData().getName() == name)
            return slot;
    return nullptr;
}

// An empty name removes the skin, while an unknown name leaves the current one in place.
void Skeleton::setSkin(const String& skinName)
{
    if (skinName.isEmpty()) {
        setSkin(static_cast<Skin*>(nullptr));
        return;
    }
    if (Skin* found = data->findSkin(skinName))
        setSkin(found);
}

// Removing the skin with null leaves the shown attachments as they are; setSlotsToSetupPose looks
// them up afresh. Newly active bones still need updateWorldTransform.
void Skeleton::setSkin(Skin* newSkin)
{
    if (newSkin == skin)
        return;
    if (newSkin) {
        if (skin)
            newSkin->attachAll(*this, *skin);
        else {
            // With no old skin to match against, slots take the new skin's version of their setup
            // attachment; one without a match keeps what it shows.
            for (Slot* slot : slots) {
                const String& name = slot->getData().getAttachmentName();
                if (!name.isEmpty())
                    if (Attachment* a = newSkin->getAttachment((size_t)slot->getData().getIndex(), name))
                        slot->setAttachment(a);
            }
        }
    }
    // Set only after attachAll has used the old skin, and before updateCache, which reads the new
    // one.
    skin = newSkin;
    updateCache();
}

Attachment* Skeleton::getAttachment(const String& slotName, const String& attachmentName) const
{
    SlotData* sd = data->findSlot(slotName);
    return sd ? getAttachment(sd->getIndex(), attachmentName) : nullptr;
}

// The current skin wins and the default skin fills in what it lacks. Gives null for an empty name
// or a negative index.
Attachment* Skeleton::getAttachment(int slotIndex, const String& attachmentName) const
{
    if (attachmentName.isEmpty() || slotIndex < 0)
        return nullptr;
    if (skin)
        if (Attachment* a = skin->getAttachment((size_t)slotIndex, attachmentName))
            return a;
    Skin* defaults = data->getDefaultSkin();
    return defaults ? defaults->getAttachment((size_t)slotIndex, attachmentName) : nullptr;
}

// An empty name hides the slot's attachment. An unknown slot or attachment name changes nothing,
// without a report to the caller.
void Skeleton::setAttachment(const String& slotName, const String& attachmentName)
{
    Slot* slot = findSlot(slotName);
    if (!slot)
        return;
    if (attachmentName.isEmpty()) {
        slot->setAttachment(nullptr);
        return;
    }
    if (Attachment* a = getAttachment(slot->getData().getIndex(), attachmentName))
        slot->setAttachment(a);
}

// Box around the region and mesh attachments in world space, based on the last
// updateWorldTransform. buffer is scratch space that the caller can pass again to save
// allocations.
void Skeleton::getBounds(float& outX, float& outY, float& outWidth, float& outHeight, Vector<float>& buffer)
{
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    for (Slot* slot : drawOrder) {
        if (!slot->getBone().isActive() || !slot->getAttachment())
            continue;
        Attachment* a = slot->getAttachment();
        // Stays 0 for other attachment types such as clipping or paths, so they add nothing to the
        // box.
        size_t count = 0;
        if (a->getRTTI().isExactly(RegionAttachment::rtti)) {
            count = 8;
            buffer.setSize(count, 0);
            static_cast<RegionAttachment*>(a)->computeWorldVertices(slot->getBone(), buffer.buffer(), 0, 2);
        } else if (a->getRTTI().isExactly(MeshAttachment::rtti)) {
            auto* mesh = static_cast<MeshAttachment*>(a);
            count = mesh->getWorldVerticesLength();
            buffer.setSize(count, 0);
            mesh->computeWorldVertices(*slot, 0, count, buffer.buffer(), 0, 2);
        }
        for (size_t i = 0; i + 1 < count; i += 2) {
            minX = std::min(minX, buffer[i]);
            minY = std::min(minY, buffer[i + 1]);
            maxX = std::max(maxX, buffer[i]);
            maxY = std::max(maxY, buffer[i + 1]);
        }
    }
    // Still at its start value, so no vertex was seen; the box is then all zeros instead of a huge
    // negative size.
    if (minX == FLT_MAX) {
        outX = outY = outWidth = outHeight = 0;
        return;
    }
    outX = minX;
    outY = minY;
    outWidth = maxX - minX;
    outHeight = maxY - minY;
}

}  // namespace spine
