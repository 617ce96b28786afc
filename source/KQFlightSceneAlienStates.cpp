/*
 * Runs one player's turn of putting aliens into the cabins of a ship, and supplies the rows of the
 * dropdown that picks a kind of cyan alien. A tap changes the crew on the ship at once and records
 * the same change in a pending event. Accepting sends that event, but the turn ends only when a
 * placement for this player arrives in ProcessGameEvent, which is also how the choices of other
 * devices and of computers come in. Two flags keep these steps apart: one is set once the choice
 * is final, the other once the placement has been received. Placements that arrive before their
 * player's turn wait in a shared list, which OneStep looks through for this player.
 */
#include "KQFlightSceneAlienStates.h"

#include "KQAvatar.h"
#include "KQDialogBubble.h"
#include "KQFlightAI.h"
#include "KQFlightAvatar.h"
#include "KQFlightEvents.h"
#include "KQFlightLane.h"
#include "KQFlightSceneMessageStates.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipPart.h"
#include "KQShipPartType.h"
#include "KQShipPlan.h"
#include "KQShipTokenManager.h"
#include "KQSounds.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVStatusBar.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVUIDropdown.h"
#include "TEV/TEVUIScrollList.h"
#include "TEV/TEVUITextButton.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include "s3eDebug.h"

#include <algorithm>

namespace KQ {

namespace {

// Face of the dropdown before a kind has been put on it; GetPreviewComponent later replaces it
// with the picture of the chosen kind.
constexpr const char* kCyanButtonIcon = "<img src='flightScene/dialog_aliencyan.png' valign='middle' height='150' />";
constexpr CIwColour kCyanText{2, 194, 223, 255};

bool hasAlien(Ship const& ship, TokenCrew::CrewType kind)
{
    return ship.HasAlien(kind, TokenCrew::NoBlueAlien, true);
}

}  // namespace

// ---- SwitchingAliensState ----------------------------------------------------------------------

FlightScene::SwitchingAliensState::SwitchingAliensState(FlightScene* owner, Kiln::WeakPtr<Player> who,
                                                        TakenCyanKinds& takenKinds, EarlyPlacements* earlyOnes)
    : VisualState(owner), player(who), taken(takenKinds), early(earlyOnes)
{
}

// The list container hangs on the scene root and the dropdown on the ship, so both would stay on
// screen after the turn if they were not detached here.
FlightScene::SwitchingAliensState::~SwitchingAliensState()
{
    if (listContainer)
        listContainer->RemoveFromParent();
    if (dropdown) {
        if (dropdown->GetList())
            dropdown->GetList()->RemoveFromParent();
        dropdown->RemoveFromParent();
    }
}

// Null when there is no player or the player has no ship, so callers test the result before using
// it.
Ship* FlightScene::SwitchingAliensState::ship() const
{
    return player ? player->ship.Get() : nullptr;
}

void FlightScene::SwitchingAliensState::Init()
{
    VisualState::Init();
    SwitchPlayerControl(player);
    // Only the human playing on this device gets an event to fill in. For everybody else it stays
    // null, which makes TapCabin, Accept and DialogConfirmed return without doing anything.
    if (IsThisAndHumanPlayer(player)) {
        event = new EventFlightAliensPlaced;
        event->actingPlayer.value = player->GetID().value;
        if (scene)
            scene->SetView(true, ship(), true);
    }
}

// Gives the index in the shared list of the placement waiting for this player, or -1. It also
// gives -1 once a placement has been applied, so a leftover entry can neither be applied again nor
// keep IsInteractive false.
int FlightScene::SwitchingAliensState::earlyPlacement() const
{
    if (!early || !player || applied)
        return -1;
    for (size_t i = 0; i < early->size(); ++i)
        if (int32_t((*early)[i]->actingPlayer.value) == int32_t(player->GetID().value))
            return int(i);
    return -1;
}

void FlightScene::SwitchingAliensState::OneStep(float)
{
    int const mine = earlyPlacement();
    if (mine < 0)
        return;
    // This reference keeps the event alive after the erase below has removed the list's entry.
    Ptr<EventFlightAliensPlaced> const event = (*early)[size_t(mine)];
    early->erase(early->begin() + mine);
    ProcessGameEvent(Ptr<TEV::BaseGameEvent>(event.Get()));
}

bool FlightScene::SwitchingAliensState::IsInteractive()
{
    // A placement that came early is applied by the next step, before any further event.
    if (earlyPlacement() >= 0)
        return false;
    return InteractiveUnlessLiveAutopilot();
}

void FlightScene::SwitchingAliensState::SetStateUI(bool on)
{
    VisualState::SetStateUI(on);
    if (!on || !scene || !player || confirmed)
        return;
    Ship* own = ship();
    if (!IsThisAndHumanPlayer(player) || !own) {
        if (scene->statusBar && scene->strings)
            scene->statusBar->SetLabel(scene->strings->Msg(Kiln::String("stat_other_is_placing_aliens"), player.Get()),
                                       player.Get());
        MakeZoomOutBtnPulsing();
        return;
    }
    if (scene->closeView)
        own->SetPartsTappableAliens();
    HighlightMyShipParts();
    if (scene->statusBar)
        scene->statusBar->SetLabel(scene->flightString("stat_tap_to_place_aliens"), player.Get());
    UpdateDialogue();
    // The item is copied and cleared before the script starts, so it does not start again when
    // this state's UI comes back on. Only one script starts per pass: if an item was pending, the
    // help script waits for the next call.
    if (!scene->pendingScriptItem.isEmpty() && session) {
        Kiln::String const item = scene->pendingScriptItem;
        scene->pendingScriptItem = Kiln::String();
        session->SetSubState(new CampaignScriptState(scene, item), true);
    } else if (!scene->alienHelpScript.isEmpty() && !alienHelpRun && session) {
        alienHelpRun = true;
        session->SetSubState(new CampaignScriptState(scene, scene->alienHelpScript), true);
    }
    // The dropdown is made before any cyan alien is aboard, so that a kind is already preselected
    // when a tap brings one in.
    if (own->CanCarryAlien(TokenCrew::CyanAlien))
        CreateBlueAlienChooseComponents();
}

bool FlightScene::SwitchingAliensState::HighlightCondition(Ptr<ShipPart> part)
{
    Ship* own = ship();
    return own && part && part->type && part->type->IsCabinType() && own->CanHaveAlien(part.Get(), TokenCrew::AnyCrew);
}

// NoBlueAlien stands for every case without a usable choice: no dropdown, no list, or a selected
// position outside the adapter's range.
TokenCrew::BlueAlienType FlightScene::SwitchingAliensState::GetSelectedCyanKind() const
{
    auto* adapter = dropdown ? dynamic_cast<BlueAliensAdapter*>(dropdown->GetAdapter()) : nullptr;
    if (!adapter || !dropdown->GetList())
        return TokenCrew::NoBlueAlien;
    return adapter->GetAlienType(dropdown->GetList()->GetSelectedPosition());
}

// A position of -1, which GetFirstFreePosition returns when every kind is taken, is handed to the
// list unchanged.
void FlightScene::SwitchingAliensState::selectInList(int position)
{
    if (!dropdown || !dropdown->GetList())
        return;
    dropdown->GetList()->SetSelected(position, true);
    dropdown->UpdateUIState();
}

// The crew in the cabin decides what comes next, in the order human, purple, brown, cyan and back
// to human. For example, a cabin that can hold purple and cyan, on a ship without aliens, goes
// human, purple, cyan, human. If another cabin already has the purple one, it goes human, cyan,
// human.
void FlightScene::SwitchingAliensState::TapCabin(ShipPart* cabin)
{
    Ship* own = ship();
    if (!own || !cabin || confirmed || !event)
        return;
    ShipTokenManager::Tokens const crew = own->GetTokenManager()->GetCrewList(cabin, true);
    if (crew.empty())
        return;
    auto const* first = dynamic_cast<TokenCrew const*>(crew.front().Get());
    if (!first)
        return;
    // The test covers the whole ship, the tapped cabin included. That does no harm, because the
    // switch below never asks about the kind the cabin holds at the moment.
    auto free = [&](TokenCrew::CrewType kind) { return own->CanHaveAlien(cabin, kind) && !hasAlien(*own, kind); };
    // Each tap moves on to the next kind the cabin can hold and no other cabin holds.
    TokenCrew::CrewType next = TokenCrew::AnyCrew;
    // With humans aboard and nothing free the result is AnyCrew, which means no change. An alien
    // falls back to Human instead, so it can be removed even when no other kind is free.
    switch (first->crewType) {
    case TokenCrew::Human:
        next = free(TokenCrew::PurpleAlien)  ? TokenCrew::PurpleAlien
               : free(TokenCrew::BrownAlien) ? TokenCrew::BrownAlien
               : free(TokenCrew::CyanAlien)  ? TokenCrew::CyanAlien
                                             : TokenCrew::AnyCrew;
        break;
    case TokenCrew::PurpleAlien:
        next = free(TokenCrew::BrownAlien)  ? TokenCrew::BrownAlien
               : free(TokenCrew::CyanAlien) ? TokenCrew::CyanAlien
                                            : TokenCrew::Human;
        break;
    case TokenCrew::BrownAlien:
        next = free(TokenCrew::CyanAlien) ? TokenCrew::CyanAlien : TokenCrew::Human;
        break;
    case TokenCrew::CyanAlien:
        next = TokenCrew::Human;
        break;
    default:
        return;
    }
    if (next != TokenCrew::AnyCrew)
        ChangeCrew(own, cabin, next);
    UpdateDialogue();
}

// Replaces the whole crew of a cabin and mirrors the change in the event. It may be called with
// the kind the cabin already holds, which is how a newly chosen cyan kind gets onto the ship.
void FlightScene::SwitchingAliensState::ChangeCrew(Ship* own, ShipPart* cabin, TokenCrew::CrewType kind)
{
    if (!own || !cabin)
        return;
    Ptr<ShipPart> const held(cabin);
    if (Sounds* sounds = Sounds::GetIfAny())
        sounds->Button();
    Ptr<ShipTokenManager> const tokens = own->GetTokenManager();
    // The nested call passes Human, which skips this block, so the recursion is one level deep. It
    // also records the other cabin's humans in the event. The cabin being changed is skipped, so
    // re-placing its own alien evicts nobody.
    if (kind != TokenCrew::Human && hasAlien(*own, kind) && own->plan) {
        // One alien of a kind per ship: the one elsewhere makes room.
        for (int index = 0; index < int(own->plan->width * own->plan->height); ++index) {
            Ptr<ShipPart> const other = own->GetPart(index);
            if (!other || other.Get() == cabin || !other->type || !other->type->IsCabinType())
                continue;
            ShipTokenManager::Tokens const crew = tokens->GetCrewList(other.Get(), true);
            auto const* first = crew.empty() ? nullptr : dynamic_cast<TokenCrew const*>(crew.front().Get());
            if (first && first->crewType == kind) {
                ChangeCrew(own, other.Get(), TokenCrew::Human);
                break;
            }
        }
    }
    // The old crew goes before the new one is added, so that the cabin ends up with exactly two
    // humans or one alien.
    tokens->RemoveTokens(held, Token::AnyToken, -1, true);
    TokenCrew::BlueAlienType cyan = TokenCrew::NoBlueAlien;
    if (kind == TokenCrew::CyanAlien && dropdown) {
        cyan = GetSelectedCyanKind();
        auto* adapter = dynamic_cast<BlueAliensAdapter*>(dropdown->GetAdapter());
        // A kind an earlier player took cannot be placed: the first free one is.
        if (adapter && cyan != TokenCrew::NoBlueAlien && adapter->IsAlreadySelected(cyan)) {
            // With three kinds of which the first two are taken, this gives position 2. With all
            // of them taken it gives -1, which GetAlienType turns into NoBlueAlien.
            int const free = adapter->GetFirstFreePosition();
            selectInList(free);
            cyan = adapter->GetAlienType(free);
        }
    }
    bool const humans = kind == TokenCrew::Human;
    tokens->AddCrew(held, kind, cyan, humans ? 2 : 1);
    // The event has to follow every change made to the tokens: it is what gets sent, and this
    // device does not apply its own placement to the ship a second time.
    if (event) {
        int32_t const slot = int32_t(own->GetSlotIndex(held));
        if (humans)
            event->PlaceHumans(slot);
        else
            event->PlaceAlien(slot, kind, cyan);
    }
    // This asks the ship and not the kind just placed, because a cyan alien may sit in another
    // cabin. It also puts the dropdown right after a nested call has hidden it.
    if (hasAlien(*own, TokenCrew::CyanAlien))
        ShowBlueAlienChooseComponents();
    else
        HideBlueAlienChooseComponents();
}

// Rebuilds the player's bubble from what is on the ship now, so it must be called after each
// change of crew and after a change of the confirmed flag.
void FlightScene::SwitchingAliensState::UpdateDialogue()
{
    Ship* own = ship();
    FlightAvatar* avatar = scene && scene->lane && player ? scene->lane->GetAvatarByPlayer(player.Get()) : nullptr;
    if (!own || !avatar)
        return;
    bool const purple = hasAlien(*own, TokenCrew::PurpleAlien);
    bool const brown = hasAlien(*own, TokenCrew::BrownAlien);
    bool const cyan = hasAlien(*own, TokenCrew::CyanAlien);
    avatar->Clear();
    avatar->AppendText(Kiln::String::Format("%d", int(own->GetCrewPower())), true);
    avatar->AppendCrewIcons(true, brown, purple, cyan, true, cyan ? int(own->GetBlueAlienType()) : 5);
    if (IsThisAndHumanPlayer(player) && scene->shownShip.Get() == own && !confirmed) {
        avatar->ShowAccept(true);
        // A purple or brown alien is enough to be ready, while a cyan one alone counts only with a
        // kind chosen. The last argument of SetVisualState takes the state off, so the bubble
        // pulses when ready; it can be tapped before that as well.
        bool const ready = purple || brown || (cyan && dropdown && GetSelectedCyanKind() != TokenCrew::NoBlueAlien);
        if (DialogBubble* accept = avatar->GetMainBubble())
            accept->SetVisualState(TEV::Component::VS_PULSING, !ready);
        return;
    }
    // Reached by those who only watch, and by the acting player once the choice is final: the
    // bubble then shows the crew without an accept button.
    avatar->Show();
    if (scene->statusBar)
        scene->statusBar->Clear();
}

// A cyan alien without a kind opens the dropdown instead of finishing. Otherwise a full set of
// aliens is sent at once, and anything less asks first, with nothing marked as final while the
// question is open.
void FlightScene::SwitchingAliensState::Accept()
{
    Ship* own = ship();
    if (!own || confirmed || !event || !session)
        return;
    if (hasAlien(*own, TokenCrew::CyanAlien) && GetSelectedCyanKind() == TokenCrew::NoBlueAlien) {
        if (dropdown)
            dropdown->Open();
        return;
    }
    // If the ship could carry two kinds and one is aboard, 1 differs from 2 and the question
    // appears. A ship that can carry none gives 0 and 0 and passes straight through.
    int const aliens = int(hasAlien(*own, TokenCrew::PurpleAlien)) + int(hasAlien(*own, TokenCrew::BrownAlien)) +
                       int(hasAlien(*own, TokenCrew::CyanAlien));
    if (aliens == int(own->GetPossibleAliensList().size())) {
        DialogConfirmed();
        return;
    }
    // The cyan kind is taken only once the choice goes out: "no" goes on placing.
    session->SetSubState(
        new DialogMessageState(scene, this, scene->flightString("can_load_aliens_warning"), DialogMessageState::YesNo),
        true);
}

void FlightScene::SwitchingAliensState::DialogConfirmed()
{
    Ship* own = ship();
    if (confirmed || !event || !player || !own)
        return;
    // Set before anything else happens, so that a second tap or answer cannot send the event
    // twice.
    confirmed = true;
    // The kind is read from the ship, since that is what the event describes. It has to be noted
    // here because ProcessGameEvent skips ApplyPlacement, which is given the taken list, for a
    // choice sent from this state.
    if (hasAlien(*own, TokenCrew::CyanAlien)) {
        TokenCrew::BlueAlienType const kind = own->GetBlueAlienType();
        if (kind != TokenCrew::NoBlueAlien)
            taken.emplace_back(int32_t(kind), player);
    }
    HideBlueAlienChooseComponents();
    if (scene)
        scene->SetView(false, nullptr, true);
    if (Game* game = GetZUDeze())
        game->SendEvent(Kiln::RefCountedPtr<Kiln::BaseEvent>(event.Get()), player->GetID());
}

bool FlightScene::SwitchingAliensState::ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture)
{
    if (dropdown && target.Get() == static_cast<TEV::Component*>(dropdown.Get()) && gesture &&
        gesture->Is(TEV::UIOnSelectEvent::CLASS_NAME)) {
        // A kind chosen while a cyan alien is aboard re-places it with that kind.
        if (Ship* own = ship())
            if (ShipPart* cyan = own->GetPartWithToken(TokenCrew::CyanAlien)) {
                ChangeCrew(own, cyan, TokenCrew::CyanAlien);
                UpdateDialogue();
            }
        return VisualState::ProcessEvent(target, gesture);
    }
    if (gesture && gesture->Is(Kiln::TapGestureEvent::CLASS_NAME) && IsThisAndHumanPlayer(player) && !confirmed &&
        scene && scene->lane) {
        FlightAvatar* avatar = scene->lane->GetAvatarByPlayer(player.Get());
        if (avatar && target.Get() == static_cast<TEV::Component*>(avatar->GetMainBubble())) {
            Accept();
            return true;
        }
        ShipPart* part = dynamic_cast<ShipPart*>(target.Get());
        if (!part)
            if (auto* slot = dynamic_cast<ShipSlot*>(target.Get()))
                part = slot->GetPart().Get();
        // The part must sit in a slot of this player's own ship. Without this test a tap on a part
        // of another ship would reach TapCabin, which works on the own ship's tokens.
        Ptr<ShipSlot> const cell = part && ship() ? ship()->GetSlot(Ptr<ShipPart>(part)) : nullptr;
        if (cell && cell->GetPart().Get() == part) {
            TapCabin(part);
            return true;
        }
    }
    return VisualState::ProcessEvent(target, gesture);
}

void FlightScene::SwitchingAliensState::ProcessGameEvent(Ptr<TEV::BaseGameEvent> received)
{
    VisualState::ProcessGameEvent(received);
    auto* aliens = dynamic_cast<EventFlightAliensPlaced*>(received.Get());
    if (!aliens || !player)
        return;
    // At most one placement per player is kept: the first one waits, and later ones are only
    // traced. Without a shared list nothing can wait.
    if (int32_t(aliens->actingPlayer.value) != int32_t(player->GetID().value)) {
        // Another player's turn is still to come: his placement waits for it.
        bool const waiting = early && std::any_of(early->begin(), early->end(), [aliens](auto const& e) {
                                 return e->actingPlayer.value == aliens->actingPlayer.value;
                             });
        if (early && !waiting)
            early->push_back(aliens);
        else
            S3E_TRACE("GAME", "Aliens placed for player %d out of turn; ignored", int(aliens->actingPlayer.value));
        return;
    }
    if (applied) {
        S3E_TRACE("GAME", "Aliens placed twice for player %d; the second placement is ignored",
                  int(player->GetID().value));
        return;
    }
    // Set before the ship is touched, so that a repeated event is turned away by the test above.
    applied = true;
    PlayerProceeded(player.Get());
    // The choice this state sent shows on the ship already; every other one (another
    // device's, a computer's, a replayed one) is put on the ship here, checked.
    bool const sentHere = confirmed && event;
    if (!sentHere)
        PlacingAliensState::ApplyPlacement(*player, *aliens, taken);
    // Placements from elsewhere arrive with this still false. Setting it makes UpdateDialogue show
    // the final crew without the accept button and stops further taps.
    confirmed = true;
    UpdateDialogue();
    LogEntry();
    if (session)
        session->SwitchBackState(true);
}

// Returns 1 to be called again on the next frame, and 0 when there is nothing more to do. The
// search object is created on the first call, with the cyan kinds free at that moment, and keeps
// its progress between frames.
int FlightScene::SwitchingAliensState::ProcessPlayer(Ptr<TEV::Player> engine)
{
    auto* who = dynamic_cast<Player*>(engine.Get());
    // Another device's computer opponent decides there.
    if (!who || who != player.Get() || !who->flightAI || !who->local || applied)
        return 0;
    // One trial a frame: served again on the next one until the placement is out.
    if (!placing)
        placing = std::make_unique<FlightAI::AlienPlacement>(*who->flightAI, PlacingAliensState::FreeCyanKinds(taken));
    if (!placing->Step())
        return 1;
    placing.reset();
    return 0;
}

void FlightScene::SwitchingAliensState::LogEntry()
{
    if (scene && player)
        PlacingAliensState::LogAliensTaken(*scene, *player);
}

// Builds the dropdown once. Later calls only enable it again, which keeps the kind already
// selected and avoids a second listener.
void FlightScene::SwitchingAliensState::CreateBlueAlienChooseComponents()
{
    if (dropdown) {
        dropdown->Enable();
        return;
    }
    Ship* own = ship();
    TEV::Component* root = scene ? scene->GetRoot() : nullptr;
    if (!own || !root)
        return;
    // Decoration: no ids, so that replays number the game's components alike. The pause
    // ends with this block, so that the components made later get their ids again.
    TEV::RegistrationPause const noIds;
    dropdown = new TEV::UIDropdown(TEV::UIDropdown::DROPLIST_VALIGN_TOP);
    dropdown->SetSize(260, 80);
    dropdown->SetPivot(0.5f, 0.5f);
    own->Add(Ptr<TEV::Component>(dropdown.Get()));
    dropdown->SetPosition(own->GetWidth() / 2.0f, 40.0f);
    dropdown->Enable();
    dropdown->SetDrawLayer(6);
    dropdown->SetAnimLayer(6);
    if (scene->lane)
        scene->lane->KeepClearAsTiles(dropdown.Get());

    listContainer = new TEV::Area("multiplayerMenu/detail_without_border.png", TEV::Area::BG_IMAGE);
    // Two thirds of the screen height, at most 1500: a root 1200 high gives 800, one 2400 high
    // would give 1600 and is cut to 1500.
    float const listHeight = std::min(2.0f * root->GetHeight() / 3.0f, 1500.0f);
    listContainer->SetSize(1100, listHeight);
    root->Add(listContainer);
    // Centred by its corner: the list lays its rows out from the container's corner.
    listContainer->SetPosition((root->GetWidth() - 1100.0f) / 2.0f, (root->GetHeight() - listHeight) / 2.0f);
    listContainer->SetVisible(false);
    listContainer->SetDrawLayer(6);
    listContainer->SetAnimLayer(6);
    dropdown->SetListContainer(listContainer.Get());

    Ptr<BlueAliensAdapter> const adapter = new BlueAliensAdapter(taken);
    dropdown->SetAdapter(adapter.Get());
    // The first free kind is selected before the listener is registered, so the scene does not
    // receive this as a choice made by the player.
    selectInList(adapter->GetFirstFreePosition());
    dropdown->RegisterListener(TEV::UIOnSelectEvent::CLASS_NAME, scene);
    dropdown->SetVisible(false);
    dropdown->SetModelAlpha(0);
}

// Called after every change that leaves a cyan alien aboard. Visibility has to be switched on as
// well as the opacity, since the dropdown is created both invisible and transparent.
void FlightScene::SwitchingAliensState::ShowBlueAlienChooseComponents()
{
    if (!dropdown)
        return;
    dropdown->SetVisible(true);
    dropdown->clearAnimations();
    dropdown->BeginAnimation();
    dropdown->SetModelAlpha(255);
    dropdown->CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::ANIM_EASE_NONE);
    // It pulses until a kind is chosen.
    bool const chosen = GetSelectedCyanKind() != TokenCrew::NoBlueAlien;
    dropdown->SetVisualState(TEV::Component::VS_PULSING, chosen);
}

// A fade that is still running is dropped first, so that quick taps onto and past the cyan alien
// end with the dropdown transparent.
void FlightScene::SwitchingAliensState::HideBlueAlienChooseComponents()
{
    if (!dropdown)
        return;
    dropdown->clearAnimations();
    dropdown->BeginAnimation();
    dropdown->SetModelAlpha(0);
    dropdown->CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::ANIM_EASE_NONE);
    dropdown->SetVisualState(0xff, true);
}

// ---- BlueAliensAdapter -------------------------------------------------------------------------

FlightScene::BlueAliensAdapter::BlueAliensAdapter(const PlacingAliensState::TakenCyanKinds& takenKinds)
    : taken(takenKinds)
{
    // The order of this list fixes the row numbers: an index in the methods below is a position in
    // kinds.
    for (TokenCrew::BlueAlienType const kind : TokenCrew::GetBlueAliensList())
        kinds.push_back(kind);
    valid = true;
}

FlightScene::BlueAliensAdapter::~BlueAliensAdapter() = default;

// Accepts any index, including the -1 that means no selection, and answers NoBlueAlien for those
// outside the list.
TokenCrew::BlueAlienType FlightScene::BlueAliensAdapter::GetAlienType(int index) const
{
    if (index < 0 || index >= int(kinds.size()))
        return TokenCrew::NoBlueAlien;
    return kinds[size_t(index)];
}

// The second test matters when the owner's pointer is null: GetOwner then finds nobody, yet the
// kind must still count as taken.
bool FlightScene::BlueAliensAdapter::IsAlreadySelected(TokenCrew::BlueAlienType kind) const
{
    return GetOwner(kind) != nullptr ||
           std::any_of(taken.begin(), taken.end(), [kind](auto const& t) { return t.first == int32_t(kind); });
}

// Null can mean that the kind is free or that its owner is gone, so ask IsAlreadySelected whether
// a kind can still be chosen.
Player* FlightScene::BlueAliensAdapter::GetOwner(TokenCrew::BlueAlienType kind) const
{
    for (auto const& [takenKind, owner] : taken)
        if (takenKind == int32_t(kind))
            return owner.Get();
    return nullptr;
}

// Only answers whether a row may be chosen and stores nothing. Rows of taken kinds are refused
// although they are still listed.
bool FlightScene::BlueAliensAdapter::Select(int index)
{
    return index >= 0 && index < GetCount() && !IsAlreadySelected(GetAlienType(index));
}

int FlightScene::BlueAliensAdapter::GetFirstFreePosition() const
{
    for (size_t i = 0; i < kinds.size(); ++i)
        if (!IsAlreadySelected(kinds[i]))
            return int(i);
    return -1;
}

// A reused row keeps its text and picture, and only its size and background are set again. It must
// therefore have been built for the same index.
Ptr<TEV::Component> FlightScene::BlueAliensAdapter::GetComponent(int index, TEV::Component* reuse, TEV::Component*,
                                                                 bool highlighted)
{
    TokenCrew::BlueAlienType const kind = GetAlienType(index);
    Ptr<TEV::Area> row = dynamic_cast<TEV::Area*>(reuse);
    if (row) {
        row->SetSize(1100, 300);
    } else {
        CyanAlienHelper const helper(kind);
        row = helper.CreateAlienDescriptionBtn(true);
        if (!row)
            return nullptr;
        // A taken kind shows the avatar of the player who has it in place of the alien's picture.
        Player* owner = GetOwner(kind);
        Ptr<TEV::Component> picture;
        if (owner) {
            Ptr<Avatar> const avatar = owner->CreateAvatar();
            avatar->SetFlightAvatarSize(200, 200);
            // Over the list, like the row it sits on.
            avatar->SetLayersToAll(6);
            picture = Ptr<TEV::Component>(avatar.Get());
        } else {
            // The bubble's picture of the kind, drawn for this size (the token's is for a cabin).
            picture = new TEV::Area(helper.GetAlienDialogImagePath().c_str(), TEV::Area::BG_IMAGE);
        }
        picture->SetSize(200, 200);
        // The picture ends at 850 + 200 = 1050 across and 60 + 200 = 260 down, inside the row's
        // 1100 by 300.
        picture->SetPosition(850, 60);
        row->Add(picture);
    }
    bool const isTaken = IsAlreadySelected(kind);
    row->SetBgType(TEV::Area::BG_IMAGE);
    // Texture and colour are set in every branch because a reused row still carries its previous
    // look. The highlight goes before the grey of a taken kind.
    if (highlighted) {
        row->SetTexture("common/button_trimed_highlight.png");
        row->SetBgColor(255, 255, 255, 255);
    } else {
        row->SetTexture("common/button_trimed.png");
        if (isTaken)
            row->SetBgColor(200, 200, 200, 200);
        else
            row->SetBgColor(255, 255, 255, 255);
    }
    return Ptr<TEV::Component>(row.Get());
}

// Works in two stages. Without a button to reuse it builds the general one and ignores the index;
// when given that button back, it puts the selected kind's picture and caption on it. An index
// without a kind leaves the button's face as it was.
Ptr<TEV::Component> FlightScene::BlueAliensAdapter::GetPreviewComponent(int index, TEV::Component* reuse,
                                                                        TEV::UIComponent* container, bool)
{
    TEV::StringManager* strings = nullptr;
    // Holds a reference to the string table for the whole call, because the plain pointer beside
    // it is used down to the end. Without a table the keys themselves are shown as text.
    Ptr<TEV::StringManager> table;
    if (Game* game = GetZUDeze()) {
        table = game->GetStringManager(Kiln::String("flightStrings"));
        strings = table.Get();
    }
    auto text = [strings](const char* key) { return strings ? strings->Msg(Kiln::String(key)) : Kiln::String(key); };
    Ptr<TEV::UITextButton> button = dynamic_cast<TEV::UITextButton*>(reuse);
    if (!button) {
        std::string const face = std::string(kCyanButtonIcon) + text("cyan_alien_choose_btn").c_str();
        button =
            new TEV::UITextButton(face.c_str(), "common/button.png", TEV::UITextArea::TEXTFIT_SHRINK_TEXT, "#roboto");
        button->SetSize(260, 80);
        // Centres the button across its container: a width of 300 gives x = 20, and the dropdown's
        // own width of 260 gives 0.
        if (container)
            button->SetPosition((container->GetWidth() - 260.0f) / 2.0f, button->GetY());
        button->SetPadding(10, 20, 10, 20);
        button->SetTextColor(kCyanText);
        button->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, true);
        return Ptr<TEV::Component>(button.Get());
    }
    TokenCrew::BlueAlienType const kind = GetAlienType(index);
    if (index >= 0 && kind != TokenCrew::NoBlueAlien) {
        CyanAlienHelper const helper(kind);
        Kiln::String const chosen =
            strings ? strings->Msg(Kiln::String("cyan_alien_chosen_btn"), helper.GetAlienCaption().c_str())
                    : Kiln::String("cyan_alien_chosen_btn");
        std::string const face = std::string("<img src='") + helper.GetAlienDialogImagePath().c_str() +
                                 "' valign='middle' height='150' />" + chosen.c_str();
        button->SetText(face.c_str());
        button->SetTextColor(kCyanText);
    }
    return Ptr<TEV::Component>(button.Get());
}

}  // namespace KQ
