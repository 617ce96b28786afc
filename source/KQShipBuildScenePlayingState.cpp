// The playing state of building: each applied game event goes to its handler by type and
// class. A move of this device's player (or of a computer opponent it runs) has been shown
// by the acting code already; every other move, and every move of a replay, is applied in
// full and animated so that the user sees it happen.
#include "KQShipBuildSceneBase.h"

#include "KQAdventureCardPile.h"
#include "KQAlterEgoBuildingPaPAI.h"
#include "KQBuildEvents.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQHourglassPhases.h"
#include "KQMissionHandler.h"
#include "KQOrdinalToken.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipBuildSceneReal.h"
#include "KQShipBuildSceneTurn.h"
#include "KQShipMiniature.h"
#include "KQShipPart.h"
#include "KQShipPartEventsHandler.h"

#include "TEV/TEVAchievement.h"
#include "TEV/TEVAchievements.h"
#include "TEV/TEVEventSaver.h"
#include "TEV/TEVEventSession.h"
#include "TEV/TEVRegistrationPause.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include "IwDebug.h"

#include <cstdio>

namespace KQ {

// Named, not anonymous: the handlers of the exported template use these.
namespace playing_state {

constexpr Kiln::AnimEaseType kPlayEase = Kiln::AnimEaseType(0);
// Quarter turns a tile can lie in.
constexpr int32_t kPlayRotations = 4;
// Once only computer opponents build, an offline game runs this much faster.
constexpr float kComputersOnlyTimeFactor = 10.0f;

// A refused event changes nothing; its trace line names the event, its player and, in a
// replay, its record in the log, so that a damaged or altered save does not play
// differently unnoticed. Refusals a live game meets in its ordinary course (a tile another
// player was first to) are traced only in a replay.
void refusePlay(TEV::EventSession* session, const Kiln::BaseEvent* event, int player, const char* why,
                bool alsoLive = true)
{
    if (!event)
        return;
    bool const replaying = session && session->IsLoading();
    if (!replaying && !alsoLive)
        return;
    long record = -1;
    if (replaying) {
        TEV::EventSaver::EventList const& events = session->GetEventSaver().events;
        for (size_t i = 0; i < events.size(); ++i)
            if (events[i].Get() == event)
                record = long(i);
        S3E_TRACE("GAME", "Replay: record %ld (event %d of player %d) refused: %s", record, int(event->GetEventType()),
                  player, why);
    } else {
        S3E_TRACE("GAME", "Event %d of player %d refused: %s", int(event->GetEventType()), player, why);
    }
}

Player* playPlayer(TEV::EventSession* session, Kiln::PlayerID id)
{
    return session ? dynamic_cast<Player*>(session->GetPlayerByID(id).Get()) : nullptr;
}

// The component (tile, pile or token) and the acting player a timed move names.
template <class C>
struct NamedInPlay {
    Ptr<C> component;
    Ptr<Player> player;
    explicit operator bool() const { return component && player; }
};

template <class C>
NamedInPlay<C> namedInPlay(TEV::EventSession* session, EventBultTimeSync* event)
{
    if (!session || !event)
        return {};
    Ptr<C> component(dynamic_cast<C*>(event->GetComponent(session)));
    Ptr<Player> player(playPlayer(session, event->playerId));
    if (!component || !player) {
        refusePlay(session, event, int(event->playerId.value),
                   !component ? "it names no such tile or pile" : "it names no such player");
        return {};
    }
    return {component, player};
}

// Runs a move of a tile so that it animates from where it lies now to where the move puts it.
template <class Move>
bool animatedMove(ShipPart& part, bool dropScaling, Move move)
{
    if (dropScaling) {
        part.RemoveAnimation(TEV::Component::ANIM_SCALEY_HASH);
        part.RemoveAnimation(TEV::Component::ANIM_SCALEX_HASH);
    }
    part.BeginAnimation();
    bool const done = move();
    part.CommitAnimation(TEV::Component::ANIM_DURATION, kPlayEase);
    return done;
}

// A tile that landed on a ship not on screen: a copy that no event names flies from the
// tile's place to the right edge of the player's miniature, shrinking, and goes.
void flyToMiniature(ShipPart& part, Player& player)
{
    if (!player.hand || !player.shipMiniature)
        return;
    Ptr<ShipPart> copy;
    {
        TEV::RegistrationPause const noIds;
        copy = part.CreatePartFromPart();
    }
    if (!copy)
        return;
    player.hand->Add(Ptr<TEV::Component>(copy.Get()));
    CIwFVec2 const at = player.hand->GetModelPos2(part.GetWorldPosOfCenter2());
    copy->SetPosition(at.x, at.y);
    copy->BeginAnimation();
    ShipMiniature const& miniature = *player.shipMiniature;
    copy->SetPosition(miniature.GetX() + miniature.GetWidth(), miniature.GetY() + 64.0f);
    copy->SetScaleXY(0.3f, 0.3f);
    copy->CommitAnimation(TEV::Component::ANIM_DURATION, kPlayEase);
    copy->SetAnimationAutoRemoveCallback();
}

template <class E>
Ptr<E> asPlayEvent(TEV::BaseGameEvent* event)
{
    return Ptr<E>(dynamic_cast<E*>(event));
}

}  // namespace playing_state

using namespace playing_state;

template <class T>
ShipBuildSceneBase::PlayingState<T>::PlayingState(T* scene) : TEV::State(GetZUDezeSession()), Kiln::InnerClass<T>(scene)
{
    // The state takes gestures even while this player's events wait for their answer: the
    // handlers tell live and answered moves apart themselves.
    SetInputGuard(false);
}

template <class T>
ShipBuildSceneBase::PlayingState<T>::~PlayingState() = default;

template <class T>
bool ShipBuildSceneBase::PlayingState<T>::IsLiveLocal(const Player* player) const
{
    return player && player->local && !(session && session->IsLoading());
}

template <class T>
void ShipBuildSceneBase::PlayingState<T>::ProcessGameEvent(Ptr<TEV::BaseGameEvent> event)
{
    if (!event)
        return;
    int const type = int(event->GetEventType());
    bool handled = true;
    // The class must match the type: a record whose type names another class came from a
    // damaged log or a peer out of step.
    auto mismatch = [&] {
        refusePlay(session, event.Get(), int(event->sendingPlayerID.value), "its class does not match its type");
    };
#define KQ_PLAY_CASE(TYPE, CLASS, HANDLER)                      \
    case TYPE:                                                  \
        if (Ptr<CLASS> typed = asPlayEvent<CLASS>(event.Get())) \
            HANDLER(typed);                                     \
        else                                                    \
            mismatch();                                         \
        break;
    switch (type) {
        KQ_PLAY_CASE(EVENT_SWITCH_TO_FLIGHT, EventSwitchToFlight, HandleSwitchToFlightEvent)
        KQ_PLAY_CASE(EVENT_ALTER_EGO_COPY_PART, EventAlterEgoCopyPart, HandleAlterEgoCopyPartEvent)
        KQ_PLAY_CASE(EVENT_PICK_PART, EventPickPart, HandlePickPartEvent)
        KQ_PLAY_CASE(EVENT_DROP_PART_ON_HEAP, EventDropPartOnHeap, HandleDropPartOnHeapEvent)
        KQ_PLAY_CASE(EVENT_DROP_PART_ON_SHIP, EventDropPartOnShip, HandleDropPartOnShipEvent)
        KQ_PLAY_CASE(EVENT_DROP_PART_ASIDE, EventDropPartAside, HandleDropPartAsideEvent)
        KQ_PLAY_CASE(EVENT_FLIP_PART, EventFlipPart, HandleFlipPartEvent)
        KQ_PLAY_CASE(EVENT_DROP_ADVENTURE_CARD_PILE, EventDropAdventureCardPile, HandleDropAdventureCardPileEvent)
        KQ_PLAY_CASE(EVENT_PICK_ORDINAL_TOKEN, EventPickOrdinalToken, HandlePickOrdinalTokenEvent)
        KQ_PLAY_CASE(EVENT_DROP_ORDINAL_TOKEN_ON_PILE, EventDropOrdinalTokenOnPile, HandleDropOrdinalTokenOnPileEvent)
        KQ_PLAY_CASE(EVENT_DROP_ORDINAL_TOKEN_ON_SLOT, EventDropOrdinalTokenOnSlot, HandleDropOrdinalTokenOnSlotEvent)
        KQ_PLAY_CASE(EVENT_TIME_LEFT_NOTIFICATION, EventTimeLeftNotification, HandleTimeLeftNotificationEvent)
        KQ_PLAY_CASE(EVENT_DROP_PART_ON_BELT, EventDropPartOnBelt, HandleDropPartOnBeltEvent)
        KQ_PLAY_CASE(EVENT_HELP_SCRIPT, EventHelpScript, HandleHelpScriptEvent)
        KQ_PLAY_CASE(EVENT_ADD_SLOT_TO_PLAN, EventAddSlotToPlan, HandleAddSlotToPlanEvent)
    case EVENT_TAKE_ADVENTURE_CARD_PILE:
        // The put-back derives from the take: the exact class decides.
        if (Ptr<EventTakeAdventureCardPile> typed = asPlayEvent<EventTakeAdventureCardPile>(event.Get());
            typed && !dynamic_cast<EventDropAdventureCardPile*>(typed.Get()))
            HandleTakeAdventureCardPileEvent(typed);
        else
            mismatch();
        break;
    case EVENT_END_TURN:
        if (Ptr<EventEndTurn> typed = asPlayEvent<EventEndTurn>(event.Get()); !typed)
            mismatch();
        else if (inTurn)
            refusePlay(session, event.Get(), int(typed->playerId.value), "a turn nested in a turn");
        else
            HandleEndTurnEvent(typed);
        break;
    default:
        handled = false;
        break;
    }
#undef KQ_PLAY_CASE
    (void)handled;
}

namespace {

// The player a building move names, for the moves that name one.
bool movingPlayer(Kiln::BaseEvent const* event, int32_t& player)
{
    if (auto const* move = dynamic_cast<BuildPlayerEvent const*>(event))
        player = int32_t(move->playerId.value);
    else if (auto const* timed = dynamic_cast<EventBultTimeSync const*>(event))
        player = int32_t(timed->playerId.value);
    else if (auto const* belt = dynamic_cast<EventDropPartOnBelt const*>(event))
        player = int32_t(belt->playerId.value);
    else
        return false;
    return true;
}

}  // namespace

template <class T>
void ShipBuildSceneBase::PlayingState<T>::ProcessTurnEvents(EventEndTurn* turn)
{
    if (!turn || inTurn)
        return;
    inTurn = true;
    std::vector<Ptr<Kiln::BaseEvent>> const nested = turn->events;
    for (Ptr<Kiln::BaseEvent> const& event : nested) {
        // A turn holds its own player's moves only: one in another player's name is refused,
        // as that player's end of turn would be.
        int32_t by = 0;
        if (movingPlayer(event.Get(), by) && by != int32_t(turn->playerId.value)) {
            S3E_TRACE("GAME", "Move of type %d by player %d inside the end of turn of player %d refused",
                      int(event->GetEventType()), int(by), int(turn->playerId.value));
            continue;
        }
        if (auto* game = dynamic_cast<TEV::BaseGameEvent*>(event.Get()))
            ProcessGameEvent(Ptr<TEV::BaseGameEvent>(game));
    }
    inTurn = false;
}

template <class T>
bool ShipBuildSceneBase::PlayingState<T>::ProcessEvent(Ptr<TEV::Component> component, const Kiln::GestureEvent* gesture)
{
    T* scene = GetScene();
    return ProcessTileGesture(scene ? scene->GetPartEventsHandler() : nullptr, component, gesture);
}

template <class T>
bool ShipBuildSceneBase::PlayingState<T>::ProcessTileGesture(ShipPartEventsHandler* handler,
                                                             Ptr<TEV::Component> component,
                                                             const Kiln::GestureEvent* gesture)
{
    auto* part = dynamic_cast<ShipPart*>(component.Get());
    if (!part || !handler || !gesture || !part->Is(ShipPart::CLASS_NAME))
        return false;
    if (auto const* tap = dynamic_cast<const Kiln::TapGestureEvent*>(gesture))
        return handler->onTap(part, tap->x, tap->y, tap->button);
    if (auto const* start = dynamic_cast<const Kiln::DragStartGestureEvent*>(gesture))
        return handler->onDragStart(part, start->touchId, start->x, start->y);
    if (auto const* move = dynamic_cast<const Kiln::DragMoveGestureEvent*>(gesture))
        return handler->onDrag(part, move->touchId, move->x, move->y, move->dx, move->dy);
    if (auto const* end = dynamic_cast<const Kiln::DragEndGestureEvent*>(gesture))
        return handler->onDragEnd(part, end->touchId, end->x, end->y);
    if (auto const* rotate = dynamic_cast<const Kiln::DragTapRotateGestureEvent*>(gesture))
        return handler->onDragTapRotate(part, rotate->rotation, rotate->x1, rotate->y1, rotate->x2, rotate->y2);
    return false;
}

template <class T>
void ShipBuildSceneBase::PlayingState<T>::HandleSwitchToFlightEvent(Ptr<EventSwitchToFlight> event)
{
    Ptr<Player> player(playPlayer(session, event->playerId));
    if (!player)
        return refusePlay(session, event.Get(), int(event->playerId.value), "it names no such player");
    if (session->IsLoading() && player->IsThisPlayer())
        if (T* scene = GetScene())
            scene->GoToNextPhase();
    player->flightSwitch = true;
}

template <class T>
void ShipBuildSceneBase::PlayingState<T>::HandleAlterEgoCopyPartEvent(Ptr<EventAlterEgoCopyPart> event)
{
    // Live, the alter-ego opponent has made its copy already.
    if (!session->IsLoading())
        return;
    Ptr<ShipPart> part(dynamic_cast<ShipPart*>(event->GetComponent(session)));
    if (!part)
        return refusePlay(session, event.Get(), int(event->sendingPlayerID.value), "it names no such tile");
    part->alterEgoCopy = true;
    // The copy takes the component id it had when the move was made.
    session->SetRegisteringComponents(true);
    AlterEgoBuildingPaPAI::CreateTmpPart(part.Get(), true, nullptr);
    session->SetRegisteringComponents(false);
}

template <class T>
void ShipBuildSceneBase::PlayingState<T>::HandleOrdinalTokenTaken(Kiln::PlayerID playerId)
{
    T* scene = GetScene();
    if (!scene)
        return;
    // Only a seat of this session finishes: an id from elsewhere must not end building.
    if (!playPlayer(session, playerId)) {
        S3E_TRACE("GAME", "Finish of player %d ignored: no such player", int(playerId.value));
        return;
    }
    int32_t const id = int32_t(playerId.value);
    if (!scene->finishedPlayers.count(id))
        scene->finishedPlayers[id] = int32_t(scene->finishedPlayers.size()) + 1;
    if (int(scene->finishedPlayers.size()) == session->GetPlayersCount()) {
        SetTimeFactor(1.0f);
        scene->BuildingFinished();
    }
}

template <class T>
void ShipBuildSceneBase::PlayingState<T>::HandleEndTurnEvent(Ptr<EventEndTurn> event)
{
    (void)event;
}

template <class T>
void ShipBuildSceneBase::PlayingState<T>::HandlePickPartEvent(Ptr<EventPickPart> event)
{
    if (NamedInPlay<ShipPart> m = namedInPlay<ShipPart>(session, event.Get()); m && !m.component->DoPickPart(m.player))
        refusePlay(session, event.Get(), int(event->playerId.value), "the tile cannot be picked where it is", false);
}

template <class T>
void ShipBuildSceneBase::PlayingState<T>::HandleDropPartOnBeltEvent(Ptr<EventDropPartOnBelt> event)
{
    (void)event;
}

template <class T>
void ShipBuildSceneBase::PlayingState<T>::HandleTakeAdventureCardPileEvent(Ptr<EventTakeAdventureCardPile> event)
{
    NamedInPlay<AdventureCardPile> m = namedInPlay<AdventureCardPile>(session, event.Get());
    if (!m)
        return;
    m.component->DoTakeAdventureCardPile(m.player);
    // The opponent has seen the pile whether or not the take went through.
    if (m.player->HasAI() && m.player->buildingAI)
        m.player->buildingAI->AdvPileSeen(m.component.Get());
}

template <class T>
void ShipBuildSceneBase::PlayingState<T>::HandleDropAdventureCardPileEvent(Ptr<EventDropAdventureCardPile> event)
{
    NamedInPlay<AdventureCardPile> m = namedInPlay<AdventureCardPile>(session, event.Get());
    if (m && !IsLiveLocal(m.player))
        m.component->DoDropAdventureCardPile(m.player);
}

template <class T>
void ShipBuildSceneBase::PlayingState<T>::HandlePickOrdinalTokenEvent(Ptr<EventPickOrdinalToken> event)
{
    if (NamedInPlay<OrdinalToken> m = namedInPlay<OrdinalToken>(session, event.Get());
        m && !m.component->DoPickToken(m.player))
        refusePlay(session, event.Get(), int(event->playerId.value), "the token cannot be picked where it is", false);
}

template <class T>
void ShipBuildSceneBase::PlayingState<T>::HandleDropPartOnHeapEvent(Ptr<EventDropPartOnHeap> event)
{
    NamedInPlay<ShipPart> m = namedInPlay<ShipPart>(session, event.Get());
    if (!m)
        return;
    // Back where the pick took it from: the point the event carries is not used.
    CIwFVec2 const at = m.component->pickPosition;
    ShipPart& part = *m.component;
    bool const done = IsLiveLocal(m.player)
                          ? part.DoDropPartOnHeap(at, m.player, false)
                          : animatedMove(part, true, [&] { return part.DoDropPartOnHeap(at, m.player, false); });
    if (!done)
        refusePlay(session, event.Get(), int(event->playerId.value), "the tile cannot go back to the heap now", false);
}

template <class T>
void ShipBuildSceneBase::PlayingState<T>::HandleDropOrdinalTokenOnPileEvent(Ptr<EventDropOrdinalTokenOnPile> event)
{
    NamedInPlay<OrdinalToken> m = namedInPlay<OrdinalToken>(session, event.Get());
    if (m && !IsLiveLocal(m.player) && !m.component->DoDropOrdinalTokenOnPile(m.player))
        refusePlay(session, event.Get(), int(event->playerId.value), "the token is in no hand", false);
}

template <class T>
void ShipBuildSceneBase::PlayingState<T>::HandleDropOrdinalTokenOnSlotEvent(Ptr<EventDropOrdinalTokenOnSlot> event)
{
    NamedInPlay<OrdinalToken> m = namedInPlay<OrdinalToken>(session, event.Get());
    if (!m)
        return;
    // A player whose time ran out takes the token after his turn's timer has stopped: the
    // server hears that his turn is over.
    Game const* timers = GetZUDeze();
    if (timers && timers->missionHandler && timers->missionHandler->IsTimerShown() &&
        timers->missionHandler->GetMissionDescription().isOnline && m.player->state == Player::BuildingStopped)
        session->SendEndTurnConfigEvent(1, {m.player->userID}, nullptr);
    if (m.component->DoDropOrdinalTokenOnSlot(m.player)) {
        if (m.player->ship)
            m.player->ship->ClearForbiddenMarks();
        HandleOrdinalTokenTaken(event->playerId);
        if (T* scene = GetScene(); scene && scene->hourglassPhases)
            scene->hourglassPhases->FinishOrderTokenLaid();
    } else {
        refusePlay(session, event.Get(), int(event->playerId.value),
                   "the token is laid already or the player has finished");
    }
    Game const* game = GetZUDeze();
    bool const online = game && game->missionHandler && game->missionHandler->GetMissionDescription().isOnline;
    if (online)
        return;
    bool computers = false, persons = false;
    for (Player* player : ShipBuildSceneBase::SessionPlayers()) {
        if (player->state == Player::FinishedBuilding)
            continue;
        (player->HasAI() ? computers : persons) = true;
    }
    if (computers && !persons)
        SetTimeFactor(kComputersOnlyTimeFactor);
}

template <class T>
void ShipBuildSceneBase::PlayingState<T>::HandleDropPartOnShipEvent(Ptr<EventDropPartOnShip> event)
{
    NamedInPlay<ShipPart> m = namedInPlay<ShipPart>(session, event.Get());
    if (!m)
        return;
    int const who = int(event->playerId.value);
    Ptr<ShipSlot> cell(dynamic_cast<ShipSlot*>(event->GetSlot(session)));
    if (!cell)
        return refusePlay(session, event.Get(), who, "it names no cell of a ship");
    int32_t const rotation = event->rotation;
    if (rotation < 0 || rotation >= kPlayRotations) {
        char why[64];
        snprintf(why, sizeof why, "its rotation %d is outside 0 to 3", int(rotation));
        return refusePlay(session, event.Get(), who, why);
    }
    ShipPart& part = *m.component;
    if (!part.DropPartOnShipSlotCheck(rotation, cell, m.player, true))
        return refusePlay(session, event.Get(), who, "the tile cannot go to that cell now", false);
    if (m.player->ship && m.player->ship->IsVisible()) {
        animatedMove(part, true, [&] { return part.DoDropPartOnShipSlot(rotation, cell, m.player); });
        return;
    }
    if (IsLiveLocal(m.player))
        return;
    if (part.DoDropPartOnShipSlot(rotation, cell, m.player))
        flyToMiniature(part, *m.player);
}

template <class T>
void ShipBuildSceneBase::PlayingState<T>::HandleDropPartAsideEvent(Ptr<EventDropPartAside> event)
{
    NamedInPlay<ShipPart> m = namedInPlay<ShipPart>(session, event.Get());
    if (!m)
        return;
    int const who = int(event->playerId.value);
    T* scene = GetScene();
    Ptr<AsideSlot> slot;
    if (scene && scene->GetMissionVersion() < ShipBuildSceneBase::GetVersionAsideSlotFix())
        slot = Ptr<AsideSlot>(dynamic_cast<AsideSlot*>(event->GetAsideSlot(session)));
    else if (m.player->ship)
        slot = m.player->ship->GetEmptyAsideSlot();
    if (!slot)
        return refusePlay(session, event.Get(), who, "no aside slot to take the tile", false);
    ShipPart& part = *m.component;
    if (!part.DropPartOnAsideSlotCheck(slot, m.player, true))
        return refusePlay(session, event.Get(), who, "the tile cannot go to that aside slot now", false);
    if (m.player->ship && m.player->ship->IsVisible()) {
        part.RemoveAnimation(TEV::Component::ANIM_SCALEY_HASH);
        part.RemoveAnimation(TEV::Component::ANIM_SCALEX_HASH);
        part.BeginAnimation();
        part.DoDropPartOnAsideSlot(slot, m.player);
        part.AddAnimationKeyframe(TEV::Component::ANIM_DURATION, kPlayEase, kPlayEase);
        return;
    }
    if (IsLiveLocal(m.player))
        return;
    if (part.DoDropPartOnAsideSlot(slot, m.player))
        flyToMiniature(part, *m.player);
}

template <class T>
void ShipBuildSceneBase::PlayingState<T>::HandleFlipPartEvent(Ptr<EventFlipPart> event)
{
    NamedInPlay<ShipPart> m = namedInPlay<ShipPart>(session, event.Get());
    if (!m || IsLiveLocal(m.player))
        return;
    ShipPart& part = *m.component;
    animatedMove(part, false, [&] { return part.DoFlipPart(m.player); });
}

template <class T>
void ShipBuildSceneBase::PlayingState<T>::HandleTimeLeftNotificationEvent(Ptr<EventTimeLeftNotification> event)
{
    // The scene on screen, which may not be this state's own.
    ShipBuildSceneBase* scene = ShipBuildSceneBase::GetCurrent();
    HourglassPhases* phases = scene ? scene->hourglassPhases.Get() : nullptr;
    bool const loading = session->IsLoading();
    if (event->phasesLeft != 0) {
        // Live, the hourglass raised the event itself.
        if (!loading || !phases)
            return;
        if (event->phasesLeft == phases->GetPhasesLeft())
            phases->SetRemainingTime(-1.0f);
        phases->NextPhaseASAP(event->phasesLeft);
        return;
    }
    if (loading && phases)
        phases->SetRemainingTime(-1.0f);
    Game const* game = GetZUDeze();
    if (!scene || !game || !game->missionHandler || !game->missionHandler->GetMissionDescription().isOnline)
        return;
    scene->ShowUntakenTokenTimer();
    // The building time is over for everybody still without a token: their turn ends and
    // the server times the taking of the tokens.
    std::vector<uint32_t> late;
    for (Player* player : ShipBuildSceneBase::SessionPlayers())
        if (player->state != Player::FinishedBuilding && player->state != Player::Flying)
            late.push_back(player->userID);
    session->SendEndTurnConfigEvent(1, late, nullptr);
    session->SendStartTurnConfigEvent(1, late, TEV::EventSession::TIME_DECISION, nullptr, false);
}

template <class T>
void ShipBuildSceneBase::PlayingState<T>::HandleHelpScriptEvent(Ptr<EventHelpScript> event)
{
    // Live, the script ran where the event was raised.
    if (!session->IsLoading())
        return;
    if (ShipBuildSceneBase* scene = ShipBuildSceneBase::GetCurrent())
        scene->RunHelpScript(event->scriptName);
}

template <class T>
void ShipBuildSceneBase::PlayingState<T>::HandleAddSlotToPlanEvent(Ptr<EventAddSlotToPlan> event)
{
    Ptr<Player> player(playPlayer(session, event->playerId));
    int const who = int(event->playerId.value);
    if (!player || !player->ship || !player->ship->plan)
        return refusePlay(session, event.Get(), who, "it names no player with a ship");
    ShipPlan& plan = *player->ship->plan;
    if (uint64_t(event->slotIndex) >= uint64_t(plan.width) * plan.height)
        return refusePlay(session, event.Get(), who, "its cell is outside the grid");
    bool const mine = player->IsThisPlayer();
    size_t const before = plan.indices.size();
    if (!plan.AddSlot(event->slotIndex))
        return refusePlay(session, event.Get(), who, "the cell cannot join the plan");
    size_t const grown = plan.indices.size() - before;
    if (mine && player->IsThisPlayer() && grown > 0)
        if (TEV::Achievements* achievements = TEV::GetAchievements())
            if (Ptr<TEV::Achievement> organic = achievements->GetAchievement(Kiln::String("organic_ship_building")))
                for (size_t i = 0; i < grown; ++i)
                    organic->AchieveObjective();
    // A new cell may take the tile being dragged.
    T* scene = GetScene();
    GameSession* game = GetZUDezeSession();
    Ptr<Player> local = game ? game->GetKQThisPlayer() : nullptr;
    if (scene && scene->IsDragging() && local && local->ship)
        if (auto* dragged = dynamic_cast<ShipPart*>(scene->GetDraggedComponent()))
            local->ship->FillValidSlotIndicesForPart(Ptr<ShipPart>(dragged), true);
}

template class ShipBuildSceneBase::PlayingState<ShipBuildSceneBase>;
template class ShipBuildSceneBase::PlayingState<ShipBuildSceneReal>;
template class ShipBuildSceneBase::PlayingState<ShipBuildSceneTurn>;

}  // namespace KQ
