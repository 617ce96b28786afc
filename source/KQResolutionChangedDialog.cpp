/*
 * Asks whether to keep a changed window mode, with the seconds left written on the revert button.
 * The constructor styles the inherited text area and buttons, Update rewrites the revert text
 * before the base updates, and ProcessGesture turns a press on either button into one
 * FinishWindowModeCountdown call. The countdown belongs to the game object: the dialog has no
 * timer of its own and reads the value afresh each time. Wherever the game is looked up, it may be
 * null.
 */
#include "KQResolutionChangedDialog.h"

#include "KQGame.h"
#include "KQSounds.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"

namespace KQ {

namespace ResolutionDialogLook {
const CIwColour kCream{236, 221, 192, 255};
const CIwColour kWhite{255, 255, 255, 255};
constexpr float kButtonWidth = 250.0f;
constexpr float kButtonHeight = 100.0f;
constexpr int kButtonFontSize = 37;
// The revert text's seconds before the first frame sets them.
constexpr int kFirstSeconds = 12;

// Without a game or its common texts the key itself is returned, so a button then reads
// "resolution_keep" instead of the call failing.
Kiln::String text(const char* key)
{
    Game* game = GetZUDeze();
    Ptr<TEV::StringManager> texts = game ? game->GetCommonTexts() : nullptr;
    return texts ? texts->Msg(Kiln::String(key)) : Kiln::String(key);
}

// Works like text, but hands the seconds to Msg as an argument; the fallback key shows no number.
Kiln::String revertText(int seconds)
{
    Game* game = GetZUDeze();
    Ptr<TEV::StringManager> texts = game ? game->GetCommonTexts() : nullptr;
    return texts ? texts->Msg(Kiln::String("resolution_revert"), seconds) : Kiln::String("resolution_revert");
}

// Gives both buttons the same face, with the 3-patch cut at one third and two thirds of the
// picture. The padding set at the end holds only until SetSize, which sets its own for each
// button.
void styleButton(TEV::UITextButton& button)
{
    button.SetBgColor(kWhite);
    button.SetNormalBgColor(kWhite);
    button.UpdateUIState();
    TEV::Area::BgSetting face;
    face.type = TEV::Area::BG_3PATCH;
    face.image = "common/button.png";
    face.colour = kWhite;
    face.u0 = 0.33333334f;
    face.u1 = 0.6666667f;
    button.SetBg(face);
    button.SetPressedTexture(Kiln::String("common/button_vr_trimed.png"));
    button.SetTextColor(kCream);
    button.SetTextfit(TEV::UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW);
    button.UpdateLabel(button.GetPadding());
    button.SetPadding(20, 30, 30, 30);
}

}  // namespace ResolutionDialogLook

ResolutionChangedDialog::ResolutionChangedDialog() : TEV::UIConfirmDialogText("")
{
    using namespace ResolutionDialogLook;
    Game* game = GetZUDeze();
    TEV::Area::BgSetting frame;
    frame.type = TEV::Area::BG_9PATCH;
    frame.image = "Profile/window_layout.png";
    frame.colour = kWhite;
    frame.u0 = frame.v0 = 0.25f;
    frame.u1 = frame.v1 = 0.75f;
    content->SetBg(frame);

    textArea->SetText(text("resolution_text").c_str());
    textArea->SetTextfit(TEV::UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW);
    textArea->UpdateLabel(textArea->GetPadding());
    if (TEV::BMLabel* label = textArea->GetLabel()) {
        // Without a game the base size counts as 30, which makes the font 47.
        label->SetFontSize2Scale((game ? game->baseFontSize : 30) + 17);
        label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
        label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    }
    textArea->SetTextColor(kCream);
    textArea->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);

    SetText();

    submitButton->SetText(text("resolution_keep").c_str());
    styleButton(*submitButton);
    noButton->SetText(revertText(kFirstSeconds).c_str());
    styleButton(*noButton);
    // The seconds change the text's width every second: it starts at the left edge.
    if (TEV::BMLabel* label = noButton->GetLabel())
        label->SetHAlign(Kiln::TextStyle::HALIGN_LEFT);
}

ResolutionChangedDialog::~ResolutionChangedDialog() = default;

// The cast drops the fraction, so a countdown of 11.9 reads 11 and the last second reads 0.
// Without a game the text shows 0 as well.
void ResolutionChangedDialog::SetText()
{
    if (!noButton)
        return;
    Game* game = GetZUDeze();
    int const seconds = game ? int(game->windowModeCountdown) : 0;
    noButton->SetText(ResolutionDialogLook::revertText(seconds).c_str());
}

bool ResolutionChangedDialog::Update(float ms)
{
    SetText();
    return TEV::UIConfirmDialogText::Update(ms);
}

bool ResolutionChangedDialog::ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event)
{
    if (event && event->Is(TEV::UIButtonEvent::CLASS_NAME)) {
        // The source is compared with each button's accepter face, so button events from elsewhere
        // fall through to the base. Inside the branch one of the two flags is true, so passing
        // keep alone is enough: false means revert.
        bool const revert = noButton && source == noButton->GetAccepterFace();
        bool const keep = submitButton && source == submitButton->GetAccepterFace();
        if (revert || keep) {
            if (Sounds* sounds = Sounds::GetIfAny())
                sounds->Button();
            if (Game* game = GetZUDeze())
                game->FinishWindowModeCountdown(keep);
            return true;
        }
    }
    return TEV::UIConfirmDialog::ProcessGesture(source, event);
}

void ResolutionChangedDialog::SetSize(float width, float height)
{
    using namespace ResolutionDialogLook;
    // The base lays out first, so that the places set below are the ones that stand.
    TEV::UIConfirmDialogText::SetSize(width, height);
    if (textArea) {
        textArea->SetPosition(135.0f, 67.5f);
        textArea->SetSize(width - 270.0f, height - 310.0f);
    }
    struct Place {
        TEV::UITextButton* button;
        float x;
        float rightPadding;
    };
    // At a width of 1000 the two positions are 565 and 135. They lie 430 apart, which leaves a gap
    // of 180 between buttons 250 wide. The revert button gets 10 more right padding than the keep
    // button.
    for (const Place& p : {Place{submitButton.Get(), width - 435.0f, 30.0f}, Place{noButton.Get(), 135.0f, 40.0f}}) {
        if (!p.button)
            continue;
        p.button->SetPosition(p.x, height - 225.0f);
        p.button->SetSize(kButtonWidth, kButtonHeight);
        if (TEV::BMLabel* label = p.button->GetLabel())
            label->SetFontSize2Scale(kButtonFontSize);
        p.button->SetPadding(20, p.rightPadding, 30, 30);
    }
}

}  // namespace KQ
