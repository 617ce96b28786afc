#include "KQFlightSceneStates.h"

#include "KQCampaignScript.h"

#include "KQAdventureCard.h"
#include "KQAdventureCardManager.h"
#include "KQAdventureCardsDeck.h"
#include "KQFlightAI.h"
#include "KQFlightEvents.h"
#include "KQFlightLane.h"
#include "KQFlightSceneScoring.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQSounds.h"
#include "KQTokens.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVCardSlot.h"
#include "TEV/TEVComponent.h"
#include "TEV/TEVIGesturesListenerBase.h"
#include "TEV/TEVLog.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVStatusBar.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include "s3eTimer.h"

#include <algorithm>
#include <cmath>

namespace KQ {

KILN_DEFINE_CLASS_NAME(FlightScene::VisualState, "FlightScene::VisualState");
KILN_DEFINE_CLASS_NAME(FlightScene::WaitingForNextCardState, "FlightScene::WaitingForNextCardState");

namespace {

bool isGesture(const Kiln::GestureEvent* gesture, const char* className)
{
    return gesture && gesture->Is(className);
}

bool isTap(const Kiln::GestureEvent* gesture)
{
    return isGesture(gesture, Kiln::TapGestureEvent::CLASS_NAME);
}

AdventureCardManager* cardManager()
{
    GameSession* session = GetZUDezeSession();
    return session ? &session->adventureCardManager : nullptr;
}

// The shortest vertical swipe that moves the close view to another ship.
constexpr float kSwipeMin = 80.0f;

bool giveUpEnabled()
{
    Game const* game = GetZUDeze();
    return game && game->IsGiveUpEnabled();
}

}  // namespace

// ---- BaseState ---------------------------------------------------------------------------------

FlightScene::BaseState::BaseState(FlightScene* owner) : TEV::State(GetZUDezeSession()), scene(owner) {}

FlightScene::BaseState::~BaseState() = default;

void FlightScene::BaseState::RegisterGesturesListener(TEV::IGesturesListenerBase* listener)
{
    if (!listener)
        return;
    for (Ptr<TEV::IGesturesListenerBase> const& known : gestureListeners)
        if (known.Get() == listener)
            return;
    gestureListeners.push_back(listener);
}

bool FlightScene::BaseState::ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture)
{
    bool const dragMove = isGesture(gesture, Kiln::DragMoveGestureEvent::CLASS_NAME);
    bool const dragEnd = isGesture(gesture, Kiln::DragEndGestureEvent::CLASS_NAME);
    if (cyanAlienInfoShown && (dragMove || dragEnd)) {
        if (dragEnd)
            cyanAlienInfoShown = false;
        if (cyanAlienToken && scene && scene->closeView && scene->shownShip) {
            scene->shownShip->HideCyanAlienInfo();
            return true;
        }
    }
    // A listener may register others while it runs: walk a copy.
    std::vector<Ptr<TEV::IGesturesListenerBase>> const listeners = gestureListeners;
    for (Ptr<TEV::IGesturesListenerBase> const& listener : listeners) {
        if (!listener->Matches(target.Get()))
            continue;
        bool consumed = false;
        if (isTap(gesture))
            consumed = listener->OnTap(target.Get(), gesture);
        else if (isGesture(gesture, Kiln::DragStartGestureEvent::CLASS_NAME))
            consumed = listener->OnDragStart(target.Get(), gesture);
        else if (dragMove)
            consumed = listener->OnDragMove(target.Get(), gesture);
        else if (dragEnd)
            consumed = listener->OnDragEnd(target.Get(), gesture);
        if (consumed)
            return true;
    }
    if (isGesture(gesture, Kiln::DragStartGestureEvent::CLASS_NAME) && cyanAlienToken &&
        target.Get() == cyanAlienToken.Get() && scene && scene->closeView && scene->shownShip) {
        cyanAlienInfoShown = true;
        scene->shownShip->ShowCyanAlienInfo();
        return true;
    }
    return false;
}

void FlightScene::BaseState::SetStateUI(bool on)
{
    if (!scene)
        return;
    scene->SetFlightUI(on);
    if (scene->playedDeck)
        scene->playedDeck->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
    AdventureCardManager* cards = cardManager();
    if (cards && cards->IsCardPreviewed() && scene->GetRoot())
        scene->GetRoot()->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
    if (scene->flightDeck && scene->flightDeck->GetDeckSize() > 0)
        scene->flightDeck->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
    cyanAlienToken = nullptr;
    if (scene->closeView && scene->shownShip)
        cyanAlienToken = scene->shownShip->GetCyanAlienToken().Get();
    if (cyanAlienToken)
        cyanAlienToken->SetAcceptingEvent(Kiln::DragGestureEvent::CLASS_NAME);
}

// ---- VisualState -------------------------------------------------------------------------------

FlightScene::VisualState::VisualState(FlightScene* owner) : BaseState(owner) {}

FlightScene::VisualState::~VisualState() = default;

void FlightScene::VisualState::Update(float elapsedMs)
{
    Ptr<VisualState> keep(this);
    TEV::State::Update(elapsedMs);
    if (autopilotEvents.empty())
        return;
    Ptr<TEV::BaseGameEvent> const event = autopilotEvents.back();
    autopilotEvents.pop_back();
    // A decision goes through the session, which applies it to the current state and logs
    // it; a replay applies the logged one instead, so the one made again is dropped.
    if (session && session->IsLoading())
        return;
    if (session)
        session->ProcessEvent(event.Get());
    else
        ProcessGameEvent(event);
}

void FlightScene::VisualState::ProcessGameEvent(Ptr<TEV::BaseGameEvent> event)
{
    if (event)
        receivedEvents.push_back(event);
}

void FlightScene::VisualState::AddAutopilotEvent(Ptr<TEV::BaseGameEvent> event)
{
    if (event)
        autopilotEvents.push_back(event);
}

void FlightScene::VisualState::setFastForward(bool pressed)
{
    if (FastForwardEnabled())
        SetTimeFactor(pressed ? kFastForwardFactor : 1.0f);
    if (scene)
        scene->SetFastForwardBtnPressed(pressed);
}

void FlightScene::VisualState::SetStateUI(bool on)
{
    BaseState::SetStateUI(on);
    if (!scene)
        return;
    if (scene->fastForwardButton)
        scene->fastForwardButton->SetAcceptingEvent(Kiln::DragGestureEvent::CLASS_NAME);
    if (FastForwardEnabled())
        SetTimeFactor(scene->fastForwardPressed ? kFastForwardFactor : 1.0f);
}

bool FlightScene::VisualState::ProcessSpecialEvent(Ptr<TEV::Component>, const Kiln::GestureEvent* gesture)
{
    AdventureCardManager* cards = cardManager();
    if (!cards || !cards->IsCardPreviewed() || !isTap(gesture))
        return false;
    ResetDelay(0);
    ReturnPreviewedCard();
    return true;
}

bool FlightScene::VisualState::ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture)
{
    bool const scrollUp = isGesture(gesture, Kiln::ScrollUpGestureEvent::CLASS_NAME);
    if (scrollUp || isGesture(gesture, Kiln::ScrollDownGestureEvent::CLASS_NAME)) {
        // A wheel sends many scrolls: one camera step per 300 ms, the rest consumed.
        int64_t const now = s3eTimerGetUTC();
        if (scene && lastScrollTime + kScrollStepMs < now) {
            lastScrollTime = now;
            if (scrollUp)
                scene->MoveCameraUpShip();
            else
                scene->MoveCameraDownShip();
        }
        return true;
    }
    if (scene && target && target.Get() == scene->fastForwardButton.Get()) {
        if (isGesture(gesture, Kiln::DragStartGestureEvent::CLASS_NAME)) {
            setFastForward(true);
            return true;
        }
        if (isGesture(gesture, Kiln::DragMoveGestureEvent::CLASS_NAME)) {
            auto const* move = static_cast<const Kiln::DragMoveGestureEvent*>(gesture);
            setFastForward(target->IsOn(move->x, move->y));
            return true;
        }
        if (isGesture(gesture, Kiln::DragEndGestureEvent::CLASS_NAME)) {
            setFastForward(false);
            return true;
        }
    }
    if (scene && scene->closeView) {
        if (ProcessDetailEvent(target, gesture))
            return true;
    } else if (ProcessOverviewEvent(target, gesture)) {
        return true;
    }
    return BaseState::ProcessEvent(target, gesture);
}

bool FlightScene::VisualState::ProcessDetailEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture)
{
    if (!scene || !target)
        return false;
    if (target.Get() == scene->zoomOutButton.Get()) {
        if (!isTap(gesture))
            return false;
        Sounds::PlayIfAny("buttonTap");
        SetView(false, nullptr);
        return true;
    }
    if (target.Get() == scene->GetRoot() && isGesture(gesture, Kiln::SwipeGestureEvent::CLASS_NAME) && scene->lane) {
        auto const* swipe = static_cast<const Kiln::SwipeGestureEvent*>(gesture);
        float const dx = swipe->endX - swipe->startX;
        float const dy = swipe->endY - swipe->startY;
        Ship* candidate = nullptr;
        if (std::fabs(dy) > std::fabs(dx) && dy < -kSwipeMin)
            candidate = scene->lane->GetShipBehind(scene->shownShip.Get());
        else if (std::fabs(dy) > std::fabs(dx) && dy > kSwipeMin)
            candidate = scene->lane->GetShipBefore(scene->shownShip.Get());
        if (!candidate)
            return false;
        SetView(true, candidate);
        return true;
    }
    return false;
}

bool FlightScene::VisualState::ProcessOverviewEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture)
{
    if (!target || !target->Is(Ship::CLASS_NAME))
        return false;
    Sounds::PlayIfAny("buttonTap");
    if (!isTap(gesture))
        return false;
    SetView(true, static_cast<Ship*>(target.Get()));
    return true;
}

bool FlightScene::VisualState::IsProcessPlayerEnabledWhileLoading()
{
    GameSession const* s = GetZUDezeSession();
    return s && s->IsAutopilotEnabled();
}

void FlightScene::VisualState::SetView(bool close, Ship* ship)
{
    if (scene)
        scene->SetView(close, ship, true);
}

void FlightScene::VisualState::FillPlayersQueue()
{
    playersQueue.clear();
    currPlayer = nullptr;
    if (!scene || !scene->lane)
        return;
    for (Ptr<Player> const& player : scene->lane->GetPlayersInOrder())
        playersQueue.push_back(player.Get());
    PopNextPlayer();
}

bool FlightScene::VisualState::PopNextPlayer()
{
    if (playersQueue.empty()) {
        currPlayer = nullptr;
        return false;
    }
    currPlayer = playersQueue.front();
    playersQueue.pop_front();
    return true;
}

void FlightScene::VisualState::SwitchPlayerControl(Kiln::WeakPtr<Player> player)
{
    if (!player || player->HasAI() || !player->local || !scene)
        return;
    if (IsThisAndHumanPlayer(player) && !scene->nextPlayerScreenPending)
        return;
    if (session)
        session->SetThisPlayer(player.Get());
    if (scene->lane)
        scene->lane->HighlightThisPlayer(player.Get());
    scene->ShowNextPlayerScene(player.Get());
    scene->nextPlayerScreenPending = false;
}

bool FlightScene::VisualState::IsThisAndHumanPlayer(Kiln::WeakPtr<Player> player) const
{
    return player && session && session->GetThisPlayer().Get() == player.Get() && !player->HasAI();
}

bool FlightScene::VisualState::IsHumanPlaying() const
{
    if (!scene || !scene->lane)
        return false;
    for (Ptr<Player> const& player : scene->lane->GetPlayersInOrder())
        if (player->local && !player->HasAI())
            return true;
    return false;
}

bool FlightScene::VisualState::IsHumanPlayingAndNotLoading() const
{
    if (session && session->IsLoading())
        return false;
    return IsHumanPlaying();
}

void FlightScene::VisualState::CheckPirateEscort(int reason)
{
    Game* game = GetZUDeze();
    MissionDescription const* mission = GetRunningMissionDescription();
    if (!scene || !game || !game->campaignScript || !mission || !mission->isCampaignMission)
        return;
    if (game->campaignScript->GetRunningMission() != Kiln::String("pirateEscort") ||
        !scene->pendingScriptItem.isEmpty())
        return;
    game->campaignScript->missionValue = reason;
    scene->pendingScriptItem = Kiln::String("pirateEscape");
}

bool FlightScene::VisualState::IsTutorial() const
{
    Game const* game = GetZUDeze();
    return game && game->missionHandler && game->missionHandler->GetMissionDescription().isTutorial;
}

void FlightScene::VisualState::HighlightMyShipParts()
{
    if (!scene || !scene->closeView || !scene->shownShip || !session)
        return;
    if (scene->shownShip->GetOwner() != session->GetThisPlayer().Get())
        return;
    for (Ptr<ShipSlot> const& slot : scene->shownShip->slots) {
        Ptr<ShipPart> part = slot ? slot->GetPart() : nullptr;
        if (part)
            part->SetVisualState(TEV::Component::VS_DIMMED, HighlightCondition(part));
    }
}

void FlightScene::VisualState::MakeZoomOutBtnPulsing()
{
    if (scene && scene->zoomOutButton)
        scene->zoomOutButton->SetVisualState(TEV::Component::VS_PULSING, false);
}

void FlightScene::VisualState::PreviewPlayedCard() {}

void FlightScene::VisualState::ReturnPreviewedCard()
{
    if (AdventureCardManager* cards = cardManager())
        cards->PlayCard(true);
    if (scene && scene->GetRoot())
        scene->GetRoot()->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, true);
}

// ---- The card loop -----------------------------------------------------------------------------

bool FinishCardStep(FlightScene* scene, int32_t& step)
{
    GameSession* session = GetZUDezeSession();
    if (!session || !scene)
        return false;
    if (step == 0) {
        step = 1;
        session->SetSubState(new FlightScene::WaitingForNextCardState(scene), true);
        return true;
    }
    if (step == 1) {
        step = 2;
        session->SetState(new FlightScene::NextCardState(scene), true);
        return true;
    }
    return false;
}

FlightScene::NextCardState::NextCardState(FlightScene* owner) : BaseState(owner)
{
    if (scene) {
        scene->detailBorder = scene->defaultDetailBorder;
        scene->axisLabelsEnabled = false;
    }
}

FlightScene::NextCardState::~NextCardState() = default;

void FlightScene::NextCardState::PlayNextCard()
{
    if (!scene)
        return;
    Ptr<AdventureCard> const card = scene->currentCard;
    scene->nextPlayerScreenPending = true;
    if (scene->lane)
        for (Ptr<Player> const& player : scene->lane->GetPlayersInOrder()) {
            if (player->ship)
                player->ship->CalculateDurability();
            if (player->HasAI() && player->flightAI)
                player->flightAI->RevealCard(card);
        }
    if (GameSession* s = GetZUDezeSession())
        if (s->log && scene->strings) {
            s->log->SetIndentLevel(0);
            s->log->AddEntry(scene->strings->Msg(Kiln::String("enter"), card.Get()));
            s->log->AddEntry(scene->strings->Msg(Kiln::String("reveal_card"), card.Get()));
            s->log->Indent();
        }
    int32_t const kind = card ? int32_t(card->type) : 0;
    if (session)
        session->SetState(CreateCardState(scene, kind), true);
}

// ---- WaitingForNextCardState -------------------------------------------------------------------

FlightScene::WaitingForNextCardState::WaitingForNextCardState(FlightScene* owner) : VisualState(owner)
{
    // The gaps of the track close and the vote comes with the track and the vote; until
    // then every wait goes straight to its reveal.
    step = 1;
}

FlightScene::WaitingForNextCardState::~WaitingForNextCardState() = default;

void FlightScene::WaitingForNextCardState::Init()
{
    VisualState::Init();
    if (!scene)
        return;
    scene->pendingScriptItem = Kiln::String();
    bool const deckEmpty = !scene->flightDeck || scene->flightDeck->GetDeckSize() == 0;
    if (!scene->removalScriptFlag && deckEmpty)
        scene->EndFlight();
    scene->removalScriptFlag = false;
}

void FlightScene::WaitingForNextCardState::SetStateUI(bool on)
{
    VisualState::SetStateUI(on);
    if (!scene || !IsHumanPlayingAndNotLoading() || step != 1 || !scene->flightDeck)
        return;
    scene->flightDeck->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
    scene->flightDeck->SetVisualState(TEV::Component::VS_PULSING, false);
}

bool FlightScene::WaitingForNextCardState::ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture)
{
    if (scene && target && target.Get() == scene->flightDeck.Get() && isTap(gesture) && !giveUpEnabled() && step == 1) {
        RevealTheCard();
        return true;
    }
    return VisualState::ProcessEvent(target, gesture);
}

void FlightScene::WaitingForNextCardState::RevealTheCard()
{
    if (!scene)
        return;
    scene->RevealNextCard();
    if (scene->GetRoot())
        scene->GetRoot()->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
    step = 6;
    ResetDelay(kRevealShowMs);
}

void FlightScene::WaitingForNextCardState::OneStep(float)
{
    if (!scene)
        return;
    Ptr<WaitingForNextCardState> keep(this);
    switch (step) {
    case 1:
        if (!IsHumanPlayingAndNotLoading())
            step = 4;
        else
            ResetDelay(kTapWaitMs);
        break;
    case 4:
        if (!scene->lane || scene->lane->GetPlayersInOrder().empty()) {
            step = 7;
            scene->EndFlight();
        } else {
            RevealTheCard();
        }
        break;
    case 6:
        if (AdventureCardManager* cards = cardManager())
            cards->PlayCard(true);
        if (scene->GetRoot())
            scene->GetRoot()->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, true);
        step = 7;
        if (session)
            session->SwitchBackState(true);
        break;
    case 8:
        step = 7;
        scene->EndFlight();
        break;
    default:
        break;
    }
}

// ---- PlacingAliensState ------------------------------------------------------------------------

FlightScene::PlacingAliensState::PlacingAliensState(FlightScene* owner) : VisualState(owner) {}

FlightScene::PlacingAliensState::~PlacingAliensState() = default;

void FlightScene::PlacingAliensState::Init()
{
    VisualState::Init();
    step = 0;
}

bool FlightScene::PlacingAliensState::IsInteractive()
{
    if (step != 0 || !scene || !scene->lane)
        return false;
    // Waits for the placement of every computer opponent on the track.
    for (Ptr<Player> const& player : scene->lane->GetPlayersInOrder())
        if (player->HasAI() && std::find(placed.begin(), placed.end(), int32_t(player->GetID().value)) == placed.end())
            return true;
    return false;
}

int FlightScene::PlacingAliensState::ProcessPlayer(Ptr<TEV::Player> engine)
{
    auto* player = dynamic_cast<Player*>(engine.Get());
    if (!player || !player->HasAI() || !player->flightAI || !player->local || step != 0)
        return 0;
    // A placement replayed from the log is not decided again.
    if (std::find(placed.begin(), placed.end(), int32_t(player->GetID().value)) != placed.end())
        return 0;
    if (!scene || !scene->lane)
        return 0;
    std::vector<Ptr<Player>> const flying = scene->lane->GetPlayersInOrder();
    if (std::find(flying.begin(), flying.end(), Ptr<Player>(player)) == flying.end())
        return 0;
    player->flightAI->PlaceAliens(std::set<int32_t>{0, 1, 2, 3, 4});
    return 0;
}

void FlightScene::PlacingAliensState::ProcessGameEvent(Ptr<TEV::BaseGameEvent> event)
{
    VisualState::ProcessGameEvent(event);
    auto* aliens = dynamic_cast<EventFlightAliensPlaced*>(event.Get());
    if (!aliens || step != 0)
        return;
    int32_t const id = int32_t(aliens->actingPlayer.value);
    Player const* player = aliens->GetKQPLayer();
    if (!player) {
        S3E_TRACE("GAME", "Aliens placed for player %d, who is not in the game", int(id));
        return;
    }
    if (std::find(placed.begin(), placed.end(), id) != placed.end()) {
        S3E_TRACE("GAME", "Aliens placed twice for player %d; the second placement is ignored", int(id));
        return;
    }
    placed.push_back(id);
}

void FlightScene::PlacingAliensState::OneStep(float)
{
    if (!scene)
        return;
    if (step == 0) {
        // Take-off.
        if (!session || !session->IsLoading())
            Sounds::PlayIfAny(Sounds::kFlightStart);
        step = 1;
    }
    int32_t cardStep = step - 1;
    FinishCardStep(scene, cardStep);
    step = cardStep + 1;
}

// ---- EndFlightState ----------------------------------------------------------------------------

FlightScene::EndFlightState::EndFlightState(FlightScene* owner) : VisualState(owner) {}

FlightScene::EndFlightState::~EndFlightState() = default;

void FlightScene::EndFlightState::Init()
{
    VisualState::Init();
    if (scene)
        scene->CalcFinalScore(false);
}

void FlightScene::EndFlightState::SetStateUI(bool on)
{
    VisualState::SetStateUI(on);
    if (!scene || !scene->endFlightButton)
        return;
    scene->endFlightButton->SetVisible(true);
    scene->endFlightButton->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
    scene->endFlightButton->SetVisualState(TEV::Component::VS_PULSING, false);
    // Made once: the views are set up again whenever a state above this one ends.
    if (!caption) {
        TEV::RegistrationPause const noIds;
        float const w = scene->endFlightButton->GetWidth();
        float const h = scene->endFlightButton->GetHeight();
        caption = new TEV::BMLabel("fonts/amorpheus.fnt", scene->flightString("end_the_flight").c_str(), false);
        caption->SetPosition(12, 12);
        caption->SetSize(w - 24, h - 24);
        caption->SetColor(205, 224, 228, 255);
        scene->endFlightButton->Add(caption);
    }
    if (scene->cardsLeftLabel)
        scene->cardsLeftLabel->SetVisible(false);
    if (scene->statusBar) {
        scene->statusBar->Clear();
        scene->statusBar->AppendLabel(scene->shownShip ? scene->flightString("stat_tap_to_zoom_out")
                                                       : scene->flightString("stat_tap_end_flight"));
    }
}

bool FlightScene::EndFlightState::ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture)
{
    if (scene && target && target.Get() == scene->endFlightButton.Get() && isTap(gesture)) {
        goOn();
        return true;
    }
    return VisualState::ProcessEvent(target, gesture);
}

void FlightScene::EndFlightState::OneStep(float)
{
    if (session && session->IsLoading()) {
        goOn();
        return;
    }
    ResetDelay(WaitingForNextCardState::kTapWaitMs);
}

void FlightScene::EndFlightState::goOn()
{
    if (scene && scene->endFlightButton)
        scene->endFlightButton->SetVisible(false);
    if (session)
        session->SetSubState(new CampaignEvaluateState(scene), true);
}

}  // namespace KQ
