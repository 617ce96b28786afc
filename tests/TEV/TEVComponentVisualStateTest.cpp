// Visual states: the bits, and the pulsing and flashing cycles on their own timelines,
// which end smoothly after their current cycle once the state is cleared.
#include "TEVTestGame.h"

#include "TEV/TEVComponent.h"
#include "TEV/TEVEventSession.h"
#include "TEV/TEVState.h"

#include "Kiln/KilnAnim.h"
#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"

#include <gtest/gtest.h>

namespace {

using TEV::Component;
using TEV::test::RunFrame;

float flashValue(const Component& c)
{
    Kiln::AnimInstance* flash = c.GetFlashingTimeline()
                                    ? c.GetFlashingTimeline()->GetAnimation(Component::VISUAL_STATE_ANIM_FLASHING_HASH)
                                    : nullptr;
    return flash && flash->getCurrentData() ? static_cast<Kiln::AnimFrameFloat*>(flash->getCurrentData())->data : -1;
}

TEST(ComponentVisualState, PulsingScalesBetweenTheMultipliersStartingAQuarterIn)
{
    Ptr<Component> c = TEV::test::Box(0, 0, 10, 10);
    c->SetScaleXY(2, 2);
    c->SetVisualState(Component::VS_PULSING, false);
    c->SetVisualState(Component::VS_PULSING, false);
    ASSERT_NE(c->GetPulsingTimeline(), nullptr);
    EXPECT_EQ(c->GetPulsingTimeline()->getAnimationCount(), 1);
    // A quarter in (0.25 s) the cubic in-out ease is half way from 1.0 to 1.1.
    RunFrame(c.Get(), 0);
    EXPECT_NEAR(c->animatedValues[Component::PARAM_SCALE_X], 2 * 1.05f, 1e-3f);
    RunFrame(c.Get(), 250);
    EXPECT_NEAR(c->animatedValues[Component::PARAM_SCALE_Y], 2 * 1.1f, 1e-3f);
    EXPECT_FLOAT_EQ(c->modelValues[Component::PARAM_SCALE_X], 2) << "only what is shown pulses";

    // Cleared: the running cycle completes and then the instance ends.
    c->SetVisualState(Component::VS_PULSING, true);
    RunFrame(c.Get(), 250);
    EXPECT_EQ(c->GetPulsingTimeline()->getAnimationCount(), 1);
    for (int i = 0; i < 10; ++i)
        RunFrame(c.Get(), 100);
    EXPECT_EQ(c->GetPulsingTimeline()->getAnimationCount(), 0);
    EXPECT_NEAR(c->animatedValues[Component::PARAM_SCALE_X], 2.0f, 1e-3f);
}

TEST(ComponentVisualState, PulsingTimeIsDividedByTheCurrentStatesTimeFactor)
{
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    TEV::EventSession* session = game->StartEventSession();
    Ptr<TEV::State> slow = new TEV::State;
    slow->SetTimeFactor(2);
    session->SetState(slow, false);
    Ptr<Component> c = TEV::test::Box(0, 0, 10, 10);
    c->SetVisualState(Component::VS_PULSING, false);
    RunFrame(c.Get(), 0);
    RunFrame(c.Get(), 500);  // 250 ms of pulse: the peak
    EXPECT_NEAR(c->animatedValues[Component::PARAM_SCALE_X], 1.1f, 1e-3f);
}

TEST(ComponentVisualState, FlashingRunsItsOwnTimelineAndClearingTouchesNothingWithoutStates)
{
    Ptr<Component> c = TEV::test::Box(0, 0, 10, 10);
    c->ClearVisualState();
    EXPECT_EQ(c->GetFlashingTimeline(), nullptr);
    EXPECT_EQ(c->GetPulsingTimeline(), nullptr);

    c->SetVisualState(Component::VS_FLASHING | Component::VS_DIMMED, false);
    EXPECT_EQ(c->GetFlashingTimeline(), nullptr) << "two bits at once prepare nothing";
    c->SetVisualState(Component::VS_FLASHING, true);
    c->SetVisualState(Component::VS_FLASHING, false);
    ASSERT_NE(c->GetFlashingTimeline(), nullptr);
    RunFrame(c.Get(), 0);
    EXPECT_NEAR(flashValue(*c), 0, 1e-3f);
    RunFrame(c.Get(), 500);
    EXPECT_NEAR(flashValue(*c), 128, 1e-3f);
    EXPECT_EQ(c->GetTimeline(), nullptr) << "the keyframe timeline is not involved";
    c->ClearVisualState();
    EXPECT_EQ(c->GetVisualState(), 0);
    EXPECT_EQ(c->GetFlashingTimeline()->getAnimationCount(), 1) << "the cycle runs to its end";
}

TEST(ComponentVisualState, ClearingAndSettingAgainMidCycleKeepsOneInstanceAndMakesItEndlessAgain)
{
    Ptr<Component> c = TEV::test::Box(0, 0, 10, 10);
    c->SetVisualState(Component::VS_PULSING, false);
    RunFrame(c.Get(), 0);
    Kiln::AnimInstance* pulse = c->GetPulsingTimeline()->GetAnimation(Component::VISUAL_STATE_ANIM_PULSING_HASH);
    ASSERT_NE(pulse, nullptr);
    c->SetVisualState(Component::VS_PULSING, true);
    RunFrame(c.Get(), 300);
    c->SetVisualState(Component::VS_PULSING, false);
    EXPECT_EQ(c->GetPulsingTimeline()->GetAnimation(Component::VISUAL_STATE_ANIM_PULSING_HASH), pulse);
    // Three more periods: still pulsing.
    for (int i = 0; i < 30; ++i)
        RunFrame(c.Get(), 100);
    EXPECT_EQ(c->GetPulsingTimeline()->getAnimationCount(), 1);
    EXPECT_TRUE(c->HasVisualState(Component::VS_PULSING));

    // A reset clears every bit and both cycles wind down.
    c->SetVisualState(Component::VS_FLASHING, false);
    c->ResetUIState();
    EXPECT_EQ(c->GetVisualState(), 0);
    for (int i = 0; i < 12; ++i)
        RunFrame(c.Get(), 100);
    EXPECT_EQ(c->GetPulsingTimeline()->getAnimationCount(), 0);
    EXPECT_EQ(c->GetFlashingTimeline()->getAnimationCount(), 0);
}

TEST(ComponentVisualState, BitsAddAndClearIndependently)
{
    Ptr<Component> c = TEV::test::Box(0, 0, 10, 10);
    c->SetVisualState(Component::VS_HIGHLIGHTED, false);
    EXPECT_TRUE(c->HasVisualState(Component::VS_HIGHLIGHTED | Component::VS_PULSING));
    EXPECT_FALSE(c->HasVisualState(Component::VS_DIMMED | Component::VS_PULSING));
    c->SetVisualState(Component::VS_DIMMED, false);
    c->SetVisualState(Component::VS_HIGHLIGHTED, true);
    EXPECT_EQ(c->GetVisualState(), Component::VS_DIMMED);
    EXPECT_EQ(c->GetPulsingTimeline(), nullptr) << "dimming and highlighting need no cycle";
}

TEST(ComponentVisualState, AGlowWhoseTextureCannotBeLoadedLeavesNoGlowTexture)
{
    const bool ownManager = !Kiln::Singleton<Kiln::ResourceManager>::_instance;
    Kiln::Singleton<Kiln::ResourceManager>::CreateInstance();
    {
        Ptr<Component> c = TEV::test::Box(0, 0, 10, 10);
        c->SetVisualState(Component::VS_GLOWING, false);
        EXPECT_EQ(c->GetVisualStateParams().GetGlowTexture(), nullptr) << "no bundle here";
        EXPECT_TRUE(c->HasVisualState(Component::VS_GLOWING));
    }
    if (ownManager)
        Kiln::Singleton<Kiln::ResourceManager>::DestroyInstance();
}

}  // namespace
