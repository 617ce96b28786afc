// The widget base: listeners by event class name held by soft links, the enabled state over
// a subtree, the focus as a widget sees it and its place in the tab order.
#include "TEVTestGame.h"
#include "TEVUITestWidgets.h"

#include "TEV/TEVScene.h"
#include "TEV/TEVUIComponent.h"
#include "TEV/TEVUIEvent.h"
#include "TEV/TEVUIManager.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TEV::test::FocusWidget;
using TEV::test::LogListener;
using TEV::test::Take;
using Log = std::vector<std::string>;

// The game makes the UI manager, as the application does.
class UIComponentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game = new TEV::test::TestGame;
        manager = TEV::UIManager::Get();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use manager
        // without checking it for null.
        ASSERT_NE(manager, nullptr);
    }
    // The widgets are locals of the test bodies and are released before this runs, so they go
    // while the game that made the manager still exists.
    void TearDown() override { game = nullptr; }

    Ptr<TEV::test::TestGame> game;
    TEV::UIManager* manager = nullptr;
    // Shared by the listeners and widgets of a test, so it records their order relative to each
    // other. Take returns the entries and empties it, so each comparison covers what happened
    // since the last Take.
    Log log;
    TEV::UIOnFocusEvent event;
};

TEST(UIComponentIdentityTest, ClassNamesAreComparedByAddress)
{
    Ptr<TEV::UIComponent> widget = new TEV::UIComponent;
    EXPECT_STREQ(widget->GetTEVClassName(), "UIComponent");
    for (const char* name : {TEV::UIComponent::CLASS_NAME, TEV::Area::CLASS_NAME, TEV::Component::CLASS_NAME,
                             Kiln::GestureAccepter::CLASS_NAME})
        EXPECT_TRUE(widget->Is(name)) << name;
    // An array has storage of its own, so its address differs from CLASS_NAME although the text is
    // equal. A pointer to a literal would not do here, as equal literals may share one address.
    const char sameText[] = "UIComponent";
    EXPECT_FALSE(widget->Is(sameText));

    TEV::UIOnFocusEvent focus;
    EXPECT_TRUE(focus.Is(TEV::UIEvent::CLASS_NAME));
    EXPECT_TRUE(focus.Is(Kiln::GestureEvent::CLASS_NAME));
    EXPECT_STREQ(focus.GetTEVClassName(), "UIOnFocusEvent");
    // Built disabled: nobody enabled it.
    EXPECT_FALSE(widget->IsEnabled());
}

TEST(UIComponentIdentityTest, PressedAndCheckedColoursAreCappedMultiples)
{
    // Alpha is multiplied like the other channels. With factor 2, 127 gives 254, while 128 would
    // give 256 and is capped at 255. With factor 3, 85 lands exactly on 255, 86 is capped from
    // 258, and a zero alpha stays zero.
    const struct {
        CIwColour in;
        int factor;
        std::string out;
    } cases[] = {
        {{0, 1, 127, 128}, 2, "0,2,254,255"},
        {{100, 60, 20, 255}, 2, "200,120,40,255"},
        {{84, 85, 86, 0}, 3, "252,255,255,0"},
        {{255, 255, 255, 255}, 3, "255,255,255,255"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TEV::test::ColourText(TEV::UIComponent::MultipliedColour(c.in, c.factor)), c.out) << c.out;
}

TEST(UIComponentIdentityTest, ContrastAndReadableShades)
{
    using TEV::UIComponent;
    // Black and white give the extreme (1 + 0.05) / (0 + 0.05) = 21, the same in either order.
    // Grey 119 has a relative luminance of about 0.184, so white on it gives 1.05 / 0.234, about
    // 4.48.
    const CIwColour black{0, 0, 0, 255}, white{255, 255, 255, 255}, grey{119, 119, 119, 255};
    EXPECT_NEAR(UIComponent::Contrast(black, white), 21.0f, 0.01f);
    EXPECT_NEAR(UIComponent::Contrast(white, black), 21.0f, 0.01f);
    EXPECT_NEAR(UIComponent::Contrast(grey, grey), 1.0f, 0.001f);
    EXPECT_NEAR(UIComponent::Contrast(grey, white), 4.48f, 0.02f);

    // A shade keeps the ratio on every ground, moving each channel one way only, and no
    // further than needed: it stops short of white or black where a shade between reads.
    const CIwColour paleRed{212, 106, 106, 255}, darkerRed{178, 89, 89, 255}, navy{20, 24, 60, 255};
    const CIwColour lightBlue{0, 204, 255, 255}, violet{60, 40, 200, 128};
    enum Way { Kept, Lighter, Darker, White };
    const struct {
        const char* what;
        CIwColour ink;
        // An initializer_list does not own its colours; they live as long as the cases array. The
        // loop below therefore takes each case by reference, and a copy kept beyond cases would
        // point at dead colours.
        std::initializer_list<CIwColour> grounds;
        float ratio;
        Way way;
    } cases[] = {
        {"an ink that reads stays", lightBlue, {navy}, 4.5f, Kept},
        {"a light ink on two mid grounds grows lighter", lightBlue, {paleRed, darkerRed}, 3.0f, Lighter},
        {"a dark ink on a light ground grows darker", violet, {white}, 12.0f, Darker},
        {"where no shade reads, the far end", lightBlue, {paleRed}, 4.5f, White},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CIwColour out = UIComponent::ReadableShadeOn(c.ink, c.grounds, c.ratio);
        EXPECT_EQ(out.a, c.ink.a);
        const std::string text = TEV::test::ColourText(out);
        switch (c.way) {
        case Kept:
            EXPECT_EQ(text, TEV::test::ColourText(c.ink));
            break;
        case Lighter:
        case Darker: {
            // The sign lets one set of checks serve both directions. Each channel may stay where
            // it is, as light blue's 255 must when going lighter, but the sum has to move.
            const int sign = c.way == Lighter ? 1 : -1;
            EXPECT_GE(sign * (out.r - c.ink.r), 0);
            EXPECT_GE(sign * (out.g - c.ink.g), 0);
            EXPECT_GE(sign * (out.b - c.ink.b), 0);
            EXPECT_GT(sign * (out.r + out.g + out.b - c.ink.r - c.ink.g - c.ink.b), 0);
            // The far ends are written with the alpha of the inks used above, 255 for light blue
            // and 128 for violet. A new case with another alpha needs its own end text here, or
            // this comparison tells nothing.
            EXPECT_NE(text, c.way == Lighter ? "255,255,255,255" : "0,0,0,128");
            for (const CIwColour& ground : c.grounds)
                EXPECT_GE(UIComponent::Contrast(out, ground), c.ratio);
            break;
        }
        case White:
            EXPECT_EQ(text, "255,255,255,255");
            break;
        }
    }
}

TEST_F(UIComponentTest, ListenersHearInRegistrationOrderOncePerName)
{
    Ptr<TEV::UIComponent> widget = new TEV::UIComponent;
    Ptr<LogListener> a = new LogListener("a", &log, true);
    Ptr<LogListener> b = new LogListener("b", &log, false);
    const char* name = TEV::UIOnFocusEvent::CLASS_NAME;
    widget->RegisterListener(name, a.Get());
    widget->RegisterListener(name, b.Get());
    // Registering the same listener again under the same name adds nothing, hence a count of 2 and
    // a single "a" entry below.
    widget->RegisterListener(name, a.Get());
    // Each name has its own list. The event is also a UIEvent, but sending under the
    // UIOnFocusEvent name does not reach this second registration.
    widget->RegisterListener(TEV::UIEvent::CLASS_NAME, a.Get());
    EXPECT_EQ(widget->GetListenerCount(name), 2u);
    EXPECT_EQ(widget->GetListenerCount(TEV::UIEvent::CLASS_NAME), 1u);

    // Both are called although the first answered true; the source is the widget.
    EXPECT_TRUE(widget->InvokeListeners(name, &event));
    EXPECT_EQ(Take(log), (Log{"a:UIOnFocusEvent", "b:UIOnFocusEvent"}));
    EXPECT_EQ(b->source, widget->GetAccepterFace());

    // The same text at another address is another name.
    const char sameText[] = "UIOnFocusEvent";
    EXPECT_FALSE(widget->InvokeListeners(sameText, &event));
    EXPECT_TRUE(log.empty());

    EXPECT_TRUE(widget->RemoveListener(name, a.Get()));
    EXPECT_FALSE(widget->RemoveListener(name, a.Get()));
    // With a gone, b's false answer is the whole result; a's registration under UIEvent plays no
    // part.
    EXPECT_FALSE(widget->InvokeListeners(name, &event));
    EXPECT_EQ(Take(log), (Log{"b:UIOnFocusEvent"}));
}

TEST_F(UIComponentTest, ADestroyedListenerIsSkipped)
{
    Ptr<TEV::UIComponent> widget = new TEV::UIComponent;
    Ptr<LogListener> gone = new LogListener("gone", &log, true);
    Ptr<LogListener> kept = new LogListener("kept", &log, false);
    const char* name = TEV::UIOnFocusEvent::CLASS_NAME;
    widget->RegisterListener(name, gone.Get());
    // A null listener is accepted and passed over when sending, just like one that has been
    // destroyed.
    widget->RegisterListener(name, nullptr);
    widget->RegisterListener(name, kept.Get());
    gone = nullptr;
    // The live one alone is called, and it answered false.
    EXPECT_FALSE(widget->InvokeListeners(name, &event));
    EXPECT_EQ(Take(log), (Log{"kept:UIOnFocusEvent"}));
}

TEST_F(UIComponentTest, ChangesDuringASendingCountFromTheNextOne)
{
    Ptr<TEV::UIComponent> widget = new TEV::UIComponent;
    Ptr<LogListener> first = new LogListener("first", &log);
    Ptr<LogListener> second = new LogListener("second", &log);
    Ptr<LogListener> late = new LogListener("late", &log);
    const char* name = TEV::UIOnFocusEvent::CLASS_NAME;
    widget->RegisterListener(name, first.Get());
    widget->RegisterListener(name, second.Get());
    first->onCall = [&] {
        widget->RegisterListener(name, late.Get());
        widget->RemoveListener(name, second.Get());
    };
    widget->InvokeListeners(name, &event);
    // The removed one is still called by this sending; the added one is not.
    EXPECT_EQ(Take(log), (Log{"first:UIOnFocusEvent", "second:UIOnFocusEvent"}));
    // Without this the second sending would run the changes again instead of just showing their
    // effect.
    first->onCall = nullptr;
    widget->InvokeListeners(name, &event);
    EXPECT_EQ(Take(log), (Log{"first:UIOnFocusEvent", "late:UIOnFocusEvent"}));
}

TEST_F(UIComponentTest, AListenerThatDropsItsLastOwnerLivesToTheEndOfItsCall)
{
    Ptr<TEV::UIComponent> widget = new TEV::UIComponent;
    Ptr<LogListener> listener = new LogListener("self", &log);
    // A soft link does not keep the listener alive, so it can show at the end that the object is
    // really gone.
    Kiln::SoftLinkPtr<Kiln::RemoveSoftLinks> watch(static_cast<Kiln::RemoveSoftLinks*>(listener.Get()));
    widget->RegisterListener(TEV::UIOnFocusEvent::CLASS_NAME, listener.Get());
    // The lambda clears the listener variable while it runs, so it needs this plain pointer to
    // reach the object afterwards.
    LogListener* raw = listener.Get();
    raw->onCall = [&] {
        // The running lambda is stored in this very listener. Without the reference held by the
        // sending, this line would destroy the lambda along with its captures in the middle of the
        // call.
        listener = nullptr;
        // Still here: the sending holds a reference.
        log.push_back(raw->name + " alive");
    };
    widget->InvokeListeners(TEV::UIOnFocusEvent::CLASS_NAME, &event);
    EXPECT_EQ(Take(log), (Log{"self:UIOnFocusEvent", "self alive"}));
    EXPECT_EQ(watch.Get(), nullptr);
}

TEST_F(UIComponentTest, DisablingTakesPlainChildrenOutOfTheAccepterSearch)
{
    Ptr<TEV::Component> root = TEV::test::Box(0, 0, 1000, 1000);
    Ptr<TEV::UIComponent> panel = new TEV::UIComponent;
    panel->SetSize(400, 400);
    root->Add(panel);
    Ptr<TEV::Component> plain = TEV::test::Box(0, 0, 200, 200);
    plain->AcceptTap(false);
    panel->Add(plain);
    Ptr<FocusWidget> inner = new FocusWidget("inner", &log);
    inner->SetPosition(250, 250);
    panel->Add(inner);
    TEV::test::RunFrame(root.Get());
    // Drops whatever building the tree logged, so the later comparisons see the state changes
    // alone.
    Take(log);
    auto accepterAt = [&](float x, float y) {
        // A fresh result for each query, so an accepter found earlier cannot be mistaken for a new
        // hit.
        TEV::Component::EventAccepterQueryResult result;
        root->GetEventAccepter(x, y, Kiln::TapGestureEvent::CLASS_NAME, result);
        return result.accepter;
    };
    ASSERT_EQ(accepterAt(50, 50), plain.Get());
    ASSERT_EQ(accepterAt(260, 260), inner.Get());

    panel->Disable();
    EXPECT_EQ(accepterAt(50, 50), nullptr);
    EXPECT_EQ(accepterAt(260, 260), nullptr);
    EXPECT_FALSE(inner->IsEnabled());
    // The plain child stops taking taps as well but logs nothing, since it is no widget and has no
    // enabled state to report.
    EXPECT_EQ(Take(log), (Log{"inner:ui disabled"}));

    panel->Enable();
    EXPECT_EQ(accepterAt(50, 50), plain.Get());
    EXPECT_EQ(accepterAt(260, 260), inner.Get());
    EXPECT_EQ(Take(log), (Log{"inner:ui enabled"}));

    // The children alone.
    panel->SetStateToChildren(false);
    EXPECT_TRUE(panel->IsEnabled());
    EXPECT_FALSE(inner->IsEnabled());
    EXPECT_TRUE(plain->IsIgnoringInput());

    // A reset disables every widget of the tree and empties what it accepts.
    panel->Enable();
    root->ResetUIState();
    EXPECT_FALSE(panel->IsEnabled());
    EXPECT_FALSE(inner->IsEnabled());
    EXPECT_TRUE(inner->acceptedEvents.empty());
}

TEST_F(UIComponentTest, FocusAsAWidgetSeesIt)
{
    Ptr<FocusWidget> outer = new FocusWidget("outer", &log);
    Ptr<FocusWidget> inner = new FocusWidget("inner", &log);
    Ptr<FocusWidget> other = new FocusWidget("other", &log);
    outer->Add(inner);
    Ptr<LogListener> listener = new LogListener("l", &log);
    outer->RegisterListener(TEV::UIOnFocusEvent::CLASS_NAME, listener.Get());
    Take(log);

    EXPECT_TRUE(outer->SetFocus(true));
    EXPECT_EQ(Take(log), (Log{"l:UIOnFocusEvent", "outer:ui enabled focused"}));
    // Focus is held by outer, yet a descendant counts as focused too, both by its own answer and
    // by the manager's.
    EXPECT_TRUE(inner->IsFocused());
    EXPECT_TRUE(manager->HasFocus(inner.Get()));
    EXPECT_FALSE(manager->HasFocus(other.Get()));
    // Inside the focused widget: nothing changes.
    EXPECT_TRUE(inner->SetFocus(true));
    EXPECT_EQ(manager->GetFocused(), outer.Get());
    // Not focused, not wanted: nothing to do.
    EXPECT_TRUE(other->SetFocus(false));

    other->Disable();
    Take(log);
    // A refused request leaves the present holder in place and sends no notice to anyone.
    EXPECT_FALSE(other->SetFocus(true));
    EXPECT_FALSE(manager->SetFocused(other.Get()));
    EXPECT_EQ(manager->GetFocused(), outer.Get());
    EXPECT_TRUE(log.empty());

    EXPECT_TRUE(outer->SetFocus(false));
    EXPECT_EQ(manager->GetFocused(), nullptr);
    EXPECT_EQ(Take(log), (Log{"l:UIOnFocusEvent", "outer:ui enabled"}));
    EXPECT_FALSE(manager->ClearFocused(nullptr, false));
}

TEST_F(UIComponentTest, OnlyFocusableWidgetsTakeATabPlace)
{
    Ptr<TEV::Scene> scene = new TEV::Scene;
    Ptr<TEV::UIComponent> plain = new TEV::UIComponent;
    plain->RegisterForTabbing(scene.Get(), 3);
    // An index of -1 means the registration was refused. The disabled field below keeps its index
    // of 2 while missing from the list, so the two cases can be told apart.
    EXPECT_EQ(plain->GetTabIndex(), -1);
    EXPECT_TRUE(manager->GetTabList(scene.Get()).empty());

    // A disabled widget joins when it is enabled, and leaves when disabled.
    Ptr<FocusWidget> field = new FocusWidget("field", nullptr);
    field->Disable();
    field->RegisterForTabbing(scene.Get(), 2);
    EXPECT_EQ(field->GetTabIndex(), 2);
    EXPECT_TRUE(manager->GetTabList(scene.Get()).empty());
    field->Enable();
    EXPECT_EQ(manager->GetTabList(scene.Get()), (std::vector<TEV::UIComponent*>{field.Get()}));
    field->Disable();
    EXPECT_TRUE(manager->GetTabList(scene.Get()).empty());
    // Enabled before unregistering, so that the empty list at the end is due to the unregistering
    // and not to the disabled state.
    field->Enable();
    field->UnregisterForTabbing(scene.Get());
    EXPECT_EQ(field->GetTabIndex(), -1);
    EXPECT_TRUE(manager->GetTabList(scene.Get()).empty());
}

TEST_F(UIComponentTest, AWidgetThatGoesLeavesTheManagerWithoutANotice)
{
    Ptr<TEV::Scene> scene = new TEV::Scene;
    Ptr<FocusWidget> field = new FocusWidget("field", &log);
    field->HearKeysWhenFocused(true);
    field->RegisterForTabbing(scene.Get(), 1);
    Ptr<LogListener> listener = new LogListener("l", &log);
    field->RegisterListener(TEV::UIOnFocusEvent::CLASS_NAME, listener.Get());
    // These two must hold first, or the checks after the release would pass for a widget the
    // manager had not known.
    ASSERT_TRUE(field->SetFocus(true));
    ASSERT_TRUE(manager->IsKeyboardListener(field.Get()));
    Take(log);
    // Kept as an address to ask the manager about; the widget is destroyed on the next line, so it
    // must not be dereferenced.
    TEV::UIComponent* raw = field.Get();
    field = nullptr;
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(manager->GetFocused(), nullptr);
    EXPECT_FALSE(manager->IsKeyboardListener(raw));
    EXPECT_TRUE(manager->GetTabList(scene.Get()).empty());
}

}  // namespace
