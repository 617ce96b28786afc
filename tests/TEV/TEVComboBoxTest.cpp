// The first-generation combo boxes driven as their owning scene drives them: synthesised
// taps open nothing on their own, choose entries of the open list and fold it; drags move the
// list through the scene's drag; the list's size limits, layers and fold animation.
#include "../Kiln/KilnTextTestSupport.h"
#include "TEVTestGame.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVButton.h"
#include "TEV/TEVComboBox.h"
#include "TEV/TEVScene.h"
#include "TEV/TEVScrollArea.h"
#include "TEV/TEVTextScrollArea.h"
#include "TEV/TEVUIManager.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnResFontFT.h"

#include "s3eFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TEV::ComboBox;
using TEV::ComboBoxText;

// Heads of 300 x 60 named after the chosen item ("none" at first). Init runs in the
// subclass's own constructor, where its OnItemSelected is already the one called.
class NamedHeadCombo : public ComboBox {
public:
    NamedHeadCombo() = default;
    NamedHeadCombo(TEV::Scene* scene, const Kiln::String& name, const std::vector<Ptr<TEV::Component>>& all)
    {
        Init(scene, name, all);
    }
    Ptr<TEV::Component> OnItemSelected(Ptr<TEV::Component> item) override
    {
        Ptr<TEV::Component> shown = TEV::test::Box(0, 0, 300, 60);
        shown->SetName(item ? item->GetName() : Kiln::String("none"));
        return shown;
    }
};

std::vector<Ptr<TEV::Component>> items(int n, float height)
{
    std::vector<Ptr<TEV::Component>> all;
    for (int i = 0; i < n; ++i) {
        all.push_back(TEV::test::Box(0, 0, 300, height));
        all.back()->SetName(Kiln::String(("item" + std::to_string(i)).c_str()));
    }
    return all;
}

class ComboBoxTest : public texttest::TextDrawFixture {
protected:
    void SetUp() override
    {
        texttest::TextDrawFixture::SetUp();
        if (HasFatalFailure())
            return;
        s3eFileReadConfig();
        texttest::manager().Add(Kiln::ResFontFT::Create("combofont", false)->AddFont("fonts/Roboto_Medium.ttf", 32, 0));
        game = new TEV::test::TestGame;
        TEV::BMLabel::Init();
        oldFont = TEV::UIManager::Get()->defaultFont;
        TEV::UIManager::Get()->defaultFont = "#combofont";
        scene = new TEV::Scene;
        game->AddScene(scene.Get());
        scene->GetRoot()->SetSize(1000, 1000);
    }
    void TearDown() override
    {
        combo = nullptr;
        text = nullptr;
        if (game)
            game->ClearScenes();
        scene = nullptr;
        if (TEV::UIManager::Get())
            TEV::UIManager::Get()->defaultFont = oldFont;
        TEV::BMLabel::Terminate();
        game = nullptr;
        texttest::TextDrawFixture::TearDown();
    }
    void makeCombo(int n, float height)
    {
        combo = new NamedHeadCombo(scene.Get(), "combo", items(n, height));
        scene->GetRoot()->Add(combo);
        frames(1);
    }
    // Long enough for a fold or unfold to finish.
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            TEV::test::RunFrame(scene->GetRoot(), 16);
    }
    template <class Combo>
    bool tap(Combo* box, float x, float y)
    {
        Kiln::TapGestureEvent event;
        event.Set(x, y);
        return box->ProcessGesture(&event);
    }
    std::string headName() const { return combo->GetHead() ? combo->GetHead()->GetName().c_str() : "(null)"; }

    Ptr<TEV::test::TestGame> game;
    Ptr<TEV::Scene> scene;
    Ptr<NamedHeadCombo> combo;
    Ptr<ComboBoxText> text;
    const char* oldFont = nullptr;
};

TEST_F(ComboBoxTest, ListIsSizedFromTheItemsWithinItsLimitAndStartsFoldedAboveTheBox)
{
    struct Case {
        int count;
        float itemHeight;
        float listHeight;
    };
    for (const Case c : {Case{20, 80, 1200}, Case{3, 80, 240}, Case{15, 80, 1200}, Case{1, 50, 50}}) {
        SCOPED_TRACE(c.count);
        combo = new NamedHeadCombo(scene.Get(), "combo", items(c.count, c.itemHeight));
        TEV::ScrollArea* list = combo->GetList();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetWidth(), 300.0f);
        EXPECT_EQ(list->GetHeight(), c.listHeight);
        EXPECT_EQ(list->GetScrollItemsCount(), c.count);
        EXPECT_EQ(list->GetY(), 60.0f);
        EXPECT_EQ(combo->GetWidth(), 300.0f);
        EXPECT_EQ(combo->GetHeight(), 60.0f + c.listHeight);
        EXPECT_TRUE(combo->IsListHidden());
        EXPECT_FALSE(list->IsVisible());
        EXPECT_EQ(combo->GetSelectedIndex(), 0);
        EXPECT_EQ(headName(), "none");
        EXPECT_EQ(combo->GetHead()->GetParent(), combo.Get());
    }
    // The list draws and animates on the layer above the box.
    combo = new NamedHeadCombo;
    combo->SetDrawLayer(4);
    combo->Init(scene.Get(), "", items(2, 80));
    EXPECT_EQ(combo->GetList()->GetOwnDrawLayer(), 5);
    EXPECT_EQ(combo->GetList()->GetOwnAnimLayer(), 5);

    // A box without items has an empty list instead of reading a first item.
    combo = new NamedHeadCombo(scene.Get(), "empty", {});
    EXPECT_EQ(combo->GetList()->GetHeight(), 0.0f);
    EXPECT_EQ(combo->GetHeight(), 60.0f);
    EXPECT_FALSE(tap(combo.Get(), 10, 70));

    // The base alone has no head: it still builds its list and takes choices without one.
    Ptr<ComboBox> bare = new ComboBox(scene.Get(), "bare", items(3, 80));
    EXPECT_EQ(bare->GetHead(), nullptr);
    EXPECT_EQ(bare->GetList()->GetY(), 0.0f);
    EXPECT_EQ(bare->GetHeight(), 240.0f);
    bare->SelectItemByIndex(2);
    bare->OnItemSelect(1, bare->GetList()->GetScrollItemContent(1));
    EXPECT_EQ(bare->GetSelectedIndex(), 1);
    EXPECT_EQ(bare->GetHead(), nullptr);
}

TEST_F(ComboBoxTest, OpeningUnfoldsDownwardAndATapChoosesAnEntryAndFoldsTheList)
{
    makeCombo(5, 80);
    TEV::ScrollArea* list = combo->GetList();
    // A tap on the folded list's place chooses nothing.
    EXPECT_FALSE(tap(combo.Get(), 10, 60 + 80 + 40));
    EXPECT_EQ(combo->GetSelectedIndex(), 0);
    EXPECT_EQ(headName(), "none");

    combo->OnButtonTaped();
    EXPECT_FALSE(combo->IsListHidden());
    EXPECT_TRUE(list->IsVisible());
    EXPECT_FLOAT_EQ(list->GetAnimatedScaleYInTime(0, false), 0.1f);
    frames(10);
    EXPECT_FLOAT_EQ(list->GetScaleY(), 1.0f);
    EXPECT_FLOAT_EQ(list->GetAnimatedScaleYInTime(0, false), 1.0f);
    // Opening an open list again starts nothing.
    combo->OnButtonTaped();
    EXPECT_FLOAT_EQ(list->GetAnimatedScaleYInTime(0, false), 1.0f);

    // Beside the entries: nothing changes and the list stays open.
    EXPECT_FALSE(tap(combo.Get(), 500, 60 + 80 + 40));
    EXPECT_EQ(combo->GetSelectedIndex(), 0);
    EXPECT_FALSE(combo->IsListHidden());

    // On the third entry: a tap is never consumed, the head shows the entry, the list folds.
    EXPECT_FALSE(tap(combo.Get(), 10, 60 + 2 * 80 + 40));
    EXPECT_EQ(combo->GetSelectedIndex(), 2);
    EXPECT_EQ(headName(), "item2");
    EXPECT_EQ(combo->GetHead()->GetParent(), combo.Get());
    EXPECT_EQ(combo->GetChildren().size(), 2u) << "the old head left";
    EXPECT_TRUE(combo->IsListHidden());
    EXPECT_FALSE(list->IsVisible());
    EXPECT_FLOAT_EQ(list->GetScaleY(), 0.1f);
    EXPECT_TRUE(list->IsAnimatedVisible() || list->GetAnimatedScaleYInTime(0, false) > 0.1f);
    frames(10);
    EXPECT_FLOAT_EQ(list->GetAnimatedScaleYInTime(0, false), 0.1f);
}

TEST_F(ComboBoxTest, ChoosingByIndexKeepsTheListAsItIs)
{
    makeCombo(5, 80);
    TEV::ScrollArea* list = combo->GetList();
    // Folded: choosing animates nothing and leaves it folded.
    combo->SelectItemByIndex(3);
    EXPECT_EQ(combo->GetSelectedIndex(), 3);
    EXPECT_EQ(headName(), "item3");
    EXPECT_EQ(list->GetSelectedScrollItemIndex(), 3);
    EXPECT_TRUE(combo->IsListHidden());
    EXPECT_FLOAT_EQ(list->GetScaleY(), 1.0f);
    combo->OnItemSelect(1, list->GetScrollItemContent(1));
    EXPECT_EQ(headName(), "item1");
    EXPECT_FLOAT_EQ(list->GetScaleY(), 1.0f) << "folding a folded list starts no animation";

    // Open: it stays open.
    combo->OnButtonTaped();
    frames(10);
    combo->SelectItemByIndex(4);
    EXPECT_EQ(headName(), "item4");
    EXPECT_FALSE(combo->IsListHidden());
    EXPECT_TRUE(list->IsVisible());
    EXPECT_EQ(combo->GetChildren().size(), 2u);

    // An index of no entry keeps the choice shown and the one reported alike.
    for (int bad : {-1, 5, 99}) {
        combo->SelectItemByIndex(bad);
        EXPECT_EQ(combo->GetSelectedIndex(), 4);
        EXPECT_EQ(headName(), "item4");
        EXPECT_EQ(list->GetSelectedScrollItemIndex(), 4);
    }
}

TEST_F(ComboBoxTest, DragsMoveTheListThroughTheScenesDrag)
{
    makeCombo(20, 80);
    combo->OnButtonTaped();
    frames(10);
    TEV::ScrollArea* list = combo->GetList();
    const float firstY = list->GetScrollItem(0)->GetY();

    Kiln::TouchStartGestureEvent touch;
    touch.Set(0, 10, 100);
    EXPECT_FALSE(combo->ProcessGesture(&touch)) << "not a drag event";
    EXPECT_FALSE(combo->ProcessGesture(nullptr));

    // A move or end with no drag of this list going on changes nothing.
    Kiln::DragMoveGestureEvent move;
    move.Set(0, 10, 50, 0, -50);
    EXPECT_TRUE(combo->ProcessGesture(&move));
    EXPECT_EQ(list->GetScrollItem(0)->GetY(), firstY);

    Kiln::DragStartGestureEvent start;
    start.Set(0, 10, 60 + 200);
    EXPECT_TRUE(combo->ProcessGesture(&start));
    ASSERT_TRUE(scene->IsDragging());
    EXPECT_EQ(scene->GetDraggedComponent(), list->GetScrollItem(2));
    move.Set(0, 10, 60 + 100, 0, -100);
    EXPECT_TRUE(combo->ProcessGesture(&move));
    // Grabbed 40 into item 2 (list y 160); the finger now at list y 100.
    EXPECT_NEAR(list->GetScrollItem(2)->GetY(), 60, 1.0f) << "the grabbed item follows the finger";
    EXPECT_NEAR(list->GetScrollItem(3)->GetY(), 140, 1.0f);
    Kiln::DragEndGestureEvent end;
    end.Set(0, 10, 60 + 100);
    EXPECT_TRUE(combo->ProcessGesture(&end));
    EXPECT_FALSE(scene->IsDragging());
    EXPECT_EQ(list->GetDraggedItem(), nullptr);
    // The drag did not choose anything.
    EXPECT_EQ(combo->GetSelectedIndex(), 0);

    // Someone else's drag is not taken for the list's.
    Ptr<TEV::Component> other = TEV::test::Box(0, 0, 10, 10);
    scene->GetRoot()->Add(other);
    scene->StartDrag(other.Get(), 5, 5);
    const float before = list->GetScrollItem(0)->GetY();
    EXPECT_TRUE(combo->ProcessGesture(&move));
    EXPECT_TRUE(combo->ProcessGesture(&end));
    EXPECT_EQ(list->GetScrollItem(0)->GetY(), before);
    EXPECT_TRUE(scene->IsDragging());
    scene->EndDrag(nullptr);
}

TEST_F(ComboBoxTest, TextBoxCaptionsTheChosenEntry)
{
    text = new ComboBoxText(scene.Get(), "common/button.png", "Pick one", {"red", "green", "blue", "cyan", "gold"});
    scene->GetRoot()->Add(text);
    frames(1);
    TEV::Button* button = text->GetButton();
    ASSERT_NE(button, nullptr);
    ASSERT_GT(button->GetWidth(), 0.0f);
    const float top = button->GetHeight();
    TEV::TextScrollArea* list = text->GetList();
    EXPECT_EQ(list->GetHeight(), 500.0f);
    EXPECT_EQ(list->GetWidth(), button->GetWidth());
    EXPECT_EQ(list->GetY(), top);
    EXPECT_EQ(list->GetEntryHeight(), 100);
    EXPECT_EQ(list->GetEntryFontSize(), 50);
    EXPECT_EQ(list->GetBgType(), TEV::Area::BG_COLOR);
    EXPECT_EQ(list->GetBgColor().a, 230);
    EXPECT_EQ(text->GetHeight(), top + 500.0f);
    EXPECT_STREQ(button->GetCaption()->GetText(), "Pick one");

    EXPECT_FALSE(tap(text.Get(), 10, top + 150)) << "folded";
    EXPECT_EQ(text->GetSelectedIndex(), 0);
    text->OnButtonTaped();
    frames(10);
    EXPECT_FALSE(tap(text.Get(), 10, top + 150));
    EXPECT_EQ(text->GetSelectedIndex(), 1);
    EXPECT_STREQ(button->GetCaption()->GetText(), "green");
    EXPECT_TRUE(text->IsListHidden());

    text->SelectItemByIndex(4);
    EXPECT_EQ(text->GetSelectedIndex(), 4);
    EXPECT_STREQ(button->GetCaption()->GetText(), "gold");
    EXPECT_TRUE(text->IsListHidden());
    text->SelectItemByIndex(5);
    EXPECT_EQ(text->GetSelectedIndex(), 4);
    EXPECT_STREQ(button->GetCaption()->GetText(), "gold");
}

}  // namespace
