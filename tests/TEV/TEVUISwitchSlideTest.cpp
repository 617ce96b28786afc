// The switch and the slide bar, pressed and dragged with the mouse through the platform, the
// gesture engine and the scene, and fed gesture events directly where a figure matters.
#include "TEVPointerFixture.h"
#include "TEVUITestWidgets.h"

#include "TEV/TEVUISlideBar.h"
#include "TEV/TEVUISwitch.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TEV::UISlideBar;
using TEV::UISwitch;
using TEV::test::ColourText;
using TEV::test::LogListener;
using TEV::test::Take;
using Log = std::vector<std::string>;

// A colour switch at (20, 20) of 200 x 80.
class UISwitchTest : public PointerFixture {
protected:
    void SetUp() override
    {
        PointerFixture::SetUp();
        if (HasFatalFailure())
            return;
        listener = new LogListener("l", &log);
        sw = new UISwitch(100, 60, 20, 255);
        sw->SetPosition(20, 20);
        sw->SetSize(200, 80);
        sw->RegisterListener(TEV::UISwitchEvent::CLASS_NAME, listener.Get());
        sw->RegisterListener(TEV::UIDetailedSwitchEvent::CLASS_NAME, listener.Get());
        scene->GetRoot()->Add(sw);
        frame(0);
    }
    void TearDown() override
    {
        sw = nullptr;
        listener = nullptr;
        PointerFixture::TearDown();
    }
    void knobAt(float x, float y)
    {
        EXPECT_EQ(sw->GetOffIcon()->GetX(), x);
        EXPECT_EQ(sw->GetOnIcon()->GetX(), x);
        EXPECT_EQ(sw->GetOffIcon()->GetY(), y);
    }

    Ptr<LogListener> listener;
    Ptr<UISwitch> sw;
    Log log;
};

TEST_F(UISwitchTest, TheFirstSizePlacesTheKnobAndLaterOnesKeepIt)
{
    EXPECT_EQ(std::string(sw->GetTEVClassName()), "UISwitch");
    EXPECT_EQ(sw->GetIconSize().x, 100.0f);
    EXPECT_EQ(sw->GetIconSize().y, 80.0f);
    EXPECT_EQ(sw->GetOffPos().x, 50.0f);
    EXPECT_EQ(sw->GetOnPos().x, 150.0f);
    EXPECT_EQ(sw->GetOnPos().y, 40.0f);
    knobAt(50, 40);
    EXPECT_EQ(sw->GetOffIcon()->modelValues.colour.a, 255);
    EXPECT_EQ(sw->GetOnIcon()->modelValues.colour.a, 0);
    // Knobs of twice and four times the body colour, capped.
    EXPECT_EQ(ColourText(sw->GetOffIcon()->GetBgColor()), "200,120,40,255");
    EXPECT_EQ(ColourText(sw->GetOnIcon()->GetBgColor()), "255,240,80,255");
    sw->SetSize(400, 100);
    EXPECT_EQ(sw->GetOffPos().x, 50.0f);
    EXPECT_EQ(sw->GetOnIcon()->GetWidth(), 100.0f);
}

TEST_F(UISwitchTest, AQuickTapFlipsItEachTime)
{
    // Left half of an off switch, then the same place again.
    press({60, 60});
    EXPECT_TRUE(sw->on);
    EXPECT_EQ(Take(log), (Log{"l:UIDetailedSwitchEvent", "l:UISwitchEvent"}));
    knobAt(150, 40);
    EXPECT_EQ(sw->GetOnIcon()->modelValues.colour.a, 255);
    EXPECT_EQ(sw->GetOffIcon()->modelValues.colour.a, 0);
    press({60, 60});
    EXPECT_FALSE(sw->on);
    EXPECT_EQ(Take(log), (Log{"l:UIDetailedSwitchEvent", "l:UISwitchEvent"}));
    // The other half flips it too.
    press({180, 60});
    EXPECT_TRUE(sw->on);
    EXPECT_FALSE(sw->IsPressed());
    Take(log);
    // A real drag across sets the state by the finger instead: off, and it stays so.
    press({180, 60}, {{120, 60}, {40, 60}, {30, 60}});
    EXPECT_FALSE(sw->on);
    EXPECT_FALSE(sw->IsPressed());
    knobAt(50, 40);
    const Log heard = Take(log);
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(heard.back(), "l:UISwitchEvent");
}

TEST_F(UISwitchTest, DraggingTheKnobAcrossSetsTheStateByTheFinger)
{
    Kiln::DragStartGestureEvent start;
    start.Set(0, 60, 60);
    EXPECT_TRUE(sw->ProcessGesture(&start));
    EXPECT_TRUE(sw->IsPressed());
    // Pressed: both knobs shrink.
    EXPECT_FLOAT_EQ(sw->GetOnIcon()->GetScaleX(), 0.8f);
    Kiln::DragMoveGestureEvent move;
    // Local x 120: out of the knob's half, in the middle fifth: nothing set yet.
    move.Set(0, 140, 60, 80, 0);
    EXPECT_TRUE(sw->ProcessGesture(&move));
    EXPECT_FALSE(sw->IsTapToggleArmed());
    EXPECT_FALSE(sw->on);
    knobAt(120, 40);
    EXPECT_EQ(Take(log), Log{});
    // Local 140: on; local 190: on again, beyond the on place the knob stays.
    move.Set(0, 160, 60, 20, 0);
    sw->ProcessGesture(&move);
    EXPECT_TRUE(sw->on);
    knobAt(140, 40);
    move.Set(0, 210, 60, 50, 0);
    sw->ProcessGesture(&move);
    knobAt(140, 40);
    EXPECT_EQ(Take(log), (Log{"l:UIDetailedSwitchEvent", "l:UIDetailedSwitchEvent"}));
    // Back into the middle fifth and released there: the last state set stays.
    move.Set(0, 120, 60, -90, 0);
    sw->ProcessGesture(&move);
    Kiln::DragEndGestureEvent end;
    end.Set(0, 120, 60);
    EXPECT_TRUE(sw->ProcessGesture(&end));
    EXPECT_TRUE(sw->on);
    knobAt(150, 40);
    EXPECT_EQ(Take(log), (Log{"l:UIDetailedSwitchEvent", "l:UISwitchEvent"}));
    Kiln::TapGestureEvent tap;
    EXPECT_TRUE(sw->ProcessGesture(&tap));
    Kiln::TouchStartGestureEvent touch;
    EXPECT_FALSE(sw->ProcessGesture(&touch));
}

TEST_F(UISwitchTest, ADisabledSwitchIsGreyAndTakesNoGestures)
{
    sw->Disable();
    EXPECT_EQ(ColourText(sw->GetBgColor()), "100,100,100,255");
    EXPECT_FALSE(sw->IsAcceptingEvent(Kiln::DragGestureEvent::CLASS_NAME, 0, 0));
    EXPECT_FALSE(sw->IsAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, 0, 0));
    press({60, 60});
    EXPECT_FALSE(sw->on);
    EXPECT_EQ(Take(log), Log{});
    sw->Enable();
    EXPECT_EQ(ColourText(sw->GetBgColor()), "100,60,20,255");
}

TEST_F(UISwitchTest, WithAnAnimationTimeTheKnobSlides)
{
    sw->animTime = 0.2f;
    press({60, 60});
    EXPECT_TRUE(sw->on);
    // The target is set at once; what is shown gets there over the time.
    EXPECT_EQ(sw->GetOnIcon()->GetX(), 150.0f);
    frame(100);
    const float half = sw->GetOnIcon()->animatedValues[TEV::Component::PARAM_X];
    EXPECT_GT(half, 50.0f);
    EXPECT_LT(half, 150.0f);
    frame(200);
    EXPECT_EQ(sw->GetOnIcon()->animatedValues[TEV::Component::PARAM_X], 150.0f);
}

// ---- The slide bar ----

struct SlideCase {
    int maximum, minimum, initial, step;
    int value, low, high;
};

TEST(UISlideBarBuildTest, ValuesAreStepsAndOddOnesTakeTheMiddle)
{
    const SlideCase cases[] = {
        {100, 0, 37, 5, 50, 0, 100},
        {100, 0, 40, 10, 40, 0, 100},
        {100, 0, 120, 10, 50, 0, 100},
        // A step of 0 would divide by zero: taken as 1.
        {10, 0, 4, 0, 4, 0, 10},
        // No range at all: one value.
        {20, 20, 20, 5, 20, 20, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.initial);
        Ptr<UISlideBar> bar(
            new UISlideBar(static_cast<Kiln::Texture*>(nullptr), c.maximum, c.minimum, c.initial, true, c.step));
        EXPECT_EQ(bar->GetValue(), c.value);
        EXPECT_EQ(bar->GetMinValue(), c.low);
        EXPECT_EQ(bar->GetMaxValue(), c.high);
        EXPECT_TRUE(bar->IsEnabled());
    }
}

// A horizontal bar at (10, 100) of 300 x 40, range 0 to 100 by 10, glider 20 x 20.
class UISlideBarTest : public PointerFixture {
protected:
    void SetUp() override
    {
        PointerFixture::SetUp();
        if (HasFatalFailure())
            return;
        listener = new LogListener("l", &log);
        bar = make(true, 100, 0, 40, 10);
        scene->GetRoot()->Add(bar);
        frame(0);
    }
    void TearDown() override
    {
        bar = nullptr;
        listener = nullptr;
        PointerFixture::TearDown();
    }
    Ptr<UISlideBar> make(bool horizontal, int maximum, int minimum, int value, int step)
    {
        Ptr<UISlideBar> b(
            new UISlideBar(static_cast<Kiln::Texture*>(nullptr), maximum, minimum, value, horizontal, step));
        b->GetGlider()->SetSize(20, 20);
        b->SetPosition(10, 100);
        b->SetSize(horizontal ? 300 : 40, horizontal ? 40 : 300);
        b->RegisterListener(TEV::UISlideEvent::CLASS_NAME, listener.Get());
        b->RegisterListener(TEV::UIDetailedSlideEvent::CLASS_NAME, listener.Get());
        return b;
    }

    Ptr<LogListener> listener;
    Ptr<UISlideBar> bar;
    Log log;
};

TEST_F(UISlideBarTest, TheLayoutPutsEachValueOnItsStep)
{
    EXPECT_EQ(bar->GetMargin(), 10.0f);
    EXPECT_EQ(bar->GetBar()->GetWidth(), 280.0f);
    EXPECT_EQ(bar->GetBar()->GetHeight(), 5.0f);
    EXPECT_EQ(bar->GetBar()->GetX(), 150.0f);
    EXPECT_EQ(bar->GetStepSize(), 28.0f);
    EXPECT_EQ(bar->GetGlider()->GetX(), 122.0f);
    EXPECT_EQ(bar->GetGlider()->GetY(), 20.0f);
    // The glider inside the bar's length: the same places.
    bar->SetBarBground("bar.png", true, TEV::Area::BG_9PATCH);
    bar->SetSize(300, 40);
    EXPECT_EQ(bar->GetMargin(), 0.0f);
    EXPECT_EQ(bar->GetBar()->GetWidth(), 300.0f);
    EXPECT_EQ(bar->GetStepSize(), 28.0f);
    EXPECT_EQ(bar->GetGlider()->GetX(), 122.0f);
    EXPECT_EQ(bar->GetClosestValueFromPos(167), 6);

    // A vertical bar has its maximum on top.
    auto vertical = make(false, 100, 0, 100, 10);
    EXPECT_EQ(vertical->GetGlider()->GetY(), 10.0f);
    EXPECT_TRUE(vertical->SetValue(0));
    EXPECT_EQ(vertical->GetGlider()->GetY(), 290.0f);
    EXPECT_EQ(vertical->GetGlider()->GetX(), 20.0f);
}

TEST_F(UISlideBarTest, SettersKeepToTheRangeAndTheSteps)
{
    EXPECT_TRUE(bar->SetValue(70));
    EXPECT_EQ(bar->GetValue(), 70);
    for (int refused : {75, -10, 110}) {
        EXPECT_FALSE(bar->SetValue(refused));
        EXPECT_EQ(bar->GetValue(), 70);
    }
    EXPECT_EQ(std::string(bar->GetCurrentValueAsString(5, '0').c_str()), "00070");
    EXPECT_EQ(std::string(bar->GetCurrentValueAsString(1, ' ').c_str()), "70");
    bar->SetMaxValue(55);
    EXPECT_EQ(bar->GetMaxValue(), 100);
    bar->SetMaxValue(50);
    EXPECT_EQ(bar->GetValue(), 50);
    EXPECT_EQ(bar->GetStepSize(), 56.0f);
    bar->SetMinValue(60);
    EXPECT_EQ(bar->GetMinValue(), 0);
    bar->SetMinValue(50);
    // No range left: the glider stays at the one place, no division by zero.
    EXPECT_EQ(bar->GetStepSize(), 0.0f);
    EXPECT_EQ(bar->GetGlider()->GetX(), 10.0f);
    EXPECT_EQ(log, Log{});
}

TEST_F(UISlideBarTest, DraggingMovesStepByStepAndTheEndIsFinal)
{
    // The press on the glider keeps the value and grows the glider.
    button(true, 132, 120);
    EXPECT_TRUE(bar->IsDragging());
    EXPECT_FLOAT_EQ(bar->GetGlider()->GetScaleX(), 1.3f);
    EXPECT_EQ(Take(log), Log{});
    Kiln::DragMoveGestureEvent move;
    move.Set(0, 177, 120, 45, 0);
    EXPECT_TRUE(bar->ProcessGesture(&move));
    EXPECT_EQ(bar->GetValue(), 60);
    EXPECT_EQ(bar->GetGlider()->GetX(), 178.0f);
    EXPECT_EQ(Take(log), (Log{"l:UISlideEvent", "l:UIDetailedSlideEvent"}));
    // Far beyond the end: held at the maximum.
    move.Set(0, 900, 120, 700, 0);
    bar->ProcessGesture(&move);
    EXPECT_EQ(bar->GetValue(), 100);
    Take(log);
    Kiln::DragEndGestureEvent end;
    end.Set(0, 900, 120);
    // The release sends the value again (final: see the next test).
    EXPECT_TRUE(bar->ProcessGesture(&end));
    EXPECT_FALSE(bar->IsDragging());
    EXPECT_FLOAT_EQ(bar->GetGlider()->GetScaleX(), 1.0f);
    EXPECT_EQ(Take(log), (Log{"l:UISlideEvent", "l:UIDetailedSlideEvent"}));
    button(false, 132, 120);
    Take(log);

    // A press off the glider jumps to the touched step.
    press({10 + 10 + 28 * 8 + 5, 120});
    EXPECT_EQ(bar->GetValue(), 80);
    EXPECT_EQ(Take(log), (Log{"l:UISlideEvent", "l:UIDetailedSlideEvent", "l:UISlideEvent", "l:UIDetailedSlideEvent"}));
    Kiln::TapGestureEvent tap;
    EXPECT_TRUE(bar->ProcessGesture(&tap));
    bar->consumeTaps = false;
    EXPECT_FALSE(bar->ProcessGesture(&tap));
}

TEST_F(UISlideBarTest, EventsCarryRealUnitsAndTheFinalFlag)
{
    struct Heard : LogListener {
        using LogListener::LogListener;
        bool ProcessGesture(Kiln::GestureAccepter* from, const Kiln::GestureEvent* event) override
        {
            if (event->GetTEVClassName() == TEV::UIDetailedSlideEvent::CLASS_NAME) {
                const auto* d = static_cast<const TEV::UIDetailedSlideEvent*>(event);
                log->push_back(std::to_string(d->minimum) + " " + std::to_string(d->value) + " " +
                               std::to_string(d->maximum) + (d->final ? " final" : ""));
            } else {
                const auto* s = static_cast<const TEV::UISlideEvent*>(event);
                log->push_back(std::to_string(s->value) + (s->final ? " final" : ""));
            }
            return LogListener::ProcessGesture(from, event);
        }
    };
    Log heard;
    Ptr<Heard> h(new Heard("h", &heard));
    bar->RemoveListener(TEV::UISlideEvent::CLASS_NAME, listener.Get());
    bar->RemoveListener(TEV::UIDetailedSlideEvent::CLASS_NAME, listener.Get());
    bar->RegisterListener(TEV::UISlideEvent::CLASS_NAME, h.Get());
    bar->RegisterListener(TEV::UIDetailedSlideEvent::CLASS_NAME, h.Get());
    Kiln::DragStartGestureEvent start;
    start.Set(0, 132, 120);
    bar->ProcessGesture(&start);
    Kiln::DragMoveGestureEvent move;
    move.Set(0, 160, 120, 28, 0);
    bar->ProcessGesture(&move);
    Kiln::DragEndGestureEvent end;
    end.Set(0, 160, 120);
    bar->ProcessGesture(&end);
    EXPECT_EQ(heard, (Log{"50", "h:UISlideEvent", "0 50 100", "h:UIDetailedSlideEvent", "50 final", "h:UISlideEvent",
                          "0 50 100 final", "h:UIDetailedSlideEvent"}));
}

TEST_F(UISlideBarTest, ADisabledBarTakesNoDrags)
{
    bar->Disable();
    EXPECT_FALSE(bar->IsAcceptingEvent(Kiln::DragGestureEvent::CLASS_NAME, 0, 0));
    EXPECT_TRUE(bar->IsBlockingEvent(Kiln::DragGestureEvent::CLASS_NAME));
    press({250, 120});
    EXPECT_EQ(bar->GetValue(), 40);
    EXPECT_EQ(log, Log{});
}

}  // namespace
