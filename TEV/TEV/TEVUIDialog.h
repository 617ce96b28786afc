// Windows that ask for an answer. The dialog has a "Submit" button that closes it and sends
// "UIDialogSubmitEvent" (after the window's close event). The confirm dialog asks yes or no:
// its close button is hidden, the submit button reads "Yes" and a "No" button stands beside
// it; either answer closes it, sends the submit event, and the dialog remembers the answer
// in IsConfirmed. The text dialog is a confirm dialog with a question in a text area and a
// fixed grey look.
#ifndef TEV_UI_DIALOG_H
#define TEV_UI_DIALOG_H

#include "TEV/TEVUIWindow.h"

#include "Kiln/KilnString.h"

#include "IwColour.h"

namespace TEV {

class UITextArea;

// An answer was given; the dialog that sent it says which.
class UIDialogSubmitEvent : public UIEvent {
public:
    KILN_CLASS_NAME(UIEvent)
};

class UIDialog : public UIWindow {
public:
    UIDialog();
    explicit UIDialog(const char* image);
    UIDialog(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    ~UIDialog() override;
    KILN_CLASS_NAME(UIWindow)

    using UIWindow::ProcessGesture;
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;
    // Then the dialog is not submitted.
    void OpenWindow(bool animate) override;
    // Push hot keys have no effect in this game; kept for the callers.
    void SetConfirmHotkey(const Kiln::String& key);

    UITextButton* GetSubmitButton() const { return submitButton.Get(); }
    bool IsSubmitted() const { return submitted; }

    // The flat look of a dialog's buttons: a colour background that the pressed and
    // disabled states start from, text shrunk into the padding in the ink that reads on it.
    static void SetFlatButtonLook(UITextButton* button, const CIwColour& colour, float padding);
    // Black or white, whichever stands out more from a face of this colour.
    static CIwColour InkOn(const CIwColour& face);

protected:
    void Init();
    // The answer: closes the window (its close event first), then the submit event.
    void Submit();

    Ptr<UITextButton> submitButton;
    bool submitted = false;
    UIDialogSubmitEvent submitEvent;
};

class UIConfirmDialog : public UIDialog {
public:
    UIConfirmDialog();
    explicit UIConfirmDialog(const char* image);
    UIConfirmDialog(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    ~UIConfirmDialog() override;
    KILN_CLASS_NAME(UIDialog)

    using UIDialog::ProcessGesture;
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;
    // The window's opening, then no answer; whether it was submitted stays as it was.
    void OpenWindow(bool animate) override;
    // Answers by program, as the button of that answer would.
    void CloseAndInvoke(bool confirm);
    // Push hot keys have no effect in this game; kept for the callers.
    void SetCancelHotkey(const Kiln::String& key);

    UITextButton* GetNoButton() const { return noButton.Get(); }
    bool IsConfirmed() const { return confirmed; }

protected:
    void Init();

    Ptr<UITextButton> noButton;
    bool confirmed = false;
};

// Answers as a confirm dialog; it has no class name of its own.
class UIConfirmDialogText : public UIConfirmDialog {
public:
    explicit UIConfirmDialogText(const char* question);
    ~UIConfirmDialogText() override;
    // The same question window on another flat colour.
    UIConfirmDialogText(const char* question, uint8_t r, uint8_t g, uint8_t b, uint8_t a);

    // The window's resize, then the question above and the two buttons along the bottom.
    void SetSize(float width, float height) override;
    // The default look: grey frame, light grey buttons with black text.
    virtual void InitUI();

    UITextArea* GetTextArea() const { return textArea.Get(); }

protected:
    Ptr<UITextArea> textArea;
};

}  // namespace TEV

#endif
