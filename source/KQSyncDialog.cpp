/*
 * Runs a small state machine over one dialog with two buttons. The constructor sets up the looks
 * once, then UpdateByState fills in texts, size and visible buttons from `state`. ProcessGesture
 * moves from a question to ACCEPTED or REFUSED, redraws and tells the listeners; a push of the one
 * button left then closes the dialog. Nothing leads back from an answer to a question.
 */
#include "KQSyncDialog.h"

#include "KQGame.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"

#include "Kiln/Network/KilnOnlineAccount.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(UIShowGDPREvent, "UIShowGDPREvent");

namespace {

constexpr float kQuestionWidth = 1200.0f;
constexpr float kQuestionHeight = 900.0f;
constexpr float kAnswerWidth = 900.0f;
constexpr float kAnswerHeight = 600.0f;

void dress(TEV::UITextArea& area, int fontSize)
{
    area.SetTextfit(TEV::UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW);
    if (TEV::BMLabel* label = area.GetLabel())
        label->SetFontSize2Scale(fontSize);
    area.SetTextColor(255, 255, 255, 255);
}

}  // namespace

SyncDialog::SyncDialog(bool firstQuestion)
    : TEV::UIConfirmDialogText(""), state(firstQuestion ? FIRST_QUESTION : REPEATED_QUESTION)
{
    content->SetBgType(TEV::Area::BG_IMAGE);
    content->SetTexture("common/MessageWindow.png");
    content->SetBgColor(255, 255, 255, 255);
    textArea->SetText("Info text");
    dress(*textArea, 40);
    textArea->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
    if (TEV::BMLabel* label = textArea->GetLabel())
        label->SetHAlign(Kiln::TextStyle::HALIGN_LEFT);
    for (TEV::UITextButton* button : {submitButton.Get(), noButton.Get()}) {
        // Names Area's version outright, so an override in the button class would be bypassed.
        button->Area::SetBgColor(255, 255, 255, 255);
        button->SetBgType(TEV::Area::BG_IMAGE);
        button->SetTexture("common/button_trimed.png");
        dress(*button, 35);
        button->SetPadding(20, 30, 30, 30);
    }
    // Comes last, as it replaces the font size and alignment set above: size 50 for a question, 40
    // for an answer.
    UpdateByState();
}

SyncDialog::~SyncDialog() = default;

void SyncDialog::UpdateByState()
{
    Game* game = GetZUDeze();
    Ptr<TEV::StringManager> texts = game ? game->GetCommonTexts() : nullptr;
    Ptr<TEV::Profile> profile = game ? game->GetActiveProfile() : nullptr;
    // The text is markup: what the player and the server chose is shown as typed.
    const Kiln::String name = Kiln::String::escapeHTML(profile ? profile->name.c_str() : "");
    const Kiln::String login =
        Kiln::String::escapeHTML(profile && profile->onlineAccount ? profile->onlineAccount->login.c_str() : "");
    // A missing table leaves the key itself as the text.
    auto text = [&](const char* key) { return texts ? texts->Msg(Kiln::String(key)) : Kiln::String(key); };
    const bool question = state == FIRST_QUESTION || state == REPEATED_QUESTION;
    if (question) {
        const char* key = state == FIRST_QUESTION ? "prof_link_account_first" : "prof_link_account";
        textArea->SetText((texts ? texts->Msg(Kiln::String(key), name, login) : Kiln::String(key)).c_str());
        submitButton->SetText(text("prof_link_yes").c_str());
        noButton->SetText(text("prof_link_no").c_str());
    } else if (state == REFUSED) {
        textArea->SetText(text("prof_link_refuse").c_str());
        noButton->SetText(text("prof_link_account_ok").c_str());
    } else {
        textArea->SetText(
            (texts ? texts->Msg(Kiln::String("prof_link_accept"), login) : Kiln::String("prof_link_accept")).c_str());
        submitButton->SetText(text("prof_link_account_ok").c_str());
    }
    if (TEV::BMLabel* label = textArea->GetLabel()) {
        label->SetFontSize2Scale(question ? 50 : 40);
        label->SetHAlign(question ? Kiln::TextStyle::HALIGN_LEFT : Kiln::TextStyle::HALIGN_CENTER);
    }
    // The answers reuse the buttons as their OK: the no button after a refusal, the submit button
    // after a consent.
    submitButton->SetVisible(state != REFUSED);
    noButton->SetVisible(state != ACCEPTED);
    if (question) {
        SetSize(kQuestionWidth, kQuestionHeight);
    } else {
        SetSize(kAnswerWidth, kAnswerHeight);
        // Must follow SetSize, which puts both buttons at their places left and right: a button
        // 250 wide moves to x = (900 - 250) / 2 = 325.
        TEV::UITextButton* ok = state == REFUSED ? noButton.Get() : submitButton.Get();
        ok->SetPosition((kAnswerWidth - ok->GetWidth()) / 2, ok->GetY());
    }
}

void SyncDialog::SetSize(float width, float height)
{
    TEV::UIConfirmDialog::SetSize(width, height);
    if (textArea) {
        // At 1200 by 900 the text takes 980 by 640 and ends at y 695, just above the buttons at
        // 700. The no button then spans x 220 to 470 and the submit button 780 to 1030.
        textArea->SetPosition(110, 55);
        textArea->SetSize(width - 220, height - 260);
    }
    if (submitButton) {
        submitButton->SetPosition(width - 420, height - 200);
        submitButton->SetSize(250, 120);
    }
    if (noButton) {
        noButton->SetPosition(220, height - 200);
        noButton->SetSize(250, 120);
    }
}

bool SyncDialog::ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event)
{
    const bool yes = IsPushOf(submitButton.Get(), source, event);
    const bool no = IsPushOf(noButton.Get(), source, event);
    if (!yes && !no)
        return TEV::UIConfirmDialog::ProcessGesture(source, event);
    if (state == FIRST_QUESTION || state == REPEATED_QUESTION) {
        // State, texts and the two flags are set before the event goes out, so a listener already
        // sees the answer.
        state = yes ? ACCEPTED : REFUSED;
        UpdateByState();
        confirmed = yes;
        submitted = true;
        InvokeListeners(TEV::UIDialogSubmitEvent::CLASS_NAME, &submitEvent);
        return true;
    }
    // Only the button left visible counts as the OK; a push of the other one goes to the base
    // class.
    if ((state == REFUSED && no) || (state == ACCEPTED && yes)) {
        UIShowGDPREvent next;
        // Sent before CloseWindow, so listeners hear of it while the dialog is still open.
        InvokeListeners(UIShowGDPREvent::CLASS_NAME, &next);
        CloseWindow(true);
        return true;
    }
    return TEV::UIConfirmDialog::ProcessGesture(source, event);
}

}  // namespace KQ
