/*
 * Dresses the framework's confirm dialog with a framed background, localized texts and two styled
 * buttons, and lays them out by its own margins. The constructor only sets looks and texts;
 * positions come from SetSize. Gestures add a click sound and then go to the base class, which
 * handles the answer.
 */
#include "KQExitDialog.h"

#include "KQGame.h"
#include "KQSounds.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

namespace KQ {

ExitDialog::ExitDialog() : TEV::UIConfirmDialogText("")
{
    Game* game = GetZUDeze();
    // Without a game the key itself is shown, so the dialog can still be built.
    auto text = [game](const char* key) { return game ? game->CommonText(key) : Kiln::String(key); };
    TEV::Area::BgSetting frame;
    frame.type = TEV::Area::BG_9PATCH;
    frame.image = "Profile/window_layout.png";
    frame.colour = CIwColour{255, 255, 255, 255};
    // The patch's inner edges lie at a quarter and three quarters of the image: the outer quarters
    // form the border and the middle half stretches.
    frame.u0 = frame.v0 = 0.25f;
    frame.u1 = frame.v1 = 0.75f;
    content->SetBg(frame);
    CIwColour const cream{236, 221, 192, 255};
    textArea->SetText(text("exit_dialog").c_str());
    textArea->SetTextColor(cream);
    textArea->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
    textArea->SetTextfit(TEV::UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW);
    if (TEV::BMLabel* label = textArea->GetLabel()) {
        // Without a game the size is 30 + 25 = 55.
        label->SetFontSize2Scale((game ? game->baseFontSize : 30) + 25);
        label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
        label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    }
    TEV::Area::BgSetting face;
    face.type = TEV::Area::BG_3PATCH;
    face.image = "common/button.png";
    face.u0 = 1.0f / 3;
    face.u1 = 2.0f / 3;
    for (TEV::UITextButton* button : {submitButton.Get(), noButton.Get()}) {
        button->SetBg(face);
        button->SetPressedTexture(Kiln::String("common/button_vr_trimed.png"));
        button->SetTextColor(cream);
        button->SetTextfit(TEV::UITextArea::TEXTFIT_SHRINK_TEXT);
        button->SetPadding(20, 30, 30, 30);
    }
    submitButton->SetText(text("dialog_yes").c_str());
    noButton->SetText(text("dialog_no").c_str());
    SetConfirmHotkey(Kiln::String("confirm"));
}

ExitDialog::~ExitDialog() = default;

// The sound comes first, because the base class may act on the answer at once. Any button event
// sounds, whichever button sent it, and the result is the base class's alone.
bool ExitDialog::ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event)
{
    if (event && event->Is(TEV::UIButtonEvent::CLASS_NAME))
        if (Sounds* sounds = Sounds::GetIfAny())
            sounds->Button();
    return TEV::UIConfirmDialog::ProcessGesture(source, event);
}

// The base class runs first, since the margins are an eighth of the content's size after it. If
// the content measures 800 by 480 like the dialog, the margins are 100 and 60, "no" stands at
// (100, 325) and "yes" at (500, 325) with the default 200 by 95 buttons. SetButtonSize only stores
// its values, so it takes effect at the next SetSize.
void ExitDialog::SetSize(float width, float height)
{
    TEV::UIConfirmDialog::SetSize(width, height);
    float const mx = content->GetWidth() / 8;
    float const my = content->GetHeight() / 8;
    if (textArea) {
        textArea->SetPosition(mx, my / 2);
        textArea->SetSize(width - 2 * mx, height - 40 - 2 * my);
    }
    if (submitButton) {
        submitButton->SetPosition(width - buttonWidth - mx, height - buttonHeight - my);
        submitButton->SetSize(buttonWidth, buttonHeight);
    }
    if (noButton) {
        noButton->SetPosition(mx, height - buttonHeight - my);
        noButton->SetSize(buttonWidth, buttonHeight);
    }
}

}  // namespace KQ
