// The overlay that shows and edits a profile over the main menu. Its style says how it
// opens: 0 made but hidden (the menu keeps one for the active profile), 3 the first start's
// overlay over the new default profile. So far it only keeps its menu, style and profile:
// the editor's window and its other styles come with the profile screens.
#ifndef KQ_UPDATE_PROFILE_SCENE_H
#define KQ_UPDATE_PROFILE_SCENE_H

#include "TEV/TEVScene.h"

#include <cstdint>

namespace TEV {
class Profile;
}

namespace KQ {

class MainMenuScene;

class UpdateProfileScene : public TEV::Scene {
public:
    enum Style : int32_t { STYLE_HIDDEN = 0, STYLE_FIRST_START = 3 };

    UpdateProfileScene(MainMenuScene* menu, int style);
    ~UpdateProfileScene() override;
    KILN_CLASS_NAME(TEV::Scene)

    // Hidden: nothing is drawn and no touch is taken until the editor's window exists.
    void loadResources() override;
    void SetProfile(Ptr<TEV::Profile> value);
    TEV::Profile* GetProfile() const { return profile.Get(); }
    int GetStyle() const { return style; }
    MainMenuScene* GetMenu() const { return menu; }

private:
    // The menu owns the overlay, not the other way round.
    MainMenuScene* menu;
    int style;
    Ptr<TEV::Profile> profile;
};

}  // namespace KQ

#endif
