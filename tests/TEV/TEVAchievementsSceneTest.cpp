// The framework's achievements screen with plain stand-ins for the game's components: tabs
// by first appearance of their categories, the order inside a tab, tab changes by tap and
// swipe, refreshes on progress, and the new marks cleared on closing.
#include "PlatformFixture.h"
#include "TEVTestGame.h"

#include "TEV/TEVAchievement.h"
#include "TEV/TEVAchievements.h"
#include "TEV/TEVAchievementsScene.h"
#include "TEV/TEVArea.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The tests cast the scene's adapters to this type. That holds because
// PlainScene::CreateAchievementsAdapter makes no other kind.
class PlainAdapter : public TEV::AchievementsAdapter {
public:
    float GetAchievementViewHeight(float) override { return 120.0f; }
    Ptr<TEV::Component> CreateAchievementView(TEV::Component*, float width, float height,
                                              const TEV::Achievement&) override
    {
        Ptr<TEV::Component> view = new TEV::Component();
        view->SetSize(width, height);
        return view;
    }
    // Reads through GetCount and GetItem, so the names come in the order and with the filtering
    // that the adapter itself gives the list.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < GetCount(); ++i)
            out.push_back(GetItem(i)->name.c_str());
        return out;
    }
};

// Records what the framework asked for.
class PlainScene : public TEV::AchievementsScene {
public:
    // Grows with each label made and is not cleared when the tabs are rebuilt, so it equals the
    // plain list of tabs only after the first Show.
    std::vector<std::string> labelCategories;
    int labelsMade = 0;
    // Starts at -1 because 0 is a real answer: with nothing visible the bar is still asked for,
    // with 0 of 0.
    int barCompleted = -1;
    int barTotal = -1;

protected:
    Ptr<TEV::Component> CreateHeader() override { return sized(GetRoot()->GetWidth(), 300.0f); }
    Ptr<TEV::Component> CreateTotalProgressBar(int completed, int total) override
    {
        barCompleted = completed;
        barTotal = total;
        return sized(400.0f, 40.0f);
    }
    Ptr<TEV::Component> CreateBody() override { return sized(GetRoot()->GetWidth(), GetRoot()->GetHeight() - 300.0f); }
    // Each rebuild of the tab row asks for one label per tab, so labelsMade also counts rebuilds:
    // with two tabs it rises by 2 each time. The fixed width of 200 is what the layout check in
    // the first test reckons with.
    Ptr<TEV::Component> CreateTabLabel(const Kiln::String& category, bool, int, float) override
    {
        ++labelsMade;
        labelCategories.push_back(category.c_str());
        return sized(200.0f, 100.0f);
    }
    Ptr<TEV::Component> CreateCloseButton() override { return sized(90.0f, 85.0f); }
    Ptr<TEV::AchievementsAdapter> CreateAchievementsAdapter() override
    {
        return Ptr<TEV::AchievementsAdapter>(new PlainAdapter());
    }

private:
    static Ptr<TEV::Component> sized(float w, float h)
    {
        Ptr<TEV::Component> c = new TEV::Area(TEV::Area::BG_NONE);
        c->SetSize(w, h);
        return c;
    }
};

class AchievementsSceneTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, false});
        game = new TEV::test::TestGame(1536, 2048);
        achievements = new TEV::Achievements;
        game->AddDataProvider(achievements.Get());
        scene = new PlainScene;
        // The scene is added but not shown. Each test fills the provider first and then calls
        // Show, which builds the tabs from what is there.
        game->AddScene(scene.Get());
    }
    void TearDown() override
    {
        // Lets go from the top down: the scene, the provider's registration, the provider, the
        // game, and last the platform they all ran on.
        scene = nullptr;
        game->ClearScenes();
        game->EraseDataProvider(achievements.Get());
        achievements = nullptr;
        game = nullptr;
        PlatformFixture::TearDown();
    }
    // In structure-file order.
    Ptr<TEV::Achievement> add(const char* name, const char* category, int progress = 0)
    {
        // Every achievement has a target of 5, so a progress of 5 means completed while 0 and 2 do
        // not.
        Ptr<TEV::Achievement> a = new TEV::Achievement(achievements.Get(), Kiln::String(name), 5);
        a->category = Kiln::String(category);
        a->order = ++order;
        // Written straight to the field and not through SetProgress, so that preparing a test
        // reports no progress.
        a->progress = progress;
        achievements->AddLoadedAchievement(a);
        return a;
    }
    std::vector<std::string> tabs() const
    {
        std::vector<std::string> out;
        for (const Ptr<TEV::AchievementsAdapter>& adapter : scene->GetAdapters())
            out.push_back(adapter->GetCategoryName().c_str());
        return out;
    }
    // The start point is fixed and only the distance varies: a negative dx is a swipe to the left,
    // which asks for the next tab. The result says whether the scene took the gesture, not whether
    // the tab changed.
    bool swipe(float dx, float dy)
    {
        Kiln::SwipeGestureEvent event;
        event.startX = 500.0f;
        event.startY = 1000.0f;
        event.endX = 500.0f + dx;
        event.endY = 1000.0f + dy;
        return scene->ProcessGesture(scene->GetSwipeArea(), &event);
    }
    // The event carries no position; the component handed over alone decides what was tapped.
    bool tap(TEV::Component* on)
    {
        Kiln::TapGestureEvent event;
        return scene->ProcessGesture(on, &event);
    }

    Ptr<TEV::test::TestGame> game;
    Ptr<TEV::Achievements> achievements;
    Ptr<PlainScene> scene;
    int order = 0;
};

TEST_F(AchievementsSceneTest, TabsFollowTheFirstAppearanceOfTheirCategories)
{
    add("b1", "B");
    add("a1", "A");
    add("none", "");
    add("b2", "B");
    add("c1", "C");
    add("a2", "A", 5);
    // Added last and then made invisible, it must be missing from tab A and from the total: seven
    // are added and six are counted. The one completed is a2, with 5 of 5.
    Ptr<TEV::Achievement> unseen = add("a0", "A");
    unseen->invisible = true;
    scene->Show();
    EXPECT_EQ(tabs(), (std::vector<std::string>{"B", "A", "", "C"})) << "an empty category is a tab of its own";
    EXPECT_EQ(static_cast<PlainAdapter*>(scene->GetAdapters()[0].Get())->Names(),
              (std::vector<std::string>{"b1", "b2"}));
    EXPECT_EQ(static_cast<PlainAdapter*>(scene->GetAdapters()[1].Get())->Names(),
              (std::vector<std::string>{"a1", "a2"}))
        << "the invisible one is left out";
    EXPECT_EQ(scene->barCompleted, 1);
    EXPECT_EQ(scene->barTotal, 6);
    EXPECT_EQ(scene->GetList()->GetAdapter(), scene->GetAdapters()[0].Get());
    EXPECT_EQ(scene->labelCategories, (std::vector<std::string>{"B", "A", "", "C"}));
    // Four 200-unit labels centred in the root, bottoms on the header's bottom.
    const std::vector<Ptr<TEV::Component>>& labels = scene->GetTabLabels();
    ASSERT_EQ(labels.size(), 4u);
    // Four labels of 200 take 800, and half of what is left of the root's width lies before the
    // first. The fourth begins three widths, 600, after it.
    EXPECT_FLOAT_EQ(labels[0]->GetX(), (scene->GetRoot()->GetWidth() - 800.0f) * 0.5f);
    EXPECT_FLOAT_EQ(labels[3]->GetX(), labels[0]->GetX() + 600.0f);
    EXPECT_FLOAT_EQ(labels[0]->GetY() + labels[0]->GetHeight(), scene->GetHeader()->GetHeight());
    EXPECT_TRUE(scene->IsShown());
}

TEST_F(AchievementsSceneTest, WithNothingVisibleThereIsNoTab)
{
    add("hidden", "X")->invisible = true;
    scene->Show();
    EXPECT_TRUE(scene->GetAdapters().empty());
    EXPECT_TRUE(scene->GetTabLabels().empty());
    EXPECT_EQ(scene->GetList()->GetAdapter(), nullptr);
    EXPECT_EQ(scene->barCompleted, 0);
    EXPECT_EQ(scene->barTotal, 0);
}

TEST_F(AchievementsSceneTest, SwipesAndTapsChangeTabs)
{
    add("a", "A");
    add("b", "B");
    scene->Show();
    struct Case {
        const char* what;
        int from;
        float dx, dy;
        int to;
    };
    // The pairs of 79 and 81 enclose the shortest distance that counts as a swipe. The last case
    // is long enough across, but its 120 downwards outweighs the 100, so the tab stays.
    const Case cases[] = {
        {"79 to the left is too short", 0, -79.0f, 0.0f, 0},
        {"81 to the right on the first tab", 0, 81.0f, 0.0f, 0},
        {"81 to the left on the first of two", 0, -81.0f, 0.0f, 1},
        {"81 to the left on the last", 1, -81.0f, 0.0f, 1},
        {"81 to the right on the last", 1, 81.0f, 0.0f, 0},
        {"more down than across", 0, -100.0f, 120.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the tab back before each swipe, so that no case depends on where the one before it
        // ended.
        scene->SelectTab(c.from);
        EXPECT_TRUE(swipe(c.dx, c.dy)) << "every swipe on the list is taken";
        EXPECT_EQ(scene->GetCurrentTab(), c.to);
        EXPECT_EQ(scene->GetList()->GetAdapter(), scene->GetAdapters()[size_t(c.to)].Get());
    }

    scene->SelectTab(0);
    // Taken after the loop and the last SelectTab, whose own labels would otherwise be counted in
    // the checks below.
    int const made = scene->labelsMade;
    EXPECT_TRUE(tap(scene->GetTabLabels()[0].Get()));
    EXPECT_EQ(scene->labelsMade, made) << "the current tab is not rebuilt";
    EXPECT_TRUE(tap(scene->GetTabLabels()[1].Get()));
    EXPECT_EQ(scene->GetCurrentTab(), 1);
    EXPECT_EQ(scene->labelsMade, made + 2);

    // A progress event keeps the tab and tells the list.
    int const version = scene->GetAdapters()[1]->version;
    // The event is about "a", which belongs to the first tab, while the second is open. The open
    // tab's adapter must still get a higher version, and the row of two labels is built once more,
    // which makes four since the count was taken.
    Ptr<TEV::AchievEvent> event = new TEV::AchievEvent(achievements->GetAchievement(Kiln::String("a")));
    achievements->InvokeListeners(event.Get());
    EXPECT_EQ(scene->GetCurrentTab(), 1);
    EXPECT_GT(scene->GetAdapters()[1]->version, version);
    EXPECT_EQ(scene->labelsMade, made + 4);
}

TEST_F(AchievementsSceneTest, ClosingClearsTheNewMarksOfCompletedOnes)
{
    // Three of the four are completed with 5 of 5, each reaching the screen differently: shown,
    // invisible, or in a hidden category. Only "begun", with 2 of 5, may keep its mark.
    Ptr<TEV::Achievement> done = add("done", "A", 5);
    Ptr<TEV::Achievement> begun = add("begun", "A", 2);
    Ptr<TEV::Achievement> unseen = add("unseen", "A", 5);
    unseen->invisible = true;
    Ptr<TEV::Achievement> elsewhere = add("elsewhere", "H", 5);
    achievements->HideCategory(Kiln::String("H"));
    scene->Show();
    // The first press closes the screen and is used up by it. The second finds it closed and must
    // return false.
    EXPECT_TRUE(scene->OnBackButtonTapped());
    EXPECT_FALSE(scene->IsShown());
    EXPECT_FALSE(done->isNew);
    EXPECT_FALSE(unseen->isNew) << "invisible ones too";
    EXPECT_FALSE(elsewhere->isNew) << "hidden categories too";
    EXPECT_TRUE(begun->isNew);
    EXPECT_FALSE(scene->OnBackButtonTapped()) << "a closed screen leaves the back key to others";

    // A closed scene can be shown again; this second round closes it by its button instead of the
    // back key.
    scene->Show();
    EXPECT_TRUE(tap(scene->GetCloseButton()));
    EXPECT_FALSE(scene->IsShown());
}

}  // namespace
