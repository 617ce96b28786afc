// The create-session dialog of a logged-in player "ann" (user 7) in a scene, with helpers
// that drive it as its lists and the reservation dialog would: a seat's list opened and a
// choice made, a login typed, the server's suggestion chosen and "Confirm" pressed.
#ifndef SKELDON_TESTS_TEV_CREATE_SESSION_DIALOG_FIXTURE_H
#define SKELDON_TESTS_TEV_CREATE_SESSION_DIALOG_FIXTURE_H

#include "TEV/TEVCreateSessionDialog.h"
#include "TEV/TEVLobbyData.h"
#include "TEV/TEVLobbyDialogs.h"
#include "TEV/TEVUIDropdown.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUIScrollList.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUserFindAutocomplete.h"
#include "TEV/message/account/TEVAutocompleteLoginResponseMessage.h"

#include "Kiln/Network/KilnOnlineAccount.h"

namespace TEV::test {

// Counts the overlay reactions the dialog asks of the lobby.
class OverlaySpy : public MultiplayerLobbyV2 {
public:
    void OnOverlayDisplayed() override { ++displayed; }
    void OnOverlayHide() override { ++hidden; }
    int displayed = 0;
    int hidden = 0;
};

struct CreateSessionDriver {
    CreateSessionDialog* dialog;

    void open(int slot) const { send(dialog->GetSlotList(slot), UIOpenEvent::CLASS_NAME); }
    void choose(UIDropdown* list, int choice) const
    {
        CreateSessionDialog::Choose(list, choice);
        send(list, UIOnSelectEvent::CLASS_NAME);
    }
    // As a player does: the list opened, then the choice.
    void chooseSlot(int slot, int choice) const
    {
        open(slot);
        choose(dialog->GetSlotList(slot), choice);
    }
    // The reservation dialog's login typed and the server's suggestion of it chosen.
    void pick(const char* login, int userId) const
    {
        ReservationDialog* reservation = dialog->GetReservationDialog();
        UserFindAutocomplete* box = reservation->GetUserBox();
        box->SetText(login);
        UIInputChangeEvent change;
        reservation->ProcessGesture(box->GetAccepterFace(), &change);
        AutocompleteLoginResponseMessage answer;
        answer.SetLogins({{userId, Kiln::String(login)}});
        box->ProcessAutocompleteResponse(answer);
        UIOnSelectEvent select;
        reservation->ProcessGesture(box->GetAccepterFace(), &select);
    }
    void press(UIDialog* which, UITextButton* button) const
    {
        UIButtonEvent push;
        which->ProcessGesture(button->GetAccepterFace(), &push);
    }
    void confirm() const
    {
        ReservationDialog* reservation = dialog->GetReservationDialog();
        press(reservation, reservation->GetSubmitButton());
    }
    // The slot's reserved choice made and a user picked and confirmed.
    void reserve(int slot, const char* login, int userId) const
    {
        chooseSlot(slot, CreateSessionDialog::TranslateSlotStatusToSelection(slot, MultiplayerLobbyV2::SLOT_RESERVED));
        pick(login, userId);
        confirm();
    }
    void send(UIComponent* from, const char* eventClass) const
    {
        if (eventClass == UIOpenEvent::CLASS_NAME) {
            UIOpenEvent event;
            dialog->ProcessGesture(from->GetAccepterFace(), &event);
        } else {
            UIOnSelectEvent event;
            dialog->ProcessGesture(from->GetAccepterFace(), &event);
        }
    }
};

}  // namespace TEV::test

#endif
