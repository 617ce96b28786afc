// The scene of the flight phase: one per flight, living exactly as long as it. It holds the
// flight's views (the nebulae behind the track, the track with the ships, the status bar, the
// adventure decks and the card being revealed, the dice, the zoom-out, fast-forward and
// end-flight buttons) and the operations the flight states call; the flight's logic runs in
// states on the game session's stack (KQFlightSceneStates.h, KQFlightSceneCardStates.h and
// KQFlightSceneScoring.h). The session reaches it through hooks: chat lines, seats that
// computer opponents take over, the track as a list.
#ifndef KQ_FLIGHT_SCENE_H
#define KQ_FLIGHT_SCENE_H

#include "KQAdventureCardJunkyard.h"
#include "KQTokens.h"

#include "TEV/TEVScene.h"

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace Kiln {
class NetMessageConfig;
class Player;
}  // namespace Kiln

namespace TEV {
class Achievement;
class BaseGameEvent;
class Area;
class Billboard;
class BMLabel;
class CardSlot;
class Component;
class Dice;
class ServerUpdateUserRankResponseMessage;
class StatusBar;
class State;
class StringManager;
}  // namespace TEV

namespace KQ {

class AdventureCard;
class AdventureCardsDeck;
class CardDetailScene;
class CargoBank;
class FlashQueue;
class FlightAvatar;
class FlightLane;
class InfoWindow;
class NextPlayerScene;
class ParalaxPlane;
class ChatMessagesListener;
class HelpScene;
class PauseScene;
class Player;
class SeenCardsOverviewScene;
class Ship;
class ShipPart;

class FlightScene : public TEV::Scene {
public:
    // The flight states, each nested in the scene whose members they drive.
    class BaseState;
    class VisualState;
    class NextCardState;
    class WaitingForNextCardState;
    class RevealCardOrGiveUpState;
    class PlacingAliensState;
    class SwitchingAliensState;
    class BlueAliensAdapter;
    class EndFlightState;
    class ConfirmMessageState;
    class DialogMessageState;
    class CampaignScriptState;
    class GenericCardState;
    class OpenSpaceState;
    class StarDustState;
    class EpidemicState;
    class SabotageState;
    class AbandonedStationState;
    class AbandonedShipState;
    class PlanetsState;
    class EnemiesState;
    class MeteoricSwarmState;
    class CombatZoneState;
    class CustomState;
    class BlackholeState;
    class SpaceBilliardsState;
    class JunkyardState;
    class PoweringState;
    class PowerEnginesState;
    class PowerCannonsState;
    class EnemyCombatPowerCannonsState;
    class ProjectileDefensePoweringState;
    class AcceptState;
    class LosingTokensState;
    class LoadingCargoState;
    class LootingCargoState;
    class ShipBreakingState;
    class PickShipPieceState;
    class ProjectileImpactState;
    class SendProjectileSyncState;
    class ProjectileSyncState;
    class TutorialBasicsState;
    class CheckMpmLeastPartsState;
    class CampaignEvaluateState;
    class FinalScoringState;
    class AfterScoringState;
    class InfoPanel;
    class BlackholePoweringState;
    class PickPlanetState;
    class PickJunkState;
    class PickSpaceBilliardRowState;
    class MultiplayerScoringState;
    class RankUpdateState;
    class CampaignLandingAnimState;
    class ExpansionObjectivesState;
    class TutorialCardInfoState;
    class ChoiceButtonsManager;
    class ScoreCriterion;
    class RankedData;

    // The fast-forward factor of the game's time while the button is held.
    static constexpr float kFastForwardFactor = 5.0f;

    FlightScene();
    ~FlightScene() override;
    KILN_CLASS_NAME(TEV::Scene)

    // Builds the flight's views and sets its first state. A ship file that does not read
    // refuses the flight: a trace line, and the mission is left.
    void loadResources() override;
    void releaseResources() override;
    // The server's session-and-users report (KQFlightSceneOnline.cpp), and its rank report
    // after a ranked game: its data is kept for the online end of game and the rank update,
    // and the lobby's running session is finished. Reported handled.
    bool ProcessNetMessage(const Kiln::NetMessage& message) override;
    // True for the session-and-users report, which it applies.
    bool ProcessConfigMessage(const Kiln::NetMessageConfig& message);
    // Each listed user's online mark on its track portrait and its turn timer; a report about
    // another session changes nothing, and one naming a player without a portrait stops there.
    void ProcessServerSessionAndUserData(const Kiln::NetMessageConfig& message);
    // The rank report's data replaces any earlier one.
    void LoadRankData(const TEV::ServerUpdateUserRankResponseMessage& message);
    // Before another saved game loads from the pause menu: no computer opponent stays.
    void ReleaseAllAI();
    // The ranked result; null until the server's answer came. A new answer replaces it.
    RankedData* GetRankedData() const { return rankedData.Get(); }
    void SetRankedData(Ptr<RankedData> data);
    // While the online end of game waits for the ranked result, the next waiting step sends
    // the result message again.
    void OnConnectionLost() override;
    // Shows the rules page in the scene's rules window, made on first use.
    void ShowInfoWindow(const Kiln::String& name, bool tutorialStep);
    // The status bar shows the text, about the player.
    void SetStatus(const Kiln::String& text, Player* player);
    Ptr<InfoWindow> infoWindowScene;
    // The campaign scripts a mission names for the alien-switching screen and for the
    // first alien placing.
    Kiln::String alienHelpScript;
    Kiln::String flightHelpScript;
    // With a dialog open the key closes it; otherwise it opens the pause menu. Handled
    // either way.
    bool OnBackButtonTapped() override;
    // After the scores, the pages' buttons: a banner must not hide them.
    void GetNoticeKeepOut(std::vector<TEV::Component*>& out) override;
    // The framework scene, then the fast-forward button's fade toward what the current
    // state allows.
    bool update(float ms) override;
    // Under the nebulae, the colour of their edges: the gap between two of them shows it, not
    // a black band. The frame starts cleared to it, which hides whatever lies below.
    bool BackdropColour(CIwColour& colour) const override;
    bool IsFullscreenOpaque() const override { return true; }
    // Hands the pause to the current flight state.
    void OnPause() override;
    // Left and Up view the ship in front, Right and Down the one behind (consumed when the
    // view moved); Space holds the fast-forward button (never consumed).
    int ProcessKeyboardEvent(s3eKeyboardEvent* event) override;

    // For the states: the session's SetState (push false) or SetSubState (push true).
    void SetState(Ptr<TEV::State> state, bool push);
    // The loop ran out of cards or fliers: on to the end-of-flight state (straight to the
    // evaluation while a saved game replays).
    void EndFlight();
    // Closes the round after scoring: finish positions by track order, then the mission.
    void FinishFlight();
    // Under the autopilot every person of the flight gets a flight AI.
    void AutopilotInit();
    // Turns the flight deck's top card into the preview holder; it becomes the current card.
    // The ships' pending moves are committed and their energy renewed for the card; the
    // avatars' bubbles about the card before go.
    void RevealNextCard();
    // Every flying player's avatar without its bubbles.
    void ClearAvatarBubbles();
    // The target of a gesture is the card in play where it is drawn: the card, its slot
    // beside the decks while it is revealed, or the played pile with it on top.
    bool IsOnCardInPlay(const TEV::Component* target) const;
    // A driver's hook, told at every reveal before the card plays: what the ships and the
    // log hold then is what the cards before it made of them.
    static inline void (*cardRevealObserver)(FlightScene& scene, AdventureCard& card) = nullptr;
    // At every reveal: energy spent during the last card goes, solar tiles refill.
    void ChargeSolarBatteries();
    // At every reveal: a techie on the first cyan-alien cabin of a ship that has an ordinary
    // battery left puts one energy token on that cabin.
    void ChargeTechie();
    // Every ship moves up to the one in front, the order unchanged.
    void AdvanceToCloseGaps();
    // Every player, leader first, moves by his card distance in free days; then the moves
    // show. This device's player's distance and the ships it passed count for its
    // achievements (not in pass-and-play).
    void Advance();
    // Stardust: every player, last first, moves back by his card distance (0 or negative),
    // each move logged; then the moves show. A stardust that leaves this device's ship where
    // it was continues its streak, one that moves it back ends it.
    void AdvanceReverse();
    // The tokens queued for removal leave every ship (the tiles they powered stay powered
    // when asked).
    void RemoveTokensToRemove(bool keepPowered = false);
    // The preview (ghost) tiles leave every ship.
    void RemoveToBeRemovedParts();
    // The bank shows or hides, fading when animated, after the delay (seconds) when one is
    // given.
    void ShowCargoBank(bool show, bool animate, float delay);
    // A rectangle on the canvas.
    struct CanvasBox {
        float left, top, right, bottom;
    };
    // Where the ship's tiles stand on the canvas once the camera has come to rest.
    static std::vector<CanvasBox> TileBoxesOnCanvas(Ship& ship);
    // The top-left corner for a box of the size nearest to `home` that covers no tile of
    // the ship: left of the ship, below, right or above it, kept inside `room`; where every
    // place covers some tile, the one that covers least.
    static CIwFVec2 PlaceBesideTiles(const std::vector<CanvasBox>& tiles, CIwFVec2 home, CIwFVec2 size,
                                     const CanvasBox& room);
    // The radius of a shield's glow round the middle of the ship (in its own units): round
    // the whole board, but inside the band of its board numbers, which stay readable.
    static float ShieldGlowRadius(const Ship& ship);
    // While a token is dragged the other cargo stops glowing and the dragged one swipes; with
    // none, the bank's and this device's ship's cargo glow for the taking.
    void SetLoadingCargoUI(Token* token);
    // While cargo is loaded a dragged token slides to its grip point beside the finger.
    void SetDragCorrelation(bool on) { dragCorrelation = on; }
    // What the load (red, yellow, green, blue) is worth under the running round's rules.
    int GetCargoValue(int red, int yellow, int green, int blue) const;
    // Scores the flight for every player: who wins each award, then each player's record.
    // Scoring the same flight again replaces its record instead of adding one.
    void CalcFinalScore(bool replaceLastScore);
    // The end of a scored flight, once: the tutorial's or the campaign's analytics and this
    // device's player's achievements. Nothing while a saved game replays.
    void RecordFlightEndAchievements();
    // A campaign mission's flight: measures the campaign's special condition for this
    // device's player and stores it in the campaign script; a ship that gave up fails the
    // mission. Nothing outside a campaign mission.
    void EvaluateSpecCondition();
    // What one tile adds to a ship's count for an award.
    using TileMeasure = int32_t (*)(ShipPart const& part);
    // One flag per player in session order, every tied player set. Ships that gave up are
    // left out, or with includeGivenUp counted (most) or always flagged (least); a count
    // below minCount wins nothing but still sets the best.
    static std::vector<bool> EvalMostLeastReward(bool wantMost, TileMeasure measure, bool includeGivenUp,
                                                 int32_t minCount);
    // The most cargo tokens of the colour among the ships that did not give up.
    static std::vector<bool> EvalMostLeastReward(int32_t cargoColour, int32_t minCount);
    // The ships that did not give up with the fewest exposed connectors.
    static std::vector<bool> EvalBestShipReward();
    // The ships that did not give up and lost the most tiles since the flight began.
    static std::vector<bool> EvalMostLostParts();
    // A colour flag stays only for a player whose ship carries a token of that colour.
    static void CheckCargoMajority(Player const& player, int32_t index, std::vector<bool>& blue,
                                   std::vector<bool>& green, std::vector<bool>& yellow, std::vector<bool>& red);
    // The virtual screen's size in whole units; 1536 by 2048 before there is one.
    static void VirtualScreenSize(float& width, float& height);
    // The score view: page 0 is the track, page 1 the table of the flight's scores, to the
    // right of it (pages 2 and 3 belong to the online results). Off the track the ships move
    // a screen to the left and every player's avatar starts a row, in the lane's scoring
    // order.
    void SetScoreView(int32_t page, bool animate);
    int32_t GetScorePage() const;
    // Any player's last scored flight has a multiplayer-mission bonus (penalty): the final
    // scoring shows its column.
    static bool showMpmBonusInFinalScoring();
    static bool showMpmPenaltyInFinalScoring();
    // Pass-and-play only: the next-player screen for a person.
    void ShowNextPlayerScene(Player* player);
    // The campaign's station beside the track (the destination, or where the flight set out
    // from), which the landing flies the ships into. Nothing when this device's ship gave up
    // (except in the final route's last flight) or the mission names no station.
    void CreateCampaignStation(bool destination);
    // The close view of a ship, or the overview (no ship); a close view while it is not
    // allowed changes nothing. The current state lays its controls out again.
    void SetView(bool closeView, Ship* ship, bool animated);
    // The scene's controls for the current view, called by every state's SetStateUI.
    void SetFlightUI(bool animate);
    // The layouts of the close view, the overview and the score view.
    void SetupDetailUI(bool animate);
    void SetupOverviewUI(bool animate);
    void SetupScoreUI(bool animate);
    // The close view moves to the ship in front of (Up) or behind (Down) the shown one;
    // false, and nothing changes, outside the close view or at the end of the track.
    bool MoveCameraUpShip();
    bool MoveCameraDownShip();
    // The button's look; the speed is the states' business.
    void SetFastForwardBtnPressed(bool pressed);

    // Eyecandy. The card picture's flight in and out beside the track, seconds; the
    // billboard waits this long for the overview before it leaves a close view.
    static constexpr float kEyecandyFlightSeconds = 1.7f;
    static constexpr float kEyecandyOutDelaySeconds = 1.5f;
    // The background's slowest speed, that of a flight at take-off.
    static constexpr float kMinBackgroundSpeed = 200.0f;
    // The card's picture, 600 wide, above the screen's top edge in the overview; it replaces
    // the one before. The scaling a card asks for is not the billboard's: every billboard
    // scales with the perspective.
    void CreateOffscreenEyecandyBillboard(Ptr<TEV::Component> component, int32_t scaling);
    // The same, flown in beside the track (a plain picture wholly on the canvas below the
    // status bar and left of the avatars, and no larger than a third of the canvas's shorter
    // side); the background slows to its slowest.
    // contentAt: where the component stands in its billboard, when not at its centre.
    void EyecandyBillboardIn(Ptr<TEV::Component> component, int32_t scaling, const CIwFVec2* contentAt = nullptr);
    // The picture flies out (after the overview came back, from a close view) and goes; the
    // background returns to its take-off speed.
    void EyecandyBillboardOut();
    // The picture flies under the screen point given, seen as it is, and goes.
    void EyecandyBillboardLeaves(float screenX, float screenY, float seconds);
    // The track point under a screen point, through the track's camera.
    CIwFVec2 ScreenToTrack(float x, float y) const;
    // The track point nearest to `at` at which the picture, standing on the track and drawn
    // with the perspective's scale raised to `power` (1 on the track's plane, 0.5 for a
    // billboard that scales by its root), lies wholly on the free canvas, clear of the decks
    // and the card in play drawn over it, once the camera has come to rest; a picture drawn
    // larger than `largest` on the canvas is scaled down to it first.
    CIwFVec2 KeepPictureOnCanvas(CIwFVec2 at, TEV::Component& picture, float largest, float power = 1.0f);
    // Where the status line across the top ends on the canvas.
    float StatusBarBottom() const;
    // Never below kMinBackgroundSpeed.
    void SetBackgroundSpeed(float speed);
    float GetBackgroundSpeed() const { return backgroundSpeed; }
    TEV::Billboard* GetEyecandyBillboard() const { return eyecandyBillboard.Get(); }
    // The figure of a crew kind (extra: a human with luggage, the cyan diplomat); a kind
    // without a figure gives the folder and ".png" alone.
    static Kiln::String GetEyecandyAstronautImgPath(int32_t crewKind, bool extra);
    // The figure shot from a catapult; kinds without one fly as humans.
    static Kiln::String GetEyecandyCatapultImgPath(int32_t crewKind);
    // Square, a little more than a cell of this device's player's ship; its name is its
    // picture's path.
    static Ptr<TEV::Area> GetEyecandyAstronaut(int32_t crewKind, bool extra);
    static Ptr<TEV::Area> GetEyecandyCatapultAstronaut(int32_t crewKind);
    // A box of the token's kind in the figure's arms (a human's battery is in its picture);
    // crew gives nothing to carry.
    static void PlaceCargoOnAstronaut(TEV::Area* figure, int32_t crewKind, const TokenType& type);
    static void RemoveCargoFromAstronaut(TEV::Area* figure, int32_t crewKind, bool extra);

    // The flight log: one line, the "flightStrings" message of the key with the player's name
    // and the number.
    void AddLogEntry(const Kiln::String& key);
    void AddLogEntry(const Kiln::String& key, Kiln::Player* player);
    void AddLogEntry(const Kiln::String& key, Kiln::Player* player, int n);
    // The crew an epidemic took: the key names the kinds lost ("epidemic_" then c, p, b);
    // nothing when nobody was lost.
    void LogEpidemic(Kiln::Player* player, int humans, int purple, int brown);
    // key empty: "set_order"; the track's order line follows the message.
    void LogFlightOrder(const Kiln::String& key, Kiln::Player* player, int n);
    // "loose_order" with the days lost, and "new_order": each followed by the track's line.
    void LogLooseDays(Kiln::Player* player, int days);
    void LogNewFlightOrder();
    // A planet's goods by colour name ("Red", "Yellow", "Green", "Blue"; others not counted).
    void LogPlanet(int planetIndex, const std::vector<Kiln::String>& colours);
    // A junkyard row: its price, an arrow, its reward, in pictures.
    void LogJunkyardRow(int rowIndex, const AdventureCardJunkyard::ExchangeValues& price,
                        const AdventureCardJunkyard::ExchangeValues& reward);
    // One side of an exchange in picture markup: shots with their arrows, credits, flight
    // days, then the tokens overlapping.
    static Kiln::String GetJunkyardValuesString(const AdventureCardJunkyard::ExchangeValues& values);
    // The goods loaded, as the card that offered them asked (the one-shot flags below);
    // nothing for an empty load or when no card asked.
    void LogLoadingCargo(Kiln::Player* player, int red, int yellow, int green, int blue);
    // A junkyard's tokens in pictures, each type's icons overlapping.
    void LogLoadingTokens(Kiln::Player* player, const std::map<TokenType, int>& counts);
    // What smugglers took; cargo counts indexed by cargo colour (1 blue ... 4 red).
    void LogSmugglersLooting(Kiln::Player* player, int batteries, const std::map<int, int>& cargo);
    // The same loss in neutral words, for a loss that no smuggler caused.
    void LogCargoLost(Kiln::Player* player, int batteries, const std::map<int, int>& cargo);
    // Crew taken from the ship (not by an epidemic): the key names the kinds lost ("crew_lost_"
    // then c, p, b); nothing when nobody was lost.
    void LogCrewLost(Kiln::Player* player, int humans, int purple, int brown);
    // A break after a sabotage logs the hit, then the parts; any other break the parts only.
    void LogSabotageHit(Kiln::Player* player, int n);
    void LogPartsLost(Kiln::Player* player, int partsLost);
    // The "flightStrings" text of the key; the key itself without the table.
    Kiln::String flightString(const char* key) const;
    // The same with the player filled in for its "[p]".
    Kiln::String flightString(const char* key, Player* player) const;
    // A firepower as shown: the whole part, and the half sign for a half ("2½", "½").
    static constexpr char const* kHalfSign = "\xC2\xBD";
    static Kiln::String FormatFloat(float value);
    // The avatar of the player on the track, or null.
    FlightAvatar* AvatarOf(const Player* player) const;
    // A flight event sent by the player.
    static bool IsEventOf(TEV::BaseGameEvent* event, const Player* player);
    // A choice state waits for its player's event, except under the autopilot of a live game,
    // whose decision comes through the state's own queue (a replay hands over the logged one,
    // which only a waiting state takes).
    static bool InteractiveUnlessLiveAutopilot();
    // Asked before a choice that leaves the techie's battery unused.
    Kiln::String GetTechieWarningMsg() const { return flightString("techie_not_used_warning"); }

    // The nebula numbers (0 based) of the back plane, ascending: three different ones of
    // count, each truncate(count x r) of a draw r in [0, 1]. The draws are bounded: should
    // the draws keep repeating themselves, the lowest free numbers fill up.
    static std::vector<int> DrawNebulae(int count, const std::function<float()>& nextDraw);
    // "backgrounds/nebula" + (k + 1) + ".jpg".
    static Kiln::String NebulaFileName(int k);
    // A nebula's size on a plane of this size: the picture's own, grown to cover the plane.
    static CIwFVec2 NebulaSize(float planeWidth, float planeHeight);
    // The speed every parallax plane eases to (under the planes' least it is their least).
    void SetStarsSpeed(float speed);

    // Players leave the flight (gave up, no crew, no engines, a script or a condition): their
    // ships resign and leave the track; the message of the key names them, flashes and goes
    // to the flight log. Players who left earlier are skipped; with nobody left nothing
    // happens at all. "players_give_up_flight" is a give-up, logged after an empty line.
    void RemovePlayers(const std::vector<Kiln::WeakPtr<Player>>& players, const char* key, bool animate);
    void RemovePlayer(Kiln::WeakPtr<Player> player, const char* key, bool animate);
    // The same with a finished text instead of a message key.
    void RemovePlayersCustomMsg(const std::vector<Kiln::WeakPtr<Player>>& players, const char* text, bool animate);
    // The table's message of the key naming the players (the key itself without a table).
    static Kiln::String PlayersMsg(TEV::StringManager* table, const char* key,
                                   const std::vector<Kiln::WeakPtr<Player>>& players);
    static std::vector<Ptr<Kiln::Player>> KQToKilnPlayerVec(const std::vector<Kiln::WeakPtr<Player>>& players);
    // The status bar blinks three times to draw the eye, unless it blinks already.
    void FlashStatusBar();
    // The first count dice (at most the four there are) show and take the given values, or
    // values drawn from the game's seeded generator; animated, each grows in 0.06 s after
    // the one before.
    void ThrowDices(int count, bool animate, const int* values);
    void HideDices(bool animate);
    // 0 for an index beyond the dice.
    int GetDiceValue(int index) const;
    // The face, 1 to 6, of a draw in [0, 1]: a draw of exactly 1 is a six.
    static int DieFace(float r);
    // The cargo price list shows in the close view while enabled.
    void SetCargoPricelistEnabled(bool enabled);
    void SetAxisLabelsEnabled(bool enabled);
    // The give-up button is drawn dimmed while giving up is not possible.
    void SetGiveUpEnabled(bool enabled);

    // The player's badges on the track show its picture as it is now.
    virtual void UpdatePlayersAvatar(Player* player);
    // A seat went to a computer opponent: the notice flashes for that player.
    virtual void ShowReplacedByAIFlashLabel(Player* player);
    // A chat line of the online user; predefined: one of the chat's fixed messages.
    virtual void ShowChatMessage(int userId, const Kiln::String& text, bool predefined);
    // The track, front first, one entry per day: the player there or null.
    virtual std::vector<Player*> GetLaneAsVector() const;

    // Pass-and-play next-player screen.
    Ptr<NextPlayerScene> nextPlayerScene;
    Ptr<TEV::StringManager> strings;
    Ptr<FlightLane> lane;
    Ptr<AdventureCardsDeck> flightDeck;
    Ptr<AdventureCardsDeck> playedDeck;
    // The card being played.
    Ptr<AdventureCard> currentCard;
    Ptr<TEV::Area> fastForwardButton;
    Ptr<TEV::Area> zoomOutButton;
    Ptr<TEV::Area> endFlightButton;
    Ptr<TEV::BMLabel> cardsLeftLabel;
    // What each colour of cargo sells for, beside the played cards in the close view while a
    // card offers cargo.
    Ptr<TEV::Area> cargoPriceList;
    // The card manager's holder of the card being revealed.
    Ptr<TEV::CardSlot> previewHolder;
    Ptr<TEV::StatusBar> statusBar;
    // Above every view: the copy of a dragged token (draggedToken while a drag runs).
    Ptr<TEV::Area> dragLayer;
    Ptr<TEV::Area> draggedToken;
    // The campaign's station beside the track; null in flights without one.
    Ptr<TEV::Component> campaignStation;
    // What a state puts over the score view (the objectives of a challenge); a new one
    // replaces it.
    Ptr<TEV::Component> overlay;
    // The pause overlay, on top of the game's scenes while the flight lives.
    Ptr<PauseScene> pauseScene;
    Ptr<HelpScene> helpScene;
    // The session's chat lines during an online flight.
    std::unique_ptr<ChatMessagesListener> chatListener;
    // The panel about the ship of the close view, and its give-up button when giving up is
    // allowed.
    Ptr<InfoPanel> infoPanel;
    Ptr<TEV::Area> giveUpButton;
    bool giveUpEnabled = false;
    // The cyan alien's description while cargo loading shows it; the views move it.
    Ptr<TEV::Component> cyanAlienInfoButton;
    // The help of the card in play, and (turn-based games not passed round one device) the
    // cards this device's player saw while building.
    Ptr<CardDetailScene> cardDetailScene;
    Ptr<SeenCardsOverviewScene> seenCardsOverview;
    // The four dice of the flight, hidden until a card rolls them.
    std::vector<Ptr<TEV::Dice>> dice;
    // The dice's first row in the overview (below the card piles) and in the close view (at
    // the height of the avatars' bubbles, which the ship already stands below).
    float diceOverviewY = 0.0f;
    float diceCloseY = 0.0f;
    // The goods a card offers, hidden until one does.
    Ptr<CargoBank> cargoBank;
    // Where the bank stands when the ship leaves it room there.
    CIwFVec2 cargoBankHome = CIwFVec2(0.0f, 0.0f);
    // The back plane's nebulae, in ascending order of their numbers; two of them lie on the
    // plane, one above the other.
    std::vector<Ptr<TEV::Area>> nebulae;
    // The drifting space behind the track, the nearest plane first; the farthest (first)
    // holds the nebulae. The planes' stars are drawn on the backdrop, above the nebulae.
    std::vector<Ptr<ParalaxPlane>> paralaxPlanes;
    Ptr<TEV::Area> starsBackdrop;
    // The ship of the close view; null in the overview.
    Ptr<Ship> shownShip;
    bool closeView = false;
    // Off while the final scoring runs: nothing may interrupt it with a close view.
    bool closeViewAllowed = true;
    // The score view's page; 0 outside it.
    int32_t scorePage = 0;
    bool fastForwardPressed = false;
    bool dialogOpen = false;
    // The flight's score has been recorded (a second scoring replaces it).
    bool scoreRecorded = false;
    // The flight could not start (a damaged ship file); no state runs.
    bool refused = false;
    int32_t cardsLeft = 0;
    float cardWidth = 0;
    float cardHeight = 0;
    // Where the decks' column starts: the count of cards left stands before it.
    float decksLeft = 0;
    float detailBorder = 0;
    float defaultDetailBorder = 0;
    bool axisLabelsEnabled = false;
    bool cargoPriceListEnabled = false;
    // The flight's final scoring has begun: campaign scripts no longer end the flight.
    bool finalScoringStarted = false;
    Ptr<FlashQueue> flashQueue;
    // The card's picture beside the track while a card shows one (the looted prize), and the
    // layer the pictures beside the track are drawn on.
    Ptr<TEV::Billboard> eyecandyBillboard;
    Ptr<TEV::Area> billboardPlane;
    float backgroundSpeed = kMinBackgroundSpeed;
    // How the next loading or loss is logged, set by the card that causes it and cleared by
    // the entry it asked for (written or not).
    bool logLootStation = false;
    bool logPlanetLoad = false;
    bool logJunkyardLoad = false;
    bool logSabotageHit = false;
    bool logSmugglersLoad = false;
    // For the card loop: a campaign-script item to run at the next wait, a removal that
    // started a campaign-script state, and the next-player screen for the next person asked.
    Kiln::String pendingScriptItem;
    bool removalScriptFlag = false;
    bool nextPlayerScreenPending = false;
    // Set while a projectile series is resolved; while projectileTurns is set the series
    // runs the online turns itself and its sub-states start none of their own.
    bool projectileImpactMark = false;
    bool projectileTurnsMark = false;
    // Set while a combat zone is resolved: the states it pushes leave their own log lines
    // about beaten players and engine moves out.
    bool combatZoneMark = false;

private:
    Ptr<RankedData> rankedData;
    // Where the close view centres the cyan alien's description.
    float cyanAlienInfoX() const;
    // Within an animation begun: the eyecandy picture moves under the screen point and
    // removes itself at the end.
    void sendEyecandyTo(float screenX, float screenY, float seconds);
    // KeepPictureOnCanvas for what is drawn `offset` from the billboard's point, `size` large
    // (both before the perspective's scale); a picture given is shrunk to `largest`.
    CIwFVec2 keepDrawnOnCanvas(CIwFVec2 at, TEV::Component* picture, CIwFVec2 offset, CIwFVec2 size, float largest,
                               float power);
    // A crew loss under the key's prefix, followed by the kinds lost.
    void logCrewLoss(const char* prefix, Kiln::Player* player, int humans, int purple, int brown);
    void logCargoLoss(const char* key, Kiln::Player* player, int batteries, const std::map<int, int>& cargo);
    // An achievement of this device's player; null in pass-and-play and in a replay.
    TEV::Achievement* achievement(const char* name) const;
    // Every ship on the track by its card distance, then the moves show and the ships this
    // device's player passed count.
    void moveEveryShip(bool back);
    void removePlayers(const std::vector<Kiln::WeakPtr<Player>>& players, const char* text, bool animate, bool giveUp);
    // Makes each player's ship ready to fly; false when a ship file did not read.
    bool prepareShips(int& firstPlanColumns);
    void createNebulae();
    // The nebulae are drawn only beside the opaque body of the card in play.
    void coverNebulae();
    void startMusic();
    bool moveCamera(int step);
    // The view changed: the current flight state sets its controls again (or the scene
    // lays its own out without one).
    void refreshFlightUI(bool animate);
    static void fadeTo(TEV::Component* component, uint8_t alpha, bool animate, float delay);
    static void moveXTo(TEV::Component* component, float x, bool animate);
};

}  // namespace KQ

#endif
