/*
 * Lets one player answer an offer during a flight, either by a plain yes or no or by choosing the
 * tokens to give up. Taps and the computer player's decision turn into a game event, and the state
 * finishes only when ProcessGameEvent receives that player's answer, so live play and replay end
 * the same way. The token choice keeps its list of open demands, its chosen tokens, the ship's
 * removal marks and the outgoing event in step with one another, which is why all choosing goes
 * through SelectToken and UnselectToken. An answer from elsewhere is matched against the demand
 * before it is taken over.
 */
#include "KQFlightSceneOfferStates.h"

#include "KQDialogBubble.h"
#include "KQFlightAI.h"
#include "KQFlightAvatar.h"
#include "KQFlightEvents.h"
#include "KQFlightLane.h"
#include "KQFlightSceneMessageStates.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionDescription.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipPart.h"
#include "KQShipTokenManager.h"
#include "KQSounds.h"

#include "TEV/TEVLog.h"
#include "TEV/TEVStatusBar.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include "s3eDebug.h"

#include <algorithm>

namespace KQ {

namespace {

bool isHumanCrew(Token const* token)
{
    // The cast gives null for a null token as well as for one that is no crew, so both count as
    // not human.
    auto const* crew = dynamic_cast<TokenCrew const*>(token);
    return crew && (crew->crewType == TokenCrew::Human || crew->crewType == TokenCrew::HumanVip);
}

// Taps on the avatar's bubbles: the main one accepts, the second one rejects.
bool isBubbleTap(Ptr<TEV::Component> const& target, const Kiln::GestureEvent* gesture, FlightAvatar* avatar, bool main)
{
    if (!gesture || !gesture->Is(Kiln::TapGestureEvent::CLASS_NAME) || !avatar || !target)
        return false;
    TEV::Component const* bubble = main ? static_cast<TEV::Component*>(avatar->GetMainBubble())
                                        : static_cast<TEV::Component*>(avatar->GetSecondBubble());
    if (!bubble || target.Get() != bubble)
        return false;
    // The click sounds only on a hit, so callers can try the main bubble and then the second one
    // without a double sound.
    if (Sounds* sounds = Sounds::GetIfAny())
        sounds->Button();
    return true;
}

}  // namespace

// A replayed event that the game cannot follow: the replay stops here rather than play on
// differently from the saved game.
void StopDamagedReplay(FlightScene* scene, TEV::EventSession* session, const char* why)
{
    S3E_TRACE("GAME", "saved game damaged: %s", why);
    // The session is paused even when there is no scene to take the message text from.
    if (session)
        session->SetPaused(true);
    if (Game* game = GetZUDeze(); game && scene)
        game->ShowMessageWindow(Kiln::String(), scene->flightString("saved_game_damaged"));
}

FlightScene::AcceptState::AcceptState(FlightScene* scene, Kiln::WeakPtr<Player> who, bool pulse)
    : AcceptState(scene, who, nullptr, nullptr, pulse)
{
}

FlightScene::AcceptState::AcceptState(FlightScene* scene, Kiln::WeakPtr<Player> who, const char* decider,
                                      const char* others, bool pulse)
    : VisualState(scene),
      player(who),
      deciderText(decider ? decider : ""),
      othersText(others ? others : ""),
      pulseAccept(pulse)
{
}

FlightScene::AcceptState::~AcceptState() = default;

void FlightScene::AcceptState::Init()
{
    VisualState::Init();
    // Handed over at Init, before any tap or computer decision is taken.
    SwitchPlayerControl(player);
}

bool FlightScene::AcceptState::IsInteractive()
{
    // A replay of an autopilot game hands the logged answer over: the state must wait for it.
    return InteractiveUnlessLiveAutopilot();
}

void FlightScene::AcceptState::SetStateUI(bool on)
{
    VisualState::SetStateUI(on);
    // Once the answer is sent, a refresh of the controls must not bring the bubbles back.
    if (answered || finished || !scene)
        return;
    FlightAvatar* shown = (scene ? scene->AvatarOf(player.Get()) : nullptr);
    // Only the deciding human at this device gets the two bubbles. Everyone else sees a question
    // mark over the player and, if given, the text for onlookers.
    if (IsThisAndHumanPlayer(player)) {
        if (!deciderText.isEmpty() && scene->statusBar)
            scene->statusBar->SetLabel(deciderText, player.Get());
        if (shown) {
            shown->ShowRejectAccept(true);
            if (pulseAccept && shown->GetMainBubble())
                shown->GetMainBubble()->SetVisualState(TEV::Component::VS_PULSING, false);
        }
        return;
    }
    if (!othersText.isEmpty() && scene->statusBar)
        scene->statusBar->SetLabel(othersText, player.Get());
    if (shown) {
        shown->Clear();
        shown->AppendIcon("flightScene/dialog_question.png", true, false);
        shown->Show();
    }
}

// Sends the choice but does not apply it: accepted and finished are set when the event comes in.
// The answered flag bridges the time between, so a second tap sends nothing.
void FlightScene::AcceptState::Answer(bool accept)
{
    if (answered || finished || !player)
        return;
    Ptr<BaseFlightEvent> event;
    if (accept)
        event = new EventFlightAccept;
    else
        event = new EventFlightReject;
    event->actingPlayer.value = player->GetID().value;
    answered = true;
    if (FlightAvatar* shown = (scene ? scene->AvatarOf(player.Get()) : nullptr))
        shown->Hide();
    if (Game* game = GetZUDeze())
        game->SendEvent(Kiln::RefCountedPtr<Kiln::BaseEvent>(event.Get()), player->GetID());
}

bool FlightScene::AcceptState::ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture)
{
    if (IsThisAndHumanPlayer(player) && !answered) {
        FlightAvatar* shown = (scene ? scene->AvatarOf(player.Get()) : nullptr);
        if (isBubbleTap(target, gesture, shown, true)) {
            Answer(true);
            return true;
        }
        if (isBubbleTap(target, gesture, shown, false)) {
            Answer(false);
            return true;
        }
    }
    return VisualState::ProcessEvent(target, gesture);
}

int FlightScene::AcceptState::ProcessPlayer(Ptr<TEV::Player> engine)
{
    auto* who = dynamic_cast<Player*>(engine.Get());
    if (!who || who != player.Get() || !who->HasAI() || finished)
        return 0;
    // A computer player without flightAI accepts at once, so the flight does not wait for a
    // decision nobody makes.
    if (!who->flightAI) {
        Answer(true);
        return 0;
    }
    // In the tutorial the computer takes every offer without weighing it.
    if (IsTutorial())
        who->flightAI->SendEvent(new EventFlightAccept);
    else if (diplomatLeaving)
        who->flightAI->AcceptOrRejectDiplomatLeaving();
    else
        who->flightAI->AcceptOrReject();
    return 0;
}

void FlightScene::AcceptState::ProcessGameEvent(Ptr<TEV::BaseGameEvent> received)
{
    VisualState::ProcessGameEvent(received);
    // The base class has seen the event by now; events of other players end here.
    if (finished || !FlightScene::IsEventOf(received.Get(), player.Get()))
        return;
    // Both casts are needed: an event that is neither an accept nor a reject must not be read as a
    // refusal.
    bool const accept = dynamic_cast<EventFlightAccept*>(received.Get()) != nullptr;
    if (!accept && !dynamic_cast<EventFlightReject*>(received.Get()))
        return;
    accepted = accept;
    // The result and the flags are set before the switch back, so the state below can already read
    // accepted when it takes over.
    finished = true;
    answered = true;
    PlayerProceeded(player.Get());
    if (FlightAvatar* shown = (scene ? scene->AvatarOf(player.Get()) : nullptr))
        shown->Clear();
    if (session)
        session->SwitchBackState(true);
}

// Losing tokens.

TokenType FlightScene::LosingTokensState::DemandEntry(Token::TokenType kind)
{
    // One entry stands for one token to give up. The crew and cargo fields are left open, so a
    // crate of whatever colour or a crew member of whatever kind can fill an entry of its kind.
    TokenType type;
    type.kind = kind;
    type.crewType = TokenCrew::AnyCrew;
    type.blueAlienType = TokenCrew::NoBlueAlien;
    type.cargoType = TokenCargo::AnyCargo;
    // Solar energy and a techie's energy are no batteries to give up.
    type.batteryType = kind == Token::Battery ? TokenBattery::NormalBattery : TokenBattery::AnyBattery;
    return type;
}

FlightScene::LosingTokensState::LosingTokensState(FlightScene* scene, Kiln::WeakPtr<Player> who, Token::TokenType kind,
                                                  int count, bool isMandatory)
    : VisualState(scene), player(who), tokenKind(kind), mandatory(isMandatory)
{
    // The sign of the count does not matter: -3 and 3 both ask for three tokens.
    requestedTypes.assign(size_t(std::abs(count)), DemandEntry(kind));
    init();
}

// For a demand of mixed types. Its tokenKind is AnyToken, which later selects the general status
// text, single token icons and the computer's list-based choice.
FlightScene::LosingTokensState::LosingTokensState(FlightScene* scene, Kiln::WeakPtr<Player> who,
                                                  const std::vector<TokenType>& types, bool isMandatory)
    : VisualState(scene), player(who), tokenKind(Token::AnyToken), requestedTypes(types), mandatory(isMandatory)
{
    init();
}

FlightScene::LosingTokensState::~LosingTokensState() = default;

void FlightScene::LosingTokensState::init()
{
    // From here on, remainingTypes and the entries stored in selectedTokens together make up
    // requestedTypes. With two batteries asked for and one chosen, one entry lies in each.
    remainingTypes = requestedTypes;
    requestedCount = int32_t(requestedTypes.size());
    lostTokensEvent = new EventFlightLostTokens;
    SwitchPlayerControl(player);
    // The local player picks tokens on the ship itself, so the view goes to it at once.
    if (IsThisAndHumanPlayer(player)) {
        lostTokensEvent->actingPlayer.value = player->GetID().value;
        if (scene)
            scene->SetView(true, ship(), true);
    }
}

Ship* FlightScene::LosingTokensState::ship() const
{
    return player ? player->ship.Get() : nullptr;
}

FlightAvatar* FlightScene::LosingTokensState::avatar() const
{
    return (scene ? scene->AvatarOf(player.Get()) : nullptr);
}

bool FlightScene::LosingTokensState::IsInteractive()
{
    return InteractiveUnlessLiveAutopilot();
}

bool FlightScene::LosingTokensState::IsSelected(Token* token) const
{
    return std::any_of(selectedTokens.begin(), selectedTokens.end(),
                       [token](auto const& chosen) { return chosen.first.Get() == token; });
}

// Asks only the entries still open. In this and the other matches the demand entry is the left
// side of Compare, since it is the one that can hold values such as AnyCargo.
bool FlightScene::LosingTokensState::CanBeRemoved(const TokenType& type) const
{
    return std::any_of(remainingTypes.begin(), remainingTypes.end(),
                       [&type](TokenType const& entry) { return entry.Compare(type); });
}

// Asks the whole demand, filled or not. If one battery is wanted and one is chosen, CanBeRemoved
// refuses the next battery, but this still holds, so batteries stay lit and can be tapped to undo
// the choice.
bool FlightScene::LosingTokensState::CanBeRemovedOrIsSelected(const TokenType& type) const
{
    return std::any_of(requestedTypes.begin(), requestedTypes.end(),
                       [&type](TokenType const& entry) { return entry.Compare(type); });
}

// Keeps the crew summary for the avatar's icons; tokens that are no crew change nothing.
void FlightScene::LosingTokensState::checkType(Token* token, bool add)
{
    auto const* crew = dynamic_cast<TokenCrew const*>(token);
    if (!crew)
        return;
    switch (crew->crewType) {
    case TokenCrew::Human:
    case TokenCrew::HumanVip:
        // Humans are counted and not just flagged: after choosing two and giving one back, 1 is
        // left and the human icon stays.
        humansChosen += add ? 1 : -1;
        break;
    case TokenCrew::PurpleAlien:
        purpleChosen = add;
        break;
    case TokenCrew::BrownAlien:
        brownChosen = add;
        break;
    case TokenCrew::CyanAlien:
        cyanChosen = add;
        break;
    default:
        break;
    }
}

void FlightScene::LosingTokensState::SelectToken(Ptr<Token> token)
{
    Ship* own = ship();
    if (!token || !own || IsSelected(token.Get()))
        return;
    // The first open entry that fits is used up. Choosing a token twice, or one that nothing asks
    // for, has no effect.
    auto const entry = std::find_if(remainingTypes.begin(), remainingTypes.end(),
                                    [&token](TokenType const& type) { return type.Compare(token.Get()); });
    if (entry == remainingTypes.end())
        return;
    // The entry goes along with the token, so that UnselectToken can put back exactly this one,
    // open fields included. It has to be copied before the erase makes the iterator invalid.
    selectedTokens.emplace_back(token, *entry);
    remainingTypes.erase(entry);
    own->AddTokenToRemove(token, true);
    lostTokensEvent->AddToken(token.Get());
    checkType(token.Get(), true);
}

// Takes the token by value on purpose: UnselectAll passes the pointer stored in the very list
// element erased here, and a reference to it would dangle.
void FlightScene::LosingTokensState::UnselectToken(Ptr<Token> token)
{
    auto const chosen = std::find_if(selectedTokens.begin(), selectedTokens.end(),
                                     [&token](auto const& pair) { return pair.first == token; });
    if (chosen == selectedTokens.end())
        return;
    // Read before the erase, which destroys the stored entry.
    remainingTypes.push_back(chosen->second);
    selectedTokens.erase(chosen);
    checkType(token.Get(), false);
    lostTokensEvent->RemoveToken(token.Get());
    if (Ship* own = ship())
        own->ClearTokenToRemove(token, true);
}

void FlightScene::LosingTokensState::UnselectAll()
{
    // Each call removes the last element, so the loop ends; the demand is then fully open again.
    while (!selectedTokens.empty())
        UnselectToken(selectedTokens.back().first);
}

void FlightScene::LosingTokensState::UnselectAllByPart(ShipPart* part)
{
    // Collected first, because UnselectToken erases from selectedTokens and would break a loop
    // running over it.
    std::vector<Ptr<Token>> onTile;
    for (auto const& [token, type] : selectedTokens)
        if (token->GetParentPart().Get() == part)
            onTile.push_back(token);
    for (Ptr<Token> const& token : onTile)
        UnselectToken(token);
}

Ptr<Token> FlightScene::LosingTokensState::GetUnselectedTokenByPart(ShipPart* part) const
{
    Ship* own = ship();
    if (!own || !part)
        return nullptr;
    // Returns the first token on the tile that is not chosen, or null when all are or the tile is
    // empty.
    for (Ptr<Token> const& token : own->GetTokenManager()->GetTokensByPart(Ptr<ShipPart>(part), Token::AnyToken))
        if (!IsSelected(token.Get()))
            return token;
    return nullptr;
}

void FlightScene::LosingTokensState::TapToken(Token* token)
{
    Ship* own = ship();
    // After sending, the choice is frozen. A token that sits on no tile is ignored.
    if (!token || !own || sent || token->GetParentPart() == nullptr)
        return;
    ShipPart* tile = token->GetParentPart().Get();
    // With two batteries asked for and three on a tile, the first tap chooses the tapped one and a
    // second tap on it takes another from that tile. The third finds the demand filled and clears
    // the tile.
    if (!IsSelected(token)) {
        if (CanBeRemoved(TokenType(token)))
            SelectToken(Ptr<Token>(token));
    } else if (own->GetTokenManager()->HaveOnlyTokensOfOneType(tile)) {
        // A full tile gives its tokens one by one; one more tap clears it.
        Ptr<Token> next;
        for (Ptr<Token> const& other : own->GetTokenManager()->GetTokensByPart(Ptr<ShipPart>(tile), Token::AnyToken))
            if (!IsSelected(other.Get()) && !own->IsTokenToRemove(other)) {
                next = other;
                break;
            }
        if (next && CanBeRemoved(TokenType(next.Get())))
            SelectToken(next);
        else
            UnselectAllByPart(tile);
    } else {
        // On a tile of mixed tokens, each one is switched on and off by its own tap.
        UnselectToken(Ptr<Token>(token));
    }
    UpdateDialogue();
}

// The single way out for an answer, used by Accept, Reject and the confirmed warning; sent makes
// sure that only the first goes out.
void FlightScene::LosingTokensState::send(Ptr<TEV::BaseGameEvent> event)
{
    if (sent || !player || !event)
        return;
    sent = true;
    answered = true;
    // Every flight event gets its actor here, the reject included, which is created without one.
    // ProcessGameEvent sorts events by player.
    if (auto* flight = dynamic_cast<BaseFlightEvent*>(event.Get()))
        flight->actingPlayer.value = player->GetID().value;
    if (FlightAvatar* shown = avatar())
        shown->Hide();
    if (Game* game = GetZUDeze())
        game->SendEvent(Kiln::RefCountedPtr<Kiln::BaseEvent>(event.Get()), player->GetID());
}

void FlightScene::LosingTokensState::Accept()
{
    Ship* own = ship();
    // Nothing is sent while CanSelectMore holds.
    if (sent || !own || CanSelectMore())
        return;
    // A crew demand is checked before sending: if each human in the crew list is among the chosen,
    // the player is asked first. With two humans aboard, choosing one sends at once, while
    // choosing both opens the dialog.
    if (tokenKind == Token::Crew) {
        bool humanStays = false;
        for (Ptr<Token> const& crew : own->GetTokenManager()->GetCrewList(nullptr, false))
            if (isHumanCrew(crew.Get()) && !IsSelected(crew.Get()))
                humanStays = true;
        if (!humanStays && session && scene) {
            session->SetSubState(new DialogMessageState(scene, this, scene->flightString("need_human_crew_warning"),
                                                        DialogMessageState::YesNo),
                                 true);
            // Nothing has been sent yet, so after "no" the choice can still be changed. "yes"
            // comes back through DialogConfirmed.
            return;
        }
    }
    send(lostTokensEvent.Get());
}

void FlightScene::LosingTokensState::DialogConfirmed()
{
    // Sends without asking again; going through Accept would only reopen the same warning.
    send(lostTokensEvent.Get());
}

void FlightScene::LosingTokensState::Reject()
{
    // A mandatory loss cannot be refused.
    if (sent || mandatory || !player)
        return;
    // Takes the marks off the ship and empties the choice before the refusal goes out; otherwise
    // the tokens would stay marked for removal.
    UnselectAll();
    if (FlightAvatar* shown = avatar()) {
        shown->Clear();
        shown->AppendIcon("flightScene/dialog_cancel.png", true, false);
        shown->Show();
    }
    if (scene)
        scene->SetView(false, nullptr, true);
    send(new EventFlightReject);
}

// A tile lights up if at least one token on it is chosen or could fill an entry of the demand,
// even one that is already filled.
bool FlightScene::LosingTokensState::HighlightCondition(Ptr<ShipPart> part)
{
    Ship* own = ship();
    if (!own || !part)
        return false;
    for (Ptr<Token> const& token : own->GetTokenManager()->GetTokensByPart(part, Token::AnyToken))
        if (IsSelected(token.Get()) || CanBeRemovedOrIsSelected(TokenType(token.Get())))
            return true;
    return false;
}

void FlightScene::LosingTokensState::SetStateUI(bool on)
{
    VisualState::SetStateUI(on);
    // Onlookers have nothing to tap on the ship and only get the dialogue brought up to date.
    if (!IsThisAndHumanPlayer(player)) {
        MakeZoomOutBtnPulsing();
        UpdateDialogue();
        return;
    }
    UpdateDialogue();
    Ship* own = ship();
    // Tokens take taps only in the close view, and only those that fit the demand.
    if (on && own && scene && scene->closeView)
        for (Ptr<Token> const& token : own->GetTokenManager()->GetTokens())
            if (CanBeRemovedOrIsSelected(TokenType(token.Get())))
                token->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
    MakeMyAvatarPulsing();
    HighlightMyShipParts();
}

bool FlightScene::LosingTokensState::ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture)
{
    // The bubbles come first, then the tokens. Whatever is left, or comes after sending, goes to
    // the base class.
    if (IsThisAndHumanPlayer(player) && !sent) {
        if (isBubbleTap(target, gesture, avatar(), true)) {
            Accept();
            return true;
        }
        if (!mandatory && isBubbleTap(target, gesture, avatar(), false)) {
            Reject();
            return true;
        }
        if (gesture && gesture->Is(Kiln::TapGestureEvent::CLASS_NAME))
            if (auto* token = dynamic_cast<Token*>(target.Get())) {
                if (Sounds* sounds = Sounds::GetIfAny())
                    sounds->Button();
                TapToken(token);
                return true;
            }
    }
    return VisualState::ProcessEvent(target, gesture);
}

int FlightScene::LosingTokensState::ProcessPlayer(Ptr<TEV::Player> engine)
{
    auto* who = dynamic_cast<Player*>(engine.Get());
    if (!who || who != player.Get() || !who->HasAI() || finished || sent)
        return 0;
    if (!who->flightAI)
        return 0;
    // A mixed demand is passed on as its list; a demand of one kind goes by kind, count and
    // whether it may be refused.
    if (tokenKind == Token::AnyToken)
        who->flightAI->LoseTokens(requestedTypes);
    else
        who->flightAI->LoseTokens(Token::TokenType(tokenKind), requestedCount, mandatory);
    return 0;
}

// Finds the ship's tokens that an event names by cell and type, and marks them for removal. It is
// all or nothing: on the first entry that fails, the marks made here are taken back and the list
// is left empty.
bool FlightScene::LosingTokensState::findEventTokens(EventFlightLostTokens& event, std::vector<Ptr<Token>>& found)
{
    Ship* own = ship();
    if (!own)
        return false;
    // Each token covers one entry of the demand; a token matching none is no loss asked for.
    std::vector<TokenType> open = requestedTypes;
    auto cover = [&open](Token* token) {
        auto const entry =
            std::find_if(open.begin(), open.end(), [token](TokenType const& t) { return t.Compare(token); });
        if (entry == open.end())
            return false;
        open.erase(entry);
        return true;
    };
    auto take = [&](int32_t index, TokenType const& type) {
        Ptr<ShipPart> const tile = own->GetPart(index);
        Ptr<Token> const token = tile ? own->GetTokenManager()->GetFirstUnusedTokenByPart(tile.Get(), type) : nullptr;
        if (!token || !cover(token.Get())) {
            S3E_TRACE("GAME", "Lost tokens of player %d: no free token of kind %d on cell %d",
                      int(player->GetID().value), int(type.kind), int(index));
            return false;
        }
        // Marked at once, so that GetFirstUnusedTokenByPart can pass over it when the event names
        // the same cell again.
        own->AddTokenToRemove(token, false);
        found.push_back(token);
        return true;
    };
    bool ok = true;
    if (!event.oldList.empty()) {
        // The entries of oldList are bare cell numbers, so the type looked for has to come from
        // the demand.
        TokenType const type = tokenKind == Token::AnyToken ? TokenType() : DemandEntry(Token::TokenType(tokenKind));
        // The result is stored and tested in one go: the loop stops at the first failure, and ok
        // then tells the code below to undo the marks.
        for (int32_t index : event.oldList)
            if (!(ok = take(index, type)))
                break;
    } else {
        for (SlotTokenType const& pair : event.GetSlotTokensList())
            if (!(ok = take(pair.slot, pair.type)))
                break;
    }
    if (ok)
        return true;
    // Only this event's own marks go: tokens queued earlier (batteries spent on cannons)
    // stay queued.
    for (Ptr<Token> const& token : found)
        own->ClearTokenToRemove(token, false);
    found.clear();
    return false;
}

void FlightScene::LosingTokensState::finish()
{
    // Set before UpdateDialogue, which writes the log line only in a finished state.
    finished = true;
    answered = true;
    UpdateDialogue();
    if (session)
        session->SwitchBackState(true);
}

void FlightScene::LosingTokensState::ProcessGameEvent(Ptr<TEV::BaseGameEvent> received)
{
    VisualState::ProcessGameEvent(received);
    if (finished || !FlightScene::IsEventOf(received.Get(), player.Get()))
        return;
    if (dynamic_cast<EventFlightReject*>(received.Get())) {
        PlayerProceeded(player.Get());
        if (FlightAvatar* shown = avatar()) {
            shown->Clear();
            shown->AppendIcon("flightScene/dialog_cancel.png", true, false);
            shown->Show();
        }
        // Gives back whatever is still chosen here, so a refusal leaves no marks from this choice
        // on the ship.
        UnselectAll();
        finished = true;
        answered = true;
        if (session)
            session->SwitchBackState(true);
        return;
    }
    auto* lost = dynamic_cast<EventFlightLostTokens*>(received.Get());
    if (!lost)
        return;
    bool const loading = session && session->IsLoading();
    // The live local player has already chosen and marked the tokens through SelectToken, so the
    // choice is taken over as it is. In a replay there were no taps, and even this player's tokens
    // must be looked up from the event.
    if (IsThisAndHumanPlayer(player) && !loading) {
        PlayerProceeded(player.Get());
        tokensToRemove.clear();
        for (auto const& [token, type] : selectedTokens)
            tokensToRemove.push_back(token);
        finish();
        return;
    }
    std::vector<Ptr<Token>> found;
    if (!findEventTokens(*lost, found)) {
        // A computer player's refused answer was refused live as well, and its next answer
        // follows in the log: it is asked again, so the flight never waits for ever.
        if (player->HasAI()) {
            // PlayerProceeded has not been called on this path; it follows only once the tokens
            // are found.
            AddPlayerToProceed(player.Get());
            return;
        }
        if (loading)
            StopDamagedReplay(scene, session, "a lost-tokens event names tokens the ship does not have");
        return;
    }
    PlayerProceeded(player.Get());
    tokensToRemove = found;
    // The crew summary is filled in here, since these tokens never went through SelectToken, and
    // finish draws the icons from it.
    for (Ptr<Token> const& token : found)
        checkType(token.Get(), true);
    finish();
}

// One picture per entry, repeats included, so three batteries show three icons.
Kiln::String FlightScene::LosingTokensState::GetTokensIcons(const std::vector<TokenType>& types, int height)
{
    Kiln::String out;
    for (TokenType const& type : types)
        out.AppendFormat("<img src='%s' valign='middle' height='%d' />", type.GetIconPath().c_str(), height);
    return out;
}

Kiln::String FlightScene::LosingTokensState::GetTokensLostIcons(const std::vector<TokenType>& types, int height)
{
    Kiln::String out;
    for (TokenType const& type : types)
        out.AppendFormat("<img src='%s' valign='middle' height='%d' />", type.GetLostIconPath().c_str(), height);
    return out;
}

void FlightScene::LosingTokensState::LogTokens()
{
    // The losses are logged only when logJunkyardLoad marks them as the price of a junkyard deal.
    if (!scene || !scene->logJunkyardLoad || !scene->strings || !player)
        return;
    GameSession* game = GetZUDezeSession();
    if (!game || !game->log)
        return;
    std::vector<TokenType> types;
    // Rebuilt from the tokens actually given up, so an open entry such as AnyCargo shows the
    // colour that was taken.
    for (Ptr<Token> const& token : tokensToRemove)
        types.emplace_back(token.Get());
    Kiln::String line = scene->strings->Msg("junkyard_lost", player.Get());
    line.Append(GetTokensLostIcons(types, 80));
    game->log->AddEntry(line);
}

// Redraws the status text and the avatar's bubble from the current choice. It runs after each tap,
// on SetStateUI and at the end, and clears the bubble first so that icons do not pile up.
void FlightScene::LosingTokensState::UpdateDialogue()
{
    if (!scene || !player)
        return;
    bool const local = IsThisAndHumanPlayer(player);
    TEV::StringManager* strings = scene->strings.Get();
    if (!answered && scene->statusBar && strings) {
        if (local) {
            Kiln::String text;
            int const left = int(remainingTypes.size());
            // Tells the message whether something is chosen already, as 0 or 1, next to the number
            // still missing: three asked for and one chosen gives 2 and 1.
            int const any = selectedTokens.empty() ? 0 : 1;
            if (remainingTypes.empty())
                text = strings->Msg("stat_tap_to_confirm");
            else if (tokenKind == Token::Crew)
                text = strings->Msg("stat_choose_crew", left, any);
            else if (tokenKind == Token::Battery)
                text = strings->Msg("stat_choose_battery", left, any);
            else if (tokenKind == Token::Cargo)
                text = strings->Msg("stat_choose_crate", left, any);
            else {
                text = strings->Msg("stat_choose_tokens");
                text.AppendFormat(" %s", GetTokensIcons(remainingTypes, 128).c_str());
            }
            // Only an optional loss mentions that it can be refused.
            if (!mandatory)
                text.AppendFormat(" %s", strings->Msg("stat_append_reject").c_str());
            text.Append(".", 1);
            scene->statusBar->SetLabel(text, player.Get());
        } else if (mandatory && tokenKind == Token::Battery) {
            scene->statusBar->SetLabel(
                strings->Msg("stat_p_is_chosing_battery_to_submit", player.Get(), requestedCount), player.Get());
        } else if (mandatory && tokenKind == Token::Crew) {
            scene->statusBar->SetLabel(strings->Msg("stat_p_is_chosing_crew_to_submit", player.Get(), requestedCount),
                                       player.Get());
        }
    }
    FlightAvatar* shown = avatar();
    if (!shown)
        return;
    shown->Clear();
    // While the player chooses, the choice is shown; after the answer, it is the tokens being
    // removed. For other players' answers these come from the event and selectedTokens is empty.
    int const count = int(answered ? tokensToRemove.size() : selectedTokens.size());
    if (count > 0) {
        if (tokenKind == Token::Battery) {
            shown->AppendText(Kiln::String::Format("-%d", count), true);
            shown->AppendIcon("flightScene/dialog_battery.png", true, false);
        } else if (tokenKind == Token::Crew) {
            shown->AppendText(Kiln::String::Format("-%d", count), true);
            Ship* own = ship();
            // Crew is summed up by kind next to the number, instead of one icon per member.
            shown->AppendCrewIcons(humansChosen > 0, brownChosen, purpleChosen, cyanChosen, true,
                                   own ? int(own->GetBlueAlienType()) : int(TokenCrew::NoBlueAlien));
        } else {
            shown->AppendText("-", true);
            bool first = true;
            auto icons = [&](Token* token) {
                // Icons after the first get true as the last argument, so first has to be cleared
                // after each one.
                shown->AppendIcon(TokenType(token).GetLostIconPath().c_str(), true, !first);
                first = false;
            };
            if (answered)
                for (Ptr<Token> const& token : tokensToRemove)
                    icons(token.Get());
            else
                for (auto const& [token, type] : selectedTokens)
                    icons(token.Get());
        }
    }
    // With the answer given there is nothing left to ask: the status bar is emptied and the accept
    // and reject bubbles below are not shown.
    if (answered) {
        shown->Show();
        if (scene->statusBar)
            scene->statusBar->Clear();
        if (finished)
            LogTokens();
        return;
    }
    if (local) {
        // Accepting is offered as ready only when each entry of the demand is filled.
        if (mandatory)
            shown->ShowAccept(remainingTypes.empty());
        else
            shown->ShowRejectAccept(remainingTypes.empty());
        // With the demand filled this passes false, the same value AcceptState uses to make its
        // bubble pulse.
        if (shown->GetMainBubble())
            shown->GetMainBubble()->SetVisualState(TEV::Component::VS_PULSING, !remainingTypes.empty());
        return;
    }
    // Onlookers see a waiting sign for a loss that must be paid and a question mark for one that
    // can be refused.
    shown->AppendIcon(mandatory ? "flightScene/dialog_waiting.png" : "flightScene/dialog_question.png", true, false);
    shown->Show();
}

}  // namespace KQ
