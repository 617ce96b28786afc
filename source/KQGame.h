// The game's game object.
#ifndef KQ_GAME_H
#define KQ_GAME_H

#include "KQMissionHandler.h"
#include "KQShipPlan.h"

#include "TEV/TEVGame.h"

#include "Kiln/KilnBaseEvent.h"

#include <memory>

namespace Kiln {
class ResourceGroup;
}

namespace TEV {
class Area;
class Scene;
class StatusBar;
}  // namespace TEV

namespace KQ {

// The resource group of the ship's pictures and effects.
extern const Kiln::ResourceGroup RG_SHIP;
// The resource group of the adventure cards' pictures.
extern const Kiln::ResourceGroup RG_ADVCARDS;

class Game : public TEV::Game {
public:
    Game();
    ~Game() override;

    // The design canvas: 1536 x 2048 units, portrait, its longer side extended to fill the screen.
    // Reports what it read of the engine configuration, then starts as the engine does.
    void init() override;
    void InitVirtualScreen(Kiln::VirtualScreen& screen) override;
    void OnScreenChanged(const Kiln::VirtualScreen& screen) override;
    int GetGameID() const override { return 1; }
    void OnNetClientFailed() override {}

    // The title screen: the background, the status bar and a welcome notice.
    void StartFirstScene() override;

    // Loads the data every game needs: the tile-type catalogue and the plan catalogue.
    void LoadGameData();
    // A mission can be played: the tile-type catalogue was read whole. A damaged or missing
    // catalogue leaves a trace line at start-up and the game refuses missions.
    bool CanStartMission() const;
    ShipPlanHelper& GetShipPlanHelper() { return *shipPlanHelper; }
    // A saved game replays into a session of the game.
    Ptr<TEV::EventSession> CreateSessionFromFile(const Kiln::String& path) override;
    // Hands a game event for the player to the session, which applies it in order.
    void SendEvent(Kiln::RefCountedPtr<Kiln::BaseEvent> event, Kiln::PlayerID player);

    // Whether a campaign's treasure planet is in play: planets cards gain it as they load.
    // No campaign runs yet, so never.
    virtual bool IsTreasurePlanetActive() const { return false; }

    // The mission flow. RunMission makes a handler of the description, installs it and
    // starts it. The rest are the steps the handler calls: the scene of the building phase
    // (0 real time, 1 turn-based) and of the flight phase, the end of the mission, and the
    // clean-ups and starts of a local or an online game. Until the scenes and the session's
    // players are built, a phase that has no scene leaves a trace line.
    virtual void RunMission(const MissionDescription& description);
    virtual void StartBuildPhase(MissionDescriptionTypes::GameType type);
    virtual void StartFlightPhase();
    virtual void FinishMission();
    virtual void RemoveOldMisionData() {}
    virtual void CleanUp(int /*setting*/) {}
    virtual void CleanGameSession() {}
    virtual void StartGame() {}
    virtual void StartGameMultiPlayer() {}

    // The mission being run; null while none runs.
    Ptr<MissionHandler> missionHandler;
    // The last mission counts as won.
    bool missionWon = true;

protected:
    // The bundle's English table of that name, kept once read; null when the name is unknown
    // or its file cannot be read.
    Ptr<TEV::StringManager> TryToLoadStringsForStringManager(const Kiln::String& table) override;

private:
    // Fits the title scene's background and status bar to its root.
    void LayOutFirstScene();

    // The title scene and its parts that follow the window's shape; empty once another
    // scene is the main one.
    Ptr<TEV::Scene> titleScene;
    Ptr<TEV::Area> titleBackground;
    Ptr<TEV::StatusBar> titleBar;
    // The screen's pixel size seen by the last OnScreenChanged.
    int lastScreenWidth = 0;
    int lastScreenHeight = 0;
    std::unique_ptr<ShipPlanHelper> shipPlanHelper;
    // This game made the tile-type catalogue (and so deletes it).
    bool ownsTypeManager = false;
    bool ownsSounds = false;
};

// The running game, or null.
Game* GetZUDeze();
// The description of the running game's mission, or null while none runs.
const MissionDescription* GetRunningMissionDescription();
// How the running mission builds (game type 1 turn-based, 0 real-time); both false while no
// mission runs.
bool IsTurnBasedMission();
bool IsRealTimeMission();
// Removes every "*.tmp" file of the documents folder: whole-file saves write one and rename
// it, so one that is left is what a killed write left behind. Run at start, before anything
// writes.
void RemoveStaleTemporaryFiles();

}  // namespace KQ

#endif
