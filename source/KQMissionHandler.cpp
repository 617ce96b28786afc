/*
 * Takes a mission through its rounds, from the check of its deck to the removal of its autosave.
 * RunMission starts the first round; NewRound starts its building or flight, HandleBuildInit and
 * HandleFlightInit prepare the session for it, and FinishBuild and FinishFlight lead on to the
 * flight or to RoundEnd, which moves currentRound on or finishes the mission. Two flags,
 * missionInitialised and roundInitialised, let both phases ask for the same preparation without
 * repeating it. When missionKind is 1 the campaign script takes the place of this loop: the same
 * moments run ProcessScript, and StartBuild and StartFlight halt it while a phase is played.
 */
#include "KQMissionHandler.h"

#include "KQAdventureCardsDeck.h"
#include "KQCampaignScript.h"
#include "KQCampaignScriptHandler.h"
#include "KQExpansionsSettings.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQProfile.h"
#include "KQShipBuildSceneBase.h"

#include "TEV/TEVFriendList.h"
#include "TEV/TEVEventSaver.h"

#include "Kiln/KilnFile.h"
#include "Kiln/KilnRandom.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include "IwDebug.h"

namespace KQ {

namespace {

// Seats whose object is not a Player are passed over.
void setPlayersState(GameSession& session, Player::State state)
{
    for (int i = 0; i < session.GetPlayersCount(); ++i)
        if (auto* player = dynamic_cast<Player*>(session.GetPlayer(i).Get()))
            player->SetState(state);
}

// A save is a pair of files, the events and the information, and both go together.
void deleteSave(const Kiln::String& name)
{
    Kiln::File::fileDelete(TEV::EventSaver::GetEventsFilePath(name).c_str());
    Kiln::File::fileDelete(TEV::EventSaver::GetInfoFilePath(name).c_str());
}

}  // namespace

// The parameter hides the member of the same name, so the tests read the caller's description
// while SetCampaignMission writes to the handler's copy. A description with both flags counts as a
// campaign mission.
MissionHandler::MissionHandler(const MissionDescription& description) : description(description)
{
    if (description.isCampaignMission)
        SetCampaignMission(description.campaignStartStation, description.campaignEndStation,
                           description.campaignPathName);
    else if (description.isSingleplayerChallenge)
        missionMode = 2;
}

MissionHandler::MissionHandler(const Kiln::String& scriptItem, const Kiln::String& scriptFile)
    : description(scriptItem, scriptFile)
{
}

void MissionHandler::SetCampaignMission(const Kiln::String& startStation, const Kiln::String& endStation,
                                        const Kiln::String& pathName)
{
    missionMode = 1;
    description.SetCampaignMission(startStation, endStation, pathName);
}

// Points into description.rounds, so the result must not be kept across a change of that list.
// Null once currentRound is past the end, which includes a mission without rounds.
const MissionRound* MissionHandler::currentRoundInfo() const
{
    return currentRound < description.rounds.size() ? &description.rounds[currentRound] : nullptr;
}

// Without a session there is no result to go by, and the challenge does not count as lost.
bool MissionHandler::isLostChallenge() const
{
    if (!description.isSingleplayerChallenge)
        return false;
    GameSession const* session = GetZUDezeSession();
    return session && !session->IsLastMissionWon();
}

// ---- The round loop -------------------------------------------------------------------------

bool MissionHandler::dealsAdventureCards() const
{
    // A deck script builds the deck itself, and a script mission's script chooses.
    if (description.missionKind == 1 || !description.deckPreparationScript.isEmpty() ||
        description.adventureCardsFile.isEmpty())
        return true;
    // With no script to build a deck the file is the one source of cards, so one that makes none
    // stops the mission before a phase starts.
    return AdventureCardsDeck::FileMakesCards(description.adventureCardsFile.c_str());
}

void MissionHandler::RunMission(bool loading)
{
    // The game may drop its hold on this handler on the way; the loop needs it to the end.
    Ptr<MissionHandler> keep(this);
    Game* const game = GetZUDeze();
    if (!dealsAdventureCards()) {
        S3E_TRACE("GAME", "Mission \"%s\": the adventure deck \"%s\" holds no card; the mission does not start",
                  description.name.c_str(), description.adventureCardsFile.c_str());
        if (game) {
            // The game may already hold another mission's handler, which has to stay.
            if (game->missionHandler.Get() == this)
                game->missionHandler = nullptr;
            game->ShowMessageWindow(game->CommonText("mission_not_started_title"),
                                    game->CommonText("mission_no_cards"));
        }
        return;
    }
    if (game)
        game->RemoveOldMisionData();
    if (description.missionKind != 1) {
        NewRound();
        return;
    }
    // The campaign script starts the phases itself through its commands; a loaded mission's
    // script runs again from its start, replaying, up to the phase it was saved in.
    if (!loading)
        return;
    // Must be set before the script is loaded to go on: the loop in ProcessScript does not take a
    // step while it is false.
    scriptProcessing = true;
    if (!game || !game->campaignScript)
        return;
    CampaignScript& script = *game->campaignScript;
    if (script.IsMissionAvailable(description.missionScriptName))
        script.LoadMission(description.missionScriptName, scriptResumePosition);
    else
        script.LoadMissionScript(description.missionScriptName, scriptResumePosition);
}

// Starts the building if the round has one, else the flight. The handler holds on to itself
// because the phase is written after the call into the game, which may have let go of it. Clearing
// roundInitialised makes the next set-up prepare the session anew.
void MissionHandler::NewRound()
{
    Ptr<MissionHandler> keep(this);
    roundInitialised = false;
    Game* game = GetZUDeze();
    MissionRound const* round = currentRoundInfo();
    if (round && round->buildPhase) {
        if (GameSession* session = GetZUDezeSession())
            session->SetRegisteringComponents(true);
        if (game)
            game->StartBuildPhase(description.gameType);
        phase = 0;
    } else if (round && round->flightPhase) {
        if (game)
            game->StartFlightPhase();
        phase = 1;
    } else {
        // Nothing would ever end a round that starts no phase: the mission goes on at once.
        S3E_TRACE("GAME", "Mission \"%s\": round %d has no phase to play", description.name.c_str(),
                  static_cast<int>(currentRound));
        // RoundEnd calls NewRound again for the next round, so a row of empty rounds is passed in
        // nested calls; currentRound grows each time, which brings this to an end.
        RoundEnd();
    }
}

void MissionHandler::HandleMissionInit()
{
    if (missionInitialised)
        return;
    // Set before the work, as the set-up of either phase calls this and whichever comes first does
    // it.
    missionInitialised = true;
    Game* game = GetZUDeze();
    bool const onlineSeat = description.isOnline && !description.isPassAndPlay;
    GameSession* session = GetZUDezeSession();
    // Counted before the clean-up, which may replace the session. Above 0, the event saver and the
    // random generators are left as they are, and the session is marked as loading further down.
    int const waiting = session ? session->GetNotSentEventsNum() : 0;
    if (waiting == 0) {
        if (session)
            session->ClearEventSaver();
        // An online seat plays on the seed every device of the session shares.
        if (!onlineSeat)
            GenerateRandom();
    }
    if (game) {
        game->CleanUp(1);
        game->CleanGameSession();
    }
    // The clean-up may have given the game a new session.
    session = GetZUDezeSession();
    if (session)
        session->SetRegisteringComponents(true);
    // The name goes to the session's event saver, so it has to be set after the clean-up that may
    // bring a new session.
    SetAutoSaveFile();
    if (!session)
        return;
    session->SetSessionId(Kiln::SessionId(description.onlineSessionId));
    session->SetOnlineGameSpeed(description.onlineGameSpeed);
    session->isRealTime = description.gameType == MissionDescriptionTypes::RealTime;
    if (waiting > 0) {
        session->SetIsLoading(true);
        if (onlineSeat)
            session->userEventsSeen = description.userEventsSeen;
    }
    session->missionHandler = this;
    if (description.isOnline) {
        if (game)
            game->StartGameMultiPlayer();
        session->StartGameMultiPlayer(description.GetNetPlayersInfo());
        // The game chat is UI beside the game: it records nothing in the session.
        if (TEV::FriendList* friends = game ? game->GetFriendList() : nullptr)
            friends->EnableInGameChat(session);
    } else {
        if (game)
            game->StartGame();
        session->StartGameSinglePlayer();
    }
    // The scripts may ask whether the player has been through the tutorial.
    if (description.isTutorial && game)
        if (auto* profile = dynamic_cast<Profile*>(game->GetActiveProfile().Get());
            profile && !profile->HasSeenTutorial())
            profile->SetHasSeenTutorial(true);
}

void MissionHandler::HandleRoundInit()
{
    if (roundInitialised)
        return;
    // The flight of a round that was built finds this already true, so it does not clear the
    // players or set up the card piles a second time.
    roundInitialised = true;
    GameSession* session = GetZUDezeSession();
    if (!session)
        return;
    session->PhaseSwitchingClear(false);
    session->ClearPlayers();
    if (description.missionKind == 0)
        session->adventureCardManager.InitPiles(4, GetCurrentShipType());
}

void MissionHandler::HandleBuildInit()
{
    ShipBuildSceneBase* scene = ShipBuildSceneBase::GetCurrent();
    if (!scene) {
        S3E_TRACE("GAME", "Mission \"%s\": the building phase was set up without a build scene shown",
                  description.name.c_str());
        return;
    }
    HandleMissionInit();
    // A script's StartBuild does not pass through NewRound, so the flag is cleared here as well;
    // otherwise a second building phase would keep the first one's players and piles.
    roundInitialised = false;
    HandleRoundInit();
    GameSession* session = GetZUDezeSession();
    if (currentRound == 0 && session)
        setPlayersState(*session, Player::Building);
    // The first round's building begins the game; a save being loaded began it earlier.
    if (Game* game = GetZUDeze(); game && currentRound == 0 && !(session && session->IsLoading()))
        game->GetAnalytics().StartMission(this);
    if (description.missionKind == 1) {
        ProcessScript();
        return;
    }
    if (MissionRound const* round = currentRoundInfo())
        scene->SetRoundParams(*round);
}

void MissionHandler::FinishBuild()
{
    Ptr<MissionHandler> keep(this);
    // A script mission's script moves on from here.
    if (description.missionKind == 1) {
        HandleBuildEndScript();
        return;
    }
    MissionRound const* round = currentRoundInfo();
    // A round with building alone ends here; one with both phases goes on to its flight under the
    // same currentRound.
    if (!round || !round->flightPhase) {
        RoundEnd();
        return;
    }
    if (Game* game = GetZUDeze())
        game->StartFlightPhase();
    phase = 1;
}

void MissionHandler::HandleFlightInit()
{
    HandleMissionInit();
    HandleRoundInit();
    if (GameSession* session = GetZUDezeSession()) {
        AdventureCardManager& cards = session->adventureCardManager;
        // The piles are turned into the flight deck before the additional deck is made. Without
        // piles that first step is left out.
        if (!cards.piles.empty())
            cards.ConvertPilesToFlightDeck();
        cards.CreateAdditionalDeckForFlight();
        MissionRound const* round = currentRoundInfo();
        // A round without building never went through HandleBuildInit, so its players are put into
        // the flying state here.
        if (round && !round->buildPhase)
            setPlayersState(*session, Player::Flying);
    }
    if (description.missionKind == 1)
        ProcessScript();
}

void MissionHandler::FinishFlight()
{
    Ptr<MissionHandler> keep(this);
    // A script mission's script moves on from here.
    if (description.missionKind == 1) {
        // Despite its name this also serves the end of a flight: it lets the script run on.
        HandleBuildEndScript();
        return;
    }
    // Has to come before RoundEnd, which asks the session whether the last mission was won before
    // it goes on to another round.
    HandleSingleplayerChallengeMissionResolution();
    RoundEnd();
}

// With three rounds and currentRound 1, 1 + 1 < 3 holds and round 2 starts; at its end 2 + 1 < 3
// fails and the mission finishes. A lost challenge finishes at once, whatever rounds remain.
void MissionHandler::RoundEnd()
{
    Ptr<MissionHandler> keep(this);
    if (IsNextRoundAvailable()) {
        ++currentRound;
        NewRound();
        return;
    }
    RemoveAutoSaveFile();
    if (Game* game = GetZUDeze())
        game->FinishMission();
}

bool MissionHandler::IsNextRoundAvailable() const
{
    // One is added on the left because size() - 1 would wrap around to a huge number for an empty
    // list.
    return !isLostChallenge() && currentRound + 1 < description.rounds.size();
}

// Keeps the rounds up to and including the current one, so the next RoundEnd finishes the mission:
// at currentRound 0 of three, one round is left.
void MissionHandler::RemoveRemainingRounds()
{
    if (currentRound + 1 < description.rounds.size())
        description.rounds.resize(static_cast<size_t>(currentRound + 1));
}

// ---- Script missions ------------------------------------------------------------------------

void MissionHandler::ProcessScript()
{
    Game* const game = GetZUDeze();
    if (!game || !game->campaignScript || !game->campaignScriptHandler)
        return;
    // The script goes on from where the phase stopped it, as far as the handler lets it; a
    // phase command's stop holds until one of the phase's own moments lets it go on, so a
    // scene's set-up that only asks does not run the flight's end before its scores.
    CampaignScriptHandler& handler = *game->campaignScriptHandler;
    handler.SetScriptAbleToProcess(true);
    int steps = 0;
    // Each step may stop the script, through either flag, or take the campaign script away, so all
    // of it is tested again before the next step.
    while (scriptProcessing && handler.IsScriptAbleToProcces() && game->campaignScript &&
           game->campaignScript->ProcessScript()) {
        if (++steps >= CampaignScript::kMaxStepsAtOnce) {
            S3E_TRACE("GAME", "Mission \"%s\": the script ran %d steps without a wait; the rest runs with the frames",
                      description.name.c_str(), steps);
            // scriptProcessing stays true here, so a later call carries on from the same place.
            return;
        }
    }
}

void MissionHandler::HandleBuildEndScript()
{
    if (description.missionKind != 1)
        return;
    // Undoes the stop made by StopScripProcessing when the phase began; without it the loop in
    // ProcessScript would not take a step.
    scriptProcessing = true;
    ProcessScript();
}

void MissionHandler::StartBuild()
{
    StopScripProcessing();
    phase = 0;
}

void MissionHandler::StartFlight()
{
    StopScripProcessing();
}

void MissionHandler::StopScripProcessing()
{
    // This flag is the one that holds: ProcessScript switches the handler's own flag back on at
    // each call, but leaves this one alone.
    scriptProcessing = false;
    // The script waits for the phase's next moment, which lets it go on.
    Game* const game = GetZUDeze();
    if (game && game->campaignScriptHandler)
        game->campaignScriptHandler->SetScriptAbleToProcess(false);
}

// A script mission keeps its round in the first place, and each new one overwrites it, so the list
// does not grow and currentRoundInfo finds it while currentRound is 0.
void MissionHandler::SetScriptRoundInfo(const MissionRound& round)
{
    if (description.rounds.empty())
        description.rounds.push_back(round);
    else
        description.rounds.front() = round;
}

// ---- Queries --------------------------------------------------------------------------------

ShipPlan::Type MissionHandler::GetCurrentShipType() const
{
    // The script's own choice counts here, even when a round set by SetScriptRoundInfo names
    // another class.
    if (description.missionKind == 1)
        return scriptShipType;
    if (description.missionKind != 0)
        return ShipPlan::TypeUnknown;
    MissionRound const* round = currentRoundInfo();
    return round ? round->shipPlanType : ShipPlan::TypeUnknown;
}

// Starts from 158 and takes away more for each seat short of four. Two players in round 1 give d =
// 2: in real time 12 * 2 + 56 = 80 go and 78 remain, turn-based 8 * 2 + 40 = 56 go and 102 remain.
// A ship type outside rounds 1 to 3 removes nothing.
int MissionHandler::GetPartsCount() const
{
    GameSession const* session = GetZUDezeSession();
    int const d = 4 - (session ? session->GetPlayersCount() : 0);
    bool const turnBased = description.gameType == MissionDescriptionTypes::TurnBased;
    int removed = 0;
    switch (GameSession::GetRound(GetCurrentShipType())) {
    case 1:
        removed = turnBased ? 8 * d + 40 : 12 * d + 56;
        break;
    case 2:
        removed = turnBased ? 12 * d + 20 : 18 * d + 32;
        break;
    case 3:
        removed = turnBased ? 16 * d : 24 * d + 8;
        break;
    default:
        break;
    }
    return 158 - removed;
}

bool MissionHandler::IsTimerShown() const
{
    return description.isOnline && !description.isPassAndPlay;
}

// ---- Autosave and seeds ---------------------------------------------------------------------

Kiln::String MissionHandler::GetAutoSaveName() const
{
    // The order decides, as several flags can be set at once: an online mission played as pass and
    // play is saved as "autosavepap". A challenge of another expansion falls through to the names
    // below.
    if (missionMode == 1)
        return Kiln::String("autosavecampaign");
    if (description.isSingleplayerChallenge && description.challengeMission.expansion == ExpansionsSettings::VoidRelics)
        return ExpansionsSettings::CreateInstance()->GetExpansionAutosaveName(ExpansionsSettings::VoidRelics);
    if (description.isPassAndPlay)
        return Kiln::String("autosavepap");
    if (description.isTutorial)
        return Kiln::String("autosavetut");
    if (description.isOnline)
        return Kiln::String("autosaveonline");
    return Kiln::String("autosavecustom");
}

void MissionHandler::SetAutoSaveFile()
{
    GameSession* session = GetZUDezeSession();
    if (!session)
        return;
    TEV::EventSaver& saver = session->GetEventSaver();
    // For a tutorial the recording flag is left as it was; the name is set either way.
    if (!description.isTutorial)
        saver.recording = true;
    saver.name = GetAutoSaveName();
}

void MissionHandler::RemoveAutoSaveFile()
{
    // The campaign removes its own autosave.
    if (missionMode != 1) {
        if (description.isSingleplayerChallenge &&
            description.challengeMission.expansion == ExpansionsSettings::VoidRelics)
            RemoveVRAutoSaveFile();
        else
            deleteSave(GetAutoSaveName());
    }
    // Done for a campaign mission too, though its files are kept above: nothing more is recorded
    // once the mission is over.
    if (GameSession* session = GetZUDezeSession())
        session->GetEventSaver().recording = false;
}

void MissionHandler::RemoveVRAutoSaveFile()
{
    deleteSave(ExpansionsSettings::CreateInstance()->GetExpansionAutosaveName(ExpansionsSettings::VoidRelics));
}

void MissionHandler::GenerateRandom()
{
    Kiln::BaseGame* game = Kiln::GetGame();
    if (!game)
        return;
    if (Game const* kq = GetZUDeze(); kq && kq->missionSeed) {
        // With a fixed seed both generators repeat from run to run. The one for looks starts one
        // higher, 42 beside 41, so the two do not give the same series.
        game->GetLooksRandom() = Kiln::Random(*kq->missionSeed + 1u);
        game->GetRandom() = Kiln::Random(*kq->missionSeed);
        return;
    }
    game->GetLooksRandom().Randomize();
    game->GetRandom().Randomize();
}

Kiln::SerializationResult MissionHandler::Serialize(Kiln::Serializer& s)
{
    // Goes through a local of fixed type, so currentRound keeps its old value when the read fails.
    // The phase follows the round, and both directions must keep that order.
    unsigned long long round = currentRound;
    if (Kiln::SerializationResult r = s.formatter->Transfer(round, s.writing))
        return r;
    currentRound = round;
    return s.formatter->Transfer(phase, s.writing);
}

}  // namespace KQ
