// The dialog in which a player sets up a new online session: its name, live or turn by turn,
// its speed and the kind of each player seat, where a seat can be kept for a named user
// picked in the reservation dialog. "Create Game" writes every choice into a new session
// and closes the dialog with its submit event, on which the lobby sends the create request.
//
// Seat choices and seat kinds are two numberings: a seat's list offers only the kinds that
// seat may take, so the same choice index means different kinds in different seats; the
// Translate functions convert between them. The game's dialog derives from this one and
// replaces the look and the choices through the virtual fillers.
#ifndef TEV_CREATE_SESSION_DIALOG_H
#define TEV_CREATE_SESSION_DIALOG_H

#include "TEV/TEVMultiplayerLobbyV2.h"
#include "TEV/TEVUIDialog.h"

#include "Kiln/KilnString.h"

#include <map>
#include <vector>

namespace Kiln {
class OnlineAccount;
}

namespace TEV {

class Area;
class LobbyData;
class MultiplayerSession;
class ReservationDialog;
class UIDropdown;
class UIInputBox;
class UITextArea;

// Answers as a dialog; it has no class name of its own.
class CreateSessionDialog : public UIDialog {
public:
    using SlotStatus = MultiplayerLobbyV2::SlotStatus;

    // The longest session name the box takes.
    static constexpr int kNameMaxLength = 50;

    // Neither pointer is owned; both may be null (offline, or no lobby scene to tell).
    CreateSessionDialog(LobbyData* lobbyData, MultiplayerLobbyV2* lobbyScene, int slotCount);
    ~CreateSessionDialog() override;

    // The window's resize, then the name and the two lists in a column, the seats in a row
    // across the middle two thirds and "Create Game" bottom right.
    void SetSize(float width, float height) override;
    // The opened lists cover the whole dialog.
    void OnParentChange() override;
    using UIDialog::ProcessGesture;
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;

    // The reservation dialog, then an open list, is put away; false when neither is there.
    virtual bool ProcessBackButton();
    virtual void InitUI();
    // A seat's new choice means a computer player; the framework offers none.
    virtual void ResolveAISlotSelection(int slot);
    virtual void FillSynchroChoices();
    // Live or turn-by-turn speeds by the synchronisation choice, the middle one chosen.
    virtual void FillSpeedChoices();
    virtual void FillSlot1Choices();
    virtual void FIllSlot2Choices();
    virtual void FillSlot3Choices();
    virtual void FIllSlot4Choices();
    // Writes the choices into the new session.
    virtual void SaveSettings();
    virtual Ptr<ReservationDialog> CreateReservationDialog();
    // Hooks for computer players: no user and no name.
    virtual int GetAIPlayerUserID(int slot);
    virtual Kiln::String GetAIPlayerName(int slot);

    // Puts the last opened seat list back on the choice it had when it was opened.
    void RevertRememberedSlotSelection();
    // The kind of the seat's current choice.
    SlotStatus TranslateSlotSelection(int slot) const;
    static SlotStatus TranslateSlotSelection(int slot, int choice);
    static int TranslateSlotStatusToSelection(int slot, SlotStatus status);
    // The settings name of a kind: computer seats are written as reserved.
    static Kiln::String TranslateSlotStatusToName(SlotStatus status);

    // Whether a seat may be given to a computer player.
    static bool _aiAllowed;

    int GetSlotCount() const { return slotCount; }
    UIInputBox* GetNameBox() const { return nameBox.Get(); }
    UIDropdown* GetSpeedList() const { return speedList.Get(); }
    UIDropdown* GetSynchroList() const { return synchroList.Get(); }
    UIDropdown* GetSlotList(int slot) const;
    UITextArea* GetSlotLabel(int slot) const;
    Area* GetListContainer() const { return listContainer.Get(); }
    MultiplayerSession* GetNewSession() const { return newSession.Get(); }
    ReservationDialog* GetReservationDialog() const { return reservationDialog.Get(); }
    const std::map<Kiln::String, int>& GetReservations() const { return reservations; }
    // The login the seat is kept for, "" for none.
    Kiln::String GetSlotLogin(int slot) const;
    // The current choice of a list, 0 without one.
    static int GetChoice(const UIDropdown* list);
    // Chooses without telling anyone and shows the choice.
    static void Choose(UIDropdown* list, int choice);

protected:
    // -1 when the source is no seat list.
    int slotOfList(const Kiln::GestureAccepter* source) const;
    void onSlotChosen(int slot);
    void openReservationDialog();
    void applyReservation();
    void clearSlotReservation(int slot);

    int slotCount;
    Ptr<UIInputBox> nameBox;
    Ptr<UIDropdown> speedList;
    Ptr<UIDropdown> synchroList;
    std::vector<Ptr<UIDropdown>> slotLists;
    std::vector<Ptr<UITextArea>> slotLabels;
    Ptr<Kiln::OnlineAccount> onlineAccount;
    Ptr<MultiplayerSession> newSession;
    Ptr<Area> listContainer;
    // Login to user id; logins in string order, which is the order they are sent in.
    std::map<Kiln::String, int> reservations;
    // The login each seat is kept for, "" for none; the label shows it escaped.
    std::vector<Kiln::String> slotLogins;
    std::vector<Kiln::String> slotStatusNames;
    int rememberedSlot = 0;
    int rememberedChoice = 0;
    Ptr<ReservationDialog> reservationDialog;
    LobbyData* lobbyData;
    MultiplayerLobbyV2* lobbyScene;
};

}  // namespace TEV

#endif
