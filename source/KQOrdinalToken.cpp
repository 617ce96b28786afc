/*
 * Moves a finish-order token along two paths that share its state and owner. Gestures on this
 * device pick it up into InHand, carry it, and then put it back on the pile or send a drop event.
 * The Do methods apply picks and drops: they confirm what a gesture already did, or overrule it
 * when another player is named. A real-time drag lays the token before its event is applied, while
 * a tap or a turn-based drop leaves it in hand until then. Scene, session and game are looked up
 * when needed and checked for null.
 */
#include "KQOrdinalToken.h"

#include "KQBuildEvents.h"
#include "KQBuildPointsRules.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQHourglassPhases.h"
#include "KQOrdinalTokenSlot.h"
#include "KQOrdinalTokensPile.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipBuildSceneBase.h"
#include "KQShipBuildSceneTurn.h"
#include "KQSounds.h"

#include "TEV/TEVGame.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnVirtualScreen.h"

#include "s3eTimer.h"

#include <algorithm>

namespace KQ {

KILN_DEFINE_CLASS_NAME(OrdinalToken, "OrdinalToken");

namespace {

constexpr Kiln::AnimEaseType kTokenLinear = Kiln::AnimEaseType(0);
constexpr float kTokenHitMargin = 30.0f;

// This device's player, or null.
Player* tokenThisPlayer()
{
    GameSession const* session = GetZUDezeSession();
    return session ? dynamic_cast<Player*>(session->GetThisPlayer().Get()) : nullptr;
}

bool tokenSessionLoading()
{
    GameSession const* session = GetZUDezeSession();
    return session && session->IsLoading();
}

}  // namespace

OrdinalToken::OrdinalToken(int32_t tokenNumber)
{
    createToken(tokenNumber);
    SetDrawLayer(1);
    SetAnimLayer(3);
}

OrdinalToken::~OrdinalToken() = default;

void OrdinalToken::createToken(int32_t tokenNumber)
{
    // The number is kept as given; only the picture is limited to the four that exist. Number 7
    // clamps to 4, gives index 3 and shows "ordinalTokens/4.png", yet TokenTaken still receives 7.
    number = tokenNumber;
    // Named in full so the data check finds each picture in the bundle.
    static char const* const kPictures[] = {"ordinalTokens/1.png", "ordinalTokens/2.png", "ordinalTokens/3.png",
                                            "ordinalTokens/4.png"};
    int const index = std::clamp(int(tokenNumber), 1, 4) - 1;
    // Without a resource manager the image stays null, and DrawContent then draws nothing.
    if (Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny())
        image = resources->GetTexture(kPictures[index], true);
    FitScreen();
}

void OrdinalToken::FitScreen()
{
    Kiln::BaseGame const* game = Kiln::GetGame();
    Kiln::VirtualScreen const* screen = game ? game->GetVirtualScreen() : nullptr;
    // Height comes from the screen, or is 76 without one; width keeps the 167 to 76 shape. With no
    // screen the token is 167 by 76.
    float const height = screen ? screen->GetBiggerHeight(76.0f, 0.15f) : 76.0f;
    SetSize(height * 167.0f / 76.0f, height);
}

void OrdinalToken::SetAcceptEvents(bool acceptTap)
{
    SetAcceptingEvent(Kiln::DragGestureEvent::CLASS_NAME, false);
    if (acceptTap)
        SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, false);
    hitMargin = Margin{kTokenHitMargin, kTokenHitMargin, kTokenHitMargin, kTokenHitMargin};
}

void OrdinalToken::DrawContent(DrawParams params)
{
    if (image)
        DrawComponentTexture(params.renderer, image.Get(), params.colour, params.highlightAlpha);
}

OrdinalTokenSlot* OrdinalToken::ownerSlot() const
{
    // The slot is found through the owner, so this gives null for a token nobody holds. Callers
    // must ask after the owner is set and before it is cleared.
    auto const* owner = dynamic_cast<Player*>(GetOwner());
    return owner && owner->ship ? owner->ship->finishOrderSlot.Get() : nullptr;
}

// ---- Moves on this device --------------------------------------------------------------------

void OrdinalToken::PutToPlayerHand(Player* player, bool confirmed)
{
    if (!player || player->state == Player::FinishedBuilding)
        return;
    // Taken again when an applied event confirms the pick, so the time is that of the latest move
    // into a hand.
    pickTimeUtcMs = int64_t(s3eTimerGetUTC());
    // Only the token in this device's player's hand is raised to layer 3; putting it on the pile
    // or sending the forced drop sets it back to 1.
    if (player->IsThisPlayer())
        SetDrawLayer(3);
    state = confirmed ? InHandConfirmed : InHand;
    player->PutToHand(this);
    SetOwner(player);
}

bool OrdinalToken::PickToken(Ptr<Player> player)
{
    if (Sounds* sounds = Sounds::GetIfAny())
        sounds->BuildTakeOrdinal();
    PutToPlayerHand(player.Get(), false);
    return true;
}

void OrdinalToken::PutToPile()
{
    // Must come before the owner is cleared below, since the slot is reached through the owner.
    if (OrdinalTokenSlot* slot = ownerSlot())
        slot->SetStateAnim(OrdinalTokenSlot::Idle, ANIM_DURATION);
    ShipBuildSceneBase* scene = ShipBuildSceneBase::GetCurrent();
    OrdinalTokensPile* pile = scene ? scene->ordinalTokensPile.Get() : nullptr;
    // The token is about to leave its old parent, so a reference is held until the move is done.
    Ptr<OrdinalToken> const self(this);
    if (pile)
        ChangeParent(Ptr<TEV::Component>(pile), true);
    BeginAnimation();
    // Position and scale change inside one animation, after the change of parent, so the token
    // glides to its place on the pile while shrinking from the double size of a drag. Without a
    // pile it stays where it is, but state and owner are still reset.
    if (pile)
        pile->setTokenPosition(self);
    SetScaleXY(1.0f, 1.0f);
    CommitAnimation(0.4f, kTokenLinear);
    state = OnPile;
    SetOwner(nullptr);
}

bool OrdinalToken::DropOrdinalTokenOnPile(Ptr<Player> player)
{
    // Only a token in a hand can go back. One already on the pile or on a slot, confirmed or not,
    // is refused, so a repeated drop changes nothing.
    if (state != InHand && state != InHandConfirmed)
        return false;
    if (player && player->IsThisPlayer())
        SetDrawLayer(1);
    PutToPile();
    return true;
}

bool OrdinalToken::DropOrdinalTokenOnSlot(Ptr<Player> player)
{
    // The question is asked only in a turn-based game with at least one protected turn left. With
    // protectedTurnsLeft at 2 the window opens and its text gets the 2; with 0, or without rules,
    // the drop goes straight through. A drop made while the question is open is not asked about
    // again.
    if (confirmPending || !IsTurnBasedMission()) {
        DropOrdinalTokenOnSlotForce(player);
        return true;
    }
    ShipBuildSceneBase const* scene = ShipBuildSceneBase::GetCurrent();
    BuildPointsRules const* rules = scene ? scene->GetBuildPointsRules() : nullptr;
    int32_t const protectedTurns = rules ? rules->protectedTurnsLeft : 0;
    Game* game = GetZUDeze();
    if (protectedTurns < 1 || !game) {
        DropOrdinalTokenOnSlotForce(player);
        return true;
    }
    confirmPending = true;
    pendingPlayer = player.Get();
    // Without the table the keys stand in for the texts.
    Ptr<TEV::StringManager> const strings = game->GetStringManager("buildStrings");
    Kiln::String const title =
        strings ? strings->Msg("finish_build_protected_time_title") : Kiln::String("finish_build_protected_time_title");
    Kiln::String const body = strings ? strings->Msg("finish_build_protected_time_text", protectedTurns)
                                      : Kiln::String("finish_build_protected_time_text");
    Kiln::String const yes =
        strings ? strings->Msg("finish_build_protected_time_yes") : Kiln::String("finish_build_protected_time_yes");
    Kiln::String const no =
        strings ? strings->Msg("finish_build_protected_time_no") : Kiln::String("finish_build_protected_time_no");
    std::vector<MessageButtonInfo> buttons;
    buttons.push_back({yes,
                       fastdelegate::MakeDelegate(this, &OrdinalToken::YesDropOrdinalTokenOnSlot),
                       MessageButtonInfo::NORMAL,
                       {}});
    buttons.push_back(
        {no, fastdelegate::MakeDelegate(this, &OrdinalToken::NoDropOrdinalTokenOnSlot), MessageButtonInfo::NORMAL, {}});
    game->ShowMessageWindow(title, body, buttons);
    // The token stays in the player's hand until one of the two answers runs.
    return false;
}

void OrdinalToken::YesDropOrdinalTokenOnSlot()
{
    // The members below are written after the drop, so the token must outlive whatever the drop
    // sets off.
    Ptr<OrdinalToken> const keep(this);
    DropOrdinalTokenOnSlotForce(Ptr<Player>(pendingPlayer));
    pendingPlayer = nullptr;
    confirmPending = false;
}

void OrdinalToken::NoDropOrdinalTokenOnSlot()
{
    Ptr<OrdinalToken> const keep(this);
    // Works because the token is still in hand while the question is open; if it has left the hand
    // meanwhile, the call is refused and only the pending fields are cleared.
    DropOrdinalTokenOnPile(Ptr<Player>(pendingPlayer));
    pendingPlayer = nullptr;
    confirmPending = false;
}

bool OrdinalToken::DropOrdinalTokenOnSlotForce(Ptr<Player> player)
{
    if (!player)
        return false;
    ShipBuildSceneBase* scene = ShipBuildSceneBase::GetCurrent();
    bool const turnBased = IsTurnBasedMission();
    Ptr<EventEndTurn> endTurn;
    // The scene's end-of-turn event is created before the hourglass is moved to its next phase.
    if (turnBased)
        if (auto* turnScene = dynamic_cast<ShipBuildSceneTurn*>(scene))
            endTurn = turnScene->CreateEndTurnEvent(player.Get());
    if (scene && scene->hourglassPhases)
        scene->hourglassPhases->NextPhase(player.Get(), HourglassPhases::LAST_PHASE_DURATION_MS);
    if (player->IsThisPlayer())
        SetDrawLayer(1);
    // In real time the drop travels alone. Neither branch touches state or slot:
    // DoDropOrdinalTokenOnSlot lays the token when the event is applied.
    if (!turnBased) {
        SendDropOrdinalTokenOnSlotEvent(player);
        return true;
    }
    Game* game = GetZUDeze();
    // Outside a turn-based building scene, or when that scene gives no event, a bare end of turn
    // with just the player's id carries the drop.
    if (!endTurn) {
        endTurn = new EventEndTurn;
        endTurn->playerId = Kiln::PlayerID(player->GetID().value);
    }
    // Appended last, so the drop follows whatever the scene already put into the turn.
    if (Ptr<EventDropOrdinalTokenOnSlot> drop = CreateDropOrdinalTokenOnSlotEvent(player))
        endTurn->events.push_back(Ptr<Kiln::BaseEvent>(drop.Get()));
    if (game)
        game->SendEvent(Ptr<Kiln::BaseEvent>(endTurn.Get()), player->GetID());
    return true;
}

bool OrdinalToken::DropOrdinalTokenOnSlotUnconfirmed(Ptr<Player> player)
{
    if (!player || !player->ship)
        return false;
    player->ship->FixAllParts();
    player->ship->ResetValidSlotIndices(true);
    if (player->ship->finishOrderSlot)
        player->ship->finishOrderSlot->PutToken(Ptr<TEV::Card>(this));
    // Set before sending, so that applying the event finds the token laid here and does not put it
    // on the slot a second time. Set afterwards, it could overwrite an OnSlot that was reached
    // during the send.
    state = OnSlotUnconfirmed;
    SendDropOrdinalTokenOnSlotEvent(player);
    return true;
}

// ---- Events --------------------------------------------------------------------------------

Ptr<EventDropOrdinalTokenOnSlot> OrdinalToken::CreateDropOrdinalTokenOnSlotEvent(Ptr<Player> player)
{
    if (!player)
        return nullptr;
    Ptr<EventDropOrdinalTokenOnSlot> event = new EventDropOrdinalTokenOnSlot;
    // The event names the token by its component id and the player by id; it holds no pointer to
    // either.
    event->SetComponentID(GetComponentID());
    event->playerId = Kiln::PlayerID(player->GetID().value);
    return event;
}

void OrdinalToken::SendDropOrdinalTokenOnSlotEvent(Ptr<Player> player)
{
    Ptr<EventDropOrdinalTokenOnSlot> event = CreateDropOrdinalTokenOnSlotEvent(player);
    if (Game* game = GetZUDeze(); game && event)
        game->SendEvent(Ptr<Kiln::BaseEvent>(event.Get()), player->GetID());
}

void OrdinalToken::SendEndTurnEvent(Player* player)
{
    // Builds the same nested event as the turn-based branch of DropOrdinalTokenOnSlotForce, but
    // leaves the hourglass and the draw layer alone.
    if (!player || !IsTurnBasedMission())
        return;
    auto* scene = dynamic_cast<ShipBuildSceneTurn*>(ShipBuildSceneBase::GetCurrent());
    Ptr<EventEndTurn> endTurn = scene ? scene->CreateEndTurnEvent(player) : nullptr;
    if (!endTurn) {
        endTurn = new EventEndTurn;
        endTurn->playerId = Kiln::PlayerID(player->GetID().value);
    }
    if (Ptr<EventDropOrdinalTokenOnSlot> drop = CreateDropOrdinalTokenOnSlotEvent(Ptr<Player>(player)))
        endTurn->events.push_back(Ptr<Kiln::BaseEvent>(drop.Get()));
    if (Game* game = GetZUDeze())
        game->SendEvent(Ptr<Kiln::BaseEvent>(endTurn.Get()), player->GetID());
}

// ---- Applying events -----------------------------------------------------------------------

bool OrdinalToken::DoPickToken(Ptr<Player> player)
{
    if (!player)
        return false;
    // For an AI player in a running session the token must already be InHand, and the event only
    // confirms it. While the session loads, an AI's pick may also take it from the pile. So a pick
    // of an OnPile token by an AI is refused in play but ends as InHandConfirmed during loading.
    if (player->HasAI() && !tokenSessionLoading())
        return DoLocalPickToken(player);
    return DoNonLocalPickToken(player);
}

bool OrdinalToken::DoLocalPickToken(Ptr<Player> player)
{
    if (state != InHand)
        return false;
    PutToPlayerHand(player.Get(), true);
    return true;
}

bool OrdinalToken::DoNonLocalPickToken(Ptr<Player> player)
{
    // InHand is accepted as well, so an applied pick by one player takes the token from another
    // who holds it unconfirmed. A token already confirmed in a hand is refused, which makes a
    // repeated pick harmless.
    if (state != OnPile && state != InHand)
        return false;
    PutToPlayerHand(player.Get(), true);
    return true;
}

bool OrdinalToken::DoDropOrdinalTokenOnPile(Ptr<Player> player)
{
    return DropOrdinalTokenOnPile(player);
}

bool OrdinalToken::DoDropOrdinalTokenOnSlot(Ptr<Player> player)
{
    // A repeated or damaged drop must not finish a player twice or move a laid token.
    if (!player || !player->ship || state == OnSlot || player->state == Player::FinishedBuilding)
        return false;
    Ptr<OrdinalToken> const self(this);
    ShipBuildSceneBase* scene = ShipBuildSceneBase::GetCurrent();
    Player* const here = tokenThisPlayer();
    // Asked before the token leaves the hand: another device's player laid it first.
    bool const takenFromLocalHand = here && here != player.Get() && here->GetOrdinalTokenInHand() == this;
    // Read before owner and state are overwritten below. True only after this same player's
    // unconfirmed drop on this device; the token then already lies on the right slot and PutToken
    // is skipped.
    bool const laidHere = state == OnSlotUnconfirmed && GetOwner() == player.Get();
    // Laid unconfirmed on another ship whose drop came later in the server's order: that
    // slot lets it go, or its player would wait for ever on a token that is not his.
    for (Player* other : ShipBuildSceneBase::SessionPlayers())
        if (other != player.Get() && other->ship && other->ship->finishOrderSlot &&
            other->ship->finishOrderSlot->GetToken() == this) {
            // Example: A laid the token unconfirmed, but B's drop is applied first. A's slot is
            // emptied and set to Idle, and B's slot gets the token as OnSlot. When A's own drop is
            // applied later, the OnSlot check at the top refuses it.
            other->ship->finishOrderSlot->RemoveCard();
            other->ship->finishOrderSlot->SetStateAnim(OrdinalTokenSlot::Idle, ANIM_DURATION);
        }
    if (!laidHere && player->ship->finishOrderSlot)
        player->ship->finishOrderSlot->PutToken(Ptr<TEV::Card>(this));
    // This device's player was still dragging the token that has just gone to someone else, so the
    // drag has nothing left to carry.
    if (takenFromLocalHand && scene && scene->IsDragging())
        scene->EndDrag(nullptr);
    // Owner and state are final before the player and the scene are told, so both find the token
    // laid.
    SetOwner(player.Get());
    state = OnSlot;
    player->TokenTaken(number);
    if (scene)
        scene->OnTokenTaken(player.Get(), this);
    // Needed for drops that arrive only as events; a drag in real time has already welded the ship
    // on this device.
    player->ship->FixAllParts();
    player->ship->ResetValidSlotIndices(true);
    return true;
}

// ---- Gestures --------------------------------------------------------------------------------

bool OrdinalToken::onDragStart(int, float x, float y)
{
    ShipBuildSceneBase* scene = ShipBuildSceneBase::GetCurrent();
    Player* const here = tokenThisPlayer();
    if (!scene || !here || scene->IsDragging())
        return false;
    // A token without an owner may be taken, as may one this player already owns; another player's
    // may not.
    if (GetOwner() && GetOwner() != here)
        return false;
    if ((here->state != Player::Building && here->state != Player::BuildingStopped) ||
        scene->GetBuildingStatus() != ShipBuildSceneBase::StatusRunning)
        return false;
    scene->RecordDrag(this, x, y);
    scene->StartDrag(this, x, y);
    BeginAnimation();
    PickToken(Ptr<Player>(here));
    SetScaleXY(2.0f, 2.0f);
    CommitAnimation(ANIM_DURATION, kTokenLinear);
    // Asked only after PickToken, which sets the owner that leads to the slot.
    if (OrdinalTokenSlot* slot = ownerSlot())
        slot->SetStateAnim(OrdinalTokenSlot::Carried, ANIM_DURATION);
    return true;
}

bool OrdinalToken::CheckDraggingValid()
{
    ShipBuildSceneBase* scene = ShipBuildSceneBase::GetCurrent();
    // The scene is carrying something else or nothing, so there is no drag of this token to end.
    if (!scene || !scene->IsDragging() || scene->GetDraggedComponent() != this)
        return false;
    Player* const here = tokenThisPlayer();
    // An applied event can give the token to another player in mid-drag. The drag is then ended
    // here, and callers must not go on moving the token.
    if (!here || GetOwner() != here || here->GetOrdinalTokenInHand() != this) {
        scene->EndDrag(nullptr);
        return false;
    }
    return true;
}

namespace {

// The token's centre lies over this device's player's ship.
bool overDropArea(OrdinalToken& token)
{
    ShipBuildSceneBase const* scene = ShipBuildSceneBase::GetCurrent();
    Ship* const ship = scene ? scene->thisShip.Get() : nullptr;
    if (!ship)
        return false;
    // The token's centre counts, not the finger. The qualified call uses the Component hit test
    // even if Ship has its own.
    CIwFVec2 const centre = token.GetWorldPosOfCenter2();
    return ship->TEV::Component::IsOn(centre.x, centre.y);
}

}  // namespace

bool OrdinalToken::Update(float ms)
{
    TEV::Card::Update(ms);
    ShipBuildSceneBase const* scene = ShipBuildSceneBase::GetCurrent();
    // The validity check comes last because it can end the drag. Running it here notices a lost
    // token even while the finger rests.
    if (!scene || !scene->IsDragging() || scene->GetDraggedComponent() != this || !CheckDraggingValid())
        return true;
    OrdinalTokenSlot* slot = ownerSlot();
    if (!slot)
        return true;
    auto const wanted = overDropArea(*this) ? OrdinalTokenSlot::OverShip : OrdinalTokenSlot::Carried;
    // The slot is animated only when its look changes; otherwise every update would start the
    // animation anew.
    if (slot->graphicsState != wanted)
        slot->SetStateAnim(wanted, ANIM_DURATION);
    return true;
}

bool OrdinalToken::onDrag(int, float x, float y, float, float)
{
    bool const valid = CheckDraggingValid();
    if (valid)
        if (ShipBuildSceneBase* scene = ShipBuildSceneBase::GetCurrent())
            scene->Drag(x, y);
    return valid;
}

bool OrdinalToken::onDragEnd(int, float, float)
{
    ShipBuildSceneBase* scene = ShipBuildSceneBase::GetCurrent();
    Ptr<Player> const here(tokenThisPlayer());
    Ptr<OrdinalToken> const self(this);
    if (CheckDraggingValid() && overDropArea(*this)) {
        BeginAnimation();
        // The turn-based drop may first open the question, and the drag still ends below while the
        // token waits in hand. In real time the token is laid at once.
        if (IsTurnBasedMission())
            DropOrdinalTokenOnSlot(here);
        else
            DropOrdinalTokenOnSlotUnconfirmed(here);
        if (scene && scene->IsDragging())
            scene->EndDrag(nullptr);
        CommitAnimation(ANIM_DURATION, kTokenLinear);
        return true;
    }
    BeginAnimation();
    bool const back = DropOrdinalTokenOnPile(here);
    SetScaleXY(1.0f, 1.0f);
    // Checked again because CheckDraggingValid may already have ended the drag.
    if (scene && scene->IsDragging())
        scene->EndDrag(nullptr);
    CommitAnimation(ANIM_DURATION, kTokenLinear);
    if (!back) {
        BeginAnimation();
        DropOrdinalTokenOnPile(here);
        CommitAnimation(ANIM_DURATION, kTokenLinear);
    }
    return true;
}

void OrdinalToken::onTap()
{
    Ptr<Player> const here(tokenThisPlayer());
    if (!here)
        return;
    Ptr<OrdinalToken> const self(this);
    BeginAnimation();
    // The pick comes first so that the token has an owner and is InHand; if the drop then asks and
    // the answer is no, it can be returned to the pile.
    PickToken(here);
    DropOrdinalTokenOnSlot(here);
    CommitAnimation(ANIM_DURATION, kTokenLinear);
}

}  // namespace KQ
