// A script file of the bundle as the game reads it: the game's own campaign script parser
// loads the text, and each command of each SCRIPT and MISSION item comes back as its keyword
// and parameters, so that the data check can follow every name a script uses.
#ifndef KDATA_CHECK_SCRIPT_TREE_H
#define KDATA_CHECK_SCRIPT_TREE_H

#include <string>
#include <vector>

namespace kdatacheck {

struct ScriptParam {
    // 0 variable, 1 integer, 2 string, 3 label, 4 sentence (as the parser has them).
    int kind = 1;
    std::string text;
    // An integer's value; a label's resolved index (-1: no label of its item has the name).
    int value = 0;
};

struct ScriptCommand {
    std::string keyword;
    std::vector<ScriptParam> params;
};

struct ScriptItem {
    bool mission = false;
    std::string name;
    // The item's own command first, then every command below it, in file order.
    std::vector<ScriptCommand> commands;
};

struct ScriptFileTree {
    std::vector<ScriptItem> items;
    // False when a word the language does not know ended the reading; the items before it
    // are kept.
    bool complete = true;
    int stopLine = 0;
    // The text just before the stop, line ends as spaces.
    std::string stoppedAfter;
};

ScriptFileTree ReadScriptFile(std::string const& text, std::string const& name);

}  // namespace kdatacheck

#endif
