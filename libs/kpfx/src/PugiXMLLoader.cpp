/*
 * Turns an effects library stored as XML into image records and a list of effect trees. Opening
 * parses and checks a document and keeps it in doc, which both read methods then walk; until an
 * open succeeds they return empty lists. Effects and emitters are built by two functions that call
 * each other, each passing its own path down as the prefix for what it contains. Emitters look up
 * their image in the library passed to ReadEffects as they are read, so they keep whatever it
 * returns at that moment.
 */
#include "kpfx/PugiXMLLoader.h"

#include "kpfx/Effect.h"
#include "kpfx/EffectsLibrary.h"

#include "s3eFile.h"

#include <pugixml.hpp>

#include <cstring>

namespace TLFX {

struct PugiXMLLoader::Document {
    pugi::xml_document xml;
    // A handle into the tree that xml owns, so it is usable only as long as that document lives;
    // keeping both in one struct ties their lifetimes.
    pugi::xml_node root;
};

namespace {

// Effects nest in emitters nest in effects; the reader follows them by recursion, so a file
// nested deeper than any effect needs is refused rather than allowed to exhaust the stack.
constexpr int kMostNesting = 64;

bool DeeperThan(pugi::xml_node root, int most)
{
    struct Depth : pugi::xml_tree_walker {
        int most;
        bool deeper = false;
        explicit Depth(int limit) : most(limit) {}
        bool for_each(pugi::xml_node&) override
        {
            // A child of the root has depth 0, so with a limit of 64 the depths 0 to 63 pass and a
            // node at depth 64 sets the flag. Returning false ends the walk at once; otherwise the
            // next, shallower node would overwrite the flag with false.
            deeper = depth() >= most;
            return !deeper;
        }
    } walker(most);
    root.traverse(walker);
    return walker.deeper;
}

}  // namespace

// Defaulted here, where Document is a complete type, which a smart pointer such as std::unique_ptr
// needs in order to delete it.
PugiXMLLoader::PugiXMLLoader() = default;
PugiXMLLoader::~PugiXMLLoader() = default;

bool PugiXMLLoader::Open(const char* filename)
{
    // The previous document goes first, so any failure below leaves the loader with nothing to
    // read.
    doc.reset();
    s3eFile* file = s3eFileOpen(filename, "rb");
    if (!file)
        return false;
    int32 size = s3eFileGetSize(file);
    std::vector<char> data(size > 0 ? static_cast<size_t>(size) : 0);
    // With an element size of 1 the result counts bytes, so a short read fails the comparison. A
    // zero or negative size skips the read and fails as well, and the file is closed on either
    // path.
    bool read = size > 0 && s3eFileRead(data.data(), 1, static_cast<uint32>(size), file) == static_cast<uint32>(size);
    s3eFileClose(file);
    return read && OpenBuffer(data.data(), data.size());
}

// Builds the new document aside and installs it only once it has parsed, has an EFFECTS root and
// passes the nesting check. A failed direct call therefore keeps the earlier document, unlike a
// failed Open.
bool PugiXMLLoader::OpenBuffer(const void* data, size_t size)
{
    auto parsed = std::make_unique<Document>();
    // pugixml parses its own copy of the bytes, so the caller's buffer may go as soon as this
    // returns.
    if (!parsed->xml.load_buffer(data, size))
        return false;
    parsed->root = parsed->xml.child("EFFECTS");
    if (!parsed->root || DeeperThan(parsed->root, kMostNesting))
        return false;
    doc = std::move(parsed);
    return true;
}

std::vector<ImageRecord> PugiXMLLoader::ReadImages()
{
    std::vector<ImageRecord> out;
    if (!doc)
        return out;
    // A missing SHAPES element yields a null node with no children, so the loop does not run.
    // Missing attributes read as an empty string or 0 rather than failing.
    for (pugi::xml_node image : doc->root.child("SHAPES").children("IMAGE")) {
        ImageRecord r;
        r.url = image.attribute("URL").as_string();
        r.width = image.attribute("WIDTH").as_float();
        r.height = image.attribute("HEIGHT").as_float();
        r.frames = image.attribute("FRAMES").as_int();
        r.index = image.attribute("INDEX").as_int();
        r.maxRadius = image.attribute("MAX_RADIUS").as_float();
        out.push_back(std::move(r));
    }
    return out;
}

namespace {

// "Fire" and "Spark" give "Fire/Spark"; an empty prefix gives "Spark" with no leading slash.
std::string JoinPath(const std::string& prefix, const char* name)
{
    return prefix.empty() ? std::string(name) : prefix + "/" + name;
}

// Reads the graph points of the children named after each curve of the table.
// Curves from curveLimit on take no CURVE child.
template <size_t N, class Get>
void ReadCurves(pugi::xml_node element, const AttributeInfo (&info)[N], Get&& array, size_t curveLimit)
{
    // Points are added in file order, and a child whose tag is not in the table is ignored.
    for (pugi::xml_node child : element.children()) {
        const char* tag = child.name();
        for (size_t i = 0; i < N; ++i) {
            if (std::strcmp(tag, info[i].element) != 0)
                continue;
            AttributeNode& node =
                array(i).Add(child.attribute("FRAME").as_float(), child.attribute("VALUE").as_float());
            pugi::xml_node curve = child.child("CURVE");
            // Emitters pass kEmitterRedOvertime as the limit, so a CURVE under a colour point is
            // ignored; effects pass their full attribute count, so none of their curves is
            // excluded.
            if (curve && i < curveLimit) {
                node.isCurve = true;
                node.c0x = curve.attribute("LEFT_CURVE_POINT_X").as_float();
                node.c0y = curve.attribute("LEFT_CURVE_POINT_Y").as_float();
                node.c1x = curve.attribute("RIGHT_CURVE_POINT_X").as_float();
                node.c1y = curve.attribute("RIGHT_CURVE_POINT_Y").as_float();
            }
            break;
        }
    }
}

// Declared ahead because ReadEmitter and ReadEffect call each other. The default argument belongs
// here, since C++ does not let the definition repeat it.
std::unique_ptr<Effect> ReadEffect(pugi::xml_node element, const std::string& prefix, const EffectsLibrary& library,
                                   bool withChildren = true);

std::unique_ptr<Emitter> ReadEmitter(pugi::xml_node element, const std::string& effectPath,
                                     const EffectsLibrary& library)
{
    auto e = std::make_unique<Emitter>();
    e->name = element.attribute("NAME").as_string();
    e->path = JoinPath(effectPath, e->name.c_str());
    e->handleX = element.attribute("HANDLE_X").as_int();
    e->handleY = element.attribute("HANDLE_Y").as_int();
    e->blendMode = element.attribute("BLENDMODE").as_int();
    e->relative = element.attribute("RELATIVE").as_bool();
    e->randomColor = element.attribute("RANDOM_COLOR").as_bool();
    e->layer = element.attribute("LAYER").as_int();
    e->singleParticle = element.attribute("SINGLE_PARTICLE").as_bool();
    e->animate = element.attribute("ANIMATE").as_bool();
    e->animateOnce = element.attribute("ANIMATE_ONCE").as_bool();
    e->frame = element.attribute("FRAME").as_float();
    e->randomStartFrame = element.attribute("RANDOM_START_FRAME").as_bool();
    e->animationDirection = element.attribute("ANIMATION_DIRECTION").as_int();
    // A missing direction also reads as 0, so it becomes 1 too.
    if (e->animationDirection == 0)
        e->animationDirection = 1;
    e->uniform = element.attribute("UNIFORM").as_bool();
    e->angleType = element.attribute("ANGLE_TYPE").as_int();
    e->angleOffset = element.attribute("ANGLE_OFFSET").as_int();
    e->lockAngle = element.attribute("LOCK_ANGLE").as_bool();
    e->angleRelative = element.attribute("ANGLE_RELATIVE").as_bool();
    e->useEffectEmission = element.attribute("USE_EFFECT_EMISSION").as_bool();
    e->colorRepeat = element.attribute("COLOR_REPEAT").as_int();
    e->alphaRepeat = element.attribute("ALPHA_REPEAT").as_int();
    e->oneShot = element.attribute("ONE_SHOT").as_bool();
    e->handleCentered = element.attribute("HANDLE_CENTERED").as_bool();
    e->groupParticles = element.attribute("GROUP_PARTICLES").as_bool();

    // Single settings: a child's VALUE overrides the attribute.
    auto value = [&](const char* tag) { return element.child(tag).attribute("VALUE"); };
    // The test is whether the attribute exists, not what it holds: a COLOR_REPEAT attribute of 3
    // with a child VALUE of 0 ends up as 0.
    if (auto v = value("ANGLE_TYPE"))
        e->angleType = v.as_int();
    if (auto v = value("ANGLE_OFFSET"))
        e->angleOffset = v.as_int();
    if (auto v = value("LOCKED_ANGLE"))
        e->lockAngle = v.as_bool();
    if (auto v = value("ANGLE_RELATIVE"))
        e->angleRelative = v.as_bool();
    if (auto v = value("USE_EFFECT_EMISSION"))
        e->useEffectEmission = v.as_bool();
    if (auto v = value("COLOR_REPEAT"))
        e->colorRepeat = v.as_int();
    if (auto v = value("ALPHA_REPEAT"))
        e->alphaRepeat = v.as_int();
    if (auto v = value("ONE_SHOT"))
        e->oneShot = v.as_bool();
    if (auto v = value("HANDLE_CENTERED"))
        e->handleCentered = v.as_bool();

    // Without this element, shapeIndex and image keep the defaults of a new Emitter.
    if (pugi::xml_node shape = element.child("SHAPE_INDEX")) {
        e->shapeIndex = shape.text().as_int();
        e->image = library.GetImage(e->shapeIndex);
    }

    // Colour points carry no curve; the colour curves are the table's last three.
    static_assert(kEmitterRedOvertime + 3 == kEmitterAttributeCount);
    ReadCurves(
        element, kEmitterAttributeInfo, [&](size_t i) -> EmitterArray& { return e->attributes[i]; },
        kEmitterRedOvertime);

    // The emitter's path must be set by now, as it prefixes the nested effects: "Fire", "Spark"
    // and "Trail" give "Fire/Spark/Trail". This is the recursion that the nesting limit bounds.
    for (pugi::xml_node sub : element.children("EFFECT"))
        e->effects.push_back(ReadEffect(sub, e->path, library));
    return e;
}

std::unique_ptr<Effect> ReadEffect(pugi::xml_node element, const std::string& prefix, const EffectsLibrary& library,
                                   bool withChildren)
{
    auto fx = std::make_unique<Effect>();
    fx->type = element.attribute("TYPE").as_int();
    fx->name = element.attribute("NAME").as_string();
    fx->path = JoinPath(prefix, fx->name.c_str());
    fx->emitAtPoints = element.attribute("EMITATPOINTS").as_bool();
    fx->handleCenter = element.attribute("HANDLE_CENTER").as_bool();
    fx->maxGX = element.attribute("MAXGX").as_int();
    fx->maxGY = element.attribute("MAXGY").as_int();
    fx->handleX = element.attribute("HANDLE_X").as_int();
    fx->handleY = element.attribute("HANDLE_Y").as_int();
    fx->emissionType = element.attribute("EMISSION_TYPE").as_int();
    fx->traverseEdge = element.attribute("TRAVERSE_EDGE").as_bool();
    fx->ellipseArc = element.attribute("ELLIPSE_ARC").as_float();
    fx->endBehaviour = element.attribute("END_BEHAVIOUR").as_int();
    fx->effectLength = element.attribute("EFFECT_LENGTH").as_int();
    fx->distanceSetByLife = element.attribute("DISTANCE_SET_BY_LIFE").as_bool();
    fx->uniform = element.attribute("UNIFORM").as_bool();
    fx->reverseSpawnDirection = element.attribute("REVERSE_SPAWN_DIRECTION").as_bool();

    // Returns before any curve or emitter is read, so the stretch point that the full path adds
    // when needed is added here directly.
    if (!withChildren) {
        fx->attributes[kEffectStretch].Add(0, 1);
        return fx;
    }
    if (pugi::xml_node anim = element.child("ANIMATION_PROPERTIES")) {
        fx->animation.frames = anim.attribute("FRAMES").as_int();
        fx->animation.width = anim.attribute("WIDTH").as_int();
        fx->animation.height = anim.attribute("HEIGHT").as_int();
        fx->animation.x = anim.attribute("X").as_int();
        fx->animation.y = anim.attribute("Y").as_int();
        fx->animation.seed = anim.attribute("SEED").as_int();
        fx->animation.looped = anim.attribute("LOOPED").as_bool();
        fx->animation.zoom = anim.attribute("ZOOM").as_float();
    }
    ReadCurves(
        element, kEffectAttributeInfo, [&](size_t i) -> EmitterArray& { return fx->attributes[i]; },
        kEffectAttributeCount);
    // Comes after ReadCurves so that points from the file win; only an effect with none gets a
    // single stretch of 1 at frame 0.
    if (fx->attributes[kEffectStretch].IsEmpty())
        fx->attributes[kEffectStretch].Add(0, 1);
    for (pugi::xml_node particle : element.children("PARTICLE"))
        fx->emitters.push_back(ReadEmitter(particle, fx->path, library));
    return fx;
}

// Plain effects are appended before super effects, whatever their order in the file.
void ReadGroup(pugi::xml_node parent, const std::string& prefix, const EffectsLibrary& library,
               std::vector<std::unique_ptr<Effect>>& out)
{
    for (pugi::xml_node element : parent.children("EFFECT"))
        out.push_back(ReadEffect(element, prefix, library));
    for (pugi::xml_node element : parent.children("SUPER_EFFECT")) {
        // A super effect has the attributes of an effect; only its EFFECT children are read.
        std::unique_ptr<Effect> group = ReadEffect(element, prefix, library, false);
        group->superEffect = true;
        std::vector<std::unique_ptr<Effect>> members;
        // Members take the group's prefix, not its name: in folder "Fire", member "Spark" of super
        // effect "Blast" gets the path "Fire/Spark".
        for (pugi::xml_node member : element.children("EFFECT"))
            members.push_back(ReadEffect(member, prefix, library));
        // The raw pointers must be taken before the moves below, which leave each m null. Moving a
        // unique_ptr does not move the Effect, so they stay valid while the members live, and
        // whoever holds the list must keep the members as long as the group uses them.
        for (auto& m : members)
            group->grouped.push_back(m.get());
        // The super effect comes directly before its members in the list, and the members are also
        // entries in their own right.
        out.push_back(std::move(group));
        for (auto& m : members)
            out.push_back(std::move(m));
    }
}

}  // namespace

std::vector<std::unique_ptr<Effect>> PugiXMLLoader::ReadEffects(const EffectsLibrary& library)
{
    std::vector<std::unique_ptr<Effect>> out;
    if (!doc)
        return out;
    // Effects outside a folder get no prefix and come first. Folders are read one level deep: a
    // FOLDER inside another is not visited.
    ReadGroup(doc->root, std::string(), library, out);
    for (pugi::xml_node folder : doc->root.children("FOLDER"))
        ReadGroup(folder, folder.attribute("NAME").as_string(), library, out);
    return out;
}

}  // namespace TLFX
