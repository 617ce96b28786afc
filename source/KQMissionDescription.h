// The description of one game to be played: its rounds (a building and a flight phase with a
// ship class and the tile files to deal from), its players, the adventure deck and the
// scripts that prepare it, the plans that may be chosen, the kind of game, the flight
// option, the scoring rules and the objectives. A value: the mission handler keeps its own
// copy. It is stored in every saved game's information file.
#ifndef KQ_MISSION_DESCRIPTION_H
#define KQ_MISSION_DESCRIPTION_H

#include "KQExpansionChallengeMissionDescription.h"
#include "KQFlightEvaluationDescription.h"
#include "KQMissionDescriptionTypes.h"
#include "KQPlayerStartInfo.h"
#include "KQShipPlan.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"
#include "Kiln/Network/KilnNetPlayersInfo.h"
#include "Kiln/Serialization/KilnSerializationResult.h"

#include <cstdint>
#include <set>
#include <vector>

namespace Kiln {
class Serializer;
}

namespace KQ {

class AIInfo;
class SingleplayerMissionInfo;

// One tile file of a round and the share of its tiles put in play.
class PartsInfo {
public:
    PartsInfo() = default;
    PartsInfo(const Kiln::String& file, double fraction) : file(file), fraction(fraction) {}
    virtual ~PartsInfo() = default;
    PartsInfo(const PartsInfo&) = default;
    PartsInfo& operator=(const PartsInfo&) = default;

    // The file, then the fraction.
    virtual Kiln::SerializationResult Serialize(Kiln::Serializer& s);

    Kiln::String file;
    // 0.5 is half of the file's tiles.
    double fraction = 1.0;
};

class MissionRound {
public:
    // Made at the game's data version.
    MissionRound();
    virtual ~MissionRound() = default;
    MissionRound(const MissionRound&) = default;
    MissionRound& operator=(const MissionRound&) = default;

    // Appends a file with all of its tiles.
    void AddPartsFile(const Kiln::String& file);
    // The tile files of "parts/configs/" + name, which gives a percentage per tile file and
    // may name the basic parts file; a file that does not load changes nothing.
    void SetPartsInfos(const Kiln::String& config);
    // Appends the default tile files of the round's version.
    void LoadDefaultShipParts();
    // The round takes the stream's version. Streams before 148 hold plain file names.
    virtual Kiln::SerializationResult Serialize(Kiln::Serializer& s);

    // The game's data version when the round was made: it picks the default tile files.
    int32_t version = 0;
    bool buildPhase = true;
    bool flightPhase = true;
    ShipPlan::Type shipPlanType = ShipPlan::TypeUnknown;
    std::vector<PartsInfo> partsInfos;
    Kiln::String basicPartsFile = "basicParts.yaml";
};

class MissionDescription {
public:
    // The deck types a mission may name.
    enum DeckType : int32_t {
        NoDeck = 0,
        OriginalDeck = 1,
        DigitalDeck = 2,
        RoughDeck = 3,
        CustomDeck = 4,
        VrDeck = 5,
        VrRoughDeck = 6,
    };

    MissionDescription();
    // A mission the campaign script drives: its item is also its name.
    MissionDescription(const Kiln::String& scriptItem, const Kiln::String& scriptFile);
    // A challenge difficulty to run: one computer player per opponent id (an opponent that
    // names no plans takes the mission's), one round per round entry.
    explicit MissionDescription(const SingleplayerMissionInfo& info);
    virtual ~MissionDescription() = default;
    // Deep copies, except the online players, the rules window's pages and the objectives,
    // which the copies share.
    MissionDescription(const MissionDescription&) = default;
    MissionDescription& operator=(const MissionDescription&) = default;

    // The default adventure deck, the game's data version and the plans "I", "II", "III".
    void DefaultInit();

    void AddRound(const MissionRound& round);
    bool HasRound(ShipPlan::Type type) const;
    // The round of that index gets the file; an index outside the rounds changes nothing
    // and leaves a trace line.
    void AddPartsFile(const Kiln::String& file, int round);
    void SetCampaignMission(const Kiln::String& startStation, const Kiln::String& endStation,
                            const Kiln::String& pathName);
    // One of "originalDeck", "digitalDeck", "roughDeck", "customDeck", "vrDeck",
    // "vrRoughDeck"; any other key keeps the deck type.
    void SetDeckType(const Kiln::String& key);
    // Kept within 0 to 6.
    void SetOnlineGameSpeed(int speed);
    void SetSingleplayerChallengeMission(const ExpansionChallengeMissionDescription& challenge);
    // The plan and each of its variants the plan catalogue knows.
    void AddShipPlan(const Kiln::String& plan);
    void SetAvailableShipPlans(const std::set<Kiln::String>& plans);
    // Null changes nothing; else the plans of the sequence, in its order.
    void LoadAvailableShipPlans(Kiln::Config* plans);
    std::vector<Kiln::String> GetAvailableShipPlansVec() const;
    // A computer opponent's seat; the mission's own plans when the opponent names none.
    // Without a description the seat holds the id alone.
    void AddPlayerInfo(const AIInfo* ai, const Kiln::String& id);
    // "turnBasedSolo" for turn-based building against computer players alone on this device;
    // empty for every other mode. Read from the game type and the kind flags, so nothing of
    // it is stored.
    Kiln::String GetModeText() const;
    // Made empty on first request.
    Kiln::NetPlayersInfo& GetNetPlayersInfo();
    // A shared empty record while there is none.
    const Kiln::NetPlayersInfo& GetNetPlayersInfo() const;

    // The stored form of a saved game's information file; fields of later versions are read
    // only from streams that have them. Reading stops at the first field that fails, and a
    // record that did not read whole must not be played.
    virtual Kiln::SerializationResult Serialize(Kiln::Serializer& s);
    // The players as stored: their count, then each start record. Reading appends them, and
    // only once every record read whole.
    Kiln::SerializationResult SerializePlayersInfo(Kiln::Serializer& s);

    FlightEvaluationDescription scoringRules;
    // No giving up, the tutorial's autosave, and the profile has seen the tutorial.
    bool isTutorial = false;
    // 0 the rounds drive the mission, 1 the campaign script does.
    int32_t missionKind = 0;
    MissionDescriptionTypes::GameType gameType = MissionDescriptionTypes::RealTime;
    bool isPassAndPlay = false;
    // Radioactive tiles may have connectors towards each other's neighbours.
    bool canInterconnectRadioactiveCargo = false;
    Kiln::String missionScriptName;
    Kiln::String missionScriptFile;
    Kiln::String name = "Default";
    Kiln::String multiplayerMissionName;
    std::set<Kiln::String> availableShipPlans;
    int32_t playersCount = 0;
    Kiln::String adventureCardsFile;
    Kiln::String deckPreparationScript;
    Kiln::String flightDeckPreparationScript;
    int32_t deckType = NoDeck;
    bool loadPileFromDeck = false;
    bool advCardsShuffling = true;
    std::vector<MissionRound> rounds;
    Ptr<Kiln::NetPlayersInfo> netPlayersInfo;
    std::vector<PlayerStartInfo> players;
    bool isOnline = false;
    bool isMultiplayerMission = false;
    int32_t missionId = -1;
    int32_t missionIdSerialNumber = 0;
    Kiln::String ownerLogin;
    // Flight totals may go below 0 in campaign missions only.
    bool isCampaignMission = false;
    Kiln::String campaignStartStation;
    Kiln::String campaignEndStation;
    Kiln::String campaignPathName;
    int32_t onlineSessionId = 0;
    int32_t onlineGameSpeed = 4;
    std::vector<int32_t> nonAIUsers;
    bool isPuppetMaster = false;
    bool isQuickMatch = false;
    int32_t userEventsSeen = -1;
    MissionDescriptionTypes::FlightOption flightOption = MissionDescriptionTypes::fullControl;
    // The rules window's pages of an online mission.
    Ptr<Kiln::Config> infoWindowConfig;
    // The game's data version when the mission was made (an online one's is the session's),
    // kept by saved games from 352 on; an older saved game's mission takes the version it was
    // written with. Rules that changed between releases compare it with fixed numbers.
    int32_t version = 0;
    bool isSingleplayerChallenge = false;
    ExpansionChallengeMissionDescription challengeMission;
    Kiln::String rules;
    MissionDescriptionTypes::WinConditions winConditions;
    // Only the starting cabin gets its crew when the flight begins.
    bool doNotFillCabins = false;
    bool voidRelicsEnabled = false;
};

}  // namespace KQ

#endif
