// The yes-or-no question of the session panel (drop a running game, kick a player), in the
// game's message-window look: the question in the lobby blue, a white "no" caption and a red
// "yes" caption, always 1000 by 500 whatever size the panel asks for.
#ifndef KQ_KQ_CONFIRM_DIALOG_H
#define KQ_KQ_CONFIRM_DIALOG_H

#include "TEV/TEVLobbyDialogs.h"

#include "Kiln/KilnString.h"

namespace KQ {

class KQConfirmDialog : public TEV::ConfirmDialog {
public:
    static constexpr float kWidth = 1000.0f;
    static constexpr float kHeight = 500.0f;

    // All three already translated; the question is shown as given. A null text is empty.
    KQConfirmDialog(const char* question, const char* confirmText, const char* cancelText);
    ~KQConfirmDialog() override;

    void InitUI() override;
    // The size asked for is ignored.
    void SetSize(float width, float height) override;

    const Kiln::String& GetConfirmText() const { return confirmText; }
    const Kiln::String& GetCancelText() const { return cancelText; }

private:
    Kiln::String confirmText;
    Kiln::String cancelText;
};

}  // namespace KQ

#endif
