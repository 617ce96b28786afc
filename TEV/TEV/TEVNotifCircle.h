// A small round counter on a button or tab: hidden at 0, and it pops when the number grows,
// but not for the first number it is given (nothing was shown before to grow from).
#ifndef TEV_NOTIF_CIRCLE_H
#define TEV_NOTIF_CIRCLE_H

#include "TEV/TEVArea.h"
#include "TEV/TEVUIEvent.h"

#include "Kiln/KilnString.h"

namespace TEV {

class UITextArea;

class NotifCircle : public Area {
public:
    KILN_CLASS_NAME(Area)

    explicit NotifCircle(const Kiln::String& image);
    // Shows the number at once, without a pop.
    NotifCircle(int number, const Kiln::String& image);
    ~NotifCircle() override;

    void SetNumber(int number, bool animate);
    void SetSize(float width, float height) override;
    // Visible again when it has something to show.
    void SetVisibleIfShould();

    int GetNumber() const { return number; }
    UITextArea* GetLabel() const { return label.Get(); }

private:
    void showNumber(int value);

    // -1: nothing shown yet.
    int number = -1;
    Ptr<UITextArea> label;
};

// The number of unseen things of the friends panel changed.
class UINotifNumberEvent : public UIEvent {
public:
    KILN_CLASS_NAME(UIEvent)
    enum NotifNumber : int { NOTIF_TOTAL_UNSEEN = 1 };

    UINotifNumberEvent(NotifNumber kind, int number) : kind(kind), number(number) {}
    ~UINotifNumberEvent() override;

    NotifNumber kind;
    int number;
    // The number grew since the last event, and there was a last event.
    bool increased = false;
};

}  // namespace TEV

#endif
