// kskel: a small skeletal-animation runtime. Skeleton data (bones, slots, skins, attachments,
// events and animations) read from the JSON or binary skeleton forms of version 4.0 or from a
// texture atlas, a skeleton posed from it, and an animation state that plays and mixes
// animations on tracks. Files are read through the platform file layer.
#ifndef KSKEL_SPINE_H
#define KSKEL_SPINE_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace spine {

// ---- Small value types ----

class String {
public:
    String() = default;
    String(const char* text) : s(text ? text : "") {}
    String(const std::string& text) : s(text) {}
    const char* buffer() const { return s.c_str(); }
    size_t length() const { return s.size(); }
    bool isEmpty() const { return s.empty(); }
    const std::string& str() const { return s; }
    bool operator==(const String& o) const { return s == o.s; }
    bool operator!=(const String& o) const { return s != o.s; }
    bool operator<(const String& o) const { return s < o.s; }

private:
    std::string s;
};

template <class T>
class Vector : public std::vector<T> {
public:
    using std::vector<T>::vector;
    void setSize(size_t n, const T& fill) { this->resize(n, fill); }
    void add(const T& v) { this->push_back(v); }
    T* buffer() { return this->data(); }
    const T* buffer() const { return this->data(); }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    Color() = default;
    Color(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}
    Color& set(float red, float green, float blue, float alpha)
    {
        r = red, g = green, b = blue, a = alpha;
        return *this;
    }
    // From 0xRRGGBBAA.
    Color& setFromRGBA8888(uint32_t rgba);
    bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// Exact run-time kinds of attachments (each class has one static instance).
class RTTI {
public:
    RTTI(const char* className, const RTTI* parentType) : name(className), parent(parentType) {}
    const char* getClassName() const { return name; }
    bool isExactly(const RTTI& other) const { return this == &other; }
    bool instanceOf(const RTTI& other) const;

private:
    const char* name;
    const RTTI* parent;
};

// A pointer the embedding program hangs on an object, with an optional function that disposes
// it when it is replaced or the object goes.
class HasRendererObject {
public:
    using DisposeRendererObject = void (*)(void*);
    virtual ~HasRendererObject();
    void* getRendererObject() const { return rendererObject; }
    DisposeRendererObject getDispose() const { return dispose; }
    void setRendererObject(void* object, DisposeRendererObject disposeFn = nullptr);

private:
    void* rendererObject = nullptr;
    DisposeRendererObject dispose = nullptr;
};

enum BlendMode { BlendMode_Normal = 0, BlendMode_Additive, BlendMode_Multiply, BlendMode_Screen };
enum TransformMode {
    TransformMode_Normal = 0,
    TransformMode_OnlyTranslation,
    TransformMode_NoRotationOrReflection,
    TransformMode_NoScale,
    TransformMode_NoScaleOrReflection
};
enum MixBlend { MixBlend_Setup = 0, MixBlend_First, MixBlend_Replace, MixBlend_Add };
enum MixDirection { MixDirection_In = 0, MixDirection_Out };

class Skeleton;
class Bone;
class Slot;
class Skin;
class SkeletonData;

// ---- Setup data ----

class BoneData {
public:
    BoneData(int boneIndex, const String& boneName, BoneData* parentData);
    int getIndex() const { return index; }
    const String& getName() const { return name; }
    BoneData* getParent() const { return parent; }
    float getLength() const { return length; }
    float getX() const { return x; }
    float getY() const { return y; }
    float getRotation() const { return rotation; }
    float getScaleX() const { return scaleX; }
    float getScaleY() const { return scaleY; }
    float getShearX() const { return shearX; }
    float getShearY() const { return shearY; }
    TransformMode getTransformMode() const { return transformMode; }
    bool isSkinRequired() const { return skinRequired; }
    Color& getColor() { return color; }

private:
    // Filled in by the readers.
public:
    int index;
    String name;
    BoneData* parent;
    float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    TransformMode transformMode = TransformMode_Normal;
    bool skinRequired = false;
    Color color{0.61f, 0.61f, 0.61f, 1};
};

class SlotData {
public:
    SlotData(int slotIndex, const String& slotName, BoneData& bone);
    int getIndex() const { return index; }
    const String& getName() const { return name; }
    BoneData& getBoneData() const { return boneData; }
    Color& getColor() { return color; }
    Color& getDarkColor() { return darkColor; }
    bool hasDarkColor() const { return hasDark; }
    const String& getAttachmentName() const { return attachmentName; }
    BlendMode getBlendMode() const { return blendMode; }

private:
    // Filled in by the readers.
public:
    int index;
    String name;
    BoneData& boneData;
    Color color, darkColor{0, 0, 0, 0};
    bool hasDark = false;
    String attachmentName;
    BlendMode blendMode = BlendMode_Normal;
};

class EventData {
public:
    explicit EventData(const String& eventName) : name(eventName) {}
    const String& getName() const { return name; }
    int getIntValue() const { return intValue; }
    float getFloatValue() const { return floatValue; }
    const String& getStringValue() const { return stringValue; }
    const String& getAudioPath() const { return audioPath; }
    float getVolume() const { return volume; }
    float getBalance() const { return balance; }

private:
    // Filled in by the readers.
public:
    String name;
    int intValue = 0;
    float floatValue = 0;
    String stringValue, audioPath;
    float volume = 1, balance = 0;
};

class Event {
public:
    Event(float eventTime, const EventData& eventData);
    const EventData& getData() const { return data; }
    float getTime() const { return time; }
    int getIntValue() const { return intValue; }
    float getFloatValue() const { return floatValue; }
    const String& getStringValue() const { return stringValue; }
    float getVolume() const { return volume; }
    float getBalance() const { return balance; }

private:
    // Filled in by the readers.
public:
    const EventData& data;
    float time;
    int intValue;
    float floatValue;
    String stringValue;
    float volume, balance;
};

// ---- Attachments ----

class Attachment {
public:
    static const RTTI rtti;
    explicit Attachment(const String& attachmentName) : name(attachmentName) {}
    virtual ~Attachment() = default;
    virtual const RTTI& getRTTI() const { return rtti; }
    const String& getName() const { return name; }

private:
    String name;
};

// Vertices relative to one bone (bones empty) or weighted over several bones: then bones holds,
// per vertex, a count followed by that many bone indices, and vertices holds x, y, weight per
// bone of each vertex.
class VertexAttachment : public Attachment {
public:
    static const RTTI rtti;
    explicit VertexAttachment(const String& attachmentName) : Attachment(attachmentName) {}
    const RTTI& getRTTI() const override { return rtti; }
    // World positions of `count` floats starting at float `start` (slot deform applied).
    void computeWorldVertices(Slot& slot, size_t start, size_t count, float* out, size_t offset, size_t stride);
    void computeWorldVertices(Slot& slot, float* out) { computeWorldVertices(slot, 0, worldVerticesLength, out, 0, 2); }
    Vector<int>& getBones() { return bones; }
    Vector<float>& getVertices() { return vertices; }
    size_t getWorldVerticesLength() const { return worldVerticesLength; }
    void setWorldVerticesLength(size_t n) { worldVerticesLength = n; }
    // The attachment whose deform keys this one uses (a linked mesh's parent).
    VertexAttachment* getTimelineAttachment() { return timelineAttachment ? timelineAttachment : this; }
    void setTimelineAttachment(VertexAttachment* a) { timelineAttachment = a; }

private:
    Vector<int> bones;
    Vector<float> vertices;
    size_t worldVerticesLength = 0;
    VertexAttachment* timelineAttachment = nullptr;
};

class RegionAttachment : public Attachment, public HasRendererObject {
public:
    static const RTTI rtti;
    explicit RegionAttachment(const String& attachmentName);
    const RTTI& getRTTI() const override { return rtti; }
    // The quad's corners relative to the bone, from position, size, scale, rotation and the
    // region's offsets; call after changing any of them.
    void updateOffset();
    // Bottom-right, bottom-left, upper-left, upper-right, each `stride` floats apart.
    void computeWorldVertices(Bone& bone, float* out, size_t offset, size_t stride) const;
    void setUVs(float u, float v, float u2, float v2, bool rotate);
    Vector<float>& getUVs() { return uvs; }
    Vector<float>& getOffset() { return offsets; }

    float getX() const { return x; }
    float getY() const { return y; }
    float getRotation() const { return rotation; }
    float getScaleX() const { return scaleX; }
    float getScaleY() const { return scaleY; }
    float getWidth() const { return width; }
    float getHeight() const { return height; }
    void setX(float v) { x = v; }
    void setY(float v) { y = v; }
    void setRotation(float v) { rotation = v; }
    void setScaleX(float v) { scaleX = v; }
    void setScaleY(float v) { scaleY = v; }
    void setWidth(float v) { width = v; }
    void setHeight(float v) { height = v; }
    Color& getColor() { return color; }
    const String& getPath() const { return path; }
    void setPath(const String& p) { path = p; }
    void setRegionOffsetX(float v) { regionOffsetX = v; }
    void setRegionOffsetY(float v) { regionOffsetY = v; }
    void setRegionWidth(float v) { regionWidth = v; }
    void setRegionHeight(float v) { regionHeight = v; }
    void setRegionOriginalWidth(float v) { regionOriginalWidth = v; }
    void setRegionOriginalHeight(float v) { regionOriginalHeight = v; }
    float getRegionWidth() const { return regionWidth; }
    float getRegionHeight() const { return regionHeight; }

private:
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    float regionOffsetX = 0, regionOffsetY = 0, regionWidth = 0, regionHeight = 0;
    float regionOriginalWidth = 0, regionOriginalHeight = 0;
    Vector<float> offsets, uvs;
    Color color;
    String path;
};

class MeshAttachment : public VertexAttachment, public HasRendererObject {
public:
    static const RTTI rtti;
    explicit MeshAttachment(const String& attachmentName) : VertexAttachment(attachmentName) {}
    const RTTI& getRTTI() const override { return rtti; }
    // The UVs on the page, from the region UVs (0..1 over the region) and the region's place.
    void updateUVs();
    Vector<float>& getRegionUVs() { return regionUVs; }
    Vector<float>& getUVs() { return uvs; }
    Vector<unsigned short>& getTriangles() { return triangles; }
    Vector<unsigned short>& getEdges() { return edges; }
    int getHullLength() const { return hullLength; }
    void setHullLength(int n) { hullLength = n; }
    Color& getColor() { return color; }
    const String& getPath() const { return path; }
    void setPath(const String& p) { path = p; }
    float getWidth() const { return width; }
    float getHeight() const { return height; }
    void setWidth(float v) { width = v; }
    void setHeight(float v) { height = v; }
    void setRegionU(float v) { regionU = v; }
    void setRegionV(float v) { regionV = v; }
    void setRegionU2(float v) { regionU2 = v; }
    void setRegionV2(float v) { regionV2 = v; }
    void setRegionRotate(bool v) { regionRotate = v; }
    void setRegionDegrees(int v) { regionDegrees = v; }
    void setRegionOffsetX(float v) { regionOffsetX = v; }
    void setRegionOffsetY(float v) { regionOffsetY = v; }
    void setRegionWidth(float v) { regionWidth = v; }
    void setRegionHeight(float v) { regionHeight = v; }
    void setRegionOriginalWidth(float v) { regionOriginalWidth = v; }
    void setRegionOriginalHeight(float v) { regionOriginalHeight = v; }

private:
    Vector<float> regionUVs, uvs;
    Vector<unsigned short> triangles, edges;
    int hullLength = 0;
    Color color;
    String path;
    float width = 0, height = 0;
    float regionU = 0, regionV = 0, regionU2 = 1, regionV2 = 1;
    bool regionRotate = false;
    int regionDegrees = 0;
    float regionOffsetX = 0, regionOffsetY = 0, regionWidth = 0, regionHeight = 0;
    float regionOriginalWidth = 0, regionOriginalHeight = 0;
};

class BoundingBoxAttachment : public VertexAttachment {
public:
    static const RTTI rtti;
    using VertexAttachment::VertexAttachment;
    const RTTI& getRTTI() const override { return rtti; }
    Color& getColor() { return color; }

private:
    Color color{0.38f, 0.94f, 0, 1};
};

class ClippingAttachment : public VertexAttachment {
public:
    static const RTTI rtti;
    using VertexAttachment::VertexAttachment;
    const RTTI& getRTTI() const override { return rtti; }
    // The slot after which clipping ends (null: the end of the draw order).
    SlotData* getEndSlot() const { return endSlot; }
    void setEndSlot(SlotData* s) { endSlot = s; }
    Color& getColor() { return color; }

private:
    SlotData* endSlot = nullptr;
    Color color{0.8f, 0.8f, 0.8f, 1};
};

class PathAttachment : public VertexAttachment {
public:
    static const RTTI rtti;
    using VertexAttachment::VertexAttachment;
    const RTTI& getRTTI() const override { return rtti; }
    Vector<float>& getLengths() { return lengths; }
    bool isClosed() const { return closed; }
    void setClosed(bool v) { closed = v; }
    bool isConstantSpeed() const { return constantSpeed; }
    void setConstantSpeed(bool v) { constantSpeed = v; }

private:
    Vector<float> lengths;
    bool closed = false, constantSpeed = true;
};

class PointAttachment : public Attachment {
public:
    static const RTTI rtti;
    using Attachment::Attachment;
    const RTTI& getRTTI() const override { return rtti; }
    float getX() const { return x; }
    float getY() const { return y; }
    float getRotation() const { return rotation; }
    void setX(float v) { x = v; }
    void setY(float v) { y = v; }
    void setRotation(float v) { rotation = v; }

private:
    float x = 0, y = 0, rotation = 0;
};

// Makes the attachments a skin names; a reader asks it for each one. A null result leaves the
// attachment out of the skin.
class AttachmentLoader {
public:
    virtual ~AttachmentLoader() = default;
    virtual RegionAttachment* newRegionAttachment(Skin& skin, const String& name, const String& path) = 0;
    virtual MeshAttachment* newMeshAttachment(Skin& skin, const String& name, const String& path) = 0;
    virtual BoundingBoxAttachment* newBoundingBoxAttachment(Skin& skin, const String& name) = 0;
    virtual PathAttachment* newPathAttachment(Skin& skin, const String& name) = 0;
    virtual PointAttachment* newPointAttachment(Skin& skin, const String& name) = 0;
    virtual ClippingAttachment* newClippingAttachment(Skin& skin, const String& name) = 0;
    virtual void configureAttachment(Attachment* attachment) = 0;
};

class Skin {
public:
    explicit Skin(const String& skinName) : name(skinName) {}
    ~Skin();
    Skin(const Skin&) = delete;
    Skin& operator=(const Skin&) = delete;
    const String& getName() const { return name; }
    // Takes ownership; replaces (and deletes) an attachment of the same slot and name.
    void setAttachment(size_t slotIndex, const String& attachmentName, Attachment* attachment);
    Attachment* getAttachment(size_t slotIndex, const String& attachmentName) const;
    Vector<BoneData*>& getBones() { return bones; }
    // Every (slot index, attachment name, attachment), ordered by slot then name.
    const std::map<std::pair<size_t, String>, Attachment*>& getAttachments() const { return attachments; }

private:
    friend class Skeleton;
    // Slots showing an attachment of `old` get this skin's attachment of the same name.
    void attachAll(Skeleton& skeleton, Skin& old);
    String name;
    std::map<std::pair<size_t, String>, Attachment*> attachments;
    Vector<BoneData*> bones;
};

// ---- Animations ----

class Timeline {
public:
    virtual ~Timeline() = default;
    // Poses the skeleton for `time`; events between lastTime (exclusive) and time (inclusive)
    // go to `events` when it is given.
    virtual void apply(Skeleton& skeleton, float lastTime, float time, Vector<Event*>* events, float alpha,
                       MixBlend blend, MixDirection direction) = 0;
    virtual float getDuration() const = 0;
};

// Keys of one or more float channels, each frame with its own curve to the next one: linear,
// stepped or a cubic Bezier with control points in (time, value) units.
class CurveTimeline : public Timeline {
public:
    enum Curve : uint8_t { Linear = 0, Stepped = 1, Bezier = 2 };
    CurveTimeline(size_t frameCount, size_t channelCount);
    size_t getFrameCount() const { return times.size(); }
    size_t getChannelCount() const { return channels; }
    void setFrame(size_t frame, float time, const float* values);
    void setStepped(size_t frame) { curves[frame] = Stepped; }
    // Control points of channel `channel` between frame and frame + 1.
    void setBezier(size_t frame, size_t channel, float cx1, float cy1, float cx2, float cy2);
    float getDuration() const override { return times.empty() ? 0 : times.back(); }
    // The channel's value at `time` (the first frame's before it, the last's after it).
    float getCurveValue(float time, size_t channel) const;
    float getFrameTime(size_t frame) const { return times[frame]; }

protected:
    // The last frame at or before `time`, or -1 before the first one.
    int search(float time) const;
    size_t channels;
    Vector<float> times;
    Vector<float> values;    // frames × channels
    Vector<uint8_t> curves;  // per frame
    Vector<float> bezier;    // frames × channels × 4
};

// One or two of a bone's local properties: rotate, translate (x, y), scale, shear, or one axis.
class BoneTimeline : public CurveTimeline {
public:
    enum Property : uint8_t { Rotate, X, Y, ScaleX, ScaleY, ShearX, ShearY };
    BoneTimeline(size_t frameCount, int bone, std::vector<Property> channelProperties);
    int getBoneIndex() const { return boneIndex; }
    void apply(Skeleton& skeleton, float lastTime, float time, Vector<Event*>* events, float alpha, MixBlend blend,
               MixDirection direction) override;

private:
    int boneIndex;
    std::vector<Property> properties;
};

// A slot's colour: channels r, g, b, a and then the dark colour's r, g, b, as chosen.
class ColorTimeline : public CurveTimeline {
public:
    ColorTimeline(size_t frameCount, int slot, bool rgb, bool alpha, bool dark);
    void apply(Skeleton& skeleton, float lastTime, float time, Vector<Event*>* events, float alpha, MixBlend blend,
               MixDirection direction) override;
    int getSlotIndex() const { return slotIndex; }

private:
    int slotIndex;
    bool hasRGB, hasAlpha, hasDark;
};

class AttachmentTimeline : public Timeline {
public:
    AttachmentTimeline(size_t frameCount, int slot);
    void setFrame(size_t frame, float time, const String& attachmentName);
    void apply(Skeleton& skeleton, float lastTime, float time, Vector<Event*>* events, float alpha, MixBlend blend,
               MixDirection direction) override;
    float getDuration() const override { return times.empty() ? 0 : times.back(); }
    int getSlotIndex() const { return slotIndex; }

private:
    int slotIndex;
    Vector<float> times;
    Vector<String> names;  // empty: no attachment
};

// Offsets of a vertex attachment's vertices, blended by the curve of channel 0.
class DeformTimeline : public CurveTimeline {
public:
    DeformTimeline(size_t frameCount, int slot, VertexAttachment* attachment);
    // The key's offsets of the vertex floats from `start` on; the others' are 0.
    void setVertices(size_t frame, float time, Vector<float> vertices, size_t start = 0);
    void apply(Skeleton& skeleton, float lastTime, float time, Vector<Event*>* events, float alpha, MixBlend blend,
               MixDirection direction) override;

private:
    int slotIndex;
    VertexAttachment* attachment;
    std::vector<Vector<float>> frameVertices;
    std::vector<size_t> frameStarts;
};

class DrawOrderTimeline : public Timeline {
public:
    explicit DrawOrderTimeline(size_t frameCount);
    // An empty order stands for the setup order.
    void setFrame(size_t frame, float time, Vector<int> drawOrder);
    void apply(Skeleton& skeleton, float lastTime, float time, Vector<Event*>* events, float alpha, MixBlend blend,
               MixDirection direction) override;
    float getDuration() const override { return times.empty() ? 0 : times.back(); }

private:
    Vector<float> times;
    std::vector<Vector<int>> orders;
};

class EventTimeline : public Timeline {
public:
    explicit EventTimeline(size_t frameCount);
    ~EventTimeline() override;
    // Takes ownership of the event.
    void setFrame(size_t frame, Event* event);
    void apply(Skeleton& skeleton, float lastTime, float time, Vector<Event*>* events, float alpha, MixBlend blend,
               MixDirection direction) override;
    float getDuration() const override { return events.empty() ? 0 : events.back()->getTime(); }

private:
    Vector<Event*> events;
};

class Animation {
public:
    Animation(const String& animationName, Vector<Timeline*> animationTimelines, float animationDuration);
    ~Animation();
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;
    const String& getName() const { return name; }
    float getDuration() const { return duration; }
    void setDuration(float d) { duration = d; }
    Vector<Timeline*>& getTimelines() { return timelines; }
    // With loop, both times are taken modulo the duration.
    void apply(Skeleton& skeleton, float lastTime, float time, bool loop, Vector<Event*>* events, float alpha,
               MixBlend blend, MixDirection direction);

private:
    String name;
    Vector<Timeline*> timelines;
    float duration;
};

class SkeletonData {
public:
    SkeletonData() = default;
    ~SkeletonData();
    SkeletonData(const SkeletonData&) = delete;
    SkeletonData& operator=(const SkeletonData&) = delete;

    Vector<BoneData*>& getBones() { return bones; }
    Vector<SlotData*>& getSlots() { return slots; }
    Vector<Skin*>& getSkins() { return skins; }
    Skin* getDefaultSkin() const { return defaultSkin; }
    void setDefaultSkin(Skin* s) { defaultSkin = s; }
    Vector<EventData*>& getEvents() { return events; }
    Vector<Animation*>& getAnimations() { return animations; }
    BoneData* findBone(const String& boneName) const;
    SlotData* findSlot(const String& slotName) const;
    Skin* findSkin(const String& skinName) const;
    EventData* findEvent(const String& eventName) const;
    Animation* findAnimation(const String& animationName) const;
    const String& getName() const { return name; }
    void setName(const String& n) { name = n; }
    const String& getVersion() const { return version; }
    const String& getHash() const { return hash; }
    float getX() const { return x; }
    float getY() const { return y; }
    float getWidth() const { return width; }
    float getHeight() const { return height; }
    float getFps() const { return fps; }
    const String& getImagesPath() const { return imagesPath; }

private:
    // Filled in by the readers.
public:
    String name, version, hash, imagesPath, audioPath;
    float x = 0, y = 0, width = 0, height = 0, fps = 30;
    Vector<BoneData*> bones;
    Vector<SlotData*> slots;
    Vector<Skin*> skins;
    Skin* defaultSkin = nullptr;
    Vector<EventData*> events;
    Vector<Animation*> animations;
};

// ---- The posed skeleton ----

class Bone {
public:
    Bone(BoneData& boneData, Skeleton& owner, Bone* parentBone);
    // The runtime's y axis points down when set (for the whole program).
    static void setYDown(bool down) { yDown = down; }
    static bool isYDown() { return yDown; }

    void updateWorldTransform();
    void setToSetupPose();
    void worldToLocal(float worldX, float worldY, float& localX, float& localY) const;
    void localToWorld(float localX, float localY, float& outWorldX, float& outWorldY) const;
    float getWorldRotationX() const;
    float getWorldRotationY() const;
    float getWorldScaleX() const;
    float getWorldScaleY() const;

    BoneData& getData() const { return data; }
    Skeleton& getSkeleton() const { return skeleton; }
    Bone* getParent() const { return parent; }
    Vector<Bone*>& getChildren() { return children; }
    bool isActive() const { return active; }
    void setActive(bool on) { active = on; }

    float getX() const { return x; }
    float getY() const { return y; }
    float getRotation() const { return rotation; }
    float getScaleX() const { return scaleX; }
    float getScaleY() const { return scaleY; }
    float getShearX() const { return shearX; }
    float getShearY() const { return shearY; }
    void setX(float v) { x = v; }
    void setY(float v) { y = v; }
    void setRotation(float v) { rotation = v; }
    void setScaleX(float v) { scaleX = v; }
    void setScaleY(float v) { scaleY = v; }
    void setShearX(float v) { shearX = v; }
    void setShearY(float v) { shearY = v; }
    float getA() const { return a; }
    float getB() const { return b; }
    float getC() const { return c; }
    float getD() const { return d; }
    float getWorldX() const { return worldX; }
    float getWorldY() const { return worldY; }

private:
    friend class BoneTimeline;
    static inline bool yDown = false;
    BoneData& data;
    Skeleton& skeleton;
    Bone* parent;
    Vector<Bone*> children;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
    bool active = true;
};

class Slot {
public:
    Slot(SlotData& slotData, Bone& slotBone);
    SlotData& getData() const { return data; }
    Bone& getBone() const { return bone; }
    Skeleton& getSkeleton() const;
    Color& getColor() { return color; }
    Color& getDarkColor() { return darkColor; }
    bool hasDarkColor() const { return data.hasDarkColor(); }
    Attachment* getAttachment() const { return attachment; }
    // A different attachment clears the deform offsets.
    void setAttachment(Attachment* a);
    Vector<float>& getDeform() { return deform; }
    void setToSetupPose();

private:
    SlotData& data;
    Bone& bone;
    Color color, darkColor;
    Attachment* attachment = nullptr;
    Vector<float> deform;
};

class Skeleton {
public:
    explicit Skeleton(SkeletonData* skeletonData);
    ~Skeleton();
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    // Which bones are active under the current skin; called when the skin changes.
    void updateCache();
    void updateWorldTransform();
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    Bone* getRootBone() const { return bones.empty() ? nullptr : bones[0]; }
    Bone* findBone(const String& name) const;
    Slot* findSlot(const String& name) const;
    // By name; an unknown name leaves the skin as it is. An empty name removes the skin.
    void setSkin(const String& skinName);
    // Slots showing an attachment of the previous skin get the new skin's of the same name;
    // without a previous skin, slots get their setup attachment from the new skin.
    void setSkin(Skin* newSkin);
    Skin* getSkin() const { return skin; }
    // From the current skin, else the default skin; null when neither has it.
    Attachment* getAttachment(const String& slotName, const String& attachmentName) const;
    Attachment* getAttachment(int slotIndex, const String& attachmentName) const;
    // An empty attachment name clears the slot. An unknown slot or attachment changes nothing.
    void setAttachment(const String& slotName, const String& attachmentName);
    // The axis-aligned box of the region and mesh attachments shown; `buffer` is scratch space.
    void getBounds(float& outX, float& outY, float& outWidth, float& outHeight, Vector<float>& buffer);
    void update(float delta) { time += delta; }

    SkeletonData* getData() const { return data; }
    Vector<Bone*>& getBones() { return bones; }
    Vector<Slot*>& getSlots() { return slots; }
    Vector<Slot*>& getDrawOrder() { return drawOrder; }
    Color& getColor() { return color; }
    float getX() const { return x; }
    float getY() const { return y; }
    void setX(float v) { x = v; }
    void setY(float v) { y = v; }
    void setPosition(float px, float py) { x = px, y = py; }
    float getScaleX() const { return scaleX; }
    // With y down the skeleton's y axis is flipped into the screen's.
    float getScaleY() const { return Bone::isYDown() ? -scaleY : scaleY; }
    void setScaleX(float v) { scaleX = v; }
    void setScaleY(float v) { scaleY = v; }
    float getTime() const { return time; }
    void setTime(float t) { time = t; }

private:
    SkeletonData* data;
    Vector<Bone*> bones;
    Vector<Slot*> slots;
    Vector<Slot*> drawOrder;
    Skin* skin = nullptr;
    Color color;
    float x = 0, y = 0, scaleX = 1, scaleY = 1, time = 0;
};

// ---- Texture atlases: the text form of pages and their regions ----

enum Format {
    Format_Alpha,
    Format_Intensity,
    Format_LuminanceAlpha,
    Format_RGB565,
    Format_RGBA4444,
    Format_RGB888,
    Format_RGBA8888
};
enum TextureFilter {
    TextureFilter_Unknown,
    TextureFilter_Nearest,
    TextureFilter_Linear,
    TextureFilter_MipMap,
    TextureFilter_MipMapNearestNearest,
    TextureFilter_MipMapLinearNearest,
    TextureFilter_MipMapNearestLinear,
    TextureFilter_MipMapLinearLinear
};
enum TextureWrap { TextureWrap_MirroredRepeat, TextureWrap_ClampToEdge, TextureWrap_Repeat };

class AtlasPage : public HasRendererObject {
public:
    explicit AtlasPage(const String& pageName) : name(pageName) {}
    String name;
    // The page image's path: the atlas file's folder and the page name.
    String texturePath;
    Format format = Format_RGBA8888;
    TextureFilter minFilter = TextureFilter_Nearest, magFilter = TextureFilter_Nearest;
    TextureWrap uWrap = TextureWrap_ClampToEdge, vWrap = TextureWrap_ClampToEdge;
    int width = 0, height = 0;
    bool pma = false;
};

class AtlasRegion {
public:
    AtlasPage* page = nullptr;
    String name;
    int x = 0, y = 0, width = 0, height = 0;
    float u = 0, v = 0, u2 = 0, v2 = 0;
    float offsetX = 0, offsetY = 0;
    int originalWidth = 0, originalHeight = 0;
    int index = -1;
    int degrees = 0;
    bool rotate = false;
    Vector<int> splits, pads;
    Vector<String> names;
    Vector<Vector<float>> values;
};

class TextureLoader {
public:
    virtual ~TextureLoader() = default;
    // Sets the page's renderer object and, when the atlas gave none, its width and height.
    virtual void load(AtlasPage& page, const String& path) = 0;
    virtual void unload(void* texture) = 0;
};

class Atlas {
public:
    // Reads the atlas file; the texture loader (may be null) loads each page when
    // createTexture is set.
    Atlas(const String& path, TextureLoader* textureLoader, bool createTexture = true);
    Atlas(const char* data, int length, const char* dir, TextureLoader* textureLoader, bool createTexture = true);
    ~Atlas();
    Atlas(const Atlas&) = delete;
    Atlas& operator=(const Atlas&) = delete;
    AtlasRegion* findRegion(const String& name);
    Vector<AtlasPage*>& getPages() { return pages; }
    Vector<AtlasRegion*>& getRegions() { return regions; }
    // Empty when the atlas read; otherwise why not (and the atlas has no pages).
    const String& getError() const { return error; }

private:
    void load(const char* data, size_t length, const std::string& dir, bool createTexture);
    TextureLoader* textureLoader;
    Vector<AtlasPage*> pages;
    Vector<AtlasRegion*> regions;
    String error;
};

// Makes region and mesh attachments from an atlas's regions (a missing region: no attachment).
class AtlasAttachmentLoader : public AttachmentLoader {
public:
    explicit AtlasAttachmentLoader(Atlas* atlasToUse) : atlas(atlasToUse) {}
    RegionAttachment* newRegionAttachment(Skin& skin, const String& name, const String& path) override;
    MeshAttachment* newMeshAttachment(Skin& skin, const String& name, const String& path) override;
    BoundingBoxAttachment* newBoundingBoxAttachment(Skin& skin, const String& name) override;
    PathAttachment* newPathAttachment(Skin& skin, const String& name) override;
    PointAttachment* newPointAttachment(Skin& skin, const String& name) override;
    ClippingAttachment* newClippingAttachment(Skin& skin, const String& name) override;
    void configureAttachment(Attachment*) override {}

private:
    Atlas* atlas;
};

// ---- Readers ----

class Atlas;

class SkeletonJson {
public:
    // With an atlas the reader makes its attachments from the atlas regions.
    explicit SkeletonJson(Atlas* atlas);
    // The loader stays the caller's.
    explicit SkeletonJson(AttachmentLoader* loader);
    ~SkeletonJson();
    SkeletonJson(const SkeletonJson&) = delete;
    SkeletonJson& operator=(const SkeletonJson&) = delete;
    void setScale(float s) { scale = s; }
    // A new skeleton data, or null with the reason in getError.
    SkeletonData* readSkeletonData(const char* json, size_t length);
    SkeletonData* readSkeletonDataFile(const String& path);
    const String& getError() const { return error; }

private:
    AttachmentLoader* loader;
    bool ownsLoader;
    float scale = 1;
    String error;
};

class SkeletonBinary {
public:
    explicit SkeletonBinary(Atlas* atlas);
    explicit SkeletonBinary(AttachmentLoader* loader);
    ~SkeletonBinary();
    SkeletonBinary(const SkeletonBinary&) = delete;
    SkeletonBinary& operator=(const SkeletonBinary&) = delete;
    void setScale(float s) { scale = s; }
    SkeletonData* readSkeletonData(const unsigned char* bytes, size_t length);
    SkeletonData* readSkeletonDataFile(const String& path);
    const String& getError() const { return error; }

private:
    AttachmentLoader* loader;
    bool ownsLoader;
    float scale = 1;
    String error;
};

// ---- Playing animations on tracks ----

class AnimationState;
class TrackEntry;

enum EventType {
    EventType_Start = 0,
    EventType_Interrupt,
    EventType_End,
    EventType_Complete,
    EventType_Dispose,
    EventType_Event
};

// Called for each notification of a track entry (event is set only for EventType_Event).
using AnimationStateListener = void (*)(AnimationState* state, EventType type, TrackEntry* entry, Event* event);

// Mix durations between pairs of animations.
class AnimationStateData {
public:
    explicit AnimationStateData(SkeletonData* skeletonData) : data(skeletonData) {}
    SkeletonData* getSkeletonData() const { return data; }
    float getDefaultMix() const { return defaultMix; }
    void setDefaultMix(float seconds) { defaultMix = seconds; }
    // Unknown names change nothing.
    void setMix(const String& fromName, const String& toName, float duration);
    void setMix(Animation* from, Animation* to, float duration);
    float getMix(Animation* from, Animation* to) const;

private:
    SkeletonData* data;
    float defaultMix = 0;
    std::map<std::pair<Animation*, Animation*>, float> mixes;
};

// One animation queued or playing on a track.
class TrackEntry : public HasRendererObject {
public:
    Animation* getAnimation() const { return animation; }
    int getTrackIndex() const { return trackIndex; }
    bool getLoop() const { return loop; }
    void setLoop(bool on) { loop = on; }
    float getDelay() const { return delay; }
    void setDelay(float seconds) { delay = seconds; }
    float getTrackTime() const { return trackTime; }
    void setTrackTime(float t) { trackTime = t; }
    float getTrackEnd() const { return trackEnd; }
    void setTrackEnd(float t) { trackEnd = t; }
    float getAnimationStart() const { return animationStart; }
    float getAnimationEnd() const { return animationEnd; }
    void setAnimationEnd(float t) { animationEnd = t; }
    // Where in the animation the track is (wrapped when looping).
    float getAnimationTime() const;
    float getTimeScale() const { return timeScale; }
    void setTimeScale(float s) { timeScale = s; }
    float getAlpha() const { return alpha; }
    void setAlpha(float a) { alpha = a; }
    float getMixTime() const { return mixTime; }
    float getMixDuration() const { return mixDuration; }
    void setMixDuration(float seconds) { mixDuration = seconds; }
    TrackEntry* getNext() const { return next; }
    TrackEntry* getMixingFrom() const { return mixingFrom; }
    TrackEntry* getMixingTo() const { return mixingTo; }
    bool isComplete() const { return trackTime >= animationEnd - animationStart; }
    // The track time at which the entry's animation completes (its next loop when looping).
    float getTrackComplete() const;
    void setListener(AnimationStateListener fn) { listener = fn; }
    AnimationStateListener getListener() const { return listener; }

private:
    friend class AnimationState;
    Animation* animation = nullptr;
    TrackEntry *next = nullptr, *mixingFrom = nullptr, *mixingTo = nullptr;
    AnimationStateListener listener = nullptr;
    int trackIndex = 0;
    bool loop = false;
    float delay = 0, trackTime = 0, trackLast = -1, nextTrackLast = -1, trackEnd = 3.4e38f;
    float animationStart = 0, animationEnd = 0, animationLast = -1, nextAnimationLast = -1;
    float timeScale = 1, alpha = 1, mixTime = 0, mixDuration = 0;
};

// Plays animations on numbered tracks (higher tracks apply over lower ones); a new animation on
// a busy track mixes in from the old one over the mix duration of the pair. Notifications are
// delivered after the state's own work in update, apply and the track operations, so a listener
// may call back into the state.
class AnimationState {
public:
    explicit AnimationState(AnimationStateData* stateData);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    void update(float delta);
    // Poses the skeleton; false when no track applied anything.
    bool apply(Skeleton& skeleton);
    // Null when the skeleton data has no animation of that name.
    TrackEntry* setAnimation(size_t trackIndex, const String& animationName, bool loop);
    TrackEntry* setAnimation(size_t trackIndex, Animation* animation, bool loop);
    // Queued after the track's last entry; a delay of 0 or less starts it when that one
    // completes, less the mix duration (and the delay).
    TrackEntry* addAnimation(size_t trackIndex, const String& animationName, bool loop, float delay);
    TrackEntry* addAnimation(size_t trackIndex, Animation* animation, bool loop, float delay);
    void clearTracks();
    void clearTrack(size_t trackIndex);
    TrackEntry* getCurrent(size_t trackIndex) const;
    size_t getTrackCount() const { return tracks.size(); }
    AnimationStateData* getData() const { return data; }
    float getTimeScale() const { return timeScale; }
    void setTimeScale(float s) { timeScale = s; }
    void setListener(AnimationStateListener fn) { listener = fn; }
    void* getRendererObject() const { return rendererObject; }
    void setRendererObject(void* object) { rendererObject = object; }

private:
    TrackEntry* newEntry(size_t trackIndex, Animation* animation, bool loop, TrackEntry* last);
    void setCurrent(size_t index, TrackEntry* entry);
    bool updateMixingFrom(TrackEntry* to, float delta);
    void applyMixingFrom(TrackEntry* to, Skeleton& skeleton, MixBlend blend);
    void queueEvents(TrackEntry* entry, float animationTime);
    void disposeNext(TrackEntry* entry);
    void queue(EventType type, TrackEntry* entry, Event* event = nullptr);
    void drain();

    struct Note {
        EventType type;
        TrackEntry* entry;
        Event* event;
    };
    AnimationStateData* data;
    Vector<TrackEntry*> tracks;
    Vector<Event*> events;
    std::vector<Note> notes;
    std::vector<TrackEntry*> disposed;
    bool draining = false;
    AnimationStateListener listener = nullptr;
    void* rendererObject = nullptr;
    float timeScale = 1;
};

// ---- Clipping ----

// Clips triangles against the polygon of a clipping attachment, from the slot that shows it to
// its end slot. The polygon is taken as convex (a concave one clips to its convex hull).
class SkeletonClipping {
public:
    size_t clipStart(Slot& slot, ClippingAttachment* clip);
    void clipEnd(Slot& slot);
    void clipEnd();
    bool isClipping() const { return clipAttachment != nullptr; }
    void clipTriangles(float* vertices, unsigned short* triangles, size_t trianglesLength, float* uvs, size_t stride);
    void clipTriangles(Vector<float>& vertices, Vector<unsigned short>& triangles, Vector<float>& uvs, size_t stride)
    {
        clipTriangles(vertices.buffer(), triangles.buffer(), triangles.size(), uvs.buffer(), stride);
    }
    Vector<float>& getClippedVertices() { return clippedVertices; }
    Vector<unsigned short>& getClippedTriangles() { return clippedTriangles; }
    Vector<float>& getClippedUVs() { return clippedUVs; }

private:
    ClippingAttachment* clipAttachment = nullptr;
    Vector<float> polygon, scratch, work, clippedVertices, clippedUVs;
    Vector<unsigned short> clippedTriangles;
};

// ---- File access: every file the runtime reads passes through here ----

class SpineExtension {
public:
    virtual ~SpineExtension() = default;
    // The file's bytes in a buffer from new[] (the caller delete[]s it), or null.
    char* readFile(const String& path, int* length) { return _readFile(path, length); }

protected:
    virtual char* _readFile(const String& path, int* length) = 0;
};

// Reads through the platform file layer.
class DefaultSpineExtension : public SpineExtension {
protected:
    char* _readFile(const String& path, int* length) override;
};

// The extension in use: set with setExtension, else the one getDefaultExtension makes (a
// program may provide its own getDefaultExtension).
SpineExtension* getDefaultExtension();
SpineExtension* getExtension();
void setExtension(SpineExtension* extension);

}  // namespace spine

#endif
