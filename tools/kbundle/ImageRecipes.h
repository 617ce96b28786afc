// Pictures drawn from an asset row: each shows what it stands for (a tile's connectors and
// kind, a card's title, a button's state, a die's face, a figure of crew, aliens or meteors),
// so a screen built from them reads without any art drawn by hand.
#ifndef KBUNDLE_IMAGE_RECIPES_H
#define KBUNDLE_IMAGE_RECIPES_H

#include "AssetList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kbundle {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

// Straight (not premultiplied) RGBA, rows top to bottom.
struct Canvas {
    int width = 0;
    int height = 0;
    // Pixels per unit of the size the picture is shown at; a PNG says so in its text "Scale".
    int scale = 1;
    std::vector<uint8_t> pixels;

    Canvas(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h) * 4, 0) {}
    Rgba at(int x, int y) const;
    // Source-over blend of the colour with the coverage (0..255) at one pixel; outside is ignored.
    void blend(int x, int y, Rgba c, int coverage = 255);
};

// Text through FreeType; one face for every picture of a run.
class TextPainter {
public:
    // An empty path or a font that does not open leaves pictures without text.
    explicit TextPainter(std::string const& fontPath);
    ~TextPainter();
    TextPainter(TextPainter const&) = delete;
    TextPainter& operator=(TextPainter const&) = delete;

    bool ready() const;
    // Draws one line centred on (cx, cy), shrunk until it fits maxWidth; pixel height at most
    // maxHeight.
    void drawCentred(Canvas& canvas, std::string const& text, int cx, int cy, int maxWidth, int maxHeight, Rgba colour);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

// The names of the recipes DrawAsset knows.
std::vector<std::string> const& ImageRecipeNames();

// Draws the row at its listed size; false with the reason when the recipe or a parameter
// is unknown or out of range.
bool DrawAsset(Asset const& asset, TextPainter& text, Canvas& out, std::string& why);

// A stand-in where a picture should show a thing: a plate with a word on it (a button with a
// label and no figure, a plaque with a label, a placeholder) on a row that is not marked
// text=yes (a caption, whose nature is text), or a plain gradient on a row that is not marked
// surface=yes (a background, a fill, a glow or a shade, whose nature is a gradient).
bool IsStandIn(Asset const& asset);

// The rows of the list, in every folder, that are stand-ins, by "path (line N)".
std::vector<std::string> StandInsForThings(AssetList const& list);

// PNG for ".png" names, JPEG for ".jpg"/".jpeg"; false with the reason on failure.
bool WriteImage(Canvas const& canvas, std::string const& path, std::string& why);

// A PNG file of any colour type as straight RGBA, with its scale; false with the reason on
// failure.
bool ReadImage(std::string const& path, Canvas& out, std::string& why);

}  // namespace kbundle

#endif
