// The files of one saved game (its information, its moves and whatever the game keeps beside
// them) written as one set: a load finds the whole new set or the whole set before it, never
// a new information file beside older moves.
#ifndef TEV_SAVED_GAME_SET_H
#define TEV_SAVED_GAME_SET_H

#include "Kiln/KilnString.h"

#include <string>
#include <vector>

namespace TEV {

class SavedGameSet {
public:
    // A file of the set before, as the note names it: its path within the active profile's
    // folder and the digest of its copy, or no digest when the set had no such file.
    struct Entry {
        Kiln::String path;
        Kiln::String digest;
    };

    // The note beside the save's files while a save writes over them.
    static Kiln::String NotePath(const Kiln::String& name);

    // Before the files are written: the set in place is copied beside itself (".before") and
    // the note naming the copies is written. A note there already (a save cut short) keeps the
    // copies it names, the last whole set. False when the copies could not be made: nothing
    // may then be written over.
    static bool Begin(const Kiln::String& name, const std::vector<Kiln::String>& files);
    // Once every file of the new set is in: the note goes.
    static void End(const Kiln::String& name);
    // At a load: a note left by a save cut short puts the copies it names back in place (and
    // takes away the files that set did not have). True when the set before was put back.
    static bool PutBack(const Kiln::String& name);
    // Whether a set before was put back for the name since it was last taken or saved over;
    // it is then taken. The check ahead of a load may be what put it back: the load tells.
    static bool TakePutBack(const Kiln::String& name);

    static std::string WriteNote(const std::vector<Entry>& entries);
    // False for a note that is not whole or names a file outside the profile's folder.
    static bool ReadNote(const std::string& bytes, std::vector<Entry>& entries);
};

}  // namespace TEV

#endif
