/*
 * Turns button pushes into answers: a button reports to the dialog that owns it, ProcessGesture
 * recognises which one was pushed, and Submit closes the window and then announces the answer. The
 * confirm dialog records yes or no before going through the same Submit, so a listener can read
 * the answer from the dialog. Gestures that are no answer go on to the window. Each class's Init
 * runs in its own constructor, base first, so the confirm dialog can relabel the submit button
 * that the base has already made.
 */
#include "TEV/TEVUIDialog.h"

#include "TEV/TEVUITextButton.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(UIDialogSubmitEvent, "UIDialogSubmitEvent");
KILN_DEFINE_CLASS_NAME(UIDialog, "UIDialog");
KILN_DEFINE_CLASS_NAME(UIConfirmDialog, "UIConfirmDialog");

namespace {

// A button of a dialog: its push comes to the dialog.
Ptr<UITextButton> answerButton(UIListener* dialog, const char* caption)
{
    Ptr<UITextButton> button = new UITextButton(caption, UITextArea::TEXTFIT_NONE, nullptr);
    // The push arrives in the dialog's ProcessGesture with the button as source, which is how
    // several buttons can share one listener.
    button->RegisterListener(UIButtonEvent::CLASS_NAME, dialog);
    return button;
}

}  // namespace

// ---- UIDialog ----

UIDialog::UIDialog()
{
    Init();
}

UIDialog::UIDialog(const char* image) : UIWindow(image, BG_IMAGE)
{
    Init();
}

UIDialog::UIDialog(uint8_t r, uint8_t g, uint8_t b, uint8_t a) : UIWindow(r, g, b, a)
{
    Init();
}

UIDialog::~UIDialog() = default;

void UIDialog::Init()
{
    submitted = false;
    submitButton = answerButton(this, "Submit");
    Add(Ptr<Component>(submitButton.Get()));
}

void UIDialog::OpenWindow(bool animate)
{
    UIWindow::OpenWindow(animate);
    submitted = false;
}

void UIDialog::SetConfirmHotkey(const Kiln::String& key)
{
    if (submitButton)
        submitButton->SetPushHotkey(key);
}

void UIDialog::SetFlatButtonLook(UITextButton* button, const CIwColour& colour, float padding)
{
    if (!button)
        return;
    button->SetBgType(BG_COLOR);
    // Named through Area to set the background directly; the next call gives the button the colour
    // that its states start from, and UpdateUIState then applies it.
    button->Area::SetBgColor(colour);
    button->SetNormalBgColor(colour);
    button->UpdateUIState();
    // The padding must be set before UpdateLabel, which is given it back to lay out the text.
    button->SetPadding(padding, padding, padding, padding);
    button->SetTextfit(UITextArea::TEXTFIT_SHRINK_TEXT);
    button->UpdateLabel(button->GetPadding());
    // The ink follows the normal face colour: the grey 180 has a luminance near 0.46, above the
    // 0.179 limit, so its text is black.
    const CIwColour ink = InkOn(colour);
    button->SetTextColor(ink.r, ink.g, ink.b, ink.a);
}

CIwColour UIDialog::InkOn(const CIwColour& face)
{
    return TextColourOn(face);
}

void UIDialog::Submit()
{
    // Set before the window closes, so a listener to the close event can already tell an answer
    // from a plain dismissal.
    submitted = true;
    CloseWindow(true);
    InvokeListeners(UIDialogSubmitEvent::CLASS_NAME, &submitEvent);
}

bool UIDialog::ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event)
{
    if (IsPushOf(submitButton.Get(), source, event)) {
        Submit();
        return true;
    }
    return UIWindow::ProcessGesture(source, event);
}

// ---- UIConfirmDialog ----

UIConfirmDialog::UIConfirmDialog()
{
    Init();
}

UIConfirmDialog::UIConfirmDialog(const char* image) : UIDialog(image)
{
    Init();
}

UIConfirmDialog::UIConfirmDialog(uint8_t r, uint8_t g, uint8_t b, uint8_t a) : UIDialog(r, g, b, a)
{
    Init();
}

UIConfirmDialog::~UIConfirmDialog() = default;

void UIConfirmDialog::Init()
{
    confirmed = false;
    closeButton->SetVisible(false);
    submitButton->SetText("Yes");
    noButton = answerButton(this, "No");
    Add(Ptr<Component>(noButton.Get()));
}

void UIConfirmDialog::OpenWindow(bool animate)
{
    UIWindow::OpenWindow(animate);
    confirmed = false;
}

void UIConfirmDialog::CloseAndInvoke(bool confirm)
{
    // Must precede Submit, which calls the listeners that ask IsConfirmed.
    confirmed = confirm;
    Submit();
}

void UIConfirmDialog::SetCancelHotkey(const Kiln::String& key)
{
    if (closeButton)
        closeButton->SetPushHotkey(key);
}

bool UIConfirmDialog::ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event)
{
    // The submit button is tested here before the base dialog could see it, because its push has
    // to record a yes as well as submit.
    const bool yes = IsPushOf(submitButton.Get(), source, event);
    if (yes || IsPushOf(noButton.Get(), source, event)) {
        CloseAndInvoke(yes);
        return true;
    }
    // The close button and taps close without an answer.
    return UIWindow::ProcessGesture(source, event);
}

// ---- UIConfirmDialogText ----

UIConfirmDialogText::UIConfirmDialogText(const char* question) : UIConfirmDialogText(question, 150, 150, 150, 255) {}

UIConfirmDialogText::UIConfirmDialogText(const char* question, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
    : UIConfirmDialog(r, g, b, a)
{
    textArea = new UITextArea(question, UITextArea::TEXTFIT_NONE, nullptr);
    Add(Ptr<Component>(textArea.Get()));
}

UIConfirmDialogText::~UIConfirmDialogText() = default;

void UIConfirmDialogText::SetSize(float width, float height)
{
    // The layout keeps margins of 20. At 600 by 400 the text area spans 20 to 580 across and 20 to
    // 280 down, and the buttons follow from 280 to 380. "No" takes 20 to 220 and "Yes" 380 to 580.
    // The two buttons stay apart only when the width is above 440, and the text area has a
    // positive height only above 140.
    UIConfirmDialog::SetSize(width, height);
    if (textArea) {
        textArea->SetPosition(20, 20);
        textArea->SetSize(width - 40, height - 140);
        textArea->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
    }
    if (submitButton) {
        submitButton->SetPosition(width - 220, height - 120);
        submitButton->SetSize(200, 100);
    }
    if (noButton) {
        noButton->SetPosition(20, height - 120);
        noButton->SetSize(200, 100);
    }
}

void UIConfirmDialogText::InitUI()
{
    // The constructors do not call this, so a colour passed to them stays until InitUI is run,
    // which then replaces the content's colour with the grey.
    content->SetBgType(BG_COLOR);
    content->SetBgColor(150, 150, 150, 255);
    for (UITextButton* button : {submitButton.Get(), noButton.Get()})
        SetFlatButtonLook(button, CIwColour{180, 180, 180, 255}, 15);
}

}  // namespace TEV
