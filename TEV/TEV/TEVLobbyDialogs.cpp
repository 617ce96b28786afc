/*
 * Builds, styles and lays out the lobby's small dialogs and colours the choices of a seat's
 * drop-down. The reservation dialog registers itself as listener on its user box, so each change
 * or selection there comes back through ProcessGesture, which switches the confirm button. The
 * constructor makes the box, InitUI gives the parts their look and SetSize places them. The slot
 * adapter lets its base build a preview, then paints it after asking CreateSessionDialog which
 * kind of seat the item means.
 */
#include "TEV/TEVLobbyDialogs.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVCreateSessionDialog.h"
#include "TEV/TEVMultiplayerLobbyV2.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUIScrollList.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUserFindAutocomplete.h"

namespace TEV {

// ---- ReservationDialog ----

ReservationDialog::ReservationDialog(int32_t localUserId)
{
    userBox = new UserFindAutocomplete(UserFindAutocomplete::TYPE_NOT_IGNORED, localUserId, 255, 255, 255);
    userBox->RegisterListener(UIInputChangeEvent::CLASS_NAME, this);
    userBox->RegisterListener(UIOnSelectEvent::CLASS_NAME, this);
    Add(Ptr<Component>(userBox.Get()));
    // The box starts without a chosen user, so the button starts in the state that typing brings
    // back.
    submitButton->Disable();
}

ReservationDialog::~ReservationDialog() = default;

// The margins are fixed. At 1000 by 600 the close button sits at (880, 20), the user box is 960
// wide around (500, 300), and the confirm button starts at (580, 480), ending 20 short of the
// right and bottom edges.
void ReservationDialog::SetSize(float width, float height)
{
    UIDialog::SetSize(width, height);
    if (closeButton) {
        closeButton->SetPosition(width - 120, 20);
        closeButton->SetSize(100, 100);
    }
    if (userBox) {
        userBox->SetPivot(0.5f, 0.5f);
        userBox->SetPosition(width / 2, height / 2);
        userBox->SetSize(width - 40, 100);
    }
    if (submitButton) {
        submitButton->SetPosition(width - 420, height - 120);
        submitButton->SetSize(400, 100);
    }
}

bool ReservationDialog::ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event)
{
    // Gestures from other sources, and other event classes from the box itself, go on to UIDialog.
    if (event && userBox && source == userBox->GetAccepterFace()) {
        const char* cls = event->GetTEVClassName();
        if (cls == UIInputChangeEvent::CLASS_NAME) {
            submitButton->Disable();
            return true;
        }
        if (cls == UIOnSelectEvent::CLASS_NAME) {
            submitButton->Enable();
            return true;
        }
    }
    return UIDialog::ProcessGesture(source, event);
}

void ReservationDialog::InitUI()
{
    content->SetBgType(BG_COLOR);
    content->SetBgColor(41, 80, 109, 255);
    const CIwColour dark{18, 54, 82, 255};
    closeButton->SetText("X");
    SetFlatButtonLook(closeButton.Get(), dark, 0);
    closeButton->SetTextfit(UITextArea::TEXTFIT_NONE);
    userBox->SetBgType(BG_COLOR);
    userBox->SetBgColor(73, 109, 137, 255);
    userBox->SetPadding(15, 15, 15, 15);
    userBox->SetTextfit(UITextArea::TEXTFIT_SHRINK_TEXT);
    userBox->SetTextColor(0, 0, 0, 255);
    if (userBox->GetLabel())
        userBox->GetLabel()->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    userBox->UpdateLabel(userBox->GetPadding());
    submitButton->SetText("Confirm");
    SetFlatButtonLook(submitButton.Get(), dark, 15);
}

// ---- ConfirmDialog ----

ConfirmDialog::ConfirmDialog(const char* question) : UIConfirmDialogText(question, 41, 80, 109, 255) {}

ConfirmDialog::~ConfirmDialog() = default;

void ConfirmDialog::InitUI()
{
    content->SetBgType(BG_COLOR);
    content->SetBgColor(41, 80, 109, 255);
    for (UITextButton* button : {submitButton.Get(), noButton.Get()})
        SetFlatButtonLook(button, CIwColour{18, 54, 82, 255}, 15);
    if (textArea) {
        // The ink is worked out from the background, so the background has to be set before this.
        const CIwColour ink = InkOn(content->GetBgColor());
        textArea->SetTextColor(ink.r, ink.g, ink.b, ink.a);
    }
}

// ---- SlotTypeAdapter ----

SlotTypeAdapter::SlotTypeAdapter(const std::vector<UIBIgPreviewData>& records, int slot)
    : UIBigPreviewDropdown(records, nullptr), slotIndex(slot)
{
}

SlotTypeAdapter::~SlotTypeAdapter() = default;

CIwColour SlotTypeAdapter::GetSlotStatusColour(int status)
{
    switch (status) {
    case MultiplayerLobbyV2::SLOT_REQUIRED:
        return CIwColour{41, 80, 109, 255};
    case MultiplayerLobbyV2::SLOT_RESERVED:
        return CIwColour{170, 121, 57, 255};
    case MultiplayerLobbyV2::SLOT_OPTIONAL:
        return CIwColour{73, 109, 137, 255};
    // A status without a case of its own ends up here too.
    default:
        return CIwColour{128, 21, 21, 0};
    }
}

Ptr<Component> SlotTypeAdapter::GetPreviewComponent(int index, Component* reuse, UIComponent* container, bool selected)
{
    Ptr<Component> face = UIBigPreviewDropdown::GetPreviewComponent(index, reuse, container, selected);
    // This test guards the cast: a face of another class, or none, is returned as the base gave
    // it.
    if (face && face->Is(Area::CLASS_NAME)) {
        auto* area = static_cast<Area*>(face.Get());
        area->SetBgType(Area::BG_COLOR);
        // The item's index is not itself a seat kind; it gets its meaning together with the slot.
        area->SetBgColor(GetSlotStatusColour(CreateSessionDialog::TranslateSlotSelection(slotIndex, index)));
    }
    return face;
}

}  // namespace TEV
