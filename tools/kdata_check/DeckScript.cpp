/*
 * Replays the deck-building commands in a script's word list and returns the cards they yield for
 * one deck type and seed. Load commands read deck files into a temporary deck, grouped by round
 * and kind; draw commands then move random records from it to the result. Draws use up a working
 * copy, which is refilled from the loaded records when it runs dry, while a flat list in file
 * order tracks what adding all cards would give. Commands run strictly in word order, because each
 * one changes what the later ones find.
 */
#include "DeckScript.h"

#include "Kiln/KilnRandom.h"

#include <cstdlib>

namespace kdatacheck {

namespace {

using Group = std::vector<DeckRecord>;
// Round, then kind, then the records in file order: the builder's temporary deck.
using Grouped = std::map<int, std::map<std::string, Group>>;

// Tests only whether the command contains "Alien" and "Custom", so it relies on the caller passing
// one of the load-by-type words. With "TmpAlienCustomDeckLoadByType", type 6 and base "x" it gives
// "x_vrRough.yaml". A custom command with a type outside the cases ignores the base and gets the
// basic deck.
std::string deckFileOf(std::string const& command, int deckType, std::string const& base)
{
    static char const* const kBasic = "advCards/basic_deck.yaml";
    static char const* const kVariable = "advCards/variable_deck.yaml";
    static char const* const kRough = "advCards/rough_deck.yaml";
    bool const alien = command.find("Alien") != std::string::npos;
    if (command.find("Custom") != std::string::npos) {
        switch (deckType) {
        case 1:
            return base + "_original.yaml";
        case 2:
            return base + "_digital.yaml";
        case 3:
            return base + "_rough.yaml";
        case 5:
            return base + (alien ? "_vr.yaml" : "_digital.yaml");
        case 6:
            return base + (alien ? "_vrRough.yaml" : "_rough.yaml");
        default:
            return kBasic;
        }
    }
    switch (deckType) {
    case 2:
        return kVariable;
    case 3:
        return kRough;
    case 5:
        return alien ? "advCards/vr__variable_deck.yaml" : kVariable;
    case 6:
        return alien ? "advCards/vr__rough_deck.yaml" : kVariable;
    default:
        return kBasic;
    }
}

class Builder {
public:
    Builder(int deckType, uint32_t seed, DeckFileReader const& read) : deckType(deckType), random(seed), read(read) {}

    // Words that are no known command are passed over one at a time, so the script may hold other
    // text around them.
    ScriptedDeck run(std::vector<std::string> const& words)
    {
        for (size_t i = 0; i < words.size(); ++i) {
            std::string const& w = words[i];
            // Arguments past the end of the script read as empty, and as 0 when a number is
            // wanted.
            auto arg = [&](size_t k) { return i + k < words.size() ? words[i + k] : std::string(); };
            auto number = [&](size_t k) { return std::atoi(arg(k).c_str()); };
            if (w == "TmpDeckLoad" || w == "TmpDeckAdd") {
                if (w == "TmpDeckLoad")
                    empty();
                add(arg(1));
                // Skips the argument, so that a file name is never itself read as a command.
                ++i;
            } else if (w == "TmpDeckLoadByType" || w == "TmpAlienDeckLoadByType") {
                empty();
                add(deckFileOf(w, deckType, std::string()));
            } else if (w == "TmpCustomDeckLoadByType" || w == "TmpAlienCustomDeckLoadByType") {
                empty();
                add(deckFileOf(w, deckType, arg(1)));
                ++i;
            } else if (w == "TmpDeckCutTo") {
                cutTo(number(1), number(2));
                i += 2;
            } else if (w == "DeckClear") {
                deck.cards.clear();
            } else if (w == "DeckAddAllCards") {
                // Takes the flat list, not the working copy, so records already removed by cuts or
                // by draws of any or of one round stay out. The list is then emptied: a second use
                // adds nothing until another file is loaded, yet random draws still work from the
                // loaded records.
                deck.cards.insert(deck.cards.end(), list.begin(), list.end());
                working = loaded;
                list.clear();
            } else if (w == "DeckAddCards") {
                for (int n = number(1); n > 0; --n)
                    drawAny();
                ++i;
            } else if (w == "DeckAddCardRound") {
                for (int n = number(2); n > 0; --n)
                    drawOfRound(number(1));
                i += 2;
            } else if (w == "DeckAddCardType") {
                for (int n = number(3); n > 0; --n)
                    drawOfKind(number(1), arg(2));
                i += 3;
            } else if (w == "DeckAddRuleRange" || w == "DeckAddRulePosition" || w == "SetSuperCardsCnt") {
                // These words add no card here; only their three arguments are skipped.
                i += 3;
            }
        }
        return deck;
    }

private:
    void empty()
    {
        loaded.clear();
        working.clear();
        list.clear();
    }

    void add(std::string const& path)
    {
        std::vector<DeckRecord> records;
        if (read(path, records)) {
            // Counted afresh for each file: a text found twice in one file and three times in
            // another gives a most of 3, not 5. Neither emptying the temporary deck nor clearing
            // the result resets that maximum.
            std::map<std::string, int> copies;
            for (DeckRecord const& r : records) {
                loaded[r.round][r.kind].push_back(r);
                list.push_back(r);
                int& most = deck.mostInOneFile[r.text];
                most = std::max(most, ++copies[r.text]);
            }
        }
        // Adding a file also puts back every record drawn or cut before, though the flat list
        // doesn't regain them.
        working = loaded;
    }

    // Gives -1 for an empty choice and then uses no random number. All picks share one generator,
    // so an extra or reordered pick changes every later result.
    int pick(int count) { return count > 0 ? Kiln::Random::ToIndex(random.GetRand(), count) : -1; }

    static int countOf(std::map<std::string, Group> const& round)
    {
        int n = 0;
        for (auto const& [kind, group] : round)
            n += int(group.size());
        return n;
    }

    // The i-th record of a round, taken out of the working copy (and of the loaded list).
    void take(std::map<std::string, Group>& round, int i, bool keep)
    {
        for (auto& [kind, group] : round) {
            if (i < int(group.size())) {
                // Copied before the erase, which destroys the record in the group.
                DeckRecord const r = group[size_t(i)];
                group.erase(group.begin() + i);
                unlist(r);
                if (keep)
                    deck.cards.push_back(r);
                return;
            }
            // Carries the index into the next kind: with groups of 2 and 3 records, index 3
            // becomes 1, the second record of the second group.
            i -= int(group.size());
        }
    }

    // Matches by text and removes only the first match, so further copies of the same card stay
    // listed.
    void unlist(DeckRecord const& r)
    {
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->text == r.text) {
                list.erase(it);
                return;
            }
    }

    void drawAny()
    {
        int total = 0;
        for (auto const& [round, kinds] : working)
            total += countOf(kinds);
        // Refills only when every round is used up; if nothing was loaded, the total stays 0 and
        // no card is drawn.
        if (total == 0) {
            working = loaded;
            for (auto const& [round, kinds] : working)
                total += countOf(kinds);
        }
        int i = pick(total);
        for (auto& [round, kinds] : working) {
            int const n = countOf(kinds);
            if (i >= 0 && i < n) {
                take(kinds, i, true);
                return;
            }
            i -= n;
        }
    }

    void drawOfRound(int round)
    {
        // Refills this round alone, leaving the others as far drawn as they were.
        if (countOf(working[round]) == 0)
            working[round] = loaded[round];
        int const i = pick(countOf(working[round]));
        if (i >= 0)
            take(working[round], i, true);
    }

    void drawOfKind(int round, std::string const& word)
    {
        std::vector<std::string> kinds;
        if (word == "yellow")
            kinds = {"stardust", "epidemic", "sabotage"};
        else if (word == "enemies")
            kinds = {"pirates", "slavers", "smugglers"};
        std::string kind = word;
        if (!kinds.empty()) {
            // Chooses among the kinds that still have records, each equally likely whatever its
            // size: with 1 epidemic and 9 sabotage left, either comes up half the time. When all
            // three are used up, any may be chosen and is refilled below.
            std::vector<std::string> present;
            for (std::string const& k : kinds)
                if (!working[round][k].empty())
                    present.push_back(k);
            if (present.empty())
                present = kinds;
            kind = present[size_t(pick(int(present.size())))];
        }
        Group& group = working[round][kind];
        if (group.empty())
            group = loaded[round][kind];
        int const i = pick(int(group.size()));
        if (i < 0)
            return;
        // A draw by kind leaves the loaded list as it is.
        deck.cards.push_back(group[size_t(i)]);
        group.erase(group.begin() + i);
    }

    // Discards random records until the round has at most the given number; a negative count acts
    // as 0. The loaded records are untouched, so a later refill brings the discarded ones back.
    void cutTo(int round, int count)
    {
        while (countOf(working[round]) > std::max(count, 0))
            take(working[round], pick(countOf(working[round])), false);
    }

    int deckType;
    Kiln::Random random;
    // Held by reference, so the reader must outlive the builder.
    DeckFileReader const& read;
    Grouped loaded;
    Grouped working;
    std::vector<DeckRecord> list;
    ScriptedDeck deck;
};

}  // namespace

ScriptedDeck BuildScriptedDeck(std::vector<std::string> const& words, int deckType, uint32_t seed,
                               DeckFileReader const& read)
{
    return Builder(deckType, seed, read).run(words);
}

}  // namespace kdatacheck
