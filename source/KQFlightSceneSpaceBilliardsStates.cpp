/*
 * Plays the card on which players in turn give one row of meteors to another player's ship. The
 * card's state is a step machine: it lays the rows out as choice buttons, then repeats three steps
 * per turn: open a sub state for the chooser, throw the row he gave, fade it out. The two states
 * share the button manager, so the sub state's selection is how the answer reaches the card. A
 * person drags an arrow onto an avatar and confirms; persons and the fallback for computer players
 * answer with the same game event, and handling that event ends the turn. The step number is set
 * before a sub state is pushed, because it says where the card goes on afterwards.
 */
#include "KQFlightSceneSpaceBilliardsStates.h"

#include "KQAdventureCardKinds.h"
#include "KQDialogBubble.h"
#include "KQFlashQueue.h"
#include "KQFlightAI.h"
#include "KQFlightAvatar.h"
#include "KQFlightEvents.h"
#include "KQFlightLane.h"
#include "KQFlightSceneProjectileStates.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionDescription.h"
#include "KQPlayer.h"
#include "KQShip.h"

#include "TEV/TEVArrow.h"
#include "TEV/TEVLog.h"
#include "TEV/TEVStatusBar.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include "s3eDebug.h"

#include <algorithm>

namespace KQ {

// ---- The card ---------------------------------------------------------------------------

// The tutorial's billiards card starts where every other one does: a step that nothing
// leaves would hold the flight for ever.
FlightScene::SpaceBilliardsState::SpaceBilliardsState(FlightScene* scene) : VisualState(scene) {}

FlightScene::SpaceBilliardsState::~SpaceBilliardsState() = default;

// Null when there is no scene or the card in play is of another kind. The callers test for it, so
// the steps still run through to the next card.
AdventureCardSpaceBilliard* FlightScene::SpaceBilliardsState::card() const
{
    return scene ? dynamic_cast<AdventureCardSpaceBilliard*>(scene->currentCard.Get()) : nullptr;
}

void FlightScene::SpaceBilliardsState::Init()
{
    VisualState::Init();
    if (SkipCardForLoneShip("spacebilliards_skipped")) {
        // Step 15 is the closing step, so a skipped card makes no buttons, asks nobody and does
        // not pass through the waiting state of step 14, but still does the clean-up and moves to
        // the next card.
        step = 15;
        return;
    }
    Delay(250.0f);
}

void FlightScene::SpaceBilliardsState::SetStateUI(bool on)
{
    VisualState::SetStateUI(on);
    if (!choiceButtons)
        return;
    choiceButtons->UpdateUI(on);
    // Rows that already have a holder are dimmed. The key is a row index and is checked against
    // the number of buttons before it is used.
    for (auto const& [row, holder] : choiceButtons->GetSelection())
        if (holder && size_t(row) < choiceButtons->Count())
            choiceButtons->GetButtons()[size_t(row)]->SetVisualState(TEV::Component::VS_DIMMED, false);
}

void FlightScene::SpaceBilliardsState::makeButtons()
{
    AdventureCardSpaceBilliard* billiards = card();
    std::vector<Ptr<TEV::Component>> contents;
    std::vector<CIwFVec2> positions;
    // The limit keeps i inside rowPositions, which the first step fills with kMaxRows entries;
    // that step must therefore have run. Without a billiards card there are no rows, and
    // nextChooser then ends the card at once because 0 given is not less than 0 buttons.
    size_t const rows = billiards ? std::min(billiards->meteorRows.size(), kMaxRows) : 0;
    for (size_t i = 0; i < rows; ++i) {
        contents.push_back(billiards->GetMeteorsComponent(unsigned(i)));
        positions.push_back(rowPositions[i]);
    }
    choiceButtons = new ChoiceButtonsManager(scene, contents, positions);
    choiceButtons->CreateEmptyAvatarSlots();
    choiceButtons->AnimUnhide();
    ClearDialogs();
}

// Opens the next turn, or sends the card to its closing steps when no chooser is left or the rows
// have run out. With three rows and four players, the fourth finds given = 3 and Count() = 3 and
// is not asked.
void FlightScene::SpaceBilliardsState::nextChooser()
{
    Player* chooser = GetCurrPlayer();
    size_t const given = choiceButtons ? choiceButtons->GetSelection().size() : 0;
    if (!chooser || !choiceButtons || given >= choiceButtons->Count()) {
        if (choiceButtons)
            choiceButtons->AnimHide();
        step = 14;
        return;
    }
    // The last chooser's arrows are taken off the screen before the map forgets them; clearing the
    // map alone would not detach them from their parent.
    for (auto const& [row, arrow] : arrows)
        if (arrow)
            arrow->RemoveFromParent();
    arrows.clear();
    // Only a person playing on this device gets arrows. For anyone else the map stays empty, and
    // the sub state has nothing to drag.
    if (chooser->local && !chooser->HasAI())
        arrows = choiceButtons->CreateArrows();
    // Remembered so that the following steps can tell whether this turn added a row: the selection
    // must then be larger than this number.
    givenBefore = given;
    session->SetSubState(new PickSpaceBilliardRowState(scene, chooser, choiceButtons, arrows), true);
    step = 6;
    Delay(chooser->IsThisPlayer() ? 300.0f : 1500.0f);
}

// Runs when the chooser's sub state has handed back. It reads his answer from the shared buttons
// and pushes the impact of that row on the receiver; step 7 follows whether or not something was
// thrown.
void FlightScene::SpaceBilliardsState::throwRow()
{
    choiceButtons->AnimHide();
    // A second for the throw, or for the pause where nothing was thrown.
    step = 7;
    Delay(1000.0f);
    int const row = choiceButtons->GetLastSelected();
    Player* target = choiceButtons->IsSelected(row);
    AdventureCardSpaceBilliard* billiards = card();
    // Nobody valid to give to: nothing was given, nothing is thrown.
    if (choiceButtons->GetSelection().size() <= givenBefore || !target || !billiards ||
        size_t(row) >= billiards->meteorRows.size())
        return;
    billiards->currentRow = unsigned(row);
    // Rows are indexed from 0 but logged from 1, so index 0 appears as row 1. Without a string
    // table the bare key is logged.
    if (GameSession* game = GetZUDezeSession(); game && game->log)
        game->log->AddEntry(scene->strings ? scene->strings->Msg(Kiln::String("spacebilliard_row_assigned"),
                                                                 GetCurrPlayer(), target, row + 1)
                                           : Kiln::String("spacebilliard_row_assigned"));
    std::vector<Kiln::WeakPtr<Player>> targets{Kiln::WeakPtr<Player>(target)};
    session->SetSubState(
        new ProjectileImpactState(scene, billiards->meteorRows[size_t(row)].c_str(), true, targets, false), true);
}

void FlightScene::SpaceBilliardsState::OneStep(float)
{
    // Without a scene, session or lane nothing is done and the step stays as it is.
    if (!scene || !session || !scene->lane)
        return;
    switch (step) {
    case 0:
    case 1:
        rowPositions.clear();
        // The rows are stacked 175 apart below the card: the first lies 187.5 under the card's
        // height, the second 362.5, the third 537.5.
        for (int i = 0; i < int(kMaxRows); ++i)
            rowPositions.emplace_back(20.0f, scene->cardHeight + 187.5f + 175.0f * float(i));
        FillPlayersQueue();
        step = 4;
        Delay(200.0f);
        return;
    case 4:
        makeButtons();
        step = 5;
        return;
    case 5:
        nextChooser();
        return;
    case 6:
        throwRow();
        return;
    // Closes the turn. The row is faded out only if this turn gave one, by the same count test as
    // in throwRow. The buttons come back only when another player follows, and step 5 then decides
    // whether the card goes on.
    case 7: {
        AdventureCardSpaceBilliard* billiards = card();
        int const row = choiceButtons ? choiceButtons->GetLastSelected() : -1;
        if (billiards && row >= 0 && choiceButtons->GetSelection().size() > givenBefore)
            billiards->FadeOutRow(unsigned(row));
        if (PopNextPlayer())
            choiceButtons->AnimUnhide();
        step = 5;
        Delay(1000.0f);
        return;
    }
    case 14:
        for (auto const& [row, arrow] : arrows)
            if (arrow)
                arrow->RemoveFromParent();
        arrows.clear();
        scene->LogFlightOrder(Kiln::String("new_order"), nullptr, 0);
        if (choiceButtons)
            choiceButtons->Clear();
        // Set before the waiting state is pushed, so that the clean-up comes next when it returns.
        step = 15;
        session->SetSubState(new WaitingForNextCardState(scene), true);
        return;
    case 15:
        scene->SetCargoPricelistEnabled(false);
        // Spent shield batteries go with the tiles the meteors took.
        scene->RemoveTokensToRemove();
        scene->RemoveToBeRemovedParts();
        // No case handles 16, so a further call before the state is replaced does nothing and the
        // next card is not requested twice.
        step = 16;
        session->SetState(new NextCardState(scene), true);
        return;
    default:
        return;
    }
}

// ---- One player's row -------------------------------------------------------------------

FlightScene::PickSpaceBilliardRowState::PickSpaceBilliardRowState(FlightScene* scene, Kiln::WeakPtr<Player> who,
                                                                  Ptr<ChoiceButtonsManager> buttons, Arrows given)
    : VisualState(scene), player(who), choiceButtons(std::move(buttons)), arrows(std::move(given))
{
}

FlightScene::PickSpaceBilliardRowState::~PickSpaceBilliardRowState() = default;

void FlightScene::PickSpaceBilliardRowState::Init()
{
    VisualState::Init();
    SwitchPlayerControl(player);
    if (scene && scene->statusBar) {
        if (IsThisAndHumanPlayer(player))
            scene->statusBar->SetLabel(scene->flightString("stat_choose_spacebilliard_row"), player.Get());
        else
            scene->statusBar->SetLabel(scene->flightString("stat_others_chosing_spacebilliard", player.Get()),
                                       player.Get());
    }
}

bool FlightScene::PickSpaceBilliardRowState::IsInteractive()
{
    return InteractiveUnlessLiveAutopilot();
}

void FlightScene::PickSpaceBilliardRowState::SetStateUI(bool on)
{
    VisualState::SetStateUI(on);
    if (!choiceButtons)
        return;
    // A ship close up leaves no room for the rows.
    if (scene && scene->closeView)
        choiceButtons->AnimHide();
    else
        choiceButtons->AnimUnhide();
    // The row this player has just dropped on somebody has a holder too, but stays bright because
    // it is still his to change; only the rows given in earlier turns are dimmed.
    for (auto const& [row, holder] : choiceButtons->GetSelection())
        if (holder && row != pickedRow && size_t(row) < choiceButtons->Count())
            choiceButtons->GetButtons()[size_t(row)]->SetVisualState(TEV::Component::VS_DIMMED, false);
    if (IsThisAndHumanPlayer(player)) {
        for (auto const& [row, arrow] : arrows) {
            if (!arrow)
                continue;
            arrow->SetAcceptingEvent(Kiln::DragGestureEvent::CLASS_NAME);
            arrow->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
        }
        // The arrows call for attention only until a row has been dropped on a receiver.
        pulseArrows(pickedRow < 0);
        UpdateDialogue();
    }
    choiceButtons->UpdateUI(on);
}

void FlightScene::PickSpaceBilliardRowState::pulseArrows(bool on)
{
    // The flag is passed negated: the same argument is false where a button is to be dimmed, so
    // false switches the state on.
    for (auto const& [row, arrow] : arrows)
        if (arrow)
            arrow->SetVisualState(TEV::Component::VS_PULSING, !on);
}

void FlightScene::PickSpaceBilliardRowState::pulseReceivers(bool on)
{
    if (!scene || !scene->lane)
        return;
    // Each avatar is set one way or the other, so a call with true also stops the pulsing of those
    // who may not receive, and a call with false stops it for all.
    for (Ptr<FlightAvatar> const& avatar : scene->lane->GetAvatars())
        if (avatar)
            avatar->SetVisualState(TEV::Component::VS_PULSING, !(on && IsValidReceiver(avatar->GetPlayer())));
}

// Avatars of invalid receivers, the chooser's own among them, are passed over, so a drop on one
// counts as a drop on empty space.
Player* FlightScene::PickSpaceBilliardRowState::ReceiverAt(float x, float y) const
{
    if (!scene || !scene->lane)
        return nullptr;
    for (Ptr<FlightAvatar> const& avatar : scene->lane->GetAvatars())
        if (avatar && IsValidReceiver(avatar->GetPlayer()) && avatar->IsOn(x, y))
            return avatar->GetPlayer();
    return nullptr;
}

// Begins a drag on one of the arrows; any other component is ignored. The row is identified by
// looking the component up in the arrow map.
void FlightScene::PickSpaceBilliardRowState::dragStart(TEV::Component* target, float x, float y)
{
    auto const dragged = std::find_if(arrows.begin(), arrows.end(),
                                      [target](auto const& entry) { return entry.second.Get() == target; });
    if (dragged == arrows.end() || !choiceButtons || !scene)
        return;
    pulseReceivers(true);
    // Reset before the dialogue is updated, so that the accept button disappears while no row is
    // given.
    pickedRow = -1;
    UpdateDialogue();
    // A new drag takes back the row given so far: a person gives one row at a time.
    for (auto const& [row, arrow] : arrows) {
        if (!arrow)
            continue;
        arrow->ClearVisualState();
        if (choiceButtons->IsSelected(int(row)))
            choiceButtons->DeselectChoice(int(row));
        if (arrow != dragged->second)
            arrow->SetDesination(CIwFVec2(50.0f, 0.0f));
    }
    Ptr<TEV::Arrow::DraggingComponent> const grip = dragged->second->GetDraggingComponent(CIwFVec2(x, y));
    if (grip) {
        grip->SetDrawLayer(3);
        grip->SetAnimLayer(3);
        scene->StartDrag(grip.Get(), x, y);
    }
    // Kept for dragEnd, which is told only the point of the drop, not which arrow was dragged.
    dragRow = int32_t(dragged->first);
    dragArrow = dragged->second;
}

// A drop on a valid receiver makes the row the current pick, still open to change until it is
// confirmed. A drop elsewhere sends the arrow back and leaves no pick, since dragStart has already
// cleared it.
void FlightScene::PickSpaceBilliardRowState::dragEnd(float x, float y)
{
    scene->EndDrag(nullptr);
    Player* receiver = ReceiverAt(x, y);
    if (!receiver || !choiceButtons) {
        if (dragArrow)
            dragArrow->SetDesination(CIwFVec2(60.0f, 0.0f));
        pulseReceivers(false);
        pulseArrows(true);
        return;
    }
    if (pickedRow >= 0)
        choiceButtons->DeselectChoice(pickedRow);
    pickedRow = dragRow;
    if (choiceButtons->SelectChoiceSB(receiver, pickedRow))
        choiceButtons->SetButtonColor(pickedRow, receiver->GetColorText().c_str());
    UpdateDialogue();
    pulseReceivers(false);
}

// Sends the person's pick as a game event but does not end the turn; that happens when the event
// arrives in ProcessGameEvent. The answered flag keeps a second accept from sending again and
// closes the arrows to further drags.
void FlightScene::PickSpaceBilliardRowState::Confirm()
{
    Player* chooser = player.Get();
    Game* game = GetZUDeze();
    if (!chooser || !game || answered || pickedRow < 0 || !choiceButtons)
        return;
    Ptr<EventFlightSpaceBilliardChoicePicked> event = new EventFlightSpaceBilliardChoicePicked;
    event->actingPlayer.value = chooser->GetID().value;
    event->row = pickedRow;
    Player* receiver = choiceButtons->IsSelected(pickedRow);
    // -1 stands for no receiver; ProcessGameEvent then chooses one.
    event->target = receiver ? int32_t(receiver->GetID().value) : -1;
    game->SendEvent(Kiln::RefCountedPtr<Kiln::BaseEvent>(event.Get()), chooser->GetID());
    answered = true;
    UpdateDialogue();
    SetView(false, nullptr);
}

bool FlightScene::PickSpaceBilliardRowState::ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture)
{
    // Gestures matter here only for the person whose turn it is, and only until he has answered.
    // For anybody else the base state handles them.
    if (!IsThisAndHumanPlayer(player) || answered || finished || !gesture || !scene)
        return VisualState::ProcessEvent(target, gesture);
    if (pickedRow >= 0 && IsAcceptClicked(gesture, target, player.Get())) {
        Confirm();
        return true;
    }
    bool const onArrow = std::any_of(arrows.begin(), arrows.end(),
                                     [&target](auto const& entry) { return entry.second.Get() == target.Get(); });
    // A tap on an arrow is swallowed, so that it does not reach the base state's handling.
    if (onArrow && gesture->Is(Kiln::TapGestureEvent::CLASS_NAME))
        return true;
    if (onArrow && gesture->Is(Kiln::DragStartGestureEvent::CLASS_NAME)) {
        auto const* start = static_cast<const Kiln::DragStartGestureEvent*>(gesture);
        dragStart(target.Get(), start->x, start->y);
        return true;
    }
    if (scene->IsDragging() && dragArrow && gesture->Is(Kiln::DragMoveGestureEvent::CLASS_NAME)) {
        auto const* move = static_cast<const Kiln::DragMoveGestureEvent*>(gesture);
        // Over a receiver the arrow stays pointing at him.
        if (!ReceiverAt(move->x, move->y))
            scene->Drag(move->x, move->y);
        return true;
    }
    if (scene->IsDragging() && dragArrow && gesture->Is(Kiln::DragEndGestureEvent::CLASS_NAME)) {
        auto const* end = static_cast<const Kiln::DragEndGestureEvent*>(gesture);
        dragEnd(end->x, end->y);
        return true;
    }
    return VisualState::ProcessEvent(target, gesture);
}

// A receiver must be somebody other than the chooser, must not have resigned, and must still be
// among the players on the lane. The drop, the pulsing and the check of incoming answers all use
// this one rule.
bool FlightScene::PickSpaceBilliardRowState::IsValidReceiver(const Player* receiver) const
{
    if (!receiver || receiver == player.Get() || !scene || !scene->lane)
        return false;
    if (receiver->ship && receiver->ship->resigned)
        return false;
    for (Ptr<Player> const& flying : scene->lane->GetPlayersInOrder())
        if (flying.Get() == receiver)
            return true;
    return false;
}

// Gives -1 when each row is taken or disabled, or when there are no buttons.
int FlightScene::PickSpaceBilliardRowState::LowestFreeRow() const
{
    for (int i = 0; choiceButtons && i < int(choiceButtons->Count()); ++i)
        if (!choiceButtons->IsSelected(i) && !choiceButtons->GetDisabled().count(i))
            return i;
    return -1;
}

// Searches the lane order from the place behind the chooser and wraps round. With four players and
// the chooser at index 2, start is 3 and the candidates are 3, 0, 1 and then 2, the chooser
// himself, who is refused. A chooser not on the lane starts the search at 0. With an empty order
// the loop does not run, so there is no division by zero.
Player* FlightScene::PickSpaceBilliardRowState::NextValidReceiver() const
{
    if (!scene || !scene->lane)
        return nullptr;
    std::vector<Ptr<Player>> const order = scene->lane->GetPlayersInOrder();
    auto const self =
        std::find_if(order.begin(), order.end(), [this](Ptr<Player> const& p) { return p.Get() == player.Get(); });
    size_t const start = self == order.end() ? 0 : size_t(self - order.begin()) + 1;
    for (size_t k = 0; k < order.size(); ++k)
        if (Player* candidate = order[(start + k) % order.size()].Get(); IsValidReceiver(candidate))
            return candidate;
    return nullptr;
}

// Acts only for the computer player whose turn it is. These lists are wider than the rules for an
// answer: disabled rows and resigned ships are still in them, and ProcessGameEvent replaces such a
// pick when it arrives.
int FlightScene::PickSpaceBilliardRowState::ProcessPlayer(Ptr<TEV::Player> engine)
{
    auto* who = dynamic_cast<Player*>(engine.Get());
    if (!who || who != player.Get() || !who->HasAI() || finished || !choiceButtons)
        return 0;
    std::vector<int> rows;
    for (int i = 0; i < int(choiceButtons->Count()); ++i)
        if (!choiceButtons->IsSelected(i))
            rows.push_back(i);
    std::vector<Player*> receivers;
    if (scene && scene->lane)
        for (Ptr<Player> const& p : scene->lane->GetPlayersInOrder())
            if (p.Get() != who)
                receivers.push_back(p.Get());
    if (who->flightAI)
        who->flightAI->PickSpaceBilliardRow(rows, receivers);
    else
        sendFallBackAnswer(who);  // no flight AI: the card still goes on
    return 0;
}

// Sends the lowest free row and the next valid receiver as an ordinary answer, so the turn ends by
// the same path as any other. Either value may be -1.
void FlightScene::PickSpaceBilliardRowState::sendFallBackAnswer(Player* who)
{
    Game* game = GetZUDeze();
    if (!game || !who)
        return;
    Ptr<EventFlightSpaceBilliardChoicePicked> event = new EventFlightSpaceBilliardChoicePicked;
    event->actingPlayer.value = who->GetID().value;
    event->row = LowestFreeRow();
    Player* receiver = NextValidReceiver();
    event->target = receiver ? int32_t(receiver->GetID().value) : -1;
    game->SendEvent(Kiln::RefCountedPtr<Kiln::BaseEvent>(event.Get()), who->GetID());
}

// The one place where a turn ends, for persons and computer players alike. Events of another kind
// or from another player are ignored, as is a second answer. Bad values are replaced rather than
// refused, because a refused answer would leave the card waiting.
void FlightScene::PickSpaceBilliardRowState::ProcessGameEvent(Ptr<TEV::BaseGameEvent> received)
{
    VisualState::ProcessGameEvent(received);
    auto* choice = dynamic_cast<EventFlightSpaceBilliardChoicePicked*>(received.Get());
    Player* chooser = player.Get();
    if (finished || !choice || !chooser || !choiceButtons ||
        int32_t(choice->actingPlayer.value) != int32_t(chooser->GetID().value))
        return;
    int row = choice->row;
    // The person's own drop holds his row on this device until his answer comes back.
    bool const ownDrop = row >= 0 && row == pickedRow;
    // If row 0 is already taken and the answer names row 0 again, the lowest free row, say 1, is
    // used instead. Without the ownDrop exception a person's own confirmed row would look taken
    // and be swapped for another.
    if (row < 0 || row >= int(choiceButtons->Count()) || (choiceButtons->IsSelected(row) && !ownDrop) ||
        choiceButtons->GetDisabled().count(row)) {
        int const fallBack = LowestFreeRow();
        S3E_TRACE("GAME", "Billiards row %d of player %d is no free row: row %d", int(row), int(chooser->GetID().value),
                  fallBack);
        row = fallBack;
    }
    GameSession* game = GetZUDezeSession();
    Player* receiver = game && choice->target >= 0
                           ? dynamic_cast<Player*>(game->GetPlayerByID(Kiln::PlayerID(choice->target)).Get())
                           : nullptr;
    if (!IsValidReceiver(receiver)) {
        Player* fallBack = NextValidReceiver();
        S3E_TRACE("GAME", "Billiards receiver %d of player %d is no valid receiver: player %d", int(choice->target),
                  int(chooser->GetID().value), fallBack ? int(fallBack->GetID().value) : -1);
        receiver = fallBack;
    }
    // With no free row or no valid receiver nothing is selected, yet the turn still ends; throwRow
    // then sees an unchanged selection and throws nothing.
    if (row >= 0 && receiver && choiceButtons->SelectChoiceSB(receiver, row))
        choiceButtons->SetButtonColor(row, receiver->GetColorText().c_str());
    pulseReceivers(false);
    // The answer can arrive while an arrow is still being dragged, and that drag must not outlive
    // this state.
    if (scene && scene->IsDragging() && dragArrow)
        scene->EndDrag(nullptr);
    // Set before control is handed back, so that a repeated event finds the turn closed.
    finished = true;
    answered = true;
    UpdateDialogue();
    SetView(false, nullptr);
    PlayerProceeded(chooser);
    if (session)
        session->SwitchBackState(true);
}

// Rebuilds the chooser's bubble from the current flags, so it can be called after any change. Once
// answered, the bubble and status text go; on other devices, or for a computer player, a waiting
// icon shows; the person himself gets the accept button.
void FlightScene::PickSpaceBilliardRowState::UpdateDialogue()
{
    FlightAvatar* avatar = scene && scene->lane ? scene->lane->GetAvatarByPlayer(player.Get()) : nullptr;
    if (!avatar)
        return;
    // Emptied first, otherwise repeated calls would add one waiting icon after another.
    avatar->Clear();
    if (answered) {
        avatar->Hide();
        if (scene->statusBar)
            scene->statusBar->Clear();
        return;
    }
    if (!IsThisAndHumanPlayer(player)) {
        avatar->AppendIcon("flightScene/dialog_waiting.png", true, false);
        avatar->Show();
        return;
    }
    // Accepting is offered, and pulses, only while a row is given; the status text changes with it
    // from choosing to confirming.
    bool const given = pickedRow >= 0;
    avatar->ShowAccept(given);
    if (DialogBubble* accept = avatar->GetMainBubble())
        accept->SetVisualState(TEV::Component::VS_PULSING, !given);
    if (scene->statusBar)
        scene->statusBar->SetLabel(
            scene->flightString(given ? "stat_spacebilliard_confirm_or_reselect" : "stat_choose_spacebilliard_row"),
            player.Get());
}

}  // namespace KQ
