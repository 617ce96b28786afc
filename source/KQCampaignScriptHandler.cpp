/*
 * Turns the words of the campaign script into changes of the game: missions and their phases,
 * players and ships, the world map, the dialogue and the journal of decisions. RunCommand looks a
 * keyword up in one table of small effects, many of which call the handler's own methods, and
 * passes words it does not find there to the deck builder. The script advances only while
 * IsScriptAbleToProcces allows it, which a delay, a started phase or the dialogue can prevent. A
 * finished mission's session is kept until the next mission starts or one is quit, so that later
 * commands can still reach its players. A command that lacks the mission, session or scene it
 * needs leaves the game as it is, often with a trace.
 */
#include "KQCampaignScriptHandler.h"

#include "KQCampaignSaveScene.h"
#include "KQCampaignScene.h"
#include "KQCampaignScript.h"
#include "KQCampaignScriptCommand.h"
#include "KQCampaignStructure.h"
#include "KQDialog.h"
#include "KQDialogScene.h"
#include "KQFlightAvatar.h"
#include "KQFlightLane.h"
#include "KQFlightScene.h"
#include "KQFlightSceneStates.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQInfoWindow.h"
#include "KQMainMenuScene.h"
#include "KQMissionHandler.h"
#include "KQPauseScene.h"
#include "KQPlayer.h"
#include "KQAISettings.h"
#include "KQScriptDeckBuilder.h"
#include "KQScriptMissionDecisions.h"
#include "KQShip.h"
#include "KQShipBuildSceneBase.h"
#include "KQShipPart.h"
#include "KQShipPartHelper.h"

#include "TEV/TEVAchievement.h"
#include "TEV/TEVAchievements.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVEventSaver.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/KilnFile.h"
#include "Kiln/KilnOptions.h"
#include "Kiln/KilnStringManager.h"
#include "Kiln/KilnUtils.h"

#include "IwDebug.h"
#include "s3eTimer.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace KQ {

namespace {

// Stands for "[NAME]" while the tag language reads the text, so that a name is never read
// as a tag.
const char* const kNameMark =
    "\x1e"
    "NAME\x1e";

uint64_t nowMs()
{
    return uint64_t(s3eTimerGetMs());
}

MissionHandler* gameMission()
{
    // The mission the game holds, with or without a session; the set-up commands reach it through
    // preparedMission.
    Game* game = GetZUDeze();
    return game ? game->missionHandler.Get() : nullptr;
}

// The current session's mission handler, else the game's.
MissionHandler* sessionMission()
{
    // The session's own handler comes first, so building, flight and ship type commands act on the
    // mission being played rather than on the one the game holds.
    GameSession* session = GetZUDezeSession();
    if (session && session->missionHandler)
        return session->missionHandler.Get();
    return gameMission();
}

MissionDescription* preparedMission(const char* what)
{
    MissionHandler* mission = gameMission();
    // The word in what serves the trace alone. The pointer returned leads into the mission
    // handler, so it is for use at once and not for keeping.
    if (!mission)
        S3E_TRACE("CAMPAIGN", "Campaign script: %s with no mission being set up; nothing changes", what);
    return mission ? &mission->description : nullptr;
}

}  // namespace

CampaignScriptHandler::CampaignScriptHandler() = default;

CampaignScriptHandler::~CampaignScriptHandler() = default;

// ---- The gate ---------------------------------------------------------------------------------

bool CampaignScriptHandler::IsScriptAbleToProcces()
{
    // StartBuildPhase and StartFlightPhase clear this flag, which holds the script on the command
    // that began the phase.
    if (!scriptRunning)
        return false;
    // A delay of 500 begun at 10000 blocks up to 10499; at 10500 the script goes on.
    if (delayActive && nowMs() < delayStart + delayLength)
        return false;
    // The delay is spent once it has run out, so later tests no longer depend on the clock.
    delayActive = false;
    // The dialogue has the last word. It is asked through GetDialogIfAny because a mere test must
    // not open a dialogue scene.
    if (Dialog* dialog = GetDialogIfAny())
        return dialog->IsScriptAbleToProcces();
    return true;
}

void CampaignScriptHandler::Delay(int milliseconds)
{
    // There is one delay at a time: a new one replaces what is left of the old and is not added to
    // it.
    delayActive = true;
    // A count below 1 waits for nothing rather than for an unsigned wrap-around.
    delayLength = milliseconds > 0 ? uint64_t(milliseconds) : 0;
    delayStart = nowMs();
    // A pause in the conversation: no one's words stay up while nobody speaks.
    if (Dialog* dialog = GetDialogIfAny())
        dialog->HideTextWindows(Kiln::String());
}

// ---- Missions ---------------------------------------------------------------------------------

void CampaignScriptHandler::StartMission(const Kiln::String& name, const Kiln::String& caller)
{
    // From here GetGameSession no longer falls back to the previous mission's session, whose
    // players must not be taken for those of the new one.
    lastSession = nullptr;
    // The tutorial fills in its source, destination and name here; for other missions these fields
    // stay as they are.
    if (name == "Tutorial") {
        missionSource = Kiln::String();
        missionDestination = Kiln::String("newbie");
        missionName = Kiln::String("Tutorial");
    }
    // The caller is empty when a mission is first entered and names the calling script when it is
    // entered again.
    if (Game* game = GetZUDeze())
        game->RunMissionFromScript(name, caller);
}

void CampaignScriptHandler::SetTurnBased()
{
    if (MissionDescription* mission = preparedMission("SetTurnBased"))
        mission->gameType = MissionDescriptionTypes::TurnBased;
}

void CampaignScriptHandler::StartBuildPhase(int commandId)
{
    Game* game = GetZUDeze();
    MissionHandler* mission = gameMission();
    if (!game || !mission) {
        S3E_TRACE("CAMPAIGN", "Campaign script: a build phase with no mission; nothing starts");
        return;
    }
    mission->StartBuildPhase();
    // The number of the command that began the phase is stored with the mission as the script's
    // resume position, before the game starts the phase.
    mission->scriptResumePosition = commandId;
    game->StartBuildPhase(mission->description.gameType);
    // Closes the gate in IsScriptAbleToProcces. The refusal above returns earlier, so a script
    // without a mission keeps running instead of waiting for a phase that never began.
    scriptRunning = false;
}

void CampaignScriptHandler::StartFlightPhase(int commandId)
{
    Game* game = GetZUDeze();
    MissionHandler* mission = gameMission();
    if (!game || !mission) {
        S3E_TRACE("CAMPAIGN", "Campaign script: a flight phase with no mission; nothing starts");
        return;
    }
    mission->StartFlightPhase();
    // As in the build phase, the resume position is in place before the game starts the flight.
    mission->scriptResumePosition = commandId;
    game->StartFlightPhase();
    scriptRunning = false;
}

void CampaignScriptHandler::StartBuild()
{
    MissionHandler* mission = sessionMission();
    if (!mission) {
        S3E_TRACE("CAMPAIGN", "Campaign script: building started with no mission");
        return;
    }
    // A reference to the mission's own list, so a round added below stays in the description.
    std::vector<MissionRound>& rounds = mission->description.rounds;
    // A mission whose script named no rounds gets one default round, so that round 0 exists for
    // the scene.
    if (rounds.empty())
        rounds.push_back(MissionRound());
    // With two rounds, an index of 2 hands the scene no parameters, yet building still starts. The
    // same goes for a current scene that is no build scene.
    if (mission->currentRound < rounds.size())
        if (auto* build = dynamic_cast<ShipBuildSceneBase*>(GetFlightScene()))
            build->SetRoundParams(rounds[size_t(mission->currentRound)]);
    // Comes last, so that the scene has its round's parameters before building begins.
    mission->StartBuild();
}

void CampaignScriptHandler::StartFlight()
{
    if (MissionHandler* mission = sessionMission())
        mission->StartFlight();
    else
        S3E_TRACE("CAMPAIGN", "Campaign script: the flight started with no mission");
}

void CampaignScriptHandler::FinishMission()
{
    Game* game = GetZUDeze();
    MissionHandler* mission = gameMission();
    if (!game || !mission) {
        S3E_TRACE("CAMPAIGN", "Campaign script: FINISH_MISSION with no mission; nothing ends");
        return;
    }
    // The extra reference keeps the handler alive through the calls below, even if the game lets
    // go of its own.
    Ptr<MissionHandler> const held(mission);
    Kiln::String const destination = mission->description.campaignEndStation;
    // The player moves on the map only in this mode, only after a win and only if the mission
    // names an end station; a lost mission leaves the player in place.
    if (mission->missionMode == 1 && game->missionWon && !destination.isEmpty())
        MovePlayerToNode(destination);
    // A finished mission must not be offered for resuming, so its automatic save goes before the
    // game ends it.
    mission->RemoveAutoSaveFile();
    // The session is noted before the game finishes the mission, while it is still the running
    // one. Conditions on final order and mission credits reach it afterwards through
    // GetGameSession.
    lastSession = GetZUDezeSession();
    game->FinishMission();
}

void CampaignScriptHandler::QuitMission()
{
    if (Game* game = GetZUDeze())
        game->QuitMission();
    // Unlike a finished mission, one that is quit leaves no session behind for later commands to
    // read.
    lastSession = nullptr;
}

void CampaignScriptHandler::MovePlayerToNode(const Kiln::String& node)
{
    if (CampaignStructure* map = GetMap())
        map->MovePlayerToNode(node);
    // The arrival script is not run here: a flag and a name are left to be picked up. Moving to
    // "Alpha" leaves "Alpha_init", and a second move before the pickup replaces the first. Both
    // are set even when no map is loaded.
    nodeScriptPending = true;
    nodeScript = node + Kiln::String("_init");
}

void CampaignScriptHandler::ClearNodeScript()
{
    nodeScriptPending = false;
    nodeScript = Kiln::String();
}

void CampaignScriptHandler::SetMissionStarted(bool on)
{
    // Ending a mission drops its journal. Starting one keeps the journal already there, which
    // matters when a saved mission's decisions were loaded first.
    if (!on)
        decisions = nullptr;
    missionStarted = on;
}

void CampaignScriptHandler::RestartMission()
{
    // Without a journal there is nothing to take back and the call has no effect.
    if (decisions)
        decisions->Undo();
}

// ---- The mission being set up -------------------------------------------------------------------

void CampaignScriptHandler::SetPlayersNum(int count)
{
    if (MissionDescription* mission = preparedMission("SetPlayersNum"))
        mission->playersCount = count;
}

void CampaignScriptHandler::SetAdventureCardsFile(const Kiln::String& file)
{
    // The trace names the script's word, not this method, so that the script's writer can find the
    // line.
    if (MissionDescription* mission = preparedMission("SetAdventureCardsConfigFile"))
        mission->adventureCardsFile = file;
}

void CampaignScriptHandler::SetLoadPileFromDeck(bool on)
{
    if (MissionDescription* mission = preparedMission("SetLoadPileFromDeck"))
        mission->loadPileFromDeck = on;
}

void CampaignScriptHandler::SetAdvCardsShuffling(bool on)
{
    // The flag is stored as given; the script word DoNotShuffleAdvCards passes false.
    if (MissionDescription* mission = preparedMission("DoNotShuffleAdvCards"))
        mission->advCardsShuffling = on;
}

void CampaignScriptHandler::AddShipParts(const Kiln::String& tileSet)
{
    MissionHandler* mission = gameMission();
    if (!mission) {
        S3E_TRACE("CAMPAIGN", "Campaign script: tile set \"%s\" with no mission being set up", tileSet.c_str());
        return;
    }
    // A new round holding this one tile set with a factor of 1.0 is built here and handed over
    // whole; the round does not grow from call to call.
    MissionRound round;
    round.partsInfos.push_back(PartsInfo(tileSet, 1.0));
    mission->SetScriptRoundInfo(round);
}

void CampaignScriptHandler::SetShipType(const Kiln::String& shipClass)
{
    MissionHandler* mission = sessionMission();
    if (!mission) {
        S3E_TRACE("CAMPAIGN", "Campaign script: SetShipType \"%s\" with no mission; nothing changes",
                  shipClass.c_str());
        return;
    }
    // The type goes to the mission first because the piles below are built from the type read back
    // from it.
    mission->SetShipType(Ship::GetTypeFromStr(shipClass));
    // Before the mission's first phase there are no cards yet: its start deals them.
    GameSession* session = GetZUDezeSession();
    if (!session)
        return;
    // Cards dealt for the former ship type would no longer fit, so the piles are made anew as soon
    // as there is a session.
    session->adventureCardManager.InitPiles(4, mission->GetCurrentShipType());
    // In the flight the piles are the deck being flown; the deck made here is not kept.
    if (mission->phase == 1)
        session->adventureCardManager.ConvertPilesToFlightDeck();
}

void CampaignScriptHandler::AddOpponent(const Kiln::String& name)
{
    Game* game = GetZUDeze();
    MissionDescription* mission = preparedMission("AddOpponent");
    if (!game || !mission)
        return;
    // The opponent is looked up before the mission's players are touched, so an unknown name
    // leaves the list as it was.
    AIInfo const* ai = game->GetAIInfo(name, true);
    if (!ai) {
        S3E_TRACE("CAMPAIGN", "Campaign script: no opponent is named \"%s\"; nobody joins", name.c_str());
        return;
    }
    mission->AddPlayerInfo(ai, name);
}

float CampaignScriptHandler::OpponentFactor(int percent)
{
    // Zero has no reciprocal and gives 0 instead of a division by zero; ModifyOpponents refuses it
    // before it gets here.
    if (percent == 0)
        return 0.0f;
    // The factor is the reciprocal of the percentage: 200 percent gives 0.5, 100 gives 1 and 50
    // gives 2.
    return 1.0f / (float(percent) / 100.0f);
}

void CampaignScriptHandler::ModifyOpponents(int index, int percent, bool speed)
{
    const char* what = speed ? "build speed" : "build quality";
    // Refused before the session is looked at, so neither a single opponent nor the whole group is
    // ever scaled by 0.
    if (percent == 0) {
        S3E_TRACE("CAMPAIGN", "Campaign script: opponent %s of 0 percent refused; nothing changes", what);
        return;
    }
    float const factor = OpponentFactor(percent);
    // One place decides between speed and quality, so the single player and the group are treated
    // alike.
    auto scale = [&](Player& player) {
        if (speed)
            player.aiSettings->ModifyBuildSpeed(factor);
        else
            player.aiSettings->ModifyBuildQuality(factor);
    };
    GameSession* session = GetGameSession();
    // An index of 0 or more means that one player; a negative one means every computer opponent,
    // which is how the words for all opponents call this.
    if (index >= 0) {
        // A missing session, an index past the last player and a seat of another player type all
        // end as null and share one trace.
        Player* player = session && index < session->GetPlayersCount()
                             ? dynamic_cast<Player*>(session->GetPlayer(index).Get())
                             : nullptr;
        if (!player || !player->aiSettings) {
            S3E_TRACE("CAMPAIGN", "Campaign script: player %d is no computer opponent; its %s stays", index, what);
            return;
        }
        scale(*player);
        return;
    }
    // The session is tested in the loop's condition, so without one no turn is made. Human players
    // are passed over.
    for (int i = 0; session && i < session->GetPlayersCount(); ++i) {
        auto* player = dynamic_cast<Player*>(session->GetPlayer(i).Get());
        if (player && player->HasAI() && player->aiSettings)
            scale(*player);
    }
}

// ---- Players and ships --------------------------------------------------------------------------

Player* CampaignScriptHandler::sessionPlayer(int index, const char* what) const
{
    // Only the running session is used, not the finished one GetGameSession may return: orders and
    // ships are changed while a game is on.
    GameSession* session = GetZUDezeSession();
    if (!session || index < 0 || index >= session->GetPlayersCount()) {
        S3E_TRACE("CAMPAIGN", "Campaign script: %s for player %d of %d; nothing changes", what, index,
                  session ? session->GetPlayersCount() : 0);
        return nullptr;
    }
    // This can still be null, without a trace, when the seat holds another type of player, so
    // callers test the result.
    return dynamic_cast<Player*>(session->GetPlayer(index).Get());
}

void CampaignScriptHandler::SetPlayerOrder(int index, int order)
{
    if (Player* player = sessionPlayer(index, "SetPlayerOrder"))
        player->orderToken = order;
}

Kiln::String CampaignScriptHandler::GetShipFilePath(const Kiln::String& file)
{
    // The folder is the profile's; a name that leaves it, or names another drive, is no ship
    // of the campaign's.
    const char* name = file.c_str();
    // Decides whether the word is a plain name before any path is built from it; a refused name
    // comes back as an empty path, which SaveShip and LoadShip take as a reason to stop.
    bool const bare = CampaignSaveScene::IsSaveName(file);
    if (!bare) {
        S3E_TRACE("CAMPAIGN", "Campaign script: ship file \"%s\" is not a bare file name; refused", name);
        return Kiln::String();
    }
    // Folder and name are joined as they are, with no separator put between them.
    return TEV::EventSaver::GetSaveFolderPath() + file;
}

void CampaignScriptHandler::SaveShip(int index, const Kiln::String& file)
{
    Player* player = sessionPlayer(index, "SaveShip");
    // The path stays empty when there is no player, so a path that is not empty proves the player
    // exists and the next test may read player->ship.
    Kiln::String const path = player ? GetShipFilePath(file) : Kiln::String();
    if (path.isEmpty() || !player->ship)
        return;
    if (!player->ship->SaveToFile(path))
        S3E_TRACE("CAMPAIGN", "Campaign script: ship of player %d not written to \"%s\"", index, path.c_str());
}

void CampaignScriptHandler::LoadShip(int index, const Kiln::String& file)
{
    Player* player = sessionPlayer(index, "LoadShip");
    Kiln::String const path = player ? GetShipFilePath(file) : Kiln::String();
    if (path.isEmpty())
        return;
    // Only the file's name is noted in the new ship here. The ship takes the place of the player's
    // present one at once, and is then given its owner and its timer.
    Ptr<Ship> const ship = new Ship;
    ship->fileToLoad = path;
    player->ship = ship;
    ship->SetOwner(player);
    ship->PrepareTimer();
}

void CampaignScriptHandler::AddPartToShip(int index, int slotIndex, const Kiln::String& tile,
                                          const Kiln::String& connectors, int rotation)
{
    // The four connector digits are read by position further down, so a shorter word must be
    // turned away first.
    if (connectors.length() < 4) {
        S3E_TRACE("CAMPAIGN", "Campaign script: AddPartToShip needs four connector digits, not \"%s\"; refused",
                  connectors.c_str());
        return;
    }
    Player* player = sessionPlayer(index, "AddPartToShip");
    if (!player)
        return;
    // A player without a ship and a ship without that slot both give a null slot and are refused
    // together, before any part is made.
    Ptr<ShipSlot> const slot = player->ship ? player->ship->GetSlot(slotIndex) : Ptr<ShipSlot>();
    if (!slot) {
        S3E_TRACE("CAMPAIGN", "Campaign script: AddPartToShip names slot %d, which player %d's ship has not", slotIndex,
                  index);
        return;
    }
    const char* digits = connectors.c_str();
    // Turns one character into its number: "0213" gives the connectors 0, 2, 1 and 3, in the order
    // the part's maker takes them.
    auto connector = [digits](int i) { return uint8_t(digits[i] - '0'); };
    Ptr<ShipPart> const part =
        ShipPartHelper::CreateShipPartByName(tile, connector(0), connector(1), connector(2), connector(3));
    if (!part) {
        S3E_TRACE("CAMPAIGN", "Campaign script: AddPartToShip names no tile \"%s\"; refused", tile.c_str());
        return;
    }
    // The part is made face up and fully revealed before its side is updated, so the update works
    // from the final state.
    part->faceUp = true;
    part->revealed = true;
    part->SetRevealedUnconfirmed(false);
    part->updateSide();
    // The part passes through the player's hand because the drop on the slot follows from there;
    // the two calls belong in this order.
    part->PutToPlayerHand(player, true);
    part->DoDropPartOnShipSlot(rotation, slot, Ptr<Player>(player));
}

void CampaignScriptHandler::SetMissionAsFailed(bool allShips)
{
    GameSession* session = GetGameSession();
    if (!session) {
        S3E_TRACE("CAMPAIGN", "Campaign script: a mission fails with no game session; nothing changes");
        return;
    }
    // The session is marked in any scene. What follows concerns ships in flight, so outside the
    // flight scene the method ends after this.
    session->SetMissionAsFailed();
    if (!dynamic_cast<FlightScene*>(GetFlightScene()))
        return;
    if (!allShips) {
        // Only the local player's ship gives up here; the word AllShipsGiveUp asks for the loop
        // below instead.
        if (auto* own = dynamic_cast<Player*>(session->GetThisPlayer().Get()))
            own->scriptGaveUp = true;
        return;
    }
    for (int i = 0; i < session->GetPlayersCount(); ++i)
        if (auto* player = dynamic_cast<Player*>(session->GetPlayer(i).Get()))
            player->scriptGaveUp = true;
}

void CampaignScriptHandler::UnlockShipPlan(const Kiln::String& plan)
{
    if (CampaignStructure* map = GetMap())
        map->shipPlans.push_back(plan);
}

// ---- Scenes and world ---------------------------------------------------------------------------

Kiln::BaseScene* CampaignScriptHandler::GetFlightScene() const
{
    Game* game = GetZUDeze();
    // Whatever scene is current is returned, flight or not, so callers test its type before using
    // it as a flight, build or map scene.
    return game ? game->getCurrentScene().Get() : nullptr;
}

CampaignStructure* CampaignScriptHandler::GetMap() const
{
    Game* game = GetZUDeze();
    return game ? game->campaignStructure.Get() : nullptr;
}

GameSession* CampaignScriptHandler::GetGameSession() const
{
    // The running session wins over the finished one. Null comes back only when there is neither,
    // as before the first mission or after one was quit.
    if (GameSession* session = GetZUDezeSession())
        return session;
    return lastSession.Get();
}

// ---- Dialogue -----------------------------------------------------------------------------------

bool CampaignScriptHandler::IsReplaying()
{
    // Two things can replay: a session loading its saved game, and the script catching up with it.
    // Either one keeps dialogues out of the analytics.
    GameSession const* session = GetZUDezeSession();
    if (session && session->IsLoading())
        return true;
    Game* game = GetZUDeze();
    return game && game->campaignScript && game->campaignScript->loadingFlag;
}

Dialog* CampaignScriptHandler::GetDialogIfAny() const
{
    // Never makes a scene, unlike GetDialog, so the gate and Delay can ask without opening a
    // dialogue.
    return dialogScene ? dialogScene->GetDialog() : nullptr;
}

DialogScene* CampaignScriptHandler::GetDialogScene() const
{
    return dialogScene.Get();
}

Ptr<Dialog> CampaignScriptHandler::GetDialog()
{
    // The scene is made on first need, so a command such as Say works even if no ShowDlgScene came
    // before it.
    if (!dialogScene) {
        Ptr<DialogScene> const scene = new DialogScene(skipDialogOption);
        dialogScene = scene;
        Game* game = GetZUDeze();
        // While the script catches up with a saved game the dialogue exists for the commands to
        // act on, but it is not put on the scene stack and stops nothing.
        bool const loading = game && game->campaignScript && game->campaignScript->loadingFlag;
        if (game && !loading) {
            // Read before the dialogue is added, since afterwards the current scene could be the
            // dialogue itself.
            Ptr<Kiln::BaseScene> const under = game->getCurrentScene();
            game->AddScene(scene.Get());
            // Keeps an open pause screen above the dialogue that has just been added.
            game->MoveSceneBelowScene(scene.Get(), PauseScene::CLASS_NAME);
            // A dialogue that replaces another keeps what the first one stopped.
            if (under && under.Get() != scene.Get() && !stoppedScene) {
                under->Stop();
                stoppedScene = under;
            }
            if (GameSession* session = GetZUDezeSession()) {
                // The session paused here is remembered, so HideDialog releases that one even if
                // another is running by then.
                session->SetPaused(true);
                pausedSession = session;
            }
        }
    }
    dialogShown = true;
    return Ptr<Dialog>(dialogScene->GetDialog());
}

void CampaignScriptHandler::dropDialogScene()
{
    // The local reference keeps the scene alive while the member is already null, so anything the
    // removal sets off finds no dialogue.
    Ptr<DialogScene> const gone = dialogScene;
    dialogScene = nullptr;
    if (!gone)
        return;
    Game* game = GetZUDeze();
    // A scene on the stack is removed through the game. One made while loading never got there, so
    // its resources are released directly.
    if (game && game->GetSceneId(gone.Get()) >= 0)
        game->RemoveSceneSafely(gone.Get());
    else
        gone->releaseResources();
}

void CampaignScriptHandler::ShowDialog()
{
    // A dialogue shown already makes way for a fresh one.
    if (dialogShown && dialogScene) {
        // The old scene is dropped without HideDialog, so the stopped scene and the paused session
        // stay noted and are resumed when the new dialogue closes.
        dialogShown = false;
        dropDialogScene();
    }
    dialogShown = true;
    // HideDialog measures the dialogue's length from here; a replacement starts the count afresh.
    dialogStart = nowMs();
    Game* game = GetZUDeze();
    // A dialogue shown again by a replay was counted when it was played, so it is not reported a
    // second time.
    if (game && !IsReplaying())
        game->GetAnalytics().StartDialog(game->campaignScript ? game->campaignScript->GetCurrentItem().Get() : nullptr);
    GetDialog();
}

void CampaignScriptHandler::HideDialog(bool resume)
{
    // A second call does nothing at all, which also keeps the callback at the end from running
    // twice for one dialogue.
    if (!dialogShown)
        return;
    Game* game = GetZUDeze();
    if (game && !IsReplaying()) {
        // A clock that went back reads as no time at all, not as ages.
        const uint64_t now = nowMs();
        // The time is reported in whole seconds, rounded down: 12500 ms counts as 12.
        game->GetAnalytics().EndDialog(now > dialogStart ? (now - dialogStart) / 1000 : 0);
    }
    dialogShown = false;
    dropDialogScene();
    // What stood still under the dialogue goes on; a scene that left the stack meanwhile
    // stays as it is.
    Ptr<Kiln::BaseScene> const under = stoppedScene;
    // Cleared before the scene plays again, so that a dialogue opened as a result can note the
    // scene it stops itself.
    stoppedScene = nullptr;
    // With resume false the scene stays stopped, though the session below is still released.
    if (resume && under && game && (game->GetSceneId(under.Get()) >= 0 || under == game->GetMainScene()))
        under->Play();
    if (Ptr<GameSession> const session = pausedSession) {
        pausedSession = nullptr;
        session->SetPaused(false);
    }
    // Called last, when the dialogue is gone and the session runs again, so the callback may open
    // the next dialogue.
    if (dialogHiddenCallback)
        dialogHiddenCallback();
}

Kiln::String CampaignScriptHandler::ConvertForLocalPlayer(const Kiln::String& text)
{
    Game* game = GetZUDeze();
    Kiln::Options* options = game ? game->GetOptions() : nullptr;
    Kiln::StringManager const strings(options ? options->GetLanguage() : Kiln::String(Kiln::KILN_DEFAULT_LANGUAGE));
    Ptr<Kiln::Player> local;
    // With a session the text is fitted to its local player; before one exists, a player is made
    // from the start settings just for the conversion.
    if (GameSession* session = GetZUDezeSession())
        local = session->GetThisPlayer();
    else if (game)
        local = game->CreatePlayer(game->GetThisPlayerStartInfo());
    // The converter takes the player through this interface; null is passed on when there is no
    // such player.
    auto const* player = dynamic_cast<Kiln::KilnPlayerI const*>(local.Get());
    // These two values fill the number arguments for which a script line has nothing to give.
    int const none = Kiln::StringManager::FAKE_NULL_INT;
    float const noneF = Kiln::StringManager::FAKE_NULL_FLOAT;
    return strings.Convert(text, player, nullptr, nullptr, nullptr, nullptr, none, none, none, none, none, noneF, noneF,
                           noneF, noneF, Kiln::String(), Kiln::String(), Kiln::String(), Kiln::String(), false, false,
                           false, false, Kiln::StringManager::PlayerList(), Kiln::StringManager::TextList());
}

Kiln::String CampaignScriptHandler::GetDialogueText(const Kiln::String& text)
{
    Game* game = GetZUDeze();
    Kiln::String out(text);
    // A script line that is a key of the game's strings says that key's text in the
    // player's language; any other text is shown as written.
    if (game && !out.isEmpty())
        if (Ptr<TEV::StringManager> const strings = game->GetStringManager(Kiln::String("gameStrings"));
            strings && strings->HasText(out))
            out = strings->GetText(out);
    // The name is put in only after the conversion. A player called "[X]" would otherwise have the
    // name itself read as a tag.
    out.replaceAll("[NAME]", kNameMark, true);
    // Outside the flight scene the result reads as 0, even if the interpreter still holds an older
    // value.
    Kiln::String result("0");
    auto* flight = dynamic_cast<FlightScene*>(GetFlightScene());
    if (flight && game && game->campaignScript)
        result = Kiln::String::Format("%d", int(game->campaignScript->specConditionValue));
    // With a result of 7, "You earn [missionResult]" becomes "You earn 7" before the tag language
    // sees it.
    out.replace("[missionResult]", result.c_str(), true);
    out = ConvertForLocalPlayer(out);

    // The name as typed: the text is shown as markup, so its markup characters are escaped.
    Kiln::String name;
    // Without an active profile the name stays empty and the mark is simply removed.
    if (Ptr<TEV::Profile> const profile = game ? game->GetActiveProfile() : Ptr<TEV::Profile>())
        name = Kiln::String::escapeHTML(profile->name.c_str());
    out.replaceAll(kNameMark, name.c_str(), true);
    return out;
}

// ---- Decisions ----------------------------------------------------------------------------------

Ptr<ScriptMissionDecisions> CampaignScriptHandler::GetScriptDecisions() const
{
    // A journal loaded before the mission starts stays hidden until the started flag is raised, so
    // callers do not take it for that of a running mission.
    return missionStarted ? decisions : nullptr;
}

ScriptMissionDecisions& CampaignScriptHandler::journalOrNew()
{
    if (!decisions) {
        decisions = new ScriptMissionDecisions;
        // Only a new journal takes the game's current generation; a loaded one keeps the number it
        // came with.
        if (Game const* game = GetZUDeze())
            decisions->generation = game->GetCampaignJournalGeneration();
    }
    return *decisions;
}

void CampaignScriptHandler::AddScriptDesicion(const ScriptMissionDecision& decision)
{
    // Decisions made outside a mission are dropped here, so callers need not test for one
    // themselves.
    if (!missionStarted)
        return;
    journalOrNew().AddDecision(decision);
}

void CampaignScriptHandler::AddIfProbDecision(bool held)
{
    // A chance is journaled by its outcome, 1 for held and 0 for not, rather than by the number
    // drawn.
    AddScriptDesicion(ScriptMissionDecision(ScriptMissionDecision::KIND_IF_PROB, held ? 1 : 0));
}

void CampaignScriptHandler::AddScriptDesicions(ScriptMissionDecisions* loaded)
{
    // The loaded journal replaces the present one as a whole; nothing is merged, and null leaves
    // none.
    decisions = loaded;
}

void CampaignScriptHandler::SetWaitForConfirmDecisions()
{
    // Makes the journal if there is none yet, because the waiting must be switched on before the
    // dialogue's first answer is added.
    journalOrNew().SetWaitForConfirm();
}

void CampaignScriptHandler::ConfirmDecisionsSave()
{
    // A replayed mission without a decision file skipped the dialogue that would have made one.
    if (decisions)
        decisions->ConfirmSave();
}

void CampaignScriptHandler::AddDialogSkipDecision(int commandId)
{
    if (!missionStarted)
        return;
    // Added before the confirmation below, so that the skip is saved along with the answers that
    // were waiting.
    AddScriptDesicion(ScriptMissionDecision(ScriptMissionDecision::KIND_DIALOG_SKIP, commandId));
    // The skipped dialogue's HideDlgScene never runs: its answers are confirmed here.
    ConfirmDecisionsSave();
}

void CampaignScriptHandler::RemoveCampaignAutoSaveFile(bool decisions)
{
    // The flag named decisions hides the journal member of that name throughout this method; the
    // journal in memory is not touched, only files are.
    const Kiln::String name("autosavecampaign");
    Kiln::File::fileDelete(TEV::EventSaver::GetEventsFilePath(name).c_str());
    Kiln::File::fileDelete(TEV::EventSaver::GetInfoFilePath(name).c_str());
    // The decision file goes only on request, so a caller can drop the saved campaign and still
    // keep the decisions.
    if (decisions)
        Kiln::File::fileDelete(ScriptMissionDecisions::GetMissionDecisionFilePath(name).c_str());
}

// ---- Commands -----------------------------------------------------------------------------------

namespace {

// A deck or card-file name a script gives must name a file inside the bundle's folders.
bool bundleFile(const Kiln::String& word, const Kiln::String& file)
{
    // Tested before the name reaches the mission or the deck builder; a refused name leaves the
    // command without effect.
    if (Kiln::Utils::IsPlainRelativePath(file))
        return true;
    S3E_TRACE("CAMPAIGN", "Campaign script: %s names \"%s\", which is no file of the bundle; refused", word.c_str(),
              file.c_str());
    return false;
}

using Effect = void (*)(CampaignScriptHandler&, const CampaignScriptCommand&);

// One row of the table RunCommand searches. The effect is a plain function pointer, so the lambdas
// in the table must not capture anything; what they need comes in through the handler and the
// command.
struct CommandEffect {
    const char* keyword;
    Effect effect;
};

ShipBuildSceneBase* buildScene(CampaignScriptHandler& handler, const Kiln::String& word)
{
    // The type of the current scene decides. The trace is given here, so the effects only need to
    // test for null.
    auto* build = dynamic_cast<ShipBuildSceneBase*>(handler.GetFlightScene());
    if (!build)
        S3E_TRACE("CAMPAIGN", "Campaign script: %s outside a build scene; nothing changes", word.c_str());
    return build;
}

FlightScene* flightScene(CampaignScriptHandler& handler, const Kiln::String& word)
{
    auto* flight = dynamic_cast<FlightScene*>(handler.GetFlightScene());
    if (!flight)
        S3E_TRACE("CAMPAIGN", "Campaign script: %s outside the flight scene; nothing changes", word.c_str());
    return flight;
}

void setPile(CampaignScriptHandler& handler, const CampaignScriptCommand& c, bool secret)
{
    // The finished mission's session is accepted as well, since GetGameSession falls back to it.
    GameSession* session = handler.GetGameSession();
    if (!session) {
        S3E_TRACE("CAMPAIGN", "Campaign script: %s with no game session; nothing changes", c.keyword.c_str());
        return;
    }
    // Parameter 0 picks the pile and parameter 1 is its new count, which replaces the old one and
    // is not added to it.
    AdventureCardManager& cards = session->adventureCardManager;
    (secret ? cards.secretPileCardCounts : cards.pileCardCounts)[c.Int(0)] = c.Int(1);
}

// The map commands act on the world state; without a campaign loaded there is none.
CampaignStructure* mapOf(CampaignScriptHandler& handler, const Kiln::String& word)
{
    CampaignStructure* map = handler.GetMap();
    if (!map)
        S3E_TRACE("CAMPAIGN", "Campaign script: %s with no campaign loaded; nothing changes", word.c_str());
    return map;
}

CampaignScene* campaignMapScene(CampaignScriptHandler& handler)
{
    // Null without a trace when the map is not on screen: centring the view has no meaning then,
    // and a changed map state needs no scene.
    Kiln::BaseScene* scene = handler.GetFlightScene();
    return scene && scene->Is(CampaignScene::CLASS_NAME) ? static_cast<CampaignScene*>(scene) : nullptr;
}

// A player's credits in the running mission change by `change`; on the flight scene the
// player's avatar says `shown` ("+5$", "0$", "-3$") when the script's step ends.
void changeMissionCredits(CampaignScriptHandler& handler, const Kiln::String& word, int index, int change, int shown)
{
    GameSession* session = handler.GetGameSession();
    Player* player = nullptr;
    // A negative index stands for the local player. The upper bound is tested first, so GetPlayer
    // sees only indices of seated players.
    if (session && index < session->GetPlayersCount())
        player = dynamic_cast<Player*>((index < 0 ? session->GetThisPlayer() : session->GetPlayer(index)).Get());
    if (!player) {
        S3E_TRACE("CAMPAIGN", "Campaign script: %s for player %d, who is not in the game; nothing changes",
                  word.c_str(), index);
        return;
    }
    // The credits change in any scene; only the text on the avatar depends on the flight being
    // shown.
    player->flightCredits += change;
    auto* flight = dynamic_cast<FlightScene*>(handler.GetFlightScene());
    FlightAvatar* avatar = flight && flight->lane ? flight->lane->GetAvatarByPlayer(player) : nullptr;
    if (!avatar)
        return;
    // The shown amount is passed apart from the change, so the text need not be worked out from
    // the player's new total.
    avatar->SetText(CampaignScriptHandler::MissionCreditsText(shown), true);
    avatar->scriptDialoguePending = true;
}

// Achievements a replay reaches were counted when they were played.
Ptr<TEV::Achievement> scriptAchievement(const CampaignScriptCommand& c)
{
    // A command marked as loading gets no achievement at all, which turns the four achievement
    // words into no-ops during a replay.
    TEV::Achievements* achievements = c.loadingFlag ? nullptr : TEV::GetAchievements();
    return achievements ? achievements->GetAchievement(c.Text(0)) : Ptr<TEV::Achievement>();
}

void effectOnMap(CampaignScriptHandler& h, const CampaignScriptCommand& c,
                 void (CampaignStructure::*operation)(const Kiln::String&))
{
    // The operation is called through a member pointer, so the words with a single name as
    // parameter share one test for a loaded campaign.
    if (CampaignStructure* map = mapOf(h, c.keyword))
        (map->*operation)(c.Text(0));
}

// Makes a table row for an operation that takes one name. The operation is written into the lambda
// itself, because a table entry cannot carry it as captured data.
#define KQ_MAP_EFFECT(word, operation)                                       \
    {                                                                        \
        word, [](CampaignScriptHandler& h, const CampaignScriptCommand& c) { \
            effectOnMap(h, c, &CampaignStructure::operation);                \
        }                                                                    \
    }

// Searched from the top, and the first match ends the search, so a keyword should stand here once.
// Two words may share an operation, as AddNode and ShowNode do.
const CommandEffect kEffects[] = {
    KQ_MAP_EFFECT("AddNode", AddNode),
    KQ_MAP_EFFECT("ShowNode", AddNode),
    KQ_MAP_EFFECT("HideNode", RemoveNode),
    KQ_MAP_EFFECT("SetNodeInfoFromConfigFile", SetNodeFromFile),
    KQ_MAP_EFFECT("SetNodeInteresting", SetNodeInteresting),
    KQ_MAP_EFFECT("SetNodeBoring", SetNodeBoring),
    KQ_MAP_EFFECT("SetNodeUnknown", SetNodeUnknown),
    KQ_MAP_EFFECT("SetNodeKnown", SetNodeKnown),
    KQ_MAP_EFFECT("AddNodeButton", AddNodeButton),
    KQ_MAP_EFFECT("ShowButton", AddNodeButton),
    KQ_MAP_EFFECT("RemoveNodeButton", RemoveNodeButton),
    KQ_MAP_EFFECT("HideButton", RemoveNodeButton),
    KQ_MAP_EFFECT("SetNodeButtonFocus", SetNodeButtonFocus),
    KQ_MAP_EFFECT("SetFocus", SetNodeButtonFocus),
    KQ_MAP_EFFECT("ClearNodeButtonFocus", ClearNodeButtonFocus),
    KQ_MAP_EFFECT("ResetFocus", ClearNodeButtonFocus),
    KQ_MAP_EFFECT("AddMission", AddMission),
    KQ_MAP_EFFECT("ShowPath", AddMission),
    KQ_MAP_EFFECT("RemovePath", RemovePath),
    KQ_MAP_EFFECT("HidePath", RemovePath),
    {"SetFocusIfCredits",
     [](CampaignScriptHandler& h, const CampaignScriptCommand& c) {
         if (CampaignStructure* map = mapOf(h, c.keyword))
             map->SetButtonFocusIfCredits(c.Text(0), c.Int(1));
     }},
    {"AddPath",
     [](CampaignScriptHandler& h, const CampaignScriptCommand& c) {
         if (CampaignStructure* map = mapOf(h, c.keyword))
             map->AddPath(c.Text(0), c.Text(1), c.Text(2));
     }},
    {"HideAllPaths",
     [](CampaignScriptHandler& h, const CampaignScriptCommand& c) {
         if (CampaignStructure* map = mapOf(h, c.keyword))
             map->RemoveAllPaths(c.Text(0), c.Text(1));
     }},
    {"MovePlayerToNode",
     [](CampaignScriptHandler& h, const CampaignScriptCommand& c) {
         // The map is tested here because the handler's method would leave an arrival script
         // pending even with no campaign loaded.
         if (mapOf(h, c.keyword))
             h.MovePlayerToNode(c.Text(0));
     }},
    {"CenterMapByNode",
     [](CampaignScriptHandler& h, const CampaignScriptCommand& c) {
         if (CampaignScene* scene = campaignMapScene(h))
             scene->CenterToNode(c.Text(0), true);
     }},
    {"CenterMapByPath",
     [](CampaignScriptHandler& h, const CampaignScriptCommand& c) {
         if (CampaignScene* scene = campaignMapScene(h))
             scene->CenterToPath(c.Text(0), true);
     }},
    {"UnlockShuttles",
     [](CampaignScriptHandler& h, const CampaignScriptCommand& c) {
         CampaignStructure* map = mapOf(h, c.keyword);
         if (!map)
             return;
         // The unlocking is stored in the campaign's state; showing the shuttles is extra and
         // happens only while the map is on screen.
         map->shuttlesAvailable = true;
         if (CampaignScene* scene = campaignMapScene(h))
             scene->ShowShuttles();
     }},
    {"AddCredits",
     [](CampaignScriptHandler& h, const CampaignScriptCommand& c) {
         // Added in 64 bits and capped at the largest int: 2147483000 plus 1000 gives 2147483647
         // instead of overflowing.
         if (CampaignStructure* map = mapOf(h, c.keyword))
             map->SetCredits(int(std::min<int64_t>(int64_t(map->credits) + c.Int(0), INT32_MAX)));
     }},
    {"SetCredits",
     [](CampaignScriptHandler& h, const CampaignScriptCommand& c) {
         if (CampaignStructure* map = mapOf(h, c.keyword))
             map->SetCredits(c.Int(0));
     }},
    {"AddMissionCredits",
     [](CampaignScriptHandler& h, const CampaignScriptCommand& c) {
         // The index -1 stands for the local player, and the amount shown is the amount added.
         changeMissionCredits(h, c.keyword, -1, c.Int(0), c.Int(0));
     }},
    {"AddMissionCreditsByResult",
     [](CampaignScriptHandler& h, const CampaignScriptCommand& c) {
         int const result = c.item && c.item->script ? int(c.item->script->specConditionValue) : 0;
         changeMissionCredits(h, c.keyword, -1, result, result);
     }},
    {"SubOpponentCreditsByResult",
     [](CampaignScriptHandler& h, const CampaignScriptCommand& c) {
         // The script's last result is taken from the player with index 1: a result of 3 changes
         // the credits by -3 and shows "-3$".
         int const result = c.item && c.item->script ? int(c.item->script->specConditionValue) : 0;
         changeMissionCredits(h, c.keyword, 1, -result, -result);
     }},
    {"AddOpponentsCredits",
     [](CampaignScriptHandler& h, const CampaignScriptCommand& c) {
         // A negative index names no player (the helper reads it as the own player).
         if (c.Int(0) < 0)
             S3E_TRACE("CAMPAIGN", "Campaign script: AddOpponentsCredits for player %d; nothing changes", c.Int(0));
         else
             changeMissionCredits(h, c.keyword, c.Int(0), c.Int(1), c.Int(1));
     }},
    {"UnlockAchievement",
     [](CampaignScriptHandler&, const CampaignScriptCommand& c) {
         if (Ptr<TEV::Achievement> const achievement = scriptAchievement(c))
             achievement->AchieveObjective();
     }},
    {"SetAchievementProgress",
     [](CampaignScriptHandler&, const CampaignScriptCommand& c) {
         if (Ptr<TEV::Achievement> const achievement = scriptAchievement(c))
             achievement->SetObjectivesAchieved(c.Int(1));
     }},
    {"SetAchievementAttempt",
     [](CampaignScriptHandler&, const CampaignScriptCommand& c) {
         if (Ptr<TEV::Achievement> const achievement = scriptAchievement(c))
             achievement->SetObjectivesAttempt(c.Int(1));
     }},
    {"ResetAchievement",
     [](CampaignScriptHandler&, const CampaignScriptCommand& c) {
         if (Ptr<TEV::Achievement> const achievement = scriptAchievement(c))
             achievement->ResetProgress();
     }},
    {"UnlockChallenge", [](CampaignScriptHandler&, const CampaignScriptCommand&) {}},
    {"UnlockAvatar", [](CampaignScriptHandler&, const CampaignScriptCommand&) {}},
    {"Announce",
     [](CampaignScriptHandler& h, const CampaignScriptCommand& c) {
         // The text is translated and its tags filled in as for dialogue, but it appears in the
         // game's message window and opens no dialogue scene.
         if (Game* game = GetZUDeze())
             game->ShowMessageWindow(Kiln::String(), h.GetDialogueText(c.Text(0)));
     }},
    {"SaveState",
     [](CampaignScriptHandler&, const CampaignScriptCommand&) {
         // LoadState reads the same save name, so a later SaveState replaces the point it goes
         // back to.
         if (Game* game = GetZUDeze())
             game->SaveCampaign(Kiln::String("scriptSave"));
     }},
    {"LoadState",
     [](CampaignScriptHandler& h, const CampaignScriptCommand&) {
         Game* game = GetZUDeze();
         if (!game)
             return;
         Kiln::String const name("loadInstances");
         // The load resets the variables: the count of loads is carried over it.
         int const before = game->campaignScript ? game->campaignScript->GetVariable(name) : 0;
         // The automatic save and its decisions belong to the course of play being given up, so
         // they go before the older state is loaded.
         h.RemoveCampaignAutoSaveFile(true);
         game->LoadCampaign(Kiln::String("scriptSave"));
         // The interpreter is fetched again after the load. With 2 loads counted before and 1 in
         // the save, the larger is taken and the count becomes 3.
         if (CampaignScript* script = game->campaignScript.get())
             script->SetVariable(name, std::max(before, script->GetVariable(name)) + 1);
     }},
    {"QuitCampaign",
     [](CampaignScriptHandler&, const CampaignScriptCommand&) {
         Game* game = GetZUDeze();
         if (!game)
             return;
         // The mission is cleaned up before the scene changes, while the scene it ran in is still
         // there.
         game->MissionQuitCleanUp();
         game->changeScene(Ptr<Kiln::BaseScene>(new MainMenuScene()));
     }},
    {"INIT_BUILD", [](CampaignScriptHandler& h, const CampaignScriptCommand& c) { h.StartBuildPhase(c.commandId); }},
    {"INIT_FLIGHT", [](CampaignScriptHandler& h, const CampaignScriptCommand& c) { h.StartFlightPhase(c.commandId); }},
    {"START_BUILDING", [](CampaignScriptHandler& h, const CampaignScriptCommand&) { h.StartBuild(); }},
    {"FINISH_BUILDING", [](CampaignScriptHandler& h, const CampaignScriptCommand&) { h.StartFlight(); }},
    {"END_BUILDING", [](CampaignScriptHandler& h, const CampaignScriptCommand&) { h.StartFlight(); }},
    {"START_FLIGHT", [](CampaignScriptHandler& h, const CampaignScriptCommand&) { h.StartFlight(); }},
    {"EVALUATE_FLIGHT", [](CampaignScriptHandler& h, const CampaignScriptCommand&) { h.StartFlight(); }},
    {"END_FLIGHT", [](CampaignScriptHandler& h, const CampaignScriptCommand&) { h.StartFlight(); }},
    {"Delay", [](CampaignScriptHandler& h, const CampaignScriptCommand& c) { h.Delay(c.Int(0)); }},
    {"SetSpecCondition",
     [](CampaignScriptHandler&, const CampaignScriptCommand& c) {
         if (c.item && c.item->script)
             c.item->script->SetSpecCondition(c.Text(0));
     }},
    {"SetTurnBased", [](CampaignScriptHandler& h, const CampaignScriptCommand&) { h.SetTurnBased(); }},
    {"SetTutorial",
     [](CampaignScriptHandler&, const CampaignScriptCommand&) {
         if (MissionDescription* mission = preparedMission("SetTutorial"))
             mission->isTutorial = true;
     }},
    {"SetPlayersNum", [](CampaignScriptHandler& h, const CampaignScriptCommand& c) { h.SetPlayersNum(c.Int(0)); }},
    {"SetPlayerOrder",
     [](CampaignScriptHandler& h, const CampaignScriptCommand& c) { h.SetPlayerOrder(c.Int(0), c.Int(1)); }},
    {"SetShipType", [](CampaignScriptHandler& h, const CampaignScriptCommand& c) { h.SetShipType(c.Text(0)); }},
    {"AddOpponent", [](CampaignScriptHandler& h, const CampaignScriptCommand& c) { h.AddOpponent(c.Text(0)); }},
    {"ModifyOpponentBuildSpeed",
     [](CampaignScriptHandler& h, const CampaignScriptCommand& c) { h.ModifyOpponents(c.Int(0), c.Int(1), true); }},
    {"ModifyOpponentsBuildSpeed",
     [](CampaignScriptHandler& h, const CampaignScriptCommand& c) { h.ModifyOpponents(-1, c.Int(0), true); }},
    {"ModifyOpponentBuildQuality",
     [](CampaignScriptHandler& h, const CampaignScriptCommand& c) { h.ModifyOpponents(c.Int(0), c.Int(1), false); }},
    {"ModifyOpponentsBuildQuality",
     [](CampaignScriptHandler& h, const CampaignScriptCommand& c) { h.ModifyOpponents(-1, c.Int(0), false); }},
    {"SetAdventureCardsConfigFile",
     [](CampaignScriptHandler& h, const CampaignScriptCommand& c) {
         if (bundleFile(c.keyword, c.Text(0)))
             h.SetAdventureCardsFile(c.Text(0));
     }},
    {"SetLoadPileFromDeck",
     [](CampaignScriptHandler& h, const CampaignScriptCommand&) { h.SetLoadPileFromDeck(true); }},
    {"DoNotShuffleAdvCards",
     [](CampaignScriptHandler& h, const CampaignScriptCommand&) { h.SetAdvCardsShuffling(false); }},
    {"SetDeckPreparationScript",
     [](CampaignScriptHandler&, const CampaignScriptCommand& c) {
         // Only the script's name is stored with the mission here; nothing is prepared yet.
         if (MissionDescription* mission = preparedMission("SetDeckPreparationScript"))
             mission->deckPreparationScript = c.Text(0);
     }},
    {"SetFlightDeckPreparationScript",
     [](CampaignScriptHandler&, const CampaignScriptCommand& c) {
         if (MissionDescription* mission = preparedMission("SetFlightDeckPreparationScript"))
             mission->flightDeckPreparationScript = c.Text(0);
     }},
    {"SetAdvPile", [](CampaignScriptHandler& h, const CampaignScriptCommand& c) { setPile(h, c, false); }},
    {"SetSecretAdvPile", [](CampaignScriptHandler& h, const CampaignScriptCommand& c) { setPile(h, c, true); }},
    {"SaveShipIntoFile",
     [](CampaignScriptHandler& h, const CampaignScriptCommand& c) { h.SaveShip(c.Int(0), c.Text(1)); }},
    {"LoadShipFromFile",
     [](CampaignScriptHandler& h, const CampaignScriptCommand& c) { h.LoadShip(c.Int(0), c.Text(1)); }},
    {"AddPartToShip",
     [](CampaignScriptHandler& h, const CampaignScriptCommand& c) {
         h.AddPartToShip(c.Int(0), c.Int(1), c.Text(2), c.Text(3), c.Int(4));
     }},
    {"AddPartToAsideSlot",
     [](CampaignScriptHandler& h, const CampaignScriptCommand& c) {
         if (ShipBuildSceneBase* build = buildScene(h, c.keyword))
             build->AddPartToAsideSlot(c.Text(0), uint8_t(c.Int(1)), uint8_t(c.Int(2)), uint8_t(c.Int(3)),
                                       uint8_t(c.Int(4)));
     }},
    {"AddShipParts", [](CampaignScriptHandler& h, const CampaignScriptCommand& c) { h.AddShipParts(c.Text(0)); }},
    {"SetShipParts", [](CampaignScriptHandler& h, const CampaignScriptCommand& c) { h.AddShipParts(c.Text(0)); }},
    {"UnlockShipPlan", [](CampaignScriptHandler& h, const CampaignScriptCommand& c) { h.UnlockShipPlan(c.Text(0)); }},
    {"SetMissionAsCompleted",
     [](CampaignScriptHandler& h, const CampaignScriptCommand&) {
         if (GameSession* session = h.GetGameSession())
             session->SetMissionAsCompleted();
         else
             S3E_TRACE("CAMPAIGN", "Campaign script: a mission completes with no game session; nothing changes");
     }},
    {"SetMissionAsFailed", [](CampaignScriptHandler& h, const CampaignScriptCommand&) { h.SetMissionAsFailed(false); }},
    {"AllShipsGiveUp", [](CampaignScriptHandler& h, const CampaignScriptCommand&) { h.SetMissionAsFailed(true); }},
    {"BuildingHelpScript",
     [](CampaignScriptHandler& h, const CampaignScriptCommand& c) {
         if (ShipBuildSceneBase* build = buildScene(h, c.keyword))
             build->SetHelpScript(c.Int(0), c.Text(1));
     }},
    {"AlienHelpScript",
     [](CampaignScriptHandler& h, const CampaignScriptCommand& c) {
         if (FlightScene* flight = flightScene(h, c.keyword))
             flight->alienHelpScript = c.Text(0);
     }},
    {"FlightHelpScript",
     [](CampaignScriptHandler& h, const CampaignScriptCommand& c) {
         if (FlightScene* flight = flightScene(h, c.keyword))
             flight->flightHelpScript = c.Text(0);
     }},
    {"GiveUpFlight",
     [](CampaignScriptHandler& h, const CampaignScriptCommand& c) {
         FlightScene* flight = flightScene(h, c.keyword);
         // Without a flight scene the session is null as well, so the one test below covers both.
         GameSession* session = flight ? h.GetGameSession() : nullptr;
         if (!session)
             return;
         using GiveUp = FlightScene::RevealCardOrGiveUpState;
         // If the game is already asking whether to give up, that question is answered instead of
         // a second one being opened.
         if (auto* asking = dynamic_cast<GiveUp*>(session->GetCurrentState())) {
             asking->DialogConfirmed();
             return;
         }
         Ptr<GiveUp> const state = new GiveUp(flight);
         // Set before the session takes the state over, so the question confirms itself at the
         // next update without waiting for the player.
         state->confirmAtNextUpdate = true;
         session->SetSubState(state, true);
     }},
    {"SetFlightStatusBar",
     [](CampaignScriptHandler& h, const CampaignScriptCommand& c) {
         FlightScene* flight = flightScene(h, c.keyword);
         Game* game = GetZUDeze();
         if (!flight || !game)
             return;
         GameSession* session = h.GetGameSession();
         auto* own = session ? dynamic_cast<Player*>(session->GetThisPlayer().Get()) : nullptr;
         // The text is a key of the game's strings here, so nothing is shown when they are not
         // available.
         Ptr<TEV::StringManager> const strings = game->GetStringManager(Kiln::String("gameStrings"));
         if (strings)
             flight->SetStatus(strings->MsgRaw(c.Text(0), dynamic_cast<Kiln::KilnPlayerI const*>(own)), own);
     }},
    {"ShowDlgScene",
     [](CampaignScriptHandler& h, const CampaignScriptCommand&) {
         // Waiting is switched on before the dialogue appears, so the answers given in it are held
         // until HideDlgScene confirms them.
         if (h.IsMissionStarted())
             h.SetWaitForConfirmDecisions();
         h.ShowDialog();
     }},
    {"HideDlgScene",
     [](CampaignScriptHandler& h, const CampaignScriptCommand&) {
         // The dialogue closes first and its answers are confirmed after that; they count as one
         // finished conversation.
         h.HideDialog(true);
         if (h.IsMissionStarted())
             h.ConfirmDecisionsSave();
     }},
    {"ShowChar",
     [](CampaignScriptHandler& h, const CampaignScriptCommand& c) { h.GetDialog()->ShowChar(c.Text(0), c.Text(1)); }},
    {"FocusChar",
     [](CampaignScriptHandler& h, const CampaignScriptCommand& c) { h.GetDialog()->ActiveChar(c.Text(0)); }},
    {"HideChar", [](CampaignScriptHandler& h, const CampaignScriptCommand& c) { h.GetDialog()->HideChar(c.Text(0)); }},
    {"ChangeChar", [](CampaignScriptHandler& h,
                      const CampaignScriptCommand& c) { h.GetDialog()->ChangeCharImage(c.Text(0), c.Text(1)); }},
    {"Say", [](CampaignScriptHandler& h,
               const CampaignScriptCommand& c) { h.GetDialog()->Say(h.GetDialogueText(c.Text(0))); }},
    {"SayChar",
     [](CampaignScriptHandler& h, const CampaignScriptCommand& c) {
         // Only the spoken text is translated and has its tags filled in; the character's name is
         // passed on as the script wrote it.
         h.GetDialog()->SayChar(c.Text(0), h.GetDialogueText(c.Text(1)));
     }},
    {"Ask", [](CampaignScriptHandler& h,
               const CampaignScriptCommand& c) { h.GetDialog()->Question(h.GetDialogueText(c.Text(0))); }},
    {"AskChar",
     [](CampaignScriptHandler& h, const CampaignScriptCommand& c) {
         h.GetDialog()->QuestionChar(c.Text(0), h.GetDialogueText(c.Text(1)));
     }},
    {"ShowHelpImage",
     [](CampaignScriptHandler& h, const CampaignScriptCommand& c) {
         h.GetDialog()->ShowHelpImage(c.Int(0), c.Int(1), c.Int(2), c.Text(3));
     }},
    {"AddInfoWindow",
     [](CampaignScriptHandler&, const CampaignScriptCommand& c) {
         InfoWindowComponent::_infoWindowsList.push_back(c.Text(0));
     }},
    {"ShowInfoWindow",
     [](CampaignScriptHandler& h, const CampaignScriptCommand& c) {
         // The window belongs to whichever of the two scenes is current; in any other scene the
         // word does nothing.
         Kiln::BaseScene* scene = h.GetFlightScene();
         if (auto* build = dynamic_cast<ShipBuildSceneBase*>(scene))
             build->ShowInfoWindow(c.Text(0), true);
         else if (auto* flight = dynamic_cast<FlightScene*>(scene))
             flight->ShowInfoWindow(c.Text(0), true);
     }},
};

}  // namespace

Kiln::String CampaignScriptHandler::MissionCreditsText(int shown)
{
    // Only a positive amount needs its sign added, since the number format writes the minus itself
    // and 0 has none.
    return Kiln::String::Format("%s%d$", shown > 0 ? "+" : "", shown);
}

void CampaignScriptHandler::RunCommand(const CampaignScriptCommand& command)
{
    Kiln::String const& word = command.keyword;
    // Viewing the word with its length lets it be compared with the table's keywords in full and
    // without a copy; upper and lower case must match.
    std::string_view const key(word.c_str(), size_t(word.length()));
    for (const CommandEffect& entry : kEffects) {
        if (key == entry.keyword) {
            entry.effect(*this, command);
            return;
        }
    }
    // Reached only by words the table does not hold, so a table entry would take precedence over a
    // deck command of the same name.
    if (ScriptDeckBuilder::IsDeckCommand(word)) {
        // These two deck words have their parameter 0 checked as a file name; the others go on
        // without that test.
        if ((word == "TmpDeckLoad" || word == "TmpDeckAdd") && !bundleFile(word, command.Text(0)))
            return;
        // The cards of a game live in its session; without one there is nothing to build.
        if (GameSession* session = GetGameSession())
            ScriptDeckBuilder::RunCommand(session->adventureCardManager, command);
        else
            S3E_TRACE("CAMPAIGN", "Campaign script: %s with no game session; nothing changes", word.c_str());
        return;
    }
    // An unknown word is no error for the script: it leaves a trace and the interpreter carries
    // on.
    S3E_TRACE("CAMPAIGN", "Campaign script: \"%s\" has no effect here yet", word.c_str());
}

}  // namespace KQ
