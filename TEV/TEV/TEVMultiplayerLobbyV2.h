// The framework's online lobby scene, so far in the least form its dialogs need: the kinds
// of a session's seats with their settings names, and the reactions to an overlay (a
// dialog's opened list) being shown and hidden, which the game's lobby fills.
#ifndef TEV_MULTIPLAYER_LOBBY_V2_H
#define TEV_MULTIPLAYER_LOBBY_V2_H

#include "TEV/TEVScene.h"

#include "Kiln/KilnString.h"

#include <cstdint>

namespace TEV {

class MultiplayerLobbyV2 : public Scene {
public:
    // The kind of a seat; "user_1" to "user_4" of a session's settings name them.
    enum SlotStatus : int32_t {
        SLOT_REQUIRED = 0,
        SLOT_RESERVED = 1,
        SLOT_OPTIONAL = 2,
        SLOT_CLOSED = 3,
        SLOT_AI = 4,
    };

    MultiplayerLobbyV2();
    ~MultiplayerLobbyV2() override;
    KILN_CLASS_NAME(Scene)

    // "required", "optional", "closed", "reserved", "ai"; any other name is optional.
    static SlotStatus GetSlotStatusFromString(const Kiln::String& name);

    // A list of the create-session dialog opened, and a choice closed one.
    virtual void OnOverlayDisplayed() {}
    virtual void OnOverlayHide() {}
};

}  // namespace TEV

#endif
