/*
 * Chains hourglass turns into the phases of a build and tells the scene, the players and the
 * session as they end. phasesLeft counts down: NextPhase lowers it and restarts the glass, and at
 * zero the red background marks the final phase. The glass calls back into timeElapsed, which
 * either closes the building or flips again, for a pending asapTarget or for a local player who
 * has finished. Taps and finish-order tokens lead to the same NextPhase, with a null player
 * meaning a forced flip.
 */
#include "KQHourglassPhases.h"

#include "KQBuildEvents.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQHourglass.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQShipBuildSceneReal.h"

#include "TEV/TEVBMLabel.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnPlayer.h"

#include <cstdio>

namespace KQ {

KILN_DEFINE_CLASS_NAME(HourglassPhases, "HourglassPhases");

namespace {

constexpr float kGlassWidth = 64.0f;
constexpr float kGlassHeight = 128.0f;
constexpr float kBackgroundWidth = 151.0f;
constexpr float kBackgroundHeight = 139.0f;
constexpr float kLabelFadeSeconds = 0.2f;
constexpr float kLabelShownSeconds = 2.0f;
constexpr uint8_t kLabelOpacity = 200;
// The pulsing look of the final phase.
constexpr uint8_t kVisualStatePulsing = 4;

bool flippingOrRunning(const Hourglass& glass)
{
    return glass.GetState() == Hourglass::Flipping || glass.GetState() == Hourglass::Running;
}

Ptr<TEV::Area> backgroundImage(const char* image, float width, float height)
{
    Ptr<TEV::Area> area = new TEV::Area(image, TEV::Area::BG_IMAGE);
    area->SetSize(width, height);
    return area;
}

}  // namespace

HourglassPhases::HourglassPhases(EType type_) : TEV::Area(TEV::Area::BG_NONE), type(type_)
{
    timeLabel = new TEV::BMLabel("#roboto", 0.0f, 0.0f, 200.0f, 128.0f, "35", false);
    timeLabel->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    timeLabel->SetVAlign(Kiln::TextStyle::VALIGN_BOTTOM);
    timeLabel->SetVisible(false);
    Add(Ptr<TEV::Component>(timeLabel.Get()), -30.0f, -40.0f);

    hourglass = new Hourglass;
    hourglass->SetSize(kGlassWidth, kGlassHeight);
    hourglass->SetScaleXY(0.82f, 0.82f);
    hourglass->SetPivot(0.5f, 0.5f);
    bindHourglass();
    // The pivot is the glass's middle, so this is its centre: 74.67, 71, close to the middle of
    // the 151 by 139 background.
    Add(Ptr<TEV::Component>(hourglass.Get()), kGlassWidth / 2 + 42.666668f, kGlassHeight / 2 + 7.0f);
    hourglass->UpperDrawLayer(1);

    background = backgroundImage("buildScene/hourglassBg.png", kBackgroundWidth, kBackgroundHeight);
    Add(Ptr<TEV::Component>(background.Get()));
    redBackground = backgroundImage("buildScene/hourglassRedBg.png", kBackgroundWidth, kBackgroundHeight);
    Add(Ptr<TEV::Component>(redBackground.Get()));
    redBackground->SetVisible(false);
    SetAcceptEvents();
}

// The same parts fitted to a given size and centred in it. The glass keeps its 1:2 shape from the
// height, while the background follows the width: 302 wide gives 278 high.
HourglassPhases::HourglassPhases(EType type_, float width, float height) : TEV::Area(TEV::Area::BG_NONE), type(type_)
{
    timeLabel = new TEV::BMLabel("#roboto", 0.0f, 0.0f, 1.5625f * height, height, "35", false);
    timeLabel->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    timeLabel->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    timeLabel->SetPivot(0.5f, 0.5f);
    timeLabel->SetDrawLayer(2);
    timeLabel->SetAnimLayer(2);
    timeLabel->SetVisible(false);
    Add(Ptr<TEV::Component>(timeLabel.Get()), width / 2, height / 2);

    hourglass = new Hourglass;
    hourglass->SetSize(height / 2, height);
    hourglass->SetScaleXY(0.65f, 0.65f);
    hourglass->SetPivot(0.5f, 0.5f);
    bindHourglass();
    Add(Ptr<TEV::Component>(hourglass.Get()), width / 2, height / 2);
    hourglass->UpperDrawLayer(1);

    float const backgroundHeight = width * (kBackgroundHeight / kBackgroundWidth);
    background = backgroundImage("buildScene/hourglassBg.png", width, backgroundHeight);
    background->SetPivot(0.5f, 0.5f);
    Add(Ptr<TEV::Component>(background.Get()), width / 2, height / 2);
    redBackground = backgroundImage("buildScene/hourglassRedBg.png", width, backgroundHeight);
    redBackground->SetPivot(0.5f, 0.5f);
    Add(Ptr<TEV::Component>(redBackground.Get()), width / 2, height / 2);
    redBackground->SetVisible(false);
    SetAcceptEvents();
}

HourglassPhases::~HourglassPhases()
{
    // The delegates hold a bare this, and the glass is counted on its own, so another holder could
    // keep it alive after this object is gone.
    hourglass->finishedCallback.clear();
    hourglass->lastTenSecondsCallback.clear();
    hourglass->halfTimeCallback.clear();
}

// Needs the glass to exist and must run before its first Start, as the choice of clock decides
// whether Start notes the UTC time.
void HourglassPhases::bindHourglass()
{
    hourglass->finishedCallback = fastdelegate::MakeDelegate(this, &HourglassPhases::timeElapsed);
    hourglass->lastTenSecondsCallback = fastdelegate::MakeDelegate(this, &HourglassPhases::OnLastTenSec);
    hourglass->halfTimeCallback = fastdelegate::MakeDelegate(this, &HourglassPhases::OnHalfTimeElapsedHandler);
    Game const* game = GetZUDeze();
    if (game && game->missionHandler && game->missionHandler->IsTimerShown())
        hourglass->SetOnlineMode();
}

// Any class other than 2, 3 or 4, unknown ones included, counts as short.
HourglassPhases::EType HourglassPhases::TypeForShipClass(int32_t shipClass)
{
    switch (shipClass) {
    case 2:
        return TypeMedium;
    case 3:
    case 4:
        return TypeLong;
    default:
        return TypeShort;
    }
}

void HourglassPhases::SetAcceptEvents()
{
    SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, false);
}

// The argument is ignored: the length comes from type and phasesLeft. The count itself is not
// lowered here, only in NextPhase.
void HourglassPhases::Start(float unused)
{
    (void)unused;
    hourglass->Start(GetPhaseDurationAccordingToType(), false);
}

void HourglassPhases::Pause()
{
    hourglass->Pause();
}

void HourglassPhases::Resume()
{
    hourglass->Resume();
}

void HourglassPhases::SetRemainingTime(float ms)
{
    hourglass->SetTime(ms);
}

// The type matters only while phasesLeft is 1; every other count gets LAST_PHASE_DURATION_MS.
// NextPhase lowers the count before asking, so the answer is for the phase about to start: a
// medium build going from 2 to 1 gets 119880 ms.
float HourglassPhases::GetPhaseDurationAccordingToType() const
{
    if (phasesLeft == 1) {
        switch (type) {
        case TypeMedium:
            return 119880.0f;
        case TypeLong:
            return 179820.0f;
        default:
            return PHASE_DURATION_MS;
        }
    }
    // An online session's action time comes with the online games; offline it is fixed.
    return LAST_PHASE_DURATION_MS;
}

// The glass must be stopped or paused and a phase must remain. A null player passes the finish
// test but not these two.
bool HourglassPhases::flipAllowed(Player* player) const
{
    if (phasesLeft < 1 || flippingOrRunning(*hourglass))
        return false;
    // The final flip belongs to a player who has taken a finish-order token.
    return !player || phasesLeft != 1 || player->state == Player::FinishedBuilding;
}

bool HourglassPhases::IsNextPhaseAvailable(Player* player) const
{
    return flipAllowed(player);
}

void HourglassPhases::NextPhase(Player* player, float unused)
{
    (void)unused;
    // A forced flip skips every check, so a caller passing null must itself make sure that a phase
    // is left.
    if (player && !flipAllowed(player))
        return;
    --phasesLeft;
    float const length = GetPhaseDurationAccordingToType();
    if (phasesLeft == 0) {
        background->SetVisible(false);
        redBackground->SetVisible(true);
        hourglass->SetVisualState(kVisualStatePulsing, false);
    }
    if (ShipBuildSceneBase* scene = ShipBuildSceneBase::GetCurrent())
        scene->PlayTimeLeftNotification(phasesLeft);
    GameSession const* session = GetZUDezeSession();
    // While the session loads, the turn is skipped and the glass is Running at once, which lets a
    // following SetTime(-1) end the phase on the spot.
    hourglass->Start(length, session && session->IsLoading());
}

// The target is the phasesLeft to reach. A busy glass is not cut short: with 2 left and target 0,
// the current phase runs out, then timeElapsed forces the flip to 1 and, after that phase, the
// flip to 0.
void HourglassPhases::NextPhaseASAP(int target)
{
    GameSession const* session = GetZUDezeSession();
    if (phasesLeft > target) {
        if (phasesLeft < 1 || flippingOrRunning(*hourglass))
            asapTarget = target;
        else
            NextPhase(nullptr);
    } else if (phasesLeft == target && session && session->IsLoading()) {
        // Already in the wanted phase during loading: the negative time ends it now, through
        // timeElapsed, if the glass is running.
        hourglass->SetTime(-1.0f);
    }
}

void HourglassPhases::FinishOrderTokenLaid()
{
    if (phasesLeft > 0)
        NextPhaseASAP(0);
}

// A paused glass counts as timed out in the final phase, even with time left on it.
bool HourglassPhases::IsTimedOut() const
{
    return phasesLeft == 0 &&
           (hourglass->GetState() == Hourglass::Stopped || hourglass->GetState() == Hourglass::Paused);
}

void HourglassPhases::timeElapsed()
{
    // The calls below reach the scene and the session, which may let go of this object; the
    // reference keeps it alive to the end of the method.
    Ptr<HourglassPhases> keep(this);
    Game* game = GetZUDeze();
    GameSession* session = GetZUDezeSession();
    // Games of computer opponents only have no player on this device to send for.
    Ptr<Kiln::Player> local = session ? session->GetThisPlayer() : nullptr;
    if (game && session && !session->IsLoading() && local) {
        Ptr<EventTimeLeftNotification> event = new EventTimeLeftNotification;
        // Sent before any flip below, so the event carries the count of the phase that has just
        // ended.
        event->phasesLeft = phasesLeft;
        event->playerId = Kiln::PlayerID(local->GetID().value);
        game->SendEvent(Ptr<Kiln::BaseEvent>(event.Get()), local->GetID());
    }
    if (phasesLeft == 0) {
        if (ShipBuildSceneBase* scene = ShipBuildSceneBase::GetCurrent())
            scene->TimesUpNotification();
        for (int i = 0; session && i < session->GetPlayersCount(); ++i) {
            auto* player = dynamic_cast<Player*>(session->GetPlayer(i).Get());
            // Players who have finished or are flying keep their state; only those still building
            // are stopped.
            if (player && player->state != Player::FinishedBuilding && player->state != Player::Flying)
                player->SetState(Player::BuildingStopped);
        }
        // The end of the building is reported once, even if the glass is stepped or set again.
        hourglass->finishedCallback.clear();
    }
    // asapTarget needs no reset: once phasesLeft has come down to it, this test fails.
    if (asapTarget >= 0 && phasesLeft > asapTarget) {
        NextPhase(nullptr);
        return;
    }
    auto* me = dynamic_cast<Player*>(local.Get());
    // The glass is already Stopped when it calls back, so flipAllowed lets this flip through.
    if (phasesLeft >= 1 && me && me->state == Player::FinishedBuilding)
        NextPhase(me);
}

void HourglassPhases::OnLastTenSec()
{
    if (phasesLeft == 0) {
        if (auto* scene = dynamic_cast<ShipBuildSceneReal*>(ShipBuildSceneBase::GetCurrent()))
            scene->StartLastTenSecCountdown();
        // Cleared only in the final phase, so the countdown starts once; earlier phases leave the
        // delegate in place for those that follow.
        hourglass->lastTenSecondsCallback.clear();
    }
    if (lastTenSecondsHook)
        lastTenSecondsHook(phasesLeft);
}

void HourglassPhases::OnHalfTimeElapsedHandler()
{
    // Passed on as often as the glass calls, which is on each running step from half time on.
    if (halfTimeHook)
        halfTimeHook(phasesLeft);
}

void HourglassPhases::ShowTime() const
{
    TEV::BMLabel& label = *timeLabel;
    // A repeated tap drops the fade in progress and starts over. One showing takes 2.4 seconds:
    // 0.2 in, 2 held, 0.2 out; the label then stays visible at alpha 0.
    label.clearAnimations();
    label.SetVisible(true);
    label.SetModelAlpha(0);
    label.BeginAnimation();
    label.SetModelAlpha(kLabelOpacity);
    label.AddAnimationKeyframe(kLabelFadeSeconds, Kiln::AnimEaseType(0), Kiln::AnimEaseType(0));
    label.AddAnimationDelay(kLabelShownSeconds);
    label.SetModelAlpha(0);
    label.AddAnimationKeyframe(kLabelFadeSeconds, Kiln::AnimEaseType(0), Kiln::AnimEaseType(0));
}

bool HourglassPhases::onTap(float x, float y)
{
    (void)x;
    (void)y;
    ShipBuildSceneBase const* scene = ShipBuildSceneBase::GetCurrent();
    if (!scene || scene->GetBuildingStatus() != ShipBuildSceneBase::StatusRunning)
        return false;
    GameSession const* session = GetZUDezeSession();
    // A tap is always some player's: without one here it must not become a forced flip.
    if (auto* me = session ? dynamic_cast<Player*>(session->GetThisPlayer().Get()) : nullptr)
        NextPhase(me);
    // Tested after the flip, so a tap that turns the glass also shows the new time. On a glass
    // already running NextPhase refuses, and the tap only shows the time.
    if (flippingOrRunning(*hourglass))
        ShowTime();
    return true;
}

bool HourglassPhases::Update(float dtMs)
{
    (void)dtMs;
    char text[16];
    // Whole seconds plus one, so 119880 ms reads 120 and the last second reads 1, not 0.
    snprintf(text, sizeof text, "%d", int(hourglass->GetTimeLeft() / 1000.0f) + 1);
    timeLabel->SetText(text);
    return true;
}

}  // namespace KQ
