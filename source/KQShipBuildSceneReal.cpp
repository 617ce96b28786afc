/*
 * Drives the real-time building scene from loading to play. Loading sets the scene up and hands
 * the session a state for choosing a plan; SetInitState then enters either the tutorial or a
 * waiting state. The waiting state collects ready events in the scene's readyPlayers, and once as
 * many players are in as the session has, it starts building and gives way to the playing state.
 * Ready players and the waiting notice live on the scene, not on the state, so a waiting state
 * made anew carries on from them. Each update also refreshes the time and prompt labels.
 */
#include "KQShipBuildSceneReal.h"

#include "KQAdventureCardPile.h"
#include "KQBuildEvents.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQHeapReal.h"
#include "KQHourglass.h"
#include "KQHourglassPhases.h"
#include "KQInfoWindow.h"
#include "KQMissionHandler.h"
#include "KQOrdinalToken.h"
#include "KQOrdinalTokenSlot.h"
#include "KQOrdinalTokensPile.h"
#include "KQPauseScene.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipMiniature.h"
#include "KQShipPart.h"
#include "KQShipPartEventsHandlerReal.h"
#include "KQTimeLeftNotification.h"
#include "KQTutorialStates.h"

#include "KQAsideSlots.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVLog.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVStringManager.h"

#include "IwDebug.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace KQ {

KILN_DEFINE_CLASS_NAME(ShipBuildSceneReal, "ShipBuildSceneReal");

ShipBuildSceneReal::ShipBuildSceneReal()
{
    // Starts as an empty box: LoadBackgroundResources gives it its place and size, since both
    // depend on the root.
    heap = new HeapReal(0.0f, 0.0f, 0.0f, 0.0f);
    // Until the scene loads there is no root to stand in; the time reads from it already.
    CreateHourglass();
    SetPartEventsHandler(std::make_unique<ShipPartEventsHandlerReal>());
}

ShipBuildSceneReal::~ShipBuildSceneReal() = default;

// Returns false and leaves milliseconds untouched while there are no phases, so a caller must set
// its own default first. Once phases exist, their hourglass is read without a check and must exist
// too.
bool ShipBuildSceneReal::GetHourglassTime(float& milliseconds) const
{
    if (!hourglassPhases)
        return false;
    milliseconds = hourglassPhases->hourglass->GetTimeLeft();
    return true;
}

// The base loads first because the root comes from there. Without a root nothing below runs: the
// session is given no plan-choosing state and the connection scene stays as it was.
void ShipBuildSceneReal::loadResources()
{
    ShipBuildSceneBase::loadResources();
    TEV::Component* root = GetRoot();
    if (!root)
        return;
    // The round's ship class is known now: the hourglass follows it.
    CreateHourglass();
    CreateCountdown();
    CreateTimeLeftNotification();
    CreatePauseScene(PauseScene::KIND_REALTIME_BUILDING);
    CreateHelpScene();
    if (Game* game = GetZUDeze())
        game->StartScenePlaylist(Kiln::String("realtimebuild"));
    // Paired with releaseResources, which enables the connection scene again.
    if (Game* game = GetZUDeze())
        game->SetConnectionSceneEnabled(false);
    if (GameSession* session = GetZUDezeSession()) {
        session->SetState(new ChoosePlanState(this), true);
        // Seeds the edge detection in update: a replay already running here is noticed when it
        // ends.
        wasLoading = session->IsLoading();
    }
}

void ShipBuildSceneReal::releaseResources()
{
    ShipBuildSceneBase::releaseResources();
    if (Game* game = GetZUDeze())
        game->SetConnectionSceneEnabled(true);
}

// Watches for the moment a replay ends, when loading was true at the last update and is false now.
// A tile the log left in this player's hand has no finger holding it, so it goes back to the heap.
bool ShipBuildSceneReal::update(float ms)
{
    if (GameSession* session = GetZUDezeSession()) {
        if (wasLoading && !session->IsLoading()) {
            wasLoading = false;
            DropPartFromHand();
        }
        wasLoading = session->IsLoading();
    }
    bool const going = ShipBuildSceneBase::update(ms);
    updateGuide();
    return going;
}

namespace {

// The prompt's width where it stands beside the grid.
constexpr float kBesideGridWidth = 1000.0f;

// Makes a centred label that stays hidden until updateGuide shows it. The root holds it from the
// Add on, so the returned plain pointer is good as long as the label stays there or the caller
// keeps it in a Ptr.
TEV::BMLabel* guideLabel(TEV::Component& root, float x, float y, float width, float height, int size)
{
    // Events and replays name components by id. These labels are made during an update and no
    // event names them, so they must not use up ids.
    TEV::RegistrationPause const noIds;
    auto* label = new TEV::BMLabel("#roboto", x, y, width, height, "", false);
    label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    label->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
    label->SetFontSize2Scale(size);
    label->SetTextAutoresizing(true);
    label->SetVisible(false);
    root.Add(Ptr<TEV::Component>(label));
    return label;
}

}  // namespace

// Recomputes the prompt's box from the ship's present position and scale, so it can be called
// again whenever the ship or its boxes change. Without a ship or a label it does nothing.
void ShipBuildSceneReal::placePrompt()
{
    Ship const* ship = thisShip.Get();
    if (!promptLabel || !ship)
        return;
    // Where nothing else lies: left of the grid when the screen is wide enough for it, else
    // in the ship's margin above the grid, left of the aside slots.
    float const scale = ship->GetScaleY();
    // The ship's inner measures are in its own units: they are scaled and then shifted by its
    // position to land in the space the prompt is placed in.
    float const gridLeft = ship->GetX() + ship->gridLeft * ship->GetScaleX();
    float const gridTop = ship->GetY() + ship->gridTop * scale;
    float const rows = float(ship->plan ? ship->plan->height : 0);
    // The finish slot may reach further left than the grid, so the nearer of the two bounds the
    // prompt. Without a slot the grid's edge stands in and the minimum changes nothing.
    float const finishLeft =
        ship->finishOrderSlot ? ship->GetX() + ship->finishOrderSlot->GetX() * ship->GetScaleX() : gridLeft;
    // With the nearer edge at 1100, right is 1052 and the prompt spans 52 to 1052. At the limit of
    // 1048, right is 1000, the left margin of 24 wins and the width shrinks to 976.
    if (std::min(gridLeft, finishLeft) >= kBesideGridWidth + 48.0f) {
        float const right = std::min(gridLeft, finishLeft) - 48.0f;
        float const height = std::min(ship->cellSize * rows * scale, 320.0f);
        promptLabel->SetPosition(std::max(24.0f, right - kBesideGridWidth), gridTop);
        promptLabel->SetSize(std::min(kBesideGridWidth, right - 24.0f), height);
        return;
    }
    float const top = ship->GetY() + 12.0f;
    float const bottom = gridTop - 12.0f;
    // Starts at the grid's right edge; the aside groups and the slots-left box below can only pull
    // it further left.
    float right = ship->GetX() + (ship->gridLeft + ship->cellSize * float(ship->plan ? ship->plan->width : 0)) * scale;
    if (ship->asideSlotsGroups)
        for (Ptr<AsideSlotsGroup> const& group : ship->asideSlotsGroups->groups)
            if (group)
                right = std::min(right, ship->GetX() + group->GetX() * ship->GetScaleX());
    // The slots-left number of a growing plan stands in the middle of that margin: the prompt
    // keeps left of it.
    if (TEV::Area const* box = ship->slotsLeftBox.Get(); box && box->IsVisible()) {
        // The box narrows the prompt only if it overlaps the margin in height. With a margin from
        // 112 to 288, a box from 290 to 340 is passed over, while one from 250 to 300 counts.
        float const boxTop = ship->GetY() + box->GetTop() * scale;
        float const boxBottom = ship->GetY() + box->GetBottom() * scale;
        if (boxBottom > top && boxTop < bottom)
            right = std::min(right, ship->GetX() + box->GetLeft() * ship->GetScaleX());
    }
    right -= 24.0f;
    promptLabel->SetPosition(24.0f, top);
    // A gap of 24 is kept on both sides: an obstacle at 400 makes right 376 and the width 352.
    // Both sizes stop at 0, since a tight margin would otherwise give negative ones.
    promptLabel->SetSize(std::max(0.0f, right - 24.0f), std::max(0.0f, bottom - top));
}

// Runs at every update, so it makes the labels once, on the first update that has a root, and sets
// a text only when it differs from the one shown.
void ShipBuildSceneReal::updateGuide()
{
    TEV::Component* root = GetRoot();
    if (!root)
        return;
    if (!timeLeftLabel) {
        timeLeftLabel = guideLabel(*root, 16.0f, 152.0f, 151.0f, 96.0f, 60);
        timeLeftLabel->SetColor(255, 255, 255, 255);
    }
    if (!promptLabel) {
        promptLabel = guideLabel(*root, 0.0f, 0.0f, 0.0f, 0.0f, root->GetWidth() > root->GetHeight() ? 72 : 50);
        promptLabel->SetColor(170, 210, 255, 255);
    }
    int32_t const status = GetBuildingStatus();
    // Waiting counts as building for the prompt, but the time is told only when running or
    // stopped.
    bool const building = status == StatusWaiting || status == StatusRunning || status == StatusStopped;
    // The glass runs from the start on: before it, the start's countdown says what comes.
    float milliseconds = 0.0f;
    // A hidden hourglass (the tutorial's) has no time to tell.
    bool const timed = (status == StatusRunning || status == StatusStopped) && hourglassPhases &&
                       hourglassPhases->IsVisible() && GetHourglassTime(milliseconds);
    timeLeftLabel->SetVisible(timed);
    if (timed) {
        // Rounds up, so 0:00 appears only when no time is left: 61001 ms shows as 1:02, 60000 as
        // 1:00 and 1 as 0:01. A negative time is held at 0.
        int const seconds = std::max(0, int(std::ceil(milliseconds / 1000.0f)));
        char text[16];
        snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
        if (std::strcmp(timeLeftLabel->GetText(), text) != 0)
            timeLeftLabel->SetText(text);
    }
    GameSession* session = GetZUDezeSession();
    Ptr<Player> const local = session ? session->GetKQThisPlayer() : nullptr;
    bool const shown =
        building && local && thisShip && !IsEnemyShipShown() && !IsAdventurePileShown() && buildMode != BuildTutorial;
    promptLabel->SetVisible(shown);
    if (!shown)
        return;
    // Placed at each update while shown, because the ship's scale and the visibility of the
    // slots-left box can change under it.
    placePrompt();
    Kiln::String const key(local->state == Player::FinishedBuilding ? "build_prompt_done" : "build_prompt");
    if (key == promptKey)
        return;
    // Remembered before the table is looked up: if the table is missing, the bare key is shown and
    // stays until the player's state selects the other key.
    promptKey = key;
    Ptr<TEV::StringManager> const table = GetZUDeze() ? GetZUDeze()->GetStringManager("buildStrings") : nullptr;
    promptLabel->SetText(table ? table->Msg(key).c_str() : key.c_str());
}

// Does nothing with an empty hand. Called by update when a replay has just ended.
void ShipBuildSceneReal::DropPartFromHand()
{
    GameSession* session = GetZUDezeSession();
    Ptr<Player> const self = session ? session->GetKQThisPlayer() : nullptr;
    Ptr<ShipPart> const held = self ? Ptr<ShipPart>(self->GetPartInHand()) : nullptr;
    if (!held || !heap)
        return;
    // The drop point is the tile's present place in the heap's own coordinates, so it lands where
    // it was held.
    held->DropPartOnHeap(heap->GetModelPos2(Ptr<TEV::Component>(held.Get())), self);
}

void ShipBuildSceneReal::OnTokenTaken(Player* player, OrdinalToken* token)
{
    AddTokenTakenLogEntry(player, token);
    // Online, placing the token ends the player's building turn at the server.
    if (GameSession* online = GetZUDezeSession(); online && player && online->multiplayer)
        online->SendEndTurnConfigEvent(1, {player->userID}, nullptr);
    // The tutorial's last lesson follows the finish of building.
    GameSession* session = GetZUDezeSession();
    Game const* game = GetZUDeze();
    bool const tutorial = game && game->missionHandler && game->missionHandler->GetMissionDescription().isTutorial;
    // The cast finds the lesson only if it is the session's current state; in any other tutorial
    // state the token brings no lesson call.
    if (auto* lesson =
            session && tutorial ? dynamic_cast<BTContinueBuildingState*>(session->GetCurrentState()) : nullptr)
        lesson->OnTokenTaken(player);
}

// Hides the prompt at once instead of at the next updateGuide, which also brings it back after the
// enemy ship is closed.
void ShipBuildSceneReal::OnShowEnemyShip()
{
    if (promptLabel)
        promptLabel->SetVisible(false);
    if (KeepsInstructionOverEnemyShip())
        ShowInstructionLabel(Kiln::String("watch_instructor_close"));
}

void ShipBuildSceneReal::OnHideEnemyShips()
{
    if (KeepsInstructionOverEnemyShip())
        ShowInstructionLabel(Kiln::String("watch_instructor"));
}

// True only in the one tutorial state whose instruction changes while an enemy ship is open. In
// other states, showing or hiding a ship leaves the instruction label alone.
bool ShipBuildSceneReal::KeepsInstructionOverEnemyShip() const
{
    GameSession* session = GetZUDezeSession();
    return session && dynamic_cast<BTAIStartState*>(session->GetCurrentState()) != nullptr;
}

void ShipBuildSceneReal::OnBuildingFinished()
{
    AddBuildEndLogEntries();
}

void ShipBuildSceneReal::StartLastTenSecCountdown()
{
    // Set even when there is no notification to start, so the flag tells that the last seconds
    // have begun, not that they are shown.
    lastTenSecCountdownStarted = true;
    if (timeLeftNotification)
        timeLeftNotification->StartLastTenSecCountdown();
}

// Without a session neither the mode, the status nor the state changes.
void ShipBuildSceneReal::SetInitState()
{
    GameSession* session = GetZUDezeSession();
    if (!session)
        return;
    Game const* game = GetZUDeze();
    bool const tutorial = game && game->missionHandler && game->missionHandler->GetMissionDescription().isTutorial;
    if (tutorial) {
        // The tutorial runs at once: nobody is waited for, and its introduction comes first.
        buildMode = BuildTutorial;
        // Skips the waiting status, so no ready events are needed. The mode set above keeps
        // updateGuide's prompt off throughout.
        SetBuildingStatus(StatusRunning);
        session->SetState(new BTInitState(this), true);
        return;
    }
    // Lets updateGuide show the prompt but no time yet. Building starts when BuildInitState has
    // heard from enough players.
    SetBuildingStatus(StatusWaiting);
    session->SetState(new BuildInitState(this), true);
}

// May leave the table null; ShowInstructionLabel then shows the bare key.
void ShipBuildSceneReal::CreateTutSManager()
{
    Game* game = GetZUDeze();
    tutSManager = game ? game->GetStringManager("tutorialStrings") : nullptr;
}

void ShipBuildSceneReal::ShowInstructionLabel(const Kiln::String& key)
{
    GameSession* session = GetZUDezeSession();
    Ptr<Player> const local = session ? session->GetKQThisPlayer() : nullptr;
    if (!tutSManager) {
        S3E_TRACE("GAME", "Build scene: no table \"tutorialStrings\" for the instruction \"%s\"", key.c_str());
        ShipBuildSceneBase::ShowInstructionLabel(key);
        return;
    }
    ShipBuildSceneBase::ShowInstructionLabel(
        tutSManager->Msg(key, local.Get(), static_cast<const TEV::StringManager::Card*>(nullptr)));
}

// ---- The tutorial's instructor tiles -------------------------------------------------------

TutorialAIParts::TutorialAIParts() = default;

TutorialAIParts::~TutorialAIParts() = default;

// Returns null for a null or unknown name and also for a known tile that is not set, so a caller
// cannot tell these apart. The caller gets no share in the tile's ownership.
ShipPart* TutorialAIParts::Find(const char* type) const
{
    struct Entry {
        const char* name;
        const Ptr<ShipPart>* tile;
    };
    // Points at the members instead of copying them, so each call sees the tiles as they are now.
    Entry const entries[] = {{"shield", &shield},
                             {"battery2", &battery2},
                             {"gun", &gun},
                             {"gunDouble", &gunDouble},
                             {"engineDouble", &engineDouble},
                             {"battery3", &battery3},
                             {"engine", &engine},
                             {"cabin", &cabin},
                             {"cargo2", &cargo2}};
    for (Entry const& entry : entries)
        if (type && std::strcmp(entry.name, type) == 0)
            return entry.tile->Get();
    return nullptr;
}

// In multiplayer, making this state starts a timed turn at the server for all the session's
// players. OnPlayerReadyToGo ends it for them one at a time. Offline the constructor sends
// nothing.
ShipBuildSceneReal::BuildInitState::BuildInitState(ShipBuildSceneReal* scene)
    : TEV::State(GetZUDezeSession()), Kiln::InnerClass<ShipBuildSceneReal>(scene)
{
    if (!session || !session->multiplayer)
        return;
    std::vector<uint32_t> everyone;
    for (Player* player : ShipBuildSceneBase::SessionPlayers())
        everyone.push_back(player->userID);
    session->SendStartTurnConfigEvent(1, everyone, TEV::EventSession::TIME_DECISION, nullptr, false);
}

ShipBuildSceneReal::BuildInitState::~BuildInitState()
{
    dropWaitingLabel();
}

// Can be called repeatedly: the start of building calls it and the destructor calls it again, by
// which time the label is null.
void ShipBuildSceneReal::BuildInitState::dropWaitingLabel()
{
    if (!waitingLabel)
        return;
    waitingLabel->RemoveFromParent();
    // A newer waiting state may have put its own notice here. Only this state's own entry is
    // cleared, or the newer notice would be forgotten while still on screen.
    if (ShipBuildSceneReal* scene = GetOuter(); scene && scene->waitingNotice == waitingLabel)
        scene->waitingNotice = nullptr;
    waitingLabel = nullptr;
}

// Makes the notice at most once while it stands, and not after building has started. Switching the
// UI off does not remove it; dropWaitingLabel does.
void ShipBuildSceneReal::BuildInitState::SetStateUI(bool on)
{
    TEV::State::SetStateUI(on);
    ShipBuildSceneReal* scene = GetOuter();
    TEV::Component* root = scene ? scene->GetRoot() : nullptr;
    if (!on || !root || started || waitingLabel)
        return;
    Game* game = GetZUDeze();
    Ptr<TEV::StringManager> const table = game ? game->GetStringManager("buildStrings") : nullptr;
    Kiln::String const text = table ? table->Msg(Kiln::String("wait_for_others_to_load_build"))
                                    : Kiln::String("wait_for_others_to_load_build");
    TEV::RegistrationPause const noIds;
    // An init state made again (its predecessor still held as the session's previous state)
    // takes the notice's place: never two of them over each other.
    if (scene->waitingNotice)
        scene->waitingNotice->RemoveFromParent();
    // With its pivot in the middle, the notice is centred on the point it is added at: on a root
    // of 2000 by 1000 it is 1700 wide, centred at 1000, 420, and reaches from 70 to 770 in height.
    waitingLabel = new TEV::BMLabel("#roboto", 0.0f, 0.0f, root->GetWidth() - 300.0f, 700.0f, text.c_str(), false);
    scene->waitingNotice = waitingLabel;
    waitingLabel->SetPivot(0.5f, 0.5f);
    waitingLabel->SetFontSize2Scale(50);
    waitingLabel->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    waitingLabel->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    waitingLabel->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
    // Over the pile's lower part: clear of the opponents' miniatures along the top and of
    // the overlay help's texts over the pile.
    root->Add(Ptr<TEV::Component>(waitingLabel.Get()), root->GetWidth() * 0.5f, root->GetHeight() * 0.42f);
    waitingLabel->SetColor(253, 253, 0, 255);
    waitingLabel->SetDrawLayer(5);
    waitingLabel->SetAnimLayer(5);
    // Unseen while everybody loads quickly.
    waitingLabel->SetModelAlpha(0);
    waitingLabel->BeginAnimation();
    waitingLabel->SetModelAlpha(255);
    // Holds back the fade from 0 to 255. If the players are ready before it begins,
    // dropWaitingLabel takes the notice away unseen.
    waitingLabel->SetCommitDelay(2.5f);
    waitingLabel->CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::ANIM_EASE_NONE);
}

// Called only for a player's first ready event, so the server hears the end of that turn once from
// this state.
void ShipBuildSceneReal::BuildInitState::OnPlayerReadyToGo(Player* player)
{
    if (player && session && session->multiplayer)
        session->SendEndTurnConfigEvent(1, {player->userID}, nullptr);
}

void ShipBuildSceneReal::BuildInitState::Init()
{
    TEV::State::Init();
    // A replay brings the recorded ready events itself.
    if (session && !session->IsLoading())
        sendReady();
}

// Covers a log that ends while players are still awaited: Init sent nothing during the replay. The
// check for the current state keeps a replaced one, still held by the session, from sending.
void ShipBuildSceneReal::BuildInitState::OnLoadingFinished()
{
    if (!started && session && session->GetCurrentState() == this)
        sendReady();
}

void ShipBuildSceneReal::BuildInitState::sendReady()
{
    Game* game = GetZUDeze();
    ShipBuildSceneReal const* scene = GetOuter();
    if (!game || !scene)
        return;
    // Players whose ready event the replay already brought are skipped, so a resumed game sends
    // only for the local ones still lacking.
    for (Player* player : ShipBuildSceneBase::SessionPlayers())
        if (player->local && !scene->readyPlayers.count(int32_t(player->GetID().value))) {
            Ptr<EventPlayerReadyToGo> ready = new EventPlayerReadyToGo;
            ready->playerId = player->GetID();
            // Sending marks nobody as ready: readyPlayers grows only when the event arrives in
            // ProcessGameEvent, the same way as for players elsewhere.
            game->SendEvent(Ptr<Kiln::BaseEvent>(ready.Get()), player->GetID());
        }
}

// Ignores other kinds of event, and ready events after the start. An id without a player is turned
// away because it would count towards the total and start building too early.
void ShipBuildSceneReal::BuildInitState::ProcessGameEvent(Ptr<TEV::BaseGameEvent> event)
{
    auto* ready = dynamic_cast<EventPlayerReadyToGo*>(event.Get());
    ShipBuildSceneReal* scene = GetOuter();
    if (!ready || !scene || started || !session)
        return;
    if (!session->GetPlayerByID(ready->playerId)) {
        S3E_TRACE("GAME", "Ready event of player %d ignored: no such player", int(ready->playerId.value));
        return;
    }
    // The set swallows repeats. In a session of three, events from players 1, 2 and 2 leave its
    // size at 2 and the wait goes on; player 3 then makes it 3 and building starts.
    bool const first = scene->readyPlayers.insert(int32_t(ready->playerId.value)).second;
    if (first)
        OnPlayerReadyToGo(dynamic_cast<Player*>(session->GetPlayerByID(ready->playerId).Get()));
    if (int(scene->readyPlayers.size()) < session->GetPlayersCount())
        return;
    // Set before the steps below, so a further ready event arriving during them cannot start
    // building twice.
    started = true;
    // SetState replaces this state while its own method is still running; this reference keeps it
    // alive until the method returns.
    Ptr<TEV::State> keep(this);
    dropWaitingLabel();
    scene->AddLogEntry(Kiln::String("game_start"));
    if (GameSession* game = GetZUDezeSession(); game && game->log)
        game->log->Indent();
    scene->startBuilding();
    session->SetState(new PlayingState(scene), true);
}

// Only switching on does anything beyond the base: it makes the heap, hourglass, ship, miniatures,
// card piles and token pile take gestures. Parts the scene lacks are skipped.
void ShipBuildSceneReal::PlayingState::SetStateUI(bool on)
{
    ShipBuildSceneBase::PlayingState<ShipBuildSceneReal>::SetStateUI(on);
    ShipBuildSceneReal* scene = GetScene();
    if (!on || !scene)
        return;
    if (scene->heap)
        scene->heap->SetBuildingAcceptEvents();
    if (scene->hourglassPhases)
        scene->hourglassPhases->SetAcceptEvents();
    if (scene->thisShip)
        scene->thisShip->SetBuildAcceptEvents();
    // This player's own miniature is left out: only the opponents' are made to take taps here.
    Player const* here = session ? dynamic_cast<Player*>(session->GetThisPlayer().Get()) : nullptr;
    for (Player* player : ShipBuildSceneBase::SessionPlayers())
        if (player != here && player->shipMiniature)
            player->shipMiniature->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, false);
    scene->RegisterShipHotkeys();
    if (GameSession* game = GetZUDezeSession())
        for (Ptr<AdventureCardPile> const& pile : game->adventureCardManager.piles)
            if (pile)
                pile->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, false);
    if (scene->ordinalTokensPile)
        scene->ordinalTokensPile->SetAcceptEvents();
}

void ShipBuildSceneReal::LoadBackgroundResources()
{
    TEV::Component* root = GetRoot();
    if (!root)
        return;
    // Below the top band and under everything else, before the round's tiles are scattered
    // on it; the local ship's layout fits its height later.
    float const top = PileTop();
    // The heap fills what the top band leaves: with a band of 200 on a root 1000 high it starts at
    // 200 and is 800 high.
    heap->SetPosition(0.0f, top);
    heap->SetSize(root->GetWidth(), root->GetHeight() - top);
    root->Add(Ptr<TEV::Component>(heap.Get()));
    root->MoveChildToIndex(heap.Get(), 0);
    // The game's picture under all of it, over the whole canvas of a window of any shape.
    Ptr<TEV::Area> background = new TEV::Area("backgrounds/bg_static.jpg", TEV::Area::BG_IMAGE);
    background->SetSize(root->GetWidth(), root->GetHeight());
    root->Add(Ptr<TEV::Component>(background.Get()), 0.0f, 0.0f);
    // Must come after the heap's move to index 0: the picture takes that index and pushes the heap
    // to 1. In the reverse order the picture would cover the heap.
    root->MoveChildToIndex(background.Get(), 0);
}

void ShipBuildSceneReal::CreateShipMiniatures()
{
    // The miniatures must exist before the layout can place them in their row.
    MakeShipMiniatures();
    CreateMiniaturePortraitLayout();
}

void ShipBuildSceneReal::CreateMiniaturePortraitLayout()
{
    // Right of the adventure-card piles, above the pile; the last box (its board, avatar and
    // name) ends left of the help and pause buttons, only its lane for a held pile may reach
    // below them. The first owner's name, centred on its avatar, reaches a little left of
    // its box: the gap keeps it off the last pile.
    TEV::Component const* root = GetRoot();
    float left = std::max(160.0f, AdventurePilesRight() + 48.0f);
    // The row may run past the corner buttons by the width of the lane for a held pile. Without a
    // root it has no width.
    float const right = std::min(root ? root->GetWidth() - 136.0f : left,
                                 CornerButtonsLeft() - 16.0f + AdventureCardPile::kHeldLaneWidth);
    // The rules page folds to a corner of the same band (the piles may be hidden meanwhile,
    // as the tutorial's introduction hides them): the row begins right of it.
    if (infoWindowScene && infoWindowScene->window) {
        // Used as left, top and right edge in the first three entries. A folded page at 600 to 700
        // whose top lies in the band moves the row's start to 716, unless it began further right
        // already.
        std::array<float, 4> const folded = infoWindowScene->window->GetFoldedBox();
        if (folded[1] < MiniatureBandHeight() && folded[0] < right)
            left = std::max(left, folded[2] + 16.0f);
    }
    // The folded page can push left beyond right; the maximum then gives an empty row instead of a
    // negative width.
    LayOutMiniatureRow(left, std::max(left, right), 8.0f, 16.0f);
}

void ShipBuildSceneReal::CalculateSizeAndPosForShip(ShipPlan* plan, float scale, float& x, float& y, float& width,
                                                    float& height)
{
    LocalShipBox(plan, scale, x, y, width, height);
}

}  // namespace KQ
