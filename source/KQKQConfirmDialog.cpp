/*
 * Restyles the framework's confirm dialog in two steps: InitUI sets pictures, colours, captions
 * and layers on the base's question and buttons, and SetSize places them in a window of fixed
 * size. The captions are kept from construction until InitUI writes them to the buttons. The
 * shared styleButton runs first for each button; the button's own padding, caption and font size
 * follow.
 */
#include "KQKQConfirmDialog.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"

namespace KQ {

namespace confirm_dialog {
constexpr int kLayer = 8;
constexpr int kFontSize = 50;
constexpr const char* kButtonImage = "common/button_trimed.png";

// Both background colours are set to white so that the picture shows untinted; a null button is
// ignored.
void styleButton(TEV::UITextButton* button, TEV::Area::BgType kind, const CIwColour& textColour, int layer)
{
    if (!button)
        return;
    button->SetTexture(kButtonImage);
    button->SetTextColor(textColour);
    button->SetBgType(kind);
    button->SetBgColor(255, 255, 255, 255);
    button->SetNormalBgColor(CIwColour{255, 255, 255, 255});
    button->UpdateUIState();
    button->SetTextfit(TEV::UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW);
    button->SetDrawLayer(layer);
    button->SetAnimLayer(layer);
}
}  // namespace confirm_dialog

namespace cd = confirm_dialog;

KQConfirmDialog::KQConfirmDialog(const char* question, const char* confirm, const char* cancel)
    : TEV::ConfirmDialog(question ? question : ""),
      confirmText(confirm ? confirm : ""),
      cancelText(cancel ? cancel : "")
{
}

KQConfirmDialog::~KQConfirmDialog() = default;

void KQConfirmDialog::InitUI()
{
    // The content area is used below without a null test, so the base has to have created it by
    // then.
    TEV::ConfirmDialog::InitUI();
    SetDrawLayer(cd::kLayer);
    SetAnimLayer(cd::kLayer);
    content->SetBgColor(255, 255, 255, 255);
    content->SetTexture("common/MessageWindow.png");
    content->SetBgType(TEV::Area::BG_IMAGE);
    if (textArea) {
        textArea->SetTextColor(0, 204, 255, 255);
        // The questions carry the players' texts escaped, as markup.
        textArea->SetHtml(true);
        textArea->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
        if (TEV::BMLabel* label = textArea->GetLabel()) {
            label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
            label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
        }
    }
    // The buttons lie above the dialog's own layer, whatever it inherits.
    const int above = GetDrawLayer(cd::kLayer) + 1;

    const CIwColour white{255, 255, 255, 255};
    if (TEV::UITextButton* no = noButton.Get()) {
        cd::styleButton(no, TEV::Area::BG_3PATCH, white, above);
        no->SetPadding(5, 10, 5, 10);
        no->SetText(cancelText.c_str());
        if (TEV::BMLabel* label = no->GetLabel())
            label->SetFontSize2Scale(cd::kFontSize);
        // Comes last, so the label is laid out with the padding, caption and font size just set.
        no->UpdateLabel(no->GetPadding());
    }
    if (TEV::UITextButton* yes = submitButton.Get()) {
        cd::styleButton(yes, TEV::Area::BG_IMAGE, CIwColour{255, 50, 50, 255}, above);
        yes->SetPadding(20, 30, 30, 30);
        yes->SetText(confirmText.c_str());
        if (TEV::BMLabel* label = yes->GetLabel())
            label->SetFontSize2Scale(cd::kFontSize);
        yes->UpdateLabel(yes->GetPadding());
    }
}

void KQConfirmDialog::SetSize(float, float)
{
    // Calls UIWindow directly, so the confirm dialog's own layout does not run and the two
    // constants replace both arguments.
    TEV::UIWindow::SetSize(kWidth, kHeight);
    if (textArea) {
        textArea->SetPosition(75, 75);
        textArea->SetSize(850, 250);
        textArea->SetTextfit(TEV::UITextArea::TEXTFIT_SHRINK_TEXT);
        textArea->UpdateLabel(textArea->GetPadding());
    }
    if (noButton) {
        // Both buttons are 400 wide: 75 to 475 here and 525 to 925 for the other, which leaves 50
        // between them and 75 at each side of the 1000.
        noButton->SetPosition(75, 325);
        noButton->SetSize(400, 120);
    }
    if (submitButton) {
        submitButton->SetPosition(525, 325);
        submitButton->SetSize(400, 120);
    }
}

}  // namespace KQ
