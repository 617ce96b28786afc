// The bundle's data check: every rom:// path and string-table key that the code or the data
// names exists in the built bundle, every file of the asset list was made, and every string
// table has every key in every language the engine configuration lists.
//
// What counts as a name:
// - In the code (C++ under the given source folders, comments skipped): a string literal
//   starting with "rom://"; a literal without a drive that ends in a picture, sound or font
//   extension, or one with a folder that ends in ".yaml", ".json", ".atlas", ".pfx", ".skel"
//   or ".p" (an engine effect file, whose emitters' images must lie beside it); the first
//   argument of Msg(...) or GetText(...) when it is a literal (a key); that of LoadAtlas(...),
//   an atlas's base name, whose first page (base1.pack and base1.png) the bundle must hold.
//   Literals with a printf field or a placeholder ("%", "<", "*") are
//   patterns, not names. The first argument of GetStringManager(...) is a table, which the
//   game's table list must know and whose English file the bundle must hold; that of a
//   one-table helper (CommonText, buildString, noticeText) is a key of that table. A literal
//   in the arguments of an achievement lookup (GetAchievement, achieve, achievement, ...) or
//   an achievement class's "kName" is an achievement key, which "achievements/achi.yaml"
//   must define.
// - In the data (YAML under data/): the value of every "ltext" key (a string key) and every
//   scalar that is a path as above; in the string tables, the pictures of "src=" attributes.
// A path without extension is also found in its stored ".v2" form (rom://config).
// - In the campaign's definition files of each language: the stations that flights and
//   shuttles name, the script and mission items that buttons start, the flights' button
//   caption keys and ship classes; every button id of the catalogue once.
// - In the script folders, read with the game's own campaign script parser: no word the
//   language does not know and no jump to a missing label; every item a command runs or
//   starts (GO_SCRIPT, SUB_SCRIPT, ACT_MISSION, deck-preparation and help scripts) exists,
//   and every station, flight, station button, character, string key (a said text of one
//   word with an underscore), opponent, tile set, deck, ship class, achievement and picture
//   a command names.
#ifndef KDATA_CHECK_H
#define KDATA_CHECK_H

#include <string>
#include <vector>

namespace kdatacheck {

struct Options {
    std::string sourceRoot;                // the repository (paths in messages are relative to it)
    std::vector<std::string> codeFolders;  // below sourceRoot, e.g. Kiln/Kiln, TEV/TEV, source
    std::string dataFolder = "data";       // below sourceRoot
    std::string assetList = "data/assets.tsv";
    std::string bundle;  // the built rom:// root
};

struct Report {
    // "file[:line]: what is missing", sorted by file.
    std::vector<std::string> problems;
    int pathsChecked = 0;
    int keysChecked = 0;
    int tablesChecked = 0;
    // Tables the code asks for by name.
    int tablesAsked = 0;
};

Report Check(Options const& options);

}  // namespace kdatacheck

#endif
