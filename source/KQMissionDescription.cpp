/*
 * Holds what a mission is played with: rounds with their tile files, seats, ship plans and rules,
 * filled from a script item, from a challenge mission's data or from a stream. The constructors go
 * through DefaultInit, which stamps the running game's version and sets the default ship plans.
 * The Serialize methods read and write through the same steps, so the order of those steps is the
 * layout of the stream. The stream's version decides which parts are present, and the first
 * transfer that fails ends the run with its result.
 */
#include "KQMissionDescription.h"

#include "KQGame.h"
#include "KQSingleplayerMissionInfo.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnStringManager.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include "IwDebug.h"

#include <algorithm>
#include <vector>

namespace KQ {

namespace {

// Records and strings are made under the version of the running game.
int32_t currentDataVersion()
{
    Kiln::BaseGame* game = Kiln::GetGame();
    // Without a game the version is 0, so a round made then falls under the oldest case of the
    // version tests.
    return game ? game->GetConfigVersion() : 0;
}

Kiln::SerializationResult transferString(Kiln::String& value, Kiln::Serializer& s)
{
    return Kiln::Serializable<Kiln::String>::Serialize(value, s);
}

// An enumeration stored as a signed 32-bit value.
template <class E>
Kiln::SerializationResult transferEnum(E& value, Kiln::Serializer& s)
{
    // The value goes through a 32-bit copy and is assigned only after the transfer succeeded, so a
    // failed read leaves the enumeration as it was.
    int32_t stored = static_cast<int32_t>(value);
    if (Kiln::SerializationResult r = s.formatter->Transfer(stored, s.writing))
        return r;
    value = static_cast<E>(stored);
    return Kiln::SERIALIZATION_OK;
}

// One online player: a zero word, user id, type, login, avatar, e-mail and the is-male flag.
Kiln::SerializationResult transferNetPlayer(Kiln::NetPlayersInfo::PlayerInfo& player, Kiln::Serializer& s)
{
    Kiln::SerializationFormatter& f = *s.formatter;
    // Written as zero, and whatever is read there is dropped. The word has to stay, or the fields
    // behind it would be read from the wrong place.
    unsigned long long zero = 0;
    unsigned int userId = player.userId;
    unsigned int type = player.playerType;
    if (Kiln::SerializationResult r = f.Transfer(zero, s.writing))
        return r;
    if (Kiln::SerializationResult r = f.Transfer(userId, s.writing))
        return r;
    if (Kiln::SerializationResult r = f.Transfer(type, s.writing))
        return r;
    player.userId = userId;
    player.playerType = type;
    if (Kiln::SerializationResult r = transferString(player.login, s))
        return r;
    if (Kiln::SerializationResult r = transferString(player.avatar, s))
        return r;
    if (Kiln::SerializationResult r = transferString(player.email, s))
        return r;
    return f.Transfer(player.isMale, s.writing);
}

// The online players: a count, then each player in the set's order.
Kiln::SerializationResult serializeNetPlayers(Kiln::NetPlayersInfo& info, Kiln::Serializer& s)
{
    int count = static_cast<int>(info.players.size());
    if (Kiln::SerializationResult r = Kiln::detail::TransferCount(count, s))
        return r;
    if (s.writing) {
        // The elements of a set are const, while the transfer needs a player it can change, so a
        // copy is written.
        for (Kiln::NetPlayersInfo::PlayerInfo player : info.players)
            if (Kiln::SerializationResult r = transferNetPlayer(player, s))
                return r;
        return Kiln::SERIALIZATION_OK;
    }
    // The old players go only once the count has arrived; a failure further on leaves those read
    // so far. Players the set takes as equal merge, so it can end up with fewer than the count.
    info.players.clear();
    for (int i = 0; i < count; ++i) {
        Kiln::NetPlayersInfo::PlayerInfo player;
        if (Kiln::SerializationResult r = transferNetPlayer(player, s))
            return r;
        info.players.insert(player);
    }
    return Kiln::SERIALIZATION_OK;
}

}  // namespace

// ---- Tile files and rounds ----------------------------------------------------------------

Kiln::SerializationResult PartsInfo::Serialize(Kiln::Serializer& s)
{
    if (Kiln::SerializationResult r = transferString(file, s))
        return r;
    return s.formatter->Transfer(fraction, s.writing);
}

// The version matters before any stream is read: LoadDefaultShipParts chooses its file by it.
MissionRound::MissionRound() : version(currentDataVersion()) {}

void MissionRound::AddPartsFile(const Kiln::String& file)
{
    partsInfos.emplace_back(file, 1.0);
}

void MissionRound::SetPartsInfos(const Kiln::String& config)
{
    Kiln::String const path = Kiln::String("parts/configs/") + config;
    Ptr<Kiln::Config> loaded = Kiln::Config::LoadFromYaml(path.c_str());
    if (!loaded || !loaded->IsSeq()) {
        S3E_TRACE("GAME", "Pile configuration \"%s\" is missing or not a list; the round keeps its tile files",
                  path.c_str());
        return;
    }
    // Cleared only after a list was loaded, so a bad name costs the round nothing. basicPartsFile
    // is not cleared and keeps its value when the list has no such key.
    partsInfos.clear();
    for (Ptr<Kiln::Config> const& entry : loaded->AsSeq()) {
        if (!entry)
            continue;
        for (auto const& [key, value] : entry->AsMap()) {
            if (!value)
                continue;
            // Percentages become fractions: an entry "x.yaml: 25" gives "parts/x.yaml" with 0.25.
            // The value of basicParts is itself a file name and is used as written, with no
            // "parts/" put before it.
            if (key == "basicParts")
                basicPartsFile = value->AsString();
            else
                partsInfos.emplace_back(Kiln::String("parts/") + key, value->AsDouble() * 0.01);
        }
    }
}

void MissionRound::LoadDefaultShipParts()
{
    // A round of version 121 takes the updated list, one of version 120 still the older one.
    const char* path = version > 120 ? "levels/DefaultShipPartsUpdate3.yaml" : "levels/DefaultShipParts.yaml";
    Ptr<Kiln::Config> loaded = Kiln::Config::LoadFromYaml(path);
    if (!loaded)
        return;
    Kiln::Config const& parts = (*loaded)["ShipParts"];
    // The key may hold one name or a list of names; either way the files are added to those the
    // round already has.
    if (loaded->HasScalar("ShipParts")) {
        AddPartsFile(parts.AsString());
        return;
    }
    for (Ptr<Kiln::Config> const& name : parts.AsSeq())
        if (name)
            AddPartsFile(name->AsString());
}

Kiln::SerializationResult MissionRound::Serialize(Kiln::Serializer& s)
{
    // This is the stream's version; MissionDescription::Serialize replaces it afterwards when the
    // stream also carries the mission's own.
    if (!s.writing)
        version = s.version;
    if (Kiln::SerializationResult r = s.formatter->Transfer(buildPhase, s.writing))
        return r;
    if (Kiln::SerializationResult r = s.formatter->Transfer(flightPhase, s.writing))
        return r;
    if (s.version >= 148) {
        if (Kiln::SerializationResult r = Kiln::SerializableSTLContainerReserve::Serialize(partsInfos, s))
            return r;
        if (Kiln::SerializationResult r = transferString(basicPartsFile, s))
            return r;
    } else {
        // Older streams keep names only: every file was dealt whole. Written the same way,
        // so that a stream of such a version reads back.
        std::vector<Kiln::String> names;
        if (s.writing)
            for (PartsInfo const& info : partsInfos)
                names.push_back(info.file);
        // The list is empty here when reading. As only names travel, a file held at 0.25 reads
        // back at 1.0, and basicPartsFile is not transferred.
        if (Kiln::SerializationResult r = Kiln::SerializableSTLContainerReserve::Serialize(names, s))
            return r;
        if (!s.writing) {
            // Done only after all the names have arrived, so a failed read leaves the round's tile
            // files alone.
            partsInfos.clear();
            for (Kiln::String const& name : names)
                AddPartsFile(name);
        }
    }
    return transferEnum(shipPlanType, s);
}

// ---- The description ------------------------------------------------------------------------

MissionDescription::MissionDescription()
{
    DefaultInit();
}

// The script item also serves as the mission's name, until a stream of version 200 or later brings
// another.
MissionDescription::MissionDescription(const Kiln::String& scriptItem, const Kiln::String& scriptFile)
    : missionKind(1), missionScriptName(scriptItem), missionScriptFile(scriptFile), name(scriptItem)
{
    DefaultInit();
}

MissionDescription::MissionDescription(const SingleplayerMissionInfo& info)
    : gameType(info.turnBased ? MissionDescriptionTypes::TurnBased : MissionDescriptionTypes::RealTime),
      canInterconnectRadioactiveCargo(!info.cannotInterconnectRadioactiveCargo),
      name(info.name),
      deckPreparationScript(info.deckScript),
      rules(info.rules),
      winConditions(info.winConditions),
      doNotFillCabins(info.doNotFillCabins != 0)
{
    // The order of the next steps matters: DefaultInit puts in I, II and III,
    // SetAvailableShipPlans replaces them, and only then come the opponents, because a seat
    // without plans of its own copies those available at that moment.
    DefaultInit();
    SetAvailableShipPlans(info.shipPlans);
    Game* game = GetZUDeze();
    // Names the bundle lacks play as nothing: each is told, so the file can be mended.
    std::vector<Kiln::String> const known =
        game ? game->GetShipPlanHelper().GetShipPlanNames() : std::vector<Kiln::String>();
    // When no names are known, as without a game, nothing is told, since each plan would then look
    // wrong.
    for (const Kiln::String& plan : info.shipPlans)
        if (!known.empty() && std::find(known.begin(), known.end(), plan) == known.end())
            S3E_TRACE("GAME", "Challenge mission %s: no ship plan is named \"%s\"", name.c_str(), plan.c_str());
    for (const Kiln::String& id : info.opponents) {
        AIInfo const* ai = game ? game->GetAIInfo(id, true) : nullptr;
        if (!ai)
            S3E_TRACE("GAME", "Challenge mission %s: no opponent has the id %s", name.c_str(), id.c_str());
        // An unknown opponent still gets a seat, which keeps the id it was named by.
        AddPlayerInfo(ai, id);
    }
    for (const SingleplayerMissionRoundInfo& entry : info.rounds) {
        MissionRound round;
        round.shipPlanType = entry.shipType;
        // The number told counts from 0, as the round joins the list only at the end of the loop.
        // A round without a class is added all the same.
        if (entry.shipType == ShipPlan::TypeUnknown)
            S3E_TRACE("GAME", "Challenge mission %s, round %d: names no ship class", name.c_str(), int(rounds.size()));
        if (entry.pileConfig.isEmpty())
            round.LoadDefaultShipParts();
        else
            round.SetPartsInfos(entry.pileConfig);
        AddRound(round);
    }
    if (info.evaluation)
        scoringRules.SetFromConfig(*info.evaluation);
}

void MissionDescription::DefaultInit()
{
    // When the file does not load, adventureCardsFile stays as it was and the rest of the setup
    // goes on.
    if (Ptr<Kiln::Config> cards = Kiln::Config::LoadFromYaml("levels/DefaultAdventureCards.yaml"))
        adventureCardsFile = (*cards)["AdventureCards"].AsString();
    version = currentDataVersion();
    availableShipPlans.insert(Kiln::String("I"));
    availableShipPlans.insert(Kiln::String("II"));
    availableShipPlans.insert(Kiln::String("III"));
}

void MissionDescription::AddRound(const MissionRound& round)
{
    rounds.push_back(round);
}

bool MissionDescription::HasRound(ShipPlan::Type type) const
{
    for (MissionRound const& round : rounds)
        if (round.shipPlanType == type)
            return true;
    return false;
}

void MissionDescription::AddPartsFile(const Kiln::String& file, int round)
{
    // With three rounds the numbers 0 to 2 are taken. The test for negatives comes before the
    // cast, which would turn -1 into a huge number.
    if (round < 0 || static_cast<size_t>(round) >= rounds.size()) {
        S3E_TRACE("GAME", "Mission \"%s\": no round %d for the tile file \"%s\" (%d rounds)", name.c_str(), round,
                  file.c_str(), static_cast<int>(rounds.size()));
        return;
    }
    rounds[static_cast<size_t>(round)].AddPartsFile(file);
}

void MissionDescription::SetCampaignMission(const Kiln::String& startStation, const Kiln::String& endStation,
                                            const Kiln::String& pathName)
{
    // Serialize goes by this flag too: the campaign names are stored only when it is set.
    isCampaignMission = true;
    campaignStartStation = startStation;
    campaignEndStation = endStation;
    campaignPathName = pathName;
}

void MissionDescription::SetDeckType(const Kiln::String& key)
{
    static const struct {
        const char* key;
        DeckType type;
    } kDecks[] = {{"originalDeck", OriginalDeck}, {"digitalDeck", DigitalDeck},
                  {"roughDeck", RoughDeck},       {"vrDeck", VrDeck},
                  {"vrRoughDeck", VrRoughDeck},   {"customDeck", CustomDeck}};
    // A key that is not in the table matches nothing and leaves the deck type as it was.
    for (auto const& deck : kDecks)
        if (key == deck.key)
            deckType = deck.type;
}

void MissionDescription::SetOnlineGameSpeed(int speed)
{
    // Held between 0 and 6: -2 becomes 0 and 9 becomes 6.
    onlineGameSpeed = speed < 0 ? 0 : (speed > 6 ? 6 : speed);
}

void MissionDescription::SetSingleplayerChallengeMission(const ExpansionChallengeMissionDescription& challenge)
{
    isSingleplayerChallenge = true;
    challengeMission = challenge;
}

void MissionDescription::AddShipPlan(const Kiln::String& plan)
{
    Game* game = GetZUDeze();
    if (!game)
        return;
    // What goes in are the names of the plan's variants, and the set drops those it already has.
    // Without a game there is nothing to look them up in, and the set stays unchanged.
    for (Kiln::String const& variant : game->GetShipPlanHelper().GetShipPlanVariantsName(plan))
        availableShipPlans.insert(variant);
}

void MissionDescription::SetAvailableShipPlans(const std::set<Kiln::String>& plans)
{
    // An empty argument leaves the mission without plans. The argument must not be the mission's
    // own set, which is emptied here before the loop walks it.
    availableShipPlans.clear();
    for (Kiln::String const& plan : plans)
        AddShipPlan(plan);
}

void MissionDescription::LoadAvailableShipPlans(Kiln::Config* plans)
{
    if (!plans)
        return;
    // A null config has kept the present plans by now; an empty list removes them.
    availableShipPlans.clear();
    for (Ptr<Kiln::Config> const& plan : plans->AsSeq())
        if (plan)
            AddShipPlan(plan->AsString());
}

std::vector<Kiln::String> MissionDescription::GetAvailableShipPlansVec() const
{
    return std::vector<Kiln::String>(availableShipPlans.begin(), availableShipPlans.end());
}

Kiln::String MissionDescription::GetModeText() const
{
    // An online or pass-and-play game is not solo even when it is turn-based; it gets the empty
    // text, as real time does.
    bool const solo = gameType == MissionDescriptionTypes::TurnBased && !isPassAndPlay && !isOnline;
    return solo ? Kiln::String("turnBasedSolo") : Kiln::String();
}

Kiln::NetPlayersInfo& MissionDescription::GetNetPlayersInfo()
{
    // Made on first use. Serialize comes through here when writing as well, so writing a
    // description without online players creates an empty record.
    if (!netPlayersInfo)
        netPlayersInfo = new Kiln::NetPlayersInfo;
    return *netPlayersInfo;
}

const Kiln::NetPlayersInfo& MissionDescription::GetNetPlayersInfo() const
{
    // The const form cannot create the record, so callers share this one empty list, which lives
    // as long as the program.
    static const Kiln::NetPlayersInfo kNone;
    return netPlayersInfo ? *netPlayersInfo : kNone;
}

Kiln::SerializationResult MissionDescription::SerializePlayersInfo(Kiln::Serializer& s)
{
    if (s.writing)
        return Kiln::SerializableSTLContainerNoReserve::Serialize(players, s);
    // Read into a list of its own first, so a read that fails halfway leaves the mission's seats
    // untouched.
    std::vector<PlayerStartInfo> read;
    if (Kiln::SerializationResult r = Kiln::SerializableSTLContainerNoReserve::Serialize(read, s))
        return r;
    players.insert(players.end(), read.begin(), read.end());
    // The seats overrule the playersCount that Serialize read earlier; with no seats that number
    // stands.
    if (!players.empty())
        playersCount = static_cast<int32_t>(players.size());
    return Kiln::SERIALIZATION_OK;
}

Kiln::SerializationResult MissionDescription::Serialize(Kiln::Serializer& s)
{
    Kiln::SerializationFormatter& f = *s.formatter;
    bool const w = s.writing;
    if (!w)
        version = s.version;
    if (Kiln::SerializationResult r = f.Transfer(missionKind, w))
        return r;
    if (Kiln::SerializationResult r = transferEnum(gameType, s))
        return r;
    if (Kiln::SerializationResult r = f.Transfer(loadPileFromDeck, w))
        return r;
    if (Kiln::SerializationResult r = transferString(missionScriptName, s))
        return r;
    if (Kiln::SerializationResult r = f.Transfer(playersCount, w))
        return r;
    if (Kiln::SerializationResult r = transferString(adventureCardsFile, s))
        return r;
    if (Kiln::SerializationResult r = Kiln::SerializableSTLContainerReserve::Serialize(rounds, s))
        return r;
    if (Kiln::SerializationResult r = serializeNetPlayers(GetNetPlayersInfo(), s))
        return r;
    if (Kiln::SerializationResult r = f.Transfer(isOnline, w))
        return r;
    if (Kiln::SerializationResult r = f.Transfer(isPassAndPlay, w))
        return r;
    if (Kiln::SerializationResult r = f.Transfer(isTutorial, w))
        return r;
    if (Kiln::SerializationResult r = transferString(deckPreparationScript, s))
        return r;
    if (Kiln::SerializationResult r = SerializePlayersInfo(s))
        return r;
    if (Kiln::SerializationResult r = f.Transfer(isCampaignMission, w))
        return r;
    // The flag was transferred just before, so when reading it is the stream's own flag that tells
    // whether these names follow. missionScriptFile travels only inside this block.
    if (isCampaignMission) {
        if (Kiln::SerializationResult r = transferString(campaignStartStation, s))
            return r;
        if (Kiln::SerializationResult r = transferString(campaignEndStation, s))
            return r;
        if (Kiln::SerializationResult r = transferString(missionScriptFile, s))
            return r;
        if (s.version > 116)
            if (Kiln::SerializationResult r = transferString(campaignPathName, s))
                return r;
    }
    if (s.version >= 119)
        if (Kiln::SerializationResult r = transferEnum(flightOption, s))
            return r;
    if (s.version >= 149)
        if (Kiln::SerializationResult r = Kiln::Serializable<std::set<Kiln::String>>::Serialize(availableShipPlans, s))
            return r;
    // Older streams end here, in writing as in reading. On reading, the members below keep what
    // the description already had, such as its defaults.
    if (s.version < 200)
        return Kiln::SERIALIZATION_OK;
    if (Kiln::SerializationResult r = f.Transfer(isSingleplayerChallenge, w))
        return r;
    if (Kiln::SerializationResult r = challengeMission.Serialize(s))
        return r;
    if (Kiln::SerializationResult r = winConditions.Serialize(s))
        return r;
    if (Kiln::SerializationResult r = scoringRules.Serialize(s))
        return r;
    if (Kiln::SerializationResult r = transferString(name, s))
        return r;
    if (Kiln::SerializationResult r = transferString(rules, s))
        return r;
    if (Kiln::SerializationResult r = f.Transfer(doNotFillCabins, w))
        return r;
    if (s.version < 352)
        return Kiln::SERIALIZATION_OK;
    // The mission's own version, which may be older than the stream's (an online session
    // made at the server's): a saved game replays by the rules it was played by.
    if (Kiln::SerializationResult r = f.Transfer(version, w))
        return r;
    // A stream of version 360 with a mission of version 340 first gives its rounds 360, then 340
    // here. Below 352 this is not reached, and mission and rounds both keep the stream's version.
    if (!w)
        for (MissionRound& round : rounds)
            round.version = version;
    return Kiln::SERIALIZATION_OK;
}

void MissionDescription::AddPlayerInfo(const AIInfo* ai, const Kiln::String& id)
{
    PlayerStartInfo seat;
    if (!ai) {
        seat.aiId = id;
    } else {
        // A known opponent is stored by its path, not by the id it was looked up with.
        seat.aiId = ai->path;
        seat.avatarFile = ai->avatar;
        seat.gender = ai->gender;
        seat.shipPlans = ai->shipTypes;
    }
    // The plans are copied now, so a later change to the mission's plans does not reach this seat.
    if (seat.shipPlans.empty())
        seat.shipPlans = GetAvailableShipPlansVec();
    players.push_back(seat);
}

}  // namespace KQ
