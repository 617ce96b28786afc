// The online lobby: where an online game returns to while the game server is connected.
// The online mode is recorded by the online session, not here.
#ifndef KQ_MULTIPLAYER_LOBBY_V2_H
#define KQ_MULTIPLAYER_LOBBY_V2_H

#include "KQModeScene.h"
#include "KQMultiplayerMissionInfo.h"

#include "Kiln/KilnConfig.h"

#include <vector>

namespace Kiln {
class NetMessageConfig;
}  // namespace Kiln

namespace KQ {

class MultiplayerLobbyV2 : public ModeScene {
public:
    MultiplayerLobbyV2();
    KILN_CLASS_NAME(TEV::Scene)

    // Listens for the server's queries while loaded (after the game object, which stores
    // received files before the lobby asks for the list again), and asks for the mission list.
    void loadResources() override;
    void releaseResources() override;
    bool ProcessNetMessage(const Kiln::NetMessage& message) override;
    // "multiplayermissions_lists" rebuilds the mission list; "receive_files" asks for the
    // list again, now that mission files may have arrived. Both are handled here.
    bool ProcessConfigMessage(Kiln::NetMessageConfig* message);

    // The server's news lines (markup), the newest last; the oldest go beyond the limit.
    void AddInfoLines(const std::vector<Kiln::String>& lines);
    const std::vector<Kiln::String>& GetInfoLines() const { return infoLines; }
    static constexpr size_t kMaxInfoLines = 50;

    // The missions of the last list, in its order with their definitions; empty while some
    // listed mission still lacks files (the game object has asked for them).
    const std::vector<MultiplayerMissionInfo>& GetMissions() const { return missions; }

private:
    std::vector<MultiplayerMissionInfo> missions;
    std::vector<Kiln::String> infoLines;
};

}  // namespace KQ

#endif
