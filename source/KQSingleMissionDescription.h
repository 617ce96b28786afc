// One challenge mission of the expansion as its description file and its three mission info
// files give it, with the player's progress on it (stars, flags, best domination per
// difficulty).
#ifndef KQ_SINGLE_MISSION_DESCRIPTION_H
#define KQ_SINGLE_MISSION_DESCRIPTION_H

#include "Kiln/KilnString.h"

#include <cstdint>
#include <vector>

namespace KQ {

class SingleMissionDescription {
public:
    // Where the mission info files lie, whatever folder the description came from.
    static constexpr const char* kInfoFolder = "expansions/01_void_relics/config_files/missions/";

    // Reads the description file, then each info file it names, appending to the lists; a
    // missing key leaves its field empty. A description that does not parse leaves the
    // record as it was, and an info file that does not parse appends empty entries, so that
    // entry k of every per-difficulty list stays difficulty k; each with a trace line.
    void LoadFromConfigFile(const Kiln::String& path);
    // The info file of entry index, "" outside the list.
    Kiln::String GetSingleplayerMissionConfigPath(size_t index) const;
    // Level 1 to 3 (easy to hard); the first call on a mission without values makes three
    // zeros. Another level changes nothing.
    void SetDomination(int level, int32_t value);
    // -1 when the mission has none (or the level is outside 1 to 3).
    int32_t GetDomination(int level) const;
    // Entry [difficulty] when three are listed, "" when none, else the first.
    Kiln::String GetLooseDialog(size_t difficulty) const;
    // The first, or "" when none is listed.
    Kiln::String GetLooseDialog() const;

    // A file name below "campaign/campaignMap/big/".
    Kiln::String planetImage;
    Kiln::String avatarImage;
    // A key of "voidrelicsStrings"; also the mission's objective key in the expansion's
    // achievements.
    Kiln::String name;
    // Index 0 easy, 1 medium, 2 hard: keys of "voidrelicsStrings" and opponent ids.
    std::vector<Kiln::String> newPerLevel;
    std::vector<Kiln::String> rulesPerLevel;
    std::vector<Kiln::String> objectivesPerLevel;
    std::vector<std::vector<Kiln::String>> opponentsPerLevel;
    std::vector<Kiln::String> winDialogues;
    std::vector<Kiln::String> loseDialogues;
    bool dialoguePending = false;
    // Unlocked without a star yet.
    bool isNew = false;
    bool unlocked = false;
    // The mission last chosen on the map.
    bool current = false;
    bool unlockAnimationPending = false;
    Kiln::String dialogScript;
    std::vector<Kiln::String> levelFiles;
    int32_t stars = 0;
    // Empty or three values, levels 1 to 3.
    std::vector<int32_t> dominationValues;
};

}  // namespace KQ

#endif
