/*
 * Sizes the campaign map from the screen and the picture's proportions, then holds its position
 * within limits taken from the scaled size. Relative moves and drags are turned into absolute
 * positions first, so the clamp exists in one place only, MoveMapAbs.
 */
#include "KQCampaignBackground.h"

#include "KQGame.h"

#include "TEV/TEVArea.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnTexture.h"
#include "Kiln/KilnVirtualScreen.h"

#include "IwDebug.h"

#include <algorithm>
#include <cmath>

namespace KQ {

CIwFVec2 CampaignBackground::ScreenSize()
{
    Game* game = GetZUDeze();
    Kiln::VirtualScreen const* s = game ? game->GetVirtualScreen() : nullptr;
    // A screen that reports no width or height counts as absent, so the map never gets a size of
    // zero from it.
    if (!s || s->GetVirtualWidth() <= 0 || s->GetVirtualHeight() <= 0)
        return CIwFVec2(1080.0f, 1920.0f);
    return CIwFVec2(std::trunc(s->GetVirtualWidth()), std::trunc(s->GetVirtualHeight()));
}

CampaignBackground::CampaignBackground()
{
    float const w = ScreenSize().x;
    mapArea = new TEV::Area("campaign/bg.jpg", TEV::Area::BG_IMAGE);
    Kiln::Texture* picture = mapArea->GetTexture();
    float pictureWidth = kNominalWidth, pictureHeight = kNominalHeight;
    if (picture && picture->getVirtualWidth() > 0 && picture->getVirtualHeight() > 0) {
        pictureWidth = float(picture->getVirtualWidth());
        pictureHeight = float(picture->getVirtualHeight());
    } else {
        // Dividing by the missing picture's width would make the map infinitely tall.
        S3E_TRACE("CAMPAIGN", "Campaign map: campaign/bg.jpg not loaded; the map takes its nominal size");
    }
    // The height follows the picture's proportions: on a screen 1080 wide, a 2048 by 2600 picture
    // gives a map of 2160 by about 2742.
    mapArea->SetSize(2.0f * w, 2.0f * w * pictureHeight / pictureWidth);
    SetSize(mapArea->GetWidth(), mapArea->GetHeight());
    minRealWidth = kMinimalWidthInches;
    CheckMinimalRealSize();
    Add(Ptr<TEV::Component>(mapArea.Get()), 0.0f, 0.0f);
    SetAcceptingEvent(Kiln::MultiPointDragGestureEvent::CLASS_NAME);
    AcceptTap(false);
}

CampaignBackground::~CampaignBackground() = default;

void CampaignBackground::MoveMapAbs(float x, float y)
{
    CIwFVec2 const screen = ScreenSize();
    float const w = GetFinalScaledWidth(), h = GetFinalScaledHeight();
    // With a scaled width of 2160 on a screen 1080 wide, x stays between -1080 and 0: 50 becomes 0
    // and -1500 becomes -1080.
    float nx = std::min(x, 0.0f);
    if (nx < -(w - screen.x))
        nx = -(w - screen.x);
    float ny = std::min(y, 0.0f);
    if (ny < -(h - screen.y))
        ny = -(h - screen.y);
    SetPosition(nx, ny);
}

// The scaled step is added to the position already clamped, so whatever goes past an edge is lost,
// and a move back takes effect at once.
void CampaignBackground::MoveMap(float dx, float dy)
{
    MoveMapAbs(GetX() + dx * realSizeFactor.x, GetY() + dy * realSizeFactor.y);
}

bool CampaignBackground::onMultiPointDrag(int, float, float, float dx, float dy)
{
    if (dragEnabled)
        MoveMapAbs(GetX() + dx * realSizeFactor.x, GetY() + dy * realSizeFactor.y);
    return true;
}

}  // namespace KQ
