// An entry of the pause menu's list of games to switch to: one local game that has an
// autosave (the campaign on its map or in a mission, pass-and-play, the custom game, the
// expansion's challenges), shown by the mode's icon and name.
#ifndef KQ_SINGLE_PLAYER_SESSION_H
#define KQ_SINGLE_PLAYER_SESSION_H

#include "TEV/TEVMultiArea.h"

#include "Kiln/KilnString.h"

#include <cstdint>

namespace TEV {
class BMLabel;
}  // namespace TEV

namespace KQ {

class SinglePlayerSession : public TEV::MultiArea {
public:
    enum EType : int32_t {
        CAMPAIGN_MAP = 0,
        CAMPAIGN_MISSION = 1,
        PASS_AND_PLAY = 2,
        CUSTOM_GAME = 3,
        CHALLENGES = 4,
    };

    explicit SinglePlayerSession(EType kind);
    ~SinglePlayerSession() override;
    KILN_CLASS_NAME(TEV::MultiArea)

    // The "gameStrings" key of the kind's name; empty outside the kinds.
    static const char* CaptionKey(int32_t kind);
    // The kind's icon in "multiplayerMenu/"; the bare folder outside the kinds.
    static Kiln::String IconPicture(int32_t kind);

    EType kind;
    Ptr<TEV::Area> icon;
    Ptr<TEV::BMLabel> caption;
};

}  // namespace KQ

#endif
