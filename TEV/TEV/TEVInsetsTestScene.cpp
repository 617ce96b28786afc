/*
 * Draws the virtual screen's insets as coloured bands, a group of four for each of the three
 * kinds. The bands are created once in loadResources and then repositioned by PlaceBands before
 * each tree update, so a rotated screen or an opening keyboard shows at once. PlaceBands turns the
 * pixel insets into the root's units, and BandRect holds the pure geometry.
 */
#include "TEV/TEVInsetsTestScene.h"

#include "TEV/TEVArea.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnVirtualScreen.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(InsetsTestScene, "InsetsTestScene");

namespace {

// Translucent, so the layout under the bands stays readable.
const CIwColour kBandColours[InsetsTestScene::GROUP_COUNT] = {
    {255, 0, 0, 80},
    {0, 255, 0, 80},
    {0, 0, 255, 80},
};

}  // namespace

void InsetsTestScene::loadResources()
{
    // The base class goes first, since the bands are added to the root right after it.
    Scene::loadResources();
    for (int g = 0; g < GROUP_COUNT; ++g)
        for (int s = 0; s < SIDE_COUNT; ++s) {
            const CIwColour& c = kBandColours[g];
            bands[g][s] = new Area(c.r, c.g, c.b, c.a);
            GetRoot()->Add(bands[g][s]);
        }
    if (game && game->GetVirtualScreen())
        PlaceBands(*game->GetVirtualScreen());
}

bool InsetsTestScene::update(float ms)
{
    if (game && game->GetVirtualScreen())
        PlaceBands(*game->GetVirtualScreen());
    return Scene::update(ms);
}

// With w 800, h 600 and insets 10, 20, 30, 40, the inside LEFT band is (0, 20, 10, 540), while the
// outside TOP band is (-10, -20, 840, 20).
Kiln::RectT<float> InsetsTestScene::BandRect(Group group, Side side, float w, float h, const float in[4], bool applied)
{
    const float left = in[0], top = in[1], right = in[2], bottom = in[3];
    if (group == MANDATORY && applied) {
        // The root sits inside the safe area: the bands frame it from outside.
        switch (side) {
        case TOP:
            return {-left, -top, w + left + right, top};
        case BOTTOM:
            return {-left, h, w + left + right, bottom};
        case LEFT:
            return {-left, 0, left, h};
        default:
            return {w, 0, right, h};
        }
    }
    // TOP and BOTTOM take the corners, so the side bands span only what is left between them and
    // the translucent colours don't overlap: 600 - 20 - 40 = 540.
    const float middle = h - top - bottom;
    switch (side) {
    case TOP:
        return {0, 0, w, top};
    case BOTTOM:
        return {0, h - bottom, w, bottom};
    case LEFT:
        return {0, top, left, middle};
    default:
        return {w - right, top, right, middle};
    }
}

void InsetsTestScene::PlaceBands(const Kiln::VirtualScreen& screen)
{
    Component* root = GetRoot();
    if (!root)
        return;
    const Kiln::VirtualScreen::Insets& p = screen.insets;
    // A scale of zero or less counts as 1, which keeps the divisions below defined. At scale 2, an
    // inset of 60 pixels becomes 30 units.
    const float sx = screen.scaleX > 0 ? screen.scaleX : 1.0f;
    const float sy = screen.scaleY > 0 ? screen.scaleY : 1.0f;
    // The applied insets are pixels; the bands live in the root's virtual units.
    const float groups[GROUP_COUNT][4] = {
        {float(p.marginLeft) / sx, float(p.marginTop) / sy, float(p.marginRight) / sx, float(p.marginBottom) / sy},
        {float(p.reservedLeft) / sx, float(p.reservedTop) / sy, float(p.reservedRight) / sx,
         float(p.reservedBottom) / sy},
        {float(p.inputLeft) / sx, float(p.inputTop) / sy, float(p.inputRight) / sx, float(p.inputBottom) / sy},
    };
    for (int g = 0; g < GROUP_COUNT; ++g)
        for (int s = 0; s < SIDE_COUNT; ++s) {
            Component* band = bands[g][s].Get();
            if (!band)
                continue;
            const Kiln::RectT<float> r =
                BandRect(Group(g), Side(s), root->GetWidth(), root->GetHeight(), groups[g], screen.useSafeInsets);
            band->SetPosition(r.x, r.y);
            if (shown[g])
                band->SetSize(r.width, r.height);
            else
                band->SetSize(0, 0);
        }
}

Component* InsetsTestScene::GetBand(Group group, Side side) const
{
    return bands[group][side].Get();
}

}  // namespace TEV
