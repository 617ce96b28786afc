// The standard label of a move clock: the time as days and hours, hours and minutes,
// minutes and seconds, or seconds alone, inside a format text, in one colour for normal
// time and another for the reserve. An optional companion (the panel holding the label)
// is shown and hidden with it.
#ifndef TEV_COUNT_DOWN_TIMER_LABEL_H
#define TEV_COUNT_DOWN_TIMER_LABEL_H

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVCountDownTimer.h"
#include "TEV/TEVICountDownTimerLabel.h"

#include "Kiln/KilnString.h"

namespace TEV {

class CountDownTimerLabel : public ICountDownTimerLabel, public BMLabel {
public:
    // 100 x 100, one centred line at font size 45, in the normal colour.
    CountDownTimerLabel(const CIwColour& nonReserve, const CIwColour& reserve, const Kiln::String& fontName,
                        bool showingOnlyReserve);
    // Light blue for normal time, red for the reserve.
    explicit CountDownTimerLabel(bool showingOnlyReserve);
    ~CountDownTimerLabel() override;

    void TimerAdded(CountDownTimer* timer) override;
    void SetUndefinedText() override;
    void SetReserveText(const CountDownTimeCrate& time) override;
    void SetNonReserveText(const CountDownTimeCrate& time) override;
    void SetReserveVisual() override;
    void SetNonReserveVisual() override;
    bool IsShowingOnlyReserve() const override { return showingOnlyReserve; }
    void SetTimerVisibility(bool visible) override;
    // A label without a font of its own takes the UI manager's default font as soon as the
    // game has named one.
    void DrawContent(DrawParams params) override;

    // Leaves the timer it is subscribed to.
    void RemoveFromTimer();
    // Channels 0 to 255, truncated.
    void SetReserveColor(float r, float g, float b, float a);
    void SetCountDownColor(float r, float g, float b, float a);
    // The format with its first "%time" replaced by the time (the time alone for an empty
    // format), from the game's "lobbyStrings" table or built-in texts without it.
    Kiln::String GetTextFromTime(const CountDownTimeCrate& time) const;
    // The time alone.
    static Kiln::String TimeText(const CountDownTimeCrate& time);
    CountDownTimer* GetTimer() const { return timer.Get(); }

    // Shown and hidden with the timer; owners set it directly.
    Ptr<Component> companion;
    Kiln::String format = "%time";

private:
    // 100 x 100, one centred line at font size 45, in the normal colour.
    void applyTimerLook();
    void takeDefaultFont();

    Ptr<CountDownTimer> timer;
    bool showingOnlyReserve;
    CIwColour nonReserveColour;
    CIwColour reserveColour;
};

}  // namespace TEV

#endif
