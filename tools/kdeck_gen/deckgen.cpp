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

using ktable::trimmed;

struct Deck {
    char letter;
    const char* file;
};

const Deck kDecks[] = {
    {'b', "basic_deck.yaml"},        {'v', "variable_deck.yaml"},  {'r', "rough_deck.yaml"},
    {'V', "vr__variable_deck.yaml"}, {'R', "vr__rough_deck.yaml"}, {'t', "tutorial_deck.yaml"},
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: kdeck_gen TABLE BUNDLE_DIR\n");
        return 2;
    }
    std::map<char, std::string> decks;
    for (Deck const& d : kDecks)
        decks[d.letter] = "# Written by kdeck_gen from data/tables/adventure_cards.tsv; edit the table.\n";
    const char* const path = argv[1];
    bool const read = ktable::forEachRecord(
        "kdeck_gen", path, 5, "decks, round, super, type, keys",
        [&](const std::vector<std::string>& columns, int number) {
            std::string const which = trimmed(columns[0]) == "*" ? "bvrVR" : trimmed(columns[0]);
            std::string const round = trimmed(columns[1]);
            std::string const super = trimmed(columns[2]);
            std::string const type = trimmed(columns[3]);
            std::string const keys = trimmed(columns[4]);
            if (round != "1" && round != "2" && round != "3") {
                std::fprintf(stderr, "%s:%d: level \"%s\" is not 1, 2 or 3\n", path, number, round.c_str());
                return false;
            }
            if ((super != "0" && super != "1") || type.empty()) {
                std::fprintf(stderr, "%s:%d: super must be 0 or 1 and the type given\n", path, number);
                return false;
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
                    std::fprintf(stderr, "%s:%d: no deck of letter '%c'\n", path, number, letter);
                    return false;
                }
                deck->second += record.str();
            }
            return true;
        });
    if (!read)
        return 1;
    std::filesystem::path const folder = std::filesystem::path(argv[2]) / "advCards";
    for (Deck const& d : kDecks)
        if (!ktable::writeGenerated("kdeck_gen", folder / d.file, decks[d.letter]))
            return 1;
    return 0;
}
