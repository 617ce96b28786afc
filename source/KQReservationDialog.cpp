/*
 * Dresses the inherited reservation dialog in the game's pictures, fonts and texts, and pins it to
 * one size. InitUI lets the base set itself up, then restyles the inherited widgets and adds one
 * of its own, the question line. SetSize places them all by fixed coordinates, and OnParentChange
 * moves the frame's draw layer along with the parent's. SetSize uses closeButton, userBox and
 * submitButton without a check, so they have to exist before it is called.
 */
#include "KQReservationDialog.h"

#include "KQTableTexts.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUserFindAutocomplete.h"

#include <algorithm>

namespace KQ {

KQReservationDialog::KQReservationDialog(int32_t localUserId) : TEV::ReservationDialog(localUserId) {}

KQReservationDialog::~KQReservationDialog() = default;

void KQReservationDialog::InitUI()
{
    // Has to come first: the lines below dereference content, closeButton, submitButton and
    // userBox, and this class creates none of them.
    TEV::ReservationDialog::InitUI();
    const TableTexts texts("lobbyStrings");
    content->SetBgType(TEV::Area::BG_IMAGE);
    content->SetBgColor(255, 255, 255, 255);
    content->SetTexture("multiplayerMenu/detail.png");
    content->SetDrawLayer(GetDrawLayer(0) + 1);

    closeButton->SetTexture("common/close_win.png");
    closeButton->SetText("");
    closeButton->SetBgColor(255, 255, 255, 255);
    closeButton->SetBgType(TEV::Area::BG_IMAGE);

    question = new TEV::UITextArea(texts.Msg(Kiln::String("reservation_ask")),
                                   TEV::UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW, "fonts/amorpheus.fnt");
    question->SetPivot(0.5f, 0.5f);
    question->SetTextColor(255, 220, 0, 255);
    question->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    if (TEV::BMLabel* label = question->GetLabel()) {
        label->SetFontSize2Scale(60);
        label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
        label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    }
    content->Add(Ptr<TEV::Component>(question.Get()));

    submitButton->SetTexture("common/button.png");
    submitButton->SetBgType(TEV::Area::BG_IMAGE);
    submitButton->SetBgColor(255, 255, 255, 255);
    submitButton->SetText(texts.Msg(Kiln::String("reservation_confirm")).c_str());
    submitButton->SetTextfit(TEV::UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW);
    submitButton->SetTextColor(255, 255, 255, 255);
    submitButton->SetPadding(5, 10, 10, 5);
    if (TEV::BMLabel* label = submitButton->GetLabel())
        label->SetFontSize2Scale(50);

    // A borrowed pointer for the calls below; userBox keeps holding the box.
    TEV::UserFindAutocomplete* box = userBox.Get();
    box->SetBgType(TEV::Area::BG_9PATCH);
    box->SetTexture("multiplayerMenu/border_9p.png");
    box->SetPadding(15, 15, 15, 25);
    box->SetBgColor(255, 255, 255, 255);
    box->SetTextfit(TEV::UITextArea::TEXTFIT_SHRINK_TEXT);
    box->SetTextColor(0, 204, 255, 255);
    box->SetCursorColor(100, 220, 255, 200);
    if (TEV::BMLabel* label = box->GetLabel())
        label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    box->SetClearButton("", "common/close_frame.png", TEV::Area::BG_IMAGE);
    box->SetClearButtonOnlyWhileFocused(true);
    box->SetDrawLayer(7);
    box->SetAnimLayer(7);
    box->SetAutocompleteLineHeight(50);
    box->UpdateLabel(box->GetPadding());
}

void KQReservationDialog::SetSize(float, float)
{
    // The base is given 1000 by 600 whatever the caller asked for, and the coordinates below are
    // meant for that frame. The question's pivot is its middle, so at x 500 with a width of 920 it
    // runs from 40 to 960.
    TEV::ReservationDialog::SetSize(kWidth, kHeight);
    closeButton->SetPosition(920, 20);
    closeButton->SetSize(60, 60);
    // InitUI makes the question, so a size set before that finds none here.
    if (question) {
        question->SetPosition(500, 120);
        question->SetSize(920, 100);
    }
    userBox->SetPivot(0.5f, 0.5f);
    userBox->SetPosition(500, 300);
    userBox->SetSize(850, 100);
    submitButton->SetPosition(525, 425);
    submitButton->SetSize(400, 120);
    hitMargin.top = 200;
    content->hitMargin.top = 200;
}

void KQReservationDialog::OnParentChange()
{
    TEV::ReservationDialog::OnParentChange();
    // A parent on layer 3 puts the frame on 4. A parent on 7 would give 8, which is cut to 7, so
    // the two then share a layer. Without a parent the frame keeps the layer it had.
    if (TEV::Component* parent = GetParent())
        content->SetDrawLayer(std::clamp(parent->GetDrawLayer(0) + 1, -1, 7));
}

}  // namespace KQ
