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
    // rowScale: how much larger than in the narrow layout each row is drawn.
    explicit AchievAdapter(float rowScale = 1.0f);
    float GetAchievementViewHeight(float width) override;
    Ptr<TEV::Component> CreateAchievementView(TEV::Component* parent, float width, float height,
                                              const TEV::Achievement& achievement) override;

    // The text on a row's progress bar: the count, and the best result beside it when that is
    // higher (bestText, already formatted).
    static Kiln::String ProgressText(int progress, int bestProgress, int objectivesCount, const Kiln::String& bestText);

private:
    float rowScale;
};

class AchievementsScene : public TEV::AchievementsScene {
public:
    // wideLayout: two columns of larger rows and wide tabs, for landscape screens, whose
    // units are drawn smaller than a portrait screen's on the same window.
    explicit AchievementsScene(bool wideLayout);
    static constexpr float kWideScale = 4.0f / 3.0f;
    ~AchievementsScene() override;

    void Show() override;
    // The timer's callback.
    void SendAnalyticsEvent();

    const Kiln::Timer& GetAnalyticsTimer() const { return analyticsTimer; }
    // The screen's title: a banner may lie over it, as over nothing else of the screen.
    void GetNoticeHeadings(std::vector<TEV::Component*>& out) override;
    TEV::Component* GetTitle() const { return title.Get(); }

protected:
    Ptr<TEV::Component> CreateHeader() override;
    Ptr<TEV::Component> CreateTotalProgressBar(int completed, int total) override;
    Ptr<TEV::Component> CreateBody() override;
    Ptr<TEV::Component> CreateTabLabel(const Kiln::String& category, bool selected, int newCount, float width) override;
    Ptr<TEV::Component> CreateCloseButton() override;
    Ptr<TEV::AchievementsAdapter> CreateAchievementsAdapter() override;

private:
    // The total bar's top and the header band's height: the band holds the title and, over
    // it, an unlock banner at the size it has on this screen, clear of the bar and the tabs.
    float barTop() const;
    float headerHeight() const;

    Kiln::Timer analyticsTimer;
    bool wideLayout;
    Ptr<TEV::Component> title;
};

}  // namespace KQ

#endif
