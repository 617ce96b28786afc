#include "ImageRecipes.h"

#include "Drawing.h"
#include "Portrait.h"
#include "Things.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <utility>

namespace kbundle {

// ---- Pixels --------------------------------------------------------------------------------

Rgba Canvas::at(int x, int y) const
{
    uint8_t const* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return Rgba{p[0], p[1], p[2], p[3]};
}

void Canvas::blend(int x, int y, Rgba c, int coverage)
{
    if (x < 0 || y < 0 || x >= width || y >= height || coverage <= 0)
        return;
    uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
    int const sa = c.a * std::min(coverage, 255) / 255;
    if (sa == 0)
        return;
    int const da = p[3];
    int const outA = sa + da * (255 - sa) / 255;
    if (outA == 0)
        return;
    // outA is rounded down, so the quotient can pass 255 by one: clamp it, or it wraps to 0.
    auto mix = [&](int s, int d) { return std::min(255, (s * sa + d * da * (255 - sa) / 255) / outA); };
    p[0] = uint8_t(mix(c.r, p[0]));
    p[1] = uint8_t(mix(c.g, p[1]));
    p[2] = uint8_t(mix(c.b, p[2]));
    p[3] = uint8_t(outA);
}

namespace {

Rgba fromHsv(float h, float s, float v)
{
    float const c = v * s;
    float const hp = std::fmod(h, 360.0f) / 60.0f;
    float const x = c * (1.0f - std::fabs(std::fmod(hp, 2.0f) - 1.0f));
    float r = 0, g = 0, b = 0;
    if (hp < 1)
        r = c, g = x;
    else if (hp < 2)
        r = x, g = c;
    else if (hp < 3)
        g = c, b = x;
    else if (hp < 4)
        g = x, b = c;
    else if (hp < 5)
        r = x, b = c;
    else
        r = c, b = x;
    float const m = v - c;
    auto byte = [m](float f) { return uint8_t(std::lround((f + m) * 255.0f)); };
    return Rgba{byte(r), byte(g), byte(b), 255};
}

// A colour of the name's own hue: every placeholder of a screen looks different.
Rgba nameColour(std::string const& name, float saturation, float value)
{
    return fromHsv(float(HashName(name) % 360u), saturation, value);
}

void fillRoundedBox(Canvas& c, float x0, float y0, float x1, float y1, float radius, Rgba colour)
{
    int const ix0 = std::max(0, int(std::floor(x0)) - 1), iy0 = std::max(0, int(std::floor(y0)) - 1);
    int const ix1 = std::min(c.width, int(std::ceil(x1)) + 1), iy1 = std::min(c.height, int(std::ceil(y1)) + 1);
    for (int y = iy0; y < iy1; ++y)
        for (int x = ix0; x < ix1; ++x)
            c.blend(x, y, colour, CoverageOf(RoundedBoxDistance(x + 0.5f, y + 0.5f, x0, y0, x1, y1, radius)));
}

void strokeRoundedBox(Canvas& c, float x0, float y0, float x1, float y1, float radius, float width, Rgba colour)
{
    int const ix0 = std::max(0, int(std::floor(x0)) - 1), iy0 = std::max(0, int(std::floor(y0)) - 1);
    int const ix1 = std::min(c.width, int(std::ceil(x1)) + 1), iy1 = std::min(c.height, int(std::ceil(y1)) + 1);
    for (int y = iy0; y < iy1; ++y)
        for (int x = ix0; x < ix1; ++x) {
            float const d = RoundedBoxDistance(x + 0.5f, y + 0.5f, x0, y0, x1, y1, radius);
            c.blend(x, y, colour, CoverageOf(std::fabs(d + width * 0.5f) - width * 0.5f));
        }
}

void fillCircle(Canvas& c, float cx, float cy, float r, Rgba colour)
{
    fillRoundedBox(c, cx - r, cy - r, cx + r, cy + r, r, colour);
}

void line(Canvas& c, float ax, float ay, float bx, float by, float width, Rgba colour)
{
    float const dx = bx - ax, dy = by - ay;
    float const len2 = std::max(dx * dx + dy * dy, 1e-6f);
    int const x0 = std::max(0, int(std::min(ax, bx) - width) - 1),
              x1 = std::min(c.width, int(std::max(ax, bx) + width) + 2);
    int const y0 = std::max(0, int(std::min(ay, by) - width) - 1),
              y1 = std::min(c.height, int(std::max(ay, by) + width) + 2);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            float const px = x + 0.5f - ax, py = y + 0.5f - ay;
            float const t = std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f);
            float const ex = px - t * dx, ey = py - t * dy;
            c.blend(x, y, colour, CoverageOf(std::sqrt(ex * ex + ey * ey) - width * 0.5f));
        }
}

void verticalGradient(Canvas& c, int y0, int y1, Rgba top, Rgba bottom)
{
    for (int y = std::max(0, y0); y < std::min(c.height, y1); ++y) {
        float const t = y1 - y0 > 1 ? float(y - y0) / float(y1 - y0 - 1) : 0.0f;
        auto lerp = [t](uint8_t a, uint8_t b) { return uint8_t(std::lround(a + (b - a) * t)); };
        Rgba const row{lerp(top.r, bottom.r), lerp(top.g, bottom.g), lerp(top.b, bottom.b), lerp(top.a, bottom.a)};
        for (int x = 0; x < c.width; ++x)
            c.blend(x, y, row);
    }
}

std::string fileStem(std::string const& path)
{
    std::string::size_type const slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string::size_type const dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// The text's code points (invalid bytes become '?').
std::vector<uint32_t> codePoints(std::string const& text)
{
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();) {
        unsigned char const b = static_cast<unsigned char>(text[i]);
        int const extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + size_t(extra) >= text.size() + (extra == 0 ? 1 : 0)) {
            out.push_back('?');
            ++i;
            continue;
        }
        uint32_t cp = extra == 0 ? b : b & (0x3f >> extra);
        bool good = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char const n = static_cast<unsigned char>(text[i + size_t(k)]);
            if ((n & 0xc0) != 0x80)
                good = false;
            cp = cp << 6 | (n & 0x3f);
        }
        out.push_back(good ? cp : '?');
        i += good ? size_t(extra) + 1 : 1;
    }
    return out;
}

}  // namespace

// ---- Text ----------------------------------------------------------------------------------

struct TextPainter::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

TextPainter::TextPainter(std::string const& fontPath) : impl(new Impl)
{
    if (fontPath.empty() || FT_Init_FreeType(&impl->library) != 0)
        return;
    if (FT_New_Face(impl->library, fontPath.c_str(), 0, &impl->face) != 0)
        impl->face = nullptr;
}

TextPainter::~TextPainter()
{
    if (impl->face)
        FT_Done_Face(impl->face);
    if (impl->library)
        FT_Done_FreeType(impl->library);
}

bool TextPainter::ready() const
{
    return impl->face != nullptr;
}

void TextPainter::drawCentred(Canvas& canvas, std::string const& text, int cx, int cy, int maxWidth, int maxHeight,
                              Rgba colour)
{
    FT_Face const face = impl->face;
    if (!face || text.empty() || maxWidth < 4 || maxHeight < 4)
        return;
    std::vector<uint32_t> const chars = codePoints(text);
    int size = std::min(maxHeight, 256);
    long width = 0;
    // Shrink until the line fits; the advances scale with the size, so two rounds settle it.
    for (int round = 0; round < 3 && size >= 4; ++round) {
        if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(size)) != 0)
            return;
        width = 0;
        for (uint32_t cp : chars)
            if (FT_Load_Char(face, cp, FT_LOAD_DEFAULT) == 0)
                width += face->glyph->advance.x >> 6;
        if (width <= maxWidth)
            break;
        size = std::max(4, int(size * double(maxWidth) / double(width)));
    }
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(size)) != 0)
        return;
    int const ascender = int(face->size->metrics.ascender >> 6);
    int const descender = int(face->size->metrics.descender >> 6);
    int penX = cx - int(width / 2);
    int const baseline = cy + (ascender + descender) / 2;
    for (uint32_t cp : chars) {
        if (FT_Load_Char(face, cp, FT_LOAD_RENDER) != 0)
            continue;
        FT_GlyphSlot const g = face->glyph;
        FT_Bitmap const& bm = g->bitmap;
        for (unsigned row = 0; row < bm.rows; ++row)
            for (unsigned col = 0; col < bm.width; ++col)
                canvas.blend(penX + g->bitmap_left + int(col), baseline - g->bitmap_top + int(row), colour,
                             bm.buffer[row * unsigned(std::abs(bm.pitch)) + col]);
        penX += int(g->advance.x >> 6);
    }
}

// ---- Recipes -------------------------------------------------------------------------------

namespace {

struct Context {
    Asset const& asset;
    TextPainter& text;
    Canvas& c;
    std::string& why;

    bool colour(char const* key, Rgba fallback, Rgba& out) const
    {
        std::string const value = asset.param(key);
        if (value.empty()) {
            out = fallback;
            return true;
        }
        if (ParseColour(value, out))
            return true;
        why = std::string("parameter ") + key + "=\"" + value + "\" is not #rrggbb or #rrggbbaa";
        return false;
    }
};

Rgba const kInk{255, 255, 255, 255};
Rgba const kShadow{0, 0, 0, 140};

// Centred on cx, or on the picture's middle when cx is below 0.
void label(Context& k, std::string const& text, float cy, float maxW, float maxH, Rgba colour = kInk, float cx = -1)
{
    int const x = cx < 0 ? k.c.width / 2 : int(cx), y = int(cy);
    k.text.drawCentred(k.c, text, x + std::max(1, int(maxH / 24)), y + std::max(1, int(maxH / 24)), int(maxW),
                       int(maxH), kShadow);
    k.text.drawCentred(k.c, text, x, y, int(maxW), int(maxH), colour);
}

bool drawPlaceholder(Context& k)
{
    Canvas& c = k.c;
    Rgba base;
    if (!k.colour("colour", nameColour(k.asset.path, 0.45f, 0.55f), base))
        return false;
    float const w = float(c.width), h = float(c.height);
    float const edge = std::max(1.0f, std::min(w, h) / 40.0f);
    fillRoundedBox(c, 0, 0, w, h, 0, base);
    line(c, 0, 0, w, h, edge, WithAlpha(Shade(base, 1.4f), 110));
    line(c, w, 0, 0, h, edge, WithAlpha(Shade(base, 1.4f), 110));
    strokeRoundedBox(c, 0, 0, w, h, 0, edge * 2, Shade(base, 0.6f));
    std::string const name = k.asset.param("label", fileStem(k.asset.path));
    label(k, name, h * 0.45f, w * 0.9f, std::min(h * 0.3f, w * 0.25f));
    label(k, std::to_string(c.width) + "x" + std::to_string(c.height), h * 0.75f, w * 0.6f, h * 0.12f);
    return true;
}

// Connector values: 0 none, 1 single, 2 double, 3 universal (fits either).
bool connectorValue(Context& k, std::string const& text, int& out)
{
    if (text.size() != 1 || text[0] < '0' || text[0] > '3') {
        k.why = "connector value \"" + text + "\" is not 0-3";
        return false;
    }
    out = text[0] - '0';
    return true;
}

// The connector of value n on one side, reaching in from the edge: one peg for 1, two for 2,
// one wide peg for 3. Sides in the order the tile draws its connectors: 0 bottom, 1 left,
// 2 top, 3 right.
void drawConnector(Canvas& c, int side, int n)
{
    if (n == 0)
        return;
    float const w = float(c.width), h = float(c.height), s = std::min(w, h);
    Rgba const pipe{214, 184, 96, 255};
    float const depth = s * 0.14f, thick = s * (n == 3 ? 0.20f : 0.09f);
    int const pegs = n == 2 ? 2 : 1;
    for (int p = 0; p < pegs; ++p) {
        float const along = pegs == 1 ? 0.5f : (p == 0 ? 0.36f : 0.64f);
        float x0, y0, x1, y1;
        if (side == 0 || side == 2) {
            float const cx = w * along;
            x0 = cx - thick / 2, x1 = cx + thick / 2;
            y0 = side == 2 ? 0 : h - depth, y1 = side == 2 ? depth : h;
        } else {
            float const cy = h * along;
            y0 = cy - thick / 2, y1 = cy + thick / 2;
            x0 = side == 1 ? 0 : w - depth, x1 = side == 1 ? depth : w;
        }
        fillRoundedBox(c, x0, y0, x1, y1, thick * 0.25f, pipe);
        strokeRoundedBox(c, x0, y0, x1, y1, thick * 0.25f, std::max(1.0f, s * 0.01f), Shade(pipe, 0.5f));
    }
}

// The kind: a badge with its initial, and the word below.
void drawKind(Context& k, std::string const& kind, Rgba base, float cy, float scale)
{
    Canvas& c = k.c;
    float const w = float(c.width), h = float(c.height), s = std::min(w, h);
    fillCircle(c, w / 2, h * cy, s * 0.2f * scale, Shade(base, 1.5f));
    std::string const initial(1, char(std::toupper(static_cast<unsigned char>(kind[0]))));
    label(k, initial, h * cy, s * 0.3f * scale, s * 0.3f * scale);
}

// A number in a dark disc with a light rim at (cx, cy): what a tile holds or how strong it
// is, large enough to read on a tile a finger wide.
void valueBadge(Context& k, std::string const& value, float cx, float cy, float r)
{
    fillCircle(k.c, cx, cy, r * 1.1f, WithAlpha(kInk, 230));
    fillCircle(k.c, cx, cy, r, Rgba{24, 28, 40, 255});
    label(k, value, cy, r * 1.5f, r * 1.5f, kInk, cx);
}

bool drawTile(Context& k)
{
    Canvas& c = k.c;
    std::string const kind = k.asset.param("kind", fileStem(k.asset.path));
    Rgba base;
    if (!k.colour("colour", nameColour(kind, 0.35f, 0.50f), base))
        return false;
    std::string const spec = k.asset.param("connectors", "0,0,0,0");
    int sides[4] = {0, 0, 0, 0};
    if (std::sscanf(spec.c_str(), "%d,%d,%d,%d", &sides[0], &sides[1], &sides[2], &sides[3]) != 4 ||
        std::any_of(std::begin(sides), std::end(sides), [](int v) { return v < 0 || v > 3; })) {
        k.why = "connectors=\"" + spec + "\" is not four values 0-3 (bottom, left, top, right)";
        return false;
    }
    float const w = float(c.width), h = float(c.height), s = std::min(w, h);
    fillRoundedBox(c, 0, 0, w, h, s * 0.06f, base);
    strokeRoundedBox(c, 0, 0, w, h, s * 0.06f, s * 0.03f, Shade(base, 0.55f));
    for (int side = 0; side < 4; ++side)
        drawConnector(c, side, sides[side]);
    // An empty kind (the blank base that faces are drawn on) shows none.
    if (!kind.empty())
        drawKind(k, kind, base, 0.45f, 1.0f);
    return true;
}

// The face of a tile type, drawn over the blank base and its connectors: a plate inside the
// band where the connectors lie, in the type's colour, with the kind's pictogram (figure=, else its
// initial) and what it holds or how strong it is (value=) in a badge. look=active rings it
// in light (the powered look), look=flight marks the plate with a band (the face in flight).
bool drawTileFace(Context& k)
{
    Canvas& c = k.c;
    std::string const kind = k.asset.param("kind", fileStem(k.asset.path));
    std::string const look = k.asset.param("look", "normal");
    if (look != "normal" && look != "active" && look != "flight") {
        k.why = "look=\"" + look + "\" is not normal, active or flight";
        return false;
    }
    Rgba base;
    if (!k.colour("colour", nameColour(kind, 0.35f, 0.50f), base))
        return false;
    if (kind.empty()) {
        k.why = "a tile face needs a kind";
        return false;
    }
    float const w = float(c.width), h = float(c.height), s = std::min(w, h);
    float const inset = s * 0.17f, r = s * 0.08f;
    if (look == "active")
        fillRoundedBox(c, inset * 0.55f, inset * 0.55f, w - inset * 0.55f, h - inset * 0.55f, r * 1.5f,
                       Rgba{255, 236, 120, 200});
    fillRoundedBox(c, inset, inset, w - inset, h - inset, r, base);
    strokeRoundedBox(c, inset, inset, w - inset, h - inset, r, s * 0.025f, Shade(base, 0.5f));
    if (look == "flight")
        fillRoundedBox(c, inset, h * 0.2f, w - inset, h * 0.27f, 0, WithAlpha(kInk, 150));
    // The kind's pictogram on the plate (else its initial), and the value in a badge.
    std::string const figure = k.asset.param("figure", "");
    if (figure.empty())
        drawKind(k, kind, base, 0.44f, 0.85f);
    else if (!DrawLayers(c, k.text, figure, k.why))
        return false;
    // The number is a picture of its own (tilebadge), which the game keeps upright as the tile
    // turns; drawn into the face it would turn with it.
    if (!k.asset.param("value", "").empty()) {
        k.why = "a tile face draws no value=: its number is a tilebadge picture";
        return false;
    }
    return true;
}

// A tile's number badge alone (value=), on a clear tile-sized picture: in the plate's lower
// right corner, below the row across the middle where the game lays the tile's goods and
// batteries, so that they never cover the number; the game draws it over the face upright.
bool drawTileBadge(Context& k)
{
    std::string const value = k.asset.param("value", "");
    if (value.empty()) {
        k.why = "a tile badge needs value=";
        return false;
    }
    float const w = float(k.c.width), h = float(k.c.height), s = std::min(w, h);
    float const inset = s * 0.17f;
    valueBadge(k, value, w - inset - s * 0.07f, h - inset - s * 0.07f, s * 0.11f);
    return true;
}

// One connector picture: the connector of the value on the bottom side, the rest clear; the
// tile turns it to each side as it draws.
bool drawConnectorPicture(Context& k)
{
    int value = 0;
    if (!connectorValue(k, k.asset.param("value", fileStem(k.asset.path)), value))
        return false;
    drawConnector(k.c, 0, value);
    return true;
}

// A plate of the colour inside a darker rim: the ground of cards and tile backs.
void plate(Canvas& c, Rgba base, float radius, float rim)
{
    float const w = float(c.width), h = float(c.height);
    fillRoundedBox(c, 0, 0, w, h, radius, Shade(base, 0.5f));
    fillRoundedBox(c, rim, rim, w - rim, h - rim, radius * 0.7f, base);
}

bool drawCard(Context& k)
{
    Canvas& c = k.c;
    Rgba base;
    if (!k.colour("colour", nameColour(k.asset.path, 0.40f, 0.45f), base))
        return false;
    float const w = float(c.width), h = float(c.height), s = std::min(w, h);
    float const r = s * 0.07f;
    plate(c, base, r, s * 0.04f);
    fillRoundedBox(c, s * 0.04f, s * 0.04f, w - s * 0.04f, h * 0.24f, r * 0.7f, Shade(base, 0.65f));
    std::string const title = k.asset.param("title", fileStem(k.asset.path));
    label(k, title, h * 0.14f, w * 0.84f, h * 0.12f);
    std::string const body = k.asset.param("body", "frame");
    if (body == "frame") {
        // The body: a frame with the card's figures (layers) in it.
        strokeRoundedBox(c, w * 0.12f, h * 0.32f, w * 0.88f, h * 0.78f, r * 0.5f, std::max(1.0f, s * 0.015f),
                         WithAlpha(kInk, 120));
        std::string const figure = k.asset.param("figure", "");
        if (!figure.empty() && !DrawLayers(c, k.text, figure, k.why))
            return false;
    } else if (body != "plain") {
        k.why = "body=\"" + body + "\" is not frame or plain";
        return false;
    }
    // Badges: "x:y:word|x:y:word", in pixels: a dark disc where the game writes a number and
    // the number's meaning small above it.
    std::string const badges = k.asset.param("badges", "");
    for (std::string::size_type start = 0; start < badges.size();) {
        std::string::size_type const bar = badges.find('|', start);
        std::string const one = badges.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        start = bar == std::string::npos ? badges.size() : bar + 1;
        int x = 0, y = 0;
        char word[64] = {0};
        if (std::sscanf(one.c_str(), "%d:%d:%63[^|]", &x, &y, word) != 3) {
            k.why = "badge \"" + one + "\" is not x:y:word";
            return false;
        }
        float const radius = s * 0.1f;
        fillCircle(c, float(x), float(y), radius, WithAlpha(Shade(base, 0.35f), 220));
        strokeRoundedBox(c, float(x) - radius, float(y) - radius, float(x) + radius, float(y) + radius, radius,
                         std::max(1.0f, s * 0.01f), WithAlpha(kInk, 150));
        int const tx = std::clamp(x, int(radius * 1.6f), c.width - int(radius * 1.6f));
        k.text.drawCentred(c, word, tx, int(float(y) - radius - s * 0.05f), int(radius * 3.2f), int(s * 0.07f),
                           WithAlpha(kInk, 230));
    }
    return true;
}

bool drawButton(Context& k)
{
    Canvas& c = k.c;
    std::string const state = k.asset.param("state", "normal");
    std::string const shape = k.asset.param("shape", "rounded");
    if (state != "normal" && state != "pressed" && state != "disabled") {
        k.why = "state=\"" + state + "\" is not normal, pressed or disabled";
        return false;
    }
    if (shape != "rounded" && shape != "pill" && shape != "square" && shape != "circle") {
        k.why = "shape=\"" + shape + "\" is not rounded, pill, square or circle";
        return false;
    }
    Rgba base;
    if (!k.colour("colour", Rgba{58, 110, 165, 255}, base))
        return false;
    // area=left,top,right,bottom: the button fills that part of the picture only and the
    // rest stays clear, for pictures that other things are drawn beside.
    float x0 = 0, y0 = 0, x1 = float(c.width), y1 = float(c.height);
    std::string const area = k.asset.param("area", "");
    if (!area.empty()) {
        int a[4] = {0, 0, 0, 0};
        if (std::sscanf(area.c_str(), "%d,%d,%d,%d", &a[0], &a[1], &a[2], &a[3]) != 4 || a[0] < 0 || a[1] < 0 ||
            a[2] > c.width || a[3] > c.height || a[0] >= a[2] || a[1] >= a[3]) {
            k.why = "area=\"" + area + "\" is not left,top,right,bottom inside the picture";
            return false;
        }
        x0 = float(a[0]), y0 = float(a[1]), x1 = float(a[2]), y1 = float(a[3]);
    }
    float const w = x1 - x0, h = y1 - y0, s = std::min(w, h);
    float const radius = shape == "pill" || shape == "circle" ? s / 2 : shape == "square" ? s * 0.06f : s * 0.22f;
    if (shape == "circle")
        x0 += (w - s) / 2, x1 = x0 + s, y0 += (h - s) / 2, y1 = y0 + s;
    float const rim = std::max(1.0f, s * 0.05f);
    // Pressed: darker, the face sunk by the rim's depth; disabled: grey and faded.
    float const sink = state == "pressed" ? rim : 0.0f;
    Rgba face = state == "pressed" ? Shade(base, 0.72f) : base;
    if (state == "disabled")
        face = WithAlpha(Grey(base), 150);
    fillRoundedBox(c, x0, y0 + rim, x1, y1, radius, WithAlpha(Shade(face, 0.5f), face.a));
    fillRoundedBox(c, x0, y0 + sink, x1, y1 - rim + sink, radius, face);
    // gloss=no: a window or a panel, which a shine across its upper half would split in two.
    std::string const gloss = k.asset.param("gloss", "yes");
    if (gloss != "yes" && gloss != "no") {
        k.why = "gloss=\"" + gloss + "\" is not yes or no";
        return false;
    }
    // The shine keeps to the top quarter: a caption centred on the face starts below it. It
    // keeps inside the face too: on a disc or a pill a band that wide reaches past the round
    // edge, and showed as a square behind a knob.
    if (state == "normal" && gloss == "yes") {
        float const sx0 = x0 + rim, sy0 = y0 + rim * 0.6f, sx1 = x1 - rim, sy1 = y0 + (y1 - y0) * 0.26f;
        for (int y = std::max(0, int(sy0) - 1); y < std::min(c.height, int(std::ceil(sy1)) + 1); ++y)
            for (int x = std::max(0, int(sx0) - 1); x < std::min(c.width, int(std::ceil(sx1)) + 1); ++x) {
                float const shine = RoundedBoxDistance(x + 0.5f, y + 0.5f, sx0, sy0, sx1, sy1, radius * 0.6f);
                float const onFace = RoundedBoxDistance(x + 0.5f, y + 0.5f, x0, y0 + sink, x1, y1 - rim + sink, radius);
                c.blend(x, y, WithAlpha(kInk, 45), CoverageOf(std::max(shine, onFace)));
            }
    }
    strokeRoundedBox(c, x0, y0 + sink, x1, y1 - rim + sink, radius, std::max(1.0f, s * 0.025f),
                     WithAlpha(Shade(face, 0.45f), face.a));
    std::string const text = k.asset.param("label", "");
    // fill: the share of the width (per cent) a label may take; a long word on a small chip
    // reads only when it takes nearly all of it.
    int const fill = k.asset.intParam("fill", 80);
    if (fill < 10 || fill > 100) {
        k.why = "fill must be 10 to 100 (per cent of the width)";
        return false;
    }
    if (!text.empty())
        label(k, text, (y0 + y1 - rim) / 2 + sink, (x1 - x0) * float(fill) / 100.0f, (y1 - y0) * 0.42f,
              state == "disabled" ? WithAlpha(kInk, 150) : kInk, (x0 + x1) / 2);
    // A pictogram instead of (or with) the label, for a button whose meaning a word or a
    // sign alone does not say.
    std::string const figure = k.asset.param("figure", "");
    // mirror=yes: the pictogram drawn left for right (a left hand beside a right one).
    std::string const mirror = k.asset.param("mirror", "no");
    if (mirror != "yes" && mirror != "no") {
        k.why = "mirror=\"" + mirror + "\" is not yes or no";
        return false;
    }
    if (figure.empty() || mirror == "no")
        return figure.empty() || DrawLayers(c, k.text, figure, k.why);
    Canvas layer(c.width, c.height);
    if (!DrawLayers(layer, k.text, figure, k.why))
        return false;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            Rgba const p = layer.at(c.width - 1 - x, y);
            c.blend(x, y, Rgba{p.r, p.g, p.b, 255}, p.a);
        }
    return true;
}

// Empty places side by side, each a dim square inside a light outline: where a tile may be
// laid, drawn light so that a tint gives them the look of the moment.
bool drawSlots(Context& k)
{
    Canvas& c = k.c;
    Rgba edge;
    if (!k.colour("colour", Rgba{255, 255, 255, 255}, edge))
        return false;
    float const w = float(c.width), h = float(c.height);
    int const count = k.asset.intParam("count", std::max(1, int(std::lround(w / h))));
    if (count < 1 || count > 8) {
        k.why = "count must be 1 to 8 places";
        return false;
    }
    float const side = std::min(w / float(count), h);
    float const left = (w - side * float(count)) / 2, top = (h - side) / 2;
    float const inset = side * 0.06f, line = std::max(1.5f, side * 0.035f);
    for (int i = 0; i < count; ++i) {
        float const x0 = left + side * float(i) + inset, x1 = left + side * float(i + 1) - inset;
        fillRoundedBox(c, x0, top + inset, x1, top + side - inset, side * 0.08f, WithAlpha(edge, 60));
        strokeRoundedBox(c, x0, top + inset, x1, top + side - inset, side * 0.08f, line, WithAlpha(edge, 230));
    }
    return true;
}

// A plaque screwed on at its corners: a flat plate with an engraved rim, its figures and
// its label. It carries no shine and casts no shadow, so nobody takes it for a button.
bool drawPlaque(Context& k)
{
    Canvas& c = k.c;
    Rgba base;
    if (!k.colour("colour", Rgba{74, 90, 106, 255}, base))
        return false;
    float const w = float(c.width), h = float(c.height), s = std::min(w, h);
    float const margin = s * 0.04f, rim = std::max(1.0f, s * 0.035f), radius = s * 0.06f;
    fillRoundedBox(c, margin, margin, w - margin, h - margin, radius, Shade(base, 0.55f));
    fillRoundedBox(c, margin + rim, margin + rim, w - margin - rim, h - margin - rim, radius * 0.7f, base);
    strokeRoundedBox(c, margin + rim * 2.5f, margin + rim * 2.5f, w - margin - rim * 2.5f, h - margin - rim * 2.5f,
                     radius * 0.5f, std::max(1.0f, s * 0.01f), Shade(base, 0.7f));
    float const screw = std::max(1.5f, s * 0.03f), in = margin + rim + screw * 1.2f;
    for (auto [x, y] : {std::pair{in, in}, std::pair{w - in, in}, std::pair{in, h - in}, std::pair{w - in, h - in}}) {
        fillCircle(c, x, y, screw, Shade(base, 0.45f));
        fillCircle(c, x - screw * 0.15f, y - screw * 0.15f, screw * 0.7f, Shade(base, 1.35f));
    }
    std::string const figure = k.asset.param("figure", "");
    if (!figure.empty() && !DrawLayers(c, k.text, figure, k.why))
        return false;
    // With figures the label stands in the lower band; alone it fills the plate.
    std::string const text = k.asset.param("label", "");
    if (!text.empty()) {
        bool const alone = figure.empty();
        label(k, text, alone ? h / 2 : h * 0.78f, (w - 2 * in) * 0.9f, alone ? h * 0.42f : h * 0.2f,
              Rgba{236, 232, 220, 255});
    }
    return true;
}

// Pips laid out as on a real die, in thirds of the face.
bool drawDie(Context& k)
{
    Canvas& c = k.c;
    std::string const stem = fileStem(k.asset.path);
    int const fallback = !stem.empty() && stem.back() >= '1' && stem.back() <= '6' ? stem.back() - '0' : 0;
    int const face = k.asset.intParam("face", fallback);
    if (face < 1 || face > 6) {
        k.why = "face must be 1 to 6 (given, or the last digit of the file name)";
        return false;
    }
    float const w = float(c.width), h = float(c.height), s = std::min(w, h);
    float const x0 = (w - s) / 2, y0 = (h - s) / 2;
    fillRoundedBox(c, x0, y0, x0 + s, y0 + s, s * 0.18f, Rgba{120, 120, 120, 255});
    fillRoundedBox(c, x0 + s * 0.03f, y0 + s * 0.03f, x0 + s * 0.97f, y0 + s * 0.95f, s * 0.16f,
                   Rgba{246, 244, 236, 255});
    static int const layouts[7][9] = {
        {},
        {0, 0, 0, 0, 1, 0, 0, 0, 0},
        {1, 0, 0, 0, 0, 0, 0, 0, 1},
        {1, 0, 0, 0, 1, 0, 0, 0, 1},
        {1, 0, 1, 0, 0, 0, 1, 0, 1},
        {1, 0, 1, 0, 1, 0, 1, 0, 1},
        {1, 0, 1, 1, 0, 1, 1, 0, 1},
    };
    for (int i = 0; i < 9; ++i)
        if (layouts[face][i])
            fillCircle(c, x0 + s * (0.25f + 0.25f * float(i % 3)), y0 + s * (0.25f + 0.24f * float(i / 3)), s * 0.085f,
                       Rgba{30, 30, 40, 255});
    return true;
}

// A speech bubble: a rounded body below a band kept for its tail, which rises from the
// body's top edge through half the band at tail=x (percent of the width; band is percent of
// the height), with a light rim round both. Drawn light on dark so that a tint in a character's colour keeps it dark.
bool drawSpeech(Context& k)
{
    Canvas& c = k.c;
    Rgba face, rim;
    if (!k.colour("colour", Rgba{52, 58, 70, 255}, face) || !k.colour("rim", Rgba{230, 230, 235, 255}, rim))
        return false;
    float const w = float(c.width), h = float(c.height);
    float const band = h * std::clamp(float(k.asset.intParam("band", 24)) / 100.0f, 0.0f, 0.8f);
    float const tip = w * std::clamp(float(k.asset.intParam("tail", 12)) / 100.0f, 0.05f, 0.95f);
    float const edge = std::max(2.0f, h * 0.025f);
    float const radius = (h - band) * 0.28f;
    float const foot = std::max(tip * 0.6f, radius + edge);
    // The rim is the whole shape drawn larger; the face is drawn over it, inset by the rim.
    Pen pen(c, 0.0f, 0.0f, 1.0f);
    auto shape = [&](float inset, Rgba colour) {
        pen.box(Pt{inset, band + inset}, Pt{w - inset, h - inset}, std::max(0.0f, radius - inset), colour);
        pen.polygon({Pt{foot - edge * 0.5f + inset, band + radius * 0.5f}, Pt{tip, band * 0.5f + inset * 1.5f},
                     Pt{foot + (h - band) * 0.5f - inset, band + radius * 0.5f}},
                    colour);
    };
    shape(0.0f, rim);
    shape(edge, face);
    return true;
}

bool drawGradient(Context& k)
{
    Canvas& c = k.c;
    Rgba top, bottom;
    if (!k.colour("from", nameColour(k.asset.path, 0.55f, 0.35f), top) ||
        !k.colour("to", nameColour(k.asset.path + "~", 0.60f, 0.10f), bottom))
        return false;
    std::string const direction = k.asset.param("direction", "vertical");
    if (direction == "vertical") {
        verticalGradient(c, 0, c.height, top, bottom);
    } else if (direction == "horizontal") {
        for (int x = 0; x < c.width; ++x) {
            float const t = c.width > 1 ? float(x) / float(c.width - 1) : 0.0f;
            auto lerp = [t](uint8_t a, uint8_t b) { return uint8_t(std::lround(a + (b - a) * t)); };
            Rgba const col{lerp(top.r, bottom.r), lerp(top.g, bottom.g), lerp(top.b, bottom.b), lerp(top.a, bottom.a)};
            for (int y = 0; y < c.height; ++y)
                c.blend(x, y, col);
        }
    } else if (direction == "radial") {
        // From the centre out to the inscribed ellipse; the corners take the outer colour, so
        // a picture laid over another shows no hard edge of its own.
        float const cx = float(c.width) / 2, cy = float(c.height) / 2;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                float const dx = (float(x) + 0.5f - cx) / cx, dy = (float(y) + 0.5f - cy) / cy;
                float const t = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
                auto lerp = [t](uint8_t a, uint8_t b) { return uint8_t(std::lround(a + (b - a) * t)); };
                c.blend(
                    x, y,
                    Rgba{lerp(top.r, bottom.r), lerp(top.g, bottom.g), lerp(top.b, bottom.b), lerp(top.a, bottom.a)});
            }
    } else {
        k.why = "direction=\"" + direction + "\" is not vertical, horizontal or radial";
        return false;
    }
    if (k.asset.param("label", "") != "")
        label(k, k.asset.param("label"), float(c.height) / 2, float(c.width) * 0.8f, float(c.height) * 0.08f,
              WithAlpha(kInk, 90));
    return true;
}

// Figures drawn on a clear ground, for pictures laid over others: look=lost greys them and
// strikes them through (what a player has lost).
bool drawIcon(Context& k)
{
    Canvas& c = k.c;
    std::string const look = k.asset.param("look", "normal");
    if (look != "normal" && look != "lost") {
        k.why = "look=\"" + look + "\" is not normal or lost";
        return false;
    }
    std::string const figure = k.asset.param("figure");
    if (figure.empty()) {
        k.why = "an icon needs a figure";
        return false;
    }
    if (!DrawLayers(c, k.text, figure, k.why))
        return false;
    if (look == "lost") {
        for (size_t i = 0; i < c.pixels.size(); i += 4) {
            Rgba const p = Shade(Grey(Rgba{c.pixels[i], c.pixels[i + 1], c.pixels[i + 2], 255}), 0.8f);
            c.pixels[i] = p.r, c.pixels[i + 1] = p.g, c.pixels[i + 2] = p.b;
            c.pixels[i + 3] = uint8_t(c.pixels[i + 3] * 4 / 5);
        }
        Pen pen(c, float(c.width) / 2, float(c.height) / 2, float(std::min(c.width, c.height)));
        pen.outline(Rgba{90, 16, 16, 255}, 0.03f);
        pen.segment(Pt{-0.34f, -0.34f}, Pt{0.34f, 0.34f}, 0.1f, Rgba{215, 44, 40, 255});
    }
    return true;
}

// The back of a face-down tile: a plate crossed by a fine lattice, a medallion in the middle
// with the emblem's figures on it, rivets in the corners.
bool drawTileBack(Context& k)
{
    Canvas& c = k.c;
    Rgba base;
    if (!k.colour("colour", nameColour(k.asset.path, 0.45f, 0.45f), base))
        return false;
    float const w = float(c.width), h = float(c.height), s = std::min(w, h);
    plate(c, base, s * 0.06f, s * 0.035f);
    float const period = s / 10, inset = s * 0.09f;
    Rgba const lattice = WithAlpha(Shade(base, 1.35f), 80);
    for (int y = int(inset); y < int(h - inset); ++y)
        for (int x = int(inset); x < int(w - inset); ++x) {
            float const u = (float(x) + float(y)) / period, v = (float(x) - float(y)) / period;
            float const d = std::min(std::fabs(u - std::round(u)), std::fabs(v - std::round(v))) * period * 0.7071f;
            c.blend(x, y, lattice, CoverageOf(d - s * 0.004f));
        }
    strokeRoundedBox(c, inset, inset, w - inset, h - inset, s * 0.03f, std::max(1.0f, s * 0.012f),
                     WithAlpha(Shade(base, 1.5f), 160));
    fillCircle(c, w / 2, h / 2, s * 0.27f, Shade(base, 0.62f));
    strokeRoundedBox(c, w / 2 - s * 0.27f, h / 2 - s * 0.27f, w / 2 + s * 0.27f, h / 2 + s * 0.27f, s * 0.27f,
                     std::max(1.0f, s * 0.02f), Shade(base, 1.5f));
    for (float fx : {0.1f, 0.9f})
        for (float fy : {0.1f, 0.9f}) {
            fillCircle(c, w * fx, h * fy, s * 0.022f, Shade(base, 0.45f));
            fillCircle(c, w * fx - s * 0.006f, h * fy - s * 0.006f, s * 0.01f, WithAlpha(kInk, 90));
        }
    std::string const emblem = k.asset.param("figure");
    return emblem.empty() || DrawLayers(c, k.text, emblem, k.why);
}

// A titled page: a starry ground in the colour, the title in a band at the top, figures in
// the middle and a caption of one or more lines ("|" between them) below.
bool drawPoster(Context& k)
{
    Canvas& c = k.c;
    Rgba base;
    if (!k.colour("colour", nameColour(k.asset.path, 0.45f, 0.35f), base))
        return false;
    float const w = float(c.width), h = float(c.height), s = std::min(w, h);
    verticalGradient(c, 0, c.height, Shade(base, 1.35f), Shade(base, 0.45f));
    unsigned seed = HashName(k.asset.path);
    for (int i = 0; i < c.width * c.height / 1800; ++i) {
        auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
        float const x = float(next() % unsigned(c.width)), y = float(next() % unsigned(c.height));
        float const r = s * (0.0015f + 0.003f * float(next() % 100u) / 100.0f);
        fillCircle(c, x, y, std::max(0.6f, r), WithAlpha(kInk, uint8_t(60 + next() % 140u)));
    }
    float const edge = s * 0.03f;
    strokeRoundedBox(c, edge, edge, w - edge, h - edge, s * 0.05f, std::max(1.0f, s * 0.008f), WithAlpha(kInk, 90));
    fillRoundedBox(c, edge * 2, edge * 2, w - edge * 2, h * 0.24f, s * 0.04f, WithAlpha(Shade(base, 0.5f), 170));
    label(k, k.asset.param("title", fileStem(k.asset.path)), h * 0.145f, w * 0.8f, h * 0.12f);
    std::string const figure = k.asset.param("figure");
    if (!figure.empty() && !DrawLayers(c, k.text, figure, k.why))
        return false;
    std::string const caption = k.asset.param("caption");
    int const lines = caption.empty() ? 0 : int(std::count(caption.begin(), caption.end(), '|')) + 1;
    std::string::size_type start = 0;
    for (int i = 0; i < lines; ++i) {
        std::string::size_type const bar = caption.find('|', start);
        std::string const line = caption.substr(start, bar == std::string::npos ? bar : bar - start);
        start = bar == std::string::npos ? caption.size() : bar + 1;
        label(k, line, h * (0.93f - 0.075f * float(lines - 1 - i)), w * 0.86f, h * 0.06f);
    }
    return true;
}

// One of the three pieces of a tall window frame that stacks top, middle and bottom: the
// panel runs on past the picture's open sides, so the pieces join without a seam and the
// middle one may be stretched to any height. `inset` leaves that many pixels on the left
// clear (a bottom piece wider than the others).
bool drawFramePiece(Context& k)
{
    Canvas& c = k.c;
    std::string const piece = k.asset.param("piece", "middle");
    if (piece != "top" && piece != "middle" && piece != "bottom" && piece != "whole") {
        k.why = "piece=\"" + piece + "\" is not top, middle, bottom or whole";
        return false;
    }
    Rgba base;
    // Opaque: what lies behind a window must not show through its page.
    if (!k.colour("colour", Rgba{20, 34, 58, 255}, base))
        return false;
    Rgba rim;
    if (!k.colour("rim", Rgba{0, 170, 215, 255}, rim))
        return false;
    int const inset = k.asset.intParam("inset", 0);
    if (inset < 0 || inset >= c.width) {
        k.why = "inset must lie inside the picture";
        return false;
    }
    float const w = float(c.width), h = float(c.height);
    float const x0 = float(inset) + 2.0f, x1 = w - 2.0f;
    float const radius = (x1 - x0) * 0.05f;
    float const far = h + radius * 4.0f;
    // whole: a frame closed on all four sides, for a panel that nothing continues.
    float const y0 = piece == "top" || piece == "whole" ? 2.0f : -far;
    float const y1 = piece == "bottom" || piece == "whole" ? h - 2.0f : h + far;
    float const line = std::max(2.0f, (x1 - x0) * 0.008f);
    fillRoundedBox(c, x0, y0, x1, y1, radius, base);
    strokeRoundedBox(c, x0, y0, x1, y1, radius, line, rim);
    strokeRoundedBox(c, x0 + line * 3.0f, y0 + line * 3.0f, x1 - line * 3.0f, y1 - line * 3.0f, radius * 0.8f,
                     std::max(1.0f, line * 0.5f), WithAlpha(rim, 90));
    // Figures on the frame: the instruments of a cockpit's frame, rivets, lights.
    std::string const figure = k.asset.param("figure", "");
    return figure.empty() || DrawLayers(c, k.text, figure, k.why);
}

// Tiles on a board of square cells, for pictures that teach building: `grid=C,R` cells;
// `ship=all` or `ship=c:r|...` the cells of a ship's grid (dark, outlined); `tiles=` the
// tiles `c:r:B,L,T,R[:figure[:#colour]]` joined by "|", each with its connectors (bottom,
// left, top, right; 0 to 3) and a figure of the figure list (or layers placed on the tile);
// `figure=` layers over the
// whole picture (arrows, ticks, crosses, texts).
bool drawTileBoard(Context& k)
{
    Canvas& c = k.c;
    int cols = 0, rows = 0;
    std::string const grid = k.asset.param("grid", "");
    if (std::sscanf(grid.c_str(), "%d,%d", &cols, &rows) != 2 || cols < 1 || rows < 1 || cols > 40 || rows > 40) {
        k.why = "grid=\"" + grid + "\" is not two counts of cells (columns, rows)";
        return false;
    }
    float const cell = std::min(float(c.width) / float(cols), float(c.height) / float(rows));
    float const left = (float(c.width) - cell * float(cols)) / 2, top = (float(c.height) - cell * float(rows)) / 2;
    auto split = [](std::string const& text, char by) {
        std::vector<std::string> parts;
        size_t from = 0;
        while (from <= text.size()) {
            size_t const at = text.find(by, from);
            parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
            if (at == std::string::npos)
                break;
            from = at + 1;
        }
        return parts;
    };
    auto cellOf = [&](std::string const& a, std::string const& b, int& cx, int& cy) {
        char* end = nullptr;
        cx = int(std::strtol(a.c_str(), &end, 10));
        bool ok = end && *end == '\0' && !a.empty();
        cy = int(std::strtol(b.c_str(), &end, 10));
        ok = ok && end && *end == '\0' && !b.empty() && cx >= 0 && cy >= 0 && cx < cols && cy < rows;
        if (!ok)
            k.why = "the cell " + a + ":" + b + " is not on the " + grid + " grid";
        return ok;
    };
    Rgba const shipCell{28, 40, 64, 255}, shipLine{96, 130, 180, 255};
    std::string const ship = k.asset.param("ship", "");
    std::vector<std::pair<int, int>> shipCells;
    if (ship == "all") {
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < cols; ++x)
                shipCells.emplace_back(x, y);
    } else if (!ship.empty()) {
        for (std::string const& entry : split(ship, '|')) {
            std::vector<std::string> const at = split(entry, ':');
            int x = 0, y = 0;
            if (at.size() != 2 || !cellOf(at[0], at[1], x, y))
                return false;
            shipCells.emplace_back(x, y);
        }
    }
    for (auto const& [x, y] : shipCells) {
        float const x0 = left + cell * float(x), y0 = top + cell * float(y);
        fillRoundedBox(c, x0 + cell * 0.03f, y0 + cell * 0.03f, x0 + cell * 0.97f, y0 + cell * 0.97f, cell * 0.06f,
                       shipCell);
        strokeRoundedBox(c, x0 + cell * 0.03f, y0 + cell * 0.03f, x0 + cell * 0.97f, y0 + cell * 0.97f, cell * 0.06f,
                         std::max(1.0f, cell * 0.025f), shipLine);
    }
    std::string const tiles = k.asset.param("tiles", "");
    for (std::string const& entry : tiles.empty() ? std::vector<std::string>() : split(tiles, '|')) {
        std::vector<std::string> const at = split(entry, ':');
        int x = 0, y = 0, sides[4] = {0, 0, 0, 0};
        if (at.size() < 3) {
            k.why = "the tile \"" + entry + "\" is not c:r:B,L,T,R[:figure]";
            return false;
        }
        if (!cellOf(at[0], at[1], x, y))
            return false;
        if (std::sscanf(at[2].c_str(), "%d,%d,%d,%d", &sides[0], &sides[1], &sides[2], &sides[3]) != 4 ||
            std::any_of(std::begin(sides), std::end(sides), [](int v) { return v < 0 || v > 3; })) {
            k.why = "the tile \"" + entry + "\" has no four connector values 0-3";
            return false;
        }
        std::string const figure = at.size() > 3 ? at[3] : std::string();
        Rgba base{107, 112, 117, 255};
        if (at.size() > 4 && !ParseColour(at[4], base)) {
            k.why = "the tile \"" + entry + "\" has no #rrggbb colour";
            return false;
        }
        int const side = std::max(4, int(cell * 0.94f));
        Canvas tile(side, side);
        float const s = float(side);
        fillRoundedBox(tile, 0, 0, s, s, s * 0.06f, base);
        strokeRoundedBox(tile, 0, 0, s, s, s * 0.06f, s * 0.03f, Shade(base, 0.55f));
        for (int i = 0; i < 4; ++i)
            drawConnector(tile, i, sides[i]);
        // A bare figure name sits in the middle; layers with places are laid as they say.
        std::string const layers = figure.find('@') == std::string::npos ? figure + "@0.5,0.5,0.58" : figure;
        if (!figure.empty() && !DrawLayers(tile, k.text, layers, k.why))
            return false;
        int const ox = int(left + cell * float(x) + (cell - s) / 2), oy = int(top + cell * float(y) + (cell - s) / 2);
        for (int ty = 0; ty < side; ++ty)
            for (int tx = 0; tx < side; ++tx) {
                Rgba const p = tile.at(tx, ty);
                c.blend(ox + tx, oy + ty, Rgba{p.r, p.g, p.b, 255}, p.a);
            }
    }
    std::string const figure = k.asset.param("figure", "");
    return figure.empty() || DrawLayers(c, k.text, figure, k.why);
}

// One piece of a speech bubble laid end, middle, end: piece=left (the rounded end, its body
// running on past the right side), center (the body's band, open on both sides), right (an end
// with a tail pointing out sideways) or rightdown (an end with a tail pointing down). All
// share the body's height and rim, so the pieces join without a seam; the other ends are
// these turned round. The body leaves the lowest sixth to the downward tail.
bool drawBubblePiece(Context& k)
{
    Canvas& c = k.c;
    std::string const piece = k.asset.param("piece", "");
    if (piece != "left" && piece != "center" && piece != "right" && piece != "rightdown") {
        k.why = "piece=\"" + piece + "\" is not left, center, right or rightdown";
        return false;
    }
    Rgba top, bottom;
    if (!k.colour("from", Rgba{240, 240, 244, 255}, top) || !k.colour("to", Rgba{200, 204, 212, 255}, bottom))
        return false;
    float const w = float(c.width), h = float(c.height);
    float const y0 = h * 0.05f, y1 = h * 0.84f, radius = std::min(w * 0.62f, (y1 - y0) * 0.42f);
    float const far = w + radius * 2, rim = std::max(2.0f, h * 0.025f);
    float const x0 = piece == "left" ? w * 0.08f : -far;
    float const x1 = piece == "left" || piece == "center" ? w + far : w * 0.7f;
    Rgba const edge = Shade(bottom, 0.55f);
    // The whole shape in the rim's colour, then the face inset by the rim in the gradient.
    auto shape = [&](Canvas& on, float inset, Rgba colour) {
        Pen pen(on, 0.0f, 0.0f, 1.0f);
        pen.box(Pt{x0 + inset, y0 + inset}, Pt{x1 - inset, y1 - inset}, std::max(0.0f, radius - inset), colour);
        if (piece == "right")
            pen.polygon({Pt{x1 - radius * 0.9f, y0 + (y1 - y0) * 0.4f}, Pt{w - 1.5f - inset * 2, h * 0.97f - inset * 2},
                         Pt{x1 - radius * 0.9f, y1 - inset}},
                        colour);
        else if (piece == "rightdown")
            pen.polygon({Pt{x1 - radius * 1.6f, y1 - radius * 0.6f}, Pt{x1 - radius * 0.3f, y1 - radius * 0.6f},
                         Pt{w * 0.9f - inset * 0.5f, h - 1.5f - inset * 2}},
                        colour);
    };
    shape(c, 0.0f, edge);
    Canvas face(c.width, c.height);
    shape(face, rim, Rgba{255, 255, 255, 255});
    for (int y = 0; y < c.height; ++y) {
        float const t = std::clamp((float(y) - y0) / std::max(1.0f, y1 - y0), 0.0f, 1.0f);
        auto lerp = [t](uint8_t a, uint8_t b) { return uint8_t(std::lround(a + (b - a) * t)); };
        Rgba const row{lerp(top.r, bottom.r), lerp(top.g, bottom.g), lerp(top.b, bottom.b), 255};
        for (int x = 0; x < c.width; ++x)
            c.blend(x, y, row, face.at(x, y).a);
    }
    return true;
}

// A nebula for a far backdrop: faint clouds of the colour and of a second hue (light texts
// over them keep their contrast) on a ground of the base colour, which the clouds give back at the picture's edges; two
// pictures laid one above the other, and a backdrop of the base colour between them, meet without a seam.
bool drawNebula(Context& k)
{
    Canvas& c = k.c;
    Rgba base, cloud, second;
    if (!k.colour("base", Rgba{14, 21, 40, 255}, base) ||
        !k.colour("colour", nameColour(k.asset.path, 0.55f, 0.6f), cloud) ||
        !k.colour("second", Shade(cloud, 0.7f), second))
        return false;
    float const w = float(c.width), h = float(c.height), s = std::min(w, h);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            c.blend(x, y, base);
    Canvas clouds(c.width, c.height);
    Pen pen(clouds, 0.0f, 0.0f, 1.0f);
    unsigned seed = HashName(k.asset.path);
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return float((seed >> 8) % 10000u) / 10000.0f;
    };
    for (int i = 0; i < 7; ++i) {
        Pt const at{w * (0.2f + 0.6f * next()), h * (0.2f + 0.6f * next())};
        pen.glow(at, s * (0.35f + 0.25f * next()), WithAlpha(i % 3 == 2 ? second : cloud, uint8_t(55 + 40 * next())));
    }
    for (int i = 0; i < 36; ++i) {
        Pt const at{w * (0.1f + 0.8f * next()), h * (0.1f + 0.8f * next())};
        Rgba const tint = Shade(i % 2 ? cloud : second, 1.15f);
        pen.glow(at, s * (0.06f + 0.1f * next()), WithAlpha(tint, uint8_t(20 + 30 * next())));
    }
    // The clouds thin out towards the edges, where only the ground is left.
    float const fade = s * 0.12f;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            float const d = std::min({float(x), w - 1 - float(x), float(y), h - 1 - float(y)}) / fade;
            float const t = std::clamp(d, 0.0f, 1.0f);
            Rgba const p = clouds.at(x, y);
            c.blend(x, y, Rgba{p.r, p.g, p.b, 255}, int(float(p.a) * t * t * (3 - 2 * t)));
        }
    // stars=N: a star field over the clouds, N stars per million pixels, a few with a glow.
    int const stars = k.asset.intParam("stars", 0);
    if (stars < 0 || stars > 5000) {
        k.why = "stars must be 0 to 5000 per million pixels";
        return false;
    }
    Pen sky(c, 0.0f, 0.0f, 1.0f);
    int const count = int(double(stars) * double(c.width) * double(c.height) / 1e6);
    for (int i = 0; i < count; ++i) {
        Pt const at{w * next(), h * next()};
        float const size = next();
        uint8_t const light = uint8_t(90 + 165 * next());
        if (size > 0.97f)
            sky.glow(at, s * 0.012f, WithAlpha(Rgba{200, 220, 255, 255}, 120));
        sky.circle(at, std::max(0.7f, s * (0.0008f + 0.0022f * size * size)),
                   WithAlpha(Rgba{255, 255, 255, 255}, light));
    }
    return true;
}

bool drawPortrait(Context& k)
{
    return DrawPortrait(k.asset, k.c, k.why);
}

bool drawShip(Context& k)
{
    return DrawShip(k.asset, k.c, k.why);
}

bool drawStation(Context& k)
{
    return DrawStation(k.asset, k.c, k.why);
}

bool drawPlanet(Context& k)
{
    return DrawPlanet(k.asset, k.c, k.why);
}

// A heap of scrap with its figures tipped onto it.
bool drawHeap(Context& k)
{
    std::string const figure = k.asset.param("figure", "");
    return DrawHeap(k.asset, k.c, k.why) && (figure.empty() || DrawLayers(k.c, k.text, figure, k.why));
}

struct Recipe {
    char const* name;
    bool (*draw)(Context&);
};

Recipe const kRecipes[] = {
    {"placeholder", drawPlaceholder},
    {"tile", drawTile},
    {"tileface", drawTileFace},
    {"tilebadge", drawTileBadge},
    {"connector", drawConnectorPicture},
    {"card", drawCard},
    {"button", drawButton},
    {"die", drawDie},
    {"gradient", drawGradient},
    {"speech", drawSpeech},
    {"icon", drawIcon},
    {"tileback", drawTileBack},
    {"poster", drawPoster},
    {"framepiece", drawFramePiece},
    {"tileboard", drawTileBoard},
    {"plaque", drawPlaque},
    {"slots", drawSlots},
    {"portrait", drawPortrait},
    {"bubblepiece", drawBubblePiece},
    {"nebula", drawNebula},
    {"ship", drawShip},
    {"station", drawStation},
    {"planet", drawPlanet},
    {"heap", drawHeap},
};

bool endsWith(std::string const& text, char const* suffix)
{
    size_t const n = std::strlen(suffix);
    if (text.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != suffix[i])
            return false;
    return true;
}

// Pictures the tools read back are bundle pictures or atlas pages.
constexpr int kMaxReadSide = 8192;

bool writePng(Canvas const& canvas, std::string const& path, std::string& why)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        why = "cannot be created";
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        why = "could not be encoded as PNG";
        return false;
    }
    png_init_io(png, f);
    // The pictures are mostly flat colour: the fastest level already packs them well, and the
    // bundle step stays quick.
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, png_uint_32(canvas.width), png_uint_32(canvas.height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Before the pixels, so that a reader of the header alone finds it.
    char key[] = "Scale";
    char value[] = {char('0' + std::clamp(canvas.scale, 1, 4)), 0};
    png_text scale{};
    scale.compression = PNG_TEXT_COMPRESSION_NONE;
    scale.key = key;
    scale.text = value;
    if (canvas.scale > 1)
        png_set_text(png, info, &scale, 1);
    png_write_info(png, info);
    for (int y = 0; y < canvas.height; ++y)
        png_write_row(png, &canvas.pixels[size_t(y) * size_t(canvas.width) * 4]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    bool const closed = std::fclose(f) == 0;
    if (!closed)
        why = "could not be written";
    return closed;
}

bool writeJpeg(Canvas const& canvas, std::string const& path, std::string& why)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        why = "cannot be created";
        return false;
    }
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = JDIMENSION(canvas.width);
    cinfo.image_height = JDIMENSION(canvas.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 85, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(size_t(canvas.width) * 3);
    for (int y = 0; y < canvas.height; ++y) {
        // JPEG has no alpha: what is transparent shows black, as it would on screen.
        for (int x = 0; x < canvas.width; ++x) {
            Rgba const p = canvas.at(x, y);
            row[size_t(x) * 3 + 0] = uint8_t(p.r * p.a / 255);
            row[size_t(x) * 3 + 1] = uint8_t(p.g * p.a / 255);
            row[size_t(x) * 3 + 2] = uint8_t(p.b * p.a / 255);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    bool const closed = std::fclose(f) == 0;
    if (!closed)
        why = "could not be written";
    return closed;
}

}  // namespace

std::vector<std::string> const& ImageRecipeNames()
{
    static std::vector<std::string> const names = [] {
        std::vector<std::string> n;
        for (Recipe const& r : kRecipes)
            n.push_back(r.name);
        return n;
    }();
    return names;
}

bool DrawAsset(Asset const& asset, TextPainter& text, Canvas& out, std::string& why)
{
    for (Recipe const& r : kRecipes) {
        if (asset.recipe != r.name)
            continue;
        out = Canvas(asset.width, asset.height);
        Context k{asset, text, out, why};
        bool const drawn = r.draw(k);
        out.scale = asset.scale;
        return drawn;
    }
    why = "unknown image recipe \"" + asset.recipe + "\"";
    return false;
}

bool IsStandIn(Asset const& asset)
{
    if (asset.kind != "image")
        return false;
    // A gradient shows no outline, no light and no shape: it can only be a surface.
    if (asset.recipe == "gradient")
        return asset.param("surface") != "yes";
    if (asset.param("text") == "yes")
        return false;
    if (asset.recipe == "placeholder")
        return true;
    // A plaque is a sign: its word names the thing whatever figures decorate it. A button's
    // figure is what it shows, its label a caption.
    if (asset.recipe == "plaque")
        return !asset.param("label").empty();
    return asset.recipe == "button" && !asset.param("label").empty() && asset.param("figure").empty();
}

std::vector<std::string> StandInsForThings(AssetList const& list)
{
    std::vector<std::string> found;
    for (Asset const& a : list.assets)
        if (IsStandIn(a))
            found.push_back(a.path + " (line " + std::to_string(a.line) + ")");
    return found;
}

bool WriteImage(Canvas const& canvas, std::string const& path, std::string& why)
{
    if (endsWith(path, ".png"))
        return writePng(canvas, path, why);
    if (endsWith(path, ".jpg") || endsWith(path, ".jpeg"))
        return writeJpeg(canvas, path, why);
    why = "has no image extension (.png, .jpg)";
    return false;
}

bool ReadImage(std::string const& path, Canvas& out, std::string& why)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        why = "cannot be opened";
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Set before the jump point, so the cleanup after a decoding error sees them.
    std::vector<png_bytep> rows;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        why = "is not a PNG file that decodes";
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    int scale = 1;
    png_textp texts = nullptr;
    int textCount = 0;
    png_get_text(png, info, &texts, &textCount);
    for (int i = 0; i < textCount; ++i)
        if (std::strcmp(texts[i].key, "Scale") == 0 && texts[i].text && texts[i].text[0] >= '1' &&
            texts[i].text[0] <= '4' && texts[i].text[1] == 0)
            scale = texts[i].text[0] - '0';
    png_uint_32 const width = png_get_image_width(png, info);
    png_uint_32 const height = png_get_image_height(png, info);
    if (width < 1 || height < 1 || width > png_uint_32(kMaxReadSide) || height > png_uint_32(kMaxReadSide)) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        why = "is larger than " + std::to_string(kMaxReadSide) + " pixels a side";
        return false;
    }
    // Whatever the file stores, 8-bit RGBA comes out.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    out = Canvas(int(width), int(height));
    out.scale = scale;
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = &out.pixels[size_t(y) * size_t(width) * 4];
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return true;
}

}  // namespace kbundle
