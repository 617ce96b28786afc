/*
 * Runs the interruptions of a flight as small step machines: OneStep does the work of the current
 * step, sets the wait before the next and moves the step on. A tap does not close anything itself;
 * it sets the step to 2 and the delay to 0, and the next OneStep plays the closing animation. What
 * a message or dialog put on the scene's root is taken off again before SwitchBackState gives
 * control back to the state below. A script run can end the flight instead, when it leaves nobody
 * or no card to go on with.
 */
#include "KQFlightSceneMessageStates.h"

#include "KQAdventureCardsDeck.h"
#include "KQCampaignScript.h"
#include "KQFlightAvatar.h"
#include "KQFlightLane.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQSounds.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVStatusBar.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnVirtualScreen.h"

#include <cmath>

namespace KQ {

namespace {

// The dialog's fixed waits of 500 ms match this length; change them together.
constexpr float kAnimSeconds = 0.5f;
// A late animation ends after 0.4 + 0.5 = 0.9 seconds, which is just the 900 ms of kOpenMs.
// Raising either value without kOpenMs would let the next step cut in on it.
constexpr float kLateStart = 0.4f;

bool isTapGesture(const Kiln::GestureEvent* gesture)
{
    return gesture && gesture->Is(Kiln::TapGestureEvent::CLASS_NAME);
}

// Moves by dy and fades to alpha over the standard half second, after an optional wait.
void animate(TEV::Component* c, float wait, float dy, int alpha, float scaleY = -1.0f)
{
    if (!c)
        return;
    c->BeginAnimation();
    if (wait > 0)
        c->AddAnimationDelay(wait);
    // The move is relative to where the component is now, so each opening move needs its closing
    // counterpart.
    c->SetPosition(c->GetX(), c->GetY() + dy);
    // A negative alpha or scaleY means "leave as it is"; 0 is a real target and hides or flattens
    // the component.
    if (alpha >= 0)
        c->SetModelAlpha(uint8_t(alpha));
    if (scaleY >= 0)
        c->SetScaleXY(1.0f, scaleY);
    c->AddAnimationKeyframe(kAnimSeconds, Kiln::ANIM_EASE_QUAD_INOUT, Kiln::ANIM_EASE_QUAD_INOUT);
}

void stopFastForward(FlightScene* scene)
{
    if (scene)
        scene->SetFastForwardBtnPressed(false);
}

}  // namespace

// ---- ConfirmMessageState -----------------------------------------------------------------------

FlightScene::ConfirmMessageState::ConfirmMessageState(FlightScene* owner, const char* message)
    : VisualState(owner), text(message ? message : "")
{
    // The message takes its tap even while this device's events are still on their way.
    SetBlockEvents(false);
    TEV::Component* root = scene ? scene->GetRoot() : nullptr;
    float W = 0;
    float H = 0;
    FlightScene::VirtualScreenSize(W, H);
    // Held to the end of the constructor, so all four components are made and added while
    // registration is paused.
    TEV::RegistrationPause const noIds;
    backdrop = new TEV::Area(TEV::Area::BG_COLOR);
    backdrop->SetBgColor(0, 0, 0, 200);
    backdrop->SetSize(W, 554);
    backdrop->SetPivot(0.5f, 0.5f);
    topHalf = new TEV::Area("flightScene/msgWindowTop.png", TEV::Area::BG_IMAGE);
    topHalf->SetSize(1536, 99);
    // The halves start closed, meeting at mid-screen: the top one is 99 high and ends at H / 2,
    // where the bottom one begins.
    topHalf->SetPosition(0, H / 2.0f - 99.0f);
    bottomHalf = new TEV::Area("flightScene/msgWindowBottom.png", TEV::Area::BG_IMAGE);
    bottomHalf->SetPosition(0, H / 2.0f);
    bottomHalf->SetSize(1536, 109);
    // Settled here for the life of the state: the tap hint in the text and FastForwardEnabled
    // follow this value, while step 1 asks again before it chooses its wait.
    tapless = !IsHumanPlayingAndNotLoading();
    if (!tapless) {
        text.Append(Kiln::String("<br/><br/>"));
        text.Append(scene ? scene->flightString("tap_to_continue") : Kiln::String("tap_to_continue"));
    }
    // A box 400 high starting 200 above the middle is centred on the screen, and the width leaves
    // 80 free on either side.
    label = new TEV::BMLabel("#roboto", 80, H / 2.0f - 200.0f, W - 160.0f, 400, text.c_str(), true);
    label->SetFontSize2Scale(80);
    label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    label->SetModelAlpha(0);
    for (TEV::Component* c :
         {static_cast<TEV::Component*>(backdrop.Get()), static_cast<TEV::Component*>(topHalf.Get()),
          static_cast<TEV::Component*>(bottomHalf.Get()), static_cast<TEV::Component*>(label.Get())}) {
        c->SetDrawLayer(7);
        c->SetAnimLayer(7);
        if (root)
            root->Add(Ptr<TEV::Component>(c));
    }
    backdrop->CenterX();
    backdrop->CenterY();
    // Flat at first: step 0 stretches it to full height about its central pivot while the halves
    // move apart.
    backdrop->SetScaleXY(1, 0);
}

FlightScene::ConfirmMessageState::~ConfirmMessageState()
{
    leaveRoot();
}

void FlightScene::ConfirmMessageState::leaveRoot()
{
    // A component that is null or already off its parent is passed over, so step 3 and the
    // destructor can both call this.
    for (TEV::Component* c :
         {static_cast<TEV::Component*>(backdrop.Get()), static_cast<TEV::Component*>(topHalf.Get()),
          static_cast<TEV::Component*>(bottomHalf.Get()), static_cast<TEV::Component*>(label.Get())})
        if (c && c->GetParent())
            c->RemoveFromParent();
}

void FlightScene::ConfirmMessageState::OneStep(float)
{
    // Keeps the object alive to the end of the call, even if SwitchBackState drops the last other
    // reference to it.
    Ptr<ConfirmMessageState> keep(this);
    switch (step) {
    case 0:
        // The halves part by 260 + 262 = 522. The backdrop is 554 high, 277 each way from the
        // middle, so it reaches 17 behind the top half and 15 behind the bottom one and no slit
        // shows.
        animate(topHalf.Get(), 0, -260, -1);
        animate(bottomHalf.Get(), 0, 262, -1);
        animate(backdrop.Get(), 0, 0, -1, 1.0f);
        // The text waits until the shutter is nearly open.
        animate(label.Get(), kLateStart, 0, 255);
        ResetDelay(kOpenMs);
        step = 1;
        break;
    case 1:
        if (IsHumanPlayingAndNotLoading()) {
            if (scene && scene->GetRoot())
                scene->GetRoot()->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
            MissionDescription const* mission = GetRunningMissionDescription();
            if (mission && mission->isOnline && session) {
                ResetDelay(float(session->GetTimeForAction(TEV::EventSession::TIME_DECISION)) * 250.0f);
                step = 2;
            } else {
                // The step stays 1, so the closing waits for ProcessEvent to move it on.
                ResetDelay(kTapWaitMs);
            }
        } else {
            // With nobody to tap, the message closes by itself after kUnattendedMs.
            step = 2;
            ResetDelay(kUnattendedMs);
        }
        break;
    case 2:
        // The text fades first and the shutter follows after the late start. The halves travel
        // 268, a little more than on opening, so they overlap slightly as they fade out.
        animate(topHalf.Get(), kLateStart, 268, 0);
        animate(bottomHalf.Get(), kLateStart, -268, 0);
        animate(backdrop.Get(), kLateStart, 0, -1, 0.0f);
        animate(label.Get(), 0, 0, 0);
        ResetDelay(kOpenMs);
        step = 3;
        break;
    case 3:
        leaveRoot();
        // Set before the switch back, so any further OneStep falls through to the default and
        // cannot switch back twice.
        step = 4;
        if (session)
            session->SwitchBackState(true);
        break;
    default:
        break;
    }
}

void FlightScene::ConfirmMessageState::SetStateUI(bool)
{
    // No flight control while the message shows; the root takes the tap from step 1.
    if (step >= 1 && step < 2 && scene && scene->GetRoot() && IsHumanPlayingAndNotLoading())
        scene->GetRoot()->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
}

bool FlightScene::ConfirmMessageState::ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture)
{
    if (isTapGesture(gesture)) {
        // Only a tap before the closing began restarts the timing; a later one is still consumed
        // but leaves the animation alone.
        if (step < 2) {
            step = 2;
            ResetDelay(0);
        }
        if (scene && scene->GetRoot())
            scene->GetRoot()->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, true);
        stopFastForward(scene);
        return true;
    }
    // With a human playing, other gestures go unhandled and do not reach the base class. A message
    // that needs no tap leaves them to it.
    return tapless ? VisualState::ProcessEvent(target, gesture) : false;
}

// ---- DialogMessageState ------------------------------------------------------------------------

FlightScene::DialogMessageState::DialogMessageState(FlightScene* owner, Ptr<VisualState> callingState,
                                                    const Kiln::String& dialogTitle, const Kiln::String& dialogMessage,
                                                    ButtonSet set)
    : VisualState(owner), buttons(set), caller(callingState), title(dialogTitle), message(dialogMessage)
{
}

// Shares the full constructor and only supplies the title, falling back to the bare key when there
// is no owner to look it up.
FlightScene::DialogMessageState::DialogMessageState(FlightScene* owner, Ptr<VisualState> callingState,
                                                    const Kiln::String& dialogMessage, ButtonSet set)
    : DialogMessageState(owner, callingState, owner ? owner->flightString("warning") : Kiln::String("warning"),
                         dialogMessage, set)
{
}

FlightScene::DialogMessageState::~DialogMessageState()
{
    if (window && window->GetParent())
        window->RemoveFromParent();
}

void FlightScene::DialogMessageState::Init()
{
    VisualState::Init();
    step = 0;
    // A second Init starts the steps again but keeps the window it already has, so no duplicate is
    // added to the root.
    if (!scene || !scene->GetRoot() || window)
        return;
    // Decoration only: the dialog takes no ids a replay would have to match.
    TEV::RegistrationPause const noIds;
    window = new TEV::Area("flightScene/dialogWindow.png", TEV::Area::BG_IMAGE);
    window->SetPivot(0.5f, 0.5f);
    window->SetSize(1024, 640);
    scene->GetRoot()->Add(Ptr<TEV::Component>(window.Get()));
    window->CenterX();
    window->CenterY();
    window->SetLayersToAll(7);
    // Starts at three quarters of its size and invisible; step 0 grows it to full size as it fades
    // in.
    window->SetScaleXY(0.75f, 0.75f);
    window->SetModelAlpha(0);

    Ptr<TEV::BMLabel> titleLabel = new TEV::BMLabel("fonts/amorpheus.fnt", 0, 114, 900, 72, title.c_str(), true);
    titleLabel->SetColor(255, 200, 0, 255);
    titleLabel->SetFontSize2Scale(72);
    titleLabel->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    titleLabel->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    window->Add(Ptr<TEV::Component>(titleLabel.Get()));
    titleLabel->CenterX();
    Ptr<TEV::BMLabel> messageLabel = new TEV::BMLabel("#roboto", 0, 220, 900, 220, message.c_str(), true);
    messageLabel->SetFontSize2Scale(36);
    messageLabel->SetTextAutoresizing(true);
    messageLabel->SetVAlign(Kiln::TextStyle::VALIGN_TOP);
    messageLabel->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    window->Add(Ptr<TEV::Component>(messageLabel.Get()));
    messageLabel->CenterX();

    auto makeButton = [this](float x, const char* key) {
        Ptr<TEV::Area> button = new TEV::Area("final/button.png", TEV::Area::BG_IMAGE);
        button->SetSize(466, 109);
        window->Add(Ptr<TEV::Component>(button.Get()), x, 466);
        Ptr<TEV::BMLabel> caption =
            new TEV::BMLabel("#roboto", 0, 0, 466, 100, scene->flightString(key).c_str(), false);
        caption->SetFontSize2Scale(45);
        caption->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
        caption->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
        caption->SetColor(0, 174, 239, 255);
        button->Add(Ptr<TEV::Component>(caption.Get()));
        return button;
    };
    // Half of the 1024 wide window is 512. "yes" runs from 40 to 506 and "no" from 518 to 984,
    // which leaves 12 between them and 40 at each edge; "ok" alone starts at 279 and is centred.
    float const half = window->GetWidth() / 2.0f;
    if (buttons == YesNo) {
        firstButton = makeButton(half - 466.0f - 6.0f, "yes");
        secondButton = makeButton(half + 6.0f, "no");
    } else {
        // The single button goes into secondButton. It therefore closes as "no" does, and the
        // calling state is not told.
        secondButton = makeButton(half - 233.0f, "ok");
    }
    // The texts fade in and out with the window, whose alpha they inherit.
    window->SetLayersToAll(7);
}

void FlightScene::DialogMessageState::OneStep(float)
{
    // The dialog must outlive SwitchBackState, since step 3 still reads its caller and confirmed
    // afterwards.
    Ptr<DialogMessageState> keep(this);
    auto fade = [this](int alpha, float scale) {
        if (!window)
            return;
        window->BeginAnimation();
        window->SetModelAlpha(uint8_t(alpha));
        window->SetScaleXY(scale, scale);
        window->CommitAnimation(kAnimSeconds, Kiln::ANIM_EASE_QUAD_INOUT);
    };
    switch (step) {
    case 0:
        fade(255, 1.0f);
        ResetDelay(500);
        step = 1;
        break;
    case 1:
        // Taps are accepted only after the fade-in. The step stays 1 here, and close is what moves
        // it to 2.
        if (scene)
            scene->dialogOpen = true;
        for (TEV::Area* button : {firstButton.Get(), secondButton.Get()})
            if (button)
                button->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
        ResetDelay(kWaitMs);
        break;
    case 2:
        fade(0, 0.75f);
        ResetDelay(500);
        step = 3;
        break;
    case 3: {
        if (window && window->GetParent())
            window->RemoveFromParent();
        step = 4;
        if (session)
            session->SwitchBackState(true);
        // Only now: a state the calling state pushes (a give-up that starts a campaign
        // script) goes over the calling state, not over this dialog on its way out.
        Ptr<VisualState> const callingState = caller;
        if (confirmed && callingState)
            callingState->DialogConfirmed();
        break;
    }
    default:
        break;
    }
}

void FlightScene::DialogMessageState::close(bool confirm)
{
    // The first answer counts: once the closing has begun, a second tap or CloseDialog can change
    // neither the step nor confirmed.
    if (step >= 2)
        return;
    step = 2;
    // Cuts the long wait of step 1 short, so the fade-out begins with the next step.
    ResetDelay(0);
    for (TEV::Area* button : {firstButton.Get(), secondButton.Get()})
        if (button)
            button->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, true);
    stopFastForward(scene);
    if (scene)
        scene->dialogOpen = false;
    confirmed = confirm;
}

void FlightScene::DialogMessageState::CloseDialog()
{
    close(false);
}

bool FlightScene::DialogMessageState::ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture)
{
    // Gestures that are not for a button are refused without asking the base class, which keeps
    // the flight's own controls out of reach of this path.
    if (!target || !isTapGesture(gesture) || step >= 2)
        return false;
    // With "ok" alone firstButton is null, so this stays false and the dialog cannot confirm.
    bool const first = firstButton && target.Get() == firstButton.Get();
    if (!first && !(secondButton && target.Get() == secondButton.Get()))
        return false;
    if (Sounds* sounds = Sounds::GetIfAny())
        sounds->Button();
    close(first);
    return true;
}

// ---- CampaignScriptState -----------------------------------------------------------------------

FlightScene::CampaignScriptState::CampaignScriptState(FlightScene* owner, const Kiln::String& scriptItem)
    : VisualState(owner), item(scriptItem)
{
}

FlightScene::CampaignScriptState::~CampaignScriptState() = default;

void FlightScene::CampaignScriptState::Init()
{
    VisualState::Init();
    step = 0;
}

void FlightScene::CampaignScriptState::SetStateUI(bool)
{
    // The flight's controls stay off while the script runs.
    stopFastForward(scene);
}

void FlightScene::CampaignScriptState::OneStep(float)
{
    if (!scene)
        return;
    Ptr<CampaignScriptState> keep(this);
    Game* game = GetZUDeze();
    switch (step) {
    case 0:
        // The script may write to the status bar, so its text and players are kept for step 2 and
        // the bar is emptied. An empty bar in step 2 then means that the script left nothing
        // there.
        if (scene->statusBar) {
            TEV::BMLabel* shown = scene->statusBar->GetLabel();
            savedStatus = Kiln::String(shown && shown->GetText() ? shown->GetText() : "");
            savedStatusPlayers = scene->statusBar->GetPlayers();
            scene->statusBar->Clear();
        }
        ResetDelay(500);
        step = 1;
        break;
    case 1:
        if (game && game->campaignScript)
            game->campaignScript->RunItemFromMission(item);
        // The step moves on even without a campaign script, so the state cannot get stuck here.
        step = 2;
        Delay(1000.0f);
        break;
    case 2: {
        // Moved on first, because this step leaves by several ways and must not be run again after
        // any of them.
        step = 3;
        // In the tutorial or once final scoring has started, the flight is left as it is: no
        // player is removed, and neither the end of the flight nor the old status text is
        // considered.
        if (IsTutorial() || scene->finalScoringStarted) {
            if (session)
                session->SwitchBackState(true);
            return;
        }
        GameSession* kq = GetZUDezeSession();
        if (kq)
            for (int i = 0; i < kq->GetPlayersCount(); ++i) {
                Ptr<Player> player = kq->GetKQPlayer(i);
                if (!player)
                    continue;
                if (FlightAvatar* avatar = scene->lane ? scene->lane->GetAvatarByPlayer(player.Get()) : nullptr)
                    avatar->ShowDialogueFromScript();
                // Players who gave up in the script leave now, before the lane is looked at below;
                // otherwise it would still count them.
                if (player->scriptGaveUp)
                    scene->RemovePlayer(player.Get(), "", true);
            }
        MissionDescription const* mission = GetRunningMissionDescription();
        Ptr<Player> const me = kq ? kq->GetKQThisPlayer() : nullptr;
        bool const nobody = !scene->lane || scene->lane->GetPlayersInOrder().empty();
        // A resigned ship of this device's player ends the flight only in a campaign mission.
        // Elsewhere the others fly on.
        bool const meGone = mission && mission->isCampaignMission && me && me->ship && me->ship->resigned;
        bool const noCards = !scene->flightDeck || scene->flightDeck->GetDeckSize() == 0;
        // The flight ends from here without switching back, since the state below would have no
        // player or card to go on with.
        if (nobody || meGone || noCards) {
            scene->EndFlight();
            return;
        }
        if (scene->statusBar) {
            TEV::BMLabel* shown = scene->statusBar->GetLabel();
            // The old text returns only to an empty bar, so a line written by the script stays.
            if (!shown || !shown->GetText() || !*shown->GetText())
                scene->statusBar->SetLabel(savedStatus, savedStatusPlayers);
        }
        if (session)
            session->SwitchBackState(true);
        break;
    }
    default:
        break;
    }
}

}  // namespace KQ
