/*
 * Builds the corner panel from a background picture, the local player's avatar and a credits
 * label, all put on draw and animation layer 4. The constructor does all the building, and
 * SetCredits later changes only the number and its label.
 */
#include "KQCampaignPlayersPanel.h"

#include "KQAvatar.h"
#include "KQGame.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVMultiArea.h"

#include <cmath>

namespace KQ {

CampaignPlayersPanel::CampaignPlayersPanel()
{
    panelArea = new TEV::MultiArea("campaign/campaignMap/playerspanel.psd");
    if (TEV::Area* panel = panelArea->GetArea("panel")) {
        panel->SetDrawLayer(4);
        panel->SetAnimLayer(4);
    }
    panelArea->SetAreaVisibility(Kiln::String("frame"), false);
    panelArea->SetSize(629.0f, 226.0f);
    // The component takes the size of the picture's panel part, cut to whole units: 180.7 becomes
    // 180. Without that part no size is set here.
    if (TEV::Area* panel = panelArea->GetArea("panel"))
        SetSize(std::trunc(panel->GetWidth()), std::trunc(panel->GetHeight()));
    Add(Ptr<TEV::Component>(panelArea.Get()));

    avatar = new Avatar;
    // Without a game the avatar gets neither colour nor picture file.
    if (Game* game = GetZUDeze()) {
        PlayerStartInfo const me = game->GetThisPlayerStartInfo();
        // front() on an empty list is undefined, so a player without preferred colours keeps the
        // avatar's own.
        if (!me.preferredColors.empty())
            avatar->SetAvatarColor(Kiln::Color(me.preferredColors.front()));
        avatar->SetAvatarFile(me.avatarFile);
    }
    avatar->SetDrawLayer(4);
    avatar->SetAnimLayer(4);
    avatar->SetSize(220.0f, 220.0f);
    Add(Ptr<TEV::Component>(avatar.Get()), 110.0f, 0.0f);

    creditsLabel = new TEV::BMLabel("fonts/amorpheus.fnt", 0.0f, 0.0f, 155.0f, 94.0f, "0", false);
    creditsLabel->SetColor(0, 174, 239, 255);
    creditsLabel->SetFontSize2Scale(77);
    creditsLabel->SetHAlign(Kiln::TextStyle::HALIGN_RIGHT);
    creditsLabel->SetVAlign(Kiln::TextStyle::VALIGN_BOTTOM);
    creditsLabel->SetDrawLayer(4);
    creditsLabel->SetAnimLayer(4);
    Add(Ptr<TEV::Component>(creditsLabel.Get()), 367.0f, 64.0f);
    creditsLabel->SetTextAutoresizing(true);
}

CampaignPlayersPanel::~CampaignPlayersPanel() = default;

void CampaignPlayersPanel::SetCredits(int n)
{
    shownCredits = n;
    creditsLabel->SetText(Kiln::String::Format("%d", n).c_str());
}

}  // namespace KQ
