// The question the back key asks on the menu's centre: leave the game? A text above, "no"
// at the bottom left and "yes" at the bottom right, on the profile window's frame.
#ifndef KQ_EXIT_DIALOG_H
#define KQ_EXIT_DIALOG_H

#include "TEV/TEVUIDialog.h"

namespace KQ {

class ExitDialog : public TEV::UIConfirmDialogText {
public:
    ExitDialog();
    ~ExitDialog() override;

    using TEV::UIConfirmDialogText::ProcessGesture;
    // A button's push sounds; the answer is the confirm dialog's.
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;
    // The text in the frame's margins, the buttons in its bottom corners.
    void SetSize(float width, float height) override;
    void SetButtonSize(float width, float height)
    {
        buttonWidth = width;
        buttonHeight = height;
    }

private:
    float buttonWidth = 200.0f;
    float buttonHeight = 95.0f;
};

}  // namespace KQ

#endif
