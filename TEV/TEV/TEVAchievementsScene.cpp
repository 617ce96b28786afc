/*
 * Shows the visible achievements on a full-screen scene, one tab per category, with a scrolling
 * list and a bar for the total progress. Show reads the provider afresh and groups the
 * achievements into one adapter per category; SelectTab then builds the tab labels and hands the
 * chosen adapter to the list. Taps, swipes and data events lead back into SelectTab, so adapters,
 * labels and currentTab have to stay in step. loadResources must have built the components before
 * Show can do anything, and Hide is what marks completed achievements as seen.
 */
#include "TEV/TEVAchievementsScene.h"

#include "TEV/TEVAchievement.h"
#include "TEV/TEVAchievements.h"
#include "TEV/TEVArea.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace TEV {

KILN_DEFINE_CLASS_NAME(AchievementsScene, "TEV::AchievementsScene");

namespace AchievementsSceneLayout {
// A shorter horizontal swipe is taken for a scroll of the list.
constexpr float kTabSwipe = 80.0f;
constexpr int kTabLayer = 5;
}  // namespace AchievementsSceneLayout

namespace {

// Keeps the default group current for the lifetime and puts the previous one back.
class DefaultGroup {
public:
    // Without a resource manager both constructor and destructor do nothing. Guards may nest:
    // SelectTab called from Show saves and restores the default group, and the outer guard then
    // brings back the group from before Show.
    DefaultGroup() : resources(Kiln::Singleton<Kiln::ResourceManager>::GetIfAny())
    {
        if (resources) {
            previous = resources->GetCurrentGroup();
            resources->SetCurrentGroup(Kiln::RG_DEFAULT);
        }
    }
    ~DefaultGroup()
    {
        if (resources)
            resources->SetCurrentGroup(previous);
    }
    // A copy would put the previous group back a second time, possibly after another group had
    // been made current.
    DefaultGroup(const DefaultGroup&) = delete;
    DefaultGroup& operator=(const DefaultGroup&) = delete;

private:
    Kiln::ResourceManager* resources;
    Kiln::ResourceGroup previous = Kiln::RG_DEFAULT;
};

}  // namespace

bool AchievementOrderComparator::operator()(const Ptr<Achievement>& a, const Ptr<Achievement>& b) const
{
    // Has to stay a strict less-than: the standard sorts need equal positions to compare false
    // both ways. Neither pointer may be null, which AddAchiev ensures for the adapters.
    return a->order < b->order;
}

// ---- AchievementsAdapter ----------------------------------------------------------------

AchievementsAdapter::~AchievementsAdapter() = default;

int AchievementsAdapter::GetCount() const
{
    return int(achievements.size());
}

uint64_t AchievementsAdapter::GetItemID(int index) const
{
    // The achievement's address serves as the id, so a row keeps its id when a later insertion
    // moves it to another index. An index out of range gives 0.
    return uint64_t(reinterpret_cast<uintptr_t>(GetItem(index)));
}

int AchievementsAdapter::GetNewCount() const
{
    return int(std::count_if(achievements.begin(), achievements.end(),
                             [](const Ptr<Achievement>& a) { return a->IsCompleted() && a->isNew; }));
}

Achievement* AchievementsAdapter::GetItem(int index) const
{
    return index >= 0 && size_t(index) < achievements.size() ? achievements[size_t(index)].Get() : nullptr;
}

// Sorts again after each insertion. With positions 10 and 30 present, a new 10 lands between them,
// behind the earlier 10. The version goes up because the rows have changed.
void AchievementsAdapter::AddAchiev(Ptr<Achievement> achievement)
{
    if (!achievement)
        return;
    achievements.push_back(std::move(achievement));
    // Stable, so that equal positions keep the order they came in.
    std::stable_sort(achievements.begin(), achievements.end(), AchievementOrderComparator());
    ++version;
}

Kiln::String AchievementsAdapter::GetCategoryName() const
{
    // The first achievement speaks for the whole adapter, which holds as long as one category is
    // put into each, as Show does.
    return achievements.empty() ? Kiln::String() : achievements.front()->category;
}

// ---- AchievementList --------------------------------------------------------------------

AchievementList::AchievementList(const Config& config) : ListView(config) {}

Ptr<Component> AchievementList::CreateItemComponent(int index, float width, float height, Component*) const
{
    // The cast relies on the list being given no other kind of adapter; SelectTab takes them from
    // the scene's own adapters.
    auto* adapter = static_cast<AchievementsAdapter*>(GetAdapter());
    Achievement* achievement = adapter ? adapter->GetItem(index) : nullptr;
    if (!achievement)
        return nullptr;
    return adapter->CreateAchievementView(const_cast<AchievementList*>(this), width, height, *achievement);
}

void AchievementList::DetermineDisplayedSizes(float itemCrossSize)
{
    auto* adapter = static_cast<AchievementsAdapter*>(GetAdapter());
    if (!adapter)
        return;
    // All rows get the same size, with the height worked out by the adapter from the width of a
    // column.
    for (DisplayedView& view : GetDisplayedViews())
        view.size = CIwFVec2{itemCrossSize, adapter->GetAchievementViewHeight(itemCrossSize)};
}

// ---- AchievementsScene ------------------------------------------------------------------

AchievementsScene::AchievementsScene()
{
    listConfig.edgeEffect = 1;
    listConfig.orientation = ListView::ORIENTATION_VERTICAL;
    listConfig.flags = 8;
    listConfig.columns = 2;
    listConfig.minimalItemSize = 100.0f;
    listConfig.leadingPadding = 0.0f;
    listConfig.trailingPadding = 0.0f;
    listConfig.margin = 20.0f;
    listConfig.rowSpacing = 5.0f;
    listConfig.itemSpacing = 5.0f;
    listConfig.keepMargin = 100.0f;
}

AchievementsScene::~AchievementsScene() = default;

void AchievementsScene::loadResources()
{
    DefaultGroup const group;
    Scene::loadResources();
    Component* root = GetRoot();
    screenWidth = root->GetWidth();
    screenHeight = root->GetHeight();
    // The height test avoids a division by zero. For example, 960 by 640 gives 1.5 and counts as
    // wide, while 1024 by 768 gives about 1.33 and does not.
    wide = screenHeight > 0.0f && screenWidth / screenHeight > 1.4f;

    background = new Area(Area::BG_NONE);
    background->SetSize(screenWidth, screenHeight);
    root->Add(Ptr<Component>(background.Get()));

    header = CreateHeader();
    header->SetPosition(0.0f, 0.0f);
    root->Add(header);
    body = CreateBody();
    // The header must exist by now, since its height decides where the body starts; the list in
    // turn takes what the body leaves below listTop.
    body->SetPosition(0.0f, header->GetHeight());
    root->Add(body);

    list = new AchievementList(listConfig);
    list->SetPosition(0.0f, listTop);
    list->SetSize(body->GetWidth(), body->GetHeight() - listTop);
    body->Add(Ptr<Component>(list.Get()));

    swipeArea = new Area(Area::BG_NONE);
    swipeArea->AcceptSwipe(false);
    // The list's position is relative to the body, but this area hangs on the root, so both
    // offsets are added. With a header 90 high and listTop at 20, it starts at 110.
    swipeArea->SetPosition(body->GetX() + list->GetX(), body->GetY() + list->GetY());
    swipeArea->SetSize(list->GetWidth(), list->GetHeight());
    root->Add(Ptr<Component>(swipeArea.Get()));

    closeButton = CreateCloseButton();
    closeButton->AcceptTap(false);
    root->Add(closeButton);
}

void AchievementsScene::Show()
{
    Component* root = GetRoot();
    // Nothing to show before the scene has its components.
    if (!root || !header)
        return;
    ResumeInput();
    DefaultGroup const group;
    {
        if (Kiln::AnimTimeline* timeline = root->GetTimeline())
            timeline->ClearAnimations();
        root->SetVisible(true);
        // The alpha is 0 before the animation begins and 255 before its keyframe, which makes the
        // scene fade in. Hide sets its values the other way round.
        root->SetModelAlpha(0);
        root->BeginAnimation();
        root->SetModelAlpha(255);
        root->AddAnimationKeyframe(nullptr, Component::ANIM_DURATION, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE, true);
    }

    Achievements* provider = GetAchievements();
    // Registering twice is ignored: the provider may have been made after this scene.
    if (provider)
        provider->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(this));
    std::vector<Ptr<Achievement>> const visible =
        provider ? provider->GetVisibleAchievementsList() : std::vector<Ptr<Achievement>>();
    adapters.clear();
    for (const Ptr<Achievement>& achievement : visible) {
        // The same test is used for the total progress, so the tabs and the bar count the same
        // achievements.
        if (!achievement->IsVisible())
            continue;
        auto const same = std::find_if(adapters.begin(), adapters.end(), [&](const Ptr<AchievementsAdapter>& a) {
            return a->GetCategoryName() == achievement->category;
        });
        if (same != adapters.end()) {
            (*same)->AddAchiev(achievement);
        } else if (Ptr<AchievementsAdapter> adapter = CreateAchievementsAdapter()) {
            // Filled before it joins the others, so no adapter here is empty and each one has a
            // category name to be matched by. Tabs therefore follow the order in which categories
            // first appear in the provider's list.
            adapter->AddAchiev(achievement);
            adapters.push_back(adapter);
        }
    }
    placeTotalProgressBar();
    SelectTab(0);
    shown = true;
}

// Counts from the provider rather than the adapters, so the bar covers all tabs and is current
// even between two calls of Show. With 12 visible achievements, 5 of them completed, the new bar
// is made for 5 of 12; without a provider, for 0 of 0.
void AchievementsScene::placeTotalProgressBar()
{
    Component* root = GetRoot();
    Achievements* provider = GetAchievements();
    if (!root)
        return;
    int total = 0;
    int completed = 0;
    if (provider)
        for (const Ptr<Achievement>& achievement : provider->GetVisibleAchievementsList())
            if (achievement && achievement->IsVisible()) {
                ++total;
                completed += achievement->IsCompleted() ? 1 : 0;
            }
    if (totalProgressBar)
        totalProgressBar->RemoveFromParent();
    totalProgressBar = CreateTotalProgressBar(completed, total);
    if (totalProgressBar)
        root->Add(totalProgressBar);
}

// Rebuilds the labels even for the tab already chosen, which is how new counts reach them after a
// data event. An index without an adapter, such as 0 when nothing is visible, leaves the list with
// no adapter.
void AchievementsScene::SelectTab(int index)
{
    DefaultGroup const group;
    currentTab = index;
    if (list)
        list->SetAdapterInternal(nullptr);
    for (const Ptr<Component>& label : tabLabels)
        label->RemoveFromParent();
    tabLabels.clear();
    Component* root = GetRoot();
    if (!root || !header)
        return;
    float const share = adapters.empty() ? root->GetWidth() : root->GetWidth() / float(adapters.size());
    float sum = 0.0f;
    for (size_t i = 0; i < adapters.size(); ++i) {
        const Ptr<AchievementsAdapter>& adapter = adapters[i];
        Ptr<Component> label =
            CreateTabLabel(adapter->GetCategoryName(), int(i) == index, adapter->GetNewCount(), share);
        if (!label)
            continue;
        label->AcceptTap(false);
        sum += label->GetWidth();
        tabLabels.push_back(label);
    }
    // The labels' real widths are summed, as they may differ from the share offered, and the row
    // is centred. On a width of 960, three labels of 200 sum to 600 and start at 180, 380 and 580.
    float x = (root->GetWidth() - sum) * 0.5f;
    for (const Ptr<Component>& label : tabLabels) {
        label->SetDrawLayer(AchievementsSceneLayout::kTabLayer);
        label->SetAnimLayer(AchievementsSceneLayout::kTabLayer);
        label->SetPosition(x, header->GetHeight() - label->GetHeight());
        header->Add(label);
        x += label->GetWidth();
    }
    if (list && index >= 0 && size_t(index) < adapters.size())
        list->SetAdapterInternal(adapters[size_t(index)].Get());
}

void AchievementsScene::Hide()
{
    // Cleared first, so that a data event set off by the steps below no longer replaces the
    // progress bar.
    shown = false;
    if (Kiln::BaseGame* game = Kiln::GetGame())
        if (Ptr<Kiln::BaseScene> below = game->GetMainScene(); below && below.Get() != this)
            below->Play();
    if (Component* root = GetRoot()) {
        if (Kiln::AnimTimeline* timeline = root->GetTimeline())
            timeline->ClearAnimations();
        root->BeginAnimation();
        root->SetVisible(false);
        root->SetModelAlpha(0);
        root->AddAnimationKeyframe(nullptr, Component::ANIM_DURATION, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE, true);
    }
    // Hidden categories and invisible ones too: the player has had the banner for them.
    if (Achievements* provider = GetAchievements()) {
        // A copy of the map, so the loop does not depend on what SetNew may cause in the provider.
        std::map<Kiln::String, Ptr<Achievement>> const all = provider->GetAchievementsByName();
        for (const auto& [name, achievement] : all)
            if (achievement->IsCompleted())
                achievement->SetNew(false);
    }
    PauseInput();
}

bool AchievementsScene::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    if (event && event->Is(Kiln::TapGestureEvent::CLASS_NAME)) {
        if (closeButton && accepter == closeButton.Get()) {
            Hide();
            return true;
        }
        for (size_t i = 0; i < tabLabels.size(); ++i)
            if (accepter == tabLabels[i].Get()) {
                if (int(i) != currentTab)
                    SelectTab(int(i));
                // Returning at once matters: SelectTab has replaced tabLabels, the very list this
                // loop walks through. A tap on the current tab is used up without rebuilding
                // anything.
                return true;
            }
    }
    if (event && event->Is(Kiln::SwipeGestureEvent::CLASS_NAME) && swipeArea && accepter == swipeArea.Get()) {
        auto const* swipe = static_cast<const Kiln::SwipeGestureEvent*>(event);
        float const dx = swipe->endX - swipe->startX;
        float const dy = swipe->endY - swipe->startY;
        // Only a mainly horizontal swipe changes the tab. From tab 0 of 3, dx of -100 with dy of
        // 10 opens tab 1; dx of -60 is too short, and dx of 100 finds no tab before the first. The
        // swipe counts as handled in each case.
        if (std::fabs(dx) > std::fabs(dy)) {
            if (dx > AchievementsSceneLayout::kTabSwipe && currentTab > 0)
                SelectTab(currentTab - 1);
            else if (dx < -AchievementsSceneLayout::kTabSwipe && currentTab + 1 < int(adapters.size()))
                SelectTab(currentTab + 1);
        }
        return true;
    }
    return Scene::ProcessGesture(accepter, event);
}

// Does not look at the event's achievement, so an event for the whole list, which carries none, is
// handled the same way. The grouping stays as Show made it; an achievement that has just become
// visible gets its row at the next Show.
void AchievementsScene::ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider*)
{
    if (!event || !event->Is(AchievEvent::CLASS_NAME))
        return;
    for (const Ptr<AchievementsAdapter>& adapter : adapters)
        ++adapter->version;
    // The count of completed ones may have changed with the event.
    if (shown) {
        DefaultGroup const group;
        placeTotalProgressBar();
    }
    SelectTab(currentTab);
}

// Adds to the list without clearing it. Parts not created yet are left out, so it may be called
// before the scene is loaded.
void AchievementsScene::GetNoticeKeepOut(std::vector<Component*>& out)
{
    // The rows too: the player reads them when the screen opens.
    for (Component* entry : {totalProgressBar.Get(), closeButton.Get(), body.Get()})
        if (entry)
            out.push_back(entry);
    for (const Ptr<Component>& tab : tabLabels)
        if (tab)
            out.push_back(tab.Get());
}

bool AchievementsScene::OnBackButtonTapped()
{
    // A hidden scene reports the button as not handled, so it does not use up a tap meant for
    // another screen.
    if (!shown)
        return false;
    Hide();
    return true;
}

bool AchievementsScene::IsFullscreenOpaque() const
{
    Component* root = GetRoot();
    return root && root->modelValues.colour.a == 255;
}

void AchievementsScene::OnScreenSizeChanged(const Kiln::VirtualScreen& screen)
{
    Scene::OnScreenSizeChanged(screen);
    // The size can change before loadResources has made the background.
    if (background && GetRoot())
        background->SetSize(GetRoot()->GetWidth(), GetRoot()->GetHeight());
}

}  // namespace TEV
