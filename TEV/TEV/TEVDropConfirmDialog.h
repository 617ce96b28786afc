// A fixed panel that asks whether a game session should be deleted, with a "cancel" and a
// "drop game" button. It has no behaviour beyond showing and hiding: its buttons are image
// areas that accept taps, and the owner's gesture handling decides what a tap does.
#ifndef TEV_DROP_CONFIRM_DIALOG_H
#define TEV_DROP_CONFIRM_DIALOG_H

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"

namespace TEV {

class DropConfirmDialog : public Area {
public:
    // Built hidden.
    DropConfirmDialog();
    ~DropConfirmDialog() override;

    // Animated: pops open from where it is now.
    void Show(bool animate);
    void Hide(bool animate);

    BMLabel* GetMessageLabel() const { return messageLabel.Get(); }
    Area* GetCancelButton() const { return cancelButton.Get(); }
    BMLabel* GetCancelLabel() const { return cancelLabel.Get(); }
    Area* GetDropButton() const { return dropButton.Get(); }
    BMLabel* GetDropLabel() const { return dropLabel.Get(); }

private:
    Ptr<BMLabel> makeLabel(Component* parent, float x, float y, float w, float h, const char* text);
    Ptr<Area> makeButton(float centreX, float centreY);
    void setShown(bool shown);

    Ptr<BMLabel> messageLabel;
    Ptr<Area> cancelButton;
    Ptr<BMLabel> cancelLabel;
    Ptr<Area> dropButton;
    Ptr<BMLabel> dropLabel;
};

}  // namespace TEV

#endif
