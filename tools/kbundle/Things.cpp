/*
 * Draws ships, stations, planets and scrap heaps onto a canvas from an asset's parameters. The
 * Draw functions at the end forward to the picture functions in things, which check the parameters
 * first, returning false with the reason in why, and then draw from back to front, later shapes
 * covering earlier ones. Shapes are given to a Pen in fractions of a chosen length around a
 * centre, so one set of numbers serves every picture size. Parts that must be cut or recoloured
 * alone are drawn on a canvas of their own and laid over the picture afterwards. heapPicture
 * reuses shipPicture for its wreck.
 */
#include "Things.h"

#include "Drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace kbundle {

// Named, so that nothing here meets a helper of the other recipes in a unity build.
namespace things {

constexpr float kPi = 3.14159265f;
using palette::kDark;
using palette::kMetal;
Rgba const kGlass{120, 190, 236, 255};

// The pixels of the picture the thing keeps to: area=left,top,right,bottom, else the whole.
bool areaOf(Asset const& asset, Canvas const& c, float box[4], std::string& why)
{
    // The whole picture is set first, so a row without an area needs no more work.
    box[0] = 0, box[1] = 0, box[2] = float(c.width), box[3] = float(c.height);
    std::string const area = asset.param("area", "");
    if (area.empty())
        return true;
    int a[4] = {0, 0, 0, 0};
    // Right and bottom are exclusive edges: in a picture 128 wide, a right of 128 is allowed and a
    // left of 127 with it still leaves one column. An empty or reversed area is refused, so
    // callers can divide by its width and height.
    if (std::sscanf(area.c_str(), "%d,%d,%d,%d", &a[0], &a[1], &a[2], &a[3]) != 4 || a[0] < 0 || a[1] < 0 ||
        a[2] > c.width || a[3] > c.height || a[0] >= a[2] || a[1] >= a[3]) {
        why = "area=\"" + area + "\" is not left,top,right,bottom inside the picture";
        return false;
    }
    for (int i = 0; i < 4; ++i)
        box[i] = float(a[i]);
    return true;
}

// An absent colour keeps the fallback and counts as success; only text that ParseColour turns down
// fails.
bool colourOf(Asset const& asset, Rgba fallback, Rgba& out, std::string& why)
{
    std::string const value = asset.param("colour", "");
    out = fallback;
    if (value.empty() || ParseColour(value, out))
        return true;
    why = "colour=\"" + value + "\" is not #rrggbb or #rrggbbaa";
    return false;
}

// Mirrors a shape across the ship's long axis. The points now run round the other way.
std::vector<Pt> flippedY(std::vector<Pt> v)
{
    for (Pt& p : v)
        p.y = -p.y;
    return v;
}

// A hull lying along x, its nose at the left: its half-width grows from the nose (sharp: how
// quickly) to the full width and narrows a little to the flat tail.
std::vector<Pt> hull(float nose, float tail, float halfWidth, float sharp, float tailWidth = 0.8f)
{
    std::vector<Pt> top;
    int const n = 24;
    for (int i = 0; i <= n; ++i) {
        float const t = float(i) / float(n);
        // The width reaches its full size at 55% of the length. A smaller power gives a blunter
        // nose: a tenth of the way along, 0.6 gives about 47% of the width and 0.8 about 36%.
        float const rise = std::pow(std::sin(std::min(1.0f, t / 0.55f) * kPi / 2), sharp);
        // Past 70% the width falls in a straight line to tailWidth. With a tailWidth of 0.75, the
        // hull at 85% of its length has 1 - 0.25 * 0.5 = 0.875 of its width.
        float const fall = t > 0.7f ? 1.0f - (1.0f - tailWidth) * (t - 0.7f) / 0.3f : 1.0f;
        // The floor of 2% keeps the nose from closing to a point of no width, where the sine is 0.
        top.push_back(Pt{nose + (tail - nose) * t, -halfWidth * std::max(0.02f, rise * fall)});
    }
    std::vector<Pt> v = top;
    // The lower side is walked from tail to nose, so both sides join into one loop that does not
    // cross itself.
    for (int i = n; i >= 0; --i)
        v.push_back(Pt{top[size_t(i)].x, -top[size_t(i)].y});
    return v;
}

// A gun on a round turret, the barrels pointing forward (to the left).
void turret(Pen& p, Pt at, float r, int barrels, Rgba col, float line)
{
    // Barrels go first, so that the round turret covers their inner ends.
    p.outline(InkOf(kMetal), line);
    for (int i = 0; i < barrels; ++i) {
        // Laid out for one barrel on the centre line or two at -0.35 r and +0.35 r.
        float const dy = barrels == 1 ? 0.0f : (float(i) - 0.5f) * r * 0.7f;
        p.box(Pt{at.x - r * 2.3f, at.y + dy - r * 0.22f}, Pt{at.x, at.y + dy + r * 0.22f}, r * 0.1f, kMetal);
        p.box(Pt{at.x - r * 2.45f, at.y + dy - r * 0.3f}, Pt{at.x - r * 2.0f, at.y + dy + r * 0.3f}, r * 0.1f,
              Shade(kMetal, 0.75f));
    }
    p.outline(InkOf(col), line);
    p.circle(at, r, Shade(col, 0.9f));
    // The outline setting stays on the pen for the shapes that follow, so it is put back to width
    // 0 before a highlight; a translucent patch would otherwise get a hard edge.
    p.outline(palette::kWhite, 0);
    p.circle(Pt{at.x - r * 0.25f, at.y - r * 0.25f}, r * 0.35f, WithAlpha(palette::kWhite, 70));
}

// A nozzle at the tail (to the right), burning.
void nozzle(Pen& p, Pt at, float r, float line)
{
    // The flame goes down first, wide orange under narrow yellow, so that the metal drawn next
    // hides its root.
    p.glow(Pt{at.x + r * 2.2f, at.y}, r * 2.2f, WithAlpha(palette::kFlame, 170));
    p.glow(Pt{at.x + r * 1.4f, at.y}, r * 1.2f, WithAlpha(palette::kYellow, 220));
    p.outline(InkOf(kMetal), line);
    p.polygon({Pt{at.x - r * 0.4f, at.y - r * 0.6f}, Pt{at.x + r * 0.9f, at.y - r}, Pt{at.x + r * 0.9f, at.y + r},
               Pt{at.x - r * 0.4f, at.y + r * 0.6f}},
              Shade(kMetal, 0.8f));
    p.outline(palette::kWhite, 0);
    p.box(Pt{at.x + r * 0.7f, at.y - r * 0.8f}, Pt{at.x + r * 0.9f, at.y + r * 0.8f}, 0,
          WithAlpha(palette::kYellow, 230));
}

// The glint is placed towards negative x and y on the pen's own axes, and is sized from the radii
// so it stays inside the glass.
void window(Pen& p, Pt at, float rx, float ry, float line)
{
    p.outline(kDark, line);
    p.polygon(Oval(at, rx, ry), kGlass);
    p.outline(palette::kWhite, 0);
    p.polygon(Oval(Pt{at.x - rx * 0.3f, at.y - ry * 0.35f}, rx * 0.45f, ry * 0.3f), WithAlpha(palette::kWhite, 170));
}

// The freighter of the smugglers: a fat hull between rows of cargo pods, a cockpit at the
// nose, guns on its back and engines at the tail.
void smugglers(Pen& p, int klass, Rgba col, float line, float light)
{
    int const pods = klass + 1;
    for (int e = 0; e < klass + 1; ++e) {
        // Centres the row of engines on the axis: class 2 has three, at -0.1, 0 and 0.1.
        float const y = (float(e) - float(klass) / 2) * 0.1f;
        nozzle(p, Pt{0.4f, y}, 0.05f, line);
    }
    // The pods on both sides: crates of the cargo they carry.
    Rgba const podColours[] = {{214, 184, 96, 255}, {90, 140, 200, 255}, {200, 90, 70, 255}, {120, 170, 90, 255}};
    for (float side : {-1.0f, 1.0f})
        for (int i = 0; i < pods; ++i) {
            // The pods share a fixed stretch of 0.52, so more pods means shorter ones. Class 2 has
            // three pods, each with a share of about 0.173, of which 86% is pod and the rest a
            // gap.
            float const span = 0.52f / float(pods);
            float const x0 = -0.18f + span * float(i), x1 = x0 + span * 0.86f;
            // The lower side starts one colour later, so pods facing each other across the hull
            // differ.
            Rgba const pod = podColours[(i + (side > 0 ? 1 : 0)) % 4];
            p.outline(InkOf(pod), line);
            p.box(Pt{x0, side > 0 ? 0.13f : -0.33f}, Pt{x1, side > 0 ? 0.33f : -0.13f}, 0.02f, pod);
            p.outline(palette::kWhite, 0);
            p.segment(Pt{x0 + 0.02f, side * 0.23f}, Pt{x1 - 0.02f, side * 0.23f}, 0.012f, Shade(pod, 0.7f));
            p.box(Pt{x0 + 0.015f, side > 0 ? 0.145f : -0.315f}, Pt{x1 - 0.015f, side > 0 ? 0.17f : -0.29f}, 0.01f,
                  WithAlpha(palette::kWhite, 70));
        }
    p.outline(InkOf(col), line);
    // The hull's half-width of 0.17 reaches past the pods' inner edges at 0.13, so it has to come
    // after them to hide where they join.
    p.polygon(hull(-0.48f, 0.42f, 0.17f, 0.6f, 0.75f), col);
    p.outline(palette::kWhite, 0);
    p.polygon(hull(-0.36f, 0.36f, 0.06f, 0.6f), WithAlpha(palette::kWhite, 50));
    for (float x : {-0.12f, 0.08f, 0.26f})
        p.segment(Pt{x, -0.14f}, Pt{x, 0.14f}, 0.01f, Shade(col, 0.7f));
    p.polygon(Oval(Pt{0.0f, light * 0.1f}, 0.34f, 0.035f), WithAlpha(palette::kWhite, 40));
    window(p, Pt{-0.33f, 0}, 0.07f, 0.06f, line);
    // Guns stand at x -0.12, 0.05 and 0.22; at class 3 the middle one has two barrels.
    for (int g = 0; g < klass; ++g)
        turret(p, Pt{-0.12f + 0.17f * float(g), 0}, 0.05f, klass == 3 && g == 1 ? 2 : 1, Shade(col, 1.15f), line);
}

// The slavers' ship: two claws reaching forward from a spiked hull that carries a barred cage.
void slavers(Pen& p, int klass, Rgba col, float line, float light)
{
    for (int e = 0; e < klass; ++e) {
        // Centres klass engines: one lies at 0, two at -0.05 and 0.05, three at -0.1, 0 and 0.1.
        float const y = (float(e) - float(klass - 1) / 2) * 0.1f;
        nozzle(p, Pt{0.43f, y}, 0.045f, line);
    }
    std::vector<Pt> const fin = {Pt{0.1f, -0.08f}, Pt{0.3f, -0.36f}, Pt{0.36f, -0.34f}, Pt{0.42f, -0.08f}};
    std::vector<Pt> const claw = {Pt{0.0f, -0.05f},   Pt{-0.2f, -0.26f}, Pt{-0.42f, -0.3f},  Pt{-0.52f, -0.16f},
                                  Pt{-0.44f, -0.13f}, Pt{-0.4f, -0.2f},  Pt{-0.22f, -0.16f}, Pt{-0.08f, 0.0f}};
    // Steel claws and fins: they stand out of the slavers' red card too.
    Rgba const steel{150, 140, 150, 255};
    p.outline(InkOf(steel), line);
    // The lists above hold just the upper fin and claw; each is drawn again mirrored, so a change
    // to a point changes both sides alike.
    for (auto const& shape : {fin, claw}) {
        p.polygon(shape, steel);
        p.polygon(flippedY(shape), steel);
    }
    p.outline(InkOf(col), line);
    p.polygon(hull(-0.2f, 0.44f, 0.14f, 0.7f, 0.9f), col);
    p.outline(palette::kWhite, 0);
    p.polygon(hull(-0.1f, 0.38f, 0.05f, 0.7f), WithAlpha(palette::kWhite, 50));
    // Spikes along the claws, more for a bigger ship.
    for (float side : {-1.0f, 1.0f})
        for (int i = 0; i < klass + 1; ++i) {
            // Each spike sits further forward and further out than the one before: 0.16 ahead and
            // 0.21 out, then 0.24 and 0.23. At class 3 the fourth is at 0.4 and 0.27.
            float const x = -0.16f - 0.08f * float(i), y = side * (0.21f + 0.02f * float(i));
            p.outline(InkOf(col), line);
            p.polygon({Pt{x - 0.025f, y}, Pt{x + 0.025f, y}, Pt{x - 0.01f, y + side * 0.08f}}, Shade(col, 1.2f));
        }
    // The cage: a dark hold behind bars.
    p.outline(InkOf(col), line);
    p.box(Pt{0.02f, -0.09f}, Pt{0.26f, 0.09f}, 0.02f, Rgba{40, 30, 36, 255});
    p.outline(palette::kWhite, 0);
    for (int i = 0; i < 5; ++i) {
        float const x = 0.045f + 0.048f * float(i);
        p.segment(Pt{x, -0.085f}, Pt{x, 0.085f}, 0.014f, kMetal);
    }
    p.segment(Pt{0.02f, 0}, Pt{0.26f, 0}, 0.012f, kMetal);
    // A red slit of a cockpit.
    p.outline(kDark, line);
    p.polygon(Oval(Pt{-0.1f, 0}, 0.06f, 0.03f), Rgba{230, 60, 50, 255});
    p.outline(palette::kWhite, 0);
    p.glow(Pt{-0.1f, 0}, 0.07f, WithAlpha(Rgba{255, 90, 70, 255}, 120));
    p.polygon(Oval(Pt{0.1f, light * 0.11f}, 0.25f, 0.02f), WithAlpha(palette::kWhite, 40));
    for (int g = 0; g < klass; ++g) {
        // Even guns go to the upper side and odd ones to the lower, while g / 2 moves each new
        // pair forward. Guns 0 and 1 stand at x 0.3 and gun 2 at x 0.21.
        float const side = g % 2 ? 1.0f : -1.0f;
        float const x = 0.3f - 0.09f * float(g / 2);
        turret(p, Pt{x, side * (0.2f + 0.03f * float(g / 2))}, 0.045f, 1, Shade(col, 1.15f), line);
    }
    // The biggest ship carries one more turret, with two barrels, on the centre line, which makes
    // four in all.
    if (klass == 3)
        turret(p, Pt{-0.02f, 0}, 0.05f, 2, Shade(col, 1.15f), line);
}

// The pirates' raider: a delta with ragged trailing edges, a skull on its back and guns on
// its wings.
void pirates(Pen& p, int klass, Rgba col, float line, float light)
{
    for (int e = 0; e < klass; ++e) {
        float const y = (float(e) - float(klass - 1) / 2) * 0.12f;
        nozzle(p, Pt{0.4f, y}, 0.045f, line);
    }
    // The wings' trailing edge is notched like a torn flag.
    std::vector<Pt> const wing = {Pt{-0.5f, 0.0f},   Pt{0.26f, -0.36f}, Pt{0.3f, -0.3f},  Pt{0.22f, -0.26f},
                                  Pt{0.34f, -0.22f}, Pt{0.26f, -0.17f}, Pt{0.42f, -0.1f}, Pt{0.42f, 0.1f},
                                  Pt{0.26f, 0.17f},  Pt{0.34f, 0.22f},  Pt{0.22f, 0.26f}, Pt{0.3f, 0.3f},
                                  Pt{0.26f, 0.36f}};
    p.outline(InkOf(col), line);
    p.polygon(wing, Shade(col, 0.85f));
    p.outline(palette::kWhite, 0);
    // light gives the sheen its side: at 1 it lies on the half with positive y, at -1 on the
    // other.
    p.polygon({Pt{-0.4f, light * 0.03f}, Pt{0.2f, light * 0.3f}, Pt{0.2f, light * 0.08f}},
              WithAlpha(palette::kWhite, 45));
    // Wing guns, two for each class, reaching forward past the leading edge.
    for (int g = 0; g < klass; ++g)
        for (float side : {-1.0f, 1.0f}) {
            // Each further pair sits closer in and further forward: y 0.27, 0.2 and 0.13 with x
            // 0.18, 0.06 and -0.06. The hull follows, so it covers the edge of a turret that comes
            // too near.
            float const y = side * (0.27f - 0.07f * float(g)), x = 0.18f - 0.12f * float(g);
            turret(p, Pt{x, y}, 0.045f, 1, Shade(col, 1.1f), line);
        }
    p.outline(InkOf(col), line);
    p.polygon(hull(-0.46f, 0.4f, 0.1f, 0.8f), col);
    p.outline(palette::kWhite, 0);
    p.polygon(hull(-0.36f, 0.32f, 0.035f, 0.8f), WithAlpha(palette::kWhite, 55));
    // The skull: a pale round with dark eyes over crossed bones.
    Pt const skull{0.12f, 0};
    p.outline(kDark, line * 0.8f);
    p.segment(Pt{skull.x - 0.09f, -0.07f}, Pt{skull.x + 0.09f, 0.07f}, 0.025f, Rgba{236, 230, 214, 255});
    p.segment(Pt{skull.x - 0.09f, 0.07f}, Pt{skull.x + 0.09f, -0.07f}, 0.025f, Rgba{236, 230, 214, 255});
    // Turned with the ship, the skull's face looks forward: its jaw is towards the tail.
    p.circle(skull, 0.06f, Rgba{236, 230, 214, 255});
    p.box(Pt{skull.x + 0.03f, -0.035f}, Pt{skull.x + 0.075f, 0.035f}, 0.01f, Rgba{236, 230, 214, 255});
    p.outline(palette::kWhite, 0);
    for (float side : {-1.0f, 1.0f})
        p.circle(Pt{skull.x - 0.005f, side * 0.024f}, 0.017f, kDark);
    window(p, Pt{-0.2f, 0}, 0.07f, 0.04f, line);
    // A centre gun joins the wing guns from class 2 and has a second barrel at class 3.
    if (klass >= 2)
        turret(p, Pt{-0.05f, 0}, 0.04f, klass == 3 ? 2 : 1, Shade(col, 1.1f), line);
}

// In pixels: 1.4% of the shorter side but at least 2, so 512 gives about 7.2 and 128 gives 2.
// Callers divide it by their pen's unit, because the pen takes widths on its own scale.
float lineWidthOf(Canvas const& c)
{
    return std::max(2.0f, float(std::min(c.width, c.height)) * 0.014f);
}

}  // namespace things

namespace things {

// All parameters are checked before the first stroke, so a false return leaves the canvas
// untouched.
bool shipPicture(Asset const& asset, Canvas& c, std::string& why)
{
    std::string const kind = asset.param("kind", "");
    int const klass = asset.intParam("class", 1);
    if (kind != "smugglers" && kind != "slavers" && kind != "pirates" && kind != "derelict") {
        why = "kind=\"" + kind + "\" is not smugglers, slavers, pirates or derelict";
        return false;
    }
    // A derelict is a freighter left dark and broken; engines=on lights its tail as it leaves.
    bool const derelict = kind == "derelict";
    // Checked for each kind, though it changes the picture only for a derelict.
    std::string const engines = asset.param("engines", "off");
    if (engines != "off" && engines != "on") {
        why = "engines=\"" + engines + "\" is not off or on";
        return false;
    }
    if (klass < 1 || klass > 3) {
        why = "class must be 1 to 3";
        return false;
    }
    Rgba const fallback = kind == "smugglers" ? Rgba{138, 92, 150, 255}
                          : kind == "slavers" ? Rgba{196, 64, 82, 255}
                          : derelict          ? Rgba{110, 122, 140, 255}
                                              : Rgba{178, 92, 52, 255};
    Rgba col;
    float box[4];
    if (!colourOf(asset, fallback, col, why) || !areaOf(asset, c, box, why))
        return false;
    float const w = box[2] - box[0], h = box[3] - box[1];
    // The pirates' raider points up, the others to the left; each fills its area at class III.
    bool const upright = kind == "pirates";
    // along is the room in the direction the ship points and across the room for its width, so the
    // sizing below reads the same for both positions.
    float const along = upright ? h : w, across = upright ? w : h;
    // The raider's narrow area leaves its smaller classes less room to shrink: a card shows
    // them at less than half size.
    float const scale = upright ? (klass == 1   ? 0.84f
                                   : klass == 2 ? 0.92f
                                                : 1.0f)
                                : (klass == 1   ? 0.68f
                                   : klass == 2 ? 0.84f
                                                : 1.0f);
    // The length is limited by whichever side is tighter. The raider's wings span 0.72 of its
    // length, hence the 0.75: an area 150 wide and 300 high gives min(294, 200) = 200 at class 3
    // and 168 at class 1. A freighter in an area 200 by 100 gets min(200, 130) * 0.9 = 117 at
    // class 3.
    float const length =
        upright ? std::min(along * 0.98f, across / 0.75f) * scale : std::min(along, across * 1.3f) * scale * 0.9f;
    // A derelict is drawn on a canvas of its own, because the dimming and erasing below would
    // otherwise also hit what c already holds. Other ships go straight onto c, and a single pixel
    // stands in for the spare canvas.
    Canvas wreck(derelict ? c.width : 1, derelict ? c.height : 1);
    Canvas& target = derelict ? wreck : c;
    Pen p(target, (box[0] + box[2]) / 2, (box[1] + box[3]) / 2, length, upright ? 90.0f : 0.0f);
    // The light comes from the upper left of the picture, whichever way the ship lies.
    float const light = upright ? 1.0f : -1.0f;
    // Dividing by the length keeps the line equally thick in pixels for every class, however small
    // the ship.
    float const line = lineWidthOf(c) / length;
    if (kind == "smugglers" || derelict)
        smugglers(p, klass, col, line, light);
    else if (kind == "slavers")
        slavers(p, klass, col, line, light);
    else
        pirates(p, klass, col, line, light);
    if (!derelict)
        return true;
    // Dead: every colour dimmed towards grey (the engines' flames with them), a bite torn out
    // of the hull and its pods, cracks running from the tear.
    for (size_t i = 0; i + 3 < wreck.pixels.size(); i += 4) {
        uint8_t* px = &wreck.pixels[i];
        float const grey = (float(px[0]) + float(px[1]) + float(px[2])) / 3;
        for (int k = 0; k < 3; ++k)
            px[k] = uint8_t(std::clamp((float(px[k]) * 0.4f + grey * 0.35f), 0.0f, 255.0f));
    }
    // In this mode shapes cut pixels out of the wreck's own canvas, so whatever c holds shows
    // through the holes after LayOver.
    p.erasing(true);
    p.polygon({Pt{0.02f, -0.36f}, Pt{0.2f, -0.36f}, Pt{0.16f, -0.24f}, Pt{0.2f, -0.16f}, Pt{0.12f, -0.1f},
               Pt{0.08f, -0.16f}, Pt{0.0f, -0.12f}, Pt{0.04f, -0.24f}},
              palette::kWhite);
    // Cold engines: nothing burns past the nozzles.
    p.box(Pt{0.45f, -0.4f}, Pt{0.75f, 0.4f}, 0, palette::kWhite);
    p.erasing(false);
    p.outline(palette::kWhite, 0);
    Rgba const crack = kDark;
    p.segment(Pt{0.08f, -0.1f}, Pt{0.02f, 0.0f}, 0.012f, crack);
    p.segment(Pt{0.02f, 0.0f}, Pt{0.06f, 0.07f}, 0.01f, crack);
    p.segment(Pt{0.0f, -0.12f}, Pt{-0.1f, -0.06f}, 0.01f, crack);
    p.segment(Pt{-0.1f, -0.06f}, Pt{-0.16f, -0.09f}, 0.008f, crack);
    LayOver(c, wreck);
    if (engines == "on") {
        // Drawn on c after the wreck is laid down, so that these flames are neither dimmed nor
        // cut. The y values repeat the engine spacing in smugglers and must change together with
        // it.
        Pen q(c, (box[0] + box[2]) / 2, (box[1] + box[3]) / 2, length, 0.0f);
        for (int e = 0; e < klass + 1; ++e) {
            float const y = (float(e) - float(klass) / 2) * 0.1f;
            q.glow(Pt{0.51f, y}, 0.11f, WithAlpha(palette::kFlame, 200));
            q.glow(Pt{0.47f, y}, 0.06f, WithAlpha(palette::kYellow, 240));
        }
    }
    return true;
}

}  // namespace things

namespace things {

bool stationPicture(Asset const& asset, Canvas& c, std::string& why)
{
    Rgba col;
    float box[4];
    if (!colourOf(asset, Rgba{120, 150, 150, 255}, col, why) || !areaOf(asset, c, box, why))
        return false;
    float const w = box[2] - box[0], h = box[3] - box[1];
    // One unit is the area's shorter side, with the hub at the area's centre.
    float const unit = std::min(w, h);
    Pen p(c, (box[0] + box[2]) / 2, (box[1] + box[3]) / 2, unit);
    float const line = lineWidthOf(c) / unit;
    // Half the area's width in units, with a cap: an area twice as wide as it is high would give 1
    // and gets 0.72.
    float const reach = std::min(0.5f * w / unit, 0.72f);
    // Solar wings on a mast across the whole, one of them broken off at a corner.
    Rgba const panel{58, 86, 150, 255};
    p.outline(InkOf(kMetal), line);
    p.box(Pt{-reach, -0.025f}, Pt{reach, 0.025f}, 0.01f, kMetal);
    for (float side : {-1.0f, 1.0f}) {
        float const x0 = side * 0.47f, x1 = side * (reach - 0.01f);
        // On the left side x1 is the smaller value, so the ends are put in order and the code
        // below can count from lo to hi on both sides.
        float const lo = std::min(x0, x1), hi = std::max(x0, x1);
        p.outline(InkOf(panel), line);
        if (side > 0)
            p.polygon({Pt{lo, -0.22f}, Pt{hi - 0.06f, -0.22f}, Pt{hi, -0.12f}, Pt{hi, 0.06f}, Pt{hi - 0.05f, 0.1f},
                       Pt{hi - 0.08f, 0.22f}, Pt{lo, 0.22f}},
                      panel);
        else
            p.box(Pt{lo, -0.22f}, Pt{hi, 0.22f}, 0.01f, panel);
        p.outline(palette::kWhite, 0);
        for (int i = 1; i < 4; ++i) {
            float const x = lo + (hi - lo) * float(i) / 4;
            p.segment(Pt{x, -0.2f}, Pt{x, 0.2f}, 0.008f, Shade(panel, 0.6f));
        }
        p.segment(Pt{lo + 0.01f, 0}, Pt{hi - 0.01f, 0}, 0.008f, Shade(panel, 0.6f));
        p.box(Pt{lo + 0.02f, -0.2f}, Pt{hi - 0.08f, -0.15f}, 0.01f, WithAlpha(palette::kWhite, 60));
    }
    // The ring on its spokes round the hub.
    p.outline(palette::kWhite, 0);
    for (int i = 0; i < 4; ++i) {
        float const a = (float(i) * 90 + 45) * kPi / 180;
        Pt const to{0.34f * std::cos(a), 0.34f * std::sin(a)};
        // A wide dark stroke under a narrower light one leaves a dark border; the ring below is
        // built the same way.
        p.segment(Pt{0, 0}, to, 0.05f, InkOf(kMetal));
        p.segment(Pt{0, 0}, to, 0.03f, kMetal);
    }
    p.ring(Pt{0, 0}, 0.38f, 0.13f, InkOf(col));
    p.ring(Pt{0, 0}, 0.38f, 0.1f, col);
    p.ring(Pt{0, 0}, 0.355f, 0.02f, WithAlpha(palette::kWhite, 60));
    // Windows round the ring, all dark but one dim red light.
    for (int i = 0; i < 16; ++i) {
        // Window 5 lies at 112.5 degrees, on the lower left of the ring. The glow after the loop
        // works out the same spot again, so the two must be changed together.
        float const a = float(i) * 2 * kPi / 16;
        Pt const at{0.4f * std::cos(a), 0.4f * std::sin(a)};
        p.circle(at, 0.014f, i == 5 ? Rgba{220, 60, 50, 255} : Rgba{30, 36, 46, 255});
    }
    p.glow(Pt{0.4f * std::cos(5 * 2 * kPi / 16), 0.4f * std::sin(5 * 2 * kPi / 16)}, 0.05f,
           WithAlpha(Rgba{255, 80, 60, 255}, 140));
    // A gap torn in the ring.
    p.erasing(true);
    p.polygon({Pt{-0.33f, -0.2f}, Pt{-0.45f, -0.3f}, Pt{-0.4f, -0.15f}, Pt{-0.48f, -0.12f}, Pt{-0.3f, -0.12f}},
              palette::kWhite);
    p.erasing(false);
    // The hub comes after the spokes, to cover the place where they cross, and after the cut,
    // which leaves it whole.
    p.outline(InkOf(col), line);
    p.circle(Pt{0, 0}, 0.14f, Shade(col, 1.1f));
    p.outline(palette::kWhite, 0);
    p.circle(Pt{0, 0}, 0.07f, Shade(col, 0.7f));
    p.circle(Pt{-0.04f, -0.05f}, 0.05f, WithAlpha(palette::kWhite, 70));
    // A docking arm reaching down.
    p.outline(InkOf(kMetal), line);
    p.box(Pt{-0.03f, 0.14f}, Pt{0.03f, 0.25f}, 0.01f, kMetal);
    return true;
}

}  // namespace things

namespace things {

// A repeatable source of numbers from 0 to 0.9999: the same seed gives the same series, so adding,
// dropping or moving a call to next() changes every feature drawn after it.
struct Scatter {
    unsigned seed;
    float next()
    {
        seed = seed * 1103515245u + 12345u;
        // The lowest 8 bits are skipped because in a generator of this type they repeat after
        // short cycles.
        return float((seed >> 8) % 10000u) / 10000.0f;
    }
};

// A ring round the planet, tilted: the back half (upper) behind the globe, the front before.
void planetRing(Canvas& c, Pt o, float unit, float r, Rgba col, bool front)
{
    // The ring gets its own canvas, since both the hole and the cleared half would otherwise eat
    // into the planet and its background.
    Canvas ring(c.width, c.height);
    Pen p(ring, o.x, o.y, unit, -14);
    p.polygon(Oval(Pt{0, 0}, r * 1.75f, r * 0.42f, 0, 72), InkOf(col));
    p.polygon(Oval(Pt{0, 0}, r * 1.7f, r * 0.38f, 0, 72), col);
    p.polygon(Oval(Pt{0, 0}, r * 1.45f, r * 0.3f, 0, 72), Shade(col, 0.75f));
    p.erasing(true);
    p.polygon(Oval(Pt{0, 0}, r * 1.25f, r * 0.22f, 0, 72), palette::kWhite);
    p.erasing(false);
    // The half behind the globe is the one above its centre line.
    float const ca = std::cos(-14 * kPi / 180), sa = std::sin(-14 * kPi / 180);
    for (int y = 0; y < ring.height; ++y)
        for (int x = 0; x < ring.width; ++x) {
            float const dx = float(x) + 0.5f - o.x, dy = float(y) + 0.5f - o.y;
            // Turns the pixel back by the ring's tilt, so ly is its distance below the ring's long
            // axis. A pixel 10 straight above the centre has ly of about -9.7 and belongs to the
            // back half.
            float const ly = -dx * sa + dy * ca;
            // The two calls, with front false and then true, clear opposite pixels, so the halves
            // meet without gap or overlap.
            if ((ly < 0) == front)
                ring.pixels[(size_t(y) * size_t(ring.width) + size_t(x)) * 4 + 3] = 0;
        }
    LayOver(c, ring);
}

}  // namespace things

namespace things {

// Works in layers whose order matters: the ring's back half, the globe, the rim, the ring's front
// half, then the small moon. The globe is finished on its own canvas, so that lighting and
// trimming leave the background alone.
bool planetPicture(Asset const& asset, Canvas& c, std::string& why)
{
    std::string const surface = asset.param("surface", "craters");
    static char const* const kinds[] = {"craters", "bands", "ring",     "continents", "islands",
                                        "caps",    "storm", "crystals", "lava",       "moon"};
    if (std::find_if(std::begin(kinds), std::end(kinds), [&](char const* k) { return surface == k; }) ==
        std::end(kinds)) {
        why = "surface=\"" + surface +
              "\" is not craters, bands, ring, continents, islands, caps, storm, crystals, lava or moon";
        return false;
    }
    Rgba col;
    if (!colourOf(asset, Rgba{160, 110, 80, 255}, col, why))
        return false;
    float const side = float(std::min(c.width, c.height));
    bool const ringed = surface == "ring", moon = surface == "moon";
    // The ring reaches 1.75 times the radius, so 0.28 puts its edge at 0.49, just inside the half
    // side of 0.5. With a moon the globe is smaller and shifted left and down, to leave room at
    // the upper right.
    float const r = ringed ? 0.28f : moon ? 0.38f : 0.44f;
    Pt const o{float(c.width) / 2 - (moon ? side * 0.06f : 0.0f), float(c.height) / 2 + (moon ? side * 0.04f : 0)};
    Rgba const ringColour = Shade(col, 1.35f);
    if (ringed)
        planetRing(c, o, side, r, ringColour, false);

    // The surface, flat, then lit as a globe and cut to its round.
    Canvas globe(c.width, c.height);
    Pen p(globe, o.x, o.y, side);
    p.circle(Pt{0, 0}, r, col);
    // Seeded from the path, so a name keeps its features from one run to the next.
    Scatter s{HashName(asset.path) | 1u};
    Rgba const dark = Shade(col, 0.72f), bright = Shade(col, 1.3f);
    if (surface == "craters" || surface == "moon") {
        for (int i = 0; i < 9; ++i) {
            // Spots reach 0.8 r along each axis, so one in a corner can lie outside the globe;
            // KeepInside trims it later. Braces evaluate from left to right, so x takes the first
            // number and y the second on every compiler.
            Pt const at{(s.next() - 0.5f) * 1.6f * r, (s.next() - 0.5f) * 1.6f * r};
            float const size = r * (0.08f + 0.16f * s.next());
            // The bright disc lies a little lower right under the dark one, so a lit crescent
            // shows at the crater's far wall.
            p.circle(Pt{at.x + size * 0.15f, at.y + size * 0.15f}, size * 1.05f, bright);
            p.circle(at, size, dark);
        }
    } else if (surface == "bands" || surface == "storm" || surface == "ring") {
        for (int i = 0; i < 7; ++i) {
            // Seven centres spread evenly from -0.857 r through 0 to 0.857 r. The bands are
            // straight and run the full width; the round cut shapes their ends.
            float const y = -r + (2 * r) * (float(i) + 0.5f) / 7;
            float const tilt = (s.next() - 0.5f) * 0.04f;
            p.polygon({Pt{-r, y - r * 0.09f + tilt}, Pt{r, y - r * 0.09f - tilt}, Pt{r, y + r * 0.07f - tilt},
                       Pt{-r, y + r * 0.07f + tilt}},
                      i % 2 ? dark : bright);
        }
        if (surface == "storm") {
            p.outline(Shade(col, 0.5f), 0.012f);
            p.polygon(Oval(Pt{r * 0.25f, r * 0.3f}, r * 0.32f, r * 0.17f), Rgba{236, 210, 230, 255});
            p.outline(palette::kWhite, 0);
            p.polygon(Oval(Pt{r * 0.25f, r * 0.3f}, r * 0.18f, r * 0.08f), Shade(col, 0.6f));
        }
    } else if (surface == "continents" || surface == "islands") {
        Rgba const sea = surface == "continents" ? Rgba{46, 96, 170, 255} : col;
        Rgba const land = surface == "continents" ? col : Rgba{222, 206, 150, 255};
        p.circle(Pt{0, 0}, r, sea);
        int const count = surface == "continents" ? 4 : 9;
        for (int i = 0; i < count; ++i) {
            Pt const at{(s.next() - 0.5f) * 1.5f * r, (s.next() - 0.5f) * 1.5f * r};
            // Continents are few and large, islands many and small, and either choice takes one
            // number from the series.
            float const size = r * (surface == "continents" ? 0.3f + 0.25f * s.next() : 0.07f + 0.08f * s.next());
            std::vector<Pt> blob;
            for (int k = 0; k < 14; ++k) {
                float const a = float(k) * 2 * kPi / 14;
                // Each corner gets its own distance, 0.7 to 1.2 times the size, which makes the
                // coast uneven.
                float const wob = 0.7f + 0.5f * s.next();
                blob.push_back(Pt{at.x + std::cos(a) * size * wob, at.y + std::sin(a) * size * wob * 0.8f});
            }
            p.polygon(blob, land);
        }
        for (int i = 0; i < 3; ++i) {
            float const y = (s.next() - 0.5f) * 1.4f * r;
            p.segment(Pt{-r * 0.7f, y}, Pt{r * 0.3f, y - r * 0.1f}, r * 0.07f, WithAlpha(palette::kWhite, 170));
        }
    } else if (surface == "caps") {
        // Both ovals are centred close to the globe's edge and spill over it, so after trimming
        // just their inner parts remain as caps.
        p.polygon(Oval(Pt{0, -r * 0.95f}, r * 0.75f, r * 0.3f), Rgba{240, 246, 250, 255});
        p.polygon(Oval(Pt{0, r * 0.98f}, r * 0.6f, r * 0.24f), Rgba{240, 246, 250, 255});
        for (int i = 0; i < 5; ++i) {
            float const y = (s.next() - 0.5f) * 1.1f * r;
            p.segment(Pt{-r * 0.8f, y}, Pt{r * 0.8f, y + (s.next() - 0.5f) * r * 0.3f}, r * 0.05f, bright);
        }
    } else if (surface == "crystals") {
        for (int i = 0; i < 10; ++i) {
            Pt const at{(s.next() - 0.5f) * 1.6f * r, (s.next() - 0.5f) * 1.6f * r};
            float const size = r * (0.07f + 0.1f * s.next());
            p.outline(Shade(col, 0.5f), 0.008f);
            p.polygon({Pt{at.x, at.y - size * 1.6f}, Pt{at.x + size * 0.6f, at.y}, Pt{at.x, at.y + size * 0.7f},
                       Pt{at.x - size * 0.6f, at.y}},
                      Shade(col, 1.55f));
            p.outline(palette::kWhite, 0);
        }
    } else {  // lava: a dark crust split by glowing cracks
        p.circle(Pt{0, 0}, r, Shade(col, 0.55f));
        for (int i = 0; i < 7; ++i) {
            Pt at{(s.next() - 0.5f) * 1.6f * r, (s.next() - 0.5f) * 1.6f * r};
            for (int k = 0; k < 4; ++k) {
                Pt const to{at.x + (s.next() - 0.5f) * r * 0.6f, at.y + (s.next() - 0.5f) * r * 0.6f};
                p.segment(at, to, r * 0.06f, Rgba{255, 150, 40, 255});
                p.segment(at, to, r * 0.025f, palette::kYellow);
                // Each stretch starts where the last one ended, which makes four short strokes
                // into one wandering crack.
                at = to;
            }
        }
    }
    // Light from the upper left: bright where the globe faces it, dark on the far side.
    float const lx = -0.5f, ly = -0.6f, lz = 0.62f;
    for (int y = 0; y < globe.height; ++y)
        for (int x = 0; x < globe.width; ++x) {
            float const nx = (float(x) + 0.5f - o.x) / (r * side), ny = (float(y) + 0.5f - o.y) / (r * side);
            float const d2 = nx * nx + ny * ny;
            // Outside the globe there is nothing to light, and the root below would be taken of a
            // negative number.
            if (d2 >= 1.0f)
                continue;
            float const nz = std::sqrt(1.0f - d2);
            float const lit = std::max(0.0f, nx * lx + ny * ly + nz * lz);
            uint8_t* px = &globe.pixels[(size_t(y) * size_t(globe.width) + size_t(x)) * 4];
            // The far side keeps 38% of its colour, and the brightest spot gets nearly 118%, hence
            // the clamp. At the centre of the globe lit is 0.62 and f about 0.88.
            float const f = 0.38f + 0.8f * lit;
            for (int k = 0; k < 3; ++k)
                px[k] = uint8_t(std::clamp(float(px[k]) * f, 0.0f, 255.0f));
        }
    // A plain disc of the same centre and radius serves as the stencil that cuts off everything
    // that ran over the edge.
    Canvas round(c.width, c.height);
    Pen(round, o.x, o.y, side).circle(Pt{0, 0}, r, palette::kWhite);
    KeepInside(globe, round);
    LayOver(c, globe);
    Pen rim(c, o.x, o.y, side);
    // Drawn on c over the globe's edge, at least 1.5 pixels wide so that small pictures keep a
    // visible rim.
    rim.ring(Pt{0, 0}, r, std::max(1.5f, side * 0.022f) / side, InkOf(col));
    rim.glow(Pt{-r * 0.4f, -r * 0.45f}, r * 0.35f, WithAlpha(palette::kWhite, 60));
    if (ringed)
        planetRing(c, o, side, r, ringColour, true);
    if (moon) {
        Rgba const grey{196, 196, 204, 255};
        Pt const at{r * 1.05f, -r * 0.95f};
        rim.outline(InkOf(grey), std::max(1.5f, side * 0.02f) / side);
        rim.circle(at, r * 0.24f, grey);
        rim.outline(palette::kWhite, 0);
        // A translucent dark disc set to the lower right shades the side of the moon turned from
        // the light.
        rim.circle(Pt{at.x + r * 0.07f, at.y + r * 0.07f}, r * 0.16f, WithAlpha(Rgba{20, 24, 36, 255}, 120));
        rim.circle(Pt{at.x - r * 0.05f, at.y + r * 0.02f}, r * 0.05f, Shade(grey, 0.7f));
    }
    return true;
}

}  // namespace things

namespace things {

// A heap of scrap: a wrecked freighter sunk into the back of a mound of rusty rubble.
bool heapPicture(Asset const& asset, Canvas& c, std::string& why)
{
    Rgba col;
    if (!colourOf(asset, Rgba{122, 90, 58, 255}, col, why))
        return false;
    // The wreck is an asset made up here with just these parameters. The heap's colour is not
    // passed on, so the freighter keeps the derelict's own grey. A picture 200 by 100 gives the
    // area 0,5,170,80, which leaves the bottom fifth to the mound.
    Asset wreck;
    wreck.params = {{"kind", "derelict"},
                    {"class", "2"},
                    {"area", "0," + std::to_string(c.height / 20) + "," + std::to_string(c.width * 17 / 20) + "," +
                                 std::to_string(c.height * 4 / 5)}};
    if (!shipPicture(wreck, c, why))
        return false;
    float const h = float(c.height), w = float(c.width);
    Pen p(c, w / 2, h / 2, h);
    // The mound's half-width in units of the height: 200 by 100 gives 0.98, so it covers 98% of
    // the picture's width at any proportions.
    float const x = 0.49f * w / h, line = lineWidthOf(c) / h;
    std::vector<Pt> const mound = {{-x, 0.48f},        {-x * 0.9f, 0.3f},   {-x * 0.7f, 0.22f}, {-x * 0.55f, 0.08f},
                                   {-x * 0.3f, 0.1f},  {-x * 0.1f, -0.02f}, {x * 0.15f, 0.04f}, {x * 0.35f, -0.04f},
                                   {x * 0.55f, 0.12f}, {x * 0.75f, 0.16f},  {x * 0.9f, 0.32f},  {x, 0.48f}};
    p.outline(InkOf(col), line);
    // Painted after the ship, so the mound hides its lower part and the wreck looks sunk in.
    p.polygon(mound, col);
    p.outline(palette::kWhite, 0);
    // Lumps of rubble, lit from the upper left.
    Scatter s{7u};
    for (int i = 0; i < 14; ++i) {
        // Keeps the centres within 85% of the mound's half-width and between 0.2 and 0.44 below
        // the middle, in the mound's thick lower part.
        Pt const at{(s.next() * 1.7f - 0.85f) * x, 0.2f + s.next() * 0.24f};
        float const r = 0.025f + s.next() * 0.03f;
        p.circle(at, r, Shade(col, 0.7f + s.next() * 0.5f));
        p.circle(Pt{at.x - r * 0.3f, at.y - r * 0.3f}, r * 0.4f, WithAlpha(palette::kWhite, 50));
    }
    return true;
}

}  // namespace things

// The entry points stand outside things and just pass their arguments on, so the helpers' short
// names stay out of kbundle itself.
bool DrawHeap(Asset const& asset, Canvas& c, std::string& why)
{
    return things::heapPicture(asset, c, why);
}

bool DrawShip(Asset const& asset, Canvas& c, std::string& why)
{
    return things::shipPicture(asset, c, why);
}

bool DrawStation(Asset const& asset, Canvas& c, std::string& why)
{
    return things::stationPicture(asset, c, why);
}

bool DrawPlanet(Asset const& asset, Canvas& c, std::string& why)
{
    return things::planetPicture(asset, c, why);
}

}  // namespace kbundle
