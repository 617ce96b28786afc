// Whether every text a drawn scene shows can be read whole: each label's laid-out text lies
// inside the label's box and inside the picture, a little way in from its edge. Walks the
// component tree as drawing does (visible components of a size, seen through some alpha); a
// label inside a scroll area is left alone, since its list moves it past its frame on
// purpose. A label that wraps is measured after wrapping, so its lines must still fit.
// On the picture itself, each text that shows must stand out from what is drawn under it
// (the scene drawn again with every text left out gives what lies under the letters), and
// no two texts that show may lie over each other. A row a list folds into its edge (squeezed
// and faded there, the list's sign of more rows) is read once scrolled in, not folded.
#ifndef SKELDON_TESTS_TEV_TEXT_FIT_CHECK_H
#define SKELDON_TESTS_TEV_TEXT_FIT_CHECK_H

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVButton.h"
#include "TEV/TEVComponent.h"
#include "TEV/TEVScene.h"
#include "TEV/TEVScrollArea.h"
#include "TEV/TEVUIScrollArea.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVWebViewArea.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnBaseScene.h"
#include "Kiln/KilnCamera.h"
#include "Kiln/KilnCamera2D.h"
#include "Kiln/KilnTypeName.h"
#include "Kiln/KilnTextSimple.h"

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "../Kiln/KilnDrawnScenes.h"
#include "kgfx/kgfx_test.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <typeinfo>
#include <string>
#include <vector>

namespace textfit {

// One text that does not fit, said as a test failure line.
struct Misfit {
    std::string label;
    std::string text;
    std::string where;
};

// Laid-out ink may pass its box by this much (virtual units) before it counts as cut: the
// rounding of glyph boxes, not a visible cut.
constexpr float kBoxSlack = 1.5f;
// And the picture by this share of its half size (normalised device units).
constexpr float kCanvasSlack = 0.002f;
// A text on the picture keeps this share of its half size from the picture's edge (0.75 % of
// its width or height): letters flush with a screen's rim are lost under its bezel and its
// rounded corners, though nothing cuts them.
constexpr float kCanvasMargin = 0.015f;
// A plate's rim, where its face ends: this share of its smaller side on every edge.
constexpr float kPlateRim = 0.05f;
// But no wider than this (virtual units): a large window's rim is as narrow as a small one's.
constexpr float kPlateRimMost = 18.0f;

inline std::string pathOf(TEV::Component& component)
{
    std::vector<std::string> names;
    for (TEV::Component* c = &component; c; c = c->GetParent()) {
        const std::string name(c->GetName().c_str());
        names.push_back(name.empty() ? std::string("(") + c->GetTEVClassName() + ")" : name);
    }
    std::reverse(names.begin(), names.end());
    std::string path;
    for (const std::string& name : names)
        path += (path.empty() ? "" : "/") + name;
    return path;
}

inline bool blank(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Whether the component is a small piece that the picture's edge cuts (a tile of a ship the
// track has moved partly off the screen): a label on it moves with it and is not a text that
// overflows. Panels, which span much of the picture, are never excused.
inline bool pastEdge(TEV::Component* component, const glm::mat4& projView, float edge)
{
    if (!component)
        return false;
    const float w = component->animatedValues[TEV::Component::PARAM_WIDTH];
    const float h = component->animatedValues[TEV::Component::PARAM_HEIGHT];
    const CIwFVec2 corners[] = {{0.0f, 0.0f}, {w, 0.0f}, {0.0f, h}, {w, h}};
    float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
    for (const CIwFVec2& corner : corners) {
        const CIwFVec2 world = component->GetAnimWorldPosCenter2(corner);
        const glm::vec4 c = projView * glm::vec4(world.x, world.y, 0.0f, 1.0f);
        const float n[2] = {c.x / c.w, c.y / c.w};
        for (int i = 0; i < 2; ++i)
            lo[i] = std::min(lo[i], n[i]), hi[i] = std::max(hi[i], n[i]);
    }
    const bool small = hi[0] - lo[0] < 0.5f && hi[1] - lo[1] < 0.5f;
    return small && (lo[0] < -edge || hi[0] > edge || lo[1] < -edge || hi[1] > edge);
}

inline void checkLabel(TEV::BMLabel& label, Kiln::Camera* fallback, std::vector<Misfit>& out)
{
    Kiln::TextSimple* text = label.GetTextObject();
    if (!text || !text->GetFont())
        return;
    const std::string value(text->GetText().c_str());
    if (blank(value))
        return;
    // As drawing lays it out: at the origin of the label's box, of its shown size.
    const float w = label.animatedValues[TEV::Component::PARAM_WIDTH];
    const float h = label.animatedValues[TEV::Component::PARAM_HEIGHT];
    text->SetPosition(0.0f, 0.0f);
    text->SetSize(w, h);
    if (text->GetRenderableGlyphs() <= 0)
        return;
    const float x0 = text->GetTextX(), y0 = text->GetTextY();
    const float x1 = x0 + text->GetTextWidth(), y1 = y0 + text->GetTextHeight();
    // A line's box holds room above and below its letters: passing the label by a quarter
    // of a line cuts nothing a player sees.
    const int lines = std::max(1, int(text->GetLinesCount()));
    const float lineSlack = kBoxSlack + 0.25f * (y1 - y0) / float(lines);
    char where[160] = {};
    if (x0 < -kBoxSlack || y0 < -lineSlack || x1 > w + kBoxSlack || y1 > h + lineSlack) {
        std::snprintf(where, sizeof where, "text %.0f,%.0f..%.0f,%.0f in a box of %.0f x %.0f", x0, y0, x1, y1, w, h);
        out.push_back({pathOf(label), value, where});
        return;
    }
    // A label on a plate (its parent drawn with a picture it has) is read on the plate's face: its
    // text stays clear of the plate's rim, whatever room its own box gives it.
    if (auto* plate = dynamic_cast<TEV::Area*>(label.GetParent()); plate && plate->GetTexture() &&
                                                                   plate->GetBgType() != TEV::Area::BG_NONE &&
                                                                   plate->GetBgType() != TEV::Area::BG_COLOR) {
        const float pw = plate->animatedValues[TEV::Component::PARAM_WIDTH];
        const float ph = plate->animatedValues[TEV::Component::PARAM_HEIGHT];
        const float rim = std::min(kPlateRim * std::min(pw, ph), kPlateRimMost);
        // The label's box in the plate's units: its place less its pivot's share of its size.
        const float lx = label.animatedValues[TEV::Component::PARAM_X] - label.GetPivot().x * w;
        const float ly = label.animatedValues[TEV::Component::PARAM_Y] - label.GetPivot().y * h;
        const float px0 = lx + x0, py0 = ly + y0, px1 = lx + x1, py1 = ly + y1;
        // Only a label whose box lies on the plate is read on it (a caption beside a
        // picture is not).
        const bool onPlate =
            lx >= -kBoxSlack && ly >= -kBoxSlack && lx + w <= pw + kBoxSlack && ly + h <= ph + kBoxSlack;
        if (onPlate && pw > 0.0f && ph > 0.0f &&
            (px0 < rim - kBoxSlack || py0 < rim - kBoxSlack || px1 > pw - rim + kBoxSlack ||
             py1 > ph - rim + kBoxSlack)) {
            std::snprintf(where, sizeof where, "text %.0f,%.0f..%.0f,%.0f on a plate of %.0f x %.0f (rim %.0f)", px0,
                          py0, px1, py1, pw, ph, rim);
            out.push_back({pathOf(label), value, where});
            return;
        }
    }
    Kiln::Camera* camera = label.GetCamera();
    if (!camera)
        camera = fallback;
    if (!camera)
        return;
    camera->RecalcIfDirty();
    const glm::mat4 projView = camera->projCur * camera->viewCur;
    // The text's extent on the picture, in device units (-1 .. 1 across).
    const float ly0 = y0 + (y1 - y0) * 0.125f / float(lines), ly1 = y1 - (y1 - y0) * 0.125f / float(lines);
    const CIwFVec2 corners[] = {{x0, ly0}, {x1, ly0}, {x0, ly1}, {x1, ly1}};
    float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
    for (const CIwFVec2& corner : corners) {
        const CIwFVec2 world = label.GetAnimWorldPosCenter2(corner);
        const glm::vec4 c = projView * glm::vec4(world.x, world.y, 0.0f, 1.0f);
        const float n[2] = {c.x / c.w, c.y / c.w};
        for (int i = 0; i < 2; ++i)
            lo[i] = std::min(lo[i], n[i]), hi[i] = std::max(hi[i], n[i]);
    }
    // Wholly off the picture is not shown (a panel slid away); partly on it is cut, and
    // on it but at its very rim is as good as cut.
    const bool seen = lo[0] < 1 && hi[0] > -1 && lo[1] < 1 && hi[1] > -1;
    const float edge = 1 + kCanvasSlack;
    const float rim = 1 - kCanvasMargin;
    const bool past = lo[0] < -edge || hi[0] > edge || lo[1] < -edge || hi[1] > edge;
    const bool onRim = lo[0] < -rim || hi[0] > rim || lo[1] < -rim || hi[1] > rim;
    if (seen && onRim && !pastEdge(label.GetParent(), projView, edge)) {
        std::snprintf(where, sizeof where, "%s (it spans %.3f..%.3f x %.3f..%.3f of -1..1)",
                      past ? "past the picture's edge" : "at the picture's very edge", lo[0], hi[0], -hi[1], -lo[1]);
        out.push_back({pathOf(label), value, where});
    }
}

inline void walk(TEV::Component& component, int alpha, Kiln::Camera* camera, std::vector<Misfit>& out)
{
    if (!component.IsVisible())
        return;
    if (!(component.animatedValues[TEV::Component::PARAM_WIDTH] > 0.0f) ||
        !(component.animatedValues[TEV::Component::PARAM_HEIGHT] > 0.0f))
        return;
    alpha = alpha * component.animatedValues.colour.a / 255;
    if (alpha == 0)
        return;
    if (component.Is(TEV::ScrollArea::CLASS_NAME) || component.Is(TEV::UIScrollArea::CLASS_NAME))
        return;
    if (component.Is(TEV::BMLabel::CLASS_NAME))
        if (auto* label = dynamic_cast<TEV::BMLabel*>(&component))
            checkLabel(*label, camera, out);
    for (const Ptr<TEV::Component>& child : component.GetChildren())
        if (child)
            walk(*child, alpha, camera, out);
}

// The texts of one drawn scene that do not fit; none for a scene without a component tree.
inline std::vector<Misfit> misfits(Kiln::BaseGame& game, Kiln::BaseScene& scene)
{
    std::vector<Misfit> out;
    auto* tevScene = dynamic_cast<TEV::Scene*>(&scene);
    if (!tevScene || !tevScene->GetRoot())
        return out;
    walk(*tevScene->GetRoot(), 255, game.GetCamera(), out);
    return out;
}

inline std::string typeName(const Kiln::BaseScene& scene)
{
    return Kiln::ReadableTypeName(typeid(scene));
}

// ---- Legibility on the picture ----

// Contrast a text keeps with what lies under its letters: 4.5 : 1, and 3 : 1 for a text whose
// lines stand at least kLargeLine pixels high on the picture.
constexpr double kContrast = 4.5;
constexpr double kLargeContrast = 3.0;
constexpr float kLargeLine = 28.0f;
// A pixel whose channels move by more than this when the texts are left out is ink.
constexpr int kInkStep = 12;
// A text shows when this many of its pixels are ink (one covered by a plate has none).
constexpr int kInkSeen = 6;
// A letter's full colour: within this of the text's colour (anti-aliased rims are not).
constexpr int kCoreStep = 48;
// A text fails when more than this share of its letters' pixels lack the contrast.
constexpr double kFaintShare = 0.2;
// Two texts overlap when their letters' boxes share at least this many pixels on each side.
constexpr int kOverlapMin = 3;

// A visible label as the picture shows it: its letters' box in picture pixels (clipped to
// the scroll areas it lies in and to the picture), and the scroll area it moves in.
struct Shown {
    TEV::BMLabel* label = nullptr;
    std::string path, text;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float linePixels = 0;
    const TEV::Component* scroller = nullptr;
    // Its place in drawing order (scene, layer, walk).
    size_t order = 0;
    // Under a later face that covers it wholly (a dimmed screen behind a dialog): it is not
    // read, but a text drawn over it still lies over it.
    bool shaded = false;
    // In a row its list folds at its edge: not read there either.
    bool folded = false;
};

struct PixelBox {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};

// A component drawn with a face of its own (a colour or a picture), where it lies on the
// picture: drawn after a text and over all of it, it shades the text (a dimmed screen behind
// a dialog), which is then not read.
struct Cover {
    size_t order = 0;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    TEV::Component* component = nullptr;
    // The part of it that shows: inside the scroll areas it lies in.
    PixelBox seen;
};

// A control a player taps (a button), or a web page, where it lies on the picture.
struct Control {
    size_t order = 0;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    TEV::Component* component = nullptr;
};

struct ShownTree {
    std::vector<Shown> labels;
    std::vector<Cover> covers;
    std::vector<Control> controls, pages;
    size_t scene = 0, drawn = 0;
};

// A rectangle of a component's own units on the picture, in pixels (top row 0).
inline PixelBox onPicture(TEV::Component& component, Kiln::Camera* camera, float ax, float ay, float bx, float by,
                          const kgfx::test::Image& shot)
{
    PixelBox box;
    camera->RecalcIfDirty();
    const glm::mat4 projView = camera->projCur * camera->viewCur;
    const CIwFVec2 corners[] = {{ax, ay}, {bx, ay}, {ax, by}, {bx, by}};
    for (const CIwFVec2& corner : corners) {
        const CIwFVec2 world = component.GetAnimWorldPosCenter2(corner);
        const glm::vec4 c = projView * glm::vec4(world.x, world.y, 0.0f, 1.0f);
        const float px = (c.x / c.w + 1.0f) * 0.5f * float(shot.width);
        const float py = (1.0f - c.y / c.w) * 0.5f * float(shot.height);
        box.x0 = std::min(box.x0, px), box.x1 = std::max(box.x1, px);
        box.y0 = std::min(box.y0, py), box.y1 = std::max(box.y1, py);
    }
    return box;
}

inline void gatherShown(TEV::Component& component, int alpha, Kiln::Camera* fallback, PixelBox clip,
                        const TEV::Component* scroller, const kgfx::test::Image& shot, ShownTree& out,
                        bool folded = false)
{
    if (!component.IsVisible())
        return;
    const float w = component.animatedValues[TEV::Component::PARAM_WIDTH];
    const float h = component.animatedValues[TEV::Component::PARAM_HEIGHT];
    if (!(w > 0.0f) || !(h > 0.0f))
        return;
    alpha = alpha * component.animatedValues.colour.a / 255;
    if (alpha == 0)
        return;
    Kiln::Camera* camera = component.GetCamera() ? component.GetCamera() : fallback;
    if (!camera)
        return;
    if (component.Is(TEV::ScrollArea::CLASS_NAME) || component.Is(TEV::UIScrollArea::CLASS_NAME)) {
        const PixelBox frame = onPicture(component, camera, 0.0f, 0.0f, w, h, shot);
        clip = {std::max(clip.x0, frame.x0), std::max(clip.y0, frame.y0), std::min(clip.x1, frame.x1),
                std::min(clip.y1, frame.y1)};
        scroller = &component;
    }
    // A list squeezes only the rows its edge cuts.
    if (scroller && component.Is(TEV::ScrollItem::CLASS_NAME) &&
        (component.animatedValues[TEV::Component::PARAM_SCALE_X] < 0.999f ||
         component.animatedValues[TEV::Component::PARAM_SCALE_Y] < 0.999f))
        folded = true;
    // Drawing sorts by scene, then by layer, then by the walk's order.
    const size_t order =
        out.scene << 40 | size_t(component.GetDrawLayer() - TEV::Component::kLowestLayer) << 32 | out.drawn++;
    auto* label = component.Is(TEV::BMLabel::CLASS_NAME) ? dynamic_cast<TEV::BMLabel*>(&component) : nullptr;
    if (auto* area = label ? nullptr : dynamic_cast<TEV::Area*>(&component);
        area && area->GetBgType() != TEV::Area::BG_NONE &&
        (area->GetBgType() == TEV::Area::BG_COLOR ? area->GetBgColor().a > 0 : area->GetTexture() != nullptr)) {
        const PixelBox face = onPicture(component, camera, 0.0f, 0.0f, w, h, shot);
        const PixelBox seen{std::max(face.x0, clip.x0), std::max(face.y0, clip.y0), std::min(face.x1, clip.x1),
                            std::min(face.y1, clip.y1)};
        out.covers.push_back({order, face.x0, face.y0, face.x1, face.y1, &component, seen});
    }
    if (component.Is(TEV::Button::CLASS_NAME) || component.Is(TEV::UITextButton::CLASS_NAME)) {
        const PixelBox box = onPicture(component, camera, 0.0f, 0.0f, w, h, shot);
        out.controls.push_back({order, std::max(box.x0, clip.x0), std::max(box.y0, clip.y0), std::min(box.x1, clip.x1),
                                std::min(box.y1, clip.y1), &component});
    }
    if (auto* page = dynamic_cast<TEV::WebViewArea*>(&component);
        page && page->GetMainView() && !page->IsMainHidden()) {
        const PixelBox box = onPicture(component, camera, 0.0f, 0.0f, w, h, shot);
        out.pages.push_back({order, std::max(box.x0, clip.x0), std::max(box.y0, clip.y0), std::min(box.x1, clip.x1),
                             std::min(box.y1, clip.y1), &component});
    }
    Kiln::TextSimple* text = label ? label->GetTextObject() : nullptr;
    if (text && text->GetFont() && !blank(text->GetText().c_str())) {
        text->SetPosition(0.0f, 0.0f);
        text->SetSize(w, h);
        if (text->GetRenderableGlyphs() > 0) {
            const float tx0 = text->GetTextX(), ty0 = text->GetTextY();
            const float tx1 = tx0 + text->GetTextWidth(), ty1 = ty0 + text->GetTextHeight();
            const int lines = std::max(1, int(text->GetLinesCount()));
            // A line's box holds room above and below its letters: an eighth of a line each side.
            const float pad = (ty1 - ty0) * 0.125f / float(lines);
            const PixelBox ink = onPicture(*label, camera, tx0, ty0 + pad, tx1, ty1 - pad, shot);
            Shown shown;
            shown.label = label;
            shown.path = pathOf(*label);
            shown.text = text->GetText().c_str();
            shown.scroller = scroller;
            shown.order = order;
            shown.folded = folded;
            shown.linePixels = (ink.y1 - ink.y0) / float(lines) * 4.0f / 3.0f;
            shown.x0 = int(std::floor(std::max({ink.x0, clip.x0, 0.0f})));
            shown.y0 = int(std::floor(std::max({ink.y0, clip.y0, 0.0f})));
            shown.x1 = int(std::ceil(std::min({ink.x1, clip.x1, float(shot.width)})));
            shown.y1 = int(std::ceil(std::min({ink.y1, clip.y1, float(shot.height)})));
            if (shown.x1 > shown.x0 && shown.y1 > shown.y0)
                out.labels.push_back(shown);
        }
    }
    for (const Ptr<TEV::Component>& child : component.GetChildren())
        if (child)
            gatherShown(*child, alpha, camera, clip, scroller, shot, out, folded);
}

// What the drawn scenes show on the picture (texts, faces, controls, pages), in drawing order.
inline ShownTree shownTree(Kiln::BaseGame& game, const std::vector<Kiln::BaseScene*>& scenes,
                           const kgfx::test::Image& shot)
{
    ShownTree tree;
    const PixelBox whole{0.0f, 0.0f, float(shot.width), float(shot.height)};
    for (Kiln::BaseScene* scene : scenes) {
        if (auto* tevScene = dynamic_cast<TEV::Scene*>(scene); tevScene && tevScene->GetRoot())
            gatherShown(*tevScene->GetRoot(), 255, game.GetCamera(), whole, nullptr, shot, tree);
        ++tree.scene;
    }
    return tree;
}

// The labels of the drawn scenes whose letters lie on the picture, in drawing order.
inline std::vector<Shown> shownLabels(Kiln::BaseGame& game, const std::vector<Kiln::BaseScene*>& scenes,
                                      const kgfx::test::Image& shot)
{
    ShownTree tree = shownTree(game, scenes, shot);
    for (Shown& s : tree.labels)
        s.shaded = std::any_of(tree.covers.begin(), tree.covers.end(), [&](const Cover& c) {
            return c.order > s.order && c.x0 <= float(s.x0) + 1 && c.y0 <= float(s.y0) + 1 && c.x1 >= float(s.x1) - 1 &&
                   c.y1 >= float(s.y1) - 1;
        });
    return tree.labels;
}

// The scenes drawn again with only the texts of `keep` (indices into `shown`) left in.
inline bool drawTextsOnly(std::vector<Shown>& shown, const std::vector<size_t>& keep,
                          const std::function<bool(kgfx::test::Image&)>& redraw, kgfx::test::Image& out)
{
    struct Saved {
        Kiln::TextSimple* text;
        Kiln::String value;
        Kiln::TextMode mode;
    };
    std::vector<Saved> saved;
    for (size_t i = 0; i < shown.size(); ++i) {
        if (std::find(keep.begin(), keep.end(), i) != keep.end())
            continue;
        Kiln::TextSimple* text = shown[i].label->GetTextObject();
        saved.push_back({text, text->GetText(), text->GetTextMode()});
        text->SetText(Kiln::String(""), text->GetTextMode());
    }
    const bool drawn = redraw(out);
    for (auto it = saved.rbegin(); it != saved.rend(); ++it)
        it->text->SetText(it->value, it->mode);
    return drawn && out.width == 0 ? false : drawn;
}

inline double luminance(uint32_t rgba)
{
    double l = 0.0;
    const double weights[] = {0.2126, 0.7152, 0.0722};
    for (int i = 0; i < 3; ++i) {
        const double c = double((rgba >> (24 - 8 * i)) & 0xFF) / 255.0;
        l += weights[i] * (c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    return l;
}

inline double contrast(uint32_t a, uint32_t b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

inline int step(uint32_t a, uint32_t b)
{
    int most = 0;
    for (int shift = 8; shift < 32; shift += 8)
        most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return most;
}

// Pixels of the box that the texts put ink on.
inline int inkIn(const kgfx::test::Image& shot, const kgfx::test::Image& bare, int x0, int y0, int x1, int y1)
{
    int ink = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            ink += step(shot.pixel(uint32_t(x), uint32_t(y)), bare.pixel(uint32_t(x), uint32_t(y))) > kInkStep;
    return ink;
}

// How a shown text stands out: its letters' colour as drawn, and the share of its letters'
// pixels that keep too little contrast with the picture under them (their middle contrast).
struct Standing {
    uint32_t colour = 0;
    double faintShare = 0, faintContrast = 0, needed = kContrast;
    int letters = 0;
};

inline Standing standing(const Shown& s, const kgfx::test::Image& shot, const kgfx::test::Image& bare)
{
    Standing out;
    out.needed = s.linePixels >= kLargeLine ? kLargeContrast : kContrast;
    // The text's colour: the commonest colour of its strongest ink (outline or shadow pixels
    // may be as strong, but are fewer than the letters' faces).
    int strongest = 0;
    for (int y = s.y0; y < s.y1; ++y)
        for (int x = s.x0; x < s.x1; ++x)
            strongest =
                std::max(strongest, step(shot.pixel(uint32_t(x), uint32_t(y)), bare.pixel(uint32_t(x), uint32_t(y))));
    std::vector<uint32_t> bins(4096, 0);
    for (int y = s.y0; y < s.y1; ++y)
        for (int x = s.x0; x < s.x1; ++x) {
            const uint32_t p = shot.pixel(uint32_t(x), uint32_t(y));
            if (step(p, bare.pixel(uint32_t(x), uint32_t(y))) * 10 >= strongest * 6)
                ++bins[(p >> 20 & 0xF00) | (p >> 16 & 0x0F0) | (p >> 12 & 0x00F)];
        }
    const size_t bin = size_t(std::max_element(bins.begin(), bins.end()) - bins.begin());
    out.colour = uint32_t(((bin >> 8) & 0xF) * 17) << 24 | uint32_t(((bin >> 4) & 0xF) * 17) << 16 |
                 uint32_t((bin & 0xF) * 17) << 8 | 0xFF;
    std::vector<double> faint;
    for (int y = s.y0; y < s.y1; ++y)
        for (int x = s.x0; x < s.x1; ++x) {
            const uint32_t p = shot.pixel(uint32_t(x), uint32_t(y)), under = bare.pixel(uint32_t(x), uint32_t(y));
            if (step(p, out.colour) > kCoreStep || p == under)
                continue;
            ++out.letters;
            if (const double c = contrast(p, under); c < out.needed)
                faint.push_back(c);
        }
    if (out.letters > 0 && !faint.empty()) {
        std::nth_element(faint.begin(), faint.begin() + long(faint.size() / 2), faint.end());
        out.faintShare = double(faint.size()) / double(out.letters);
        out.faintContrast = faint[faint.size() / 2];
    }
    return out;
}

// Why a text shown is no reading for a player, or null: a string table's key in place of its
// text (three or more lower case words joined by underscores; a login that reads so is excused
// by name) or the table's answer for a key it lacks, or an engine's marked error text.
inline const char* rawText(const std::string& text)
{
    if (text.find("[[[") != std::string::npos)
        return "is an engine's or transport's error text, not words for a player";
    if (text.find("There is no string with key:") != std::string::npos)
        return "is a string table's answer for a key it lacks, not its text";
    int joins = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '_' && i > 0 && i + 1 < text.size() && text[i - 1] != '_')
            ++joins;
        else if (!(c >= 'a' && c <= 'z') && !(c >= '0' && c <= '9' && i > 0))
            return nullptr;
    }
    return joins >= 2 ? "is a string key shown raw, not its text" : nullptr;
}

// The texts of the drawn scenes that a player cannot read on the picture: too little contrast
// with what lies under them, over another text that shows, or raw (rawText). `redraw` draws the scenes again
// as they stand.
inline std::vector<Misfit> unreadable(Kiln::BaseGame& game, const std::vector<Kiln::BaseScene*>& scenes,
                                      const kgfx::test::Image& shot,
                                      const std::function<bool(kgfx::test::Image&)>& redraw)
{
    std::vector<Misfit> out;
    std::vector<Shown> shown = shownLabels(game, scenes, shot);
    if (shown.empty())
        return out;
    kgfx::test::Image bare;
    if (!drawTextsOnly(shown, {}, redraw, bare) || bare.width != shot.width || bare.height != shot.height) {
        out.push_back({"(all)", "", "the picture could not be drawn again without its texts"});
        return out;
    }
    char where[200] = {};
    std::vector<size_t> seen;
    for (size_t i = 0; i < shown.size(); ++i) {
        const Shown& s = shown[i];
        if (inkIn(shot, bare, s.x0, s.y0, s.x1, s.y1) < kInkSeen)
            continue;
        seen.push_back(i);
        if (const char* raw = rawText(s.text)) {
            out.push_back({s.path, s.text, raw});
            continue;
        }
        // A shaded or folded text is not read here; a picture in a text is not a letter: its
        // contrast is judged by eye.
        if (s.shaded || s.folded || s.text.find("<img") != std::string::npos)
            continue;
        const Standing st = standing(s, shot, bare);
        if (st.letters > 0 && st.faintShare > kFaintShare) {
            std::snprintf(
                where, sizeof where,
                "%.0f %% of its letters (colour #%06X) keep a contrast of %.1f : 1 with what lies under them, "
                "less than %.1f : 1",
                st.faintShare * 100.0, unsigned(st.colour >> 8), st.faintContrast, st.needed);
            out.push_back({s.path, s.text, where});
        }
    }
    for (size_t a = 0; a < seen.size(); ++a)
        for (size_t b = a + 1; b < seen.size(); ++b) {
            const Shown &p = shown[seen[a]], &q = shown[seen[b]];
            const int x0 = std::max(p.x0, q.x0), y0 = std::max(p.y0, q.y0);
            const int x1 = std::min(p.x1, q.x1), y1 = std::min(p.y1, q.y1);
            if (x1 - x0 < kOverlapMin || y1 - y0 < kOverlapMin)
                continue;
            // Both texts' own letters show where their boxes meet (not one hidden under a
            // plate that carries the other).
            bool both = true;
            for (size_t one : {seen[a], seen[b]}) {
                kgfx::test::Image alone;
                both = both && drawTextsOnly(shown, {one}, redraw, alone) && alone.width == bare.width &&
                       inkIn(alone, bare, x0, y0, x1, y1) >= kInkSeen;
            }
            if (!both)
                continue;
            std::snprintf(where, sizeof where, "over label %s \"%s\" (they share %d x %d pixels at %d,%d)",
                          q.path.c_str(), q.text.c_str(), x1 - x0, y1 - y0, x0, y0);
            out.push_back({p.path, p.text, where});
        }
    return out;
}

// One failure per text that does not fit, naming the picture, the scene, the label and
// the text.
inline void expectTextsFit(Kiln::BaseGame& game, Kiln::BaseScene& scene, const char* picture)
{
    for (const Misfit& m : misfits(game, scene))
        ADD_FAILURE() << "cut text in " << (picture ? picture : "(no picture)") << ", scene " << typeName(scene)
                      << ": label " << m.label << " \"" << m.text << "\", " << m.where;
}

// A text a test program knowingly lets fail the legibility check, with the reason: a picture
// (a trailing '*' matches any ending) and the label's text as its markup has it.
struct Excused {
    const char* picture;
    const char* text;
    const char* why;
};

inline bool excused(const std::vector<Excused>& list, const char* picture, const std::string& text)
{
    const std::string name = picture ? picture : "";
    return std::any_of(list.begin(), list.end(), [&](const Excused& e) {
        const std::string pattern = e.picture;
        const bool matches = !pattern.empty() && pattern.back() == '*'
                                 ? name.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0
                                 : name == pattern;
        return matches && text == e.text;
    });
}

// What a GL test's pictures go through: every scene's texts fit, and on the picture every
// text stands out and lies over no other, except those the program excuses.
inline void expectTextsReadable(const DrawnScenes& drawn, const std::vector<Excused>& excuses = {})
{
    for (Kiln::BaseScene* scene : drawn.scenes)
        expectTextsFit(drawn.game, *scene, drawn.picture);
    const char* picture = drawn.picture ? drawn.picture : "(no picture)";
    std::string names;
    for (Kiln::BaseScene* scene : drawn.scenes)
        names += (names.empty() ? "" : " + ") + typeName(*scene);
    for (const Misfit& m : unreadable(drawn.game, drawn.scenes, drawn.shot, drawn.redraw))
        if (!excused(excuses, drawn.picture, m.text))
            ADD_FAILURE() << "unreadable text in " << picture << ", scenes " << names << ": label " << m.label << " \""
                          << m.text << "\", " << m.where;
}

}  // namespace textfit

#endif
