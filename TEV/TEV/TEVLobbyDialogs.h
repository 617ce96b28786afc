// The lobby's small dialogs: the reservation dialog, in which the creator of a session picks
// the user a seat is kept for from the server's suggestions; the yes-or-no question of the
// session panel's kick and drop; and the adapter of a seat's drop-down in the create-session
// dialog, which colours each choice by the kind of seat it means.
#ifndef TEV_LOBBY_DIALOGS_H
#define TEV_LOBBY_DIALOGS_H

#include "TEV/TEVUIDialog.h"
#include "TEV/TEVUIDropdownAdapter.h"

#include <cstdint>
#include <vector>

namespace TEV {

class UserFindAutocomplete;

// Answers as a dialog; it has no class name of its own.
class ReservationDialog : public UIDialog {
public:
    // The local user is never suggested.
    explicit ReservationDialog(int32_t localUserId);
    ~ReservationDialog() override;

    // The window's resize, then the user box in the middle and "Confirm" bottom right.
    void SetSize(float width, float height) override;
    using UIDialog::ProcessGesture;
    // Typing disables "Confirm" until a suggestion is chosen.
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;
    virtual void InitUI();

    UserFindAutocomplete* GetUserBox() const { return userBox.Get(); }

protected:
    Ptr<UserFindAutocomplete> userBox;
};

// Answers as a confirm dialog: the question above, "No" bottom left, "Yes" bottom right.
class ConfirmDialog : public UIConfirmDialogText {
public:
    explicit ConfirmDialog(const char* question);
    ~ConfirmDialog() override;

    void InitUI() override;
};

class SlotTypeAdapter : public UIBigPreviewDropdown {
public:
    SlotTypeAdapter(const std::vector<UIBIgPreviewData>& records, int slotIndex);
    ~SlotTypeAdapter() override;

    // The preview on the colour of the seat kind the item means in this adapter's slot.
    Ptr<Component> GetPreviewComponent(int index, Component* reuse, UIComponent* container, bool selected) override;

    int GetSlotIndex() const { return slotIndex; }
    // The colour of a seat kind; closed and computer seats are see-through.
    static CIwColour GetSlotStatusColour(int status);

protected:
    int slotIndex;
};

}  // namespace TEV

#endif
