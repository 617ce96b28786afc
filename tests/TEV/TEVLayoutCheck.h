// Whether what a drawn picture shows is laid out for a player, from the laid-out boxes of its
// scenes' components (as textfit gathers them): a notice covers no text or control of any
// scene but a heading its scene marks as one a notice may cover, a window none of another
// window's; no control is drawn over another; and a shown web page or a window holding texts
// is not left one flat colour on the picture.
#ifndef SKELDON_TESTS_TEV_LAYOUT_CHECK_H
#define SKELDON_TESTS_TEV_LAYOUT_CHECK_H

#include "TEVTextFitCheck.h"

#include "TEV/TEVPopupScene.h"
#include "TEV/TEVUIWindow.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace layoutcheck {

using textfit::Misfit;

// A face over this share of the picture is a backdrop or a shade: what it lies over is dimmed
// on purpose (or is the scene's ground), not covered.
constexpr double kShadeShare = 0.9;
// A page or window is blank when this share of its pixels is one colour.
constexpr double kBlankShare = 0.99;
// A window is judged blank only when it spans this share of the picture (a small plate of one
// colour behind a short caption is not a page).
constexpr double kPageShare = 0.04;

struct Box {
    float x0, y0, x1, y1;
};

inline float area(const Box& b)
{
    return std::max(0.0f, b.x1 - b.x0) * std::max(0.0f, b.y1 - b.y0);
}

// Whether the two boxes share at least kOverlapMin pixels across and down.
inline bool meet(const Box& a, const Box& b)
{
    return std::min(a.x1, b.x1) - std::max(a.x0, b.x0) >= float(textfit::kOverlapMin) &&
           std::min(a.y1, b.y1) - std::max(a.y0, b.y0) >= float(textfit::kOverlapMin);
}

inline bool within(const TEV::Component* c, const TEV::Component* ancestor)
{
    for (; c; c = c->GetParent())
        if (c == ancestor)
            return true;
    return false;
}

inline const TEV::Component* windowOf(const TEV::Component* c)
{
    for (; c; c = c->GetParent())
        if (c->Is(TEV::UIWindow::CLASS_NAME))
            return c;
    return nullptr;
}

// Whether `inner`'s window is one `outer`'s window opened over itself (a dialog of its own):
// it then belongs to that window.
inline bool opensOver(const TEV::Component* inner, const TEV::Component* outer)
{
    const TEV::Component *a = windowOf(inner), *b = windowOf(outer);
    return a && b && a != b && within(a, b);
}

inline size_t sceneOf(size_t order)
{
    return order >> 40;
}

// A text or a control of a picture: what a player reads or taps.
struct Thing {
    size_t order;
    Box box;
    TEV::Component* component;
    std::string what;
};

inline std::string said(const Box& b)
{
    char text[64] = {};
    std::snprintf(text, sizeof text, "%.0f,%.0f..%.0f,%.0f", b.x0, b.y0, b.x1, b.y1);
    return text;
}

inline std::string named(TEV::Component* c)
{
    return textfit::pathOf(*c);
}

// The share of the box's pixels that are its commonest colour, or all but that (a text blended
// into its ground by a step or two).
inline double flatShare(const kgfx::test::Image& shot, const Box& b)
{
    const int x0 = std::max(0, int(b.x0)), y0 = std::max(0, int(b.y0));
    const int x1 = std::min(int(shot.width), int(b.x1)), y1 = std::min(int(shot.height), int(b.y1));
    if (x1 <= x0 || y1 <= y0)
        return 0.0;
    std::map<uint32_t, size_t> counts;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            ++counts[shot.pixel(uint32_t(x), uint32_t(y)) | 0xFF];
    uint32_t commonest = 0;
    size_t most = 0;
    for (const auto& [colour, count] : counts)
        if (count > most)
            most = count, commonest = colour;
    size_t near = 0;
    for (const auto& [colour, count] : counts)
        near += textfit::step(colour, commonest) <= textfit::kInkStep ? count : 0;
    return double(near) / double((x1 - x0) * (y1 - y0));
}

// The scenes drawn again without the given components (false when they could not be).
inline bool drawnWithout(const std::vector<TEV::Component*>& left, const kgfx::test::Image& shot,
                         const std::function<bool(kgfx::test::Image&)>& redraw, kgfx::test::Image& out)
{
    for (TEV::Component* c : left)
        c->SetVisible(false);
    const bool drawn = redraw(out);
    for (TEV::Component* c : left)
        c->SetVisible(true);
    return drawn && out.width == shot.width && out.height == shot.height;
}

inline void clamp(const Box& b, const kgfx::test::Image& shot, int& x0, int& y0, int& x1, int& y1)
{
    x0 = std::max(0, int(b.x0)), y0 = std::max(0, int(b.y0));
    x1 = std::min(int(shot.width), int(b.x1)), y1 = std::min(int(shot.height), int(b.y1));
}

// Whether the component's drawing shows in the box of the picture: drawn again without it,
// the box changes (a picture's see-through margin, or a face the same as what lies under it,
// covers nothing). `redraw` draws the scenes again as they stand.
inline bool showsIn(TEV::Component& component, const Box& b, const kgfx::test::Image& shot,
                    const std::function<bool(kgfx::test::Image&)>& redraw)
{
    kgfx::test::Image without;
    if (!drawnWithout({&component}, shot, redraw, without))
        return true;
    int x0, y0, x1, y1;
    clamp(b, shot, x0, y0, x1, y1);
    return textfit::inkIn(shot, without, x0, y0, x1, y1) >= textfit::kInkSeen;
}

// Whether `over` is drawn on pixels of the box where `under` is drawn too (under it).
inline bool drawnOnIt(TEV::Component& over, TEV::Component& under, const Box& b, const kgfx::test::Image& shot,
                      const std::function<bool(kgfx::test::Image&)>& redraw)
{
    kgfx::test::Image withoutOver, withoutBoth;
    if (!drawnWithout({&over}, shot, redraw, withoutOver) || !drawnWithout({&over, &under}, shot, redraw, withoutBoth))
        return true;
    int x0, y0, x1, y1, both = 0;
    clamp(b, shot, x0, y0, x1, y1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint32_t p = shot.pixel(uint32_t(x), uint32_t(y)), a = withoutOver.pixel(uint32_t(x), uint32_t(y));
            both += textfit::step(p, a) > textfit::kInkStep &&
                    textfit::step(a, withoutBoth.pixel(uint32_t(x), uint32_t(y))) > textfit::kInkStep;
        }
    return both >= textfit::kInkSeen;
}

inline Box common(const Box& a, const Box& b)
{
    return Box{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// The layout faults of one picture, one line each.
inline std::vector<Misfit> faults(Kiln::BaseGame& game, const std::vector<Kiln::BaseScene*>& scenes,
                                  const kgfx::test::Image& shot, const std::function<bool(kgfx::test::Image&)>& redraw)
{
    std::vector<Misfit> out;
    const textfit::ShownTree tree = textfit::shownTree(game, scenes, shot);
    const float whole = float(shot.width) * float(shot.height);
    auto boxOf = [](const auto& item) { return Box{item.x0, item.y0, item.x1, item.y1}; };
    auto seenOf = [](const textfit::Cover& c) { return Box{c.seen.x0, c.seen.y0, c.seen.x1, c.seen.y1}; };
    // Under a later shade a thing is dimmed, not read or tapped.
    auto shaded = [&](size_t order) {
        return std::any_of(tree.covers.begin(), tree.covers.end(), [&](const textfit::Cover& c) {
            return c.order > order && area(seenOf(c)) >= kShadeShare * whole;
        });
    };
    std::vector<Thing> things;
    for (const textfit::Shown& s : tree.labels)
        if (!s.folded && !shaded(s.order))
            things.push_back(
                {s.order, Box{float(s.x0), float(s.y0), float(s.x1), float(s.y1)}, s.label, "text \"" + s.text + "\""});
    for (const textfit::Control& c : tree.controls)
        if (!shaded(c.order) && area(boxOf(c)) > 0.0f)
            things.push_back(
                {c.order, boxOf(c), c.component, std::string("control ") + c.component->GetTEVClassName()});

    // A notice is no window: it covers nothing a player reads or taps. A window covers nothing
    // of another window (a scene over the lowest one drawn is a window, as is a UI window).
    std::vector<TEV::Scene*> sceneList;
    for (Kiln::BaseScene* s : scenes)
        sceneList.push_back(dynamic_cast<TEV::Scene*>(s));
    auto isNotice = [&](size_t order) {
        const size_t i = sceneOf(order);
        return i < sceneList.size() && dynamic_cast<const TEV::PopupScene*>(sceneList[i]);
    };
    // What its scene marks as a heading a notice may lie over (a screen's title).
    auto inHeading = [&](const Thing& t) {
        const size_t i = sceneOf(t.order);
        if (i >= sceneList.size() || !sceneList[i])
            return false;
        std::vector<TEV::Component*> headings;
        sceneList[i]->GetNoticeHeadings(headings);
        return std::any_of(headings.begin(), headings.end(),
                           [&](const TEV::Component* h) { return within(t.component, h); });
    };
    for (const Thing& t : things) {
        const bool inWindow = sceneOf(t.order) > 0 || windowOf(t.component);
        for (const textfit::Cover& f : tree.covers) {
            if (f.order <= t.order || area(seenOf(f)) >= kShadeShare * whole || within(f.component, t.component))
                continue;
            // The scene's own parts drawn over a window (a list a drop-down opens) and a window's
            // own dialogs belong to what they cover.
            const bool otherWindow = sceneOf(f.order) != sceneOf(t.order) ||
                                     (windowOf(f.component) && windowOf(f.component) != windowOf(t.component) &&
                                      !opensOver(f.component, t.component));
            const bool notice = isNotice(f.order) && !isNotice(t.order);
            if (notice && inHeading(t))
                continue;
            if (!(notice || (inWindow && otherWindow)) || !meet(seenOf(f), t.box) ||
                !showsIn(*f.component, common(seenOf(f), t.box), shot, redraw))
                continue;
            out.push_back({named(t.component), t.what,
                           std::string(notice ? "under the notice's " : "under another window's ") +
                               named(f.component) + " (" + said(seenOf(f)) + " over " + said(t.box) + ")"});
            break;
        }
    }

    // A control drawn over another: the later one's face (its own or a piece of it) lies on
    // the earlier one's.
    for (size_t a = 0; a < tree.controls.size(); ++a)
        for (size_t b = 0; b < tree.controls.size(); ++b) {
            const textfit::Control &under = tree.controls[a], &over = tree.controls[b];
            if (over.order <= under.order || within(over.component, under.component) ||
                within(under.component, over.component) || opensOver(over.component, under.component) ||
                shaded(under.order) || !meet(boxOf(over), boxOf(under)))
                continue;
            // Faces, not boxes: a button's box may reach past its plate to be easier to hit.
            std::vector<Box> underFaces;
            for (const textfit::Cover& g : tree.covers)
                if (within(g.component, under.component))
                    underFaces.push_back(seenOf(g));
            const bool drawnOver = std::any_of(tree.covers.begin(), tree.covers.end(), [&](const textfit::Cover& f) {
                return within(f.component, over.component) &&
                       std::any_of(underFaces.begin(), underFaces.end(), [&](const Box& g) {
                           return meet(seenOf(f), g) &&
                                  drawnOnIt(*over.component, *under.component, common(seenOf(f), g), shot, redraw);
                       });
            });
            if (drawnOver)
                out.push_back({named(under.component), std::string("control ") + under.component->GetTEVClassName(),
                               "under the control " + named(over.component) + " (" + said(boxOf(over)) + " over " +
                                   said(boxOf(under)) + ")"});
        }

    // A shown web page, or a window with texts in it, that the picture leaves one colour.
    for (const textfit::Control& p : tree.pages)
        if (!shaded(p.order) && area(boxOf(p)) > 0.0f)
            if (const double flat = flatShare(shot, boxOf(p)); flat >= kBlankShare) {
                char where[96] = {};
                std::snprintf(where, sizeof where, "a web page left blank (%.1f %% one colour at %s)", flat * 100.0,
                              said(boxOf(p)).c_str());
                out.push_back({named(p.component), "page", where});
            }
    // A text wholly under a later face is hidden, not left out.
    auto hidden = [&](const textfit::Shown& s) {
        return std::any_of(tree.covers.begin(), tree.covers.end(), [&](const textfit::Cover& c) {
            return c.order > s.order && c.seen.x0 <= float(s.x0) + 1 && c.seen.y0 <= float(s.y0) + 1 &&
                   c.seen.x1 >= float(s.x1) - 1 && c.seen.y1 >= float(s.y1) - 1;
        });
    };
    // A window is blank when none of the texts it holds puts its letters on the picture.
    for (const textfit::Cover& f : tree.covers) {
        const Box face = seenOf(f);
        if (area(face) < kPageShare * whole || area(face) >= kShadeShare * whole || shaded(f.order))
            continue;
        size_t texts = 0, flat = 0;
        for (const textfit::Shown& s : tree.labels)
            if (s.order > f.order && within(s.label, f.component) && !shaded(s.order) && !s.folded && !hidden(s)) {
                ++texts;
                flat += flatShare(shot, Box{float(s.x0), float(s.y0), float(s.x1), float(s.y1)}) >= kBlankShare;
            }
        if (texts > 0 && flat == texts) {
            char where[128] = {};
            std::snprintf(where, sizeof where, "a window left blank at %s: none of its %zu texts shows",
                          said(face).c_str(), texts);
            out.push_back({named(f.component), "window", where});
        }
    }
    return out;
}

// One failure per fault, naming the picture, the scenes and the parts.
inline void expectLaidOut(const DrawnScenes& drawn, const std::vector<textfit::Excused>& excuses = {})
{
    const char* picture = drawn.picture ? drawn.picture : "(no picture)";
    for (const Misfit& m : faults(drawn.game, drawn.scenes, drawn.shot, drawn.redraw))
        if (!textfit::excused(excuses, drawn.picture, m.label))
            ADD_FAILURE() << "layout fault in " << picture << ": " << m.label << " (" << m.text << ") " << m.where;
}

}  // namespace layoutcheck

#endif
