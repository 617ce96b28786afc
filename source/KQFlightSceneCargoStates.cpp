/*
 * Lets players stow offered tokens in their ships, and plays the looting scene that leads up to
 * it. In the loading state the local person moves tokens between bank and ship by tap or drag;
 * moves that cross between the two adjust a signed count per player and token type, and confirming
 * sends the ship's whole layout as an event. Ships of other players, and those in a replay, are
 * rebuilt from such events, which fills the same counts. The state goes back once the results of
 * all its players are in. The looting state runs numbered steps: crew flies out, the ship moves
 * along the track, crew flies back, and a loading state with the prize is pushed.
 */
#include "KQFlightSceneCargoStates.h"

#include "KQAdventureCard.h"
#include "KQCargoBank.h"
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
#include "KQTokenSlot.h"

#include "TEV/TEVAchievements.h"
#include "TEV/TEVArea.h"
#include "TEV/TEVStatusBar.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include "s3eDebug.h"

#include <algorithm>
#include <cmath>

namespace KQ {

namespace {

bool autopilotOn()
{
    GameSession const* game = GetZUDezeSession();
    return game && game->IsAutopilotEnabled();
}

// Tells a replay from live play. In a replay nobody moved the tokens by hand, so even the local
// player's ship has to be rebuilt from the event. Without a session the answer is false.
bool replaying()
{
    GameSession const* game = GetZUDezeSession();
    return game && game->IsLoading();
}

// A type a token can be made of: no wildcard, every sub-kind one the game knows.
bool isConcrete(TokenType const& type)
{
    switch (type.kind) {
    case Token::Crew:
        // The VIP is tested on its own, so the check doesn't depend on where its value lies
        // relative to the range from human to cyan alien.
        return (type.crewType >= TokenCrew::Human && type.crewType <= TokenCrew::CyanAlien) ||
               type.crewType == TokenCrew::HumanVip;
    case Token::Battery:
        return type.batteryType >= TokenBattery::NormalBattery && type.batteryType <= TokenBattery::Energy;
    case Token::Cargo:
        return type.cargoType >= TokenCargo::Blue && type.cargoType <= TokenCargo::Red;
    default:
        return false;
    }
}

// A null token or one that is no battery gives false. Energy tokens are kept apart because the
// player may not move them, even when batteries are on offer.
bool isEnergy(Token const* token)
{
    auto const* battery = dynamic_cast<TokenBattery const*>(token);
    return battery && battery->batteryType == TokenBattery::Energy;
}

bool isCargoHold(TokenSlot const& slot)
{
    return slot.slotType == ShipPartType::Slot::Cargo || slot.slotType == ShipPartType::Slot::CargoSpec;
}

// The bank shows once the camera is halfway to the ship (seconds).
constexpr float kBankDelaySeconds = 1.0f;
// The cyan alien's description while it is dragged: its width and its top on the scene.
constexpr float kAlienInfoWidth = 950.0f;
constexpr float kAlienInfoTop = 150.0f;

}  // namespace

// A single player is treated as a list of one, so the rest of the state has just one form to
// handle. Control also switches to that player here, which the constructor for several players
// doesn't do.
FlightScene::LoadingCargoState::LoadingCargoState(FlightScene* scene, Kiln::WeakPtr<Player> player,
                                                  const std::vector<TokenType>& offer)
    : VisualState(scene)
{
    init({player}, {offer});
    SwitchPlayerControl(player);
}

FlightScene::LoadingCargoState::LoadingCargoState(FlightScene* scene, Kiln::WeakPtr<Player> player, const char* cargo)
    : LoadingCargoState(scene, player, TokenType::GetCargoTokenTypes(Kiln::String(cargo ? cargo : "")))
{
}

FlightScene::LoadingCargoState::LoadingCargoState(FlightScene* scene, const std::vector<Kiln::WeakPtr<Player>>& who,
                                                  const std::vector<Kiln::String>& cargo)
    : VisualState(scene)
{
    std::vector<std::vector<TokenType>> offered;
    // Offers must stay as long as the player list, because Init and ProcessPlayer index both with
    // the same number. With three players and two cargo strings, the third player gets an empty
    // offer.
    for (size_t i = 0; i < who.size(); ++i)
        offered.push_back(i < cargo.size() ? TokenType::GetCargoTokenTypes(cargo[i]) : std::vector<TokenType>{});
    init(who, offered);
}

FlightScene::LoadingCargoState::~LoadingCargoState() = default;

void FlightScene::LoadingCargoState::init(const std::vector<Kiln::WeakPtr<Player>>& who,
                                          const std::vector<std::vector<TokenType>>& offered)
{
    players = who;
    offers = offered;
    // The kinds on offer decide what the person may touch: with a cargo-only offer, crew and
    // batteries stay where they are. Kinds outside the range from crew to cargo, such as
    // wildcards, are not collected.
    for (auto const& offer : offers)
        for (TokenType const& type : offer)
            if (type.kind >= Token::Crew && type.kind <= Token::Cargo)
                offeredKinds.insert(type.kind);
    dragListener = new DragListener(this);
    RegisterGesturesListener(dragListener.Get());
}

// Players are matched by id, not by pointer. The result is -1 for a null player or one who takes
// no part, so a result of 0 or more also tells the caller that the pointer can be used.
int FlightScene::LoadingCargoState::indexOf(Player* player) const
{
    for (size_t i = 0; i < players.size(); ++i)
        if (player && players[i] && players[i]->GetID().value == player->GetID().value)
            return int(i);
    return -1;
}

bool FlightScene::LoadingCargoState::IsFinished(Player* player) const
{
    return std::any_of(finished.begin(), finished.end(),
                       [player](Kiln::WeakPtr<Player> const& done) { return done.Get() == player; });
}

// Gives the first listed player who is the person at this device, or null when there is none. The
// methods for taps, drags and confirming treat null as having nothing to do.
Player* FlightScene::LoadingCargoState::GetThisPlayer() const
{
    for (Kiln::WeakPtr<Player> const& player : players)
        if (IsThisAndHumanPlayer(player))
            return player.Get();
    return nullptr;
}

void FlightScene::LoadingCargoState::Init()
{
    VisualState::Init();
    // Drag correlation stays on for the life of the loading and is switched off again just before
    // the state goes back, in ProcessLogAndAch.
    if (scene)
        scene->SetDragCorrelation(true);
    for (size_t i = 0; i < players.size(); ++i) {
        Player* player = players[i].Get();
        if (!IsThisAndHumanPlayer(player) || !player->ship || !scene)
            continue;
        // Just the local person's offer goes into the bank. The offers of other players are
        // handled by their AI or by the events that arrive for them.
        if (scene->cargoBank)
            scene->cargoBank->LoadTokens(offers[i]);
        // The goal is fixed before the first move: the value already aboard plus what the offer
        // can add. With 5 aboard and a possible gain of 3 the goal is 8, and IsLoadedMaxPossible
        // compares later prices with it.
        bestValue = player->ship->GetLoadedCargoPrice() + player->ship->GetGainByLoadingCargo(offers[i]);
        SetView(true, player->ship.Get());
    }
    UpdateDialogue();
}

bool FlightScene::LoadingCargoState::IsInteractive()
{
    return !autopilotOn();
}

// Hands the offer to the AI of a listed player who isn't finished. The player isn't marked as
// finished here; that happens in applied, once his loading event arrives.
int FlightScene::LoadingCargoState::ProcessPlayer(Ptr<TEV::Player> engine)
{
    auto* who = dynamic_cast<Player*>(engine.Get());
    int const i = indexOf(who);
    if (i < 0 || IsFinished(who) || !who->HasAI() || !who->flightAI)
        return 0;
    who->flightAI->LoadCargo(offers[size_t(i)]);
    return 0;
}

void FlightScene::LoadingCargoState::ProcessGameEvent(Ptr<TEV::BaseGameEvent> received)
{
    VisualState::ProcessGameEvent(received);
    if (auto* loadingEvent = dynamic_cast<EventFlightLoadingTokens*>(received.Get()))
        ProcessLoadingEvent(*loadingEvent);
    else if (auto* cargoEvent = dynamic_cast<EventFlightCargo*>(received.Get()))
        ProcessCargoEvent(*cargoEvent);
}

// Each character of a cell's text stands for one cube and is turned into its colour by subtracting
// '0', so "132" on a cell gives three cubes of colours 1, 3 and 2. A bad character costs just that
// cube; the rest of the text is still read.
FlightScene::LoadingCargoState::Layout FlightScene::LoadingCargoState::CargoLayout(const EventFlightCargo& event)
{
    Layout layout;
    for (auto const& [index, text] : event.cargo) {
        std::vector<TokenType>& hold = layout[index];
        for (char const c : std::string(text.c_str())) {
            if (c < '1' || c > '4') {
                S3E_TRACE("GAME", "Cargo event: '%c' on cell %d is no cargo colour; skipped", c, int(index));
                continue;
            }
            hold.push_back(TokenType::OfCargo(TokenCargo::CargoType(c - '0')));
        }
    }
    return layout;
}

// Lists the tokens that sit on a tile, grouped by the tile's cell index. Kinds that weren't on
// offer and tokens queued for removal are included, and RebuildTokens relies on that when it
// matches queued tokens with entries.
FlightScene::LoadingCargoState::Layout FlightScene::LoadingCargoState::ShipLayout(Ship& ship)
{
    Layout layout;
    Ptr<ShipTokenManager> const tokens = ship.GetTokenManager();
    for (Ptr<Token> const& token : tokens->GetTokens())
        if (token->GetParentPart())
            layout[int32_t(token->GetShipSlotIndex())].emplace_back(token.Get());
    return layout;
}

// Takes the unqueued tokens of the given kinds off the ship, then places new ones as the layout
// says. Each removal counts -1 and each placement +1, so what remains is the net change: a ship
// with two reds and a blue that ends with three reds gets red +1 and blue -1. Kinds outside the
// set are left alone, which lets a cargo event keep crew and batteries as they are.
void FlightScene::LoadingCargoState::RebuildTokens(Ship& ship, int32_t playerId, const Layout& layout,
                                                   const std::set<Token::TokenType>& kinds, Changes& changes)
{
    Ptr<ShipTokenManager> const tokens = ship.GetTokenManager();
    // Tokens spent or queued for removal belong to the card's earlier steps: they stay, and
    // each stands for one entry of its type on its tile.
    std::map<int32_t, std::vector<TokenType>> kept;
    for (Ptr<Token> const& token : tokens->GetTokens()) {
        if (!kinds.count(token->kind))
            continue;
        if (ship.IsTokenToRemove(token)) {
            kept[int32_t(token->GetShipSlotIndex())].emplace_back(token.Get());
            continue;
        }
        changes[{playerId, TokenType(token.Get())}] -= 1;
        tokens->RemoveToken(token);
    }
    for (auto const& [index, types] : layout) {
        Ptr<ShipPart> const tile = ship.GetPart(index);
        if (!tile) {
            S3E_TRACE("GAME", "Loading of player %d: cell %d holds no tile; its %d tokens skipped", int(playerId),
                      int(index), int(types.size()));
            continue;
        }
        std::vector<TokenType>& stays = kept[index];
        for (TokenType const& type : types) {
            if (!kinds.count(type.kind) || !isConcrete(type)) {
                S3E_TRACE("GAME", "Loading of player %d: a token of kind %d on cell %d is not one to load; skipped",
                          int(playerId), int(type.kind), int(index));
                continue;
            }
            // A matching queued token uses up the entry, so no second token is made for it. If a
            // tile has one queued battery and the layout lists two there, the first entry is taken
            // by the queued one and the second makes a new battery. Erasing the match keeps it
            // from covering two entries.
            auto const same = std::find(stays.begin(), stays.end(), type);
            if (same != stays.end()) {
                stays.erase(same);
                continue;
            }
            // The token is created only after a free slot was found, so a full tile leaves no
            // stray token behind.
            Ptr<TokenSlot> const slot = tokens->GetFirstEmptySlotForPart(tile, type);
            Ptr<Token> const token = slot ? type.CreateToken() : nullptr;
            if (!token) {
                S3E_TRACE("GAME", "Loading of player %d: no place for a token of kind %d on cell %d; skipped",
                          int(playerId), int(type.kind), int(index));
                continue;
            }
            slot->AddToken(token);
            token->SetDrawLayer(tile->GetDrawLayer() + 1);
            // The count rises after the token is in its slot. Entries that were skipped are not
            // counted, so the log shows what the ship really holds.
            changes[{playerId, type}] += 1;
        }
    }
}

void FlightScene::LoadingCargoState::ProcessCargoEvent(EventFlightCargo& event)
{
    Player* player = event.GetKQPLayer();
    // The index test comes first because it also rules out a null player, whose id is read next. A
    // second result for the same player is dropped, so his ship and counts change just once.
    if (indexOf(player) < 0 || resultsIn.count(int32_t(player->GetID().value)))
        return;
    Layout const layout = CargoLayout(event);
    applied(player, &layout, {Token::Cargo});
}

void FlightScene::LoadingCargoState::ProcessLoadingEvent(EventFlightLoadingTokens& event)
{
    Player* player = event.GetKQPLayer();
    if (indexOf(player) < 0 || resultsIn.count(int32_t(player->GetID().value)))
        return;
    // This event carries the whole ship, so all three kinds are rebuilt, whatever was on offer. A
    // crew token missing from the layout would be taken off the ship.
    applied(player, &event.tokens, {Token::Crew, Token::Battery, Token::Cargo});
}

void FlightScene::LoadingCargoState::applied(Player* player, const Layout* layout,
                                             const std::set<Token::TokenType>& kinds)
{
    // The result is noted before ProcessLogAndAch runs, because that method compares the number of
    // results with the number of players to decide whether the state is over.
    resultsIn.insert(int32_t(player->GetID().value));
    PlayerProceeded(player);
    bool const local = IsThisAndHumanPlayer(player);
    // In live play the person's own moves have already placed the tokens and kept the counts
    // through ChangeTokensCount, and DialogConfirmed has closed the bank. All that is left is the
    // log and a possible end of the state.
    if (local && !replaying()) {
        // The tokens lie where this device's person put them.
        if (!IsFinished(player))
            finished.emplace_back(player);
        ProcessLogAndAch(player);
        return;
    }
    if (player->ship && layout)
        RebuildTokens(*player->ship, int32_t(player->GetID().value), *layout, kinds, changes);
    if (!IsFinished(player))
        finished.emplace_back(player);
    // In a replay DialogConfirmed doesn't run for this player, so the bank and the close view are
    // put away here.
    if (local) {
        hideBank();
        if (scene)
            scene->SetView(false, nullptr, true);
    }
    UpdateDialogue();
    ProcessLogAndAch(player);
}

// Looking up a missing key adds it with 0. GetPlayerTokens can therefore list types whose count is
// 0 after a query.
int32_t FlightScene::LoadingCargoState::GetTokensCount(Player* player, const TokenType& type)
{
    return player ? changes[{int32_t(player->GetID().value), type}] : 0;
}

int32_t FlightScene::LoadingCargoState::GetCargoCount(Player* player, TokenCargo::CargoType colour)
{
    return GetTokensCount(player, TokenType::OfCargo(colour));
}

std::map<TokenType, int32_t> FlightScene::LoadingCargoState::GetPlayerTokens(Player* player) const
{
    std::map<TokenType, int32_t> out;
    for (auto const& [key, count] : changes)
        if (player && key.first == int32_t(player->GetID().value))
            out[key.second] = count;
    return out;
}

// The change is signed and is added to what is there: a cube taken aboard and later thrown out
// again ends at 0. Callers change the count only when a token crosses between bank and ship, not
// when it moves within the ship.
void FlightScene::LoadingCargoState::ChangeTokensCount(Player* player, const TokenType& type, int32_t delta)
{
    if (player)
        changes[{int32_t(player->GetID().value), type}] += delta;
}

void FlightScene::LoadingCargoState::ProcessLogAndAch(Player* player)
{
    if (!player || !scene)
        return;
    // These are net numbers for the whole loading and can be negative. Two reds aboard at the
    // start and one at the end give -1.
    int32_t const red = GetCargoCount(player, TokenCargo::Red);
    int32_t const blue = GetCargoCount(player, TokenCargo::Blue);
    int32_t const green = GetCargoCount(player, TokenCargo::Green);
    int32_t const yellow = GetCargoCount(player, TokenCargo::Yellow);
    MissionDescription const* mission = GetRunningMissionDescription();
    TEV::Achievements* achievements = TEV::GetAchievements();
    // Achievements count for the local player alone, and not in a replay, where the same loading
    // would be counted again. Pass-and-play missions are left out as well.
    if (achievements && player->IsThisPlayer() && !(mission && mission->isPassAndPlay) && !replaying()) {
        if (Ptr<TEV::Achievement> const loaded = red > 0 ? achievements->GetAchievement("n_red_cargo_loaded") : nullptr)
            loaded->AchieveObjectives(red);
        // The bank holds both the offer not taken and the cubes thrown out of the ship: each
        // is counted there once.
        int32_t const left = scene->cargoBank ? scene->cargoBank->GetTokenCount() : 0;
        if (Ptr<TEV::Achievement> const thrown = left > 0 ? achievements->GetAchievement("n_cargo_left") : nullptr)
            thrown->AchieveObjectives(left);
        if (scene->logSmugglersLoad)
            if (Ptr<TEV::Achievement> const goods = achievements->GetAchievement("n_smugglers_goods"))
                goods->AchieveObjectives(scene->GetCargoValue(red, yellow, green, blue));
    }
    // Junkyard loading can bring more than cargo, so the counts of all token types are logged.
    // Otherwise the four cargo colours are enough.
    if (scene->logJunkyardLoad) {
        std::map<TokenType, int> counts;
        for (auto const& [type, count] : GetPlayerTokens(player))
            counts[type] = count;
        scene->LogLoadingTokens(player, counts);
    } else {
        scene->LogLoadingCargo(player, red, yellow, green, blue);
    }
    // The state ends with the last result: with three players, the first two calls stop here and
    // the third goes on. The popped flag makes sure that it switches back just once.
    if (resultsIn.size() < players.size() || popped)
        return;
    popped = true;
    hideBank();
    scene->SetDragCorrelation(false);
    if (session)
        session->SwitchBackState(true);
}

void FlightScene::LoadingCargoState::hideBank()
{
    if (scene)
        scene->ShowCargoBank(false, true, 0.0f);
}

// Sends the full layout instead of the moves, so a receiver can rebuild the ship without knowing
// the order in which tokens were shifted. When the event reaches this device in live play, applied
// leaves the tokens alone.
void FlightScene::LoadingCargoState::CreateAndSendEvent()
{
    Player* player = GetThisPlayer();
    if (!player || !player->ship)
        return;
    Ptr<EventFlightLoadingTokens> event = new EventFlightLoadingTokens;
    event->actingPlayer.value = player->GetID().value;
    event->tokens = ShipLayout(*player->ship);
    if (Game* game = GetZUDeze())
        game->SendEvent(Kiln::RefCountedPtr<Kiln::BaseEvent>(event.Get()), player->GetID());
}

bool FlightScene::LoadingCargoState::IsLoadedMaxPossible()
{
    Player* player = GetThisPlayer();
    if (!player || !player->ship)
        return true;
    Ptr<ShipTokenManager> const tokens = player->ship->GetTokenManager();
    // A bank token that fits a free slot means more can be loaded, whatever the prices say. This
    // also catches tokens that may not show in the cargo price, such as crew.
    if (scene && scene->cargoBank)
        for (int i = 0; i < scene->cargoBank->GetTokenCount(); ++i)
            if (auto* token = dynamic_cast<Token*>(scene->cargoBank->GetToken(i)))
                if (tokens->GetFirstEmptySlot(TokenType(token)))
                    return false;
    // With no free place left for the bank's tokens, the price decides. If the goal is 8 and the
    // ship holds 6, a swap could still improve the load and the answer is false.
    return bestValue == player->ship->GetLoadedCargoPrice();
}

void FlightScene::LoadingCargoState::UpdateDialogue()
{
    if (!scene)
        return;
    Player* me = GetThisPlayer();
    // The waiting list decides the status text for everyone who isn't loading: it names the
    // players who haven't finished. The local person's own loading text takes precedence over it.
    std::vector<Kiln::WeakPtr<Player>> waiting;
    for (Kiln::WeakPtr<Player> const& player : players)
        if (!IsFinished(player.Get()))
            waiting.push_back(player);
    if (me && !IsFinished(me) && scene->statusBar) {
        bool const tutorialStep = IsTutorial() && scene->cardsLeft == 7;
        scene->statusBar->SetLabel(
            scene->flightString(tutorialStep ? "tutorial_stat_load_cargo" : "stat_load_arrange_cargo"), me);
    } else if (!waiting.empty() && scene->statusBar && scene->strings) {
        std::vector<TEV::Player*> about;
        for (Kiln::WeakPtr<Player> const& player : waiting)
            about.push_back(player.Get());
        scene->statusBar->SetLabel(
            FlightScene::PlayersMsg(scene->strings.Get(), "stat_wait_for_others_arrange_cargo", waiting), about);
    }
    for (Kiln::WeakPtr<Player> const& player : players) {
        FlightAvatar* avatar = scene->lane ? scene->lane->GetAvatarByPlayer(player.Get()) : nullptr;
        if (!avatar)
            continue;
        avatar->Clear();
        bool const local = IsThisAndHumanPlayer(player);
        // Another player's changes stay hidden behind a waiting icon until he has finished. In a
        // replay the icon is skipped.
        if (!local && !IsFinished(player.Get()) && !replaying()) {
            avatar->AppendIcon("flightScene/dialog_waiting.png", true, false);
            avatar->Show();
            continue;
        }
        std::map<TokenType, int32_t> const own = GetPlayerTokens(player.Get());
        for (auto const& [type, count] : own) {
            // The sign picks the icon and the size says how often it is shown: -2 reds give two
            // icons of lost red cubes, +1 gives one normal icon, and 0 gives none.
            Kiln::String const icon = count >= 0 ? type.GetIconPath() : type.GetLostIconPath();
            for (int32_t n = 0; n < std::abs(count); ++n)
                avatar->AppendIcon(icon.c_str(), true, n > 0);
        }
        // Accepting is offered only while the person looks at his own ship from close up, so he
        // can't confirm a load he doesn't see.
        if (local && !IsFinished(player.Get()) && scene->closeView && scene->shownShip == player->ship) {
            avatar->ShowAccept(true);
            bool const best = IsLoadedMaxPossible();
            if (avatar->GetMainBubble())
                avatar->GetMainBubble()->SetVisualState(TEV::Component::VS_PULSING, !best);
            if (scene->cargoBank)
                scene->cargoBank->SetVisualState(TEV::Component::VS_FLASHING, best);
            continue;
        }
        if (!own.empty())
            avatar->Show();
    }
}

// This device's person's hands.

bool FlightScene::LoadingCargoState::IsMovable(Token* token) const
{
    // A token can be moved if its kind was on offer, whether it came with the offer or was aboard
    // before. That is what allows old cargo to be thrown out for better goods.
    return token && offeredKinds.count(token->kind) && !isEnergy(token);
}

bool FlightScene::LoadingCargoState::inBank(Token* token) const
{
    return token && scene && scene->cargoBank && scene->cargoBank->GetIndexOfToken(token) >= 0;
}

// The token leaves its slot first, so slot and bank never both hold it. It is then given the
// bank's token size and a layer above the bank. The counts aren't touched here; that is up to the
// caller.
void FlightScene::LoadingCargoState::toBank(Ptr<Token> token)
{
    if (!token || !scene || !scene->cargoBank)
        return;
    if (auto* slot = dynamic_cast<TokenSlot*>(token->GetParent()))
        slot->RemoveToken(true);
    token->ClearVisualState();
    scene->cargoBank->SetTokenSize(token.Get());
    token->SetDrawLayer(scene->cargoBank->GetDrawLayer() + 1);
    scene->cargoBank->PutToken(token.Get());
}

// Takes the token out of its old holder, bank or slot, before putting it into the new one. The
// target slot has to be empty already, so a caller that swaps tokens must clear it first. As with
// toBank, the caller keeps the counts.
void FlightScene::LoadingCargoState::toSlot(Ptr<Token> token, TokenSlot* slot)
{
    if (!token || !slot)
        return;
    if (inBank(token.Get()))
        scene->cargoBank->RemoveToken(token.Get(), true);
    else if (auto* from = dynamic_cast<TokenSlot*>(token->GetParent()))
        from->RemoveToken(true);
    token->ClearVisualState();
    slot->AddToken(token);
    if (slot->part)
        token->SetDrawLayer(slot->part->GetDrawLayer() + 1);
}

// Shared end of the tap moves: the bubble, the loading controls and the tile highlights all depend
// on where the tokens now lie, so they are refreshed after the move and its count.
void FlightScene::LoadingCargoState::afterMove()
{
    UpdateDialogue();
    if (scene)
        scene->SetLoadingCargoUI(draggedToken.Get());
    HighlightMyShipParts();
}

// Serves a tap on a bank token. It looks for the best-fitting free slot first and then for one
// that merely accepts the type. If there is none, it returns false and the token stays in the
// bank.
bool FlightScene::LoadingCargoState::PlaceTokenFromTokenBank(Token* token)
{
    Player* me = GetThisPlayer();
    if (!me || !me->ship || !inBank(token) || IsFinished(me))
        return false;
    Ptr<ShipTokenManager> const tokens = me->ship->GetTokenManager();
    TokenType const type(token);
    Ptr<TokenSlot> slot = tokens->GetFirstEmptyBestFitSlot(type);
    if (!slot)
        slot = tokens->GetFirstEmptySlot(type);
    if (!slot)
        return false;
    toSlot(Ptr<Token>(token), slot.Get());
    ChangeTokensCount(me, type, +1);
    afterMove();
    return true;
}

// Serves a tap on a token aboard. A token queued for removal is refused, because it was already
// spent in an earlier step of the card and must not reappear in the bank as goods.
bool FlightScene::LoadingCargoState::RemoveTokenFromShip(Token* token)
{
    Player* me = GetThisPlayer();
    if (!me || !token || IsFinished(me) || !IsMovable(token) || !dynamic_cast<TokenSlot*>(token->GetParent()) ||
        (me->ship && me->ship->IsTokenToRemove(Ptr<Token>(token))))
        return false;
    toBank(Ptr<Token>(token));
    ChangeTokensCount(me, TokenType(token), -1);
    afterMove();
    return true;
}

// Begins a drag for a movable token in a slot or in the bank, one at a time. The token itself
// stays in its place and is merely remembered with its holder, so cancelling has no move and no
// count to undo.
bool FlightScene::LoadingCargoState::StartDrag(Token* token)
{
    Player* me = GetThisPlayer();
    if (!me || IsFinished(me) || draggedToken || !IsMovable(token))
        return false;
    bool const fromSlot = dynamic_cast<TokenSlot*>(token->GetParent()) != nullptr;
    if (!fromSlot && !inBank(token))
        return false;
    if (fromSlot && me->ship && me->ship->IsTokenToRemove(Ptr<Token>(token)))
        return false;
    draggedToken = token;
    dragOrigin = token->GetParent();
    if (dragListener)
        dragListener->Begin(token);
    token->ClearVisualState();
    HighlightMyShipParts();
    if (auto const* crew = dynamic_cast<TokenCrew const*>(token); crew && crew->crewType == TokenCrew::CyanAlien)
        ShowCyanAlienInfo(crew->blueAlienType);
    return true;
}

void FlightScene::LoadingCargoState::ShowCyanAlienInfo(TokenCrew::BlueAlienType kind)
{
    // A description still on screen is dismissed first, so that one at most is held.
    HideCyanAlienInfo();
    TEV::Component* root = scene ? scene->GetRoot() : nullptr;
    if (!root)
        return;
    Ptr<TEV::Area> const info = CyanAlienHelper(kind).CreateAlienDescriptionBtn(false);
    if (!info)
        return;
    // The height is scaled by the same factor as the width to keep the proportions: an area 475
    // wide and 200 high doubles to 950 by 400. A width of 0 keeps a factor of 1 and avoids a
    // division by zero.
    float const scale = info->GetWidth() > 0.0f ? kAlienInfoWidth / info->GetWidth() : 1.0f;
    info->SetSize(kAlienInfoWidth, info->GetHeight() * scale);
    root->Add(Ptr<TEV::Component>(info.Get()), 0.0f, kAlienInfoTop);
    info->CenterX();
    // The description starts out transparent, waits 0.2 seconds and fades in over 0.5, so a very
    // short drag barely shows it.
    info->SetModelAlpha(0);
    info->BeginAnimation();
    info->AddAnimationDelay(TEV::Component::ANIM_COLOR_HASH, 0.2f);
    info->SetModelAlpha(255);
    info->AddAnimationKeyframe(TEV::Component::ANIM_COLOR_HASH, 0.5f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE,
                               false);
    alienInfo = info.Get();
    scene->cyanAlienInfoButton = info.Get();
}

void FlightScene::LoadingCargoState::HideCyanAlienInfo()
{
    if (!alienInfo)
        return;
    alienInfo->clearAnimations();
    alienInfo->BeginAnimation();
    alienInfo->SetModelAlpha(0);
    alienInfo->AddAnimationKeyframe(TEV::Component::ANIM_COLOR_HASH, TEV::Component::ANIM_DURATION,
                                    Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE, false);
    alienInfo->SetAnimationAutoRemoveCallback();
    // The scene's pointer is cleared only if it still refers to this description; one set by
    // someone else stays. The state lets go of its own pointer at once, while the area is still
    // fading.
    if (scene && scene->cyanAlienInfoButton.Get() == alienInfo.Get())
        scene->cyanAlienInfoButton = nullptr;
    alienInfo = nullptr;
}

void FlightScene::LoadingCargoState::endDrag()
{
    HideCyanAlienInfo();
    // The dragged token is forgotten before the highlights are refreshed, because
    // HighlightCondition chooses between its two rules by that pointer.
    draggedToken = nullptr;
    dragOrigin = nullptr;
    if (dragListener) {
        dragListener->Forget();
        dragListener->EndDraggedToken();
    }
    HighlightMyShipParts();
    if (scene)
        scene->SetLoadingCargoUI(nullptr);
}

void FlightScene::LoadingCargoState::CancelDrag()
{
    // The token never left its place: it stays there, counted as before.
    if (draggedToken)
        endDrag();
}

// Decides what a drop does, in this order: a tile that takes the type gets the token, in a free
// slot or by a swap; a drop on the bank throws a ship token out; anything else changes nothing.
// The type and the origin are noted before the move, since the token's holder changes with it.
void FlightScene::LoadingCargoState::DropDragged(const CIwFVec2& point, bool onBank)
{
    Player* me = GetThisPlayer();
    Ptr<Token> const token = draggedToken;
    if (!me || !me->ship || !token) {
        CancelDrag();
        return;
    }
    Ship& own = *me->ship;
    Ptr<ShipTokenManager> const tokens = own.GetTokenManager();
    TokenType const type(token.Get());
    bool const fromBank = inBank(token.Get());
    auto* origin = dynamic_cast<TokenSlot*>(dragOrigin.Get());
    ShipPart* tile = own.GetPartByWorldPos(point.x, point.y);
    // The test asks for slots of the type, free or not, so a full tile is accepted here and leads
    // to the swap below. An artifacted tile takes nothing.
    if (tile && !tile->artifacted && !tokens->GetSlotsByPart(Ptr<ShipPart>(tile), type).empty()) {
        if (Ptr<TokenSlot> const empty = tokens->GetFirstEmptySlotForPart(Ptr<ShipPart>(tile), type)) {
            if (empty.Get() != origin) {
                toSlot(token, empty.Get());
                // Only a token from the bank raises the count. Moving one from tile to tile leaves
                // the ship's contents the same.
                if (fromBank)
                    ChangeTokensCount(me, type, +1);
            }
        } else {
            // A full tile: the nearest unused token of the same kind gives way.
            Ptr<Token> partner;
            float best = 99999.0f;
            for (Ptr<Token> const& other : tokens->GetUnusedTokensByPart(Ptr<ShipPart>(tile), token->kind)) {
                if (other == token)
                    continue;
                CIwFVec2 const centre = other->GetWorldPosOfCenter2();
                // Straight-line distance from the drop point to the token's centre: 30 across and
                // 40 down gives 50. On equal distances the first token found wins.
                float const d = std::hypot(centre.x - point.x, centre.y - point.y);
                if (d < best) {
                    best = d;
                    partner = other;
                }
            }
            auto* partnerSlot = partner ? dynamic_cast<TokenSlot*>(partner->GetParent()) : nullptr;
            // With no token that may give way, or with a slot that doesn't accept the new type,
            // the whole drop is called off before anything has moved.
            if (!partnerSlot || !partnerSlot->AcceptType(type)) {
                CancelDrag();
                return;
            }
            TokenType const partnerType(partner.Get());
            // Both slots are cleared before either is filled again, because toSlot expects an
            // empty target.
            partnerSlot->RemoveToken(true);
            // The two tokens trade places if the dragged one came from a slot that takes the
            // other; both stay aboard, so no count changes.
            if (origin && origin->AcceptType(partnerType)) {
                origin->RemoveToken(true);
                toSlot(partner, origin);
            } else {
                // The displaced token goes to the bank if it can't take the other's place. A red
                // from the bank that pushes out a blue gives red +1 and blue -1. If the red came
                // from a slot that refuses the blue, just the blue's -1 is counted.
                toBank(partner);
                if (fromBank)
                    ChangeTokensCount(me, type, +1);
                ChangeTokensCount(me, partnerType, -1);
            }
            toSlot(token, partnerSlot);
        }
    } else if (onBank && !fromBank) {
        toBank(token);
        ChangeTokensCount(me, type, -1);
    }
    // Anywhere else the token stays where it was.
    endDrag();
    UpdateDialogue();
}

bool FlightScene::LoadingCargoState::DragListener::OnDragStart(TEV::Component* target,
                                                               const Kiln::GestureEvent* gesture)
{
    auto* token = dynamic_cast<Token*>(target);
    FlightScene* scene = state ? state->GetScene() : nullptr;
    // StartDrag stands last in the test because it changes the state; it must run only after the
    // target and the gesture have been checked. False leaves the gesture unclaimed.
    if (!token || !scene || !gesture || !gesture->Is(Kiln::DragStartGestureEvent::CLASS_NAME) ||
        !state->StartDrag(token))
        return false;
    auto const* start = static_cast<const Kiln::DragStartGestureEvent*>(gesture);
    // What follows the finger is a copy. The real token waits in its slot or in the bank until the
    // drop is decided.
    if (Ptr<TEV::Area> const copy = CreateDraggedToken(token, start->x, start->y))
        scene->StartDrag(copy.Get(), start->x, start->y);
    return true;
}

bool FlightScene::LoadingCargoState::DragListener::OnDragEnd(TEV::Component*, const Kiln::GestureEvent* gesture)
{
    FlightScene* scene = state ? state->GetScene() : nullptr;
    if (!scene || !state->GetDraggedToken())
        return false;
    // A drag that ends with anything but a proper end gesture has no drop point, so it is
    // cancelled. The event still counts as handled.
    if (!gesture || !gesture->Is(Kiln::DragEndGestureEvent::CLASS_NAME)) {
        state->CancelDrag();
        return true;
    }
    auto const* end = static_cast<const Kiln::DragEndGestureEvent*>(gesture);
    CIwFVec2 point(end->x, end->y);
    if (Token* token = state->GetDraggedToken()) {
        // Half of the token's drag offset is taken off the finger's position: an offset of 40 and
        // -20 moves the drop point by -20 and +10. Both the bank test and the tile search use this
        // corrected point.
        CIwFVec2 const shift = token->GetDraggingCorelationOffset();
        point.x -= shift.x * 0.5f;
        point.y -= shift.y * 0.5f;
    }
    bool onBank = false;
    if (CargoBank* bank = scene->cargoBank.Get()) {
        // Two opposite corners are turned into world coordinates, where the token's drop point
        // lies. Taking the smaller and larger of each pair keeps the test right even if the
        // transform swaps the corners.
        CIwFVec2 const a = bank->GetWorldPos2(CIwFVec2(0.0f, 0.0f));
        CIwFVec2 const b = bank->GetWorldPos2(CIwFVec2(bank->GetWidth(), bank->GetHeight()));
        onBank = point.x >= std::min(a.x, b.x) && point.x <= std::max(a.x, b.x) && point.y >= std::min(a.y, b.y) &&
                 point.y <= std::max(a.y, b.y);
    }
    state->DropDragged(point, onBank);
    return true;
}

void FlightScene::LoadingCargoState::OnPause()
{
    // A pause may swallow the end of the gesture, so an open drag is given up here. The token is
    // still in its old place.
    CancelDrag();
}

bool FlightScene::LoadingCargoState::HighlightCondition(Ptr<ShipPart> part)
{
    Player* me = GetThisPlayer();
    if (!me || !me->ship || !part)
        return false;
    Ptr<ShipTokenManager> const tokens = me->ship->GetTokenManager();
    // During a drag, the tiles with slots for the type light up, full ones included, since
    // DropDragged can swap there. Without a drag, it is the tiles that hold tokens of a kind on
    // offer.
    if (draggedToken)
        return !part->artifacted && !tokens->GetSlotsByPart(part, TokenType(draggedToken.Get())).empty();
    for (Ptr<Token> const& token : tokens->GetTokensByPart(part, Token::AnyToken)) {
        if (isEnergy(token.Get()))
            return false;
        if (offeredKinds.count(token->kind))
            return true;
    }
    return false;
}

void FlightScene::LoadingCargoState::SetStateUI(bool on)
{
    VisualState::SetStateUI(on);
    Player* me = GetThisPlayer();
    if (!scene)
        return;
    // A player who is done, or a device without a loading person, needs no bank and no highlights,
    // just the zoom-out button and the current status.
    if (!me || IsFinished(me)) {
        MakeZoomOutBtnPulsing();
        UpdateDialogue();
        return;
    }
    // The bank belongs to the person's own ship: it is shown only in the close view of that ship
    // and hidden when he looks at another one or zooms out.
    bool const mine = scene->closeView && me->ship && scene->shownShip == me->ship;
    scene->ShowCargoBank(mine, on, kBankDelaySeconds);
    scene->SetLoadingCargoUI(nullptr);
    HighlightMyShipParts();
    if (me->ship)
        for (Ptr<Token> const& token : me->ship->GetTokenManager()->GetTokensList(offeredKinds, nullptr, true)) {
            if (isEnergy(token.Get()))
                continue;
            token->SetVisualState(TEV::Component::VS_HIGHLIGHTED, false);
            token->AcceptDrag(false);
            token->AcceptSwipe(false);
            token->AcceptTap(false);
        }
    UpdateDialogue();
}

void FlightScene::LoadingCargoState::DialogConfirmed()
{
    Player* me = GetThisPlayer();
    if (!me || IsFinished(me))
        return;
    // An open drag is dropped before the layout is read, so the token counts where it really lies.
    // The player is marked as finished before the event goes out, which makes a second
    // confirmation do nothing and stops further moves.
    CancelDrag();
    finished.emplace_back(me);
    UpdateDialogue();
    hideBank();
    if (scene)
        scene->SetView(false, nullptr, true);
    CreateAndSendEvent();
}

bool FlightScene::LoadingCargoState::ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture)
{
    // While a token is being dragged, only move and end gestures get through to the base class.
    // Taps and other gestures are swallowed, so they can't shift a second token in the middle of
    // the drag.
    if (scene && scene->IsDragging()) {
        if (gesture &&
            (gesture->Is(Kiln::DragMoveGestureEvent::CLASS_NAME) || gesture->Is(Kiln::DragEndGestureEvent::CLASS_NAME)))
            VisualState::ProcessEvent(target, gesture);
        return true;
    }
    Player* me = GetThisPlayer();
    if (!me || IsFinished(me) || !gesture)
        return VisualState::ProcessEvent(target, gesture);
    FlightAvatar* avatar = scene && scene->lane ? scene->lane->GetAvatarByPlayer(me) : nullptr;
    // A tap on the player's own bubble means accept. The best possible load is confirmed at once;
    // a lesser one brings up a yes-or-no question first.
    if (gesture->Is(Kiln::TapGestureEvent::CLASS_NAME) && avatar && target &&
        target.Get() == static_cast<TEV::Component*>(avatar->GetMainBubble())) {
        if (Sounds* sounds = Sounds::GetIfAny())
            sounds->Button();
        // At this tutorial step the bubble doesn't confirm while tokens are left in the bank; the
        // status bar flashes to point back to the instruction.
        if (IsTutorial() && scene->cardsLeft == 7 && scene->cargoBank && !scene->cargoBank->IsEmpty()) {
            scene->FlashStatusBar();
        } else if (IsLoadedMaxPossible()) {
            DialogConfirmed();
        } else if (session) {
            // One empty cargo hold is enough to say that more could be loaded. If all holds are
            // full, a better choice of cubes is what is missing, and the text says so.
            bool emptyHold = false;
            if (me->ship)
                for (Ptr<TokenSlot> const& slot : me->ship->GetTokenManager()->slots)
                    emptyHold = emptyHold || (isCargoHold(*slot) && !slot->token);
            session->SetSubState(
                new DialogMessageState(scene, this,
                                       scene->flightString(emptyHold ? "can_load_more_cargo" : "can_load_better_cargo"),
                                       DialogMessageState::YesNo),
                true);
        }
        return true;
    }
    if (auto* token = dynamic_cast<Token*>(target.Get())) {
        // Swipes on a token end here, so they don't reach the base class. A tap moves the token
        // and is then still passed on.
        if (gesture->Is(Kiln::SwipeGestureEvent::CLASS_NAME))
            return true;
        if (gesture->Is(Kiln::TapGestureEvent::CLASS_NAME)) {
            if (Sounds* sounds = Sounds::GetIfAny())
                sounds->Button();
            if (inBank(token))
                PlaceTokenFromTokenBank(token);
            else if (dynamic_cast<TokenSlot*>(token->GetParent()) && IsMovable(token))
                RemoveTokenFromShip(token);
        }
    }
    return VisualState::ProcessEvent(target, gesture);
}

// Looting.

FlightScene::LootingCargoState::LootingCargoState(FlightScene* scene, Kiln::WeakPtr<Player> who,
                                                  const std::vector<TokenType>& prize, int32_t crew, int32_t moveDays)
    : VisualState(scene), player(who), tokenTypes(prize), crewCount(crew), days(moveDays)
{
    // The scene's billboard is kept as the prize, since the crew flies to it and it shakes while
    // being plundered. Without one, prizePosition falls back to a point near the ship.
    if (scene)
        prizePicture = scene->eyecandyBillboard;
}

FlightScene::LootingCargoState::LootingCargoState(FlightScene* scene, Kiln::WeakPtr<Player> who, const char* cargo,
                                                  int32_t crew, int32_t moveDays)
    : LootingCargoState(scene, who, TokenType::GetCargoTokenTypes(Kiln::String(cargo ? cargo : "")), crew, moveDays)
{
}

FlightScene::LootingCargoState::~LootingCargoState()
{
    for (CrewMemberAnim& anim : anims) {
        anim.crewToken = nullptr;
        anim.billboard = nullptr;
    }
}

float FlightScene::LootingCargoState::looks() const
{
    // Looks only: the rules' generator stays in step with the other devices.
    Game* game = GetZUDeze();
    // Without a game the answer is a fixed 0.5, which puts the random values of the flights in the
    // middle of their ranges.
    return game ? game->GetLooksRandom().GetRand() : 0.5f;
}

Kiln::String FlightScene::LootingCargoState::AstronautPicture(TokenCrew::CrewType crew)
{
    // A kind without a figure of its own flies as a human.
    bool const hasFigure = crew == TokenCrew::PurpleAlien || crew == TokenCrew::BrownAlien ||
                           crew == TokenCrew::CyanAlien || crew == TokenCrew::HumanVip;
    return GetEyecandyAstronautImgPath(hasFigure ? crew : TokenCrew::Human, false);
}

CIwFVec2 FlightScene::LootingCargoState::shipPosition() const
{
    Ship* ship = player ? player->ship.Get() : nullptr;
    return ship ? ship->GetWorldPosOfCenter2() : CIwFVec2(0.0f, 0.0f);
}

CIwFVec2 FlightScene::LootingCargoState::prizePosition() const
{
    if (prizePicture)
        return prizePicture->GetWorldPosOfCenter2();
    // No picture beside the track: the prize waits a little ahead of the ship.
    CIwFVec2 const ship = shipPosition();
    return CIwFVec2(ship.x - 400.0f, ship.y - 300.0f);
}

// Makes one flying figure and records it for the way back. With flyOut it travels from its start
// to the prize; without, it is set down at the prize right away, as for crew won on the spot. The
// token is the crew member it stands for, or null if he isn't aboard yet; the return flight then
// uses the target.
void FlightScene::LootingCargoState::CreateBillboardCrew(TokenCrew::CrewType crew, const CIwFVec2& from,
                                                         const CIwFVec2& to, bool flyOut, Ptr<TokenCrew> token)
{
    if (!scene || !scene->lane)
        return;
    if (crew == TokenCrew::AnyCrew)
        crew = TokenCrew::Human;
    Ptr<TEV::Area> const astronaut = new TEV::Area(AstronautPicture(crew).c_str(), TEV::Area::BG_IMAGE);
    astronaut->SetSize(96.0f, 96.0f);
    astronaut->SetPivot(0.5f, 0.5f);
    astronaut->SetDrawLayer(1);
    astronaut->SetAnimLayer(1);
    // Positions come in world coordinates, but the figure is a child of the lane, so the lane's
    // origin is subtracted: a prize at 400, 250 with the lane at 100, 50 is placed at 300, 200.
    CIwFVec2 const track = scene->lane->GetWorldPos2(CIwFVec2(0.0f, 0.0f));
    CIwFVec2 const prize = prizePosition();
    scene->lane->Add(Ptr<TEV::Component>(astronaut.Get()), from.x - track.x, from.y - track.y);
    anims.push_back(CrewMemberAnim{crew, Ptr<TEV::Component>(astronaut.Get()), to, token});
    if (!flyOut) {
        astronaut->SetPosition(prize.x - track.x, prize.y - track.y);
        return;
    }
    // Spreads the figures around the prize and over time. A random 0.5 gives 90 degrees, a radius
    // of 250 and a wait of about 0.67 seconds. The flight then takes about 2.33 seconds and the
    // last stretch 1 second, 4 in all. The wait is taken off the flight, so every figure arrives
    // at the same time, within the 4000 ms that step 0 allows.
    float const angle = float(int(looks() * 180.0f)) * 3.14159265f / 180.0f;
    float const radius = 200.0f + float(int(looks() * 100.0f));
    float const wait = (std::sin(angle) + 1.0f) / 3.0f;
    astronaut->SetModelAlpha(0);
    astronaut->BeginAnimation();
    astronaut->AddAnimationDelay(TEV::Component::ANIM_POSITION_HASH, wait);
    astronaut->SetPosition(prize.x - track.x + radius * std::sin(angle), prize.y - track.y + radius * std::cos(angle));
    astronaut->AddAnimPosKeyframe(3.0f - wait, Kiln::AnimEaseType(1), Kiln::AnimEaseType(2));
    astronaut->SetPosition(prize.x - track.x, prize.y - track.y);
    astronaut->AddAnimPosKeyframe(1.0f, Kiln::AnimEaseType(0), Kiln::AnimEaseType(0));
    // The colour track runs beside the movement: after the wait the figure fades in over 0.5
    // seconds, then holds for 3 minus the wait and fades out over 0.5. It too ends at 4 seconds,
    // as the figure reaches the prize.
    astronaut->AddAnimationDelay(TEV::Component::ANIM_COLOR_HASH, wait);
    astronaut->SetModelAlpha(255);
    astronaut->AddAnimationKeyframe(TEV::Component::ANIM_COLOR_HASH, 0.5f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE,
                                    false);
    astronaut->AddAnimationDelay(TEV::Component::ANIM_COLOR_HASH, 3.0f - wait);
    astronaut->SetModelAlpha(0);
    astronaut->AddAnimationKeyframe(TEV::Component::ANIM_COLOR_HASH, 0.5f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE,
                                    false);
}

void FlightScene::LootingCargoState::OneStep(float)
{
    Ship* ship = player ? player->ship.Get() : nullptr;
    switch (step) {
    case 0: {
        ClearDialogs();
        if (scene)
            scene->SetView(false, nullptr, true);
        ShipTokenManager::Tokens const crew =
            ship ? ship->GetTokenManager()->GetCrewList(nullptr, true) : ShipTokenManager::Tokens{};
        // No more crew can fly than is aboard: asking for 4 with 2 crew tokens sends 2, and a
        // negative number sends none. This also keeps the index into the crew list in range.
        crewCount = std::clamp(crewCount, 0, int32_t(crew.size()));
        // The step moves on before the early return, so a ship without flying crew goes straight
        // to the plundering.
        step = 1;
        if (crewCount < 1)
            return;
        for (int32_t i = 0; i < crewCount; ++i) {
            auto* member = dynamic_cast<TokenCrew*>(crew[size_t(i)].Get());
            if (!member)
                continue;
            // The token is hidden while its figure is under way, so the crew member isn't seen
            // twice. Step 3 shows the whole crew again.
            member->SetVisible(false);
            CreateBillboardCrew(member->crewType, member->GetWorldPosOfCenter2(), prizePosition(), true,
                                Ptr<TokenCrew>(member));
        }
        Sounds::PlayDelayedIfAny("FlightJetpack", 250.0f, 1.0f);
        Delay(4000);
        return;
    }
    case 1: {
        Sounds::PlayDelayedIfAny("FlightPlunder", 0.0f, 1.0f);
        if (prizePicture) {
            CIwFVec2 const at(prizePicture->GetX(), prizePicture->GetY());
            prizePicture->BeginAnimation();
            // Twelve jolts of 0.1 seconds make 1.2 seconds, the same as the delay at the end of
            // this step. Each is measured from the stored position, so they don't add up to a
            // drift, and the last line puts the picture back.
            for (int k = 0; k < 12; ++k) {
                float const dx = float(int(looks() * 40.0f) - 20);
                float const dy = float(int(looks() * 40.0f) - 20);
                prizePicture->SetPosition(at.x + dx, at.y + dy);
                prizePicture->AddAnimPosKeyframe(0.1f, Kiln::AnimEaseType(0), Kiln::AnimEaseType(0));
            }
            prizePicture->SetPosition(at.x, at.y);
        }
        if (scene && scene->lane && player) {
            scene->lane->AdvancePlayer(player, days);
            scene->lane->CommitShipMovement(true, true);
        }
        Sounds::PlayDelayedIfAny("FlightMoveShipBackwards", 0.0f, 1.0f);
        step = 2;
        Delay(1200);
        return;
    }
    case 2: {
        // Crew among the prize has no figure yet, so one is added for each and the count grows
        // with it. These figures have no token and head for the ship's centre.
        for (TokenType const& type : tokenTypes)
            if (type.kind == Token::Crew) {
                ++crewCount;
                CreateBillboardCrew(type.crewType, prizePosition(), shipPosition(), false, nullptr);
            }
        CIwFVec2 const track =
            scene && scene->lane ? scene->lane->GetWorldPos2(CIwFVec2(0.0f, 0.0f)) : CIwFVec2(0.0f, 0.0f);
        CIwFVec2 const prize = prizePosition();
        // The second bound is needed because there can be fewer figures than the count says: a
        // crew entry that fails the cast is skipped in step 0, and without a lane no figure is
        // made.
        for (int32_t i = 0; i < crewCount && i < int32_t(anims.size()); ++i) {
            CrewMemberAnim& anim = anims[size_t(i)];
            float const angle = float(int(looks() * 360.0f)) * 3.14159265f / 180.0f;
            float const distance = 50.0f + float(int(looks() * 50.0f));
            // What is left of the flight out is cleared first, then the figure is placed at random
            // near the prize, mirrored to face the other way and made transparent for its new
            // start.
            anim.billboard->clearAnimations();
            anim.billboard->SetPosition(prize.x - track.x + distance * std::sin(angle),
                                        prize.y - track.y + distance * std::cos(angle));
            anim.billboard->SetScaleXY(-1.0f, 1.0f);
            anim.billboard->SetModelAlpha(0);
            anim.billboard->WarpAnimation();
            float const wait = float(int(looks() * 200.0f)) / 100.0f;
            // A crew member flies back to his token's place, which is looked up again because the
            // ship moved in step 1. A figure without a token uses the target stored with it.
            CIwFVec2 const home = anim.crewToken ? anim.crewToken->GetWorldPosOfCenter2() : anim.target;
            anim.billboard->BeginAnimation();
            anim.billboard->AddAnimationDelay(TEV::Component::ANIM_POSITION_HASH, wait);
            anim.billboard->SetPosition(home.x - track.x, home.y - track.y);
            anim.billboard->AddAnimPosKeyframe(3.0f, Kiln::AnimEaseType(1), Kiln::AnimEaseType(1));
            anim.billboard->AddAnimationDelay(TEV::Component::ANIM_COLOR_HASH, wait);
            anim.billboard->SetModelAlpha(255);
            anim.billboard->AddAnimationKeyframe(TEV::Component::ANIM_COLOR_HASH, 0.5f, Kiln::ANIM_EASE_NONE,
                                                 Kiln::ANIM_EASE_NONE, false);
            anim.billboard->SetAnimationAutoRemoveCallback();
            // The first figures carry one prize each: with three figures and two goods, the third
            // returns empty-handed. With more goods than figures the rest isn't shown, but the
            // loading state still offers the full list.
            if (i < int32_t(tokenTypes.size())) {
                // The prize in the astronaut's hands.
                Ptr<TEV::Area> const luggage =
                    new TEV::Area(tokenTypes[size_t(i)].GetIconPath().c_str(), TEV::Area::BG_IMAGE);
                luggage->SetSize(40.0f, 40.0f);
                anim.billboard->Add(Ptr<TEV::Component>(luggage.Get()), 28.0f, 56.0f);
            }
        }
        Sounds::PlayDelayedIfAny("FlightJetpack", 250.0f, 1.0f);
        step = 3;
        Delay(4000);
        return;
    }
    case 3: {
        if (scene && scene->currentCard && scene->currentCard->type == AdventureCard::AbandonedStation &&
            IsThisAndHumanPlayer(player))
            CheckPirateEscort(3);
        // The crew has to be visible again before the loading starts, because the person then
        // looks at his ship and may move crew if the prize includes some.
        if (ship)
            for (Ptr<Token> const& crew : ship->GetTokenManager()->GetCrewList(nullptr, true))
                crew->SetVisible(true);
        anims.clear();
        // The step is set before the loading state is pushed. When that state goes back, step 4
        // runs and ends the looting as well.
        step = 4;
        loading = new LoadingCargoState(scene, player, tokenTypes);
        if (session)
            session->SetSubState(loading.Get(), true);
        return;
    }
    case 4:
        step = 5;
        if (session)
            session->SwitchBackState(true);
        return;
    default:
        return;
    }
}

}  // namespace KQ
