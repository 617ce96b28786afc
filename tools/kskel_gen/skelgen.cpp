// Writes the bundle's sample skeleton in both skeleton forms, the JSON one and the binary one,
// with the texture atlas of its pictures: one description, two writers, so the forms agree.
//
// Usage: kskel_gen OUTDIR   (writes OUTDIR/skeletons/sample.json, .skel and .atlas; the atlas
// page, sample.png, is an image row of the asset list). It also writes the catapult's skeleton,
// OUTDIR/catapult/catapult.json, whose attachments are single images of the asset list, and the
// intro's, OUTDIR/videos/skeleton_p_EN.json and skeleton_p_CS.json, the junk master's,
// OUTDIR/flightScene/eyecandy/junk/skeleton.json, and the combat zone's,
// OUTDIR/flightScene/eyecandy/combat_zone.json.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// parent is an index into kBones, or -1 for the root. scaleX and scaleY are written only to the
// binary form; they are 1 for every bone here, the value a Spine JSON reader assumes when none is
// given.
struct GenBone {
    const char* name;
    int parent;
    float x, y, rotation, scaleX, scaleY, length;
};
// bone is an index into kBones. color has red in its top byte and alpha in its lowest. blend is an
// index into kJsonBlend for the JSON form and is written as a number in the binary one.
struct GenSlot {
    const char* name;
    int bone;
    uint32_t color;
    const char* attachment;
    int blend;
};
// One key: time, up to two values, the curve to the next key (0 linear, 1 stepped, 2 Bezier with
// control points c per value).
struct GenKey {
    float time;
    float v[2];
    int curve;
    // Four numbers for each value: a rotate key uses c[0] to c[3], while translate and scale keys
    // use all eight, the first four for v[0]. They are read only when curve is 2.
    float c[8];
};
// type goes into the binary form unchanged, while writeJson() names 0 and 1 and calls everything
// else "scale". A new type therefore needs its name and its number of values set in both writers.
struct GenBoneTimeline {
    int bone;
    int type;  // 0 rotate, 1 translate, 4 scale
    std::vector<GenKey> keys;
};
struct GenAnimation {
    const char* name;
    // The timelines of one animation. Each bone has at most one here, because writeJson() opens a
    // new object under the bone's name for each timeline, and a second one would repeat the JSON
    // key.
    std::vector<GenBoneTimeline> bones;
    // Alpha keys of one slot.
    int alphaSlot;
    // v[0] is the alpha from 0 to 1. The curve stays 0 in these keys: writeJson() writes no curve
    // for alpha, and writeBinary() announces zero Bezier curves for it.
    std::vector<GenKey> alpha;
    std::vector<std::pair<float, int>> events;  // time, int value of "step"
};

// The position in this table is the bone's number in timelines, slots and parent fields, so
// inserting a row means renumbering those. The root comes first, since the binary form writes no
// parent for bone 0, and parents stand before their children.
const GenBone kBones[] = {
    {"root", -1, 0, 0, 0, 1, 1, 0},
    {"body", 0, 0, 40, 0, 1, 1, 60},
    {"arm", 1, 20, 50, 30, 1, 1, 40},
};
// The order fixes the slot numbers used by alphaSlot and by the skin part of writeBinary(), where
// 0 is the body and 1 the arm.
const GenSlot kSlots[] = {
    {"body", 1, 0xffffffff, "body", 0},
    {"arm", 2, 0xffffffff, "arm", 0},
};
const char* kJsonBlend[] = {"normal", "additive", "multiply", "screen"};

// Both writers call this, so an edit here reaches both forms. "idle" ends on the values it starts
// with and can loop without a jump. "wave" covers the other cases: a Bezier key, a stepped key
// that holds 60 from 0.5 to 1, scaling, alpha and two events. Array entries left out of the braces
// are zero.
std::vector<GenAnimation> animations()
{
    return {
        {"idle",
         {{1,
           1,
           {{0, {0, 0}, 2, {0.333f, 0, 0.666f, 5, 0.333f, 0, 0.666f, 0}}, {1, {0, 5}, 0, {}}, {2, {0, 0}, 0, {}}}},
          {2, 0, {{0, {0}, 0, {}}, {1, {-30}, 0, {}}, {2, {0}, 0, {}}}}},
         -1,
         {},
         {}},
        {"wave",
         {{2, 0, {{0, {0}, 2, {0.25f, 60, 0.75f, 60}}, {0.5f, {60}, 1, {}}, {1, {-20}, 0, {}}}},
          {1, 4, {{0, {1, 1}, 0, {}}, {1, {1.2f, 0.8f}, 0, {}}}}},
         1,
         {{0, {1}, 0, {}}, {1, {0.25f}, 0, {}}},
         {{0.5f, 1}, {1, 2}}},
    };
}

// ---- JSON ----

std::string num(float f)
{
    char b[32];
    std::snprintf(b, sizeof b, "%.9g", f);
    return b;
}

// Zero padding keeps all eight digits, so a color with a small red part does not lose its leading
// zeros: 0x00ff00ff becomes 00ff00ff.
std::string hex8(uint32_t v)
{
    char b[16];
    std::snprintf(b, sizeof b, "%08x", v);
    return b;
}

// Builds the text by hand, in the order skeleton, bones, slots, skins, events, animations. Names
// are inserted without escaping, so those in the tables must not contain quotes or backslashes.
// Separators are added by position: either a comma after every entry but the last, or one before
// every entry but the first.
std::string writeJson()
{
    std::string o =
        "{\n\"skeleton\": {\"hash\": \"kskelgen\", \"spine\": \"4.0.64\", \"x\": -40, \"y\": 0, "
        "\"width\": 120, \"height\": 140, \"images\": \"./\"},\n\"bones\": [\n";
    for (size_t i = 0; i < std::size(kBones); i++) {
        const GenBone& b = kBones[i];
        o += std::string("  {\"name\": \"") + b.name + "\"";
        // The root has no "parent" entry. The others name their parent, whereas the binary form
        // gives its index.
        if (b.parent >= 0)
            o += std::string(", \"parent\": \"") + kBones[b.parent].name + "\"";
        o += ", \"x\": " + num(b.x) + ", \"y\": " + num(b.y) + ", \"rotation\": " + num(b.rotation) +
             ", \"length\": " + num(b.length) + "}" + (i + 1 < std::size(kBones) ? ",\n" : "\n");
    }
    o += "],\n\"slots\": [\n";
    for (size_t i = 0; i < std::size(kSlots); i++) {
        const GenSlot& s = kSlots[i];
        o += std::string("  {\"name\": \"") + s.name + "\", \"bone\": \"" + kBones[s.bone].name + "\", \"color\": \"" +
             hex8(s.color) + "\", \"attachment\": \"" + s.attachment + "\", \"blend\": \"" + kJsonBlend[s.blend] +
             "\"}" + (i + 1 < std::size(kSlots) ? ",\n" : "\n");
    }
    // These two attachments are fixed text, repeated as numbers in writeBinary(); a change to a
    // size, offset, uv or vertex has to be made in both places. The arm is a mesh of four corners
    // split into the triangles 0 1 2 and 2 3 0, and the body is a plain 64 by 64 picture.
    o += "],\n\"skins\": [{\"name\": \"default\", \"attachments\": {\n"
         "  \"body\": {\"body\": {\"x\": 0, \"y\": 30, \"width\": 64, \"height\": 64, \"rotation\": 90}},\n"
         "  \"arm\": {\"arm\": {\"type\": \"mesh\", \"uvs\": [0, 1, 1, 1, 1, 0, 0, 0], \"triangles\": [0, 1, 2, 2, 3, "
         "0],"
         " \"vertices\": [0, -16, 40, -16, 40, 16, 0, 16], \"hull\": 4, \"width\": 32, \"height\": 64}}\n"
         "}}],\n\"events\": {\"step\": {\"int\": 0, \"string\": \"foot\"}},\n\"animations\": {\n";
    const auto anims = animations();
    for (size_t a = 0; a < anims.size(); a++) {
        const GenAnimation& an = anims[a];
        o += std::string("  \"") + an.name + "\": {\n    \"bones\": {";
        for (size_t t = 0; t < an.bones.size(); t++) {
            const GenBoneTimeline& tl = an.bones[t];
            const char* type = tl.type == 0 ? "rotate" : tl.type == 1 ? "translate" : "scale";
            // A rotation is one number written as "value"; translate and scale are written as "x"
            // and "y". The same count decides how many curve numbers follow.
            const int values = tl.type == 0 ? 1 : 2;
            o += std::string(t ? ", " : "") + "\"" + kBones[tl.bone].name + "\": {\"" + type + "\": [";
            for (size_t k = 0; k < tl.keys.size(); k++) {
                const GenKey& key = tl.keys[k];
                o += std::string(k ? ", " : "") + "{\"time\": " + num(key.time);
                if (values == 1)
                    o += ", \"value\": " + num(key.v[0]);
                else
                    o += ", \"x\": " + num(key.v[0]) + ", \"y\": " + num(key.v[1]);
                // A linear key gets no "curve" entry, as linear is the default in Spine JSON.
                if (key.curve == 1)
                    o += ", \"curve\": \"stepped\"";
                else if (key.curve == 2) {
                    o += ", \"curve\": [";
                    // One flat list for all values: four numbers for a rotation, eight for
                    // translate or scale.
                    for (int c = 0; c < values * 4; c++)
                        o += (c ? ", " : "") + num(key.c[c]);
                    o += "]";
                }
                o += "}";
            }
            o += "]}";
        }
        o += "}";
        // Animations without alpha keys carry alphaSlot -1, which must not be used as an index, so
        // the whole "slots" part is left out.
        if (an.alphaSlot >= 0) {
            o += std::string(",\n    \"slots\": {\"") + kSlots[an.alphaSlot].name + "\": {\"alpha\": [";
            for (size_t k = 0; k < an.alpha.size(); k++)
                o += std::string(k ? ", " : "") + "{\"time\": " + num(an.alpha[k].time) +
                     ", \"value\": " + num(an.alpha[k].v[0]) + "}";
            o += "]}}";
        }
        if (!an.events.empty()) {
            o += ",\n    \"events\": [";
            // Every event is the one named "step", with its own number: "wave" fires it at 0.5
            // with 1 and at 1 with 2.
            for (size_t e = 0; e < an.events.size(); e++)
                o += std::string(e ? ", " : "") + "{\"time\": " + num(an.events[e].first) +
                     ", \"name\": \"step\", \"int\": " + std::to_string(an.events[e].second) + "}";
            o += "]";
        }
        o += std::string("\n  }") + (a + 1 < anims.size() ? ",\n" : "\n");
    }
    o += "}\n}\n";
    return o;
}

// ---- Binary ----

struct Out {
    std::string b;
    void byte(int v) { b.push_back((char)(uint8_t)v); }
    void boolean(bool v) { byte(v ? 1 : 0); }
    // Most significant byte first, whatever the byte order of the machine.
    void int32(uint32_t v)
    {
        for (int s = 24; s >= 0; s -= 8)
            byte((int)(v >> s) & 0xff);
    }
    // Copies the float's bits and writes them as int32 does: 1.0f becomes 3f 80 00 00.
    void flt(float f)
    {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        int32(bits);
    }
    // Seven bits per byte, lowest group first, with the top bit set while more follow: 300 becomes
    // ac 02. Passing false first folds the sign into the lowest bit, so 1 becomes 2 and -1 becomes
    // 1, which keeps small negative numbers short. A reader has to use the same mode.
    void varint(int v, bool optimizePositive = true)
    {
        uint32_t u = optimizePositive ? (uint32_t)v : (uint32_t)((v << 1) ^ (v >> 31));
        // The test comes at the end so that zero still writes one byte.
        do {
            const uint32_t part = u & 0x7f;
            u >>= 7;
            byte((int)(part | (u ? 0x80 : 0)));
        } while (u);
    }
    // The stored length is one more than the real one, which leaves 0 for a null string and 1 for
    // an empty one. "body" is written as 5 and then its four bytes, without a terminator.
    void str(const char* s)
    {
        if (!s) {
            varint(0);
            return;
        }
        const size_t n = std::strlen(s);
        varint((int)n + 1);
        b.append(s, n);
    }
};

// Shared strings, referred to by index + 1 (0 is none).
const char* kStrings[] = {"body", "arm", "step"};
// Returns the number that stands for s in the binary form: "arm" gives 2. A name absent from
// kStrings gives 0, the same as no name at all, so a new attachment or event name has to be added
// to the table first.
int ref(const char* s)
{
    for (size_t i = 0; i < std::size(kStrings); i++)
        if (std::strcmp(kStrings[i], s) == 0)
            return (int)i + 1;
    return 0;
}

// Writes the curve kind and, for a Bezier only, four floats per value. The caller passes the same
// number of values that it used for the key itself.
void writeCurve(Out& o, const GenKey& key, int values)
{
    o.byte(key.curve);
    if (key.curve == 2)
        for (int c = 0; c < values * 4; c++)
            o.flt(key.c[c]);
}

// Writes the same skeleton as writeJson() as one stream of counts and records. Each count must
// equal the number of records after it, or everything later is read from the wrong place.
std::string writeBinary()
{
    Out o;
    o.int32(0x6b736b6c);  // the hash, low then high
    o.int32(0x67656e00);
    o.str("4.0.64");
    o.flt(-40), o.flt(0), o.flt(120), o.flt(140);
    // This flag announces optional fields: the frame rate and two paths on the next line, the
    // color of each bone, and the edges, width and height of the mesh. Setting it to false means
    // removing all of those writes too.
    o.boolean(true);  // nonessential data
    o.flt(30), o.str("./"), o.str(nullptr);
    o.varint((int)std::size(kStrings));
    for (const char* s : kStrings)
        o.str(s);
    o.varint((int)std::size(kBones));
    for (size_t i = 0; i < std::size(kBones); i++) {
        const GenBone& b = kBones[i];
        o.str(b.name);
        // The first bone is the root and has no parent field, so no -1 is ever written here.
        if (i)
            o.varint(b.parent);
        // Rotation comes before the position, unlike the field order in GenBone. The two zeros
        // after the scale are the shear.
        o.flt(b.rotation), o.flt(b.x), o.flt(b.y), o.flt(b.scaleX), o.flt(b.scaleY), o.flt(0), o.flt(0),
            o.flt(b.length);
        o.varint(0), o.boolean(false), o.int32(0x9b9b9bff);
    }
    o.varint((int)std::size(kSlots));
    for (const GenSlot& s : kSlots) {
        // The second color is the slot's dark tint, where all bits set means there is none.
        o.str(s.name), o.varint(s.bone), o.int32(s.color), o.int32(0xffffffff), o.varint(ref(s.attachment)),
            o.varint(s.blend);
    }
    o.varint(0), o.varint(0), o.varint(0);  // constraints
    // Default skin: two slots with one attachment each.
    o.varint(2);
    // Slot 0 holds one attachment under the key "body". The 0 after it leaves the attachment's own
    // name to the key, and the last byte is the type, 0 for a plain picture.
    o.varint(0), o.varint(1), o.varint(ref("body")), o.varint(0), o.byte(0);
    o.varint(0);  // path: the name
    // Rotation, x, y, scale, width, height and color, the same figures as the "body" attachment in
    // writeJson().
    o.flt(90), o.flt(0), o.flt(30), o.flt(1), o.flt(1), o.flt(64), o.flt(64), o.int32(0xffffffff);
    // Slot 1 holds one attachment under the key "arm", of type 2, a mesh.
    o.varint(1), o.varint(1), o.varint(ref("arm")), o.varint(0), o.byte(2);
    // No separate path, a white tint, and four vertices. That count also covers the eight uv
    // floats and the eight vertex floats below, as two for each vertex, so no length precedes
    // them.
    o.varint(0), o.int32(0xffffffff), o.varint(4);
    for (float f : {0.f, 1.f, 1.f, 1.f, 1.f, 0.f, 0.f, 0.f})
        o.flt(f);
    o.varint(6);
    // Triangle corners are 16-bit numbers with the high byte first. The high byte is 0 because the
    // indices stay below 256.
    for (int t : {0, 1, 2, 2, 3, 0})
        o.byte(0), o.byte(t);
    // Not weighted: the vertices are plain x and y pairs relative to the slot's bone.
    o.boolean(false);
    for (float f : {0.f, -16.f, 40.f, -16.f, 40.f, 16.f, 0.f, 16.f})
        o.flt(f);
    o.varint(4);  // hull
    o.varint(0);  // edges
    o.flt(32), o.flt(64);
    o.varint(0);  // no other skins
    o.varint(1);  // events
    // The event's defaults: int 0 in the signed encoding, float 0, the string "foot" and no audio
    // path.
    o.varint(ref("step")), o.varint(0, false), o.flt(0), o.str("foot"), o.str(nullptr);
    const auto anims = animations();
    o.varint((int)anims.size());
    for (const GenAnimation& an : anims) {
        o.str(an.name);
        if (an.alphaSlot >= 0) {
            o.varint(1), o.varint(an.alphaSlot), o.varint(1);
            // Type 5 is the alpha timeline, followed by its number of keys and its number of
            // Bezier curves.
            o.byte(5), o.varint((int)an.alpha.size()), o.varint(0);
            for (size_t k = 0; k < an.alpha.size(); k++) {
                o.flt(an.alpha[k].time);
                // Alpha is stored as one byte; adding 0.5 rounds to the nearest: 0.25 gives 64.25
                // and is written as 64, and 1 gives 255.
                o.byte((int)(an.alpha[k].v[0] * 255 + 0.5f));
                if (k + 1 < an.alpha.size())
                    writeCurve(o, an.alpha[k], 1);
            }
        } else {
            o.varint(0);
        }
        // Bone timelines grouped by bone.
        std::vector<int> bones;
        // Collects each bone once, in order of first use, because the form states the number of
        // bones before their timelines. "wave" yields bone 2 and then bone 1.
        for (const GenBoneTimeline& t : an.bones)
            if (std::find(bones.begin(), bones.end(), t.bone) == bones.end())
                bones.push_back(t.bone);
        o.varint((int)bones.size());
        for (int bone : bones) {
            o.varint(bone);
            int count = 0;
            for (const GenBoneTimeline& t : an.bones)
                count += t.bone == bone;
            o.varint(count);
            for (const GenBoneTimeline& t : an.bones) {
                if (t.bone != bone)
                    continue;
                const int values = t.type == 0 ? 1 : 2;
                o.byte(t.type), o.varint((int)t.keys.size());
                // A Bezier key counts once for each value: the first key of the body's translation
                // in "idle" makes 2. The last key of a timeline must not be a Bezier, as it would
                // be counted here while its curve is not written below.
                int beziers = 0;
                for (const GenKey& k : t.keys)
                    beziers += k.curve == 2 ? values : 0;
                o.varint(beziers);
                for (size_t k = 0; k < t.keys.size(); k++) {
                    o.flt(t.keys[k].time);
                    for (int v = 0; v < values; v++)
                        o.flt(t.keys[k].v[v]);
                    // A curve leads to the following key, so the last key has none.
                    if (k + 1 < t.keys.size())
                        writeCurve(o, t.keys[k], values);
                }
            }
        }
        o.varint(0), o.varint(0), o.varint(0);  // constraint timelines
        o.varint(0);                            // deform
        o.varint(0);                            // draw order
        o.varint((int)an.events.size());
        // Time, event number 0 (the only event), the signed int, a float, and false for no string
        // of its own.
        for (const auto& e : an.events)
            o.flt(e.first), o.varint(0), o.varint(e.second, false), o.flt(0), o.boolean(false);
    }
    return o.b;
}

// The page is 128 by 64: the body fills the left half, and the arm takes 32 columns from x 64.
// Region names must equal the attachment names, since the sample's attachments give no path. The
// colors of sample.png are expected to be premultiplied by alpha.
const char* kAtlas =
    "sample.png\n"
    "size: 128, 64\n"
    "filter: Linear, Linear\n"
    "pma: true\n"
    "body\n"
    "  bounds: 0, 0, 64, 64\n"
    "arm\n"
    "  bounds: 64, 0, 32, 64\n";

// The catapult tile in flight: a base and an arm that swings back and throws on "fire"; the
// arm's attachment holds the loaded token. Attachments are the pictures "catapult/base.png"
// and "catapult/arm.png".
const char* kCatapultJson =
    "{\n\"skeleton\": {\"hash\": \"kskelgen-catapult\", \"spine\": \"4.0.64\", \"x\": -118, \"y\": -118, "
    "\"width\": 236, \"height\": 236},\n"
    "\"bones\": [\n"
    "  {\"name\": \"root\"},\n"
    "  {\"name\": \"base\", \"parent\": \"root\"},\n"
    "  {\"name\": \"arm\", \"parent\": \"root\", \"y\": -60, \"rotation\": 90, \"length\": 150}\n"
    "],\n\"slots\": [\n"
    "  {\"name\": \"base\", \"bone\": \"base\", \"attachment\": \"base\"},\n"
    "  {\"name\": \"arm\", \"bone\": \"arm\", \"attachment\": \"arm\"}\n"
    "],\n\"skins\": [{\"name\": \"default\", \"attachments\": {\n"
    "  \"base\": {\"base\": {\"path\": \"catapult/base\", \"width\": 236, \"height\": 236}},\n"
    "  \"arm\": {\"arm\": {\"path\": \"catapult/arm\", \"x\": 75, \"rotation\": -90, \"width\": 60, "
    "\"height\": 150}}\n"
    "}}],\n\"animations\": {\n"
    "  \"idle\": {\"bones\": {\"arm\": {\"rotate\": [{\"time\": 0, \"value\": 0}]}}},\n"
    "  \"fire\": {\"bones\": {\"arm\": {\"rotate\": [{\"time\": 0, \"value\": 0}, {\"time\": 0.2, \"value\": "
    "-40}, {\"time\": 0.35, \"value\": 30}, {\"time\": 0.6, \"value\": 0}]}}}\n"
    "}\n}\n";

// The junk master beside the track: a heap of scrap with a crane arm that swings to and
// fro over it on "ano" (looping). Attachments are the pictures
// "flightScene/eyecandy/junk/heap.png" and "flightScene/eyecandy/junk/crane.png".
const char* kJunkMasterJson =
    "{\n\"skeleton\": {\"hash\": \"kskelgen-junk\", \"spine\": \"4.0.64\", \"x\": -300, \"y\": -300, "
    "\"width\": 600, \"height\": 600},\n"
    "\"bones\": [\n"
    "  {\"name\": \"root\"},\n"
    "  {\"name\": \"heap\", \"parent\": \"root\", \"y\": -60},\n"
    "  {\"name\": \"crane\", \"parent\": \"root\", \"x\": 60, \"y\": 60, \"rotation\": 70, \"length\": 220}\n"
    "],\n\"slots\": [\n"
    "  {\"name\": \"crane\", \"bone\": \"crane\", \"attachment\": \"crane\"},\n"
    "  {\"name\": \"heap\", \"bone\": \"heap\", \"attachment\": \"heap\"}\n"
    "],\n\"skins\": [{\"name\": \"default\", \"attachments\": {\n"
    "  \"heap\": {\"heap\": {\"path\": \"flightScene/eyecandy/junk/heap\", \"width\": 480, \"height\": 360}},\n"
    "  \"crane\": {\"crane\": {\"path\": \"flightScene/eyecandy/junk/crane\", \"x\": 110, \"rotation\": -90, "
    "\"width\": 70, \"height\": 240}}\n"
    "}}],\n\"animations\": {\n"
    "  \"ano\": {\"bones\": {\"crane\": {\"rotate\": [{\"time\": 0, \"value\": 0}, {\"time\": 1.2, \"value\": "
    "25}, {\"time\": 2.4, \"value\": 0}]}}}\n"
    "}\n}\n";

// The intro: the title card grows in, stays, and fades out over five seconds. Its one
// attachment is the picture "videos/podklady/intro_title.png" (the intro reads its pictures
// from that folder); the other language's intro is the same.
const char* kIntroJson =
    "{\n\"skeleton\": {\"hash\": \"kskelgen-intro\", \"spine\": \"4.0.64\", \"x\": -467, \"y\": -650, "
    "\"width\": 934, \"height\": 1300},\n"
    "\"bones\": [\n"
    "  {\"name\": \"root\"},\n"
    "  {\"name\": \"title\", \"parent\": \"root\"}\n"
    "],\n\"slots\": [\n"
    "  {\"name\": \"title\", \"bone\": \"title\", \"attachment\": \"title\"}\n"
    "],\n\"skins\": [{\"name\": \"default\", \"attachments\": {\n"
    "  \"title\": {\"title\": {\"path\": \"intro_title\", \"width\": 934, \"height\": 1300}}\n"
    "}}],\n\"animations\": {\n"
    "  \"animation\": {\n"
    "    \"bones\": {\"title\": {\"scale\": [{\"time\": 0, \"x\": 0.6, \"y\": 0.6}, {\"time\": 1.5, \"x\": 1, "
    "\"y\": 1}, {\"time\": 5, \"x\": 1.05, \"y\": 1.05}]}},\n"
    "    \"slots\": {\"title\": {\"alpha\": [{\"time\": 0, \"value\": 0}, {\"time\": 1, \"value\": 1}, "
    "{\"time\": 4, \"value\": 1}, {\"time\": 5, \"value\": 0}]}}\n"
    "  }\n"
    "}\n}\n";

// The combat zone's picture beside the track, loaded at scale 4: a glowing field crossed by
// two beams that sweep round it and pulse. The art sits up and left of the skeleton's middle,
// where the flight scene's placement of the picture puts it back on the card pictures' place.
// Attachments are the pictures "flightScene/eyecandy/combat_zone_field.png" and
// "flightScene/eyecandy/combat_zone_beam.png".
const char* kCombatZoneJson =
    "{\n\"skeleton\": {\"hash\": \"kskelgen-combat-zone\", \"spine\": \"4.0.64\", \"x\": 0, \"y\": 0, "
    "\"width\": 375, \"height\": 375},\n"
    "\"bones\": [\n"
    "  {\"name\": \"root\"},\n"
    "  {\"name\": \"field\", \"parent\": \"root\", \"x\": 125, \"y\": 75},\n"
    "  {\"name\": \"beamA\", \"parent\": \"field\"},\n"
    "  {\"name\": \"beamB\", \"parent\": \"field\", \"rotation\": 90}\n"
    "],\n\"slots\": [\n"
    "  {\"name\": \"field\", \"bone\": \"field\", \"attachment\": \"field\"},\n"
    "  {\"name\": \"beamA\", \"bone\": \"beamA\", \"attachment\": \"beam\"},\n"
    "  {\"name\": \"beamB\", \"bone\": \"beamB\", \"attachment\": \"beam\"}\n"
    "],\n\"skins\": [{\"name\": \"default\", \"attachments\": {\n"
    "  \"field\": {\"field\": {\"path\": \"flightScene/eyecandy/combat_zone_field\", \"width\": 300, "
    "\"height\": 300}},\n"
    "  \"beamA\": {\"beam\": {\"path\": \"flightScene/eyecandy/combat_zone_beam\", \"width\": 280, "
    "\"height\": 28}},\n"
    "  \"beamB\": {\"beam\": {\"path\": \"flightScene/eyecandy/combat_zone_beam\", \"width\": 280, "
    "\"height\": 28}}\n"
    "}}],\n\"animations\": {\n"
    "  \"animation\": {\n"
    "    \"bones\": {\n"
    "      \"field\": {\"scale\": [{\"time\": 0, \"x\": 1, \"y\": 1}, {\"time\": 2, \"x\": 1.06, \"y\": "
    "1.06}, {\"time\": 4, \"x\": 1, \"y\": 1}]},\n"
    "      \"beamA\": {\"rotate\": [{\"time\": 0, \"value\": 0}, {\"time\": 4, \"value\": 180}]},\n"
    "      \"beamB\": {\"rotate\": [{\"time\": 0, \"value\": 0}, {\"time\": 4, \"value\": -180}]}\n"
    "    },\n"
    "    \"slots\": {\n"
    "      \"beamA\": {\"alpha\": [{\"time\": 0, \"value\": 0.3}, {\"time\": 1, \"value\": 1}, {\"time\": 2, "
    "\"value\": 0.3}, {\"time\": 3, \"value\": 1}, {\"time\": 4, \"value\": 0.3}]},\n"
    "      \"beamB\": {\"alpha\": [{\"time\": 0, \"value\": 1}, {\"time\": 1, \"value\": 0.3}, {\"time\": 2, "
    "\"value\": 1}, {\"time\": 3, \"value\": 0.3}, {\"time\": 4, \"value\": 1}]}\n"
    "    }\n"
    "  }\n"
    "}\n}\n";

// If the file cannot be opened, the insertion fails as well, so one test covers both cases. Binary
// mode keeps newline bytes in sample.skel from being changed on systems that translate line ends.
bool writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream f(path, std::ios::binary);
    f << bytes;
    return (bool)f;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kskel_gen OUTDIR\n");
        return 2;
    }
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / "skeletons";
    std::error_code ec;
    // ec is not examined. It keeps create_directories from throwing, and a folder that could not
    // be made shows up when the first file in it fails to open.
    std::filesystem::create_directories(dir, ec);
    // The three files belong together: the two skeleton forms describe the same pose and
    // animations, and the atlas gives the regions for both. The first failure stops the run with
    // status 1.
    if (!writeFile(dir / "sample.json", writeJson()) || !writeFile(dir / "sample.skel", writeBinary()) ||
        !writeFile(dir / "sample.atlas", kAtlas)) {
        std::fprintf(stderr, "kskel_gen: cannot write into %s\n", dir.c_str());
        return 1;
    }
    const std::filesystem::path catapult = std::filesystem::path(argv[1]) / "catapult";
    std::filesystem::create_directories(catapult, ec);
    if (!writeFile(catapult / "catapult.json", kCatapultJson)) {
        std::fprintf(stderr, "kskel_gen: cannot write into %s\n", catapult.c_str());
        return 1;
    }
    const std::filesystem::path junk = std::filesystem::path(argv[1]) / "flightScene" / "eyecandy" / "junk";
    // Creates the missing levels in between as well, including flightScene/eyecandy, which is used
    // again for the combat zone.
    std::filesystem::create_directories(junk, ec);
    if (!writeFile(junk / "skeleton.json", kJunkMasterJson)) {
        std::fprintf(stderr, "kskel_gen: cannot write into %s\n", junk.c_str());
        return 1;
    }
    const std::filesystem::path videos = std::filesystem::path(argv[1]) / "videos";
    std::filesystem::create_directories(videos, ec);
    // Both languages get identical text, so an edit to kIntroJson changes both intros.
    if (!writeFile(videos / "skeleton_p_EN.json", kIntroJson) ||
        !writeFile(videos / "skeleton_p_CS.json", kIntroJson)) {
        std::fprintf(stderr, "kskel_gen: cannot write into %s\n", videos.c_str());
        return 1;
    }
    const std::filesystem::path eyecandy = std::filesystem::path(argv[1]) / "flightScene" / "eyecandy";
    // The folder normally exists already from the junk step; create_directories accepts that
    // without an error.
    std::filesystem::create_directories(eyecandy, ec);
    if (!writeFile(eyecandy / "combat_zone.json", kCombatZoneJson)) {
        std::fprintf(stderr, "kskel_gen: cannot write into %s\n", eyecandy.c_str());
        return 1;
    }
    return 0;
}
