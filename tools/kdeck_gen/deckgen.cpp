// The adventure decks of the bundle, written from the design table data/tables/
// adventure_cards.tsv: one YAML deck file per deck, each a sequence of card records in table
// order. A line the table cannot hold (a wrong column count, an unknown deck letter, a level
// outside 1 to 3) stops the build with the line's number.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../ktable/TsvLine.h"

namespace {

using ktable::splitTabs;
using ktable::trimmed;

struct Deck {
    char letter;
    const char* file;
};

const Deck kDecks[] = {
    {'b', "basic_deck.yaml"},        {'v', "variable_deck.yaml"},  {'r', "rough_deck.yaml"},
    {'V', "vr__variable_deck.yaml"}, {'R', "vr__rough_deck.yaml"},
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: kdeck_gen TABLE BUNDLE_DIR\n");
        return 2;
    }
    std::ifstream table(argv[1]);
    if (!table) {
        std::fprintf(stderr, "kdeck_gen: cannot read %s\n", argv[1]);
        return 1;
    }
    std::map<char, std::string> decks;
    for (Deck const& d : kDecks)
        decks[d.letter] = "# Written by kdeck_gen from data/tables/adventure_cards.tsv; edit the table.\n";
    std::string line;
    int number = 0;
    while (std::getline(table, line)) {
        ++number;
        if (ktable::isNoRecord(line))
            continue;
        std::vector<std::string> const columns = splitTabs(line);
        if (columns.size() != 5) {
            std::fprintf(stderr, "%s:%d: %zu columns, 5 expected (decks, round, super, type, keys)\n", argv[1], number,
                         columns.size());
            return 1;
        }
        std::string const which = trimmed(columns[0]) == "*" ? "bvrVR" : trimmed(columns[0]);
        std::string const round = trimmed(columns[1]);
        std::string const super = trimmed(columns[2]);
        std::string const type = trimmed(columns[3]);
        std::string const keys = trimmed(columns[4]);
        if (round != "1" && round != "2" && round != "3") {
            std::fprintf(stderr, "%s:%d: level \"%s\" is not 1, 2 or 3\n", argv[1], number, round.c_str());
            return 1;
        }
        if ((super != "0" && super != "1") || type.empty()) {
            std::fprintf(stderr, "%s:%d: super must be 0 or 1 and the type given\n", argv[1], number);
            return 1;
        }
        std::ostringstream record;
        record << "- {type: " << type << ", round: " << round;
        if (super == "1")
            record << ", super: true";
        if (!keys.empty())
            record << ", " << keys;
        record << "}\n";
        for (char const letter : which) {
            auto const deck = decks.find(letter);
            if (deck == decks.end()) {
                std::fprintf(stderr, "%s:%d: no deck of letter '%c'\n", argv[1], number, letter);
                return 1;
            }
            deck->second += record.str();
        }
    }
    std::filesystem::path const folder = std::filesystem::path(argv[2]) / "advCards";
    std::error_code e;
    std::filesystem::create_directories(folder, e);
    for (Deck const& d : kDecks) {
        std::ofstream out(folder / d.file, std::ios::binary | std::ios::trunc);
        out << decks[d.letter];
        if (!out) {
            std::fprintf(stderr, "kdeck_gen: cannot write %s\n", (folder / d.file).c_str());
            return 1;
        }
    }
    return 0;
}
