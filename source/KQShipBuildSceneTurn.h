// The build scene of turn-based building: players build in turns, spending build points,
// instead of racing an hourglass. Revealed tiles nobody has placed wait on three shared
// belts; a clock counts the protected turns and then the final countdown; the other
// players' ships show as miniatures along the top, the one on turn marked by its glow. The
// turn logic runs in the session's states, which call this scene's operations; the end of
// a turn itself comes with the end-of-turn states.
#ifndef KQ_SHIP_BUILD_SCENE_TURN_H
#define KQ_SHIP_BUILD_SCENE_TURN_H

#include "KQShipBuildSceneBase.h"

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace Kiln {
class Random;
}

namespace KQ {

class AdventureCardPile;
class EventEndTurn;
class NextPlayerScene;
class Player;
class ShipPart;
class ShipPartEHWaitForTurn;
class ShipPartsBelt;
class ShipSlot;
class TurnBasedClock;

class ShipBuildSceneTurn : public ShipBuildSceneBase {
public:
    ShipBuildSceneTurn();
    ~ShipBuildSceneTurn() override;
    KILN_CLASS_NAME(ShipBuildSceneBase)

    BuildPointsRules* GetBuildPointsRules() const override { return rules.get(); }
    BuildPointsBelt* GetBuildPointsBelt() const override { return pointsBelt.Get(); }
    // The base set-up with the belts, the pile, the clock, the button and the status bar,
    // then the plan choice.
    void loadResources() override;
    void releaseResources() override;
    // The clock, the background, the points belt and the three belts.
    void LoadBackgroundResources() override;
    bool update(float ms) override;

    void CreateShipMiniatures() override;
    void CreateMiniaturePortraitLayout() override;
    void CreateMiniatureLandscapeLayout() override { CreateMiniaturePortraitLayout(); }
    // Along the bottom; in a landscape window right of the upright belts.
    void CalculateSizeAndPosForShip(ShipPlan* plan, float scale, float& x, float& y, float& width,
                                    float& height) override;
    // A window wider than tall: the belts stand upright left of the ship.
    bool IsLandscape() const;
    // The ship of the player on turn scaled into this device's ship's box for the current
    // size, its grid where a ship made in that box would have it.
    void FitThisShip();
    // A new window size lays the board out for it as a start at that size does.
    void OnScreenSizeChanged(const Kiln::VirtualScreen& screen) override;
    // The miniatures' row: its top, each one's size, and the left edge of the k-th from the
    // right (from 1) of miniatures that wide.
    float miniatureTop() const;
    CIwFVec2 miniatureSize() const;
    float miniatureX(int k, float width) const;
    // The miniatures for the turn of `player`: the one before him stands rightmost; this
    // device's own player sees no miniature of his own ship.
    void RepositionMiniatures(Player* player);

    // ---- Belts ----
    // "ordinal", "new" or "players"; null for any other name.
    ShipPartsBelt* GetPartsBelt(const Kiln::String& name) const;
    // Tile states 3, 4 and 5; null for any other.
    ShipPartsBelt* GetPartsBelt(int32_t tileState) const;
    // Fits the three belts between the miniatures and this device's ship.
    void ResizeAndReposition();

    // The six pages of turn-based building in the rules window; the pause menu offers them
    // until they have been shown once.
    void ShowTurnBasedTutorial();
    bool turnBasedTutorialShown = false;

    // ---- Turns ----
    Kiln::PlayerID GetCurrentPlayerID() const;
    // The player on turn, or null for an empty turn order.
    Player* GetCurrentPlayer() const;
    // Makes the player the one on turn (joining the turn order when missing).
    void SetCurrentPlayer(Player* player);
    // The next player in the turn order; online, his miniature's glow marks him.
    void SetNextPlayer();
    void ResetCounters();
    // The session's players' ids in session order, shuffled by the game's generator unless
    // the game is online; the first is on turn.
    void FillTurnOrder(bool shuffle);
    // The rules file of the game: online or not, and the "130" form from that version on.
    Kiln::String GetTurnRulesFile() const;

    // The time a turn may take online runs out: the end of the turn reaches the game as an
    // event, so a replay applies it instead of reading a clock. No limit is 0.
    void StartTurnTimer(float milliseconds);
    float GetTurnTimeLeft() const { return turnTimeLeftMs; }
    // The online time limit of one turn, in milliseconds; 0 offline.
    float GetTurnTimeLimit() const;

    // ---- Informing the players ----
    void PlayFinalCountdownAnimaion();
    void OnFinalCountDownStart(int turns);
    void OrdinalTokenTaken();
    void OnTokenTaken(Player* player, OrdinalToken* token) override;
    void OnBuildingFinished() override;
    void OnShowEnemyShip() override;
    void OnHideEnemyShips() override;
    void OnNormalPointsAdded();
    void OnNormalPointsConsumed();
    void OnPointsLeftChanged();
    // The status bar: whose turn it is and how many points are left to spend.
    void ShowTurnPoints(Player* onTurn, int points);
    // Id -1 is the end-turn button.
    void OnButtonTapped(int id) override;
    // ---- The end of a turn (KQShipBuildSceneTurnEnd.cpp) ----
    // The person on turn at this device ends it: refused with an explanation while the
    // points or the rounds do not allow it; asked first when the ship has no room left.
    void EndTurn();
    // The online turn's time ran out: it ends without checks or question.
    void EndTurnOutOfTime();
    void ConfirmEndTurn();
    // "Finish" to "Finish building?": the player's building ends with the lowest
    // finish-order token, which ends the turn too; without a token to lay, only the turn.
    void ConfirmFinishBuilding();
    // Lays the pile's lowest finish-order token on the player's ship, which sends the
    // end-of-turn event with the turn's tiles; false when the player has finished already
    // or no token is left.
    bool LayFinishOrderToken(Player* player);
    // "No": the player builds on.
    void DeclineEndTurn();
    void SendEndTurnEvent(Player* player);
    // The turn's accounting in the log, taken from the turn points.
    void AddEndTurnLogEntry(Player* player);
    // The plan's growth of this device's player's turn counts, then the counter restarts.
    void EndTurnAchievementsProcess();
    // Tiles revealed by the next player join the common belt; other marked tiles wait on
    // the players belt.
    void MovePartsToProperBelts(Player* ending, Player* next);
    void OnlineEndTurnMovePartsToProperBelts(Kiln::PlayerID ending);
    bool IsTurnEnded() const { return turnEnding; }
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;
    // The turn order is set up, then the init state of the game's kind runs.
    void SetInitState() override;

    // ---- Tiles (KQShipBuildSceneTurnTiles.cpp) ----
    // Up to version 148 the base's pile; later the special tiles spread among the ordinary
    // ones, and starting cabins stay off the pile.
    void CreateShipParts(std::vector<Ptr<Kiln::Config>> records) override;
    // The order in which the tiles go on the pile, as indices of the two lists (which
    // name the tiles in configuration order), drawn from the generator.
    static std::vector<int> TurnPileOrder(std::vector<int> ordinary, std::vector<int> special, int32_t version,
                                          Kiln::Random& random);
    // While a turn is played: the hidden cells the tile's connectors point into join the
    // player's plan, and this device's player's organic counter follows the plan's growth.
    void OnPartDropedOnShip(Player* player, ShipPart* part);
    // The cells that the tile opened this turn and nothing else holds leave the plan again.
    void OnPartPickedFromShip(Player* player, ShipSlot* slot, ShipPart* part);

    // ---- Looking at adventure-card piles (KQShipBuildSceneTurnPiles.cpp) ----
    // What a first look at a pile costs this device's player: the rules' price for his
    // ship's class; -1 without his ship and its plan.
    int32_t GetPileLookCost() const;
    // Asks whether to pay for a look at the pending pile.
    void ShowAbleToTakeAdvWindow();
    // Says the points do not cover a look.
    void ShowUnabbleToTakeAdvWindow();
    // The question's buttons: the first sends the take-pile event for the pending pile.
    void ConfirmAdvCardTaking();
    void DeclineAdvCardTaking() {}
    // Logs a first look and takes its price off the turn's points; the points charged.
    int32_t AddCardLookLogEntry(Player* player, AdventureCardPile* pile);

    // The end of the player's turn with the turn's placements nested: the cells of tiles
    // from aside, the new aside tiles, then the other unwelded cells.
    Ptr<EventEndTurn> CreateEndTurnEvent(Player* player);

    // Both init states: the turn order, the rules and the belts' sizes, the start of the log.
    class InitStateBase : public TEV::State, public Kiln::InnerClass<ShipBuildSceneTurn> {
    public:
        explicit InitStateBase(ShipBuildSceneTurn* scene);
        void Init() override;
        bool IsInteractive() override { return false; }

    protected:
        virtual void OnTurnOrderReady() = 0;
    };

    // ---- Games on one device against computers, and online games (KQShipBuildSceneTurnStates.cpp) ----
    // The glow marks the player on turn; the belt starts empty.
    class OnlineInitState : public InitStateBase {
    public:
        using InitStateBase::InitStateBase;
        void SetStateUI(bool on) override;
        void OneStep(float dt) override;

    protected:
        void OnTurnOrderReady() override;
    };
    // Whose turn and with how many points; online, a first turn is announced to the server.
    class OnlineNewTurnState : public TEV::State, public Kiln::InnerClass<ShipBuildSceneTurn> {
    public:
        OnlineNewTurnState(ShipBuildSceneTurn* scene, bool announce);
        void Init() override;
        void OneStep(float dt) override;

    private:
        Player* onTurn = nullptr;
    };
    // The playing states of a turn: a finish-order token counts for the final countdown; only
    // the end of the turn of the player on turn counts, its nested moves applied in order,
    // and, unless building has ended, the end-of-turn state of the kind of game follows.
    class TurnPlayingState : public PlayingState<ShipBuildSceneTurn> {
    public:
        explicit TurnPlayingState(ShipBuildSceneTurn* scene);
        ~TurnPlayingState() override;
        // Tile gestures go to the tile gesture handler; a tap on an adventure-card pile is
        // the player on turn asking to look at it.
        bool ProcessEvent(Ptr<TEV::Component> component, const Kiln::GestureEvent* gesture) override;
        void HandleOrdinalTokenTaken(Kiln::PlayerID playerId) override;
        void HandleEndTurnEvent(Ptr<EventEndTurn> event) override;
        // The player on turn looks at a pile: a first look of this device's player is
        // charged, and every first look is logged. While another player is on turn, his
        // look shows at his ship for a moment and the pile comes back.
        void HandleTakeAdventureCardPileEvent(Ptr<EventTakeAdventureCardPile> event) override;
        // A turn's flip is only sent where it is made, so it applies here, live too; a tile
        // still on the pile (another device's or a replayed reveal) goes to the new belt.
        void HandleFlipPartEvent(Ptr<EventFlipPart> event) override;
        // While another player is on turn, his points shown go down as his moves arrive.
        void HandleDropPartOnShipEvent(Ptr<EventDropPartOnShip> event) override;
        void HandleDropPartAsideEvent(Ptr<EventDropPartAside> event) override;
        // The picture of a computer player's turn (a previous one goes).
        void CreateAIThinkingImage(const Kiln::String& picture);
        // The growing plan's cells opened by the tile join the plan and this turn's set.
        void UnlockNeighbourSlots(Player* player, ShipPart* part);
        // This turn's cells next to the tile at the slot that no other tile holds open go.
        void LockNeighbourSlots(Player* player, ShipSlot* slot, ShipPart* part);
        const std::set<int>& GetUnlockedSlots() const { return unlockedSlots; }

        Ptr<TEV::Area> aiThinkingImage;

    protected:
        virtual TEV::State* MakeEndTurnState(ShipBuildSceneTurn* scene) = 0;
        // A pile seen before opens at once and free; an unseen one the points cover asks
        // first whether to pay; one they do not cover gets the refusal. Always taken.
        bool TapAdventurePile(AdventureCardPile& pile);
        // Another player's first look, as this device sees it.
        void ShowOthersLook(Player& player, AdventureCardPile& pile);
        // Online, the picture says the computer is thinking.
        bool captionThinking = false;
        // The scene's end-turn button follows the tokens of the player on turn here.
        bool tellSceneOfTokens = true;
        // Another player is on turn: his moves cost the points shown for him.
        bool watching = false;
        // Grid indices this turn's drops added to a plan: a new turn starts with none.
        std::set<int> unlockedSlots;
    };
    // This device's player is on turn and builds through gestures.
    class OnlineMyTurnPlayingState : public TurnPlayingState {
    public:
        explicit OnlineMyTurnPlayingState(ShipBuildSceneTurn* scene);
        KILN_CLASS_NAME(TEV::State)
        void SetStateUI(bool on) override;

    protected:
        TEV::State* MakeEndTurnState(ShipBuildSceneTurn* scene) override;
    };
    // Another player (or a computer opponent) is on turn: this device watches the moves
    // arrive, and a computer player on turn is told to play.
    class OnlineWaitForTurnPlayingState : public TurnPlayingState {
    public:
        explicit OnlineWaitForTurnPlayingState(ShipBuildSceneTurn* scene);
        ~OnlineWaitForTurnPlayingState() override;
        KILN_CLASS_NAME(TEV::State)
        void SetStateUI(bool on) override;
        // Tile gestures go to this state's own handler, which builds nothing; only a pile
        // this device's player has seen opens.
        bool ProcessEvent(Ptr<TEV::Component> component, const Kiln::GestureEvent* gesture) override;
        int ProcessPlayer(Ptr<TEV::Player> player) override;

    protected:
        TEV::State* MakeEndTurnState(ShipBuildSceneTurn* scene) override;

    private:
        std::unique_ptr<ShipPartEHWaitForTurn> waitHandler;
    };
    // The ending player's tiles are welded and unspent points saved; the next player who
    // has not finished gets the turn. Online, the end and the next start go to the server.
    class OnlineEndTurnState : public TEV::State, public Kiln::InnerClass<ShipBuildSceneTurn> {
    public:
        explicit OnlineEndTurnState(ShipBuildSceneTurn* scene);
        void Init() override;
        void SetStateUI(bool on) override;
        void OneStep(float dt) override;

    private:
        Player* ending = nullptr;
        int32_t step = 0;
        bool logged = false;
    };

    // ---- Pass and play: the device goes round the table (KQShipBuildSceneTurnStates.cpp) ----
    class PaPInitState : public InitStateBase {
    public:
        using InitStateBase::InitStateBase;
        void OneStep(float dt) override;

    protected:
        void OnTurnOrderReady() override;
    };
    // The turn's points, the next-player screen over the board, the player's ship.
    class PaPNewTurnState : public TEV::State, public Kiln::InnerClass<ShipBuildSceneTurn> {
    public:
        explicit PaPNewTurnState(ShipBuildSceneTurn* scene);
        void Init() override;
        void SetStateUI(bool on) override;
        void OneStep(float dt) override;

    private:
        Player* onTurn = nullptr;
    };
    class PaPTurnPlayingState : public TurnPlayingState {
    public:
        explicit PaPTurnPlayingState(ShipBuildSceneTurn* scene);
        KILN_CLASS_NAME(TEV::State)
        void ProcessGameEvent(Ptr<TEV::BaseGameEvent> event) override;
        void SetStateUI(bool on) override;
        // A replay closes the next-player screen where the person confirmed the turn.
        virtual void HandlePaPConfirmMyTurnEvent(Ptr<TEV::BaseGameEvent> event);

    protected:
        TEV::State* MakeEndTurnState(ShipBuildSceneTurn* scene) override;
    };
    class PaPEndTurnState : public TEV::State, public Kiln::InnerClass<ShipBuildSceneTurn> {
    public:
        explicit PaPEndTurnState(ShipBuildSceneTurn* scene);
        void Init() override;
        void SetStateUI(bool on) override;
        void OneStep(float dt) override;

    private:
        Player* ending = nullptr;
        int32_t step = 0;
        bool logged = false;
    };

    // The end of a turn's common part: out of time after the last final round, then the next
    // player who has not finished (at most one round of steps).
    void AdvanceToNextBuildingPlayer();
    // The log lines of a turn that ends, unless its player has finished: the accounting,
    // then the points left, as the turn's log adds them up.
    void LogEndOfTurn(Player* ending);
    // The picture of a computer player's turn, in its colour.
    static Kiln::String AIThinkingPicture(const Player* player);
    Ptr<TEV::Area> MakeAIThinkingImage(const Kiln::String& picture, bool caption);

    std::vector<Kiln::PlayerID> turnOrder;
    int currentIndex = 0;
    // The turn mode: 1 while another player's turn runs, 0 while this device's.
    int waitingFlag = 0;
    bool online = false;
    bool countdownSoonLogged = false;
    // The points left of the player on turn, and the turn's point balance.
    int32_t trackedPoints = 0;
    int32_t turnPoints = 0;
    int32_t revealedCount = 0;
    int32_t organicCounter = 0;
    Ptr<AdventureCardPile> pendingPile;
    // The pass-and-play screen between two players' turns.
    Ptr<NextPlayerScene> nextPlayerScene;
    Ptr<ShipPartsBelt> ordinalBelt;
    Ptr<ShipPartsBelt> newBelt;
    Ptr<ShipPartsBelt> playersBelt;
    Ptr<TurnBasedClock> clock;
    Ptr<TEV::Button> endTurnButton;
    Ptr<TEV::StatusBar> statusBar;
    Ptr<TEV::BMLabel> finalCountdownBanner;
    // The button shows its disabled look while taps still reach it.
    void SetEndTurnButton(bool enabled, bool tappable);
    bool IsEndTurnButtonTappable() const { return endTurnTappable; }
    bool IsEndTurnButtonEnabled() const { return endTurnEnabled; }
    // Where the belts' band starts: under the notch and the miniatures.
    float BeltsTop() const;

private:
    bool MayEndTurnHere() const;
    // Every belt tile, new belt first, goes to the belt the target names.
    void MoveTilesToBelts(const std::function<ShipPartsBelt*(ShipPart&)>& target);
    void createEndTurnButton();
    void createStatusBar();
    void darken(TEV::Component* component, bool dark);
    // The points belt, the button and the belts while another ship is shown large.
    void darkenForEnemyShip(bool dark);

    Ptr<BuildPointsBelt> pointsBelt;
    Ptr<TEV::Area> background;
    // The belts', the pile's, the points', the button's and the status bar's places across.
    void layOutAcross();
    // The landscape column of upright belts: its top and bottom, each belt's thickness and
    // the column's right edge.
    struct Upright {
        float top = 0.0f, bottom = 0.0f, thickness = 0.0f, right = 0.0f;
    };
    Upright uprightColumn() const;
    void layOutUpright();
    float statusBarWidth() const;
    // The status bar's top left corner: right of the turn clock, below a notch.
    CIwFVec2 statusBarCorner() const;
    float shipBoxHeight() const;
    // The miniatures' row at the current size, in the order of the turn.
    void placeMiniatures();
    // The miniatures made again at the size of the current layout.
    void sizeMiniatures();
    // A seat's ship back into its shown miniature, off the board.
    static void shipToMiniature(Player& seat);
    std::unique_ptr<BuildPointsRules> rules;
    float turnTimeLeftMs = 0.0f;
    bool endTurnEnabled = false;
    bool endTurnTappable = true;
};

}  // namespace KQ

#endif
