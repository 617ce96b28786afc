// The expansion's challenge missions: judging the objectives after each flight, the
// challenge script's result variables, the progress written when the mission ends and the
// values kept across its rounds.
#include "KQMissionHandler.h"

#include "KQCampaignScript.h"
#include "KQExpansionChallengesDescription.h"
#include "KQExpansionsSettings.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQPlayerScore.h"
#include "KQShip.h"
#include "KQShipPartType.h"
#include "KQShipTokenManager.h"
#include "KQSingleChallengeScene.h"
#include "KQTokens.h"

#include "TEV/TEVAchievements.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnStringManager.h"

#include "IwDebug.h"

#include <algorithm>

namespace KQ {

namespace {

using MissionDescriptionTypes::WinCondition;
using Named = ShipPartTypeManager::Named;

// Name in the extra save file under which the crew rescued so far is carried from one round's
// judging to the next.
constexpr const char* kCrewRescueObjective = "CrewRescueObjective";

// A player without a ship counts as having given up, so code that has seen this return false may
// use player.ship without a null test of its own.
bool gaveUp(const Player& player)
{
    return !player.ship || player.ship->resigned;
}

// A tile type the game does not know counts as 0 tiles, so an objective asking for at least one of
// them is simply not met.
int32_t tilesOf(const Ship& ship, Named type)
{
    ShipPartType const* kind = ShipPartTypeManager::GetNamedIfAny(type);
    return kind ? ship.getParticularPartsCount(kind) : 0;
}

// The list keeps the seat order, so an index into it is the seat number. An entry can be null, and
// the loops over it test for that.
std::vector<Ptr<Player>> sessionPlayers(GameSession& session)
{
    std::vector<Ptr<Player>> out;
    for (int i = 0; i < session.GetPlayersCount(); ++i)
        out.push_back(session.GetKQPlayer(i));
    return out;
}

// The entry of a domination sequence to compare with: the entry's value 4, made [-1, -1, -1]
// (or filled up to three values) when it is missing or short.
Kiln::ConfigSequence* dominationRecord(Kiln::ConfigSequence& entry)
{
    // The entry must already hold its first four values: only one value is added here, and it has
    // to land at index 4. The caller fills the entry up before calling.
    if (entry.GetSize() <= 4) {
        Ptr<Kiln::ConfigSequence> fresh = new Kiln::ConfigSequence;
        entry.Add(fresh.Get());
    }
    // AsSequence of any other node is the shared empty one, which must never be written.
    Kiln::ConfigSequence* record = entry[4].IsSeq() ? entry[4].AsSequence() : nullptr;
    if (!record) {
        // A value that is no sequence gives way to one; the file's other values stay.
        Ptr<Kiln::ConfigSequence> fresh = new Kiln::ConfigSequence;
        // The node is put into the entry before its raw pointer is handed on, so the entry keeps
        // the record alive once the local Ptr is gone.
        entry.GetNodes()[4] = fresh.Get();
        record = fresh.Get();
    }
    // The filler -1 marks a difficulty without a recorded domination. It lies below 0, so even a
    // first win with domination 0 is greater and gets recorded.
    while (record->GetSize() < 3)
        record->Add(new Kiln::ConfigScalar(-1));
    return record;
}

}  // namespace

bool MissionHandler::isEndingChallenge() const
{
    if (!description.isSingleplayerChallenge)
        return false;
    // Without a session the mission does not count as lost, and the round number alone decides.
    // Rounds count from 0: of 3 rounds the last is currentRound 2, as 2 + 1 >= 3.
    GameSession const* session = GetZUDezeSession();
    bool const lost = session && !session->IsLastMissionWon();
    return lost || currentRound + 1 >= description.rounds.size();
}

void MissionHandler::HandleExpansionMissionWinCondition()
{
    // Cleared before the early returns, so that a flight which is not judged does not keep showing
    // the objectives an earlier flight failed.
    failedConditions.clear();
    GameSession* session = GetZUDezeSession();
    if (!description.isSingleplayerChallenge || !session || !session->IsLastMissionWon())
        return;
    Ptr<Player> const me = session->GetKQThisPlayer();
    if (!me) {
        S3E_TRACE("GAME", "Challenge %s: no player of this device to judge", description.name.c_str());
        return;
    }
    MissionDescriptionTypes::WinConditions const& conditions = description.winConditions;
    bool const lastRound = currentRound + 1 >= description.rounds.size();
    bool const resigned = gaveUp(*me);
    // Null when the player has no ship. It is still set for a ship that resigned, so the
    // objectives below that test only the pointer also judge such a ship.
    Ship* const ship = me->ship.Get();
    std::vector<Ptr<Player>> const players = sessionPlayers(*session);
    // An objective that carries no value yields 0, which a comparison of the "at least" kind then
    // passes with any count.
    auto value = [&](WinCondition::Type type) {
        auto const* valued = conditions.GetWinConditionWithValue(type);
        return valued ? valued->value : 0;
    };
    // An objective the mission does not have is skipped without running its test. Judging does not
    // stop at the first failure, so the set ends up with every objective missed, one per type
    // because the set compares by type.
    auto judge = [&](WinCondition::Type type, auto&& met) {
        WinCondition* condition = conditions.GetWinCondition(type);
        if (!condition || met(condition))
            return;
        session->SetMissionAsFailed();
        failedConditions.insert(condition);
    };
    // Objectives of a flight the ship gave up are judged on what it kept.
    auto kept = [&](Named type, int32_t atLeast) { return !resigned && ship && tilesOf(*ship, type) >= atLeast; };

    // The ranking is still open in earlier rounds, so this one waits for the last. Rank 1 is first
    // place, hence the test for below 2.
    if (lastRound)
        judge(WinCondition::ScoreWinner, [&](auto*) { return me->scoreOrder < 2; });
    // Rescued crew adds up over the rounds, and two of the crew aboard are not counted. A first
    // round ending with 5 crew saves 0 + 5 - 2 = 3; a last round ending with 4 gives 3 + 2 = 5,
    // which meets a value of up to 5.
    if (conditions.GetWinCondition(WinCondition::RescueCrewMembers)) {
        // The file outlives the mission, so the total starts again from 0 here; otherwise the crew
        // of an earlier attempt would count.
        if (currentRound == 0)
            SaveValueToExpansionExtraFile(kCrewRescueObjective, 0);
        int32_t const crew = ship ? int32_t(ship->GetTokenManager()->GetCrewList(nullptr, true).size()) : 0;
        // The first max turns the -1 of a missing value into 0. The second keeps a round that ends
        // with fewer than two crew from lowering the total: with 1 aboard it adds 2 - 2 = 0.
        int32_t const rescued =
            std::max(GetValueFromExpansionExtraFile(kCrewRescueObjective), 0) + std::max(crew, 2) - 2;
        if (!lastRound)
            SaveValueToExpansionExtraFile(kCrewRescueObjective, rescued);
        else
            judge(WinCondition::RescueCrewMembers,
                  [&](auto*) { return value(WinCondition::RescueCrewMembers) <= rescued; });
    }
    judge(WinCondition::DidntGiveUp, [&](auto*) { return !resigned; });
    // Cargo is valued by the flight rules stored with that same score, so the sum matches the
    // flight being judged.
    judge(WinCondition::DeliverCargoWorthOf, [&](auto*) {
        PlayerScore last = me->GetLastScore();
        return last.GetCargo(last.flightRules) >= value(WinCondition::DeliverCargoWorthOf);
    });
    judge(WinCondition::EscortBrownAlien,
          [&](auto*) { return ship && ship->HasAlien(TokenCrew::BrownAlien, TokenCrew::NoBlueAlien, true); });
    judge(WinCondition::EscortPurpleAlien,
          [&](auto*) { return ship && ship->HasAlien(TokenCrew::PurpleAlien, TokenCrew::NoBlueAlien, true); });
    judge(WinCondition::EscortCyanAlien,
          [&](auto*) { return ship && ship->HasAlien(TokenCrew::CyanAlien, TokenCrew::NoBlueAlien, true); });
    // The count saved on the ship is the yardstick: with 30 saved, 30 or more tiles now pass and
    // 29 fail.
    judge(WinCondition::LooseNoComponent,
          [&](auto*) { return ship && ship->getPartsCount() >= ship->GetSavedPartsCount(); });
    // A tie is enough. Having lost 3 tiles, the player passes against an opponent who also lost 3
    // and fails against one who lost 2. Opponents who gave up are left out, which also ensures
    // that other->ship exists where it is read.
    judge(WinCondition::LooseLeastComponents, [&](auto*) {
        if (!ship)
            return false;
        int32_t const lost = ship->GetSavedPartsCount() - int32_t(ship->getPartsCount());
        for (const Ptr<Player>& other : players)
            if (other && other != me && !gaveUp(*other) &&
                other->ship->GetSavedPartsCount() - int32_t(other->ship->getPartsCount()) < lost)
                return false;
        return true;
    });
    // Any place but the last passes: among four players ranks 1 to 3 do and rank 4 does not.
    // Unlike ScoreWinner this is judged after every round.
    judge(WinCondition::ScoreDidntLose, [&](auto*) { return me->scoreOrder < session->GetPlayersCount(); });
    // The margin must hold against each other player, and reaching it exactly is enough. With a
    // value of 10 and 50 credits, an opponent at 40 passes (40 + 10 is not above 50) and one at 41
    // fails.
    judge(WinCondition::ScoreWinnerByXCredits, [&](auto*) {
        if (!me->winner)
            return false;
        int32_t const mine = me->SumTotalCredits();
        for (const Ptr<Player>& other : players)
            if (other && other != me && other->SumTotalCredits() + value(WinCondition::ScoreWinnerByXCredits) > mine)
                return false;
        return true;
    });
    judge(WinCondition::DeliverExplosiveTiles,
          [&](auto*) { return kept(Named::Explosive, value(WinCondition::DeliverExplosiveTiles)); });
    judge(WinCondition::DeliverFragileTiles,
          [&](auto*) { return kept(Named::Booze, value(WinCondition::DeliverFragileTiles)); });
    judge(WinCondition::DeliverRadioactiveTiles,
          [&](auto*) { return kept(Named::Radioactive, value(WinCondition::DeliverRadioactiveTiles)); });
    judge(WinCondition::DeliverIngotWeight, [&](auto*) {
        return !resigned && ship && ship->GetIngotsWeight() >= value(WinCondition::DeliverIngotWeight);
    });
    // Drops are counted as they happen, so they still stand when the ship gave up later in the
    // flight.
    judge(WinCondition::DropRadioactiveTilesIntoBlackHole, [&](auto*) {
        return ship && ship->radioactiveBlackholeDrops >= value(WinCondition::DropRadioactiveTilesIntoBlackHole);
    });
    // Positions count from 0, unlike scoreOrder, which starts at 1. The number of scored flights
    // is tested first so that a last score is read only when there is one.
    judge(WinCondition::BeTheFirstInTheFinishLine,
          [&](auto*) { return !resigned && me->GetNumberOfScoredFlights() > 0 && me->GetLastScore().position == 0; });
    judge(WinCondition::DeliverSingleArtifact, [&](auto*) { return kept(Named::ArtifactI, 1); });
    judge(WinCondition::DeliverDoubleArtifact, [&](auto*) { return kept(Named::ArtifactX, 1); });
    // The count is widened to a signed type so that the comparison with the objective's value is a
    // signed one.
    judge(WinCondition::EscortVIPs, [&](auto*) {
        return !resigned && ship && int64_t(ship->GetVIPCrewCount()) >= value(WinCondition::EscortVIPs);
    });
    // Judged by the same VIP count as EscortVIPs; the two objectives differ only in the value each
    // one carries.
    judge(WinCondition::EscortVIPBandMembers, [&](auto*) {
        return !resigned && ship && int64_t(ship->GetVIPCrewCount()) >= value(WinCondition::EscortVIPBandMembers);
    });
    judge(WinCondition::AllEnemiesAreDefeated, [&](auto*) { return session->allEnemiesDefeated; });
}

void MissionHandler::HandleExpansionMissionScriptVariables()
{
    GameSession* session = GetZUDezeSession();
    Game* game = GetZUDeze();
    // On these returns the script variables are left as they were, not reset to 0.
    if (!description.isSingleplayerChallenge || !session || !session->IsLastMissionWon() ||
        session->GetPlayersCount() != 4)
        return;
    CampaignScript* script = game ? game->campaignScript.get() : nullptr;
    // Variables the loaded script does not have are passed over, so one routine serves scripts
    // that use only some of them.
    auto set = [&](const char* name, bool on) {
        if (script && script->HasVariable(Kiln::String(name)))
            script->SetVariable(Kiln::String(name), on ? 1 : 0);
    };
    std::vector<Ptr<Player>> const players = sessionPlayers(*session);
    bool const someoneFinished =
        std::any_of(players.begin(), players.end(), [](const Ptr<Player>& p) { return p && !gaveUp(*p); });
    set("drNoWinner", !someoneFinished);
    // When the mission is about arriving first, the winner is the one at position 0 of the last
    // flight; otherwise it is the one ranked first by score.
    bool const byFinishLine = description.winConditions.GetWinCondition(WinCondition::BeTheFirstInTheFinishLine);
    // The fourth seat has no variable of its own: its result must not take the place of the
    // second seat's in "drRoughWins", which the scripts read as that opponent's.
    static const char* const kWinVariables[] = {"drPlayerWins", "drRoughWins", "drHybridWins"};
    for (size_t i = 0; i < std::size(kWinVariables) && i < players.size(); ++i) {
        const Ptr<Player>& player = players[i];
        // An empty seat still has its variable written, as 0, so that no result of an earlier
        // flight remains in it.
        bool wins = false;
        if (player)
            wins = byFinishLine ? player->GetNumberOfScoredFlights() > 0 && player->GetLastScore().position == 0
                                : player->scoreOrder == 1;
        set(kWinVariables[i], wins);
    }
}

int32_t MissionHandler::CalcDomination(Player* player) const
{
    GameSession* session = GetZUDezeSession();
    if (!player || player->scoreOrder != 1 || !session)
        return 0;
    int32_t const mine = player->SumTotalCredits();
    // Tells "no opponent seen yet" from a real lead of 0, so the first lead is taken as it is
    // instead of being compared with the initial 0.
    bool any = false;
    int32_t smallest = 0;
    for (const Ptr<Player>& other : sessionPlayers(*session)) {
        if (!other || other.Get() == player)
            continue;
        // The closest opponent decides: 120 credits against 100, 90 and 60 give leads of 20, 30
        // and 60, and the result is 20. With no opponents it stays 0.
        int32_t const lead = mine - other->SumTotalCredits();
        smallest = any ? std::min(smallest, lead) : lead;
        any = true;
    }
    return smallest;
}

void MissionHandler::HandleSingleplayerChallengeMissionResolution()
{
    if (!isEndingChallenge())
        return;
    Game* game = GetZUDeze();
    GameSession* session = GetZUDezeSession();
    ExpansionChallengeMissionDescription const& challenge = description.challengeMission;
    Ptr<Player> const me = session ? session->GetKQThisPlayer() : nullptr;
    bool const won = session && session->IsLastMissionWon();
    // Reported for lost missions as well, ahead of the progress work below, which is done only for
    // a win.
    if (challenge.expansion == ExpansionsSettings::VoidRelics && game)
        game->GetAnalytics().VoidRelicMissionEnd(description.name, int32_t(challenge.missionIndex),
                                                 int32_t(challenge.difficulty), me && gaveUp(*me), false, false, false,
                                                 won, me ? me->GetFinalOrder() : 0, me ? me->SumTotalCredits() : 0);
    int32_t starsBefore = 0;
    int32_t starsEarned = 0;
    bool unlocked = false;
    // After a loss nothing is loaded, so entries stays null, the file is left untouched, and the
    // map is shown with 0 stars before and 0 earned.
    Ptr<Kiln::Config> progress = won ? ExpansionChallengesDescription::LoadProgress() : nullptr;
    // Only a real sequence is written into: AsSequence of another node is the shared empty
    // one, and what was added to it would neither reach the file nor stay empty. A file whose
    // root is damaged (or no file) gives way to a fresh one, so that the win is recorded; the
    // damaged one is kept.
    if (won && !(progress && progress->IsSeq())) {
        Kiln::String const path = ExpansionChallengesDescription::GetProgressFilePath();
        if (progress || Kiln::File::fileExists(path.c_str())) {
            S3E_TRACE("GAME", "Challenge progress %s is no sequence: a fresh one records the win of mission %llu",
                      path.c_str(), (unsigned long long)challenge.missionIndex);
            // Has to come before SaveProgress below, which writes to this same path and would
            // overwrite the damaged file.
            ExpansionChallengesDescription::KeepUnusableProgress(path);
        }
        progress = new Kiln::ConfigSequence;
    }
    Kiln::ConfigSequence* entries = progress && progress->IsSeq() ? progress->AsSequence() : nullptr;
    if (entries) {
        size_t const index = size_t(challenge.missionIndex);
        // Capped at 2 because it indexes the three domination values and also gives the stars:
        // difficulty 0 earns 1 star, 2 earns 3.
        uint64_t const d = std::min<uint64_t>(challenge.difficulty, 2);
        // A file without this mission's entry (written for a shorter list) gets it, so the
        // win is kept rather than lost.
        while (size_t(entries->GetSize()) <= index)
            entries->Add(ExpansionChallengesDescription::MakeProgressEntry(entries->GetSize() == 0).Get());
        // An entry that is no sequence gives way to a new one.
        if (!(*entries)[int(index)].IsSeq())
            entries->GetNodes()[index] = ExpansionChallengesDescription::MakeProgressEntry(index == 0);
        Kiln::ConfigSequence* entry = (*entries)[int(index)].AsSequence();
        starsBefore = entry->HasScalar(0) ? ExpansionChallengesDescription::StarsOf((*entry)[0].AsInt(), index) : 0;
        // A short entry is filled with the defaults of the values it lacks.
        while (entry->GetSize() < 4)
            entry->Add(entry->GetSize() == 0 ? new Kiln::ConfigScalar(0) : new Kiln::ConfigScalar(false));
        // Stars only go up. With 1 star before, a win at d = 1 stores 2; with 3 before, the same
        // win changes nothing.
        if (starsBefore <= int32_t(d)) {
            entry->GetNodes()[0] = new Kiln::ConfigScalar(int(d + 1));
            // With d at 0 the test above passes only when there were no stars before, so repeating
            // the easiest difficulty does not unlock again. Value 1 of the following entry is the
            // flag that gets set.
            if (d == 0) {
                unlocked = true;
                size_t const next = index + 1;
                if (next < size_t(entries->GetSize()) && next <= ExpansionChallengesDescription::kProgressMissions - 1)
                    if (Kiln::Config& following = (*entries)[int(next)]; following.IsSeq() && following.GetSize() > 1)
                        following.AsSequence()->GetNodes()[1] = new Kiln::ConfigScalar(true);
            }
        }
        // The stars of this win, even when the stored number is higher; the map is given both this
        // and the number before.
        starsEarned = int32_t(d + 1);
        Kiln::ConfigSequence* record = dominationRecord(*entry);
        int32_t const domination = CalcDomination(me.Get());
        int32_t const stored = (*record)[int(d)].AsInt();
        // A record is kept for each difficulty and replaced only by a larger lead.
        if (domination > stored) {
            record->GetNodes()[d] = new Kiln::ConfigScalar(int(domination));
            if (TEV::Achievements* achievements = TEV::GetAchievements())
                if (Ptr<TEV::Achievement> dominator = achievements->GetAchievement(Kiln::String("vr_dominator")))
                    dominator->SetProgress(dominator->progress + domination - std::max(stored, 0));
        }
        // Saved after every win, even one that beats nothing, so entries added or filled up above
        // reach the file too.
        ExpansionChallengesDescription::SaveProgress(*progress, ExpansionChallengesDescription::GetProgressFilePath());
    }
    Ptr<SingleChallengeScene> map = new SingleChallengeScene;
    map->SetDetailedMissinIndex(challenge.missionIndex, uint64_t(starsBefore), uint64_t(starsEarned));
    if (unlocked)
        map->ShowNewUnlockedAnimation();
    // The game takes over the scene here; the local Ptr lets go of it when the method ends.
    if (game)
        game->returnScene = map.Get();
}

void MissionHandler::HandleSingleplayerChallengeMissionEndDialog()
{
    if (!isEndingChallenge())
        return;
    GameSession const* session = GetZUDezeSession();
    bool const won = session && session->IsLastMissionWon();
    // Without a session the mission counts as not won here, so the lose dialogue is picked. An
    // empty name means that no dialogue is run.
    Kiln::String const item =
        won ? description.challengeMission.winDialogue : description.challengeMission.loseDialogue;
    Game* game = GetZUDeze();
    if (!item.isEmpty() && game && game->campaignScript)
        game->campaignScript->RunItem(item);
}

Kiln::String MissionHandler::GetExpansionExtraFilePath()
{
    Kiln::String folder = ExpansionsSettings::CreateInstance()->GetExpansionSaveDirPath(ExpansionsSettings::VoidRelics);
    // The bare empty path is returned instead of a file name without a folder; reading and writing
    // both take it as the sign to do nothing.
    if (folder.isEmpty())
        return folder;
    return folder + Kiln::String("extrasave.yaml");
}

void MissionHandler::SaveValueToExpansionExtraFile(const Kiln::String& name, int32_t value)
{
    Kiln::String const path = GetExpansionExtraFilePath();
    if (path.isEmpty())
        return;
    // The whole file is read, changed and written back so that values under other names survive. A
    // missing file, or one whose root is no mapping, is replaced by a new mapping.
    Ptr<Kiln::Config> file = Kiln::File::fileExists(path.c_str()) ? Kiln::Config::LoadFromYaml(path.c_str()) : nullptr;
    Ptr<Kiln::ConfigMapping> values;
    if (file && file->IsMap())
        values = file->AsMapping();
    else
        values = new Kiln::ConfigMapping;
    // A value of another kind under the name gives way to the number.
    values->Remove(name.c_str());
    values->Set(name.c_str(), int(value));
    // A failed write is only traced and the caller is not told, so a later read can return the
    // older value or -1.
    if (!values->SaveAsYamlFile(path.c_str()))
        S3E_TRACE("GAME", "Challenge values %s could not be written", path.c_str());
}

int32_t MissionHandler::GetValueFromExpansionExtraFile(const Kiln::String& name) const
{
    Kiln::String const path = GetExpansionExtraFilePath();
    if (path.isEmpty() || !Kiln::File::fileExists(path.c_str()))
        return -1;
    Ptr<Kiln::Config> file = Kiln::Config::LoadFromYaml(path.c_str());
    // A stored -1 cannot be told from a missing value, so code that calculates with the result has
    // to handle -1, as the crew total does by raising it to 0.
    if (!file || !file->IsMap() || !file->HasScalar(name.c_str()))
        return -1;
    return (*file)[name.c_str()].AsInt();
}

}  // namespace KQ
