/*
 * Draws one belt marker with one of four textures, found once at construction and picked by two
 * facts: whether the point is available and whether the stored look is on. Available and
 * Unavailable choose a texture through applyLook, which also clears the tint. Using keeps the
 * texture and only tints it, so a look changed meanwhile shows at the next SetAvailable or
 * SetUnavailable.
 */
#include "KQBuildPoint.h"

#include "TEV/TEVArea.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(BuildPoint, "BuildPoint");

namespace {

constexpr uint8_t kRefundHighlight = 255;

}  // namespace

BuildPoint::BuildPoint(EState initial)
{
    char const* const names[4] = {kEmpty, kFull, kFullStored, kEmptyStored};
    for (int i = 0; i < 4; ++i)
        textures[i] = TEV::Area::FindTexture(names[i]);
    // A point a refund would give back lights up over its dark empty look.
    GetVisualStateParams().SetHighlight(kRefundHighlight);
    state = initial;
    if (initial != Using)
        applyLook();
}

BuildPoint::~BuildPoint() = default;

void BuildPoint::DrawContent(DrawParams params)
{
    if (params.renderer && current)
        DrawComponentTexture(params.renderer, current, params.colour, params.highlightAlpha);
}

void BuildPoint::applyLook()
{
    bool const full = state == Available;
    current = storedLook ? textures[full ? 2 : 3] : textures[full ? 1 : 0];
    SetModelColour(CIwColour{255, 255, 255, 255});
    SetVisualState(VS_HIGHLIGHTED, true);
}

void BuildPoint::SetAvailable()
{
    state = Available;
    applyLook();
}

void BuildPoint::SetUnavailable()
{
    state = Unavailable;
    applyLook();
}

void BuildPoint::SetUsing()
{
    // The tint depends on the state being left: pink for a point to be charged, pale yellow for
    // one to be given back. From Using neither branch runs and the old tint stays.
    EState const from = state;
    state = Using;
    if (from == Available) {
        SetModelColour(CIwColour{237, 140, 200, 255});
    } else if (from == Unavailable) {
        // A point a refund would give back.
        SetModelColour(CIwColour{255, 255, 192, 255});
        SetVisualState(VS_HIGHLIGHTED, false);
    }
}

void BuildPoint::SetExtra()
{
    storedLook = true;
    if (state != Using)
        applyLook();
}

void BuildPoint::SetNormal()
{
    storedLook = false;
    if (state != Using)
        applyLook();
}

}  // namespace KQ
