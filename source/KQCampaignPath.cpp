/*
 * Draws a flight as a line and a ship, both children of a component placed at the destination,
 * whose local y runs towards the source. The constructor picks the pictures and base colours once.
 * CalcPosAndRot then works out the angle, line length, ship position and tint from the stations
 * and the player's place, and DrawContent repeats this at every draw. arrowAlong and arrowSide
 * feed that step, so a change to them shows at the next draw; RoomAlong tells how far arrowAlong
 * can still grow.
 */
#include "KQCampaignPath.h"

#include "KQCampaignScene.h"
#include "KQGame.h"

#include "TEV/TEVArea.h"

#include "Kiln/KilnMathConstants.h"
#include "Kiln/KilnUtils.h"

#include <algorithm>
#include <cmath>

namespace KQ {

KILN_DEFINE_CLASS_NAME(CampaignPath, "CampaignPath");

namespace {

constexpr int kSpecial = 2;
// The ship's place across its line.
constexpr float kArrowX = 10.0f;

}  // namespace

CampaignPath::CampaignPath(const Ptr<CampaignNode>& source, const Ptr<CampaignNode>& destination,
                           const Ptr<CampaignPathStructure>& path)
    : sourceView(source), destinationView(destination), structure(path)
{
    // length() reads both views, so they must be set and not null before this point.
    float const l = length();
    SetPosition(destination->GetX(), destination->GetY());
    SetSize(40.0f, l);
    const char* imageSet = "campaign/campaignMap/shipI.psd";
    switch (path->license) {
    case 3:
        imageSet = "campaign/campaignMap/shipIII.psd";
        licenseColor = CIwColour{255, 128, 0, 255};
        break;
    case 2:
        imageSet = "campaign/campaignMap/shipII.psd";
        licenseColor = CIwColour{255, 224, 0, 255};
        break;
    case 1:
        licenseColor = CIwColour{128, 255, 0, 255};
        break;
    // Any other class keeps the first ship picture and the blue that licenseColor starts with.
    default:
        break;
    }
    arrow = new CampaignPathArrow(imageSet);
    // Only a unique flight gets the purple hull; a special one shares the blue of the normal ones
    // and differs by its line. A picture without this part keeps its own colours.
    if (TEV::Area* hull = arrow->GetArea("background"))
        hull->SetModelColour(path->missionType == CampaignPathStructure::MISSION_UNIQUE ? CIwColour{222, 0, 200, 255}
                                                                                        : CIwColour{0, 174, 239, 255});
    line = new TEV::Area("campaign/campaignMap/flight_line_g.png", TEV::Area::BG_IMAGE);
    Add(Ptr<TEV::Component>(line.Get()), 0.0f, 0.0f);
    Add(Ptr<TEV::Component>(arrow.Get()), kArrowX, l - 500.0f);
    hitMargin = TEV::Component::Margin{50.0f, 50.0f, 50.0f, 50.0f};
    arrow->SetSize(126.034f, 82.0f);
    arrow->SetPivot(0.5f, 0.5f);
    arrow->hitMargin = TEV::Component::Margin{40.0f, 40.0f, 40.0f, 40.0f};
    arrow->SetScaleXY(1.3f, 1.3f);
    arrow->AcceptTap(false);
    arrow->UpperDrawLayer(2);
    arrow->SetVisualState(TEV::Component::VS_PULSING, false);
    // Replaces the ship position given to Add above, so the first draw already has the right look.
    CalcPosAndRot();
}

CampaignPath::~CampaignPath() = default;

float CampaignPath::length() const
{
    float const dx = sourceView->GetX() - destinationView->GetX();
    float const dy = sourceView->GetY() - destinationView->GetY();
    return std::sqrt(dx * dx + dy * dy);
}

float CampaignPath::ArrowDistance(int license, float l)
{
    float const d0 = license == 3 ? 420.0f : license == 2 ? 360.0f : 300.0f;
    // A class 3 ship stands 420 from the player on a line of 1000, but 300 on a line of 600, so it
    // never passes the middle.
    return std::min(d0, l / 2.0f);
}

float CampaignPath::RoomAlong() const
{
    // The far station's half and the ship's length stay free.
    float const l = length();
    // The shift already made counts as used. For class 2, a line of 1000 and no shift: 1000 - 360
    // - 0 - 130 - 130 = 380. A short line gives 0, not a negative room.
    return std::max(0.0f, l - ArrowDistance(structure->license, l) - arrowAlong - CampaignNode::kSize * 0.5f - 130.0f);
}

void CampaignPath::CalcPosAndRot()
{
    float const l = length();
    line->SetSize(line->GetWidth(), l - 50.0f);
    float const d = ArrowDistance(structure->license, l) + arrowAlong;
    float const sx = sourceView->GetX(), sy = sourceView->GetY();
    float const dx = destinationView->GetX(), dy = destinationView->GetY();
    float const towardsDestination = -Kiln::kPi / 2.0f - Kiln::Utils::GetAngle(dx, dy, sx, sy);
    uint8_t alpha = 255;
    if (structure->sourceNode && structure->sourceNode->isPlayerHere) {
        arrow->SetVisible(true);
        SetAngle(towardsDestination);
        line->SetScaleXY(1.0f, 1.0f);
        // The origin is the destination, so a distance d from the source is l - d along the line.
        arrow->SetPosition(kArrowX + arrowSide, l - d);
    } else if (structure->destinationNode && structure->destinationNode->isPlayerHere) {
        arrow->SetVisible(true);
        // The angle is taken the other way round, which turns the ship to face away from the
        // player. The line is mirrored to still cover the same stretch, and the ship goes to -d
        // because the far station now lies on the negative side.
        SetAngle(-Kiln::kPi / 2.0f - Kiln::Utils::GetAngle(sx, sy, dx, dy));
        line->SetScaleXY(1.0f, -1.0f);
        arrow->SetPosition(kArrowX + arrowSide, -d);
    } else {
        SetAngle(towardsDestination);
        arrow->SetVisible(false);
        line->SetScaleXY(1.0f, 1.0f);
        arrow->SetPosition(kArrowX + arrowSide, l - d);
        alpha = 130;
    }
    // Alpha is 130 only when the player is at neither end. A class 1 normal flight is then drawn
    // as 128, 255, 0, 130; a special one is red and fades too, while a unique one keeps full
    // alpha.
    CIwColour tint = licenseColor;
    if (structure->missionType == kSpecial)
        tint = CIwColour{255, 50, 100, alpha};
    else if (structure->missionType != CampaignPathStructure::MISSION_UNIQUE)
        tint.a = alpha;
    line->SetModelColour(tint);
}

void CampaignPath::DrawContent(DrawParams)
{
    CalcPosAndRot();
}

bool CampaignPath::onTap(float, float)
{
    bool const atSource = structure->sourceNode && structure->sourceNode->isPlayerHere;
    bool const atDestination = structure->destinationNode && structure->destinationNode->isPlayerHere;
    if (atSource || atDestination) {
        Game* game = GetZUDeze();
        Ptr<Kiln::BaseScene> const scene = game ? game->GetMainScene() : Ptr<Kiln::BaseScene>();
        // The cast below is valid only for this scene class, so any other scene leaves the tap
        // without effect.
        if (scene && scene->Is(CampaignScene::CLASS_NAME))
            static_cast<CampaignScene*>(scene.Get())->ShowPathInfoWindow(structure);
    }
    return true;
}

void CampaignPath::CalcArrowPosition(const CIwFVec2& a, const CIwFVec2& b)
{
    // Lasts only until the next draw, when CalcPosAndRot sets the angle from the stations.
    SetAngle(-Kiln::kPi / 2.0f - std::atan2(b.y - a.y, b.x - a.x));
}

}  // namespace KQ
