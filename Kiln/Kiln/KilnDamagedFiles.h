// Files of the player's that a loader found damaged. Each is copied beside itself as
// "<file>.bak" before anything can write over it, with a trace line, and the player hears of
// each kind of loss once: the game takes the notices when it can show them.
//
//     if (!tree)
//         Kiln::DamagedFiles::Keep(path, Kiln::DamagedFiles::SETTINGS, "cannot be read");
//
// Main thread only.
#ifndef KILN_DAMAGED_FILES_H
#define KILN_DAMAGED_FILES_H

#include "Kiln/KilnString.h"

namespace Kiln {
namespace DamagedFiles {

// What the player is told about: each kind has one notice.
enum Kind {
    SETTINGS,          // options or a game's set-up: reset to the defaults
    ACHIEVEMENTS,      // achievement progress: what could be read is kept
    CAMPAIGN,          // a campaign save: not continued
    CAMPAIGN_EARLIER,  // a campaign save: the one before it is continued
    CHALLENGES,        // expansion challenge progress: what could be read is kept
    ANALYTICS,         // a profile's play counters: what could be read is kept
    PROFILES,          // the profile list: made again from the profiles' own records
};

// Copies the file to "<path>.bak" (replacing an older copy), traces it with the reason and
// notes the kind for the player. The copy's path; empty when no copy could be made (the file
// is missing or unreadable), the notice is noted all the same.
String Keep(char const* path, Kind kind, char const* why);

// Whether the kind was noted since it was last taken; it is then taken.
bool TakeNotice(Kind kind);

}  // namespace DamagedFiles
}  // namespace Kiln

#endif
