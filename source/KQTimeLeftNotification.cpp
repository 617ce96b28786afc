/*
 * Shows one Countdown child at a time. Both public calls first stop what shows, then give start a
 * new Countdown, which it sizes to this component, adds as a child and plays. play does so only
 * for zero phases left; other values just clear the display.
 */
#include "KQTimeLeftNotification.h"

#include "KQCountdown.h"
#include "KQGame.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVStringManager.h"

#include <vector>

namespace KQ {

TimeLeftNotification::TimeLeftNotification() = default;

TimeLeftNotification::~TimeLeftNotification()
{
    countdown = nullptr;
}

void TimeLeftNotification::stopShowing()
{
    if (!countdown)
        return;
    countdown->clearAnimations();
    if (countdown->label)
        countdown->label->clearAnimations();
    // `countdown` still points at the removed child until start replaces it.
    RemoveChild(Ptr<TEV::Component>(countdown.Get()));
}

void TimeLeftNotification::start(Ptr<Countdown> next, float secondsPerText)
{
    countdown = next;
    countdown->timePerText = secondsPerText;
    // Drops fractions: 640.7 becomes 640.
    countdown->SetSize(float(int(GetWidth())), float(int(GetHeight())));
    Add(Ptr<TEV::Component>(countdown.Get()));
    countdown->Play();
}

void TimeLeftNotification::play(int phasesLeft)
{
    stopShowing();
    if (phasesLeft != 0)
        return;
    Game* game = GetZUDeze();
    Ptr<TEV::StringManager> const table = game ? game->GetStringManager("buildStrings") : nullptr;
    Kiln::String const text = table ? table->Msg("final_countdown") : Kiln::String("final_countdown");
    start(new Countdown(text), 3.0f);
}

void TimeLeftNotification::StartLastTenSecCountdown()
{
    stopShowing();
    std::vector<Kiln::String> numbers;
    // Ten texts at one second each fill the ten seconds.
    for (int n = 10; n >= 1; --n)
        numbers.push_back(Kiln::String::Format("%d", n));
    start(new Countdown(numbers), 1.0f);
}

}  // namespace KQ
