/*
 * Works out which tiles a ship loses to a hit, lets its player choose which remaining piece to
 * keep, and breaks off the rest. ShipBreakingState computes the damage once in its constructor and
 * then moves through its steps in OneStep. When the result leaves a choice open, it pushes
 * PickShipPieceState with a copy of the results, reads the kept piece back afterwards, waits and
 * breaks the tiles. PickShipPieceState only previews the losses by tinting; its answer travels as
 * an EventFlightLostParts and takes effect when that event is received. A piece index coming from
 * a choice is checked against the list of pieces before it is used.
 */
#include "KQFlightSceneBreakingStates.h"

#include "KQFlightSceneInfoPanel.h"

#include "KQFlightAI.h"
#include "KQDialogBubble.h"
#include "KQFlightAvatar.h"
#include "KQFlightEvents.h"
#include "KQFlightLane.h"
#include "KQFlightSceneMessageStates.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQShipPart.h"
#include "KQShipPartType.h"
#include "KQShipTokenManager.h"
#include "KQSounds.h"
#include "KQTokens.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVStatusBar.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include "s3eDebug.h"

#include <algorithm>

namespace KQ {

namespace {

// A null slot counts as not being of the type, so callers can pass slots without checking them
// first.
bool isNamed(ShipSlot const* slot, ShipPartTypeManager::Named which)
{
    return slot && IsOfNamedType(slot->HeldPart(), which);
}

bool containsSlot(std::vector<Ptr<ShipSlot>> const& slots, ShipSlot const* slot)
{
    return std::any_of(slots.begin(), slots.end(), [slot](Ptr<ShipSlot> const& s) { return s.Get() == slot; });
}

// Whether the life-support type keeps the alien kind alive.
bool supports(ShipPartTypeManager::Named support, TokenCrew::CrewType alien)
{
    using M = ShipPartTypeManager;
    // The combined types serve two kinds: AlienSpecGun is accepted for both PurpleAlien and
    // CyanAlien. A crew type not listed here gives false, which keeps it out of the alien preview
    // in MarkAliensToBeRemoved.
    switch (alien) {
    case TokenCrew::PurpleAlien:
        return support == M::AlienGun || support == M::AlienSpecGun;
    case TokenCrew::BrownAlien:
        return support == M::AlienEngine || support == M::AlienSpecEngine;
    case TokenCrew::CyanAlien:
        return support == M::AlienSpec || support == M::AlienSpecGun || support == M::AlienSpecEngine;
    default:
        return false;
    }
}

// The named life-support type of the slot's tile, or NamedCount.
ShipPartTypeManager::Named lifeSupportOf(ShipSlot const* slot)
{
    using M = ShipPartTypeManager;
    for (M::Named n : {M::AlienGun, M::AlienSpecGun, M::AlienEngine, M::AlienSpecEngine, M::AlienSpec})
        if (isNamed(slot, n))
            return n;
    return M::NamedCount;
}

}  // namespace

// ---- ShipBreakingState ----

FlightScene::ShipBreakingState::ShipBreakingState(FlightScene* owner, Kiln::WeakPtr<Player> who, Ptr<ShipSlot> hitSlot,
                                                  bool damage, bool animated, bool log)
    : VisualState(owner), player(who), applyDamage(damage), animate(animated), logHit(log)
{
    Ship* ship = player ? player->ship.Get() : nullptr;
    // The damage is computed here and not at the moment of breaking, so the piece choice and
    // breakShip work from the same results. Without a ship or a hit slot the results stay as they
    // were default-constructed.
    if (ship && hitSlot)
        results = ship->BreakTheShip(hitSlot, owner ? owner->cardsLeft : 0);
    // Remembered separately because keepPiece overwrites results.keptPiece; this is the value it
    // falls back to for an index that names no piece.
    suggested = results.keptPiece;
    step = results.autoChoice ? Wait : Ask;
    if (!animate)
        return;
    // The time adds up tile by tile, since breakShip staggers the tiles instead of breaking them
    // together. Two plain destroyed tiles and one loose piece of three cells give five times
    // kTileSeconds.
    for (Ptr<ShipSlot> const& slot : results.destroyedSlots)
        animationTime += isNamed(slot.Get(), ShipPartTypeManager::Explosive) ? kExplosiveSeconds : kTileSeconds;
    for (size_t p = 0; p < results.pieces.size(); ++p)
        if (int32_t(p) != results.keptPiece)
            animationTime += kTileSeconds * float(results.pieces[p].cells.size());
}

FlightScene::ShipBreakingState::~ShipBreakingState() = default;

bool FlightScene::ShipBreakingState::IsPiece(const Ship::ShipBreakingResults& results, int32_t piece)
{
    // The sign is tested before the cast, because a negative index turned into size_t would become
    // a huge number. With two pieces, 0 and 1 pass while -1 and 2 fail; with no pieces nothing
    // passes.
    return piece >= 0 && size_t(piece) < results.pieces.size();
}

void FlightScene::ShipBreakingState::keepPiece(int32_t piece, const char* from)
{
    if (IsPiece(results, piece)) {
        results.keptPiece = piece;
        return;
    }
    // A damaged or foreign choice must not break off the whole ship or read past its pieces.
    S3E_TRACE("GAME", "The kept piece %d of %s names none of %d pieces; the suggested piece %d stays", int(piece), from,
              int(results.pieces.size()), int(suggested));
    results.keptPiece = suggested;
}

void FlightScene::ShipBreakingState::SetSelectedPiece(int32_t piece)
{
    // For a choice that is already known: the step jumps straight to Break, so neither the
    // question nor the start delay takes place.
    keepPiece(piece, "a known choice");
    step = Break;
}

void FlightScene::ShipBreakingState::OneStep(float)
{
    // Holds a reference for the length of the call, because switching back at the end may drop the
    // session's own reference while this method is still running.
    Ptr<ShipBreakingState> keep(this);
    switch (step) {
    case Ask:
        pickState = new PickShipPieceState(scene, player, results);
        // The step moves on before the sub-state is pushed, so the next step run here reads the
        // answer instead of asking again. pickState is a member so that the answer can still be
        // read after the sub-state has been popped.
        step = ReadChoice;
        if (session)
            session->SetSubState(pickState.Get(), true);
        return;
    case ReadChoice:
        // Events that arrived while the sub-state was on top were recorded there, so they are
        // appended to this state's own list; otherwise they would be lost along with the
        // sub-state.
        if (pickState) {
            keepPiece(pickState->GetKeptPiece(), "the piece choice");
            receivedEvents.insert(receivedEvents.end(), pickState->GetReceivedEvents().begin(),
                                  pickState->GetReceivedEvents().end());
        }
        step = Wait;
        return;
    case Wait:
        Delay(startDelay * 1000.0f);
        step = Break;
        return;
    case Break:
        if (applyDamage)
            breakShip();
        // Done is set before switching back, so a further step does nothing and the ship cannot be
        // broken twice.
        step = Done;
        if (session)
            session->SwitchBackState(true);
        return;
    default:
        return;
    }
}

void FlightScene::ShipBreakingState::breakShip()
{
    Ship* ship = player ? player->ship.Get() : nullptr;
    if (!ship)
        return;
    // A fragile Booze tile is changed in place to its broken type instead of having its slot
    // broken, so it does not add to the count of lost tiles.
    if (ShipPartTypeManager* types = ShipPartTypeManager::GetIfAny())
        for (Ptr<ShipSlot> const& slot : results.fragileSlots)
            if (Ptr<ShipPart> const part = slot ? slot->GetPart() : nullptr)
                if (IsOfNamedType(part.Get(), ShipPartTypeManager::Booze)) {
                    part->type = types->GetNamed(ShipPartTypeManager::BoozeBroken);
                    slot->fragileBroken = true;
                }
    // One running delay, in seconds, is shared by the destroyed slots and the lost pieces, so the
    // pieces start to fall after the direct hits.
    float delay = 0.0f;
    int32_t n = 0;
    for (Ptr<ShipSlot> const& slot : results.destroyedSlots) {
        if (!slot)
            continue;
        if (animate && isNamed(slot.Get(), ShipPartTypeManager::Explosive)) {
            Ptr<TEV::Area> const blast = new TEV::Area("flightScene/eyecandy/explosion.png", TEV::Area::BG_IMAGE);
            blast->SetSize(2.0f * ship->cellSize, 2.0f * ship->cellSize);
            blast->SetPivot(0.5f, 0.5f);
            blast->SetDrawLayer(2);
            blast->SetAnimLayer(2);
            // The slot coordinates are the cell's corner and the blast's pivot is its middle, so
            // half a cell is added on each axis to centre it on the tile. The picture is two cells
            // wide before scaling.
            CIwVec2 const at = ship->GetSlotCoords(slot);
            ship->Add(Ptr<TEV::Component>(blast.Get()), float(at.x) + 0.5f * ship->cellSize,
                      float(at.y) + 0.5f * ship->cellSize);
            blast->SetScaleXY(0.0f, 0.0f);
            blast->SetModelAlpha(0);
            blast->BeginAnimation();
            blast->AddAnimationDelay(delay);
            blast->SetScaleXY(0.7f, 0.7f);
            blast->SetModelAlpha(255);
            blast->AddAnimationKeyframe(0.1f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
            blast->SetScaleXY(1.4f, 1.4f);
            blast->AddAnimationKeyframe(0.4f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
            blast->SetAnimationAutoRemoveCallback();
            // Matches the blast's first keyframe, so the tile breaks when the blast has grown to
            // 0.7. If an explosive is first, its blast starts at 0, its tile breaks at 0.1, and
            // the next slot follows kTileSeconds later.
            delay += 0.1f;
        }
        slot->Break(animate, delay);
        ++n;
        delay += kTileSeconds;
    }
    for (size_t p = 0; p < results.pieces.size(); ++p) {
        if (int32_t(p) == results.keptPiece)
            continue;
        for (Ptr<ShipSlot> const& slot : results.pieces[p].cells) {
            if (!slot)
                continue;
            slot->Break(animate, delay);
            ++n;
            delay += kTileSeconds;
        }
    }
    brokenCount = n;
    // Five or more tiles play the massive break sound, four or fewer the single one. The count
    // covers both destroyed slots and the cells of lost pieces.
    if (animate)
        Sounds::PlayDelayedIfAny(n > 4 ? "FlightMassiveShipBreak" : "FlightPartDestroyed", startDelay * 1000.0f, 1.0f);
    // Must come after all the slots are broken, because an alien can lose its life support to a
    // direct hit or along with a lost piece.
    ship->RemoveAliensWithoutLifeSupport();
    // The panel counts the tiles lost.
    if (scene && scene->infoPanel)
        scene->infoPanel->Refresh();
    if (logHit && scene) {
        scene->LogSabotageHit(player.Get(), n);
        scene->LogPartsLost(player.Get(), n);
    }
}

// ---- PickShipPieceState ----

FlightScene::PickShipPieceState::PickShipPieceState(FlightScene* owner, Kiln::WeakPtr<Player> who,
                                                    const Ship::ShipBreakingResults& breaking)
    : VisualState(owner), results(breaking), player(who), keptPiece(breaking.keptPiece)
{
    // The choice starts at the suggested piece, so confirming without tapping a tile keeps that
    // one.
    SwitchPlayerControl(player);
    if (scene && player && IsThisAndHumanPlayer(player))
        scene->SetView(true, player->ship.Get(), true);
}

FlightScene::PickShipPieceState::~PickShipPieceState() = default;

Ship* FlightScene::PickShipPieceState::ship() const
{
    return player ? player->ship.Get() : nullptr;
}

bool FlightScene::PickShipPieceState::IsInteractive()
{
    // Without a session the state still counts as interactive; only an enabled autopilot turns
    // that off.
    GameSession const* game = GetZUDezeSession();
    return !(game && game->IsAutopilotEnabled());
}

void FlightScene::PickShipPieceState::tint(ShipSlot* slot, CIwColour colour, bool animate)
{
    Ptr<ShipPart> const part = slot ? slot->GetPart() : nullptr;
    if (!part)
        return;
    // The immediate path writes the model colour and the animated colour together, so the tile
    // shows the new tint without waiting for an animation.
    if (!animate) {
        part->SetModelColour(colour);
        part->animatedValues.colour = colour;
        return;
    }
    part->BeginAnimation();
    part->SetModelColour(colour);
    part->CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::ANIM_EASE_NONE);
}

void FlightScene::PickShipPieceState::MarkPiece(const Ship::ShipPiece& piece, bool lost, bool animate)
{
    for (Ptr<ShipSlot> const& slot : piece.cells) {
        tint(slot.Get(), lost ? kLostTint : kKeptTint, animate);
        lostCount += lost ? 1 : 0;
    }
}

void FlightScene::PickShipPieceState::MarkPieces(bool animate)
{
    // The count has to restart here because MarkPiece only adds to it; otherwise every new
    // selection would pile its losses on top of the previous ones.
    lostCount = 1;
    for (size_t p = 0; p < results.pieces.size(); ++p)
        MarkPiece(results.pieces[p], int32_t(p) != keptPiece, animate);
    for (Ptr<ShipSlot> const& slot : results.destroyedSlots)
        tint(slot.Get(), kDestroyedTint, animate);
}

void FlightScene::PickShipPieceState::UnmarkAll(bool animate)
{
    // Destroyed slots are listed apart from the pieces, and the tinted alien tokens apart from
    // both, so all three need resetting.
    for (Ship::ShipPiece const& piece : results.pieces)
        for (Ptr<ShipSlot> const& slot : piece.cells)
            tint(slot.Get(), kKeptTint, animate);
    for (Ptr<ShipSlot> const& slot : results.destroyedSlots)
        tint(slot.Get(), kKeptTint, animate);
    for (Ptr<Token> const& token : markedAliens)
        token->SetModelColour(kKeptTint);
    markedAliens.clear();
}

bool FlightScene::PickShipPieceState::IsDirectlyDestroyed(const ShipSlot* slot) const
{
    return containsSlot(results.destroyedSlots, slot);
}

// Despite the name, this asks whether the slot lies in a piece that will be lost: the kept piece
// is skipped. The answer therefore changes with keptPiece.
bool FlightScene::PickShipPieceState::AlreadyInSomePiece(const ShipSlot* slot) const
{
    for (size_t p = 0; p < results.pieces.size(); ++p)
        if (int32_t(p) != keptPiece && containsSlot(results.pieces[p].cells, slot))
            return true;
    return false;
}

void FlightScene::PickShipPieceState::MarkAliensToBeRemoved(bool animate)
{
    (void)animate;
    // Earlier marks are undone first, since a different kept piece can save an alien that was
    // marked before. This is only a preview: the tokens are tinted here, and breakShip has the
    // ship remove them.
    for (Ptr<Token> const& token : markedAliens)
        token->SetModelColour(kKeptTint);
    markedAliens.clear();
    Ship* own = ship();
    if (!own)
        return;
    for (Ptr<ShipSlot> const& destroyed : results.destroyedSlots) {
        ShipPartTypeManager::Named const support = lifeSupportOf(destroyed.Get());
        if (support == ShipPartTypeManager::NamedCount)
            continue;
        Ptr<Token> doomed;
        for (int direction = 0; direction < 4; ++direction) {
            Ptr<ShipSlot> const cabin = own->GetNeighbouringConnectedSlot(destroyed, direction);
            Ptr<ShipPart> const cabinPart = cabin ? cabin->GetPart() : nullptr;
            if (!cabinPart || !cabinPart->getType(true) || !cabinPart->getType(true)->IsCabinType() ||
                IsDirectlyDestroyed(cabin.Get()))
                continue;
            auto const tokens = own->GetTokenManager()->GetUnusedTokensByPart(cabinPart, Token::Crew);
            auto* alien = tokens.empty() ? nullptr : dynamic_cast<TokenCrew*>(tokens.front().Get());
            if (!alien || !supports(support, alien->crewType))
                continue;
            bool saved = false;
            // Another life support of the same type beside the cabin saves the alien, but only if
            // it is neither destroyed by the hit nor in a piece about to be lost. A second support
            // in a loose piece starts to count once the player selects that piece.
            for (int other = 0; other < 4 && !saved; ++other) {
                Ptr<ShipSlot> const next = own->GetNeighbouringConnectedSlot(cabin, other);
                saved = next && next != destroyed && lifeSupportOf(next.Get()) == support &&
                        !IsDirectlyDestroyed(next.Get()) && !AlreadyInSomePiece(next.Get());
            }
            if (!saved)
                doomed = tokens.front();
        }
        if (doomed) {
            doomed->SetModelColour(kDestroyedTint);
            markedAliens.push_back(doomed);
        }
    }
}

void FlightScene::PickShipPieceState::UpdateDialogue()
{
    FlightAvatar* avatar = scene && scene->lane && player ? scene->lane->GetAvatarByPlayer(player.Get()) : nullptr;
    if (!avatar)
        return;
    avatar->Clear();
    // Once the answer is out the bubble stays empty, so the accept button does not return.
    if (answered)
        return;
    // Shows the count left by MarkPieces, which therefore has to run before this method.
    avatar->AppendText(Kiln::String::Format("-%d", int(lostCount)), true);
    avatar->AppendIcon("flightScene/dialog_lost_part.png", true, false);
    avatar->ShowAccept(true);
}

void FlightScene::PickShipPieceState::SetPiecesTappable()
{
    // Only tiles belonging to a piece are made tappable here; directly destroyed ones are gone
    // whichever piece is kept.
    for (Ship::ShipPiece const& piece : results.pieces)
        for (Ptr<ShipSlot> const& slot : piece.cells)
            if (Ptr<ShipPart> const part = slot ? slot->GetPart() : nullptr)
                part->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, false);
}

void FlightScene::PickShipPieceState::SetStateUI(bool on)
{
    VisualState::SetStateUI(on);
    if (!scene)
        return;
    if (IsThisAndHumanPlayer(player)) {
        // The marks belong to the close view of a ship. In any other view the tints are reset, so
        // the ship is not left coloured.
        if (scene->closeView && scene->shownShip) {
            MarkAliensToBeRemoved(on);
            MarkPieces(on);
            SetPiecesTappable();
            UpdateDialogue();
        } else {
            UnmarkAll(on);
        }
        if (scene->statusBar)
            scene->statusBar->SetLabel(scene->flightString("stat_choose_part_to_continue"), player.Get());
        return;
    }
    if (FlightAvatar* avatar = scene->lane && player ? scene->lane->GetAvatarByPlayer(player.Get()) : nullptr) {
        avatar->Clear();
        avatar->AppendIcon("flightScene/dialog_waiting.png", true, false);
        avatar->Show();
    }
    if (scene->statusBar && scene->strings)
        scene->statusBar->SetLabel(scene->strings->Msg(Kiln::String("stat_p_choosig_part_to_continue"), player.Get()),
                                   player.Get());
}

bool FlightScene::PickShipPieceState::SelectPiece(Ptr<ShipSlot> slot, bool animate)
{
    // A slot found in none of the pieces, such as a directly destroyed one, returns false and
    // leaves the choice and the tints alone.
    for (size_t p = 0; p < results.pieces.size(); ++p)
        if (containsSlot(results.pieces[p].cells, slot.Get())) {
            keptPiece = int32_t(p);
            MarkPieces(animate);
            return true;
        }
    return false;
}

void FlightScene::PickShipPieceState::Accept()
{
    if (done)
        return;
    // The warning appears only when there was something better to choose: some piece has crew and
    // the kept one has none. If no piece has crew, the choice goes out at once.
    bool const someCrewed = std::any_of(results.pieces.begin(), results.pieces.end(),
                                        [](Ship::ShipPiece const& piece) { return piece.hasCrew; });
    bool const keptCrewed = ShipBreakingState::IsPiece(results, keptPiece) && results.pieces[size_t(keptPiece)].hasCrew;
    if (someCrewed && !keptCrewed && session && scene) {
        session->SetSubState(
            new DialogMessageState(scene, this, scene->flightString("nonfunctional_ship_piece_warning"),
                                   DialogMessageState::YesNo),
            true);
        return;
    }
    DialogConfirmed();
}

bool FlightScene::PickShipPieceState::ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture)
{
    if (!done && gesture && gesture->Is(Kiln::TapGestureEvent::CLASS_NAME) && IsThisAndHumanPlayer(player)) {
        FlightAvatar* avatar = scene && scene->lane ? scene->lane->GetAvatarByPlayer(player.Get()) : nullptr;
        if (avatar && target && target.Get() == static_cast<TEV::Component*>(avatar->GetMainBubble())) {
            if (Sounds* sounds = Sounds::GetIfAny())
                sounds->Button();
            Accept();
            return true;
        }
        auto* part = dynamic_cast<ShipPart*>(target.Get());
        if (part && part->Is(ShipPart::CLASS_NAME) && ship()) {
            if (Sounds* sounds = Sounds::GetIfAny())
                sounds->Button();
            // The order matters: selecting updates keptPiece and the lost count, the alien marks
            // depend on the former, and the bubble shows the latter.
            SelectPiece(ship()->GetSlot(Kiln::RefCountedPtr<ShipPart>(part)), true);
            MarkAliensToBeRemoved(true);
            UpdateDialogue();
            return true;
        }
    }
    return VisualState::ProcessEvent(target, gesture);
}

void FlightScene::PickShipPieceState::DialogConfirmed()
{
    // The sent flag lets only one choice go out, however often the button or the dialog confirms
    // it.
    if (sent || !player)
        return;
    sent = true;
    if (FlightAvatar* avatar = scene && scene->lane ? scene->lane->GetAvatarByPlayer(player.Get()) : nullptr)
        avatar->Hide();
    answered = true;
    UnmarkAll(false);
    // Sending does not end the state. It stays until ProcessGameEvent receives a lost-parts event
    // for this player, and the piece in that event is the one that counts.
    Ptr<EventFlightLostParts> const choice = new EventFlightLostParts;
    choice->actingPlayer.value = player->GetID().value;
    choice->piece = keptPiece;
    if (Game* game = GetZUDeze())
        game->SendEvent(Kiln::RefCountedPtr<Kiln::BaseEvent>(choice.Get()), player->GetID());
}

int FlightScene::PickShipPieceState::ProcessPlayer(Ptr<TEV::Player> engine)
{
    auto* who = dynamic_cast<Player*>(engine.Get());
    if (!who || who != player.Get() || !who->HasAI() || !who->flightAI || done || sent)
        return 0;
    // Set before the AI is called, so that repeated calls ask it for a piece only once.
    sent = true;
    who->flightAI->PickShipPiece(results);
    return 0;
}

void FlightScene::PickShipPieceState::ProcessGameEvent(Ptr<TEV::BaseGameEvent> event)
{
    // The base class handles every event first, including those ignored below, because
    // ShipBreakingState later collects the received events from this state.
    VisualState::ProcessGameEvent(event);
    auto* lost = dynamic_cast<EventFlightLostParts*>(event.Get());
    // Only the first answer naming this player is applied; another player's lost parts or a
    // repeated event change nothing here.
    if (!lost || done || !player || int32_t(lost->actingPlayer.value) != int32_t(player->GetID().value))
        return;
    done = true;
    PlayerProceeded(player.Get());
    if (ShipBreakingState::IsPiece(results, lost->piece)) {
        keptPiece = lost->piece;
    } else {
        S3E_TRACE("GAME", "Player %d keeps piece %d of %d pieces: the suggested piece %d stays",
                  int(player->GetID().value), int(lost->piece), int(results.pieces.size()), int(results.keptPiece));
        // results.keptPiece still holds the suggestion, since selecting changes only the member
        // keptPiece. With three pieces, an event naming piece 3 ends up here, and any local
        // selection is dropped too.
        keptPiece = results.keptPiece;
    }
    // The tints are cleared without animation before control returns to ShipBreakingState, which
    // goes on to read keptPiece.
    UnmarkAll(false);
    if (session)
        session->SwitchBackState(true);
}

}  // namespace KQ
