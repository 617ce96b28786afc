// The scene of the flight phase. So far: its pass-and-play next-player screen, its class, so
// that flight moves reach it only while it is shown, and the hooks through which the session
// shows chat lines and seats that computer opponents take over; the track, the avatars and
// the flight states come with the flight phase.
#ifndef KQ_FLIGHT_SCENE_H
#define KQ_FLIGHT_SCENE_H

#include "TEV/TEVScene.h"

#include <vector>

namespace KQ {

class NextPlayerScene;
class Player;

class FlightScene : public TEV::Scene {
public:
    FlightScene();
    ~FlightScene() override;
    KILN_CLASS_NAME(TEV::Scene)

    // The player's badges on the track show its picture as it is now.
    virtual void UpdatePlayersAvatar(Player* player) { (void)player; }
    // A seat went to a computer opponent: the notice flashes for that player.
    virtual void ShowReplacedByAIFlashLabel(Player* player) { (void)player; }
    // A chat line of the online user; predefined: one of the chat's fixed messages.
    virtual void ShowChatMessage(int userId, const Kiln::String& text, bool predefined)
    {
        (void)userId;
        (void)text;
        (void)predefined;
    }
    // The track, front first, one entry per day: the player there or null. Empty until the
    // flight lays its track out.
    virtual std::vector<Player*> GetLaneAsVector() const { return {}; }

    Ptr<NextPlayerScene> nextPlayerScene;
};

}  // namespace KQ

#endif
