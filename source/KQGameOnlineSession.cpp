// The start of an online game: the session's settings, as the create-session dialog wrote them,
// become the pending online mission. Every player's game reads the same settings and seed, so
// their missions agree.
#include "KQGame.h"

#include "KQFlightScene.h"
#include "KQGameSession.h"
#include "KQMissionDescription.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQShipBuildSceneBase.h"

#include "TEV/TEVOnlineSessionDescription.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnEngineEvents.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnNetPlayersInfo.h"

#include "s3eDebug.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace KQ {

namespace online_session {

// The deck of last resort: used without settings, without a "deck" entry, and when the named decks
// are refused.
constexpr const char* kBasicDeck = "advCards/basic_deck.yaml";
constexpr int kMaxSettingLength = 256;
// This array and the two below run in parallel: one index means the same flight in each, and
// CreateOnlineSession walks them with a fixed count of three.
const char* const kFlightKeys[] = {"flight_I", "flight_II", "flight_III"};
const char* const kPileSetKeys[] = {"pileSetSTI", "pileSetSTII", "pileSetSTIII"};
const char* const kPileConfigKeys[] = {"pileConfigSTI", "pileConfigSTII", "pileConfigSTIII"};
// Words that IsSafeDeckSetting accepts as they stand, without the test for a file path.
const char* const kDeckKeys[] = {"originalDeck", "digitalDeck", "roughDeck", "customDeck", "vrDeck", "vrRoughDeck"};

bool isDeckKey(const Kiln::String& value)
{
    for (const char* key : kDeckKeys)
        if (value == key)
            return true;
    return false;
}

bool isCardFile(const Kiln::String& name)
{
    // The name must be longer than the ending, so ".yaml" alone is no card file while "a.yaml" is.
    // The comparison respects case.
    const std::string text = name.c_str();
    return text.size() > 5 && text.compare(text.size() - 5, 5, ".yaml") == 0;
}

}  // namespace online_session

namespace os = online_session;

// A tile setting has to be a bare file name. A slash is refused here even in a path that is
// otherwise plain and relative, so "sub/a.yaml" does not pass.
bool Game::IsSafeTileSetting(const Kiln::String& value)
{
    return value.length() <= os::kMaxSettingLength && Kiln::Utils::IsPlainRelativePath(value) &&
           !std::strchr(value.c_str(), '/');
}

// Either one of the deck words or a plain relative path. Unlike a tile setting it may contain
// slashes, as the basic deck's own path does.
bool Game::IsSafeDeckSetting(const Kiln::String& value)
{
    return os::isDeckKey(value) || (value.length() <= os::kMaxSettingLength && Kiln::Utils::IsPlainRelativePath(value));
}

// Fills pendingOnlineMission and returns a new session without players or cards. The mission runs
// later, when StartLoadedSession takes the pending description; SetThisPlayerPuppetMaster has to
// come between the two.
Ptr<TEV::EventSession> Game::CreateOnlineSession(const TEV::OnlineSessionDescription& description)
{
    CleanMission();
    // Both values are set, because the seed is read again later: CreatePlayersMultiPlayer starts
    // its own generator from it to order the seats.
    GetRandom().seed = uint32_t(description.seed);
    GetRandom().state = uint32_t(description.seed);

    // A pending mission that was never started is freed here and replaced.
    pendingOnlineMission = std::make_unique<MissionDescription>();
    MissionDescription& mission = *pendingOnlineMission;
    mission.version = description.version;
    mission.onlineSessionId = description.sessionId;
    mission.name = description.sessionName;
    mission.userEventsSeen = description.userEventsSeen;

    // Settings that are not a map count as none, which leads to the basic deck and the defaults
    // below.
    const Kiln::Config* settings =
        description.settings && description.settings->IsMap() ? description.settings.Get() : nullptr;
    if (settings) {
        const Kiln::Config& s = *settings;
        const bool missionGame = s.HasKey("multiplayermission");
        // The presence of the key decides, not its value. The mission's name, ids and owner are
        // read only in this case.
        if (missionGame) {
            mission.isMultiplayerMission = true;
            if (s.HasKey("missionname"))
                mission.multiplayerMissionName = s.GetValueAsString("missionname");
            if (s.HasKey("MissionID"))
                mission.missionId = s.GetValueAsInt("MissionID", -1);
            if (s.HasKey("MissionIDSerialNumber"))
                mission.missionIdSerialNumber = s.GetValueAsInt("MissionIDSerialNumber", 0);
            if (s.HasKey("ownerLogin"))
                mission.ownerLogin = s.GetValueAsString("ownerLogin");
        }
        // Without the key the description keeps its own game type, which further down also selects
        // the default flight option.
        if (s.HasKey("is_realtime"))
            mission.gameType = s.GetValueAsBool("is_realtime", true) ? MissionDescriptionTypes::RealTime
                                                                     : MissionDescriptionTypes::TurnBased;
        if (s.HasKey("is_quick_match"))
            mission.isQuickMatch = s.GetValueAsBool("is_quick_match", false);
        for (int f = 0; f < 3; ++f) {
            if (!s.GetValueAsBool(os::kFlightKeys[f], false))
                continue;
            MissionRound round;
            round.shipPlanType = ShipPlan::Type(f + 1);
            round.version = description.version;
            // A tile list wins over a tile set. A round left without tiles deals the default ones.
            const bool list = s.HasKey(os::kPileSetKeys[f]);
            const char* key = list ? os::kPileSetKeys[f] : os::kPileConfigKeys[f];
            if (s.HasKey(key)) {
                const Kiln::String file = s.GetValueAsString(key);
                // A refused name does not remove the round, since the number of rounds must stay
                // the same on every device that reads these settings.
                if (!IsSafeTileSetting(file))
                    S3E_TRACE("GAME",
                              "Online session: \"%s\" of flight %d is no plain file name; the round deals the "
                              "default tiles",
                              file.c_str(), f + 1);
                else if (list)
                    round.AddPartsFile(file);
                else
                    round.SetPartsInfos(file);
            }
            mission.AddRound(round);
        }
        // The present speed is the fallback value, so the call below then sets what was already
        // there.
        if (s.HasKey("speed"))
            mission.SetOnlineGameSpeed(s.GetValueAsInt("speed", mission.onlineGameSpeed));
        if (s.HasKey("deck")) {
            const Kiln::String deck = s.GetValueAsString("deck");
            // "missionDeck" counts only in a mission game and only for choosing the cards;
            // SetDeckType below still gets "deck".
            Kiln::String name = missionGame && s.HasKey("missionDeck") ? s.GetValueAsString("missionDeck") : deck;
            if (!IsSafeDeckSetting(name)) {
                S3E_TRACE("GAME", "Online session: the deck \"%s\" is neither a deck nor a plain file; \"%s\" is used",
                          name.c_str(), IsSafeDeckSetting(deck) ? deck.c_str() : os::kBasicDeck);
                // The fallback has two steps: a refused "missionDeck" gives way to "deck", and if
                // that is refused too, the empty name selects the basic deck. For example
                // "roughDeck" goes to the preparation script, while "my/cards.yaml" becomes the
                // card file.
                name = IsSafeDeckSetting(deck) ? deck : Kiln::String();
            }
            // A mission may name a card file of its own; anything else is a deck script's item.
            if (name.isEmpty())
                mission.adventureCardsFile = os::kBasicDeck;
            else if (os::isCardFile(name))
                mission.adventureCardsFile = name;
            else
                mission.deckPreparationScript = name;
            mission.SetDeckType(deck);
        } else {
            mission.adventureCardsFile = os::kBasicDeck;
        }
        if (s.HasKey("canInterconnectRadioactiveCargo"))
            mission.canInterconnectRadioactiveCargo = s.GetValueAsBool("canInterconnectRadioactiveCargo", false);
        if (s.HasMap("evaluation"))
            mission.scoringRules.SetFromConfig(s["evaluation"]);
        if (s.HasSeq("shipPlans"))
            mission.LoadAvailableShipPlans(&const_cast<Kiln::Config&>(s["shipPlans"]));
        if (s.HasKey("infowindowconfig"))
            mission.infoWindowConfig = &const_cast<Kiln::Config&>(s["infowindowconfig"]);
        if (s.GetValueAsBool("VoidRelics", false))
            mission.voidRelicsEnabled = true;
    } else {
        mission.adventureCardsFile = os::kBasicDeck;
    }

    // The flight option defaults by the game type; a word it does not know keeps that.
    mission.flightOption = mission.gameType == MissionDescriptionTypes::RealTime ? MissionDescriptionTypes::fullControl
                                                                                 : MissionDescriptionTypes::noGivingUp;
    // This must come after "is_realtime" has been read, because the default set above depends on
    // the game type.
    if (settings && settings->HasKey("flight_option")) {
        const Kiln::String option = settings->GetValueAsString("flight_option");
        if (option == "noGivingUp")
            mission.flightOption = MissionDescriptionTypes::noGivingUp;
        else if (option == "fullControl")
            mission.flightOption = MissionDescriptionTypes::fullControl;
        else if (option == "autopilot")
            mission.flightOption = MissionDescriptionTypes::autopilot;
    }

    // When the users do not load, the description keeps the players' information it was created
    // with.
    if (Ptr<Kiln::NetPlayersInfo> players = Kiln::NetPlayersInfo::LoadFromConfig(description.users.Get()))
        mission.netPlayersInfo = players;
    mission.isOnline = true;
    return Ptr<TEV::EventSession>(new GameSession);
}

// Moving the description out leaves the member empty, so a second call without a new
// CreateOnlineSession runs nothing. The local owner keeps the description alive until RunMission
// returns.
void Game::StartLoadedSession(TEV::EventSession*)
{
    lastUsedMode = MODE_ONLINE;
    // Held apart first: the mission's run may clean the game's mission up.
    std::unique_ptr<MissionDescription> const mission = std::move(pendingOnlineMission);
    if (mission)
        RunMission(*mission);
}

// Has an effect only while a mission is pending. For a mission that already runs,
// BecomePuppetMaster sets the role.
void Game::SetThisPlayerPuppetMaster()
{
    if (pendingOnlineMission)
        pendingOnlineMission->isPuppetMaster = true;
}

namespace {

bool isPlayScene(const Kiln::BaseScene* scene)
{
    return scene && (scene->Is(ShipBuildSceneBase::CLASS_NAME) || scene->Is(FlightScene::CLASS_NAME));
}

}  // namespace

// A session can be reloaded only where its moves are played, in a ship building scene or in the
// flight.
bool Game::IsAbleToReloadSession()
{
    return isPlayScene(getCurrentScene().Get());
}

// Works in two stages: it refreshes the list of users who still play for themselves, then takes
// the puppet master's role if the message names this device's player.
void Game::BecomePuppetMaster(Kiln::NetMessageConfig* message)
{
    if (!missionHandler)
        return;
    Kiln::Config* data = message ? message->GetData() : nullptr;
    // Everything is tested before the list is touched, so an incomplete message leaves the known
    // users as they are.
    if (!data || !data->IsMap() || !data->HasScalar("master") || !data->HasScalar("sessionID") ||
        !data->HasSeq("non_AI_users")) {
        S3E_TRACE("GAME",
                  "Puppet master: the data lacks \"master\", \"sessionID\" or the list \"non_AI_users\"; "
                  "ignored");
        return;
    }
    // A reference into the running mission: the new list stays in force even if the role goes to
    // another player and the method returns below.
    std::vector<int32_t>& playing = missionHandler->description.nonAIUsers;
    playing.clear();
    for (const Ptr<Kiln::Config>& user : (*data)["non_AI_users"].AsSeq())
        if (user && user->IsScalar())
            playing.push_back(int32_t(user->AsInt()));
    GameSession* session = GetZUDezeSession();
    Ptr<Player> const here = session ? session->GetKQThisPlayer() : nullptr;
    // A pending reload, a message for another session or another user as master ends the work
    // here, with only the list updated.
    if (!session || session->reloadPending || int(session->GetSessionId()) != data->GetValueAsInt("sessionID") ||
        !here || int(here->userID) != data->GetValueAsInt("master"))
        return;
    // This device runs the opponents from now on, also of seats the server gives away later.
    here->puppetMaster = true;
    missionHandler->description.isPuppetMaster = true;
    // One missing user is enough, since AddAIToDropedPlayers walks the seats itself. With users
    // 11, 12 and 13 seated and 11 and 13 listed, seat 12 starts the replacement and the loop ends.
    for (int i = 0; i < session->GetPlayersCount(); ++i) {
        Ptr<Kiln::Player> const player = session->GetPlayer(i);
        if (player && !player->HasAI() &&
            std::find(playing.begin(), playing.end(), int32_t(player->userID)) == playing.end()) {
            AddAIToDropedPlayers();
            break;
        }
    }
}

// Gives an opponent to each seat that has none and whose user is not in nonAIUsers. Outside the
// building and flight scenes it does nothing, as ReplacePlayerWithAI would return there without
// making one.
void Game::AddAIToDropedPlayers()
{
    GameSession* session = GetZUDezeSession();
    if (!session || !missionHandler || !isPlayScene(getCurrentScene().Get()))
        return;
    std::vector<int32_t> const& playing = missionHandler->description.nonAIUsers;
    // The replacement may reseat players: walk the seats as they were.
    std::vector<Ptr<Kiln::Player>> seated;
    for (int i = 0; i < session->GetPlayersCount(); ++i)
        seated.push_back(session->GetPlayer(i));
    for (const Ptr<Kiln::Player>& player : seated) {
        if (!player || player->HasAI() ||
            std::find(playing.begin(), playing.end(), int32_t(player->userID)) != playing.end())
            continue;
        // A seat the server gave away is in the log already; any other is logged here, in the
        // seat's name, before its opponent's first move.
        if (!player->awaitingAIReplacement) {
            // SendEvent gets the departed player's ID, not this player's, so the record belongs to
            // the seat that changes hands.
            Ptr<Kiln::EventPlayerReplacedByAI> record = new Kiln::EventPlayerReplacedByAI(Kiln::TEVApp(GetAppID()));
            record->gameSessionId = int32_t(session->GetSessionId());
            session->SendEvent(Ptr<Kiln::BaseEvent>(record.Get()), player->GetID());
        }
        session->ReplacePlayerWithAI(int(player->userID), 0);
    }
}

}  // namespace KQ
