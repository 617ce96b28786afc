/*
 * Turns one YAML mapping into the fields of an opponent record and derives its text keys. Loading
 * checks the whole tree before it writes a field, then translates words into enum values and
 * numbers, with caps on the two lists. The "_pap" part stays in the stored keys and is cut only
 * when a key is asked for.
 */
#include "KQAIInfo.h"

#include "Kiln/KilnConfig.h"

#include "IwDebug.h"

#include <string>

namespace KQ {

// Searches the whole text, not just its end, since a derived description key carries the mark in
// the middle: "bob_pap_desc" becomes "bob_desc".
Kiln::String AIInfo::WithoutPap(const Kiln::String& text)
{
    std::string out = text.c_str();
    if (std::string::size_type const at = out.find("_pap"); at != std::string::npos)
        out.erase(at, 4);
    return Kiln::String(out.c_str());
}

bool AIInfo::LoadFromConfFile(const Kiln::String& file)
{
    Ptr<Kiln::Config> const tree = Kiln::Config::LoadFromYaml(file.c_str());
    if (!tree || !tree->IsMap()) {
        S3E_TRACE("GAME", "Opponent descriptor \"%s\" does not load as a mapping; left out", file.c_str());
        return false;
    }
    Kiln::Config const& d = *tree;
    path = file;
    idName = d.GetValueAsString("idName");
    avatar = d.GetValueAsString("avatar");
    // An explicit name comes without a description key; otherwise both keys derive from the id, so
    // "bob" gives "bob" and "bob_desc".
    if (d.HasKey("name")) {
        nameKey = d.GetValueAsString("name");
        descriptionKey = Kiln::String();
    } else {
        nameKey = idName;
        descriptionKey = idName;
        descriptionKey.Append(Kiln::String("_desc"));
    }
    if (d.HasKey("settings"))
        settings = d.GetValueAsString("settings");
    if (d.HasKey("gender"))
        gender = d.GetValueAsString("gender") == "female" ? 1 : 0;
    // An unknown word is kept in difficultyText but leaves the difficulty at its earlier value.
    if (d.HasKey("difficulty")) {
        difficultyText = d.GetValueAsString("difficulty");
        if (difficultyText == "easy")
            difficulty = AISettings::Easy;
        else if (difficultyText == "medium" || difficultyText == "normal")
            difficulty = AISettings::Normal;
        else if (difficultyText == "hard")
            difficulty = AISettings::Hard;
    }
    turnBased = d.GetValueAsString("type") == "turn";
    Kiln::String const colourWord = d.GetValueAsString("color");
    // Each letter counts by itself, and repeats are kept: "rxbr" gives 1, 2, 1. Skipped letters do
    // not use up the cap.
    for (char const* letter = colourWord.c_str(); *letter; ++letter) {
        int32_t const colour = *letter == 'r' ? 1 : *letter == 'b' ? 2 : *letter == 'g' ? 3 : *letter == 'y' ? 4 : 0;
        if (colour == 0)
            continue;
        if (colours.size() >= kMaxColours) {
            S3E_TRACE("GAME", "Opponent descriptor \"%s\": more than %d colours; the rest are ignored", file.c_str(),
                      int(kMaxColours));
            break;
        }
        colours.push_back(colour);
    }
    // Unlike the difficulty, a missing or unknown character resets the field.
    character = NoCharacter;
    if (d.HasKey("character")) {
        Kiln::String const word = d.GetValueAsString("character");
        if (word == "basic")
            character = Basic;
        else if (word == "rich")
            character = Rich;
        else if (word == "safe")
            character = Safe;
        else if (word == "angry")
            character = Angry;
    }
    Kiln::Config const& types = d["shipTypes"];
    if (d.HasKey("shipTypes") && types.IsSeq()) {
        for (int i = 0; i < types.GetSize(); ++i) {
            // The cap is tested before the entry's kind, so once 64 are held any further entry
            // ends the loop.
            if (shipTypes.size() >= kMaxShipTypes) {
                S3E_TRACE("GAME", "Opponent descriptor \"%s\": more than %d ship types; the rest are ignored",
                          file.c_str(), int(kMaxShipTypes));
                break;
            }
            if (types[i].IsScalar())
                shipTypes.push_back(types[i].AsString());
        }
    }
    return true;
}

}  // namespace KQ
