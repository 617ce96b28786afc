// The framework's online lobby scene, so far in the least form its dialogs and panels need:
// the kinds of a session's seats with their settings names, the reactions to an overlay (a
// dialog's opened list, a seat's tooltip) being shown and hidden, which the game's lobby
// fills, and the locked-session notice.
#ifndef TEV_MULTIPLAYER_LOBBY_V2_H
#define TEV_MULTIPLAYER_LOBBY_V2_H

#include "TEV/TEVScene.h"

#include "Kiln/KilnString.h"

#include <cstdint>
#include <vector>

namespace Kiln {
class ConfigSequence;
}  // namespace Kiln

namespace TEV {

class MultiplayerSession;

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
    // A session the player asked to load is locked (a reported bug is being examined); the
    // lobby's notice of it comes with the lobby's notices.
    virtual void DisplayLockedSessionNotif() {}

    // One model per session mapping of the server's list, in its order, appended to the
    // vector; entries that are no mapping are skipped, and a session listed twice is kept
    // once (its first row). The flag is for a game's own lists.
    static void LoadSessionsFromConfig2Vector(Kiln::ConfigSequence* sessions,
                                              std::vector<Ptr<MultiplayerSession>>& models, int32_t type, bool flag);
};

}  // namespace TEV

#endif
