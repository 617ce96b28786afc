/*
 * Carries a building round from loading to teardown. SetRoundParams turns the tile files into
 * tiles, which go to the heap or, for starting cabins, into basicParts by colour. loadResources
 * sets up art, hands and computer opponents; startBuilding plays the countdown, whose callback
 * Start sets the status to running. While it is running, update lets the opponents act each frame.
 * Stop and Pause set the stopped status, and Play and Resume return to the one before. The mission
 * version selects between two ways of dealing tiles, so older missions keep their own path.
 */
#include "KQShipBuildSceneBase.h"

#include "KQHelpScene.h"

#include "KQAdventureCardPile.h"
#include "KQBuildEvents.h"
#include "KQCampaignScript.h"
#include "KQChatMessagesContainer.h"
#include "KQChatMessagesListener.h"
#include "KQCountdown.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQHeap.h"
#include "KQInfoWindow.h"
#include "KQHourglassPhases.h"
#include "KQMissionHandler.h"
#include "KQNextPlayerScene.h"
#include "KQOnlinePlayersView.h"
#include "KQOrdinalTokenSlot.h"
#include "KQOrdinalToken.h"
#include "KQOrdinalTokensPile.h"
#include "KQPauseScene.h"
#include "KQPlayer.h"
#include "KQPredefinedMsgsComponent.h"
#include "KQShip.h"
#include "KQShipBuildSceneTurn.h"
#include "KQShipPart.h"
#include "KQShipPartEventsHandler.h"
#include "KQShipPartHelper.h"
#include "KQShipPartType.h"
#include "KQTimeLeftNotification.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVEventSaver.h"
#include "TEV/TEVGame.h"
#include "TEV/TEVStatusBar.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVEventSession.h"
#include "TEV/TEVState.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnGameStateLogger.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/KilnRandom.h"
#include "Kiln/KilnStringManager.h"
#include "Kiln/KilnVirtualScreen.h"

#include "IwDebug.h"
#include "s3eTimer.h"

#include <algorithm>
#include <cstdio>

namespace KQ {

KILN_DEFINE_CLASS_NAME(ShipBuildSceneBase, "ShipBuildSceneBase");

namespace {

// The first version whose rounds name their basic tiles' file and deal only the tiles in play.
constexpr int32_t kVersionBasicPartsFile = 148;
// Up to this version the number of tiles to trim followed a table by round.
constexpr int32_t kVersionTrimTable = 120;
// The tile side used when neither the tile configuration nor the heap gives one.
constexpr int kDesignTileSize = 200;
constexpr float kTileInches = 0.26f;

// Points into the handler's description, so it is not the caller's to delete. Null without a game
// or a handler, which callers must test.
const MissionDescription* runningMission()
{
    Game const* game = GetZUDeze();
    return game && game->missionHandler ? &game->missionHandler->GetMissionDescription() : nullptr;
}

// Whether a tile record's "connectors" are four sides of the kinds a tile has (0 to 3).
bool fourConnectors(const Kiln::Config& record)
{
    if (!record.HasSeq("connectors"))
        return false;
    const Kiln::Config& sides = record["connectors"];
    if (sides.GetSize() != 4)
        return false;
    // The number is written out again and compared with the text, so a side written as "03" is
    // refused even if it reads as 3.
    for (int i = 0; i < 4; ++i)
        if (!sides[i].IsScalar() || sides[i].AsInt() < 0 || sides[i].AsInt() > 3 ||
            Kiln::String::Format("%d", sides[i].AsInt()) != sides[i].AsString())
            return false;
    return true;
}

// The records of a tile file; none when it does not load or holds no sequence.
std::vector<Ptr<Kiln::Config>> tileRecords(const char* path)
{
    Ptr<Kiln::Config> loaded = Kiln::Config::LoadFromYaml(path);
    // A file that fails to load and one that is no sequence end alike, in a trace and an empty
    // list, so callers need no error path of their own.
    if (!loaded || !loaded->AsSequence()) {
        S3E_TRACE("GAME", "Tile file \"%s\" gives no tiles", path);
        return {};
    }
    std::vector<Ptr<Kiln::Config>> records;
    ShipPartTypeManager const* types = ShipPartTypeManager::GetIfAny();
    for (Ptr<Kiln::Config> const& record : loaded->AsSeq()) {
        // Empty records are passed over before the count grows. The record number in the traces is
        // therefore the place among the kept ones, counted from 0.
        if (!record)
            continue;
        // A type the catalogue lacks still makes a tile, of no kind the rules know.
        if (types && record->HasScalar("type") && !types->Find(record->GetValueAsString("type")))
            S3E_TRACE("GAME", "Tile file \"%s\", record %d: unknown tile type \"%s\"", path, int(records.size()),
                      record->GetValueAsString("type").c_str());
        // Sides it cannot name read as smooth: the tile still plays, with a line to mend it by.
        if (!fourConnectors(*record))
            S3E_TRACE("GAME", "Tile file \"%s\", record %d: the connectors are not four numbers from 0 to 3", path,
                      int(records.size()));
        records.push_back(record);
    }
    if (records.empty())
        S3E_TRACE("GAME", "Tile file \"%s\" gives no tiles", path);
    return records;
}

// The colour of a starting cabin's type, 0 for any other type.
int32_t basicColour(const ShipPartType* type)
{
    // The place in the list gives the colour: "basic1" is 1 and "basic5" is 5. A null type skips
    // the loop and gives 0.
    static const char* const kNames[] = {"basic1", "basic2", "basic3", "basic4", "basic5"};
    for (int32_t i = 0; type && i < 5; ++i)
        if (type->name == kNames[i])
            return i + 1;
    return 0;
}

}  // namespace

ShipBuildSceneBase::ShipBuildSceneBase() = default;

// Defined here, where the headers of the handler and the listener are included: a smart pointer
// needs the complete type to delete what it owns.
ShipBuildSceneBase::~ShipBuildSceneBase() = default;

void ShipBuildSceneBase::SetPartEventsHandler(std::unique_ptr<ShipPartEventsHandler> handler)
{
    partEventsHandler = std::move(handler);
}

// Only one earlier status is remembered. Setting the same status twice overwrites it, a case
// resumeBuilding has to allow for.
void ShipBuildSceneBase::SetBuildingStatus(int32_t status)
{
    previousBuildingStatus = buildingStatus;
    buildingStatus = status;
}

void ShipBuildSceneBase::Start()
{
    Game const* game = GetZUDeze();
    if (!game || !game->missionHandler)
        return;
    MissionDescription const& mission = game->missionHandler->GetMissionDescription();
    // A ship already made is not opened for building again, except in a tutorial, which may start
    // once more.
    if (buildingStatus == StatusMade && !mission.isTutorial)
        return;
    SetBuildingStatus(StatusRunning);
    // Only real-time play runs against the hourglass, and a tutorial goes without it even then.
    if (hourglassPhases && mission.gameType == MissionDescriptionTypes::RealTime && !mission.isTutorial)
        hourglassPhases->Start(HourglassPhases::PHASE_DURATION_MS);
}

namespace {

// What the state log keeps of the running mission, for a report of a fault in building.
void logMission(const MissionHandler& handler)
{
    Kiln::GameStateLogger* log = Kiln::Singleton<Kiln::GameStateLogger>::GetIfAny();
    if (!log)
        return;
    MissionDescription const& m = handler.GetMissionDescription();
    auto text = [&](const char* key, const Kiln::String& value) {
        log->LogWithoutTimeStamp(key, value);
        log->LogCurrTime();
    };
    auto number = [&](const char* key, int value) {
        log->LogWithoutTimeStamp(key, value);
        log->LogCurrTime();
    };
    number("CampaignMission", handler.missionMode == 1);
    text("MissionType", Kiln::String(m.missionKind == 1 ? "scriptDriven" : "descriptionDriven"));
    text("MissionScriptName", m.missionScriptName);
    number("MissionMultiplayer", m.isOnline);
    number("MissionPaP", m.isPassAndPlay);
    number("MissionTutorial", m.isTutorial);
    number("MissionPlayersCount", int(m.playersCount));
    number("MissionRoundCount", int(m.rounds.size()));
    text("MissionAdvCardFile", m.adventureCardsFile);
    text("MissionDeckPrepScript", m.deckPreparationScript);
    text("MissionFlightDeckPrepScript", m.flightDeckPreparationScript);
    text("MissionCampaignDestNode", m.campaignEndStation);
    text("MissionCampaignsourceNode", m.campaignStartStation);
    number("MissionRealtime", m.gameType == MissionDescriptionTypes::RealTime);
}

}  // namespace

// The steps depend on their order: the build init has to run before the older missions trim the
// heap, and nothing after the base call is done for a scene without a root.
void ShipBuildSceneBase::loadResources()
{
    TEV::Scene::loadResources();
    if (!GetRoot())
        return;
    Game* game = GetZUDeze();
    if (game)
        game->RegisterNetMsgListener(Kiln::NetMessageConfig::CLASS_NAME, this, Kiln::NetMessages::PRIORITY_HIGH);
    if (game && game->missionHandler)
        logMission(*game->missionHandler);
    if (Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny()) {
        // The current group is shared state in the resource manager. It is set before each atlas,
        // so that the group can be released on its own, and put back to the default at the end so
        // later loads do not land in the cards' group.
        resources->SetCurrentGroup(RG_SHIP);
        resources->LoadAtlas("atlases/parts/device/parts", true, "");
        resources->SetCurrentGroup(RG_ADVCARDS);
        resources->LoadAtlas("flightScene/flight", true, "");
        resources->SetCurrentGroup(Kiln::RG_DEFAULT);
    }
    LoadBackgroundResources();
    // The list is static and outlives a scene, so entries of an earlier one are cleared.
    InfoWindowComponent::_infoWindowsList.clear();
    if (game && game->missionHandler) {
        Ptr<MissionHandler> handler = game->missionHandler;
        handler->HandleBuildInit();
        // From version 148 on LoadShipParts deals just the number wanted, so only earlier missions
        // have tiles to trim.
        if (GetMissionVersion() < kVersionBasicPartsFile)
            RemoveParts();
    }
    CreateAdventureCardPiles();
    CreateOrdinalTokens();
    CreateHands();
    readyPlayers.clear();
    finishedPlayers.clear();
    CreateBuildingAIs();
    MissionDescription const* mission = runningMission();
    if (game)
        game->SendClientOnlineState(mission && mission->isOnline ? 1 : 2, nullptr);
    // Only an online mission sends its time settings, by the event that fits its kind of play, and
    // only there is the chat set up.
    if (GameSession* session = GetZUDezeSession(); session && mission && mission->isOnline) {
        if (mission->gameType == MissionDescriptionTypes::RealTime)
            session->SendGameTimeParametersConfigEvent();
        else
            session->SendTBGameTimeParametersConfigEvent();
        CreateChatInputScene();
    }
    // A player with an account reaches his friends from the building too.
    if (game && game->GetActiveProfileOnlineAccount())
        game->AddFriendsScene(false);
}

// The ready-made messages differ for the turn-based scene, which is told apart by its class name.
// Calling this again replaces the listener, which is bound to the id of the session running now.
void ShipBuildSceneBase::CreateChatInputScene()
{
    GameSession* session = GetZUDezeSession();
    if (!session)
        return;
    if (TEV::FriendList* friends = PredefinedMsgsComponent::GameChatPanel())
        friends->SetPredefinedChatMessages(
            PredefinedMsgsComponent::GetBuildMessages(*session, Is(ShipBuildSceneTurn::CLASS_NAME)));
    chatListener = std::make_unique<ChatMessagesListener>(session->GetSessionId());
}

void ShipBuildSceneBase::releaseResources()
{
    TEV::Scene::releaseResources();
    Game* game = GetZUDeze();
    InfoWindow::Drop(infoWindowScene);
    if (game && game->GetNetClient())
        game->GetNetClient()->RemoveNetMsgListener(this);
    // The ships are reached through the players and not through this scene, so their particles and
    // textures are let go one by one.
    for (Player* player : SessionPlayers())
        if (player->ship) {
            player->ship->ClearAllDescendantsParticleManagers();
            player->ship->ReleaseTextures();
        }
    if (game && game->missionHandler)
        game->missionHandler->HandleBuildEndScript();
    // Nothing may wait for an answer from a scene that is gone.
    if (ordinalTokensPile)
        for (Ptr<TEV::Component> const& child : ordinalTokensPile->GetChildren())
            if (auto* token = dynamic_cast<OrdinalToken*>(child.Get()))
                token->pendingPlayer = nullptr;
    // A token already taken lies in a ship's finish slot and no longer in the pile, so the loop
    // above does not reach it.
    for (Player* player : SessionPlayers())
        if (player->ship && player->ship->finishOrderSlot)
            if (auto* token = dynamic_cast<OrdinalToken*>(player->ship->finishOrderSlot->GetToken()))
                token->pendingPlayer = nullptr;
    if (Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny())
        resources->RemoveGroup(RG_NEXTPLAYERSCENE);
    // The pointer is cleared even when there is no game left to remove the scene from; the same
    // goes for the help scene.
    if (pauseScene) {
        if (game)
            game->RemoveScene(pauseScene.Get(), true);
        pauseScene = nullptr;
    }
    if (helpScene) {
        if (game)
            game->RemoveScene(helpScene.Get(), true);
        helpScene = nullptr;
    }
}

void ShipBuildSceneBase::CreateHelpScene()
{
    Game* game = GetZUDeze();
    if (!game)
        return;
    // An earlier help scene is removed first; otherwise it would stay in the game with no pointer
    // here to remove it by.
    if (helpScene)
        game->RemoveScene(helpScene.Get(), true);
    helpScene = new HelpScene(Ptr<TEV::Scene>(this));
    game->AddScene(helpScene.Get());
}

void ShipBuildSceneBase::CreatePauseScene(int32_t kind)
{
    Game* game = GetZUDeze();
    if (!game)
        return;
    if (pauseScene)
        game->RemoveScene(pauseScene.Get(), true);
    pauseScene = new PauseScene(kind);
    game->AddScene(pauseScene.Get());
}

// The answer is true with or without a pause scene to show.
bool ShipBuildSceneBase::OnBackButtonTapped()
{
    if (pauseScene)
        pauseScene->ShowPauseMenu();
    return true;
}

// Ends the drag as if the piece were let go where it is now, at its own centre. Tiles go through
// the events handler, and without one their drag is left as it is.
void ShipBuildSceneBase::CancelDragging()
{
    if (!IsDragging() || !GetDraggedComponent())
        return;
    TEV::Component* dragged = GetDraggedComponent();
    CIwFVec2 const at = dragged->GetWorldPosOfCenter2();
    if (auto* part = dynamic_cast<ShipPart*>(dragged)) {
        if (partEventsHandler)
            partEventsHandler->onDragEnd(part, 0, at.x, at.y);
    } else if (auto* token = dynamic_cast<OrdinalToken*>(dragged)) {
        // A token that waits for a confirmation is not dropped a second time.
        if (!token->confirmPending)
            token->onDragEnd(0, at.x, at.y);
    }
}

// The pointers are borrowed from the session and should not be kept beyond the call that asked.
// Entries that are not a Player are left out, so a place in this list need not be the session's
// index.
std::vector<Player*> ShipBuildSceneBase::SessionPlayers()
{
    std::vector<Player*> players;
    GameSession* session = GetZUDezeSession();
    // One allocation: an opponent asks for the players several times a step.
    if (session)
        players.reserve(size_t(std::max(session->GetPlayersCount(), 0)));
    for (int i = 0; session && i < session->GetPlayersCount(); ++i)
        if (auto* player = dynamic_cast<Player*>(session->GetPlayer(i).Get()))
            players.push_back(player);
    return players;
}

// Each hand spans the whole root, so the root must have its size before this runs.
void ShipBuildSceneBase::CreateHands()
{
    TEV::Component* root = GetRoot();
    if (!root)
        return;
    for (Player* player : SessionPlayers()) {
        player->CreateHand(0.0f, 0.0f, root->GetWidth(), root->GetHeight());
        root->Add(Ptr<TEV::Component>(player->hand.Get()));
    }
}

void ShipBuildSceneBase::CreateBuildingAIs()
{
    for (Player* player : SessionPlayers())
        if (player->HasAI())
            player->CreateBuildingAI();
}

void ShipBuildSceneBase::ReleaseAllAI()
{
    OnlinePlayersView::ReleaseAllAI();
}

// The tile goes into the first empty slot. When none is empty it is not kept, and the caller is
// not told.
void ShipBuildSceneBase::AddPartToAsideSlot(const Kiln::String& typeName, uint8_t left, uint8_t top, uint8_t right,
                                            uint8_t bottom)
{
    Ptr<ShipPart> part = ShipPartHelper::CreateShipPartByName(typeName, left, top, right, bottom);
    if (!part)
        return;
    part->SetBuildingAcceptEvents();
    // The flag is set before updateSide, which takes no argument and can only go by the tile's own
    // state.
    part->faceUp = true;
    part->updateSide();
    part->setRefundable(false);
    for (Ptr<ShipPart>& slot : scriptedAsideParts)
        if (!slot) {
            slot = part;
            return;
        }
}

void ShipBuildSceneBase::CreateCountdown()
{
    MissionDescription const* mission = runningMission();
    // A tutorial has no countdown: building starts here, and startBuilding later finds none to
    // play.
    if (mission && mission->isTutorial) {
        Start();
        return;
    }
    // The order matters, since the step index set below counts from 0 and means the third word.
    static const char* const kSteps[] = {"ready", "steady", "go"};
    TEV::Game* game = TEV::GetTEVGame();
    Ptr<TEV::StringManager> const strings = game ? game->GetStringManager("buildStrings") : nullptr;
    std::vector<Kiln::String> texts;
    // Without a string table the key itself is shown, so there are still three texts and the index
    // stays valid.
    for (const char* key : kSteps)
        texts.push_back(strings ? strings->Msg(Kiln::String(key)) : Kiln::String(key));
    startCountdown = new Countdown(texts);
    startCountdown->timePerText = 1.5f;
    // Building starts on "go".
    startCountdown->stepIndex = 2;
    if (TEV::Component* root = GetRoot()) {
        startCountdown->SetSize(root->GetWidth(), root->GetHeight());
        root->Add(Ptr<TEV::Component>(startCountdown.Get()), 0.0f, 0.0f);
    }
}

// With a countdown, Start comes later, from its callback. While a saved session is loading the
// countdown is passed over and building starts at once.
void ShipBuildSceneBase::startBuilding()
{
    GameSession const* session = GetZUDezeSession();
    if (startCountdown && !(session && session->IsLoading())) {
        startCountdown->stepCallback = fastdelegate::MakeDelegate(this, &ShipBuildSceneBase::Start);
        startCountdown->Play();
    } else {
        Start();
    }
    // Stamped on the call and not on "go", so GetBuildingTime includes the countdown.
    buildStartTime = uint64_t(s3eTimerGetMs());
}

// Plain clock time since startBuilding. Pause and Resume do not move the stamp, so time spent
// paused counts too.
uint64_t ShipBuildSceneBase::GetBuildingTime() const
{
    return uint64_t(s3eTimerGetMs()) - buildStartTime;
}

void ShipBuildSceneBase::Stop()
{
    SetBuildingStatus(StatusStopped);
    TEV::Scene::Stop();
}

void ShipBuildSceneBase::Play()
{
    TEV::Scene::Play();
    resumeBuilding();
}

// Stop followed by Pause leaves both statuses stopped, and building then goes back to running.
// After a single stop the earlier status returns, so a ship that was made stays made.
void ShipBuildSceneBase::resumeBuilding()
{
    // Only a stop has a status to go back to: a scene played again without one (the next
    // player's screen closing while a save replays) keeps building.
    if (buildingStatus == StatusStopped)
        SetBuildingStatus(previousBuildingStatus == StatusStopped ? StatusRunning : previousBuildingStatus);
}

namespace {

// Play that other people share in real time cannot be held up by one of them; Pause and Resume
// both ask this.
bool onlineRealTime()
{
    MissionDescription const* mission = runningMission();
    return mission && mission->isOnline && mission->gameType == MissionDescriptionTypes::RealTime;
}

}  // namespace

// The drag is ended before the online test, so a piece in hand is let go even where building goes
// on.
void ShipBuildSceneBase::Pause()
{
    CancelDragging();
    if (onlineRealTime())
        return;
    TEV::Scene::Pause();
    SetBuildingStatus(StatusStopped);
    if (hourglassPhases)
        hourglassPhases->Pause();
}

// Must pass over the same missions as Pause, or it would resume an hourglass that was never
// paused.
void ShipBuildSceneBase::Resume()
{
    if (onlineRealTime())
        return;
    TEV::Scene::Resume();
    resumeBuilding();
    if (hourglassPhases)
        hourglassPhases->Resume();
}

// Stores the values and starts nothing; processHelpScript runs on helpScriptCountdown, which is
// not set here.
void ShipBuildSceneBase::SetHelpScript(int32_t delayMs, const Kiln::String& script)
{
    helpScriptDelay = delayMs;
    helpScriptName = script;
}

void ShipBuildSceneBase::RunHelpScript(const Kiln::String& script)
{
    // Marked even when no campaign script is there to run it, so that the timed help does not
    // follow a script started by hand.
    helpScriptStarted = true;
    Game* game = GetZUDeze();
    if (game && game->campaignScript)
        game->campaignScript->RunItem(script);
}

void ShipBuildSceneBase::processHelpScript(float ms)
{
    // A countdown below 1 means that no help is waiting.
    if (helpScriptCountdown < 1 || helpScriptStarted)
        return;
    int32_t const step = int32_t(ms);
    // Worked out before the subtraction. With 10 left and a step of 16 the help is due and the
    // countdown falls to -6, which also keeps the check above from passing again.
    bool const due = step >= helpScriptCountdown;
    helpScriptCountdown -= step;
    if (!due)
        return;
    GameSession* session = GetZUDezeSession();
    Ptr<Player> const local = session ? session->GetKQThisPlayer() : nullptr;
    // Not while a tile is in hand: the help would come in the middle of a move.
    if (local && local->GetPartInHand()) {
        // Sets a short new wait, so the question comes up again within a few frames until the hand
        // is empty.
        helpScriptCountdown = 10;
        return;
    }
    if (helpScriptName.isEmpty())
        return;
    RunHelpScript(helpScriptName);
    Game* game = GetZUDeze();
    if (game && local) {
        Ptr<EventHelpScript> event = new EventHelpScript;
        event->scriptName = helpScriptName;
        game->SendEvent(Ptr<Kiln::BaseEvent>(event.Get()), local->GetID());
    }
}

// Help and dragging are served in each status, so a piece in hand still moves while building is
// stopped. The opponents act only while it runs, and not while a session loads, when they would
// add moves of their own to the replayed ones.
bool ShipBuildSceneBase::update(float ms)
{
    if (!TEV::Scene::update(ms))
        return false;
    GameSession* session = GetZUDezeSession();
    if (!session)
        return true;
    processHelpScript(ms);
    if (partEventsHandler)
        partEventsHandler->OnUpdate(ms);
    if (buildingStatus != StatusRunning || session->IsLoading())
        return true;
    for (int i = 0; i < session->GetPlayersCount(); ++i) {
        auto* player = dynamic_cast<Player*>(session->GetPlayer(i).Get());
        if (player && player->HasAI() && player->buildingAI) {
            // The observer hears true before an opponent's step and false after it, so what
            // Process does can be told from the player's own acts.
            if (TEV::State::playerStepObserver)
                TEV::State::playerStepObserver(true);
            player->buildingAI->Process(ms);
            if (TEV::State::playerStepObserver)
                TEV::State::playerStepObserver(false);
        }
    }
    return true;
}

// Version 0 without a mission sends each version test in this class down its oldest path.
int32_t ShipBuildSceneBase::GetMissionVersion() const
{
    MissionDescription const* mission = runningMission();
    return mission ? mission->version : 0;
}

// Works on a copy of the round, so filling in default files does not change the caller's. An old
// mission loads its files whole; a newer one takes its basic tiles from a file of their own and
// deals a share of each other file.
void ShipBuildSceneBase::SetRoundParams(const MissionRound& round)
{
    roundParams = round;
    // Comes first because tiles take their size from the heap as they are made.
    SetTilesFromConfig();
    if (GetMissionVersion() >= kVersionBasicPartsFile) {
        LoadBasicParts(roundParams.basicPartsFile);
        if (roundParams.partsInfos.empty())
            roundParams.LoadDefaultShipParts();
        LoadShipParts(roundParams.partsInfos);
        return;
    }
    if (roundParams.partsInfos.empty())
        roundParams.LoadDefaultShipParts();
    for (PartsInfo const& file : roundParams.partsInfos)
        LoadShipParts(file.file);
}

// The ship class picks the file, and a missing file or entry leaves the size at 200.
void ShipBuildSceneBase::SetTilesFromConfig()
{
    Game const* game = GetZUDeze();
    int size = kDesignTileSize;
    if (game && game->missionHandler) {
        const char* file = "levels/tiles.yaml";
        switch (game->missionHandler->GetCurrentShipType()) {
        case ShipPlan::TypeII:
            file = "levels/tilesII.yaml";
            break;
        case ShipPlan::TypeIII:
            file = "levels/tilesIII.yaml";
            break;
        default:
            break;
        }
        if (Ptr<Kiln::Config> tiles = Kiln::Config::LoadFromYaml(file); tiles && tiles->HasScalar("TileSize"))
            size = tiles->GetValueAsInt("TileSize", kDesignTileSize);
    }
    if (!heap)
        return;
    Kiln::VirtualScreen const* screen = game ? game->GetVirtualScreen() : nullptr;
    // Without a screen the configured size is used as it is.
    heap->SetTileSize(int(screen ? screen->GetBiggerWidth(float(size), kTileInches) : float(size)));
}

void ShipBuildSceneBase::LoadBasicParts(const Kiln::String& file)
{
    for (Ptr<Kiln::Config> const& record : tileRecords((Kiln::String("parts/") + file).c_str())) {
        Ptr<ShipPart> part = ShipPartHelper::CreateShipPart(*record);
        if (!part)
            continue;
        part->SetBuildingAcceptEvents();
        float const side = heap ? float(heap->GetTileSize()) : float(kDesignTileSize);
        part->SetSize(side, side);
        // Only tiles that cannot be discarded are kept; others in this file go neither to the heap
        // nor to basicParts.
        if (part->getType(false) && !part->getType(false)->isDiscardable())
            PrepareBasicPart(part.Get());
    }
}

// The colour is the key, so a second tile of one colour takes the place of the first. A type other
// than "basic1" to "basic5" goes under 0.
void ShipBuildSceneBase::PrepareBasicPart(ShipPart* part)
{
    ShipPartType const* type = part ? part->getType(false) : nullptr;
    if (!type || type->isDiscardable())
        return;
    part->faceUp = true;
    part->updateSide();
    basicParts[basicColour(type)] = Ptr<ShipPart>(part);
}

void ShipBuildSceneBase::LoadShipParts(const Kiln::String& file)
{
    loadShipParts(file.c_str());
}

void ShipBuildSceneBase::loadShipParts(const char* path)
{
    CreateShipParts(tileRecords(path));
}

// Picks from each file first and then shuffles them together, or the files would follow one
// another. Without a handler the count is 0 and nothing is dealt.
void ShipBuildSceneBase::LoadShipParts(const std::vector<PartsInfo>& files)
{
    Game* game = GetZUDeze();
    int const count = game && game->missionHandler ? game->missionHandler->GetPartsCount() : 0;
    std::vector<Ptr<Kiln::Config>> records;
    for (PartsInfo const& file : files)
        GetRandomPartsConfigs(file, count, records);
    // The picks and the shuffle draw from the game's one generator, so adding, dropping or moving
    // a draw gives different tiles from the same starting state.
    if (game)
        Heap::Shuffle(records, game->GetRandom());
    CreateShipParts(records);
}

// Takes whole copies of the file as often as they fit and draws the rest without repeats. A count
// of 100 and a fraction of 0.5 want 50 tiles; from 20 records that is two copies, 40, and 10
// different ones drawn.
void ShipBuildSceneBase::GetRandomPartsConfigs(const PartsInfo& info, int count, std::vector<Ptr<Kiln::Config>>& out)
{
    std::vector<Ptr<Kiln::Config>> const records = tileRecords(info.file.c_str());
    Kiln::BaseGame* game = Kiln::GetGame();
    int const c = int(records.size());
    // Without records there is nothing to pick from: no draw could ever end the loop.
    if (c == 0 || count <= 0 || !game)
        return;
    // The fraction is cut off, so the shares may add up to less than the count: four files at 0.25
    // of 10 give 2 each, 8 in all.
    int const wanted = int(double(count) * info.fraction);
    if (wanted <= 0)
        return;
    int const whole = wanted / c;
    // The copies point to the same records; CreatePart later makes a separate tile from each
    // entry.
    for (int copy = 0; copy < whole; ++copy)
        out.insert(out.end(), records.begin(), records.end());
    int const rest = wanted - whole * c;
    std::vector<bool> picked(size_t(c), false);
    Kiln::Random& random = game->GetRandom();
    // The rest is smaller than the number of records, so an unpicked one is left until the loop
    // ends. A repeated draw uses up a random number but does not count.
    for (int taken = 0; taken < rest;) {
        size_t const k = size_t(Kiln::Random::ToIndex(random.GetRand(), c));
        if (picked[k])
            continue;
        picked[k] = true;
        out.push_back(records[k]);
        ++taken;
    }
}

void ShipBuildSceneBase::CreateShipParts(std::vector<Ptr<Kiln::Config>> records)
{
    for (Ptr<Kiln::Config> const& record : records) {
        Ptr<ShipPart> part = CreatePart(record.Get());
        if (!part)
            continue;
        part->CreateBuildTokens();
        ShipPartType const* type = part->getType(false);
        // Only tiles that can be discarded go to the heap. In older missions CreatePart has by
        // then put the starting cabins aside.
        if (heap && type && type->isDiscardable())
            heap->PlacePartRandomly(part);
    }
}

Ptr<ShipPart> ShipBuildSceneBase::CreatePart(Kiln::Config* record)
{
    if (!record)
        return nullptr;
    Ptr<ShipPart> part = ShipPartHelper::CreateShipPart(*record);
    if (!part)
        return nullptr;
    part->SetBuildingAcceptEvents();
    float const side = heap ? float(heap->GetTileSize()) : float(kDesignTileSize);
    part->SetSize(side, side);
    // In newer missions the starting cabins come from their own file, so one met among the dealt
    // tiles must not replace them.
    if (part->getType(false) && !part->getType(false)->isDiscardable() && GetMissionVersion() < kVersionBasicPartsFile)
        PrepareBasicPart(part.Get());
    return part;
}

// Shuffles first, so that taking tiles from the front below removes random ones.
void ShipBuildSceneBase::RemoveParts()
{
    if (!heap)
        return;
    heap->ShuffleParts();
    Game const* game = GetZUDeze();
    GameSession const* session = GetZUDezeSession();
    int const onPile = int(heap->GetParts().size());
    int n = 0;
    if (GetMissionVersion() > kVersionTrimTable) {
        // The surplus over the mission's count: 150 on the pile and 140 wanted leave 10 to remove.
        // Without a handler the two sides are equal and nothing goes.
        n = onPile - (game && game->missionHandler ? game->missionHandler->GetPartsCount() : onPile);
    } else {
        // The players missing from a table of four; each one raises the number of tiles removed.
        int const k = 4 - (session ? session->GetPlayersCount() : 0);
        MissionDescription const* mission = runningMission();
        bool const turnBased = mission && mission->gameType == MissionDescriptionTypes::TurnBased;
        int v = 0;
        switch (session ? session->GetRound() : 0) {
        case 1:
            v = turnBased ? 36 + 8 * k : 48 + 12 * k;
            break;
        case 2:
            v = turnBased ? 18 + 12 * k : 24 + 18 * k;
            break;
        case 3:
            v = turnBased ? 16 * k : 24 * k;
            break;
        default:
            break;
        }
        // Two players in round 1 of real-time play give k = 2 and v = 48 + 24 = 72. With 148 tiles
        // on the pile 72 go, with 140 only 64. A result of zero or less removes nothing.
        n = v + onPile - 148;
    }
    // The first tile in pile order that may be discarded goes; basic tiles stay, and the
    // trimming ends when no other tile is left.
    while (n > 0) {
        // The tile is chosen in the loop and removed after it, as removing it inside would change
        // the list being walked. The search then starts again from the front.
        Ptr<ShipPart> discard;
        for (Ptr<ShipPart> const& part : heap->GetParts())
            if (part->getType(false) && part->getType(false)->isDiscardable()) {
                discard = part;
                break;
            }
        if (!discard)
            break;
        heap->RemoveChild(Ptr<TEV::Component>(discard.Get()));
        --n;
    }
}

// Null when there is no scene or another kind is showing. The static cast holds only because the
// class name was checked just before.
ShipBuildSceneBase* ShipBuildSceneBase::GetCurrent()
{
    Kiln::BaseGame* game = Kiln::GetGame();
    Kiln::BaseScene* const scene = game ? game->getCurrentScene().Get() : nullptr;
    // The class-name query rather than a dynamic_cast: the real-time opponents and the tokens
    // ask every frame, and a cast down this hierarchy compares type names as text.
    return scene && scene->Is(CLASS_NAME) ? static_cast<ShipBuildSceneBase*>(scene) : nullptr;
}

// Reports that there is no hourglass time and leaves the argument alone; callers must look at the
// answer before using the number.
bool ShipBuildSceneBase::GetHourglassTime(float& milliseconds) const
{
    (void)milliseconds;
    return false;
}

// Without an hourglass time the event keeps the build time it came with, so 0 is not written over
// it.
void ShipBuildSceneBase::StampBuildTime(EventBultTimeSync& event) const
{
    float remaining = 0.0f;
    if (GetHourglassTime(remaining))
        event.buildTime = remaining;
}

}  // namespace KQ

namespace KQ {

// The instruction label is hidden before the window appears, and OnInfoWindowPlaced comes last,
// when the window is already there. releaseResources drops the window through the same
// infoWindowScene.
void ShipBuildSceneBase::ShowInfoWindow(const Kiln::String& name, bool tutorialStep)
{
    HideInstructionLabel();
    InfoWindow::ShowIn(infoWindowScene, name, tutorialStep);
    OnInfoWindowPlaced();
}

}  // namespace KQ
