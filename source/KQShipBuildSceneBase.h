// What the real-time and turn-based build scenes share: the set-up of the phase from the
// running mission (the face-down pile, the finish-order tokens, the hands, the computer
// opponents), the players' ships and the views of them, the build time that every building
// event carries, closing building for everybody, and the playing state, which applies the
// moves that the game events bring, in the order the session hands them over. Its layout
// and ships live in KQShipBuildSceneViews.cpp.
#ifndef KQ_SHIP_BUILD_SCENE_BASE_H
#define KQ_SHIP_BUILD_SCENE_BASE_H

#include "KQMissionDescription.h"
#include "KQShipPlan.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVScene.h"
#include "TEV/TEVState.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace TEV {
class BMLabel;
}

namespace KQ {

class BuildPointsBelt;
class Countdown;
class BuildPointsRules;
class EventAddSlotToPlan;
class EventBultTimeSync;
class Heap;
class HourglassPhases;
class OrdinalToken;
class OrdinalTokensPile;
class Player;
class Ship;
class ShipMiniature;
class ShipPart;
class ShipPartEventsHandler;

class ShipBuildSceneBase : public TEV::Scene {
public:
    ShipBuildSceneBase();
    ~ShipBuildSceneBase() override;
    KILN_CLASS_NAME(TEV::Scene)

    // The build scene the game shows, or null.
    static ShipBuildSceneBase* GetCurrent();
    // The session's players, in session order.
    static std::vector<Player*> SessionPlayers();

    // Building status: made, waiting for the start, stopped or paused, running, finished.
    enum BuildingStatus : int32_t {
        StatusMade = 0,
        StatusWaiting = 1,
        StatusStopped = 2,
        StatusRunning = 3,
        StatusFinished = 4,
    };
    int32_t GetBuildingStatus() const { return buildingStatus; }
    // The old status is kept for Play and Resume to return to.
    void SetBuildingStatus(int32_t status);

    // Building begins: the status runs and, in real-time building, the hourglass starts.
    // Nothing happens before the scene is set up, except in a tutorial.
    void Start();
    void Stop() override;
    void Play() override;
    // An online real-time game never stops for one device's pause.
    void Pause() override;
    void Resume() override;
    // Sets the phase up from the running mission: the round's tiles onto the pile (trimmed
    // for old missions), the players' hands and the computer opponents.
    void loadResources() override;
    // Drops what the phase holds: the network listener, the ships' textures and particles,
    // the next-player overlay's pictures; runs the mission's end-of-build script.
    void releaseResources() override;
    // The derived scene's backgrounds, loaded before the round's tiles.
    virtual void LoadBackgroundResources() {}
    // Ends a drag in progress: the tile or the token is let go where it is (a token whose
    // drop waits for an answer stays).
    void CancelDragging();
    void CreateHands();
    void CreateBuildingAIs();
    // Scripted tiles for the local ship's aside slots, face up and not refundable; a third
    // is dropped.
    void AddPartToAsideSlot(const Kiln::String& typeName, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);
    // The mission version from which the aside-slot rule of the event handlers holds.
    static int32_t GetVersionAsideSlotFix() { return 207; }
    // The pause menu loads a saved game: no computer opponent keeps playing.
    void ReleaseAllAI();

    // The "ready, steady, go" before building; a tutorial starts at once instead.
    void CreateCountdown();
    // The countdown plays and building starts on its "go"; a saved game that loads starts
    // at once.
    void startBuilding();
    // Milliseconds since startBuilding.
    uint64_t GetBuildingTime() const;

    // The hourglass turned over: the phases left after the flip.
    virtual void PlayTimeLeftNotification(int phasesLeft) { (void)phasesLeft; }
    // The final phase of the hourglass ran out.
    virtual void TimesUpNotification() {}

    // The computer opponents build only while building runs and no saved game replays.
    bool update(float ms) override;

    // The help script of a campaign mission, run once its delay has passed after the ships
    // were chosen and the local player holds no tile; the game event it sends lets a replay
    // run it again.
    void SetHelpScript(int32_t delayMs, const Kiln::String& script);
    void RunHelpScript(const Kiln::String& script);
    void processHelpScript(float ms);

    // The round to build, handed over by the mission while the scene loads: the tile set,
    // the basic tiles and the round's tiles onto the pile.
    virtual void SetRoundParams(const MissionRound& round);
    const MissionRound& GetRoundParams() const { return roundParams; }

    // Tile loading, in the order SetRoundParams runs it.
    void SetTilesFromConfig();
    void LoadBasicParts(const Kiln::String& file);
    // A whole tile file, in file order (missions before basic-tile files).
    void LoadShipParts(const Kiln::String& file);
    // The tiles in play of each file, shuffled by the game's generator.
    void LoadShipParts(const std::vector<PartsInfo>& files);
    // Appends the file's share of `count` tiles in play: whole copies of the file, then
    // distinct records drawn by the game's generator. A file with no records adds nothing.
    static void GetRandomPartsConfigs(const PartsInfo& info, int count, std::vector<Ptr<Kiln::Config>>& out);
    void loadShipParts(const char* path);
    // Makes the tiles; all but the basic ones go onto the pile.
    virtual void CreateShipParts(std::vector<Ptr<Kiln::Config>> records);
    Ptr<ShipPart> CreatePart(Kiln::Config* record);
    // A basic tile lies face up and becomes its colour's starting cabin.
    void PrepareBasicPart(ShipPart* part);
    // Old missions trim the pile to the tiles in play.
    void RemoveParts();
    // The mission's version, that of its rounds' rules (0 without a mission).
    int32_t GetMissionVersion() const;

    Ptr<Countdown> startCountdown;
    Ptr<ShipPart> scriptedAsideParts[2];
    // The starting cabins by colour, 1 to 5.
    std::map<int32_t, Ptr<ShipPart>> basicParts;

    // The real-time scene's hourglass: false where building runs without one, else its
    // remaining time in milliseconds.
    virtual bool GetHourglassTime(float& milliseconds) const;
    // A building event sent from here records the hourglass's time (replay puts it back).
    void StampBuildTime(EventBultTimeSync& event) const;

    // Nobody can build any more: the finish-order tokens are out of use.
    virtual void CanNotBuildAnyMore() { buildingClosed = true; }
    bool IsBuildingClosed() const { return buildingClosed; }

    // The build points of turn-based building; null in real-time building.
    virtual BuildPointsRules* GetBuildPointsRules() const { return nullptr; }
    virtual BuildPointsBelt* GetBuildPointsBelt() const { return nullptr; }

    // The tile gesture handler the playing states pass tile gestures to; the scene owns it
    // and a new one replaces the old.
    ShipPartEventsHandler* GetPartEventsHandler() const { return partEventsHandler.get(); }
    void SetPartEventsHandler(std::unique_ptr<ShipPartEventsHandler> handler);

    // Another ship is shown large while this device's player looks at an adventure pile,
    // and hidden again (nothing to show in real-time building).
    virtual void OnShowEnemyShip() {}
    virtual void OnHideEnemyShips() {}

    // A seat went to a computer opponent: the scene's notice flashes for that player.
    virtual void ShowReplacedByAIFlashLabel(Player* player) { (void)player; }
    // A chat line of the online user; predefined: one of the chat's fixed messages.
    virtual void ShowChatMessage(int userId, const Kiln::String& text, bool predefined)
    {
        (void)userId;
        (void)text;
        (void)predefined;
    }

    // ---- Ships, views and layout (KQShipBuildSceneViews.cpp) ----
    // Every player has a plan: the local ship is this ship, the miniatures are made, the
    // scripted aside tiles go aside without events and the derived scene's states start.
    void OnShipsChosen();
    // Ships from the index-th plan the player may choose of the round's class; nothing for
    // a player who has one, a trace line and no ship for an index outside the list.
    void CreateThisShip(int planIndex);
    void CreateOtherShip(Player* player, int planIndex);
    // The local ship at the bottom, the pile above it.
    void ShipChosenPortraitLayout(Player* player, ShipPlan* plan);
    // Pile tiles take the size of this ship's plan.
    void CorrectPartsSize();
    void SetShip(Player* player, Ptr<Ship> ship);
    // The height of a ship's area from its plan: the local one's or another's.
    float ShipAreaHeight(const ShipPlan& plan, bool local) const;
    // The local ship's area along the bottom, scaled.
    void LocalShipBox(ShipPlan* plan, float scale, float& x, float& y, float& width, float& height) const;
    // The hourglass of the round's ship class at (16, 16), 128 units square.
    void CreateHourglass();
    static int GetHourglassTypeFromShipPlanType(ShipPlan::Type type);
    // The first three adventure-card piles of the session, small.
    virtual void CreateAdventureCardPiles();
    void HideAdventureCardPiles();
    void ShowAdventureCardPiles();
    // Another player's ship shown large instead of its miniature, and back.
    void ShowEnemyShip(Kiln::RefCountedPtr<ShipMiniature> miniature);
    void HideEnemyShip();
    void HideAllEnemyShips();
    bool IsEnemyShipShown() const { return shownEnemy != nullptr; }
    void EnemyShipMiniaturesHide(ShipMiniature* except, bool hide);
    void UnhideEnemyShipMiniatures();
    // The tutorial panel with its text; a panel shown already only takes the new text.
    virtual void ShowInstructionLabel(const Kiln::String& text);
    void HideInstructionLabel();
    void HighlightInstructionLabel();
    // "ship1", "ship2" ... for the miniatures of the other players.
    void RegisterShipHotkeys();
    // While the local player looks at an adventure pile a tap anywhere puts it back.
    Kiln::GestureAccepter* GetGestureAccepter(float x, float y, const char* gestureClass) override;
    bool IsAdventurePileShown() const;
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;

    // Hooks of the derived scenes.
    virtual void SetInitState() {}
    virtual void OnTokenTaken(Player* player, OrdinalToken* token) { (void)player, (void)token; }
    virtual void CreateShipMiniatures() = 0;
    virtual void CreateMiniaturePortraitLayout() = 0;
    virtual void CreateMiniatureLandscapeLayout() = 0;
    virtual void CalculateSizeAndPosForShip(ShipPlan* plan, float scale, float& x, float& y, float& width,
                                            float& height) = 0;

    // The pile of finish-order tokens, one per player.
    void CreateOrdinalTokens();
    // The band at the top of the screen with the hourglass and the miniatures.
    float MiniatureBandHeight() const;
    // A miniature for every other player with a ship, which shows that ship fitted into it.
    void MakeShipMiniatures();
    // The other players' miniatures side by side from `left` to the right edge, `top` down,
    // with `gap` between them; each ship shows fitted into its own.
    void LayOutMiniatureRow(float left, float top, float gap);

    // The local player's ship and its plan.
    Ptr<Ship> thisShip;
    Ptr<ShipPlan> thisShipPlan;
    Ptr<OrdinalTokensPile> ordinalTokensPile;
    // The player whose ship is shown large, or null.
    Ptr<Player> shownEnemy;
    Ptr<TEV::Area> instructionPanel;
    Ptr<TEV::BMLabel> instructionText;
    Kiln::String helpScriptName;
    int32_t helpScriptCountdown = 0;
    int32_t helpScriptDelay = 0;
    bool helpScriptStarted = false;
    // Players ready to start (real-time), and finished players with their finish numbers.
    std::set<int32_t> readyPlayers;
    std::map<int32_t, int32_t> finishedPlayers;

    // The face-down tile pile.
    Ptr<Heap> heap;
    // The hourglass with its phases; null where building runs without one.
    Ptr<HourglassPhases> hourglassPhases;
    MissionRound roundParams;
    int32_t buildingStatus = StatusMade;
    int32_t previousBuildingStatus = StatusMade;
    uint64_t buildStartTime = 0;
    // The tile's state and rotation when its drag started.
    int32_t dragOriginState = 0;
    int32_t dragOriginRotation = 0;
    // While set, the turn-based tile handler takes no tile.
    bool turnEnding = false;

    class PlayingState : public TEV::State {
    public:
        explicit PlayingState(TEV::EventSession* session) : TEV::State(session) {}
        bool IsInteractive() override { return true; }
        // An event naming a tile, cell, slot or player that does not exist changes nothing.
        void ProcessGameEvent(Ptr<TEV::BaseGameEvent> event) override;

        void HandlePickPartEvent(EventBultTimeSync* event);
        void HandleFlipPartEvent(EventBultTimeSync* event);
        void HandleDropPartOnShipEvent(EventBultTimeSync* event);
        void HandleDropPartAsideEvent(EventBultTimeSync* event);
        void HandleDropPartOnHeapEvent(EventBultTimeSync* event);
        void HandleTakeAdventureCardPileEvent(EventBultTimeSync* event);
        void HandleDropAdventureCardPileEvent(EventBultTimeSync* event);
        void HandleAddSlotToPlanEvent(EventAddSlotToPlan* event);
        void HandlePickOrdinalTokenEvent(EventBultTimeSync* event);
        void HandleDropOrdinalTokenOnPileEvent(EventBultTimeSync* event);
        void HandleDropOrdinalTokenOnSlotEvent(EventBultTimeSync* event);
    };

private:
    bool buildingClosed = false;
    std::unique_ptr<ShipPartEventsHandler> partEventsHandler;
};

}  // namespace KQ

#endif
