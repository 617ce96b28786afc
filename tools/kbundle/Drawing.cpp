/*
 * Turns a layer text into pixels. DrawLayers splits the text, looks each name up in kFigures and
 * calls that figure's function with a Pen placed, scaled and turned for the layer. Figures work in
 * units round their origin; most Pen shapes hand paint a signed distance, which it samples at each
 * pixel and turns into soft-edged coverage, while glow walks its pixels itself. A Pen keeps its
 * outline and erase settings between calls, so the order of calls within a figure decides both
 * what covers what and which shapes get an outline.
 */
#include "Drawing.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kbundle {

// ---- Colours and distances -----------------------------------------------------------------

Rgba Shade(Rgba c, float f)
{
    // Factors above 1 lighten and the clamp keeps a channel from wrapping: 200 * 1.4 is 280 and
    // becomes 255. Alpha is passed through unscaled.
    auto s = [f](uint8_t v) { return uint8_t(std::clamp(int(std::lround(v * f)), 0, 255)); };
    return Rgba{s(c.r), s(c.g), s(c.b), c.a};
}

Rgba WithAlpha(Rgba c, uint8_t a)
{
    // The alpha is replaced, not multiplied: a translucent colour loses the alpha it had.
    c.a = a;
    return c;
}

Rgba Grey(Rgba c)
{
    // The weights add up to 100, so white stays 255, while pure green gives 255 * 59 / 100 = 150.
    uint8_t const l = uint8_t((c.r * 30 + c.g * 59 + c.b * 11) / 100);
    return Rgba{l, l, l, c.a};
}

// Reads two hex digits a channel: "#ff800040" gives 255, 128, 0, 64, and the six-digit form leaves
// alpha at 255. The result is assigned last, so a refused text leaves out untouched.
bool ParseColour(std::string const& text, Rgba& out)
{
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return false;
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < (text.size() - 1) / 2; ++i) {
        char const hi = text[1 + 2 * i], lo = text[2 + 2 * i];
        // strtoul would take a sign or a space in the pair, so both characters are tested first.
        // The cast matters because isxdigit is undefined for negative char values.
        if (!std::isxdigit(static_cast<unsigned char>(hi)) || !std::isxdigit(static_cast<unsigned char>(lo)))
            return false;
        char const pair[3] = {hi, lo, 0};
        v[i] = unsigned(std::strtoul(pair, nullptr, 16));
    }
    out = Rgba{uint8_t(v[0]), uint8_t(v[1]), uint8_t(v[2]), uint8_t(v[3])};
    return true;
}

// Takes a signed distance in pixels, negative inside, and makes a ramp one pixel wide: -0.5 or
// less gives 255, 0 gives 128, 0.5 or more gives 0. Distances in other units must be scaled before
// the call.
int CoverageOf(float distance)
{
    float const c = std::clamp(0.5f - distance, 0.0f, 1.0f);
    return int(c * 255.0f + 0.5f);
}

// Signed distance to a box with round corners, negative inside. It measures to a smaller box
// shrunk by the radius and then subtracts the radius. For a box from -10 to 10 both ways with
// radius 4, the point (13,0) gives qx 7 and qy -6, so 7 - 4 = 3; the centre gives -6 - 4 = -10.
// The first corner must hold the smaller coordinates, since the half sides are x1 - x0 and y1 - y0
// halved.
float RoundedBoxDistance(float px, float py, float x0, float y0, float x1, float y1, float radius)
{
    float const cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    float const hw = (x1 - x0) * 0.5f, hh = (y1 - y0) * 0.5f;
    // A radius larger than half a side is cut to it, so passing a large one gives a box with fully
    // round ends.
    radius = std::min({radius, hw, hh});
    float const qx = std::fabs(px - cx) - (hw - radius);
    float const qy = std::fabs(py - cy) - (hh - radius);
    float const ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

namespace {

constexpr float kDegree = 3.14159265f / 180.0f;

float segmentDistance(Pt p, Pt a, Pt b)
{
    float const dx = b.x - a.x, dy = b.y - a.y;
    // The floor avoids a division by zero when both ends are the same point; the result is then
    // the distance to that point.
    float const len2 = std::max(dx * dx + dy * dy, 1e-9f);
    // The foot of the perpendicular as a share of the segment. Clamping to 0..1 measures to an end
    // point beyond the ends, which is what gives drawn segments their round ends.
    float const t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0f, 1.0f);
    float const ex = p.x - a.x - t * dx, ey = p.y - a.y - t * dy;
    return std::sqrt(ex * ex + ey * ey);
}

// Signed distance to a closed polygon (negative inside), any winding.
float polygonDistance(Pt p, std::vector<Pt> const& v)
{
    float d = 1e9f;
    bool inside = false;
    // j trails i by one and starts at the last point, so the closing edge is measured too and
    // callers need not repeat the first point.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        d = std::min(d, segmentDistance(p, v[j], v[i]));
        // Even-odd test: a ray towards larger x flips the flag at each edge it crosses. The first
        // half is true only when the edge's ends lie on different sides of the ray, so the
        // division below it never has a zero divisor.
        if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    }
    return inside ? -d : d;
}

}  // namespace

// ---- The pen -------------------------------------------------------------------------------

Pen::Pen(Canvas& canvas, float x, float y, float u, float angleDeg)
    : c(&canvas),
      cx(x),
      cy(y),
      unit(std::max(u, 1e-3f)),
      cosA(std::cos(angleDeg * kDegree)),
      sinA(std::sin(angleDeg * kDegree)),
      angle(angleDeg)
{
}

// A pen at a point of this one, with its own scale and turn added to this pen's. The outline
// colour and width are copied at the call, so a later outline() on the parent does not reach it,
// and the parent must have its outline set first if the child is to share it.
Pen Pen::within(Pt at, float scale, float angleDeg) const
{
    Pt const o = toPixel(at);
    Pen p(*c, o.x, o.y, unit * scale, angle + angleDeg);
    p.lineColour = lineColour;
    // Divided by the scale so the line stays as thick in pixels: at unit 100, a width of 0.035 is
    // 3.5 pixels; at scale 0.5 it becomes 0.07 of a 50 pixel unit, again 3.5.
    p.lineWidth = lineWidth / std::max(scale, 1e-3f);
    return p;
}

// Half the canvas width in units, which is where the left and right edges lie for an unturned pen
// at the centre. A canvas 400 wide with a unit of 100 gives 2. Figures that fill the whole picture
// take their size from this and reachY.
float Pen::reachX() const
{
    return float(c->width) / 2 / unit;
}

float Pen::reachY() const
{
    return float(c->height) / 2 / unit;
}

// Holds for the shapes that follow until the next call. A width of 0 turns the outline off, and
// the colour then has no effect.
void Pen::outline(Rgba colour, float width)
{
    lineColour = colour;
    lineWidth = width;
}

Pt Pen::toPixel(Pt u) const
{
    // Turn, then scale, then shift. Since y grows downwards, a positive angle turns clockwise on
    // the picture: at 90 degrees the unit point (1,0) lands below the centre.
    return Pt{cx + (u.x * cosA - u.y * sinA) * unit, cy + (u.x * sinA + u.y * cosA) * unit};
}

Pt Pen::toUnit(float px, float py) const
{
    float const dx = (px - cx) / unit, dy = (py - cy) / unit;
    // Turns back by the opposite angle, undoing toPixel; a change to one of the two needs the same
    // change in the other.
    return Pt{dx * cosA + dy * sinA, -dx * sinA + dy * cosA};
}

// Fills (or strokes) the shape whose signed distance in units the function gives, within the
// box lo..hi of units: the outline is laid over the fill in the same pass.
template <class Distance>
void Pen::paint(Pt lo, Pt hi, Distance const& distance, Rgba colour, bool stroke, float strokeWidth)
{
    // The outline reaches past the shape by half its width and the soft edge by another half
    // pixel. Without this margin both would be cut off at the box.
    float const margin = std::max(lineWidth, strokeWidth) + 2.0f / unit;
    lo.x -= margin, lo.y -= margin, hi.x += margin, hi.y += margin;
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    // A turned box covers a larger upright area, so the bounds are taken over its four corners
    // after the turn.
    for (Pt corner : {lo, hi, Pt{lo.x, hi.y}, Pt{hi.x, lo.y}}) {
        Pt const p = toPixel(corner);
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    // Clipped to the canvas before the loops, so a figure may hang over the edge. The upper bounds
    // are exclusive, hence the added 1.
    int const x0 = std::max(0, int(std::floor(minX))), x1 = std::min(c->width, int(std::ceil(maxX)) + 1);
    int const y0 = std::max(0, int(std::floor(minY))), y1 = std::min(c->height, int(std::ceil(maxY)) + 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Sampled at the pixel's centre, in units, then multiplied by the unit because
            // CoverageOf works in pixels.
            float const d = distance(toUnit(float(x) + 0.5f, float(y) + 0.5f)) * unit;
            // A stroke takes the distance from the shape's border, so half the width falls on each
            // side of it. At unit 100, a ring of width 0.04 covers 2 pixels inward and 2 outward.
            int const fill = stroke ? CoverageOf(std::fabs(d) - strokeWidth * unit / 2) : CoverageOf(d);
            // Strokes get no outline, whatever the pen is set to.
            int const line = lineWidth > 0 && !stroke ? CoverageOf(std::fabs(d) - lineWidth * unit / 2) : 0;
            if (erase) {
                // Erasing lowers the alpha and leaves the colour channels alone; the colour passed
                // and the outline play no part. An alpha of 200 under a coverage of 128 becomes
                // 200 * 127 / 255 = 99. It acts on the canvas itself, so it also clears what
                // earlier layers of the same picture drew there.
                uint8_t& a = c->pixels[(size_t(y) * size_t(c->width) + size_t(x)) * 4 + 3];
                a = uint8_t(a * (255 - fill) / 255);
                continue;
            }
            // The fill goes first so that the line covers its soft edge.
            c->blend(x, y, colour, fill);
            c->blend(x, y, lineColour, line);
        }
}

void Pen::circle(Pt o, float r, Rgba colour)
{
    paint(
        Pt{o.x - r, o.y - r}, Pt{o.x + r, o.y + r}, [=](Pt p) { return std::hypot(p.x - o.x, p.y - o.y) - r; }, colour);
}

void Pen::box(Pt a, Pt b, float radius, Rgba colour)
{
    paint(
        a, b, [=](Pt p) { return RoundedBoxDistance(p.x, p.y, a.x, a.y, b.x, b.y, radius); }, colour);
}

void Pen::polygon(std::vector<Pt> const& points, Rgba colour)
{
    // Fewer than three points enclose nothing, so nothing is drawn and no error is raised.
    if (points.size() < 3)
        return;
    Pt lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (Pt p : points)
        lo = Pt{std::min(lo.x, p.x), std::min(lo.y, p.y)}, hi = Pt{std::max(hi.x, p.x), std::max(hi.y, p.y)};
    paint(
        lo, hi, [&points](Pt p) { return polygonDistance(p, points); }, colour);
}

void Pen::segment(Pt a, Pt b, float width, Rgba colour)
{
    // The width is split to both sides of the line, and the ends are round and reach half the
    // width past a and b. Joined segments that share a point therefore need no corner piece.
    float const h = width / 2;
    paint(
        Pt{std::min(a.x, b.x) - h, std::min(a.y, b.y) - h}, Pt{std::max(a.x, b.x) + h, std::max(a.y, b.y) + h},
        [=](Pt p) { return segmentDistance(p, a, b) - h; }, colour);
}

// The radius is that of the middle of the band: radius 0.46 with width 0.04 covers 0.44 to 0.48.
void Pen::ring(Pt o, float r, float width, Rgba colour)
{
    paint(
        Pt{o.x - r, o.y - r}, Pt{o.x + r, o.y + r}, [=](Pt p) { return std::hypot(p.x - o.x, p.y - o.y) - r; }, colour,
        true, width);
}

// Fades from full strength at the centre to nothing at r. It does not go through paint, so neither
// the outline nor erasing applies to it.
void Pen::glow(Pt o, float r, Rgba colour)
{
    // A round is the same turned or not: its box is the centre's, widened by the radius.
    Pt const mid = toPixel(o);
    float const rp = r * unit;
    int const x0 = std::max(0, int(std::floor(mid.x - rp))), x1 = std::min(c->width, int(std::ceil(mid.x + rp)) + 1);
    int const y0 = std::max(0, int(std::floor(mid.y - rp))), y1 = std::min(c->height, int(std::ceil(mid.y + rp)) + 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            float const t = std::hypot(float(x) + 0.5f - mid.x, float(y) + 0.5f - mid.y) / rp;
            if (t >= 1.0f)
                continue;
            // The falloff is flat at both ends, so neither a peak nor a rim shows: halfway out it
            // is 0.75 * 0.75 = 0.5625, a coverage of 143.
            float const f = (1.0f - t * t) * (1.0f - t * t);
            c->blend(x, y, colour, int(f * 255.0f + 0.5f));
        }
}

// ---- Figures -------------------------------------------------------------------------------

namespace {

// The usual outline width as a share of the unit: 3.5 pixels on a figure 100 pixels across. Small
// details use a fraction of it.
constexpr float kLine = 0.035f;
using palette::kDark;
using palette::kFlame;
using palette::kMetal;
using palette::kWhite;
using palette::kYellow;
Rgba const kGold{236, 194, 58, 255};

Rgba ink(Rgba c)
{
    return InkOf(c);
}

}  // namespace

Rgba InkOf(Rgba c)
{
    // The outline of a translucent colour is still opaque, because the alpha is set to 255. A
    // channel of 200 becomes 84.
    return WithAlpha(Shade(c, 0.42f), 255);
}

void KeepInside(Canvas& picture, Canvas const& mask)
{
    // Starts at 3 and steps by 4 to visit the alpha bytes alone. The mask is read at the same
    // offsets, so it must have the picture's size.
    for (size_t i = 3; i < picture.pixels.size(); i += 4)
        picture.pixels[i] = uint8_t(picture.pixels[i] * mask.pixels[i] / 255);
}

void LayOver(Canvas& under, Canvas const& over)
{
    for (int y = 0; y < under.height; ++y)
        for (int x = 0; x < under.width; ++x) {
            Rgba const p = over.at(x, y);
            // The layer's alpha goes in as coverage and the colour is made opaque, so that the
            // alpha counts once.
            under.blend(x, y, Rgba{p.r, p.g, p.b, 255}, p.a);
        }
}

// Points round an ellipse, starting at the right and going clockwise on the picture. A positive
// taper narrows the lower half, a negative one the upper. With taper 0.5, a point at 45 degrees
// has its sine 0.707 turned into a narrowing of 0.354, so its half width is 0.457 of rx instead of
// 0.707.
std::vector<Pt> Oval(Pt o, float rx, float ry, float taper, int n)
{
    std::vector<Pt> v;
    for (int i = 0; i < n; ++i) {
        float const a = float(i) * 2 * 3.14159265f / float(n);
        float const s = std::sin(a);
        float const narrow = taper >= 0 ? taper * std::max(0.0f, s) : -taper * std::max(0.0f, -s);
        v.push_back(Pt{o.x + rx * std::cos(a) * (1 - narrow), o.y + ry * s});
    }
    return v;
}

namespace {

std::vector<Pt> turned(std::vector<Pt> v, Pt o, float angleDeg)
{
    // The same turn as toPixel, about the point o and clockwise on the picture for a positive
    // angle.
    float const ca = std::cos(angleDeg * kDegree), sa = std::sin(angleDeg * kDegree);
    for (Pt& p : v) {
        float const dx = p.x - o.x, dy = p.y - o.y;
        p = Pt{o.x + dx * ca - dy * sa, o.y + dx * sa + dy * ca};
    }
    return v;
}

std::vector<Pt> mirrored(std::vector<Pt> v)
{
    for (Pt& p : v)
        p.x = -p.x;
    return v;
}

// A star of n points between the two radii; jitter (0..1) roughens the points, the same for
// the same seed.
std::vector<Pt> star(int n, float outer, float inner, float jitter = 0, unsigned seed = 1)
{
    std::vector<Pt> v;
    for (int i = 0; i < 2 * n; ++i) {
        // A fixed generator in place of a random one, so that the same seed gives the same outline
        // in each build. The next line uses the bits from 16 up because the low bits of such a
        // generator repeat after few steps.
        seed = seed * 1103515245u + 12345u;
        float const wobble = 1.0f - jitter * float((seed >> 16) % 1000u) / 1000.0f;
        // The wobble lies between 1 - jitter and 1, so a roughened star shrinks at places and does
        // not pass its outer radius.
        float const r = (i % 2 == 0 ? outer : inner) * wobble;
        // Starts at -90 degrees, so the first point is at the top, and steps by half a point: five
        // points give ten corners 36 degrees apart.
        float const a = float(i) * 3.14159265f / float(n) - 3.14159265f / 2;
        v.push_back(Pt{r * std::cos(a), r * std::sin(a)});
    }
    return v;
}

void arrowHead(Pen& p, Pt from, Pt to, float size, Rgba colour)
{
    // The floor keeps the division defined when both points coincide.
    float const dx = to.x - from.x, dy = to.y - from.y, len = std::max(std::hypot(dx, dy), 1e-6f);
    float const ux = dx / len, uy = dy / len;
    Pt const back{to.x - ux * size, to.y - uy * size};
    // The tip lies 0.3 of the size past "to", and the base one size before it, 0.7 of the size to
    // each side. For arrow, with "to" at 0.34 and size 0.24, the head runs from 0.10 to 0.412.
    p.polygon(
        {Pt{to.x + ux * size * 0.3f, to.y + uy * size * 0.3f}, Pt{back.x - uy * size * 0.7f, back.y + ux * size * 0.7f},
         Pt{back.x + uy * size * 0.7f, back.y - ux * size * 0.7f}},
        colour);
}

// A crew member in a space suit of the colour, helmet and visor up top.
void human(Pen& p, Rgba col)
{
    p.outline(ink(col), kLine);
    p.box(Pt{-0.3f, 0.04f}, Pt{0.3f, 0.56f}, 0.2f, col);
    p.circle(Pt{0, -0.2f}, 0.21f, Shade(col, 1.12f));
    p.box(Pt{-0.14f, -0.28f}, Pt{0.14f, -0.11f}, 0.07f, Rgba{38, 58, 92, 255});
    p.box(Pt{-0.11f, 0.17f}, Pt{0.11f, 0.3f}, 0.03f, Shade(col, 0.78f));
    // From here on no outline: the gleam and the two lamps are so small that a line round them
    // would swallow them.
    p.outline(kWhite, 0);
    p.box(Pt{-0.1f, -0.25f}, Pt{-0.03f, -0.21f}, 0.02f, WithAlpha(kWhite, 170));
    p.circle(Pt{-0.05f, 0.235f}, 0.025f, Rgba{220, 60, 50, 255});
    p.circle(Pt{0.05f, 0.235f}, 0.025f, Rgba{80, 200, 90, 255});
}

void crown(Pen& p, Rgba col)
{
    p.outline(ink(col), kLine);
    // The points run once round the edge, in and out between the spikes; polygon takes such a
    // hollow shape as it is.
    p.polygon({{-0.32f, 0.2f},
               {-0.34f, -0.16f},
               {-0.16f, 0.02f},
               {0, -0.26f},
               {0.16f, 0.02f},
               {0.34f, -0.16f},
               {0.32f, 0.2f}},
              col);
    p.outline(kWhite, 0);
    p.circle(Pt{0, 0.08f}, 0.06f, Rgba{210, 40, 60, 255});
    p.circle(Pt{-0.19f, 0.11f}, 0.04f, Rgba{60, 120, 220, 255});
    p.circle(Pt{0.19f, 0.11f}, 0.04f, Rgba{60, 120, 220, 255});
}

// An alien's head: tapering to the chin, two large slanted eyes, two feelers.
void alien(Pen& p, Rgba col)
{
    p.outline(ink(col), kLine);
    p.box(Pt{-0.2f, 0.3f}, Pt{0.2f, 0.6f}, 0.14f, Shade(col, 0.85f));
    // The feelers come before the head, which then covers their roots at y -0.3.
    for (float side : {-1.0f, 1.0f}) {
        p.segment(Pt{side * 0.1f, -0.3f}, Pt{side * 0.24f, -0.44f}, 0.03f, ink(col));
        p.circle(Pt{side * 0.24f, -0.44f}, 0.05f, Shade(col, 1.2f));
    }
    p.polygon(Oval(Pt{0, -0.04f}, 0.31f, 0.36f, 0.5f), col);
    p.outline(kWhite, 0);
    // One eye is turned about its own centre and the other is its mirror image, so both slant
    // evenly towards the middle of the face.
    std::vector<Pt> const eye = turned(Oval(Pt{-0.13f, -0.02f}, 0.11f, 0.06f), Pt{-0.13f, -0.02f}, 28);
    p.polygon(eye, kDark);
    p.polygon(mirrored(eye), kDark);
    // Both glints sit 0.03 left of their eye's centre and are not mirrored, so the light falls on
    // both from the same side.
    p.circle(Pt{-0.16f, -0.05f}, 0.022f, WithAlpha(kWhite, 220));
    p.circle(Pt{0.1f, -0.05f}, 0.022f, WithAlpha(kWhite, 220));
    p.segment(Pt{-0.05f, 0.17f}, Pt{0.05f, 0.17f}, 0.025f, ink(col));
    p.polygon(Oval(Pt{-0.12f, -0.22f}, 0.08f, 0.04f), WithAlpha(kWhite, 70));
}

void battery(Pen& p, Rgba col)
{
    p.outline(ink(col), kLine);
    // The contact reaches down to -0.3 and the case starts at -0.35, so the case must come second
    // to hide the joint.
    p.box(Pt{-0.1f, -0.44f}, Pt{0.1f, -0.3f}, 0.03f, kMetal);
    p.box(Pt{-0.23f, -0.35f}, Pt{0.23f, 0.46f}, 0.07f, col);
    p.outline(kWhite, 0);
    p.box(Pt{-0.17f, -0.3f}, Pt{-0.09f, 0.41f}, 0.04f, WithAlpha(kWhite, 60));
    p.outline(Shade(col, 0.5f), 0.02f);
    p.polygon({{0.06f, -0.24f},
               {-0.11f, 0.08f},
               {0.0f, 0.08f},
               {-0.05f, 0.36f},
               {0.12f, 0.01f},
               {0.01f, 0.01f},
               {0.08f, -0.24f}},
              kYellow);
}

// A laser bolt flying up to the right: a glowing streak with a white-hot core.
void shot(Pen& p, Rgba col)
{
    Pt const a{-0.36f, 0.36f}, b{0.28f, -0.28f};
    p.glow(b, 0.2f, WithAlpha(col, 160));
    // Drawn from wide and faint to narrow and bright, each on top of the last. The two inner
    // streaks start nearer to the head, which makes the tail thin out.
    p.segment(a, b, 0.26f, WithAlpha(col, 60));
    p.segment(a, b, 0.16f, WithAlpha(col, 150));
    p.segment(Pt{-0.28f, 0.28f}, b, 0.1f, col);
    p.segment(Pt{-0.18f, 0.18f}, b, 0.04f, kWhite);
    p.glow(b, 0.09f, kWhite);
}

// A rough rock with craters; a meteor also trails fire up to the right.
void rockAt(Pen& p, Rgba col, Pt o, float r, unsigned seed)
{
    // Seven points with an inner radius close to the outer make a lumpy round of fourteen corners,
    // not a star. The seed alone decides its lumps; the craters keep their places and scale with
    // r.
    std::vector<Pt> v = star(7, r, r * 0.86f, 0.16f, seed);
    for (Pt& q : v)
        q = Pt{q.x + o.x, q.y + o.y};
    p.outline(ink(col), kLine * 0.9f);
    p.polygon(v, col);
    p.outline(kWhite, 0);
    p.circle(Pt{o.x + r * 0.3f, o.y + r * 0.25f}, r * 0.22f, Shade(col, 0.72f));
    p.circle(Pt{o.x - r * 0.35f, o.y + r * 0.1f}, r * 0.14f, Shade(col, 0.72f));
    p.circle(Pt{o.x + r * 0.05f, o.y - r * 0.4f}, r * 0.12f, Shade(col, 0.75f));
    p.polygon(Oval(Pt{o.x - r * 0.3f, o.y - r * 0.4f}, r * 0.25f, r * 0.12f), WithAlpha(kWhite, 60));
}

void rock(Pen& p, Rgba col)
{
    // The same seed as in meteor, so both show the same rock at two sizes.
    rockAt(p, col, Pt{0, 0}, 0.4f, 7);
}

void meteor(Pen& p, Rgba col)
{
    // The tail: soft rounds of fire that shrink and fade away from the rock.
    for (int i = 16; i >= 0; --i) {
        float const t = float(i) / 16.0f;
        Pt const at{-0.12f + 0.5f * t, 0.12f - 0.5f * t};
        p.glow(at, 0.3f * (1.0f - 0.6f * t), WithAlpha(kFlame, uint8_t(130 * (1.0f - t))));
        p.glow(at, 0.16f * (1.0f - 0.7f * t), WithAlpha(kYellow, uint8_t(110 * (1.0f - t))));
    }
    rockAt(p, col, Pt{-0.12f, 0.12f}, 0.3f, 7);
}

void shards(Pen& p, Rgba col)
{
    struct Piece {
        float x, y, r;
    };
    Piece const pieces[] = {{-0.28f, -0.22f, 0.13f}, {0.22f, -0.28f, 0.11f}, {0.3f, 0.15f, 0.14f},
                            {-0.2f, 0.28f, 0.12f},   {0.02f, 0.02f, 0.1f},   {-0.38f, 0.04f, 0.07f}};
    // The step gives the pieces seeds 8, 13, 18 and so on, so their shapes differ from one another
    // but not from build to build.
    unsigned seed = 3;
    for (Piece const& piece : pieces)
        rockAt(p, col, Pt{piece.x, piece.y}, piece.r, seed += 5);
}

void flame(Pen& p, Rgba col)
{
    // Three nested tongues, each smaller and set a little higher. The taper of nearly 1 pinches
    // them at the bottom, so the flame points down.
    p.polygon(Oval(Pt{0, -0.05f}, 0.24f, 0.42f, 0.95f), WithAlpha(col, 230));
    p.polygon(Oval(Pt{0, -0.1f}, 0.15f, 0.3f, 0.95f), kYellow);
    p.polygon(Oval(Pt{0, -0.16f}, 0.07f, 0.16f, 0.9f), WithAlpha(kWhite, 230));
}

// An engine pointing down, its nozzle burning.
void engine(Pen& p, Rgba col)
{
    // Drawn before the nozzle, whose lower edge at 0.12 hides the flame's top at about 0.07. The
    // pen is also made before outline() is called, so the flame does not take the nozzle's
    // outline.
    Pen fire = p.within(Pt{0, 0.3f}, 0.5f);
    flame(fire, kFlame);
    p.outline(ink(kMetal), kLine);
    p.polygon({{-0.13f, -0.14f}, {0.13f, -0.14f}, {0.26f, 0.12f}, {-0.26f, 0.12f}}, Shade(kMetal, 0.8f));
    p.outline(ink(col), kLine);
    p.box(Pt{-0.3f, -0.46f}, Pt{0.3f, -0.12f}, 0.07f, col);
    p.outline(kWhite, 0);
    p.box(Pt{-0.24f, -0.41f}, Pt{0.24f, -0.33f}, 0.03f, WithAlpha(kWhite, 70));
}

// A cannon on its turret, the barrel up.
void gun(Pen& p, Rgba col)
{
    p.outline(ink(kMetal), kLine);
    // The barrel runs down to 0.1, into the turret that is drawn after it, so no gap shows where
    // they meet.
    p.box(Pt{-0.08f, -0.42f}, Pt{0.08f, 0.1f}, 0.03f, kMetal);
    p.box(Pt{-0.11f, -0.47f}, Pt{0.11f, -0.37f}, 0.03f, Shade(kMetal, 0.8f));
    p.outline(ink(col), kLine);
    p.circle(Pt{0, 0.16f}, 0.22f, col);
    p.box(Pt{-0.36f, 0.16f}, Pt{0.36f, 0.44f}, 0.08f, Shade(col, 0.85f));
    p.outline(kWhite, 0);
    p.box(Pt{-0.04f, -0.36f}, Pt{-0.01f, 0.0f}, 0.015f, WithAlpha(kWhite, 120));
    p.polygon(Oval(Pt{-0.08f, 0.06f}, 0.09f, 0.04f), WithAlpha(kWhite, 80));
}

void shield(Pen& p, Rgba col)
{
    std::vector<Pt> const outer = {{-0.34f, -0.36f}, {0, -0.45f}, {0.34f, -0.36f}, {0.33f, 0.02f},
                                   {0.22f, 0.26f},   {0, 0.45f},  {-0.22f, 0.26f}, {-0.33f, 0.02f}};
    std::vector<Pt> inner = outer;
    // The inner field is the outer edge scaled to 0.7 and lifted by 0.01, so a change to the outer
    // points carries over to it.
    for (Pt& q : inner)
        q = Pt{q.x * 0.7f, q.y * 0.7f - 0.01f};
    p.outline(ink(col), kLine);
    p.polygon(outer, col);
    p.outline(kWhite, 0);
    p.polygon(inner, Shade(col, 1.3f));
    p.polygon({{-0.2f, -0.28f}, {0, -0.32f}, {0, 0.3f}, {-0.14f, 0.16f}, {-0.22f, 0.0f}}, WithAlpha(kWhite, 60));
}

void burst(Pen& p, Rgba col)
{
    p.outline(ink(col), kLine * 0.8f);
    // Two stars with different counts and seeds, so the yellow points do not line up with the
    // outer ones.
    p.polygon(star(11, 0.48f, 0.27f, 0.25f, 11), col);
    p.outline(kWhite, 0);
    p.polygon(star(9, 0.33f, 0.19f, 0.2f, 5), kYellow);
    p.glow(Pt{0, 0}, 0.24f, kWhite);
}

void glow(Pen& p, Rgba col)
{
    p.glow(Pt{0, 0}, 0.5f, col);
}

// A shield's bubble: a bright rim and a faint inside, through which what it guards shows.
void halo(Pen& p, Rgba col)
{
    // The alphas are shares of the colour's own, so a fainter colour fades the whole bubble
    // evenly. A full 255 gives 36 for the inside, 25 for the glow, and 204 and 85 for the two
    // rims.
    p.circle(Pt{0, 0}, 0.47f, WithAlpha(col, uint8_t(col.a / 7)));
    p.glow(Pt{0, 0}, 0.5f, WithAlpha(col, uint8_t(col.a / 10)));
    p.ring(Pt{0, 0}, 0.47f, 0.03f, WithAlpha(col, uint8_t(col.a * 4 / 5)));
    p.ring(Pt{0, 0}, 0.44f, 0.015f, WithAlpha(col, uint8_t(col.a / 3)));
}

// Smoke: a few soft clouds that stay inside the round of the sprite.
void puff(Pen& p, Rgba col)
{
    // Softened to two thirds because the four clouds overlap and add up in the middle. The
    // furthest reaches about 0.454 from the centre, within the 0.5 of the sprite.
    Rgba const soft = WithAlpha(col, uint8_t(col.a * 2 / 3));
    p.glow(Pt{-0.12f, 0.06f}, 0.32f, soft);
    p.glow(Pt{0.13f, 0.04f}, 0.3f, soft);
    p.glow(Pt{0.0f, -0.12f}, 0.32f, soft);
    p.glow(Pt{0.02f, 0.14f}, 0.3f, soft);
}

void hourglass(Pen& p, Rgba col)
{
    p.outline(ink(col), kLine);
    for (float side : {-1.0f, 1.0f})
        p.box(Pt{side * 0.26f - 0.03f, -0.4f}, Pt{side * 0.26f + 0.03f, 0.4f}, 0.02f, col);
    p.outline(Rgba{120, 150, 170, 255}, kLine * 0.7f);
    // The glass ends at 0.38 and the caps begin at 0.37, so the caps are drawn last to cover its
    // ends.
    p.polygon({{-0.2f, -0.38f}, {0.2f, -0.38f}, {0.03f, 0}, {0.2f, 0.38f}, {-0.2f, 0.38f}, {-0.03f, 0}},
              Rgba{200, 228, 245, 140});
    p.outline(kWhite, 0);
    p.polygon({{-0.11f, -0.17f}, {0.11f, -0.17f}, {0.0f, -0.02f}}, Rgba{232, 186, 96, 255});
    p.segment(Pt{0, -0.04f}, Pt{0, 0.34f}, 0.02f, Rgba{232, 186, 96, 255});
    p.polygon({{-0.19f, 0.37f}, {0.19f, 0.37f}, {0.0f, 0.2f}}, Rgba{232, 186, 96, 255});
    p.outline(ink(col), kLine);
    p.box(Pt{-0.34f, -0.48f}, Pt{0.34f, -0.37f}, 0.04f, col);
    p.box(Pt{-0.34f, 0.37f}, Pt{0.34f, 0.48f}, 0.04f, col);
}

// The housing of the build scene's hourglass, over the whole picture: opaque but for the two
// glass bulbs, through which the sand drawn beneath shows.
void glassFrame(Pen& p, Rgba col)
{
    float const ex = p.reachX(), ey = p.reachY();
    // Height kept for the solid cap at the top and the bottom; the window lies between the two.
    float const cap = ey * 0.12f;
    std::vector<Pt> window;
    int const steps = 24;
    for (int i = 0; i <= steps; ++i) {
        float const y = -ey + cap + (2 * ey - 2 * cap) * float(i) / float(steps);
        // 0 at the neck and 1 at the ends of the bulbs, the same above and below the middle.
        float const t = std::min(1.0f, std::fabs(y) / (ey - cap));
        // Half the window's width: 0.1 of ex at the neck, growing along a quarter sine to 0.82 of
        // ex. The factor 1.3 brings it to full width at t 0.77, from where the sides run straight
        // to the cap.
        float const half = ex * (0.1f + 0.72f * std::sin(std::min(1.0f, t * 1.3f) * 3.14159265f / 2));
        window.push_back(Pt{half, y});
    }
    // Back up the left side with x mirrored, which closes the outline.
    for (int i = steps; i >= 0; --i)
        window.push_back(Pt{-window[size_t(i)].x, window[size_t(i)].y});
    p.outline(ink(col), kLine);
    p.box(Pt{-ex, -ey}, Pt{ex, ey}, ex * 0.2f, col);
    p.outline(kWhite, 0);
    p.box(Pt{-ex * 0.9f, -ey + cap * 0.25f}, Pt{ex * 0.9f, -ey + cap * 0.7f}, cap * 0.2f, WithAlpha(kWhite, 60));
    // The order matters: the housing is painted solid, the window is cut out of it, and then the
    // glass's faint tint and rim are laid into the hole. Erasing must be off again before the
    // tint, or that would cut as well.
    p.erasing(true);
    p.polygon(window, kWhite);
    p.erasing(false);
    p.outline(Rgba{210, 236, 250, 200}, kLine * 0.8f);
    p.polygon(window, Rgba{220, 240, 255, 28});
    p.outline(kWhite, 0);
    p.segment(Pt{-ex * 0.45f, -ey * 0.6f}, Pt{-ex * 0.3f, -ey * 0.25f}, ex * 0.08f, WithAlpha(kWhite, 90));
}

void tick(Pen& p, Rgba col)
{
    // Both strokes share the point (-0.08,0.24), where their round ends form the corner.
    p.segment(Pt{-0.28f, 0.02f}, Pt{-0.08f, 0.24f}, 0.14f, col);
    p.segment(Pt{-0.08f, 0.24f}, Pt{0.3f, -0.24f}, 0.14f, col);
}

void cross(Pen& p, Rgba col)
{
    p.segment(Pt{-0.25f, -0.25f}, Pt{0.25f, 0.25f}, 0.14f, col);
    p.segment(Pt{-0.25f, 0.25f}, Pt{0.25f, -0.25f}, 0.14f, col);
}

void equals(Pen& p, Rgba col)
{
    p.box(Pt{-0.27f, -0.17f}, Pt{0.27f, -0.04f}, 0.05f, col);
    p.box(Pt{-0.27f, 0.04f}, Pt{0.27f, 0.17f}, 0.05f, col);
}

// A round badge with a rim and a gleam, for marks and symbols laid over it.
void disc(Pen& p, Rgba col)
{
    p.outline(ink(col), kLine);
    p.circle(Pt{0, 0}, 0.45f, col);
    p.outline(kWhite, 0);
    p.polygon(Oval(Pt{0, -0.22f}, 0.3f, 0.16f), WithAlpha(kWhite, 50));
}

// A ship tile with a connector on each side.
void tile(Pen& p, Rgba col)
{
    Rgba const pipe{214, 184, 96, 255};
    // The connectors start at 0.3 and the plate ends at 0.4, so the plate, drawn second, covers
    // their inner ends and leaves stubs out to 0.48.
    p.outline(ink(pipe), kLine * 0.7f);
    p.box(Pt{-0.06f, 0.3f}, Pt{0.06f, 0.48f}, 0.02f, pipe);
    p.box(Pt{-0.06f, -0.48f}, Pt{0.06f, -0.3f}, 0.02f, pipe);
    p.box(Pt{-0.48f, -0.06f}, Pt{-0.3f, 0.06f}, 0.02f, pipe);
    p.box(Pt{0.3f, -0.06f}, Pt{0.48f, 0.06f}, 0.02f, pipe);
    p.outline(ink(col), kLine);
    p.box(Pt{-0.4f, -0.4f}, Pt{0.4f, 0.4f}, 0.05f, col);
    p.outline(kWhite, 0);
    p.box(Pt{-0.28f, -0.28f}, Pt{0.28f, 0.28f}, 0.04f, Shade(col, 1.2f));
    for (Pt rivet : {Pt{-0.34f, -0.34f}, Pt{0.34f, -0.34f}, Pt{-0.34f, 0.34f}, Pt{0.34f, 0.34f}})
        p.circle(rivet, 0.025f, Shade(col, 0.6f));
}

void crack(Pen& p, Rgba col)
{
    Pt const path[][4] = {{{0, 0}, {-0.1f, -0.12f}, {-0.06f, -0.24f}, {-0.18f, -0.36f}},
                          {{0, 0}, {0.14f, 0.04f}, {0.2f, 0.18f}, {0.34f, 0.22f}},
                          {{0, 0}, {-0.06f, 0.14f}, {-0.2f, 0.18f}, {-0.24f, 0.32f}}};
    // Each branch starts at the centre and gets thinner outwards: its three strokes are 0.05,
    // 0.038 and 0.026 wide.
    for (auto const& branch : path)
        for (int i = 0; i < 3; ++i)
            p.segment(branch[i], branch[i + 1], 0.05f - 0.012f * float(i), col);
}

void necktie(Pen& p, Rgba col)
{
    p.outline(ink(col), kLine);
    p.polygon({{-0.07f, -0.18f}, {0.07f, -0.18f}, {0.16f, 0.28f}, {0, 0.44f}, {-0.16f, 0.28f}}, col);
    p.polygon({{-0.14f, -0.42f}, {0.14f, -0.42f}, {0.08f, -0.16f}, {-0.08f, -0.16f}}, Shade(col, 0.85f));
    p.outline(kWhite, 0);
    p.segment(Pt{-0.02f, -0.1f}, Pt{0.06f, 0.2f}, 0.03f, WithAlpha(kWhite, 90));
}

void gear(Pen& p, Rgba col)
{
    p.outline(ink(col), kLine);
    for (int i = 0; i < 8; ++i) {
        // Each tooth is the same box on a pen turned by a further 45 degrees. The pen copies the
        // outline, so outline() has to come before the loop. The disc of 0.32 then hides the
        // teeth's inner ends at 0.26.
        Pen tooth = p.within(Pt{0, 0}, 1, float(i) * 45);
        tooth.box(Pt{-0.08f, -0.46f}, Pt{0.08f, -0.26f}, 0.03f, col);
    }
    p.circle(Pt{0, 0}, 0.32f, col);
    p.circle(Pt{0, 0}, 0.12f, kDark);
}

void briefcase(Pen& p, Rgba col)
{
    p.outline(ink(col), kLine);
    // Three strokes make the handle; the case starts at -0.2 and covers their lower ends.
    p.segment(Pt{-0.12f, -0.16f}, Pt{-0.12f, -0.34f}, 0.06f, ink(col));
    p.segment(Pt{-0.12f, -0.34f}, Pt{0.12f, -0.34f}, 0.06f, ink(col));
    p.segment(Pt{0.12f, -0.34f}, Pt{0.12f, -0.16f}, 0.06f, ink(col));
    p.box(Pt{-0.42f, -0.2f}, Pt{0.42f, 0.36f}, 0.08f, col);
    p.outline(kWhite, 0);
    p.box(Pt{-0.42f, -0.02f}, Pt{0.42f, 0.03f}, 0, Shade(col, 0.7f));
    p.box(Pt{-0.06f, -0.06f}, Pt{0.06f, 0.08f}, 0.02f, kGold);
}

// A speech bubble, its tail down on the left.
void bubble(Pen& p, Rgba col)
{
    p.outline(ink(col), kLine);
    // The tail is drawn twice: first with its outline and behind the bubble, then slightly smaller
    // and without one, over the bubble's lower line. Without the second the line would cut the
    // tail off from the bubble.
    p.polygon({{-0.22f, 0.16f}, {-0.34f, 0.46f}, {0.04f, 0.16f}}, col);
    p.box(Pt{-0.46f, -0.38f}, Pt{0.46f, 0.24f}, 0.16f, col);
    p.outline(kWhite, 0);
    p.polygon({{-0.2f, 0.14f}, {-0.3f, 0.4f}, {0.02f, 0.14f}}, col);
    p.box(Pt{-0.38f, -0.33f}, Pt{0.38f, -0.22f}, 0.05f, WithAlpha(kWhite, 60));
}

// A cargo cube seen from a little above.
void cube(Pen& p, Rgba col)
{
    p.outline(ink(col), kLine);
    // Three faces that share their corners, lit from above: the top at 1.3 of the colour, the
    // right side at 0.7, the front as given. Moving a corner means moving it in each face that has
    // it.
    p.polygon({{-0.34f, -0.2f}, {-0.14f, -0.38f}, {0.38f, -0.38f}, {0.18f, -0.2f}}, Shade(col, 1.3f));
    p.polygon({{0.18f, -0.2f}, {0.38f, -0.38f}, {0.38f, 0.18f}, {0.18f, 0.36f}}, Shade(col, 0.7f));
    p.box(Pt{-0.34f, -0.2f}, Pt{0.18f, 0.36f}, 0.02f, col);
}

// The catapult's frame and wheels; its arm (a picture of its own) turns about the pivot.
void catapult(Pen& p, Rgba col)
{
    Rgba const wood = col;
    p.outline(ink(wood), kLine * 0.6f);
    p.polygon(
        {{-0.3f, 0.36f}, {-0.05f, 0.22f}, {0.05f, 0.22f}, {0.3f, 0.36f}, {0.22f, 0.36f}, {0, 0.28f}, {-0.22f, 0.36f}},
        Shade(wood, 0.85f));
    p.box(Pt{-0.42f, 0.33f}, Pt{0.42f, 0.41f}, 0.02f, wood);
    p.box(Pt{-0.06f, 0.2f}, Pt{0.06f, 0.36f}, 0.02f, Shade(wood, 0.9f));
    for (float x : {-0.3f, 0.3f}) {
        p.outline(kDark, kLine * 0.6f);
        p.circle(Pt{x, 0.42f}, 0.07f, Shade(kMetal, 0.7f));
        p.outline(kWhite, 0);
        p.circle(Pt{x, 0.42f}, 0.025f, kDark);
    }
    p.outline(kDark, kLine * 0.6f);
    p.circle(Pt{0, 0.254f}, 0.05f, kMetal);
}

void bar(Pen& p, Rgba col)
{
    p.outline(ink(col), kLine);
    p.box(Pt{-0.12f, -0.45f}, Pt{0.12f, 0.45f}, 0.12f, col);
}

// A hand pointing down with its index finger, the cuff of a sleeve at the top: the
// tutorial's pointer, whose fingertip touches what it shows.
void hand(Pen& p, Rgba col)
{
    p.outline(ink(col), kLine);
    p.box(Pt{-0.2f, -0.44f}, Pt{0.2f, -0.3f}, 0.03f, Rgba{70, 110, 170, 255});
    p.box(Pt{-0.22f, -0.3f}, Pt{0.22f, 0.08f}, 0.1f, col);
    p.segment(Pt{-0.2f, -0.14f}, Pt{-0.34f, 0.06f}, 0.11f, col);
    // Three rounds along the palm's lower edge, the bent fingers. The index finger comes after
    // them.
    for (float x : {0.02f, 0.1f, 0.18f})
        p.circle(Pt{x, 0.1f}, 0.065f, Shade(col, 0.95f));
    // The tip ends at (-0.10,0.46), not at the pen's origin, so whoever places the hand has to
    // allow for that offset.
    p.box(Pt{-0.16f, -0.02f}, Pt{-0.04f, 0.46f}, 0.06f, col);
    p.outline(kWhite, 0);
    p.box(Pt{-0.13f, 0.36f}, Pt{-0.07f, 0.42f}, 0.02f, WithAlpha(kWhite, 150));
}

// A playing card seen from its back: a plate with a rim, for decks.
void card(Pen& p, Rgba col)
{
    p.outline(ink(col), kLine);
    p.box(Pt{-0.28f, -0.4f}, Pt{0.28f, 0.4f}, 0.06f, col);
    p.outline(kWhite, 0);
    p.box(Pt{-0.19f, -0.31f}, Pt{0.19f, 0.31f}, 0.04f, Shade(col, 0.82f));
}

void arrow(Pen& p, Rgba col)
{
    // The shaft stops at 0.14, inside the head that begins at 0.10, so its round end stays hidden.
    p.segment(Pt{-0.42f, 0}, Pt{0.14f, 0}, 0.1f, col);
    arrowHead(p, Pt{-0.42f, 0}, Pt{0.34f, 0}, 0.24f, col);
}

// A path that strikes a surface at the bottom and leaves it again.
void bounce(Pen& p, Rgba col)
{
    Pt const a{-0.4f, -0.36f}, m{0, 0.26f}, b{0.3f, -0.18f};
    p.segment(a, m, 0.09f, col);
    // Stops short of b, inside the head, for otherwise the round end would blunt the tip.
    p.segment(m, Pt{0.22f, -0.06f}, 0.09f, col);
    arrowHead(p, m, b, 0.2f, col);
}

void rocket(Pen& p, Rgba col)
{
    Pen fire = p.within(Pt{0, 0.46f}, 0.42f);
    flame(fire, kFlame);
    p.outline(ink(col), kLine);
    // Multiplying x by the side mirrors the fin. That reverses the order of its points, which
    // polygon does not mind.
    for (float side : {-1.0f, 1.0f})
        p.polygon({{side * 0.1f, 0.02f}, {side * 0.3f, 0.3f}, {side * 0.28f, 0.4f}, {side * 0.1f, 0.28f}},
                  Shade(col, 0.75f));
    // The negative taper narrows the upper end, the nose. The hull covers the inner edges of the
    // fins.
    p.polygon(Oval(Pt{0, 0}, 0.15f, 0.42f, -0.85f), col);
    p.outline(ink(col), kLine * 0.8f);
    p.circle(Pt{0, -0.08f}, 0.07f, Rgba{150, 200, 240, 255});
}

// A loudspeaker and two waves coming from it: sound and its settings.
void speaker(Pen& p, Rgba col)
{
    p.outline(ink(col), kLine);
    p.polygon({{-0.4f, -0.12f}, {-0.2f, -0.12f}, {0.04f, -0.34f}, {0.04f, 0.34f}, {-0.2f, 0.12f}, {-0.4f, 0.12f}}, col);
    p.outline(kWhite, 0);
    for (float r : {0.2f, 0.34f}) {
        // A wave: the right-hand part of a ring, as three short strokes.
        Pt last{0.04f + r * std::cos(-0.7f), r * std::sin(-0.7f)};
        // Each stroke starts where the last one ended, at angles -0.7, -0.23, 0.23 and 0.7 radians
        // round the point (0.04,0) at the cone's mouth.
        for (float a : {-0.23f, 0.23f, 0.7f}) {
            Pt const next{0.04f + r * std::cos(a), r * std::sin(a)};
            p.segment(last, next, 0.07f, col);
            last = next;
        }
    }
}

// A thin circle, clear inside: the outline round a round picture.
void ringFigure(Pen& p, Rgba col)
{
    p.ring(Pt{0, 0}, 0.46f, 0.04f, col);
}

// A magnifying glass: a lens rim up left, its handle down to the right.
void magnifier(Pen& p, Rgba col)
{
    p.outline(ink(col), kLine);
    p.segment(Pt{0.14f, 0.14f}, Pt{0.4f, 0.4f}, 0.14f, Shade(col, 0.8f));
    p.outline(kWhite, 0);
    p.ring(Pt{-0.1f, -0.1f}, 0.28f, 0.09f, col);
}

void starFigure(Pen& p, Rgba col)
{
    p.outline(ink(col), kLine);
    p.polygon(star(5, 0.46f, 0.19f), col);
}

// A round sign crossed out: what is not to be done.
void forbidden(Pen& p, Rgba col)
{
    p.outline(ink(col), kLine * 0.8f);
    p.ring(Pt{0, 0}, 0.36f, 0.12f, col);
    Pen bar = p.within(Pt{0, 0}, 1, 45);
    // The ends at 0.34 lie within the ring's band, which runs from 0.30 to 0.42, so the bar joins
    // it without a gap and does not show outside.
    bar.box(Pt{-0.06f, -0.34f}, Pt{0.06f, 0.34f}, 0.0f, col);
}

// The outline of a zone: a dashed round with corner marks, clear inside.
void zone(Pen& p, Rgba col)
{
    int const dashes = 16;
    for (int i = 0; i < dashes; ++i) {
        // A dash takes a little over half its share: 12.4 of 22.5 degrees. The round ends of the
        // strokes use up part of the remaining gap, so thicker strokes need shorter dashes.
        float const a0 = float(i) * 2 * 3.14159265f / float(dashes), a1 = a0 + 3.14159265f / float(dashes) * 1.1f;
        Pt const from{0.42f * std::cos(a0), 0.42f * std::sin(a0)}, to{0.42f * std::cos(a1), 0.42f * std::sin(a1)};
        // The wider dark stroke under the coloured one serves as the dash's outline.
        p.segment(from, to, 0.06f, ink(col));
        p.segment(from, to, 0.035f, col);
    }
    for (int i = 0; i < 4; ++i) {
        // The marks sit on the diagonals, at 45, 135, 225 and 315 degrees, their points turned to
        // the centre.
        Pen mark = p.within(Pt{0, 0}, 1, float(i) * 90 + 45);
        mark.polygon({{-0.05f, -0.5f}, {0.05f, -0.5f}, {0, -0.4f}}, col);
    }
}

// Two arrow heads pointing right: faster.
void forward(Pen& p, Rgba col)
{
    p.outline(ink(col), kLine * 0.7f);
    for (float x : {-0.2f, 0.12f})
        p.polygon({{x - 0.14f, -0.26f}, {x + 0.2f, 0}, {x - 0.14f, 0.26f}}, col);
}

// A white flag on its pole: giving up.
void flag(Pen& p, Rgba col)
{
    p.outline(ink(kMetal), kLine * 0.8f);
    p.box(Pt{-0.34f, -0.44f}, Pt{-0.28f, 0.46f}, 0.02f, Shade(kMetal, 0.9f));
    p.circle(Pt{-0.31f, -0.45f}, 0.045f, kGold);
    p.outline(Shade(col, 0.55f), kLine * 0.8f);
    std::vector<Pt> cloth;
    // The upper edge runs from the pole outwards and the second loop brings the lower edge back.
    // Both follow nearly one full wave, the lower shifted by 0.6 so that the cloth does not look
    // like a plain band.
    for (int i = 0; i <= 10; ++i) {
        float const t = float(i) / 10;
        cloth.push_back(Pt{-0.28f + 0.7f * t, -0.4f + 0.05f * std::sin(t * 6.2f)});
    }
    for (int i = 10; i >= 0; --i) {
        float const t = float(i) / 10;
        cloth.push_back(Pt{-0.28f + 0.7f * t, 0.06f + 0.05f * std::sin(t * 6.2f + 0.6f)});
    }
    p.polygon(cloth, col);
    p.outline(kWhite, 0);
    p.segment(Pt{-0.1f, -0.3f}, Pt{0.1f, -0.28f}, 0.02f, Shade(col, 0.8f));
}

// A round bomb with a lit fuse.
void bomb(Pen& p, Rgba col)
{
    p.outline(ink(kMetal), kLine);
    p.box(Pt{0.0f, -0.3f}, Pt{0.16f, -0.16f}, 0.02f, kMetal);
    p.outline(ink(col), kLine);
    // Comes after the neck piece, whose lower end the ball covers.
    p.circle(Pt{-0.04f, 0.08f}, 0.34f, col);
    p.outline(kWhite, 0);
    p.polygon(Oval(Pt{-0.14f, -0.06f}, 0.12f, 0.07f), WithAlpha(kWhite, 80));
    p.segment(Pt{0.1f, -0.28f}, Pt{0.2f, -0.38f}, 0.03f, Rgba{150, 120, 80, 255});
    p.glow(Pt{0.22f, -0.4f}, 0.14f, WithAlpha(kFlame, 200));
    p.glow(Pt{0.22f, -0.4f}, 0.06f, kYellow);
}

// A clock face with its hands: a time running out.
void clock(Pen& p, Rgba col)
{
    p.outline(ink(col), kLine);
    p.circle(Pt{0, 0}, 0.42f, col);
    p.outline(kWhite, 0);
    p.circle(Pt{0, 0}, 0.33f, Rgba{246, 244, 236, 255});
    for (int i = 0; i < 12; ++i) {
        Pen tick = p.within(Pt{0, 0}, 1, float(i) * 30);
        // Each third mark, at a quarter of the dial, is longer: it reaches in to 0.24 instead of
        // 0.27.
        tick.box(Pt{-0.015f, -0.31f}, Pt{0.015f, i % 3 ? -0.27f : -0.24f}, 0, kDark);
    }
    p.segment(Pt{0, 0}, Pt{0, -0.24f}, 0.04f, kDark);
    p.segment(Pt{0, 0}, Pt{0.16f, 0.06f}, 0.05f, kDark);
    p.circle(Pt{0, 0}, 0.04f, col);
}

// An open eye: what is to be seen.
void eye(Pen& p, Rgba col)
{
    std::vector<Pt> lid;
    for (int i = 0; i <= 20; ++i) {
        float const t = float(i) / 20, x = -0.44f + 0.88f * t;
        lid.push_back(Pt{x, -0.28f * std::sin(t * 3.14159265f)});
    }
    // Runs from 19 to 1 because the two corners, points 0 and 20, already belong to the upper lid.
    for (int i = 19; i > 0; --i)
        lid.push_back(Pt{lid[size_t(i)].x, -lid[size_t(i)].y});
    p.outline(ink(col), kLine);
    p.polygon(lid, kWhite);
    p.outline(kWhite, 0);
    p.circle(Pt{0, 0}, 0.18f, col);
    p.circle(Pt{0, 0}, 0.08f, kDark);
    p.circle(Pt{-0.06f, -0.06f}, 0.04f, WithAlpha(kWhite, 220));
}

// Three steps of a podium, the highest in the middle: the finishing order.
void podium(Pen& p, Rgba col)
{
    struct Step {
        float x, top;
        Rgba colour;
    };
    // The centres are 0.3 apart and each step is 0.3 wide, so they stand side by side without
    // gaps. The steps have colours of their own; the layer's colour goes to the star.
    Step const steps[] = {
        {-0.3f, -0.02f, {184, 188, 196, 255}}, {0.0f, -0.26f, kGold}, {0.3f, 0.1f, {176, 112, 58, 255}}};
    for (Step const& s : steps) {
        p.outline(ink(s.colour), kLine);
        p.box(Pt{s.x - 0.15f, s.top}, Pt{s.x + 0.15f, 0.4f}, 0.02f, s.colour);
        p.outline(kWhite, 0);
        p.box(Pt{s.x - 0.12f, s.top + 0.03f}, Pt{s.x + 0.12f, s.top + 0.07f}, 0.01f, WithAlpha(kWhite, 80));
    }
    p.outline(ink(col), kLine * 0.8f);
    p.polygon(star(5, 0.13f, 0.055f), col);
}

// A sun: a disc with rays.
void sun(Pen& p, Rgba col)
{
    p.outline(ink(col), kLine * 0.8f);
    for (int i = 0; i < 8; ++i) {
        Pen ray = p.within(Pt{0, 0}, 1, float(i) * 45);
        // The rays start at 0.3 and the disc ends at 0.24, which leaves a gap between them.
        ray.polygon({{-0.06f, -0.3f}, {0.06f, -0.3f}, {0, -0.46f}}, col);
    }
    p.circle(Pt{0, 0}, 0.24f, col);
    p.outline(kWhite, 0);
    p.circle(Pt{-0.07f, -0.07f}, 0.09f, WithAlpha(kWhite, 110));
}

// A lightning bolt: energy.
void bolt(Pen& p, Rgba col)
{
    p.outline(ink(col), kLine);
    p.polygon({{0.1f, -0.46f},
               {-0.22f, 0.06f},
               {-0.02f, 0.06f},
               {-0.12f, 0.46f},
               {0.24f, -0.08f},
               {0.03f, -0.08f},
               {0.16f, -0.46f}},
              col);
}

// A gold coin with its rim: money.
void coin(Pen& p, Rgba col)
{
    p.outline(ink(col), kLine);
    p.circle(Pt{0, 0}, 0.42f, col);
    p.outline(kWhite, 0);
    p.ring(Pt{0, 0}, 0.33f, 0.03f, Shade(col, 0.7f));
    p.polygon(Oval(Pt{-0.1f, -0.18f}, 0.18f, 0.08f), WithAlpha(kWhite, 90));
}

// A dust cloud: grey puffs in a heap, motes round it.
void dust(Pen& p, Rgba col)
{
    p.outline(ink(col), kLine * 0.7f);
    struct Puff {
        float x, y, r;
    };
    Puff const puffs[] = {{-0.22f, 0.08f, 0.17f},
                          {0.2f, 0.1f, 0.16f},
                          {-0.04f, -0.06f, 0.2f},
                          {0.02f, 0.16f, 0.17f},
                          {0.22f, -0.08f, 0.11f}};
    for (Puff const& f : puffs)
        p.circle(Pt{f.x, f.y}, f.r, col);
    p.outline(kWhite, 0);
    // A second, smaller and lighter round in each puff covers much of the outlines that run
    // through the heap and leaves those at its rim.
    for (Puff const& f : puffs)
        p.circle(Pt{f.x, f.y}, f.r * 0.78f, Shade(col, 1.1f));
    p.polygon(Oval(Pt{-0.08f, -0.14f}, 0.12f, 0.05f), WithAlpha(kWhite, 80));
    for (Pt mote : {Pt{-0.4f, -0.24f}, Pt{0.38f, -0.3f}, Pt{-0.42f, 0.3f}, Pt{0.4f, 0.32f}, Pt{0.06f, -0.4f}})
        p.circle(mote, 0.03f, Shade(col, 0.8f));
}

// A broken tile: its plate split along a crack, the two halves apart.
void brokenTile(Pen& p, Rgba col)
{
    // The two halves share the five points of the crack, which the right half lists in reverse. To
    // change the crack, change both lists alike.
    std::vector<Pt> const left = {{-0.4f, -0.4f},  {0.06f, -0.4f}, {-0.04f, -0.16f}, {0.08f, 0.04f},
                                  {-0.06f, 0.22f}, {0.02f, 0.4f},  {-0.4f, 0.4f}};
    std::vector<Pt> right = {{0.06f, -0.4f},  {0.4f, -0.4f},  {0.4f, 0.4f},    {0.02f, 0.4f},
                             {-0.06f, 0.22f}, {0.08f, 0.04f}, {-0.04f, -0.16f}};
    // The halves are moved apart and turned opposite ways. What belongs to a half is drawn with
    // its pen, so rivets and connectors move along with it.
    Pen l = p.within(Pt{-0.04f, 0.02f}, 0.9f, -8), r = p.within(Pt{0.08f, -0.02f}, 0.9f, 10);
    for (Pen* half : {&l, &r}) {
        half->outline(ink(col), kLine);
        half->polygon(half == &l ? left : right, col);
        half->outline(kWhite, 0);
    }
    l.box(Pt{-0.3f, -0.3f}, Pt{-0.1f, -0.24f}, 0.02f, WithAlpha(kWhite, 70));
    r.circle(Pt{0.33f, 0.33f}, 0.025f, Shade(col, 0.6f));
    l.circle(Pt{-0.33f, 0.33f}, 0.025f, Shade(col, 0.6f));
    Rgba const pipe{214, 184, 96, 255};
    l.outline(ink(pipe), kLine * 0.7f);
    l.box(Pt{-0.48f, -0.06f}, Pt{-0.4f, 0.06f}, 0.02f, pipe);
    r.outline(ink(pipe), kLine * 0.7f);
    r.box(Pt{0.4f, -0.06f}, Pt{0.48f, 0.06f}, 0.02f, pipe);
}

// A loading bar across the whole picture: a dark track with a light rim, two thirds filled
// with a striped glowing band whose head shines.
void loadBar(Pen& p, Rgba col)
{
    // Sized from the picture but no higher than a fifth of its length. On a 400x100 picture, with
    // a unit of 100, ex is 1.92 and ey the smaller of 0.35 and 0.384.
    float const ex = p.reachX() * 0.96f, ey = std::min(p.reachY() * 0.7f, ex * 0.2f);
    p.outline(Shade(col, 1.4f), kLine * 0.5f);
    p.box(Pt{-ex, -ey}, Pt{ex, ey}, ey, Rgba{12, 20, 34, 255});
    p.outline(kWhite, 0);
    // The fill ends at 0.64 of the track's length; with ex 1.92 the head is at about 0.54.
    float const inner = ey * 0.7f, head = -ex + (2 * ex) * 0.64f;
    p.box(Pt{-ex + ey * 0.3f, -inner}, Pt{head, inner}, inner, col);
    // Stripes slanting across the fill, as a moving belt shows them.
    for (float x = -ex + ey; x < head - inner; x += inner * 1.6f)
        p.polygon({{x, inner}, {x + inner * 0.7f, inner}, {x + inner * 1.5f, -inner}, {x + inner * 0.8f, -inner}},
                  WithAlpha(kWhite, 50));
    p.box(Pt{-ex + ey * 0.5f, -inner * 0.8f}, Pt{head - inner * 0.3f, -inner * 0.35f}, inner * 0.2f,
          WithAlpha(kWhite, 80));
    p.glow(Pt{head - inner * 0.5f, 0}, inner * 1.8f, WithAlpha(kWhite, 150));
}

// A cockpit's instrument cluster, four times as wide as high: round gauges with needles and
// indicator lights between them.
void instruments(Pen& p, Rgba col)
{
    float const r = 0.36f;
    Rgba const lights[] = {{255, 80, 64, 255}, {64, 255, 112, 255}, {255, 192, 64, 255}, {64, 192, 255, 255}};
    for (int i = 0; i < 4; ++i) {
        // The gauges sit at -1.5, -0.5, 0.5 and 1.5: the unit is the picture's height, so its
        // width is four units.
        float const x = -1.5f + float(i);
        p.outline(ink(col), kLine * 0.7f);
        p.circle(Pt{x, 0}, r, Shade(col, 0.8f));
        p.outline(kWhite, 0);
        p.circle(Pt{x, 0}, r * 0.8f, Rgba{16, 24, 36, 255});
        for (int t = 0; t < 7; ++t) {
            Pen tick = p.within(Pt{x, 0}, 1, -135.0f + 45.0f * float(t));
            tick.box(Pt{-r * 0.03f, -r * 0.74f}, Pt{r * 0.03f, -r * 0.6f}, 0, WithAlpha(Rgba{140, 220, 255, 255}, 200));
        }
        // Spreads the needles without a random source: (i * 3) % 7 gives 0, 3, 6 and 2, which are
        // -100, 11, 122 and -26 degrees.
        Pen needle = p.within(Pt{x, 0}, 1, -100.0f + 37.0f * float((i * 3) % 7));
        needle.polygon({{-r * 0.05f, 0}, {0, -r * 0.62f}, {r * 0.05f, 0}}, Rgba{255, 120, 60, 255});
        p.circle(Pt{x, 0}, r * 0.1f, kMetal);
        p.polygon(Oval(Pt{x - r * 0.25f, -r * 0.45f}, r * 0.3f, r * 0.12f), WithAlpha(kWhite, 40));
        // Lights go between the gauges, so the last one has none to its right. The shifted index
        // starts each column with another colour.
        if (i < 3)
            for (int l = 0; l < 3; ++l) {
                Rgba const light = lights[(i + l) % 4];
                Pt const at{x + 0.5f, (float(l) - 1) * r * 0.6f};
                p.glow(at, r * 0.26f, WithAlpha(light, 120));
                p.circle(at, r * 0.09f, light);
            }
    }
}

// A row of small lights along a panel's rim, twelve times as wide as high.
void lightRow(Pen& p, Rgba col)
{
    Rgba const lights[] = {col, {64, 255, 112, 255}, col, {255, 192, 64, 255}};
    for (int i = 0; i < 12; ++i) {
        // Centres run from -5.5 to 5.5, one unit apart, which fits a picture twelve units wide.
        Pt const at{-5.5f + float(i), 0};
        Rgba const light = lights[i % 4];
        p.outline(Rgba{10, 14, 20, 255}, kLine);
        p.circle(at, 0.2f, Shade(light, 0.5f));
        p.outline(kWhite, 0);
        p.glow(at, 0.45f, WithAlpha(light, 70));
        p.circle(at, 0.12f, light);
    }
}

// A vent grille down the whole picture: dark slots one under another, each lit along its
// lower lip, a bolt at each corner.
void grille(Pen& p, Rgba col)
{
    float const ey = p.reachY() * 0.82f;
    // As many slots as fit at about 0.16 each, but at least three. A square picture has ey 0.41
    // and gets 5; one four times as high has ey 1.64 and gets 20.
    int const slots = std::max(3, int(ey * 2 / 0.16f));
    for (int i = 0; i < slots; ++i) {
        float const y = -ey + 2 * ey * (float(i) + 0.5f) / float(slots);
        p.outline(ink(col), kLine * 0.6f);
        p.box(Pt{-0.34f, y - 0.035f}, Pt{0.34f, y + 0.035f}, 0.03f, Rgba{8, 11, 16, 255});
        p.outline(kWhite, 0);
        p.box(Pt{-0.32f, y + 0.028f}, Pt{0.32f, y + 0.042f}, 0.007f, WithAlpha(col, 170));
    }
    for (float x : {-0.36f, 0.36f})
        for (float y : {-ey - 0.07f, ey + 0.07f}) {
            p.outline(ink(kMetal), kLine * 0.5f);
            p.circle(Pt{x, y}, 0.035f, Shade(kMetal, 0.7f));
            p.outline(kWhite, 0);
            p.circle(Pt{x - 0.01f, y - 0.01f}, 0.015f, WithAlpha(kWhite, 90));
        }
}

// A hanging rope down the whole picture: three strands laid in a twist, each a lit band
// slanting across it between dark grooves, the light from the upper left; a whipping binds
// its lower end where it is tied to what it holds.
void rope(Pen& p, Rgba col)
{
    float const ey = p.reachY(), hw = std::min(0.42f, p.reachX() * 0.84f), edge = kLine * 2.4f;
    // Round across: brightest left of the middle, in shadow on the right.
    int const strips = 24;
    for (int i = 0; i < strips; ++i) {
        float const t = (float(i) + 0.5f) / float(strips), x = -hw + 2 * hw * float(i) / float(strips);
        // Brightest at t 0.3 with 1.22, falling to about 0.66 at the right edge.
        float const f = 1.22f - 0.95f * std::pow(std::abs(t - 0.3f), 1.5f);
        // Each strip is 0.01 wider than its share so that no seam shows between neighbours.
        p.box(Pt{x, -ey}, Pt{x + 2 * hw / float(strips) + 0.01f, ey}, 0, Shade(col, f));
    }
    // A strand's band rises to the right; a lay is three strands long.
    float const pitch = hw * 1.15f, rise = hw * 1.1f;
    // Starts above the top and runs on past the bottom, so that the slanting bands fill both ends
    // of the rope.
    for (float y = -ey - rise; y < ey + rise + pitch; y += pitch) {
        p.segment(Pt{-hw, y + rise * 0.5f}, Pt{hw, y - rise * 0.5f}, edge * 1.1f, ink(col));
        p.segment(Pt{-hw * 0.62f, y + rise * 0.5f - pitch * 0.42f}, Pt{hw * 0.05f, y - pitch * 0.42f - rise * 0.02f},
                  edge * 0.9f, WithAlpha(Shade(col, 1.5f), 170));
    }
    // The whipping: turns of dark cord a little above the end.
    // Above the end the button it holds covers (a twentieth of the rope).
    float const bind = ey - std::max(hw * 1.6f, ey * 0.16f);
    for (int i = 0; i < 3; ++i) {
        float const y = bind + float(i) * edge * 1.6f;
        p.segment(Pt{-hw, y}, Pt{hw, y}, edge * 1.2f, Rgba{46, 34, 20, 255});
        p.segment(Pt{-hw * 0.7f, y - edge * 0.2f}, Pt{-hw * 0.1f, y - edge * 0.2f}, edge * 0.4f, WithAlpha(kWhite, 70));
    }
    // Nothing past the rope's sides; then its outline down both.
    p.erasing(true);
    // The strokes' round ends stick out past the sides and are cut here. This clears the whole
    // area beside the rope, including whatever lay there before.
    p.box(Pt{-p.reachX() - 1, -ey - 1}, Pt{-hw, ey + 1}, 0, kWhite);
    p.box(Pt{hw, -ey - 1}, Pt{p.reachX() + 1, ey + 1}, 0, kWhite);
    p.erasing(false);
    // Drawn after the cut and wholly inside the sides: each band is one edge wide and ends at hw.
    for (float x : {-hw + edge * 0.5f, hw - edge * 0.5f})
        p.box(Pt{x - edge * 0.5f, -ey - 1}, Pt{x + edge * 0.5f, ey + 1}, 0, ink(col));
}

// A crane's lattice arm hanging down the whole picture, a hook at its end.
void crane(Pen& p, Rgba col)
{
    // Half a unit is kept free below the arm for the plate, the link and the hook, which reaches
    // down to bottom + 0.445.
    float const ey = p.reachY() * 0.98f, half = std::min(0.3f, p.reachX() * 0.6f), bottom = ey - 0.5f;
    Rgba const line = ink(col);
    for (float x : {-half, half}) {
        p.segment(Pt{x, -ey}, Pt{x, bottom}, 0.1f, line);
        p.segment(Pt{x, -ey}, Pt{x, bottom}, 0.06f, col);
    }
    // One cross brace every 0.4, stopping when a further panel would run past the bottom of the
    // arm.
    for (float y = -ey + 0.1f; y + 0.4f < bottom; y += 0.4f) {
        p.segment(Pt{-half, y}, Pt{half, y + 0.4f}, 0.05f, line);
        p.segment(Pt{-half, y}, Pt{half, y + 0.4f}, 0.025f, Shade(col, 1.1f));
        p.segment(Pt{-half, y}, Pt{half, y}, 0.04f, line);
    }
    p.outline(ink(kMetal), kLine);
    p.box(Pt{-half - 0.04f, bottom - 0.02f}, Pt{half + 0.04f, bottom + 0.1f}, 0.02f, col);
    p.segment(Pt{0, bottom + 0.1f}, Pt{0, bottom + 0.22f}, 0.04f, kMetal);
    p.outline(kWhite, 0);
    p.ring(Pt{0, bottom + 0.32f}, 0.1f, 0.05f, ink(kMetal));
    p.ring(Pt{0, bottom + 0.32f}, 0.1f, 0.03f, kMetal);
    p.erasing(true);
    // Cuts the upper left part out of the ring, which turns it into an open hook. The cut lies
    // left of the link, so the hook stays attached.
    p.box(Pt{-0.14f, bottom + 0.2f}, Pt{-0.02f, bottom + 0.31f}, 0, kWhite);
    p.erasing(false);
}

// A robot's head: antenna, lamp eyes and a grille for a mouth; the computer player.
void robot(Pen& p, Rgba col)
{
    p.outline(ink(col), kLine);
    // The stalk comes first so that the lamp covers its upper end.
    p.segment(Pt{0, -0.28f}, Pt{0, -0.4f}, 0.05f, kMetal);
    p.circle(Pt{0, -0.41f}, 0.06f, Rgba{230, 70, 50, 255});
    for (float side : {-1.0f, 1.0f})
        p.box(Pt{side * 0.32f, -0.1f}, Pt{side * 0.4f, 0.14f}, 0.03f, Shade(col, 0.75f));
    p.box(Pt{-0.32f, -0.28f}, Pt{0.32f, 0.32f}, 0.1f, col);
    p.outline(ink(col), kLine * 0.6f);
    for (float side : {-1.0f, 1.0f})
        p.circle(Pt{side * 0.14f, -0.05f}, 0.08f, Rgba{120, 222, 255, 255});
    p.box(Pt{-0.17f, 0.13f}, Pt{0.17f, 0.22f}, 0.03f, Shade(col, 0.55f));
    p.outline(kWhite, 0);
    for (float x : {-0.08f, 0.0f, 0.08f})
        p.segment(Pt{x, 0.14f}, Pt{x, 0.21f}, 0.02f, Shade(col, 1.3f));
    p.box(Pt{-0.24f, -0.24f}, Pt{0.24f, -0.18f}, 0.03f, WithAlpha(kWhite, 70));
}

// A glowing crystal shard: a relic of the void.
void relic(Pen& p, Rgba col)
{
    p.glow(Pt{0, 0}, 0.5f, WithAlpha(col, 150));
    std::vector<Pt> const shard{{0, -0.44f}, {0.24f, -0.12f}, {0.14f, 0.4f}, {-0.14f, 0.4f}, {-0.24f, -0.12f}};
    p.outline(ink(col), kLine);
    p.polygon(shard, col);
    p.outline(kWhite, 0);
    // The facets reuse the shard's corners and meet at (0,-0.02). The lower left keeps the plain
    // colour and so forms the third tone.
    p.polygon({{0, -0.44f}, {0.24f, -0.12f}, {0, -0.02f}, {-0.24f, -0.12f}}, Shade(col, 1.4f));
    p.polygon({{0, -0.02f}, {0.24f, -0.12f}, {0.14f, 0.4f}, {0.02f, 0.4f}}, Shade(col, 0.7f));
    p.segment(Pt{-0.1f, -0.26f}, Pt{-0.16f, -0.12f}, 0.03f, WithAlpha(kWhite, 170));
}

// A thought: a cloud rising from two small rounds, three dots in it.
void thought(Pen& p, Rgba col)
{
    Pt const puffs[] = {{-0.22f, -0.06f}, {0, -0.16f}, {0.22f, -0.06f}, {-0.1f, 0.08f}, {0.12f, 0.08f}};
    float const radii[] = {0.19f, 0.23f, 0.19f, 0.16f, 0.16f};
    // Outlined once all round: each puff's outline is then covered by the others' insides.
    for (bool inside : {false, true}) {
        p.outline(inside ? kWhite : ink(col), inside ? 0 : kLine);
        for (int i = 0; i < 5; ++i)
            p.circle(puffs[i], radii[i], col);
    }
    p.outline(ink(col), kLine);
    p.circle(Pt{-0.3f, 0.3f}, 0.07f, col);
    p.circle(Pt{-0.4f, 0.42f}, 0.045f, col);
    p.outline(kWhite, 0);
    for (float x : {-0.15f, 0.0f, 0.15f})
        p.circle(Pt{x, -0.04f}, 0.05f, Shade(ink(col), 1.4f));
}

// The flag of the United Kingdom, twice as wide as high: the English language.
void unionFlag(Pen& p, Rgba)
{
    float const w = 0.47f, h = 0.235f;
    Rgba const blue{1, 33, 105, 255}, red{200, 16, 46, 255}, white{248, 248, 248, 255};
    p.outline(ink(blue), kLine * 0.8f);
    p.box(Pt{-w, -h}, Pt{w, h}, 0.01f, blue);
    p.outline(kWhite, 0);
    // A band along a diagonal, cut square at the flag's edges: t across, a along x, b along y.
    auto diagonal = [&](float t, float sign, Rgba colour) {
        // How far a band of half width t reaches along the flag's edges from its corner. For t
        // 0.06 the diagonal is 0.525 long, so a is 0.134 and b 0.067.
        float const len = std::sqrt(w * w + h * h), a = t * len / h, b = t * len / w;
        p.polygon({{-w, -sign * h},
                   {-w + a, -sign * h},
                   {w, sign * (h - b)},
                   {w, sign * h},
                   {w - a, sign * h},
                   {-w, -sign * (h - b)}},
                  colour);
    };
    // The second diagonal's white cuts through the first one's red near the centre, up to about
    // 0.05 above and below it. The upright white cross, 0.08 each way, is drawn later and covers
    // that.
    for (float sign : {1.0f, -1.0f}) {
        diagonal(0.06f, sign, white);
        diagonal(0.025f, sign, red);
    }
    p.box(Pt{-w, -0.08f}, Pt{w, 0.08f}, 0, white);
    p.box(Pt{-0.08f, -h}, Pt{0.08f, h}, 0, white);
    p.box(Pt{-w, -0.045f}, Pt{w, 0.045f}, 0, red);
    p.box(Pt{-0.045f, -h}, Pt{0.045f, h}, 0, red);
}

// A pointer's head filling the picture, pointing right: the head of a long arrow.
void arrowTip(Pen& p, Rgba col)
{
    float const x = p.reachX() * 0.86f, y = p.reachY() * 0.92f;
    p.outline(ink(col), kLine * 0.6f);
    p.polygon({{-x, -y}, {x, 0}, {-x, y}, {-x * 0.6f, 0}}, col);
}

// One drawable name. The function gets a pen already placed, turned and scaled for the layer, and
// draws round the origin; a figure of ordinary shape keeps to about -0.5 to 0.5.
struct Figure {
    char const* name;
    void (*draw)(Pen&, Rgba);
    Rgba colour;  // when the layer gives none
};

// The names are those that layer texts use and may differ from the function's, as "star" does from
// starFigure. To add a figure, write its function above and add a row here; FigureNames and
// DrawLayers both read this table.
Figure const kFigures[] = {
    {"human", human, {216, 200, 168, 255}},
    {"crown", crown, kGold},
    {"alien", alien, {48, 176, 200, 255}},
    {"battery", battery, {60, 180, 75, 255}},
    {"shot", shot, {230, 60, 40, 255}},
    {"meteor", meteor, {138, 106, 74, 255}},
    {"rock", rock, {138, 106, 74, 255}},
    {"shards", shards, {138, 106, 74, 255}},
    {"flame", flame, kFlame},
    {"engine", engine, {200, 106, 42, 255}},
    {"gun", gun, {176, 74, 58, 255}},
    {"shield", shield, {58, 122, 200, 255}},
    {"burst", burst, {240, 110, 30, 255}},
    {"glow", glow, kWhite},
    {"halo", halo, {120, 192, 255, 255}},
    {"puff", puff, {128, 120, 112, 255}},
    {"hourglass", hourglass, {150, 104, 60, 255}},
    {"glassframe", glassFrame, {60, 72, 96, 255}},
    {"tick", tick, kWhite},
    {"cross", cross, kWhite},
    {"equals", equals, kWhite},
    {"disc", disc, {58, 110, 165, 255}},
    {"tile", tile, {107, 112, 117, 255}},
    {"crack", crack, kDark},
    {"necktie", necktie, {200, 50, 60, 255}},
    {"gear", gear, {170, 176, 186, 255}},
    {"briefcase", briefcase, {140, 96, 56, 255}},
    {"bubble", bubble, {240, 244, 236, 255}},
    {"cube", cube, {154, 154, 154, 255}},
    {"catapult", catapult, {160, 110, 70, 255}},
    {"bar", bar, {176, 128, 64, 255}},
    {"arrow", arrow, kWhite},
    {"hand", hand, {240, 204, 170, 255}},
    {"bounce", bounce, kWhite},
    {"rocket", rocket, {220, 224, 232, 255}},
    {"speaker", speaker, kWhite},
    {"star", starFigure, kGold},
    {"ring", ringFigure, kWhite},
    {"magnifier", magnifier, kWhite},
    {"card", card, {236, 240, 246, 255}},
    {"forbidden", forbidden, {214, 52, 46, 255}},
    {"zone", zone, {230, 70, 60, 255}},
    {"forward", forward, kWhite},
    {"flag", flag, {248, 248, 248, 255}},
    {"bomb", bomb, {58, 60, 70, 255}},
    {"clock", clock, {200, 60, 50, 255}},
    {"eye", eye, {70, 130, 190, 255}},
    {"podium", podium, kGold},
    {"sun", sun, {246, 200, 40, 255}},
    {"bolt", bolt, {90, 210, 240, 255}},
    {"coin", coin, kGold},
    {"dust", dust, {176, 160, 120, 255}},
    {"brokentile", brokenTile, {107, 112, 117, 255}},
    {"loadbar", loadBar, {0, 190, 240, 255}},
    {"instruments", instruments, {90, 104, 124, 255}},
    {"lights", lightRow, {64, 192, 255, 255}},
    {"crane", crane, {192, 138, 48, 255}},
    {"grille", grille, {58, 74, 96, 255}},
    {"rope", rope, {176, 140, 84, 255}},
    {"robot", robot, {150, 160, 176, 255}},
    {"relic", relic, {160, 90, 220, 255}},
    {"thought", thought, {240, 244, 236, 255}},
    {"unionflag", unionFlag, {1, 33, 105, 255}},
    {"arrowtip", arrowTip, kWhite},
};

// Reads up to "most" numbers separated by commas and reports how many there were. Entries past the
// count keep what the caller put there, which is how defaults work. An empty text succeeds with
// count 0, and a number beyond "most" fails because text is left over.
bool readNumbers(std::string const& text, float* out, int most, int& count)
{
    count = 0;
    char const* s = text.c_str();
    while (*s && count < most) {
        char* end = nullptr;
        out[count] = std::strtof(s, &end);
        // strtof also accepts "nan" and "inf", which would upset the pixel bounds, so they are
        // refused here.
        if (end == s || !std::isfinite(out[count]))
            return false;
        ++count;
        s = end;
        if (*s == ',')
            ++s;
        else if (*s)
            return false;
    }
    return *s == 0;
}

}  // namespace

std::vector<std::string> FigureNames()
{
    std::vector<std::string> names;
    for (Figure const& f : kFigures)
        names.push_back(f.name);
    return names;
}

// Draws the layers from left to right, each over those before it. A layer is a figure name or a
// quoted text, then optionally "/" with a colour and "@" with a placement:
// "disc/#3a6ea5+'A'@0.5,0.5,0.8" draws a badge and a letter on it. The layers before a faulty one
// are already on the canvas when it returns false.
bool DrawLayers(Canvas& canvas, TextPainter& text, std::string const& layers, std::string& why)
{
    // The bound includes the text's length, so an empty text or one that ends in "+" yields an
    // empty layer and is reported.
    for (std::string::size_type start = 0; start <= layers.size();) {
        std::string::size_type plus = layers.find('+', start);
        // In a quoted layer the search for "+" begins after the closing quote, so the words may
        // contain one.
        if (!layers.empty() && layers[start] == '\'') {
            std::string::size_type const close = layers.find('\'', start + 1);
            plus = close == std::string::npos ? close : layers.find('+', close);
        }
        std::string const layer = layers.substr(start, plus == std::string::npos ? plus : plus - start);
        start = plus == std::string::npos ? layers.size() + 1 : plus + 1;
        if (layer.empty()) {
            why = "an empty layer in \"" + layers + "\"";
            return false;
        }
        // The placement after "@", the colour after "/" (not inside the text of a text layer).
        std::string::size_type const textEnd = layer[0] == '\'' ? layer.find('\'', 1) : 0;
        if (textEnd == std::string::npos) {
            why = "layer \"" + layer + "\" opens a quote it does not close";
            return false;
        }
        // Searching from the closing quote lets the words hold "@" and "/". The colour is then
        // looked for in front of the placement alone.
        std::string::size_type const at = layer.find('@', textEnd);
        std::string const head = layer.substr(0, at);
        std::string::size_type const slash = head.find('/', textEnd);
        std::string const name = head.substr(0, slash);
        // Centre of the picture, full size, no turn. A placement overwrites as many of these as it
        // gives, and it must give at least x and y.
        float place[4] = {0.5f, 0.5f, 1.0f, 0.0f};
        int given = 0;
        if (at != std::string::npos && (!readNumbers(layer.substr(at + 1), place, 4, given) || given < 2)) {
            why = "layer \"" + layer + "\": the placement is not x,y[,size[,angle]]";
            return false;
        }
        Rgba colour{0, 0, 0, 0};
        bool const coloured = slash != std::string::npos;
        if (coloured && !ParseColour(head.substr(slash + 1), colour)) {
            why = "layer \"" + layer + "\": the colour is not #rrggbb or #rrggbbaa";
            return false;
        }
        float const side = place[2] * float(std::min(canvas.width, canvas.height));
        float const x = place[0] * float(canvas.width), y = place[1] * float(canvas.height);
        if (name[0] == '\'') {
            Rgba const ink = coloured ? colour : kWhite;
            std::string const words = name.substr(1, name.size() - 2);
            // Light text gets a shadow; dark text on a light ground needs none.
            if (ink.r + ink.g + ink.b > 384)
                text.drawCentred(canvas, words, int(x) + std::max(1, int(side / 40)),
                                 int(y) + std::max(1, int(side / 40)), int(side * 0.9f), int(side * 0.45f),
                                 Rgba{0, 0, 0, 140});
            text.drawCentred(canvas, words, int(x), int(y), int(side * 0.9f), int(side * 0.45f), ink);
            continue;
        }
        Figure const* figure = nullptr;
        for (Figure const& f : kFigures)
            if (name == f.name)
                figure = &f;
        if (!figure) {
            why = "layer \"" + layer + "\": no figure \"" + name + "\"";
            return false;
        }
        // A new pen for each layer, so no outline or erase setting carries over from one figure to
        // the next.
        Pen pen(canvas, x, y, side, place[3]);
        figure->draw(pen, coloured ? colour : figure->colour);
    }
    return true;
}

}  // namespace kbundle
