/*
 * Draws one station on the campaign map and keeps it in step with its CampaignNodeStructure. The
 * constructor builds the parts and binds the structure's change delegates to methods of this view,
 * which read the structure again and refresh the outline, picture, alert icon and name. Update
 * runs per frame to turn the outline where the player is and to move the name to the side where it
 * fits best. The shuttle icon is put on and taken off from outside, and its presence also tells
 * the info window to offer the shuttle.
 */
#include "KQCampaignNode.h"

#include "KQGame.h"
#include "KQGameSession.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnStringManager.h"

#include <cstring>

namespace KQ {

KILN_DEFINE_CLASS_NAME(CampaignNode, "CampaignNode");

namespace {

const CIwColour kWhite{255, 255, 255, 255};
const CIwColour kOutlineTint{0, 177, 245, 150};

// Centres the part only if its pivot is its own middle, as set for the outline and the picture.
void centreIn(TEV::Component& part, const TEV::Component& view)
{
    part.SetPosition(view.GetWidth() * 0.5f, view.GetHeight() * 0.5f);
}

}  // namespace

CampaignNode::CampaignNode(const Ptr<CampaignNodeStructure>& node)
    : structure(node),
      unknownTexture("campaign/campaignMap/unknown.png"),
      outlineTexture("campaign/campaignMap/base_outline.png"),
      hereOutlineTexture("campaign/campaignMap/inbase_outline.png")
{
    nodeName = node->name;
    // An image named "forge" becomes "campaign/campaignMap/big/forge.png"; a name that already has
    // a dot in it is kept as it is.
    picturePath = Kiln::String("campaign/campaignMap/big/") + node->image;
    // The node file names pictures without their extension; the map's are PNG files.
    if (!node->image.isEmpty() && node->image.find('.') < 0)
        picturePath = picturePath + Kiln::String(".png");
    SetDrawLayer(2);
    SetAnimLayer(2);
    SetPivot(0.5f, 0.5f);
    SetSize(kSize, kSize);

    outline = new TEV::Area(TEV::Area::BG_IMAGE);
    outline->SetPivot(0.5f, 0.5f);
    outline->SetDrawLayer(2);
    outline->SetAnimLayer(2);
    outline->SetSize(kSize, kSize);
    outline->SetModelAlpha(150);
    Add(Ptr<TEV::Component>(outline.Get()));

    picture = new TEV::Area(TEV::Area::BG_IMAGE);
    picture->SetPivot(0.5f, 0.5f);
    picture->SetTexture(picturePath.c_str());
    picture->SetSize(kSize * 0.96f, kSize * 0.96f);
    picture->SetDrawLayer(2);
    picture->SetAnimLayer(2);
    Add(Ptr<TEV::Component>(picture.Get()));

    alertIcon = new TEV::Area("campaign/campaignMap/alert.png", TEV::Area::BG_IMAGE);
    alertIcon->SetSize(85.0f, 85.0f);
    alertIcon->SetVisualState(TEV::Component::VS_PULSING, false);
    Add(Ptr<TEV::Component>(alertIcon.Get()), outline->GetWidth() - 65.0f, 20.0f);
    alertIcon->SetDrawLayer(2);
    alertIcon->SetAnimLayer(2);
    alertIcon->SetVisible(false);

    // Under the outline, on two lines where it needs them; kept inside the window as the map
    // moves (keepNameInView).
    nameLabel = new TEV::BMLabel("#roboto", 0.0f, 0.0f, kNameWidth, kNameHeight, node->caption.c_str(), true);
    nameLabel->SetFontSize2Scale(kNameFontSize);
    nameLabel->SetTextAutoresizing(true);
    nameLabel->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    nameLabel->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    nameLabel->SetColor(CIwColour{235, 240, 250, 255});
    nameLabel->SetDrawLayer(2);
    nameLabel->SetAnimLayer(2);
    nameLabel->SetVisible(false);
    Add(Ptr<TEV::Component>(nameLabel.Get()), (kSize - kNameWidth) * 0.5f, kNameBelow);

    // Called for an unknown station as well, since this is what centres the outline and the
    // picture; showUnknown then replaces the texture. The parts it touches must exist by now.
    SetIsPlayerHere();
    SetPosition(node->coordinates.x, node->coordinates.y);
    // An assignment replaces the binding of an earlier view of the same station, so the structure
    // reports to the newest view alone.
    node->OnButtonsChanged = fastdelegate::MakeDelegate(this, &CampaignNode::CheckFocus);
    node->OnPlayerHereChanged = fastdelegate::MakeDelegate(this, &CampaignNode::SetIsPlayerHere);
    node->OnInterestingChanged = fastdelegate::MakeDelegate(this, &CampaignNode::SetIsInteresting);
    node->OnKnownChanged = fastdelegate::MakeDelegate(this, &CampaignNode::SetIsKnown);
    if (!node->isKnown) {
        showUnknown();
    } else {
        picture->SetVisible(true);
        updateName();
        SetIsPlayerHere();
    }
    CheckFocus();
    AcceptTap(false);
    hitMargin = TEV::Component::Margin{40.0f, 40.0f, 40.0f, 40.0f};
}

CampaignNode::~CampaignNode()
{
    // A path may keep a view the map has dropped; the node's newer view keeps its binding.
    if (structure && structure->OnKnownChanged == fastdelegate::MakeDelegate(this, &CampaignNode::SetIsKnown)) {
        // The four are bound together, so the one compared above speaks for the others. Left
        // bound, they would call into a destroyed view.
        structure->OnButtonsChanged.clear();
        structure->OnPlayerHereChanged.clear();
        structure->OnInterestingChanged.clear();
        structure->OnKnownChanged.clear();
    }
}

// White takes away the tint that SetIsPlayerHere may have left on the outline. The name goes too,
// because updateName requires a known station.
void CampaignNode::showUnknown()
{
    outline->SetModelColour(kWhite);
    picture->SetVisible(false);
    updateName();
    outline->SetTexture(unknownTexture.c_str());
}

// Picks the outline's picture, tint and size; with the player here it is a tenth larger than the
// station. It also starts the rating question on a first visit.
void CampaignNode::SetIsPlayerHere()
{
    if (structure->isPlayerHere) {
        outline->SetTexture(hereOutlineTexture.c_str());
        outline->SetModelColour(kWhite);
        outline->SetSize(GetWidth() * 1.1f, GetHeight() * 1.1f);
    } else {
        outline->SetTexture(outlineTexture.c_str());
        outline->SetModelColour(kOutlineTint);
        outline->SetSize(GetWidth(), GetHeight());
        // Leaving ends the arrival, so the next one may ask again if it still counts as a first
        // visit.
        ratingAsked = false;
    }
    if (structure->isPlayerHere && structure->firstTimeVisited)
        askForRating();
    // Repeated after the size change so that both parts stay on the station's middle.
    centreIn(*outline, *this);
    centreIn(*picture, *this);
}

void CampaignNode::askForRating()
{
    // The known and the player-here refreshes of one arrival both come here, and a saved
    // session replaying its moves is no arrival at all.
    if (ratingAsked)
        return;
    GameSession* session = GetZUDezeSession();
    if (session && session->IsLoading())
        return;
    // The place in this list is the value handed to the game: "mine2" stores 2. Reordering the
    // names would change what the stored number stands for.
    static const char* const kMilestones[] = {"brownHome", "forge", "mine2", "lab"};
    for (int i = 0; i < 4; ++i) {
        if (nodeName == kMilestones[i]) {
            ratingAsked = true;
            // Asked over the map once it shows, not over a map still being built.
            if (Game* game = GetZUDeze())
                game->pendingCampaignRating = i;
            return;
        }
    }
}

void CampaignNode::SetIsKnown()
{
    if (structure->isKnown) {
        picture->SetVisible(true);
        updateName();
        // Needed to put the proper outline back in place of the unknown texture.
        SetIsPlayerHere();
    } else {
        showUnknown();
    }
}

void CampaignNode::SetIsInteresting()
{
    // A station that is no longer interesting but still has the focus keeps its alert icon.
    if (!structure->isInteresting && structure->IsFocus())
        return;
    SetVisualState(TEV::Component::VS_FLASHING, true);
    alertIcon->SetVisible(false);
}

// Focus shows the alert icon, and neither focus nor interest hides it. A station that is
// interesting without focus keeps the icon as it was.
void CampaignNode::CheckFocus()
{
    if (structure->IsFocus()) {
        alertIcon->SetVisualState(TEV::Component::VS_PULSING, false);
        SetVisualState(TEV::Component::VS_FLASHING, false);
        alertIcon->SetVisible(true);
    } else if (!structure->isInteresting) {
        SetVisualState(TEV::Component::VS_FLASHING, true);
        alertIcon->SetVisible(false);
    }
    if (!structure->isPlayerHere)
        alertIcon->SetVisualState(TEV::Component::VS_PULSING, true);
}

// The turn is scaled by dt, so its speed does not depend on the frame rate. The name is placed
// again each time because the map may have moved or been zoomed.
bool CampaignNode::Update(float dt)
{
    if (structure->isPlayerHere)
        outline->SetAngle(outline->GetAngle() + dt * kTurnRate);
    keepNameInView();
    return TEV::Component::Update(dt);
}

void CampaignNode::SetNameShown(bool shown)
{
    if (nameShown == shown)
        return;
    nameShown = shown;
    updateName();
}

// Three conditions must hold together: names are switched on, the station is known and it has a
// caption. A change to the first two has to be followed by a call here.
void CampaignNode::updateName()
{
    if (nameLabel)
        nameLabel->SetVisible(nameShown && structure->isKnown && !structure->caption.isEmpty());
}

// Tries four places around the station, gives each a cost and takes the cheapest. Places are in
// the station's own units and are turned into window units for the tests.
void CampaignNode::keepNameInView()
{
    if (!nameLabel || !nameLabel->IsVisible())
        return;
    // The topmost parent stands for the window, and its size gives the edges.
    TEV::Component* top = this;
    while (top->GetParent())
        top = top->GetParent();
    float const scale = GetWorldScaleX();
    // The scale is divided by below, so zero must not pass; a view without a parent has no window
    // to fit into.
    if (scale <= 0.0f || top == this)
        return;
    float const width = top->GetWidth(), height = top->GetHeight();
    CIwFVec2 const middle = GetWorldPosOfCenter2();
    // Only while the station itself stands in the window: one out of sight takes its name along.
    bool const inView = middle.x >= 0.0f && middle.x <= width && middle.y >= 0.0f && middle.y <= height;
    struct Side {
        float x, y;
        Kiln::TextStyle::HorizontalAlign align;
    };
    // Under, over, right of, left of the station; the first that lies least on anything wins.
    float const gap = kSize * 0.04f;
    Side const sides[] = {
        {(kSize - kNameWidth) * 0.5f, kNameBelow, Kiln::TextStyle::HALIGN_CENTER},
        {(kSize - kNameWidth) * 0.5f, kSize - kNameBelow - kNameHeight, Kiln::TextStyle::HALIGN_CENTER},
        {kSize + gap, (kSize - kNameHeight) * 0.5f, Kiln::TextStyle::HALIGN_LEFT},
        {-kNameWidth - gap, (kSize - kNameHeight) * 0.5f, Kiln::TextStyle::HALIGN_RIGHT},
    };
    Side best = sides[0];
    // Below zero means that no side has been taken yet, so the first one is accepted at whatever
    // cost.
    int bestCost = -1;
    for (Side side : sides) {
        // Side places count from the station's top left corner and middle is its centre, hence the
        // half size taken off before scaling.
        float left = middle.x + (side.x - kSize * 0.5f) * scale;
        float const top = middle.y + (side.y - kSize * 0.5f) * scale;
        float const right = left + kNameWidth * scale, bottom = top + kNameHeight * scale;
        int cost = 0;
        if (inView) {
            // Moved across to stay inside the window; cut at its top or foot it does not do.
            if (left < 0.0f)
                side.x -= left / scale;
            else if (right > width)
                side.x -= (right - width) / scale;
            // Worked out again after the shift. At scale 0.5 a name 40 past the right edge moves
            // 80 in the station's units, which is 40 in the window.
            left = middle.x + (side.x - kSize * 0.5f) * scale;
            if (top < 0.0f || bottom > height)
                cost += 100;
        }
        // The callback's count is added to the 100 for a name cut at the top or foot, so such a
        // side wins only when the others are worse still.
        if (nameCrossings)
            cost += nameCrossings(left, top, left + kNameWidth * scale, bottom);
        // Strictly less, so the earlier side wins a tie: costs of 2, 0, 0 and 3 choose the place
        // over the station.
        if (bestCost < 0 || cost < bestCost) {
            best = side;
            bestCost = cost;
        }
    }
    // The label is touched only when its place or alignment differs, as this runs on each update.
    if (nameLabel->GetX() != best.x || nameLabel->GetY() != best.y)
        nameLabel->SetPosition(best.x, best.y);
    if (nameAlign != int(best.align)) {
        nameAlign = int(best.align);
        nameLabel->SetHAlign(best.align);
    }
}

// The price is kept even for an unknown station, which shows no icon; the info window reads it
// from here.
void CampaignNode::ShowShuttle(int cost)
{
    shownShuttleCost = cost;
    if (structure->isKnown)
        ShowShuttleIcon(cost);
}

// An icon already there is kept, so repeated calls do not stack icons; a new price has been stored
// by ShowShuttle before this.
void CampaignNode::ShowShuttleIcon(int)
{
    if (shuttleIcon)
        return;
    shuttleIcon = new TEV::Area("campaign/campaignMap/shuttle.png", TEV::Area::BG_IMAGE);
    shuttleIcon->SetSize(67.0f, 85.0f);
    shuttleIcon->SetVisualState(TEV::Component::VS_PULSING, false);
    Add(Ptr<TEV::Component>(shuttleIcon.Get()), -20.0f, 20.0f);
}

void CampaignNode::RemoveShuttle()
{
    if (!shuttleIcon)
        return;
    shuttleIcon->RemoveFromParent();
    // Clearing the pointer matters as much as removing the icon: while it is set, the info window
    // offers the shuttle and ShowShuttleIcon adds no new one.
    shuttleIcon = nullptr;
}

}  // namespace KQ
