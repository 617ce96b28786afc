// The state after the scores: the buttons over the score view, the quick duel's vote, and
// the way out of the flight to the next round's building or the mission's end.
#include "KQFlightSceneScoring.h"

#include "KQExpansionObjectivesState.h"

#include "KQFlightEvents.h"
#include "KQFlightLane.h"
#include "KQFlightSceneMessageStates.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQRankUpdateData.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQSounds.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVStatusBar.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include "IwDebug.h"

#include <algorithm>

namespace KQ {

namespace {

// Sizes before scaling. CreateButton() applies kButtonScale to the whole button, so the
// constructor multiplies the width by it for the layout, while label and arrow are placed inside
// the button in these unscaled units.
constexpr float kButtonWidth = 466.0f;
constexpr float kButtonHeight = 109.0f;
constexpr float kSlideSeconds = 0.5f;
// Alpha out of 255, so about a quarter opaque; setButtonsAlpha(255) undoes it.
constexpr uint8_t kDimmed = 64;
// Colours of the notice about another player's vote: red for a vote to stop, green for one to go
// on.
constexpr CIwColour kStopColour{255, 0, 0, 255};
constexpr CIwColour kContinueColour{0, 200, 0, 255};
// What the button says is kept on it, so that a test (and a replay's rebuild) can read it.
constexpr const char* kKeyPrefix = "afterScoring:";

struct Screen {
    float width = 0;
    float height = 0;
};

Screen screen()
{
    Screen s;
    FlightScene::VirtualScreenSize(s.width, s.height);
    return s;
}

// Null without a game or a handler. The helpers below pass that on: mission() is then null, and
// nextRound() and online() are false, so a missing handler reads like the last round of an offline
// game.
MissionHandler* handler()
{
    Game* game = GetZUDeze();
    return game ? game->missionHandler.Get() : nullptr;
}

// Points at the handler's own description. The methods here ask for it anew each time and do not
// store it in the state.
MissionDescription const* mission()
{
    MissionHandler* h = handler();
    return h ? &h->GetMissionDescription() : nullptr;
}

bool nextRound()
{
    MissionHandler* h = handler();
    return h && h->IsNextRoundAvailable();
}

bool online()
{
    MissionDescription const* m = mission();
    return m && m->isOnline;
}

bool tapped(const Kiln::GestureEvent* gesture)
{
    return gesture && gesture->Is(Kiln::TapGestureEvent::CLASS_NAME);
}

// Null on either side is no match, so a button that removeButton() has taken away cannot be hit.
bool is(const Ptr<TEV::Area>& button, const Ptr<TEV::Component>& target)
{
    return button && target && target.Get() == button.Get();
}

// The button's present position is the goal of the slide. It is first moved aside by fromDx,
// outside the animation, and only the way back is animated: with x 700 and fromDx 400 it starts at
// 1100 and ends at 700.
void slideIn(TEV::Area* button, float fromDx)
{
    if (!button)
        return;
    float const x = button->GetX();
    float const y = button->GetY();
    button->SetPosition(x + fromDx, y);
    button->BeginAnimation();
    button->SetPosition(x, y);
    button->CommitAnimation(kSlideSeconds, Kiln::ANIM_EASE_QUAD_OUT);
}

}  // namespace

// Appends to whatever out already holds and leaves out the buttons that this stage or round does
// not have.
void FlightScene::AfterScoringState::GetButtons(std::vector<TEV::Component*>& out) const
{
    for (TEV::Area* button : {viewScore.Get(), viewShips.Get(), action1.Get(), back2.Get(), action2.Get(), back3.Get(),
                              action3.Get(), quitDuel.Get()})
        if (button)
            out.push_back(button);
}

// The stage says how many pages get buttons and is held within 1 to 3: 0 becomes 1 and 5 becomes
// 3. The remaining rounds of a duel against a computer player have to go before the buttons are
// made, because nextRound() decides which action button and whether a quit button appears.
FlightScene::AfterScoringState::AfterScoringState(FlightScene* owner, int32_t stageNumber)
    : VisualState(owner), stage(std::clamp(stageNumber, 1, 3))
{
    GameSession* kq = GetZUDezeSession();
    if (MissionHandler* h = handler()) {
        h->HandleExpansionMissionWinCondition();
        h->HandleExpansionMissionScriptVariables();
    }
    // A duel against a computer player has no next duel round.
    if (IsQuickDuelDecisionPending() && kq) {
        std::vector<Ptr<Player>> const others = kq->GetOtherKQPlayers();
        if (!others.empty() && others.front() && others.front()->HasAI())
            if (MissionHandler* h = handler())
                h->RemoveRemainingRounds();
    }
    // The mission's rules above are handled even without a scene; only the buttons need one.
    if (!scene)
        return;
    TEV::RegistrationPause const noIds;
    Screen const s = screen();
    // The size is cut to whole units first: a width of 1025.5 counts as 1025 and gives a centre of
    // 512.5.
    float const c = float(int(s.width)) * 0.5f;
    float const bw = kButtonWidth * kButtonScale;
    float const bottom = float(int(s.height)) - 133.0f;
    float const top = scene->statusBar ? scene->statusBar->GetY() + scene->statusBar->GetHeight() + 80.0f : 160.0f;
    // Every page's buttons stand on the screen; only the shown page's are visible, as the
    // score view does not pan the buttons with the track.
    auto const pageX = [&](int32_t) { return 0.0f; };
    viewScore = CreateButton("view_score", c, top, ArrowForward);
    viewShips = CreateButton("view_ships", c - bw / 2.0f - 16.0f + pageX(1), bottom, ArrowBack);
    // Buttons are placed by their centres. Half a scaled width plus 16 on each side of the middle
    // leaves a gap of 32 between the left and right button, whatever the scale.
    float const right = c + bw / 2.0f + 16.0f;
    MissionDescription const* m = mission();
    // The key chosen here sets the label and not the action. A tap on action1 makes ProcessEvent()
    // ask about the next round, online play and the challenge again, so a change to these cases
    // has to be made in both places.
    if (nextRound()) {
        action1 = CreateButton("next_round", right + pageX(1), bottom, ArrowForward);
        // Above the action button: below it would leave the screen.
        if (IsQuickDuelDecisionPending()) {
            quitDuel = CreateButton("quit_quick_duel", right + pageX(1), bottom - 150.0f, NoArrow);
            // Online, every player's turn to decide begins at the server.
            if (kq && kq->multiplayer) {
                // The turn events take user IDs, and empty seats are left out. The turn opened
                // here with number 1 is the one that ProcessGameEvent() ends as the votes come in.
                std::vector<uint32_t> everyone;
                for (int i = 0; i < kq->GetPlayersCount(); ++i)
                    if (Ptr<Player> player = kq->GetKQPlayer(i))
                        everyone.push_back(player->userID);
                kq->SendStartTurnConfigEvent(1, everyone, TEV::EventSession::TIME_DECISION, nullptr, false);
            }
        }
    } else if (m && m->isCampaignMission) {
        action1 = CreateButton("back_to_map", right + pageX(1), bottom, NoArrow);
    } else if ((m && m->isOnline) || (m && m->isSingleplayerChallenge)) {
        action1 = CreateButton("continue", right + pageX(1), bottom, ArrowForward);
    } else {
        action1 = CreateButton("close", right + pageX(1), bottom, NoArrow);
    }
    // A challenge ends on page 2, so its button there closes, while other missions are offered a
    // way on.
    bool const challenge = m && m->isSingleplayerChallenge;
    if (stage >= 2) {
        back2 = CreateButton("back", c - bw / 2.0f - 16.0f + pageX(2), bottom, ArrowBack);
        action2 = challenge ? CreateButton("close", right + pageX(2), bottom, NoArrow)
                            : CreateButton("continue", right + pageX(2), bottom, ArrowForward);
    }
    if (stage >= 3) {
        back3 = CreateButton("back", c - bw / 2.0f - 16.0f + pageX(3), bottom, ArrowBack);
        action3 = CreateButton("close", right + pageX(3), bottom, NoArrow);
    }
}

FlightScene::AfterScoringState::~AfterScoringState()
{
    // The buttons and the notice hang on the scene's root, which would keep them on the screen
    // after this state is gone.
    for (Ptr<TEV::Area>* button : {&viewScore, &viewShips, &action1, &back2, &action2, &back3, &action3, &quitDuel})
        removeButton(*button);
    if (notice)
        notice->RemoveFromParent();
}

// Undoes the naming in CreateButton(): "afterScoring:next_round" gives "next_round". Searching
// backwards from position 0 can match only at the very start, so a name without the prefix gives
// an empty string, as a null button does.
Kiln::String FlightScene::AfterScoringState::ButtonKey(const TEV::Area* button)
{
    if (!button)
        return Kiln::String();
    std::string const name = button->GetName().c_str();
    std::string const prefix = kKeyPrefix;
    return name.rfind(prefix, 0) == 0 ? Kiln::String(name.substr(prefix.size()).c_str()) : Kiln::String();
}

// x and y are the button's centre, because the pivot is 0.5 both ways. The button goes straight to
// the scene's root, and the caller keeps the returned pointer to remove it later. Taps are set up
// elsewhere, in SetStateUI() or replaceActionByContinue().
Ptr<TEV::Area> FlightScene::AfterScoringState::CreateButton(const char* key, float x, float y, ArrowType arrow)
{
    TEV::RegistrationPause const noIds;
    Ptr<TEV::Area> button = new TEV::Area("final/button.png", TEV::Area::BG_IMAGE);
    button->SetName(Kiln::String(kKeyPrefix) + key);
    button->SetSize(kButtonWidth, kButtonHeight);
    button->SetPivot(0.5f, 0.5f);
    button->SetPosition(x, y);
    button->SetScaleXY(kButtonScale, kButtonScale);
    button->SetDrawLayer(3);
    button->SetAnimLayer(3);
    // 77 centres the 312 wide label in the 466 wide button, (466 - 312) / 2. An arrow pushes it 17
    // away from its own side: 94 beside a back arrow, 60 beside a forward one.
    float const labelX = arrow == ArrowBack ? 94.0f : arrow == ArrowForward ? 60.0f : arrow == NoArrow ? 77.0f : 28.0f;
    Ptr<TEV::BMLabel> label = new TEV::BMLabel("#roboto", scene ? scene->flightString(key).c_str() : key, false);
    label->SetPosition(labelX, 0.0f);
    label->SetSize(312.0f, 100.0f);
    label->SetFontSize2Scale(45);
    label->SetTextAutoresizing(true);
    label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    label->SetColor(0, 174, 239, 255);
    button->Add(Ptr<TEV::Component>(label.Get()));
    if (arrow != NoArrow) {
        Ptr<TEV::Area> pointer = new TEV::Area("final/arrow.png", TEV::Area::BG_IMAGE);
        pointer->SetSize(48.0f, 48.0f);
        pointer->SetPivot(0.5f, 0.5f);
        // Mirrored places, as 466 - 77 is 389. The back arrow is the same image turned half a
        // circle about its centre, which is why the pivot is set first.
        pointer->SetPosition(arrow == ArrowForward ? 389.0f : 77.0f, kButtonHeight / 2.0f);
        if (arrow == ArrowBack)
            pointer->SetAngle(3.14159265f);
        button->Add(Ptr<TEV::Component>(pointer.Get()));
    }
    if (scene && scene->GetRoot())
        scene->GetRoot()->Add(Ptr<TEV::Component>(button.Get()));
    return button;
}

// True only on stage 1 of a quick match that has a round left and whose way out is not yet taken.
// Taps, status bar text and computer players' votes all ask here, so removing the remaining rounds
// or setting switching closes the decision for all of them.
bool FlightScene::AfterScoringState::IsQuickDuelDecisionPending() const
{
    MissionDescription const* m = mission();
    return !switching && m && m->isQuickMatch && stage == 1 && nextRound();
}

// The left button slides in from the left and the right ones from the right, each by half a
// screen. Step 0 makes OneStep() look at the session's loading mode first.
void FlightScene::AfterScoringState::Init()
{
    VisualState::Init();
    step = 0;
    Screen const s = screen();
    slideIn(viewShips.Get(), -s.width / 2.0f);
    slideIn(action1.Get(), s.width / 2.0f);
    slideIn(quitDuel.Get(), s.width / 2.0f);
    askComputerPlayers();
}

// Only puts the players forward; the vote itself is sent in ProcessPlayer(). OneStep() repeats
// this call while the state rests, and aiVoted keeps a player who has voted from being added
// again.
void FlightScene::AfterScoringState::askComputerPlayers()
{
    // This device sends the vote of each computer player it runs; the others' come from
    // their own devices. A seat a computer player takes over meanwhile is asked too.
    GameSession* kq = GetZUDezeSession();
    if (!kq || !IsQuickDuelDecisionPending())
        return;
    for (int i = 0; i < kq->GetPlayersCount(); ++i)
        if (Ptr<Player> player = kq->GetKQPlayer(i);
            player && player->HasAI() && player->local &&
            std::find(aiVoted.begin(), aiVoted.end(), player->GetID()) == aiVoted.end())
            AddPlayerToProceed(player.Get());
}

void FlightScene::AfterScoringState::SetStateUI(bool on)
{
    VisualState::SetStateUI(on);
    if (!on || !scene)
        return;
    for (Ptr<TEV::Area>* button : {&viewScore, &viewShips, &action1, &back2, &action2, &back3, &action3, &quitDuel})
        if (*button)
            (*button)->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
    showPageButtons();
    // Not while locked: the bar then says that the opponent has not decided yet, and this text
    // would replace it.
    if (IsQuickDuelDecisionPending() && scene->statusBar && !locked) {
        scene->statusBar->Clear();
        scene->statusBar->SetVisible(true);
        if (scene->strings)
            scene->statusBar->AppendLabel(scene->strings->Msg(Kiln::String("decide_whether_continue_quick_duel"),
                                                              session ? session->GetThisPlayer().Get() : nullptr));
    }
}

void FlightScene::AfterScoringState::showPageButtons()
{
    int32_t const page = scene ? scene->GetScorePage() : 0;
    // Page 1 also stands for the track (page 0) before the scores were looked at again.
    auto const show = [](Ptr<TEV::Area> const& button, bool on) {
        if (button)
            button->SetVisible(on);
    };
    show(viewShips, page == 1);
    show(action1, page == 1);
    show(viewScore, page <= 1 && !switching);
    show(back2, page == 2);
    show(action2, page == 2);
    show(back3, page == 3);
    show(action3, page == 3);
    // The online results' and objectives' page lies over the score pages above the first.
    if (scene && scene->overlay) {
        float width = 0;
        float height = 0;
        VirtualScreenSize(width, height);
        // Up to page 1 the overlay is parked one screen width to the right, out of view. Only x
        // changes.
        scene->overlay->SetPosition(page > 1 ? 0.0f : width, scene->overlay->GetY());
    }
}

// True while a duel vote is open or when the last round is over, unless the mission's kind is 1.
// With another ordinary round to come, or without a session or mission, it is false.
bool FlightScene::AfterScoringState::IsInteractive()
{
    if (!GetZUDezeSession())
        return false;
    if (IsQuickDuelDecisionPending())
        return true;
    MissionDescription const* m = mission();
    return !nextRound() && m && m->missionKind != 1;
}

// The vote travels as an event under the voter's own ID, and ProcessGameEvent() handles it. That
// way a replay can rebuild the decision from the log. Without a player or a game nothing is sent.
void FlightScene::AfterScoringState::sendVote(Player* player, bool continueDuel)
{
    Game* game = GetZUDeze();
    if (!player || !game)
        return;
    Ptr<EventContinueQuickDuel> vote = new EventContinueQuickDuel;
    vote->actingPlayer.value = player->GetID().value;
    vote->continueDuel = continueDuel;
    game->SendEvent(Kiln::RefCountedPtr<Kiln::BaseEvent>(vote.Get()), player->GetID());
}

// Takes the member by reference so that it is null afterwards; showPageButtons(), is() and the
// loops over the buttons then skip it.
void FlightScene::AfterScoringState::removeButton(Ptr<TEV::Area>& button)
{
    if (button)
        button->RemoveFromParent();
    button = nullptr;
}

void FlightScene::AfterScoringState::setButtonsAlpha(uint8_t alpha)
{
    for (TEV::Area* button : {quitDuel.Get(), action1.Get(), viewShips.Get()})
        if (button)
            button->SetModelAlpha(alpha);
}

// After a vote to stop there is nothing left to choose, so the quit button goes and a Continue
// button takes the action button's place. The position is read before the old button is removed.
// The new one needs its tap set here, as SetStateUI() reached only the buttons that stood when it
// ran.
void FlightScene::AfterScoringState::replaceActionByContinue()
{
    removeButton(quitDuel);
    if (!action1)
        return;
    float const x = action1->GetX();
    float const y = action1->GetY();
    removeButton(action1);
    action1 = CreateButton("continue", x, y, ArrowForward);
    action1->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
}

// One notice at a time: an earlier one is taken off first. below only lends its y. Without it the
// bottom row's place is used, so on a screen 1000 high the notice sits at 1000 - 133 - 150 = 717.
void FlightScene::AfterScoringState::showNotice(const Kiln::String& text, CIwColour colour, const TEV::Area* below)
{
    if (!scene)
        return;
    TEV::RegistrationPause const noIds;
    if (notice)
        notice->RemoveFromParent();
    Screen const s = screen();
    notice = new TEV::BMLabel("#roboto", text.c_str(), false);
    notice->SetSize(s.width, 80.0f);
    notice->SetPivot(0.5f, 0.5f);
    // Above the button, like the quit button: below would leave the screen.
    notice->SetPosition(s.width / 2.0f, (below ? below->GetY() : s.height - 133.0f) - 150.0f);
    notice->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    notice->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    notice->SetColor(colour);
    notice->SetDrawLayer(3);
    notice->SetAnimLayer(3);
    if (scene->GetRoot())
        scene->GetRoot()->Add(Ptr<TEV::Component>(notice.Get()));
}

// Follows this player's own vote to go on when it is the first. locked makes ProcessEvent()
// swallow further taps on the buttons, and continueVoteIn records that one vote is in, so the
// opponent's vote to go on starts the building at once.
void FlightScene::AfterScoringState::StartWaitingForOpponent()
{
    locked = true;
    setButtonsAlpha(kDimmed);
    GameSession* kq = GetZUDezeSession();
    if (scene && scene->statusBar && kq) {
        std::vector<Ptr<Player>> const others = kq->GetOtherKQPlayers();
        std::vector<TEV::Player*> about;
        for (Ptr<Player> const& other : others)
            about.push_back(other.Get());
        scene->statusBar->Clear();
        scene->statusBar->SetVisible(true);
        if (scene->strings)
            scene->statusBar->SetLabel(scene->strings->Msg(Kiln::String("player_not_decided_yet"),
                                                           others.empty() ? nullptr : others.front().Get()),
                                       about);
    }
    continueVoteIn = true;
}

bool FlightScene::AfterScoringState::ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture)
{
    if (!scene || !tapped(gesture) || !target)
        return VisualState::ProcessEvent(target, gesture);
    // A tap on one of these buttons is used up here even when it changes nothing; a tap on
    // anything else goes to the base class.
    bool const ours = is(viewScore, target) || is(viewShips, target) || is(action1, target) || is(quitDuel, target) ||
                      is(back2, target) || is(action2, target) || is(back3, target) || is(action3, target);
    if (!ours)
        return VisualState::ProcessEvent(target, gesture);
    // Waiting for the others, or the way out already taken: a tap changes nothing.
    if (locked || switching)
        return true;
    // Setting another sub-state or finishing the flight may drop the last reference to this state
    // while the method still runs. This one holds it until the return, as in the other methods
    // with a keep.
    Ptr<AfterScoringState> keep(this);
    if (Sounds* sounds = Sounds::GetIfAny())
        sounds->Button();
    GameSession* kq = GetZUDezeSession();
    MissionDescription const* m = mission();
    bool const challenge = m && m->isSingleplayerChallenge;
    if (is(viewScore, target)) {
        scene->SetScoreView(1, true);
        showPageButtons();
    } else if (is(viewShips, target)) {
        scene->SetScoreView(0, true);
        showPageButtons();
    } else if (is(action1, target)) {
        // The order of these tests matters. The end of an online game shows its results, an open
        // duel decision is a vote, any other round or ending goes through SwitchToBuilding(), and
        // what remains is a challenge's last round with its objectives.
        if (online() && !nextRound()) {
            if (stage == 1) {
                removeButton(viewScore);
                removeButton(action1);
                removeButton(viewShips);
                if (session)
                    session->SetSubState(new MultiplayerScoringState(scene), true);
            } else {
                scene->SetScoreView(2, true);
            }
        } else if (IsQuickDuelDecisionPending()) {
            Ptr<Player> const me = kq ? kq->GetKQThisPlayer() : nullptr;
            sendVote(me.Get(), true);
            // If the opponent's vote to go on is already in, this one is the second and the next
            // round starts at once; otherwise this player waits.
            if (continueVoteIn)
                SwitchToBuilding(true);
            else
                StartWaitingForOpponent();
        } else if (!(challenge && !nextRound())) {
            action1->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, true);
            if (IsTutorial() && session)
                session->SetSubState(new CampaignScriptState(scene, Kiln::String("tutorialFinal")), true);
            SwitchToBuilding(true);
        } else if (stage == 1) {
            removeButton(viewScore);
            removeButton(action1);
            removeButton(viewShips);
            MissionHandler* h = handler();
            // Either value falls back to 0 when the mission, the handler or the session is
            // missing.
            int32_t const best = m ? m->challengeMission.domination : 0;
            int32_t const current = h && kq ? h->CalcDomination(kq->GetKQThisPlayer().Get()) : 0;
            if (session)
                session->SetSubState(new ExpansionObjectivesState(scene, best, current), true);
        } else {
            scene->SetScoreView(2, true);
        }
    } else if (is(quitDuel, target)) {
        Ptr<Player> const me = kq ? kq->GetKQThisPlayer() : nullptr;
        sendVote(me.Get(), false);
        // The rounds are removed before SwitchToBuilding(), which asks whether another one
        // follows. Offline the switch then ends the flight; online the results come first.
        if (MissionHandler* h = handler())
            h->RemoveRemainingRounds();
        removeButton(viewScore);
        removeButton(action1);
        removeButton(viewShips);
        removeButton(quitDuel);
        if (online() && session)
            session->SetSubState(new MultiplayerScoringState(scene), true);
        else
            SwitchToBuilding(true);
    } else if (is(back2, target)) {
        scene->SetScoreView(1, true);
    } else if (is(action2, target)) {
        // On stage 2 this is the last page: a challenge leaves through SwitchToBuilding(), other
        // missions through the rank update. On stage 3 the same button only turns to page 3.
        if (stage == 2) {
            if (challenge) {
                action2->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, true);
                SwitchToBuilding(true);
            } else {
                for (Ptr<TEV::Area>* button : {&viewScore, &viewShips, &action1, &back2, &action2})
                    removeButton(*button);
                // Without the server's answer there is no rank to update: the game ends.
                if (scene->GetRankedData() && session)
                    session->SetSubState(new RankUpdateState(scene), true);
                else if (MissionHandler* h = handler())
                    h->FinishFlight();
            }
        } else {
            scene->SetScoreView(3, true);
        }
    } else if (is(back3, target)) {
        scene->SetScoreView(2, true);
    } else if (is(action3, target)) {
        if (MissionHandler* h = handler())
            h->FinishFlight();
    }
    return true;
}

int FlightScene::AfterScoringState::ProcessPlayer(Ptr<TEV::Player> engine)
{
    auto* player = dynamic_cast<Player*>(engine.Get());
    // Only the device that runs the computer player votes for it, once, and never again
    // while its vote replays from the log.
    if (!player || !player->HasAI() || !player->local || !IsQuickDuelDecisionPending())
        return 0;
    if ((session && session->IsLoading()) ||
        std::find(aiVoted.begin(), aiVoted.end(), player->GetID()) != aiVoted.end())
        return 0;
    // Noted before the vote is sent, so that another call in the meantime finds the player here
    // and sends no second vote.
    aiVoted.push_back(player->GetID());
    // Computer players never vote to go on.
    sendVote(player, false);
    return 0;
}

void FlightScene::AfterScoringState::ProcessGameEvent(Ptr<TEV::BaseGameEvent> event)
{
    auto* vote = dynamic_cast<EventContinueQuickDuel*>(event.Get());
    if (!vote || !scene)
        return;
    VisualState::ProcessGameEvent(event);
    Ptr<AfterScoringState> keep(this);
    Ptr<Player> const player(vote->GetKQPLayer());
    if (!player) {
        S3E_TRACE("GAME", "Quick-duel vote of player %d, who is not in the game, is ignored",
                  int(vote->actingPlayer.value));
        return;
    }
    if (switching)
        return;
    // Online, a vote to go on ends the voter's turn; a vote to stop ends everyone's.
    if (GameSession* kq = GetZUDezeSession(); kq && kq->multiplayer) {
        // With seats A and B, A's vote to go on ends only A's turn, and A's vote to stop ends
        // both. The number 1 matches the turn started in the constructor.
        std::vector<uint32_t> ending;
        for (int i = 0; i < kq->GetPlayersCount(); ++i)
            if (Ptr<Player> seat = kq->GetKQPlayer(i); seat && (!vote->continueDuel || seat == player))
                ending.push_back(seat->userID);
        kq->SendEndTurnConfigEvent(1, ending, nullptr);
    }
    // Votes that arrive as events are noted too. After a replay this device therefore does not
    // vote again for a computer player whose vote is already in the log.
    if (std::find(aiVoted.begin(), aiVoted.end(), player->GetID()) == aiVoted.end() && player->HasAI())
        aiVoted.push_back(player->GetID());
    MissionHandler* h = handler();
    if (IsThisAndHumanPlayer(player.Get())) {
        // The tap did it live; a replay rebuilds the screen from the vote alone.
        if (!session || !session->IsLoading())
            return;
        // In a replay the order of the votes rebuilds the state: the first vote to go on leads to
        // waiting, the second to the building. A vote to stop leaves the Continue button and no
        // further rounds.
        if (vote->continueDuel) {
            if (continueVoteIn) {
                SwitchToBuilding(true);
                return;
            }
            StartWaitingForOpponent();
        } else {
            replaceActionByContinue();
            if (h)
                h->RemoveRemainingRounds();
        }
        if (scene->statusBar)
            scene->statusBar->Clear();
        return;
    }
    if (!vote->continueDuel) {
        if (scene->statusBar)
            scene->statusBar->Clear();
        // Only lends its position to the notice. replaceActionByContinue() removes this button, so
        // the notice has to be shown first and place must not be used afterwards.
        TEV::Area const* place = action1.Get();
        Kiln::String const text =
            scene->strings ? scene->strings->Msg(Kiln::String("player_does_not_want_to_continue"), player.Get())
                           : Kiln::String("player_does_not_want_to_continue");
        showNotice(text, kStopColour, place);
        // This player may have voted to go on and be waiting with locked, dimmed buttons. The lock
        // has to go or Continue would ignore taps. The new action button is not dimmed, which
        // leaves only viewShips to restore.
        locked = false;
        replaceActionByContinue();
        if (viewShips)
            viewShips->SetModelAlpha(255);
        if (h)
            h->RemoveRemainingRounds();
        return;
    }
    // This player's vote to go on came first, so the opponent's completes the pair.
    if (continueVoteIn) {
        SwitchToBuilding(true);
        return;
    }
    // The opponent voted first. Nothing starts yet, but with continueVoteIn set this player's tap
    // on the action button goes straight to the building. Without a quit button the choice is no
    // longer on the screen and the vote changes nothing.
    if (quitDuel) {
        Kiln::String const text = scene->strings
                                      ? scene->strings->Msg(Kiln::String("player_wants_to_continue"), player.Get())
                                      : Kiln::String("player_wants_to_continue");
        showNotice(text, kContinueColour, quitDuel.Get());
        locked = false;
        continueVoteIn = true;
        setButtonsAlpha(255);
    }
}

// Works once: switching keeps a second tap, vote or step from resetting the players and leaving
// again, and it also closes the duel decision. The players are set to Building before
// ResolveSwitchToBuild() picks the way out.
void FlightScene::AfterScoringState::SwitchToBuilding(bool)
{
    if (switching)
        return;
    switching = true;
    if (GameSession* kq = GetZUDezeSession())
        for (int i = 0; i < kq->GetPlayersCount(); ++i)
            if (Ptr<Player> player = kq->GetKQPlayer(i)) {
                player->flightSwitch = false;
                player->SetState(Player::Building);
            }
    ResolveSwitchToBuild();
}

// Picks one of three ways out: the campaign's landing, the stepwise end of a challenge, or
// finishing the flight at once.
void FlightScene::AfterScoringState::ResolveSwitchToBuild()
{
    Ptr<AfterScoringState> keep(this);
    GameSession* kq = GetZUDezeSession();
    if (kq)
        for (int i = 0; i < kq->GetPlayersCount(); ++i)
            if (Ptr<Player> player = kq->GetKQPlayer(i)) {
                player->ClearCardsSeen();
                player->flightCredits = 0;
            }
    MissionDescription const* m = mission();
    MissionHandler* h = handler();
    bool const finalRoute = m && m->name == "finalRoute";
    bool const final = finalRoute && h && h->GetCurrentShipType() == ShipPlan::TypeIII;
    Ptr<Player> const me = kq ? kq->GetKQThisPlayer() : nullptr;
    // A campaign flight lands if this player still has a ship that was not given up. The mission
    // finalRoute is the exception: it lands only in its type III round, and its other rounds
    // finish directly.
    bool const landing = (m && m->isCampaignMission && me && me->ship && !me->ship->resigned && !finalRoute) || final;
    if (landing) {
        // The landing's own animation comes with the campaign's map; the buttons go now.
        for (TEV::Area* button : {action1.Get(), viewShips.Get()})
            if (button) {
                button->BeginAnimation();
                button->SetModelAlpha(0);
                button->CommitAnimation(kSlideSeconds, Kiln::ANIM_EASE_NONE);
            }
        if (viewScore)
            viewScore->SetVisible(false);
        // The landing ends the flight itself.
        if (session) {
            session->SetSubState(new CampaignLandingAnimState(scene), true);
            return;
        }
    }
    // The flight is not finished here. Steps 3 to 5 of OneStep() fade the buttons, call the end
    // dialog and only then finish it.
    if (!landing && !nextRound() && m && m->isSingleplayerChallenge) {
        step = 3;
        ResetDelay(0);
        return;
    }
    if (scene)
        scene->FinishFlight();
}

// Step 0 looks at the loading mode, 1 moves an animated replay on, 2 is the resting step that
// keeps asking computer players, and 3 to 5 follow each other to end a challenge. Only
// ResolveSwitchToBuild() leads to step 3.
void FlightScene::AfterScoringState::OneStep(float)
{
    Ptr<AfterScoringState> keep(this);
    switch (step) {
    case 0:
        if (session && session->GetLoadingMode() == TEV::EventSession::LOADING_ANIMATED) {
            Delay(5000);
            step = 1;
        } else if (session && (session->GetLoadingMode() == TEV::EventSession::LOADING_SILENT ||
                               (!session->IsLoading() && TapWaitGoesOn(session)))) {
            // Nobody is there to tap the way out.
            step = 2;
            // step is set before this call because the switch itself may set it to 3 at a
            // challenge's end; set afterwards, 2 would overwrite that and the flight would not
            // finish.
            SwitchToBuilding(false);
        } else {
            Delay(100);
            step = 2;
        }
        break;
    case 1:
        step = 2;
        // An animated replay leaves by itself only when another round follows; after the last
        // round it stays on step 2.
        if (nextRound())
            SwitchToBuilding(true);
        break;
    case 2:
        askComputerPlayers();
        Delay(100);
        break;
    case 3:
        // Taps are already ignored, as switching is set. The fade is only started here, and the
        // dialog is left to the next step so that it does not open in the same call.
        for (TEV::Area* button : {action2.Get(), back2.Get()})
            if (button) {
                button->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, true);
                button->BeginAnimation();
                button->SetModelAlpha(0);
                button->CommitAnimation(0.4f, Kiln::ANIM_EASE_NONE);
            }
        Delay(500);
        step = 4;
        break;
    case 4:
        if (MissionHandler* h = handler())
            h->HandleSingleplayerChallengeMissionEndDialog();
        Delay(10);
        step = 5;
        break;
    case 5:
        // Back to the resting step before the flight is finished, so that a further call does not
        // finish it a second time.
        step = 2;
        if (scene)
            scene->FinishFlight();
        break;
    default:
        Delay(1000);
        break;
    }
}

}  // namespace KQ
