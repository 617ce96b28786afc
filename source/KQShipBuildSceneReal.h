// The build scene of real-time building: every player builds at once against the
// hourglass, whose time every building event carries. So far: the hourglass with its
// phases, the tile handler with its drop lock, the pile between the miniatures and the
// local ship, and the other players' ships in miniatures along the top.
#ifndef KQ_SHIP_BUILD_SCENE_REAL_H
#define KQ_SHIP_BUILD_SCENE_REAL_H

#include "KQShipBuildSceneBase.h"

#include "TEV/TEVBMLabel.h"

namespace TEV {
class StringManager;
}

namespace KQ {

class ShipPart;

// The building tutorial's nine instructor tiles, which its introduction lays on the pile and
// the instructor's script moves.
struct TutorialAIParts {
    TutorialAIParts();
    ~TutorialAIParts();
    // The tile of that type name ("shield", "battery2", "gun", "gunDouble", "engineDouble",
    // "battery3", "engine", "cabin", "cargo2"), or null.
    ShipPart* Find(const char* type) const;

    Ptr<ShipPart> shield;
    Ptr<ShipPart> battery2;
    Ptr<ShipPart> gun;
    Ptr<ShipPart> gunDouble;
    Ptr<ShipPart> engineDouble;
    Ptr<ShipPart> battery3;
    Ptr<ShipPart> engine;
    Ptr<ShipPart> cabin;
    Ptr<ShipPart> cargo2;
};

class ShipBuildSceneReal : public ShipBuildSceneBase {
public:
    ShipBuildSceneReal();
    ~ShipBuildSceneReal() override;
    KILN_CLASS_NAME(ShipBuildSceneBase)

    // The hourglass's time left, while the scene has one.
    bool GetHourglassTime(float& milliseconds) const override;
    // The base set-up, then the hourglass and the start countdown. While the scene is loaded a
    // lost connection does not cover the race with the reconnect screen.
    void loadResources() override;
    // The base's release; the reconnect screen works again.
    void releaseResources() override;
    // The frame after a replay ends, a tile the replay left in this device's hand goes back
    // to the pile; then the base's frame.
    bool update(float ms) override;
    // This device's player's held tile back onto the pile where it is, with its event.
    void DropPartFromHand();
    // The pile's place, before the round's tiles come.
    void LoadBackgroundResources() override;
    void CreateShipMiniatures() override;
    void CreateMiniaturePortraitLayout() override;
    void OnInfoWindowPlaced() override { CreateMiniaturePortraitLayout(); }
    void CreateMiniatureLandscapeLayout() override { CreateMiniaturePortraitLayout(); }
    void CalculateSizeAndPosForShip(ShipPlan* plan, float scale, float& x, float& y, float& width,
                                    float& height) override;
    // The time left under the hourglass and the line above the ship that says what to do.
    TEV::BMLabel* GetTimeLeftLabel() const { return timeLeftLabel.Get(); }
    TEV::BMLabel* GetPromptLabel() const { return promptLabel.Get(); }
    // The final phase's last ten seconds begin.
    void StartLastTenSecCountdown();
    bool IsLastTenSecCountdownStarted() const { return lastTenSecCountdownStarted; }

    // The build log: who finished with which token, and the end of building.
    void OnTokenTaken(Player* player, OrdinalToken* token) override;
    // Another ship or an adventure pile shown large: the line of what to do goes at once.
    void OnShowEnemyShip() override;
    void OnHideEnemyShips() override;
    // While the tutorial's instructor builds: the line says what to watch in his ship.
    bool KeepsInstructionOverEnemyShip() const override;
    void OnBuildingFinished() override;

    // Waiting for the start: the tutorial runs at once with its introduction, free building
    // waits until every player is ready.
    void SetInitState() override;

    // ---- The building tutorial ----
    // The tutorial's string table "tutorialStrings", kept for its instructions.
    void CreateTutSManager();
    TEV::StringManager* GetTutSManager() const { return tutSManager.Get(); }
    // The text of the key of "tutorialStrings", for this device's player, in the instruction
    // panel; the key itself where the table is missing.
    void ShowInstructionLabel(const Kiln::String& key) override;
    // The player's tutorial tiles 1 to 5 (index 0 to 4) and the instructor's tiles.
    Ptr<ShipPart> tutorialParts[5];
    TutorialAIParts tutorialAIParts;

    // Every player's ready-to-go event is kept in the scene's record of ready players; when
    // all are in, building starts and the playing state takes over.
    class BuildInitState : public TEV::State, public Kiln::InnerClass<ShipBuildSceneReal> {
    public:
        // Online, the server hears that every player's loading turn begins.
        explicit BuildInitState(ShipBuildSceneReal* scene);
        ~BuildInitState() override;
        void Init() override;
        bool IsInteractive() override { return true; }
        // The notice that others are still loading, faded in after 2.5 s.
        void SetStateUI(bool on) override;
        void ProcessGameEvent(Ptr<TEV::BaseGameEvent> event) override;
        // A save cut before every ready event: this device's players not ready yet say so.
        void OnLoadingFinished() override;
        // Online, the player's loading turn ends at the server.
        void OnPlayerReadyToGo(Player* player);
        TEV::BMLabel* GetWaitingLabel() const { return waitingLabel.Get(); }

    private:
        // This device's players that are not ready yet say so.
        void sendReady();
        void dropWaitingLabel();
        bool started = false;
        Ptr<TEV::BMLabel> waitingLabel;
    };

    class PlayingState : public ShipBuildSceneBase::PlayingState<ShipBuildSceneReal> {
    public:
        explicit PlayingState(ShipBuildSceneReal* scene) : ShipBuildSceneBase::PlayingState<ShipBuildSceneReal>(scene)
        {
        }
        // Building input: the pile's tiles, the hourglass, this device's ship, the other
        // players' miniatures, the ship hot-keys, the adventure-card piles and the
        // finish-order tokens.
        void SetStateUI(bool on) override;
    };

    // How the scene builds: the scripted building tutorial, or free building.
    enum BuildMode : int32_t { BuildFree = 1, BuildTutorial = 3 };
    int32_t buildMode = BuildFree;

private:
    // The time left under the hourglass and the line that says what to do, kept in their
    // places and texts every frame; looks only, they take no component ids.
    void updateGuide();
    void placePrompt();
    Ptr<TEV::BMLabel> timeLeftLabel;
    Ptr<TEV::BMLabel> promptLabel;
    Kiln::String promptKey;
    Ptr<TEV::StringManager> tutSManager;
    // The loading notice on screen: one for the scene, whichever init state made it.
    Ptr<TEV::BMLabel> waitingNotice;
    bool lastTenSecCountdownStarted = false;
    // Whether the session replayed its event log at the previous frame.
    bool wasLoading = false;
};

}  // namespace KQ

#endif
