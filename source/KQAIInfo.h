// One computer opponent as its descriptor file (suffix "ai") tells it: who it is, how it
// looks, how hard it plays, which character it has and whether it builds in turns. The
// setup screens, missions and the campaign pick opponents by these.
#ifndef KQ_AI_INFO_H
#define KQ_AI_INFO_H

#include "KQAISettings.h"

#include "Kiln/KilnString.h"

#include <cstdint>
#include <vector>

namespace KQ {

// An opponent id the code names; the data check proves that a descriptor of the bundle has it.
constexpr const char* OpponentId(const char* id)
{
    return id;
}

class AIInfo {
public:
    enum ECharacter : int32_t { Basic = 0, Rich = 1, Safe = 2, Angry = 3, NoCharacter = 4 };

    // Descriptors come from the bundle, but a damaged one must not grow without end.
    static constexpr size_t kMaxShipTypes = 64;
    static constexpr size_t kMaxColours = 16;

    // Reads one descriptor; false, with a trace line, when the file is not a mapping (the
    // record is then left as it was).
    bool LoadFromConfFile(const Kiln::String& path);
    // The string-table keys of the name and the description; a turn-based "_pap" id uses
    // the texts of the one without it.
    Kiln::String GetNameLocKey() const { return WithoutPap(nameKey); }
    Kiln::String GetDescriptionLocKey() const { return WithoutPap(descriptionKey); }
    // The text with its first "_pap" removed.
    static Kiln::String WithoutPap(const Kiln::String& text);

    std::vector<Kiln::String> shipTypes;
    ECharacter character = NoCharacter;
    Kiln::String difficultyText;
    AISettings::EDifficulty difficulty = AISettings::Easy;
    Kiln::String path;
    Kiln::String settings;
    Kiln::String idName;
    Kiln::String nameKey;
    Kiln::String descriptionKey;
    Kiln::String avatar;
    // 0 male, 1 female.
    int32_t gender = 0;
    // Preferred player colours, 1 red to 4 yellow, in the descriptor's order.
    std::vector<int32_t> colours;
    bool turnBased = false;
};

}  // namespace KQ

#endif
