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

#include "Kiln/KilnInnerClass.h"
#include "Kiln/KilnPlayerID.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace Kiln {
class NetMessage;
class NetMessageConfig;
}  // namespace Kiln

namespace TEV {
class BMLabel;
class Button;
class StatusBar;
}  // namespace TEV

namespace KQ {

class BuildPointsBelt;
class InfoWindow;
class ChatMessagesContainer;
class ChatMessagesListener;
class HelpScene;
class PauseScene;
class Countdown;
class BuildPointsRules;
class EventAddSlotToPlan;
class EventAlterEgoCopyPart;
class EventBultTimeSync;
class EventDropAdventureCardPile;
class EventDropOrdinalTokenOnPile;
class EventDropOrdinalTokenOnSlot;
class EventDropPartAside;
class EventDropPartOnBelt;
class EventDropPartOnHeap;
class EventDropPartOnShip;
class EventEndTurn;
class EventFlipPart;
class EventHelpScript;
class EventPickOrdinalToken;
class EventPickPart;
class EventSwitchToFlight;
class EventTakeAdventureCardPile;
class EventTimeLeftNotification;
class Heap;
class HourglassPhases;
class OrdinalToken;
class OrdinalTokensPile;
class Player;
class Ship;
class ShipMiniature;
class ShipPart;
class ShipSlot;
class ShipPartEventsHandler;
class TimeLeftNotification;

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

    // The hourglass turned over: the phases left after the flip go to the time-left
    // notification, when the scene has one.
    virtual void PlayTimeLeftNotification(int phasesLeft);
    // The time-left overlay over the whole root, on layer 6.
    void CreateTimeLeftNotification();
    Ptr<TimeLeftNotification> timeLeftNotification;
    // The final phase of the hourglass ran out: the pile closes for a player who has not
    // finished, the time's-up sound and notice.
    virtual void TimesUpNotification();

    // ---- End of building (KQShipBuildSceneEnd.cpp) ----
    // Every player has finished (or the pause menu or a switch to the flight says so): the
    // finished overlay and the state that waits for the continue button. Once per scene,
    // whatever calls it.
    void BuildingFinished();
    // Ends building for every player and hands the round to the flight. Once per scene, so
    // that the flight never starts twice.
    void GoToNextPhase();
    bool IsBuildingFinishedDone() const { return buildingFinishedDone; }
    bool IsNextPhaseBegun() const { return nextPhaseBegun; }
    // The derived scene's reaction to the end of building.
    virtual void OnBuildingFinished() {}
    void CheckShipBuildAchievements();
    // The bar that names the players who have not taken a finish-order token yet.
    void ShowUntakenTokenTimer();
    void HideUntakenTokenTimer();
    Ptr<TEV::StatusBar> untakenTokenBar;
    Ptr<TEV::Area> finishedOverlay;

    // ---- Build log and chat strip (KQShipBuildSceneLog.cpp) ----
    // One line of the session's build log from the "buildStrings" table; nothing without it.
    void AddLogEntry(const Kiln::String& key);
    void AddLogEntry(const Kiln::String& key, Kiln::Player* player);
    void AddLogEntry(const Kiln::String& key, int number);
    void AddLogEntry(const Kiln::String& key, Kiln::Player* player, int number);
    void AddLogEntry(const Kiln::String& key, Kiln::Player* player, int first, int second);
    // "token_taken" with the player and the token's number; nothing without both.
    void AddTokenTakenLogEntry(Player* player, OrdinalToken* token);
    // The end of building: a blank line, one indent back, "build_end".
    void AddBuildEndLogEntries();
    // The server's session and users data: the players' online marks and turn timers.
    bool ProcessNetMessage(const Kiln::NetMessage& message) override;
    void ProcessConfigMessage(const Kiln::NetMessageConfig& message);
    // A player without a ship is passed over; the other players of the message still count.
    void ProcessServerSessionAndUserData(const Kiln::NetMessageConfig& message);
    // 0 continues to the flight; 1, 2 and 3 switch and confirm the plan choice.
    void OnButtonTapped(int id) override;
    // Opens the pause menu; the key counts as handled.
    bool OnBackButtonTapped() override;
    // The pause overlay of the derived scene, added on top of the game's scenes and taken
    // away with this scene.
    void CreatePauseScene(int32_t kind);
    // The overlay help over this scene, on the scene stack with it.
    void CreateHelpScene();
    // An online game's chat: the build phase's predefined messages to the friends panel and
    // a new listener of the session's chat lines.
    void CreateChatInputScene();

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
    // A lesson about another player's building keeps its line over that ship shown large.
    virtual bool KeepsInstructionOverEnemyShip() const { return false; }
    virtual void OnHideEnemyShips() {}

    // A seat went to a computer opponent: the scene's notice flashes for that player for
    // three seconds; nothing without the game's string table.
    virtual void ShowReplacedByAIFlashLabel(Player* player);
    // A chat line of the online user; predefined: one of the chat's fixed messages. Shown
    // on the chat strip, except while a saved game replays.
    virtual void ShowChatMessage(int userId, const Kiln::String& text, bool predefined);
    Ptr<ChatMessagesContainer> chatStrip;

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
    // A tile let go over this device's ship that went to no cell: a notice above the ship
    // says which rule refused the cell under it, and fades.
    void SayWhyRefused(ShipPart& part, CIwFVec2 drop);
    // The cell of this device's ship whose middle is nearest the point: where a player aims.
    ShipSlot* CellAimedAt(CIwFVec2 drop) const;
    // A tile let go over a free cell that refuses it lands on the open one beside: the
    // player is told why not where it was aimed.
    void SayWhyNotWhereAimed(ShipPart& part, CIwFVec2 drop, ShipSlot const* landing);
    static constexpr float kRefusalSeconds = 3.0f;
    void HighlightInstructionLabel();
    // Hides the instruction label and shows the rules page in the scene's rules window, made
    // on first use; minimised while a saved game loads.
    void ShowInfoWindow(const Kiln::String& name, bool tutorialStep);
    // The rules window has its place now: a layout may keep clear of its folded corner.
    virtual void OnInfoWindowPlaced() {}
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
    // Where the screen's size puts that pile.
    void PlaceOrdinalTokens();
    // The larger of a virtual height and the height that many inches take on this screen.
    static float BiggerHeight(float height, float inches);
    // The space a notch takes at the top of the screen.
    static float SafeOffsetTop();
    // The band at the top of the screen with the hourglass and the miniatures.
    float MiniatureBandHeight() const;
    // Where the pile starts: below the band, and in the tutorial below its instruction panel.
    float PileTop() const;
    static constexpr float kInstructionPanelHeight = 355.0f;
    // Where the end of building's band and its continue button stand.
    float ContinueCentreY() const;
    // A miniature for every other player with a ship, which shows that ship fitted into it.
    void MakeShipMiniatures();
    // The other players' miniatures side by side from `left` to `right`, `top` down, each
    // followed by a lane as wide as a held adventure-card pile (which lies there, never on
    // the ship) and a gap; each ship shows fitted into its own.
    void LayOutMiniatureRow(float left, float right, float top, float gap);
    // What a notice shown over building leaves uncovered: the other players' miniatures (the
    // player watches the other ships grow), the player's own ship and, once building is
    // over, the continue button.
    void GetNoticeKeepOut(std::vector<TEV::Component*>& out) override;
    // The right edge of the adventure-card piles' row, 0 without piles.
    float AdventurePilesRight() const;
    // The left edge of the help and pause buttons in the top right corner.
    float CornerButtonsLeft() const;

    // The local player's ship and its plan.
    Ptr<Ship> thisShip;
    Ptr<ShipPlan> thisShipPlan;
    Ptr<OrdinalTokensPile> ordinalTokensPile;
    // The player whose ship is shown large, or null.
    Ptr<Player> shownEnemy;
    Ptr<TEV::Area> instructionPanel;
    Ptr<InfoWindow> infoWindowScene;
    Ptr<TEV::BMLabel> instructionText;
    Ptr<TEV::Area> refusalPanel;
    Ptr<TEV::BMLabel> refusalText;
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
    Ptr<PauseScene> pauseScene;
    Ptr<HelpScene> helpScene;
    std::unique_ptr<ChatMessagesListener> chatListener;
    MissionRound roundParams;
    int32_t buildingStatus = StatusMade;
    int32_t previousBuildingStatus = StatusMade;
    // Back from a stop to the status before it; any other status stays.
    void resumeBuilding();
    uint64_t buildStartTime = 0;
    // The tile's state and rotation when its drag started.
    int32_t dragOriginState = 0;
    int32_t dragOriginRotation = 0;
    // While set, the turn-based tile handler takes no tile.
    bool turnEnding = false;

    // The state that applies the building moves while players build, over the scene class T
    // (the real-time or turn-based scene, or the base). The event's type and its class both
    // choose the handler; derived states override single handlers. An event naming a
    // player, tile, slot or token that does not exist gives a trace line and changes nothing.
    template <class T>
    class PlayingState : public TEV::State, public Kiln::InnerClass<T> {
    public:
        explicit PlayingState(T* scene);
        ~PlayingState() override;
        bool IsInteractive() override { return true; }
        void ProcessGameEvent(Ptr<TEV::BaseGameEvent> event) override;
        // Tile gestures go to the scene's tile gesture handler.
        bool ProcessEvent(Ptr<TEV::Component> component, const Kiln::GestureEvent* gesture) override;

        virtual void HandleSwitchToFlightEvent(Ptr<EventSwitchToFlight> event);
        virtual void HandleAlterEgoCopyPartEvent(Ptr<EventAlterEgoCopyPart> event);
        // A session player's finish-order token lies on its slot; the last one ends building.
        virtual void HandleOrdinalTokenTaken(Kiln::PlayerID playerId);
        virtual void HandleEndTurnEvent(Ptr<EventEndTurn> event);
        virtual void HandlePickPartEvent(Ptr<EventPickPart> event);
        virtual void HandleDropPartOnBeltEvent(Ptr<EventDropPartOnBelt> event);
        virtual void HandleTakeAdventureCardPileEvent(Ptr<EventTakeAdventureCardPile> event);
        virtual void HandleDropAdventureCardPileEvent(Ptr<EventDropAdventureCardPile> event);
        virtual void HandlePickOrdinalTokenEvent(Ptr<EventPickOrdinalToken> event);
        virtual void HandleDropPartOnHeapEvent(Ptr<EventDropPartOnHeap> event);
        virtual void HandleDropOrdinalTokenOnPileEvent(Ptr<EventDropOrdinalTokenOnPile> event);
        virtual void HandleDropOrdinalTokenOnSlotEvent(Ptr<EventDropOrdinalTokenOnSlot> event);
        virtual void HandleDropPartOnShipEvent(Ptr<EventDropPartOnShip> event);
        virtual void HandleDropPartAsideEvent(Ptr<EventDropPartAside> event);
        virtual void HandleFlipPartEvent(Ptr<EventFlipPart> event);
        virtual void HandleTimeLeftNotificationEvent(Ptr<EventTimeLeftNotification> event);
        virtual void HandleHelpScriptEvent(Ptr<EventHelpScript> event);
        virtual void HandleAddSlotToPlanEvent(Ptr<EventAddSlotToPlan> event);

    protected:
        T* GetScene() const { return this->GetOuter(); }
        // A gesture on a tile, by its kind, to the handler; false for anything else.
        static bool ProcessTileGesture(ShipPartEventsHandler* handler, Ptr<TEV::Component> component,
                                       const Kiln::GestureEvent* gesture);
        // The events of a turn, in order, through this state's dispatch; a turn nested in a
        // turn is left out.
        void ProcessTurnEvents(EventEndTurn* turn);
        // The event's player is controlled here and no saved game replays: the acting code
        // has shown the move already.
        bool IsLiveLocal(const Player* player) const;

    private:
        bool inTurn = false;
    };

    // Every player's ship plan is settled before a tile moves: the local player chooses on
    // a screen of previews, computer players let their building AI pick, a player with one
    // plan gets it without being asked. Each choice makes that player's ship; the last one
    // moves the scene on, once. (KQChoosePlanState.cpp)
    class ChoosePlanState : public TEV::State, public Kiln::InnerClass<ShipBuildSceneBase> {
    public:
        explicit ChoosePlanState(ShipBuildSceneBase* scene);
        ~ChoosePlanState() override;
        void Init() override;
        bool IsInteractive() override { return true; }
        void ProcessGameEvent(Ptr<TEV::BaseGameEvent> event) override;
        void SetStateUI(bool on) override;
        bool ProcessEvent(Ptr<TEV::Component>, const Kiln::GestureEvent*) override { return false; }
        int ProcessPlayer(Ptr<TEV::Player> player) override;

        void CreateUIToChooseShipPortrait();
        void SwitchLeft();
        void SwitchRight();
        // Closes the screen and, unless a saved game replays, sends the local choice.
        void Confirm();
        void CheckPlayersDuringInit();
        // A second choice of one player, an index outside its list or an unknown player
        // changes nothing.
        void ShipChosen(Player* player, int planIndex);
        void AddReadyPlayer();

        // The mission version from which single-plan players are settled on every device
        // without an event.
        static int32_t GetVersionLocalSinglePlan() { return 228; }

        int32_t selectedIndex = 0;
        int32_t chosenCount = 0;
        Ptr<TEV::Component> previewsHolder;
        std::vector<Ptr<Ship>> previews;
        Ptr<TEV::Button> leftArrow;
        Ptr<TEV::Button> rightArrow;
        Ptr<TEV::Button> confirmButton;
        Ptr<TEV::Area> titleWindow;
        Ptr<TEV::BMLabel> titleLabel;
        Ptr<TEV::BMLabel> waitingLabel;

    private:
        // The plan names the player may choose from this round.
        std::vector<Kiln::String> PlanList(const Player* player) const;
        void SendChoice(Player* player, int32_t planIndex);
        void Slide(int direction);
        std::set<int32_t> settled;
        bool confirmed = false;
        bool allChosen = false;
    };

    // Waits for the continue button after building; a replay goes on at once.
    template <class T>
    class FinishState : public TEV::State, public Kiln::InnerClass<T> {
    public:
        explicit FinishState(T* scene);
        ~FinishState() override;
        bool IsInteractive() override { return false; }
        void OneStep(float dt) override;
        void SetStateUI(bool on) override;

        int32_t finishStage = 0;
        Ptr<TEV::Button> continueButton;
        // Building ended on a replayed move: the saved game had gone on to the flight, so
        // the loaded one does too, even when the load ends with that move.
        bool replayed = false;
    };

private:
    // A panel of the tutorial's look with its text, wrapping and shrinking to fit.
    static Ptr<TEV::Area> makeTextPanel(float width, float height, Ptr<TEV::BMLabel>& text);

    bool buildingClosed = false;
    bool buildingFinishedDone = false;
    bool nextPhaseBegun = false;
    std::unique_ptr<ShipPartEventsHandler> partEventsHandler;
};

}  // namespace KQ

#endif
