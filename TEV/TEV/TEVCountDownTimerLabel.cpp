/*
 * Shows a timer's time as text in one of two colours. The timer drives it: subscribing hands over
 * a reference through TimerAdded, then the timer calls the visual and text setters as its count
 * changes. Both text setters build their string the same way, through TimeText and the optional
 * format, so the reserve differs in colour and not in wording. Unit texts come from the game's
 * string manager, with built-in English forms when there is none.
 */
#include "TEV/TEVCountDownTimerLabel.h"

#include "TEV/TEVGame.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVUIManager.h"

#include "Kiln/KilnTextSimple.h"

#include <string>

namespace TEV {

namespace {

constexpr CIwColour kNormalTimeColour{0, 204, 255, 255};
constexpr CIwColour kReserveTimeColour{255, 112, 112, 255};
constexpr int kTimerFontSize = 45;

uint8_t channelOf(float value)
{
    // Clamped before the cast, because converting an out-of-range float to uint8_t is undefined:
    // 300 becomes 255, and 127.9 is cut to 127.
    return value <= 0.0f ? 0 : value >= 255.0f ? 255 : uint8_t(value);
}

Ptr<StringManager> lobbyStrings()
{
    // An empty result is normal here, and TimeText falls back to its own formats.
    Kiln::BaseGame* base = Kiln::GetGame();
    if (!base || base->beingDestroyed)
        return Ptr<StringManager>();
    Game* game = dynamic_cast<Game*>(base);
    return game ? game->GetStringManager("lobbyStrings") : Ptr<StringManager>();
}

}  // namespace

CountDownTimerLabel::CountDownTimerLabel(const CIwColour& nonReserve, const CIwColour& reserve,
                                         const Kiln::String& fontName, bool onlyReserve)
    : showingOnlyReserve(onlyReserve), nonReserveColour(nonReserve), reserveColour(reserve)
{
    SetFont(fontName.c_str());
    applyTimerLook();
}

CountDownTimerLabel::CountDownTimerLabel(bool onlyReserve)
    : showingOnlyReserve(onlyReserve), nonReserveColour(kNormalTimeColour), reserveColour(kReserveTimeColour)
{
    takeDefaultFont();
    applyTimerLook();
}

void CountDownTimerLabel::takeDefaultFont()
{
    if (UIManager* manager = UIManager::Get(); manager && manager->GetDefaultFont())
        SetFont(manager->GetDefaultFont());
}

void CountDownTimerLabel::DrawContent(DrawParams params)
{
    // The constructor finds no font if the UI manager or its default font isn't there yet, so the
    // lookup is repeated at draw time until one is set.
    if (!GetTextObject()->GetFont())
        takeDefaultFont();
    BMLabel::DrawContent(params);
}

void CountDownTimerLabel::applyTimerLook()
{
    SetSize(100.0f, 100.0f);
    SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    SetText(Kiln::String(), Kiln::TEXT_MODE_PLAIN);
    SetFontSize2Scale(kTimerFontSize);
    SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    // Starts in the normal colour; subscribing to a timer applies the one that fits its state.
    SetColor(nonReserveColour);
}

CountDownTimerLabel::~CountDownTimerLabel()
{
    // The timer holds a plain pointer to this label, which would dangle if the label went without
    // leaving the list.
    RemoveFromTimer();
    companion = nullptr;
}

void CountDownTimerLabel::TimerAdded(CountDownTimer* value)
{
    const Ptr<CountDownTimer> held(value);
    timer = held;
}

void CountDownTimerLabel::RemoveFromTimer()
{
    if (!timer)
        return;
    // Leave the list before dropping the reference, since that reference may be the last one
    // keeping the timer alive.
    timer->ReleaseLabel(this);
    timer = nullptr;
}

void CountDownTimerLabel::SetUndefinedText()
{
    SetText("------");
}

void CountDownTimerLabel::SetReserveText(const CountDownTimeCrate& time)
{
    SetText(GetTextFromTime(time).c_str());
}

void CountDownTimerLabel::SetNonReserveText(const CountDownTimeCrate& time)
{
    SetText(GetTextFromTime(time).c_str());
}

void CountDownTimerLabel::SetReserveVisual()
{
    SetColor(reserveColour);
}

void CountDownTimerLabel::SetNonReserveVisual()
{
    SetColor(nonReserveColour);
}

void CountDownTimerLabel::SetReserveColor(float r, float g, float b, float a)
{
    // Only stored: text already on screen keeps its colour until the next SetReserveVisual.
    reserveColour = CIwColour{channelOf(r), channelOf(g), channelOf(b), channelOf(a)};
}

void CountDownTimerLabel::SetCountDownColor(float r, float g, float b, float a)
{
    nonReserveColour = CIwColour{channelOf(r), channelOf(g), channelOf(b), channelOf(a)};
}

void CountDownTimerLabel::SetTimerVisibility(bool visible)
{
    SetVisible(visible);
    if (companion)
        companion->SetVisible(visible);
}

// Picks the two largest useful units, moving up only at two of the larger one: 119 seconds stays
// "119s ", 120 becomes "2m 0s", and 26 hours 3 minutes reads "26h 3m" rather than a day and hours.
// A year or more shows dashes, which also keeps the totals below small enough for the int casts.
Kiln::String CountDownTimerLabel::TimeText(const CountDownTimeCrate& time)
{
    const Ptr<StringManager> strings = lobbyStrings();
    if (time.years >= 1)
        return Kiln::String("-----");
    if (time.totalDays >= 2)
        return strings ? strings->Msg("days_hours", int(time.totalDays), int(time.hoursOfDay))
                       : Kiln::String::Format("%dd %dh", int(time.totalDays), int(time.hoursOfDay));
    if (time.totalHours >= 2)
        return strings ? strings->Msg("hours_minutes", int(time.totalHours), int(time.minutesOfHour))
                       : Kiln::String::Format("%dh %dm", int(time.totalHours), int(time.minutesOfHour));
    if (time.totalMinutes >= 2)
        return strings ? strings->Msg("minutes_seconds", int(time.totalMinutes), int(time.secondsOfMinute))
                       : Kiln::String::Format("%dm %ds", int(time.totalMinutes), int(time.secondsOfMinute));
    if (strings)
        return Kiln::String::Format("%d %s", int(time.totalSeconds), strings->Msg("second_abbreviation").c_str());
    return Kiln::String::Format("%ds ", int(time.totalSeconds));
}

Kiln::String CountDownTimerLabel::GetTextFromTime(const CountDownTimeCrate& time) const
{
    const Kiln::String shown = TimeText(time);
    // Without a format the bare time is shown.
    if (format.length() == 0)
        return shown;
    std::string text(format.c_str());
    const size_t at = text.find("%time");
    // A format without the placeholder is shown unchanged, so the time doesn't appear at all.
    if (at == std::string::npos)
        return format;
    // Five is the length of "%time", and only its first occurrence is replaced: "Left: %time" with
    // "2m 0s" gives "Left: 2m 0s".
    text.replace(at, 5, shown.c_str());
    return Kiln::String(text.c_str());
}

}  // namespace TEV
