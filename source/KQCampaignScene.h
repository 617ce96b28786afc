// The campaign map: the mode the campaign returns to.
#ifndef KQ_CAMPAIGN_SCENE_H
#define KQ_CAMPAIGN_SCENE_H

#include "KQModeScene.h"

namespace KQ {

class CampaignScene : public ModeScene {
public:
    CampaignScene();
    KILN_CLASS_NAME(TEV::Scene)
};

}  // namespace KQ

#endif
