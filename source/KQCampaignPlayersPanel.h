// The corner panel of the campaign map: the local player's avatar and credits.
#ifndef KQ_CAMPAIGN_PLAYERS_PANEL_H
#define KQ_CAMPAIGN_PLAYERS_PANEL_H

#include "TEV/TEVComponent.h"

#include <cstdint>

namespace TEV {
class BMLabel;
class MultiArea;
}  // namespace TEV

namespace KQ {

class Avatar;

class CampaignPlayersPanel : public TEV::Component {
public:
    CampaignPlayersPanel();
    ~CampaignPlayersPanel() override;

    // Shown as written, a minus sign included.
    void SetCredits(int n);

    Ptr<TEV::MultiArea> panelArea;
    Ptr<Avatar> avatar;
    Ptr<TEV::BMLabel> creditsLabel;
    int32_t shownCredits = 0;
};

}  // namespace KQ

#endif
