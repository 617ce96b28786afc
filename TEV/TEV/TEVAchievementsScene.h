// The framework's screen of achievements over the current scene: a tab per category in the
// order the categories first appear in the structure file, the selected category's
// achievements in a list, a total-progress bar, a header and a close button. The game's
// subclass makes every visible component (the six Create operations) and the views of the
// achievements (its adapter). The scene is a listener of the achievements provider, from
// its first Show on, and refreshes its tabs and list on every progress event.
#ifndef TEV_ACHIEVEMENTS_SCENE_H
#define TEV_ACHIEVEMENTS_SCENE_H

#include "TEV/TEVScene.h"
#include "TEV/UI/TEVDataAdapter.h"
#include "TEV/UI/TEVListView.h"

#include "Kiln/KilnDataListener.h"

#include <vector>

namespace TEV {

class Achievement;
class Area;

// By position in the structure file.
struct AchievementOrderComparator {
    bool operator()(const Ptr<Achievement>& a, const Ptr<Achievement>& b) const;
};

// The achievements of one category, in display order.
class AchievementsAdapter : public DataAdapter {
public:
    ~AchievementsAdapter() override;
    int GetCount() const override;
    // The achievement object's identity.
    uint64_t GetItemID(int index) const override;
    // Completed ones still marked new.
    virtual int GetNewCount() const;
    virtual float GetAchievementViewHeight(float width) = 0;
    virtual Ptr<Component> CreateAchievementView(Component* parent, float width, float height,
                                                 const Achievement& achievement) = 0;

    // Null outside the range.
    Achievement* GetItem(int index) const;
    // Keeps the order and tells the list.
    void AddAchiev(Ptr<Achievement> achievement);
    // The first achievement's; empty without one.
    Kiln::String GetCategoryName() const;

protected:
    std::vector<Ptr<Achievement>> achievements;
};

class AchievementList : public ListView {
public:
    explicit AchievementList(const Config& config);
    Ptr<Component> CreateItemComponent(int index, float width, float height, Component* recycled) const override;
    void DetermineDisplayedSizes(float itemCrossSize) override;
};

class AchievementsScene : public Scene, public Kiln::DataListener {
public:
    AchievementsScene();
    ~AchievementsScene() override;
    KILN_CLASS_NAME(Scene)

    void loadResources() override;
    bool IsFullscreenOpaque() const override;
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;
    bool OnBackButtonTapped() override;
    void OnScreenSizeChanged(const Kiln::VirtualScreen& screen) override;
    void ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider* provider) override;
    // The total bar, the tabs and the close button: opening the screen earns an achievement
    // whose banner would hide them.
    void GetNoticeKeepOut(std::vector<Component*>& out) override;

    // Fills the tabs from the provider's visible achievements and fades in on the first.
    virtual void Show();
    // Fades out and clears the new marks of every completed achievement.
    virtual void Hide();
    virtual void SelectTab(int index);

    bool IsShown() const { return shown; }
    int GetCurrentTab() const { return currentTab; }
    const std::vector<Ptr<Component>>& GetTabLabels() const { return tabLabels; }
    const std::vector<Ptr<AchievementsAdapter>>& GetAdapters() const { return adapters; }
    AchievementList* GetList() const { return list.Get(); }
    Area* GetSwipeArea() const { return swipeArea.Get(); }
    Component* GetHeader() const { return header.Get(); }
    Component* GetBody() const { return body.Get(); }
    Component* GetCloseButton() const { return closeButton.Get(); }
    Component* GetTotalProgressBar() const { return totalProgressBar.Get(); }
    const ListView::Config& GetListConfig() const { return listConfig; }

protected:
    virtual Ptr<Component> CreateHeader() = 0;
    // Null: no bar.
    virtual Ptr<Component> CreateTotalProgressBar(int completed, int total) = 0;
    virtual Ptr<Component> CreateBody() = 0;
    virtual Ptr<Component> CreateTabLabel(const Kiln::String& category, bool selected, int newCount, float width) = 0;
    virtual Ptr<Component> CreateCloseButton() = 0;
    virtual Ptr<AchievementsAdapter> CreateAchievementsAdapter() = 0;

    Ptr<Area> background;
    Ptr<Component> header;
    Ptr<Component> body;
    Ptr<Component> closeButton;
    Ptr<Component> totalProgressBar;
    std::vector<Ptr<Component>> tabLabels;
    ListView::Config listConfig;
    float listTop = 0.0f;
    Ptr<AchievementList> list;
    Ptr<Area> swipeArea;
    int currentTab = 0;
    std::vector<Ptr<AchievementsAdapter>> adapters;
    bool shown = false;
    float screenWidth = 0.0f;
    float screenHeight = 0.0f;
    // Wider than 1.4 : 1.
    bool wide = false;

private:
    // The total bar made again from the provider's counts, in place of the old one.
    void placeTotalProgressBar();
};

}  // namespace TEV

#endif
