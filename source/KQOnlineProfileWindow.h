// The game's card of an online user's profile: the framework's card with a bar of the
// achievements earned beside their count, and the favourite speeds drawn with the pictures
// the create-session dialog shows for them.
#ifndef KQ_ONLINE_PROFILE_WINDOW_H
#define KQ_ONLINE_PROFILE_WINDOW_H

#include "TEV/TEVProgressBar.h"
#include "TEV/TEVUIOnlineProfileWindow.h"

namespace KQ {

class OnlineProfileWindow : public TEV::UIOnlineProfileWindow {
public:
    using TEV::UIOnlineProfileWindow::UIOnlineProfileWindow;

    void SetSize(float width, float height) override;

    // A favourite speed as the details list it: "true" (live) or "false" (turn-based), then
    // the speed's index in the create-session dialog's list of that kind. The picture that
    // list shows for it; empty for anything else.
    static Kiln::String GetSpeedImage(const Kiln::String& entry);

    // Null while the layout lacks "ach_value".
    TEV::ProgressBar* GetAchievementsBar() const { return achievementsBar.Get(); }
    // Null until details with a speed that has a picture arrive.
    TEV::Component* GetSpeedPictures() const { return speedPictures.Get(); }

protected:
    void CreateExtraComponents() override;
    void UpdateData() override;
    // The speeds without a picture (another game's), live ones marked, one after another.
    Kiln::String GetSpeedText() override;

private:
    // The bar and the pictures fitted to their widgets' present sizes.
    void placeExtras();

    Ptr<TEV::ProgressBar> achievementsBar;
    Ptr<TEV::Component> speedPictures;
};

}  // namespace KQ

#endif
