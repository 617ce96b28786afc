// The campaign's variant of the framework's save dialog: the name typed becomes a campaign
// save (world, script variables) in the active profile's campaign save folder.
#ifndef KQ_CAMPAIGN_SAVE_SCENE_H
#define KQ_CAMPAIGN_SAVE_SCENE_H

#include "TEV/TEVSaveScene.h"

namespace KQ {

class CampaignSaveScene : public TEV::SaveScene {
public:
    CampaignSaveScene(const char* panelPicture, const char* savePicture, const char* closePicture,
                      const char* fontName);
    ~CampaignSaveScene() override;

    // A name that is not a plain file name is refused with a trace line (false).
    bool OnSave(const Kiln::String& name) override;
    // A file name of the save folder: not empty, no folder separator or drive, not "." or "..".
    static bool IsSaveName(const Kiln::String& name);
};

}  // namespace KQ

#endif
