// The game's achievements screen over the main menu: a header with one tab per category and
// the total progress, and the category's achievements as rows with their picture, points,
// texts and progress, coloured by state (gold completed, blue begun, grey untouched).
// Opening it earns "first_achievements"; the analytics hear of it 3.5 seconds later.
#ifndef KQ_ACHIEVEMENTS_SCENE_H
#define KQ_ACHIEVEMENTS_SCENE_H

#include "TEV/TEVAchievementsScene.h"

#include "Kiln/KilnTimer.h"

namespace KQ {

// The views of one category's achievements.
class AchievAdapter : public TEV::AchievementsAdapter {
public:
    float GetAchievementViewHeight(float width) override;
    Ptr<TEV::Component> CreateAchievementView(TEV::Component* parent, float width, float height,
                                              const TEV::Achievement& achievement) override;

    // The text on a row's progress bar: the count, and the best result beside it when that is
    // higher (bestText, already formatted).
    static Kiln::String ProgressText(int progress, int bestProgress, int objectivesCount, const Kiln::String& bestText);
};

class AchievementsScene : public TEV::AchievementsScene {
public:
    // wideLayout: three columns and wide tabs, for landscape screens.
    explicit AchievementsScene(bool wideLayout);
    ~AchievementsScene() override;

    void Show() override;
    // The timer's callback.
    void SendAnalyticsEvent();

    const Kiln::Timer& GetAnalyticsTimer() const { return analyticsTimer; }

protected:
    Ptr<TEV::Component> CreateHeader() override;
    Ptr<TEV::Component> CreateTotalProgressBar(int completed, int total) override;
    Ptr<TEV::Component> CreateBody() override;
    Ptr<TEV::Component> CreateTabLabel(const Kiln::String& category, bool selected, int newCount, float width) override;
    Ptr<TEV::Component> CreateCloseButton() override;
    Ptr<TEV::AchievementsAdapter> CreateAchievementsAdapter() override;

private:
    Kiln::Timer analyticsTimer;
    bool wideLayout;
};

}  // namespace KQ

#endif
