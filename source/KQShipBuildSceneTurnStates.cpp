// The turns of turn-based building. Only one player builds at a time: a turn is announced,
// played, ended by the end-of-turn event of the player on turn and accounted, and the next
// player who has not finished gets the next turn, until the last finish-order token ends
// building. Games on one device against computers and online games watch the other players'
// turns from a waiting state; pass and play hands the device round, with the next-player
// screen between two persons' turns. Online, each turn's start and end go to the server.
#include "KQShipBuildSceneTurn.h"

#include "KQAdventureCard.h"
#include "KQAdventureCardManager.h"
#include "KQAdventureCardPile.h"
#include "KQBuildEvents.h"
#include "KQBuildingAI.h"
#include "KQBuildPointsBelt.h"
#include "KQBuildPointsRules.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQHeap.h"
#include "KQIphoneXHelper.h"
#include "KQNextPlayerScene.h"
#include "KQOnlineMultiplayerHelp.h"
#include "KQOrdinalTokensPile.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipMiniature.h"
#include "KQShipPart.h"
#include "KQShipPartEHWaitForTurn.h"
#include "KQShipPartsBelt.h"
#include "KQTimeLeftNotification.h"
#include "KQTurnBasedClock.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVButton.h"
#include "TEV/TEVLog.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVStatusBar.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnUtils.h"

namespace KQ {

// Each kind of game goes round three states: a new turn sets the points, a playing state applies
// the events, and an end-of-turn state settles the turn and leads to the next new turn. The
// end-of-turn states move the current player on before they log, shift tiles and save points, so
// they keep the old player in their ending field. Two totals run side by side: turnPoints pays for
// tile moves when the turn is logged, trackedPoints as a watching device sees them happen.
// waitingFlag tells the online states whether this device plays or watches.
KILN_DEFINE_CLASS_NAME(ShipBuildSceneTurn::OnlineMyTurnPlayingState, "ShipBuildSceneTurn::OnlineMyTurnPlayingState");
KILN_DEFINE_CLASS_NAME(ShipBuildSceneTurn::OnlineWaitForTurnPlayingState,
                       "ShipBuildSceneTurn::OnlineWaitForTurnPlayingState");
KILN_DEFINE_CLASS_NAME(ShipBuildSceneTurn::PaPTurnPlayingState, "ShipBuildSceneTurn::PaPTurnPlayingState");

namespace {

constexpr TEV::EventSession::TimePeriodType kTurnTime = TEV::EventSession::TIME_TURN;
// Waits of the end of a turn, in milliseconds of game time.
constexpr int kOnlineEndTurnWait = 1000;
constexpr int kPaPEndTurnWait = 100;
// Pause between two steps of the points belt's closing animation. Each OneStep plays one step, so
// ten steps take about 350 ms.
constexpr int kBeltStepWait = 35;

// Online, the hint of the situation shows a moment later; the other one of the pair is no
// longer offered.
void queueTurnHint(const ShipBuildSceneTurn& scene, const char* show, const char* retire)
{
    Game* game = GetZUDeze();
    GameSession const* session = GetZUDezeSession();
    // A replay re-enters the turn states: the hints were settled when they were played.
    if (!scene.online || !game || (session && session->IsLoading()))
        return;
    OnlineMultiplayerHelp& help = *game->GetOnlineMultiplayerHelp();
    help.ShowHint(Kiln::String(show), OnlineMultiplayerHelp::kTurnStartDelay);
    help.hints[Kiln::String(retire)].shown = true;
}

// A null player gives an empty list, so the turn messages can be built without a check at the
// call.
std::vector<uint32_t> userIdsOf(const Player* player)
{
    return player ? std::vector<uint32_t>{player->userID} : std::vector<uint32_t>{};
}

// A new turn's Init indents once and LogEndOfTurn goes back once, so the turn's moves stand under
// its next_player line. Without a session or a log nothing happens.
void indentLog(bool in)
{
    GameSession* session = GetZUDezeSession();
    if (!session || !session->log)
        return;
    if (in)
        session->log->Indent();
    else
        session->log->UnIndent();
}

Kiln::String turnMessage(const char* table, const char* key, Kiln::Player* player, int number)
{
    Game* game = GetZUDeze();
    Ptr<TEV::StringManager> const strings = game ? game->GetStringManager(table) : nullptr;
    return strings ? strings->Msg(Kiln::String(key), player, number) : Kiln::String(key);
}

// The moves of the player on turn: the pile, the belts, the clock, the ship, the other
// ships' miniatures, the finish-order tokens and the end-turn button. While another player
// is on turn only the views stay open and the belts keep their tiles.
void openBoard(ShipBuildSceneTurn& scene, Player* builder, bool building)
{
    // While another player builds, the pile's tiles still reach the waiting handler, which
    // leaves them be.
    if (scene.heap)
        scene.heap->SetBuildingAcceptEvents();
    for (ShipPartsBelt* belt : {scene.ordinalBelt.Get(), scene.playersBelt.Get(), scene.newBelt.Get()}) {
        belt->SetAcceptEvents();
        // A locked belt still accepts events, so a watcher's gestures reach the state.
        belt->locked = !building;
        belt->SetPartsVisualState(false);
    }
    scene.clock->AcceptTap(false);
    // Here builder is the player whose ship lies large on this device. The waiting state passes
    // the local player too, so his miniature is left out while that of the player on turn can be
    // used.
    for (Player* player : ShipBuildSceneBase::SessionPlayers())
        if (player != builder && player->shipMiniature)
            player->shipMiniature->SetAcceptEvents();
    scene.RegisterShipHotkeys();
    if (GameSession* session = GetZUDezeSession())
        for (Ptr<AdventureCardPile> const& pile : session->adventureCardManager.piles)
            if (pile)
                pile->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, false);
    // What stands above is open to a watcher as well; the ship, the tokens and the end-turn button
    // below belong to the builder alone.
    if (!building)
        return;
    if (builder && builder->ship)
        builder->ship->SetBuildAcceptEvents();
    if (scene.ordinalTokensPile)
        scene.ordinalTokensPile->SetAcceptEvents();
    if (scene.endTurnButton) {
        scene.endTurnButton->AcceptTap(false);
        scene.endTurnButton->AcceptTouch(false);
    }
}

}  // namespace

void ShipBuildSceneTurn::ShowTurnPoints(Player* onTurn, int points)
{
    if (statusBar && onTurn)
        statusBar->SetLabel(turnMessage("buildStrings", "players_turn", onTurn, points), onTurn);
}

// ---- Shared by both kinds of game ------------------------------------------------------------

void ShipBuildSceneTurn::AdvanceToNextBuildingPlayer()
{
    // Below zero the final countdown has run out. Players who have not finished are stopped before
    // the turn moves on.
    if (rules->finalCountdownStarted && rules->finalTurnsLeft < 0)
        for (Player* player : SessionPlayers())
            if (player->state != Player::FinishedBuilding)
                player->SetState(Player::BuildingStopped);
    SetNextPlayer();
    size_t const seats = turnOrder.size();
    // The turn has already moved one seat, and this loop skips those who have finished. With the
    // order A, B, C, where A ends and B has finished, the first step gives B and the loop moves on
    // to C. The limit of one round ends the search when everybody has finished. A player in
    // BuildingStopped is not skipped.
    for (size_t i = 0; i < seats; ++i) {
        Player const* next = GetCurrentPlayer();
        if (!next || next->state != Player::FinishedBuilding)
            break;
        SetNextPlayer();
    }
}

// AddEndTurnLogEntry comes first because it takes the turn's moves off turnPoints. With 6 points
// at the start and moves worth 4, the entry is end_turn_with_points with 2; a rest of zero or less
// gives the plain end_turn.
void ShipBuildSceneTurn::LogEndOfTurn(Player* ending)
{
    if (!ending || ending->state == Player::FinishedBuilding)
        return;
    AddEndTurnLogEntry(ending);
    // The turn's start less the moves just logged: the belt may also hold a charge for a move
    // that never reached the log (a tap at the very end of an online turn).
    int32_t const pointsLeft = turnPoints;
    if (pointsLeft >= 1)
        AddLogEntry(Kiln::String("end_turn_with_points"), ending, pointsLeft);
    else
        AddLogEntry(Kiln::String("end_turn"), ending);
    indentLog(false);
}

Kiln::String ShipBuildSceneTurn::AIThinkingPicture(const Player* player)
{
    switch (player ? int(player->colour) : 0) {
    case Kiln::COLOR_RED:
        return "common/AI_thinking_red.png";
    case Kiln::COLOR_GREEN:
        return "common/AI_thinking_green.png";
    case Kiln::COLOR_YELLOW:
        return "common/AI_thinking_yellow.png";
    default:
        return "common/AI_thinking_blue.png";
    }
}

// The image is returned already attached to the root, and the caller has to take it off again. The
// caption panel and its label hang under the image, so they go with it. Without a root the result
// is null.
Ptr<TEV::Area> ShipBuildSceneTurn::MakeAIThinkingImage(const Kiln::String& picture, bool caption)
{
    TEV::Component* root = GetRoot();
    if (!root)
        return nullptr;
    // Stays in scope to the end of the method, so that it also covers the panel and the label made
    // further down.
    TEV::RegistrationPause const noIds;
    Ptr<TEV::Area> image = new TEV::Area(picture.c_str(), TEV::Area::BG_IMAGE);
    image->SetSize(400.0f, 640.0f);
    image->SetPivot(0.5f, 0.5f);
    image->SetDrawLayer(6);
    image->SetAnimLayer(6);
    root->Add(Ptr<TEV::Component>(image.Get()), root->GetWidth() * 0.5f, root->GetHeight() * 0.5f - 200.0f);
    if (!caption)
        return image;
    Game* game = GetZUDeze();
    Ptr<TEV::StringManager> const strings = game ? game->GetStringManager("buildStrings") : nullptr;
    Kiln::String const text = strings ? strings->Msg(Kiln::String("ai_thinking")) : Kiln::String("ai_thinking");
    float const width = image->GetWidth() * 2.5f;
    Ptr<TEV::Area> panel = new TEV::Area("common/MessageWindow.png", TEV::Area::BG_IMAGE);
    panel->SetSize(width, 200.0f);
    panel->SetModelAlpha(153);
    // Centres the panel under the picture. At 400 by 640 the panel is 1000 wide, so x is (400 -
    // 1000) * 0.5 = -300 and y is 640 * 0.5 * 2.8 = 896, which lies 256 below the picture's lower
    // edge.
    image->Add(Ptr<TEV::Component>(panel.Get()), (image->GetWidth() - width) * 0.5f, image->GetHeight() * 0.5f * 2.8f);
    Ptr<TEV::BMLabel> label = new TEV::BMLabel("#roboto", 0.0f, 0.0f, width, 200.0f, text.c_str(), false);
    label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    label->SetFontSize2Scale(50);
    panel->Add(Ptr<TEV::Component>(label.Get()), 0.0f, 0.0f);
    return image;
}

// ---- Games against computers and online games ------------------------------------------------

void ShipBuildSceneTurn::OnlineInitState::OnTurnOrderReady()
{
    // The belt begins with no points available. If this device's player is the first on turn,
    // OnlineNewTurnState fills it through SetNewRoundPoints.
    ShipBuildSceneTurn* scene = GetOuter();
    Player* onTurn = scene ? scene->GetCurrentPlayer() : nullptr;
    if (onTurn && onTurn->shipMiniature)
        onTurn->shipMiniature->ShowGlow();
    if (scene)
        scene->pointsBelt->SetAllPointsUnavailable();
}

void ShipBuildSceneTurn::OnlineInitState::SetStateUI(bool)
{
    ShipBuildSceneTurn* scene = GetOuter();
    GameSession* session = GetZUDezeSession();
    Ptr<Player> const local = session ? session->GetKQThisPlayer() : nullptr;
    TEV::Component const* root = scene ? scene->GetRoot() : nullptr;
    if (!root || !local)
        return;
    // This player's ship is shown large, so his miniature is hidden and the others are arranged
    // around his seat.
    if (local->shipMiniature)
        local->shipMiniature->SetVisible(false);
    scene->RepositionMiniatures(local.Get());
    if (Ship* ship = local->ship.Get()) {
        scene->thisShip = ship;
        if (scene->IsLandscape()) {
            scene->FitThisShip();
        } else {
            // Above the home indicator of a phone without a home button.
            ship->SetPosition(0.0f, root->GetHeight() - ship->GetHeight() - IphoneXHelper::GetOffsetB());
            ship->SetScaleXY(1.0f, 1.0f);
        }
        ship->SetVisible(true);
    }
}

void ShipBuildSceneTurn::OnlineInitState::OneStep(float)
{
    // The first turn has no end-of-turn state before it, so it is announced from here with true.
    // Later starts are sent by OnlineEndTurnState::Init, which is why that state passes false on.
    if (ShipBuildSceneTurn* scene = GetOuter(); scene && session)
        session->SetState(new OnlineNewTurnState(scene, true), true);
}

ShipBuildSceneTurn::OnlineNewTurnState::OnlineNewTurnState(ShipBuildSceneTurn* scene, bool announce)
    : TEV::State(GetZUDezeSession()), Kiln::InnerClass<ShipBuildSceneTurn>(scene)
{
    if (!scene)
        return;
    onTurn = scene->GetCurrentPlayer();
    // Ending was locked by the previous turn's confirmation and opens again here; without this
    // MayEndTurnHere would refuse the new turn's button.
    scene->turnEnding = false;
    if (announce && scene->online && session)
        session->SendStartTurnConfigEvent(1, userIdsOf(onTurn), kTurnTime, nullptr, false);
}

void ShipBuildSceneTurn::OnlineNewTurnState::Init()
{
    TEV::State::Init();
    ShipBuildSceneTurn* scene = GetOuter();
    GameSession* gameSession = GetZUDezeSession();
    if (!scene || !gameSession)
        return;
    scene->ResetCounters();
    scene->StartTurnTimer(scene->GetTurnTimeLimit());
    Ptr<Player> const local = gameSession->GetKQThisPlayer();
    // Without a local player, the turn counts as this device's own only when nobody is on turn
    // either.
    bool const mine = local ? local.Get() == onTurn : !onTurn;
    BuildPointsRules& rules = *scene->rules;
    if (mine) {
        scene->waitingFlag = 0;
        rules.SetNewRoundPoints(onTurn);
        // Read from the belt only after SetNewRoundPoints has set the round's points; the other
        // way round, the turn would start with the old amount.
        scene->turnPoints = scene->trackedPoints = scene->pointsBelt->GetAvailablePoints();
        scene->SetEndTurnButton(false, true);
        // True at a single value of the countdown, so the animation marks its first turn and not
        // the later ones: with finalTurns at 3 it plays when 2 are left. Protected turns must have
        // run out as well.
        if (rules.finalCountdownStarted && rules.finalTurnsLeft == rules.finalTurns - 1 &&
            rules.protectedTurnsLeft <= 0)
            scene->PlayFinalCountdownAnimaion();
    } else {
        scene->waitingFlag = 1;
        // The belt shows this device's own points, so a watched turn's start is worked out from
        // the rules: 5 for the turn and 2 saved give 7.
        scene->turnPoints = rules.NextPlayerTurn() + rules.GetSavedPoints(onTurn);
        scene->trackedPoints = scene->turnPoints;
    }
    if (onTurn)
        scene->ShowTurnPoints(onTurn, scene->turnPoints);
    scene->AddLogEntry(Kiln::String("enter"));
    scene->AddLogEntry(Kiln::String("next_player"), onTurn, scene->turnPoints);
    indentLog(true);
}

// Any waitingFlag other than 0 or 1 leaves the state where it is, and the next step looks again.
void ShipBuildSceneTurn::OnlineNewTurnState::OneStep(float)
{
    ShipBuildSceneTurn* scene = GetOuter();
    if (!scene || !session)
        return;
    if (scene->waitingFlag == 1)
        session->SetState(new OnlineWaitForTurnPlayingState(scene), true);
    else if (scene->waitingFlag == 0)
        session->SetState(new OnlineMyTurnPlayingState(scene), true);
}

ShipBuildSceneTurn::TurnPlayingState::TurnPlayingState(ShipBuildSceneTurn* scene)
    : PlayingState<ShipBuildSceneTurn>(scene)
{
}

// The root holds the image as its child, so it would stay on screen after the state is gone if it
// were not taken off here.
ShipBuildSceneTurn::TurnPlayingState::~TurnPlayingState()
{
    if (aiThinkingImage)
        aiThinkingImage->RemoveFromParent();
}

void ShipBuildSceneTurn::TurnPlayingState::CreateAIThinkingImage(const Kiln::String& picture)
{
    if (aiThinkingImage)
        aiThinkingImage->RemoveFromParent();
    ShipBuildSceneTurn* scene = GetScene();
    aiThinkingImage = scene ? scene->MakeAIThinkingImage(picture, captionThinking) : nullptr;
}

// The rules are told of a taken token in each playing state, the scene only where
// tellSceneOfTokens is set; the online waiting state switches that off.
void ShipBuildSceneTurn::TurnPlayingState::HandleOrdinalTokenTaken(Kiln::PlayerID playerId)
{
    PlayingState<ShipBuildSceneTurn>::HandleOrdinalTokenTaken(playerId);
    ShipBuildSceneTurn* scene = GetScene();
    if (!scene)
        return;
    scene->rules->OrdinalTokenTaken();
    if (tellSceneOfTokens)
        scene->OrdinalTokenTaken();
}

void ShipBuildSceneTurn::TurnPlayingState::HandleEndTurnEvent(Ptr<EventEndTurn> event)
{
    ShipBuildSceneTurn* scene = GetScene();
    if (!scene || !event || !session)
        return;
    // In pass and play the device is shared: an end of turn in another person's name must
    // not pass the turn.
    if (event->playerId.value != scene->GetCurrentPlayerID().value) {
        S3E_TRACE("GAME", "End of turn of player %d ignored: player %d is on turn", int(event->playerId.value),
                  int(scene->GetCurrentPlayerID().value));
        return;
    }
    // The placements inside the event are applied before the state changes, while this state's
    // handlers still stand. If building is finished after that, no end-of-turn state is started
    // here.
    ProcessTurnEvents(event.Get());
    if (scene->GetBuildingStatus() != StatusFinished && session)
        session->SetState(MakeEndTurnState(scene), true);
}

bool ShipBuildSceneTurn::TurnPlayingState::ProcessEvent(Ptr<TEV::Component> component,
                                                        const Kiln::GestureEvent* gesture)
{
    // Only a tap on a pile is answered here; other gestures on it, and gestures on other
    // components, take the usual way.
    auto* pile = dynamic_cast<AdventureCardPile*>(component.Get());
    if (pile && gesture && gesture->Is(Kiln::TapGestureEvent::CLASS_NAME))
        return TapAdventurePile(*pile);
    return PlayingState<ShipBuildSceneTurn>::ProcessEvent(component, gesture);
}

bool ShipBuildSceneTurn::TurnPlayingState::TapAdventurePile(AdventureCardPile& pile)
{
    ShipBuildSceneTurn* scene = GetScene();
    GameSession* gameSession = GetZUDezeSession();
    Ptr<Player> const me = gameSession ? gameSession->GetKQThisPlayer() : nullptr;
    if (!scene)
        return false;
    // A computer player's turn is played by its events alone: nobody pays for it here.
    if (me && me->HasAI())
        return false;
    BuildPointsRules& rules = *scene->rules;
    // Three answers, tested in this order. A look the rules do not allow clears pendingPile, so no
    // earlier choice is left to confirm; a pile already seen opens at once without a question; any
    // other pile is remembered in pendingPile until the window is answered. In all three the tap
    // counts as used.
    if (!rules.IsPossibleToTakeAdventurePile(me.Get(), &pile, true)) {
        scene->pendingPile = nullptr;
        scene->ShowUnabbleToTakeAdvWindow();
    } else if (rules.IsAdventurePileSeenAlready(me.Get(), &pile)) {
        pile.onTap(0.0f, 0.0f);
    } else {
        scene->pendingPile = &pile;
        scene->ShowAbleToTakeAdvWindow();
    }
    return true;
}

void ShipBuildSceneTurn::TurnPlayingState::HandleTakeAdventureCardPileEvent(Ptr<EventTakeAdventureCardPile> event)
{
    ShipBuildSceneTurn* scene = GetScene();
    Ptr<AdventureCardPile> pile(event && session ? dynamic_cast<AdventureCardPile*>(event->GetComponent(session))
                                                 : nullptr);
    // The player is looked up before the checks below, and his AI is told that the event has been
    // dealt with even if it is then ignored.
    auto* player = event && session ? dynamic_cast<Player*>(session->GetPlayerByID(event->playerId).Get()) : nullptr;
    if (player)
        player->NotifyAIEventApplied();
    if (!scene || !pile || !player) {
        S3E_TRACE("GAME", "Look at an adventure pile ignored: no such pile or player");
        return;
    }
    // Has to be read before the rules mark the pile as taken; afterwards every look would seem to
    // be a repeated one and none would be logged.
    bool const firstLook = !scene->rules->IsAdventurePileSeenAlready(player, pile.Get());
    if (watching) {
        if (session->IsLoading() && player->HasAI() && player->buildingAI)
            player->buildingAI->AdvPileSeen(pile.Get());
        // The look was paid on the device of the player on turn.
        if (firstLook)
            ShowOthersLook(*player, *pile);
        return;
    }
    // If the pile refuses, the rules, the log and the points stay untouched.
    if (!pile->DoTakeAdventureCardPile(Ptr<Player>(player)))
        return;
    if (player->IsThisPlayer())
        scene->rules->TakeAdventurePile(player, pile.Get());
    else
        scene->rules->SetAdventurePileTaken(player, pile.Get());
    // Logged live as in a replay, so that both logs read the same.
    if (firstLook)
        scene->AddCardLookLogEntry(player, pile.Get());
    if (player->HasAI() && player->buildingAI)
        player->buildingAI->AdvPileSeen(pile.Get());
}

void ShipBuildSceneTurn::TurnPlayingState::ShowOthersLook(Player& player, AdventureCardPile& pile)
{
    ShipBuildSceneTurn* scene = GetScene();
    GameSession* gameSession = GetZUDezeSession();
    Ptr<Player> const me = gameSession ? gameSession->GetKQThisPlayer() : nullptr;
    if (!scene)
        return;
    scene->AddCardLookLogEntry(&player, &pile);
    scene->rules->SetAdventurePileTaken(&player, &pile);
    // Remembers whether this device's player holds this very pile, since the other player's look
    // takes it from him for the length of the animation and it has to be given back.
    bool const mine = me && me.Get() != &player && me->takenPile.Get() == &pile;
    std::vector<Ptr<AdventureCard>> const cards = pile.GetCards();
    for (Ptr<AdventureCard> const& card : cards)
        card->BeginAnimation();
    // Order makes the animation: the cards go to the other player in 0.5, rest there for 1.0 and,
    // after the drop or the return below, move back in 0.5, which makes 2.0 in all. The drop must
    // therefore come after the first keyframe.
    player.OnAdventurePileTaken(&pile, false);
    for (Ptr<AdventureCard> const& card : cards) {
        card->AddAnimationKeyframe(0.5f, Kiln::AnimEaseType(2), Kiln::AnimEaseType(0));
        card->AddAnimationDelay(1.0f);
    }
    // The pile is only looked at: it comes back, to this device's player when he held it.
    if (!session->IsLoading() || mine)
        player.OnAdventurePileDropped(&pile, false);
    if (mine)
        me->OnAdventurePileTaken(&pile, false);
    for (Ptr<AdventureCard> const& card : cards)
        card->AddAnimationKeyframe(0.5f, Kiln::AnimEaseType(2), Kiln::AnimEaseType(0));
}

namespace {

// Null when the event or the session is missing, or when the id names something other than a ship
// part. The callers test for that.
ShipPart* namedTile(TEV::EventSession* session, BuildComponentEvent* event)
{
    return event && session ? dynamic_cast<ShipPart*>(event->GetComponent(session)) : nullptr;
}

}  // namespace

void ShipBuildSceneTurn::TurnPlayingState::HandleFlipPartEvent(Ptr<EventFlipPart> event)
{
    ShipBuildSceneTurn* scene = GetScene();
    ShipPart* part = namedTile(session, event.Get());
    auto* player = event && session ? dynamic_cast<Player*>(session->GetPlayerByID(event->playerId).Get()) : nullptr;
    if (player)
        player->NotifyAIEventApplied();
    if (!scene || !part || !player) {
        S3E_TRACE("GAME", "Flip of a tile ignored: no such tile or player");
        return;
    }
    // Keeps the tile alive while it changes from the heap to the new belt.
    Ptr<ShipPart> const hold(part);
    part->BeginAnimation();
    bool const turned = part->DoFlipPart(Ptr<Player>(player));
    part->revealedUnconfirmed = false;
    // A replayed reveal of the player on turn is what the tap did live: the tile is his,
    // lies on the new belt and is paid for.
    bool const replayedOwn = !watching && session->IsLoading();
    if ((turned || replayedOwn) && part->state == ShipPart::OnHeap) {
        part->SetOwner(player);
        scene->newBelt->AddShipPart(part, 0.0f, false, false, false);
        if (replayedOwn)
            scene->rules->RevealPart();
    }
    part->CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::AnimEaseType(0));
    if (!turned)
        return;
    // The reveal is only counted here, and AddEndTurnLogEntry charges it to turnPoints at the end.
    // A watching device lowers trackedPoints at once: after one reveal at a cost of 1 in a turn of
    // 7 points, trackedPoints is 6 and turnPoints still 7.
    ++scene->revealedCount;
    if (watching)
        scene->trackedPoints -= scene->rules->revealCost;
}

void ShipBuildSceneTurn::TurnPlayingState::HandleDropPartOnShipEvent(Ptr<EventDropPartOnShip> event)
{
    ShipBuildSceneTurn* scene = GetScene();
    ShipPart const* part = namedTile(session, event.Get());
    // Where the tile came from and whether it is refundable must be read before the base handler
    // runs, because that moves the tile and its old state is lost. Both decide the price below,
    // which is taken off only if the tile really lies on the ship afterwards.
    bool const fromAside = part && part->state == ShipPart::OnAsideSlot;
    bool const refundable = part && part->refundable;
    PlayingState<ShipBuildSceneTurn>::HandleDropPartOnShipEvent(event);
    if (watching && scene && part && part->state == ShipPart::OnShip)
        scene->trackedPoints -=
            fromAside ? scene->rules->GetFromAsideToShipDropCost(refundable) : scene->rules->shipCost;
}

void ShipBuildSceneTurn::TurnPlayingState::HandleDropPartAsideEvent(Ptr<EventDropPartAside> event)
{
    ShipBuildSceneTurn* scene = GetScene();
    ShipPart const* part = namedTile(session, event.Get());
    // A tile that was already aside and only changes its slot costs nothing; asideCost is charged
    // when it newly arrives there.
    bool const wasAside = part && part->state == ShipPart::OnAsideSlot;
    PlayingState<ShipBuildSceneTurn>::HandleDropPartAsideEvent(event);
    if (watching && scene && part && !wasAside && part->state == ShipPart::OnAsideSlot)
        scene->trackedPoints -= scene->rules->asideCost;
}

ShipBuildSceneTurn::OnlineMyTurnPlayingState::OnlineMyTurnPlayingState(ShipBuildSceneTurn* scene)
    : TurnPlayingState(scene)
{
}

TEV::State* ShipBuildSceneTurn::OnlineMyTurnPlayingState::MakeEndTurnState(ShipBuildSceneTurn* scene)
{
    return new OnlineEndTurnState(scene);
}

void ShipBuildSceneTurn::OnlineMyTurnPlayingState::SetStateUI(bool)
{
    if (ShipBuildSceneTurn* scene = GetScene()) {
        GameSession* gameSession = GetZUDezeSession();
        Ptr<Player> const local = gameSession ? gameSession->GetKQThisPlayer() : nullptr;
        openBoard(*scene, local.Get(), true);
        queueTurnHint(*scene, TEV::OnlineHints::kTbStartedOnTurn, TEV::OnlineHints::kTbStartedNotOnTurn);
    }
}

ShipBuildSceneTurn::OnlineWaitForTurnPlayingState::OnlineWaitForTurnPlayingState(ShipBuildSceneTurn* scene)
    : TurnPlayingState(scene), waitHandler(std::make_unique<ShipPartEHWaitForTurn>())
{
    // These flags turn the shared handlers into a watcher's. With watching set, the costs of the
    // other player's moves come off trackedPoints, and a look at a pile is shown instead of being
    // carried out. The caption under the thinking picture appears in online games only.
    captionThinking = scene && scene->online;
    tellSceneOfTokens = false;
    watching = true;
}

// Defined here and not inline, because destroying the unique_ptr needs the complete type of the
// wait handler, whose header is included above.
ShipBuildSceneTurn::OnlineWaitForTurnPlayingState::~OnlineWaitForTurnPlayingState() = default;

TEV::State* ShipBuildSceneTurn::OnlineWaitForTurnPlayingState::MakeEndTurnState(ShipBuildSceneTurn* scene)
{
    return new OnlineEndTurnState(scene);
}

void ShipBuildSceneTurn::OnlineWaitForTurnPlayingState::SetStateUI(bool)
{
    if (ShipBuildSceneTurn* scene = GetScene()) {
        GameSession* gameSession = GetZUDezeSession();
        Ptr<Player> const local = gameSession ? gameSession->GetKQThisPlayer() : nullptr;
        openBoard(*scene, local.Get(), false);
        queueTurnHint(*scene, TEV::OnlineHints::kTbStartedNotOnTurn, TEV::OnlineHints::kTbStartedOnTurn);
    }
}

// A watcher may open a pile he has already seen, without a window and without cost; a tap on any
// other pile is refused. Everything else goes to the wait handler in place of the builder's one.
bool ShipBuildSceneTurn::OnlineWaitForTurnPlayingState::ProcessEvent(Ptr<TEV::Component> component,
                                                                     const Kiln::GestureEvent* gesture)
{
    ShipBuildSceneTurn* scene = GetScene();
    auto* pile = dynamic_cast<AdventureCardPile*>(component.Get());
    if (pile && scene && gesture && gesture->Is(Kiln::TapGestureEvent::CLASS_NAME)) {
        GameSession* gameSession = GetZUDezeSession();
        Ptr<Player> const me = gameSession ? gameSession->GetKQThisPlayer() : nullptr;
        return me && scene->rules->IsAdventurePileSeenAlready(me.Get(), pile) && pile->onTap(0.0f, 0.0f);
    }
    return ProcessTileGesture(waitHandler.get(), component, gesture);
}

// Only the computer player on turn is told to play; for other seats nothing happens. The call may
// come again and again during the turn, so the thinking picture is made only when there is none
// yet.
int ShipBuildSceneTurn::OnlineWaitForTurnPlayingState::ProcessPlayer(Ptr<TEV::Player> player)
{
    ShipBuildSceneTurn* scene = GetScene();
    auto* seat = dynamic_cast<Player*>(player.Get());
    if (!scene || !seat || seat != scene->GetCurrentPlayer() || !seat->HasAI())
        return 0;
    seat->NotifyAIToPlay();
    if (!aiThinkingImage)
        CreateAIThinkingImage(AIThinkingPicture(seat));
    return 0;
}

ShipBuildSceneTurn::OnlineEndTurnState::OnlineEndTurnState(ShipBuildSceneTurn* scene)
    : TEV::State(GetZUDezeSession()), Kiln::InnerClass<ShipBuildSceneTurn>(scene)
{
    if (!scene)
        return;
    // The constructor runs before Init moves the turn on, so the current player is still the one
    // who ends. The achievement, the ending field and the end message to the server all depend on
    // that.
    scene->EndTurnAchievementsProcess();
    ending = scene->GetCurrentPlayer();
    if (ending && ending->HasAI())
        ending->NotifyAIToNotPlay();
    if (scene->online && session)
        session->SendEndTurnConfigEvent(1, userIdsOf(ending), nullptr);
}

void ShipBuildSceneTurn::OnlineEndTurnState::Init()
{
    TEV::State::Init();
    ShipBuildSceneTurn* scene = GetOuter();
    if (!scene)
        return;
    scene->AdvanceToNextBuildingPlayer();
    // The next turn's start is sent once the turn has moved on, so it names the new player and
    // follows the end message sent from the constructor.
    if (scene->online && session)
        session->SendStartTurnConfigEvent(1, userIdsOf(scene->GetCurrentPlayer()), kTurnTime, nullptr, false);
    Delay(kOnlineEndTurnWait);
}

void ShipBuildSceneTurn::OnlineEndTurnState::SetStateUI(bool)
{
    ShipBuildSceneTurn* scene = GetOuter();
    // A second run would take the turn's moves off turnPoints again and write them to the log
    // twice, so the work is done once for each state object.
    if (!scene || logged)
        return;
    logged = true;
    // Logging stands ahead of FixAllParts, since it counts the ship's refundable and unfixed
    // tiles, which are settled by that call.
    scene->LogEndOfTurn(ending);
    if (ending)
        scene->OnlineEndTurnMovePartsToProperBelts(ending->GetID());
    scene->SetEndTurnButton(false, false);
    if (ending && ending->ship) {
        ending->ship->SetDraggedPartTargetSlot(nullptr);
        ending->ship->SetDraggedPartTargetAsideSlot(nullptr);
        ending->ship->ResetValidSlotIndices(true);
        ending->ship->FixAllParts();
    }
    Game* game = GetZUDeze();
    if (game && scene->online && ending && ending->IsThisPlayer())
        game->GetOnlineMultiplayerHelp()->ShowHint(Kiln::String(TEV::OnlineHints::kTbEndTurn),
                                                   OnlineMultiplayerHelp::kTurnEndDelay, ending->GetGender());
}

void ShipBuildSceneTurn::OnlineEndTurnState::OneStep(float)
{
    ShipBuildSceneTurn* scene = GetOuter();
    if (!scene || !session)
        return;
    BuildPointsBelt& belt = *scene->pointsBelt;
    // Step 0 saves the points and fixes the aside tiles, step 1 plays the belt's animation bit by
    // bit, and step 2 opens the next turn. Step 1 is left out for a watcher, for a local player
    // who has finished, and when the belt has nothing to animate.
    switch (step) {
    case 0: {
        bool const counts = ending && ending->state != Player::FinishedBuilding;
        if (scene->waitingFlag == 1) {
            // A watching device works out the saving from what LogEndOfTurn left in turnPoints,
            // capped at pointsToStore: with a cap of 3, a rest of 5 saves 3 and a rest of 1 saves
            // 1.
            if (counts && ending->state == Player::Building)
                scene->rules->SavePoints(ending, std::min(scene->turnPoints, scene->rules->pointsToStore));
            step = 2;
        } else {
            if (counts && ending->state == Player::Building)
                scene->rules->SavePoints(ending);
            Ptr<Player> const local = GetZUDezeSession() ? GetZUDezeSession()->GetKQThisPlayer() : nullptr;
            if (local && local->state == Player::FinishedBuilding) {
                belt.SetVisible(false);
                step = 2;
            } else {
                belt.PrepareEndTurnAnimation();
                step = belt.IsEndTurnAnimationFinished() ? 2 : 1;
            }
        }
        if (ending && ending->ship)
            ending->ship->FixAsideParts();
        break;
    }
    case 1:
        belt.ProcessEndTurnAnimation();
        if (belt.IsEndTurnAnimationFinished()) {
            step = 2;
            Delay(100);
        } else {
            Delay(kBeltStepWait);
        }
        break;
    default:
        session->SetState(new OnlineNewTurnState(scene, false), true);
        break;
    }
}

// ---- Pass and play ---------------------------------------------------------------------------

void ShipBuildSceneTurn::PaPInitState::OnTurnOrderReady()
{
    ShipBuildSceneTurn* scene = GetOuter();
    GameSession* gameSession = GetZUDezeSession();
    if (!scene || !gameSession)
        return;
    // Pass and play keeps this at 0, since no turn is watched from another device and
    // MayEndTurnHere requires it.
    scene->waitingFlag = 0;
    // The session's this player follows the turn in pass and play. IsThisPlayer and
    // GetKQThisPlayer therefore mean the person holding the device, and this sets them for the
    // first turn.
    if (scene->GetCurrentPlayer())
        gameSession->SetNextPlayer(scene->GetCurrentPlayerID());
}

void ShipBuildSceneTurn::PaPInitState::OneStep(float)
{
    if (ShipBuildSceneTurn* scene = GetOuter(); scene && session)
        session->SetState(new PaPNewTurnState(scene), false);
}

ShipBuildSceneTurn::PaPNewTurnState::PaPNewTurnState(ShipBuildSceneTurn* scene)
    : TEV::State(GetZUDezeSession()), Kiln::InnerClass<ShipBuildSceneTurn>(scene)
{
    onTurn = scene ? scene->GetCurrentPlayer() : nullptr;
}

void ShipBuildSceneTurn::PaPNewTurnState::Init()
{
    TEV::State::Init();
    ShipBuildSceneTurn* scene = GetOuter();
    if (!scene)
        return;
    scene->ResetCounters();
    scene->turnEnding = false;
    scene->SetEndTurnButton(false, true);
    scene->rules->SetNewRoundPoints(onTurn);
    // As in the online game, this has to follow SetNewRoundPoints, which sets the amount the belt
    // reports.
    scene->turnPoints = scene->trackedPoints = scene->pointsBelt->GetAvailablePoints();
    // The board waits under the next player's screen; a computer player's turn goes on at
    // once. A saved game that replays is not held: its recorded confirmation closes it.
    if (!(session && session->IsLoading()))
        scene->Pause();
    if (scene->nextPlayerScene && onTurn)
        scene->nextPlayerScene->ShowNextPlayerScene(onTurn);
    scene->AddLogEntry(Kiln::String("enter"));
    scene->AddLogEntry(Kiln::String("next_player"), onTurn, scene->turnPoints);
    indentLog(true);
}

void ShipBuildSceneTurn::PaPNewTurnState::SetStateUI(bool)
{
    ShipBuildSceneTurn* scene = GetOuter();
    TEV::Component const* root = scene ? scene->GetRoot() : nullptr;
    if (!root || !onTurn)
        return;
    scene->ShowTurnPoints(onTurn, scene->turnPoints);
    // The board is the person on turn's alone. The first seat's ship was laid out large before
    // the shuffled order was known: where another seat begins, it too goes to its miniature.
    for (Player* const seat : SessionPlayers())
        if (seat != onTurn && seat->ship && seat->ship->IsVisible())
            shipToMiniature(*seat);
    // The player on turn has his ship shown large, so his miniature makes room before the others
    // are arranged.
    if (onTurn->shipMiniature)
        onTurn->shipMiniature->SetVisible(false);
    scene->RepositionMiniatures(onTurn);
    if (Ship* ship = onTurn->ship.Get()) {
        scene->thisShip = ship;
        scene->thisShipPlan = ship->plan;
        if (onTurn->shipMiniature)
            ship->SetupModeLarge(0.0f, root->GetHeight() - ship->GetHeight(), 1.0f, onTurn->shipMiniature.Get(), false,
                                 true);
        // Where this device's ship stands: right of the upright belts in landscape.
        if (scene->IsLandscape()) {
            scene->FitThisShip();
        } else {
            ship->SetPosition(0.0f, root->GetHeight() - ship->GetHeight());
            ship->SetScaleXY(1.0f, 1.0f);
        }
        ship->SetVisible(true);
    }
    BuildPointsRules const& rules = *scene->rules;
    if (rules.finalCountdownStarted && rules.finalTurnsLeft == rules.finalTurns - 1 && rules.protectedTurnsLeft <= 0)
        scene->PlayFinalCountdownAnimaion();
}

void ShipBuildSceneTurn::PaPNewTurnState::OneStep(float)
{
    if (ShipBuildSceneTurn* scene = GetOuter(); scene && session)
        session->SetState(new PaPTurnPlayingState(scene), false);
}

ShipBuildSceneTurn::PaPTurnPlayingState::PaPTurnPlayingState(ShipBuildSceneTurn* scene) : TurnPlayingState(scene) {}

TEV::State* ShipBuildSceneTurn::PaPTurnPlayingState::MakeEndTurnState(ShipBuildSceneTurn* scene)
{
    return new PaPEndTurnState(scene);
}

void ShipBuildSceneTurn::PaPTurnPlayingState::ProcessGameEvent(Ptr<TEV::BaseGameEvent> event)
{
    PlayingState<ShipBuildSceneTurn>::ProcessGameEvent(event);
    if (event && int(event->GetEventType()) == EVENT_PAP_CONFIRM_MY_TURN)
        HandlePaPConfirmMyTurnEvent(event);
}

void ShipBuildSceneTurn::PaPTurnPlayingState::HandlePaPConfirmMyTurnEvent(Ptr<TEV::BaseGameEvent>)
{
    // Acts during a replay only; a confirmation handled live leaves the next-player screen alone
    // here.
    ShipBuildSceneTurn* scene = GetScene();
    if (scene && scene->nextPlayerScene && session && session->IsLoading())
        scene->nextPlayerScene->HideNextPlayerScene();
}

void ShipBuildSceneTurn::PaPTurnPlayingState::SetStateUI(bool)
{
    ShipBuildSceneTurn* scene = GetScene();
    Player* onTurn = scene ? scene->GetCurrentPlayer() : nullptr;
    if (!scene || !onTurn)
        return;
    // For a computer player the board is not opened, so the person holding the device cannot move
    // its tiles or end its turn; only the ship hotkeys are registered.
    if (onTurn->HasAI()) {
        onTurn->NotifyAIToPlay();
        scene->RegisterShipHotkeys();
        // The computer plays through its events alone.
        if (!aiThinkingImage)
            CreateAIThinkingImage(AIThinkingPicture(onTurn));
        return;
    }
    openBoard(*scene, onTurn, true);
}

ShipBuildSceneTurn::PaPEndTurnState::PaPEndTurnState(ShipBuildSceneTurn* scene)
    : TEV::State(GetZUDezeSession()), Kiln::InnerClass<ShipBuildSceneTurn>(scene)
{
    GameSession* gameSession = GetZUDezeSession();
    // Has to be read in the constructor: Init makes the next player the session's this player, and
    // from then on the same call would name the wrong one.
    ending = gameSession ? gameSession->GetKQThisPlayer().Get() : nullptr;
    if (ending && ending->HasAI())
        ending->NotifyAIToNotPlay();
}

void ShipBuildSceneTurn::PaPEndTurnState::Init()
{
    TEV::State::Init();
    ShipBuildSceneTurn* scene = GetOuter();
    GameSession* gameSession = GetZUDezeSession();
    if (!scene || !gameSession)
        return;
    // Runs before the turn moves on, since it looks at the current player and asks whether he is
    // this player.
    scene->EndTurnAchievementsProcess();
    Delay(kPaPEndTurnWait);
    scene->AdvanceToNextBuildingPlayer();
    if (scene->GetCurrentPlayer())
        gameSession->SetNextPlayer(scene->GetCurrentPlayerID());
}

void ShipBuildSceneTurn::PaPEndTurnState::SetStateUI(bool)
{
    ShipBuildSceneTurn* scene = GetOuter();
    if (!scene || logged)
        return;
    logged = true;
    scene->LogEndOfTurn(ending);
    if (ending && ending->ship)
        ending->ship->FixAllParts();
    // Init has already moved the turn on, so the current player is the next one and his own tiles
    // are freed for everybody.
    scene->MovePartsToProperBelts(ending, scene->GetCurrentPlayer());
}

void ShipBuildSceneTurn::PaPEndTurnState::OneStep(float)
{
    ShipBuildSceneTurn* scene = GetOuter();
    if (!scene || !session)
        return;
    BuildPointsBelt& belt = *scene->pointsBelt;
    switch (step) {
    case 0:
        // Only a player still in the Building state carries points over. They are saved ahead of
        // the belt's animation, so the amount is settled before the belt changes.
        if (ending && ending->state == Player::Building)
            scene->rules->SavePoints(ending);
        belt.PrepareEndTurnAnimation();
        step = belt.IsEndTurnAnimationFinished() ? 2 : 1;
        break;
    case 1:
        belt.ProcessEndTurnAnimation();
        if (belt.IsEndTurnAnimationFinished()) {
            step = 2;
            Delay(200);
        } else {
            Delay(kBeltStepWait);
        }
        break;
    default:
        if (ending && ending->ship) {
            // The ship stays large until the belt has finished and shrinks to its miniature only
            // now, just before the next player's turn lays out his own ship.
            ending->ship->FixAsideParts();
            shipToMiniature(*ending);
        }
        session->SetState(new PaPNewTurnState(scene), true);
        break;
    }
}

}  // namespace KQ
