// The question after a login: link the local profile with the online account? A yes/no
// dialog that, once answered, turns into a short confirmation with one OK button. The
// answer goes to the listeners as the dialog's submit event (the dialog stays open); the OK
// sends "UIShowGDPREvent", so that the menu can follow with the consent window, and closes.
#ifndef KQ_SYNC_DIALOG_H
#define KQ_SYNC_DIALOG_H

#include "TEV/TEVUIDialog.h"

#include <cstdint>

namespace KQ {

// The synchronisation dialog's OK: a consent window may follow.
class UIShowGDPREvent : public TEV::UIEvent {
public:
    KILN_CLASS_NAME(TEV::UIEvent)
};

class SyncDialog : public TEV::UIConfirmDialogText {
public:
    enum State : int32_t { FIRST_QUESTION = 0, REPEATED_QUESTION = 1, REFUSED = 2, ACCEPTED = 3 };

    // firstQuestion: the profile was never asked.
    explicit SyncDialog(bool firstQuestion);
    ~SyncDialog() override;

    // The question's text above, the two buttons along the bottom.
    void SetSize(float width, float height) override;
    using TEV::UIConfirmDialogText::ProcessGesture;
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;
    // The text, the buttons and the size of the current state.
    void UpdateByState();
    int GetState() const { return state; }

private:
    int state;
};

}  // namespace KQ

#endif
