// Shapes and figures for the bundle's pictures: colour helpers, a pen that fills shapes from
// their signed distance (anti-aliased, turned and scaled freely), and named vector figures
// (crew, aliens, batteries, meteors, ...) that the recipes lay on a picture in layers.
#ifndef KBUNDLE_DRAWING_H
#define KBUNDLE_DRAWING_H

#include "ImageRecipes.h"

#include <string>
#include <vector>

namespace kbundle {

// The colours the figures and the drawn things share, so that they read as one set.
namespace palette {
inline constexpr Rgba kWhite{255, 255, 255, 255};
inline constexpr Rgba kDark{34, 38, 48, 255};
inline constexpr Rgba kMetal{150, 160, 172, 255};
inline constexpr Rgba kFlame{255, 138, 36, 255};
inline constexpr Rgba kYellow{255, 224, 96, 255};
}  // namespace palette

Rgba Shade(Rgba c, float f);
Rgba WithAlpha(Rgba c, uint8_t a);
Rgba Grey(Rgba c);
// The outline a figure of the colour gets: the colour darkened, opaque.
Rgba InkOf(Rgba c);
// "#rrggbb" or "#rrggbbaa"; false for anything else.
bool ParseColour(std::string const& text, Rgba& out);
// Coverage 0..255 from a signed distance in pixels (negative inside), a one-pixel ramp.
int CoverageOf(float distance);
float RoundedBoxDistance(float px, float py, float x0, float y0, float x1, float y1, float radius);

struct Pt {
    float x = 0, y = 0;
};

// Draws in its own units: (0, 0) at a point of the picture, one unit a given number of
// pixels, y down, turned by an angle. Figures are drawn in the unit square around (0, 0).
class Pen {
public:
    Pen(Canvas& canvas, float cx, float cy, float unit, float angleDeg = 0);
    // A pen at a point of this one's units, its unit scaled and turned further.
    Pen within(Pt at, float scale, float angleDeg = 0) const;
    // How far the picture reaches from the pen's origin, in units.
    float reachX() const;
    float reachY() const;

    // Every fill after this also gets an outline of that colour and width (0: none).
    void outline(Rgba colour, float width);
    // Fills clear what is under them instead of painting.
    void erasing(bool on) { erase = on; }

    void circle(Pt c, float r, Rgba colour);
    void box(Pt a, Pt b, float radius, Rgba colour);
    void polygon(std::vector<Pt> const& points, Rgba colour);
    void segment(Pt a, Pt b, float width, Rgba colour);
    void ring(Pt c, float r, float width, Rgba colour);
    // A soft round sprite: full at the centre, fading smoothly to nothing at r.
    void glow(Pt c, float r, Rgba colour);

private:
    template <class Distance>
    void paint(Pt lo, Pt hi, Distance const& distance, Rgba colour, bool stroke = false, float strokeWidth = 0);
    Pt toPixel(Pt u) const;
    Pt toUnit(float px, float py) const;

    Canvas* c;
    float cx, cy, unit, cosA, sinA, angle;
    Rgba lineColour;
    float lineWidth = 0;
    bool erase = false;
};

// Multiplies the picture's coverage by the mask's (a canvas of the same size): what lies
// outside the mask goes.
void KeepInside(Canvas& picture, Canvas const& mask);
// Lays one canvas over another of the same size.
void LayOver(Canvas& under, Canvas const& over);

// An oval of n points round o; taper narrows its lower half towards a point (1: fully) and a
// negative taper its upper half.
std::vector<Pt> Oval(Pt o, float rx, float ry, float taper = 0, int n = 40);

// Draws layers "name[/#colour][@x,y[,size[,angle]]]" joined by "+": a figure in its colour (or
// its own), centred at (x, y) in fractions of the picture, size a fraction of its shorter
// side, turned by angle degrees. A name in single quotes is text. False with the reason when
// a layer does not read.
bool DrawLayers(Canvas& canvas, TextPainter& text, std::string const& layers, std::string& why);

// The figures DrawLayers knows, for messages and tests.
std::vector<std::string> FigureNames();

}  // namespace kbundle

#endif
