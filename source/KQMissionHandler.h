// The mission being run: its own copy of the description, the round and the phase it is in.
// It starts each round's building and then its flight phase, ends the mission after the
// last round, names the autosave of the kind of game being played and deletes it at the end,
// and answers the scenes' questions about the running mission.
#ifndef KQ_MISSION_HANDLER_H
#define KQ_MISSION_HANDLER_H

#include "KQMissionDescription.h"

#include "Kiln/KilnRefCount.h"

#include <cstdint>
#include <set>

namespace Kiln {
class Serializer;
}

namespace KQ {

class Player;

class MissionHandler : public Kiln::RefCount {
public:
    explicit MissionHandler(const MissionDescription& description = MissionDescription());
    // A mission the campaign script drives.
    MissionHandler(const Kiln::String& scriptItem, const Kiln::String& scriptFile);
    ~MissionHandler() override = default;

    void SetCampaignMission(const Kiln::String& startStation, const Kiln::String& endStation,
                            const Kiln::String& pathName);

    // The round loop. The scenes call in while they load and when their phase ends. A
    // mission whose deck file gives no card does not start: the player is told, and the
    // game keeps no handler.
    void RunMission(bool loading);
    void NewRound();
    void HandleMissionInit();
    void HandleRoundInit();
    // Called by the build scene while it loads; without a build scene shown it only leaves
    // a trace line.
    void HandleBuildInit();
    void FinishBuild();
    void HandleFlightInit();
    void FinishFlight();
    void RoundEnd();

    // Script missions: the campaign script starts the phases itself.
    void ProcessScript();
    void HandleBuildEndScript();
    void HandleFlightEndScript() { HandleBuildEndScript(); }
    void HandleAfterBuildInitScript() { HandleBuildEndScript(); }
    void HandleAfterFlightInitScript() { HandleBuildEndScript(); }
    void StartBuild();
    void StartBuildPhase() { phase = 0; }
    void StartFlightPhase() { phase = 1; }
    void StartFlight();
    // Also holds the campaign script until the phase's next moment resumes it.
    void StopScripProcessing();
    void SetShipType(ShipPlan::Type type) { scriptShipType = type; }
    // Overwrites the first round (or adds it when there is none).
    void SetScriptRoundInfo(const MissionRound& round);

    // The running round's ship class; the script's for a script mission.
    ShipPlan::Type GetCurrentShipType() const;
    // The tiles put in play this round, by players and the round of the ship class.
    int GetPartsCount() const;
    // Only an online game that is not pass-and-play shows the round timer.
    bool IsTimerShown() const;
    bool IsNextRoundAvailable() const;
    // The current round becomes the last one.
    void RemoveRemainingRounds();

    // The autosave of the kind of game: named on the session's recorder at mission start,
    // deleted from the save folder when the mission ends.
    void SetAutoSaveFile();
    void RemoveAutoSaveFile();
    static void RemoveVRAutoSaveFile();

    // Reseeds the game's looks and rules generators from the clock; the rules generator's
    // new seed is the mission's starting seed, which the event log stores.
    void GenerateRandom();

    // ---- Expansion challenge missions (KQMissionHandlerChallenge.cpp) ----
    // After every flight: the objectives not met go to failedConditions and fail the mission.
    void HandleExpansionMissionWinCondition();
    // The challenge script's "drNoWinner", "drPlayerWins", "drRoughWins" and "drHybridWins".
    void HandleExpansionMissionScriptVariables();
    // When the mission ends: the player's stars and domination go to the progress file and
    // the challenge map becomes the scene to return to.
    void HandleSingleplayerChallengeMissionResolution();
    // When the mission ends: the level's win or lose dialogue.
    void HandleSingleplayerChallengeMissionEndDialog();
    // How far the player ranked first lies above the best other player's credits; 0 for a
    // player not first.
    int32_t CalcDomination(Player* player) const;
    // "extrasave.yaml" in the expansion's save folder: values kept across a mission's rounds.
    // Without an active profile nothing is written and every value reads -1.
    void SaveValueToExpansionExtraFile(const Kiln::String& name, int32_t value);
    int32_t GetValueFromExpansionExtraFile(const Kiln::String& name) const;
    static Kiln::String GetExpansionExtraFilePath();

    // Not used when games are saved (the description is): stores the round and the phase.
    virtual Kiln::SerializationResult Serialize(Kiln::Serializer& s);

    const MissionDescription& GetMissionDescription() const { return description; }
    MissionDescription& GetMissionDescription() { return description; }
    // The base name of the autosave of this kind of game.
    Kiln::String GetAutoSaveName() const;

    // 1 campaign mission, 2 expansion challenge mission, 0 any other.
    int32_t missionMode = 0;
    uint64_t currentRound = 0;
    // 0 building, 1 flight.
    int32_t phase = 0;
    MissionDescription description;
    bool scriptProcessing = true;
    ShipPlan::Type scriptShipType = ShipPlan::TypeUnknown;
    bool missionInitialised = false;
    bool roundInitialised = false;
    int32_t scriptResumePosition = -1;
    // By type, never by address: the objectives window lists them in this order.
    struct ByConditionType {
        bool operator()(const MissionDescriptionTypes::WinCondition* a,
                        const MissionDescriptionTypes::WinCondition* b) const
        {
            return a->type < b->type;
        }
    };
    // The objectives a challenge mission's last judging found not met.
    std::set<MissionDescriptionTypes::WinCondition*, ByConditionType> failedConditions;

private:
    const MissionRound* currentRoundInfo() const;
    // False for a mission that deals from a deck file which gives no card.
    bool dealsAdventureCards() const;
    bool isLostChallenge() const;
    // A challenge mission whose last flight was lost or whose last round was played.
    bool isEndingChallenge() const;
};

}  // namespace KQ

#endif
