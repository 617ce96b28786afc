// Where the expansion's challenge mode keeps its files: the save folder in the active
// profile, the progress file and the autosave name.
#ifndef KQ_EXPANSIONS_SETTINGS_H
#define KQ_EXPANSIONS_SETTINGS_H

#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnString.h"

#include <cstdint>

namespace KQ {

class ExpansionsSettings : public Kiln::Singleton<ExpansionsSettings> {
public:
    // 0 is the one expansion with storage names.
    enum EExpansion : int32_t {
        VoidRelics = 0,
    };

    // Every other expansion gets "" from each of these: callers must not use it as a path.
    // The active profile's folder + "voidrel/", made (with its parents) on every request;
    // "" without an active profile.
    Kiln::String GetExpansionSaveDirPath(EExpansion expansion);
    // The save folder + "aliensave.yaml".
    Kiln::String GetExpansionSaveFilePath(EExpansion expansion);
    // "voidrelautosave".
    Kiln::String GetExpansionAutosaveName(EExpansion expansion);
};

}  // namespace KQ

#endif
