/*
 * Runs one game's session: it seats the players, deals the adventure cards and hands arriving
 * moves, chat lines and seat changes to the current building or flight scene. The start methods
 * make the players first and the cards after them, both from the running mission's description.
 * Moves go through ReceiveBuildingEvent or ReceiveFlightEvent to the current state. When an online
 * player departs, ReplacePlayerWithAI makes the opponent, while ProcessUserReplacedWithAI shows
 * and logs the change. A save stores the mission description behind its version number, and
 * ReadSessionInfo checks both when reading.
 */
#include "KQGameSession.h"

#include "KQHourglass.h"

#include "KQAISettings.h"
#include "KQBuildEvents.h"
#include "KQBuildingPaPAI.h"
#include "KQCampaignScriptHandler.h"
#include "KQCampaignStructure.h"
#include "KQFlightAI.h"
#include "KQFlightAvatar.h"
#include "KQFlightEvents.h"
#include "KQFlightLane.h"
#include "KQFlightScene.h"
#include "KQGame.h"
#include "KQHourglassPhases.h"
#include "KQKQPlayerStat.h"
#include "KQPlayer.h"
#include "KQPlayerStartInfo.h"
#include "KQShip.h"
#include "KQScriptMissionDecisions.h"
#include "KQShipBuildSceneBase.h"
#include "KQShipBuildSceneTurn.h"
#include "KQShipPartEventsHandler.h"

#include "TEV/TEVFriendList.h"
#include "TEV/TEVChatMsg.h"
#include "TEV/TEVEventSaver.h"
#include "TEV/TEVLog.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVState.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/KilnFile.h"
#include "Kiln/KilnBaseEventManager.h"
#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnEngineEvents.h"
#include "Kiln/KilnMultiPlayerEventManager.h"
#include "Kiln/KilnRandom.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Serialization/KilnBinaryStringFormatter.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include "IwDebug.h"
#include "s3eFile.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

namespace KQ {

// The name that Is() queries compare; GetZUDezeSession relies on it for its static cast.
KILN_DEFINE_CLASS_NAME(GameSession, "GameSession");

namespace {

// The game's mission: the session's own once the mission started, else the game's.
MissionHandler* sessionMission(const GameSession& session)
{
    if (session.missionHandler)
        return session.missionHandler.Get();
    Game const* game = GetZUDeze();
    return game ? game->missionHandler.Get() : nullptr;
}

// The result points into the mission handler, so it must not be kept beyond the handler's life.
// Null means that no mission is known, and the callers handle that case.
MissionDescription const* sessionDescription(const GameSession& session)
{
    MissionHandler const* handler = sessionMission(session);
    return handler ? &handler->description : nullptr;
}

// A borrowed pointer that the game keeps alive; it must not be used after a scene change.
Kiln::BaseScene* currentScene()
{
    Game* game = GetZUDeze();
    return game ? game->getCurrentScene().Get() : nullptr;
}

// The flag belongs to the game and not to the session, so it can still be read when the session is
// gone.
void setMissionWon(bool won)
{
    if (Game* game = GetZUDeze())
        game->missionWon = won;
}

}  // namespace

GameSession::GameSession() : log(new TEV::Log)
{
    // A mission counts as won from the start, until SetMissionAsFailed says otherwise.
    setMissionWon(true);
    // Below it the flight payloads lose what newer moves carry.
    saver.minimumNewFileVersion = GetVersionFirstExtension();
}

GameSession::~GameSession() = default;

// Null when there is no player of this device or when the seat's object is not of this game's
// Player class.
Ptr<Player> GameSession::GetKQThisPlayer() const
{
    return Ptr<Player>(dynamic_cast<Player*>(GetThisPlayer().Get()));
}

Ptr<Player> GameSession::GetKQPlayer(int index) const
{
    return Ptr<Player>(dynamic_cast<Player*>(GetPlayer(index).Get()));
}

std::vector<Ptr<Player>> GameSession::GetOtherKQPlayers() const
{
    std::vector<Ptr<Player>> others;
    for (int i = 0; i < GetPlayersCount(); ++i) {
        Ptr<Player> player = GetKQPlayer(i);
        if (player && !player->IsThisPlayer())
            others.push_back(player);
    }
    return others;
}

// Replayed events end at the loading test, so only a live event of a campaign mission (mode 1)
// clears the game's load check.
void GameSession::ProcessEvent(Kiln::BaseEvent* event)
{
    TEV::EventSession::ProcessEvent(event);
    if (IsLoading())
        return;
    Game* game = GetZUDeze();
    if (game && game->missionHandler && game->missionHandler->missionMode == 1)
        game->ClearCampaignMissionLoadCheck();
}

// Without a running mission the component is refused before the base class sees it.
bool GameSession::RegisterComponent(TEV::Component* component)
{
    Game const* game = GetZUDeze();
    if (!game || !game->missionHandler)
        return false;
    return TEV::EventSession::RegisterComponent(component);
}

// Under the autopilot the opponents of phase 1 are kept. ProcessReloadSession makes a similar
// exception for a flight on autopilot.
void GameSession::ReleaseAllAI()
{
    MissionHandler const* handler = sessionMission(*this);
    if (handler && handler->phase == 1 && IsAutopilotEnabled())
        return;
    TEV::EventSession::ReleaseAllAI();
}

void GameSession::UpdateOnlinePlayerState(TEV::Player* player, Kiln::KilnOnlineState::OnlineState state,
                                          const Kiln::SessionId& session, bool hide)
{
    auto* seat = dynamic_cast<Player*>(player);
    if (!seat)
        return;
    // One player can be shown in three places: on the flight lane, on the ship and on the seat's
    // own avatar. They are collected first so that all get the same state.
    std::vector<Avatar*> badges;
    Kiln::BaseScene* scene = currentScene();
    if (auto* flight = scene && scene->Is(FlightScene::CLASS_NAME) ? static_cast<FlightScene*>(scene) : nullptr;
        flight && flight->lane)
        if (FlightAvatar* onTrack = flight->lane->GetAvatarByPlayer(seat); onTrack && onTrack->GetPicture())
            badges.push_back(onTrack->GetPicture());
    if (seat->ship && seat->ship->avatar)
        badges.push_back(seat->ship->avatar.Get());
    if (Avatar* own = seat->GetAvatar())
        badges.push_back(own);
    // The default covers a player who is online but not in this session, whether idle or in
    // another game.
    TEV::Avatar::OnlineState shown = TEV::Avatar::ONLINE_STATE_ELSEWHERE;
    if (state == Kiln::KilnOnlineState::IN_SESSION && session == GetSessionId())
        shown = TEV::Avatar::ONLINE_STATE_SAME_SESSION;
    else if (state == Kiln::KilnOnlineState::OFFLINE)
        shown = TEV::Avatar::ONLINE_STATE_OFFLINE;
    // Hiding only switches the marker off; the state last set on the badge stays until a call that
    // shows it again.
    for (Avatar* badge : badges) {
        badge->ShowOnlineState(!hide);
        if (!hide)
            badge->SetOnlineState(shown);
    }
}

// Refuses only while ships are built in a real-time online game. Pass-and-play, turn-based and
// offline games may load, and so may a real-time game in another scene or without one.
bool GameSession::IsAnimLoadingAllowed()
{
    MissionDescription const* description = sessionDescription(*this);
    bool const realTimeOnline = description && description->isOnline && !description->isPassAndPlay &&
                                description->gameType == MissionDescriptionTypes::RealTime;
    if (!realTimeOnline)
        return true;
    Kiln::BaseScene* scene = currentScene();
    return !scene || !scene->Is(ShipBuildSceneBase::CLASS_NAME);
}

int GameSession::ProcessReloadSession(Kiln::ConfigMapping* data, bool reconnecting)
{
    // The server names who still plays for themselves again after the reload.
    if (Game* game = GetZUDeze(); game && game->missionHandler)
        game->missionHandler->description.nonAIUsers.clear();
    Kiln::BaseScene* scene = currentScene();
    // In a flight on autopilot the computer plays for the seats, so the opponents must survive the
    // reload.
    bool const autopilotFlight = scene && scene->Is(FlightScene::CLASS_NAME) && IsAutopilotEnabled();
    if (!autopilotFlight)
        for (int i = 0; i < GetPlayersCount(); ++i) {
            Ptr<Kiln::Player> player = GetPlayer(i);
            if (player && player->HasAI()) {
                // Both changes matter: ReplacePlayerWithAI returns early for a local seat with an
                // opponent, so a seat left as it was could not be given a new one after the
                // reload.
                player->RemoveAI();
                player->local = false;
            }
        }
    if (Game* game = GetZUDeze())
        game->lastUsedMode = Game::MODE_ONLINE;
    // The server's log brings the applied moves back; an answer lost with the connection
    // must not keep the hand locked.
    if (ShipBuildSceneBase* build = reconnecting ? ShipBuildSceneBase::GetCurrent() : nullptr)
        if (ShipPartEventsHandler* handler = build->GetPartEventsHandler())
            handler->StopWaitingForDrop();
    return TEV::EventSession::ProcessReloadSession(data, reconnecting);
}

void GameSession::CreateEventManager(bool singlePlayer)
{
    if (singlePlayer)
        eventManager = new Kiln::SinglePlayerEventManager;
    else
        eventManager = new Kiln::MultiPlayerEventManager;
}

// Ends the session's content completely, players included. QuitMissionCleanUp below keeps the
// players and the won flag.
void GameSession::CleanUp()
{
    eventManager = nullptr;
    setMissionWon(true);
    adventureCardManager = AdventureCardManager();
    SetThisPlayer(nullptr);
    RemoveAllPlayers();
    ClearComponents();
}

void GameSession::QuitMissionCleanUp()
{
    eventManager = nullptr;
    ClearEventSaver();
    // The session number is reset only for an online game; an offline session keeps its own.
    if (multiplayer) {
        SetSessionId(0);
        multiplayer = false;
    }
    SetIsLoading(false);
    adventureCardManager = AdventureCardManager();
    ClearComponents();
}

void GameSession::PhaseSwitchingClear(bool shallow)
{
    if (shallow)
        ShallowClearComponents();
    else
        ClearComponents();
}

void GameSession::StartGameSinglePlayer()
{
    setMissionWon(true);
    CreatePlayersSinglePlayer();
    CreateAdventureCards();
}

void GameSession::StartGameMultiPlayer(const Kiln::NetPlayersInfo& players)
{
    // QuitMissionCleanUp and the game's handling of a lost account read this flag to tell an
    // online session.
    multiplayer = true;
    setMissionWon(true);
    CreatePlayersMultiPlayer(players);
    CreateAdventureCards();
}

// IDs count up from 0 in the order of seating, this device's player first. With a local player and
// two records the IDs are 0, 1 and 2; an unattended game without a pilot has no local player, and
// the records get 0 and 1.
void GameSession::CreatePlayersSinglePlayer()
{
    Game* game = GetZUDeze();
    MissionDescription const* description = sessionDescription(*this);
    if (!game || !description)
        return;
    std::vector<Kiln::String> const plans = description->GetAvailableShipPlansVec();
    bool const campaign = description->missionKind == 1 && game->campaignStructure;
    // Uses campaignStructure without a test, so it may be called only where the campaign flag is
    // true.
    auto const addUnlockedPlans = [&](Player& player) {
        for (Kiln::String const& plan : game->campaignStructure->shipPlans)
            player.AddAvailableShipPlan(plan);
    };
    int32_t id = 0;
    if (!game->unattended || !game->unattendedPilot.isEmpty()) {
        PlayerStartInfo local = game->GetThisPlayerStartInfo();
        local.shipPlans = plans;
        Ptr<Player> self(game->CreatePlayer(local));
        self->SetID(Kiln::PlayerID(id++));
        if (game->unattended) {
            // The seat is played by an opponent but still stands for the person.
            // ReplacePlayerWithAI reads drivenByComputer to keep the person's picture.
            self->SetAI(game->unattendedPilot);
            self->drivenByComputer = true;
        }
        if (campaign)
            addUnlockedPlans(*self);
        AddPlayer(self.Get());
        SetThisPlayer(self.Get());
    }
    // The record is a copy on purpose: the plans filled in below must not change the mission's
    // description.
    for (PlayerStartInfo record : description->players) {
        // Records of older releases carried no plans of their own.
        if (description->version <= 256)
            record.shipPlans = plans;
        Ptr<Player> player(game->CreatePlayer(record));
        player->SetID(Kiln::PlayerID(id++));
        // Turn-based campaign opponents choose from the same plans as the campaign's player.
        if (campaign && description->GetModeText() == "turnBasedSolo")
            addUnlockedPlans(*player);
        // Campaign opponents build a little faster.
        if (description->isCampaignMission && player->aiSettings)
            player->aiSettings->ModifyBuildSpeed(1.15f);
        AddPlayer(player.Get());
    }
}

namespace {

// The pictures and the keys of the names of online seats 0 to 3 whose entry has none.
const char* const kSeatAvatars[] = {"avatars/common/male/01.png", "avatars/common/male/04.png",
                                    "avatars/common/male/04.png", "avatars/common/female/02.png"};
const char* const kSeatNameKeys[] = {"default_seat_name_0", "default_seat_name_1", "default_seat_name_2",
                                     "default_seat_name_3"};
// The length of both tables above. A seat index has to be below it before it is used in either of
// them.
constexpr int kSeatsWithLooks = 4;

// An entry without a slot, or a slot without an id, sorts as 0.
int32_t slotIdOf(const Kiln::NetPlayersInfo::PlayerInfo& entry)
{
    return entry.slot ? entry.slot->GetValueAsInt("id", 0) : 0;
}

}  // namespace

// Works in three steps: put the entries in an order that is equal on every device, make one player
// per entry, then give out the remaining colours. The player IDs come from that order, so a
// difference between devices would attach moves to the wrong seats.
void GameSession::CreatePlayersMultiPlayer(const Kiln::NetPlayersInfo& info)
{
    Game* game = GetZUDeze();
    MissionDescription const* description = sessionDescription(*this);
    std::vector<Kiln::Color> freeColors = {Kiln::COLOR_BLUE, Kiln::COLOR_RED, Kiln::COLOR_YELLOW, Kiln::COLOR_GREEN};
    std::vector<Kiln::NetPlayersInfo::PlayerInfo> entries(info.players.begin(), info.players.end());
    int32_t const version = description ? description->version : 0;
    // Only the first entry is asked for a slot; others without one sort as 0. The stable sort
    // keeps the received order among equal ids.
    if (version >= 228 && !entries.empty() && entries.front().slot) {
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Kiln::NetPlayersInfo::PlayerInfo& a, const Kiln::NetPlayersInfo::PlayerInfo& b) {
                             return slotIdOf(a) < slotIdOf(b);
                         });
    } else if (!entries.empty()) {
        // Every device of the session draws the same order from the shared seed.
        std::rotate(entries.begin(), entries.begin() + 1, entries.end());
        // A separate generator started from the game's seed: the shuffle repeats on each device
        // and spends no draw of the game's own generator. The rotation first turns A, B, C, D into
        // B, C, D, A; four entries then take three draws, each swapping an entry with itself or
        // one before it.
        Kiln::Random order(game ? game->GetRandom().seed : 0u);
        for (size_t i = 1; i < entries.size(); ++i)
            std::swap(entries[i], entries[size_t(Kiln::Random::ToIndex(order.GetRand(), int(i) + 1))]);
    }
    Ptr<TEV::Profile> profile = game ? game->GetActiveProfile() : nullptr;
    Kiln::OnlineAccount const* account = profile ? profile->onlineAccount.Get() : nullptr;
    std::set<Kiln::String> const plans = description ? description->availableShipPlans : std::set<Kiln::String>();
    std::vector<Ptr<Player>> others;
    for (size_t k = 0; k < entries.size(); ++k) {
        Kiln::NetPlayersInfo::PlayerInfo const& entry = entries[k];
        Ptr<Player> player = new Player;
        player->SetID(Kiln::PlayerID(int32_t(k)));
        // Without an online account no entry can be matched, so no seat becomes this device's
        // player here and the local flags keep their initial value.
        if (account) {
            if (account->GetUserID() == int(entry.userId)) {
                SetThisPlayer(player.Get());
                // A profile without a colour takes the first free one, so no two seats share one.
                Kiln::Color const own = profile->GetFavouriteColor() != Kiln::COLOR_NONE ? profile->GetFavouriteColor()
                                        : freeColors.empty()                             ? Kiln::COLOR_RED
                                                                                         : freeColors.front();
                player->SetColor(own);
                // The favourite colour may be none of the four, and then all of them remain for
                // the others. With red as the own colour, the others get blue, yellow and green in
                // this order.
                auto taken = std::find(freeColors.begin(), freeColors.end(), own);
                if (taken != freeColors.end())
                    freeColors.erase(taken);
                player->local = true;
                if (description && description->isPuppetMaster)
                    player->puppetMaster = true;
            } else {
                player->local = false;
            }
        }
        // The others wait for their colours until the loop has ended, because this device's player
        // may come last and its colour must be out of the list first.
        if (player.Get() != GetThisPlayer().Get())
            others.push_back(player);
        player->userID = entry.userId;
        player->SetGender(entry.isMale ? Kiln::GENDER_MALE : Kiln::GENDER_FEMALE);
        // Seats 0 to 3 get plans, a picture, a name and an order token from 1 to 4. Later seats
        // are only coloured orange here.
        if (k < kSeatsWithLooks) {
            for (Kiln::String const& plan : plans)
                player->AddAvailableShipPlan(plan);
            player->SetAvatar(entry.avatar.isEmpty() ? Kiln::String(kSeatAvatars[k]) : entry.avatar);
            Kiln::String name = entry.login;
            // The name falls back to the seat's default text, or to the bare key if there is no
            // game to translate it.
            if (name.isEmpty())
                name = game ? game->CommonText(kSeatNameKeys[k]) : Kiln::String(kSeatNameKeys[k]);
            player->SetName(name);
            player->orderToken = int32_t(k) + 1;
        } else {
            player->SetColor(Kiln::COLOR_ORANGE);
        }
        AddPlayer(player.Get());
    }
    // Only while colours are left: a seat beyond the fourth keeps its orange.
    for (Ptr<Player> const& player : others) {
        if (freeColors.empty())
            break;
        player->SetColor(freeColors.front());
        freeColors.erase(freeColors.begin());
    }
}

void GameSession::ClearPlayers()
{
    for (int i = 0; i < GetPlayersCount(); ++i)
        if (Ptr<Player> player = GetKQPlayer(i))
            player->Clear();
}

namespace {

// The computer opponents that take over a departed online player.
const char* const kReplacementAI = "aiConfigs/default/easyBasic.ai";
const char* const kTurnReplacementAI = "aiConfigs/default/easyPaPBasic.ai";

}  // namespace

// Turns a seat into an opponent that this device runs. It needs a building or flight scene, since
// the opponent made is of a different kind in each; the second argument is not used.
void GameSession::ReplacePlayerWithAI(int userId, int /*replacement*/)
{
    Kiln::BaseScene* scene = currentScene();
    auto* build = dynamic_cast<ShipBuildSceneBase*>(scene);
    auto* flight = dynamic_cast<FlightScene*>(scene);
    if (!build && !flight)
        return;
    Ptr<Player> const player(dynamic_cast<Player*>(GetPlayerByUserID(uint32_t(userId)).Get()));
    // An opponent already run here stays: made again, it would forget what it had planned.
    if (!player || (player->HasAI() && player->local))
        return;
    auto* turn = dynamic_cast<ShipBuildSceneTurn*>(build);
    // The opponent's file names the opponent; the seat keeps the person's name.
    Kiln::String const name = player->name;
    // Name and picture must be read before SetAI, which brings the opponent's own.
    Kiln::String const picture = player->avatarFile;
    player->SetAI(Kiln::String(turn ? kTurnReplacementAI : kReplacementAI));
    player->takenOver = true;
    // Together with the opponent set above, this makes a repeated call for the seat return at the
    // test near the top.
    player->local = true;
    player->SetName(name);
    // A seat that a driver plays for its person is still the person's: it keeps the picture.
    if (player->drivenByComputer)
        player->SetAvatar(picture);
    if (build) {
        if (player->ship && player->ship->avatar) {
            player->ship->avatar->SetAvatarFile(player->avatarFile);
            player->ship->avatar->SetOnlineMarkerVisible(false);
        }
        // Only this device makes the opponent: were its seed to spend a draw of the game's
        // generator, this device's next deal would differ from every other device's.
        Game* game = GetZUDeze();
        Kiln::Random const shared = game ? game->GetRandom() : Kiln::Random();
        player->CreateBuildingAI();
        if (game)
            game->GetRandom() = shared;
        // If the departed player was on turn, the new opponent has to be started here, or the turn
        // would stay with a seat that does nothing.
        if (turn && turn->GetCurrentPlayer() && turn->GetCurrentPlayer()->userID == player->userID)
            if (auto* ai = dynamic_cast<BuildingPaPAI*>(player->buildingAI.Get()))
                ai->StartTurn();
        // The new opponent is told which piles the person had already looked at. The first card
        // stands for its whole pile, and empty piles are passed over.
        if (player->buildingAI)
            for (Ptr<AdventureCardPile> const& pile : adventureCardManager.piles) {
                std::vector<Ptr<AdventureCard>> const cards =
                    pile ? pile->GetCards() : std::vector<Ptr<AdventureCard>>();
                if (!cards.empty() && player->IsCardSeen(cards.front()))
                    player->buildingAI->AdvPileSeen(pile.Get());
            }
    } else {
        flight->UpdatePlayersAvatar(player.Get());
        player->flightAI = new FlightAI(player.Get());
        // The new opponent gets the lane's present positions at once, since it joins a flight that
        // is already under way.
        player->flightAI->UpdatePlayerPositions(flight->GetLaneAsVector());
    }
    // Comes last, when the opponent exists in either scene, so that the state can count on it.
    if (TEV::State* state = GetCurrentState())
        state->AddPlayerToProceed(player.Get());
}

// Two cases: if this device's own player was replaced, the device leaves the mission; for another
// seat it marks the player, updates the pictures and logs the change. The opponent itself is made
// in ReplacePlayerWithAI.
void GameSession::ProcessUserReplacedWithAI(Kiln::EventPlayerReplacedByAI* event)
{
    if (!event)
        return;
    // Leaving the mission lets the game drop this session.
    Ptr<GameSession> const hold(this);
    Game* game = GetZUDeze();
    Ptr<Player> const here = GetKQThisPlayer();
    if (here && here->userID == event->userID) {
        if (game) {
            game->CleanMission();
            game->GoToLastUsedScene();
        }
        TEV::EventSession::ProcessUserReplacedWithAI(event);
        return;
    }
    Ptr<Player> const player(dynamic_cast<Player*>(GetPlayerByUserID(event->userID).Get()));
    if (!player)
        return;
    // Set wherever the event arrives, while takenOver is set only where ReplacePlayerWithAI makes
    // the opponent.
    player->replacedByAI = true;
    Avatar* const badge = player->GetAvatar();
    if (badge)
        badge->SetAIAvatar();
    Kiln::BaseScene* scene = currentScene();
    if (auto* build = dynamic_cast<ShipBuildSceneBase*>(scene)) {
        build->ShowReplacedByAIFlashLabel(player.Get());
        if (player->ship && player->ship->avatar) {
            // The ship shows the same picture as the seat's badge; without a badge the general
            // opponent picture is used.
            player->ship->avatar->SetAvatarFile(badge ? badge->GetAvatarFile() : Kiln::String(Avatar::kAIPicture));
            player->ship->avatar->SetOnlineMarkerVisible(false);
        }
    } else if (auto* flight = dynamic_cast<FlightScene*>(scene)) {
        flight->UpdatePlayersAvatar(player.Get());
        flight->ShowReplacedByAIFlashLabel(player.Get());
    }
    Ptr<TEV::StringManager> const strings = game ? game->GetStringManager(Kiln::String("gameStrings")) : nullptr;
    if (!strings)
        return;
    if (log)
        log->AddEntry(strings->Msg(Kiln::String("user_replaced_by_ai"), player.Get()));
    TEV::EventSession::ProcessUserReplacedWithAI(event);
}

// A line passes to the friend list, is turned into text, enters the history and last goes to the
// current scene. A command takes none of these steps and changes only the chat mode.
void GameSession::ProcessChatMessage(Kiln::EventChatMessage* event)
{
    if (!event)
        return;
    Game* game = GetZUDeze();
    // A command steers this device's chat; every other line belongs in the panel's game chat.
    if (event->chatKind != Kiln::EventChatMessage::CHAT_COMMAND)
        if (TEV::FriendList* friends = game ? game->GetFriendList() : nullptr)
            friends->ProcessChatMessage(event);
    Kiln::String text;
    switch (event->chatKind) {
    case Kiln::EventChatMessage::CHAT_FREE_TEXT:
        // Escaped, so that characters of the markup typed by a player appear as text.
        text = Kiln::String::escapeHTML(event->messageText.c_str());
        break;
    case Kiln::EventChatMessage::CHAT_PREDEFINED:
        // Only joining and leaving have a text here. Another predefined key leaves it empty, so
        // the line ends before the history, although the friend list already has it.
        if (event->predefinedKey == "user_joined_session" || event->predefinedKey == "user_left_session")
            if (Ptr<TEV::StringManager> const strings =
                    game ? game->GetStringManager(Kiln::String("chatStrings")) : nullptr)
                text = strings->Msg(event->predefinedKey);
        break;
    case Kiln::EventChatMessage::CHAT_COMMAND: {
        // Only this device's player mutes this device's chat.
        Ptr<Kiln::Player> const here = GetThisPlayer();
        if (!here || here->userID != uint32_t(event->senderUserId))
            return;
        // An unknown command word leaves the chat mode as it is.
        if (event->commandText == "mute")
            chatMode = CHAT_MUTED;
        else if (event->commandText == "unmute")
            chatMode = CHAT_UNMUTED;
        else if (event->commandText == "default_mute")
            chatMode = CHAT_AS_PROFILE;
        return;
    }
    default:
        return;
    }
    if (text.isEmpty())
        return;
    // Recorded before the chat mode is asked, so lines that arrive while the chat is muted can be
    // read in the history later.
    PutChatMsgToHistory(event->senderUserId, event->senderName, text);
    if (!IsChatEnabled())
        return;
    bool const predefined = event->chatKind == Kiln::EventChatMessage::CHAT_PREDEFINED;
    Kiln::BaseScene* scene = currentScene();
    if (auto* flight = dynamic_cast<FlightScene*>(scene))
        flight->ShowChatMessage(event->senderUserId, text, predefined);
    else if (auto* build = dynamic_cast<ShipBuildSceneBase*>(scene))
        build->ShowChatMessage(event->senderUserId, text, predefined);
}

void GameSession::PutChatMsgToHistory(int userId, const Kiln::String& senderName, const Kiln::String& text)
{
    chatHistory.push_back(new TEV::ChatMsg(userId, senderName, text));
}

bool GameSession::IsColorAvailable(Kiln::Color color) const
{
    for (int i = 0; i < GetPlayersCount(); ++i)
        if (Ptr<Player> player = GetKQPlayer(i); player && player->colour == color)
            return false;
    return true;
}

// Tries red, yellow, green and blue in this fixed order and answers COLOR_NONE when all four are
// in use.
Kiln::Color GameSession::GetAvailableColor() const
{
    for (Kiln::Color color : {Kiln::COLOR_RED, Kiln::COLOR_YELLOW, Kiln::COLOR_GREEN, Kiln::COLOR_BLUE})
        if (IsColorAvailable(color))
            return color;
    return Kiln::COLOR_NONE;
}

void GameSession::SetMissionAsFailed()
{
    setMissionWon(false);
}

void GameSession::SetMissionAsCompleted()
{
    setMissionWon(true);
}

bool GameSession::IsAutopilotEnabled() const
{
    MissionDescription const* description = sessionDescription(*this);
    return description && description->flightOption == MissionDescriptionTypes::autopilot;
}

// Makes a plan once per name and gives each caller a copy. The random parts are therefore drawn
// once, players who ask for the same plan get the same layout, and changes to a copy do not reach
// the others.
Ptr<ShipPlan> GameSession::GetShipPlan(Kiln::String const& planName)
{
    // Looking the name up inserts an empty entry. If no plan can be made, the entry is erased
    // again, after which this reference must not be used.
    Ptr<ShipPlan>& shared = plans[planName];
    if (!shared) {
        Game* game = GetZUDeze();
        shared = game ? game->GetShipPlanHelper().CreatePlan(planName) : nullptr;
        if (!shared) {
            plans.erase(planName);
            return nullptr;
        }
        // The holes come from the game's shared generator, so this must run once per plan and not
        // once per request; extra draws would shift what is drawn later.
        if (shared->amoeba && game)
            shared->GenerateHoles(game->GetRandom());
        if (shared->random)
            shared->Generate();
    }
    return shared->Clone();
}

bool GameSession::IsShipPlanAvailable(Kiln::String const& planName) const
{
    Game* game = GetZUDeze();
    MissionHandler const* handler = sessionMission(*this);
    if (!game || !handler)
        return false;
    return int32_t(game->GetShipPlanHelper().GetTypeFromName(planName)) == int32_t(handler->GetCurrentShipType());
}

// The types from TypeI to TypeIIIA give their number, capped at 3, so type 4 within that range
// counts as round 3. Other types give 0.
int32_t GameSession::GetRound(int32_t shipType)
{
    return shipType >= ShipPlan::TypeI && shipType <= ShipPlan::TypeIIIA ? std::min(shipType, 3) : 0;
}

int32_t GameSession::GetRound() const
{
    MissionHandler const* handler = sessionMission(*this);
    return GetRound(handler ? int32_t(handler->GetCurrentShipType()) : 0);
}

// Without a game the answer is yes, matching the flag's initial value.
bool GameSession::IsLastMissionWon() const
{
    Game const* game = GetZUDeze();
    return !game || game->missionWon;
}

SingleFlightEvaluationDescription GameSession::GetCurrentFlightEvalDescription() const
{
    MissionHandler const* handler = sessionMission(*this);
    if (!handler)
        return SingleFlightEvaluationDescription();
    // A copy, so that looking up the rules of the current ship type cannot alter the mission's
    // own.
    FlightEvaluationDescription rules = handler->description.scoringRules;
    return rules.GetByPlanType(handler->GetCurrentShipType());
}

bool GameSession::IsNegativeScoreEnabled() const
{
    MissionDescription const* description = sessionDescription(*this);
    return description && description->isCampaignMission;
}

void GameSession::SetOnlineGameSpeed(int speed)
{
    // The range covers both kinds of game: the real-time table knows speeds 3 to 6 and the turn
    // table 0 to 5. A speed valid for one kind only gets the fixed fallback of GetTimeForAction in
    // the other.
    onlineGameSpeed = std::clamp(speed, 0, 6);
}

// Type 1 is the first entry, so type 2 gives 3 and both 3 and 4 give 4. An unknown type leaves the
// reserve as it is, with factor 1.
int GameSession::GetReserveTimeFactor(int32_t shipType)
{
    static const int kFactors[] = {2, 3, 4, 4};
    return shipType >= 1 && shipType <= 4 ? kFactors[shipType - 1] : 1;
}

// The reserve grows with the ship type: a real-time game at speed 4 has a reserve of 480, and ship
// type 2 multiplies it by 3 to 1440.
void GameSession::SendTBGameTimeParametersConfigEvent()
{
    MissionHandler const* handler = sessionMission(*this);
    const int32_t shipType = handler ? int32_t(handler->GetCurrentShipType()) : 0;
    SendTimeParameters(GetTimeForAction(TIME_RESERVE) * GetReserveTimeFactor(shipType), 0, true);
}

int GameSession::GetTimeForAction(TimePeriodType period)
{
    return GetTimeForAction(isRealTime, onlineGameSpeed, period);
}

int GameSession::GetTimeForAction(bool realTime, int speed, TimePeriodType period)
{
    if (realTime) {
        // Per speed 3 to 6: the time reserve, an hourglass phase and every other action.
        struct RealTimeRow {
            int reserve;
            int phase;
            int other;
        };
        static const RealTimeRow kRows[] = {{960, 150, 120}, {480, 90, 60}, {240, 60, 45}, {120, 40, 30}};
        // The table starts at speed 3, so the speed is tested before 3 is subtracted: speed 4
        // reads the second row. Other speeds get 60 for whatever is asked.
        if (speed < 3 || speed > 6)
            return 60;
        RealTimeRow const& row = kRows[speed - 3];
        switch (period) {
        case TIME_RESERVE:
            return row.reserve;
        case TIME_HOURGLASS_PHASE:
            return row.phase;
        case TIME_WHOLE_BUILDING:
            return kNoTimeLimit;
        default:
            return row.other;
        }
    }
    // Per speed 0 to 5: the time reserve, a turn and every other action.
    struct TurnRow {
        int reserve;
        int turn;
        int other;
    };
    static const TurnRow kTurnRows[] = {{kNoTimeLimit, kNoTimeLimit, kNoTimeLimit},
                                        {86400, 86400, 86400},
                                        {28800, 10800, 10800},
                                        {1200, 900, 900},
                                        {300, 180, 120},
                                        {120, 90, 45}};
    // Here the speed is the row itself. Speed 3 gives 1200 for the reserve and 900 for a turn;
    // speed 6 has no row and gives 3600.
    if (speed < 0 || speed > 5)
        return 3600;
    TurnRow const& row = kTurnRows[speed];
    return period == TIME_RESERVE ? row.reserve : period == TIME_TURN ? row.turn : row.other;
}

// Sorts by insertion, with totals kept in step with sorted so that each sum is worked out once.
// The comparison is strict, so among equal totals the later seat is put in front of the earlier
// one.
std::vector<Ptr<Player>> GameSession::GetPlayersSortedMostTotalCreditsToLeast() const
{
    std::vector<Ptr<Player>> sorted;
    std::vector<int32_t> totals;
    for (int i = 0; i < GetPlayersCount(); ++i) {
        Ptr<Player> player = GetKQPlayer(i);
        if (!player)
            continue;
        int32_t const total = player->SumTotalCredits();
        size_t at = 0;
        while (at < totals.size() && totals[at] > total)
            ++at;
        sorted.insert(sorted.begin() + long(at), player);
        totals.insert(totals.begin() + long(at), total);
    }
    return sorted;
}

std::vector<Ptr<KQPlayerStat>> GameSession::GetFinalPlayerStatVector() const
{
    std::vector<Ptr<KQPlayerStat>> stats;
    float previous = 0.0f;
    int32_t place = 0;
    int32_t position = 0;
    for (Ptr<Player> const& player : GetPlayersSortedMostTotalCreditsToLeast()) {
        float const score = float(player->SumTotalCredits());
        ++position;
        // Equal scores share a place and the next place is skipped: 70, 70 and 50 get 1, 1 and 3.
        // The test for the first position is needed because previous starts at 0, and a leader
        // with 0 credits would otherwise get place 0.
        if (position == 1 || score != previous)
            place = position;
        previous = score;
        Ptr<KQPlayerStat> stat = new KQPlayerStat;
        stat->userID = int32_t(player->userID);
        stat->order = place;
        stat->score = score;
        stats.push_back(stat);
    }
    return stats;
}

// A preparation script wins over a card file. False is returned only when a named card file gives
// an empty deck; a mission with neither deals no cards and still counts as a success.
bool GameSession::CreateAdventureCards()
{
    adventureCardManager.Clear();
    MissionDescription const* mission = GetRunningMissionDescription();
    if (mission && !mission->deckPreparationScript.isEmpty()) {
        // The cards a script builds are named by their component ids in saves.
        bool const registering = IsRegisteringComponents();
        // Switched on for the script and then put back to its former value, which may have been
        // off.
        SetRegisteringComponents(true);
        adventureCardManager.LoadDeckFromScript(mission->deckPreparationScript);
        SetRegisteringComponents(registering);
        adventureCardManager.loadPileFromDeck = mission->loadPileFromDeck;
        adventureCardManager.shuffleAdvCards = mission->advCardsShuffling;
        // A script may build no deck at all: its mission deals nothing from it.
        return true;
    }
    if (!mission || mission->adventureCardsFile.isEmpty())
        return true;
    adventureCardManager.LoadDeckFromCfg(mission->adventureCardsFile.c_str());
    adventureCardManager.loadPileFromDeck = mission->loadPileFromDeck;
    adventureCardManager.shuffleAdvCards = mission->advCardsShuffling;
    if (adventureCardManager.GetDeck()->IsEmpty()) {
        S3E_TRACE("GAME", "Mission: the adventure deck \"%s\" holds no card; the mission cannot start",
                  mission->adventureCardsFile.c_str());
        return false;
    }
    return true;
}

void GameSession::SaveSessionInfoToFile(const Kiln::String& name)
{
    MissionHandler const* handler = sessionMission(*this);
    if (!handler) {
        S3E_TRACE("GAME", "Saved game %s: no mission runs, no information file written", name.c_str());
        return;
    }
    Kiln::BaseGame const* game = Kiln::GetGame();
    // The version written is the one that ReadSessionInfo later compares with the game's; without
    // a game it is 0.
    std::string const bytes = WriteSessionInfo(handler->description, game ? game->GetConfigVersion() : 0);
    Kiln::String const path = TEV::EventSaver::GetInfoFilePath(name);
    // A failed write is only traced, and the campaign's files below are still written.
    if (!Kiln::Config::WriteWholeFile(path.c_str(), bytes.data(), int(bytes.size())))
        S3E_TRACE("GAME", "Saved game %s: the information file %s could not be written", name.c_str(), path.c_str());
    // A campaign mission's scripted answers go beside its information, so a load replays them;
    // without any, an earlier save's answers of that name must not replay into this one.
    Game* running = GetZUDeze();
    if (handler->missionMode != 1 || !running)
        return;
    Ptr<ScriptMissionDecisions> const decisions =
        running->campaignScriptHandler ? running->campaignScriptHandler->GetScriptDecisions() : nullptr;
    if (decisions)
        decisions->Save(name);
    else
        Kiln::File::fileDelete(ScriptMissionDecisions::GetMissionDecisionFilePath(name).c_str());
    running->CopyCampaignSave(name);
}

// Has to name the files that SaveSessionInfoToFile writes for a campaign mission. The decisions
// file is listed even when the save had no decisions, so a listed file need not exist.
std::vector<Kiln::String> GameSession::GetSavedGameFiles(const Kiln::String& name) const
{
    std::vector<Kiln::String> files = TEV::EventSession::GetSavedGameFiles(name);
    MissionHandler const* handler = sessionMission(*this);
    Game const* running = GetZUDeze();
    if (!handler || handler->missionMode != 1 || !running)
        return files;
    files.push_back(ScriptMissionDecisions::GetMissionDecisionFilePath(name));
    for (Kiln::String const& file : running->GetCampaignSaveCopyFiles(name))
        files.push_back(file);
    return files;
}

std::string GameSession::WriteSessionInfo(const MissionDescription& description, int32_t version)
{
    std::stringstream stream(std::ios_base::in | std::ios_base::out | std::ios_base::binary);
    Kiln::BinFormatter<std::stringstream> formatter(&stream);
    Kiln::Serializer s(&formatter);
    s.writing = true;
    s.version = version;
    // The version goes in front as plain data, so that a reader knows it before it reads the
    // mission. The serializer gets it separately because the fields are written according to it.
    formatter.Transfer(version, true);
    // Serialize works in both directions and so is not const; the copy keeps the caller's
    // description untouched.
    MissionDescription written = description;
    written.Serialize(s);
    return stream.str();
}

// On false, why holds the reason and the description may already be partly filled, so the caller
// must discard it.
bool GameSession::ReadSessionInfo(const std::string& bytes, int32_t gameVersion, MissionDescription& description,
                                  Kiln::String& why)
{
    std::stringstream stream(bytes, std::ios_base::in | std::ios_base::binary);
    Kiln::BinFormatter<std::stringstream> formatter(&stream);
    Kiln::Serializer s(&formatter);
    s.writing = false;
    formatter.SeekToBegRead();
    if (formatter.Transfer(s.version, false) != Kiln::SERIALIZATION_OK) {
        why = Kiln::String::Format("%d bytes, too short for its version", int(bytes.size()));
        return false;
    }
    // An equal or older version is read on; only a newer one is refused, because its fields are
    // not known here.
    if (s.version > gameVersion) {
        why =
            Kiln::String::Format("written by version %d, newer than this game's %d", int(s.version), int(gameVersion));
        return false;
    }
    if (description.Serialize(s) != Kiln::SERIALIZATION_OK) {
        why = Kiln::String::Format("the mission of version %d does not read", int(s.version));
        return false;
    }
    // Fields shifted by damage can read as a whole mission: values the game never writes
    // and bytes behind the mission tell it.
    char extra = 0;
    if (stream.read(&extra, 1).gcount() == 1) {
        // The position already lies behind the one byte read as a test, hence the 1 added back.
        // With 120 bytes and a mission that ends at 117, the position is 118 and the message says
        // 3.
        why = Kiln::String::Format("%d bytes follow the mission", int(bytes.size() - size_t(stream.tellg()) + 1));
        return false;
    }
    if (description.gameType != MissionDescriptionTypes::RealTime &&
        description.gameType != MissionDescriptionTypes::TurnBased) {
        why = Kiln::String::Format("game type %d is none of the game's", int(description.gameType));
        return false;
    }
    // The seats and the separate count are checked on their own, since damage can hit either of
    // them.
    if (description.players.size() > 4 || description.playersCount < 0 || description.playersCount > 4) {
        why = Kiln::String::Format("%d players (%d seats) are more than a game has", int(description.playersCount),
                                   int(description.players.size()));
        return false;
    }
    for (MissionRound const& round : description.rounds)
        if (round.shipPlanType < ShipPlan::TypeUnknown || round.shipPlanType > ShipPlan::TypeIIIA) {
            why = Kiln::String::Format("ship class %d of a round is none of the game's", int(round.shipPlanType));
            return false;
        }
    return true;
}

namespace {

// The longest phase an hourglass runs offline (the first phase of the long type).
constexpr float kLongestPhaseMs = 179820.0f;

}  // namespace

// Passes a building move to the current state; outside a building scene the move is dropped. Live
// moves leave the hourglass alone, and only replayed ones set it.
void GameSession::ReceiveBuildingEvent(Ptr<TEV::BaseGameEvent> event)
{
    ShipBuildSceneBase* scene = ShipBuildSceneBase::GetCurrent();
    if (!event || !scene)
        return;
    // A replayed move resumes the hourglass where it stood when the move was made; a time
    // no phase can show is a damaged record, and the move is refused with it.
    if (IsLoading() && scene->hourglassPhases && event->Is(EventBultTimeSync::CLASS_NAME)) {
        float const at = static_cast<EventBultTimeSync*>(event.Get())->buildTime;
        // The larger of the two limits is used, so a phase longer than the offline ones does not
        // get its replayed moves refused.
        float const longest = std::max(scene->hourglassPhases->hourglass->GetTotalTime(), kLongestPhaseMs);
        // The finite test is needed on its own: a value that is not a number would pass both
        // comparisons.
        if (!std::isfinite(at) || at < 0.0f || at > longest) {
            S3E_TRACE("GAME", "Building move of type %d refused: its build time %g ms is outside 0 to %g",
                      int(event->GetEventType()), double(at), double(longest));
            return;
        }
        // Set before the state handles the move, so the move is applied with the time at which it
        // was made.
        scene->hourglassPhases->SetRemainingTime(at);
    }
    if (Ptr<TEV::State> state = GetCurrentState())
        state->ProcessGameEvent(event);
}

// Passes a flight move to the current state, but only while the flight scene is the current one;
// otherwise the move is dropped.
void GameSession::ReceiveFlightEvent(Ptr<BaseFlightEvent> event)
{
    Game* game = GetZUDeze();
    if (!event || !game || !dynamic_cast<FlightScene*>(game->getCurrentScene().Get()))
        return;
    if (Ptr<TEV::State> state = GetCurrentState())
        state->ProcessGameEvent(Ptr<TEV::BaseGameEvent>(event.Get()));
}

// Null when there is no game, no session or a session of another class. The pointer is borrowed
// from the game, so a caller that may end the session has to hold a reference of its own, as
// ProcessUserReplacedWithAI does.
GameSession* GetZUDezeSession()
{
    Game* game = GetZUDeze();
    Kiln::GameSession* const session = game ? game->getGameSession().Get() : nullptr;
    // Asked every frame by each opponent: the class-name query, not a dynamic_cast.
    return session && session->Is(GameSession::CLASS_NAME) ? static_cast<GameSession*>(session) : nullptr;
}

}  // namespace KQ
