// The deck a deck script builds, worked out the way the game's script deck builder does: its
// temporary deck from deck files, random draws that take records out of a working copy and
// refill it when it runs empty, and all-cards adds. The data check deals each deck setting's
// deck from it, for several seeds, to find settings that leave a pile short or hold a card
// twice.
#ifndef KDATA_CHECK_DECK_SCRIPT_H
#define KDATA_CHECK_DECK_SCRIPT_H

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kdatacheck {

struct DeckRecord {
    int round = 0;
    bool super = false;
    std::string kind;
    // The whole record as text: two records with the same text are the same card.
    std::string text;
};

// Reads a deck file of the bundle into its records; false when it cannot be read.
using DeckFileReader = std::function<bool(std::string const& path, std::vector<DeckRecord>& records)>;

struct ScriptedDeck {
    std::vector<DeckRecord> cards;
    // For each record text, the most copies of it one deck file the script read holds.
    std::map<std::string, int> mostInOneFile;
};

// Runs the deck commands among words (the words of one script item) for a game of the deck
// type (1 originalDeck ... 6 vrRoughDeck); other commands are passed over.
ScriptedDeck BuildScriptedDeck(std::vector<std::string> const& words, int deckType, uint32_t seed,
                               DeckFileReader const& read);

}  // namespace kdatacheck

#endif
