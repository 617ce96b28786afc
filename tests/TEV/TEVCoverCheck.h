// Where components are drawn on the picture, and whether the notice on screen leaves
// uncovered what the scenes under it keep clear of notices (Scene::GetNoticeKeepOut).
#ifndef SKELDON_TESTS_TEV_COVER_CHECK_H
#define SKELDON_TESTS_TEV_COVER_CHECK_H

#include "TEV/TEVComponent.h"
#include "TEV/TEVGame.h"
#include "TEV/TEVPopupScene.h"
#include "TEV/TEVScene.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnCamera.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace covercheck {

// A component's box as drawn now (its animations where they are), in device units (-1 .. 1
// across); tilted, the box around its corners.
struct OnPicture {
    float x0, y0, x1, y1;
    bool Meets(const OnPicture& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    // Inside the picture, with `slack` of its half size to spare.
    bool Inside(float slack) const
    {
        return x0 >= -1 - slack && x1 <= 1 + slack && y0 >= -1 - slack && y1 <= 1 + slack;
    }
};

inline OnPicture onPicture(TEV::Component& c)
{
    OnPicture box{1e9f, 1e9f, -1e9f, -1e9f};
    Kiln::Camera* camera = c.GetCamera();
    if (!camera)
        return box;
    camera->RecalcIfDirty();
    glm::mat4 const projView = camera->projCur * camera->viewCur;
    float const w = c.animatedValues[TEV::Component::PARAM_WIDTH], h = c.animatedValues[TEV::Component::PARAM_HEIGHT];
    for (CIwFVec2 const corner : {CIwFVec2(0.0f, 0.0f), CIwFVec2(w, 0.0f), CIwFVec2(0.0f, h), CIwFVec2(w, h)}) {
        CIwFVec2 const world = c.GetAnimWorldPosCenter2(corner);
        glm::vec4 const d = projView * glm::vec4(world.x, world.y, 0.0f, 1.0f);
        box.x0 = std::min(box.x0, d.x / d.w), box.x1 = std::max(box.x1, d.x / d.w);
        box.y0 = std::min(box.y0, d.y / d.w), box.y1 = std::max(box.y1, d.y / d.w);
    }
    return box;
}

// Shown: it and every parent visible and not wholly faded.
inline bool shown(const TEV::Component& component)
{
    for (const TEV::Component* c = &component; c; c = c->GetParent())
        if (!c->IsVisible() || c->animatedValues.colour.a == 0)
            return false;
    return true;
}

inline std::string said(const OnPicture& b)
{
    char text[96] = {};
    std::snprintf(text, sizeof text, "%.3f,%.3f to %.3f,%.3f", b.x0, b.y0, b.x1, b.y1);
    return text;
}

// One line for each shown entry a scene keeps clear of notices that the shown notice covers;
// none without a notice.
inline std::vector<std::string> noticeCovers(Kiln::BaseGame& game)
{
    std::vector<std::string> out;
    auto* framework = dynamic_cast<TEV::Game*>(&game);
    TEV::PopupScene* popups = framework ? framework->GetPopupScene() : nullptr;
    TEV::Component* notice = popups ? popups->GetCurrentPopup() : nullptr;
    if (!notice || !shown(*notice))
        return out;
    OnPicture const n = onPicture(*notice);
    for (unsigned i = 0; i < game.GetSceneCount(); ++i) {
        auto* scene = dynamic_cast<TEV::Scene*>(game.GetScene(i));
        if (!scene || scene == popups || !scene->GetRoot() || !scene->GetRoot()->IsVisible())
            continue;
        std::vector<TEV::Component*> keepOut;
        scene->GetNoticeKeepOut(keepOut);
        for (TEV::Component* entry : keepOut) {
            if (!entry || !shown(*entry))
                continue;
            OnPicture const e = onPicture(*entry);
            if (n.Meets(e))
                out.push_back(std::string("the notice ") + notice->GetTEVClassName() + " (" + said(n) + ") covers a " +
                              entry->GetTEVClassName() + " (" + said(e) + ")");
        }
    }
    return out;
}

}  // namespace covercheck

#endif
