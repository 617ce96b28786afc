/*
 * Lets one player at a time power tiles of his ship with batteries, crew or cargo while a flight
 * card runs. The constructors fill validParts, Init derives the accepted token kinds from them,
 * and taps or drags then power the ship at once while the same entries are recorded in an event.
 * Accept sends that event, Reject undoes the powering and sends an empty one. ProcessGameEvent
 * checks the event that arrives against the ship, applies it and pops the state. The derived
 * states for engines, guns, enemies and projectiles choose the tiles, the texts and the sounds and
 * leave this path as it is.
 */
#include "KQFlightScenePoweringStates.h"

#include "KQAdventureCard.h"
#include "KQFlightAI.h"
#include "KQDialogBubble.h"
#include "KQFlightAvatar.h"
#include "KQFlightEvents.h"
#include "KQFlightLane.h"
#include "KQFlightSceneMessageStates.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQMissionDescription.h"
#include "KQShipPart.h"
#include "KQShipPartKinds.h"
#include "KQShipPartType.h"
#include "KQShipPlan.h"
#include "KQShipTokenManager.h"
#include "KQSounds.h"

#include "TEV/TEVAchievements.h"
#include "TEV/TEVArea.h"
#include "TEV/TEVLog.h"
#include "TEV/TEVStatusBar.h"
#include "TEV/TEVStringManager.h"

#include "s3eDebug.h"

#include <algorithm>

namespace KQ {

namespace {

// The strength by which tiles are ordered. Anything that is not a gun type is asked for its engine
// power, shields included; a null part or one without a type counts as 0.
float poweringSortValue(ShipPart* part)
{
    ShipPartType const* type = part ? part->getType(true) : nullptr;
    if (!type)
        return 0.0f;
    return type->IsGunType() ? part->GetGunPower() : part->GetEnginePower();
}

// No sound while a saved game replays.
bool soundsOn()
{
    GameSession* session = GetZUDezeSession();
    // With no session at all sounds are allowed; only a session that is loading silences them.
    return !session || !session->IsLoading();
}

}  // namespace

// Gives each token kind its place in the order: battery 10, crew 20, cargo 30, AnyToken 40. A
// value outside these four gets the same 20 as crew.
int FlightScene::PoweringState::AcceptedTokensComparator::Rank(Token::TokenType kind)
{
    switch (kind) {
    case Token::Battery:
        return 10;
    case Token::Crew:
        return 20;
    case Token::Cargo:
        return 30;
    case Token::AnyToken:
        return 40;
    }
    return 20;
}

// Delegates to the shorter constructor and fills the tiles afterwards, so the listener is
// registered before validParts holds anything. The tiles must not be null: sorting reads their
// slot index on a tie, and later loops call them unchecked.
FlightScene::PoweringState::PoweringState(FlightScene* scene, Kiln::WeakPtr<Player> who,
                                          std::vector<Ptr<ShipPart>> valid)
    : PoweringState(scene, who)
{
    validParts = std::move(valid);
    SortValidParts(validParts);
}

// Leaves validParts empty for the derived class to fill in its own constructor body, which must
// happen before Init runs.
FlightScene::PoweringState::PoweringState(FlightScene* scene, Kiln::WeakPtr<Player> who)
    : VisualState(scene), player(who), dragListener(new TokenDragGestureListener(this))
{
    RegisterGesturesListener(dragListener.Get());
}

FlightScene::PoweringState::~PoweringState() = default;

// Null once the player is gone or while he has no ship, so the methods here test the result before
// they use it.
Ship* FlightScene::PoweringState::ship() const
{
    return player ? player->ship.Get() : nullptr;
}

// Strongest first, equal strength by lower slot index. Powers 1, 2, 2 in slots 3, 7, 5 give the
// slot order 5, 7, 3. The order matters beyond looks: TapTokenTile powers the first tile that
// fits, and TutorialChoice takes the front one.
void FlightScene::PoweringState::SortValidParts(std::vector<Ptr<ShipPart>>& parts)
{
    std::stable_sort(parts.begin(), parts.end(), [](Ptr<ShipPart> const& a, Ptr<ShipPart> const& b) {
        float const pa = poweringSortValue(a.Get());
        float const pb = poweringSortValue(b.Get());
        if (pa != pb)
            return pa > pb;
        return a->GetSlotIndex() < b->GetSlotIndex();
    });
}

// Compares by identity, so another tile of the same type does not count. Null is never valid.
bool FlightScene::PoweringState::IsValid(ShipPart* part) const
{
    return part && std::any_of(validParts.begin(), validParts.end(),
                               [part](Ptr<ShipPart> const& valid) { return valid.Get() == part; });
}

// Here the part is the source and not the tile to be powered: true when some token lying on it
// could power some tile of validParts. Tiles that are already powered are not left out, and
// neither are tokens already in use.
bool FlightScene::PoweringState::IsThereValidPartToBePowered(ShipPart* part) const
{
    Ship* own = ship();
    if (!part || !own)
        return false;
    for (Ptr<Token> const& token : own->GetTokenManager()->GetTokensByPart(part, Token::AnyToken))
        for (Ptr<ShipPart> const& valid : validParts)
            if (token->IsPowerableByMe(own, valid.Get(), UseStateNormal))
                return true;
    return false;
}

// The union of the kinds the valid tiles take under the current useState. It is called from Init
// because derived constructors still add tiles and change useState after the base constructor has
// run; a set built there would miss both.
void FlightScene::PoweringState::fillAcceptedTokens()
{
    acceptedTokens.clear();
    for (Ptr<ShipPart> const& valid : validParts)
        if (ShipPartType const* type = valid->getType(true))
            for (Token::TokenType kind : type->GetAcceptedTokens(useState))
                acceptedTokens.insert(kind);
}

void FlightScene::PoweringState::Init()
{
    VisualState::Init();
    SwitchPlayerControl(player);
    fillAcceptedTokens();
    // Only the device whose own person chooses gets an event. Everywhere else it stays null, and
    // taps, drags, Accept and Reject all test for it, so a watcher or an AI's turn cannot change
    // the ship through them.
    if (IsThisAndHumanPlayer(player)) {
        event = new EventFlightTilesPowered;
        event->actingPlayer.value = player->GetID().value;
        if (scene)
            scene->SetView(true, ship(), true);
    }
}

bool FlightScene::PoweringState::IsInteractive()
{
    return InteractiveUnlessLiveAutopilot();
}

// Switching off only passes the call on and refreshes the dialogue. Switching on also decides what
// the chooser may touch: valid tiles take taps, tokens that could power one of them take drags,
// and their slots take taps and swipes.
void FlightScene::PoweringState::SetStateUI(bool on)
{
    VisualState::SetStateUI(on);
    UpdateDialogue();
    if (!on || !scene)
        return;
    if (IsThisAndHumanPlayer(player)) {
        if (Ship* own = ship()) {
            for (Ptr<ShipPart> const& valid : validParts)
                valid->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
            // A ship without a plan gives a cell count of 0, so the loop is passed over.
            for (int index = 0; index < int(own->plan ? own->plan->width * own->plan->height : 0); ++index) {
                Ptr<ShipSlot> slot = own->GetSlot(index);
                if (!slot || !IsThereValidPartToBePowered(slot->GetPart().Get()))
                    continue;
                for (Ptr<Token> const& token :
                     own->GetTokenManager()->GetTokensByPart(slot->GetPart(), Token::AnyToken))
                    token->SetAcceptingEvent(Kiln::DragGestureEvent::CLASS_NAME);
                // The swipe is taken here only to be swallowed: ProcessEvent answers true for a
                // swipe on a slot and does nothing more with it.
                slot->SetAcceptingEvent(Kiln::SwipeGestureEvent::CLASS_NAME);
                slot->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
            }
        }
        HighlightMyShipParts();
        // The avatar is made to pulse only while some valid tile is still unpowered.
        if (poweredCount < int32_t(validParts.size()))
            MakeMyAvatarPulsing();
    } else {
        MakeZoomOutBtnPulsing();
    }
}

// Three cases in a fixed order. A valid tile that is powered is lit in any event. During a drag
// the only others lit are the tiles the dragged token can power. Otherwise the sources are lit,
// the tiles with an unused token of an accepted kind that can power something, until the count of
// powered tiles reaches that of the valid ones.
bool FlightScene::PoweringState::HighlightCondition(Ptr<ShipPart> part)
{
    Ship* own = ship();
    if (!own || !part)
        return false;
    if (IsValid(part.Get()) && own->IsPartPowered(part.Get()))
        return true;
    if (isDragging) {
        Token* dragged = dragListener ? dragListener->GetDraggedToken() : nullptr;
        return dragged && IsValid(part.Get()) && dragged->IsPowerableByMe(own, part.Get(), useState);
    }
    if (poweredCount >= int32_t(validParts.size()))
        return false;
    for (Token::TokenType kind : acceptedTokens)
        if (!own->GetTokenManager()->GetUnusedTokensByPart(part, kind).empty())
            return IsThereValidPartToBePowered(part.Get());
    return false;
}

// All kinds share one sound name; a battery and the other kinds differ only in the call and the
// numbers passed with it.
void FlightScene::PoweringState::PlayPickSound(Token* token) const
{
    if (!token || !soundsOn())
        return;
    if (token->kind == Token::Battery)
        Sounds::PlayDelayedIfAny("FlightPickBattery", 0.0f, 1.0f);
    else if (Sounds* sounds = Sounds::GetIfAny())
        sounds->Play("FlightPickBattery", 0.4f, false);
}

// Starts a drag only on a token, with a DragStart gesture, while the choice is open and no other
// drag runs. The token is marked for removal as soon as it is lifted, and each way a drag can end
// has to settle that mark.
bool FlightScene::PoweringState::TokenDragGestureListener::OnDragStart(TEV::Component* target,
                                                                       const Kiln::GestureEvent* gesture)
{
    auto* token = dynamic_cast<Token*>(target);
    Ship* own = state ? state->ship() : nullptr;
    FlightScene* scene = state ? state->GetScene() : nullptr;
    if (!token || !own || !scene || state->done || !state->event || state->isDragging || !gesture ||
        !gesture->Is(Kiln::DragStartGestureEvent::CLASS_NAME))
        return false;
    // A token that already carries the removal mark is refused, so one token cannot be spent on
    // two tiles.
    if (own->IsTokenToRemove(Ptr<Token>(token)) || !state->acceptedTokens.count(token->kind))
        return false;
    // The cast is unchecked and relies on the Is test above having passed.
    auto const* start = static_cast<const Kiln::DragStartGestureEvent*>(gesture);
    state->PlayPickSound(token);
    own->AddTokenToRemove(Ptr<Token>(token), true);
    draggedToken = token;
    if (Ptr<TEV::Area> const copy = CreateDraggedToken(token, start->x, start->y))
        scene->StartDrag(copy.Get(), start->x, start->y);
    // Set before the highlight is refreshed, since HighlightCondition chooses between sources and
    // targets by this flag.
    state->isDragging = true;
    state->HighlightMyShipParts();
    return true;
}

// Drops the token on the tile under the gesture's point. If that tile is valid, still unpowered
// and fits the token, it is powered; in every other case the token loses its removal mark and can
// be used again.
bool FlightScene::PoweringState::TokenDragGestureListener::OnDragEnd(TEV::Component*, const Kiln::GestureEvent* gesture)
{
    Ship* own = state ? state->ship() : nullptr;
    if (!own || !state->isDragging || !draggedToken)
        return false;
    // Stays null unless the gesture is a real DragEnd, so a drag that ends in another way falls
    // into the branch that gives the token back.
    ShipPart* part = nullptr;
    if (gesture && gesture->Is(Kiln::DragEndGestureEvent::CLASS_NAME)) {
        auto const* end = static_cast<const Kiln::DragEndGestureEvent*>(gesture);
        part = own->GetPartByWorldPos(end->x, end->y);
    }
    // An owning copy, so the token outlives the reset of draggedToken below.
    Ptr<Token> const token = draggedToken;
    if (part && state->event && state->IsValid(part) && !own->IsPartPowered(part) &&
        token->IsPowerableByMe(own, part, UseStateNormal)) {
        own->PowerPart(part, token.Get(), true);
        // The event has to mirror the ship step by step, because Accept sends it as it stands and
        // does not gather the powered tiles anew.
        state->event->PowerPart(int32_t(part->GetSlotIndex()), token.Get());
        ++state->poweredCount;
        state->UpdateDialogue();
        state->PlayPowerUpSound(part, 0);
    } else {
        own->ClearTokenToRemove(token, true);
    }
    draggedToken = nullptr;
    EndDraggedToken();
    // The flag goes down before the highlight is refreshed; the other way round the tiles would
    // still be lit for a token that is no longer dragged.
    state->isDragging = false;
    state->HighlightMyShipParts();
    return true;
}

// Ends a running drag as a failed drop does. Without a drag it returns at once, so OnPause may
// call it at any time. A missing ship only skips the mark; the drag itself is still cleared.
void FlightScene::PoweringState::TokenDragGestureListener::Cancel()
{
    Ship* own = state ? state->ship() : nullptr;
    if (!state || !state->isDragging)
        return;
    if (own && draggedToken)
        own->ClearTokenToRemove(draggedToken, true);
    draggedToken = nullptr;
    EndDraggedToken();
    state->isDragging = false;
    state->HighlightMyShipParts();
}

// A pause in the middle of a drag may never bring its end gesture, so the token is given back
// here.
void FlightScene::PoweringState::OnPause()
{
    if (dragListener)
        dragListener->Cancel();
}

// Treats the tapped tile as a source and spends one of its unused tokens on the first valid tile
// that is unpowered and takes it. As validParts is sorted, that is the strongest such tile.
// Returns true only if something was powered.
bool FlightScene::PoweringState::TapTokenTile(ShipPart* tile)
{
    Ship* own = ship();
    if (!own || !tile || done || !event)
        return false;
    bool first = true;
    for (Token::TokenType kind : acceptedTokens) {
        ShipTokenManager::Tokens tokens = own->GetTokenManager()->GetUnusedTokensByPart(Ptr<ShipPart>(tile), kind);
        if (tokens.empty()) {
            if (first)
                return false;
            continue;
        }
        first = false;
        // Cargo is spent from the lowest cargoType number up: goods of types 3, 1 and 2 offer type
        // 1 first. Equal types keep their order.
        if (kind == Token::Cargo)
            std::stable_sort(tokens.begin(), tokens.end(), [](Ptr<Token> const& a, Ptr<Token> const& b) {
                auto const* ca = dynamic_cast<TokenCargo const*>(a.Get());
                auto const* cb = dynamic_cast<TokenCargo const*>(b.Get());
                return (ca ? int(ca->cargoType) : 0) < (cb ? int(cb->cargoType) : 0);
            });
        // One token per kind is tried. If it fits no open tile, the loop goes on to the next kind
        // and not to the next token of this one.
        Ptr<Token> const token = tokens.front();
        for (Ptr<ShipPart> const& valid : validParts) {
            if (own->IsPartPowered(valid.Get()) || !token->IsPowerableByMe(own, valid.Get(), UseStateNormal))
                continue;
            own->PowerPart(valid.Get(), token.Get(), true);
            event->PowerPart(int32_t(valid->GetSlotIndex()), token.Get());
            ++poweredCount;
            UpdateDialogue();
            HighlightMyShipParts();
            PowerPartAnim(token.Get(), SlotCentre(tile), SlotCentre(valid.Get()));
            // The sound starts 200 ms into the picture's flight from tile to tile. After a drag
            // the delay is 0, since the player has carried the token there himself.
            PlayPowerUpSound(valid.Get(), 200);
            return true;
        }
    }
    return false;
}

// Takes the token back out of a powered tile. For an unpowered tile it returns false, and
// ProcessEvent then tries the same tile as a source of tokens.
bool FlightScene::PoweringState::TapPoweredTile(ShipPart* tile)
{
    Ship* own = ship();
    if (!own || !tile || done || !event || !own->IsPartPowered(tile))
        return false;
    if (soundsOn())
        Sounds::PlayDelayedIfAny("FlightUnpowerPart", 0.0f, 1.0f);
    // UnpowerPart hands back the token that was spent. Its removal mark must go as well, or
    // OnDragStart would go on refusing it.
    Ptr<Token> const token = own->UnpowerPart(tile);
    if (token)
        own->ClearTokenToRemove(token, true);
    event->UnpowerPart(int32_t(tile->GetSlotIndex()));
    --poweredCount;
    // The flight runs the other way, from the powered tile back to the tile the token belongs to.
    if (token)
        PowerPartAnim(token.Get(), SlotCentre(tile), SlotCentre(token->GetParentPart().Get()));
    UpdateDialogue();
    HighlightMyShipParts();
    return true;
}

CIwFVec2 FlightScene::PoweringState::SlotCentre(ShipPart* part) const
{
    return SlotCentre(ship(), part);
}

// Moves from the slot's pivot to its middle. A slot at x 100, 40 wide, with pivot 0.25 has its
// centre at 100 + (0.5 - 0.25) * 40 = 110; with pivot 0.5 it is x itself. Without a ship, part or
// slot the answer is (0, 0).
CIwFVec2 FlightScene::PoweringState::SlotCentre(Ship* own, ShipPart* part)
{
    Ptr<ShipSlot> const slot = own && part ? own->GetSlot(Ptr<ShipPart>(part)) : nullptr;
    if (!slot)
        return CIwFVec2(0.0f, 0.0f);
    CIwFVec2 const pivot = slot->GetPivot();
    return CIwFVec2(slot->GetX() + (0.5f - pivot.x) * slot->GetWidth(),
                    slot->GetY() + (0.5f - pivot.y) * slot->GetHeight());
}

void FlightScene::PoweringState::PowerPartAnim(Token* token, const CIwFVec2& from, const CIwFVec2& to)
{
    PowerPartAnim(ship(), token, from, to);
}

// Purely visual: a small picture is added to the ship and flies between two points given in the
// ship's own space. The powering itself is done by the caller. With a cell size of 100 the picture
// is 26 long and flies 20 above the slot centres.
void FlightScene::PoweringState::PowerPartAnim(Ship* own, Token* token, const CIwFVec2& from, const CIwFVec2& to)
{
    if (!token || !own)
        return;
    Ptr<TEV::Area> const picture = new TEV::Area(token->GetAnimImage().c_str(), TEV::Area::BG_IMAGE);
    picture->SetDrawLayer(2);
    picture->SetAnimLayer(2);
    // The size of the token it stands for, so that it stays inside the tiles it leaves and
    // reaches rather than spreading over their neighbours.
    float const size = own->cellSize * 0.26f;
    picture->SetSize(size, size);
    picture->SetPivot(0.5f, 0.5f);
    // It flies across the tiles' upper halves: the counts stand in their lower corners.
    float const lift = own->cellSize * 0.2f;
    own->Add(Ptr<TEV::Component>(picture.Get()), from.x, from.y - lift);
    // The colour and position tracks run side by side and must last equally long: 0.25 s to fade
    // in plus 0.25 s of waiting make the 0.5 s the flight takes, and then the picture vanishes in
    // a step of 0 s. If one duration is changed, the others have to follow.
    picture->SetModelAlpha(0);
    picture->BeginAnimation();
    picture->SetModelAlpha(255);
    picture->AddAnimationKeyframe(TEV::Component::ANIM_COLOR_HASH, 0.25f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE,
                                  false);
    picture->SetPosition(to.x, to.y - lift);
    picture->AddAnimationKeyframe(TEV::Component::ANIM_POSITION_HASH, 0.5f, Kiln::ANIM_EASE_QUAD_INOUT,
                                  Kiln::ANIM_EASE_QUAD_INOUT, false);
    // Once it arrives it is gone at once: the token's own picture takes over.
    picture->AddAnimationDelay(TEV::Component::ANIM_COLOR_HASH, 0.25f);
    picture->SetModelAlpha(0);
    picture->AddAnimationKeyframe(TEV::Component::ANIM_COLOR_HASH, 0.0f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE,
                                  false);
    picture->SetAnimationAutoRemoveCallback();
}

// The one way out for a choice made by hand. It does not pop the state; that happens when the
// event arrives in ProcessGameEvent.
void FlightScene::PoweringState::sendChoice(Ptr<EventFlightTilesPowered> choice)
{
    if (done || !choice || !player)
        return;
    // Closed before the event goes out, so a second tap on either bubble, or a late drag, finds
    // the choice already made and does nothing.
    done = true;
    answered = true;
    if (FlightAvatar* shown = avatar())
        shown->Hide();
    choice->actingPlayer.value = player->GetID().value;
    if (Game* game = GetZUDeze())
        game->SendEvent(Kiln::RefCountedPtr<Kiln::BaseEvent>(choice.Get()), player->GetID());
}

// Sends the choice at once or asks first. The question about the techie comes before the one about
// too few tiles, and only one of them is put, since both lead to DialogConfirmed.
void FlightScene::PoweringState::Accept()
{
    Ship* own = ship();
    if (done || !event || !own || !session)
        return;
    // A techie's battery still unused: the player is asked first.
    if (acceptedTokens.count(Token::Battery) && own->HasAlien(TokenCrew::CyanAlien, TokenCrew::Techie, true) &&
        own->GetTechieToken()) {
        session->SetSubState(
            new DialogMessageState(scene, this, scene->GetTechieWarningMsg(), DialogMessageState::YesNo), true);
        return;
    }
    // With a threshold of 0, no tile powered fails the test and brings up the warning, while a
    // single powered tile is sent without a question.
    if (poweredCount > warningThreshold) {
        sendChoice(event);
        return;
    }
    session->SetSubState(new DialogMessageState(scene, this, GetWarningMsg(), DialogMessageState::YesNo), true);
}

// Sends directly and does not go through Accept again, which would find the same conditions and
// ask once more.
void FlightScene::PoweringState::DialogConfirmed()
{
    sendChoice(event);
}

// Declines to power anything. The ship was changed while the player was choosing, so each tile is
// unpowered and each token freed before the answer goes out.
void FlightScene::PoweringState::Reject()
{
    Ship* own = ship();
    if (done || !event || !own)
        return;
    // On the tutorial's meteor card declining is not possible: the status bar flashes and the
    // choice stays open.
    if (IsTutorial() && scene && scene->currentCard && scene->currentCard->type == AdventureCard::Meteoric) {
        scene->FlashStatusBar();
        return;
    }
    for (auto const& [index, power] : event->poweredTiles) {
        (void)power;
        if (Ptr<ShipPart> part = own->GetPart(index))
            if (Ptr<Token> token = own->UnpowerPart(part.Get()))
                own->ClearTokenToRemove(token, true);
    }
    // Cleared only after the loop, which walks this very map.
    event->poweredTiles.clear();
    poweredCount = 0;
    // An event without entries is still an answer: it closes the state on arrival just as a full
    // one does.
    sendChoice(new EventFlightTilesPowered);
}

// The order of the tests matters: a running drag comes first, then swipes on slots, then the
// avatar's two bubbles, then the ship's slots and tiles. What none of them claims goes to the base
// class.
bool FlightScene::PoweringState::ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture)
{
    // A drag running takes every gesture; only its moves and its end reach the listener.
    if (isDragging) {
        if (gesture &&
            (gesture->Is(Kiln::DragMoveGestureEvent::CLASS_NAME) || gesture->Is(Kiln::DragEndGestureEvent::CLASS_NAME)))
            VisualState::ProcessEvent(target, gesture);
        return true;
    }
    if (gesture && gesture->Is(Kiln::SwipeGestureEvent::CLASS_NAME) && dynamic_cast<ShipSlot*>(target.Get()))
        return true;
    if (gesture && gesture->Is(Kiln::TapGestureEvent::CLASS_NAME) && IsThisAndHumanPlayer(player) && !done) {
        FlightAvatar* shown = avatar();
        if (shown && target && target.Get() == static_cast<TEV::Component*>(shown->GetMainBubble())) {
            if (Sounds* sounds = Sounds::GetIfAny())
                sounds->Button();
            Accept();
            return true;
        }
        if (shown && target && target.Get() == static_cast<TEV::Component*>(shown->GetSecondBubble())) {
            if (Sounds* sounds = Sounds::GetIfAny())
                sounds->Button();
            Reject();
            return true;
        }
        // A slot is only ever a source here, whereas a tap straight on a tile first tries to
        // unpower it.
        if (auto* slot = dynamic_cast<ShipSlot*>(target.Get())) {
            TapTokenTile(slot->GetPart().Get());
            return true;
        }
        if (auto* part = dynamic_cast<ShipPart*>(target.Get())) {
            if (!TapPoweredTile(part))
                TapTokenTile(part);
            return true;
        }
    }
    return VisualState::ProcessEvent(target, gesture);
}

// Acts only when the engine's player is this state's own, has an AI and has not answered. The
// state stays open here; done is set when the powering event arrives.
int FlightScene::PoweringState::ProcessPlayer(Ptr<TEV::Player> engine)
{
    auto* who = dynamic_cast<Player*>(engine.Get());
    if (!who || who != player.Get() || !who->HasAI() || !who->flightAI || done)
        return 0;
    who->flightAI->ChargeParts(validParts);
    return 0;
}

// Turns an event into pairs of tile and token without touching the ship. Entries that do not fit
// the ship as it is are left out with a trace line and the rest still count, so a partly wrong
// event is applied in part.
std::vector<std::pair<Ptr<ShipPart>, Ptr<Token>>> FlightScene::PoweringState::CheckedPowering(
    Ship& ship, const EventFlightTilesPowered& event, const std::vector<Ptr<ShipPart>>& valid)
{
    std::vector<std::pair<Ptr<ShipPart>, Ptr<Token>>> result;
    auto isValid = [&valid](ShipPart* part) {
        return std::any_of(valid.begin(), valid.end(), [part](Ptr<ShipPart> const& v) { return v.Get() == part; });
    };
    // A token is named by its tile; two entries on one tile take two of its tokens.
    std::vector<Token*> taken;
    // Looks for an unused token of the kind on the source tile; colour 0 accepts any cargo. The
    // ship is not changed during the check, so its unused list keeps offering the same token, and
    // the taken list must rule it out. If two entries name a tile with one battery, the first gets
    // it and the second is skipped.
    auto firstUntaken = [&](int source, Token::TokenType kind, int colour) -> Ptr<Token> {
        Ptr<ShipPart> const tile = ship.GetPart(source);
        if (!tile)
            return nullptr;
        for (Ptr<Token> const& token : ship.GetTokenManager()->GetUnusedTokensByPart(tile, kind)) {
            auto const* cargo = dynamic_cast<TokenCargo const*>(token.Get());
            if (colour != 0 && (!cargo || int(cargo->cargoType) != colour))
                continue;
            if (std::find(taken.begin(), taken.end(), token.Get()) == taken.end())
                return token;
        }
        return nullptr;
    };
    auto take = [&](int index, int source, Token::TokenType kind, int colour) {
        Ptr<ShipPart> const part = ship.GetPart(index);
        if (!part || !isValid(part.Get())) {
            S3E_TRACE("GAME", "Powering entry for cell %d names no tile that may be powered; skipped", index);
            return;
        }
        // No error and no trace: on the choosing device the tiles were powered during the choice,
        // and the event only confirms them.
        if (ship.IsPartPowered(part.Get()))
            return;
        Ptr<Token> const token = firstUntaken(source, kind, colour);
        if (!token || !token->IsPowerableByMe(&ship, part.Get(), UseStateNormal)) {
            S3E_TRACE("GAME", "Powering entry for cell %d: no token on cell %d can power it; skipped", index, source);
            return;
        }
        taken.push_back(token.Get());
        result.emplace_back(part, token);
    };
    // An old event names a source cell for each tile and no kind, so its entries are read as
    // batteries.
    if (event.IsOld()) {
        for (auto const& [index, source] : event.oldPoweredTiles)
            take(index, source, Token::Battery, 0);
        return result;
    }
    for (auto const& [index, power] : event.poweredTiles) {
        // The kind comes as a number from the event, so its range is tested before it is turned
        // into a TokenType.
        if (power.tokenKind < Token::Crew || power.tokenKind > Token::Cargo) {
            S3E_TRACE("GAME", "Powering entry for cell %d names token kind %d; skipped", index, int(power.tokenKind));
            continue;
        }
        take(index, power.sourceSlot, Token::TokenType(power.tokenKind),
             power.tokenKind == Token::Cargo ? power.cargoColour : 0);
    }
    return result;
}

// Applies the choice wherever it was made. An event of another type or for another player leaves
// the state as it was.
void FlightScene::PoweringState::ProcessGameEvent(Ptr<TEV::BaseGameEvent> received)
{
    VisualState::ProcessGameEvent(received);
    auto* powered = dynamic_cast<EventFlightTilesPowered*>(received.Get());
    if (!powered || !player || int32_t(powered->actingPlayer.value) != int32_t(player->GetID().value))
        return;
    // The test is on applied and not on done: on the choosing device done was already set by
    // sendChoice, and testing it would throw away the player's own event.
    if (applied) {
        S3E_TRACE("GAME", "A second powering of player %d is ignored", int(player->GetID().value));
        return;
    }
    applied = true;
    PlayerProceeded(player.Get());
    if (Ship* own = ship()) {
        for (auto const& [part, token] : CheckedPowering(*own, *powered, validParts))
            own->PowerPart(part.Get(), token.Get(), false);
        // Must follow the powering, since it counts by what the tiles hold now.
        reportBatteries(*own, *powered);
    }
    poweredCount = int32_t(powered->IsOld() ? powered->oldPoweredTiles.size() : powered->poweredTiles.size());
    // Set before the dialogue is refreshed, because the texts depend on it: the final value
    // replaces the question mark, and the engine state writes its log entry only once done is
    // true.
    done = true;
    answered = true;
    UpdateDialogue();
    if (session)
        session->SwitchBackState(true);
}

// Counts towards the achievement only for this device's own player, and not in pass and play,
// where several people share the device.
void FlightScene::PoweringState::reportBatteries(Ship& own, const EventFlightTilesPowered& powered) const
{
    GameSession* game = GetZUDezeSession();
    MissionDescription const* mission = GetRunningMissionDescription();
    if (!game || game->GetThisPlayer().Get() != static_cast<Kiln::Player*>(player.Get()) ||
        (mission && mission->isPassAndPlay))
        return;
    // The entries that now hold a battery: on this device the choice was powered while it
    // was made, so the applied event itself adds nothing.
    auto batteryPowered = [&](int index) {
        // Looks at the token really in the tile, so an entry that was skipped while checking is
        // not counted.
        Ptr<ShipPart> const part = own.GetPart(index);
        Token const* token = part && IsValid(part.Get()) ? own.GetPowerTokenFromPoweredPart(part.Get()) : nullptr;
        return token && token->kind == Token::Battery;
    };
    int32_t batteries = 0;
    if (powered.IsOld()) {
        // The comma expression only marks source as used; its value is the bool on the right,
        // which adds 1 or 0.
        for (auto const& [index, source] : powered.oldPoweredTiles)
            batteries += ((void)source, batteryPowered(index));
    } else {
        // Three entries, two with batteries and one with cargo, report 2, provided the tiles hold
        // them.
        for (auto const& [index, power] : powered.poweredTiles)
            batteries += power.tokenKind == Token::Battery && batteryPowered(index);
    }
    if (batteries == 0)
        return;
    if (TEV::Achievements* achievements = TEV::GetAchievements())
        if (Ptr<TEV::Achievement> const used = achievements->GetAchievement("exp_5_batteries"))
            used->SetObjectivesAttempt(batteries);
}

// Silent here; the derived states give each kind of tile its sound.
void FlightScene::PoweringState::PlayPowerUpSound(ShipPart*, int) const {}

// Null when the scene, its lane or the player is missing, so callers test the result before
// showing anything.
FlightAvatar* FlightScene::PoweringState::avatar() const
{
    return scene && scene->lane && player ? scene->lane->GetAvatarByPlayer(player.Get()) : nullptr;
}

// A catapult replaces the given sound by one that depends on its load. The load is read from the
// powered tile, so this must be called after PowerPart; a catapult with nothing in it stays
// silent.
void FlightScene::PoweringState::playPoweredGunSound(ShipPart* part, int delayMs, const char* otherSound) const
{
    if (!soundsOn() || !part)
        return;
    const char* sound = otherSound;
    if (IsOfNamedType(part, ShipPartTypeManager::Catapult)) {
        Ship* own = ship();
        Token const* load = own ? own->GetPowerTokenFromPoweredPart(part) : nullptr;
        if (!load)
            return;
        sound = load->kind == Token::Cargo ? "FlightPowerUpCatapultCargo" : "FlightPowerUpCatapultCrew";
    }
    Sounds::PlayDelayedIfAny(sound, float(delayMs), 1.0f);
}

// Serves the chooser, the watchers and the finished state with one layout. For range 2-6 and value
// 4 the chooser reads "(2-6) 4", a watcher "(2-6) ?", and once the choice is done both read just
// "4", each followed by the icon.
void FlightScene::PoweringState::updateRangeDialogue(const char* allPoweredKey, const char* choosingKey,
                                                     const char* otherKey, const Kiln::String& range,
                                                     const Kiln::String& value, const char* icon)
{
    if (!scene || !player)
        return;
    bool const local = IsThisAndHumanPlayer(player);
    // There is no status text for the chooser once he is done; the bar is cleared for him at the
    // end instead.
    if (local && !done) {
        setStatus(scene->flightString(allPowered() ? allPoweredKey : choosingKey),
                  session ? dynamic_cast<Player*>(session->GetThisPlayer().Get()) : nullptr);
    } else if (!local) {
        setStatus(scene->strings ? scene->strings->Msg(otherKey, player.Get()) : Kiln::String(), player.Get());
    }
    if (FlightAvatar* shown = avatar()) {
        shown->Clear();
        if (!range.isEmpty() && !done)
            shown->AppendText(Kiln::String::Format("<div c='AAAAAA'>(%s)</div>", range.c_str()), true);
        shown->AppendText(local || done ? Kiln::String::Format(" %s", value.c_str()) : Kiln::String(" ?"), true);
        shown->AppendText(" ", true);
        shown->AppendIcon(icon, true, false);
        // Only the person still choosing here gets the accept bubble; for the others the avatar is
        // merely shown.
        if (!local || done) {
            shown->Show();
        } else {
            shown->ShowAccept(true);
            pulseAccept(*shown);
        }
    }
    if (local && done && scene->statusBar)
        scene->statusBar->Clear();
}

void FlightScene::PoweringState::setStatus(const Kiln::String& text, Player* about)
{
    if (scene && scene->statusBar)
        scene->statusBar->SetLabel(text, about);
}

// The plain form offers accepting and sets no text. It does nothing for watchers or after the
// choice, so states with more to show override it.
void FlightScene::PoweringState::UpdateDialogue()
{
    if (done || !IsThisAndHumanPlayer(player))
        return;
    if (FlightAvatar* shown = avatar()) {
        shown->ShowAccept(true);
        pulseAccept(*shown);
    }
}

void FlightScene::PoweringState::pulseAccept(FlightAvatar& shown) const
{
    // Once every tile that can be powered is, accepting is all that is left to do.
    if (DialogBubble* bubble = shown.GetMainBubble())
        bubble->SetVisualState(TEV::Component::VS_PULSING, poweredCount < int32_t(validParts.size()));
}

// ---- Double engines ----

FlightScene::PowerEnginesState::PowerEnginesState(FlightScene* scene, Kiln::WeakPtr<Player> who)
    : PoweringState(scene, who)
{
    if (scene)
        scene->SetView(false, nullptr, true);
    Ship* own = ship();
    // May be null when the type is not known; then no tile matches and the list stays empty.
    ShipPartType const* doubleEngine = ShipPartTypeManager::GetNamedIfAny(ShipPartTypeManager::EngineDouble);
    if (own && own->plan) {
        for (int index = 0; index < int(own->plan->width * own->plan->height); ++index) {
            Ptr<ShipPart> const part = own->GetPart(index);
            if (part && doubleEngine && part->getType(true) == doubleEngine)
                validParts.push_back(part);
        }
        SortValidParts(validParts);
        // The lowest and highest engine power the ship can reach, shown as the range in the
        // bubble.
        enginesRange = own->GetEnginesMinMax();
    }
    // In open space a ship that may end with no speed at all must not be sent on without a
    // question: threshold 0 makes Accept show the warning when no engine has been powered.
    if (scene && scene->currentCard && scene->currentCard->type == AdventureCard::OpenSpace && enginesRange.first == 0)
        warningThreshold = 0;
}

void FlightScene::PowerEnginesState::PlayPowerUpSound(ShipPart*, int delayMs) const
{
    if (soundsOn())
        Sounds::PlayDelayedIfAny("FlightPowerUpEngine", float(delayMs), 1.0f);
}

Kiln::String FlightScene::PowerEnginesState::GetWarningMsg()
{
    // Without a scene there is no string table, and the key itself is returned.
    return scene ? scene->flightString("zero_speed_openspace_warning") : Kiln::String("zero_speed_openspace_warning");
}

void FlightScene::PowerEnginesState::UpdateDialogue()
{
    Ship* own = ship();
    if (!scene || !own || !player)
        return;
    int32_t const power = own->GetEnginesPower(false);
    // A range is given only when there is something to decide; with equal ends it stays empty and
    // the brackets are left out.
    Kiln::String const range = enginesRange.first != enginesRange.second
                                   ? Kiln::String::Format("%d-%d", int(enginesRange.first), int(enginesRange.second))
                                   : Kiln::String();
    updateRangeDialogue("stat_tap_ok_to_continue", "stat_drag_battery_to_engine_or_ok", "stat_p_power_engine", range,
                        Kiln::String::Format("%d", int(power)), "flightScene/dialog_engine.png");
    // In a combat zone the engines only measure the ships: nobody flies, nothing to log.
    if (done && !logged && !scene->combatZoneMark && GetZUDezeSession() && GetZUDezeSession()->log && scene->strings) {
        // The dialogue is refreshed many times, also when the state's UI is switched, so the flag
        // keeps the move from being logged again.
        logged = true;
        // Three entries: no power at all, power without any powered tile, and power with the
        // number of powered tiles named.
        if (power == 0)
            GetZUDezeSession()->log->AddEntry(scene->strings->Msg("not_energy_move", player.Get()));
        else if (poweredCount == 0)
            GetZUDezeSession()->log->AddEntry(scene->strings->Msg("move", player.Get(), int(power)));
        else
            GetZUDezeSession()->log->AddEntry(
                scene->strings->Msg("energy_move", player.Get(), int(poweredCount), int(power)));
    }
}

// ---- Guns ----

namespace {

// The ship's powerable guns (catapults among them), in grid order.
std::vector<Ptr<ShipPart>> powerableGuns(Ship* ship)
{
    std::vector<Ptr<ShipPart>> guns;
    if (!ship || !ship->plan)
        return guns;
    for (int index = 0; index < int(ship->plan->width * ship->plan->height); ++index) {
        Ptr<ShipPart> const part = ship->GetPart(index);
        ShipPartType const* type = part ? part->getType(true) : nullptr;
        if (type && type->IsGunType() && type->IsPowerable())
            guns.push_back(part);
    }
    return guns;
}

}  // namespace

FlightScene::PowerCannonsState::PowerCannonsState(FlightScene* scene, Kiln::WeakPtr<Player> who)
    : PoweringState(scene, who)
{
    Ship* own = ship();
    // Replaces the empty list the base constructor left; powerableGuns returns grid order, so it
    // still has to be sorted.
    validParts = powerableGuns(own);
    if (own)
        cannonsRange = own->GetCannonsMinMax();
    SortValidParts(validParts);
}

void FlightScene::PowerCannonsState::PlayPowerUpSound(ShipPart* part, int delayMs) const
{
    playPoweredGunSound(part, delayMs, "FlightPowerUpGun");
}

void FlightScene::PowerCannonsState::UpdateDialogue()
{
    Ship* own = ship();
    if (!scene || !own || !player)
        return;
    // Firepower is a float, unlike engine power, so the ends go through FormatFloat and not
    // through a %d format.
    Kiln::String range;
    if (cannonsRange.first != cannonsRange.second) {
        range = FormatFloat(cannonsRange.first);
        range.Append(Kiln::String("-"));
        range.Append(FormatFloat(cannonsRange.second));
    }
    updateRangeDialogue("stat_tap_ok_to_continue", "stat_drag_battery_to_gun_or_ok", "stat_p_powering_cannons", range,
                        FormatFloat(own->GetCannonsPower()), "flightScene/dialog_gun.png");
}

// The tiles and the range come from the plain gun state; only the enemy's strength is added, which
// the dialogue compares with the firepower.
FlightScene::EnemyCombatPowerCannonsState::EnemyCombatPowerCannonsState(FlightScene* scene, Kiln::WeakPtr<Player> who,
                                                                        int32_t strength)
    : PowerCannonsState(scene, who), enemyStrength(strength)
{
}

// Shows how the fight stands at the moment. Against strength 5, a firepower of 4.5 shows the loss
// icon alone, 5 adds the tie icon and 6 the win icon. The texts and bubbles follow the same
// comparison, so it has to be called after every change of powering.
void FlightScene::EnemyCombatPowerCannonsState::UpdateDialogue()
{
    Ship* own = ship();
    if (!scene || !own || !player)
        return;
    bool const local = IsThisAndHumanPlayer(player);
    float const firepower = own->GetCannonsPower();
    float const strength = float(enemyStrength);
    if (!local) {
        setStatus(scene->strings ? scene->strings->Msg("stat_p_powering_cannons", player.Get()) : Kiln::String(),
                  player.Get());
    } else if (!done) {
        Player* here = session ? dynamic_cast<Player*>(session->GetThisPlayer().Get()) : nullptr;
        if (allPowered() || firepower > strength)
            setStatus(scene->flightString("stat_confirm_or_cancel"), here);
        else
            setStatus(scene->strings
                          ? scene->strings->Msg("stat_drag_battery_to_gun_for_strength_or_cancel", int(enemyStrength))
                          : Kiln::String(),
                      here);
    }
    if (FlightAvatar* shown = avatar()) {
        shown->Clear();
        shown->AppendText(FormatFloat(firepower), true);
        shown->AppendText(" ", true);
        shown->AppendIcon("flightScene/dialog_gun.png", true, false);
        shown->AppendIcon("flightScene/dialog_fight_loss.png", false, false);
        if (firepower > strength)
            shown->AppendIcon("flightScene/dialog_fight_win.png", true, false);
        else if (firepower == strength)
            shown->AppendIcon("flightScene/dialog_fight_tie.png", true, false);
        // A tie already passes true to the bubbles, while the status text asks to confirm only
        // above the enemy's strength or with every tile powered.
        if (local && !done) {
            shown->ShowRejectAccept(firepower >= strength);
            // Winning already, or nothing left to power: accepting is what is left to do.
            if (DialogBubble* bubble = shown->GetMainBubble())
                bubble->SetVisualState(TEV::Component::VS_PULSING, !(firepower > strength || allPowered()));
        }
    }
    if (local && done && scene->statusBar)
        scene->statusBar->Clear();
}

// ---- Against a projectile ----

FlightScene::ProjectileDefensePoweringState::ProjectileDefensePoweringState(
    FlightScene* scene, Kiln::WeakPtr<Player> who, std::vector<Ptr<ShipPart>> valid, bool shield, bool meteor,
    Ptr<ShipSlot> slot, const Kiln::String& remaining, char projectile)
    : PoweringState(scene, who, std::move(valid)),
      isShield(shield),
      isMeteor(meteor),
      hitSlot(std::move(slot)),
      remainingProjectiles(remaining)
{
    // Has to be set before Init, where fillAcceptedTokens asks each tile type what it takes under
    // this use.
    useState = UseState(1);
    // Every projectile of a series, the last one too: the texts follow the tiles, and the
    // catapults face where this one comes from.
    for (Ptr<ShipPart> const& part : validParts) {
        // Catapults are tested first because they count as gun types too; otherwise one would also
        // set hasDoubleGun and the wrong icon and text would be chosen.
        if (IsOfNamedType(part.Get(), ShipPartTypeManager::Catapult)) {
            hasCatapult = true;
            if (auto* catapult = dynamic_cast<ShipPartCatapult*>(part.Get()))
                catapult->RotateAgainstProjectile(projectile);
        } else if (ShipPartType const* type = part->getType(true); type && type->IsGunType()) {
            hasDoubleGun = true;
        }
    }
}

FlightScene::ProjectileDefensePoweringState::~ProjectileDefensePoweringState() = default;

void FlightScene::ProjectileDefensePoweringState::PlayPowerUpSound(ShipPart* part, int delayMs) const
{
    // The shield sound is only the fallback: a catapult among the tiles still gets the sound of
    // its load.
    playPoweredGunSound(part, delayMs, isShield ? "FlightPowerUpShield" : "FlightPowerUpGun");
}

// Builds a fixed answer with at most one entry: the first valid tile, powered by a battery. The
// map key is the same on each pass, so the last battery tile in grid order wins: with unused
// batteries on cells 12 and 30 the source is 30. Without a battery or a valid tile the choice is
// empty, which still answers.
Ptr<EventFlightTilesPowered> FlightScene::ProjectileDefensePoweringState::TutorialChoice() const
{
    Ptr<EventFlightTilesPowered> choice = new EventFlightTilesPowered;
    if (player)
        choice->actingPlayer.value = player->GetID().value;
    Ship* own = ship();
    if (!own || !own->plan || validParts.empty())
        return choice;
    for (int index = 0; index < int(own->plan->width * own->plan->height); ++index) {
        Ptr<ShipPart> const part = own->GetPart(index);
        ShipPartType const* type = part ? part->getType(true) : nullptr;
        if (!type || !type->IsBatteryType())
            continue;
        if (!own->GetTokenManager()->GetUnusedTokensByPart(part, Token::Battery).empty())
            choice->poweredTiles[int32_t(validParts.front()->GetSlotIndex())] =
                EventFlightTilesPowered::PowerInfo{index, int32_t(Token::Battery), 0};
    }
    return choice;
}

int FlightScene::ProjectileDefensePoweringState::ProcessPlayer(Ptr<TEV::Player> engine)
{
    auto* who = dynamic_cast<Player*>(engine.Get());
    if (!who || who != player.Get() || !who->HasAI() || done)
        return 0;
    // In the tutorial the answer is fixed, so this comes before the test for flightAI and does not
    // need one.
    if (IsTutorial()) {
        if (Game* game = GetZUDeze())
            game->SendEvent(Kiln::RefCountedPtr<Kiln::BaseEvent>(TutorialChoice().Get()), who->GetID());
        return 0;
    }
    // The AI is told more here than in the base state: where the hit lands, what is still to come
    // and whether it is a meteor.
    if (who->flightAI)
        who->flightAI->ChargePartsProjectileDefense(validParts, hitSlot, remainingProjectiles, isMeteor);
    return 0;
}

// Watchers, and the chooser once he is done, get only a status line; their avatar is left alone.
// While choosing, the icons show what the tiles can do next to what happens if they are not used.
void FlightScene::ProjectileDefensePoweringState::UpdateDialogue()
{
    if (!scene || !player)
        return;
    bool const local = IsThisAndHumanPlayer(player);
    if (!local || done) {
        char const* key = isShield ? "stat_p_power_shield_meteors" : "stat_p_power_cannon_meteors";
        setStatus(scene->strings ? scene->strings->Msg(key, player.Get()) : Kiln::String(), player.Get());
        return;
    }
    FlightAvatar* shown = avatar();
    if (shown) {
        shown->Clear();
        if (isShield)
            shown->AppendIcon("flightScene/dialog_deflect.png", true, false);
        else if (hasDoubleGun)
            shown->AppendIcon("flightScene/dialog_blast_meteor_double.png", true, false);
        else if (hasCatapult)
            shown->AppendIcon("flightScene/dialog_blast_meteor_catapult.png", true, false);
        shown->AppendIcon(isMeteor ? "flightScene/dialog_hit_part.png" : "flightScene/dialog_hit_part_shot.png", false,
                          false);
    }
    char const* key = "stat_drag_battery_to_gun_or_get_hit";
    // The first match wins, so the tutorial's text for guns stays even after a tile is powered.
    // Then comes success, worded for a shot, a shield against a meteor or a gun against a meteor,
    // and last the prompts by kind of tile. Guns without a catapult keep the default text.
    if (IsTutorial() && !isShield)
        key = "tutorial_stat_power_double_gun";
    else if (poweredCount > 0)
        key = !isMeteor  ? "stat_shot_succ_deflected"
              : isShield ? "stat_meteor_succ_deflected"
                         : "stat_meteor_succ_destroyed";
    else if (isShield)
        key = "stat_drag_battery_to_shield_or_get_hit";
    else if (hasDoubleGun && hasCatapult)
        key = "stat_power_gun_or_catapult_or_get_hit";
    else if (hasCatapult)
        key = "stat_power_catapult_or_get_hit";
    setStatus(scene->flightString(key), session ? dynamic_cast<Player*>(session->GetThisPlayer().Get()) : nullptr);
    if (shown) {
        // Unlike the engine and gun states, a single powered tile is enough here, so both bubbles
        // depend on the count being above 0 and not on all tiles being used.
        shown->ShowRejectAccept(poweredCount > 0);
        // One tile powered holds the projectile off: accepting is what is left to do.
        if (DialogBubble* bubble = shown->GetMainBubble())
            bubble->SetVisualState(TEV::Component::VS_PULSING, poweredCount == 0);
    }
}

}  // namespace KQ
