// The binary skeleton form (version 4.0): big-endian numbers, variable-length integers and a
// table of shared strings.
#include "SkeletonFile.h"

#include "spine/spine.h"

#include <cstring>
#include <memory>
#include <stdexcept>

namespace spine {

namespace {

// Parses a skeleton from a block of bytes into a new SkeletonData. A cursor hands out
// bounds-checked values, and a reader walks the file once, front to back: header, shared strings,
// bones, slots, skins, events, animations. Later sections refer to earlier ones by index, so that
// order cannot change, and a field that is misread shifts everything after it. Bad input at any
// depth throws BinaryFault, which the public entry point turns into an error text and a null
// result.
struct BinaryFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The values are the type bytes stored in the file, which readAttachment switches on, so the order
// of the names is part of the format.
enum : int { kBinRegion = 0, kBinBoundingBox, kBinMesh, kBinLinkedMesh, kBinPath, kBinPoint, kBinClipping };
// Also file values: the byte after a key that readCurve switches on.
enum : int { kBinCurveLinear = 0, kBinCurveStepped, kBinCurveBezier };
// Slots of all draw-order keys of a file together (16 M: far past any real skeleton).
constexpr size_t kBinMostDrawOrderSlots = size_t(1) << 24;

// A forward-only cursor over the caller's buffer. It copies nothing up front, so the buffer must
// outlive it. The invariant is p <= end: reads either go through readByte or check the remaining
// length before they move p.
class BinaryInput {
public:
    BinaryInput(const unsigned char* bytes, size_t length) : p(bytes), end(bytes + length) {}

    int readByte()
    {
        // The multi-byte numbers are built from this method, so this one test also stops an int,
        // float or varint that is cut off halfway.
        if (p >= end)
            throw BinaryFault("the file ends early");
        return *p++;
    }
    bool readBool() { return readByte() != 0; }
    // Most significant byte first, whatever the byte order of the machine: 00 00 01 2C gives 300.
    // The sum is kept unsigned so that shifting into the top bit is well defined.
    int32_t readInt()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; i++)
            v = (v << 8) | (uint32_t)readByte();
        return (int32_t)v;
    }
    float readFloat()
    {
        const int32_t bits = readInt();
        float f;
        // Copies the bit pattern instead of converting the number: 0x3F800000 becomes 1.0, not
        // 1065353216. A pointer cast would break the aliasing rules.
        std::memcpy(&f, &bits, 4);
        return f;
    }
    // Seven bits per byte, lowest group first, with the top bit meaning that more follow: AC 02
    // gives 0x2C + (2 << 7) = 300. With optimizePositive a five-byte value can set bit 31 and come
    // out negative, which is why callers that use it as an index or mode test for < 0.
    int readVarint(bool optimizePositive)
    {
        uint32_t result = 0;
        // Shifts 0, 7, 14, 21 and 28 allow five bytes at most, enough for 32 bits. A continuation
        // bit on the fifth byte is ignored, so bad data cannot push the shift past the width of
        // the type.
        for (int shift = 0; shift < 35; shift += 7) {
            const int b = readByte();
            result |= (uint32_t)(b & 0x7f) << shift;
            if (!(b & 0x80))
                break;
        }
        // Undoes zigzag coding, where the lowest bit carries the sign: 0, 1, 2, 3 become 0, -1, 1,
        // -2. For an odd value the mask is all ones and flips the bits; for an even one it is
        // zero.
        if (!optimizePositive)
            result = (result >> 1) ^ (uint32_t) - (int32_t)(result & 1);
        return (int)result;
    }
    // A count that cannot exceed what is left of the file (each item takes a byte at least).
    size_t readCount()
    {
        // The extra one in the limit is for strings, whose count is their length plus one: a
        // 3-byte string that ends the file has count 4 with 3 bytes left. The limit also keeps a
        // forged count from driving huge loops or allocations.
        const int n = readVarint(true);
        if (n < 0 || (size_t)n > (size_t)(end - p) + 1)
            throw BinaryFault("a count runs past the end of the file");
        return (size_t)n;
    }
    // Null (0), empty (1) or length - 1 bytes of UTF-8.
    bool readString(String& out)
    {
        // The return value tells null from empty, as both leave out without text. The event reader
        // depends on this to know whether volume and balance follow.
        const size_t n = readCount();
        if (n == 0) {
            out = String();
            return false;
        }
        // readCount allows for one byte more than is left, so the exact length is tested again
        // before the bytes are copied.
        if (n - 1 > (size_t)(end - p))
            throw BinaryFault("a string runs past the end of the file");
        out = String(std::string((const char*)p, n - 1));
        p += n - 1;
        return true;
    }
    String readString()
    {
        String s;
        readString(s);
        return s;
    }
    Color readColor()
    {
        Color c;
        c.setFromRGBA8888((uint32_t)readInt());
        return c;
    }
    bool atEnd() const { return p == end; }

private:
    const unsigned char* p;
    const unsigned char* end;
};

// A linked mesh waiting for its parent. The parent may sit in a skin that comes later in the file,
// so it is kept by name and looked up once the skins have been read.
struct BinaryLinkedMesh {
    MeshAttachment* mesh;
    String skin;
    size_t slotIndex;
    String parent;
    bool inheritDeform;
};

// Holds the state of one parse: the string table, the nonessential flag, the pending linked meshes
// and the draw-order total. Nothing resets the strings or the total, so a reader serves a single
// file; readSkeletonData makes a fresh one for each call.
class BinaryReader {
public:
    BinaryReader(AttachmentLoader& attachmentLoader, float lengthScale) : loader(attachmentLoader), scale(lengthScale)
    {
    }

    void read(BinaryInput& in, SkeletonData& data)
    {
        // The first int read forms the low half of the 64-bit hash. Declarators in one statement
        // are evaluated left to right, so the two reads keep file order. A hash of zero leaves
        // data.hash as it was.
        const uint32_t low = (uint32_t)in.readInt(), high = (uint32_t)in.readInt();
        if (low || high) {
            char hex[24];
            std::snprintf(hex, sizeof hex, "%llx", ((unsigned long long)high << 32) | low);
            data.hash = hex;
        }
        data.version = in.readString();
        if (data.version.length() < 2 || data.version.str().compare(0, 2, "4.") != 0)
            throw BinaryFault("not a skeleton of version 4: \"" + data.version.str() + "\"");
        data.x = in.readFloat();
        data.y = in.readFloat();
        data.width = in.readFloat();
        data.height = in.readFloat();
        // This flag decides whether optional fields exist in the header, in bones and in several
        // attachment types. Each such field must be read under the same test, or the cursor drifts
        // from the data.
        nonessential = in.readBool();
        if (nonessential) {
            data.fps = in.readFloat();
            data.imagesPath = in.readString();
            data.audioPath = in.readString();
        }
        // The count is read once, in the loop's initialiser. The table must be complete before the
        // slots, as stringRef looks names up in it.
        for (size_t i = 0, n = in.readCount(); i < n; i++)
            strings.push_back(in.readString());

        for (size_t i = 0, n = in.readCount(); i < n; i++) {
            const String name = in.readString();
            // The first bone is the root and has no parent index in the file. For the others
            // bone() tests against the bones added so far, so a parent must come before its child:
            // bone 3 may name 0 to 2, and a cycle cannot arise.
            BoneData* parent = i == 0 ? nullptr : bone(data, in.readVarint(true));
            auto* b = new BoneData((int)i, name, parent);
            data.bones.add(b);
            b->rotation = in.readFloat();
            b->x = in.readFloat() * scale;
            b->y = in.readFloat() * scale;
            b->scaleX = in.readFloat();
            b->scaleY = in.readFloat();
            b->shearX = in.readFloat();
            b->shearY = in.readFloat();
            b->length = in.readFloat() * scale;
            const int mode = in.readVarint(true);
            // Checked before the cast, so that the enum never holds a value without a name. The
            // test relies on TransformMode_NoScaleOrReflection being the last mode.
            if (mode < 0 || mode > TransformMode_NoScaleOrReflection)
                throw BinaryFault("unknown transform mode");
            b->transformMode = (TransformMode)mode;
            b->skinRequired = in.readBool();
            if (nonessential)
                b->color = in.readColor();
        }
        for (size_t i = 0, n = in.readCount(); i < n; i++) {
            const String name = in.readString();
            BoneData* b = bone(data, in.readVarint(true));
            auto* s = new SlotData((int)i, name, *b);
            data.slots.add(s);
            s->color = in.readColor();
            const int32_t dark = in.readInt();
            // All bits set means that the slot has no dark colour. Otherwise the int is 00RRGGBB,
            // moved up a byte to make room for full alpha: 0x00336699 becomes 0x336699FF.
            if (dark != -1) {
                s->darkColor.setFromRGBA8888(((uint32_t)dark << 8) | 0xff);
                s->hasDark = true;
            }
            s->attachmentName = stringRef(in);
            const int blend = in.readVarint(true);
            if (blend < 0 || blend > BlendMode_Screen)
                throw BinaryFault("unknown blend mode");
            s->blendMode = (BlendMode)blend;
        }
        // The three counts have to be consumed even when they are zero. A nonzero one ends the
        // load, because the records behind it are not parsed and the position of the next section
        // would be unknown.
        for (int constraintKind = 0; constraintKind < 3; constraintKind++)
            if (in.readCount() != 0)
                throw BinaryFault("constraints are not supported");

        // A default skin, when there is one, takes index 0 ahead of the named skins. Deform
        // timelines refer to skins by this index, so the order of adding matters.
        if (Skin* defaults = readSkin(in, data, true)) {
            data.defaultSkin = defaults;
            data.skins.add(defaults);
        }
        for (size_t i = 0, n = in.readCount(); i < n; i++)
            readSkin(in, data, false);
        // Runs after the last skin, when any parent can be found, and before the animations, whose
        // deform timelines need the final vertices to work out their length.
        resolveLinkedMeshes(data);

        for (size_t i = 0, n = in.readCount(); i < n; i++) {
            auto* e = new EventData(stringRef(in));
            data.events.add(e);
            e->intValue = in.readVarint(false);
            e->floatValue = in.readFloat();
            e->stringValue = in.readString();
            // Volume and balance are in the file only when the audio path is not null.
            if (in.readString(e->audioPath)) {
                e->volume = in.readFloat();
                e->balance = in.readFloat();
            }
        }
        // The name is an argument, so it is read before the body of readAnimation starts.
        for (size_t i = 0, n = in.readCount(); i < n; i++)
            readAnimation(in, in.readString(), data);
    }

private:
    // Turns a file index into a bone or throws. During the bone section the list is still growing,
    // so the check also rejects references to later bones.
    static BoneData* bone(SkeletonData& data, int index)
    {
        if (index < 0 || (size_t)index >= data.bones.size())
            throw BinaryFault("unknown bone index");
        return data.bones[(size_t)index];
    }
    static size_t slotIndex(SkeletonData& data, int index)
    {
        if (index < 0 || (size_t)index >= data.slots.size())
            throw BinaryFault("unknown slot index");
        return (size_t)index;
    }
    // Indices are one-based so that 0 can stand for no string: index 1 is strings[0], and an index
    // equal to the table size is still valid.
    String stringRef(BinaryInput& in)
    {
        const int index = in.readVarint(true);
        if (index == 0)
            return String();
        if (index < 0 || (size_t)index > strings.size())
            throw BinaryFault("unknown string index");
        return strings[(size_t)index - 1];
    }

    // Reads one skin. The default skin has no name, bone list or constraint counts, and a slot
    // count of zero means that it is absent, giving null. A named skin exists even when it is
    // empty.
    Skin* readSkin(BinaryInput& in, SkeletonData& data, bool defaultSkin)
    {
        Skin* skin;
        size_t slotCount;
        if (defaultSkin) {
            slotCount = in.readCount();
            if (slotCount == 0)
                return nullptr;
            skin = new Skin("default");
        } else {
            skin = new Skin(stringRef(in));
            data.skins.add(skin);
            for (size_t i = 0, n = in.readCount(); i < n; i++)
                skin->getBones().add(bone(data, in.readVarint(true)));
            for (int constraintKind = 0; constraintKind < 3; constraintKind++)
                if (in.readCount() != 0)
                    throw BinaryFault("constraints are not supported");
            slotCount = in.readCount();
        }
        // The default skin is not in data.skins until read() adds it, so the guard frees it if a
        // later read throws. A named skin has already been added, and guarding it too would give
        // it two owners.
        std::unique_ptr<Skin> guard(defaultSkin ? skin : nullptr);
        for (size_t i = 0; i < slotCount; i++) {
            const size_t slot = slotIndex(data, in.readVarint(true));
            for (size_t ii = 0, n = in.readCount(); ii < n; ii++) {
                const String name = stringRef(in);
                // Null means that the loader declined the attachment. Its bytes have been consumed
                // by then, so the loop simply goes on with the next entry.
                if (Attachment* a = readAttachment(in, data, *skin, slot, name))
                    skin->setAttachment(slot, name, a);
            }
        }
        guard.release();
        return skin;
    }

    // Fills one of two layouts. Unweighted: bones stays empty and vertices holds x, y pairs.
    // Weighted: bones holds a count and then that many indices per vertex, and vertices holds x,
    // y, weight for each influence. A vertex with two bones thus adds 3 entries to bones and 6
    // floats to vertices. World length is two per vertex in both.
    void readVertices(BinaryInput& in, VertexAttachment& a, size_t vertexCount, SkeletonData& data)
    {
        a.setWorldVerticesLength(vertexCount * 2);
        if (!in.readBool()) {
            for (size_t i = 0; i < vertexCount * 2; i++)
                a.getVertices().add(in.readFloat() * scale);
            return;
        }
        for (size_t i = 0; i < vertexCount; i++) {
            const size_t boneCount = in.readCount();
            a.getBones().add((int)boneCount);
            for (size_t b = 0; b < boneCount; b++) {
                a.getBones().add(bone(data, in.readVarint(true))->getIndex());
                a.getVertices().add(in.readFloat() * scale);
                a.getVertices().add(in.readFloat() * scale);
                // The weight is a share, not a length, so it is not scaled.
                a.getVertices().add(in.readFloat());
            }
        }
    }

    static Vector<unsigned short> readShorts(BinaryInput& in)
    {
        Vector<unsigned short> out;
        for (size_t i = 0, n = in.readCount(); i < n; i++) {
            // The high byte is read in a statement of its own because the operands of | have no
            // fixed order, and two reads in one expression could swap the bytes. 01 2C gives 300.
            const int hi = in.readByte();
            out.add((unsigned short)((hi << 8) | in.readByte()));
        }
        return out;
    }

    // Reads the whole record before asking the loader for an attachment, so that a loader
    // returning null leaves the cursor at the next entry. Shapes with vertices are read into a
    // temporary first, which is also freed by itself if a read throws.
    Attachment* readAttachment(BinaryInput& in, SkeletonData& data, Skin& skin, size_t slot, const String& entryName)
    {
        String name = stringRef(in);
        // An empty name means that the attachment is called the same as its entry in the skin. For
        // regions and meshes an empty path then falls back to this name.
        if (name.isEmpty())
            name = entryName;
        const int type = in.readByte();
        switch (type) {
        case kBinRegion: {
            String path = stringRef(in);
            if (path.isEmpty())
                path = name;
            const float rotation = in.readFloat(), x = in.readFloat(), y = in.readFloat();
            const float sx = in.readFloat(), sy = in.readFloat(), w = in.readFloat(), h = in.readFloat();
            const Color color = in.readColor();
            RegionAttachment* r = loader.newRegionAttachment(skin, name, path);
            if (!r)
                return nullptr;
            r->setPath(path);
            r->setRotation(rotation);
            r->setX(x * scale);
            r->setY(y * scale);
            r->setScaleX(sx);
            r->setScaleY(sy);
            r->setWidth(w * scale);
            r->setHeight(h * scale);
            r->getColor() = color;
            // Comes after the setters because the corner offsets are computed from position,
            // rotation, scale and size.
            r->updateOffset();
            loader.configureAttachment(r);
            return r;
        }
        case kBinBoundingBox: {
            auto box = std::make_unique<BoundingBoxAttachment>(name);
            readVertices(in, *box, in.readCount(), data);
            if (nonessential)
                box->getColor() = in.readColor();
            BoundingBoxAttachment* made = loader.newBoundingBoxAttachment(skin, name);
            if (!made)
                return nullptr;
            copyVertices(*box, *made);
            made->getColor() = box->getColor();
            loader.configureAttachment(made);
            return made;
        }
        case kBinMesh:
        case kBinLinkedMesh: {
            String path = stringRef(in);
            if (path.isEmpty())
                path = name;
            const Color color = in.readColor();
            MeshAttachment scratch(name);
            String skinName, parent;
            bool inheritDeform = true;
            if (type == kBinMesh) {
                const size_t vertexCount = in.readCount();
                for (size_t i = 0; i < vertexCount * 2; i++)
                    scratch.getRegionUVs().add(in.readFloat());
                scratch.getTriangles() = readShorts(in);
                readVertices(in, scratch, vertexCount, data);
                const int hull = in.readVarint(true);
                // The hull is counted in vertices here but stored as a number of coordinates,
                // hence the doubling below: 4 hull vertices give a length of 8.
                if (hull < 0 || (size_t)hull > vertexCount)
                    throw BinaryFault("mesh hull longer than its vertices");
                scratch.setHullLength(hull * 2);
                // Triangle entries index the vertices, so each is checked once at load time. With
                // 4 vertices, 3 is the highest that passes.
                for (unsigned short t : scratch.getTriangles())
                    if (t >= vertexCount)
                        throw BinaryFault("mesh triangle names a vertex it lacks");
                if (scratch.getTriangles().size() % 3)
                    throw BinaryFault("mesh triangles are not a multiple of three");
            } else {
                skinName = stringRef(in);
                parent = stringRef(in);
                inheritDeform = in.readBool();
            }
            if (nonessential) {
                // A linked mesh has no edge list in the file; it gets the edges of its parent
                // later.
                if (type == kBinMesh)
                    scratch.getEdges() = readShorts(in);
                scratch.setWidth(in.readFloat() * scale);
                scratch.setHeight(in.readFloat() * scale);
            }
            MeshAttachment* m = loader.newMeshAttachment(skin, name, path);
            if (!m)
                return nullptr;
            m->setPath(path);
            m->getColor() = color;
            m->setWidth(scratch.getWidth());
            m->setHeight(scratch.getHeight());
            if (type == kBinLinkedMesh) {
                // Geometry, UV update and configureAttachment are left to resolveLinkedMeshes.
                // Path, colour and size are the mesh's own and are already set.
                linked.push_back({m, skinName, slot, parent, inheritDeform});
                return m;
            }
            copyVertices(scratch, *m);
            m->getRegionUVs() = scratch.getRegionUVs();
            m->getTriangles() = scratch.getTriangles();
            m->getEdges() = scratch.getEdges();
            m->setHullLength(scratch.getHullLength());
            m->updateUVs();
            loader.configureAttachment(m);
            return m;
        }
        case kBinPath: {
            PathAttachment scratch(name);
            scratch.setClosed(in.readBool());
            scratch.setConstantSpeed(in.readBool());
            const size_t vertexCount = in.readCount();
            readVertices(in, scratch, vertexCount, data);
            // One length is stored for every three vertices: 12 vertices are followed by 4
            // lengths. These are distances, so they take the scale.
            for (size_t i = 0; i < vertexCount / 3; i++)
                scratch.getLengths().add(in.readFloat() * scale);
            // Four bytes that are not kept but must be skipped to stay in step with the file.
            if (nonessential)
                in.readInt();
            PathAttachment* p = loader.newPathAttachment(skin, name);
            if (!p)
                return nullptr;
            copyVertices(scratch, *p);
            p->setClosed(scratch.isClosed());
            p->setConstantSpeed(scratch.isConstantSpeed());
            p->getLengths() = scratch.getLengths();
            loader.configureAttachment(p);
            return p;
        }
        case kBinPoint: {
            const float rotation = in.readFloat(), x = in.readFloat(), y = in.readFloat();
            if (nonessential)
                in.readInt();
            PointAttachment* p = loader.newPointAttachment(skin, name);
            if (!p)
                return nullptr;
            p->setRotation(rotation);
            p->setX(x * scale);
            p->setY(y * scale);
            loader.configureAttachment(p);
            return p;
        }
        case kBinClipping: {
            // The slot list is complete by now, so the index can be checked at once and turned
            // into a SlotData pointer further down.
            const size_t endSlot = slotIndex(data, in.readVarint(true));
            ClippingAttachment scratch(name);
            readVertices(in, scratch, in.readCount(), data);
            if (nonessential)
                scratch.getColor() = in.readColor();
            ClippingAttachment* c = loader.newClippingAttachment(skin, name);
            if (!c)
                return nullptr;
            copyVertices(scratch, *c);
            c->setEndSlot(data.slots[endSlot]);
            c->getColor() = scratch.getColor();
            loader.configureAttachment(c);
            return c;
        }
        default:
            throw BinaryFault("unknown attachment type");
        }
    }

    static void copyVertices(VertexAttachment& from, VertexAttachment& to)
    {
        to.getBones() = from.getBones();
        to.getVertices() = from.getVertices();
        to.setWorldVerticesLength(from.getWorldVerticesLength());
    }

    // Gives each linked mesh a copy of its parent's geometry. An empty skin name means the default
    // skin; a missing skin, a parent that is not exactly a mesh, or a mesh naming itself ends the
    // load.
    void resolveLinkedMeshes(SkeletonData& data)
    {
        for (BinaryLinkedMesh& l : linked) {
            Skin* skin = l.skin.isEmpty() ? data.defaultSkin : data.findSkin(l.skin);
            Attachment* parent = skin ? skin->getAttachment(l.slotIndex, l.parent) : nullptr;
            if (!parent || !parent->getRTTI().isExactly(MeshAttachment::rtti) || parent == l.mesh)
                throw BinaryFault("linked mesh parent not found: " + l.parent.str());
            auto* p = static_cast<MeshAttachment*>(parent);
            copyVertices(*p, *l.mesh);
            l.mesh->getRegionUVs() = p->getRegionUVs();
            l.mesh->getTriangles() = p->getTriangles();
            l.mesh->getEdges() = p->getEdges();
            l.mesh->setHullLength(p->getHullLength());
            // Chooses whose deform keys apply: those of the parent when deform is inherited,
            // otherwise the mesh's own.
            l.mesh->setTimelineAttachment(l.inheritDeform ? p : l.mesh);
            // Has to follow the copying of the region UVs, from which the final UVs are computed.
            l.mesh->updateUVs();
            loader.configureAttachment(l.mesh);
        }
        linked.clear();
    }

    // The curve after `frame` of every channel; values of channel c run from v1[c] to v2[c].
    static void readCurve(BinaryInput& in, CurveTimeline& t, size_t frame, float valueScale)
    {
        switch (in.readByte()) {
        case kBinCurveLinear:
            break;
        case kBinCurveStepped:
            t.setStepped(frame);
            break;
        case kBinCurveBezier:
            // Each channel has its own four floats, in channel order. The x values are times and
            // stay as they are; the y values are in the unit of the channel and take the same
            // scale as its keys.
            for (size_t ch = 0; ch < t.getChannelCount(); ch++) {
                const float cx1 = in.readFloat(), cy1 = in.readFloat() * valueScale;
                const float cx2 = in.readFloat(), cy2 = in.readFloat() * valueScale;
                t.setBezier(frame, ch, cx1, cy1, cx2, cy2);
            }
            break;
        default:
            throw BinaryFault("unknown curve type");
        }
    }

    // Frames of float channels (or bytes / 255 for colours), each but the last followed by its curve.
    static void readFrames(BinaryInput& in, CurveTimeline& t, size_t frameCount, float valueScale, bool bytes)
    {
        // Room for one key of a timeline with up to eight channels. A timeline type with more
        // would need a larger array.
        float v[8];
        for (size_t frame = 0; frame < frameCount; frame++) {
            const float time = in.readFloat();
            // The timeline's own channel count decides how much is read, so it must match what the
            // file stores for that type. A colour byte of 255 becomes 1.0 and 51 becomes 0.2.
            for (size_t ch = 0; ch < t.getChannelCount(); ch++)
                v[ch] = bytes ? in.readByte() / 255.0f : in.readFloat() * valueScale;
            t.setFrame(frame, time, v);
            if (frame + 1 < frameCount)
                readCurve(in, t, frame, bytes ? 1 : valueScale);
        }
    }

    // Reads the timelines of one animation in the fixed order slots, bones, constraints, deforms,
    // draw order, events. Each is put in the list as soon as it is made, before its keys are read,
    // so that a throw halfway leaves none behind.
    void readAnimation(BinaryInput& in, const String& name, SkeletonData& data)
    {
        Vector<Timeline*> timelines;
        // Deletes the timelines on any early exit. It refers to the list rather than copying it,
        // so clearing the list at the end is what calls it off.
        struct Owner {
            Vector<Timeline*>& t;
            ~Owner()
            {
                for (Timeline* x : t)
                    delete x;
            }
        } owner{timelines};

        for (size_t i = 0, n = in.readCount(); i < n; i++) {
            const int slot = (int)slotIndex(data, in.readVarint(true));
            for (size_t ii = 0, nn = in.readCount(); ii < nn; ii++) {
                const int type = in.readByte();
                const size_t frameCount = in.readCount();
                if (frameCount == 0)
                    throw BinaryFault("a timeline without frames");
                if (type == 0) {
                    auto* t = new AttachmentTimeline(frameCount, slot);
                    timelines.add(t);
                    for (size_t f = 0; f < frameCount; f++) {
                        const float time = in.readFloat();
                        t->setFrame(f, time, stringRef(in));
                    }
                    // Attachment keys have neither curves nor a Bezier count, so the rest of the
                    // loop body must not run for them.
                    continue;
                }
                in.readCount();  // the Bezier count: curves are kept per frame here
                // Indexed by the type byte. Row 0 is a filler, as type 0 was dealt with above. The
                // flags determine the channels of the timeline and with them the bytes read per
                // key.
                static const bool kinds[6][3] = {{},
                                                 {true, true, false},
                                                 {true, false, false},
                                                 {true, true, true},
                                                 {true, false, true},
                                                 {false, true, false}};
                if (type < 1 || type > 5)
                    throw BinaryFault("unknown slot timeline");
                auto* t = new ColorTimeline(frameCount, slot, kinds[type][0], kinds[type][1], kinds[type][2]);
                timelines.add(t);
                readFrames(in, *t, frameCount, 1, true);
            }
        }
        for (size_t i = 0, n = in.readCount(); i < n; i++) {
            const int boneIndex = bone(data, in.readVarint(true))->getIndex();
            for (size_t ii = 0, nn = in.readCount(); ii < nn; ii++) {
                const int type = in.readByte();
                const size_t frameCount = in.readCount();
                if (frameCount == 0)
                    throw BinaryFault("a timeline without frames");
                // The Bezier count again, read only to step over it.
                in.readCount();
                using P = BoneTimeline::Property;
                // Indexed by the type byte; the number of properties is the number of floats in
                // each key.
                static const std::vector<P> props[10] = {
                    {P::Rotate}, {P::X, P::Y},           {P::X},      {P::Y},     {P::ScaleX, P::ScaleY}, {P::ScaleX},
                    {P::ScaleY}, {P::ShearX, P::ShearY}, {P::ShearX}, {P::ShearY}};
                if (type < 0 || type > 9)
                    throw BinaryFault("unknown bone timeline");
                auto* t = new BoneTimeline(frameCount, boneIndex, props[type]);
                timelines.add(t);
                // Types 1 to 3 move the bone and are lengths, so they take the skeleton scale.
                // Rotation, scale and shear do not depend on it.
                readFrames(in, *t, frameCount, type >= 1 && type <= 3 ? scale : 1, false);
            }
        }
        for (int constraintKind = 0; constraintKind < 3; constraintKind++)
            if (in.readCount() != 0)
                throw BinaryFault("constraint timelines are not supported");
        for (size_t i = 0, n = in.readCount(); i < n; i++) {
            const int skinIndex = in.readVarint(true);
            if (skinIndex < 0 || (size_t)skinIndex >= data.skins.size())
                throw BinaryFault("unknown skin index");
            Skin* skin = data.skins[(size_t)skinIndex];
            for (size_t ii = 0, nn = in.readCount(); ii < nn; ii++) {
                const int slot = (int)slotIndex(data, in.readVarint(true));
                for (size_t iii = 0, nnn = in.readCount(); iii < nnn; iii++) {
                    Attachment* a = skin->getAttachment((size_t)slot, stringRef(in));
                    if (!a || !a->getRTTI().instanceOf(VertexAttachment::rtti))
                        throw BinaryFault("deform attachment not found");
                    auto* va = static_cast<VertexAttachment*>(a);
                    const bool weighted = !va->getBones().empty();
                    // A weighted attachment deforms x and y of each influence but not its weight,
                    // so two thirds of the floats count: 6 floats, two influences, give 4 values.
                    const size_t length = weighted ? va->getVertices().size() / 3 * 2 : va->getVertices().size();
                    const size_t frameCount = in.readCount();
                    if (frameCount == 0)
                        throw BinaryFault("a timeline without frames");
                    in.readCount();
                    auto* t = new DeformTimeline(frameCount, slot, va);
                    timelines.add(t);
                    for (size_t f = 0; f < frameCount; f++) {
                        const float time = in.readFloat();
                        Vector<float> v;
                        size_t start = 0;
                        const size_t count = in.readCount();
                        // A count of zero stores an empty list for the key, and no start value
                        // follows in the file.
                        if (count) {
                            const int startAt = in.readVarint(true);
                            // A negative start is replaced by length, so with at least one value
                            // the range test below rejects it without a wrapped sum.
                            start = startAt < 0 ? length : (size_t)startAt;
                            if (start + count > length)
                                throw BinaryFault("deform vertices out of range");
                            for (size_t k = 0; k < count; k++)
                                v.add(in.readFloat() * scale);
                        }
                        t->setVertices(f, time, std::move(v), start);
                        // Scale 1, because the curve values of a deform are not lengths, unlike
                        // the vertices.
                        if (f + 1 < frameCount)
                            readCurve(in, *t, f, 1);
                    }
                }
            }
        }
        if (const size_t n = in.readCount()) {
            auto* t = new DrawOrderTimeline(n);
            timelines.add(t);
            const size_t slotCount = data.slots.size();
            for (size_t i = 0; i < n; i++) {
                const float time = in.readFloat();
                const size_t offsets = in.readCount();
                if (offsets == 0) {
                    t->setFrame(i, time, Vector<int>());  // the setup order
                    continue;
                }
                // Each key holds the whole order: a few bytes of offsets could otherwise ask
                // for slots times keys without end.
                drawOrderSlots += slotCount;
                // The total is a member, so it runs across the animations of the file. With 100
                // slots it allows 167772 keys that carry offsets; keys in setup order cost
                // nothing.
                if (drawOrderSlots > kBinMostDrawOrderSlots)
                    throw BinaryFault("more draw order keys than a skeleton holds");
                // Builds the order from pairs of slot and shift. Moved slots go to their target,
                // the others are gathered in sequence and fill the gaps. With 4 slots and slot 0
                // shifted by 2, order[2] is 0, unchanged is 1, 2, 3, and the result is 1, 2, 0, 3.
                Vector<int> order(slotCount, -1), unchanged;
                size_t original = 0;
                for (size_t ii = 0; ii < offsets; ii++) {
                    const size_t index = slotIndex(data, in.readVarint(true));
                    // Slots must come in rising order without repeats. Otherwise the loop below,
                    // which counts up until it meets index, would run past it.
                    if (index < original)
                        throw BinaryFault("draw order offsets out of order");
                    while (original != index)
                        unchanged.add((int)original++);
                    // Written as a positive-optimised varint, yet a slot may move back.
                    const long target = (long)original + in.readVarint(true);
                    // Besides the range, this rejects two slots sent to the same place, which
                    // would lose one of them.
                    if (target < 0 || target >= (long)slotCount || order[(size_t)target] != -1)
                        throw BinaryFault("draw order offset out of range");
                    order[(size_t)target] = (int)original++;
                }
                while (original < slotCount)
                    unchanged.add((int)original++);
                size_t u = unchanged.size();
                // Works from the back, taking the last unchanged slot for the last gap, so the
                // unmoved slots keep their relative order.
                for (size_t k = slotCount; k-- > 0;)
                    if (order[k] == -1) {
                        if (u == 0)
                            throw BinaryFault("bad draw order");
                        order[k] = unchanged[--u];
                    }
                t->setFrame(i, time, std::move(order));
            }
        }
        if (const size_t n = in.readCount()) {
            auto* t = new EventTimeline(n);
            timelines.add(t);
            for (size_t i = 0; i < n; i++) {
                const float time = in.readFloat();
                const int index = in.readVarint(true);
                if (index < 0 || (size_t)index >= data.events.size())
                    throw BinaryFault("unknown event index");
                const EventData& ed = *data.events[(size_t)index];
                auto* e = new Event(time, ed);
                // The event is handed to the timeline before the reads below, which may throw, so
                // it is not left without a holder.
                t->setFrame(i, e);
                e->intValue = in.readVarint(false);
                e->floatValue = in.readFloat();
                if (in.readBool())
                    e->stringValue = in.readString();
                // Asks the event's definition, not the key: volume and balance are stored in a key
                // only when the definition has an audio path.
                if (!ed.getAudioPath().isEmpty()) {
                    e->volume = in.readFloat();
                    e->balance = in.readFloat();
                }
            }
        }
        // The animation lasts as long as its longest timeline, and 0 when it has none.
        float duration = 0;
        for (Timeline* t : timelines)
            duration = std::max(duration, t->getDuration());
        data.animations.add(new Animation(name, std::move(timelines), duration));
        // The animation has the timelines now. Emptying the list keeps Owner from deleting them on
        // return.
        timelines.clear();
    }

    // A reference, so the loader must outlive the reader.
    AttachmentLoader& loader;
    float scale;
    bool nonessential = false;
    // Slots used by draw-order keys so far, over the animations of the file.
    size_t drawOrderSlots = 0;
    std::vector<String> strings;
    std::vector<BinaryLinkedMesh> linked;
};

}  // namespace

// This form creates its own loader and deletes it in the destructor. The form below borrows the
// caller's, which has to stay alive as long as this object reads with it.
SkeletonBinary::SkeletonBinary(Atlas* atlas) : loader(new AtlasAttachmentLoader(atlas)), ownsLoader(true) {}
SkeletonBinary::SkeletonBinary(AttachmentLoader* attachmentLoader) : loader(attachmentLoader), ownsLoader(false) {}

SkeletonBinary::~SkeletonBinary()
{
    if (ownsLoader)
        delete loader;
}

// Returns data that the caller owns, or null with error set. The error is cleared first, so a text
// left from an earlier call cannot be taken for this one's.
SkeletonData* SkeletonBinary::readSkeletonData(const unsigned char* bytes, size_t length)
{
    error = String();
    if (!loader) {
        error = "no attachment loader";
        return nullptr;
    }
    auto data = std::make_unique<SkeletonData>();
    try {
        BinaryInput in(bytes, length);
        BinaryReader(*loader, scale).read(in, *data);
    } catch (const BinaryFault& fault) {
        // The partly filled data is freed by its unique_ptr on this return, so the caller gets
        // either a complete skeleton or none.
        error = fault.what();
        return nullptr;
    }
    return data.release();
}

SkeletonData* SkeletonBinary::readSkeletonDataFile(const String& path)
{
    // The cast to unsigned matters: readByte must yield 0 to 255, while plain char may be signed.
    // A parse failure sets the same error member that is passed here for a failed file read.
    return readSkeletonFile(path, error, [this](const char* bytes, size_t length) {
        return readSkeletonData(reinterpret_cast<const unsigned char*>(bytes), length);
    });
}

}  // namespace spine
