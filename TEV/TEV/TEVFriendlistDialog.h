// The question a user without an online account gets in place of the friends panel: friends
// and chat need an account; "No" only closes, "Yes" and "I have one" close and tell the
// listeners which account window the user wants ("FriendlistDialogEvent"). The owner of the
// friend scene opens that window. The content is built the first time the dialog is shown.
#ifndef TEV_FRIENDLIST_DIALOG_H
#define TEV_FRIENDLIST_DIALOG_H

#include "TEV/TEVFriendListSettings.h"
#include "TEV/TEVUIDialog.h"

#include "Kiln/KilnString.h"

namespace Kiln {
class StringManager;
}

namespace TEV {

class UITextArea;
class UITextButton;

// The user's answer: 1 wants a new account, 2 has one and wants to log in.
class FriendlistDialogEvent : public UIEvent {
public:
    KILN_CLASS_NAME(UIEvent)
    enum Choice : int { CHOICE_CREATE = 1, CHOICE_LOG_IN = 2 };

    explicit FriendlistDialogEvent(int choice) : choice(choice) {}
    ~FriendlistDialogEvent() override;

    int choice;
};

class FriendlistDialog : public UIDialog {
public:
    // Kept in the panel's settings record, which a game restyles as a whole.
    using Settings = FriendlistDialogSettings;

    // The table may be null: the texts are then English.
    explicit FriendlistDialog(Kiln::StringManager* strings);
    ~FriendlistDialog() override;

    // Builds the content; only the first call does anything.
    void Init(const Settings& settings);
    // Lays the content out for the width; the dialog's height follows from its text, so
    // the height given is not used.
    void SetSize(float width, float height) override;
    void OpenWindow(bool animate) override;
    void CloseWindow(bool animate) override;
    using UIDialog::ProcessGesture;
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;

    void SetButtonSize(float width, float height)
    {
        buttonWidth = width;
        buttonHeight = height;
    }
    bool IsInitialized() const { return isInitialized; }
    UITextArea* GetMessageText() const { return messageText.Get(); }
    UITextButton* GetNoButton() const { return noButton.Get(); }
    UITextButton* GetYesButton() const { return yesButton.Get(); }
    UITextButton* GetHaveOneButton() const { return haveOneButton.Get(); }
    float GetButtonWidth() const { return buttonWidth; }
    float GetButtonHeight() const { return buttonHeight; }

private:
    Kiln::String text(const char* key, const char* english) const;
    Ptr<UITextButton> makeButton(const Settings& settings, const char* key, const char* english);
    void answer(int choice);

    bool isInitialized = false;
    Ptr<UITextArea> messageText;
    Ptr<UITextButton> noButton;
    Ptr<UITextButton> yesButton;
    Ptr<UITextButton> haveOneButton;
    Ptr<Kiln::StringManager> strings;
    float buttonWidth = 200;
    float buttonHeight = 70;
    int messageFontSize = 40;
};

}  // namespace TEV

#endif
