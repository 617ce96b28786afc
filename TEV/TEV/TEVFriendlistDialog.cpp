/*
 * Builds a message and three answer buttons once, lays them out from the measured height of the
 * text, and turns a push on a button into a close and, for two of them, an event. Init has to run
 * before SetSize finds anything to place; before that the layout gives a bare box 50 high. Texts
 * come from the string table when there is one, otherwise from the English in the code.
 */
#include "TEV/TEVFriendlistDialog.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVGame.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"

#include "Kiln/KilnStringManager.h"
#include "Kiln/KilnTextSimple.h"
#include "Kiln/KilnUtils.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(FriendlistDialogEvent, "FriendlistDialogEvent");

FriendlistDialogEvent::~FriendlistDialogEvent() = default;

FriendlistDialog::FriendlistDialog(Kiln::StringManager* table) : strings(table)
{
    closeOnTap = true;
    CloseOnInsideGesture(true);
    closeButton->SetVisible(false);
    // The three answers of its own stand in for the dialog's submit button.
    submitButton->SetVisible(false);
}

FriendlistDialog::~FriendlistDialog() = default;

Kiln::String FriendlistDialog::text(const char* key, const char* english) const
{
    // With a table the English is not looked at, so a key the table lacks does not fall back to it
    // here.
    return strings ? strings->Msg(Kiln::String(key)) : Kiln::String(english);
}

Ptr<UITextButton> FriendlistDialog::makeButton(const Settings& s, const char* key, const char* english)
{
    Ptr<UITextButton> button =
        new UITextButton(text(key, english).c_str(), s.buttonImage.isEmpty() ? nullptr : s.buttonImage.c_str(),
                         UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW, nullptr);
    button->RegisterListener(UIButtonEvent::CLASS_NAME, this);
    button->SetBgType(Area::BgType(s.buttonBgType));
    // Zero or less leaves the label at the size it was made with.
    if (s.buttonFontSize > 0)
        button->GetLabel()->SetFontSize2Scale(s.buttonFontSize);
    button->SetTextColor(s.buttonLabelColor);
    // Element 0 of the setting goes in last, so the array starts one side earlier than the
    // arguments of SetPadding.
    button->SetPadding(s.buttonPadding[1], s.buttonPadding[2], s.buttonPadding[3], s.buttonPadding[0]);
    Add(Ptr<Component>(button.Get()));
    return button;
}

void FriendlistDialog::Init(const Settings& s)
{
    if (isInitialized)
        return;
    isInitialized = true;
    // Kept for the scene's life, also when first shown during a game.
    RegistrationPause pause;
    if (!s.windowImage.isEmpty())
        content->SetTexture(s.windowImage.c_str());
    content->SetBgType(Area::BgType(s.windowBgType));
    content->Set9PatchUV(s.windowPatch[0], s.windowPatch[1], s.windowPatch[2], s.windowPatch[3]);

    Kiln::String message;
    if (strings) {
        const Game* game = GetTEVGame();
        // The sentence depends on the player's gender; without a game, gender 0 is used.
        message =
            strings->Msg(Kiln::String("no_online_account_dialog"), Kiln::Gender(game ? game->GetActiveGender() : 0));
    } else {
        message = Kiln::String(
            "To use online features like friend list and chat, you need an online account. "
            "Do you want one? ");
    }
    messageText = new UITextArea(message, UITextArea::TEXTFIT_NONE, nullptr);
    Add(Ptr<Component>(messageText.Get()));
    if (!s.messageImage.isEmpty())
        messageText->SetTexture(s.messageImage.c_str());
    messageText->SetPadding(20, 20, 35, 20);
    messageText->SetBgType(Area::BgType(s.messageBgType));
    messageText->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
    messageText->GetLabel()->SetLinesOffset(23);
    messageText->SetTextColor(s.messageColor);

    noButton = makeButton(s, "no_online_account_no", "No");
    yesButton = makeButton(s, "no_online_account_yes", "Yes");
    haveOneButton = makeButton(s, "no_online_account_have_one", "I have one");
}

// For width 1000 and text 100 high, the message starts at y 50 and is 155 high, so it ends at 205.
// The buttons are centred at y 325 and x 200, 500 and 800; with the height of 70 they end at 360,
// and the dialog becomes 410 high.
void FriendlistDialog::SetSize(float width, float)
{
    float bottom = 0;
    if (messageText) {
        messageText->GetLabel()->SetFontSize2Scale(messageFontSize);
        messageText->GetLabel()->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
        messageText->GetLabel()->SetVAlign(Kiln::TextStyle::VALIGN_TOP);
        messageText->SetPosition(50, 50);
        // A provisional height: the label must have its final width before the height of the
        // wrapped text can be read and the real size set.
        messageText->SetSize(width - 100, 255);
        Kiln::TextSimple* laidOut = messageText->GetLabel()->GetTextObject();
        const float textHeight = laidOut ? laidOut->GetTextHeight() : 0.0f;
        messageText->SetSize(width - 100, textHeight + 55);
        bottom = messageText->GetY() + messageText->GetHeight();
    }
    float height = bottom;
    const float buttonY = bottom + 120;
    const std::pair<UITextButton*, float> row[] = {
        {noButton.Get(), width / 5}, {haveOneButton.Get(), width * 0.5f}, {yesButton.Get(), width * 0.8f}};
    for (const auto& [button, x] : row) {
        if (!button)
            continue;
        button->SetSize(buttonWidth, buttonHeight);
        button->SetPivot(0.5f, 0.5f);
        button->SetPosition(x, buttonY);
    }
    // Init makes the three buttons together, so one of them answers for the row.
    if (noButton)
        height = buttonY + buttonHeight * 0.5f;
    UIDialog::SetSize(width, height + 50);
}

void FriendlistDialog::OpenWindow(bool animate)
{
    UIDialog::OpenWindow(animate);
}

void FriendlistDialog::CloseWindow(bool animate)
{
    UIDialog::CloseWindow(animate);
}

void FriendlistDialog::answer(int choice)
{
    // The window starts to close before the listeners run, so an account window they open comes
    // after that.
    CloseWindow(true);
    // The event lives on the stack: a listener may read it during the call but must not keep its
    // address.
    FriendlistDialogEvent event(choice);
    InvokeListeners(FriendlistDialogEvent::CLASS_NAME, &event);
}

bool FriendlistDialog::ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event)
{
    if (IsPushOf(yesButton.Get(), source, event))
        answer(FriendlistDialogEvent::CHOICE_CREATE);
    else if (IsPushOf(haveOneButton.Get(), source, event))
        answer(FriendlistDialogEvent::CHOICE_LOG_IN);
    else if (IsPushOf(noButton.Get(), source, event))
        CloseWindow(true);
    // The base dialog gets the gesture also after an answer, and its result is the one returned.
    return UIDialog::ProcessGesture(source, event);
}

}  // namespace TEV
