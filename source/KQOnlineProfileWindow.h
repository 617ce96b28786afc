// The game's card of an online user's profile: the framework's card with the avatar and the
// name lines moved, a bar of the achievements earned beside their count, and the favourite
// speeds as a row of game-type and speed pictures.
#ifndef KQ_ONLINE_PROFILE_WINDOW_H
#define KQ_ONLINE_PROFILE_WINDOW_H

#include "TEV/TEVUIOnlineProfileWindow.h"

#include "Kiln/KilnString.h"

#include <vector>

namespace KQ {

class ProgressBar;

class OnlineProfileWindow : public TEV::UIOnlineProfileWindow {
public:
    using TEV::UIOnlineProfileWindow::UIOnlineProfileWindow;

    void SetSize(float width, float height) override;

    // The markup of a list of favourite speeds, each picture the given height ("f": the
    // line's). An entry containing "true" is a real-time speed whose number follows its
    // first four characters; any other a turn-based one whose number follows its first five.
    static Kiln::String BuildSpeedMarkup(const std::vector<Kiln::String>& speeds, const char* height);

    // Null until details arrive, and while the layout lacks "ach_value".
    ProgressBar* GetAchievementsBar() const;

protected:
    void UpdateData() override;
    // The favourite speeds with pictures 150 high; empty for another game's profile.
    Kiln::String GetSpeedText() override;

private:
    // The name lines the gap right of the avatar's frame.
    void place(float gap);
    // This game's profile with a visible "fav_speed_val".
    bool showsSpeeds() const;
};

}  // namespace KQ

#endif
