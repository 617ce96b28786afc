// Widgets being pressed tell the current scene that a drag runs on them while the
// finger is down (the switch, the text button, the check box, the drop-down), and that it
// ended when the finger lifts; the slide bar keeps its drags to itself.
#include "TEVPointerFixture.h"

#include "TEV/TEVUICheckBox.h"
#include "TEV/TEVUIDropdown.h"
#include "TEV/TEVUISlideBar.h"
#include "TEV/TEVUISwitch.h"
#include "TEV/TEVUITextButton.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using TEV::UITextArea;

// A widget at (20, 20) of 200 x 80 in the current scene.
class UIWidgetDragTest : public PointerFixture {
protected:
    void SetUp() override
    {
        PointerFixture::SetUp();
        if (HasFatalFailure())
            return;
        game->SetMainScene(scene.Get());
    }
    void TearDown() override
    {
        if (game)
            game->SetMainScene(nullptr);
        PointerFixture::TearDown();
    }
    void place(TEV::UIComponent* widget)
    {
        widget->SetPosition(20, 20);
        widget->SetSize(200, 80);
        scene->GetRoot()->Add(widget);
        frame(0);
    }
};

TEST_F(UIWidgetDragTest, PressedWidgetsAreTheScenesDragUntilReleased)
{
    const struct {
        const char* what;
        std::function<Ptr<TEV::UIComponent>()> make;
        bool tellsTheScene;
    } cases[] = {
        {"text button",
         [] {
             return Ptr<TEV::UIComponent>(
                 new TEV::UITextButton("Go", 50, 100, 200, 255, UITextArea::TEXTFIT_NONE, nullptr));
         },
         true},
        {"check box",
         [] {
             return Ptr<TEV::UIComponent>(
                 new TEV::UICheckBox("Shields", 100, 50, 0, 128, UITextArea::TEXTFIT_NONE, nullptr));
         },
         true},
        {"drop-down",
         [] {
             return Ptr<TEV::UIComponent>(new TEV::UIDropdown(100, 50, 200, 255, TEV::UIDropdown::DROPLIST_VALIGN_TOP));
         },
         true},
        {"slide bar",
         [] {
             return Ptr<TEV::UIComponent>(
                 new TEV::UISlideBar(static_cast<Kiln::Texture*>(nullptr), 100, 0, 50, true, 10));
         },
         false},
        {"switch", [] { return Ptr<TEV::UIComponent>(new TEV::UISwitch(100, 60, 20, 255)); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ptr<TEV::UIComponent> widget = c.make();
        place(widget.Get());
        Kiln::DragStartGestureEvent start;
        start.Set(0, 60, 60);
        EXPECT_TRUE(widget->ProcessGesture(&start));
        Kiln::DragMoveGestureEvent move;
        move.Set(0, 140, 62, 80, 2);
        widget->ProcessGesture(&move);
        EXPECT_EQ(scene->IsDragging(), c.tellsTheScene);
        EXPECT_EQ(scene->GetDraggedComponent(), c.tellsTheScene ? widget.Get() : nullptr);
        // The scene only notes the drag: the widget stays where it was.
        EXPECT_EQ(widget->GetX(), 20.0f);
        Kiln::DragEndGestureEvent end;
        end.Set(0, 140, 62);
        widget->ProcessGesture(&end);
        EXPECT_FALSE(scene->IsDragging());
        EXPECT_EQ(scene->GetDraggedComponent(), nullptr);
        widget->RemoveFromParent();
    }
}

TEST_F(UIWidgetDragTest, WithoutACurrentSceneTheTouchIsHandledAlike)
{
    Ptr<TEV::UISwitch> sw = new TEV::UISwitch(100, 60, 20, 255);
    place(sw.Get());
    game->SetMainScene(nullptr);
    Kiln::DragStartGestureEvent start;
    start.Set(0, 60, 60);
    EXPECT_TRUE(sw->ProcessGesture(&start));
    Kiln::DragEndGestureEvent end;
    end.Set(0, 60, 60);
    EXPECT_TRUE(sw->ProcessGesture(&end));
    EXPECT_TRUE(sw->on);
    EXPECT_FALSE(scene->IsDragging());
}

}  // namespace
