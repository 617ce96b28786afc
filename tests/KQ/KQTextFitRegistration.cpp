// Every scene the game's GL tests draw is checked for texts cut at their label or the
// picture, texts that do not stand out from what lies under them and texts over texts, for
// notices and windows over what they do not belong to, controls over controls and blank pages,
// and for pictures drawn at twice their size shown larger than that.
#include "../Kiln/KilnGlFixture.h"
#include "../TEV/TEVLayoutCheck.h"
#include "../TEV/TEVTextFitCheck.h"

#include "Kiln/KilnTexture.h"
#include "Kiln/KilnVirtualScreen.h"
#include "TEV/TEVArea.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Texts known to fail the legibility check, each with its reason; a new failure is never added
// here to make a test pass without one.
// A control that cannot be used needs no contrast: its caption is dimmed with it on purpose.
const char* const kDisabled = "a disabled button's caption, faded with its button on purpose";
const std::vector<textfit::Excused> kExcused = {
    {"account_create.png", "Create", kDisabled},
    {"profile_create.png", "Create", kDisabled},
};

// Layout faults known and left, each with its reason (the picture and the covered part's path).
const std::vector<textfit::Excused> kLayoutExcused = {};

// Places known to show a picture larger than its scale keeps sharp, so with fewer than two
// pixels a unit there, each with its reason (the picture and the start of the shown part's path).
const std::vector<textfit::Excused> kSharpExcused = {
    // Scenes that show one avatar larger than the avatar's own 300 units.
    {"rank_update*", "(Area)/(Avatar)/", "the rank update's large avatar"},
    {"online_rank_update*", "(Area)/(Component)/(Avatar)/", "the rank update's large avatar"},
    {"profile_create*", "(Area)/(Area)/(Avatar)/", "the profile window's large avatar"},
    {"profile_edit*", "(Area)/(Area)/(Avatar)/", "the profile window's large avatar"},
    {"online_experience*", "(Area)/(Component)/(Avatar)/", "the online end's large avatar"},
};

// A picture listed with a scale (drawn with that many pixels a unit of its listed size) is shown
// at no more than half the scale times its listed size (a picture drawn @4x for a place that
// shows it twice as large), so it keeps two pixels a unit in a window twice the design size.
// Judged on windows whose short side is at least 600 pixels: a smaller window draws its
// controls larger than the design, at their least size on the device, with fewer pixels.
void expectPicturesSharp(const DrawnScenes& drawn)
{
    Kiln::VirtualScreen const* screen = drawn.game.GetVirtualScreen();
    if (!screen || screen->GetVirtualWidth() <= 0.0f || std::min(drawn.shot.width, drawn.shot.height) < 600)
        return;
    float const pixelsPerUnit = float(drawn.shot.width) / screen->GetVirtualWidth();
    const std::string picture = drawn.picture ? drawn.picture : "";
    const textfit::ShownTree tree = textfit::shownTree(drawn.game, drawn.scenes, drawn.shot);
    for (const textfit::Cover& c : tree.covers) {
        auto* area = dynamic_cast<TEV::Area*>(c.component);
        Kiln::Texture* texture = area ? area->GetTexture() : nullptr;
        const int scale = texture ? texture->resolve().pixelScale : 1;
        if (scale < 2)
            continue;
        const float w = c.component->animatedValues[TEV::Component::PARAM_WIDTH];
        const float h = c.component->animatedValues[TEV::Component::PARAM_HEIGHT];
        Kiln::Camera* camera = c.component->GetCamera() ? c.component->GetCamera() : drawn.game.GetCamera();
        const textfit::PixelBox top = textfit::onPicture(*c.component, camera, 0, 0, w, 0, drawn.shot);
        const textfit::PixelBox side = textfit::onPicture(*c.component, camera, 0, 0, 0, h, drawn.shot);
        const float across = std::hypot(top.x1 - top.x0, top.y1 - top.y0) / pixelsPerUnit;
        const float down = std::hypot(side.x1 - side.x0, side.y1 - side.y0) / pixelsPerUnit;
        // A tenth over for a pulse or the last frames of a move.
        const float most = 1.1f * float(scale) / 2.0f;
        if (across <= most * float(texture->getVirtualWidth()) && down <= most * float(texture->getVirtualHeight()))
            continue;
        const std::string path = textfit::pathOf(*c.component);
        const bool known = std::any_of(kSharpExcused.begin(), kSharpExcused.end(), [&](const textfit::Excused& e) {
            const std::string pattern = e.picture;
            const bool named = pattern.back() == '*'
                                   ? picture.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0
                                   : picture == pattern;
            return named && path.rfind(e.text, 0) == 0;
        });
        if (!known)
            ADD_FAILURE() << "in " << picture << ", " << path << " is shown at " << across << " x " << down
                          << " units, its picture listed at " << texture->getVirtualWidth() << " x "
                          << texture->getVirtualHeight() << " (" << scale << " pixels a unit)";
    }
}

void check(const DrawnScenes& drawn)
{
    textfit::expectTextsReadable(drawn, kExcused);
    layoutcheck::expectLaidOut(drawn, kLayoutExcused);
    expectPicturesSharp(drawn);
}

const bool kqTextFitRegistered = (drawnSceneCheck = &check, true);

}  // namespace
