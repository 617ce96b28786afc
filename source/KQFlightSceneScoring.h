// The flight's scoring states: after the end of the flight the evaluation (of a campaign
// mission's objectives), the final scoring and the state after it, which closes the round.
// The flight tutorial's first state starts the card loop as the alien placement does.
#ifndef KQ_FLIGHT_SCENE_SCORING_H
#define KQ_FLIGHT_SCENE_SCORING_H

#include "KQFlightSceneStates.h"
#include "KQHelpScene.h"
#include "KQKQFinalizeGameSessionMessage.h"
#include "KQPlayerScore.h"

#include "Kiln/KilnPlayerID.h"
#include "Kiln/KilnResParticleLib.h"

#include <list>

#include <vector>

namespace Kiln {
class ResParticleLib;
}

namespace KQ {

class Avatar;
class FlightAvatar;
class ProgressBar;

// The flight tutorial's walk through the track: tap your ship, tap the instructor (or swipe
// up), zoom out, between two scripted passages; then the card loop. A replay skips the
// teaching and starts at the card loop.
class FlightScene::TutorialBasicsState : public FlightScene::VisualState {
public:
    // The steps 0 to 4 introduce the flight; a replay starts at 5.
    static constexpr int32_t kFirstPlayingStep = 5;
    // A prompt waits this long, until a gesture ends it.
    static constexpr float kPromptMs = 100000000.0f;
    // An upward swipe: its end this far above its start, mostly vertical.
    static constexpr float kSwipeUp = 80.0f;
    TutorialBasicsState(FlightScene* scene, int32_t firstStep) : VisualState(scene), tutorialStep(firstStep) {}
    void OneStep(float) override;
    void SetStateUI(bool on) override;
    bool ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture) override;
    bool FastForwardEnabled() override { return false; }
    int32_t GetTutorialStep() const { return tutorialStep; }
    // The first player in track order who is not this device's person; null when none.
    Player* GetInstructor() const;
    static bool IsUpwardSwipe(const Kiln::GestureEvent* gesture);
    // A stroke by this much: its end far enough above its start, mostly vertical.
    static bool IsUpwardStroke(float dx, float dy);

private:
    void strokesOnTheRoot(bool on);

    int32_t tutorialStep;
    // Where the drag now under way began.
    bool strokeStarted = false;
    CIwFVec2 strokeStart{0.0f, 0.0f};
};

// The flight tutorial's page on the card in play (planets or a meteoric swarm): a scripted
// passage, then a prompt to tap the card for its details; a replay hands back at once.
class FlightScene::TutorialCardInfoState : public FlightScene::VisualState {
public:
    static constexpr float kPromptMs = 9999999.0f;
    TutorialCardInfoState(FlightScene* scene, bool planets);
    void OneStep(float) override;
    void SetStateUI(bool on) override;
    bool ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture) override;
    bool FastForwardEnabled() override { return false; }
    int32_t GetStep() const { return step; }
    bool IsPlanets() const { return planets; }

private:
    bool planets;
    int32_t step;
};

// The end of a campaign flight: the avatars fade, the campaign's landing rule picks the ships
// that may land (and may fail the mission), they fly into the destination one after another,
// the camera closes in, the screen goes black, and the flight ends.
class FlightScene::CampaignLandingAnimState : public FlightScene::VisualState {
public:
    explicit CampaignLandingAnimState(FlightScene* scene);
    ~CampaignLandingAnimState() override;
    void OneStep(float) override;
    int32_t GetStep() const { return step; }
    // The ship's turn towards a target dx, dy away (track space, y down): the heading that
    // points the ship's nose at it, continuous through dy = 0; the current angle when the
    // ship is already there.
    static float LandingAngle(float dx, float dy, float current);
    TEV::Area* GetBlackout() const { return blackout.Get(); }

private:
    int32_t step = 0;
    Ptr<TEV::Area> blackout;
};

// Lets the mission's special condition and the campaign script act on the result: the
// condition is measured, the script goes on, the players' avatars say what it gave them and,
// when anything was said, the flight is scored again; then the scoring display is pushed on
// top. Paced by the state's delay only.
class FlightScene::CampaignEvaluateState : public FlightScene::VisualState {
public:
    explicit CampaignEvaluateState(FlightScene* scene) : VisualState(scene) {}
    void Init() override;
    void SetStateUI(bool on) override;
    void OneStep(float) override;
    int32_t GetStep() const { return step; }

private:
    int32_t step = 0;
};

// At the start of a flight: counts, one player a step in track order, the tiles of one kind
// (or the ingot weight) on every ship, and charges the amount to every ship holding the
// fewest, after a message every player confirms. Nobody on the track: it ends at once.
class FlightScene::CheckMpmLeastPartsState : public FlightScene::VisualState {
public:
    CheckMpmLeastPartsState(FlightScene* scene, ShipPartType* kind) : VisualState(scene), kind(kind) {}
    void SetAmount(int32_t value) { amount = value; }
    void Init() override;
    void OneStep(float) override;
    int32_t GetStep() const { return step; }
    ShipPartType* GetKind() const { return kind; }
    const std::vector<Kiln::WeakPtr<Player>>& GetListed() const { return listed; }
    // The key of the kind's message: "least_radioactive", "least_fragile",
    // "least_explosive" or "lowest_ingot_weight"; empty for any other kind.
    static const char* MessageKey(ShipPartType const* kind);
    // The fewest-tile rules of the round, in the order they are checked, each pushed when
    // its value is not 0; true when one was pushed (it runs before the caller goes on).
    static bool PushNext(FlightScene* scene, int32_t& next);

private:
    int32_t countOn(Player& player) const;

    ShipPartType* kind;
    int32_t amount = 0;
    int32_t step = 0;
    int32_t lowest = 999;
    std::list<Kiln::WeakPtr<Player>> queue;
    Kiln::WeakPtr<Player> current;
    std::vector<Kiln::WeakPtr<Player>> listed;
};

// The table of the flight's scores: a row per shown player, a column per scoring category,
// each number counting up while the players watch, then the rows ordered by the new totals.
// Paced by the state's delay only: each column waits as long as its slowest counter.
class FlightScene::FinalScoringState : public FlightScene::VisualState, public HelpScene::Listener {
public:
    static constexpr float kCategoryWidth = 100.0f;
    static constexpr float kStripWidth = 952.0f;
    static constexpr float kMsPerUnit = 200.0f;
    // How long the tutorial's results wait for the player to open and close the help.
    static constexpr float kHelpWaitMs = 100000000.0f;

    explicit FinalScoringState(FlightScene* scene);
    ~FinalScoringState() override;
    void Init() override;
    void OneStep(float) override;
    // At the tutorial's results the screen takes no taps and the status bar points at the
    // help.
    void SetStateUI(bool on) override;
    // While the tutorial's results wait for the help, a gesture only flashes the status bar.
    bool ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture) override;
    bool FastForwardEnabled() override { return false; }
    // The help went down: the tutorial's ending follows.
    void OnHelpHide() override;
    bool IsWaitingForHelp() const { return waitingForHelp; }

    // Orders the shown players by the values their totals count towards, largest first,
    // ties in track order; final: also the finishing orders and the winners (above 0 only).
    void SortPlayersByDisplayedScore(bool final);
    // The icon centred `y` below the row's top (the row's icon line unless told), `size` on a
    // side (the column's own unless told).
    void PlaceCategoryIcon(FlightAvatar* avatar, const char* image, float delaySeconds, float y = kIconY,
                           float size = 0.0f);
    static constexpr float kIconY = 48.0f;

    int32_t GetStep() const { return step; }
    float GetCargoColumnWidth() const { return cargoColumnWidth; }
    const std::vector<Kiln::WeakPtr<Player>>& GetShownPlayers() const { return shown; }
    // The total label of the player's row; null for a player not shown.
    TEV::AnimNumLabel* GetTotalLabel(const Player* player) const;
    // The value labels and pictures a row received, in the order they were placed.
    const std::vector<Ptr<TEV::Component>>& GetRowItems(const Player* player) const;
    // The shown player's frozen copy of the last flight score.
    const PlayerScore* GetFlightScore(const Player* player) const;

private:
    struct Row {
        Kiln::WeakPtr<Player> player;
        PlayerScore score;
        Ptr<TEV::AnimNumLabel> total;
        std::vector<Ptr<TEV::Component>> items;
    };
    Row* rowOf(const Player* player);
    const Row* rowOf(const Player* player) const;
    // One category column for every shown row; the wait it needs in milliseconds.
    float placeColumn(int32_t category);
    TEV::AnimNumLabel* placeValue(Row& row, float width, int32_t value, CIwColour colour);
    // Side by side, none over another: smaller, and in up to three lines, as more must fit.
    // Halved: raised, in one line, to leave room for the half-price tag under them.
    void placeCargoCubes(Row& row, float width, bool halved);
    void logScores();
    // After the mission's last flight the status bar names the winners, or says nobody won.
    void showWinnerLine();

    int32_t step = 0;
    std::vector<Row> rows;
    std::vector<Kiln::WeakPtr<Player>> shown;
    bool localOnly = false;
    bool bonusColumn = false;
    bool penaltyColumn = false;
    float cargoColumnWidth = 384.0f;
    float cursor = 0.0f;
    bool waitingForHelp = false;
    // The help this state listens to, held so that the state can leave it even after the
    // flight scene that made both is gone (the session drops its states later).
    Ptr<HelpScene> listenedHelp;
    void stopListeningToHelp();
};

// The choices after the scores: look at the scores or the ships again, and go on to the next
// round, the campaign map or the end of the mission; in a quick duel every player votes
// (EventContinueQuickDuel) whether to play the next duel round.
class FlightScene::AfterScoringState : public FlightScene::VisualState {
public:
    enum ArrowType : int32_t { ArrowBack = 0, ArrowForward = 1, NoArrow = 2 };
    static constexpr float kButtonScale = 0.83f;

    AfterScoringState(FlightScene* scene, int32_t stage);
    ~AfterScoringState() override;
    void Init() override;
    bool IsInteractive() override;
    void OneStep(float) override;
    void ProcessGameEvent(Ptr<TEV::BaseGameEvent> event) override;
    void SetStateUI(bool on) override;
    bool ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture) override;
    int ProcessPlayer(Ptr<TEV::Player> player) override;
    bool IsProcessPlayerEnabledWhileLoading() override { return false; }
    bool FastForwardEnabled() override { return false; }

    Ptr<TEV::Area> CreateButton(const char* key, float x, float y, ArrowType arrow);
    bool IsQuickDuelDecisionPending() const;
    void SwitchToBuilding(bool animate);
    void StartWaitingForOpponent();
    void ResolveSwitchToBuild();

    TEV::Area* GetViewScoreButton() const { return viewScore.Get(); }
    // Every button the pages have made.
    void GetButtons(std::vector<TEV::Component*>& out) const;
    TEV::Area* GetViewShipsButton() const { return viewShips.Get(); }
    TEV::Area* GetActionButton() const { return action1.Get(); }
    TEV::Area* GetQuitButton() const { return quitDuel.Get(); }
    TEV::Area* GetPageTwoActionButton() const { return action2.Get(); }
    TEV::Area* GetPageThreeActionButton() const { return action3.Get(); }
    // The key of the text the button shows.
    static Kiln::String ButtonKey(const TEV::Area* button);
    // The red or green notice about another player's vote; null while none shows.
    TEV::BMLabel* GetNotice() const { return notice.Get(); }
    bool IsLocked() const { return locked; }
    bool IsContinueVoteIn() const { return continueVoteIn; }
    bool IsSwitching() const { return switching; }
    int32_t GetStage() const { return stage; }

private:
    void sendVote(Player* player, bool continueDuel);
    void askComputerPlayers();
    // The view-ships and page-1 action buttons show only over a score page.
    void showPageButtons();
    void replaceActionByContinue();
    void showNotice(const Kiln::String& text, CIwColour colour, const TEV::Area* below);
    void removeButton(Ptr<TEV::Area>& button);
    void setButtonsAlpha(uint8_t alpha);

    Ptr<TEV::Area> viewScore;
    Ptr<TEV::Area> viewShips;
    Ptr<TEV::Area> action1;
    Ptr<TEV::Area> back2;
    Ptr<TEV::Area> action2;
    Ptr<TEV::Area> back3;
    Ptr<TEV::Area> action3;
    Ptr<TEV::Area> quitDuel;
    Ptr<TEV::BMLabel> notice;
    // The computer players whose vote this device sent: each votes once.
    std::vector<Kiln::PlayerID> aiVoted;
    bool locked = false;
    bool continueVoteIn = false;
    int32_t stage = 1;
    bool switching = false;
    int32_t step = 0;
};

// The end of an online game: the result message goes to the server once, the experience page
// waits for the server's ranked result and lists its criteria one by one while the gained
// experience counts up; then the choices after the scores come back on their second page. A
// lost connection sends the message again at the next waiting step. A game that loads or
// replays sends nothing and waits for nothing; live, the wait ends after a while of connected
// waiting and lets the player leave, and an answer that comes later is still shown.
class FlightScene::MultiplayerScoringState : public FlightScene::VisualState {
public:
    // The pace of the waiting step.
    static constexpr float kWaitStepMs = 500.0f;
    // Without the setting "onlineResultWaitMs": how long the state waits while connected.
    static constexpr int32_t kDefaultWaitMs = 60000;
    // The experience header's height; a criterion line's pitch.
    static constexpr float kHeaderHeight = 345.0f;
    static constexpr float kLinePitch = 310.0f;
    static constexpr float kTextWidth = 670.0f;

    explicit MultiplayerScoringState(FlightScene* scene);
    ~MultiplayerScoringState() override;
    KILN_CLASS_NAME(FlightScene::VisualState)

    void Init() override;
    void OneStep(float) override;
    // The message again, as it was first sent.
    void SendEndGameInfoEvent();
    // The connection was lost while the answer was awaited.
    void SetResend() { resend = true; }

    int32_t GetStep() const { return step; }
    bool IsResendPending() const { return resend; }
    bool HasWaitEnded() const { return waitEnded; }
    int32_t GetSendCount() const { return sends; }
    int32_t GetLinesShown() const { return linesShown; }
    float GetWaitedMs() const { return waitedMs; }
    const KQFinalizeGameSessionMessage& GetMessage() const { return message; }
    TEV::Component* GetHeader() const { return header.Get(); }
    TEV::AnimNumLabel* GetExperience() const { return experience.Get(); }
    TEV::Component* GetContainer() const { return container.Get(); }
    TEV::BMLabel* GetWaitingText() const { return waitingText.Get(); }
    // Room for whole lines below the container's top margin.
    static int32_t LinesThatFit(float containerHeight);

private:
    void showCriterion(ScoreCriterion const& criterion);
    void endWaiting();
    void handOver();

    int32_t step = 0;
    KQFinalizeGameSessionMessage message;
    bool resend = false;
    bool waitEnded = false;
    int32_t sends = 0;
    float waitedMs = 0.0f;
    int32_t waitLimitMs = kDefaultWaitMs;
    Ptr<TEV::Component> header;
    Ptr<TEV::AnimNumLabel> experience;
    Ptr<TEV::Component> container;
    Ptr<TEV::BMLabel> waitingText;
    float rowY = 0.0f;
    int32_t linesShown = 0;
};

// After the experience page: the progress bar towards the next rank fills with the gained
// rank score, every rank reached is celebrated, several end with fireworks; then the choices
// after the scores come back on their third page.
class FlightScene::RankUpdateState : public FlightScene::VisualState {
public:
    static constexpr float kFillSeconds = 0.7f;
    static constexpr int32_t kFireworks = 8;

    explicit RankUpdateState(FlightScene* scene);
    ~RankUpdateState() override;

    void Init() override;
    void OneStep(float) override;

    int32_t GetStep() const { return step; }
    int32_t GetShownRank() const { return shownRank; }
    int32_t GetShownScore() const { return shownScore; }
    int32_t GetRemaining() const { return remaining; }
    int32_t GetIncrement() const { return increment; }
    int32_t GetFireworksShown() const { return fireworks; }
    bool HasRankedUp() const { return rankedUp; }
    TEV::Component* GetPanel() const { return panel.Get(); }
    ProgressBar* GetProgressBar() const { return bar.Get(); }
    TEV::AnimNumLabel* GetExperience() const { return experience.Get(); }
    TEV::BMLabel* GetNextRankLabel() const { return nextRankValue.Get(); }
    TEV::BMLabel* GetChatSetLabel() const { return chatSet.Get(); }
    Avatar* GetAvatar() const { return avatar.Get(); }

private:
    RankedData* data() const;
    int32_t span(int32_t rank) const;
    void fill();
    void rankUpOrFinish();
    void firework();
    void handOver();

    int32_t step = 0;
    Ptr<TEV::Component> panel;
    Ptr<Avatar> avatar;
    Ptr<ProgressBar> bar;
    Ptr<TEV::AnimNumLabel> experience;
    Ptr<TEV::BMLabel> nextRankValue;
    Ptr<TEV::BMLabel> chatSet;
    // Held: another scene's group may drop the library while this page still plays it.
    Ptr<Kiln::ResParticleLib> particles;
    int32_t shownRank = 0;
    int32_t increment = 0;
    int32_t remaining = 0;
    int32_t shownScore = 0;
    int32_t fireworks = 0;
    bool rankedUp = false;
    // Every threshold looked up is the ranked data's; without one nothing is animated.
    Ptr<RankedData> ranked;
};

}  // namespace KQ

#endif
