// The drop-down list pressed with the mouse through the platform, the gesture engine and the
// scene: opening by a press and release, choosing by tap, closing by a tap beside the items,
// the events and their order, the pressed and disabled looks; and the drop-down adapters'
// item views and faces.
#include "../Kiln/KilnTextTestSupport.h"
#include "TEVPointerFixture.h"
#include "TEVUITestWidgets.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVUIDropdown.h"
#include "TEV/TEVUIDropdownAdapter.h"
#include "TEV/TEVUIManager.h"
#include "TEV/TEVUIScrollList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using TEV::UIDropdown;
using TEV::test::ColourText;
using TEV::test::LogListener;
using Log = std::vector<std::string>;

const char* const kDropdownFont = "plain";

// A drop-down of 100 x 40 at (20, 20) over three strings; its list container spans
// (150, 10) to (300, 230): two rows of 100 and a part of the third.
class UIDropdownTest : public PointerFixture {
protected:
    void SetUp() override
    {
        PointerFixture::SetUp();
        if (HasFatalFailure())
            return;
        managerScope = std::make_unique<texttest::ManagerScope>();
        texttest::manager().Add(new texttest::NamedFont(kDropdownFont, texttest::MakeFont()));
        TEV::UIManager::Get()->defaultFont = kDropdownFont;
        listener = new LogListener("l", &log);
        dropdown = new UIDropdown(100, 50, 200, 255, UIDropdown::DROPLIST_VALIGN_TOP);
        dropdown->SetPosition(20, 20);
        dropdown->SetSize(100, 40);
        adapter = new TEV::UIStringDropdownAdapter({"one", "two", "three"}, nullptr);
        dropdown->SetAdapter(adapter.Get());
        for (const char* name :
             {TEV::UIOnSelectEvent::CLASS_NAME, TEV::UIOnNothingSelectedEvent::CLASS_NAME,
              TEV::UIPreOpenEvent::CLASS_NAME, TEV::UIOpenEvent::CLASS_NAME, TEV::UIDisabledTapEvent::CLASS_NAME})
            dropdown->RegisterListener(name, listener.Get());
        scene->GetRoot()->SetSize(320, 240);
        scene->GetRoot()->Add(dropdown);
        container = new TEV::Area(TEV::Area::BG_NONE);
        container->SetPosition(150, 10);
        container->SetSize(150, 220);
        container->SetVisible(false);
        scene->GetRoot()->Add(container);
        dropdown->SetListContainer(container.Get());
        frame(0);
    }
    void TearDown() override
    {
        dropdown = nullptr;
        container = nullptr;
        adapter = nullptr;
        listener = nullptr;
        PointerFixture::TearDown();
        managerScope.reset();
    }

    std::unique_ptr<texttest::ManagerScope> managerScope;
    Ptr<LogListener> listener;
    Log log;
    Ptr<UIDropdown> dropdown;
    Ptr<TEV::UIStringDropdownAdapter> adapter;
    Ptr<TEV::Area> container;
};

TEST_F(UIDropdownTest, APressAndReleaseOpensATapChoosesAndCloses)
{
    ASSERT_NE(dropdown->GetPreview(), nullptr);
    EXPECT_EQ(ColourText(static_cast<TEV::Area*>(dropdown->GetPreview())->GetBgColor()),
              ColourText(CIwColour{125, 125, 125, 255}));
    // The pre-open event comes before the list is placed, the open event after the
    // container is shown.
    std::vector<std::string> seen;
    listener->onCall = [&]() {
        seen.push_back(std::string(dropdown->GetList()->GetParent() ? "placed" : "unplaced") +
                       (container->IsVisible() ? " shown" : " hidden"));
    };
    press({50, 40});
    EXPECT_TRUE(dropdown->IsOpen());
    EXPECT_EQ(log, (Log{"l:UIPreOpenEvent", "l:UIOpenEvent"}));
    EXPECT_EQ(seen, (std::vector<std::string>{"unplaced hidden", "placed shown"}));
    listener->onCall = nullptr;
    TEV::UIScrollList* list = dropdown->GetList();
    EXPECT_EQ(list->GetParent(), scene->GetRoot());
    EXPECT_EQ(TEV::test::RectText(list), "150,10 150x220");
    EXPECT_EQ(list->hitMargin.left, 150.0f);
    EXPECT_EQ(list->hitMargin.right, 20.0f);
    EXPECT_EQ(list->hitMargin.bottom, 10.0f);

    // The second row.
    log.clear();
    frame(0);
    press({200, 10 + 150});
    EXPECT_FALSE(dropdown->IsOpen());
    EXPECT_FALSE(container->IsVisible());
    EXPECT_EQ(list->GetParent(), nullptr);
    EXPECT_EQ(log, (Log{"l:UIOnSelectEvent"}));
    EXPECT_EQ(list->GetSelectedPosition(), 1);
    EXPECT_EQ(list->GetSelectEvent()->position, 1);

    // Open again; a tap anywhere beside the items reports the unchanged choice and closes.
    frame(0);
    press({50, 40});
    ASSERT_TRUE(dropdown->IsOpen());
    log.clear();
    frame(0);
    press({10, 200});
    EXPECT_FALSE(dropdown->IsOpen());
    EXPECT_EQ(log, (Log{"l:UIOnSelectEvent"}));
    EXPECT_EQ(list->GetSelectedPosition(), 1);
}

TEST_F(UIDropdownTest, ADragEndingOutsideDoesNotOpenAndTheLooksFollowTheState)
{
    button(true, 50, 40);
    // Pressed: the colour doubled, capped at 255.
    EXPECT_TRUE(dropdown->IsPressed());
    EXPECT_EQ(ColourText(dropdown->GetBgColor()), ColourText(CIwColour{200, 100, 255, 255}));
    move(60, 40);
    move(200, 200);
    button(false, 200, 200);
    EXPECT_FALSE(dropdown->IsOpen());
    EXPECT_FALSE(dropdown->IsPressed());
    EXPECT_EQ(ColourText(dropdown->GetBgColor()), ColourText(CIwColour{100, 50, 200, 255}));
    EXPECT_TRUE(log.empty());

    // Disabled: grey, and a tap is only reported.
    dropdown->Disable();
    EXPECT_EQ(ColourText(dropdown->GetBgColor()), ColourText(CIwColour{100, 100, 100, 255}));
    frame(0);
    press({50, 40});
    EXPECT_FALSE(dropdown->IsOpen());
    EXPECT_EQ(log, (Log{"l:UIDisabledTapEvent"}));

    // Without a container, or with no items, nothing opens and nothing is said.
    dropdown->Enable();
    log.clear();
    adapter->GetItems().clear();
    dropdown->Open();
    dropdown->SetListContainer(nullptr);
    adapter->GetItems().push_back("one");
    dropdown->Open();
    EXPECT_FALSE(dropdown->IsOpen());
    EXPECT_TRUE(log.empty());
}

TEST_F(UIDropdownTest, KeysScrollTheOpenListBeforeATapChooses)
{
    press({50, 40});
    ASSERT_TRUE(dropdown->IsOpen());
    TEV::UIScrollList* list = dropdown->GetList();
    // Three rows of 100 in 220: the list scrolls by 80 at most.
    TEV::HotKey end("end", "focus", s3eKeyEnd, list, true, false, false, false, false, false, false);
    list->ProcessHotkey(end);
    frame(1000);
    EXPECT_EQ(list->GetCanvas()->GetY(), -80.0f);
    list->CheckVisibleViews();
    log.clear();
    frame(0);
    // The third row now spans 130 .. 230.
    press({200, 200});
    EXPECT_EQ(list->GetSelectedPosition(), 2);
    EXPECT_EQ(log, (Log{"l:UIOnSelectEvent"}));
}

TEST_F(UIDropdownTest, DropdownAdaptersBuildRowsAndFaces)
{
    Ptr<TEV::Component> box = TEV::test::Box(0, 0, 300, 40);
    for (int i = 0; i < 3; ++i) {
        Ptr<TEV::Component> row = adapter->GetComponent(i, nullptr, box.Get(), false);
        EXPECT_EQ(TEV::test::RectText(row.Get()), "0,0 300x100");
        EXPECT_EQ(ColourText(static_cast<TEV::Area*>(row.Get())->GetBgColor()),
                  ColourText(i % 2 ? CIwColour{10, 10, 10, 255} : CIwColour{40, 40, 40, 255}));
    }

    Ptr<TEV::UIBigPreviewDropdown> big =
        new TEV::UIBigPreviewDropdown({TEV::UIBIgPreviewData("Cruiser", "Cruiser", "Fast and light", "cruiser.png", ""),
                                       TEV::UIBIgPreviewData("Hauler", "Hauler", "", "hauler.png", "")},
                                      nullptr);
    EXPECT_TRUE(big->IsValid());
    Ptr<TEV::Component> first = big->GetComponent(0, nullptr, box.Get(), false);
    ASSERT_EQ(first->GetChildren().size(), 2u);
    EXPECT_EQ(TEV::test::RectText(first.Get()), "0,0 300x200");
    EXPECT_EQ(first->GetChildren().front()->GetY(), 50.0f);
    EXPECT_EQ(first->GetChildren().front()->GetX(), 150.0f);
    // Refilled for a record without a description: the title moves to the middle.
    Ptr<TEV::Component> second = big->GetComponent(1, first.Get(), box.Get(), false);
    EXPECT_EQ(second.Get(), first.Get());
    EXPECT_EQ(second->GetChildren().front()->GetY(), 100.0f);
    Ptr<TEV::Component> face = big->GetPreviewComponent(0, nullptr, dropdown.Get(), false);
    ASSERT_TRUE(face->Is(TEV::BMLabel::CLASS_NAME));
    EXPECT_EQ(std::string(static_cast<TEV::BMLabel*>(face.Get())->GetText()), "Cruiser");
    EXPECT_EQ(TEV::test::RectText(face.Get()), "0,0 100x40");

    Ptr<TEV::UIBigPreviewDropdown> none = new TEV::UIBigPreviewDropdown({}, kDropdownFont);
    EXPECT_FALSE(none->IsValid());
    // An invalid adapter gives no face.
    Ptr<UIDropdown> other = new UIDropdown(UIDropdown::DROPLIST_VALIGN_TOP);
    other->SetAdapter(none.Get());
    EXPECT_EQ(other->GetPreview(), nullptr);
}

}  // namespace
