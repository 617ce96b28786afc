// A scroll list of strings, an input box with selected text and an open drop-down over
// the list; a check list with rows checked beside number selectors. On the GL back end (an
// offscreen window, Mesa's llvmpipe without a GPU). The pictures are kept as
// lists-inputs.png and checklist-numbers.png for people to look at.
#include "TEVGlPictureFixture.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVScene.h"
#include "TEV/TEVUICheckList.h"
#include "TEV/TEVUIDropdown.h"
#include "TEV/TEVUIDropdownAdapter.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUIManager.h"
#include "TEV/TEVUINumberSelect.h"
#include "TEV/TEVUIScrollList.h"
#include "TEV/TEVUIStringAdapter.h"
#include "TEV/TEVUITextButton.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include "kgfx/kgfx.h"
#include "kgfx/kgfx_test.h"

#include "s3eTextInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using RC = Kiln::RefCountedPtr<TEV::Component>;

constexpr int kListsPictureWidth = 480;
constexpr int kListsPictureHeight = 360;

class ListsInputsGlTest : public GlPictureFixture {
protected:
    void SetUp() override { bringUpPicture(kListsPictureWidth, kListsPictureHeight, Fonts::Roboto); }
    void TearDown() override
    {
        s3eTextInputEnd(nullptr);
        GlPictureFixture::TearDown();
    }
    // The fixture's scene over a dark ground.
    TEV::Scene* makeScene()
    {
        newScene(false);
        TEV::UIManager::Get()->defaultFont = "#roboto";
        TEV::Component* root = scene->GetRoot();
        root->SetSize(kListsPictureWidth, kListsPictureHeight);
        Ptr<TEV::Area> ground = TEV::Area::CreateColor(60, 70, 90, 255);
        ground->SetSize(kListsPictureWidth, kListsPictureHeight);
        root->Add(RC(ground));
        return scene.Get();
    }
};

TEST_F(ListsInputsGlTest, AnOpenDropdownOverAScrollListBesideAnInputBoxWithSelectedText)
{
    makeScene();
    TEV::Component* root = scene->GetRoot();

    // Ten ship parts in rows of 40, the third selected.
    Ptr<TEV::UIScrollList> list = new TEV::UIScrollList(TEV::UIScrollList::LIST_PLAIN, true, false);
    list->SetPosition(10, 10);
    list->SetSize(200, 340);
    Ptr<TEV::UIStringAdapter> parts = new TEV::UIStringAdapter(
        {"Cabin", "Engine", "Cannon", "Shield", "Battery", "Cargo", "Connector", "Alien bay", "Armour", "Crew"},
        nullptr);
    parts->SetItemHeight(40);
    list->SetAdapter(parts.Get());
    list->SetSelected(2, false);
    root->Add(RC(list));

    // The input box, focused, with "Ske" of "Skeldon" selected.
    Ptr<TEV::UIInputBox> box =
        new TEV::UIInputBox("Ship name", 255, 255, 255, 255, TEV::UITextArea::TEXTFIT_NONE, nullptr);
    box->SetPosition(230, 10);
    box->SetSize(240, 40);
    box->SetPadding(4, 6, 4, 6);
    box->SetText("Skeldon");
    root->Add(RC(box));
    box->SetCursorPositionInternal(0, 3, 0, 0, false);

    // The drop-down (its face as high as an item), opened over the list's lower half.
    Ptr<TEV::UIDropdown> dropdown = new TEV::UIDropdown(120, 120, 120, 255, TEV::UIDropdown::DROPLIST_VALIGN_TOP);
    dropdown->SetPosition(230, 60);
    dropdown->SetSize(240, 100);
    Ptr<TEV::UIStringDropdownAdapter> classes =
        new TEV::UIStringDropdownAdapter({"Class I", "Class II", "Class III"}, nullptr);
    dropdown->SetAdapter(classes.Get());
    root->Add(RC(dropdown));
    Ptr<TEV::Area> container = new TEV::Area(TEV::Area::BG_NONE);
    container->SetPosition(110, 170);
    container->SetSize(300, 180);
    container->SetVisible(false);
    root->Add(RC(container));
    dropdown->SetListContainer(container.Get());
    scene->update(16);
    dropdown->Open();
    ASSERT_TRUE(dropdown->IsOpen());
    scene->update(16);
    kgfx::test::Image shot;
    ASSERT_TRUE(shoot("lists-inputs.png", shot));

    // The list's rows alternate dark and darker; the selected row is grey.
    expectColour(shot.pixel(12, 12), 0x272727FF, "the list's first row");
    expectColour(shot.pixel(12, 52), 0x090909FF, "the list's second row");
    expectColour(shot.pixel(12, 92), 0x777777FF, "the selected row");
    // The selection highlight tints the start of the box blue, the rest stays white.
    const uint32_t selected = shot.pixel(237, 28);
    EXPECT_GT(channel(selected, 2), channel(selected, 0) + 40) << std::hex << selected;
    expectColour(shot.pixel(465, 14), 0xFEFEFEFF, "the box beyond the text");
    // The closed face shows the selected item as a selected row; the open list covers the
    // container over the scroll list, its first (selected) row grey, the next one darker.
    expectColour(shot.pixel(235, 63), 0x7C7C7CFF, "the drop-down's face");
    expectColour(shot.pixel(112, 172), 0x7C7C7CFF, "the open list's selected row");
    expectColour(shot.pixel(112, 272), 0x090909FF, "the open list's second row");
}

TEST_F(ListsInputsGlTest, ACheckListWithRowsCheckedBesideNumberSelectors)
{
    makeScene();
    TEV::Component* root = scene->GetRoot();

    // Six crew members in rows of 40; the second and the fourth tapped, so checked.
    Ptr<TEV::UICheckList> list = new TEV::UICheckList(TEV::UICheckList::LIST_PLAIN);
    list->SetPosition(10, 10);
    list->SetSize(200, 340);
    Ptr<TEV::UIStringAdapter> crew =
        new TEV::UIStringAdapter({"Pilot", "Engineer", "Gunner", "Medic", "Scout", "Cook"}, nullptr);
    crew->SetItemHeight(40);
    list->SetAdapter(crew.Get());
    root->Add(RC(list));
    scene->update(16);
    for (float y : {70.0f, 150.0f}) {
        Kiln::TapGestureEvent tap;
        tap.Set(50, y);
        list->ProcessGesture(list->GetAccepterFace(), &tap);
    }
    ASSERT_TRUE(list->IsSelected(1));
    ASSERT_TRUE(list->IsSelected(3));

    // Within 0 to 5: one at 3, one at its top showing its text, "+" disabled.
    Ptr<TEV::UINumberSelect> three = new TEV::UINumberSelect(0, 5, 3, "none", "all", -1);
    three->SetPosition(230, 10);
    three->SetSize(240, 50);
    root->Add(RC(three));
    Ptr<TEV::UINumberSelect> all = new TEV::UINumberSelect(0, 5, 5, "none", "all", -1);
    all->SetPosition(230, 80);
    all->SetSize(240, 50);
    root->Add(RC(all));
    ASSERT_FALSE(all->GetPlusButton()->IsEnabled());
    scene->update(16);

    kgfx::test::Image shot;
    ASSERT_TRUE(shoot("checklist-numbers.png", shot));
    // Checked rows grey, the others dark and darker by turns.
    expectColour(shot.pixel(12, 12), 0x272727FF, "an unchecked first row");
    expectColour(shot.pixel(12, 52), 0x777777FF, "the checked second row");
    expectColour(shot.pixel(12, 92), 0x272727FF, "an unchecked third row");
    expectColour(shot.pixel(12, 132), 0x777777FF, "the checked fourth row");
    // Grey buttons about a white field; the disabled "+" darker grey.
    expectColour(shot.pixel(233, 13), 0x949494FF, "a \"-\" button");
    expectColour(shot.pixel(313, 13), 0xFEFEFEFF, "a field");
    expectColour(shot.pixel(393, 13), 0x949494FF, "a \"+\" button");
    expectColour(shot.pixel(393, 83), 0x636363FF, "the disabled \"+\"");
}

}  // namespace
