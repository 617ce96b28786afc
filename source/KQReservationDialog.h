// The game's look of the dialog in which the creator of a session names the player a seat is
// kept for: the question over the login field, "Confirm" under it, at one fixed size.
#ifndef KQ_RESERVATION_DIALOG_H
#define KQ_RESERVATION_DIALOG_H

#include "TEV/TEVLobbyDialogs.h"

#include <cstdint>

namespace TEV {
class UITextArea;
}

namespace KQ {

class KQReservationDialog : public TEV::ReservationDialog {
public:
    static constexpr float kWidth = 1000.0f;
    static constexpr float kHeight = 600.0f;

    explicit KQReservationDialog(int32_t localUserId);
    ~KQReservationDialog() override;

    // Any size asked: the dialog keeps its own.
    void SetSize(float width, float height) override;
    // The frame one layer above the parent's, within the layers dialogs use.
    void OnParentChange() override;
    void InitUI() override;

    TEV::UITextArea* GetQuestion() const { return question.Get(); }

private:
    Ptr<TEV::UITextArea> question;
};

}  // namespace KQ

#endif
