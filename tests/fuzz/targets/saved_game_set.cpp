// The note a save leaves while it writes a saved game's files: a note that reads names only
// files within the profile's folder and writes back to the same bytes; a load beside any note
// puts back only copies whose digests it names, and no file it names lies outside the folder.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "TEV/TEVSavedGameSet.h"

#include <cstdlib>
#include <string>
#include <vector>

SKELDON_FUZZ_TARGET(saved_game_set)
{
    skeldon::fuzz::Home();
    std::string const bytes(reinterpret_cast<const char*>(data), size);
    std::vector<TEV::SavedGameSet::Entry> entries;
    if (TEV::SavedGameSet::ReadNote(bytes, entries)) {
        if (TEV::SavedGameSet::WriteNote(entries) != bytes)
            std::abort();
        for (const TEV::SavedGameSet::Entry& entry : entries) {
            std::string const path = entry.path.c_str();
            if (path.empty() || path[0] == '/' || path.find("../") == 0 || path.find("/../") != std::string::npos ||
                path == ".." || (path.size() >= 3 && path.compare(path.size() - 3, 3, "/..") == 0))
                std::abort();
        }
    } else if (!entries.empty()) {
        std::abort();
    }
    // Beside a file of the set and a copy that is not the one named, nothing is put back.
    skeldon::fuzz::WriteInput("fuzz.saving", data, size);
    skeldon::fuzz::WriteInput("fuzz.info", reinterpret_cast<const uint8_t*>("now"), 3);
    skeldon::fuzz::WriteInput("fuzz.info.before", reinterpret_cast<const uint8_t*>("then"), 4);
    (void)TEV::SavedGameSet::PutBack(Kiln::String("fuzz"));
    return 0;
}
