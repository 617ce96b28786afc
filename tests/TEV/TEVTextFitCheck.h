// Whether every text a drawn scene shows can be read whole: each label's laid-out text lies
// inside the label's box and inside the picture, a little way in from its edge. Walks the
// component tree as drawing does (visible components of a size, seen through some alpha); a
// label inside a scroll area is left alone, since its list moves it past its frame on
// purpose. A label that wraps is measured after wrapping, so its lines must still fit.
#ifndef SKELDON_TESTS_TEV_TEXT_FIT_CHECK_H
#define SKELDON_TESTS_TEV_TEXT_FIT_CHECK_H

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVComponent.h"
#include "TEV/TEVScene.h"
#include "TEV/TEVScrollArea.h"
#include "TEV/TEVUIScrollArea.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnBaseScene.h"
#include "Kiln/KilnCamera.h"
#include "Kiln/KilnCamera2D.h"
#include "Kiln/KilnTextSimple.h"

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(scene).name(), nullptr, nullptr, &status);
    const std::string result = status == 0 && name ? name : typeid(scene).name();
    std::free(name);
    return result;
}

// One failure per text that does not fit, naming the picture, the scene, the label and
// the text.
inline void expectTextsFit(Kiln::BaseGame& game, Kiln::BaseScene& scene, const char* picture)
{
    for (const Misfit& m : misfits(game, scene))
        ADD_FAILURE() << "cut text in " << (picture ? picture : "(no picture)") << ", scene " << typeName(scene)
                      << ": label " << m.label << " \"" << m.text << "\", " << m.where;
}

}  // namespace textfit

#endif
