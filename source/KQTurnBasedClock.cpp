/*
 * Shows a number over a clock picture sized from the screen height, and answers a tap with a
 * message window. The two texts come by separate paths: the label prints turnsLeft as last
 * written, while a tap reads the scene's build-point rules afresh through InfoKey. The label
 * exists only once InitTurnsLeftLabel has run, so the other methods test it first.
 * SetFinalCountdown restyles the label it finds, so the label has to be made before it.
 */
#include "KQTurnBasedClock.h"

#include "KQBuildPointsRules.h"
#include "KQGame.h"
#include "KQShipBuildSceneBase.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include <cstdio>

namespace KQ {

KILN_DEFINE_CLASS_NAME(TurnBasedClock, "TurnBasedClock");

namespace {

// The clock picture's aspect, 144 x 95.
constexpr float kClockAspect = 1.5157895f;
constexpr uint8_t kPulsing = 4;

}  // namespace

TurnBasedClock::TurnBasedClock() : TEV::Area("buildScene/turn_clock.png", TEV::Area::BG_IMAGE)
{
    FitScreen();
    SetModelColour(CIwColour{255, 255, 255, 255});
    SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, false);
}

TurnBasedClock::~TurnBasedClock() = default;

void TurnBasedClock::FitScreen()
{
    float const height = ShipBuildSceneBase::BiggerHeight(95.0f, 0.18f);
    // The width follows the height to keep the picture's shape: a height of 95 gives 95 x
    // 1.5157895 = 144.
    SetSize(height * kClockAspect, height);
    // The constructor comes through here before there is a label.
    if (label)
        label->SetSize(0.56f * GetWidth(), GetHeight());
}

void TurnBasedClock::InitTurnsLeftLabel(float x)
{
    if (label)
        label->RemoveFromParent();
    // The "5" stands until SetTurnsIntoLabel writes the count.
    label = new TEV::BMLabel("fonts/amorpheus.fnt", x, 0.0f, 0.56f * GetWidth(), GetHeight(), "5", false);
    label->SetFontSize2Scale(83);
    label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    label->SetColor(67, 221, 252, 255);
    // On the clock's own layer: the face is opaque, and the number is drawn after it.
    int const layer = GetDrawLayer(0);
    label->SetDrawLayer(layer);
    label->SetAnimLayer(layer);
    label->SetTextAutoresizing(true);
    Add(Ptr<TEV::Component>(label.Get()));
}

void TurnBasedClock::SetTurnsIntoLabel()
{
    if (!label)
        return;
    // The longest 32-bit number, -2147483648, needs 11 characters and a terminator, so 16 hold it.
    char text[16];
    snprintf(text, sizeof text, "%d", turnsLeft);
    label->SetText(text);
}

void TurnBasedClock::HideLabel()
{
    if (label)
        label->SetVisible(false);
}

void TurnBasedClock::ShowLabel()
{
    if (label)
        label->SetVisible(true);
}

void TurnBasedClock::SetFinalCountdown()
{
    finalCountdown = true;
    SetTexture("buildScene/turn_clockRed.png");
    if (!label)
        return;
    label->SetColor(255, 53, 53, 255);
    label->SetFontSize2Scale(95);
    label->SetVisualState(kPulsing, false);
}

// The first match wins: protected turns, then a countdown not yet started, then its last steps.
// Three protected turns give "tbclock_protected_turns" and 3, whatever the countdown fields hold.
Kiln::String TurnBasedClock::InfoKey(const BuildPointsRules& rules, int& number)
{
    number = -1;
    if (rules.protectedTurnsLeft >= 1) {
        number = rules.protectedTurnsLeft;
        return "tbclock_protected_turns";
    }
    if (!rules.finalCountdownStarted)
        return "tbclock_final_cnt_ready";
    if (rules.finalTurnsLeft == 1)
        return "tbclock_nearly_done";
    if (rules.finalTurnsLeft == 0)
        return "tbclock_last_turn";
    // Told as one more than the field: 2 becomes 3. The values 1 and 0 have texts without a number
    // above.
    number = rules.finalTurnsLeft + 1;
    return "tbclock_final_cnt_down_started";
}

bool TurnBasedClock::OnTap(float, float)
{
    ShipBuildSceneBase const* scene = ShipBuildSceneBase::GetCurrent();
    BuildPointsRules const* rules = scene ? scene->GetBuildPointsRules() : nullptr;
    Game* game = GetZUDeze();
    Ptr<TEV::StringManager> const table = game ? game->GetStringManager("buildStrings") : nullptr;
    if (!rules || !table)
        return true;
    int number = -1;
    Kiln::String const key = InfoKey(*rules, number);
    Kiln::String const text = number >= 0 ? table->Msg(key, number) : table->Msg(key);
    game->ShowMessageWindow(table->Msg("tbclock_info"), text);
    return true;
}

}  // namespace KQ
