// The campaign's variant of the framework's load dialog: it lists the campaign saves of the
// active profile and loads the one picked as the running campaign.
#ifndef KQ_CAMPAIGN_LOAD_SCENE_H
#define KQ_CAMPAIGN_LOAD_SCENE_H

#include "TEV/TEVLoadScene.h"

namespace KQ {

class CampaignLoadScene : public TEV::LoadScene {
public:
    // The campaign save folder's world files; the pictures and font as the framework's.
    CampaignLoadScene(const char* panelPicture, const char* namePicture, const char* closePicture,
                      const char* fontName);
    ~CampaignLoadScene() override;

    void OnLoad(const Kiln::String& name) override;
};

}  // namespace KQ

#endif
