// Writes the bundle's particle-kit effect files, the engine's own effect files and its layered
// PSD images: what the game plays and lays out, made from code so that nothing generated is
// committed.
//
// Usage: kfx_gen BUNDLE_DIR
#include "PsdBytes.h"

#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The platform looks bundle files up by their lower-case names; a file in a folder of other
// pictures keeps the folder's name as the bundle spells it.
bool WriteFile(const std::filesystem::path& root, std::string relative, const std::string& bytes, bool lowerCase = true)
{
    for (char& c : relative)
        if (lowerCase)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::filesystem::path path = root / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

// ---- Effect files ----

// An emitter that bursts or streams round particles of one image.
std::string Emitter(const char* name, int shape, bool oneShot, int amount, int life, int speed, int range,
                    const char* colourFrom, const char* colourTo)
{
    int r0, g0, b0, r1, g1, b1;
    std::sscanf(colourFrom, "%d,%d,%d", &r0, &g0, &b0);
    std::sscanf(colourTo, "%d,%d,%d", &r1, &g1, &b1);
    char buf[2048];
    std::snprintf(buf, sizeof buf,
                  "      <PARTICLE NAME=\"%s\" ONE_SHOT=\"%d\" HANDLE_CENTERED=\"1\" BLENDMODE=\"4\" UNIFORM=\"1\" "
                  "ANGLE_TYPE=\"2\">\n"
                  "        <SHAPE_INDEX>%d</SHAPE_INDEX>\n"
                  "        <AMOUNT FRAME=\"0\" VALUE=\"%d\"/>\n"
                  "        <LIFE FRAME=\"0\" VALUE=\"%d\"/>\n"
                  "        <LIFE_VARIATION FRAME=\"0\" VALUE=\"%d\"/>\n"
                  "        <BASE_SPEED FRAME=\"0\" VALUE=\"%d\"/>\n"
                  "        <VELOCITY_VARIATION FRAME=\"0\" VALUE=\"%d\"/>\n"
                  "        <EMISSION_RANGE FRAME=\"0\" VALUE=\"%d\"/>\n"
                  "        <BASE_SIZE_X FRAME=\"0\" VALUE=\"0.5\"/>\n"
                  "        <SIZE_X_VARIATION FRAME=\"0\" VALUE=\"0.3\"/>\n"
                  "        <BASE_SPIN FRAME=\"0\" VALUE=\"90\"/>\n"
                  "        <VELOCITY_OVERTIME FRAME=\"0\" VALUE=\"1\"/>\n"
                  "        <VELOCITY_OVERTIME FRAME=\"1\" VALUE=\"0.2\"><CURVE LEFT_CURVE_POINT_X=\"0.6\" "
                  "LEFT_CURVE_POINT_Y=\"0.3\" "
                  "RIGHT_CURVE_POINT_X=\"1\" RIGHT_CURVE_POINT_Y=\"0.2\"/></VELOCITY_OVERTIME>\n"
                  "        <SCALE_X_OVERTIME FRAME=\"0\" VALUE=\"0.4\"/>\n"
                  "        <SCALE_X_OVERTIME FRAME=\"1\" VALUE=\"1.2\"/>\n"
                  "        <ALPHA_OVERTIME FRAME=\"0\" VALUE=\"1\"/>\n"
                  "        <ALPHA_OVERTIME FRAME=\"0.7\" VALUE=\"0.8\"/>\n"
                  "        <ALPHA_OVERTIME FRAME=\"1\" VALUE=\"0\"/>\n"
                  "        <RED_OVERTIME FRAME=\"0\" VALUE=\"%d\"/><RED_OVERTIME FRAME=\"1\" VALUE=\"%d\"/>\n"
                  "        <GREEN_OVERTIME FRAME=\"0\" VALUE=\"%d\"/><GREEN_OVERTIME FRAME=\"1\" VALUE=\"%d\"/>\n"
                  "        <BLUE_OVERTIME FRAME=\"0\" VALUE=\"%d\"/><BLUE_OVERTIME FRAME=\"1\" VALUE=\"%d\"/>\n"
                  "      </PARTICLE>\n",
                  name, oneShot ? 1 : 0, shape, amount, life, life / 4, speed, speed / 3, range, r0, r1, g0, g1, b0,
                  b1);
    return buf;
}

// The rank update's closing fireworks, "Firework 1" to "Firework 4": one burst of sparks each,
// in its own colours.
std::string Firework(int n, const char* from, const char* to)
{
    return "  <EFFECT NAME=\"Firework " + std::to_string(n) +
           "\" TYPE=\"0\" EFFECT_LENGTH=\"1200\" END_BEHAVIOUR=\"1\">\n"
           "    <ANIMATION_PROPERTIES FRAMES=\"32\" WIDTH=\"256\" HEIGHT=\"256\" LOOPED=\"0\" ZOOM=\"1\"/>\n" +
           Emitter("Sparks", 0, true, 40 + 8 * n, 1100, 260 + 20 * n, 360, from, to) + "  </EFFECT>\n";
}

std::string LevelUpLibrary()
{
    return "<?xml version=\"1.0\"?>\n<EFFECTS>\n  <SHAPES>\n"
           "    <IMAGE URL=\"particles/levelup/flash.png\" WIDTH=\"64\" HEIGHT=\"64\" FRAMES=\"1\" INDEX=\"0\"/>\n"
           "  </SHAPES>\n"
           "  <EFFECT NAME=\"FlashBurst\" TYPE=\"0\" EFFECT_LENGTH=\"600\" END_BEHAVIOUR=\"1\">\n"
           "    <ANIMATION_PROPERTIES FRAMES=\"32\" WIDTH=\"128\" HEIGHT=\"128\" LOOPED=\"0\" ZOOM=\"1\"/>\n" +
           Emitter("Flash", 0, true, 24, 700, 160, 360, "255,240,160", "255,140,40") +
           Emitter("Glow", 0, false, 20, 400, 30, 360, "255,255,255", "255,220,120") + "  </EFFECT>\n" +
           Firework(1, "255,90,90", "200,30,30") + Firework(2, "120,200,255", "30,90,220") +
           Firework(3, "140,255,120", "40,180,40") + Firework(4, "255,230,110", "230,140,20") + "</EFFECTS>\n";
}

std::string ExplosionsLibrary()
{
    return "<?xml version=\"1.0\"?>\n<EFFECTS>\n  <SHAPES>\n"
           "    <IMAGE URL=\"particles/explosions/spark.png\" WIDTH=\"32\" HEIGHT=\"32\" FRAMES=\"1\" INDEX=\"0\"/>\n"
           "    <IMAGE URL=\"particles/explosions/smoke.png\" WIDTH=\"64\" HEIGHT=\"64\" FRAMES=\"1\" INDEX=\"1\"/>\n"
           "  </SHAPES>\n"
           "  <FOLDER NAME=\"Explosion\">\n"
           "    <EFFECT NAME=\"Stylised 3\" TYPE=\"0\" EMISSION_TYPE=\"3\" EFFECT_LENGTH=\"3000\" "
           "END_BEHAVIOUR=\"0\">\n"
           "      <AREA_WIDTH FRAME=\"0\" VALUE=\"40\"/>\n      <AREA_HEIGHT FRAME=\"0\" VALUE=\"40\"/>\n" +
           Emitter("Sparks", 0, false, 40, 900, 220, 360, "255,230,120", "220,60,20") +
           Emitter("Smoke", 1, false, 8, 2000, 40, 360, "120,110,100", "40,40,40") +
           "    </EFFECT>\n  </FOLDER>\n</EFFECTS>\n";
}

// ---- The engine's own effect files (".p") ----

// One value of an emitter as the engine's effect text keeps it. A range draws its low end
// from lowMin..lowMax and its high end from highMin..highMax; the scaling, over the timeline
// (fractions of a particle's life or of the emitter's cycle), moves it from low to high.
struct PValue {
    bool active = true;
    float lowMin = 0, lowMax = 0, highMin = 0, highMax = 0;
    bool relative = false;
    std::vector<float> scaling{1.0f};
    std::vector<float> timeline{0.0f};
};

PValue Off()
{
    return PValue{.active = false};
}

PValue Ranged(float lowMin, float lowMax, float highMin, float highMax, std::vector<float> scaling = {1.0f},
              std::vector<float> timeline = {0.0f})
{
    return PValue{true, lowMin, lowMax, highMin, highMax, false, std::move(scaling), std::move(timeline)};
}

// A value that stays at its low end: the high end adds nothing to it.
PValue Fixed(float low)
{
    return PValue{true, low, low, 0, 0, true, {1.0f}, {0.0f}};
}

struct PColour {
    float r, g, b;
};

struct PEmitter {
    const char* name;
    const char* image;
    float durationMs;
    int minCount, maxCount;
    PValue emission, life, xOffset = Off(), yOffset = Off();
    const char* shape = "point";
    PValue spawnWidth = Ranged(0, 0, 0, 0), spawnHeight = Ranged(0, 0, 0, 0);
    PValue scale, velocity = Off(), angle = Off(), rotation = Off(), gravity = Off();
    std::vector<PColour> tint{{1, 1, 1}};
    std::vector<float> tintTimeline{0.0f};
    PValue transparency;
    bool continuous = false;
    // Adding light would wash every colour out to white over the pale tiles.
    bool additive = false;
};

void Line(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

void Line(std::string& out, const char* format, ...)
{
    char buf[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    out += buf;
    out += '\n';
}

void List(std::string& out, const char* key, const std::vector<float>& values)
{
    Line(out, "%sCount: %d", key, static_cast<int>(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        Line(out, "%s%d: %f", key, static_cast<int>(i), static_cast<double>(values[i]));
}

// Values the engine always reads as active carry no "active" line.
void Value(std::string& out, const char* title, const PValue& v, bool alwaysActive, bool scaled = true)
{
    Line(out, "- %s -", title);
    if (!alwaysActive)
        Line(out, "active: %s", v.active ? "true" : "false");
    if (!v.active && !alwaysActive)
        return;
    Line(out, "lowMin: %f", static_cast<double>(v.lowMin));
    Line(out, "lowMax: %f", static_cast<double>(v.lowMax));
    if (!scaled)
        return;
    Line(out, "highMin: %f", static_cast<double>(v.highMin));
    Line(out, "highMax: %f", static_cast<double>(v.highMax));
    Line(out, "relative: %s", v.relative ? "true" : "false");
    List(out, "scaling", v.scaling);
    List(out, "timeline", v.timeline);
}

std::string EngineEmitter(const PEmitter& e)
{
    std::string out;
    Line(out, "%s", e.name);
    Value(out, "Delay", Off(), false, false);
    Value(out, "Duration", Ranged(e.durationMs, e.durationMs, 0, 0), true, false);
    Line(out, "- Count -");
    Line(out, "min: %d", e.minCount);
    Line(out, "max: %d", e.maxCount);
    Value(out, "Emission", e.emission, true);
    Value(out, "Life", e.life, true);
    Value(out, "Life offset", Off(), false);
    Value(out, "X Offset", e.xOffset, false);
    Value(out, "Y Offset", e.yOffset, false);
    Line(out, "- Spawn Shape -");
    Line(out, "shape: %s", e.shape);
    Value(out, "Spawn Width", e.spawnWidth, true);
    Value(out, "Spawn Height", e.spawnHeight, true);
    Value(out, "Scale", e.scale, true);
    Value(out, "Velocity", e.velocity, false);
    Value(out, "Angle", e.angle, false);
    Value(out, "Rotation", e.rotation, false);
    Value(out, "Wind", Off(), false);
    Value(out, "Gravity", e.gravity, false);
    Line(out, "- Tint -");
    Line(out, "colorsCount: %d", static_cast<int>(e.tint.size() * 3));
    int index = 0;
    for (const PColour& c : e.tint) {
        Line(out, "colors%d: %f", index++, static_cast<double>(c.r));
        Line(out, "colors%d: %f", index++, static_cast<double>(c.g));
        Line(out, "colors%d: %f", index++, static_cast<double>(c.b));
    }
    List(out, "timeline", e.tintTimeline);
    Value(out, "Transparency", e.transparency, true);
    Line(out, "- Options -");
    Line(out, "attached: false");
    Line(out, "continuous: %s", e.continuous ? "true" : "false");
    Line(out, "aligned: false");
    Line(out, "additive: %s", e.additive ? "true" : "false");
    Line(out, "behind: false");
    Line(out, "- Image Path -");
    Line(out, "%s", e.image);
    return out;
}

// Emitters one after another, a blank line between two.
std::string EngineEffect(const std::vector<PEmitter>& emitters)
{
    std::string out;
    for (size_t i = 0; i < emitters.size(); ++i)
        out += (i ? "\n\n" : "") + EngineEmitter(emitters[i]);
    return out;
}

// Where a tile is welded to a neighbour, a short burst of sparks and a bead of metal that
// glows white-hot and cools to dull red. The bead ("cooling") spans the seam: 4 units here,
// which the game widens for a double connector; a horizontal seam lies along x.
std::string WeldingCooling(bool horizontal)
{
    PEmitter sparks{
        .name = "sparks",
        .image = "weld_spark.png",
        .durationMs = 160,
        .minCount = 0,
        .maxCount = 24,
        .emission = Ranged(0, 0, 140, 160),
        .life = Ranged(0, 0, 260, 460),
        .scale = Ranged(3, 4, 1, 1.5f, {0.0f, 1.0f}, {0.0f, 1.0f}),
        .velocity = Ranged(20, 30, 60, 90, {1.0f, 0.2f}, {0.0f, 1.0f}),
        .angle = Ranged(0, 360, 0, 0, {0.0f}),
        .gravity = Ranged(100, 140, 0, 0, {0.0f}),
        .tint = {{1.0f, 1.0f, 0.85f}, {1.0f, 0.75f, 0.25f}, {0.9f, 0.3f, 0.1f}},
        .tintTimeline = {0.0f, 0.4f, 1.0f},
        .transparency = Ranged(0, 0, 1, 1, {1.0f, 1.0f, 0.0f}, {0.0f, 0.6f, 1.0f}),
    };
    PEmitter cooling{
        .name = "cooling",
        .image = "weld_glow.png",
        .durationMs = 240,
        .minCount = 1,
        .maxCount = 10,
        .emission = Ranged(0, 0, 30, 40),
        .life = Ranged(0, 0, 700, 900),
        .xOffset = horizontal ? Fixed(-2) : Off(),
        .yOffset = horizontal ? Off() : Fixed(-2),
        .shape = "line",
        .spawnWidth = Ranged(0, 0, horizontal ? 4.0f : 0.0f, horizontal ? 4.0f : 0.0f),
        .spawnHeight = Ranged(0, 0, horizontal ? 0.0f : 4.0f, horizontal ? 0.0f : 4.0f),
        .scale = Ranged(9, 10, 4, 5, {0.0f, 1.0f}, {0.0f, 1.0f}),
        .tint = {{1.0f, 0.95f, 0.8f}, {1.0f, 0.55f, 0.15f}, {0.45f, 0.12f, 0.06f}},
        .tintTimeline = {0.0f, 0.35f, 1.0f},
        .transparency = Ranged(0, 0, 1, 1, {1.0f, 0.8f, 0.0f}, {0.0f, 0.5f, 1.0f}),
    };
    return EngineEffect({sparks, cooling});
}

// A charged battery tile breathes a soft green glow for as long as it lies on the ship.
std::string BatteryGlow()
{
    PEmitter glow{
        .name = "glow",
        .image = "battery_glow.png",
        .durationMs = 1000,
        .minCount = 0,
        .maxCount = 8,
        .emission = Ranged(0, 0, 3, 4),
        .life = Ranged(0, 0, 1400, 1800),
        .shape = "square",
        .spawnWidth = Ranged(0, 0, 16, 16),
        .spawnHeight = Ranged(0, 0, 16, 16),
        .scale = Ranged(24, 28, 36, 40, {0.0f, 1.0f}, {0.0f, 1.0f}),
        .velocity = Ranged(4, 8, 0, 0, {0.0f}),
        .angle = Ranged(250, 290, 0, 0, {0.0f}),
        .tint = {{0.55f, 1.0f, 0.45f}, {0.3f, 0.85f, 0.35f}},
        .tintTimeline = {0.0f, 1.0f},
        .transparency = Ranged(0, 0, 0.45f, 0.45f, {0.0f, 1.0f, 0.0f}, {0.0f, 0.5f, 1.0f}),
        .continuous = true,
    };
    return EngineEffect({glow});
}

// ---- The PSD image ----

struct Layer {
    std::string name;
    int left, top, width, height;
    bool alpha;
    bool hidden;
    uint8_t opacity;
    // Red, green, blue, alpha at (x, y) of the layer.
    uint32_t (*pixel)(int x, int y, int w, int h);
};

// The dialogue's portrait panel: a background and a frame that the game tints in the
// character's colour, so both are drawn in greys; the frame leaves the portrait's window
// (43, 68 to 473, 498) open.
constexpr int kPortraitLeft = 43, kPortraitTop = 68, kPortraitRight = 473, kPortraitBottom = 498;

uint32_t PanelBackgroundPixel(int x, int y, int w, int h)
{
    (void)x, (void)w;
    uint32_t const shade = static_cast<uint32_t>(150 - 80 * y / (h > 1 ? h - 1 : 1));
    return shade << 24 | shade << 16 | shade << 8 | 0xffu;
}

uint32_t PanelFramePixel(int x, int y, int w, int h)
{
    bool const outer = x < 12 || y < 12 || x >= w - 12 || y >= h - 12;
    bool const inWindow = x >= kPortraitLeft && x < kPortraitRight && y >= kPortraitTop && y < kPortraitBottom;
    bool const windowRim = !inWindow && x >= kPortraitLeft - 8 && x < kPortraitRight + 8 && y >= kPortraitTop - 8 &&
                           y < kPortraitBottom + 8;
    // A dark line inside the outer rim gives it depth once tinted.
    bool const groove = !outer && (x < 16 || y < 16 || x >= w - 16 || y >= h - 16);
    if (outer || windowRim)
        return 0xf0f0f0ffu;
    return groove ? 0x303030ffu : 0;
}

// The eye of a pile a player has looked at: a white eye with a dark outline, and the iris
// on a layer of its own that the game tints in the player's colour.
uint32_t EyePixel(int x, int y, int w, int h)
{
    float const dx = (x + 0.5f - w / 2.0f) / (w / 2.0f), dy = (y + 0.5f - h / 2.0f) / (h / 3.2f);
    float const d = dx * dx + dy * dy;
    return d > 1.0f ? 0 : d > 0.8f ? 0x202020ffu : 0xf4f4f4ffu;
}

uint32_t IrisPixel(int x, int y, int w, int h)
{
    int const dx = x - w / 2, dy = y - h / 2;
    int const r2 = dx * dx + dy * dy, r = w / 2;
    // White: the tint gives the colour; the pupil stays dark.
    return r2 > r * r ? 0 : r2 < r * r / 9 ? 0x101010ffu : 0xffffffffu;
}

// The campaign map's ship of a flight: a hull pointing up whose "background" layer the game
// tints by the kind of flight, and a layer of dark marks, one bar per ship class.
uint32_t ShipHullPixel(int x, int y, int w, int h)
{
    // A dart: the nose at the top centre, the wings spreading to the bottom corners.
    float const cx = w / 2.0f, fy = (y + 0.5f) / h, half = (0.12f + 0.38f * fy) * w;
    bool const inHull = std::abs(x + 0.5f - cx) <= half && !(fy > 0.8f && std::abs(x + 0.5f - cx) < half * 0.45f);
    return inHull ? 0xf4f4f4ffu : 0;
}

template <int kClass>
uint32_t ShipMarksPixel(int x, int y, int w, int h)
{
    // kClass short bars side by side across the middle of the hull.
    int const barW = 6, gap = 5, total = kClass * barW + (kClass - 1) * gap, left = (w - total) / 2;
    int const top = h * 45 / 100, bottom = h * 70 / 100;
    if (y < top || y >= bottom || x < left || x >= left + total)
        return 0;
    return (x - left) % (barW + gap) < barW ? 0x1a1a1affu : 0;
}

// The information window's panel: a light rounded plate (the game tints it) with a brighter
// rim, so the text on it keeps its contrast once tinted.
uint32_t WindowPanelPixel(int x, int y, int w, int h)
{
    int const r = 40;
    int const dx = x < r ? r - x : x >= w - r ? x - (w - r - 1) : 0;
    int const dy = y < r ? r - y : y >= h - r ? y - (h - r - 1) : 0;
    if (dx * dx + dy * dy > r * r)
        return 0;
    bool const rim = x < 6 || y < 6 || x >= w - 6 || y >= h - 6 || dx * dx + dy * dy > (r - 6) * (r - 6);
    uint32_t const shade = rim ? 0xe8u : 0x30u;
    return shade << 24 | shade << 16 | shade << 8 | 0xffu;
}

// The players panel: a dark plate with a light edge holding the avatar and the credits, and
// a frame layer the map keeps hidden.
uint32_t PlayersPanelPixel(int x, int y, int w, int h)
{
    bool const edge = y < 4 || y >= h - 4 || x >= w - 4;
    return edge ? 0x00aeefffu : 0x0e1a2ae6u;
}

uint32_t PlayersFramePixel(int x, int y, int w, int h)
{
    return x < 8 || y < 8 || x >= w - 8 || y >= h - 8 ? 0xf0f0f0ffu : 0;
}

std::string Psd(int docW, int docH, const std::vector<Layer>& layers);

std::string PanelPsd()
{
    const int docW = 516, docH = 552;
    return Psd(docW, docH,
               {
                   {"background", 0, 0, docW, docH, false, false, 255, PanelBackgroundPixel},
                   {"frame", 0, 0, docW, docH, true, false, 255, PanelFramePixel},
               });
}

std::string EyePsd()
{
    return Psd(126, 126,
               {
                   {"eye", 0, 0, 126, 126, true, false, 255, EyePixel},
                   {"eyecolor", 40, 40, 46, 46, true, false, 255, IrisPixel},
               });
}

template <int kClass>
std::string ShipPsd()
{
    return Psd(126, 82,
               {
                   {"background", 0, 0, 126, 82, true, false, 255, ShipHullPixel},
                   {"marks", 0, 0, 126, 82, true, false, 255, ShipMarksPixel<kClass>},
               });
}

std::string WindowPsd()
{
    return Psd(1417, 600, {{"background", 0, 0, 1417, 600, true, false, 255, WindowPanelPixel}});
}

std::string PlayersPanelPsd()
{
    return Psd(629, 226,
               {
                   {"panel", 0, 0, 629, 226, true, false, 255, PlayersPanelPixel},
                   {"frame", 0, 0, 629, 226, true, false, 255, PlayersFramePixel},
               });
}

std::string Psd(int docW, int docH, const std::vector<Layer>& layers)
{
    psdbytes::Bytes f;
    f.Raw("8BPS");
    f.U16(1);
    f.Raw(std::string(6, '\0'));
    f.U16(4);
    f.U32(docH);
    f.U32(docW);
    f.U16(8);
    f.U16(3);
    f.U32(0);
    f.U32(0);
    psdbytes::Bytes records, images;
    records.U16(static_cast<uint16_t>(layers.size()));
    for (const Layer& l : layers) {
        const int ids[] = {-1, 0, 1, 2};
        const int shifts[] = {0, 24, 16, 8};
        std::vector<std::string> channels;
        for (int c = l.alpha ? 0 : 1; c < 4; ++c) {
            psdbytes::Bytes ch;
            ch.U16(1);
            std::vector<std::string> rows;
            std::vector<uint8_t> row(static_cast<size_t>(l.width));
            for (int y = 0; y < l.height; ++y) {
                for (int x = 0; x < l.width; ++x)
                    row[static_cast<size_t>(x)] = static_cast<uint8_t>(l.pixel(x, y, l.width, l.height) >> shifts[c]);
                rows.push_back(psdbytes::PackBits(row.data(), l.width));
            }
            for (auto& r : rows)
                ch.U16(static_cast<uint16_t>(r.size()));
            for (auto& r : rows)
                ch.Raw(r);
            channels.push_back(ch.b);
            images.Raw(ch.b);
        }
        records.U32(static_cast<uint32_t>(l.top));
        records.U32(static_cast<uint32_t>(l.left));
        records.U32(static_cast<uint32_t>(l.top + l.height));
        records.U32(static_cast<uint32_t>(l.left + l.width));
        records.U16(static_cast<uint16_t>(channels.size()));
        for (size_t c = 0; c < channels.size(); ++c) {
            records.U16(static_cast<uint16_t>(static_cast<int16_t>(ids[c + (l.alpha ? 0 : 1)])));
            records.U32(static_cast<uint32_t>(channels[c].size()));
        }
        records.Raw("8BIMnorm");
        records.U8(l.opacity);
        records.U8(0);
        records.U8(l.hidden ? 2 : 0);
        records.U8(0);
        psdbytes::Bytes extra;
        extra.U32(0);
        extra.U32(0);
        // The name as a Pascal string padded to a multiple of 4 bytes.
        extra.U8(static_cast<uint8_t>(l.name.size()));
        extra.Raw(l.name);
        while (extra.b.size() % 4)
            extra.U8(0);
        records.U32(static_cast<uint32_t>(extra.b.size()));
        records.Raw(extra.b);
    }
    psdbytes::Bytes info;
    info.Raw(records.b);
    info.Raw(images.b);
    if (info.b.size() % 2)
        info.U8(0);
    f.U32(static_cast<uint32_t>(info.b.size() + 4 + 4));  // layer and mask information
    f.U32(static_cast<uint32_t>(info.b.size()));
    f.Raw(info.b);
    f.U32(0);  // global layer mask
    // The merged image: raw, one flat colour per channel.
    f.U16(0);
    for (int c = 0; c < 3; ++c)
        f.Raw(std::string(static_cast<size_t>(docW) * docH, static_cast<char>(80 + 40 * c)));
    return f.b;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kfx_gen BUNDLE_DIR\n");
        return 2;
    }
    std::filesystem::path root(argv[1]);
    bool ok = WriteFile(root, "particles/levelup/levelUp.xml", LevelUpLibrary()) &&
              WriteFile(root, "particles/explosions.xml", ExplosionsLibrary()) &&
              WriteFile(root, "particles/welding_cooling_horizontal.p", WeldingCooling(true)) &&
              WriteFile(root, "particles/welding_cooling_vertical.p", WeldingCooling(false)) &&
              WriteFile(root, "particles/battery.p", BatteryGlow()) &&
              WriteFile(root, "campaign/panel.psd", PanelPsd()) &&
              WriteFile(root, "buildScene/eye.psd", EyePsd(), false) &&
              WriteFile(root, "campaign/campaignMap/shipI.psd", ShipPsd<1>(), false) &&
              WriteFile(root, "campaign/campaignMap/shipII.psd", ShipPsd<2>(), false) &&
              WriteFile(root, "campaign/campaignMap/shipIII.psd", ShipPsd<3>(), false) &&
              WriteFile(root, "campaign/campaignMap/window.psd", WindowPsd(), false) &&
              WriteFile(root, "campaign/campaignMap/playerspanel.psd", PlayersPanelPsd(), false);
    if (!ok) {
        std::fprintf(stderr, "kfx_gen: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
