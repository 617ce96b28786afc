// The expansion's challenge missions in list order, merged with the player's saved progress:
// which missions are unlocked and new, and the achievements the progress already earned.
//
// The progress file is a YAML sequence, one entry per mission in list order, each entry a
// sequence: stars (0 to 3), dialogue pending, current mission, unlock animation pending and,
// once a level was won, the best domination of levels 1 to 3.
#ifndef KQ_EXPANSION_CHALLENGES_DESCRIPTION_H
#define KQ_EXPANSION_CHALLENGES_DESCRIPTION_H

#include "KQSingleMissionDescription.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnString.h"

#include <vector>

namespace KQ {

class ExpansionChallengesDescription {
public:
    // The expansion's list, as the challenge map loads it.
    static constexpr const char* kFolder = "expansions/01_void_relics/config_files/";
    static constexpr const char* kListFile = "missions_list.yaml";
    // Only the first 14 missions take progress from the file or unlock their successor.
    static constexpr size_t kProgressMissions = 14;

    // Reads folder + list file (a sequence of description file names), each description,
    // then the progress.
    void LoadMissionList(const Kiln::String& folder, const Kiln::String& listFile);
    // "mission_descriptions/" under the base folder + name; a description that does not
    // load is kept empty.
    void AddMissionDescription(const Kiln::String& file);
    // Without an active profile nothing is read or written.
    void UpdateByProgress();
    void SelectAndUnlockMissions();
    // The first mission marked current; 0 when none is.
    size_t GetActualMissionIndex() const;
    const std::vector<SingleMissionDescription>& GetMissions() const { return missions; }
    std::vector<SingleMissionDescription>& GetMissions() { return missions; }

    // "alien_encounters" for a mission with a level completed, and "void_relics_master" with
    // all three, each mission counted once.
    static void EarnProgressAchievements(const SingleMissionDescription& mission);
    // The progress file's path; "" without an active profile.
    static Kiln::String GetProgressFilePath();
    // The loaded progress, or null when there is no profile or no file, or nothing of it
    // reads; of a damaged file, what its whole lines still give.
    static Ptr<Kiln::Config> LoadProgress();
    // Writes the progress whole, marked so that a cut file is told from a whole one; false,
    // with a trace line, when it could not be written.
    static bool SaveProgress(const Kiln::Config& progress, const Kiln::String& path);
    // At least one entry, the first of more than three values.
    static bool IsUsableProgress(const Kiln::Config* progress);
    // A new entry: the first mission's is [0, true, false, true], every other [0, false, false, false].
    static Ptr<Kiln::Config> MakeProgressEntry(bool firstMission);
    // A progress file that cannot be used is kept beside it as ".bak", with a trace line, and
    // the player is told.
    static void KeepUnusableProgress(const Kiln::String& path);
    // A stored star count held to the 0 to 3 a mission can earn, with a trace line.
    static int32_t StarsOf(int32_t stored, size_t mission);

    Kiln::String baseFolder;
    std::vector<SingleMissionDescription> missions;
};

}  // namespace KQ

#endif
