// The achievements over the main menu: a dimmed screen with the title and how many of the
// achievements are completed. A tap or the back key closes it and lets the scene below go
// on. The menu makes it once and stops itself while it shows.
#ifndef KQ_ACHIEVEMENTS_SCENE_H
#define KQ_ACHIEVEMENTS_SCENE_H

#include "TEV/TEVScene.h"

namespace TEV {
class Area;
class BMLabel;
}  // namespace TEV

namespace KQ {

class AchievementsScene : public TEV::Scene {
public:
    // inGame: opened from a game's pause menu rather than from the main menu.
    explicit AchievementsScene(bool inGame);
    ~AchievementsScene() override;
    KILN_CLASS_NAME(TEV::Scene)

    void loadResources() override;
    void releaseResources() override;
    // Shows it with the progress of now; the analytics hear of it.
    void Show();
    void Hide();
    bool IsShown() const { return shown; }
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;
    bool OnBackButtonTapped() override;

    TEV::BMLabel* GetSummaryLabel() const { return summary.Get(); }

private:
    void showProgress();

    bool inGame;
    bool shown = false;
    Ptr<TEV::Area> dimLayer;
    Ptr<TEV::BMLabel> title;
    Ptr<TEV::BMLabel> summary;
};

}  // namespace KQ

#endif
