// The question after the window's mode changed: keep the new mode, or go back to the one
// before. The revert button counts down the seconds the engine waits before it goes back by
// itself. The buttons only end the engine's countdown; the game hides the dialog then.
#ifndef KQ_RESOLUTION_CHANGED_DIALOG_H
#define KQ_RESOLUTION_CHANGED_DIALOG_H

#include "TEV/TEVUIDialog.h"

namespace KQ {

class ResolutionChangedDialog : public TEV::UIConfirmDialogText {
public:
    ResolutionChangedDialog();
    ~ResolutionChangedDialog() override;

    void SetSize(float width, float height) override;
    // The revert button's seconds follow the countdown.
    bool Update(float ms) override;
    using TEV::UIConfirmDialogText::ProcessGesture;
    // Keep saves the new mode, revert restores the stored one; other gestures are the
    // confirm dialog's.
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;
    // The revert text with the countdown's whole seconds.
    void SetText();

    TEV::UITextButton* GetKeepButton() const { return submitButton.Get(); }
    TEV::UITextButton* GetRevertButton() const { return noButton.Get(); }
};

}  // namespace KQ

#endif
