// The JSON skeleton form (version 4.0) read with RapidJSON.
#include "SkeletonFile.h"

#include "spine/spine.h"

#include <rapidjson/document.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace spine {

namespace {

using JValue = rapidjson::Value;

// Turns the text of a JSON skeleton into a SkeletonData, or into a null result with a message in
// error. SkeletonJson parses the text and hands the document to a JsonReader built for that one
// load, which fills the data in the order bones, slots, skins, linked meshes, events, animations,
// because later parts look up earlier ones by name. The json helpers treat a missing or mistyped
// scalar as its default, while broken lists, unknown names and bad indices throw JsonFault.
// readSkeletonData catches that fault and drops the half-built data.
struct JsonFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Slots of all draw-order keys of a file together (16 M: far past any real skeleton).
constexpr size_t kJsonMostDrawOrderSlots = size_t(1) << 24;

// Returns null for a value that is not an object as well as for a missing key, so the typed
// getters below can be called on any value and then give their fallback.
const JValue* jsonMember(const JValue& v, const char* key)
{
    if (!v.IsObject())
        return nullptr;
    auto it = v.FindMember(key);
    return it == v.MemberEnd() ? nullptr : &it->value;
}

// A member of the wrong type counts as missing: "x": "5" gives the fallback, not 5 and not an
// error.
float jsonFloat(const JValue& v, const char* key, float fallback)
{
    const JValue* m = jsonMember(v, key);
    return m && m->IsNumber() ? m->GetFloat() : fallback;
}

// RapidJSON stores 3.0 as a double, for which IsInt is false, so a whole number written with a
// decimal point also gives the fallback.
int jsonInt(const JValue& v, const char* key, int fallback)
{
    const JValue* m = jsonMember(v, key);
    return m && m->IsInt() ? m->GetInt() : fallback;
}

bool jsonBool(const JValue& v, const char* key, bool fallback)
{
    const JValue* m = jsonMember(v, key);
    return m && m->IsBool() ? m->GetBool() : fallback;
}

String jsonString(const JValue& v, const char* key, const char* fallback)
{
    // The text is copied out of the document with its stored length, so the result does not depend
    // on the document staying alive.
    const JValue* m = jsonMember(v, key);
    return m && m->IsString() ? String(std::string(m->GetString(), m->GetStringLength())) : String(fallback);
}

// "rrggbbaa" or "rrggbb" (alpha then 1).
Color jsonColor(const JValue& v, const char* key, Color fallback, bool withAlpha = true)
{
    // A missing or non-string colour gives the fallback, but a string of the wrong length throws.
    // With withAlpha false exactly six digits are accepted; with it true, six or eight.
    const JValue* m = jsonMember(v, key);
    if (!m || !m->IsString())
        return fallback;
    const std::string text(m->GetString(), m->GetStringLength());
    const size_t digits = withAlpha ? 8 : 6;
    if (text.size() != digits && !(withAlpha && text.size() == 6))
        throw JsonFault("bad colour \"" + text + "\"");
    // strtoul stops at the first character it cannot read as hex. For "ff80zz" end points at the
    // first z rather than at the terminator, and the colour is refused.
    char* end = nullptr;
    const unsigned long n = std::strtoul(text.c_str(), &end, 16);
    if (*end)
        throw JsonFault("bad colour \"" + text + "\"");
    Color c;
    // Six digits are moved up one byte and given full alpha: "ff8000" reads as 0xff8000 and
    // becomes 0xff8000ff.
    c.setFromRGBA8888(text.size() == 8 ? (uint32_t)n : ((uint32_t)n << 8) | 0xff);
    return c;
}

// A missing key gives an empty list, which callers use for optional data. A key that is present
// must be a list of numbers only, since a skipped entry would shift the ones after it. Each number
// is multiplied by scale.
Vector<float> jsonFloats(const JValue& v, const char* key, float scale)
{
    Vector<float> out;
    const JValue* m = jsonMember(v, key);
    if (!m)
        return out;
    if (!m->IsArray())
        throw JsonFault(std::string("\"") + key + "\" is not a list");
    for (const JValue& e : m->GetArray()) {
        if (!e.IsNumber())
            throw JsonFault(std::string("\"") + key + "\" holds a non-number");
        out.add(e.GetFloat() * scale);
    }
    return out;
}

Vector<unsigned short> jsonShorts(const JValue& v, const char* key)
{
    Vector<unsigned short> out;
    const JValue* m = jsonMember(v, key);
    if (!m)
        return out;
    if (!m->IsArray())
        throw JsonFault(std::string("\"") + key + "\" is not a list");
    for (const JValue& e : m->GetArray()) {
        // IsUint turns away negative numbers and fractions, and the second test keeps the cast
        // below from wrapping: 65535 passes, while 65536 would otherwise become index 0.
        if (!e.IsUint() || e.GetUint() > 0xffff)
            throw JsonFault(std::string("\"") + key + "\" holds a bad index");
        out.add((unsigned short)e.GetUint());
    }
    return out;
}

// A whole number from 0 to below `limit` (what a float of the file may hold instead).
bool jsonWhole(float f, size_t limit, size_t& out)
{
    // The range is tested before the cast, because converting a float outside the range of size_t
    // is undefined. Written as a negated test it also refuses NaN, and a limit of 0 refuses every
    // value.
    if (!(f >= 0 && f < (float)limit))
        return false;
    out = (size_t)f;
    // Converting back exposes a fraction: 2.5 is cut to 2, and 2 differs from 2.5, so the result
    // is false.
    return (float)out == f;
}

// Unweighted vertices (two floats per vertex) or, when the list is longer, weighted ones.
void jsonVertices(const JValue& map, VertexAttachment& a, size_t verticesLength, float scale, size_t boneCount)
{
    // verticesLength counts floats, two for each vertex. It is stored first because checkTriangles
    // and the hull check read it back from the attachment.
    a.setWorldVerticesLength(verticesLength);
    // Read with a scale of 1 since a weighted list mixes positions with bone counts, bone indices
    // and weights, which must stay as they are. The positions are scaled further down, once the
    // form is known.
    Vector<float> raw = jsonFloats(map, "vertices", 1);
    if (raw.size() == verticesLength) {
        for (float& f : raw)
            f *= scale;
        a.getVertices() = std::move(raw);
        return;
    }
    // A weighted vertex is a bone count followed by bone, x, y and weight for each bone. With
    // scale 0.5, the vertex 2, 0, 10, 20, 0.5, 1, 30, 40, 0.5 puts 2, 0, 1 into bones and 5, 10,
    // 0.5, 15, 20, 0.5 into weights.
    Vector<int>& bones = a.getBones();
    Vector<float>& weights = a.getVertices();
    size_t i = 0;
    for (size_t vertex = 0; vertex < verticesLength / 2; vertex++) {
        if (i >= raw.size())
            throw JsonFault("weighted vertices end early");
        size_t count = 0;
        // The count is limited by the size of the list before it is multiplied, so count * 4
        // cannot overflow. The second test then makes sure that all four floats of each bone are
        // there before the inner loop reads them.
        if (!jsonWhole(raw[i++], raw.size() / 4 + 1, count) || i + count * 4 > raw.size())
            throw JsonFault("bad weighted vertex");
        bones.add((int)count);
        for (size_t b = 0; b < count; b++) {
            size_t bone = 0;
            // boneCount is the number of bones already in the skeleton, so the stored index always
            // names one of them.
            if (!jsonWhole(raw[i], boneCount, bone))
                throw JsonFault("weighted vertex names an unknown bone");
            bones.add((int)bone);
            weights.add(raw[i + 1] * scale);
            weights.add(raw[i + 2] * scale);
            weights.add(raw[i + 3]);
            i += 4;
        }
    }
    // Leftover floats mean the list describes more vertices than announced. This also catches a
    // list given with a vertex count of 0, where the loop does not run at all.
    if (i != raw.size())
        throw JsonFault("weighted vertices do not match the vertex count");
}

// Applies the optional "curve" of a key to the timeline. Without one, or with a string other than
// "stepped", the frame keeps what the timeline already has. valueScale must be the factor used for
// the key's values, or the control points would not fit them.
void jsonCurve(const JValue& key, CurveTimeline& t, size_t frame, float valueScale)
{
    const JValue* curve = jsonMember(key, "curve");
    if (!curve)
        return;
    if (curve->IsString()) {
        if (std::string(curve->GetString()) == "stepped")
            t.setStepped(frame);
        return;
    }
    if (!curve->IsArray())
        throw JsonFault("bad curve");
    const auto& c = curve->GetArray();
    // Each channel takes four numbers, so a two-channel translate curve needs eight. The length is
    // checked before the pointer into the list is formed; numbers beyond those needed are ignored.
    if (c.Size() < t.getChannelCount() * 4)
        throw JsonFault("curve with too few control points");
    for (size_t ch = 0; ch < t.getChannelCount(); ch++) {
        const JValue* p = &c[(rapidjson::SizeType)(ch * 4)];
        for (int k = 0; k < 4; k++)
            if (!p[k].IsNumber())
                throw JsonFault("bad curve");
        // The four numbers are time, value, time, value. Only the second and fourth are values and
        // get valueScale; the times stay unscaled.
        t.setBezier(frame, ch, p[0].GetFloat(), p[1].GetFloat() * valueScale, p[2].GetFloat(),
                    p[3].GetFloat() * valueScale);
    }
}

// Hands back the same value, so a caller can chain GetArray() onto it. RapidJSON asserts on
// GetArray() for anything but a list, hence the check first.
const JValue& jsonArray(const JValue& v, const char* what)
{
    if (!v.IsArray())
        throw JsonFault(std::string(what) + " is not a list");
    return v;
}

// A mesh that borrows its geometry from another one. The parent may stand later in the file, so
// readAttachment only notes the names here and resolveLinkedMeshes looks them up after all skins
// are read. The mesh pointer does not own the mesh.
struct JsonLinkedMesh {
    MeshAttachment* mesh;
    String skin;
    size_t slotIndex;
    String parent;
    bool inheritDeform;
};

// Holds the state of a single load. linked and drawOrderSlots build up while reading and the slot
// count is never reset, so each file needs a fresh reader. The loader is kept by reference and
// must outlive it.
class JsonReader {
public:
    JsonReader(AttachmentLoader& attachmentLoader, float lengthScale) : loader(attachmentLoader), scale(lengthScale) {}

    void read(const JValue& root, SkeletonData& data)
    {
        // Text such as [] is valid JSON and passes the parser, so the top level has to be checked
        // here.
        if (!root.IsObject())
            throw JsonFault("the file is not a JSON object");
        // The header is optional. Its position and size are stored as written, without the length
        // scale that bones and attachments get.
        if (const JValue* skel = jsonMember(root, "skeleton")) {
            data.hash = jsonString(*skel, "hash", "");
            data.version = jsonString(*skel, "spine", "");
            data.x = jsonFloat(*skel, "x", 0);
            data.y = jsonFloat(*skel, "y", 0);
            data.width = jsonFloat(*skel, "width", 0);
            data.height = jsonFloat(*skel, "height", 0);
            data.fps = jsonFloat(*skel, "fps", 30);
            data.imagesPath = jsonString(*skel, "images", "");
            data.audioPath = jsonString(*skel, "audio", "");
        }
        // Sections are fetched by key, so their order in the file does not matter, but the order
        // of these calls does: slots look up bones, and skins look up both.
        if (const JValue* bones = jsonMember(root, "bones"))
            for (const JValue& b : jsonArray(*bones, "\"bones\"").GetArray())
                readBone(b, data);
        if (const JValue* slots = jsonMember(root, "slots"))
            for (const JValue& s : jsonArray(*slots, "\"slots\"").GetArray())
                readSlot(s, data);
        // A non-empty list stops the load, so a skeleton that relies on constraints is not loaded
        // without them. An empty list passes.
        for (const char* constraint : {"ik", "transform", "path"})
            if (const JValue* c = jsonMember(root, constraint))
                if (c->IsArray() && !c->GetArray().Empty())
                    throw JsonFault(std::string("\"") + constraint + "\" constraints are not supported");
        if (const JValue* skins = jsonMember(root, "skins"))
            for (const JValue& s : jsonArray(*skins, "\"skins\"").GetArray())
                readSkin(s, data);
        // Has to run after the last skin, since a parent may be in any of them, and before the
        // animations, since readDeform takes its length limit from the vertices that a linked mesh
        // gets here.
        resolveLinkedMeshes(data);
        if (const JValue* events = jsonMember(root, "events")) {
            if (!events->IsObject())
                throw JsonFault("\"events\" is not an object");
            for (const auto& e : events->GetObject()) {
                auto* ed = new EventData(String(e.name.GetString()));
                // Volume and balance are read further down only for an event with an audio path;
                // otherwise they keep the values EventData starts with.
                data.events.add(ed);
                ed->intValue = jsonInt(e.value, "int", 0);
                ed->floatValue = jsonFloat(e.value, "float", 0);
                ed->stringValue = jsonString(e.value, "string", "");
                ed->audioPath = jsonString(e.value, "audio", "");
                if (!ed->audioPath.isEmpty()) {
                    ed->volume = jsonFloat(e.value, "volume", 1);
                    ed->balance = jsonFloat(e.value, "balance", 0);
                }
            }
        }
        if (const JValue* animations = jsonMember(root, "animations")) {
            if (!animations->IsObject())
                throw JsonFault("\"animations\" is not an object");
            for (const auto& a : animations->GetObject())
                readAnimation(String(a.name.GetString()), a.value, data);
        }
    }

private:
    void readBone(const JValue& map, SkeletonData& data)
    {
        BoneData* parent = nullptr;
        const String parentName = jsonString(map, "parent", "");
        // The parent is looked up before this bone is added, so it must stand earlier in the list
        // and a bone cannot be its own parent. An empty name means a root bone.
        if (!parentName.isEmpty() && !(parent = data.findBone(parentName)))
            throw JsonFault("parent bone not found: " + parentName.str());
        const String name = jsonString(map, "name", "");
        if (name.isEmpty())
            throw JsonFault("a bone without a name");
        // The index is the place the bone takes in data.bones, so creating and adding must stay
        // together. The bone is added before its fields are read because an unknown mode or a bad
        // colour can still throw, and data then already holds it.
        auto* b = new BoneData((int)data.bones.size(), name, parent);
        data.bones.add(b);
        // Lengths and positions take the load scale; rotation, scale factors and shear do not
        // depend on the unit and are kept as written.
        b->length = jsonFloat(map, "length", 0) * scale;
        b->x = jsonFloat(map, "x", 0) * scale;
        b->y = jsonFloat(map, "y", 0) * scale;
        b->rotation = jsonFloat(map, "rotation", 0);
        b->scaleX = jsonFloat(map, "scaleX", 1);
        b->scaleY = jsonFloat(map, "scaleY", 1);
        b->shearX = jsonFloat(map, "shearX", 0);
        b->shearY = jsonFloat(map, "shearY", 0);
        const std::string mode = jsonString(map, "transform", "normal").str();
        if (mode == "normal")
            b->transformMode = TransformMode_Normal;
        else if (mode == "onlyTranslation")
            b->transformMode = TransformMode_OnlyTranslation;
        else if (mode == "noRotationOrReflection")
            b->transformMode = TransformMode_NoRotationOrReflection;
        else if (mode == "noScale")
            b->transformMode = TransformMode_NoScale;
        else if (mode == "noScaleOrReflection")
            b->transformMode = TransformMode_NoScaleOrReflection;
        else
            throw JsonFault("unknown transform mode: " + mode);
        b->skinRequired = jsonBool(map, "skin", false);
        // Passing the bone's present colour as the fallback keeps its default when the file gives
        // none.
        b->color = jsonColor(map, "color", b->color);
    }

    void readSlot(const JValue& map, SkeletonData& data)
    {
        const String name = jsonString(map, "name", "");
        const String boneName = jsonString(map, "bone", "");
        BoneData* bone = data.findBone(boneName);
        // A missing "bone" key reads as an empty name and ends in the same error as an unknown
        // bone or a slot without a name.
        if (name.isEmpty() || !bone)
            throw JsonFault("slot bone not found: " + boneName.str());
        auto* s = new SlotData((int)data.slots.size(), name, *bone);
        data.slots.add(s);
        s->color = jsonColor(map, "color", Color());
        // The presence of the key is tested by itself, because the fallback colour could not show
        // whether a dark colour was given. It takes six digits, without alpha.
        if (jsonMember(map, "dark")) {
            s->darkColor = jsonColor(map, "dark", Color(), false);
            s->hasDark = true;
        }
        s->attachmentName = jsonString(map, "attachment", "");
        const std::string blend = jsonString(map, "blend", "normal").str();
        if (blend == "normal")
            s->blendMode = BlendMode_Normal;
        else if (blend == "additive")
            s->blendMode = BlendMode_Additive;
        else if (blend == "multiply")
            s->blendMode = BlendMode_Multiply;
        else if (blend == "screen")
            s->blendMode = BlendMode_Screen;
        else
            throw JsonFault("unknown blend mode: " + blend);
    }

    void readSkin(const JValue& map, SkeletonData& data)
    {
        const String name = jsonString(map, "name", "");
        if (name.isEmpty())
            throw JsonFault("a skin without a name");
        auto* skin = new Skin(name);
        data.skins.add(skin);
        // Linked meshes that name no skin look for their parent in this one.
        if (name == String("default"))
            data.defaultSkin = skin;
        if (const JValue* bones = jsonMember(map, "bones"))
            for (const JValue& b : jsonArray(*bones, "skin bones").GetArray()) {
                // An entry that is not a string is treated like an unknown bone, which avoids
                // calling GetString on a number or object.
                BoneData* bone = b.IsString() ? data.findBone(String(b.GetString())) : nullptr;
                if (!bone)
                    throw JsonFault("skin bone not found");
                skin->getBones().add(bone);
            }
        const JValue* attachments = jsonMember(map, "attachments");
        if (!attachments)
            return;
        if (!attachments->IsObject())
            throw JsonFault("skin attachments are not an object");
        for (const auto& slotEntry : attachments->GetObject()) {
            SlotData* slot = data.findSlot(String(slotEntry.name.GetString()));
            if (!slot || !slotEntry.value.IsObject())
                throw JsonFault(std::string("skin slot not found: ") + slotEntry.name.GetString());
            for (const auto& entry : slotEntry.value.GetObject()) {
                const String attachmentName(entry.name.GetString());
                // Null means the loader chose not to make the attachment; it is left out of the
                // skin and loading goes on. The skin files it under the entry's key, which can
                // differ from the attachment's own name.
                if (Attachment* a = readAttachment(entry.value, *skin, (size_t)slot->getIndex(), attachmentName, data))
                    skin->setAttachment((size_t)slot->getIndex(), attachmentName, a);
            }
        }
    }

    // Builds one attachment by its "type", which is "region" when missing. Until it is returned, a
    // unique_ptr holds it, so a JsonFault from a bad colour or vertex list frees it. The slot
    // index is needed only for linked meshes, the skeleton data only for bone counts and clipping
    // end slots.
    Attachment* readAttachment(const JValue& map, Skin& skin, size_t slotIndex, const String& entryName,
                               SkeletonData& data)
    {
        if (!map.IsObject())
            throw JsonFault("an attachment is not an object");
        // The defaults chain from entry key to name to path: an entry "head" that has only "name":
        // "head2" gets the path "head2" too.
        const String name = jsonString(map, "name", entryName.buffer());
        const std::string type = jsonString(map, "type", "region").str();
        const String path = jsonString(map, "path", name.buffer());
        if (type == "region") {
            RegionAttachment* r = loader.newRegionAttachment(skin, name, path);
            if (!r)
                return nullptr;
            std::unique_ptr<Attachment> guard(r);
            r->setPath(path);
            r->setX(jsonFloat(map, "x", 0) * scale);
            r->setY(jsonFloat(map, "y", 0) * scale);
            r->setScaleX(jsonFloat(map, "scaleX", 1));
            r->setScaleY(jsonFloat(map, "scaleY", 1));
            r->setRotation(jsonFloat(map, "rotation", 0));
            r->setWidth(jsonFloat(map, "width", 32) * scale);
            r->setHeight(jsonFloat(map, "height", 32) * scale);
            r->getColor() = jsonColor(map, "color", Color());
            // Works from the position, scale, rotation and size set above, so it must come after
            // them; a later change to any of these would need another call.
            r->updateOffset();
            loader.configureAttachment(r);
            return guard.release();
        }
        if (type == "mesh" || type == "linkedmesh") {
            MeshAttachment* m = loader.newMeshAttachment(skin, name, path);
            if (!m)
                return nullptr;
            std::unique_ptr<Attachment> guard(m);
            m->setPath(path);
            m->getColor() = jsonColor(map, "color", Color());
            m->setWidth(jsonFloat(map, "width", 32) * scale);
            m->setHeight(jsonFloat(map, "height", 32) * scale);
            if (type == "linkedmesh") {
                const String parent = jsonString(map, "parent", "");
                if (parent.isEmpty())
                    throw JsonFault("a linked mesh without a parent");
                // The geometry is still empty at this point, so updateUVs and configureAttachment
                // are left to resolveLinkedMeshes. An empty skin name stands for the default skin.
                linked.push_back({m, jsonString(map, "skin", ""), slotIndex, parent, jsonBool(map, "deform", true)});
                return guard.release();
            }
            // The UVs come first because their number sets the vertex count: 8 floats mean 4
            // vertices, and jsonVertices compares its list with that.
            m->getRegionUVs() = jsonFloats(map, "uvs", 1);
            jsonVertices(map, *m, m->getRegionUVs().size(), scale, data.bones.size());
            m->getTriangles() = jsonShorts(map, "triangles");
            checkTriangles(*m);
            m->getEdges() = jsonShorts(map, "edges");
            const int hull = jsonInt(map, "hull", 0);
            // The file counts hull vertices while the mesh stores floats, so a hull of 4 becomes 8
            // and needs at least 8 vertex floats. Checking in size_t first also keeps hull * 2
            // within int below.
            if (hull < 0 || (size_t)hull * 2 > m->getWorldVerticesLength())
                throw JsonFault("mesh hull longer than its vertices");
            m->setHullLength(hull * 2);
            m->updateUVs();
            loader.configureAttachment(m);
            return guard.release();
        }
        // Mesh types have returned by now; the types below state their vertex count outright. A
        // negative count becomes 0, as the cast would otherwise turn it into a huge one.
        const size_t vertexCount = (size_t)std::max(0, jsonInt(map, "vertexCount", 0));
        if (type == "boundingbox") {
            BoundingBoxAttachment* b = loader.newBoundingBoxAttachment(skin, name);
            if (!b)
                return nullptr;
            std::unique_ptr<Attachment> guard(b);
            jsonVertices(map, *b, vertexCount * 2, scale, data.bones.size());
            b->getColor() = jsonColor(map, "color", b->getColor());
            loader.configureAttachment(b);
            return guard.release();
        }
        if (type == "clipping") {
            ClippingAttachment* c = loader.newClippingAttachment(skin, name);
            if (!c)
                return nullptr;
            std::unique_ptr<Attachment> guard(c);
            const String end = jsonString(map, "end", "");
            // Slots are read before skins, so the end slot can be resolved at once. Without "end"
            // no end slot is set.
            if (!end.isEmpty()) {
                SlotData* endSlot = data.findSlot(end);
                if (!endSlot)
                    throw JsonFault("clipping end slot not found: " + end.str());
                c->setEndSlot(endSlot);
            }
            jsonVertices(map, *c, vertexCount * 2, scale, data.bones.size());
            c->getColor() = jsonColor(map, "color", c->getColor());
            loader.configureAttachment(c);
            return guard.release();
        }
        if (type == "path") {
            PathAttachment* p = loader.newPathAttachment(skin, name);
            if (!p)
                return nullptr;
            std::unique_ptr<Attachment> guard(p);
            p->setClosed(jsonBool(map, "closed", false));
            p->setConstantSpeed(jsonBool(map, "constantSpeed", true));
            jsonVertices(map, *p, vertexCount * 2, scale, data.bones.size());
            // These are distances along the path, so they take the same scale as the vertices.
            p->getLengths() = jsonFloats(map, "lengths", scale);
            loader.configureAttachment(p);
            return guard.release();
        }
        if (type == "point") {
            PointAttachment* p = loader.newPointAttachment(skin, name);
            if (!p)
                return nullptr;
            // No guard is needed while these fields are read, because jsonFloat falls back instead
            // of throwing.
            p->setX(jsonFloat(map, "x", 0) * scale);
            p->setY(jsonFloat(map, "y", 0) * scale);
            p->setRotation(jsonFloat(map, "rotation", 0));
            loader.configureAttachment(p);
            return p;
        }
        throw JsonFault("unknown attachment type: " + type);
    }

    // Needs the vertex length set by jsonVertices. With 4 vertices, indices 0 to 3 pass and 4
    // throws, so a triangle cannot point past the vertex data.
    static void checkTriangles(MeshAttachment& m)
    {
        const size_t vertexCount = m.getWorldVerticesLength() / 2;
        if (m.getTriangles().size() % 3)
            throw JsonFault("mesh triangles are not a multiple of three");
        for (unsigned short t : m.getTriangles())
            if (t >= vertexCount)
                throw JsonFault("mesh triangle names a vertex it lacks");
    }

    void resolveLinkedMeshes(SkeletonData& data)
    {
        for (JsonLinkedMesh& l : linked) {
            // If no name is given and the file has no default skin, skin is null, and the load
            // fails below with the parent's name.
            Skin* skin = l.skin.isEmpty() ? data.defaultSkin : data.findSkin(l.skin);
            Attachment* parent = skin ? skin->getAttachment(l.slotIndex, l.parent) : nullptr;
            // The exact type test is what permits the static_cast below. A mesh naming itself is
            // refused, as it would only copy its own empty geometry.
            if (!parent || !parent->getRTTI().isExactly(MeshAttachment::rtti) || parent == l.mesh)
                throw JsonFault("linked mesh parent not found: " + l.parent.str());
            auto* p = static_cast<MeshAttachment*>(parent);
            // The geometry is copied, while path, colour and size stay the linked mesh's own.
            // Copied triangles need no new check, as they come with the vertex length they were
            // checked against.
            l.mesh->getBones() = p->getBones();
            l.mesh->getVertices() = p->getVertices();
            l.mesh->setWorldVerticesLength(p->getWorldVerticesLength());
            l.mesh->getRegionUVs() = p->getRegionUVs();
            l.mesh->getTriangles() = p->getTriangles();
            l.mesh->getEdges() = p->getEdges();
            l.mesh->setHullLength(p->getHullLength());
            // With "deform" true the mesh follows the deform keys of its parent; otherwise it
            // answers only to keys of its own.
            l.mesh->setTimelineAttachment(l.inheritDeform ? p : l.mesh);
            // Must follow the copy of the region UVs, from which it computes the final ones.
            l.mesh->updateUVs();
            loader.configureAttachment(l.mesh);
        }
        linked.clear();
    }

    // Reads a curve timeline whose keys hold `names` (with `fallback` values) into a new timeline.
    template <class T>
    T* readCurveKeys(T* t, const JValue& keys, std::initializer_list<const char*> names, float fallback,
                     float valueScale)
    {
        // Takes ownership of t at once, so a bad curve in any key frees the timeline. The caller
        // gets it back only when it is complete.
        std::unique_ptr<T> guard(t);
        size_t frame = 0;
        for (const JValue& key : keys.GetArray()) {
            // There is room for two values, so names may hold at most two. They must be in the
            // order of the timeline's properties, because values are passed by position.
            float v[2] = {fallback, fallback};
            size_t i = 0;
            // The fallback is scaled as well. With scale 0.5, a translate key {"x": 10} gives 5
            // and 0.
            for (const char* n : names)
                v[i++] = jsonFloat(key, n, fallback) * valueScale;
            t->setFrame(frame, jsonFloat(key, "time", 0), v);
            jsonCurve(key, *t, frame, valueScale);
            frame++;
        }
        return guard.release();
    }

    void readAnimation(const String& name, const JValue& map, SkeletonData& data)
    {
        if (!map.IsObject())
            throw JsonFault("animation is not an object: " + name.str());
        Vector<Timeline*> timelines;
        // Deletes the timelines gathered so far if a later part of the animation throws. It refers
        // to the list, so the list must be declared before it to outlive it.
        struct Owner {
            Vector<Timeline*>& t;
            ~Owner()
            {
                for (Timeline* x : t)
                    delete x;
            }
        } owner{timelines};

        if (const JValue* bones = jsonMember(map, "bones")) {
            if (!bones->IsObject())
                throw JsonFault("animation bones are not an object");
            for (const auto& boneEntry : bones->GetObject()) {
                BoneData* bone = data.findBone(String(boneEntry.name.GetString()));
                if (!bone || !boneEntry.value.IsObject())
                    throw JsonFault(std::string("animation bone not found: ") + boneEntry.name.GetString());
                for (const auto& tl : boneEntry.value.GetObject()) {
                    const std::string type = tl.name.GetString();
                    const JValue& keys = jsonArray(tl.value, "bone timeline");
                    const size_t n = keys.GetArray().Size();
                    // Skips a timeline without keys before its type is looked at, so an unknown
                    // type is an error only if it has keys.
                    if (n == 0)
                        continue;
                    using P = BoneTimeline::Property;
                    // Builds one bone timeline from keys and hands it to timelines. Scale types
                    // pass a fallback of 1 and the others 0, so a missing value means no change;
                    // only the translate types pass the length scale.
                    auto make = [&](std::vector<P> props, std::initializer_list<const char*> names, float fallback,
                                    float valueScale) {
                        timelines.add(readCurveKeys(new BoneTimeline(n, bone->getIndex(), std::move(props)), keys,
                                                    names, fallback, valueScale));
                    };
                    if (type == "rotate")
                        make({P::Rotate}, {"value"}, 0, 1);
                    else if (type == "translate")
                        make({P::X, P::Y}, {"x", "y"}, 0, scale);
                    else if (type == "translatex")
                        make({P::X}, {"value"}, 0, scale);
                    else if (type == "translatey")
                        make({P::Y}, {"value"}, 0, scale);
                    else if (type == "scale")
                        make({P::ScaleX, P::ScaleY}, {"x", "y"}, 1, 1);
                    else if (type == "scalex")
                        make({P::ScaleX}, {"value"}, 1, 1);
                    else if (type == "scaley")
                        make({P::ScaleY}, {"value"}, 1, 1);
                    else if (type == "shear")
                        make({P::ShearX, P::ShearY}, {"x", "y"}, 0, 1);
                    else if (type == "shearx")
                        make({P::ShearX}, {"value"}, 0, 1);
                    else if (type == "sheary")
                        make({P::ShearY}, {"value"}, 0, 1);
                    else
                        throw JsonFault("unknown bone timeline: " + type);
                }
            }
        }
        if (const JValue* slots = jsonMember(map, "slots")) {
            if (!slots->IsObject())
                throw JsonFault("animation slots are not an object");
            for (const auto& slotEntry : slots->GetObject()) {
                SlotData* slot = data.findSlot(String(slotEntry.name.GetString()));
                if (!slot || !slotEntry.value.IsObject())
                    throw JsonFault(std::string("animation slot not found: ") + slotEntry.name.GetString());
                for (const auto& tl : slotEntry.value.GetObject())
                    readSlotTimeline(tl.name.GetString(), jsonArray(tl.value, "slot timeline"), *slot, timelines);
            }
        }
        if (const JValue* deform = jsonMember(map, "deform"))
            readDeform(*deform, data, timelines);
        // Both spellings are accepted; if a file has both, "drawOrder" is used.
        const JValue* drawOrder = jsonMember(map, "drawOrder");
        if (!drawOrder)
            drawOrder = jsonMember(map, "draworder");
        if (drawOrder)
            readDrawOrder(jsonArray(*drawOrder, "draw order"), data, timelines);
        if (const JValue* events = jsonMember(map, "events")) {
            const auto& keys = jsonArray(*events, "animation events").GetArray();
            auto* t = new EventTimeline(keys.Size());
            timelines.add(t);
            size_t frame = 0;
            for (const JValue& key : keys) {
                EventData* ed = data.findEvent(jsonString(key, "name", ""));
                if (!ed)
                    throw JsonFault("event not found: " + jsonString(key, "name", "").str());
                auto* e = new Event(jsonFloat(key, "time", 0), *ed);
                // Values missing from the key come from the event's definition: if that says int
                // 5, a key without "int" also gives 5.
                e->intValue = jsonInt(key, "int", ed->getIntValue());
                e->floatValue = jsonFloat(key, "float", ed->getFloatValue());
                e->stringValue = jsonString(key, "string", ed->getStringValue().buffer());
                if (!ed->getAudioPath().isEmpty()) {
                    e->volume = jsonFloat(key, "volume", 1);
                    e->balance = jsonFloat(key, "balance", 0);
                }
                t->setFrame(frame++, e);
            }
        }
        // The animation lasts as long as its longest timeline, and 0 if it has none.
        float duration = 0;
        for (Timeline* t : timelines)
            duration = std::max(duration, t->getDuration());
        data.animations.add(new Animation(name, std::move(timelines), duration));
        // The animation now has the timelines, so the list must be empty before Owner runs, or
        // they would be deleted under it.
        timelines.clear();
    }

    void readSlotTimeline(const std::string& type, const JValue& keys, SlotData& slot, Vector<Timeline*>& timelines)
    {
        const size_t n = keys.GetArray().Size();
        if (n == 0)
            return;
        if (type == "attachment") {
            auto* t = new AttachmentTimeline(n, slot.getIndex());
            timelines.add(t);
            size_t frame = 0;
            // A name that is missing or null in the file is passed on as an empty string.
            for (const JValue& key : keys.GetArray())
                t->setFrame(frame++, jsonFloat(key, "time", 0), jsonString(key, "name", ""));
            return;
        }
        // The type name decides which channels exist: rgba has 4, rgb 3, alpha 1, rgba2 7 and rgb2
        // 6. Anything else leaves both rgb and alpha false and is refused.
        const bool rgb = type == "rgba" || type == "rgb" || type == "rgba2" || type == "rgb2";
        const bool alpha = type == "rgba" || type == "alpha" || type == "rgba2";
        const bool dark = type == "rgba2" || type == "rgb2";
        if (!rgb && !alpha)
            throw JsonFault("unknown slot timeline: " + type);
        auto* t = new ColorTimeline(n, slot.getIndex(), rgb, alpha, dark);
        // Added before the keys are read, so that the list's owner in readAnimation frees it if a
        // colour or curve throws.
        timelines.add(t);
        size_t frame = 0;
        for (const JValue& key : keys.GetArray()) {
            // Sized for rgba2, the largest case. The order is light red, green, blue, then alpha
            // if present, then dark red, green, blue, and it has to match the channel order of the
            // curves.
            float v[7];
            size_t i = 0;
            if (type == "alpha")
                v[i++] = jsonFloat(key, "value", 1);
            else {
                const bool two = dark;
                // Two-colour types keep the light colour under "light" instead of "color". Types
                // without alpha accept only six digits.
                const Color light = jsonColor(key, two ? "light" : "color", Color(), type != "rgb" && type != "rgb2");
                v[i++] = light.r, v[i++] = light.g, v[i++] = light.b;
                if (alpha)
                    v[i++] = light.a;
                if (two) {
                    const Color d = jsonColor(key, "dark", Color(), false);
                    v[i++] = d.r, v[i++] = d.g, v[i++] = d.b;
                }
            }
            t->setFrame(frame, jsonFloat(key, "time", 0), v);
            jsonCurve(key, *t, frame, 1);
            frame++;
        }
    }

    void readDeform(const JValue& deform, SkeletonData& data, Vector<Timeline*>& timelines)
    {
        if (!deform.IsObject())
            throw JsonFault("deform is not an object");
        for (const auto& skinEntry : deform.GetObject()) {
            Skin* skin = data.findSkin(String(skinEntry.name.GetString()));
            if (!skin || !skinEntry.value.IsObject())
                throw JsonFault(std::string("deform skin not found: ") + skinEntry.name.GetString());
            for (const auto& slotEntry : skinEntry.value.GetObject()) {
                SlotData* slot = data.findSlot(String(slotEntry.name.GetString()));
                if (!slot || !slotEntry.value.IsObject())
                    throw JsonFault(std::string("deform slot not found: ") + slotEntry.name.GetString());
                for (const auto& entry : slotEntry.value.GetObject()) {
                    Attachment* a = skin->getAttachment((size_t)slot->getIndex(), String(entry.name.GetString()));
                    // Any attachment with vertices can be deformed, not just meshes, so this tests
                    // for the base type, which also makes the cast below valid.
                    if (!a || !a->getRTTI().instanceOf(VertexAttachment::rtti))
                        throw JsonFault(std::string("deform attachment not found: ") + entry.name.GetString());
                    auto* va = static_cast<VertexAttachment*>(a);
                    const bool weighted = !va->getBones().empty();
                    // Weighted vertices store x, y and weight for each bone, but a deform moves
                    // only x and y. Two vertices with two bones each hold 12 floats and take 8
                    // deform floats.
                    const size_t length = weighted ? va->getVertices().size() / 3 * 2 : va->getVertices().size();
                    const auto& keys = jsonArray(entry.value, "deform keys").GetArray();
                    if (keys.Empty())
                        continue;
                    auto* t = new DeformTimeline(keys.Size(), slot->getIndex(), va);
                    timelines.add(t);
                    size_t frame = 0;
                    for (const JValue& key : keys) {
                        Vector<float> given = jsonFloats(key, "vertices", scale);
                        const int start = jsonInt(key, "offset", 0);
                        // A key may give only part of the deform, starting at "offset". With a
                        // length of 8, two floats at offset 6 fit, while four would reach 10 and
                        // throw. The sign is tested before the cast to size_t.
                        if (start < 0 || (size_t)start + given.size() > length)
                            throw JsonFault("deform vertices out of range");
                        t->setVertices(frame, jsonFloat(key, "time", 0), std::move(given), (size_t)start);
                        jsonCurve(key, *t, frame, 1);
                        frame++;
                    }
                }
            }
        }
    }

    // Turns moves of single slots into a whole order for each key, where order[i] is the setup
    // index of the slot drawn at place i. With four slots and slot 0 moved by 2, the result is 1,
    // 2, 0, 3. A key without "offsets" passes an empty order.
    void readDrawOrder(const JValue& keys, SkeletonData& data, Vector<Timeline*>& timelines)
    {
        const size_t n = keys.GetArray().Size();
        auto* t = new DrawOrderTimeline(n);
        timelines.add(t);
        const size_t slotCount = data.slots.size();
        size_t frame = 0;
        for (const JValue& key : keys.GetArray()) {
            Vector<int> order;
            if (const JValue* offsets = jsonMember(key, "offsets")) {
                // Each key holds the whole order: a few bytes of offsets could otherwise ask
                // for slots times keys without end.
                drawOrderSlots += slotCount;
                // Tested before the order is allocated. The count runs over all animations of the
                // file: with 100 slots, 167772 such keys fit and the next one throws.
                if (drawOrderSlots > kJsonMostDrawOrderSlots)
                    throw JsonFault("more draw order keys than a skeleton holds");
                order.assign(slotCount, -1);
                Vector<int> unchanged;
                size_t original = 0;
                for (const JValue& o : jsonArray(*offsets, "draw order offsets").GetArray()) {
                    SlotData* slot = data.findSlot(jsonString(o, "slot", ""));
                    if (!slot)
                        throw JsonFault("draw order slot not found");
                    const size_t index = (size_t)slot->getIndex();
                    // Entries must come in rising slot order. original has already moved past the
                    // last slot placed, so naming a slot twice fails here too.
                    if (index < original)
                        throw JsonFault("draw order offsets out of order");
                    while (original != index)
                        unchanged.add((int)original++);
                    const long target = (long)original + jsonInt(o, "offset", 0);
                    // The offset is relative to the slot's setup place. The range must be tested
                    // before order is read at target; a value other than -1 there means another
                    // slot has taken the place.
                    if (target < 0 || target >= (long)slotCount || order[(size_t)target] != -1)
                        throw JsonFault("draw order offset out of range");
                    order[(size_t)target] = (int)original++;
                }
                while (original < slotCount)
                    unchanged.add((int)original++);
                // Free places are filled from the back with the last unmoved slot first, which
                // keeps the unmoved slots in their setup order. Every slot is either placed or
                // listed in unchanged, so the two numbers match.
                size_t u = unchanged.size();
                for (size_t i = slotCount; i-- > 0;)
                    if (order[i] == -1) {
                        if (u == 0)
                            throw JsonFault("bad draw order");
                        order[i] = unchanged[--u];
                    }
            }
            t->setFrame(frame++, jsonFloat(key, "time", 0), std::move(order));
        }
    }

    AttachmentLoader& loader;
    float scale;
    // Order entries requested so far by the whole file, held against kJsonMostDrawOrderSlots.
    size_t drawOrderSlots = 0;
    std::vector<JsonLinkedMesh> linked;
};

}  // namespace

// Makes its own loader for the atlas, and the destructor deletes it. The other constructor only
// borrows the caller's loader, which must stay alive as long as this object reads.
SkeletonJson::SkeletonJson(Atlas* atlas) : loader(new AtlasAttachmentLoader(atlas)), ownsLoader(true) {}
SkeletonJson::SkeletonJson(AttachmentLoader* attachmentLoader) : loader(attachmentLoader), ownsLoader(false) {}

SkeletonJson::~SkeletonJson()
{
    if (ownsLoader)
        delete loader;
}

// Returns data the caller owns, or null with the reason in error, which is cleared at the start of
// each call. The text needs no terminator, as its length is passed to the parser.
SkeletonData* SkeletonJson::readSkeletonData(const char* json, size_t length)
{
    error = String();
    if (!loader) {
        error = "no attachment loader";
        return nullptr;
    }
    rapidjson::Document doc;
    doc.Parse(json, length);
    if (doc.HasParseError()) {
        error = "JSON does not parse at offset " + std::to_string(doc.GetErrorOffset());
        return nullptr;
    }
    auto data = std::make_unique<SkeletonData>();
    try {
        // Only JsonFault becomes a message; other exceptions, such as running out of memory, pass
        // to the caller. Either way the unique_ptr frees the partly filled data.
        JsonReader(*loader, scale).read(doc, *data);
    } catch (const JsonFault& fault) {
        error = fault.what();
        return nullptr;
    }
    return data.release();
}

SkeletonData* SkeletonJson::readSkeletonDataFile(const String& path)
{
    // The callback sends the bytes it is given through readSkeletonData, so they meet the same
    // checks as text passed in directly. It captures this and uses the loader and scale set on
    // this object.
    return readSkeletonFile(path, error,
                            [this](const char* bytes, size_t length) { return readSkeletonData(bytes, length); });
}

}  // namespace spine
