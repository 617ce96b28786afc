// The flight states' bases and the states of the flight's own loop. Every flight state
// derives from BaseState (gesture routing, its own gesture listeners) through VisualState
// (the flight-wide controls, the queue of players it works through in track order, the
// game events it received and the autopilot's decisions). The card loop alternates the
// waiting state, the next-card state and the state of each card's kind; the flight starts
// with the alien placement and ends with the end-of-flight state.
#ifndef KQ_FLIGHT_SCENE_STATES_H
#define KQ_FLIGHT_SCENE_STATES_H

#include "KQFlightScene.h"
#include "KQShipPartType.h"

#include "TEV/TEVState.h"

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnSoftLink.h"
#include "Kiln/KilnString.h"

#include <cstdint>
#include <list>
#include <set>
#include <utility>
#include <vector>

namespace TEV {
class AnimNumLabel;
class BaseGameEvent;
class BMLabel;
class Component;
class IGesturesListenerBase;
}  // namespace TEV

namespace KQ {

class EventFlightAliensPlaced;
class Player;
class Ship;
class ShipPart;

class FlightScene::BaseState : public TEV::State {
public:
    explicit BaseState(FlightScene* scene);
    ~BaseState() override;

    // Cyan-alien information, then the listeners in the order they registered.
    bool ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture) override;
    // The scene's controls, the decks' taps, the shown ship's cyan-alien token.
    void SetStateUI(bool on) override;
    // The application pauses; states with a drag running end it.
    virtual void OnPause() {}

    // Once each: listeners are asked in registration order, never by address, so that a
    // replay asks them alike.
    void RegisterGesturesListener(TEV::IGesturesListenerBase* listener);
    FlightScene* GetScene() const { return scene; }

protected:
    // A soft link: the session may keep the state after its scene is gone (a scene change
    // while another scene, such as the friends panel, still hands gestures to the state).
    Kiln::SoftLinkPtr<FlightScene> scene;
    std::vector<Ptr<TEV::IGesturesListenerBase>> gestureListeners;
    Ptr<TEV::Component> cyanAlienToken;
    bool cyanAlienInfoShown = false;
};

class FlightScene::VisualState : public FlightScene::BaseState {
public:
    // Camera steps from a wheel or trackpad at most this often.
    static constexpr int64_t kScrollStepMs = 300;

    explicit VisualState(FlightScene* scene);
    ~VisualState() override;
    KILN_CLASS_NAME(TEV::State)

    // The base's step, then one autopilot decision, the newest first.
    void Update(float elapsedMs) override;
    void ProcessGameEvent(Ptr<TEV::BaseGameEvent> event) override;
    void SetStateUI(bool on) override;
    // A tap while a card is previewed plays it.
    bool ProcessSpecialEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture) override;
    // The flight-wide controls, then the base's.
    bool ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture) override;
    bool IsProcessPlayerEnabledWhileLoading() override;

    virtual bool FastForwardEnabled() { return !IsInteractive(); }
    // The fast-forward button (or the Space key) held or let go: the button's look, and
    // the speed where the state allows it.
    void HoldFastForward(bool pressed) { setFastForward(pressed); }
    // The dialog's first button.
    virtual void DialogConfirmed() {}
    virtual void SetView(bool closeView, Ship* ship);
    virtual bool HighlightCondition(Ptr<ShipPart>) { return false; }
    // An action of this device's player ended the campaign's escort: once per card, the
    // script hears why (the reason) before the next card.
    void CheckPirateEscort(int reason);

    // The close view's controls (zoom out, swipes between ships).
    bool ProcessDetailEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture);
    // The overview's control: a tap on a ship views it.
    bool ProcessOverviewEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture);

    // The player queue: the track's players, leader first; the first becomes current.
    void FillPlayersQueue();
    // The next player becomes current; false (and none current) when the queue is empty.
    bool PopNextPlayer();
    Player* GetCurrPlayer() const { return currPlayer.Get(); }
    // Hands the device to a person of this device (pass-and-play's next-player screen).
    void SwitchPlayerControl(Kiln::WeakPtr<Player> player);

    bool IsThisAndHumanPlayer(Kiln::WeakPtr<Player> player) const;
    bool IsHumanPlaying() const;
    bool IsHumanPlayingAndNotLoading() const;
    bool IsTutorial() const;
    // A tap on the player's avatar's accept (main) or reject (second) bubble while it takes
    // taps; the button sound plays.
    bool IsAcceptClicked(const Kiln::GestureEvent* gesture, const Ptr<TEV::Component>& target, Player* player) const;
    bool IsRejectClicked(const Kiln::GestureEvent* gesture, const Ptr<TEV::Component>& target, Player* player) const;

    void HighlightMyShipParts();
    // Every flier's speech bubbles empty.
    void ClearDialogs();
    // A card that needs two ships, with one flying: its text flashes and the wait for the
    // next card is pushed. False, and nothing happens, with more ships (or none).
    bool SkipCardForLoneShip(const char* flashKey);
    // Outside the close view of this device's ship: the hint to tap one's own picture, which
    // pulses.
    void MakeMyAvatarPulsing();
    void MakeZoomOutBtnPulsing();
    // Asks this device's player to tap the deck (or to zoom out first) and opens the deck to
    // the tap.
    void PromptReveal();
    void PreviewPlayedCard();
    void ReturnPreviewedCard();

    // A flight AI's decision while the autopilot plays: applied by a later Update.
    void AddAutopilotEvent(Ptr<TEV::BaseGameEvent> event);
    size_t GetAutopilotEventsCount() const { return autopilotEvents.size(); }
    const std::vector<Ptr<TEV::BaseGameEvent>>& GetReceivedEvents() const { return receivedEvents; }

protected:
    // The fast-forward button's factor, where the state allows it.
    void setFastForward(bool pressed);

    std::list<Kiln::WeakPtr<Player>> playersQueue;
    Kiln::WeakPtr<Player> currPlayer;
    int64_t lastScrollTime = 0;
    bool playerDecided = false;
    // The current player's answer was sent or applied: a refresh offers no buttons again.
    bool answered = false;
    std::vector<Ptr<TEV::BaseGameEvent>> receivedEvents;
    std::vector<Ptr<TEV::BaseGameEvent>> autopilotEvents;
};

// Tells the computer opponents the revealed card, logs it and sets the state of its kind.
class FlightScene::NextCardState : public FlightScene::BaseState {
public:
    explicit NextCardState(FlightScene* scene);
    ~NextCardState() override;
    void OneStep(float) override { PlayNextCard(); }
    void PlayNextCard();
    // The state that resolves a card of the kind; the generic one for any other kind.
    static Ptr<TEV::State> CreateCardState(FlightScene* scene, int32_t kind);

private:
    // The events and enemies this device's player met, while its ship still flies.
    void recordCardMet(int32_t kind);
};

// Between two cards: the end-of-card rules, then the next card revealed (a tap of a person
// of this device, a timer online, or by itself when none flies), shown for 1.5 s and played.
// An empty deck or an empty track ends the flight instead.
class FlightScene::WaitingForNextCardState : public FlightScene::VisualState {
public:
    // The time a revealed card is shown before it is played.
    static constexpr float kRevealShowMs = 1500.0f;
    // How long an offline wait for the player's tap lasts before it is renewed.
    static constexpr float kTapWaitMs = 9999999.0f;
    // The gaps close this long after the wait begins.
    static constexpr float kCloseGapsDelayMs = 1000.0f;
    // A script item run on an empty deck has this long before the flight ends.
    static constexpr float kScriptFrameMs = 100.0f;
    // Online, the last ten seconds before the reveal are counted down, one a second.
    static constexpr float kCountdownMs = 10000.0f;
    static constexpr float kCountdownUnitMs = 1000.0f;

    explicit WaitingForNextCardState(FlightScene* scene);
    ~WaitingForNextCardState() override;
    KILN_CLASS_NAME(FlightScene::VisualState)

    // The end-of-card rules: players without crew leave, the techies' unspent energy goes,
    // at the end of the deck the mission's give-up rules remove players.
    void Init() override;
    void OneStep(float) override;
    void SetStateUI(bool on) override;
    bool ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture) override;
    // Reveal decisions belong to a vote; outside one they are ignored with a trace line.
    void ProcessGameEvent(Ptr<TEV::BaseGameEvent> event) override;
    void RevealTheCard();
    // The energy the techies made for the card and that was not spent goes.
    void RemoveTechiesBattery();
    // The players whose ship has no tile of the type (of either type) give up, named in the
    // "multiplayermissionStrings" message of the key.
    void RemovePlayersWithoutParticularPart(ShipPartTypeManager::Named type, const char* key);
    void RemovePlayersWithoutParticularPart(ShipPartTypeManager::Named typeA, ShipPartTypeManager::Named typeB,
                                            const char* key);
    int32_t GetStep() const { return step; }
    TEV::AnimNumLabel* GetCountdownLabel() const { return countdownLabel.Get(); }
    RevealCardOrGiveUpState* GetVoteState() const { return voteState.Get(); }

private:
    static int32_t firstWaitStep();
    void dropCountdown();
    // A campaign flight ends when this device's ship left, but for the final race.
    bool endsWithoutThisShip() const;

    int32_t step = 0;
    Ptr<TEV::AnimNumLabel> countdownLabel;
    // The vote of this wait, kept until the wait itself goes.
    Ptr<RevealCardOrGiveUpState> voteState;
};

// Before each card, when the mission lets players give up: every flying player decides to
// go on or to give up, each decision a logged reveal event. A person of this device taps
// the deck (for every person here) or gives up after a confirmation; computer opponents
// ask their flight AI; other devices' decisions arrive as events. The wait resumes once
// every player this vote marked has decided.
class FlightScene::RevealCardOrGiveUpState : public FlightScene::VisualState {
public:
    static constexpr float kShowMs = WaitingForNextCardState::kRevealShowMs;

    explicit RevealCardOrGiveUpState(FlightScene* scene);
    ~RevealCardOrGiveUpState() override;
    KILN_CLASS_NAME(FlightScene::VisualState)

    bool IsInteractive() override { return true; }
    void Update(float elapsedMs) override;
    void ProcessGameEvent(Ptr<TEV::BaseGameEvent> event) override;
    void SetStateUI(bool on) override;
    bool ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture) override;
    int ProcessPlayer(Ptr<TEV::Player> player) override;
    // "yes" in the give-up dialog: a person of this device gives up.
    void DialogConfirmed() override;
    // The give-up confirmation; also the pause menu's way to give up.
    void ShowGiveUpDialog();
    void RevealTheCard();
    // Online: the avatars of players still to decide show a question mark.
    void MarkUndecidedPlayers();
    void UpdateWaitingStatusMsg();

    bool IsLocalDecisionDone() const { return localDecisionDone; }
    // Set by a campaign script: the next update gives up as a confirmed question would.
    bool confirmAtNextUpdate = false;
    float GetShownElapsed() const { return shownElapsed; }
    // Whether a player this vote asked has not decided yet.
    bool IsUndecided(const Player* player) const;

private:
    bool isLocalPerson(const Player* player) const;
    // The deck and the give-up option close for this device: nobody here flies any more.
    void closeLocalDecision();
    // Back to the wait once nobody this vote asked is undecided.
    void finishIfDecided();

    bool finished = false;
    bool localDecisionDone = true;
    float shownElapsed = 0;
    std::vector<Kiln::WeakPtr<Player>> queuedGiveUps;
    // The players asked when the vote began, in track order; only they hold the vote up.
    std::vector<Kiln::WeakPtr<Player>> voters;
};

// Where every card state ends its card: the first call pushes the waiting state, the call
// after the session switched back sets the next-card state. False once both are done.
bool FinishCardStep(FlightScene* scene, int32_t& step);

// The flight's first state: every bubble shows the crew a ship may fly with; then each
// computer opponent, and each person whose ship can take an alien, places in track order
// in a switching state of his own (a person here chooses, a computer opponent asks its
// flight AI, another device's choice arrives as its event); then the ships take off and
// the loop starts.
class FlightScene::PlacingAliensState : public FlightScene::VisualState {
public:
    // The pause between two bubbles.
    static constexpr float kBubbleMs = 250.0f;

    explicit PlacingAliensState(FlightScene* scene);
    ~PlacingAliensState() override;
    void Init() override;
    void OneStep(float) override;

    // The cyan kinds taken, each with the player who took it, in the order taken.
    using TakenCyanKinds = std::vector<std::pair<int32_t, Kiln::WeakPtr<Player>>>;
    // Placements that came before their player's turn (another device, or a log written
    // when the players placed in seat order), in the order they came.
    using EarlyPlacements = std::vector<Ptr<EventFlightAliensPlaced>>;
    // Puts an aliens-placed decision on the player's ship: each cabin named gets its alien in
    // place of its crew, and a cyan kind goes to the taken list. A decision naming a slot
    // without a tile, a tile that is not a cabin or cannot hold that kind, a kind twice, or a
    // cyan kind taken already changes nothing: false, with a trace line.
    static bool ApplyPlacement(Player& player, const EventFlightAliensPlaced& event, TakenCyanKinds& taken);
    const TakenCyanKinds& GetTakenCyanKinds() const { return taken; }
    // The cyan kinds nobody has taken, for a computer opponent to choose from.
    static std::set<int32_t> FreeCyanKinds(const TakenCyanKinds& taken);
    // The flight log's lines of the aliens the ship flies with: purple and brown in one, cyan
    // in its own; none without aliens.
    static void LogAliensTaken(FlightScene& scene, Player& player);
    // Whether the player places aliens in a switching state of his own: unless the mission
    // keeps the cabins as they are, a computer opponent always does, a person when his ship
    // can take an alien.
    static bool ChoosesAliens(const Player& player);
    // The player's bubble: the crew it may fly with (fewer by one for each alien it could
    // take) and the kinds it could take.
    void ShowCrew(Player& player);
    int32_t GetStep() const { return step; }

private:
    int32_t step = 0;
    // The next fewest-tile rule to check before the first card.
    int32_t leastPartsCheck = 0;
    TakenCyanKinds taken;
    EarlyPlacements early;
};

// The flight is over for the player: the score is computed and a tap on the end-flight
// button goes on to the evaluation (at once while a saved game replays).
class FlightScene::EndFlightState : public FlightScene::VisualState {
public:
    explicit EndFlightState(FlightScene* scene);
    ~EndFlightState() override;
    void Init() override;
    void OneStep(float) override;
    void SetStateUI(bool on) override;
    bool ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture) override;
    bool FastForwardEnabled() override { return false; }
    void SetView(bool closeView, Ship* ship) override;
    // The caption "end_the_flight" at a font size at which each of its words fits a line.
    void PrepareStandardEndFlightCaption(Ptr<TEV::BMLabel> label);
    // In a campaign mission the button names the station the ship arrives at, or the one it
    // returns to after leaving the flight; elsewhere, or without that station, the standard
    // caption.
    void PrepareEndFlightCaption(Ptr<TEV::BMLabel> label);
    TEV::BMLabel* GetCaption() const { return caption.Get(); }

    static constexpr int kCaptionFontScale = 45;
    // The window in the middle of the button's picture, in shares of the button.
    static constexpr float kWindowLeft = 0.17f;
    static constexpr float kWindowTop = 0.35f;
    static constexpr float kWindowHeight = 0.40f;

private:
    void goOn();
    Ptr<TEV::BMLabel> caption;
};

}  // namespace KQ

#endif
