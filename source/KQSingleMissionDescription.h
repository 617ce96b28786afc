// One challenge mission of the expansion as its description file and its three level files
// give it, with the player's progress on it (stars, flags, best domination per level).
#ifndef KQ_SINGLE_MISSION_DESCRIPTION_H
#define KQ_SINGLE_MISSION_DESCRIPTION_H

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include <cstdint>
#include <vector>

namespace KQ {

class SingleMissionDescription {
public:
    // Where the level files lie.
    static constexpr const char* kLevelFolder = "expansions/01_void_relics/config_files/missions/";

    // Reads the description file, then each level file it names; missing keys leave their
    // fields empty, a missing level file is skipped. False when the description itself
    // does not load.
    bool LoadFromConfigFile(const Kiln::String& path);
    // The level file of level i (0 to 2), "" outside the levels.
    Kiln::String GetLevelFilePath(size_t level) const;
    // Level 1 to 3; the first call on a mission without values makes three zeros.
    void SetDomination(int level, int32_t value);
    // -1 when the mission has none (or the level is outside 1 to 3).
    int32_t GetDomination(int level) const;
    // Entry [level] when three are listed, "" when none, else the first.
    Kiln::String GetLooseDialog(size_t level) const;

    Kiln::String planetImage;
    Kiln::String avatarImage;
    // Also the mission's objective key in the expansion's achievements.
    Kiln::String name;
    std::vector<Kiln::String> newPerLevel;
    std::vector<Kiln::String> rulesPerLevel;
    std::vector<Kiln::String> objectivesPerLevel;
    std::vector<std::vector<Kiln::String>> opponentsPerLevel;
    // Null for a level without "images".
    std::vector<Ptr<Kiln::Config>> imagesPerLevel;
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
