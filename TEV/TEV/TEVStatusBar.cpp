/*
 * Builds and updates a strip made of a background, a text label and a count-down label that is
 * created only when first needed. An Init call comes first, since the resizing methods do nothing
 * without a background and text is dropped without a label. SetLabel stores the players the text
 * is about, lets CheckTimer pick one of their timers, then sets the text; the append methods go
 * back through SetLabel with the stored players. The timer label is hidden rather than destroyed,
 * so later turns use it again.
 */
#include "TEV/TEVStatusBar.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVCountDownTimer.h"
#include "TEV/TEVCountDownTimerLabel.h"
#include "TEV/TEVEventSession.h"
#include "TEV/TEVPlayer.h"
#include "TEV/TEVUIManager.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnVirtualScreen.h"

#include <algorithm>
#include <cmath>

namespace TEV {

StatusBar::StatusBar(bool showTimer) : showTimer(showTimer) {}

StatusBar::~StatusBar()
{
    // The list holds plain pointers, so clearing it deletes no player.
    players.clear();
    timerLabel = nullptr;
    background = nullptr;
    label = nullptr;
}

void StatusBar::Init()
{
    const Kiln::BaseGame* game = Kiln::GetGame();
    const Kiln::VirtualScreen* screen = game ? game->GetVirtualScreen() : nullptr;
    // Without a game or a screen the bar is 0 wide; a fractional width is cut to whole units, so
    // 1023.7 gives 1023.
    const float width = screen ? std::trunc(screen->GetVirtualWidth()) : 0.0f;
    Init(width, kDefaultHeight, kDefaultColour, 0, 0);
}

void StatusBar::Init(float width, float height, CIwColour colour, float x, float y)
{
    SetPosition(x, y);
    SetSize(width, height);
    background = Area::CreateColor(colour.r, colour.g, colour.b, colour.a);
    background->SetSize(width, height);
    Add(background);
    makeLabel(width, height);
}

void StatusBar::Init(const Kiln::String& image, float width, float height)
{
    SetPosition(0, 0);
    background = Area::CreateImage(image.c_str());
    background->SetSize(width, height);
    SetSize(background->GetWidth(), background->GetHeight());
    Add(background);
    makeLabel(width, height);
}

// The label's position is its centre because of the 0.5 pivot. For a 640 x 90 bar the centre is at
// (330, 45) and the box is 620 x 70, so it spans x = 20 to 640.
void StatusBar::makeLabel(float width, float height)
{
    const UIManager* manager = UIManager::Get();
    const char* font = manager && manager->GetDefaultFont() ? manager->GetDefaultFont() : "";
    // From x = 20 to the right edge.
    label = new BMLabel(font, width / 2 + 10, height / 2, width - 20, height - 20, "", false);
    label->SetHAlign(Kiln::TextStyle::HALIGN_LEFT);
    label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    label->SetFontSize2Scale(kTextFontSize);
    label->SetTextAutoresizing(true);
    label->SetPivot(0.5f, 0.5f);
    // After the background, so that it draws over it.
    Add(label);
}

void StatusBar::SetBarWidth(float width)
{
    if (!background)
        return;
    // Taken before the background is resized, since its old width is the reference. Going from 640
    // to 540 gives -100: a 620 wide text box centred at 330 becomes 520 wide at 280, still
    // starting at x = 20, and the timer moves left by 100.
    const float change = width - background->GetWidth();
    SetSize(width, GetHeight());
    background->SetSize(width, background->GetHeight());
    if (label) {
        // Centred on its position: half the change keeps its left edge.
        label->SetSize(std::max(0.0f, label->GetWidth() + change), label->GetHeight());
        label->SetPosition(label->GetX() + change / 2, label->GetY());
    }
    if (timerLabel)
        timerLabel->SetPosition(timerLabel->GetX() + change, timerLabel->GetY());
}

void StatusBar::SetBarSize(float width, float height)
{
    // The width goes first, while the background still has its old one; resizing the background
    // before this call would make the change 0 and leave text and timer where they were.
    SetBarWidth(width);
    if (!background)
        return;
    SetSize(width, height);
    background->SetSize(width, height);
    // As the bar is made: the text's box centred, 20 smaller than the bar.
    if (label) {
        label->SetSize(label->GetWidth(), std::max(0.0f, height - 20.0f));
        label->SetPosition(label->GetX(), height / 2);
    }
    if (timerLabel)
        timerLabel->SetSize(kTimerWidth, height);
}

void StatusBar::SetLabel(const char* text, Player* player)
{
    SetLabel(Kiln::String(text ? text : ""), player);
}

void StatusBar::SetLabel(const Kiln::String& text, Player* player)
{
    // A null player leaves the list empty, which makes CheckTimer hide the timer label.
    players.clear();
    if (player)
        players.push_back(player);
    CheckTimer();
    if (label)
        label->SetText(text, Kiln::TEXT_MODE_MARKUP);
}

void StatusBar::SetLabel(const Kiln::String& text, const std::vector<Player*>& about)
{
    // AppendLabel passes the member list itself, so there is nothing to copy then.
    if (&about != &players)
        players = about;
    CheckTimer();
    if (label)
        label->SetText(text, Kiln::TEXT_MODE_MARKUP);
}

void StatusBar::AppendLabel(const Kiln::String& text)
{
    // Without a label the joined text starts empty and SetLabel only brings the timer up to date.
    // Passing the stored list keeps all the players; the single-player form would replace them.
    Kiln::String joined(label ? label->GetText() : "");
    joined.Append(text);
    SetLabel(joined, players);
}

void StatusBar::AppendLabelImg(const Kiln::String& image)
{
    // For the image "a.png" the text gains <img src='a.png' valign='middle' height='128' />.
    Kiln::String tag("<img src='");
    tag.Append(image);
    tag.Append(Kiln::String("' valign='middle' height='128' />"));
    AppendLabel(tag);
}

void StatusBar::Clear()
{
    if (label)
        label->SetText(Kiln::String(), Kiln::TEXT_MODE_PLAIN);
}

// Runs at most once with effect: an existing label is kept. It doesn't look at showTimer, which
// CheckTimer tests before calling, so a direct caller has to decide that itself.
void StatusBar::CreateTimerLabel()
{
    if (timerLabel || !background)
        return;
    // The label takes no component id: the ids of the scene's other components stay those
    // of earlier runs of the same session.
    EventSession* session = GetEventSession();
    // The old state is saved and put back at the end, rather than simply switched on, so a caller
    // that had already paused registration stays paused.
    const bool registering = session && session->IsRegisteringComponents();
    if (session)
        session->SetRegisteringComponents(false);
    timerLabel = new CountDownTimerLabel(false);
    timerLabel->SetSize(kTimerWidth, background->GetHeight());
    timerLabel->SetHAlign(Kiln::TextStyle::HALIGN_RIGHT);
    timerLabel->SetTextAutoresizing(true);
    if (label) {
        // Narrower, keeping its left edge.
        label->SetSize(background->GetWidth() - kTimerWidth - kTimerGap, label->GetHeight());
        label->SetPosition(label->GetX() - kTimerWidth / 2, label->GetY());
    }
    // On a 640 wide bar this is x = 640 - 250 - 14 = 376, which leaves the 14 gap to the right of
    // the 250 wide timer.
    Add(timerLabel, background->GetWidth() - kTimerWidth - kTimerGap, 0);
    if (session)
        session->SetRegisteringComponents(registering);
}

void StatusBar::hideTimer()
{
    if (!timerLabel)
        return;
    timerLabel->RemoveFromTimer();
    timerLabel->SetVisible(false);
}

// Works from the stored players alone, so it can be called again when their timers change. A timer
// is started here only if there is a label to show it.
void StatusBar::CheckTimer()
{
    if (players.empty()) {
        hideTimer();
        return;
    }
    // The player whose timer shows the fewest seconds; ties keep the earlier player.
    Player* chosen = nullptr;
    bool thisPlayer = false;
    // Players that are null or have no timer are passed over. With 30, 12 and 12 seconds the
    // second player is chosen. The larger font depends on the device's player being among those
    // with a timer, even if another player's timer is the one shown.
    for (Player* player : players) {
        CountDownTimer* timer = player ? player->GetOnlineTimer() : nullptr;
        if (!timer)
            continue;
        if (!chosen || timer->seconds < chosen->GetOnlineTimer()->seconds)
            chosen = player;
        thisPlayer = thisPlayer || player->IsThisPlayer();
    }
    // A lone player is judged directly, because the loop skips one without a timer.
    if (players.size() == 1)
        thisPlayer = players[0] && players[0]->IsThisPlayer();
    if (chosen && !timerLabel && showTimer)
        CreateTimerLabel();
    if (timerLabel) {
        if (thisPlayer)
            SetThisPlayerVisual();
        else
            SetNoPlayerVisual();
    }
    // Both visual methods make the label visible, so it has to be hidden again here when there is
    // no timer to follow.
    if (!chosen || !timerLabel) {
        hideTimer();
        return;
    }
    CountDownTimer* timer = chosen->GetOnlineTimer();
    // Leaves the earlier timer before joining the new one, so that the label follows one timer at
    // a time.
    timerLabel->RemoveFromTimer();
    timer->SubscribeLabel(timerLabel.Get());
    timer->running = true;
}

void StatusBar::SetThisPlayerVisual()
{
    if (!timerLabel)
        return;
    timerLabel->SetVisible(true);
    timerLabel->SetFontSize2Scale(kThisPlayerTimerFontSize);
}

void StatusBar::SetNoPlayerVisual()
{
    if (!timerLabel)
        return;
    timerLabel->SetVisible(true);
    timerLabel->SetFontSize2Scale(kTimerFontSize);
}

}  // namespace TEV
