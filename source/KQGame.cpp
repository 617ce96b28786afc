/*
 * Holds the running game together: init loads settings, texts, profiles and data, update drives
 * the campaign script frame by frame, and changeScene swaps the screens. A mission lives in
 * missionHandler from its start until MissionQuitCleanUp drops it along with the session, after
 * which GoToLastUsedScene picks the next screen from returnScene or lastUsedMode. The campaign's
 * world is kept apart from the mission, is dropped on a change of profile or language, and is read
 * again from its autosave. Server messages come in through ProcessNetMessage and the Process
 * handlers, which update files, popups and open scenes. Order counts in init and in the clean-ups,
 * because later steps use what earlier ones set up or read what the next ones release.
 */
#include "KQGame.h"

#include "KQAchievements.h"
#include "KQBuildEvents.h"
#include "KQCampaignScene.h"
#include "KQCampaignScript.h"
#include "KQScriptMissionDecisions.h"
#include "KQCampaignScriptHandler.h"
#include "KQCampaignStructure.h"
#include "KQCreateComponentsScene.h"
#include "KQMessageWindowScene.h"
#include "KQUpdateProfileScene.h"
#include "KQExpansionsSettings.h"
#include "KQFlightScene.h"
#include "KQFriendList.h"
#include "KQGameEvents.h"
#include "KQGameStartMenuScene.h"
#include "KQGameSession.h"
#include "KQIntroScene.h"
#include "KQIphoneXHelper.h"
#include "KQLoadingScene.h"
#include "KQMainMenuScene.h"
#include "KQMissionHandler.h"
#include "KQMultiplayerLobbyV2.h"
#include "KQMultiplayerMissionInfo.h"
#include "KQOnlineMultiplayerHelp.h"
#include "KQOnlineProfileWindow.h"
#include "KQPauseScene.h"
#include "KQPlayer.h"
#include "KQProfiles.h"
#include "KQResolutionChangedDialog.h"
#include "KQShipBuildSceneBase.h"
#include "KQShipBuildSceneReal.h"
#include "KQShipBuildSceneTurn.h"
#include "KQShipPartType.h"
#include "KQSingleChallengeScene.h"
#include "KQSounds.h"

#include "TEV/TEVAchievements.h"
#include "TEV/TEVConsole.h"
#include "TEV/TEVEventSaver.h"
#include "TEV/TEVEventSession.h"
#include "TEV/TEVGameCenter.h"
#include "TEV/TEVGameServiceStubs.h"
#include "TEV/TEVGameStateLogger.h"
#include "TEV/TEVReconnectScene.h"
#include "TEV/TEVSavedGameSet.h"
#include "TEV/TEVScene.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVUIManager.h"
#include "TEV/TEVUIWindowScene.h"
#include "TEV/TEVChatCommunicationData.h"
#include "TEV/TEVLobbyData.h"
#include "TEV/TEVProfilesCloudData.h"
#include "TEV/TEVFriendList.h"
#include "TEV/TEVFriendScene.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVMoreGamesData.h"
#include "TEV/TEVOnlineProfileDetailsData.h"
#include "TEV/TEVUserRelationsBase.h"
#include "TEV/TEVUsersData.h"
#include "TEV/message/TEVNetMessages.h"
#include "TEV/message/account/TEVUserDataUpdateMsg.h"
#include "TEV/message/connect/TEVClientConnectedMsg.h"

#include "Kiln/KilnAppLanguage.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnConfigLoader.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnMusicManager.h"
#include "Kiln/KilnOptions.h"
#include "Kiln/KilnParticleEffectManager.h"
#include "Kiln/KilnResFontFT.h"
#include "Kiln/KilnResTexture.h"
#include "Kiln/Network/KilnHttpManager.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnOnlineAccount.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnSoundSystem.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/KilnVirtualScreen.h"

#include "IwDebug.h"
#include "s3eFile.h"
#include "s3eFirebase.h"

#include <imgui.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

namespace KQ {

const Kiln::ResourceGroup RG_SHIP("kq-ship");
const Kiln::ResourceGroup RG_ADVCARDS("kq-advcards");

namespace {
// The outline font that texts naming no font of their own are drawn in.
const char* const kDefaultFont = "#roboto";
// Written by ProcessUserOnlineGamesInfo from the server's answer and read back at the next start
// by loadUserOnlineGamesInfo, so both have to agree on the name and on the uncompressed binary
// form.
const char* const kOnlineGamesInfoFile = "userOnlineGamesInfoData.yaml";
// The game object made last, while it lives: the lookup below, asked in every frame, needs
// no type check for it (one reads the type tables and the runtime library's code, all out of
// the caches after the frame's sleep). Any thread may make or destroy a game.
std::atomic<Game*> lastGameMade{nullptr};
}  // namespace

// Makes the part types and the sounds where no instance exists yet and notes that in
// ownsTypeManager and ownsSounds. An instance somebody else made is used but not claimed, so the
// destructor leaves it alone.
Game::Game() : currentSceneClassName(TEV::Scene::CLASS_NAME), shipPlanHelper(new ShipPlanHelper)
{
    // Relaxed order is enough: GetZUDeze compares this pointer with the engine's current game
    // before using it, so nothing is reached through the stored value alone.
    lastGameMade.store(this, std::memory_order_relaxed);
    // Before anything can read a log or a packet: the types of every game event.
    if (KQGEvent::RegisterAllEvents())
        S3E_TRACE("GAME", "Game events: %d types registered", KQGEvent::kEventTypeCount);
    else
        S3E_TRACE("GAME", "Game events: a type was registered by another class first");
    if (!ShipPartTypeManager::GetIfAny()) {
        ShipPartTypeManager::CreateInstance();
        ownsTypeManager = true;
    }
    if (!Sounds::GetIfAny()) {
        Sounds::CreateInstance();
        ownsSounds = true;
    }
}

// Takes the game apart with GetZUDeze already answering null, so code called back during the
// teardown sees no game instead of a half-destroyed one. Callbacks that hold this object's address
// are unhooked before the members go.
Game::~Game()
{
    // First: whatever the teardown below releases finds no game any more.
    beingDestroyed = true;
    // compare_exchange_strong writes the value it found into its first argument when the
    // comparison fails, hence the local copy of this.
    Game* self = this;
    // Clears the shortcut just when it still names this game. If game A is destroyed after game B
    // was made, the shortcut holds B, the exchange fails and B stays findable.
    lastGameMade.compare_exchange_strong(self, nullptr, std::memory_order_relaxed);
    // Undoes the hook set in AddPlatformServices. The delegate holds this object's address, so a
    // sign-in reported after the destruction would otherwise call into freed memory.
    if (auto* gameCenter = GetGameSocialServices().Get<TEV::GameCenter>())
        gameCenter->authenticatedEvent -= fastdelegate::MakeDelegate(this, &Game::OnGCLogin);
    // The flag is set in init when the settings were created there; settings that existed before
    // are left to whoever made them.
    if (ownsExpansionsSettings)
        ExpansionsSettings::DestroyInstance();
    Kiln::GameStateLogger::DestroyInstance();
    // An answer still to come would find no game.
    if (newsCountRequest)
        Kiln::HttpManager::removeRequest(newsCountRequest);
    newsCountRequest = nullptr;
    // Released by hand and not left to the member destructors, which run after this body: the
    // script and its handler are let go while the part types and the sounds destroyed below still
    // exist.
    campaignScript = nullptr;
    campaignScriptHandler = nullptr;
    if (ownsTypeManager)
        ShipPartTypeManager::DestroyInstance();
    if (ownsSounds)
        Sounds::DestroyInstance();
}

// Made on first use. The game stays the owner, so the returned pointer is good until
// ReleaseOnlineMultiplayerHelp; ask again instead of storing it.
OnlineMultiplayerHelp* Game::GetOnlineMultiplayerHelp()
{
    if (!onlineMultiplayerHelp)
        onlineMultiplayerHelp = std::make_unique<OnlineMultiplayerHelp>();
    return onlineMultiplayerHelp.get();
}

// Lets the help object go without leaving a call to it behind in a message window that is still
// open. With no object, or with no open window, there is no link to cut.
void Game::ReleaseOnlineMultiplayerHelp()
{
    if (!onlineMultiplayerHelp)
        return;
    // A hint window still open keeps its link to the object let go: the link then only
    // closes the window.
    if (messageWindow && !messageWindowClosed) {
        // Delegates compare equal when they bind the same object and method, so this one finds the
        // window's entries for the object about to go. It has to be built while the object still
        // exists.
        auto const dontShow =
            fastdelegate::MakeDelegate(static_cast<TEV::OnlineMultiplayerHelp*>(onlineMultiplayerHelp.get()),
                                       &TEV::OnlineMultiplayerHelp::DoNotShowHints);
        // Entries are emptied in place, not erased, so the map keeps its ids while it is walked
        // and the window can still look up the button that was pressed.
        for (auto& [id, callback] : messageWindow->callbacks)
            if (callback == dontShow)
                callback.clear();
    }
    onlineMultiplayerHelp = nullptr;
}

// Answers null with no game, with a game in its destructor, and with a current game of another
// class. Callers test the result at each use and do not keep it.
Game* GetZUDeze()
{
    Kiln::BaseGame* game = Kiln::GetGame();
    if (!game || game->beingDestroyed)
        return nullptr;
    // The usual way out, without a type check. With two games alive and the older one current, the
    // pointers differ and the dynamic_cast below decides instead, so the shortcut affects speed
    // and not the answer.
    if (Game* last = lastGameMade.load(std::memory_order_relaxed); last && game == last)
        return last;
    return dynamic_cast<Game*>(game);
}

namespace {

// With no game or no mission the answer is -1, which matches neither type. IsTurnBasedMission and
// IsRealTimeMission are then both false, so one must not be used as the negation of the other.
int32_t runningGameType()
{
    Game const* game = GetZUDeze();
    return game && game->missionHandler ? game->missionHandler->description.gameType : -1;
}

}  // namespace

bool IsTurnBasedMission()
{
    return runningGameType() == 1;
}

bool IsRealTimeMission()
{
    return runningGameType() == 0;
}

// Two separate reasons give true: the given session is still loading, or the game runs unattended.
// A null session does not count as loading, so the answer then rests on the unattended flag.
bool TapWaitGoesOn(const TEV::EventSession* session)
{
    if (session && session->IsLoading())
        return true;
    Game const* game = GetZUDeze();
    return game && game->unattended;
}

// The pointer reaches data through the current missionHandler. Starting, restarting or quitting a
// mission replaces or clears that handler, so fetch the description again afterwards instead of
// keeping the pointer.
const MissionDescription* GetRunningMissionDescription()
{
    Game const* game = GetZUDeze();
    return game && game->missionHandler ? &game->missionHandler->GetMissionDescription() : nullptr;
}

namespace {

void clearParticleEffects()
{
    if (Kiln::ParticleEffectManager* effects = Kiln::Singleton<Kiln::ParticleEffectManager>::GetIfAny())
        effects->Clear();
}

}  // namespace

// Looks through the rounds and fails at the first one that has a build phase but no catalogue plan
// of its class. With plans for classes 1 and 2 and rounds of classes 1, 2 and 3, the loop stops at
// index 2 and returns false; if that third round had no build phase, it would be passed over and
// the mission accepted.
bool Game::HasPlansForItsRounds(const MissionDescription& description)
{
    // Campaign missions take their class from the script; without a catalogue read yet no
    // class is known to lack a plan.
    if (description.missionKind != 0 || !shipPlanHelper || shipPlanHelper->infos.empty())
        return true;
    for (size_t i = 0; i < description.rounds.size(); ++i) {
        MissionRound const& round = description.rounds[i];
        if (!round.buildPhase)
            continue;
        bool const planned =
            std::any_of(shipPlanHelper->infos.begin(), shipPlanHelper->infos.end(),
                        [&round](ShipPlanInfo const& info) { return info.type == round.shipPlanType; });
        if (!planned) {
            S3E_TRACE("GAME",
                      "Mission \"%s\": round %d builds ships of class %d, for which \"ships/\" holds no plan; the "
                      "mission does not start",
                      description.name.c_str(), int(i), int(round.shipPlanType));
            return false;
        }
    }
    return true;
}

// Starts a new mission, or goes back to the last used scene through QuitMission when a round could
// not be built for. The caller gets no result, so a refusal shows just in the trace and in the
// scene change.
void Game::RunMission(const MissionDescription& description)
{
    // A round no ship can be built for would wait at the plan choice for ever.
    if (!HasPlansForItsRounds(description)) {
        QuitMission();
        return;
    }
    missionHandler = new MissionHandler(description);
    // A second reference held across the call. If the mission ends while RunMission is still
    // running, missionHandler is cleared, and without this one the handler would be destroyed
    // inside its own method.
    Ptr<MissionHandler> running = missionHandler;
    running->RunMission(false);
}

// The same path as RunMission with the handler's flag set to true, the value
// RestartGameSinglePlayer and LoadGameSinglePlayer pass as well.
void Game::LoadGame(const MissionDescription& description)
{
    if (!HasPlansForItsRounds(description)) {
        QuitMission();
        return;
    }
    missionHandler = new MissionHandler(description);
    Ptr<MissionHandler> running = missionHandler;
    running->RunMission(true);
}

// RealTime alone gets the real-time scene; any other type falls to the turn-based one. Effects are
// cleared first so that none left from the scene before is drawn over the new one.
void Game::StartBuildPhase(MissionDescriptionTypes::GameType type)
{
    clearParticleEffects();
    if (type == MissionDescriptionTypes::RealTime)
        changeScene(Ptr<Kiln::BaseScene>(new ShipBuildSceneReal));
    else
        changeScene(Ptr<Kiln::BaseScene>(new ShipBuildSceneTurn));
}

void Game::StartFlightPhase()
{
    clearParticleEffects();
    changeScene(Ptr<Kiln::BaseScene>(new FlightScene));
}

// Settles credits and the summary while the session and the mission handler still exist, because
// MissionQuitCleanUp drops both. With a campaign loaded the local player's credits are paid in
// even if the mission is not a campaign one, but a summary is kept just for a campaign mission.
void Game::FinishMission()
{
    missionSummary.reset();
    GameSession* session = GetZUDezeSession();
    Ptr<Kiln::Player> const seat = session ? session->GetThisPlayer() : nullptr;
    // Null when there is no session, no seat, or a seat of another player class. The summary then
    // keeps its defaults for seat, ships and place, and nothing is paid in for scores.
    auto* local = dynamic_cast<Player*>(seat.Get());
    if (campaignStructure) {
        CampaignMissionSummary summary;
        // The script's rewards were paid as the mission ended: the change counts from its start.
        summary.creditsBefore = missionStartCredits.value_or(campaignStructure->credits);
        if (local) {
            summary.scoresCredits = local->SumTotalCredits();
            campaignStructure->SetCredits(campaignStructure->credits + summary.scoresCredits);
            summary.seated = true;
            summary.ships = session->GetPlayersCount();
            // The count is tested before the last score is asked for. Positions start at 0 and
            // places at 1, so position 0 is shown as place 1; a player who gave up the last flight
            // keeps the default place.
            if (local->GetNumberOfScoredFlights() > 0 && !local->GetLastScore().gaveUp)
                summary.place = local->GetLastScore().position + 1;
        }
        // Worked through: the mission starts at 10 credits, the script pays 5 on the way and the
        // scores are worth 7. Before is 10, the stored credits go from 15 to 22, won is 22 - 10 =
        // 12, and the rewards are 12 - 7 = 5.
        summary.creditsAfter = campaignStructure->credits;
        summary.creditsWon = summary.creditsAfter - summary.creditsBefore;
        summary.rewardCredits = summary.creditsWon - summary.scoresCredits;
        summary.won = missionWon;
        if (missionHandler && missionHandler->GetMissionDescription().isCampaignMission) {
            MissionDescription const& mission = missionHandler->GetMissionDescription();
            summary.mission = CampaignPathStructure::GetMissionName(mission.campaignPathName);
            // The arrival is named when the map's current node differs from the station the
            // mission set out from. A mission that ends where it began leaves arrivedAt empty.
            CampaignNodeStructure const* here = campaignStructure->currNode.Get();
            if (here && here->name != mission.campaignStartStation)
                summary.arrivedAt = here->caption;
            missionSummary = summary;
        }
    }
    // Cleared so that the next mission cannot count its winnings from this one's start.
    missionStartCredits.reset();
    MissionQuitCleanUp();
    // Comes after missionSummary is set, so the scene shown next can read it, and after the
    // clean-up, so that scene finds neither the old session nor the old handler.
    GoToLastUsedScene();
    if (campaignScriptHandler)
        campaignScriptHandler->SetScriptAbleToProcess(false);
}

// Leaves a mission without paying credits or making a summary, unlike FinishMission. It is also
// the way back for a mission that RunMission or LoadGame refuses to start.
void Game::QuitMission()
{
    MissionQuitCleanUp();
    GoToLastUsedScene();
}

void Game::RestartGameSinglePlayer()
{
    if (!missionHandler)
        return;
    // The new handler copies the description out of the old one before missionHandler is
    // overwritten, since that assignment may free the old handler and its description with it.
    Ptr<MissionHandler> running = new MissionHandler(missionHandler->GetMissionDescription());
    missionHandler = running;
    running->RemoveAutoSaveFile();
    // The campaign goes back to where it was when the mission started. The journal of the
    // mission's decisions stays, undone to the start: the restarted mission replays the
    // answers it reaches again, and its first new decision drops the rest.
    if (running->missionMode == 1) {
        // Undone first, so the autosave names none of the answers the restart may drop.
        if (campaignScriptHandler)
            campaignScriptHandler->RestartMission();
        // Puts the campaign's world back from its autosave before the mission runs again, so
        // credits and position won in the abandoned attempt do not carry over.
        LoadCampaign(Kiln::String("autosavecampaign"));
    }
    running->RunMission(true);
}

// The part shared by finishing, quitting and returning to the menu. It tests each object before
// use, so it may also be called when no mission or session exists, as a refused start does.
void Game::MissionQuitCleanUp()
{
    if (Kiln::NetClient* client = GetNetClient())
        client->SetLastSessionEventID(-1);
    clearParticleEffects();
    // From here on the mission's description and mode are gone. Callers that need them, such as
    // CleanMission, read them before this call.
    missionHandler = nullptr;
    if (friendList)
        friendList->DisableInGameChat();
    if (campaignScriptHandler)
        campaignScriptHandler->SetScriptAbleToProcess(false);
    if (GameSession* session = GetZUDezeSession()) {
        // Keeps the session alive through its own clean-up and through changeGameSession, which
        // takes the game's reference away.
        Ptr<GameSession> keep(session);
        keep->QuitMissionCleanUp();
        changeGameSession(nullptr, true);
    }
    // Removes tmp/ship0.ship to tmp/ship4.ship, so the next mission cannot pick up ships of this
    // one. The existence test avoids a failing delete for a file that was not written.
    for (int n = 0; n < 5; ++n) {
        Kiln::String const ship = Kiln::String::Format("tmp/ship%d.ship", n);
        if (s3eFileCheckExists(ship.c_str()))
            s3eFileDelete(ship.c_str());
    }
}

// Clears the mission and, when the player was on the campaign map or in a campaign mission, the
// campaign's world too. CleanAll does the same but drops the world in any case.
void Game::CleanMission()
{
    // Left from the campaign map or from a campaign mission, the campaign's world goes: its
    // autosave keeps it.
    Kiln::BaseScene const* scene = getCurrentScene().Get();
    // Worked out ahead of the clean-up because MissionQuitCleanUp clears missionHandler, after
    // which missionMode could no longer be read. The scene counts as well, since on the map there
    // may be no handler.
    bool const campaign =
        (scene && scene->Is(CampaignScene::CLASS_NAME)) || (missionHandler && missionHandler->missionMode == 1);
    // A tutorial's world goes whatever its mission mode. For a tutorial in campaign mode
    // RemoveCampaignStructure runs here and again at the end, so it has to cope with there being
    // nothing left to remove.
    if (missionHandler && missionHandler->description.isTutorial)
        RemoveCampaignStructure();
    MissionQuitCleanUp();
    if (campaignScriptHandler)
        campaignScriptHandler->SetMissionStarted(false);
    if (campaignScript)
        campaignScript->Clean();
    if (campaign)
        RemoveCampaignStructure();
}

// Drops the session and the effects but keeps missionHandler, so the mission can go on with a new
// session. MissionQuitCleanUp is the one that ends the mission as well.
void Game::RemoveOldMisionData()
{
    clearParticleEffects();
    if (GameSession* session = GetZUDezeSession()) {
        Ptr<GameSession> keep(session);
        keep->CleanUp();
        changeGameSession(nullptr, true);
    }
}

// CLEAN_UP_PARTICLES clears the effects and stops there; a different setting takes the session
// away too.
void Game::CleanUp(int setting)
{
    if (setting == CLEAN_UP_PARTICLES) {
        clearParticleEffects();
        return;
    }
    RemoveOldMisionData();
}

// Ends with an emptied session in place either way: the current one is emptied and kept, or a new
// one is installed. Contrast RemoveOldMisionData, which leaves none.
void Game::CleanGameSession()
{
    if (GameSession* session = GetZUDezeSession())
        session->CleanUp();
    else
        changeGameSession(Ptr<Kiln::GameSession>(new GameSession), true);
}

// Does nothing without a session of the game's own class, so one has to be in place first, for
// instance through CleanGameSession. The true passed to CreateEventManager is the one difference
// from StartGameMultiPlayer, which passes false.
void Game::StartGame()
{
    if (GameSession* session = GetZUDezeSession()) {
        session->SetRegisteringComponents(true);
        session->CreateEventManager(true);
    }
}

void Game::StartGameMultiPlayer()
{
    if (GameSession* session = GetZUDezeSession()) {
        session->SetRegisteringComponents(true);
        session->CreateEventManager(false);
    }
}

// Turns the active profile into a record that CreatePlayer can build a player from. Without a
// profile the name, picture and colours stay at their defaults, and a tutorial names its single
// plan whether there is a profile or not.
PlayerStartInfo Game::GetThisPlayerStartInfo() const
{
    PlayerStartInfo record;
    if (Ptr<TEV::Profile> profile = GetActiveProfile()) {
        record.name = profile->name;
        record.avatarFile = profile->avatar;
        record.gender = int32_t(profile->gender);
        record.preferredColors = {int32_t(profile->GetFavouriteColor())};
    }
    if (missionHandler && missionHandler->GetMissionDescription().isTutorial)
        record.shipPlans = {Kiln::String("tutI")};
    return record;
}

// Builds a player from a record and hands the new object over to the caller, who has to take it
// into a reference. It also works without a session, where no colour counts as taken.
Player* Game::CreatePlayer(const PlayerStartInfo& record)
{
    Player* player = new Player;
    GameSession const* session = GetZUDezeSession();
    Kiln::Color const fallback = session ? session->GetAvailableColor() : Kiln::COLOR_RED;
    // Set before the preferences are tried, so the player has a colour even if none of them can be
    // met. With the preferences none, blue and green and blue already taken, the loop at the end
    // skips the first two, sets green over this fallback and stops.
    player->SetColor(fallback);
    player->SetAvatar(record.avatarFile);
    player->SetName(record.name);
    player->SetGender(Kiln::Gender(record.gender));
    if (!record.aiId.isEmpty())
        player->SetAI(record.aiId);
    player->local = true;
    // The tutorial comes first and ignores the record's own list. Outside it an empty list stands
    // for the plans I, II and III, so a record made by GetThisPlayerStartInfo for an ordinary
    // mission gets those three.
    if (missionHandler && missionHandler->GetMissionDescription().isTutorial) {
        player->AddAvailableShipPlan(Kiln::String("tutI"));
    } else if (record.shipPlans.empty()) {
        for (const char* plan : {"I", "II", "III"})
            player->AddAvailableShipPlan(Kiln::String(plan));
    } else {
        for (Kiln::String const& plan : record.shipPlans)
            player->AddAvailableShipPlan(plan);
    }
    // No colour is no preference: it would read as red, taken or not.
    for (int32_t preferred : record.preferredColors)
        if (preferred != Kiln::COLOR_NONE && (!session || session->IsColorAvailable(Kiln::Color(preferred)))) {
            player->SetColor(Kiln::Color(preferred));
            break;
        }
    return player;
}

// False with no mission, in a tutorial, and with a flight option other than fullControl, so a
// caller can ask at any moment without testing for a mission first.
bool Game::IsGiveUpEnabled() const
{
    if (!missionHandler)
        return false;
    MissionDescription const& description = missionHandler->GetMissionDescription();
    return !description.isTutorial && description.flightOption == MissionDescriptionTypes::fullControl;
}

// Walks the folder listing and deletes files whose names end in ".tmp". It is meant for start-up,
// before this run writes anything, since it cannot tell a leftover from a temporary file in use.
void RemoveStaleTemporaryFiles()
{
    // Every file of the documents folder, one drive-less path a line.
    std::string const files = Kiln::Utils::GetDirectoryFilesString("ram://").c_str();
    int removed = 0;
    for (size_t at = 0; at < files.size();) {
        size_t end = files.find('\n', at);
        // The last line may lack its newline. Taking the end of the text as the line's end then
        // puts the next start one past the size, which ends the loop.
        if (end == std::string::npos)
            end = files.size();
        std::string const path = files.substr(at, end - at);
        at = end + 1;
        size_t const slash = path.rfind('/');
        std::string const name = slash == std::string::npos ? path : path.substr(slash + 1);
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0 &&
            s3eFileDelete(("ram://" + path).c_str()) == S3E_RESULT_SUCCESS)
            ++removed;
    }
    if (removed > 0)
        S3E_TRACE("GAME", "Start-up: %d temporary file(s) left by an interrupted save removed", removed);
}

// ---- Start-up -----------------------------------------------------------------------------------

void Game::init()
{
    // Comes ahead of the base's init, so the temporary files found are left from an earlier run
    // and none of this run's own is deleted.
    RemoveStaleTemporaryFiles();
    TEV::Game::init();
    analytics.SetSink(TEV::Game::GetAnalytics());
    // One line says whether the bundle's configuration was found: an empty one leaves every
    // serializer on its oldest format and the saves without folders.
    if (const Kiln::Config* c = GetConfig()) {
        S3E_TRACE("GAME",
                  "Engine configuration: version %d, gameID %s, savePath \"%s\", campaignSavePath \"%s\", "
                  "crash reports %s, %d language(s)",
                  GetConfigVersion(), c->GetValueAsString("gameID").c_str(), c->GetValueAsString("savePath").c_str(),
                  c->GetValueAsString("campaignSavePath").c_str(), c->HasMap("crashReport") ? "on" : "off",
                  static_cast<int>(GetAppLanguages().GetLanguages().size()));
    } else {
        S3E_TRACE("GAME", "Engine configuration: none loaded");
    }
    SetReconnectInputBlock(true);
    // A session named by a tapped push notification is loaded once the server confirms us.
    RegisterNetMsgListener(TEV::ClientConnectedMsg::CLASS_NAME, this, Kiln::NetMessages::PRIORITY_NORMAL);
    TEV::GameStateLogger::GetInstance();
    // The check and the flag belong together: the destructor destroys the settings on
    // ownsExpansionsSettings alone.
    if (!ExpansionsSettings::GetIfAny()) {
        ExpansionsSettings::CreateInstance();
        ownsExpansionsSettings = true;
    }
    LoadFonts();
    // Has to exist before dropCrashedCampaignAutosave near the end of init, which gives up without
    // it.
    campaignScriptHandler = new CampaignScriptHandler;
    // The one account object of each other user, which the lobby, chat and friends share.
    if (!GetDataProvider(TEV::UsersData::CLASS_NAME))
        AddDataProvider(new TEV::UsersData);
    // The chat groups, then the lobby, which follows them; the game hears the lobby first.
    if (!GetDataProvider(TEV::ChatCommunicationData::CLASS_NAME))
        AddDataProvider(new TEV::ChatCommunicationData);
    if (!GetDataProvider(TEV::LobbyData::CLASS_NAME)) {
        Ptr<TEV::LobbyData> lobby = new TEV::LobbyData(true, true, nullptr);
        AddDataProvider(lobby.Get());
        // The lobby gets a weak link, so it does not keep the game alive and a destroyed game is
        // not called.
        lobby->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(this));
    }
    // Friends, friend requests and the ignore list, as the server answers them.
    if (!GetDataProvider(TEV::UserRelations::CLASS_NAME))
        AddDataProvider(new TEV::UserRelations);
    // The game's achievements, unless a test registered its own.
    if (!TEV::GetAchievements()) {
        Ptr<Achievements> achievements = new Achievements;
        // Read whether or not the trace has an output: a trace's arguments run only when it has.
        int const read = int(achievements->LoadStructureFromYaml(Kiln::String(TEV::Achievements::kStructureFile)));
        S3E_TRACE("GAME", "Achievements: %d read from the bundle", read);
        AddDataProvider(achievements.Get());
    }
    // Other users' profile details for the profile card, and the more-games list (which asks
    // at once).
    if (!GetDataProvider(Kiln::OnlineProfileDetailsData::CLASS_NAME))
        AddDataProvider(new Kiln::OnlineProfileDetailsData);
    if (!GetDataProvider(TEV::MoreGamesData::CLASS_NAME))
        AddDataProvider(new TEV::MoreGamesData);
    // Profile backups on the game server: these entries of a profile's folder are packed.
    if (!GetDataProvider(TEV::ProfilesCloudData::CLASS_NAME))
        AddDataProvider(new TEV::ProfilesCloudData(
            {Kiln::String("saves/"), Kiln::String("campaignSaves/"), Kiln::String("voidrel/"),
             Kiln::String("statCheck.txt"), Kiln::String("lobbymission.yaml"), Kiln::String("lobbysession.yaml"),
             Kiln::String("onlinehelp.yaml"), Kiln::String("customgamesetting.save"),
             Kiln::String("papgamesetting.save")}));

    // Chosen before texts or scripts are loaded, as both come in the current language.
    const Kiln::String language = ChooseStartLanguage();
    ChangeLanguage(language);
    // Covers the case where ChangeLanguage returned early because the language was current and its
    // tables were loaded: the choice is saved in the options even then.
    if (Kiln::Options* stored = GetOptions())
        stored->SetLanguage(language, true);
    // The services are added before SignIn below, so the sign-in finds them and OnGCLogin is
    // already hooked to the event.
    AddPlatformServices(Kiln::Utils::getDeviceType());
    // The first run offers the sign-in; later runs sign in again while the player stayed in.
    GetGameSocialServices().SignIn();

    loadShipPlans();
    loadOpponents();
    // The file is optional: without it chatMessageImages stays null and the start goes on, so
    // users of it have to test for null.
    chatMessageImages = Kiln::File::fileExists("chatMsgImages.yaml") ? Kiln::Config::LoadFromYaml("chatMsgImages.yaml")
                                                                     : Ptr<Kiln::Config>();
    if (!chatMessageImages)
        S3E_TRACE("GAME", "Chat message images: \"chatMsgImages.yaml\" is missing");

    SetReconnectSceneSetting();
    SetLoadingScene(new LoadingScene);

    // Holds the opposite of the check: true means that progress cannot be kept. It is settled
    // before the profiles are loaded.
    documentsNotWritable = !checkDocumentsWritable();
    // Has to precede dropCrashedCampaignAutosave: the marker it looks for lies in the active
    // profile's folder, and without a profile the path shrinks to a bare "loadmissioncheck".
    loadProfiles();
    loadUserOnlineGamesInfo();
    loadTileTypes();
    // The language change above loaded them: this finds them loaded and does nothing.
    LoadCustomScripts();
    CreatePopupScene();
    if (Kiln::MusicManager* music = GetMusicManager())
        music->LoadPlayLists();
    LoadAdditionalMultiplayerMissionsLocalizationFiles();
    // Done before the first scene appears, so no screen can offer or load the autosave that
    // brought the previous run down.
    dropCrashedCampaignAutosave();
    StartFirstScene();
}

void Game::LoadAdditionalMultiplayerMissionsLocalizationFiles()
{
    // The table must exist before the downloaded files are added to it.
    Ptr<TEV::StringManager> missions = GetStringManager(Kiln::String("multiplayermissionStrings"));
    if (!missions) {
        S3E_TRACE("GAME", "Multiplayer missions: no string table; downloaded mission texts not loaded");
        return;
    }
    if (const int merged = missions->LoadDownloadedMissionTexts(GetCurrentLanguageAsString()))
        S3E_TRACE("GAME", "Multiplayer missions: %d downloaded text file(s) loaded", merged);
}

// Both signs are needed. A crash elsewhere finds no marker, and a marker without a crash means the
// run ended in another way; in both cases the autosave stays. SetCampaignMissionLoadCheck writes
// the marker and ClearCampaignMissionLoadCheck takes it away, so it remains when a run dies in
// between.
void Game::dropCrashedCampaignAutosave()
{
    if (!DidCrashBefore() || !WasMissionLoaded() || !campaignScriptHandler)
        return;
    S3E_TRACE("GAME", "Start-up: the previous run crashed while a campaign mission loaded; its autosave is removed");
    campaignScriptHandler->RemoveCampaignAutoSaveFile(true);
}

// Without a resource manager no font is loaded, yet the default font's name is still set if there
// is a UI manager. The two parts do not depend on each other.
void Game::LoadFonts()
{
    Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny();
    if (resources) {
        // What is added from here on is filed in the permanent group, so the fonts are not dropped
        // with a scene's resources. The group is set back at the end, or later resources would
        // join it too.
        resources->SetCurrentGroup(Kiln::RG_PERMANENT);
        resources->GetFontBM("fonts/roboto_shadow.fnt");
        resources->GetFontBM("fonts/amorpheus.fnt");
        // Held here: a font of that name that is there already keeps its place, and this one
        // goes again.
        Ptr<Kiln::ResFontFT> italic = Kiln::ResFontFT::Create("roboto_italic", false);
        resources->Add(italic->AddFont("fonts/Roboto-Italic.ttf", 64, -12));
        Ptr<Kiln::ResFontFT> medium = Kiln::ResFontFT::Create("roboto", false);
        resources->Add(medium->AddFont("fonts/Roboto_Medium.ttf", 64, -14));
        resources->SetCurrentGroup(Kiln::RG_DEFAULT);
    }
    if (TEV::UIManager* manager = TEV::UIManager::Get())
        manager->defaultFont = kDefaultFont;
}

// Creates the profile list and fills it from its file. A missing file is a normal first start and
// leaves an empty list.
void Game::loadProfiles()
{
    Ptr<TEV::Profiles> list = new Profiles;
    // The list is registered before it is loaded, so GetProfiles answers with a list even when the
    // early return below is taken.
    SetProfiles(list);
    if (!Kiln::ConfigLoader::FileExist(TEV::Profiles::kListPath, "")) {
        S3E_TRACE("GAME", "Profiles: \"%s\" is missing: no profile yet", TEV::Profiles::kListPath);
        return;
    }
    list->LoadProfilesFromMemory();
    // The options take over the active profile's handedness, because the setting belongs to the
    // player and the options may still hold that of another one. SetActiveProfileRightHand keeps
    // the two in step later.
    if (Ptr<TEV::Profile> active = list->GetActiveProfile())
        if (Kiln::Options* stored = GetOptions())
            stored->SetRightHanded(active->isRightHanded, true);
}

// Finds out by writing one byte whether the documents folder takes files. The probe's name ends in
// ".tmp", so RemoveStaleTemporaryFiles clears it away if a start was cut off before the delete.
bool Game::checkDocumentsWritable()
{
    static const char kProbe[] = "ram://writecheck.tmp";
    s3eFile* probe = s3eFileOpen(kProbe, "wb");
    // The flush is part of the test: a write may succeed into a buffer and fail when it reaches a
    // full or read-only disk. The conditions run in order, so a probe that did not open is not
    // written to.
    const bool written = probe && s3eFileWrite("x", 1, 1, probe) == 1 && s3eFileFlush(probe) == S3E_RESULT_SUCCESS;
    // Closed and deleted even when the write failed, since opening alone may have created the
    // file.
    if (probe) {
        s3eFileClose(probe);
        s3eFileDelete(kProbe);
    }
    if (!written) {
        // Asked for its side effect: reading the error clears it, so a later file call is not
        // blamed for this failure.
        s3eFileGetError();
        const char* folder = s3eFileGetDrivePrefix(S3E_FILE_DRIVE_RAM);
        S3E_TRACE("GAME", "Documents: the folder \"%s\" cannot be written: progress will not be kept",
                  folder ? folder : "");
    }
    return written;
}

// Reads back the last known state of the online games, so the badge is right before the server has
// answered. A missing or damaged file just means no state.
void Game::loadUserOnlineGamesInfo()
{
    if (!Kiln::File::fileExists(kOnlineGamesInfoFile)) {
        S3E_TRACE("GAME", "Online games: \"%s\" is missing", kOnlineGamesInfoFile);
        return;
    }
    // Written in the binary form whatever its name says.
    Ptr<Kiln::Config> info = Kiln::Config::LoadFromBinaryFile(kOnlineGamesInfoFile, Kiln::Config::COMPRESSION_NONE);
    if (!info || !info->IsMap()) {
        S3E_TRACE("GAME", "Online games: \"%s\" is damaged: deleted", kOnlineGamesInfoFile);
        // Deleted so that later starts do not trip over the same file; the next answer from the
        // server writes a new one.
        Kiln::File::fileDelete(kOnlineGamesInfoFile);
        return;
    }
    userOnlineGamesInfo = info;
    // A stored count of 0 clears the badge, while a file without the key leaves the badge as it
    // stands.
    if (info->HasKey("on_turn_count"))
        s3eFirebaseSetBadgeNumber(info->GetValueAsInt("on_turn_count", 0));
}

void Game::StartFirstScene()
{
    if (friendsEnabled) {
        if (!friendList) {
            // Its window is built now, so that its listeners hear the server from the start,
            // but shown only when the player opens it: its pictures wait for their first draw
            // (they were a quarter of the start's work, before the first frame).
            Kiln::ResTexture::DeferScope deferred;
            friendList = new FriendList(false);
        }
        InitProfileDetailSettings();
    }
    // The intro comes first with or without friends; it is given the main menu as the scene to go
    // on to.
    PlayIntro(false);
}

// Returns null when friends are switched off, when no list was built, or when such a scene is
// already open, so calling it twice adds no second button.
TEV::FriendScene* Game::AddFriendsScene(bool chatButton)
{
    if (!friendsEnabled || !friendList || GetSceneByHash(TEV::FriendScene::CLASS_NAME))
        return nullptr;
    // Bound to this function's scope: it ends when the function returns, after the scene has been
    // built and added.
    TEV::RegistrationPause pause;
    Ptr<TEV::FriendScene> scene =
        new TEV::FriendScene(Kiln::String(chatButton ? "Friendlist/chat_button.png" : "Friendlist/friendlist_icon.png"),
                             friendList.Get(), TEV::CORNER_BOTTOM_LEFT, false);
    // In the bottom-left corner, above the safe area of a notched screen.
    const bool notched = Kiln::Utils::IsIPhoneXLayout();
    // The notched sizes are the plain ones times 1.2: 149 gives 178.8 and 86 gives 103.2. Change
    // them together, or the button's shape differs between screens.
    const float width = notched ? 178.8f : 149.0f;
    const float height = notched ? 103.2f : 86.0f;
    TEV::UITextButton* button = scene->GetOpenButton();
    button->SetSize(width, height);
    const Kiln::VirtualScreen* screen = GetVirtualScreen();
    const float screenHeight = screen ? std::trunc(screen->GetVirtualHeight()) : 0.0f;
    // The position is that of the button's top edge. With a virtual height of 2048, a bottom
    // offset of 0 and a height of 86 it lies at 2048 - 0 - 86 = 1962, which puts the foot on the
    // screen's edge.
    scene->SetIconPos(5, screenHeight - IphoneXHelper::GetOffsetB() - height);
    scene->GetNoAccountDialog()->SetButtonSize(300, 100);
    AddScene(scene.Get());
    // The unseen counter on the button's upper right: at its foot it would hang off the
    // screen's bottom edge.
    scene->SetUnseenMsgsPosition(170, 20, 50, 50, Kiln::String("#roboto"));
    button->SetPadding(3, 55, 7, 0);
    button->SetTextColor(2, 191, 232, 255);
    // The scene list holds the scene after AddScene, so the plain pointer stays good when the
    // local reference goes, until the scene is removed.
    return scene.Get();
}

// Fills the settings that ShowProfileWindow passes to the profile windows it opens.
// StartFirstScene calls it when friends are enabled, after the language has been chosen, since the
// texts are copied in that language.
void Game::InitProfileDetailSettings()
{
    TEV::UIOnlineProfileWindow::Settings& s = profileWindowSettings;
    Ptr<TEV::StringManager> texts = GetStringManager(Kiln::String("gameStrings"));
    Ptr<TEV::StringManager> achievements = GetStringManager(Kiln::String("achievementsStrings"));
    // The tables stay in the game's cache until the language changes.
    s.stringManager = texts.Get();
    s.achievementsStringManager = achievements.Get();
    // The users cache words a user's status in the lobby's table.
    s.statusStringManager = GetStringManager(Kiln::String("lobbyStrings")).Get();
    s.addFriendText = CommonText("onlineprof_add_friend");
    s.removeFriendText = CommonText("onlineprof_remove_friend");
    s.ignoreText = CommonText("onlineprof_ignore");
    s.unignoreText = CommonText("onlineprof_unignore");
    s.detailsText = CommonText("onlineprof_details");
    s.friendsText = CommonText("onlineprof_friends");
    s.loadingText = CommonText("onlineprof_loading");
    s.achievementFrameImage = Kiln::String("common/ach_frame_common.png");
    // The window gets its pictures by calling back into the game through this delegate and the
    // next, both bound to this object, so it must not ask for one after the game is gone.
    s.avatarMaker =
        fastdelegate::FastDelegate1<Kiln::OnlineAccount*, Ptr<TEV::Component>>(this, &Game::CreateProfileAvatar);
    s.appIconMaker = fastdelegate::FastDelegate1<Kiln::TEVApp, Ptr<TEV::Component>>(this, &Game::CreateAppIcon);
}

Ptr<TEV::Component> Game::CreateAppIcon(Kiln::TEVApp app)
{
    return TEV::FriendList::CreateAppIcon(app);
}

Ptr<TEV::Component> Game::CreateProfileAvatar(Kiln::OnlineAccount* account)
{
    // The account's own picture when the bundle has it, else the default one.
    Kiln::String picture = account ? account->avatar : Kiln::String();
    if (picture.isEmpty() || !Kiln::File::fileExists(picture.c_str()))
        picture = Kiln::String(MainMenuScene::kDefaultAvatar);
    Ptr<TEV::Area> avatar = new TEV::Area(picture.c_str(), TEV::Area::BG_IMAGE);
    avatar->SetSize(256, 256);
    return Ptr<TEV::Component>(avatar.Get());
}

void Game::ShowProfileWindow(int userId)
{
    Ptr<OnlineProfileWindow> window = new OnlineProfileWindow(userId, profileWindowSettings);
    window->CreateComponents();
    window->removeOnClose = true;
    window->SetSize(1300, 1700);
    window->SetUnmovableAndCentered();
    window->SetBackdrop(100, 100, 100, 100, true);
    window->closeOnTap = true;
    window->InitProfile();
    AddScene(new TEV::UIWindowScene(window.Get(), false));
}

// Shown by the main menu alone. With another main scene nothing happens, and the analytics call
// comes after that test so that a dialog not shown is not counted.
void Game::ShowSyncDialog()
{
    Ptr<Kiln::BaseScene> main = GetMainScene();
    auto* menu = main ? dynamic_cast<MainMenuScene*>(main.Get()) : nullptr;
    if (!menu)
        return;
    analytics.SyncDialog();
    menu->ShowSyncDialog();
}

void Game::ShowSyncDialogYesCallback()
{
    analytics.SyncDialogAccept();
    Ptr<TEV::Profile> profile = GetActiveProfile();
    if (!profile)
        return;
    // Either answer sets linkAttempt, while linked is set by a yes alone. A refusal can thus be
    // told apart from a question not yet asked.
    profile->linked = true;
    profile->linkAttempt = true;
    if (Ptr<TEV::Profiles> all = GetProfiles())
        all->SaveProfilesToMemory();
    // An account kept offline (no consent yet) sends nothing to the server; setting the
    // profile's offline mode is what takes its account offline.
    const bool offline = !profile->onlineAccount || profile->offlineMode;
    if (TEV::Achievements* achievements = TEV::GetAchievements(); achievements && !offline)
        achievements->EnableSync();
}

// Records that the player was asked and leaves linked as it was. The profile is saved at once, so
// the answer outlasts a crash.
void Game::ShowSyncDialogNoCallback()
{
    analytics.SyncDialogRefuse();
    Ptr<TEV::Profile> profile = GetActiveProfile();
    if (!profile)
        return;
    profile->linkAttempt = true;
    if (Ptr<TEV::Profiles> all = GetProfiles())
        all->SaveProfilesToMemory();
}

// The video exists in two versions: CS gets its own and the other languages share the English one.
// Subtitles go by the language itself, so DE plays skeleton_p_EN.json with videos/introDE.sub, or
// without subtitles if that file is absent.
void Game::PlayIntro(bool replay)
{
    const Kiln::String language = GetCurrentLanguageAsString();
    VideoInfo video;
    video.file =
        language == "CS" ? Kiln::String("videos/skeleton_p_CS.json") : Kiln::String("videos/skeleton_p_EN.json");
    const Kiln::String subtitles = Kiln::String("videos/intro") + language + Kiln::String(".sub");
    if (Kiln::File::fileExists(subtitles.c_str()))
        video.subtitleFile = subtitles;
    else
        S3E_TRACE("GAME", "Intro: no subtitles \"%s\"", subtitles.c_str());
    std::deque<VideoInfo> videos{video};
    changeScene(Kiln::RefCountedPtr<Kiln::BaseScene>(
        new IntroScene(true, std::move(videos), Ptr<Kiln::BaseScene>(new MainMenuScene(1)), replay)));
}

// Chooses where a finished or abandoned game leads. A scene stored in returnScene wins; otherwise
// lastUsedMode decides, and modes without a case of their own end in the main menu.
void Game::GoToLastUsedScene()
{
    if (returnScene) {
        // Moved to a local and cleared before the change, so the stored scene is used once and the
        // next call decides by mode again.
        Ptr<Kiln::BaseScene> scene = returnScene;
        returnScene = nullptr;
        changeScene(scene);
        return;
    }
    Kiln::NetClient const* client = GetNetClient();
    // A game played after the intro goes back to the main menu, as mode 0 does.
    switch (lastUsedMode) {
    case MODE_CAMPAIGN:
        changeScene(Ptr<Kiln::BaseScene>(new CampaignScene));
        return;
    case MODE_ONLINE:
        // Without the server there is no lobby to show.
        if (client && client->IsConnected())
            changeScene(Ptr<Kiln::BaseScene>(new MultiplayerLobbyV2));
        else
            changeScene(Ptr<Kiln::BaseScene>(new MainMenuScene));
        return;
    case MODE_CUSTOM:
    case MODE_PASS_AND_PLAY:
        changeScene(Ptr<Kiln::BaseScene>(new GameStartMenuScene(lastUsedMode == MODE_PASS_AND_PLAY)));
        return;
    case MODE_CHALLENGES:
        changeScene(Ptr<Kiln::BaseScene>(new SingleChallengeScene));
        return;
    default:
        changeScene(Ptr<Kiln::BaseScene>(new MainMenuScene));
        return;
    }
}

// Leaves no trace of mission, script or campaign, which makes it right for going to the menu.
// Compare CleanMission, which keeps the campaign's world when the player was neither on the map
// nor in a campaign mission.
void Game::CleanAll()
{
    // The tutorial flag is read while the handler still exists; MissionQuitCleanUp on the next
    // step clears it.
    if (missionHandler && missionHandler->description.isTutorial)
        RemoveCampaignStructure();
    MissionQuitCleanUp();
    if (campaignScriptHandler)
        campaignScriptHandler->SetMissionStarted(false);
    if (campaignScript)
        campaignScript->Clean();
    // The campaign lives on in its autosave: a game played next never pays into it, and the
    // map reads it from the save again.
    RemoveCampaignStructure();
}

void Game::GoToMenu()
{
    CleanAll();
    changeScene(Kiln::RefCountedPtr<Kiln::BaseScene>(new MainMenuScene));
}

void Game::GoBackToSettingsChangeScene()
{
    CleanAll();
    if (Kiln::MusicManager* music = GetMusicManager())
        music->stop();
    // Settings changed during the intro (its language) play it again.
    if (lastUsedMode == MODE_INTRO && !returnScene) {
        PlayIntro(false);
        return;
    }
    // Sends the player to the main menu and not back into the mode whose data was just cleaned:
    // MODE_CAMPAIGN, for example, becomes MODE_MAIN_MENU. A returnScene still takes precedence
    // inside GoToLastUsedScene.
    if (lastUsedMode != MODE_INTRO)
        lastUsedMode = MODE_MAIN_MENU;
    GoToLastUsedScene();
}

// Tries the player's language, then English, and for each the documents folder before the bundle,
// so a downloaded manual replaces the built-in one. For DE the order is ram manual_de, rom
// manual_de, ram manual_en, rom manual_en. The result is empty when none exists.
Kiln::String Game::GetRuleBookPath() const
{
    Kiln::String stored = GetCurrentLanguageAsString();
    stored.toLower();
    const Kiln::String languages[2] = {stored, Kiln::String("en")};
    for (const Kiln::String& language : languages) {
        const Kiln::String candidate = Kiln::String("Manual/manual_") + language + Kiln::String("/index.html");
        const Kiln::String ram = Kiln::String("ram://") + candidate;
        if (Kiln::File::fileExists(ram.c_str()))
            return ram;
        const Kiln::String rom = Kiln::String("rom://") + candidate;
        // Whether there is a bundle drive is asked first, so a system without one is not searched
        // for the file.
        if (s3eFileGetInt(S3E_FILE_ROM_EXISTS) && Kiln::File::fileExists(rom.c_str()))
            return rom;
    }
    S3E_TRACE("GAME", "Rule book: no \"Manual/manual_%s/index.html\"", stored.c_str());
    return Kiln::String();
}

// ---- Frame --------------------------------------------------------------------------------------

bool Game::update(float ms)
{
    // OnDestroyWebView just raises the flag, because it is called by the web view scene itself.
    // Removing the scene here, in the next frame, keeps it from being destroyed in the middle of
    // its own callback.
    if (destroyWebViewRequest)
        DestroyWebView();
    // A message window closed by its own button is released only now.
    if (messageWindowClosed) {
        messageWindowClosed = false;
        messageWindow = nullptr;
    }
    updateCampaignScript();
    bool const result = TEV::Game::update(ms);
    // A trial the player cannot answer would only take his screen back: its dialog is up
    // for as long as it runs.
    MakeResolutionChangedDialogVisible(windowModeCountdown > 0);
    return result;
}

// Called in every frame with the wanted state, so it returns at once when the dialog already
// matches. The scene pointer doubles as the state: set means shown.
void Game::MakeResolutionChangedDialogVisible(bool visible)
{
    if (visible == bool(resolutionChangedScene))
        return;
    if (!visible) {
        // The member is cleared before CloseScene runs, so code called during the closing sees the
        // dialog as gone; the local reference keeps the scene alive until then.
        Ptr<TEV::UIWindowScene> const scene = resolutionChangedScene;
        resolutionChangedScene = nullptr;
        scene->CloseScene();
        return;
    }
    Ptr<ResolutionChangedDialog> dialog = new ResolutionChangedDialog;
    dialog->SetSize(1200, 800);
    dialog->SetUnmovableAndCentered();
    dialog->SetBackdrop(0, 0, 0, 225, true);
    dialog->SetConfirmHotkey(Kiln::String("confirm"));
    dialog->SetCancelHotkey(Kiln::String("cancel"));
    resolutionChangedScene = new TEV::UIWindowScene(dialog.Get(), false);
    AddScene(resolutionChangedScene.Get());
}

// Runs the campaign script as far as it will go in this frame, starts the entry script of a node
// just reached, and closes a started mission once the map is showing and the script is idle.
void Game::updateCampaignScript()
{
    if (!campaignScript || !campaignScriptHandler)
        return;
    // The script goes on after the player has answered; a question the map left before
    // asking is dropped.
    if (pendingCampaignRating >= 0) {
        if (currentSceneClassName == CampaignScene::CLASS_NAME)
            return;
        pendingCampaignRating = -1;
    }
    // Limits the work of one frame: at kScriptStepsPerFrame steps the function returns, so a
    // script that loops without waiting slows the game but does not freeze it. The node script and
    // the autosave below then wait for a later frame too.
    int steps = 0;
    bool ran = false;
    // Leave is asked again before each step, since a step can halt the script, for example by
    // ending a mission.
    while (campaignScriptHandler->IsScriptAbleToProcces() && campaignScript->ProcessScript()) {
        ran = true;
        if (++steps >= kScriptStepsPerFrame) {
            S3E_TRACE("GAME", "Campaign script: %d steps without a wait; the rest runs next frame", steps);
            return;
        }
        // A step may end the campaign.
        if (!campaignScript || !campaignScriptHandler)
            return;
    }
    if (!campaignScriptHandler->IsScriptAbleToProcces())
        return;
    // The entry script of the node the player reached runs once the script is idle; a name
    // no script has is dropped.
    if (!campaignScript->IsRunning() && campaignScriptHandler->IsNodeScriptPending()) {
        // The name is taken and the request cleared before RunItem, so a node script that queues
        // another one does not have its request wiped.
        const Kiln::String queued = campaignScriptHandler->GetNodeScript();
        campaignScriptHandler->ClearNodeScript();
        if (campaignScript->IsScriptNameValid(queued))
            campaignScript->RunItem(queued);
    }
    // Back on the map with nothing left to run, a started mission is over. A class's name is
    // one string, so its address tells the class (as Is does) without reading the text.
    if (campaignScript->IsRunning() || currentSceneClassName != CampaignScene::CLASS_NAME)
        return;
    // Reached on the map with an idle script alone, so a mission flagged as started must be over.
    // Resetting the flag makes this run once per mission.
    if (campaignScriptHandler->IsMissionStarted()) {
        campaignScriptHandler->SetMissionStarted(false);
        campaignScriptHandler->RemoveCampaignAutoSaveFile(true);
    }
    // Saves when at least one step ran in this frame, so an idle map does not write a file in
    // frame after frame. It stays after the removal above, which could otherwise take the fresh
    // save with it.
    if (ran && campaignStructure)
        SaveCampaign(Kiln::String("autosavecampaign"));
}

// Notes the class name of the scene being entered, which updateCampaignScript compares to know
// whether the map is showing. The sound options do not change the name, so opening them on the map
// still counts as being on the map; a null scene leaves it alone too.
void Game::changeScene(const Kiln::RefCountedPtr<Kiln::BaseScene>& scene)
{
    if (scene && std::strcmp(scene->GetTEVClassName(), "SoundOptionsScene") != 0)
        currentSceneClassName = scene->GetTEVClassName();
    // Called after the name is set, so code that runs during the change already reads the new one.
    TEV::Game::changeScene(scene);
}

// Stamps build-time events and passes the event to the session. A null event, or a game without an
// event session, makes the call do nothing, so an event sent between missions is lost without
// notice.
void Game::SendEvent(Kiln::RefCountedPtr<Kiln::BaseEvent> event, Kiln::PlayerID player)
{
    if (!event)
        return;
    // Only the real-time scene has an hourglass to read.
    if (auto* timed = dynamic_cast<EventBultTimeSync*>(event.Get()))
        if (ShipBuildSceneBase const* scene = ShipBuildSceneBase::GetCurrent())
            scene->StampBuildTime(*timed);
    // Last, because the stamp has to be in the event before the session takes it.
    if (auto* session = dynamic_cast<TEV::EventSession*>(getGameSession().Get()))
        session->SendEvent(event, player);
}

// ---- Data ---------------------------------------------------------------------------------------

void Game::LoadGameData()
{
    loadTileTypes();
    loadShipPlans();
    loadOpponents();
}

void Game::loadTileTypes()
{
    if (ShipPartTypeManager* types = ShipPartTypeManager::GetIfAny())
        types->LoadAllFromFile("parts/types.yaml");
}

void Game::loadOpponents()
{
    aiInfos.LoadAIInfos();
    if (aiInfos.opponents.empty())
        S3E_TRACE("GAME", "Opponents: none found in \"aiConfigs/default/\"");
}

// Builds the catalogue from nothing each time, so pointers into the earlier infos do not outlast a
// reload. An empty catalogue does not stop missions: HasPlansForItsRounds lets them through.
void Game::loadShipPlans()
{
    shipPlanHelper.reset(new ShipPlanHelper);
    shipPlanHelper->LoadShipPlansInfo();
    if (shipPlanHelper->infos.empty())
        S3E_TRACE("GAME", "Ship plans: none found in \"ships/\"");
}

// Asks for a complete set of part types, since a mission without them would have nothing to build
// from. No manager at all counts as incomplete.
bool Game::CanStartMission() const
{
    ShipPartTypeManager const* types = ShipPartTypeManager::GetIfAny();
    return types && types->IsComplete();
}

namespace {

// Reads a saved game's information file into description. The version of the running configuration
// is passed along, so a save can be judged against it.
bool readSavedGameInfo(const Kiln::String& name, int32_t version, MissionDescription& description, Kiln::String& why)
{
    Kiln::String const path = TEV::EventSaver::GetInfoFilePath(name);
    // Set beforehand for the missing file: the existence test then fails and ReadSessionInfo does
    // not run. When the file is there, ReadSessionInfo gets why to put its own reason in.
    why = "no information file";
    return s3eFileCheckExists(path.c_str()) &&
           GameSession::ReadSessionInfo(Kiln::Utils::LoadStreamFromFile(path, "rb").str(), version, description, why);
}

}  // namespace

// Answers whether a load would go through, without starting one. The information file is checked
// first, then the events file, of which just the outcome Refused counts against it. On false, why
// says what was wrong.
bool Game::CanContinueSavedGame(const Kiln::String& name, Kiln::String& why)
{
    // What the load will find: the set before a save cut short.
    TEV::SavedGameSet::PutBack(name);
    MissionDescription description;
    // The description read here is thrown away; CreateSessionFromFile reads it again when the game
    // is really loaded.
    return readSavedGameInfo(name, GetConfigVersion(), description, why) &&
           TEV::EventSaver::CheckEventsFile(name, why) != TEV::EventSaver::FileCheck::Refused;
}

// Copies the information and the events file next to themselves with ".damaged" added and leaves
// the originals in place. A file that does not exist is skipped, so half a save can be kept too.
void Game::KeepSavedGameFiles(const Kiln::String& name)
{
    for (Kiln::String const& file :
         {TEV::EventSaver::GetInfoFilePath(name), TEV::EventSaver::GetEventsFilePath(name)}) {
        if (!s3eFileCheckExists(file.c_str()))
            continue;
        Kiln::String kept = file;
        kept.Append(".damaged");
        Kiln::Utils::CopyFileTo(file.c_str(), kept.c_str());
    }
}

// Loads a saved game: reads its description, brings back the campaign it belongs to, starts the
// mission and returns a new session for the caller to install. On a refusal the notice has been
// shown already and the result is null, with the campaign and the mission handler untouched.
Ptr<TEV::EventSession> Game::CreateSessionFromFile(const Kiln::String& name)
{
    MissionDescription description;
    Kiln::String why;
    if (!readSavedGameInfo(name, GetConfigVersion(), description, why)) {
        S3E_TRACE("GAME", "Saved game %s not loaded: %s", name.c_str(), why.c_str());
        ShowSavedGameNotice(NOTICE_NOT_LOADED, name);
        return nullptr;
    }
    // A campaign mission's scripted answers replay from the journal saved beside it, in the
    // campaign saved with it.
    if (description.isCampaignMission && campaignScriptHandler) {
        // With no journal file this stays empty, and CampaignJournalFits decides whether the save
        // can do without one.
        Ptr<ScriptMissionDecisions> const decisions = new ScriptMissionDecisions;
        if (ScriptMissionDecisions::ExistSavedFile(name))
            decisions->Load(name);
        // Answers replayed into another world than they were given in, or fewer than the
        // save relies on, would take other branches than the saved moves did: the game is
        // not loaded, and the files stay for the player's next try.
        if (!CampaignJournalFits(name, *decisions, why)) {
            // A copy of the journal is put aside under ".bak". The original stays where it is, so
            // a later try reads the same answers.
            Kiln::String const journal = ScriptMissionDecisions::GetMissionDecisionFilePath(name);
            Kiln::String kept;
            if (Kiln::File::fileExists(journal.c_str())) {
                kept = journal + Kiln::String(".bak");
                Kiln::Utils::CopyFileTo(journal.c_str(), kept.c_str());
            }
            S3E_TRACE("GAME", "Saved game %s not loaded: %s%s", name.c_str(), why.c_str(),
                      kept.isEmpty() ? "" : Kiln::String::Format("; the journal kept as %s", kept.c_str()).c_str());
            ShowSavedGameNotice(NOTICE_NOT_LOADED, name);
            return nullptr;
        }
        // From here the order counts: the answers are handed over first, then the scripts that
        // will ask for them are loaded, and the campaign's world is read last, with its scripts in
        // place.
        campaignScriptHandler->AddScriptDesicions(decisions.Get());
        LoadCampaignScripts();
        LoadCustomScripts();
        LoadCampaign(name);
    }
    // Runs after LoadCampaign so that the credits noted as the mission's start are the saved
    // campaign's. The temporary reference holds the new handler until the statement ends, by which
    // time missionHandler has it.
    LoadGameSinglePlayer(Ptr<MissionHandler>(new MissionHandler(description)).Get());
    return Ptr<TEV::EventSession>(new GameSession);
}

// Takes over the handler and runs it as a loaded game. A null handler just clears the current
// mission.
void Game::LoadGameSinglePlayer(MissionHandler* handler)
{
    missionHandler = handler;
    if (!handler)
        return;
    Ptr<MissionHandler> running = missionHandler;
    if (running->missionMode == 1) {
        // updateCampaignScript relies on this flag to notice the mission's end once the map is
        // showing again.
        if (campaignScriptHandler)
            campaignScriptHandler->SetMissionStarted(true);
        // Makes GoToLastUsedScene return to the campaign map afterwards, whichever menu the load
        // came from.
        lastUsedMode = MODE_CAMPAIGN;
        if (campaignStructure)
            missionStartCredits = campaignStructure->credits;
    }
    running->RunMission(true);
}

// This and the three path functions after it hand EventSaver's answers on as std::string. The copy
// is made before the temporary Kiln::String is gone, so nothing points into it.
std::string Game::GetSaveFolderPath() const
{
    return TEV::EventSaver::GetSaveFolderPath().c_str();
}

std::string Game::GetInfoFilePath(const std::string& name) const
{
    return TEV::EventSaver::GetInfoFilePath(Kiln::String(name.c_str())).c_str();
}

std::string Game::GetEventsFilePath(const std::string& name) const
{
    return TEV::EventSaver::GetEventsFilePath(Kiln::String(name.c_str())).c_str();
}

std::string Game::GetFilePath(const std::string& name) const
{
    return TEV::EventSaver::GetFilePath(Kiln::String(name.c_str())).c_str();
}

namespace {

// Gives the path without an ending for the four autosave getters below. Without an active profile
// the result is empty, since the autosaves belong to a profile, so callers have to test for that
// before adding to it.
Kiln::String autosaveStem(const Game& game, const Kiln::String& name)
{
    return game.GetActiveProfile() ? TEV::EventSaver::GetFilePath(name) : Kiln::String();
}

}  // namespace

Kiln::String Game::GetCustomAutosavePath() const
{
    return autosaveStem(*this, Kiln::String("autosavecustom"));
}

Kiln::String Game::GetCampaignAutosavePath() const
{
    return autosaveStem(*this, Kiln::String("autosavecampaign"));
}

Kiln::String Game::GetVoidRelicsAutosavePath() const
{
    return autosaveStem(*this,
                        ExpansionsSettings::CreateInstance()->GetExpansionAutosaveName(ExpansionsSettings::VoidRelics));
}

Kiln::String Game::GetPaPAutosavePath() const
{
    return autosaveStem(*this, Kiln::String("autosavepap"));
}

// ---- Language and texts -------------------------------------------------------------------------

Kiln::String Game::ChooseStartLanguage() const
{
    // After the first run the stored language is kept. On the first run the device decides: SK is
    // given the Czech texts, DE stays DE, and a language outside the list, such as IT, ends as EN.
    // The check at the end applies to a stored language too, so one the bundle no longer offers
    // also becomes EN.
    Kiln::String language;
    if (Kiln::File::fileExists(IntroScene::kFirstRunMarker)) {
        language = GetCurrentLanguageAsString();
    } else {
        Kiln::String device = Kiln::Utils::GetDeviceLanguage();
        device.toUpper();
        if (device == "CS" || device == "SK")
            language = Kiln::String("CS");
        else if (device == "DE" || device == "RU" || device == "EN" || device == "ES" || device == "PL" ||
                 device == "FR")
            language = device;
    }
    // Only what the bundle offers: a language without tables would show raw keys.
    if (!GetAppLanguages().GetLanguages().count(language))
        language = Kiln::String("EN");
    return language;
}

// Switches the language and drops what was read in the old one: the string tables, the scripts and
// the campaign's world. The world has to be read from its save again afterwards.
void Game::ChangeLanguage(const Kiln::String& language)
{
    // Returning here keeps the scripts and the campaign's world, which a full pass would throw
    // away for nothing. The second test makes the first call at start-up go through even if the
    // language is already the stored one.
    if (language == GetCurrentLanguageAsString() && HasStringManagers())
        return;
    // Stored before anything is reloaded, because LoadCustomScripts and later table loads go by
    // the current language.
    if (Kiln::Options* stored = GetOptions())
        stored->SetLanguage(language, true);
    ClearStringManagers();
    RemoveScripts();
    // The campaign world was read with the old language's scripts.
    RemoveCampaignStructure();
    LoadCustomScripts();
}

// Loads one string table in the current language. A table name without a path prefix is unknown
// and gives null, which callers of GetStringManager test for.
Ptr<TEV::StringManager> Game::TryToLoadStringsForStringManager(const Kiln::String& table)
{
    const Kiln::String prefix = Kiln::StringManager::GetTablePathPrefix(table);
    if (prefix.isEmpty())
        return nullptr;
    const Kiln::String language = GetCurrentLanguageAsString();
    if (table == "voidrelicsStrings") {
        // The expansion's texts have no English stand-in.
        Ptr<TEV::StringManager> strings = new TEV::StringManager(language);
        strings->Init();
        strings->LoadFromYaml((prefix + language + Kiln::String(".yaml")).c_str());
        // Registered by hand, since this path does not go through AddStringManager.
        SetStringManager(table, strings);
        return strings;
    }
    return AddStringManager(table, prefix, language, language);
}

Ptr<TEV::StringManager> Game::GetCommonTexts()
{
    return GetStringManager(Kiln::String("gameStrings"));
}

// Falls back to the key itself without a table, so a text shows up as its key instead of being
// blank.
Kiln::String Game::CommonText(const char* key)
{
    Ptr<TEV::StringManager> strings = GetCommonTexts();
    return strings ? strings->Msg(Kiln::String(key)) : Kiln::String(key);
}

// ---- Campaign-mission load marker ---------------------------------------------------------------

Kiln::String Game::GetCampaignMissionLoadCheckFilePath() const
{
    Ptr<TEV::Profile> profile = GetActiveProfile();
    return (profile ? profile->GetProfileDirectory() : Kiln::String()) + Kiln::String("loadmissioncheck");
}

// The file's existence is the whole message, so it is left empty. campaignLoadCheckSet remembers
// that this run wrote it, which lets ClearCampaignMissionLoadCheck be called often without
// touching the disk.
void Game::SetCampaignMissionLoadCheck()
{
    Kiln::File::fileCreateEmpty(GetCampaignMissionLoadCheckFilePath().c_str());
    campaignLoadCheckSet = true;
}

// Looks at the disk and not at campaignLoadCheckSet, because at start-up the question is what the
// previous run left behind.
bool Game::WasMissionLoaded() const
{
    return Kiln::File::fileExists(GetCampaignMissionLoadCheckFilePath().c_str());
}

void Game::ClearCampaignMissionLoadCheck()
{
    // Once per marker, not at every move.
    if (!campaignLoadCheckSet)
        return;
    campaignLoadCheckSet = false;
    Kiln::File::fileDelete(GetCampaignMissionLoadCheckFilePath().c_str());
}

// ---- Screen -------------------------------------------------------------------------------------

void Game::InitVirtualScreen(Kiln::VirtualScreen& screen)
{
    screen.setVirtualTransform(1536, 2048, Kiln::VirtualScreen::CANVAS_FIT_EXTEND,
                               Kiln::VirtualScreen::CANVAS_ORIGIN_CENTER);
}

void Game::OnScreenChanged(const Kiln::VirtualScreen& screen)
{
    // A size the player set by dragging the window's edge is his answer already: it is kept
    // and saved (by the base, as no trial runs), never taken back. Only a mode the game applies
    // itself (RequestWindowMode) runs a trial, with its dialog to confirm it.
    if (screen.screenWidth != lastScreenWidth || screen.screenHeight != lastScreenHeight) {
        lastScreenWidth = screen.screenWidth;
        lastScreenHeight = screen.screenHeight;
    }
    if (friendList)
        friendList->HideChatWindow(false);
    TEV::Game::OnScreenChanged(screen);
}

// ---- Small services -----------------------------------------------------------------------------

void Game::SetReconnectSceneSetting()
{
    // A reference to the game's own settings, so the assignments below take effect directly.
    TEV::ReconnectSceneSetting& reconnect = GetReconnectSetting();
    reconnect.connectingDelay = 1500;
    reconnect.titleColour = CIwColour{249, 198, 4, 255};
    reconnect.messageColour = CIwColour{255, 255, 255, 255};
}

Kiln::String Game::GetFlurryAPPID() const
{
    return Kiln::String(SKELDON_ANALYTICS_APP_KEY);
}

Kiln::String Game::GetPrivacyLink() const
{
    return Kiln::String::Format("https://%s/kq_pp_en", SKELDON_PRIVACY_HOST);
}

// Saving and applying are separate steps, here and for the music below: the choice is kept even
// when sound is not running, and is heard even when there are no options to store it in.
void Game::SetAndSaveSoundVolume(float volume)
{
    if (Kiln::Options* stored = GetOptions())
        stored->SetSoundVolume(volume, true);
    if (Kiln::SoundSystem* sound = Kiln::Singleton<Kiln::SoundSystem>::GetIfAny())
        sound->SetVolume(volume);
}

void Game::SetAndSaveMusicVolume(float volume)
{
    if (Kiln::Options* stored = GetOptions())
        stored->SetMusicVolume(volume, true);
    if (Kiln::MusicManager* music = GetMusicManager())
        music->setVolume(volume);
}

void Game::SetAndSaveLanguage(const Kiln::String& language)
{
    // Has to come before the token is sent, which would otherwise go out under the old language.
    ChangeLanguage(language);
    // The server words its pushed messages in the token's language.
    SendFirebaseTokenToServer();
}

// With no active profile the tutorial counts as seen, so nobody is sent into it before a profile
// exists. A profile of another class counts as not having seen it.
bool Game::IsTutorialSeen() const
{
    Ptr<TEV::Profile> active = GetActiveProfile();
    auto* profile = dynamic_cast<Profile*>(active.Get());
    return !active || (profile && profile->HasSeenTutorial());
}

void Game::SetActiveProfileRightHand(bool rightHanded)
{
    if (auto* profile = dynamic_cast<Profile*>(GetActiveProfile().Get()))
        profile->SetRightHanded(rightHanded);
    if (Kiln::Options* stored = GetOptions())
        stored->SetRightHanded(rightHanded, true);
}

// Looks the profile up by name and passes on the list's own object, so that the game does not
// switch to a copy. A name that is not in the list changes nothing.
void Game::DebugChangeProfile(TEV::Profile& profile)
{
    Ptr<TEV::Profiles> list = GetProfiles();
    if (!list)
        return;
    if (Ptr<TEV::Profile> named = list->GetProfile(profile.name))
        TEV::Game::DebugChangeProfile(*named);
}

// Runs for a switch to no profile as well: the campaign's world is dropped in that case too, and
// just the analytics and log entries are left out.
void Game::OnProfileChanged(const Ptr<TEV::Profile>& profile)
{
    TEV::Game::OnProfileChanged(profile);
    // One profile's credits and plans never stay for the next.
    RemoveCampaignStructure();
    if (!profile)
        return;
    // Loaded from the new profile's folder before the account number is set, so the number goes on
    // top of this profile's data and not of the previous one's.
    analytics.LoadSavedData(profile->GetProfileDirectory());
    if (auto* own = dynamic_cast<Profile*>(profile.Get()))
        analytics.SetAccountNumber(uint32_t(own->GetProfileID()));
    Kiln::GameStateLogger* log = Kiln::GameStateLogger::GetIfAny();
    if (!log)
        return;
    log->LogWithoutTimeStamp("ActualProfileName", profile->name);
    log->LogCurrTime();
    if (Kiln::OnlineAccount* account = profile->onlineAccount.Get()) {
        log->LogWithoutTimeStamp("OnlineAccLogin", account->login);
        log->LogCurrTime();
        log->LogWithoutTimeStamp("OnlineAccUserID", account->GetUserID());
        log->LogCurrTime();
    }
}

namespace {

// A script the download layer wrote: inside the documents folder's "customScripts/", on no
// other drive, with no step out of the folder.
bool isDownloadedScriptPath(const Kiln::String& path)
{
    static const char kDrive[] = "ram://";
    static const char kFolder[] = "customScripts/";
    const char* text = path.c_str();
    if (std::strncmp(text, kDrive, sizeof kDrive - 1) == 0)
        text += sizeof kDrive - 1;
    return std::strncmp(text, kFolder, sizeof kFolder - 1) == 0 &&
           Kiln::Utils::IsPlainRelativePath(Kiln::String(text, int(path.length() - (text - path.c_str()))));
}

}  // namespace

// Adds a downloaded script to the campaign scripts in memory. With none loaded there is nothing to
// add to and the file stays on the disk.
void Game::FileReceived(const Kiln::String& path)
{
    if (!campaignScript)
        return;
    if (!isDownloadedScriptPath(path)) {
        S3E_TRACE("CAMPAIGN", "Received file %s is not a downloaded script; not loaded", path.c_str());
        return;
    }
    // Loading changes the set of scripts, so the variables are assigned and the script is put back
    // to its start afterwards, in this order.
    campaignScript->LoadFromFile(path);
    campaignScript->AssignVariables();
    campaignScript->Reset();
}

// ---- Queries ------------------------------------------------------------------------------------

bool Game::ProcessNetMessage(const Kiln::NetMessage& message)
{
    // The branches look at the message without using it up: whichever matched, the base gets it
    // next and the base's answer is returned.
    if (message.Is(Kiln::NetMessageConfig::CLASS_NAME))
        // The registry hands messages out as const; the handlers only read them.
        ProcessGameConfigMessage(
            const_cast<Kiln::NetMessageConfig*>(static_cast<const Kiln::NetMessageConfig*>(&message)));
    else if (message.Is(TEV::ClientConnectedMsg::CLASS_NAME))
        TryLoadSessionFromPush();
    else if (message.Is(TEV::RemoveFirebaseCloudMessagingTokenResponseMessage::CLASS_NAME)) {
        // The scene was looked up by its class name, which is what allows the plain static_cast.
        // If the player has left that scene, the answer is dropped here.
        if (auto* scene = static_cast<UpdateProfileScene*>(GetSceneByHash(UpdateProfileScene::CLASS_NAME)))
            scene->OnFirebaseTokenRemovalResponse(
                static_cast<const TEV::RemoveFirebaseCloudMessagingTokenResponseMessage&>(message));
    }
    return TEV::Game::ProcessNetMessage(message);
}

// Notes the session a tapped notification names and loads nothing yet. The load waits for
// TryLoadSessionFromPush, which runs when the server confirms the connection; a second
// notification before that replaces the first.
void Game::OnLaunchThroughNotification(Kiln::String payload)
{
    if (payload.isEmpty())
        return;
    Ptr<Kiln::Config> parsed = Kiln::Config::LoadFromJsonString(payload);
    if (!parsed || !parsed->IsMap() || !parsed->HasKey("user_id") || !parsed->HasKey("sessionID")) {
        S3E_TRACE("GAME", "Push notification: no user and session in its data; ignored");
        return;
    }
    pushNotificationSession.userId = parsed->GetValueAsInt("user_id", -1);
    pushNotificationSession.sessionId = parsed->GetValueAsInt("sessionID", -1);
    pushNotificationSession.pending = true;
}

// Loads the noted session if it belongs to the active account. For a notification to user 7 while
// user 9 is signed in, the note is used up and nothing is loaded, not even after a later switch to
// user 7.
void Game::TryLoadSessionFromPush()
{
    if (!pushNotificationSession.pending)
        return;
    // Consumed once, whether or not it is the active user's.
    pushNotificationSession.pending = false;
    Ptr<Kiln::OnlineAccount> account = GetActiveProfileOnlineAccount();
    if (account && account->GetUserID() == pushNotificationSession.userId)
        LoadSessionFromPush(pushNotificationSession.sessionId);
}

// Picks out two queries by name and ignores the rest. The result is false in every case, and
// ProcessNetMessage and SendAskMultiplayerMissionsList do not look at it.
bool Game::ProcessGameConfigMessage(Kiln::NetMessageConfig* message)
{
    if (message && message->GetQuery() == "multiplayermissions_lists")
        CheckNewMultiplayerMissions(message->GetData());
    if (message && message->GetQuery() == "puppet_master")
        BecomePuppetMaster(message);
    return false;
}

Kiln::String Game::GetMultiplayerMissionPath(const Kiln::String& name)
{
    // The name comes from the server: no path is made of one that could leave the folder.
    if (!IsSafeMultiplayerMissionName(name))
        return Kiln::String();
    // The name "alpha" becomes "multiplayermissions/alpha.yaml". A refused name gives an empty
    // path instead, so test the name first where the two cases need different handling.
    return Kiln::String("multiplayermissions/") + name + Kiln::String(".yaml");
}

// Accepts 1 to 64 letters, digits, underscores and hyphens. Dots, slashes and colons are out, so
// neither a folder step nor a drive can be part of the name.
bool Game::IsSafeMultiplayerMissionName(const Kiln::String& name)
{
    // Comparing strlen with the stored length finds a zero byte inside the name: "abc", a zero and
    // "../x" have a length of 8 but a strlen of 3. The loop below stops at the zero and would not
    // see the rest.
    if (name.isEmpty() || name.length() > 64 || int(std::strlen(name.c_str())) != name.length())
        return false;
    // isalnum is undefined for negative values, which a plain char can have above 127, hence the
    // cast in the loop.
    for (const char* c = name.c_str(); *c; ++c)
        if (!std::isalnum(static_cast<unsigned char>(*c)) && *c != '_' && *c != '-')
            return false;
    return true;
}

// Unlike a mission's name, a required file may have folders and an ending, so it is tested as a
// path. Up to 256 characters are accepted.
bool Game::IsSafeMultiplayerMissionFile(const Kiln::String& path)
{
    return path.length() <= 256 && Kiln::Utils::IsPlainRelativePath(path);
}

// Checks without asking for anything and stops at the first mission that is missing. The answer is
// also kept in missionsAvailable; an empty list gives true.
bool Game::CheckMultiplayerMissionsAvailability(const std::vector<Kiln::String>& names)
{
    missionsAvailable = true;
    for (const Kiln::String& name : names) {
        if (!IsSafeMultiplayerMissionName(name)) {
            S3E_TRACE("GAME", "Multiplayer mission \"%s\" is no plain name; counted as missing", name.c_str());
            missionsAvailable = false;
            break;
        }
        if (!Kiln::File::fileExists(GetMultiplayerMissionPath(name).c_str())) {
            missionsAvailable = false;
            break;
        }
    }
    return missionsAvailable;
}

// Goes through the whole list, unlike the check above, gathers what each mission lacks and asks
// the server for it. It returns whether everything was there already; requested files count as
// missing until a later call finds them.
bool Game::CheckAndAskMultiplayerMissionsAvailability(const std::vector<Kiln::String>& names)
{
    missionsAvailable = true;
    Ptr<TEV::StringManager> texts = GetStringManager(Kiln::String("multiplayermissionStrings"));
    const Kiln::String language = GetCurrentLanguageAsString();
    for (const Kiln::String& name : names) {
        // Neither looked for nor asked: such a mission is never here.
        if (!IsSafeMultiplayerMissionName(name)) {
            S3E_TRACE("GAME", "Multiplayer mission \"%s\" is no plain name; not asked for", name.c_str());
            missionsAvailable = false;
            continue;
        }
        const Kiln::String stringsFile =
            Kiln::String("localization_strings/") + name + Kiln::String("_") + language + Kiln::String(".yaml");
        std::vector<Kiln::String> missing;
        MultiplayerMissionInfo mission;
        mission.name = name;
        mission.LoadConfig();
        if (mission.config) {
            // The title's key stands for the mission's whole text file: if the table lacks it, the
            // texts have not been loaded yet.
            const Kiln::String title = mission.GetNameFromConfig() + Kiln::String("_title");
            if (!texts || !texts->HasText(title)) {
                if (Kiln::File::fileExists(stringsFile.c_str())) {
                    // The file has arrived but is not in the table, so it is added now and need
                    // not be asked for.
                    if (texts)
                        texts->LoadFromYaml(stringsFile.c_str());
                } else {
                    missing.push_back(stringsFile);
                }
            }
            for (const Kiln::String& file : mission.GetRequiredFiles()) {
                if (!IsSafeMultiplayerMissionFile(file)) {
                    S3E_TRACE("GAME", "Multiplayer missions: %s requires an unsafe file name; skipped", name.c_str());
                    continue;
                }
                if (!Kiln::File::fileExists(file.c_str()))
                    missing.push_back(file);
            }
        } else {
            // Without the mission file its list of required files is unknown. This round asks for
            // the mission and its texts; the next call, with the mission read, can ask for the
            // rest.
            missing.push_back(GetMultiplayerMissionPath(name));
            if (!Kiln::File::fileExists(stringsFile.c_str()))
                missing.push_back(stringsFile);
        }
        if (missing.empty()) {
            // A complete mission loses its count, so if a file vanishes later the asking starts
            // from the beginning.
            missionFilesAsked.erase(name.c_str());
            continue;
        }
        missionsAvailable = false;
        // A server that never sends a file would otherwise be asked on every list.
        auto [asked, first] = missionFilesAsked.try_emplace(name.c_str());
        // A round counts as stalled when no fewer files are missing than last time. With 3
        // missing, then 3 again, the count goes up by one; with 2 missing after that it goes back
        // to 0.
        if (!first && missing.size() >= asked->second.missing)
            ++asked->second.stalledRounds;
        else if (!first)
            asked->second.stalledRounds = 0;
        asked->second.missing = missing.size();
        // Past the limit the mission is still counted as missing but no longer asked for. The
        // trace is written in the round that reaches the limit and not in later ones, and a file
        // that arrives after all resets the count and starts the asking again.
        if (asked->second.stalledRounds >= kMissionAskRounds) {
            if (asked->second.stalledRounds == kMissionAskRounds)
                S3E_TRACE("GAME", "Multiplayer missions: %s still lacks %d file(s); not asked for again", name.c_str(),
                          int(missing.size()));
            continue;
        }
        SendAskFiles(missing);
    }
    return missionsAvailable;
}

// Handles a list of missions, from the server or from the bundle: asks for missing files, works
// out which missions the active profile has not seen listed before, and announces those.
void Game::CheckNewMultiplayerMissions(Kiln::Config* data)
{
    std::vector<Kiln::String> names;
    if (data && data->IsMap() && data->HasSeq("missions"))
        for (const Ptr<Kiln::Config>& mission : (*data)["missions"].AsSeq()) {
            if (!mission || !mission->IsMap() || !mission->HasScalar("name"))
                continue;
            const Kiln::String name = mission->GetValueAsString("name");
            if (!IsSafeMultiplayerMissionName(name)) {
                S3E_TRACE("GAME", "Multiplayer missions: a mission name that is no plain file name skipped");
                continue;
            }
            // A name listed twice is taken once; otherwise the second mention would count as
            // another round in the asking below.
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        }
    // Done before the profile is looked up, so files are fetched even when nobody is signed in to
    // be told of new missions.
    CheckAndAskMultiplayerMissionsAvailability(names);
    Ptr<TEV::Profile> profile = GetActiveProfile();
    if (!profile)
        return;
    const Kiln::String seenFile = profile->GetProfileDirectory() + Kiln::String(kSeenMissionsFile);
    std::vector<Kiln::String> seen;
    if (Kiln::File::fileExists(seenFile.c_str()))
        if (Ptr<Kiln::Config> list = Kiln::Config::LoadFromYaml(seenFile.c_str()); list && list->IsSeq())
            for (const Ptr<Kiln::Config>& name : list->AsSeq())
                if (name && name->IsScalar())
                    seen.push_back(name->AsString());
    // If the list holds a, b and c and the profile's file a and b, then c is fresh. The file is
    // rewritten with the current list, so a mission that was taken off and comes back later is
    // announced again.
    std::vector<Kiln::String> fresh;
    for (const Kiln::String& name : names)
        if (std::find(seen.begin(), seen.end(), name) == seen.end())
            fresh.push_back(name);
    if (!fresh.empty())
        SetNewMultiplayerMission(fresh);
    Ptr<Kiln::ConfigSequence> all(new Kiln::ConfigSequence);
    for (const Kiln::String& name : names)
        all->AddScalar(name);
    // The profile's folder may not exist yet, and the save below would fail without it.
    Kiln::Utils::CreateDirectories(seenFile.c_str());
    if (!all->SaveAsYamlFile(seenFile.c_str()))
        S3E_TRACE("GAME", "Multiplayer missions: \"%s\" could not be written", seenFile.c_str());
}

// Remembers the new missions and announces them with a popup. The profile's flag is set beside the
// list, because IsNewMultiplayerMissionAvailable falls back on it when the list is empty.
void Game::SetNewMultiplayerMission(const std::vector<Kiln::String>& names)
{
    newMultiplayerMissions = names;
    if (auto* profile = dynamic_cast<Profile*>(GetActiveProfile().Get()))
        profile->SetNewMultiplayerMissionAvailable(true);
    Ptr<TEV::StringManager> texts = GetStringManager(Kiln::String("multiplayermissionStrings"));
    // Without texts there is no popup, but the list and the flag are set already, so the counter
    // in the menu still points to the missions.
    if (!texts)
        return;
    const TEV::UIManager* ui = TEV::UIManager::Get();
    CreateAndShowPopup(texts->GetText(Kiln::String("new_mission_unlocked")), Kiln::String("common/info_bg.png"),
                       Kiln::String(), 5000, Kiln::String(), false,
                       Kiln::String(ui && ui->GetDefaultFont() ? ui->GetDefaultFont() : ""), 72, nullptr);
}

// Sessions whose settings lack "multiplayermission", or that have no settings, pass through with
// serial 0 and no owner, so nothing is added to their name.
Kiln::String Game::CreateMultiplayerMissionName(Kiln::ConfigMapping* settings, const Kiln::String& name)
{
    if (!settings || !settings->HasKey("multiplayermission"))
        return GetMultiplayerMissionName(name, 0, Kiln::String());
    return GetMultiplayerMissionName(name, settings->GetValueAsInt("MissionIDSerialNumber", 0),
                                     settings->GetValueAsString("ownerLogin"));
}

// Builds the name as shown. If "multiplayer_mission_x_title" has the text "Nebula", the owner is
// "pilot" and the serial is 3, the result is "Nebula (pilot)", and with developerInfo on "Nebula
// (pilot) #3". A key without a text is shown as it is.
Kiln::String Game::GetMultiplayerMissionName(const Kiln::String& name, int serial, const Kiln::String& owner)
{
    Kiln::String shown = name;
    const std::string text = name.c_str();
    // A player's own session name stays as typed, even one that holds "_title".
    if (text.rfind("multiplayer_mission", 0) == 0 && text.find("_title", 1) != std::string::npos)
        if (Ptr<TEV::StringManager> texts = GetStringManager(Kiln::String("multiplayermissionStrings"));
            texts && texts->HasText(name))
            shown = texts->GetText(name);
    if (!owner.isEmpty())
        shown = shown + Kiln::String(" (") + owner + Kiln::String(")");
    if (serial > 0 && developerInfo)
        shown = shown + Kiln::String::Format(" #%d", serial);
    return shown;
}

// Both have to be cleared: the list in memory and the profile's flag each make
// IsNewMultiplayerMissionAvailable true on their own.
void Game::SetMultiplayerMissionsSeen()
{
    newMultiplayerMissions.clear();
    if (auto* profile = dynamic_cast<Profile*>(GetActiveProfile().Get()))
        profile->SetNewMultiplayerMissionAvailable(false);
}

// Asks the server for the mission list, or feeds the bundled list through the same handlers as if
// it had been the server's answer, so the rest of the code need not know where it came from.
void Game::SendAskMultiplayerMissionsList()
{
    if (missionListFromServer) {
        Ptr<Kiln::NetMessageConfig> message(new Kiln::NetMessageConfig(0, true));
        Ptr<Kiln::ConfigMapping> empty(new Kiln::ConfigMapping);
        message->SetData(empty.Get());
        SendConfigEvent(message.Get(), "ask_multiplayermissions_list", nullptr, false);
        return;
    }
    Ptr<Kiln::Config> list =
        Kiln::File::fileExists(kMissionsListFile) ? Kiln::Config::LoadFromYaml(kMissionsListFile) : Ptr<Kiln::Config>();
    if (!list) {
        S3E_TRACE("GAME", "Multiplayer missions: \"%s\" is missing or damaged", kMissionsListFile);
        return;
    }
    Ptr<Kiln::NetMessageConfig> message(new Kiln::NetMessageConfig(0, true));
    // This is the name of the answer, which ProcessGameConfigMessage compares, and not of the
    // request sent above; a different spelling would make the handler ignore the list.
    message->SetQuery(Kiln::String("multiplayermissions_lists"));
    message->SetData(list.Get());
    // As the server's answer arrives: the game's handler first, then the lobby's.
    message->SetMessageID(Kiln::String(Kiln::NetMessageConfig::CLASS_NAME));
    // Without a network client there are no listeners to call, so the game's own handler gets the
    // message directly.
    if (Kiln::NetClient* client = GetNetClient())
        client->GetNetMessages().InvokeListeners(*message);
    else
        ProcessGameConfigMessage(message.Get());
}

void Game::SendAskRunningGameSessions()
{
    Ptr<Kiln::OnlineAccount> account = GetActiveProfileOnlineAccount();
    if (!account)
        return;
    Ptr<Kiln::ConfigMapping> payload(new Kiln::ConfigMapping);
    payload->Set("userID", account->GetUserID());
    PreloadAndSendConfigEvent(payload.Get(), "ask_running_sessions");
}

// Sends the server just those of gender, colour and picture that differ from the account. The
// account is updated at once without waiting for an answer, so a second call without a new change
// sends nothing.
void Game::UpdateProfileDataOnline()
{
    Ptr<TEV::Profile> profile = GetActiveProfile();
    Kiln::OnlineAccount* account = profile ? profile->onlineAccount.Get() : nullptr;
    if (!account)
        return;
    TEV::UserDataUpdateMsg message;
    bool changed = false;
    if (profile->gender != account->GetGender()) {
        message.sex = Kiln::Utils::GetGenderAsStr(profile->gender);
        account->SetGender(profile->gender);
        changed = true;
    }
    if (profile->GetFavouriteColor() != account->GetColor()) {
        message.color = int(profile->GetFavouriteColor());
        // A colour is a plain number and cannot show by itself whether it was filled in, so the
        // flag says so.
        message.colorSet = true;
        account->SetColor(profile->GetFavouriteColor());
        changed = true;
    }
    if (profile->avatar != account->avatar) {
        message.avatar = profile->avatar;
        account->SetAvatar(profile->avatar);
        changed = true;
    }
    if (changed)
        SendMessageObject(message, nullptr, false);
}

bool Game::IsMultiplayerLobbyCurrent() const
{
    Ptr<Kiln::BaseScene> scene = getCurrentScene();
    return scene && scene->Is(MultiplayerLobbyV2::CLASS_NAME);
}

// The lines are dropped unless the lobby is the current scene. The test by class name is what
// allows the static_cast.
void Game::AddLobbyInfoLines(const std::vector<Kiln::String>& lines)
{
    Ptr<Kiln::BaseScene> scene = getCurrentScene();
    if (scene && scene->Is(MultiplayerLobbyV2::CLASS_NAME))
        static_cast<MultiplayerLobbyV2*>(scene.Get())->AddInfoLines(lines);
}

namespace {

// Null when the info or its settings map is missing, which CreateMultiplayerMissionName accepts.
Kiln::ConfigMapping* lobbyInfoSettings(Kiln::ConfigMapping* info)
{
    return info && info->HasMap("settings") ? (*info)["settings"].AsMapping() : nullptr;
}

}  // namespace

Kiln::String Game::ProcessSessionStartedInfo(Kiln::ConfigMapping* info)
{
    if (!info)
        return TEV::Game::ProcessSessionStartedInfo(info);
    // The name is looked up raw and escaped afterwards; escaping first could change the key and
    // miss the translation.
    const Kiln::String name = CreateMultiplayerMissionName(lobbyInfoSettings(info), info->GetValueAsString("session_name"));
    return CreateSessionStartedMsg(Kiln::String::escapeHTML(name.c_str()));
}

Kiln::String Game::ProcessSessionFinishedInfo(Kiln::ConfigMapping* info)
{
    if (!info)
        return TEV::Game::ProcessSessionFinishedInfo(info);
    const Kiln::String name = CreateMultiplayerMissionName(lobbyInfoSettings(info), info->GetValueAsString("session_name"));
    // Login and session name are typed by players, so both are escaped and show as typed inside
    // the message.
    return CreateSessionFinishedMsg(Kiln::String::escapeHTML(name.c_str()),
                                    Kiln::String::escapeHTML(info->GetValueAsString("winner_login").c_str()));
}

// Asks the server for an opponent. True means the request was handed over, not that a match was
// found; false means there is no account to play with.
bool Game::SendQuickMatchStart()
{
    Ptr<Kiln::OnlineAccount> account = GetActiveProfileOnlineAccount();
    if (!account)
        return false;
    const int rank = account->rank;
    // The matched game starts from the game's generator with this seed. A running session
    // draws from that generator too, so its sequence is left alone and the seed is fresh.
    uint32_t seed = 0;
    if (getGameSession()) {
        seed = Kiln::Random().seed;
    } else {
        GetRandom().Randomize();
        seed = GetRandom().seed;
    }
    Ptr<Kiln::ConfigMapping> payload(new Kiln::ConfigMapping);
    payload->Set("userID", account->GetUserID());
    payload->Set("login", account->login);
    payload->Set("gameID", GetConfig() ? GetConfig()->GetValueAsInt("gameID", 0) : 0);
    // Opponents from one rank below to one above, with 1 as the lowest: rank 5 gives 4 to 6, rank
    // 1 gives 1 to 2, and rank 0 gives 1 to 1.
    payload->Set("rank_low", rank < 2 ? 1 : rank - 1);
    payload->Set("rank_high", rank + 1);
    payload->Set("user_rank", rank);
    payload->Set("is_quick_match", true);
    payload->Set("is_live", true);
    // The payload takes an int, so a seed above 2147483647 goes out negative: 4294967295 is sent
    // as -1. The receiver gets the same bits back by turning it into an unsigned number again.
    payload->Set("seed", int(seed));
    Ptr<Kiln::ConfigMapping> settings(new Kiln::ConfigMapping);
    settings->Set("flight_I", true);
    settings->Set("flight_II", true);
    settings->Set("flight_III", true);
    settings->Set("is_realtime", true);
    settings->Set("speed", 4);
    settings->Set("is_quick_match", true);
    settings->Set("deck", "digitalDeck");
    // Two seats required and two closed match the maxPlayers of 2 below; change them together.
    settings->Set("user_1", "required");
    settings->Set("user_2", "required");
    settings->Set("user_3", "closed");
    settings->Set("user_4", "closed");
    settings->Set("maxPlayers", 2);
    settings->Set("flight_option", "noGivingUp");
    payload->Add("settings", settings.Get());
    Ptr<Kiln::NetMessageConfig> message(new Kiln::NetMessageConfig(0, true));
    message->SetData(payload.Get());
    SendConfigEvent(message.Get(), "quick_match_start", nullptr, false);
    return true;
}

// Names just the user and the game, so it withdraws a search without needing the seed or settings
// it was started with.
bool Game::SendQuickMatchStop()
{
    Ptr<Kiln::OnlineAccount> account = GetActiveProfileOnlineAccount();
    if (!account)
        return false;
    Ptr<Kiln::ConfigMapping> payload(new Kiln::ConfigMapping);
    payload->Set("userID", account->GetUserID());
    payload->Set("gameID", GetConfig() ? GetConfig()->GetValueAsInt("gameID", 0) : 0);
    Ptr<Kiln::NetMessageConfig> message(new Kiln::NetMessageConfig(0, true));
    message->SetData(payload.Get());
    SendConfigEvent(message.Get(), "quick_match_stop", nullptr, false);
    return true;
}

// Ignores an unbound listener and one that is in the list already, so a listener is told once per
// answer and one removal is enough.
void Game::AddRunningSessionsListener(RunningSessionsListener listener)
{
    if (!listener || std::find(runningSessionsListeners.begin(), runningSessionsListeners.end(), listener) !=
                         runningSessionsListeners.end())
        return;
    runningSessionsListeners.push_back(listener);
}

// Removing a listener that is not in the list does nothing. It may be called while
// ProcessUserOnlineGamesInfo is telling listeners, as that walks a copy.
void Game::RemoveRunningSessionsListener(RunningSessionsListener listener)
{
    runningSessionsListeners.erase(
        std::remove(runningSessionsListeners.begin(), runningSessionsListeners.end(), listener),
        runningSessionsListeners.end());
}

// Passes the running sessions to the listeners, refreshes the turn counters and stores the data
// for the next start. The counters are refreshed even without usable data, since the base has
// handled the message by then.
void Game::ProcessUserOnlineGamesInfo(Kiln::NetMessageConfig* message)
{
    TEV::Game::ProcessUserOnlineGamesInfo(message);
    Kiln::Config* data = message ? message->GetData() : nullptr;
    if (data && data->IsMap() && data->HasSeq("runningSessions")) {
        // Holds a reference to the list while the listeners run, so it stays even if one of them
        // lets go of the message's data.
        Ptr<Kiln::Config> const sessions(&(*data)["runningSessions"]);
        // A listener may leave the list (its scene released) while it is told.
        std::vector<RunningSessionsListener> const listeners = runningSessionsListeners;
        // The copy is checked against the live list before each call: if the first listener
        // removes the second, the second is still in the copy but is skipped.
        for (const RunningSessionsListener& listener : listeners)
            if (std::find(runningSessionsListeners.begin(), runningSessionsListeners.end(), listener) !=
                runningSessionsListeners.end())
                listener(sessions->AsSequence());
    }
    // Every pause overlay on the stack shows the new count of games on the player's turn.
    for (unsigned i = 0; i < GetSceneCount(); ++i)
        if (auto* pause = dynamic_cast<PauseScene*>(GetScene(i)))
            pause->UpdateOnlineOnTurnCounter();
    if (!data || !data->IsMap())
        return;
    // Read back by loadUserOnlineGamesInfo. It replaces the earlier file, so what is kept is the
    // latest answer and not a history.
    if (!data->SaveAsBinaryFile(kOnlineGamesInfoFile, Kiln::Config::COMPRESSION_NONE))
        S3E_TRACE("GAME", "Online games: \"%s\" could not be written", kOnlineGamesInfoFile);
}

// Overlays that are waiting for a session to load are told that it failed, so that they stop
// waiting. The search covers the whole scene stack, because the overlay need not be on top.
void Game::OnSessionLoadError(int sessionId, const Kiln::String& error)
{
    S3E_TRACE("GAME", "Online game %d was not loaded: %s", sessionId, error.c_str());
    for (unsigned i = 0; i < GetSceneCount(); ++i)
        if (auto* pause = dynamic_cast<PauseScene*>(GetScene(i)); pause && pause->IsLoadingSession())
            pause->FailSessionLoading();
}

namespace {

constexpr int kServerNoticeFontSize = 72;

Kiln::String escaped(const Kiln::String& text)
{
    return Kiln::String::escapeHTML(text.c_str());
}

}  // namespace

void Game::ProcessUserReplacedWithAI(Kiln::NetMessageConfig* message)
{
    Kiln::Config* data = message ? message->GetData() : nullptr;
    // Both names are needed for the sentence, so a message that lacks one is dropped without a
    // popup.
    if (!data || !data->IsMap() || !data->HasKey("replaced_user_login") || !data->HasKey("session_name"))
        return;
    const Kiln::String session = escaped(data->GetValueAsString("session_name"));
    const Kiln::String login = escaped(data->GetValueAsString("replaced_user_login"));
    Ptr<TEV::StringManager> texts = GetCommonTexts();
    // The table's text gets the session first and the login second. Without a table an English
    // sentence is put together, so the player still learns of the change.
    const Kiln::String text = texts ? texts->Msg(Kiln::String("notify_user_replaced_with_ai"), session, login)
                                    : login + Kiln::String(" was replaced by the computer in ") + session;
    const TEV::UIManager* ui = TEV::UIManager::Get();
    CreateAndShowPopup(text, Kiln::String("common/info_bg.png"), Kiln::String(), 2500, Kiln::String(), false,
                       Kiln::String(ui && ui->GetDefaultFont() ? ui->GetDefaultFont() : ""), kServerNoticeFontSize,
                       nullptr);
}

void Game::ProcessServerDefinedMessage(Kiln::NetMessageConfig* message)
{
    Kiln::Config* data = message ? message->GetData() : nullptr;
    if (!data || !data->IsMap() || !data->HasKey("message"))
        return;
    const TEV::UIManager* ui = TEV::UIManager::Get();
    CreateAndShowPopup(escaped(data->GetValueAsString("message")), Kiln::String("common/info_bg.png"), Kiln::String(),
                       3000, Kiln::String(), false,
                       Kiln::String(ui && ui->GetDefaultFont() ? ui->GetDefaultFont() : ""), kServerNoticeFontSize,
                       nullptr);
}

// The counterpart of ProcessServerDefinedMessage for the key "error", shown on the warning
// picture.
void Game::ProcessServerDefinedError(Kiln::NetMessageConfig* message)
{
    Kiln::Config* data = message ? message->GetData() : nullptr;
    if (!data || !data->IsMap() || !data->HasKey("error"))
        return;
    const TEV::UIManager* ui = TEV::UIManager::Get();
    CreateAndShowPopup(escaped(data->GetValueAsString("error")), Kiln::String("multiplayerMenu/warning_bg.png"),
                       Kiln::String(), 3000, Kiln::String(), false,
                       Kiln::String(ui && ui->GetDefaultFont() ? ui->GetDefaultFont() : ""), kServerNoticeFontSize,
                       nullptr);
}

Kiln::String Game::CreateBugReportData()
{
    return Kiln::String::Format("Store: %s\n", Kiln::Utils::GetStoreAsString(Kiln::StoreName(GetStore())).c_str());
}

Kiln::String Game::GetLeaderboardName() const
{
    const Kiln::Config* config = GetConfig();
    // The configuration key is spelled so.
    if (config && config->HasKey("leaderboar"))
        return config->GetValueAsString("leaderboar");
    return Kiln::String("KQOnlineRank");
}

void Game::DrawImGui()
{
    TEV::Game::DrawImGui();
    if (TEV::Console::BeginTab("KQ", false)) {
        if (ImGui::Button("Component loader"))
            changeScene(Ptr<Kiln::BaseScene>(new CreateComponentsScene));
    }
    // Called whether or not the tab is open, so keep it outside the if above.
    TEV::Console::EndTab();
}

// Chooses the social service by device type; types that no branch names get none. Call it once per
// game, since a second call would add the services again.
void Game::AddPlatformServices(int deviceType)
{
    TEV::GameSocialServices& services = GetGameSocialServices();
    const Kiln::Config* config = GetConfig();
    if (deviceType == 2 && config && config->HasKey("GooglePlayMapping")) {
        // Type 2 without "GooglePlayMapping" in the configuration gets no service at all, because
        // the later branches do not name that type.
        services.AddService(new TEV::GooglePlayServices(config->GetValueAsString("GooglePlayMapping")));
    } else if (deviceType == 0 || deviceType == 1 || deviceType == -1) {
        // The phone's service; a system the game does not name (this one) has the platform
        // layer's local stand-in for it.
        auto* gameCenter = new TEV::GameCenter;
        // Hooked before the service is added, so a sign-in reported straight away is not missed.
        // The destructor takes the hook out again.
        gameCenter->authenticatedEvent += fastdelegate::MakeDelegate(this, &Game::OnGCLogin);
        services.AddService(gameCenter);
    } else if (deviceType == 8 || deviceType == 9) {
        // The desktop stores are not on this system: both go again at once.
        services.AddService(new TEV::Steam);
        services.AddService(new TEV::Gog);
    }
}

// Links a finished sign-in with the player's account: reports the score, stores the service's
// player id and sends the achievements. Without an account a score of 0 is reported and the rest
// is skipped.
void Game::OnGCLogin()
{
    auto* gameCenter = GetGameSocialServices().Get<TEV::GameCenter>();
    if (!gameCenter)
        return;
    Ptr<Kiln::OnlineAccount> account = GetActiveProfileOnlineAccount();
    if (!account) {
        gameCenter->ReportScore(GetLeaderboardName().c_str(), 0);
        return;
    }
    RecordGameCenterOnline();
    gameCenter->ReportScore(GetLeaderboardName().c_str(), account->rankScore);
    account->gameCenterPlayerId = gameCenter->playerId;
    // The whole progress goes out, not just the latest step, so achievements earned before the
    // sign-in reach the service too.
    if (TEV::Achievements* achievements = TEV::GetAchievements())
        achievements->SendWholeProgressToGS();
}

void Game::UpdateLeaderboard(Kiln::OnlineAccount* account)
{
    // Every loaded account reports its changes (other profiles', a downloaded backup's): only
    // the player's own score is the leaderboard's.
    if (account && account == GetActiveProfileOnlineAccount().Get())
        GetGameSocialServices().ReportScore(GetLeaderboardName().c_str(), account->rankScore);
}

// Shows a page over the current scene. The overlay scene is made at the first call and reused
// after that, so a second address replaces the page instead of stacking another view.
void Game::ShowWebView(const char* address, const TEV::WebViewInset& inset)
{
    analytics.StartWebViewTimer(Kiln::String(address));
    if (!webViewScene) {
        webViewScene = new TEV::WebViewScene(TEV::WebViewScene::CloseCallback(this, &Game::OnDestroyWebView));
        AddScene(webViewScene.Get());
        BringSceneToFront(webViewScene.Get());
    }
    webViewScene->ShowWebView(Kiln::String(address), inset);
}

void Game::ShowWebViewAtRect(const char* address, const Kiln::RectT<int>& rect)
{
    analytics.StartWebViewTimer(Kiln::String(address));
    if (!webViewScene) {
        webViewScene = new TEV::WebViewScene(TEV::WebViewScene::CloseCallback(this, &Game::OnDestroyWebView));
        AddScene(webViewScene.Get());
        BringSceneToFront(webViewScene.Get());
    }
    webViewScene->ShowWebViewAtRect(Kiln::String(address), rect);
}

void Game::ShowManualWebView(const char* address, TEV::Scene* returnTo)
{
    analytics.StartWebViewTimer(Kiln::String(address));
    // The manual page becomes a scene of its own and is not stored in webViewScene, so
    // CloseWebView and DestroyWebView do not act on it.
    webViewScene = nullptr;
    Ptr<TEV::WebViewScene> page =
        new TEV::WebViewScene(TEV::WebViewScene::CloseCallback(this, &Game::OnDestroyWebView));
    page->SetAsStandaloneScene(returnTo, Kiln::String(address));
    changeScene(Kiln::RefCountedPtr<Kiln::BaseScene>(page.Get()));
}

// Just starts the closing. The scene reports back through OnDestroyWebView, and update removes it
// in a later step.
void Game::CloseWebView()
{
    if (webViewScene)
        webViewScene->CloseWebView();
}

void Game::OnDestroyWebView()
{
    destroyWebViewRequest = true;
    analytics.CloseWebView();
}

void Game::DestroyWebView()
{
    // Lowered before the test for a scene, or a request without one would be repeated in the next
    // frame.
    destroyWebViewRequest = false;
    if (!webViewScene)
        return;
    RemoveScene(webViewScene.Get(), false);
    webViewScene = nullptr;
}

// Plays a scene's music at the stored volume. At volume 0, or without options, the music stops but
// the playlist is still set, so turning the volume up later starts from this scene's list and not
// the previous one's.
void Game::StartScenePlaylist(const Kiln::String& playlist)
{
    Kiln::MusicManager* music = GetMusicManager();
    if (!music)
        return;
    Kiln::Options const* options = GetOptions();
    float const volume = options ? options->GetMusicVolume() : 0.0f;
    if (volume > 0) {
        music->setVolume(volume);
        music->PlayPlaylist(playlist);
    } else {
        music->setVolume(0);
        music->stop();
        music->SetPlaylist(playlist);
    }
}

bool Game::ShowOnlineCounter() const
{
    return GetNumberOfGamesActiveUserIsOnTurn() > 0 || IsNewMultiplayerMissionAvailable();
}

// The list covers missions announced in this run. When it is empty the profile's own flag decides,
// so missions noted there earlier still count until SetMultiplayerMissionsSeen clears both.
bool Game::IsNewMultiplayerMissionAvailable() const
{
    if (!newMultiplayerMissions.empty())
        return true;
    auto const* profile = dynamic_cast<const Profile*>(GetActiveProfile().Get());
    return profile && profile->IsNewMultiplayerMissionAvailable();
}

}  // namespace KQ
